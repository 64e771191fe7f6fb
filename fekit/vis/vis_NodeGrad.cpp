// Nodal gradients of a scalar field: exactly at the nodes, through the cells
// of a lattice, or over the fan of a polygon.
#include "vis/vis_NodeGrad.h"

#include "vis/vis_Lattice.h"
#include "vis/vis_Lattice_p.h"
#include "vis/vis_PointSet.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_ShapeGrad.h"
#include "vis/vis_VecArray.h"

namespace vis_nodegrad_file {

constexpr int kNodeGradExact = 64;
constexpr int kNodeGradCounters = 4096;

// Evaluates the gradients g (3 per node) of the element's own shape
// functions at a natural point.
enum class Kind { Solid, Surf, Line };

void Grad(Kind kind, int shape, int maxi, int maxj, int maxk, const float* x, const float* nat,
          float* g)
{
  if (kind == Kind::Solid)
    vis_ShapeGradSolid(shape, maxi, maxj, maxk, x, nat, g);
  else if (kind == Kind::Surf)
    vis_ShapeGradSurf(shape, maxi, maxj, x, nat, g);
  else
    vis_ShapeGradLine(maxi, x, nat[0], g);
}

// sum over i of (values_i - ref) g_i: the gradients of the shape functions
// sum to zero, so the reference changes nothing but makes a constant field
// give exactly zero (which the unit flag would otherwise blow up from
// rounding noise into unit vectors).
void Weighted(int n, const float* g, const float* values, float ref, float* out)
{
  float rel[kNodeGradExact];
  for (int i = 0; i < n; ++i) rel[i] = values[i] - ref;
  vis_Vec3WeightSum(n, g, rel, out);
}

bool AllZero(int n, const float* g)
{
  for (int k = 0; k < 3 * n; ++k)
    if (g[k] != 0.0f) return false;
  return true;
}

// grads[p] = the field's gradient at every node's natural point, over n
// nodes. A node where the Jacobian is singular (the apex of a pyramid) takes
// the gradient just inside the element instead.
void Exact(Kind kind, int shape, int maxi, int maxj, int maxk, int n, const float* values,
           const float* x, int unit, float* grads)
{
  float nat[3 * kNodeGradExact], g[3 * kNodeGradExact], centre[3] = {0, 0, 0};
  vis_ShapeNodeNatf(shape, maxi, maxj, maxk, nat);
  vis_ShapeCenterNatf(shape, centre);
  for (int p = 0; p < n; ++p) {
    float q[3] = {nat[3 * p], nat[3 * p + 1], nat[3 * p + 2]};
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (int k = 0; k < 3 * n; ++k) g[k] = 0.0f;
      Grad(kind, shape, maxi, maxj, maxk, x, q, g);
      if (!AllZero(n, g)) break;
      for (int c = 0; c < 3; ++c) q[c] = 0.999f * q[c] + 0.001f * centre[c];
    }
    Weighted(n, g, values, values[p], grads + 3 * p);
    if (unit != 0) vis_VecNormalize(grads + 3 * p);
  }
}

// Sums cell gradients into the nodes and counts the contributions.
struct Accum {
  float* grads;
  int counters[kNodeGradCounters];
  int n;
};

void Start(Accum& a, float* grads, int n)
{
  a.grads = grads;
  a.n = n;
  for (int p = 0; p < n; ++p) a.counters[p] = 0;
  for (int k = 0; k < 3 * n; ++k) grads[k] = 0.0f;
}

// One linear sub-element of m nodes at the given positions: its gradient at
// the linear shape's centre, added to each of its nodes.
void Cell(Accum& a, Kind kind, int shape, int m, const int* pos, const float* values,
          const float* x, const float* centre)
{
  float pts[3 * 8], vals[8], g[3 * 8] = {}, cg[3];
  vis_Vec3Gather(x, m, pos, pts);
  vis_VecGather(1, values, m, pos, vals);
  Grad(kind, shape, 2, 0, 0, pts, centre, g);
  Weighted(m, g, vals, vals[0], cg);
  vis_VecScatterAddConst(3, cg, m, pos, a.grads);
  for (int c = 0; c < m; ++c) ++a.counters[pos[c]];
}

void Finish(Accum& a, int unit)
{
  for (int p = 0; p < a.n; ++p) {
    float* v = a.grads + 3 * p;
    if (unit != 0) {
      vis_VecNormalize(v);
    } else if (a.counters[p] > 0) {
      const float c = float(a.counters[p]);
      for (int k = 0; k < 3; ++k) v[k] = v[k] / c;
    }
  }
}

// The node count of a lattice the counters hold, else 0.
int LatticeNodes(int shape, int maxi, int maxj, int maxk)
{
  if ((maxj >> 16) != 0) return 0;  // flagged edges: not a full lattice
  const int n = vis_lattice::NodeCount(shape, maxi, maxj, maxk);
  return n > 0 && n <= kNodeGradCounters ? n : 0;
}

void SolidCells(Accum& a, int shape, int maxi, int maxj, int maxk, const float* values,
                const float* x)
{
  float centre[3] = {0, 0, 0};
  vis_ShapeCenterNatf(shape, centre);
  const int n = maxi, nj = maxj & 0xffff;
  int base = 0;
  if (shape == 7) {
    for (int k = 0; k <= maxk - 2; ++k, base += n)
      for (int j = 0; j <= nj - 2; ++j, ++base)
        for (int i = 0; i <= n - 2; ++i, ++base) {
          int pos[8] = {base};
          vis_LatticeHexCellBase(n, nj, pos);
          Cell(a, Kind::Solid, 7, 8, pos, values, x, centre);
        }
  } else if (shape == 6) {
    for (int k = 0; k <= maxk - 2; ++k, ++base)
      for (int j = 0; j <= n - 2; ++j, ++base)
        for (int i = 0; i <= n - 2 - j; ++i, ++base) {
          int pos[12] = {base}, count = 0;
          vis_LatticeWedCellBase(n, i, j, &count, pos);
          if (count > 0) Cell(a, Kind::Solid, 6, 6, pos, values, x, centre);
        }
  } else if (shape == 5) {
    for (int k = 0; k <= n - 2; ++k, base += n - k + 1)
      for (int j = 0; j <= n - 2 - k; ++j, ++base)
        for (int i = 0; i <= n - 2 - k; ++i, ++base) {
          int pos[20] = {base}, count = 0, nn[4];
          vis_LatticePyrCellBase(n, i, j, k, &count, nn, pos);
          if (count > 0) Cell(a, Kind::Solid, 5, 5, pos, values, x, centre);
        }
  } else {
    for (int k = 0; k <= n - 2; ++k, ++base)
      for (int j = 0; j <= n - 2 - k; ++j, ++base)
        for (int i = 0; i <= n - 2 - k - j; ++i, ++base) {
          int pos[24] = {base}, count = 0;
          vis_LatticeTetCellBase(n, i, j, k, &count, pos);
          if (count > 0) Cell(a, Kind::Solid, 4, 4, pos, values, x, centre);
        }
  }
}

void SurfCells(Accum& a, int shape, int maxi, int maxj, const float* values, const float* x)
{
  float centre[3] = {0, 0, 0};
  vis_ShapeCenterNatf(shape, centre);
  if (shape == 2) {
    for (int j = 0; j <= maxi - 2; ++j)
      for (int i = 0; i <= maxi - 2 - j; ++i) {
        int pos[6], count = 0;
        vis_LatticeTriCell(maxi, i, j, &count, pos);
        if (count > 0) Cell(a, Kind::Surf, 2, 3, pos, values, x, centre);
      }
    return;
  }
  const int nj = maxj & 0xffff;
  for (int j = 0; j <= nj - 2; ++j)
    for (int i = 0; i <= maxi - 2; ++i) {
      int pos[4] = {-1, -1, -1, -1};
      vis_LatticeQuadCell(maxi, i, j, pos);
      if (pos[0] >= 0) Cell(a, Kind::Surf, 3, 4, pos, values, x, centre);
    }
}

void Polygon(int n, const float* values, const float* x, int unit, float* grads)
{
  Accum a;
  Start(a, grads, n);
  const int k = n - 1;
  float centre[3], cv = 0.0f;
  vis_PointsCentroid(k, x, centre);
  for (int c = 0; c < k; ++c) cv += values[c];
  cv = cv / float(k);
  const float nat[2] = {1.0f / 3.0f, 1.0f / 3.0f};
  for (int e = 0; e < k; ++e) {
    const int f = (e + 1) % k;
    float tri[9], g[9] = {}, tg[3];
    for (int c = 0; c < 3; ++c) {
      tri[c] = centre[c];
      tri[3 + c] = x[3 * e + c];
      tri[6 + c] = x[3 * f + c];
    }
    const float tv[3] = {0.0f, values[e] - cv, values[f] - cv};
    vis_ShapeGradSurf(2, 2, 0, tri, nat, g);
    vis_Vec3WeightSum(3, g, tv, tg);
    const int ends[2] = {e, f};
    vis_VecScatterAddConst(3, tg, 2, ends, grads);
    ++a.counters[e];
    ++a.counters[f];
  }
  for (int c = 0; c < 3; ++c) grads[3 * k + c] = grads[c];
  a.counters[k] = a.counters[0];
  Finish(a, unit);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ElemSolidNodeGrad(int shape, int maxi, int maxj, int maxk, const float* values,
                           const float* points, int unit, float* grads)
{
  if (shape < 4 || shape > 7) return;
  if (maxi <= 4 && (maxj & 0xffff) <= 4 && maxk <= 4) {
    int n = 0;
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    if (n <= 0 || n > kNodeGradExact || vis_shape::SolidFuncCount(shape, maxi, maxj, maxk) != n)
      return;
    Exact(Kind::Solid, shape, maxi, maxj, maxk, n, values, points, unit, grads);
    return;
  }
  const int n = LatticeNodes(shape, maxi, maxj, maxk);
  if (n == 0) return;
  Accum a;
  Start(a, grads, n);
  SolidCells(a, shape, maxi, maxj, maxk, values, points);
  Finish(a, unit);
}

void vis_ElemSurfNodeGrad(int shape, int maxi, int maxj, const float* values, const float* points,
                          int unit, float* grads)
{
  if (shape == 8) {
    if (maxi >= 3 && maxi <= kNodeGradCounters) Polygon(maxi, values, points, unit, grads);
    return;
  }
  if (shape != 2 && shape != 3) return;
  if (maxi <= 4 && (maxj & 0xffff) <= 4) {
    int n = 0;
    vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
    if (n <= 0 || n > kNodeGradExact || vis_shape::SurfFuncCount(shape, maxi, maxj) != n) return;
    Exact(Kind::Surf, shape, maxi, maxj, 0, n, values, points, unit, grads);
    return;
  }
  const int n = LatticeNodes(shape, maxi, maxj, 0);
  if (n == 0) return;
  Accum a;
  Start(a, grads, n);
  SurfCells(a, shape, maxi, maxj, values, points);
  Finish(a, unit);
}

void vis_ElemLineNodeGrad(int maxi, const float* values, const float* points, int unit,
                          float* grads)
{
  if (maxi == 0 || (maxi >= 2 && maxi <= 4)) {
    Exact(Kind::Line, 1, maxi, 0, 0, maxi == 0 ? 2 : maxi, values, points, unit, grads);
    return;
  }
  const int n = LatticeNodes(1, maxi, 0, 0);
  if (n == 0) return;
  Accum a;
  Start(a, grads, n);
  const float centre[1] = {0.0f};
  for (int s = 0; s + 1 < n; ++s) {
    const int pos[2] = {s, s + 1};
    Cell(a, Kind::Line, 1, 2, pos, values, points, centre);
  }
  Finish(a, unit);
}

}  // extern "C"

}  // namespace vis_nodegrad_file
