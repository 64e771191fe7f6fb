// Extent boxes of point sets.
#include "vis/vis_PointSet.h"

#include <gtest/gtest.h>

namespace {

TEST(vis_PointSet, ExtentOfPoints)
{
  const double pts[] = {1, -2, 3, -4, 5, 0.5, 2, 2, -6, 0, 0, 0};
  double box[6];
  vis_PointsExtentdv(4, pts, box);
  const double want[6] = {-4, -2, -6, 2, 5, 3};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], want[k]);
  vis_PointsExtentdv(1, pts + 3, box);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(box[k] == pts[3 + k] && box[3 + k] == pts[3 + k]);
  // no points: the box stays as it was and nothing is read
  double kept[6] = {1, 2, 3, 4, 5, 6};
  vis_PointsExtentdv(0, nullptr, kept);
  vis_PointsExtentdv(-3, nullptr, kept);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(kept[k], k + 1);
}

}  // namespace
