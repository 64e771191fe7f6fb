#pragma once
/* vsy_List: a growable array of object pointers indexed from 0. Positions may
 * stay empty (NULL); the list tracks the highest position in use. It never owns
 * the objects; it owns its position array and the private copies made by
 * vsy_ListInsertCopy (freed with the list).
 *
 * Failures store their code (vsy_ListError reads and clears it) and are
 * reported through vsy_ErrorReport; the list stays usable:
 *   Construct   NULL record: 4 "Creation Failure" under "List"
 *   Def         negative n: 1 "numobj= %d"; allocation fails: 4 "reqlen= %d"
 *               under "vsy_List_Expand", then 4 "numobj= %d"
 *   Insert, InsertFree, Append
 *               negative position: 1 "index= %d"; growth fails: 4 "index= %d"
 *               (after "vsy_List_Expand" reported "reqlen= %d"); nothing stored
 *   InsertCopy  as Insert; the copy cannot be made: 4 "index= %d", nothing stored
 * Begin returns NULL when memory runs out; vsy_ListEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_List vsy_List;

vsy_List* vsy_ListBegin(void);
void vsy_ListConstruct(vsy_List* list);
/* Frees the positions and the copies, then the list; the objects stay. */
void vsy_ListEnd(vsy_List* list);
void vsy_ListDestruct(vsy_List* list);
int vsy_ListError(vsy_List* list);

/* Empties the list and allocates for n objects. */
void vsy_ListDef(vsy_List* list, int n);
void vsy_ListCapacity(vsy_List* list, int* count);
/* Positions 0..highest that hold an object. */
void vsy_ListCount(vsy_List* list, int* count);
void vsy_ListMaxIndex(vsy_List* list, int* position);
/* The occupied positions, ascending; positions must hold Count entries. */
void vsy_ListAllIndices(vsy_List* list, int* positions);

/* Stores the pointer, growing the list; NULL empties the position. */
void vsy_ListInsert(vsy_List* list, int position, void* object);
/* Stores the address of a private copy of nbytes bytes. */
void vsy_ListInsertCopy(vsy_List* list, int position, int nbytes, const void* data);
/* Stores at the first empty position (or at the capacity) and gives it. */
void vsy_ListInsertFree(vsy_List* list, void* object, int* position);
void vsy_ListAppend(vsy_List* list, void* object);
/* NULL for a negative position or one above the highest. */
void vsy_ListGet(vsy_List* list, int position, void** object);
void vsy_ListRemove(vsy_List* list, int position);
/* Empties every position; keeps the capacity and the copies. */
void vsy_ListClear(vsy_List* list);
/* Shrinks the storage to highest + 1 positions. */
void vsy_ListCompact(vsy_List* list);

void vsy_ListInitIter(vsy_List* list);
/* The next occupied position; position 0 and NULL at the end. */
void vsy_ListNextIter(vsy_List* list, int* position, void** object);
/* Restarts the iteration and calls func with every object in position order;
 * the list still holds the pointers afterwards. */
void vsy_ListForEach(vsy_List* list, void (*func)(void*));

#ifdef __cplusplus
}
#endif
