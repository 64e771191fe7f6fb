// The common perpendicular of two segments: feet on the carrier lines, found
// only when both lie on the segments; feet of points and crossings of
// directed lines on a segment's line; closest points of points and segments
// in single precision against closed forms in double.
#include "vis/vis_Segment.h"

#include "NearestReference.h"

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

TEST(vis_Segment, SegmentPairClampedOnTheRightSide)
{
  // The lines meet beyond T's end (u > 1) and beyond S's end: clamping u
  // first lands T's end on S's end, 2.01 away, while S's end lies 0.80 from
  // T's interior.
  const double s[6] = {0, 0, 0, 1, 0, 0}, t[6] = {0.5, 1, 0, 3, 0.2, 0};
  double ps = -1, pt = -1, xs[3], xt[3];
  int parallel = -1;
  vis_SegSegClosestdv(s, t, &ps, &pt, xs, xt, &parallel);
  const double u = 2.05 / 6.89;
  EXPECT_EQ(parallel, 0);
  EXPECT_EQ(ps, 1);
  EXPECT_NEAR(pt, u, 1e-15);
  EXPECT_NEAR(xs[0], 1, 1e-15);
  EXPECT_NEAR(xt[0], 0.5 + 2.5 * u, 1e-15);
  EXPECT_NEAR(xt[1], 1 - 0.8 * u, 1e-15);
  // the worked single clamp keeps its answer
  const double t2[6] = {2, -1, 0, 2, 1, 0};
  vis_SegSegClosestdv(s, t2, &ps, &pt, xs, xt, &parallel);
  EXPECT_EQ(ps, 1);
  EXPECT_EQ(pt, 0.5);
  EXPECT_EQ(xt[0], 2);
  EXPECT_EQ(xt[1], 0);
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

TEST(vis_Segment, PointClosestSinglePrecision)
{
  const struct {
    float seg[6], q[3], param, c[3], dist;
  } cases[] = {
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, 0, {1, 0, 0}, 1},
      {{0, 0, 0, 2, 0, 0}, {3, 0, 0}, 1, {2, 0, 0}, 1},
      {{0, 0, 0, 2, 0, 0}, {-1, 0, 0}, -1, {0, 0, 0}, 1},
      {{0, 0, 0, 2, 0, 0}, {1.5f, 0, 2}, 0.5f, {1.5f, 0, 0}, 2},
      // a zero-length segment answers its start with parameter -1
      {{1, 2, 3, 1, 2, 3}, {1, 2, 5}, -1, {1, 2, 3}, 2},
  };
  for (const auto& c : cases) {
    float param = 9, cp[3], vec[3], dist = 9;
    vis_SegPointClosest(c.seg, c.q, &param, cp, vec, &dist);
    EXPECT_FLOAT_EQ(param, c.param) << c.q[0];
    EXPECT_FLOAT_EQ(dist, c.dist);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(cp[k], c.c[k]);
      EXPECT_FLOAT_EQ(vec[k], c.q[k] - c.c[k]);
    }
  }
}

TEST(vis_Segment, SegSegClosestSinglePrecision)
{
  const struct {
    const char* what;
    float s[6], t[6], param, ps[3], vec[3], dist;
  } cases[] = {
      {"crossing above",
       {0, 0, 0, 1, 0, 0},
       {0.5f, -1, 1, 0.5f, 1, 1},
       0,
       {0.5f, 0, 0},
       {0, 0, 1},
       1},
      // det 0: the projection of t's start comes first; s's end, also at
      // distance 0, does not replace it
      {"parallel overlapping", {0, 0, 0, 2, 0, 0}, {1, 0, 0, 3, 0, 0}, 0, {1, 0, 0}, {0, 0, 0}, 0},
      {"parallel apart",
       {0, 0, 0, 2, 0, 0},
       {3, 1, 0, 5, 1, 0},
       1,
       {2, 0, 0},
       {1, 1, 0},
       1.41421356f},
      // the carrier lines meet beyond s's end: s's end against t decides
      {"end of s", {0, 0, 0, 1, 0, 0}, {2, -1, 0, 2, 1, 0}, 1, {1, 0, 0}, {1, 0, 0}, 1},
      // t's end projected onto s comes before s's ends
      {"end of t", {0, 0, 0, 2, 0, 0}, {1, 3, 0, 1, 1, 0}, 0, {1, 0, 0}, {0, 1, 0}, 1},
      {"zero-length s",
       {1, 1, 1, 1, 1, 1},
       {0, 0, 0, 2, 0, 0},
       0,
       {1, 1, 1},
       {0, -1, -1},
       1.41421356f},
      {"zero-length t",
       {0, 0, 0, 2, 0, 0},
       {1.5f, 2, 0, 1.5f, 2, 0},
       0.5f,
       {1.5f, 0, 0},
       {0, 2, 0},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float param = 9, ps[3], vec[3] = {9, 9, 9}, dist = 9;
    vis_SegSegClosest(c.s, c.t, &param, ps, vec, &dist);
    EXPECT_NEAR(param, c.param, 1e-6);
    EXPECT_NEAR(dist, c.dist, 1e-6);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(ps[k], c.ps[k], 1e-6) << k;
      EXPECT_NEAR(vec[k], c.vec[k], 1e-6) << k;
    }
  }
}

// Random unit-size segments against the closed forms: distances and points
// within 1e-5, the vector from the point on s, and reversing a segment
// negating only its parameter.
TEST(vis_Segment, SinglePrecisionAgainstDoubleReference)
{
  // block-scope names: the unity build joins other tests' helpers
  using nearest_ref::Cross, nearest_ref::Len, nearest_ref::PointFace, nearest_ref::PointSeg,
      nearest_ref::Random, nearest_ref::SegFace, nearest_ref::SegSeg, nearest_ref::V;
  Random rnd;
  for (int i = 0; i < 10000; ++i) {
    float s[6], t[6], q[3], rs[6];
    rnd.Points(s, 2);
    rnd.Points(t, 2);
    rnd.Points(q, 1, -0.5, 1.5);
    for (int k = 0; k < 3; ++k) rs[k] = s[3 + k], rs[3 + k] = s[k];
    float param, cp[3], vec[3], dist, rparam, rcp[3], rvec[3], rdist;
    vis_SegPointClosest(s, q, &param, cp, vec, &dist);
    const V ref = PointSeg(V(s), V(s + 3), V(q));
    ASSERT_NEAR(dist, Len(ref - V(q)), 1e-5) << i;
    ASSERT_LT(Len(V(cp) - ref), 1e-5) << i;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(vec[k], q[k] - cp[k]);
    vis_SegPointClosest(rs, q, &rparam, rcp, rvec, &rdist);
    ASSERT_NEAR(rparam, -param, 1e-5) << i;
    ASSERT_NEAR(rdist, dist, 1e-5) << i;

    vis_SegSegClosest(s, t, &param, cp, vec, &dist);
    V ons;
    const double d = SegSeg(V(s), V(s + 3), V(t), V(t + 3), &ons);
    ASSERT_NEAR(dist, d, 1e-5) << i;
    ASSERT_NEAR(Len(V(vec)), dist, 1e-5) << i;
    // the point on s lies on s, and the vector ends on t
    ASSERT_LT(Len(PointSeg(V(s), V(s + 3), V(cp)) - V(cp)), 1e-5) << i;
    const V ont = V(cp) + V(vec);
    ASSERT_LT(Len(PointSeg(V(t), V(t + 3), ont) - ont), 1e-5) << i;
    vis_SegSegClosest(rs, t, &rparam, rcp, rvec, &rdist);
    ASSERT_NEAR(rdist, dist, 1e-5) << i;
    // the parameter negated, up to the move of the point between the two
    // (nearly tied candidates may pick different points)
    const double L = Len(V(s + 3) - V(s));
    ASSERT_NEAR(rparam, -param, 2 * (Len(V(rcp) - V(cp)) + 1e-5) / L) << i;
  }
}

// On pairs that cross well inside both segments the float and double pair
// solves agree within float rounding, with [0, 1] mapped onto [-1, 1].
TEST(vis_Segment, SinglePrecisionAgreesWithDouble)
{
  nearest_ref::Random rnd;
  int compared = 0;
  for (int i = 0; i < 2000; ++i) {
    float s[6], t[6];
    rnd.Points(s, 2);
    rnd.Points(t, 2);
    double sd[6], td[6];
    for (int k = 0; k < 6; ++k) sd[k] = s[k], td[k] = t[k];
    double ps, pt, xs[3], xt[3];
    int parallel = 0;
    vis_SegSegClosestdv(sd, td, &ps, &pt, xs, xt, &parallel);
    if (parallel || ps < 0.1 || ps > 0.9 || pt < 0.1 || pt > 0.9) continue;
    double a = 0, b = 0, ab = 0;
    for (int k = 0; k < 3; ++k) {
      a += (sd[3 + k] - sd[k]) * (sd[3 + k] - sd[k]);
      b += (td[3 + k] - td[k]) * (td[3 + k] - td[k]);
      ab += (sd[3 + k] - sd[k]) * (td[3 + k] - td[k]);
    }
    if ((a * b - ab * ab) / (a * b) < 0.1 || a < 0.1 || b < 0.1) continue;  // well conditioned
    float param, cp[3], vec[3], dist;
    vis_SegSegClosest(s, t, &param, cp, vec, &dist);
    ++compared;
    EXPECT_NEAR(param, 2 * ps - 1, 1e-5) << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(cp[k], xs[k], 1e-5) << i;
      EXPECT_NEAR(vec[k], xt[k] - xs[k], 1e-5) << i;
    }
  }
  EXPECT_GT(compared, 50);
}

}  // namespace
