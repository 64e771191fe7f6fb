#pragma once
/* vdm_PERMASLib: the library of PERMAS text decks (type 49). Open reads the
 * model blocks of a deck ($ENTER COMPONENT, $SITUATION, $PARAMETER,
 * $ELEMENT, $COOR, $NSET, $ESET and $INCLUDE files) into a mesh, node and
 * element sets and a global property ("PERMAS", open state 49), turns the
 * node and set member ids into indices, resolves the sets given by rule
 * and declares the model datasets ("PARAMETER.INT.T", "PARAMETER.HOL.T",
 * the mesh, "SET.ELEM.T"/"SET.NODE.T", the global property). A second pass
 * walks the deck again for its result blocks. The library is made by the
 * append machinery for a file of type 49; a PERMAS file appended to a
 * PERMAS library shares that library's model (vdm_PERMASLibShareModel) and
 * never frees it.
 *
 * Refusals (under the operation's name; blocks read during Open under
 * "vdm_PERMASLibOpen"):
 *   Open   8 "Multiple domains not supported", 8 "Library already open",
 *          2 "type= %d", 6 "File= %s not found", 8 "No nodes or elements
 *          defined", 8 "Undefined element connection, ...", the block
 *          messages (6 or 12), 6 "Recursive INCLUDE file= %s",
 *          6 "INCLUDE nesting too deep file= %s", 12 "Line with too many
 *          tokens". A failed Open leaves the library closed.
 *   Close, Append 8 "Library not open"; Append the list's code "filename= %s"
 *   SetMode 2 "mode= %d"  SetStatus 1 / 8 "status= %d"  GetNumEntities
 *   2 "entitytype= %d"  GetInteger, GetString 2 "type= %d"
 *   SetFunction 2 "functype= %d"
 * Construct on NULL reports "Creation Failure" (4) under "PERMASLib". */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_PERMASLib vdm_PERMASLib;

/* NULL when memory runs out (Construct reported). End closes an open
 * library first. */
vdm_PERMASLib* vdm_PERMASLibBegin(void);
void vdm_PERMASLibEnd(vdm_PERMASLib* p);
void vdm_PERMASLibConstruct(vdm_PERMASLib* p);
void vdm_PERMASLibDestruct(vdm_PERMASLib* p);
void vdm_PERMASLibDataFun(vdm_PERMASLib* p, vdm_DataFun* df);

/* Before Open: the library reads only the result blocks of its file and
 * works on parent's model (mesh, sets, situations, id tables, counts). */
void vdm_PERMASLibShareModel(vdm_PERMASLib* p, vdm_PERMASLib* parent);

void vdm_PERMASLibSetMode(vdm_PERMASLib* p, int mode, int value);
void vdm_PERMASLibSetFlags(vdm_PERMASLib* p, int flags);
void vdm_PERMASLibOpen(vdm_PERMASLib* p, int idomain, const char* path, int type);
void vdm_PERMASLibClose(vdm_PERMASLib* p);
void vdm_PERMASLibGetNumEntities(vdm_PERMASLib* p, int enttype, int* count);
void vdm_PERMASLibGetLibrary(vdm_PERMASLib* p, vdm_Library** library);
void vdm_PERMASLibReadDataset(vdm_PERMASLib* p, int idst, void* data);
void vdm_PERMASLibReadDatasetCols(vdm_PERMASLib* p, int idst, int ncols, const int* cols,
                                  void* data, int64_t* offsets);
void vdm_PERMASLibSetStatus(vdm_PERMASLib* p, int status);
void vdm_PERMASLibAppend(vdm_PERMASLib* p, const char* path, int type);
int vdm_PERMASLibError(vdm_PERMASLib* p);
/* Stored only: ids keep the deck's numbers. */
void vdm_PERMASLibSetIdOffset(vdm_PERMASLib* p, int rule, int o1, int o2, int o3);
void vdm_PERMASLibSetConnect(vdm_PERMASLib* p, vis_Connect* mesh);
void vdm_PERMASLibGetConnect(vdm_PERMASLib* p, vis_Connect** mesh);
void vdm_PERMASLibLibDataset(vdm_PERMASLib* p, int oper, int idst);
void vdm_PERMASLibGetAttVal(vdm_PERMASLib* p, int idst, int iatt, void* value);
void vdm_PERMASLibGetNumDatasets(vdm_PERMASLib* p, int* count);
void vdm_PERMASLibGetNumAttributes(vdm_PERMASLib* p, int idst, int* count);
void vdm_PERMASLibInqDataset(vdm_PERMASLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                             int* ncol, int* type);
void vdm_PERMASLibInqAttribute(vdm_PERMASLib* p, int idst, int iatt, char* name, int* length,
                               int* type);
/* type 1: the phase (0 before the first Open, 1 model blocks, 2 model
 * declared, 3 result blocks). */
void vdm_PERMASLibGetInteger(vdm_PERMASLib* p, int type, int* value);
/* type 2: the keyword of the block being read; text holds VDM_LIBFRAME_TEXT
 * bytes. */
void vdm_PERMASLibGetString(vdm_PERMASLib* p, int type, char* text);
void vdm_PERMASLibQueryInt(vdm_PERMASLib* p, const void* what, int which, int* answer);
void vdm_PERMASLibSetFunction(vdm_PERMASLib* p, int functype, vdm_LibFrameProgressFn func,
                              void* data);
void vdm_PERMASLibSetProgress(vdm_PERMASLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_PERMASLibInterrupt(vdm_PERMASLib* p);

#ifdef __cplusplus
}
#endif
