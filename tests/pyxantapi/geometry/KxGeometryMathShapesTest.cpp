// Planes, discs, spheres, cylinders, points in polygons, measures and spline curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "KxArray.h"
#include "KxGeometryMath.h"
#include "KxVector.h"

namespace {

// Compares each component separately with an absolute tolerance, so larger coordinates may need a
// wider one.
void ExpectNear(const KxVector& expected, const KxVector& actual, float tolerance = 1e-5f)
{
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The corners run counter-clockwise seen from +z, which matches the normal (0, 0, 1) passed with
// them. The tests rely on this order: edge 1-2 is the side x = 1, and nodes 0, 1, 2 form the half
// below the diagonal.
const KxVector kUnitSquare[4] = {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 1, 0),
                                 KxVector(0, 1, 0)};
const int kSquareNodes[4] = {0, 1, 2, 3};

TEST(KxGeometryMathShapesTest, PlanesDiscsAndLines)
{
  // Both points lie in z = 2. The normals differ in length and point in opposite directions, and
  // the plane still counts as the same.
  EXPECT_TRUE(
      KxIsSamePlane(KxVector(5, 7, 2), KxVector(0, 0, -3), KxVector(0, 0, 2), KxVector(0, 0, 1)));
  EXPECT_FALSE(
      KxIsSamePlane(KxVector(5, 7, 2.5f), KxVector(0, 0, 1), KxVector(0, 0, 2), KxVector(0, 0, 1)));
  EXPECT_FALSE(
      KxIsSamePlane(KxVector(5, 7, 2), KxVector(0, 1, 1), KxVector(0, 0, 2), KxVector(0, 0, 1)));

  KxVector hit;
  float t = 0;
  // The line drops 4 units at speed 2, so t = 2. It meets the plane at (1, 1, 1), about 1.41 from
  // the centre: inside radius 2, outside radius 1.
  EXPECT_TRUE(KxIntersectLineDisc(KxVector(0, 0, 1), KxVector(0, 0, 1), 2, KxVector(1, 1, 5),
                                  KxVector(0, 0, -2), &hit, &t));
  EXPECT_FLOAT_EQ(2, t);
  EXPECT_FALSE(KxIntersectLineDisc(KxVector(0, 0, 1), KxVector(0, 0, 1), 1, KxVector(1, 1, 5),
                                   KxVector(0, 0, -2), &hit, &t));
  ExpectNear(KxVector(1, 1, 1), hit);  // the plane hit is still reported

  // The x axis and the line through (0.5, 1, 1) along y.
  KxVector a, b;
  float s = 0;
  // Each line is given by two points, and its parameter runs from 0 at the first to 1 at the
  // second. The second line starts at y = 1 and comes closest at y = 0, hence t = -1; parameters
  // outside 0 to 1 are allowed.
  ASSERT_TRUE(KxClosestPointsOfTwoLines(KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(0.5f, 1, 1),
                                        KxVector(0.5f, 2, 1), &a, &b, &s, &t));
  ExpectNear(KxVector(0.5f, 0, 0), a);
  ExpectNear(KxVector(0.5f, 0, 1), b);
  EXPECT_FLOAT_EQ(0.5f, s);
  EXPECT_FLOAT_EQ(-1, t);

  // Vertical walls over the unit square, the line from its centre along +x: the wall
  // behind (t < 0) and the walls parallel to the line do not count.
  int first = -1, second = -1;
  // The line runs at z = 3 but the hit is reported at z = 0, on the polygon edge from which the
  // wall rises. The two indices name the end nodes of that edge.
  ASSERT_TRUE(KxIntersectLinePolygonEdgeWalls(KxVector(0.5f, 0.5f, 3), KxVector(2, 0, 0),
                                              KxVector(0, 0, 1), kSquareNodes, 4, kUnitSquare, &hit,
                                              &first, &second));
  ExpectNear(KxVector(1, 0.5f, 0), hit);
  EXPECT_EQ(1, first);
  EXPECT_EQ(2, second);
  EXPECT_FALSE(KxIntersectLinePolygonEdgeWalls(KxVector(0.5f, 0.5f, 0), KxVector(1, 0, 0),
                                               KxVector(0, 0, 1), kSquareNodes, 0, kUnitSquare,
                                               &hit, &first, &second));
}

TEST(KxGeometryMathShapesTest, PointsInPolygonsAndOnSegments)
{
  // The same square as flat x, y, z triples. The three polygon forms, packed floats, a vector
  // array and an index list, must agree on each point.
  const float packed[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  KxVectorArray vectors;
  for (const KxVector& v : kUnitSquare) vectors.Add(v);
  const KxVector normal(0, 0, 1);
  struct Case {
    KxVector point;
    bool inside;
  } cases[] = {{KxVector(0.5f, 0.5f, 0), true},
               {KxVector(0.9f, 0.1f, 0), true},
               {KxVector(1.5f, 0.5f, 0), false},
               {KxVector(-3, -3, 0), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, KxIsPointInPolygon(normal, packed, 4, c.point));
    EXPECT_EQ(c.inside, KxIsPointInPolygonVectors(normal, vectors, 4, c.point));
    EXPECT_EQ(c.inside, KxIsPointInIndexedPolygon(normal, kUnitSquare, kSquareNodes, 4, c.point));
  }
  // With no corners nothing is inside, although the packed data would contain this point.
  EXPECT_FALSE(KxIsPointInPolygon(normal, packed, 0, KxVector(0.5f, 0.5f, 0)));

  // The segment has no extent in z, so the position along it has to come from x or y. (2, 3, 1)
  // lies at ratio 0.5 and (4, 7, 1) at 1.5.
  const KxVector p(1, 1, 1), q(3, 5, 1);
  EXPECT_TRUE(KxIsPointOnSegment(p, q, p));
  EXPECT_TRUE(KxIsPointOnSegment(p, q, q));
  EXPECT_TRUE(KxIsPointOnSegment(p, q, KxVector(2, 3, 1)));
  EXPECT_FALSE(KxIsPointOnSegment(p, q, KxVector(4, 7, 1)));  // beyond q
  EXPECT_FALSE(KxIsPointOnSegment(p, q, KxVector(2, 3, 2)));  // off the line
  EXPECT_FALSE(KxIsPointOnSegment(p, p, KxVector(2, 3, 1)));  // no segment
  // A segment along z only: the ratio is taken on z.
  EXPECT_TRUE(KxIsPointOnSegment(KxVector(0, 0, 0), KxVector(0, 0, 4), KxVector(0, 0, 1)));
}

TEST(KxGeometryMathShapesTest, RaysAgainstTrianglesSpheresAndCylinders)
{
  const KxVector normal(0, 0, 1);
  KxVector hit;
  float t = 0;
  ASSERT_TRUE(KxIntersectRayTriangle(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2], normal,
                                     KxVector(0.75f, 0.25f, 2), KxVector(0, 0, -1), &hit, &t));
  EXPECT_FLOAT_EQ(2, t);
  // Turning the ray round puts the plane behind its start, which is a miss: a ray, unlike a line,
  // has no negative side.
  EXPECT_FALSE(KxIntersectRayTriangle(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2], normal,
                                      KxVector(0.75f, 0.25f, 2), KxVector(0, 0, 1), &hit, &t));
  // This point is in the square but across the diagonal from the triangle, so the plane is hit and
  // the triangle is not.
  EXPECT_FALSE(KxIntersectRayTriangle(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2], normal,
                                      KxVector(0.25f, 0.75f, 2), KxVector(0, 0, -1), &hit, &t));
  const int triangle[3] = {0, 1, 2};
  EXPECT_TRUE(KxIntersectRayIndexedTriangle(
      triangle, kUnitSquare, normal, KxVector(0.75f, 0.25f, 2), KxVector(0, 0, -1), &hit, &t));

  // Sphere of radius 1 at the origin: through it, tangent, past it.
  KxVectorArray points;
  // The stale entry shows that the call empties the array before adding its own points.
  points.Add(KxVector(9, 9, 9));
  EXPECT_EQ(2, KxIntersectLineSphere(KxVector(-2, 0, 0), KxVector(2, 0, 0), KxVector(), 1, points));
  ASSERT_EQ(2, points.GetCount());
  ExpectNear(KxVector(1, 0, 0), points[0]);
  ExpectNear(KxVector(-1, 0, 0), points[1]);
  // A tangent line returns 1 but stores no point, so the return value must not be used as the
  // number of entries.
  EXPECT_EQ(1, KxIntersectLineSphere(KxVector(-2, 1, 0), KxVector(2, 1, 0), KxVector(), 1, points));
  EXPECT_EQ(0, points.GetCount());
  EXPECT_EQ(0, KxIntersectLineSphere(KxVector(-2, 3, 0), KxVector(2, 3, 0), KxVector(), 1, points));

  // Cylinder of radius 1 about the z axis.
  float in = 0, out = 0;
  // The line enters at x = -1 and leaves at x = 1; from x = -5 that is 4 and 6 units.
  ASSERT_TRUE(KxIntersectLineCylinder(KxVector(-5, 0, 3), KxVector(1, 0, 0), KxVector(),
                                      KxVector(0, 0, 1), 1, &in, &out));
  EXPECT_NEAR(4, in, 1e-5f);
  EXPECT_NEAR(6, out, 1e-5f);
  EXPECT_FALSE(KxIntersectLineCylinder(KxVector(-5, 2, 3), KxVector(1, 0, 0), KxVector(),
                                       KxVector(0, 0, 1), 1, &in, &out));
  // A line parallel to the axis never crosses the side. Inside the radius it gets the unbounded
  // interval of -1e30 to 1e30, and outside, as at x = 1.5 below, it misses.
  EXPECT_TRUE(KxIntersectLineCylinder(KxVector(0.5f, 0, 3), KxVector(0, 0, 1), KxVector(),
                                      KxVector(0, 0, 1), 1, &in, &out));
  EXPECT_EQ(-1e30f, in);
  EXPECT_EQ(1e30f, out);
  EXPECT_FALSE(KxIntersectLineCylinder(KxVector(1.5f, 0, 3), KxVector(0, 0, 1), KxVector(),
                                       KxVector(0, 0, 1), 1, &in, &out));

  // The closed cylinder from z = 0 to z = 2: entered through the bottom cap along the axis,
  // through the side across it, missed above the top cap.
  const KxVector p1(0, 0, 0), p2(0, 0, 2);
  ASSERT_TRUE(
      KxIntersectLineCappedCylinder(p1, p2, 1, KxVector(0.2f, 0, -3), KxVector(0, 0, 1), &hit, &t));
  EXPECT_NEAR(3, t, 1e-5f);
  ExpectNear(KxVector(0.2f, 0, 0), hit);
  // At z = 1 the line passes between the caps and meets the side at x = -1, 4 units from its
  // start.
  ASSERT_TRUE(
      KxIntersectLineCappedCylinder(p1, p2, 1, KxVector(-5, 0, 1), KxVector(1, 0, 0), &hit, &t));
  EXPECT_NEAR(4, t, 1e-5f);
  EXPECT_FALSE(
      KxIntersectLineCappedCylinder(p1, p2, 1, KxVector(-5, 0, 3), KxVector(1, 0, 0), &hit, &t));
  // Which surface bounds the clipped interval.
  in = -1e30f, out = 1e30f;
  int inSurface = 0, outSurface = 0;
  // The interval passed in is narrowed, so it has to start out as the whole line. The planes face
  // outward as n.x + d = 0 and bound z from 0 to 2; from z = -3 the line enters through the first
  // at 3 and leaves through the second at 5.
  ASSERT_TRUE(KxClipLineBySlab(KxVector(0, 0, -3), KxVector(0, 0, 1), KxVector(0, 0, -1), 0,
                               KxVector(0, 0, 1), -2, &in, &out, &inSurface, &outSurface));
  EXPECT_FLOAT_EQ(3, in);
  EXPECT_FLOAT_EQ(5, out);
  EXPECT_EQ(1, inSurface);
  EXPECT_EQ(2, outSurface);
}

TEST(KxGeometryMathShapesTest, Measures)
{
  const KxVector shifted[3] = {KxVector(10, 10, 5), KxVector(12, 10, 5), KxVector(10, 13, 5)};
  const int tri[3] = {0, 1, 2};
  EXPECT_FLOAT_EQ(1, KxComputePolygonArea(kSquareNodes, 4, kUnitSquare, KxVector(0, 0, 1)));
  // The right triangle has legs 2 and 3, so its area is 3. It lies away from the origin and its
  // normal opposes the winding; neither may change the value or its sign.
  EXPECT_FLOAT_EQ(3, KxComputePolygonArea(tri, 3, shifted, KxVector(0, 0, -1)));

  KxVector centre;
  KxComputePolygonCenter(kSquareNodes, 4, kUnitSquare, centre, nullptr);
  ExpectNear(KxVector(0.5f, 0.5f, 0), centre);
  // The map is applied to each node index before the point is read. Sending all four to 2 makes
  // the average equal to that corner.
  const int map[4] = {2, 2, 2, 2};
  KxComputePolygonCenter(kSquareNodes, 4, kUnitSquare, centre, map);
  ExpectNear(kUnitSquare[2], centre);

  // A 2 x 3 x 4 box and a sheared parallelepiped of the same base and height.
  KxVector box[8], sheared[8];
  // Nodes 0 to 3 go round the bottom and 4 to 7 round the top in the same order. The shear moves
  // the top by 0.5 x 4 = 2 along x, which leaves base, height and therefore the volume of 2 x 3 x
  // 4 = 24 unchanged.
  for (int k = 0; k < 8; k++) {
    const float x = (k == 1 || k == 2 || k == 5 || k == 6) ? 2.0f : 0.0f;
    const float y = (k == 2 || k == 3 || k == 6 || k == 7) ? 3.0f : 0.0f;
    const float z = k >= 4 ? 4.0f : 0.0f;
    box[k] = KxVector(x, y, z);
    sheared[k] = KxVector(x + 0.5f * z, y, z);
  }
  EXPECT_FLOAT_EQ(24, KxComputeHexahedronVolume(box));
  EXPECT_FLOAT_EQ(24, KxComputeHexahedronVolume(sheared));

  KxVectorArray cloud;
  float radius = 0;
  EXPECT_FALSE(KxComputeBoundingSphere(cloud, centre, radius));
  // The fixed seed repeats the same cloud on each run. It is flattened in y and centred near z =
  // 40, so a sphere placed at the origin would fail the radius limit.
  std::mt19937 rng(3);
  std::normal_distribution<float> d(0, 5);
  for (int i = 0; i < 500; i++) cloud.Add(KxVector(d(rng), d(rng) * 0.3f, d(rng) + 40));
  ASSERT_TRUE(KxComputeBoundingSphere(cloud, centre, radius));
  float farthest = 0;
  for (int i = 0; i < cloud.GetCount(); i++) {
    // The small relative margin allows for rounding at the points that define the sphere.
    EXPECT_LE(cloud[i].Distance(centre), radius * 1.000001f) << i;
    for (int j = 0; j < i; j++) farthest = std::max(farthest, cloud[i].Distance(cloud[j]));
  }
  // No sphere holding both ends of the farthest pair can have a radius below half their distance.
  EXPECT_GE(radius, 0.5f * farthest);
  EXPECT_LE(radius, 0.6f * farthest);  // Ritter's sphere stays close to the optimum

  const KxVector pts[3] = {KxVector(1, 0, 0), KxVector(-1, 0, 0), KxVector(0, 5, 0)};
  EXPECT_EQ(0, KxFindNearestPoint(pts, 3, KxVector(0, 0, 0)));  // a tie: the first
  EXPECT_EQ(2, KxFindNearestPoint(pts, 3, KxVector(0, 4, 0)));
  EXPECT_EQ(-1, KxFindNearestPoint(pts, 0, KxVector()));
}

TEST(KxGeometryMathShapesTest, Splines)
{
  const KxVector p0(-1, 1, 0), p1(0, 0, 0), p2(1, 1, 0), p3(2, 4, 0);  // on y = x^2
  KxVector out;
  EXPECT_EQ(&out, KxEvaluateBSpline(&out, p0, p1, p2, p3, 0));
  // At t = 0 the weights are 1/6, 2/3 and 1/6, with none for p3, so the curve does not pass
  // through p1: y is about 0.333. The comparison is exact, so the rounded six-digit weights matter
  // here; true fractions could differ in the last bits.
  const KxVector expected = p0 * 0.166667f + p1 * 0.666667f + p2 * 0.166667f;
  EXPECT_EQ(expected.x, out.x);
  EXPECT_EQ(expected.y, out.y);

  // Unlike the B-spline, this curve goes through its inner points: p1 at 0 and p2 at 1.
  KxEvaluateCatmullRom(&out, p0, p1, p2, p3, 0);
  ExpectNear(p1, out);
  KxEvaluateCatmullRom(&out, p0, p1, p2, p3, 1);
  ExpectNear(p2, out);
  // The tangent at p1 is half the chord between its neighbours, here (1, 0, 0).
  KxEvaluateCatmullRomTangent(&out, p0, p1, p2, p3, 0);
  ExpectNear((p2 - p0) * 0.5f, out);
  // The curve through these points bends like the parabola at its vertex: curvature 2.
  EXPECT_NEAR(2, KxComputeCatmullRomCurvature(p0, p1, p2, p3, 0), 1e-5f);
  // Points on a straight line have no curvature. Four equal points have no tangent either, and the
  // result must still be 0 and not the NaN of a division by zero.
  EXPECT_EQ(0, KxComputeCatmullRomCurvature(KxVector(0, 0, 0), KxVector(1, 1, 1), KxVector(2, 2, 2),
                                            KxVector(3, 3, 3), 0.3f));
  EXPECT_EQ(0, KxComputeCatmullRomCurvature(p1, p1, p1, p1, 0.5f));
}

}  // namespace
