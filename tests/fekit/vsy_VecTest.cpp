/*
 * Checks the growable double, int and float vectors: growth, index rules, iteration, comparison,
 * copying and behaviour when memory runs out. Each test creates its own vectors, drives them
 * through the kit calls and ends them. PrintCapture holds printed text for exact comparison, which
 * also exposes capacity and start index, and ErrorRecorder holds the reported name, code and text.
 * The tests lean on the difference between the highest index in use and the allocated capacity:
 * reads beyond either give zero, but only the first is part of a vector's contents.
 */
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_FltVec.h"
#include "vsy/vsy_IntVec.h"

#include "KitTestSupport.h"
#include "vsy/vsy_Mem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kittest::ErrorRecorder;
using kittest::PrintCapture;
using kittest::Report;

TEST(DblVec, NewVectorReadsEmpty)
{
  vsy_DblVec* v = vsy_DblVecBegin();
  // A nonzero preset proves that the read stored 0.0 and did not just leave x alone.
  double x = -1;
  vsy_DblVecGet(v, 3, &x);
  EXPECT_EQ(x, 0.0);
  int n = -5;
  vsy_DblVecMaxIndex(v, &n);
  // An empty vector reports -1, since 0 can be a real highest index once the start index is 0.
  EXPECT_EQ(n, -1);
  vsy_DblVecCount(v, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(vsy_DblVecPtr(v), nullptr);
  vsy_DblVecEnd(v);
}

TEST(DblVec, GrowthSequenceOnSet)
{
  PrintCapture capture;
  vsy_DblVec* v = vsy_DblVecBegin();
  vsy_DblVecSet(v, 5, 2.5);   // defines 0..5
  vsy_DblVecSet(v, 6, 1.0);   // 6 -> 12
  vsy_DblVecSet(v, 25, 3.0);  // 12 -> 24 -> 48
  double x;
  vsy_DblVecGet(v, 3, &x);
  EXPECT_EQ(x, 0.0);
  // Index 47 is the last allocated slot, above the highest index 25, and must have been zeroed
  // when the storage grew.
  vsy_DblVecGet(v, 47, &x);
  EXPECT_EQ(x, 0.0);
  vsy_DblVecPrint(v);
  // The print runs from the start index 1 to the highest index 25; slot 0 and the spare slots up
  // to 48 are not listed.
  EXPECT_EQ(capture.Text(),
            "\n DblVec Object:\n ierr  = 0\n staind  = 1\n maxind  = 25\n maxelt  = 48\n"
            "idx = 1,  value = 0.000000e+00\nidx = 2,  value = 0.000000e+00\nidx = 3,  value = "
            "0.000000e+00\n"
            "idx = 4,  value = 0.000000e+00\nidx = 5,  value = 2.500000e+00\nidx = 6,  value = "
            "1.000000e+00\n"
            "idx = 7,  value = 0.000000e+00\nidx = 8,  value = 0.000000e+00\nidx = 9,  value = "
            "0.000000e+00\n"
            "idx = 10,  value = 0.000000e+00\nidx = 11,  value = 0.000000e+00\nidx = 12,  value = "
            "0.000000e+00\n"
            "idx = 13,  value = 0.000000e+00\nidx = 14,  value = 0.000000e+00\nidx = 15,  value = "
            "0.000000e+00\n"
            "idx = 16,  value = 0.000000e+00\nidx = 17,  value = 0.000000e+00\nidx = 18,  value = "
            "0.000000e+00\n"
            "idx = 19,  value = 0.000000e+00\nidx = 20,  value = 0.000000e+00\nidx = 21,  value = "
            "0.000000e+00\n"
            "idx = 22,  value = 0.000000e+00\nidx = 23,  value = 0.000000e+00\nidx = 24,  value = "
            "0.000000e+00\n"
            "idx = 25,  value = 3.000000e+00\n");
  vsy_DblVecEnd(v);
}

TEST(DblVec, StartIndexAndErrors)
{
  ErrorRecorder rec;
  vsy_DblVec* v = vsy_DblVecBegin();
  vsy_DblVecSet(v, 0, 1.0);
  // The start index is 1 by default, so index 0 is refused.
  EXPECT_EQ(rec.Last(), (Report{"vsy_DblVecSet", 1, "idx= 0"}));
  EXPECT_EQ(vsy_DblVecError(v), 1);
  // Reading the error code clears it, which lets the check after the next Set stand for that call
  // alone.
  EXPECT_EQ(vsy_DblVecError(v), 0);
  // Parameter 1 with value 1 moves the start index to 0, so the same Set now succeeds.
  vsy_DblVecSetParami(v, 1, 1);
  vsy_DblVecSet(v, 0, 1.0);
  EXPECT_EQ(vsy_DblVecError(v), 0);
  double* p = nullptr;
  vsy_DblVecGetPtr(v, &p);
  // The pointer addresses the start index, which is now 0.
  EXPECT_EQ(p[0], 1.0);
  vsy_DblVecSetParami(v, 2, 1);
  EXPECT_EQ(rec.Last(), (Report{"vsy_DblVecSetParami", 2, "type= 2"}));
  vsy_DblVecDef(v, -3);
  EXPECT_EQ(rec.Last(), (Report{"vsy_DblVecDef", 1, "nument= -3"}));
  double x;
  vsy_DblVecGet(v, 0, &x);  // the failed Def changed nothing
  EXPECT_EQ(x, 1.0);
  vsy_DblVecEnd(v);
}

TEST(DblVec, AppendAddArraysAndIteration)
{
  vsy_DblVec* v = vsy_DblVecBegin();
  vsy_DblVecAppend(v, 4.0);  // at the start index 1
  double x;
  vsy_DblVecGet(v, 1, &x);
  EXPECT_EQ(x, 4.0);
  vsy_DblVecSet(v, 7, 7.0);
  // Append goes one past the highest index, 7, and not into the zero entries below it.
  vsy_DblVecAppend(v, 8.0);
  int n;
  vsy_DblVecMaxIndex(v, &n);
  EXPECT_EQ(n, 8);
  vsy_DblVecAdd(v, 7, 0.5);
  vsy_DblVecSet(v, 8, 0.0);  // keeps the highest index
  vsy_DblVecMaxIndex(v, &n);
  EXPECT_EQ(n, 8);
  vsy_DblVecSet(v, 3, std::numeric_limits<double>::quiet_NaN());
  // Count leaves out zeros: of indices 1 to 8 only 1, 3 and 7 hold something else, and NaN counts
  // because it does not equal zero.
  vsy_DblVecCount(v, &n);
  EXPECT_EQ(n, 3);  // 4, NaN, 7.5

  vsy_DblVecInitIter(v);
  int idx;
  std::vector<int> seen;
  // Iteration also passes over zeros, so index 8 does not appear, and it signals its end with
  // index -1.
  for (vsy_DblVecNextIter(v, &idx, &x); idx != -1; vsy_DblVecNextIter(v, &idx, &x))
    seen.push_back(idx);
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 7}));

  const double in[3] = {1, 2, 3};
  // Writes indices 10 to 12. The read below covers 9 to 12, so out[0] is the untouched index 9 and
  // out[3] is the last value written.
  EXPECT_EQ(vsy_DblVecSetArray(v, 3, 10, in), 3);
  double out[4];
  EXPECT_EQ(vsy_DblVecGetArray(v, 4, 9, out), 4);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[3], 3.0);

  vsy_DblVecClear(v);
  vsy_DblVecMaxIndex(v, &n);
  EXPECT_EQ(n, -1);
  vsy_DblVecGet(v, 7, &x);
  EXPECT_EQ(x, 0.0);
  vsy_DblVecEnd(v);
}

TEST(DblVec, EqualAndCopy)
{
  vsy_DblVec* a = vsy_DblVecBegin();
  vsy_DblVec* b = vsy_DblVecBegin();
  vsy_DblVecSet(a, 1, 1.0);
  vsy_DblVecSet(a, 2, 2.0);
  vsy_DblVecSet(b, 1, 1.0);
  vsy_DblVecSet(b, 2, 2.0);
  // A trailing zero raises b's highest index to 3 but does not make the vectors differ.
  vsy_DblVecSet(b, 3, 0.0);
  int eq;
  vsy_DblVecEqual(a, b, &eq);
  EXPECT_EQ(eq, 1);
  // Vectors with the same values but different start indices are unequal.
  vsy_DblVecSetParami(b, 1, 1);
  vsy_DblVecEqual(a, b, &eq);
  EXPECT_EQ(eq, 0);
  // Restores the start index, so that only the NaN can cause the next inequality.
  vsy_DblVecSetParami(b, 1, 0);
  vsy_DblVecSet(b, 2, std::nan(""));
  vsy_DblVecSet(a, 2, std::nan(""));
  vsy_DblVecEqual(a, b, &eq);
  EXPECT_EQ(eq, 0);  // NaN never equal

  // Copying a vector onto itself must be harmless.
  vsy_DblVecCopy(a, a);
  vsy_DblVecCopy(a, b);
  int n;
  vsy_DblVecMaxIndex(a, &n);
  // The copy takes over b's highest index, 3, although the entry there is zero.
  EXPECT_EQ(n, 3);
  double x;
  vsy_DblVecGet(a, 1, &x);
  EXPECT_EQ(x, 1.0);

  // Copying a vector that never had storage empties the destination.
  vsy_DblVec* empty = vsy_DblVecBegin();
  vsy_DblVecCopy(a, empty);
  vsy_DblVecMaxIndex(a, &n);
  EXPECT_EQ(n, -1);
  vsy_DblVecEnd(empty);
  vsy_DblVecEnd(a);
  vsy_DblVecEnd(b);
}

TEST(IntVec, EqualNeedsTheSameHighestIndexAndUniqueAppendSkipsDuplicates)
{
  ErrorRecorder rec;
  vsy_IntVec* a = vsy_IntVecBegin();
  vsy_IntVec* b = vsy_IntVecBegin();
  // Repeated values are skipped, leaving 5, 6 and 7 at indices 1 to 3.
  for (int v : {5, 6, 5, 7, 6}) vsy_IntVecAppendUnique(a, v);
  int n;
  vsy_IntVecMaxIndex(a, &n);
  EXPECT_EQ(n, 3);
  vsy_IntVecCopy(b, a);
  int eq;
  vsy_IntVecEqual(a, b, &eq);
  EXPECT_EQ(eq, 1);
  vsy_IntVecSet(b, 4, 0);
  vsy_IntVecEqual(a, b, &eq);
  EXPECT_EQ(eq, 0);  // unlike the double vector

  // Expand only reserves room: the highest index stays 3, while the print below shows a capacity
  // of 128.
  vsy_IntVecExpand(a, 100);
  vsy_IntVecMaxIndex(a, &n);
  EXPECT_EQ(n, 3);
  vsy_IntVecAdd(a, 2, 10);
  int x;
  vsy_IntVecGet(a, 2, &x);
  // Index 2 held 6, and Add put 10 on top.
  EXPECT_EQ(x, 16);
  EXPECT_EQ(vsy_IntVecPtr(a)[0], 5);  // address of the start index

  PrintCapture capture;
  vsy_IntVecPrint(a);
  EXPECT_EQ(capture.Text(),
            "\n IntVec Object:\n ierr  = 0\n staind  = 1\n maxind  = 3\n maxelt  = 128\n"
            "idx = 1,  value = 5\nidx = 2,  value = 16\nidx = 3,  value = 7\n");
  EXPECT_EQ(rec.Count(), 0u);
  vsy_IntVecEnd(a);
  vsy_IntVecEnd(b);
}

TEST(FltVec, SumReportsUnderItsOwnName)
{
  ErrorRecorder rec;
  vsy_FltVec* v = vsy_FltVecBegin();
  vsy_FltVecSum(v, 2, 1.5f);
  vsy_FltVecSum(v, 2, 1.0f);
  float x;
  vsy_FltVecGet(v, 2, &x);
  EXPECT_EQ(x, 2.5f);
  vsy_FltVecSum(v, -4, 1.0f);
  // Sum must report its own name, not that of a routine it may share code with.
  EXPECT_EQ(rec.Last(), (Report{"vsy_FltVecSum", 1, "idx= -4"}));
  vsy_FltVecSet(v, 0, 1.0f);
  EXPECT_EQ(rec.Last(), (Report{"vsy_FltVecSet", 1, "idx= 0"}));

  PrintCapture capture;
  vsy_FltVecPrint(v);
  // The error code was not read, so the print still shows 1. The refused indices -4 and 0 changed
  // neither the highest index 2 nor the capacity 3, which covers slots 0 to 2.
  EXPECT_EQ(capture.Text(),
            "\n FltVec Object:\n ierr  = 1\n staind  = 1\n maxind  = 2\n maxelt  = 3\n"
            "idx = 1,  value = 0.000000e+00\nidx = 2,  value = 2.500000e+00\n");
  vsy_FltVecEnd(v);
}

using kittest::FailingRealloc;

TEST(IntVec, FailedExpandReportsOnceAndKeepsTheEntries)
{
  ErrorRecorder rec;
  vsy_IntVec* v = vsy_IntVecBegin();
  vsy_IntVecSet(v, 3, 33);
  // Installed only after the first Set, which needs a working allocation to store the 33.
  vsy_MemSetFunc(nullptr, FailingRealloc, nullptr);
  vsy_IntVecExpand(v, 5000);
  // Index 6000 lies beyond the storage, so this Set tries to grow too. The inner vsy_IntVec_Expand
  // reports first and Set then reports under its own name, which with the direct Expand makes
  // three reports.
  vsy_IntVecSet(v, 6000, 1);
  // Put back before the ASSERT, which leaves the function on failure and would otherwise leave the
  // failing realloc installed for later tests.
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  ASSERT_EQ(rec.Count(), 3u);
  EXPECT_EQ(rec.All()[0], (Report{"vsy_IntVecExpand", 4, "Realloc vec"}));
  EXPECT_EQ(rec.All()[1], (Report{"vsy_IntVec_Expand", 4, "Realloc vec"}));
  EXPECT_EQ(rec.All()[2], (Report{"vsy_IntVecSet", 4, "Realloc vec"}));
  int x;
  vsy_IntVecGet(v, 3, &x);
  EXPECT_EQ(x, 33);
  vsy_IntVecMaxIndex(v, &x);
  // The failed Set must not raise the highest index to 6000.
  EXPECT_EQ(x, 3);
  vsy_IntVecEnd(v);
}

TEST(Vectors, IndicesBeyondTheIntRangeAreRefusedCleanly)
{
  ErrorRecorder rec;
  vsy_IntVec* v = vsy_IntVecBegin();
  // Holding this index would take one element more than int can count. The request must fail like
  // a refused allocation and leave the vector empty.
  vsy_IntVecSet(v, std::numeric_limits<int>::max(), 1);
  EXPECT_EQ(rec.Last(), (Report{"vsy_IntVecSet", 4, "Realloc vec"}));
  int n;
  vsy_IntVecMaxIndex(v, &n);
  EXPECT_EQ(n, -1);
  vsy_IntVecEnd(v);
}

}  // namespace
