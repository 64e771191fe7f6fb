// Plane construction, distances, projections, intersection and transformation.
#include "KxPlane.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "KxMatrix4.h"
#include "KxVector.h"

namespace {

void ExpectPlane(const KxPlane& p, float a, float b, float c, float d)
{
  EXPECT_FLOAT_EQ(a, p.a);
  EXPECT_FLOAT_EQ(b, p.b);
  EXPECT_FLOAT_EQ(c, p.c);
  EXPECT_FLOAT_EQ(d, p.d);
}

TEST(KxPlaneTest, ConstructionAndDistances)
{
  KxPlane p;
  ASSERT_TRUE(KxPlaneFromPointNormal(p, KxVector(0, 0, 5), KxVector(0, 0, 2)));
  ExpectPlane(p, 0, 0, 1, -5);
  EXPECT_FLOAT_EQ(2.0f, p.SignedDistance(KxVector(0, 0, 7)));

  EXPECT_FALSE(KxPlaneFromPointNormal(p, KxVector(1, 2, 3), KxVector(0, 0, 0)));
  ExpectPlane(p, 0, 0, 0, 0);
  EXPECT_EQ(FLT_MAX, p.SignedDistance(KxVector(1, 1, 1)));

  // The normal of three points is not scaled; Evaluate is not divided by its length.
  KxPlaneFromThreePoints(p, KxVector(0, 0, 0), KxVector(2, 0, 0), KxVector(0, 3, 0));
  ExpectPlane(p, 0, 0, 6, 0);
  EXPECT_FLOAT_EQ(12.0f, p.Evaluate(KxVector(5, 5, 2)));
  EXPECT_FLOAT_EQ(2.0f, p.SignedDistance(KxVector(5, 5, 2)));
  KxPlaneFromThreePoints(p, KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(0, 1, 0));
  ExpectPlane(p, 0, 0, 1, 0);

  KxVector o;
  KxPlane(0, 0, 2, -4).GetPointClosestToOrigin(o);
  EXPECT_TRUE(o == KxVector(0, 0, 2));
  EXPECT_TRUE(KxPlane(0, 0, 2, -4).IsEqual(KxPlane(0, 0, 1, -2)));
  EXPECT_FALSE(KxPlane(0, 0, 2, -4).IsEqual(KxPlane(0, 0, 1, 2)));
}

TEST(KxPlaneTest, Projections)
{
  KxPlane p(0, 0, 1, -1);
  KxVector out(9, 9, 9);
  EXPECT_FALSE(p.ProjectVectorOntoPlane(KxVector(0, 0, 3), out));
  EXPECT_TRUE(out == KxVector(9, 9, 9));
  ASSERT_TRUE(p.ProjectVectorOntoPlane(KxVector(2, 0, 3), out));
  EXPECT_TRUE(out.IsEqual(KxVector(2, 0, 0)));

  ASSERT_TRUE(p.ProjectPoint(KxVector(4, 5, 6), out));
  EXPECT_TRUE(out.IsEqual(KxVector(4, 5, 1)));
  // A point straight above the origin's foot cannot be projected as a vector.
  EXPECT_FALSE(p.ProjectPoint(KxVector(0, 0, 6), out));
  EXPECT_TRUE(out.IsEqual(KxVector(0, 0, 1)));

  ASSERT_TRUE(KxPlane(1, 0, 0, 0).GetInPlaneDirection(out));
  EXPECT_TRUE(out == KxVector(0, 1, 0));
  ASSERT_TRUE(p.GetInPlaneDirection(out));
  EXPECT_TRUE(out.IsEqual(KxVector(1, 0, 0)));
}

TEST(KxPlaneTest, IntersectPlane)
{
  struct Case {
    KxPlane p, q;
    KxVector point, dir;
  };
  // Each branch of the largest cross-product component, and planes stored with longer
  // normals: any multiple of an equation must give the line of its unit form.
  const Case cases[] = {
      // z = 2 and x = 1 meet along y through (1, 0, 2).
      {{0, 0, 1, -2}, {1, 0, 0, -1}, {1, 0, 2}, {0, 1, 0}},
      {{1, 0, 0, -1}, {0, 1, 0, -2}, {1, 2, 0}, {0, 0, 1}},
      {{0, 1, 0, -2}, {0, 0, 1, -3}, {0, 2, 3}, {1, 0, 0}},
      // x = 1 stored as 2x - 2 = 0, against z = 0.
      {{2, 0, 0, -2}, {0, 0, 1, 0}, {1, 0, 0}, {0, -1, 0}},
      {{0, 0, 1, 0}, {2, 0, 0, -2}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 5, -10}, {3, 0, 0, -3}, {1, 0, 2}, {0, 1, 0}},
      {{0, 0.5f, 0, -1}, {0, 0, 4, -12}, {0, 2, 3}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    KxVector point, dir;
    ASSERT_TRUE(c.p.IntersectPlane(c.q, point, &dir));
    EXPECT_TRUE(point.IsEqual(c.point)) << point.x << " " << point.y << " " << point.z;
    EXPECT_TRUE(dir.IsEqual(c.dir)) << dir.x << " " << dir.y << " " << dir.z;
    // The point lies on both planes.
    EXPECT_NEAR(0.0f, c.p.SignedDistance(point), 1e-5f);
    EXPECT_NEAR(0.0f, c.q.SignedDistance(point), 1e-5f);
  }

  KxVector point(7, 7, 7), dir;
  EXPECT_FALSE(KxPlane(0, 0, 1, 0).IntersectPlane(KxPlane(0, 0, 1, -3), point, &dir));
  EXPECT_FALSE(KxPlane(0, 0, 2, 0).IntersectPlane(KxPlane(0, 0, -1, -3), point, nullptr));
  EXPECT_FALSE(KxPlane(0, 0, 0, 1).IntersectPlane(KxPlane(1, 0, 0, 0), point, nullptr));
  // No direction wanted: the point alone.
  ASSERT_TRUE(KxPlane(4, 0, 0, -4).IntersectPlane(KxPlane(0, 3, 0, -6), point, nullptr));
  EXPECT_TRUE(point.IsEqual(KxVector(1, 2, 0)));
}

TEST(KxPlaneTest, FlipAndTransform)
{
  KxPlane p(0, 0, 2, -4);
  p.Flip();
  ExpectPlane(p, 0, 0, -2, 4);

  // Rotating z = 2 a quarter turn about x and moving it by (0, 0, 1) gives y = -2 with
  // a unit normal (0, -1, 0).
  KxMatrix4 m;
  m.RotateRightHanded(KxVector(1, 0, 0), 1.5707963f);
  m.Translate(0, 0, 1);
  KxPlane q(0, 0, 2, -4);
  ASSERT_TRUE(q.Transform(m));
  EXPECT_NEAR(0.0f, q.a, 1e-6f);
  EXPECT_NEAR(-1.0f, q.b, 1e-6f);
  EXPECT_NEAR(0.0f, q.c, 1e-6f);
  EXPECT_NEAR(-2.0f, q.d, 1e-5f);

  KxPlane zero(0, 0, 0, 1);
  EXPECT_FALSE(zero.Transform(m));
  ExpectPlane(zero, 0, 0, 0, 0);
}

}  // namespace
