// Single-precision point inversion in linear solids and plane elements.
#include "vis/vis_NatCoordLin.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_VecArray.h"

#include <cmath>

namespace vis_natcoordlin_file {

constexpr float kTol = 1e-5f;
constexpr int kSteps = 20;

struct Shape {
  int code;
  float start[3], lo[3], hi[3];
};

// Start points and domains; the pyramid's linear functions span the cube.
bool Lookup(int n, bool solid, Shape* s)
{
  // The plane entries keep a zero third component in start, lo and hi, so both kinds can go
  // through the same three-component clamp.
  static const Shape kSolid[] = {
      {4, {0.25f, 0.25f, 0.25f}, {0, 0, 0}, {1, 1, 1}},
      {5, {0, 0, 1.0f / 3}, {-1, -1, -1}, {1, 1, 1}},
      {6, {1.0f / 3, 1.0f / 3, 0}, {0, 0, -1}, {1, 1, 1}},
      {7, {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}},
  };
  static const Shape kPlane[] = {
      {2, {1.0f / 3, 1.0f / 3, 0}, {0, 0, 0}, {1, 1, 0}},
      {3, {0, 0, 0}, {-1, -1, 0}, {1, 1, 0}},
  };
  // The node count alone picks the entry, and -1 marks a count without one; 8 nodes give code 7.
  const int i = solid ? (n == 4   ? 0
                         : n == 5 ? 1
                         : n == 6 ? 2
                         : n == 8 ? 3
                                  : -1)
                      : (n == 3   ? 0
                         : n == 4 ? 1
                                  : -1);
  if (i < 0) return false;
  *s = solid ? kSolid[i] : kPlane[i];
  return true;
}

float RowLength(const float* row, int c)
{
  // Summing in double keeps a tiny row from passing for a collapsed one: a component of 1e-30
  // squares to 1e-60, which a float would round to zero.
  double sum = 0;
  for (int m = 0; m < c; ++m) sum += double(row[m]) * row[m];
  return float(std::sqrt(sum));
}

// d natural directions, d coordinates (3 solid, 2 plane), slots direction
// slots of d values.
template <int d>
void Invert(int n, const float* x, const float* target, float* nat, float* natc, int* ndir,
            float* dirs, int* status)
{
  constexpr bool solid = d == 3;
  constexpr int slots = solid ? 2 : 1;
  Shape sh;
  if (!Lookup(n, solid, &sh)) {
    *status = 1;
    return;
  }
  for (int k = 0; k < d; ++k) nat[k] = sh.start[k];
  *status = 0;
  for (int step = 0; step < kSteps; ++step) {
    // Eight nodes are enough here because Lookup has already turned away every larger n.
    float N[8], D[8 * d], J[d * d], G[d * d], det = 0, pos[3];
    if constexpr (solid) {
      vis_ShapeFuncSolidLin(0, n, nat, N, D);
      vis_JacobianSolid(n, D, x, J);
      vis_JacobianInvSolid(0, J, G, &det);
      vis_Vec3WeightSum(n, x, N, pos);
    } else {
      vis_ShapeFuncSurfLin(0, n, nat, N, D);
      vis_JacobianPlane(n, D, x, J);
      vis_JacobianInvPlane(0, J, G, &det);
      vis_Vec2WeightSum(n, x, N, pos);
    }
    // This test must come before G is used. Only an exact zero counts, so a nearly flat element
    // still takes Newton steps.
    if (det == 0) {
      int count = 0;
      for (int k = 0; k < d; ++k) {
        if (RowLength(J + d * k, d) == 0) continue;
        if (count == slots) {
          *ndir = 0;
          *status = 2;
          return;
        }
        // Surviving rows are packed without gaps: if row 0 of a solid is zero, row 1 lands in
        // dirs[0..2] and row 2 in dirs[3..5].
        for (int m = 0; m < d; ++m) dirs[d * count + m] = J[d * k + m];
        ++count;
      }
      *ndir = count;
      *status = 3;
      return;
    }
    float e[d], delta[d];
    for (int m = 0; m < d; ++m) e[m] = target[m] - pos[m];
    bool small = true;
    for (int k = 0; k < d; ++k) {
      delta[k] = 0;
      // Rows of J are natural directions, so e is the transpose of J times delta; G is therefore
      // read transposed, with m as its row.
      for (int m = 0; m < d; ++m) delta[k] += G[d * m + k] * e[m];
      // A NaN step fails this comparison, so it can't pass for convergence and the loop runs out
      // to status 1.
      small = small && std::fabs(delta[k]) < kTol;
    }
    if (small) {
      float p[3] = {0, 0, 0}, lo[3], hi[3];
      for (int k = 0; k < 3; ++k) lo[k] = sh.lo[k] - kTol, hi[k] = sh.hi[k] + kTol;
      for (int k = 0; k < d; ++k) p[k] = nat[k];
      int moved = 0;
      // Only the copy p is clamped; nat keeps the unclamped result, and moved alone separates -1
      // from 0.
      vis_ShapeClampNatf(sh.code, p, lo, hi, &moved);
      for (int k = 0; k < d; ++k) natc[k] = p[k];
      *status = moved ? -1 : 0;
      return;
    }
    for (int k = 0; k < d; ++k) nat[k] += delta[k];
  }
  *status = 1;
}

}  // namespace vis_natcoordlin_file

void vis_NatCoordSolidLin(int n, const float* x, const float target[3], float rst[3],
                          float rstclamp[3], int* ndir, float dirs[6], int* status)
{
  // ndir is set only with status 2 or 3, so callers must check status before reading it.
  vis_natcoordlin_file::Invert<3>(n, x, target, rst, rstclamp, ndir, dirs, status);
}

void vis_NatCoordPlaneLin(int n, const float* x, const float target[2], float rs[2],
                          float rsclamp[2], int* ndir, float dir[2], int* status)
{
  vis_natcoordlin_file::Invert<2>(n, x, target, rs, rsclamp, ndir, dir, status);
}
