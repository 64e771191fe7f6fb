// The colour legend's range, level and editing operations and its settings groups: the
// numbers that the levels end up with, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxMath.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"

namespace {

// Builds colour legends, changes them through their public calls and compares the resulting levels
// with fixed numbers, without drawing and without a GL context. Many tests share one path:
// MakeLegendLevels lays down chosen bounds, one operation changes them, and ExpectLegendBounds
// reads them back through LegendLevelBounds. Later tests write a legend into property groups and
// apply those to a second legend, settings first and levels after. Level colours carry a
// "specified" flag, which decides whether a rebuild may replace them, so several tests clear or
// check it. Legends are local to their test or case; the debug mode is process-wide, so the test
// that changes it puts it back.
const unsigned char kLevelsBlue[3] = {0, 0, 255};
const unsigned char kLevelsRed[3] = {255, 0, 0};
const unsigned char kLevelsGrey[3] = {90, 90, 90};

// The lower bound of every level and the upper bound of the last.
std::vector<float> LegendLevelBounds(const KxColorLegend& legend)
{
  // N levels give N + 1 numbers, and a legend without levels gives an empty list. An inner level's
  // upper bound is not read, so tests that care whether it meets the next level's lower bound
  // check it themselves.
  std::vector<float> bounds;
  for (int i = 0; i < legend.GetNumLevels(); i++)
    bounds.push_back(legend.GetLevel(i).GetRange().min);
  if (legend.GetNumLevels() > 0)
    bounds.push_back(legend.GetLevel(legend.GetNumLevels() - 1).GetRange().max);
  return bounds;
}

void ExpectLegendBounds(const std::vector<float>& expected, const KxColorLegend& legend)
{
  const std::vector<float> bounds = LegendLevelBounds(legend);
  // The sizes are compared first because the loop indexes both vectors by the legend's count. A
  // failed ASSERT leaves this helper but not the calling test, which goes on with its next
  // statement.
  ASSERT_EQ(expected.size(), bounds.size());
  for (size_t i = 0; i < bounds.size(); i++) EXPECT_FLOAT_EQ(expected[i], bounds[i]) << i;
}

bool LegendSameColor(const unsigned char* a, const unsigned char* b)
{
  // Compares three components; alpha has its own getters and is checked separately where it
  // matters.
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A legend in levels mode over `range` whose levels are exactly the given bounds.
void MakeLegendLevels(KxColorLegend& legend, float lo, float hi, const std::vector<float>& bounds)
{
  // The order matters: entering levels mode brings in ten default levels, so the count is set to 0
  // afterwards to clear them before the chosen ones are added.
  legend.SetRange(KxFloatRange(lo, hi), false);
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_TRUE(legend.SetNumLevels(0, false));
  // Written as i + 1 < size so that an empty list does not wrap the unsigned size; no bounds or a
  // single one leave the legend without levels. AddLevel takes the top colour and upper bound
  // before the bottom colour and lower bound, so levels run from blue up to red.
  for (size_t i = 0; i + 1 < bounds.size(); i++)
    ASSERT_TRUE(legend.AddLevel(kLevelsRed, bounds[i + 1], kLevelsBlue, bounds[i]));
}

TEST(KxColorLegendLevels, NewLegend)
{
  KxColorLegend legend;
  EXPECT_EQ(u"KxColorLegend", std::u16string(legend.GetClassName()));
  EXPECT_EQ(6, legend.GetNumLevels());
  EXPECT_EQ(KxColorLegend::MODE_INTERPOLATED, legend.GetLevelMode());
  EXPECT_EQ(KxFloatRange(0, 1), legend.GetRange());
  EXPECT_EQ(0, legend.GetColoring());
  EXPECT_FALSE(legend.GetNeedsUpdate());
  EXPECT_EQ(20000, legend.GetNumLevelColors());
  EXPECT_EQ(24, legend.GetRampTexels());
  // The six stops are not evenly spaced but mirror each other around 0.5: their lengths are 0.125,
  // 0.225, 0.15, 0.15, 0.225 and 0.125.
  ExpectLegendBounds({0, 0.125f, 0.35f, 0.5f, 0.65f, 0.875f, 1}, legend);
  for (int i = 0; i < 6; i++) EXPECT_TRUE(legend.GetLevel(i).IsColorSpecified());
  EXPECT_EQ(2, GetDisplayMode(nullptr));
  EXPECT_EQ(0, GetDisplayMode(&legend));
}

TEST(KxColorLegendLevels, SetRangeCorrectsDegenerateRanges)
{
  // On a linear scale the half width of the band is the value's magnitude times 1e-5, so 5 gives
  // 5e-5 and 1423.15 gives 0.0142315; zero has no magnitude to scale and gets 1e-6. A logarithmic
  // range must have positive bounds, so a minimum of zero becomes 1e-30 and a wholly negative
  // range becomes 1e-10 to 1.
  struct Case {
    bool logarithmic;
    float lo, hi, wantLo, wantHi;
  } cases[] = {
      // One value: a narrow band around it, never a range to twice it.
      {false, 0, 0, -1e-6f, 1e-6f},
      {false, 5, 5, 5 - 5e-5f, 5 + 5e-5f},
      {false, -4, -4, -4 - 4e-5f, -4 + 4e-5f},
      {false, 1423.15f, 1423.15f, 1423.15f - 0.0142315f, 1423.15f + 0.0142315f},
      {true, 0, 100, 1e-30f, 100},
      {true, 0, 0, 1e-30f, 1e-6f},
      {true, -5, -1, 1e-10f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " " << c.hi << " log " << c.logarithmic);
    KxColorLegend legend;
    // Starting from 7 to 8, which no case expects, makes the call under test a real change that
    // has to return true. The logarithmic flag is set before it because the correction depends on
    // the scale.
    legend.SetRange(KxFloatRange(7, 8), false);
    legend.SetLogarithmicMode(c.logarithmic, false);
    EXPECT_TRUE(legend.SetRange(KxFloatRange(c.lo, c.hi), true));
    EXPECT_FLOAT_EQ(c.wantLo, legend.GetRange().min);
    EXPECT_FLOAT_EQ(c.wantHi, legend.GetRange().max);
    // Set again, the band stays as it is.
    EXPECT_FALSE(legend.SetRange(legend.GetRange(), true));
  }
}

TEST(KxColorLegendLevels, SetRangeRemapsLevelsOnlyOnChange)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  // Changing the mode may have raised the flag already; lowering it here lets the check below show
  // that setting an equal range leaves it alone.
  legend.SetNeedsUpdate(false);
  EXPECT_FALSE(legend.SetRange(KxFloatRange(0, 1), true));
  EXPECT_FALSE(legend.GetNeedsUpdate());
  ASSERT_TRUE(legend.SetRange(KxFloatRange(10, 30), true));
  EXPECT_TRUE(legend.GetNeedsUpdate());
  EXPECT_FLOAT_EQ(10, legend.GetLevel(0).GetRange().min);
  // Ten levels over 10 to 30 are 2 wide, so level 5 starts at 10 + 5 * 2 = 20.
  EXPECT_FLOAT_EQ(20, legend.GetLevel(5).GetRange().min);
  EXPECT_FLOAT_EQ(30, legend.GetLevel(9).GetRange().max);
  // Without remapping the levels keep their values.
  ASSERT_TRUE(legend.SetRange(KxFloatRange(0, 1), false));
  EXPECT_FLOAT_EQ(20, legend.GetLevel(5).GetRange().min);
}

TEST(KxColorLegendLevels, RegularLevelsAreRunningSingleSums)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_EQ(10, legend.GetNumLevels());
  // Neighbours share their bound exactly, and the sums drift as single precision does:
  // 0.1f added up rather than multiplied.
  for (int i = 0; i + 1 < 10; i++)
    EXPECT_EQ(legend.GetLevel(i).GetRange().max, legend.GetLevel(i + 1).GetRange().min);
  // These are exact comparisons on purpose. Seven additions of 0.1f end one float above 0.7f, and
  // ten end at 1.00000012, just past the range's maximum; computing the bounds as index times step
  // would give other bits and fail here.
  EXPECT_EQ(0.700000048f, legend.GetLevel(7).GetRange().min);
  EXPECT_EQ(1.00000012f, legend.GetLevel(9).GetRange().max);
  // Logarithmic levels: equal steps of the exponent.
  legend.SetRange(KxFloatRange(1, 1000), false);
  // The range 1 to 1000 spans three powers of ten, so three levels take one power each.
  legend.SetLogarithmicMode(true, true);
  legend.SetNumLevels(3, true);
  ExpectLegendBounds({1, 10, 100, 1000}, legend);
}

TEST(KxColorLegendLevels, EnteringLevelsModeGivesTenColouredLevels)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  ASSERT_EQ(10, legend.GetNumLevels());
  EXPECT_FLOAT_EQ(0.1f, legend.GetLevel(0).GetRange().GetLength());
  const unsigned char second[3] = {0, 100, 255};
  EXPECT_TRUE(LegendSameColor(kLevelsBlue, legend.GetLevel(0).GetBottomColor()));
  EXPECT_TRUE(LegendSameColor(second, legend.GetLevel(1).GetTopColor()));
  EXPECT_TRUE(LegendSameColor(kLevelsRed, legend.GetLevel(9).GetTopColor()));
  // Colours filled in from the default list do not count as specified, which leaves a later
  // rebuild free to replace them.
  EXPECT_FALSE(legend.GetLevel(3).IsColorSpecified());
  // Back to interpolated: the scheme's stops again.
  legend.SetLevelMode(KxColorLegend::MODE_INTERPOLATED);
  EXPECT_EQ(6, legend.GetNumLevels());
}

TEST(KxColorLegendLevels, SetNumLevelsKeepsUserColours)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  // Level 3 gets a range that overlaps its neighbour and a specified colour; level 4 gets the same
  // grey but loses its flag. The two then show separately what a rebuild resets and what it keeps.
  legend.GetLevel(3).SetRange(0.3f, 0.5f);
  legend.GetLevel(3).SetColor(kLevelsGrey, 255);
  legend.GetLevel(4).SetColor(kLevelsGrey, 255);
  legend.GetLevel(4).ClearColorSpecified();
  legend.SetModified(false);
  // The count is already 10 and no rebuild is forced, so the call succeeds without touching the
  // odd range or the modified flag.
  EXPECT_TRUE(legend.SetNumLevels(10, false));
  EXPECT_FLOAT_EQ(0.5f, legend.GetLevel(3).GetRange().max);
  EXPECT_FALSE(legend.GetModified());

  EXPECT_TRUE(legend.SetNumLevels(10, true));
  EXPECT_TRUE(legend.GetModified());
  // The forced rebuild puts level 3 back to 0.3 to 0.4 but keeps its grey, since that colour is
  // specified. Level 4 is equally grey but unflagged, so it falls back to the fifth colour of the
  // default list.
  EXPECT_FLOAT_EQ(0.4f, legend.GetLevel(3).GetRange().max);
  EXPECT_TRUE(LegendSameColor(kLevelsGrey, legend.GetLevel(3).GetTopColor()));
  const unsigned char fifth[3] = {0, 255, 255};
  EXPECT_TRUE(LegendSameColor(fifth, legend.GetLevel(4).GetTopColor()));
}

TEST(KxColorLegendLevels, SplitLevelAt)
{
  KxColorLegend legend;
  legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
  EXPECT_FALSE(legend.SplitLevelAt(1.5f));
  // A value on either end of the range counts as success although there is nothing to split, while
  // one outside the range is refused.
  EXPECT_TRUE(legend.SplitLevelAt(0));
  EXPECT_TRUE(legend.SplitLevelAt(1));
  EXPECT_EQ(10, legend.GetNumLevels());
  // On an inner bound the lower level is cut there, leaving an empty level.
  const float bound = legend.GetLevel(2).GetRange().max;
  // The bound is read from the legend rather than written as 0.3f, because running sums need not
  // match a written decimal and a slightly different value would fall inside a level.
  ASSERT_TRUE(legend.SplitLevelAt(bound));
  ASSERT_EQ(11, legend.GetNumLevels());
  EXPECT_EQ(bound, legend.GetLevel(3).GetRange().min);
  EXPECT_EQ(bound, legend.GetLevel(3).GetRange().max);
  // Inside a level: the new upper part follows the level.
  ASSERT_TRUE(legend.SplitLevelAt(0.95f));
  ASSERT_EQ(12, legend.GetNumLevels());
  // The empty level added above moved the old level 9 to index 10, so the cut at 0.95 leaves 0.9
  // to 0.95 there and puts 0.95 to 1 at index 11.
  EXPECT_FLOAT_EQ(0.95f, legend.GetLevel(10).GetRange().max);
  EXPECT_FLOAT_EQ(0.95f, legend.GetLevel(11).GetRange().min);
  // Without levels the range is split in two.
  KxColorLegend empty;
  MakeLegendLevels(empty, 0, 10, {});
  KxFloatArray values;
  values.Add(4);
  values.Add(20);
  values.Add(6);
  // Splits made before the failing value stay: 4 has already divided 0 to 10, and the false result
  // does not undo it.
  EXPECT_FALSE(empty.SplitLevelsAt(values));  // stops at 20: 6 is not tried
  ExpectLegendBounds({0, 4, 10}, empty);
}

TEST(KxColorLegendLevels, SetColorAtValue)
{
  KxColorLegend legend;
  MakeLegendLevels(legend, 0, 10, {0, 4, 10});
  // Levels added with colours may already be flagged; clearing the flags lets the later check
  // prove that colouring a value sets them on both neighbours.
  for (int i = 0; i < 2; i++) legend.GetLevel(i).ClearColorSpecified();
  EXPECT_FALSE(legend.SetColorAtValue(11, kLevelsGrey, 255));
  // A shared bound colours both neighbours.
  ASSERT_TRUE(legend.SetColorAtValue(4, kLevelsGrey, 100));
  EXPECT_TRUE(LegendSameColor(kLevelsGrey, legend.GetLevel(0).GetTopColor()));
  EXPECT_EQ(100, legend.GetLevel(0).GetTopAlpha());
  EXPECT_TRUE(LegendSameColor(kLevelsGrey, legend.GetLevel(1).GetBottomColor()));
  // Only the two level ends that meet at 4 change; the far end of the lower level stays blue.
  EXPECT_TRUE(LegendSameColor(kLevelsBlue, legend.GetLevel(0).GetBottomColor()));
  EXPECT_TRUE(legend.GetLevel(0).IsColorSpecified() && legend.GetLevel(1).IsColorSpecified());
  // Inside a level it is split; the upper part keeps the old top colour.
  const unsigned char green[3] = {0, 255, 0};
  // The value 7 lies inside 4 to 10, so that level is split and green goes on both sides of the
  // new bound, which keeps the colour continuous there.
  ASSERT_TRUE(legend.SetColorAtValue(7, green, 255));
  ExpectLegendBounds({0, 4, 7, 10}, legend);
  EXPECT_TRUE(LegendSameColor(green, legend.GetLevel(1).GetTopColor()));
  EXPECT_TRUE(LegendSameColor(green, legend.GetLevel(2).GetBottomColor()));
  EXPECT_TRUE(LegendSameColor(kLevelsRed, legend.GetLevel(2).GetTopColor()));
  // Without levels: stops at the ends take the above and below colours.
  KxColorLegend empty;
  MakeLegendLevels(empty, 0, 10, {});
  ASSERT_TRUE(empty.SetColorAtValue(3, green, 255));
  ExpectLegendBounds({0, 3, 10}, empty);
  EXPECT_TRUE(LegendSameColor(empty.GetBelowColor(), empty.GetLevel(0).GetBottomColor()));
  EXPECT_TRUE(LegendSameColor(empty.GetAboveColor(), empty.GetLevel(1).GetTopColor()));
}

TEST(KxColorLegendLevels, SteppedLevels)
{
  KxColorLegend legend;
  MakeLegendLevels(legend, 0, 10, {0, 2, 10});
  EXPECT_FALSE(legend.SetLevelStep(0));
  EXPECT_FALSE(legend.SetLevelStep(-1));
  ASSERT_TRUE(legend.SetLevelStep(3));
  // Stepping starts at the inner bound 2 and gives 5 and 8; the next step, 11, is past the range,
  // so the last level is shorter.
  ExpectLegendBounds({0, 2, 5, 8, 10}, legend);
  // More than two levels: cut to the first two, whose ranges stay as they were, then
  // stepped from the second's lower bound; steps beyond those two levels split nothing.
  ASSERT_TRUE(legend.SetLevelStep(4));
  // The first step from 2 lands on 6, already past the second level's end at 5. The upper bound
  // therefore stays 5, although the range still reaches 10.
  ExpectLegendBounds({0, 2, 5}, legend);
  // The anchor is moved into the range by whole steps.
  ASSERT_TRUE(legend.SetSteppedLevels(12, 3));
  // Anchor 12 moves down one step to 9, and steps of 3 from there reach 6, 3 and 0. In the next
  // case -2 moves up to 1, which leaves a short first level from 0 to 1.
  ExpectLegendBounds({0, 3, 6, 9, 10}, legend);
  ASSERT_TRUE(legend.SetSteppedLevels(-2, 3));
  ExpectLegendBounds({0, 1, 4, 7, 10}, legend);
  // A step below what the values can resolve ends instead of looping.
  MakeLegendLevels(legend, 1e6f, 2e6f, {});
  // Near 1e6 neighbouring floats are 0.0625 apart, so adding 0.001 gives the same number again; a
  // loop that waited for the value to pass the maximum would never finish.
  EXPECT_TRUE(legend.SetLevelStep(1e-3f));
}

TEST(KxColorLegendLevels, AnchoredLevels)
{
  // The expected bounds follow from a first step of length / (count - 1), laid out both ways from
  // the anchor: for anchor 4 and count 5 that is 10 / 4 = 2.5, giving 1.5, 4, 6.5 and 9. If fewer
  // levels than asked for come out, the step becomes length / count, which may give more than the
  // count, as in the six levels for anchor 5.
  struct Case {
    float anchor;
    int count;
    std::vector<float> bounds;
  } cases[] = {
      {4, 1, {0, 4, 10}},
      {4, 5, {0, 1.5f, 4, 6.5f, 9, 10}},
      // Four levels with step 2.5: redone with step 2.
      {5, 5, {0, 1, 3, 5, 7, 9, 10}},
      // Outside the range the anchor is clamped; at the minimum it splits nothing, so
      // two levels come out and the steps are redone with length / count.
      {-3, 3, {0, 10.0f / 3, 20.0f / 3, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor << " " << c.count);
    KxColorLegend legend;
    MakeLegendLevels(legend, 0, 10, {});
    ASSERT_TRUE(legend.SetAnchoredLevels(c.anchor, c.count));
    ExpectLegendBounds(c.bounds, legend);
  }
  KxColorLegend legend;
  MakeLegendLevels(legend, 0, 10, {});
  EXPECT_FALSE(legend.SetAnchoredLevels(4, 0));
}

TEST(KxColorLegendLevels, LevelStepSizesAndLookups)
{
  KxColorLegend legend;
  MakeLegendLevels(legend, 0, 6, {0, 1, 3, 5, 6});
  // The first and last levels may be cut short by the range, so the inner ones decide: 1 to 3 and
  // 3 to 5 agree on 2. In the next case the inner lengths are 2, 1 and 2, so there is no common
  // step. Two levels have no inner one and give the first level's length, and no levels give the
  // whole range.
  EXPECT_FLOAT_EQ(2, legend.GetLevelStep());
  MakeLegendLevels(legend, 0, 7, {0, 1, 3, 4, 6, 7});
  EXPECT_EQ(KX_FLOAT_UNDEFINED, legend.GetLevelStep());
  MakeLegendLevels(legend, 0, 7, {0, 1.5f, 7});
  EXPECT_FLOAT_EQ(1.5f, legend.GetLevelStep());
  MakeLegendLevels(legend, 0, 7, {});
  EXPECT_FLOAT_EQ(7, legend.GetLevelStep());

  // Sizes: the explicit size, else the length, else 1.
  MakeLegendLevels(legend, 0, 7, {0, 1, 3, 3});
  legend.GetLevel(0).SetSize(5);
  EXPECT_FLOAT_EQ(5, legend.GetLevelSize(0));
  EXPECT_FLOAT_EQ(2, legend.GetLevelSize(1));
  EXPECT_FLOAT_EQ(1, legend.GetLevelSize(2));
  // The sum is 5 set explicitly, 2 from the length and 1 for the empty level. With drawing limited
  // to two levels it is 5 + 2 = 7, and with equal sizes the three levels count 1 each.
  EXPECT_FLOAT_EQ(8, legend.GetTotalLevelSize(false));
  legend.SetMaxNumDrawLevels(2);
  EXPECT_FLOAT_EQ(7, legend.GetTotalLevelSize(true));
  legend.SetEqualLevelSizes();
  EXPECT_FLOAT_EQ(3, legend.GetTotalLevelSize(false));

  int index = -1;
  KxColorLegendLevel found;
  EXPECT_TRUE(legend.FindLevel(2, &found, &index));
  EXPECT_EQ(1, index);
  EXPECT_FLOAT_EQ(3, found.GetRange().max);
  // Both output pointers may be null when only the answer is wanted.
  EXPECT_FALSE(legend.FindLevel(9, nullptr, nullptr));

  legend.GetLevel(1).SetLevelID(42);
  KxIntArray ids;
  ASSERT_TRUE(legend.GetLevelIDs(&ids));
  ASSERT_EQ(3, ids.GetCount());
  EXPECT_EQ(42, ids[1]);
  // A code is not an index: the level at index 1 has code 4. Zero is the answer for an unknown ID
  // or an index out of range.
  EXPECT_EQ(4, legend.GetLevelCodeByID(42));
  EXPECT_EQ(0, legend.GetLevelCodeByID(43));
  EXPECT_EQ(0, legend.GetLevelCode(-1));
}

TEST(KxColorLegendLevels, LevelEditing)
{
  KxColorLegend legend;
  MakeLegendLevels(legend, 0, 1, {});
  ASSERT_TRUE(legend.AddLevel(7, KxString("seven"), kLevelsGrey));
  // Positions outside the list are clamped: -4 inserts at the front and 99 at the end. The list
  // grows from 7 to 5, 7, then 5, 7, 9, and finally 5, 6, 7, 9.
  ASSERT_TRUE(legend.InsertLevel(-4, 5, KxString("five"), kLevelsBlue));
  ASSERT_TRUE(legend.InsertLevel(99, 9, KxString("nine"), kLevelsRed));
  ASSERT_TRUE(legend.InsertLevel(1, 6, KxString("six"), kLevelsGrey));
  ASSERT_EQ(4, legend.GetNumLevels());
  const int order[4] = {5, 6, 7, 9};
  for (int i = 0; i < 4; i++) EXPECT_EQ(order[i], legend.GetLevel(i).GetLevelID());
  EXPECT_EQ(KxString("six"), legend.GetLevel(1).GetName());
  EXPECT_TRUE(legend.GetLevel(1).IsColorSpecified());
  EXPECT_FLOAT_EQ(1, legend.GetLevel(1).GetRange().max);
  legend.RemoveLevel(1);
  EXPECT_EQ(7, legend.GetLevel(1).GetLevelID());
  legend.SetLevel(0, 1, KxString("one"), kLevelsGrey);
  EXPECT_EQ(1, legend.GetLevel(0).GetLevelID());
  // Below takes its colour from the first level, just replaced by a grey one, and above from the
  // last, which is still red.
  legend.SetAboveBelowFromLevels();
  EXPECT_TRUE(LegendSameColor(kLevelsGrey, legend.GetBelowColor()));
  EXPECT_TRUE(LegendSameColor(kLevelsRed, legend.GetAboveColor()));
}

// ---------------------------------------------------------------------------------------
// Settings groups

KxPropertyGroupAPI* NewLegendLevelsGroup()
{
  // Hands a new group to the caller, who must hold it in a KxRefPtr as the tests here do.
  return new KxPropertyGroupAPI();
}

TEST(KxColorLegendLevels, GroupsRoundTripIntoAFreshLegend)
{
  KxColorLegend source;
  source.SetLegendType(KxColorLegend::TYPE_SCALAR);
  source.SetResultID(KxResultID(12, 3));
  source.SetLevelMode(KxColorLegend::MODE_LEVELS);
  source.SetRange(KxFloatRange(-2, 8), true);
  source.SetNumLevels(5, true);
  // Five levels over -2 to 8 are 2 wide; cutting 2 to 4 at 3.3 makes six uneven ones. Range and
  // count alone could not reproduce them, so the copy matches only if the level groups are applied
  // too.
  source.SplitLevelAt(3.3f);
  source.GetLevel(2).SetColor(kLevelsGrey, 128);
  source.GetLevel(2).SetName(KxString("middle"));
  source.GetLevel(4).SetSize(2.5f);
  source.SetColoring(6, true);
  const unsigned char above[3] = {1, 2, 3};
  source.SetAboveColor(above, 200);
  source.SetDescription(KxString("Stress\nMPa"));
  source.SetAboveText(KxString("over"));
  source.SetDrawUndefined(true);
  source.SetDrawPosition(11, 22);
  source.SetDrawSize(33, 44);
  source.SetUserScaling(0.5f, 2.0f);
  source.SetMaxNumTickMarks(7);
  source.SetMinTickMarkTextDist(9);
  source.SetTextContrastColor(true);
  ASSERT_TRUE(source.Update());

  KxRefPtr<KxPropertyGroupAPI> parent(NewLegendLevelsGroup());
  ASSERT_TRUE(source.AddPropertyGroups(parent.get(), 4));
  ASSERT_EQ(1 + source.GetNumLevels(), parent->GetNumSubGroups());
  const KxPropertyGroupAPI* settings = parent->GetGroup(0);
  ASSERT_NE(nullptr, settings);
  EXPECT_EQ(KX_CT_COLOR_LEGEND_SETTINGS, settings->GetClass());
  // The path starts with the 4 passed to AddPropertyGroups and ends with the two numbers of the
  // result ID.
  const int path[4] = {4, 0, 12, 3};
  for (int i = 0; i < 4; i++) EXPECT_EQ(path[i], settings->GetObjectID(i));
  // The values in their documented order.
  const int order[] = {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008, 9009, 9010, 9011,
                       9012, 9013, 9016, 9017, 9018, 9019, 9032, 9020, 9021, 9022, 9023,
                       9024, 9025, 9026, 9027, 9028, 9029, 9030, 9031, 9034, 9033, 9035};
  // The count is checked before the order, so a property added, dropped or moved fails here. The
  // IDs are deliberately not in ascending order: 9032 stands before 9020, and 9034 before 9033.
  ASSERT_EQ(int(sizeof(order) / sizeof(order[0])), settings->GetNumProperties());
  for (int i = 0; i < settings->GetNumProperties(); i++)
    EXPECT_EQ(order[i], settings->GetPropertyByIndex(i)->GetID());
  // Group 0 holds the settings, so group 3 belongs to level 2, whose index is the fifth number of
  // its path.
  EXPECT_EQ(KX_CT_COLOR_LEGEND_LEVEL, parent->GetGroup(3)->GetClass());
  EXPECT_EQ(2, parent->GetGroup(3)->GetObjectID(4));

  KxColorLegend copy;
  copy.SetResultID(KxResultID(12, 3));
  // The settings go first because they bring the mode and the number of levels; the level groups
  // then address existing levels by index. The count is asserted in between to keep those indices
  // in range.
  ASSERT_TRUE(copy.ApplyPropertyGroup(*settings));
  ASSERT_EQ(source.GetNumLevels(), copy.GetNumLevels());
  for (int g = 1; g < parent->GetNumSubGroups(); g++) {
    const KxPropertyGroupAPI* level = parent->GetGroup(g);
    ASSERT_TRUE(copy.GetLevel(level->GetObjectID(4)).ApplyPropertyGroup(*level));
  }
  ASSERT_TRUE(copy.Update());

  EXPECT_EQ(source.GetRange(), copy.GetRange());
  EXPECT_EQ(source.GetLevelMode(), copy.GetLevelMode());
  EXPECT_EQ(source.GetColoring(), copy.GetColoring());
  EXPECT_EQ(source.GetDescription(), copy.GetDescription());
  EXPECT_EQ(source.GetAboveText(), copy.GetAboveText());
  EXPECT_EQ(source.GetDrawUndefined(), copy.GetDrawUndefined());
  EXPECT_EQ(source.GetAboveAlpha(), copy.GetAboveAlpha());
  EXPECT_TRUE(LegendSameColor(source.GetAboveColor(), copy.GetAboveColor()));
  EXPECT_TRUE(LegendSameColor(source.GetBelowColor(), copy.GetBelowColor()));
  EXPECT_EQ(source.GetDrawPosition()[1], copy.GetDrawPosition()[1]);
  EXPECT_EQ(source.GetDrawSize()[0], copy.GetDrawSize()[0]);
  // The scaling is compared through its effect: with offset 0.5 and factor 2, the value 3 becomes
  // 6.5 in both legends.
  EXPECT_EQ(source.ScaleValue(3), copy.ScaleValue(3));
  EXPECT_EQ(source.GetMaxNumTickMarks(), copy.GetMaxNumTickMarks());
  EXPECT_EQ(source.GetMinTickMarkTextDist(), copy.GetMinTickMarkTextDist());
  EXPECT_EQ(source.GetTextContrastColor(), copy.GetTextContrastColor());
  for (int i = 0; i < source.GetNumLevels(); i++) {
    SCOPED_TRACE(i);
    const KxColorLegendLevel &a = source.GetLevel(i), &b = copy.GetLevel(i);
    EXPECT_EQ(a.GetRange(), b.GetRange());
    EXPECT_TRUE(LegendSameColor(a.GetTopColor(), b.GetTopColor()));
    EXPECT_TRUE(LegendSameColor(a.GetBottomColor(), b.GetBottomColor()));
    EXPECT_EQ(a.GetTopAlpha(), b.GetTopAlpha());
    EXPECT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(std::u16string(~a.GetName()), std::u16string(~b.GetName()));
    EXPECT_EQ(a.GetLevelID(), b.GetLevelID());
    // Levels from stored settings keep their colours from then on.
    EXPECT_TRUE(b.IsColorSpecified());
  }
  // The stride of 997 samples the colour codes instead of comparing all of them.
  for (int code = 0; code < source.GetNumLevelColors() + 3; code += 997) {
    unsigned char a[3], b[3];
    source.GetCodeColor(static_cast<unsigned short>(code), a);
    copy.GetCodeColor(static_cast<unsigned short>(code), b);
    EXPECT_TRUE(LegendSameColor(a, b)) << code;
  }
}

TEST(KxColorLegendLevels, ApplyWithoutModeMeansLevelsMode)
{
  KxRefPtr<KxPropertyGroupAPI> group(NewLegendLevelsGroup());
  group->SetClass(KX_CT_COLOR_LEGEND_SETTINGS);
  KxColorLegend legend;
  ASSERT_TRUE(legend.ApplyPropertyGroup(*group));
  EXPECT_EQ(KxColorLegend::MODE_LEVELS, legend.GetLevelMode());
  EXPECT_EQ(10, legend.GetNumLevels());

  // In interpolated mode the level count of a group is not taken.
  group->SetInt(KX_PI_CL_LEGEND_MODE, 1, true);
  group->SetInt(KX_PI_CL_NUM_LEVELS, 3, true);
  KxColorLegend interpolated;
  ASSERT_TRUE(interpolated.ApplyPropertyGroup(*group));
  // The 3 in the group is passed over, and the six stops of the default scheme remain.
  EXPECT_EQ(6, interpolated.GetNumLevels());
}

TEST(KxColorLegendLevels, CountsFromGroupsAreClampedAndReported)
{
  struct Case {
    int id, value, want;
  } cases[] = {
      {KX_PI_CL_NUM_LEVELS, -5, 0},
      {KX_PI_CL_NUM_LEVELS, 2000000, 100000},
      {KX_PI_CL_NUM_INTERP_CONT_LEVELS, 0, 1},
      {KX_PI_CL_NUM_INTERP_CONT_LEVELS, 5000, 819},
      {KX_PI_CL_NUM_INTERP_CONT_LEVELS, 30, 30},
  };
  // The mode is remembered and restored at the end. The loop uses EXPECT rather than ASSERT, so a
  // failed check cannot skip the restoring.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " = " << c.value);
    KxRefPtr<KxPropertyGroupAPI> group(NewLegendLevelsGroup());
    group->SetClass(KX_CT_COLOR_LEGEND_SETTINGS);
    // Each count is tested in the mode where it has an effect: a level count is ignored in
    // interpolated mode, so it needs mode 0.
    group->SetInt(KX_PI_CL_LEGEND_MODE, c.id == KX_PI_CL_NUM_LEVELS ? 0 : 1, true);
    group->SetInt(c.id, c.value, true);
    KxColorLegend legend;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(legend.ApplyPropertyGroup(*group));
    const std::string out = testing::internal::GetCapturedStdout();
    const int got =
        c.id == KX_PI_CL_NUM_LEVELS ? legend.GetNumLevels() : legend.GetNumInterpContLevels();
    EXPECT_EQ(c.want, got);
    // The report must appear exactly when the value was changed: 5000 becomes 819 and is reported,
    // while 30 is kept and must stay silent.
    EXPECT_EQ(c.want != c.value, out.find("clamped") != std::string::npos) << out;
  }
  KxSetDebugMode(debug);
}

}  // namespace

// The labels of a field of one value, at the bounds of the narrow band's ten levels, read
// eleven different values in the plain format; an ordinary range keeps it, and a format of
// the user's own stays as it is.
TEST(KxColorLegendLevels, TheLabelsOfOneValueDiffer)
{
  for (float value : {1423.15f, -7.5f, 0.0f, 3.0e7f, 2.5e-12f}) {
    SCOPED_TRACE(value);
    KxColorLegend legend;
    // Levels mode comes first so that setting the range spreads the ten levels over the corrected
    // band.
    legend.SetLevelMode(KxColorLegend::MODE_LEVELS);
    ASSERT_TRUE(legend.SetRange(KxFloatRange(value, value), true));
    float narrowest = legend.GetLevel(0).GetRange().GetLength();
    for (int i = 1; i < legend.GetNumLevels(); i++)
      narrowest = std::min(narrowest, legend.GetLevel(i).GetRange().GetLength());
    // The shortest level tells LabelFormat how fine the labels must be. For 1423.15 the levels are
    // about 0.0028 wide, while six digits resolve only 0.01, so plain "%g" would repeat labels.
    const KxString format = legend.LabelFormat(nullptr, narrowest);
    std::set<std::string> labels;
    for (float bound : LegendLevelBounds(legend))
      labels.insert(legend.FormatLabel(format, bound, KxString()).ShortChar());
    // Ten levels have eleven bounds, and a set drops duplicates, so eleven entries mean that no
    // two labels read the same.
    EXPECT_EQ(11u, labels.size()) << KxString(format).ShortChar();
  }
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0, 1), true);
  EXPECT_EQ(KxString("%g"), legend.LabelFormat(nullptr, 0.1f));
}
