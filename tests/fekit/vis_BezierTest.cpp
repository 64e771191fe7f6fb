// Bernstein and Lagrange bases, curves and patches: partition of unity,
// interpolation at the nodes, values worked out by hand, exact reproduction of
// linear and quadratic geometry, derivatives against central differences of
// the points, and the modes and count limits.
#include "vis/vis_Bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace vis_bezier_test {

using Vec3 = std::array<float, 3>;

// The tolerance is absolute and applies to each component, so callers widen it for derivatives.
void ExpectVec(const float* got, const Vec3& want, float tol)
{
  for (int m = 0; m < 3; ++m) EXPECT_NEAR(got[m], want[m], tol) << "component " << m;
}

// Control points that are no polynomial of low degree, so every basis
// function and derivative shows in the results.
std::vector<float> Wavy(int n)
{
  // Points are packed as x, y, z, three floats each; the third value repeats 0, 0.25, 1, 1, 0.25
  // as i grows.
  std::vector<float> p(3 * size_t(n));
  for (int i = 0; i < n; ++i) {
    p[3 * i] = float(i) + 0.3f * float(std::sin(1.7 * i));
    p[3 * i + 1] = float(std::cos(0.9 * i + 0.2));
    p[3 * i + 2] = 0.25f * float(i * i % 5);
  }
  return p;
}

// Covers counts 1 to 10 through properties that hold at every degree, then counts 3, 2 and 1
// against derivatives worked out by hand.
TEST(vis_BernsteinBasis, UnityEndsAndWorkedDerivatives)
{
  for (int n = 1; n <= 10; ++n)
    for (float t : {0.0f, 0.2f, 0.5f, 0.85f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " t " << t);
      float v[10], d1[10], d2[10];
      // Mode 3 is expected to fill the values and both derivatives, since all three are read
      // below.
      vis_BernsteinBasis(3, n, t, v, d1, d2);
      // The functions add up to 1 at every t, so their first and second derivatives must add up to
      // 0. The tolerances widen from 1e-6 to 1e-2 because derivative terms grow with the degree
      // and their rounding errors with them.
      double sv = 0, s1 = 0, s2 = 0;
      for (int i = 0; i < n; ++i) sv += v[i], s1 += d1[i], s2 += d2[i];
      EXPECT_NEAR(sv, 1, 1e-6);
      EXPECT_NEAR(s1, 0, 1e-4);
      EXPECT_NEAR(s2, 0, 1e-2);
      // At the ends the comparison is exact: at t = 0 only the first function is 1, at t = 1 only
      // the last, and the others are 0 without rounding error.
      if (t == 0.0f || t == 1.0f)
        for (int i = 0; i < n; ++i) EXPECT_EQ(v[i], (t == 0.0f ? i == 0 : i == n - 1) ? 1 : 0);
      // The ends are where a formula that divides by t or 1 - t would give an infinity or NaN.
      for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(d1[i]) && std::isfinite(d2[i]));
    }
  const float t = 0.3f, s = 1 - t;
  float v[3], d1[3], d2[3];
  vis_BernsteinBasis(0, 3, t, v, d1, d2);
  // Derivatives of s * s, 2 * t * s and t * t with s = 1 - t. At t = 0.3 the first ones are -1.4,
  // 0.8 and 0.6, which add up to 0.
  const float want1[3] = {-2 * s, 2 - 4 * t, 2 * t}, want2[3] = {2, -4, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v[i], (i == 0 ? s * s : i == 1 ? 2 * t * s : t * t), 1e-7);
    EXPECT_NEAR(d1[i], want1[i], 1e-6);
    EXPECT_NEAR(d2[i], want2[i], 1e-6);
  }
  // With two points the functions are 1 - t and t, so the slopes are exactly -1 and 1 and nothing
  // is left for the second derivative.
  vis_BernsteinBasis(0, 2, t, v, d1, d2);
  EXPECT_EQ(d1[0], -1);
  EXPECT_EQ(d1[1], 1);
  EXPECT_EQ(d2[0], 0);
  EXPECT_EQ(d2[1], 0);
  // A single function is the constant 1, whatever t is.
  vis_BernsteinBasis(0, 1, 0.7f, v, d1, d2);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(d1[0], 0);
  EXPECT_EQ(d2[0], 0);
}

TEST(vis_LagrangeBasis, NodesAndWorkedValues)
{
  for (int n = 2; n <= 10; ++n)
    for (int j = 0; j < n; ++j) {
      float v[10];
      // Node j lies at j / (n - 1), which is why n starts at 2. Mode 1 asks for values only, so
      // null is passed for both derivatives. Function p must be 1 at its own node and 0 at the
      // others.
      vis_LagrangeBasis(1, n, float(j) / float(n - 1), v, nullptr, nullptr);
      for (int p = 0; p < n; ++p) EXPECT_NEAR(v[p], p == j ? 1 : 0, 2e-5) << n << " " << j;
    }
  float v[3], d1[3], d2[3];
  vis_LagrangeBasis(0, 3, 0.25f, v, d1, d2);
  // At t = 0.25 the formulas below give 2 * 0.25 * 0.75 = 0.375, 4 * 0.25 * 0.75 = 0.75 and 2 *
  // 0.25 * -0.25 = -0.125. They add up to 1, but unlike Bernstein values they can be negative.
  const float want[3] = {0.375f, 0.75f, -0.125f};
  // L0 = 2(t - 1/2)(t - 1), L1 = -4t(t - 1), L2 = 2t(t - 1/2).
  const float want1[3] = {4 * 0.25f - 3, -8 * 0.25f + 4, 4 * 0.25f - 1}, want2[3] = {4, -8, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v[i], want[i], 1e-7);
    EXPECT_NEAR(d1[i], want1[i], 1e-6);
    EXPECT_NEAR(d2[i], want2[i], 1e-5);
  }
  vis_LagrangeBasis(0, 1, 0.4f, v, d1, d2);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(d1[0], 0);
  EXPECT_EQ(d2[0], 0);
}

TEST(vis_Curves, ReproduceLinesAndParabolas)
{
  // Evenly spaced control points make the cubic collapse to x = 3t, so the middle is at 1.5, the
  // slope is 3 and the second derivative is 0.
  const float line[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  float p[3], d1[3], d2[3];
  vis_BezierCurve(0, 4, 0.5f, line, p, d1, d2);
  ExpectVec(p, {1.5f, 0, 0}, 1e-6f);
  ExpectVec(d1, {3, 0, 0}, 1e-5f);
  ExpectVec(d2, {0, 0, 0}, 1e-4f);
  // (t, t^2, 1): as Lagrange nodes the points of the parabola, as Bezier
  // control points (0,0,1), (1/2,0,1), (1,1,1).
  const float lag[9] = {0, 0, 1, 0.5f, 0.25f, 1, 1, 1, 1};
  const float bez[9] = {0, 0, 1, 0.5f, 0, 1, 1, 1, 1};
  for (float t : {0.0f, 0.3f, 0.75f, 1.0f}) {
    SCOPED_TRACE(t);
    for (int kind = 0; kind < 2; ++kind) {
      if (kind == 0)
        vis_LagrangeCurve(0, 3, t, lag, p, d1, d2);
      else
        vis_BezierCurve(0, 3, t, bez, p, d1, d2);
      ExpectVec(p, {t, t * t, 1}, 1e-6f);
      ExpectVec(d1, {1, 2 * t, 0}, 1e-5f);
      ExpectVec(d2, {0, 2, 0}, 1e-4f);
    }
  }
}

TEST(vis_Curves, ReproduceThePolynomialsOfTheirDegree)
{
  // p(t) = sum of c_j t^j per coordinate, of degree n - 1: the Lagrange curve
  // through its samples at the nodes, and the Bezier curve of its Bernstein
  // coefficients (b_i = sum over j <= i of C(i, j) / C(d, j) c_j).
  for (int n = 2; n <= 10; ++n) {
    const int d = n - 1;
    double c[3][10];
    // No coefficient is zero, so every power up to t^d counts, and the three coordinates get
    // different polynomials, which would show a mix-up between them.
    for (int m = 0; m < 3; ++m)
      for (int j = 0; j <= d; ++j) c[m][j] = (j % 3 == m ? 1.0 : -0.5) / (1 + j);
    // Each step multiplies before it divides, so the intermediate results stay whole: binom(4, 2)
    // runs 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
    auto binom = [](int a, int b) {
      double r = 1;
      for (int i = 1; i <= b; ++i) r = r * (a - b + i) / i;
      return r;
    };
    std::vector<float> lag(3 * size_t(n)), bez(3 * size_t(n));
    for (int i = 0; i <= d; ++i)
      for (int m = 0; m < 3; ++m) {
        double v = 0, b = 0;
        const double x = double(i) / d;
        // Horner's scheme from the highest coefficient down gives the sample at node x.
        for (int j = d; j >= 0; --j) v = v * x + c[m][j];
        // For t^2 with d = 2 this gives 0, 0 and 1, the same control values as the parabola in the
        // test above.
        for (int j = 0; j <= i; ++j) b += binom(i, j) / binom(d, j) * c[m][j];
        lag[3 * size_t(i) + size_t(m)] = float(v);
        bez[3 * size_t(i) + size_t(m)] = float(b);
      }
    for (float t : {0.0f, 0.13f, 0.5f, 0.71f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " t " << t);
      double want[3], want1[3], want2[3];
      for (int m = 0; m < 3; ++m) {
        want[m] = want1[m] = want2[m] = 0;
        for (int j = d; j >= 0; --j) want[m] = want[m] * t + c[m][j];
        // The same scheme on the differentiated terms j * c_j, stopping at j = 1 since the
        // constant drops out. The second derivative stops at j = 2, so for n = 2 its loop does not
        // run and the result stays 0.
        for (int j = d; j >= 1; --j) want1[m] = want1[m] * t + j * c[m][j];
        for (int j = d; j >= 2; --j) want2[m] = want2[m] * t + j * (j - 1) * c[m][j];
      }
      float p[3], d1[3], d2[3];
      for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "Lagrange" : "Bezier");
        if (kind == 0)
          vis_LagrangeCurve(0, n, t, lag.data(), p, d1, d2);
        else
          vis_BezierCurve(0, n, t, bez.data(), p, d1, d2);
        for (int m = 0; m < 3; ++m) {
          // The bound is absolute for small results and relative for large ones.
          EXPECT_NEAR(p[m], want[m], 1e-5 * (1 + std::fabs(want[m])));
          EXPECT_NEAR(d1[m], want1[m], 1e-3 * (1 + std::fabs(want1[m])));
          EXPECT_NEAR(d2[m], want2[m], 5e-2 * (1 + std::fabs(want2[m])));
        }
      }
    }
  }
}

// The point of a patch at (u, v) and its derivatives by central differences.
using PatchFn = void (*)(int, int, int, const float*, const float*, float*, float*, float*);

// Calls fn in mode 1 only, so the derivatives it checks play no part in their own reference
// values. d1 receives d/du and then d/dv, three numbers each; d2 receives uu, vv and uv in that
// order, as the patch functions lay them out. The points (u +- h, v +- h) are evaluated as well,
// so keep u and v at least 1/64 inside the domain.
void PatchDifferences(PatchFn fn, int a, int b, const float* net, float u, float v, double* d1,
                      double* d2)
{
  // A power of two, so that dividing by h adds no rounding. A much smaller step would let float
  // rounding in the points dominate, since second differences divide by h * h.
  const float h = 1.0f / 64;
  auto at = [&](float du, float dv, int m) {
    const float uv[2] = {u + du, v + dv};
    float p[3];
    fn(1, a, b, uv, net, p, nullptr, nullptr);
    return double(p[m]);
  };
  for (int m = 0; m < 3; ++m) {
    const double c = at(0, 0, m);
    d1[m] = (at(h, 0, m) - at(-h, 0, m)) / (2 * h);
    d1[3 + m] = (at(0, h, m) - at(0, -h, m)) / (2 * h);
    d2[m] = (at(h, 0, m) - 2 * c + at(-h, 0, m)) / (h * h);
    d2[3 + m] = (at(0, h, m) - 2 * c + at(0, -h, m)) / (h * h);
    // The four corner points cancel everything but the mixed term: for u * v the sum is 4 * h * h
    // and the result 1.
    d2[6 + m] = (at(h, h, m) - at(h, -h, m) - at(-h, h, m) + at(-h, -h, m)) / (4 * h * h);
  }
}

TEST(vis_TensorPatches, PlanesAndDerivativesOfCurvedNets)
{
  struct Kind {
    const char* name;
    PatchFn fn;
  };
  const Kind kinds[] = {{"Bezier", vis_BezierSurf}, {"Lagrange", vis_LagrangeSurf}};
  for (const Kind& k : kinds)
    for (auto [a, b] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{4, 5}}) {
      // Two of the three sizes differ in u and v, so swapped counts would show.
      SCOPED_TRACE(testing::Message() << k.name << " " << a << "x" << b);
      std::vector<float> plane(3 * size_t(a * b));
      for (int j = 0; j < b; ++j)
        for (int i = 0; i < a; ++i) {
          // The index j * a + i makes u run fastest; x follows only u and y only v, so the patch
          // point equals its parameters.
          float* P = &plane[3 * size_t(j * a + i)];
          P[0] = float(i) / float(a - 1);
          P[1] = float(j) / float(b - 1);
          P[2] = 0;
        }
      const float uv[2] = {0.3f, 0.8f};
      float p[3], d1[6], d2[9];
      k.fn(0, a, b, uv, plane.data(), p, d1, d2);
      ExpectVec(p, {0.3f, 0.8f, 0}, 1e-6f);
      ExpectVec(d1, {1, 0, 0}, 1e-5f);
      ExpectVec(d1 + 3, {0, 1, 0}, 1e-5f);
      for (int r = 0; r < 9; ++r) EXPECT_NEAR(d2[r], 0, 2e-3) << r;

      // A curved net: the derivatives, the mixed one included, agree with
      // differences of the points, so the net's u-fastest order is kept.
      const std::vector<float> net = Wavy(a * b);
      double w1[6], w2[9];
      PatchDifferences(k.fn, a, b, net.data(), uv[0], uv[1], w1, w2);
      k.fn(0, a, b, uv, net.data(), p, d1, d2);
      // The bounds are loose because a central difference has an error of the order of h * h
      // itself.
      for (int r = 0; r < 6; ++r) EXPECT_NEAR(d1[r], w1[r], 2e-2 * (1 + std::fabs(w1[r]))) << r;
      for (int r = 0; r < 9; ++r) EXPECT_NEAR(d2[r], w2[r], 0.1 * (1 + std::fabs(w2[r]))) << r;
    }
}

TEST(vis_BezierTri, LinearPrecisionAndDerivatives)
{
  // Control points at (i/d, q/d, 0) reproduce (u, v, 0) at every degree.
  for (int m = 2; m <= 9; ++m) {
    SCOPED_TRACE(m);
    // m is the number of points along a side and the degree is one less. A net holds m * (m + 1) /
    // 2 points, so 15 for m = 5.
    const int d = m - 1;
    std::vector<float> net;
    // Rows go by the v exponent q, and each is one point shorter than the last. This order must
    // match what vis_BezierTri reads.
    for (int q = 0; q <= d; ++q)
      for (int i = 0; i <= d - q; ++i) net.insert(net.end(), {float(i) / d, float(q) / d, 0});
    const float uv[2] = {0.2f, 0.5f};
    float p[3], d1[6], d2[6];
    vis_BezierTri(0, m, uv, net.data(), p, d1, d2);
    ExpectVec(p, {0.2f, 0.5f, 0}, 1e-5f);
    ExpectVec(d1, {1, 0, 0}, 1e-4f);
    ExpectVec(d1 + 3, {0, 1, 0}, 1e-4f);
    // A triangle has six second derivative values, uu and vv, and no mixed one.
    for (int r = 0; r < 6; ++r) EXPECT_NEAR(d2[r], 0, 1e-2) << r;
  }
  // A quadratic net whose third coordinate is the height u v (control value
  // 1/4 at exponents (1,1,0), 0 elsewhere): second derivatives in u and v are 0,
  // the first d/du = v.
  const float quad[18] = {0, 0, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.25f, 0, 1, 0};
  const float uv[2] = {0.3f, 0.4f};
  float p[3], d1[6], d2[6];
  vis_BezierTri(0, 3, uv, quad, p, d1, d2);
  // The control value 1/4 is weighted by 2uv, so the height is uv / 2: 0.3 * 0.4 * 0.5 = 0.06. Its
  // slopes are v / 2 = 0.2 and u / 2 = 0.15.
  ExpectVec(p, {0.3f, 0.4f, 0.3f * 0.4f * 0.5f}, 1e-6f);
  EXPECT_NEAR(d1[2], 0.4f * 0.5f, 1e-6);
  EXPECT_NEAR(d1[5], 0.3f * 0.5f, 1e-6);
  EXPECT_NEAR(d2[2], 0, 1e-5);
  EXPECT_NEAR(d2[5], 0, 1e-5);
  // The quadratic field u^2 (control value 1 at exponents (2,0,0) only).
  float sq[18] = {};
  // Point 2 ends the first row, where u has exponent 2, and the last + 2 picks its third
  // coordinate. With u = 0.3 the value is 0.09, the slope 0.6 and the second derivative 2.
  sq[3 * 2 + 2] = 1;
  vis_BezierTri(0, 3, uv, sq, p, d1, d2);
  EXPECT_NEAR(p[2], 0.09f, 1e-6);
  EXPECT_NEAR(d1[2], 0.6f, 1e-6);
  EXPECT_NEAR(d1[5], 0, 1e-6);
  EXPECT_NEAR(d2[2], 2, 1e-5);
  EXPECT_NEAR(d2[5], 0, 1e-5);
  // Random net of degree 4: derivatives against differences of the points.
  const std::vector<float> net = Wavy(15);
  const float h = 1.0f / 128;
  auto at = [&](float du, float dv, int m) {
    const float q[2] = {uv[0] + du, uv[1] + dv};
    float r[3];
    vis_BezierTri(1, 5, q, net.data(), r, nullptr, nullptr);
    return double(r[m]);
  };
  vis_BezierTri(0, 5, uv, net.data(), p, d1, d2);
  for (int m = 0; m < 3; ++m) {
    const double c = at(0, 0, m);
    EXPECT_NEAR(d1[m], (at(h, 0, m) - at(-h, 0, m)) / (2 * h), 2e-2);
    EXPECT_NEAR(d1[3 + m], (at(0, h, m) - at(0, -h, m)) / (2 * h), 2e-2);
    EXPECT_NEAR(d2[m], (at(h, 0, m) - 2 * c + at(-h, 0, m)) / (h * h), 0.3);
    EXPECT_NEAR(d2[3 + m], (at(0, h, m) - 2 * c + at(0, -h, m)) / (h * h), 0.3);
  }
}

TEST(vis_BezierModes, OutputsNotAskedForAndCountsOutsideTheLimits)
{
  // More points than any accepted call needs: the largest patch here takes 10 * 3 = 30 and the
  // largest triangle 45.
  const std::vector<float> net = Wavy(100);
  // Marks outputs that were not written. It works because no real result of these calls comes out
  // at -777.
  const float kUntouched = -777.0f;
  struct Call {
    const char* name;
    int dim1, dim2;  // floats of the first and second derivative outputs
    void (*run)(int mode, int count, const float* net, float* p, float* d1, float* d2);
  };
  const Call calls[] = {
      {"BezierCurve", 3, 3,
       [](int mode, int n, const float* net, float* p, float* d1, float* d2) {
         vis_BezierCurve(mode, n, 0.4f, net, p, d1, d2);
       }},
      {"LagrangeCurve", 3, 3,
       [](int mode, int n, const float* net, float* p, float* d1, float* d2) {
         vis_LagrangeCurve(mode, n, 0.4f, net, p, d1, d2);
       }},
      {"BezierSurf", 6, 9,
       [](int mode, int n, const float* net, float* p, float* d1, float* d2) {
         const float uv[2] = {0.4f, 0.3f};
         // The tested count goes into the u direction here and into v for the Lagrange patch, with
         // the other fixed at 3, so the limit is exercised in both directions.
         vis_BezierSurf(mode, n, 3, uv, net, p, d1, d2);
       }},
      {"LagrangeSurf", 6, 9,
       [](int mode, int n, const float* net, float* p, float* d1, float* d2) {
         const float uv[2] = {0.4f, 0.3f};
         vis_LagrangeSurf(mode, 3, n, uv, net, p, d1, d2);
       }},
      {"BezierTri", 6, 6,
       [](int mode, int n, const float* net, float* p, float* d1, float* d2) {
         const float uv[2] = {0.4f, 0.3f};
         // Triangles stop one point earlier, at 9 along a side, so the shared rows for 10 and 11
         // are mapped to 9, still accepted, and 10, refused.
         vis_BezierTri(mode, n == 10 ? 9 : n == 11 ? 10 : n, uv, net, p, d1, d2);
       }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    // mode, count, which outputs must be written
    struct Row {
      int mode, count;
      bool point, derivs;
    };
    // One control point is a constant curve or patch, but no triangle.
    const bool one = c.name != std::string("BezierTri");
    // Mode 1 writes the point only, mode 2 the derivatives only and mode 0 both. Count 10 is the
    // last one accepted; 11 and 0 must leave all outputs alone.
    const Row rows[] = {{1, 4, true, false}, {2, 4, false, true},   {0, 4, true, true},
                        {0, 10, true, true}, {0, 11, false, false}, {0, 0, false, false},
                        {0, 1, one, one}};
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "mode " << r.mode << " count " << r.count);
      // Both derivative buffers have room for nine floats, even where a call fills three or six,
      // so that the last two loops can detect writes past the expected size.
      float p[3], d1[9], d2[9];
      std::fill(p, p + 3, kUntouched);
      std::fill(d1, d1 + 9, kUntouched);
      std::fill(d2, d2 + 9, kUntouched);
      c.run(r.mode, r.count, net.data(), p, d1, d2);
      for (int m = 0; m < 3; ++m) EXPECT_EQ(p[m] != kUntouched, r.point) << "point " << m;
      for (int m = 0; m < c.dim1; ++m) EXPECT_EQ(d1[m] != kUntouched, r.derivs) << "d1 " << m;
      for (int m = 0; m < c.dim2; ++m) EXPECT_EQ(d2[m] != kUntouched, r.derivs) << "d2 " << m;
      for (int m = c.dim1; m < 9; ++m) EXPECT_EQ(d1[m], kUntouched) << "past d1 " << m;
      for (int m = c.dim2; m < 9; ++m) EXPECT_EQ(d2[m], kUntouched) << "past d2 " << m;
    }
  }
}

}  // namespace vis_bezier_test
