#pragma once
// Shared internals of the shape-function family: which elements the entry points
// serve, for the routines that size their tables by it.

namespace vis_shape {

// The number of functions vis_ShapeFuncSurf(dv) writes for the element (edge flags
// included), 0 when it refuses the element; shape 2 the triangle, any other code
// except 8 the quadrilateral.
int SurfFuncCount(int shape, int maxi, int maxj);
// The same for vis_ShapeFunc(dv): shapes 5, 6, 7, any other code the tetrahedron.
int SolidFuncCount(int shape, int maxi, int maxj, int maxk);
// The functions of a triangle (2), quadrilateral (3) or polygon (8) of at
// most maxNodes nodes, evaluated without a report: the count written, 0 (and
// nothing written) for another shape or an element the family does not
// serve. A point outside every sector of a polygon gives zero functions.
int SurfFuncQuiet(int mode, int shape, int maxi, int maxj, const float* rs, float* values,
                  float* derivs, int maxNodes);
int SurfFuncQuiet(int mode, int shape, int maxi, int maxj, const double* rs, double* values,
                  double* derivs, int maxNodes);

}  // namespace vis_shape
