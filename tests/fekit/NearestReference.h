#pragma once
// Closest points in double precision from closed forms, for checking the
// single-precision nearest-point operations: vertex, edge and face candidates
// of segments, triangles and planar quadrilaterals, and random unit-size
// inputs.
#include <algorithm>
#include <cmath>
#include <random>

namespace nearest_ref {

struct V {
  double x = 0, y = 0, z = 0;
  V() = default;
  V(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit V(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}
  V operator+(V o) const { return {x + o.x, y + o.y, z + o.z}; }
  V operator-(V o) const { return {x - o.x, y - o.y, z - o.z}; }
  V operator*(double s) const { return {x * s, y * s, z * s}; }
};
inline double Dot(V a, V b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V Cross(V a, V b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Len(V a)
{
  return std::sqrt(Dot(a, a));
}

// Closest point of segment ab to p.
inline V PointSeg(V a, V b, V p)
{
  const V d = b - a;
  const double dd = Dot(d, d);
  const double t = dd == 0 ? 0 : std::clamp(Dot(p - a, d) / dd, 0.0, 1.0);
  return a + d * t;
}

// Distance of segments s0s1 and t0t1: the interior pair of the carrier lines
// when it lies on both, else the best end point against the other segment.
inline double SegSeg(V s0, V s1, V t0, V t1, V* ons = nullptr)
{
  const V d1 = s1 - s0, d2 = t1 - t0, r = s0 - t0;
  const double a = Dot(d1, d1), e = Dot(d2, d2), b = Dot(d1, d2), c = Dot(d1, r), f = Dot(d2, r);
  const double den = a * e - b * b;
  double best = 1e300;
  V bp;
  if (den > 1e-14 * a * e) {
    const double s = (b * f - c * e) / den, t = (a * f - b * c) / den;
    if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
      bp = s0 + d1 * s;
      best = Len(bp - (t0 + d2 * t));
    }
  }
  const V cand[4][2] = {{PointSeg(s0, s1, t0), t0},
                        {PointSeg(s0, s1, t1), t1},
                        {s0, PointSeg(t0, t1, s0)},
                        {s1, PointSeg(t0, t1, s1)}};
  for (const auto& c2 : cand) {
    const double d = Len(c2[0] - c2[1]);
    if (d < best) best = d, bp = c2[0];
  }
  if (ons) *ons = bp;
  return best;
}

// Closest point of triangle abc to p.
inline V PointTri(V a, V b, V c, V p)
{
  const V n = Cross(b - a, c - a);
  const double nn = Dot(n, n);
  if (nn > 0) {
    const V f = p - n * (Dot(p - a, n) / nn);
    const double u = Dot(Cross(b - f, c - f), n) / nn, v = Dot(Cross(c - f, a - f), n) / nn;
    if (u >= 0 && v >= 0 && u + v <= 1) return f;
  }
  V best = PointSeg(a, b, p);
  for (V q : {PointSeg(b, c, p), PointSeg(c, a, p)})
    if (Len(q - p) < Len(best - p)) best = q;
  return best;
}

// Closest point of a face of m (3 or 4, planar) corners to p.
inline V PointFace(int m, const float* P, V p)
{
  const V a(P), b(P + 3), c(P + 6);
  V best = PointTri(a, b, c, p);
  if (m == 4) {
    const V q = PointTri(a, c, V(P + 9), p);
    if (Len(q - p) < Len(best - p)) best = q;
  }
  return best;
}

// Distance of segment s0s1 to triangle abc: 0 when it crosses, else the
// ends against the triangle and the edges against the segment.
inline double SegTri(V s0, V s1, V a, V b, V c)
{
  const V n = Cross(b - a, c - a), d = s1 - s0;
  const double den = Dot(n, d);
  if (den != 0) {
    const double t = Dot(n, a - s0) / den;
    if (t >= 0 && t <= 1) {
      const V x = s0 + d * t;
      if (Len(PointTri(a, b, c, x) - x) < 1e-12) return 0;
    }
  }
  double best = std::min(Len(PointTri(a, b, c, s0) - s0), Len(PointTri(a, b, c, s1) - s1));
  best = std::min(best, SegSeg(a, b, s0, s1));
  best = std::min(best, SegSeg(b, c, s0, s1));
  return std::min(best, SegSeg(c, a, s0, s1));
}

inline double SegFace(int m, const float* P, V s0, V s1)
{
  double d = SegTri(s0, s1, V(P), V(P + 3), V(P + 6));
  if (m == 4) d = std::min(d, SegTri(s0, s1, V(P), V(P + 6), V(P + 9)));
  return d;
}

// Unit-size random data from a fixed seed.
struct Random {
  std::mt19937 gen{20261229};
  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
  void Points(float* out, int n, double lo = 0, double hi = 1)
  {
    for (int i = 0; i < 3 * n; ++i) out[i] = float(U(lo, hi));
  }
};

}  // namespace nearest_ref
