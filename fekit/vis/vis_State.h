#ifndef VIS_STATE_H
#define VIS_STATE_H
/* vis_State: one result quantity of one data type over the entities of one
   kind of a mesh, ids 1 to nument: nodes (1), element edges (2), element
   faces (3), elements (4), particles (13) or modes (14). Element states may
   hold a value set at each node (child type 1) or integration point (12) of
   each element, and several sections (layers) per element; face and edge
   states hold one set per face or edge, or per node of it (child type 1),
   in an owned element-data object. Values are stored in single precision
   (the default) or double precision (vis_StatePre before vis_StateDef); an
   entity that was never stored reads 0.

   Data types and their component counts: 0 scalar (1), 1 vector (3),
   2 symmetric tensor (6: xx yy zz xy yz zx), 3 general tensor (9, row by
   row), 5 element resultants (8), 9 six-dof vector (6), 11 to 266 general
   (type minus 10).

   Complex mode: 1 real parts, 3 imaginary parts, 5 (real, imaginary) pairs;
   setting 3 or 5 marks the state complex until it is defined anew. Caller
   buffers then hold two entries per value.

   Errors: a failing setter stores its code (read and cleared by
   vis_StateError), reports under its own name and leaves the state as it
   was; the queries (Data, Datadv, DataNum, DataStat, DataStatElemEnt,
   DataEnt, DataSect, DataLayPos, DataLayers and the element queries) only
   report and leave their outputs unwritten. A pending error code blocks
   stores: they report "Malloc state" with it until it is taken.
   vis_StateEnd(NULL) does nothing. */

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_State vis_State;
struct vis_Group;
struct vis_RProp;
typedef struct vis_IdTran vis_IdTran;

/* NULL after reporting "Creation Failure" (code 4) under "State". */
vis_State* vis_StateBegin(void);
void vis_StateEnd(vis_State* p);
/* Construct on a NULL state reports "Creation Failure" (code 4) under
   "State". Destruct frees what the state owns. */
void vis_StateConstruct(vis_State* p);
void vis_StateDestruct(vis_State* p);
int vis_StateError(vis_State* p);

/* 2 single or 4 double storage, taken by the next vis_StateDef; code 1
   "ipre= %d". */
void vis_StatePre(vis_State* p, int pre);
void vis_StateGetPre(vis_State* p, int* pre);

/* Attached objects, only referred to: 2070 grid function, 2090 state of
   direction cosines, 2091 state of rotation angles, 2110 id table, 2580 a
   kept object; others code 3 "objecttype= %d". Hash tables: 2100 coordinate
   systems, 2540 element data; others code 3 "type= %d". */
void vis_StateSetObject(vis_State* p, int objecttype, void* object);
void vis_StateGetObject(vis_State* p, int objecttype, void** object);
void vis_StateSetHashTable(vis_State* p, int type, void* table);
void vis_StateGetHashTable(vis_State* p, int type, void** table);

/* Parameters: 2 sort descending, 3 map skips zeros, 4 sort by magnitude,
   5 sort by element mean, 6 element rule 8..13, 7 node rule 1, 8..12, 14,
   15 extents skip all-zero entities, 16 listing width 9..25 (code 1), 17 map
   skips entities without data, 18 midside rule 19 or 20; a value outside its
   list is code 2 "iparam= %d" (code 1 for 16), another type code 2
   "type= %d". */
void vis_StateSetParami(vis_State* p, int type, int iparam);

/* 0 when each nonzero nument, parenttype and childtype equals the state's
   and the derived value count fits the data type type; else 1 with *code 1
   (5 for a NULL state). Nothing is reported. */
int vis_StateCheck(vis_State* p, int nument, int parenttype, int childtype, int type, int* code);

/* Marks, stored as given. */
void vis_StateSetComplexMode(vis_State* p, int mode);
void vis_StateGetComplexMode(vis_State* p, int* mode);
void vis_StateGetComplex(vis_State* p, int* complex);
void vis_StateSetEngStrain(vis_State* p, int flag);
void vis_StateGetEngStrain(vis_State* p, int* flag);
void vis_StateSetMagPhase(vis_State* p, int flag);
void vis_StateGetMagPhase(vis_State* p, int* flag);
void vis_StateSetIntData(vis_State* p, int flag);
void vis_StateGetIntData(vis_State* p, int* flag);
void vis_StateSetTriads(vis_State* p, int flag);
void vis_StateGetTriads(vis_State* p, int* flag);
void vis_StateGetSectFlag(vis_State* p, int* flag);
/* 1 when layer codes or layer positions exist. */
void vis_StateGetLayerFlag(vis_State* p, int* flag);

/* Defines the state afresh (old values, sections and layers are freed;
   every entity reads 0). Code 1 "nument= %d" for nument < 1; code 2
   "parenttype= %d, childtype= %d" for a pair that is not held (node,
   particle, mode with 0; edge, face with 0 or 1; element with 0, 1 or 12);
   code 2 "datatype= %d" for a data type outside the list. A failed
   definition keeps the previous one and its values. */
void vis_StateDef(vis_State* p, int nument, int parenttype, int childtype, int datatype);
void vis_StateGetDef(vis_State* p, int* nument, int* parenttype, int* childtype, int* datatype);

/* Sizes the storage if needed, sets every value to 0 and every entity to "no
   data". Code 8 "No entities defined" before vis_StateDef; code 5 "GridFun
   object" for child points or faces without a grid function; code 8 "Entity
   number mismatch" when nument differs from the mesh; code 4 "Malloc
   state". */
void vis_StateClear(vis_State* p);

/* Stores the values of entity id (its points and sections one after the
   other, components fastest, cplxstride entries per component) and marks it
   as holding data. Code 1 "id= %d" outside 1..nument. Double values into
   single storage: magnitudes not above 1e-37 (and values that are not
   numbers) store 0. Face and edge states take one block per flagged face or
   edge, ascending. */
void vis_StateSetData(vis_State* p, int id, const float* values);
void vis_StateSetDatadv(vis_State* p, int id, const double* values);
/* n entities ids (all, in order, for n = 0) from one buffer; an entity whose
   first entry has all 32 bits set is skipped. Face and edge states store
   nothing here. Code 1 "ix[%d]= %d" for an id outside 1..nument. */
void vis_StateSetDataArray(vis_State* p, int n, const int* ids, const float* values);
/* Face and edge states: flags faces or edges nos of element id as holding
   data (before storing), lists them back ascending, stores one face or edge.
   Other states: code 8 "ElemEnt specified for non-face/edge state". */
void vis_StateSetDataEnt(vis_State* p, int id, int n, const int* nos);
void vis_StateDataEnt(vis_State* p, int id, int* n, int* nos);
void vis_StateSetDataElemEnt(vis_State* p, int id, int no, const float* values);
void vis_StateSetDataElemEntdv(vis_State* p, int id, int no, const double* values);
/* Zeros entity id and marks it as holding no data. */
void vis_StateClearData(vis_State* p, int id);

/* 1 for each entity that holds data (0 for an element without the selected
   section). Reports code 1 "nix= %d" for n < 1 and "ix[%d]= %d" for an id
   outside 1..nument; every id is tested before anything is written. */
void vis_StateDataStat(vis_State* p, int n, const int* ids, int* stat);
void vis_StateDataStatElemEnt(vis_State* p, int id, int no, int* stat);
void vis_StateNumDataStat(vis_State* p, int* n);

/* Sections and layers of element states (code 8 "Section specified for
   non-element state" otherwise). Section counts are fixed once the storage
   is sized (code 8 "Number of sections redefined, id= %d"). Layer codes:
   0 plain section, 1 middle, 4 integration point, 7 bottom, 8 top, 9
   between bottom and middle, 10 between middle and top; the layer
   positions 2, 3, 5, 6 and 11 expand into one code per section of each
   layer. */
void vis_StateSetDataSect(vis_State* p, int id, int nsecs);
void vis_StateDataSect(vis_State* p, int n, const int* ids, int* nsecs);
void vis_StateSetDataLayPos(vis_State* p, int id, int laypos);
void vis_StateDataLayPos(vis_State* p, int n, const int* ids, int* laypos);
void vis_StateSetDataLayers(vis_State* p, int id, const int* codes, const int* numbers);
void vis_StateDataLayers(vis_State* p, int id, int* codes, int* numbers);
/* All elements at once: packed[i-1] nonzero holds the layer position (top 8
   bits) and section count (low 24 bits) of element i; codes, when given,
   the packed layer codes (code in the top 8 bits, layer number in the low
   24) of the sections of those elements one after the other. */
void vis_StateSetSectLayers(vis_State* p, const int* packed, const int* codes);

/* Derived quantity: -1 or the data type for the stored values, else a code
   of the table in vis_Derive.h that fits the data type (code 8 "Data type
   mismatch, derive= %d" for another data type up to 265, code 2 "derive= %d"
   otherwise, also for a general component at or beyond the component
   count). On a six-dof state 326..329 are kept as 411, 412, 413, 417. */
void vis_StateSetDerive(vis_State* p, int derive);
void vis_StateGetDerive(vis_State* p, int* derive);
void vis_StateGetDeriveNum(vis_State* p, int* nderive);
void vis_StateGetDeriveType(vis_State* p, int* derivetype);
/* 0 all sections, n > 0 the n-th, -1 (kept as 1) the first, -2 the last;
   another negative value is code 1 "section= %d". */
void vis_StateSetSection(vis_State* p, int section);
void vis_StateGetSection(vis_State* p, int* section);
/* 0 global, 1 local by system id, 2 by rotation angles, 3 material; code 2
   "system= %d". */
void vis_StateSetSystem(vis_State* p, int system);
void vis_StateGetSystem(vis_State* p, int* system);
/* 1 nodes or 4 elements carry the system ids; code 2 "systemtype= %d", code
   8 for a kind that cannot carry it. */
void vis_StateSetSystemType(vis_State* p, int systemtype);
void vis_StateGetSystemType(vis_State* p, int* systemtype);

/* The values of n entities one after the other in the current selection:
   stored values per point and component (real, imaginary or both by the
   complex mode; always so for complex states) or the derived values of each
   point. Unsized storage reads zeros. Reports code 1 "nix= %d", "ix[%d]= %d"
   and, for a face or edge of more than 16384 derived values, "Data size,
   ndat= %d". */
void vis_StateData(vis_State* p, int n, const int* ids, float* values);
void vis_StateDatadv(vis_State* p, int n, const int* ids, double* values);
/* Values vis_StateData delivers for entity id, its points and sections. */
void vis_StateDataNum(vis_State* p, int id, int* ndat, int* npts, int* nsec);
/* Most values one entity can deliver, most points, most sections. */
void vis_StateDataDims(vis_State* p, int* maxdat, int* maxpts, int* maxsects);
/* Rewrites stored symmetric-tensor shear terms: 1 to engineering strain, 0
   to tensor strain. */
void vis_StateConvertStrain(vis_State* p, int type);
/* Rewrites stored complex pairs: 5 to real/imaginary, 6 to
   magnitude/phase. */
void vis_StateConvertComplex(vis_State* p, int type);

/* Values of element id at its nodes (element-node layout per section), one
   set per section reduced by the element rule, at the nodes of face (3) or
   edge (2) no, and interpolated at natural coordinates rst. */
void vis_StateDataElemNode(vis_State* p, int id, int nix, const int* ix, float* values);
void vis_StateDataElemNodedv(vis_State* p, int id, int nix, const int* ix, double* values);
void vis_StateDataElem(vis_State* p, int id, float* values);
void vis_StateDataElemdv(vis_State* p, int id, double* values);
void vis_StateDataElemEnt(vis_State* p, int enttype, int id, int no, float* values);
void vis_StateDataElemEntdv(vis_State* p, int enttype, int id, int no, double* values);
void vis_StateDataElemRST(vis_State* p, int id, const float rst[3], float* values);
void vis_StateDataElemRSTdv(vis_State* p, int id, const double rst[3], double* values);

/* Component-wise minimum and maximum (n minima, then n maxima, n the values
   of one row) over the entities of group (NULL: all) holding data; with
   places: entity, 1-based row in the section, section. A group of another
   entity type or count: code 1 with an empty message. A state without
   storage leaves the outputs untouched. */
void vis_StateExtent(vis_State* p, struct vis_Group* group, float* extent);
void vis_StateExtentLoc(vis_State* p, struct vis_Group* group, float* extent, int* ids,
                        int* locations, int* sections);
/* Component-wise sums over the rows of the entities of group (NULL: all;
   entities without data add their zeros). */
void vis_StateSumdv(vis_State* p, struct vis_Group* group, double* sums);
void vis_StateSum(vis_State* p, struct vis_Group* group, float* sums);

/* type -1 text state file, -2 binary, -5 summary listing, -6 full listing,
   14 universal-file dataset (needs rprop). Code 2 "type= %d", code 6
   "pathname= %s". */
void vis_StateWrite(vis_State* p, struct vis_RProp* rprop, int type, const char* path);
/* type -1 or -2: either form, either byte order; redefines the state. A
   file that does not hold a whole state is code 12 "pathname= %s"; no
   partial record is stored. */
void vis_StateRead(vis_State* p, int type, const char* path);
/* Makes the state a deep copy of source. */
void vis_StateCopy(vis_State* p, vis_State* source);

/* Direction cosines (9 floats per point, rows the local axes in global
   components) of the state's local system at every point and section of n
   entities, one block per point, sections outermost. Code 5 without the grid
   function, coordinate systems, element data or states of direction cosines
   or rotation angles the system needs; code 8 for an element system on a node
   state. A failure ends the walk: blocks already written stay. */
void vis_StateDirCos(vis_State* p, int n, const int* ids, float* tm);
/* Rotates the vector and tensor values of the entities of group (NULL: all)
   from the current system to system, one of the two being global (code 8
   "Transform requires a global system"); complex states must hold
   real/imaginary pairs. Scalars and general data stay as they are; element
   resultants are code 8. The state then records system, also after a walk
   that stopped on a failure. */
void vis_StateTransform(vis_State* p, int system, struct vis_Group* group);

/* Fills a node vector state with demonstration displacements of type 1 to 6
   scaled by x (code 2 "type= %d"), or with node coordinates plus x times a
   node displacement state (vector or six-dof), over the nodes of group
   (NULL: all). Nothing is written after a failure. */
void vis_StateDemo(vis_State* p, int type, float x, struct vis_Group* group);
void vis_StateDeform(vis_State* p, float x, vis_State* disp, struct vis_Group* group);

/* Maps the source's values between entity kinds: element to node by the
   node rule (parameter 7), node or element to element by the element rule
   (parameter 6), over the elements of group (NULL: all). Nodes and elements
   that receive nothing keep their values and flags. A source without storage
   changes nothing. */
void vis_StateMap(vis_State* p, vis_State* source, struct vis_Group* group);
/* Element-node values from an element state, averaged at the nodes within
   each set of elements sharing an id of idtran (NULL: every element on its
   own). */
void vis_StateMapElemNode(vis_State* p, vis_State* source, struct vis_Group* group,
                          vis_IdTran* idtran);
/* Recomputes in place the values at the interior nodes of the three-node
   edges of quadratic elements from the edge's end values (parameter 18:
   19 interpolate, 20 clamp into the ends' range). */
void vis_StateMidside(vis_State* p, struct vis_Group* group);

/* state := state oper (x func(source)) entity by entity over group (NULL:
   all); oper 0 set, 1 add, 2 subtract, 3 multiply, 4 divide. Unary funcs 0
   to 12 (12 the constant 1, no source read); binary funcs 1 min, 2 max, 3
   mean, 4 cross product, 5 dot product, 6 sum. A scale of exactly 1 is not
   applied. */
void vis_StateOperateUnary(vis_State* p, int oper, float x, int func, vis_State* source,
                           struct vis_Group* group);
void vis_StateOperateUnarydv(vis_State* p, int oper, double x, int func, vis_State* source,
                             struct vis_Group* group);
void vis_StateOperateBinary(vis_State* p, int oper, float x, int func, vis_State* a, vis_State* b,
                            struct vis_Group* group);
void vis_StateOperateBinarydv(vis_State* p, int oper, double x, int func, vis_State* a,
                              vis_State* b, struct vis_Group* group);
/* Spatial derivative of a node or element-node state into an element state
   (at the centroid, or at every node with child type 1): func 0 gradient, 1
   divergence, 2 curl, 3 symmetric gradient, 4 full gradient. Polygons,
   polyhedra and integration-point destinations are code 8. */
void vis_StateDerivative(vis_State* p, int oper, float x, int func, vis_State* source,
                         struct vis_Group* group);
/* type 7: the lower and upper bound of the range tests of the group
   selections (default 0 and 1); code 2 "type= %d" otherwise. */
void vis_StateSetGroupParamfv(vis_State* p, int type, const float* values);

/* The entities of group (NULL: all) ordered by value into idtran (parameters
   2 descending, 4 by magnitude, 5 element means of element-node states, else
   element-node pairs). Needs one value per location and a single section. */
void vis_StateSortIdTran(vis_State* p, struct vis_Group* group, vis_IdTran* idtran);
/* Adds to group the elements (nodes) of sgroup (NULL: all) holding data that
   pass test oper: 7 a value in the range, 8 data, 9 a nonzero value, 10 a
   value outside the open range, 11 local minimum, 12 local maximum, 13
   either. */
void vis_StateElemGroup(vis_State* p, int oper, struct vis_Group* sgroup, struct vis_Group* group);
void vis_StateNodeGroup(vis_State* p, int oper, struct vis_Group* sgroup, struct vis_Group* group);

/* type -5 summary, -6 full listing of the group (NULL: all), appended to
   path (NULL: standard output). Code 2 "type= %d", code 6 "pathname= %s". */
void vis_StateList(vis_State* p, int type, struct vis_Group* group, const char* path);
/* Members and data on the kit print stream. */
void vis_StatePrint(vis_State* p);

#ifdef __cplusplus
}
#endif

#endif
