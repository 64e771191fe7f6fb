#pragma once
/* vsy_Stack: a growable last-in-first-out stack of untyped pointers. The owner
 * decides what the pointers are and frees what they point to; the stack never
 * does. Storage grows from 10 slots by doubling.
 *
 * Only memory exhaustion fails; the code is stored (vsy_StackError reads and
 * clears it) and reported through vsy_ErrorReport, and the stack keeps its items:
 *   Construct  NULL record: 4 "Creation Failure" under "Stack"
 *   growth     reallocation fails: 4 "reqlen= %d" under "vsy_Stack_Expand"
 *   Push       no room after growth: 4 "" (after the growth's report)
 *   Def        negative n: 1 "reqlen= %d", nothing changes
 * Begin returns NULL when memory runs out; vsy_StackEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Stack vsy_Stack;

vsy_Stack* vsy_StackBegin(void);
void vsy_StackConstruct(vsy_Stack* stack);
void vsy_StackEnd(vsy_Stack* stack);
void vsy_StackDestruct(vsy_Stack* stack);
int vsy_StackError(vsy_Stack* stack);

/* Empties the stack, frees the storage, then grows it for n items. */
void vsy_StackDef(vsy_Stack* stack, int n);
/* Number of slots. */
void vsy_StackInq(vsy_Stack* stack, int* size);
/* Number of items. */
void vsy_StackCount(vsy_Stack* stack, int* n);
void vsy_StackPush(vsy_Stack* stack, void* item);
/* Removes the top item; nothing on an empty stack. */
void vsy_StackPop(vsy_Stack* stack);
/* The top item (it stays), NULL on an empty stack. */
void vsy_StackTop(vsy_Stack* stack, void** item);
/* Empties the stack; the storage stays. */
void vsy_StackClear(vsy_Stack* stack);
/* Shrinks the storage to the number of items (an empty stack stays as it is). */
void vsy_StackCompact(vsy_Stack* stack);
/* Calls func on every item from the bottom to the top. */
void vsy_StackForEach(vsy_Stack* stack, void (*func)(void*));

#ifdef __cplusplus
}
#endif
