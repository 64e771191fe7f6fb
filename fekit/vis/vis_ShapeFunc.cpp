// Line and surface shape functions: one generic body per family for both
// precisions.
#include "vis/vis_ShapeFunc.h"

#include "vis/vis_Shape.h"

#include <type_traits>

namespace {

bool WantValues(int mode)
{
  return mode == 0 || mode == 1;
}
bool WantDerivs(int mode)
{
  return mode == 0 || mode == 2;
}
bool ModeOk(int mode)
{
  return mode >= 0 && mode <= 2;
}

// Writes n values and n groups of d derivatives as the mode asks.
template <typename T>
void Store(int mode, int n, int d, const T* v, const T* dv, T* values, T* derivs)
{
  if (WantValues(mode))
    for (int i = 0; i < n; ++i) values[i] = v[i];
  if (WantDerivs(mode))
    for (int i = 0; i < n * d; ++i) derivs[i] = dv[i];
}

// One-dimensional Lagrange functions of n equally spaced nodes on -1 ... 1.
template <typename T>
bool Line1D(int n, T r, T* l, T* dl)
{
  switch (n) {
    case 1:
      if (!std::is_same<T, double>::value) return false;  // the one-node line is double only
      l[0] = 1, dl[0] = 0;
      return true;
    case 2:
      l[0] = (1 - r) / 2, l[1] = (1 + r) / 2;
      dl[0] = T(-0.5), dl[1] = T(0.5);
      return true;
    case 3:
      l[0] = r * (r - 1) / 2, l[1] = 1 - r * r, l[2] = r * (r + 1) / 2;
      dl[0] = r - T(0.5), dl[1] = -2 * r, dl[2] = r + T(0.5);
      return true;
    case 4: {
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
  if (!ModeOk(mode) || !Line1D(n, r, l, dl)) return;
  Store(mode, n, 1, l, dl, values, derivs);
}

template <typename T>
void TriLinear(int mode, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  const T r = rs[0], s = rs[1];
  const T v[3] = {1 - r - s, r, s}, d[6] = {-1, -1, 1, 0, 0, 1};
  Store(mode, 3, 2, v, d, values, derivs);
}

template <typename T>
void QuadLinear(int mode, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  const T r = rs[0], s = rs[1];
  const T v[4] = {(1 - r) * (1 - s) / 4, (1 + r) * (1 - s) / 4, (1 + r) * (1 + s) / 4,
                  (1 - r) * (1 + s) / 4};
  const T d[8] = {-(1 - s) / 4, -(1 - r) / 4, (1 - s) / 4,  -(1 + r) / 4,
                  (1 + s) / 4,  (1 + r) / 4,  -(1 + s) / 4, (1 - r) / 4};
  Store(mode, 4, 2, v, d, values, derivs);
}

// Triangle Lagrange functions of maxi nodes per edge, rows of constant s.
template <typename T>
void TriLagrange(int mode, int maxi, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode) || maxi < 1 || maxi > 4) return;
  const int p = maxi - 1;
  const T x[3] = {rs[0], rs[1], 1 - rs[0] - rs[1]};
  T l[3][4], dl[3][4];
  for (int c = 0; c < 3; ++c) {
    const T v = x[c];
    l[c][0] = 1, dl[c][0] = 0;
    if (p == 1) l[c][1] = v, dl[c][1] = 1;
    if (p == 2) {
      l[c][1] = 2 * v, dl[c][1] = 2;
      l[c][2] = v * (2 * v - 1), dl[c][2] = 4 * v - 1;
    }
    if (p == 3) {
      l[c][1] = 3 * v, dl[c][1] = 3;
      l[c][2] = T(1.5) * v * (3 * v - 1), dl[c][2] = T(1.5) * (6 * v - 1);
      l[c][3] = T(0.5) * v * (3 * v - 1) * (3 * v - 2),
      dl[c][3] = T(0.5) * (27 * v * v - 18 * v + 2);
    }
  }
  T v[10], d[20];
  int k = 0;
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
  const T r = rs[0], s = rs[1], L = 1 - r - s;
  if (maxi == 2) {
    TriLinear(mode, rs, values, derivs);
  } else if (maxi == 3) {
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
      bool alongR;
      int side, sign;
    } edge[8] = {{true, -1, -1}, {true, -1, 1}, {false, 1, -1}, {false, 1, 1},
                 {true, 1, 1},   {true, 1, -1}, {false, -1, 1}, {false, -1, -1}};
    const T k = T(9) / 32;
    for (int i = 0; i < 8; ++i) {
      const T g = T(edge[i].sign), o = T(edge[i].side);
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
  if (!ModeOk(mode) || a < 2 || a > 4 || b < 2 || b > 4) return;
  T l[4], dl[4], m[4], dm[4];
  Line1D(a, rs[0], l, dl);
  Line1D(b, rs[1], m, dm);
  T v[16], d[32];
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) {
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
  const int g = maxj & 0xffff;
  int ne = 0, full = 0, map[64];
  vis_ShapeNumEdge(shape, 0, &ne);
  for (int e = 0; e < ne; ++e) {
    if (!((maxj >> (16 + e)) & 1)) continue;
    int n = 0, pos[64];
    vis_ShapeEdgeNodes(shape, maxi, g, maxk, e, &n, pos);
    if (n != 3) continue;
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
void FuncLine(int mode, int maxi, T r, T* values, T* derivs)
{
  int n = 0;
  vis_ShapeNumNode(1, maxi, 0, 0, &n);
  if (n > 0) LineLagrange(mode, n, r, values, derivs);
}

// Whether a family serves the unflagged surface element.
bool SurfServed(int shape, int maxi, int g)
{
  if (maxi == 0) return true;
  if (shape == 2) return g == 0 ? maxi >= 2 && maxi <= 4 : g == maxi && maxi >= 1 && maxi <= 4;
  if (g == 0) return maxi >= 2 && maxi <= 4;
  return maxi >= 2 && maxi <= 4 && g >= 2 && g <= 4;
}

// The complete surface element, unflagged.
template <typename T>
void SurfFull(int mode, int shape, int maxi, int g, const T* rs, T* values, T* derivs)
{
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

template <typename T>
void FuncSurf(int mode, int shape, int maxi, int maxj, const T* rs, T* values, T* derivs)
{
  if (!ModeOk(mode) || shape == 8) return;
  const int s = shape == 2 ? 2 : 3, g = maxj & 0xffff;
  // never more values than the element has nodes
  int n = 0;
  vis_ShapeNumNode(s, maxi, maxj, 0, &n);
  if (n <= 0 || !SurfServed(s, maxi, g)) return;
  if ((maxj >> 16) == 0) {
    SurfFull(mode, s, maxi, g, rs, values, derivs);
    return;
  }
  // the complete element into scratch, then the removal step
  T v[16], d[32];
  SurfFull(0, s, maxi, g, rs, v, d);
  EdgeFlag(mode, s, maxi, maxj, 0, v, 2, d);
  Store(mode, n, 2, v, d, values, derivs);
}

// ---- Wedges and hexahedra ----

template <typename T>
void HexLinear(int mode, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  static const int c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  T v[8], d[24];
  for (int k = 0; k < 8; ++k) {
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
    for (int m = 0; m < 2; ++m)
      for (int k = 0; k < 32; ++k) {
        axis[m][k] = -1;
        for (int a = 0; a < 3; ++a) {
          c[m][k][a] = kHexSer[m][k][a] / 3.0;
          if (kHexSer[m][k][a] != 3 && kHexSer[m][k][a] != -3) axis[m][k] = a;
        }
      }
  }
};
constexpr HexSerNat kHexSerNat;

// One body for both orders; the order is a template argument so that each
// evaluation is straight-line code for its own formulas.
template <int M, typename T>
void HexSerendipOrder(int mode, const T* x, T* values, T* derivs)
{
  constexpr int n = M == 3 ? 20 : 32;
  const double(*c)[3] = kHexSerNat.c[M - 3];
  // mode 0 writes straight into the caller's arrays, the other modes through scratch
  T sv[n], sd[3 * n];
  T* v = mode == 0 ? values : sv;
  T* d = mode == 0 ? derivs : sd;
  const T sq = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  for (int k = 0; k < 8; ++k) {
    const T a[3] = {T(c[k][0]), T(c[k][1]), T(c[k][2])};
    const T f[3] = {1 + a[0] * x[0], 1 + a[1] * x[1], 1 + a[2] * x[2]};
    const T g = f[0] * f[1] * f[2];
    const T q = M == 3 ? a[0] * x[0] + a[1] * x[1] + a[2] * x[2] - 2 : 9 * sq - 19;
    const T scale = M == 3 ? T(0.125) : T(0.015625);
    v[k] = g * q * scale;
    const T others[3] = {f[1] * f[2], f[0] * f[2], f[0] * f[1]};
    for (int i = 0; i < 3; ++i) {
      const T dq = M == 3 ? a[i] : 18 * x[i];
      d[3 * k + i] = (a[i] * others[i] * q + g * dq) * scale;
    }
  }
  for (int k = 8; k < n; ++k) {
    const int axis = kHexSerNat.axis[M - 3][k];
    static const int next[3] = {1, 2, 0}, last[3] = {2, 0, 1};
    const int i1 = next[axis], i2 = last[axis];
    const T f1 = 1 + T(c[k][i1]) * x[i1], f2 = 1 + T(c[k][i2]) * x[i2];
    const T x0 = T(c[k][axis]), u = x[axis];
    const T along = M == 3 ? (1 - u * u) / 4 : T(0.140625) * (1 - u * u) * (1 + 9 * x0 * u);
    const T dAlong =
        M == 3 ? -u / 2 : T(0.140625) * (-2 * u * (1 + 9 * x0 * u) + (1 - u * u) * 9 * x0);
    v[k] = along * f1 * f2;
    d[3 * k + axis] = dAlong * f1 * f2;
    d[3 * k + i1] = along * T(c[k][i1]) * f2;
    d[3 * k + i2] = along * T(c[k][i2]) * f1;
  }
  if (mode != 0) Store(mode, n, 3, v, d, values, derivs);
}

template <typename T>
void HexSerendip(int mode, int maxi, const T* x, T* values, T* derivs)
{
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
  T l[4], dl[4];
  if (!Line1D(layers, t, l, dl)) return;
  T v[64], d[192];
  for (int k = 0; k < layers; ++k)
    for (int m = 0; m < S; ++m) {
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
  Extrude(mode, a * (a + 1) / 2, sv, sd, b, x[2], values, derivs);
}

template <typename T>
void WedgeExtruded(int mode, int maxi, int maxk, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode) || maxi < 2 || maxi > 4 || maxk < 2 || maxk > 4) return;
  T sv[9], sd[18];
  TriSerendip(0, maxi, x, sv, sd);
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
  auto set = [&](int k, T val, T dr, T ds, T dt) {
    v[k] = val, d[3 * k] = dr, d[3 * k + 1] = ds, d[3 * k + 2] = dt;
  };
  if (maxi == 3) {
    for (int c = 0; c < 6; ++c) {
      const int a = c % 3;
      const T h = c < 3 ? T(-1) : T(1), La = L[a], ft = (1 + h * t) / 2, q = (1 - t * t) / 2;
      const T dLin = (4 * La - 1) * ft - q;  // d/dL of L(2L - 1)(1 + ht)/2 - L(1 - t^2)/2
      set(c, La * (2 * La - 1) * ft - La * q, dLin * dL[a][0], dLin * dL[a][1],
          La * (2 * La - 1) * h / 2 + La * t);
    }
    for (int face = 0; face < 2; ++face)
      for (int e = 0; e < 3; ++e) {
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

bool SolidOrder(int o)
{
  return o >= 2 && o <= 4;
}

// Whether a member serves the unflagged wedge or hexahedron (tetrahedra and
// pyramids have no members yet).
bool SolidServed(int shape, int maxi, int g, int k)
{
  if (shape != 6 && shape != 7) return false;
  int members = 0;  // the number of functions the selected member writes
  if (maxi == 0) {
    members = shape == 7 ? 8 : 6;
  } else if (!SolidOrder(maxi)) {
    return false;
  } else if (g != 0) {
    if (!SolidOrder(k) || (shape == 7 && !SolidOrder(g))) return false;
    members = shape == 7 ? maxi * g * k : k * maxi * (maxi + 1) / 2;
  } else if (k != 0) {
    if (!SolidOrder(k)) return false;
    members = k * (shape == 7 ? 4 : 3) * (maxi - 1);
  } else {
    return true;  // the serendipity members follow the node tables
  }
  // the element's node count must agree, or the caller's arrays are too short
  int n = 0;
  vis_ShapeNumNode(shape, maxi, g, k, &n);
  return n == members;
}

// The complete solid element, unflagged; served by SolidServed.
template <typename T>
void SolidFull(int mode, int shape, int maxi, int g, int k, const T* x, T* values, T* derivs)
{
  if (shape == 7) {
    if (maxi == 0)
      HexLinear(mode, x, values, derivs);
    else if (g != 0)
      HexLagrange(mode, maxi, g, k, x, values, derivs);
    else if (k != 0)
      HexExtruded(mode, maxi, k, x, values, derivs);
    else
      HexSerendip(mode, maxi, x, values, derivs);
    return;
  }
  if (maxi == 0)
    WedgeLinear(mode, x, values, derivs);
  else if (g != 0)
    WedgeLagrange(mode, maxi, k, x, values, derivs);
  else if (k != 0)
    WedgeExtruded(mode, maxi, k, x, values, derivs);
  else
    WedgeSerendip(mode, maxi, x, values, derivs);
}

template <typename T>
void FuncSolid(int mode, int shape, int maxi, int maxj, int maxk, const T* x, T* values, T* derivs)
{
  if (!ModeOk(mode)) return;
  const int s = shape == 5 || shape == 6 || shape == 7 ? shape : 4, g = maxj & 0xffff;
  int n = 0;
  vis_ShapeNumNode(s, maxi, maxj, maxk, &n);
  if (n <= 0 || !SolidServed(s, maxi, g, maxk)) return;
  if ((maxj >> 16) == 0) {
    SolidFull(mode, s, maxi, g, maxk, x, values, derivs);
    return;
  }
  T v[64], d[192];
  SolidFull(0, s, maxi, g, maxk, x, v, d);
  EdgeFlag(mode, s, maxi, maxj, maxk, v, 3, d);
  Store(mode, n, 3, v, d, values, derivs);
}

}  // namespace

extern "C" {

void vis_ShapeFuncLine(int mode, int maxi, float r, float* values, float* derivs)
{
  FuncLine(mode, maxi, r, values, derivs);
}
void vis_ShapeFuncLinedv(int mode, int maxi, double r, double* values, double* derivs)
{
  FuncLine(mode, maxi, r, values, derivs);
}
void vis_ShapeFuncSurf(int mode, int shape, int maxi, int maxj, const float* rs, float* values,
                       float* derivs)
{
  FuncSurf(mode, shape, maxi, maxj, rs, values, derivs);
}
void vis_ShapeFuncSurfdv(int mode, int shape, int maxi, int maxj, const double* rs, double* values,
                         double* derivs)
{
  FuncSurf(mode, shape, maxi, maxj, rs, values, derivs);
}
void vis_ShapeFuncSurfLin(int mode, int corners, const float* rs, float* values, float* derivs)
{
  if (corners == 4)
    QuadLinear(mode, rs, values, derivs);
  else
    TriLinear(mode, rs, values, derivs);
}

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
  QuadLagrange(mode, maxi, maxj & 0xffff, rs, values, derivs);
}
void vis_ShapeQuadLagrangedv(int mode, int maxi, int maxj, const double* rs, double* values,
                             double* derivs)
{
  QuadLagrange(mode, maxi, maxj & 0xffff, rs, values, derivs);
}

void vis_ShapeFunc(int mode, int shape, int maxi, int maxj, int maxk, const float* rst,
                   float* values, float* derivs)
{
  FuncSolid(mode, shape, maxi, maxj, maxk, rst, values, derivs);
}
void vis_ShapeFuncdv(int mode, int shape, int maxi, int maxj, int maxk, const double* rst,
                     double* values, double* derivs)
{
  FuncSolid(mode, shape, maxi, maxj, maxk, rst, values, derivs);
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

}  // extern "C"
