#pragma once
/* Shape quality of a linear element from its corner points (packed double
 * triples in the kit's corner order): about 1 for a well-shaped element,
 * smaller for a distorted one, negative for an inverted one, 0 for a
 * collapsed one. Plain function: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Shapes 2 triangle, 3 quadrilateral, 4 tetrahedron, 5 pyramid, 6 wedge and
 * 7 hexahedron. The reference normal (a unit vector, or NULL) signs the areas
 * of surface shapes; a zero vector counts as none. The quality is written and
 * returned; any other shape writes nothing and returns 0. The tetrahedron's
 * score does not see the sign of its volume. */
double vis_ElemQualitydv(int shape, const double* normal, const double* corners, double* quality);

#ifdef __cplusplus
}
#endif
