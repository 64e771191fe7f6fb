#pragma once
/* Segment primitives: closest points of a point and a segment or of two
 * segments (in both precisions), and the crossing test of the even-odd
 * point-in-polygon rule. A segment is its start point followed by its end
 * point (six values in space, four in the plane). Parameters of the double
 * forms are fractions of the segment length, 0 at the start and 1 at the end. Plain functions:
 * no state, no allocation, nothing reported. */
#ifdef __cplusplus
extern "C" {
#endif
/* Closest point of segment seg to point, its parameter (clamped to [0, 1];
 * 0 for a zero-length segment, which answers its start) and the distance. */
void vis_SegPointClosestdv(const double seg[6], const double point[3], double closest[3],
                           double* param, double* dist);
/* Closest points of segments s and t: parameters on s and t, the points on
 * each. When the squared sine of their angle is below 1e-12 the segments
 * count as parallel: parallel is set to 1 and nothing else is written. A
 * zero-length segment is taken as its start point. */
void vis_SegSegClosestdv(const double s[6], const double t[6], double* params, double* paramt,
                         double points[3], double pointt[3], int* parallel);
/* 1 when the ray from point (x, y read) towards +x crosses edge (x0, y0,
 * x1, y1): y0 <= y < y1 or y1 <= y < y0, and x left of the edge at height y.
 * A vertex at the ray's height counts for one of its two edges only; a
 * horizontal edge never counts. */
void vis_EdgeCrossRay2Ddv(const double* point, const double edge[4], int* flag);
/* The common perpendicular of segments s1 and s2: found 1 with its feet p on
 * s1 and q on s2 when the closest points of the two carrier lines both lie on
 * the segments (parameters in [0, 1], not clamped); found 0, p and q
 * untouched, for parallel or zero-length segments or feet beyond an end. */
void vis_SegSegPerpdv(const double s1[6], const double s2[6], double p[3], double q[3], int* found);
/* Foot of point q on the line of segment seg: its parameter (not clamped;
 * 0 for a zero-length segment, whose foot is its start) and the foot. */
void vis_SegmentFootdv(const double seg[6], const double q[3], double* param, double foot[3]);
/* Where the line through q along dir, projected into the plane of the
 * segment and q, meets the segment's line: status 1 with the parameter (not
 * clamped) and the point; status 0, param and point untouched, for a
 * zero-length segment, a direction with nothing in that plane, or lines
 * whose squared sine is below 1e-12. */
void vis_SegmentCrossdv(const double seg[6], const double q[3], const double dir[3], double* param,
                        double point[3], int* status);
/* Foot of point q on the line of segment seg and its parameter, neither
 * clamped; a zero-length segment answers its start with parameter 0. */
void vis_LinePointProjdv(const double seg[6], const double q[3], double foot[3], double* param);
/* Plane forms (x, y). Closest point of segment seg to point and the
 * distance, the parameter clamped to the segment; a zero-length segment
 * answers its start. */
void vis_SegPointClosest2Ddv(const double seg[4], const double point[2], double closest[2],
                             double* dist);
/* Distance of segments a and b. parallel 1 when the determinant of their
 * directions is exactly 0 (cross not written), else 0 with cross the meeting
 * point of the two carrier lines, on the segments or not. The distance is 0
 * when that point lies on both, else the least distance of an end point to
 * the other segment. */
void vis_SegSegDist2Ddv(const double a[4], const double b[4], int* parallel, double* dist,
                        double cross[2]);
/* 1 when the orthogonal projection of point onto the plane of triangle tri
 * (three corners) lies inside it or on its border, at larger x than point,
 * the triangle not degenerate and point within the corners' y and z ranges
 * (bounds included); else 0. The projection, not the meeting point of the
 * ray along +x with the plane, is tested: they agree only for planes normal
 * to x. */
void vis_TriCrossRaydv(const double point[3], const double tri[9], int* flag);

/* Single precision, parameters as natural coordinates of a two-node line (-1
 * at the start, +1 at the end). Coordinates, differences and results are
 * float; dot products, squared lengths and roots are formed in double from
 * the float values and rounded to float when stored. */
/* Closest point of segment seg to point: the parameter, the point on the
 * segment, the vector from it to point and the distance. A zero-length
 * segment answers its start with parameter -1. */
void vis_SegPointClosest(const float seg[6], const float point[3], float* param, float closest[3],
                         float vec[3], float* dist);
/* Closest points of segments s and t: the parameter on s, the point on s,
 * the vector from it to the point on t and the distance. The interior pair
 * of the carrier lines counts when the pair's determinant (formed in float)
 * is not 0 and both fractions lie in [0, 1]; then the ends of t projected
 * onto s and those of s onto t, a candidate replacing the best only when
 * strictly nearer (parallel segments keep the projection of t's start). The
 * parameter comes from the distance of the point from s's start; 0 for a
 * zero-length s. */
void vis_SegSegClosest(const float s[6], const float t[6], float* param, float points[3],
                       float vec[3], float* dist);
#ifdef __cplusplus
}
#endif
