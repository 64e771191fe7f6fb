// Closest points on segments and the ray-crossing test.
#include "vis/vis_Segment.h"

#include <cmath>

#include "vis/vis_Project.h"
#include "vis/vis_Vec3_p.h"

using vis_vec3::Cross;
using vis_vec3::Dot;
using vis_vec3::Sub;

void vis_SegPointClosestdv(const double seg[6], const double q[3], double c[3], double* param,
                           double* dist)
{
  double d[3], w[3];
  Sub(seg + 3, seg, d);
  Sub(q, seg, w);
  const double len = std::sqrt(Dot(d, d));
  // The divisions by len below need a direction, so a segment without one leaves here.
  if (len == 0) {
    *param = 0;
    for (int k = 0; k < 3; ++k) c[k] = seg[k];
    *dist = std::sqrt(Dot(w, w));
    return;
  }
  // d keeps its full length, so one division by len makes s a distance along the segment, not a
  // fraction. For a segment from x = 0 to x = 2 on the x axis and q = (3, 1, 0), the dot product
  // is 6 and s is 3; it is clamped to 2, giving c = (2, 0, 0), parameter 1 and distance sqrt(2).
  double s = Dot(d, w) / len;
  if (s < 0)
    s = 0;
  else if (s > len)
    s = len;
  double r[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = seg[k] + s * d[k] / len;
    r[k] = q[k] - c[k];
  }
  *param = s / len;
  *dist = std::sqrt(Dot(r, r));
}

void vis_SegSegClosestdv(const double s[6], const double t[6], double* ps, double* pt, double xs[3],
                         double xt[3], int* parallel)
{
  *parallel = 0;
  double d1[3], d2[3], r[3], dist;
  Sub(s + 3, s, d1);
  Sub(t + 3, t, d2);
  Sub(t, s, r);
  // Setting the derivatives of the squared distance between s + tt * d1 and t + u * d2 to zero
  // gives a * tt + b * u = e1 and b * tt + c * u = e2. The minus sign in b makes the system
  // symmetric.
  const double a = Dot(d1, d1), b = -Dot(d1, d2), c = Dot(d2, d2);
  // Both zero-length cases must leave before det is divided by a * c. When s and t are both
  // points, the call answers parameter 0 for t as well.
  if (a == 0) {
    *ps = 0;
    vis_SegPointClosestdv(t, s, xt, pt, &dist);
    for (int k = 0; k < 3; ++k) xs[k] = s[k];
    return;
  }
  if (c == 0) {
    *pt = 0;
    vis_SegPointClosestdv(s, t, xs, ps, &dist);
    for (int k = 0; k < 3; ++k) xt[k] = t[k];
    return;
  }
  const double e1 = Dot(r, d1), e2 = -Dot(r, d2);
  const double det = a * c - b * b;
  // The ratio does not depend on the segment lengths; a bound on det alone would take short
  // segments for parallel ones.
  if (det / (a * c) < 1e-12) {
    *parallel = 1;
    return;
  }
  double u = -(b * e1 - a * e2) / det;
  double tt = (e1 - b * u) / a;
  if (tt >= 0 && tt <= 1 && u >= 0 && u <= 1) {
    for (int k = 0; k < 3; ++k) {
      xs[k] = s[k] + tt * d1[k];
      xt[k] = t[k] + u * d2[k];
    }
  } else {
    // Clamp the parameter on t first, then the one on s as it now stands.
    if (u < 0 || u > 1) {
      const double* end = u < 0 ? t : t + 3;
      u = u < 0 ? 0 : 1;
      // With u fixed at an end, the best tt is the projection of that end onto s, which comes back
      // within [0, 1]. The next block is therefore entered only when u was in range and tt was
      // not.
      vis_SegPointClosestdv(s, end, xs, &tt, &dist);
      for (int k = 0; k < 3; ++k) xt[k] = end[k];
    }
    if (tt < 0 || tt > 1) {
      const double* end = tt < 0 ? s : s + 3;
      tt = tt < 0 ? 0 : 1;
      vis_SegPointClosestdv(t, end, xt, &u, &dist);
      for (int k = 0; k < 3; ++k) xs[k] = end[k];
    }
    // The two clamps in that order can stop on the wrong side of the square
    // of parameters; the nearest pair then lies at an end of one segment
    // projected onto the other, so each of the four replaces the pair when
    // strictly nearer.
    double d[3];
    Sub(xt, xs, d);
    double best = Dot(d, d);
    for (int e = 0; e < 4; ++e) {
      const bool onS = e < 2;  // an end of t projected onto s
      const double* end = onS ? t + 3 * e : s + 3 * (e - 2);
      double c[3], par = 0;
      vis_SegPointClosestdv(onS ? s : t, end, c, &par, &dist);
      // Squares are compared because best holds one; the negated form also skips a NaN distance.
      if (!(dist * dist < best)) continue;
      best = dist * dist;
      for (int k = 0; k < 3; ++k) {
        xs[k] = onS ? c[k] : end[k];
        xt[k] = onS ? end[k] : c[k];
      }
      // An end of s has its parameter from its index: e = 3 is the end point of s, so tt = 1 and u
      // is the projection's parameter on t.
      tt = onS ? par : double(e - 2);
      u = onS ? double(e) : par;
    }
  }
  *ps = tt;
  *pt = u;
}

void vis_EdgeCrossRay2Ddv(const double* p, const double e[4], int* flag)
{
  *flag = 0;
  const double x0 = e[0], y0 = e[1], x1 = e[2], y1 = e[3];
  // The half-open ranges also exclude y0 == y1, so the division below never has a zero divisor.
  // For edge (0, 0, 2, 2) and point (0.5, 1) the edge stands at x = 1, beyond the point, and the
  // flag is set.
  if ((y0 <= p[1] && p[1] < y1) || (y1 <= p[1] && p[1] < y0)) {
    if (p[0] < x0 + (x1 - x0) * (p[1] - y0) / (y1 - y0)) *flag = 1;
  }
}

void vis_SegSegPerpdv(const double s1[6], const double s2[6], double p[3], double q[3], int* found)
{
  *found = 0;
  double u[3], v[3], w[3];
  Sub(s1 + 3, s1, u);
  Sub(s2 + 3, s2, v);
  Sub(s2, s1, w);
  const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), e = Dot(w, u), f = Dot(w, v);
  const double d = a * c - b * b;
  // A zero-length segment makes b zero along with a or c, so this exact test catches it together
  // with parallel lines and leaves a non-zero for the division below. There is no tolerance as in
  // vis_SegSegClosestdv.
  if (d == 0) return;
  // parameters of the closest points of the two carrier lines
  const double t = (b * e - a * f) / d;
  const double s = (e + b * t) / a;
  if (!(s >= 0 && s <= 1 && t >= 0 && t <= 1)) return;
  for (int k = 0; k < 3; ++k) p[k] = s1[k] + s * u[k], q[k] = s2[k] + t * v[k];
  *found = 1;
}

void vis_SegmentFootdv(const double seg[6], const double q[3], double* param, double foot[3])
{
  double e[3], w[3];
  Sub(seg + 3, seg, e);
  Sub(q, seg, w);
  const double len = std::sqrt(Dot(e, e));
  if (len != 0)
    for (int k = 0; k < 3; ++k) e[k] *= 1 / len;
  // With e of unit length, a is the signed distance of the foot from the start. On a segment of
  // length 2 a foot lying 5 along the line gives parameter 2.5.
  const double a = Dot(w, e);
  // A zero-length segment has a == 0 and no direction: its start answers.
  *param = len != 0 ? a / len : 0;
  for (int k = 0; k < 3; ++k) foot[k] = seg[k] + a * e[k];
}

void vis_SegmentCrossdv(const double seg[6], const double q[3], const double dir[3], double* param,
                        double point[3], int* status)
{
  *status = 0;
  double e[3], w[3], n[3], dp[3];
  Sub(seg + 3, seg, e);
  Sub(q, seg, w);
  Cross(e, w, n);
  vis_vec3::Unit(n);
  // The direction projected into the plane holding the segment and q.
  const double dn = Dot(dir, n);
  for (int k = 0; k < 3; ++k) dp[k] = dir[k] - dn * n[k];
  const double g = Dot(e, e), h = Dot(dp, dp);
  // This has to come before the ratio test, which divides by g * h.
  if (g == 0 || h == 0) return;
  const double ed = Dot(e, dp);
  const double d = g * h - ed * ed;
  if (d / (g * h) < 1e-12) return;
  *status = 1;
  // Solves q + v * dp = seg + u * e: dot products with e and with dp give two equations, and v is
  // eliminated.
  const double u = (Dot(w, e) * h - ed * Dot(w, dp)) / d;
  *param = u;
  for (int k = 0; k < 3; ++k) point[k] = seg[k] + u * e[k];
}

void vis_LinePointProjdv(const double seg[6], const double q[3], double foot[3], double* param)
{
  // Same computation with the two outputs in the other order, hence the swapped arguments.
  vis_SegmentFootdv(seg, q, param, foot);
}

void vis_SegPointClosest2Ddv(const double seg[4], const double q[2], double c[2], double* dist)
{
  double d[2] = {seg[2] - seg[0], seg[3] - seg[1]};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  // When len is 0, d stays zero, so s is 0 and c falls on the start without a separate branch.
  if (len != 0) d[0] /= len, d[1] /= len;
  double s = d[0] * (q[0] - seg[0]) + d[1] * (q[1] - seg[1]);
  if (s < 0)
    s = 0;
  else if (s > len)
    s = len;
  c[0] = seg[0] + s * d[0];
  c[1] = seg[1] + s * d[1];
  *dist = std::hypot(q[0] - c[0], q[1] - c[1]);
}

void vis_SegSegDist2Ddv(const double a[4], const double b[4], int* parallel, double* dist,
                        double cross[2])
{
  const double da[2] = {a[2] - a[0], a[3] - a[1]}, db[2] = {b[2] - b[0], b[3] - b[1]};
  const double w[2] = {b[0] - a[0], b[1] - a[1]};
  const double den = db[0] * da[1] - db[1] * da[0];
  *parallel = den == 0 ? 1 : 0;
  if (den != 0) {
    // t is the fraction on b and u the one on a. For a from (0, 0) to (2, 0) and b from (1, -1) to
    // (1, 1), den is -4, t and u are both 0.5 and the lines meet at (1, 0), so the distance is 0.
    // A non-zero den also means that da is not zero, which the division for u needs.
    const double t = ((a[0] * da[1] - a[1] * da[0]) - (b[0] * da[1] - b[1] * da[0])) / den;
    const double u = (w[0] * da[0] + w[1] * da[1] + (da[0] * db[0] + da[1] * db[1]) * t) /
                     (da[0] * da[0] + da[1] * da[1]);
    cross[0] = a[0] + u * da[0];
    cross[1] = a[1] + u * da[1];
    if (u >= 0 && u <= 1 && t >= 0 && t <= 1) {
      *dist = 0;
      return;
    }
  }
  double c[2], best = 0, e = 0;
  // Segments in a plane that do not meet are nearest at an end of one of them, so four
  // end-to-segment distances are enough: this one sets best and the loop tries the other three.
  vis_SegPointClosest2Ddv(a, b, c, &best);
  const double* ends[3][2] = {{a, b + 2}, {b, a}, {b, a + 2}};
  for (const auto& [seg, point] : ends) {
    vis_SegPointClosest2Ddv(seg, point, c, &e);
    if (e < best) best = e;
  }
  *dist = best;
}

void vis_TriCrossRaydv(const double p[3], const double tri[9], int* flag)
{
  *flag = 0;
  // Only y and z are compared here, a cheap rejection before the projection is computed; x is
  // tested on the foot at the end.
  for (int k = 1; k < 3; ++k) {
    const double lo = std::fmin(tri[k], std::fmin(tri[3 + k], tri[6 + k]));
    const double hi = std::fmax(tri[k], std::fmax(tri[3 + k], tri[6 + k]));
    if (!(lo <= p[k] && p[k] <= hi)) return;
  }
  // The starting values fail the final test, so the flag stays 0 unless vis_ProjectTri3dv fills
  // them in.
  double rs[2] = {-1, -1}, foot[3] = {0, 0, 0};
  int status = 1;
  vis_ProjectTri3dv(tri, p, rs, foot, &status);
  if (status == 0 && rs[0] >= 0 && rs[1] >= 0 && 1 - rs[0] - rs[1] >= 0 && foot[0] > p[0])
    *flag = 1;
}

namespace {

// Single-precision helpers: products summed in double, rounded once.
float DotF(const float* a, const float* b)
{
  return float(double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]);
}

float LenF(const float* a)
{
  return float(std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]));
}

void SubF(const float* a, const float* b, float* c)
{
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}

}  // namespace

void vis_SegPointClosest(const float seg[6], const float q[3], float* param, float c[3],
                         float vec[3], float* dist)
{
  float d[3], w[3];
  SubF(seg + 3, seg, d);
  const float len = LenF(d);
  if (len != 0)
    for (int k = 0; k < 3; ++k) d[k] /= len;
  SubF(q, seg, w);
  float s = DotF(d, w);
  // Equality is included so that a zero-length segment, with s = 0, ends here and never reaches
  // the division by len. Inside the segment, s = 1 of length 4 gives 2 * 1 / 4 - 1 = -0.5.
  if (s <= 0) {
    s = 0;
    *param = -1;
  } else if (s >= len) {
    s = len;
    *param = 1;
  } else {
    *param = float(2.0 * s / len - 1);
  }
  for (int k = 0; k < 3; ++k) c[k] = seg[k] + s * d[k];
  SubF(q, c, vec);
  *dist = LenF(vec);
}

void vis_SegSegClosest(const float s[6], const float t[6], float* param, float ps[3], float vec[3],
                       float* dist)
{
  ps[0] = ps[1] = ps[2] = 0;
  // Tells whether best holds a real distance yet. Without an interior pair the first projected end
  // is taken whatever its distance.
  bool held = false;
  float best = 0;
  float d1[3], d2[3];
  SubF(s + 3, s, d1);
  SubF(t + 3, t, d2);
  const float e1 = DotF(s, d1) - DotF(t, d1), e2 = DotF(s, d2) - DotF(t, d2);
  const float a11 = DotF(d1, d1), a22 = DotF(d2, d2), a12 = DotF(d1, d2);
  const float det = -a11 * a22 + a12 * a12;
  if (det != 0) {
    const float u = (-a11 * e2 + a12 * e1) / det;  // on t
    const float v = (a22 * e1 - a12 * e2) / det;   // on s
    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) {
      float q[3];
      for (int k = 0; k < 3; ++k) ps[k] = s[k] + v * d1[k], q[k] = t[k] + u * d2[k];
      SubF(q, ps, vec);
      best = LenF(vec);
      held = true;
    }
  }
  // The ends of t onto s, then the ends of s onto t; earlier ones win ties.
  for (int e = 0; e < 4; ++e) {
    const bool onS = e < 2;
    const float* end = onS ? t + 3 * e : s + 3 * (e - 2);
    float r, c[3], w[3], dd;
    vis_SegPointClosest(onS ? s : t, end, &r, c, w, &dd);
    if (held && !(dd < best)) continue;
    held = true;
    best = dd;
    for (int k = 0; k < 3; ++k) {
      ps[k] = onS ? c[k] : end[k];
      // vis_SegPointClosest returns the vector from the foot to the end point. When the end
      // belongs to s that runs from t to s, so it is negated to keep vec pointing from s to t.
      vec[k] = onS ? w[k] : -w[k];
    }
  }
  float d[3], q[3];
  SubF(s, s + 3, d);
  SubF(ps, s, q);
  // along needs no sign because ps lies on s. With len = 4 and ps 3 away from the start, the
  // parameter is 2 * 3 / 4 - 1 = 0.5.
  const float len = LenF(d), along = LenF(q);
  *param = len != 0 ? float(2.0 * along / len - 1) : 0;
  *dist = best;
}
