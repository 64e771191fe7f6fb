/*
 * Implements 3D vector arithmetic in single and double precision: lengths, angles, rotations,
 * matrix transforms, projections, distances and sphere hits, plus inverse-distance interpolation
 * over listed points. An algorithm that both precisions need is one template in the unnamed
 * namespace, and the member functions forward to it with their own component type. Some templates
 * call back into the members, as the axis rotation does to normalise its axis. Nothing is kept
 * between calls; degenerate input is answered with a bool, a zero vector or the undefined marker.
 */
#include "KxVector.h"

#include "KxMatrix4.h"
#include "KxQuaternion.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

// The typed vector arrays store and copy vectors as packed plain memory.
static_assert(sizeof(KxVector) == 3 * sizeof(float) && std::is_trivially_copyable<KxVector>::value,
              "packed");
static_assert(sizeof(KxVectorD) == 3 * sizeof(double) &&
                  std::is_trivially_copyable<KxVectorD>::value,
              "packed");

// The extern declarations in the header give these constants external linkage; without that
// include, a const at namespace scope would be private to this file.
const KxVector KX_VECTOR_ONE(1.0f, 1.0f, 1.0f);
const KxVector KX_VECTOR_X(1.0f, 0.0f, 0.0f);
const KxVector KX_VECTOR_Y(0.0f, 1.0f, 0.0f);
const KxVector KX_VECTOR_Z(0.0f, 0.0f, 1.0f);
const KxVector KX_VECTOR_NEG_X(-1.0f, 0.0f, 0.0f);
const KxVector KX_VECTOR_NEG_Y(0.0f, -1.0f, 0.0f);
const KxVector KX_VECTOR_NEG_Z(0.0f, 0.0f, -1.0f);
const KxVector KX_VECTOR_UNDEFINED(FLT_MAX, FLT_MAX, FLT_MAX);
const KxVectorD KX_VECTORD_ONE(1.0, 1.0, 1.0);
const KxVectorD KX_VECTORD_X(1.0, 0.0, 0.0);
const KxVectorD KX_VECTORD_Y(0.0, 1.0, 0.0);
const KxVectorD KX_VECTORD_Z(0.0, 0.0, 1.0);
const KxVectorD KX_VECTORD_NEG_X(-1.0, 0.0, 0.0);
const KxVectorD KX_VECTORD_NEG_Y(0.0, -1.0, 0.0);
const KxVectorD KX_VECTORD_NEG_Z(0.0, 0.0, -1.0);
const KxVectorD KX_VECTORD_UNDEFINED(DBL_MAX, DBL_MAX, DBL_MAX);

namespace {

// One body per algorithm for both precisions. T is the component type, V the vector.
template <class T>
struct Precision;
template <>
struct Precision<float> {
  static constexpr float kPi = 3.1415927f;
  // Cosines beyond this limit count as exactly parallel or opposite. Angles below about 0.0014 rad
  // (0.08 degrees) become 0, and a cosine that rounding pushed past 1 does not reach acos.
  static constexpr float kAngleLimit = 0.999999f;
};
template <>
struct Precision<double> {
  static constexpr double kPi = 3.14159265358979323846;
  static constexpr double kAngleLimit = 0.999999999;
};

template <class V>
auto SquaredLengthOf(const V& v)
{
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

template <class V>
bool IsZeroT(const V& v, bool exact)
{
  if (exact) return v.x == 0 && v.y == 0 && v.z == 0;
  return KxIsZero(v.x) && KxIsZero(v.y) && KxIsZero(v.z);
}

template <class V>
bool NormalizeT(V& v)
{
  const auto d = SquaredLengthOf(v);
  // The negated comparison also catches a NaN length. In single precision only 0 or NaN ends here,
  // since float cannot hold values near 1e-60: components around 1e-23 already square to 0.
  if (!(d > 1e-60)) {
    v.Set(0, 0, 0);
    return false;
  }
  const auto f = 1 / std::sqrt(d);
  v.Set(v.x * f, v.y * f, v.z * f);
  return true;
}

template <class V, class T>
bool SetLengthT(V& v, T length)
{
  const T d = SquaredLengthOf(v);
  if (d < 1e-60 || length == 0) {
    v.Set(0, 0, 0);
    return length == 0;
  }
  // The divisor is current over wanted length: (3, 4, 0) with length 10 gives 5 / 10 = 0.5 and so
  // (6, 8, 0). A negative length reverses the direction.
  const T f = std::sqrt(d) / length;
  v.Set(v.x / f, v.y / f, v.z / f);
  return true;
}

// Signed maximum, unlike GetMaxAbsIndexT: (1, -5, 3) gives 3 at index 2 here, but index 1 there.
// In both, a tie keeps the lower index.
template <class V, class T>
T GetMaxComponentT(const V& v, int* index)
{
  T best = v.x;
  int k = 0;
  if (v.y > best) {
    best = v.y;
    k = 1;
  }
  if (v.z > best) {
    best = v.z;
    k = 2;
  }
  if (index) *index = k;
  return best;
}

template <class V>
int GetMaxAbsIndexT(const V& v)
{
  const auto ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  int k = 0;
  auto best = ax;
  if (ay > best) {
    best = ay;
    k = 1;
  }
  if (az > best) k = 2;
  return k;
}

template <class V, class T>
T GetAngleT(const V& a, const V& b, int degrees)
{
  // One root over the product of the squared lengths stands for both lengths; the test after it
  // keeps a zero out of the division.
  const T p = std::sqrt(SquaredLengthOf(a) * SquaredLengthOf(b));
  if (KxIsZero(p)) return 0;
  const T c = (a.x * b.x + a.y * b.y + a.z * b.z) / p;
  T angle;
  if (c < -Precision<T>::kAngleLimit)
    angle = Precision<T>::kPi;
  else if (c > Precision<T>::kAngleLimit)
    angle = 0;
  else
    angle = std::acos(c);
  return degrees ? angle * T(180) / Precision<T>::kPi : angle;
}

template <class V, class T>
void RotateXT(V& v, T c, T s)
{
  // Both results are computed before either is stored, because each needs the old y and z. A
  // quarter turn (c = 0, s = 1) takes (0, 1, 0) to (0, 0, 1).
  const T y = v.y * c - v.z * s;
  const T z = v.y * s + v.z * c;
  v.y = y;
  v.z = z;
}

template <class V, class T>
void RotateYT(V& v, T c, T s)
{
  // The sine signs are swapped against the other two axes, since a right-handed turn about y takes
  // z towards x: a quarter turn makes (0, 0, 1) into (1, 0, 0).
  const T x = v.x * c + v.z * s;
  const T z = v.z * c - v.x * s;
  v.x = x;
  v.z = z;
}

template <class V, class T>
void RotateZT(V& v, T c, T s)
{
  const T x = v.x * c - v.y * s;
  const T y = v.x * s + v.y * c;
  v.x = x;
  v.y = y;
}

template <class V, class T>
void RotateAxisT(V& v, V axis, T angle)
{
  // The axis is a copy, so normalising it leaves the caller's vector alone, even when a vector is
  // rotated about itself.
  if (!axis.Normalize()) return;
  const T c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const T ax = axis.x, ay = axis.y, az = axis.z;
  // Rodrigues' rotation matrix, valid only for a unit axis. For the axis (0, 0, 1) it reduces to
  // RotateZT.
  const T x = (t * ax * ax + c) * v.x + (t * ax * ay - az * s) * v.y + (t * ax * az + ay * s) * v.z;
  const T y = (t * ax * ay + az * s) * v.x + (t * ay * ay + c) * v.y + (t * ay * az - ax * s) * v.z;
  const T z = (t * ax * az - ay * s) * v.x + (t * ay * az + ax * s) * v.y + (t * az * az + c) * v.z;
  v.Set(x, y, z);
}

template <class V>
V GetPerpendicularT(const V& v)
{
  // The result is not of unit length. (2, 0, 4) gives (1, 0, -0.5), whose dot product with it is 2
  // - 2 = 0. The tests ensure a non-zero divisor; a vector along x, or a zero one, gets the y
  // axis.
  if (v.z != 0) return V(1, 0, -v.x / v.z);
  if (v.y != 0) return V(1, -v.x / v.y, 0);
  return V(0, 1, 0);
}

template <class V, class M>
void TransformT(V& v, const M& mat, bool withTranslation)
{
  // The matrix is stored column by column: elements 0 to 2 are the image of the x axis and 12 to
  // 14 the translation. Points need the translation, directions must go without it. The bottom row
  // is not used, so there is no perspective divide.
  const auto* m = mat.m;
  const auto x = m[0] * v.x + m[4] * v.y + m[8] * v.z;
  const auto y = m[1] * v.x + m[5] * v.y + m[9] * v.z;
  const auto z = m[2] * v.x + m[6] * v.y + m[10] * v.z;
  if (withTranslation)
    v.Set(x + m[12], y + m[13], z + m[14]);
  else
    v.Set(x, y, z);
}

template <class V, class T>
bool IntersectSegmentSphereT(const V& p0, const V& p1, const V& centre, T radius, V& hit,
                             const V& undefined)
{
  // The hit is overwritten before the inputs are read, so it must not be the same object as an end
  // point or the centre.
  hit = undefined;
  const V d(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
  const V e(p0.x - centre.x, p0.y - centre.y, p0.z - centre.z);
  const T a = SquaredLengthOf(d);
  // Solves |e + t * d| = radius for t, where t runs from 0 at p0 to 1 at p1. From (0, 0, 0) to
  // (10, 0, 0) with centre (5, 0, 0) and radius 2: a = 100, b = -100, c = 21, disc = 1600, so t is
  // 0.7 or 0.3 and the hit is (3, 0, 0).
  const T b = 2 * (e.x * d.x + e.y * d.y + e.z * d.z);
  const T c = SquaredLengthOf(e) - radius * radius;
  const T disc = b * b - 4 * a * c;
  // A tangent line has disc 0 and still counts. A segment without length never hits, even inside
  // the sphere, and must leave before the division by a.
  if (disc < 0 || a == 0) return false;
  const T root = std::sqrt(disc);
  const T t1 = (root - b) / (2 * a);
  const T t2 = (-b - root) / (2 * a);
  const bool in1 = t1 >= 0 && t1 <= 1;
  const bool in2 = t2 >= 0 && t2 <= 1;
  T t;
  // As a is positive, t2 is the entry and t1 the exit. A start inside the sphere makes t2
  // negative, which leaves the exit.
  if (in1)
    t = in2 && t2 <= t1 ? t2 : t1;
  else if (in2)
    t = t2;
  else
    return false;
  hit = V(p0.x + t * d.x, p0.y + t * d.y, p0.z + t * d.z);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- KxVector

KxVector::KxVector(const KxVectorD& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
{}

KxVector& KxVector::operator=(const KxVectorD& v)
{
  Set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
  return *this;
}

float KxVector::Length() const
{
  return std::sqrt(SquaredLength());
}

bool KxVector::IsEqual(const KxVector& v) const
{
  return KxFloatEqual(x, v.x) && KxFloatEqual(y, v.y) && KxFloatEqual(z, v.z);
}

bool KxVector::IsZero(bool exact) const
{
  return IsZeroT(*this, exact);
}
void KxVector::SetUndefined()
{
  *this = KX_VECTOR_UNDEFINED;
}
bool KxVector::Normalize()
{
  return NormalizeT(*this);
}

KxVector KxVector::GetNormalized() const
{
  KxVector v(*this);
  v.Normalize();
  return v;
}

bool KxVector::SetLength(float length)
{
  return SetLengthT(*this, length);
}

void KxVector::Round()
{
  Set(KxRound(x), KxRound(y), KxRound(z));
}

float KxVector::GetMaxComponent(int* index) const
{
  return GetMaxComponentT<KxVector, float>(*this, index);
}
int KxVector::GetMaxAbsComponentIndex() const
{
  return GetMaxAbsIndexT(*this);
}
float KxVector::SquaredDistance(const KxVector& v) const
{
  return (*this - v).SquaredLength();
}
float KxVector::Distance(const KxVector& v) const
{
  return std::sqrt(SquaredDistance(v));
}
float KxVector::GetAngle(const KxVector& v, int degrees) const
{
  return GetAngleT<KxVector, float>(*this, v, degrees);
}

bool KxVector::IsParallel(const KxVector& v) const
{
  const float a[3] = {x, y, z};
  const float b[3] = {v.x, v.y, v.z};
  // k is the factor that would turn the other vector into this one, taken from its first component
  // that is not near 0: (2, 4, 6) against (1, 2, 3) gives k = 2. The second loop then checks all
  // three components with it.
  float k = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (!KxIsZero(b[i])) {
      k = a[i] / b[i];
      break;
    }
    if (!KxIsZero(a[i])) return false;
  }
  for (int i = 0; i < 3; ++i)
    if (!KxFloatEqual(k * b[i], a[i])) return false;
  return true;
}

void KxVector::Transform(const KxMatrix4& m)
{
  TransformT(*this, m, true);
}
void KxVector::TransformVector(const KxMatrix4& m)
{
  TransformT(*this, m, false);
}
void KxVector::RotateX(float angle)
{
  RotateXT(*this, std::cos(angle), std::sin(angle));
}
void KxVector::RotateY(float angle)
{
  RotateYT(*this, std::cos(angle), std::sin(angle));
}
void KxVector::RotateZ(float angle)
{
  RotateZT(*this, std::cos(angle), std::sin(angle));
}
void KxVector::Rotate(KxVector axis, float angle)
{
  RotateAxisT(*this, axis, angle);
}

void KxVector::Rotate(const KxQuaternion& q)
{
  KxVector axis;
  float angle = 0.0f;
  q.ToAxisAngle(axis, angle);
  Rotate(axis, angle);
}

namespace {

// v becomes its part along the in-plane direction d = n x (v x n); false, v unchanged,
// when |d| is too short by the caller's test.
template <class TooShort>
bool kxvector_ProjectInPlane(KxVector& v, const KxVector& normal, TooShort tooShort)
{
  // For v = (1, 2, 3) and n = (0, 0, 2), d is (4, 8, 0), and the part of v along it is (1, 2, 0).
  // The normal need not have unit length, but |d| grows with its square, so the meaning of a fixed
  // threshold depends on the normal's length.
  KxVector d = normal.Cross(v.Cross(normal));
  const float len = d.Length();
  if (tooShort(len)) return false;
  d *= 1.0f / len;
  v = d * d.Dot(v);
  return true;
}

}  // namespace

bool KxVector::ProjectOntoPlane(const KxVector& normal)
{
  return kxvector_ProjectInPlane(*this, normal, [](float len) { return KxIsZero(len); });
}

bool KxVector::ProjectOntoPlane(const KxVector& normal, float tolerance)
{
  // The negated comparison makes a NaN length count as too short, so v is kept.
  return kxvector_ProjectInPlane(*this, normal,
                                 [tolerance](float len) { return !(len >= tolerance); });
}

bool KxVector::MakePerpendicularTo(const KxVector& normal)
{
  return ProjectOntoPlane(normal, 1e-30f);
}

KxVector KxVector::GetPerpendicular() const
{
  return GetPerpendicularT(*this);
}

float KxVector::SquaredDistanceToLine(const KxVector& lineEnd, const KxVector& point) const
{
  const KxVector d = lineEnd - *this;
  const KxVector q = point - *this;
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return q.SquaredLength();
  // t is not limited to 0..1, so the foot may lie beyond either point. From (0, 0, 0) to (4, 0, 0)
  // with the point (6, 3, 0), t is 1.5 and the result 9; SquaredDistanceToSegment measures from
  // the end instead and gives 4 + 9 = 13.
  const float t = d.Dot(q) / d.SquaredLength();
  return (point - (*this + d * t)).SquaredLength();
}

float KxVector::DistanceToLine(const KxVector& lineEnd, const KxVector& point) const
{
  return std::sqrt(SquaredDistanceToLine(lineEnd, point));
}

float KxVector::SquaredDistanceToSegment(const KxVector& segmentEnd, const KxVector& point) const
{
  const KxVector d = segmentEnd - *this;
  const float l = d.SquaredLength();
  if (l <= 0.0f) return (point - *this).SquaredLength();
  const float t = (point - *this).Dot(d) / l;
  if (t <= 0.0f) return (point - *this).SquaredLength();
  if (t >= 1.0f) return (point - segmentEnd).SquaredLength();
  return (*this + d * t - point).SquaredLength();
}

bool KxVector::IntersectSegmentSphere(const KxVector& end, const KxVector& centre, float radius,
                                      KxVector& hit) const
{
  return IntersectSegmentSphereT(*this, end, centre, radius, hit, KX_VECTOR_UNDEFINED);
}

// ---------------------------------------------------------------- KxVectorD

double KxVectorD::Length() const
{
  return std::sqrt(SquaredLengthOf(*this));
}
bool KxVectorD::IsZero(bool exact) const
{
  return IsZeroT(*this, exact);
}
void KxVectorD::SetUndefined()
{
  *this = KX_VECTORD_UNDEFINED;
}

bool KxVectorD::IsUndefined() const
{
  return x > KX_DOUBLE_UNDEFINED_LIMIT || y > KX_DOUBLE_UNDEFINED_LIMIT ||
         z > KX_DOUBLE_UNDEFINED_LIMIT;
}

bool KxVectorD::Normalize()
{
  return NormalizeT(*this);
}

KxVectorD KxVectorD::GetNormalized() const
{
  KxVectorD v(*this);
  v.Normalize();
  return v;
}

bool KxVectorD::SetLength(double length)
{
  return SetLengthT(*this, length);
}
double KxVectorD::GetMaxComponent(int* index) const
{
  return GetMaxComponentT<KxVectorD, double>(*this, index);
}
int KxVectorD::GetMaxAbsComponentIndex() const
{
  return GetMaxAbsIndexT(*this);
}
double KxVectorD::SquaredDistance(const KxVectorD& v) const
{
  return SquaredLengthOf(*this - v);
}
double KxVectorD::Distance(const KxVectorD& v) const
{
  return std::sqrt(SquaredDistance(v));
}
double KxVectorD::GetAngle(const KxVectorD& v, int degrees) const
{
  return GetAngleT<KxVectorD, double>(*this, v, degrees);
}
void KxVectorD::Transform(const KxMatrix4& m)
{
  TransformT(*this, m, true);
}
void KxVectorD::TransformVector(const KxMatrix4& m)
{
  TransformT(*this, m, false);
}
void KxVectorD::Transform(const KxMatrix4D& m)
{
  TransformT(*this, m, true);
}
void KxVectorD::TransformVector(const KxMatrix4D& m)
{
  TransformT(*this, m, false);
}
void KxVectorD::RotateX(double angle)
{
  RotateXT(*this, std::cos(angle), std::sin(angle));
}
void KxVectorD::RotateY(double angle)
{
  RotateYT(*this, std::cos(angle), std::sin(angle));
}
void KxVectorD::RotateZ(double angle)
{
  RotateZT(*this, std::cos(angle), std::sin(angle));
}
void KxVectorD::Rotate(KxVectorD axis, double angle)
{
  RotateAxisT(*this, axis, angle);
}

void KxVectorD::Rotate(const KxQuaternionD& q)
{
  KxVectorD axis;
  double angle = 0.0;
  q.ToAxisAngle(axis, angle);
  Rotate(axis, angle);
}

KxVectorD KxVectorD::GetPerpendicular() const
{
  return GetPerpendicularT(*this);
}

// ---------------------------------------------------------------- free helpers

void KxRotateX(KxVector* v, float cosine, float sine)
{
  // Cosine and sine must belong to one angle; a pair whose squares do not add up to 1 also scales
  // the vector.
  if (v) RotateXT(*v, cosine, sine);
}

void KxRotateY(KxVector* v, float cosine, float sine)
{
  if (v) RotateYT(*v, cosine, sine);
}

void KxRotateZ(KxVector* v, float cosine, float sine)
{
  if (v) RotateZT(*v, cosine, sine);
}

void KxComputeCentroid(KxVector& centroid, const KxVector* points, int count)
{
  // Cleared before the points are read, so the centroid must not be one of them.
  centroid.Set(0.0f, 0.0f, 0.0f);
  // No points have no centre; a division by the zero count would give NaN.
  if (!points || count < 1) return;
  for (int i = 0; i < count; ++i) centroid += points[i];
  centroid *= 1.0f / static_cast<float>(count);
}

bool KxIntersectSegmentSphere(const KxVectorD& start, const KxVectorD& end, const KxVectorD& centre,
                              double radius, KxVectorD& hit)
{
  return IntersectSegmentSphereT(start, end, centre, radius, hit, KX_VECTORD_UNDEFINED);
}

void KxInverseDistanceInterpolate(const KxVector* points, const int* indices, int count,
                                  const float* scalars, const KxVector* vectors, int powerMode,
                                  const KxVector& query, float* scalarOut, KxVector* vectorOut)
{
  if (!points || !indices) return;
  // Null points or indices have returned before this, with the outputs untouched. From here
  // vectorOut must not point at the query or into the input arrays, which are read after it is
  // cleared.
  if (scalarOut) *scalarOut = 0.0f;
  if (vectorOut) vectorOut->Set(0.0f, 0.0f, 0.0f);
  const int n = count < 16 ? count : 16;
  float base[16];
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    const int k = indices[i];
    const float d[3] = {query.x - points[k].x, query.y - points[k].y, query.z - points[k].z};
    float w = 0.0f;
    for (float di : d)
      if (!(std::fabs(di) < 1e-18f)) w += di * di;
    if (powerMode == 1)
      base[i] = w;
    else
      base[i] = w < 1e-18f ? 0.0f : w * w;
    // Catches a distance below about 1e-15 in mode 1, or 3e-8 otherwise, before its reciprocal
    // swamps the sum. Nothing has been accumulated yet, so the neighbour's values stand alone.
    if (std::fabs(base[i]) < 1e-30f) {
      if (scalarOut && scalars) *scalarOut = scalars[k];
      if (vectorOut && vectors) *vectorOut = vectors[k];
      return;
    }
    sum += 1.0f / base[i];
  }
  for (int i = 0; i < n; ++i) {
    const int k = indices[i];
    // Dividing by the sum makes the weights add up to 1. Neighbours at distances 1 and 2 in mode 1
    // have bases 1 and 4 and sum 1.25, hence weights 0.8 and 0.2.
    const float f = 1.0f / (sum * base[i]);
    if (scalarOut && scalars) *scalarOut += scalars[k] * f;
    if (vectorOut && vectors) *vectorOut += vectors[k] * f;
  }
}
