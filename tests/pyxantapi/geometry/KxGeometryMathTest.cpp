// Ray–plane intersection, point in polygon and nearest polygon node.
#include "KxGeometryMath.h"

#include <gtest/gtest.h>

#include "KxVector.h"

namespace {

TEST(KxGeometryMathTest, LinePlane)
{
  KxVector hit;
  float t = 0;
  ASSERT_TRUE(KxIntersectLinePlane(KxVector(1, 0, 0), KxVector(2, 0, 0), KxVector(0, 5, 5),
                                   KxVector(1e-30f, 0, 0), &hit, &t));
  EXPECT_FALSE(KxIntersectLinePlane(KxVector(1, 0, 0), KxVector(2, 0, 0), KxVector(0, 5, 5),
                                    KxVector(0, 1, 0), &hit, &t));
  ASSERT_TRUE(KxIntersectLinePlane(KxVector(0, 0, 1), KxVector(0, 0, 1), KxVector(1, 1, 3),
                                   KxVector(0, 0, 2), &hit, &t));
  EXPECT_FLOAT_EQ(-1.0f, t);  // behind the origin: the caller tests the sign
  EXPECT_TRUE(hit == KxVector(1, 1, 1));
}

TEST(KxGeometryMathTest, PointInPolygonOnEachDominantAxis)
{
  // A unit square in each coordinate plane, with a point inside and one outside.
  struct Case {
    KxVector normal;
    KxVector corners[4];
    KxVector inside, outside;
  } cases[] = {
      {KxVector(0, 0, 1),
       {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 1, 0), KxVector(0, 1, 0)},
       KxVector(0.5f, 0.5f, 0),
       KxVector(1.5f, 0.5f, 0)},
      {KxVector(0, -2, 0),
       {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 0, 1), KxVector(0, 0, 1)},
       KxVector(0.2f, 0, 0.9f),
       KxVector(0.2f, 0, -0.1f)},
      {KxVector(1, 1, 1),
       {KxVector(0, 0, 0), KxVector(0, 1, 0), KxVector(0, 1, 1), KxVector(0, 0, 1)},
       KxVector(0, 0.5f, 0.5f),
       KxVector(0, 2, 2)},
  };
  const int nodes[4] = {0, 1, 2, 3};
  for (const Case& c : cases) {
    EXPECT_TRUE(KxIsPointInIndexedPolygon(c.normal, c.corners, nodes, 4, c.inside));
    EXPECT_FALSE(KxIsPointInIndexedPolygon(c.normal, c.corners, nodes, 4, c.outside));
  }
  EXPECT_FALSE(
      KxIsPointInIndexedPolygon(KxVector(0, 0, 1), cases[0].corners, nodes, 0, cases[0].inside));
  // A concave L: the notch is outside.
  const KxVector l[6] = {KxVector(0, 0, 0), KxVector(2, 0, 0), KxVector(2, 1, 0),
                         KxVector(1, 1, 0), KxVector(1, 2, 0), KxVector(0, 2, 0)};
  const int ln[6] = {0, 1, 2, 3, 4, 5};
  EXPECT_TRUE(KxIsPointInIndexedPolygon(KxVector(0, 0, 1), l, ln, 6, KxVector(0.5f, 1.5f, 0)));
  EXPECT_FALSE(KxIsPointInIndexedPolygon(KxVector(0, 0, 1), l, ln, 6, KxVector(1.5f, 1.5f, 0)));
}

TEST(KxGeometryMathTest, NearestNode)
{
  const KxVector points[4] = {KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 1, 0),
                              KxVector(0, 1, 0)};
  const int nodes[3] = {3, 1, 2};
  EXPECT_EQ(1, KxFindNearestPolygonNode(nodes, 3, points, KxVector(0.9f, 0.1f, 0)));
  EXPECT_EQ(3, KxFindNearestPolygonNode(nodes, 3, points,
                                        KxVector(0.5f, 0.5f, 0)));  // tie: the first listed
  EXPECT_EQ(-1, KxFindNearestPolygonNode(nodes, 0, points, KxVector()));
}

}  // namespace
