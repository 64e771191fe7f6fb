// 3D vectors in single (KxVector) and double (KxVectorD) precision: points,
// directions, normals and displacements. Plain values of exactly three components
// (the typed vector arrays store them packed); no allocation, no error records.
#ifndef KXVECTOR_H
#define KXVECTOR_H

#include "KxMath.h"  // undefined markers and tolerant comparison used inline below

class KxMatrix4;
class KxMatrix4D;
class KxQuaternion;
class KxQuaternionD;
class KxVectorD;

class KxVector {
 public:
  float x, y, z;

  // constexpr so that the library constants are ready before any dynamic initialiser.
  constexpr KxVector() : x(0.0f), y(0.0f), z(0.0f) {}
  constexpr KxVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  explicit KxVector(const KxVectorD& v);

  void Set(float ax, float ay, float az)
  {
    x = ax;
    y = ay;
    z = az;
  }
  KxVector& operator=(const KxVectorD& v);

  KxVector& operator+=(const KxVector& v)
  {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  KxVector& operator-=(const KxVector& v)
  {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  KxVector& operator*=(float s)
  {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  KxVector operator+(const KxVector& v) const { return KxVector(x + v.x, y + v.y, z + v.z); }
  KxVector operator-(const KxVector& v) const { return KxVector(x - v.x, y - v.y, z - v.z); }
  KxVector operator-() const { return KxVector(-x, -y, -z); }
  KxVector operator*(float s) const { return KxVector(x * s, y * s, z * s); }
  void Add(float dx, float dy, float dz)
  {
    x += dx;
    y += dy;
    z += dz;
  }

  float Dot(const KxVector& v) const { return x * v.x + y * v.y + z * v.z; }
  KxVector Cross(const KxVector& v) const
  {
    return KxVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  float SquaredLength() const { return x * x + y * y + z * z; }
  float Length() const;
  // Component by index: 1 gives y, 2 gives z, any other index x.
  float operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }

  // Exact: a NaN component makes the vectors unequal.
  bool operator==(const KxVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const KxVector& v) const { return !(*this == v); }
  // KxFloatEqual on each component.
  bool IsEqual(const KxVector& v) const;
  // exact: all three are 0; otherwise all three pass KxIsZero.
  bool IsZero(bool exact = false) const;
  void SetUndefined();
  bool IsUndefined() const
  {
    return x > KX_FLOAT_UNDEFINED_LIMIT || y > KX_FLOAT_UNDEFINED_LIMIT ||
           z > KX_FLOAT_UNDEFINED_LIMIT;
  }

  // False and (0, 0, 0) when the squared length is not above 1e-60.
  bool Normalize();
  KxVector GetNormalized() const;
  // False and (0, 0, 0) for a degenerate vector; a requested length of 0 gives
  // (0, 0, 0) and true.
  bool SetLength(float length);
  void Round();
  float GetMaxComponent(int* index = nullptr) const;
  int GetMaxAbsComponentIndex() const;
  float SquaredDistance(const KxVector& v) const;
  float Distance(const KxVector& v) const;
  // Radians, or degrees with the flag; 0 when either vector has no length.
  float GetAngle(const KxVector& v, int degrees = 0) const;
  // |own| x tolerance >= |own - other| on x, y and z (so a zero component must match
  // exactly).
  bool RelativeEqual(const KxVector& v, float tolerance) const;
  // Replaces the vector by its part perpendicular to n; false, unchanged, when it is
  // within the tolerance of parallel to n.
  bool ProjectOntoPlane(const KxVector& n, float tolerance);
  // Scalar multiple of the other (opposite directions count); 0 is parallel to 0.
  bool IsParallel(const KxVector& v) const;

  void Transform(const KxMatrix4& m);
  void TransformVector(const KxMatrix4& m);
  void RotateX(float angle);
  void RotateY(float angle);
  void RotateZ(float angle);
  // Right-handed about the axis; a zero axis leaves the vector unchanged.
  void Rotate(KxVector axis, float angle);
  void Rotate(const KxQuaternion& q);
  // False and unchanged when the vector is parallel to the normal or the normal is 0.
  bool ProjectOntoPlane(const KxVector& normal);
  // The same projection with a fixed threshold: false and unchanged when the in-plane
  // direction is shorter than 1e-30.
  bool MakePerpendicularTo(const KxVector& normal);
  KxVector GetPerpendicular() const;

  // This vector and lineEnd span the line; the point is measured.
  float SquaredDistanceToLine(const KxVector& lineEnd, const KxVector& point) const;
  float DistanceToLine(const KxVector& lineEnd, const KxVector& point) const;
  float SquaredDistanceToSegment(const KxVector& segmentEnd, const KxVector& point) const;
  // First entry point of the segment (this to end) into the sphere, or the exit point
  // when the segment starts inside. False with hit undefined when there is none.
  bool IntersectSegmentSphere(const KxVector& end, const KxVector& centre, float radius,
                              KxVector& hit) const;
};

inline KxVector operator*(float s, const KxVector& v)
{
  return v * s;
}

class KxVectorD {
 public:
  double x, y, z;

  constexpr KxVectorD() : x(0.0), y(0.0), z(0.0) {}
  constexpr KxVectorD(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  explicit KxVectorD(const KxVector& v) : x(v.x), y(v.y), z(v.z) {}

  void Set(double ax, double ay, double az)
  {
    x = ax;
    y = ay;
    z = az;
  }
  KxVectorD& operator+=(const KxVectorD& v)
  {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  KxVectorD& operator-=(const KxVectorD& v)
  {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  KxVectorD operator+(const KxVectorD& v) const { return KxVectorD(x + v.x, y + v.y, z + v.z); }
  KxVectorD operator-(const KxVectorD& v) const { return KxVectorD(x - v.x, y - v.y, z - v.z); }
  KxVectorD operator-() const { return KxVectorD(-x, -y, -z); }
  double Dot(const KxVectorD& v) const { return x * v.x + y * v.y + z * v.z; }
  KxVectorD Cross(const KxVectorD& v) const
  {
    return KxVectorD(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  double Length() const;
  // Component by index: 1 gives y, 2 gives z, any other index x.
  double operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }

  bool operator==(const KxVectorD& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const KxVectorD& v) const { return !(*this == v); }
  bool IsZero(bool exact = false) const;
  void SetUndefined();
  // Any component above 1e308.
  bool IsUndefined() const;

  bool Normalize();
  KxVectorD GetNormalized() const;
  bool SetLength(double length);
  double GetMaxComponent(int* index = nullptr) const;
  int GetMaxAbsComponentIndex() const;
  double SquaredDistance(const KxVectorD& v) const;
  double Distance(const KxVectorD& v) const;
  double GetAngle(const KxVectorD& v, int degrees = 0) const;

  void Transform(const KxMatrix4& m);
  void TransformVector(const KxMatrix4& m);
  void Transform(const KxMatrix4D& m);
  void TransformVector(const KxMatrix4D& m);
  void RotateX(double angle);
  void RotateY(double angle);
  void RotateZ(double angle);
  void Rotate(KxVectorD axis, double angle);
  void Rotate(const KxQuaternionD& q);
  KxVectorD GetPerpendicular() const;
};

inline KxVectorD operator*(double s, const KxVectorD& v)
{
  return KxVectorD(s * v.x, s * v.y, s * v.z);
}

extern const KxVector KX_VECTOR_ONE;
extern const KxVector KX_VECTOR_X;
extern const KxVector KX_VECTOR_Y;
extern const KxVector KX_VECTOR_Z;
extern const KxVector KX_VECTOR_NEG_X;
extern const KxVector KX_VECTOR_NEG_Y;
extern const KxVector KX_VECTOR_NEG_Z;
extern const KxVector KX_VECTOR_UNDEFINED;
extern const KxVectorD KX_VECTORD_ONE;
extern const KxVectorD KX_VECTORD_X;
extern const KxVectorD KX_VECTORD_Y;
extern const KxVectorD KX_VECTORD_Z;
extern const KxVectorD KX_VECTORD_NEG_X;
extern const KxVectorD KX_VECTORD_NEG_Y;
extern const KxVectorD KX_VECTORD_NEG_Z;
extern const KxVectorD KX_VECTORD_UNDEFINED;

// Axis rotations with the cosine and sine given; a null vector is ignored.
void KxRotateX(KxVector* v, float cosine, float sine);
void KxRotateY(KxVector* v, float cosine, float sine);
void KxRotateZ(KxVector* v, float cosine, float sine);
// Average of count points; a count below 1 gives (0, 0, 0).
void KxComputeCentroid(KxVector& centroid, const KxVector* points, int count);
bool KxIntersectSegmentSphere(const KxVectorD& start, const KxVectorD& end, const KxVectorD& centre,
                              double radius, KxVectorD& hit);
// Inverse-distance weighting at the query point from at most 16 of the listed points;
// power mode 1 weights by 1/d^2, any other by 1/d^4. Outputs that are given are
// zeroed first; a query point on a neighbour takes that neighbour's values.
void KxInverseDistanceInterpolate(const KxVector* points, const int* indices, int count,
                                  const float* scalars, const KxVector* vectors, int powerMode,
                                  const KxVector& query, float* scalarOut, KxVector* vectorOut);

#endif
