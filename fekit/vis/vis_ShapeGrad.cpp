// Shape-function gradients through the (pseudo-)inverse of the Jacobian.
#include "vis/vis_ShapeGrad.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Jacobian_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vsy/vsy_MemUtil.h"

namespace vis_shapegrad_file {

// Turns natural-coordinate derivatives of shape functions into derivatives in physical coordinates
// at one point. The gradient routines share a chain: settle the node count, fill the derivative
// table with mode 2, invert the Jacobian built from that table and the coordinates, then let Map
// multiply the two. The determinant routine at the end stops at the determinant and repeats it per
// node. A refused element returns before any output is touched. Apart from the line's, the
// derivative tables are stack arrays sized by this constant, so the count is bounded before they
// are filled.
constexpr int kShapeGradNodes = 64;

// grad(p, m) = sum over k of G(m, k) dN_p/dr_k, C physical and D natural
// directions (fixed, so that the inner sums unroll); zeros when the measure
// is 0 (G unwritten).
template <int C, int D, typename T>
void Map(int n, const T* deriv, const T* g, T measure, T* grad)
{
  if (measure == 0) {
    for (int k = 0; k < C * n; ++k) grad[k] = T(0);
    return;
  }
  T G[C * D];  // held apart from the output, which the compiler cannot tell from g
  for (int k = 0; k < C * D; ++k) G[k] = g[k];
  for (int p = 0; p < n; ++p) {
    const T* d = deriv + D * p;
    // G has C rows of D entries. For a surface (C 3, D 2), the z entry of node 1 is grad[5] = G[4]
    // * deriv[2] + G[5] * deriv[3].
    for (int m = 0; m < C; ++m) {
      T sum = 0;
      for (int k = 0; k < D; ++k) sum += G[m * D + k] * d[k];
      grad[C * p + m] = sum;
    }
  }
}

// The node count of a solid the arrays and the shape functions serve, else 0.
int SolidNodes(int shape, int maxi, int maxj, int maxk)
{
  // vis_ShapeFunc takes any code but 5, 6 and 7 as a tetrahedron, so without this test a surface
  // code such as 2 would be evaluated as one. It also keeps shape inside the corner table indexed
  // by it below.
  if (shape < 4 || shape > 7) return 0;
  const int n = vis_shape::SolidFuncCount(shape, maxi, maxj, maxk);
  // A Lagrange hexahedron of order 4 in all directions has 4 * 4 * 4 = 64 nodes and just fits.
  return n > 0 && n <= kShapeGradNodes ? n : 0;
}

// Overloaded on precision so that the templates below need one body.
void SolidDerivs(int shape, int maxi, int maxj, int maxk, const float* rst, float* d)
{
  vis_ShapeFunc(2, shape, maxi, maxj, maxk, rst, nullptr, d);
}
void SolidDerivs(int shape, int maxi, int maxj, int maxk, const double* rst, double* d)
{
  vis_ShapeFuncdv(2, shape, maxi, maxj, maxk, rst, nullptr, d);
}
template <typename T>
void GradSolid(int shape, int maxi, int maxj, int maxk, const T* x, const T* rst, T* grad)
{
  const int n = SolidNodes(shape, maxi, maxj, maxk);
  if (n == 0) return;
  // d needs no initial value: a non-zero n means the element is served and 3 * n entries get
  // written.
  T d[3 * kShapeGradNodes], g[9] = {}, measure = 0;
  SolidDerivs(shape, maxi, maxj, maxk, rst, d);
  vis_jacobian::InvertSolid(n, d, x, g, &measure);
  Map<3, 3>(n, d, g, measure, grad);
}

template <typename T>
void GradSurf(int shape, int maxi, int maxj, const T* x, const T* rs, T* grad)
{
  T d[2 * kShapeGradNodes], g[6] = {}, measure = 0;
  // The limit goes in with the call, so an oversized element is refused before d is written, and
  // without a report.
  const int n = vis_shape::SurfFuncQuiet(2, shape, maxi, maxj, rs, nullptr, d, kShapeGradNodes);
  if (n == 0) return;
  vis_jacobian::InvertSurf(n, d, x, g, &measure);
  Map<3, 2>(n, d, g, measure, grad);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ShapeGradSolid(int shape, int maxi, int maxj, int maxk, const float* x, const float* rst,
                        float* grad)
{
  GradSolid(shape, maxi, maxj, maxk, x, rst, grad);
}

void vis_ShapeGradSoliddv(int shape, int maxi, int maxj, int maxk, const double* x,
                          const double* rst, double* grad)
{
  GradSolid(shape, maxi, maxj, maxk, x, rst, grad);
}

void vis_ShapeGradSurf(int shape, int maxi, int maxj, const float* x, const float* rs, float* grad)
{
  GradSurf(shape, maxi, maxj, x, rs, grad);
}

void vis_ShapeGradSurfdv(int shape, int maxi, int maxj, const double* x, const double* rs,
                         double* grad)
{
  GradSurf(shape, maxi, maxj, x, rs, grad);
}

void vis_ShapeGradLine(int maxi, const float* x, float r, float* grad)
{
  const int n = maxi == 0 ? 2 : maxi;
  if (n < 1 || n > 4) return;
  // d must start at zero: n = 1 passes the range test, but the single-precision member serves 2 to
  // 4 nodes and writes nothing for it.
  float d[4] = {}, j[3], g[3] = {}, measure = 0;
  vis_ShapeLineLagrange(2, n, r, nullptr, d);
  vis_JacobianLine(n, d, x, j);
  vis_JacobianInvLine(0, j, g, &measure);
  Map<3, 1>(n, d, g, measure, grad);
}

void vis_ShapeGradPlane(int shape, int maxi, int maxj, const float* x, const float* rs, float* grad)
{
  float d[2 * kShapeGradNodes], j[4], g[4] = {}, measure = 0;
  const int n = vis_shape::SurfFuncQuiet(2, shape, maxi, maxj, rs, nullptr, d, kShapeGradNodes);
  if (n == 0) return;
  vis_JacobianPlane(n, d, x, j);
  vis_JacobianInvPlane(0, j, g, &measure);
  Map<2, 2>(n, d, g, measure, grad);
}

void vis_ShapeDispGradSolid(int shape, int maxi, int maxj, int maxk, int m, const float* x,
                            const float* rst, float* op)
{
  const int n = SolidNodes(shape, maxi, maxj, maxk);
  if (n == 0 || m < 1 || m > n) return;
  float d[3 * kShapeGradNodes], g[9] = {}, measure = 0, grad[3 * kShapeGradNodes];
  SolidDerivs(shape, maxi, maxj, maxk, rst, d);
  // The derivatives cover all n nodes, yet the sum takes the first m, so x needs m coordinate
  // triples.
  vis_jacobian::InvertSolid(m, d, x, g, &measure);
  Map<3, 3>(m, d, g, measure, grad);
  // The loops below fill 9 of the 27 entries per node. For p = 1, a = 2, b = 0 the target is op[27
  // + 18 + 2] = op[47], holding grad[3].
  vsy_ZeroFloats(op, 27 * m);
  for (int p = 0; p < m; ++p)
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) op[27 * p + 3 * (3 * a + b) + a] = grad[3 * p + b];
}

void vis_JacobianDetNodesSoliddv(int corners, int shape, int maxi, int maxj, int maxk,
                                 const double* x, double* dets, int* status)
{
  const int n = SolidNodes(shape, maxi, maxj, maxk);
  if (n == 0) return;
  double nat[3 * kShapeGradNodes];
  vis_ShapeNodeNat(shape, maxi, maxj, maxk, nat);
  int pos[kShapeGradNodes], count = n;
  if (corners != 0) {
    static const int kCorners[8] = {0, 0, 0, 0, 4, 5, 6, 8};
    count = kCorners[shape];
    // The -1 marks let the check below detect a corner left unset; that return comes before status
    // or dets is written.
    for (int q = 0; q < count; ++q) pos[q] = -1;
    vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos);
    for (int q = 0; q < count; ++q)
      if (pos[q] < 0 || pos[q] >= n) return;  // corners the node list does not hold
  } else {
    for (int p = 0; p < n; ++p) pos[p] = p;
  }
  *status = 0;
  for (int q = 0; q < count; ++q) {
    double d[3 * kShapeGradNodes], j[9], det = 0;
    // Even with corners alone requested, each determinant sums over all n nodes, so curved edges
    // count.
    SolidDerivs(shape, maxi, maxj, maxk, nat + 3 * pos[q], d);
    vis_JacobianSoliddv(n, d, x, j);
    vis_JacobianInvSoliddv(1, j, nullptr, &det);
    dets[q] = det;
    if (det <= 0) *status = 1;
  }
}

}  // extern "C"

}  // namespace vis_shapegrad_file
