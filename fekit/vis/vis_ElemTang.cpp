// Unit tangents of line elements: at every node and at a natural coordinate.
#include "vis/vis_ElemTang.h"

#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <cmath>

namespace vis_elemtang_file {

template <typename T>
void TangScale(T v[3])
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len == 0.0) return;
  const double inv = 1.0 / len;
  for (int k = 0; k < 3; ++k) v[k] = T(v[k] * inv);
}

// Line shape-function derivatives at r (n nodes), float or double.
void TangDerivs(int n, float r, float* d)
{
  vis_ShapeFuncLine(2, n, r, nullptr, d);
}
void TangDerivs(int n, double r, double* d)
{
  vis_ShapeFuncLinedv(2, n, r, nullptr, d);
}

template <typename T>
void LineTang(int n, const T* x, T* t)
{
  if (n == 0) {
    T v[3];
    for (int k = 0; k < 3; ++k) v[k] = x[3 + k] - x[k];
    TangScale(v);
    for (int k = 0; k < 3; ++k) t[k] = t[3 + k] = v[k];
    return;
  }
  if (n > 4) {
    // A chain of straight segments: ends take their segment, interior nodes
    // the mean direction of the two segments at them.
    T prev[3] = {0, 0, 0};
    for (int i = 0; i < n - 1; ++i) {
      T u[3];
      for (int k = 0; k < 3; ++k) u[k] = x[3 * (i + 1) + k] - x[3 * i + k];
      TangScale(u);
      if (i == 0) {
        for (int k = 0; k < 3; ++k) t[k] = u[k];
      } else {
        T s[3];
        for (int k = 0; k < 3; ++k) s[k] = prev[k] + u[k];
        TangScale(s);
        for (int k = 0; k < 3; ++k) t[3 * i + k] = s[k];
      }
      for (int k = 0; k < 3; ++k) prev[k] = u[k];
    }
    for (int k = 0; k < 3; ++k) t[3 * (n - 1) + k] = prev[k];
    return;
  }
  // Lagrange line: the derivative of the shape functions at each node, with
  // the nodes evenly spaced over [-1, 1].
  if (n < 2) return;
  T d[4];
  double nat[3 * 4];
  vis_ShapeNodeNat(1, n, 0, 0, nat);
  for (int i = 0; i < n; ++i) {
    TangDerivs(n, T(nat[3 * i]), d);
    T v[3] = {0, 0, 0};
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < 3; ++k) v[k] += d[j] * x[3 * j + k];
    TangScale(v);
    for (int k = 0; k < 3; ++k) t[3 * i + k] = v[k];
  }
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ElemLineTang(int n, const float* points, float* tangents)
{
  LineTang(n, points, tangents);
}

void vis_ElemLineTangdv(int n, const double* points, double* tangents)
{
  LineTang(n, points, tangents);
}

void vis_ElemLineTangNat(int n, const float* points, float r, float tangent[3])
{
  float v[3] = {0, 0, 0};
  if (n == 0) {
    for (int k = 0; k < 3; ++k) v[k] = points[3 + k] - points[k];
  } else if (n > 4) {
    // The straight segment holding r; its linear derivatives are -+1/2 times
    // the number of segments.
    const int segs = n - 1;
    float u = (r + 1.0f) * 0.5f * float(segs);
    int i = int(u);
    if (i < 0) i = 0;
    if (i > segs - 1) i = segs - 1;
    const float scale = 0.5f * float(segs);
    for (int k = 0; k < 3; ++k) v[k] = scale * (points[3 * (i + 1) + k] - points[3 * i + k]);
  } else {
    float d[4];
    TangDerivs(n, r, d);
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < 3; ++k) v[k] += d[j] * points[3 * j + k];
  }
  TangScale(v);
  for (int k = 0; k < 3; ++k) tangent[k] = v[k];
}

}  // extern "C"

}  // namespace vis_elemtang_file
