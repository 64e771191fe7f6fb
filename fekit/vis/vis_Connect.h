#ifndef VIS_CONNECT_H
#define VIS_CONNECT_H
/* vis_Connect: the kit's mesh container. Nodes 1..numnode with coordinates,
   elements 1..numelem with shape, orders and node list, association values
   of nodes, elements, element edges and element faces, part names and
   structured part dimensions, and the node-to-element adjacency.

   Modes. Static (default): append-only stores; node lists lie back to back
   in blocks of 65536 elements addressed by 64-bit packed offsets, and
   coordinates in blocks that never move once written. Dynamic
   (vis_ConnectMode 1): editable node lists, node and element deletion and id
   reuse, node-to-element lists kept current. With a grid function attached
   (object type 2070) every query whose slot is set answers through it, so
   the object serves as a proxy for another mesh holder.

   Errors. A failing call that changes the object stores its code (read and
   cleared by vis_ConnectError) and reports under its own name through
   vsy_ErrorReport; read-only queries report a bad argument with code 1
   without storing it and leave their outputs untouched. Allocation failures
   report code 4 ("Malloc <array>", or an empty message when an existing
   array grows) and leave the object usable and unchanged by the call.

   Ids are 1-based; edge, face and node numbers within an element are
   1-based here. Queries overwrite scratch buffers inside the object: one
   thread at a time, even for reads. vis_ConnectEnd(NULL) does nothing. */

#include <stdint.h> /* int64_t offsets and lengths */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Connect vis_Connect;
/* The grid function of vis_GridFun.h, named by its struct tag: C99 allows
   one typedef of a name, and both headers may meet in one file. */
struct vis_GridFun;

/* Object types of SetObject and GetObject. */
#define VIS_GRIDFUN 2070
#define VIS_CONNECT 2080
#define VIS_STATE 2090

/* Entity types. */
#define SYS_NODE 1
#define SYS_EDGE 2
#define SYS_FACE 3
#define SYS_ELEM 4

/* Association types 0..44 (the names are those of vis_EnumName, code 24). */
#define VIS_FEATYPE 0
#define VIS_MATLID 1
#define VIS_PROPID 2
#define VIS_PARTID 3
#define VIS_USERID 10
#define VIS_ENDACON 28
#define VIS_ENDBCON 29
#define VIS_ORIENTINDEX 30
#define VIS_NUMASSOC 45

/* ---- Life cycle ---- */

/* NULL after reporting "Creation Failure" (code 4) under "Connect". */
vis_Connect* vis_ConnectBegin(void);
void vis_ConnectEnd(vis_Connect* p);
int vis_ConnectError(vis_Connect* p);
/* ipre 2 single (default), 4 double precision coordinates; empties the
   object (code 1 "ipre= %d" otherwise, nothing changes). */
void vis_ConnectPre(vis_Connect* p, int ipre);
void vis_ConnectGetPre(vis_Connect* p, int* ipre);
/* Empties the mesh and records the expected sizes (code 1 "numnode= %d,
   numelem= %d" for a negative one). Mode, precision, dimension, parameters,
   attached objects, part names and id tables stay. */
void vis_ConnectDef(vis_Connect* p, int numnode, int numelem);
/* The larger of the declared and the defined counts. */
void vis_ConnectGetDef(vis_Connect* p, int* numnode, int* numelem);

/* 2070 attaches a grid function (refused in dynamic mode, code 8), 2090 a
   state that supplies coordinates; NULL detaches. Neither is owned. */
void vis_ConnectSetObject(vis_Connect* p, int objecttype, void* object);
void vis_ConnectGetObject(vis_Connect* p, int objecttype, void** object);
/* 16 coincidence tolerance, 31 arc segment length. */
void vis_ConnectSetParamf(vis_Connect* p, int type, float value);
/* 32 the tessellation normal (not all zero: code 1 "Zero normal detected"). */
void vis_ConnectSetParamfv(vis_Connect* p, int type, const float* values);
/* 22 resize flag (SetTopology may change an element's node count), 27 face
   match of the neighbour search, 34 the region association type. */
void vis_ConnectSetParami(vis_Connect* p, int type, int value);
/* 1: whether the adjacency kernel is built. */
void vis_ConnectGetInteger(vis_Connect* p, int type, int* value);
/* Highest node (1) or element (4) id defined; edges (2), faces (3) 0. */
void vis_ConnectNumber(vis_Connect* p, int enttype, int* num);
void vis_ConnectSetDimension(vis_Connect* p, int ndim);
/* The set dimension, else judged from the first element whose feature type
   decides (2 or 3). */
void vis_ConnectDimension(vis_Connect* p, int* ndim);
/* Loads this object's queries into a grid function and makes the object
   the grid function's object. */
void vis_ConnectGridFun(vis_Connect* p, struct vis_GridFun* gridfun);

/* ---- Elements ---- */

/* Defines element id. Static mode fills a gap below id with empty elements
   (shape -1). An existing element keeps its node count unless parameter 22
   is set; another topology is code 8 "Topology redefined, id= %d". Refused
   with code 1 "maxi= %d, maxj= %d, maxk= %d": negative orders, maxk above
   32767, edge flags outside cubic and quartic orders, orders the shape
   tables do not hold (serendipity or Lagrange orders above 4) and apex forms
   above linear order, which have no shape functions. */
void vis_ConnectSetTopology(vis_Connect* p, int id, int shape, int maxi, int maxj, int maxk);
void vis_ConnectTopology(vis_Connect* p, int id, int* shape, int* maxi, int* maxj, int* maxk);
void vis_ConnectAllShape(vis_Connect* p, int* shapes);
void vis_ConnectAllOrder(vis_Connect* p, int* orders);
/* Copies vis_ConnectElemNodeSize entries. Polygons and polyhedra (face
   loops, each closed by repeating its first node) then get their edge and
   face counts as maxj and maxk ("unclosed face" otherwise). In dynamic mode
   node ids below 1 are refused with "id= %d". */
void vis_ConnectSetElemNode(vis_Connect* p, int id, const int* nodes);
void vis_ConnectElemNode(vis_Connect* p, int id, int* num, int* nodes);
/* The list in place: valid until the store changes (static mode) or the
   next call (dynamic mode); num 0 and NULL through a grid function. */
void vis_ConnectElemNodePtr(vis_Connect* p, int id, int* num, const int** nodes);
void vis_ConnectAllElemNode(vis_Connect* p, int* nodes);
/* Sets used[n] to 1 for each node n (1 to the node count) that an element's list
   names, in one pass over the lists. used holds the node count + 2 entries: an id 0
   sets entry 0, an id out of range entry count + 1; others are left as they are. */
void vis_ConnectNodeUsed(vis_Connect* p, char* used);
void vis_ConnectElemNodeSize(vis_Connect* p, int id, int* num);
void vis_ConnectAllElemNodeSize(vis_Connect* p, int* nums);
void vis_ConnectMaxElemNode(vis_Connect* p, int* num);
void vis_ConnectLngElemNode(vis_Connect* p, int64_t* lng);
/* Packed offset of the element's list (static mode only: code 8 "Dynamic
   option not supported"). */
void vis_ConnectIndElemNode64(vis_Connect* p, int id, int64_t* ind);
void vis_ConnectIndElemNode(vis_Connect* p, int id, int* ind);
/* Face analysis of every polygon and polyhedron whose maxj is still 0. */
void vis_ConnectPolyAll(vis_Connect* p);
void vis_ConnectSetNumEIP(vis_Connect* p, int id, int num);
void vis_ConnectNumEIP(vis_Connect* p, int id, int* num);
void vis_ConnectLngEIP(vis_Connect* p, int64_t* lng);
void vis_ConnectIndEIP(vis_Connect* p, int id, int64_t* ind);
/* count x MaxElemNode (MaxNodeElem) x size bytes through vsy_Malloc. */
void vis_ConnectMallocElemNode(vis_Connect* p, int count, int size, void** buffer);
void vis_ConnectFreeElemNode(vis_Connect* p, void* buffer);
void vis_ConnectMallocNodeElem(vis_Connect* p, int count, int size, void** buffer);
void vis_ConnectFreeNodeElem(vis_Connect* p, void* buffer);

/* ---- Nodes, parts, user ids ---- */

void vis_ConnectSetCoords(vis_Connect* p, int id, const float* xyz);
void vis_ConnectSetCoordsdv(vis_Connect* p, int id, const double* xyz);
/* All ids are checked first ("nix= %d", "ix[%d]= %d"); nothing is written
   when one is outside 1..numnode. */
void vis_ConnectCoords(vis_Connect* p, int n, const int* ids, float* xyz);
void vis_ConnectCoordsdv(vis_Connect* p, int n, const int* ids, double* xyz);
void vis_ConnectAllCoords(vis_Connect* p, float* xyz);
void vis_ConnectAllCoordsdv(vis_Connect* p, double* xyz);
/* Names of at most 80 characters; name buffers hold 81 bytes. Part id 0 is
   refused with "partid= %d". */
void vis_ConnectSetPartName(vis_Connect* p, int partid, const char* name);
void vis_ConnectPartName(vis_Connect* p, int partid, char* name);
void vis_ConnectNumPartName(vis_Connect* p, int* num);
/* n in 1..NumPartName; outside, partid 0 and the empty name. */
void vis_ConnectGetPartName(vis_Connect* p, int n, int* partid, char* name);
void vis_ConnectSetPartIJK(vis_Connect* p, int partid, const int* ijk);
void vis_ConnectPartIJK(vis_Connect* p, int partid, int* ijk);
void vis_ConnectNumPartIJK(vis_Connect* p, int* num);
void vis_ConnectGetPartIJK(vis_Connect* p, int n, int* partid, int* ijk);
/* Index of a user id (association type 10), 0 when no entity has it. */
void vis_ConnectNodeIndex(vis_Connect* p, int userid, int* index);
void vis_ConnectNodeIndices(vis_Connect* p, int n, const int* userids, int* indices);
void vis_ConnectElemIndex(vis_Connect* p, int userid, int* index);
void vis_ConnectElemIndices(vis_Connect* p, int n, const int* userids, int* indices);

/* ---- Dynamic mode ---- */

/* 0 static, 1 dynamic (code 2 "type= %d" otherwise); converts the mesh. */
void vis_ConnectMode(vis_Connect* p, int type);
void vis_ConnectDelNode(vis_Connect* p, int id);
void vis_ConnectGenNode(vis_Connect* p, int* id);
void vis_ConnectNodeExists(vis_Connect* p, int id, int* flag);
void vis_ConnectDelElem(vis_Connect* p, int id);
void vis_ConnectGenElem(vis_Connect* p, int* id);
void vis_ConnectElemExists(vis_Connect* p, int id, int* flag);

/* ---- Associations ----
   type 0..44 (else code 2 "type= %d"), index >= 1 (code 1 "index= %d").
   Set replaces the first value; Add adds a further value (read back newest
   first); Uni adds one unless present; Del removes the further values; Num
   is 1 + their count; All gives the first value then the further ones. The
   getters read 0 where nothing was set, except user ids (type 10), which
   default to the entity's index. Edge (enttype 2) and face (3) values are
   kept per element and 1-based edge or face number no. */
void vis_ConnectSetNodeAssoc(vis_Connect* p, int type, int index, int aid);
void vis_ConnectAddNodeAssoc(vis_Connect* p, int type, int index, int aid);
void vis_ConnectUniNodeAssoc(vis_Connect* p, int type, int index, int aid);
void vis_ConnectDelNodeAssoc(vis_Connect* p, int type, int index);
void vis_ConnectNumNodeAssoc(vis_Connect* p, int type, int index, int* num);
void vis_ConnectAllNodeAssoc(vis_Connect* p, int type, int index, int* num, int* aids);
void vis_ConnectNodeAssoc(vis_Connect* p, int type, int nix, const int* ix, int* aids);
void vis_ConnectAnyNodeAssoc(vis_Connect* p, int type, int* flag);
void vis_ConnectSetNodeAssocArray(vis_Connect* p, int type, int n, const int* aids);
void vis_ConnectNodeAssocArray(vis_Connect* p, int type, int* aids);
void vis_ConnectSetElemAssoc(vis_Connect* p, int type, int index, int aid);
void vis_ConnectAddElemAssoc(vis_Connect* p, int type, int index, int aid);
void vis_ConnectUniElemAssoc(vis_Connect* p, int type, int index, int aid);
void vis_ConnectDelElemAssoc(vis_Connect* p, int type, int index);
void vis_ConnectNumElemAssoc(vis_Connect* p, int type, int index, int* num);
void vis_ConnectAllElemAssoc(vis_Connect* p, int type, int index, int* num, int* aids);
/* No checks: type in 0..44 and indices of at least 1. */
void vis_ConnectElemAssoc(vis_Connect* p, int type, int nix, const int* ix, int* aids);
void vis_ConnectAnyElemAssoc(vis_Connect* p, int type, int* flag);
void vis_ConnectSetElemAssocArray(vis_Connect* p, int type, int n, const int* aids);
void vis_ConnectElemAssocArray(vis_Connect* p, int type, int* aids);
void vis_ConnectSetElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int aid);
void vis_ConnectAddElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int aid);
void vis_ConnectUniElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int aid);
void vis_ConnectDelElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no);
void vis_ConnectNumElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int* num);
void vis_ConnectAllElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int* num,
                                int* aids);
void vis_ConnectElemEntAssoc(vis_Connect* p, int type, int enttype, int index, int no, int* aid);
void vis_ConnectAnyElemEntAssoc(vis_Connect* p, int type, int enttype, int* flag);
/* Replaces node user ids in element node lists (and in the orientindex,
   endacon and endbcon values) by node indices; elem and id name the last
   element holding a user id that no node has (0 when none). */
void vis_ConnectUserIdsToIndices(vis_Connect* p, int* elem, int* id);

/* ---- Adjacency ---- */

/* Builds the node-to-element lists (static mode; dynamic mode keeps them
   itself). flag has no effect. A node outside 1..numnode in a node list:
   code 8 "elem= %d, p->elnoix[%d]= %d" and no kernel. */
void vis_ConnectKernel(vis_Connect* p, int flag);
/* Without a kernel: code 8 "ConnectKernel not called". */
void vis_ConnectMaxNodeElem(vis_Connect* p, int* num);
void vis_ConnectNumNodeElem(vis_Connect* p, int id, int* num);
/* Elements at a node in increasing order (num 0 without a kernel). */
void vis_ConnectNodeElem(vis_Connect* p, int id, int* num, int* elems);
/* Distinct nodes sharing an element with node id, id excluded. */
void vis_ConnectNodeNode(vis_Connect* p, int id, int* num, int* nodes);
/* Elements containing every one of the n nodes. */
void vis_ConnectCommonElem(vis_Connect* p, int n, const int* nodes, int* num, int* elems);
/* Other elements sharing face (enttype 3), edge (2) or node (1) no of id;
   AdjNo also gives each neighbour's own number of the same entity (0 when
   none has exactly the same nodes). */
void vis_ConnectElemAdj(vis_Connect* p, int enttype, int id, int no, int* num, int* elems);
void vis_ConnectElemAdjNo(vis_Connect* p, int enttype, int id, int no, int* num, int* elems,
                          int* nos);

/* ---- Mesh files, reports and demo meshes ----
   File type codes: -1 native text, -2 native binary (machine byte order,
   either order read), -4 STL text (binary detected), -5 STL binary, -6 OBJ,
   -10 points and faces (path + ".points" / ".faces"), -11 tetrahedra (path
   + ".noboite"), -16 summary and -17 listing (appended), -19 triangle
   surface file with corner normals, -20 ".node" file with its ".ele".
   Read: a file that cannot be opened stores code 6, a file that is not of
   the format (or is truncated) code 12, both with an empty message; an
   unknown code stores 2 "type= %d". The native reader checks the whole file
   before it changes the object, so a refused file leaves no partial mesh;
   the other readers keep what they set before a format failure. Write:
   code 6 "pathname= %s" when a file cannot be created, 2 "type= %d" for an
   unknown code. The points-and-faces writer holds triangles and
   quadrilaterals (their corners) only: any other element refuses the whole
   write with code 8 "id= %d" and no file is made. Codes 11 (ASCII STL),
   12 (binary STL), 13, 14, 18, 20, 22, 25 (the solver decks) and 41 (OBJ)
   write the mesh through the kit's writers, whose failure code the
   connectivity then holds too (the writer has reported it); Fluent cases
   are written from a model only (code 2). Text is read and
   written in the C locale. */
void vis_ConnectRead(vis_Connect* p, int type, const char* path);
void vis_ConnectWrite(vis_Connect* p, int type, const char* path);
/* Append a report to path; state 0, or 1 when the file cannot be opened. */
void vis_ConnectSummary(vis_Connect* p, const char* path, int* state);
void vis_ConnectList(vis_Connect* p, const char* path, int* state);
/* A structured mesh of numi x numj x numk nodes: type 1 block, 2 cylindrical,
   3 spherical shell segment of size x; shape 0-4, 6 or 7. Refused before
   anything changes: type (2 "type= %d"), counts (1 "numi= %d, numj= %d,
   numk= %d"), shape (2 "shape= %d"). */
void vis_ConnectDemo(vis_Connect* p, int type, float x, int shape, int numi, int numj, int numk);
/* Node q at the circumcentre of triangle or tetrahedron q of connect, a line
   between each pair of neighbours; connect's kernel must be built. group
   (elements of connect) may be NULL. p is neither sized nor emptied. */
struct vis_Group;
void vis_ConnectVoronoi(vis_Connect* p, vis_Connect* connect, struct vis_Group* group);
/* Inserts existing node nid into line id, into the interior of triangle or
   tetrahedron id (type 3 or 4, 4 for tetrahedra), into face no (type 3) or
   edge no (type 2); elements sharing the face or edge are split alike while
   the adjacency exists, so the mesh stays conforming. Pieces keep the
   parent's associations; new elements and nodes are appended. Linear and
   quadratic lines, triangles and tetrahedra (code 8 otherwise); quadratic
   pieces get new mid-side nodes, and a split edge's mid node moves onto the
   parabola through its ends and nid. Neighbours of another shape or order
   are left alone. */
void vis_ConnectSplitElem(vis_Connect* p, int type, int id, int no, int nid);
/* Length (type 2 or a line), area (triangle, quadrilateral, tetrahedron
   face) or signed volume (tetrahedron, type 4) of a linear element. */
void vis_ConnectSizeElemdv(vis_Connect* p, int type, int id, int no, double* size);

/* Planar arrangement of the boundary curves of pin (two-node segments and
   three-node circular arcs) in p: arcs become chords (parameter 31 of p the
   chord length), nodes within pin's tolerance become one, and crossings,
   touching ends and collinear overlaps are cut at common nodes; every
   segment carries the association values of the elements it came from and
   its user id is its number in the arrangement. The plane is normal to
   parameter 32 of p (normalised in place) through pin's node 1. The loops
   are then traced: association type 38 of each segment is 0 on a closed
   loop that bounds the region (parameter 34 names the association type
   whose values tell regions apart), 1 on an open, nested or excluded loop,
   2 on a loop that runs into a reversed duplicate; segments marked 1 or 2
   get a reversed copy appended. p's previous mesh is discarded; pin is not
   changed. Code 8 "Input Connect object has no nodes" / "... no elements". */
void vis_ConnectTess(vis_Connect* p, vis_Connect* pin);

/* ---- Faces, edges and corners of elements ----
   Node (1), edge (2), face (3) counts; nodes, 1-based positions and corner
   positions of the element (4), a face or an edge; shape and orders of a
   face or edge. Arrays hold vis_ConnectMaxElemNode entries. */
void vis_ConnectElemNum(vis_Connect* p, int enttype, int id, int* num);
void vis_ConnectElemCon(vis_Connect* p, int enttype, int id, int no, int* num, int* nodes);
void vis_ConnectElemCnn(vis_Connect* p, int enttype, int id, int no, int* num, int* pos);
void vis_ConnectElemCorn(vis_Connect* p, int enttype, int id, int no, int* num, int* pos);
void vis_ConnectElemTopo(vis_Connect* p, int enttype, int id, int no, int* shape, int* maxi,
                         int* maxj);

/* ---- Mesh analysis ----
   Groups: node groups (numnode, SYS_NODE), element groups (numelem,
   SYS_ELEM) and element face or edge groups (numelem, SYS_ELEM, child 3 or
   2). The operations only add to outgroup (cell sampling, oper 20, also
   removes what it replaces); a NULL ingroup means every entity. A wrong
   ingroup is code 1 with an empty message, an unknown oper code 2
   "oper= %d"; outgroup is unchanged then. Operations that read the node to
   element lists need the kernel in static mode (code 8 "ConnectKernel not
   called").
   Parameters: f 0 feature angle (its cosine, default 0.866), 16 tolerance,
   19 curvature threshold, 21 cell size; i 1 association type, 2 value, 4
   feature sign, 5 shape, 6 dimension, 10 n-th step, 11 n-th first, 14
   count, 24 seed node, 26 curvature mode, 28 seed element, 29 seed edge, 30
   seed face, 33 non-manifold features; fv 3 view matrix (16), 7 box (6);
   object 25 seed group (referred to, not owned). */
struct vis_IdTran;
void vis_ConnectSetGroupParami(vis_Connect* p, int type, int iparam);
void vis_ConnectSetGroupParamf(vis_Connect* p, int type, float fparam);
void vis_ConnectSetGroupParamfv(vis_Connect* p, int type, const float* fparam);
void vis_ConnectSetGroupObject(vis_Connect* p, int type, void* object);
void vis_ConnectElemGroup(vis_Connect* p, int oper, struct vis_Group* ingroup,
                          struct vis_Group* outgroup);
void vis_ConnectNodeGroup(vis_Connect* p, int oper, struct vis_Group* ingroup,
                          struct vis_Group* outgroup);
void vis_ConnectFaceGroup(vis_Connect* p, int oper, struct vis_Group* ingroup,
                          struct vis_Group* outgroup);
void vis_ConnectEdgeGroup(vis_Connect* p, int oper, struct vis_Group* ingroup,
                          struct vis_Group* outgroup);
/* Element oper 50 node-connected, 51 same-dimension, 53 same-property
   components (numbered from 1), 54 user ids; node oper 52 three extreme
   nodes, 54 user ids. */
void vis_ConnectElemIdTran(vis_Connect* p, int oper, struct vis_Group* ingroup,
                           struct vis_IdTran* idtran);
void vis_ConnectNodeIdTran(vis_Connect* p, int oper, struct vis_Group* ingroup,
                           struct vis_IdTran* idtran);
/* Merges the nodes that lie within the tolerance of each other in x, y and
   z (ingroup: the nodes that may merge); MergeIdTran takes the pairing from
   idtran (entry i = j < i: node i merges into j). Both renumber the nodes
   densely, rewrite the node lists, carry the node associations, free the
   kernel and leave the old-to-new numbering in idtran (Merge: when given). */
void vis_ConnectMerge(vis_Connect* p, struct vis_Group* ingroup);
void vis_ConnectMergeIdTran(vis_Connect* p, struct vis_IdTran* idtran);
/* Bounding box (min x, y, z, max x, y, z) of the nodes of ingroup, nodes with
   feature type 0 left out; nothing is written when no node takes part. */
void vis_ConnectExtent(vis_Connect* p, struct vis_Group* ingroup, float ext[6]);
void vis_ConnectExtentdv(vis_Connect* p, struct vis_Group* ingroup, double ext[6]);
void vis_ConnectExtentNodes(vis_Connect* p, struct vis_Group* ingroup, float ext[6],
                            int extnode[6]);
/* The same in the local coordinates of coordsys (code 5 "CoordSys object"
   when NULL); angles in degrees. */
struct vis_CoordSys;
void vis_ConnectExtentLoc(vis_Connect* p, struct vis_Group* ingroup, struct vis_CoordSys* coordsys,
                          float ext[6], int extnode[6]);
/* The elements of group (a plain element group) and their nodes into psub,
   numbered densely; idtran receives the old node of each new node. */
void vis_ConnectSubset(vis_Connect* p, struct vis_Group* group, vis_Connect* psub,
                       struct vis_IdTran* idtran);
/* p becomes a copy of pfrom / pfrom's mesh is appended to p (node user ids
   continued when pfrom has none of its own). */
void vis_ConnectCopy(vis_Connect* p, vis_Connect* pfrom);
void vis_ConnectAppend(vis_Connect* p, vis_Connect* pfrom);
/* Node normals of face no (triangle, quadrilateral or polygon faces) and
   node tangents of edge no of element id, three values per node of the face
   or edge in the order of vis_ConnectElemCon. Set stores them (code 1 "id=
   %d"; code 8 "Improper element face id= %d, no= %d" or "Improper element
   edge id= %d, no= %d"), in the object's precision. Until the first Set of
   its kind the getters compute unit vectors from the coordinates; after it
   they answer what was stored (zeros where nothing was). Has with id 0:
   whether any was stored. */
void vis_ConnectSetElemNorm(vis_Connect* p, int id, int no, const float* normals);
void vis_ConnectSetElemNormdv(vis_Connect* p, int id, int no, const double* normals);
void vis_ConnectSetElemTang(vis_Connect* p, int id, int no, const float* tangents);
void vis_ConnectSetElemTangdv(vis_Connect* p, int id, int no, const double* tangents);
void vis_ConnectElemNorm(vis_Connect* p, int id, int no, float* normals);
void vis_ConnectElemNormdv(vis_Connect* p, int id, int no, double* normals);
void vis_ConnectElemTang(vis_Connect* p, int id, int no, float* tangents);
void vis_ConnectElemTangdv(vis_Connect* p, int id, int no, double* tangents);
void vis_ConnectNumElemNorm(vis_Connect* p, int* nval, int* nent);
void vis_ConnectNumElemTang(vis_Connect* p, int* nval, int* nent);
void vis_ConnectHasElemNorm(vis_Connect* p, int id, int no, int* flag);
void vis_ConnectHasElemTang(vis_Connect* p, int id, int no, int* flag);
/* The whole content as text on the kit print stream. */
void vis_ConnectPrint(vis_Connect* p);

#ifdef __cplusplus
}
#endif

#endif
