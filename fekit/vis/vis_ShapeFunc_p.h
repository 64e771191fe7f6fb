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

}  // namespace vis_shape
