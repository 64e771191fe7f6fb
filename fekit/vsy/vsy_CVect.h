#ifndef VSY_CVECT_H
#define VSY_CVECT_H

/* vsy_CVect: a short variable-length list of ints per 1-based index (the
   nodes of an element, the elements around a node). Each index owns a
   fixed cell of four values in a page of 4096 indices; longer lists take
   overflow cells from a shared pool. vsy_CVectKernel freezes the vector
   into one offset array and one value array, optionally with the inverse
   lists (for each value >= 1, the indices whose lists hold it); afterwards
   the lists can only be read.

   A page is allocated when an index on it is first written, so a single
   large index costs one page.

   Errors are stored and reported under the function's name: writers
   refuse an index below 1 or above 2147479552, the last whole page below
   the int limit (code 1 "index= %d"), and any change after the kernel
   (code 8 "Kernel already called"); memory failures are code 4.
   Readers give empty results for indices outside the vector.
   vsy_CVectEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_CVect vsy_CVect;

/* One page (4096 indices); NULL after reporting "Creation Failure". */
vsy_CVect* vsy_CVectBegin(void);
void vsy_CVectEnd(vsy_CVect* p);
int vsy_CVectError(vsy_CVect* p);

/* Frees everything and makes room for n indices (whole pages). */
void vsy_CVectDef(vsy_CVect* p, int n);
/* Frees everything, kernel included, and keeps one page. */
void vsy_CVectClear(vsy_CVect* p);
void vsy_CVectMaxIndex(vsy_CVect* p, int* maxindex);
/* Highest index that received a list. */
void vsy_CVectInq(vsy_CVect* p, int* count);

void vsy_CVectSet(vsy_CVect* p, int index, int n, const int* values);
/* Value at 0-based position pos, extending the list with zeros. */
void vsy_CVectSetOne(vsy_CVect* p, int index, int pos, int value);
void vsy_CVectAdd(vsy_CVect* p, int index, int value);
/* Value at 1-based position no; a shorter list is code 8
   "no= %d not yet defined"; no <= 0 changes nothing. */
void vsy_CVectReplace(vsy_CVect* p, int index, int no, int value);
/* Removes the first occurrence of value; found 0 when absent. */
void vsy_CVectRemove(vsy_CVect* p, int index, int value, int* found);

void vsy_CVectNum(vsy_CVect* p, int index, int* n);
/* values must hold vsy_CVectNum entries. */
void vsy_CVectGet(vsy_CVect* p, int index, int* n, int* values);
/* Zero-fills maxn entries, then copies at most maxn values. */
void vsy_CVectGetMax(vsy_CVect* p, int index, int maxn, int* values);
void vsy_CVectGetOne(vsy_CVect* p, int index, int pos, int* value);
void vsy_CVectMaxNum(vsy_CVect* p, int* maxnum);

/* Freezes the lists; with inverse nonzero also builds the inverse lists.
   Values below 1 have no inverse list: they are left out of it and
   reported as code 1 "value= %d" (the first one met). */
void vsy_CVectKernel(vsy_CVect* p, int inverse);
/* Count and pointer into the kernel; n = 0 without it. */
void vsy_CVectPtrList(vsy_CVect* p, int index, int* n, const int** values);
void vsy_CVectPtrInverse(vsy_CVect* p, int value, int* n, const int** indices);
void vsy_CVectGetInverse(vsy_CVect* p, int value, int* n, int* indices);

void vsy_CVectEqual(vsy_CVect* p, vsy_CVect* other, int* flag);
/* Sets the lists 1..source count from the source. */
void vsy_CVectCopy(vsy_CVect* p, vsy_CVect* source);
/* Writes the vector to the kit print stream. */
void vsy_CVectPrint(vsy_CVect* p);

#ifdef __cplusplus
}
#endif

#endif
