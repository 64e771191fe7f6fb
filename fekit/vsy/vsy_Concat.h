#pragma once
/* vsy_Concat: an arena that hands out pieces of memory carved one after another
 * from a chain of blocks and frees them all at once. Blocks start at maxbytes
 * (default 4096) and double up to the largest block size (default 65536, raised
 * to maxbytes when that is larger). Pieces are 8-byte aligned and never move.
 * With piece headers on (the default) the pieces can be walked again in
 * creation order.
 *
 * Failures store their code (vsy_ConcatError reads and clears it) and are
 * reported through vsy_ErrorReport:
 *   Construct       NULL record: 4 "Creation Failure" under "ConCat"
 *   Def             maxbytes < 0: 1 "maxbytes= %d", nothing changes
 *   SetParami       type other than 1: 2 "type= %d"; switching the header form
 *                   while pieces exist: 8 "", nothing changes
 *   Mem, Add        nbytes <= 0 or above INT_MAX - 16: 1 "nbytes= %d"; block
 *                   allocation fails: 4 ""
 *                   and the arena stays failed (every later request is ignored)
 *                   until Clear or Def
 *   InitIter, NextIter  headers off: 8 ""
 * Begin returns NULL when memory runs out; vsy_ConcatEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Concat vsy_Concat;

vsy_Concat* vsy_ConcatBegin(void);
void vsy_ConcatConstruct(vsy_Concat* cc);
void vsy_ConcatEnd(vsy_Concat* cc);
void vsy_ConcatDestruct(vsy_Concat* cc);
int vsy_ConcatError(vsy_Concat* cc);

/* Frees every block; the first block size becomes maxbytes (4096 for 0). */
void vsy_ConcatDef(vsy_Concat* cc, int maxbytes);
/* type 1: piece headers on (value 1) or off (0). */
void vsy_ConcatSetParami(vsy_Concat* cc, int type, int value);
/* A piece of nbytes uninitialised bytes; NULL after a failure. */
void vsy_ConcatMem(vsy_Concat* cc, int nbytes, void** ptr);
/* Appends a copy of nbytes bytes as a new piece. */
void vsy_ConcatAdd(vsy_Concat* cc, int nbytes, const void* data);
void vsy_ConcatLastMem(vsy_Concat* cc, void** ptr);
void vsy_ConcatNum(vsy_Concat* cc, int* num);
/* Total bytes of all blocks. */
void vsy_ConcatNumBytes(vsy_Concat* cc, int* num);
/* Frees every block and clears the failed state. */
void vsy_ConcatClear(vsy_Concat* cc);
void vsy_ConcatInitIter(vsy_Concat* cc);
/* The next piece in creation order; 0 and NULL at the end. */
void vsy_ConcatNextIter(vsy_Concat* cc, int* nbytes, void** ptr);

#ifdef __cplusplus
}
#endif
