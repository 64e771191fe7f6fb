// Shape-function gradients of every shape and order, the plane and
// displacement-gradient forms, and the Jacobian determinants at the nodes,
// against closed forms on elements built here.
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeGrad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace shapegrad_test {

struct Elem {
  int shape, maxi, maxj, maxk;
};

// Every solid and surface element of orders up to 4 the shape functions
// serve: linear, serendipity and full Lagrange forms.
const Elem kSolids[] = {{4, 0, 0, 0}, {4, 3, 0, 0}, {4, 4, 0, 0}, {4, 3, 3, 3}, {4, 4, 4, 4},
                        {5, 0, 0, 0}, {5, 3, 0, 0}, {5, 3, 3, 3}, {6, 0, 0, 0}, {6, 3, 0, 0},
                        {6, 4, 0, 0}, {6, 3, 3, 3}, {6, 4, 4, 4}, {7, 0, 0, 0}, {7, 3, 0, 0},
                        {7, 4, 0, 0}, {7, 3, 3, 3}, {7, 4, 4, 4}};
const Elem kSurfs[] = {{2, 0, 0, 0}, {2, 3, 0, 0}, {2, 4, 0, 0}, {2, 3, 3, 0}, {2, 4, 4, 0},
                       {3, 0, 0, 0}, {3, 3, 0, 0}, {3, 4, 0, 0}, {3, 3, 3, 0}, {3, 4, 4, 0}};

int Nodes(const Elem& e)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  return n;
}

// The element's nodes placed by x = A nat + b, bent by `curve` (a quadratic
// term in the first natural coordinate; a linear field stays linear in x).
std::vector<double> Place(const Elem& e, const double A[9], double curve)
{
  const int n = Nodes(e);
  std::vector<double> nat(3 * size_t(n)), x(3 * size_t(n));
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat.data());
  for (int p = 0; p < n; ++p) {
    const double* q = &nat[3 * size_t(p)];
    for (int c = 0; c < 3; ++c)
      x[3 * size_t(p) + c] = A[3 * c] * q[0] + A[3 * c + 1] * q[1] + A[3 * c + 2] * q[2] + 0.5 * c +
                             (c == 2 ? curve * q[0] * q[0] : 0.0);
  }
  return x;
}

// Points inside the element: the centre drawn towards the first nodes.
std::vector<std::vector<double>> Inside(const Elem& e)
{
  const int n = Nodes(e);
  std::vector<double> nat(3 * size_t(n));
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat.data());
  double c[3] = {0, 0, 0};
  vis_ShapeCenterNat(e.shape, c);
  std::vector<std::vector<double>> pts;
  for (int p = 0; p < 3; ++p)
    pts.push_back({0.6 * c[0] + 0.4 * nat[3 * p], 0.6 * c[1] + 0.4 * nat[3 * p + 1],
                   0.6 * c[2] + 0.4 * nat[3 * p + 2]});
  return pts;
}

const double kStraight[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kSheared[9] = {1.5, 0.4, -0.2, 0.1, 0.8, 0.3, 0.2, -0.1, 1.2};
const double kField[3] = {0.7, -1.3, 2.1};

// Component m of the gradient of the field kField . x from node gradients g.
template <typename T>
double FieldGrad(int n, const std::vector<double>& x, const std::vector<T>& g, int m)
{
  double s = 0;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (int c = 0; c < 3; ++c) v += kField[c] * x[3 * size_t(i) + c];
    s += v * double(g[3 * size_t(i) + m]);
  }
  return s;
}

TEST(vis_ShapeGrad, LinearFieldExactInEverySolidStraightShearedAndCurved)
{
  for (const Elem& e : kSolids)
    for (int form = 0; form < 3; ++form) {
      const auto x = Place(e, form == 0 ? kStraight : kSheared, form == 2 ? 0.15 : 0.0);
      const int n = Nodes(e);
      std::vector<float> xf(x.begin(), x.end());
      for (const auto& p : Inside(e)) {
        std::vector<double> g(3 * size_t(n), -9);
        std::vector<float> gf(3 * size_t(n), -9);
        const float pf[3] = {float(p[0]), float(p[1]), float(p[2])};
        vis_ShapeGradSoliddv(e.shape, e.maxi, e.maxj, e.maxk, x.data(), p.data(), g.data());
        vis_ShapeGradSolid(e.shape, e.maxi, e.maxj, e.maxk, xf.data(), pf, gf.data());
        for (int m = 0; m < 3; ++m) {
          const double sd = FieldGrad(n, x, g, m), sf = FieldGrad(n, x, gf, m);
          EXPECT_NEAR(sd, kField[m], 1e-12 * 3)
              << e.shape << " " << e.maxi << "/" << e.maxj << " form " << form << " dir " << m;
          EXPECT_NEAR(sf, kField[m], 1e-5 * 3) << e.shape << " " << e.maxi << " form " << form;
        }
      }
    }
}

TEST(vis_ShapeGrad, SurfaceGradientsAreTangentialAndSumToZero)
{
  // A plane through the origin spanned by the first two columns of A.
  const double A[9] = {1.2, 0.3, 0, -0.2, 0.9, 0, 0.5, 0.4, 0};
  const double nrm[3] = {A[3] * A[7] - A[6] * A[4], A[6] * A[1] - A[0] * A[7],
                         A[0] * A[4] - A[3] * A[1]};
  for (const Elem& e : kSurfs) {
    const auto x = Place(e, A, 0.0);
    const int n = Nodes(e);
    std::vector<float> xf(x.begin(), x.end());
    for (const auto& p : Inside(e)) {
      std::vector<double> g(3 * size_t(n), -9);
      std::vector<float> gf(3 * size_t(n), -9);
      const float pf[2] = {float(p[0]), float(p[1])};
      vis_ShapeGradSurfdv(e.shape, e.maxi, e.maxj, x.data(), p.data(), g.data());
      vis_ShapeGradSurf(e.shape, e.maxi, e.maxj, xf.data(), pf, gf.data());
      // The field's gradient is its in-plane part: a minus (a.n) n / |n|^2.
      const double an = kField[0] * nrm[0] + kField[1] * nrm[1] + kField[2] * nrm[2];
      const double nn = nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2];
      double sum[3] = {0, 0, 0};
      for (int m = 0; m < 3; ++m) {
        const double sd = FieldGrad(n, x, g, m), sf = FieldGrad(n, x, gf, m);
        for (int i = 0; i < n; ++i) sum[m] += g[3 * size_t(i) + m];
        const double want = kField[m] - an * nrm[m] / nn;
        EXPECT_NEAR(sd, want, 1e-12 * 3) << e.shape << " " << e.maxi << "/" << e.maxj;
        EXPECT_NEAR(sf, want, 1e-5 * 3) << e.shape << " " << e.maxi << "/" << e.maxj;
        EXPECT_NEAR(sum[m], 0.0, 1e-12) << e.shape << " " << e.maxi;
      }
      for (int i = 0; i < n; ++i) {
        const double* gi = &g[3 * size_t(i)];
        EXPECT_NEAR(gi[0] * nrm[0] + gi[1] * nrm[1] + gi[2] * nrm[2], 0.0, 1e-12);
      }
    }
  }
}

TEST(vis_ShapeGrad, LinesPlaneElementsAndDisplacementGradient)
{
  // A two-node line of length 3 along (0.6, 0.8, 0): -+1/L along it.
  const float line[6] = {1, 1, 1, 1 + 1.8f, 1 + 2.4f, 1};
  float gl[6] = {};
  vis_ShapeGradLine(0, line, 0.2f, gl);
  const float t[3] = {0.6f, 0.8f, 0};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(gl[c], -t[c] / 3, 1e-7);
    EXPECT_NEAR(gl[3 + c], t[c] / 3, 1e-7);
  }

  // Plane gradients on a sheared quadrilateral and an 8-node one: a linear
  // field a.x + 1 has gradient a.
  const float quad[8] = {0, 0, 2, 0.5f, 2.8f, 1.9f, 0.4f, 1.5f};
  const float a[2] = {1.5f, -0.75f};
  const Elem planes[] = {{3, 0, 0, 0}, {3, 3, 0, 0}, {2, 0, 0, 0}};
  for (const Elem& e : planes) {
    const int n = Nodes(e);
    std::vector<float> x(2 * size_t(n));
    std::vector<double> nat(3 * size_t(n));
    vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, 0, nat.data());
    for (int p = 0; p < n; ++p) {
      // bilinear map of the quadrilateral's corners (triangle: its first three)
      double r = nat[3 * size_t(p)], s = nat[3 * size_t(p) + 1];
      if (e.shape == 2) r = 2 * r - 1, s = 2 * s - 1;
      const double w[4] = {(1 - r) * (1 - s) / 4, (1 + r) * (1 - s) / 4, (1 + r) * (1 + s) / 4,
                           (1 - r) * (1 + s) / 4};
      for (int c = 0; c < 2; ++c) {
        double v = 0;
        for (int k = 0; k < 4; ++k) v += w[k] * quad[2 * k + c];
        x[2 * size_t(p) + c] = float(v);
      }
    }
    const float rs[2] = {e.shape == 2 ? 0.2f : 0.3f, e.shape == 2 ? 0.3f : -0.4f};
    std::vector<float> g(2 * size_t(n), -9);
    vis_ShapeGradPlane(e.shape, e.maxi, e.maxj, x.data(), rs, g.data());
    for (int m = 0; m < 2; ++m) {
      double s = 0;
      for (int i = 0; i < n; ++i)
        s += (a[0] * x[2 * size_t(i)] + a[1] * x[2 * size_t(i) + 1] + 1) * g[2 * size_t(i) + m];
      EXPECT_NEAR(s, a[m], 1e-5) << e.shape << " " << e.maxi;
    }
  }

  // The displacement-gradient operator applied to u = B x gives B; each
  // node's block holds its gradient three times and 18 zeros.
  const Elem hex20 = {7, 3, 0, 0};
  const auto xd = Place(hex20, kSheared, 0.1);
  std::vector<float> x(xd.begin(), xd.end());
  const float B[9] = {0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f, 0.7f, 0.8f, -0.9f};
  const float rst[3] = {0.2f, -0.1f, 0.3f};
  std::vector<float> op(27 * 20, -9), grad(60);
  vis_ShapeDispGradSolid(7, 3, 0, 0, 20, x.data(), rst, op.data());
  vis_ShapeGradSolid(7, 3, 0, 0, x.data(), rst, grad.data());
  double du[9] = {};
  for (int p = 0; p < 20; ++p) {
    float u[3];
    for (int a2 = 0; a2 < 3; ++a2)
      u[a2] = B[3 * a2] * x[3 * p] + B[3 * a2 + 1] * x[3 * p + 1] + B[3 * a2 + 2] * x[3 * p + 2];
    int zeros = 0;
    for (int row = 0; row < 9; ++row)
      for (int c = 0; c < 3; ++c) {
        const float v = op[27 * size_t(p) + 3 * row + c];
        du[row] += double(v) * u[c];
        if (c == row / 3)
          EXPECT_EQ(v, grad[3 * size_t(p) + row % 3]);
        else
          zeros += v == 0.0f;
      }
    EXPECT_EQ(zeros, 18);
  }
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(du[k], B[k], 1e-5) << k;
}

TEST(vis_ShapeGrad, NodalDeterminants)
{
  // The unit cube: J = I/2 everywhere.
  const double A[9] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
  const Elem hex8 = {7, 0, 0, 0}, hex20 = {7, 3, 0, 0};
  auto cube = Place(hex8, A, 0);
  double det[20];
  int status = -1;
  vis_JacobianDetNodesSoliddv(1, 7, 0, 0, 0, cube.data(), det, &status);
  EXPECT_EQ(status, 0);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(det[k], 0.125, 1e-15);

  // A sheared hexahedron x = S nat / 2 gives det(S) / 8 at every node.
  double S[9];
  for (int k = 0; k < 9; ++k) S[k] = kSheared[k] / 2;
  const double detS = kSheared[0] * (kSheared[4] * kSheared[8] - kSheared[5] * kSheared[7]) -
                      kSheared[1] * (kSheared[3] * kSheared[8] - kSheared[5] * kSheared[6]) +
                      kSheared[2] * (kSheared[3] * kSheared[7] - kSheared[4] * kSheared[6]);
  auto sheared = Place(hex20, S, 0);
  vis_JacobianDetNodesSoliddv(0, 7, 3, 0, 0, sheared.data(), det, &status);
  EXPECT_EQ(status, 0);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(det[k], detS / 8, 1e-14) << k;

  // Swapped layers: an inverted element, every corner negative.
  auto swapped = cube;
  for (int k = 0; k < 12; ++k) std::swap(swapped[k], swapped[12 + k]);
  vis_JacobianDetNodesSoliddv(1, 7, 0, 0, 0, swapped.data(), det, &status);
  EXPECT_EQ(status, 1);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(det[k], -0.125, 1e-15);

  // A mid-side node moved past the quarter point of its edge towards a
  // corner: that corner's determinant turns negative, the others stay
  // evaluated.
  auto bad = Place(hex20, A, 0);
  double nat[60];
  vis_ShapeNodeNat(7, 3, 0, 0, nat);
  int mid = -1;
  for (int p = 8; p < 20; ++p)
    if (nat[3 * p] == 0 && nat[3 * p + 1] == -1 && nat[3 * p + 2] == -1) mid = p;
  ASSERT_GE(mid, 0);
  bad[3 * size_t(mid)] = -0.4;  // the edge runs from x = -0.5 (corner 0) to x = 0.5
  for (int k = 0; k < 8; ++k) det[k] = 99;
  vis_JacobianDetNodesSoliddv(1, 7, 3, 0, 0, bad.data(), det, &status);
  EXPECT_EQ(status, 1);
  EXPECT_LT(det[0], 0);
  for (int k = 1; k < 8; ++k) EXPECT_NE(det[k], 99) << k;
  EXPECT_GT(det[1], 0);
}

TEST(vis_ShapeGrad, ElementsBeyondTheArraysWriteNothing)
{
  // A polygon of 65 entries and a 5-node-per-edge lattice hexahedron (125
  // nodes) exceed the 64-node arrays; a polyhedron is not served.
  std::vector<float> x(3 * 200, 1.0f), g(3 * 200, -9.0f);
  std::vector<double> xd(3 * 200, 1.0), gd(3 * 200, -9.0), det(200, -9.0);
  const float rs[3] = {0.1f, 0.1f, 0.1f};
  const double rsd[3] = {0.1, 0.1, 0.1};
  vis_ShapeGradSurf(8, 65, 0, x.data(), rs, g.data());
  vis_ShapeGradSurfdv(8, 65, 0, xd.data(), rsd, gd.data());
  vis_ShapeGradPlane(8, 65, 0, x.data(), rs, g.data());
  vis_ShapeGradSolid(7, 5, 5, 5, x.data(), rs, g.data());
  vis_ShapeGradSoliddv(7, 5, 5, 5, xd.data(), rsd, gd.data());
  vis_ShapeGradSolid(9, 12, 0, 0, x.data(), rs, g.data());
  vis_ShapeDispGradSolid(7, 0, 0, 0, 9, x.data(), rs, g.data());
  vis_ShapeDispGradSolid(7, 0, 0, 0, 0, x.data(), rs, g.data());
  vis_ShapeGradLine(5, x.data(), 0.1f, g.data());
  int status = -7;
  vis_JacobianDetNodesSoliddv(0, 7, 5, 5, 5, xd.data(), det.data(), &status);
  EXPECT_EQ(status, -7);
  for (float v : g) EXPECT_EQ(v, -9.0f);
  for (double v : gd) EXPECT_EQ(v, -9.0);
  for (double v : det) EXPECT_EQ(v, -9.0);

  // A Jacobian of measure 0 (a flat hexahedron) keeps giving zero gradients.
  const Elem hex8 = {7, 0, 0, 0};
  const double flatA[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  const auto flat = Place(hex8, flatA, 0);
  std::vector<float> ff(flat.begin(), flat.end()), gf(24, -9.0f);
  vis_ShapeGradSolid(7, 0, 0, 0, ff.data(), rs, gf.data());
  for (float v : gf) EXPECT_EQ(v, 0.0f);
}

}  // namespace shapegrad_test
