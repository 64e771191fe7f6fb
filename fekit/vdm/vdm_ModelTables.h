#pragma once
/* Model datasets of the coordinate systems ("CSYS.T", "CSYS.TYPE.T",
 * "CSYS.ID.T"), of the global property ("GLOB.T", "GLOB.FLAG.T",
 * "GLOB.INT.T", "GLOB.HOL.T": one packed stream record each), of named id
 * tables ("ID.[name]:E", "ID.[name]:N") and the declarations of the node,
 * element and element entity set datasets, in ascending set id; with the
 * small routines reader libraries deliver id tables and per-column lists
 * with.
 *
 * Coordinate systems are a hash table of vis_CoordSys by id, sets a hash
 * table of vis_IdTran by set id, id tables and lists dictionaries by name.
 * Tables are visited in slot order, the same in every pass, so column q of
 * the three coordinate system datasets belongs to one system.
 *
 * vdm_DataFunLoadGProp returns 0 or the code it reported under its name:
 * SYS_ERROR_FORMAT when a stream record runs past its dataset's values or a
 * dataset has another storage type, SYS_ERROR_MEMORY when a buffer cannot
 * be had. The streams loaded before the failure stay. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vdm_Library vdm_Library;
typedef struct vis_GProp vis_GProp;
typedef struct vis_RCase vis_RCase;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;

/* dbl non-zero: "CSYS.T" in double precision, else single. */
void vdm_LibraryDefCoordSys(vsy_HashTable* coordsys, vdm_Library* library, int dbl);
void vdm_ReadCoordSysDataset(vsy_HashTable* coordsys, int kind, int dbl, int* ints, float* floats,
                             double* doubles);

void vdm_LibraryDefGProp(vis_GProp* gprop, vdm_Library* library);
void vdm_ReadGPropDataset(vis_GProp* gprop, int kind, int* ints, double* doubles);
void vdm_LibraryFindGProp(vdm_Library* library, int* index, int* found);
int vdm_DataFunLoadGProp(vdm_DataFun* df, vdm_Library* library, vis_GProp* gprop, int index);
void vdm_DataFunSaveGProp(vdm_DataFun* df, vis_GProp* gprop);

/* A dataset per non-empty id table, in the dictionary's iteration order. */
void vdm_LibraryDefIdTranIds(vsy_Dictionary* idtrans, vdm_Library* library);
/* The ids of the table the dataset's bracket names; the number copied (0
 * when no such table). */
int vdm_ReadIdTranDataset(vsy_Dictionary* idtrans, vdm_Dataset* dataset, int* ids);
/* offsets[0..n-1] = -1, offsets[n] = 0. */
void vdm_InitOffsets(int64_t* offsets, int n);
/* The ids (lists) of the requested 1-based columns, or of all ncols columns
 * when ncolreq is 0 (offsets then untouched). Columns outside the table are
 * delivered empty (id 0, an empty list). The number of columns delivered. */
int vdm_GatherIdTranIds(vsy_Dictionary* idtrans, const char* name, int ncols, int ncolreq,
                        const int* cols, int* ids, int64_t* offsets);
int vdm_GatherCVectLists(vsy_Dictionary* cvects, const char* name, int ncols, int ncolreq,
                         const int* cols, int* values, int64_t* offsets);

/* A section dataset (kind 5105, a packed count per element, from sects) or a layer
 * dataset (5106, each element's list, from lays) named name, of all numel elements or of
 * the count listed columns with their offsets in layout. A selection that would not fit
 * the dataset's length lrec is read whole (layout then stays as the caller set it); a
 * whole dataset longer than lrec is not read. */
void vdm_ReadSectionSets(vsy_Dictionary* sects, vsy_Dictionary* lays, int kind, const char* name,
                         int64_t lrec, int numel, int count, const int* cols, int* data,
                         int64_t* layout);

/* kind 1021 node sets, 1019 element sets; others declare nothing. */
void vdm_LibraryDefSets(vsy_HashTable* sets, vdm_Library* library, int kind);
void vdm_LibraryDefEntSets(vsy_HashTable* entsets, vdm_Library* library);

/* The restraint case under key, made empty and inserted when absent (NULL
 * when it cannot be made). */
void vdm_HashTableGetRCase(vsy_HashTable* rcases, int key, vis_RCase** rcase);

#ifdef __cplusplus
}
#endif
