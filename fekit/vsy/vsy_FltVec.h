#pragma once
/* vsy_FltVec: a vector of floats indexed from a start index (1, or 0 on
 * request) that grows by doubling when a larger index is set. Entries never set
 * read as 0.
 *
 * Failures store their code in the vector (vsy_FltVecError reads and clears it)
 * and are reported through vsy_ErrorReport; the vector stays usable:
 *   Construct  NULL vector: 4 "Creation Failure" under "FltVec"
 *   Def        negative n: 1 "nument= %d"; allocation fails: 4 "Malloc vec"
 *   SetParami  type other than 1: 2 "type= %d"
 *   Set, Append (as "vsy_FltVecSet"), Sum (as "vsy_FltVecSum")
 *              index below the start index: 1 "idx= %d"; growth fails:
 *              4 "Realloc vec" (after "vsy_FltVec_Expand" reported it); nothing stored
 * Begin returns NULL when memory runs out; vsy_FltVecEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_FltVec vsy_FltVec;

vsy_FltVec* vsy_FltVecBegin(void);
void vsy_FltVecConstruct(vsy_FltVec* vec);
void vsy_FltVecEnd(vsy_FltVec* vec);
void vsy_FltVecDestruct(vsy_FltVec* vec);
int vsy_FltVecError(vsy_FltVec* vec);

void vsy_FltVecDef(vsy_FltVec* vec, int n);
void vsy_FltVecSetParami(vsy_FltVec* vec, int type, int value);
void vsy_FltVecMaxIndex(vsy_FltVec* vec, int* index);
void vsy_FltVecCount(vsy_FltVec* vec, int* count);

void vsy_FltVecSet(vsy_FltVec* vec, int index, float value);
void vsy_FltVecAppend(vsy_FltVec* vec, float value);
/* Adds the value to the entry, with the checks and growth of Set. */
void vsy_FltVecSum(vsy_FltVec* vec, int index, float value);
void vsy_FltVecGet(vsy_FltVec* vec, int index, float* value);
void vsy_FltVecClear(vsy_FltVec* vec);
void vsy_FltVecGetPtr(vsy_FltVec* vec, float** ptr);

void vsy_FltVecInitIter(vsy_FltVec* vec);
void vsy_FltVecNextIter(vsy_FltVec* vec, int* index, float* value);

/* As vsy_DblVecEqual. */
void vsy_FltVecEqual(vsy_FltVec* a, vsy_FltVec* b, int* flag);
void vsy_FltVecCopy(vsy_FltVec* dst, vsy_FltVec* src);
void vsy_FltVecPrint(vsy_FltVec* vec);

#ifdef __cplusplus
}
#endif
