#include "vsy/vsy_Heap.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HeapCore_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

struct vsy_Heap {
  int ierr;
  vsy_HeapCore<double> h;  // ids are the caller indices
};

extern "C" {

vsy_Heap* vsy_HeapBegin(void)
{
  auto* h = static_cast<vsy_Heap*>(vsy_Malloc(sizeof(vsy_Heap)));
  vsy_HeapConstruct(h);
  return h;
}

void vsy_HeapConstruct(vsy_Heap* heap)
{
  if (!heap) {
    vsy_ErrorReport("Heap", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  heap->ierr = 0;
  vsy_heap::construct(&heap->h);
}

void vsy_HeapEnd(vsy_Heap* heap)
{
  if (!heap) return;
  vsy_HeapDestruct(heap);
  vsy_Free(heap);
}

void vsy_HeapDestruct(vsy_Heap* heap)
{
  if (heap) vsy_heap::freeArrays(&heap->h);
}

int vsy_HeapError(vsy_Heap* heap)
{
  return vsy_record::takeError(heap);
}

void vsy_HeapDef(vsy_Heap* heap, int nument, int minmax)
{
  if (!vsy_heap::def(&heap->h, nument, minmax))
    vsy_record::reportInt(heap, "vsy_HeapDef", SYS_ERROR_MEMORY, "nument= %d", nument);
}

void vsy_HeapInq(vsy_Heap* heap, int* count, int* minmax)
{
  *count = heap->h.currentSize;
  *minmax = heap->h.minmax;
}

void vsy_HeapClear(vsy_Heap* heap)
{
  vsy_heap::clear(&heap->h);
}

int vsy_HeapEmpty(vsy_Heap* heap)
{
  return heap->h.currentSize == 0 ? 1 : 0;
}
int vsy_HeapSize(vsy_Heap* heap)
{
  return heap->h.currentSize;
}

void vsy_HeapInsert(vsy_Heap* heap, int index, double value)
{
  vsy_HeapCore<double>* h = &heap->h;
  if (index < 1) {
    vsy_record::reportInt(heap, "vsy_HeapInsert", SYS_ERROR_VALUE, "index= %d", index);
    return;
  }
  int n = 0;
  if (!vsy_heap::growFor(h, index, &n)) {
    vsy_record::reportInt(heap, "vsy_HeapInsert", SYS_ERROR_MEMORY, "maxent= %d", n);
    return;
  }
  const int at = h->pos[index];
  if (at) {
    h->values[at] = value;
    vsy_heap::siftDown(h, vsy_heap::siftUp(h, at));
    return;
  }
  vsy_heap::push(h, index, value);
}

void vsy_HeapPeek(vsy_Heap* heap, int* index, double* value)
{
  if (heap->h.currentSize == 0) {
    *index = 0;
    *value = 0.0;
    return;
  }
  *index = heap->h.ids[1];
  *value = heap->h.values[1];
}

void vsy_HeapPop(vsy_Heap* heap, int* index, double* value)
{
  vsy_HeapPeek(heap, index, value);
  if (heap->h.currentSize) vsy_heap::popTop(&heap->h);
}

void vsy_HeapRemove(vsy_Heap* heap, int index)
{
  vsy_HeapCore<double>* h = &heap->h;
  if (h->currentSize == 0) return;
  if (index <= 0) {
    vsy_record::reportInt(heap, "vsy_HeapRemove", SYS_ERROR_VALUE, "index= %d", index);
    return;
  }
  if (index >= h->maxsize || h->pos[index] == 0) return;
  vsy_heap::removeAt(h, h->pos[index]);
}

void vsy_HeapLookup(vsy_Heap* heap, int index, double* value)
{
  const vsy_HeapCore<double>* h = &heap->h;
  if (index < 1 || index > h->maxsize - 1 || h->pos[index] == 0) {
    vsy_record::reportInt(heap, "vsy_HeapLookup", SYS_ERROR_VALUE, "index= %d", index);
    return;
  }
  *value = h->values[h->pos[index]];
}

void vsy_HeapPrint(vsy_Heap* heap)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n Heap Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr  = %d\n", heap->ierr);
  const vsy_HeapCore<double>* h = &heap->h;
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxsize = %d\n", h->maxsize);
  vsy_CFormatPrint(vsy_GetPrintFile(), " minmax  = %d\n", h->minmax);
  vsy_CFormatPrint(vsy_GetPrintFile(), " currentSize = %d\n", h->currentSize);
  for (int i = 1; i <= h->currentSize; ++i) {
    const int index = h->ids[i];
    vsy_CFormatPrint(vsy_GetPrintFile(), "i= %d, index= %d, value= %e, indpos= %d\n", i, index,
                     h->values[i], h->pos[index]);
  }
}

}  // extern "C"
