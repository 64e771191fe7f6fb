/*
 * Exercises a stack of caller-owned pointers through its capacity, its order and its handling of a
 * refused request. The tests read the capacity and the item count separately, because emptying the
 * stack leaves its capacity in place. Traversal order is checked with a callback that appends to a
 * shared list, so that list has to be cleared before each walk.
 */
#include "vsy/vsy_Stack.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Just the addresses matter; the values are not read.
int g_items[40];
std::vector<void*> g_seen;
void Record(void* p)
{
  g_seen.push_back(p);
}

TEST(Stack, GrowthSequence)
{
  vsy_Stack* s = vsy_StackBegin();
  int size;
  vsy_StackInq(s, &size);
  EXPECT_EQ(size, 0);
  std::vector<int> sizes;
  for (int i = 0; i < 21; ++i) {
    vsy_StackPush(s, &g_items[i]);
    vsy_StackInq(s, &size);
    sizes.push_back(size);
  }
  EXPECT_EQ(sizes[0], 10);
  EXPECT_EQ(sizes[9], 10);
  EXPECT_EQ(sizes[10], 20);
  EXPECT_EQ(sizes[19], 20);
  EXPECT_EQ(sizes[20], 40);
  // Defining the stack again drops its 21 items, but a request for 25 does not shrink the capacity
  // of 40.
  vsy_StackDef(s, 25);
  vsy_StackInq(s, &size);
  EXPECT_EQ(size, 40);
  int n;
  vsy_StackCount(s, &n);
  EXPECT_EQ(n, 0);
  vsy_StackEnd(s);
}

TEST(Stack, LastInFirstOutForEachAndCompact)
{
  vsy_Stack* s = vsy_StackBegin();
  // Starts as non-null, so the null found below must have been written by the call.
  void* top = &g_items[0];
  vsy_StackTop(s, &top);
  EXPECT_EQ(top, nullptr);
  vsy_StackPop(s);
  int n;
  vsy_StackCount(s, &n);
  EXPECT_EQ(n, 0);

  for (int i = 0; i < 3; ++i) vsy_StackPush(s, &g_items[i]);
  g_seen.clear();
  vsy_StackForEach(s, Record);
  EXPECT_EQ(g_seen, (std::vector<void*>{&g_items[0], &g_items[1], &g_items[2]}));
  vsy_StackTop(s, &top);
  EXPECT_EQ(top, &g_items[2]);
  vsy_StackPop(s);
  vsy_StackTop(s, &top);
  EXPECT_EQ(top, &g_items[1]);

  vsy_StackPush(s, &g_items[2]);
  vsy_StackCompact(s);
  int size;
  vsy_StackInq(s, &size);
  EXPECT_EQ(size, 3);
  g_seen.clear();
  vsy_StackForEach(s, Record);
  EXPECT_EQ(g_seen, (std::vector<void*>{&g_items[0], &g_items[1], &g_items[2]}));
  // Compacting left capacity 3 for three items, so the fourth push has to grow, and it goes to 10
  // instead of doubling to 6.
  vsy_StackPush(s, &g_items[3]);  // grows again from the compacted size
  vsy_StackInq(s, &size);
  EXPECT_EQ(size, 10);

  vsy_StackClear(s);
  vsy_StackCount(s, &n);
  EXPECT_EQ(n, 0);
  vsy_StackCompact(s);  // empty: unchanged
  vsy_StackInq(s, &size);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(vsy_StackError(s), 0);
  vsy_StackEnd(s);
}

TEST(Stack, NegativeDefIsRefused)
{
  kittest::ErrorRecorder rec;
  vsy_Stack* s = vsy_StackBegin();
  // One item is pushed first to show that the refused definition leaves the contents alone.
  vsy_StackPush(s, &g_items[0]);
  vsy_StackDef(s, -1);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_StackDef", 1, "reqlen= -1"}));
  int n;
  vsy_StackCount(s, &n);
  EXPECT_EQ(n, 1);
  vsy_StackEnd(s);
}

}  // namespace
