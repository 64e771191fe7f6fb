#pragma once
/* vdm_QUVLib: the library of DSY result files (library type 15; 39 is the
 * HDF5 variant). The DSY reader is not part of this build: the library has
 * the whole frame of a kit file library, but every Open is refused with
 * code 6 "QOZ_LIBAPI_HDF5 support not compiled" (type 39) or
 * "QOZ_LIBAPI_QUVDSY support not compiled" (every other type) without
 * looking at the path, so the library stays closed for its whole life and
 * its table of contents stays empty. Close and Append then report 8
 * "Library not open"; ReadDataset and ReadDatasetCols serve only datasets
 * of appended files and so report 1 "idst= %d" for every index. The other
 * refusals are the frame's (vdm_LibFrame.h), reported under the
 * vdm_QUVLib... function names; Construct on NULL reports "Creation
 * Failure" under "QUVLib".
 *
 * vdm_QUVLibDataFun fills slots 1-4, 6, 7, 9, 11, 13-17, 19, 20, 23-26,
 * 28-30 and 33 and stores NULL in 5, 8, 21 and 22; WriteModel, WriteState
 * (15, 16) and LibDataset (20) do nothing, QueryInt (30) answers 0.
 * vdm_QUVLibInqAttribute is not bound to slot 27. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;

typedef struct vdm_QUVLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  int dbl; /* flag bit 0x10: double precision */
  /* What a DSY reader keeps; the stub never fills them. */
  vsy_Dictionary* dict[2];
  vsy_HashTable* hash[5]; /* 0, 1 id tables; 2 element properties */
  char title[2][81];
  char version[13];
} vdm_QUVLib;

/* NULL when memory runs out (Construct reported). */
vdm_QUVLib* vdm_QUVLibBegin(void);
void vdm_QUVLibEnd(vdm_QUVLib* p);
void vdm_QUVLibConstruct(vdm_QUVLib* p);
void vdm_QUVLibDestruct(vdm_QUVLib* p);
void vdm_QUVLibDataFun(vdm_QUVLib* p, vdm_DataFun* df);

void vdm_QUVLibSetMode(vdm_QUVLib* p, int mode, int value);
void vdm_QUVLibSetFlags(vdm_QUVLib* p, int flags);
void vdm_QUVLibOpen(vdm_QUVLib* p, int idomain, const char* path, int type);
void vdm_QUVLibClose(vdm_QUVLib* p);
void vdm_QUVLibGetNumEntities(vdm_QUVLib* p, int enttype, int* count);
void vdm_QUVLibGetLibrary(vdm_QUVLib* p, vdm_Library** library);
void vdm_QUVLibReadDataset(vdm_QUVLib* p, int idst, void* data);
void vdm_QUVLibSetStatus(vdm_QUVLib* p, int status);
void vdm_QUVLibAppend(vdm_QUVLib* p, const char* path, int type);
int vdm_QUVLibError(vdm_QUVLib* p);
void vdm_QUVLibWriteModel(vdm_QUVLib* p, vis_Model* model);
void vdm_QUVLibWriteState(vdm_QUVLib* p, vis_RProp* request, vis_State* state);
void vdm_QUVLibSetIdOffset(vdm_QUVLib* p, int rule, int o1, int o2, int o3);
void vdm_QUVLibGetConnect(vdm_QUVLib* p, vis_Connect** mesh);
void vdm_QUVLibLibDataset(vdm_QUVLib* p, int oper, int idst);
void vdm_QUVLibGetAttVal(vdm_QUVLib* p, int idst, int iatt, void* value);
void vdm_QUVLibGetNumDatasets(vdm_QUVLib* p, int* count);
void vdm_QUVLibGetNumAttributes(vdm_QUVLib* p, int idst, int* count);
void vdm_QUVLibInqDataset(vdm_QUVLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_QUVLibInqAttribute(vdm_QUVLib* p, int idst, int iatt, char* name, int* length, int* type);
void vdm_QUVLibGetInteger(vdm_QUVLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_QUVLibGetString(vdm_QUVLib* p, int type, char* text);
void vdm_QUVLibQueryInt(vdm_QUVLib* p, const void* what, int which, int* answer);
void vdm_QUVLibReadDatasetCols(vdm_QUVLib* p, int idst, int nids, const int* ids, void* data,
                               int64_t* positions);
void vdm_QUVLibSetFunction(vdm_QUVLib* p, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_QUVLibSetProgress(vdm_QUVLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_QUVLibInterrupt(vdm_QUVLib* p);

#ifdef __cplusplus
}
#endif
