// Item sets: a named group of nodes or elements of a model, as the solver file defines it
// or as the user builds it, and the per-database manager that owns the sets.
//
// A set keeps its items sorted by (geometry ID, part ID, item index, item-type byte) and
// never holds two equal items (equality compares all six fields of the part item; the
// state and model IDs take no part in the order). Items are (c, d, a, b) =
// (state ID, model ID, geometry ID, part ID) part items; in sets c and d stay -1.
//
// Observers tell whether sets changed by the manager's change counter: adding or removing
// items and sets bumps it; assigning a set, writing a slot directly, sorting and deleting
// all sets through a null list do not.
//
// The set owns every item record it holds. The copies it makes itself live in blocks of
// its own (a bulk add of a million items is one allocation, not a million); the records
// a caller hands over (AddItems, SetItemAt: allocated with new) are deleted as such. An
// item pointer stays valid until that item leaves the set, whatever is added meanwhile.
#ifndef KXDATASET_H
#define KXDATASET_H

#include "KxIntPair.h"         // KxPartItem records
#include "KxOTemplateArray.h"  // the items and the sets are owning pointer arrays
#include "KxObject.h"          // base class

class KxDataSetManager;
class KxDataSetRecordPool;
class KxDatabase;
class KxFloatRange;
class KxIntArray;
class KxString;

// The set's item slots. The set releases the records itself (they come from two sources),
// so the array leaves them alone.
class KxPartItemPtrArray
    : public KxAEX<KxPartItem*, KxAND<KxPartItem*>, KxADP*, KxANP<KxPartItem*, KxADP*>> {};

// The item order: geometry ID, part ID, item index (signed), then the type byte
// (unsigned). Negative when a orders before b. Inline: sorting and merging sets of
// millions of items compare in their inner loops.
inline int KxComparePartItems(const KxPartItem& a, const KxPartItem& b)
{
  if (a.key.a != b.key.a) return a.key.a < b.key.a ? -1 : 1;
  if (a.key.b != b.key.b) return a.key.b < b.key.b ? -1 : 1;
  if (a.item != b.item) return a.item < b.item ? -1 : 1;
  if (a.subItem != b.subItem) return a.subItem < b.subItem ? -1 : 1;
  return 0;
}

class KxDataSet : public KxObject {
 public:
  KxDataSet();
  // Starts like the default constructor, then assigns.
  KxDataSet(const KxDataSet& other);
  // Takes the other set's ID and copies of its items in the same order; item type, extra
  // value and manager stay. An item whose copy cannot be allocated is missing (reported).
  KxDataSet& operator=(const KxDataSet& other);
  ~KxDataSet() override;
  // Same count and pairwise equal items.
  bool operator==(const KxDataSet& other) const;
  bool operator!=(const KxDataSet& other) const { return !(*this == other); }

  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  // 1 nodes, 4 elements, 0 unset. A different type empties the set first.
  int GetItemType() const { return m_iItemType; }
  void SetItemType(int type);
  // Set once the user changed the set's items in the application; a set as read from
  // its result file is unmodified.
  bool IsModified() const { return m_bModified; }
  void SetModified(bool modified) { m_bModified = modified; }
  // Carried with the set, not interpreted here.
  int GetExtraValue() const { return m_iExtraValue; }
  void SetExtraValue(int value) { m_iExtraValue = value; }
  KxDataSetManager* GetManager() const { return m_pParent; }

  int GetNumItems() const { return m_apItems.GetSize(); }
  // No range check.
  const KxPartItem* GetItem(int index) const { return m_apItems.GetAt(index); }
  void GetItem(int index, KxPartItem& out) const { out = *m_apItems.GetAt(index); }

  // Inserts a copy at its sorted position. False, nothing changed, when an equal item is
  // present or the copy cannot be allocated.
  bool Add(const KxPartItem& item);
  // Binary search: the index of an equal item, or -1.
  int FindItem(const KxPartItem& item) const;
  // The position in [lo, hi] that keeps the order, or -1 when an equal item is met; an
  // empty range gives lo.
  int FindInsertPosition(const KxPartItem& item, int lo, int hi) const;
  bool Remove(const KxPartItem& item);
  void RemoveAt(int index);
  void Clear();

  // Set algebra. Adding and removing a set walk both sorted lists once.
  // Copies of the other set's items that are not present yet.
  bool AddSet(const KxDataSet& other);
  void RemoveSet(const KxDataSet& other);
  // The same for items given in the set's order, no two equal (unchecked). False,
  // nothing changed, when memory ran out (reported).
  bool AddSortedItems(const KxPartItem* items, int count);
  void RemoveSortedItems(const KxPartItem* items, int count);
  // Keeps only the items the other set holds.
  void Intersect(const KxDataSet& other);
  // Drops the items the other set holds.
  void Subtract(const KxDataSet& other);
  // Takes over the records not present yet (no copy); records that are present stay with
  // the caller, whose pointers are set to null for the records taken. False when the list
  // cannot grow (the record that did not fit stays with the caller).
  bool AddItems(KxPartItem** items, int n);

  // Bulk filling without ordering: Reserve sizes the slots (new ones empty), SetItemAt
  // takes the record (deleting the slot's old one), Sort restores the order. A reader
  // must leave no empty slot and no equal pair behind.
  bool Reserve(int n);
  void SetItemAt(int index, KxPartItem* item);
  void Sort();

  // Filling from the states the set's database has loaded (reached through the manager).
  // Both lists name what is walked: a loaded state whose ID is listed (the first loaded
  // state of each ID) and, in it, each model whose ID is listed; the manager's change
  // counter goes up once per model walked. False, nothing walked, without a manager or
  // database.
  // Elements whose user property `property` (0..2) has one of the values, of the part
  // with the ID (-1: every part). False as well for a set that does not hold elements
  // or a property index outside 0..2.
  bool AddElementsByProperty(int property, const KxIntArray& stateIDs, const KxIntArray& modelIDs,
                             int partID, const KxIntArray& values);
  // Nodes (node set) or elements (element set) whose value of the scalar result with the
  // key lies in the range; models without that result add nothing.
  bool AddItemsInRange(const KxIntCoord2D& key, const KxIntArray& stateIDs,
                       const KxIntArray& modelIDs, int partID, const KxFloatRange& range);

  // Name and description of the metadata's set record with this set's ID; empty without
  // a manager, a database or such a record.
  KxString GetName() const;
  KxString GetDescription() const;

  // Set by the manager's array when the set is added.
  KxDataSetManager* m_pParent = nullptr;

 private:
  // The merges over items that get(k) gives; defined and used in the source only.
  template <class Get>
  bool AddSortedItemsBy(int count, Get get);
  // The number of copies added, or -1 (nothing changed) when memory ran out.
  template <class Get>
  int MergeSortedItems(int count, Get get);
  template <class Get>
  void RemoveSortedItemsBy(int count, Get get);

  void Changed();
  // The set's blocks with room for n more copies; null when that room cannot be had.
  KxDataSetRecordPool* PrepareCopies(size_t n);
  // Deletes a handed-over record or returns a copy to the set's blocks (null: nothing).
  void ReleaseRecord(KxPartItem* record);
  // Releases the records from index first on and shortens the list to first.
  void ReleaseRecordsFrom(int first);

  KxPartItemPtrArray m_apItems;
  // The blocks of the set's own copies; made on the first copy.
  KxDataSetRecordPool* m_pPool = nullptr;
  int m_iID = -1;
  int m_iItemType = 0;
  int m_iExtraValue = 0;
  bool m_bModified = false;
};

class KxDataSetIPArray : public KxAIP<KxDataSet*, KxANRC<KxDataSet*>, KxDataSetManager*,
                                      KxAP<KxDataSet*, KxDataSetManager*>> {};

class KxDataSetManager : public KxObject {
 public:
  explicit KxDataSetManager(KxDatabase* database);
  // Deletes every set.
  ~KxDataSetManager() override;
  KxDataSetManager(const KxDataSetManager&) = delete;
  KxDataSetManager& operator=(const KxDataSetManager&) = delete;

  KxDatabase* GetDatabase() const { return m_pDatabase; }
  int GetChangeCounter() const { return m_iChangeCounter; }
  void IncrementChangeCounter() { m_iChangeCounter++; }

  int GetNumSets() const { return m_apSets.GetSize(); }
  // Null outside the list.
  KxDataSet* GetSetAt(int index) const;
  KxDataSet* GetSetByID(int id) const { return m_apSets.GetByID(id); }
  int FindSetIndex(int id) const { return m_apSets.FindIndexByID(id); }
  void GetSetIDs(KxIntArray& ids) const;
  int GetTotalItems() const;

  // A negative ID is replaced by the first free one. -1, the set not taken (the caller
  // keeps it), when another set has the ID or the list cannot grow; otherwise the manager
  // owns the set and the index comes back.
  int AddSet(KxDataSet* set);
  // The lowest ID in 0 .. count - 1 that no set has, or the count.
  int GetFirstFreeSetID() const { return m_apSets.GetFreeID(); }
  // Nothing when the set is already there or another set has its ID (a negative ID is
  // replaced by the first free one first); otherwise the old set is deleted and the
  // manager owns the new one. True when stored.
  bool SetSetAt(int index, KxDataSet* set);

  bool DeleteSet(int id);
  bool DeleteSetAt(int index);
  // The first set of each listed ID; null deletes every set (without a change count).
  void DeleteSets(const KxIntArray* ids);
  // The sets from index first on.
  void DeleteAllSets(int first);

  // The ID of the first set (of all, or of the listed indices in order) that holds an
  // equal item; -1 when none.
  int FindSetContaining(const KxPartItem& item, const KxIntArray* indices) const;
  // The element indices of one part (geometry ID, part ID) held by the element sets of
  // the ID list, set after set in manager order (an index in several sets comes several
  // times; not sorted across sets). False, the output untouched, when no loaded geometry
  // of the database has that part.
  bool GetElementIndices(const KxIntPair& part, const KxIntArray& setIDs, KxIntArray& out) const;

 private:
  KxDataSetIPArray m_apSets;
  int m_iChangeCounter = 0;
  KxDatabase* m_pDatabase;
};

#endif
