// The frame-set attributes and user box as a property group of class 107.
#include <gtest/gtest.h>

#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxFrameSet.h"
#include "KxPropertyGroupAPI.h"
#include "KxVector.h"

// Checks how a frame set's drawing attributes and user box travel through a property group of
// class 107, in both directions. GetPropertyGroup writes them into a group and ApplyPropertyGroup
// reads a group back, taking over only the properties it holds. The tests go from the values of a
// new frame set, through a copy between two frame sets, to groups of other classes and groups with
// a single property. The last test uses the flag of a returned box to tell the cached box from a
// computed one.
TEST(KxFrameSetAttributeGroup, NewFrameSetWritesTheDefaults)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create(4));
  KxRefPtr<KxPropertyGroupAPI> groupHolder(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& group = *groupHolder;
  ASSERT_TRUE(fs->GetPropertyGroup(&group));
  EXPECT_EQ(107, group.GetClass());
  EXPECT_EQ(4, group.GetObjectID(0));
  const struct {
    int id, value;
  } ints[] = {{KX_PI_FS_MAX_NUM_LABELS_TO_DRAW, 233},
              {KX_PI_FS_MAX_NUM_LABELS_TO_SORT, 1000},
              {KX_PI_FS_PART_HIGHLIGHT_MODE, 1},
              {KX_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL, 20},
              {KX_PI_FS_MIN_NUM_LEGEND_ROWS, 1}};
  // The fallback -7 is none of the expected values, so a property missing from the group fails
  // here instead of passing through its default. The float and bool checks below choose their
  // fallbacks the same way.
  for (const auto& c : ints) EXPECT_EQ(c.value, group.GetInt(c.id, -7)) << c.id;
  EXPECT_FLOAT_EQ(1.0471976f, group.GetFloat(KX_PF_FS_OUTLINE_CREASE_ANGLE, 0));
  EXPECT_FALSE(group.GetBool(KX_PB_FS_SHOW_BOUNDING_BOX, true));
  EXPECT_TRUE(group.GetBool(KX_PB_FS_SHOW_BBOX_ANNOTATIONS, false));
  EXPECT_TRUE(group.GetColor3ub(KX_PC_FS_UNDEFORMED_COLOR, KxColor3ub()) == KxColor3ub(0, 0, 255));
  EXPECT_TRUE(group.GetColor3ub(KX_PC_FS_BOUNDING_BOX_COLOR, KxColor3ub()) ==
              KxColor3ub(255, 255, 255));
  // A user box that was never set is inverted, its minimum 1e30 above its maximum -1e30, which no
  // box around real points can be. One component of each corner is looked at.
  EXPECT_FLOAT_EQ(1e30f, group.GetVector(KX_PV_FS_USER_BOUNDING_BOX_MIN, KxVector()).x);
  EXPECT_FLOAT_EQ(-1e30f, group.GetVector(KX_PV_FS_USER_BOUNDING_BOX_MAX, KxVector()).z);
}

TEST(KxFrameSetAttributeGroup, RoundTripCarriesEveryPropertyButNotTheFlags)
{
  KxRefPtr<KxFrameSet> source(KxFrameSet::Create(1));
  KxFrameSetAttributes& a = source->GetAttributes();
  // These values differ from those a new frame set starts with (0.5 against 1.0471976, 7 against
  // 255, 601 against 233, 3 against 1), so the target can't pass on its own defaults.
  a.SetOutlineCreaseAngle(0.5f);
  a.m_bShowUndeformedModel = true;
  a.m_ucBoundingBoxColor[1] = 7;
  a.m_iMaxNumLabelsToDraw = 601;
  a.m_iMinNumLegendRows = 3;
  a.m_bLegendsLeftSideOnly = true;
  a.m_bMinMaxLabels = true;  // no property: stays behind
  source->SetUserBoundingBox(KxBoundingBox(-1, -2, -3, 1, 2, 3));
  KxRefPtr<KxPropertyGroupAPI> groupHolder(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& group = *groupHolder;
  ASSERT_TRUE(source->GetPropertyGroup(&group));

  KxRefPtr<KxFrameSet> target(KxFrameSet::Create(2));
  ASSERT_TRUE(target->ApplyPropertyGroup(&group));
  const KxFrameSetAttributes& b = target->GetAttributes();
  EXPECT_FLOAT_EQ(0.5f, b.GetOutlineCreaseAngle());
  EXPECT_TRUE(b.m_bShowUndeformedModel);
  EXPECT_EQ(7, b.m_ucBoundingBoxColor[1]);
  EXPECT_EQ(601, b.m_iMaxNumLabelsToDraw);
  EXPECT_EQ(3, b.m_iMinNumLegendRows);
  EXPECT_TRUE(b.m_bLegendsLeftSideOnly);
  EXPECT_FALSE(b.m_bMinMaxLabels);
  EXPECT_TRUE(target->GetUserBoundingBox() == KxBoundingBox(-1, -2, -3, 1, 2, 3));
}

TEST(KxFrameSetAttributeGroup, ClassesFrom500AreRefusedAndOneCornerChangesAlone)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  fs->SetUserBoundingBox(KxBoundingBox(0, 0, 0, 4, 4, 4));
  const struct {
    int classID;
    bool applied;
  } cases[] = {{500, false}, {700, false}, {107, true}, {3, true}};
  for (const auto& c : cases) {
    KxRefPtr<KxPropertyGroupAPI> groupHolder(new KxPropertyGroupAPI);
    KxPropertyGroupAPI& group = *groupHolder;
    group.SetClass(c.classID);
    // The class ID doubles as the label count, so each case writes its own number. After 500 and
    // 700 the count must not have moved; after 107 and 3 it must be 107 and 3.
    group.SetInt(KX_PI_FS_MAX_NUM_LABELS_TO_DRAW, c.classID, true);
    EXPECT_EQ(c.applied, fs->ApplyPropertyGroup(&group)) << c.classID;
    EXPECT_EQ(c.applied, fs->GetAttributes().m_iMaxNumLabelsToDraw == c.classID);
  }
  KxRefPtr<KxPropertyGroupAPI> cornerHolder(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& corner = *cornerHolder;
  corner.SetClass(107);
  corner.SetVector(KX_PV_FS_USER_BOUNDING_BOX_MIN, KxVector(-1, -1, -1), true);
  ASSERT_TRUE(fs->ApplyPropertyGroup(&corner));
  // The group has no maximum corner, so (4, 4, 4) must come from the box set at the start.
  EXPECT_TRUE(fs->GetUserBoundingBox() == KxBoundingBox(-1, -1, -1, 4, 4, 4));
}

// Applying any group renews both cached boxes, even one without box properties.
TEST(KxFrameSetAttributeGroup, ApplyingMarksTheCachedBoxesOutOfDate)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  fs->SetUserBoundingBox(KxBoundingBox(0, 0, 0, 1, 1, 1));
  fs->UpdateBoundingBoxes(true);
  KxBoundingBox cached;
  ASSERT_TRUE(fs->GetBoundingBox(&cached, 1, true, false, false));
  // Flag 0 marks the box as coming from the cache that the forced update filled.
  EXPECT_EQ(0, cached.flag);
  KxRefPtr<KxPropertyGroupAPI> groupHolder(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& group = *groupHolder;
  group.SetClass(107);
  group.SetInt(KX_PI_FS_MIN_NUM_LEGEND_ROWS, 2, true);
  ASSERT_TRUE(fs->ApplyPropertyGroup(&group));
  KxBoundingBox fresh;
  ASSERT_TRUE(fs->GetBoundingBox(&fresh, 1, true, false, false));
  EXPECT_NE(0, fresh.flag);  // computed, not the cache
}
