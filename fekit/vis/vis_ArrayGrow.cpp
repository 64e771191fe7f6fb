#include "vis/vis_ArrayGrow.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <climits>
#include <cstdint>

namespace {

// The capacity for need n and capacity c (n >= 0), held to the int range.
int GrowCapacity(int n, int c)
{
  if (n <= c) return n;
  int64_t m = n > 1000 ? n : 1000;
  m = (m + 50000 < 2 * m) ? m + 50000 : 2 * m;
  const int64_t floorCap = int64_t(1.1 * double(c));
  if (floorCap > m) m = floorCap;
  return m > INT_MAX ? INT_MAX : int(m);
}

// Bytes for a capacity: entries * width * size, or bits / 8 + 1 for size 0.
// Computed in 64 bits so that large capacities cannot wrap to a small block.
bool StorageBytes(int64_t capacity, int64_t width, int64_t size, size_t* bytes)
{
  if (size == 0) {
    *bytes = size_t(capacity / 8 + 1);
    return true;
  }
  const uint64_t entries = uint64_t(capacity + 1);
  const uint64_t limit = uint64_t(SIZE_MAX) / uint64_t(width * size);
  if (entries > limit) return false;
  *bytes = size_t(entries * uint64_t(width * size));
  return true;
}

// The stored capacity changes only once the storage exists, so a failed
// reallocation never leaves a capacity larger than the block behind it.
void Grow(int n, int width, int* capacity, void** array, int* status, int64_t size)
{
  if (n < 0 || width < 1 || !capacity || !array) {
    if (status) *status = SYS_ERROR_VALUE;
    return;
  }
  const int newCap = GrowCapacity(n, *capacity);
  size_t bytes = 0;
  void* p = nullptr;
  if (StorageBytes(newCap, width, size, &bytes)) p = vsy_Realloc(*array, bytes);
  if (!p) {
    if (status) *status = SYS_ERROR_MEMORY;
    return;
  }
  *array = p;
  *capacity = newCap;
  if (status) *status = SYS_ERROR_NONE;
}

template <typename T>
void GrowTyped(int n, int* capacity, T** array, int* status, int64_t size)
{
  void* p = array ? *array : nullptr;
  Grow(n, 1, capacity, array ? &p : nullptr, status, size);
  if (array) *array = static_cast<T*>(p);
}

}  // namespace

extern "C" {

int vis_ArrayGrowCapacity(int n, int capacity)
{
  return GrowCapacity(n < 0 ? 0 : n, capacity);
}

void vis_ArrayGrowVec8(int n, int width, int* capacity, void** array, int* status)
{
  Grow(n, width, capacity, array, status, 8);
}

void vis_ArrayGrowVec4(int n, int width, int* capacity, void** array, int* status)
{
  Grow(n, width, capacity, array, status, 4);
}

void vis_ArrayGrow8(int n, int* capacity, void** array, int* status)
{
  Grow(n, 1, capacity, array, status, 8);
}

void vis_ArrayGrow4(int n, int* capacity, int** array, int* status)
{
  GrowTyped(n, capacity, array, status, 4);
}

void vis_ArrayGrow2(int n, int* capacity, short** array, int* status)
{
  GrowTyped(n, capacity, array, status, 2);
}

void vis_ArrayGrow1(int n, int* capacity, unsigned char** array, int* status)
{
  GrowTyped(n, capacity, array, status, 1);
}

void vis_ArrayGrowBits(int n, int* capacity, unsigned char** array, int* status)
{
  GrowTyped(n, capacity, array, status, 0);
}

}  // extern "C"
