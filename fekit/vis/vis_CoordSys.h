#ifndef VIS_COORDSYS_H
#define VIS_COORDSYS_H
/* vis_CoordSys: a local coordinate system of a model. Types: 1 rectangular
   (x, y, z); 2 cylindrical (r, theta, z); 3 spherical with elevation (r,
   theta, phi); 4 spherical with the polar angle from z (r, theta, phi); 5
   toroidal (r, theta, phi) about a ring of radius R; 6 cylindrical with the
   axis first (z, theta, r), theta from the y axis towards x. Angles are in
   degrees at every interface.

   A system is defined by three mesh nodes (SetNodes: their ids through the
   attached node id table 2110 and grid function 2070), by three points
   given globally or in another system of the attached system table 1020
   (SetPoints), or directly by an origin and axes (Def and the origin
   setters). Node and point definitions wait for vis_CoordSysResolve, which
   builds the owned transformation (vis_CSystem) every conversion uses. The
   three-point conventions iop: 0 x along A->B, C in the x-y plane; 1 x
   along A->B, C in x-z; 2 and 3 z along A->B, C in x-z; 4 x along A->C, B
   in x-z; A is the origin.

   Failures store their code (vis_CoordSysError reads and clears it) and
   report under the function's name; nothing else changes.
   vis_CoordSysEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_CoordSys vis_CoordSys;
typedef struct vis_CSystem vis_CSystem;

/* NULL after reporting "Creation Failure" (code 4) under "CoordSys". */
vis_CoordSys* vis_CoordSysBegin(void);
void vis_CoordSysEnd(vis_CoordSys* p);
void vis_CoordSysConstruct(vis_CoordSys* p);
/* Frees the name, the transformation and a property set made by Copy. */
void vis_CoordSysDestruct(vis_CoordSys* p);
int vis_CoordSysError(vis_CoordSys* p);
/* 2070 grid function, 2110 node id table, 1020 hash table of systems by id,
   1060 property set (others: code 3 "objecttype= %d"); referred to. */
void vis_CoordSysSetObject(vis_CoordSys* p, int objecttype, void* object);
/* 1060 only. */
void vis_CoordSysGetObject(vis_CoordSys* p, int objecttype, void** object);

/* Type 1 to 6 (code 2 "type= %d"); an origin and axes definition. */
void vis_CoordSysDef(vis_CoordSys* p, int type);
void vis_CoordSysInq(vis_CoordSys* p, int* type);
void vis_CoordSysSetNodes(vis_CoordSys* p, int iop, int id1, int id2, int id3);
/* Points A, B, C given in system refid (0: global). */
void vis_CoordSysSetPoints(vis_CoordSys* p, int iop, const float a[3], const float b[3],
                           const float c[3], int refid);
void vis_CoordSysSetPointsdv(vis_CoordSys* p, int iop, const double a[3], const double b[3],
                             const double c[3], int refid);
/* Origin and axes (rows x, y, z) taken as given. */
void vis_CoordSysSetOriginTriad(vis_CoordSys* p, const float origin[3], const float axes[9]);
void vis_CoordSysSetOriginTriaddv(vis_CoordSys* p, const double origin[3], const double axes[9]);
/* x along the first vector (zero: global x), y the part of v normal to it.
   Parallel or zero v: code 7 "Improper input vectors", the transformation
   stays. */
void vis_CoordSysSetOriginVectors(vis_CoordSys* p, const float origin[3], const float x[3],
                                  const float v[3]);
void vis_CoordSysSetOriginVectorsdv(vis_CoordSys* p, const double origin[3], const double x[3],
                                    const double v[3]);
/* z along the vector, x from the global axis after its largest component. */
void vis_CoordSysSetOriginVector(vis_CoordSys* p, const float origin[3], const float z[3]);
void vis_CoordSysSetOriginVectordv(vis_CoordSys* p, const double origin[3], const double z[3]);
/* Axes of a rotation vector in degrees. */
void vis_CoordSysSetOriginRotAng(vis_CoordSys* p, const float origin[3], const float rotang[3]);
void vis_CoordSysSetOriginRotAngdv(vis_CoordSys* p, const double origin[3], const double rotang[3]);
/* Toroidal radius R; conversions use 1 until it is set, the getter 0. */
void vis_CoordSysSetRadius(vis_CoordSys* p, float radius);
void vis_CoordSysSetRadiusdv(vis_CoordSys* p, double radius);
void vis_CoordSysGetRadiusdv(vis_CoordSys* p, double* radius);
void vis_CoordSysSetId(vis_CoordSys* p, int id);
void vis_CoordSysGetId(vis_CoordSys* p, int* id);
/* At most 80 characters (cut); GetName needs 81 bytes, empty when unset. */
void vis_CoordSysSetName(vis_CoordSys* p, const char* name);
void vis_CoordSysGetName(vis_CoordSys* p, char* name);
/* Builds the transformation of a node or point definition (flag 1), at
   once when done before. A reference system not in the table: code 8 with
   an empty message; a reference cycle: code 8 "Reference cycle, cid= %d";
   a node id the id table does not hold: code 1 "id= %d"; a missing id table
   or grid function: code 5. The system then stays unresolved (flag 0). */
void vis_CoordSysResolve(vis_CoordSys* p, int* flag);
/* The surface on which local coordinate idir (1 to 3: code 1 "idir= %d")
   has the value. */
void vis_CoordSysSetSurface(vis_CoordSys* p, int idir, float value);
void vis_CoordSysSetSurfacedv(vis_CoordSys* p, int idir, double value);
void vis_CoordSysGetSurfacedv(vis_CoordSys* p, int* idir, double* value);

/* Origin and axes of the transformation, or the rotation vector of the
   axes in degrees. */
void vis_CoordSysGetOriginTriad(vis_CoordSys* p, float origin[3], float axes[9]);
void vis_CoordSysGetOriginTriaddv(vis_CoordSys* p, double origin[3], double axes[9]);
void vis_CoordSysGetOriginRotAng(vis_CoordSys* p, float origin[3], float rotang[3]);
void vis_CoordSysGetOriginRotAngdv(vis_CoordSys* p, double origin[3], double rotang[3]);
/* The owned transformation itself. */
void vis_CoordSysGetCSystem(vis_CoordSys* p, vis_CSystem** csys);
/* Local coordinates of a global point, and back. Angles whose two atan2
   arguments are both 0 are 0. */
void vis_CoordSysPointToLocal(vis_CoordSys* p, const float global[3], float local[3]);
void vis_CoordSysPointToLocaldv(vis_CoordSys* p, const double global[3], double local[3]);
void vis_CoordSysPointToGlobal(vis_CoordSys* p, const float local[3], float global[3]);
void vis_CoordSysPointToGlobaldv(vis_CoordSys* p, const double local[3], double global[3]);
/* Local directions L at a global point (row i: increasing coordinate i),
   and their rotation vector in degrees. */
void vis_CoordSysToLocal(vis_CoordSys* p, const float x[3], float l[9]);
void vis_CoordSysToLocaldv(vis_CoordSys* p, const double x[3], double l[9]);
void vis_CoordSysRotAng(vis_CoordSys* p, const float x[3], float rotang[3]);
void vis_CoordSysRotAngdv(vis_CoordSys* p, const double x[3], double rotang[3]);
/* At global point x: vectors L v and L^T v; symmetric tensors (xx, yy, zz,
   xy, yz, zx) and tensors (row by row) L M L^T and L^T M L. The float forms
   take L in single precision and multiply in single precision. */
void vis_CoordSysVectorToLocal(vis_CoordSys* p, const float x[3], const float v[3], float out[3]);
void vis_CoordSysVectorToLocaldv(vis_CoordSys* p, const double x[3], const double v[3],
                                 double out[3]);
void vis_CoordSysVectorToGlobal(vis_CoordSys* p, const float x[3], const float v[3], float out[3]);
void vis_CoordSysVectorToGlobaldv(vis_CoordSys* p, const double x[3], const double v[3],
                                  double out[3]);
void vis_CoordSysSymTensorToLocal(vis_CoordSys* p, const float x[3], const float s[6],
                                  float out[6]);
void vis_CoordSysSymTensorToLocaldv(vis_CoordSys* p, const double x[3], const double s[6],
                                    double out[6]);
void vis_CoordSysSymTensorToGlobal(vis_CoordSys* p, const float x[3], const float s[6],
                                   float out[6]);
void vis_CoordSysSymTensorToGlobaldv(vis_CoordSys* p, const double x[3], const double s[6],
                                     double out[6]);
void vis_CoordSysTensorToLocal(vis_CoordSys* p, const float x[3], const float m[9], float out[9]);
void vis_CoordSysTensorToLocaldv(vis_CoordSys* p, const double x[3], const double m[9],
                                 double out[9]);
void vis_CoordSysTensorToGlobal(vis_CoordSys* p, const float x[3], const float m[9], float out[9]);
void vis_CoordSysTensorToGlobaldv(vis_CoordSys* p, const double x[3], const double m[9],
                                  double out[9]);
/* 1 when the point lies on the coordinate surface (relative to the
   reference length s) and, with a direction, that direction is within
   about 1.15 degrees of the surface's local axis; 0 without a surface. */
void vis_CoordSysOnSurfacedv(vis_CoordSys* p, double s, const double x[3], const double* dir,
                             int* flag);
/* The point moved onto the coordinate surface. */
void vis_CoordSysProjectdv(vis_CoordSys* p, const double x[3], double out[3]);
/* w P1 + (1 - w) P2 of two local points (pts[0..2], pts[3..5]) after
   unwrapping angles more than 180 degrees apart (written back into pts). */
void vis_CoordSysInterpdv(vis_CoordSys* p, double pts[6], double w, double out[3]);
/* Moves the transformation only: origin - d, axes rotated by r. */
void vis_CoordSysMovedv(vis_CoordSys* p, const double d[3], const double r[9]);
/* Places the system as a rigid motion places a body: origin o becomes
   R o + offset and every axis e becomes R e (r by rows); the result is an
   origin-and-axes definition. */
void vis_CoordSysPlace(vis_CoordSys* p, const double r[9], const double offset[3]);
/* An equal copy; a resolved node or point definition takes the source's
   transformation. A property set is copied into one the copy owns. */
void vis_CoordSysCopy(vis_CoordSys* p, vis_CoordSys* from);
/* Lists the system on the kit print stream. */
void vis_CoordSysPrint(vis_CoordSys* p);

#ifdef __cplusplus
}
#endif

#endif
