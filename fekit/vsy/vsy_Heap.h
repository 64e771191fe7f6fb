#pragma once
/* vsy_Heap: a priority queue of caller indices (1..maxsize-1) ordered by a
 * double value; a min-heap (minmax 0, smallest on top) or a max-heap (nonzero).
 * Any index can be re-valued or removed in place. Ties keep the entry already
 * above on top. The arrays grow by themselves; Def only presizes them.
 *
 * Failures store their code (vsy_HeapError reads and clears it) and are
 * reported through vsy_ErrorReport; the heap stays usable:
 *   Construct  NULL record: 4 "Creation Failure" under "Heap"
 *   Def        an array not allocated: 4 "nument= %d" (the heap is left empty,
 *              without arrays)
 *   Insert     index below 1: 1 "index= %d"; growth fails: 4 "maxent= %d",
 *              the heap is unchanged
 *   Remove     index <= 0: 1 "index= %d"
 *   Lookup     index out of range or not in the heap: 1 "index= %d"
 * Begin returns NULL when memory runs out; vsy_HeapEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Heap vsy_Heap;

vsy_Heap* vsy_HeapBegin(void);
void vsy_HeapConstruct(vsy_Heap* heap);
void vsy_HeapEnd(vsy_Heap* heap);
void vsy_HeapDestruct(vsy_Heap* heap);
int vsy_HeapError(vsy_Heap* heap);

/* Frees the old arrays and allocates max(nument, 5) entries; stores minmax. */
void vsy_HeapDef(vsy_Heap* heap, int nument, int minmax);
void vsy_HeapInq(vsy_Heap* heap, int* count, int* minmax);
/* Empties the heap; the arrays stay. */
void vsy_HeapClear(vsy_Heap* heap);
int vsy_HeapEmpty(vsy_Heap* heap);
int vsy_HeapSize(vsy_Heap* heap);
/* Inserts the index, or changes its value when present. */
void vsy_HeapInsert(vsy_Heap* heap, int index, double value);
/* The top entry; 0 and 0.0 when empty. */
void vsy_HeapPeek(vsy_Heap* heap, int* index, double* value);
/* Removes and gives the top entry; 0 and 0.0 when empty. */
void vsy_HeapPop(vsy_Heap* heap, int* index, double* value);
/* Removes one index wherever it is; an absent index is ignored. */
void vsy_HeapRemove(vsy_Heap* heap, int index);
void vsy_HeapLookup(vsy_Heap* heap, int index, double* value);
/* Listing on the kit print stream. */
void vsy_HeapPrint(vsy_Heap* heap);

#ifdef __cplusplus
}
#endif
