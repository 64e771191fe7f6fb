#pragma once
/* vdm_LibAppend: the appended files of a reader library. Each appended file is
 * opened as a library of its own type, bound to an operation table, and its
 * dataset headers are copied into the parent's directory behind the parent's
 * own datasets; dataset reads by global index are forwarded to the library
 * that holds the dataset. The parent creates the record on its first Append
 * and ends it in its Close.
 *
 * The library types that can be appended are those registered with
 * vdm_LibAppendRegister. The first vdm_LibAppendBegin registers, once and
 * thread-safely, the kit's libraries of the appendable types (1 native, 3
 * PLOT3D, 4 Patran, 10 and 33 NASTRAN, 14 universal file, 21 Fluent, 23
 * Tecplot, 26 CGNS, 29 STAR-CCM, 49 PERMAS, 55 memory) that the kit holds,
 * leaving a type registered before as it is.
 *
 * Errors are stored for vdm_LibAppendError (read and cleared) and reported
 * nowhere else; the parent reports them:
 *   Add   2 (SYS_ERROR_ENUM) for a type that is not registered; the code of
 *         the new library when its Open fails (it is closed and ended); 4 when
 *         memory runs out. Offset, count and the parent's directory are then
 *         unchanged.
 * A read of a dataset outside every appended range does nothing.
 * vdm_LibAppendEnd(NULL) does nothing. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Connect vis_Connect;
typedef struct vdm_LibAppend vdm_LibAppend;

/* How to make, bind and end a library of one type. */
typedef struct vdm_LibAppendType {
  void* (*begin)(void);
  void (*end)(void* lib);
  /* The library's binding: stores the instance and fills the slots. */
  void (*bind)(void* lib, vdm_DataFun* df);
  /* Hands the connectivity object on; NULL when the type takes none. */
  void (*setconnect)(void* lib, vis_Connect* connect);
  /* Nonzero: setconnect is given NULL rather than the caller's object. */
  int connectnull;
  /* The parent link for appended files of the parent's own type, or NULL. */
  void (*setparent)(void* lib, void* parent);
} vdm_LibAppendType;

/* Registers (or with NULL removes) the type; types 1..99. Returns 0, or 1
 * for a type outside that range. The table is process-wide without a lock:
 * register before libraries are used. */
int vdm_LibAppendRegister(int libtype, const vdm_LibAppendType* type);

vdm_LibAppend* vdm_LibAppendBegin(void);
/* Closes and ends every appended library in the order of appending; the
 * copied headers stay in the parent's directory. */
void vdm_LibAppendEnd(vdm_LibAppend* p);
int vdm_LibAppendError(vdm_LibAppend* p);
/* The parent's own number of datasets. */
void vdm_LibAppendSetOffset(vdm_LibAppend* p, int offset);
/* type 1: the mode value handed to each new library; other types ignored. */
void vdm_LibAppendSetMode(vdm_LibAppend* p, int type, int value);
void vdm_LibAppendSetStatus(vdm_LibAppend* p, int flags);
void vdm_LibAppendSetFunction(vdm_LibAppend* p, int a, int b, int c, int d);
void vdm_LibAppendSetParent(vdm_LibAppend* p, int libtype, void* parent);
void vdm_LibAppendAdd(vdm_LibAppend* p, vis_Connect* connect, vdm_Library* directory,
                      const char* path, int libtype);
void vdm_LibAppendReadDataset(vdm_LibAppend* p, int idst, void* data);
void vdm_LibAppendReadDatasetCols(vdm_LibAppend* p, int idst, int ncols, const int* cols,
                                  void* data, int64_t* offsets);

#ifdef __cplusplus
}
#endif
