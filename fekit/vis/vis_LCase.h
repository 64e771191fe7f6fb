#ifndef VIS_LCASE_H
#define VIS_LCASE_H
/* vis_LCase: the loads of one solver load case: concentrated loads on
   nodes, distributed loads on element faces and edges, element loads and
   one set of rigid-body accelerations. Loads of each type are stored
   sparsely by entity index; concentrated, distributed and element loads
   may carry table ids (TIds) of the solver's time tables.

   Load types and their components per node:
     concentrated 1 force 3, 2 moment 3, 3 heat flux 1, 4 temperature 1,
       5 scalar 1, 6 vector 3 (7, force and moment together, in queries)
     distributed 1 traction 3, 2 pressure 1, 3 tangent force 1, 4 tangent
       moment 1, 5 heat flux 1, 6 heat convection 2, 7 distributed moment 3,
       8 scalar 1, 9 vector 3, 10 heat radiation 2
     element 1 body force 3, 2 heat generation 1

   Complex mode: 1 real part (initial), 3 imaginary part, 5 both. A value
   array holds one number per component and node, or in mode 5 a (real,
   imaginary) pair; TIds likewise. A store writes the parts its mode
   selects and keeps the other; a part never stored reads as 0. Another
   mode value is kept but addresses no part. The complex flag becomes 1
   once mode 3 or 5 is set and stays.

   Distributed and element loads ask the mesh through the grid function
   attached under object type 2070; without one they are refused.

   Failures store their code (vis_LCaseError reads and clears it) and
   report under the function's name; a refused call changes nothing and a
   refused query writes nothing. vis_LCaseEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_LCase vis_LCase;
typedef struct vis_Group vis_Group;

/* NULL after reporting "Creation Failure" (code 4) under "LCase". */
vis_LCase* vis_LCaseBegin(void);
void vis_LCaseEnd(vis_LCase* p);
void vis_LCaseConstruct(vis_LCase* p);
void vis_LCaseDestruct(vis_LCase* p);
int vis_LCaseError(vis_LCase* p);
/* 2070 the grid function (not owned); others code 3 "objecttype= %d". */
void vis_LCaseSetObject(vis_LCase* p, int objecttype, void* object);
void vis_LCaseGetObject(vis_LCase* p, int objecttype, void** object);
/* Type 1: the scale factor of the Add functions (1.0 initially); others
   code 2 "type= %d". */
void vis_LCaseSetParamd(vis_LCase* p, int type, double value);
void vis_LCaseSetCplx(vis_LCase* p, int mode);
void vis_LCaseGetCplx(vis_LCase* p, int* mode);
void vis_LCaseCplxFlag(vis_LCase* p, int* flag);
void vis_LCaseSetId(vis_LCase* p, int lid);
void vis_LCaseGetId(vis_LCase* p, int* lid);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_LCaseSetName(vis_LCase* p, const char* name);
void vis_LCaseGetName(vis_LCase* p, char* name);

/* Concentrated loads at node index (code 1 "index= %d" below 1), type
   1..6 (code 2 "type= %d"). Add adds scale factor x values to what the
   node holds. A TId needs a stored value of the type (code 8, empty). */
void vis_LCaseSetConcdv(vis_LCase* p, int index, int type, const double* values);
void vis_LCaseSetConc(vis_LCase* p, int index, int type, const float* values);
void vis_LCaseAddConcdv(vis_LCase* p, int index, int type, const double* values);
void vis_LCaseAddConc(vis_LCase* p, int index, int type, const float* values);
void vis_LCaseConcdv(vis_LCase* p, int index, int type, double* values);
void vis_LCaseConc(vis_LCase* p, int index, int type, float* values);
void vis_LCaseSetConcTId(vis_LCase* p, int index, int type, const int* tids);
void vis_LCaseConcTId(vis_LCase* p, int index, int type, int* tids);
/* Types 1..7 (code 2 "type= %d"); 7 combines forces and moments. */
void vis_LCaseConcMax(vis_LCase* p, int type, int* max);
void vis_LCaseConcNum(vis_LCase* p, int type, int* num);
void vis_LCaseConcFlag(vis_LCase* p, int index, int type, int* flag);
/* The types the node holds, ascending (room for 6). */
void vis_LCaseConcType(vis_LCase* p, int index, int* ntypes, int* types);
/* Successful TId stores of the type; they survive clears. */
void vis_LCaseConcNumTId(vis_LCase* p, int type, int* num);
/* Type 0..6, 0 for all (code 2 "type= %d"). */
void vis_LCaseClearConc(vis_LCase* p, int type);
/* Sets to 1 in group the loaded nodes that are in the node group source
   (all without one); another kind of source is code 1, empty. */
void vis_LCaseNodeGroup(vis_LCase* p, vis_Group* source, vis_Group* group);

/* Distributed loads on face (enttype 3) or edge (2) no of element index,
   values node after node of the face or edge. Checks in order: enttype
   (code 2 "enttype= %d"), type 1..10 (code 2 "type= %d"), grid function
   (code 5 "GridFun object"), index within the elements (code 1
   "index= %d"), no within the element's faces or edges (code 1 "no= %d").
   AddDistCentdv adds one node's values to every node; AddDistCorndv takes
   values at the corners and interpolates the other nodes. Read with
   elemnode 1 lays the values out by element node (zeros off the face). */
void vis_LCaseSetDistdv(vis_LCase* p, int enttype, int index, int no, int type,
                        const double* values);
void vis_LCaseSetDist(vis_LCase* p, int enttype, int index, int no, int type, const float* values);
void vis_LCaseAddDistdv(vis_LCase* p, int enttype, int index, int no, int type,
                        const double* values);
void vis_LCaseAddDist(vis_LCase* p, int enttype, int index, int no, int type, const float* values);
void vis_LCaseAddDistCentdv(vis_LCase* p, int enttype, int index, int no, int type,
                            const double* values);
void vis_LCaseAddDistCorndv(vis_LCase* p, int enttype, int index, int no, int type,
                            const double* values);
void vis_LCaseDistdv(vis_LCase* p, int enttype, int index, int no, int type, int elemnode,
                     double* values);
void vis_LCaseDist(vis_LCase* p, int enttype, int index, int no, int type, int elemnode,
                   float* values);
/* One TId per part for the whole face or edge; code 8 (empty) where it
   carries no load of the type. */
void vis_LCaseSetDistTId(vis_LCase* p, int enttype, int index, int no, int type, const int* tids);
void vis_LCaseDistTId(vis_LCase* p, int enttype, int index, int no, int type, int* tids);
/* Type 1..10 (code 2 "type= %d"); another enttype leaves the output. */
void vis_LCaseDistMax(vis_LCase* p, int enttype, int type, int* max);
/* Loaded faces or edges of the type and their node values. */
void vis_LCaseDistNum(vis_LCase* p, int enttype, int type, int* num, int* numvalues);
/* Bit j-1 for each loaded face or edge j up to 32. */
void vis_LCaseDistFlag(vis_LCase* p, int enttype, int index, int type, int* flags);
/* The types carried by face or edge no, ascending (room for 10). */
void vis_LCaseDistType(vis_LCase* p, int enttype, int index, int no, int* ntypes, int* types);
void vis_LCaseDistNumTId(vis_LCase* p, int type, int* num);
/* Type 0..10, 0 for all (code 2 "type= %d"). */
void vis_LCaseClearDist(vis_LCase* p, int type);
/* Adds to group (element-face or element-edge flags) the loaded faces or
   edges of the elements in source, which must then be an element group
   with face (edge) children (code 1, empty). */
void vis_LCaseFaceGroup(vis_LCase* p, vis_Group* source, vis_Group* group);
void vis_LCaseEdgeGroup(vis_LCase* p, vis_Group* source, vis_Group* group);

/* Element loads, values node after node of the element. Checks in order:
   type 1..2 (code 2 "type= %d"), grid function (code 5 "GridFun object"),
   index within the elements (code 1 "index= %d"), at most 2197 nodes
   (code 8 "index= %d not volumetric"). */
void vis_LCaseSetElemdv(vis_LCase* p, int index, int type, const double* values);
void vis_LCaseSetElem(vis_LCase* p, int index, int type, const float* values);
void vis_LCaseAddElemdv(vis_LCase* p, int index, int type, const double* values);
void vis_LCaseAddElem(vis_LCase* p, int index, int type, const float* values);
void vis_LCaseElemdv(vis_LCase* p, int index, int type, double* values);
void vis_LCaseElem(vis_LCase* p, int index, int type, float* values);
void vis_LCaseSetElemTId(vis_LCase* p, int index, int type, const int* tids);
void vis_LCaseElemTId(vis_LCase* p, int index, int type, int* tids);
/* Type 1..2 (code 2 "type= %d"). */
void vis_LCaseElemMax(vis_LCase* p, int type, int* max);
void vis_LCaseElemNum(vis_LCase* p, int type, int* num, int* numvalues);
void vis_LCaseElemFlag(vis_LCase* p, int index, int type, int* flag);
void vis_LCaseElemType(vis_LCase* p, int index, int* ntypes, int* types);
void vis_LCaseElemNumTId(vis_LCase* p, int type, int* num);
/* Type 0..2, 0 for both (code 2 "type= %d"). */
void vis_LCaseClearElem(vis_LCase* p, int type);
/* Sets to 1 in group the loaded elements in the element group source. */
void vis_LCaseElemGroup(vis_LCase* p, vis_Group* source, vis_Group* group);

/* Gravity, centre of rotation, angular velocity and angular
   acceleration; read back as zeros while cleared. */
void vis_LCaseSetAccel(vis_LCase* p, const float grav[3], const float cent[3], const float w[3],
                       const float wdot[3]);
void vis_LCaseSetAcceldv(vis_LCase* p, const double grav[3], const double cent[3],
                         const double w[3], const double wdot[3]);
void vis_LCaseAccel(vis_LCase* p, float grav[3], float cent[3], float w[3], float wdot[3]);
void vis_LCaseAcceldv(vis_LCase* p, double grav[3], double cent[3], double w[3], double wdot[3]);
void vis_LCaseAccelFlag(vis_LCase* p, int* flag);
void vis_LCaseClearAccel(vis_LCase* p);

/* Removes every load; TId counters, id, name, mode, scale factor and grid
   function stay. */
void vis_LCaseClear(vis_LCase* p);
void vis_LCaseExist(vis_LCase* p, int* flag);
/* Adds scale factor x every load of from (read in this case's complex
   mode); accelerations are replaced, the centre unscaled. TIds are not
   carried over. */
void vis_LCaseAdd(vis_LCase* p, vis_LCase* from);
/* Lists the case on the kit print stream. */
void vis_LCasePrint(vis_LCase* p);

#ifdef __cplusplus
}
#endif

#endif
