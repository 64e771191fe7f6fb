// The four int-keyed hash tables: slot placement, growth, removal, iteration
// orders, and randomized comparison against the standard containers.
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_IntVHash.h"
#include "vsy/vsy_KeyHash_p.h"
#include "vsy/vsy_VHashTable.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kittest::P;

// The vector is sized from the count first, since vsy_HashTableAllKeys only receives a bare
// pointer and fills as many entries as the table holds, key 0 included.
std::vector<int> allKeys(vsy_HashTable* t)
{
  int n = 0;
  vsy_HashTableCount(t, &n);
  std::vector<int> keys(static_cast<size_t>(n));
  vsy_HashTableAllKeys(t, keys.data());
  return keys;
}

// The loop is bounded by the count and not by a null data pointer, because null is a value the
// table can store. After the last entry one more step is taken, and it must deliver key 0 with
// null data.
std::vector<std::pair<int, void*>> iterate(vsy_HashTable* t, bool ordered)
{
  std::vector<std::pair<int, void*>> out;
  ordered ? vsy_HashTableInitIterOrder(t) : vsy_HashTableInitIter(t);
  int count = 0;
  vsy_HashTableCount(t, &count);
  for (int i = 0; i < count; ++i) {
    int key;
    void* data;
    vsy_HashTableNextIter(t, &key, &data);
    out.emplace_back(key, data);
  }
  // Both are preset to values the end of the iteration does not deliver, so the checks below prove
  // that the extra step writes its outputs.
  int key = -1;
  void* data = P(1);
  vsy_HashTableNextIter(t, &key, &data);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(data, nullptr);
  return out;
}

// What a Print function writes to the kit print stream.
using kittest::printed;

TEST(HashTable, SlotPlacementAndOrdersOfThePartsExample)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  void* d = nullptr;
  // Lookups on a table with no entries, once with an ordinary key and once with key 0, which the
  // table treats apart from the others.
  vsy_HashTableLookup(t, 7, &d);
  EXPECT_EQ(d, nullptr);
  vsy_HashTableLookup(t, 0, &d);
  EXPECT_EQ(d, nullptr);

  vsy_HashTableInsert(t, 0, P(10));
  vsy_HashTableInsert(t, 5, P(50));
  vsy_HashTableInsert(t, -3, P(30));
  int n, hw, maxkey;
  vsy_HashTableCount(t, &n);
  vsy_HashTableHighWater(t, &hw);
  vsy_HashTableMaxKey(t, &maxkey);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(hw, 5);  // 11 slots
  EXPECT_EQ(maxkey, 5);
  // 5 sits in slot 6 and -3 in slot 8, so slot order gives 5 before -3.
  EXPECT_EQ(allKeys(t), (std::vector<int>{0, 5, -3}));
  auto ordered = iterate(t, true);
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0], std::make_pair(0, P(10)));
  EXPECT_EQ(ordered[1], std::make_pair(-3, P(30)));
  EXPECT_EQ(ordered[2], std::make_pair(5, P(50)));
  // The ordered iteration released its arrays: the next one is in slot order.
  auto slotorder = iterate(t, false);
  EXPECT_EQ(slotorder[1].first, 5);
  EXPECT_EQ(slotorder[2].first, -3);

  // Inserting a key that is already there replaces its pointer and leaves the count at 3.
  vsy_HashTableInsert(t, 5, P(51));
  vsy_HashTableCount(t, &n);
  vsy_HashTableLookup(t, 5, &d);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(d, P(51));
  vsy_HashTableEnd(t);
}

TEST(HashTable, GrowsAtHalfLoadThroughTheOddSizeSequence)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableDef(t, 0);
  // High-water marks of the sizes 11, 17, 25, 37, 55, 83, 125.
  const int expected[] = {5, 5, 5, 5, 5, 8, 8, 8, 12, 12, 12, 12, 18};
  // The table grows when the count passes half its slots. With 11 slots that is the sixth entry (6
  // > 5), giving 17 slots and a mark of 8; the ninth gives 25 and 12, the thirteenth 37 and 18.
  for (int i = 0; i < 13; ++i) {
    vsy_HashTableInsert(t, 100 + i, P(i + 1));
    int hw;
    vsy_HashTableHighWater(t, &hw);
    EXPECT_EQ(hw, expected[i]) << "after entry " << i + 1;
  }
  // Growth moves entries to other slots, so each key is looked up again after the three growth
  // steps.
  for (int i = 0; i < 13; ++i) {
    void* d;
    vsy_HashTableLookup(t, 100 + i, &d);
    EXPECT_EQ(d, P(i + 1));
  }
  vsy_HashTableDef(t, 50);  // 101 slots
  int hw;
  vsy_HashTableHighWater(t, &hw);
  EXPECT_EQ(hw, 50);
  vsy_HashTableEnd(t);
}

TEST(HashTable, RemovedSlotsKeepProbeChainsAndAreReused)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableDef(t, 0);
  // Find three keys that start their probe in the same slot of 11.
  std::vector<int> same;
  for (int k = 1; same.size() < 3; ++k) {
    // The product is formed in 64 bits because it leaves the int range at once. The multiplier
    // leaves 10 when divided by 11, so slot 4 is the start for 7, 18 and 29: 7 * 10 = 70 and 70 %
    // 11 = 4.
    int64_t h = static_cast<int64_t>(k) * INT64_C(2654435761);
    if (h % 11 == 4) same.push_back(k);
  }
  for (int k : same) vsy_HashTableInsert(t, k, P(k));
  EXPECT_EQ(allKeys(t), same);  // slots 4, 5, 6 in insertion order
  vsy_HashTableRemove(t, same[0]);
  void* d;
  vsy_HashTableLookup(t, same[2], &d);
  EXPECT_EQ(d, P(same[2]));               // found past the removed slot
  vsy_HashTableRemove(t, 99999);          // absent: nothing
  // Key 7 starts at slot 4, which its removal freed, so it returns there and the slot order is the
  // same as before the removal.
  vsy_HashTableInsert(t, same[0], P(7));  // takes the removed slot again
  EXPECT_EQ(allKeys(t), same);
  vsy_HashTableRemove(t, 0);  // absent key 0: nothing
  int n;
  vsy_HashTableCount(t, &n);
  EXPECT_EQ(n, 3);
  vsy_HashTableEnd(t);
}

TEST(HashTable, NegativeKeysOnlyGiveMaxKeyZeroAndForEachSeesEveryPointer)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableInsert(t, -1, P(1));
  vsy_HashTableInsert(t, -7, nullptr);
  vsy_HashTableInsert(t, 0, P(3));
  int maxkey = -1;
  vsy_HashTableMaxKey(t, &maxkey);
  EXPECT_EQ(maxkey, 0);
  // Static, so that the lambda can use it without a capture and still convert to a plain function
  // pointer. It outlives the test body, hence the clear before use.
  static std::vector<void*> seen;
  seen.clear();
  vsy_HashTableForEach(t, [](void* p) { seen.push_back(p); });
  std::sort(seen.begin(), seen.end());
  // Three entries but two calls: the null stored under -7 is not passed to the callback. The
  // pointers are sorted first, so the check does not depend on the visiting order.
  EXPECT_EQ(seen, (std::vector<void*>{P(1), P(3)}));
  vsy_HashTableClear(t);
  int n;
  vsy_HashTableCount(t, &n);
  EXPECT_EQ(n, 0);
  void* d;
  vsy_HashTableLookup(t, -1, &d);
  EXPECT_EQ(d, nullptr);
  vsy_HashTableEnd(t);
  // Ending a null table must simply return.
  vsy_HashTableEnd(nullptr);
}

// The slot order a table of the Part must show: linear probing from
// |k * 2654435761| mod size, removed slots reused, growth by size + size/2
// made odd with live slots re-inserted in slot order.
class SlotModel {
 public:
  // Key 0 never takes a slot but counts towards the growth threshold.
  void insert(int k)
  {
    // Key 0 marks an empty slot, so its presence is kept in a flag. Adding it raises the count but
    // does not grow the table, even past half; the next new key then triggers the growth.
    if (k == 0) {
      if (!zero_) ++count_;
      zero_ = true;
      return;
    }
    int s = probeFor(k);
    // A key already present keeps its slot and must not be counted twice. The model holds no data,
    // so nothing else changes.
    if (slots_[s].first == k) return;
    slots_[s] = {k, false};
    // The new key is placed before the check, so it first takes a slot in the old table and is
    // then moved with the rest. With 11 slots, the sixth entry gets here with 6 > 5.
    if (++count_ > static_cast<int>(slots_.size()) / 2) grow();
  }
  void remove(int k)
  {
    if (k == 0) {
      if (zero_) --count_;
      zero_ = false;
      return;
    }
    for (size_t n = 0, h = hash(k); n < slots_.size(); ++n, h = (h + 1) % slots_.size()) {
      if (slots_[h].first == k) {
        // The slot is marked removed and not empty. Keys that were placed further along the same
        // probe would otherwise be cut off: with 7, 18 and 29 in slots 4, 5 and 6, a clean slot 4
        // would hide the other two.
        slots_[h] = {0, true};
        --count_;
        return;
      }
      // A slot that was never used ends the search, since an insertion would have taken it before
      // going further. A removed slot does not end it.
      if (slots_[h].first == 0 && !slots_[h].second) return;
    }
  }
  std::vector<int> order() const
  {
    std::vector<int> out;
    // Key 0 is not in the slots and so not in this list; the caller has to put it in front when it
    // is present.
    for (auto& s : slots_)
      if (s.first) out.push_back(s.first);
    return out;
  }

 private:
  size_t hash(int k) const
  {
    // The sign is dropped after multiplying, so k and -k start at the same slot. The largest
    // magnitude, 2^31 times the multiplier, is about 5.7e18 and still fits in 64 signed bits. For
    // -3 and 11 slots the start is 30 % 11 = 8.
    int64_t h = static_cast<int64_t>(k) * INT64_C(2654435761);
    return static_cast<size_t>((h < 0 ? -h : h) % static_cast<int64_t>(slots_.size()));
  }
  int probeFor(int k) const
  {
    int firstfree = -1;
    // The loop is bounded by the table size because removals can leave no clean slot to stop at.
    for (size_t n = 0, h = hash(k); n < slots_.size(); ++n, h = (h + 1) % slots_.size()) {
      if (slots_[h].first == k) return static_cast<int>(h);
      if (slots_[h].first == 0) {
        // The first free slot is remembered, but the search goes on past removed slots, as the key
        // may sit further along. With slot 4 removed and 18 in slot 5, inserting 18 must find slot
        // 5 and not create a second entry in slot 4.
        if (firstfree < 0) firstfree = static_cast<int>(h);
        if (!slots_[h].second) break;
      }
    }
    return firstfree;
  }
  void grow()
  {
    // 11 gives 11 + 5 = 16, made odd as 17; 17 gives 17 + 8 = 25, which is odd already.
    size_t n = slots_.size() + slots_.size() / 2;
    if (n % 2 == 0) ++n;
    // The old slots are copied before the reset, because hash and probeFor work on the size of
    // slots_ and must see the new one while keys are placed again.
    auto old = slots_;
    slots_.assign(n, {0, false});
    // The count is rebuilt from the flag for key 0 and the live keys moved below. Removed marks
    // are not carried over.
    count_ = zero_ ? 1 : 0;
    for (auto& s : old)
      if (s.first) {
        slots_[probeFor(s.first)] = {s.first, false};
        ++count_;
      }
  }
  // Each slot is a key and a removed mark: {0, false} was never used, {0, true} was removed, and a
  // nonzero key is live. Live slots stay at no more than half after each insertion of a new
  // nonzero key, so probeFor finds a place.
  std::vector<std::pair<int, bool>> slots_ = std::vector<std::pair<int, bool>>(11, {0, false});
  int count_ = 0;
  bool zero_ = false;
};

TEST(HashTable, RandomOperationsAgreeWithStdMapAndTheSlotModel)
{
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    vsy_HashTable* t = vsy_HashTableBegin();
    std::map<int, void*> ref;
    SlotModel model;
    // The first ten rounds draw from 121 keys, so replacing, removing and reusing slots happen
    // often. The others draw from 10001 keys, where most insertions are new and the table keeps
    // growing.
    int range = round < 10 ? 60 : 5000;
    std::uniform_int_distribution<int> key(-range, range);
    for (int op = 0; op < 3000; ++op) {
      int k = key(rng);
      int what = static_cast<int>(rng() % 10);
      // Six in ten operations insert, three remove and one looks up, so the table fills up over a
      // round.
      if (what < 6) {
        void* d = P(k * 3 + 1 + op);
        vsy_HashTableInsert(t, k, d);
        ref[k] = d;
        model.insert(k);
      } else if (what < 9) {
        vsy_HashTableRemove(t, k);
        ref.erase(k);
        model.remove(k);
      } else {
        void* d;
        vsy_HashTableLookup(t, k, &d);
        auto it = ref.find(k);
        ASSERT_EQ(d, it == ref.end() ? nullptr : it->second);
      }
    }
    int n;
    vsy_HashTableCount(t, &n);
    ASSERT_EQ(n, static_cast<int>(ref.size()));
    std::vector<int> slotkeys = model.order();
    // The table lists key 0 before its slots, while the model leaves it out.
    if (ref.count(0)) slotkeys.insert(slotkeys.begin(), 0);
    EXPECT_EQ(allKeys(t), slotkeys);
    auto ordered = iterate(t, true);
    std::vector<std::pair<int, void*>> expected(ref.begin(), ref.end());
    if (ref.count(0)) {  // key 0 first, then ascending
      // The map sorts negative keys before 0, as in -3, 0, 5, but the table delivers 0, -3, 5. The
      // pair is taken as a copy, since the erase below would invalidate a reference to it.
      auto zero =
          *std::find_if(expected.begin(), expected.end(), [](auto& e) { return e.first == 0; });
      expected.erase(std::find(expected.begin(), expected.end(), zero));
      expected.insert(expected.begin(), zero);
    }
    EXPECT_EQ(ordered, expected);
    vsy_HashTableEnd(t);
  }
}

TEST(IntHash, SharesTheSlotRuleAndPrintsItsSlots)
{
  vsy_IntHash* t = vsy_IntHashBegin();
  vsy_IntHashInsert(t, 5, 50);
  vsy_IntHashInsert(t, -3, 30);
  vsy_IntHashInsert(t, 0, 7);  // key 0 is an ordinary key here
  std::string out = printed([](void* p) { vsy_IntHashPrint(static_cast<vsy_IntHash*>(p)); }, t);
  EXPECT_NE(out.find("\n IntHash Object:\n numelt    = 3\n highwater = 5\n vsize     = 11\n"),
            std::string::npos);
  EXPECT_NE(out.find("i= 6, key= 5, val= 50\n"), std::string::npos);
  EXPECT_NE(out.find("i= 8, key= -3, val= 30\n"), std::string::npos);
  EXPECT_NE(out.find("i= 0, key= 0, val= 7\n"), std::string::npos);
  int keys[3] = {};
  // The two listed keys come in slot order, 5 from slot 6 and -3 from slot 8.
  vsy_IntHashAllKeys(t, keys);  // key 0 is not listed
  EXPECT_EQ(keys[0], 5);
  EXPECT_EQ(keys[1], -3);
  vsy_IntHashEnd(t);
}

TEST(IntHash, NullValueFreeKeyNameAndErrors)
{
  kittest::ErrorRecorder spy;
  vsy_IntHash* t = vsy_IntHashBegin();
  // Parameter 1 sets the value that stands for "not found". It is also the one value that can no
  // longer be inserted.
  vsy_IntHashSetParami(t, 1, -1);
  vsy_IntHashInsert(t, 4, 0);  // 0 is storable once the null value is -1
  int v = 99;
  vsy_IntHashLookup(t, 4, &v);
  EXPECT_EQ(v, 0);
  vsy_IntHashLookup(t, 5, &v);
  EXPECT_EQ(v, -1);
  vsy_IntHashInsert(t, 6, -1);
  // Exactly one report shows that storing 0 and looking up the absent key 5 raised none.
  ASSERT_EQ(spy.All().size(), 1u);
  EXPECT_EQ(spy.Last().name, "vsy_IntHashInsert");
  EXPECT_EQ(spy.Last().code, 1);
  EXPECT_EQ(spy.Last().message, "key= 6, value= -1");
  // Reading the error code also resets it, so the second call gives 0.
  EXPECT_EQ(vsy_IntHashError(t), 1);
  EXPECT_EQ(vsy_IntHashError(t), 0);
  vsy_IntHashSetParami(t, 2, 0);
  EXPECT_EQ(spy.Last().message, "type= 2");
  EXPECT_EQ(vsy_IntHashError(t), 2);

  vsy_IntHashInsert(t, 1, 10);
  vsy_IntHashInsert(t, 2, 20);
  int k;
  // Keys 1, 2 and 4 are in use, as the insertion of 6 was refused, so 3 is the lowest free
  // positive key. Once 3 is inserted the next is 5.
  vsy_IntHashFreeKey(t, &k);
  EXPECT_EQ(k, 3);
  vsy_IntHashFreeKey(t, &k);
  EXPECT_EQ(k, 3);  // same until inserted
  vsy_IntHashInsert(t, 3, 30);
  vsy_IntHashFreeKey(t, &k);
  EXPECT_EQ(k, 5);

  // Room for 80 characters and the terminator; longer names are cut to 80.
  char name[81];
  vsy_IntHashGetName(t, name);
  EXPECT_STREQ(name, "");
  vsy_IntHashSetName(t, std::string(100, 'x').c_str());
  vsy_IntHashGetName(t, name);
  EXPECT_EQ(std::string(name), std::string(80, 'x'));

  vsy_IntHashClear(t);
  int n;
  vsy_IntHashCount(t, &n);
  EXPECT_EQ(n, 0);
  // Clearing removes the entries but keeps the null value, so a miss still gives -1 and not 0.
  vsy_IntHashLookup(t, 1, &v);
  EXPECT_EQ(v, -1);
  vsy_IntHashEnd(t);
}

TEST(IntHash, RandomInsertionsAgreeWithUnorderedMap)
{
  std::mt19937 rng(7);
  vsy_IntHash* t = vsy_IntHashBegin();
  std::map<int, int> ref;
  for (int i = 0; i < 20000; ++i) {
    int k = static_cast<int>(rng() % 30000) - 15000;
    // Values start at 1 because 0 is the default null value, which cannot be stored and which ends
    // the iteration below.
    int v = static_cast<int>(rng() % 1000) + 1;
    vsy_IntHashInsert(t, k, v);
    ref[k] = v;
  }
  int n;
  vsy_IntHashCount(t, &n);
  EXPECT_EQ(n, static_cast<int>(ref.size()));
  // The range reaches beyond the keys drawn, -15000 to 14999, so misses are tested at both ends
  // too.
  for (int k = -15001; k <= 15001; ++k) {
    int v;
    vsy_IntHashLookup(t, k, &v);
    auto it = ref.find(k);
    ASSERT_EQ(v, it == ref.end() ? 0 : it->second) << k;
  }
  std::map<int, int> seen;
  vsy_IntHashInitIter(t);
  for (;;) {
    int k, v;
    vsy_IntHashNextIter(t, &k, &v);
    if (v == 0) break;
    seen[k] = v;
  }
  EXPECT_EQ(seen, ref);
  vsy_IntHashEnd(t);
}

TEST(IntVHash, ByteHashSlotsOfThePartsExample)
{
  const int one[] = {1};
  const int pair[] = {1, 2};
  EXPECT_EQ(vsy_keyhash::intsHash(one, 1, 11), 5);
  EXPECT_EQ(vsy_keyhash::intsHash(pair, 2, 11), 8);
  const int zero[] = {0, 11};  // hash 0 becomes 1: slot 0 is never used
  EXPECT_EQ(vsy_keyhash::intsHash(zero, 1, 11), 1);
  // Negative bytes and huge sizes wrap instead of overflowing.
  const int neg[] = {-1, -2, -3};
  // The size lies just below the largest int, so the hash has to stay between 1 and size - 1
  // without leaving the int range on the way.
  int h = vsy_keyhash::intsHash(neg, 3, 2147483629);
  EXPECT_GT(h, 0);
  EXPECT_LT(h, 2147483629);
}

TEST(IntVHash, ZeroKeyRemovalAndIterationOrder)
{
  vsy_IntVHash* t = vsy_IntVHashBegin();
  // Keys of two ints; a requested size of 0 still gives the smallest table, with a mark of 5.
  vsy_IntVHashDef(t, 2, 0);
  int k, hw;
  vsy_IntVHashInq(t, &k, &hw);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(hw, 5);
  const int a[] = {1, 2}, b[] = {0, 0}, c[] = {7, -1};
  vsy_IntVHashInsert(t, a, 12);
  vsy_IntVHashInsert(t, c, 71);
  vsy_IntVHashInsert(t, b, 5);
  int v;
  vsy_IntVHashLookup(t, b, &v);
  EXPECT_EQ(v, 5);
  int key[2];
  // The all-zero key was inserted last, so coming first is not a matter of insertion order.
  vsy_IntVHashInitIter(t);
  vsy_IntVHashNextIter(t, key, &v);
  EXPECT_EQ(key[0], 0);
  EXPECT_EQ(v, 5);  // the all-zero key comes first
  vsy_IntVHashRemove(t, a);
  vsy_IntVHashLookup(t, a, &v);
  EXPECT_EQ(v, 0);
  vsy_IntVHashLookup(t, c, &v);
  EXPECT_EQ(v, 71);
  vsy_IntVHashRemove(t, b);
  int n;
  vsy_IntVHashCount(t, &n);
  EXPECT_EQ(n, 1);
  // Only {7, -1} is left, so the whole printed text can be compared without regard to slot order.
  EXPECT_EQ(printed([](void* p) { vsy_IntVHashPrint(static_cast<vsy_IntVHash*>(p)); }, t),
            "key= 7 -1 , value= 71\n");
  vsy_IntVHashEnd(t);
}

TEST(IntVHash, RandomOperationsAgreeWithStdMap)
{
  std::mt19937 rng(99);
  for (int k = 1; k <= 3; ++k) {
    vsy_IntVHash* t = vsy_IntVHashBegin();
    vsy_IntVHashDef(t, k, 0);
    std::map<std::vector<int>, int> ref;
    for (int op = 0; op < 6000; ++op) {
      std::vector<int> key(static_cast<size_t>(k));
      // Components run from -4 to 4, giving 9, 81 or 729 possible keys for lengths 1 to 3, so
      // removals often hit a present key and the all-zero key turns up as well.
      for (int& x : key) x = static_cast<int>(rng() % 9) - 4;
      if (rng() % 3) {
        int v = static_cast<int>(rng() % 100) + 1;
        vsy_IntVHashInsert(t, key.data(), v);
        ref[key] = v;
      } else {
        vsy_IntVHashRemove(t, key.data());
        ref.erase(key);
      }
    }
    std::map<std::vector<int>, int> seen;
    vsy_IntVHashInitIter(t);
    std::vector<int> key(static_cast<size_t>(k));
    for (;;) {
      int v;
      vsy_IntVHashNextIter(t, key.data(), &v);
      // Stored values are 1 to 100, so 0 can only mean the end of the iteration.
      if (v == 0) break;
      seen[key] = v;
    }
    EXPECT_EQ(seen, ref) << "key length " << k;
    int n;
    vsy_IntVHashCount(t, &n);
    EXPECT_EQ(n, static_cast<int>(ref.size()));
    vsy_IntVHashEnd(t);
  }
}

TEST(VHashTable, DefRulesGrowthAndReports)
{
  kittest::ErrorRecorder spy;
  vsy_VHashTable* t = vsy_VHashTableBegin();
  const int key[3] = {1, 2, 3};
  // Inserting without a key length is reported under the name of the Def function, and the lookup
  // that follows must give null.
  vsy_VHashTableInsert(t, key, P(1));  // never given a key length
  ASSERT_GT(spy.Count(), 0u);
  EXPECT_EQ(spy.Last().name, "vsy_VHashTableDef");
  EXPECT_EQ(spy.Last().message, "size= 0");
  void* d = P(5);
  vsy_VHashTableLookup(t, key, &d);
  EXPECT_EQ(d, nullptr);
  // A length of 4 is refused, yet the table can still be defined with length 3 afterwards.
  vsy_VHashTableDef(t, 4, 10);
  EXPECT_EQ(spy.Last().message, "size= 4");
  vsy_VHashTableDef(t, 3, 0);
  int k, hw;
  vsy_VHashTableInq(t, &k, &hw);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(hw, 5);  // vsy_HashSize(5) = 11
  for (int i = 1; i <= 6; ++i) {
    const int kk[3] = {i, i, i};
    // The sixth key passes the mark of 5 and makes the table grow. The third carries a null
    // pointer, to show how lookup, count and callback treat it.
    vsy_VHashTableInsert(t, kk, i == 3 ? nullptr : P(i));
  }
  vsy_VHashTableInq(t, &k, &hw);
  EXPECT_EQ(hw, 11);  // grown to vsy_HashSize(11) = 23
  const int three[3] = {3, 3, 3};
  d = P(9);
  vsy_VHashTableLookup(t, three, &d);
  EXPECT_EQ(d, nullptr);  // NULL is stored like any pointer
  int count = 0;
  static int calls;
  calls = 0;
  vsy_VHashTableForEach(t, [](void*) { ++calls; });
  // The entry with the null pointer is counted, giving 6, but the callback is not run for it. A
  // lookup alone cannot tell such an entry from an absent key.
  EXPECT_EQ(calls, 5);
  vsy_VHashTableCount(t, &count);
  EXPECT_EQ(count, 6);
  std::string out =
      printed([](void* p) { vsy_VHashTablePrint(static_cast<vsy_VHashTable*>(p)); }, t);
  // rfind with position 0 matches only at the start of the text, so this requires the output to
  // begin with the header.
  EXPECT_EQ(
      out.rfind("\n VHashTable Object:\n numelt    = 6\n highwater = 11\n vsize     = 23\n", 0),
      0u);
  EXPECT_NE(out.find(", key=  1 1 1\np= "), std::string::npos);
  vsy_VHashTableEnd(t);
}

TEST(VHashTable, RandomOperationsAgreeWithStdMap)
{
  std::mt19937 rng(2024);
  for (int k = 2; k <= 3; ++k) {
    vsy_VHashTable* t = vsy_VHashTableBegin();
    vsy_VHashTableDef(t, k, 0);
    std::map<std::array<int, 3>, void*> ref;
    for (int op = 0; op < 8000; ++op) {
      // With k = 2 the third component stays 0 in each key, so one map type serves both lengths
      // and still compares with what the table delivers.
      std::array<int, 3> key{0, 0, 0};
      for (int j = 0; j < k; ++j) key[static_cast<size_t>(j)] = static_cast<int>(rng() % 21) - 10;
      int what = static_cast<int>(rng() % 10);
      if (what < 5) {
        // The pointer is made from op + 1 and not op, because the iteration below takes null data
        // as its end.
        void* d = P(op + 1);
        vsy_VHashTableInsert(t, key.data(), d);
        ref[key] = d;
      } else if (what < 8) {
        vsy_VHashTableRemove(t, key.data());
        ref.erase(key);
      } else {
        void* d;
        vsy_VHashTableLookup(t, key.data(), &d);
        auto it = ref.find(key);
        ASSERT_EQ(d, it == ref.end() ? nullptr : it->second);
      }
    }
    std::map<std::array<int, 3>, void*> seen;
    vsy_VHashTableInitIter(t);
    for (;;) {
      std::array<int, 3> key{0, 0, 0};
      void* d;
      vsy_VHashTableNextIter(t, key.data(), &d);
      if (!d) break;
      seen[key] = d;
    }
    EXPECT_EQ(seen, ref);
    vsy_VHashTableClear(t);
    int n;
    vsy_VHashTableCount(t, &n);
    EXPECT_EQ(n, 0);
    vsy_VHashTableEnd(t);
  }
}

}  // namespace
