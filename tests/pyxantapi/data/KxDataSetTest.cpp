// Item sets and their manager: item order, binary search and insert position against a
// reference order, bulk filling with sort, set algebra, change counting, set IDs and the
// names the metadata gives sets.
#include "KxDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxString.h"

namespace {

// (geometry, part, index[, byte]) with state and model -1, as sets keep them.
KxPartItem Item(int geometry, int part, int index, unsigned char byte = 255)
{
  return KxPartItem(-1, -1, geometry, part, index, byte);
}

// Tuples compare field by field from the left, so a Key reproduces the order a set should keep:
// geometry, part, index, then the byte. The byte is widened to int, which keeps 200 above 3; state
// and model are left out on purpose.
typedef std::tuple<int, int, int, int> Key;
Key KeyOf(const KxPartItem& p)
{
  return Key(p.key.a, p.key.b, p.item, p.subItem);
}

std::vector<Key> Keys(const KxDataSet& set)
{
  std::vector<Key> keys;
  for (int i = 0; i < set.GetNumItems(); i++) keys.push_back(KeyOf(*set.GetItem(i)));
  return keys;
}

// The returned set belongs to the caller: tests either wrap it in a unique_ptr or hand it to a
// manager. Add's result is ignored, so a list with duplicates gives a set that holds one of each.
KxDataSet* MakeSet(int id, const std::vector<KxPartItem>& items)
{
  KxDataSet* set = new KxDataSet;
  set->SetID(id);
  for (const KxPartItem& p : items) set->Add(p);
  return set;
}

// Counts destructor runs of CountedSet, which shows when a manager deletes a set it owns. The
// counter is global, so a test has to zero it before its first use.
int g_destroyedSets = 0;
class CountedSet : public KxDataSet {
 public:
  ~CountedSet() override { g_destroyedSets++; }
};

TEST(KxDataSetTest, ItemsKeepTheirOrderWithoutDuplicates)
{
  KxDataSet set;
  EXPECT_TRUE(set.Add(Item(1, 2, 5)));
  EXPECT_TRUE(set.Add(Item(1, 2, 3)));
  EXPECT_TRUE(set.Add(Item(1, 1, 9)));
  EXPECT_FALSE(set.Add(Item(1, 2, 3)));
  EXPECT_EQ(std::vector<Key>({Key(1, 1, 9, 255), Key(1, 2, 3, 255), Key(1, 2, 5, 255)}), Keys(set));

  // Signed fields order signed, the byte unsigned; the state and model IDs take no part
  // in the order but do in equality.
  KxDataSet order;
  // The items arrive scrambled. The byte 200 has to end up after 3; read as a signed char it would
  // be -56 and sort before it.
  for (KxPartItem p :
       {Item(0, 0, 0, 200), Item(0, 0, -1), Item(-2, 5, 0), Item(0, 0, 0, 3), Item(0, -1, 7)})
    ASSERT_TRUE(order.Add(p));
  EXPECT_EQ(std::vector<Key>({Key(-2, 5, 0, 255), Key(0, -1, 7, 255), Key(0, 0, -1, 255),
                              Key(0, 0, 0, 3), Key(0, 0, 0, 200)}),
            Keys(order));
  // This copy matches the item at index 3 in all four ordering fields and differs in key.c alone.
  // A search that stopped at the ordering fields would return 3 instead of -1.
  KxPartItem otherState = Item(0, 0, 0, 3);
  otherState.key.c = 4;
  EXPECT_EQ(-1, order.FindItem(otherState));
  EXPECT_EQ(3, order.FindItem(Item(0, 0, 0, 3)));
}

// Random items against a sorted reference: every search, insert position and the final
// order agree, however the items arrived.
TEST(KxDataSetTest, SearchAndInsertPositionAgreeWithAReferenceOrder)
{
  std::mt19937 rng(15);
  // The narrow ranges make shared geometry and part keys frequent, so the index and the byte often
  // decide the order. The byte is drawn as an int because the standard distribution does not
  // accept character types.
  std::uniform_int_distribution<int> small(-2, 3), index(-5, 40), byte(0, 255);
  for (int round = 0; round < 20; round++) {
    KxDataSet set;
    std::vector<Key> reference;
    for (int k = 0; k < 150; k++) {
      const KxPartItem p = Item(small(rng), small(rng), index(rng),
                                static_cast<unsigned char>(k % 3 ? 255 : byte(rng)));
      const Key key = KeyOf(p);
      auto at = std::lower_bound(reference.begin(), reference.end(), key);
      const bool present = at != reference.end() && *at == key;
      // The bounds are inclusive, so the first pass searches 0 to -1, an empty range, and expects
      // position 0. The call has to come before Add: afterwards the item is present and the answer
      // would be -1.
      ASSERT_EQ(present ? -1 : int(at - reference.begin()),
                set.FindInsertPosition(p, 0, set.GetNumItems() - 1));
      ASSERT_EQ(!present, set.Add(p));
      // The iterator from lower_bound is still valid here, since the reference has not changed
      // since the search. Inserting at it keeps the reference sorted without another sort.
      if (!present) reference.insert(at, key);
      ASSERT_EQ(reference, Keys(set));
    }
    for (int i = 0; i < set.GetNumItems(); i++) ASSERT_EQ(i, set.FindItem(*set.GetItem(i)));
    EXPECT_EQ(-1, set.FindItem(Item(9, 9, 99)));
  }
  KxDataSet empty;
  EXPECT_EQ(0, empty.FindInsertPosition(Item(1, 1, 1), 0, -1));
  EXPECT_EQ(-1, empty.FindItem(Item(1, 1, 1)));
}

TEST(KxDataSetTest, BulkFillingThenSortGivesTheSameSet)
{
  std::mt19937 rng(3);
  for (int n : {0, 1, 2, 3, 17, 1000}) {
    std::vector<KxPartItem> items;
    // The index i is unique, so there are no duplicates and both sets must end with n items.
    // Geometry and part repeat with period 20: for n = 1000 there are 20 pairs with 50 items each.
    for (int i = 0; i < n; i++) items.push_back(Item(i % 4, (i * 7) % 5, i, 255));
    // Many equal geometry and part keys, and an already sorted and a reversed order.
    for (int variant = 0; variant < 3; variant++) {
      // The variants work on the same vector in turn: 0 takes the items by rising index, 1
      // reverses them, and 2 shuffles the reversed list.
      if (variant == 1) std::reverse(items.begin(), items.end());
      if (variant == 2) std::shuffle(items.begin(), items.end(), rng);
      KxDataSet bulk, added;
      // Reserve sets the number of items, not just the capacity, so slots 0 to n - 1 can be
      // assigned directly. The loop fills all of them before Sort has to compare them.
      ASSERT_TRUE(bulk.Reserve(n));
      for (int i = 0; i < n; i++) {
        bulk.SetItemAt(i, new KxPartItem(items[i]));
        added.Add(items[i]);
      }
      bulk.Sort();
      EXPECT_TRUE(bulk == added) << n << " items, variant " << variant;
    }
  }
}

TEST(KxDataSetTest, SetAlgebra)
{
  const std::vector<KxPartItem> a = {Item(1, 1, 1), Item(1, 1, 2), Item(1, 2, 1), Item(2, 1, 0)};
  const std::vector<KxPartItem> b = {Item(1, 1, 2), Item(2, 1, 0), Item(3, 0, 0)};
  // Lambdas without captures convert to plain function pointers, so the table can hold one
  // operation per row.
  typedef void (*Operation)(KxDataSet&, const KxDataSet&);
  const struct {
    const char* name;
    Operation op;
    // Expected items after the operation with b and with an empty set. a has 4 items and b has 3,
    // with 2 in common, so AddSet gives 4 + 3 - 2 = 5, Intersect 2, and the two removals 2. With
    // the empty set, Intersect is the one that clears a.
    std::vector<KxPartItem> withB, withEmpty;
  } cases[] = {
      {"AddSet",
       [](KxDataSet& s, const KxDataSet& o) { s.AddSet(o); },
       {Item(1, 1, 1), Item(1, 1, 2), Item(1, 2, 1), Item(2, 1, 0), Item(3, 0, 0)},
       a},
      {"RemoveSet",
       [](KxDataSet& s, const KxDataSet& o) { s.RemoveSet(o); },
       {Item(1, 1, 1), Item(1, 2, 1)},
       a},
      {"Intersect",
       [](KxDataSet& s, const KxDataSet& o) { s.Intersect(o); },
       {Item(1, 1, 2), Item(2, 1, 0)},
       {}},
      {"Subtract",
       [](KxDataSet& s, const KxDataSet& o) { s.Subtract(o); },
       {Item(1, 1, 1), Item(1, 2, 1)},
       a},
  };
  std::unique_ptr<KxDataSet> setB(MakeSet(0, b)), empty(new KxDataSet);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The operations change their left side in place, so s is rebuilt from a before each call.
    // setB is passed as const and can serve all the cases.
    std::unique_ptr<KxDataSet> s(MakeSet(1, a)), expected(MakeSet(1, c.withB));
    c.op(*s, *setB);
    EXPECT_EQ(Keys(*expected), Keys(*s));
    s.reset(MakeSet(1, a));
    expected.reset(MakeSet(1, c.withEmpty));
    c.op(*s, *empty);
    EXPECT_EQ(Keys(*expected), Keys(*s));
  }
}

// Adding or removing a whole set walks both lists once; the outcome is that of adding or
// removing its items one by one, over overlapping, interleaved and disjoint sets.
TEST(KxDataSetTest, SetMergesMatchItemByItem)
{
  std::mt19937 random(11);
  for (int round = 0; round < 40; round++) {
    std::vector<KxPartItem> mine, theirs;
    // Keys come from 2 geometries, 3 parts and 61 indexes, 366 in all, with up to 80 draws per
    // side, so the two sets usually overlap in part. A size of 0 also covers an empty side.
    std::uniform_int_distribution<int> pick(0, 60), size(0, 80);
    for (int i = size(random); i > 0; i--)
      mine.push_back(Item(1 + pick(random) % 2, pick(random) % 3, pick(random), 255));
    for (int i = size(random); i > 0; i--)
      theirs.push_back(Item(1 + pick(random) % 2, pick(random) % 3, pick(random), 255));
    std::unique_ptr<KxDataSet> other(MakeSet(2, theirs));
    std::unique_ptr<KxDataSet> merged(MakeSet(1, mine)), added(MakeSet(1, mine));
    merged->AddSet(*other);
    for (int i = 0; i < other->GetNumItems(); i++) added->Add(*other->GetItem(i));
    EXPECT_EQ(Keys(*added), Keys(*merged)) << round;
    std::unique_ptr<KxDataSet> subtracted(MakeSet(1, mine)), removed(MakeSet(1, mine));
    subtracted->RemoveSet(*other);
    // Many of these items are not in the set; Remove then changes nothing, and RemoveSet has to
    // skip them in the same way.
    for (int i = 0; i < other->GetNumItems(); i++) removed->Remove(*other->GetItem(i));
    EXPECT_EQ(Keys(*removed), Keys(*subtracted)) << round;
    // A set merged with itself or emptied by itself.
    merged->AddSet(*merged);
    EXPECT_EQ(Keys(*added), Keys(*merged));
    subtracted->RemoveSet(*other);
    // Here the argument is the very set being changed, so the list being read shrinks during the
    // call. The result must still be empty.
    removed->RemoveSet(*removed);
    EXPECT_EQ(0, removed->GetNumItems());
  }
}

// The set's own copies and records handed over by callers live side by side: a random
// run of every way in and out keeps the items of a reference list, an item keeps its
// address while it stays, a handed-over record is held itself, and emptying the set
// (which frees its blocks) leaves it usable. The sanitizers catch a record released the
// wrong way.
TEST(KxDataSetTest, CopiesAndHandedOverRecordsMixAndKeepTheirAddresses)
{
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pick(0, 199), step(0, 9), length(0, 40);
  KxDataSet set;
  // A std::set of keys is sorted and free of duplicates by itself, so it can be compared directly
  // with the set's item list after each round.
  std::set<Key> reference;
  // Sorted distinct items; after the last item of the set (the appending road) or mixed in.
  const auto batch = [&](bool afterLast) {
    // All items in this test share geometry 1 and part 1, so the index alone decides the order. If
    // the last item has index 120, the batch draws from 121 to 320 and lies wholly behind it.
    const int first =
        afterLast && set.GetNumItems() > 0 ? set.GetItem(set.GetNumItems() - 1)->item + 1 : 0;
    // Collecting the keys in a std::set sorts them and drops repeated draws, which gives the
    // sorted, distinct input that AddSortedItems and RemoveSortedItems are given here.
    std::set<Key> keys;
    for (int i = length(random); i > 0; i--) keys.insert(KeyOf(Item(1, 1, first + pick(random))));
    std::vector<KxPartItem> items;
    for (const Key& k : keys) items.push_back(Item(1, 1, std::get<2>(k)));
    return items;
  };
  for (int round = 0; round < 400; round++) {
    // Address and key of the items before the step. The key is copied because the step may free
    // the item; from then on the old address is only compared, not dereferenced.
    std::vector<std::pair<const KxPartItem*, Key>> held;
    for (int i = 0; i < set.GetNumItems(); i++)
      held.emplace_back(set.GetItem(i), KeyOf(*set.GetItem(i)));
    // Set when a step gives the set a record of the caller's; the end of the round then checks
    // that the set holds this very address and not a copy.
    const KxPartItem* handed = nullptr;
    const KxPartItem one = Item(1, 1, pick(random));
    switch (step(random)) {
      case 0:
        set.Add(one);
        reference.insert(KeyOf(one));
        break;
      case 1:
      case 2: {
        const std::vector<KxPartItem> items = batch(step(random) < 5);
        ASSERT_TRUE(set.AddSortedItems(items.data(), int(items.size())));
        for (const KxPartItem& item : items) reference.insert(KeyOf(item));
        break;
      }
      case 3: {
        KxPartItem* record = new KxPartItem(one);
        // AddItems sets the pointer to null when it takes the record, so the address is saved
        // beforehand for the later check.
        KxPartItem* const given = record;
        ASSERT_TRUE(set.AddItems(&record, 1));
        // insert().second is true if the key was new to the reference. That must coincide with the
        // set having taken the record, seen as a null pointer.
        EXPECT_EQ(reference.insert(KeyOf(one)).second, record == nullptr);
        if (record)
          delete record;  // an equal item was there: still the caller's
        else
          handed = given;
        break;
      }
      case 4:
        set.Remove(one);
        reference.erase(KeyOf(one));
        break;
      case 5:
        // An empty set has nothing to remove, and the modulo below would divide by zero. This
        // break leaves the switch, not just the if.
        if (set.GetNumItems() == 0) break;
        {
          const int at = pick(random) % set.GetNumItems();
          // The key has to be read before RemoveAt, which may free the item.
          reference.erase(KeyOf(*set.GetItem(at)));
          set.RemoveAt(at);
        }
        break;
      case 6: {
        const std::vector<KxPartItem> items = batch(false);
        set.RemoveSortedItems(items.data(), int(items.size()));
        for (const KxPartItem& item : items) reference.erase(KeyOf(item));
        break;
      }
      case 7: {
        // Growing by a handed-over record put in place and sorted, or shortening.
        const int n = set.GetNumItems();
        // The growing branch needs a key that is not there yet, because the reference could not
        // represent a duplicate. If the key is present, the set is shortened instead.
        if (pick(random) % 2 == 0 && reference.count(KeyOf(one)) == 0) {
          ASSERT_TRUE(set.Reserve(n + 1));
          KxPartItem* record = new KxPartItem(one);
          // Slot n is the one Reserve just added. The record may be out of order there until Sort
          // moves it; its slot changes but its address must not.
          set.SetItemAt(n, record);
          set.Sort();
          reference.insert(KeyOf(one));
          handed = record;
        } else {
          // A smaller count drops items from the end: with 7 items the first 3 stay, and the
          // reference is cut at the same place.
          ASSERT_TRUE(set.Reserve(n / 2));
          reference.erase(std::next(reference.begin(), n / 2), reference.end());
        }
        break;
      }
      case 8: {
        // A slot's record replaced by an equal handed-over one.
        if (set.GetNumItems() == 0) break;
        KxPartItem* record = new KxPartItem(*set.GetItem(pick(random) % set.GetNumItems()));
        // The new record equals the one it replaces, so the order holds without a Sort. FindItem
        // supplies the slot of that equal item.
        set.SetItemAt(set.FindItem(*record), record);
        handed = record;
        break;
      }
      default:
        // Clearing takes both step 9 and a round divisible by 3, about one round in thirty, so the
        // set has time to grow and mix both kinds of record in between.
        if (round % 3 == 0) {
          set.Clear();
          reference.clear();
        }
        break;
    }
    ASSERT_EQ(std::vector<Key>(reference.begin(), reference.end()), Keys(set)) << round;
    // An item that stayed kept its address, unless its slot was given another record.
    for (const auto& h : held) {
      const int at =
          set.FindItem(Item(std::get<0>(h.second), std::get<1>(h.second), std::get<2>(h.second)));
      // Only one step runs per round, so an item found both before and after it was there
      // throughout and must have the same address. The record handed over in this round is exempt,
      // as it may have replaced an equal one.
      if (at >= 0 && set.GetItem(at) != handed) EXPECT_EQ(h.first, set.GetItem(at)) << round;
    }
    if (handed) EXPECT_EQ(handed, set.GetItem(set.FindItem(*handed))) << round;
  }
  KxDataSet copy(set);
  EXPECT_TRUE(copy == set);
}

TEST(KxDataSetTest, AddItemsTakesOnlyTheRecordsItInserts)
{
  KxDataSet set;
  set.Add(Item(1, 1, 5));
  // The records are unsorted and the middle one equals an item already in the set. AddItems still
  // returns true; the pointers it leaves non-null tell the caller what was not taken.
  KxPartItem* records[] = {new KxPartItem(Item(1, 1, 7)), new KxPartItem(Item(1, 1, 5)),
                           new KxPartItem(Item(1, 1, 1))};
  KxPartItem* duplicate = records[1];
  ASSERT_TRUE(set.AddItems(records, 3));
  EXPECT_EQ(nullptr, records[0]);
  EXPECT_EQ(duplicate, records[1]);  // still the caller's
  EXPECT_EQ(nullptr, records[2]);
  delete duplicate;
  EXPECT_EQ(std::vector<Key>({Key(1, 1, 1, 255), Key(1, 1, 5, 255), Key(1, 1, 7, 255)}), Keys(set));
}

TEST(KxDataSetTest, CopyTypeAndComparison)
{
  std::unique_ptr<KxDataSet> a(new KxDataSet);
  // The type is set before the items are added, because changing it empties the set. The end of
  // the test shows this: setting 4 again keeps both items, setting 1 removes them.
  a->SetItemType(4);
  a->SetID(4);
  a->Add(Item(1, 1, 1));
  a->Add(Item(1, 1, 3));
  a->SetExtraValue(9);
  KxDataSet b;
  b.SetItemType(1);
  b = *a;
  EXPECT_EQ(4, b.GetID());
  EXPECT_EQ(1, b.GetItemType());  // the type and the extra value stay
  EXPECT_EQ(0, b.GetExtraValue());
  EXPECT_TRUE(b == *a);
  // The copy has its own item list: removing from c must leave a with its 2 items, as the later
  // count confirms.
  KxDataSet c(*a);
  EXPECT_TRUE(c == *a);
  c.Remove(Item(1, 1, 3));
  EXPECT_TRUE(c != *a);
  EXPECT_FALSE(c.Remove(Item(1, 1, 3)));

  a->SetItemType(4);
  EXPECT_EQ(2, a->GetNumItems());
  a->SetItemType(1);
  EXPECT_EQ(0, a->GetNumItems());
}

// ---------------------------------------------------------------- manager

TEST(KxDataSetManagerTest, SetIDsAndOwnership)
{
  KxDataSetManager manager(nullptr);
  // IDs 0, 1 and 3 leave a gap, so the next set without an ID gets 2 while its list index is 3.
  // With 0 to 3 taken, the first free ID is then 4.
  for (int id : {0, 1, 3}) ASSERT_GE(manager.AddSet(MakeSet(id, {})), 0);
  KxDataSet* fresh = new KxDataSet;
  EXPECT_EQ(3, manager.AddSet(fresh));
  EXPECT_EQ(2, fresh->GetID());
  EXPECT_EQ(&manager, fresh->GetManager());
  EXPECT_EQ(4, manager.GetFirstFreeSetID());

  KxDataSet* taken = MakeSet(1, {});
  EXPECT_EQ(-1, manager.AddSet(taken));
  EXPECT_EQ(nullptr, taken->GetManager());
  delete taken;  // refused: still the caller's

  g_destroyedSets = 0;
  CountedSet* counted = new CountedSet;
  counted->SetID(10);
  ASSERT_EQ(4, manager.AddSet(counted));
  CountedSet* replacement = new CountedSet;
  replacement->SetID(3);  // another set has 3: nothing happens
  EXPECT_FALSE(manager.SetSetAt(4, replacement));
  // The refused call left the replacement with the caller, so it can be given a free ID and
  // offered again. The accepted call deletes the set that was in the slot, which raises the
  // counter to 1.
  replacement->SetID(11);
  EXPECT_TRUE(manager.SetSetAt(4, replacement));
  EXPECT_EQ(1, g_destroyedSets);
  EXPECT_EQ(replacement, manager.GetSetByID(11));
  EXPECT_EQ(-1, manager.FindSetIndex(10));
  KxDataSet* fifth = new KxDataSet;
  // ID -1 becomes the first free one: 4, as set 0 is still in the list when it is chosen.
  EXPECT_TRUE(manager.SetSetAt(0, fifth));
  EXPECT_EQ(4, fifth->GetID());

  manager.GetSetByID(1)->Add(Item(0, 0, 1));
  manager.GetSetByID(2)->Add(Item(0, 0, 1));
  manager.GetSetByID(2)->Add(Item(0, 0, 2));
  EXPECT_EQ(3, manager.GetTotalItems());
  EXPECT_EQ(1, manager.FindSetContaining(Item(0, 0, 1), nullptr));
  // The filter holds list indexes while the result is a set ID. Index 3 is the set with ID 2,
  // which contains the item; the set with ID 3 is empty and sits at index 2.
  KxIntArray onlyLast(3);
  EXPECT_EQ(2, manager.FindSetContaining(Item(0, 0, 1), &onlyLast));
  EXPECT_EQ(-1, manager.FindSetContaining(Item(0, 0, 9), nullptr));
  KxIntArray ids;
  manager.GetSetIDs(ids);
  EXPECT_EQ(std::vector<int>({4, 1, 3, 2, 11}),
            std::vector<int>(ids.GetData(), ids.GetData() + ids.GetCount()));

  // DeleteSets takes set IDs, unlike the index filter above. IDs 11 and 3 are removed and the
  // unknown 99 is skipped, so 5 sets become 3 and index 3 is then out of range.
  KxIntArray toDelete(11, 3, 99);
  manager.DeleteSets(&toDelete);
  EXPECT_EQ(2, g_destroyedSets);
  EXPECT_EQ(3, manager.GetNumSets());
  EXPECT_FALSE(manager.DeleteSetAt(3));
  EXPECT_EQ(nullptr, manager.GetSetAt(3));
}

TEST(KxDataSetManagerTest, ChangeCounterFollowsTheRules)
{
  KxDataSetManager manager(nullptr);
  KxDataSet* set = new KxDataSet;
  manager.AddSet(set);
  KxDataSet other;
  other.SetID(0);  // assigning it keeps the set's ID 0
  other.Add(Item(0, 0, 4));
  other.Add(Item(0, 0, 6));

  typedef void (*Step)(KxDataSetManager&, KxDataSet&, const KxDataSet&);
  // The steps run in this order on one set, and their expected counts depend on what earlier steps
  // left. By index the items go 1; 1, 4, 6; 0, 4, 6 after SetItemAt; 0, 6 after Remove; 6 after
  // Intersect; 4, 6 after the assignment. Inserting or moving a step changes the counts after it.
  const struct {
    const char* name;
    Step step;
    int bumps;
  } steps[] = {
      {"Add", [](KxDataSetManager&, KxDataSet& s, const KxDataSet&) { s.Add(Item(0, 0, 1)); }, 1},
      {"Add present",
       [](KxDataSetManager&, KxDataSet& s, const KxDataSet&) { s.Add(Item(0, 0, 1)); }, 0},
      {"AddSet of two", [](KxDataSetManager&, KxDataSet& s, const KxDataSet& o) { s.AddSet(o); },
       2},
      {"Sort", [](KxDataSetManager&, KxDataSet& s, const KxDataSet&) { s.Sort(); }, 0},
      {"SetItemAt",
       [](KxDataSetManager&, KxDataSet& s, const KxDataSet&) {
         s.SetItemAt(0, new KxPartItem(Item(0, 0, 0)));
       },
       0},
      {"Remove", [](KxDataSetManager&, KxDataSet& s, const KxDataSet&) { s.Remove(Item(0, 0, 4)); },
       1},
      {"Intersect", [](KxDataSetManager&, KxDataSet& s, const KxDataSet& o) { s.Intersect(o); }, 1},
      {"assign", [](KxDataSetManager&, KxDataSet& s, const KxDataSet& o) { s = o; }, 0},
      {"Clear", [](KxDataSetManager&, KxDataSet& s, const KxDataSet&) { s.Clear(); }, 1},
      {"AddSet to manager",
       [](KxDataSetManager& m, KxDataSet&, const KxDataSet&) { m.AddSet(new KxDataSet); }, 1},
      {"DeleteSet", [](KxDataSetManager& m, KxDataSet&, const KxDataSet&) { m.DeleteSet(1); }, 1},
      {"DeleteAllSets from 1",
       [](KxDataSetManager& m, KxDataSet&, const KxDataSet&) { m.DeleteAllSets(1); }, 1},
      {"DeleteSets null",
       [](KxDataSetManager& m, KxDataSet&, const KxDataSet&) { m.DeleteSets(nullptr); }, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // The counter is read anew before each step, so bumps is the change made by that step alone
    // and one wrong count does not spoil the rest.
    const int before = manager.GetChangeCounter();
    s.step(manager, *set, other);
    EXPECT_EQ(before + s.bumps, manager.GetChangeCounter());
  }
  EXPECT_EQ(0, manager.GetNumSets());
}

TEST(KxDataSetManagerTest, NamesComeFromTheDatabasesMetadata)
{
  KxDatabase database;
  ASSERT_NE(nullptr, database.GetDataSetManager());
  KxDataSetInfo* info = new KxDataSetInfo;
  info->m_iID = 5;
  info->m_sName = KxString(u"Flange");
  info->m_sDescription = KxString(u"bolted ring");
  database.GetMetaData()->m_apSetInfo.Add(info);

  KxDataSet* set = MakeSet(5, {});
  // This set has the same ID as the metadata entry but belongs to no manager, so it has no way to
  // the database and its name stays empty.
  KxDataSet loose;
  loose.SetID(5);
  EXPECT_TRUE(loose.GetName().IsEmpty());
  ASSERT_GE(database.GetDataSetManager()->AddSet(set), 0);
  EXPECT_EQ(KxString(u"Flange"), set->GetName());
  EXPECT_EQ(KxString(u"bolted ring"), set->GetDescription());
  // The name is looked up by the current ID on each call and not stored in the set. No entry has
  // ID 6, so the name becomes empty at once.
  set->SetID(6);
  EXPECT_TRUE(set->GetName().IsEmpty());
}

TEST(KxDataSetTest, AFailedAddLeavesTheSetSortedAndUsable)
{
  KxDataSet set;
  // The debug mode and the allocation failure are global switches. The old mode is kept and both
  // are put back after the loop, so later checks and tests run under normal conditions.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  for (int i = 0; i < 40; i++) {
    KxSetAllocationFailure(i % 5 == 0 ? 1 : 0);
    // 17 and 40 share no factor, so the index takes each value from 0 to 39 once, in scattered
    // order: 0, 17, 34, 11, 28. With no duplicates, a final count below 40 can come only from
    // failed additions.
    set.Add(Item(1, 1, (i * 17) % 40));
  }
  KxSetAllocationFailure(0);
  KxSetDebugMode(debug);
  std::vector<Key> keys = Keys(set);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_LT(set.GetNumItems(), 40);
  // Adding all 40 again refuses those already present and fills the gaps. Exactly 40 items shows
  // that the failures neither lost nor doubled an item.
  for (int i = 0; i < 40; i++) set.Add(Item(1, 1, i));
  EXPECT_EQ(40, set.GetNumItems());
}

}  // namespace
