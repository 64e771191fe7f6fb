// Shape quality of linear elements: scores worked out by hand from the
// measures' definitions, invariance under scaling and moving, the sign of
// surface scores against the reference normal, and collapsed elements.
#include "vis/vis_ElemQuality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vis_elemquality_test {

using Points = std::vector<double>;

const Points kCube = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
const Points kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const Points kPyramid = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 1, 1, 1.4};
const Points kWedge = {0, 0, 0, 1, 0, 0, 0.5, 0.9, 0, 0, 0, 1, 1, 0, 1, 0.5, 0.9, 1};
const double kUp[3] = {0, 0, 1}, kDown[3] = {0, 0, -1}, kZero[3] = {0, 0, 0};

double Quality(int shape, const Points& p, const double* normal = nullptr)
{
  double out = -99;
  const double ret = vis_ElemQualitydv(shape, normal, p.data(), &out);
  EXPECT_EQ(ret, out);
  return out;
}

TEST(vis_ElemQuality, ScoresByHand)
{
  const double inv3 = 1 / std::sqrt(3.0);
  const double n111[3] = {inv3, inv3, inv3}, m111[3] = {-inv3, -inv3, -inv3};
  const Points equilateral = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Each corner triangle of the unit square: twice the area 1 over the
  // squared sides 4, times the eight-digit 2 sqrt(3).
  const double corner = 3.4641016 / 4;
  struct Case {
    const char* what;
    int shape;
    Points p;
    const double* normal;
    double quality;
    double tol;
  };
  const Case cases[] = {
      {"equilateral triangle", 2, equilateral, nullptr, 0.99999999563, 1e-11},
      {"equilateral, along its normal", 2, equilateral, n111, 0.99999999563, 1e-11},
      {"equilateral, against its normal", 2, equilateral, m111, -0.99999999563, 1e-11},
      {"right triangle", 2, {0, 0, 0, 1, 0, 0, 0, 1, 0}, nullptr, corner, 1e-15},
      {"unit square", 3, kSquare, nullptr, 1.0000866, 1e-7},
      {"unit square, normal up", 3, kSquare, kUp, 1.0000866, 1e-7},
      {"unit square, zero normal", 3, kSquare, kZero, 1.0000866, 1e-7},
      {"unit square, normal down", 3, kSquare, kDown, -3.6000866, 1e-7},
      {"2 by 1 rectangle", 3, {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, nullptr, 0.8400693, 1e-7},
      // Corner triangles of 0.6 and 1 (times 0.99999999563); the mid-lines
      // meet at 60 degrees, so the mid-line term is 0.2 (1 - 0.5).
      {"rhombus of 60 degrees",
       3,
       {0, 0, 0, 1, 0, 0, 1.5, std::sqrt(0.75), 0, 0.5, std::sqrt(0.75), 0},
       nullptr,
       0.6543562376,
       1e-9},
      {"regular tetrahedron", 4, {1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1}, nullptr, 1, 1e-14},
      {"unit tetrahedron", 4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, nullptr, 16.0 / 27, 1e-15},
      {"mirrored unit tetrahedron",
       4,
       {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1},
       nullptr,
       16.0 / 27,
       1e-15},
      {"unit cube", 7, kCube, nullptr, 1, 1e-14},
      // Base corner determinant (1/2)(1/2)(sqrt(2)/4) against (sqrt(2)/4)/4.
      {"regular pyramid",
       5,
       {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, std::sqrt(0.5)},
       nullptr,
       1,
       1e-14},
      // The triangle's natural coordinates run 0 ... 1 and the axis -1 ... 1:
      // each corner determinant is (sqrt(3) / 2) (1 / 2) against a reference
      // of (3 sqrt(3) / 4) / 6.
      {"regular wedge",
       6,
       {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(0.75), 0, 0, 0, 1, 1, 0, 1, 0.5, std::sqrt(0.75), 1},
       nullptr,
       2 * 1.299038105676658 / 1.299038106,
       1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Quality(c.shape, c.p, c.normal), c.quality, c.tol);
  }
}

TEST(vis_ElemQuality, InvertedSolidsScoreNegative)
{
  Points flipped(kCube.begin() + 12, kCube.end());
  flipped.insert(flipped.end(), kCube.begin(), kCube.begin() + 12);
  EXPECT_NEAR(Quality(7, flipped), -1, 1e-14);
  Points wedge(kWedge.begin() + 9, kWedge.end());
  wedge.insert(wedge.end(), kWedge.begin(), kWedge.begin() + 9);
  EXPECT_NEAR(Quality(6, wedge), -Quality(6, kWedge), 1e-14);
  EXPECT_GT(Quality(6, kWedge), 0);
  EXPECT_GT(Quality(5, kPyramid), 0);
}

TEST(vis_ElemQuality, ScaledAndMovedElementsKeepTheirScore)
{
  struct Case {
    int shape;
    Points p;
  };
  const Case cases[] = {
      {2, {0, 0, 0, 3, 0.5, 0, 1, 2, 0.2}},
      {3, {0, 0, 0, 2, 0.2, 0, 2.4, 1.5, 0.1, -0.2, 1, 0}},
      {4, {0, 0, 0, 1, 0.2, 0, 0.3, 1.1, 0, 0.2, 0.4, 0.9}},
      {5, kPyramid},
      {6, kWedge},
      {7, {0, 0, 0, 1.2, 0, 0, 1.1, 1, 0, 0, 0.9, 0.1, 0, 0, 1, 1, 0.1, 1.2, 1, 1, 1.1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Points moved = c.p;
    for (size_t i = 0; i < moved.size(); ++i) moved[i] = 2.5 * moved[i] + (i % 3 == 1 ? -4 : 7);
    const double q = Quality(c.shape, c.p);
    EXPECT_GT(q, 0.3);
    EXPECT_NEAR(Quality(c.shape, moved), q, 1e-12);
  }
}

TEST(vis_ElemQuality, CollapsedAndUnknownShapes)
{
  // A quadrilateral folded onto a segment has no second mid-line: no credit
  // for perpendicular mid-lines either.
  EXPECT_EQ(Quality(3, {0, 0, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0}), 0);
  for (int shape = 2; shape <= 7; ++shape) {
    SCOPED_TRACE(shape);
    const Points same(24, 1.5);
    EXPECT_EQ(Quality(shape, same), 0);
  }
  for (int shape : {-1, 0, 1, 8, 9, 12}) {
    double out = -99;
    EXPECT_EQ(vis_ElemQualitydv(shape, nullptr, kCube.data(), &out), 0);
    EXPECT_EQ(out, -99);
  }
}

}  // namespace vis_elemquality_test
