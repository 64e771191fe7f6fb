#include "KxTriangleTests.h"

#include <algorithm>
#include <cmath>

#include "KxVector.h"

namespace {

// Every component rounded to float; dot products add x, y, then z.
KxVector Sub(const KxVector& a, const KxVector& b)
{
  return KxVector(a.x - b.x, a.y - b.y, a.z - b.z);
}

KxVector Cross(const KxVector& a, const KxVector& b)
{
  return KxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const KxVector& a, const KxVector& b)
{
  float s = a.x * b.x + a.y * b.y;
  return s + a.z * b.z;
}

// The reordering shared by both stages: which vertex of the triangle under test comes
// first (rotation 0: p q r, 1: q r p, 2: r p q) and whether the last two vertices of the
// other triangle are exchanged. False when all three distances are zero (coplanar).
bool Classify(float dp, float dq, float dr, int& rotation, bool& exchange)
{
  if (dp > 0) {
    if (dq > 0)
      rotation = 2, exchange = true;
    else if (dr > 0)
      rotation = 1, exchange = true;
    else
      rotation = 0, exchange = false;
  } else if (dp < 0) {
    if (dq < 0)
      rotation = 2, exchange = false;
    else if (dr < 0)
      rotation = 1, exchange = false;
    else
      rotation = 0, exchange = true;
  } else if (dq < 0) {
    if (dr >= 0)
      rotation = 1, exchange = true;
    else
      rotation = 0, exchange = false;
  } else if (dq > 0) {
    if (dr > 0)
      rotation = 0, exchange = true;
    else
      rotation = 1, exchange = false;
  } else if (dr > 0) {
    rotation = 2, exchange = false;
  } else if (dr < 0) {
    rotation = 2, exchange = true;
  } else {
    return false;
  }
  return true;
}

struct Tri {
  KxVector v[3];
  float d[3];  // distances from the other triangle's plane, travelling with the vertices
  void Rotate(int rotation)
  {
    Tri t = *this;
    for (int i = 0; i < 3; i++) {
      v[i] = t.v[(i + rotation) % 3];
      d[i] = t.d[(i + rotation) % 3];
    }
  }
  void Exchange()
  {
    std::swap(v[1], v[2]);
    std::swap(d[1], d[2]);
  }
};

// The shared stages. Returns 0 (apart), 1 (ordered: a and b hold the reordered
// triangles) or 2 (coplanar: a and b hold the order to test in the plane).
int Order(const KxVector& p1, const KxVector& q1, const KxVector& r1, const KxVector& p2,
          const KxVector& q2, const KxVector& r2, Tri& a, Tri& b, KxVector& n1, KxVector& n2)
{
  n2 = Cross(Sub(p2, r2), Sub(q2, r2));
  const float dp1 = Dot(Sub(p1, r2), n2), dq1 = Dot(Sub(q1, r2), n2), dr1 = Dot(Sub(r1, r2), n2);
  if (dp1 * dq1 > 0 && dp1 * dr1 > 0) return 0;
  n1 = Cross(Sub(q1, p1), Sub(r1, p1));
  const float dp2 = Dot(Sub(p2, r1), n1), dq2 = Dot(Sub(q2, r1), n1), dr2 = Dot(Sub(r2, r1), n1);
  if (dp2 * dq2 > 0 && dp2 * dr2 > 0) return 0;

  a = Tri{{p1, q1, r1}, {dp1, dq1, dr1}};
  b = Tri{{p2, q2, r2}, {dp2, dq2, dr2}};
  int rotation;
  bool exchange;
  if (!Classify(dp1, dq1, dr1, rotation, exchange)) return 2;
  a.Rotate(rotation);
  if (exchange) b.Exchange();
  if (!Classify(b.d[0], b.d[1], b.d[2], rotation, exchange)) return 2;
  b.Rotate(rotation);
  if (exchange) a.Exchange();
  return 1;
}

// Twice the signed area of (a, b, c) in the projection plane.
float Orient2D(const float* a, const float* b, const float* c)
{
  return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
}

bool SegmentsMeet(const float* a, const float* b, const float* c, const float* d)
{
  const float o1 = Orient2D(a, b, c), o2 = Orient2D(a, b, d);
  const float o3 = Orient2D(c, d, a), o4 = Orient2D(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
    return true;
  // Collinear touching: an end point on the other segment.
  auto onSegment = [](const float* p, const float* q, const float* r) {
    return std::min(p[0], q[0]) <= r[0] && r[0] <= std::max(p[0], q[0]) &&
           std::min(p[1], q[1]) <= r[1] && r[1] <= std::max(p[1], q[1]);
  };
  return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) ||
         (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

bool PointInTriangle(const float* p, const float* const* t)
{
  const float o0 = Orient2D(t[0], t[1], p), o1 = Orient2D(t[1], t[2], p),
              o2 = Orient2D(t[2], t[0], p);
  return (o0 >= 0 && o1 >= 0 && o2 >= 0) || (o0 <= 0 && o1 <= 0 && o2 <= 0);
}

}  // namespace

int KxTriTriCoplanarOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                            const KxVector& p2, const KxVector& q2, const KxVector& r2,
                            const KxVector& n)
{
  // Drop the coordinate of the normal's dominant axis.
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  int u = 0, v = 1;
  if (ax > az && ax >= ay)
    u = 1, v = 2;
  else if (ay > az && ay > ax)
    u = 0, v = 2;
  const KxVector* src[6] = {&p1, &q1, &r1, &p2, &q2, &r2};
  float pts[6][2];
  for (int i = 0; i < 6; i++) {
    const float c[3] = {src[i]->x, src[i]->y, src[i]->z};
    pts[i][0] = c[u];
    pts[i][1] = c[v];
  }
  const float* t1[3] = {pts[0], pts[1], pts[2]};
  const float* t2[3] = {pts[3], pts[4], pts[5]};
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++)
      if (SegmentsMeet(t1[i], t1[(i + 1) % 3], t2[k], t2[(k + 1) % 3])) return 1;
  return PointInTriangle(t1[0], t2) || PointInTriangle(t2[0], t1) ? 1 : 0;
}

int KxTriTriOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1, const KxVector& p2,
                    const KxVector& q2, const KxVector& r2)
{
  Tri a, b;
  KxVector n1, n2;
  const int order = Order(p1, q1, r1, p2, q2, r2, a, b, n1, n2);
  if (order == 0) return 0;
  if (order == 2)
    return KxTriTriCoplanarOverlap(a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2], n1);
  const KxVector &P1 = a.v[0], &Q1 = a.v[1], &R1 = a.v[2];
  const KxVector &P2 = b.v[0], &Q2 = b.v[1], &R2 = b.v[2];
  if (Dot(Sub(Q2, Q1), Cross(Sub(P2, Q1), Sub(P1, Q1))) > 0) return 0;
  if (Dot(Sub(R2, P1), Cross(Sub(P2, P1), Sub(R1, P1))) > 0) return 0;
  return 1;
}

int KxTriTriIntersection(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                         const KxVector& p2, const KxVector& q2, const KxVector& r2, int* coplanar,
                         KxVector* source, KxVector* target)
{
  Tri a, b;
  KxVector n1, n2;
  const int order = Order(p1, q1, r1, p2, q2, r2, a, b, n1, n2);
  if (order == 0) return 0;
  if (order == 2) {
    *coplanar = 1;
    return KxTriTriCoplanarOverlap(a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2], n1);
  }
  const KxVector &P1 = a.v[0], &Q1 = a.v[1], &R1 = a.v[2];
  const KxVector &P2 = b.v[0], &Q2 = b.v[1], &R2 = b.v[2];
  const KxVector v = Sub(P2, P1);
  // Where the first triangle's edge P1-w crosses the second plane, and the second's
  // edge P2-w the first plane.
  auto x1 = [&](const KxVector& w) {
    const KxVector e = Sub(P1, w);
    const float alpha = Dot(Sub(P1, P2), n2) / Dot(e, n2);
    return Sub(P1, KxVector(alpha * e.x, alpha * e.y, alpha * e.z));
  };
  auto x2 = [&](const KxVector& w) {
    const KxVector e = Sub(P2, w);
    const float beta = Dot(Sub(P2, P1), n1) / Dot(e, n1);
    return Sub(P2, KxVector(beta * e.x, beta * e.y, beta * e.z));
  };
  const float k3 = Dot(v, Cross(Sub(R1, P1), Sub(Q2, P1)));
  if (Dot(v, Cross(Sub(Q1, P1), Sub(R2, P1))) > 0) {
    if (Dot(v, Cross(Sub(R1, P1), Sub(R2, P1))) > 0) return 0;
    *source = k3 > 0 ? x1(R1) : x2(Q2);
    *target = x2(R2);
  } else {
    if (Dot(v, Cross(Sub(Q1, P1), Sub(Q2, P1))) < 0) return 0;
    *source = k3 >= 0 ? x1(R1) : x2(Q2);
    *target = x1(Q1);
  }
  return 1;
}

bool KxTrianglesIntersectionSegment(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                                    const KxVector& p2, const KxVector& q2, const KxVector& r2,
                                    KxVector& start, KxVector& end)
{
  int coplanar = 0;
  const int hit = KxTriTriIntersection(p1, q1, r1, p2, q2, r2, &coplanar, &start, &end);
  return hit != 0 && coplanar == 0;
}

bool KxTrianglesOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                        const KxVector& p2, const KxVector& q2, const KxVector& r2)
{
  return KxTriTriOverlap(p1, q1, r1, p2, q2, r2) == 1;
}

int KxPlaneBoxOverlap(const KxVector& n, float d, const KxVector& h)
{
  const float nn[3] = {n.x, n.y, n.z}, hh[3] = {h.x, h.y, h.z};
  float vmin[3], vmax[3];
  for (int a = 0; a < 3; a++) {
    vmin[a] = nn[a] > 0 ? -hh[a] : hh[a];
    vmax[a] = nn[a] > 0 ? hh[a] : -hh[a];
  }
  if (Dot(n, KxVector(vmin[0], vmin[1], vmin[2])) + d > 0) return 0;
  if (Dot(n, KxVector(vmax[0], vmax[1], vmax[2])) + d >= 0) return 1;
  return 0;
}

int KxTriBoxOverlap(const KxVector& c, const KxVector& h, const KxVector& p, const KxVector& q,
                    const KxVector& r)
{
  const KxVector u0 = Sub(p, c), u1 = Sub(q, c), u2 = Sub(r, c);
  const KxVector e0 = Sub(u1, u0), e1 = Sub(u2, u1), e2 = Sub(u0, u2);
  auto separated = [](float a, float b, float rad) {
    return std::min(a, b) > rad || std::max(a, b) < -rad;
  };
  // Edge e against the axes x, y and z; the vertex pairs projected differ per edge.
  auto edgeAxes = [&](const KxVector& e, const KxVector& ax, const KxVector& bx, const KxVector& az,
                      const KxVector& bz) {
    const float fx = std::fabs(e.x), fy = std::fabs(e.y), fz = std::fabs(e.z);
    if (separated(e.z * ax.y - e.y * ax.z, e.z * bx.y - e.y * bx.z, fz * h.y + fy * h.z))
      return true;
    if (separated(-e.z * ax.x + e.x * ax.z, -e.z * bx.x + e.x * bx.z, fz * h.x + fx * h.z))
      return true;
    return separated(e.y * az.x - e.x * az.y, e.y * bz.x - e.x * bz.y, fy * h.x + fx * h.y);
  };
  if (edgeAxes(e0, u0, u2, u1, u2)) return 0;
  if (edgeAxes(e1, u0, u2, u0, u1)) return 0;
  if (edgeAxes(e2, u0, u1, u1, u2)) return 0;
  auto outside = [](float a, float b, float c3, float half) {
    return std::min(a, std::min(b, c3)) > half || std::max(a, std::max(b, c3)) < -half;
  };
  if (outside(u0.x, u1.x, u2.x, h.x) || outside(u0.y, u1.y, u2.y, h.y) ||
      outside(u0.z, u1.z, u2.z, h.z))
    return 0;
  const KxVector n = Cross(e0, e1);
  return KxPlaneBoxOverlap(n, -Dot(n, u0), h);
}

bool KxTriangleOverlapsBox(const float* box, const KxVector& h, const KxVector& p,
                           const KxVector& q, const KxVector& r)
{
  return KxTriBoxOverlap(KxVector(box[0], box[1], box[2]), h, p, q, r) == 1;
}
