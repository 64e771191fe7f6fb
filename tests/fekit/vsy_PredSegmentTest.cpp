// Segment-triangle and segment-segment intersection against references in
// exact rational arithmetic on small-integer grids, where touching, edge,
// vertex and coplanar cases are frequent.
#include "vsy/vsy_Pred.h"

#include <gtest/gtest.h>

#include "PredOracle.h"
#include "PredPtr.h"

namespace vsy_pred_segment_test {

using namespace predtest;

// 2D helpers on exact points.
struct Q2 {
  mpq_class x, y;
};

// Sign of twice the area of a, b, c: 1 for counterclockwise, -1 for clockwise, 0 for collinear or
// coincident points. For (0,0), (1,0), (0,1) it is 0 * -1 - (-1) * 1 = 1. Exact arithmetic makes
// the 0 reliable, and every branch below depends on that.
int Orient(const Q2& a, const Q2& b, const Q2& c)
{
  return sgn((a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x));
}

bool OnSegment(const Q2& p, const Q2& a, const Q2& b)
{
  // The box comparison is needed because Orient is 0 along the whole line. It also covers a == b,
  // where Orient is 0 for every p and the box shrinks to that single point.
  return Orient(a, b, p) == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
         p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}

bool ClosedSegmentsMeet(const Q2& a, const Q2& b, const Q2& c, const Q2& d)
{
  const int o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
  // Strict signs on both sides mean a crossing in the interior of both segments. Any other
  // contact, collinear overlap included, puts an end of one segment on the other, which the next
  // line tests.
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return OnSegment(c, a, b) || OnSegment(d, a, b) || OnSegment(a, c, d) || OnSegment(b, c, d);
}

bool InClosedTriangle(const Q2& p, const Q2 t[3])
{
  // Accepting all signs >= 0 or all <= 0 makes the test independent of the winding. A zero-area
  // triangle would accept its whole line, so the caller returns before it gets here with one.
  const int s0 = Orient(t[0], t[1], p), s1 = Orient(t[1], t[2], p), s2 = Orient(t[2], t[0], p);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// kind is -1 for a coplanar overlap, 0 for no contact, 1 for the triangle's interior, 2 for an
// edge and 3 for a vertex. location is 1 for the interior; for edges 1, 2, 3 are t0t1, t1t2, t2t0,
// and for vertices t0, t1, t2. degenerate is 1 for a triangle of zero area.
struct Answer {
  int kind, location, degenerate;
  bool operator==(const Answer& o) const
  {
    return kind == o.kind && location == o.location && degenerate == o.degenerate;
  }
};

// Lets a failed ASSERT_EQ print the three fields in readable form.
std::ostream& operator<<(std::ostream& os, const Answer& a)
{
  return os << "kind " << a.kind << " location " << a.location << " degenerate " << a.degenerate;
}

// The reference: the crossing point's barycentric coordinates, or the
// overlap in the plane for a coplanar pair.
Answer SegTriReference(const double t[3][3], const double s[2][3])
{
  mpq_class n[3];
  {
    mpq_class e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
      // Converting the first operand makes the subtraction rational; two doubles would be
      // subtracted with rounding.
      e1[k] = mpq_class(t[1][k]) - t[0][k];
      e2[k] = mpq_class(t[2][k]) - t[0][k];
    }
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  }
  const mpq_class o0 = Orient3dQ(t[0], t[1], t[2], s[0]);
  const mpq_class o1 = Orient3dQ(t[0], t[1], t[2], s[1]);
  // Only two ends strictly on the same side are ruled out here. An end in the plane gives a
  // product of 0 and goes on.
  if (sgn(o0) * sgn(o1) > 0) return {0, 0, 0};
  // Drop the normal's largest coordinate: the projection keeps incidences.
  int drop = 0;
  for (int k = 1; k < 3; ++k)
    if (abs(n[k]) > abs(n[drop])) drop = k;
  // Taken in this cyclic order, the projected triangle has n[drop] as its signed doubled area, so
  // it is non-zero whenever the normal is.
  const int i = (drop + 1) % 3, j = (drop + 2) % 3;
  Q2 tri[3];
  for (int v = 0; v < 3; ++v) tri[v] = {mpq_class(t[v][i]), mpq_class(t[v][j])};
  if (sgn(o0) == 0 && sgn(o1) == 0) {
    // A zero-area triangle makes both orientations 0 for any segment, so it always arrives in this
    // branch and never reaches the division below.
    if (sgn(n[0]) == 0 && sgn(n[1]) == 0 && sgn(n[2]) == 0) return {0, 0, 1};
    const Q2 a{mpq_class(s[0][i]), mpq_class(s[0][j])}, b{mpq_class(s[1][i]), mpq_class(s[1][j])};
    const bool meet = InClosedTriangle(a, tri) || InClosedTriangle(b, tri) ||
                      ClosedSegmentsMeet(a, b, tri[0], tri[1]) ||
                      ClosedSegmentsMeet(a, b, tri[1], tri[2]) ||
                      ClosedSegmentsMeet(a, b, tri[2], tri[0]);
    return {meet ? -1 : 0, 0, 0};
  }
  // The orientation is linear along the segment, so this is the parameter where it becomes 0: o0 =
  // 2 and o1 = -6 give 1/4. The signs differ here, so the divisor is not 0.
  const mpq_class u = o0 / (o0 - o1);
  const Q2 p{mpq_class(s[0][i]) + u * (mpq_class(s[1][i]) - s[0][i]),
             mpq_class(s[0][j]) + u * (mpq_class(s[1][j]) - s[0][j])};
  // Barycentric signs relative to the triangle's own orientation.
  const int whole = Orient(tri[0], tri[1], tri[2]);
  // Multiplying by the triangle's own sign makes all three positive inside for either winding.
  const int l0 = Orient(tri[1], tri[2], p) * whole, l1 = Orient(tri[2], tri[0], p) * whole,
            l2 = Orient(tri[0], tri[1], p) * whole;
  if (l0 < 0 || l1 < 0 || l2 < 0) return {0, 0, 0};
  // Three zeros cannot occur in a triangle with area. At t1, for example, l0 and l2 are 0 and l1 >
  // 0, which gives {3, 2, 0}.
  const int zeros = (l0 == 0) + (l1 == 0) + (l2 == 0);
  if (zeros == 0) return {1, 1, 0};
  if (zeros == 1) return {2, l2 == 0 ? 1 : (l0 == 0 ? 2 : 3), 0};
  return {3, l0 > 0 ? 1 : (l1 > 0 ? 2 : 3), 0};
}

TEST(vsy_PredSegTri, MatchesTheRationalReferenceOnGrids)
{
  PredPtr pred;
  Points gen(17);
  // Indexed by kind + 1, as kinds start at -1.
  int kinds[5] = {0};
  for (int n = 0; n < 10000; ++n) {
    double t[3][3], s[2][3];
    for (auto& v : t)
      for (double& c : v) c = gen.Int(-2, 2);
    for (auto& v : s)
      for (double& c : v) c = gen.Int(-2, 2);
    // Every third pair in the triangle's plane.
    if (n % 3 == 0 && gen.Int(0, 1))
      for (auto& v : s) {
        // Integer multiples of the two edge vectors keep the coordinates small integers, so the
        // points lie in the plane without rounding.
        const int a = gen.Int(-2, 2), b = gen.Int(-2, 2);
        for (int k = 0; k < 3; ++k)
          v[k] = t[0][k] + a * (t[1][k] - t[0][k]) + b * (t[2][k] - t[0][k]);
      }
    const Answer want = SegTriReference(t, s);
    // The answer must not depend on the direction of the segment.
    for (int swap = 0; swap < 2; ++swap) {
      const double ss[2][3] = {{s[swap][0], s[swap][1], s[swap][2]},
                               {s[1 - swap][0], s[1 - swap][1], s[1 - swap][2]}};
      // 9 is never a reference value, so an output left unwritten fails the comparison.
      Answer got{9, 9, 9};
      vsy_PredSegTriIntersect(pred, t, ss, &got.kind, &got.location, &got.degenerate);
      ASSERT_EQ(got, want) << "pair " << n << " swap " << swap;
    }
    ++kinds[want.kind + 1];
  }
  // The grid reaches every kind often.
  for (int k : kinds) EXPECT_GT(k, 100);
}

TEST(vsy_PredSegTri, OffsetPointsToThePositiveSide)
{
  PredPtr pred;
  const double t[3][3] = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}};
  double off[3];
  int degenerate = 0;
  EXPECT_EQ(vsy_PredTriOffset(pred, t, off, &degenerate), 0);
  // Shortest edge squared is 1, the normal (0, 0, -2) scaled to it.
  EXPECT_EQ(off[0], 0.0);
  EXPECT_EQ(off[1], 0.0);
  EXPECT_EQ(off[2], -1.0);
  // Positive is the side the normal points to: (0, 0, -2) . (0, 0, -1) = 2.
  EXPECT_GT(vsy_PredOrient3d(pred, t[0], t[1], t[2], off), 0.0);
  EXPECT_EQ(degenerate, 0);
  const double line[3][3] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}};
  EXPECT_EQ(vsy_PredTriOffset(pred, line, off, &degenerate), 1);
  EXPECT_EQ(degenerate, 1);
  EXPECT_EQ(off[0], 0.0);

  // The coplanar step leaves the location alone.
  const double tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const double s[2][3] = {{0.1, 0.1, 0}, {0.2, 0.2, 0}};
  // 7 is a marker that must survive the call.
  int kind = 0, location = 7;
  degenerate = 0;
  vsy_PredSegTriCoplanar(pred, tri, s, &kind, &location, &degenerate);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(location, 7);
}

// kind is -1 for overlap on one line, 0 for none, 1 for a crossing inside a, 2 for contact at an
// end of a. end names that end, 1 or 2, and is 0 otherwise. The roles are not symmetric: an end of
// b on the inside of a is kind 1.
struct SegAnswer {
  int kind, end;
};

SegAnswer SegSegReference(const double a[2][2], const double b[2][2])
{
  const Q2 a0{mpq_class(a[0][0]), mpq_class(a[0][1])}, a1{mpq_class(a[1][0]), mpq_class(a[1][1])};
  const Q2 b0{mpq_class(b[0][0]), mpq_class(b[0][1])}, b1{mpq_class(b[1][0]), mpq_class(b[1][1])};
  // A second segment of zero length never meets anything, even on a. A first segment of zero
  // length is handled as a point in the collinear branch.
  if (b0.x == b1.x && b0.y == b1.y) return {0, 0};
  const mpq_class dax = a1.x - a0.x, day = a1.y - a0.y, dbx = b1.x - b0.x, dby = b1.y - b0.y;
  const mpq_class cross = dax * dby - day * dbx;
  if (sgn(cross) == 0) {
    if (Orient(b0, b1, a0) != 0 || Orient(b0, b1, a1) != 0) return {0, 0};
    // On one line: overlap of the parameter intervals along b.
    auto along = [&](const Q2& p) -> mpq_class { return (p.x - b0.x) * dbx + (p.y - b0.y) * dby; };
    // The parameter is scaled by the squared length of b, so b spans 0 to len without a division.
    // For a from 0 to 1 and b from 0.5 to 2 on the x axis, s0 = -0.75, s1 = 0.75 and len = 2.25:
    // they overlap.
    const mpq_class s0 = along(a0), s1 = along(a1), len = dbx * dbx + dby * dby;
    const bool meet = std::max(s0, s1) >= 0 && std::min(s0, s1) <= len;
    return {meet ? -1 : 0, 0};
  }
  // a0 + s (a1 - a0) = b0 + u (b1 - b0).
  const mpq_class ex = b0.x - a0.x, ey = b0.y - a0.y;
  // Cramer's rule. The diagonals (0,0)-(2,2) and (0,2)-(2,0) have cross = -8 and both numerators
  // -4, so s = u = 1/2.
  const mpq_class s = (ex * dby - ey * dbx) / cross, u = (ex * day - ey * dax) / cross;
  if (s < 0 || s > 1 || u < 0 || u > 1) return {0, 0};
  if (s == 0) return {2, 1};
  if (s == 1) return {2, 2};
  return {1, 0};
}

TEST(vsy_PredSegSeg, WorkedCases)
{
  PredPtr pred;
  struct Case {
    double a[2][2], b[2][2];
    int kind, end;
  } const cases[] = {
      {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 1, 0},  {{{1, 1}, {2, 2}}, {{0, 2}, {2, 0}}, 2, 1},
      {{{0, 0}, {1, 1}}, {{0, 2}, {2, 0}}, 2, 2},  {{{0, 0}, {2, 2}}, {{1, 1}, {3, -1}}, 1, 0},
      {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 0, 0},  {{{0, 0}, {1, 0}}, {{0.5, 0}, {2, 0}}, -1, 0},
      {{{0, 0}, {3, 0}}, {{1, 0}, {2, 0}}, -1, 0}, {{{1, 0}, {2, 0}}, {{0, 0}, {3, 0}}, -1, 0},
      {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, 0, 0},  {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, -1, 0},
      {{{1, 0}, {1, 0}}, {{0, 0}, {2, 0}}, -1, 0}, {{{0, 0}, {2, 0}}, {{1, 0}, {1, 0}}, 0, 0},
      {{{3, 0}, {3, 0}}, {{0, 0}, {2, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    int kind = 9, end = 9, third = 9;
    vsy_PredSegSegIntersect(pred, c.a, c.b, &kind, &end, &third);
    EXPECT_EQ(kind, c.kind) << c.a[0][0] << "," << c.a[0][1] << " " << c.b[0][0];
    EXPECT_EQ(end, c.end) << c.a[0][0] << "," << c.a[0][1] << " " << c.b[0][0];
    EXPECT_EQ(third, 0);
    // Checks the reference against the hand-written kinds too, since the grid test relies on it.
    const SegAnswer ref = SegSegReference(c.a, c.b);
    EXPECT_EQ(ref.kind, c.kind);
  }
}

TEST(vsy_PredSegSeg, MatchesTheRationalReferenceOnGrids)
{
  PredPtr pred;
  Points gen(19);
  int kinds[4] = {0};
  for (int n = 0; n < 10000; ++n) {
    double a[2][2], b[2][2];
    for (auto& v : a)
      for (double& c : v) c = gen.Int(-2, 2);
    for (auto& v : b)
      for (double& c : v) c = gen.Int(-2, 2);
    if (n % 4 == 0)  // collinear pairs
      for (auto& v : a) {
        // Two equal k give a first segment of zero length, so points on b's line are covered as
        // well.
        const int k = gen.Int(-2, 2);
        v[0] = b[0][0] + k * (b[1][0] - b[0][0]);
        v[1] = b[0][1] + k * (b[1][1] - b[0][1]);
      }
    const SegAnswer want = SegSegReference(a, b);
    const double swapped[2][2] = {{a[1][0], a[1][1]}, {a[0][0], a[0][1]}};
    const double bswapped[2][2] = {{b[1][0], b[1][1]}, {b[0][0], b[0][1]}};
    int kind, end, third;
    vsy_PredSegSegIntersect(pred, a, b, &kind, &end, &third);
    ASSERT_EQ(kind, want.kind) << n;
    ASSERT_EQ(end, want.end) << n;
    ASSERT_EQ(third, 0);
    // Exchanging the first's ends exchanges end 1 and 2; the second's ends
    // change nothing.
    vsy_PredSegSegIntersect(pred, swapped, b, &kind, &end, &third);
    ASSERT_EQ(kind, want.kind) << n;
    ASSERT_EQ(end, want.end == 0 ? 0 : 3 - want.end) << n;
    vsy_PredSegSegIntersect(pred, a, bswapped, &kind, &end, &third);
    ASSERT_EQ(kind, want.kind) << n;
    ASSERT_EQ(end, want.end) << n;
    ++kinds[want.kind + 1];
  }
  // Guards against a grid that passes while hardly reaching some kind.
  for (int k : kinds) EXPECT_GT(k, 100);
}

}  // namespace vsy_pred_segment_test
