/*
 * Keeps records as parallel arrays, one per field, and adds, finds, removes and sorts them so that
 * one index means the same record in each column. Most changes are made column by column at the
 * same position. Sorting first asks one column for an index order and then rearranges the columns
 * by it. Callers can reach the columns directly, so a change made to just one of them breaks the
 * pairing.
 */
#include "KxIntPairArray.h"

namespace {

// Runs add over every pair of the source; anyAdded tells whether any call added one.
template <class AddOne>
void AddEach(const KxIntPairArray& pairs, bool* anyAdded, AddOne add)
{
  bool any = false;
  int n = pairs.GetCount();  // fixed first: the source may be the array added to
  for (int i = 0; i < n; i++) {
    bool added = false;
    // Get returns the pair by value, so it stays usable even when the add moves the storage it was
    // read from.
    add(pairs.Get(i), &added);
    any = any || added;
  }
  if (anyAdded) *anyAdded = any;
}

// Hands a column to the caller: an empty column frees the copy instead of copying a
// capacity it does not use.
template <class A>
void CopyColumn(const A& column, A& out)
{
  if (column.GetCount() == 0)
    out.Free();
  else
    out = column;
}

// Reorders the entries by the column's sort order, unless told and found sorted.
template <class A>
bool SortBy(KxIntStringArray& entries, const A& column, bool checkSorted)
{
  int n = entries.GetCount();
  // Zero entries need no work. With checkSorted a single entry or an ordered column also returns
  // early; without it the entries are rebuilt regardless.
  if (n < 1 || (checkSorted && (n < 2 || column.IsSorted()))) return true;
  // The index array belongs to this function and is released below whether or not the reorder
  // succeeds.
  int* order = column.GetSortIndices(true);
  if (!order) return false;
  bool ok = entries.Reorder(order);
  KxArrayRelease(order);
  return ok;
}

}  // namespace

// --- KxIntPairArray ------------------------------------------------------------------

void KxIntPairArray::Free()
{
  first.Free();
  second.Free();
}

void KxIntPairArray::SetCount(int count)
{
  // Writes the counts directly, so the columns must already have room for that many entries.
  first.m_iCount = count;
  second.m_iCount = count;
}

bool KxIntPairArray::Alloc(int capacity, int growBy, bool setCount)
{
  return first.Alloc(capacity, growBy, setCount) && second.Alloc(capacity, growBy, setCount);
}

bool KxIntPairArray::Resize(int capacity, int growBy, bool setCount)
{
  return first.Resize(capacity, growBy, setCount) && second.Resize(capacity, growBy, setCount);
}

bool KxIntPairArray::Add(const KxIntCoord2D& pair)
{
  // The index is read once, before the first column grows, so both halves of the pair land at the
  // same position.
  int n = first.GetCount();
  if (!first.SetGrow(n, pair.first)) return false;
  return second.SetGrow(n, pair.second);
}

void KxIntPairArray::AddNoGrow(const KxIntCoord2D& pair)
{
  first.AddNoGrow(&pair.first, 1);
  second.AddNoGrow(&pair.second, 1);
}

int KxIntPairArray::Find(const KxIntCoord2D& pair, int start) const
{
  int n = GetCount();
  if (n < 1 || start >= n) return -1;
  // A negative start searches from the first entry.
  for (int i = start < 0 ? 0 : start; i < n; i++)
    if (first[i] == pair.first && second[i] == pair.second) return i;
  return -1;
}

bool KxIntPairArray::AddUnique(const KxIntCoord2D& pair, bool* added)
{
  // A pair that is already present counts as success; only the added flag tells the two outcomes
  // apart.
  if (Find(pair, 0) >= 0) {
    if (added) *added = false;
    return true;
  }
  if (added) *added = true;
  return Add(pair);
}

void KxIntPairArray::AddUniqueNoGrow(const KxIntCoord2D& pair, bool* added)
{
  bool absent = Find(pair, 0) < 0;
  if (absent) AddNoGrow(pair);
  if (added) *added = absent;
}

void KxIntPairArray::AddUniqueNoGrow(const KxIntPairArray& pairs, bool* anyAdded)
{
  // Adding an array to itself changes nothing, since each of its pairs is already found.
  AddEach(pairs, anyAdded,
          [this](const KxIntCoord2D& pair, bool* added) { AddUniqueNoGrow(pair, added); });
}

bool KxIntPairArray::AddUnique(const KxIntPairArray& pairs, bool* anyAdded)
{
  AddEach(pairs, anyAdded,
          [this](const KxIntCoord2D& pair, bool* added) { AddUnique(pair, added); });
  return true;
}

void KxIntPairArray::Remove(int index, int count)
{
  first.Remove(index, count);
  second.Remove(index, count);
}

// Compacts in place: kept never passes i, so no entry is overwritten before it is read. (3,1),
// (-1,2), (5,-4) becomes (3,1), (5,-4), because the second value is not tested.
void KxIntPairArray::RemoveNegative()
{
  int n = GetCount();
  int kept = 0;
  for (int i = 0; i < n; i++) {
    if (first[i] < 0) continue;
    first[kept] = first[i];
    second[kept] = second[i];
    kept++;
  }
  SetCount(kept);
}

bool KxIntPairArray::IsSorted() const
{
  int n = GetCount();
  // Equal neighbours pass, so duplicate pairs still count as sorted.
  for (int i = 1; i < n; i++)
    if (first[i] < first[i - 1] || (first[i] == first[i - 1] && second[i] < second[i - 1]))
      return false;
  return true;
}

// Sorts by first value through an index array, gathers both columns into new buffers and then
// orders the second values within each run of equal first values. If an allocation fails, it
// returns with the old order intact.
void KxIntPairArray::Sort(bool checkSorted)
{
  int n = GetCount();
  if (n < 2 || (checkSorted && IsSorted())) return;
  int* order = first.GetSortIndices(true);
  if (!order) return;
  KxIntArray a, b;
  if (!a.Alloc(n, -1, true) || !b.Alloc(n, -1, true)) {
    KxArrayRelease(order);
    return;
  }
  for (int i = 0; i < n; i++) {
    a[i] = first[order[i]];
    b[i] = second[order[i]];
  }
  KxArrayRelease(order);
  // Both buffers are complete before either column is replaced, so the pairs are never left half
  // sorted.
  first.Attach(a.Detach(), n);
  second.Attach(b.Detach(), n);
  first.m_iGrowBy = second.m_iGrowBy = -1;
  // The index sort leaves equal first values in no particular order: put their second
  // values in order with bubble passes, which stop as soon as a pass swaps nothing.
  for (int end = n - 1; end > 0; end--) {
    bool swapped = false;
    // (1,7), (2,9), (2,4) becomes (1,7), (2,4), (2,9). Only neighbours with equal first values are
    // swapped, so the first column needs no change.
    for (int i = 0; i < end; i++)
      if (first[i] == first[i + 1] && second[i] > second[i + 1]) {
        int t = second[i];
        second[i] = second[i + 1];
        second[i + 1] = t;
        swapped = true;
      }
    if (!swapped) break;
  }
}

// --- KxIntStringArray ----------------------------------------------------------------

void KxIntStringArray::Free()
{
  ids.Free();
  names.Free();
}

bool KxIntStringArray::Add(int id, const KxString& name)
{
  int n = ids.GetCount();
  if (!ids.SetGrow(n, id)) return false;
  return names.SetGrow(n, name);
}

void KxIntStringArray::AddNoGrow(int id, const KxString& name)
{
  ids.AddNoGrow(&id, 1);
  names.AddNoGrow(&name, 1);
}

bool KxIntStringArray::Add(const KxIntArray& newIds, const KxStringArray& newNames)
{
  // The length check comes before either column is touched, so a mismatch adds nothing.
  if (newIds.GetCount() != newNames.GetCount()) return false;
  if (newIds.GetCount() == 0) return true;
  if (!ids.AddGrow(newIds)) return false;
  return names.AddGrow(newNames);
}

bool KxIntStringArray::AddGrow(const KxIntStringArray& other)
{
  // Appending the array to itself goes through a copy, so the source does not change while the
  // columns grow.
  if (&other == this) {
    KxIntStringArray copy(other);
    return Add(copy.ids, copy.names);
  }
  return Add(other.ids, other.names);
}

bool KxIntStringArray::Insert(int index, int id, const KxString& name)
{
  if (!ids.Insert(index, id)) return false;
  return names.Insert(index, name);
}

bool KxIntStringArray::InsertSortedUnique(int id, const KxString& name)
{
  int position = 0;
  // The search also yields the insertion point, which keeps the IDs ascending for the next call.
  if (ids.FindSorted(id, 0, -1, &position) >= 0) return false;
  return Insert(position, id, name);
}

void KxIntStringArray::Get(int index, int* id, KxString* name) const
{
  if (id) *id = ids[index];
  if (name) *name = names[index];
}

void KxIntStringArray::GetIDs(KxIntArray* out) const
{
  if (out) CopyColumn(ids, *out);
}

KxStringArray& KxIntStringArray::GetNames(KxStringArray* out)
{
  // The copy is optional; the returned reference is the live column, so writing through it changes
  // the names stored here.
  if (out) CopyColumn(names, *out);
  return names;
}

void KxIntStringArray::ShiftIn(int id, const KxString& name)
{
  ids.ShiftIn(id);
  names.ShiftIn(name);
}

void KxIntStringArray::Remove(int index, int count)
{
  ids.Remove(index, count);
  names.Remove(index, count);
}

// Removes every entry with this ID and closes the gaps in order. Removing 4 from IDs 4, 7, 4, 9
// leaves 7, 9 and returns true, as 2 of 4 were kept.
bool KxIntStringArray::RemoveID(int id)
{
  // Going by the shorter column keeps the loop inside both arrays, and both end with the same
  // count.
  int n = ids.GetCount() < names.GetCount() ? ids.GetCount() : names.GetCount();
  int kept = 0;
  for (int i = 0; i < n; i++) {
    if (ids[i] == id) continue;
    if (kept != i) {
      ids[kept] = ids[i];
      names[kept] = names[i];
    }
    kept++;
  }
  bool removed = kept != n;
  ids.m_iCount = kept;
  names.m_iCount = kept;
  return removed;
}

bool KxIntStringArray::RemoveIDs(const KxIntArray& idList)
{
  bool removed = false;
  // RemoveID stands to the left of || so that it runs for each listed ID; the other way round, the
  // first removal would end the work.
  for (int i = 0; i < idList.GetCount(); i++) removed = RemoveID(idList[i]) || removed;
  return removed;
}

int KxIntStringArray::FindID(int id, int start) const
{
  if (!ids.GetData()) return -1;
  int n = ids.GetCount();
  if (start < 0) start = n - 1;
  for (int i = start; i < n; i++)
    if (ids[i] == id) return i;
  return -1;
}

int KxIntStringArray::FindName(const KxString& name, int start, bool caseSensitive) const
{
  return names.Find(name, start, caseSensitive);
}

int KxIntStringArray::FindNameSubstring(const KxString& text, int start, bool caseSensitive,
                                        int* position) const
{
  return names.FindSubstring(text, start, caseSensitive, position);
}

int KxIntStringArray::FindSortedID(int id, int first, int last) const
{
  if (ids.GetCount() < 1) return -1;
  return ids.FindSorted(id, first, last, nullptr);
}

int KxIntStringArray::FindSortedName(const KxString& name, int length, int first, int last) const
{
  return names.FindSorted(name, length, first, last);
}

int KxIntStringArray::FindSortedNameRange(const KxString& name, int length, int first, int last,
                                          int* count) const
{
  return names.FindSortedRange(name, length, first, last, count);
}

bool KxIntStringArray::Reorder(const int* order)
{
  int n = ids.GetCount();
  int capacity = ids.GetCapacity();
  // An empty array counts as reordered even without an order; with entries present a null order
  // fails.
  if (n < 1 || !order) return n < 1;
  // The name buffer gets at least the ID column's capacity, so both new buffers can hold the n
  // entries.
  int nameCapacity = names.GetCapacity() > capacity ? names.GetCapacity() : capacity;
  int* newIds = KxArrayAllocate<int>(capacity);
  KxString* newNames = KxArrayAllocate<KxString>(nameCapacity);
  if (!newIds || !newNames) {
    KxArrayRelease(newIds);
    KxArrayRelease(newNames);
    return false;
  }
  // IDs 30, 10, 20 with order 1, 2, 0 become 10, 20, 30, and each name moves with its ID. The
  // order must hold n valid indices, which are not checked here.
  for (int i = 0; i < n; i++) {
    newIds[i] = ids[order[i]];
    newNames[i] = names[order[i]];
  }
  ids.Attach(newIds, capacity);
  // The buffer is attached at its full capacity, so the count is set afterwards to the n entries
  // really filled.
  ids.m_iCount = n;
  names.Attach(newNames, nameCapacity);
  names.m_iCount = n;
  return true;
}

bool KxIntStringArray::SortByID(bool checkSorted)
{
  return SortBy(*this, ids, checkSorted);
}

bool KxIntStringArray::SortByName(bool checkSorted)
{
  return SortBy(*this, names, checkSorted);
}

// --- KxIntQuadArray ------------------------------------------------------------------

void KxIntQuadArray::Free()
{
  for (KxIntArray& c : columns) c.Free();
}

void KxIntQuadArray::SetCount(int count)
{
  for (KxIntArray& c : columns) c.m_iCount = count;
}

bool KxIntQuadArray::Alloc(int capacity, int growBy, bool setCount)
{
  for (KxIntArray& c : columns)
    if (!c.Alloc(capacity, growBy, setCount)) return false;
  return true;
}

bool KxIntQuadArray::Resize(int capacity, int growBy, bool setCount)
{
  for (KxIntArray& c : columns)
    if (!c.Resize(capacity, growBy, setCount)) return false;
  return true;
}

bool KxIntQuadArray::Add(const KxIntQuad& quad)
{
  // Stored in the order Get passes to the constructor: a=1, b=2, c=3, d=4 goes into the columns as
  // 3, 4, 1, 2.
  const int values[4] = {quad.c, quad.d, quad.a, quad.b};
  for (int k = 0; k < 4; k++)
    if (!columns[k].SetGrow(columns[k].GetCount(), values[k])) return false;
  return true;
}

// Scans from the front, so with the wildcard an earlier entry with negative parts can be returned
// ahead of an exact match further on.
int KxIntQuadArray::Find(const KxIntQuad& quad, bool compareC, bool compareD, bool wildcard) const
{
  int n = GetCount();
  for (int i = 0; i < n; i++)
    if (Get(i).Matches(quad, compareC, compareD, wildcard)) return i;
  return -1;
}
