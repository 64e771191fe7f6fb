#pragma once
/* vsy_IntVec: a vector of ints indexed from a start index (1, or 0 on request)
 * that grows by doubling when a larger index is set. Entries never set read as 0.
 *
 * Failures store their code in the vector (vsy_IntVecError reads and clears it)
 * and are reported through vsy_ErrorReport; the vector stays usable:
 *   Construct  NULL vector: 4 "Creation Failure" under "IntVec"
 *   Def        negative n: 1 "nument= %d"; allocation fails: 4 "Malloc vec"
 *   SetParami  type other than 1: 2 "type= %d"
 *   Set, Add, Append, AppendUnique
 *              index below the start index: 1 "idx= %d"; growth fails:
 *              4 "Realloc vec" (after "vsy_IntVec_Expand" reported it); nothing stored
 *   Expand     reallocation fails: 4 "Realloc vec" under "vsy_IntVecExpand"
 * Begin returns NULL when memory runs out; vsy_IntVecEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_IntVec vsy_IntVec;

vsy_IntVec* vsy_IntVecBegin(void);
void vsy_IntVecConstruct(vsy_IntVec* vec);
void vsy_IntVecEnd(vsy_IntVec* vec);
void vsy_IntVecDestruct(vsy_IntVec* vec);
int vsy_IntVecError(vsy_IntVec* vec);

/* Drops the storage and allocates entries 0..n, all 0; highest index -1. */
void vsy_IntVecDef(vsy_IntVec* vec, int n);
/* type 1: the start index becomes 0 when value is 1, else 1. */
void vsy_IntVecSetParami(vsy_IntVec* vec, int type, int value);
void vsy_IntVecMaxIndex(vsy_IntVec* vec, int* index);
/* Entries from the start index to the highest index that are not 0. */
void vsy_IntVecCount(vsy_IntVec* vec, int* count);

void vsy_IntVecSet(vsy_IntVec* vec, int index, int value);
void vsy_IntVecAdd(vsy_IntVec* vec, int index, int value);
void vsy_IntVecAppend(vsy_IntVec* vec, int value);
/* Appends the value unless an entry in use already equals it. */
void vsy_IntVecAppendUnique(vsy_IntVec* vec, int value);
/* Makes the index fit without setting anything. */
void vsy_IntVecExpand(vsy_IntVec* vec, int index);
void vsy_IntVecGet(vsy_IntVec* vec, int index, int* value);
void vsy_IntVecClear(vsy_IntVec* vec);
void vsy_IntVecGetPtr(vsy_IntVec* vec, int** ptr);
int* vsy_IntVecPtr(vsy_IntVec* vec);

void vsy_IntVecInitIter(vsy_IntVec* vec);
void vsy_IntVecNextIter(vsy_IntVec* vec, int* index, int* value);

/* 1 when both have the same start index, the same highest index and equal
 * entries in between. */
void vsy_IntVecEqual(vsy_IntVec* a, vsy_IntVec* b, int* flag);
void vsy_IntVecCopy(vsy_IntVec* dst, vsy_IntVec* src);
void vsy_IntVecPrint(vsy_IntVec* vec);

#ifdef __cplusplus
}
#endif
