// Sorting, sorted search, duplicate removal, compaction and sorted insertion of the
// typed arrays, on the library's sort and bisection kernels.
#include "KxArray.h"

#include <cmath>
#include <cstring>

#include "KxObject.h"
#include "KxOSort.h"

static const char* const kSortFile = "KxOArray";

namespace {

// Equal neighbours count as ascending, and an empty or one-element array passes because the loop
// does not run.
template <class T>
bool IsAscending(const T* v, int n)
{
  for (int i = 1; i < n; i++)
    if (v[i - 1] > v[i]) return false;
  return true;
}

// Sorts with the kernel unless there is nothing to sort or the values are known to be
// sorted already.
template <class T, class Kernel>
void SortWith(T* values, int count, bool sorted, Kernel kernel)
{
  if (count > 0 && !sorted) kernel(values, count);
}

// A new order of capacity entries (null with no buffer or no memory): the identity
// when the values are known to be sorted, else the kernel's order of the count in use.
template <class T, class Kernel>
int* SortIndicesOf(const T* values, int count, int capacity, bool sorted, Kernel kernel)
{
  // An array without capacity gives the same null as a failed allocation, so a caller that must
  // tell them apart has to check the capacity first.
  if (capacity < 1) return nullptr;
  int* order = KxArrayAllocate<int>(capacity);
  if (!order) return nullptr;
  // The identity covers the whole capacity, while the kernel is handed the count in use, so after
  // a kernel sort the entries past count carry no order.
  if (sorted)
    for (int i = 0; i < capacity; i++) order[i] = i;
  else if (count > 0)
    kernel(values, order, count);
  return order;
}

// Bisection with the kernel over values[first..last] (-1: the last element): an index
// holding the value or -1, with position the index found or the insertion index (the
// kernels give it either way). When the bisection misses and near is given, the
// neighbours of the insertion position are tried with it.
template <class T>
int FindSortedIn(const T* values, int count, T value, int first, int last, int* position,
                 int (*bisect)(const T*, T, int, int, int*), bool (*near)(T, T))
{
  if (count <= 0) {
    if (position) *position = 0;
    return -1;
  }
  // The empty array has returned by now, so a negative last becomes a real index and the kernel
  // gets a range to read.
  if (last < 0) last = count - 1;
  int pos = first;
  int found = bisect(values, value, first, last, &pos);
  if (found < 0 && near) {
    // The insertion index can equal count, so the window is clamped to real elements. With the
    // doubles {1, 2, 3} and a value of 2 + 5e-15, the bisection misses with position 2, the window
    // is 1..2, and element 1 is within tolerance, so both the result and position become 1.
    int lo = pos - 1 < 0 ? 0 : pos - 1;
    int hi = pos + 1 > count - 1 ? count - 1 : pos + 1;
    for (int i = lo; i <= hi; i++)
      if (near(values[i], value)) {
        found = i;
        pos = i;
        break;
      }
  }
  if (position) *position = pos;
  return found;
}

bool NearFloat(float element, float value)
{
  return KxFloatEqual(element, value);
}

bool NearDouble(double element, double value)
{
  // The tolerance is absolute. Above 64, neighbouring doubles already lie further apart than
  // 1e-14, so there only equal values match.
  return std::fabs(element - value) <= 1e-14;
}

// The values to read while this array grows: the source itself, or a copy kept in
// spare when the source is the array, whose buffer growing releases.
const KxIntArray& ReadableSource(const KxIntArray& values, const KxIntArray* self,
                                 KxIntArray& spare)
{
  // The result refers to values or to spare, so the caller must keep spare alive as long as it
  // reads the source.
  if (&values != self) return values;
  spare = values;
  return spare;
}

}  // namespace

// --- KxIntArray --------------------------------------------------------------------

bool KxIntArray::IsSorted() const
{
  // Fewer than two elements are sorted by definition, and testing the count first keeps a missing
  // buffer away from the kernel.
  return m_iCount < 2 || KxIsSortedInt(m_pData, m_iCount, nullptr);
}

void KxIntArray::Sort(bool checkSorted)
{
  // The check costs one pass over the data and is made only on request; without it the kernel runs
  // even on sorted values.
  SortWith(m_pData, m_iCount, checkSorted && IsSorted(), KxSortInt);
}

// The caller owns the returned order and gives it back with KxArrayRelease, as GetNextFreeValue
// does. The count is passed as the capacity too, so an empty array gives null even when it has a
// buffer.
int* KxIntArray::GetSortIndices(bool checkSorted) const
{
  return SortIndicesOf(m_pData, m_iCount, m_iCount, checkSorted && IsSorted(), KxSortIndexInt);
}

// The values must already be ascending; nothing here checks it. Integers need no tolerance, so no
// neighbour test is passed and a miss stays a miss.
int KxIntArray::FindSorted(int value, int first, int last, int* position) const
{
  return FindSortedIn<int>(m_pData, m_iCount, value, first, last, position, KxBinarySearchInt,
                           nullptr);
}

// An empty array returns false, just as a failure does. Passing sorted as true is a promise by the
// caller that equal values stand next to each other, and it is not verified.
bool KxIntArray::RemoveDuplicates(bool sorted)
{
  if (m_iCount < 1) return false;
  if (!sorted) Sort(true);
  if (!KeepFirstOfRuns(-1))
    return KxReportAllocError("KxIntArray::RemoveDuplicates()", kSortFile, __LINE__);
  return true;
}

// Renumbers the values to 0, 1, 2 and so on without gaps, keeping their relative order. {5, 2, 9,
// 2} becomes {1, 0, 2, 0}: the map holds 0 at 2, 1 at 5 and 2 at 9, with -1 at the values not in
// use, and highest is 2. The map must be a different array, because the values are still read
// after it is filled.
bool KxIntArray::CompactIndices(int maxValue, KxIntArray* map, int* highest)
{
  if (m_iCount < 1) return false;
  int largest = m_pData[0];
  for (int i = 0; i < m_iCount; i++) {
    // A value outside 0..maxValue would write outside the map: refuse before writing.
    if (m_pData[i] < 0 || (maxValue >= 0 && m_pData[i] > maxValue)) return false;
    if (m_pData[i] > largest) largest = m_pData[i];
  }
  // A negative maxValue means no limit was given, so the map is sized by the largest value found;
  // with a limit it reaches up to that limit even if no element does.
  if (maxValue < 0) maxValue = largest;
  KxIntArray local;
  KxIntArray& slots = map ? *map : local;
  if (!slots.Alloc(maxValue + 1, -1, true))
    return KxReportAllocError("KxIntArray::CompactIndices()", kSortFile, __LINE__);
  int* m = slots.m_pData;
  for (int v = 0; v <= maxValue; v++) m[v] = -1;
  // The 1 is just a mark for a value in use. The next loop replaces marks by numbers while walking
  // the values upwards, which is what keeps the order.
  for (int i = 0; i < m_iCount; i++) m[m_pData[i]] = 1;
  int next = 0;
  for (int v = 0; v <= maxValue; v++)
    if (m[v] == 1) m[v] = next++;
  for (int i = 0; i < m_iCount; i++) m_pData[i] = m[m_pData[i]];
  if (highest) *highest = next - 1;
  return true;
}

// The new value goes to the end, so the existing order is kept and the array need not be sorted. A
// value already present is a success with added left false.
bool KxIntArray::AddUnique(int value, bool* added)
{
  if (added) *added = false;
  if (FindValue(value, 0, true) >= 0) return true;
  if (!SetGrow(m_iCount, value)) return false;
  if (added) *added = true;
  return true;
}

bool KxIntArray::AddUnique(const KxIntArray& values, bool* anyAdded)
{
  bool any = false;
  bool ok = true;
  KxIntArray spare;
  const KxIntArray& src = ReadableSource(values, this, spare);
  // Each value is looked up among those just added too, so a duplicate inside the source is added
  // once. On a failure the values added so far stay, and anyAdded still reports them.
  for (int i = 0; i < src.m_iCount; i++) {
    bool added = false;
    if (!AddUnique(src.m_pData[i], &added)) {
      ok = false;
      break;
    }
    any = any || added;
  }
  if (anyAdded) *anyAdded = any;
  return ok;
}

bool KxIntArray::AddUnique(const KxIntArray& values)
{
  return AddUnique(values, nullptr);
}

// Keeps the elements that also occur in other, with their order and their duplicates. An empty
// other leaves nothing to keep, so the buffer goes too. If the index cannot be built, the array is
// unchanged.
bool KxIntArray::RetainValues(const KxIntArray& other)
{
  if (other.m_iCount < 1) {
    Free();
    return true;
  }
  KxIntSearchIndex index(&other);
  if (!index.Build()) return false;
  int kept = 0;
  // Compacting in place works because kept never runs ahead of i, so no unread element is
  // overwritten.
  for (int i = 0; i < m_iCount; i++)
    if (index.Find(m_pData[i]) >= 0) m_pData[kept++] = m_pData[i];
  m_iCount = kept;
  return true;
}

// Returns value itself when the array does not hold it, else the next larger number that is not
// taken. For {3, 4, 4, 6} and 3 the candidate goes 4, 5, 5 and stops at 6, giving 5.
int KxIntArray::GetNextFreeValue(int value, bool sorted) const
{
  if (!m_pData || m_iCount == 0) return value;
  if (sorted) {
    int i = FindSorted(value, 0, -1, nullptr);
    if (i < 0) return value;
    // The sum is formed in 64 bits, because adding 1 to the largest int would overflow.
    long long candidate = (long long)value + 1;
    for (int j = i + 1; j < m_iCount; j++) {
      if (m_pData[j] == INT_MAX || candidate < m_pData[j]) break;
      // A repeated element sets the same candidate again, so it does not matter which of several
      // equal values the bisection hit.
      candidate = (long long)m_pData[j] + 1;
    }
    return int(candidate);
  }
  int* order = GetSortIndices(true);
  if (!order) return value;
  // For unsorted values the same walk goes through the order: k and j are places in the order, and
  // order[j] is the element's index.
  int k = KxBinarySearchIntIndexed(m_pData, order, value, 0, m_iCount - 1, nullptr);
  long long candidate = value;
  if (k >= 0) {
    candidate = (long long)value + 1;
    for (int j = k + 1; j < m_iCount; j++) {
      int e = m_pData[order[j]];
      if (e == INT_MAX || candidate < e) break;
      candidate = (long long)e + 1;
    }
  }
  KxArrayRelease(order);
  return int(candidate);
}

bool KxIntArray::InsertSorted(int value)
{
  int position = 0;
  int found = FindSorted(value, 0, -1, &position);
  // When the value exists, the new one goes in at the index of its equal, which keeps the array
  // ascending.
  return Insert(found >= 0 ? found : position, value);
}

bool KxIntArray::InsertSorted(const KxIntArray& values)
{
  KxIntArray spare;
  const KxIntArray& src = ReadableSource(values, this, spare);
  // The insertions stop at the first failure, and the values already inserted stay in place.
  for (int i = 0; i < src.m_iCount; i++)
    if (!InsertSorted(src.m_pData[i])) return false;
  return true;
}

bool KxIntArray::InsertSorted(int value, bool* inserted, int* index)
{
  if (inserted) *inserted = false;
  int position = 0;
  // A value already present counts as success, but index is not written then, so callers should
  // read it only when inserted is true.
  if (FindSorted(value, 0, -1, &position) >= 0) return true;
  if (!Insert(position, value)) return false;
  if (inserted) *inserted = true;
  if (index) *index = position;
  return true;
}

bool KxIntArray::InsertSortedUnique(int value, bool* inserted)
{
  int position = 0;
  if (FindSorted(value, 0, -1, &position) >= 0) {
    if (inserted) *inserted = false;
    return true;
  }
  bool ok = Insert(position, value);
  // A failed insertion still reports the attempt.
  if (inserted) *inserted = true;
  return ok;
}

bool KxIntArray::InsertSortedUnique(const KxIntArray& values, bool* anyInserted)
{
  KxIntArray spare;
  const KxIntArray& src = ReadableSource(values, this, spare);
  bool any = false;
  bool ok = true;
  for (int i = 0; i < src.m_iCount; i++) {
    bool inserted = false;
    if (!InsertSortedUnique(src.m_pData[i], &inserted)) ok = false;
    // An attempted insertion counts even if it failed, so anyInserted can be true while the method
    // returns false.
    any = any || inserted;
    if (!ok) break;
  }
  if (anyInserted) *anyInserted = any;
  return ok;
}

// Builds the result by sorted insertion into out and leaves this array as it is. Passing the array
// itself as out does nothing.
void KxIntArray::GetSortedUnique(KxIntArray& out) const
{
  if (&out == this) return;
  // The count is the most that out can need; the final Resize trims the room that duplicates left
  // over.
  out.Alloc(m_iCount, -1, false);
  for (int i = 0; i < m_iCount; i++) out.InsertSortedUnique(m_pData[i], nullptr);
  out.Resize(out.m_iCount, -1, false);
}

// --- KxIntIndexArray -----------------------------------------------------------------

KxIntIndexArray::KxIntIndexArray(const KxIntIndexArray& other) : KxIntArray()
{
  if (other.m_iCapacity < 1) return;
  if (!KxTypedArray<int>::Alloc(other.m_iCapacity, -1, true)) return;
  std::memcpy(m_pData, other.m_pData, sizeof(int) * size_t(other.m_iCapacity));
  // The whole capacity was copied, so the count in use is set apart from it. It must be set before
  // CopyOrder, which compares the counts.
  m_iCount = other.m_iCount;
  CopyOrder(other);
}

KxIntIndexArray::~KxIntIndexArray()
{
  ReleaseOrder();
}

KxIntIndexArray& KxIntIndexArray::operator=(const KxIntIndexArray& other)
{
  // Without this test, assigning an array to itself would release its own order first.
  if (&other == this) return *this;
  ReleaseOrder();
  KxIntArray::operator=(other);
  CopyOrder(other);
  return *this;
}

void KxIntIndexArray::ReleaseOrder()
{
  KxArrayRelease(m_piOrder);
  m_piOrder = nullptr;
  m_iOrderCount = 0;
}

// The old order must be gone before this call, since the pointer is overwritten. A failed
// allocation just leaves the copy without an order, and FindIndex can build one later.
void KxIntIndexArray::CopyOrder(const KxIntIndexArray& other)
{
  // The order holds one entry per element in use, so it only fits the same count.
  if (!other.HasCurrentOrder() || m_iCount != other.m_iCount || m_iCount < 1) return;
  m_piOrder = KxArrayAllocate<int>(m_iCount);
  if (m_piOrder) {
    std::memcpy(m_piOrder, other.m_piOrder, sizeof(int) * size_t(m_iCount));
    m_iOrderCount = m_iCount;
  }
}

// The order refers to positions in the old contents, so it is dropped before the buffer changes,
// even if the allocation then fails.
bool KxIntIndexArray::Alloc(int capacity, int growBy, bool setCount)
{
  ReleaseOrder();
  return KxIntArray::Alloc(capacity, growBy, setCount);
}

bool KxIntIndexArray::Resize(int capacity, int growBy, bool setCount)
{
  ReleaseOrder();
  return KxIntArray::Resize(capacity, growBy, setCount);
}

void KxIntIndexArray::Free()
{
  ReleaseOrder();
  KxIntArray::Free();
}

// An empty array gets no order, so the result is false for it as well as for a failed allocation.
bool KxIntIndexArray::BuildIndex()
{
  ReleaseOrder();
  m_piOrder = GetSortIndices(true);
  if (m_piOrder) m_iOrderCount = m_iCount;
  return m_piOrder != nullptr;
}

int KxIntIndexArray::FindIndex(int value)
{
  if (!HasCurrentOrder() && !BuildIndex()) return -1;
  return FindIndexNoBuild(value);
}

// Const lookup for an order that is already built; without a current one it reports a miss instead
// of building.
int KxIntIndexArray::FindIndexNoBuild(int value) const
{
  // An order built for another count would be read past its end (or miss elements).
  if (!HasCurrentOrder() || m_iCount < 1) return -1;
  int k = KxBinarySearchIntIndexed(m_pData, m_piOrder, value, 0, m_iCount - 1, nullptr);
  return k >= 0 ? m_piOrder[k] : -1;
}

// --- KxIntSearchIndex ----------------------------------------------------------------

KxIntSearchIndex::KxIntSearchIndex(const KxIntArray* array) : m_pArray(array) {}

// The values are borrowed through a wrapper array, so the caller's buffer must outlive this index.
KxIntSearchIndex::KxIntSearchIndex(int* values, int count) : m_pArray(nullptr)
{
  m_pWrapper = new KxIntArray;
  m_pWrapper->AttachBorrowed(values, count);
  m_pArray = m_pWrapper;
}

KxIntSearchIndex::~KxIntSearchIndex()
{
  KxArrayRelease(m_piOrder);
  if (m_pWrapper) m_pWrapper->Detach();  // the caller's buffer is never released here
  delete m_pWrapper;
}

// Replaces any earlier order. The array itself is not sorted or changed, and an array without
// capacity makes the build fail.
bool KxIntSearchIndex::Build()
{
  KxArrayRelease(m_piOrder);
  m_piOrder = nullptr;
  if (!m_pArray || m_pArray->GetCapacity() < 1) return false;
  m_piOrder = KxArrayAllocate<int>(m_pArray->GetCapacity());
  if (!m_piOrder) return false;
  int n = m_pArray->GetCount();
  if (m_pArray->IsSorted()) {
    for (int i = 0; i < n; i++) m_piOrder[i] = i;
  } else
    KxSortIndexInt(m_pArray->GetData(), m_piOrder, n);
  return true;
}

int KxIntSearchIndex::Find(int value)
{
  // Only a missing order starts a build here. After the array's values or count change, the caller
  // has to run Build again before searching.
  if (!m_piOrder && !Build()) return -1;
  int n = m_pArray->GetCount();
  if (n < 1) return -1;
  int k = KxBinarySearchIntIndexed(m_pArray->GetData(), m_piOrder, value, 0, n - 1, nullptr);
  // The bisection gives a place in the order, which is turned into an index of the array. For {30,
  // 10, 20} the order is {1, 2, 0}; 30 is found at place 2, so the result is 0.
  return k >= 0 ? m_piOrder[k] : -1;
}

// --- KxFloatArray / KxDoubleArray ------------------------------------------------

bool KxFloatArray::IsSorted() const
{
  return IsAscending(m_pData, m_iCount);
}

void KxFloatArray::Sort(bool checkSorted)
{
  SortWith(m_pData, m_iCount, checkSorted && IsSorted(), KxSortFloat);
}

int* KxFloatArray::GetSortIndices(bool checkSorted) const
{
  // Sized by the capacity, unlike the integer version, so an empty array that has a buffer still
  // gives a non-null order.
  return SortIndicesOf(m_pData, m_iCount, m_iCapacity, checkSorted && IsSorted(), KxSortIndexFloat);
}

// Fills an array of the caller and reuses its buffer when that is large enough. An empty source
// empties order and counts as success.
bool KxFloatArray::GetSortIndices(KxIntArray& order, bool checkSorted) const
{
  if (m_iCount <= 0) {
    order.Free();
    return true;
  }
  if (order.GetCapacity() < m_iCount && !order.Alloc(m_iCount, -1, true)) return false;
  // The capacity suffices, so these only set the entries and the count.
  order.SetSequence(m_iCount, 0);
  order.Remove(m_iCount);
  // The sequence just set is already the right order for sorted values, so the kernel runs only
  // for the others.
  if (!(checkSorted && IsSorted())) KxSortIndexFloat(m_pData, order.GetData(), m_iCount);
  return true;
}

// Without exact, KxFloatEqual is tried on the neighbours only after the bisection has missed.
int KxFloatArray::FindSorted(float value, bool exact, int first, int last, int* position) const
{
  return FindSortedIn<float>(m_pData, m_iCount, value, first, last, position, KxBinarySearchFloat,
                             exact ? nullptr : NearFloat);
}

bool KxDoubleArray::IsSorted() const
{
  return IsAscending(m_pData, m_iCount);
}

void KxDoubleArray::Sort(bool checkSorted)
{
  SortWith(m_pData, m_iCount, checkSorted && IsSorted(), KxSortDouble);
}

// No check for sorted values is made here, so the kernel sorts whenever there are elements.
int* KxDoubleArray::GetSortIndices() const
{
  return SortIndicesOf(m_pData, m_iCount, m_iCapacity, false, KxSortIndexDouble);
}

int KxDoubleArray::FindSorted(double value, bool exact, int first, int last, int* position) const
{
  return FindSortedIn<double>(m_pData, m_iCount, value, first, last, position, KxBinarySearchDouble,
                              exact ? nullptr : NearDouble);
}

// --- KxStringArray -----------------------------------------------------------------

bool KxStringArray::IsSorted() const
{
  return IsAscending(m_pData, m_iCount);
}

void KxStringArray::Sort(bool checkSorted)
{
  SortWith(m_pData, m_iCount, checkSorted && IsSorted(), KxSortString);
}

int* KxStringArray::GetSortIndices(bool checkSorted) const
{
  return SortIndicesOf(m_pData, m_iCount, m_iCapacity, checkSorted && IsSorted(),
                       KxSortIndexString);
}

// The range first..last must be ordered in the way Compare sees it with this length. Of several
// matches it returns the one the bisection meets, not necessarily the first.
int KxStringArray::FindSorted(const KxString& text, int length, int first, int last) const
{
  if (m_iCount <= 0) return -1;
  if (last < 0) last = m_iCount - 1;
  while (first <= last) {
    int mid = first + (last - first) / 2;
    int c = text.Compare(m_pData[mid], length);
    if (c == 0) return mid;
    if (c < 0)
      last = mid - 1;
    else
      first = mid + 1;
  }
  return -1;
}

// Returns the lowest matching index within first..last and the number of matches. It widens step
// by step from one hit: a hit at 4 with matches at 3..6 gives 3 and a count of 4.
int KxStringArray::FindSortedRange(const KxString& text, int length, int first, int last,
                                   int* count) const
{
  if (count) *count = 0;
  if (m_iCount <= 0) return -1;
  // FindSorted resolves a negative last for itself, but the upward walk below needs the real bound
  // as well.
  if (last < 0) last = m_iCount - 1;
  int hit = FindSorted(text, length, first, last);
  if (hit < 0) return -1;
  int lo = hit;
  while (lo > first && text.Compare(m_pData[lo - 1], length) == 0) lo--;
  int hi = hit;
  while (hi < last && text.Compare(m_pData[hi + 1], length) == 0) hi++;
  if (count) *count = hi - lo + 1;
  return lo;
}

bool KxStringArray::RemoveDuplicates(bool sorted)
{
  if (m_iCount < 1) return false;
  if (!sorted) Sort(true);
  if (!KeepFirstOfRuns(m_iGrowBy))
    return KxReportAllocError("KxStringArray::RemoveDuplicates()", kSortFile, __LINE__);
  return true;
}

// --- KxVectorArray -----------------------------------------------------------------

int* KxVectorArray::GetSortIndices(const KxVectorSortKey* key) const
{
  KxVectorSortKey k = key ? *key : KxVectorSortKey();
  // The array position is the priority of each key. The lambda can hold it by reference because
  // the kernel runs before this method returns.
  const int keys[3] = {k.primary, k.secondary, k.tertiary};
  return SortIndicesOf(m_pData, m_iCount, m_iCapacity, false,
                       [&keys](const KxVector* values, int* order, int n) {
                         KxSortIndexVector(values, order, n, keys);
                       });
}
