// Growable arrays of plain values: the eleven typed arrays on one base, KxArray.
//
// One template, KxTypedArray<T>, carries the storage rules (growth, borrowing,
// copying, shifting); each named array is a thin class that publishes the operations
// its element type has and adds the few whose behaviour is its own (equality, search,
// sorting, statistics). Indices are never checked: callers keep them in range. A count
// of -1 means "up to the end", a start of -1 "the last element", and -1 is returned
// for "not found".
#ifndef KXARRAY_H
#define KXARRAY_H

#include <climits>

#include "KxMatrix4.h"  // matrix arrays hold matrices by value
#include "KxString.h"   // string arrays hold strings by value
#include "KxVector.h"   // vector arrays hold vectors by value

class KxFloatRangeID;
class KxMatrix4D;
class KxDoubleArray;
class KxFloatArray;
class KxVectorDArray;

// Buffers handed across the array interface (Detach, sort orders) are allocated and
// released with these two; Attach expects a buffer from KxArrayAllocate. Plain element
// types use the C heap (so growing can reallocate in place), strings use new[].
template <class T>
T* KxArrayAllocate(int count);
template <class T>
void KxArrayRelease(T* buffer);

// Bookkeeping and the growth rule shared by every typed array.
class KxArray {
 public:
  virtual ~KxArray();
  // New buffer of exactly capacity elements (contents undefined) when the capacity
  // differs; false and empty when no buffer results (failure or capacity < 1).
  virtual bool Alloc(int capacity, int growBy = -1, bool setCount = false) = 0;
  // Keeps the first min(old, new) slots; capacity -1 shrinks to the count. False with
  // the array unchanged when the allocation fails.
  virtual bool Resize(int capacity, int growBy = -1, bool setCount = false) = 0;
  virtual void Free() = 0;

  int GetCount() const { return m_iCount; }
  int GetCapacity() const { return m_iCapacity; }
  bool IsBorrowed() const { return m_bBorrowed; }
  // The growth step: growBy when 0 or more, else capacity / 8 clamped into 4..1024.
  // Taken from the capacity before growing, so an empty array first grows by 4.
  int GetGrowBy() const
  {
    if (m_iGrowBy >= 0) return m_iGrowBy;
    int step = m_iCapacity / 8;
    return step < 4 ? 4 : (step > 1024 ? 1024 : step);
  }
  // The stored growBy (-1 for the automatic step).
  int GetGrowBySetting() const { return m_iGrowBy; }

 protected:
  KxArray() = default;
  KxArray(const KxArray&) = delete;
  KxArray& operator=(const KxArray&) = delete;

  int m_iCount = 0;
  int m_iCapacity = 0;
  int m_iGrowBy = -1;
  bool m_bBorrowed = false;
};

// The storage operations common to all typed arrays. Operations that only some
// members have are protected here and published by the members with `using`.
template <class T>
class KxTypedArray : public KxArray {
 public:
  typedef T ElementType;

  ~KxTypedArray() override;
  bool Alloc(int capacity, int growBy = -1, bool setCount = false) override;
  bool Resize(int capacity, int growBy = -1, bool setCount = false) override;
  void Free() override;

  // Element-wise equality of the elements in use: KxFloatEqual for floats,
  // KxDoubleEqual for doubles, null equal only to null for strings, exact otherwise.
  bool operator==(const KxTypedArray& other) const;
  bool operator!=(const KxTypedArray& other) const { return !(*this == other); }

  T* GetData() { return m_pData; }
  const T* GetData() const { return m_pData; }
  T& Get(int index) { return m_pData[index]; }
  const T& Get(int index) const { return m_pData[index]; }
  T& operator[](int index) { return m_pData[index]; }
  const T& operator[](int index) const { return m_pData[index]; }
  T* GetAt(int index) { return m_pData + index; }

  // Writes the value into every allocated slot (capacity, not count).
  void SetAll(const T& value);
  // Copies count values to the slots from index, growing to exactly index + count
  // when needed; count becomes at least index + count. False when growing fails.
  bool Set(const T* values, int count, int index = 0);
  // Adopts a buffer from KxArrayAllocate (owned) or uses the caller's (borrowed, never
  // released; growing copies it into a new owned buffer).
  void Attach(T* buffer, int count);
  void AttachBorrowed(T* buffer, int count);
  // Hands the buffer to the caller (release with KxArrayRelease) and empties the array.
  T* Detach();
  // Stores the value at index, growing to index + step (at least index + 1) when the
  // index lies beyond the capacity. False, silently, when growing fails.
  bool SetGrow(int index, const T& value);
  bool Add(const T& value) { return SetGrow(m_iCount, value); }
  // Drops the first element and appends the value (count stays); needs count >= 1.
  void ShiftIn(const T& value);

 protected:
  KxTypedArray() = default;
  // Copy and assignment of the members: capacity, count and slots. Numeric arrays take
  // the source's growBy; arrays of strings, vectors and matrices keep their own.
  KxTypedArray(const KxTypedArray& other) : KxArray() { Assign(other); }
  KxTypedArray& operator=(const KxTypedArray& other)
  {
    Assign(other);
    return *this;
  }
  void Assign(const KxTypedArray& source);

  void SetAllZero();
  void SetRange(int start, int count, const T& value);
  bool Set(const KxTypedArray& source, int count = -1, int index = 0, int sourceStart = 0);
  // Writes make(0) .. make(count - 1) to the slots from index, growing as Set does.
  template <class Make>
  bool SetFrom(int count, int index, Make make);
  void GetRange(KxTypedArray& out, int index, int count = -1) const;
  bool AddGrow(const KxTypedArray& source);
  bool AddGrow(const T* values, int count);
  bool Insert(int index, const T& value);
  bool Insert(int index, const KxTypedArray& source);
  int AddNoGrow(const KxTypedArray& source);
  int AddNoGrow(const T* values, int count);
  void AddUniqueNoGrow(const T& value, bool* added = nullptr);
  void AddUniqueNoGrow(const KxTypedArray& source, bool* anyAdded = nullptr);
  void Remove(int index, int count = -1);
  bool RemoveValue(const T& value);
  bool RemoveValues(const KxTypedArray& values);
  void Swap(int a, int b);
  void Reverse();
  void Reverse(int first, int last);
  // Keeps the first of each run of equal elements (equal as in operator==). When any
  // go, the rest move to a new buffer of the former count and growBy becomes the one
  // given. False, with nothing changed, when that buffer cannot be allocated.
  bool KeepFirstOfRuns(int growBy);

  // Forward or backward linear search with the member's own equality.
  int FindValue(const T& value, int start, bool forward) const;
  // First index from start (negative: 0) whose element satisfies match; -1 when none
  // or without a buffer.
  template <class Match>
  int FindFirst(int start, Match match) const
  {
    if (!m_pData) return -1;
    for (int i = start < 0 ? 0 : start; i < m_iCount; i++)
      if (match(m_pData[i])) return i;
    return -1;
  }

  T* m_pData = nullptr;
};

extern template class KxTypedArray<int>;
extern template class KxTypedArray<float>;
extern template class KxTypedArray<double>;
extern template class KxTypedArray<unsigned short>;
extern template class KxTypedArray<unsigned int>;
extern template class KxTypedArray<unsigned char>;
extern template class KxTypedArray<KxString>;
extern template class KxTypedArray<KxVector>;
extern template class KxTypedArray<KxVectorD>;
extern template class KxTypedArray<KxMatrix4>;

// Three component indices (0 x, 1 y, 2 z) ordering vectors: primary, secondary,
// tertiary.
struct KxVectorSortKey {
  int primary = 0;
  int secondary = 1;
  int tertiary = 2;
};

class KxIntArray : public KxTypedArray<int> {
  typedef KxTypedArray<int> Base;
  // The column arrays set their columns' counts and buffers directly.
  friend class KxIntPairArray;
  friend class KxIntQuadArray;
  friend class KxIntStringArray;

 public:
  KxIntArray() = default;
  // One to eight values; trailing INT_MAX arguments are skipped. The array gets
  // growBy 9 (capacity 10 with two or more values).
  explicit KxIntArray(int v0, int v1 = INT_MAX, int v2 = INT_MAX, int v3 = INT_MAX,
                      int v4 = INT_MAX, int v5 = INT_MAX, int v6 = INT_MAX, int v7 = INT_MAX);
  KxIntArray(const KxIntArray& other) = default;
  ~KxIntArray() override;
  KxIntArray& operator=(const KxIntArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::AddUniqueNoGrow;
  using Base::GetRange;
  using Base::Insert;
  using Base::Remove;
  using Base::RemoveValue;
  using Base::RemoveValues;
  using Base::Reverse;
  using Base::Set;
  using Base::SetAllZero;
  using Base::SetRange;
  using Base::Swap;

  // Room for count elements (exactly), then start, start + 1, ... in the first count.
  bool SetSequence(int count, int start = 0);
  // Linear search from start (-1: the last element); -1 when absent or no buffer.
  int Find(int value, int start = 0, bool forward = true) const;
  // Trace output: "<empty>" or the values with the separator between them.
  void Dump(const KxString& separator) const;

  // Sorting and sorted search.
  bool IsSorted() const;
  void Sort(bool checkSorted = true);
  // New order of count entries (release with KxArrayRelease); null when empty or
  // when it cannot be allocated.
  int* GetSortIndices(bool checkSorted = true) const;
  // Bisection over first..last (-1: the last element): an index holding the value or
  // -1, with position the index found or the insertion index.
  int FindSorted(int value, int first = 0, int last = -1, int* position = nullptr) const;
  // Sorts (unless told it is sorted) and keeps one of each value. False for an empty
  // array or when the temporary cannot be allocated (reported).
  bool RemoveDuplicates(bool sorted = false);
  // Renumbers the values into 0..n-1 keeping their order; map (when given) receives
  // maxValue + 1 entries, old value -> new number or -1. False, with nothing changed,
  // for an empty array, a value outside 0..maxValue or a failed allocation.
  bool CompactIndices(int maxValue = -1, KxIntArray* map = nullptr, int* highest = nullptr);
  bool AddUnique(int value, bool* added = nullptr);
  bool AddUnique(const KxIntArray& values, bool* anyAdded);
  bool AddUnique(const KxIntArray& values);
  bool RetainValues(const KxIntArray& other);
  int GetNextFreeValue(int value, bool sorted = false) const;
  bool InsertSorted(int value);
  bool InsertSorted(const KxIntArray& values);
  bool InsertSorted(int value, bool* inserted, int* index = nullptr);
  bool InsertSortedUnique(int value, bool* inserted = nullptr);
  bool InsertSortedUnique(const KxIntArray& values, bool* anyInserted = nullptr);
  void GetSortedUnique(KxIntArray& out) const;

  // Numeric operations.
  void Offset(int value);
  bool GetMinMax(int* min, int* max, int index = 0, int count = -1) const;
  int Sum(int index = 0, int count = -1) const;
  float Average(int index = 0, int count = -1) const;
};

// An integer array with a lazily built sorted index for lookups in unsorted data.
// The order reflects the values when it was built: after changing values, call
// BuildIndex() again. Alloc, Resize and Free discard it; once the count changes (an Add
// into spare room, a Remove) the order no longer counts: FindIndex builds it again,
// FindIndexNoBuild finds nothing and GetOrder gives null until then.
class KxIntIndexArray : public KxIntArray {
 public:
  KxIntIndexArray() = default;
  KxIntIndexArray(const KxIntIndexArray& other);
  ~KxIntIndexArray() override;
  KxIntIndexArray& operator=(const KxIntIndexArray& other);

  bool Alloc(int capacity, int growBy = -1, bool setCount = false) override;
  bool Resize(int capacity, int growBy = -1, bool setCount = false) override;
  void Free() override;

  bool BuildIndex();
  int FindIndex(int value);
  int FindIndexNoBuild(int value) const;
  const int* GetOrder() const { return HasCurrentOrder() ? m_piOrder : nullptr; }

 private:
  // The order holds one entry per element in use when it was built.
  bool HasCurrentOrder() const { return m_piOrder && m_iOrderCount == m_iCount; }
  void ReleaseOrder();
  // Copies other's order when it has one and the counts agree.
  void CopyOrder(const KxIntIndexArray& other);
  int* m_piOrder = nullptr;
  int m_iOrderCount = 0;
};

// Searches an integer array (or a caller's plain buffer) through a sorted order built
// on first use. The searched values must not change while the object is used.
class KxIntSearchIndex {
 public:
  explicit KxIntSearchIndex(const KxIntArray* array);
  // Wraps the caller's buffer without copying; the buffer is never released here.
  KxIntSearchIndex(int* values, int count);
  ~KxIntSearchIndex();
  KxIntSearchIndex(const KxIntSearchIndex&) = delete;
  KxIntSearchIndex& operator=(const KxIntSearchIndex&) = delete;

  bool Build();
  int Find(int value);

 private:
  const KxIntArray* m_pArray;
  int* m_piOrder = nullptr;
  KxIntArray* m_pWrapper = nullptr;
};

class KxFloatArray : public KxTypedArray<float> {
  typedef KxTypedArray<float> Base;

 public:
  KxFloatArray() = default;
  KxFloatArray(const KxFloatArray& other) = default;
  ~KxFloatArray() override;
  KxFloatArray& operator=(const KxFloatArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;
  using Base::Reverse;
  using Base::Set;
  using Base::SetAllZero;
  using Base::SetRange;
  // Doubles converted to floats.
  bool Set(const KxDoubleArray& source, int count = -1, int index = 0, int sourceStart = 0);
  // First index from 0 equal by KxFloatEqual; -1 when none.
  int Find(float value) const;
  void Dump(const KxString& separator, const KxString& format) const;

  bool IsSorted() const;
  void Sort(bool checkSorted = true);
  int* GetSortIndices(bool checkSorted = true) const;
  bool GetSortIndices(KxIntArray& order, bool checkSorted = true) const;
  // Exact bisection; when that misses and exact is false, the neighbours around the
  // insertion position are tried with KxFloatEqual.
  int FindSorted(float value, bool exact = true, int first = 0, int last = -1,
                 int* position = nullptr) const;

  // Statistics skip undefined values (above 2.99e38) unless stated otherwise.
  bool GetMinMax(float* min, float* max, int index = 0, int count = -1) const;
  void GetValueRange(KxFloatRangeID& range) const;
  float Sum(int index = 0, int count = -1) const;
  // Sum over the range length, undefined elements counted in the length.
  float Average(int index = 0, int count = -1) const;
  void AddConstant(float value);
  void Scale(float factor);
  void ScaleOffset(float factor, float offset);
  bool FindInterval(float x, int* lower, int* upper, float* t) const;
  // Blend of a and b; an element undefined in either stays undefined. False when b is
  // shorter than a or the array cannot be sized.
  bool Interpolate(const KxFloatArray& a, const KxFloatArray& b, float t);
};

class KxDoubleArray : public KxTypedArray<double> {
  typedef KxTypedArray<double> Base;

 public:
  KxDoubleArray() = default;
  KxDoubleArray(const KxDoubleArray& other) = default;
  ~KxDoubleArray() override;
  KxDoubleArray& operator=(const KxDoubleArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;
  using Base::Reverse;
  using Base::Set;
  bool Set(const KxFloatArray& source, int count = -1, int index = 0, int sourceStart = 0);
  // First index whose value differs by less than 1e-12; -1 when none.
  int Find(double value) const;

  bool IsSorted() const;
  void Sort(bool checkSorted = true);
  int* GetSortIndices() const;
  int FindSorted(double value, bool exact = true, int first = 0, int last = -1,
                 int* position = nullptr) const;

  bool GetMinMax(double* min, double* max, int index = 0, int count = -1) const;
  double GetMin(int* index = nullptr) const;
  double GetMax(int* index = nullptr) const;
  double Sum(int index = 0, int count = -1) const;
  void Scale(double factor);
  bool FindInterval(double x, int* lower, int* upper, double* t) const;
};

class KxUshortArray : public KxTypedArray<unsigned short> {
  typedef KxTypedArray<unsigned short> Base;

 public:
  KxUshortArray() = default;
  KxUshortArray(const KxUshortArray& other) = default;
  ~KxUshortArray() override;
  KxUshortArray& operator=(const KxUshortArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;
  using Base::SetAllZero;

  // a + (b - a)·t + 0.5 truncated toward zero; false when b is shorter than a.
  bool Interpolate(const KxUshortArray& a, const KxUshortArray& b, float t);
};

class KxUintArray : public KxTypedArray<unsigned int> {
  typedef KxTypedArray<unsigned int> Base;

 public:
  KxUintArray() = default;
  KxUintArray(const KxUintArray& other) = default;
  ~KxUintArray() override;
  KxUintArray& operator=(const KxUintArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;
  using Base::SetAllZero;

  bool Interpolate(const KxUintArray& a, const KxUintArray& b, float t);
};

class KxUbyteArray : public KxTypedArray<unsigned char> {
  typedef KxTypedArray<unsigned char> Base;

 public:
  KxUbyteArray() = default;
  KxUbyteArray(const KxUbyteArray& other) = default;
  ~KxUbyteArray() override;
  KxUbyteArray& operator=(const KxUbyteArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;

  void SetBits(unsigned char mask, int index = 0, int count = -1);
  void ClearBits(unsigned char mask, int index = 0, int count = -1);
  unsigned char OrAll(int index = 0, int count = -1) const;
};

// Every allocated slot holds a constructed string; elements move by assignment.
class KxStringArray : public KxTypedArray<KxString> {
  typedef KxTypedArray<KxString> Base;
  friend class KxIntStringArray;

 public:
  KxStringArray() = default;
  KxStringArray(const KxStringArray& other) = default;
  ~KxStringArray() override;
  KxStringArray& operator=(const KxStringArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::AddUniqueNoGrow;
  using Base::GetRange;
  using Base::Insert;
  using Base::Remove;
  using Base::RemoveValue;
  using Base::RemoveValues;
  using Base::SetRange;
  using Base::Swap;

  // Forward from start; exact units, or KxString::CompareNoCase over the whole text.
  int Find(const KxString& text, int start = 0, bool caseSensitive = true) const;
  void Dump(const KxString& separator) const;

  bool IsSorted() const;
  void Sort(bool checkSorted = true);
  int* GetSortIndices(bool checkSorted = true) const;
  // Bisection comparing length characters (-1: whole text); a shorter length finds an
  // element that begins with the text.
  int FindSorted(const KxString& text, int length = -1, int first = 0, int last = -1) const;
  int FindSortedRange(const KxString& text, int length, int first, int last, int* count) const;
  bool RemoveDuplicates(bool sorted = false);

  KxString Join(const KxString& separator) const;
  KxString JoinPadded(const KxIntArray& widths, const KxString& separator, char16_t fill = u' ',
                      bool padAtEnd = true, bool cut = false) const;
  int FindSubstring(const KxString& text, int start = 0, bool caseSensitive = true,
                    int* position = nullptr) const;
  int FindBestSubstring(const KxString& text, int* count = nullptr) const;
  // Appends the tokens of the text (the array is not cleared). False when growing fails.
  bool Split(KxString text, const KxString& delimiters, bool trim = true, bool keepBlank = false);
  // As Split, but delimiters inside double quotes do not split; each token loses one
  // pair of enclosing quotes.
  bool SplitQuoted(KxString text, char16_t delimiter, bool trim = true, bool keepBlank = false);
};

class KxVectorArray : public KxTypedArray<KxVector> {
  typedef KxTypedArray<KxVector> Base;

 public:
  KxVectorArray() = default;
  explicit KxVectorArray(const KxVector& v) { SetGrow(0, v); }
  KxVectorArray(const KxVectorArray& other) = default;
  ~KxVectorArray() override;
  KxVectorArray& operator=(const KxVectorArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;
  using Base::Reverse;
  using Base::Set;
  using Base::SetAllZero;
  void Set(int index, float x, float y, float z);
  bool Set(const KxVectorDArray& source, int count = -1, int index = 0, int sourceStart = 0);
  // count points given as consecutive x, y, z.
  bool Set(const float* xyz, int count, int index = 0);
  bool Set(const double* xyz, int count, int index = 0);
  // Exact component equality, or KxVector::IsEqual when exact is false.
  int Find(const KxVector& v, bool exact = true, int start = 0) const;
  int* GetSortIndices(const KxVectorSortKey* key = nullptr) const;

  void Transform(const KxMatrix4& m, int first = 0, int count = -1);
  void TransformVector(const KxMatrix4& m, int first = 0, int count = -1);
  void Translate(float dx, float dy, float dz);
  void Scale(float sx, float sy, float sz);
  void Scale(float s);
  KxVector Sum(int index = 0, int count = -1) const;
  KxVector Average(int index = 0, int count = -1) const;
  int FindUndefined(int start = 0) const;
  void SetComponent(int component, const KxFloatArray& values, int count = -1, int index = 0,
                    int valuesStart = 0);
  bool Interpolate(const KxVectorArray& a, const KxVectorArray& b, float t);
  bool Resample(const KxVectorArray& polyline, float spacing, bool keepVertices);
};

class KxVectorDArray : public KxTypedArray<KxVectorD> {
  typedef KxTypedArray<KxVectorD> Base;

 public:
  KxVectorDArray() = default;
  explicit KxVectorDArray(const KxVectorD& v) { SetGrow(0, v); }
  KxVectorDArray(const KxVectorDArray& other) = default;
  ~KxVectorDArray() override;
  KxVectorDArray& operator=(const KxVectorDArray& other) = default;

  using Base::AddGrow;
  using Base::AddNoGrow;
  using Base::Insert;
  using Base::Remove;
  using Base::Reverse;
  using Base::Set;
  void Set(int index, double x, double y, double z);
  bool Set(const KxVectorArray& source, int count = -1, int index = 0, int sourceStart = 0);

  void Transform(const KxMatrix4& m, int first = 0, int count = -1);
  void TransformVector(const KxMatrix4& m, int first = 0, int count = -1);
  void Transform(const KxMatrix4D& m, int first = 0, int count = -1);
  void TransformVector(const KxMatrix4D& m, int first = 0, int count = -1);
  void Translate(double dx, double dy, double dz);
};

class KxMatrix4Array : public KxTypedArray<KxMatrix4> {
  typedef KxTypedArray<KxMatrix4> Base;

 public:
  KxMatrix4Array() = default;
  KxMatrix4Array(const KxMatrix4Array& other) = default;
  ~KxMatrix4Array() override;
  KxMatrix4Array& operator=(const KxMatrix4Array& other) = default;

  void SetAllIdentity();
  int Find(const KxMatrix4& m) const;
};

#endif
