// The kit's enumeration name tables.
#include "vis/vis_Enum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(vis_Enum, Lookups)
{
  // Text matches without regard to case and may be a shortened name: "Of" gives 0, and "o", which
  // fits both ON and the name for 0, also gives 0. Extra letters, as in "Offset", match nothing.
  // Leading digits are taken as the value itself, so "12abc" gives 12, but a number too large for
  // an int gives VIS_ENUM_NOVALUE.
  struct Case {
    int code;
    const char* text;
    int value;
  } const cases[] = {
      {2, "o", 0},
      {2, "ON", 1},
      {2, "Of", 0},
      {2, "Offset", VIS_ENUM_NOVALUE},
      {24, "misc", 15},
      {24, "MISCID3", 18},
      {24, "userid", 10},
      {24, "7", 7},
      {24, "12abc", 12},
      {24, "zz", VIS_ENUM_NOVALUE},
      {24, "", VIS_ENUM_NOVALUE},
      {5, "Node", VIS_ENUM_NOVALUE},
      {24, "99999999999", VIS_ENUM_NOVALUE},
  };
  for (const Case& k : cases) {
    int v = -1;
    vis_EnumValue(k.code, k.text, &v);
    EXPECT_EQ(v, k.value) << k.code << " " << k.text;
  }
  EXPECT_STREQ(vis_EnumName(19, 1), "Tx");
  EXPECT_STREQ(vis_EnumName(19, 15), "LagM");
  EXPECT_STREQ(vis_EnumName(20, 7), "4.4.4");
  EXPECT_STREQ(vis_EnumName(24, 44), "symmid");
  EXPECT_STREQ(vis_EnumName(5, 12), "Integration Point");
  EXPECT_EQ(vis_EnumName(26, 0), nullptr);
  // Code 20 answers values outside its table with the name of member 7, not with nullptr.
  EXPECT_STREQ(vis_EnumName(20, 0), "4.4.4");
  EXPECT_STREQ(vis_EnumName(20, 99), "4.4.4");
  EXPECT_STREQ(vis_EnumName(24, 0), "featype");
}

TEST(vis_Enum, MembersOutsideTheTableHaveNoName)
{
  // Every table ends where its count says; degrees of freedom run 1..15.
  for (int code = 0; code <= 25; ++code) {
    // That fallback name would fail the nullptr checks below.
    if (code == 20) continue;
    int num = 0;
    vis_EnumNum(code, &num);
    // With 15 members starting at 1, code 19 has its last name at 1 + 15 - 1 = 15, and 16 has
    // none.
    const int first = code == 19 ? 1 : 0;
    EXPECT_EQ(vis_EnumName(code, first - 1), nullptr) << code;
    EXPECT_EQ(vis_EnumName(code, first + num), nullptr) << code;
    EXPECT_NE(vis_EnumName(code, first + num - 1), nullptr) << code;
    EXPECT_EQ(vis_EnumName(code, -1000000), nullptr) << code;
  }
  EXPECT_EQ(vis_EnumName(19, 0), nullptr);
  EXPECT_EQ(vis_EnumName(19, 16), nullptr);
  EXPECT_EQ(vis_EnumName(5, 16), nullptr);
  EXPECT_EQ(vis_EnumName(23, 44), nullptr);
  EXPECT_STREQ(vis_EnumName(23, 43), "cohesive");
  int num = -1;
  vis_EnumNum(23, &num);
  EXPECT_EQ(num, 44);
  vis_EnumNum(24, &num);
  EXPECT_EQ(num, 45);
  // num still holds 45 here, so reading 0 proves that an unknown code overwrites the count.
  vis_EnumNum(-1, &num);
  EXPECT_EQ(num, 0);
}

}  // namespace
