// Points at natural coordinates of every shape and order, lattice elements
// through their cells, and the resampling of lattices onto cubic node sets,
// on affinely placed elements whose images are known in closed form.
#include "vis/vis_ElemPoint.h"
#include "vis/vis_Lattice_p.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace elempoint_test {

const double kMap[9] = {1.5, 0.4, -0.2, 0.1, 0.8, 0.3, 0.2, -0.1, 1.2};

void Image(const double* q, float* out)
{
  for (int c = 0; c < 3; ++c)
    out[c] = float(kMap[3 * c] * q[0] + kMap[3 * c + 1] * q[1] + kMap[3 * c + 2] * q[2] + c);
}

// Natural coordinates of the element's nodes (lattice elements too).
std::vector<double> NodeNat(int shape, int maxi, int maxj, int maxk)
{
  std::vector<double> nat(3 * 4096);
  int n = 0;
  if (maxi > 4 || maxj > 4 || maxk > 4) {
    n = vis_lattice::NodeNat(shape, maxi, maxj, maxk, 4096, nat.data());
  } else {
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    vis_ShapeNodeNat(shape, maxi, maxj, maxk, nat.data());
  }
  nat.resize(3 * size_t(n));
  return nat;
}

// The geometric point of natural point q: a pyramid's natural square
// shrinks towards the apex, (r (1 - t)/2, s (1 - t)/2, t).
void Geometric(int shape, const double* q, double* g)
{
  const double h = shape == 5 ? (1 - q[2]) / 2 : 1.0;
  g[0] = q[0] * h, g[1] = q[1] * h, g[2] = q[2];
}

std::vector<float> Place(int shape, const std::vector<double>& nat)
{
  std::vector<float> x(nat.size());
  for (size_t p = 0; p < nat.size() / 3; ++p) {
    double g[3];
    Geometric(shape, &nat[3 * p], g);
    Image(g, &x[3 * p]);
  }
  return x;
}

struct Elem {
  int shape, maxi, maxj, maxk;
};

TEST(vis_ElemPoint, AffineImagesOfEveryShapeAndOrder)
{
  const Elem elems[] = {{1, 0, 0, 0}, {1, 3, 0, 0}, {1, 4, 0, 0}, {2, 0, 0, 0}, {2, 3, 0, 0},
                        {2, 4, 4, 0}, {3, 0, 0, 0}, {3, 3, 0, 0}, {3, 4, 4, 0}, {4, 0, 0, 0},
                        {4, 3, 0, 0}, {4, 4, 4, 4}, {5, 0, 0, 0}, {5, 3, 0, 0}, {5, 3, 3, 3},
                        {6, 0, 0, 0}, {6, 3, 0, 0}, {6, 4, 4, 4}, {7, 0, 0, 0}, {7, 3, 0, 0},
                        {7, 4, 4, 4}};
  for (const Elem& e : elems) {
    const auto nat = NodeNat(e.shape, e.maxi, e.maxj, e.maxk);
    const auto x = Place(e.shape, nat);
    double c[3] = {0, 0, 0};
    vis_ShapeCenterNat(e.shape, c);
    for (size_t p = 0; p < 3; ++p) {
      const double q[3] = {0.7 * c[0] + 0.3 * nat[3 * p], 0.7 * c[1] + 0.3 * nat[3 * p + 1],
                           0.7 * c[2] + 0.3 * nat[3 * p + 2]};
      const float qf[3] = {float(q[0]), float(q[1]), float(q[2])};
      float want[3], got[3] = {-9, -9, -9};
      double g[3];
      Geometric(e.shape, q, g);
      Image(g, want);
      vis_ElemPointNat(e.shape, e.maxi, e.maxj, e.maxk, x.data(), qf, got);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 2e-6) << e.shape << " " << e.maxi << "/" << e.maxj;
      if (e.shape == 1) {
        float line[3] = {-9, -9, -9};
        vis_ElemLinePointNat(e.maxi, x.data(), qf[0], line);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(line[k], got[k]);
      }
      if (e.shape == 2 || e.shape == 3) {
        float surf[3] = {-9, -9, -9};
        vis_ElemSurfPointNat(e.shape, e.maxi, e.maxj, x.data(), qf, surf);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(surf[k], got[k]);
      }
    }
  }

  // Point shapes: the mean of maxi points, or the first point.
  const float pts[9] = {0, 0, 0, 3, 0, 0, 0, 6, 3};
  const float any[3] = {0, 0, 0};
  float out[3];
  vis_ElemPointNat(0, 3, 0, 0, pts, any, out);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 2.0f);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
  for (int maxi : {0, 1}) {
    vis_ElemPointNat(0, maxi, 0, 0, pts + 3, any, out);
    EXPECT_EQ(out[0], 3.0f);
  }
  // A two-node line at its middle, a three-node line at its end.
  const float two[6] = {0, 0, 0, 2, 0, 0};
  vis_ElemLinePointNat(0, two, 0.0f, out);
  EXPECT_EQ(out[0], 1.0f);
  vis_ElemLinePointNat(3, pts, 1.0f, out);
  EXPECT_EQ(out[1], 6.0f);
}

TEST(vis_ElemPoint, LatticesHitTheirNodesAndResampleOntoCubicNodeSets)
{
  const Elem lattices[] = {{1, 7, 0, 0}, {2, 7, 7, 0}, {3, 6, 5, 0}, {4, 6, 6, 6},
                           {6, 5, 5, 6}, {7, 6, 6, 6}, {7, 5, 7, 6}};
  for (const Elem& e : lattices) {
    const auto nat = NodeNat(e.shape, e.maxi, e.maxj, e.maxk);
    ASSERT_FALSE(nat.empty());
    const auto x = Place(e.shape, nat);
    for (size_t p = 0; p < nat.size() / 3; ++p) {
      const float qf[3] = {float(nat[3 * p]), float(nat[3 * p + 1]), float(nat[3 * p + 2])};
      float got[3] = {-9, -9, -9};
      vis_ElemPointNat(e.shape, e.maxi, e.maxj, e.maxk, x.data(), qf, got);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], x[3 * p + k], 4e-6) << e.shape << " " << e.maxi << " node " << p;
    }
    // The cubic node set of an affine lattice is the affine cubic element.
    const auto cubicNat = NodeNat(e.shape, 4, 4, 4);
    std::vector<float> cubic(cubicNat.size(), -9.0f);
    vis_ElemLatticeToCubic(e.shape, e.maxi, e.maxj, e.maxk, x.data(), cubic.data());
    for (size_t p = 0; p < cubicNat.size() / 3; ++p) {
      float want[3];
      Image(&cubicNat[3 * p], want);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cubic[3 * p + k], want[k], 4e-6) << e.shape << " " << e.maxi << " " << p;
    }
  }
  // A 7-node lattice line exactly at its ends; its cubic set evenly spaced.
  float line[21], ends[3], four[12];
  for (int p = 0; p < 7; ++p) line[3 * p] = float(p), line[3 * p + 1] = 1, line[3 * p + 2] = 0;
  const float lo[3] = {-1, 0, 0}, hi[3] = {1, 0, 0};
  vis_ElemPointNat(1, 7, 0, 0, line, lo, ends);
  EXPECT_EQ(ends[0], 0.0f);
  vis_ElemPointNat(1, 7, 0, 0, line, hi, ends);
  EXPECT_EQ(ends[0], 6.0f);
  vis_ElemLatticeToCubic(1, 7, 0, 0, line, four);
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(four[3 * p], 2.0f * float(p), 1e-6) << p;
}

// Six nodes along x at spacing 1.
const float* SixNodeLine()
{
  static const float x[18] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0};
  return x;
}

TEST(vis_ElemPoint, SumsAndElementsThatWriteNothing)
{
  const float w[3] = {0.5f, 0.25f, 0.25f};
  const float vals[6] = {2, 4, 6, 8, 10, 12};
  float out[2] = {-9, -9};
  vis_ShapeInterpValues(3, w, 2, vals, out);
  EXPECT_FLOAT_EQ(out[0], 5.0f);
  EXPECT_FLOAT_EQ(out[1], 7.0f);
  vis_ShapeInterpValues(0, w, 2, vals, out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  out[0] = -9;
  vis_ShapeInterpValues(3, w, 0, vals, out);
  EXPECT_EQ(out[0], -9.0f);

  // Beyond the fixed arrays (a polygon of 17 entries), a polyhedron, a
  // lattice pyramid, a lattice with a flagged edge, an unknown shape: nothing
  // written.
  std::vector<float> x(3 * 4096, 1.0f), cubic(3 * 64, -9.0f);
  const float q[3] = {0.1f, 0.1f, 0.1f};
  float p[3] = {-9, -9, -9};
  vis_ElemPointNat(8, 17, 0, 0, x.data(), q, p);
  vis_ElemSurfPointNat(8, 17, 0, x.data(), q, p);
  vis_ElemPointNat(9, 12, 0, 0, x.data(), q, p);
  vis_ElemPointNat(5, 6, 6, 6, x.data(), q, p);
  vis_ElemPointNat(7, 5, 5 | (1 << 16), 5, x.data(), q, p);  // flagged: no full lattice
  vis_ElemPointNat(11, 2, 0, 0, x.data(), q, p);
  vis_ElemLinePointNat(1, x.data(), 0.1f, p);
  for (float v : p) EXPECT_EQ(v, -9.0f);
  // Natural points beyond the int range or not numbers fall into end cells
  // (the sanitized build checks that no conversion is undefined): a point far
  // out extrapolates the last cell's field along the lattice.
  const float far[3] = {3e38f, -3e38f, std::nanf("")};
  float q2[3];
  vis_ElemPointNat(7, 6, 6, 6, x.data(), far, q2);
  vis_ElemPointNat(4, 6, 6, 6, x.data(), far, q2);
  vis_ElemPointNat(2, 6, 6, 0, x.data(), far, q2);
  const float out2[3] = {40.0f, 0.5f, 0.0f};
  vis_ElemPointNat(1, 6, 0, 0, SixNodeLine(), out2, q2);
  EXPECT_FLOAT_EQ(q2[0], 102.5f);
  vis_ElemLatticeToCubic(5, 6, 6, 6, x.data(), cubic.data());
  vis_ElemLatticeToCubic(7, 4, 4, 4, x.data(), cubic.data());
  vis_ElemLatticeToCubic(8, 9, 0, 0, x.data(), cubic.data());
  for (float v : cubic) EXPECT_EQ(v, -9.0f);
}

}  // namespace elempoint_test
