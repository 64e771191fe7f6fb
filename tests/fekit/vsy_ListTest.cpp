/*
 * Checks a growing array of pointers addressed by position, in which null means an empty place.
 * Inserting beyond the capacity doubles it, while removing keeps the highest used position up to
 * date. That position decides where Append puts the next object and how far Compact can shrink the
 * storage. Plain insertion stores the caller's own pointer, and InsertCopy stores a copy made from
 * the given bytes.
 */
#include "vsy/vsy_List.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Only the addresses are used; the ints are never read.
int g_objects[64];
// Global because the callback gets nothing but the object. Cleared before ForEach is run.
std::vector<void*> g_visited;
void Visit(void* p)
{
  g_visited.push_back(p);
}

TEST(List, NewListIsEmptyAndGrowsByDoublingFromTen)
{
  vsy_List* l = vsy_ListBegin();
  void* p = &g_objects[0];
  vsy_ListGet(l, 0, &p);
  EXPECT_EQ(p, nullptr);
  int n;
  vsy_ListMaxIndex(l, &n);
  EXPECT_EQ(n, -1);
  vsy_ListCount(l, &n);
  EXPECT_EQ(n, 0);

  // Position 25 needs 26 places, so the capacity goes from 10 to 20 to 40.
  vsy_ListInsert(l, 25, &g_objects[25]);
  vsy_ListCapacity(l, &n);
  EXPECT_EQ(n, 40);
  vsy_ListMaxIndex(l, &n);
  EXPECT_EQ(n, 25);
  vsy_ListGet(l, 26, &p);
  EXPECT_EQ(p, nullptr);
  vsy_ListGet(l, -1, &p);
  EXPECT_EQ(p, nullptr);
  vsy_ListEnd(l);
}

TEST(List, NullEmptiesAndRecountsTheHighestPosition)
{
  vsy_List* l = vsy_ListBegin();
  vsy_ListInsert(l, 2, &g_objects[2]);
  vsy_ListInsert(l, 7, &g_objects[7]);
  // Inserting null empties position 7. The highest position then drops to 2, the next one in use,
  // and not to 6.
  vsy_ListInsert(l, 7, nullptr);
  int n;
  vsy_ListMaxIndex(l, &n);
  EXPECT_EQ(n, 2);
  vsy_ListRemove(l, 2);
  vsy_ListMaxIndex(l, &n);
  EXPECT_EQ(n, -1);
  vsy_ListRemove(l, 5);              // empty position: nothing
  vsy_ListRemove(l, -3);             // negative: nothing
  vsy_ListAppend(l, &g_objects[0]);  // empty list: position 0
  void* p;
  vsy_ListGet(l, 0, &p);
  EXPECT_EQ(p, &g_objects[0]);
  vsy_ListEnd(l);
}

TEST(List, InsertFreeFillsTheFirstHoleOrGrows)
{
  vsy_List* l = vsy_ListBegin();
  for (int i : {0, 1, 3}) vsy_ListInsert(l, i, &g_objects[i]);
  int pos;
  vsy_ListInsertFree(l, &g_objects[2], &pos);
  EXPECT_EQ(pos, 2);
  for (int i = 4; i < 10; ++i) vsy_ListAppend(l, &g_objects[i]);
  // Positions 0 to 9 are now full, so there is no hole and the object goes to 10, which doubles
  // the capacity.
  vsy_ListInsertFree(l, &g_objects[10], &pos);
  EXPECT_EQ(pos, 10);
  int cap;
  vsy_ListCapacity(l, &cap);
  EXPECT_EQ(cap, 20);
  int count;
  vsy_ListCount(l, &count);
  // AllIndices writes one number per stored object, so the array must be sized from Count first.
  std::vector<int> all(size_t(count), -1);
  vsy_ListAllIndices(l, all.data());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  vsy_ListEnd(l);
}

TEST(List, IterationForEachClearAndCompact)
{
  vsy_List* l = vsy_ListBegin();
  for (int i : {4, 1, 2}) vsy_ListInsert(l, i, &g_objects[i]);
  vsy_ListInitIter(l);
  int pos;
  void* p;
  std::vector<int> seen;
  // The loop tests the pointer and not the position, because 0 is a valid position and is also
  // what the end returns.
  for (vsy_ListNextIter(l, &pos, &p); p; vsy_ListNextIter(l, &pos, &p)) seen.push_back(pos);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(pos, 0);

  g_visited.clear();
  vsy_ListForEach(l, Visit);
  EXPECT_EQ(g_visited, (std::vector<void*>{&g_objects[1], &g_objects[2], &g_objects[4]}));

  int cap;
  // The highest position is 4, so five places remain, including the empty 0 and 3.
  vsy_ListCompact(l);
  vsy_ListCapacity(l, &cap);
  EXPECT_EQ(cap, 5);
  vsy_ListClear(l);
  vsy_ListCapacity(l, &cap);
  EXPECT_EQ(cap, 5);
  int n;
  vsy_ListCount(l, &n);
  EXPECT_EQ(n, 0);
  vsy_ListCompact(l);  // empty: storage released
  vsy_ListCapacity(l, &cap);
  EXPECT_EQ(cap, 0);
  vsy_ListEnd(l);
}

TEST(List, InsertCopyKeepsPrivateCopies)
{
  ErrorRecorder rec;
  vsy_List* l = vsy_ListBegin();
  char text[] = "first";
  // Six bytes take in the five letters and the terminator, which the string comparison below
  // needs.
  vsy_ListInsertCopy(l, 0, 6, text);
  std::strcpy(text, "other");
  vsy_ListInsertCopy(l, 1, 6, text);
  void* p;
  vsy_ListGet(l, 0, &p);
  EXPECT_STREQ(static_cast<char*>(p), "first");
  vsy_ListGet(l, 1, &p);
  EXPECT_STREQ(static_cast<char*>(p), "other");

  // A refused copy stores nothing, in particular not the previous copy.
  vsy_ListInsertCopy(l, 2, 0, text);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ListInsertCopy", 1, "index= 2"}));
  vsy_ListGet(l, 2, &p);
  EXPECT_EQ(p, nullptr);
  vsy_ListEnd(l);
}

TEST(List, Errors)
{
  ErrorRecorder rec;
  vsy_List* l = vsy_ListBegin();
  vsy_ListInsert(l, -1, &g_objects[0]);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ListInsert", 1, "index= -1"}));
  EXPECT_EQ(vsy_ListError(l), 1);
  // Reading the code clears it, so the second call gives 0.
  EXPECT_EQ(vsy_ListError(l), 0);
  // The position itself is valid, but INT_MAX + 1 places cannot be counted in an int, so this is a
  // memory error and not a value error.
  vsy_ListInsert(l, INT_MAX, &g_objects[0]);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ListInsert", 4, "index= 2147483647"}));
  vsy_ListDef(l, -2);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ListDef", 1, "numobj= -2"}));
  // A request for 15 gives 20, because the capacity moves in doublings from 10.
  vsy_ListDef(l, 15);
  int cap;
  vsy_ListCapacity(l, &cap);
  EXPECT_EQ(cap, 20);
  vsy_ListEnd(l);
}

}  // namespace
