/*
 * Decides by signs of determinants whether two triangles, or a triangle and a box, meet, and finds
 * the segment in which two triangles cross. Both 3D triangle tests first run Order, which rejects
 * triangles lying wholly to one side of the other's plane and brings the rest into a standard
 * vertex order. Coplanar pairs are projected and go to the 2D overlap test, which sorts the first
 * vertex into regions around the other triangle. The box test looks for a separating axis.
 * Touching counts as meeting throughout, and no state outlives a call.
 */
#include "KxTriangleTests.h"

#include <algorithm>
#include <cmath>

#include "KxRect.h"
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
  // The vertex alone on its side of the plane comes first, and the exchange turns the other
  // triangle's normal so that this vertex counts as being on the positive side. Distances 1, 2, -3
  // give rotation 2 (r p q) with an exchange, because r is alone and negative.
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
  // A cyclic shift keeps the orientation, while Exchange reverses it. Neither moves a distance
  // away from its vertex.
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
  // Strict comparisons let a zero distance through, so a triangle that only touches the plane is
  // still tested.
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
  // The distances in b are measured from the first triangle's plane, so exchanging b's vertices
  // above has not changed their signs. The later exchange of a leaves a's lone vertex first. n1
  // and n2 keep their directions from before any exchange.
  if (!Classify(b.d[0], b.d[1], b.d[2], rotation, exchange)) return 2;
  b.Rotate(rotation);
  if (exchange) a.Exchange();
  return 1;
}

// The orientation of three 2D points, in exactly this form: two differences per
// product, the products, then their difference, each rounded to float.
float kxtt_Orient(const KxVector2D& a, const KxVector2D& b, const KxVector2D& c)
{
  // Twice the signed area, positive for counter-clockwise points: (0,0), (1,0), (0,1) give 0 -
  // (-1) = 1.
  const float l = (a.x - c.x) * (b.y - c.y);
  const float r = (a.y - c.y) * (b.x - c.x);
  return l - r;
}

// The vertex sub-test of the planar overlap.
int kxtt_Vertex2D(const KxVector2D& P1, const KxVector2D& Q1, const KxVector2D& R1,
                  const KxVector2D& P2, const KxVector2D& Q2, const KxVector2D& R2)
{
  // The caller turns the second triangle so that P1 lies outside both edges meeting at R2. What
  // remains is whether the first triangle reaches back past that corner.
  if (kxtt_Orient(R2, P2, Q1) >= 0) {
    if (kxtt_Orient(R2, Q2, Q1) <= 0) {
      if (kxtt_Orient(P1, P2, Q1) > 0) return kxtt_Orient(P1, Q2, Q1) <= 0 ? 1 : 0;
      return kxtt_Orient(P1, P2, R1) >= 0 && kxtt_Orient(Q1, R1, P2) >= 0 ? 1 : 0;
    }
    return kxtt_Orient(P1, Q2, Q1) <= 0 && kxtt_Orient(R2, Q2, R1) <= 0 &&
                   kxtt_Orient(Q1, R1, Q2) >= 0
               ? 1
               : 0;
  }
  if (kxtt_Orient(R2, P2, R1) >= 0) {
    if (kxtt_Orient(Q1, R1, R2) >= 0) return kxtt_Orient(P1, P2, R1) >= 0 ? 1 : 0;
    return kxtt_Orient(Q1, R1, Q2) >= 0 && kxtt_Orient(R2, R1, Q2) >= 0 ? 1 : 0;
  }
  return 0;
}

// The edge sub-test of the planar overlap.
int kxtt_Edge2D(const KxVector2D& P1, const KxVector2D& Q1, const KxVector2D& R1,
                const KxVector2D& P2, const KxVector2D&, const KxVector2D& R2)
{
  // Here P1 lies outside the edge R2-P2 only, so Q1 or R1 must reach the inner side of that edge
  // for an overlap.
  if (kxtt_Orient(R2, P2, Q1) >= 0) {
    if (kxtt_Orient(P1, P2, Q1) >= 0) return kxtt_Orient(P1, Q1, R2) >= 0 ? 1 : 0;
    return kxtt_Orient(Q1, R1, P2) >= 0 && kxtt_Orient(R1, P1, P2) >= 0 ? 1 : 0;
  }
  if (kxtt_Orient(R2, P2, R1) >= 0)
    return kxtt_Orient(P1, P2, R1) >= 0 &&
                   (kxtt_Orient(P1, R1, R2) >= 0 || kxtt_Orient(Q1, R1, R2) >= 0)
               ? 1
               : 0;
  return 0;
}

// Where a segment's end point would fall beyond the float range (a denominator that
// rounding made zero or tiny), the crossing is kept on the edge it was looked for on.
float kxtt_EdgeFraction(float numerator, float denominator)
{
  const float f = numerator / denominator;
  // The negated test also catches NaN: 0/0 gives 0, while 5/0 is infinite and becomes 1 below.
  if (!(f >= 0.0f)) return 0.0f;  // also NaN
  return f > 1.0f ? 1.0f : f;
}

}  // namespace

int KxTriTriOverlap2DCCW(const KxVector2D& p1, const KxVector2D& q1, const KxVector2D& r1,
                         const KxVector2D& p2, const KxVector2D& q2, const KxVector2D& r2)
{
  // Both triangles must be counter-clockwise, as the signs tell on which side of each edge p1
  // lies. On the inner side of all three p1 is inside and the triangles overlap; one failed edge
  // leads to the edge test, two to the vertex test.
  if (kxtt_Orient(p2, q2, p1) >= 0) {
    if (kxtt_Orient(q2, r2, p1) >= 0) {
      if (kxtt_Orient(r2, p2, p1) >= 0) return 1;
      return kxtt_Edge2D(p1, q1, r1, p2, q2, r2);
    }
    if (kxtt_Orient(r2, p2, p1) >= 0) return kxtt_Edge2D(p1, q1, r1, r2, p2, q2);
    return kxtt_Vertex2D(p1, q1, r1, p2, q2, r2);
  }
  if (kxtt_Orient(q2, r2, p1) >= 0) {
    if (kxtt_Orient(r2, p2, p1) >= 0) return kxtt_Edge2D(p1, q1, r1, q2, r2, p2);
    return kxtt_Vertex2D(p1, q1, r1, q2, r2, p2);
  }
  // The third edge needs no check, since no point is outside all three edges of a
  // counter-clockwise triangle.
  return kxtt_Vertex2D(p1, q1, r1, r2, p2, q2);
}

int KxTriTriOverlap2D(const KxVector2D& p1, const KxVector2D& q1, const KxVector2D& r1,
                      const KxVector2D& p2, const KxVector2D& q2, const KxVector2D& r2)
{
  // Swapping q and r turns a clockwise triangle round and leaves p first.
  const bool flip1 = kxtt_Orient(p1, q1, r1) < 0;
  const bool flip2 = kxtt_Orient(p2, q2, r2) < 0;
  return KxTriTriOverlap2DCCW(p1, flip1 ? r1 : q1, flip1 ? q1 : r1, p2, flip2 ? r2 : q2,
                              flip2 ? q2 : r2);
}

int KxTriTriCoplanarOverlap(const KxVector& p1, const KxVector& q1, const KxVector& r1,
                            const KxVector& p2, const KxVector& q2, const KxVector& r2,
                            const KxVector& n)
{
  // Onto the coordinate plane that keeps the largest area; the two exchanging
  // projections swap the first two vertices to keep the orientation.
  const float a = std::fabs(n.x), b = std::fabs(n.y), c = std::fabs(n.z);
  // Dropping the largest normal component keeps the projection from collapsing to a line: n = (3,
  // 1, 2) drops x and works in (z, y).
  if (a > c && a >= b)
    return KxTriTriOverlap2D(KxVector2D(q1.z, q1.y), KxVector2D(p1.z, p1.y), KxVector2D(r1.z, r1.y),
                             KxVector2D(q2.z, q2.y), KxVector2D(p2.z, p2.y),
                             KxVector2D(r2.z, r2.y));
  if (b > c && b >= a)
    return KxTriTriOverlap2D(KxVector2D(q1.x, q1.z), KxVector2D(p1.x, p1.z), KxVector2D(r1.x, r1.z),
                             KxVector2D(q2.x, q2.z), KxVector2D(p2.x, p2.z),
                             KxVector2D(r2.x, r2.z));
  return KxTriTriOverlap2D(KxVector2D(p1.x, p1.y), KxVector2D(q1.x, q1.y), KxVector2D(r1.x, r1.y),
                           KxVector2D(p2.x, p2.y), KxVector2D(q2.x, q2.y), KxVector2D(r2.x, r2.y));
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
  // Each triangle cuts the line common to both planes in an interval, bounded by the two edges
  // from its first vertex. The intervals are apart exactly when one ends before the other starts,
  // which these two signs show without computing a point.
  if (Dot(Sub(Q2, Q1), Cross(Sub(P2, Q1), Sub(P1, Q1))) > 0) return 0;
  if (Dot(Sub(R2, P1), Cross(Sub(P2, P1), Sub(R1, P1))) > 0) return 0;
  return 1;
}

// coplanar is written only when the planes coincide, so the caller sets it to 0 beforehand. source
// and target are written only for a hit that is not coplanar.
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
    // The ratio is independent of the normal's length and direction. With P1 at distance 3 and w
    // at -1 it is 3/4, three quarters of the way to w.
    const float alpha = kxtt_EdgeFraction(Dot(Sub(P1, P2), n2), Dot(e, n2));
    return Sub(P1, KxVector(alpha * e.x, alpha * e.y, alpha * e.z));
  };
  auto x2 = [&](const KxVector& w) {
    const KxVector e = Sub(P2, w);
    const float beta = kxtt_EdgeFraction(Dot(Sub(P2, P1), n1), Dot(e, n1));
    return Sub(P2, KxVector(beta * e.x, beta * e.y, beta * e.z));
  };
  // On the common line the first triangle runs from its R1 crossing to its Q1 crossing, the second
  // from Q2 to R2. The segment starts at the later start and ends at the earlier end: intervals 0
  // to 4 and 1 to 6 give source 1, from x2(Q2), and target 4, from x1(Q1).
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
  // Coplanar triangles may overlap in an area, which no single segment describes, so they yield
  // false and leave start and end unwritten.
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
    // For a box centred at the origin, vmin is the corner farthest against n and vmax the one
    // farthest along it. With n = (0, 0, 1) and h = (1, 1, 1), d = -2 misses (1 - 2 < 0) and d =
    // -1 touches.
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
  // Moving the box centre to the origin makes each box projection symmetric, so one radius per
  // axis is enough.
  const KxVector u0 = Sub(p, c), u1 = Sub(q, c), u2 = Sub(r, c);
  const KxVector e0 = Sub(u1, u0), e1 = Sub(u2, u1), e2 = Sub(u0, u2);
  auto separated = [](float a, float b, float rad) {
    return std::min(a, b) > rad || std::max(a, b) < -rad;
  };
  // Edge e against the axes x, y and z; the vertex pairs projected differ per edge.
  auto edgeAxes = [&](const KxVector& e, const KxVector& ax, const KxVector& bx, const KxVector& az,
                      const KxVector& bz) {
    const float fx = std::fabs(e.x), fy = std::fabs(e.y), fz = std::fabs(e.z);
    // The axis is the edge crossed with x. Both ends of the edge project to the same value on it,
    // so one of them and the opposite vertex give the triangle's whole range.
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
  // The plane passes through u0, hence d = -n.u0. A triangle without area has n = 0 and passes
  // here, leaving the decision to the axes before.
  return KxPlaneBoxOverlap(n, -Dot(n, u0), h);
}

bool KxTriangleOverlapsBox(const float* box, const KxVector& h, const KxVector& p,
                           const KxVector& q, const KxVector& r)
{
  // box must point to at least three floats, the centre; h holds half the side lengths.
  return KxTriBoxOverlap(KxVector(box[0], box[1], box[2]), h, p, q, r) == 1;
}
