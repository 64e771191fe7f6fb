#pragma once
/* Segment primitives in double precision: closest points of a point and a
 * segment or of two segments, and the crossing test of the even-odd
 * point-in-polygon rule. A segment is its start point followed by its end
 * point (six doubles in space, four in the plane). Parameters are fractions
 * of the segment length, 0 at the start and 1 at the end. Plain functions:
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
#ifdef __cplusplus
}
#endif
