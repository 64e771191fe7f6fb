// Signed volumes of linear solids as sums of sub-tetrahedra, each taken
// from the absolute corner positions so that moving the element leaves the
// volume unchanged, and face areas as fans of triangles from corner 0.
#include "vis/vis_ElemVolume.h"

#include <cmath>

namespace vis_elemvolume_file {

struct Split {
  int count;
  int tets[5][4];
};

// The diagonals fix how curved quadrilateral faces are cut into triangles.
const Split kTet = {1, {{0, 1, 2, 3}}};
const Split kPyramid = {2, {{0, 1, 3, 4}, {1, 2, 3, 4}}};
const Split kWedge = {3, {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}}};
const Split kHex = {5, {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 3, 4, 6}, {1, 4, 5, 6}, {3, 4, 6, 7}}};

const Split* SplitOf(int n)
{
  switch (n) {
    case 4:
      return &kTet;
    case 5:
      return &kPyramid;
    case 6:
      return &kWedge;
    case 8:
      return &kHex;
    default:
      return nullptr;
  }
}

template <typename T>
T Triple(const T* u, const T* v, const T* w)
{
  return u[0] * (v[1] * w[2] - v[2] * w[1]) + u[1] * (v[2] * w[0] - v[0] * w[2]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// Six times the signed volume of the tetrahedron a, b, c, d.
template <typename T>
T Six(const T* a, const T* b, const T* c, const T* d)
{
  return Triple(b, c, d) - Triple(a, c, d) + Triple(a, b, d) - Triple(a, b, c);
}

template <typename T>
T Sum(int n, const T* x)
{
  const Split* s = SplitOf(n);
  if (!s) return T(0);
  T sum = T(0);
  for (int k = 0; k < s->count; ++k) {
    const int* t = s->tets[k];
    sum += Six(x + 3 * t[0], x + 3 * t[1], x + 3 * t[2], x + 3 * t[3]);
  }
  return sum;
}

// The fan triangles (0, b, c) of a face of n corners: 0, 1 or 2 of them past
// the first, never more than two for six or more corners.
int FanTriangles(int n)
{
  if (n < 3) return 0;
  return n == 3 ? 1 : n == 5 ? 3 : 2;
}

// Half the length of the cross product of the edges from corner 0 to corners
// b and c: products in the points' precision, the length in double.
template <typename T>
double HalfCross(const T* x, int b, int c)
{
  const T u[3] = {x[3 * b] - x[0], x[3 * b + 1] - x[1], x[3 * b + 2] - x[2]};
  const T v[3] = {x[3 * c] - x[0], x[3 * c + 1] - x[1], x[3 * c + 2] - x[2]};
  const T w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double ww = double(w[0]) * w[0] + double(w[1]) * w[1] + double(w[2]) * w[2];
  return 0.5 * std::sqrt(ww);
}

template <typename T>
T FanArea(int n, const T* x)
{
  T sum = T(0);
  for (int k = 1; k <= FanTriangles(n); ++k) sum += T(HalfCross(x, k, k + 1));
  return sum;
}

extern "C" {

void vis_FaceArea(int n, const float* points, float* area)
{
  *area = FanArea(n, points);
}

void vis_FaceAreadv(int n, const double* points, double* area)
{
  *area = FanArea(n, points);
}

void vis_FaceAreaPlanedv(int n, const double* points, double* area)
{
  const double* x = points;
  double sum = 0;
  for (int k = 1; k <= FanTriangles(n); ++k) {
    const int b = k, c = k + 1;
    sum += 0.5 *
           ((x[2 * b] - x[0]) * (x[2 * c + 1] - x[1]) - (x[2 * b + 1] - x[1]) * (x[2 * c] - x[0]));
  }
  *area = sum;
}

void vis_ElemVolume(int n, const float* points, float* volume)
{
  *volume = static_cast<float>(double(Sum(n, points)) / 6.0);
}

void vis_ElemVolumedv(int n, const double* points, double* volume)
{
  *volume = Sum(n, points) / 6.0;
}

}  // extern "C"
}  // namespace vis_elemvolume_file
