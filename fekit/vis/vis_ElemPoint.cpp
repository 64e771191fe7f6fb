// Points inside elements: by shape functions, or through the linear cell
// holding the natural point for lattice elements.
#include "vis/vis_ElemPoint.h"

#include "vis/vis_PointSet.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_SubElem.h"
#include "vis/vis_VecArray.h"

namespace vis_elempoint_file {

constexpr int kElemPointSurfNodes = 16;
constexpr int kElemPointNodes = 64;

int Dimension(int shape)
{
  static const int dims[10] = {0, 1, 2, 2, 3, 3, 3, 3, 2, 3};
  return shape >= 0 && shape <= 9 ? dims[shape] : -1;
}

bool IsLattice(int maxi, int maxj, int maxk)
{
  return maxi > 4 || (maxj & 0xffff) > 4 || maxk > 4;
}

// The sum over the cell holding nat of a lattice element of dimension d;
// false when no cell holds it (a pyramid, a shape the cells do not divide).
bool LatticePoint(int d, int shape, int maxi, int maxj, int maxk, const float* x, const float* nat,
                  float* out)
{
  float v[8], cell[3 * 8];
  int count = 0, nodes[8];
  if ((maxj >> 16) != 0) return false;  // flagged edges: not a full lattice
  if (d == 1) {
    vis_SubElemFuncLine(1, maxi, nat[0], v, nullptr, &count, nodes);
  } else if (d == 2) {
    if (shape != 2 && shape != 3) return false;
    vis_SubElemFuncSurf(1, shape, maxi, maxj, nat, v, nullptr, &count, nodes);
  } else {
    if (shape != 4 && shape != 6 && shape != 7) return false;
    vis_SubElemFuncSolid(1, shape, maxi, maxj, maxk, nat, v, nullptr, &count, nodes);
  }
  if (count <= 0 || count > 8) return false;
  vis_Vec3Gather(x, count, nodes, cell);
  vis_ShapeInterpPoint(count, v, cell, out);
  return true;
}

// The shape-function values at nat of an element the fixed arrays hold; the
// number of values, 0 when the element is not served.
int Values(int d, int shape, int maxi, int maxj, int maxk, const float* nat, float* v)
{
  int n = 0;
  if (d == 1) {
    if (maxi != 0 && (maxi < 2 || maxi > 4)) return 0;
    vis_ShapeNumNode(1, maxi, maxj, maxk, &n);
    if (n != (maxi == 0 ? 2 : maxi)) return 0;
    vis_ShapeFuncLine(1, maxi, nat[0], v, nullptr);
    return n;
  }
  if (d == 2)
    return vis_shape::SurfFuncQuiet(1, shape, maxi, maxj, nat, v, nullptr, kElemPointSurfNodes);
  if (shape == 9) return 0;  // a polyhedron needs its face-loop list
  n = vis_shape::SolidFuncCount(shape, maxi, maxj, maxk);
  if (n <= 0 || n > kElemPointNodes) return 0;
  vis_ShapeFunc(1, shape, maxi, maxj, maxk, nat, v, nullptr);
  return n;
}

void ElemPoint(int d, int shape, int maxi, int maxj, int maxk, const float* x, const float* nat,
               float* out)
{
  if (d == 0) {
    if (maxi != 0 && maxi != 1) {
      if (maxi < 0) return;
      vis_PointsCentroid(maxi, x, out);
    } else {
      for (int c = 0; c < 3; ++c) out[c] = x[c];
    }
    return;
  }
  if (IsLattice(maxi, maxj, maxk)) {
    LatticePoint(d, shape, maxi, maxj, maxk, x, nat, out);
    return;
  }
  float v[kElemPointNodes];
  const int n = Values(d, shape, maxi, maxj, maxk, nat, v);
  if (n > 0) vis_ShapeInterpPoint(n, v, x, out);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ElemPointNat(int shape, int maxi, int maxj, int maxk, const float* points,
                      const float nat[3], float point[3])
{
  const int d = Dimension(shape);
  if (d < 0) return;
  ElemPoint(d, shape, maxi, maxj, maxk, points, nat, point);
}

void vis_ElemLinePointNat(int n, const float* points, float r, float point[3])
{
  ElemPoint(1, 1, n, 0, 0, points, &r, point);
}

void vis_ElemSurfPointNat(int shape, int maxi, int maxj, const float* points, const float nat[2],
                          float point[3])
{
  if (shape != 2 && shape != 3 && shape != 8) return;
  ElemPoint(2, shape, maxi, maxj, 0, points, nat, point);
}

void vis_ElemLatticeToCubic(int shape, int maxi, int maxj, int maxk, const float* points,
                            float* cubic)
{
  const int d = Dimension(shape);
  if (d < 1 || shape == 5 || shape >= 8 || !IsLattice(maxi, maxj, maxk)) return;
  int m = 0;
  vis_ShapeNumNode(shape, 4, 4, 4, &m);
  if (m <= 0 || m > kElemPointNodes) return;
  float nat[3 * kElemPointNodes];
  vis_ShapeNodeNatf(shape, 4, 4, 4, nat);
  // Probe the cells once: a lattice the cell operations refuse writes nothing.
  float probe[3];
  if (!LatticePoint(d, shape, maxi, maxj, maxk, points, nat, probe)) return;
  for (int p = 0; p < m; ++p)
    LatticePoint(d, shape, maxi, maxj, maxk, points, nat + 3 * p, cubic + 3 * p);
}

void vis_ShapeInterpPoint(int n, const float* values, const float* points, float point[3])
{
  vis_Vec3WeightSum(n, points, values, point);
}

void vis_ShapeInterpValues(int n, const float* w, int m, const float* values, float* out)
{
  if (m <= 0) return;
  for (int c = 0; c < m; ++c) out[c] = 0.0f;
  for (int j = 0; j < n; ++j)
    for (int c = 0; c < m; ++c) out[c] += w[j] * values[j * m + c];
}

}  // extern "C"

}  // namespace vis_elempoint_file
