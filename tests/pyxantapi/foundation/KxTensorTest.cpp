/*
 * Checks principal values and directions of symmetric 2D and 3D tensors, the von Mises value, and
 * the root and eigenvector helpers. Hand-worked tensors fix the component order, the descending
 * order of values and the results for repeated or undefined input. Random tensors are then tested
 * against the eigen equation itself, and nearly uniform ones for finite results. Outputs are often
 * filled with odd values beforehand, so that a skipped or an unwanted write shows.
 */
#include "KxTensor.h"

#include "KxVector.h"
#include "pyxantapi/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace {

TEST(KxTensorTest, ZeroAndHydrostaticTensors)
{
  const float zero[6] = {};
  KxVector values(9, 9, 9), dirs[3] = {KxVector(9, 9, 9), KxVector(9, 9, 9), KxVector(9, 9, 9)};
  EXPECT_EQ(KxPrincipalValues3D(zero, &values, dirs), 0.0f);
  EXPECT_EQ(values, KxVector(0, 0, 0));
  for (const KxVector& d : dirs) EXPECT_EQ(d, KxVector(0, 0, 0));

  const float p[6] = {4, 4, 4, 0, 0, 0};
  EXPECT_FLOAT_EQ(KxPrincipalValues3D(p, &values, dirs), 4.0f);
  ExpectNear(values, 4, 4, 4);
  for (const KxVector& d : dirs)
    EXPECT_EQ(d, KxVector(0, 0, 0));  // every value repeated: no unique direction
}

TEST(KxTensorTest, DiagonalTensorGivesAxes)
{
  // Values come out in descending order and each direction moves with its value: 3 lies on x, 2 on
  // z and 1 on y.
  const float t[6] = {3, 1, 2, 0, 0, 0};
  KxVector values, dirs[3];
  KxPrincipalValues3D(t, &values, dirs);
  ExpectNear(values, 3, 2, 1);
  ExpectNear(dirs[0], 1, 0, 0);
  ExpectNear(dirs[1], 0, 0, 1);
  ExpectNear(dirs[2], 0, 1, 0);
}

// A plane tensor is stored as xx, yy, xy, followed by its expected values, larger first, and their
// directions.
struct PlaneCase {
  float t[3];
  float v1, v2;
  KxVector d1, d2;
};

TEST(KxTensorTest, PlaneTensors)
{
  const float h = std::sqrt(0.5f);
  const PlaneCase cases[] = {
      {{2, -1, 0}, 2, -1, KxVector(1, 0, 0), KxVector(0, 1, 0)},
      {{-1, 2, 0}, 2, -1, KxVector(0, 1, 0), KxVector(1, 0, 0)},
      {{0, 0, 1}, 1, -1, KxVector(h, h, 0), KxVector(-h, h, 0)},
  };
  for (const PlaneCase& c : cases) {
    // The 7s and 5s mark what the 2D call must leave alone: the third value and the third
    // direction.
    KxVector values(7, 7, 7), dirs[3] = {KxVector(), KxVector(), KxVector(5, 5, 5)};
    EXPECT_NEAR(KxPrincipalValues2D(c.t, &values, dirs), c.v1, 1e-5f);
    EXPECT_NEAR(values.x, c.v1, 1e-5f);
    EXPECT_NEAR(values.y, c.v2, 1e-5f);
    EXPECT_EQ(values.z, 7.0f);  // not written for 2D
    ExpectNear(dirs[0], c.d1.x, c.d1.y, c.d1.z);
    ExpectNear(dirs[1], c.d2.x, c.d2.y, c.d2.z);
    EXPECT_EQ(dirs[2], KxVector(5, 5, 5));
  }
}

TEST(KxTensorTest, ThreeDTensorInThePlane)
{
  // The xy block has mean 7.5 and radius sqrt(2.5 * 2.5 + 2 * 2) = 3.2016, which gives 10.7016 and
  // 4.2984. The empty z row adds the value 0 along the z axis.
  const float t[6] = {10, 5, 0, 2, 0, 0};
  KxVector values, dirs[3];
  KxPrincipalValues3D(t, &values, dirs);
  EXPECT_NEAR(values.x, 10.7016f, 1e-4f);
  EXPECT_NEAR(values.y, 4.2984f, 1e-4f);
  EXPECT_EQ(values.z, 0.0f);
  ExpectNear(dirs[2], 0, 0, 1, 1e-4f);
  EXPECT_NEAR(std::fabs(dirs[0].Dot(dirs[1])), 0.0f, 1e-4f);
}

TEST(KxTensorTest, SelectorsAndUndefinedInput)
{
  const float t2[3] = {2, -1, 0};
  // The selector counts from 0 in descending order, so a plane tensor ends at 1 and a 3D tensor at
  // 2. One past the end gives FLT_MAX.
  EXPECT_EQ(KxPrincipalValue(t2, 3, 2), FLT_MAX);
  EXPECT_NEAR(KxPrincipalValue(t2, 3, 1), -1.0f, 1e-5f);
  const float t3[6] = {3, 1, 2, 0, 0, 0};
  EXPECT_EQ(KxPrincipalValue(t3, 6, 3), FLT_MAX);
  EXPECT_NEAR(KxPrincipalValue(t3, 6, 2), 1.0f, 1e-5f);

  // A single FLT_MAX component makes the whole tensor undefined, and this must reach every output
  // as well as the von Mises value.
  const float bad[6] = {1, 2, FLT_MAX, 0, 0, 0};
  KxVector values, dirs[3];
  EXPECT_EQ(KxPrincipalValues3D(bad, &values, dirs), FLT_MAX);
  EXPECT_EQ(values, KX_VECTOR_UNDEFINED);
  for (const KxVector& d : dirs) EXPECT_EQ(d, KX_VECTOR_UNDEFINED);
  EXPECT_EQ(KxVonMises(bad, 6), FLT_MAX);
}

TEST(KxTensorTest, RandomTensorsSatisfyTheEigenEquation)
{
  // The fixed seed keeps the sequence repeatable, so the n printed on a failure leads back to the
  // same tensor.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
  for (int n = 0; n < 200; ++n) {
    float t[6];
    for (float& c : t) c = dist(rng);
    KxVector values, dirs[3];
    KxPrincipalValues3D(t, &values, dirs);
    EXPECT_GE(values.x, values.y);
    EXPECT_GE(values.y, values.z);
    // Trace is invariant.
    EXPECT_NEAR(values.x + values.y + values.z, t[0] + t[1] + t[2], 1e-3f);
    const float vals[3] = {values.x, values.y, values.z};
    for (int k = 0; k < 3; ++k) {
      const KxVector& d = dirs[k];
      // Multiplies the full matrix by d, which shows the storage order xx, yy, zz, xy, yz, zx. The
      // product must equal the value times d; either sign of d satisfies this.
      const KxVector md(t[0] * d.x + t[3] * d.y + t[5] * d.z, t[3] * d.x + t[1] * d.y + t[4] * d.z,
                        t[5] * d.x + t[4] * d.y + t[2] * d.z);
      const KxVector ld = d * vals[k];
      EXPECT_NEAR(md.x, ld.x, 2e-2f) << n << " " << k;
      EXPECT_NEAR(md.y, ld.y, 2e-2f) << n << " " << k;
      EXPECT_NEAR(md.z, ld.z, 2e-2f) << n << " " << k;
      // Needed beside the equation, which a zero vector would also satisfy.
      EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
    }
  }
}

TEST(KxTensorTest, NearlyHydrostaticTensorsStayFinite)
{
  std::mt19937 rng(23);
  // The diagonals differ from 1 by only a few float steps, so differences inside the solver are
  // mostly rounding and could end in a NaN.
  std::uniform_real_distribution<float> dist(-1e-6f, 1e-6f);
  for (int n = 0; n < 2000; ++n) {
    const float t[6] = {
        1.0f + dist(rng), 1.0f + dist(rng), 1.0f + dist(rng), dist(rng) * 1e-3f, 0, 0};
    KxVector values, dirs[3];
    KxPrincipalValues3D(t, &values, dirs);
    ASSERT_TRUE(std::isfinite(values.x) && std::isfinite(values.y) && std::isfinite(values.z)) << n;
    EXPECT_NEAR(values.x, 1.0f, 1e-5f);
  }
}

TEST(KxTensorTest, VonMises)
{
  // The sign of a single stress drops out, so -7 gives 7. Pure shear s gives s * sqrt(3), and
  // equal normal stresses give 0.
  const float uniaxial[3] = {-7, 0, 0};
  EXPECT_FLOAT_EQ(KxVonMises(uniaxial, 3), 7.0f);
  const float shear[3] = {0, 0, 2};
  EXPECT_FLOAT_EQ(KxVonMises(shear, 3), 2.0f * std::sqrt(3.0f));
  const float hydro[6] = {5, 5, 5, 0, 0, 0};
  EXPECT_FLOAT_EQ(KxVonMises(hydro, 6), 0.0f);
  const float shear3[6] = {0, 0, 0, 0, 1, 0};
  EXPECT_FLOAT_EQ(KxVonMises(shear3, 6), std::sqrt(3.0f));
}

TEST(KxTensorTest, EigenHelpers)
{
  double r1 = 0, r2 = 0;
  // x * x - 3x + 2 has the roots 2 and 1, larger first. The next equation has no real root, and
  // both outputs must be overwritten with 0.
  KxQuadraticRoots(1, -3, 2, &r1, &r2);
  EXPECT_DOUBLE_EQ(r1, 2.0);
  EXPECT_DOUBLE_EQ(r2, 1.0);
  KxQuadraticRoots(1, 0, 1, &r1, &r2);
  EXPECT_EQ(r1, 0.0);
  EXPECT_EQ(r2, 0.0);
  KxQuadraticRoots(1, 0, 1, &r1, nullptr);  // needs both outputs

  const double m[9] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
  double v[3] = {0, 0, 0};
  EXPECT_TRUE(KxEigenVector3x3(m, 3.0, v));
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 1.0);
  EXPECT_EQ(v[2], 0.0);
  // The value 3 occurs twice, so a whole plane of vectors fits and no single direction can be
  // returned.
  const double repeated[9] = {2, 0, 0, 0, 3, 0, 0, 0, 3};
  double w[3] = {0, 0, 0};
  EXPECT_FALSE(KxEigenVector3x3(repeated, 3.0, w));
  EXPECT_EQ(w[0], 0.0);
  EXPECT_EQ(w[1], 0.0);
}

}  // namespace
