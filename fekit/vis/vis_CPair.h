#ifndef VIS_CPAIR_H
#define VIS_CPAIR_H
/* vis_CPair: one contact pair of a solver model. The master side is a set
   of element faces (kind 3) or edges (kind 2), or an analytic surface (kind
   2660, named by its id); the slave side is nothing (kind 0, the master
   contacts itself), nodes (1), element edges (2) or faces (3). Faces and
   edges are the element's own 1-based numbers as the attached grid function
   gives them, held as one flag word per element (bit no-1 for number no, so
   numbers run from 1 to 32). Ten typed values ("Property Id", "Adjust
   distance", ... "Position tolerance") go with the pair.

   Entries are only added or updated until the next vis_CPairDef, which
   empties the pair but keeps its name, contact type and grid function.

   Failures store their code (vis_CPairError reads and clears it) and report
   under the function's name; a refused call changes nothing. The pair does
   not own its grid function. vis_CPairEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_CPair vis_CPair;
typedef struct vis_IdTran vis_IdTran;

/* NULL after reporting "Creation Failure" (code 4) under "CPair". */
vis_CPair* vis_CPairBegin(void);
void vis_CPairEnd(vis_CPair* p);
void vis_CPairConstruct(vis_CPair* p);
void vis_CPairDestruct(vis_CPair* p);
int vis_CPairError(vis_CPair* p);

/* Master kind 2, 3 or 2660 (else code 2 "mastent= %d", nothing changes),
   slave kind 0..3 (else code 2 "slavent= %d", the master kind stays
   stored); then every entry, value and search structure is dropped. */
void vis_CPairDef(vis_CPair* p, int mastent, int slavent);
void vis_CPairInq(vis_CPair* p, int* mastent, int* slavent);
/* Object type 2070 attaches a vis_GridFun (code 3 "objecttype= %d"
   otherwise). */
void vis_CPairSetObject(vis_CPair* p, int objecttype, void* object);
/* Contact type 1 (initially) or 2 (code 2 "ctype= %d"). */
void vis_CPairSetType(vis_CPair* p, int ctype);
void vis_CPairGetType(vis_CPair* p, int* ctype);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_CPairSetName(vis_CPair* p, const char* name);
void vis_CPairGetName(vis_CPair* p, char* name);
void vis_CPairSetASurfId(vis_CPair* p, int asid);
void vis_CPairGetASurfId(vis_CPair* p, int* asid);

/* Adds face or edge no of element index to the master side; checks in
   order: grid function attached (code 5 "GridFun object"), index within the
   element count (code 1 "index= %d"), no within the element's count for
   the master kind and at most 32 (code 1 "no= %d"). */
void vis_CPairSetMaster(vis_CPair* p, int index, int no);
/* The same for the slave side (slave kind 2 or 3, else code 8 with an
   empty message); the nodes of the face or edge join the slave nodes. */
void vis_CPairSetSlaveElem(vis_CPair* p, int index, int no);
/* Adds or updates a slave node with its value (slave kind 1, else code 8);
   the node index is not checked. */
void vis_CPairSetSlaveNodedv(vis_CPair* p, int index, double value);
void vis_CPairSetSlaveNode(vis_CPair* p, int index, float value);

/* Highest element index given to SetMaster. */
void vis_CPairMasterMax(vis_CPair* p, int* max);
/* Elements with master entries and the faces or edges they hold. */
void vis_CPairMasterNum(vis_CPair* p, int* nument, int* numfaces);
/* The element's flag word, 0 without entry. */
void vis_CPairMasterFlag(vis_CPair* p, int index, int* flag);
/* The element's numbers ascending (room for 32); n 0 without entry. */
void vis_CPairMasterEnt(vis_CPair* p, int index, int* n, int* nos);
/* The slave twins; for slave nodes an entry is one node, its flag 1 and
   its one number 1. */
void vis_CPairSlaveMax(vis_CPair* p, int* max);
void vis_CPairSlaveNum(vis_CPair* p, int* nument, int* numents);
void vis_CPairSlaveFlag(vis_CPair* p, int index, int* flag);
void vis_CPairSlaveEnt(vis_CPair* p, int index, int* n, int* nos);
/* A slave node's value; 0 for other slave kinds and absent nodes. */
void vis_CPairSlaveNodedv(vis_CPair* p, int index, double* value);
void vis_CPairSlaveNode(vis_CPair* p, int index, float* value);
/* 1 once a master or slave entry was added. */
void vis_CPairExist(vis_CPair* p, int* flag);

/* Value stores; checks in order: type 0..9 (code 2 "type= %d"), the
   function matches the type's data type (code 8 "Improper data type,
   type= %d"). */
void vis_CPairSetValuei(vis_CPair* p, int type, int value);
void vis_CPairSetValuef(vis_CPair* p, int type, float value);
void vis_CPairSetValued(vis_CPair* p, int type, double value);
/* The types holding a value, ascending (room for 10). */
void vis_CPairValueTypes(vis_CPair* p, int* n, int* types);
/* The getters report code 2 "type= %d" for a type outside 0..9 and write
   nothing; the value getters write nothing for a type of the other data
   type or without a value. Data type 1 integer, 2 real. */
void vis_CPairValueFlag(vis_CPair* p, int type, int* flag);
void vis_CPairValueParams(vis_CPair* p, int type, int* length, int* datatype);
void vis_CPairValueName(vis_CPair* p, int type, char* name);
void vis_CPairValueInteger(vis_CPair* p, int type, int* values);
void vis_CPairValueDouble(vis_CPair* p, int type, double* values);
void vis_CPairValueFloat(vis_CPair* p, int type, float* values);

/* The faces or edges of side 1 (master) or 2 (slave; code 2 with an empty
   message for another side) as an id table of element ids with face or
   edge numbers, sorted by element and number. A slave side of nodes or
   none leaves the table untouched. Needs the grid function (code 5). */
void vis_CPairFaceIdTran(vis_CPair* p, int side, vis_IdTran* idtran);
/* The same for a side of edges, unsorted, in the side's walk order; a side
   of another kind leaves the table untouched. */
void vis_CPairEdgeIdTran(vis_CPair* p, int side, vis_IdTran* idtran);
/* Every slave node, ascending. */
void vis_CPairNodeIdTran(vis_CPair* p, vis_IdTran* idtran);
/* Lists the pair on the kit print stream. */
void vis_CPairPrint(vis_CPair* p);

/* Geometric queries over the grid function. */

/* The slave faces (or edges) facing master face no of element index and
   touching it: some node of one projects onto the other. The lists need
   room for every slave face of the pair. Slave kind 2 or 3 (code 8), grid
   function (code 5), index (code 1 "index= %d") and no (code 1 "no= %d")
   are checked first; a face not on the master side gives n 0. */
void vis_CPairMasterSlaveElem(vis_CPair* p, int index, int no, int* n, int* indices, int* nos);
void vis_CPairMasterSlaveElemNum(vis_CPair* p, int index, int no, int* n);
/* The master face or edge the slave node lies on, the nearer on ties
   between two (the first found when equally near), within the "Position
   tolerance" value when one is held; both 0 when none. The search is built
   on first use and does not see masters added afterwards until the next
   vis_CPairDef. */
void vis_CPairSlaveNodeMaster(vis_CPair* p, int index, int* elem, int* no);

#ifdef __cplusplus
}
#endif

#endif
