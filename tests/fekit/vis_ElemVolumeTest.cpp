// Signed volumes of linear solids: known shapes, translation, mirroring.
#include "vis/vis_ElemVolume.h"

#include <gtest/gtest.h>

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

}  // namespace vis_elemvolume_test
