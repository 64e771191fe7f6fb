// Nearest points on point lists and lattice elements, cell by cell.
#include "vis/vis_SubElemNear.h"

#include "vis/vis_CellClosest.h"
#include "vis/vis_NatCoord.h"
#include "vis/vis_PolyFace.h"
#include "vis/vis_Segment.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_SubElem.h"
#include "vis/vis_VecArray.h"

#include <cmath>

namespace vis_subelemnear_file {

// Searches by brute force: the cells of a lattice, or the points of a list, are visited in order
// and the closest candidate within the tolerance is kept. For a lattice, each cell's node list is
// gathered, a closest-point routine gives local coordinates and a distance, and an accepted
// candidate is converted to natural coordinates and stored through Best. The entry points clear
// the found flag first, because the acceptance test reads it. A scan stops early only when an
// accepted surface cell is pierced by the segment or, at zero tolerance, a solid cell contains the
// target. If nothing is accepted, the other outputs stay as the caller left them.
float Dist(const float* a, const float* b)
{
  double s = 0;
  for (int k = 0; k < 3; ++k) {
    const float d = a[k] - b[k];
    // The square is formed in double, so a difference of 1e25, whose square does not fit in a
    // float, still gives a finite distance.
    s += double(d) * d;
  }
  return float(std::sqrt(s));
}

// The running best and the caller's outputs, written on acceptance only.
struct Best {
  float tol;
  // Number of natural coordinates the caller's nat array holds: 1 for lines, 2 for surfaces, 3 for
  // solids.
  int dim;
  float* nat;
  float* point;
  float* offset;
  int* found;
  // Has no meaning until found is set; Wants checks the flag before comparing with it.
  float dist = 0;
  // The comparison is strict, so of equally near cells, such as two sharing the closest corner,
  // the first visited is kept. A distance equal to the tolerance is accepted; a NaN distance or a
  // negative tolerance accepts nothing.
  bool Wants(float d) const { return d <= tol && (!*found || d < dist); }
  // Does no test of its own, so callers must ask Wants first or a worse candidate would replace
  // the best.
  void Take(float d, const float* natural, const float* p, const float* off)
  {
    for (int k = 0; k < dim; ++k) nat[k] = natural[k];
    for (int k = 0; k < 3; ++k) point[k] = p[k], offset[k] = off[k];
    dist = d;
    *found = 1;
  }
};

// near fills the offset and distance for one list point. The index comes back counted from 1, so
// the first point gives 1, and ties keep the earliest point.
template <typename Near>
void Points(int count, const float* pts, float tol, int* index, float* point, float* offset,
            int* found, Near near)
{
  *found = 0;
  float best = 0;
  for (int i = 0; i < count; ++i) {
    float off[3], d;
    near(pts + 3 * i, off, &d);
    if (!(d <= tol && (!*found || d < best))) continue;
    best = d;
    *index = i + 1;
    for (int k = 0; k < 3; ++k) point[k] = pts[3 * i + k], offset[k] = off[k];
    *found = 1;
  }
}

// Segment cells of a line lattice against a point (seg null) or a segment.
void Line(int n, const float* x, const float* target, const float* seg, Best& b)
{
  // n nodes give n - 1 cells; with fewer than two the loop does not run and nothing is found.
  for (int c = 0; c + 1 < n; ++c) {
    float cell[6], xi, p[3], off[3], d;
    // Neighbouring nodes are adjacent in the array, so six floats from 3 * c are both ends of cell
    // c.
    for (int k = 0; k < 6; ++k) cell[k] = x[3 * c + k];
    if (seg)
      vis_SegSegClosest(cell, seg, &xi, p, off, &d);
    else
      vis_SegPointClosest(cell, target, &xi, p, off, &d);
    if (!b.Wants(d)) continue;
    float natural = 0;
    // xi is local to cell c and has to be converted with that same c to give a coordinate on the
    // whole line.
    vis_SubElemNatLine(0, n, c, &xi, &natural);
    b.Take(d, &natural, p, off);
  }
}

// Triangle or quadrilateral cells; true when a pierced cell ends the search.
bool SurfCell(int shape, int maxi, int maxj, const float* x, int i, int j, int f,
              const float* target, const float* seg, Best& b)
{
  int count = 0, nodes[4];
  vis_SubElemNodesSurf(shape, maxi, maxj, i, j, f, &count, nodes);
  // Surf also proposes the inverted triangle on the last diagonal, which does not exist; its count
  // is 0 and it is skipped here before nodes is read.
  if (count != 3 && count != 4) return false;
  float corners[12], local[2], p[3], off[3], d;
  // Stays 0 in a point search, which therefore visits all the cells.
  int pierced = 0;
  vis_Vec3Gather(x, count, nodes, corners);
  if (seg)
    vis_PolySegClosest(count, corners, seg, local, p, off, &d, &pierced);
  else
    vis_PolyPointClosest(count, corners, target, local, p, off, &d);
  if (!b.Wants(d)) return false;
  float natural[2] = {0, 0};
  vis_SubElemNatSurf(0, shape, maxi, maxj, i, j, f, local, natural);
  b.Take(d, natural, p, off);
  // Reached only after the cell was taken; a pierced cell that was not accepted does not end the
  // search.
  return pierced == 1;
}

void Surf(int shape, int maxi, int maxj, const float* x, const float* target, const float* seg,
          Best& b)
{
  // For 3 nodes per edge this visits squares (0,0), (1,0) and (0,1): three upright triangles and
  // one inverted one have nodes, four cells in all.
  if (shape == 2) {
    for (int j = 0; j <= maxi - 2; ++j)
      for (int i = 0; i <= maxi - 2 - j; ++i)
        for (int f = 0; f < 2; ++f)
          if (SurfCell(shape, maxi, maxj, x, i, j, f, target, seg, b)) return;
  } else if (shape == 3) {
    for (int j = 0; j <= maxj - 2; ++j)
      for (int i = 0; i <= maxi - 2; ++i)
        if (SurfCell(shape, maxi, maxj, x, i, j, 0, target, seg, b)) return;
  }
}

// One solid cell; true when a zero-tolerance search found the cell holding
// the target.
bool SolidCell(int shape, int maxi, int maxj, int maxk, const float* x, int i, int j, int k, int t,
               const float* target, Best& b)
{
  int count = 0, nodes[8];
  vis_SubElemNodesSolid(shape, maxi, maxj, maxk, i, j, k, t, &count, nodes);
  if (count != 4 && count != 6 && count != 8) return false;
  float corners[24], local[3], p[3], off[3], d;
  vis_Vec3Gather(x, count, nodes, corners);
  bool inside = false;
  // Zero tolerance asks for containment instead of nearness, so the target is inverted in the cell
  // in double precision rather than projected onto it.
  if (b.tol != 0) {
    vis_CellClosestPoint(count, corners, target, local, p, off, &d);
  } else {
    double cd[24], td[3] = {target[0], target[1], target[2]}, rst[3], rstc[3];
    int st = 1;
    vis_Vec3GatherFltdv(x, count, nodes, cd);
    vis_NatCoordSoliddv(shape, 0, 0, 0, count, cd, td, rst, rstc, &st);
    for (int q = 0; q < 3; ++q) local[q] = float(rstc[q]);
    inside = st == 0;
    // Inside, the target itself is reported as the point and the distance is set to exactly 0. A
    // point interpolated from the corners could miss by a rounding error such as 1e-7, and Wants
    // would refuse it at zero tolerance.
    if (inside) {
      for (int q = 0; q < 3; ++q) p[q] = target[q];
    } else {
      float w[8];
      // Outside, the point is rebuilt from the returned local coordinates, and it passes a zero
      // tolerance only if its distance comes out as exactly 0.
      vis_ShapeFuncSolidLin(1, count, local, w, nullptr);
      vis_Vec3WeightSum(count, corners, w, p);
    }
    for (int q = 0; q < 3; ++q) off[q] = target[q] - p[q];
    d = inside ? 0.f : Dist(target, p);
  }
  if (!b.Wants(d)) return false;
  float natural[3] = {0, 0, 0};
  vis_SubElemNatSolid(0, shape, maxi, maxj, maxk, i, j, k, t, local, natural);
  b.Take(d, natural, p, off);
  // True only for an accepted cell at distance 0. No later cell could beat that under the strict
  // comparison, so the scan can end.
  return inside;
}

// A shape other than 4, 6 or 7 visits no cell and leaves found at 0.
void Solid(int shape, int maxi, int maxj, int maxk, const float* x, const float* target, Best& b)
{
  const int n = maxi;
  if (shape == 4) {
    // All six types are tried in each lattice cube, and those that do not fit at the slanted
    // boundary come back without nodes. With n = 2 there are only four nodes, so one of the six
    // types is a real cell.
    for (int k = 0; k <= n - 2; ++k)
      for (int j = 0; j <= n - 2 - k; ++j)
        for (int i = 0; i <= n - 2 - k - j; ++i)
          for (int t = 0; t < 6; ++t)
            if (SolidCell(shape, maxi, maxj, maxk, x, i, j, k, t, target, b)) return;
  } else if (shape == 6) {
    // The triangular layers are sized by n alone; maxj plays no part for wedges.
    for (int k = 0; k <= maxk - 2; ++k)
      for (int j = 0; j <= n - 2; ++j)
        for (int i = 0; i <= n - 2 - j; ++i)
          for (int f = 0; f < 2; ++f)
            if (SolidCell(shape, maxi, maxj, maxk, x, i, j, k, f, target, b)) return;
  } else if (shape == 7) {
    for (int k = 0; k <= maxk - 2; ++k)
      for (int j = 0; j <= maxj - 2; ++j)
        for (int i = 0; i <= maxi - 2; ++i)
          if (SolidCell(shape, maxi, maxj, maxk, x, i, j, k, 0, target, b)) return;
  }
}

}  // namespace vis_subelemnear_file

using namespace vis_subelemnear_file;

void vis_PointsNearPoint(int count, const float* points, const float target[3], float tol,
                         int* index, float point[3], float offset[3], int* found)
{
  Points(count, points, tol, index, point, offset, found,
         [&](const float* p, float* off, float* d) {
           // The offset runs from the list point to the target, so adding it to the reported point
           // gives the target.
           for (int k = 0; k < 3; ++k) off[k] = target[k] - p[k];
           *d = Dist(target, p);
         });
}

void vis_PointsNearSegment(int count, const float* points, const float seg[6], float tol,
                           int* index, float point[3], float offset[3], int* found)
{
  Points(count, points, tol, index, point, offset, found,
         [&](const float* p, float* off, float* d) {
           float r, foot[3], v[3];
           // The list point takes the role of the target here, so the offset returned has to be
           // reversed below. The foot on the segment is dropped: the reported point is the list
           // point.
           vis_SegPointClosest(seg, p, &r, foot, v, d);
           for (int k = 0; k < 3; ++k) off[k] = -v[k];  // from the point to the segment
         });
}

void vis_SubElemLineNearPoint(int n, const float* x, const float target[3], float tol, float* nat,
                              float point[3], float offset[3], int* found)
{
  *found = 0;
  // Best keeps pointers to the caller's outputs, so accepted values are written straight through
  // and nothing has to be copied back after the scan.
  Best b{tol, 1, nat, point, offset, found};
  Line(n, x, target, nullptr, b);
}

void vis_SubElemLineNearSegment(int n, const float* x, const float seg[6], float tol, float* nat,
                                float point[3], float offset[3], int* found)
{
  *found = 0;
  Best b{tol, 1, nat, point, offset, found};
  // The null target is never read, because a non-null seg selects the segment branch.
  Line(n, x, nullptr, seg, b);
}

void vis_SubElemSurfNearPoint(int shape, int maxi, int maxj, const float* x, const float target[3],
                              float tol, float nat[2], float point[3], float offset[3], int* found)
{
  *found = 0;
  Best b{tol, 2, nat, point, offset, found};
  Surf(shape, maxi, maxj, x, target, nullptr, b);
}

void vis_SubElemSurfNearSegment(int shape, int maxi, int maxj, const float* x, const float seg[6],
                                float tol, float nat[2], float point[3], float offset[3],
                                int* found)
{
  *found = 0;
  Best b{tol, 2, nat, point, offset, found};
  Surf(shape, maxi, maxj, x, nullptr, seg, b);
}

void vis_SubElemSolidNearPoint(int shape, int maxi, int maxj, int maxk, const float* x,
                               const float target[3], float tol, float nat[3], float point[3],
                               float offset[3], int* found)
{
  *found = 0;
  // A tolerance of exactly 0 changes the method in SolidCell, not just the limit: the scan then
  // looks for the cell that contains the target.
  Best b{tol, 3, nat, point, offset, found};
  Solid(shape, maxi, maxj, maxk, x, target, b);
}
