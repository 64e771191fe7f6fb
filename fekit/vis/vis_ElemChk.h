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

/* Largest ratio (results[0], at least 1) and largest absolute difference
   (results[1]) between the scalar of element index in state and those of
   its neighbours in group (elements of the same dimension sharing a node,
   edge or face with it, by its dimension 1, 2 or 3, whose value is not 0).
   An element whose value is 0 gives (1, 0). Code 5 "State object" without
   a state, code 1 with an empty message for a state that is not scalar;
   the group and index checks as vis_ElemChkNorm. */
struct vis_State;
void vis_ElemChkRate(vis_ElemChk* p, struct vis_State* state, struct vis_Group* group, int index,
                     double results[2]);
void vis_ElemChkRatef(vis_ElemChk* p, struct vis_State* state, struct vis_Group* group, int index,
                      float results[2]);
/* New element sizes for adaptive refinement. From element strain energies
   and element error estimates (scalar element states), sizestate is defined
   afresh over the elements and receives, for each element of group with an
   error estimate and of dimension 1 to 3 (polygons and polyhedra excepted),
   its characteristic size scaled so that its error would meet the target
   relative error (parameter 1), the factors limited below by the minimum
   refinement factor (parameter 2). Every size stays 0 when the global
   relative error already meets the target. group: a group of element faces
   (an element takes part when any of its faces is flagged), NULL for all.
   Code 5 "GridFun object" / "State object", code 7 "Strain energy total is
   zero", code 1 with an empty message for a group of another kind. */
void vis_ElemChkAdapt(vis_ElemChk* p, struct vis_State* energy, struct vis_State* error,
                      struct vis_Group* group, struct vis_State* sizestate);
/* Nodal weights of the faces flagged in group (a group of element faces):
   state is defined afresh over the nodes, and each node of each flagged face
   of an element of dimension 2 or 3 receives the integral of its squared
   shape function over the face (a face flagged in two elements counts
   twice). A NULL group flags nothing: every weight reads 0. Code 5 "GridFun
   object" / "State object", code 1 with an empty message for a group of
   another kind. */
void vis_ElemChkFaceWeight(vis_ElemChk* p, struct vis_Group* group, struct vis_State* state);

#ifdef __cplusplus
}
#endif

#endif
