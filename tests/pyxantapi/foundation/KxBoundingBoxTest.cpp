// Axis-aligned box: accumulation, the flag, queries and ray hits.
#include "KxBoundingBox.h"

#include <gtest/gtest.h>

#include "KxArray.h"
#include "KxMath.h"
#include "KxMatrix4.h"

namespace {

KxBoundingBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
  return KxBoundingBox(x0, y0, z0, x1, y1, z1);
}

TEST(KxBoundingBoxTest, ResetAccumulationAndFlag)
{
  // A default box is already valid, so accumulation has to start with Reset; the first point added
  // then becomes both corners.
  KxBoundingBox b;
  EXPECT_TRUE(b.IsValid());
  b.Reset();
  EXPECT_FALSE(b.IsValid());
  EXPECT_TRUE(b.Add(KxVector(1, 2, 3)));
  EXPECT_TRUE(b.IsValid());
  EXPECT_TRUE(b.GetSize() == KxVector(0, 0, 0));

  KxBoundingBox valid = Box(0, 0, 0, 1, 1, 1), reset;
  reset.Reset();
  // A reset box contributes nothing and the call returns false; the other way round the reset box
  // takes on the valid one.
  EXPECT_FALSE(valid.Add(reset));
  EXPECT_TRUE(reset.Add(valid));
  EXPECT_TRUE(reset == valid);

  KxBoundingBox undefinedCorner = valid;
  // The marker for an undefined value is not filtered out but taken as a plain coordinate, so it
  // ends up in max.x.
  undefinedCorner.Add(KxVector(KX_FLOAT_UNDEFINED, 0, 0));
  EXPECT_EQ(KX_FLOAT_UNDEFINED, undefinedCorner.max.x);

  // Copy construction sets the flag to 1 whatever the source holds, while assignment carries the 0
  // over.
  valid.flag = 0;
  KxBoundingBox copy(valid);
  EXPECT_EQ(1, copy.flag);
  KxBoundingBox assigned;
  assigned = valid;
  EXPECT_EQ(0, assigned.flag);

  KxBoundingBox r;
  r.Reset();
  r.flag = 0;
  KxMatrix4 identity;
  identity.SetIdentity();
  // Transforming a reset box leaves it reset and its flag at 0; a valid box gets flag 1 even from
  // the identity.
  r.Transform(identity);
  EXPECT_FALSE(r.IsValid());
  EXPECT_EQ(0, r.flag);
  assigned.Transform(identity);
  // The flags differ here, 1 against 0, so equality looks at the corners alone.
  EXPECT_TRUE(assigned == valid);
  EXPECT_EQ(1, assigned.flag);

  KxVectorArray points;
  points.Add(KxVector(-1, 5, 0));
  points.Add(KxVector(2, 0, 9));
  KxBoundingBox p;
  p.Reset();
  // The index list picks points[1] alone, hence a box of the single point (2, 0, 9).
  EXPECT_TRUE(p.Add(points, KxIntArray(1)));
  EXPECT_TRUE(p == Box(2, 0, 9, 2, 0, 9));
  EXPECT_TRUE(p.Add(points));
  EXPECT_TRUE(p == Box(-1, 0, 0, 2, 5, 9));
}

TEST(KxBoundingBoxTest, RotationTransformGrowsToTheCorners)
{
  KxBoundingBox b = Box(0, 0, 0, 2, 1, 1);
  KxMatrix4 m;
  m.SetIdentity();
  // 90 degrees about z: (x, y) -> (-y, x).
  m.m[0] = 0;
  m.m[1] = 1;
  m.m[4] = -1;
  m.m[5] = 0;
  // The new x is -y, running from -1 to 0, and the new y is the old x, running from 0 to 2.
  b.Transform(m);
  EXPECT_NEAR(-1, b.min.x, 1e-6);
  EXPECT_NEAR(0, b.max.x, 1e-6);
  EXPECT_NEAR(2, b.max.y, 1e-6);
}

TEST(KxBoundingBoxTest, Queries)
{
  KxBoundingBox b = Box(0, 0, 0, 2, 2, 1);
  EXPECT_EQ(2, b.GetLongestAxis());
  EXPECT_EQ(0, Box(0, 0, 0, 3, 2, 1).GetLongestAxis());
  EXPECT_EQ(1, Box(0, 0, 0, 1, 3, 1).GetLongestAxis());
  // The size is (2, 2, 1), so the diagonal is the root of 4 + 4 + 1 = 9; the radius is half of it.
  EXPECT_FLOAT_EQ(3.0f, b.GetDiagonal());
  EXPECT_FLOAT_EQ(1.5f, b.GetRadius());
  EXPECT_TRUE(b.Contains(KxVector(2, 1, 1)));
  EXPECT_TRUE(b.IsOnSurface(KxVector(2, 1, 0.5f)));
  EXPECT_FALSE(b.IsOnSurface(KxVector(1, 1, 0.5f)));
  // Boxes that merely share the face x = 2 count as intersecting.
  EXPECT_TRUE(b.Intersects(Box(2, 0, 0, 3, 1, 1)));
  EXPECT_FALSE(b.Intersects(Box(2.01f, 0, 0, 3, 1, 1)));

  KxVector closest;
  EXPECT_FLOAT_EQ(4.0f, b.GetSquaredDistance(KxVector(4, 1, 0.5f), &closest));
  EXPECT_TRUE(closest == KxVector(2, 1, 0.5f));
  EXPECT_FLOAT_EQ(0.0f, b.GetDistance(KxVector(1, 1, 1)));
  KxVector corner;
  // The result is a squared distance: the corner is 1 away on each axis, giving 3.
  EXPECT_FLOAT_EQ(3.0f, b.GetNearestCorner(KxVector(-1, -1, 2), &corner));
  EXPECT_TRUE(corner == KxVector(0, 0, 1));

  KxBoundingBox r = Box(0, 0, 0, 4, 4, 4);
  // Each factor scales the size of 4 and applies to both sides: -0.25 pulls x in by 1, and 0.5
  // pushes z out by 2.
  r.InflateRelative(-0.25f, 0, 0.5f);
  EXPECT_TRUE(r == Box(1, 0, -2, 3, 4, 6));

  KxVector c[8];
  // Six faces with four corner indices each.
  int faces[24];
  KxVector normals[6];
  b.GetCornersAndFaces(c, faces, normals);
  EXPECT_TRUE(c[0] == KxVector(0, 0, 1));
  EXPECT_TRUE(c[6] == KxVector(2, 2, 0));
  EXPECT_EQ(3, faces[1]);
  EXPECT_TRUE(normals[5] == KxVector(1, 0, 0));
}

TEST(KxBoundingBoxTest, RayHits)
{
  const KxBoundingBox b = Box(0, 0, 0, 1, 1, 1);
  struct Case {
    KxVector origin, direction;
    bool hit;
    float t;
    KxVector point;
  } cases[] = {
      {KxVector(0.5f, 0.5f, 0.5f), KxVector(1, 0, 0), true, 0,
       KxVector(0.5f, 0.5f, 0.5f)},  // inside
      {KxVector(-2, 0.5f, 0.5f), KxVector(2, 0, 0), true, 1,
       KxVector(0, 0.5f, 0.5f)},                                             // t in direction units
      {KxVector(-2, 0.5f, 0.5f), KxVector(-1, 0, 0), false, 0, KxVector()},  // pointing away
      {KxVector(-2, 2, 0.5f), KxVector(1, 0, 0), false, 0,
       KxVector()},  // parallel, outside the slab
      {KxVector(2, 2, 2), KxVector(-1, -1, -1), true, 1, KxVector(1, 1, 1)},
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so a write on a miss shows.
    float t = -99;
    KxVector hit(-9, -9, -9);
    EXPECT_EQ(c.hit, b.IntersectRay(c.origin, c.direction, &t, &hit));
    if (c.hit) {
      EXPECT_FLOAT_EQ(c.t, t);
      EXPECT_TRUE(hit == c.point);
    } else
      EXPECT_EQ(-99, t);  // nothing written on a miss
  }
}

TEST(KxBoundingBoxTest, PlaneClassificationAndDistances)
{
  const KxBoundingBox b = Box(0, 0, 0, 1, 1, 1);
  // Inside where a x + b y + c z - w >= 0.
  const float inside[4] = {1, 0, 0, -1};
  const float crossing[4] = {1, 0, 0, 0.5f};
  const float outside[4] = {1, 0, 0, 2};
  EXPECT_EQ(1, b.ClassifyPlanes(inside, 1, true));
  EXPECT_EQ(0, b.ClassifyPlanes(crossing, 1, true));
  // With the last argument false, a box that the plane crosses counts as inside.
  EXPECT_EQ(1, b.ClassifyPlanes(crossing, 1, false));
  EXPECT_EQ(-1, b.ClassifyPlanes(outside, 1, true));
  // One plane with the box wholly outside decides the result, even though the other has it inside.
  const float two[8] = {1, 0, 0, -1, 1, 0, 0, 2};
  EXPECT_EQ(-1, b.ClassifyPlanes(two, 2, false));

  // Here w is added, not subtracted, and the result is divided by the normal's length: (2 * 0 - 1)
  // / 2 = -0.5 up to (2 * 1 - 1) / 2 = 0.5.
  const float plane[4] = {0, 0, 2, -1};
  KxFloatRange range = b.GetPlaneDistanceRange(plane);
  EXPECT_FLOAT_EQ(-0.5f, range.min);
  EXPECT_FLOAT_EQ(0.5f, range.max);
  // A normal of length zero gives no distance, so the default range comes back.
  const float zero[4] = {0, 0, 0, 1};
  EXPECT_TRUE(b.GetPlaneDistanceRange(zero) == KxFloatRange());
  KxBoundingBox reset;
  reset.Reset();
  EXPECT_TRUE(reset.GetPlaneDistanceRange(plane) == KxFloatRange());
}

TEST(KxBoundingBoxTest, GridPoints)
{
  KxVectorArray points;
  // Gives 3 * 1 * 2 = 6 points with x running fastest. An axis with a single step is sampled at
  // its middle, so y is 2 throughout.
  ASSERT_TRUE(Box(0, 0, 0, 2, 4, 6).GenerateGridPoints(3, 1, 2, points));
  ASSERT_EQ(6, points.GetCount());
  EXPECT_TRUE(points[0] == KxVector(0, 2, 0));
  EXPECT_TRUE(points[2] == KxVector(2, 2, 0));
  EXPECT_TRUE(points[5] == KxVector(2, 2, 6));
}

}  // namespace
