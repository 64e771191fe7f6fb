// Consistent nodal integrals: unit cells against hand integrals, products of
// linear fields that the rules integrate exactly, Solve(Mult(x)) == x, and the
// elements and matrices that are refused.
#include "vis/vis_ShapeMass.h"

#include "vis/vis_Shape.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct MassElem {
  int shape, maxi, maxj, maxk;
};

int Nodes(const MassElem& e)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  return n;
}

// Node coordinates of the element on its unit cell: the line [0, 3] on x, the unit
// triangle and square, the unit tetrahedron, the pyramid over [-1, 1]^2 with its
// apex at (0, 0, 1), the unit wedge and the unit cube.
std::vector<double> UnitCell(const MassElem& e)
{
  const int n = Nodes(e);
  std::vector<double> p(3 * size_t(n));
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, p.data());
  for (int i = 0; i < n; ++i) {
    double* x = &p[3 * size_t(i)];
    switch (e.shape) {
      case 1:
        x[0] = 1.5 * (x[0] + 1);
        break;
      case 3:
      case 7:
        for (int c = 0; c < (e.shape == 3 ? 2 : 3); ++c) x[c] = (x[c] + 1) / 2;
        break;
      case 5: {
        const double z = (x[2] + 1) / 2;
        x[0] *= 1 - z, x[1] *= 1 - z, x[2] = z;
        break;
      }
      case 6:
        x[2] = (x[2] + 1) / 2;
        break;
      default:
        break;
    }
  }
  return p;
}

// Integral of x^a y^b z^c over the unit cell of the shape.
double CellIntegral(int shape, int a, int b, int c)
{
  const double sym = (a % 2 || b % 2) ? 0 : 4.0 / ((a + 1) * (b + 1));
  switch (shape) {
    case 1:
      return b || c ? 0 : std::pow(3.0, a + 1) / (a + 1);
    case 2:
      return c ? 0 : kittest::Factorial(a) * kittest::Factorial(b) / kittest::Factorial(a + b + 2);
    case 3:
      return c ? 0 : 1.0 / ((a + 1) * (b + 1));
    case 4:
      return kittest::Factorial(a) * kittest::Factorial(b) * kittest::Factorial(c) /
             kittest::Factorial(a + b + c + 3);
    case 5:
      return sym * kittest::Factorial(c) * kittest::Factorial(a + b + 2) /
             kittest::Factorial(a + b + c + 3);
    case 6:
      return kittest::Factorial(a) * kittest::Factorial(b) / kittest::Factorial(a + b + 2) /
             (c + 1);
    default:
      return 1.0 / ((a + 1) * (b + 1) * (c + 1));
  }
}

// The product (solve false) or the solution of the element's family: kind 1 line,
// 2 surface, 3 solid; 0 takes the family from the shape.
void Apply(bool solve, const MassElem& e, const double* x, int ncomp, const double* f, double* out,
           int kind = 0)
{
  if (kind == 0) kind = e.shape == 1 ? 1 : e.shape <= 3 ? 2 : 3;
  if (kind == 1)
    (solve ? vis_LineMassSolve : vis_LineMassMult)(e.maxi, x, ncomp, f, out);
  else if (kind == 2)
    (solve ? vis_SurfMassSolve : vis_SurfMassMult)(e.shape, e.maxi, e.maxj, x, ncomp, f, out);
  else
    (solve ? vis_SolidMassSolve : vis_SolidMassMult)(e.shape, e.maxi, e.maxj, e.maxk, x, ncomp, f,
                                                     out);
}

void Mult(const MassElem& e, const double* x, int ncomp, const double* f, double* out, int kind = 0)
{
  Apply(false, e, x, ncomp, f, out, kind);
}

void Solve(const MassElem& e, const double* x, int ncomp, const double* f, double* out,
           int kind = 0)
{
  Apply(true, e, x, ncomp, f, out, kind);
}

std::vector<MassElem> AllMassElements()
{
  std::vector<MassElem> out = {{1, 0, 0, 0},       {2, 0, 0, 0},       {3, 0, 0, 0},
                               {4, 0, 0, 0},       {5, 0, 0, 0},       {6, 0, 0, 0},
                               {7, 0, 0, 0},       {3, 3, 1 << 16, 0}, {2, 3, 1 << 17, 0},
                               {7, 3, 1 << 16, 0}, {4, 3, 1 << 19, 0}};
  for (int m = 2; m <= 4; ++m) {
    out.push_back({1, m, 0, 0});
    for (int s = 2; s <= 7; ++s) out.push_back({s, m, 0, 0});
    out.push_back({2, m, m, 0});
    out.push_back({4, m, m, m});
    out.push_back({5, m, m, m});
    for (int g = 2; g <= 4; ++g) out.push_back({3, m, g, 0});
    for (int k = 2; k <= 4; k += 2) {
      out.push_back({6, m, 0, k});
      out.push_back({7, m, 0, k});
      out.push_back({6, m, m, k});
      out.push_back({7, m, 2, k});
    }
  }
  return out;
}

// g . M f = integral of p q for linear fields p and q: every rule integrates the
// quadratic product exactly on a straight-sided cell, except the one point of
// the 2-node line, which takes only the products with a constant.
TEST(vis_ShapeMass, ProductsOfLinearFieldsAreExact)
{
  for (const MassElem& e : AllMassElements()) {
    SCOPED_TRACE(testing::Message() << e.shape << " " << e.maxi << " " << e.maxj << " " << e.maxk);
    const int n = Nodes(e);
    const std::vector<double> x = UnitCell(e);
    const int dim = e.shape == 1 ? 1 : e.shape <= 3 ? 2 : 3;
    for (int p = 0; p <= dim; ++p)
      for (int q = 0; q <= dim; ++q) {
        if (e.shape == 1 && n == 2 && p && q) continue;
        // field p: 1 for p = 0, else coordinate p - 1
        std::vector<double> f(static_cast<size_t>(n)), g(f.size()), out(f.size(), NAN);
        for (int i = 0; i < n; ++i) {
          f[size_t(i)] = p == 0 ? 1 : x[3 * size_t(i) + size_t(p - 1)];
          g[size_t(i)] = q == 0 ? 1 : x[3 * size_t(i) + size_t(q - 1)];
        }
        Mult(e, x.data(), 1, f.data(), out.data());
        double got = 0;
        for (int i = 0; i < n; ++i) got += g[size_t(i)] * out[size_t(i)];
        int pw[3] = {0, 0, 0};
        if (p) ++pw[p - 1];
        if (q) ++pw[q - 1];
        // the 4-point line rule and the 13-point pyramid rule have 10 to 14 digits
        const double exact = CellIntegral(e.shape, pw[0], pw[1], pw[2]);
        EXPECT_NEAR(got, exact, 1e-9 * (1 + std::fabs(exact))) << p << " " << q;
      }
  }
}

// Nodes along the most crowded direction of a quadrilateral.
int MassAlong(const MassElem& e)
{
  const int a = e.maxi == 0 ? 2 : e.maxi, g = e.maxj & 0xffff;
  return a > g ? a : g;
}

// Solve(Mult(x)) == x for surfaces and solids wherever the rule resolves the
// element. A surface rule has 3 or 6 points on a triangle and 2 or 3 per
// direction on a quadrilateral: more nodes than that (or along a direction)
// are reported. The cubic simplex families, cubic pyramids and wedges, and
// wedges of four layers have more independent functions than even the largest
// solid rule separates, and are reported.
TEST(vis_ShapeMass, SolveUndoesMult)
{
  kittest::ErrorRecorder errors;
  std::mt19937 rng(112);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const MassElem& e : AllMassElements()) {
    if (e.shape == 1) continue;  // lines: LinesTakeOnePointFewerThanNodes
    SCOPED_TRACE(testing::Message() << e.shape << " " << e.maxi << " " << e.maxj << " " << e.maxk);
    const int n = Nodes(e);
    const std::vector<double> x = UnitCell(e);
    std::vector<double> f(3 * size_t(n)), mf(f.size()), back(f.size(), -9);
    for (double& v : f) v = u(rng);
    Mult(e, x.data(), 3, f.data(), mf.data());
    errors.Clear();
    Solve(e, x.data(), 3, mf.data(), back.data());
    const int level = e.maxi > 2 ? 3 : 2;
    const bool singular = e.shape == 2 ? n > (level == 2 ? 3 : 6)
                          : e.shape == 3
                              ? n > level * level || MassAlong(e) > level
                              : (e.maxi == 4 && e.shape != 7) || (e.shape == 6 && e.maxk == 4);
    if (singular) {
      ASSERT_EQ(errors.Count(), 1u);
      EXPECT_EQ(errors.Last().code, SYS_ERROR_COMPUTE);
      EXPECT_EQ(errors.Last().message, "singular matrix");
      EXPECT_EQ(back, std::vector<double>(f.size(), -9));
      continue;
    }
    EXPECT_EQ(errors.Count(), 0u);
    for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(back[i], f[i], 1e-9);
  }
}

// Lines take n - 1 Gauss points, as their length does: the 4-node line's
// products come from the exact 3-point rule (its 4-point rule has ten digits
// only), the 3-node line's from 2 points, and the 2-node line's matrix is that
// of its mid point, whose solve gives the one solution with the last component
// of the factorised system at zero.
TEST(vis_ShapeMass, LinesTakeOnePointFewerThanNodes)
{
  kittest::ErrorRecorder errors;
  const std::vector<double> x4 = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  std::vector<double> one(4, 1), out(4);
  vis_LineMassMult(4, x4.data(), 1, one.data(), out.data());
  const double want4[4] = {0.375, 1.125, 1.125, 0.375};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[size_t(i)], want4[i], 1e-15) << i;

  // The quadratic line of length 2 (end, middle, end) and the field of its last
  // node, N3 = r (r + 1) / 2: sums over r = -+1/sqrt(3) give -1/9, 2/9, 2/9 where
  // the exact integrals would be -1/15, 2/15, 4/15.
  const std::vector<double> x3 = {0, 0, 0, 1, 0, 0, 2, 0, 0}, f3 = {0, 0, 1};
  vis_LineMassMult(3, x3.data(), 1, f3.data(), out.data());
  const double want3[3] = {-1.0 / 9, 2.0 / 9, 2.0 / 9};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[size_t(i)], want3[i], 1e-15) << i;

  const std::vector<double> x2 = {0, 0, 0, 2, 0, 0};
  for (int maxi : {0, 2}) {
    out.assign(4, -9);
    vis_LineMassSolve(maxi, x2.data(), 1, one.data(), out.data());
    EXPECT_NEAR(out[0], 2, 1e-15) << maxi;
    EXPECT_NEAR(out[1], 0, 1e-15) << maxi;
  }
  // Longer lines: M times the solution gives back the right-hand side, which
  // the product of any field lies in.
  for (int maxi : {3, 4}) {
    const int n = maxi;
    const std::vector<double>& x = maxi == 3 ? x3 : x4;
    std::vector<double> f(size_t(n) * 2), mf(f.size()), sol(f.size()), again(f.size());
    for (size_t i = 0; i < f.size(); ++i) f[i] = std::cos(1.0 + double(i));
    vis_LineMassMult(maxi, x.data(), 2, f.data(), mf.data());
    vis_LineMassSolve(maxi, x.data(), 2, mf.data(), sol.data());
    vis_LineMassMult(maxi, x.data(), 2, sol.data(), again.data());
    for (size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(again[i], mf[i], 1e-12) << maxi << " " << i;
  }
  EXPECT_EQ(errors.Count(), 0u);
}

// The cubic quadrilateral takes the 3 by 3 rule: the product of x^3 with itself
// over the unit square is the 3-point sum of x^6, not its integral 1/7.
TEST(vis_ShapeMass, CubicQuadrilateralTakesThreeByThreePoints)
{
  const MassElem e{3, 4, 0, 0};
  const int n = Nodes(e);
  const std::vector<double> x = UnitCell(e);
  std::vector<double> f(static_cast<size_t>(n)), out(f.size());
  for (int i = 0; i < n; ++i) f[size_t(i)] = std::pow(x[3 * size_t(i)], 3);
  vis_SurfMassMult(3, 4, 0, x.data(), 1, f.data(), out.data());
  double got = 0;
  for (int i = 0; i < n; ++i) got += f[size_t(i)] * out[size_t(i)];
  const double c = std::sqrt(0.6);
  const double sum = 5.0 / 18 * (std::pow((1 - c) / 2, 6) + std::pow((1 + c) / 2, 6)) +
                     8.0 / 18 * std::pow(0.5, 6);
  EXPECT_NEAR(got, sum, 1e-14);
  EXPECT_GT(std::fabs(got - 1.0 / 7), 1e-4);
}

TEST(vis_ShapeMass, UnitCellsAgainstHandIntegrals)
{
  struct Case {
    MassElem e;
    std::vector<double> coords, want;
  };
  const std::vector<double> cube = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                    0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const Case cases[] = {
      // a straight line of length 2, one and two node orders alike
      {{1, 0, 0, 0}, {0, 0, 0, 2, 0, 0}, {1, 1}},
      {{1, 2, 0, 0}, {0, 0, 0, 0, 2, 0}, {1, 1}},
      {{1, 3, 0, 0}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {1.0 / 3, 4.0 / 3, 1.0 / 3}},
      {{1, 4, 0, 0}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {0.375, 1.125, 1.125, 0.375}},
      {{2, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {1.0 / 6, 1.0 / 6, 1.0 / 6}},
      {{3, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0.25, 0.25, 0.25, 0.25}},
      {{3, 3, 0, 0},
       {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, -1, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0},
       {-1.0 / 3, -1.0 / 3, -1.0 / 3, -1.0 / 3, 4.0 / 3, 4.0 / 3, 4.0 / 3, 4.0 / 3}},
      {{7, 0, 0, 0}, cube, std::vector<double>(8, 0.125)},
      {{4, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, std::vector<double>(4, 1.0 / 24)},
  };
  for (const Case& c : cases) {
    const int n = Nodes(c.e);
    std::vector<double> one(static_cast<size_t>(n), 1), out(one.size(), NAN);
    Mult(c.e, c.coords.data(), 1, one.data(), out.data());
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(out[size_t(i)], c.want[size_t(i)], 1e-9) << c.e.shape << " " << c.e.maxi;
  }
  double len = 0;
  vis_LineLength(0, cases[0].coords.data(), &len);
  EXPECT_DOUBLE_EQ(len, 2);
  vis_LineLength(4, cases[3].coords.data(), &len);
  EXPECT_NEAR(len, 3, 1e-9);
  // a quarter circle of radius 1 as a cubic line: close to pi/2
  const double pi = 3.141592653589793;
  std::vector<double> arc;
  for (int i = 0; i < 4; ++i)
    arc.insert(arc.end(), {std::cos(pi / 6 * i), std::sin(pi / 6 * i), 0});
  vis_LineLength(4, arc.data(), &len);
  EXPECT_NEAR(len, pi / 2, 2e-3);

  // the cube with a mirrored node order: the signed determinant negates the product
  std::vector<double> mirrored = cube, one(8, 1), out(8);
  for (size_t i = 0; i < mirrored.size(); i += 3) mirrored[i] = -mirrored[i];
  vis_SolidMassMult(7, 0, 0, 0, mirrored.data(), 1, one.data(), out.data());
  for (double v : out) EXPECT_NEAR(v, -0.125, 1e-15);
  // three components are three independent fields
  std::vector<double> f3(24), out3(24), f1(8), out1(8);
  for (int i = 0; i < 24; ++i) f3[size_t(i)] = std::sin(i + 1.0);
  vis_SolidMassMult(7, 0, 0, 0, cube.data(), 3, f3.data(), out3.data());
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 8; ++i) f1[size_t(i)] = f3[size_t(3 * i + c)];
    vis_SolidMassMult(7, 0, 0, 0, cube.data(), 1, f1.data(), out1.data());
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(out3[size_t(3 * i + c)], out1[size_t(i)]);
  }
}

TEST(vis_ShapeMass, RefusedElementsAndSingularMatrices)
{
  kittest::ErrorRecorder errors;
  const std::vector<double> x(3 * 64, 0.5), f(3 * 64, 1);
  std::vector<double> out(3 * 64, -9);
  const std::vector<double> untouched = out;
  // a degenerate element: the product is zero, the solve is refused
  vis_SolidMassMult(7, 3, 0, 0, x.data(), 1, f.data(), out.data());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[size_t(i)], 0);
  EXPECT_EQ(errors.Count(), 0u);
  out = untouched;
  vis_SolidMassSolve(7, 3, 0, 0, x.data(), 1, f.data(), out.data());
  EXPECT_EQ(out, untouched);
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vis_SolidMassSolve", SYS_ERROR_COMPUTE, "singular matrix"}));
  vis_SurfMassSolve(2, 0, 0, x.data(), 2, f.data(), out.data());
  EXPECT_EQ(out, untouched);
  EXPECT_EQ(errors.Count(), 2u);
  // elements without functions, shapes outside the family, bad component counts
  struct Bad {
    int kind;  // 1 line, 2 surface, 3 solid
    MassElem e;
    int ncomp;
    std::string name, message;
  };
  const Bad bad[] = {
      {1, {1, 5, 0, 0}, 1, "vis_LineMassMult", "shape= 1, maxi= 5, maxj= 0, maxk= 0"},
      {1, {1, 1, 0, 0}, 1, "vis_LineLength", "shape= 1, maxi= 1, maxj= 0, maxk= 0"},
      {2, {8, 5, 0, 0}, 1, "vis_SurfMassMult", "shape= 8, maxi= 5, maxj= 0, maxk= 0"},
      {2, {2, 3, 1, 0}, 1, "vis_SurfMassSolve", "shape= 2, maxi= 3, maxj= 1, maxk= 0"},
      {3, {3, 0, 0, 0}, 1, "vis_SolidMassMult", "shape= 3, maxi= 0, maxj= 0, maxk= 0"},
      {3, {5, 3, 3, 0}, 1, "vis_SolidMassSolve", "shape= 5, maxi= 3, maxj= 3, maxk= 0"},
      {3, {7, 0, 0, 0}, 0, "vis_SolidMassMult", "ncomp= 0"},
  };
  for (const Bad& b : bad) {
    errors.Clear();
    out = untouched;
    double len = -9;
    const bool solve = b.name.find("Solve") != std::string::npos;
    if (b.name == "vis_LineLength")
      vis_LineLength(b.e.maxi, x.data(), &len);
    else if (solve)
      Solve(b.e, x.data(), b.ncomp, f.data(), out.data(), b.kind);
    else
      Mult(b.e, x.data(), b.ncomp, f.data(), out.data(), b.kind);
    EXPECT_EQ(out, untouched) << b.name;
    EXPECT_EQ(len, -9);
    EXPECT_EQ(errors.All(), (std::vector<kittest::Report>{{b.name, SYS_ERROR_VALUE, b.message}}));
  }
}

}  // namespace
