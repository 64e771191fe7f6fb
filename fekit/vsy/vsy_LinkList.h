#pragma once
/* vsy_LinkList: a doubly linked list of fixed-size nodes addressed by number
 * (1..maxnode). Each node carries nbytes of caller data, 8-byte aligned; nodes
 * come from a free list and return to it, never move, and keep their numbers.
 * The list runs from the newest node to the oldest.
 *
 * Failures store their code (vsy_LinkListError reads and clears it) and are
 * reported through vsy_ErrorReport; the list stays usable:
 *   Construct  NULL record: 4 "Creation Failure" under "LinkList"
 *   Def        len < 0: 1 "len= %d"; nbytes < 0: 1 "nbytes= %d" (nothing
 *              changes); nodes not allocated: 4 "Malloc node", no nodes left
 *   Add        before Def: 8 "nbytes= %d"; table not grown: 4 "Realloc node";
 *              nothing added, index 0 and NULL given
 *   Remove     index outside 1..maxnode: 1 "index= %d"; node in neither chain:
 *              8 "index= %d"; nothing changes
 *   NextIter   no InitIter (or the end already reached): 8
 *              "vsy_LinkListInitIter not called"
 * Begin returns NULL when memory runs out; vsy_LinkListEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_LinkList vsy_LinkList;

vsy_LinkList* vsy_LinkListBegin(void);
void vsy_LinkListConstruct(vsy_LinkList* ll);
void vsy_LinkListEnd(vsy_LinkList* ll);
void vsy_LinkListDestruct(vsy_LinkList* ll);
int vsy_LinkListError(vsy_LinkList* ll);

/* (Re)creates the list for len nodes (0 means 16) of nbytes caller bytes. */
void vsy_LinkListDef(vsy_LinkList* ll, int len, int nbytes);
void vsy_LinkListInq(vsy_LinkList* ll, int* maxnode, int* nbytes);
void vsy_LinkListCount(vsy_LinkList* ll, int* n);
/* Takes a free node (growing the list when none is left) and makes it the head. */
void vsy_LinkListAdd(vsy_LinkList* ll, int* index, void** data);
/* Unlinks a node and makes it the head of the free list. */
void vsy_LinkListRemove(vsy_LinkList* ll, int index);
/* Data of a node in use; NULL for a free node or an index outside 1..maxnode. */
void vsy_LinkListData(vsy_LinkList* ll, int index, void** data);
/* The head node; 0 and NULL for an empty list. */
void vsy_LinkListHead(vsy_LinkList* ll, int* index, void** data);
/* Returns every node to the free list. */
void vsy_LinkListClear(vsy_LinkList* ll);
void vsy_LinkListInitIter(vsy_LinkList* ll);
/* The next node from the head towards the tail; 0 and NULL at the end. */
void vsy_LinkListNextIter(vsy_LinkList* ll, int* index, void** data);
void vsy_LinkListForEach(vsy_LinkList* ll, void (*func)(void*));
/* Listing on the kit print stream. */
void vsy_LinkListPrint(vsy_LinkList* ll);

#ifdef __cplusplus
}
#endif
