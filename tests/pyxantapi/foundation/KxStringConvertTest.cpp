// Values read from text, and the small text and index helpers.
#include "KxStringConvert.h"

#include <gtest/gtest.h>

#include <climits>

#include "KxArray.h"
#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"
#include "KxVector.h"

namespace {

TEST(KxStringConvertTest, Numbers)
{
  float f = -1;
  EXPECT_TRUE(KxStringToFloat(u"1.5abc", &f));
  EXPECT_EQ(1.5f, f);
  EXPECT_FALSE(KxStringToFloat(u"  ", &f));
  EXPECT_FALSE(KxStringToFloat(u"abc", &f));
  EXPECT_EQ(1.5f, f);
  int i = 0;
  EXPECT_TRUE(KxStringToInt(u" -42 ", &i));
  EXPECT_EQ(-42, i);
  EXPECT_FALSE(KxStringToInt(u"x1", &i));
  double d = 0;
  EXPECT_TRUE(KxStringToDouble(u"2.5e3", &d));
  EXPECT_EQ(2500.0, d);
}

TEST(KxStringConvertTest, VectorsAndColours)
{
  KxVector v;
  EXPECT_TRUE(KxStringToVector(u"1.5 , 2 , 3", &v, true));
  EXPECT_TRUE(v == KxVector(1.5f, 2, 3));
  EXPECT_FALSE(KxStringToVector(u"1.5 , 2 , 3", &v, false));
  EXPECT_TRUE(KxStringToVector(u"1 2 3", &v, false));
  EXPECT_FALSE(KxStringToVector(u"1 2 3", &v, true));
  v = KxVector(9, 9, 9);
  EXPECT_FALSE(KxStringToVector(u"1 2", &v, false));
  EXPECT_TRUE(v == KxVector(1, 2, 9));  // components are stored as they are read
  KxVectorD vd;
  EXPECT_TRUE(KxStringToVectorD(u"0.1,0.2,0.3", &vd, true));
  EXPECT_EQ(0.2, vd.y);

  unsigned char rgb[3] = {1, 2, 3};
  EXPECT_FALSE(KxStringToRGB(u"300 0 0", rgb, false, false));
  EXPECT_EQ(1, rgb[0]);
  EXPECT_TRUE(KxStringToRGB(u"300 0 0", rgb, false, true));
  EXPECT_EQ(255, rgb[0]);
  EXPECT_FALSE(KxStringToRGB(u"10 20", rgb, false, true));
  EXPECT_TRUE(KxStringToRGB(u"10, 20, 30", rgb, true, false));
  EXPECT_EQ(30, rgb[2]);

  // Counting reads stop at the first word that is no number.
  float values[4] = {9, 9, 9, 9};
  EXPECT_EQ(4, KxStringScanFloats(u" 1 -2.5\t3e1 4x", values, 4));
  EXPECT_EQ(30.0f, values[2]);
  EXPECT_EQ(2, KxStringScanFloats(u"7 8 , 9", values, 4));
  EXPECT_EQ(8.0f, values[1]);
  EXPECT_EQ(0, KxStringScanFloats(u"  ", values, 2));
  EXPECT_EQ(0, KxStringScanFloats(u"1 2", values, 17));
}

TEST(KxStringConvertTest, IntegerLists)
{
  struct Case {
    const char16_t* text;
    bool ok;
    std::vector<int> want;
  } cases[] = {
      {u"1,3-5,9", true, {1, 3, 4, 5, 9}},
      {u"2,1-3", true, {2, 1, 3}},
      {u"1,,3", true, {1}},
      {u"5-3", true, {}},
      {u"4-6,1-8,5", true, {4, 5, 6, 1, 2, 3, 7, 8}},
      {u"-2", false, {99}},
      {u"a", false, {99}},
      {u"", false, {99}},
      {u"1-", false, {99}},
  };
  for (const Case& c : cases) {
    KxIntArray list(99);
    EXPECT_EQ(c.ok, KxStringToIntList(c.text, list)) << std::u16string(c.text).size();
    ASSERT_EQ(int(c.want.size()), list.GetCount());
    for (int k = 0; k < list.GetCount(); k++) EXPECT_EQ(c.want[k], list[k]);
  }
}

// A typed range may not ask for billions of values: refused before allocating.
TEST(KxStringConvertTest, IntegerListsAreBounded)
{
  KxIntArray list(7);
  EXPECT_FALSE(KxStringToIntList(u"1-2000000000", list));
  EXPECT_EQ(KxIntArray(7), list);
  EXPECT_FALSE(KxStringToIntList(u"0-2147483647", list));
  // Overlapping ranges count only their new values.
  ASSERT_TRUE(KxStringToIntList(u"0-999999,0-999999,500000-1000001", list));
  EXPECT_EQ(1000002, list.GetCount());
  EXPECT_EQ(1000001, list[1000001]);
}

// How many of the counted allocations (strings, arrays) of a conversion make it fail when
// they fail. Each allocation is made to fail in turn, up to the first countdown that
// nothing reaches.
int RefusingAllocationsOf(const KxString& text)
{
  int refused = 0;
  for (int nth = 1;; nth++) {
    KxSetAllocationFailure(nth);
    KxIntArray list;
    const bool ok = KxStringToIntList(text, list);
    // A countdown still armed afterwards was never reached: every allocation was tried.
    if (KxSetAllocationFailure(0) > 0) return refused;
    if (!ok) refused++;
  }
}

// A list of single values grows its storage geometrically. Against a list of as many
// tokens of the same lengths that repeats values (and so stores almost nothing), a list
// of distinct values may take a few more allocations, not one more per value.
TEST(KxStringConvertTest, IntegerListsGrowGeometrically)
{
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  const int n = 150;
  KxString distinct(u"0"), repeated(u"0");
  for (int i = 1; i < n; i++) {
    distinct += KxString::Formatted(u",%d", i);
    repeated += KxString::Formatted(u",%d", i < 10 ? 1 : i < 100 ? 11 : 111);
  }
  KxIntArray list;
  ASSERT_TRUE(KxStringToIntList(distinct, list));
  ASSERT_EQ(n, list.GetCount());
  EXPECT_EQ(n - 1, list[n - 1]);
  const int storage = RefusingAllocationsOf(distinct) - RefusingAllocationsOf(repeated);
  EXPECT_LE(storage, 16);
  KxSetDebugMode(debug);
  KxError::ClearAllocErrorFlag();
}

TEST(KxStringConvertTest, SmallHelpers)
{
  char16_t buffer[6] = u"ab";
  KxStrCopyCat(buffer, u"cd", u"efgh", 6, false);
  EXPECT_EQ(std::u16string(u"abcde"), std::u16string(buffer));
  KxStrCopyCat(buffer, u"x", nullptr, 6, false);  // full: unchanged and terminated
  EXPECT_EQ(std::u16string(u"abcde"), std::u16string(buffer));
  KxStrCopyCat(buffer, u"xy", u"z", 6, true);
  EXPECT_EQ(std::u16string(u"xyz"), std::u16string(buffer));
  KxStrCopyCat(buffer, u"long", nullptr, 1, true);
  EXPECT_EQ(0, buffer[0]);

  char16_t line[] = u"one\ntwo";
  KxCutAtNewline(line);
  EXPECT_EQ(std::u16string(u"one"), std::u16string(line));

  int indices[3] = {1, 5, INT_MIN};
  EXPECT_TRUE(KxMakeIndicesZeroBased(indices, 3));
  EXPECT_EQ(4, indices[1]);
  EXPECT_EQ(INT_MIN, indices[2]);  // nothing below it: left as it is
  EXPECT_FALSE(KxMakeIndicesZeroBased(nullptr, 2));
  EXPECT_FALSE(KxMakeIndicesZeroBased(indices, -1));
  EXPECT_TRUE(KxTruthEquals(true, 5));
  EXPECT_TRUE(KxTruthEquals(false, 0));
  EXPECT_FALSE(KxTruthEquals(false, -1));
}

}  // namespace
