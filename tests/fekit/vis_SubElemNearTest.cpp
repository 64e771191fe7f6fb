// Nearest points on point lists and lattice elements within a tolerance:
// first-wins ties, tolerances below the distance, feet on lines and
// surfaces, pierced surfaces, solids with tolerance zero and above, and the
// natural coordinates giving the element point back.
#include "vis/vis_SubElem.h"
#include "vis/vis_SubElemNear.h"

#include "SubElemLattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using subelem_lattice::LatticeCase;

TEST(vis_SubElemNear, PointLists)
{
  const float pts[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 1, 1, 3};
  const float target[3] = {1, 1, 0};
  int index = 9, found = 7;
  float p[3], off[3];
  // the three first points are all sqrt(2) away: the first wins
  vis_PointsNearPoint(4, pts, target, 2, &index, p, off, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(index, 1);
  EXPECT_FLOAT_EQ(off[0], 1);
  EXPECT_FLOAT_EQ(off[1], 1);
  index = 9;
  vis_PointsNearPoint(4, pts, target, 1.4f, &index, p, off, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(index, 9);
  // against a segment along z over (1, 1): the last point lies on its line
  const float seg[6] = {1, 1, -1, 1, 1, 2};
  vis_PointsNearSegment(4, pts, seg, 5, &index, p, off, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(index, 4);
  EXPECT_FLOAT_EQ(off[2], -1);  // from the point to the segment's end
}

TEST(vis_SubElemNear, Lines)
{
  const float x[15] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
  const struct {
    float target[3], tol, nat, point[3], offset[3];
    int found;
  } cases[] = {
      {{2.5f, 1, 0}, 2, 0.25f, {2.5f, 0, 0}, {0, 1, 0}, 1},
      {{2, 0, 0}, 0, 0, {2, 0, 0}, {0, 0, 0}, 1},  // on a node two segments share
      {{5, 0, 0}, 2, 1, {4, 0, 0}, {1, 0, 0}, 1},
      {{2.5f, 1, 0}, 0.5f, 0, {}, {}, 0},
  };
  for (const auto& c : cases) {
    float nat = 9, p[3] = {9, 9, 9}, off[3] = {9, 9, 9};
    int found = 7;
    vis_SubElemLineNearPoint(5, x, c.target, c.tol, &nat, p, off, &found);
    EXPECT_EQ(found, c.found) << c.target[0];
    EXPECT_NEAR(nat, c.found ? c.nat : 9, 1e-6);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p[k], c.found ? c.point[k] : 9, 1e-6);
      EXPECT_NEAR(off[k], c.found ? c.offset[k] : 9, 1e-6);
    }
  }
  // a segment crossing above the line at x = 3
  const float seg[6] = {3, -1, 2, 3, 1, 2};
  float nat, p[3], off[3];
  int found = 0;
  vis_SubElemLineNearSegment(5, x, seg, 3, &nat, p, off, &found);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(nat, 0.5f, 1e-6);
  EXPECT_NEAR(off[2], 2, 1e-6);
}

// A flat lattice over the natural square or triangle at z = 0.
std::vector<float> Flat(const LatticeCase& e)
{
  std::vector<float> x;
  for (const auto& p : subelem_lattice::LatticeNodes(e))
    x.insert(x.end(), {float(p[0]), float(p[1]), float(p[2])});
  return x;
}

TEST(vis_SubElemNear, Surfaces)
{
  for (const LatticeCase e : {LatticeCase{3, 6, 3, 0}, LatticeCase{2, 5, 0, 0}}) {
    SCOPED_TRACE(e.shape);
    const std::vector<float> x = Flat(e);
    const float above[3] = {0.3f, 0.2f, 1}, seg[6] = {0.3f, 0.2f, -1, 0.3f, 0.2f, 1};
    float nat[2] = {9, 9}, p[3], off[3];
    int found = 7;
    vis_SubElemSurfNearPoint(e.shape, e.maxi, e.maxj, x.data(), above, 2, nat, p, off, &found);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(nat[0], 0.3f, 1e-6);
    EXPECT_NEAR(nat[1], 0.2f, 1e-6);
    EXPECT_NEAR(off[2], 1, 1e-6);
    nat[0] = 9;
    vis_SubElemSurfNearPoint(e.shape, e.maxi, e.maxj, x.data(), above, 0.5f, nat, p, off, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(nat[0], 9);
    // pierced: the first accepted pierced cell, no offset
    vis_SubElemSurfNearSegment(e.shape, e.maxi, e.maxj, x.data(), seg, 0, nat, p, off, &found);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(nat[0], 0.3f, 1e-6);
    EXPECT_NEAR(nat[1], 0.2f, 1e-6);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(off[k], 0);
    // beside the element: the nearest edge within the tolerance
    const float beside[6] = {2, 0.2f, 0.5f, 3, 0.2f, 0.5f};
    vis_SubElemSurfNearSegment(e.shape, e.maxi, e.maxj, x.data(), beside, 2, nat, p, off, &found);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(p[0], 1, 1e-6);  // the corner (1, 0) of the triangle too
  }
  // other shapes find nothing
  const float x[27] = {}, t[3] = {};
  float nat[2], p[3], off[3];
  int found = 7;
  vis_SubElemSurfNearPoint(8, 3, 3, x, t, 1, nat, p, off, &found);
  EXPECT_EQ(found, 0);
}

TEST(vis_SubElemNear, Solids)
{
  const LatticeCase cases[] = {{4, 4, 0, 0}, {6, 5, 0, 4}, {7, 5, 4, 6}};
  for (const auto& e : cases) {
    SCOPED_TRACE(e.shape);
    const std::vector<float> x = Flat(e);
    const float inside[3] = {0.2f, 0.15f, 0.3f};
    for (float tol : {0.f, 1.f}) {
      float nat[3], p[3], off[3] = {9, 9, 9};
      int found = 7;
      vis_SubElemSolidNearPoint(e.shape, e.maxi, e.maxj, e.maxk, x.data(), inside, tol, nat, p, off,
                                &found);
      EXPECT_EQ(found, 1) << tol;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(nat[k], inside[k], 1e-5) << tol;
        EXPECT_EQ(off[k], 0) << tol;
      }
    }
    // 0.5 beyond the face z = 1 (the top of every shape here)
    const float out[3] = {0.1f, 0.1f, 1.5f};
    float nat[3] = {9, 9, 9}, p[3], off[3];
    int found = 7;
    vis_SubElemSolidNearPoint(e.shape, e.maxi, e.maxj, e.maxk, x.data(), out, 0, nat, p, off,
                              &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(nat[0], 9);
    vis_SubElemSolidNearPoint(e.shape, e.maxi, e.maxj, e.maxk, x.data(), out, 0.6f, nat, p, off,
                              &found);
    EXPECT_EQ(found, 1);
    EXPECT_NEAR(off[2], 0.5f, 1e-5);
    EXPECT_NEAR(nat[2], 1, 1e-5);
    vis_SubElemSolidNearPoint(e.shape, e.maxi, e.maxj, e.maxk, x.data(), out, 0.4f, nat, p, off,
                              &found);
    EXPECT_EQ(found, 0);
  }
  const float x[3 * 64] = {}, t[3] = {};
  float nat[3], p[3], off[3];
  int found = 7;
  vis_SubElemSolidNearPoint(5, 3, 3, 3, x, t, 1, nat, p, off, &found);
  EXPECT_EQ(found, 0);
}

// Curved lattices: the element point at random natural points is found at
// distance 0, and the natural coordinates returned give it back.
TEST(vis_SubElemNear, CurvedLatticesGiveTheirPointsBack)
{
  const LatticeCase cases[] = {{2, 5, 0, 0}, {3, 6, 3, 0}, {6, 5, 0, 4}, {7, 5, 4, 6}};
  unsigned seed = 7;
  auto u = [&seed](float lo, float hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * float((seed >> 8) & 0xffff) / 65535.f;
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.shape);
    std::vector<float> x;
    for (const auto& p : subelem_lattice::LatticeNodes(e)) {
      const double r = p[0], s = p[1], t = p[2];
      x.insert(x.end(), {float(2 * r + 0.3 * s), float(1.5 * s + 0.1 * r * r),
                         float(t + 0.2 * (1 - r * r))});
    }
    for (int trial = 0; trial < 200; ++trial) {
      float nat[3] = {u(-0.9f, 0.9f), u(-0.9f, 0.9f), u(-0.9f, 0.9f)};
      if (e.shape == 2 || e.shape == 6) {
        nat[0] = u(0.05f, 0.45f), nat[1] = u(0.05f, 0.45f);
      }
      float w[8], target[3] = {0, 0, 0};
      int count = 0, at[8];
      if (e.shape <= 3)
        vis_SubElemFuncSurf(1, e.shape, e.maxi, e.maxj, nat, w, nullptr, &count, at);
      else
        vis_SubElemFuncSolid(1, e.shape, e.maxi, e.maxj, e.maxk, nat, w, nullptr, &count, at);
      for (int c = 0; c < count; ++c)
        for (int k = 0; k < 3; ++k) target[k] += w[c] * x[3 * size_t(at[c]) + k];
      float got[3], p[3], off[3];
      int found = 0;
      if (e.shape <= 3)
        vis_SubElemSurfNearPoint(e.shape, e.maxi, e.maxj, x.data(), target, 1e-3f, got, p, off,
                                 &found);
      else
        vis_SubElemSolidNearPoint(e.shape, e.maxi, e.maxj, e.maxk, x.data(), target, 1e-3f, got, p,
                                  off, &found);
      ASSERT_EQ(found, 1) << trial;
      const int d = e.shape <= 3 ? 2 : 3;
      for (int k = 0; k < d; ++k) ASSERT_NEAR(got[k], nat[k], 1e-4) << trial << " " << k;
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(off[k], 0, 5e-5) << trial;
    }
  }
}

}  // namespace
