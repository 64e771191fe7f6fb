#include "vsy/vsy_HeapInd.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_HeapCore_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

struct vsy_HeapInd {
  int ierr;
  int counter;          // insertions since Def or Clear
  vsy_HeapCore<int> h;  // ids are the insertion numbers
};

namespace {

int Find(const vsy_HeapCore<int>* h, int value)
{
  for (int i = 1; i <= h->currentSize; ++i)
    if (h->values[i] == value) return i;
  return 0;
}

}  // namespace

extern "C" {

vsy_HeapInd* vsy_HeapIndBegin(void)
{
  auto* h = static_cast<vsy_HeapInd*>(vsy_Malloc(sizeof(vsy_HeapInd)));
  vsy_HeapIndConstruct(h);
  return h;
}

void vsy_HeapIndConstruct(vsy_HeapInd* heap)
{
  if (!heap) {
    vsy_ErrorReport("HeapInd", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  heap->ierr = 0;
  heap->counter = 0;
  vsy_heap::construct(&heap->h);
}

void vsy_HeapIndEnd(vsy_HeapInd* heap)
{
  if (!heap) return;
  vsy_HeapIndDestruct(heap);
  vsy_Free(heap);
}

void vsy_HeapIndDestruct(vsy_HeapInd* heap)
{
  if (!heap) return;
  vsy_heap::freeArrays(&heap->h);
  heap->counter = 0;
}

int vsy_HeapIndError(vsy_HeapInd* heap)
{
  return vsy_record::takeError(heap);
}

void vsy_HeapIndDef(vsy_HeapInd* heap, int nument, int minmax)
{
  heap->counter = 0;
  if (!vsy_heap::def(&heap->h, nument, minmax))
    vsy_record::reportInt(heap, "vsy_HeapIndDef", SYS_ERROR_MEMORY, "nument= %d", nument);
}

void vsy_HeapIndInq(vsy_HeapInd* heap, int* count, int* minmax)
{
  *count = heap->h.currentSize;
  *minmax = heap->h.minmax;
}

void vsy_HeapIndClear(vsy_HeapInd* heap)
{
  heap->counter = 0;
  vsy_heap::clear(&heap->h);
}

int vsy_HeapIndEmpty(vsy_HeapInd* heap)
{
  return heap->h.currentSize == 0 ? 1 : 0;
}
int vsy_HeapIndSize(vsy_HeapInd* heap)
{
  return heap->h.currentSize;
}

void vsy_HeapIndInsert(vsy_HeapInd* heap, int value)
{
  if (Find(&heap->h, value)) return;
  const int number = heap->counter + 1;
  int n = 0;
  if (!vsy_heap::growFor(&heap->h, number, &n)) {
    vsy_record::reportInt(heap, "vsy_HeapIndInsert", SYS_ERROR_MEMORY, "maxent= %d", n);
    return;
  }
  heap->counter = number;
  vsy_heap::push(&heap->h, number, value);
}

void vsy_HeapIndPeek(vsy_HeapInd* heap, int* value)
{
  *value = heap->h.currentSize ? heap->h.values[1] : 0;
}

void vsy_HeapIndPop(vsy_HeapInd* heap, int* value)
{
  vsy_HeapIndPeek(heap, value);
  if (heap->h.currentSize) vsy_heap::popTop(&heap->h);
}

void vsy_HeapIndRemove(vsy_HeapInd* heap, int value)
{
  int at = Find(&heap->h, value);
  if (!at) {
    vsy_record::reportInt(heap, "vsy_HeapIndRemove", SYS_ERROR_VALUE, "value= %d", value);
    return;
  }
  vsy_heap::removeAt(&heap->h, at);
}

}  // extern "C"
