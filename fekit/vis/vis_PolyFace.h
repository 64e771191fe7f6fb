#pragma once
/* A point or a segment against one planar face of three or four corners, in
 * single precision: whether a point lies inside the face, where a segment
 * pierces it, and the closest points with the natural coordinates of the face
 * point (triangle (r, s), quadrilateral (xi, eta) of the linear face). n = 3 is
 * a triangle, a larger n a quadrilateral of its first four corners; corners
 * are (x, y, z) triples in face order. Coordinates, differences, sums, dot
 * products and divisions are float; vector lengths and the division of a
 * normal by its length are formed in double and rounded to float. Plain
 * functions: no state, no allocation, nothing reported. n below 3 writes only
 * the flags, as 0 (vis_PolyPointClosest writes nothing).
 *
 * Normal of a face (Newell): the sum of P(i+1) x P(i), opposite to the
 * counter-clockwise normal; its length is twice the area of a planar face. */

#ifdef __cplusplus
extern "C" {
#endif

/* inside 1 when point lies in the face projected onto the coordinate plane
 * the normal favours (the dominant component dropped, x before y before z):
 * in triangle (0, 1, 2) or, for a quadrilateral, (0, 2, 3), bounds through
 * the triangle's first corner included and a slack of 1e-5 on the third. */
void vis_PolyPointInside(int n, const float* corners, const float normal[3], const float point[3],
                         int* inside);
/* flag 1 with the point where start + t vec (t in [0, 1]) crosses the face's
 * plane inside the face; 0 when it crosses outside the face (the point
 * written) or beyond the segment (nothing written); -1 when the segment is
 * parallel to the face (|N . vec| below 1e-12 with N the unit triangle normal
 * or the diagonals' cross product). */
void vis_PolySegPierce(int n, const float* corners, const float start[3], const float vec[3],
                       float point[3], int* flag);
/* Closest point of the face to point: the foot on the plane when inside,
 * else the nearest point of the edges (a later edge only when strictly
 * nearer); its natural coordinates, the vector from it to point and the
 * distance. */
void vis_PolyPointClosest(int n, const float* corners, const float point[3], float nat[2],
                          float closest[3], float vec[3], float* dist);
/* Closest approach of segment seg to the face: the face point with its
 * natural coordinates, the vector from it to the segment point and the
 * distance; pierced 1 when the segment crosses the face (distance 0), else 0.
 * The ends' feet inside the face count first; a segment parallel to the face
 * with such a foot keeps it, otherwise the edges are tried, each taking over
 * when strictly nearer or nearer than 2e-6 times the normal's length. */
void vis_PolySegClosest(int n, const float* corners, const float seg[6], float nat[2],
                        float facept[3], float vec[3], float* dist, int* pierced);

#ifdef __cplusplus
}
#endif
