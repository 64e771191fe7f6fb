#pragma once
/* Model datasets of the analytic surfaces: per surface k the datasets
 * "ASURF.<part>.T:k" of its type, name, points, segments, facets, trim
 * curves, NURBS entries and real data, as its type needs them; surfaces in
 * ascending id order. The five operations of a model kind:
 *   vdm_LibraryDefASurf     declares the datasets of every surface (NULL
 *                           table: nothing)
 *   vdm_ReadASurfDataset    fills the dataset of that kind of surface id
 *                           (points and real data into doubles)
 *   vdm_LibraryFindASurf    a "ASURF.TYPE.T:*" dataset; single precision
 *                           counts as absent
 *   vdm_DataFunLoadASurf    rebuilds every surface with a type dataset and
 *                           inserts it under its id; 0, or the code it
 *                           reported under its name: SYS_ERROR_FORMAT for a
 *                           dataset the type needs that is missing, of
 *                           another storage type or shorter than its counts
 *                           and walks ("Dataset= %s"), SYS_ERROR_MEMORY.
 *                           Nothing is inserted after a failure.
 *   vdm_DataFunSaveASurf    writes every surface inside "Analytical
 *                           Surfaces"; an empty table writes nothing */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Library vdm_Library;
typedef struct vsy_HashTable vsy_HashTable;

void vdm_LibraryDefASurf(vdm_Library* library, vsy_HashTable* table);
void vdm_ReadASurfDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles);
void vdm_LibraryFindASurf(vdm_Library* library, int* index, int* found);
int vdm_DataFunLoadASurf(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table);
void vdm_DataFunSaveASurf(vdm_DataFun* df, vsy_HashTable* table);

#ifdef __cplusplus
}
#endif
