// Sorting, sorted search, duplicates, compaction and sorted insertion of typed arrays.
#include "KxArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

KxStringArray Strings(std::initializer_list<const char*> texts)
{
  KxStringArray a;
  for (const char* t : texts) a.Add(KxString(t));
  return a;
}

TEST(KxArraySortTest, SortSkipsSortedArraysOnRequest)
{
  KxIntArray a(3, 1, 2);
  a.Sort(true);
  EXPECT_EQ(KxIntArray(1, 2, 3), a);
  KxIntArray empty;
  empty.Sort(false);
  EXPECT_EQ(0, empty.GetCount());

  KxFloatArray f;
  f.Add(2.0f);
  f.Add(-1.0f);
  f.Sort();
  EXPECT_TRUE(f.IsSorted());
  KxStringArray s = Strings({"b", "B", "a"});
  s.Sort();
  // Strings are ordered by character code with case kept apart, so "B" comes before both small
  // letters.
  EXPECT_TRUE(s[0] == "B" && s[1] == "a" && s[2] == "b");
}

TEST(KxArraySortTest, FindSortedGivesInsertionPositions)
{
  const KxIntArray a(1, 3, 5);
  struct Case {
    // On a miss the position is where the value would have to be inserted to keep the order, up to
    // the count itself: 9 gives 3. On a hit it equals the returned index.
    int value, found, position;
  } cases[] = {{4, -1, 2}, {0, -1, 0}, {9, -1, 3}, {3, 1, 1}, {5, 2, 2}};
  for (const Case& c : cases) {
    int position = -7;
    EXPECT_EQ(c.found, a.FindSorted(c.value, 0, -1, &position)) << c.value;
    EXPECT_EQ(c.position, position) << c.value;
  }
  int position = -7;
  EXPECT_EQ(-1, KxIntArray().FindSorted(1, 0, -1, &position));
  EXPECT_EQ(0, position);
}

TEST(KxArraySortTest, FloatSearchToleratesNeighboursOnlyWhenAsked)
{
  KxFloatArray f;
  f.Add(1.0f);
  f.Add(2.0f);
  f.Add(3.0f);
  int position = -7;
  // The second argument asks for an exact match. Without it 2.00001 is taken as the stored 2; with
  // it the search fails and names index 2, behind that element.
  EXPECT_EQ(1, f.FindSorted(2.00001f, false, 0, -1, &position));
  EXPECT_EQ(1, position);
  EXPECT_EQ(-1, f.FindSorted(2.00001f, true, 0, -1, &position));
  EXPECT_EQ(2, position);

  KxDoubleArray d;
  d.Add(1.0);
  d.Add(2.0);
  // Doubles near 2 are about 4.4e-16 apart, so 1e-15 is a difference of two steps and within the
  // tolerance, while 1e-13 is more than 200 steps away.
  EXPECT_EQ(1, d.FindSorted(2.0 + 1e-15, false, 0, -1, &position));
  EXPECT_EQ(-1, d.FindSorted(2.0 + 1e-13, false, 0, -1, &position));
}

TEST(KxArraySortTest, RemoveDuplicates)
{
  KxIntArray a(3, 1, 3, 2, 1);
  EXPECT_TRUE(a.RemoveDuplicates(false));
  EXPECT_EQ(KxIntArray(1, 2, 3), a);
  // Removing elements lowers the count only: the room for five values and the growth setting stay
  // as they were.
  EXPECT_EQ(5, a.GetCapacity());
  EXPECT_EQ(-1, a.GetGrowBySetting());
  KxIntArray empty;
  EXPECT_FALSE(empty.RemoveDuplicates(false));

  KxStringArray s = Strings({"b", "a", "b"});
  // Gives the array a growth setting of its own, which has to survive the removal below.
  s.Resize(-1, 3, false);
  EXPECT_TRUE(s.RemoveDuplicates(false));
  EXPECT_EQ(2, s.GetCount());
  EXPECT_EQ(3, s.GetGrowBySetting());
}

TEST(KxArraySortTest, CompactIndicesRenumbersInOrder)
{
  KxIntArray a(7, 2, 7, 9);
  KxIntArray map;
  int highest = -5;
  // New numbers follow the size of the old values, not their place in the array: 2, 7 and 9 become
  // 0, 1 and 2. With -1 the largest value is looked up, so the map gets 9 + 1 entries, and old
  // values that do not occur map to -1.
  ASSERT_TRUE(a.CompactIndices(-1, &map, &highest));
  EXPECT_EQ(KxIntArray(1, 0, 1, 2), a);
  ASSERT_EQ(10, map.GetCount());
  for (int v = 0; v < 10; v++) EXPECT_EQ(v == 2 ? 0 : v == 7 ? 1 : v == 9 ? 2 : -1, map[v]) << v;
  EXPECT_EQ(2, highest);
  KxIntArray empty;
  EXPECT_FALSE(empty.CompactIndices(-1, &map, &highest));
}

// Values outside 0..maxValue would index outside the map: refused, array unchanged.
TEST(KxArraySortTest, CompactIndicesRefusesValuesOutsideTheMap)
{
  struct Case {
    KxIntArray values;
    int maxValue;
  } cases[] = {{KxIntArray(1, -1, 2), -1}, {KxIntArray(1, 5), 3}, {KxIntArray(-3), 10}};
  // Not const, because CompactIndices works on the array in place; the copy made first is what
  // shows that a refusal changed nothing.
  for (Case& c : cases) {
    KxIntArray before(c.values);
    KxIntArray map;
    EXPECT_FALSE(c.values.CompactIndices(c.maxValue, &map, nullptr));
    EXPECT_EQ(before, c.values);
  }
}

TEST(KxArraySortTest, SortedAndUniqueInsertion)
{
  KxIntArray a(1, 2, 3);
  bool inserted = true;
  a.InsertSortedUnique(2, &inserted);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(KxIntArray(1, 2, 3), a);
  // Without "Unique" in the name a value that is already there goes in again.
  a.InsertSorted(2);
  EXPECT_EQ(KxIntArray(1, 2, 2, 3), a);
  int index = -1;
  EXPECT_TRUE(a.InsertSorted(0, &inserted, &index));
  EXPECT_TRUE(inserted);
  EXPECT_EQ(0, index);
  bool any = false;
  // The values passed in need not be sorted. 3 is present and skipped, 9 and 4 go to their places,
  // and the flag is set if at least one went in. The double 2 from before is not cleaned up.
  a.InsertSortedUnique(KxIntArray(9, 3, 4), &any);
  EXPECT_TRUE(any);
  EXPECT_EQ(KxIntArray(0, 1, 2, 2, 3, 4, 9), a);

  KxIntArray unique;
  KxIntArray(5, 1, 5, 3).GetSortedUnique(unique);
  EXPECT_EQ(KxIntArray(1, 3, 5), unique);
  EXPECT_EQ(3, unique.GetCapacity());

  KxIntArray b(4, 2);
  bool added = true;
  EXPECT_TRUE(b.AddUnique(4, &added));
  EXPECT_FALSE(added);
  // The array is both source and target here, so the call must cope with reading from the storage
  // it may extend.
  EXPECT_TRUE(b.AddUnique(b, &added));  // the array's own values are all present
  EXPECT_FALSE(added);
  // Unlike the sorted insertions this appends: 2 is present, and 1 goes to the end.
  EXPECT_TRUE(b.AddUnique(KxIntArray(1, 2), &added));
  EXPECT_TRUE(added);
  EXPECT_EQ(KxIntArray(4, 2, 1), b);
}

TEST(KxArraySortTest, RetainValues)
{
  KxIntArray a(1, 2, 3, 4, 2);
  // The argument serves as a set. Order and repeats come from the array itself, so 2, 4, 2 remains
  // and not 4, 2.
  EXPECT_TRUE(a.RetainValues(KxIntArray(4, 2)));
  EXPECT_EQ(KxIntArray(2, 4, 2), a);
  // With nothing to retain, the storage is released too, not just the count set to 0.
  EXPECT_TRUE(a.RetainValues(KxIntArray()));
  EXPECT_EQ(0, a.GetCapacity());
}

TEST(KxArraySortTest, NextFreeValue)
{
  const KxIntArray sorted(1, 2, 3, 5);
  const KxIntArray unsorted(5, 3, 1, 2, 2);
  struct Case {
    // The result is the value itself if it is free, otherwise the next higher one that is: from 1
    // the taken 2 and 3 are passed and 4 is returned. Gaps below the start value are not used.
    int value, next;
  } cases[] = {{1, 4}, {5, 6}, {4, 4}, {2, 4}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.next, sorted.GetNextFreeValue(c.value, true)) << c.value;
    // The flag states whether the array is sorted. The unsorted array holds the same values with
    // one repeated, so both ways must agree.
    EXPECT_EQ(c.next, unsorted.GetNextFreeValue(c.value, false)) << c.value;
  }
  EXPECT_EQ(7, KxIntArray().GetNextFreeValue(7, true));
  // Both top values are taken and nothing higher exists. The search stops at INT_MAX instead of
  // overflowing, so this result does not prove that the value is free.
  EXPECT_EQ(INT_MAX, KxIntArray(INT_MAX - 1, INT_MAX).GetNextFreeValue(INT_MAX - 1, true));
}

TEST(KxArraySortTest, StringRangeSearch)
{
  KxStringArray s = Strings({"aa", "ab", "abc", "abd", "b"});
  int count = -1;
  // Only the first 2 characters are compared, so "ab", "abc" and "abd" form one run from index 1.
  EXPECT_EQ(1, s.FindSortedRange("ab", 2, 0, -1, &count));
  EXPECT_EQ(3, count);
  // A length of -1 compares whole strings, so only "ab" itself matches.
  EXPECT_EQ(1, s.FindSorted("ab", -1, 0, -1));
  EXPECT_EQ(-1, s.FindSortedRange("c", 1, 0, -1, &count));
  EXPECT_EQ(0, count);
}

// Copies the first n entries of an order and releases it.
std::vector<int> Entries(int* order, int n)
{
  // The order belongs to the caller, so it is copied before the release. n must not be larger than
  // the number of entries the order holds.
  std::vector<int> entries(order, order + n);
  KxArrayRelease(order);
  return entries;
}

TEST(KxArraySortTest, SortOrdersOfEachMember)
{
  // Entry k is the index of the k-th smallest value: 10 stands at 1, 20 at 2 and 30 at 0. The
  // array itself is not rearranged.
  EXPECT_EQ((std::vector<int>{1, 2, 0}), Entries(KxIntArray(30, 10, 20).GetSortIndices(true), 3));
  EXPECT_EQ((std::vector<int>{1, 0}), Entries(Strings({"b", "a"}).GetSortIndices(true), 2));
  KxDoubleArray d;
  d.Add(1.0);
  d.Add(2.0);
  d.Add(0.5);
  EXPECT_EQ((std::vector<int>{2, 0, 1}), Entries(d.GetSortIndices(), 3));

  // A sorted array with the check gets the identity over its whole capacity.
  KxFloatArray f;
  // Room for 6 with only 2 values used, so that the order's length can be told apart from the
  // count.
  ASSERT_TRUE(f.Alloc(6, -1, false));
  f.Add(1.0f);
  f.Add(2.0f);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Entries(f.GetSortIndices(true), 6));
  f[0] = 3.0f;
  // Once the values are out of order a real sort is needed, and only the entries for the two
  // elements are read.
  EXPECT_EQ((std::vector<int>{1, 0}), Entries(f.GetSortIndices(true), 2));

  // Nothing to order gives no order.
  EXPECT_EQ(nullptr, KxIntArray().GetSortIndices(true));
  EXPECT_EQ(nullptr, KxFloatArray().GetSortIndices(false));
  EXPECT_EQ(nullptr, KxDoubleArray().GetSortIndices());
  EXPECT_EQ(nullptr, KxStringArray().GetSortIndices(true));
  EXPECT_EQ(nullptr, KxVectorArray().GetSortIndices(nullptr));
}

TEST(KxArraySortTest, IndexArrayAssignmentCarriesTheOrder)
{
  KxIntIndexArray a;
  a.Add(30);
  a.Add(10);
  ASSERT_TRUE(a.BuildIndex());
  KxIntIndexArray b;
  b = a;
  ASSERT_NE(nullptr, b.GetOrder());
  // The order is duplicated, not shared, so each array can discard its own without leaving the
  // other with a dangling pointer.
  EXPECT_NE(a.GetOrder(), b.GetOrder());
  EXPECT_EQ(0, b.FindIndexNoBuild(30));
  EXPECT_EQ(1, b.FindIndexNoBuild(10));
  KxIntIndexArray unbuilt;
  unbuilt.Add(1);
  // The source has no order, so the one built for the previous content of b must go; it would
  // describe values that are no longer there.
  b = unbuilt;
  EXPECT_EQ(nullptr, b.GetOrder());
}

// Adding into spare room after the order was built changes the count but not the order:
// lookups must not read the order past its end, and find the new values once rebuilt.
TEST(KxArraySortTest, IndexArrayOrderFollowsTheCount)
{
  KxIntIndexArray a;
  // Reserves the room up front: the 43 values added below fit without a change of storage, which
  // would discard the order by itself and hide the case under test.
  ASSERT_TRUE(a.Alloc(64));
  for (int v : {40, 10, 30}) a.Add(v);
  ASSERT_TRUE(a.BuildIndex());
  for (int v = 100; v < 140; v++) a.Add(v);
  EXPECT_EQ(nullptr, a.GetOrder());
  // The value is present, but without a current order the lookup that does not build reports a
  // miss.
  EXPECT_EQ(-1, a.FindIndexNoBuild(139));
  // This lookup rebuilds the order first. 139 is the 40th value added behind the first three,
  // hence index 3 + 39 = 42.
  EXPECT_EQ(42, a.FindIndex(139));
  EXPECT_EQ(1, a.FindIndex(10));
  ASSERT_NE(nullptr, a.GetOrder());
  // Removing also leaves the order behind; a copy does not take a stale order.
  a.Remove(0, 1);
  KxIntIndexArray copy(a);
  EXPECT_EQ(nullptr, copy.GetOrder());
  EXPECT_EQ(-1, a.FindIndexNoBuild(40));
  EXPECT_EQ(-1, a.FindIndex(40));
  // The rebuilt order gives positions after the removal: 10 has moved from index 1 to 0.
  EXPECT_EQ(0, a.FindIndex(10));
}

TEST(KxArraySortTest, IndexArrayAndSearchIndex)
{
  KxIntIndexArray a;
  a.Add(30);
  a.Add(10);
  a.Add(20);
  EXPECT_EQ(-1, a.FindIndexNoBuild(10));
  EXPECT_EQ(1, a.FindIndex(10));
  EXPECT_EQ(-1, a.FindIndex(15));
  KxIntIndexArray copy(a);
  EXPECT_EQ(2, copy.FindIndexNoBuild(20));
  a.Resize(10, -1, false);  // changing the storage discards the order
  EXPECT_EQ(nullptr, a.GetOrder());

  int values[4] = {8, 6, 7, 5};
  {
    KxIntSearchIndex index(values, 4);
    // The result is the place in the caller's buffer, which keeps its own order; 7 stands at index
    // 2 there.
    EXPECT_EQ(2, index.Find(7));
    EXPECT_EQ(-1, index.Find(9));
  }
  EXPECT_EQ(8, values[0]);  // the caller's buffer outlives the search object

  KxFloatArray f;
  f.Add(3.0f);
  f.Add(1.0f);
  KxIntArray order;
  // This overload fills an array that manages its own storage, so nothing has to be released by
  // hand as with the returned pointer further down.
  ASSERT_TRUE(f.GetSortIndices(order, true));
  EXPECT_EQ(KxIntArray(1, 0), order);
  KxVectorArray v;
  v.Add(KxVector(1, 0, 0));
  v.Add(KxVector(0, 5, 0));
  KxVectorSortKey byY;
  // Component 1 is y, with x as the second key. By y the first vector comes first (0 before 5); by
  // x it would be the other way round, so the check shows that the key is used.
  byY.primary = 1;
  byY.secondary = 0;
  int* vo = v.GetSortIndices(&byY);
  ASSERT_NE(nullptr, vo);
  EXPECT_EQ(0, vo[0]);
  KxArrayRelease(vo);
}

}  // namespace
