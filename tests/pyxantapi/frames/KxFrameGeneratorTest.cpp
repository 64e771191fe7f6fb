// The frame generator's selection: frame counts, set modes, the ID-list family and the
// settings' property group.
#include <gtest/gtest.h>

#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxError.h"
#include "KxFrameGenerator.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"

namespace {

// Copies the list in order, duplicates included, so that EXPECT_EQ can compare it with a literal
// vector and print both sides on a mismatch.
std::vector<int> FgsInts(const KxIntArray& a)
{
  std::vector<int> v;
  for (int i = 0; i < a.GetCount(); i++) v.push_back(a[i]);
  return v;
}

TEST(KxFrameGeneratorSettingsTest, FrameCountFollowsStatesInterstateAndModeShapeFrames)
{
  // Without mode shapes, n states give n + (n - 1) * interstate frames: 3 states with 2 between
  // each pair give 3 + 2 * 2 = 7. The row with no states and 3 interstate frames would come to -3
  // by that formula, hence its expected 0. A mode-shape count above zero replaces the formula, so
  // 1 or 2 states both give 12.
  struct Case {
    int states, interstate, modeShape, frames;
  } cases[] = {
      {3, 2, 0, 7},
      {3, 0, 0, 3},
      {1, 4, 0, 1},
      {0, 0, 0, 0},
      // No states give no frames, whatever the interstate count (never negative).
      {0, 3, 0, 0},
      {1, 0, 12, 12},
      {2, 5, 12, 12},
  };
  for (const Case& c : cases) {
    KxFrameGenerator g;
    KxIntArray ids;
    for (int i = 0; i < c.states; i++) ids.Add(i + 1);
    ASSERT_TRUE(g.SetStateIDs(ids));
    g.SetNumInterstateFrames(c.interstate);
    g.SetNumModeShapeFrames(c.modeShape);
    EXPECT_EQ(c.frames, g.GetNumFrames()) << c.states << " " << c.interstate << " " << c.modeShape;
  }
}

TEST(KxFrameGeneratorSettingsTest, ModeShapeFactorsOfTheFourCycles)
{
  // Phase i of n has the angle pi * i / n, here 0, 45, 90 and 135 degrees. The last cosine is
  // about -0.7071, and only-positive turns it into +0.7071.
  const float c4 = std::cos(3.1415927f / 4.0f);
  struct Case {
    bool bounce, onlyPositive;
    float factors[4];
  } cases[] = {
      {false, false, {1.0f, c4, std::cos(1.5707964f), -c4}},
      {true, true, {1.0f, c4, std::cos(1.5707964f), c4}},
  };
  for (const Case& c : cases) {
    KxFrameGenerator g;
    g.SetNumModeShapeFrames(4);
    g.SetModeShapeBounce(c.bounce);
    g.SetModeShapeOnlyPositive(c.onlyPositive);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(c.factors[i], g.GetModeShapeFactor(i), 1e-6f) << i;
  }
}

TEST(KxFrameGeneratorSettingsTest, SetModeEncodesMaskAndValue)
{
  // Modes 1 and 2 share mask 4 and differ only in the value, 4 or 0, so reading the mode back
  // needs both fields. Mode 0 is the one with an empty mask.
  struct Case {
    int mode;
    unsigned char mask, value;
    int read;
  } cases[] = {{0, 0, 0, 0}, {1, 4, 4, 1}, {2, 4, 0, 2}};
  for (const Case& c : cases) {
    KxFrameGenerator g;
    g.SetSetMode(c.mode);
    EXPECT_EQ(c.mask, g.GetSetMask());
    EXPECT_EQ(c.value, g.GetSetValue());
    EXPECT_EQ(c.read, g.GetSetMode());
    // Values outside 0..2 change nothing.
    g.SetSetMode(3);
    g.SetSetMode(-1);
    // Checked after each of the three modes, so a setter that fell back to one constant mode on
    // bad input would fail in two rows.
    EXPECT_EQ(c.read, g.GetSetMode());
  }
}

TEST(KxFrameGeneratorSettingsTest, IDListFamilyOnPlainAndResultLists)
{
  KxFrameGenerator g;
  bool added = true;
  EXPECT_TRUE(g.AddStateID(5, &added));
  EXPECT_TRUE(added);
  // Adding an ID that is already listed still succeeds. Only the flag tells that nothing was
  // added, and the list below holds a single 5.
  EXPECT_TRUE(g.AddStateID(5, &added));
  EXPECT_FALSE(added);
  EXPECT_TRUE(g.AddStateID(7));
  EXPECT_EQ((std::vector<int>{5, 7}), FgsInts(g.GetStateIDs()));
  // Setting one ID replaces the whole list, and a negative ID empties it.
  EXPECT_TRUE(g.SetStateID(9));
  EXPECT_EQ((std::vector<int>{9}), FgsInts(g.GetStateIDs()));
  EXPECT_TRUE(g.SetStateID(-1));
  EXPECT_EQ(0, g.GetStateIDs().GetCount());
  ASSERT_TRUE(g.SetStateIDs(KxIntArray(4, 4, 6)));
  // However the repeated 4 is stored, one removal must leave none behind: the second removal fails
  // and only 6 remains.
  EXPECT_TRUE(g.RemoveStateID(4));
  EXPECT_FALSE(g.RemoveStateID(4));
  KxIntArray copy;
  EXPECT_TRUE(g.GetStateIDs(copy));
  EXPECT_EQ((std::vector<int>{6}), FgsInts(copy));

  // Result pairs: a negative first value empties the list.
  EXPECT_TRUE(g.AddVectorResultID(KxResultID(3, 0)));
  // Pairs are compared by both values, so the same first value with another second value is a new
  // entry.
  EXPECT_TRUE(g.AddVectorResultID(KxResultID(3, 1)));
  EXPECT_EQ(2, g.GetVectorResultIDs().GetCount());
  EXPECT_TRUE(g.SetVectorResultID(KxResultID(-1, 5)));
  EXPECT_EQ(0, g.GetVectorResultIDs().GetCount());
  // Only the first value decides about emptying: a second value of -1 still makes a listed entry
  // that can be removed once.
  EXPECT_TRUE(g.SetElementResultID(KxResultID(8, -1)));
  EXPECT_TRUE(g.RemoveElementResultID(KxResultID(8, -1)));
  EXPECT_FALSE(g.RemoveElementResultID(KxResultID(8, -1)));
}

TEST(KxFrameGeneratorSettingsTest, AllocationFailureInASetOperationRecords1002)
{
  // The debug mode is shared by the whole process, so it is kept here and put back at the end.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  KxFrameGenerator g;
  KxIntArray ids(1, 2, 3);
  KxSetAllocationFailure(1);
  // A failed ASSERT would return at once and leave the allocation failure and the debug mode set
  // for later tests, so this is an EXPECT.
  EXPECT_FALSE(g.SetStateIDs(ids));
  KxSetAllocationFailure(0);
  EXPECT_EQ(KX_ERR_ALLOC, g.GetErrorCode());
  // The failure is reported through the generator's own error code, and the static allocation flag
  // must stay clear.
  EXPECT_FALSE(KxError::CheckAllocErrorFlag(true));
  KxSetDebugMode(debug);
}

TEST(KxFrameGeneratorSettingsTest, PropertyGroupRoundTripAndEmptyListsKeepTheirValues)
{
  KxFrameGenerator g;
  ASSERT_TRUE(g.SetStateIDs(KxIntArray(1, 3)));
  ASSERT_TRUE(g.SetFEMModelID(2));
  ASSERT_TRUE(g.SetVectorResultID(KxResultID(15, -1)));
  g.SetFringeResultID(KxResultID(4, 1));
  g.SetDisplacementResultID(10);
  g.SetSetMode(2);
  g.SetRemoveInnerSurfaces(false);
  g.SetModeShapeInterpolateScalars(2);
  KxRefPtr<KxPropertyGroupAPI> holder(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& group = *holder;
  ASSERT_TRUE(g.GetPropertyGroup(group));
  EXPECT_EQ(114, group.GetClass());

  // A fresh generator takes the group, so each value read below must have come through the group.
  KxFrameGenerator h;
  ASSERT_TRUE(h.ApplyPropertyGroup(group));
  EXPECT_EQ((std::vector<int>{1, 3}), FgsInts(h.GetStateIDs()));
  EXPECT_EQ((std::vector<int>{2}), FgsInts(h.GetFEMModelIDs()));
  EXPECT_EQ(1, h.GetVectorResultIDs().GetCount());
  EXPECT_EQ(KxResultID(4, 1), h.GetFringeResultID());
  EXPECT_EQ(10, h.GetDisplacementResultID());
  EXPECT_EQ(2, h.GetSetMode());
  EXPECT_FALSE(h.GetRemoveInnerSurfaces());
  EXPECT_EQ(2, h.GetModeShapeInterpolateScalars());

  // A group without state IDs leaves the list as it is; a bad set mode is ignored.
  KxRefPtr<KxPropertyGroupAPI> partialHolder(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& partial = *partialHolder;
  partial.SetInt(KX_PI_FG_SET_MODE, 7, true);
  // A valid property beside the bad set mode: the bad one is skipped alone, the call still
  // succeeds and this one is applied.
  partial.SetInt(KX_PI_FG_ITEM_COLOR_SOURCE, 0, true);
  ASSERT_TRUE(h.ApplyPropertyGroup(partial));
  EXPECT_EQ((std::vector<int>{1, 3}), FgsInts(h.GetStateIDs()));
  EXPECT_EQ(2, h.GetSetMode());
  EXPECT_EQ(0, h.GetItemColorSource());
}

TEST(KxFrameGeneratorSettingsTest, UsedResultListsDropUndefinedEntries)
{
  KxFrameGenerator g;
  g.SetFringeResultID(KxResultID(2, -1));
  g.SetContourResultID(KxResultID(2, -1));
  KxIntPairArray scalars;
  // Fringes and contours name the same result, which must be listed once.
  g.GetUsedScalarResultIDs(scalars, true, true, false);
  EXPECT_EQ(1, scalars.GetCount());
  g.SetFringeResultID(KxResultID(-1, -1));
  // The list still holds the entry of the previous call, so this call has to empty it before
  // filling it.
  g.GetUsedScalarResultIDs(scalars, true, false, false);
  EXPECT_EQ(0, scalars.GetCount());
  KxIntArray displacements;
  g.GetUsedDisplacementResultIDs(displacements);
  EXPECT_EQ(0, displacements.GetCount());
  // 0 is a usable displacement result ID, so a test for "greater than zero" would wrongly drop it.
  g.SetDisplacementResultID(0);
  g.GetUsedDisplacementResultIDs(displacements);
  EXPECT_EQ((std::vector<int>{0}), FgsInts(displacements));
}

}  // namespace
