// Line and surface shape functions: one generic body per family for both
// precisions.
#include "vis/vis_ShapeFunc.h"

#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_Shape_p.h"
#include "vsy/vsy_Error.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace {

// Mode 0 asks for both outputs, mode 1 for values alone and mode 2 for derivatives alone. An
// output that is not asked for is not written by Store, so a caller that passes mode 1 need not
// supply derivative storage there.
bool WantValues(int mode)
{
  return mode == 0 || mode == 1;
}
bool WantDerivs(int mode)
{
  return mode == 0 || mode == 2;
}
// An out-of-range mode makes the evaluators return without writing and without a report. The entry
// helpers FuncLine, FuncSurf, FuncSolid and FuncPolyh test it before they reach Refuse.
bool ModeOk(int mode)
{
  return mode >= 0 && mode <= 2;
}

// The one reporting helper of the entry points: a refused element or list writes
// nothing and goes to the kit's error reporting under the entry point's name.
void Refuse(const char* fn, int code, const char* msg)
{
  vsy_ErrorReport(fn, code, msg);
}
// The orders are printed as they were passed, so maxj still holds its edge flags in the upper 16
// bits. A flag on edge 0 with low part 0 shows as 65536. Three full-width ints fit the buffer.
void Refuse(const char* fn, int maxi, int maxj, int maxk)
{
  char msg[80];
  std::snprintf(msg, sizeof msg, "maxi= %d, maxj= %d, maxk= %d", maxi, maxj, maxk);
  Refuse(fn, SYS_ERROR_VALUE, msg);
}

// Writes n values and n groups of d derivatives as the mode asks.
template <typename T>
void Store(int mode, int n, int d, const T* v, const T* dv, T* values, T* derivs)
{
  // Derivatives lie grouped by node, not by direction: direction c of node i is entry d * i + c. A
  // four-node surface element (n = 4, d = 2) therefore fills 4 values and 8 derivatives.
  if (WantValues(mode))
    for (int i = 0; i < n; ++i) values[i] = v[i];
  if (WantDerivs(mode))
    for (int i = 0; i < n * d; ++i) derivs[i] = dv[i];
}

// One-dimensional Lagrange functions of n equally spaced nodes on -1 ... 1.
template <typename T>
bool Line1D(int n, T r, T* l, T* dl)
{
  // Returns false with nothing written for a node count it has no functions for. Callers that
  // ignore the result must have checked the count first, otherwise they would go on with unset
  // factors.
  switch (n) {
    case 1:
      // The test is on the type, so the float instance returns false here and LineLagrange then
      // leaves the caller's arrays untouched.
      if (!std::is_same<T, double>::value) return false;  // the one-node line is double only
      l[0] = 1, dl[0] = 0;
      return true;
    case 2:
      l[0] = (1 - r) / 2, l[1] = (1 + r) / 2;
      dl[0] = T(-0.5), dl[1] = T(0.5);
      return true;
    case 3:
      // The nodes are -1, 0 and 1 in that order. At r = 0 the values come out as 0, 1, 0, and at r
      // = 1 as 0, 0, 1.
      l[0] = r * (r - 1) / 2, l[1] = 1 - r * r, l[2] = r * (r + 1) / 2;
      dl[0] = r - T(0.5), dl[1] = -2 * r, dl[2] = r + T(0.5);
      return true;
    case 4: {
      // The nodes are -1, -1/3, 1/3 and 1. The constants scale each cubic to 1 at its own node:
      // for the first one at r = -1 the factors are (-2/3)(-4/3)(-2) = -16/9, and times -0.5625
      // that gives 1. The derivatives below use (r + a)(r - a) = r^2 - a^2.
      const T a = T(1) / T(3), c1 = T(-0.5625), c2 = T(-1.6875);
      l[0] = c1 * (r + a) * (r - a) * (r - 1);
      l[1] = -c2 * (r + 1) * (r - a) * (r - 1);
      l[2] = c2 * (r + 1) * (r + a) * (r - 1);
      l[3] = -c1 * (r + 1) * (r + a) * (r - a);
      dl[0] = c1 * (3 * r * r - 2 * r - a * a);
      dl[1] = -c2 * (3 * r * r - 2 * a * r - 1);
      dl[2] = c2 * (3 * r * r + 2 * a * r - 1);
      dl[3] = -c1 * (3 * r * r + 2 * r - a * a);
      return true;
    }
    default:
      return false;
  }
}

template <typename T>
void LineLagrange(int mode, int n, T r, T* values, T* derivs)
{
  T l[4], dl[4];
  // The mode is tested before the functions are formed, and a count outside Line1D's cases ends
  // here too. Since that limits n to 4, the scratch arrays hold the longest case.
  if (!ModeOk(mode) || !Line1D(n, r, l, dl)) return;
  Store(mode, n, 1, l, dl, values, derivs);
}

template <typename T>
void TriLinear(int mode, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  const T r = rs[0], s = rs[1];
  // The corners are (0,0), (1,0) and (0,1). The derivatives do not depend on the point, so a
  // gradient built from them is constant over the triangle. At (0.25, 0.5) the values are 0.25,
  // 0.25 and 0.5.
  const T v[3] = {1 - r - s, r, s}, d[6] = {-1, -1, 1, 0, 0, 1};
  Store(mode, 3, 2, v, d, values, derivs);
}

template <typename T>
void QuadLinear(int mode, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  const T r = rs[0], s = rs[1];
  // Corners run counterclockwise from (-1,-1): (-1,-1), (1,-1), (1,1), (-1,1). The grid-ordered
  // QuadLagrange numbers the last two the other way round, so node lists for the two do not
  // interchange.
  const T v[4] = {(1 - r) * (1 - s) / 4, (1 + r) * (1 - s) / 4, (1 + r) * (1 + s) / 4,
                  (1 - r) * (1 + s) / 4};
  const T d[8] = {-(1 - s) / 4, -(1 - r) / 4, (1 - s) / 4,  -(1 + r) / 4,
                  (1 + s) / 4,  (1 + r) / 4,  -(1 + s) / 4, (1 - r) / 4};
  Store(mode, 4, 2, v, d, values, derivs);
}

// The one-dimensional factors l0 ... lp of a simplex Lagrange element in one
// volume (area) coordinate v, lk(v) = product over m < k of (p v - m)/(m + 1), and
// their derivatives; p is 0 ... 3.
template <typename T>
void Simplex1D(int p, T v, T* l, T* dl)
{
  // The factor lk is 1 at v = k/p and 0 at the lower multiples of 1/p. For p = 3, l2 at v = 2/3 is
  // 1.5 * 2/3 * 1 = 1. Entries above p stay unset, so callers may index only 0 ... p.
  l[0] = 1, dl[0] = 0;
  if (p == 1) l[1] = v, dl[1] = 1;
  if (p == 2) {
    l[1] = 2 * v, dl[1] = 2;
    l[2] = v * (2 * v - 1), dl[2] = 4 * v - 1;
  }
  if (p == 3) {
    l[1] = 3 * v, dl[1] = 3;
    l[2] = T(1.5) * v * (3 * v - 1), dl[2] = T(1.5) * (6 * v - 1);
    l[3] = T(0.5) * v * (3 * v - 1) * (3 * v - 2), dl[3] = T(0.5) * (27 * v * v - 18 * v + 2);
  }
}

// Triangle Lagrange functions of maxi nodes per edge, rows of constant s.
template <typename T>
void TriLagrange(int mode, int maxi, const T* rs, T* values, T* derivs)
{
  // The bound on maxi also protects the scratch below: maxi nodes per edge give maxi * (maxi + 1)
  // / 2 functions, which is 10 for maxi = 4. With maxi = 1 there is a single constant function.
  if (!ModeOk(mode) || maxi < 1 || maxi > 4) return;
  const int p = maxi - 1;
  // The third coordinate is not independent. It falls by one for each unit of r or s, which is why
  // both derivatives below subtract the same term in dl[2].
  const T x[3] = {rs[0], rs[1], 1 - rs[0] - rs[1]};
  T l[3][4], dl[3][4];
  for (int c = 0; c < 3; ++c) Simplex1D(p, x[c], l[c], dl[c]);
  T v[10], d[20];
  int k = 0;
  // j counts steps in s and i steps in r, with r running fastest. For maxi = 3 the nodes are
  // (0,0), (1/2,0), (1,0), (0,1/2), (1/2,1/2), (0,1), so the corners sit at 0, 2 and 5 and not at
  // the front.
  for (int j = 0; j <= p; ++j)
    for (int i = 0; i <= p - j; ++i, ++k) {
      const int m = p - i - j;
      v[k] = l[0][i] * l[1][j] * l[2][m];
      d[2 * k] = dl[0][i] * l[1][j] * l[2][m] - l[0][i] * l[1][j] * dl[2][m];
      d[2 * k + 1] = l[0][i] * dl[1][j] * l[2][m] - l[0][i] * l[1][j] * dl[2][m];
    }
  Store(mode, k, 2, v, d, values, derivs);
}

template <typename T>
void TriSerendip(int mode, int maxi, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  // L is the area coordinate of the first corner, so its derivative is -1 in both r and s. Orders
  // other than 2, 3 and 4 fall through the branches below and write nothing.
  const T r = rs[0], s = rs[1], L = 1 - r - s;
  if (maxi == 2) {
    TriLinear(mode, rs, values, derivs);
  } else if (maxi == 3) {
    // Corners come first, then the midside nodes of edges 0-1, 1-2 and 2-0. At the middle of edge
    // 0-1, L = r = 1/2, so 4 * L * r = 1 and both adjoining corner functions vanish through their
    // factor 2 * 1/2 - 1.
    const T v[6] = {L * (2 * L - 1), r * (2 * r - 1), s * (2 * s - 1),
                    4 * L * r,       4 * r * s,       4 * s * L};
    const T d[12] = {4 * (r + s) - 3, 4 * (r + s) - 3,   4 * r - 1, 0,     0,
                     4 * s - 1,       4 - 8 * r - 4 * s, -4 * r,    4 * s, 4 * r,
                     -4 * s,          4 - 8 * s - 4 * r};
    Store(mode, 6, 2, v, d, values, derivs);
  } else if (maxi == 4) {
    // area coordinates with their (d/dr, d/ds)
    const T a[3] = {L, r, s}, da[3][2] = {{-1, -1}, {1, 0}, {0, 1}};
    T v[9], d[18];
    // Edge nodes have to be formed before the corners, which are corrected with them further down.
    // Each edge holds two nodes, the first nearer its starting corner. There La = 2/3 and Lb = 1/3
    // give 4.5 * 2/9 * (2 - 1) = 1, while at the other node 2 - 3 * 2/3 = 0.
    for (int e = 0; e < 3; ++e) {
      const int ia = e, ib = (e + 1) % 3;  // edges 0-1, 1-2, 2-0 in area coordinates L, r, s
      const T La = a[ia], Lb = a[ib], h = T(4.5);
      v[3 + 2 * e] = h * La * Lb * (2 - 3 * Lb);
      v[4 + 2 * e] = h * La * Lb * (2 - 3 * La);
      for (int c = 0; c < 2; ++c) {
        const T dLa = da[ia][c], dLb = da[ib][c];
        d[2 * (3 + 2 * e) + c] = h * ((dLa * Lb + La * dLb) * (2 - 3 * Lb) - 3 * La * Lb * dLb);
        d[2 * (4 + 2 * e) + c] = h * ((dLa * Lb + La * dLb) * (2 - 3 * La) - 3 * La * Lb * dLa);
      }
    }
    // each corner less 2/3 of its neighbouring edge nodes and 1/3 of the next ones
    static const int near[3][2] = {{3, 8}, {4, 5}, {6, 7}}, far[3][2] = {{4, 7}, {3, 6}, {5, 8}};
    // A corner starts as its plain area coordinate, which is 2/3 at the nearer edge node and 1/3
    // at the farther one, and these shares are taken off so it vanishes there. The weights 2/3 and
    // 1/3 add to 1 for each edge node, so the nine functions still sum to 1.
    for (int c = 0; c < 3; ++c) {
      v[c] = a[c] - T(2) / 3 * (v[near[c][0]] + v[near[c][1]]) -
             T(1) / 3 * (v[far[c][0]] + v[far[c][1]]);
      for (int k = 0; k < 2; ++k)
        d[2 * c + k] = da[c][k] - T(2) / 3 * (d[2 * near[c][0] + k] + d[2 * near[c][1] + k]) -
                       T(1) / 3 * (d[2 * far[c][0] + k] + d[2 * far[c][1] + k]);
    }
    Store(mode, 9, 2, v, d, values, derivs);
  }
}

template <typename T>
void QuadSerendip(int mode, int maxi, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  const T r = rs[0], s = rs[1];
  if (maxi == 2) {
    QuadLinear(mode, rs, values, derivs);
  } else if (maxi == 3) {
    // Corners come first, then the midside nodes of the sides s = -1, r = 1, s = 1 and r = -1. The
    // derivative table below holds (d/dr, d/ds) pairs in the same order, so a change of node order
    // must be made in both.
    const T v[8] = {-(1 - r) * (1 - s) * (1 + r + s) / 4,
                    (1 + r) * (1 - s) * (r - s - 1) / 4,
                    (1 + r) * (1 + s) * (r + s - 1) / 4,
                    (1 - r) * (1 + s) * (s - r - 1) / 4,
                    (1 - r * r) * (1 - s) / 2,
                    (1 + r) * (1 - s * s) / 2,
                    (1 - r * r) * (1 + s) / 2,
                    (1 - r) * (1 - s * s) / 2};
    const T d[16] = {(1 - s) * (2 * r + s) / 4,
                     (1 - r) * (2 * s + r) / 4,
                     (1 - s) * (2 * r - s) / 4,
                     (1 + r) * (2 * s - r) / 4,
                     (1 + s) * (2 * r + s) / 4,
                     (1 + r) * (2 * s + r) / 4,
                     (1 + s) * (2 * r - s) / 4,
                     (1 - r) * (2 * s - r) / 4,
                     -r * (1 - s),
                     -(1 - r * r) / 2,
                     (1 - s * s) / 2,
                     -s * (1 + r),
                     -r * (1 + s),
                     (1 - r * r) / 2,
                     -(1 - s * s) / 2,
                     -s * (1 - r)};
    Store(mode, 8, 2, v, d, values, derivs);
  } else if (maxi == 4) {
    T v[12], d[24];
    // This factor makes the corner functions vanish at the edge nodes: with one coordinate at 1/3
    // and the other at 1 it is 9 * (1/9 + 1) - 10 = 0. At a corner it is 8, and 2 * 2 * 8 / 32 =
    // 1.
    const T t = 9 * (r * r + s * s) - 10;
    static const int corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
      const T a = T(corner[c][0]), b = T(corner[c][1]);
      v[c] = (1 + a * r) * (1 + b * s) * t / 32;
      d[2 * c] = (a * (1 + b * s) * t + (1 + a * r) * (1 + b * s) * 18 * r) / 32;
      d[2 * c + 1] = (b * (1 + a * r) * t + (1 + a * r) * (1 + b * s) * 18 * s) / 32;
    }
    // edge nodes: along r (at r = 3q/... given by sign g of the (1 + 3g r) factor) or along s
    static const struct {
      // Together the three fields place a node: the coordinate that varies along its side, the
      // fixed value of the other one, and the sign of the third at which the node lies. The table
      // runs counterclockwise, so the two upper-side nodes go from r = 1/3 to r = -1/3.
      bool alongR;
      int side, sign;
    } edge[8] = {{true, -1, -1}, {true, -1, 1}, {false, 1, -1}, {false, 1, 1},
                 {true, 1, 1},   {true, 1, -1}, {false, -1, 1}, {false, -1, -1}};
    const T k = T(9) / 32;
    for (int i = 0; i < 8; ++i) {
      const T g = T(edge[i].sign), o = T(edge[i].side);
      // x runs along the side and y across it, so one formula covers the four sides. The
      // derivatives are formed in x and y and must be swapped back when the side lies along s. At
      // x = g/3, y = o the value is 9/32 * 8/9 * 2 * 2 = 1.
      const T x = edge[i].alongR ? r : s, y = edge[i].alongR ? s : r;
      const T val = k * (1 - x * x) * (1 + o * y) * (1 + 3 * g * x);
      const T dx = k * (1 + o * y) * (-2 * x * (1 + 3 * g * x) + (1 - x * x) * 3 * g);
      const T dy = k * (1 - x * x) * o * (1 + 3 * g * x);
      v[4 + i] = val;
      d[2 * (4 + i)] = edge[i].alongR ? dx : dy;
      d[2 * (4 + i) + 1] = edge[i].alongR ? dy : dx;
    }
    Store(mode, 12, 2, v, d, values, derivs);
  }
}

template <typename T>
void QuadLagrange(int mode, int a, int b, const T* rs, T* values, T* derivs)
{
  // With both orders held to 2 ... 4, the two Line1D calls cannot fail, so their results are not
  // tested, and 4 * 4 functions fit the scratch arrays.
  if (!ModeOk(mode) || a < 2 || a > 4 || b < 2 || b > 4) return;
  T l[4], dl[4], m[4], dm[4];
  Line1D(a, rs[0], l, dl);
  Line1D(b, rs[1], m, dm);
  T v[16], d[32];
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) {
      // The r index runs fastest. On a 3 by 3 grid the corners are 0, 2, 6 and 8 and the centre is
      // 4.
      const int k = j * a + i;
      v[k] = l[i] * m[j];
      d[2 * k] = dl[i] * m[j];
      d[2 * k + 1] = l[i] * dm[j];
    }
  Store(mode, a * b, 2, v, d, values, derivs);
}

template <typename T>
void EdgeFlag(int mode, int shape, int maxi, int maxj, int maxk, T* values, int d, T* derivs)
{
  // The low 16 bits of maxj are an order; bit 16 + e marks edge e as having lost its midside node.
  // A mark on edge 2 alone is bit 18, which adds 262144 to maxj.
  const int g = maxj & 0xffff;
  int ne = 0, full = 0, map[64];
  vis_ShapeNumEdge(shape, 0, &ne);
  for (int e = 0; e < ne; ++e) {
    if (!((maxj >> (16 + e)) & 1)) continue;
    int n = 0, pos[64];
    vis_ShapeEdgeNodes(shape, maxi, g, maxk, e, &n, pos);
    // Only an edge with exactly one node between its ends can be folded. A mark on an edge of
    // another length changes nothing in this loop.
    if (n != 3) continue;
    // The removed node is taken as the mean of the edge's two ends, so half of its function goes
    // to each. If it was 1 at the point, both ends gain 0.5 and the sum over the element is kept.
    // The positions still count the complete element, hence this comes before the compaction
    // below.
    if (mode != 2) {
      values[pos[0]] += values[pos[1]] / 2;
      values[pos[2]] += values[pos[1]] / 2;
    }
    if (mode != 1)
      for (int c = 0; c < d; ++c) {
        derivs[d * pos[0] + c] += derivs[d * pos[1] + c] / 2;
        derivs[d * pos[2] + c] += derivs[d * pos[1] + c] / 2;
      }
  }
  // The map gives, for each position of the complete element, its one-based place in the reduced
  // list; an entry of 0 has no place and is skipped. Entries are moved in place with p rising,
  // which relies on nodes moving towards lower positions, so that none is overwritten before it is
  // read.
  vis_ShapeNodeMap(shape, maxi, maxj, maxk, &full, map);
  for (int p = 0; p < full; ++p) {
    const int to = map[p] - 1;
    if (to < 0 || to == p) continue;
    if (mode != 2) values[to] = values[p];
    if (mode != 1)
      for (int c = 0; c < d; ++c) derivs[d * to + c] = derivs[d * p + c];
  }
}

template <typename T>
void FuncLine(const char* fn, int mode, int maxi, T r, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  // The count starts at 0, so an order for which it is not set to a positive number ends in Refuse
  // with nothing written to the caller's arrays.
  int n = 0;
  vis_ShapeNumNode(1, maxi, 0, 0, &n);
  if (n > 0)
    LineLagrange(mode, n, r, values, derivs);
  else
    Refuse(fn, maxi, 0, 0);
}

// Whether a family serves the unflagged surface element.
bool SurfServed(int shape, int maxi, int g)
{
  // These rules must stay in step with the branches of SurfFull, which writes nothing for a
  // combination it does not know. A triangle with maxi = 3 and g = 2 is turned down here, because
  // SurfFull has no function set for it and the caller would otherwise count on unset values.
  if (maxi == 0) return true;
  if (shape == 2) return g == 0 ? maxi >= 2 && maxi <= 4 : g == maxi && maxi >= 1 && maxi <= 4;
  if (g == 0) return maxi >= 2 && maxi <= 4;
  return maxi >= 2 && maxi <= 4 && g >= 2 && g <= 4;
}

// The complete surface element, unflagged.
template <typename T>
void SurfFull(int mode, int shape, int maxi, int g, const T* rs, T* values, T* derivs)
{
  // A maxi of 0 selects the linear element whatever g holds. Otherwise g = 0 means the serendipity
  // family and a nonzero g the Lagrange one. Here g must already be free of edge flags, or a
  // flagged serendipity element would be taken for a Lagrange one.
  if (shape == 2) {
    if (maxi == 0)
      TriLinear(mode, rs, values, derivs);
    else if (g != 0 && g == maxi)
      TriLagrange(mode, maxi, rs, values, derivs);
    else if (g == 0)
      TriSerendip(mode, maxi, rs, values, derivs);
    // a Lagrange triangle whose low maxj differs from maxi (the apex triangle) has none
    return;
  }
  if (maxi == 0)
    QuadLinear(mode, rs, values, derivs);
  else if (g == 0)
    QuadSerendip(mode, maxi, rs, values, derivs);
  else
    QuadLagrange(mode, maxi, g, rs, values, derivs);
}

// Polygon of n = maxi - 1 corners as a fan of triangles around its centre; s
// names the sector. False (nothing written) for a list shorter than 2 entries or a
// sector outside the polygon.
template <typename T>
bool Polygon(int mode, int maxi, const T* rs, T* values, T* derivs)
{
  // maxi counts list entries, and the list repeats its first corner at the end, so there is one
  // corner less than entries. The smallest list, 2 entries, has one corner.
  if (!ModeOk(mode) || maxi < 2) return false;
  const int n = maxi - 1;
  // s packs the sector in its tens and the place along the sector's outer side in the rest: s =
  // 20.25 is sector 2 at 0.25. Truncation goes towards zero, so an s slightly below 0 still counts
  // as sector 0 with a negative place.
  const double sector = std::trunc(double(rs[1]) / 10);
  // The range is tested on the double before the conversion to int, so a huge s is refused instead
  // of overflowing the integer.
  if (!(sector >= 0 && sector < n)) return false;  // also refuses NaN
  const int k = int(sector);
  const T r = rs[0], c = rs[1] - T(10 * k);
  // r goes from 0 at the centre to 1 on the outline, and c from one corner to the next. The
  // triangle weights become 1 - r, r * (1 - c) and r * c, so at r = 0 the choice of sector and c
  // has no effect on the values.
  const T tri[2] = {r * (1 - c), r * c};
  T t[3], dt[6];
  TriLinear(0, tri, t, dt);
  const T share = T(1) / T(n);  // the centre counts as the mean of the corners
  // For 4 corners, r = 0.5 and s = 20.25 the weights are 0.5, 0.375 and 0.125. The centre gives
  // 0.125 to each corner, then corner 2 rises to 0.5 and corner 3 to 0.25; the sum is 1. In the
  // last sector the end weight lands in the closing entry, not in entry 0, so that entry must be
  // cleared first and callers must sum over the closed list.
  if (WantValues(mode)) {
    for (int i = 0; i < n; ++i) values[i] = t[0] * share;
    values[n] = 0;
    values[k] += t[1];
    values[k + 1] += t[2];
  }
  if (WantDerivs(mode)) {
    // derivatives with respect to the sector triangle's own coordinates
    for (int i = 0; i < n; ++i) derivs[2 * i] = dt[0] * share, derivs[2 * i + 1] = dt[1] * share;
    // The closing entry is cleared before the additions for the same reason as with the values: in
    // the last sector index k + 1 is that entry.
    derivs[2 * n] = 0, derivs[2 * n + 1] = 0;
    derivs[2 * k] += dt[2], derivs[2 * k + 1] += dt[3];
    derivs[2 * k + 2] += dt[4], derivs[2 * k + 3] += dt[5];
  }
  return true;
}

template <typename T>
void FuncSurf(const char* fn, int mode, int shape, int maxi, int maxj, const T* rs, T* values,
              T* derivs)
{
  if (!ModeOk(mode)) return;
  if (shape == 8) {
    if (!Polygon(mode, maxi, rs, values, derivs)) {
      char msg[64];
      std::snprintf(msg, sizeof msg, "maxi= %d, s= %g", maxi, double(rs[1]));
      Refuse(fn, SYS_ERROR_VALUE, msg);
    }
    return;
  }
  // The count tells whether the element is served before anything is written, so a refused one
  // leaves the caller's arrays as they were.
  const int n = vis_shape::SurfFuncCount(shape, maxi, maxj);
  if (n == 0) {
    Refuse(fn, maxi, maxj, 0);
    return;
  }
  // A shape code other than 2 or 8 is evaluated as a quadrilateral. SurfFuncCount maps the code in
  // the same way, and the two must agree for the count to fit what is written.
  const int s = shape == 2 ? 2 : 3, g = maxj & 0xffff;
  if ((maxj >> 16) == 0) {
    SurfFull(mode, s, maxi, g, rs, values, derivs);
    return;
  }
  // the complete element into scratch, then the removal step
  T v[16], d[32];
  // The complete element can have more nodes than the n that remain, so it may not go into the
  // caller's arrays. It is formed in mode 0 whatever was asked; the final Store picks the wanted
  // outputs and the first n entries.
  SurfFull(0, s, maxi, g, rs, v, d);
  EdgeFlag(mode, s, maxi, maxj, 0, v, 2, d);
  Store(mode, n, 2, v, d, values, derivs);
}

}  // namespace

namespace vis_shape {

int SurfFuncCount(int shape, int maxi, int maxj)
{
  const int s = shape == 2 ? 2 : 3;
  // never more values than the element has nodes
  int n = 0;
  // The node count gets maxj with its edge flags, so n is the number left after removal, while the
  // family test looks at the low part alone. A result of 0 means the element is refused.
  vis_ShapeNumNode(s, maxi, maxj, 0, &n);
  return n > 0 && SurfServed(s, maxi, Low(maxj)) ? n : 0;
}

}  // namespace vis_shape

namespace {

// ---- Wedges and hexahedra ----

template <typename T>
void HexLinear(int mode, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  static const int c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  T v[8], d[24];
  // Unrolled, the corner signs become constants: the point searches call this
  // once per Newton step.
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    // Each factor is 2 on the corner's own face and 0 on the opposite one, so the product over 8
    // is 1 at the corner. A derivative replaces one factor by its sign. Corners go round the face
    // t = -1 first, then round t = 1 in the same order.
    const T f[3] = {1 + c[k][0] * x[0], 1 + c[k][1] * x[1], 1 + c[k][2] * x[2]};
    v[k] = f[0] * f[1] * f[2] / 8;
    d[3 * k] = c[k][0] * f[1] * f[2] / 8;
    d[3 * k + 1] = c[k][1] * f[0] * f[2] / 8;
    d[3 * k + 2] = c[k][2] * f[0] * f[1] / 8;
  }
  Store(mode, 8, 3, v, d, values, derivs);
}

// Node positions of the quadratic (20) and cubic (32) serendipity hexahedra, three
// times the natural coordinates: +-3 a face, 0 or +-1 the position along an edge.
constexpr signed char kHexSer[2][32][3] = {
    {{-3, -3, -3}, {3, -3, -3}, {3, 3, -3},  {-3, 3, -3}, {-3, -3, 3}, {3, -3, 3}, {3, 3, 3},
     {-3, 3, 3},   {0, -3, -3}, {3, 0, -3},  {0, 3, -3},  {-3, 0, -3}, {0, -3, 3}, {3, 0, 3},
     {0, 3, 3},    {-3, 0, 3},  {-3, -3, 0}, {3, -3, 0},  {3, 3, 0},   {-3, 3, 0}},
    {{-3, -3, -3}, {3, -3, -3},  {3, 3, -3},  {-3, 3, -3},  {-3, -3, 3}, {3, -3, 3},  {3, 3, 3},
     {-3, 3, 3},   {-1, -3, -3}, {1, -3, -3}, {3, -1, -3},  {3, 1, -3},  {1, 3, -3},  {-1, 3, -3},
     {-3, 1, -3},  {-3, -1, -3}, {-1, -3, 3}, {1, -3, 3},   {3, -1, 3},  {3, 1, 3},   {1, 3, 3},
     {-1, 3, 3},   {-3, 1, 3},   {-3, -1, 3}, {-3, -3, -1}, {-3, -3, 1}, {3, -3, -1}, {3, -3, 1},
     {3, 3, -1},   {3, 3, 1},    {-3, 3, -1}, {-3, 3, 1}}};

// The same positions as natural coordinates, formed at compile time.
struct HexSerNat {
  double c[2][32][3];
  int axis[2][32];  // the direction an edge node lies along (-1 for corners)
  constexpr HexSerNat() : c(), axis()
  {
    // The quadratic row lists 20 nodes and the language fills its remaining 12 with zeros. Their
    // entries are formed here too but not used, since the evaluation stops at the order's node
    // count.
    for (int m = 0; m < 2; ++m)
      for (int k = 0; k < 32; ++k) {
        axis[m][k] = -1;
        for (int a = 0; a < 3; ++a) {
          c[m][k][a] = kHexSer[m][k][a] / 3.0;
          // A coordinate that is not on a face is the one that varies along the node's edge.
          // Position {3, -1, -3} gives axis 1 and natural coordinates (1, -1/3, -1); a corner has
          // no such coordinate and keeps -1.
          if (kHexSer[m][k][a] != 3 && kHexSer[m][k][a] != -3) axis[m][k] = a;
        }
      }
  }
};
constexpr HexSerNat kHexSerNat;

// Node K of the serendipity hexahedron of order M: the node's position is a
// compile-time constant, so each node compiles to straight-line code with its signs
// folded in (the hexahedra are evaluated per integration point of every element).
template <int M, int K, typename T>
inline void HexSerendipNode(const T* x, T sq, T* v, T* d)
{
  constexpr const double* c = kHexSerNat.c[M - 3][K];
  if constexpr (K < 8) {
    constexpr T a0 = T(c[0]), a1 = T(c[1]), a2 = T(c[2]);
    // The scales are 1/8 and 1/64. At its own corner the three factors give 8; the extra factor q
    // is 3 - 2 = 1 for the quadratic order and 9 * 3 - 19 = 8 for the cubic one, so both products
    // come to 1.
    constexpr T scale = M == 3 ? T(0.125) : T(0.015625);
    const T f0 = 1 + a0 * x[0], f1 = 1 + a1 * x[1], f2 = 1 + a2 * x[2];
    const T g = f0 * f1 * f2;
    // q is what makes a corner function vanish at the edge nodes. For the cubic order such a node
    // has squared length 1/9 + 1 + 1, and 9 * 19/9 - 19 = 0. Because q depends on the point, the
    // derivatives below need the product rule with dq.
    const T q = M == 3 ? a0 * x[0] + a1 * x[1] + a2 * x[2] - 2 : 9 * sq - 19;
    v[K] = g * q * scale;
    const T dq0 = M == 3 ? a0 : 18 * x[0], dq1 = M == 3 ? a1 : 18 * x[1];
    const T dq2 = M == 3 ? a2 : 18 * x[2];
    d[3 * K] = (a0 * (f1 * f2) * q + g * dq0) * scale;
    d[3 * K + 1] = (a1 * (f0 * f2) * q + g * dq1) * scale;
    d[3 * K + 2] = (a2 * (f0 * f1) * q + g * dq2) * scale;
  } else {
    constexpr int axis = kHexSerNat.axis[M - 3][K];
    // The two directions across the edge follow cyclically from its axis: axis 1 gives 2 and 0.
    // The derivatives are stored by these indices, so they land in r, s, t order whichever way the
    // edge lies.
    constexpr int i1 = (axis + 1) % 3, i2 = (axis + 2) % 3;
    constexpr T c1 = T(c[i1]), c2 = T(c[i2]), x0 = T(c[axis]);
    const T f1 = 1 + c1 * x[i1], f2 = 1 + c2 * x[i2], u = x[axis];
    // The across factors give 4 at the node, so the factor along the edge has to be 1/4 there.
    // Quadratic: u = 0 gives 1/4. Cubic: u = x0 = 1/3 gives 9/64 * 8/9 * 2 = 1/4, and at the other
    // node of the edge 1 + 9 * x0 * u is 0.
    const T along = M == 3 ? (1 - u * u) / 4 : T(0.140625) * (1 - u * u) * (1 + 9 * x0 * u);
    const T dAlong =
        M == 3 ? -u / 2 : T(0.140625) * (-2 * u * (1 + 9 * x0 * u) + (1 - u * u) * 9 * x0);
    v[K] = along * f1 * f2;
    d[3 * K + axis] = dAlong * f1 * f2;
    d[3 * K + i1] = along * c1 * f2;
    d[3 * K + i2] = along * c2 * f1;
  }
}

template <int M, typename T, int... K>
inline void HexSerendipNodes(const T* x, T* v, T* d, std::integer_sequence<int, K...>)
{
  // The squared length is the same for all nodes of a point, so it is formed once here and handed
  // down; the cubic corner functions are its users.
  const T sq = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  (HexSerendipNode<M, K>(x, sq, v, d), ...);
}

template <int M, typename T>
void HexSerendipOrder(int mode, const T* x, T* values, T* derivs)
{
  constexpr int n = M == 3 ? 20 : 32;
  // mode 0 writes straight into the caller's arrays, the other modes through scratch
  if (mode == 0) {
    // In this mode x must not overlap the output arrays: it is read again for each node after
    // earlier nodes have been written. The other modes form everything in scratch first and do not
    // have that limit.
    HexSerendipNodes<M>(x, values, derivs, std::make_integer_sequence<int, n>());
    return;
  }
  T v[n], d[3 * n];
  HexSerendipNodes<M>(x, v, d, std::make_integer_sequence<int, n>());
  Store(mode, n, 3, v, d, values, derivs);
}

template <typename T>
void HexSerendip(int mode, int maxi, const T* x, T* values, T* derivs)
{
  // Orders other than 2, 3 and 4 match none of the tests and leave the arrays untouched, with no
  // report.
  if (!ModeOk(mode)) return;
  if (maxi == 2) HexLinear(mode, x, values, derivs);
  if (maxi == 3) HexSerendipOrder<3>(mode, x, values, derivs);
  if (maxi == 4) HexSerendipOrder<4>(mode, x, values, derivs);
}

// Layers of surface functions (S of them, values and r, s derivatives) times the
// line functions of t: position k * S + m.
template <typename T>
void Extrude(int mode, int S, const T* sv, const T* sd, int layers, T t, T* values, T* derivs)
{
  // The surface functions must have been formed in mode 0 whatever the caller asked, because the t
  // derivative needs their values and the r and s derivatives need their derivatives. At most 16
  // functions in 4 layers fit the scratch.
  T l[4], dl[4];
  if (!Line1D(layers, t, l, dl)) return;
  T v[64], d[192];
  for (int k = 0; k < layers; ++k)
    for (int m = 0; m < S; ++m) {
      // Layers follow each other from t = -1 upwards, each in the order of the surface family.
      // With a triangle (S = 3) on two layers, position 4 is corner 1 of the upper one.
      const int i = k * S + m;
      v[i] = sv[m] * l[k];
      d[3 * i] = sd[2 * m] * l[k];
      d[3 * i + 1] = sd[2 * m + 1] * l[k];
      d[3 * i + 2] = sv[m] * dl[k];
    }
  Store(mode, S * layers, 3, v, d, values, derivs);
}

template <typename T>
void HexLagrange(int mode, int a, int b, int c, const T* x, T* values, T* derivs)
{
  // The orders are tested before QuadLagrange is called. That function returns silently on a bad
  // order, and Extrude would then multiply unset scratch.
  if (!ModeOk(mode) || a < 2 || a > 4 || b < 2 || b > 4 || c < 2 || c > 4) return;
  T sv[16], sd[32];
  QuadLagrange(0, a, b, x, sv, sd);
  Extrude(mode, a * b, sv, sd, c, x[2], values, derivs);
}

template <typename T>
void HexExtruded(int mode, int maxi, int maxk, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode) || maxi < 2 || maxi > 4 || maxk < 2 || maxk > 4) return;
  T sv[12], sd[24];
  QuadSerendip(0, maxi, x, sv, sd);
  // The surface count 4 * (maxi - 1) is what QuadSerendip writes for these orders: 4, 8 and 12. It
  // also sets the layer stride, so a wrong count would misplace the upper layers.
  Extrude(mode, 4 * (maxi - 1), sv, sd, maxk, x[2], values, derivs);
}

template <typename T>
void WedgeLinear(int mode, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  T sv[3], sd[6];
  TriLinear(0, x, sv, sd);
  Extrude(mode, 3, sv, sd, 2, x[2], values, derivs);
}

template <typename T>
void WedgeLagrange(int mode, int a, int b, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode) || a < 2 || a > 4 || b < 2 || b > 4) return;
  T sv[10], sd[20];
  TriLagrange(0, a, x, sv, sd);
  // The triangle family has a * (a + 1) / 2 functions, that is 3, 6 or 10 per layer; with b = 3
  // layers the quadratic wedge has 18.
  Extrude(mode, a * (a + 1) / 2, sv, sd, b, x[2], values, derivs);
}

template <typename T>
void WedgeExtruded(int mode, int maxi, int maxk, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode) || maxi < 2 || maxi > 4 || maxk < 2 || maxk > 4) return;
  T sv[9], sd[18];
  TriSerendip(0, maxi, x, sv, sd);
  // The serendipity triangle has 3 * (maxi - 1) functions per layer: 3, 6 or 9, the last without
  // an interior node.
  Extrude(mode, 3 * (maxi - 1), sv, sd, maxk, x[2], values, derivs);
}

template <typename T>
void WedgeSerendip(int mode, int maxi, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  if (maxi == 2) {
    WedgeLinear(mode, x, values, derivs);
    return;
  }
  if (maxi != 3 && maxi != 4) return;
  const T r = x[0], s = x[1], t = x[2];
  const T L[3] = {1 - r - s, r, s}, dL[3][2] = {{-1, -1}, {1, 0}, {0, 1}};
  T v[24], d[72];
  // Writes one node's value and derivative triple together. The nodes are filled in an order that
  // suits the formulas, so the slot number is passed each time and the slots up to the stored
  // count must all be covered.
  auto set = [&](int k, T val, T dr, T ds, T dt) {
    v[k] = val, d[3 * k] = dr, d[3 * k + 1] = ds, d[3 * k + 2] = dt;
  };
  if (maxi == 3) {
    for (int c = 0; c < 6; ++c) {
      const int a = c % 3;
      // The subtracted term removes the corner function from the middle of the vertical edge: at
      // La = 1, t = 0 it is 1/2 - 1/2 = 0. At the corner itself the term is 0 and the value is 1.
      const T h = c < 3 ? T(-1) : T(1), La = L[a], ft = (1 + h * t) / 2, q = (1 - t * t) / 2;
      const T dLin = (4 * La - 1) * ft - q;  // d/dL of L(2L - 1)(1 + ht)/2 - L(1 - t^2)/2
      set(c, La * (2 * La - 1) * ft - La * q, dLin * dL[a][0], dLin * dL[a][1],
          La * (2 * La - 1) * h / 2 + La * t);
    }
    for (int face = 0; face < 2; ++face)
      for (int e = 0; e < 3; ++e) {
        // Nodes 6 to 8 are the midsides of the lower triangle and 9 to 11 those of the upper one;
        // the loop after this puts the vertical edges at 12 to 14. At a midside, 2 * 1/4 * 2 = 1.
        const int a = e, b = (e + 1) % 3, k = 6 + 3 * face + e;
        const T h = face == 0 ? T(-1) : T(1), ft = 1 + h * t, ab = L[a] * L[b];
        set(k, 2 * ab * ft, 2 * (dL[a][0] * L[b] + L[a] * dL[b][0]) * ft,
            2 * (dL[a][1] * L[b] + L[a] * dL[b][1]) * ft, 2 * ab * h);
      }
    for (int c = 0; c < 3; ++c)
      set(12 + c, L[c] * (1 - t * t), dL[c][0] * (1 - t * t), dL[c][1] * (1 - t * t),
          -2 * L[c] * t);
    Store(mode, 15, 3, v, d, values, derivs);
    return;
  }
  T l[4], dl[4];
  Line1D(4, t, l, dl);
  for (int face = 0; face < 2; ++face)
    for (int e = 0; e < 3; ++e) {
      // Each triangle edge has two nodes, lower face at 6 to 11 and upper at 12 to 17. The
      // constant 2.25 is half the 4.5 of the flat triangle because ft is 2 on the face: 2.25 * 2/9
      // * 1 * 2 = 1.
      const int a = e, b = (e + 1) % 3, k = 6 + 6 * face + 2 * e;
      const T h = face == 0 ? T(-1) : T(1), ft = 1 + h * t, c = T(2.25);
      for (int near = 0; near < 2; ++near) {
        const int other = near == 0 ? b : a;  // the factor (2 - 3 L_other)
        const T f = 2 - 3 * L[other];
        const T val = c * L[a] * L[b] * f * ft;
        T dv[2];
        for (int q = 0; q < 2; ++q)
          dv[q] =
              c * ft * ((dL[a][q] * L[b] + L[a] * dL[b][q]) * f - 3 * L[a] * L[b] * dL[other][q]);
        set(k + near, val, dv[0], dv[1], c * L[a] * L[b] * f * h);
      }
    }
  // The vertical edges take slots 18 to 23 in pairs, at t = -1/3 and then t = 1/3. They and the
  // triangle edges must be complete before the corners below read them.
  for (int c = 0; c < 3; ++c) {
    set(18 + 2 * c, L[c] * l[1], dL[c][0] * l[1], dL[c][1] * l[1], L[c] * dl[1]);
    set(19 + 2 * c, L[c] * l[2], dL[c][0] * l[2], dL[c][1] * l[2], L[c] * dl[2]);
  }
  // corners: the linear wedge less 2/3 of the edge nodes next to them and 1/3 of the next ones
  static const int near[6][3] = {{6, 11, 18},  {7, 8, 20},   {9, 10, 22},
                                 {12, 17, 19}, {13, 14, 21}, {15, 16, 23}};
  static const int far[6][3] = {{7, 10, 19},  {6, 9, 21},   {8, 11, 23},
                                {13, 16, 18}, {12, 15, 20}, {14, 17, 22}};
  for (int c = 0; c < 6; ++c) {
    const int a = c % 3;
    const T h = c < 3 ? T(-1) : T(1), ft = (1 + h * t) / 2;
    // The value and its three derivatives are corrected alike, since the correction is a fixed
    // linear mix of edge functions. On the vertical edge of corner 0 at t = -1/3 the linear part
    // is 2/3, and taking 2/3 of node 18, which is 1 there, leaves 0.
    T lin[4] = {L[a] * ft, dL[a][0] * ft, dL[a][1] * ft, L[a] * h / 2};
    for (int q = 0; q < 3; ++q) {
      lin[0] -= T(2) / 3 * v[near[c][q]] + T(1) / 3 * v[far[c][q]];
      for (int k = 0; k < 3; ++k)
        lin[1 + k] -= T(2) / 3 * d[3 * near[c][q] + k] + T(1) / 3 * d[3 * far[c][q] + k];
    }
    set(c, lin[0], lin[1], lin[2], lin[3]);
  }
  Store(mode, 24, 3, v, d, values, derivs);
}

// ---- Tetrahedra and pyramids ----

// A value with its three partial derivatives (d/dr, d/ds, d/dt): the pyramid
// formulas below are long products whose exact derivatives follow from the
// product rule carried along, instead of being written out term by term.
template <typename T>
struct Dual {
  // A coordinate enters a formula with its own partial set to 1 and the others to 0; the operators
  // then carry exact derivatives along. For r * r at r = 0.5 the result is 0.25 with d/dr = 1.
  T v, d[3];
  friend Dual operator+(Dual a, Dual b)
  {
    return {a.v + b.v, {a.d[0] + b.d[0], a.d[1] + b.d[1], a.d[2] + b.d[2]}};
  }
  friend Dual operator-(Dual a, Dual b)
  {
    return {a.v - b.v, {a.d[0] - b.d[0], a.d[1] - b.d[1], a.d[2] - b.d[2]}};
  }
  friend Dual operator*(Dual a, Dual b)
  {
    return {
        a.v * b.v,
        {a.d[0] * b.v + a.v * b.d[0], a.d[1] * b.v + a.v * b.d[1], a.d[2] * b.v + a.v * b.d[2]}};
  }
  // Plain numbers are accepted on the left side only. To subtract a constant on the right, a
  // formula has to write it as a Dual with zero partials, as the quadratic pyramid corners do.
  friend Dual operator*(T k, Dual a) { return {k * a.v, {k * a.d[0], k * a.d[1], k * a.d[2]}}; }
  friend Dual operator+(T k, Dual a) { return {k + a.v, {a.d[0], a.d[1], a.d[2]}}; }
  friend Dual operator-(T k, Dual a) { return {k - a.v, {-a.d[0], -a.d[1], -a.d[2]}}; }
};

// Stores Dual k into value slot k and derivative triple k.
template <typename T>
void Put(T* v, T* d, int k, const Dual<T>& x)
{
  v[k] = x.v;
  d[3 * k] = x.d[0], d[3 * k + 1] = x.d[1], d[3 * k + 2] = x.d[2];
}

template <typename T>
void TetLinear(int mode, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  // The corners are the origin and then the unit points on r, s and t. The polyhedron code relies
  // on this order when it gives the four weights their meaning.
  const T v[4] = {1 - x[0] - x[1] - x[2], x[0], x[1], x[2]};
  const T d[12] = {-1, -1, -1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  Store(mode, 4, 3, v, d, values, derivs);
}

// Lagrange tetrahedron of maxi nodes per edge (1 ... 4): layers of constant t,
// rows of constant s, increasing r.
template <typename T>
void TetLagrange(int mode, int maxi, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode) || maxi < 1 || maxi > 4) return;
  const int p = maxi - 1;
  // The fourth coordinate depends on r, s and t together, so each of the three derivatives below
  // subtracts the same product with du. The counts are 1, 4, 10 and 20 for maxi 1 to 4, which the
  // scratch arrays just hold.
  const T c[4] = {x[0], x[1], x[2], 1 - x[0] - x[1] - x[2]};
  T l[4][4], dl[4][4];
  for (int a = 0; a < 4; ++a) Simplex1D(p, c[a], l[a], dl[a]);
  T v[20], d[60];
  int n = 0;
  // For maxi = 3 this order puts the corners at 0, 2, 5 and 9 and the edge nodes in between.
  // TetSerendip has a table built on exactly these positions, so the loops cannot be reordered
  // without it.
  for (int k = 0; k <= p; ++k)
    for (int j = 0; j <= p - k; ++j)
      for (int i = 0; i <= p - k - j; ++i, ++n) {
        const int m = p - i - j - k;
        const T a = l[0][i], b = l[1][j], e = l[2][k], u = l[3][m], du = dl[3][m];
        v[n] = a * b * e * u;
        d[3 * n] = dl[0][i] * b * e * u - a * b * e * du;
        d[3 * n + 1] = a * dl[1][j] * e * u - a * b * e * du;
        d[3 * n + 2] = a * b * dl[2][k] * u - a * b * e * du;
      }
  Store(mode, n, 3, v, d, values, derivs);
}

// Edges of the tetrahedron by the volume coordinates of their ends (L0 = u).
constexpr int kTetEdge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

template <typename T>
void TetSerendip(int mode, int maxi, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  if (maxi == 2) {
    TetLinear(mode, x, values, derivs);
  } else if (maxi == 3) {
    // the Lagrange functions of the same order, reordered to corners then edges
    static const int from[10] = {0, 2, 5, 9, 1, 4, 3, 6, 7, 8};
    T lv[10], ld[30], v[10], d[30];
    TetLagrange(0, 3, x, lv, ld);
    // from[k] is the grid position of node k. Node 4, the middle of edge 0-1, is grid position 1,
    // and node 6, on edge 2-0, is position 3; the order follows kTetEdge.
    for (int k = 0; k < 10; ++k) {
      v[k] = lv[from[k]];
      for (int c = 0; c < 3; ++c) d[3 * k + c] = ld[3 * from[k] + c];
    }
    Store(mode, 10, 3, v, d, values, derivs);
  } else if (maxi == 4) {
    const T L[4] = {1 - x[0] - x[1] - x[2], x[0], x[1], x[2]};
    static const T dL[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    T v[16], d[48];
    const T h = T(4.5);
    // two nodes per edge, the first nearer the edge's first corner
    for (int e = 0; e < 6; ++e) {
      // Edge e owns slots 4 + 2e and 5 + 2e. At the nearer node the end coordinates are 2/3 and
      // 1/3, so 4.5 * 2/9 * (2 - 1) = 1; at the partner node the factor f is 0.
      const int a = kTetEdge[e][0], b = kTetEdge[e][1];
      const T ab = L[a] * L[b];
      for (int near = 0; near < 2; ++near) {
        const int other = near == 0 ? b : a;  // the factor (2 - 3 L_other)
        const int k = 4 + 2 * e + near;
        const T f = 2 - 3 * L[other];
        v[k] = h * ab * f;
        for (int c = 0; c < 3; ++c)
          d[3 * k + c] = h * ((dL[a][c] * L[b] + L[a] * dL[b][c]) * f - 3 * ab * dL[other][c]);
      }
    }
    // each corner less 2/3 of the edge nodes next to it and 1/3 of the next ones
    for (int c = 0; c < 4; ++c) {
      v[c] = L[c];
      for (int q = 0; q < 3; ++q) d[3 * c + q] = dL[c][q];
      for (int e = 0; e < 6; ++e) {
        // Three of the six edges meet at a corner; the other three do not touch its function.
        if (kTetEdge[e][0] != c && kTetEdge[e][1] != c) continue;
        // Which node of the pair is the nearer one depends on the end at which the corner sits.
        // For corner 2 and edge 1, which runs 1-2, the corner is the second end, so node 7 is near
        // and node 6 far.
        const int nearNode = 4 + 2 * e + (kTetEdge[e][0] == c ? 0 : 1);
        const int farNode = 4 + 2 * e + (kTetEdge[e][0] == c ? 1 : 0);
        v[c] -= T(2.0 / 3) * v[nearNode] + T(1.0 / 3) * v[farNode];
        for (int q = 0; q < 3; ++q)
          d[3 * c + q] -= T(2.0 / 3) * d[3 * nearNode + q] + T(1.0 / 3) * d[3 * farNode + q];
      }
    }
    Store(mode, 16, 3, v, d, values, derivs);
  }
}

// (r, s) signs of the pyramid's base corners.
constexpr int kPyrCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

template <typename T>
void PyrLinear(int mode, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  // q falls from 1 on the base, t = -1, to 0 at the apex, t = 1. At the apex the base functions
  // are 0 whatever r and s are, so each (r, s) there stands for the same point and the r and s
  // derivatives vanish.
  const T q = (1 - x[2]) / 2;
  T v[5], d[15];
  for (int c = 0; c < 4; ++c) {
    const T a = T(kPyrCorner[c][0]), b = T(kPyrCorner[c][1]);
    const T fr = 1 + a * x[0], fs = 1 + b * x[1];
    v[c] = q / 4 * fr * fs;
    d[3 * c] = a * fs * q / 4;
    d[3 * c + 1] = b * fr * q / 4;
    d[3 * c + 2] = -fr * fs / 8;
  }
  v[4] = (1 + x[2]) / 2;
  d[12] = 0, d[13] = 0, d[14] = T(0.5);
  Store(mode, 5, 3, v, d, values, derivs);
}

template <typename T>
void PyrSerendip(int mode, int maxi, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  if (maxi == 2) {
    PyrLinear(mode, x, values, derivs);
    return;
  }
  T v[21], d[63];
  if (maxi == 3) {
    // These are the three coordinates seeded with unit partials. The node order is base corners 0
    // to 3, apex 4, base midsides 5 to 8, and the apex edges 9 to 12.
    const Dual<T> r{x[0], {1, 0, 0}}, s{x[1], {0, 1, 0}}, t{x[2], {0, 0, 1}};
    const Dual<T> q = T(0.5) * (T(1) - t), qq = T(0.5) * (q * q);
    for (int c = 0; c < 4; ++c) {
      const T a = T(kPyrCorner[c][0]), b = T(kPyrCorner[c][1]);
      const Dual<T> F = (T(1) + a * r) * (T(1) + b * s);
      // At the corner q = 1, F = 4 and the sum in r and s is 2, so 0.25 * 4 * (2 - 1) = 1. Halfway
      // up the same edge q = 1/2 makes the bracket 0, while the edge node's q * (1 - q) * F
      // becomes 1/4 * 4 = 1.
      Put(v, d, c, T(0.25) * (q * F * (q * (a * r + b * s) - Dual<T>{1, {0, 0, 0}})));
      Put(v, d, 9 + c, q * (T(1) - q) * F);
    }
    Put(v, d, 4, (T(1) - q) * (T(1) - T(2) * q));
    Put(v, d, 5, qq * (T(1) - r * r) * (T(1) - s));
    Put(v, d, 6, qq * (T(1) + r) * (T(1) - s * s));
    Put(v, d, 7, qq * (T(1) - r * r) * (T(1) + s));
    Put(v, d, 8, qq * (T(1) - r) * (T(1) - s * s));
    Store(mode, 13, 3, v, d, values, derivs);
    return;
  }
  if (maxi != 4) return;
  // layers: the cubic serendipity quadrilateral on the base, the bilinear one on
  // the two layers of the apex edges, the apex alone
  T sv[12], sd[24], bv[4], bd[8], l[4], dl[4];
  // The parts are formed in mode 0 because each solid derivative mixes surface values and
  // derivatives. The layer counts are 12 + 4 + 4 + 1 = 21.
  QuadSerendip(0, 4, x, sv, sd);
  QuadLinear(0, x, bv, bd);
  Line1D(4, x[2], l, dl);
  auto layer = [&](int k, const T* fv, const T* fd, int m, T lt, T dlt) {
    v[k] = fv[m] * lt;
    d[3 * k] = fd[2 * m] * lt, d[3 * k + 1] = fd[2 * m + 1] * lt, d[3 * k + 2] = fv[m] * dlt;
  };
  // Slot 4 is kept for the apex, so the base edge nodes shift up by one to 5 to 12. The apex edges
  // then fill 13 to 20 in pairs, lower node first.
  for (int m = 0; m < 12; ++m) layer(m < 4 ? m : m + 1, sv, sd, m, l[0], dl[0]);
  for (int c = 0; c < 4; ++c) {
    layer(13 + 2 * c, bv, bd, c, l[1], dl[1]);
    layer(14 + 2 * c, bv, bd, c, l[2], dl[2]);
  }
  v[4] = l[3], d[12] = 0, d[13] = 0, d[14] = dl[3];
  Store(mode, 21, 3, v, d, values, derivs);
}

template <typename T>
void PyrLagrange(int mode, int maxi, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  T v[30], d[90];
  if (maxi == 2) {
    // the linear functions in grid order: corners 2 and 3 trade places
    static const int from[5] = {0, 1, 3, 2, 4};
    T lv[5], ld[15];
    PyrLinear(0, x, lv, ld);
    // The swap turns the counterclockwise base into rows of rising r; the apex stays at 4. Values
    // and derivative triples must be moved with the same table.
    for (int k = 0; k < 5; ++k) {
      v[k] = lv[from[k]];
      for (int c = 0; c < 3; ++c) d[3 * k + c] = ld[3 * from[k] + c];
    }
    Store(mode, 5, 3, v, d, values, derivs);
  } else if (maxi == 3) {
    const Dual<T> r{x[0], {1, 0, 0}}, s{x[1], {0, 1, 0}}, t{x[2], {0, 0, 1}};
    // P is zero on the four sides of the base and at the apex, and 2 at the base centre. Half of
    // it is the centre node's function, and shares of it cancel what the corner and midside
    // formulas leave at that centre.
    const Dual<T> mt = T(1) - t, P = (T(1) - r * r) * (T(1) - s * s) * mt;
    // base corners at grid positions 0, 2, 6, 8
    static const int corner[4] = {0, 2, 8, 6};
    for (int c = 0; c < 4; ++c) {
      const T a = T(kPyrCorner[c][0]), b = T(kPyrCorner[c][1]);
      const Dual<T> ar = a * r, bs = b * s;
      const Dual<T> inner = T(4) - T(3) * ar - T(3) * bs + T(2) * (ar * bs) + T(2) * t - ar * t -
                            bs * t + T(2) * (ar * bs * t);
      // At its own corner P is 0, inner is -2 and the value is -(2 * 2 * 2 * -2) / 16 = 1. At the
      // base centre inner is 2, so 0.125 * 2 - 4/16 = 0.
      Put(v, d, corner[c], T(0.125) * P - T(1.0 / 16) * ((T(1) + ar) * (T(1) + bs) * mt * inner));
    }
    // base mid-edge nodes: along r at s = -1 (1) and s = 1 (7), along s at r = -1 (3)
    // and r = 1 (5)
    for (int side = -1; side <= 1; side += 2) {
      // side picks the fixed coordinate's sign, so the two Put calls cover the four midsides in
      // two passes. At node 1, gs = 1, r = 0 and t = -1 give 0.125 * 1 * 2 * 2 * 2 = 1 with P = 0.
      const T g = T(side);
      const Dual<T> gs = g * s, gr = g * r;
      Put(v, d, side < 0 ? 1 : 7,
          T(0.125) * ((T(1) - r * r) * (T(1) + gs) * mt * (T(2) - gs - gs * t)) - T(0.25) * P);
      Put(v, d, side < 0 ? 3 : 5,
          T(0.125) * ((T(1) + gr) * (T(1) - s * s) * mt * (T(2) - gr - gr * t)) - T(0.25) * P);
    }
    Put(v, d, 4, T(0.5) * P);
    // the middle layer in grid order
    static const int mid[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // These four nodes lie at t = 0 on the apex edges, in slots 9 to 12, rows of rising r like the
    // base. The apex follows in slot 13.
    for (int c = 0; c < 4; ++c)
      Put(v, d, 9 + c,
          T(0.25) * ((T(1) + T(mid[c][0]) * r) * (T(1) + T(mid[c][1]) * s) * (T(1) - t * t)));
    Put(v, d, 13, T(0.5) * (t * (T(1) + t)));
    Store(mode, 14, 3, v, d, values, derivs);
  } else if (maxi == 4) {
    // layer k holds the Lagrange quadrilateral of 4 - k by 4 - k nodes times lk(t)
    T l[4], dl[4], qv[16], qd[32];
    Line1D(4, x[2], l, dl);
    int n = 0;
    // Three layers of 16, 9 and 4 nodes are written here. The apex cannot be a fourth pass, since
    // QuadLagrange turns down a one-node grid; it gets slot 29 and the last line function
    // directly.
    for (int k = 0; k < 3; ++k) {
      QuadLagrange(0, 4 - k, 4 - k, x, qv, qd);
      for (int m = 0; m < (4 - k) * (4 - k); ++m, ++n) {
        v[n] = qv[m] * l[k];
        d[3 * n] = qd[2 * m] * l[k], d[3 * n + 1] = qd[2 * m + 1] * l[k];
        d[3 * n + 2] = qv[m] * dl[k];
      }
    }
    v[29] = l[3], d[87] = 0, d[88] = 0, d[89] = dl[3];
    Store(mode, 30, 3, v, d, values, derivs);
  }
}

// The general solids are served from 2 nodes per edge upwards. TetLagrange itself also takes 1,
// but that case is reached through its own entry point and not through vis_ShapeFunc.
bool SolidOrder(int o)
{
  return o >= 2 && o <= 4;
}

// The number of functions the member selected for the unflagged solid writes, or
// 0 when no member serves the orders.
int SolidMembers(int shape, int maxi, int g, int k)
{
  // These counts must match what SolidFull's branches write. The Lagrange pyramid adds the squares
  // of its layers, so a = 3 gives 1 + 4 + 9 = 14; the Lagrange tetrahedron of the same order gives
  // 10. For shapes 4 to 6 the value of g matters only as zero or nonzero.
  if (maxi == 0) return shape == 7 ? 8 : shape == 6 ? 6 : shape == 5 ? 5 : 4;
  if (!SolidOrder(maxi)) return 0;
  const int a = maxi;
  switch (shape) {
    case 4:
      // the members read maxi alone
      return g != 0 ? a * (a + 1) * (a + 2) / 6 : (a == 2 ? 4 : a == 3 ? 10 : 16);
    case 5:
      return g != 0 ? a * (a + 1) * (2 * a + 1) / 6 : (a == 2 ? 5 : a == 3 ? 13 : 21);
    case 6:
      if (g != 0) return SolidOrder(k) ? k * a * (a + 1) / 2 : 0;
      if (k != 0) return SolidOrder(k) ? k * 3 * (a - 1) : 0;
      return a == 2 ? 6 : a == 3 ? 15 : 24;
    default:
      if (g != 0) return SolidOrder(k) && SolidOrder(g) ? a * g * k : 0;
      if (k != 0) return SolidOrder(k) ? k * 4 * (a - 1) : 0;
      return a == 2 ? 8 : a == 3 ? 20 : 32;
  }
}

// The complete solid element, unflagged; shape 4 ... 7.
template <typename T>
void SolidFull(int mode, int shape, int maxi, int g, int k, const T* x, T* values, T* derivs)
{
  // The caller passes g without edge flags and has checked the orders through SolidFuncCount. The
  // family follows from which of maxi, g and k are zero, tested in that order; tetrahedra and
  // pyramids do not look at k.
  switch (shape) {
    case 7:
      if (maxi == 0)
        HexLinear(mode, x, values, derivs);
      else if (g != 0)
        HexLagrange(mode, maxi, g, k, x, values, derivs);
      else if (k != 0)
        HexExtruded(mode, maxi, k, x, values, derivs);
      else
        HexSerendip(mode, maxi, x, values, derivs);
      return;
    case 6:
      if (maxi == 0)
        WedgeLinear(mode, x, values, derivs);
      else if (g != 0)
        WedgeLagrange(mode, maxi, k, x, values, derivs);
      else if (k != 0)
        WedgeExtruded(mode, maxi, k, x, values, derivs);
      else
        WedgeSerendip(mode, maxi, x, values, derivs);
      return;
    case 5:
      if (maxi == 0)
        PyrLinear(mode, x, values, derivs);
      else if (g != 0)
        PyrLagrange(mode, maxi, x, values, derivs);
      else
        PyrSerendip(mode, maxi, x, values, derivs);
      return;
    default:
      if (maxi == 0)
        TetLinear(mode, x, values, derivs);
      else if (g != 0)
        TetLagrange(mode, maxi, x, values, derivs);
      else
        TetSerendip(mode, maxi, x, values, derivs);
      return;
  }
}

}  // namespace

namespace vis_shape {

int SolidFuncCount(int shape, int maxi, int maxj, int maxk)
{
  // Codes other than 5, 6 and 7 count as the tetrahedron. FuncSolid repeats this mapping and must
  // stay the same, or the count would belong to a different element than the one written.
  const int s = shape == 5 || shape == 6 || shape == 7 ? shape : 4, g = Low(maxj);
  // the plain linear and serendipity elements, evaluated per integration point of
  // every element, skip the general count
  if (maxj == 0 && maxk == 0 && (maxi == 0 || SolidOrder(maxi))) return SolidMembers(s, maxi, 0, 0);
  int n = 0;
  vis_ShapeNumNode(s, maxi, maxj, maxk, &n);
  if (n <= 0) return 0;
  // the member must write exactly the unflagged element's nodes, or the caller's
  // arrays (sized by the node count) would be overrun: the apex forms are refused
  int full = 0;
  // Two counts are needed: full is for the element before edge nodes are removed and is compared
  // with what the evaluator writes, while n, which honours the flags, is what the caller gets.
  vis_ShapeNumNode(s, maxi, g, maxk, &full);
  return SolidMembers(s, maxi, g, maxk) == full ? n : 0;
}

namespace {

template <typename T>
int SurfQuiet(int mode, int shape, int maxi, int maxj, const T* rs, T* values, T* derivs,
              int maxNodes)
{
  if (!ModeOk(mode)) return 0;
  if (shape == 8) {
    // This is the one check that keeps the closed list within the caller's arrays, as Polygon
    // itself has no limit on maxi.
    if (maxi < 2 || maxi > maxNodes) return 0;
    // a sector outside the polygon leaves its functions at zero
    for (int k = 0; k < maxi; ++k) {
      // Polygon writes nothing when it turns a sector down, yet maxi is still returned as the
      // count. Clearing first makes those functions a defined zero.
      if (mode != 2) values[k] = T(0);
      if (mode != 1) derivs[2 * k] = derivs[2 * k + 1] = T(0);
    }
    Polygon(mode, maxi, rs, values, derivs);
    return maxi;
  }
  // Unlike FuncSurf, which takes other codes as a quadrilateral, the quiet form answers 0 for
  // them.
  if (shape != 2 && shape != 3) return 0;
  const int n = SurfFuncCount(shape, maxi, maxj);
  // The test against maxNodes comes before the evaluation, so too large an element writes nothing.
  // Past this point the count is known to be positive and the polygon is already handled, so
  // FuncSurf does not reach a report.
  if (n <= 0 || n > maxNodes) return 0;
  FuncSurf("", mode, shape, maxi, maxj, rs, values, derivs);
  return n;
}

}  // namespace

int SurfFuncQuiet(int mode, int shape, int maxi, int maxj, const float* rs, float* values,
                  float* derivs, int maxNodes)
{
  return SurfQuiet(mode, shape, maxi, maxj, rs, values, derivs, maxNodes);
}

int SurfFuncQuiet(int mode, int shape, int maxi, int maxj, const double* rs, double* values,
                  double* derivs, int maxNodes)
{
  return SurfQuiet(mode, shape, maxi, maxj, rs, values, derivs, maxNodes);
}

}  // namespace vis_shape

namespace {

template <typename T>
void FuncSolid(const char* fn, int mode, int shape, int maxi, int maxj, int maxk, const T* x,
               T* values, T* derivs)
{
  // A flagged solid follows the same steps as a flagged surface: complete element into scratch,
  // midside functions folded into the edge ends, then the remaining n entries stored. The scratch
  // holds the largest case, 4 * 4 * 4 nodes.
  if (!ModeOk(mode)) return;
  const int n = vis_shape::SolidFuncCount(shape, maxi, maxj, maxk);
  if (n == 0) {
    Refuse(fn, maxi, maxj, maxk);
    return;
  }
  const int s = shape == 5 || shape == 6 || shape == 7 ? shape : 4, g = maxj & 0xffff;
  if ((maxj >> 16) == 0) {
    SolidFull(mode, s, maxi, g, maxk, x, values, derivs);
    return;
  }
  T v[64], d[192];
  SolidFull(0, s, maxi, g, maxk, x, v, d);
  EdgeFlag(mode, s, maxi, maxj, maxk, v, 3, d);
  Store(mode, n, 3, v, d, values, derivs);
}

template <typename T>
void SolidLin(int mode, int corners, const T* x, T* values, T* derivs)
{
  // The element is chosen by its corner count alone; a count other than 8, 6 or 5 is taken as a
  // tetrahedron.
  switch (corners) {
    case 8:
      HexLinear(mode, x, values, derivs);
      return;
    case 6:
      WedgeLinear(mode, x, values, derivs);
      return;
    case 5:
      PyrLinear(mode, x, values, derivs);
      return;
    default:
      TetLinear(mode, x, values, derivs);
      return;
  }
}

// Longest face-loop list a polyhedron may have.
constexpr int kMaxPolyhList = 4096;

// A polyhedron cut into tetrahedra (cell centre, face centre, edge start, edge
// end); s names the edge. Evaluated in double precision whatever O is. Returns 0,
// or the code of the refusal with its message (nothing written then).
template <typename O>
int Polyhedron(int mode, const int* ids, int m, const double* x, O* values, O* derivs, char* msg,
               size_t size)
{
  if (m > kMaxPolyhList) {
    std::snprintf(msg, size, "length= %d", m);
    return SYS_ERROR_OVERFLOW;
  }
  // one scan: the faces must all be closed; find the face that holds edge e
  const double edge = std::trunc(x[1] / 10);
  int faces = 0, edges = 0, eStart = -1, eClose = -1, eEnd = -1;
  int start = 0;
  while (start < m) {
    // A face ends where its first node comes up again. In the list 1 2 3 1, 1 4 2 1 the first face
    // covers edges 0 to 2 and the second 3 to 5. Edge 4 then ends at position 4 + 1 + 1 = 6, and
    // runs from node 4 to node 2.
    int close = start + 1;
    while (close < m && ids[close] != ids[start]) ++close;
    if (close >= m) break;  // an open face
    const int c = close - start;
    if (edge >= edges && edge < edges + c) {
      eStart = start, eClose = close;
      eEnd = start + 1 + int(edge - edges);
    }
    edges += c, ++faces;
    start = close + 1;
  }
  // A face left open stops the scan with start short of m. The length test also catches an empty
  // list, for which start and m are both 0.
  if (m < 2 || start != m) {
    std::snprintf(msg, size, "length= %d", m);
    return SYS_ERROR_VALUE;
  }
  if (eEnd < 0) {
    std::snprintf(msg, size, "s= %g", x[1]);
    return SYS_ERROR_VALUE;
  }
  const double r = x[0], b = x[1] - 10 * std::trunc(x[1] / 10), t = x[2];
  // r goes from the cell centre outwards, and b and t share the rest among the edge's ends. The
  // four weights become 1 - r for the centre, r * (1 - b - t) for the face centre, r * b for the
  // edge start and r * t for its end.
  const double tet[3] = {r * (1 - b - t), r * b, r * t};
  double T[4], dT[12];
  TetLinear(0, tet, T, dT);
  const double ce = eClose - eStart;
  // entry by entry: its share of the cell centre, of the face centre of f_e, and
  // the ends of edge e
  for (int s0 = 0, k = 0; s0 < m;) {
    // The search has no bound because the scan above has already proved that each face closes
    // inside the list. It must not run on a list that has not passed those checks.
    int close = s0 + 1;
    while (ids[close] != ids[s0]) ++close;
    // The cell centre is the mean of the face centres, and a face centre the mean of its nodes.
    // With four triangles w is 1/12; a node shared by three of them collects 1/4 in total when the
    // caller sums its entries.
    const double w = 1.0 / double(close - s0) / double(faces);
    for (; k <= close; ++k) {
      double acc[4];
      // A face's first and last entries are the same node, so it may be counted once. The cell
      // centre share goes to the opening entry, and the face centre share below to the closing
      // one.
      const double wk = k == close ? 0.0 : w;
      for (int c = 0; c < 4; ++c) acc[c] = (c == 0 ? T[0] : dT[c - 1]) * wk;
      if (s0 == eStart && k > s0) {
        acc[0] += T[1] / ce;
        for (int c = 0; c < 3; ++c) acc[1 + c] += dT[3 + c] / ce;
      }
      // The edge's start is the entry just before its end, which lies in the same face because the
      // end is at least one past the face's start. As with the polygon, the derivatives are by the
      // tetrahedron's own coordinates and not by r and s.
      if (k == eEnd || k == eEnd - 1) {
        const int q = k == eEnd ? 3 : 2;
        acc[0] += T[q];
        for (int c = 0; c < 3; ++c) acc[1 + c] += dT[3 * q + c];
      }
      if (WantValues(mode)) values[k] = O(acc[0]);
      if (WantDerivs(mode))
        for (int c = 0; c < 3; ++c) derivs[3 * k + c] = O(acc[1 + c]);
    }
    s0 = close + 1;
  }
  return 0;
}

template <typename I, typename O>
void FuncPolyh(const char* fn, int mode, const int* ids, int m, const I* x, O* values, O* derivs)
{
  if (!ModeOk(mode)) return;
  // The point is widened first so that splitting s into edge number and remainder is done in
  // double for float callers too; the results are narrowed as they are stored.
  const double xd[3] = {double(x[0]), double(x[1]), double(x[2])};
  char msg[64];
  const int code = Polyhedron(mode, ids, m, xd, values, derivs, msg, sizeof msg);
  if (code != 0) Refuse(fn, code, msg);
}

}  // namespace

extern "C" {

void vis_ShapeFuncLine(int mode, int maxi, float r, float* values, float* derivs)
{
  FuncLine("vis_ShapeFuncLine", mode, maxi, r, values, derivs);
}
void vis_ShapeFuncLinedv(int mode, int maxi, double r, double* values, double* derivs)
{
  FuncLine("vis_ShapeFuncLinedv", mode, maxi, r, values, derivs);
}
// The caller's arrays need room for the nodes left after edge removal, and for twice as many
// derivatives. For shape 8 they need maxi entries, the closing one included.
void vis_ShapeFuncSurf(int mode, int shape, int maxi, int maxj, const float* rs, float* values,
                       float* derivs)
{
  FuncSurf("vis_ShapeFuncSurf", mode, shape, maxi, maxj, rs, values, derivs);
}
void vis_ShapeFuncSurfdv(int mode, int shape, int maxi, int maxj, const double* rs, double* values,
                         double* derivs)
{
  FuncSurf("vis_ShapeFuncSurfdv", mode, shape, maxi, maxj, rs, values, derivs);
}
void vis_ShapeFuncSurfLin(int mode, int corners, const float* rs, float* values, float* derivs)
{
  // Four corners select the quadrilateral; another count is taken as the triangle, without a
  // report.
  if (corners == 4)
    QuadLinear(mode, rs, values, derivs);
  else
    TriLinear(mode, rs, values, derivs);
}

// The arrays are changed in place and must come in holding the complete element's functions, with
// room for its full node count. Only the leading entries are meaningful afterwards; what lies
// beyond the reduced count is left over. d is the number of derivatives per node.
void vis_ShapeFuncEdgeFlag(int mode, int shape, int maxi, int maxj, int maxk, float* values, int d,
                           float* derivs)
{
  EdgeFlag(mode, shape, maxi, maxj, maxk, values, d, derivs);
}
void vis_ShapeFuncEdgeFlagdv(int mode, int shape, int maxi, int maxj, int maxk, double* values,
                             int d, double* derivs)
{
  EdgeFlag(mode, shape, maxi, maxj, maxk, values, d, derivs);
}

void vis_ShapeLineLinear(int mode, float r, float* values, float* derivs)
{
  LineLagrange(mode, 2, r, values, derivs);
}
void vis_ShapeLineLineardv(int mode, double r, double* values, double* derivs)
{
  LineLagrange(mode, 2, r, values, derivs);
}
// maxi is used directly as the node count, and an unsupported one writes nothing and reports
// nothing. vis_ShapeFuncLine looks the count up first and reports when there is none.
void vis_ShapeLineLagrange(int mode, int maxi, float r, float* values, float* derivs)
{
  LineLagrange(mode, maxi, r, values, derivs);
}
void vis_ShapeLineLagrangedv(int mode, int maxi, double r, double* values, double* derivs)
{
  LineLagrange(mode, maxi, r, values, derivs);
}
void vis_ShapeTriLinear(int mode, const float* rs, float* values, float* derivs)
{
  TriLinear(mode, rs, values, derivs);
}
void vis_ShapeTriLineardv(int mode, const double* rs, double* values, double* derivs)
{
  TriLinear(mode, rs, values, derivs);
}
void vis_ShapeQuadLinear(int mode, const float* rs, float* values, float* derivs)
{
  QuadLinear(mode, rs, values, derivs);
}
void vis_ShapeQuadLineardv(int mode, const double* rs, double* values, double* derivs)
{
  QuadLinear(mode, rs, values, derivs);
}
void vis_ShapeTriSerendip(int mode, int maxi, const float* rs, float* values, float* derivs)
{
  TriSerendip(mode, maxi, rs, values, derivs);
}
void vis_ShapeTriSerendipdv(int mode, int maxi, const double* rs, double* values, double* derivs)
{
  TriSerendip(mode, maxi, rs, values, derivs);
}
void vis_ShapeQuadSerendip(int mode, int maxi, const float* rs, float* values, float* derivs)
{
  QuadSerendip(mode, maxi, rs, values, derivs);
}
void vis_ShapeQuadSerendipdv(int mode, int maxi, const double* rs, double* values, double* derivs)
{
  QuadSerendip(mode, maxi, rs, values, derivs);
}
void vis_ShapeTriLagrange(int mode, int maxi, const float* rs, float* values, float* derivs)
{
  TriLagrange(mode, maxi, rs, values, derivs);
}
void vis_ShapeTriLagrangedv(int mode, int maxi, const double* rs, double* values, double* derivs)
{
  TriLagrange(mode, maxi, rs, values, derivs);
}
void vis_ShapeQuadLagrange(int mode, int maxi, int maxj, const float* rs, float* values,
                           float* derivs)
{
  // Edge flags are masked off and have no effect here: the complete grid of maxi times the low
  // part of maxj is written, and the arrays must be sized for that.
  QuadLagrange(mode, maxi, maxj & 0xffff, rs, values, derivs);
}
void vis_ShapeQuadLagrangedv(int mode, int maxi, int maxj, const double* rs, double* values,
                             double* derivs)
{
  QuadLagrange(mode, maxi, maxj & 0xffff, rs, values, derivs);
}

// The arrays hold one value and three derivatives per remaining node. A refused combination of
// orders is reported under the entry point's name and writes nothing, so callers that reuse arrays
// would see their earlier contents.
void vis_ShapeFunc(int mode, int shape, int maxi, int maxj, int maxk, const float* rst,
                   float* values, float* derivs)
{
  FuncSolid("vis_ShapeFunc", mode, shape, maxi, maxj, maxk, rst, values, derivs);
}
void vis_ShapeFuncdv(int mode, int shape, int maxi, int maxj, int maxk, const double* rst,
                     double* values, double* derivs)
{
  FuncSolid("vis_ShapeFuncdv", mode, shape, maxi, maxj, maxk, rst, values, derivs);
}
void vis_ShapeWedgeLinear(int mode, const float* x, float* v, float* d)
{
  WedgeLinear(mode, x, v, d);
}
void vis_ShapeWedgeLineardv(int mode, const double* x, double* v, double* d)
{
  WedgeLinear(mode, x, v, d);
}
void vis_ShapeWedgeSerendip(int mode, int maxi, const float* x, float* v, float* d)
{
  WedgeSerendip(mode, maxi, x, v, d);
}
void vis_ShapeWedgeSerendipdv(int mode, int maxi, const double* x, double* v, double* d)
{
  WedgeSerendip(mode, maxi, x, v, d);
}
void vis_ShapeWedgeLagrange(int mode, int maxi, int maxk, const float* x, float* v, float* d)
{
  WedgeLagrange(mode, maxi, maxk, x, v, d);
}
void vis_ShapeWedgeLagrangedv(int mode, int maxi, int maxk, const double* x, double* v, double* d)
{
  WedgeLagrange(mode, maxi, maxk, x, v, d);
}
void vis_ShapeWedgeExtruded(int mode, int maxi, int maxk, const float* x, float* v, float* d)
{
  WedgeExtruded(mode, maxi, maxk, x, v, d);
}
void vis_ShapeWedgeExtrudeddv(int mode, int maxi, int maxk, const double* x, double* v, double* d)
{
  WedgeExtruded(mode, maxi, maxk, x, v, d);
}
void vis_ShapeHexLinear(int mode, const float* x, float* v, float* d)
{
  HexLinear(mode, x, v, d);
}
void vis_ShapeHexLineardv(int mode, const double* x, double* v, double* d)
{
  HexLinear(mode, x, v, d);
}
void vis_ShapeHexSerendip(int mode, int maxi, const float* x, float* v, float* d)
{
  HexSerendip(mode, maxi, x, v, d);
}
void vis_ShapeHexSerendipdv(int mode, int maxi, const double* x, double* v, double* d)
{
  HexSerendip(mode, maxi, x, v, d);
}
void vis_ShapeHexLagrange(int mode, int maxi, int maxj, int maxk, const float* x, float* v,
                          float* d)
{
  // As with the quadrilateral, flags in maxj are dropped and the complete grid is written; r runs
  // fastest, then s, then t.
  HexLagrange(mode, maxi, maxj & 0xffff, maxk, x, v, d);
}
void vis_ShapeHexLagrangedv(int mode, int maxi, int maxj, int maxk, const double* x, double* v,
                            double* d)
{
  HexLagrange(mode, maxi, maxj & 0xffff, maxk, x, v, d);
}
void vis_ShapeHexExtruded(int mode, int maxi, int maxk, const float* x, float* v, float* d)
{
  HexExtruded(mode, maxi, maxk, x, v, d);
}
void vis_ShapeHexExtrudeddv(int mode, int maxi, int maxk, const double* x, double* v, double* d)
{
  HexExtruded(mode, maxi, maxk, x, v, d);
}

void vis_ShapeFuncSolidLin(int mode, int corners, const float* rst, float* values, float* derivs)
{
  SolidLin(mode, corners, rst, values, derivs);
}

// The result is dropped, so a sector outside the polygon leaves the arrays as they were without a
// report. Going through vis_ShapeFuncSurf with shape 8 reports the same case.
void vis_ShapePolygon(int mode, int maxi, const float* rs, float* values, float* derivs)
{
  Polygon(mode, maxi, rs, values, derivs);
}
void vis_ShapePolygondv(int mode, int maxi, const double* rs, double* values, double* derivs)
{
  Polygon(mode, maxi, rs, values, derivs);
}
// ids is the closed face-loop list, and the outputs run parallel to its m entries, not to distinct
// nodes. A node that appears in several faces has its function spread over those entries, so a
// field is interpolated by summing over the whole list.
void vis_ShapeFuncPolyh(int mode, const int* ids, int m, const float* rst, float* values,
                        float* derivs)
{
  FuncPolyh("vis_ShapeFuncPolyh", mode, ids, m, rst, values, derivs);
}
void vis_ShapeFuncPolyhdv(int mode, const int* ids, int m, const double* rst, double* values,
                          double* derivs)
{
  FuncPolyh("vis_ShapeFuncPolyhdv", mode, ids, m, rst, values, derivs);
}

void vis_ShapeTetLinear(int mode, const float* x, float* v, float* d)
{
  TetLinear(mode, x, v, d);
}
void vis_ShapeTetLineardv(int mode, const double* x, double* v, double* d)
{
  TetLinear(mode, x, v, d);
}
void vis_ShapeTetSerendip(int mode, int maxi, const float* x, float* v, float* d)
{
  TetSerendip(mode, maxi, x, v, d);
}
void vis_ShapeTetSerendipdv(int mode, int maxi, const double* x, double* v, double* d)
{
  TetSerendip(mode, maxi, x, v, d);
}
// Accepts maxi = 1, a single constant function with zero derivatives, besides the orders 2 to 4.
// Nodes are in grid order, which differs from that of the serendipity form from maxi = 3 on.
void vis_ShapeTetLagrange(int mode, int maxi, const float* x, float* v, float* d)
{
  TetLagrange(mode, maxi, x, v, d);
}
void vis_ShapeTetLagrangedv(int mode, int maxi, const double* x, double* v, double* d)
{
  TetLagrange(mode, maxi, x, v, d);
}
void vis_ShapePyrLinear(int mode, const float* x, float* v, float* d)
{
  PyrLinear(mode, x, v, d);
}
void vis_ShapePyrLineardv(int mode, const double* x, double* v, double* d)
{
  PyrLinear(mode, x, v, d);
}
void vis_ShapePyrSerendip(int mode, int maxi, const float* x, float* v, float* d)
{
  PyrSerendip(mode, maxi, x, v, d);
}
void vis_ShapePyrSerendipdv(int mode, int maxi, const double* x, double* v, double* d)
{
  PyrSerendip(mode, maxi, x, v, d);
}
// Writes 5, 14 or 30 functions for maxi 2, 3 and 4, with the base in rows and the apex last. The
// linear case therefore has base corners 2 and 3 the other way round than vis_ShapePyrLinear.
void vis_ShapePyrLagrange(int mode, int maxi, const float* x, float* v, float* d)
{
  PyrLagrange(mode, maxi, x, v, d);
}
void vis_ShapePyrLagrangedv(int mode, int maxi, const double* x, double* v, double* d)
{
  PyrLagrange(mode, maxi, x, v, d);
}

}  // extern "C"
