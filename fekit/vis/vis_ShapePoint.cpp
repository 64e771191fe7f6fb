// Element points, line tangents and line curvature.
#include "vis/vis_ShapePoint.h"

#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_VecArray.h"

#include <cmath>

namespace vis_shapepoint_file {

// The line node counts the fixed arrays and the shape functions serve.
bool LineCount(int n)
{
  // A count of 1 is refused, and nothing above 4 passes, which keeps the four-entry arrays of the
  // line functions in bounds.
  return n == 0 || n == 2 || n == 3 || n == 4;
}

// Overloads by precision for the templates below. Mode 0 fills both tables; mode 2 fills
// derivatives only, so v may then be null.
void LineFunc(int mode, int n, float r, float* v, float* d)
{
  vis_ShapeFuncLine(mode, n, r, v, d);
}
void LineFunc(int mode, int n, double r, double* v, double* d)
{
  vis_ShapeFuncLinedv(mode, n, r, v, d);
}

// Scales v to unit length, the length taken in double precision.
template <typename T>
void Unit(T* v)
{
  const double len = std::sqrt(double(v[0]) * double(v[0]) + double(v[1]) * double(v[1]) +
                               double(v[2]) * double(v[2]));
  // Without this return a zero vector would be divided by its length and turn into NaN.
  if (len == 0.0) return;
  const double q = 1.0 / len;
  for (int c = 0; c < 3; ++c) v[c] = T(double(v[c]) * q);
}

template <typename T>
double Length(const T* v)
{
  return std::sqrt(double(v[0]) * double(v[0]) + double(v[1]) * double(v[1]) +
                   double(v[2]) * double(v[2]));
}

// sum of w[j] x_j accumulated in T.
template <typename T>
void Sum(int m, const T* w, const T* x, T* out)
{
  // out is cleared before w and x are read, so it must overlap neither.
  out[0] = out[1] = out[2] = T(0);
  for (int j = 0; j < m; ++j)
    for (int c = 0; c < 3; ++c) out[c] += w[j] * x[3 * j + c];
}

// A refused node count leaves tang untouched. n = 0 is passed on as it is to the shape functions
// but summed over two nodes.
template <typename T>
void TangLine(int n, const T* x, T r, T* tang)
{
  if (!LineCount(n)) return;
  T d[4];
  LineFunc(2, n, r, nullptr, d);
  Sum(n == 0 ? 2 : n, d, x, tang);
  Unit(tang);
}

// Dividing |dv/dr| by |dx/dr| turns a change per unit of r into a change per unit of length, so
// the scale of r cancels: lengths 0.5 and 2 give a curvature of 0.25. deriv belongs to the summed
// vector before it is made unit. vec is written while w is still needed, so the two must not
// overlap.
template <typename T>
void CurvLine(int n, const T* x, const T* w, T r, T* vec, T* curv, T* deriv)
{
  if (!LineCount(n)) return;
  const int m = n == 0 ? 2 : n;
  T v[4], d[4], g[3];
  LineFunc(0, n, r, v, d);
  Sum(m, v, w, vec);
  Sum(m, d, x, g);
  Sum(m, d, w, deriv);
  Unit(vec);
  // the float twin rounds |g| before its test and its use
  const T glen = T(Length(g));
  *curv = glen != T(0) ? T(Length(deriv) / double(glen)) : T(0);
}

// Shape-function values of any shape but the polyhedron into v (zeroed
// first); the node count summed, 0 when nothing is served.
int Values(int shape, int maxi, int maxj, int maxk, const double* nat, double* v)
{
  // Clears 64 entries whatever the shape, so each caller must provide that many.
  for (int j = 0; j < 64; ++j) v[j] = 0.0;
  if (shape == 1) {
    // the line functions know no flagged edge: the element must have their nodes
    int count = 0;
    vis_ShapeNumNode(1, maxi, maxj, maxk, &count);
    // The count from the orders must equal the plain line's own, 3 for maxi = 3; an element with
    // further nodes would otherwise be summed without them.
    if (!LineCount(maxi) || count != (maxi == 0 ? 2 : maxi)) return 0;
    vis_ShapeFuncLinedv(1, maxi, nat[0], v, nullptr);
    return maxi == 0 ? 2 : maxi;
  }
  if (shape == 8) {
    if (maxi < 2 || maxi > 16) return 0;
    vis_ShapePolygondv(1, maxi, nat, v, nullptr);
    return maxi;
  }
  if (shape == 2 || shape == 3) {
    const int count = vis_shape::SurfFuncCount(shape, maxi, maxj);
    if (count <= 0 || count > 16) return 0;
    vis_ShapeFuncSurfdv(1, shape, maxi, maxj, nat, v, nullptr);
    return count;
  }
  if (shape >= 4 && shape <= 7) {
    const int count = vis_shape::SolidFuncCount(shape, maxi, maxj, maxk);
    if (count <= 0 || count > 64) return 0;
    vis_ShapeFuncdv(1, shape, maxi, maxj, maxk, nat, v, nullptr);
    return count;
  }
  return 0;
}

extern "C" {

void vis_ShapePointLinedv(int n, const double* x, double r, double point[3])
{
  double v[64];
  // For a line only nat[0] is read, so the address of the single r is enough.
  const int m = Values(1, n, 0, 0, &r, v);
  if (m > 0) vis_Vec3WeightSumdv(m, x, v, point);
}

void vis_ShapePointSurfdv(int shape, int maxi, int maxj, const double* x, const double rs[2],
                          double point[3])
{
  // Values would also accept lines and solids, but rs has just two coordinates and a solid is
  // evaluated at three.
  if (shape != 2 && shape != 3 && shape != 8) return;
  double v[64];
  const int m = Values(shape, maxi, maxj, 0, rs, v);
  if (m > 0) vis_Vec3WeightSumdv(m, x, v, point);
}

void vis_ShapePointdv(int shape, int maxi, int maxj, int maxk, const double* x, const double rst[3],
                      double point[3])
{
  double v[64];
  const int m = Values(shape, maxi, maxj, maxk, rst, v);
  if (m > 0) vis_Vec3WeightSumdv(m, x, v, point);
}

void vis_ShapeTangLine(int n, const float* x, float r, float tang[3])
{
  TangLine(n, x, r, tang);
}

void vis_ShapeTangLinedv(int n, const double* x, double r, double tang[3])
{
  TangLine(n, x, r, tang);
}

void vis_ShapeCurvLine(int n, const float* x, const float* w, float r, float vec[3], float* curv,
                       float deriv[3])
{
  CurvLine(n, x, w, r, vec, curv, deriv);
}

void vis_ShapeCurvLinedv(int n, const double* x, const double* w, double r, double vec[3],
                         double* curv, double deriv[3])
{
  CurvLine(n, x, w, r, vec, curv, deriv);
}

// Takes a forward difference of unit tangents at each node; making it unit removes the step
// length. Unlike the other line functions this one refuses n = 0 and leaves dirs untouched.
void vis_ShapeNodeCurvDirLine(int n, const float* x, float* dirs)
{
  if (n != 2 && n != 3 && n != 4) return;
  float nat[3 * 4];
  vis_ShapeNodeNatf(1, n, 0, 0, nat);
  const float h = 1.0e-4f;
  for (int i = 0; i < n; ++i) {
    float t1[3], t2[3];
    vis_ShapeTangLine(n, x, nat[3 * i], t1);
    // At the node with the largest coordinate this second point lies just beyond the end of the
    // line.
    vis_ShapeTangLine(n, x, nat[3 * i] + h, t2);
    float* d = dirs + 3 * i;
    for (int c = 0; c < 3; ++c) d[c] = t2[c] - t1[c];
    Unit(d);
    // p is the stored direction, already flipped if it had to be, so one sign carries along the
    // node order: after (0, 1, 0) a direction (0, -1, 0) gives dot = -1 and is reversed. Where the
    // tangents are equal the direction is zero, the dot product is 0, and neither it nor its
    // successor is flipped.
    if (i > 0) {
      const float* p = d - 3;
      const double dot =
          double(d[0]) * double(p[0]) + double(d[1]) * double(p[1]) + double(d[2]) * double(p[2]);
      if (dot < 0.0)
        for (int c = 0; c < 3; ++c) d[c] = -d[c];
    }
  }
}

}  // extern "C"

}  // namespace vis_shapepoint_file
