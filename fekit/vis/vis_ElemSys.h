#pragma once
/* Element local systems: the direction cosines (nine doubles, row by row,
 * rows the local x, y and z axes in global components) of an element's
 * system at one natural point, from its system type code (0 or -1 to -28),
 * its definition values (groups of three doubles: points, vectors, rotation
 * vectors in degrees; codes -8, -13 and -19 one group per node; the angle of
 * code -26 the first value), its topology and node coordinates (x, y, z per
 * node), and an angle in degrees that turns the result about its z axis
 * (points, surfaces, solids) or its x axis (lines). Codes a form does not
 * handle give the identity, then the angle. Plain functions: nothing is
 * reported, the matrix is always written.
 *
 * Left open by the rules and settled here: codes -25 and -27 on a triangle,
 * code -5 on a polygon of higher order, and codes -21 and -22 on
 * quadrilaterals of other tensor orders give the identity; code -10 on a
 * collapsed solid gives the identity; the mid-surface of a layered solid of
 * higher order is taken through its corners. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_ElemSysPointDirCosdv(int code, const double* values, double angle, const double x[3],
                              double m[9]);
/* maxi nodes along the line (0 standing for 2), natural coordinate r. */
void vis_ElemSysLineDirCosdv(int maxi, int code, const double* values, double angle,
                             const double* x, double r, double m[9]);
/* Triangles (2), quadrilaterals (3) and closed polygons (8) at (r, s). */
void vis_ElemSysSurfDirCosdv(int shape, int maxi, int maxj, int code, const double* values,
                             double angle, const double* x, const double rs[2], double m[9]);
/* Tetrahedra, pyramids, wedges and hexahedra at (r, s, t). */
void vis_ElemSysSolidDirCosdv(int shape, int maxi, int maxj, int maxk, int code,
                              const double* values, double angle, const double* x,
                              const double rst[3], double m[9]);

/* Capture of a system definition: checks that the form accepts code and
 * copies its definition values into double precision (prec 2: values are
 * floats, any other: doubles) with the code and the angle. Values per code:
 * 3 for -2, -4, -12, -18 and -26; 6 for -15 and -16; 3 per node for -8, -13
 * and -19; none for the other accepted codes. A code the form does not
 * accept sets err to 1 and writes nothing else; err is 0 otherwise. */
void vis_ElemSysPointDef(int prec, int code, const void* values, double angle, int* outcode,
                         double* outvalues, double* outangle, int* err);
void vis_ElemSysLineDef(int maxi, int prec, int code, const void* values, double angle,
                        int* outcode, double* outvalues, double* outangle, int* err);
void vis_ElemSysSurfDef(int shape, int maxi, int maxj, int prec, int code, const void* values,
                        double angle, int* outcode, double* outvalues, double* outangle, int* err);
void vis_ElemSysSolidDef(int shape, int maxi, int maxj, int maxk, int prec, int code,
                         const void* values, double angle, int* outcode, double* outvalues,
                         double* outangle, int* err);

#ifdef __cplusplus
}
#endif
