/*
 * Sorts arrays of numbers, strings, vectors and integer pairs, searches sorted arrays, and groups
 * integers in a chained hash table. The sort templates work on an Arrays view: without an index
 * array they move the elements, with one they move only the indices and leave the values in place.
 * Sorter members and entry functions feed the same templates and differ in the comparator they
 * pass. An index sort needs valid positions in the index array beforehand, so several entry
 * functions fill in the identity first. KxHash needs Init before values are added and owns the
 * blocks its chain items live in.
 */
#include "KxOSort.h"

#include "KxArray.h"
#include "KxObject.h"
#include "KxAPISwitches.h"
#include "KxString.h"
#include "KxTrace.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// ---------------------------------------------------------------- algorithm bodies
//
// One body per algorithm for plain and index mode. Cmp supplies IsGreater/IsLess: the
// sorter members pass a comparator that calls the virtual operations, the entry
// functions for the built-in number types one that compares directly. Both give the
// same order, so the results are identical; the direct one only saves the calls.

template <class T>
struct Arrays {
  T* data;          // plain mode
  const T* values;  // index mode
  int* indices;     // index mode when not null

  // The element at position k of the current order. With values {30, 10} and indices {1, 0}, At(0)
  // is 10.
  const T& At(int k) const { return indices ? values[indices[k]] : data[k]; }
  void SwapAt(int i, int j) const
  {
    if (indices)
      std::swap(indices[i], indices[j]);
    else
      std::swap(data[i], data[j]);
  }
};

// Stable: only strictly greater elements move up, so equal ones keep their order. Both lo and hi
// are inclusive, and a range with hi <= lo is left as it is.
template <class T, class Cmp>
void InsertionSortT(const Arrays<T>& a, const Cmp& cmp, int lo, int hi)
{
  if (a.indices) {
    for (int k = lo + 1; k <= hi; ++k) {
      const int key = a.indices[k];
      // Values stay put in index mode, so this pointer remains valid while the indices shift.
      const T* keyValue = &a.values[key];
      int gap = k;
      while (gap > lo && cmp.IsGreater(&a.values[a.indices[gap - 1]], keyValue)) {
        a.indices[gap] = a.indices[gap - 1];
        --gap;
      }
      a.indices[gap] = key;
    }
    return;
  }
  for (int k = lo + 1; k <= hi; ++k) {
    // A copy is needed, because the first shift overwrites slot k.
    T key = a.data[k];
    int gap = k;
    while (gap > lo && cmp.IsGreater(&a.data[gap - 1], &key)) {
      a.data[gap] = a.data[gap - 1];
      --gap;
    }
    a.data[gap] = key;
  }
}

// Each pass carries the greatest element of the range up to hi, so the range can shrink by one. A
// pass without a swap proves the order, which makes sorted input cost a single pass.
template <class T, class Cmp>
void BubbleSortT(const Arrays<T>& a, const Cmp& cmp, int lo, int hi)
{
  while (lo < hi) {
    bool swapped = false;
    for (int k = lo; k < hi; ++k)
      if (cmp.IsGreater(&a.At(k), &a.At(k + 1))) {
        a.SwapAt(k, k + 1);
        swapped = true;
      }
    if (!swapped) return;
    --hi;
  }
}

// Hoare's scheme around a copy of the middle element.
template <class T, class Cmp>
int PartitionT(const Arrays<T>& a, const Cmp& cmp, int lo, int hi)
{
  // Copied because the swaps below may move the middle element. The range needs lo < hi: rounding
  // the middle down then keeps it below hi, so the first upward scan stops before hi and the
  // result is at most hi - 1. A result of hi would hand the caller the same range again, without
  // end.
  const T pivot = a.At(lo + (hi - lo) / 2);
  int i = hi + 1, j = lo - 1;
  for (;;) {
    // Neither scan checks bounds. In the first round the pivot element itself stops them, in later
    // rounds the elements just swapped do.
    do --i;
    while (cmp.IsGreater(&a.At(i), &pivot));
    do ++j;
    while (cmp.IsLess(&a.At(j), &pivot));
    // Now lo..i holds nothing greater than the pivot and i + 1..hi nothing less. For {3, 1, 2} the
    // pivot is 1: 3 and 1 are swapped, i moves on to 0, and the parts are {1} and {3, 2}.
    if (j >= i) return i;
    a.SwapAt(i, j);
  }
}

// Not stable: partitioning can reorder equal elements. Their order is kept only when the range is
// short enough to go straight to the insertion sort.
template <class T, class Cmp>
void QuickSortT(const Arrays<T>& a, const Cmp& cmp, int lo, int hi)
{
  while (lo < hi) {
    if (hi - lo < 32) {
      InsertionSortT(a, cmp, lo, hi);
      return;
    }
    const int p = PartitionT(a, cmp, lo, hi);
    // The parts are sorted independently, so the order does not change the result;
    // recursing into the smaller one bounds the stack depth on any input.
    if (p - lo < hi - p) {
      // The call receives at most half of the elements, so a million of them nest only about 15
      // calls deep before the insertion sort takes over.
      if (lo < p) QuickSortT(a, cmp, lo, p);
      lo = p + 1;
    } else {
      QuickSortT(a, cmp, p + 1, hi);
      hi = p;
    }
  }
}

// Whole-array form of the entry functions: 1 element is sorted, up to 32 go to the
// insertion sort, more to the quicksort.
template <class T, class Cmp>
void SortAllT(const Arrays<T>& a, const Cmp& cmp, int count)
{
  if (count <= 1) return;
  if (count <= 32)
    InsertionSortT(a, cmp, 0, count - 1);
  else
    QuickSortT(a, cmp, 0, count - 1);
}

// Bisects the inclusive range lo..hi, which must already be in the order of cmp. The result is the
// position of some equal element, not necessarily the first: searching 5 in {5, 5, 5} gives 1. A
// miss returns -1, and insertPos then tells where the value would keep the order.
template <class T, class Cmp>
int FindSortedT(const T* data, const T& value, const Cmp& cmp, int lo, int hi, int* insertPos)
{
  if (!data) {
    if (insertPos) *insertPos = 0;
    return -1;
  }
  for (;;) {
    // Reached for an empty range or when the halves run out. Searching 25 in {10, 20, 30, 40}
    // tests 20 and 30 and ends with lo = 2, hi = 1, so the insert position is 2. An empty array,
    // passed as 0..-1, gives 0.
    if (lo > hi) {
      if (insertPos) *insertPos = lo;
      return -1;
    }
    if (lo == hi) {
      // Equality is tested with == and not through the comparator, so the two have to agree on
      // which elements are equal.
      if (data[lo] == value) {
        if (insertPos) *insertPos = lo;
        return lo;
      }
      if (insertPos) *insertPos = cmp.IsLess(&value, &data[lo]) ? lo : lo + 1;
      return -1;
    }
    // Overflow-free midpoint, rounded toward zero like (lo + hi) / 2 for lo >= 0.
    const int mid = lo + (hi - lo) / 2;
    if (data[mid] == value) {
      if (insertPos) *insertPos = mid;
      return mid;
    }
    if (cmp.IsLess(&value, &data[mid]))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
}

// Keeps a reference, so the sorter has to outlive the comparator.
template <class T>
struct VirtualCmp {
  const KxSorterTemplate<T>& sorter;
  bool IsGreater(const T* a, const T* b) const { return sorter.IsGreater(a, b); }
  bool IsLess(const T* a, const T* b) const { return sorter.IsLess(a, b); }
};

// The order of KxSorterInt, KxSorterFloat, ...: ordered < and >.
template <class T>
struct DirectCmp {
  bool IsGreater(const T* a, const T* b) const { return *a > *b; }
  bool IsLess(const T* a, const T* b) const { return *a < *b; }
};

template <class T>
Arrays<T> Plain(T* data)
{
  return Arrays<T>{data, nullptr, nullptr};
}
template <class T>
Arrays<T> Indexed(const T* values, int* indices)
{
  return Arrays<T>{nullptr, values, indices};
}

// Leaves the values alone and makes values[indices[0]] the smallest: {30, 10, 20} gives the
// indices {1, 2, 0}.
template <class T>
void IndexSortDirect(const T* values, int* indices, int count)
{
  if (count <= 0) return;
  KxSetIdentity(indices, count);
  SortAllT(Indexed(values, indices), DirectCmp<T>(), count);
}

}  // namespace

// ---------------------------------------------------------------- KxSorterTemplate

template <class T>
void KxSorterTemplate<T>::Sort(T* data, int count)
{
  // QuickSort takes a null m_piIndices as the sign for plain mode, so no index array may be set at
  // this point.
  m_pData = data;
  QuickSort(0, count - 1);
  Reset();
}

// The indices must hold valid positions in data on entry; unlike KxSortIndexInt and its siblings,
// this member does not set them to the identity.
template <class T>
void KxSorterTemplate<T>::SortIndex(const T* data, int* indices, int count)
{
  m_pIndexData = data;
  m_piIndices = indices;
  QuickSort(0, count - 1);
  Reset();
}

template <class T>
void KxSorterTemplate<T>::InsertionSortAll(T* data, int count)
{
  m_pData = data;
  InsertionSort(0, count - 1);
  Reset();
}

template <class T>
void KxSorterTemplate<T>::BubbleSortAll(T* data, int count)
{
  m_pData = data;
  BubbleSort(0, count - 1);
  Reset();
}

// KxSorterVector reads the three entries as component indices, the most significant first.
// KxSorterIntCoord2D looks only at the first entry: nonzero means that the second member of the
// pair is compared first.
template <class T>
void KxSorterTemplate<T>::SetCompareOrder(int first, int second, int third)
{
  m_aiCompareOrder[0] = first;
  m_aiCompareOrder[1] = second;
  m_aiCompareOrder[2] = third;
}

template <class T>
int KxSorterTemplate<T>::FindSorted(const T* data, const T* value, int lo, int hi, int* insertPos)
{
  return FindSortedT(data, *value, VirtualCmp<T>{*this}, lo, hi, insertPos);
}

template <class T>
void KxSorterTemplate<T>::QuickSort(int lo, int hi)
{
  QuickSortT(Arrays<T>{m_pData, m_pIndexData, m_piIndices}, VirtualCmp<T>{*this}, lo, hi);
}

template <class T>
int KxSorterTemplate<T>::Partition(int lo, int hi)
{
  return PartitionT(Arrays<T>{m_pData, m_pIndexData, m_piIndices}, VirtualCmp<T>{*this}, lo, hi);
}

// Sorts m_pData whatever m_piIndices holds, whereas QuickSort, Partition and BubbleSort choose
// their mode by m_piIndices. Index mode has its own member below.
template <class T>
void KxSorterTemplate<T>::InsertionSort(int lo, int hi)
{
  InsertionSortT(Plain(m_pData), VirtualCmp<T>{*this}, lo, hi);
}

template <class T>
void KxSorterTemplate<T>::InsertionSortIndex(int lo, int hi)
{
  InsertionSortT(Indexed(m_pIndexData, m_piIndices), VirtualCmp<T>{*this}, lo, hi);
}

template <class T>
void KxSorterTemplate<T>::BubbleSort(int lo, int hi)
{
  BubbleSortT(Arrays<T>{m_pData, m_pIndexData, m_piIndices}, VirtualCmp<T>{*this}, lo, hi);
}

template <class T>
void KxSorterTemplate<T>::Swap(int i, int j)
{
  std::swap(m_pData[i], m_pData[j]);
}
template <class T>
void KxSorterTemplate<T>::SwapIndex(int i, int j)
{
  std::swap(m_piIndices[i], m_piIndices[j]);
}

// The member bodies are defined in this .cpp, so other sources can link only against the element
// types instantiated here. A sorter for a new type needs its own line.
template class KxSorterTemplate<int>;
template class KxSorterTemplate<long long>;
template class KxSorterTemplate<float>;
template class KxSorterTemplate<double>;
template class KxSorterTemplate<KxString>;
template class KxSorterTemplate<KxVector>;
template class KxSorterTemplate<KxIntCoord2D>;

bool KxSorterString::IsGreater(const KxString* a, const KxString* b) const
{
  return *a > *b;
}
bool KxSorterString::IsLess(const KxString* a, const KxString* b) const
{
  return *a < *b;
}

namespace {
// Sign of the first component, in compare order, whose two values differ exactly.
int CompareVectors(const KxVector& a, const KxVector& b, const int* order)
{
  for (int k = 0; k < 3; ++k) {
    // With order {2, 0, 1}, (1, 5, 3) against (2, 0, 3) ties on component 2 and is decided by
    // component 0, giving -1.
    const int c = order[k];
    const float va = a[c], vb = b[c];
    if (va != vb) {
      if (va > vb) return 1;
      if (va < vb) return -1;
      return 0;  // NaN: undecided
    }
  }
  return 0;
}

// Lexicographic order of the pair. (2, 9) against (3, 1) gives -1, but 1 with secondFirst, since 9
// > 1. Comparing instead of subtracting keeps the sign right where a difference would overflow.
int CompareCoords(const KxIntCoord2D& a, const KxIntCoord2D& b, bool secondFirst)
{
  const int a0 = secondFirst ? a.second : a.first, b0 = secondFirst ? b.second : b.first;
  const int a1 = secondFirst ? a.first : a.second, b1 = secondFirst ? b.first : b.second;
  if (a0 != b0) return a0 > b0 ? 1 : -1;
  if (a1 != b1) return a1 > b1 ? 1 : -1;
  return 0;
}
}  // namespace

bool KxSorterVector::IsGreater(const KxVector* a, const KxVector* b) const
{
  return CompareVectors(*a, *b, m_aiCompareOrder) > 0;
}

bool KxSorterVector::IsLess(const KxVector* a, const KxVector* b) const
{
  return CompareVectors(*a, *b, m_aiCompareOrder) < 0;
}

bool KxSorterIntCoord2D::IsGreater(const KxIntCoord2D* a, const KxIntCoord2D* b) const
{
  return CompareCoords(*a, *b, m_aiCompareOrder[0] != 0) > 0;
}

bool KxSorterIntCoord2D::IsLess(const KxIntCoord2D* a, const KxIntCoord2D* b) const
{
  return CompareCoords(*a, *b, m_aiCompareOrder[0] != 0) < 0;
}

// ---------------------------------------------------------------- entry functions

namespace {

// The int quicksort: the pivot is the median of the first, middle and last value.
void KxSortIntRange(int* v, int lo, int hi)
{
  const DirectCmp<int> cmp;
  const Arrays<int> a = Plain(v);
  while (lo < hi) {
    if (hi - lo < 32) {
      InsertionSortT(a, cmp, lo, hi);
      return;
    }
    const int mid = lo + (hi - lo) / 2;
    const int x = v[lo], y = v[mid], z = v[hi];
    // Picks the median without moving anything: for first 7, middle 2 and last 5 the pivot is 5.
    int pivot;
    if (x < y)
      pivot = y < z ? y : (x > z ? x : z);
    else
      pivot = x < z ? x : (y > z ? y : z);
    int i = hi + 1, j = lo - 1;
    for (;;) {
      do --i;
      while (v[i] > pivot);
      do ++j;
      while (v[j] < pivot);
      // At least one of v[lo] and v[mid] is not below the median, so the first upward scan stops
      // before hi. Hence i ends below hi, both parts are non-empty, and the outer loop always
      // makes progress.
      if (j >= i) break;
      std::swap(v[i], v[j]);
    }
    const int p = i;
    if (p - lo < hi - p) {
      KxSortIntRange(v, lo, p);
      lo = p + 1;
    } else {
      KxSortIntRange(v, p + 1, hi);
      hi = p;
    }
  }
}

}  // namespace

void KxSortInt(int* values, int count)
{
  if (count > 0) KxSortIntRange(values, 0, count - 1);
}

void KxSortFloat(float* values, int count)
{
  if (count > 0) SortAllT(Plain(values), DirectCmp<float>(), count);
}

void KxSortDouble(double* values, int count)
{
  if (count > 0) SortAllT(Plain(values), DirectCmp<double>(), count);
}

void KxSortInt64(long long* values, int count)
{
  if (count > 0) SortAllT(Plain(values), DirectCmp<long long>(), count);
}

// Strings go through KxSorterString, so their order is that of KxString's own > and <.
void KxSortString(KxString* values, int count)
{
  if (count <= 0) return;
  KxSorterString sorter;
  SortAllT(Plain(values), VirtualCmp<KxString>{sorter}, count);
}

void KxInsertionSortInt(int* values, int count)
{
  if (count > 1) InsertionSortT(Plain(values), DirectCmp<int>(), 0, count - 1);
}

void KxInsertionSortFloat(float* values, int count)
{
  if (count > 1) InsertionSortT(Plain(values), DirectCmp<float>(), 0, count - 1);
}

void KxBubbleSortInt(int* values, int count)
{
  if (count > 1) BubbleSortT(Plain(values), DirectCmp<int>(), 0, count - 1);
}

void KxBubbleSortFloat(float* values, int count)
{
  if (count > 1) BubbleSortT(Plain(values), DirectCmp<float>(), 0, count - 1);
}

void KxSortIndexInt(const int* values, int* indices, int count)
{
  IndexSortDirect(values, indices, count);
}
void KxSortIndexDouble(const double* values, int* indices, int count)
{
  IndexSortDirect(values, indices, count);
}

void KxSortIndexString(const KxString* values, int* indices, int count)
{
  if (count <= 0) return;
  KxSetIdentity(indices, count);
  KxSorterString sorter;
  SortAllT(Indexed(values, indices), VirtualCmp<KxString>{sorter}, count);
}

// When count is positive, order must point to three component indices, the most significant first.
void KxSortIndexVector(const KxVector* values, int* indices, int count, const int* order)
{
  if (count <= 0) return;
  KxSetIdentity(indices, count);
  KxSorterVector sorter;
  sorter.SetCompareOrder(order[0], order[1], order[2]);
  SortAllT(Indexed(values, indices), VirtualCmp<KxVector>{sorter}, count);
}

void KxSortIndexIntCoord2D(const KxIntCoord2D* values, int* indices, int count,
                           bool firstValueFirst)
{
  if (count <= 0) return;
  KxSetIdentity(indices, count);
  KxSorterIntCoord2D sorter;
  if (firstValueFirst)
    sorter.SetCompareOrder(0, 1, 2);
  else
    sorter.SetCompareOrder(1, 0, 2);
  SortAllT(Indexed(values, indices), VirtualCmp<KxIntCoord2D>{sorter}, count);
}

int KxBinarySearchFloat(const float* values, float value, int lo, int hi, int* insertPos)
{
  return FindSortedT(values, value, DirectCmp<float>(), lo, hi, insertPos);
}

int KxBinarySearchDouble(const double* values, double value, int lo, int hi, int* insertPos)
{
  return FindSortedT(values, value, DirectCmp<double>(), lo, hi, insertPos);
}

// ---------------------------------------------------------------- parallel float index sort

namespace {

// Ranges of at least this many elements may be split further; smaller ones are sorted whole by one
// thread.
const unsigned kParallelGrain = 500;

// A part of the index array. Splitting partitions it around the value of its middle
// element, so the two parts can be sorted independently by different threads.
class KxTBBIndexFloatQuickSortRange {
 public:
  KxTBBIndexFloatQuickSortRange(const float* values, int* indices, int begin, unsigned size)
      : m_values(values), m_indices(indices), m_begin(begin), m_size(size)
  {}

  // The splitting constructor TBB calls to divide work: r keeps the lower part and the new object
  // takes the upper. The parts share no index slot, so threads can sort them without locking.
  KxTBBIndexFloatQuickSortRange(KxTBBIndexFloatQuickSortRange& r, tbb::split)
      : m_values(r.m_values), m_indices(r.m_indices), m_begin(0), m_size(0)
  {
    int* ind = r.m_indices;
    const float* v = r.m_values;
    const int b = r.m_begin;
    const int end = b + static_cast<int>(r.m_size);
    // With the key parked at b, the downward scan stops there at the latest and needs no bounds
    // check.
    std::swap(ind[b], ind[b + static_cast<int>(r.m_size / 2)]);
    const float key = v[ind[b]];
    int i = b, j = end;
    for (;;) {
      do --j;
      while (v[ind[j]] > key);
      if (i == j) break;
      do ++i;
      while (i != j && key > v[ind[i]]);
      if (i == j) break;
      std::swap(ind[i], ind[j]);
    }
    // Slot j holds a value not above the key, so the two can trade places. Afterwards b..j has
    // nothing above the key and j + 1..end - 1 nothing below it.
    std::swap(ind[b], ind[j]);
    // This part is empty when the key ended up in the last slot. The body copes with that, as
    // SortAllT returns at once for counts up to 1.
    m_begin = j + 1;
    m_size = static_cast<unsigned>(end - (j + 1));
    // The key stays in the lower part, hence the + 1. With b = 0, end = 1000 and j = 399 the sizes
    // are 400 here and 600 above.
    r.m_size = static_cast<unsigned>(j - b + 1);
  }

  bool empty() const { return m_size == 0; }
  bool is_divisible() const { return m_size >= kParallelGrain; }

  const float* m_values;
  int* m_indices;
  int m_begin;
  unsigned m_size;
};

class KxTBBFloatIndexQSortBody {
 public:
  KxTBBFloatIndexQSortBody(const float* values, int* indices) : m_values(values), m_indices(indices)
  {}

  // Only the index pointer is offset, because the indices are positions in the whole value array.
  // The range may be larger than the grain, since auto_partitioner can stop splitting early.
  void operator()(const KxTBBIndexFloatQuickSortRange& r) const
  {
    SortAllT(Indexed(m_values, m_indices + r.m_begin), DirectCmp<float>(),
             static_cast<int>(r.m_size));
  }

 private:
  const float* m_values;
  int* m_indices;
};

}  // namespace

// Takes the indices as they come, so the caller must have filled them with valid positions, as
// KxSortIndexFloat does.
void KxSortIndexFloatTBB(const float* values, int count, int* indices)
{
  if (count <= 0) return;
  if (static_cast<unsigned>(count) < kParallelGrain) {
    SortAllT(Indexed(values, indices), DirectCmp<float>(), count);
    return;
  }
  tbb::parallel_for(KxTBBIndexFloatQuickSortRange(values, indices, 0, static_cast<unsigned>(count)),
                    KxTBBFloatIndexQSortBody(values, indices), tbb::auto_partitioner());
}

void KxSortIndexFloat(const float* values, int* indices, int count)
{
  if (count <= 0) return;
  KxSetIdentity(indices, count);
  // Both paths order by value, but they partition differently, so equal values may come out in a
  // different index order.
  if (KxAPIGetUseTBB())
    KxSortIndexFloatTBB(values, count, indices);
  else
    SortAllT(Indexed(values, indices), DirectCmp<float>(), count);
}

// ---------------------------------------------------------------- KxHash

KxHash::KxHash()
    : m_ppBuckets(nullptr),
      m_iNumBuckets(0),
      m_iBlockSize(10000),
      m_iNumItems(0),
      m_iNumItemsExpected(0),
      m_apBlocks(nullptr),
      m_aiBlockSizes(nullptr),
      m_iNumBlocks(0),
      m_iBlockCapacity(0),
      m_iCurrentBlock(0),
      m_iCurrentPos(0)
{}

KxHash::~KxHash()
{
  Clear();
  std::free(m_apBlocks);
  std::free(m_aiBlockSizes);
}

// Frees items and buckets and resets the counters, but keeps the two block tables and their
// capacity for the next Init. Only the destructor releases those.
void KxHash::Clear()
{
  for (int i = 0; i < m_iNumBlocks; ++i) delete[] m_apBlocks[i];
  m_iNumBlocks = 0;
  delete[] m_ppBuckets;
  m_ppBuckets = nullptr;
  m_iNumItems = 0;
  m_iNumBuckets = 0;
  m_iNumItemsExpected = 0;
  m_iCurrentBlock = 0;
  m_iCurrentPos = 0;
}

// Makes room for size more items. Growing moves only the table of block pointers, not the blocks,
// so the links between items stay valid.
bool KxHash::AppendBlock(int size)
{
  if (m_iNumBlocks == m_iBlockCapacity) {
    const int capacity = m_iBlockCapacity < 4 ? 4 : 2 * m_iBlockCapacity;
    void* blocks = std::realloc(m_apBlocks, sizeof(KxHashItem*) * static_cast<size_t>(capacity));
    if (!blocks) return false;
    // Stored at once, because realloc has already released the old table. If the second realloc
    // fails, the capacity keeps its old value, so both tables are still at least that long.
    m_apBlocks = static_cast<KxHashItem**>(blocks);
    void* sizes = std::realloc(m_aiBlockSizes, sizeof(int) * static_cast<size_t>(capacity));
    if (!sizes) return false;
    m_aiBlockSizes = static_cast<int*>(sizes);
    m_iBlockCapacity = capacity;
  }
  // The counter goes up only after the block exists, so a failure here leaves the earlier blocks
  // intact and Clear frees exactly what was allocated.
  KxHashItem* block = new (std::nothrow) KxHashItem[static_cast<size_t>(size)];
  if (!block) return false;
  m_apBlocks[m_iNumBlocks] = block;
  m_aiBlockSizes[m_iNumBlocks] = size;
  ++m_iNumBlocks;
  return true;
}

// Drops earlier content first. numItems is only an estimate used to allocate blocks ahead, and
// Insert adds more when it is exceeded. numBuckets must be positive: otherwise no bucket array is
// made and the failure path is taken.
bool KxHash::Init(int numItems, int numBuckets)
{
  Clear();
  m_iNumBuckets = numBuckets;
  m_iNumItemsExpected = numItems;
  // The trailing () sets the buckets to null, which marks an empty chain.
  if (numBuckets > 0)
    m_ppBuckets = new (std::nothrow) KxHashItem*[static_cast<size_t>(numBuckets)]();
  if (!m_ppBuckets) {
    Clear();
    return KxReportAllocError("KxHash::Init()", __FILE__, __LINE__);
  }
  if (numItems > 0) {
    const int numBlocks = (numItems - 1) / m_iBlockSize + 1;
    for (int i = 0; i < numBlocks; ++i) {
      // With blocks of 10000, 25000 items need 24999 / 10000 + 1 = 3 blocks, the last of 24999 %
      // 10000 + 1 = 5000. Subtracting 1 first makes 20000 items give two full blocks and no empty
      // third.
      const int size = i == numBlocks - 1 ? (numItems - 1) % m_iBlockSize + 1 : m_iBlockSize;
      if (!AppendBlock(size)) {
        Clear();
        return KxReportAllocError("KxHash::Init()", __FILE__, __LINE__);
      }
    }
  }
  m_iNumItems = 0;
  return true;
}

bool KxHash::Insert(int bucket, int value)
{
  if (!m_ppBuckets || bucket < 0 || bucket >= m_iNumBuckets) return false;
  // A short last block (Init announced fewer items than arrive) is left for a new
  // block when it is full, instead of writing past its end.
  if (m_iCurrentBlock < m_iNumBlocks && m_iCurrentPos >= m_aiBlockSizes[m_iCurrentBlock]) {
    ++m_iCurrentBlock;
    m_iCurrentPos = 0;
  }
  // No block has room left, so one of the standard size is added. If that fails the whole table is
  // emptied, not just this value refused, and further inserts return false until Init is called
  // again.
  if (m_iCurrentBlock == m_iNumBlocks && !AppendBlock(m_iBlockSize)) {
    Clear();
    return false;
  }
  KxHashItem* item = &m_apBlocks[m_iCurrentBlock][m_iCurrentPos];
  item->m_iValue = value;
  // New items become the head of the chain, so a bucket lists its values newest first.
  item->m_pNext = m_ppBuckets[bucket];
  m_ppBuckets[bucket] = item;
  ++m_iCurrentPos;
  ++m_iNumItems;
  return true;
}

bool KxHash::Add(int value)
{
  if (!m_ppBuckets || m_iNumBuckets <= 0) return false;
  // Non-negative remainder: a negative value (a corrupt number from a file) must not
  // address a bucket before the array. Non-negative values are unaffected.
  int bucket = value % m_iNumBuckets;
  // With 5 buckets, -7 % 5 is -2 in C++, which becomes bucket 3.
  if (bucket < 0) bucket += m_iNumBuckets;
  return Insert(bucket, value);
}

bool KxHash::GetBucketValues(int bucket, KxIntArray* values) const
{
  if (!values) return false;
  if (values->GetCount() > 0) values->Remove(0);
  if (!m_ppBuckets || bucket < 0 || bucket >= m_iNumBuckets) return true;
  for (const KxHashItem* item = m_ppBuckets[bucket]; item; item = item->m_pNext)
    if (!values->Add(item->m_iValue)) return false;
  return true;
}

// Counts buckets by chain length: chains of 0, 2, 2 and 1 items give the counters {1, 1, 2} and
// the total 5. The total is returned, and 0 also stands for a failed allocation.
int KxHash::DumpBucketFillRate(KxIntArray* histogram, bool print) const
{
  // No chain is longer than the number of items.
  const size_t numCounters = static_cast<size_t>(m_iNumItems) + 1;
  int* counters = static_cast<int*>(std::calloc(numCounters, sizeof(int)));
  if (!counters) return 0;
  int total = 0, longest = 0;
  for (int b = 0; b < m_iNumBuckets && m_ppBuckets; ++b) {
    int length = 0;
    for (const KxHashItem* item = m_ppBuckets[b]; item; item = item->m_pNext) ++length;
    ++counters[length];
    total += length;
    if (length > longest) longest = length;
  }
  if (print) {
    KxTraceMessage("Dumping bucket fill rate, total number of elements=%d", total);
    for (int length = 0; length <= longest; ++length)
      KxTraceMessage("%7d buckets with %d elements", counters[length], length);
  }
  if (histogram) histogram->Set(counters, longest + 1, 0);
  std::free(counters);
  return total;
}

// The number of items the block was allocated for, not how many are in use; 0 for an index outside
// the blocks.
int KxHash::GetBlockSize(int block) const
{
  return block >= 0 && block < m_iNumBlocks ? m_aiBlockSizes[block] : 0;
}

// ---------------------------------------------------------------- sorted int arrays

namespace {

// Bisection over v(k) for k in lo..hi, v(k) the value at position k.
template <class ValueAt>
int BisectT(const ValueAt& v, int value, int lo, int hi, int* insertPos)
{
  // The same steps as FindSortedT, but each value is fetched through a callable, so one body
  // serves plain arrays and arrays seen through indices. With duplicates, whichever equal position
  // is probed first is returned.
  for (;;) {
    if (lo > hi) {
      if (insertPos) *insertPos = lo;
      return -1;
    }
    if (lo == hi) {
      if (v(lo) == value) {
        if (insertPos) *insertPos = lo;
        return lo;
      }
      if (insertPos) *insertPos = value < v(lo) ? lo : lo + 1;
      return -1;
    }
    const int mid = lo + (hi - lo) / 2;
    const int m = v(mid);
    if (m == value) {
      if (insertPos) *insertPos = mid;
      return mid;
    }
    if (value < m)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
}

// Counts neighbours that step down, not elements out of place: {5, 1, 2, 3} gives 1 and {3, 2, 1}
// gives 2. Equal neighbours are in order. Without a counter the scan stops at the first step down.
template <class ValueAt>
bool IsSortedT(const ValueAt& v, int count, int* numUnsorted)
{
  if (numUnsorted) *numUnsorted = 0;
  bool sorted = true;
  for (int i = 0; i + 1 < count; ++i)
    if (v(i) > v(i + 1)) {
      sorted = false;
      if (!numUnsorted) break;
      ++*numUnsorted;
    }
  return sorted;
}

// Compares neighbours only, so equal values must be adjacent. With a null output it just counts,
// which lets a caller size the array first.
template <class ValueAt>
int UniqueT(const ValueAt& v, int count, int* unique)
{
  if (count <= 0) return 0;
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (i == 0 || v(i) != v(i - 1)) {
      if (unique) unique[n] = v(i);
      ++n;
    }
  return n;
}

// {4, 4, 7} gives the runs 4 at 0..1 and 7 at 2..2. If all values differ there is one run per
// element, so runs needs room for count entries.
template <class ValueAt>
int RunsT(const ValueAt& v, int count, KxSortedRun* runs)
{
  if (count <= 0) return 0;
  int n = 0;
  runs[0].value = v(0);
  runs[0].first = 0;
  for (int j = 1; j < count; ++j)
    if (v(j) != runs[n].value) {
      runs[n].last = j - 1;
      ++n;
      runs[n].value = v(j);
      runs[n].first = j;
    }
  // A run gets its end only when the next one starts, so the last must be closed here.
  runs[n].last = count - 1;
  return n + 1;
}

// n counts from 1: the second 3 in {3, 5, 3} is at index 2. Fewer than n occurrences give -1.
template <class T>
int FindNthT(const T* values, int count, T value, int n)
{
  if (!values || n <= 0) return -1;
  int seen = 0;
  for (int i = 0; i < count; ++i)
    if (values[i] == value && ++seen == n) return i;
  return -1;
}

}  // namespace

int KxBinarySearchInt(const int* values, int value, int lo, int hi, int* insertPos)
{
  if (!values) {
    if (insertPos) *insertPos = 0;
    return -1;
  }
  return BisectT([values](int k) { return values[k]; }, value, lo, hi, insertPos);
}

// The result and insertPos are positions in indices, not in values. When either array is null,
// insertPos is not written.
int KxBinarySearchIntIndexed(const int* values, const int* indices, int value, int lo, int hi,
                             int* insertPos)
{
  if (!values || !indices) return -1;
  return BisectT([values, indices](int k) { return values[indices[k]]; }, value, lo, hi, insertPos);
}

// Needs ascending values and at least one free slot within capacity. Inserting 7 into {2, 5, 9}
// finds position 2 and moves 9 up. Without unique, a duplicate goes in at the equal position
// found.
bool KxInsertSortedInt(int* values, int value, int count, int capacity, bool unique)
{
  if (count >= capacity || count < 0) return false;
  int position = 0;
  if (count > 0) {
    const int found = KxBinarySearchInt(values, value, 0, count - 1, &position);
    if (unique && found >= 0) return false;
  }
  // Source and destination overlap, so memmove is required here.
  std::memmove(values + position + 1, values + position,
               sizeof(int) * static_cast<size_t>(count - position));
  values[position] = value;
  return true;
}

bool KxIsSortedInt(const int* values, int count, int* numUnsorted)
{
  return IsSortedT([values](int k) { return values[k]; }, count, numUnsorted);
}

bool KxIsSortedIntIndexed(const int* values, const int* indices, int count, int* numUnsorted)
{
  return IsSortedT([values, indices](int k) { return values[indices[k]]; }, count, numUnsorted);
}

// The input may be in any order; the distinct values are collected ascending in a private buffer.
// The output is written only at the end, so a failed allocation returns -1 and leaves it
// untouched. Each new value shifts the larger ones, so the cost grows with the number of distinct
// values.
int KxGetDistinctInts(const int* values, int count, int* distinct)
{
  const int step = 200;
  int size = step;
  int* buffer = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(size)));
  if (!buffer) return -1;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    int position = 0;
    // On the first round n - 1 is -1, and the search of that empty range sets position to 0.
    if (KxBinarySearchInt(buffer, values[i], 0, n - 1, &position) >= 0) continue;
    std::memmove(buffer + position + 1, buffer + position,
                 sizeof(int) * static_cast<size_t>(n - position));
    buffer[position] = values[i];
    ++n;
    // Growing as soon as the buffer is full guarantees the next insertion a free slot.
    if (n == size) {
      int* bigger =
          static_cast<int*>(std::realloc(buffer, sizeof(int) * static_cast<size_t>(size + step)));
      if (!bigger) {
        std::free(buffer);
        return -1;
      }
      buffer = bigger;
      size += step;
    }
  }
  if (distinct && n > 0) std::memcpy(distinct, buffer, sizeof(int) * static_cast<size_t>(n));
  std::free(buffer);
  return n;
}

// The output may be the input array itself, because the write position never gets ahead of the
// read position.
int KxUniqueSortedInt(const int* sorted, int count, int* unique)
{
  return UniqueT([sorted](int k) { return sorted[k]; }, count, unique);
}

int KxUniqueSortedIntIndexed(const int* values, const int* indices, int count, int* unique)
{
  return UniqueT([values, indices](int k) { return values[indices[k]]; }, count, unique);
}

int KxGetSortedRuns(const int* values, const int* indices, int count, KxSortedRun* runs)
{
  if (indices) return RunsT([values, indices](int k) { return values[indices[k]]; }, count, runs);
  return RunsT([values](int k) { return values[k]; }, count, runs);
}

int KxGetSortedRuns(const int* values, int count, KxSortedRun* runs)
{
  return KxGetSortedRuns(values, nullptr, count, runs);
}

// Direction does not matter, and the last element connects back to the first: in {4, 7, 9} the
// edge 4, 9 is found at index 2. The result is the position where the edge starts in ring order.
int KxFindEdgeInRing(int a, int b, const int* ring, int count)
{
  if (!ring) return -1;
  for (int i = 0; i < count; ++i) {
    const int next = i + 1 < count ? i + 1 : 0;
    if ((ring[i] == a && ring[next] == b) || (ring[i] == b && ring[next] == a)) return i;
  }
  return -1;
}

int KxFindNthInt(const int* values, int count, int value, int n)
{
  return FindNthT(values, count, value, n);
}
int KxFindNthChar(const char* values, int count, char value, int n)
{
  return FindNthT(values, count, value, n);
}

int KxSetIdentity(int* indices, int count)
{
  if (count <= 0) return 0;
  for (int i = 0; i < count; ++i) indices[i] = i;
  return count;
}

// Equal values share a bucket, so removing duplicates bucket by bucket is enough. The output is
// ascending within a bucket but not overall: {7, 2, 5, 2} with 3 buckets gives 7, 2, 5. It may
// need room for count values.
int KxCountDistinctByHash(const int* values, int count, int numBuckets, int* distinct)
{
  // More buckets than values would bring nothing, so the number is capped at count, which is also
  // used when numBuckets is not positive.
  const int buckets = numBuckets > 0 && numBuckets < count ? numBuckets : count;
  KxHash hash;
  if (!hash.Init(count, buckets)) return -1;
  for (int i = 0; i < count; ++i)
    if (!hash.Add(values[i])) return -1;
  // Sized for all values, since a single bucket may receive every one of them.
  int* scratch = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
  if (!scratch) return -1;
  int total = 0;
  for (int b = 0; b < hash.m_iNumBuckets; ++b) {
    int n = 0;
    for (const KxHashItem* item = hash.m_ppBuckets[b]; item; item = item->m_pNext)
      scratch[n++] = item->m_iValue;
    if (n == 0) continue;
    // Sorting brings equal values together, so comparing neighbours below finds the duplicates.
    KxInsertionSortInt(scratch, n);
    for (int i = 0; i < n; ++i)
      if (i == 0 || scratch[i] != scratch[i - 1]) {
        if (distinct) distinct[total] = scratch[i];
        ++total;
      }
  }
  std::free(scratch);
  return total;
}
