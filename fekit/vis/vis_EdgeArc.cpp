/*
 * Measures an edge by integrating the length of its tangent with Gauss points, then halves it by
 * Newton steps on that integral. ArcLength sums TangentLength over the rule's points, and the
 * mid-point search takes the first as its function and the second as the derivative. Nothing is
 * kept between calls.
 */
#include "vis/vis_EdgeArc.h"

#include "vis/vis_Gauss.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_VecArray.h"

#include <cmath>

namespace {

// The node count the edge has, or 0 when the functions do not serve it.
int Nodes(int n)
{
  if (n == 0) return 2;
  return n >= 2 && n <= 4 ? n : 0;
}

double TangentLength(int n, const double* nodes, double xi)
{
  double d[4], t[3];
  vis_ShapeLineLagrangedv(2, n, xi, nullptr, d);
  vis_Vec3WeightSumdv(n, nodes, d, t);
  return std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
}

double ArcLength(int n, const double* nodes, double x)
{
  const int g = n - 1;
  // Maps the rule from -1 ... 1 to -1 ... x: with x = 0, half is 0.5 and the points fall in -1 ...
  // 0. The sum is scaled by the same factor.
  const double half = (x + 1) / 2;
  double length = 0;
  for (int i = 0; i < g; ++i) {
    double xi, w;
    vis_Gauss1DPoint(1, i, g, &xi, &w);
    length += TangentLength(n, nodes, half * (xi + 1) - 1) * w;
  }
  return length * half;
}

}  // namespace

extern "C" {

double vis_EdgeArcLengthdv(int n, const double* nodes, double x, double* length)
{
  n = Nodes(n);
  if (n == 0) return 0;
  *length = ArcLength(n, nodes, x);
  return *length;
}

void vis_EdgeArcMidPointdv(int n, const double* nodes, double* point)
{
  n = Nodes(n);
  if (n == 0) return;
  const double target = 0.5 * ArcLength(n, nodes, 1);
  // The tolerance is a single-precision constant.
  const double tol = double(1e-5f);
  double xi = 0;
  for (int step = 0; step < 20; ++step) {
    const double s = ArcLength(n, nodes, xi);
    const double t = TangentLength(n, nodes, xi);
    if (t == 0) break;
    const double d = (target - s) / t;
    if (std::fabs(d) < tol) break;
    xi += d;
    // A step past the bound ends the search there, so the point returned need not halve the
    // length.
    if (xi < -0.5) {
      xi = -0.5;
      break;
    }
    if (xi > 0.5) {
      xi = 0.5;
      break;
    }
    // NaN coordinates end the iteration where they are.
    if (!(xi == xi)) break;
  }
  double v[4];
  vis_ShapeLineLagrangedv(1, n, xi, v, nullptr);
  vis_Vec3WeightSumdv(n, nodes, v, point);
}

}  // extern "C"
