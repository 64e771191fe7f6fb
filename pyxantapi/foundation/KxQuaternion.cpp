/*
 * Implements rotation arithmetic once as templates and instantiates it for the float and double
 * quaternion classes, whose methods only forward. Rotations enter through an axis and angle, are
 * combined or interpolated, and can be turned back into an axis and angle. Multiplication
 * renormalizes its result, while interpolation leaves that to the caller.
 */
#include "KxQuaternion.h"

#include "KxVector.h"

#include <cmath>

namespace {

template <class Q, class V, class T>
void FromAxisAngleT(Q& q, V axis, T angle)
{
  // The axis is a copy, so normalizing it does not touch the caller's vector.
  axis.Normalize();
  // Evaluated in double so that the float and double forms agree closely.
  const double half = static_cast<double>(angle) / 2.0;
  // A quarter turn about z has a half angle of 45 degrees and gives about (0, 0, 0.7071, 0.7071).
  const T s = static_cast<T>(std::sin(half));
  q.x = axis.x * s;
  q.y = axis.y * s;
  q.z = axis.z * s;
  q.w = static_cast<T>(std::cos(half));
}

template <class Q, class V, class T>
void ToAxisAngleT(const Q& q, V& axis, T& angle)
{
  // Rounding can push |w| of a unit quaternion just past 1; acos and the square root
  // would then give NaN for both outputs.
  T w = q.w;
  if (w > T(1))
    w = T(1);
  else if (w < T(-1))
    w = T(-1);
  // The clamped w puts the angle between 0 and 2 pi.
  angle = 2 * std::acos(w);
  T s = std::sqrt(1 - w * w);
  // Near a zero or full turn the divisor almost vanishes. Dividing by 1 instead returns the tiny
  // vector part, so the axis then does not have unit length.
  if (std::fabs(s) < T(5e-4)) s = 1;
  axis.Set(q.x / s, q.y / s, q.z / s);
}

template <class Q, class T>
T NormalizeT(Q& q)
{
  const T len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!KxIsZero(len)) {
    q.x /= len;
    q.y /= len;
    q.z /= len;
    q.w /= len;
  }
  return len;
}

template <class Q>
void MultiplyT(const Q& a, const Q& b, Q& out)
{
  // Built in a local because out may be one of the factors, which are still being read.
  Q r;
  r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
  r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
  // Keeps rounding errors from piling up over long chains of products.
  r.Normalize();
  out = r;
}

template <class Q, class T>
void SlerpT(const Q& q1, const Q& q2in, T t, Q& out)
{
  Q q2 = q2in;
  // The dot product is the cosine of the angle between the two. A quaternion and its negative
  // describe the same rotation, so a negative value means that flipping q2 gives the shorter way.
  T c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
  if (c < 0) {
    q2.x = -q2.x;
    q2.y = -q2.y;
    q2.z = -q2.z;
    q2.w = -q2.w;
    c = -c;
  }
  T w1 = 1 - t, w2 = t;
  // For nearly equal inputs the sine approaches zero, so the plain weights 1 - t and t stay in
  // use. This also keeps a dot product rounded above 1 away from acos. At c = 0 and t = 0.5 both
  // weights are about 0.7071.
  if (1 - c > T(1e-4)) {
    const T om = std::acos(c);
    const T so = std::sin(om);
    w1 = std::sin((1 - t) * om) / so;
    w2 = std::sin(t * om) / so;
  }
  out.x = w1 * q1.x + w2 * q2.x;
  out.y = w1 * q1.y + w2 * q2.y;
  out.z = w1 * q1.z + w2 * q2.z;
  out.w = w1 * q1.w + w2 * q2.w;
}

}  // namespace

void KxQuaternion::FromAxisAngle(KxVector axis, float angle)
{
  FromAxisAngleT(*this, axis, angle);
}

void KxQuaternion::FromAxisAngle(float ax, float ay, float az, float angle)
{
  FromAxisAngleT(*this, KxVector(ax, ay, az), angle);
}

void KxQuaternion::ToAxisAngle(KxVector& axis, float& angle) const
{
  ToAxisAngleT(*this, axis, angle);
}
float KxQuaternion::Normalize()
{
  // The scalar type appears only as the return type, so it cannot be deduced and is spelled out.
  return NormalizeT<KxQuaternion, float>(*this);
}
void KxQuaternion::Multiply(const KxQuaternion& q, KxQuaternion& out) const
{
  MultiplyT(*this, q, out);
}

void KxQuaternion::Slerp(const KxQuaternion& q1, const KxQuaternion& q2, float t, KxQuaternion& out)
{
  SlerpT(q1, q2, t, out);
}

void KxQuaternionD::FromAxisAngle(KxVectorD axis, double angle)
{
  FromAxisAngleT(*this, axis, angle);
}

void KxQuaternionD::FromAxisAngle(double ax, double ay, double az, double angle)
{
  FromAxisAngleT(*this, KxVectorD(ax, ay, az), angle);
}

void KxQuaternionD::ToAxisAngle(KxVectorD& axis, double& angle) const
{
  ToAxisAngleT(*this, axis, angle);
}
double KxQuaternionD::Normalize()
{
  return NormalizeT<KxQuaternionD, double>(*this);
}
void KxQuaternionD::Multiply(const KxQuaternionD& q, KxQuaternionD& out) const
{
  MultiplyT(*this, q, out);
}

void KxQuaternionD::Slerp(const KxQuaternionD& q1, const KxQuaternionD& q2, double t,
                          KxQuaternionD& out)
{
  SlerpT(q1, q2, t, out);
}
