#pragma once
/* Side lengths and interior angles of a triangle or quadrilateral in space,
 * measures of single triangles, and the choice of diagonal that cuts a
 * quadrilateral into the better pair of triangles. Corners are packed double
 * (x, y, z) triples in the face's corner order; side i runs from corner i to
 * corner (i + 1) mod n, and the corner between sides i and i + 1 is corner
 * (i + 1) mod n. Angles are in degrees unless said otherwise. Face types are
 * shape codes: 2 triangle, 3 quadrilateral; other types write nothing. Plain
 * functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Shortest and longest side of a line (one corner read, both 0), triangle or
 * quadrilateral; other shapes write nothing. */
void vis_PolySideRangedv(int shape, const double* corners, double* smin, double* smax);
/* Every side length, the first longest side and its length. */
void vis_PolySideLengthsdv(int type, const double* corners, double* lengths, int* imax,
                           double* lmax);
/* Side lengths and interior angles by corner, with the corner of the first
 * largest angle. With a unit reference normal a turn against it counts as
 * re-entrant (an angle above 180); without one (NULL) every angle lies in
 * [0, 180]. */
void vis_PolyAnglesdv(int type, const double* normal, const double* corners, double* lengths,
                      double* angles, int* imax, double* amax);
/* The same angles of the face's projection onto the plane normal to the
 * (required) unit reference normal. */
void vis_PolyAnglesProjdv(int type, const double* normal, const double* corners, double* angles,
                          int* imax, double* amax);
/* Interior angle at a corner from the next and the previous corner, projected
 * onto the plane normal to the unit reference normal. */
void vis_CornerAngledv(const double* normal, const double* corner, const double* next,
                       const double* prev, double* angle);
/* Longest side of a triangle and its squared length; notacute is 1 for a
 * triangle that is right-angled or obtuse and right is 1 for a right angle,
 * both within 2 % on the squared lengths. */
void vis_TriRightObtusedv(const double* corners, int* imax, double* lmax2, int* notacute,
                          int* right);
/* Length of the longest side of a triangle and the height of the opposite
 * corner over it (0 when the side has no length). */
void vis_TriHeightdv(const double* corners, double* length, double* height);

/* Diagonal choice of a quadrilateral by the larger smallest angle of its two
 * triangles: for the cut along corners 0-2 and the cut along 1-3, the
 * smallest angle of the cut's triangles, negative when they fold against each
 * other, and the choice, 1 for the cut 1-3 and 2 for the cut 0-2 (ties and
 * degenerate faces not folded along 1-3 choose 2). In space: angles in
 * degrees; both 0 for a quadrilateral with three corners on a line. */
void vis_QuadSplitdv(const double* corners, double* angle02, double* angle13, int* choice);
/* The same in the plane (x and y of each triple), angles in radians, negative
 * for a triangle that runs clockwise. */
void vis_QuadSplitPlanedv(const double* corners, double* angle02, double* angle13, int* choice);

#ifdef __cplusplus
}
#endif
