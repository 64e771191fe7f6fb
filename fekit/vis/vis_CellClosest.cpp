// Closest point on a linear solid cell.
#include "vis/vis_CellClosest.h"

#include "vis/vis_NatCoord.h"
#include "vis/vis_PolyFace.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_VecArray.h"

// Tries the inverse mapping of the point first and falls back on a sweep over the cell's faces.
// Each face's corners are gathered and searched as a polygon, and the best face so far is written
// straight to the outputs. Only the distance waits for the end of the sweep.
void vis_CellClosestPoint(int n, const float* x, const float point[3], float nat[3],
                          float closest[3], float vec[3], float* dist)
{
  const int shape = n == 4 ? 4 : n == 5 ? 5 : n == 6 ? 6 : n == 8 ? 7 : 0;
  if (shape == 0) return;
  double xd[24], pd[3], rst[3], rstc[3];
  for (int i = 0; i < 3 * n; ++i) xd[i] = x[i];
  for (int k = 0; k < 3; ++k) pd[k] = point[k];
  int st = 1;
  vis_NatCoordSoliddv(shape, 0, 0, 0, n, xd, pd, rst, rstc, &st);
  for (int k = 0; k < 3; ++k) nat[k] = float(rst[k]);
  if (st == 0) {
    for (int k = 0; k < 3; ++k) closest[k] = point[k], vec[k] = 0;
    *dist = 0;
    return;
  }
  float natc[24];
  vis_ShapeNodeNatf(shape, 0, 0, 0, natc);
  int faces = 0;
  vis_ShapeNumFace(shape, n, &faces);
  float best = 0;
  for (int f = 0; f < faces; ++f) {
    int m = 0, pos[8];
    vis_ShapeFaceNodes(shape, 0, 0, 0, f, &m, pos);
    if (m != 3 && m != 4) continue;
    float fc[12], fn[12], fnat[2], cp[3], v[3], d, w[4];
    vis_Vec3Gather(x, m, pos, fc);
    vis_PolyPointClosest(m, fc, point, fnat, cp, v, &d);
    // Face 0 is taken without comparison, as best holds no distance yet. A later NaN distance
    // fails the test and is skipped.
    if (f > 0 && !(d <= best)) continue;
    best = d;
    for (int k = 0; k < 3; ++k) closest[k] = cp[k], vec[k] = v[k];
    // Replaces the nat left by the failed search.
    vis_ShapeFuncSurfLin(1, m, fnat, w, nullptr);
    vis_Vec3Gather(natc, m, pos, fn);
    vis_Vec3WeightSum(m, fn, w, nat);
  }
  *dist = best;
}
