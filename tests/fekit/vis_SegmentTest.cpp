// The common perpendicular of two segments: feet on the carrier lines, found
// only when both lie on the segments; feet of points and crossings of
// directed lines on a segment's line.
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

TEST(vis_Segment, FootOnTheLine)
{
  const struct {
    double seg[6], q[3], param, foot[3];
  } cases[] = {
      {{0, 0, 0, 2, 0, 0}, {1, 5, 0}, 0.5, {1, 0, 0}},
      // beyond the second end, out of the plane
      {{0, 0, 0, 2, 0, 0}, {3, 1, 1}, 1.5, {3, 0, 0}},
      // before the start
      {{0, 0, 0, 2, 0, 0}, {-1, 0, 4}, -0.5, {-1, 0, 0}},
      // an oblique segment: the foot of (0, 1, 1) on the line x = y, z = 1
      {{1, 1, 1, 3, 3, 1}, {0, 1, 1}, -0.25, {0.5, 0.5, 1}},
      // a zero-length segment: its start, parameter 0
      {{1, 2, 3, 1, 2, 3}, {4, 5, 6}, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    double param = 9, foot[3] = {9, 9, 9};
    vis_SegmentFootdv(c.seg, c.q, &param, foot);
    EXPECT_NEAR(param, c.param, 1e-15) << c.q[0] << " " << c.q[1];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(foot[k], c.foot[k], 1e-15);
  }
}

TEST(vis_Segment, CrossingAlongADirection)
{
  const double seg[6] = {0, 0, 0, 2, 0, 0};
  const struct {
    double seg[6], q[3], dir[3];
    int status;
    double param, point[3];
  } cases[] = {
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {0, -1, 0}, 1, 0.5, {1, 0, 0}},
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {1, -1, 0}, 1, 1, {2, 0, 0}},
      // pointing away still meets the line, behind q
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {1, 1, 0}, 1, 0, {0, 0, 0}},
      // out of the plane: the part along z is dropped
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {-1, -1, 7}, 1, 0, {0, 0, 0}},
      // along the segment, perpendicular to the plane, a zero direction
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {1, 0, 0}, 0, 0, {}},
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {0, 0, 1}, 0, 0, {}},
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {0, 0, 0}, 0, 0, {}},
      // nearly parallel, squared sine 1e-14
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {1, 1e-7, 0}, 0, 0, {}},
      // a zero-length segment
      {{1, 1, 1, 1, 1, 1}, {1, 2, 0}, {0, -1, 0}, 0, 0, {}},
      // a segment in space and q off its line, oblique direction
      {{0, 0, 1, 0, 4, 1}, {3, 1, 1}, {-1, 1, 0}, 1, 1, {0, 4, 1}},
  };
  for (const auto& c : cases) {
    double param = 9, point[3] = {9, 9, 9};
    int status = -5;
    vis_SegmentCrossdv(c.seg, c.q, c.dir, &param, point, &status);
    EXPECT_EQ(status, c.status) << c.dir[0] << " " << c.dir[1] << " " << c.dir[2];
    EXPECT_NEAR(param, c.status ? c.param : 9, 1e-14);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.status ? c.point[k] : 9, 1e-14);
  }
  // q on the segment's line: no plane, the direction is kept as it is
  const double onLine[3] = {3, 0, 0}, down[3] = {0, 1, 1};
  double param = 9, point[3];
  int status = 0;
  vis_SegmentCrossdv(seg, onLine, down, &param, point, &status);
  EXPECT_EQ(status, 1);
  EXPECT_DOUBLE_EQ(param, 1.5);
}

}  // namespace
