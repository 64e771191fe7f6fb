// Face and surface normals, six-node triangle node normals, element centres
// of linear, quadratic and lattice surfaces and line directions, against
// closed forms on elements built here.
#include "vis/vis_ElemTang.h"
#include "vis/vis_Lattice_p.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace elemtang_test {

std::vector<float> V3(const float* v)
{
  return {v[0], v[1], v[2]};
}

TEST(vis_ElemTang, FaceNormalsInBothOrientationsAndTheirSubstitutes)
{
  const float tri[9] = {0, 0, 0, 2, 0, 0, 0, 1, 0};
  const float triCw[9] = {0, 0, 0, 0, 1, 0, 2, 0, 0};
  const float quad[12] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const float quadCw[12] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1};
  // A pentagon whose first diagonals are parallel: the second pair holds.
  const float penta[15] = {0, 0, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0, 1, 2, 0};
  const float edge[6] = {0, 0, 0, 1, 0, 0};
  const struct {
    int n;
    const float* x;
    float z;
  } faces[] = {{3, tri, 1}, {3, triCw, -1}, {4, quad, 1}, {4, quadCw, -1}};
  for (const auto& f : faces) {
    float n[3] = {9, 9, 9}, l[3] = {9, 9, 9}, s[3] = {9, 9, 9};
    double nd[3];
    std::vector<double> xd(f.x, f.x + 3 * f.n);
    vis_ElemFaceNorm(f.n, f.x, 0, nullptr, n);
    vis_ElemFaceNormdv(f.n, xd.data(), 0, nullptr, nd);
    vis_ElemFaceNormLin(f.n, f.x, l);
    const float rs[2] = {0.25f, 0.25f};
    vis_ElemSurfNormNat(f.n == 3 ? 2 : 3, 0, 0, f.x, rs, s);
    const std::vector<float> want = {0, 0, f.z};
    EXPECT_EQ(V3(n), want) << f.n;
    EXPECT_EQ(V3(l), want) << f.n;
    EXPECT_EQ(V3(s), want) << f.n;
    EXPECT_EQ(nd[2], double(f.z));
  }
  float n[3];
  vis_ElemFaceNorm(5, penta, 0, nullptr, n);
  EXPECT_EQ(V3(n), (std::vector<float>{0, 0, 1}));
  vis_ElemFaceNorm(2, edge, 0, nullptr, n);
  EXPECT_EQ(V3(n), (std::vector<float>{0, -1, 0}));

  // Given vectors: their sum, scaled; a component of 1e-13 snaps to 0.
  const float vecs[12] = {0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f};
  vis_ElemFaceNorm(4, quadCw, 1, vecs, n);
  EXPECT_EQ(V3(n), (std::vector<float>{0, 0, 1}));
  const float tiny[3] = {1e-13f, 0, 1};
  vis_ElemFaceNorm(1, nullptr, 1, tiny, n);
  EXPECT_EQ(V3(n), (std::vector<float>{0, 0, 1}));
  const double tinyd[3] = {1e-13, 0, 1};
  double nd[3];
  vis_ElemFaceNormdv(1, nullptr, 1, tinyd, nd);
  EXPECT_EQ(nd[0], 0.0);

  // Collinear corners: a unit vector perpendicular to p1 - p0.
  const float line[9] = {0, 0, 0, 1, 1, 0, 2, 2, 0};
  vis_ElemFaceNormLin(3, line, n);
  EXPECT_NEAR(n[0] + n[1], 0.0f, 1e-7);
  EXPECT_NEAR(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2], 1.0, 1e-7);

  // Fewer than two corners, and linear faces of other counts, write nothing.
  float keep[3] = {7, 7, 7};
  vis_ElemFaceNorm(1, tri, 0, nullptr, keep);
  vis_ElemFaceNorm(0, tri, 1, vecs, keep);
  vis_ElemFaceNormLin(5, penta, keep);
  vis_ElemFaceNormLin(2, edge, keep);
  EXPECT_EQ(V3(keep), (std::vector<float>{7, 7, 7}));
}

TEST(vis_ElemTang, SixNodeTriangleNodeNormals)
{
  const double xy[3][2] = {{0.1, 0.2}, {1.0, 0.3}, {0.4, 1.1}};
  double flat[18], bowl[18], cw[18];
  const int ends[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
  for (int i = 0; i < 6; ++i) {
    const double x = (xy[ends[i][0]][0] + xy[ends[i][1]][0]) / 2;
    const double y = (xy[ends[i][0]][1] + xy[ends[i][1]][1]) / 2;
    flat[3 * i] = bowl[3 * i] = x, flat[3 * i + 1] = bowl[3 * i + 1] = y;
    flat[3 * i + 2] = 0.5, bowl[3 * i + 2] = x * x + y * y;
  }
  // The clockwise element: corners 1 and 2 swapped, with their mid-sides.
  const int order[6] = {0, 2, 1, 5, 4, 3};
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) cw[3 * i + k] = flat[3 * order[i] + k];
  double n[18];
  for (const double* x : {static_cast<const double*>(flat), static_cast<const double*>(cw)}) {
    vis_ElemTri6NodeNormdv(x, n);
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(n[3 * i], 0.0, 1e-15) << i;
      EXPECT_NEAR(n[3 * i + 1], 0.0, 1e-15) << i;
      EXPECT_NEAR(n[3 * i + 2], x == flat ? 1.0 : -1.0, 1e-15) << i;
    }
  }
  // On z = x^2 + y^2 (reproduced exactly) the normal is along (-2x, -2y, 1).
  vis_ElemTri6NodeNormdv(bowl, n);
  for (int i = 0; i < 6; ++i) {
    double w[3] = {-2 * bowl[3 * i], -2 * bowl[3 * i + 1], 1};
    const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + 1);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[3 * i + k], w[k] / l, 1e-12) << i;
  }
  // A collapsed triangle keeps zero normals.
  double point[18] = {};
  vis_ElemTri6NodeNormdv(point, n);
  for (double v : n) EXPECT_EQ(v, 0.0);
}

// An affine map of the plane into the plane z = 2 (normal (0, 0, 1)).
void Map(double r, double s, float* out)
{
  out[0] = float(1.5 * r + 0.4 * s + 1), out[1] = float(0.1 * r + 0.8 * s - 2), out[2] = 2;
}

struct Surf {
  int shape, maxi, maxj;
};

TEST(vis_ElemTang, CentresOfLinearQuadraticAndLatticeSurfaces)
{
  const Surf surfs[] = {{2, 0, 0},
                        {3, 0, 0},
                        {2, 3, 0},
                        {3, 3, 0},
                        {3, 4, 4},
                        {2, 4, 4},
                        // lattice triangles f = 1, 2, 0 and quadrilaterals of
                        // even, odd and mixed counts
                        {2, 5, 5},
                        {2, 6, 6},
                        {2, 7, 7},
                        {3, 6, 6},
                        {3, 5, 7},
                        {3, 6, 5},
                        {3, 5, 6},
                        {3, 8, 2}};
  for (const Surf& e : surfs) {
    std::vector<double> nat(3 * 256);
    int n = 0;
    if (e.maxi > 4 || e.maxj > 4) {
      n = vis_lattice::NodeNat(e.shape, e.maxi, e.maxj, 0, 256, nat.data());
    } else {
      vis_ShapeNumNode(e.shape, e.maxi, e.maxj, 0, &n);
      vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, 0, nat.data());
    }
    ASSERT_GT(n, 0);
    std::vector<float> x(3 * size_t(n)), up(3 * size_t(n));
    for (int p = 0; p < n; ++p) {
      Map(nat[3 * size_t(p)], nat[3 * size_t(p) + 1], &x[3 * size_t(p)]);
      up[3 * size_t(p)] = 0, up[3 * size_t(p) + 1] = 0, up[3 * size_t(p) + 2] = 1;
    }
    float want[3];
    if (e.shape == 2)
      Map(1.0 / 3, 1.0 / 3, want);
    else
      Map(0, 0, want);
    for (int useVectors = 0; useVectors < 2; ++useVectors) {
      float c[3] = {9, 9, 9}, nrm[3] = {9, 9, 9};
      vis_ElemSurfCenter(e.shape, e.maxi, e.maxj, x.data(), useVectors, up.data(), c, 1, nrm);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(c[k], want[k], 2e-6) << e.shape << " " << e.maxi << "x" << e.maxj;
      // (the tangents' z components carry the float rounding of their sums)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(nrm[k], k == 2 ? 1.0f : 0.0f, 4e-6)
            << e.shape << " " << e.maxi << "x" << e.maxj << " " << useVectors;
    }
    // The normal at a natural point inside, lattice cells included.
    const float rs[2] = {0.21f, 0.13f};
    float s[3] = {9, 9, 9};
    vis_ElemSurfNormNat(e.shape, e.maxi, e.maxj, x.data(), rs, s);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(s[k], k == 2 ? 1.0f : 0.0f, 4e-6) << e.shape << " " << e.maxi << "x" << e.maxj;
  }
  // The lattice triangle of 7 nodes per edge has its centre at node 15.
  std::vector<float> t7(3 * 28);
  for (int p = 0; p < 28; ++p) t7[3 * size_t(p)] = float(p), t7[3 * size_t(p) + 1] = 0;
  float c[3], nrm[3];
  vis_ElemSurfCenterLattice(2, 7, 7, t7.data(), 0, nullptr, c, 0, nrm);
  EXPECT_EQ(c[0], 15.0f);

  // Beyond the arrays (a polygon of 17 entries), counts that make no
  // lattice, a lattice with a flagged edge: nothing written.
  std::vector<float> big(3 * 64, 1.0f);
  float keep[3] = {7, 7, 7}, keepN[3] = {7, 7, 7};
  const float rs[2] = {0.1f, 0.1f};
  vis_ElemSurfNormNat(8, 17, 0, big.data(), rs, keep);
  vis_ElemSurfCenter(8, 17, 0, big.data(), 0, nullptr, keep, 1, keepN);
  vis_ElemSurfCenterLattice(3, 6, 1, big.data(), 0, nullptr, keep, 1, keepN);
  vis_ElemSurfCenterLattice(3, 6, 6 | (1 << 17), big.data(), 0, nullptr, keep, 1, keepN);
  vis_ElemSurfCenterLattice(2, 4, 0, big.data(), 0, nullptr, keep, 1, keepN);  // not a lattice
  vis_ElemSurfNormNat(3, 6, 6 | (1 << 17), big.data(), rs, keep);
  EXPECT_EQ(V3(keep), (std::vector<float>{7, 7, 7}));
  EXPECT_EQ(V3(keepN), (std::vector<float>{7, 7, 7}));
}

TEST(vis_ElemTang, LineDirections)
{
  // Every count up to 2 is the two-node line; 3 and 4 the Lagrange line; a
  // chain its segment.
  const float arc[9] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  float t[3];
  for (int n : {-3, 0, 1, 2}) {
    vis_ElemLineDirNat(n, arc, 0.5f, t);
    EXPECT_NEAR(t[0], std::sqrt(0.5f), 1e-7) << n;
    EXPECT_NEAR(t[1], std::sqrt(0.5f), 1e-7) << n;
  }
  vis_ElemLineDirNat(3, arc, 0.0f, t);
  EXPECT_EQ(V3(t), (std::vector<float>{1, 0, 0}));
  const float chain[15] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 2, 0};
  vis_ElemLineDirNat(5, chain, -0.9f, t);
  EXPECT_EQ(V3(t), (std::vector<float>{1, 0, 0}));
}

}  // namespace elemtang_test
