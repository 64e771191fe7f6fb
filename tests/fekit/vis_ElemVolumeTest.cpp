// Signed volumes of linear solids: known shapes, translation, mirroring; face
// areas in space and in the plane.
#include "vis/vis_ElemVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vis_elemvolume_test {

using Points = std::vector<double>;

const Points kCube = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

double Volume(int n, Points p, double shift = 0.0)
{
  for (size_t k = 2; k < p.size(); k += 3) p[k] += shift;
  double v = -99;
  vis_ElemVolumedv(n, p.data(), &v);
  return v;
}

TEST(vis_ElemVolume, KnownShapesMovedAndMirrored)
{
  Points flipped(kCube.begin() + 12, kCube.end());
  flipped.insert(flipped.end(), kCube.begin(), kCube.begin() + 12);
  struct Case {
    const char* what;
    int n;
    Points points;
    double volume;
  };
  const Case cases[] = {
      {"cube", 8, kCube, 1.0},
      {"pyramid", 5, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1}, 1.0 / 3},
      {"wedge", 6, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1}, 0.5},
      {"tetrahedron", 4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 1.0 / 6},
      {"tetrahedron mirrored", 4, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}, -1.0 / 6},
      {"cube upside down", 8, flipped, -1.0},
      {"other count", 7, kCube, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Volume(c.n, c.points), c.volume, 1e-12);
    EXPECT_NEAR(Volume(c.n, c.points, 5.0), c.volume, 1e-9);
  }
  float f[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  float v = 0;
  vis_ElemVolume(4, f, &v);
  EXPECT_FLOAT_EQ(v, 1.0f / 6);
}

TEST(vis_ElemVolume, FaceAreasInSpaceAndInThePlane)
{
  // space corners, the same corners' (x, y) for the plane area
  struct Case {
    const char* what;
    Points points;
    double space, plane;
  } const cases[] = {
      {"unit square", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 1, 1},
      {"unit square clockwise", {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, 1, -1},
      {"triangle", {0, 0, 0, 2, 0, 0, 0, 3, 0}, 3, 3},
      // a = (2, 0.5, 0), b = (1, 3, 0): |a x b| = 5.5
      {"sheared parallelogram", {0, 0, 0, 2, 0.5, 0, 3, 3.5, 0, 1, 3, 0}, 5.5, 5.5},
      // corner 3 re-entrant: true area 1, the fan counts 2 + 1 unsigned
      {"re-entrant quadrilateral", {0, 0, 0, 2, 0, 0, 2, 2, 0, 1.5, 0.5, 0}, 3, 1},
      {"pentagon (a house)", {0, 0, 0, 2, 0, 0, 2, 2, 0, 1, 3, 0, 0, 2, 0}, 5, 5},
      // six corners: only (0,1,2) and (0,2,3) count
      {"hexagon", {0, 0, 0, 1, 0, 0, 2, 1, 0, 1, 2, 0, 0, 2, 0, -1, 1, 0}, 2, 2},
      {"two corners", {0, 0, 0, 1, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = int(c.points.size() / 3);
    double a = -1, plane = -1;
    vis_FaceAreadv(n, c.points.data(), &a);
    EXPECT_NEAR(a, c.space, 1e-14);
    std::vector<float> f(c.points.begin(), c.points.end());
    float af = -1;
    vis_FaceArea(n, f.data(), &af);
    EXPECT_NEAR(af, c.space, 4e-7 * (c.space + 1));
    Points xy;
    for (int k = 0; k < n; ++k)
      xy.insert(xy.end(), {c.points[size_t(3 * k)], c.points[size_t(3 * k + 1)]});
    vis_FaceAreaPlanedv(n, xy.data(), &plane);
    EXPECT_NEAR(plane, c.plane, 1e-14);
  }
  // In space the orientation does not count, and the plane of the face does
  // not matter: the unit square stood up along x = z.
  const Points tilted = {0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0};
  double a = 0;
  vis_FaceAreadv(4, tilted.data(), &a);
  EXPECT_NEAR(a, std::sqrt(2.0), 1e-15);
}

}  // namespace vis_elemvolume_test
