/*
 * Checks two heaps: one that orders index and value pairs by value, and one that holds distinct
 * integers. The last argument of their Def call picks the order, 0 for smallest first and 1 for
 * largest first. Both are filled, changed in the middle and popped until empty, and misuse is
 * followed through an ErrorRecorder. Some tests swap the allocation functions with vsy_MemSetFunc,
 * a setting that outlasts the call and must be put back with nulls before other tests run.
 */
#include "vsy/vsy_Heap.h"
#include "vsy/vsy_HeapInd.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <limits>

#include "vsy/vsy_Mem.h"
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace {

// Global because the replacement function has no argument through which a counter could be passed.
int g_reallocs = 0;
void* HeapCountingRealloc(void* p, size_t n)
{
  ++g_reallocs;
  return std::realloc(p, n);
}

using kittest::FailingRealloc;

using kittest::ErrorRecorder;
using kittest::PrintCapture;
using kittest::Report;

// Pops until the heap is empty and returns the pairs in that order. The heap can be filled again
// afterwards.
std::vector<std::pair<int, double>> Drain(vsy_Heap* h)
{
  std::vector<std::pair<int, double>> out;
  while (!vsy_HeapEmpty(h)) {
    int i;
    double v;
    vsy_HeapPop(h, &i, &v);
    out.emplace_back(i, v);
  }
  return out;
}

TEST(Heap, MinHeapPopOrderAndEmptyPop)
{
  vsy_Heap* h = vsy_HeapBegin();
  vsy_HeapDef(h, 0, 0);
  vsy_HeapInsert(h, 1, 3.0);
  vsy_HeapInsert(h, 2, 1.0);
  vsy_HeapInsert(h, 3, 2.0);
  EXPECT_EQ(Drain(h), (std::vector<std::pair<int, double>>{{2, 1.0}, {3, 2.0}, {1, 3.0}}));
  int i = -1;
  double v = -1;
  // Popping an empty heap reports nothing here and writes 0 for both outputs. Index 0 is refused
  // on insertion, so it cannot be mistaken for an entry.
  vsy_HeapPop(h, &i, &v);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(v, 0.0);
  vsy_HeapPeek(h, &i, &v);
  EXPECT_EQ(i, 0);
  vsy_HeapEnd(h);
}

TEST(Heap, GrowthFromFiveAndPrint)
{
  vsy_Heap* h = vsy_HeapBegin();
  vsy_HeapDef(h, 0, 1);
  vsy_HeapInsert(h, 3, 1.0);
  PrintCapture capture;
  vsy_HeapPrint(h);
  vsy_HeapInsert(h, 4, 2.0);  // index 4 = maxsize - 1: grows to 10
  vsy_HeapPrint(h);
  // On the second print index 4 has risen to position 1, since 2.0 beats 1.0 in a largest-first
  // heap, and index 3 has moved down to position 2.
  EXPECT_EQ(capture.Text(),
            "\n Heap Object:\n ierr  = 0\n maxsize = 5\n minmax  = 1\n currentSize = 1\n"
            "i= 1, index= 3, value= 1.000000e+00, indpos= 1\n"
            "\n Heap Object:\n ierr  = 0\n maxsize = 10\n minmax  = 1\n currentSize = 2\n"
            "i= 1, index= 4, value= 2.000000e+00, indpos= 1\n"
            "i= 2, index= 3, value= 1.000000e+00, indpos= 2\n");
  vsy_HeapEnd(h);
}

TEST(Heap, ReinsertMovesTiesStayAndRemoveWorksAnywhere)
{
  ErrorRecorder rec;
  vsy_Heap* h = vsy_HeapBegin();  // usable without Def: a min-heap
  for (int i = 1; i <= 6; ++i) vsy_HeapInsert(h, i, double(10 * i));
  // Inserting an index that is already held replaces its value and moves the entry, so the heap
  // still has six entries.
  vsy_HeapInsert(h, 1, 5.0);  // stays on top
  vsy_HeapInsert(h, 5, 1.0);  // moves up to the top
  int i;
  double v;
  vsy_HeapPeek(h, &i, &v);
  EXPECT_EQ(i, 5);
  vsy_HeapInsert(h, 5, 100.0);  // and down again
  vsy_HeapPeek(h, &i, &v);
  EXPECT_EQ(i, 1);
  vsy_HeapLookup(h, 5, &v);
  EXPECT_EQ(v, 100.0);

  vsy_HeapRemove(h, 3);
  vsy_HeapRemove(h, 42);  // not in the heap: ignored
  EXPECT_EQ(rec.Count(), 0u);
  // Index 3 is gone and index 5 comes last with its final value of 100.
  EXPECT_EQ(Drain(h), (std::vector<std::pair<int, double>>{
                          {1, 5.0}, {2, 20.0}, {4, 40.0}, {6, 60.0}, {5, 100.0}}));

  vsy_HeapInsert(h, 7, 1.0);
  vsy_HeapInsert(h, 8, 1.0);
  vsy_HeapPeek(h, &i, &v);
  EXPECT_EQ(i, 7);  // the one already above stays above on a tie
  vsy_HeapEnd(h);
}

TEST(Heap, Errors)
{
  ErrorRecorder rec;
  vsy_Heap* h = vsy_HeapBegin();
  vsy_HeapRemove(h, 0);  // empty heap: nothing at all
  EXPECT_EQ(rec.Count(), 0u);
  vsy_HeapInsert(h, 2, 1.0);
  // The same call was silent on the empty heap. With one entry held, the index is checked and 0 is
  // refused.
  vsy_HeapRemove(h, 0);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapRemove", 1, "index= 0"}));
  double v;
  vsy_HeapLookup(h, 3, &v);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapLookup", 1, "index= 3"}));
  vsy_HeapLookup(h, 99999, &v);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapLookup", 1, "index= 99999"}));
  vsy_HeapInsert(h, 0, 1.0);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapInsert", 1, "index= 0"}));
  // No array can be made for this index, so the code is the one for memory and the single entry
  // stays.
  vsy_HeapInsert(h, INT_MAX, 1.0);
  EXPECT_EQ(rec.Last().code, 4);
  EXPECT_EQ(vsy_HeapSize(h), 1);
  vsy_HeapEnd(h);
}

// Removal must not depend on a value past the top: with an infinite or NaN
// top there is none, and the wrong entry used to come off.
TEST(Heap, RemoveTakesOutExactlyThatIndexWhateverTheTop)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int minmax;
    // The first six values are extreme or, for NaN, compare false with everything. The last one is
    // an ordinary top.
    double top;
  } cases[] = {{0, -inf}, {1, inf}, {0, nan}, {1, nan}, {0, -DBL_MAX}, {1, DBL_MAX}, {0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "minmax " << c.minmax << " top " << c.top);
    ErrorRecorder rec;
    vsy_Heap* h = vsy_HeapBegin();
    vsy_HeapDef(h, 0, c.minmax);
    vsy_HeapInsert(h, 1, c.top);
    vsy_HeapInsert(h, 2, 5.0);
    vsy_HeapInsert(h, 3, 7.0);
    vsy_HeapInsert(h, 4, 6.0);
    // Index 3 sits below the top, so its place must be closed without disturbing the entries for
    // 1, 2 and 4.
    vsy_HeapRemove(h, 3);
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(vsy_HeapSize(h), 3);
    double v = -1.0;
    vsy_HeapLookup(h, 3, &v);
    EXPECT_EQ(rec.Last(), (Report{"vsy_HeapLookup", 1, "index= 3"}));
    vsy_HeapLookup(h, 2, &v);
    EXPECT_EQ(v, 5.0);
    vsy_HeapLookup(h, 4, &v);
    EXPECT_EQ(v, 6.0);
    vsy_HeapRemove(h, 1);  // the top itself
    // Only 5.0 and 6.0 are left once the top is gone: largest first gives 6.0 and smallest first
    // gives 5.0.
    const double second = c.minmax ? 6.0 : 5.0;
    int i = 0;
    vsy_HeapPeek(h, &i, &v);
    EXPECT_EQ(v, second);
    EXPECT_EQ(vsy_HeapSize(h), 2);
    vsy_HeapEnd(h);
  }
}

TEST(Heap, AgreesWithPriorityQueueOnRandomData)
{
  // A fixed seed gives the same sequence on every run.
  std::mt19937 rng(7);
  vsy_Heap* h = vsy_HeapBegin();
  vsy_HeapDef(h, 10, 1);
  // std::priority_queue puts the largest value on top, which matches the 1 passed to Def.
  std::priority_queue<double> ref;
  for (int i = 1; i <= 3000; ++i) {
    // Only 500 values are possible for 3000 entries, so ties are certain. The order of indices
    // within a tie may differ, so only values are compared.
    const double v = double(rng() % 500);
    vsy_HeapInsert(h, i, v);
    ref.push(v);
  }
  while (!ref.empty()) {
    int i;
    double v;
    vsy_HeapPop(h, &i, &v);
    ASSERT_EQ(v, ref.top());
    ref.pop();
  }
  EXPECT_EQ(vsy_HeapEmpty(h), 1);
  vsy_HeapEnd(h);
}

TEST(HeapInd, DistinctValuesRemoveAndClear)
{
  ErrorRecorder rec;
  vsy_HeapInd* h = vsy_HeapIndBegin();
  vsy_HeapIndDef(h, 0, 1);
  // The second 4 is not stored again, so six insertions leave five entries.
  for (int v : {4, 9, 4, 1, INT_MIN, INT_MAX}) vsy_HeapIndInsert(h, v);
  EXPECT_EQ(vsy_HeapIndSize(h), 5);
  vsy_HeapIndRemove(h, 9);
  vsy_HeapIndRemove(h, INT_MIN);  // at the end of the range: no overflow
  // Unlike vsy_HeapRemove, which ignores an index that is not held, this reports the missing
  // value.
  vsy_HeapIndRemove(h, 77);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapIndRemove", 1, "value= 77"}));
  std::vector<int> out;
  while (!vsy_HeapIndEmpty(h)) {
    int v;
    vsy_HeapIndPop(h, &v);
    out.push_back(v);
  }
  EXPECT_EQ(out, (std::vector<int>{INT_MAX, 4, 1}));
  int v = -1;
  vsy_HeapIndPeek(h, &v);
  EXPECT_EQ(v, 0);

  // Fill-and-clear cycles restart the numbering, so the arrays never grow.
  vsy_HeapIndClear(h);
  g_reallocs = 0;
  vsy_MemSetFunc(nullptr, HeapCountingRealloc, nullptr);
  int count, minmax;
  for (int cycle = 0; cycle < 50; ++cycle) {
    // Three entries fit in the presized arrays. If numbering ran on across the 50 cycles, the 150
    // insertions would need growth.
    for (int k = 0; k < 3; ++k) vsy_HeapIndInsert(h, k);
    vsy_HeapIndClear(h);
  }
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(g_reallocs, 0);
  vsy_HeapIndInq(h, &count, &minmax);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(minmax, 1);
  for (int k = 0; k < 3; ++k) vsy_HeapIndInsert(h, 10 - k);
  vsy_HeapIndPop(h, &v);
  EXPECT_EQ(v, 10);
  // The code stays on the heap through all the successful calls in between.
  EXPECT_EQ(vsy_HeapIndError(h), 1);  // from the failed remove above
  vsy_HeapIndEnd(h);
}

// Both heaps grow past their five presized entries by doubling; when that
// fails the insertion is refused whole and the next one can still grow.
TEST(Heaps, GrowthFailureRefusesTheInsertionAndKeepsTheHeap)
{
  ErrorRecorder rec;
  vsy_Heap* h = vsy_HeapBegin();
  vsy_HeapDef(h, 0, 0);
  // Indices 1, 2 and 3 get 9.0, 8.0 and 7.0, so the highest index is on top.
  for (int i = 1; i <= 3; ++i) vsy_HeapInsert(h, i, 10.0 - i);
  vsy_HeapInd* hi = vsy_HeapIndBegin();
  vsy_HeapIndDef(hi, 0, 1);
  for (int v : {30, 10, 20}) vsy_HeapIndInsert(hi, v);

  vsy_MemSetFunc(nullptr, FailingRealloc, nullptr);
  // The fourth insertion is the one that needs more room. The message gives the size asked for, 10
  // instead of 5.
  vsy_HeapInsert(h, 4, 0.5);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapInsert", 4, "maxent= 10"}));
  vsy_HeapIndInsert(hi, 40);
  EXPECT_EQ(rec.Last(), (Report{"vsy_HeapIndInsert", 4, "maxent= 10"}));
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(vsy_HeapError(h), 4);
  EXPECT_EQ(vsy_HeapIndError(hi), 4);
  EXPECT_EQ(vsy_HeapSize(h), 3);
  EXPECT_EQ(vsy_HeapIndSize(hi), 3);

  // The refused insertions are repeated with the normal functions back. They succeed, so the
  // failure left nothing half done.
  vsy_HeapInsert(h, 4, 0.5);
  vsy_HeapIndInsert(hi, 40);
  EXPECT_EQ(Drain(h),
            (std::vector<std::pair<int, double>>{{4, 0.5}, {3, 7.0}, {2, 8.0}, {1, 9.0}}));
  std::vector<int> out;
  while (!vsy_HeapIndEmpty(hi)) {
    int v;
    vsy_HeapIndPop(hi, &v);
    out.push_back(v);
  }
  EXPECT_EQ(out, (std::vector<int>{40, 30, 20, 10}));
  // Still the two refusals from above, so the retries reported nothing.
  EXPECT_EQ(rec.Count(), 2u);
  vsy_HeapEnd(h);
  vsy_HeapIndEnd(hi);
}

}  // namespace
