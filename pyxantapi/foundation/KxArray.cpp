/*
 * Implements the growable arrays of numbers, strings, vectors and matrices on one template, which
 * keeps a buffer, a count of used slots, a capacity, a growth step and a flag for a borrowed
 * buffer. Adding and inserting go through Resize, which keeps the contents, while assignment and
 * range extraction go through Alloc, which discards them. Both get memory from one allocate and
 * release pair that picks its method by element type. Equality and the names used in failure
 * reports come from a traits struct per type. The NoGrow methods and plain indexed writes check no
 * bounds, so the caller must have made room first.
 */
#include "KxArray.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "KxAPISwitches.h"
#include "KxMath.h"
#include "KxObject.h"
#include "KxTrace.h"
#include "platform/Memory.h"

// Allocation failures are reported under the name of the original source file.
static const char* const kFile = "KxOArray";

// ---------------------------------------------------------------------------------
// Per-element traits: how elements are stored and moved, what equality means, and the
// texts under which growth failures are reported.

namespace {

// The texts of the operations that report a failed allocation.
#define KX_ARRAY_OPERATION_NAMES(Array)                          \
  static constexpr const char* kAddGrow = #Array "::AddGrow()";  \
  static constexpr const char* kInsert = #Array "::Insert()";    \
  static constexpr const char* kSetGrow = #Array "::SetGrow()";  \
  static constexpr const char* kSet = #Array "::Set()";          \
  static constexpr const char* kAssign = #Array "::operator=()"; \
  static constexpr const char* kGetRange = #Array "::GetRange()";

// Only declared here, so an element type without its own specialization fails to compile as soon
// as an operation needs its equality or its report names.
template <class T>
struct ArrayTraits;

template <>
struct ArrayTraits<int> {
  static bool Equal(int a, int b) { return a == b; }
  // The macro turns the class name into text, so a failed growth is reported as
  // "KxIntArray::AddGrow()" although the code that runs belongs to the shared template.
  KX_ARRAY_OPERATION_NAMES(KxIntArray)
};
template <>
struct ArrayTraits<float> {
  static bool Equal(float a, float b) { return KxFloatEqual(a, b); }
  KX_ARRAY_OPERATION_NAMES(KxFloatArray)
};
template <>
struct ArrayTraits<double> {
  static bool Equal(double a, double b) { return KxDoubleEqual(a, b); }
  KX_ARRAY_OPERATION_NAMES(KxDoubleArray)
};
template <>
struct ArrayTraits<unsigned short> {
  static bool Equal(unsigned short a, unsigned short b) { return a == b; }
  KX_ARRAY_OPERATION_NAMES(KxUshortArray)
};
template <>
struct ArrayTraits<unsigned int> {
  static bool Equal(unsigned int a, unsigned int b) { return a == b; }
  KX_ARRAY_OPERATION_NAMES(KxUintArray)
};
template <>
struct ArrayTraits<unsigned char> {
  static bool Equal(unsigned char a, unsigned char b) { return a == b; }
  KX_ARRAY_OPERATION_NAMES(KxUbyteArray)
};
template <>
struct ArrayTraits<KxString> {
  // Text equality: both null, or the same units.
  static bool Equal(const KxString& a, const KxString& b)
  {
    // A null string equals only another null string; one null and one non-null string differ even
    // when neither has any text.
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    return a == b;
  }
  KX_ARRAY_OPERATION_NAMES(KxStringArray)
};
template <>
struct ArrayTraits<KxVector> {
  static bool Equal(const KxVector& a, const KxVector& b) { return a == b; }
  KX_ARRAY_OPERATION_NAMES(KxVectorArray)
};
template <>
struct ArrayTraits<KxVectorD> {
  static bool Equal(const KxVectorD& a, const KxVectorD& b) { return a == b; }
  KX_ARRAY_OPERATION_NAMES(KxVectorDArray)
};
template <>
struct ArrayTraits<KxMatrix4> {
  static bool Equal(const KxMatrix4& a, const KxMatrix4& b)
  {
    const float* pa = a.m;
    const float* pb = b.m;
    // Elements are compared as floats, not as bytes: 0 and -0 match, and a NaN in any of the 16
    // places makes the matrices unequal, even a matrix and itself.
    for (int i = 0; i < 16; i++)
      if (!(pa[i] == pb[i])) return false;
    return true;
  }
  KX_ARRAY_OPERATION_NAMES(KxMatrix4Array)
};

// Plain elements move bytewise; strings by assignment.
template <class T>
constexpr bool kBitwise = std::is_trivially_copyable<T>::value;

template <class T>
void CopyElements(T* dst, const T* src, int n)
{
  // The guard also keeps a negative n from becoming a huge size_t in the byte count. The two
  // ranges must not overlap; MoveElements is for those that may.
  if (n <= 0) return;
  if constexpr (kBitwise<T>)
    std::memcpy(static_cast<void*>(dst), src, sizeof(T) * size_t(n));
  else
    for (int i = 0; i < n; i++) dst[i] = src[i];
}

// Overlapping move, safe in either direction.
template <class T>
void MoveElements(T* dst, const T* src, int n)
{
  if (n <= 0 || dst == src) return;
  // Elements moved by assignment need the right direction. Moving down runs upwards and moving up
  // runs downwards, so each source slot is read before it is overwritten: shifting {a, b, c} up by
  // one copies c first, then b, then a.
  if constexpr (kBitwise<T>)
    std::memmove(static_cast<void*>(dst), src, sizeof(T) * size_t(n));
  else if (dst < src)
    for (int i = 0; i < n; i++) dst[i] = src[i];
  else
    for (int i = n - 1; i >= 0; i--) dst[i] = src[i];
}

// Whether `p` points into the `n` slots from `buffer`. Compared as addresses, since the
// pointers usually belong to different arrays.
template <class T>
bool PointsInto(const T* p, const T* buffer, int n)
{
  if (!p || !buffer || n <= 0) return false;
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(buffer);
  // The end is exclusive, so a pointer just past the last slot does not count as inside.
  return a >= b && a < b + sizeof(T) * size_t(n);
}

}  // namespace

template <class T>
T* KxArrayAllocate(int count)
{
  // Returns null for a count below 1, for a byte size that would overflow size_t, and when
  // KxAllocationFailsNow says so. The count is tested first because a negative one would turn into
  // a large size_t in the division check.
  if (count < 1 || size_t(count) > SIZE_MAX / sizeof(T) || KxAllocationFailsNow()) return nullptr;
  if constexpr (kBitwise<T>)
    return static_cast<T*>(
        platform::AllocateBlock(sizeof(T) * size_t(count), KxAPIGetUseHugePages()));
  else
    return new (std::nothrow) T[size_t(count)];
}

template <class T>
void KxArrayRelease(T* buffer)
{
  // Must take the same branch as KxArrayAllocate: plain elements are freed as raw blocks, the
  // others need delete[] to run their destructors. Null is accepted by both.
  if constexpr (kBitwise<T>)
    std::free(buffer);
  else
    delete[] buffer;
}

// The two templates are defined in this source file, so each element type has to be instantiated
// here for other sources to link against them. A new element type needs its pair of lines.
template int* KxArrayAllocate<int>(int);
template void KxArrayRelease<int>(int*);
template float* KxArrayAllocate<float>(int);
template void KxArrayRelease<float>(float*);
template double* KxArrayAllocate<double>(int);
template void KxArrayRelease<double>(double*);
template unsigned short* KxArrayAllocate<unsigned short>(int);
template void KxArrayRelease<unsigned short>(unsigned short*);
template unsigned int* KxArrayAllocate<unsigned int>(int);
template void KxArrayRelease<unsigned int>(unsigned int*);
template unsigned char* KxArrayAllocate<unsigned char>(int);
template void KxArrayRelease<unsigned char>(unsigned char*);
template KxString* KxArrayAllocate<KxString>(int);
template void KxArrayRelease<KxString>(KxString*);
template KxVector* KxArrayAllocate<KxVector>(int);
template void KxArrayRelease<KxVector>(KxVector*);
template KxVectorD* KxArrayAllocate<KxVectorD>(int);
template void KxArrayRelease<KxVectorD>(KxVectorD*);
template KxMatrix4* KxArrayAllocate<KxMatrix4>(int);
template void KxArrayRelease<KxMatrix4>(KxMatrix4*);

KxArray::~KxArray() = default;

// ---------------------------------------------------------------------------------
// KxTypedArray

template <class T>
KxTypedArray<T>::~KxTypedArray()
{
  // A borrowed buffer belongs to someone else and is only forgotten, not released.
  if (!m_bBorrowed) KxArrayRelease(m_pData);
  m_pData = nullptr;
  m_iCount = m_iCapacity = 0;
}

// Leaves an empty array that owns nothing and can be used again; the growth step stays as it was.
template <class T>
void KxTypedArray<T>::Free()
{
  if (!m_bBorrowed) KxArrayRelease(m_pData);
  m_pData = nullptr;
  m_bBorrowed = false;
  m_iCount = m_iCapacity = 0;
}

// Sets the capacity without keeping the contents. The old buffer is released before the new one is
// requested, so a failure leaves the array empty. A buffer that already has the requested capacity
// is kept as it is, with its old values still in the slots.
template <class T>
bool KxTypedArray<T>::Alloc(int capacity, int growBy, bool setCount)
{
  if (capacity != m_iCapacity) {
    if (!m_bBorrowed) KxArrayRelease(m_pData);
    m_bBorrowed = false;
    m_pData = capacity > 0 ? KxArrayAllocate<T>(capacity) : nullptr;
    // A capacity of 0 also ends here when the array had a buffer, so false does not always mean
    // that memory ran out. GetRange checks the count before it reports for this reason.
    if (!m_pData) {
      m_iCount = m_iCapacity = 0;
      return false;
    }
  }
  m_iGrowBy = growBy;
  m_iCapacity = capacity;
  m_iCount = setCount ? capacity : 0;
  return true;
}

// Changes the capacity and keeps the values that fit. When no memory is available it returns false
// with buffer, count and capacity untouched, so the array is still usable; only the growth step
// has been updated.
template <class T>
bool KxTypedArray<T>::Resize(int capacity, int growBy, bool setCount)
{
  m_iGrowBy = growBy;
  // A negative capacity trims the buffer to the used slots: with count 5 and capacity 12, the
  // target is 5.
  int target = capacity < 0 ? m_iCount : capacity;
  if (target == m_iCapacity) {
    if (setCount) m_iCount = m_iCapacity;
    return true;
  }
  if (target == 0) {
    Free();
    return true;
  }
  T* buffer;
  if constexpr (kBitwise<T>) {
    // An owned plain buffer can be reallocated in place, which keeps appending to
    // very large arrays cheap; the slots kept are the same as with a fresh buffer.
    if (!m_bBorrowed && m_pData) {
      buffer = KxAllocationFailsNow()
                   ? nullptr
                   : static_cast<T*>(platform::ReallocateBlock(m_pData, sizeof(T) * size_t(target),
                                                               KxAPIGetUseHugePages()));
      // Returning before m_pData is assigned keeps the array on its old buffer.
      if (!buffer) return false;
    } else {
      buffer = KxArrayAllocate<T>(target);
      if (!buffer) return false;
      // Slots are copied up to the capacity rather than the count, because spare slots can hold
      // values too, for instance after SetAll. The borrowed source buffer is left alone.
      CopyElements(buffer, m_pData, m_iCapacity < target ? m_iCapacity : target);
    }
  } else {
    buffer = KxArrayAllocate<T>(target);
    if (!buffer) return false;
    CopyElements(buffer, m_pData, m_iCapacity < target ? m_iCapacity : target);
    // Released only after the copy, which still reads from it.
    if (!m_bBorrowed) KxArrayRelease(m_pData);
  }
  m_pData = buffer;
  m_bBorrowed = false;
  m_iCapacity = target;
  // Shrinking cuts off the used slots that no longer fit: count 10 with target 6 becomes 6.
  // Growing leaves the count alone unless setCount asks for all slots.
  if (m_iCount > target) m_iCount = target;
  if (setCount) m_iCount = target;
  return true;
}

// Reproduces the source's capacity and all its slots, including the spare ones behind the count. A
// source without capacity frees this array and leaves its growth step unchanged.
template <class T>
void KxTypedArray<T>::Assign(const KxTypedArray& source)
{
  if (&source == this) return;
  if (source.m_iCapacity < 1) {
    Free();
    return;
  }
  // Saved first because Alloc overwrites m_iGrowBy with the source's step.
  int ownGrowBy = m_iGrowBy;
  if (!Alloc(source.m_iCapacity, source.m_iGrowBy, true)) {
    // An assignment cannot say it failed: the flag carries it to the caller's check.
    Free();
    KxReportAllocError(ArrayTraits<T>::kAssign, kFile, __LINE__);
    return;
  }
  CopyElements(m_pData, source.m_pData, source.m_iCapacity);
  m_iCapacity = source.m_iCapacity;
  // Alloc was told to set the count to the full capacity, so the real count is put back here.
  m_iCount = source.m_iCount;
  // Numeric arrays take the source's step; arrays of strings, vectors and matrices
  // keep their own, so a new copy of one has the automatic step.
  m_iGrowBy = std::is_arithmetic<T>::value ? source.m_iGrowBy : ownGrowBy;
}

template <class T>
bool KxTypedArray<T>::operator==(const KxTypedArray& other) const
{
  // Only the used values matter; arrays with different capacities or growth steps can be equal.
  if (m_iCount != other.m_iCount) return false;
  for (int i = 0; i < m_iCount; i++)
    if (!ArrayTraits<T>::Equal(m_pData[i], other.m_pData[i])) return false;
  return true;
}

// Fills the whole capacity, spare slots included, and leaves the count as it is.
template <class T>
void KxTypedArray<T>::SetAll(const T& value)
{
  for (int i = 0; i < m_iCapacity; i++) m_pData[i] = value;
}

template <class T>
void KxTypedArray<T>::SetAllZero()
{
  // Element types that are not trivially copyable are left unchanged, since zeroing their bytes
  // would bypass their own assignment.
  if constexpr (kBitwise<T>)
    if (m_pData) std::memset(static_cast<void*>(m_pData), 0, sizeof(T) * size_t(m_iCapacity));
}

template <class T>
void KxTypedArray<T>::SetRange(int start, int count, const T& value)
{
  // A negative count means up to the last used slot. The range is neither grown nor checked, and
  // the count does not change.
  if (count < 0) count = m_iCount - start;
  for (int i = 0; i < count; i++) m_pData[start + i] = value;
}

// Writes values at index, growing to exactly index + count slots when needed, without the extra
// growth step. The count only rises, never falls: writing 2 values at index 1 of a 5-element array
// leaves it at 5.
template <class T>
bool KxTypedArray<T>::Set(const T* values, int count, int index)
{
  if (count <= 0) return true;
  const bool own = PointsInto(values, m_pData, m_iCapacity);
  if (index + count > m_iCapacity) {
    // Values taken from this array's own buffer must survive its reallocation.
    if (own) {
      KxTypedArray<T> copy;
      // The recursion ends after one level: the temporary copy does not overlap this array, so the
      // second call takes the plain growing path.
      return copy.Set(values, count, 0) && Set(copy.m_pData, count, index);
    }
    if (!Resize(index + count, m_iGrowBy, false))
      return KxReportAllocError(ArrayTraits<T>::kSet, kFile, __LINE__);
  }
  // A range of the array's own slots may overlap the slots it goes to.
  if (own)
    MoveElements(m_pData + index, values, count);
  else
    CopyElements(m_pData + index, values, count);
  if (m_iCount < index + count) m_iCount = index + count;
  return true;
}

template <class T>
bool KxTypedArray<T>::Set(const KxTypedArray& source, int count, int index, int sourceStart)
{
  // A negative count takes everything from sourceStart to the source's end; if nothing is left
  // there, the call succeeds without a change.
  if (count < 0) count = source.m_iCount - sourceStart;
  if (count <= 0) return true;
  return Set(source.m_pData + sourceStart, count, index);
}

template <class T>
template <class Make>
bool KxTypedArray<T>::SetFrom(int count, int index, Make make)
{
  // The shared loop behind the converting setters. `make` receives 0 to count - 1, not the slot
  // number, and runs after the resize, so it must not read from this array's former buffer.
  if (count <= 0) return true;
  if (index + count > m_iCapacity && !Resize(index + count, m_iGrowBy, false))
    return KxReportAllocError(ArrayTraits<T>::kSet, kFile, __LINE__);
  for (int i = 0; i < count; i++) m_pData[index + i] = make(i);
  if (m_iCount < index + count) m_iCount = index + count;
  return true;
}

template <class T>
void KxTypedArray<T>::GetRange(KxTypedArray& out, int index, int count) const
{
  // Extracting a range into the array itself would release the source before it is read. The range
  // is built in a temporary whose buffer is then taken over; clearing the temporary's pointer
  // keeps its destructor from releasing that buffer.
  if (&out == this) {
    KxTypedArray<T> range;
    GetRange(range, index, count);
    out.Free();
    out.m_pData = range.m_pData;
    out.m_iCount = range.m_iCount;
    out.m_iCapacity = range.m_iCapacity;
    range.m_pData = nullptr;
    range.m_iCount = range.m_iCapacity = 0;
    return;
  }
  if (count < 0) count = m_iCount - index;
  if (!out.Alloc(count, -1, true)) {
    // An empty range empties `out` and is not an error, although Alloc may return false for it.
    if (count > 0) KxReportAllocError(ArrayTraits<T>::kGetRange, kFile, __LINE__);
    return;
  }
  CopyElements(out.m_pData, m_pData + index, count);
}

// Takes over ownership: the buffer will later go to KxArrayRelease, so it must come from
// KxArrayAllocate for the same type. Count and capacity both become `count`.
template <class T>
void KxTypedArray<T>::Attach(T* buffer, int count)
{
  Free();
  m_pData = buffer;
  m_iCapacity = m_iCount = buffer ? count : 0;
}

// The caller keeps ownership and must keep the buffer alive while it is attached. Resizing to
// another nonzero capacity copies the values into a buffer of the array's own and ends the
// borrowing.
template <class T>
void KxTypedArray<T>::AttachBorrowed(T* buffer, int count)
{
  Free();
  m_pData = buffer;
  m_iCapacity = m_iCount = buffer ? count : 0;
  m_bBorrowed = buffer != nullptr;
}

// Hands the buffer to the caller, who must release it if the array owned it. The array is left
// empty, so its destructor has nothing to free.
template <class T>
T* KxTypedArray<T>::Detach()
{
  T* buffer = m_pData;
  m_pData = nullptr;
  m_bBorrowed = false;
  m_iCount = m_iCapacity = 0;
  return buffer;
}

template <class T>
bool KxTypedArray<T>::SetGrow(int index, const T& value)
{
  if (index >= m_iCapacity) {
    int target = index + GetGrowBy();
    // At least one slot past the index is needed even if the step adds nothing: index 10 with step
    // 0 gives a target of 11.
    if (target < index + 1) target = index + 1;
    // The value may live in this array's own buffer, which growing releases.
    T copy(value);
    if (!Resize(target, m_iGrowBy, false))
      return KxReportAllocError(ArrayTraits<T>::kSetGrow, kFile, __LINE__);
    m_pData[index] = copy;
  } else
    m_pData[index] = value;
  // Writing beyond the end also counts the slots in between, which are not given a value here.
  if (m_iCount < index + 1) m_iCount = index + 1;
  return true;
}

// Drops the first element and appends the value, so {1, 2, 3} with 4 becomes {2, 3, 4}. The array
// must hold at least one element. The value is copied first because it may refer to a slot that
// the move overwrites.
template <class T>
void KxTypedArray<T>::ShiftIn(const T& value)
{
  T copy(value);
  MoveElements(m_pData, m_pData + 1, m_iCount - 1);
  m_pData[m_iCount - 1] = copy;
}

template <class T>
bool KxTypedArray<T>::AddGrow(const T* values, int n)
{
  if (n <= 0) return true;
  if (m_iCapacity < m_iCount + n) {
    // The source may be this array's own buffer.
    if (PointsInto(values, m_pData, m_iCapacity)) {
      KxTypedArray<T> copy;
      if (!copy.Set(values, n, 0)) return false;  // reported by Set
      return AddGrow(copy.m_pData, n);
    }
    // The growth step comes on top of what is needed, leaving room for later calls: count 8, n 3
    // and step 4 request 15 slots.
    if (!Resize(m_iCount + n + GetGrowBy(), m_iGrowBy, false))
      return KxReportAllocError(ArrayTraits<T>::kAddGrow, kFile, __LINE__);
  }
  // Values from the spare room of this array may overlap the slots they go to.
  MoveElements(m_pData + m_iCount, values, n);
  m_iCount += n;
  return true;
}

template <class T>
bool KxTypedArray<T>::AddGrow(const KxTypedArray& source)
{
  // Appending an array to itself works: the count is passed by value before it changes, and the
  // pointer version copies the values if the buffer has to grow.
  return AddGrow(source.m_pData, source.m_iCount);
}

template <class T>
bool KxTypedArray<T>::Insert(int index, const T& value)
{
  if (index == m_iCount) return SetGrow(m_iCount, value);
  // The value may refer to an element of this array, which the resize can release and the shift
  // can overwrite.
  T copy(value);
  if (m_iCount == m_iCapacity) {
    int target = m_iCount + GetGrowBy();
    if (target < m_iCount + 1) target = m_iCount + 1;
    if (!Resize(target, m_iGrowBy, false))
      return KxReportAllocError(ArrayTraits<T>::kInsert, kFile, __LINE__);
  }
  // Opens a gap at index: inserting 3 at index 2 of {1, 2, 4} moves one element up, then fills
  // slot 2.
  MoveElements(m_pData + index + 1, m_pData + index, m_iCount - index);
  m_pData[index] = copy;
  m_iCount++;
  return true;
}

template <class T>
bool KxTypedArray<T>::Insert(int index, const KxTypedArray& source)
{
  if (index == m_iCount) return AddGrow(source);
  int n = source.m_iCount;
  if (n <= 0) return true;
  // Shifting the tail would change the values still to be inserted, so an array inserted into
  // itself is copied first.
  if (&source == this) {
    KxTypedArray<T> copy;
    if (!copy.Set(source.m_pData, n, 0)) return false;  // reported by Set
    return Insert(index, copy);
  }
  if (m_iCount + n >= m_iCapacity && !Resize(m_iCount + n + GetGrowBy(), m_iGrowBy, false))
    return KxReportAllocError(ArrayTraits<T>::kInsert, kFile, __LINE__);
  MoveElements(m_pData + index + n, m_pData + index, m_iCount - index);
  CopyElements(m_pData + index, source.m_pData, n);
  m_iCount += n;
  return true;
}

// The caller must have reserved the room; nothing is checked here. Returns how many values were
// added, 0 for a count of zero or less.
template <class T>
int KxTypedArray<T>::AddNoGrow(const T* values, int count)
{
  MoveElements(m_pData + m_iCount, values, count);
  if (count > 0) m_iCount += count;
  return count > 0 ? count : 0;
}

template <class T>
int KxTypedArray<T>::AddNoGrow(const KxTypedArray& source)
{
  return AddNoGrow(source.m_pData, source.m_iCount);
}

// Searches all used slots with the traits' equality, so the cost grows with the count. One free
// slot must be available when the value is new.
template <class T>
void KxTypedArray<T>::AddUniqueNoGrow(const T& value, bool* added)
{
  bool present = false;
  for (int i = 0; i < m_iCount && !present; i++) present = ArrayTraits<T>::Equal(m_pData[i], value);
  if (!present) m_pData[m_iCount++] = value;
  if (added) *added = !present;
}

template <class T>
void KxTypedArray<T>::AddUniqueNoGrow(const KxTypedArray& source, bool* anyAdded)
{
  bool any = false;
  for (int i = 0; i < source.m_iCount; i++) {
    bool added = false;
    // Each added value takes part in the next search, so duplicates within the source are added
    // only once.
    AddUniqueNoGrow(source.m_pData[i], &added);
    any = any || added;
  }
  if (anyAdded) *anyAdded = any;
}

template <class T>
void KxTypedArray<T>::Remove(int index, int count)
{
  // A negative count, or one that reaches past the end, means the rest of the array: Remove(3, 10)
  // on 5 elements removes 2.
  if (count < 0 || index + count > m_iCount) count = m_iCount - index;
  if (count <= 0) return;
  MoveElements(m_pData + index, m_pData + index + count, m_iCount - index - count);
  // Capacity stays the same, and the vacated slots keep their old contents.
  m_iCount -= count;
}

template <class T>
bool KxTypedArray<T>::RemoveValue(const T& value)
{
  // The value may be an element of this array, and compacting could overwrite it while it is still
  // being compared.
  T copy(value);
  int kept = 0;
  for (int i = 0; i < m_iCount; i++) {
    if (ArrayTraits<T>::Equal(m_pData[i], copy)) continue;
    // Removes every match in one pass and keeps the order of the rest: removing 5 from {5, 7, 5,
    // 9} moves 7 to slot 0 and 9 to slot 1, leaving a count of 2.
    if (kept != i) m_pData[kept] = m_pData[i];
    kept++;
  }
  bool removed = kept != m_iCount;
  m_iCount = kept;
  return removed;
}

template <class T>
bool KxTypedArray<T>::RemoveValues(const KxTypedArray& values)
{
  // Removing an array's values from itself would shrink the list being walked, so this case simply
  // empties it.
  if (&values == this) {
    bool any = m_iCount > 0;
    m_iCount = 0;
    return any;
  }
  bool removed = false;
  for (int i = 0; i < values.m_iCount; i++) removed = RemoveValue(values.m_pData[i]) || removed;
  return removed;
}

// Only neighbours are compared, so {1, 1, 2, 1} becomes {1, 2, 1}; equal values must be adjacent,
// as in a sorted array, to be reduced to one. The new growth step is applied only when something
// was dropped. A failed allocation returns false and leaves the array unchanged.
template <class T>
bool KxTypedArray<T>::KeepFirstOfRuns(int growBy)
{
  if (m_iCount < 1) return true;
  KxTypedArray<T> kept;
  if (!kept.Alloc(m_iCount, -1, false)) return false;
  kept.m_pData[kept.m_iCount++] = m_pData[0];
  for (int i = 1; i < m_iCount; i++)
    if (!ArrayTraits<T>::Equal(m_pData[i], m_pData[i - 1]))
      kept.m_pData[kept.m_iCount++] = m_pData[i];
  if (kept.m_iCount < m_iCount) {
    // The kept values replace the buffer; its capacity is the former count.
    int n = kept.m_iCount;
    // Both numbers are read before Detach sets them to zero. Attach then sets the count to the
    // capacity, so the true count has to be restored afterwards.
    int capacity = kept.m_iCapacity;
    Attach(kept.Detach(), capacity);
    m_iCount = n;
    m_iGrowBy = growBy;
  }
  return true;
}

template <class T>
void KxTypedArray<T>::Swap(int a, int b)
{
  if (a == b) return;
  T t(m_pData[a]);
  m_pData[a] = m_pData[b];
  m_pData[b] = t;
}

template <class T>
void KxTypedArray<T>::Reverse()
{
  Reverse(0, m_iCount - 1);
}

template <class T>
void KxTypedArray<T>::Reverse(int first, int last)
{
  // A negative last index means the last element. For an empty array that is -1 again, and the
  // loop does not run.
  if (last < 0) last = m_iCount - 1;
  for (; first < last; first++, last--) Swap(first, last);
}

template <class T>
int KxTypedArray<T>::FindValue(const T& value, int start, bool forward) const
{
  if (!m_pData) return -1;
  if (start < 0) start = m_iCount - 1;
  if (forward) {
    for (int i = start; i < m_iCount; i++)
      if (ArrayTraits<T>::Equal(m_pData[i], value)) return i;
  } else {
    // A start beyond the end is pulled back to the last element, so the search does not read spare
    // slots.
    for (int i = start < m_iCount ? start : m_iCount - 1; i >= 0; i--)
      if (ArrayTraits<T>::Equal(m_pData[i], value)) return i;
  }
  return -1;
}

// The member templates are compiled only for these element types, because their definitions are
// not in a header.
template class KxTypedArray<int>;
template class KxTypedArray<float>;
template class KxTypedArray<double>;
template class KxTypedArray<unsigned short>;
template class KxTypedArray<unsigned int>;
template class KxTypedArray<unsigned char>;
template class KxTypedArray<KxString>;
template class KxTypedArray<KxVector>;
template class KxTypedArray<KxVectorD>;
template class KxTypedArray<KxMatrix4>;

// ---------------------------------------------------------------------------------
// Members: construction and the operations whose behaviour is their own.

KxIntArray::KxIntArray(int v0, int v1, int v2, int v3, int v4, int v5, int v6, int v7)
{
  if (!Alloc(1, 9, true)) {
    KxReportAllocError("KxIntArray::KxIntArray()", kFile, __LINE__);
    return;
  }
  m_pData[0] = v0;
  const int more[7] = {v1, v2, v3, v4, v5, v6, v7};
  // INT_MAX marks an argument as not given. It is skipped rather than ending the list, so (3,
  // INT_MAX, 5) gives {3, 5}. The first argument is stored whatever its value.
  for (int v : more)
    if (v != INT_MAX) SetGrow(m_iCount, v);
}

KxIntArray::~KxIntArray() = default;

bool KxIntArray::SetSequence(int count, int start)
{
  // Overwrites from slot 0: count 4 with start 10 gives 10, 11, 12, 13. A longer array keeps its
  // further elements and its count.
  return SetFrom(count, 0, [start](int i) { return start + i; });
}

int KxIntArray::Find(int value, int start, bool forward) const
{
  return FindValue(value, start, forward);
}

KxFloatArray::~KxFloatArray() = default;

bool KxFloatArray::Set(const KxDoubleArray& source, int count, int index, int sourceStart)
{
  // The negative count is resolved here because SetFrom treats it as nothing to do.
  return SetFrom(count < 0 ? source.GetCount() - sourceStart : count, index,
                 [&](int i) { return float(source[sourceStart + i]); });
}

int KxFloatArray::Find(float value) const
{
  return FindValue(value, 0, true);
}

KxDoubleArray::~KxDoubleArray() = default;

bool KxDoubleArray::Set(const KxFloatArray& source, int count, int index, int sourceStart)
{
  return SetFrom(count < 0 ? source.GetCount() - sourceStart : count, index,
                 [&](int i) { return double(source[sourceStart + i]); });
}

int KxDoubleArray::Find(double value) const
{
  // Uses a fixed absolute tolerance instead of the traits' equality. At magnitudes around a
  // million, neighbouring doubles are further apart than 1e-12, so only identical values match
  // there.
  return FindFirst(0, [value](double v) { return std::fabs(v - value) < 1e-12; });
}

KxUshortArray::~KxUshortArray() = default;
KxUintArray::~KxUintArray() = default;
KxUbyteArray::~KxUbyteArray() = default;
KxStringArray::~KxStringArray() = default;

int KxStringArray::Find(const KxString& text, int start, bool caseSensitive) const
{
  return FindFirst(start, [&](const KxString& s) {
    // The case-sensitive search uses the traits' equality, so a null text finds only null entries.
    return caseSensitive ? ArrayTraits<KxString>::Equal(s, text) : s.CompareNoCase(text, -1) == 0;
  });
}

KxVectorArray::~KxVectorArray() = default;

void KxVectorArray::Set(int index, float x, float y, float z)
{
  m_pData[index].Set(x, y, z);
}

bool KxVectorArray::Set(const KxVectorDArray& source, int count, int index, int sourceStart)
{
  return SetFrom(count < 0 ? source.GetCount() - sourceStart : count, index, [&](int i) {
    const KxVectorD& v = source[sourceStart + i];
    return KxVector(float(v.x), float(v.y), float(v.z));
  });
}

bool KxVectorArray::Set(const float* xyz, int count, int index)
{
  // `count` is in vectors, not floats: the source must hold 3 * count values, and vector 2 is read
  // from positions 6 to 8.
  return SetFrom(count, index,
                 [xyz](int i) { return KxVector(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]); });
}

bool KxVectorArray::Set(const double* xyz, int count, int index)
{
  return SetFrom(count, index, [xyz](int i) {
    return KxVector(float(xyz[3 * i]), float(xyz[3 * i + 1]), float(xyz[3 * i + 2]));
  });
}

int KxVectorArray::Find(const KxVector& v, bool exact, int start) const
{
  // `exact` chooses operator== for the comparison, otherwise the vector's own IsEqual decides.
  return FindFirst(start, [&](const KxVector& e) { return exact ? e == v : e.IsEqual(v); });
}

KxVectorDArray::~KxVectorDArray() = default;

void KxVectorDArray::Set(int index, double x, double y, double z)
{
  m_pData[index].Set(x, y, z);
}

bool KxVectorDArray::Set(const KxVectorArray& source, int count, int index, int sourceStart)
{
  return SetFrom(count < 0 ? source.GetCount() - sourceStart : count, index, [&](int i) {
    const KxVector& v = source[sourceStart + i];
    return KxVectorD(v.x, v.y, v.z);
  });
}

KxMatrix4Array::~KxMatrix4Array() = default;

void KxMatrix4Array::SetAllIdentity()
{
  // Covers the whole capacity, so slots reserved but not yet counted become identity matrices too.
  for (int i = 0; i < m_iCapacity; i++) m_pData[i].SetIdentity();
}

int KxMatrix4Array::Find(const KxMatrix4& m) const
{
  return FindValue(m, 0, true);
}

// ---------------------------------------------------------------------------------
// Trace dumps

namespace {

// "<empty>", or the values written one by one with the separator between them.
template <class T, class Write>
void DumpValues(const T* values, int count, const KxString& separator, Write write)
{
  if (count == 0) {
    KxTraceMessage("<empty>");
    return;
  }
  for (int i = 0; i < count; i++) {
    // The separator is written before every value but the first, so none trails at the end of the
    // line.
    if (i > 0) KxTraceWriteText(separator);
    write(values[i]);
  }
  KxTraceWrite("\n");
}

}  // namespace

void KxIntArray::Dump(const KxString& separator) const
{
  DumpValues(m_pData, m_iCount, separator, [](int v) { KxTraceWrite("%d", v); });
}

void KxFloatArray::Dump(const KxString& separator, const KxString& format) const
{
  // The float is widened to double, which is what printf-style floating-point formats take.
  DumpValues(m_pData, m_iCount, separator,
             [&](float v) { KxTraceWriteText(KxString::Formatted(~format, double(v))); });
}

void KxStringArray::Dump(const KxString& separator) const
{
  DumpValues(m_pData, m_iCount, separator, [](const KxString& v) { KxTraceWriteText(v); });
}
