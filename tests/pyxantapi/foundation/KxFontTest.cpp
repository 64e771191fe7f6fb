#include "KxFont.h"

#include <gtest/gtest.h>

namespace {

TEST(KxCreateFont, HeightFromPointSizeOrAsGiven)
{
  struct {
    int dpi, tenths, height, expected;
  } cases[] = {
      {96, 100, 0, -13},   // 10 pt at 96 dpi: 13.33 pixels
      {96, 120, 0, -16},   // 12 pt
      {72, 100, 0, -10},   // one pixel per point
      {96, -100, 0, -13},  // the magnitude counts
      {96, 0, 22, 22},     // no point size: the height as given
      {96, 0, -9, -9},
  };
  for (const auto& c : cases) {
    KxFont f = KxCreateFont(c.dpi, u"DejaVu Sans", c.tenths, c.height, 0);
    EXPECT_EQ(f.height, c.expected) << c.dpi << " " << c.tenths;
  }
}

TEST(KxCreateFont, StyleBitsAndFaceName)
{
  KxFont plain = KxCreateFont(96, u"DejaVu Sans", 100, 0, 0);
  EXPECT_EQ(plain.weight, 0);
  EXPECT_FALSE(plain.italic);
  EXPECT_FALSE(plain.underline);
  ASSERT_TRUE(plain.IsValid()) << "no scalable font installed";

  KxFont styled =
      KxCreateFont(96, u"DejaVu Sans", 100, 0, KX_FONT_BOLD | KX_FONT_ITALIC | KX_FONT_UNDERLINE);
  EXPECT_EQ(styled.weight, 700);
  EXPECT_TRUE(styled.italic);
  EXPECT_TRUE(styled.underline);
  EXPECT_TRUE(styled.IsValid());
  EXPECT_NE(styled.fileName, plain.fileName);  // a bold italic face of its own

  KxFont longName =
      KxCreateFont(96, u"A face name that is much longer than thirty-one units", 100, 0, 0);
  EXPECT_EQ(longName.faceName.GetLength(), 31);
  EXPECT_TRUE(longName.IsValid());  // an unknown face falls back to an installed one
}

}  // namespace
