// Jacobian signs at element nodes: the fixed derivative tables of the
// quadratic solids against central differences of their shape functions,
// affine maps giving det A at every node, the worked surface and line cases,
// every surface order under an affine map, folds, degenerate and refused
// elements.
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeJacobianSign.h"
#include "vis/vis_ShapeJacobianSign_p.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using JsP = std::array<double, 3>;
using JsFunc = std::function<double(int, double, double, double)>;

// The quadratic solids as functions of the natural point, with the natural
// position of each node.
struct JsSolid {
  // Nodes are numbered corners first, so an index below corners is a corner node and the rest lie
  // on edges; the corner-only checks depend on this order.
  int shape, nodes, corners;
  std::vector<JsP> nat;
  // N(m, x, y, z) is the value of node m's function at a natural point: 1 at nat[m] and 0 at the
  // other nodes.
  JsFunc N;
};

// Keeps the corners in front and appends one midpoint per edge, so edge i becomes node c.size() +
// i. The order of the edge list therefore fixes the node numbering and must agree with the
// functions in N.
std::vector<JsP> JsMidEdges(const std::vector<JsP>& c, const std::vector<std::array<int, 2>>& e)
{
  std::vector<JsP> p = c;
  for (const auto& [a, b] : e)
    p.push_back({(c[a][0] + c[b][0]) / 2, (c[a][1] + c[b][1]) / 2, (c[a][2] + c[b][2]) / 2});
  return p;
}

JsSolid JsTet()
{
  const std::vector<std::array<int, 2>> e = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  // The lambda captures the edge table by value because it is stored in the returned JsSolid and
  // outlives this function's locals. The other builders do the same.
  auto N = [e](int m, double x, double y, double z) {
    const double L[4] = {1 - x - y - z, x, y, z};
    // The factor 2L - 1 makes a corner function vanish at the midpoints of its own edges, where L
    // = 1/2. An edge function is 4 * 1/2 * 1/2 = 1 at its midpoint.
    if (m < 4) return L[m] * (2 * L[m] - 1);
    return 4 * L[e[m - 4][0]] * L[e[m - 4][1]];
  };
  return {4, 10, 4, JsMidEdges({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, e), N};
}

JsSolid JsPyramid()
{
  const int ab[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  auto N = [ab](int m, double x, double y, double z) {
    // p falls from 1 on the base (z = -1) to 0 at the apex (z = 1). Each function that depends on
    // x or y carries a factor p, so at z = 1 those derivatives vanish and the determinant would be
    // zero for any coordinates.
    const double p = (1 - z) / 2;
    if (m < 4) {
      const double a = ab[m][0], b = ab[m][1];
      // At its own corner p = 1 and this gives 0.25 * 2 * 2 * (1 + 1 - 1) = 1. At the slanted-edge
      // node above it p = 1/2, and the last factor becomes zero.
      return 0.25 * p * (1 + a * x) * (1 + b * y) * (p * a * x + p * b * y - 1);
    }
    if (m == 4) return (1 - p) * (1 - 2 * p);
    if (m == 5) return 0.5 * p * p * (1 - y) * (1 - x * x);
    if (m == 6) return 0.5 * p * p * (1 + x) * (1 - y * y);
    if (m == 7) return 0.5 * p * p * (1 + y) * (1 - x * x);
    if (m == 8) return 0.5 * p * p * (1 - x) * (1 - y * y);
    const double a = ab[m - 9][0], b = ab[m - 9][1];
    return p * (1 - p) * (1 + a * x) * (1 + b * y);
  };
  std::vector<JsP> nat = JsMidEdges({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {0, 0, 1}},
                                    {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  // The slanted-edge nodes sit at the corners' own x and y with z = 0. Averaging a base corner
  // with the apex would give (+-0.5, +-0.5, 0) instead, so these four are not built by JsMidEdges.
  for (const auto& s : ab) nat.push_back({double(s[0]), double(s[1]), 0});
  return {5, 13, 5, nat, N};
}

JsSolid JsWedge()
{
  const std::vector<std::array<int, 2>> e = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}};
  auto N = [e](int m, double x, double y, double z) {
    const double L[6] = {1 - x - y, x, y, 1 - x - y, x, y};
    const double zi[6] = {-1, -1, -1, 1, 1, 1};
    // The subtracted term clears the corner function at the middle of its vertical edge: with L =
    // 1 and z = 0 it is 0.5 - 0.5 = 0. At the corner itself 1 - z * z is zero, which leaves 0.5 *
    // 1 * 2 = 1.
    if (m < 6) return 0.5 * L[m] * (2 * L[m] - 1) * (1 + zi[m] * z) - 0.5 * L[m] * (1 - z * z);
    // Both ends of these edges lie on the same layer, so the first end's zi serves for the pair.
    if (m < 12) return 2 * L[e[m - 6][0]] * L[e[m - 6][1]] * (1 + zi[e[m - 6][0]] * z);
    return L[m - 12] * (1 - z * z);
  };
  std::vector<JsP> nat =
      JsMidEdges({{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, e);
  for (int i = 0; i < 3; ++i) nat.push_back({nat[i][0], nat[i][1], 0});
  return {6, 15, 6, nat, N};
}

JsSolid JsHex()
{
  const std::vector<JsP> c = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const std::vector<JsP> nat = JsMidEdges(c, {{0, 1},
                                              {1, 2},
                                              {2, 3},
                                              {3, 0},
                                              {4, 5},
                                              {5, 6},
                                              {6, 7},
                                              {7, 4},
                                              {0, 4},
                                              {1, 5},
                                              {2, 6},
                                              {3, 7}});
  auto N = [nat](int m, double x, double y, double z) {
    const double a = nat[m][0], b = nat[m][1], g = nat[m][2];
    if (m < 8) return (1 + a * x) * (1 + b * y) * (1 + g * z) * (a * x + b * y + g * z - 2) / 8;
    // An edge node has exactly one zero coordinate, the one its edge runs along. The comparison
    // with 0 is exact because (-1 + 1) / 2 has no rounding.
    if (a == 0) return (1 - x * x) * (1 + b * y) * (1 + g * z) / 4;
    if (b == 0) return (1 - y * y) * (1 + a * x) * (1 + g * z) / 4;
    return (1 - z * z) * (1 + a * x) * (1 + b * y) / 4;
  };
  return {7, 20, 8, nat, N};
}

const std::vector<JsSolid>& JsSolids()
{
  static const std::vector<JsSolid> s = {JsTet(), JsPyramid(), JsWedge(), JsHex()};
  return s;
}

// Applies x = A p + b with A stored row by row, and returns the coordinates flat, three per node,
// as the vis_ calls take them.
std::vector<double> JsMapped(const std::vector<JsP>& nat, const double a[9], const JsP& b)
{
  std::vector<double> x;
  for (const JsP& p : nat)
    for (int i = 0; i < 3; ++i)
      x.push_back(a[3 * i] * p[0] + a[3 * i + 1] * p[1] + a[3 * i + 2] * p[2] + b[i]);
  return x;
}

TEST(vis_ShapeJacobianSign, DerivativeTablesMatchTheShapeFunctions)
{
  // Every function is at most quadratic in each single variable, so a central difference has no
  // truncation error. Only rounding remains, about 1e-16 / 1e-5 = 1e-11, well inside the 1e-9
  // tolerance.
  const double h = 1e-5;
  for (const JsSolid& s : JsSolids()) {
    int n = 0;
    const signed char* t = vis_quadjac::Derivatives(s.shape, &n);
    // Stops here on a wrong count, since n is also the stride of the table indexing below.
    ASSERT_EQ(n, s.nodes);
    for (int k = 0; k < n; ++k) {
      // the apex's row is taken at the natural origin
      const JsP at = s.shape == 5 && k == 4 ? JsP{0, 0, 0} : s.nat[k];
      for (int m = 0; m < n; ++m)
        for (int d = 0; d < 3; ++d) {
          JsP lo = at, hi = at;
          lo[d] -= h, hi[d] += h;
          const double want = (s.N(m, hi[0], hi[1], hi[2]) - s.N(m, lo[0], lo[1], lo[2])) / (2 * h);
          // The table holds sixteenths in signed chars: row k is the node of evaluation, then
          // function m, then direction d. For the tetrahedron at node 0, function 0 has x
          // derivative -3, stored as -48.
          ASSERT_NEAR(t[3 * n * k + 3 * m + d] / 16.0, want, 1e-9)
              << "shape " << s.shape << " node " << k << " function " << m << " d" << d;
        }
    }
  }
  // Starting from -1 shows that the call itself writes the 0 for a shape without a table.
  int n = -1;
  EXPECT_EQ(vis_quadjac::Derivatives(3, &n), nullptr);
  EXPECT_EQ(n, 0);
}

// The functions reproduce linear fields, so mapping the natural nodes by A gives the Jacobian A at
// every node. The translation b must drop out, and a mirrored map must keep its negative sign.
TEST(vis_ShapeJacobianSign, AffineSolidsGiveTheMapDeterminant)
{
  struct Map {
    const char* what;
    double a[9];
    JsP b;
    double det;
  };
  // The sheared case by hand: 1 * (2 * 1.5) - 0.5 * (0 * 1.5 - 0.25 * 0.3) = 3 + 0.0375 = 3.0375.
  const std::vector<Map> maps = {
      {"natural", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 1},
      {"doubled", {2, 0, 0, 0, 2, 0, 0, 0, 2}, {0, 0, 0}, 8},
      {"mirrored in x", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, -1},
      {"sheared and moved", {1, 0.5, 0, 0, 2, 0.25, 0.3, 0, 1.5}, {3, -2, 7}, 3.0375},
      {"turned", {0, -1, 0, 1, 0, 0, 0, 0, 3}, {1, 1, 1}, 3},
  };
  for (const JsSolid& s : JsSolids())
    for (const Map& m : maps) {
      const std::vector<double> x = JsMapped(s.nat, m.a, m.b);
      std::vector<double> det(s.nodes, 99);
      vis_ShapeQuadJacDetdv(0, s.shape, x.data(), det.data());
      for (int k = 0; k < s.nodes; ++k)
        EXPECT_NEAR(det[k], m.det, 1e-12) << s.shape << " " << m.what << " node " << k;
    }

  // the straight-edged pyramid (slanted mid-edge nodes at their edges'
  // midpoints, not at the natural ones) under the same maps
  std::vector<JsP> straight =
      JsMidEdges({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}},
                 {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}});
  // With straight edges the unmapped pyramid is X = p x, Y = p y, Z = 1 - p, where p = (1 - z) /
  // 2, so the determinant is p * p / 2. That is 0.5 on the base and 0.125 at z = 0, which covers
  // nodes 9 to 12 and the apex's row as well.
  for (const Map& m : maps) {
    const std::vector<double> x = JsMapped(straight, m.a, m.b);
    std::vector<double> det(13, 99);
    vis_ShapeQuadJacDetdv(0, 5, x.data(), det.data());
    for (int k = 0; k < 13; ++k)
      EXPECT_NEAR(det[k], m.det * (k == 4 || k >= 9 ? 0.125 : 0.5), 1e-12) << m.what << " " << k;
  }

  // the unit cube filled by the hexahedron
  const double half[9] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
  std::vector<double> x = JsMapped(JsHex().nat, half, {0.5, 0.5, 0.5}), det(20);
  vis_ShapeQuadJacDetdv(0, 7, x.data(), det.data());
  for (double v : det) EXPECT_NEAR(v, 0.125, 1e-15);
}

TEST(vis_ShapeJacobianSign, SolidCornersFoldsAndOtherShapes)
{
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const JsSolid& s : JsSolids()) {
    const std::vector<double> x = JsMapped(s.nat, id, {0, 0, 0});
    std::vector<double> det(s.nodes, 99);
    vis_ShapeQuadJacDetdv(1, s.shape, x.data(), det.data());
    // For corners this compares a value with itself, so it constrains only the later nodes: mode 1
    // must leave them at 99. The next loop shows that the corners were written.
    for (int k = 0; k < s.nodes; ++k) EXPECT_EQ(det[k], k < s.corners ? det[k] : 99) << k;
    for (int k = 0; k < s.corners; ++k) EXPECT_NE(det[k], 99);
  }
  // the hexahedron's mid-edge node 8 (edge 0-1) pushed past corner 0
  std::vector<double> x = JsMapped(JsHex().nat, id, {0, 0, 0}), det(20);
  // Along edge 0-1 the x derivative at corner 0 is -1.5 * (-1) + 2 * (-1.5) - 0.5 * 1 = -2, and at
  // corner 1 it is -0.5 + 3 + 1.5 = 4. One moved node thus folds only one end of its edge.
  x[3 * 8] = -1.5;
  vis_ShapeQuadJacDetdv(1, 7, x.data(), det.data());
  EXPECT_LT(det[0], 0);
  EXPECT_GT(det[1], 0);
  for (const int shape : {-1, 1, 2, 3, 8, 9}) {
    std::vector<double> out(20, 99);
    vis_ShapeQuadJacDetdv(0, shape, x.data(), out.data());
    EXPECT_EQ(out, std::vector<double>(20, 99)) << shape;
  }
}

// Holds 20 values preset to 99 and a flag preset to -1, so an entry or flag the call did not write
// can be told from a real result.
struct JsResult {
  std::vector<double> v;
  int flag = -1;
};

JsResult JsSurf(int mode, int shape, int maxi, int maxj, const std::vector<double>& x)
{
  JsResult r{std::vector<double>(20, 99)};
  vis_ShapeSurfJacSigndv(mode, shape, maxi, maxj, x.data(), r.v.data(), &r.flag);
  return r;
}

JsResult JsLine(int mode, int maxi, const std::vector<double>& x, int shape = 1)
{
  JsResult r{std::vector<double>(20, 99)};
  vis_ShapeLineJacSigndv(mode, shape, maxi, x.data(), r.v.data(), &r.flag);
  return r;
}

// Filling up with 99 makes JsExpect also check that nothing was written past the expected values;
// an empty list means nothing was written at all.
std::vector<double> JsPad(std::vector<double> v)
{
  v.resize(20, 99);
  return v;
}

void JsExpect(const JsResult& r, const std::vector<double>& want, int flag, const char* what)
{
  EXPECT_EQ(r.flag, flag) << what;
  const std::vector<double> w = JsPad(want);
  for (size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(r.v[k], w[k], 1e-14) << what << " " << k;
}

TEST(vis_ShapeJacobianSign, WorkedSurfacesAndLines)
{
  const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<double> clockwise = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  std::vector<double> crossed = square;
  // Moves corner 3 to (0.8, 0.2), across the diagonal 0-2. Its edge cross product is (-0.8)(0.8) -
  // (-0.2)(0.2) = -0.6, a quarter of which is the expected -0.15.
  crossed[9] = 0.8, crossed[10] = 0.2;
  JsExpect(JsSurf(1, 3, 0, 0, square), {0.25, 0.25, 0.25, 0.25}, 0, "square");
  // Reversing the node order keeps the values positive: signs are relative to the element's own
  // orientation, not to the z axis.
  JsExpect(JsSurf(0, 3, 0, 0, clockwise), {0.25, 0.25, 0.25, 0.25}, 0, "clockwise square");
  JsExpect(JsSurf(1, 2, 0, 0, {0, 0, 0, 1, 0, 0, 0, 1, 0}), {1, 1, 1}, 0, "triangle");
  JsExpect(JsSurf(1, 3, 0, 0, crossed), {0.05, 0.25, 0.05, -0.15}, 1, "corner 3 across");
  JsExpect(JsLine(1, 0, {0, 0, 0, 2, 0, 0}), {1, 1}, 0, "line");
  JsExpect(JsLine(0, 0, {0, 0, 0, 2, 0, 0}), {1, 1}, 0, "line, every node");

  // polygons: the corner cross products of a square, a dented pentagon
  JsExpect(JsSurf(0, 8, 4, 0, square), {1, 1, 1, 1}, 0, "square polygon");
  // Polygon values are the cross products themselves, not quartered as for the quadrilateral. At
  // the dent (1, 0.5) the edges (-1, 1.5) and (1, 1.5) give -1.5 - 1.5 = -3.
  JsExpect(JsSurf(0, 8, 5, 0, {0, 0, 0, 2, 0, 0, 2, 2, 0, 1, 0.5, 0, 0, 2, 0}), {4, 4, 2, -3, 2}, 1,
           "dented pentagon");

  // a 3-node line whose interior node lies beyond its last end
  double nat[9];
  int pos[4];
  vis_ShapeNodeNat(1, 3, 0, 0, nat);
  vis_ShapeCornerNodes(1, 3, 0, 0, pos);
  std::vector<double> line(9, 0.0);
  for (int k = 0; k < 3; ++k) line[3 * k] = nat[3 * k] + 1;  // 0 .. 2 along x
  // The three node indices add up to 3, so taking away the two ends leaves the interior node
  // without assuming a node order.
  const int mid = 3 - pos[0] - pos[1];
  JsExpect(JsLine(0, 3, line), {1, 1, 1}, 0, "straight 3-node line");
  // With the ends at 0 and 2, the derivative is 2 * 2.5 - 1 = 4 at one end and -2 * 2.5 + 3 = -2
  // at the other. The test takes the smaller value, so it does not depend on which end comes
  // first.
  line[3 * mid] = 2.5;
  const JsResult r = JsLine(1, 3, line);
  EXPECT_EQ(r.flag, 1);
  EXPECT_LT(std::fmin(r.v[0], r.v[1]), 0);
  EXPECT_EQ(r.v[2], 99);
}

TEST(vis_ShapeJacobianSign, EverySurfaceOrderUnderAnAffineMap)
{
  const double a1[3] = {2, 0.5, -1}, a2[3] = {0.25, 1.5, 0.75}, b[3] = {4, -3, 2};
  const double c[3] = {a1[1] * a2[2] - a1[2] * a2[1], a1[2] * a2[0] - a1[0] * a2[2],
                       a1[0] * a2[1] - a1[1] * a2[0]};
  // The tangents of x = a1 r + a2 s + b are a1 and a2 everywhere, so each node's value must be |a1
  // x a2|, about 3.853.
  const double area = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  // Counts the orders really checked, since refused ones are skipped and the loop could otherwise
  // pass without testing anything.
  int served = 0;
  for (const int shape : {2, 3})
    for (const int maxi : {0, 2, 3, 4})
      for (const int low : {0, 2, 3, 4})
        for (const int flags : {0, 1, 5}) {
          // The low 16 bits of maxj hold the order and the bits above them the edge flags; flags =
          // 5 sets the first and third.
          const int maxj = low | (flags << 16);
          int n = 0;
          vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
          // the order-4 members without the interior nodes of an edge do not
          // reproduce a linear field, so an affine map is no check of them
          if (n < 3 || (maxi == 4 && flags != 0)) continue;
          std::vector<double> nat(3 * n), x;
          vis_ShapeNodeNat(shape, maxi, maxj, 0, nat.data());
          for (int k = 0; k < n; ++k)
            for (int i = 0; i < 3; ++i)
              x.push_back(a1[i] * nat[3 * k] + a2[i] * nat[3 * k + 1] + b[i]);
          const JsResult r = JsSurf(0, shape, maxi, maxj, x);
          if (r.v[0] == 99) {
            // an order the shape functions do not serve: nothing written
            EXPECT_EQ(r.v, std::vector<double>(20, 99)) << shape << " " << maxi << " " << maxj;
            continue;
          }
          ++served;
          EXPECT_EQ(r.flag, 0);
          for (int k = 0; k < 20; ++k)
            EXPECT_NEAR(r.v[k], k < n ? area : 99, 1e-12) << shape << " " << maxi << " " << maxj;
        }
  // the triangles of 3, 6 and 10 nodes and the quadrilaterals of 4, 8, 12, 9
  // and 16 nodes at least, with and without edge flags
  EXPECT_GE(served, 20);
  EXPECT_EQ(JsSurf(0, 3, 4, 4, std::vector<double>(48, 0.0)).flag, 1);  // coincident corners
}

TEST(vis_ShapeJacobianSign, DegenerateAndRefusedElements)
{
  const double nan = std::nan("");
  std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  square[4] = nan;
  const JsResult r = JsSurf(1, 3, 0, 0, square);
  // A NaN coordinate does not raise the flag. It shows only in the values, and in all four of
  // them, although corner 3 shares no edge with the NaN corner.
  EXPECT_EQ(r.flag, 0);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isnan(r.v[k])) << k;
  const JsResult l = JsLine(1, 0, {0, 0, 0, nan, 0, 0});
  EXPECT_EQ(l.flag, 0);
  EXPECT_TRUE(std::isnan(l.v[0]) && std::isnan(l.v[1]));

  // coincident first corners: a zero reference, zero values, the flag
  JsExpect(JsSurf(1, 3, 0, 0, {1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0}), {0, 0, 0, 0}, 1, "quad");
  JsExpect(JsLine(1, 0, {1, 2, 3, 1, 2, 3}), {0, 0}, 1, "line");

  // forged orders and other shapes: nothing written, the flag raised
  const std::vector<double> many(3 * 64, 1.0);
  const std::vector<std::array<int, 3>> forged = {{3, 5, 0}, {3, 4, 9}, {2, 17, 0},
                                                  {4, 0, 0}, {8, 2, 0}, {-1, 0, 0}};
  for (const auto& [shape, maxi, maxj] : forged) {
    // A named string keeps the buffer behind c_str() alive for the whole JsExpect call.
    const std::string what =
        std::to_string(shape) + " " + std::to_string(maxi) + " " + std::to_string(maxj);
    JsExpect(JsSurf(0, shape, maxi, maxj, many), {}, 1, what.c_str());
  }
  // Order 0 is accepted as the plain 2-node line in the cases above, so the refusals here start
  // from a count of 1, a count of 5 and a shape other than 1.
  JsExpect(JsLine(0, 5, many), {}, 1, "5-node line");
  JsExpect(JsLine(0, 1, many), {}, 1, "1-node line");
  JsExpect(JsLine(0, 0, many, 3), {}, 1, "not a line");
}

}  // namespace
