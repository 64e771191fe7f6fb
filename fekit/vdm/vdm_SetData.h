#pragma once
/* Set datasets and the id conversions reader libraries run after reading a
 * model.
 *
 * Id conversions:
 *   vis_IdTranHashTableEnd     ends the user values of every id table of the
 *                              table, then every id table, then the table;
 *                              NULL does nothing
 *   vis_IdTranIdsToIndices     every id of idtran becomes its index in
 *                              reference (0 where reference lacks it)
 *   vis_ConnectNodeIdsToIndices  the node ids of every element (and its
 *                              orientation and end A/B connection nodes)
 *                              become node indices through nodeids; the
 *                              first element with a node id below 1 or
 *                              without index and that id come back (0, 0
 *                              when every node was found); such nodes
 *                              become 0 and the other elements are still
 *                              converted. Nothing is reported.
 *   vdm_ReportUndefinedConnection  reports code 8 "Undefined element
 *                              connection, element= %d, index= %d, node= %d"
 *                              under fn and returns 8
 *   vis_CoordSysHashTableResolve  resolves every system of the table over
 *                              nodeids and gridfun in passes until all
 *                              resolve (status 0), a pass gains nothing
 *                              (2) or the table holds fewer systems than it
 *                              counts (1); the systems report their own
 *                              failures. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_HashTable vsy_HashTable;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_Connect vis_Connect;
typedef struct vis_GridFun vis_GridFun;
typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Library vdm_Library;

/* Fill of the set datasets: the ids of entries 1 to c of the set under id
 * (node and element sets), or its (id, entity number) pairs (face and edge
 * sets); an id the table lacks writes nothing. */
void vdm_ReadSetDataset(vsy_HashTable* table, int id, int* ints);
void vdm_ReadEntSetDataset(vsy_HashTable* table, int id, int* ints);

/* Load of the node or element set dataset (kind 1021, 1019) or the face or
 * edge set dataset (1024) at index into a new id table, inserted under the
 * set id of the name: "Name" names it, "Type" and "Spec" (entity sets) set
 * its fields, every other attribute but "Model" and "Description" becomes
 * its next user value. 0, or the code reported under the function's name:
 * SYS_ERROR_FORMAT for a dataset of another storage type or shorter than
 * its columns need ("Dataset= %s"), SYS_ERROR_MEMORY; nothing is inserted
 * then. */
int vdm_DataFunLoadSet(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
int vdm_DataFunLoadEntSet(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
/* Save of the node (kind 1021) or element (1019) sets with at least one
 * entry, in the table's order, with their names and user values; every
 * entry is written (max, the model's node or element count, bounds
 * nothing). Entity sets: face and edge sets with their names, and "Type"
 * and "Spec" when the type is set. An empty table writes no group. */
void vdm_DataFunSaveSets(vdm_DataFun* df, vsy_HashTable* table, int max, int kind);
void vdm_DataFunSaveEntSets(vdm_DataFun* df, vsy_HashTable* table);

void vis_IdTranHashTableEnd(vsy_HashTable* table);
void vis_IdTranIdsToIndices(vis_IdTran* idtran, vis_IdTran* reference);
void vis_ConnectNodeIdsToIndices(vis_Connect* connect, vis_IdTran* nodeids, int* element,
                                 int* node);
int vdm_ReportUndefinedConnection(vis_IdTran* elemids, int index, int node, const char* fn);
void vis_CoordSysHashTableResolve(vsy_HashTable* table, vis_IdTran* nodeids, vis_GridFun* gridfun,
                                  int* status);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <vector>
/* The distinct node numbers elements 1..numelem are drawn by (their connectivity as it
 * stands: ids before the conversion to indices, else indices), rising. */
std::vector<int> vdm_ConnectDrawnNodes(vis_Connect* connect, int numelem);
#endif
