#pragma once
// Kit-internal: three-component vector arithmetic on doubles shared by the
// geometry, quality and splitting code.

#include <cmath>

namespace vis_vec3 {

inline void Sub(const double* a, const double* b, double* c)
{
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}

inline void Cross(const double* a, const double* b, double* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double Dot(const double* a, const double* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Scales v to unit length; a zero vector stays as it is.
inline void Unit(double* v)
{
  const double len = std::sqrt(Dot(v, v));
  if (len == 0.0) return;
  for (int k = 0; k < 3; ++k) v[k] /= len;
}

}  // namespace vis_vec3
