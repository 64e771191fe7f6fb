#ifndef VIS_ELEMCHK_H
#define VIS_ELEMCHK_H
/* vis_ElemChk: geometric quality measures of the elements of a mesh, reached
   through a grid function (object type 2070; a connectivity object loads one
   with vis_ConnectGridFun). Each measure is switched on by its type; a type
   that is off, or that does not apply to the element's shape, reads 0.

   Errors: a failing call stores its code (read and cleared by
   vis_ElemChkError), reports under its own name and leaves its outputs as
   they were. vis_ElemChkEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_ElemChk vis_ElemChk;
struct vis_GridFun;

#define ELEMCHK_MEASURE 0
#define ELEMCHK_JACRATIO 1
#define ELEMCHK_JACMIN 2
#define ELEMCHK_ASPECT 3
#define ELEMCHK_TAPER 4
#define ELEMCHK_SKEW 5
#define ELEMCHK_TWIST 6
#define ELEMCHK_DIRCHANGE 7
#define ELEMCHK_CIRCUMRATIO 8
#define ELEMCHK_ANGLEMIN 9
#define ELEMCHK_WARPNORMAL 10
#define ELEMCHK_CENTROIDX 11
#define ELEMCHK_CENTROIDY 12
#define ELEMCHK_CENTROIDZ 13
#define ELEMCHK_ALTITUDERATIO 14
#define ELEMCHK_CORNERJACMIN 15
#define ELEMCHK_DIMENSION 16
#define ELEMCHK_ORDER 17
#define ELEMCHK_EQUIVEDGE 18
#define ELEMCHK_ANGLEMAX 19
#define ELEMCHK_DIHEDRALMIN 20
#define ELEMCHK_DIHEDRALMAX 21
#define ELEMCHK_FACEORIENT 22
#define ELEMCHK_EDGEMIN 23
#define ELEMCHK_EDGEMAX 24
#define ELEMCHK_WARPFOLD 25
#define ELEMCHK_FACESKEW 26
#define ELEMCHK_MIDNODEOFFSET 27
#define ELEMCHK_CORNERVOLUME 28
#define ELEMCHK_MAX 29

/* NULL after reporting "Creation Failure" (code 4) under "ElemChk". */
vis_ElemChk* vis_ElemChkBegin(void);
void vis_ElemChkEnd(vis_ElemChk* p);
int vis_ElemChkError(vis_ElemChk* p);
/* 2070 the grid function (not owned; NULL accepted); other types code 3
   "objecttype= %d". */
void vis_ElemChkSetObject(vis_ElemChk* p, int objecttype, void* object);
/* type -1 sets every flag, 0..28 one; flag 1 computes. Code 2 "type= %d". */
void vis_ElemChkSetType(vis_ElemChk* p, int type, int flag);
void vis_ElemChkGetType(vis_ElemChk* p, int type, int* flag);
/* 1: reduced integration (any value). Code 2 "type= %d". */
void vis_ElemChkSetParami(vis_ElemChk* p, int type, int value);
/* 1 target relative error (0.1), 2 minimum refinement factor (0); negative
   values code 1 "param= %e", other types code 2 "type= %d". */
void vis_ElemChkSetParamd(vis_ElemChk* p, int type, double value);
/* The 29 measures of element index. Code 5 "GridFun object" without a grid
   function, 1 "index= %d" outside the elements. Angles are in degrees;
   dihedral angles are the interior angles between faces, 0 to 180. The
   measures of polygons and polyhedra other than dimension, order, edge
   lengths and face orientation are not computed (they read 0). */
void vis_ElemChkDatadv(vis_ElemChk* p, int index, double* results);
/* The same in single precision; magnitudes not above 1e-37 read 0. */
void vis_ElemChkData(vis_ElemChk* p, int index, float* results);
/* Unit normal of a triangle, quadrilateral or polygon at its natural centre
   (zero for other shapes) and, in bit e, whether a neighbour across edge e
   (0-based) in group runs along it in the same direction (an orientation
   conflict). group: a group of elements, NULL for all (code 1 with an empty
   message when it is not of elements; "index= %d" when it lacks index). The
   neighbours come from the grid function's adjacency query. */
struct vis_Group;
void vis_ElemChkNorm(vis_ElemChk* p, struct vis_Group* group, int index, double normal[3],
                     int* edgeflags);
void vis_ElemChkNormf(vis_ElemChk* p, struct vis_Group* group, int index, float normal[3],
                      int* edgeflags);
/* Nodes of the tetrahedra across the faces of tetrahedron index (those in
   group) that lie inside or on its circumsphere: at most four, count of
   them. Other shapes give count 0. */
void vis_ElemChkDelaunay(vis_ElemChk* p, struct vis_Group* group, int index, int* count,
                         int* nodes);

#ifdef __cplusplus
}
#endif

#endif
