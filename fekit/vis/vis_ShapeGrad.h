#pragma once
/* Shape-function gradients: at one natural point of an element, the
 * derivatives of every shape function with respect to x, y and z, node-major
 * (dN/dx, dN/dy, dN/dz per node), through the inverse of the Jacobian
 * assembled from the node coordinates (x, y, z per node). Surfaces give the
 * gradient within the surface (no normal component), lines the gradient
 * along the tangent. The node count follows from the shape and orders
 * (lines: maxi, 0 standing for 2). A Jacobian of measure 0 gives zero
 * gradients. Plain functions: nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ShapeGradSolid(int shape, int maxi, int maxj, int maxk, const float* x, const float* rst,
                        float* grad);
void vis_ShapeGradSoliddv(int shape, int maxi, int maxj, int maxk, const double* x,
                          const double* rst, double* grad);
void vis_ShapeGradSurf(int shape, int maxi, int maxj, const float* x, const float* rs, float* grad);
void vis_ShapeGradSurfdv(int shape, int maxi, int maxj, const double* x, const double* rs,
                         double* grad);
void vis_ShapeGradLine(int maxi, const float* x, float r, float* grad);

#ifdef __cplusplus
}
#endif
