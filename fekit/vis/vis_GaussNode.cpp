// Integration-point to node transfer matrices.
#include "vis/vis_GaussNode.h"

#include "vis/vis_ElemFill.h"
#include "vis/vis_Gauss.h"
#include "vis/vis_GaussNode_p.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_SymPacked.h"
#include "vsy/vsy_MemUtil.h"

#include <cmath>
#include <limits>

namespace vis_gaussnode {

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

// Linear shape functions of the shape at a natural point.
void Linear(int shape, const double* nat, double* N)
{
  if (shape == 1)
    vis_ShapeFuncLinedv(1, 2, nat[0], N, nullptr);
  else if (shape == 2 || shape == 3)
    vis_ShapeFuncSurfdv(1, shape, 2, 0, nat, N, nullptr);
  else
    vis_ShapeFuncdv(1, shape, 2, 0, 0, nat, N, nullptr);
}

int Corners(int shape)
{
  static const int corners[8] = {0, 2, 3, 4, 4, 5, 6, 8};
  return shape >= 1 && shape <= 7 ? corners[shape] : 0;
}

// The points of a rule through its point function, which writes nothing for a
// count it has no rule of: false when a point stays unset.
template <typename PointFn>
bool Gather(int count, int dim, PointFn point, Points& p)
{
  if (count < 1 || count > 64) return false;
  p.n = count;
  for (int i = 0; i < count; ++i) {
    double nat[3] = {0, 0, 0}, f[3] = {1, 1, 1};
    for (int d = 0; d < dim; ++d) nat[d] = f[d] = kUnset;
    point(i, nat, f);
    double w = 1;
    for (int d = 0; d < dim; ++d) {
      if (!std::isfinite(nat[d]) || !std::isfinite(f[d])) return false;
      w *= f[d];
    }
    for (int d = 0; d < 3; ++d) p.nat[i][d] = nat[d];
    p.w[i] = w;
  }
  return true;
}

// The mass matrix is integrated by the element's own rule when that rule has at
// least as many points as the element has corners, and by the fixed rule of
// higher order otherwise (or when the element's points do not determine a
// linear field). With as many points as corners the corner rows then invert
// the interpolation through the points exactly: points on the corners give the
// identity, and a linear field is extrapolated exactly whatever the precision
// of the rule's tables. For a rule that integrates the products of linear
// functions exactly the two mass matrices are the same.
int BuildEither(int shape, int maxi, int maxj, int maxk, int W, const Points& fixed,
                const Points& elem, double* matrix)
{
  if (elem.n >= Corners(shape) && Build(shape, maxi, maxj, maxk, W, elem, elem, matrix) == 0)
    return 0;
  return Build(shape, maxi, maxj, maxk, W, fixed, elem, matrix);
}

int Magnitude(int npt)
{
  return npt < 0 ? (npt < -64 ? 65 : -npt) : npt;
}

}  // namespace

int Build(int shape, int maxi, int maxj, int maxk, int W, const Points& mass, const Points& elem,
          double* matrix)
{
  const int nc = Corners(shape);
  if (nc == 0 || elem.n < 1 || elem.n > W || mass.n < 1) return 1;
  int numnode = 0, corner[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &numnode);
  if (numnode < nc || numnode > 64) return 1;
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, corner);
  for (int k = 0; k < nc; ++k)
    if (corner[k] < 0 || corner[k] >= numnode) return 1;

  // Packed upper triangle by columns: (l, k), l <= k, at k(k+1)/2 + l.
  double M[36];
  vsy_ZeroDoubles(M, nc * (nc + 1) / 2);
  for (int p = 0; p < mass.n; ++p) {
    double N[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    Linear(shape, mass.nat[p], N);
    for (int k = 0; k < nc; ++k)
      for (int l = 0; l <= k; ++l) M[k * (k + 1) / 2 + l] += mass.w[p] * N[l] * N[k];
  }
  int err = 0;
  vis_SymPackedFactordv(M, nc, &err);
  if (err != 0) return 1;

  double x[64][8];
  for (int i = 0; i < elem.n; ++i) {
    double N[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    Linear(shape, elem.nat[i], N);
    for (int k = 0; k < nc; ++k) x[i][k] = elem.w[i] * N[k];
    vis_SymPackedSolvedv(M, x[i], nc);
  }
  for (int k = 0; k < nc; ++k) {
    double* row = matrix + corner[k] * W;
    vsy_ZeroDoubles(row, W);
    for (int i = 0; i < elem.n; ++i) row[i] = x[i][k];
  }
  vis_ElemFillMidside(shape, maxi, shape == 1 ? 0 : maxj, shape <= 3 ? 0 : maxk, W, matrix);
  return 0;
}

}  // namespace vis_gaussnode

// Helpers and entry points share this namespace; the entry points keep C
// linkage.
namespace vis_gaussnode_file {

using vis_gaussnode::Points;

template <int W>
void ApplyRows(int npt, int numnode, int nval, const double* matrix, const double* pv, double* nv)
{
  if (npt < -W || npt > W || numnode < 1 || nval < 1) return;
  const int np = npt < 0 ? -npt : npt;
  // Each sum kept apart from the output, which may not be assumed distinct
  // from the inputs, until it is complete.
  for (int r = 0; r < numnode; ++r) {
    const double* row = matrix + r * W;
    for (int j = 0; j < nval; ++j) {
      double sum = 0;
      for (int i = 0; i < np; ++i) sum += row[i] * pv[i * nval + j];
      nv[r * nval + j] = sum;
    }
  }
}

extern "C" {

void vis_GaussNodeMatrixLine(int type, int npt, int maxi, double* matrix, int* status)
{
  *status = 1;
  Points mass, elem;
  auto rule = [type](int count) {
    return [type, count](int i, double* nat, double* f) {
      vis_Gauss1DPoint(type, i, count, &nat[0], &f[0]);
    };
  };
  if (npt < 1 || npt > 3 || !vis_gaussnode::Gather(3, 1, rule(3), mass) ||
      !vis_gaussnode::Gather(npt, 1, rule(npt), elem))
    return;
  *status = vis_gaussnode::BuildEither(1, maxi, 0, 0, 3, mass, elem, matrix);
}

void vis_GaussNodeMatrixSurf(int family, int npt, int shape, int maxi, int maxj, double* matrix,
                             int* status)
{
  *status = 1;
  if (shape != 2 && shape != 3) return;
  int level3 = 0;
  vis_Gauss2DNumPoint(family, 3, shape, &level3);
  Points mass, elem;
  auto rule = [family, shape](int count) {
    return [family, shape, count](int i, double* nat, double* f) {
      vis_Gauss2DPoint(family, shape, i, count, nat, f);
    };
  };
  const int np = vis_gaussnode::Magnitude(npt);
  if (np < 1 || np > 16 || !vis_gaussnode::Gather(level3, 2, rule(level3), mass) ||
      !vis_gaussnode::Gather(np, 2, rule(npt), elem))
    return;
  *status = vis_gaussnode::BuildEither(shape, maxi, maxj, 0, 16, mass, elem, matrix);
}

void vis_GaussNodeMatrixSolid(int npt, int shape, int maxi, int maxj, int maxk, double* matrix,
                              int* status)
{
  *status = 1;
  if (shape < 4 || shape > 7) return;
  int level4 = 0;
  vis_Gauss3DNumPoint(4, shape, &level4);
  Points mass, elem;
  auto rule = [shape](int count) {
    return [shape, count](int i, double* nat, double* f) {
      vis_Gauss3DPoint(shape, i, count, nat, f);
    };
  };
  const int np = vis_gaussnode::Magnitude(npt);
  if (np < 1 || np > 64 || !vis_gaussnode::Gather(level4, 3, rule(level4), mass) ||
      !vis_gaussnode::Gather(np, 3, rule(npt), elem))
    return;
  *status = vis_gaussnode::BuildEither(shape, maxi, maxj, maxk, 64, mass, elem, matrix);
}

void vis_GaussNodeApplyLine(int npt, int numnode, int nval, const double* matrix,
                            const double* pointValues, double* nodeValues)
{
  ApplyRows<3>(npt, numnode, nval, matrix, pointValues, nodeValues);
}

void vis_GaussNodeApplySurf(int npt, int numnode, int nval, const double* matrix,
                            const double* pointValues, double* nodeValues)
{
  ApplyRows<16>(npt, numnode, nval, matrix, pointValues, nodeValues);
}

void vis_GaussNodeApplySolid(int npt, int numnode, int nval, const double* matrix,
                             const double* pointValues, double* nodeValues)
{
  ApplyRows<64>(npt, numnode, nval, matrix, pointValues, nodeValues);
}

}  // extern "C"

}  // namespace vis_gaussnode_file
