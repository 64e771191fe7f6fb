/*
 * Checks a list whose entries are known by a positive index and carry a caller area of fixed size.
 * Def sets the area's size and has to come before the first Add, which hands out an index and a
 * pointer to fill in. Removed entries go to a free list and are used again, and the newest entry
 * is put at the head. Walking the list needs InitIter first, and index 0 stands for the end or for
 * no entry.
 */
#include "vsy/vsy_LinkList.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::PrintCapture;
using kittest::Report;

// Index 0 can end the loop because entries are numbered from 1.
std::vector<int> Walk(vsy_LinkList* ll)
{
  std::vector<int> out;
  vsy_LinkListInitIter(ll);
  int idx;
  void* data;
  for (vsy_LinkListNextIter(ll, &idx, &data); idx; vsy_LinkListNextIter(ll, &idx, &data))
    out.push_back(idx);
  return out;
}

// Global because the ForEach callback receives only the data pointer. It has to be set to 0 before
// each use.
int g_sum = 0;
void AddFirstInt(void* data)
{
  g_sum += *static_cast<int*>(data);
}

TEST(LinkList, DefSizesAndGrowth)
{
  vsy_LinkList* ll = vsy_LinkListBegin();
  vsy_LinkListDef(ll, 0, 40);
  int maxnode, nbytes;
  vsy_LinkListInq(ll, &maxnode, &nbytes);
  EXPECT_EQ(maxnode, 17);
  EXPECT_EQ(nbytes, 40);
  std::vector<char*> data;
  // There is room for 17 entries, so the eighteenth doubles the limit to 34.
  for (int k = 0; k < 18; ++k) {
    int idx;
    void* d;
    vsy_LinkListAdd(ll, &idx, &d);
    ASSERT_EQ(idx, k + 1);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(d) % 8, 0u);
    std::memset(d, k, 40);  // the whole caller area is usable (ASan checks it)
    data.push_back(static_cast<char*>(d));
  }
  vsy_LinkListInq(ll, &maxnode, &nbytes);
  EXPECT_EQ(maxnode, 34);
  // Byte 39 is the last of each area. The pointers were taken before the growth, so they must
  // still be valid after it.
  for (int k = 0; k < 18; ++k) ASSERT_EQ(data[k][39], k);  // nodes never moved
  int n;
  vsy_LinkListCount(ll, &n);
  EXPECT_EQ(n, 18);

  PrintCapture capture;
  // Defining the list again drops the 18 entries: the next one gets index 1, and 2 and 3 are left
  // on the free list.
  vsy_LinkListDef(ll, 2, 1);
  int idx;
  void* d;
  vsy_LinkListAdd(ll, &idx, &d);
  vsy_LinkListPrint(ll);
  EXPECT_EQ(
      capture.Text(),
      "\n LinkList Object:\n ierr  = 0\n maxnode = 3\n nbytes = 1\n lenent = 24\n freenode = 2\n"
      " headnode = 1\n Free List\nindex= 2, prev= 0, next= 3\nindex= 3, prev= 2, next= 0\n"
      " Link List\nindex= 1, prev= 0, next= 0\n");
  vsy_LinkListEnd(ll);
}

TEST(LinkList, NewestFirstRemoveReuseAndData)
{
  vsy_LinkList* ll = vsy_LinkListBegin();
  vsy_LinkListDef(ll, 5, 8);
  for (int k = 1; k <= 3; ++k) {
    int idx;
    void* d;
    vsy_LinkListAdd(ll, &idx, &d);
    *static_cast<int*>(d) = 10 * k;
  }
  EXPECT_EQ(Walk(ll), (std::vector<int>{3, 2, 1}));
  g_sum = 0;
  vsy_LinkListForEach(ll, AddFirstInt);
  EXPECT_EQ(g_sum, 60);

  vsy_LinkListRemove(ll, 2);
  EXPECT_EQ(Walk(ll), (std::vector<int>{3, 1}));
  // A non-null start value shows that Data writes null for a removed or unknown index.
  void* d = ll;
  vsy_LinkListData(ll, 2, &d);
  EXPECT_EQ(d, nullptr);
  vsy_LinkListData(ll, 99, &d);
  EXPECT_EQ(d, nullptr);
  int idx;
  vsy_LinkListAdd(ll, &idx, &d);
  // The index just freed is handed out first, and its entry goes to the head and not to its former
  // place.
  EXPECT_EQ(idx, 2);
  EXPECT_EQ(Walk(ll), (std::vector<int>{2, 3, 1}));

  // Taking away the head and then the tail leaves 3 as the only entry, so it has to be the new
  // head.
  vsy_LinkListRemove(ll, 2);  // the head
  vsy_LinkListRemove(ll, 1);  // the tail
  vsy_LinkListHead(ll, &idx, &d);
  EXPECT_EQ(idx, 3);
  vsy_LinkListClear(ll);
  vsy_LinkListHead(ll, &idx, &d);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(d, nullptr);
  int n;
  vsy_LinkListCount(ll, &n);
  EXPECT_EQ(n, 0);
  vsy_LinkListAdd(ll, &idx, &d);
  EXPECT_EQ(idx, 1);  // the free list is in ascending order again
  vsy_LinkListEnd(ll);
}

TEST(LinkList, IterationPastTheEndAndErrors)
{
  ErrorRecorder rec;
  vsy_LinkList* ll = vsy_LinkListBegin();
  int idx;
  void* d;
  vsy_LinkListAdd(ll, &idx, &d);  // before Def
  EXPECT_EQ(rec.Last(), (Report{"vsy_LinkListAdd", 8, "nbytes= -1"}));
  EXPECT_EQ(idx, 0);
  vsy_LinkListDef(ll, -1, 8);
  EXPECT_EQ(rec.Last(), (Report{"vsy_LinkListDef", 1, "len= -1"}));
  vsy_LinkListDef(ll, 4, -8);
  EXPECT_EQ(rec.Last(), (Report{"vsy_LinkListDef", 1, "nbytes= -8"}));
  vsy_LinkListDef(ll, 4, 8);
  vsy_LinkListNextIter(ll, &idx, &d);
  EXPECT_EQ(rec.Last(), (Report{"vsy_LinkListNextIter", 8, "vsy_LinkListInitIter not called"}));

  vsy_LinkListInitIter(ll);  // empty list: stays at the start
  vsy_LinkListNextIter(ll, &idx, &d);
  EXPECT_EQ(idx, 0);
  rec.Clear();
  // Walking an empty list can be repeated without an error, as the iteration never moves off its
  // start.
  vsy_LinkListNextIter(ll, &idx, &d);
  EXPECT_EQ(rec.Count(), 0u);

  vsy_LinkListAdd(ll, &idx, &d);
  vsy_LinkListInitIter(ll);
  vsy_LinkListNextIter(ll, &idx, &d);
  EXPECT_EQ(idx, 1);
  vsy_LinkListNextIter(ll, &idx, &d);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(rec.Count(), 0u);
  // Here the iteration did pass an entry and has already returned its 0, so one more call counts
  // as having no iteration.
  vsy_LinkListNextIter(ll, &idx, &d);
  EXPECT_EQ(rec.Last().code, 8);

  vsy_LinkListRemove(ll, 0);
  EXPECT_EQ(rec.Last(), (Report{"vsy_LinkListRemove", 1, "index= 0"}));
  vsy_LinkListRemove(ll, 6);
  EXPECT_EQ(rec.Last(), (Report{"vsy_LinkListRemove", 1, "index= 6"}));
  EXPECT_EQ(vsy_LinkListError(ll), 1);
  vsy_LinkListEnd(ll);
}

}  // namespace
