/*
 * Implements 4x4 transforms in float and double, stored column by column: element (row r, column
 * c) is m[4 * c + r], and the translation sits in m[12] to m[14]. Templates in the unnamed
 * namespace hold the algorithms, and one macro turns them into the members both classes share;
 * members that differ by precision follow it. Rotations pass through quaternions in a standard or
 * a transposed form, and a quaternion must be read back in the form it was written with. The
 * alignment function at the end combines these pieces into one rigid motion.
 */
#include "KxMatrix4.h"

#include "KxQuaternion.h"
#include "KxTrace.h"
#include "KxVector.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

// Loaded into GL and stored in arrays as sixteen plain elements.
static_assert(sizeof(KxMatrix4) == 16 * sizeof(float) &&
                  std::is_trivially_copyable<KxMatrix4>::value,
              "packed");
static_assert(sizeof(KxMatrix4D) == 16 * sizeof(double) &&
                  std::is_trivially_copyable<KxMatrix4D>::value,
              "packed");

const KxMatrix4 KX_MATRIX4_UNDEFINED(FLT_MAX);

namespace {

// Both precisions reach the tolerant equality by overload.
bool KxFloatEqualT(float a, float b)
{
  return KxFloatEqual(a, b);
}
bool KxFloatEqualT(double a, double b)
{
  return KxDoubleEqual(a, b);
}

// One body per algorithm for both precisions; T is the element type.
template <class T>
struct MatrixLimits;
// Both numbers repeat the undefined constants of KxMath.h and have to change together with them.
// The limit lies below the stored marker, so a marker that has lost a little in arithmetic is
// still recognised.
template <>
struct MatrixLimits<float> {
  static constexpr float kUndefined = FLT_MAX;
  static constexpr float kUndefinedLimit = 2.99e38f;
};
template <>
struct MatrixLimits<double> {
  static constexpr double kUndefined = DBL_MAX;
  static constexpr double kUndefinedLimit = 1e308;
};

template <class M>
void SetIdentityT(M& a)
{
  for (auto& e : a.m) e = 0;
  // Diagonal elements are five apart in the column layout: 0, 5, 10 and 15.
  a.m[0] = a.m[5] = a.m[10] = a.m[15] = 1;
}

template <class M>
bool IsIdentityT(const M& a)
{
  for (int i = 0; i < 16; ++i) {
    const bool diagonal = i % 5 == 0;
    // a.m[i] * 0 + 1 is a 1 of the element type, which selects the matching overload; an infinite
    // or NaN element turns it into NaN and fails the test. The two tolerances differ greatly: a
    // diagonal element may be off by about 1e-5, while an off-diagonal one must be below 1e-30
    // (float) or 1e-60 (double). A rotation leftover of 1e-8 is therefore enough to make the
    // answer false.
    if (diagonal ? !KxFloatEqualT(a.m[i], a.m[i] * 0 + 1) : !KxIsZero(a.m[i])) return false;
  }
  return true;
}

// Forms out = a * b for column vectors, so the product applies b first and a second. Element (r,
// c) is the sum over k of a(r, k) * b(k, c).
template <class M>
void MultiplyT(const M& a, const M& b, M& out)
{
  // Inputs that are the output are read from copies.
  const M ca = a, cb = b;
  // The sums below accumulate in place and need a zero start. This clearing would wipe an input
  // that is also the output, which is why the copies come first.
  for (auto& e : out.m) e = 0;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) out.m[4 * c + r] += ca.m[4 * k + r] * cb.m[4 * c + k];
}

// Multiplies by a translation from the left, so the shift happens after the existing transform and
// along the outer axes. Each column gains t times its own bottom element, which the loop reads but
// does not change. With a bottom row of 0, 0, 0, 1 only m[12] to m[14] move, by exactly t.
template <class M, class T>
void TranslateT(M& a, T tx, T ty, T tz)
{
  const T t[3] = {tx, ty, tz};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) a.m[4 * c + r] += a.m[4 * c + 3] * t[r];
}

// Multiplies by a translation from the right, so the shift happens before the existing transform,
// along the matrix's own axes. If the matrix scales by 2, a shift of (1, 0, 0) adds 2 to m[12],
// where TranslateT would add 1. Columns 0 to 2 are only read.
template <class M, class T>
void TranslateLocalT(M& a, T tx, T ty, T tz)
{
  for (int r = 0; r < 4; ++r) a.m[12 + r] += tx * a.m[r] + ty * a.m[4 + r] + tz * a.m[8 + r];
}

// Scales from the left by multiplying rows 0 to 2, the translation included: a scale of 2 turns an
// offset of (1, 0, 0) into (2, 0, 0). ScaleLocal is the counterpart that leaves the offset alone.
template <class M, class T>
void ScaleT(M& a, T sx, T sy, T sz)
{
  const T s[3] = {sx, sy, sz};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) a.m[4 * c + r] *= s[r];
}

// Standard form when transposed is false; the transposed form exchanges m1/m4, m2/m8
// and m6/m9 and so rotates by the opposite angle.
template <class M, class Q, class T>
void SetRotationT(M& a, const Q& q, bool transposed)
{
  const T n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Dividing by the squared length makes a quaternion of any non-zero length give a pure rotation.
  // A zero quaternion gives s = 0, and the formulas below then produce the identity.
  const T s = n > 0 ? T(2) / n : T(0);
  const T xs = q.x * s, ys = q.y * s, zs = q.z * s;
  T* m = a.m;
  // For a quarter turn about z, x = y = 0 and z = w = 0.7071, so s is 2, m[0] is 0, m[1] is 1 and
  // m[4] is -1. Column 0 is then (0, 1, 0): the x axis goes to the y axis.
  m[0] = 1 - (q.y * ys + q.z * zs);
  m[4] = q.x * ys - q.w * zs;
  m[8] = q.x * zs + q.w * ys;
  m[1] = q.x * ys + q.w * zs;
  m[5] = 1 - (q.x * xs + q.z * zs);
  m[9] = q.y * zs - q.w * xs;
  m[2] = q.x * zs - q.w * ys;
  m[6] = q.y * zs + q.w * xs;
  m[10] = 1 - (q.x * xs + q.y * ys);
  // The translation is cleared as well, so a caller that wants one has to write it after this
  // function.
  m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0;
  m[15] = 1;
  // Swapping the three pairs transposes the 3x3 part, which for a rotation is its inverse. The
  // quarter turn about z then takes the x axis to -y.
  if (transposed) {
    T t = m[1];
    m[1] = m[4];
    m[4] = t;
    t = m[2];
    m[2] = m[8];
    m[8] = t;
    t = m[6];
    m[6] = m[9];
    m[9] = t;
  }
}

// Puts the rotation by `angle` about `axis` in front of the matrix (in the form
// SetRotationT makes for `transposed`).
template <class M, class Q, class V, class T>
void PreRotateT(M& a, const V& axis, T angle, bool transposed)
{
  Q q;
  q.FromAxisAngle(axis, angle);
  M r;
  SetRotationT<M, Q, T>(r, q, transposed);
  // The new rotation is the left factor, so it acts after the existing transform and turns the
  // stored translation too. Passing a as both input and output relies on the copies MultiplyT
  // takes.
  M::Multiply(r, a, a);
}

// Index of the largest of m0, m5, m10: m5 only when strictly greater than m0, m10 only
// when strictly greater than the larger of those.
template <class T>
int LargestDiagonal(const T* m)
{
  // k is an axis number from 0 to 2, not an element index; the callers switch on it.
  int k = 0;
  T best = m[0];
  if (m[5] > best) {
    best = m[5];
    k = 1;
  }
  if (m[10] > best) k = 2;
  return k;
}

// Undoes SetRotationT in its standard form. The 3x3 part has to be a rotation without scale, since
// the formulas rest on unit-length columns. q and -q describe the same rotation, so the quaternion
// read back may have the opposite sign to the one written.
template <class M, class Q, class T>
void GetRotationT(const M& a, Q& q)
{
  const T* m = a.m;
  // The identity is stored first, so that the early returns below leave a usable quaternion.
  q.x = q.y = q.z = 0;
  q.w = 1;
  const T t = m[0] + m[5] + m[10];
  // For a unit quaternion the trace is 4 * w * w - 1, so this branch is taken when |w| is above
  // about 0.5 and the division by w is well conditioned. Then s is 1 / (4w), and m[6] - m[9],
  // which is 4 * x * w, yields x. The identity has trace 3, which gives s = 0.25 and w = 1.
  if (t > T(1e-8)) {
    const T s = T(0.5) / std::sqrt(t + 1);
    q.x = (m[6] - m[9]) * s;
    q.y = (m[8] - m[2]) * s;
    q.z = (m[1] - m[4]) * s;
    q.w = T(0.25) / s;
    return;
  }
  // With w small, the largest diagonal element marks the largest of x, y and z, and that component
  // becomes the divisor. In case 0, r is 4 * x * x and d is 4 * |x|. A half turn about x has m[0]
  // = 1 and m[5] = m[10] = -1, so r = 4, d = 4 and x = 1, with the rest 0.
  switch (LargestDiagonal(m)) {
    case 0: {
      const T r = 1 + m[0] - m[5] - m[10];
      // Written as a negated test so that NaN leaves here too, before the square root and the
      // division.
      if (!(r > 0)) return;
      const T d = 2 * std::sqrt(r);
      q.x = d / 4;
      q.y = (m[4] + m[1]) / d;
      q.z = (m[8] + m[2]) / d;
      q.w = (m[6] - m[9]) / d;
      break;
    }
    case 1: {
      const T r = 1 + m[5] - m[0] - m[10];
      if (!(r > 0)) return;
      const T d = 2 * std::sqrt(r);
      q.x = (m[4] + m[1]) / d;
      q.y = d / 4;
      q.z = (m[9] + m[6]) / d;
      q.w = (m[8] - m[2]) / d;
      break;
    }
    default: {
      const T r = 1 + m[10] - m[0] - m[5];
      if (!(r > 0)) return;
      const T d = 2 * std::sqrt(r);
      q.x = (m[8] + m[2]) / d;
      q.y = (m[9] + m[6]) / d;
      q.z = d / 4;
      q.w = (m[1] - m[4]) / d;
      break;
    }
  }
}

// Places the three vectors in columns 0 to 2, which makes them the images of the unit x, y and z
// directions, and clears the translation. Lengths and angles are taken as given: the result is a
// rotation only if the vectors are perpendicular unit vectors forming a right-handed set.
template <class M, class V>
void SetAxesT(M& a, const V& ax, const V& ay, const V& az)
{
  const V* axes[3] = {&ax, &ay, &az};
  for (int c = 0; c < 3; ++c) {
    a.m[4 * c] = axes[c]->x;
    a.m[4 * c + 1] = axes[c]->y;
    a.m[4 * c + 2] = axes[c]->z;
    a.m[4 * c + 3] = 0;
  }
  a.m[12] = a.m[13] = a.m[14] = 0;
  a.m[15] = 1;
}

template <class M, class V>
void GetAxesT(const M& a, V* ax, V* ay, V* az)
{
  V* axes[3] = {ax, ay, az};
  // A null pointer skips that axis, so a caller can ask for one or two of them.
  for (int c = 0; c < 3; ++c)
    if (axes[c]) axes[c]->Set(a.m[4 * c], a.m[4 * c + 1], a.m[4 * c + 2]);
}

// Builds two frames, (a, b, a x b) and (c, d, c x d), and fills element (i, j) with the dot
// product of axis i of the first and axis j of the second. If each pair is perpendicular, the
// matrix turns coordinates in the second frame into coordinates in the first. With a = x, b = y, c
// = y and d = -x, the vector (1, 0, 0) of the second frame becomes (0, 1, 0). The vectors come by
// value because they are normalized here.
template <class M, class V>
void SetBasisChangeT(M& out, V a, V b, V c, V d)
{
  a.Normalize();
  b.Normalize();
  c.Normalize();
  d.Normalize();
  V a3 = a.Cross(b), b3 = c.Cross(d);
  // The cross product of two unit vectors is shorter than 1 unless they are perpendicular, so it
  // needs its own normalization.
  a3.Normalize();
  b3.Normalize();
  const V A[3] = {a, b, a3};
  const V B[3] = {c, d, b3};
  for (auto& e : out.m) e = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.m[4 * j + i] = A[i].Dot(B[j]);
  out.m[15] = 1;
}

template <class M>
void TransposeT(M& a)
{
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const auto t = a.m[4 * i + j];
      a.m[4 * i + j] = a.m[4 * j + i];
      a.m[4 * j + i] = t;
    }
}

// Inverts a rotation plus translation without a determinant: the inverse rotation is the
// transpose, and the new translation is minus the transpose times the old one. With scale or shear
// in the 3x3 part the result is not the inverse; InvertT handles those.
template <class M, class T>
void InvertRigidT(M& a)
{
  const T t0 = a.m[12], t1 = a.m[13], t2 = a.m[14];
  T tp[3];
  // Has to run before the transpose, while column c still holds the original axis. For a quarter
  // turn about z with translation (1, 0, 0), column 1 is (-1, 0, 0), and the new translation is
  // (0, 1, 0).
  for (int c = 0; c < 3; ++c)
    tp[c] = -(a.m[4 * c] * t0 + a.m[4 * c + 1] * t1 + a.m[4 * c + 2] * t2);
  TransposeT(a);
  a.m[12] = tp[0];
  a.m[13] = tp[1];
  a.m[14] = tp[2];
  // The transpose has moved the old translation into the bottom row; clearing it makes the matrix
  // affine again.
  a.m[3] = a.m[7] = a.m[11] = 0;
}

// Element (row r, column c) in double.
template <class M>
double At(const M& a, int r, int c)
{
  return static_cast<double>(a.m[4 * c + r]);
}

// Determinant of the 3x3 minor without row skipR and column skipC.
template <class M>
double Minor(const M& a, int skipR, int skipC)
{
  // The kept indices stay in ascending order, for example 0, 2, 3 when row 1 is skipped. The
  // checkerboard sign is left to the callers.
  int rows[3], cols[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != skipR) rows[k++] = i;
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != skipC) cols[k++] = i;
  return KxDeterminant3(At(a, rows[0], cols[0]), At(a, rows[0], cols[1]), At(a, rows[0], cols[2]),
                        At(a, rows[1], cols[0]), At(a, rows[1], cols[1]), At(a, rows[1], cols[2]),
                        At(a, rows[2], cols[0]), At(a, rows[2], cols[1]), At(a, rows[2], cols[2]));
}

// Expands along row 0 with signs +, -, +, -. Elements are widened to double before they are
// multiplied, so large or small float elements do not overflow or vanish in the products.
template <class M>
double DeterminantT(const M& a)
{
  double det = 0.0;
  for (int c = 0; c < 4; ++c) {
    const double sign = c % 2 == 0 ? 1.0 : -1.0;
    det += sign * At(a, 0, c) * Minor(a, 0, c);
  }
  return det;
}

// General inverse by cofactors, for matrices with scale, shear or projection. With diagonal 2, 2,
// 2, 1 the determinant is 8, the first cofactor is 4, and the first output element is 0.5.
template <class M, class T>
bool InvertT(const M& a, M& out)
{
  const double det = DeterminantT(a);
  // The negated form rejects a NaN determinant as well. On failure out has not been touched, so
  // the in-place Invert keeps its old matrix.
  if (!(std::fabs(det) >= 1e-60)) return false;
  // Every cofactor is computed before the first output element is written, so the
  // output may be the input.
  double inv[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const double sign = (r + c) % 2 == 0 ? 1.0 : -1.0;
      // adjugate(r, c) = cofactor(c, r)
      inv[4 * c + r] = sign * Minor(a, c, r);
    }
  // Divided in double: a determinant that passes the test can still be 0 as a float.
  for (int i = 0; i < 16; ++i) out.m[i] = static_cast<T>(inv[i] / det);
  return true;
}

// Copies nc columns of nr elements from a tightly packed, column-ordered v to the block that
// starts at column c0, row r0. With c0 = 3, r0 = 0, nc = 1 and nr = 3 it writes the translation.
// There is no range check: c0 + nc and r0 + nr must not exceed 4, and v must hold nc * nr
// elements.
template <class M, class T>
void SetBlockT(M& a, const T* v, int c0, int r0, int nc, int nr)
{
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nr; ++j) a.m[4 * (c0 + i) + r0 + j] = v[i * nr + j];
}

// Reads with the same packing as SetBlockT, so a block taken with one set of bounds can be put
// back with the same bounds. The caller provides room for nc * nr elements.
template <class M, class T>
void GetBlockT(const M& a, T* v, int c0, int r0, int nc, int nr)
{
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nr; ++j) v[i * nr + j] = a.m[4 * (c0 + i) + r0 + j];
}

template <class M, class T>
void FillBlockT(M& a, T v, int c0, int r0, int nc, int nr)
{
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nr; ++j) a.m[4 * (c0 + i) + r0 + j] = v;
}

// The sign of the upper 3x3 determinant tells whether the transform mirrors: a scale of (-1, 1, 1)
// gives a negative value and false. A flattened matrix with determinant 0 also gives false.
// Translation and bottom row play no part.
template <class M>
bool IsRightHandedT(const M& a)
{
  return KxDeterminant3(At(a, 0, 0), At(a, 0, 1), At(a, 0, 2), At(a, 1, 0), At(a, 1, 1),
                        At(a, 1, 2), At(a, 2, 0), At(a, 2, 1), At(a, 2, 2)) > 0.0;
}

template <class M>
int NumNegativeDiagonalT(const M& a)
{
  int n = 0;
  // Steps of 5 cover m[15] too, so the count runs from 0 to 4. A negative zero is not counted.
  for (int i = 0; i < 16; i += 5)
    if (a.m[i] < 0) ++n;
  return n;
}

}  // namespace

// The member bodies are the same for both precisions: the helpers are templates over
// (matrix, element, vector, quaternion), and KX_MATRIX_COMMON below defines the
// shared members of each class from them once.
namespace {

// Stateless bundle of the small operations, so that the macro can name the element, vector and
// quaternion types in one place.
template <class M, class T, class V, class Q>
struct MatrixOps {
  static void SetAll(M& a, T v)
  {
    for (auto& e : a.m) e = v;
  }
  // The exact form is what operator== uses: 0 and -0 match, and a matrix holding a NaN is unequal
  // even to itself. The tolerant form compares element by element and relative to size, so a 1e-8
  // leftover against an exact 0 still counts as different.
  static bool IsEqual(const M& a, const M& b, bool exact)
  {
    for (int i = 0; i < 16; ++i)
      if (exact ? a.m[i] != b.m[i] : !KxFloatEqualT(a.m[i], b.m[i])) return false;
    return true;
  }
  // sign is 1 for addition and -1 for subtraction. Each element depends only on its own
  // counterpart, so a and b may be the same matrix.
  static void Elementwise(M& a, const M& b, T sign)
  {
    for (int i = 0; i < 16; ++i) a.m[i] += sign * b.m[i];
  }
  static void Scalar(M& a, T s)
  {
    for (auto& e : a.m) e *= s;
  }
  // Either pointer may be null, and that part is then skipped. The quaternion is read in the
  // standard form; GetRotationTransposed serves the other one.
  static void GetRotationWithTranslation(const M& a, Q* q, V* t)
  {
    if (t) t->Set(a.m[12], a.m[13], a.m[14]);
    if (q) GetRotationT<M, Q, T>(a, *q);
  }
  static void Print(const M& a)
  {
    // Prints mathematical rows rather than storage order: stepping by 4 picks one element per
    // column, so the translation appears as the last column.
    for (int r = 0; r < 4; ++r)
      KxTraceMessage(" %8.6f  %8.6f  %8.6f  %8.6f", static_cast<double>(a.m[r]),
                     static_cast<double>(a.m[r + 4]), static_cast<double>(a.m[r + 8]),
                     static_cast<double>(a.m[r + 12]));
  }
};

}  // namespace

// Defines the members shared by both classes; the arguments are matrix, element, vector and
// quaternion type. IsUndefined looks at m[0] alone. A column index outside 1 to 3 selects column
// 0. SetRotation with a translation writes it last, because SetRotationT clears it. GetInverse
// zeroes out before inverting, so a singular matrix yields all zeros; out must therefore be a
// different object, and Invert is the one to use in place. a *= b puts b on the right, so b acts
// first.
#define KX_MATRIX_COMMON(M, T, V, Q)                                     \
  M::M()                                                                 \
  {                                                                      \
    SetIdentityT(*this);                                                 \
  }                                                                      \
  void M::SetZero()                                                      \
  {                                                                      \
    MatrixOps<M, T, V, Q>::SetAll(*this, T(0));                          \
  }                                                                      \
  void M::SetAll(T value)                                                \
  {                                                                      \
    MatrixOps<M, T, V, Q>::SetAll(*this, value);                         \
  }                                                                      \
  void M::SetIdentity()                                                  \
  {                                                                      \
    SetIdentityT(*this);                                                 \
  }                                                                      \
  bool M::IsIdentity() const                                             \
  {                                                                      \
    return IsIdentityT(*this);                                           \
  }                                                                      \
  void M::SetUndefined()                                                 \
  {                                                                      \
    MatrixOps<M, T, V, Q>::SetAll(*this, MatrixLimits<T>::kUndefined);   \
  }                                                                      \
  bool M::IsUndefined() const                                            \
  {                                                                      \
    return m[0] > MatrixLimits<T>::kUndefinedLimit;                      \
  }                                                                      \
  T* M::operator[](int c)                                                \
  {                                                                      \
    return m + 4 * (c >= 1 && c <= 3 ? c : 0);                           \
  }                                                                      \
  const T* M::operator[](int c) const                                    \
  {                                                                      \
    return m + 4 * (c >= 1 && c <= 3 ? c : 0);                           \
  }                                                                      \
  M& M::operator+=(const M& b)                                           \
  {                                                                      \
    MatrixOps<M, T, V, Q>::Elementwise(*this, b, T(1));                  \
    return *this;                                                        \
  }                                                                      \
  M& M::operator-=(const M& b)                                           \
  {                                                                      \
    MatrixOps<M, T, V, Q>::Elementwise(*this, b, T(-1));                 \
    return *this;                                                        \
  }                                                                      \
  M& M::operator*=(T s)                                                  \
  {                                                                      \
    MatrixOps<M, T, V, Q>::Scalar(*this, s);                             \
    return *this;                                                        \
  }                                                                      \
  M& M::operator/=(T s)                                                  \
  {                                                                      \
    for (auto& e : m) e /= s;                                            \
    return *this;                                                        \
  }                                                                      \
  M M::operator-() const                                                 \
  {                                                                      \
    M r(*this);                                                          \
    MatrixOps<M, T, V, Q>::Scalar(r, T(-1));                             \
    return r;                                                            \
  }                                                                      \
  M M::operator+(const M& b) const                                       \
  {                                                                      \
    M r(*this);                                                          \
    r += b;                                                              \
    return r;                                                            \
  }                                                                      \
  M M::operator-(const M& b) const                                       \
  {                                                                      \
    M r(*this);                                                          \
    r -= b;                                                              \
    return r;                                                            \
  }                                                                      \
  M M::operator*(T s) const                                              \
  {                                                                      \
    M r(*this);                                                          \
    r *= s;                                                              \
    return r;                                                            \
  }                                                                      \
  void M::Multiply(const M& a, const M& b, M& out)                       \
  {                                                                      \
    MultiplyT(a, b, out);                                                \
  }                                                                      \
  M M::operator*(const M& b) const                                       \
  {                                                                      \
    M r;                                                                 \
    MultiplyT(*this, b, r);                                              \
    return r;                                                            \
  }                                                                      \
  M& M::operator*=(const M& b)                                           \
  {                                                                      \
    MultiplyT(*this, b, *this);                                          \
    return *this;                                                        \
  }                                                                      \
  bool M::operator==(const M& b) const                                   \
  {                                                                      \
    return MatrixOps<M, T, V, Q>::IsEqual(*this, b, true);               \
  }                                                                      \
  bool M::operator!=(const M& b) const                                   \
  {                                                                      \
    return !(*this == b);                                                \
  }                                                                      \
  bool M::IsEqual(const M& b, bool exact) const                          \
  {                                                                      \
    return MatrixOps<M, T, V, Q>::IsEqual(*this, b, exact);              \
  }                                                                      \
  void M::Translate(T tx, T ty, T tz)                                    \
  {                                                                      \
    TranslateT(*this, tx, ty, tz);                                       \
  }                                                                      \
  void M::Translate(const V& t)                                          \
  {                                                                      \
    TranslateT(*this, t.x, t.y, t.z);                                    \
  }                                                                      \
  void M::TranslateLocal(T tx, T ty, T tz)                               \
  {                                                                      \
    TranslateLocalT(*this, tx, ty, tz);                                  \
  }                                                                      \
  void M::Scale(T sx, T sy, T sz)                                        \
  {                                                                      \
    ScaleT(*this, sx, sy, sz);                                           \
  }                                                                      \
  void M::SetRotation(const Q& q)                                        \
  {                                                                      \
    SetRotationT<M, Q, T>(*this, q, false);                              \
  }                                                                      \
  void M::SetRotation(const Q& q, const V& t)                            \
  {                                                                      \
    SetRotationT<M, Q, T>(*this, q, false);                              \
    m[12] = t.x;                                                         \
    m[13] = t.y;                                                         \
    m[14] = t.z;                                                         \
  }                                                                      \
  void M::GetRotation(Q& q) const                                        \
  {                                                                      \
    GetRotationT<M, Q, T>(*this, q);                                     \
  }                                                                      \
  void M::GetRotation(Q* q, V* t) const                                  \
  {                                                                      \
    MatrixOps<M, T, V, Q>::GetRotationWithTranslation(*this, q, t);      \
  }                                                                      \
  void M::SetAxes(const V& ax, const V& ay, const V& az)                 \
  {                                                                      \
    SetAxesT(*this, ax, ay, az);                                         \
  }                                                                      \
  void M::GetAxes(V* ax, V* ay, V* az) const                             \
  {                                                                      \
    GetAxesT(*this, ax, ay, az);                                         \
  }                                                                      \
  void M::SetBasisChange(const V& a, const V& b, const V& c, const V& d) \
  {                                                                      \
    SetBasisChangeT(*this, a, b, c, d);                                  \
  }                                                                      \
  void M::Transpose()                                                    \
  {                                                                      \
    TransposeT(*this);                                                   \
  }                                                                      \
  void M::GetTransposed(M& out) const                                    \
  {                                                                      \
    out = *this;                                                         \
    TransposeT(out);                                                     \
  }                                                                      \
  void M::InvertRigid()                                                  \
  {                                                                      \
    InvertRigidT<M, T>(*this);                                           \
  }                                                                      \
  void M::GetRigidInverse(M& out) const                                  \
  {                                                                      \
    out = *this;                                                         \
    InvertRigidT<M, T>(out);                                             \
  }                                                                      \
  double M::Determinant() const                                          \
  {                                                                      \
    return DeterminantT(*this);                                          \
  }                                                                      \
  bool M::Invert(M& out) const                                           \
  {                                                                      \
    return InvertT<M, T>(*this, out);                                    \
  }                                                                      \
  void M::GetInverse(M& out) const                                       \
  {                                                                      \
    out.SetZero();                                                       \
    InvertT<M, T>(*this, out);                                           \
  }                                                                      \
  bool M::Invert()                                                       \
  {                                                                      \
    return InvertT<M, T>(*this, *this);                                  \
  }                                                                      \
  std::array<T, 4> M::GetDiagonal() const                                \
  {                                                                      \
    return {m[0], m[5], m[10], m[15]};                                   \
  }                                                                      \
  int M::GetNumNegativeDiagonal() const                                  \
  {                                                                      \
    return NumNegativeDiagonalT(*this);                                  \
  }                                                                      \
  bool M::IsRightHanded() const                                          \
  {                                                                      \
    return IsRightHandedT(*this);                                        \
  }                                                                      \
  void M::SetBlock(const T* values, int c0, int r0, int nc, int nr)      \
  {                                                                      \
    SetBlockT(*this, values, c0, r0, nc, nr);                            \
  }                                                                      \
  void M::GetBlock(T* values, int c0, int r0, int nc, int nr) const      \
  {                                                                      \
    GetBlockT(*this, values, c0, r0, nc, nr);                            \
  }                                                                      \
  void M::FillBlock(T value, int c0, int r0, int nc, int nr)             \
  {                                                                      \
    FillBlockT(*this, value, c0, r0, nc, nr);                            \
  }                                                                      \
  void M::Print() const                                                  \
  {                                                                      \
    MatrixOps<M, T, V, Q>::Print(*this);                                 \
  }

// The expansion stands outside the unnamed namespace because it defines class members with
// external linkage. A new shared member has to be declared in both classes, since both expansions
// define it.
KX_MATRIX_COMMON(KxMatrix4, float, KxVector, KxQuaternion)
KX_MATRIX_COMMON(KxMatrix4D, double, KxVectorD, KxQuaternionD)
#undef KX_MATRIX_COMMON

void KxMatrix4::Set(const float* values)
{
  // Takes sixteen elements already in column order. memcpy does not allow overlap, so values must
  // not point into this matrix.
  std::memcpy(m, values, sizeof m);
}
void KxMatrix4::Get(float* values) const
{
  std::memcpy(values, m, sizeof m);
}

void KxMatrix4::Set(const double* values)
{
  // Narrowing drops digits, and each value has to lie within the float range for the conversion to
  // be defined.
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(values[i]);
}

void KxMatrix4::Get(double* values) const
{
  for (int i = 0; i < 16; ++i) values[i] = m[i];
}

void KxMatrix4D::Set(const double* values)
{
  std::memcpy(m, values, sizeof m);
}
void KxMatrix4D::Get(double* values) const
{
  std::memcpy(values, m, sizeof m);
}

void KxMatrix4D::Set(const float* values)
{
  // The widening is exact, but the undefined marker is not translated: FLT_MAX arrives as about
  // 3.4e38, far below the 1e308 limit that the double IsUndefined tests. Ask the float matrix
  // before converting.
  for (int i = 0; i < 16; ++i) m[i] = values[i];
}

void KxMatrix4D::Get(float* values) const
{
  // As with the float Set from doubles, elements beyond the float range must not reach this cast;
  // a double matrix filled by SetUndefined holds DBL_MAX and is such a case.
  for (int i = 0; i < 16; ++i) values[i] = static_cast<float>(m[i]);
}

// Scales from the right by multiplying columns 0 to 2, so the scale acts before the existing
// transform. The translation in column 3 keeps its value, unlike in Scale.
void KxMatrix4::ScaleLocal(float sx, float sy, float sz)
{
  const float s[3] = {sx, sy, sz};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r) m[4 * c + r] *= s[c];
}

void KxMatrix4::Rotate(const KxVector& axis, float angle)
{
  // true selects the transposed form, so the turn is opposite to the one RotateRightHanded makes
  // for the same axis and angle.
  PreRotateT<KxMatrix4, KxQuaternion, KxVector, float>(*this, axis, angle, true);
}

void KxMatrix4::RotateRightHanded(const KxVector& axis, float angle)
{
  PreRotateT<KxMatrix4, KxQuaternion, KxVector, float>(*this, axis, angle, false);
}

void KxMatrix4D::Rotate(const KxVectorD& axis, double angle)
{
  // Passes false, the standard form, where the float Rotate passes true. Code moved from one
  // precision to the other has to take this into account; RotateRightHanded is the float member
  // that uses the same form.
  PreRotateT<KxMatrix4D, KxQuaternionD, KxVectorD, double>(*this, axis, angle, false);
}

void KxMatrix4::SetRotationTransposed(const KxQuaternion& q)
{
  SetRotationT<KxMatrix4, KxQuaternion, float>(*this, q, true);
}

void KxMatrix4::SetRotationTransposed(const KxQuaternion& q, const KxVector& t)
{
  SetRotationT<KxMatrix4, KxQuaternion, float>(*this, q, true);
  // Stored after SetRotationT, which resets these elements to 0. The translation itself is not
  // transposed or rotated.
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
}

void KxMatrix4::GetRotationTransposed(KxQuaternion& q) const
{
  GetRotationTransposed(&q, nullptr);
}

// Undoes SetRotationTransposed. It mirrors GetRotationT, but each difference of off-diagonal
// elements has its sign reversed, while the sums in the switch stay the same because they are
// symmetric. Reading a standard-form matrix here gives the opposite rotation. The translation is
// delivered first, so it is set even when the quaternion falls back to the identity.
void KxMatrix4::GetRotationTransposed(KxQuaternion* qp, KxVector* t) const
{
  if (t) t->Set(m[12], m[13], m[14]);
  if (!qp) return;
  KxQuaternion& q = *qp;
  q.Set(0.0f, 0.0f, 0.0f, 1.0f);
  const float tr = m[0] + m[5] + m[10];
  // The trace plus 1 is 4 * w * w for a rotation, so this branch serves any w that does not
  // vanish; GetRotationT leaves it earlier, at a trace of about 0. An exact half turn has trace -1
  // and goes to the switch.
  if (tr + 1.0f > 0.0f) {
    const float s = 0.5f / std::sqrt(tr + 1.0f);
    q.Set((m[9] - m[6]) * s, (m[2] - m[8]) * s, (m[4] - m[1]) * s, 0.25f / s);
    return;
  }
  switch (LargestDiagonal(m)) {
    case 0: {
      const float f = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
      // f is 0 or NaN when the elements do not belong to a rotation, NaN coming from the root of a
      // negative number. The identity stored above then stays as the result.
      if (KxIsZero(f) || std::isnan(f)) return;
      q.Set(f / 4.0f, (m[4] + m[1]) / f, (m[8] + m[2]) / f, (m[9] - m[6]) / f);
      break;
    }
    case 1: {
      const float f = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
      if (KxIsZero(f) || std::isnan(f)) return;
      q.Set((m[4] + m[1]) / f, f / 4.0f, (m[9] + m[6]) / f, (m[2] - m[8]) / f);
      break;
    }
    default: {
      const float f = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
      if (KxIsZero(f) || std::isnan(f)) return;
      q.Set((m[8] + m[2]) / f, (m[9] + m[6]) / f, f / 4.0f, (m[4] - m[1]) / f);
      break;
    }
  }
}

double KxDeterminant2(double a, double b, double c, double d)
{
  return a * d - b * c;
}

// Arguments are given row by row and expanded along the first row. The plain order matters to
// Minor and IsRightHandedT, since exchanging two rows would flip the sign they rely on.
double KxDeterminant3(double a11, double a12, double a13, double a21, double a22, double a23,
                      double a31, double a32, double a33)
{
  return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
         a13 * (a21 * a32 - a22 * a31);
}

// Finds the rigid motion that turns two source directions onto two target directions and, if both
// points are given, moves one point onto the other. source and target must each hold two vectors.
// The first direction is matched first; the second is then matched by a turn that leaves the first
// in place, which requires both pairs to enclose the same angle, normally a right angle.
bool KxComputeAlignment(const KxVector* source, const KxVector* target, const KxVector* sourcePoint,
                        const KxVector* targetPoint, KxMatrix4& out)
{
  KxQuaternion q(0.0f, 0.0f, 0.0f, 1.0f);
  const float a = source[0].GetAngle(target[0], 0);
  if (!KxIsZero(a)) {
    KxVector axis = source[0].Cross(target[0]);
    // Opposite directions have no cross product to serve as axis. target[1] takes its place, which
    // gives a half turn onto target[0] only if the two target directions are perpendicular.
    if (axis.IsZero(true)) axis = target[1];
    q.FromAxisAngle(axis, -a);
  }
  // The transposed form of the quaternion of -a is the rotation by +a.
  out.SetRotationTransposed(q);
  // The remaining angle has to be measured after the first turn, so the second source direction is
  // carried along by it. With source x, y and target y, -x, the quarter turn about z already takes
  // y to -x, and no second turn is needed.
  KxVector s1 = source[1];
  s1.TransformVector(out);
  const float b = s1.GetAngle(target[1], 0);
  if (!KxIsZero(b)) {
    KxVector axis = s1.Cross(target[1]);
    // When s1 and target[1] are both perpendicular to target[0], their cross product lies along
    // target[0], so turning about it keeps the first match. If they are opposite, target[0] itself
    // is that axis.
    if (axis.IsZero(true)) axis = target[0];
    KxQuaternion q2;
    q2.FromAxisAngle(axis, -b);
    q.Multiply(q2, q);
  }
  // Rebuilt from the combined quaternion, because out so far holds the first turn only. This also
  // leaves the translation at 0 for the step below.
  out.SetRotationTransposed(q);
  if (sourcePoint && targetPoint) {
    // The point is sent through the finished rotation, and the missing distance is added as an
    // outer translation. If the rotation takes source point (1, 0, 0) to (0, 1, 0) and the target
    // point is (5, 5, 0), the translation is (5, 4, 0). With either pointer null, out stays a pure
    // rotation.
    KxVector image = *sourcePoint;
    image.Transform(out);
    out.Translate(*targetPoint - image);
  }
  return true;
}
