#include "vis/vis_TriAngle.h"

#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Angle opposite edge k from the squared edge lengths (law of cosines); 0 when
// an adjacent edge has no length.
double OppositeAngle(const double* L, int k)
{
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const double s = std::sqrt(L[i]) * std::sqrt(L[j]);
  if (s == 0) return 0;
  double c = (L[i] + L[j] - L[k]) / (2 * s);
  if (c < -1) c = -1;
  if (c > 1) c = 1;
  return std::acos(c);
}

// Edge vectors and squared lengths of a triangle of dim-component corners.
void Edges(int dim, const double* p, double* e, double* L)
{
  for (int i = 0; i < 3; ++i) {
    const double* a = p + dim * i;
    const double* b = p + dim * ((i + 1) % 3);
    L[i] = 0;
    for (int m = 0; m < 3; ++m) {
      e[3 * i + m] = m < dim ? b[m] - a[m] : 0;
      L[i] += e[3 * i + m] * e[3 * i + m];
    }
  }
}

// Shortest and longest edge; strictly smaller or larger replaces, and an edge
// that has just become the shortest is not tried as the longest.
void MinMaxEdges(const double* L, int* kmin, int* kmax)
{
  int lo = 0, hi = 0;
  for (int i = 1; i < 3; ++i) {
    if (L[i] < L[lo])
      lo = i;
    else if (L[i] > L[hi])
      hi = i;
  }
  *kmin = lo, *kmax = hi;
}

}  // namespace

extern "C" {

void vis_TriMinAngledv(const double* p, int* kmin, double* amin)
{
  double e[9], L[3];
  Edges(3, p, e, L);
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (L[i] < L[k]) k = i;
  *kmin = k;
  *amin = OppositeAngle(L, k);
}

void vis_TriMaxAngledv(const double* p, int* kmax, double* amax)
{
  double e[9], L[3];
  Edges(3, p, e, L);
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (L[i] > L[k]) k = i;
  *kmax = k;
  *amax = OppositeAngle(L, k);
}

void vis_TriMinMaxAngle2Ddv(const double* p, int* kmin, double* amin, int* kmax, double* amax)
{
  double e[9], L[3];
  Edges(2, p, e, L);
  MinMaxEdges(L, kmin, kmax);
  const double z = e[0] * e[4] - e[3] * e[1];
  if (!(z > 0)) {
    *amin = 0, *amax = kPi;
    return;
  }
  // The smallest angle is at most 60 degrees, so its sine needs no clamp.
  const double* u = e + 3 * ((*kmin + 1) % 3);
  const double* v = e + 3 * ((*kmin + 2) % 3);
  const double lu = std::sqrt(L[(*kmin + 1) % 3]), lv = std::sqrt(L[(*kmin + 2) % 3]);
  *amin = std::asin((u[0] / lu) * (v[1] / lv) - (v[0] / lv) * (u[1] / lu));
  const int i = (*kmax + 1) % 3, j = (*kmax + 2) % 3;
  *amax = std::sqrt(L[i]) * std::sqrt(L[j]) == 0 ? kPi : OppositeAngle(L, *kmax);
}

void vis_TriAnglesdv(const double* p, int* kmin, int* kmax, double* e, double* L, double* angles)
{
  Edges(3, p, e, L);
  MinMaxEdges(L, kmin, kmax);
  angles[0] = OppositeAngle(L, 0);
  angles[1] = OppositeAngle(L, 1);
  angles[2] = kPi - angles[0] - angles[1];
}

void vis_TriAltitudeFootdv(const double* p, int a, double* t, double* foot)
{
  if (a < 0 || a > 2) return;
  const double* s = p + 3 * a;
  const double* q = p + 3 * ((a + 1) % 3);
  const double* r = p + 3 * ((a + 2) % 3);
  double h[3], d[3];
  vis_vec3::Sub(q, s, h);
  vis_vec3::Sub(r, s, d);
  const double hh = vis_vec3::Dot(h, h);
  *t = hh == 0 ? 0 : vis_vec3::Dot(h, d) / hh;
  for (int m = 0; m < 3; ++m) foot[m] = (1 - *t) * s[m] + *t * q[m];
}

}  // extern "C"
