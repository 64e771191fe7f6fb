// Scalar and vector settings as property groups: written and applied to fresh settings
// they give the same group again; the filter switch takes the legend's range mark along
// unless the group decides the mark itself; a group without the user factor resets it;
// the vector ranges are read before the other values, and a negative ratio is refused.
#include <gtest/gtest.h>

#include <string>

#include "KxAPIPropertyIDs.h"
#include "KxBoundingBox.h"
#include "KxObject.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"
#include "pyxantapi/PropertyGroupTestSupport.h"

namespace {

TEST(KxResultSettingsGroupTest, ScalarSettingsRoundTripInTheirOrder)
{
  KxScalarSettings s;
  s.SetResultID(KxResultID(4, 1));
  s.SetAutoFullRange(false);
  s.SetFilter(true);
  s.SetInvertedFiltering(true);
  s.SetVisibleRange(-1.0f, 5.0f);
  s.SetShowMinMaxLabels(true);
  s.SetComputeMinMaxVisItems(true);
  // A fresh object has 17 levels, as the next test shows, so a value lost on the way would be
  // noticed.
  s.SetNumContourLevels(9);
  s.SetFilterPartsNoResult(true);
  s.SetUserScaling(0.5f);
  auto written = PgNewGroup(), again = PgNewGroup();
  ASSERT_TRUE(s.GetPropertyGroup(written.get(), 7));
  EXPECT_EQ(108, written->GetClass());
  EXPECT_EQ(3, written->GetNumObjectIDs());
  // Object IDs 1 and 2 carry the two numbers of the result ID.
  EXPECT_EQ(4, written->GetObjectID(1));
  EXPECT_EQ(1, written->GetObjectID(2));
  // The order is part of the behaviour: applying 7002 can overwrite the mark, so 7003 has to
  // follow it for a saved mark to survive.
  const int order[] = {7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010, 7011};
  ASSERT_EQ(11, written->GetNumProperties());
  for (int i = 0; i < 11; i++) EXPECT_EQ(order[i], written->GetPropertyByIndex(i)->GetID());
  KxScalarSettings t;
  // The result ID is set by hand because the comparison includes the object IDs.
  t.SetResultID(KxResultID(4, 1));
  ASSERT_TRUE(t.ApplyPropertyGroup(*written.get()));
  ASSERT_TRUE(t.GetPropertyGroup(again.get(), 7));
  // PgDiff returns text describing differences, so an empty string means equal groups.
  EXPECT_EQ("", PgDiff(*written.get(), *again.get()));
}

TEST(KxResultSettingsGroupTest, ScalarFilterRangeMarkAndUserFactor)
{
  const struct {
    const char* what;
    bool filterBefore, markBefore;
    std::initializer_list<std::pair<int, bool>> values;
    bool filter, mark;
  } cases[] = {
      {"filter on takes the mark along", false, false, {{7002, true}}, true, true},
      {"a later mark decides", false, false, {{7002, true}, {7003, false}}, true, false},
      {"an earlier mark is overridden", false, false, {{7003, false}, {7002, true}}, true, true},
      {"an unchanged filter leaves the mark", true, false, {{7002, true}}, true, false},
      {"filter off takes the mark along", true, true, {{7002, false}}, false, false},
  };
  for (const auto& c : cases) {
    KxScalarSettings s;
    // The filter is set before the mark, so the mark starts at markBefore whatever the switch did
    // to it.
    s.SetFilter(c.filterBefore);
    s.SetShowFilterRange(c.markBefore);
    s.SetUserScaling(3.0f);
    auto group = PgNewGroup();
    // The values enter the group in the listed order, which is what the second and third cases
    // depend on: the same two properties give a different mark when swapped.
    for (const auto& v : c.values) group->SetBool(v.first, v.second, false);
    ASSERT_TRUE(s.ApplyPropertyGroup(*group.get()));
    EXPECT_EQ(c.filter, s.GetFilter()) << c.what;
    EXPECT_EQ(c.mark, s.GetShowFilterRange()) << c.what;
    // No 7011 in the group: the user factor goes back to 1.
    EXPECT_EQ(1.0f, s.GetUserScaling()) << c.what;
  }
  // The range is set after the walk, each bound defaulting to the current one.
  KxScalarSettings s;
  s.SetVisibleRange(1.0f, 2.0f);
  auto group = PgNewGroup();
  // Only the upper bound is in the group, so the range 1 to 2 becomes 1 to 8. A group with one
  // bound must not reset the other.
  group->SetFloat(7006, 8.0f, true);
  ASSERT_TRUE(s.ApplyPropertyGroup(*group.get()));
  EXPECT_EQ(1.0f, s.GetVisibleRange().min);
  EXPECT_EQ(8.0f, s.GetVisibleRange().max);
  // Setters report changes; ranges within float tolerance are unchanged.
  EXPECT_FALSE(s.SetVisibleRange(1.0f, 8.0f + 1e-7f));
  // 17 is the value a fresh object already has, so nothing changes and the setter returns false; 4
  // is a real change.
  EXPECT_FALSE(s.SetNumContourLevels(17));
  EXPECT_TRUE(s.SetNumContourLevels(4));
  EXPECT_FALSE(s.SetFilter(false));
}

TEST(KxResultSettingsGroupTest, VectorSettingsRoundTripInTheirOrder)
{
  KxVectorSettings v;
  v.SetResultID(KxResultID(15, -1));
  v.SetShowVectors(false);
  v.SetVectorDrawMode(1);
  v.SetLocalCoords(false);
  v.SetVectorType(2);
  v.SetArrowSize(2.0f);
  v.SetLineWidth(3);
  v.SetColorMode(1);
  const unsigned char rgb[3] = {10, 20, 30};
  v.SetVectorColor(rgb);
  v.SetShowOnlyRefNodes(false);
  v.SetAutoScale(false);
  v.SetVectorScaleFactor(4.0f);
  v.SetMaxVectorModelExtRatio(0.3f);
  v.SetClamp(true);
  v.SetClampRange(0.5f, 1.5f);
  v.SetFilter(true);
  v.SetVisibleRange(0.25f, 3.0f);
  v.SetNullVectorThreshold(0.01f);
  v.SetNullVectorPoints(true);
  v.SetNullVectorPointSize(5);
  v.SetDrawSkipBy(2);
  v.SetDrawStartOffset(1);
  v.SetDisplayOffsetVector(KxVector(1, 2, 3));
  auto written = PgNewGroup(), again = PgNewGroup();
  ASSERT_TRUE(v.GetPropertyGroup(written.get(), 7));
  EXPECT_EQ(109, written->GetClass());
  // The sequence is not numeric: 8024, 8023 and 8021 come directly after 8001. Sorting the
  // properties by ID would break this check.
  const int order[] = {8001, 8024, 8023, 8021, 8002, 8003, 8004, 8005, 8006, 8007, 8022, 8008,
                       8010, 8011, 8012, 8013, 8014, 8015, 8016, 8017, 8018, 8019, 8020, 8025};
  ASSERT_EQ(24, written->GetNumProperties());
  for (int i = 0; i < 24; i++) EXPECT_EQ(order[i], written->GetPropertyByIndex(i)->GetID());
  KxVectorSettings w;
  ASSERT_TRUE(w.ApplyPropertyGroup(*written.get()));
  // The ID is set after applying and before writing, so that both groups name the same result.
  w.SetResultID(KxResultID(15, -1));
  ASSERT_TRUE(w.GetPropertyGroup(again.get(), 7));
  EXPECT_EQ("", PgDiff(*written.get(), *again.get()));
  // This reads the colour through its getter, so it would catch a loss that both groups happened
  // to share.
  EXPECT_EQ(20, w.GetVectorColor()[1]);
}

TEST(KxResultSettingsGroupTest, VectorRatioFollowsAndNegativeIsRefused)
{
  KxVectorSettings v;
  // The box diagonal is 5 (sides 3 and 4), which gives a factor of 0.5 at the starting ratio of
  // 0.2. Applying 0.4 must recompute it from the same box and length: 5 * 0.4 / 2 = 1.
  v.ComputeAutoScaleFactor(KxBoundingBox(0, 0, 0, 3, 4, 0), 2.0f);  // 5 x 0.2 / 2
  auto group = PgNewGroup();
  group->SetFloat(KX_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, 0.4f, false);
  // The negative value comes after the valid one. It is skipped without making ApplyPropertyGroup
  // fail, so 0.4 stays.
  group->SetFloat(KX_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, -2.0f, false);
  ASSERT_TRUE(v.ApplyPropertyGroup(*group.get()));
  EXPECT_FLOAT_EQ(0.4f, v.GetMaxVectorModelExtRatio());
  EXPECT_FLOAT_EQ(1.0f, v.GetAutoScaleFactor());
  // A clamp range given by one bound keeps the other.
  v.SetClampRange(1.0f, 2.0f);
  auto bound = PgNewGroup();
  // The range 1 to 2 becomes 0.5 to 2.
  bound->SetFloat(KX_PF_VA_CLAMP_RANGE_MIN, 0.5f, true);
  ASSERT_TRUE(v.ApplyPropertyGroup(*bound.get()));
  EXPECT_EQ(0.5f, v.GetClampRange().min);
  EXPECT_EQ(2.0f, v.GetClampRange().max);
}

}  // namespace
