#pragma once
/* A point placed on a line element or a triangular face within a tolerance,
 * and what it landed on. Double precision, three values per node in the
 * element's node order: a 3-node line start, middle, end; a 6-node triangle
 * its corners, then the mid-edge nodes of edges 0-1, 1-2, 2-0. Edge i of a
 * triangle runs from corner i to corner (i + 1) mod 3 (through node i + 3).
 *
 * Snap code: 0 nothing within the tolerance, 1 the face interior, 2 an edge
 * (a line element is its own edge), 3 a node; index: the node for code 3, the
 * edge for code 2, else 0. A node wins over an edge and an edge over the
 * face; within a stage the nearest candidate wins.
 *
 * The flag output carries the failure flag of the last projection made and
 * is written only when a projection is made: callers set it to 0 first.
 * Nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Closest point of the 3-node line to point: the nearest of the curve's
 * points where the distance is stationary inside the line and its two end
 * nodes (on equal distances the start, then the end), its parameter in
 * [0, 1] and the distance. */
void vis_Line3PointClosestdv(const double nodes[9], const double point[3], double closest[3],
                             double* param, double* dist);
/* Nodes first (strictly nearer than the tolerance, the earlier node winning
 * a tie; the middle node of a 3-node line included), then the projection
 * onto the line, whose foot is written to closest whatever it gives. */
void vis_Line2PointSnapdv(const double nodes[6], const double point[3], double tol, int* code,
                          int* index, double closest[3], int* flag);
void vis_Line3PointSnapdv(const double nodes[9], const double point[3], double tol, int* code,
                          int* index, double closest[3], int* flag);
/* Corners (within the tolerance, the later corner winning a tie; mid-edge
 * nodes are not tried), then the edges (the projection clamped to the edge's
 * corners, the later edge winning a tie), then the face: its foot is written
 * to closest, and it counts when the projection succeeded inside the
 * triangle within the tolerance. */
void vis_Tri3PointSnapdv(const double nodes[9], const double point[3], double tol, int* code,
                         int* index, double closest[3], int* flag);
void vis_Tri6PointSnapdv(const double nodes[18], const double point[3], double tol, int* code,
                         int* index, double closest[3], int* flag);

#ifdef __cplusplus
}
#endif
