#include "KxDataSet.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataState.h"
#include "KxString.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KXDATASET_POISON_RECORDS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KXDATASET_POISON_RECORDS)
#define KXDATASET_POISON_RECORDS 1
#endif
#ifdef KXDATASET_POISON_RECORDS
#include <sanitizer/asan_interface.h>  // marking the blocks' free records unreadable
#endif

namespace {

const char kDataSetsFile[] = "KxODataSets";

// Order first, then the remaining fields: the binary search ends only on full equality.
bool Before(const KxPartItem& a, const KxPartItem& b)
{
  return KxComparePartItems(a, b) < 0;
}

// Quicksort over the item pointers with the middle item as pivot (Hoare partition). The
// smaller side is sorted by recursion and the larger by the loop, which bounds the stack
// at log n levels; the order of work on disjoint ranges does not change the result.
void SortItems(KxPartItem** items, int a, int b)
{
  while (a < b) {
    const KxPartItem pivot = *items[(a + b) / 2];
    int up = a - 1, down = b + 1;
    for (;;) {
      do down--;
      while (Before(pivot, *items[down]));
      do up++;
      while (Before(*items[up], pivot));
      if (up >= down) break;
      KxPartItem* t = items[up];
      items[up] = items[down];
      items[down] = t;
    }
    const int p = down;
    if (p - a < b - p) {
      SortItems(items, a, p);
      a = p + 1;
    } else {
      SortItems(items, p + 1, b);
      b = p;
    }
  }
}

// Under the address sanitizer the unused and given-back records of the blocks are marked
// unreadable, so that reading an item after it left the set is still caught.
#ifdef KXDATASET_POISON_RECORDS
void PoisonSetRecords(void* first, size_t n)
{
  ASAN_POISON_MEMORY_REGION(first, n * sizeof(KxPartItem));
}
void UnpoisonSetRecords(void* first, size_t n)
{
  ASAN_UNPOISON_MEMORY_REGION(first, n * sizeof(KxPartItem));
}
#else
void PoisonSetRecords(void*, size_t) {}
void UnpoisonSetRecords(void*, size_t) {}
#endif

}  // namespace

// The blocks of a set's own item copies. A block is raw storage for a run of records;
// records given back go on a list threaded through their storage, and the next copies take
// them first. When the last copy has gone, every block is freed.
class KxDataSetRecordPool {
 public:
  KxDataSetRecordPool() = default;
  KxDataSetRecordPool(const KxDataSetRecordPool&) = delete;
  KxDataSetRecordPool& operator=(const KxDataSetRecordPool&) = delete;
  ~KxDataSetRecordPool() { FreeBlocks(); }

  // Room for n more copies without another allocation. False, nothing changed, when the
  // block cannot be allocated (not reported here).
  bool Prepare(size_t n);
  // A copy of the item in prepared room.
  KxPartItem* Make(const KxPartItem& item);
  // Copies of get(0) .. get(count - 1) in prepared room, their addresses into slots.
  template <class Get>
  void MakeRun(KxPartItem** slots, int count, Get get);
  bool Owns(const KxPartItem* record) const;
  // The record must come from Make and still be held.
  void Give(KxPartItem* record);

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Block {
    std::uintptr_t begin, end;
    void* storage;
  };
  // A given-back record holds the list link in place of the item.
  static_assert(std::is_trivially_destructible<KxPartItem>::value, "records are not destroyed");
  static_assert(sizeof(KxPartItem) >= sizeof(FreeSlot) &&
                    sizeof(KxPartItem) % alignof(FreeSlot) == 0,
                "a record slot holds a list link");

  void FreeBlocks();

  std::vector<Block> m_blocks;  // by address
  FreeSlot* m_pFree = nullptr;
  size_t m_numFree = 0;
  // The records of the newest block not handed out yet.
  char* m_pTail = nullptr;
  size_t m_numTail = 0;
  size_t m_numLive = 0;
  mutable size_t m_lastFound = 0;
};

bool KxDataSetRecordPool::Prepare(size_t n)
{
  if (m_numFree + m_numTail >= n) return true;
  // Single additions grow the blocks with the set; a bulk addition gets what it needs.
  const size_t growth = std::min<size_t>(std::max<size_t>(m_numLive / 4, 32), 65536);
  const size_t count = std::max(n - m_numFree - m_numTail, growth);
  void* storage =
      KxAllocationFailsNow() ? nullptr : ::operator new(count * sizeof(KxPartItem), std::nothrow);
  if (!storage) return false;
  const Block block = {reinterpret_cast<std::uintptr_t>(storage),
                       reinterpret_cast<std::uintptr_t>(storage) + count * sizeof(KxPartItem),
                       storage};
  try {
    m_blocks.insert(
        std::upper_bound(m_blocks.begin(), m_blocks.end(), block,
                         [](const Block& a, const Block& b) { return a.begin < b.begin; }),
        block);
  } catch (const std::bad_alloc&) {
    ::operator delete(storage);
    return false;
  }
  // What the old block had left joins the given-back records.
  while (m_numTail > 0) {
    UnpoisonSetRecords(m_pTail, 1);
    m_pFree = ::new (static_cast<void*>(m_pTail)) FreeSlot{m_pFree};
    PoisonSetRecords(m_pTail, 1);
    m_numFree++;
    m_pTail += sizeof(KxPartItem);
    m_numTail--;
  }
  PoisonSetRecords(storage, count);
  m_pTail = static_cast<char*>(storage);
  m_numTail = count;
  return true;
}

inline KxPartItem* KxDataSetRecordPool::Make(const KxPartItem& item)
{
  void* slot;
  if (m_pFree) {
    UnpoisonSetRecords(m_pFree, 1);
    slot = m_pFree;
    m_pFree = m_pFree->next;
    m_numFree--;
  } else {
    UnpoisonSetRecords(m_pTail, 1);
    slot = m_pTail;
    m_pTail += sizeof(KxPartItem);
    m_numTail--;
  }
  m_numLive++;
  return ::new (slot) KxPartItem(item);
}

template <class Get>
void KxDataSetRecordPool::MakeRun(KxPartItem** slots, int count, Get get)
{
  int k = 0;
  for (; k < count && m_pFree; k++) slots[k] = Make(get(k));
  // The rest lie side by side at the start of the tail.
  const size_t rest = size_t(count - k);
  UnpoisonSetRecords(m_pTail, rest);
  KxPartItem* run = reinterpret_cast<KxPartItem*>(m_pTail);
  for (size_t r = 0; r < rest; r++, k++)
    slots[k] = ::new (static_cast<void*>(run + r)) KxPartItem(get(k));
  m_pTail += rest * sizeof(KxPartItem);
  m_numTail -= rest;
  m_numLive += rest;
}

bool KxDataSetRecordPool::Owns(const KxPartItem* record) const
{
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(record);
  // Neighbouring items mostly share a block: the last one found is asked first.
  if (m_lastFound < m_blocks.size() && at >= m_blocks[m_lastFound].begin &&
      at < m_blocks[m_lastFound].end)
    return true;
  auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), at,
                                [](std::uintptr_t a, const Block& b) { return a < b.begin; });
  if (after == m_blocks.begin() || at >= (after - 1)->end) return false;
  m_lastFound = size_t(after - 1 - m_blocks.begin());
  return true;
}

void KxDataSetRecordPool::Give(KxPartItem* record)
{
  m_pFree = ::new (static_cast<void*>(record)) FreeSlot{m_pFree};
  PoisonSetRecords(record, 1);
  m_numFree++;
  if (--m_numLive == 0) FreeBlocks();
}

void KxDataSetRecordPool::FreeBlocks()
{
  for (const Block& block : m_blocks) {
    UnpoisonSetRecords(block.storage, (block.end - block.begin) / sizeof(KxPartItem));
    ::operator delete(block.storage);
  }
  m_blocks.clear();
  m_pFree = nullptr;
  m_numFree = 0;
  m_pTail = nullptr;
  m_numTail = 0;
  m_numLive = 0;
}

// ---------------------------------------------------------------- set

KxDataSet::KxDataSet()
{
  SetClassName("KxDataSet");
}

KxDataSet::KxDataSet(const KxDataSet& other) : KxDataSet()
{
  *this = other;
}

KxDataSet::~KxDataSet()
{
  ReleaseRecordsFrom(0);
  delete m_pPool;
}

KxDataSetRecordPool* KxDataSet::PrepareCopies(size_t n)
{
  if (!m_pPool) m_pPool = new (std::nothrow) KxDataSetRecordPool;
  return m_pPool && m_pPool->Prepare(n) ? m_pPool : nullptr;
}

void KxDataSet::ReleaseRecord(KxPartItem* record)
{
  if (m_pPool && m_pPool->Owns(record))
    m_pPool->Give(record);
  else
    delete record;
}

void KxDataSet::ReleaseRecordsFrom(int first)
{
  const int n = GetNumItems();
  if (first < 0 || first > n) return;
  KxPartItem** slots = m_apItems.GetData();
  for (int i = first; i < n; i++) {
    ReleaseRecord(slots[i]);
    slots[i] = nullptr;
  }
  m_apItems.SetSize(first, -1);
}

KxDataSet& KxDataSet::operator=(const KxDataSet& other)
{
  if (this == &other) return *this;
  m_iID = other.m_iID;
  ReleaseRecordsFrom(0);
  for (int i = 0; i < other.GetNumItems(); i++) {
    KxPartItem* copy = new (std::nothrow) KxPartItem(*other.GetItem(i));
    if (!copy || m_apItems.Add(copy) < 0) {
      delete copy;
      KxReportAllocError("KxDataSet::operator=()", kDataSetsFile, __LINE__);
    }
  }
  return *this;
}

bool KxDataSet::operator==(const KxDataSet& other) const
{
  if (GetNumItems() != other.GetNumItems()) return false;
  for (int i = 0; i < GetNumItems(); i++)
    if (*GetItem(i) != *other.GetItem(i)) return false;
  return true;
}

void KxDataSet::Changed()
{
  if (m_pParent) m_pParent->IncrementChangeCounter();
}

void KxDataSet::SetItemType(int type)
{
  if (type != m_iItemType) Clear();
  m_iItemType = type;
}

int KxDataSet::FindItem(const KxPartItem& item) const
{
  int lo = 0, hi = GetNumItems() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const KxPartItem& m = *m_apItems.GetAt(mid);
    if (m == item) return mid;
    if (Before(item, m))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

int KxDataSet::FindInsertPosition(const KxPartItem& item, int lo, int hi) const
{
  if (GetNumItems() == 0) return 0;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const KxPartItem& m = *m_apItems.GetAt(mid);
    if (m == item) return -1;
    if (Before(item, m)) {
      hi = mid - 1;
      continue;
    }
    // The item belongs after the middle one: when it also orders before the next one the
    // position is found.
    if (Before(item, *m_apItems.GetAt(mid + 1))) return mid + 1;
    lo = mid + 1;
  }
  if (lo > hi) return lo;
  const KxPartItem& last = *m_apItems.GetAt(lo);
  if (last == item) return -1;
  return KxComparePartItems(last, item) >= 0 ? lo : lo + 1;
}

bool KxDataSet::Add(const KxPartItem& item)
{
  // Items often come in order (an element after the one before it): they append.
  const int n = GetNumItems();
  const int position =
      n > 0 && Before(*m_apItems.GetAt(n - 1), item) ? n : FindInsertPosition(item, 0, n - 1);
  if (position < 0) return false;
  KxDataSetRecordPool* pool = PrepareCopies(1);
  KxPartItem* copy = pool ? pool->Make(item) : nullptr;
  if (!copy || !m_apItems.InsertAt(position, copy)) {
    ReleaseRecord(copy);
    return KxReportAllocError("KxDataSet::Add()", kDataSetsFile, __LINE__);
  }
  Changed();
  return true;
}

bool KxDataSet::Remove(const KxPartItem& item)
{
  const int index = FindItem(item);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

void KxDataSet::RemoveAt(int index)
{
  ReleaseRecord(m_apItems.GetAt(index));
  m_apItems.RemoveAt(index, 1, false);
  Changed();
}

void KxDataSet::Clear()
{
  ReleaseRecordsFrom(0);
  Changed();
}

// Merges `count` sorted items (get(k) gives item k; none equal to another) into the sorted
// records: copies of the items not present yet. Nothing changes when memory runs out.
template <class Get>
bool KxDataSet::AddSortedItemsBy(int count, Get get)
{
  const int added = MergeSortedItems(count, get);
  if (added < 0) return KxReportAllocError("KxDataSet::AddSet()", kDataSetsFile, __LINE__);
  if (m_pParent)
    for (int i = 0; i < added; i++) m_pParent->IncrementChangeCounter();
  return true;
}

template <class Get>
int KxDataSet::MergeSortedItems(int m, Get get)
{
  const int n = m_apItems.GetSize();
  if (m == 0) return 0;
  if (KxAllocationFailsNow()) return -1;
  // All after the last record (an empty set, or a range that follows it): the copies go
  // straight into new slots, all from room made at once.
  if (n == 0 || Before(*m_apItems.GetAt(n - 1), get(0))) {
    KxDataSetRecordPool* pool = PrepareCopies(size_t(m));
    if (!pool || !m_apItems.SetSize(n + m, -1)) return -1;
    KxPartItem** slots = m_apItems.GetData();
    pool->MakeRun(slots + n, m, get);
    return m;
  }
  std::vector<KxPartItem*> merged, copies;
  merged.reserve(size_t(n) + size_t(m));
  const auto giveBack = [this, &copies]() {
    for (KxPartItem* made : copies) ReleaseRecord(made);
    return -1;
  };
  int i = 0;
  for (int k = 0; k < m; k++) {
    const KxPartItem& item = get(k);
    bool present = false;
    while (i < n && !Before(item, *m_apItems.GetAt(i))) {
      present = *m_apItems.GetAt(i) == item;
      merged.push_back(m_apItems.GetAt(i++));
      if (present) break;
    }
    if (present) continue;
    // How many are missing is known only at the end: the room grows with the copies.
    KxDataSetRecordPool* pool = PrepareCopies(1);
    if (!pool) return giveBack();
    KxPartItem* copy = pool->Make(item);
    copies.push_back(copy);
    merged.push_back(copy);
  }
  if (copies.empty()) return 0;
  while (i < n) merged.push_back(m_apItems.GetAt(i++));
  if (!m_apItems.SetSize(int(merged.size()), -1)) return giveBack();
  // Every record stays held once: the old ones move, the new slots were empty.
  std::copy(merged.begin(), merged.end(), m_apItems.GetData());
  return int(copies.size());
}

// Releases the records equal to one of `count` sorted items.
template <class Get>
void KxDataSet::RemoveSortedItemsBy(int m, Get get)
{
  const int n = m_apItems.GetSize();
  if (n == 0 || m == 0) return;
  KxPartItem** slots = m_apItems.GetData();
  int kept = 0, k = 0;
  for (int i = 0; i < n; i++) {
    KxPartItem* record = slots[i];
    while (k < m && Before(get(k), *record)) k++;
    if (k < m && get(k) == *record)
      ReleaseRecord(record);
    else
      slots[kept++] = record;
  }
  // The slots past the kept records hold moved or released pointers.
  for (int i = kept; i < n; i++) slots[i] = nullptr;
  m_apItems.SetSize(kept, -1);
  if (m_pParent)
    for (int i = kept; i < n; i++) m_pParent->IncrementChangeCounter();
}

// Both lists are sorted: one walk over both merges or subtracts them, where adding or
// removing item by item would move the tail of the list for every item. The change
// counter goes up once per item added or removed, as for single items.
bool KxDataSet::AddSet(const KxDataSet& other)
{
  if (&other == this) return true;
  return AddSortedItemsBy(other.m_apItems.GetSize(),
                          [&other](int k) -> const KxPartItem& { return *other.GetItem(k); });
}

void KxDataSet::RemoveSet(const KxDataSet& other)
{
  if (&other == this) {
    Clear();
    return;
  }
  RemoveSortedItemsBy(other.m_apItems.GetSize(),
                      [&other](int k) -> const KxPartItem& { return *other.GetItem(k); });
}

bool KxDataSet::AddSortedItems(const KxPartItem* items, int count)
{
  return AddSortedItemsBy(count, [items](int k) -> const KxPartItem& { return items[k]; });
}

void KxDataSet::RemoveSortedItems(const KxPartItem* items, int count)
{
  RemoveSortedItemsBy(count, [items](int k) -> const KxPartItem& { return items[k]; });
}

void KxDataSet::Intersect(const KxDataSet& other)
{
  for (int i = GetNumItems() - 1; i >= 0; i--)
    if (other.FindItem(*GetItem(i)) < 0) RemoveAt(i);
}

void KxDataSet::Subtract(const KxDataSet& other)
{
  for (int i = GetNumItems() - 1; i >= 0; i--)
    if (other.FindItem(*GetItem(i)) >= 0) RemoveAt(i);
}

bool KxDataSet::AddItems(KxPartItem** items, int n)
{
  for (int i = 0; i < n; i++) {
    if (!items[i]) continue;
    const int position = FindInsertPosition(*items[i], 0, GetNumItems() - 1);
    if (position < 0) continue;
    if (!m_apItems.InsertAt(position, items[i]))
      return KxReportAllocError("KxDataSet::AddItems()", kDataSetsFile, __LINE__);
    items[i] = nullptr;
    Changed();
  }
  return true;
}

bool KxDataSet::Reserve(int n)
{
  if (n >= 0 && n < GetNumItems()) {
    ReleaseRecordsFrom(n);
    return true;
  }
  return m_apItems.SetSize(n, -1);
}

void KxDataSet::SetItemAt(int index, KxPartItem* item)
{
  KxPartItem* old = m_apItems.GetAt(index);
  if (old == item) return;
  ReleaseRecord(old);
  m_apItems.SetAt(index, item, false);
}

void KxDataSet::Sort()
{
  if (GetNumItems() < 2) return;
  SortItems(m_apItems.GetData(), 0, GetNumItems() - 1);
}

namespace {

const KxDataSetInfo* FindSetInfo(const KxDataSetManager* manager, int id)
{
  if (!manager || !manager->GetDatabase()) return nullptr;
  const KxDatabaseMetaData* metaData = manager->GetDatabase()->GetMetaData();
  if (!metaData) return nullptr;
  for (int i = 0; i < metaData->m_apSetInfo.GetSize(); i++) {
    const KxDataSetInfo* info = metaData->m_apSetInfo.GetAt(i);
    if (info && info->m_iID == id) return info;
  }
  return nullptr;
}

}  // namespace

KxString KxDataSet::GetName() const
{
  const KxDataSetInfo* info = FindSetInfo(m_pParent, m_iID);
  return info ? info->m_sName : KxString();
}

KxString KxDataSet::GetDescription() const
{
  const KxDataSetInfo* info = FindSetInfo(m_pParent, m_iID);
  return info ? info->m_sDescription : KxString();
}

// ---------------------------------------------------------------- filling from loaded data

namespace kxdataset {

// Calls fill for each listed model of each listed loaded state of the manager's
// database, counting one change per model; false without a database.
template <class Fill>
bool ForListedModels(KxDataSetManager* manager, const KxIntArray& stateIDs,
                     const KxIntArray& modelIDs, Fill fill)
{
  const KxDatabase* database = manager ? manager->GetDatabase() : nullptr;
  if (!database) return false;
  for (int i = 0; i < database->GetNumStates(); i++) {
    const KxDataState* state = database->GetStateAt(i);
    if (!database->IsChosenState(state, &stateIDs)) continue;
    for (int m = 0; m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      if (!model || modelIDs.Find(model->GetID()) < 0) continue;
      fill(*model);
      manager->IncrementChangeCounter();
    }
  }
  return true;
}

}  // namespace kxdataset

bool KxDataSet::AddElementsByProperty(int property, const KxIntArray& stateIDs,
                                      const KxIntArray& modelIDs, int partID,
                                      const KxIntArray& values)
{
  if (m_iItemType != 4 || property < 0 || property > 2) return false;
  return kxdataset::ForListedModels(
      m_pParent, stateIDs, modelIDs, [&](const KxDataFEMModel& model) {
        model.AddElementsByPropertyToSet(*this, property, partID, values);
      });
}

bool KxDataSet::AddItemsInRange(const KxIntCoord2D& key, const KxIntArray& stateIDs,
                                const KxIntArray& modelIDs, int partID, const KxFloatRange& range)
{
  return kxdataset::ForListedModels(
      m_pParent, stateIDs, modelIDs,
      [&](const KxDataFEMModel& model) { model.AddItemsInRangeToSet(*this, key, partID, range); });
}

// ---------------------------------------------------------------- manager

KxDataSetManager::KxDataSetManager(KxDatabase* database) : m_pDatabase(database)
{
  SetClassName("KxDataSetManager");
  m_apSets.SetParent(this);
}

KxDataSetManager::~KxDataSetManager() = default;

KxDataSet* KxDataSetManager::GetSetAt(int index) const
{
  return index >= 0 && index < m_apSets.GetSize() ? m_apSets.GetAt(index) : nullptr;
}

void KxDataSetManager::GetSetIDs(KxIntArray& ids) const
{
  for (int i = 0; i < m_apSets.GetSize(); i++)
    if (const KxDataSet* set = m_apSets.GetAt(i)) ids.Add(set->GetID());
}

int KxDataSetManager::GetTotalItems() const
{
  int total = 0;
  for (int i = 0; i < m_apSets.GetSize(); i++)
    if (const KxDataSet* set = m_apSets.GetAt(i)) total += set->GetNumItems();
  return total;
}

int KxDataSetManager::AddSet(KxDataSet* set)
{
  if (!set) return -1;
  if (set->GetID() < 0) set->SetID(GetFirstFreeSetID());
  if (FindSetIndex(set->GetID()) >= 0) return -1;
  const int index = m_apSets.Add(set);
  if (index < 0) {
    set->m_pParent = nullptr;
    return -1;
  }
  m_iChangeCounter++;
  return index;
}

bool KxDataSetManager::SetSetAt(int index, KxDataSet* set)
{
  if (index < 0 || index >= m_apSets.GetSize() || !set) return false;
  if (m_apSets.GetAt(index) == set) return true;
  if (set->GetID() < 0) set->SetID(GetFirstFreeSetID());
  if (FindSetIndex(set->GetID()) >= 0) return false;
  m_apSets.SetAt(index, set, true);
  set->m_pParent = this;
  m_iChangeCounter++;
  return true;
}

bool KxDataSetManager::DeleteSet(int id)
{
  return DeleteSetAt(FindSetIndex(id));
}

bool KxDataSetManager::DeleteSetAt(int index)
{
  if (index < 0 || index >= m_apSets.GetSize()) return false;
  m_apSets.RemoveAt(index, 1, true);
  m_iChangeCounter++;
  return true;
}

void KxDataSetManager::DeleteSets(const KxIntArray* ids)
{
  if (!ids) {
    m_apSets.RemoveAll();
    return;
  }
  for (int k = 0; k < ids->GetCount(); k++) DeleteSet((*ids)[k]);
}

void KxDataSetManager::DeleteAllSets(int first)
{
  if (first < 0) first = 0;
  if (first < m_apSets.GetSize()) m_apSets.SetSize(first, -1);
  m_iChangeCounter++;
}

int KxDataSetManager::FindSetContaining(const KxPartItem& item, const KxIntArray* indices) const
{
  const int n = indices ? indices->GetCount() : m_apSets.GetSize();
  for (int k = 0; k < n; k++) {
    const KxDataSet* set = GetSetAt(indices ? (*indices)[k] : k);
    if (set && set->FindItem(item) >= 0) return set->GetID();
  }
  return -1;
}

bool KxDataSetManager::GetElementIndices(const KxIntPair& part, const KxIntArray& setIDs,
                                         KxIntArray& out) const
{
  const KxDataFEMGeometry* geometry =
      m_pDatabase ? m_pDatabase->GetFEMGeometry(part.first) : nullptr;
  if (!geometry || !geometry->FindPart(part.second)) return false;
  out.Free();
  const int total = GetTotalItems();
  if (total < 1) return true;
  if (!out.Alloc(total)) return false;
  KxIntArray sorted(setIDs);
  sorted.Sort();
  for (int s = 0; s < m_apSets.GetSize(); s++) {
    const KxDataSet* set = m_apSets.GetAt(s);
    if (!set || set->GetItemType() != 4 || sorted.FindSorted(set->GetID()) < 0) continue;
    // Items are sorted by (geometry ID, part ID, index): the part's items form one run.
    int i = 0;
    while (i < set->GetNumItems() &&
           (set->GetItem(i)->key.a != part.first || set->GetItem(i)->key.b != part.second))
      i++;
    for (; i < set->GetNumItems(); i++) {
      const KxPartItem* item = set->GetItem(i);
      if (item->key.a != part.first || item->key.b != part.second) break;
      if (item->item >= 0 && !out.Add(item->item)) return false;
    }
  }
  return true;
}
