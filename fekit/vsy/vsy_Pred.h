#pragma once
/* vsy_Pred: exact geometric predicates on double coordinates. The 3D
 * orientation test answers the sign of ((b - a) x (c - a)) . (d - a) exactly
 * for the given doubles: a floating-point evaluation with an error bound
 * decides the clear cases, an exact expansion evaluation the others. The
 * segment-triangle test is built on it alone, so it has no tolerance.
 *
 * The arithmetic must round every operation once, to nearest, in double
 * precision (the kit is compiled without contraction into fused operations).
 * PushFPU saves the caller's floating-point environment and selects
 * round-to-nearest; PopFPU restores the environment saved by the outermost
 * push. Pushes nest. A pop without a push stores code 8 and reports "FPU not
 * pushed" under "vsy_PredPopFPU".
 *
 * Begin reports "Creation Failure" (code 4) under "Pred" and returns NULL
 * when it cannot allocate. vsy_PredEnd(NULL) does nothing. The predicates
 * only read the object: any number of threads may call them at once. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Pred vsy_Pred;

vsy_Pred* vsy_PredBegin(void);
void vsy_PredEnd(vsy_Pred* pred);
int vsy_PredError(vsy_Pred* pred);
void vsy_PredPushFPU(vsy_Pred* pred);
void vsy_PredPopFPU(vsy_Pred* pred);

/* Positive when d lies on the side of the plane through a, b, c to which
 * (b - a) x (c - a) points, negative on the other side, 0 when the four
 * points are coplanar; the sign is exact, the magnitude approximate. */
double vsy_PredOrient3d(vsy_Pred* pred, const double a[3], const double b[3], const double c[3],
                        const double d[3]);

/* Whether a segment meets a triangle. kind 0 none; 1 the interior; 2 an edge
 * away from the vertices (location 1 t0-t1, 2 t1-t2, 3 t2-t0); 3 a vertex
 * (location 1 to 3); -1 segment and triangle in one plane, sharing a point
 * (location 0). degenerate 1: coplanar with a triangle of zero area (kind
 * 0). Touching counts as meeting. */
void vsy_PredSegTriIntersect(vsy_Pred* pred, const double triangle[3][3],
                             const double segment[2][3], int* kind, int* location, int* degenerate);
/* The same; with skipcoplanar set, a segment in the triangle's plane gives
 * kind 0 at once. */
void vsy_PredSegTriTest(vsy_Pred* pred, const double triangle[3][3], const double segment[2][3],
                        int* kind, int* location, int* degenerate, int skipcoplanar);

#ifdef __cplusplus
}
#endif
