// Points snapped to the nodes, edges and faces of lines and triangles.
#include "vis/vis_Snap.h"

#include "vis/vis_Project.h"
#include "vis/vis_Roots.h"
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
  // X(xi) = N1 + xi B + xi^2 A; the squared distance to Q is a quartic in xi
  // whose stationary points are the roots of the cubic
  // (X - Q) . X' = 2 A.A xi^3 + 3 A.B xi^2 + (B.B + 2 A.(N1 - Q)) xi + B.(N1 - Q).
  // The nearest point is one of them inside [-1, 1] or an end node: a Newton
  // projection finds one stationary point only, and not always the nearest.
  double A[3], B[3], E[3];
  for (int k = 0; k < 3; ++k) {
    A[k] = 0.5 * (nodes[k] + nodes[6 + k]) - nodes[3 + k];
    B[k] = 0.5 * (nodes[6 + k] - nodes[k]);
    E[k] = nodes[3 + k] - q[k];
  }
  const double a3 = 2.0 * vis_vec3::Dot(A, A), a2 = 3.0 * vis_vec3::Dot(A, B),
               a1 = vis_vec3::Dot(B, B) + 2.0 * vis_vec3::Dot(A, E), a0 = vis_vec3::Dot(B, E);
  double roots[3] = {0, 0, 0};
  int n = 0;
  // A nearly straight line: the cubic term is dropped, the Newton step below
  // takes it back.
  if (std::fabs(a3) <= 1e-12 * (std::fabs(a2) + std::fabs(a1) + std::fabs(a0))) {
    const int code = vis_RootsQuadraticdv(a2, a1, a0, &roots[0], &roots[1]);
    n = code == 2 ? 2 : code == 1 || code == -1 ? 1 : 0;
  } else {
    const int code = vis_RootsCubicdv(a3, a2, a1, a0, 0, &roots[0], &roots[1], &roots[2]);
    n = code == 3 ? 3 : code == 2 ? 2 : code == 1 || code == -3 ? 1 : 0;
  }
  auto point = [nodes](double xi, double* x) {
    const double w0 = 0.5 * xi * (xi - 1.0), w1 = 1.0 - xi * xi, w2 = 0.5 * xi * (xi + 1.0);
    for (int k = 0; k < 3; ++k) x[k] = w0 * nodes[k] + w1 * nodes[3 + k] + w2 * nodes[6 + k];
  };
  double best = snap_Dist2(nodes, q), bestXi = -1.0;
  snap_Copy(nodes, c);
  const double endD2 = snap_Dist2(nodes + 6, q);
  if (endD2 < best) best = endD2, bestXi = 1.0, snap_Copy(nodes + 6, c);
  for (int i = 0; i < n; ++i) {
    // One Newton step on the cubic, kept when it lowers the residual.
    double xi = roots[i];
    auto cubic = [&](double t) { return ((a3 * t + a2) * t + a1) * t + a0; };
    const double g = cubic(xi), dg = (3.0 * a3 * xi + 2.0 * a2) * xi + a1;
    if (dg != 0.0) {
      const double xn = xi - g / dg;
      if (std::fabs(cubic(xn)) < std::fabs(g)) xi = xn;
    }
    if (!(xi > -1.0 && xi < 1.0)) continue;
    double x[3];
    point(xi, x);
    const double d2 = snap_Dist2(x, q);
    if (d2 < best) best = d2, bestXi = xi, snap_Copy(x, c);
  }
  *param = (bestXi + 1.0) * 0.5;
  *dist = std::sqrt(best);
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
