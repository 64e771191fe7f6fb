// Statistics, interpolation, text and geometric operations of the typed arrays.
#include "KxArray.h"

#include <cmath>
#include <gtest/gtest.h>

#include "KxMath.h"
#include "KxRange.h"

namespace {

KxFloatArray Floats(std::initializer_list<float> values)
{
  KxFloatArray a;
  for (float v : values) a.Add(v);
  return a;
}

KxStringArray Strings(std::initializer_list<const char16_t*> texts)
{
  KxStringArray a;
  for (const char16_t* t : texts) a.Add(KxString(t));
  return a;
}

TEST(KxArrayOpsTest, StatisticsSkipUndefinedValues)
{
  KxFloatArray f = Floats({1.0f, KX_FLOAT_UNDEFINED, 5.0f});
  float lo = 0, hi = 0;
  ASSERT_TRUE(f.GetMinMax(&lo, &hi));
  EXPECT_EQ(1.0f, lo);
  EXPECT_EQ(5.0f, hi);
  EXPECT_EQ(6.0f, f.Sum());
  // 6 divided by 3 elements, not by the 2 defined ones.
  EXPECT_EQ(2.0f, f.Average());  // the undefined element counts in the length
  EXPECT_FALSE(Floats({KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED}).GetMinMax(&lo, &hi));
  // Starting at the count leaves no elements, and the result is 0 instead of a division by zero.
  EXPECT_EQ(0.0f, f.Average(3, -1));

  KxFloatRangeID range;
  f.GetValueRange(range);
  EXPECT_EQ(1.0f, range.min);
  EXPECT_EQ(5.0f, range.max);

  // Computes value * 2 + 1 in place, so 1 becomes 3. The undefined marker must be passed over,
  // since a scaled marker would no longer be recognised.
  f.ScaleOffset(2.0f, 1.0f);
  EXPECT_EQ(3.0f, f[0]);
  EXPECT_EQ(KX_FLOAT_UNDEFINED, f[1]);

  KxIntArray i(4, -2, 7);
  int imin = 0, imax = 0;
  // Starts at index 1, so 4 takes no part and the result comes from -2 and 7.
  ASSERT_TRUE(i.GetMinMax(&imin, &imax, 1, 99));  // a count past the end is cut
  EXPECT_EQ(-2, imin);
  EXPECT_EQ(7, imax);
  EXPECT_EQ(9, i.Sum());
  EXPECT_FALSE(i.GetMinMax(&imin, &imax, 3, -1));

  KxDoubleArray d;
  d.Add(3);
  d.Add(1);
  d.Add(1);
  int at = -1;
  // The smallest value stands at indices 1 and 2, and the first of them is reported.
  EXPECT_EQ(1.0, d.GetMin(&at));
  EXPECT_EQ(1, at);
  // An empty array gives the undefined marker and also resets the position, which still held 1
  // from the call before.
  EXPECT_EQ(double(KX_FLOAT_UNDEFINED), KxDoubleArray().GetMax(&at));
  EXPECT_EQ(-1, at);
}

TEST(KxArrayOpsTest, FindInterval)
{
  const KxFloatArray f = Floats({1, 2, 3});
  struct Case {
    float x;
    bool ok;
    // On an exact hit both indices name the same element and t is 0. Between two elements t is the
    // fraction of the way: 2.5 lies at (2.5 - 2) / (3 - 2) = 0.5 between indices 1 and 2.
    int lower, upper;
    float t;
  } cases[] = {{2.5f, true, 1, 2, 0.5f}, {3.0f, true, 2, 2, 0},    {1.0f, true, 0, 0, 0},
               {2.0f, true, 1, 1, 0},    {3.5f, false, -1, -1, 0}, {0.5f, false, -1, -1, 0}};
  for (const Case& c : cases) {
    // The start values occur in no expected result, so a failed search has to write -1, -1 and 0
    // itself to pass.
    int lower = 9, upper = 9;
    float t = 9;
    EXPECT_EQ(c.ok, f.FindInterval(c.x, &lower, &upper, &t)) << c.x;
    EXPECT_EQ(c.lower, lower) << c.x;
    EXPECT_EQ(c.upper, upper) << c.x;
    EXPECT_FLOAT_EQ(c.t, t) << c.x;
  }
}

TEST(KxArrayOpsTest, InterpolateBlendsAndKeepsUndefined)
{
  KxFloatArray out;
  // Each result is a + (b - a) * t: 0 + 10 * 0.25 = 2.5 and 10 + 10 * 0.25 = 12.5. In the third
  // pair one undefined side is enough to make the result undefined.
  ASSERT_TRUE(out.Interpolate(Floats({0, 10, KX_FLOAT_UNDEFINED}), Floats({10, 20, 1}), 0.25f));
  EXPECT_EQ(2.5f, out[0]);
  EXPECT_EQ(12.5f, out[1]);
  EXPECT_EQ(KX_FLOAT_UNDEFINED, out[2]);
  // The length comes from the first array. If that is empty, the call succeeds and the target
  // gives up its storage, although the second array has an element.
  ASSERT_TRUE(out.Interpolate(KxFloatArray(), Floats({1}), 0.5f));
  EXPECT_EQ(0, out.GetCapacity());

  // Unsigned blending depends on the order of the arrays: 10 towards 4 at one half is expected as
  // 8, while 4 towards 10 gives 7. The last case needs a difference of 4000000000, more than a
  // signed 32-bit integer can hold.
  struct Case {
    unsigned a, b;
    float t;
    unsigned want;
  } cases[] = {
      {10, 4, 0.5f, 8}, {10, 4, 0.25f, 9}, {4, 10, 0.5f, 7}, {0, 4000000000u, 0.5f, 2000000000u}};
  for (const Case& c : cases) {
    KxUintArray a, b, r;
    a.Add(c.a);
    b.Add(c.b);
    ASSERT_TRUE(r.Interpolate(a, b, c.t));
    EXPECT_EQ(c.want, r[0]) << c.a << " " << c.b << " " << c.t;
  }
  KxUshortArray ua, ub, ur;
  ua.Add(10);
  ub.Add(4);
  ASSERT_TRUE(ur.Interpolate(ua, ub, 0.5f));
  EXPECT_EQ(8, ur[0]);

  KxVectorArray va, vb, vr;
  va.Add(KxVector(0, 0, 0));
  vb.Add(KxVector(2, 4, 6));
  ASSERT_TRUE(vr.Interpolate(va, vb, 0.5f));
  EXPECT_TRUE(vr[0] == KxVector(1, 2, 3));
}

// b must hold at least as many elements as a: a shorter b is refused, not read past.
TEST(KxArrayOpsTest, InterpolateRefusesAShorterSecondArray)
{
  // Filled beforehand so that the comparison after the refusal can show that the target was left
  // alone.
  KxFloatArray out = Floats({7});
  EXPECT_FALSE(out.Interpolate(Floats({1, 2, 3}), Floats({1}), 0.5f));
  EXPECT_EQ(Floats({7}), out);
  KxUintArray ua, ub, ur;
  ua.Add(1);
  ua.Add(2);
  ub.Add(1);
  EXPECT_FALSE(ur.Interpolate(ua, ub, 0.5f));
  KxVectorArray va, vb, vr;
  va.Add(KxVector(1, 1, 1));
  EXPECT_FALSE(vr.Interpolate(va, vb, 0.5f));
}

TEST(KxArrayOpsTest, JoinAndPad)
{
  KxStringArray s = Strings({u"a", u"bb", u"c"});
  EXPECT_TRUE(s.Join(u", ") == u"a, bb, c");
  EXPECT_TRUE(KxStringArray().Join(u", ") == u"");
  // Widths belong to the elements by index. "a" is filled up to 3 and "c" to 2, while a width of 0
  // neither pads nor cuts "bb".
  KxIntArray widths(3, 0, 2);
  EXPECT_TRUE(s.JoinPadded(widths, u"|", u'.', true, false) == u"a..|bb|c.");
  int count = 0;
  // Each text contains "ab" when case is ignored, but only "abc" has it at the very start, so
  // index 1 wins and is the only best match.
  EXPECT_EQ(1, Strings({u"xab", u"abc", u"zab", u"qabx"}).FindBestSubstring(u"AB", &count));
  EXPECT_EQ(1, count);
  int position = 0;
  EXPECT_EQ(2, s.FindSubstring(u"c", 0, true, &position));
  EXPECT_EQ(0, position);
  EXPECT_EQ(-1, s.FindSubstring(u"C", 0, true, &position));
  EXPECT_EQ(-1, position);
}

TEST(KxArrayOpsTest, SplitAndSplitQuoted)
{
  struct Case {
    const char16_t* text;
    bool keepBlank;
    std::vector<std::u16string> want;
  } cases[] = {
      {u"x;;y", false, {u"x", u"y"}},
      {u"x;;y", true, {u"x", u"", u"y"}},
      {u" a ; b ", false, {u"a", u"b"}},
      {u"x;", true, {u"x"}},  // a blank token at the very end is never appended
  };
  for (const Case& c : cases) {
    KxStringArray out;
    ASSERT_TRUE(out.Split(c.text, u";", true, c.keepBlank));
    // Must stop the test on a wrong count, because the loop below indexes the expected list by the
    // array's own count.
    ASSERT_EQ(int(c.want.size()), out.GetCount()) << std::u16string(c.text).size();
    for (int i = 0; i < out.GetCount(); i++) EXPECT_TRUE(out[i] == c.want[i].c_str()) << i;
  }
  KxStringArray q;
  // The comma between the quotes does not split. The quotes themselves are removed, and so are the
  // blanks around the quoted part.
  ASSERT_TRUE(q.SplitQuoted(u"a, \"b, c\" ,d", u',', true, false));
  ASSERT_EQ(3, q.GetCount());
  EXPECT_TRUE(q[0] == u"a");
  EXPECT_TRUE(q[1] == u"b, c");
  EXPECT_TRUE(q[2] == u"d");
  // Splitting appends to what the array holds.
  ASSERT_TRUE(q.Split(u"e", u";", true, false));
  EXPECT_EQ(4, q.GetCount());
}

TEST(KxArrayOpsTest, ResampleAPolyline)
{
  KxVectorArray line;
  line.Add(KxVector(0, 0, 0));
  line.Add(KxVector(10, 0, 0));
  struct Case {
    bool keep;
    // Keeping vertices holds both ends and centres the inner points: three spacings cover 9 of 10,
    // and the remaining 1 is shared by the two end gaps, giving 3.5, 3 and 3.5. Otherwise points
    // are set every 3 from the start, and the end at 10 is not included.
    std::vector<float> xs;
  } cases[] = {{true, {0, 3.5f, 6.5f, 10}}, {false, {0, 3, 6, 9}}};
  for (const Case& c : cases) {
    KxVectorArray out;
    ASSERT_TRUE(out.Resample(line, 3.0f, c.keep));
    ASSERT_EQ(int(c.xs.size()), out.GetCount());
    for (int i = 0; i < out.GetCount(); i++) EXPECT_NEAR(c.xs[i], out[i].x, 1e-5f) << i;
  }
  KxVectorArray out;
  EXPECT_TRUE(out.Resample(KxVectorArray(), 3.0f, true));
  EXPECT_EQ(0, out.GetCapacity());
  // A spacing that is not positive would never finish.
  EXPECT_FALSE(out.Resample(line, 0.0f, false));
  // Kept vertices with a spacing far below the segment length would need more points
  // than an array can count: refused before any point is made.
  const struct {
    // The second case already asks for 10 / 1e-9 = 1e10 points, beyond the range of a 32-bit int.
    // The first asks for about 1e36, and the infinite segment has no count at all.
    KxVector end;
    float spacing;
  } huge[] = {{KxVector(1e30f, 0, 0), 1e-6f},
              {KxVector(10, 0, 0), 1e-9f},
              {KxVector(INFINITY, 0, 0), 1.0f}};
  for (const auto& h : huge) {
    KxVectorArray far;
    far.Add(KxVector(0, 0, 0));
    far.Add(h.end);
    EXPECT_FALSE(out.Resample(far, h.spacing, true)) << h.spacing;
  }
}

TEST(KxArrayOpsTest, VectorTransformsAndSums)
{
  KxVectorArray v;
  v.Add(KxVector(1, 2, 3));
  v.Add(KX_VECTOR_UNDEFINED);
  v.Add(KxVector(3, 2, 1));
  v.Translate(1, 0, 0);
  EXPECT_TRUE(v[0] == KxVector(2, 2, 3));
  EXPECT_TRUE(v[1] == KX_VECTOR_UNDEFINED);
  EXPECT_TRUE(v.Sum() == KxVector(6, 4, 4));
  // As with floats, the undefined vector is left out of the sum but counted in the length: 6, 4
  // and 4 are divided by 3.
  EXPECT_TRUE(v.Average() == KxVector(2, 4.0f / 3.0f, 4.0f / 3.0f));
  // An empty range averages to the zero vector, while the sum of an empty array is the undefined
  // vector.
  EXPECT_TRUE(v.Average(1, 0) == KxVector(0, 0, 0));
  EXPECT_TRUE(KxVectorArray().Sum() == KX_VECTOR_UNDEFINED);
  EXPECT_EQ(1, v.FindUndefined());

  KxMatrix4 m;
  m.SetIdentity();
  // Element 12 holds the translation in x.
  m.m[12] = 5;
  // Touches one element from index 2 on: its x goes from 4 to 9, and the first element keeps the
  // value checked further down.
  v.Transform(m, 2, 1);
  EXPECT_TRUE(v[2] == KxVector(9, 2, 1));
  // Treats the elements as directions, so the translation has no effect and v[0] stays as it was.
  v.TransformVector(m);
  EXPECT_TRUE(v[0] == KxVector(2, 2, 3));

  KxFloatArray zs = Floats({7, 8, 9});
  // Writes z from index 1 on, reading the source from index 0: 7 and 8 find a place, and 9 has no
  // element left to go to.
  v.SetComponent(2, zs, -1, 1, 0);  // cut at the array's count
  EXPECT_EQ(7.0f, v[1].z);
  EXPECT_EQ(8.0f, v[2].z);

  KxUbyteArray bytes;
  bytes.Add(1);
  bytes.Add(4);
  // Applies from index 1 on: 4 | 2 = 6, while the first byte stays 1. Clearing bit 4 everywhere
  // then leaves 1 and 2, which combine to 3.
  bytes.SetBits(2, 1);
  EXPECT_EQ(6, bytes[1]);
  EXPECT_EQ(7, bytes.OrAll());
  bytes.ClearBits(4);
  EXPECT_EQ(3, bytes.OrAll());
}

}  // namespace
