// Rotations as quaternions (x, y, z vector part, w scalar part); the identity is
// (0, 0, 0, 1). View navigation composes and interpolates them and turns them into
// matrices (KxMatrix4::SetRotation).
#ifndef KXQUATERNION_H
#define KXQUATERNION_H

class KxVector;
class KxVectorD;

class KxQuaternion {
 public:
  float x, y, z, w;

  KxQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
  KxQuaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

  void Set(float ax, float ay, float az, float aw)
  {
    x = ax;
    y = ay;
    z = az;
    w = aw;
  }
  // Rotation by angle (radians) about the axis, which is normalized first; a zero
  // axis gives (0, 0, 0, cos(angle / 2)).
  void FromAxisAngle(KxVector axis, float angle);
  void FromAxisAngle(float ax, float ay, float az, float angle);
  // The identity gives the axis (0, 0, 0) and the angle 0.
  void ToAxisAngle(KxVector& axis, float& angle) const;
  // Returns the length before normalizing; a zero quaternion is left as it is.
  float Normalize();
  // out = this * q, normalized: q is applied first. out may be this or q.
  void Multiply(const KxQuaternion& q, KxQuaternion& out) const;
  // Shorter-arc spherical interpolation; the result is not normalized.
  static void Slerp(const KxQuaternion& q1, const KxQuaternion& q2, float t, KxQuaternion& out);

  bool operator==(const KxQuaternion& q) const
  {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
  bool operator!=(const KxQuaternion& q) const { return !(*this == q); }
};

class KxQuaternionD {
 public:
  double x, y, z, w;

  KxQuaternionD() : x(0.0), y(0.0), z(0.0), w(1.0) {}
  KxQuaternionD(double ax, double ay, double az, double aw) : x(ax), y(ay), z(az), w(aw) {}

  void FromAxisAngle(KxVectorD axis, double angle);
  void FromAxisAngle(double ax, double ay, double az, double angle);
  void ToAxisAngle(KxVectorD& axis, double& angle) const;
  double Normalize();
  void Multiply(const KxQuaternionD& q, KxQuaternionD& out) const;
  static void Slerp(const KxQuaternionD& q1, const KxQuaternionD& q2, double t, KxQuaternionD& out);

  bool operator==(const KxQuaternionD& q) const
  {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
  bool operator!=(const KxQuaternionD& q) const { return !(*this == q); }
};

#endif
