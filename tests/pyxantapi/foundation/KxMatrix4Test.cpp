/*
 * Builds matrices and quaternions by several routes, applies them to points, and compares the
 * outcome with hand-computed coordinates or with a second route to the same result. Matrices are
 * stored column by column, with the translation in m[12] to m[14], and a default-constructed
 * matrix is the identity, which many tests use as their starting point. Random inputs come from
 * fixed seeds, so a failure repeats. Several tests pass the input object as the output too, which
 * the multiply and invert methods have to support.
 */
#include "KxMatrix4.h"

#include "KxQuaternion.h"
#include "KxVector.h"
#include "pyxantapi/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace {

// Transform works in place, so the point is taken by value; this lets callers pass the shared axis
// constants.
KxVector Apply(const KxMatrix4& m, KxVector v)
{
  v.Transform(m);
  return v;
}

// Entries are independent, so the result is a general matrix: not a rotation, with a bottom row
// that is not 0 0 0 1, and possibly close to singular.
KxMatrix4 RandomMatrix(std::mt19937& rng)
{
  std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
  KxMatrix4 m;
  for (float& e : m.m) e = dist(rng);
  return m;
}

TEST(KxMatrix4Test, MultiplyInPlaceSquares)
{
  std::mt19937 rng(7);
  KxMatrix4 a = RandomMatrix(rng);
  // The copy is needed because the aliased call below overwrites a; the reference product has to
  // come from the old entries.
  const KxMatrix4 before = a;
  KxMatrix4 expected;
  KxMatrix4::Multiply(before, before, expected);
  KxMatrix4::Multiply(a, a, a);
  EXPECT_TRUE(a.IsEqual(expected, true));
  // (A B) p applies B first.
  KxMatrix4 t, s;
  t.Translate(1, 0, 0);
  s.Scale(2, 2, 2);
  // With t * s the point (1, 0, 0) is doubled to 2 and then moved to 3. With s * t it is moved to
  // 2 first and then doubled to 4.
  ExpectNear(Apply(t * s, KxVector(1, 0, 0)), 3, 0, 0);
  ExpectNear(Apply(s * t, KxVector(1, 0, 0)), 4, 0, 0);
}

TEST(KxMatrix4Test, RotationFormsAndReaders)
{
  // A quaternion holds the sine and cosine of half the angle; for 90 degrees both are the square
  // root of 0.5.
  const float h = std::sqrt(0.5f);
  const KxQuaternion q(0.0f, 0.0f, h, h);  // 90 degrees about Z
  KxMatrix4 standard, transposed;
  standard.SetRotation(q);
  transposed.SetRotationTransposed(q);
  ExpectNear(Apply(standard, KX_VECTOR_X), 0, 1, 0);
  ExpectNear(Apply(transposed, KX_VECTOR_X), 0, -1, 0);

  KxQuaternion back;
  standard.GetRotation(back);
  EXPECT_NEAR(back.z, h, 1e-6f);
  EXPECT_NEAR(back.w, h, 1e-6f);
  // Writer and reader must be paired: the transposed form turns X to -Y, and its own reader undoes
  // that and returns the original q with positive z.
  transposed.GetRotationTransposed(back);
  EXPECT_NEAR(back.z, h, 1e-6f);
  EXPECT_NEAR(back.w, h, 1e-6f);

  KxMatrix4 r;
  r.Rotate(KX_VECTOR_Z, kPiFloat / 2);
  ExpectNear(Apply(r, KX_VECTOR_X), 0, -1, 0);
  KxMatrix4 rr;
  rr.RotateRightHanded(KX_VECTOR_Z, kPiFloat / 2);
  ExpectNear(Apply(rr, KX_VECTOR_X), 0, 1, 0);
  KxMatrix4D rd;
  // Rotate on the double matrix turns the opposite way from Rotate on the float matrix: here X
  // goes to +Y, above it went to -Y. Moving code between the two types needs a change of sign or
  // of method.
  rd.Rotate(KX_VECTORD_Z, 3.14159265358979323846 / 2);
  KxVectorD xd = KX_VECTORD_X;
  xd.Transform(rd);
  EXPECT_NEAR(xd.y, 1.0, 1e-12);

  // The zero quaternion gives the identity rotation.
  KxMatrix4 zero;
  zero.SetRotation(KxQuaternion(0, 0, 0, 0));
  EXPECT_TRUE(zero.IsIdentity());
}

TEST(KxMatrix4Test, QuaternionMatrixRoundTrips)
{
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (int i = 0; i < 200; ++i) {
    KxQuaternion q(dist(rng), dist(rng), dist(rng), dist(rng));
    q.Normalize();
    if (q.w < 0.0f)  // the readers return the representative with w >= 0
      q.Set(-q.x, -q.y, -q.z, -q.w);
    KxMatrix4 m;
    m.SetRotation(q, KxVector(1, 2, 3));
    KxQuaternion back;
    KxVector t;
    m.GetRotation(&back, &t);
    EXPECT_EQ(t, KxVector(1, 2, 3));
    // q and -q describe the same rotation, so the absolute dot product is compared; it is 1 when
    // both unit quaternions agree up to sign.
    const float dot = q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << i;

    // The transposed reader always takes the trace branch, which loses precision as
    // the angle nears 180 degrees (w near 0); compare away from there.
    if (q.w > 0.3f) {
      KxMatrix4 mt;
      mt.SetRotationTransposed(q);
      mt.GetRotationTransposed(&back, nullptr);
      const float dotT = q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w;
      EXPECT_NEAR(std::fabs(dotT), 1.0f, 1e-4f) << i;
    }

    // The components were normalized in float precision only, so the length is corrected again in
    // double before the result can meet the 1e-9 tolerance.
    KxQuaternionD qd(q.x, q.y, q.z, q.w);
    qd.Normalize();
    KxMatrix4D md;
    md.SetRotation(qd);
    KxQuaternionD backD;
    md.GetRotation(backD);
    EXPECT_NEAR(std::fabs(qd.x * backD.x + qd.y * backD.y + qd.z * backD.z + qd.w * backD.w), 1.0,
                1e-9);
  }
}

TEST(KxMatrix4Test, InverseAndDeterminant)
{
  std::mt19937 rng(3);
  for (int i = 0; i < 50; ++i) {
    const KxMatrix4 a = RandomMatrix(rng);
    // Nearly singular matrices are skipped, since their inverses magnify rounding errors beyond
    // the 1e-3 tolerance.
    if (std::fabs(a.Determinant()) < 1e-2) continue;
    KxMatrix4 inv;
    ASSERT_TRUE(a.Invert(inv));
    const KxMatrix4 product = a * inv;
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(product.m[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-3f);
    KxMatrix4 self = a;
    ASSERT_TRUE(self.Invert(self));  // output may be the input
    EXPECT_TRUE(self.IsEqual(inv, true));
  }

  KxMatrix4 d;
  d.SetIdentity();
  d.m[0] = 2.0f;
  d.m[5] = 3.0f;
  EXPECT_DOUBLE_EQ(d.Determinant(), 6.0);

  // |det| = 1e-61 is below the threshold: no inverse, output untouched.
  KxMatrix4 tiny;
  tiny.SetZero();
  tiny.m[0] = 1e-15f;
  tiny.m[5] = 1e-15f;
  tiny.m[10] = 1e-15f;
  tiny.m[15] = 1e-16f;
  EXPECT_LT(std::fabs(tiny.Determinant()), 1e-60);
  // The fill value 7 shows whether a failed inversion wrote anything into its output.
  KxMatrix4 out(7.0f);
  EXPECT_FALSE(tiny.Invert(out));
  EXPECT_EQ(out, KxMatrix4(7.0f));
  // GetInverse handles a singular matrix differently from Invert: it returns no status and fills
  // the output with zeros.
  tiny.GetInverse(out);
  EXPECT_EQ(out, KxMatrix4(0.0f));
  KxMatrix4 kept = tiny;
  EXPECT_FALSE(kept.Invert());
  EXPECT_EQ(kept, tiny);

  // Just above the threshold the inverse exists.
  KxMatrix4 small = tiny;
  // The determinant becomes 1e-45 times 1e-14, about 1e-59, ten times the threshold.
  small.m[15] = 1e-14f;
  EXPECT_TRUE(small.Invert(out));

  // det = 1e-48 passes the test although it is 0 as a float: a finite inverse.
  KxMatrix4 micro;
  micro.SetZero();
  for (int k = 0; k < 16; k += 5) micro.m[k] = 1e-12f;
  ASSERT_TRUE(micro.Invert(out));
  // The allowed error of 1e6 looks large but is one millionth of the expected 1e12.
  EXPECT_NEAR(out.m[0], 1e12f, 1e6f);
  EXPECT_EQ(out.m[1], 0.0f);

  KxMatrix4D dd;
  dd.m[0] = 4.0;
  KxMatrix4D invD;
  ASSERT_TRUE(dd.Invert(invD));
  EXPECT_DOUBLE_EQ(invD.m[0], 0.25);
}

TEST(KxMatrix4Test, RigidInverse)
{
  KxMatrix4 m;
  // The axis is not of unit length. The rigid inverse can agree with the general one below only if
  // the rotation part stays orthonormal, so the axis length must not leak into the matrix.
  m.RotateRightHanded(KxVector(1, 2, 3), 0.7f);
  m.Translate(4, -5, 6);
  KxMatrix4 inv;
  m.GetRigidInverse(inv);
  const KxVector p(0.3f, -2.0f, 9.0f);
  ExpectNear(Apply(inv, Apply(m, p)), p.x, p.y, p.z, 1e-4f);
  KxMatrix4 general;
  ASSERT_TRUE(m.Invert(general));
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(inv.m[k], general.m[k], 1e-5f) << k;
}

TEST(KxMatrix4Test, IdentityUndefinedAndHandedness)
{
  KxMatrix4 m;
  EXPECT_TRUE(m.IsIdentity());
  m.m[5] = 1.000001f;
  EXPECT_TRUE(m.IsIdentity());
  m.SetIdentity();
  // Diagonal entries are compared within the relative band, so 1.000001 passed above. Off-diagonal
  // entries are compared with zero, and 1e-29 is already above the 1e-30 bound.
  m.m[3] = 1e-29f;
  EXPECT_FALSE(m.IsIdentity());

  KxMatrix4 u;
  // The first entry alone marks the matrix as undefined; the other fifteen still hold the
  // identity.
  u.m[0] = 3.4028235e38f;
  EXPECT_TRUE(u.IsUndefined());
  EXPECT_TRUE(KX_MATRIX4_UNDEFINED.IsUndefined());
  u.m[0] = 2.0e38f;
  EXPECT_FALSE(u.IsUndefined());

  KxMatrix4 mirror;
  mirror.Scale(-1, 1, 1);
  EXPECT_FALSE(mirror.IsRightHanded());
  EXPECT_EQ(mirror.GetNumNegativeDiagonal(), 1);
  KxMatrix4 rot;
  rot.RotateRightHanded(KxVector(1, 1, 0), 1.0f);
  EXPECT_TRUE(rot.IsRightHanded());
}

TEST(KxMatrix4Test, TranslateScaleLocalForms)
{
  KxMatrix4 m;
  m.Scale(2, 3, 4);
  m.Translate(1, 1, 1);  // T S: translation after the scale
  // Each coordinate is scaled and then moved by 1: 2 + 1, 3 + 1, 4 + 1. In the local form below
  // the sum 1 + 1 is scaled instead, giving 4, 6 and 8.
  ExpectNear(Apply(m, KxVector(1, 1, 1)), 3, 4, 5);
  KxMatrix4 l;
  l.Scale(2, 3, 4);
  l.TranslateLocal(1, 1, 1);  // S T: translation scaled too
  ExpectNear(Apply(l, KxVector(1, 1, 1)), 4, 6, 8);
  KxMatrix4 s;
  s.Translate(1, 1, 1);
  s.ScaleLocal(2, 2, 2);
  ExpectNear(Apply(s, KxVector(1, 1, 1)), 3, 3, 3);
}

TEST(KxMatrix4Test, BlocksAxesColumns)
{
  KxMatrix4 m;
  const float t[3] = {7, 8, 9};
  // The block arguments are first column, first row, column count and row count, so this writes
  // three rows of column 3, the translation.
  m.SetBlock(t, 3, 0, 1, 3);
  EXPECT_EQ(m.m[12], 7.0f);
  EXPECT_EQ(m.m[14], 9.0f);
  float out[4] = {};
  m.GetBlock(out, 0, 0, 2, 2);  // packed column by column
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[3], 1.0f);
  m.FillBlock(5.0f, 1, 1, 1, 1);
  EXPECT_EQ(m.m[5], 5.0f);
  EXPECT_EQ(m[3][1], 8.0f);
  EXPECT_EQ(m[9], m.m);  // any other index gives the first column

  KxMatrix4 axes;
  // The three axes become the columns, so the matrix sends X to the first argument.
  axes.SetAxes(KxVector(0, 1, 0), KxVector(-1, 0, 0), KxVector(0, 0, 1));
  ExpectNear(Apply(axes, KX_VECTOR_X), 0, 1, 0);
  KxVector ay;
  axes.GetAxes(nullptr, &ay, nullptr);
  EXPECT_EQ(ay, KxVector(-1, 0, 0));
  const auto diag = axes.GetDiagonal();
  EXPECT_EQ(diag[3], 1.0f);
}

TEST(KxMatrix4Test, PrintWritesOneTraceLinePerRow)
{
  KxMatrix4 m;
  m.Translate(1.5f, -2.0f, 0.25f);
  ::testing::internal::CaptureStdout();  // the trace also goes to the console
  // Storage is by column but printing is by row, so the translation shows up at the end of the
  // first three lines.
  m.Print();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            " 1.000000  0.000000  0.000000  1.500000\n"
            " 0.000000  1.000000  0.000000  -2.000000\n"
            " 0.000000  0.000000  1.000000  0.250000\n"
            " 0.000000  0.000000  0.000000  1.000000\n");
}

TEST(KxMatrix4Test, BasisChangeMapsFrameCoordinates)
{
  // Frame B is frame A turned 90 degrees about Z.
  KxMatrix4 m;
  m.SetBasisChange(KX_VECTOR_X, KX_VECTOR_Y, KX_VECTOR_Y, KX_VECTOR_NEG_X);
  ExpectNear(Apply(m, KX_VECTOR_X), 0, 1, 0);
  ExpectNear(Apply(m, KX_VECTOR_Y), -1, 0, 0);
}

TEST(KxMatrix4Test, QuaternionBasics)
{
  KxQuaternion q;
  KxVector axis(9, 9, 9);
  float angle = 9.0f;
  // The 9s prove that both outputs are written, even when there is no rotation to report.
  q.ToAxisAngle(axis, angle);
  EXPECT_EQ(axis, KxVector(0, 0, 0));
  EXPECT_EQ(angle, 0.0f);

  // The axis has length 2 and must be normalized, or the quaternion would not have unit length and
  // the angle would come back wrong.
  q.FromAxisAngle(0.0f, 0.0f, 2.0f, kPiFloat / 3);
  q.ToAxisAngle(axis, angle);
  ExpectNear(axis, 0, 0, 1);
  EXPECT_NEAR(angle, kPiFloat / 3, 1e-5f);

  // Slightly beyond unit length must not give NaN.
  KxQuaternion over(0.0f, 0.0f, 0.0f, 1.0000001f);
  // An arc cosine of a w above 1 would be NaN, so the value has to be limited first.
  over.ToAxisAngle(axis, angle);
  EXPECT_FALSE(std::isnan(angle));
  EXPECT_FALSE(std::isnan(axis.x));

  KxQuaternion a, b, ab;
  a.FromAxisAngle(KX_VECTOR_Z, kPiFloat / 2);
  b.FromAxisAngle(KX_VECTOR_X, kPiFloat / 2);
  a.Multiply(b, ab);  // b first, then a
  KxVector v = KX_VECTOR_Y;
  v.Rotate(ab);
  KxVector w = KX_VECTOR_Y;
  w.Rotate(b);
  w.Rotate(a);
  ExpectNear(v, w.x, w.y, w.z);
  a.Multiply(b, a);  // output may be this
  EXPECT_NEAR(a.x, ab.x, 1e-7f);

  // Normalize returns the length from before the division. For the zero quaternion that is 0, and
  // the components stay as they are instead of being divided by it.
  EXPECT_FLOAT_EQ(KxQuaternion(0, 3, 0, 4).Normalize(), 5.0f);
  KxQuaternion z(0, 0, 0, 0);
  EXPECT_EQ(z.Normalize(), 0.0f);
  EXPECT_EQ(z, KxQuaternion(0, 0, 0, 0));
}

TEST(KxMatrix4Test, Slerp)
{
  KxQuaternion q1, q2, out;
  q1.FromAxisAngle(KX_VECTOR_Z, 0.0f);
  q2.FromAxisAngle(KX_VECTOR_Z, kPiFloat / 2);
  KxQuaternion::Slerp(q1, q2, 0.0f, out);
  EXPECT_NEAR(out.w, q1.w, 1e-6f);
  KxQuaternion::Slerp(q1, q2, 1.0f, out);
  EXPECT_NEAR(out.z, q2.z, 1e-6f);
  KxQuaternion::Slerp(q1, q2, 0.5f, out);
  KxQuaternion mid;
  mid.FromAxisAngle(KX_VECTOR_Z, kPiFloat / 4);
  EXPECT_NEAR(out.z, mid.z, 1e-6f);
  EXPECT_NEAR(out.w, mid.w, 1e-6f);

  const KxQuaternion neg(-q2.x, -q2.y, -q2.z, -q2.w);
  KxQuaternion::Slerp(q1, neg, 1.0f, out);  // shorter arc: the negated second
  EXPECT_NEAR(out.z, q2.z, 1e-6f);
  // The angle between equal quaternions is 0, and the usual weights would divide by its sine.
  KxQuaternion::Slerp(q2, q2, 0.3f, out);  // equal: linear weights
  EXPECT_NEAR(out.z, q2.z, 1e-6f);
}

TEST(KxMatrix4Test, AlignmentRotatesAndCarriesThePoint)
{
  // The first entry of each pair is the primary direction, the second the secondary one.
  const KxVector source[2] = {KxVector(1, 0, 0), KxVector(0, 1, 0)};
  const KxVector target[2] = {KxVector(0, 1, 0), KxVector(-1, 0, 0)};
  KxMatrix4 m;
  EXPECT_TRUE(KxComputeAlignment(source, target, nullptr, nullptr, m));
  ExpectNear(Apply(m, KX_VECTOR_X), 0, 1, 0);
  ExpectNear(Apply(m, KX_VECTOR_Y), -1, 0, 0);
  ExpectNear(Apply(m, KX_VECTOR_Z), 0, 0, 1);

  const KxVector sp(1, 0, 0), tp(5, 5, 5);
  KxComputeAlignment(source, target, &sp, &tp, m);
  // The rotation takes the source point to (0, 1, 0), so the matrix must add (5, 4, 5) to land on
  // the target point.
  ExpectNear(Apply(m, sp), 5, 5, 5);

  // Opposite primary directions: the axis falls back to the secondary target.
  const KxVector target2[2] = {KxVector(-1, 0, 0), KxVector(0, 1, 0)};
  // X and -X have a zero cross product, which gives no rotation axis; the half turn is made about
  // the secondary target Y, which therefore stays put.
  KxComputeAlignment(source, target2, nullptr, nullptr, m);
  ExpectNear(Apply(m, KX_VECTOR_X), -1, 0, 0);
  ExpectNear(Apply(m, KX_VECTOR_Y), 0, 1, 0);
}

}  // namespace
