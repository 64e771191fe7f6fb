#pragma once
/* vdm_STARCCMLib: the library of STAR-CCM+ files (library type 29). Its
 * reader is not part of this build: every Open is refused with code 6
 * "QOZ_LIBAPI_STARCCM support not compiled" whatever the arguments, so the
 * library never opens. It keeps the frame and the shape of a library that
 * nests libraries in library datasets, so the kit's append machinery can
 * create, bind, configure and end it like any other, but it holds no table
 * of contents and no mesh of its own: GetLibrary answers NULL, the counts
 * 0, and the inquiry slots touch nothing.
 *
 * Refusals (under the vdm_STARCCMLib... names): Close and Append of the
 * closed library 8 "Library not open"; SetConnect while open 8 "Connect
 * previous set"; a status other than 1: 1 "status= %d"; and the frame's
 * mode, entity-type, type and index messages. Construct on NULL reports
 * "Creation Failure" under "STARCCMLib".
 *
 * vdm_STARCCMLibDataFun fills slots 1-4, 6, 7, 9, 11, 13, 14, 17-20, 23-26
 * and 28-30, and stores NULL in 5, 8, 21 and 22; LibDataset (20) does
 * nothing. vdm_STARCCMLibInqAttribute is not bound. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_STARCCMLib {
  vdm_Library* library; /* none in this build */
  vdm_LibFrame frame;
  int dbl;      /* flag bit 0x10 */
  int bit2;     /* flag bit 0x2 */
  int bit10000; /* flag bit 0x10000 */
} vdm_STARCCMLib;

/* NULL when memory runs out (Construct reported). */
vdm_STARCCMLib* vdm_STARCCMLibBegin(void);
void vdm_STARCCMLibEnd(vdm_STARCCMLib* p);
void vdm_STARCCMLibConstruct(vdm_STARCCMLib* p);
void vdm_STARCCMLibDestruct(vdm_STARCCMLib* p);
void vdm_STARCCMLibDataFun(vdm_STARCCMLib* p, vdm_DataFun* df);

void vdm_STARCCMLibSetMode(vdm_STARCCMLib* p, int mode, int value);
void vdm_STARCCMLibSetFlags(vdm_STARCCMLib* p, int flags);
void vdm_STARCCMLibOpen(vdm_STARCCMLib* p, int idomain, const char* path, int type);
void vdm_STARCCMLibClose(vdm_STARCCMLib* p);
void vdm_STARCCMLibGetNumEntities(vdm_STARCCMLib* p, int enttype, int* count);
void vdm_STARCCMLibGetLibrary(vdm_STARCCMLib* p, vdm_Library** library);
void vdm_STARCCMLibReadDataset(vdm_STARCCMLib* p, int idst, void* data);
void vdm_STARCCMLibSetStatus(vdm_STARCCMLib* p, int status);
void vdm_STARCCMLibAppend(vdm_STARCCMLib* p, const char* path, int type);
int vdm_STARCCMLibError(vdm_STARCCMLib* p);
void vdm_STARCCMLibSetIdOffset(vdm_STARCCMLib* p, int rule, int o1, int o2, int o3);
void vdm_STARCCMLibSetConnect(vdm_STARCCMLib* p, vis_Connect* mesh);
void vdm_STARCCMLibGetConnect(vdm_STARCCMLib* p, vis_Connect** mesh);
void vdm_STARCCMLibLibDataset(vdm_STARCCMLib* p, int oper, int idst);
void vdm_STARCCMLibGetAttVal(vdm_STARCCMLib* p, int idst, int iatt, void* value);
void vdm_STARCCMLibGetNumDatasets(vdm_STARCCMLib* p, int* count);
void vdm_STARCCMLibGetNumAttributes(vdm_STARCCMLib* p, int idst, int* count);
void vdm_STARCCMLibInqDataset(vdm_STARCCMLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                              int* ncol, int* type);
void vdm_STARCCMLibInqAttribute(vdm_STARCCMLib* p, int idst, int iatt, char* name, int* length,
                                int* type);
void vdm_STARCCMLibGetInteger(vdm_STARCCMLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_STARCCMLibGetString(vdm_STARCCMLib* p, int type, char* text);
void vdm_STARCCMLibQueryInt(vdm_STARCCMLib* p, const void* what, int which, int* answer);
void vdm_STARCCMLibSetFunction(vdm_STARCCMLib* p, int functype, vdm_LibFrameProgressFn func,
                               void* data);
void vdm_STARCCMLibSetProgress(vdm_STARCCMLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_STARCCMLibInterrupt(vdm_STARCCMLib* p);

#ifdef __cplusplus
}
#endif
