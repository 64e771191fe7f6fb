#ifndef VIS_ASURF_H
#define VIS_ASURF_H
/* vis_ASurf: one analytic surface of a model, described by geometry rather
   than elements. Types: 1 SEGMENT (a profile of points and segments), 2
   SEGMENT_RULE and 3 SEGMENT_REV (the profile swept along or revolved about
   reference points a, b, c), 4 PLANE, 5 BOX, 6 SPHERE, 7 CYLINDER, 8 CONE
   (placed by a, b, c and sized by their dimensions), 9 FACET, 10 NURBS.
   Points and segments of types 1-3, 9 and 10 are nodes and line elements
   of an owned double-precision connectivity; their ids start at 1 and each
   new one is the count plus one.

   Every value is held in double precision: the float setters convert
   exactly, the float getters round. Failures store their code (read and
   cleared by vis_ASurfError), report under the function's name and change
   nothing; the checks run in the order surface type, id, item type, values,
   reference points. vis_ASurfEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_ASurf vis_ASurf;

#define ASURF_SEGMENT 1
#define ASURF_SEGMENT_RULE 2
#define ASURF_SEGMENT_REV 3
#define ASURF_PLANE 4
#define ASURF_BOX 5
#define ASURF_SPHERE 6
#define ASURF_CYLINDER 7
#define ASURF_CONE 8
#define ASURF_FACET 9
#define ASURF_NURBS 10

#define ASURF_FACET_TRI 1
#define ASURF_FACET_PARATRI 2
#define ASURF_FACET_QUAD 3
#define ASURF_FACET_PARAQUAD 4

#define ASURF_NURBS_LINE 1
#define ASURF_NURBS_SURF 2

#define ASURF_SEG_LINE 1
#define ASURF_SEG_CIRCLE 2
#define ASURF_SEG_PARABOLA 3

/* NULL after reporting "Creation Failure" (code 4) under "ASurf". */
vis_ASurf* vis_ASurfBegin(void);
void vis_ASurfEnd(vis_ASurf* p);
void vis_ASurfConstruct(vis_ASurf* p);
void vis_ASurfDestruct(vis_ASurf* p);
int vis_ASurfError(vis_ASurf* p);

/* Type 1..10 (else code 2 "type= %d", nothing changes). Drops the name,
   points, segments, other items, the fillet radius and the reference
   points; the dimensions, radii and sphere centre stay. */
void vis_ASurfDef(vis_ASurf* p, int type);
void vis_ASurfInq(vis_ASurf* p, int* type);
/* 1 once the reference points of a ruled or revolved profile, or the
   placement and dimensions of a primitive (types 4 to 8), were accepted
   since vis_ASurfDef; else 0 (their getters then give no shape a setter
   would take). */
void vis_ASurfInqPlaced(vis_ASurf* p, int* placed);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_ASurfSetName(vis_ASurf* p, const char* name);
void vis_ASurfGetName(vis_ASurf* p, char* name);

/* Types 1, 2, 3, 9, 10 (code 8 "Invalid type"); set: id the count plus
   one (code 1 "id= %d not in strict ascending order"); get: 1..count
   (code 1 "id= %d not defined"). */
void vis_ASurfSetPoint(vis_ASurf* p, int id, const float x[3]);
void vis_ASurfSetPointdv(vis_ASurf* p, int id, const double x[3]);
void vis_ASurfGetPoint(vis_ASurf* p, int id, float x[3]);
void vis_ASurfGetPointdv(vis_ASurf* p, int id, double x[3]);
void vis_ASurfNumPoints(vis_ASurf* p, int* n);
/* Types 1..3; segment type 1 line (2 point ids), 2 circle or 3 parabola
   (3 ids; code 2 "type= %d" otherwise). The ids are not checked against
   the points. */
void vis_ASurfSetSegment(vis_ASurf* p, int id, int type, const int* ix);
void vis_ASurfGetSegment(vis_ASurf* p, int id, int* type, int* ix);
void vis_ASurfNumSegments(vis_ASurf* p, int* n);

/* Reference points of a ruled (type 2) or revolved (type 3) profile. */
void vis_ASurfSetSegmentRule(vis_ASurf* p, const float a[3], const float b[3], const float c[3]);
void vis_ASurfSetSegmentRuledv(vis_ASurf* p, const double a[3], const double b[3],
                               const double c[3]);
void vis_ASurfGetSegmentRule(vis_ASurf* p, float a[3], float b[3], float c[3]);
void vis_ASurfGetSegmentRuledv(vis_ASurf* p, double a[3], double b[3], double c[3]);
void vis_ASurfSetSegmentRev(vis_ASurf* p, const float a[3], const float b[3], const float c[3]);
void vis_ASurfSetSegmentRevdv(vis_ASurf* p, const double a[3], const double b[3],
                              const double c[3]);
void vis_ASurfGetSegmentRev(vis_ASurf* p, float a[3], float b[3], float c[3]);
void vis_ASurfGetSegmentRevdv(vis_ASurf* p, double a[3], double b[3], double c[3]);

/* Any type, any value. */
void vis_ASurfSetFillet(vis_ASurf* p, float r);
void vis_ASurfSetFilletd(vis_ASurf* p, double r);
void vis_ASurfGetFillet(vis_ASurf* p, float* r);
void vis_ASurfGetFilletd(vis_ASurf* p, double* r);

/* Primitives: dimensions must be above 0 ("length= %e", "width= %e",
   "height= %e", "radius= %e", "r1= %e, r2= %e") and a, b, c must span a
   plane ("a = b", "a = c", "a-b is parallel to a-c"), all code 1. */
void vis_ASurfSetPlane(vis_ASurf* p, const float a[3], const float b[3], const float c[3],
                       float length, float width);
void vis_ASurfSetPlanedv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                         double length, double width);
void vis_ASurfGetPlane(vis_ASurf* p, float a[3], float b[3], float c[3], float* length,
                       float* width);
void vis_ASurfGetPlanedv(vis_ASurf* p, double a[3], double b[3], double c[3], double* length,
                         double* width);
void vis_ASurfSetBox(vis_ASurf* p, const float a[3], const float b[3], const float c[3],
                     float length, float width, float height);
void vis_ASurfSetBoxdv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                       double length, double width, double height);
void vis_ASurfGetBox(vis_ASurf* p, float a[3], float b[3], float c[3], float* length, float* width,
                     float* height);
void vis_ASurfGetBoxdv(vis_ASurf* p, double a[3], double b[3], double c[3], double* length,
                       double* width, double* height);
void vis_ASurfSetSphere(vis_ASurf* p, const float c[3], float radius);
void vis_ASurfSetSpheredv(vis_ASurf* p, const double c[3], double radius);
void vis_ASurfGetSphere(vis_ASurf* p, float c[3], float* radius);
void vis_ASurfGetSpheredv(vis_ASurf* p, double c[3], double* radius);
void vis_ASurfSetCylinder(vis_ASurf* p, const float a[3], const float b[3], const float c[3],
                          float radius, float height);
void vis_ASurfSetCylinderdv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                            double radius, double height);
void vis_ASurfGetCylinder(vis_ASurf* p, float a[3], float b[3], float c[3], float* radius,
                          float* height);
void vis_ASurfGetCylinderdv(vis_ASurf* p, double a[3], double b[3], double c[3], double* radius,
                            double* height);
void vis_ASurfSetCone(vis_ASurf* p, const float a[3], const float b[3], const float c[3], float r1,
                      float r2, float height);
void vis_ASurfSetConedv(vis_ASurf* p, const double a[3], const double b[3], const double c[3],
                        double r1, double r2, double height);
void vis_ASurfGetCone(vis_ASurf* p, float a[3], float b[3], float c[3], float* r1, float* r2,
                      float* height);
void vis_ASurfGetConedv(vis_ASurf* p, double a[3], double b[3], double c[3], double* r1, double* r2,
                        double* height);

/* Facets of type 9 (code 8 "Invalid type"): 1 triangle (3 point ids), 2
   quadratic triangle (6), 3 quadrilateral (4), 4 quadratic quadrilateral
   (8), else code 2 "type= %d"; ids as for points, a get outside the
   facets code 1 "id= %d". */
void vis_ASurfSetFacet(vis_ASurf* p, int id, int type, const int* ix);
void vis_ASurfGetFacet(vis_ASurf* p, int id, int* type, int* ix);
void vis_ASurfNumFacets(vis_ASurf* p, int* n);

/* NURBS entries of type 10 (code 8 "Invalid type"): 1 a line of nptu
   control points and nptu + nordu knots (nptv, nordv and ntrim taken as
   0), 2 a patch of nptu * nptv control points, nptu + nordu + nptv + nordv
   knots and ntrim trim curve ids (else code 2 "type= %d"). ids as for
   points; a get outside the entries is code 1 "id= %d". A negative size
   is code 1 ("nptu= %d" and so on). */
void vis_ASurfSetNURBS(vis_ASurf* p, int id, int type, int nptu, int nordu, int nptv, int nordv,
                       const int* ix, const float* weights, const float* knots, int ntrim,
                       const int* trims);
void vis_ASurfSetNURBSdv(vis_ASurf* p, int id, int type, int nptu, int nordu, int nptv, int nordv,
                         const int* ix, const double* weights, const double* knots, int ntrim,
                         const int* trims);
void vis_ASurfGetNURBSNum(vis_ASurf* p, int id, int* type, int* nptu, int* nordu, int* nptv,
                          int* nordv, int* ntrim);
/* trims is written only when ntrim > 0. */
void vis_ASurfGetNURBS(vis_ASurf* p, int id, int* type, int* nptu, int* nordu, int* nptv,
                       int* nordv, int* ix, float* weights, float* knots, int* ntrim, int* trims);
void vis_ASurfGetNURBSdv(vis_ASurf* p, int id, int* type, int* nptu, int* nordu, int* nptv,
                         int* nordv, int* ix, double* weights, double* knots, int* ntrim,
                         int* trims);
void vis_ASurfNumNURBS(vis_ASurf* p, int* n);
/* The largest order (nordu, and nordv of patches) stored. */
void vis_ASurfMaxNURBSOrder(vis_ASurf* p, int* n);
/* Trim curve id: n point ids; setting an id again replaces its list (each
   call counts). Only a NURBS surface holds trim curves (code 8 "Invalid
   type"); a get of an id never set is code 1 "id= %d". */
void vis_ASurfSetNURBSTrim(vis_ASurf* p, int id, int n, const int* ids);
void vis_ASurfGetNURBSTrimNum(vis_ASurf* p, int id, int* n);
void vis_ASurfGetNURBSTrim(vis_ASurf* p, int id, int* n, int* ids);
void vis_ASurfNumTrims(vis_ASurf* p, int* n);

/* Lists the surface on the kit print stream. */
void vis_ASurfPrint(vis_ASurf* p);

#ifdef __cplusplus
}
#endif

#endif
