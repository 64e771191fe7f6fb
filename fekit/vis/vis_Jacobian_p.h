#pragma once
// Assembly and full inversion of a Jacobian in one call, overloaded by
// precision, for the gradient and curvature templates that serve both twins.
#include "vis/vis_Jacobian.h"

namespace vis_jacobian {

inline void InvertSolid(int n, const float* D, const float* X, float* G, float* measure)
{
  float J[9];
  vis_JacobianSolid(n, D, X, J);
  vis_JacobianInvSolid(0, J, G, measure);
}
inline void InvertSolid(int n, const double* D, const double* X, double* G, double* measure)
{
  double J[9];
  vis_JacobianSoliddv(n, D, X, J);
  vis_JacobianInvSoliddv(0, J, G, measure);
}
inline void InvertSurf(int n, const float* D, const float* X, float* G, float* measure)
{
  float J[6];
  vis_JacobianSurf(n, D, X, J);
  vis_JacobianInvSurf(0, J, G, measure);
}
inline void InvertSurf(int n, const double* D, const double* X, double* G, double* measure)
{
  double J[6];
  vis_JacobianSurfdv(n, D, X, J);
  vis_JacobianInvSurfdv(0, J, G, measure);
}

}  // namespace vis_jacobian
