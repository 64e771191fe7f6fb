#pragma once
// Component-wise closeness of a vector, with the failing component named by GoogleTest.
#include <gtest/gtest.h>

#include "KxVector.h"

// Pi in the single precision of the library's vectors, matrices and quaternions.
inline constexpr float kPiFloat = 3.14159265f;

inline void ExpectNear(const KxVector& v, float x, float y, float z, float tol = 1e-5f)
{
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}
