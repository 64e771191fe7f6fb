#pragma once
/* vsy_Pred: exact geometric predicates on double coordinates. Each test
 * evaluates its determinant in plain floating point with an error bound
 * first and only when the bound cannot settle the sign goes on through
 * successively more exact stages, the last one exact (floating-point
 * expansions). The object holds the splitter, the error bounds, two static
 * filters and three switches; the predicates only read it, so any number of
 * threads may call them at once with one object nobody re-initialises.
 *
 * The arithmetic must round every operation once, to nearest, in double
 * precision: the kit is compiled without contraction into fused operations.
 * PushFPU and PopFPU only count their nesting: a pop without a push stores
 * code 8 and reports "FPU not pushed" under "vsy_PredPopFPU".
 *
 * Begin reports "Creation Failure" (code 4) under "Pred" and returns NULL
 * when it cannot allocate. vsy_PredEnd(NULL) does nothing. No predicate
 * allocates; non-finite coordinates end without a crash, with an undefined
 * sign. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Pred vsy_Pred;

vsy_Pred* vsy_PredBegin(void);
void vsy_PredEnd(vsy_Pred* pred);
/* Construct sets the defaults: adaptive exact arithmetic, static filters off
 * (both 0), axis-coplanar shortcut off. Given NULL it reports the creation
 * failure. Destruct clears the error code. */
void vsy_PredConstruct(vsy_Pred* pred);
void vsy_PredDestruct(vsy_Pred* pred);
int vsy_PredError(vsy_Pred* pred);
void vsy_PredPushFPU(vsy_Pred* pred);
void vsy_PredPopFPU(vsy_Pred* pred);

/* Recompute epsilon, splitter and the bounds; inexact non-zero makes the 3D
 * orientation and in-sphere tests return their plain determinant; nofilter 0
 * switches the static filters on, sized from the coordinate extents. The
 * error code, push count and axis-coplanar switch stay. Verbose prints
 * "  Initializing robust predicates.\n" to standard output first. */
void vsy_PredInit(vsy_Pred* pred, int inexact, int nofilter, double xmax, double ymax, double zmax);
void vsy_PredInitVerbose(vsy_Pred* pred, int verbose, int inexact, int nofilter, double xmax,
                         double ymax, double zmax);
/* Non-zero: the 3D orientation test answers 0 at once when its plain value
 * is 0 and the four points share one coordinate. */
void vsy_PredSetAxisCoplanar(vsy_Pred* pred, int flag);

/* Expansions: nonoverlapping components, smallest magnitude first; results
 * hold no zero component unless the value is 0 (then the single 0.0). h must
 * hold elen + flen (sum) or 2 elen (scale) components and not overlap the
 * inputs. The estimate adds the components in order. */
int vsy_PredExpansionSum(int elen, const double* e, int flen, const double* f, double* h);
int vsy_PredScaleExpansion(vsy_Pred* pred, int elen, const double* e, double b, double* h);
double vsy_PredEstimate(int elen, const double* e);

/* Positive when pa, pb, pc turn counterclockwise, negative clockwise, 0 when
 * collinear; the sign is exact, the magnitude approximate. Fast is the first
 * stage, Adapt the later ones given the first stage's detsum. */
double vsy_PredOrient2d(vsy_Pred* pred, const double pa[2], const double pb[2], const double pc[2]);
double vsy_PredOrient2dFast(vsy_Pred* pred, const double pa[2], const double pb[2],
                            const double pc[2]);
double vsy_PredOrient2dAdapt(vsy_Pred* pred, const double pa[2], const double pb[2],
                             const double pc[2], double detsum);

/* Positive when pd lies on the side of the plane through pa, pb, pc to which
 * (pb - pa) x (pc - pa) points, negative on the other, 0 when coplanar: with
 * the inexact and static-filter switches off the sign is exact. Fast and
 * Adapt evaluate the internal form det(a, b, c, d), which is the same test
 * with the first two points exchanged. */
double vsy_PredOrient3d(vsy_Pred* pred, const double pa[3], const double pb[3], const double pc[3],
                        const double pd[3]);
double vsy_PredOrient3dFast(vsy_Pred* pred, const double a[3], const double b[3], const double c[3],
                            const double d[3]);
double vsy_PredOrient3dAdapt(vsy_Pred* pred, const double a[3], const double b[3],
                             const double c[3], const double d[3], double permanent);

/* Positive when pd lies inside the circle through pa, pb, pc and these turn
 * counterclockwise, negative outside, 0 when the four are cocircular (the
 * sign reverses for a clockwise triangle); the sign is exact. The inexact
 * and static-filter switches do not apply. */
double vsy_PredInCircle(vsy_Pred* pred, const double pa[2], const double pb[2], const double pc[2],
                        const double pd[2]);
double vsy_PredInCircleFast(vsy_Pred* pred, const double pa[2], const double pb[2],
                            const double pc[2], const double pd[2]);
double vsy_PredInCircleAdapt(vsy_Pred* pred, const double pa[2], const double pb[2],
                             const double pc[2], const double pd[2], double permanent);

/* Positive when pe lies inside the sphere through pa, pb, pc, pd and
 * vsy_PredOrient3d(pa, pb, pc, pd) is negative, negative outside, 0 when the
 * five are cospherical (the sign reverses with the orientation); exact with
 * the inexact and static-filter switches off. Exact evaluates the whole
 * determinant from the coordinates: it holds about 180 KB of locals and must
 * not run on a thread with a small stack. */
double vsy_PredInSphere(vsy_Pred* pred, const double pa[3], const double pb[3], const double pc[3],
                        const double pd[3], const double pe[3]);
double vsy_PredInSphereFast(vsy_Pred* pred, const double pa[3], const double pb[3],
                            const double pc[3], const double pd[3], const double pe[3]);
double vsy_PredInSphereAdapt(vsy_Pred* pred, const double pa[3], const double pb[3],
                             const double pc[3], const double pd[3], const double pe[3],
                             double permanent);
double vsy_PredInSphereExact(vsy_Pred* pred, const double pa[3], const double pb[3],
                             const double pc[3], const double pd[3], const double pe[3]);

/* The sign of the 5x5 determinant with rows (x, y, z, h, 1) of a .. e and
 * their heights: with heights x^2 + y^2 + z^2 the in-sphere test. Exact;
 * no switch applies. Exact works from the raw coordinates alone. */
double vsy_PredOrient4d(vsy_Pred* pred, const double a[3], const double b[3], const double c[3],
                        const double d[3], const double e[3], double ha, double hb, double hc,
                        double hd, double he);
double vsy_PredOrient4dFast(vsy_Pred* pred, const double a[3], const double b[3], const double c[3],
                            const double d[3], const double e[3], double ha, double hb, double hc,
                            double hd, double he);
double vsy_PredOrient4dAdapt(vsy_Pred* pred, const double a[3], const double b[3],
                             const double c[3], const double d[3], const double e[3], double ha,
                             double hb, double hc, double hd, double he, double permanent);
double vsy_PredOrient4dExact(vsy_Pred* pred, const double a[3], const double b[3],
                             const double c[3], const double d[3], const double e[3], double ha,
                             double hb, double hc, double hd, double he);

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
/* The classification of a segment from u (on the non-positive side of the
 * triangle's plane) to v (on the non-negative side), not both in it. */
void vsy_PredSegTriCross(vsy_Pred* pred, const double triangle[3][3], const double segment[2][3],
                         int* kind, int* location);
/* Segment and triangle in one plane: kind -1 when they share a point, else
 * 0; degenerate 1 for a triangle of zero normal. location is not written. */
void vsy_PredSegTriCoplanar(vsy_Pred* pred, const double triangle[3][3], const double segment[2][3],
                            int* kind, int* location, int* degenerate);
/* An offset along the triangle's normal, as long as its shortest edge
 * squared, to the side the orientation test calls positive. Returns 1 (and
 * sets degenerate) for a zero normal, which the offset then holds. */
int vsy_PredTriOffset(vsy_Pred* pred, const double triangle[3][3], double offset[3],
                      int* degenerate);

/* Whether two segments in the plane meet. kind 0 none; 1 at a point that is
 * not an end of the first; 2 an end of the first lies on the second, not
 * collinear (end 1 for first[0], 2 for first[1]); -1 collinear and sharing a
 * point (a second segment of zero length always gives 0). third is always
 * 0. */
void vsy_PredSegSegIntersect(vsy_Pred* pred, const double first[2][2], const double second[2][2],
                             int* kind, int* end, int* third);
void vsy_PredSegSegTest(vsy_Pred* pred, const double first[2][2], const double second[2][2],
                        int* kind, int* end, int* third, int skipcollinear);

/* The 3D orientation test on four fixed nearly coplanar points, whose plain
 * evaluation is wrong: ok 1 when the result equals the stored exact value. */
double vsy_PredCheckOrient3d(vsy_Pred* pred, int* ok);

#ifdef __cplusplus
}
#endif
