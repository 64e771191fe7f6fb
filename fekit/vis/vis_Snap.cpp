// Points snapped to the nodes, edges and faces of lines and triangles.
#include "vis/vis_Snap.h"

#include "vis/vis_Project.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

double snap_Dist2(const double* a, const double* b)
{
  double d[3];
  vis_vec3::Sub(a, b, d);
  return vis_vec3::Dot(d, d);
}

void snap_Copy(const double* from, double* to)
{
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

// The line snaps: n nodes (2 or 3), the projection of their own order.
void snap_Line(int n, const double* nodes, const double* q, double tol, int* code, int* index,
               double* closest, int* flag)
{
  *code = 0;
  *index = 0;
  double r2 = tol * tol;
  for (int i = 0; i < n; ++i) {
    const double d2 = snap_Dist2(nodes + 3 * i, q);
    if (d2 < r2) *code = 3, *index = i, r2 = d2, snap_Copy(nodes + 3 * i, closest);
  }
  if (*code == 3) return;
  double xi = 0;
  int status = 1;
  if (n == 2)
    vis_ProjectLine2dv(nodes, q, &xi, closest, &status);
  else
    vis_ProjectLine3dv(nodes, q, &xi, closest, &status);
  *flag = status;
  if (status == 0 && xi >= -1 && xi <= 1 && snap_Dist2(closest, q) < r2) *code = 2;
}

// The triangle snaps: corners, edges (2 or 3 nodes each), then the face.
void snap_Tri(bool six, const double* nodes, const double* q, double tol, int* code, int* index,
              double* closest, int* flag)
{
  *code = 0;
  *index = 0;
  double r2 = tol * tol;
  for (int i = 0; i < 3; ++i) {
    const double d2 = snap_Dist2(nodes + 3 * i, q);
    if (d2 <= r2) *code = 3, *index = i, r2 = d2, snap_Copy(nodes + 3 * i, closest);
  }
  if (*code != 0) return;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    double edge[9], xi = 0, foot[3] = {0, 0, 0};
    int status = 1;
    snap_Copy(nodes + 3 * i, edge);
    if (six) {
      snap_Copy(nodes + 3 * (i + 3), edge + 3);
      snap_Copy(nodes + 3 * j, edge + 6);
      vis_ProjectLine3dv(edge, q, &xi, foot, &status);
    } else {
      snap_Copy(nodes + 3 * j, edge + 3);
      vis_ProjectLine2dv(edge, q, &xi, foot, &status);
    }
    *flag = status;
    const double* at = xi < -1 ? nodes + 3 * i : xi > 1 ? nodes + 3 * j : foot;
    const double d2 = snap_Dist2(at, q);
    if (d2 <= r2) *code = 2, *index = i, r2 = d2, snap_Copy(at, closest);
  }
  if (*code != 0) return;
  double rs[2] = {-1, -1};
  int status = 1;
  if (six)
    vis_ProjectTri6dv(nodes, q, rs, closest, &status);
  else
    vis_ProjectTri3dv(nodes, q, rs, closest, &status);
  *flag = status;
  if (status != 0) return;
  const double m = std::fmin(std::fmin(rs[0], rs[1]), 1 - rs[0] - rs[1]);
  if (m < 0) return;
  if (snap_Dist2(closest, q) <= r2) *code = 1;
}

}  // namespace

extern "C" {

void vis_Line3PointClosestdv(const double nodes[9], const double q[3], double c[3], double* param,
                             double* dist)
{
  double xi = -2;
  int status = 1;
  vis_ProjectLine3dv(nodes, q, &xi, c, &status);
  if (status != 0) xi = -2;
  if (xi < -1)
    snap_Copy(nodes, c), xi = -1;
  else if (xi > 1)
    snap_Copy(nodes + 6, c), xi = 1;
  *param = (xi + 1) * 0.5;
  *dist = std::sqrt(snap_Dist2(c, q));
}

void vis_Line2PointSnapdv(const double nodes[6], const double q[3], double tol, int* code,
                          int* index, double closest[3], int* flag)
{
  snap_Line(2, nodes, q, tol, code, index, closest, flag);
}

void vis_Line3PointSnapdv(const double nodes[9], const double q[3], double tol, int* code,
                          int* index, double closest[3], int* flag)
{
  snap_Line(3, nodes, q, tol, code, index, closest, flag);
}

void vis_Tri3PointSnapdv(const double nodes[9], const double q[3], double tol, int* code,
                         int* index, double closest[3], int* flag)
{
  snap_Tri(false, nodes, q, tol, code, index, closest, flag);
}

void vis_Tri6PointSnapdv(const double nodes[18], const double q[3], double tol, int* code,
                         int* index, double closest[3], int* flag)
{
  snap_Tri(true, nodes, q, tol, code, index, closest, flag);
}

}  // extern "C"
