#ifndef VIS_COORDSYS_H
#define VIS_COORDSYS_H
/* vis_CoordSys: a local coordinate system given by its type, an origin and
   three axes (rows of unit vectors in global components). Types: 1
   rectangular (x, y, z); 2 cylindrical (r, theta, z); 3 spherical with
   elevation (r, theta, phi); 4 spherical with the polar angle from z (r,
   theta, phi); 5 toroidal (r, theta, phi) about a ring of radius R; 6
   cylindrical with the axis first (z, theta, r), theta from the y axis
   towards x. Angles are in degrees at every interface.

   A global point P has local Cartesian coordinates T (P - origin), with T
   the axes matrix; the local coordinates of the type follow from those.
   Failures store their code (vis_CoordSysError reads and clears it) and
   report under the function's name; nothing else changes.
   vis_CoordSysEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_CoordSys vis_CoordSys;

/* NULL after reporting "Creation Failure" (code 4) under "CoordSys". */
vis_CoordSys* vis_CoordSysBegin(void);
void vis_CoordSysEnd(vis_CoordSys* p);
int vis_CoordSysError(vis_CoordSys* p);
/* Type 1 to 6 (code 2 "type= %d"). */
void vis_CoordSysDef(vis_CoordSys* p, int type);
void vis_CoordSysInq(vis_CoordSys* p, int* type);
/* Origin and axes (rows x, y, z) taken as given. */
void vis_CoordSysSetOriginTriad(vis_CoordSys* p, const float origin[3], const float axes[9]);
void vis_CoordSysSetOriginTriaddv(vis_CoordSys* p, const double origin[3], const double axes[9]);
void vis_CoordSysGetOriginTriaddv(vis_CoordSys* p, double origin[3], double axes[9]);
/* Toroidal radius R; conversions use 1 until it is set, the getter 0. */
void vis_CoordSysSetRadiusdv(vis_CoordSys* p, double radius);
void vis_CoordSysGetRadiusdv(vis_CoordSys* p, double* radius);
void vis_CoordSysSetId(vis_CoordSys* p, int id);
void vis_CoordSysGetId(vis_CoordSys* p, int* id);
/* Local coordinates of a global point, and back. Angles whose two atan2
   arguments are both 0 are 0. */
void vis_CoordSysPointToLocal(vis_CoordSys* p, const float global[3], float local[3]);
void vis_CoordSysPointToLocaldv(vis_CoordSys* p, const double global[3], double local[3]);
void vis_CoordSysPointToGlobaldv(vis_CoordSys* p, const double local[3], double global[3]);

#ifdef __cplusplus
}
#endif

#endif
