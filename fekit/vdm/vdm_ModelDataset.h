#pragma once
/* Model datasets: fixed-name tables that hold a model (mesh, sets,
 * coordinate systems, units, properties, cases) rather than results. Each
 * carries the string attributes "Model" (the title of its model group, an
 * object type code) and "Description", and a kind code from 1000 up.
 *
 * Every entity kind moves through five operations, called in this order:
 *   Declare  a reader library, while it opens: headers only, no values
 *            (vdm_LibraryDefModelDataset per dataset);
 *   Fill     the library's ReadDataset of a declared dataset: the values,
 *            object by object in the order Declare visited them, into the
 *            caller's block (vdm_ModelBufferView gives its typed views);
 *   Find     vdm_LibraryFindModelDataset on the kind's key dataset; one of
 *            single precision (storage type 2) is there but not found;
 *   Load     each dataset read whole into a buffer sized from its own
 *            header (vdm_DataFunReadModelBuffer), the objects rebuilt;
 *   Save     the model group opened (vdm_DataFunBeginModelGroup), each
 *            dataset defined, titled and written (vdm_DataFunSaveModelDataset),
 *            the group closed; an empty table writes nothing.
 *
 * Packed property streams travel as records: the stream length, then the
 * stream; in a double dataset the length is a double read back rounded.
 * vdm_ModelStreamNext walks such records and refuses one that runs past the
 * values held.
 *
 * Loads return 0 or the kit error code they reported (vsy_ErrorReport under
 * the loading function's name): SYS_ERROR_MEMORY when a buffer cannot be
 * had, SYS_ERROR_FORMAT when a dataset holds fewer values than its records
 * or the object's layout need. Failures of the bound library stay in the
 * library (vdm_DataFunError). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vdm_Library vdm_Library;
typedef struct vis_Units vis_Units;

/* Values of one dataset: owned (Alloc, released by Free) or a view of a
 * caller's block (View, never released). ints, floats and doubles are the
 * same block seen as the storage type asks; num counts values of type. The
 * header fields are those of the dataset read into it (Read), else 0. */
typedef struct vdm_ModelBuffer {
  void* data;
  int* ints;
  float* floats;
  double* doubles;
  int64_t num;
  int type;
  int nrow, ncol;
  int idst;
  int64_t capacity; /* bytes owned; 0 for a view */
  int64_t written;  /* leading bytes a use may have written; the rest holds zeros */
} vdm_ModelBuffer;

void vdm_ModelBufferInit(vdm_ModelBuffer* b);
void vdm_ModelBufferView(vdm_ModelBuffer* b, void* data, int64_t num, int type);
/* Room for num values of the storage type (reused when it fits); zeroed.
 * 1 on success, 0 when memory runs out or num is negative (the buffer then
 * holds nothing). A view becomes an owned buffer. A new block comes cleared
 * from the allocator, a reused one is cleared as far as earlier uses wrote. */
int vdm_ModelBufferAlloc(vdm_ModelBuffer* b, int64_t num, int type);
void vdm_ModelBufferFree(vdm_ModelBuffer* b);

/* The title of an object type code ("" outside the table); title holds 64. */
void vdm_ModelGroupName(int code, char* title);
/* Appends "Model" (the title of code) and "Description". */
void vdm_DatasetSetModel(vdm_Dataset* dataset, int code, const char* description);
/* The same for dataset idst of the bound library, through slots 21 and 22. */
void vdm_DataFunSetModel(vdm_DataFun* df, int idst, int code, const char* description);
/* BeginGroup (slot 31) with the title of code. */
void vdm_DataFunBeginModelGroup(vdm_DataFun* df, int code);

/* Declare: a header defined, given its kind, "Model" and "Description" and
 * added to the directory, which owns it; further attributes may follow
 * through the returned pointer. NULL when the header cannot be made or the
 * directory refuses it (the directory's own report). */
vdm_Dataset* vdm_LibraryDefModelDataset(vdm_Library* library, const char* name, int64_t lrec,
                                        int nrow, int ncol, int type, int kind, int code,
                                        const char* description);
/* Adopt: the header added to the directory, which then owns it; one the
 * directory refuses is ended (the directory's own report). The header when
 * added, else NULL. */
vdm_Dataset* vdm_LibraryAdoptDataset(vdm_Library* library, vdm_Dataset* dataset);
/* Find: the one dataset of exactly that name; found 0 when absent and when it
 * has storage type 2. index -1 when absent. */
void vdm_LibraryFindModelDataset(vdm_Library* library, const char* name, int* index, int* found);
/* Load: the dataset of exactly that name (or of index idst) read whole into b
 * through ReadDataset (slot 9), b sized from the header's record length and
 * storage type. 1 read, 0 no such dataset (b empty), -1 no memory (reported
 * with SYS_ERROR_MEMORY under caller). */
int vdm_DataFunReadModelBuffer(vdm_DataFun* df, vdm_Library* library, const char* name,
                               vdm_ModelBuffer* b, const char* caller);
int vdm_DataFunReadModelIndex(vdm_DataFun* df, vdm_Library* library, int idst, vdm_ModelBuffer* b,
                              const char* caller);
/* Save: DefDataset (slot 5), "Model" and "Description", WriteDataset (slot 8)
 * of lrec values at data. The new index, or -1 when the library refused the
 * definition (nothing is written then). */
int vdm_DataFunSaveModelDataset(vdm_DataFun* df, const char* name, int64_t lrec, int nrow, int ncol,
                                int type, int code, const char* description, const void* data);

/* Stream records of a buffer of storage type 1, 3 or 4 from value *pos on:
 * the length n (a double rounded by adding 0.5 and truncating) and the
 * address of the n values behind it; *pos moves past them. 1 when the record
 * lies inside the values held; 0 when there is no record at *pos, the length
 * is negative or not a number, or the values run past the end (nothing
 * moves). */
int vdm_ModelStreamNext(const vdm_ModelBuffer* b, int64_t* pos, int* n, const void** values);
/* Writes the length n at value *pos of b in b's storage type and returns the
 * address behind it, where the n stream values go; *pos moves past them. */
void* vdm_ModelStreamPut(vdm_ModelBuffer* b, int64_t* pos, int n);

/* Declares "UNITS.TYPE.T" and "UNITS.T" when units is not NULL. */
void vdm_LibraryDefUnits(vis_Units* units, vdm_Library* library);

#ifdef __cplusplus
}
#endif
