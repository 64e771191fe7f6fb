#pragma once
/* Model datasets of the element, material and solution properties ("PROP.",
 * "MATL.", "SOLN." families: the packed streams of every property, its
 * type, id and, for element and material properties, its name) and of the
 * time curves ("FUNC."), each kind with its five operations: Declare
 * (vdm_LibraryDef...), Fill (vdm_Read...Dataset), Find (vdm_LibraryFind...:
 * the real dataset, found 0 when absent or of single precision), Load
 * (vdm_DataFunLoad...) and Save (vdm_DataFunSave...).
 *
 * Element and material properties live in hash tables by id, solution
 * properties in a list by position (the position is the id), time curves in
 * a hash table by id. Declare, Fill and Save visit them in the same order,
 * so the records of a kind's datasets line up property by property; Save
 * writes the table keys (the positions) as ids, Fill the properties' own.
 * An empty table declares and saves nothing.
 *
 * Loads return 0, or the code they reported under their name:
 * SYS_ERROR_FORMAT for a companion dataset that is missing, of another
 * storage type or shorter than its records, types, ids or names need
 * ("Dataset= %s"), SYS_ERROR_MEMORY when a buffer cannot be had. A failed
 * load inserts nothing; the objects it made are ended. Time curves keep
 * their dependent values as stored (the factors are not applied twice). */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Library vdm_Library;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_List vsy_List;

void vdm_LibraryDefEProp(vdm_Library* library, vsy_HashTable* table);
void vdm_ReadEPropDataset(vsy_HashTable* table, int kind, int* ints, double* doubles);
void vdm_LibraryFindEProp(vdm_Library* library, int* index, int* found);
int vdm_DataFunLoadEProp(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
void vdm_DataFunSaveEProp(vdm_DataFun* df, vsy_HashTable* table);

void vdm_LibraryDefMProp(vdm_Library* library, vsy_HashTable* table);
void vdm_ReadMPropDataset(vsy_HashTable* table, int kind, int* ints, double* doubles);
void vdm_LibraryFindMProp(vdm_Library* library, int* index, int* found);
int vdm_DataFunLoadMProp(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
void vdm_DataFunSaveMProp(vdm_DataFun* df, vsy_HashTable* table);

void vdm_LibraryDefSProp(vdm_Library* library, vsy_List* list);
void vdm_ReadSPropDataset(vsy_List* list, int kind, int* ints, double* doubles);
void vdm_LibraryFindSProp(vdm_Library* library, int* index, int* found);
int vdm_DataFunLoadSProp(vdm_DataFun* df, vdm_Library* library, vsy_List* list, int index);
void vdm_DataFunSaveSProp(vdm_DataFun* df, vsy_List* list);

void vdm_LibraryDefTCurve(vdm_Library* library, vsy_HashTable* table);
void vdm_ReadTCurveDataset(vsy_HashTable* table, int kind, int* ints, double* doubles);
void vdm_LibraryFindTCurve(vdm_Library* library, int* index, int* found);
int vdm_DataFunLoadTCurve(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table, int index);
void vdm_DataFunSaveTCurve(vdm_DataFun* df, vsy_HashTable* table);

#ifdef __cplusplus
}
#endif
