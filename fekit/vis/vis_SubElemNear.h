#pragma once
/* Nearest points on elements within a tolerance, in single precision: a
 * list of points, or a lattice element (line, triangle, quadrilateral,
 * tetrahedron, wedge, hexahedron) searched cell by cell through its linear
 * cells, against a target point or segment (start and end). Node arrays are
 * indexed by lattice position, three coordinates per node.
 *
 * A candidate at distance d is accepted when d <= tol and nothing is
 * accepted yet or d is strictly below the best so far, so that among equally
 * near candidates the first in scan order wins (points by index; cells row
 * by row, i fastest, then j, then k; upright triangles and wedges before
 * inverted ones; the six sub-tetrahedra in type order). Accepting writes the
 * natural coordinates (for a point list the 1-based index), the element
 * point, the offset from it to the target's nearest point, and found = 1;
 * found is 0 on entry and nothing else is written when no candidate is
 * accepted. Distances are summed in double from float differences and
 * rounded to float. Plain functions: no state, no allocation, nothing
 * reported. Lattices of fewer than two nodes along a direction, and shapes
 * other than those named, find nothing. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_PointsNearPoint(int count, const float* points, const float target[3], float tol,
                         int* index, float point[3], float offset[3], int* found);
void vis_PointsNearSegment(int count, const float* points, const float seg[6], float tol,
                           int* index, float point[3], float offset[3], int* found);
void vis_SubElemLineNearPoint(int n, const float* x, const float target[3], float tol, float* nat,
                              float point[3], float offset[3], int* found);
void vis_SubElemLineNearSegment(int n, const float* x, const float seg[6], float tol, float* nat,
                                float point[3], float offset[3], int* found);
/* shape 2 triangle (maxi nodes per edge), 3 quadrilateral. A segment
 * piercing an accepted cell ends the search there, offset (0, 0, 0). */
void vis_SubElemSurfNearPoint(int shape, int maxi, int maxj, const float* x, const float target[3],
                              float tol, float nat[2], float point[3], float offset[3], int* found);
void vis_SubElemSurfNearSegment(int shape, int maxi, int maxj, const float* x, const float seg[6],
                                float tol, float nat[2], float point[3], float offset[3],
                                int* found);
/* shape 4, 6, 7. tol 0 asks whether the target is in the element: the
 * first cell holding it (its inverse map converged inside the cell) ends the
 * search with the target itself, offset (0, 0, 0); otherwise only a cell
 * point at distance exactly 0 counts. */
void vis_SubElemSolidNearPoint(int shape, int maxi, int maxj, int maxk, const float* x,
                               const float target[3], float tol, float nat[3], float point[3],
                               float offset[3], int* found);

#ifdef __cplusplus
}
#endif
