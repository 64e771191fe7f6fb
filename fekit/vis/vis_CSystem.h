#ifndef VIS_CSYSTEM_H
#define VIS_CSYSTEM_H
/* vis_CSystem: the transformation of a local coordinate system: its type
   (1 rectangular, 2 cylindrical, 3 spherical with elevation, 4 spherical
   with the polar angle from z, 5 toroidal, 6 cylindrical with the axis
   first), origin, axes T (row i the unit local axis i in global components)
   and toroidal radius. A global point P has local Cartesian coordinates
   T (P - origin). Angle flag 1: angles in degrees, 0: radians. The float
   forms round their results to single precision, magnitudes up to 1e-37
   giving 0. Nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_CSystem vis_CSystem;

/* Type 1, origin 0, identity axes, radius 1; NULL when memory runs out. */
vis_CSystem* vis_CSystemBegin(void);
void vis_CSystemEnd(vis_CSystem* p);
/* Origin at a, axes by the three-point convention iop (0 x along a->b, c
   in the x-y plane; 1 x along a->b, c in x-z; 2 and 3 z along a->b, c in
   x-z; 4 x along a->c, b in x-z; others leave the axes). Coincident or
   collinear points leave the axes unspecified. */
void vis_CSystemSetPoints(vis_CSystem* p, int iop, int type, const double a[3], const double b[3],
                          const double c[3]);
void vis_CSystemSetOriginTriad(vis_CSystem* p, int type, const float origin[3],
                               const float axes[9]);
void vis_CSystemSetOriginTriaddv(vis_CSystem* p, int type, const double origin[3],
                                 const double axes[9]);
void vis_CSystemGetOriginTriad(vis_CSystem* p, int* type, float origin[3], float axes[9]);
void vis_CSystemGetOriginTriaddv(vis_CSystem* p, int* type, double origin[3], double axes[9]);
void vis_CSystemSetRadiusdv(vis_CSystem* p, double radius);
/* Local directions L at a global point: row i the unit direction of
   increasing coordinate i in global components (zero rows where a direction
   is undefined, as on the axis of a spherical system). */
void vis_CSystemTriad(vis_CSystem* p, const float x[3], float l[9]);
void vis_CSystemTriaddv(vis_CSystem* p, const double x[3], double l[9]);
/* Local coordinates of a global point, and back. */
void vis_CSystemToLocal(vis_CSystem* p, int degrees, const float x[3], float c[3]);
void vis_CSystemToLocaldv(vis_CSystem* p, int degrees, const double x[3], double c[3]);
void vis_CSystemToGlobal(vis_CSystem* p, int degrees, const float c[3], float x[3]);
void vis_CSystemToGlobaldv(vis_CSystem* p, int degrees, const double c[3], double x[3]);

#ifdef __cplusplus
}
#endif

#endif
