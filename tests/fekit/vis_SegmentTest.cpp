// The common perpendicular of two segments: feet on the carrier lines, found
// only when both lie on the segments.
#include "vis/vis_Segment.h"

#include <gtest/gtest.h>

namespace {

TEST(vis_Segment, CommonPerpendicular)
{
  const struct {
    double s2[6];
    int found;
    double p[3], q[3];
  } cases[] = {
      {{1, -1, 1, 1, 1, 1}, 1, {1, 0, 0}, {1, 0, 1}},
      // an end point foot counts
      {{2, -1, 1, 2, 1, 1}, 1, {2, 0, 0}, {2, 0, 1}},
      // the lines' closest points lie beyond the first segment's end: not
      // clamped, not found
      {{3, -1, 1, 3, 1, 1}, 0, {}, {}},
      // beyond the second segment's start
      {{1, 0.5, 1, 1, 2, 1}, 0, {}, {}},
      // parallel
      {{0, 1, 0, 2, 1, 0}, 0, {}, {}},
      // a zero-length second segment
      {{1, 1, 1, 1, 1, 1}, 0, {}, {}},
  };
  const double s1[6] = {0, 0, 0, 2, 0, 0};
  for (const auto& c : cases) {
    double p[3] = {9, 9, 9}, q[3] = {9, 9, 9};
    int found = -1;
    vis_SegSegPerpdv(s1, c.s2, p, q, &found);
    EXPECT_EQ(found, c.found) << c.s2[0] << " " << c.s2[1];
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(p[k], c.found ? c.p[k] : 9);
      EXPECT_DOUBLE_EQ(q[k], c.found ? c.q[k] : 9);
    }
  }
  // skew segments in general position: p - q is normal to both
  const double a[6] = {0.1, 0.2, 0.3, 1.7, 0.9, -0.4}, b[6] = {1.2, -0.8, 0.5, 0.3, 1.1, 0.2};
  double p[3], q[3];
  int found = 0;
  vis_SegSegPerpdv(a, b, p, q, &found);
  ASSERT_EQ(found, 1);
  double dotu = 0, dotv = 0;
  for (int k = 0; k < 3; ++k) {
    dotu += (p[k] - q[k]) * (a[3 + k] - a[k]);
    dotv += (p[k] - q[k]) * (b[3 + k] - b[k]);
  }
  EXPECT_NEAR(dotu, 0, 1e-14);
  EXPECT_NEAR(dotv, 0, 1e-14);
}

}  // namespace
