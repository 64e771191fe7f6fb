// Making a vector perpendicular to a normal: the part along the in-plane direction that
// the vector and the normal span, refused for a vector along the normal.
#include <gtest/gtest.h>

#include "KxVector.h"

TEST(KxVectorMakePerpendicularTo, KeepsTheInPlanePartAndRefusesParallelVectors)
{
  KxVector v(0, 0, 1);
  ASSERT_TRUE(v.MakePerpendicularTo(KxVector(0.0f, 0.0f, 1.0f).Cross(KxVector(1, 0, 0))));
  EXPECT_EQ(KxVector(0, 0, 1), v);  // already perpendicular to (0, 1, 0)
  KxVector w(3, 4, 5);
  ASSERT_TRUE(w.MakePerpendicularTo(KxVector(0, 0, 2)));  // the normal need not be unit
  EXPECT_NEAR(3.0f, w.x, 1e-5f);
  EXPECT_NEAR(4.0f, w.y, 1e-5f);
  EXPECT_NEAR(0.0f, w.z, 1e-6f);
  KxVector along(0, 0, 7);
  EXPECT_FALSE(along.MakePerpendicularTo(KxVector(0, 0, 1)));
  EXPECT_EQ(KxVector(0, 0, 7), along);
  KxVector any(1, 2, 3);
  EXPECT_FALSE(any.MakePerpendicularTo(KxVector(0, 0, 0)));
  EXPECT_EQ(KxVector(1, 2, 3), any);
}
