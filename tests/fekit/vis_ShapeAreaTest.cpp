// Whole-element measures (surface areas, polyhedron volumes), shape-function
// gradients and the 3x3 products the state transforms use.
#include "vis/vis_MatMul.h"
#include "vis/vis_ShapeArea.h"
#include "vis/vis_ShapeGrad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Checks areas, volumes and gradients against values worked out by hand, and the 3x3 products
// against a plain triple loop. Each test stands alone: it fills flat arrays with three coordinates
// per node, calls the kit through an output pointer and compares what was written. The area and
// volume outputs start from values other than the expected ones, so a call that writes nothing
// fails.
TEST(vis_ShapeArea, PolygonsQuadrilateralsAndTriangles)
{
  // For shape 8 maxi is the number of listed points and the first point is repeated to close the
  // loop. Shape 3 reads the same array as a plain quadrilateral, using its first four points.
  const double square[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  const double tri[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0};
  const double two[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
  const double skew[12] = {0, 0, 0, 2, 0, 0, 3, 1, 0, 1, 1, 0};
  const double right[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const struct {
    int shape, maxi;
    const double* x;
    double want;
  } cases[] = {{8, 5, square, 1}, {8, 4, tri, 2},  {8, 3, two, 0},
               {3, 0, square, 1}, {3, 0, skew, 2}, {2, 0, right, 0.5}};
  for (const auto& c : cases) {
    double a = -1;
    vis_ShapeAreaSurfdv(c.shape, c.maxi, 0, c.x, &a);
    EXPECT_NEAR(a, c.want, 1e-14) << c.shape << " " << c.maxi;
  }
}

// The unit cube as six closed face loops, outward normals, moved by d.
std::vector<double> CubeLoops(const std::vector<int>& ids, double d)
{
  const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<double> x;
  for (int id : ids)
    for (int c = 0; c < 3; ++c) x.push_back(corner[id - 1][c] + d);
  return x;
}

TEST(vis_ShapeArea, PolyhedronVolumeByFaceLoops)
{
  std::vector<int> ids = {1, 4, 3, 2, 1, 5, 6, 7, 8, 5, 1, 2, 6, 5, 1,
                          2, 3, 7, 6, 2, 3, 4, 8, 7, 3, 4, 1, 5, 8, 4};
  for (double d : {0.0, 5.0}) {
    const auto x = CubeLoops(ids, d);
    double v = 0;
    vis_PolyhedronVolumedv(int(ids.size()), ids.data(), x.data(), &v);
    EXPECT_NEAR(v, 1.0, 1e-12) << d;
  }
  // Every loop reversed turns the sign; an open last face counts nothing.
  std::vector<int> rev = ids;
  // Five entries make one closed loop, and reversing all five keeps it closed: 1 4 3 2 1 becomes 1
  // 2 3 4 1.
  for (size_t f = 0; f < rev.size(); f += 5)
    std::reverse(rev.begin() + long(f), rev.begin() + long(f) + 5);
  auto x = CubeLoops(rev, 0);
  double v = 0;
  vis_PolyhedronVolumedv(int(rev.size()), rev.data(), x.data(), &v);
  EXPECT_NEAR(v, -1.0, 1e-12);
  x = CubeLoops(ids, 5);  // moved so that no face plane holds the origin
  double full = 0, open = 0;
  vis_PolyhedronVolumedv(30, ids.data(), x.data(), &full);
  // Without its 30th entry the last loop 4 1 5 8 never returns to 4, so the result must equal that
  // of the first 25 entries, five whole faces.
  vis_PolyhedronVolumedv(29, ids.data(), x.data(), &open);
  vis_PolyhedronVolumedv(25, ids.data(), x.data(), &v);
  EXPECT_DOUBLE_EQ(open, v);
  EXPECT_NE(open, full);
}

TEST(vis_ShapeGrad, CubeTriangleAndLine)
{
  const float cube[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const float centre[3] = {0, 0, 0};
  float g[24];
  vis_ShapeGradSolid(7, 0, 0, 0, cube, centre, g);
  // Node 0 has slope -1/8 in r at the centre; r spans 2 while x spans 1, which doubles it to
  // -0.25.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g[i], -0.25f);
  const double cubed[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const double centred[3] = {0, 0, 0};
  double gd[24];
  vis_ShapeGradSoliddv(7, 0, 0, 0, cubed, centred, gd);
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(gd[i], double(g[i]), 1e-7);

  const float tri[9] = {0, 0, 0, 2, 0.5f, 0, 0.3f, 1.5f, 0};
  const float rs[2] = {0.2f, 0.3f};
  float gt[9];
  vis_ShapeGradSurf(2, 0, 0, tri, rs, gt);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(gt[c] + gt[3 + c] + gt[6 + c], 0.0f, 1e-6f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(gt[3 * k + 2], 0.0f);

  const float line[6] = {0, 0, 0, 2, 0, 0};
  float gl[6];
  vis_ShapeGradLine(0, line, 0.3f, gl);
  EXPECT_EQ(std::vector<float>(gl, gl + 6), (std::vector<float>{-0.5f, 0, 0, 0.5f, 0, 0}));
  // A collapsed element gives no gradients rather than garbage.
  const float flat[24] = {};
  // g still holds the cube's gradients, so this call itself has to write the zeros.
  vis_ShapeGradSolid(7, 0, 0, 0, flat, centre, g);
  EXPECT_TRUE(std::all_of(g, g + 24, [](float v) { return v == 0.0f; }));
}

TEST(vis_MatMul, TranspositionVariantsAgree)
{
  // Small integers keep all sums exact in float and double, hence the exact comparisons. Neither
  // matrix is symmetric, so a missed transposition shows.
  const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10}, b[9] = {2, -1, 0, 3, 1, 4, -2, 5, 1};
  auto at = [](const double* m, int i, int j) { return m[3 * i + j]; };
  const struct {
    void (*fn)(const double*, const double*, double*);
    bool ta, tb;
  } dv[] = {{vis_Mat3MulABdv, false, false},
            {vis_Mat3MulAtBdv, true, false},
            {vis_Mat3MulABtdv, false, true},
            {vis_Mat3MulAtBtdv, true, true}};
  for (const auto& c : dv) {
    double out[9];
    c.fn(a, b, out);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0;
        // Transposing swaps the indices of the read. For out[0], A B gives 1*2 + 2*3 + 3*(-2) = 2,
        // At B gives 1*2 + 4*3 + 7*(-2) = 0.
        for (int k = 0; k < 3; ++k)
          s += (c.ta ? at(a, k, i) : at(a, i, k)) * (c.tb ? at(b, j, k) : at(b, k, j));
        EXPECT_EQ(out[3 * i + j], s);
      }
  }
  float af[9], bf[9], cf[9];
  for (int i = 0; i < 9; ++i) af[i] = float(a[i]), bf[i] = float(b[i]);
  double ref[9];
  // The float products take a first but put b on the left, so the double reference gets its
  // arguments swapped.
  vis_Mat3MulBA(af, bf, cf);
  vis_Mat3MulABdv(b, a, ref);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(double(cf[i]), ref[i]);
  vis_Mat3MulBtA(af, bf, cf);
  vis_Mat3MulAtBdv(b, a, ref);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(double(cf[i]), ref[i]);
  vis_Mat3MulBAt(af, bf, cf);
  vis_Mat3MulABtdv(b, a, ref);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(double(cf[i]), ref[i]);
}

}  // namespace
