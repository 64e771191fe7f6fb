#pragma once
/* Natural coordinates of a point in a linear element, all in single
 * precision: a solid in space (n 4 tetrahedron, 5 pyramid, 6 wedge, 8
 * hexahedron; three coordinates per node) or a plane element (n 3 triangle,
 * 4 quadrilateral; two per node). Newton steps from the shape's start point
 * (at most 20; every step component below 1e-5 ends them, that step not
 * applied), the natural point written as it goes. A negative determinant
 * does not stop them; an exactly zero one reports the element's surviving
 * tangent directions instead, so that a collapsed element can be treated as
 * one of lower dimension. Plain functions: no state, no allocation, nothing
 * reported.
 *
 * Status: 0 converged inside the domain widened by 1e-5, -1 converged
 * outside (the clamped copy, written only on convergence, moved onto the
 * widened domain; the pyramid's is the cube -1 ... 1 of its linear
 * functions), 1 not converged, 2 a singular Jacobian whose rows are all
 * non-zero but dependent (count 0), 3 a singular Jacobian with zero rows (the
 * non-zero rows in order, count 0 to 2 for solids and 0 or 1 for plane
 * elements). Directions beyond the count are not written. Another n gives
 * status 1 and writes nothing else. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_NatCoordSolidLin(int n, const float* x, const float target[3], float rst[3],
                          float rstclamp[3], int* ndir, float dirs[6], int* status);
void vis_NatCoordPlaneLin(int n, const float* x, const float target[2], float rs[2],
                          float rsclamp[2], int* ndir, float dir[2], int* status);

#ifdef __cplusplus
}
#endif
