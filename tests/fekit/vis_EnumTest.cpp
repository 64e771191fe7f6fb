// The kit's enumeration name tables.
#include "vis/vis_Enum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(vis_Enum, Lookups)
{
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
  int num = -1;
  vis_EnumNum(23, &num);
  EXPECT_EQ(num, 44);
  vis_EnumNum(24, &num);
  EXPECT_EQ(num, 45);
  vis_EnumNum(-1, &num);
  EXPECT_EQ(num, 0);
}

}  // namespace
