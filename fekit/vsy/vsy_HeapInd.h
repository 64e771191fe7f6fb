#pragma once
/* vsy_HeapInd: a priority queue of distinct int values ordered by themselves;
 * a min-heap (minmax 0) or a max-heap (nonzero). Values are numbered in
 * insertion order. Ties keep the entry already above on top. The arrays grow by
 * themselves; Def only presizes them. Clear also restarts the insertion
 * numbering, so fill-and-clear cycles do not grow the arrays.
 *
 * Failures store their code (vsy_HeapIndError reads and clears it) and are
 * reported through vsy_ErrorReport; the heap stays usable:
 *   Construct  NULL record: 4 "Creation Failure" under "HeapInd"
 *   Def        an array not allocated: 4 "nument= %d"
 *   Insert     growth fails: 4 "maxent= %d", the heap is unchanged
 *   Remove     value not in the heap: 1 "value= %d"
 * Begin returns NULL when memory runs out; vsy_HeapIndEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_HeapInd vsy_HeapInd;

vsy_HeapInd* vsy_HeapIndBegin(void);
void vsy_HeapIndConstruct(vsy_HeapInd* heap);
void vsy_HeapIndEnd(vsy_HeapInd* heap);
void vsy_HeapIndDestruct(vsy_HeapInd* heap);
int vsy_HeapIndError(vsy_HeapInd* heap);

void vsy_HeapIndDef(vsy_HeapInd* heap, int nument, int minmax);
void vsy_HeapIndInq(vsy_HeapInd* heap, int* count, int* minmax);
void vsy_HeapIndClear(vsy_HeapInd* heap);
int vsy_HeapIndEmpty(vsy_HeapInd* heap);
int vsy_HeapIndSize(vsy_HeapInd* heap);
/* Inserts a value unless it is already in the heap. */
void vsy_HeapIndInsert(vsy_HeapInd* heap, int value);
/* Top value; 0 when empty. */
void vsy_HeapIndPeek(vsy_HeapInd* heap, int* value);
void vsy_HeapIndPop(vsy_HeapInd* heap, int* value);
void vsy_HeapIndRemove(vsy_HeapInd* heap, int value);

#ifdef __cplusplus
}
#endif
