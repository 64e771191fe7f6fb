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

}  // extern "C"
