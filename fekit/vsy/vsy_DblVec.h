#pragma once
/* vsy_DblVec: a vector of doubles indexed from a start index (1, or 0 on
 * request) that grows by doubling when a larger index is set. Entries never set
 * read as 0.
 *
 * No operation returns a status: a failure stores its code in the vector (read
 * and cleared by vsy_DblVecError) and is reported through vsy_ErrorReport; the
 * vector stays usable.
 *   Construct  NULL vector: 4 "Creation Failure" under "DblVec"
 *   Def        negative n: 1 "nument= %d", nothing changes;
 *              allocation fails: 4 "Malloc vec", the vector is left without storage
 *   SetParami  type other than 1: 2 "type= %d"
 *   Set, Add, Append, SetArray
 *              index below the start index: 1 "idx= %d", nothing stored;
 *              growth fails: 4 "Realloc vec" (after the growth step's own report
 *              under "vsy_DblVec_Expand"), nothing stored
 * Begin returns NULL (after the Construct report) when memory runs out.
 * vsy_DblVecEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_DblVec vsy_DblVec;

vsy_DblVec* vsy_DblVecBegin(void);
void vsy_DblVecConstruct(vsy_DblVec* vec);
void vsy_DblVecEnd(vsy_DblVec* vec);
void vsy_DblVecDestruct(vsy_DblVec* vec);
int vsy_DblVecError(vsy_DblVec* vec);

/* Drops the storage and allocates entries 0..n, all 0; highest index -1. */
void vsy_DblVecDef(vsy_DblVec* vec, int n);
/* type 1: the start index becomes 0 when value is 1, else 1. */
void vsy_DblVecSetParami(vsy_DblVec* vec, int type, int value);
/* Highest index set since the last clear (-1 when empty). */
void vsy_DblVecMaxIndex(vsy_DblVec* vec, int* index);
/* Entries from the start index to the highest index that are not 0 (NaN counts). */
void vsy_DblVecCount(vsy_DblVec* vec, int* count);

void vsy_DblVecSet(vsy_DblVec* vec, int index, double value);
/* Sets n consecutive entries from index first; returns n. */
int vsy_DblVecSetArray(vsy_DblVec* vec, int n, int first, const double* values);
void vsy_DblVecAdd(vsy_DblVec* vec, int index, double value);
/* Sets the entry after the highest index (the start index when empty). */
void vsy_DblVecAppend(vsy_DblVec* vec, double value);
/* 0 for an index below the start index or beyond the storage. */
void vsy_DblVecGet(vsy_DblVec* vec, int index, double* value);
int vsy_DblVecGetArray(vsy_DblVec* vec, int n, int first, double* values);
/* Every entry 0, highest index -1; the storage stays. */
void vsy_DblVecClear(vsy_DblVec* vec);
/* Address of the entry at the start index (NULL without storage); valid until the
 * storage grows or is dropped. */
void vsy_DblVecGetPtr(vsy_DblVec* vec, double** ptr);
double* vsy_DblVecPtr(vsy_DblVec* vec);

/* Iteration over the entries that are not 0; index -1 at the end. */
void vsy_DblVecInitIter(vsy_DblVec* vec);
void vsy_DblVecNextIter(vsy_DblVec* vec, int* index, double* value);

/* 1 when both have the same start index and equal entries up to the larger
 * highest index (entries above a vector's own highest index count as 0). */
void vsy_DblVecEqual(vsy_DblVec* a, vsy_DblVec* b, int* flag);
/* Makes dst a copy of src; nothing when both are the same vector. */
void vsy_DblVecCopy(vsy_DblVec* dst, vsy_DblVec* src);
/* Listing on the kit print stream. */
void vsy_DblVecPrint(vsy_DblVec* vec);

#ifdef __cplusplus
}
#endif
