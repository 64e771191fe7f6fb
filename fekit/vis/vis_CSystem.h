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
/* ierr (0: no operation sets it), reset to 0. */
int vis_CSystemError(vis_CSystem* p);
/* Each setter stores the type and leaves the radius. Def: origin 0, identity
   axes; SetOrigindv: the origin given, identity axes. */
void vis_CSystemDef(vis_CSystem* p, int type);
void vis_CSystemSetOrigindv(vis_CSystem* p, int type, const double origin[3]);
/* Origin at o, axes by the three-point mode of vis_TriadPointsdv (0 x toward
   a, b in the x-y plane; 2 z toward a, b in the z-x plane; ...). Degenerate
   points leave the axes as the builder left them. The float form converts
   the points to double first. */
void vis_CSystemSetPointsdv(vis_CSystem* p, int mode, int type, const double o[3],
                            const double a[3], const double b[3]);
void vis_CSystemSetPoints(vis_CSystem* p, int mode, int type, const float o[3], const float a[3],
                          const float b[3]);
/* Type 1: origin 0, x toward a, b in the x-y plane. Other types: origin a,
   z along b - a, x from the global axis after the dominant component of
   b - a (vis_TriadZDominantdv); a zero direction gives zero axes. */
void vis_CSystemSetTwoPointsdv(vis_CSystem* p, int type, const double a[3], const double b[3]);
void vis_CSystemTranslatedv(vis_CSystem* p, double dx, double dy, double dz);
/* Turns the axes by angle (radians) about the system's own axis 1, 2 or 3
   (R T with R of vis_RotAxisMatdv; a positive angle about 3 turns x toward
   y); another axis leaves them. */
void vis_CSystemRotatedv(vis_CSystem* p, double angle, int axis);
/* Factors turning a length along each coordinate direction at coordinates c
   into a coordinate increment: 1, or 1 / r for the angles (1 / (radius + r)
   for the ring angle of type 5). */
void vis_CSystemAngleFactors(vis_CSystem* p, const float c[3], float factors[3]);
/* Type, origin and the axes as columns, to standard output. */
void vis_CSystemPrint(vis_CSystem* p);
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
void vis_CSystemLocalFrame(vis_CSystem* p, const float x[3], float l[9]);
void vis_CSystemLocalFramedv(vis_CSystem* p, const double x[3], double l[9]);
/* Local coordinates of a global point, and back. */
void vis_CSystemToLocal(vis_CSystem* p, int degrees, const float x[3], float c[3]);
void vis_CSystemToLocaldv(vis_CSystem* p, int degrees, const double x[3], double c[3]);
void vis_CSystemToGlobal(vis_CSystem* p, int degrees, const float c[3], float x[3]);
void vis_CSystemToGlobaldv(vis_CSystem* p, int degrees, const double c[3], double x[3]);

#ifdef __cplusplus
}
#endif

#endif
