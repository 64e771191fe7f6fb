// Transfer matrices from integration points to nodes: worked rows, the exact
// extrapolation of linear fields, the completion of mid-side rows, and every
// refusal leaving the matrix as it was.
#include "vis/vis_Gauss.h"
#include "vis/vis_GaussNode.h"
#include "vis/vis_GaussNode_p.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vis_gaussnode_test {

// Fills buffers before a call. It is only ever assigned, never computed, so an exact comparison
// tells whether an entry was written.
constexpr double kGarbage = -777.0;

// The outcome of one builder call, with the matrix stored row by row: one row for each node, one
// column for each possible point. The status starts at -1, so a builder that never sets it passes
// neither the check for 0 nor the one for 1.
struct Built {
  int status = -1, width = 0, rows = 0;
  std::vector<double> m;
  double at(int r, int c) const { return m[size_t(r * width + c)]; }
};

// One builder call: kind 1 line (a = rule type), 2 surface (a = family), 3
// solid.
struct RuleCase {
  const char* what;
  // A negative npt selects another rule with as many points, such as -3 for the edge midpoints of
  // a triangle.
  int kind, a, npt, shape, maxi, maxj, maxk;
};

// The matrix of the element's rows, filled with garbage before the call.
Built Build(int kind, int a, int npt, int shape, int maxi, int maxj, int maxk)
{
  Built b;
  // The row width is fixed by the kind, not by the point count: a 2-point line rule uses columns 0
  // and 1 of 3.
  b.width = kind == 1 ? 3 : kind == 2 ? 16 : 64;
  // A line's row count is taken from maxi, where 0 stands for the plain two-node line. The other
  // kinds ask the shape for its number of nodes.
  if (kind == 1)
    b.rows = maxi == 0 ? 2 : maxi;
  else
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &b.rows);
  // Keeps at least one row, so the buffer is never empty when the shape has no nodes to report,
  // and a refused call still has entries to check.
  b.m.assign(size_t(b.width * (b.rows > 0 ? b.rows : 1)), kGarbage);
  if (kind == 1)
    vis_GaussNodeMatrixLine(a, npt, maxi, b.m.data(), &b.status);
  else if (kind == 2)
    vis_GaussNodeMatrixSurf(a, npt, shape, maxi, maxj, b.m.data(), &b.status);
  else
    vis_GaussNodeMatrixSolid(npt, shape, maxi, maxj, maxk, b.m.data(), &b.status);
  return b;
}

TEST(vis_GaussNode, WorkedRows)
{
  // The two Gauss points lie at -1/sqrt(3) and 1/sqrt(3). Extending the straight line through them
  // to the node at -1 weights them (1 + r3) / 2 = 1.366 and (1 - r3) / 2 = -0.366, which sum to 1.
  // The quadrilateral's weights are products of these: 1.866, -0.5, -0.5 and 0.134. Two Lobatto
  // points sit on the nodes themselves, hence the unit rows.
  const double r3 = std::sqrt(3.0);
  struct Row {
    const char* what;
    Built b;
    int row;
    std::vector<double> expect;
  } const rows[] = {
      {"Gauss line 2", Build(1, 1, 2, 1, 0, 0, 0), 0, {(1 + r3) / 2, (1 - r3) / 2, 0}},
      {"Gauss line 2", Build(1, 1, 2, 1, 0, 0, 0), 1, {(1 - r3) / 2, (1 + r3) / 2, 0}},
      {"Lobatto line 2", Build(1, 2, 2, 1, 2, 0, 0), 0, {1, 0, 0}},
      {"Lobatto line 2", Build(1, 2, 2, 1, 2, 0, 0), 1, {0, 1, 0}},
      {"Gauss line 1", Build(1, 1, 1, 1, 0, 0, 0), 1, {1, 0, 0}},
      {"quadrilateral 4", Build(2, 1, 4, 3, 0, 0, 0), 0, {1 + r3 / 2, -0.5, -0.5, 1 - r3 / 2}},
      {"quadrilateral 4", Build(2, 1, 4, 3, 0, 0, 0), 2, {1 - r3 / 2, -0.5, -0.5, 1 + r3 / 2}},
      {"quadrilateral 1", Build(2, 1, 1, 3, 0, 0, 0), 3, {1, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(r.b.status, 0);
    // Compares only the columns given; the first row of the table names all three of its columns,
    // the quadrilateral rows just 4 of 16.
    for (size_t c = 0; c < r.expect.size(); ++c)
      EXPECT_NEAR(r.b.at(r.row, int(c)), r.expect[c], 1e-12) << c;
  }
}

// A field linear in the natural coordinates.
double Linear(const double* x)
{
  // Reads three coordinates for every shape. Those an element lacks are zero, so on a line the
  // field is 0.7 + 1.5 * x[0].
  return 0.7 + 1.5 * x[0] - 2.25 * x[1] + 0.5 * x[2];
}

TEST(vis_GaussNode, ExtrapolatesLinearFieldsAndCompletesMidsideRows)
{
  const RuleCase cases[] = {
      {"line, 2 Gauss points", 1, 1, 2, 1, 0, 0, 0},
      {"3-node line, 3 Gauss points", 1, 1, 3, 1, 3, 0, 0},
      {"Lobatto 3-node line, 3 points", 1, 2, 3, 1, 3, 0, 0},
      {"triangle, 3 points", 2, 1, 3, 2, 0, 0, 0},
      {"6-node triangle, edge midpoints", 2, 1, -3, 2, 3, 0, 0},
      {"quadrilateral, 4 points", 2, 1, 4, 3, 0, 0, 0},
      {"8-node quadrilateral, 4 points", 2, 1, 4, 3, 3, 0, 0},
      {"9-node quadrilateral, 9 points", 2, 1, 9, 3, 3, 3, 0},
      {"tetrahedron, 4 points", 3, 0, 4, 4, 0, 0, 0},
      {"10-node tetrahedron, 11 points", 3, 0, 11, 4, 3, 0, 0},
      {"wedge, 6 points", 3, 0, 6, 6, 0, 0, 0},
      {"15-node wedge, edge midpoints", 3, 0, -6, 6, 3, 0, 0},
      {"hexahedron, 8 points", 3, 0, 8, 7, 0, 0, 0},
      {"20-node hexahedron, 8 points", 3, 0, 8, 7, 3, 0, 0},
      {"27-node hexahedron, 27 points", 3, 0, 27, 7, 3, 3, 3},
      {"hexahedron without edge 5, 8 points", 3, 0, 8, 7, 3, 1 << 21, 0},
  };
  for (const RuleCase& k : cases) {
    SCOPED_TRACE(k.what);
    const Built b = Build(k.kind, k.a, k.npt, k.shape, k.maxi, k.maxj, k.maxk);
    ASSERT_EQ(b.status, 0);
    const int np = k.npt < 0 ? -k.npt : k.npt;
    // Two components sampled at the rule's points: the field and 3 times it.
    std::vector<double> pv(size_t(2 * np));
    for (int i = 0; i < np; ++i) {
      // Zeroed because the line rule sets only the first coordinate, while Linear reads all three.
      double x[3] = {0, 0, 0}, f[3];
      if (k.kind == 1)
        vis_Gauss1DPoint(k.a, i, k.npt, &x[0], &f[0]);
      else if (k.kind == 2)
        vis_Gauss2DPoint(k.a, k.shape, i, k.npt, x, f);
      else
        vis_Gauss3DPoint(k.shape, i, k.npt, x, f);
      // Components are interleaved by point: point i has its field value at 2 * i and the tripled
      // one at 2 * i + 1. The node values use the same layout, so a mix-up of components would
      // show.
      pv[size_t(2 * i)] = Linear(x);
      pv[size_t(2 * i + 1)] = 3 * Linear(x);
    }
    // Holds garbage at first, so a node the apply function skips fails the comparison below.
    std::vector<double> nv(size_t(2 * b.rows), kGarbage);
    if (k.kind == 1)
      vis_GaussNodeApplyLine(k.npt, b.rows, 2, b.m.data(), pv.data(), nv.data());
    else if (k.kind == 2)
      vis_GaussNodeApplySurf(k.npt, b.rows, 2, b.m.data(), pv.data(), nv.data());
    else
      vis_GaussNodeApplySolid(k.npt, b.rows, 2, b.m.data(), pv.data(), nv.data());
    std::vector<double> nat(size_t(3 * b.rows), 0.0);
    // Unused directions are passed as 0, so the node coordinates are those of the very element the
    // matrix was built for.
    vis_ShapeNodeNat(k.shape, k.maxi, k.kind == 1 ? 0 : k.maxj, k.kind == 3 ? k.maxk : 0,
                     nat.data());
    for (int r = 0; r < b.rows; ++r) {
      EXPECT_NEAR(nv[size_t(2 * r)], Linear(&nat[size_t(3 * r)]), 1e-12) << "node " << r;
      // The tolerance grows with the factor 3, as the rounding error does.
      EXPECT_NEAR(nv[size_t(2 * r + 1)], 3 * Linear(&nat[size_t(3 * r)]), 3e-12) << "node " << r;
      // Columns beyond the rule's points must be exact zeros, which also proves that the builder
      // overwrote the garbage there.
      for (int c = np; c < b.width; ++c)
        ASSERT_EQ(b.at(r, c), 0.0) << "row " << r << " column " << c;
    }
    // A negative count applies as its magnitude.
    std::vector<double> neg(nv.size(), kGarbage);
    // Done only for solids. The builder refuses -8 points for a hexahedron, but the apply function
    // takes just the magnitude, so the same products are summed and the results match exactly.
    if (k.kind == 3) {
      vis_GaussNodeApplySolid(-np, b.rows, 2, b.m.data(), pv.data(), neg.data());
      EXPECT_EQ(neg, nv);
    }
  }
  // Mid-side rows are the means of their corner rows.
  const Built q8 = Build(2, 1, 4, 3, 3, 0, 0);
  // Node 4 lies midway between corners 0 and 1. Compared exactly, as the row is meant to be this
  // very mean and not a separate extrapolation.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(q8.at(4, c), 0.5 * (q8.at(0, c) + q8.at(1, c)));
  const Built h20 = Build(3, 0, 8, 7, 3, 0, 0);
  // Node 19 is the middle of the upright edge from corner 3 to corner 7.
  for (int c = 0; c < 64; ++c) EXPECT_EQ(h20.at(19, c), 0.5 * (h20.at(3, c) + h20.at(7, c)));
}

TEST(vis_GaussNode, OnePointGivesItsValueEverywhere)
{
  // (Not the pyramid: its linear shape functions are not polynomials, so one
  // point does not integrate them exactly.)
  struct Case {
    int kind, a, shape, maxi, maxj, maxk;
  } const cases[] = {{1, 1, 1, 3, 0, 0}, {2, 1, 2, 3, 0, 0}, {2, 1, 3, 3, 0, 0},
                     {3, 0, 4, 0, 0, 0}, {3, 0, 6, 0, 0, 0}, {3, 0, 7, 3, 3, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    const Built b = Build(k.kind, k.a, 1, k.shape, k.maxi, k.maxj, k.maxk);
    ASSERT_EQ(b.status, 0);
    // The solids' mass rule is of four points a direction, whose tables hold
    // ten decimals.
    for (int r = 0; r < b.rows; ++r) EXPECT_NEAR(b.at(r, 0), 1.0, k.kind == 3 ? 1e-9 : 1e-14) << r;
  }
}

TEST(vis_GaussNode, RefusalsLeaveTheMatrixUntouched)
{
  // Several counts fail for exceeding the row width: 4 points against 3 columns, 25 against 16,
  // 125 against 64. The most negative int is written as a difference because 2147483648 is no int
  // literal, and it has no positive counterpart to use as a magnitude.
  const RuleCase cases[] = {
      {"line, no points", 1, 1, 0, 1, 0, 0, 0},
      {"line, more points than columns", 1, 1, 4, 1, 0, 0, 0},
      {"line, one Lobatto point", 1, 2, 1, 1, 0, 0, 0},
      {"quadrilateral, 5 points", 2, 1, 5, 3, 0, 0, 0},
      {"quadrilateral, 25 points", 2, 1, 25, 3, 0, 0, 0},
      {"triangle, 2 points", 2, 1, 2, 2, 0, 0, 0},
      {"surface rule on a tetrahedron", 2, 1, 4, 4, 0, 0, 0},
      {"nodal family (no mass rule)", 2, 2, 4, 3, 0, 0, 0},
      {"hexahedron, 7 points", 3, 0, 7, 7, 0, 0, 0},
      {"hexahedron, 125 points", 3, 0, 125, 7, 0, 0, 0},
      {"hexahedron, -8 points", 3, 0, -8, 7, 0, 0, 0},
      {"tetrahedron, 2 points", 3, 0, 2, 4, 0, 0, 0},
      {"solid rule on a quadrilateral", 3, 0, 4, 3, 0, 0, 0},
      {"lattice hexahedron", 3, 0, 8, 7, 6, 6, 6},
      {"most negative count", 3, 0, -2147483647 - 1, 7, 0, 0, 0},
  };
  for (const RuleCase& k : cases) {
    SCOPED_TRACE(k.what);
    const Built b = Build(k.kind, k.a, k.npt, k.shape, k.maxi, k.maxj, k.maxk);
    EXPECT_EQ(b.status, 1);
    // Every entry must still be garbage, so a builder has to settle on refusal before it writes
    // its first value.
    for (double v : b.m) ASSERT_EQ(v, kGarbage);
  }
  // A mass rule whose points all coincide makes a singular mass matrix.
  vis_gaussnode::Points mass, elem;
  mass.n = 4, elem.n = 4;
  // All four mass points fall on (0.25, 0.25), so each adds a multiple of the same matrix and the
  // sum has rank 1 where four nodes need rank 4. The element points are distinct: i % 2 picks the
  // sign of the first coordinate and i / 2 that of the second.
  for (int i = 0; i < 4; ++i) {
    mass.nat[i][0] = mass.nat[i][1] = 0.25, mass.w[i] = 1;
    elem.nat[i][0] = i % 2 ? 0.5 : -0.5, elem.nat[i][1] = i / 2 ? 0.5 : -0.5, elem.w[i] = 1;
  }
  std::vector<double> m(4 * 16, kGarbage);
  EXPECT_EQ(vis_gaussnode::Build(3, 0, 0, 0, 16, mass, elem, m.data()), 1);
  for (double v : m) ASSERT_EQ(v, kGarbage);
  // Spreading the mass points over the four distinct places, with weights unchanged, makes the
  // same call succeed. This ties the refusal above to the coinciding points alone.
  for (int i = 0; i < 4; ++i)
    mass.nat[i][0] = i % 2 ? 0.5 : -0.5, mass.nat[i][1] = i / 2 ? 0.5 : -0.5;
  EXPECT_EQ(vis_gaussnode::Build(3, 0, 0, 0, 16, mass, elem, m.data()), 0);

  // The apply functions write nothing for more points than the row holds.
  const std::vector<double> pv(65 * 2, 1.0);
  // Sized for 8 nodes of two components, the largest row count passed below.
  std::vector<double> nv(8 * 2, kGarbage);
  // The first three calls are each one point past the row width: 4 against 3, 17 against 16 and 65
  // against 64. The last has a magnitude that overflows int, so it must be caught without simply
  // negating it.
  vis_GaussNodeApplyLine(4, 2, 2, m.data(), pv.data(), nv.data());
  vis_GaussNodeApplySurf(-17, 4, 2, m.data(), pv.data(), nv.data());
  vis_GaussNodeApplySolid(65, 8, 2, m.data(), pv.data(), nv.data());
  vis_GaussNodeApplySolid(-2147483647 - 1, 8, 2, m.data(), pv.data(), nv.data());
  for (double v : nv) EXPECT_EQ(v, kGarbage);
}

}  // namespace vis_gaussnode_test
