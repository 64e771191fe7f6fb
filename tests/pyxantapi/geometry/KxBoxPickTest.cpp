// Ray picking of an oriented box.
#include "KxOrientedBox.h"

#include <gtest/gtest.h>

TEST(KxOrientedBoxTest, RayPicks)
{
  // The box spans 0 to 1 on each axis, so the ray starting at z = 5 meets the top at z = 1 after 4
  // units.
  KxOrientedBox b;
  b.SetFromPoints(KxVector(0, 0, 0), KxVector(1, 1, 1));
  float distance = 0;
  int corner = -1, face = -1;
  KxVector hit;
  ASSERT_TRUE(
      b.IntersectRay(KxVector(0.9f, 0.9f, 5), KxVector(0, 0, -1), &distance, &corner, &face, &hit));
  EXPECT_FLOAT_EQ(4.0f, distance);
  EXPECT_EQ(2, face);  // +u2
  EXPECT_EQ(5, corner);
  EXPECT_TRUE(hit == KxVector(0.9f, 0.9f, 1));

  // The distance counts lengths of the direction vector: 0.5 to the wall at speed 2 gives 0.25.
  ASSERT_TRUE(b.IntersectRay(KxVector(0.5f, 0.5f, 0.5f), KxVector(2, 0, 0), &distance, &corner,
                             &face, &hit));
  EXPECT_EQ(5, face);  // a ray from inside hits the far face
  EXPECT_FLOAT_EQ(0.25f, distance);

  EXPECT_FALSE(
      b.IntersectRay(KxVector(0.5f, 0.5f, 5), KxVector(0, 0, 1), &distance, &corner, &face, &hit));
  // A miss overwrites the 0.25 of the previous hit.
  EXPECT_EQ(1e30f, distance);
}
