// Angles of rotations.
#include "vis/vis_RotAngle.h"

#include <cmath>

namespace {

template <typename T>
void rotAngle_Axis(T* t, int axis, double angle)
{
  const T s = T(std::sin(angle)), c = T(std::cos(angle));
  for (int k = 0; k < 9; ++k) t[k] = k % 4 == 0 ? T(1) : T(0);
  if (axis < 1 || axis > 3) return;
  // The two axes turned, in right-hand order after the fixed one.
  const int a = axis % 3, b = (axis + 1) % 3;
  t[4 * a] = c;
  t[3 * a + b] = s;
  t[3 * b + a] = -s;
  t[4 * b] = c;
}

constexpr double kRotAnglePi = 3.141592653589793;

// Sums from zero with k increasing: C = X Y where X is read transposed when
// asked.
template <typename T>
void rotAngle_Mul(const T* x, bool xt, const T* y, T* c)
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      T s = T(0);
      for (int k = 0; k < 3; ++k) s += (xt ? x[3 * k + i] : x[3 * i + k]) * y[3 * k + j];
      c[3 * i + j] = s;
    }
}

// The float form rounds the first length to float before testing and dividing
// by it; both take the second length and its inverse in double.
template <typename T>
void rotAngle_AboutAxis(T* triad, const T* dir, T angle, int* flag)
{
  *flag = 0;
  T t1[9];
  rotAngle_Axis(t1, 1, double(angle));
  const T len =
      T(std::sqrt(double(dir[0]) * dir[0] + double(dir[1]) * dir[1] + double(dir[2]) * dir[2]));
  if (len == T(0)) {
    *flag = 1;
    return;
  }
  T a[9];
  for (int k = 0; k < 3; ++k) a[k] = dir[k] / len;
  const bool nearX = !(std::fabs(double(a[0])) < 0.9);
  const T aux[3] = {nearX ? T(0) : T(1), nearX ? T(1) : T(0), T(0)};
  T* e2 = a + 3;
  e2[0] = aux[1] * a[2] - aux[2] * a[1];
  e2[1] = aux[2] * a[0] - aux[0] * a[2];
  e2[2] = aux[0] * a[1] - aux[1] * a[0];
  const double len2 =
      std::sqrt(double(e2[0]) * e2[0] + double(e2[1]) * e2[1] + double(e2[2]) * e2[2]);
  if (len2 != 0.0) {
    const double inv = 1.0 / len2;
    for (int k = 0; k < 3; ++k) e2[k] = T(e2[k] * inv);
  }
  T* e3 = a + 6;
  e3[0] = a[1] * e2[2] - a[2] * e2[1];
  e3[1] = a[2] * e2[0] - a[0] * e2[2];
  e3[2] = a[0] * e2[1] - a[1] * e2[0];
  T ta[9];
  rotAngle_Mul(t1, false, a, ta);
  rotAngle_Mul(a, true, ta, triad);
}

// Sine and cosine of an angle in degrees, computed in double.
void rotAngle_SinCos(double deg, double* s, double* c)
{
  const double r = deg * kRotAnglePi / 180.0;
  *s = std::sin(r);
  *c = std::cos(r);
}

template <typename T>
T rotAngle_Snap(T v)
{
  return double(v) >= -1e-12 && double(v) <= 1e-12 ? T(0) : v;
}

// snapPairs: the double form's rule for three angles (a sine or cosine near 0
// becomes 0 and its partner +-1); otherwise each value is snapped alone when
// snapEach is set.
template <typename T>
void rotAngle_Angles(T* t, int count, const T* angles, int* flag, bool snapPairs, bool snapEach)
{
  *flag = 0;
  for (int k = 0; k < 9; ++k) t[k] = k % 4 == 0 ? T(1) : T(0);
  if (count != 3) {
    if (angles[0] == T(0)) return;
    double sd, cd;
    rotAngle_SinCos(double(angles[0]), &sd, &cd);
    T s = T(sd), c = T(cd);
    if (snapEach) s = rotAngle_Snap(s), c = rotAngle_Snap(c);
    *flag = 1;
    t[0] = c, t[1] = s, t[3] = -s, t[4] = c;
    return;
  }
  T s[3], c[3];
  for (int i = 0; i < 3; ++i) {
    s[i] = T(0), c[i] = T(1);
    if (angles[i] == T(0)) continue;
    double sd, cd;
    rotAngle_SinCos(double(angles[i]), &sd, &cd);
    if (snapPairs) {
      if (sd > -1e-12 && sd < 1e-12) {
        sd = 0.0;
        cd = cd > 0.0 ? 1.0 : -1.0;
      } else if (cd > -1e-12 && cd < 1e-12) {
        cd = 0.0;
        sd = sd > 0.0 ? 1.0 : -1.0;
      }
    }
    s[i] = T(sd), c[i] = T(cd);
    if (snapEach) s[i] = rotAngle_Snap(s[i]), c[i] = rotAngle_Snap(c[i]);
    *flag = 1;
  }
  if (*flag == 0) return;
  t[0] = c[0] * c[2] - s[0] * s[1] * s[2];
  t[1] = s[0] * c[2] + c[0] * s[1] * s[2];
  t[2] = -s[2] * c[1];
  t[3] = -s[0] * c[1];
  t[4] = c[0] * c[1];
  t[5] = s[1];
  t[6] = c[0] * s[2] + s[0] * s[1] * c[2];
  t[7] = s[0] * s[2] - c[0] * s[1] * c[2];
  t[8] = c[1] * c[2];
}

}  // namespace

extern "C" {

void vis_RotAxisMat(float triad[9], int axis, float angle)
{
  rotAngle_Axis(triad, axis, double(angle));
}

void vis_RotAxisMatdv(double triad[9], int axis, double angle)
{
  rotAngle_Axis(triad, axis, angle);
}

void vis_AngleFromCos(double s, double c, double* angle)
{
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  if (c >= -1e-37 && c <= 1e-37) c = 0.0;
  const double a = std::acos(c);
  *angle = s >= 0.0 ? a : a + (6.283185307179586 - 2.0 * a);
}

void vis_RotAboutAxisMat(float triad[9], const float dir[3], float angle, int* flag)
{
  rotAngle_AboutAxis(triad, dir, angle, flag);
}

void vis_RotAboutAxisMatdv(double triad[9], const double dir[3], double angle, int* flag)
{
  rotAngle_AboutAxis(triad, dir, angle, flag);
}

void vis_RotAnglesToMat(float triad[9], int count, const float* angles, int* flag)
{
  rotAngle_Angles(triad, count, angles, flag, false, true);
}

void vis_RotAnglesToMatdv(double triad[9], int count, const double* angles, int* flag)
{
  rotAngle_Angles(triad, count, angles, flag, true, false);
}

double vis_Atan2Deg(double y, double x)
{
  // The comparisons below would turn a NaN into 0; let it show instead.
  if (std::isnan(x) || std::isnan(y)) return x + y;
  double m = std::fabs(x);
  if (m < std::fabs(y)) m = std::fabs(y);
  if (!(m > 0.0)) return 0.0;
  const double xs = x / m, ys = y / m;
  if (std::fabs(xs) <= 1e-11) return ys > 1e-11 ? 90.0 : ys < -1e-11 ? -90.0 : 0.0;
  if (std::fabs(ys) > 1e-11) return std::atan2(y, x) * 180.0 / kRotAnglePi;
  return x < 0.0 ? 180.0 : 0.0;
}

void vis_MatToRotAnglesdv(double angles[3], const double triad[9])
{
  auto M = [triad](int i, int j) { return triad[3 * i + j]; };
  const double a = M(1, 2);
  if (std::fabs(a) <= 0.95 || std::fabs(M(0, 2)) > 1e-5 || std::fabs(M(2, 2)) > 1e-5) {
    const double t = vis_Atan2Deg(M(0, 2), M(2, 2));
    const double beta = t * kRotAnglePi / 180.0;
    const double cb = std::cos(beta), sb = std::sin(beta);
    const double k = std::fabs(cb) > 0.5 ? M(2, 2) / cb : M(0, 2) / sb;
    angles[2] = -t;
    angles[1] = vis_Atan2Deg(a, k);
    // k is cos of the middle angle; exactly 0 only for a matrix that is no
    // rotation (the zero matrix), which gets 0 rather than a division by 0.
    if (k == 0.0) {
      angles[0] = 0.0;
      return;
    }
    const double u = -M(1, 0) / k, w = M(1, 1) / k;
    angles[0] = vis_Atan2Deg(u, w);
    if (std::fabs(u) <= 1e-5 && std::fabs(w) <= 1e-5 && sb > 0.95) angles[0] = 180.0;
    return;
  }
  if (a < 0.0) {
    angles[0] = vis_Atan2Deg(-M(2, 0), M(0, 0));
    angles[1] = -90.0;
  } else {
    angles[0] = vis_Atan2Deg(M(2, 0), M(0, 0));
    angles[1] = 90.0;
  }
  angles[2] = 0.0;
}

}  // extern "C"
