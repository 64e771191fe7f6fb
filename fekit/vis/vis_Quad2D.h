#pragma once
/* Quadrilaterals in the plane, in single precision: the line through two
 * points, containment of one quadrilateral's corners in another and their
 * overlap. A point is (x, y); a quadrilateral its four corners in order
 * around it. Plain functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* a x + b y + c = 0 on the line through A and B: a = B.y - A.y,
 * b = A.x - B.x, c = (A.y - B.y) A.x + (B.x - A.x) A.y. */
void vis_LineCoef2D(const float A[2], const float B[2], float* a, float* b, float* c);
/* result 1 when every corner of q lies strictly on one side of each edge
 * line of r, the same side for every edge (inside r when r is convex, in
 * either orientation); 2 as soon as a corner lies exactly on an edge line,
 * wherever along it; 0 otherwise. */
void vis_QuadInQuad2D(const float q[8], const float r[8], int* result);
/* result 1 when either quadrilateral's containment test of the other is not
 * 0 (so squares that only share an edge's carrier line count) or an edge of
 * q crosses an edge of r (exactly parallel edges are not compared); else 0. */
void vis_QuadOverlap2D(const float q[8], const float r[8], int* result);

#ifdef __cplusplus
}
#endif
