// Shape functions: properties over every family member, the worked values, the
// edge-flag redistribution, polygons and polyhedra, and the forms that have none.
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <random>
#include <vector>

namespace {

// Checks the shape functions of lines, surfaces, solids, polygons and polyhedra. Lists of element
// forms drive the property tests: each function is 1 at its own node and 0 at the others, the
// values sum to 1, and derivatives match central differences and the float versions. Other tests
// pin single values worked out by hand. The remaining ones pass forms, modes or edge numbers with
// no functions and check that the arrays keep their preset values, using an error recorder that is
// cleared before each new case to see what was reported.
struct Surf {
  int shape, maxi, maxj;
};

// A maxj of 0 selects the serendipity form, otherwise maxj is the second order of a Lagrange grid.
// Triangles have only one order, so they appear with maxj equal to maxi, while quadrilaterals take
// every pair from 2 to 4. With the two linear forms this makes 20 members.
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

// Both arrays are sized from the node count and filled with NAN, so an entry the evaluation misses
// fails any later comparison. Derivatives are stored in pairs, r then s, for each node.
void EvalSurf(const Surf& e, const double* rs, std::vector<double>& v, std::vector<double>& d)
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
    // Folds points beyond the slanted edge back into the triangle: (0.8, 0.7) becomes (0.2, 0.3).
    // The spread stays uniform and no draw is wasted.
    if (rs[0] + rs[1] > 1) rs[0] = 1 - rs[0], rs[1] = 1 - rs[1];
  } else {
    rs[0] = 2 * u(rng) - 1, rs[1] = 2 * u(rng) - 1;
  }
}

TEST(vis_ShapeFuncSurf, PropertiesOfEveryMember)
{
  // The fixed seed gives the same points on each run, so a failure can be repeated.
  std::mt19937 rng(48);
  for (const Surf& e : AllSurfaces()) {
    SCOPED_TRACE(testing::Message() << "surface " << e.shape << " " << e.maxi << " " << e.maxj);
    const int n = Count(e);
    std::vector<double> nat(3 * size_t(n)), v, d;
    vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, 0, nat.data());
    // Kronecker property at every node
    for (int i = 0; i < n; ++i) {
      // Natural coordinates come three per node even for surfaces; only the first two are read
      // here.
      EvalSurf(e, &nat[3 * size_t(i)], v, d);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(v[size_t(j)], i == j ? 1 : 0, 1e-12) << i << " " << j;
    }
    for (int trial = 0; trial < 20; ++trial) {
      double rs[2];
      Inside(e.shape, rng, rs);
      EvalSurf(e, rs, v, d);
      double sum = 0, dr = 0, ds = 0;
      for (int i = 0; i < n; ++i)
        sum += v[size_t(i)], dr += d[2 * size_t(i)], ds += d[2 * size_t(i) + 1];
      EXPECT_NEAR(sum, 1, 1e-12);
      // The functions sum to the constant 1, so the sums of their r and s derivatives must vanish.
      EXPECT_NEAR(dr, 0, 1e-11);
      EXPECT_NEAR(ds, 0, 1e-11);
      // derivatives against central differences
      const double h = 1e-6;
      for (int c = 0; c < 2; ++c) {
        double p[2] = {rs[0], rs[1]}, m[2] = {rs[0], rs[1]};
        // One coordinate at a time moves by h both ways. The step may leave the element slightly,
        // which does no harm because the functions are polynomials. The derivatives returned in dd
        // are not needed.
        p[c] += h, m[c] -= h;
        std::vector<double> vp, vm, dd;
        EvalSurf(e, p, vp, dd);
        EvalSurf(e, m, vm, dd);
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(d[2 * size_t(i) + size_t(c)], (vp[size_t(i)] - vm[size_t(i)]) / (2 * h),
                      1e-6);
      }
      // single precision agrees
      const float rf[2] = {float(rs[0]), float(rs[1])};
      std::vector<float> vf(static_cast<size_t>(n)), df(2 * vf.size());
      vis_ShapeFuncSurf(0, e.shape, e.maxi, e.maxj, rf, vf.data(), df.data());
      std::vector<double> vr, dr2;
      // The reference is taken at the point as rounded to float, so the comparison measures the
      // arithmetic and not the rounding of the input.
      const double back[2] = {rf[0], rf[1]};
      EvalSurf(e, back, vr, dr2);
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
    // Order 0 means the plain two-node line.
    const int n = m == 0 ? 2 : m;
    for (int i = 0; i < n; ++i) {
      // Nodes are evenly spaced and numbered along the line: for four nodes r is -1, -1/3, 1/3 and
      // 1.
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
  // The single function is the constant 1, so its derivative is 0.
  EXPECT_EQ(one, 0);
  float f = -1;
  vis_ShapeLineLagrange(1, 1, 0.5f, &f, nullptr);
  vis_ShapeLineLagrange(1, 5, 0.5f, &f, nullptr);
  // Neither order 1 nor order 5 is served in single precision, so f keeps its preset value through
  // both calls.
  EXPECT_EQ(f, -1);
}

TEST(vis_ShapeFuncSurf, WorkedValues)
{
  const double c[2] = {1.0 / 3, 1.0 / 3};
  double v[9], d[18];
  vis_ShapeTriSerendipdv(1, 4, c, v, nullptr);
  // The centroid lies nearest no corner, yet the corner values are negative; the sum still holds:
  // 3 * (-2/3) + 6 * (1/2) = 1.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], -2.0 / 3, 1e-14);
  for (int i = 3; i < 9; ++i) EXPECT_NEAR(v[i], 0.5, 1e-14);
  // Lagrange quadrilateral 3 x 2: corners at 0, 2, 5, 3
  const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Grid order runs along r first, three nodes per row. The corners in loop order are therefore at
  // 0, 2, then 5 and 3 in the second row.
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
  // Bit 16 drops node 4, the middle of edge 0. Each end of that edge takes half of its function,
  // which keeps the sum at 1.
  EXPECT_NEAR(v[0], full[0] + full[4] / 2, 1e-15);
  EXPECT_NEAR(v[1], full[1] + full[4] / 2, 1e-15);
  // The dropped node leaves no gap: old nodes 5 to 7 move down to 4 to 6.
  for (int i = 4; i < 7; ++i) EXPECT_EQ(v[i], full[i + 1]);
  // Entry 1 is the s derivative of node 0 and entry 9 that of node 4, so derivatives are shared
  // out just like values.
  EXPECT_NEAR(d[1], fd[1] + fd[9] / 2, 1e-15);
  double sum = 0;
  for (int i = 0; i < 7; ++i) sum += v[i];
  EXPECT_NEAR(sum, 1, 1e-14);
  // several flags: halves added edge by edge before the compaction
  vis_ShapeFuncSurfdv(1, 3, 3, (1 << 16) | (1 << 19), p, v, nullptr);
  // Edges 0 and 3 meet at corner 0, which thus gains half of node 4 and half of node 7.
  EXPECT_NEAR(v[0], full[0] + full[4] / 2 + full[7] / 2, 1e-15);
  // a cubic edge loses its two interior nodes without redistribution
  double c[12];
  vis_ShapeFuncSurfdv(1, 3, 4, 1 << 16, p, c, nullptr);
  double cs = 0;
  // Twelve functions less the two on the flagged edge leave ten.
  for (int i = 0; i < 10; ++i) cs += c[i];
  EXPECT_GT(std::fabs(cs - 1), 1e-3);
}

TEST(vis_ShapeFuncSurf, FormsWithoutFunctionsWriteNothingAndReport)
{
  kittest::ErrorRecorder errors;
  const double p[2] = {0.2, 0.2};
  // The preset -5 shows that nothing was written.
  std::vector<double> v(16, -5), d(32, -5);
  // apex triangles, orders outside the tables, and forms the node count refuses
  // although a member could serve them (maxi 1)
  const Surf none[] = {{2, 3, 1}, {2, 4, 2}, {3, 5, 0}, {3, 3, 5}, {2, 5, 0}, {2, 1, 1}};
  for (const Surf& e : none) {
    errors.Clear();
    vis_ShapeFuncSurfdv(0, e.shape, e.maxi, e.maxj, p, v.data(), d.data());
    EXPECT_EQ(v, std::vector<double>(16, -5)) << e.shape << " " << e.maxi << " " << e.maxj;
    // ASSERT stops here if the count is not one, so Last() is read only when a report exists.
    ASSERT_EQ(errors.Count(), 1u);
    char msg[64];
    std::snprintf(msg, sizeof msg, "maxi= %d, maxj= %d, maxk= 0", e.maxi, e.maxj);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_ShapeFuncSurfdv", SYS_ERROR_VALUE, msg}));
  }
  errors.Clear();
  float vf[4] = {-5, -5, -5, -5};
  const float pf[2] = {0.2f, 0.2f};
  vis_ShapeFuncSurf(1, 2, 3, 1, pf, vf, nullptr);
  EXPECT_EQ(vf[0], -5);
  // The report carries the name of the function that was called, so the float version appears
  // without the dv ending.
  EXPECT_EQ(errors.Last().name, "vis_ShapeFuncSurf");
  double lv[4] = {-5, -5, -5, -5};
  vis_ShapeFuncLinedv(1, 5, 0.1, lv, nullptr);
  EXPECT_EQ(lv[0], -5);
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vis_ShapeFuncLinedv", SYS_ERROR_VALUE, "maxi= 5, maxj= 0, maxk= 0"}));
  // a mode outside 0 ... 2 writes nothing and is not reported
  errors.Clear();
  vis_ShapeFuncSurfdv(3, 3, 3, 0, p, v.data(), d.data());
  // v was never written in the loop above, so it can still be compared with the full preset array.
  EXPECT_EQ(v, std::vector<double>(16, -5));
  EXPECT_EQ(errors.Count(), 0u);
}

}  // namespace

namespace {

// Names one solid form. maxj has two uses: its low part is an order for Lagrange forms, and bits
// 16 and up flag edges without mid nodes. A nonzero maxk gives the order along the third
// direction.
struct Solid {
  int shape, maxi, maxj, maxk;
};

// Begins with the four linear solids and five forms with one flagged edge. The loops then add, for
// each order, the serendipity solids, full Lagrange tetrahedra and pyramids, and wedges and
// hexahedra with their own order along the third axis. Together that is 9 + 3 * 24 = 81 forms.
std::vector<Solid> AllSolids()
{
  std::vector<Solid> out = {{7, 0, 0, 0},       {6, 0, 0, 0},       {5, 0, 0, 0},
                            {4, 0, 0, 0},       {7, 3, 1 << 16, 0}, {6, 3, 1 << 20, 0},
                            {4, 3, 1 << 19, 0}, {5, 3, 1 << 22, 0}, {4, 4, 1 << 17, 0}};
  for (int m = 2; m <= 4; ++m) {
    for (int s = 4; s <= 7; ++s) out.push_back({s, m, 0, 0});
    out.push_back({4, m, m, m});
    out.push_back({5, m, m, m});
    for (int k = 2; k <= 4; ++k) {
      out.push_back({7, m, 0, k});
      out.push_back({6, m, 0, k});
      out.push_back({6, m, m, k});
      for (int g = 2; g <= 4; ++g) out.push_back({7, m, g, k});
    }
  }
  return out;
}

int Nodes(const Solid& e)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  return n;
}

// Same scheme as EvalSurf, with three derivatives per node instead of two.
void EvalSolid(const Solid& e, const double* x, std::vector<double>& v, std::vector<double>& d)
{
  v.assign(size_t(Nodes(e)), NAN);
  d.assign(3 * v.size(), NAN);
  vis_ShapeFuncdv(0, e.shape, e.maxi, e.maxj, e.maxk, x, v.data(), d.data());
}

// A random point inside the solid's natural domain.
void InsideSolid(int shape, std::mt19937& rng, double* x)
{
  std::uniform_real_distribution<double> u(0, 1);
  // Tetrahedra are drawn by rejection: the points with a sum of at most 1 fill a sixth of the unit
  // cube, so about six draws are needed on average.
  do {
    x[0] = u(rng), x[1] = u(rng), x[2] = u(rng);
  } while (shape == 4 && x[0] + x[1] + x[2] > 1);
  if (shape == 6 && x[0] + x[1] > 1) x[0] = 1 - x[0], x[1] = 1 - x[1];
  // The number of trailing coordinates to stretch from 0 ... 1 to -1 ... 1: all three for pyramids
  // and hexahedra, only the third for wedges, none for tetrahedra.
  const int scaled = shape == 5 || shape == 7 ? 3 : shape == 6 ? 1 : 0;
  for (int c = 3 - scaled; c < 3; ++c) x[c] = 2 * x[c] - 1;
}

TEST(vis_ShapeFuncSolid, PropertiesOfEveryMember)
{
  std::mt19937 rng(1364);
  for (const Solid& e : AllSolids()) {
    SCOPED_TRACE(testing::Message()
                 << "solid " << e.shape << " " << e.maxi << " " << e.maxj << " " << e.maxk);
    const int n = Nodes(e);
    // With no nodes the loops below would be empty and prove nothing, so this must hold first.
    ASSERT_GT(n, 0);
    std::vector<double> nat(3 * size_t(n)), v, d;
    vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, nat.data());
    const bool flagged = (e.maxj >> 16) != 0;
    // Flagged members skip the whole loop; the checks at random points still cover them.
    for (int i = 0; i < n && !flagged; ++i) {
      EvalSolid(e, &nat[3 * size_t(i)], v, d);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(v[size_t(j)], i == j ? 1 : 0, 1e-12) << i << " " << j;
    }
    // a flagged cubic edge loses its interior nodes without redistribution
    const bool cubicFlag = flagged && e.maxi == 4;
    for (int trial = 0; trial < 10; ++trial) {
      double x[3];
      InsideSolid(e.shape, rng, x);
      EvalSolid(e, x, v, d);
      double sum = 0, ds[3] = {0, 0, 0};
      for (int i = 0; i < n; ++i) {
        sum += v[size_t(i)];
        for (int c = 0; c < 3; ++c) ds[c] += d[3 * size_t(i) + size_t(c)];
      }
      // Only the sums are left out for a flagged cubic edge. Its remaining functions must still
      // agree with their differences.
      if (!cubicFlag) {
        EXPECT_NEAR(sum, 1, 1e-12);
        for (double s : ds) EXPECT_NEAR(s, 0, 1e-10);
      }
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
      // Overwrites v and d with the values at the rounded point. The exact comparisons of modes 1
      // and 2 further down rely on this, since they are evaluated at the same point.
      EvalSolid(e, back, v, d);
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(vf[size_t(i)], v[size_t(i)], 4e-6);
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(df[3 * size_t(i) + size_t(c)], d[3 * size_t(i) + size_t(c)], 4e-5);
      }
      // modes 1 and 2 give what mode 0 gives
      std::vector<double> v1(static_cast<size_t>(n)), d2(3 * v1.size());
      // Mode 1 asks for values only and mode 2 for derivatives only, so the array each one skips
      // may be null.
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
  // Eight corners and twelve edge nodes: 8 * (-1/4) + 12 * (1/4) = 1.
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(v[i], i < 8 ? -0.25 : 0.25, 1e-15);
  vis_ShapeHexSerendipdv(1, 4, centre, v, nullptr);
  // With two nodes on each edge: (8 * (-19) + 24 * 9) / 64 = 64 / 64 = 1.
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(v[i], i < 8 ? -19.0 / 64 : 9.0 / 64, 1e-15);
  const double w[3] = {1.0 / 3, 1.0 / 3, 0};
  vis_ShapeWedgeSerendipdv(1, 3, w, v, nullptr);
  // Nodes 0 to 5 are corners, 6 to 11 lie on the triangles' edges and 12 to 14 on the rising
  // edges. The first two groups cancel, 6 * (-2/9) + 6 * (2/9) = 0, and the last gives 3 * (1/3) =
  // 1.
  for (int i = 0; i < 15; ++i)
    EXPECT_NEAR(v[i], i < 6 ? -2.0 / 9 : i < 12 ? 2.0 / 9 : 1.0 / 3, 1e-15);
  const double tc[3] = {0.25, 0.25, 0.25};
  vis_ShapeTetSerendipdv(1, 4, tc, v, nullptr);
  // Here (4 * (-103) + 12 * 45) / 128 = 128 / 128 = 1.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(v[i], i < 4 ? -103.0 / 128 : 45.0 / 128, 1e-15);
  // extruded with orders 2, 2: the linear elements; Lagrange 2 x 2 x 2: grid order
  const double p[3] = {0.3, -0.6, 0.2};
  double lin[24], ld[24];
  vis_ShapeHexLineardv(0, p, lin, ld);
  vis_ShapeHexExtrudeddv(0, 2, 2, p, v, d);
  EXPECT_EQ(std::vector<double>(v, v + 8), std::vector<double>(lin, lin + 8));
  vis_ShapeHexLagrangedv(1, 2, 2, 2, p, v, nullptr);
  // Element corners run round each face but the grid runs row by row, so corners 2 and 3 change
  // places in each layer, as do 6 and 7.
  const int grid[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[grid[i]], lin[i], 1e-16);
  const double q[3] = {0.2, 0.3, -0.4};
  vis_ShapeWedgeLineardv(1, q, lin, nullptr);
  vis_ShapeWedgeExtrudeddv(1, 2, 2, q, v, nullptr);
  EXPECT_EQ(std::vector<double>(v, v + 6), std::vector<double>(lin, lin + 6));
  // the Lagrange pyramid of order 2 is the linear one in grid order
  vis_ShapePyrLineardv(0, p, lin, ld);
  vis_ShapePyrLagrangedv(0, 2, p, v, d);
  const int pgrid[5] = {0, 1, 3, 2, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(v[pgrid[i]], lin[i]);
    EXPECT_EQ(d[3 * pgrid[i] + 2], ld[3 * i + 2]);
  }
  // the cubic serendipity pyramid on its base is the cubic serendipity quadrilateral
  const double base[3] = {0.3, -0.6, -1};
  double quad[12];
  vis_ShapePyrSerendipdv(1, 4, base, v, nullptr);
  vis_ShapeQuadSerendipdv(1, 4, base, quad, nullptr);
  // The pyramid's apex is node 4, between the base corners and the edge nodes. Quadrilateral node
  // 4 is therefore pyramid node 5, and so on up to 11 and 12.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(v[i < 4 ? i : i + 1], quad[i], 1e-15);
  // Nodes 13 to 20 are the two on each rising edge, and their functions vanish on the base.
  for (int i = 13; i < 21; ++i) EXPECT_NEAR(v[i], 0, 1e-15);
  // solid corner-count selector: the linear members
  const float pf[3] = {0.1f, 0.2f, 0.3f};
  float a[8], b[8];
  for (int corners : {4, 5, 6, 8, 7}) {
    vis_ShapeFuncSolidLin(1, corners, pf, a, nullptr);
    // The selector takes a corner count, not a shape code. A count it has no solid for, here 7,
    // falls back to the tetrahedron, so only four values are compared then.
    const int shape = corners == 8 ? 7 : corners == 6 ? 6 : corners == 5 ? 5 : 4;
    vis_ShapeFunc(1, shape, 0, 0, 0, pf, b, nullptr);
    for (int i = 0; i < (corners == 7 ? 4 : corners); ++i) EXPECT_EQ(a[i], b[i]) << corners;
  }
}

// At the apex every pyramid member gives 1 to the apex node, whatever r and s.
TEST(vis_ShapeFuncSolid, PyramidApex)
{
  struct Member {
    // In grid order the apex is the last node, after all layers below it: 9 + 4 = 13 for order 3
    // and 16 + 9 + 4 = 29 for order 4. In the other forms it follows the four base corners.
    int maxi, maxj, apex;
  };
  for (const Member m : {Member{0, 0, 4}, Member{3, 0, 4}, Member{4, 0, 4}, Member{2, 2, 4},
                         Member{3, 3, 13}, Member{4, 4, 29}})
    for (const double r : {-1.0, 0.0, 0.7}) {
      const double x[3] = {r, -0.4, 1};
      // Room for the largest member, 16 + 9 + 4 + 1 = 30 functions, with three derivatives each.
      double v[30], d[90];
      vis_ShapeFuncdv(0, 5, m.maxi, m.maxj, m.maxj, x, v, d);
      const Solid e{5, m.maxi, m.maxj, m.maxj};
      for (int i = 0; i < Nodes(e); ++i) EXPECT_NEAR(v[i], i == m.apex ? 1 : 0, 1e-15);
      // Only the member's own entries: the rest of the array is never written.
      for (int i = 0; i < Nodes(e) * 3; ++i) EXPECT_TRUE(std::isfinite(d[i])) << i;
      if (m.maxi == 0)
        for (int c = 0; c < 4; ++c) {
          // a and b are the signs of the corner's r and s. For c = 0 and r = 0 the expected t
          // derivative is -(1)(1 + 0.4) / 8 = -0.175.
          const int a = c == 1 || c == 2 ? 1 : -1, b = c >= 2 ? 1 : -1;
          EXPECT_DOUBLE_EQ(d[3 * c + 2], -(1 + a * r) * (1 - 0.4 * b) / 8);
          // The r derivative carries a factor that reaches zero at the apex, so it is exactly 0
          // there.
          EXPECT_EQ(d[3 * c], 0);
        }
    }
}

TEST(vis_ShapeFuncSolid, FormsWithoutFunctionsWriteNothingAndReport)
{
  kittest::ErrorRecorder errors;
  const double p[3] = {0.1, 0.2, 0.3};
  const std::vector<double> untouched(64, -3);
  // apex forms of tetrahedra and pyramids, orders outside the tables, and a linear
  // wedge of one layer (3 nodes: six linear functions do not fit)
  for (const Solid& e : {Solid{4, 3, 3, 0}, Solid{4, 3, 0, 1}, Solid{5, 3, 3, 0}, Solid{5, 4, 0, 2},
                         Solid{5, 4, 4, 2}, Solid{7, 5, 0, 0}, Solid{6, 3, 3, 0}, Solid{6, 0, 0, 1},
                         Solid{7, 0, 0, 3}, Solid{7, 3, 1, 2}}) {
    errors.Clear();
    std::vector<double> a(64, -3);
    // Values and derivatives share one array of 64, so a write of either kind shows in the single
    // comparison that follows.
    vis_ShapeFuncdv(0, e.shape, e.maxi, e.maxj, e.maxk, p, a.data(), a.data());
    EXPECT_EQ(a, untouched) << e.shape << " " << e.maxi;
    char msg[64];
    std::snprintf(msg, sizeof msg, "maxi= %d, maxj= %d, maxk= %d", e.maxi, e.maxj, e.maxk);
    // Comparing the full list of reports also proves that there was exactly one.
    EXPECT_EQ(errors.All(),
              (std::vector<kittest::Report>{{"vis_ShapeFuncdv", SYS_ERROR_VALUE, msg}}));
  }
  // the members write nothing for orders outside their lists
  std::vector<double> a(64, -3);
  vis_ShapeTetSerendipdv(0, 5, p, a.data(), a.data());
  vis_ShapePyrSerendipdv(0, 5, p, a.data(), a.data());
  vis_ShapePyrLagrangedv(0, 5, p, a.data(), a.data());
  vis_ShapeTetLagrangedv(0, 5, p, a.data(), a.data());
  EXPECT_EQ(a, untouched);
  // The last pass of the loop left one report. The direct calls to the members add none: they
  // refuse silently and leave reporting to vis_ShapeFuncdv.
  EXPECT_EQ(errors.Count(), 1u);
}

// ---- Polygons and polyhedra ----

TEST(vis_ShapePolygon, SectorsOfASquare)
{
  // list a, b, c, d, a
  double v[5], d[10];
  // The first coordinate runs from 0 at the centre to 1 on the boundary. The second is 10 times
  // the edge number plus the fraction along that edge. At the centre the four corners share
  // equally and the repeated closing entry gets 0.
  const double centre[2] = {0, 0};
  vis_ShapePolygondv(0, 5, centre, v, d);
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{0.25, 0.25, 0.25, 0.25, 0}));
  // 30.5 is the middle of edge 3, from d to the closing a. The half for a goes to the last entry,
  // not to entry 0.
  const double edge[2] = {1, 30.5};
  vis_ShapePolygondv(1, 5, edge, v, nullptr);
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{0, 0, 0, 0.5, 0.5}));
  const double first[2] = {1, 0};
  vis_ShapeFuncSurfdv(1, 8, 5, 0, first, v, nullptr);
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{1, 0, 0, 0, 0}));

  // random points of a hexagon: partition of unity, derivatives with respect to the
  // sector triangle's coordinates (x, y) = (r (1 - c), r c), single precision agrees
  std::mt19937 rng(1040);
  std::uniform_real_distribution<double> u(0.05, 0.95);
  for (int trial = 0; trial < 50; ++trial) {
    const int k = trial % 6;
    const double x = u(rng) / 2, y = u(rng) / 2;
    // Turns triangle coordinates into the polygon's own pair. For k = 2, x = 0.3 and y = 0.1, r is
    // 0.4 and the second coordinate 20 + 0.1 / 0.4 = 20.25. Since r is divided by, the centre must
    // stay out of reach, which the range of u ensures.
    auto at = [k](double px, double py, double* out) {
      const double r = px + py, rs[2] = {r, 10.0 * k + py / r};
      vis_ShapePolygondv(1, 7, rs, out, nullptr);
    };
    const double rs[2] = {x + y, 10.0 * k + y / (x + y)};
    double val[7], der[14], sum = 0, dsum[2] = {0, 0};
    vis_ShapeFuncSurfdv(0, 8, 7, 0, rs, val, der);
    for (int i = 0; i < 7; ++i) sum += val[i], dsum[0] += der[2 * i], dsum[1] += der[2 * i + 1];
    EXPECT_NEAR(sum, 1, 1e-14);
    EXPECT_NEAR(dsum[0], 0, 1e-14);
    EXPECT_NEAR(dsum[1], 0, 1e-14);
    const double h = 1e-6;
    double p0[7], m0[7], p1[7], m1[7];
    at(x + h, y, p0), at(x - h, y, m0), at(x, y + h, p1), at(x, y - h, m1);
    for (int i = 0; i < 7; ++i) {
      // der holds derivatives by x and y, not by the pair passed in, so the differences move x and
      // y.
      EXPECT_NEAR(der[2 * i], (p0[i] - m0[i]) / (2 * h), 1e-7);
      EXPECT_NEAR(der[2 * i + 1], (p1[i] - m1[i]) / (2 * h), 1e-7);
    }
    const float rf[2] = {float(rs[0]), float(rs[1])};
    float vf[7];
    vis_ShapeFuncSurf(1, 8, 7, 0, rf, vf, nullptr);
    // The edge number uses up digits of the float: near 50 its steps are about 4e-6, so the
    // fraction is coarser and the tolerance wider than for doubles.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(vf[i], val[i], 1e-5);
  }
}

TEST(vis_ShapePolygon, SectorsOutsideThePolygonAreRefused)
{
  kittest::ErrorRecorder errors;
  // A square has edges 0 to 3, so 40.5 names a fifth one. The huge values and NAN fit no int, and
  // C++ leaves their conversion undefined, so the range has to be tested while the number is still
  // a double.
  for (const double s : {40.5, -10.0, 1e300, -1e300, double(NAN)}) {
    errors.Clear();
    double v[5] = {-1, -1, -1, -1, -1}, d[10];
    const double rs[2] = {0.5, s};
    vis_ShapeFuncSurfdv(0, 8, 5, 0, rs, v, d);
    EXPECT_EQ(v[0], -1) << s;
    EXPECT_EQ(v[4], -1) << s;
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last().name, "vis_ShapeFuncSurfdv");
    EXPECT_EQ(errors.Last().code, SYS_ERROR_VALUE);
    // The member called directly refuses the same points, not just the dispatcher in front of it.
    vis_ShapePolygondv(0, 5, rs, v, d);
    EXPECT_EQ(v[0], -1);
  }
  double v[2] = {-1, -1};
  const double rs[2] = {0.5, 0.5};
  // A list of one entry has no edge at all, so even the first sector is out of range.
  vis_ShapeFuncSurfdv(1, 8, 1, 0, rs, v, nullptr);
  EXPECT_EQ(v[0], -1);
}

// A unit cube as six closed quadrilateral loops of node ids 1 ... 8.
const std::vector<int> kCubeLoops = {1, 4, 3, 2, 1, 5, 6, 7, 8, 5, 1, 2, 6, 5, 1,
                                     2, 3, 7, 6, 2, 3, 4, 8, 7, 3, 4, 1, 5, 8, 4};
// A wedge: two triangles and three quadrilaterals.
const std::vector<int> kPrism = {1, 2, 3, 1, 4, 6, 5, 4, 1, 4, 5, 2,
                                 1, 2, 5, 6, 3, 2, 3, 6, 4, 1, 3};

TEST(vis_ShapeFuncPolyh, CentreFacesAndEdges)
{
  std::vector<double> v(30), d(90);
  const double centre[3] = {0, 0, 0};
  vis_ShapeFuncPolyhdv(0, kCubeLoops.data(), 30, centre, v.data(), d.data());
  // Ids count from 1, so entry 0 stays unused.
  double byNode[9] = {};
  for (int k = 0; k < 30; ++k) {
    // Six faces with four entries each share the centre, 1/24 apiece, and the closing entries get
    // nothing. A node is on three faces, so its entries add up to 3/24 = 1/8.
    EXPECT_DOUBLE_EQ(v[size_t(k)], k % 5 == 4 ? 0 : 1.0 / 24) << k;
    byNode[kCubeLoops[size_t(k)]] += v[size_t(k)];
  }
  for (int id = 1; id <= 8; ++id) EXPECT_NEAR(byNode[id], 1.0 / 8, 1e-15);
  // on the boundary at b = t = 0 the face centre of the edge's face takes it all,
  // spread over the face's entries after its start entry
  for (int e = 0; e < 24; ++e) {
    // Edges are numbered through all loops, four to a face, so edge 5 belongs to face 1 and
    // entries 6 to 9 must hold 0.25. A closed loop names each corner once among its last four
    // entries.
    const double x[3] = {1, 10.0 * e, 0};
    vis_ShapeFuncPolyhdv(1, kCubeLoops.data(), 30, x, v.data(), nullptr);
    const int face = e / 4;
    for (int k = 0; k < 30; ++k)
      EXPECT_DOUBLE_EQ(v[size_t(k)], k / 5 == face && k % 5 != 0 ? 0.25 : 0) << e << " " << k;
  }
  // random points: unity, zero derivative sums, derivatives with respect to the
  // tetrahedron's own coordinates (X, Y, Z) = (r (1 - b - t), r b, r t), float agrees
  std::mt19937 rng(1070);
  std::uniform_real_distribution<double> u(0.05, 0.3);
  for (int trial = 0; trial < 40; ++trial) {
    const std::vector<int>& list = trial % 2 ? kCubeLoops : kPrism;
    // The wedge has 2 * 3 + 3 * 4 = 18 loop edges, the cube 6 * 4 = 24. An edge shared by two
    // faces counts once in each.
    const int m = int(list.size()), edges = trial % 2 ? 24 : 18, e = trial % edges;
    const double X = u(rng), Y = u(rng), Z = u(rng);
    // Converts to the point format of the list: for e = 3, X = 0.1, Y = 0.2 and Z = 0.1, r is 0.4
    // and the point is (0.4, 30.5, 0.25).
    auto at = [&](double px, double py, double pz, double* out) {
      const double r = px + py + pz, x[3] = {r, 10.0 * e + py / r, pz / r};
      vis_ShapeFuncPolyhdv(1, list.data(), m, x, out, nullptr);
    };
    const double x[3] = {X + Y + Z, 10.0 * e + Y / (X + Y + Z), Z / (X + Y + Z)};
    vis_ShapeFuncPolyhdv(0, list.data(), m, x, v.data(), d.data());
    double sum = 0, ds[3] = {0, 0, 0};
    for (int k = 0; k < m; ++k) {
      sum += v[size_t(k)];
      for (int c = 0; c < 3; ++c) ds[c] += d[3 * size_t(k) + size_t(c)];
    }
    EXPECT_NEAR(sum, 1, 1e-14);
    for (double s : ds) EXPECT_NEAR(s, 0, 1e-14);
    const double h = 1e-6;
    std::vector<double> vp(static_cast<size_t>(m)), vm(static_cast<size_t>(m));
    for (int c = 0; c < 3; ++c) {
      // Only the coordinate numbered c moves, matching the c-th of the three derivatives stored
      // per entry.
      const double dx = c == 0 ? h : 0, dy = c == 1 ? h : 0, dz = c == 2 ? h : 0;
      at(X + dx, Y + dy, Z + dz, vp.data());
      at(X - dx, Y - dy, Z - dz, vm.data());
      for (int k = 0; k < m; ++k)
        EXPECT_NEAR(d[3 * size_t(k) + size_t(c)], (vp[size_t(k)] - vm[size_t(k)]) / (2 * h), 1e-7);
    }
    const float xf[3] = {float(x[0]), float(x[1]), float(x[2])};
    std::vector<float> vf(static_cast<size_t>(m)), df(3 * static_cast<size_t>(m));
    vis_ShapeFuncPolyh(0, list.data(), m, xf, vf.data(), df.data());
    for (int k = 0; k < m; ++k) EXPECT_NEAR(vf[size_t(k)], v[size_t(k)], 1e-5);
  }
}

TEST(vis_ShapeFuncPolyh, ListsOutsideTheTablesAreRefused)
{
  kittest::ErrorRecorder errors;
  // the longest list that fits: 1024 closed triangles
  std::vector<int> big;
  for (int f = 0; big.size() + 4 <= 4096; ++f)
    for (int id : {1, 2 + f, 3 + f, 1}) big.push_back(id);
  big.resize(4096, 7);
  const double x[3] = {0.5, 0.2, 0.3};
  // One entry more than the list has; it must still be -1 afterwards, which shows that nothing was
  // written past the end.
  std::vector<double> v(4097, -1);
  vis_ShapeFuncPolyhdv(1, big.data(), 4096, x, v.data(), nullptr);
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(v[4096], -1);
  big.push_back(7);
  // The accepted call filled v, so it is reset before the refusal is checked.
  std::fill(v.begin(), v.end(), -1);
  vis_ShapeFuncPolyhdv(1, big.data(), 4097, x, v.data(), nullptr);
  // A list that is too long has its own error code, apart from the value error used for the other
  // refusals.
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vis_ShapeFuncPolyhdv", SYS_ERROR_OVERFLOW, "length= 4097"}));
  EXPECT_EQ(v, std::vector<double>(4097, -1));
  // an open last face, a list too short to close, an edge the list does not have
  struct Bad {
    // One refused call: the loop list, the edge coordinate and the expected text. The wedge's
    // edges are 0 to 17, so 180.2 would be edge 18.
    std::vector<int> list;
    double s;
    std::string message;
  };
  const Bad bad[] = {{{1, 2, 3, 1, 4, 5, 6}, 0.2, "length= 7"},
                     {{1}, 0.2, "length= 1"},
                     {kPrism, 180.2, "s= 180.2"},
                     {kPrism, -10.2, "s= -10.2"},
                     {kPrism, 1e30, "s= 1e+30"}};
  for (const Bad& b : bad) {
    errors.Clear();
    const int m = int(b.list.size());
    // Sized exactly to the list, with three derivatives per entry, and preset so that a partial
    // write before the refusal would show.
    std::vector<float> vf(size_t(m), -1), df(3 * size_t(m), -1);
    const float xf[3] = {0.5f, float(b.s), 0.3f};
    vis_ShapeFuncPolyh(0, b.list.data(), m, xf, vf.data(), df.data());
    EXPECT_EQ(vf, std::vector<float>(size_t(m), -1)) << b.message;
    EXPECT_EQ(df, std::vector<float>(3 * size_t(m), -1)) << b.message;
    ASSERT_EQ(errors.Count(), 1u) << b.message;
    EXPECT_EQ(errors.Last().name, "vis_ShapeFuncPolyh");
    EXPECT_EQ(errors.Last().code, SYS_ERROR_VALUE);
    if (b.s == 0.2 || b.s == 1e30) EXPECT_EQ(errors.Last().message, b.message);
  }
}

}  // namespace
