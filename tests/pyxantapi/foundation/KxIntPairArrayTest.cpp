// Parallel column arrays: pairs, ID–name entries and quads.
#include "KxIntPairArray.h"

#include <gtest/gtest.h>

namespace {

KxIntPairArray Pairs(std::initializer_list<std::pair<int, int>> pairs)
{
  KxIntPairArray a;
  for (auto p : pairs) a.Add(KxIntCoord2D(p.first, p.second));
  return a;
}

TEST(KxIntPairArrayTest, SortOrdersByFirstThenSecond)
{
  KxIntPairArray a = Pairs({{2, 1}, {1, 5}, {2, 0}, {1, 3}, {2, 2}, {1, 4}});
  // Equal first values are ordered by the second, so the pairs starting with 1 end as 3, 4, 5.
  a.Sort(false);
  EXPECT_EQ(Pairs({{1, 3}, {1, 4}, {1, 5}, {2, 0}, {2, 1}, {2, 2}}), a);
  EXPECT_EQ(6, a.first.GetCapacity());
  // Taken after the first sort, which may itself move the columns to new storage.
  const int* buffer = a.first.GetData();
  a.Sort(true);  // already sorted: nothing is reallocated
  EXPECT_EQ(buffer, a.first.GetData());

  KxIntPairArray one = Pairs({{4, 4}});
  one.Sort(false);
  EXPECT_EQ(Pairs({{4, 4}}), one);
}

TEST(KxIntPairArrayTest, UniqueAddsAndRemovals)
{
  KxIntPairArray a = Pairs({{1, 2}});
  bool added = true;
  // The result tells success, not novelty: the pair is already there, so the call returns true and
  // sets added to false.
  EXPECT_TRUE(a.AddUnique(KxIntCoord2D(1, 2), &added));
  EXPECT_FALSE(added);
  EXPECT_EQ(1, a.GetCount());
  EXPECT_TRUE(a.AddUnique(Pairs({{1, 2}, {3, 4}}), &added));
  EXPECT_TRUE(added);
  EXPECT_EQ(1, a.Find(KxIntCoord2D(3, 4)));
  // The second argument is the index to start from, and index 2 is past both pairs.
  EXPECT_EQ(-1, a.Find(KxIntCoord2D(3, 4), 2));

  KxIntPairArray b = Pairs({{1, 1}, {-1, 2}, {3, 3}, {-5, 4}});
  b.RemoveNegative();
  EXPECT_EQ(Pairs({{1, 1}, {3, 3}}), b);
  // A count of -1 removes everything from the start index on.
  b.Remove(0, -1);
  EXPECT_EQ(0, b.GetCount());
}

TEST(KxIntPairArrayTest, AddingPairsFromAnArrayTellsWhetherAnyWasNew)
{
  KxIntPairArray a = Pairs({{1, 2}});
  bool added = true;
  EXPECT_TRUE(a.AddUnique(a, &added));  // from itself: nothing new
  EXPECT_FALSE(added);
  EXPECT_EQ(1, a.GetCount());

  KxIntPairArray room;
  // Room must be made first, because AddUniqueNoGrow doesn't enlarge the columns. Of the three
  // pairs below one repeats, so two are stored.
  ASSERT_TRUE(room.Alloc(4));
  room.AddUniqueNoGrow(Pairs({{1, 2}, {1, 2}, {3, 4}}), &added);
  EXPECT_TRUE(added);
  EXPECT_EQ(Pairs({{1, 2}, {3, 4}}), room);
  room.AddUniqueNoGrow(Pairs({{3, 4}}), &added);
  EXPECT_FALSE(added);
  EXPECT_EQ(2, room.GetCount());
}

TEST(KxIntPairArrayTest, ColumnCopiesOfEmptyColumnsHoldNothing)
{
  KxIntStringArray e;
  e.Add(4, "x");
  KxIntArray ids(7, 8);
  e.GetIDs(&ids);
  // KxIntArray(4) is an array holding the single value 4, not one of size 4; the 7 and 8 from
  // before are replaced.
  EXPECT_EQ(KxIntArray(4), ids);
  KxStringArray names;
  EXPECT_EQ(&e.names, &e.GetNames(&names));
  ASSERT_EQ(1, names.GetCount());
  EXPECT_TRUE(names[0] == "x");

  e.Remove(0, -1);  // the columns keep their capacity
  ASSERT_GT(e.ids.GetCapacity(), 0);
  e.GetIDs(&ids);
  e.GetNames(&names);
  EXPECT_EQ(0, ids.GetCapacity());
  EXPECT_EQ(0, names.GetCapacity());
}

TEST(KxIntPairArrayTest, IdNameEntries)
{
  KxStringArray names;
  names.Add("a");
  names.Add("b");
  KxIntStringArray e;
  // Three IDs against two names: the call is refused before anything is added.
  EXPECT_FALSE(e.Add(KxIntArray(1, 2, 3), names));
  EXPECT_EQ(0, e.GetCount());

  const char* letters[] = {"a", "b", "c", "d"};
  const int ids[] = {7, 1, 7, 2};
  for (int i = 0; i < 4; i++) e.Add(ids[i], letters[i]);
  // Both entries with ID 7 go, each with its name, so 1 stays paired with "b" and 2 with "d".
  EXPECT_TRUE(e.RemoveID(7));
  ASSERT_EQ(2, e.GetCount());
  EXPECT_EQ(KxIntArray(1, 2), e.ids);
  EXPECT_TRUE(e.GetName(0) == "b" && e.GetName(1) == "d");
  EXPECT_EQ(1, e.FindID(2));
  // The last argument turns off case sensitivity, so "D" finds "d".
  EXPECT_EQ(1, e.FindName("D", 0, false));

  KxIntStringArray s;
  s.Add(1, "b");
  s.Add(2, "a");
  // The IDs move with their names; sorting one column alone would break the pairing.
  EXPECT_TRUE(s.SortByName(true));
  EXPECT_TRUE(s.GetName(0) == "a");
  EXPECT_EQ(KxIntArray(2, 1), s.ids);
  EXPECT_TRUE(s.SortByID(true));
  EXPECT_EQ(KxIntArray(1, 2), s.ids);
  EXPECT_TRUE(s.GetName(0) == "b");

  KxIntStringArray sorted;
  sorted.Add(1, "x");
  sorted.Add(3, "y");
  sorted.Add(8, "z");
  // The array must already be sorted by ID. 5 goes between 3 and 8 at index 2, which moves 8 to
  // index 3; a second 5 is refused.
  EXPECT_TRUE(sorted.InsertSortedUnique(5, "new"));
  EXPECT_EQ(2, sorted.FindID(5));
  EXPECT_TRUE(sorted.GetName(2) == "new");
  EXPECT_FALSE(sorted.InsertSortedUnique(5, "again"));
  EXPECT_EQ(3, sorted.FindSortedID(8));
}

TEST(KxIntPairArrayTest, QuadColumnsFollowTheConstructorArguments)
{
  KxIntQuadArray q;
  ASSERT_TRUE(q.Add(KxIntQuad(10, 20, 1, 2)));  // (c, d, a, b)
  ASSERT_TRUE(q.Add(KxIntQuad(11, 21, 1, 3)));
  EXPECT_EQ(10, q.columns[0][0]);
  EXPECT_EQ(20, q.columns[1][0]);
  EXPECT_EQ(1, q.columns[2][0]);
  EXPECT_EQ(2, q.columns[3][0]);
  EXPECT_TRUE(q.Get(1) == KxIntQuad(11, 21, 1, 3));
  // With all three flags off only the last two constructor arguments count, so 1 and 3 match entry
  // 1 despite the zeros. Turning on the first flag brings a zero into the comparison, and nothing
  // matches.
  EXPECT_EQ(1, q.Find(KxIntQuad(0, 0, 1, 3), false, false, false));
  EXPECT_EQ(-1, q.Find(KxIntQuad(0, 0, 1, 3), true, false, false));
}

}  // namespace
