// Tick computation of plot axes: nice steps in single precision, rounded ends, the step
// doubling that keeps the count below 100, tick texts, and input that has no ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KxPlotAxis.h"
#include "KxString.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

struct KxPlotAxisTestCase {
  const char* name;
  float min, max;
  bool includeZero;
  float fixedStep;  // 0: automatic
  float step, lo, hi;
  int ticks;
};

TEST(KxPlotAxisTest, TicksOnNiceNumbers)
{
  const float undefined = 1e30f;
  const KxPlotAxisTestCase table[] = {
      {"no data", undefined, -undefined, false, 0, 0.2f, 0, 1, 6},
      {"0.3 to 9.7", 0.3f, 9.7f, false, 0, 1, 0, 10, 11},
      {"-3.2 to 47", -3.2f, 47, false, 0, 10, -10, 50, 7},
      {"-1 to 1", -1, 1, false, 0, 0.5f, -1, 1, 5},
      {"3 to 8", 3, 8, false, 0, 0.5f, 3, 8, 11},
      {"degenerate at 5", 5, 5, false, 0, 0.2f, 4.4f, 5.6f, 7},
      {"include zero", 3, 8, true, 0, 1, 0, 8, 9},
      {"fixed step doubled", 0, 10, false, 0.01f, 0.16f, 0, 10.08f, 64},
      // nice(x) over lengths 10x: single-precision decimals just above move up a notch.
      {"nice(0.37)", 0, 3.7f, false, 0, 0.5f, 0, 4, 9},
      {"nice(1)", 0, 10, false, 0, 1, 0, 10, 11},
      {"nice(0.5)", 0, 5, false, 0, 0.5f, 0, 5, 11},
      {"nice(2.3)", 0, 23, false, 0, 5, 0, 25, 6},
      {"nice(7.5)", 0, 75, false, 0, 10, 0, 80, 9},
      {"nice(12)", 0, 120, false, 0, 20, 0, 120, 7},
      {"nice(0.2)", 0, 2, false, 0, 0.5f, 0, 2, 5},
      {"nice(0.05)", 0, 0.5f, false, 0, 0.1f, 0, 0.5f, 6},
  };
  for (const KxPlotAxisTestCase& c : table) {
    KxPlotAxis axis;
    axis.SetIncludeZero(c.includeZero);
    if (c.fixedStep > 0) {
      axis.SetAutoStep(false);
      axis.SetStep(c.fixedStep);
    }
    axis.SetRange(c.min, c.max);
    EXPECT_FLOAT_EQ(axis.GetStep(), c.step) << c.name;
    EXPECT_NEAR(axis.GetMinimum(), c.lo, 1e-5) << c.name;
    EXPECT_NEAR(axis.GetMaximum(), c.hi, 1e-5) << c.name;
    EXPECT_EQ(axis.GetTickCount(), c.ticks) << c.name;
    EXPECT_EQ(axis.GetTickTexts().GetCount(), c.ticks) << c.name;
    EXPECT_FLOAT_EQ(axis.GetFirstTick(), axis.GetMinimum()) << c.name;
  }
}

TEST(KxPlotAxisTest, TickTexts)
{
  KxPlotAxis axis;
  axis.SetRange(-1, 1);
  const char* expected[] = {"-1", "-0.5", "0", "0.5", "1"};
  ASSERT_EQ(axis.GetTickCount(), 5);
  for (int i = 0; i < 5; i++) EXPECT_EQ(Narrow(axis.GetTickText(i)), expected[i]);

  // A displayed value of 1e-9 where 0 is meant is written as 0, not "1E-09".
  KxPlotAxis offset;
  offset.SetScaleOffset(1.0f, 1e-9f);
  offset.SetRange(-1, 1);
  ASSERT_EQ(offset.GetTickCount(), 5);
  EXPECT_EQ(Narrow(offset.GetTickText(2)), "0");

  // Five significant digits, exponent in capitals with three digits.
  KxPlotAxis large;
  large.SetRange(0, 2e6f);
  EXPECT_EQ(Narrow(large.GetTickText(1)), "2E+005");

  // The exact ends as texts; a fixed axis keeps them unrounded.
  KxPlotAxis fixed;
  fixed.SetFixed(true);
  fixed.SetMinMaxTexts(true);
  fixed.SetRange(0.3f, 9.7f);
  EXPECT_FLOAT_EQ(fixed.GetMinimum(), 0.3f);
  EXPECT_FLOAT_EQ(fixed.GetMaximum(), 9.7f);
  EXPECT_EQ(Narrow(fixed.GetMinimumText()), "0.3");
  EXPECT_EQ(Narrow(fixed.GetMaximumText()), "9.7");
  EXPECT_EQ(fixed.GetTickCount(), 10);  // 0.3, 1.3, ... 9.3
}

TEST(KxPlotAxisTest, ScaledAxisTicksInDisplayedUnits)
{
  // Data in metres shown in millimetres: the steps are nice in millimetres.
  KxPlotAxis axis;
  axis.SetScaleOffset(1000.0f, 0.0f);
  axis.SetRange(0.0f, 0.0097f);
  EXPECT_FLOAT_EQ(axis.GetStep(), 0.001f);
  EXPECT_NEAR(axis.GetMaximum(), 0.01f, 1e-7);
  EXPECT_EQ(Narrow(axis.GetTickText(10)), "10");
  EXPECT_FLOAT_EQ(axis.ToData(axis.ToDisplayed(0.25f)), 0.25f);
}

TEST(KxPlotAxisTest, AlignTicksAndAutoRangeWidening)
{
  KxPlotAxis axis;
  axis.SetFixed(true);
  axis.SetAlignTicks(true);
  axis.SetRange(0.3f, 9.7f);
  EXPECT_FLOAT_EQ(axis.GetFirstTick(), 1.0f);
  EXPECT_EQ(axis.GetTickCount(), 9);  // 1 .. 9

  KxPlotAxis widen;
  widen.ResetAutoRange();
  EXPECT_FALSE(widen.IncludeRange(KxFloatRange()));  // reset: invalid, ignored
  EXPECT_TRUE(widen.IncludeRange(KxFloatRange(2, 3)));
  EXPECT_TRUE(widen.IncludeRange(KxFloatRange(-1, 2.5f)));
  EXPECT_FALSE(widen.IncludeRange(KxFloatRange(0, 1)));
  EXPECT_EQ(widen.GetRange(), KxFloatRange(-1, 3));
  widen.SetAutoMaximum(false);
  EXPECT_FALSE(widen.IncludeRange(KxFloatRange(0, 10)));

  KxPlotAxis cross;
  cross.SetCrossValue(7);
  EXPECT_TRUE(cross.IsChanged());
  EXPECT_FLOAT_EQ(cross.GetCrossValueInRange(KxFloatRange(0, 5)), 5.0f);
  EXPECT_FLOAT_EQ(cross.GetCrossValueInRange(KxFloatRange(8, 9)), 8.0f);
}

TEST(KxPlotAxisTest, InputWithoutTicks)
{
  // Each of these used to hang in the step doubling or convert NaN to int.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float scale, step, min, max;
  } table[] = {
      {"zero scale, fixed step", 0, 1, 0, 10},
      {"infinite scale", inf, 1, 0, 10},
      {"NaN scale", nan, 1, 0, 10},
      {"NaN step", 1, nan, 0, 10},
      {"infinite step", 1, inf, 0, 10},
      {"NaN range", 1, 1, nan, 10},
      {"infinite range", 1, 1, -inf, 10},
      {"range length overflows", 1, 1, -2e38f, 2e38f},
  };
  for (const Case& c : table) {
    KxPlotAxis axis;
    axis.SetScaleOffset(c.scale, 0);
    axis.SetAutoStep(false);
    axis.SetStep(c.step);
    axis.SetRange(0, 10);  // ticks first, so that clearing them shows
    axis.SetScaleOffset(c.scale, 0);
    axis.SetRange(c.min, c.max);
    EXPECT_EQ(axis.GetTickCount(), 0) << c.name;
    EXPECT_EQ(axis.GetTickTexts().GetCount(), 0) << c.name;
  }

  // A huge range with a tiny fixed step still ends below 100 ticks.
  KxPlotAxis huge;
  huge.SetAutoStep(false);
  huge.SetStep(1e-30f);
  huge.SetRange(0, 1e30f);
  EXPECT_GT(huge.GetTickCount(), 0);
  EXPECT_LE(huge.GetTickCount(), 100);
}

}  // namespace
