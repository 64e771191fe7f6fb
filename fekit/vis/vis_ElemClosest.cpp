// Closest points between line and surface elements. One body serves both
// precisions: coordinates are read as they are and widened before each
// product, so the float forms differ only in their projections and outputs.
#include "vis/vis_ElemClosest.h"

#include "vis/vis_NatCoord.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_ShapeMeasure.h"
#include "vis/vis_SymPacked.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace vis_elemclosest_file {

// Finds the closest points by a Gauss-Newton iteration on the natural coordinates, tried from
// several starts, and turns to the boundary when the result lies outside an element or no start
// converges. The exported functions go through LineLineOut or SurfLineOut, which check the node
// counts before LineLine or SurfLine fills a Pair that is then converted to the caller's
// precision. SurfLine's boundary search runs LineLine on the surface's edges, and LineLine's own
// boundary search projects end nodes onto the other line. No state is kept between calls.
constexpr double kTol = 1.0e-8;
constexpr int kSteps = 20;
constexpr int kMaxLine = 4;
constexpr int kMaxSurf = 1024;

// status is 1 while nothing has been found, 0 for a converged point inside both elements and -1
// when the boundary had to be searched. For a surface, r1 and s1 are its coordinates and r2 is the
// line's.
struct Pair {
  double r1 = 0, r2 = 0, s1 = 0;  // s1: the surface's second coordinate
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
  int status = 1;
};

int LineCount(int maxi)
{
  return maxi < 3 ? 2 : maxi;
}

// The bounds count as inside, and a NaN coordinate counts as outside.
bool Inside(double r, double lo, double hi)
{
  return r >= lo && r <= hi;
}

double Dist(const double* a, const double* b)
{
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

using vis_vec3::Dot;

template <typename T>
void Widen(const T* x, double* out)
{
  for (int k = 0; k < 3; ++k) out[k] = double(x[k]);
}

// m must not exceed kMaxLine, which sizes N and dN; LineLineOut, SurfLineOut and the edge loop of
// SurfLine check this beforehand.
template <typename T>
void LineEval(int m, const T* x, double r, double X[3], double Tg[3])
{
  double N[kMaxLine], dN[kMaxLine];
  vis_ShapeFuncLinedv(0, m, r, N, dN);
  for (int k = 0; k < 3; ++k) X[k] = Tg[k] = 0;
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < 3; ++k) {
      X[k] += N[i] * double(x[3 * i + k]);
      Tg[k] += dN[i] * double(x[3 * i + k]);
    }
}

// Foot of a node on a line through the natural-coordinate search of the
// line's own precision; the clamped coordinate, as the foot lies on the line.
void Project(int m, const float* x, const float* node, double* r, double foot[3], int* st)
{
  float rr, rc, f[3];
  vis_NatCoordLine(m, x, node, &rr, &rc, f, st);
  *r = rc;
  Widen(f, foot);
}
void Project(int m, const double* x, const double* node, double* r, double foot[3], int* st)
{
  double rr;
  vis_NatCoordLinedv(m, x, node, &rr, r, foot, st);
}

template <typename T>
Pair LineLine(int m1, const T* x1, int m2, const T* x2)
{
  Pair p;
  double r1 = 0, r2 = 0;
  for (int i = 0; i < m2 && p.status != 0; ++i) {
    r2 = 2.0 * i / (m2 - 1) - 1;
    r1 = 0;
    // Any value above kTol serves here; it stops the first pass from being taken as converged.
    double step[2] = {2, 2};
    for (int it = 0; it < kSteps; ++it) {
      double T1[3], T2[3];
      LineEval(m1, x1, r1, p.p1, T1);
      LineEval(m2, x2, r2, p.p2, T2);
      // Tested after the evaluation, so that p1 and p2 belong to the final r1 and r2 and not to
      // the coordinates before the last step.
      if (std::fabs(step[0]) <= kTol && std::fabs(step[1]) <= kTol) {
        p.status = 0;
        break;
      }
      const double D[3] = {p.p1[0] - p.p2[0], p.p1[1] - p.p2[1], p.p1[2] - p.p2[2]};
      double d[2] = {Dot(D, T1), -Dot(D, T2)};
      // The normal matrix of the tangents, without second derivatives, packed as (0,0), (0,1),
      // (1,1). The terms with a single T2 are negative because D subtracts p2.
      double H[3] = {Dot(T1, T1), -Dot(T1, T2), Dot(T2, T2)};
      int err = 0;
      vis_SymPackedFactordv(H, 2, &err);
      // Parallel tangents make H singular: T1 = (1, 0, 0) and T2 = (2, 0, 0) give 1 * 4 - 2 * 2 =
      // 0. The start is then given up and the next one tried; parallel straight lines are thus
      // left to the end nodes below.
      if (err != 0) break;
      vis_SymPackedSolvedv(H, d, 2);
      r1 -= d[0], r2 -= d[1];
      step[0] = -d[0], step[1] = -d[1];
    }
  }
  p.r1 = r1, p.r2 = r2;
  const bool in1 = Inside(r1, -1, 1), in2 = Inside(r2, -1, 1);
  if (p.status == 0 && !(in1 && in2)) p.status = -1;
  const bool all = p.status == 1;
  double best = -1;
  // End nodes of one line against the other: first line 1's onto line 2.
  for (int side = 0; side < 2; ++side) {
    const bool want = all || (side == 0 ? !in1 : !in2);
    if (!want) continue;
    const int m = side == 0 ? m1 : m2, mo = side == 0 ? m2 : m1;
    const T* x = side == 0 ? x1 : x2;
    const T* xo = side == 0 ? x2 : x1;
    for (int e = 0; e < 2; ++e) {
      const T* node = x + 3 * (e == 0 ? 0 : m - 1);
      double r, foot[3], nd[3];
      int st = 1;
      Project(mo, xo, node, &r, foot, &st);
      if (st == 1) continue;
      Widen(node, nd);
      const double dist = Dist(nd, foot);
      if (best >= 0 && !(dist < best)) continue;
      best = dist;
      const double rn = e == 0 ? -1 : 1;
      double* pn = side == 0 ? p.p1 : p.p2;
      double* pf = side == 0 ? p.p2 : p.p1;
      for (int k = 0; k < 3; ++k) pn[k] = nd[k], pf[k] = foot[k];
      p.r1 = side == 0 ? rn : r;
      p.r2 = side == 0 ? r : rn;
    }
  }
  if (best >= 0) p.status = -1;
  return p;
}

template <typename T>
struct SurfEval {
  int shape, maxi, maxj, n;
  const T* x;
  // Position and tangents at rs; false when the functions write another
  // count (a polygon sector the point left, an element they refuse).
  bool operator()(const double rs[2], double X[3], double Tr[3], double Ts[3]) const
  {
    double N[kMaxSurf], dN[2 * kMaxSurf];
    // The count must match before the sums below run, as they read n rows of both the functions
    // and x.
    if (vis_shape::SurfFuncQuiet(0, shape, maxi, maxj, rs, N, dN, kMaxSurf) != n) return false;
    for (int k = 0; k < 3; ++k) X[k] = Tr[k] = Ts[k] = 0;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) {
        const double v = double(x[3 * i + k]);
        X[k] += N[i] * v;
        Tr[k] += dN[2 * i] * v;
        Ts[k] += dN[2 * i + 1] * v;
      }
    if (shape == 8) {
      // The fan's functions differentiate by the sector triangle's own
      // coordinates (r (1 - c), r c); turned into tangents along r and s.
      const double r = rs[0], c = rs[1] - 10 * std::trunc(rs[1] / 10);
      // Chain rule for a = r (1 - c), b = r c: the r tangent is (1 - c) Ta + c Tb and the c
      // tangent r (Tb - Ta). The latter vanishes at r = 0, which makes the matrix singular at the
      // centre. Both inputs are copied first because Tr is overwritten before Ts is formed.
      for (int k = 0; k < 3; ++k) {
        const double a = Tr[k], b = Ts[k];
        Tr[k] = (1 - c) * a + c * b;
        Ts[k] = r * (b - a);
      }
    }
    return true;
  }
};

template <typename T>
bool SurfInside(const SurfEval<T>& S, const double rs[2], double t)
{
  if (!Inside(t, -1, 1)) return false;
  if (S.shape == 3) return Inside(rs[0], -1, 1) && Inside(rs[1], -1, 1);
  if (S.shape == 2)
    return Inside(rs[0], 0, 1) && Inside(rs[1], 0, 1) && Inside(1 - rs[0] - rs[1], 0, 1);
  // a polygon point lies in its sector's triangle of the fan
  const double c = rs[1] - 10 * std::trunc(rs[1] / 10);
  // The second coordinate is 10 * sector + c, so 20.3 gives c = 0.3, inside, and 21.2 gives c =
  // 1.2, outside.
  return Inside(rs[0], 0, 1) && Inside(c, 0, 1);
}

template <typename T>
Pair SurfLine(const SurfEval<T>& S, int m, const T* xl)
{
  Pair p;
  double rs[2] = {0, 0}, t = 0;
  // The polygon's centre is a fold of its fan, where no tangent across the
  // sectors exists and every start would fail: a polygon starts from the
  // middle of each sector instead, and a start converging outside its
  // sector lets the next one try.
  const int starts = S.shape == 8 ? S.maxi - 1 : 1;
  for (int k = 0; k < starts && p.status != 0; ++k)
    for (int i = 0; i < m && p.status != 0; ++i) {
      t = 2.0 * i / (m - 1) - 1;
      rs[0] = rs[1] = S.shape == 2 ? 1.0 / 3 : 0;
      if (S.shape == 8) rs[0] = 1.0 / 3, rs[1] = 10.0 * k + 0.5;
      double step[3] = {1, 1, 2};
      for (int it = 0; it < kSteps; ++it) {
        double Tr[3], Ts[3], Tt[3];
        if (!S(rs, p.p1, Tr, Ts)) break;
        LineEval(m, xl, t, p.p2, Tt);
        if (std::fabs(step[0]) <= kTol && std::fabs(step[1]) <= kTol &&
            std::fabs(step[2]) <= kTol) {
          p.status = 0;
          break;
        }
        const double D[3] = {p.p1[0] - p.p2[0], p.p1[1] - p.p2[1], p.p1[2] - p.p2[2]};
        double d[3] = {Dot(D, Tr), Dot(D, Ts), -Dot(D, Tt)};
        // Packed in the order (0,0), (0,1), (1,1), (0,2), (1,2), (2,2); the line's coordinate
        // comes last. A line running parallel to the tangent plane makes this matrix singular and
        // ends the start.
        double H[6] = {Dot(Tr, Tr),  Dot(Tr, Ts),  Dot(Ts, Ts),
                       -Dot(Tr, Tt), -Dot(Ts, Tt), Dot(Tt, Tt)};
        int err = 0;
        vis_SymPackedFactordv(H, 3, &err);
        if (err != 0) break;
        vis_SymPackedSolvedv(H, d, 3);
        rs[0] -= d[0], rs[1] -= d[1], t -= d[2];
        step[0] = -d[0], step[1] = -d[1], step[2] = -d[2];
      }
      // Setting the status back to 1 keeps both loops going, first with the next line start in the
      // same sector. In the last sector an outside result is kept, and the check after the loops
      // turns it into -1.
      if (p.status == 0 && S.shape == 8 && k + 1 < starts && !SurfInside(S, rs, t)) p.status = 1;
    }
  p.r1 = rs[0], p.s1 = rs[1], p.r2 = t;
  if (p.status == 0 && !SurfInside(S, rs, t)) p.status = -1;
  if (p.status == 0) return p;
  const int edges = S.shape == 2 ? 3 : S.shape == 3 ? 4 : S.maxi - 1;
  double best = -1;
  for (int e = 0; e < edges; ++e) {
    int cnt = 0, pos[kMaxLine * 2];
    if (S.shape == 8) {
      cnt = 2, pos[0] = e, pos[1] = e + 1;
    } else {
      vis_ShapeEdgeNodes(S.shape, S.maxi, S.maxj, 0, e, &cnt, pos);
    }
    // LineLine cannot take more than kMaxLine nodes, so longer edges are left out of the search.
    if (cnt < 2 || cnt > kMaxLine) continue;
    T ex[3 * kMaxLine];
    bool ok = true;
    for (int j = 0; j < cnt; ++j) {
      ok = ok && pos[j] >= 0 && pos[j] < S.n;
      if (ok)
        for (int k = 0; k < 3; ++k) ex[3 * j + k] = S.x[3 * pos[j] + k];
    }
    if (!ok) continue;
    const Pair q = LineLine(cnt, ex, m, xl);
    if (q.status == 1) continue;
    const double dist = Dist(q.p1, q.p2);
    if (best >= 0 && !(dist < best)) continue;
    best = dist;
    for (int k = 0; k < 3; ++k) p.p1[k] = q.p1[k], p.p2[k] = q.p2[k];
    p.r2 = q.r2;
    if (S.shape == 8) {
      // The rim is r = 1, and the edge's range -1 to 1 becomes c from 0 to 1: edge 2 at q.r1 = 0
      // gives 20.5.
      p.r1 = 1, p.s1 = 10.0 * e + (q.r1 + 1) / 2;
    } else {
      double nat[2];
      vis_ShapeEdgePointNat(S.shape, S.maxi, S.maxj, e, q.r1, nat);
      p.r1 = nat[0], p.s1 = nat[1];
    }
  }
  if (best >= 0) p.status = -1;
  return p;
}

template <typename T>
void LineLineOut(int maxi1, const T* x1, int maxi2, const T* x2, T* r1, T* r1b, T* r2, T* r2b,
                 T p1[3], T p2[3], int* status)
{
  const int m1 = LineCount(maxi1), m2 = LineCount(maxi2);
  if (m1 > kMaxLine || m2 > kMaxLine) {
    *status = 1;
    return;
  }
  // The plain and the b coordinates receive the same value, since the Pair holds one coordinate
  // per line.
  const Pair p = LineLine(m1, x1, m2, x2);
  *r1 = *r1b = T(p.r1);
  *r2 = *r2b = T(p.r2);
  for (int k = 0; k < 3; ++k) p1[k] = T(p.p1[k]), p2[k] = T(p.p2[k]);
  *status = p.status;
}

template <typename T>
void SurfLineOut(int shape, int maxi, int maxj, int n, const T* xs, int maxil, const T* xl, T rs[2],
                 T rsb[2], T* t, T* tb, T ps[3], T pl[3], int* status)
{
  const int m = LineCount(maxil);
  const double centre[2] = {0, 0};
  double N[kMaxSurf], dN[2 * kMaxSurf];
  // Only elements whose functions fill exactly the caller's n nodes are
  // measured; a polygon is probed in its first sector.
  const double probe[2] = {0, 0.5};
  // Shape and n are checked before the call because N and dN hold at most kMaxSurf nodes.
  const int count = (shape == 2 || shape == 3 || shape == 8) && n >= 1 && n <= kMaxSurf
                        ? vis_shape::SurfFuncQuiet(1, shape, maxi, maxj,
                                                   shape == 8 ? probe : centre, N, dN, kMaxSurf)
                        : 0;
  if (m > kMaxLine || count <= 0 || count != n || (shape == 8 && maxi < 3)) {
    *status = 1;
    // Here status is the only output written; the coordinates and points keep the caller's values.
    return;
  }
  const SurfEval<T> S{shape, maxi, maxj, n, xs};
  const Pair p = SurfLine(S, m, xl);
  rs[0] = rsb[0] = T(p.r1);
  rs[1] = rsb[1] = T(p.s1);
  *t = *tb = T(p.r2);
  for (int k = 0; k < 3; ++k) ps[k] = T(p.p1[k]), pl[k] = T(p.p2[k]);
  *status = p.status;
}

}  // namespace vis_elemclosest_file

using namespace vis_elemclosest_file;

void vis_LineLineClosest(int maxi1, const float* x1, int maxi2, const float* x2, float* r1,
                         float* r1b, float* r2, float* r2b, float p1[3], float p2[3], int* status)
{
  LineLineOut(maxi1, x1, maxi2, x2, r1, r1b, r2, r2b, p1, p2, status);
}

void vis_LineLineClosestdv(int maxi1, const double* x1, int maxi2, const double* x2, double* r1,
                           double* r1b, double* r2, double* r2b, double p1[3], double p2[3],
                           int* status)
{
  LineLineOut(maxi1, x1, maxi2, x2, r1, r1b, r2, r2b, p1, p2, status);
}

void vis_SurfLineClosest(int shape, int maxi, int maxj, int n, const float* xs, int maxil,
                         const float* xl, float rs[2], float rsb[2], float* t, float* tb,
                         float ps[3], float pl[3], int* status)
{
  SurfLineOut(shape, maxi, maxj, n, xs, maxil, xl, rs, rsb, t, tb, ps, pl, status);
}

void vis_SurfLineClosestdv(int shape, int maxi, int maxj, int n, const double* xs, int maxil,
                           const double* xl, double rs[2], double rsb[2], double* t, double* tb,
                           double ps[3], double pl[3], int* status)
{
  SurfLineOut(shape, maxi, maxj, n, xs, maxil, xl, rs, rsb, t, tb, ps, pl, status);
}
