// Edges against faces and curves against curves.
#include "vis/vis_EdgeFace.h"

#include "vis/vis_Project.h"
#include "vis/vis_Segment.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_Snap.h"
#include "vis/vis_SymPacked.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

using vis_vec3::Cross;
using vis_vec3::Dot;
using vis_vec3::Sub;

// The single-precision 1e-8 the convergence tests were tuned with.
constexpr double kEdgeFaceConverged = 9.99999993922529e-9;

double edgeFace_Dist(const double* a, const double* b)
{
  double d[3];
  Sub(a, b, d);
  return std::sqrt(Dot(d, d));
}

void edgeFace_Copy(const double* from, double* to)
{
  for (int q = 0; q < 3; ++q) to[q] = from[q];
}

// (T1 - T0) x (T2 - T0), scaled to unit length unless it is zero.
void edgeFace_Normal(const double* tri, double* n, bool unit)
{
  double e1[3], e2[3];
  Sub(tri + 3, tri, e1);
  Sub(tri + 6, tri, e2);
  Cross(e1, e2, n);
  if (unit) vis_vec3::Unit(n);
}

// The face's unit normal n, the segment's direction d, T0 - S0 and n . d.
struct EdgeFaceFrame {
  double n[3], d[3], w[3], den;
  EdgeFaceFrame(const double* tri, const double* seg)
  {
    // The unit length matters: edgeFace_Tri3Seg compares n . w with tol as a distance from the
    // plane.
    edgeFace_Normal(tri, n, true);
    Sub(seg + 3, seg, d);
    Sub(tri, seg, w);
    den = Dot(n, d);
  }
};

// Segment ends against the edges and corners against the segment, for a
// segment parallel to every edge.
void edgeFace_EndPoints(const double* tri, const double* seg, double* dist, double* point)
{
  bool have = false;
  auto offer = [&](double d, const double* on) {
    // The first candidate is taken whatever dist holds, since the caller has not set it; on a tie
    // the earlier one stays.
    if (have && !(d < *dist)) return;
    have = true;
    *dist = d;
    edgeFace_Copy(on, point);
  };
  for (int i = 0; i < 3; ++i) {
    double edge[6], c[3], t = 0, d = 0;
    edgeFace_Copy(tri + 3 * i, edge);
    // The modulo closes the loop: edge 2 runs from corner 2 back to corner 0.
    edgeFace_Copy(tri + 3 * ((i + 1) % 3), edge + 3);
    for (int j = 0; j < 2; ++j) {
      vis_SegPointClosestdv(edge, seg + 3 * j, c, &t, &d);
      // The result must lie on the segment, so the end itself is stored, not the foot c on the
      // edge; in the corner loop below c is on the segment and is stored.
      offer(d, seg + 3 * j);
    }
  }
  for (int i = 0; i < 3; ++i) {
    double c[3], t = 0, d = 0;
    vis_SegPointClosestdv(seg, tri + 3 * i, c, &t, &d);
    offer(d, c);
  }
}

void edgeFace_Tri3Seg(const double* tri, const double* seg, double tol, double* closest, int* code,
                      int* index, int* flag, bool tilt)
{
  *flag = 0;
  const EdgeFaceFrame f(tri, seg);
  const double *n = f.n, *d = f.d, *w = f.w;
  if (f.den != 0) {
    // Parameter where the segment crosses the plane: from z = 2 to z = -2 over a face at z = 0
    // with n = (0, 0, 1), n . w is -2 and den is -4, so t is 0.5. Clamping makes a segment that
    // stops short snap from its nearer end.
    double t = Dot(n, w) / f.den;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double x[3];
    for (int q = 0; q < 3; ++q) x[q] = seg[q] + t * d[q];
    vis_Tri3PointSnapdv(tri, x, tol, code, index, closest, flag);
    return;
  }
  *code = 0;
  // a tilted face met parallel again is not tilted further
  if (!tilt || Dot(n, w) > tol) return;
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 3; ++k) {
      double e[3];
      Sub(tri + 3 * k, seg + 3 * j, e);
      if (Dot(e, e) < tol * tol) {
        *code = -1;
        return;
      }
    }
  // Each pass lifts one corner of a fresh copy by the unit normal, so that a parallel segment can
  // cross the tilted plane. The inner call gets tilt false, which limits the recursion to one
  // level.
  for (int k = 0; k < 3; ++k) {
    double tilted[9], tn[3];
    for (int q = 0; q < 9; ++q) tilted[q] = tri[q];
    for (int q = 0; q < 3; ++q) tilted[3 * k + q] += n[q];
    edgeFace_Normal(tilted, tn, false);
    if (Dot(tn, d) == 0) continue;
    // Code and index of the tilted face stay local because they do not describe the caller's
    // triangle; closest and flag are handed straight through.
    int lcode = 0, lindex = 0;
    edgeFace_Tri3Seg(tilted, seg, tol, closest, &lcode, &lindex, flag, false);
    if (lcode != 0) {
      *code = -1;
      return;
    }
  }
}

// Position and first derivative of a 3-node line at xi.
void edgeFace_Line(const double* line, double xi, double* x, double* t)
{
  double v[3], dv[3];
  vis_ShapeFuncLinedv(0, 3, xi, v, dv);
  for (int q = 0; q < 3; ++q) {
    x[q] = v[0] * line[q] + v[1] * line[3 + q] + v[2] * line[6 + q];
    t[q] = dv[0] * line[q] + dv[1] * line[3 + q] + dv[2] * line[6 + q];
  }
}

// Keeps the nearest pair offered so far, writing it directly into the caller's outputs, so a
// search may stop anywhere without a final copy. A q of -1 means nothing was offered yet, which no
// squared distance can equal. Offers of 4, 1 and 1 store the first two; the tie is ignored.
struct CurveBest {
  double q = -1;
  double* pc;
  double* pk;
  double* xc;
  double* xk;
  void Offer(double d2, double parc, double park, const double* atc, const double* atk)
  {
    if (!(q == -1 || q > d2)) return;
    q = d2;
    *pc = parc;
    *pk = park;
    edgeFace_Copy(atc, xc);
    edgeFace_Copy(atk, xk);
  }
};

}  // namespace

extern "C" {

void vis_TriSegClosestdv(const double tri[9], const double seg[6], int* parallel, double* dist,
                         double point[3])
{
  const EdgeFaceFrame f(tri, seg);
  *parallel = f.den == 0 ? 1 : 0;
  if (f.den != 0) {
    const double t = Dot(f.n, f.w) / f.den;
    if (t >= 0 && t <= 1) {
      // The starting values fail the test below, so the piercing point counts only once the
      // projection has reported success and filled them.
      double x[3], rs[2] = {-1, -1}, foot[3];
      int status = 1;
      for (int q = 0; q < 3; ++q) x[q] = seg[q] + t * f.d[q];
      vis_ProjectTri3dv(tri, x, rs, foot, &status);
      // All three area coordinates must be non-negative: (0.25, 0.5) leaves 0.25 and is inside,
      // (0.7, 0.5) leaves -0.2 and goes on to the edges.
      if (status == 0 && rs[0] >= 0 && rs[1] >= 0 && 1 - rs[0] - rs[1] >= 0) {
        *dist = 0;
        edgeFace_Copy(foot, point);
        return;
      }
    }
  }
  bool have = false;
  for (int i = 0; i < 3; ++i) {
    double edge[6], ps = 0, pe = 0, xs[3], xe[3];
    int par = 0;
    edgeFace_Copy(tri + 3 * i, edge);
    edgeFace_Copy(tri + 3 * ((i + 1) % 3), edge + 3);
    vis_SegSegClosestdv(seg, edge, &ps, &pe, xs, xe, &par);
    // Parallel edges offer no candidate; if all three are skipped, have stays false and
    // edgeFace_EndPoints decides.
    if (par) continue;
    const double delta = edgeFace_Dist(xs, xe);
    if (have && !(delta < *dist)) continue;
    have = true;
    *dist = delta;
    edgeFace_Copy(xs, point);
  }
  if (!have) edgeFace_EndPoints(tri, seg, dist, point);
}

void vis_Tri3SegSnapdv(const double tri[9], const double seg[6], double tol, double closest[3],
                       int* code, int* index, int* flag)
{
  edgeFace_Tri3Seg(tri, seg, tol, closest, code, index, flag, true);
}

void vis_Tri6Line3Snapdv(const double tri[18], const double line[9], double tol, double closest[3],
                         int* code, int* index, int* flag)
{
  *code = 0;
  *index = 0;
  *flag = 0;
  // second derivatives d2/dr2, d2/ds2, d2/drds of the six functions
  static const double kTri6Second[6][3] = {{4, 4, 4},   {4, 0, 0}, {0, 4, 0},
                                           {-8, 0, -4}, {0, 0, 4}, {0, -8, -4}};
  // The shape functions are quadratic, so these second derivatives are constant and are summed
  // once, outside the Newton loop.
  double xrr[3] = {0, 0, 0}, xss[3] = {0, 0, 0}, xrs[3] = {0, 0, 0}, cxx[3];
  for (int m = 0; m < 6; ++m)
    for (int q = 0; q < 3; ++q) {
      xrr[q] += kTri6Second[m][0] * tri[3 * m + q];
      xss[q] += kTri6Second[m][1] * tri[3 * m + q];
      xrs[q] += kTri6Second[m][2] * tri[3 * m + q];
    }
  for (int q = 0; q < 3; ++q) cxx[q] = line[q] - 2 * line[3 + q] + line[6 + q];
  for (int start = 0; start < 3; ++start) {
    double rs[2] = {0.3333, 0.3333}, xi = start - 1.0;
    // Holds the last step; the starting values exceed the tolerance so that the first pass cannot
    // count as converged.
    double prev[3] = {1, 1, 2};
    for (int it = 0; it < 20; ++it) {
      // A runaway search gives up the remaining starts too; code is still 0 here, as a hit would
      // have returned already.
      if (std::fabs(xi) > 1000) {
        *flag = 1;
        return;
      }
      double v[6], dv[12], x[3] = {0, 0, 0}, xr[3] = {0, 0, 0}, xs[3] = {0, 0, 0}, c[3], cx[3];
      vis_ShapeFuncSurfdv(0, 2, 3, 0, rs, v, dv);
      for (int m = 0; m < 6; ++m)
        for (int q = 0; q < 3; ++q) {
          x[q] += v[m] * tri[3 * m + q];
          xr[q] += dv[2 * m] * tri[3 * m + q];
          xs[q] += dv[2 * m + 1] * tri[3 * m + q];
        }
      edgeFace_Line(line, xi, c, cx);
      if (std::fabs(prev[0]) <= kEdgeFaceConverged && std::fabs(prev[1]) <= kEdgeFaceConverged &&
          std::fabs(prev[2]) <= kEdgeFaceConverged) {
        const double* p = xi < -1 ? line : xi > 1 ? line + 6 : c;
        vis_Tri6PointSnapdv(tri, p, tol, code, index, closest, flag);
        // A hit ends the work; a miss moves on to the next start, and after the third start the
        // miss is the answer.
        if (*code != 0 || start == 2) return;
        break;
      }
      double dd[3];
      Sub(x, c, dd);
      // Gradient of half the squared distance in r, s and xi; the last sign is negative because dd
      // is the face point minus the line point.
      double g[3] = {Dot(dd, xr), Dot(dd, xs), -Dot(dd, cx)};
      // Its second derivatives, packed as rr, rs, ss, r-xi, s-xi, xi-xi. The terms with dd carry
      // the curvature of face and line.
      double h[6] = {Dot(xr, xr) + Dot(dd, xrr),
                     Dot(xr, xs) + Dot(dd, xrs),
                     Dot(xs, xs) + Dot(dd, xss),
                     -Dot(cx, xr),
                     -Dot(cx, xs),
                     Dot(cx, cx) - Dot(dd, cxx)};
      int err = 0;
      vis_SymPackedFactordv(h, 3, &err);
      *flag = err;
      // The first two starts are dropped when the factorisation reports an error; the last one
      // goes on to the solve and leaves flag set.
      if (err != 0 && start < 2) break;
      vis_SymPackedSolvedv(h, g, 3);
      rs[0] -= g[0];
      rs[1] -= g[1];
      xi -= g[2];
      for (int q = 0; q < 3; ++q) prev[q] = -g[q];
    }
  }
}

void vis_CurveCurveClosestdv(const double c[9], const double k[9], double* paramc, double* paramk,
                             double pointc[3], double pointk[3], int* status)
{
  *status = -1;
  *paramc = *paramk = 0;
  CurveBest best{-1, paramc, paramk, pointc, pointk};
  double a[3], b[3];
  for (int q = 0; q < 3; ++q) {
    // Constant second derivative of a quadratic line: nodes at 0, 1 and 4 give 0 - 2 + 4 = 2.
    a[q] = c[q] - 2 * c[3 + q] + c[6 + q];
    b[q] = k[q] - 2 * k[3 + q] + k[6 + q];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double xi = i - 1.0, eta = j - 1.0, s0 = 0;
      bool converged = false, cClamped = false, kClamped = false;
      for (int it = 0; it < 20; ++it) {
        double x[3], t[3], y[3], u[3], d[3];
        edgeFace_Line(c, xi, x, t);
        edgeFace_Line(k, eta, y, u);
        Sub(x, y, d);
        // Offered before the converged test, so the point reached by the final step is still
        // considered.
        best.Offer(Dot(d, d), (xi + 1) / 2, (eta + 1) / 2, x, y);
        if (converged) break;
        double g[2] = {Dot(t, d), -Dot(u, d)};
        double h[3] = {Dot(a, d) + Dot(t, t), -Dot(t, u), Dot(u, u) - Dot(b, d)};
        int err = 0;
        vis_SymPackedFactordv(h, 2, &err);
        if (err != 0) {
          // One regular factorisation settles status at 0; later singular ones do not turn it back
          // to 1.
          if (*status == -1) *status = 1;
        } else {
          *status = 0;
        }
        // Curves that touch cannot be bettered, so all searches end. The test follows the
        // factorisation so that status has been written by then.
        if (best.q == 0) return;
        vis_SymPackedSolvedv(h, g, 2);
        // A parameter clamped earlier in this search takes no further Newton step; only the other
        // one moves.
        if (cClamped) g[0] = 0;
        if (kClamped) g[1] = 0;
        const double s = g[0] * g[0] + g[1] * g[1];
        // The first step sets the scale: a longer one later abandons the search, one with a
        // squared length below about 1e-8 of it converges. A first step of (0.3, 0.4) gives s0 =
        // 0.25, so steps shorter than about 5e-5 finish.
        if (it == 0) {
          s0 = s;
        } else if (s > s0) {
          break;
        } else if (s < kEdgeFaceConverged * s0) {
          converged = true;
        }
        xi -= g[0];
        eta -= g[1];
        bool bound = false;
        if (xi < -1 || xi > 1) {
          xi = xi < -1 ? -1 : 1;
          cClamped = bound = true;
          // After clamping, xi is -1 or 1 and its sign picks the end node. Projecting that node
          // onto k restarts eta from the foot: par = 0.75 gives eta = 0.5.
          const double* end = xi < 0 ? c : c + 6;
          double p[3], par = 0, dist = 0;
          vis_Line3PointClosestdv(k, end, p, &par, &dist);
          best.Offer(dist * dist, (xi + 1) / 2, par, end, p);
          eta = 2 * par - 1;
        }
        if (eta < -1 || eta > 1) {
          eta = eta < -1 ? -1 : 1;
          kClamped = bound = true;
          const double* end = eta < 0 ? k : k + 6;
          double p[3], par = 0, dist = 0;
          vis_Line3PointClosestdv(c, end, p, &par, &dist);
          best.Offer(dist * dist, par, (eta + 1) / 2, p, end);
          xi = 2 * par - 1;
        }
        // With both parameters clamped nothing is left to move, and the end candidates have been
        // offered already.
        if (bound && cClamped && kClamped) break;
      }
    }
}

}  // extern "C"
