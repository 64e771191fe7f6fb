// Shape-function gradients through the (pseudo-)inverse of the Jacobian.
#include "vis/vis_ShapeGrad.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <cstddef>
#include <vector>

namespace {

// grad(p, m) = sum over k of G(m, k) dN_p/dr_k, with d natural directions;
// zeros when the measure is 0 (G unwritten).
template <typename T>
void shapeGrad_Map(int n, int d, const T* deriv, const T* g, T measure, T* grad)
{
  for (int p = 0; p < n; ++p)
    for (int m = 0; m < 3; ++m) {
      T sum = 0;
      if (measure != 0)
        for (int k = 0; k < d; ++k) sum += g[m * d + k] * deriv[p * d + k];
      grad[3 * p + m] = sum;
    }
}

int shapeGrad_Nodes(int shape, int maxi, int maxj, int maxk)
{
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  return n > 0 ? n : 0;
}

}  // namespace

extern "C" {

void vis_ShapeGradSolid(int shape, int maxi, int maxj, int maxk, const float* x, const float* rst,
                        float* grad)
{
  const int n = shapeGrad_Nodes(shape, maxi, maxj, maxk);
  std::vector<float> d(size_t(3) * n + 3, 0.0f);
  vis_ShapeFunc(2, shape, maxi, maxj, maxk, rst, nullptr, d.data());
  float j[9], g[9] = {}, measure = 0;
  vis_JacobianSolid(n, d.data(), x, j);
  vis_JacobianInvSolid(0, j, g, &measure);
  shapeGrad_Map(n, 3, d.data(), g, measure, grad);
}

void vis_ShapeGradSoliddv(int shape, int maxi, int maxj, int maxk, const double* x,
                          const double* rst, double* grad)
{
  const int n = shapeGrad_Nodes(shape, maxi, maxj, maxk);
  std::vector<double> d(size_t(3) * n + 3, 0.0);
  vis_ShapeFuncdv(2, shape, maxi, maxj, maxk, rst, nullptr, d.data());
  double j[9], g[9] = {}, measure = 0;
  vis_JacobianSoliddv(n, d.data(), x, j);
  vis_JacobianInvSoliddv(0, j, g, &measure);
  shapeGrad_Map(n, 3, d.data(), g, measure, grad);
}

void vis_ShapeGradSurf(int shape, int maxi, int maxj, const float* x, const float* rs, float* grad)
{
  const int n = shapeGrad_Nodes(shape, maxi, maxj, 0);
  std::vector<float> d(size_t(2) * n + 2, 0.0f);
  vis_ShapeFuncSurf(2, shape, maxi, maxj, rs, nullptr, d.data());
  float j[6], g[6] = {}, measure = 0;
  vis_JacobianSurf(n, d.data(), x, j);
  vis_JacobianInvSurf(0, j, g, &measure);
  shapeGrad_Map(n, 2, d.data(), g, measure, grad);
}

void vis_ShapeGradSurfdv(int shape, int maxi, int maxj, const double* x, const double* rs,
                         double* grad)
{
  const int n = shapeGrad_Nodes(shape, maxi, maxj, 0);
  std::vector<double> d(size_t(2) * n + 2, 0.0);
  vis_ShapeFuncSurfdv(2, shape, maxi, maxj, rs, nullptr, d.data());
  double j[6], g[6] = {}, measure = 0;
  vis_JacobianSurfdv(n, d.data(), x, j);
  vis_JacobianInvSurfdv(0, j, g, &measure);
  shapeGrad_Map(n, 2, d.data(), g, measure, grad);
}

void vis_ShapeGradLine(int maxi, const float* x, float r, float* grad)
{
  const int n = maxi == 0 ? 2 : maxi;
  if (n < 1 || n > 4) return;
  float d[4] = {}, j[3], g[3] = {}, measure = 0;
  vis_ShapeLineLagrange(2, n, r, nullptr, d);
  vis_JacobianLine(n, d, x, j);
  vis_JacobianInvLine(0, j, g, &measure);
  shapeGrad_Map(n, 1, d, g, measure, grad);
}

}  // extern "C"
