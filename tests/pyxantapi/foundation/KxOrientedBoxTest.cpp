// Oriented box: construction from points, corner dragging, overlap, grids.
#include "KxOrientedBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxMatrix4.h"

namespace {

// Edges have length 1, so two such boxes touch when their centres are exactly 1 apart on one axis.
KxOrientedBox UnitBoxAt(float x, float y, float z)
{
  KxOrientedBox b;
  b.SetCenter(x, y, z);
  b.SetHalfExtents(0.5f, 0.5f, 0.5f);
  return b;
}

TEST(KxOrientedBoxTest, FromPointsAndDefaultBox)
{
  // A default box is a single point at the origin: even 0.01 away lies outside.
  KxOrientedBox d;
  EXPECT_TRUE(d.Contains(KxVector(0, 0, 0)));
  EXPECT_FALSE(d.Contains(KxVector(0.01f, 0, 0)));

  KxOrientedBox b;
  b.SetFromPoints(KxVector(1, 1, 1), KxVector(0, 0, 0));
  EXPECT_TRUE(b.GetCenter() == KxVector(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(0.5f, b.GetHalfExtents()[0]);
  // Each defining point is remembered as a corner index: here 5 is the corner at the high end of
  // all three axes and 3 the one at the low end.
  EXPECT_EQ(5, b.GetDefiningCorner(0));
  EXPECT_EQ(3, b.GetDefiningCorner(1));
  KxVector first, second;
  b.GetDefiningPoints(first, second, false);
  EXPECT_TRUE(first == KxVector(1, 1, 1));
  EXPECT_TRUE(second == KxVector(0, 0, 0));
  // With true the lower point comes first, whatever order the box was built in.
  b.GetDefiningPoints(first, second, true);
  EXPECT_TRUE(first == KxVector(0, 0, 0));

  EXPECT_EQ(nullptr, b.GetPlane(6));
  EXPECT_EQ(nullptr, b.GetPlane(-2));
  float plane[4];
  // The plane is stored as normal and offset: 1·x - 1 = 0 is the face at x = 1.
  ASSERT_NE(nullptr, b.GetPlane(5, plane));
  EXPECT_EQ(1.0f, plane[0]);
  EXPECT_EQ(-1.0f, plane[3]);
}

TEST(KxOrientedBoxTest, DraggingACorner)
{
  KxOrientedBox b;
  b.SetFromPoints(KxVector(0, 0, 0), KxVector(1, 1, 1));
  // The opposite corner at the origin stays put, so x now runs from 0 to 2: centre 1, half extent
  // 1.
  EXPECT_EQ(5, b.MoveCorner(5, KxVector(2, 1, 1), false, false, false));
  EXPECT_TRUE(b.GetCenter() == KxVector(1, 0.5f, 0.5f));
  EXPECT_EQ(1.0f, b.GetHalfExtents()[0]);

  KxOrientedBox c;
  c.SetFromPoints(KxVector(0, 0, 0), KxVector(1, 1, 1));
  // Corner 1 (+u0) dragged past the opposite face flips the box on u0.
  EXPECT_EQ(0, c.MoveCorner(1, KxVector(-1, 0, 1), false, false, false));
  // The box now spans -1 to 0 on x, and the half extent stays positive. The returned 0 is the
  // index under which the dragged corner continues, so a caller must go on with that one.
  EXPECT_EQ(0.5f, c.GetHalfExtents()[0]);

  KxOrientedBox l;
  l.SetFromPoints(KxVector(0, 0, 0), KxVector(1, 1, 1));
  // The second flag locks the second axis: the 3 is ignored there, and y keeps its centre and half
  // extent.
  l.MoveCorner(5, KxVector(2, 3, 2), false, true, false);
  EXPECT_EQ(0.5f, l.GetHalfExtents()[1]);
  EXPECT_EQ(0.5f, l.GetCenter().y);
  // An index that names no corner is returned unchanged.
  EXPECT_EQ(9, l.MoveCorner(9, KxVector(), false, false, false));
}

TEST(KxOrientedBoxTest, OverlapTouchingAndSeparated)
{
  const KxOrientedBox a = UnitBoxAt(0, 0, 0);
  // Touching counts as overlap: a distance of 1 equals 0.5 + 0.5 and passes, 1.001 does not.
  struct Case {
    float dx, dy, dz;
    bool overlap;
  } cases[] = {{1, 0, 0, true},
               {1.001f, 0, 0, false},
               {0, 0, 1, true},
               {0, 1.001f, 0, false},
               {0.9f, 0.9f, 0.9f, true}};
  for (const Case& c : cases)
    EXPECT_EQ(c.overlap, a.Overlaps(UnitBoxAt(c.dx, c.dy, c.dz)))
        << c.dx << " " << c.dy << " " << c.dz;

  // A box turned 45 degrees about z: its edge reaches 0.5·sqrt(2) from its centre.
  KxOrientedBox r = UnitBoxAt(1.2f, 0, 0);
  float s = std::sqrt(0.5f);
  r.SetAxes(KxVector(s, s, 0), KxVector(-s, s, 0), KxVector(0, 0, 1));
  // The reaches add up to 0.5 + 0.707 = 1.207, so centres 1.2 apart still overlap and 1.25 apart
  // do not.
  EXPECT_TRUE(a.Overlaps(r));
  r.SetCenter(1.25f, 0, 0);
  EXPECT_FALSE(a.Overlaps(r));
}

TEST(KxOrientedBoxTest, GridsTransformsAndDistances)
{
  KxOrientedBox b;
  b.SetFromPoints(KxVector(0, 0, 0), KxVector(2, 2, 2));
  KxVectorArray points;
  // Two points on an axis go to its ends; a single one goes to the middle, hence y = z = 1.
  ASSERT_TRUE(b.GeneratePoints(2, 1, 1, points));
  ASSERT_EQ(2, points.GetCount());
  EXPECT_TRUE(points[0] == KxVector(0, 1, 1));
  EXPECT_TRUE(points[1] == KxVector(2, 1, 1));
  ASSERT_TRUE(b.GeneratePoints(3, 3, 3, points));
  EXPECT_EQ(27, points.GetCount());
  // Of 27 points, index 13 is the middle one and so falls on the centre.
  EXPECT_TRUE(points[13] == KxVector(1, 1, 1));
  // A zero count is refused and leaves the earlier points in the array.
  EXPECT_FALSE(b.GeneratePoints(0, 3, 3, points));
  EXPECT_EQ(27, points.GetCount());

  KxMatrix4 scale;
  scale.SetIdentity();
  scale.m[0] = scale.m[5] = scale.m[10] = 2;
  // Scaling goes into the length of the axes. Normalizing then moves it to the half extents, 1·2 =
  // 2, so the box spans 0 to 4 from here on.
  b.Transform(scale);
  EXPECT_FLOAT_EQ(2.0f, b.GetAxes()[0].Length());
  b.NormalizeAxes();
  EXPECT_FLOAT_EQ(1.0f, b.GetAxes()[0].Length());
  EXPECT_FLOAT_EQ(2.0f, b.GetHalfExtents()[0]);

  KxVector closest;
  // The nearest point is on the face x = 4, one unit away from x = 5.
  EXPECT_FLOAT_EQ(1.0f, b.GetSquaredDistance(KxVector(5, 2, 2), &closest));
  EXPECT_TRUE(closest == KxVector(4, 2, 2));

  KxVector centres[6];
  ASSERT_TRUE(b.GetFaceCenters(centres));
  // Face 4 is the low end of the first axis; plane 5 above was its high end.
  EXPECT_TRUE(centres[4] == KxVector(0, 2, 2));
  EXPECT_FALSE(b.GetFaceCenters(nullptr));

  KxOrientedBox copy(b);
  KxMatrix4 m;
  // With null as the reference the matrix leads from box coordinates to world coordinates, so the
  // local origin lands on the centre.
  ASSERT_TRUE(copy.GetTransformFrom(nullptr, m));
  KxVector origin(0, 0, 0);
  origin.Transform(m);
  EXPECT_TRUE(origin == KxVector(2, 2, 2));
}

}  // namespace
