/*
 * Drives the bit vector through its C interface and checks how storage grows, what reads outside
 * it return, which calls are refused and how two vectors combine. SetBits turns a vector into the
 * list of its set indices, so most content checks compare plain lists. Each test pairs
 * vsy_BitVecBegin with vsy_BitVecEnd, and the recorder or print capture is created before the
 * calls it observes.
 */
#include "vsy/vsy_BitVec.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::PrintCapture;
using kittest::Report;

std::vector<int> SetBits(vsy_BitVec* bv)
{
  std::vector<int> out;
  vsy_BitVecInitIter(bv);
  int idx;
  // Index -1 marks the end; an empty vector yields it on the first step.
  for (vsy_BitVecNextIter(bv, &idx); idx != -1; vsy_BitVecNextIter(bv, &idx)) out.push_back(idx);
  return out;
}

TEST(BitVec, DefAndGrowthSequence)
{
  PrintCapture capture;
  vsy_BitVec* bv = vsy_BitVecBegin();
  // Length 0 still gets one byte, hence the maxelt of 7 in the first listing.
  vsy_BitVecDef(bv, 0);
  int m;
  vsy_BitVecInq(bv, &m);
  EXPECT_EQ(m, 0);
  vsy_BitVecPrint(bv);
  vsy_BitVecDef(bv, 10);     // 2 bytes, maxelt 15
  vsy_BitVecSet(bv, 20, 1);  // 15 -> 30: 4 bytes, maxelt 31
  vsy_BitVecSet(bv, 3, 1);
  vsy_BitVecPrint(bv);
  EXPECT_EQ(capture.Text(),
            "\n BitVec Object:\n ierr  = 0\n staind  = 0\n maxind  = 0\n maxelt  = 7\n"
            "\n BitVec Object:\n ierr  = 0\n staind  = 0\n maxind  = 20\n maxelt  = 31\n"
            "idx = 3,  value = 1\nidx = 20,  value = 1\n");
  vsy_BitVecEnd(bv);
}

TEST(BitVec, SetWithoutStorageGetBeyondAndClearingAboveMaxind)
{
  vsy_BitVec* bv = vsy_BitVecBegin();
  EXPECT_EQ(SetBits(bv), std::vector<int>{});
  vsy_BitVecSet(bv, 100, 1);
  int v = -1;
  vsy_BitVecGet(bv, 100, &v);
  EXPECT_EQ(v, 1);
  // Reads beyond the storage or below zero answer 0 without raising an error, as the check of
  // vsy_BitVecError below confirms.
  vsy_BitVecGet(bv, 5000, &v);
  EXPECT_EQ(v, 0);
  vsy_BitVecGet(bv, -5, &v);
  EXPECT_EQ(v, 0);
  vsy_BitVecSet(bv, 200, 0);  // clearing also raises maxind
  int m;
  vsy_BitVecInq(bv, &m);
  EXPECT_EQ(m, 200);
  EXPECT_EQ(vsy_BitVecError(bv), 0);
  vsy_BitVecEnd(bv);
}

TEST(BitVec, StartIndexAndErrors)
{
  ErrorRecorder rec;
  vsy_BitVec* bv = vsy_BitVecBegin();
  // Parameter 1 moves the first valid index up from 0, so setting index 0 is refused next.
  vsy_BitVecSetParami(bv, 1, 0);
  vsy_BitVecSet(bv, 0, 1);
  EXPECT_EQ(rec.Last(), (Report{"vsy_BitVecSet", 1, "idx= 0"}));
  vsy_BitVecSetParami(bv, 3, 0);
  EXPECT_EQ(rec.Last(), (Report{"vsy_BitVecSetParami", 2, "type= 3"}));
  vsy_BitVecBoolean(bv, 5, bv);
  EXPECT_EQ(rec.Last(), (Report{"vsy_BitVecBoolean", 2, "oper= 5"}));
  vsy_BitVecDef(bv, -1);
  EXPECT_EQ(rec.Last(), (Report{"vsy_BitVecDef", 1, "len= -1"}));
  // The code of the latest refusal is kept: 1 from vsy_BitVecDef replaces the earlier 2.
  EXPECT_EQ(vsy_BitVecError(bv), 1);
  vsy_BitVecEnd(bv);
}

TEST(BitVec, CountIndicesComplementBooleansEqualCopy)
{
  vsy_BitVec* a = vsy_BitVecBegin();
  vsy_BitVec* b = vsy_BitVecBegin();
  for (int i : {1, 3, 5}) vsy_BitVecSet(a, i, 1);
  for (int i : {3, 4}) vsy_BitVecSet(b, i, 1);
  int n;
  vsy_BitVecCount(a, &n);
  EXPECT_EQ(n, 3);
  std::vector<int> idx(3);
  vsy_BitVecIndices(a, idx.data());
  EXPECT_EQ(idx, (std::vector<int>{1, 3, 5}));

  vsy_BitVec* c = vsy_BitVecBegin();
  vsy_BitVecCopy(c, a);
  // The highest index touched in b is 4, so only 0 to 4 are combined: 1 drops out, 3 stays and 5
  // is left alone.
  vsy_BitVecBoolean(c, 2, b);  // AND: indices above b's range stay
  EXPECT_EQ(SetBits(c), (std::vector<int>{3, 5}));
  vsy_BitVecCopy(c, a);
  vsy_BitVecBoolean(c, 3, b);
  EXPECT_EQ(SetBits(c), (std::vector<int>{1, 3, 4, 5}));
  vsy_BitVecCopy(c, a);
  vsy_BitVecBoolean(c, 4, b);
  EXPECT_EQ(SetBits(c), (std::vector<int>{1, 4, 5}));
  // Operation 1 copies b's bits over the same range: 0 to 4 of {1, 4, 5} become {3, 4}, and 5
  // survives.
  vsy_BitVecBoolean(c, 1, b);
  EXPECT_EQ(SetBits(c), (std::vector<int>{3, 4, 5}));
  vsy_BitVecBoolean(c, 4, c);  // XOR with itself clears
  EXPECT_EQ(SetBits(c), std::vector<int>{});

  vsy_BitVecCopy(c, a);
  // Flips indices 0 to maxind, here 5, and not the spare bits 6 and 7 of the byte.
  vsy_BitVecComplement(c);
  EXPECT_EQ(SetBits(c), (std::vector<int>{0, 2, 4}));

  int eq;
  vsy_BitVecCopy(c, a);
  vsy_BitVecEqual(a, c, &eq);
  EXPECT_EQ(eq, 1);
  vsy_BitVecSet(c, 40, 0);  // higher maxind, no further set bit
  vsy_BitVecEqual(a, c, &eq);
  EXPECT_EQ(eq, 1);
  vsy_BitVecSet(c, 40, 1);
  vsy_BitVecEqual(a, c, &eq);
  EXPECT_EQ(eq, 0);
  vsy_BitVecSetParami(c, 1, 0);
  vsy_BitVecEqual(a, c, &eq);
  EXPECT_EQ(eq, 0);

  vsy_BitVecClear(a);
  vsy_BitVecCount(a, &n);
  EXPECT_EQ(n, 0);
  vsy_BitVecEnd(a);
  vsy_BitVecEnd(b);
  vsy_BitVecEnd(c);
}

}  // namespace
