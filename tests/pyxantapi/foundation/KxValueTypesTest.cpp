// The small value types: rectangles and sizes, ranges, integer keys and part items.
#include "KxIntPair.h"
#include "KxRange.h"
#include "KxRect.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

TEST(KxRectTest, IntersectZeroesOnlyTheEmptyAxis)
{
  KxRect r(0, 0, 2, 2);
  // The x spans 0..2 and 3..5 do not meet, so x collapses to 0..0, while y keeps its common span
  // 0..2.
  EXPECT_FALSE(r.Intersect(KxRect(3, 0, 5, 2)));
  EXPECT_EQ(r, KxRect(0, 0, 0, 2));
  KxRect s(0, 0, 4, 4);
  EXPECT_TRUE(s.Intersect(KxRect(1, 2, 6, 3)));
  EXPECT_EQ(s, KxRect(1, 2, 4, 3));
}

TEST(KxRectTest, ContainsNormalizeInflate)
{
  const KxRect r(0, 0, 1, 1);
  // The right edge is outside and the left edge inside, so a point shared by two adjoining
  // rectangles belongs to just one of them.
  EXPECT_FALSE(r.Contains(1.0f, 0.5f));
  EXPECT_TRUE(r.Contains(0.0f, 0.0f));
  KxRect rev(5, 6, 1, 2);
  EXPECT_EQ(rev.GetWidth(), -4.0f);
  rev.Normalize();
  EXPECT_EQ(rev, KxRect(1, 2, 5, 6));
  // Each side moves outwards by the amount for its axis, and a negative amount shrinks: x goes
  // from 1..5 to 0..6 and y from 2..6 to 3..5.
  rev.Inflate(1, -1);
  EXPECT_EQ(rev, KxRect(0, 3, 6, 5));
  rev.Translate(1, 1);
  EXPECT_EQ(rev.GetSize(), KxVector2D(6, 2));
  KxIntRect ir(4, 3, 1, 1);
  ir.Normalize();
  EXPECT_EQ(ir, KxIntRect(1, 1, 4, 3));
  EXPECT_TRUE(KxIntRect(1, 1, 1, 5).IsEmpty());
  EXPECT_TRUE(KxIntRect().IsZero());
}

TEST(KxRectTest, UndefinedRules)
{
  KxRect r;
  r.SetUndefined();
  EXPECT_TRUE(r.IsUndefined());
  // A rectangle is already undefined with one coordinate at 3.0e38, well below FLT_MAX (about
  // 3.4e38).
  EXPECT_TRUE(KxRect(0, 0, 3.0e38f, 0).IsUndefined());
  // A 2D vector is undefined only at the largest float itself.
  EXPECT_FALSE(KxVector2D(3.0e38f, 0).IsUndefined());
  KxVector2D v;
  v.SetUndefined();
  EXPECT_TRUE(v.IsUndefined());
  EXPECT_TRUE(KxIntSize2D().IsUndefined());
  EXPECT_TRUE(KxIntVector2D(0, 2147483647).IsUndefined());
  EXPECT_TRUE(KxIntVector2D(0, 0).IsZero());
}

TEST(KxRectTest, FitInto)
{
  struct Case {
    KxIntSize2D size, limit, expected;
  };
  // The size grows or shrinks to the limit with its proportions kept: 4x2 into 10x10 takes the
  // smaller factor, 2.5, and gives 10x5. An empty limit changes nothing. The last case has 60000 *
  // 40000 = 2.4e9 as a cross product, which would not fit into a 32-bit int.
  const Case cases[] = {
      {{4, 2}, {10, 10}, {10, 5}},
      {{2, 4}, {10, 10}, {5, 10}},
      {{0, 0}, {10, 10}, {0, 0}},
      {{4, 2}, {0, 0}, {4, 2}},
      {{0, 5}, {10, 10}, {0, 5}},  // one zero dimension: no aspect ratio, unchanged
      {{50000, 40000}, {60000, 60000}, {60000, 48000}},
  };
  for (const Case& c : cases) {
    KxIntSize2D s = c.size;
    s.FitInto(c.limit);
    EXPECT_EQ(s, c.expected) << c.size.width << "x" << c.size.height;
  }
}

TEST(KxRangeTest, FloatRangeResetUpdateMerge)
{
  // A new range is inverted, with its minimum at 1e30 and its maximum at -1e30, so the first value
  // becomes both ends.
  KxFloatRange r;
  EXPECT_FALSE(r.IsValid());
  EXPECT_TRUE(r.IsUndefinedOrReset());
  EXPECT_TRUE(r.Update(5.0f));
  EXPECT_EQ(r, KxFloatRange(5, 5));
  EXPECT_TRUE(r.IsValid());
  EXPECT_FALSE(r.Update(FLT_MAX));
  // One undefined end rejects the whole merge; the usable -10 is not taken either.
  EXPECT_FALSE(r.Merge(KxFloatRange(-10.0f, FLT_MAX)));
  EXPECT_EQ(r, KxFloatRange(5, 5));
  EXPECT_TRUE(r.Merge(KxFloatRange(-1, 2)));
  EXPECT_EQ(r, KxFloatRange(-1, 5));
  float lo = 0, hi = 0;
  KxFloatRange reset;
  // The outputs are written even though the result is false, so a caller must test the result
  // before using them.
  EXPECT_FALSE(reset.Get(lo, hi));
  EXPECT_EQ(lo, 1e30f);
  EXPECT_EQ(hi, -1e30f);
}

TEST(KxRangeTest, FloatRangeContainsIsTolerant)
{
  const KxFloatRange r(0, 1);
  // The tolerance is small: 1e-6 beyond the end is accepted, 1e-3 beyond it is not.
  EXPECT_TRUE(r.Contains(1.000001f));
  EXPECT_FALSE(r.Contains(1.1f));
  EXPECT_TRUE(r.Contains(0.0f));
  EXPECT_FALSE(r.Contains(-1e-3f));
  float v = 1.5f;
  EXPECT_TRUE(r.Clamp(v));
  EXPECT_EQ(v, 1.0f);
  // A range of zero length would divide by zero, so it gives FLT_MAX. Otherwise 3 in 2..4 is (3 -
  // 2) / (4 - 2) = 0.5.
  EXPECT_EQ(KxFloatRange(3, 3).GetNormalizedValue(3.0f), FLT_MAX);
  EXPECT_FLOAT_EQ(KxFloatRange(2, 4).GetNormalizedValue(3.0f), 0.5f);
}

TEST(KxRangeTest, FloatRangeIDKeepsTheFirstID)
{
  KxFloatRangeID r;
  r.Update(3.0f, 7);
  r.Update(1.0f, 9);
  r.Update(5.0f, 2);
  EXPECT_EQ(r.min, 1.0f);
  EXPECT_EQ(r.max, 5.0f);
  EXPECT_EQ(r.minID, 9);
  EXPECT_EQ(r.maxID, 2);
  // An equal value does not replace the end, so the ID that reached it first stays.
  EXPECT_FALSE(r.Update(1.0f, 4));
  EXPECT_EQ(r.minID, 9);
  EXPECT_FALSE(r.Update(FLT_MAX, 1));
  KxFloatRangeID other;
  other.Update(-2.0f, 11);
  // The new minimum -2 brings its ID 11 along from the other range.
  EXPECT_TRUE(r.Merge(other));
  EXPECT_EQ(r.minID, 11);
  EXPECT_TRUE(r.IsValid());  // the range's queries apply unchanged
  r.Init();
  EXPECT_EQ(r.minID, -1);
  EXPECT_TRUE(r.IsUndefinedOrReset());
}

TEST(KxRangeTest, IntegerRanges)
{
  KxIntRange r;
  EXPECT_EQ(r.max, -2147483647);
  EXPECT_FALSE(r.IsValid());
  EXPECT_TRUE(r.Update(4));
  EXPECT_TRUE(r.Update(-3));
  EXPECT_TRUE(r.Contains(4));
  EXPECT_FALSE(r.Contains(5));
  int v = 9;
  EXPECT_TRUE(r.Clamp(v));
  EXPECT_EQ(v, 4);
  // The length is the difference 4 - (-3) = 7, not the count of integers, which is 8.
  EXPECT_EQ(r.GetLength(), 7);

  KxUintRange u;
  EXPECT_FALSE(u.IsValid());
  EXPECT_TRUE(u.Update(7u));
  EXPECT_TRUE(u.IsValid());
  EXPECT_TRUE(u.Merge(KxUintRange(2u, 3u)));
  unsigned lo = 0, hi = 0;
  EXPECT_TRUE(u.Get(lo, hi));
  EXPECT_EQ(lo, 2u);
  EXPECT_EQ(hi, 7u);
}

TEST(KxIntPairTest, DefinedAndMatching)
{
  EXPECT_TRUE(KxIntPair(-1, 4).IsDefined(false));
  EXPECT_FALSE(KxIntPair(-1, 4).IsDefined(true));
  EXPECT_FALSE(KxIntCoord2D().IsDefined());
  // The -1 stands for any value only when the flag is true; otherwise it is compared as a plain
  // number.
  const KxResultID id(3, -1);
  EXPECT_TRUE(id.Matches(KxIntCoord2D(3, 8), true));
  EXPECT_FALSE(id.Matches(KxIntCoord2D(3, 8), false));
}

TEST(KxIntPairTest, QuadArgumentOrder)
{
  // This constructor takes c and d before a and b, whereas the one with a coordinate pair takes a
  // and b first. All are plain ints, so a swapped call still compiles.
  const KxIntQuad q(5, 6, 1, 2);
  EXPECT_EQ(q.a, 1);
  EXPECT_EQ(q.b, 2);
  EXPECT_EQ(q.c, 5);
  EXPECT_EQ(q.d, 6);
  EXPECT_EQ(KxIntQuad(KxIntCoord2D(1, 2), 5, 6), q);
  EXPECT_TRUE(q.IsDefined(true, true));
  // The first flag demands c and the second d; with c at -1 only the second form passes.
  EXPECT_FALSE(KxIntQuad(-1, 6, 1, 2).IsDefined(true, false));
  EXPECT_TRUE(KxIntQuad(-1, 6, 1, 2).IsDefined(false, true));
  // c ignored unless asked for; the wildcard accepts negative sides.
  EXPECT_TRUE(q.Matches(KxIntQuad(9, 6, 1, 2), false, true, false));
  EXPECT_FALSE(q.Matches(KxIntQuad(9, 6, 1, 2), true, true, false));
  EXPECT_TRUE(q.Matches(KxIntQuad(-1, 6, 1, 2), true, true, true));
}

TEST(KxIntPairTest, PartItemValidityAndMatching)
{
  KxPartItem reset;
  struct Case {
    KxPartItem item;
    int kind;
    bool valid;
  };
  // Validity depends on the kind asked for: the same item passes for 4 and fails for 5. A reset
  // item fails for 0 and 9, yet passes for 10 and -3.
  const Case cases[] = {
      {reset, 0, false},
      {reset, 9, false},
      {reset, 10, true},
      {reset, -3, true},
      {KxPartItem(-1, -1, 1, 2, 4, 255), 4, true},
      {KxPartItem(-1, -1, 1, 2, 4, 255), 5, false},
      {KxPartItem(-1, -1, 1, 2, 4, 0), 8, true},
      {KxPartItem(-1, -1, 1, 2, -1, 255), 9, true},
      {KxPartItem(-1, -1, 1, 2, 4, 7), 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.item.IsValidFor(c.kind), c.valid) << c.kind;

  const KxPartItem a(KxIntQuad(0, 0, 1, 2), 4, 3);
  // The items differ only in the last field, 3 against 255. The last flag decides whether that
  // still matches; plain equality does not accept it.
  const KxPartItem b(KxIntQuad(0, 0, 1, 2), 4, 255);
  EXPECT_TRUE(a.Matches(b, true, true, true));
  EXPECT_FALSE(a.Matches(b, true, true, false));
  EXPECT_NE(a, b);
  KxPartItemID copy = a;
  EXPECT_EQ(copy, a);
  copy.Reset();
  EXPECT_EQ(copy, reset);
}

}  // namespace
