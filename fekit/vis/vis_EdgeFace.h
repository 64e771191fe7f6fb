#pragma once
/* How straight and quadratic edges meet triangular faces, and the closest
 * points of two quadratic curves. Double precision, three values per point:
 * a segment is its start and end, a 3-node line start, middle, end (natural
 * -1, 0, +1), a 6-node triangle its corners then the mid-edge nodes of edges
 * 0-1, 1-2, 2-0. Snap codes, indices and flags are those of vis_Snap.h (0
 * nothing, 1 face, 2 edge, 3 node). Plain functions; nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Distance of the segment to the 3-node triangle and the segment's point
 * that realises it: 0 and the piercing point when the segment pierces the
 * face, else the least distance to the three edges (a segment hovering over
 * the interior gets its distance to the nearest edge). parallel 1 when the
 * segment is parallel to the face (exactly), else 0. When every edge is
 * parallel to the segment (a degenerate triangle), the segment's ends against
 * the edges and the corners against the segment decide. */
void vis_TriSegClosestdv(const double tri[9], const double seg[6], int* parallel, double* dist,
                         double point[3]);
/* Where the segment meets the 3-node triangle within tol. Not parallel: the
 * point of the segment on the face's plane (clamped to the segment) is
 * snapped to the triangle. Parallel: code 0 when the segment lies more than
 * tol below the face (against its normal), else -1 when an end point is
 * strictly within tol of a corner or the segment meets one of the faces
 * tilted by the unit normal at a corner, else 0; index is then not written.
 * flag 0 at entry, else as the snaps give it. */
void vis_Tri3SegSnapdv(const double tri[9], const double seg[6], double tol, double closest[3],
                       int* code, int* index, int* flag);
/* Where the 3-node line meets the 6-node triangle within tol, by Newton
 * searches from its start, middle and end: the converged line point (an end
 * node when it lies beyond) snapped to the triangle. flag 1 when the line
 * coordinate runs away beyond 1000 (code 0); else the last factorisation's
 * or snap's flag. Code, index and flag are set at entry. */
void vis_Tri6Line3Snapdv(const double tri[18], const double line[9], double tol, double closest[3],
                         int* code, int* index, int* flag);
/* The closest points of the 3-node curves c and k by Newton searches from
 * nine pairs of start, middle and end, the curves' end nodes projected onto
 * the other curve where a search leaves them: parameters in [0, 1], the
 * points, and status 0 when a system factored regularly, 1 when every one was
 * singular (-1 when none was met). */
void vis_CurveCurveClosestdv(const double c[9], const double k[9], double* paramc, double* paramk,
                             double pointc[3], double pointk[3], int* status);

#ifdef __cplusplus
}
#endif
