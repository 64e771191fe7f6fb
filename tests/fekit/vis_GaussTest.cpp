// Integration rules: weight sums, the polynomials each rule integrates exactly,
// the worked points and the combinations that write nothing.
#include "vis/vis_Gauss.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

double Pow(double x, int k)
{
  double p = 1;
  for (int i = 0; i < k; ++i) p *= x;
  return p;
}

// Integral of x^k over -1 ... 1.
double Line(int k)
{
  return k % 2 ? 0 : 2.0 / (k + 1);
}

TEST(vis_Gauss1DPoint, RulesIntegrateTheirDegree)
{
  // Gauss-Legendre with n points: degree 2n - 1; Gauss-Lobatto: 2n - 3; the tables
  // that are cut to 8 or 10 places set the tolerance
  for (int type = 1; type <= 2; ++type)
    for (int n = type; n <= (type == 1 ? 8 : 10); ++n) {
      const double tol = n <= (type == 1 ? 3 : 5) ? 1e-15 : n <= 8 && type == 2 ? 1e-7 : 1e-9;
      const int degree = type == 1 ? 2 * n - 1 : 2 * n - 3;
      for (int k = 0; k <= degree; ++k) {
        double s = 0, prev = -2;
        for (int i = 0; i < n; ++i) {
          double x = 9, w = 9;
          vis_Gauss1DPoint(type, i, n, &x, &w);
          EXPECT_GT(w, 0);
          EXPECT_GT(x, prev);
          prev = x;
          s += w * Pow(x, k);
        }
        EXPECT_NEAR(s, Line(k), 8 * tol) << type << " " << n << " " << k;
      }
    }
  // the closed rule: composite Simpson weights
  const double w5[5] = {1.0 / 6, 2.0 / 3, 1.0 / 3, 2.0 / 3, 1.0 / 6},
               w4[4] = {2.0 / 9, 8.0 / 9, 4.0 / 9, 2.0 / 9};
  for (int i = 0; i < 5; ++i) {
    double x = 0, w = 0;
    vis_Gauss1DPoint(0, i, 5, &x, &w);
    EXPECT_DOUBLE_EQ(x, -1 + 0.5 * i);
    EXPECT_DOUBLE_EQ(w, w5[i]);
    if (i < 4) {
      vis_Gauss1DPoint(3, i, 4, &x, &w);
      EXPECT_DOUBLE_EQ(w, w4[i]);
    }
  }
  // counts outside the tables and indices outside the rule write nothing
  const int none[][3] = {{1, 0, 0}, {1, 0, 9}, {2, 0, 1}, {2, 0, 11},
                         {0, 0, 1}, {1, 3, 3}, {1, -1, 3}};
  for (const auto& c : none) {
    double x = 7, w = 7;
    vis_Gauss1DPoint(c[0], c[1], c[2], &x, &w);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(w, 7);
  }
}

// Sum over a rule of f(point) times the product of its factors.
double Apply(int dim, int n, const std::function<void(int, double*, double*)>& point,
             const std::function<double(const double*)>& f)
{
  double s = 0;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) {
    double x[3] = {0, 0, 0}, w[3] = {1, 1, 1};
    point(i, x, w);
    double weight = 1;
    for (int a = 0; a < dim; ++a) weight *= w[a];
    s += weight * f(x);
  }
  return s;
}

// Integral of ((1 - t)/2)^m t^c over -1 ... 1.
double Collapsed(int m, int c)
{
  double s = 0, binom = 1;
  for (int j = 0; j <= c; ++j) {
    s += 2 * binom * Pow(-2, j) / (m + j + 1);
    binom = binom * (c - j) / (j + 1);
  }
  return s;
}

TEST(vis_GaussRules, RulesAreExactToTheirDegree)
{
  // monomials r^a s^b t^c; simplex integrals a! b! c! / (a + b + c + dim)!; the
  // wedge's line rule bounds its degree in t on its own; the pyramid's integrand is
  // X^a Y^b t^c over the pyramid, X = r q and Y = s q with q = (1 - t)/2, whose
  // collapsed determinant q^2 goes with the weights
  struct Rule {
    int shape, count, degree, tDegree;
  };
  const Rule rules[] = {{2, 1, 1, 0},  {2, 3, 2, 0},  {2, -3, 2, 0}, {2, 4, 3, 0},  {2, 6, 4, 0},
                        {2, 7, 5, 0},  {4, 1, 1, 1},  {4, 4, 2, 2},  {4, 5, 3, 3},  {4, 11, 3, 3},
                        {3, 1, 1, 0},  {3, 4, 3, 0},  {3, 9, 5, 0},  {3, 16, 7, 0}, {7, 1, 1, 1},
                        {7, 8, 3, 3},  {7, 27, 5, 5}, {7, 64, 7, 7}, {6, 1, 1, 1},  {6, 2, 1, 3},
                        {6, 6, 2, 3},  {6, 9, 2, 5},  {6, 18, 4, 5}, {6, 21, 5, 5}, {6, -6, 2, 3},
                        {6, -9, 2, 5}, {5, 1, 1, 1},  {5, 5, 2, 2},  {5, 13, 2, 2}};
  for (const Rule& r : rules) {
    const int dim = r.shape == 2 || r.shape == 3 ? 2 : 3;
    auto point = [&](int i, double* x, double* w) {
      if (dim == 2)
        vis_Gauss2DPoint(1, r.shape, i, r.count, x, w);
      else
        vis_Gauss3DPoint(r.shape, i, r.count, x, w);
    };
    const bool product = r.shape == 3 || r.shape == 7;
    for (int a = 0; a <= r.degree; ++a)
      for (int b = 0; b <= r.degree; ++b)
        for (int c = 0; c <= (dim == 3 ? r.tDegree : 0); ++c) {
          if (!product && r.shape != 6 && a + b + c > r.degree) continue;
          if (r.shape == 6 && a + b > r.degree) continue;
          double exact = 0;
          if (r.shape == 2 || r.shape == 4)
            exact = kittest::Factorial(a) * kittest::Factorial(b) * kittest::Factorial(c) /
                    kittest::Factorial(a + b + c + dim);
          else if (r.shape == 6)
            exact = kittest::Factorial(a) * kittest::Factorial(b) / kittest::Factorial(a + b + 2) *
                    Line(c);
          else if (r.shape == 5)
            exact = Line(a) * Line(b) * Collapsed(a + b + 2, c);
          else
            exact = Line(a) * Line(b) * (dim == 3 ? Line(c) : 1);
          const double got = Apply(dim, r.count, point, [&](const double* x) {
            if (r.shape != 5) return Pow(x[0], a) * Pow(x[1], b) * Pow(x[2], c);
            const double q = (1 - x[2]) / 2;
            return Pow(x[0] * q, a) * Pow(x[1] * q, b) * Pow(x[2], c) * q * q;
          });
          // the 4-point Gauss-Legendre values are cut to ten places, and one
          // 13-point pyramid abscissa has 14 digits
          const double tol = r.count == 16 || r.count == 64 ? 1e-8 : r.count == 13 ? 1e-11 : 1e-13;
          EXPECT_NEAR(got, exact, tol) << r.shape << " n " << r.count << " " << a << b << c;
        }
  }
}

TEST(vis_GaussRules, NodalRulesCountsAndSectors)
{
  // nodal family: weights sum to the reference area, points at the nodes
  const int nodal[][2] = {{2, 3}, {2, 6}, {3, 4}, {3, 9}};
  for (const auto& r : nodal) {
    const double sum = Apply(
        2, r[1], [&](int i, double* x, double* w) { vis_Gauss2DPoint(2, r[0], i, r[1], x, w); },
        [](const double*) { return 1.0; });
    EXPECT_NEAR(sum, r[0] == 2 ? 0.5 : 4, 1e-15);
  }
  struct Count {
    int family, level, shape, n;
  };
  const Count counts[] = {{1, 1, 2, 1},  {1, 4, 2, 7},  {1, 3, 3, 9}, {1, 4, 5, 16},
                          {2, 1, 2, 3},  {2, 2, 3, 9},  {1, 6, 8, 5}, {2, 6, 8, 5},
                          {1, 5, 3, -1}, {2, 3, 2, -1}, {3, 1, 2, -1}};
  for (const Count& c : counts) {
    int n = -1;
    vis_Gauss2DNumPoint(c.family, c.level, c.shape, &n);
    EXPECT_EQ(n, c.n) << c.family << " " << c.level << " " << c.shape;
  }
  const int solid[4][4] = {{1, 4, 11, 11}, {1, 5, 13, 27}, {1, 6, 9, 18}, {1, 8, 27, 64}};
  for (int shape = 3; shape <= 8; ++shape)
    for (int level = 0; level <= 5; ++level) {
      int n = -1;
      vis_Gauss3DNumPoint(level, shape, &n);
      const bool ok = shape >= 4 && shape <= 7 && level >= 1 && level <= 4;
      EXPECT_EQ(n, ok ? solid[shape - 4][level - 1] : -1) << shape << " " << level;
    }
  // a polygon of five corners: one point per sector at its centroid
  for (int i = 0; i < 5; ++i) {
    double x[2], w[2];
    vis_Gauss2DPoint(1, 8, i, 5, x, w);
    EXPECT_EQ(x[0], 2.0 / 3);
    EXPECT_EQ(x[1], 10 * i + 0.5);
    EXPECT_EQ(w[0] * w[1], 0.5);
  }
  // two closed triangles and three closed quadrilaterals: 18 points; a trailing open
  // face adds nothing
  const int prism[] = {1, 2, 3, 1, 4, 6, 5, 4, 1, 4, 5, 2, 1, 2, 5, 6, 3, 2, 3, 6, 4, 1, 3, 7, 8};
  int n = -1;
  vis_GaussPolyhedronNumPoint(prism, 23, &n);
  EXPECT_EQ(n, 18);
  vis_GaussPolyhedronNumPoint(prism, 25, &n);
  EXPECT_EQ(n, 18);
  double x[3], w[3];
  vis_GaussPolyhedronPoint(prism, 23, 4, x, w);
  EXPECT_EQ(x[0], 0.75);
  EXPECT_EQ(x[1], 40 + 1.0 / 3);
  EXPECT_EQ(w[0] * w[1] * w[2], 1.0 / 6);
}

TEST(vis_GaussRules, CountsOutsideTheTables)
{
  double x[3] = {7, 7, 7}, w[3] = {7, 7, 7};
  // triangles and tetrahedra still write their constant factors
  vis_GaussTriPoint(0, 5, x, w);
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ(w[0], 7);
  EXPECT_EQ(w[1], 0.5);
  vis_GaussTetPoint(0, 6, x, w);
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ(w[1], 1);
  EXPECT_EQ(w[2], 1.0 / 6);
  const double before[6] = {7, 7, 7, 7, 1, 1.0 / 6};
  w[0] = 7;
  const int none[][3] = {{5, 0, 4}, {7, 0, 9}, {3, 0, 5}, {6, 0, 4}, {9, 0, 1}, {5, 13, 13}};
  for (const auto& c : none) {
    if (c[0] == 3)
      vis_Gauss2DPoint(1, 3, c[1], c[2], x, w);
    else
      vis_Gauss3DPoint(c[0], c[1], c[2], x, w);
    EXPECT_EQ(x[0], before[0]) << c[0];
    EXPECT_EQ(w[0], before[3]) << c[0];
  }
}

}  // namespace
