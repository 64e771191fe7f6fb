// The growth code that every array of pointers shares (see KxOTemplateArray.h).
#include "KxOTemplateArray.h"

#include <cstring>

int KxOArrayGrownCapacity(int count, int capacity, int growBy, int newSize)
{
  int step = growBy;
  if (step == 0) {
    step = count / 8;
    step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
  }
  // In wider arithmetic: a large stored step must not wrap the sum below newSize.
  long long grown = static_cast<long long>(capacity) + step;
  return grown > newSize ? (grown > INT_MAX ? INT_MAX : static_cast<int>(grown)) : newSize;
}

namespace {

void* AllocateSlots(int n, size_t slotSize)
{
  if (KxAllocationFailsNow()) return nullptr;
  return ::operator new[](size_t(n) * slotSize, std::nothrow);
}

}  // namespace

void KxOArrayFreeSlots(void* data)
{
  ::operator delete[](data);
}

bool KxOArraySetSlotCount(void*& data, int& count, int& capacity, int& growBy, int newSize,
                          int newGrowBy, size_t slotSize)
{
  if (newGrowBy != -1) growBy = newGrowBy;
  if (newSize < 0) return false;
  if (newSize == 0) {
    KxOArrayFreeSlots(data);
    data = nullptr;
    count = capacity = 0;
    return true;
  }
  char* bytes = static_cast<char*>(data);
  if (!bytes) {
    // The first allocation is exactly the size asked for.
    bytes = static_cast<char*>(AllocateSlots(newSize, slotSize));
    if (!bytes) return KxReportAllocError("KxOArray::SetSize()", "KxOTemplateArray", 649);
    std::memset(bytes, 0, size_t(newSize) * slotSize);
    data = bytes;
    capacity = newSize;
  } else if (newSize <= capacity) {
    if (newSize > count)
      std::memset(bytes + size_t(count) * slotSize, 0, size_t(newSize - count) * slotSize);
  } else {
    int grown = KxOArrayGrownCapacity(count, capacity, growBy, newSize);
    char* buffer = static_cast<char*>(AllocateSlots(grown, slotSize));
    if (!buffer) return KxReportAllocError("KxOArray::SetSize()", "KxOTemplateArray", 699);
    std::memcpy(buffer, bytes, size_t(count) * slotSize);
    std::memset(buffer + size_t(count) * slotSize, 0, size_t(newSize - count) * slotSize);
    KxOArrayFreeSlots(bytes);
    data = buffer;
    capacity = grown;
  }
  count = newSize;
  return true;
}
