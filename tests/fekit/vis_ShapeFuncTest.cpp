// Line and surface shape functions: properties over every family member, the
// worked values, the edge-flag redistribution and the forms that have none.
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Surf {
  int shape, maxi, maxj;
};

std::vector<Surf> AllSurfaces()
{
  std::vector<Surf> out = {{2, 0, 0}, {3, 0, 0}};
  for (int m = 2; m <= 4; ++m) {
    out.push_back({2, m, 0});
    out.push_back({3, m, 0});
    out.push_back({2, m, m});
    for (int g = 2; g <= 4; ++g) out.push_back({3, m, g});
  }
  return out;
}

int Count(const Surf& e)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, 0, &n);
  return n;
}

void Eval(const Surf& e, const double* rs, std::vector<double>& v, std::vector<double>& d)
{
  v.assign(size_t(Count(e)), NAN);
  d.assign(2 * v.size(), NAN);
  vis_ShapeFuncSurfdv(0, e.shape, e.maxi, e.maxj, rs, v.data(), d.data());
}

// A random point inside the element's domain.
void Inside(int shape, std::mt19937& rng, double* rs)
{
  std::uniform_real_distribution<double> u(0, 1);
  if (shape == 2) {
    rs[0] = u(rng), rs[1] = u(rng);
    if (rs[0] + rs[1] > 1) rs[0] = 1 - rs[0], rs[1] = 1 - rs[1];
  } else {
    rs[0] = 2 * u(rng) - 1, rs[1] = 2 * u(rng) - 1;
  }
}

TEST(vis_ShapeFuncSurf, PropertiesOfEveryMember)
{
  std::mt19937 rng(48);
  for (const Surf& e : AllSurfaces()) {
    SCOPED_TRACE(testing::Message() << "surface " << e.shape << " " << e.maxi << " " << e.maxj);
    const int n = Count(e);
    std::vector<double> nat(3 * size_t(n)), v, d;
    vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, 0, nat.data());
    // Kronecker property at every node
    for (int i = 0; i < n; ++i) {
      Eval(e, &nat[3 * size_t(i)], v, d);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(v[size_t(j)], i == j ? 1 : 0, 1e-12) << i << " " << j;
    }
    for (int trial = 0; trial < 20; ++trial) {
      double rs[2];
      Inside(e.shape, rng, rs);
      Eval(e, rs, v, d);
      double sum = 0, dr = 0, ds = 0;
      for (int i = 0; i < n; ++i)
        sum += v[size_t(i)], dr += d[2 * size_t(i)], ds += d[2 * size_t(i) + 1];
      EXPECT_NEAR(sum, 1, 1e-12);
      EXPECT_NEAR(dr, 0, 1e-11);
      EXPECT_NEAR(ds, 0, 1e-11);
      // derivatives against central differences
      const double h = 1e-6;
      for (int c = 0; c < 2; ++c) {
        double p[2] = {rs[0], rs[1]}, m[2] = {rs[0], rs[1]};
        p[c] += h, m[c] -= h;
        std::vector<double> vp, vm, dd;
        Eval(e, p, vp, dd);
        Eval(e, m, vm, dd);
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(d[2 * size_t(i) + size_t(c)], (vp[size_t(i)] - vm[size_t(i)]) / (2 * h),
                      1e-6);
      }
      // single precision agrees
      const float rf[2] = {float(rs[0]), float(rs[1])};
      std::vector<float> vf(static_cast<size_t>(n)), df(2 * vf.size());
      vis_ShapeFuncSurf(0, e.shape, e.maxi, e.maxj, rf, vf.data(), df.data());
      std::vector<double> vr, dr2;
      const double back[2] = {rf[0], rf[1]};
      Eval(e, back, vr, dr2);
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(vf[size_t(i)], vr[size_t(i)], 2e-6);
        EXPECT_NEAR(df[2 * size_t(i)], dr2[2 * size_t(i)], 2e-5);
      }
    }
  }
}

TEST(vis_ShapeFuncLine, LagrangeLines)
{
  for (int m : {0, 2, 3, 4}) {
    const int n = m == 0 ? 2 : m;
    for (int i = 0; i < n; ++i) {
      const double r = -1 + 2.0 * i / (n - 1);
      double v[4], d[4];
      vis_ShapeFuncLinedv(0, m, r, v, d);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(v[j], i == j ? 1 : 0, 1e-12);
    }
  }
  float a[2], b[2], da[2], db[2];
  vis_ShapeFuncLine(0, 0, 0.3f, a, da);
  vis_ShapeFuncLine(0, 2, 0.3f, b, db);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(da[1], db[1]);
  // the one-node line exists in double precision only; null arrays the mode skips
  double one = -1;
  vis_ShapeLineLagrangedv(1, 1, 0.5, &one, nullptr);
  EXPECT_EQ(one, 1);
  vis_ShapeLineLagrangedv(2, 1, 0.5, nullptr, &one);
  EXPECT_EQ(one, 0);
  float f = -1;
  vis_ShapeLineLagrange(1, 1, 0.5f, &f, nullptr);
  vis_ShapeLineLagrange(1, 5, 0.5f, &f, nullptr);
  EXPECT_EQ(f, -1);
}

TEST(vis_ShapeFuncSurf, WorkedValues)
{
  const double c[2] = {1.0 / 3, 1.0 / 3};
  double v[9], d[18];
  vis_ShapeTriSerendipdv(1, 4, c, v, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], -2.0 / 3, 1e-14);
  for (int i = 3; i < 9; ++i) EXPECT_NEAR(v[i], 0.5, 1e-14);
  // Lagrange quadrilateral 3 x 2: corners at 0, 2, 5, 3
  const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const int at[4] = {0, 2, 5, 3};
  for (int k = 0; k < 4; ++k) {
    vis_ShapeQuadLagrangedv(1, 3, 2, corners[k], v, nullptr);
    EXPECT_NEAR(v[at[k]], 1, 1e-14);
  }
  // every code other than 2 and 8 is a quadrilateral
  double q[8], o[8];
  const double p[2] = {0.2, -0.4};
  vis_ShapeFuncSurfdv(1, 3, 3, 0, p, q, nullptr);
  vis_ShapeFuncSurfdv(1, 5, 3, 0, p, o, nullptr);
  EXPECT_EQ(std::vector<double>(q, q + 8), std::vector<double>(o, o + 8));
  // quadratic triangle: both precisions, the same functions
  float vf[6];
  const float pf[2] = {0.25f, 0.5f};
  const double pd[2] = {0.25, 0.5};
  vis_ShapeTriSerendip(1, 3, pf, vf, nullptr);
  vis_ShapeTriSerendipdv(1, 3, pd, v, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(vf[i], v[i], 1e-6);
  (void)d;
}

TEST(vis_ShapeFuncSurf, EdgeFlagRedistribution)
{
  const double p[2] = {0.3, -0.2};
  double full[8], fd[16], v[8], d[16];
  vis_ShapeFuncSurfdv(0, 3, 3, 0, p, full, fd);
  vis_ShapeFuncSurfdv(0, 3, 3, 1 << 16, p, v, d);
  EXPECT_NEAR(v[0], full[0] + full[4] / 2, 1e-15);
  EXPECT_NEAR(v[1], full[1] + full[4] / 2, 1e-15);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(v[i], full[i + 1]);
  EXPECT_NEAR(d[1], fd[1] + fd[9] / 2, 1e-15);
  double sum = 0;
  for (int i = 0; i < 7; ++i) sum += v[i];
  EXPECT_NEAR(sum, 1, 1e-14);
  // several flags: halves added edge by edge before the compaction
  vis_ShapeFuncSurfdv(1, 3, 3, (1 << 16) | (1 << 19), p, v, nullptr);
  EXPECT_NEAR(v[0], full[0] + full[4] / 2 + full[7] / 2, 1e-15);
  // a cubic edge loses its two interior nodes without redistribution
  double c[12];
  vis_ShapeFuncSurfdv(1, 3, 4, 1 << 16, p, c, nullptr);
  double cs = 0;
  for (int i = 0; i < 10; ++i) cs += c[i];
  EXPECT_GT(std::fabs(cs - 1), 1e-3);
}

TEST(vis_ShapeFuncSurf, FormsWithoutFunctionsWriteNothing)
{
  const double p[2] = {0.2, 0.2};
  std::vector<double> v(16, -5), d(32, -5);
  // apex triangles, orders outside the tables, polygons, and forms the node count
  // refuses although a member could serve them (maxi 1)
  const Surf none[] = {{2, 3, 1}, {2, 4, 2}, {3, 5, 0}, {3, 3, 5}, {8, 5, 4}, {2, 5, 0}, {2, 1, 1}};
  for (const Surf& e : none) {
    vis_ShapeFuncSurfdv(0, e.shape, e.maxi, e.maxj, p, v.data(), d.data());
    EXPECT_EQ(v, std::vector<double>(16, -5)) << e.shape << " " << e.maxi << " " << e.maxj;
  }
  vis_ShapeFuncSurfdv(3, 3, 3, 0, p, v.data(), d.data());
  EXPECT_EQ(v, std::vector<double>(16, -5));
}

}  // namespace

namespace {

struct Solid {
  int shape, maxi, maxj, maxk;
};

std::vector<Solid> AllSolids()
{
  std::vector<Solid> out = {{7, 0, 0, 0}, {6, 0, 0, 0}, {7, 3, 1 << 16, 0}, {6, 3, 1 << 20, 0}};
  for (int m = 2; m <= 4; ++m) {
    out.push_back({7, m, 0, 0});
    out.push_back({6, m, 0, 0});
    for (int k = 2; k <= 4; ++k) {
      out.push_back({7, m, 0, k});
      out.push_back({6, m, 0, k});
      out.push_back({6, m, m, k});
      for (int g = 2; g <= 4; ++g) out.push_back({7, m, g, k});
    }
  }
  return out;
}

void EvalSolid(const Solid& e, const double* x, std::vector<double>& v, std::vector<double>& d)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  v.assign(size_t(n), NAN);
  d.assign(3 * v.size(), NAN);
  vis_ShapeFuncdv(0, e.shape, e.maxi, e.maxj, e.maxk, x, v.data(), d.data());
}

TEST(vis_ShapeFuncSolid, PropertiesOfEveryMember)
{
  std::mt19937 rng(1364);
  std::uniform_real_distribution<double> u(0, 1);
  for (const Solid& e : AllSolids()) {
    SCOPED_TRACE(testing::Message()
                 << "solid " << e.shape << " " << e.maxi << " " << e.maxj << " " << e.maxk);
    int n = 0;
    vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
    std::vector<double> nat(3 * size_t(n)), v, d;
    vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat.data());
    const bool flagged = (e.maxj >> 16) != 0;
    for (int i = 0; i < n && !flagged; ++i) {
      EvalSolid(e, &nat[3 * size_t(i)], v, d);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(v[size_t(j)], i == j ? 1 : 0, 1e-12) << i << " " << j;
    }
    for (int trial = 0; trial < 10; ++trial) {
      double x[3] = {u(rng), u(rng), 2 * u(rng) - 1};
      if (e.shape == 7) x[0] = 2 * x[0] - 1, x[1] = 2 * x[1] - 1;
      if (e.shape == 6 && x[0] + x[1] > 1) x[0] = 1 - x[0], x[1] = 1 - x[1];
      EvalSolid(e, x, v, d);
      double sum = 0, ds[3] = {0, 0, 0};
      for (int i = 0; i < n; ++i) {
        sum += v[size_t(i)];
        for (int c = 0; c < 3; ++c) ds[c] += d[3 * size_t(i) + size_t(c)];
      }
      EXPECT_NEAR(sum, 1, 1e-12);
      for (double s : ds) EXPECT_NEAR(s, 0, 1e-10);
      const double h = 1e-6;
      for (int c = 0; c < 3; ++c) {
        double p[3] = {x[0], x[1], x[2]}, m[3] = {x[0], x[1], x[2]};
        p[c] += h, m[c] -= h;
        std::vector<double> vp, vm, dd;
        EvalSolid(e, p, vp, dd);
        EvalSolid(e, m, vm, dd);
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(d[3 * size_t(i) + size_t(c)], (vp[size_t(i)] - vm[size_t(i)]) / (2 * h),
                      1e-6);
      }
      const float xf[3] = {float(x[0]), float(x[1]), float(x[2])};
      const double back[3] = {xf[0], xf[1], xf[2]};
      std::vector<float> vf(static_cast<size_t>(n)), df(3 * vf.size());
      vis_ShapeFunc(0, e.shape, e.maxi, e.maxj, e.maxk, xf, vf.data(), df.data());
      EvalSolid(e, back, v, d);
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(vf[size_t(i)], v[size_t(i)], 4e-6);
        EXPECT_NEAR(df[3 * size_t(i) + 2], d[3 * size_t(i) + 2], 4e-5);
      }
      // modes 1 and 2 give what mode 0 gives
      std::vector<double> v1(static_cast<size_t>(n)), d2(3 * v1.size());
      vis_ShapeFuncdv(1, e.shape, e.maxi, e.maxj, e.maxk, back, v1.data(), nullptr);
      vis_ShapeFuncdv(2, e.shape, e.maxi, e.maxj, e.maxk, back, nullptr, d2.data());
      EXPECT_EQ(v1, v);
      EXPECT_EQ(d2, d);
    }
  }
}

TEST(vis_ShapeFuncSolid, WorkedValues)
{
  const double centre[3] = {0, 0, 0};
  double v[64], d[192];
  vis_ShapeHexSerendipdv(1, 3, centre, v, nullptr);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(v[i], i < 8 ? -0.25 : 0.25, 1e-15);
  vis_ShapeHexSerendipdv(1, 4, centre, v, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(v[i], i < 8 ? -19.0 / 64 : 9.0 / 64, 1e-15);
  const double w[3] = {1.0 / 3, 1.0 / 3, 0};
  vis_ShapeWedgeSerendipdv(1, 3, w, v, nullptr);
  for (int i = 0; i < 15; ++i)
    EXPECT_NEAR(v[i], i < 6 ? -2.0 / 9 : i < 12 ? 2.0 / 9 : 1.0 / 3, 1e-15);
  // extruded with orders 2, 2: the linear elements; Lagrange 2 x 2 x 2: grid order
  const double p[3] = {0.3, -0.6, 0.2};
  double lin[24], ld[24];
  vis_ShapeHexLineardv(0, p, lin, ld);
  vis_ShapeHexExtrudeddv(0, 2, 2, p, v, d);
  EXPECT_EQ(std::vector<double>(v, v + 8), std::vector<double>(lin, lin + 8));
  vis_ShapeHexLagrangedv(1, 2, 2, 2, p, v, nullptr);
  const int grid[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[grid[i]], lin[i], 1e-16);
  const double q[3] = {0.2, 0.3, -0.4};
  vis_ShapeWedgeLineardv(1, q, lin, nullptr);
  vis_ShapeWedgeExtrudeddv(1, 2, 2, q, v, nullptr);
  EXPECT_EQ(std::vector<double>(v, v + 6), std::vector<double>(lin, lin + 6));
  // orders without members write nothing; tetrahedra and pyramids have none yet
  std::vector<double> untouched(64, -3);
  for (const Solid& e :
       {Solid{7, 5, 0, 0}, Solid{6, 3, 3, 0}, Solid{4, 3, 0, 0}, Solid{5, 0, 0, 0},
        // a linear wedge of one layer counts 3 nodes: six linear functions do not fit
        Solid{6, 0, 0, 1}, Solid{7, 0, 0, 3}, Solid{7, 3, 1, 2}}) {
    std::vector<double> a(64, -3);
    vis_ShapeFuncdv(0, e.shape, e.maxi, e.maxj, e.maxk, p, a.data(), a.data());
    EXPECT_EQ(a, untouched) << e.shape << " " << e.maxi;
  }
}

}  // namespace
