// 4x4 matrices in single (KxMatrix4) and double (KxMatrix4D) precision. Element
// m[4c + r] is row r, column c of a matrix that multiplies column vectors, the layout
// OpenGL loads directly: the translation sits in m[12], m[13], m[14]. "A B" below is
// the ordinary product, so (A B) p applies B first. Plain values; operations that can
// fail return false.
#ifndef KXMATRIX4_H
#define KXMATRIX4_H

#include <array>  // diagonal returned by value

class KxVector;
class KxVectorD;
class KxQuaternion;
class KxQuaternionD;

class KxMatrix4 {
 public:
  float m[16];

  // The identity.
  KxMatrix4();
  constexpr explicit KxMatrix4(float value)
      : m{value, value, value, value, value, value, value, value,
          value, value, value, value, value, value, value, value}
  {}

  void Set(const float* values);
  void Get(float* values) const;
  void Set(const double* values);
  void Get(double* values) const;
  void SetZero();
  void SetAll(float value);
  void SetIdentity();
  bool IsIdentity() const;
  void SetUndefined();
  // Only m[0] is looked at.
  bool IsUndefined() const;
  // Address of column c (1, 2, 3; any other index the first column).
  float* operator[](int c);
  const float* operator[](int c) const;

  KxMatrix4& operator+=(const KxMatrix4& b);
  KxMatrix4& operator-=(const KxMatrix4& b);
  KxMatrix4& operator*=(float s);
  KxMatrix4& operator/=(float s);
  KxMatrix4 operator-() const;
  KxMatrix4 operator+(const KxMatrix4& b) const;
  KxMatrix4 operator-(const KxMatrix4& b) const;
  KxMatrix4 operator*(float s) const;
  // out = a b; out may be a or b.
  static void Multiply(const KxMatrix4& a, const KxMatrix4& b, KxMatrix4& out);
  KxMatrix4 operator*(const KxMatrix4& b) const;
  KxMatrix4& operator*=(const KxMatrix4& b);
  bool operator==(const KxMatrix4& b) const;
  bool operator!=(const KxMatrix4& b) const;
  bool IsEqual(const KxMatrix4& b, bool exact) const;

  // this = T this
  void Translate(float tx, float ty, float tz);
  void Translate(const KxVector& t);
  // this = this T
  void TranslateLocal(float tx, float ty, float tz);
  // this = S this (translation scaled too)
  void Scale(float sx, float sy, float sz);
  // this = this S
  void ScaleLocal(float sx, float sy, float sz);
  // this = R' this with R' the transposed form: a rotation by the negative angle.
  void Rotate(const KxVector& axis, float angle);
  // this = R this: a right-handed rotation by the angle.
  void RotateRightHanded(const KxVector& axis, float angle);

  // Rotation part from the quaternion (a non-unit one is normalized implicitly, the
  // zero quaternion gives the identity), translation cleared or set.
  void SetRotation(const KxQuaternion& q);
  void SetRotation(const KxQuaternion& q, const KxVector& t);
  void GetRotation(KxQuaternion& q) const;
  void GetRotation(KxQuaternion* q, KxVector* t) const;
  // The transposed rotation part: the rotation by the inverse quaternion.
  void SetRotationTransposed(const KxQuaternion& q);
  void SetRotationTransposed(const KxQuaternion& q, const KxVector& t);
  void GetRotationTransposed(KxQuaternion& q) const;
  void GetRotationTransposed(KxQuaternion* q, KxVector* t) const;

  void SetAxes(const KxVector& ax, const KxVector& ay, const KxVector& az);
  void GetAxes(KxVector* ax, KxVector* ay, KxVector* az) const;
  // Maps coordinates in the frame (c, d, c x d) to those in the frame (a, b, a x b).
  void SetBasisChange(const KxVector& a, const KxVector& b, const KxVector& c, const KxVector& d);

  void Transpose();
  void GetTransposed(KxMatrix4& out) const;
  // Inverse of rotation plus translation; the rotation part is not checked.
  void InvertRigid();
  void GetRigidInverse(KxMatrix4& out) const;
  // Computed in double precision.
  double Determinant() const;
  // False with out untouched when |det| < 1e-60; out may be this matrix.
  bool Invert(KxMatrix4& out) const;
  // A singular matrix gives the zero matrix.
  void GetInverse(KxMatrix4& out) const;
  // A singular matrix is left unchanged and false returned.
  bool Invert();

  std::array<float, 4> GetDiagonal() const;
  int GetNumNegativeDiagonal() const;
  // The upper-left 3x3 part does not mirror (its determinant is above 0).
  bool IsRightHanded() const;

  // Block of nc columns and nr rows from column c0, row r0; source and destination
  // are packed column by column. The block must lie inside the matrix.
  void SetBlock(const float* values, int c0, int r0, int nc, int nr);
  void GetBlock(float* values, int c0, int r0, int nc, int nr) const;
  void FillBlock(float value, int c0, int r0, int nc, int nr);

  // Four trace lines, one per row.
  void Print() const;
};

inline KxMatrix4 operator*(float s, const KxMatrix4& a)
{
  return a * s;
}

class KxMatrix4D {
 public:
  double m[16];

  KxMatrix4D();
  constexpr explicit KxMatrix4D(double value)
      : m{value, value, value, value, value, value, value, value,
          value, value, value, value, value, value, value, value}
  {}

  void Set(const double* values);
  void Get(double* values) const;
  void Set(const float* values);
  void Get(float* values) const;
  void SetZero();
  void SetAll(double value);
  void SetIdentity();
  bool IsIdentity() const;
  void SetUndefined();
  bool IsUndefined() const;
  double* operator[](int c);
  const double* operator[](int c) const;

  KxMatrix4D& operator+=(const KxMatrix4D& b);
  KxMatrix4D& operator-=(const KxMatrix4D& b);
  KxMatrix4D& operator*=(double s);
  KxMatrix4D& operator/=(double s);
  KxMatrix4D operator-() const;
  KxMatrix4D operator+(const KxMatrix4D& b) const;
  KxMatrix4D operator-(const KxMatrix4D& b) const;
  KxMatrix4D operator*(double s) const;
  static void Multiply(const KxMatrix4D& a, const KxMatrix4D& b, KxMatrix4D& out);
  KxMatrix4D operator*(const KxMatrix4D& b) const;
  KxMatrix4D& operator*=(const KxMatrix4D& b);
  bool operator==(const KxMatrix4D& b) const;
  bool operator!=(const KxMatrix4D& b) const;
  bool IsEqual(const KxMatrix4D& b, bool exact) const;

  void Translate(double tx, double ty, double tz);
  void Translate(const KxVectorD& t);
  void TranslateLocal(double tx, double ty, double tz);
  void Scale(double sx, double sy, double sz);
  // this = R this: a right-handed rotation by the angle.
  void Rotate(const KxVectorD& axis, double angle);

  void SetRotation(const KxQuaternionD& q);
  void SetRotation(const KxQuaternionD& q, const KxVectorD& t);
  void GetRotation(KxQuaternionD& q) const;
  void GetRotation(KxQuaternionD* q, KxVectorD* t) const;

  void SetAxes(const KxVectorD& ax, const KxVectorD& ay, const KxVectorD& az);
  void GetAxes(KxVectorD* ax, KxVectorD* ay, KxVectorD* az) const;
  void SetBasisChange(const KxVectorD& a, const KxVectorD& b, const KxVectorD& c,
                      const KxVectorD& d);

  void Transpose();
  void GetTransposed(KxMatrix4D& out) const;
  void InvertRigid();
  void GetRigidInverse(KxMatrix4D& out) const;
  double Determinant() const;
  bool Invert(KxMatrix4D& out) const;
  void GetInverse(KxMatrix4D& out) const;
  bool Invert();

  std::array<double, 4> GetDiagonal() const;
  int GetNumNegativeDiagonal() const;
  bool IsRightHanded() const;

  void SetBlock(const double* values, int c0, int r0, int nc, int nr);
  void GetBlock(double* values, int c0, int r0, int nc, int nr) const;
  void FillBlock(double value, int c0, int r0, int nc, int nr);

  void Print() const;
};

inline KxMatrix4D operator*(double s, const KxMatrix4D& a)
{
  return a * s;
}

// All sixteen elements 3.4028235e38.
extern const KxMatrix4 KX_MATRIX4_UNDEFINED;

double KxDeterminant2(double a, double b, double c, double d);
// Nine values row by row.
double KxDeterminant3(double a11, double a12, double a13, double a21, double a22, double a23,
                      double a31, double a32, double a33);

// Rigid transform that turns the primary source direction source[0] into target[0]
// and then the secondary source[1] into target[1]; with both points given, it also
// carries the source point onto the target point. Always true.
bool KxComputeAlignment(const KxVector* source, const KxVector* target, const KxVector* sourcePoint,
                        const KxVector* targetPoint, KxMatrix4& out);

#endif
