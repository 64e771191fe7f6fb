// Vector settings: change-reporting setters, the automatic scale factor and how it
// follows the largest-vector ratio, and the effective scale of a part's result.
#include <gtest/gtest.h>

#include "KxBoundingBox.h"
#include "KxVectorSettings.h"

namespace {

TEST(KxVectorSettingsTest, AutoScaleFactorFollowsTheRatio)
{
  KxVectorSettings s;
  // Diagonal 5 (a 3-4-0 box), longest vector 2: 5 x 0.2 / 2.
  EXPECT_TRUE(s.ComputeAutoScaleFactor(KxBoundingBox(0, 0, 0, 3, 4, 0), 2.0f));
  EXPECT_FLOAT_EQ(0.5f, s.GetAutoScaleFactor());
  EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.4f));
  EXPECT_FLOAT_EQ(1.0f, s.GetAutoScaleFactor());
  EXPECT_FALSE(s.SetMaxVectorModelExtRatio(-1.0f));
  EXPECT_FLOAT_EQ(0.4f, s.GetMaxVectorModelExtRatio());
  // From a ratio of 0 the factor is only multiplied.
  EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.0f));
  EXPECT_FLOAT_EQ(0.0f, s.GetAutoScaleFactor());
  EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.5f));
  EXPECT_FLOAT_EQ(0.0f, s.GetAutoScaleFactor());

  // No length or no box: factor 1.
  KxBoundingBox empty;
  empty.Reset();
  const struct {
    KxBoundingBox box;
    float length;
  } ones[] = {{KxBoundingBox(0, 0, 0, 3, 4, 0), 0.0f},
              {KxBoundingBox(1, 1, 1, 1, 1, 1), 2.0f},
              {empty, 2.0f}};
  for (const auto& c : ones) {
    KxVectorSettings t;
    t.ComputeAutoScaleFactor(c.box, c.length);
    EXPECT_EQ(1.0f, t.GetAutoScaleFactor());
  }
}

TEST(KxVectorSettingsTest, EffectiveScaleAndChangeReports)
{
  KxVectorSettings s;
  s.SetModelExtent(KxBoundingBox(0, 0, 0, 3, 4, 0), 2.0f);
  EXPECT_FLOAT_EQ(0.5f, s.GetEffectiveScale(3.0f));  // automatic by default
  EXPECT_TRUE(s.SetAutoScale(false));
  EXPECT_TRUE(s.SetVectorScaleFactor(2.0f));
  EXPECT_FLOAT_EQ(6.0f, s.GetEffectiveScale(3.0f));

  EXPECT_TRUE(s.SetVisibleRange(1.0f, 2.0f));
  EXPECT_FALSE(s.SetVisibleRange(1.0f, 2.0f));
  EXPECT_TRUE(s.SetClampRange(KxFloatRange(0.5f, 3.0f)));
  EXPECT_FALSE(s.SetClampRange(0.5f, 3.0f));
  EXPECT_FALSE(s.SetShowVectors(true));  // the default
  EXPECT_TRUE(s.SetShowVectors(false));
  const unsigned char red[3] = {255, 0, 0};
  EXPECT_TRUE(s.SetVectorColor(red));
  EXPECT_FALSE(s.SetVectorColor(red));
  EXPECT_FALSE(s.SetDisplayOffsetVector(KxVector(0, 0, 0)));
  EXPECT_TRUE(s.SetDisplayOffsetVector(KxVector(0, 1, 0)));
  EXPECT_EQ(0.003f, s.GetNullVectorThreshold());
  EXPECT_EQ(2, s.GetNullVectorPointSize());
  EXPECT_TRUE(s.GetLocalCoords());
}

}  // namespace
