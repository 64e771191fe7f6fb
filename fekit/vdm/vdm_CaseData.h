#pragma once
/* Model datasets of the restraint, initial-condition and multipoint-
 * constraint cases: a small family of datasets per case, named with the
 * case id ("REST.COMP.N:3"), entity tables listing only the entities the
 * case touches (with "Link.Index" naming their index table), one row per
 * degree-of-freedom tag. Each kind has the five operations of a model kind:
 *   Declare  vdm_LibraryDef<K>(library, table, id, ...): the datasets of the
 *            case under id (which must exist)
 *   Fill     vdm_Read<K>Dataset(table, id, kind, ints, doubles)
 *   Find     vdm_LibraryFind<K>(library, maxnum, indices, &num): the key
 *            datasets of every case (restraints: node tables, then element
 *            tables)
 *   Load     vdm_DataFunLoad<K>(df, library, table, index): the case the key
 *            dataset at index belongs to; restraint and initial-condition
 *            loads complete a case already in the table, a constraint load
 *            makes a new one. 0, or the code reported under the function's
 *            name: SYS_ERROR_FORMAT for a companion dataset that is missing,
 *            of another storage type or shorter than the entities, tags or
 *            terms need ("Dataset= %s"), SYS_ERROR_MEMORY. A failed load
 *            changes no case and inserts nothing.
 *   Save     vdm_DataFunSave<K>(df, table, groupflag, ...): every case inside
 *            the kind's model group, each inside "Case %d" when groupflag is
 *            set; an empty table writes nothing
 * Cases with imaginary parts are filled, loaded and saved in value mode 5
 * and left in mode 1. N is the model's node count. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Library vdm_Library;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vis_GridFun vis_GridFun;
typedef struct vis_LCase vis_LCase;

/* "Case %d" opened (BeginGroup) or closed when groupflag is set. */
void vdm_DataFunBeginCaseGroup(vdm_DataFun* df, int groupflag, int id);
void vdm_DataFunEndCaseGroup(vdm_DataFun* df, int groupflag);

void vdm_LibraryDefRCase(vdm_Library* library, vsy_HashTable* table, int id, int numnode);
void vdm_ReadRCaseDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles);
void vdm_LibraryFindRCase(vdm_Library* library, int maxnum, int* indices, int* num);
int vdm_DataFunLoadRCase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
void vdm_DataFunSaveRCase(vdm_DataFun* df, vsy_HashTable* table, int groupflag, int numnode);

void vdm_LibraryDefICase(vdm_Library* library, vsy_HashTable* table, int id, int numnode);
void vdm_ReadICaseDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles);
void vdm_LibraryFindICase(vdm_Library* library, int maxnum, int* indices, int* num);
int vdm_DataFunLoadICase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
void vdm_DataFunSaveICase(vdm_DataFun* df, vsy_HashTable* table, int groupflag, int numnode);

void vdm_LibraryDefMCase(vdm_Library* library, vsy_HashTable* table, int id);
void vdm_ReadMCaseDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles);
void vdm_LibraryFindMCase(vdm_Library* library, int maxnum, int* indices, int* num);
int vdm_DataFunLoadMCase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
void vdm_DataFunSaveMCase(vdm_DataFun* df, vsy_HashTable* table, int groupflag);

/* Load cases: node, element, face and edge loads and accelerations by load
 * type, each with its index and time-curve tables; element heat generation
 * keeps its ids in "LOAD.HEAT.ELEM.TID.T", which loads read first and fall
 * back from to the node heat name of older libraries. Tangent face and
 * edge loads (types 3, 4) are neither declared nor saved. Find reads the
 * value tables of one (entity type, load type) pair (4 and any other type:
 * the accelerations; an unknown pair finds nothing). Loads address faces
 * and edges only through an index table; every element, face or edge must
 * be inside gridfun's mesh. */
void vdm_HashTableGetLCase(vsy_HashTable* table, vis_GridFun* gridfun, int id, vis_LCase** lcase);
void vdm_LibraryDefLCase(vdm_Library* library, vsy_HashTable* table, int id, int reserved,
                         int numnode, int numelem);
void vdm_ReadLCaseDataset(vsy_HashTable* table, int id, int ncomp, int kind, int* ints,
                          double* doubles);
void vdm_LibraryFindLCase(vdm_Library* library, int enttype, int loadtype, int maxnum, int* indices,
                          int* num);
int vdm_DataFunLoadLCase(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index,
                         vis_GridFun* gridfun, int enttype, int loadtype);
void vdm_DataFunSaveLCase(vdm_DataFun* df, vsy_HashTable* table, int groupflag, int numnode,
                          int numelem);

/* Contact pairs: "CONT.T", "CONT.FLAG.T", "CONT.INT.T", "CONT.TYPE.T" and
 * the master and slave tables of each pair; saved in ascending id order
 * without case groups; slave nodes above numnode are not saved. The load
 * attaches gridfun (when not NULL) before it stores the master and slave
 * faces and edges, and reads the older element-and-mask layout too. */
void vdm_LibraryDefCPair(vdm_Library* library, vsy_HashTable* table, int id, int numnode);
void vdm_ReadCPairDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles);
void vdm_LibraryFindCPair(vdm_Library* library, int maxnum, int* indices, int* num);
int vdm_DataFunLoadCPair(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index,
                         vis_GridFun* gridfun);
void vdm_DataFunSaveCPair(vdm_DataFun* df, vsy_HashTable* table, int numnode, int reserved);

#ifdef __cplusplus
}
#endif
