/*
 * Keeps object pointers in one growable heap block, plus an arena for data that InsertCopy
 * duplicates. The inserting and appending calls all end in Store, which grows the block through
 * Expand and keeps the highest occupied index current; Remove clears its slot itself and then
 * calls Recount. Reading, counting and iterating are bounded by that index and not by the
 * capacity, so it has to be exact after each change. Construct must have run on a record before
 * other calls use it, since growth and destruction rely on its null pointers and zero capacity.
 */
#include "vsy/vsy_List.h"

#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstdint>

// Slots above maxind are null up to capacity, and maxind is -1 when no position is occupied. The
// arena stays null until the first InsertCopy needs it.
struct vsy_List {
  int ierr;
  int maxind;
  int capacity;
  int cursor;
  void** objects;
  vsy_Concat* arena;
};

namespace {

// Grows to at least `required` positions: from the capacity (at least 10),
// doubling. True when the positions exist afterwards.
bool Expand(vsy_List* l, int required)
{
  if (required <= l->capacity) return true;
  // From capacity 0, a request for 25 positions goes 10, 20, 40. Counting in 64 bits lets the
  // doubling pass INT_MAX without overflow before it is cut back.
  int64_t cap = l->capacity > 10 ? l->capacity : 10;
  while (cap < required) cap *= 2;
  if (cap > INT_MAX) cap = INT_MAX;
  // The result goes to a separate pointer first, so a failed growth leaves the old block and its
  // capacity in force.
  auto* p = static_cast<void**>(vsy_Realloc(l->objects, size_t(cap) * sizeof(void*)));
  if (!p) {
    vsy_record::reportInt(l, "vsy_List_Expand", SYS_ERROR_MEMORY, "reqlen= %d", required);
    return false;
  }
  // Null is what marks a position as empty, so new slots must be cleared before anything scans
  // them.
  for (int64_t i = l->capacity; i < cap; ++i) p[i] = nullptr;
  l->objects = p;
  l->capacity = int(cap);
  return true;
}

void Recount(vsy_List* l)
{
  int i = l->capacity - 1;
  while (i >= 0 && !l->objects[i]) --i;
  l->maxind = i;
}

bool Store(vsy_List* l, int position, void* object, const char* name)
{
  if (position < 0) {
    vsy_record::reportInt(l, name, SYS_ERROR_VALUE, "index= %d", position);
    return false;
  }
  // INT_MAX is refused before position + 1 can overflow.
  if (position >= l->capacity && (position == INT_MAX || !Expand(l, position + 1))) {
    vsy_record::reportInt(l, name, SYS_ERROR_MEMORY, "index= %d", position);
    return false;
  }
  if (l->objects[position] == object) return true;
  l->objects[position] = object;
  // Emptying a slot may have removed the highest one, which takes a rescan; storing an object can
  // only raise the maximum.
  if (!object)
    Recount(l);
  else if (position > l->maxind)
    l->maxind = position;
  return true;
}

}  // namespace

extern "C" {

vsy_List* vsy_ListBegin(void)
{
  auto* l = static_cast<vsy_List*>(vsy_Malloc(sizeof(vsy_List)));
  vsy_ListConstruct(l);
  return l;
}

void vsy_ListConstruct(vsy_List* list)
{
  if (!list) {
    vsy_ErrorReport("List", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  list->ierr = 0;
  list->maxind = -1;
  list->capacity = 0;
  list->cursor = 0;
  list->objects = nullptr;
  list->arena = nullptr;
}

void vsy_ListEnd(vsy_List* list)
{
  if (!list) return;
  vsy_ListDestruct(list);
  vsy_Free(list);
}

void vsy_ListDestruct(vsy_List* list)
{
  if (!list) return;
  if (list->objects) vsy_Free(list->objects);
  vsy_ConcatEnd(list->arena);
  list->objects = nullptr;
  list->arena = nullptr;
  list->capacity = 0;
  list->maxind = -1;
}

int vsy_ListError(vsy_List* list)
{
  return vsy_record::takeError(list);
}

void vsy_ListDef(vsy_List* list, int n)
{
  if (n < 0) {
    vsy_record::reportInt(list, "vsy_ListDef", SYS_ERROR_VALUE, "numobj= %d", n);
    return;
  }
  // The old block is dropped, not resized, so no earlier pointer survives. With n = 0 Expand
  // returns at once and nothing is allocated; n = 3 gives 10 positions.
  if (list->objects) vsy_Free(list->objects);
  list->objects = nullptr;
  list->capacity = 0;
  list->maxind = -1;
  list->cursor = 0;
  if (!Expand(list, n))
    vsy_record::reportInt(list, "vsy_ListDef", SYS_ERROR_MEMORY, "numobj= %d", n);
}

void vsy_ListCapacity(vsy_List* list, int* count)
{
  *count = list->capacity;
}

void vsy_ListCount(vsy_List* list, int* count)
{
  int n = 0;
  for (int i = 0; i <= list->maxind; ++i)
    if (list->objects[i]) ++n;
  *count = n;
}

void vsy_ListMaxIndex(vsy_List* list, int* position)
{
  *position = list->maxind;
}

void vsy_ListAllIndices(vsy_List* list, int* positions)
{
  int n = 0;
  for (int i = 0; i <= list->maxind; ++i)
    if (list->objects[i]) positions[n++] = i;
}

void vsy_ListInsert(vsy_List* list, int position, void* object)
{
  Store(list, position, object, "vsy_ListInsert");
}

void vsy_ListInsertCopy(vsy_List* list, int position, int nbytes, const void* data)
{
  if (position < 0) {
    vsy_record::reportInt(list, "vsy_ListInsertCopy", SYS_ERROR_VALUE, "index= %d", position);
    return;
  }
  if (!list->arena) list->arena = vsy_ConcatBegin();
  int before = -1;
  int after = -1;
  // The arena's piece count before and after the add shows whether the copy was made. Without an
  // arena both stay -1, which fails the test below.
  if (list->arena) {
    vsy_ConcatNum(list->arena, &before);
    vsy_ConcatAdd(list->arena, nbytes, data);
    vsy_ConcatNum(list->arena, &after);
  }
  // A refused or failed copy leaves the arena's last piece pointing at an
  // older copy; storing that would alias another position's data.
  if (after != before + 1 || after < 0) {
    if (list->arena) vsy_ConcatError(list->arena);
    vsy_record::reportInt(list, "vsy_ListInsertCopy",
                          nbytes <= 0 ? SYS_ERROR_VALUE : SYS_ERROR_MEMORY, "index= %d", position);
    return;
  }
  void* copy = nullptr;
  vsy_ConcatLastMem(list->arena, &copy);
  Store(list, position, copy, "vsy_ListInsertCopy");
}

void vsy_ListInsertFree(vsy_List* list, void* object, int* position)
{
  // In a full list the scan stops at the capacity, and Store then grows the block by way of that
  // position.
  int p = 0;
  while (p < list->capacity && list->objects[p]) ++p;
  *position = Store(list, p, object, "vsy_ListInsertFree") ? p : -1;
}

// Goes after the highest occupied position and leaves gaps alone: with objects at 0 and 4 it
// stores at 5, where InsertFree would take 1.
void vsy_ListAppend(vsy_List* list, void* object)
{
  if (list->maxind == INT_MAX) {
    vsy_record::reportInt(list, "vsy_ListAppend", SYS_ERROR_MEMORY, "index= %d", list->maxind);
    return;
  }
  Store(list, list->maxind + 1, object, "vsy_ListAppend");
}

void vsy_ListGet(vsy_List* list, int position, void** object)
{
  *object = (position < 0 || position > list->maxind) ? nullptr : list->objects[position];
}

void vsy_ListRemove(vsy_List* list, int position)
{
  if (position < 0 || position > list->maxind || !list->objects[position]) return;
  list->objects[position] = nullptr;
  Recount(list);
}

void vsy_ListClear(vsy_List* list)
{
  for (int i = 0; i <= list->maxind; ++i) list->objects[i] = nullptr;
  list->maxind = -1;
}

void vsy_ListCompact(vsy_List* list)
{
  const int want = list->maxind + 1;
  if (want >= list->capacity) return;
  // Realloc to size zero behaves differently between C libraries, so an empty list frees its block
  // explicitly.
  if (want == 0) {
    vsy_Free(list->objects);
    list->objects = nullptr;
    list->capacity = 0;
    return;
  }
  auto* p = static_cast<void**>(vsy_Realloc(list->objects, size_t(want) * sizeof(void*)));
  if (!p) return;  // the larger storage is still valid
  list->objects = p;
  list->capacity = want;
}

void vsy_ListInitIter(vsy_List* list)
{
  list->cursor = 0;
}

void vsy_ListNextIter(vsy_List* list, int* position, void** object)
{
  while (list->cursor <= list->maxind) {
    // The cursor moves on before the object is handed out, so removing that object does not
    // disturb the iteration.
    const int i = list->cursor++;
    if (list->objects[i]) {
      *position = i;
      *object = list->objects[i];
      return;
    }
  }
  *position = 0;
  *object = nullptr;
}

void vsy_ListForEach(vsy_List* list, void (*func)(void*))
{
  // Uses the list's single cursor, so func must not start or advance another iteration of the same
  // list.
  vsy_ListInitIter(list);
  int position;
  void* object;
  for (vsy_ListNextIter(list, &position, &object); object;
       vsy_ListNextIter(list, &position, &object))
    func(object);
}

}  // extern "C"
