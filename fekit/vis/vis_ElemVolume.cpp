// Signed volumes of linear solids as sums of sub-tetrahedra, each taken
// from the absolute corner positions so that moving the element leaves the
// volume unchanged.
#include "vis/vis_ElemVolume.h"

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

extern "C" {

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
