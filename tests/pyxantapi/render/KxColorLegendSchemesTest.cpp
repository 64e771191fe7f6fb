// The colouring schemes: continuous colours at the stops, the fixed level lists of the
// two rainbow schemes, the stops of interpolated legends, and what the scheme does to
// the above and below colours.
#include <gtest/gtest.h>

#include "KxColorLegend.h"

namespace {

// The channels are held as int because a stream prints an unsigned char as a character, and a
// failed comparison should show numbers such as 171.
struct LegendSchemeRGB {
  int r, g, b;
};

// The buffer starts at (1, 2, 3), a colour that no table here expects, so a call that writes
// nothing shows up as a mismatch. When the caller leaves out alpha, GetSchemeColor receives a null
// pointer for it.
LegendSchemeRGB LegendSchemeColorOf(KxColorLegend& legend, float t, unsigned char* alpha = nullptr)
{
  unsigned char rgb[3] = {1, 2, 3};
  legend.GetSchemeColor(t, rgb, alpha);
  return {rgb[0], rgb[1], rgb[2]};
}

// Copies three bytes, so the result stays as it was when the legend is recoloured later. The
// pointer must lead to at least three readable bytes.
LegendSchemeRGB LegendSchemeRGBOf(const unsigned char* rgb)
{
  return {rgb[0], rgb[1], rgb[2]};
}

bool operator==(const LegendSchemeRGB& a, const LegendSchemeRGB& b)
{
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// GoogleTest finds this operator through the type's namespace and uses it to print both colours
// when EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const LegendSchemeRGB& c)
{
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST(KxColorLegendSchemes, ContinuousColours)
{
  // A t outside 0..1 is held at the nearer end: scheme 0 gives the blue of t 0 at -3 and the red
  // of t 1 at 7. Halfway values are cut off, so 0.5 * 255 = 127.5 is expected as 127.
  struct Case {
    int scheme;
    float t;
    LegendSchemeRGB rgb;
  } cases[] = {
      {0, 0, {0, 0, 255}},         {0, 0.35f, {0, 255, 255}},  {0, 0.5f, {0, 255, 0}},
      {0, 0.65f, {255, 255, 0}},   {0, 1, {255, 0, 0}},        {0, -3, {0, 0, 255}},
      {0, 7, {255, 0, 0}},         {1, 0, {255, 0, 0}},        {1, 0.5f, {0, 255, 0}},
      {1, 1, {0, 0, 255}},         {2, 0.5f, {127, 127, 127}}, {3, 0, {255, 255, 255}},
      {4, 0.5f, {127, 0, 127}},    {5, 1, {0, 0, 255}},        {6, 1, {0, 255, 0}},
      {7, 0, {255, 255, 0}},       {8, 0, {0, 255, 255}},      {8, 0.25f, {0, 0, 255}},
      {8, 0.5f, {255, 0, 0}},      {8, 0.75f, {255, 255, 0}},  {8, 1, {255, 255, 255}},
      {9, 0.5f, {255, 255, 0}},    {10, 1, {255, 255, 0}},     {11, 1, {255, 255, 255}},
      {11, 0.05f, {8, 40, 39}},    {12, 0, {0, 0, 0}},         {13, 1, {218, 218, 218}},
      {14, 0.5f, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " t " << c.t);
    KxColorLegend legend;
    legend.SetColoring(c.scheme, false);
    // Starts at 0, a value no case expects, so both 127 and 255 prove that the call wrote the
    // alpha.
    unsigned char alpha = 0;
    EXPECT_EQ(c.rgb, LegendSchemeColorOf(legend, c.t, &alpha));
    // Scheme 14 is white throughout and varies in opacity instead, from 0 to 255, which gives 127
    // at its middle.
    EXPECT_EQ(c.scheme == 14 ? 127 : 255, alpha);
  }
  // Inside the quadratic pieces of the rainbow.
  KxColorLegend legend;
  // No scheme is set, so this also pins the default to the rainbow. With f = 0.15 / 0.35 = 0.4286,
  // green is 255 f (2 - f) = 171.7, cut to 171.
  EXPECT_EQ(LegendSchemeRGB({0, 171, 255}), LegendSchemeColorOf(legend, 0.15f));
  // Here f = (0.9 - 0.65) / 0.35 = 0.714, and the falling green is 255 (1 - f^2) = 124.9, cut to
  // 124.
  EXPECT_EQ(LegendSchemeRGB({255, 124, 0}), LegendSchemeColorOf(legend, 0.9f));
}

TEST(KxColorLegendSchemes, Ramps)
{
  EXPECT_EQ(127, KxColorRampLinear(0, 1, 0.5f, true));
  // The value 5 lies at 0.75 of the interval 2..6, so the falling ramp has 0.25 * 255 = 63.75
  // left, cut to 63.
  EXPECT_EQ(63, KxColorRampLinear(2, 6, 5, false));
  // 255 f (2 - f) rising, 255 (1 - f^2) falling.
  EXPECT_EQ(191, KxColorRampQuadratic(0, 1, 0.5f, true));
  EXPECT_EQ(191, KxColorRampQuadratic(0, 1, 0.5f, false));
  // Truncated, not rounded: the end of a single-precision ramp stays just below 255.
  EXPECT_EQ(254, KxColorRampQuadratic(0, 0.35f, 0.35f, true));
  // An empty interval has no ramp: 0, not a converted infinity.
  EXPECT_EQ(0, KxColorRampLinear(1, 1, 2, true));
  // The value equals both bounds, so the fraction would be 0 / 0 here, where the line above would
  // divide 1 by 0.
  EXPECT_EQ(0, KxColorRampQuadratic(1, 1, 1, false));
}

TEST(KxColorLegendSchemes, FixedLevelLists)
{
  KxColorLegend rainbow, reverted;
  reverted.SetColoring(1, false);
  // For each length, entry i of scheme 0 must equal entry n - 1 - i of scheme 1, so the two
  // schemes cannot drift apart when one list is edited.
  for (int n = 1; n <= 13; n++) {
    SCOPED_TRACE(n);
    for (int i = 0; i < n; i++) {
      // The two buffers start out different, so the comparison also fails if neither call writes
      // anything.
      unsigned char a[3] = {1, 1, 1}, b[3] = {2, 2, 2};
      rainbow.GetFixedLevelColor(i, n, a);
      reverted.GetFixedLevelColor(n - 1 - i, n, b);
      EXPECT_EQ(LegendSchemeRGBOf(a), LegendSchemeRGBOf(b)) << i;
      if (i == 0) EXPECT_EQ(LegendSchemeRGB({0, 0, 255}), LegendSchemeRGBOf(a));
      // With one level the first entry is also the last, and the blue of the first wins, hence the
      // n > 1.
      if (i == n - 1 && n > 1) EXPECT_EQ(LegendSchemeRGB({255, 0, 0}), LegendSchemeRGBOf(a));
    }
  }
  // The lists that are not mirror images, and a few inner entries.
  struct Case {
    // The six-level list shows the asymmetry: entry 1 has green 185, while entry 4, its mirror
    // position, has 186. Building one half from the other would lose such differences.
    int n, i;
    LegendSchemeRGB rgb;
  } cases[] = {{6, 1, {0, 185, 255}},  {6, 4, {255, 186, 0}},  {7, 5, {255, 186, 0}},
               {9, 6, {255, 200, 0}},  {10, 2, {0, 160, 255}}, {12, 1, {0, 90, 255}},
               {13, 11, {255, 90, 0}}, {3, 1, {0, 255, 0}}};
  for (const Case& c : cases) {
    unsigned char rgb[3];
    rainbow.GetFixedLevelColor(c.i, c.n, rgb);
    EXPECT_EQ(c.rgb, LegendSchemeRGBOf(rgb)) << c.n << " " << c.i;
  }
  // Outside 1..13 levels, and for other schemes, nothing is written.
  unsigned char untouched[3] = {7, 7, 7};
  rainbow.GetFixedLevelColor(0, 14, untouched);
  KxColorLegend grey;
  grey.SetColoring(2, false);
  grey.GetFixedLevelColor(0, 5, untouched);
  EXPECT_EQ(LegendSchemeRGB({7, 7, 7}), LegendSchemeRGBOf(untouched));
}

TEST(KxColorLegendSchemes, LevelsColouredByListOrByScheme)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_TRUE(legend.SetNumLevels(14, true));
  for (int i = 0; i < 14; i++) {
    // Fourteen levels are past the longest list, so level i takes the continuous colour at i / (n
    // - 1), which puts the first level at t 0 and the last at t 1.
    const LegendSchemeRGB want = LegendSchemeColorOf(legend, float(i) / 13.0f);
    EXPECT_EQ(want, LegendSchemeRGBOf(legend.GetLevel(i).GetTopColor())) << i;
  }
  ASSERT_TRUE(legend.SetNumLevels(10, true));
  // Ten levels have a list again. The continuous colour at 3 / 9 would have green 254, so 210
  // shows that the list was used.
  EXPECT_EQ(LegendSchemeRGB({0, 210, 255}), LegendSchemeRGBOf(legend.GetLevel(3).GetTopColor()));

  // Reversed: the list runs the other way and above and below swap.
  legend.SetNeedsUpdate(false);
  // The flag was cleared just before, so finding it set afterwards proves that recolouring asks
  // for an update by itself.
  ASSERT_TRUE(legend.UpdateLevelColors(true, false));
  EXPECT_TRUE(legend.GetNeedsUpdate());
  EXPECT_EQ(LegendSchemeRGB({255, 0, 0}), LegendSchemeRGBOf(legend.GetLevel(0).GetTopColor()));
  EXPECT_EQ(LegendSchemeRGB({0, 0, 255}), LegendSchemeRGBOf(legend.GetAboveColor()));

  // A single level is recoloured even when its colour was specified.
  ASSERT_TRUE(legend.SetNumLevels(1, false));
  const unsigned char grey[3] = {90, 90, 90};
  legend.GetLevel(0).SetColor(grey, 255);
  ASSERT_TRUE(legend.UpdateLevelColors(false, true));
  EXPECT_EQ(LegendSchemeRGB({0, 0, 255}), LegendSchemeRGBOf(legend.GetLevel(0).GetTopColor()));
  // Recolouring also takes away the specified mark, so the level counts as coloured by the scheme
  // from then on.
  EXPECT_FALSE(legend.GetLevel(0).IsColorSpecified());

  ASSERT_TRUE(legend.SetNumLevels(0, false));
  // With no levels there is nothing to colour, and the call reports that by returning false.
  EXPECT_FALSE(legend.UpdateLevelColors(false, false));
}

TEST(KxColorLegendSchemes, InterpolatedStops)
{
  struct Case {
    int scheme, levels;
    LegendSchemeRGB first, last;
  } cases[] = {
      {0, 6, {0, 0, 255}, {255, 0, 0}},          {1, 6, {255, 0, 0}, {0, 0, 255}},
      {2, 1, {0, 0, 0}, {255, 255, 255}},        {7, 1, {255, 255, 0}, {255, 0, 0}},
      {8, 4, {0, 255, 255}, {255, 255, 255}},    {9, 2, {0, 255, 0}, {255, 0, 0}},
      {10, 1, {255, 0, 0}, {255, 255, 0}},       {11, 10, {0, 0, 0}, {255, 255, 255}},
      {12, 11, {0, 0, 0}, {255, 255, 255}},      {13, 3, {0, 0, 0}, {218, 218, 218}},
      {14, 1, {255, 255, 255}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    KxColorLegend legend;
    legend.SetRange(KxFloatRange(-10, 30), true);
    legend.SetColoring(c.scheme, true);
    // This has to be an ASSERT, because c.levels is used as an index below and a wrong count would
    // read past the levels.
    ASSERT_EQ(c.levels, legend.GetNumLevels());
    EXPECT_EQ(c.first, LegendSchemeRGBOf(legend.GetLevel(0).GetBottomColor()));
    EXPECT_EQ(c.last, LegendSchemeRGBOf(legend.GetLevel(c.levels - 1).GetTopColor()));
    EXPECT_FLOAT_EQ(-10, legend.GetLevel(0).GetRange().min);
    EXPECT_FLOAT_EQ(30, legend.GetLevel(c.levels - 1).GetRange().max);
    for (int i = 0; i < c.levels; i++) EXPECT_TRUE(legend.GetLevel(i).IsColorSpecified());
    // The colour of scheme 14 is the same at both ends, so only the alphas can show which way it
    // runs.
    if (c.scheme == 14) {
      EXPECT_EQ(0, legend.GetLevel(0).GetBottomAlpha());
      EXPECT_EQ(255, legend.GetLevel(0).GetTopAlpha());
    }
  }
  // The rainbow's inner stops: cyan at 35 % of the range.
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0, 200), true);
  legend.SetColoring(0, false);
  // The third level starts at 0.35 * 200 = 70, so two levels share the stretch from blue to cyan.
  EXPECT_FLOAT_EQ(70, legend.GetLevel(2).GetRange().min);
  EXPECT_EQ(LegendSchemeRGB({0, 255, 255}), LegendSchemeRGBOf(legend.GetLevel(2).GetBottomColor()));
}

TEST(KxColorLegendSchemes, AboveAndBelowColours)
{
  KxColorLegend legend;
  legend.SetColoring(8, true);
  // Above takes the colour at the top end of the scheme and below the one at the bottom end, the
  // same pair the stops table lists for scheme 8.
  EXPECT_EQ(LegendSchemeRGB({255, 255, 255}), LegendSchemeRGBOf(legend.GetAboveColor()));
  EXPECT_EQ(LegendSchemeRGB({0, 255, 255}), LegendSchemeRGBOf(legend.GetBelowColor()));
  legend.SetColoring(13, true);
  EXPECT_EQ(LegendSchemeRGB({218, 218, 218}), LegendSchemeRGBOf(legend.GetAboveColor()));
  legend.SetColoring(14, true);
  EXPECT_EQ(LegendSchemeRGB({255, 255, 255}), LegendSchemeRGBOf(legend.GetAboveColor()));
  EXPECT_EQ(LegendSchemeRGB({255, 255, 255}), LegendSchemeRGBOf(legend.GetBelowColor()));
  // The alphas follow the ends of the scheme too, so a fully transparent below colour is enough to
  // go with a translucent legend.
  EXPECT_EQ(0, legend.GetBelowAlpha());
  EXPECT_EQ(255, legend.GetAboveAlpha());
  EXPECT_TRUE(legend.HasTranslucency());
  // Without setAboveBelow the colours stay.
  legend.SetColoring(3, false);
  EXPECT_EQ(0, legend.GetBelowAlpha());
}

TEST(KxColorLegendSchemes, UnknownSchemesColourAsTheRainbow)
{
  // The numbers lie just past the last scheme, below zero and far outside, so a check on one side
  // only would not pass.
  for (int scheme : {15, -3, 1000}) {
    SCOPED_TRACE(scheme);
    KxColorLegend legend, rainbow;
    legend.SetColoring(scheme, true);
    // The unknown number is kept as given, not replaced by 0; only the colouring falls back to the
    // rainbow.
    EXPECT_EQ(scheme, legend.GetColoring());
    // Above and below become black and opaque: the scheme has none of its own.
    EXPECT_EQ(LegendSchemeRGB({0, 0, 0}), LegendSchemeRGBOf(legend.GetAboveColor()));
    EXPECT_EQ(LegendSchemeRGB({0, 0, 0}), LegendSchemeRGBOf(legend.GetBelowColor()));
    EXPECT_EQ(255, legend.GetBelowAlpha());
    ASSERT_EQ(6, legend.GetNumLevels());
    // Both legends go through the same mode and level changes, so a difference in the five colours
    // can only come from the scheme number.
    for (KxColorLegend* l : {&legend, &rainbow}) {
      l->SetLevelMode(KxColorLegend::MODE_LEVELS);
      l->SetNumLevels(14, true);
      l->SetNumLevels(5, true);
    }
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(LegendSchemeRGBOf(rainbow.GetLevel(i).GetTopColor()),
                LegendSchemeRGBOf(legend.GetLevel(i).GetTopColor()));
    EXPECT_EQ(LegendSchemeColorOf(rainbow, 0.4f), LegendSchemeColorOf(legend, 0.4f));
  }
}

}  // namespace
