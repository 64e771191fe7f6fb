#pragma once
/* Closest points between two line elements and between a surface element and
 * a line element: Gauss-Newton steps on the squared distance over the natural
 * coordinates (at most 20 per start; a step below 1e-8 in every component
 * ends them), then, when the pair found is not inside both elements, the
 * element boundaries: the end nodes of the lines projected onto the other
 * line, or every edge of the surface against the line. Plain functions over
 * caller-owned packed points (three per node); no state, no allocation,
 * nothing reported. The float forms take float coordinates and round only
 * their outputs: all arithmetic is in double.
 *
 * Status: 0 converged with every coordinate inside both elements; -1 the pair
 * comes from the boundaries, or converged outside an element; 1 no pair.
 * Each natural coordinate is written twice (r1 and r1b receive the same
 * value). When the boundaries decide the pair the coordinates are those of
 * the boundary pair: +-1 at an end node, the foot's clamped coordinate on the
 * other line, an edge point mapped onto the surface. A line of more than 4
 * nodes, a surface of more than 1024 or whose node count is not the one its
 * shape functions write, or a shape other than 2, 3 or 8 gives status 1 and
 * writes nothing else. */

#ifdef __cplusplus
extern "C" {
#endif

/* maxi below 3 means the two-node line; nodes in line order. */
void vis_LineLineClosest(int maxi1, const float* x1, int maxi2, const float* x2, float* r1,
                         float* r1b, float* r2, float* r2b, float p1[3], float p2[3], int* status);
void vis_LineLineClosestdv(int maxi1, const double* x1, int maxi2, const double* x2, double* r1,
                           double* r1b, double* r2, double* r2b, double p1[3], double p2[3],
                           int* status);
/* shape 2 triangle, 3 quadrilateral, 8 closed polygon (maxi its list length;
 * its edges are its consecutive entries and a boundary point on edge k at
 * fraction f gets the coordinates (1, 10 k + f)); n the surface node count.
 * A polygon is searched from the middle of each fan sector (its centre has no
 * tangent across the sectors); a point converged outside its sector leaves
 * the search to the next one. */
void vis_SurfLineClosest(int shape, int maxi, int maxj, int n, const float* xs, int maxil,
                         const float* xl, float rs[2], float rsb[2], float* t, float* tb,
                         float ps[3], float pl[3], int* status);
void vis_SurfLineClosestdv(int shape, int maxi, int maxj, int n, const double* xs, int maxil,
                           const double* xl, double rs[2], double rsb[2], double* t, double* tb,
                           double ps[3], double pl[3], int* status);

#ifdef __cplusplus
}
#endif
