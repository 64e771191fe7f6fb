// The single-precision triangle tests: planar overlap by orientation predicates, the
// triangle-triangle tests in space with their meeting segment, and the triangle-box
// test, on crossing, touching, coplanar and one-unit-in-the-last-place cases.
#include <gtest/gtest.h>

#include <cmath>

#include "KxRect.h"
#include "KxTriangleTests.h"
#include "KxVector.h"

namespace {

typedef KxVector2D P2;

// The next float above v.
float kxttt_Up(float v)
{
  // The step goes towards 1e30, so the result is the next larger float only for values below that.
  // For 1 it is about 1.00000012.
  return std::nextafter(v, 1e30f);
}

// Contact counts as overlap, down to a single shared vertex, while a gap of one float step does
// not.
TEST(KxTriangleTests2D, OverlapTableInEveryOrientationAndOrder)
{
  const float gap = kxttt_Up(1.0f);
  // Two rows rule out shortcuts. In "beside the hypotenuse" the bounding boxes overlap, but the
  // nearest vertex has x + y = 1.2, beyond the edge x + y = 1. In "star of David" neither triangle
  // has a vertex inside the other, so only the crossing edges show the overlap.
  const struct {
    P2 t1[3], t2[3];
    int overlap;
    const char* what;
  } cases[] = {
      {{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {2, 0}, {2, 1}}, 1, "one shared vertex"},
      {{{0, 0}, {2, 0}, {0, 1}}, {{1, 0}, {3, 0}, {2, -1}}, 1, "edge partly on an edge"},
      {{{0, 0}, {2, 0}, {0, 2}}, {{1, 0}, {2, -1}, {0, -1}}, 1, "vertex inside an edge"},
      {{{0, 0}, {4, 0}, {0, 4}}, {{1, 1}, {2, 1}, {1, 2}}, 1, "one inside the other"},
      {{{0, 0}, {1, 0}, {0, 1}}, {{gap, 0}, {2, 0}, {2, 1}}, 0, "one ulp apart"},
      {{{0, 0}, {1, 0}, {0, 1}}, {{0.6f, 0.6f}, {2, 0.6f}, {0.6f, 2}}, 0, "beside the hypotenuse"},
      {{{0, 0}, {2, 0}, {1, 2}}, {{0, 1.5f}, {2, 1.5f}, {1, -0.5f}}, 1, "star of David"},
  };
  for (const auto& c : cases) {
    const P2 *a = c.t1, *b = c.t2;
    EXPECT_EQ(c.overlap, KxTriTriOverlap2D(a[0], a[1], a[2], b[0], b[1], b[2])) << c.what;
    // Exchanging two vertices reverses the winding, so this call and the next check that the
    // answer does not depend on the orientation of either triangle.
    EXPECT_EQ(c.overlap, KxTriTriOverlap2D(a[0], a[2], a[1], b[0], b[1], b[2])) << c.what;
    EXPECT_EQ(c.overlap, KxTriTriOverlap2D(a[0], a[1], a[2], b[0], b[2], b[1])) << c.what;
    EXPECT_EQ(c.overlap, KxTriTriOverlap2D(b[0], b[1], b[2], a[0], a[1], a[2])) << c.what;
    // Rotating the vertices keeps the winding but changes which one comes first, which can lead to
    // another branch of the predicates.
    EXPECT_EQ(c.overlap, KxTriTriOverlap2D(b[1], b[2], b[0], a[2], a[0], a[1])) << c.what;
  }
}

TEST(KxTriangleTests2D, CoplanarTrianglesProjectAcrossTheDominantAxis)
{
  // In the plane x = 0: only the (z, y) projection sees them as triangles.
  const KxVector a[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const KxVector near[3] = {{0, 0.2f, 0.2f}, {0, 2, 0.2f}, {0, 0.2f, 2}};
  const KxVector far[3] = {{0, 2, 2}, {0, 3, 2}, {0, 2, 3}};
  // The two normals differ in sign and length. Only the axis of the largest absolute component may
  // matter, so both must give the same answers.
  for (const KxVector& n : {KxVector(1, 0, 0), KxVector(-4, 0, 0)}) {
    EXPECT_EQ(1, KxTriTriCoplanarOverlap(a[0], a[1], a[2], near[0], near[1], near[2], n));
    EXPECT_EQ(0, KxTriTriCoplanarOverlap(a[0], a[1], a[2], far[0], far[1], far[2], n));
  }
  // In the plane y = 0 with the normal along y: the (x, z) projection.
  const KxVector b[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const KxVector c[3] = {{2, 0, 2}, {3, 0, 2}, {2, 0, 3}};
  EXPECT_EQ(0, KxTriTriCoplanarOverlap(b[0], b[1], b[2], c[0], c[1], c[2], KxVector(0, 2, 0)));
  // Replacing the first vertex by b[1] makes the triangles share the point (1, 0, 0), and that
  // contact alone turns the answer into an overlap.
  EXPECT_EQ(1, KxTriTriCoplanarOverlap(b[0], b[1], b[2], b[1], c[1], c[2], KxVector(0, 2, 0)));
}

// The triangles lie in different planes and meet in one point, so the segment has no length and
// both ends must be that point.
TEST(KxTriangleTests3D, PointContactsGiveOnePointSegments)
{
  const struct {
    KxVector t1[3], t2[3];
    int hit;
    KxVector source, target;  // checked as an unordered pair
    const char* what;
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {{0, 0, 0}, {-1, 0, 1}, {0, -1, 1}},
       1,
       {0, 0, 0},
       {0, 0, 0},
       "one shared vertex"},
      {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
       {{0.5f, 0.5f, 0}, {1, 0.5f, 1}, {0.5f, 1, 1}},
       1,
       {0.5f, 0.5f, 0},
       {0.5f, 0.5f, 0},
       "vertex on the interior"},
  };
  for (const auto& c : cases) {
    const KxVector *a = c.t1, *b = c.t2;
    EXPECT_EQ(c.hit, KxTriTriOverlap(a[0], a[1], a[2], b[0], b[1], b[2])) << c.what;
    // The 7 shows that the flag is not written for a pair in different planes. A caller has to set
    // it to 0 before the call to be able to read it afterwards.
    int coplanar = 7;
    KxVector s(9, 9, 9), t(9, 9, 9);
    EXPECT_EQ(c.hit, KxTriTriIntersection(a[0], a[1], a[2], b[0], b[1], b[2], &coplanar, &s, &t))
        << c.what;
    EXPECT_EQ(7, coplanar) << c.what;
    if (c.hit) {
      // The order of the two ends is not part of the contract, so either one may come first.
      const bool same = s.IsEqual(c.source) && t.IsEqual(c.target);
      const bool swapped = s.IsEqual(c.target) && t.IsEqual(c.source);
      EXPECT_TRUE(same || swapped) << c.what << ": " << s.x << " " << s.y << " " << s.z << " / "
                                   << t.x << " " << t.y << " " << t.z;
    } else {
      EXPECT_EQ(9.0f, s.x) << c.what;
    }
    KxVector start, end;
    // A segment of zero length still counts as found.
    EXPECT_EQ(c.hit == 1,
              KxTrianglesIntersectionSegment(a[0], a[1], a[2], b[0], b[1], b[2], start, end))
        << c.what;
  }
}

TEST(KxTriangleTests3D, CoplanarPairsAreReportedWithoutSegment)
{
  const KxVector a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  const KxVector touching[3] = {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}};
  const KxVector apart[3] = {{3, 3, 0}, {4, 3, 0}, {3, 4, 0}};
  int coplanar = 0;
  KxVector s(9, 9, 9), t(9, 9, 9);
  EXPECT_EQ(1, KxTriTriOverlap(a[0], a[1], a[2], touching[0], touching[1], touching[2]));
  EXPECT_EQ(1, KxTriTriIntersection(a[0], a[1], a[2], touching[0], touching[1], touching[2],
                                    &coplanar, &s, &t));
  EXPECT_EQ(1, coplanar);
  // For a coplanar pair the ends are not written, so they must not be read when the flag is set.
  EXPECT_EQ(9.0f, s.x);
  KxVector start, end;
  // The segment function returns false here although the triangles touch, so false does not mean
  // that they are apart.
  EXPECT_FALSE(KxTrianglesIntersectionSegment(a[0], a[1], a[2], touching[0], touching[1],
                                              touching[2], start, end));
  // The previous call left the flag at 1. Clearing it proves that a coplanar pair sets it even
  // when the result is 0, so the flag alone does not mean contact.
  coplanar = 0;
  EXPECT_EQ(
      0, KxTriTriIntersection(a[0], a[1], a[2], apart[0], apart[1], apart[2], &coplanar, &s, &t));
  EXPECT_EQ(1, coplanar);
}

TEST(KxTriangleTests3D, SegmentEndsStayFiniteWhereRoundingZeroesADenominator)
{
  // A pair found by search: the first triangle's lone vertex lies so close to the second
  // plane that the crossing's denominator rounds to zero in single precision.
  const KxVector a[3] = {{-0x1.39100ep+9f, -0x1.c6064cp+5f, 0x1.21f5cep+8f},
                         {-0x1.8f0c08p+6f, 0x1.121b98p+9f, 0x1.47108p+3f},
                         {-0x1.2d44c8p+9f, -0x1.7352a6p+9f, 0x1.6cf21cp+9f}};
  const KxVector b[3] = {{0x1.b8a628p+8f, 0x1.f12f5p+9f, -0x1.4be978p+7f},
                         {-0x1.73e024p+9f, -0x1.f3e2b8p+9f, 0x1.b08ebp+9f},
                         {-0x1.613e7ep+9f, 0x1.f30a6p+9f, -0x1.8b55b8p+8f}};
  KxVector s, t;
  int coplanar = 0;
  ASSERT_EQ(1, KxTriTriIntersection(a[0], a[1], a[2], b[0], b[1], b[2], &coplanar, &s, &t));
  // Only a hit outside the coplanar case writes the ends, so both conditions must hold before the
  // ends are examined.
  ASSERT_EQ(0, coplanar);
  for (const KxVector& p : {s, t}) {
    // Dividing by the zero denominator would give an infinity or a NaN, and either fails here.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // On or near the first triangle: within its bounding box.
    EXPECT_GE(p.x, -0x1.39100ep+9f - 1.0f);
    // The two bounds are the triangle's lowest x, about -626.1, and its highest y, about 548.2,
    // each with one unit of slack for rounding.
    EXPECT_LE(p.y, 0x1.121b98p+9f + 1.0f);
  }
}

TEST(KxTriangleBoxTests, BoxRecordGivesTheCentre)
{
  // The part tree hands a record of centre then half extents.
  const float box[6] = {5, 5, 5, 1, 1, 1};
  // The half extents are passed separately; the box pointer supplies the centre. The box therefore
  // spans 4 to 6 on each axis.
  const KxVector h(box[3], box[4], box[5]);
  EXPECT_TRUE(
      KxTriangleOverlapsBox(box, h, KxVector(4, 4, 5), KxVector(6, 4, 5), KxVector(5, 6, 5)));
  // This triangle would hit a box of the same size around the origin, so ignoring the centre would
  // reverse both answers.
  EXPECT_FALSE(
      KxTriangleOverlapsBox(box, h, KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(0, 1, 0)));
}

}  // namespace
