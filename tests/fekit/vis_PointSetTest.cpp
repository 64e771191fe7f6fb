// Extent boxes of point sets, face normals, normalisation and shrinking.
#include "vis/vis_PointSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(vis_PointSet, ExtentOfPoints)
{
  // The box holds the three minima first, then the three maxima. Across the four points x runs
  // from -4 to 2, y from -2 to 5 and z from -6 to 3, and the extremes come from different points.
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

TEST(vis_PointSet, FaceNormalsNormalisationAndShrinking)
{
  struct Case {
    const char* what;
    int n;
    std::vector<double> corners;
    // The expected length is that of the cross product before normalising: the side-2 square gives
    // 2*2 - 2*(-2) = 8, twice its area. A negative length marks a case whose normal entry is not
    // compared.
    double normal[3], length;
  } const cases[] = {
      {"triangle", 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 1},
      {"triangle reversed", 3, {0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, -1}, 1},
      // diagonals (2, 2, 0) and (-2, 2, 0)
      {"square of side 2", 4, {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}, {0, 0, 1}, 8},
      {"square upright", 4, {0, 0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2}, {1, 0, 0}, 8},
      // corners on one line: diagonals along x, the substitute is
      // perpendicular to the first one
      {"collinear quadrilateral", 4, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0, 0, 0}, -1},
      {"collapsed triangle", 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from 9s makes the unit-length check fail if nothing is written, degenerate faces
    // included.
    double nrm[3] = {9, 9, 9};
    const double len = vis_FaceNormaldv(c.n, c.corners.data(), nrm);
    EXPECT_NEAR(std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]), 1, 1e-15);
    if (c.length < 0) {
      EXPECT_GT(len, 0);
      EXPECT_EQ(nrm[0], 0.0);  // perpendicular to the diagonal along x
      continue;
    }
    EXPECT_NEAR(len, c.length, 1e-14);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(nrm[k], c.normal[k], 1e-15) << k;
  }
  double keep[3] = {7, 7, 7};
  const double five[15] = {};
  // Five corners yield length 0 and leave the caller's normal alone.
  EXPECT_EQ(vis_FaceNormaldv(5, five, keep), 0.0);
  EXPECT_EQ(keep[0], 7.0);

  float v[3] = {3, 0, -4}, zero[3] = {0, 0, 0};
  vis_VecNormalize(v);
  EXPECT_EQ(v[0], 0.6f);
  EXPECT_EQ(v[2], -0.8f);
  // A zero vector must stay zero; a division by its length would give NaN, which fails the
  // comparison.
  vis_VecNormalize(zero);
  EXPECT_EQ(zero[0] + zero[1] + zero[2], 0.0f);

  const float c[3] = {1, 1, 1};
  float p[6] = {2, 1, 1, 1, -4, 6};
  // Each coordinate moves by the given fraction towards c, in place: -4 + 0.2 * (1 + 4) = -3. The
  // calls below therefore start from the shrunk points; factor 0 keeps them and factor 1 collapses
  // them onto c.
  vis_PointsShrink(2, p, c, 0.2f);
  EXPECT_NEAR(p[0], 1.8f, 1e-7);
  EXPECT_NEAR(p[4], -3.0f, 1e-6);
  EXPECT_NEAR(p[5], 5.0f, 1e-6);
  vis_PointsShrink(2, p, c, 0.0f);
  EXPECT_NEAR(p[0], 1.8f, 1e-7);
  vis_PointsShrink(2, p, c, 1.0f);
  for (float x : p) EXPECT_EQ(x, 1.0f);
}

}  // namespace
