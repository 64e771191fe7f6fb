#include "vsy/vsy_Heap.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

struct vsy_Heap {
    int ierr;
    int maxsize;
    int minmax;
    int currentSize;
    double* values;   // by heap position 1..currentSize
    int* indices;     // caller index by heap position
    int* indpos;      // heap position by caller index, 0 when absent
};

namespace {

void Fail(vsy_Heap* h, const char* name, int code, const char* msg)
{
    h->ierr = code;
    vsy_ErrorReport(name, code, msg);
}

void FailInt(vsy_Heap* h, const char* name, int code, const char* fmt, int value)
{
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, fmt, value);
    Fail(h, name, code, msg);
}

void FreeArrays(vsy_Heap* h)
{
    vsy_Free(h->values);
    vsy_Free(h->indices);
    vsy_Free(h->indpos);
    h->values = nullptr;
    h->indices = nullptr;
    h->indpos = nullptr;
    h->maxsize = 0;
    h->currentSize = 0;
}

// Resizes the three arrays to n entries; on failure the heap keeps its old
// content (an array that did grow is simply larger than needed).
bool Resize(vsy_Heap* h, int n)
{
    auto* v = static_cast<double*>(vsy_Realloc(h->values, size_t(n) * sizeof(double)));
    if (v) h->values = v;
    auto* ix = v ? static_cast<int*>(vsy_Realloc(h->indices, size_t(n) * sizeof(int))) : nullptr;
    if (ix) h->indices = ix;
    auto* ip = ix ? static_cast<int*>(vsy_Realloc(h->indpos, size_t(n) * sizeof(int))) : nullptr;
    if (!ip) return false;
    h->indpos = ip;
    const int from = h->maxsize < 0 ? 0 : h->maxsize;
    for (int i = from; i < n; ++i) ip[i] = 0;
    h->maxsize = n;
    return true;
}

bool Above(const vsy_Heap* h, double a, double b) { return h->minmax ? a > b : a < b; }

void Swap(vsy_Heap* h, int a, int b)
{
    const double v = h->values[a];
    h->values[a] = h->values[b];
    h->values[b] = v;
    const int i = h->indices[a];
    h->indices[a] = h->indices[b];
    h->indices[b] = i;
    h->indpos[h->indices[a]] = a;
    h->indpos[h->indices[b]] = b;
}

int SiftUp(vsy_Heap* h, int a)
{
    while (a != 1) {
        const int p = a / 2;
        if (!Above(h, h->values[a], h->values[p])) break;
        Swap(h, a, p);
        a = p;
    }
    return a;
}

void SiftDown(vsy_Heap* h, int a)
{
    while (int64_t(2) * a <= h->currentSize) {
        int c = 2 * a;
        if (c + 1 <= h->currentSize && Above(h, h->values[c + 1], h->values[c])) ++c;
        if (!Above(h, h->values[c], h->values[a])) break;
        Swap(h, c, a);
        a = c;
    }
}

}  // namespace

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
    heap->maxsize = 0;
    heap->minmax = 0;
    heap->currentSize = 0;
    heap->values = nullptr;
    heap->indices = nullptr;
    heap->indpos = nullptr;
}

void vsy_HeapEnd(vsy_Heap* heap)
{
    if (!heap) return;
    vsy_HeapDestruct(heap);
    vsy_Free(heap);
}

void vsy_HeapDestruct(vsy_Heap* heap)
{
    if (heap) FreeArrays(heap);
}

int vsy_HeapError(vsy_Heap* heap)
{
    const int e = heap->ierr;
    heap->ierr = 0;
    return e;
}

void vsy_HeapDef(vsy_Heap* heap, int nument, int minmax)
{
    FreeArrays(heap);
    heap->minmax = minmax;
    if (!Resize(heap, nument > 5 ? nument : 5)) {
        FreeArrays(heap);
        FailInt(heap, "vsy_HeapDef", SYS_ERROR_MEMORY, "nument= %d", nument);
    }
}

void vsy_HeapInq(vsy_Heap* heap, int* count, int* minmax)
{
    *count = heap->currentSize;
    *minmax = heap->minmax;
}

void vsy_HeapClear(vsy_Heap* heap)
{
    heap->currentSize = 0;
    if (heap->indpos) std::memset(heap->indpos, 0, size_t(heap->maxsize) * sizeof(int));
}

int vsy_HeapEmpty(vsy_Heap* heap) { return heap->currentSize == 0 ? 1 : 0; }
int vsy_HeapSize(vsy_Heap* heap) { return heap->currentSize; }

void vsy_HeapInsert(vsy_Heap* heap, int index, double value)
{
    if (index < 1) {
        FailInt(heap, "vsy_HeapInsert", SYS_ERROR_VALUE, "index= %d", index);
        return;
    }
    if (int64_t(index) >= int64_t(heap->maxsize) - 1) {
        int64_t n = 2 * int64_t(heap->maxsize > index ? heap->maxsize : index);
        if (n > INT_MAX) n = INT_MAX;
        if (index >= n || !Resize(heap, int(n))) {
            FailInt(heap, "vsy_HeapInsert", SYS_ERROR_MEMORY, "maxent= %d", int(n));
            return;
        }
    }
    const int at = heap->indpos[index];
    if (at) {
        heap->values[at] = value;
        SiftDown(heap, SiftUp(heap, at));
        return;
    }
    const int pos = ++heap->currentSize;
    heap->values[pos] = value;
    heap->indices[pos] = index;
    heap->indpos[index] = pos;
    SiftUp(heap, pos);
}

void vsy_HeapPeek(vsy_Heap* heap, int* index, double* value)
{
    if (heap->currentSize == 0) {
        *index = 0;
        *value = 0.0;
        return;
    }
    *index = heap->indices[1];
    *value = heap->values[1];
}

void vsy_HeapPop(vsy_Heap* heap, int* index, double* value)
{
    vsy_HeapPeek(heap, index, value);
    if (heap->currentSize == 0) return;
    heap->indpos[*index] = 0;
    const int last = heap->currentSize--;
    if (last > 1) {
        heap->values[1] = heap->values[last];
        heap->indices[1] = heap->indices[last];
        heap->indpos[heap->indices[1]] = 1;
        SiftDown(heap, 1);
    }
}

void vsy_HeapRemove(vsy_Heap* heap, int index)
{
    if (heap->currentSize == 0) return;
    if (index <= 0) {
        FailInt(heap, "vsy_HeapRemove", SYS_ERROR_VALUE, "index= %d", index);
        return;
    }
    if (index >= heap->maxsize || heap->indpos[index] == 0) return;
    // Pushed strictly past the top so that it surfaces and is popped.
    const double top = heap->values[1];
    const double d = top == 0.0 ? 1.0 : std::fabs(top);
    const int at = heap->indpos[index];
    heap->values[at] = heap->minmax ? top + d : top - d;
    SiftUp(heap, at);
    int popped;
    double v;
    vsy_HeapPop(heap, &popped, &v);
    if (popped != index) {
        char msg[64];
        vsy_CFormatString(msg, sizeof msg, "index= %d, id= %d", index, popped);
        Fail(heap, "vsy_HeapRemove", SYS_ERROR_OPERATION, msg);
    }
}

void vsy_HeapLookup(vsy_Heap* heap, int index, double* value)
{
    if (index < 1 || index > heap->maxsize - 1 || heap->indpos[index] == 0) {
        FailInt(heap, "vsy_HeapLookup", SYS_ERROR_VALUE, "index= %d", index);
        return;
    }
    *value = heap->values[heap->indpos[index]];
}

void vsy_HeapPrint(vsy_Heap* heap)
{
    vsy_CFormatPrint(vsy_GetPrintFile(), "\n Heap Object:\n");
    vsy_CFormatPrint(vsy_GetPrintFile(), " ierr  = %d\n", heap->ierr);
    vsy_CFormatPrint(vsy_GetPrintFile(), " maxsize = %d\n", heap->maxsize);
    vsy_CFormatPrint(vsy_GetPrintFile(), " minmax  = %d\n", heap->minmax);
    vsy_CFormatPrint(vsy_GetPrintFile(), " currentSize = %d\n", heap->currentSize);
    for (int i = 1; i <= heap->currentSize; ++i) {
        const int index = heap->indices[i];
        vsy_CFormatPrint(vsy_GetPrintFile(), "i= %d, index= %d, value= %e, indpos= %d\n", i, index,
                         heap->values[i], heap->indpos[index]);
    }
}

}  // extern "C"
