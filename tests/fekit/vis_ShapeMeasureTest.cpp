// Element shape measures against closed forms of ideal and distorted
// elements.
#include <gtest/gtest.h>

#include "vis/vis_ShapeMeasure.h"

#include <cmath>
#include <vector>

namespace {

const double kUnitTet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(ShapeMeasure, TetrahedronAspect)
{
  const struct {
    std::vector<double> points;
    int inverse;
    int longest;
    double ratio;
  } cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1, std::sqrt(6.0)},
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, 1, 1.0 / std::sqrt(6.0)},
      // The first two points the other way round: inverted.
      {{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 2, -std::sqrt(6.0)},
      // The fourth point in the plane of the others.
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0.2, 0.2, 0}, 0, 1, 1e12},
      // A regular tetrahedron: edge a, height a sqrt(2/3).
      {{1, -1, -1, 1, 1, 1, -1, 1, -1, -1, -1, 1}, 0, 0, std::sqrt(1.5)},
  };
  for (const auto& c : cases) {
    int longest = -1;
    double ratio = 0;
    vis_TetAspect(c.points.data(), c.inverse, &longest, &ratio);
    EXPECT_EQ(longest, c.longest);
    EXPECT_NEAR(ratio, c.ratio, 1e-12 * std::fabs(c.ratio));
  }
}

TEST(ShapeMeasure, TriangleAspect)
{
  const double h = std::sqrt(3.0) / 2;
  const struct {
    std::vector<double> points;
    int inverse, longest;
    double ratio;
  } cases[] = {
      {{0, 0, 0, 1, 0, 0, 0.5, h, 0}, 0, -1, 1 / h},
      {{0, 0, 0, 1, 0, 0, 0.5, h, 0}, 1, -1, h},
      // Right isosceles: hypotenuse sqrt(2), smallest height sqrt(2) / 2.
      {{0, 0, 0, 1, 0, 0, 0, 1, 0}, 0, 1, 2.0},
      {{0, 0, 0, 2, 0, 0, 4, 0, 0}, 0, 2, 1e12},
  };
  for (const auto& c : cases) {
    int longest = -1;
    double ratio = 0;
    vis_TriAspect(c.points.data(), c.inverse, &longest, &ratio);
    // -1: sides of equal length, whichever rounds longest.
    if (c.longest >= 0) EXPECT_EQ(longest, c.longest);
    EXPECT_NEAR(ratio, c.ratio, 1e-12 * c.ratio);
  }
}

TEST(ShapeMeasure, QuadWarpAndSkew)
{
  const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  double wa = -1, wb = -1, w = -1;
  vis_QuadWarp(square, &wa, &wb, &w);
  EXPECT_NEAR(w, 0.0, 1e-9);
  // One corner of the unit square lifted by 1: split along P1-P3 the halves
  // have normals (0,0,1) and (-1,-1,1), along P0-P2 (0,-1,1) and (-1,0,1).
  const double lifted[12] = {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0};
  vis_QuadWarp(lifted, &wa, &wb, &w);
  const double deg = 180.0 / 3.14159265358979323846;
  EXPECT_NEAR(wa, 60.0, 1e-9);
  EXPECT_NEAR(wb, std::acos(1 / std::sqrt(3.0)) * deg, 1e-9);
  EXPECT_EQ(w, wa);

  const struct {
    int shape;
    std::vector<double> points;
    double skew;
  } cases[] = {
      {3, {0, 0, 0, 3, 0, 0, 3, 1, 0, 0, 1, 0}, 0.0},
      // A rhombus of 60 degrees: its midline axes cross at 60 degrees.
      {3, {0, 0, 0, 1, 0, 0, 1.5, std::sqrt(3.0) / 2, 0, 0.5, std::sqrt(3.0) / 2, 0}, 30.0},
      // An equilateral triangle: every median crosses its midline square.
      {2, {0, 0, 0, 1, 0, 0, 0.5, std::sqrt(3.0) / 2, 0}, 0.0},
      {4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0},
  };
  for (const auto& c : cases) {
    double skew = -1;
    vis_ElemSkew(c.shape, c.points.data(), &skew);
    EXPECT_NEAR(skew, c.skew, 1e-9) << c.shape;
  }
}

TEST(ShapeMeasure, CharacteristicLengthOfRegularElements)
{
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  // size: the measure of the regular element of edge 2.
  const struct {
    int shape;
    double size, length;
  } cases[] = {{1, 2.0, 2.0},          {2, r3, 2.0},           {3, 4.0, 2.0},
               {4, 8 / (6 * r2), 2.0}, {5, 8 / (3 * r2), 2.0}, {6, 2 * r3, 2.0},
               {7, 8.0, 2.0},          {0, 5.0, 0.0},          {8, 5.0, 0.0}};
  for (const auto& c : cases) {
    double length = -1;
    vis_ElemCharLength(c.shape, c.size, &length);
    EXPECT_NEAR(length, c.length, 1e-12) << c.shape;
  }
}

TEST(ShapeMeasure, TetrahedronDihedrals)
{
  double v[6], smallest = 0;
  int edge = -1;
  // Corner tetrahedron: the faces meeting at the three axis edges are square
  // (sine 1), the others meet at acos(1/sqrt(3)).
  vis_TetDihedral(kUnitTet, 0, v, &edge, &smallest);
  const double s = std::sqrt(2.0 / 3.0);
  for (int k : {1, 4, 5}) EXPECT_NEAR(std::fabs(v[k]), s, 1e-12) << k;
  for (int k : {0, 2, 3}) EXPECT_NEAR(std::fabs(v[k]), 1.0, 1e-12) << k;
  EXPECT_EQ(smallest, v[edge]);
  for (int k = 0; k < 6; ++k) EXPECT_LE(smallest, v[k]);
  double a[6];
  vis_TetDihedral(kUnitTet, 1, a, &edge, &smallest);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], std::asin(std::fmin(1.0, v[k])), 1e-12) << k;
  // A flat tetrahedron: all normals parallel, every value 0.
  const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  vis_TetDihedral(flat, 1, a, &edge, &smallest);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a[k], 0.0) << k;
  EXPECT_EQ(edge, 0);
}

TEST(ShapeMeasure, EdgePointsAndFaceKeys)
{
  // Midpoints of the first edges of the linear quadrilateral and triangle
  // and the ends of the quadrilateral's edge.
  double nat[2];
  vis_ShapeEdgePointNat(3, 0, 0, 0, 0.0, nat);
  EXPECT_NEAR(nat[0], 0.0, 1e-12);
  EXPECT_NEAR(nat[1], -1.0, 1e-12);
  double a[2], b[2];
  vis_ShapeEdgePointNat(3, 0, 0, 0, -1.0, a);
  vis_ShapeEdgePointNat(3, 0, 0, 0, 1.0, b);
  EXPECT_NEAR(std::fabs(a[0] - b[0]), 2.0, 1e-12);
  EXPECT_NEAR(a[1], -1.0, 1e-12);
  vis_ShapeEdgePointNat(2, 0, 0, 0, 0.0, nat);
  EXPECT_NEAR(nat[0], 0.5, 1e-12);
  EXPECT_NEAR(nat[1], 0.0, 1e-12);

  const struct {
    int n;
    std::vector<int> nodes, key;
  } cases[] = {{4, {9, 4, 7, 2}, {2, 4, 7}},
               {3, {9, 4, 7, 2}, {4, 7, 9}},
               {6, {5, 1, 3, 0}, {1, 3, 5}},
               {4, {1, 2, 3, 4}, {1, 2, 3}}};
  for (const auto& c : cases) {
    int key[3] = {};
    vis_FaceNodeKey(c.n, c.nodes.data(), key);
    EXPECT_EQ(std::vector<int>(key, key + 3), c.key);
  }
}

}  // namespace
