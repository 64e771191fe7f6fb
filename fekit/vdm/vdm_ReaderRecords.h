#pragma once
/* Small records that single reader libraries keep per file or per dataset.
 *
 * vdm_FEMAPPairs: (value, record) pairs in order of appending, with a running
 * maximum and a flag set; it never owns the records.
 * vdm_D3DLoc: the stored parameters of one LS-DYNA dataset.
 * vdm_CGNSVList: a numbered list of items (1..count) with four integers each;
 * it never owns the items.
 * None of them reports errors; End(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_FEMAPPairs vdm_FEMAPPairs;

vdm_FEMAPPairs* vdm_FEMAPPairsBegin(void);
void vdm_FEMAPPairsEnd(vdm_FEMAPPairs* p);
void vdm_FEMAPPairsAppend(vdm_FEMAPPairs* p, int value, void* record);
void vdm_FEMAPPairsInitIter(vdm_FEMAPPairs* p);
/* The next pair; -1 and NULL at the end. */
void vdm_FEMAPPairsNextIter(vdm_FEMAPPairs* p, int* value, void** record);
void vdm_FEMAPPairsUpdateMax(vdm_FEMAPPairs* p, int a);
/* -1 sets flag bit 1, -3 bit 2, -2 bit 4; other codes nothing. */
void vdm_FEMAPPairsSetFlag(vdm_FEMAPPairs* p, int code);
void vdm_FEMAPPairsGetMax(vdm_FEMAPPairs* p, int* max);
void vdm_FEMAPPairsGetFlags(vdm_FEMAPPairs* p, int* flags);

typedef struct vdm_D3DLoc vdm_D3DLoc;

vdm_D3DLoc* vdm_D3DLocBegin(void);
/* Frees a record of Begin; one of a block is left to its block. */
void vdm_D3DLocEnd(vdm_D3DLoc* p);
/* count records (at least 1) in one allocation, each as Begin makes it, for a reader that
 * declares many datasets at once; NULL when memory fails. BlockAt gives record i (0 to
 * count - 1); BlockEnd frees the block with all its records. */
vdm_D3DLoc* vdm_D3DLocBlockBegin(int count);
vdm_D3DLoc* vdm_D3DLocBlockAt(vdm_D3DLoc* block, int i);
void vdm_D3DLocBlockEnd(vdm_D3DLoc* block);
void vdm_D3DLocDef(vdm_D3DLoc* p, int a, int b, int c, int d, int e);
void vdm_D3DLocInq(vdm_D3DLoc* p, int* a, int* b, int* c, int* d, int* e);
void vdm_D3DLocSetIndex(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetIndex(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetType(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetType(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetPair(vdm_D3DLoc* p, int a, int b);
void vdm_D3DLocGetPair(vdm_D3DLoc* p, int* a, int* b);
void vdm_D3DLocSetCount(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetCount(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetFlagA(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetFlagA(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetFlagB(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetFlagB(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetFlagC(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetFlagC(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetFlagD(vdm_D3DLoc* p, int v);
void vdm_D3DLocGetFlagD(vdm_D3DLoc* p, int* v);
void vdm_D3DLocSetPos(vdm_D3DLoc* p, int64_t v);
void vdm_D3DLocGetPos(vdm_D3DLoc* p, int64_t* v);

typedef struct vdm_CGNSVList vdm_CGNSVList;

vdm_CGNSVList* vdm_CGNSVListBegin(void);
void vdm_CGNSVListEnd(vdm_CGNSVList* p);
void vdm_CGNSVListDef(vdm_CGNSVList* p, int a, int b, int c, int d);
void vdm_CGNSVListInq(vdm_CGNSVList* p, int* a, int* b, int* c, int* d);
/* Appends the item as number count + 1. */
void vdm_CGNSVListAdd(vdm_CGNSVList* p, void* item, int a, int b, int c, int d);
void vdm_CGNSVListInitIter(vdm_CGNSVList* p);
/* The next item and its integers; NULL and zeros beyond the count. */
void vdm_CGNSVListNextIter(vdm_CGNSVList* p, void** item, int* a, int* b, int* c, int* d);

#ifdef __cplusplus
}
#endif
