// Point inversion on lattice elements cell by cell.
#include "vis/vis_SubElemFind.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_SubElem.h"
#include "vis/vis_VecArray.h"

#include <cmath>

namespace vis_subelemfind_file {

// Finds natural coordinates by Newton iteration on a piecewise-linear map. Each pass locates the
// cell holding the current natural point, evaluates that cell, solves for a step in its local
// coordinates, damps it and turns the moved local point back into a natural one, so the next pass
// may work in another cell. LineFind runs this loop for lines and Find for surfaces and solids.
// Both keep the iterate in the caller's work array and the damping history in their own locals,
// and clamp to the element's domain only after convergence.
constexpr float kTol = 1e-5f;
// Running out of steps needs no code of its own: status is set to 1 on entry and changed only on
// convergence.
constexpr int kSteps = 20;

// One located cell. t is the triangle or wedge flag or the tetrahedron type, depending on the
// shape, and nodes has room for a hexahedron's eight corners.
struct Cell {
  int i = 0, j = 0, k = 0, t = 0, count = 0;
  int nodes[8] = {};
  float local[3] = {0, 0, 0};
};

// Shape 0 stands for an unsupported code; Divided rejects it before any cell is located.
struct Lattice {
  int shape, maxi, maxj, maxk;
  int dim() const { return shape <= 3 ? 2 : 3; }
};

// Two nodes along a direction make one cell, so 2 is the least that works. Triangles and
// tetrahedra are sized by maxi alone, wedges by maxi and maxk, so the other counts are not looked
// at.
bool Divided(const Lattice& L)
{
  switch (L.shape) {
    case 2:
    case 4:
      return L.maxi >= 2;
    case 3:
      return L.maxi >= 2 && L.maxj >= 2;
    case 6:
      return L.maxi >= 2 && L.maxk >= 2;
    case 7:
      return L.maxi >= 2 && L.maxj >= 2 && L.maxk >= 2;
    default:
      return false;
  }
}

// The order matters: the indices found first select the cell for both the local coordinates and
// the node list. Surfaces put 0 in the third component because their w holds only two floats.
void Locate(const Lattice& L, const float* w, Cell& c)
{
  float p[3] = {w[0], w[1], L.dim() == 3 ? w[2] : 0.f};
  if (L.dim() == 2) {
    vis_SubElemLocateSurf(L.shape, L.maxi, L.maxj, p, &c.i, &c.j, &c.t);
    vis_SubElemNatSurf(1, L.shape, L.maxi, L.maxj, c.i, c.j, c.t, c.local, p);
    vis_SubElemNodesSurf(L.shape, L.maxi, L.maxj, c.i, c.j, c.t, &c.count, c.nodes);
  } else {
    vis_SubElemLocateSolid(L.shape, L.maxi, L.maxj, L.maxk, p, &c.i, &c.j, &c.k, &c.t);
    vis_SubElemNatSolid(1, L.shape, L.maxi, L.maxj, L.maxk, c.i, c.j, c.k, c.t, c.local, p);
    vis_SubElemNodesSolid(L.shape, L.maxi, L.maxj, L.maxk, c.i, c.j, c.k, c.t, &c.count, c.nodes);
  }
}

// The cell's own indices are used even when the step has carried local outside it. The linear map
// simply extends, and the next Locate picks the cell that holds the new point.
void Back(const Lattice& L, Cell& c, float* w)
{
  float p[3] = {0, 0, 0};
  if (L.dim() == 2)
    vis_SubElemNatSurf(0, L.shape, L.maxi, L.maxj, c.i, c.j, c.t, c.local, p);
  else
    vis_SubElemNatSolid(0, L.shape, L.maxi, L.maxj, L.maxk, c.i, c.j, c.k, c.t, c.local, p);
  for (int k = 0; k < L.dim(); ++k) w[k] = p[k];
}

// Converged: the line result onto -1 ... 1 beyond the tolerance.
int LineDomain(float* r)
{
  // A result of 1.000005 is within the tolerance and stays as it is with status 0, while 1.2
  // becomes 1 with status -1.
  if (*r < -1 - kTol || *r > 1 + kTol) {
    *r = *r < 0 ? -1.f : 1.f;
    return -1;
  }
  return 0;
}

// The bound tables are indexed by shape code; the empty rows belong to codes that Divided has
// already turned away.
int Domain(int shape, float* r)
{
  static const float kLo[8][3] = {{},        {}, {0, 0, 0},  {-1, -1, 0},
                                  {0, 0, 0}, {}, {0, 0, -1}, {-1, -1, -1}};
  static const float kHi[8][3] = {{},        {}, {1, 1, 0}, {1, 1, 0},
                                  {1, 1, 1}, {}, {1, 1, 1}, {1, 1, 1}};
  float lo[3], hi[3], p[3] = {r[0], r[1], shape >= 4 ? r[2] : 0.f};
  // For surfaces the third range is -1e-5 to 1e-5, so the 0 put into p[2] lies within it.
  for (int k = 0; k < 3; ++k) lo[k] = kLo[shape][k] - kTol, hi[k] = kHi[shape][k] + kTol;
  int moved = 0;
  vis_ShapeClampNatf(shape, p, lo, hi, &moved);
  for (int k = 0; k < (shape >= 4 ? 3 : 2); ++k) r[k] = p[k];
  return moved ? -1 : 0;
}

// The line loop: value (nc 1) or point (nc 3) data per node.
void LineFind(int n, const float* data, int nc, const float* target, float* work, float* result,
              int* status)
{
  *status = 1;
  *work = 0;
  // The working point has already been set to 0, the middle of the line, so it is defined even on
  // this return.
  if (n < 2) return;
  float prev = 0, earlier = 0;
  for (int s = 0; s < kSteps; ++s) {
    int c = 0, count = 0, nodes[2];
    float xi = 0, N[2], dN[2];
    vis_SubElemLocateLine(n, *work, &c, &xi, &count, nodes);
    if (count != 2) return;
    vis_ShapeLineLinear(0, xi, N, dN);
    float step;
    if (nc == 1) {
      const float f = N[0] * data[nodes[0]] + N[1] * data[nodes[1]];
      const float g = dN[0] * data[nodes[0]] + dN[1] * data[nodes[1]];
      // Written as a negated comparison so that a NaN slope is refused along with zero and
      // negative ones.
      if (!(g > 0)) return;
      const float inv = 1 / g;
      // With f = 4, g = 2 and target 5 the step is 0.5, which meets the target exactly if the
      // point stays in this cell.
      step = (target[0] - f) * inv;
    } else {
      float X[6], p[3], J[3], G[3], len = 0;
      vis_Vec3Gather(data, 2, nodes, X);
      vis_Vec3WeightSum(2, X, N, p);
      vis_JacobianLine(2, dN, X, J);
      vis_JacobianInvLine(0, J, G, &len);
      if (!(len > 0)) return;
      step = 0;
      // Only the miss along the tangent enters the step, so a target off the line can still
      // converge, at its foot.
      for (int m = 0; m < 3; ++m) step += G[m] * (target[m] - p[m]);
    }
    // The undamped step is tested and, when small enough, not applied: the result is the iterate
    // at which the miss was measured.
    if (std::fabs(step) < kTol) {
      *result = *work;
      *status = LineDomain(result);
      return;
    }
    // Must come before work is overwritten below, since it records the current iterate as history.
    vis_SubElemStepScale(s, 1, work, &prev, &earlier, &step);
    xi += step;
    vis_SubElemNatLine(0, n, c, &xi, work);
  }
}

// The point and the Jacobian of a solid cell at its local coordinates, in one
// pass over its corners read in place: the same sums in the same order as
// gathering the corners and calling vis_Vec3WeightSum and vis_JacobianSolid,
// without the copy and the second walk (this runs once per Newton step).
void SolidCellMap(const float* x, int count, const int* nodes, const float* N, const float* D,
                  float* p, float* J)
{
  float sp[3] = {0, 0, 0}, sj[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int j = 0; j < count; ++j) {
    // The index is widened before the multiplication, so three times a large node number does not
    // overflow int.
    const float* X = x + 3 * size_t(nodes[j]);
#pragma GCC unroll 3
    for (int m = 0; m < 3; ++m) sp[m] += N[j] * X[m];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      // D holds three derivatives per node, so row k of J becomes the derivative of the position
      // along local coordinate k.
      const float dk = D[3 * j + k];
#pragma GCC unroll 3
      for (int m = 0; m < 3; ++m) sj[3 * k + m] += dk * X[m];
    }
  }
  for (int m = 0; m < 3; ++m) p[m] = sp[m];
  for (int i = 0; i < 9; ++i) J[i] = sj[i];
}

void Find(const Lattice& L, const float* x, const float* target, float* work, float* result,
          int* status)
{
  *status = 1;
  const int d = L.dim();
  float centre[3] = {0, 0, 0};
  vis_ShapeCenterNatf(L.shape, centre);
  for (int k = 0; k < d; ++k) work[k] = centre[k];
  // Comes after the start point is stored, so a refused lattice still leaves the centre in work.
  if (!Divided(L)) return;
  float prev[3] = {0, 0, 0}, earlier[3] = {0, 0, 0};
  for (int s = 0; s < kSteps; ++s) {
    Cell c;
    Locate(L, work, c);
    // Guards the fixed arrays below, which are sized for eight nodes.
    if (c.count <= 0 || c.count > 8) return;
    float N[8], D[24], X[24], p[3], J[9], G[9], det = 0;
    if (d == 2) {
      vis_Vec3Gather(x, c.count, c.nodes, X);
      if (L.shape == 2)
        vis_ShapeTriLinear(0, c.local, N, D);
      else
        vis_ShapeQuadLinear(0, c.local, N, D);
      vis_JacobianSurf(c.count, D, X, J);
      // the normal as third row: its part of the step is left out
      J[6] = J[1] * J[5] - J[2] * J[4];
      J[7] = J[2] * J[3] - J[0] * J[5];
      J[8] = J[0] * J[4] - J[1] * J[3];
      vis_Vec3WeightSum(c.count, X, N, p);
    } else {
      vis_ShapeFuncSolidLin(0, c.count, c.local, N, D);
      SolidCellMap(x, c.count, c.nodes, N, D, p, J);
    }
    vis_JacobianInvSolid(0, J, G, &det);
    // For a surface the third row is the cross product of the first two, so the determinant is the
    // squared length of the normal: tangents (2,0,0) and (0,3,0) give the normal (0,0,6) and 36.
    // It drops to zero when the cell collapses, whereas a solid cell can also turn negative by
    // being inside out.
    if (!(det > 0)) return;
    float e[3], delta[3];
    for (int m = 0; m < 3; ++m) e[m] = target[m] - p[m];
    bool small = true;
    for (int k = 0; k < d; ++k) {
      // The rows of J are derivatives, so the step needs the transposed inverse, hence the stride
      // of 3 through G.
      delta[k] = G[k] * e[0] + G[3 + k] * e[1] + G[6 + k] * e[2];
      small = small && std::fabs(delta[k]) < kTol;
    }
    if (small) {
      for (int k = 0; k < d; ++k) result[k] = work[k];
      *status = Domain(L.shape, result);
      return;
    }
    // Damping follows the convergence test, so a scaled step never decides convergence, and
    // precedes Back, which replaces the iterate being recorded.
    vis_SubElemStepScale(s, d, work, prev, earlier, delta);
    for (int k = 0; k < d; ++k) c.local[k] += delta[k];
    Back(L, c, work);
  }
}

}  // namespace vis_subelemfind_file

void vis_SubElemLineFindValue(int n, const float* values, float target, float* work, float* result,
                              int* status)
{
  vis_subelemfind_file::LineFind(n, values, 1, &target, work, result, status);
}

void vis_SubElemLineFindPoint(int n, const float* x, const float target[3], float* work,
                              float* result, int* status)
{
  vis_subelemfind_file::LineFind(n, x, 3, target, work, result, status);
}

void vis_SubElemSurfFindPoint(int shape, int maxi, int maxj, const float* x, const float target[3],
                              float work[2], float result[2], int* status)
{
  // Other codes become 0, so a solid code such as 4 cannot reach the three-component branch with
  // these two-element arrays.
  vis_subelemfind_file::Find({shape == 2   ? 2
                              : shape == 3 ? 3
                                           : 0,
                              maxi, maxj, 0},
                             x, target, work, result, status);
}

void vis_SubElemSolidFindPoint(int shape, int maxi, int maxj, int maxk, const float* x,
                               const float target[3], float work[3], float result[3], int* status)
{
  vis_subelemfind_file::Find({shape == 4 || shape == 6 || shape == 7 ? shape : 0, maxi, maxj, maxk},
                             x, target, work, result, status);
}

void vis_SubElemStepScale(int step, int d, const float* cur, float* prev, float* earlier,
                          float* delta)
{
  for (int c = 0; c < d; ++c) {
    if (step == 0) {
      prev[c] = cur[c];
      continue;
    }
    // Two earlier iterates exist only from step 2 on. Components are damped independently, so the
    // direction of the step may change.
    if (step >= 2 && std::fabs(delta[c]) > 1) {
      const float d1 = cur[c] - prev[c], d0 = prev[c] - earlier[c];
      float f = 2;
      if (d0 != d1) {
        // Moves that flip from 1 to -1 give 1 / 2 = 0.5 and halve the step; moves shrinking from 1
        // to 0.5 give 2 and double it. Growing moves, 0.5 then 1, give -1, which is raised to 0.5.
        f = d0 / (d0 - d1);
        f = f < 0.5f ? 0.5f : f > 2 ? 2.f : f;
      }
      delta[c] *= f;
    }
    // earlier must take the old prev before prev is overwritten, or both would hold the same
    // iterate and d0 would be 0.
    earlier[c] = prev[c];
    prev[c] = cur[c];
  }
}
