/*
 * Keeps untyped pointers in one array, where top is the index of the last item and -1 means empty.
 * Push enlarges the array through Expand when the next index has no slot; Pop and Clear lower top
 * but leave the storage for reuse, and slots above top stay NULL. A record must go through
 * vsy_StackConstruct before it is used, which vsy_StackBegin does for the ones it allocates.
 */
#include "vsy/vsy_Stack.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstdint>

struct vsy_Stack {
  int ierr;
  int top;
  int size;
  void** items;
};

namespace {

// Doubles from the larger of 10 and the current size until n fits: n = 25 on a new stack gives 10,
// 20, 40. Items and size change only after the reallocation succeeded, so a failure leaves the
// stack as it was.
bool Expand(vsy_Stack* s, int64_t n)
{
  int64_t size = s->size > 10 ? s->size : 10;
  while (size < n) size *= 2;
  // Doubling in 64 bits cannot wrap; an n above this cap is handled below like a failed
  // allocation.
  if (size > INT_MAX) size = INT_MAX;
  auto* p =
      size < n ? nullptr : static_cast<void**>(vsy_Realloc(s->items, size_t(size) * sizeof(void*)));
  if (!p) {
    vsy_record::reportInt(s, "vsy_Stack_Expand", SYS_ERROR_MEMORY, "reqlen= %d",
                          int(n > INT_MAX ? INT_MAX : n));
    return false;
  }
  for (int64_t i = s->size; i < size; ++i) p[i] = nullptr;
  s->items = p;
  s->size = int(size);
  return true;
}

}  // namespace

extern "C" {

vsy_Stack* vsy_StackBegin(void)
{
  auto* s = static_cast<vsy_Stack*>(vsy_Malloc(sizeof(vsy_Stack)));
  // Called for a failed allocation too, since the NULL record is reported there.
  vsy_StackConstruct(s);
  return s;
}

void vsy_StackConstruct(vsy_Stack* stack)
{
  if (!stack) {
    vsy_ErrorReport("Stack", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  stack->ierr = 0;
  stack->top = -1;
  stack->size = 0;
  stack->items = nullptr;
}

void vsy_StackEnd(vsy_Stack* stack)
{
  if (!stack) return;
  vsy_StackDestruct(stack);
  vsy_Free(stack);
}

void vsy_StackDestruct(vsy_Stack* stack)
{
  if (!stack) return;
  vsy_Free(stack->items);
  stack->items = nullptr;
  stack->size = 0;
  stack->top = -1;
}

int vsy_StackError(vsy_Stack* stack)
{
  return vsy_record::takeError(stack);
}

void vsy_StackDef(vsy_Stack* stack, int n)
{
  if (n < 0) {
    vsy_record::reportInt(stack, "vsy_StackDef", SYS_ERROR_VALUE, "reqlen= %d", n);
    return;
  }
  vsy_StackDestruct(stack);
  Expand(stack, n);
}

void vsy_StackInq(vsy_Stack* stack, int* size)
{
  *size = stack->size;
}
void vsy_StackCount(vsy_Stack* stack, int* n)
{
  *n = stack->top + 1;
}

void vsy_StackPush(vsy_Stack* stack, void* item)
{
  const int64_t at = int64_t(stack->top) + 1;
  if (at >= stack->size && (!Expand(stack, at + 1) || at >= stack->size)) {
    vsy_record::report(stack, "vsy_StackPush", SYS_ERROR_MEMORY, "");
    return;
  }
  stack->items[at] = item;
  stack->top = int(at);
}

void vsy_StackPop(vsy_Stack* stack)
{
  if (stack->top < 0) return;
  stack->items[stack->top--] = nullptr;
}

void vsy_StackTop(vsy_Stack* stack, void** item)
{
  *item = stack->top < 0 ? nullptr : stack->items[stack->top];
}
void vsy_StackClear(vsy_Stack* stack)
{
  for (int i = 0; i <= stack->top; ++i) stack->items[i] = nullptr;
  stack->top = -1;
}

void vsy_StackCompact(vsy_Stack* stack)
{
  const int n = stack->top + 1;
  // Leaving on an empty stack also keeps a zero-byte reallocation from being requested.
  if (n == 0 || n == stack->size) return;
  auto* p = static_cast<void**>(vsy_Realloc(stack->items, size_t(n) * sizeof(void*)));
  if (!p) return;  // the larger storage is still valid
  stack->items = p;
  stack->size = n;
}

void vsy_StackForEach(vsy_Stack* stack, void (*func)(void*))
{
  // top and items are read afresh on each turn, so a func that pushes or pops changes how far the
  // walk goes.
  for (int i = 0; i <= stack->top; ++i) func(stack->items[i]);
}

}  // extern "C"
