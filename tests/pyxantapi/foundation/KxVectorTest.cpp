/*
 * Checks the float and double vectors: lengths, angles, rotations, transforms, projection,
 * distances, sphere hits and interpolation. Most tests use inputs whose result can be worked out
 * by hand, then repeat the call with a zero, parallel or otherwise degenerate input to fix what is
 * returned and what happens to the vector. Some calls are repeated in double, where thresholds and
 * precision differ.
 */
#include "KxVector.h"

#include "KxMatrix4.h"
#include "KxQuaternion.h"
#include "pyxantapi/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

TEST(KxVectorTest, NormalizeAndSetLength)
{
  // Squaring 1e-31 underflows to 0 in float, so there is no usable length; the call reports
  // failure and also clears the vector.
  KxVector tiny(0.0f, 0.0f, 1e-31f);
  EXPECT_FALSE(tiny.Normalize());
  EXPECT_EQ(tiny, KxVector(0.0f, 0.0f, 0.0f));

  KxVector v(3.0f, 0.0f, 4.0f);
  EXPECT_TRUE(v.Normalize());
  ExpectNear(v, 0.6f, 0.0f, 0.8f, 1e-6f);
  ExpectNear(KxVector(0.0f, 2.0f, 0.0f).GetNormalized(), 0.0f, 1.0f, 0.0f, 1e-6f);

  KxVector w(1.0f, 2.0f, 2.0f);
  // The length is 3, so every component doubles. Length 0 is a valid request, but it loses the
  // direction, and the next call cannot bring it back.
  EXPECT_TRUE(w.SetLength(6.0f));
  ExpectNear(w, 2.0f, 4.0f, 4.0f, 1e-5f);
  EXPECT_TRUE(w.SetLength(0.0f));
  EXPECT_EQ(w, KxVector(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(w.SetLength(1.0f));

  KxVectorD d(0.0, 0.0, 1e-29);
  EXPECT_TRUE(d.Normalize());  // 1e-58 is above the 1e-60 threshold in double
  EXPECT_DOUBLE_EQ(d.z, 1.0);
}

TEST(KxVectorTest, Angles)
{
  const KxVector a(1.0f, 1.0f, 0.0f);
  // Exactly 0 is expected although rounding can push the cosine slightly above 1, where acos would
  // return NaN.
  EXPECT_EQ(a.GetAngle(a), 0.0f);
  EXPECT_FLOAT_EQ(a.GetAngle(-a), 3.1415927f);
  // The second argument 1 asks for degrees instead of radians.
  EXPECT_FLOAT_EQ(a.GetAngle(-a, 1), 180.0f);
  EXPECT_EQ(a.GetAngle(KxVector()), 0.0f);
  EXPECT_NEAR(KX_VECTOR_X.GetAngle(KX_VECTOR_Y, 1), 90.0f, 1e-4f);
  EXPECT_NEAR(KX_VECTORD_X.GetAngle(KX_VECTORD_NEG_Y, 1), 90.0, 1e-12);
}

TEST(KxVectorTest, ParallelAndPerpendicular)
{
  // Opposite directions count as parallel. A zero vector is parallel to another zero vector but
  // not to (1, 0, 0).
  EXPECT_TRUE(KxVector(2, 4, 6).IsParallel(KxVector(1, 2, 3)));
  EXPECT_TRUE(KxVector(-2, -4, -6).IsParallel(KxVector(1, 2, 3)));
  EXPECT_FALSE(KxVector(0, 1, 0).IsParallel(KxVector(1, 1, 0)));
  EXPECT_TRUE(KxVector(0, 0, 0).IsParallel(KxVector(0, 0, 0)));
  EXPECT_FALSE(KxVector(1, 0, 0).IsParallel(KxVector(0, 0, 0)));

  EXPECT_EQ(KxVector(1, 0, 0).GetPerpendicular(), KxVector(0, 1, 0));
  // The result is not scaled to unit length: 2 * 1 + 3 * (-2/3) = 0.
  ExpectNear(KxVector(2, 3, 0).GetPerpendicular(), 1.0f, -2.0f / 3.0f, 0.0f, 1e-6f);
  const KxVector p = KxVector(1, 2, 5).GetPerpendicular();
  EXPECT_NEAR(p.Dot(KxVector(1, 2, 5)), 0.0f, 1e-6f);
}

TEST(KxVectorTest, MaxComponentTieRule)
{
  int index = -1;
  // On a tie the lowest index wins. The absolute variants follow the same rule, with -5 beating 3.
  EXPECT_EQ(KxVector(2, 2, 1).GetMaxComponent(&index), 2.0f);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(KxVector(1, 2, 2).GetMaxComponent(&index), 2.0f);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(KxVector(-5, 2, 3).GetMaxAbsComponentIndex(), 0);
  EXPECT_EQ(KxVector(1, -1, 1).GetMaxAbsComponentIndex(), 0);
  EXPECT_EQ(KxVector(1, 1, -3).GetMaxAbsComponentIndex(), 2);
}

TEST(KxVectorTest, RotationsAreRightHanded)
{
  // Positive quarter turns run in a cycle: about z from x to y, about x from y to z, and about y
  // from z to x.
  KxVector v = KX_VECTOR_X;
  v.RotateZ(kPiFloat / 2);
  ExpectNear(v, 0, 1, 0, 1e-6f);
  v = KX_VECTOR_Y;
  v.RotateX(kPiFloat / 2);
  ExpectNear(v, 0, 0, 1, 1e-6f);
  v = KX_VECTOR_Z;
  v.RotateY(kPiFloat / 2);
  ExpectNear(v, 1, 0, 0, 1e-6f);

  v = KX_VECTOR_X;
  // The axis need not have unit length.
  v.Rotate(KxVector(0, 0, 5), kPiFloat / 2);
  ExpectNear(v, 0, 1, 0, 1e-6f);
  v.Rotate(KxVector(), 1.0f);  // a zero axis changes nothing
  ExpectNear(v, 0, 1, 0, 1e-6f);

  KxQuaternion q;
  q.FromAxisAngle(KX_VECTOR_Z, kPiFloat / 2);
  v = KX_VECTOR_X;
  v.Rotate(q);
  ExpectNear(v, 0, 1, 0, 1e-6f);
  v.Rotate(KxQuaternion());  // identity
  ExpectNear(v, 0, 1, 0, 1e-6f);

  KxVector c(1, 0, 0);
  // Takes the cosine and the sine rather than an angle, so 0 and 1 mean a quarter turn. The call
  // with a null vector only has to return.
  KxRotateZ(&c, 0.0f, 1.0f);
  ExpectNear(c, 0, 1, 0, 1e-6f);
  KxRotateZ(nullptr, 0.0f, 1.0f);

  KxVectorD d = KX_VECTORD_X;
  d.Rotate(KX_VECTORD_Z, 3.14159265358979323846 / 2);
  EXPECT_NEAR(d.y, 1.0, 1e-12);
}

TEST(KxVectorTest, TransformUsesColumnLayout)
{
  KxMatrix4 m;
  m.SetIdentity();
  // Columns are stored one after another, so elements 12 to 14 hold the translation and element 4
  // is row 0 of column 1. For (1, 1, 1) x becomes 1 + 2 + 10 = 13. TransformVector leaves the
  // translation out and gives 3.
  m.m[12] = 10.0f;
  m.m[13] = 20.0f;
  m.m[14] = 30.0f;
  m.m[4] = 2.0f;  // x' gets 2 y
  KxVector p(1, 1, 1);
  p.Transform(m);
  ExpectNear(p, 13, 21, 31, 1e-6f);
  KxVector d(1, 1, 1);
  d.TransformVector(m);
  ExpectNear(d, 3, 1, 1, 1e-6f);
  KxVectorD pd(1, 1, 1);
  pd.Transform(m);
  EXPECT_DOUBLE_EQ(pd.x, 13.0);
}

TEST(KxVectorTest, ProjectOntoPlane)
{
  KxVector v(1, 2, 3);
  EXPECT_TRUE(v.ProjectOntoPlane(KxVector(0, 0, 7)));
  ExpectNear(v, 1, 2, 0, 1e-5f);
  KxVector parallel(0, 0, 3);
  // A vector along the normal would project to nothing, so the call fails and leaves it as it was.
  EXPECT_FALSE(parallel.ProjectOntoPlane(KxVector(0, 0, 1)));
  EXPECT_EQ(parallel, KxVector(0, 0, 3));
}

TEST(KxVectorTest, DistancesToLinesAndSegments)
{
  const KxVector a(0, 0, 0), b(10, 0, 0);
  // The point lies beyond b. The endless line is 3 * 3 + 4 * 4 = 25 away, while the segment ends
  // at x = 10 and adds 10 * 10, which makes 125.
  EXPECT_FLOAT_EQ(a.SquaredDistanceToLine(b, KxVector(20, 3, 4)), 25.0f);
  EXPECT_FLOAT_EQ(a.DistanceToLine(b, KxVector(5, 3, 4)), 5.0f);
  // With both ends equal there is no direction, so the distance to that one point is used.
  EXPECT_FLOAT_EQ(a.SquaredDistanceToLine(a, KxVector(0, 3, 4)), 25.0f);
  EXPECT_FLOAT_EQ(a.SquaredDistanceToSegment(b, KxVector(20, 3, 4)), 125.0f);
  EXPECT_FLOAT_EQ(a.SquaredDistanceToSegment(b, KxVector(-1, 0, 0)), 1.0f);
  EXPECT_FLOAT_EQ(a.SquaredDistanceToSegment(b, KxVector(5, 2, 0)), 4.0f);
  EXPECT_FLOAT_EQ(a.SquaredDistanceToSegment(a, KxVector(0, 2, 0)), 4.0f);
}

TEST(KxVectorTest, SegmentSphereIntersection)
{
  KxVector hit;
  // Through the centre: the entry point.
  EXPECT_TRUE(KxVector(-5, 0, 0).IntersectSegmentSphere(KxVector(5, 0, 0), KxVector(), 1.0f, hit));
  ExpectNear(hit, -1, 0, 0, 1e-5f);
  // Starting inside: the exit point.
  EXPECT_TRUE(KxVector(0, 0, 0).IntersectSegmentSphere(KxVector(5, 0, 0), KxVector(), 1.0f, hit));
  ExpectNear(hit, 1, 0, 0, 1e-5f);
  // Entirely inside, missing, degenerate: no hit and the undefined vector.
  EXPECT_FALSE(
      KxVector(-0.1f, 0, 0).IntersectSegmentSphere(KxVector(0.1f, 0, 0), KxVector(), 1.0f, hit));
  EXPECT_EQ(hit, KX_VECTOR_UNDEFINED);
  // The closest approach is 3, outside the radius 1. The next segment has no length, so it gives
  // no hit although its point lies inside the sphere of radius 10.
  EXPECT_FALSE(KxVector(-5, 3, 0).IntersectSegmentSphere(KxVector(5, 3, 0), KxVector(), 1.0f, hit));
  EXPECT_FALSE(KxVector(3, 3, 3).IntersectSegmentSphere(KxVector(3, 3, 3), KxVector(), 10.0f, hit));

  KxVectorD hd;
  EXPECT_TRUE(
      KxIntersectSegmentSphere(KxVectorD(-5, 0, 0), KxVectorD(5, 0, 0), KxVectorD(), 2.0, hd));
  EXPECT_DOUBLE_EQ(hd.x, -2.0);
  EXPECT_FALSE(
      KxIntersectSegmentSphere(KxVectorD(-5, 5, 0), KxVectorD(5, 5, 0), KxVectorD(), 2.0, hd));
  EXPECT_TRUE(hd.IsUndefined());
}

TEST(KxVectorTest, ToleranceAndUndefined)
{
  // IsEqual allows a small difference, here 5e-6, whereas == compares exactly and so is false for
  // NaN even against itself.
  EXPECT_TRUE(KxVector(1, 2, 3).IsEqual(KxVector(1.000005f, 2, 3)));
  EXPECT_FALSE(KxVector(1, 2, 3) == KxVector(1.000005f, 2, 3));
  EXPECT_FALSE(KxVector(NAN, 0, 0) == KxVector(NAN, 0, 0));
  // The plain test has a tolerance; passing true asks for exact zeros.
  EXPECT_TRUE(KxVector(0, 1e-31f, 0).IsZero());
  EXPECT_FALSE(KxVector(0, 1e-31f, 0).IsZero(true));
  KxVector u;
  u.SetUndefined();
  EXPECT_EQ(u.x, FLT_MAX);
  KxVectorD ud;
  ud.SetUndefined();
  EXPECT_TRUE(ud.IsUndefined());
  EXPECT_EQ(KxVectorD(1, 2, 3)[2], 3.0);
  // The index 7 gives x instead of reading past the components.
  EXPECT_EQ(KxVectorD(1, 2, 3)[7], 1.0);
  // Halves round away from zero, so -2.5 becomes -3 and 2.5 becomes 3.
  KxVector rounded(-2.5f, 2.5f, 0.4f);
  rounded.Round();
  EXPECT_EQ(rounded, KxVector(-3, 3, 0));
}

TEST(KxVectorTest, CentroidAndInterpolation)
{
  const KxVector pts[3] = {KxVector(0, 0, 0), KxVector(3, 0, 0), KxVector(0, 3, 0)};
  KxVector c;
  KxComputeCentroid(c, pts, 3);
  ExpectNear(c, 1, 1, 0, 1e-6f);
  // With no points the output is still written, as the zero vector, and nothing is divided by the
  // count.
  KxComputeCentroid(c, pts, 0);
  EXPECT_EQ(c, KxVector());

  const int idx[3] = {0, 1, 2};
  const float s[3] = {10.0f, 20.0f, 30.0f};
  const KxVector vec[3] = {KxVector(1, 0, 0), KxVector(0, 1, 0), KxVector(0, 0, 1)};
  float so = -1.0f;
  KxVector vo;
  // The query sits exactly on a neighbour, where the inverse distance would be infinite, so that
  // neighbour's values are returned unchanged.
  KxInverseDistanceInterpolate(pts, idx, 3, s, vec, 2, pts[1], &so, &vo);
  EXPECT_EQ(so, 20.0f);
  EXPECT_EQ(vo, vec[1]);

  // Equidistant neighbours weigh equally.
  const KxVector two[2] = {KxVector(-1, 0, 0), KxVector(1, 0, 0)};
  // Both points are sqrt(26) away, so the result is the mean of 10 and 20. The vector input and
  // output may both be null when only scalars are wanted.
  KxInverseDistanceInterpolate(two, idx, 2, s, nullptr, 1, KxVector(0, 5, 0), &so, nullptr);
  EXPECT_FLOAT_EQ(so, 15.0f);

  // Only the first 16 neighbours count.
  KxVector many[20];
  int manyIdx[20];
  float manyS[20];
  for (int i = 0; i < 20; ++i) {
    many[i] = KxVector(static_cast<float>(i + 1), 0, 0);
    manyIdx[i] = i;
    manyS[i] = i < 16 ? 1.0f : 1000.0f;
  }
  // The query coincides with many[17], whose value is 1000. It lies past the first 16, so it must
  // neither be taken as an exact hit nor weighed in, and the result stays 1.
  KxInverseDistanceInterpolate(many, manyIdx, 20, manyS, nullptr, 1, KxVector(18, 0, 0), &so,
                               nullptr);
  EXPECT_FLOAT_EQ(so, 1.0f);
}

}  // namespace
