// Triads completed from one direction.
#include "vis/vis_Triad.h"

#include <cmath>

namespace vis_triad_file {

template <typename T>
T Snap(T v)
{
  return double(v) >= -1e-12 && double(v) <= 1e-12 ? T(0) : v;
}

template <typename T>
void Normalise(T* v)
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len == 0.0) return;
  const double inv = 1.0 / len;
  for (int k = 0; k < 3; ++k) v[k] = T(v[k] * inv);
}

template <typename T>
void Cross(const T* a, const T* b, T* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

template <typename T>
void ZDominant(T* t, const T* v)
{
  int i = 0;
  T m = std::fabs(v[0]);
  if (m < std::fabs(v[1])) i = 1, m = std::fabs(v[1]);
  if (m < std::fabs(v[2])) i = 2;
  for (int k = 0; k < 3; ++k) t[6 + k] = Snap(v[k]);
  Normalise(t + 6);
  for (int k = 0; k < 3; ++k) t[k] = k == (i + 1) % 3 ? T(1) : T(0);
  Cross(t + 6, t, t + 3);
  Normalise(t + 3);
  Cross(t + 3, t + 6, t);
}

// z along v (not snapped); x from the global axis of v's smallest component.
template <typename T>
void ZLeast(T* t, const T* v)
{
  for (int k = 0; k < 3; ++k) t[6 + k] = v[k];
  Normalise(t + 6);
  int i = 0;
  T m = std::fabs(v[0]);
  if (std::fabs(v[1]) < m) i = 1, m = std::fabs(v[1]);
  if (std::fabs(v[2]) < m) i = 2;
  for (int k = 0; k < 3; ++k) t[k] = k == i ? T(1) : T(0);
  Cross(t + 6, t, t + 3);
  Normalise(t + 3);
  Cross(t + 3, t + 6, t);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_TriadZDominant(float triad[9], const float v[3])
{
  ZDominant(triad, v);
}

void vis_TriadZDominantdv(double triad[9], const double v[3])
{
  ZDominant(triad, v);
}

void vis_TriadZLeastdv(double triad[9], const double v[3])
{
  ZLeast(triad, v);
}

}  // extern "C"

}  // namespace vis_triad_file
