#pragma once
/* vdm_NASDataLoc: where and how a NASTRAN dataset's values are read later,
 * kept as the dataset's user data. The filling path gives each word its
 * meaning: the first file position (an OUTPUT2 record position or an XDB
 * entity block address), a kind code, five parameters set as a group, eight
 * option words and a result-type row (typeindex, -1 for none); further
 * positions of tables that continue elsewhere; further blocks by a key of
 * three ints; an id table and a counter vector; named sub-items.
 *
 * The record owns its further positions, the block table (not the block
 * objects), the id table, the counter vector and the item arrays and names
 * (not the item objects); End frees what it owns. Setting an attached object
 * replaces the pointer without ending the previous one. Nothing is reported;
 * a failed allocation drops the addition. vdm_NASDataLocEnd(NULL) does
 * nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASDataLoc vdm_NASDataLoc;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_CVect vsy_CVect;

/* Null when memory runs out. */
vdm_NASDataLoc* vdm_NASDataLocBegin(void);
void vdm_NASDataLocEnd(vdm_NASDataLoc* loc);

void vdm_NASDataLocSet(vdm_NASDataLoc* loc, uint64_t position, int kind, int param1, int param2,
                       int param3, int param4, int param5);
void vdm_NASDataLocGet(vdm_NASDataLoc* loc, uint64_t* position, int* kind, int* param1, int* param2,
                       int* param3, int* param4, int* param5);

void vdm_NASDataLocSetOpt1(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt2(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt3(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt4(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt5(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt6(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt7(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetOpt8(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocSetTypeIndex(vdm_NASDataLoc* loc, int value);
void vdm_NASDataLocGetOpt1(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt2(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt3(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt4(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt5(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt6(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt7(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetOpt8(vdm_NASDataLoc* loc, int* value);
void vdm_NASDataLocGetTypeIndex(vdm_NASDataLoc* loc, int* value);

void vdm_NASDataLocSetIdTran(vdm_NASDataLoc* loc, vis_IdTran* idtran);
void vdm_NASDataLocGetIdTran(vdm_NASDataLoc* loc, vis_IdTran** idtran);
void vdm_NASDataLocSetCVect(vdm_NASDataLoc* loc, vsy_CVect* cvect);
void vdm_NASDataLocGetCVect(vdm_NASDataLoc* loc, vsy_CVect** cvect);
/* The object of the record's own block (not owned). */
void vdm_NASDataLocSetBlock(vdm_NASDataLoc* loc, void* object);
void vdm_NASDataLocSetUser(vdm_NASDataLoc* loc, void* user);
void vdm_NASDataLocGetUser(vdm_NASDataLoc* loc, void** user);

/* Positions: n = 1 + the further ones; i 0 is the record's position. An i
 * outside 0 .. n - 1 leaves position unchanged. */
void vdm_NASDataLocAddPos(vdm_NASDataLoc* loc, uint64_t position);
void vdm_NASDataLocNumPos(vdm_NASDataLoc* loc, int* n);
void vdm_NASDataLocGetPos(vdm_NASDataLoc* loc, int i, uint64_t* position);

/* Blocks: a key equal to the record's own (param2, param3, low 32 bits of the
 * position) or already present adds nothing. The iteration returns the own
 * block first, then the further ones, then zeros and a null object. */
void vdm_NASDataLocAddBlock(vdm_NASDataLoc* loc, int key1, int key2, int key3, void* object);
void vdm_NASDataLocInitBlocks(vdm_NASDataLoc* loc);
void vdm_NASDataLocNextBlock(vdm_NASDataLoc* loc, int* key1, int* key2, int* key3, void** object);

/* Items: names of up to 255 characters (longer ones are cut); Next's name
 * holds at least 256 chars. After the last item Next gives an empty name, a null object and zeros. */
void vdm_NASDataLocAddItem(vdm_NASDataLoc* loc, const char* name, void* object, int i1, int i2,
                           int i3);
void vdm_NASDataLocInitItems(vdm_NASDataLoc* loc);
void vdm_NASDataLocNextItem(vdm_NASDataLoc* loc, char* name, void** object, int* i1, int* i2,
                            int* i3);

#ifdef __cplusplus
}
#endif
