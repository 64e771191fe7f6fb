#pragma once
/* vdm_NASFilMesh: how every NASTRAN reader of the kit (bulk data, OUTPUT2,
 * XDB, HDF5) puts nodes, elements, coordinate systems, heat-transfer
 * boundary surfaces and SET definitions into the kit's containers, one card
 * or table row at a time. The helpers take values the reader has decoded,
 * convert no units and report nothing; those that can meet an impossible
 * element return a status the caller reports (0 done, SYS_ERROR_VALUE with
 * nothing written). Elements are rows of vdm_NASElemTable. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Connect vis_Connect;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_HashTable vsy_HashTable;

/* The longest node list the boundary-surface helpers write: a quadratic
 * quadrilateral face followed by its copy. */
#define VDM_NASFIL_MAXSURFNODES 16

/* Node index of a connectivity already sized: kind 2 (scalar point) lies at
 * the origin with node type 2, any other kind at xyz. Node associations:
 * user id, location system cp when > 0, displacement system cd when >= 0,
 * permanent constraints ps when > 0, part seid when non-zero. */
void vdm_NASFil_DefNode(vis_Connect* connect, int index, int kind, int uid, int cp,
                        const double xyz[3], int cd, int ps, int seid);
/* The node associations of DefNode alone, for nodes whose coordinates the
 * caller set (a run of grids). */
void vdm_NASFil_SetNodeIds(vis_Connect* connect, int index, int uid, int cp, int cd, int ps,
                           int seid);

/* Element index of table row `row`, user id eid, material mid and property
 * pid, from the node indices `nodes` (the element's node count of shape and
 * orders; the list may be rewritten). A spring, damper or scalar mass with a
 * grounded end becomes a point on its other node; a nine-node quadrilateral
 * without centre an eight-node one; absent (<= 0) mid-edge nodes of solids
 * and shells are dropped (all absent: the linear element). Associations:
 * user id, material and property when non-zero, the row, the card name as
 * two words, the kit type, the special type and element system when
 * non-zero, and the part = pid (0 included). Returns 0, SYS_ERROR_VALUE for
 * a row outside the table or orders no shape holds (nothing written), or the
 * connectivity's code. */
int vdm_NASFil_DefElem(vis_Connect* connect, int index, int row, int eid, int mid, int pid,
                       int shape, int maxi, int maxj, int maxk, int* nodes);
/* DefElem in parts, for a reader making many elements of one row: DefElemOwn
 * stores the topology, node list, user id and material (same rules and
 * codes); SetElemKind the row, card name, kit type, special type and system
 * of the elements first .. first + count - 1, all of row `row`;
 * SetElemProp their property (when non-zero) and part = pid. */
int vdm_NASFil_DefElemOwn(vis_Connect* connect, int index, int row, int eid, int mid, int shape,
                          int maxi, int maxj, int maxk, int* nodes);
/* DefElemOwn of count elements first .. first + count - 1 of one row, shape
 * and orders, the k-th of user id eids[k], material mids[k] and the node
 * list at nodes + k * n (n the shape's node count): what count DefElemOwn
 * calls store, linear elements as one run. Returns 0 or the first code. */
int vdm_NASFil_DefElemOwnRun(vis_Connect* connect, int first, int count, int row, const int* eids,
                             const int* mids, int shape, int maxi, int maxj, int maxk, int* nodes);
void vdm_NASFil_SetElemKind(vis_Connect* connect, int first, int count, int row);
void vdm_NASFil_SetElemProp(vis_Connect* connect, int first, int count, int pid);
/* The grounded-end rule alone: for scalar masses (kit type 13, special 0)
 * and springs and dampers (kit type 9, special 0, 1, 3, 4) of two nodes, a
 * first node <= 0 makes a point on the second, a second node <= 0 a point
 * on the first (shape 0, maxi 1). maxi 1 on entry changes nothing. */
void vdm_NASFil_GroundedScalar(int row, int* shape, int* maxi, int* nodes);

/* End A and B topology codes of a weld connector (associations 26, 27) and
 * its end connections (28, 29) when non-zero. */
void vdm_NASFil_SetEndTopology(vis_Connect* connect, int index, int kindA, int countA, int kindB,
                               int countB, int conA, int conB);

/* Coordinate system cid of the table (system id -> vis_CoordSys), created
 * when absent and redefined otherwise, of kit type `type`: by origin and axes
 * (rows x, y, z; resolved at once), by three node ids, or by three points in
 * system rid (both resolved later, z along A->B, C in the x-z plane). The
 * table is attached to the system (object 1020). Returns 0, or
 * SYS_ERROR_MEMORY when no system could be made. */
int vdm_NASFil_DefCoordSysTriad(vsy_HashTable* csTable, int cid, int type, const double origin[3],
                                const double triad[9]);
int vdm_NASFil_DefCoordSysNodes(vsy_HashTable* csTable, int cid, int type, int g1, int g2, int g3);
int vdm_NASFil_DefCoordSysPoints(vsy_HashTable* csTable, int cid, int type, const double a[3],
                                 const double b[3], const double c[3], int rid);

/* Boundary surfaces (rows 37, 38, 39): the topology and node list (at most
 * VDM_NASFIL_MAXSURFNODES entries) the caller then defines with DefElem.
 * solidForm 1 (bulk data) gives zero-thickness solids: an edge becomes a
 * quadrilateral, a face a wedge or hexahedron, their list followed by a copy
 * of itself; solidForm 0 gives the edge or face itself.
 * SideTopology: side `side` of the existing element of user id eid2;
 * SYS_ERROR_VALUE when no element has that id or its shape has no such side.
 * AreaTopology: kind 1 point, 2 and 3 line, 4 "AREA3", 5 "AREA4", 8 "AREA6",
 * 9 "AREA8" from `count` nodes; SYS_ERROR_VALUE for another kind or a count
 * the kind does not take.
 * PointLineTopology: kind 1 "POINT" (one node), 2 "LINE" (two nodes, and the
 * middle node gmid when non-zero); SYS_ERROR_VALUE otherwise. */
int vdm_NASFil_SideTopology(vis_Connect* connect, int solidForm, int eid2, int side, int* shape,
                            int* maxi, int* maxj, int* maxk, int* nodes);
int vdm_NASFil_AreaTopology(int solidForm, int kind, int count, const int* src, int* shape,
                            int* maxi, int* maxj, int* maxk, int* nodes);
int vdm_NASFil_PointLineTopology(int solidForm, int kind, int count, const int* src, int gmid,
                                 int* shape, int* maxi, int* maxj, int* nodes);

/* The SET definitions (set id -> vis_IdTran of user ids) as node sets and
 * element sets: a list typed node or element goes to that kind; otherwise a
 * kind stays possible while every id is one of its ids (both possible: both
 * sets; neither: the kind with more ids found, nodes on a tie). Each new set
 * (counted on from *nodeSetCount, *elemSetCount, stored under its number)
 * takes the set's name, or "%d" of its id, and the ids found in its kind.
 * Then every list of the two output tables not marked indexed
 * (vis_IdTranGetIndexed) gets indices for its ids. Returns 0 or
 * SYS_ERROR_MEMORY (the sets made so far stay in the tables). */
int vdm_NASFil_SplitSets(vsy_HashTable* setTable, vis_IdTran* nodeIds, vis_IdTran* elemIds,
                         int* nodeSetCount, vsy_HashTable* nodeSets, int* elemSetCount,
                         vsy_HashTable* elemSets);

#ifdef __cplusplus
}
#endif
