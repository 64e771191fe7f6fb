// Sorting, the bucket hash table and the sorted int-array toolkit.
//
// Sorts are ascending and in place; index sorts leave the values alone and permute an
// index array so that values[indices[0]] <= values[indices[1]] <= ... Quicksorts are
// not stable; the insertion and bubble sorts are. A count of 0 or less does nothing,
// and null data with a positive count is not allowed. None of it allocates except
// KxHash, KxGetDistinctInts and KxCountDistinctByHash (and KxString copies).
#ifndef KXOSORT_H
#define KXOSORT_H

#include "KxIntPair.h"  // KxIntCoord2D elements are compared inline
#include "KxVector.h"   // KxVector elements are compared inline

class KxIntArray;
class KxString;

// ---------------------------------------------------------------- sorter template

// Carries the algorithms for one element type; a concrete class supplies the order
// through IsGreater and IsLess. A sorter holds pointers into the caller's arrays only
// while one of its operations runs, so each call may use its own sorter on its own
// thread.
template <class T>
class KxSorterTemplate {
 public:
  KxSorterTemplate()
      : m_pData(nullptr), m_pIndexData(nullptr), m_piIndices(nullptr), m_aiCompareOrder{0, 1, 2}
  {}

  // a sorts after b / a sorts before b.
  virtual bool IsGreater(const T* a, const T* b) const = 0;
  virtual bool IsLess(const T* a, const T* b) const = 0;

  // Quicksort of data[0..count-1].
  void Sort(T* data, int count);
  // Quicksort of the caller's starting permutation (normally 0..count-1, not filled
  // here) by the values it refers to.
  void SortIndex(const T* data, int* indices, int count);
  void InsertionSortAll(T* data, int count);
  void BubbleSortAll(T* data, int count);
  // Order in which the components of compound elements are compared.
  void SetCompareOrder(int first, int second, int third);
  // Bisection over data[lo..hi]: an index of an equal element or -1; insertPos
  // (optional) receives where the value belongs.
  int FindSorted(const T* data, const T* value, int lo, int hi, int* insertPos);
  // Exact equality; false when either is NaN.
  bool IsEqual(const T* a, const T* b) const { return *a == *b; }

  // Range workers over the arrays set by the operation that runs.
  void QuickSort(int lo, int hi);
  int Partition(int lo, int hi);
  void InsertionSort(int lo, int hi);
  void InsertionSortIndex(int lo, int hi);
  void BubbleSort(int lo, int hi);
  void Swap(int i, int j);
  void SwapIndex(int i, int j);
  void Reset()
  {
    m_pData = nullptr;
    m_pIndexData = nullptr;
    m_piIndices = nullptr;
  }

 protected:
  // Not deleted through the template.
  ~KxSorterTemplate() = default;

  T* m_pData;
  const T* m_pIndexData;
  int* m_piIndices;
  int m_aiCompareOrder[3];
};

// The algorithms are compiled once, in KxOSort.cpp, for the element types below.
extern template class KxSorterTemplate<int>;
extern template class KxSorterTemplate<long long>;
extern template class KxSorterTemplate<float>;
extern template class KxSorterTemplate<double>;
extern template class KxSorterTemplate<KxString>;
extern template class KxSorterTemplate<KxVector>;
extern template class KxSorterTemplate<KxIntCoord2D>;

class KxSorterInt final : public KxSorterTemplate<int> {
 public:
  bool IsGreater(const int* a, const int* b) const override { return *a > *b; }
  bool IsLess(const int* a, const int* b) const override { return *a < *b; }
};

class KxSorterInt64 final : public KxSorterTemplate<long long> {
 public:
  bool IsGreater(const long long* a, const long long* b) const override { return *a > *b; }
  bool IsLess(const long long* a, const long long* b) const override { return *a < *b; }
};

// Ordered comparisons: a NaN is neither greater nor less than anything.
class KxSorterFloat final : public KxSorterTemplate<float> {
 public:
  bool IsGreater(const float* a, const float* b) const override { return *a > *b; }
  bool IsLess(const float* a, const float* b) const override { return *a < *b; }
};

class KxSorterDouble final : public KxSorterTemplate<double> {
 public:
  bool IsGreater(const double* a, const double* b) const override { return *a > *b; }
  bool IsLess(const double* a, const double* b) const override { return *a < *b; }
};

// By UTF-16 code units as unsigned numbers: no locale, no case folding.
class KxSorterString final : public KxSorterTemplate<KxString> {
 public:
  bool IsGreater(const KxString* a, const KxString* b) const override;
  bool IsLess(const KxString* a, const KxString* b) const override;
};

// Components in the compare order; the first that differs exactly decides.
class KxSorterVector final : public KxSorterTemplate<KxVector> {
 public:
  bool IsGreater(const KxVector* a, const KxVector* b) const override;
  bool IsLess(const KxVector* a, const KxVector* b) const override;
};

// Lexicographic, signed; the second value decides first when the first compare-order
// entry is not 0.
class KxSorterIntCoord2D final : public KxSorterTemplate<KxIntCoord2D> {
 public:
  bool IsGreater(const KxIntCoord2D* a, const KxIntCoord2D* b) const override;
  bool IsLess(const KxIntCoord2D* a, const KxIntCoord2D* b) const override;
};

// ---------------------------------------------------------------- entry functions

void KxSortInt(int* values, int count);
void KxSortFloat(float* values, int count);
void KxSortDouble(double* values, int count);
void KxSortInt64(long long* values, int count);
void KxSortString(KxString* values, int count);
void KxInsertionSortInt(int* values, int count);
void KxInsertionSortFloat(float* values, int count);
void KxBubbleSortInt(int* values, int count);
void KxBubbleSortFloat(float* values, int count);
// Index sorts fill indices with 0..count-1 first.
void KxSortIndexInt(const int* values, int* indices, int count);
// Parallel from 500 values while the library's TBB switch is on.
void KxSortIndexFloat(const float* values, int* indices, int count);
// Sorts the indices the caller filled; parallel from 500 values.
void KxSortIndexFloatTBB(const float* values, int count, int* indices);
void KxSortIndexDouble(const double* values, int* indices, int count);
void KxSortIndexString(const KxString* values, int* indices, int count);
// order holds three component indices (never null): the compare order.
void KxSortIndexVector(const KxVector* values, int* indices, int count, const int* order);
void KxSortIndexIntCoord2D(const KxIntCoord2D* values, int* indices, int count,
                           bool firstValueFirst);
int KxBinarySearchFloat(const float* values, float value, int lo, int hi, int* insertPos);
int KxBinarySearchDouble(const double* values, double value, int lo, int hi, int* insertPos);

// ---------------------------------------------------------------- hash table

struct KxHashItem {
  int m_iValue = 0;
  KxHashItem* m_pNext = nullptr;
};

// Int values in bucket chains. The caller fixes the bucket count at Init, computes the
// bucket of each value itself (or lets Add take the remainder) and then walks the
// chains through m_ppBuckets, newest item first. Filled by one thread; once filled,
// several threads may read disjoint buckets. Items come from blocks of 10000.
class KxHash {
 public:
  KxHash();
  ~KxHash();
  KxHash(const KxHash&) = delete;
  KxHash& operator=(const KxHash&) = delete;

  // Empty table with numBuckets buckets and blocks for numItems items (none yet for
  // numItems <= 0). False with an allocation-error report, and the table cleared, for
  // numBuckets <= 0 or a failed allocation.
  bool Init(int numItems, int numBuckets);
  void Clear();
  // Puts the value at the head of the bucket's chain. False, storing nothing, for a
  // table without buckets or a bucket outside 0..m_iNumBuckets-1; a failed block
  // allocation clears the whole table and gives false.
  bool Insert(int bucket, int value);
  // Insert into the bucket value mod m_iNumBuckets (taken non-negative).
  bool Add(int value);
  // The chain's values, newest first. False for a null array or a failed append.
  bool GetBucketValues(int bucket, KxIntArray* values) const;
  // Counts buckets per chain length; with print, writes the histogram to the trace.
  // histogram (optional) receives the counts for lengths 0..longest. Returns the
  // number of items in all chains (0 when the counters cannot be allocated).
  int DumpBucketFillRate(KxIntArray* histogram, bool print) const;

  int GetNumItems() const { return m_iNumItems; }
  int GetNumBlocks() const { return m_iNumBlocks; }
  // Items the block can hold; 0 outside the block list.
  int GetBlockSize(int block) const;

  // Read directly by callers that walk the chains.
  KxHashItem** m_ppBuckets;
  int m_iNumBuckets;
  int m_iBlockSize;
  int m_iNumItems;
  int m_iNumItemsExpected;

 private:
  bool AppendBlock(int size);

  KxHashItem** m_apBlocks;  // owned blocks
  int* m_aiBlockSizes;      // items in each block
  int m_iNumBlocks;
  int m_iBlockCapacity;  // slots of m_apBlocks
  int m_iCurrentBlock;   // block of the next item
  int m_iCurrentPos;     // position of the next item in it
};

// ---------------------------------------------------------------- sorted int arrays

struct KxSortedRun {
  int value;
  int first;
  int last;
};

// Position of an element equal to value within lo..hi, or -1; insertPos (optional)
// receives where the value belongs. A null array gives -1 with insertPos 0.
int KxBinarySearchInt(const int* values, int value, int lo, int hi, int* insertPos);
// The same over values[indices[k]], reporting positions k; null arrays give -1 with
// insertPos unchanged.
int KxBinarySearchIntIndexed(const int* values, const int* indices, int value, int lo, int hi,
                             int* insertPos);
// Inserts among the first count values; false when full (count >= capacity), count
// negative, or (unique) the value is present. The caller adds one to its count.
bool KxInsertSortedInt(int* values, int value, int count, int capacity, bool unique);
// numUnsorted (optional) receives the number of descending neighbour pairs.
bool KxIsSortedInt(const int* values, int count, int* numUnsorted);
bool KxIsSortedIntIndexed(const int* values, const int* indices, int count, int* numUnsorted);
// Distinct values ascending into distinct (room for count); -1 when memory runs out.
int KxGetDistinctInts(const int* values, int count, int* distinct);
int KxUniqueSortedInt(const int* sorted, int count, int* unique);
int KxUniqueSortedIntIndexed(const int* values, const int* indices, int count, int* unique);
// One record per run of equal neighbours (room for count records).
int KxGetSortedRuns(const int* values, const int* indices, int count, KxSortedRun* runs);
int KxGetSortedRuns(const int* values, int count, KxSortedRun* runs);
// Position i whose edge ring[i]-ring[i+1] (closing with ring[0]) joins a and b either
// way, or -1.
int KxFindEdgeInRing(int a, int b, const int* ring, int count);
// Position of the n-th occurrence (n = 1 the first), or -1.
int KxFindNthInt(const int* values, int count, int value, int n);
int KxFindNthChar(const char* values, int count, char value, int n);
int KxSetIdentity(int* indices, int count);
// Number of distinct values, or -1 when the table cannot be set up (count <= 0 too).
// distinct (optional) receives them grouped by bucket, ascending within a bucket.
int KxCountDistinctByHash(const int* values, int count, int numBuckets, int* distinct);

#endif
