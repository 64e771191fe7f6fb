#include "vsy/vsy_HeapInd.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <climits>
#include <cstdint>
#include <cstring>

struct vsy_HeapInd {
    int ierr;
    int maxsize;
    int minmax;
    int currentSize;
    int counter;      // insertions since Def or Clear
    int* values;      // by heap position 1..currentSize
    int* numbers;     // insertion number by heap position
    int* positions;   // heap position by insertion number, 0 when absent
};

namespace {

void FailInt(vsy_HeapInd* h, const char* name, int code, const char* fmt, int value)
{
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, fmt, value);
    h->ierr = code;
    vsy_ErrorReport(name, code, msg);
}

void FreeArrays(vsy_HeapInd* h)
{
    vsy_Free(h->values);
    vsy_Free(h->numbers);
    vsy_Free(h->positions);
    h->values = h->numbers = h->positions = nullptr;
    h->maxsize = 0;
    h->currentSize = 0;
    h->counter = 0;
}

bool Resize(vsy_HeapInd* h, int n)
{
    auto* v = static_cast<int*>(vsy_Realloc(h->values, size_t(n) * sizeof(int)));
    if (v) h->values = v;
    auto* nu = v ? static_cast<int*>(vsy_Realloc(h->numbers, size_t(n) * sizeof(int))) : nullptr;
    if (nu) h->numbers = nu;
    auto* p = nu ? static_cast<int*>(vsy_Realloc(h->positions, size_t(n) * sizeof(int))) : nullptr;
    if (!p) return false;
    h->positions = p;
    for (int i = h->maxsize; i < n; ++i) p[i] = 0;
    h->maxsize = n;
    return true;
}

bool Above(const vsy_HeapInd* h, int a, int b) { return h->minmax ? a > b : a < b; }

void Swap(vsy_HeapInd* h, int a, int b)
{
    const int v = h->values[a];
    h->values[a] = h->values[b];
    h->values[b] = v;
    const int n = h->numbers[a];
    h->numbers[a] = h->numbers[b];
    h->numbers[b] = n;
    h->positions[h->numbers[a]] = a;
    h->positions[h->numbers[b]] = b;
}

void SiftUp(vsy_HeapInd* h, int a)
{
    while (a != 1 && Above(h, h->values[a], h->values[a / 2])) {
        Swap(h, a, a / 2);
        a /= 2;
    }
}

void SiftDown(vsy_HeapInd* h, int a)
{
    while (int64_t(2) * a <= h->currentSize) {
        int c = 2 * a;
        if (c + 1 <= h->currentSize && Above(h, h->values[c + 1], h->values[c])) ++c;
        if (!Above(h, h->values[c], h->values[a])) break;
        Swap(h, c, a);
        a = c;
    }
}

int Find(const vsy_HeapInd* h, int value)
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
    heap->minmax = 0;
    heap->values = heap->numbers = heap->positions = nullptr;
    FreeArrays(heap);
}

void vsy_HeapIndEnd(vsy_HeapInd* heap)
{
    if (!heap) return;
    vsy_HeapIndDestruct(heap);
    vsy_Free(heap);
}

void vsy_HeapIndDestruct(vsy_HeapInd* heap)
{
    if (heap) FreeArrays(heap);
}

int vsy_HeapIndError(vsy_HeapInd* heap)
{
    const int e = heap->ierr;
    heap->ierr = 0;
    return e;
}

void vsy_HeapIndDef(vsy_HeapInd* heap, int nument, int minmax)
{
    FreeArrays(heap);
    heap->minmax = minmax;
    if (!Resize(heap, nument > 5 ? nument : 5)) {
        FreeArrays(heap);
        FailInt(heap, "vsy_HeapIndDef", SYS_ERROR_MEMORY, "nument= %d", nument);
    }
}

void vsy_HeapIndInq(vsy_HeapInd* heap, int* count, int* minmax)
{
    *count = heap->currentSize;
    *minmax = heap->minmax;
}

void vsy_HeapIndClear(vsy_HeapInd* heap)
{
    heap->currentSize = 0;
    heap->counter = 0;
    if (heap->positions) std::memset(heap->positions, 0, size_t(heap->maxsize) * sizeof(int));
}

int vsy_HeapIndEmpty(vsy_HeapInd* heap) { return heap->currentSize == 0 ? 1 : 0; }
int vsy_HeapIndSize(vsy_HeapInd* heap) { return heap->currentSize; }

void vsy_HeapIndInsert(vsy_HeapInd* heap, int value)
{
    if (Find(heap, value)) return;
    const int number = heap->counter + 1;
    if (int64_t(number) >= int64_t(heap->maxsize) - 1) {
        int64_t n = 2 * int64_t(heap->maxsize > number ? heap->maxsize : number);
        if (n > INT_MAX) n = INT_MAX;
        if (number >= n || !Resize(heap, int(n))) {
            FailInt(heap, "vsy_HeapIndInsert", SYS_ERROR_MEMORY, "maxent= %d", int(n));
            return;
        }
    }
    heap->counter = number;
    const int pos = ++heap->currentSize;
    heap->values[pos] = value;
    heap->numbers[pos] = number;
    heap->positions[number] = pos;
    SiftUp(heap, pos);
}

void vsy_HeapIndPeek(vsy_HeapInd* heap, int* value) { *value = heap->currentSize ? heap->values[1] : 0; }

void vsy_HeapIndPop(vsy_HeapInd* heap, int* value)
{
    vsy_HeapIndPeek(heap, value);
    if (heap->currentSize == 0) return;
    heap->positions[heap->numbers[1]] = 0;
    const int last = heap->currentSize--;
    if (last > 1) {
        heap->values[1] = heap->values[last];
        heap->numbers[1] = heap->numbers[last];
        heap->positions[heap->numbers[1]] = 1;
        SiftDown(heap, 1);
    }
}

void vsy_HeapIndRemove(vsy_HeapInd* heap, int value)
{
    int at = Find(heap, value);
    if (!at) {
        FailInt(heap, "vsy_HeapIndRemove", SYS_ERROR_VALUE, "value= %d", value);
        return;
    }
    // Walked straight to the top instead of re-valued past it: top + 1 or
    // top - 1 would overflow at the ends of the int range.
    while (at != 1) {
        Swap(heap, at, at / 2);
        at /= 2;
    }
    int popped;
    vsy_HeapIndPop(heap, &popped);
}

}  // extern "C"
