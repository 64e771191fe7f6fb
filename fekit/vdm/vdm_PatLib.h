#pragma once
/* vdm_PatLib: the library of Patran files. Open type 20 reads a neutral
 * file into a whole model in two passes over the file: the first the
 * title, the summary (date, time, version), nodes, elements, coordinate
 * frames and named components (node and element sets), the second the
 * packets of materials (3), element properties (4), distributed loads (6),
 * node forces (7), prescribed displacements (8), temperatures (10: an
 * initial condition when N2 is -1, else a load), multipoint constraints
 * (14), node and distributed heat (15, 16) and convection (17), into
 * materials, element properties and load, restraint, initial-condition
 * and constraint cases by the packet's set id; other packets are passed
 * over by their card count. A packet the end of the file cuts stores
 * nothing more; a load on an id the model lacks reaches its case as index
 * 0, which refuses it with its own report. The table of contents then
 * holds the mesh, the coordinate systems, the sets, the materials,
 * properties and cases, the global property ("PATRAN", open state 20) and
 * "PARAMETER.INT.T" and "PARAMETER.HOL.T".
 *
 * Type 4 reads a result file onto the mesh SetConnect lent, matching the
 * file's ids with the mesh's node or element ids (association 10): a nodal
 * result file with result type 1 or 2 (the default), an elemental one with
 * 3. Its one dataset (the quantity set by SetResultType, its section for
 * elemental files, "DataSource" the file's base name) keeps K = the
 * smaller of the file's width and the requested column count values per
 * entity, value j the record's column map[j]; entities without a record,
 * and columns beyond the file's width, read undefined. The highest node id
 * and the id of the largest value of line 2 may be 0 (writers leave them
 * so), not negative. SetStatus 2 before Open of type 20 or 4 prepares
 * writing: no file is opened and the table of contents stays empty.
 *
 * Refusals (under the vdm_PatLib... names; neutral reads under
 * "vdm_PatLib_OpenNEUTRAL"):
 *   Open   8 "Multiple domains not supported", 8 "Library already open",
 *          6 "filename= %s", 2 "type= %d" (the file is closed again);
 *          neutral: 12 "Initial file check", 12 "Skip" (end of file inside
 *          a packet, a component member id below 1, an element shape code
 *          outside 1..8, more than 64 node ids), 8 "No nodes or elements
 *          defined", 8 "Undefined element connection, element= %d, index=
 *          %d, node= %d". After a failed read the library stays open.
 *          result files: 12 "Nodal not appended" / "Elemental not
 *          appended" (no mesh lent), 12 "Initial file check", 8
 *          "Incompatible model" (more node records than the mesh has nodes)
 *   ReadDataset 1 "Undefined node= %d" / "Undefined element= %d" (the read
 *          stops there; the end of the file ends it quietly)
 *   Close  8 "Library not open"   SetStatus (open) 8 "status= %d"
 *   SetResultCols 1 "ncols= %d", 1 "column= %d" (a column outside 1..200;
 *          nothing changes)        SetResultType 2 "Result file type"
 * Node, element and frame packets before the summary packet find the mesh
 * already defined empty and growing. Destruct does not close: close an
 * open library before ending it. Construct on NULL reports "Creation
 * Failure" under "PatLib". */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_PatLib vdm_PatLib;

/* NULL when memory runs out (Construct reported). */
vdm_PatLib* vdm_PatLibBegin(void);
void vdm_PatLibEnd(vdm_PatLib* p);
void vdm_PatLibConstruct(vdm_PatLib* p);
void vdm_PatLibDestruct(vdm_PatLib* p);
void vdm_PatLibDataFun(vdm_PatLib* p, vdm_DataFun* df);

/* Writing a model as a neutral file (after SetStatus 2 and Open of type 20)
 * and one state as a result file (type 4) at the path Open was given, each
 * through a fresh Patran writer: a writer that cannot be made is code 4, a
 * writer's failure its code, both with an empty message; a closed library
 * is refused with "Library not open", a missing model with 5 "Model", a
 * missing state or request with 5 "State". */
void vdm_PatLibWriteModel(vdm_PatLib* p, vis_Model* model);
void vdm_PatLibWriteState(vdm_PatLib* p, vis_RProp* rprop, vis_State* state);

/* ncols 1..200: the requested column count and the first ncols entries of
 * the column map (1-based columns of a result record). */
void vdm_PatLibSetResultCols(vdm_PatLib* p, int ncols, const int* cols);
/* type 1, 2 nodal, 3 elemental; quantity of the dataset; section 0 none,
 * -1 BOT, -2 TOP, -3 MID, -4 none, another value that section number. */
void vdm_PatLibSetResultType(vdm_PatLib* p, int type, int quantity, int section);

void vdm_PatLibSetMode(vdm_PatLib* p, int mode, int value);
void vdm_PatLibSetFlags(vdm_PatLib* p, int flags);
void vdm_PatLibOpen(vdm_PatLib* p, int idomain, const char* path, int type);
void vdm_PatLibClose(vdm_PatLib* p);
void vdm_PatLibGetNumEntities(vdm_PatLib* p, int enttype, int* count);
void vdm_PatLibGetLibrary(vdm_PatLib* p, vdm_Library** library);
void vdm_PatLibReadDataset(vdm_PatLib* p, int idst, void* data);
void vdm_PatLibSetStatus(vdm_PatLib* p, int status);
void vdm_PatLibAppend(vdm_PatLib* p, const char* path, int type);
int vdm_PatLibError(vdm_PatLib* p);
void vdm_PatLibSetIdOffset(vdm_PatLib* p, int rule, int o1, int o2, int o3);
void vdm_PatLibSetConnect(vdm_PatLib* p, vis_Connect* mesh);
void vdm_PatLibGetConnect(vdm_PatLib* p, vis_Connect** mesh);
void vdm_PatLibGetAttVal(vdm_PatLib* p, int idst, int iatt, void* value);
void vdm_PatLibGetNumDatasets(vdm_PatLib* p, int* count);
void vdm_PatLibGetNumAttributes(vdm_PatLib* p, int idst, int* count);
void vdm_PatLibInqDataset(vdm_PatLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_PatLibInqAttribute(vdm_PatLib* p, int idst, int iatt, char* name, int* length, int* type);
void vdm_PatLibGetInteger(vdm_PatLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_PatLibGetString(vdm_PatLib* p, int type, char* text);
void vdm_PatLibQueryInt(vdm_PatLib* p, const void* what, int which, int* answer);
void vdm_PatLibSetFunction(vdm_PatLib* p, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_PatLibSetProgress(vdm_PatLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_PatLibInterrupt(vdm_PatLib* p);

#ifdef __cplusplus
}
#endif
