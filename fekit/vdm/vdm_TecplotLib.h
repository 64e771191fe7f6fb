#pragma once
/* vdm_TecplotLib: the library of binary Tecplot data files (library type
 * 23), created by the kit's append machinery. Open with status 1 (the
 * default) reads files of versions 71 to 112 except 110: the title, the
 * variables, the zone headers and the data section of every zone, from
 * which it builds the mesh (nodes, elements, one part per distinct zone
 * name, element associations) in the mesh lent by SetConnect or in one of
 * its own, and declares the model datasets when the mesh is its own. Zones
 * that share another zone's connectivity are further steps of it; child
 * zones find their nodes in their parent zone. Polygonal and polyhedral
 * zones are read as polygons and polyhedra, or turned into standard
 * elements where their faces allow it (flag 0x20000).
 *
 * Refusals (under the vdm_TecplotLib... names; reading failures under
 * "vdm_TecplotLib_Open"):
 *   Open        8 "Multiple domains not supported", 8 "Library already
 *               open", 6 "filename= %s", 2 "type= %d", 12 "" (not a binary Tecplot file,
 *               bad byte-order word, title block or zone header cut short,
 *               end of file before the end of the header), 12 "Unsupported
 *               version= %s", 8 "No variables found", 8 "No node
 *               coordinates found", 8 "Improper connectivity sharing",
 *               8 "Unsupported different packing strategies in shared
 *               variables", 8 "Coordinate components share among multiple
 *               regions", 8 "Unsupported forward definition of parent
 *               zone", 8 "Child coordinate not found in parent zone",
 *               8 "Unsupported connectivity sharing", 12 "Read zone data"
 *               (a data section cut short or missing), 12 "Improper zone
 *               size, zone= %s" (counts the file cannot hold), 12
 *               "Unsupported zone type= %d", 12 "Unsupported data format=
 *               %d", 12 "Improper share zone= %d", 12 "Improper parent
 *               zone= %d", 12 "Improper node= %d, zone= %s", 12 "Improper
 *               element= %d, zone= %s", 12 "Improper face nodes, zone= %s"
 *   Close, Append 8 "Library not open"
 *   SetParami   2 "type= %d"
 *   WriteModel  8 "Library not open" (not opened for writing), 5 "Connect
 *               object" (a model without a mesh)
 *   WriteState  8 "Library not open"
 *   Close after writing: 8 "Invalid node in element= %d, ix[%d]= %d", 8
 *               "Invalid adjacent elements on face [%d-%d-%d]" (the file is
 *               left as far as it was written), 6 "filename= %s" (a write
 *               of the output failed)
 *   SetStatus 8 "status= %d" (open); SetConnect 8 "Connect previously
 *   set" (open); and the frame's mode, function, entity-type, type and
 *   dataset-index messages.
 * Open with a status other than 1 prepares writing: models and states
 * handed to WriteModel and WriteState are kept in a scratch native library
 * beside the output (a name of its own, removed at Close), and Close writes
 * one version 112 file of them: a zone per element group (part and shape
 * family) and step, coordinates and results as floats in block packing,
 * later steps sharing the first step's coordinates and connectivity. The
 * type must be 23 for writing too; it is tested before the output file is
 * made, so a refused Open leaves an existing file as it was.
 *
 * Construct on NULL reports "Creation Failure" under "TecplotLib". */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_TecplotLib vdm_TecplotLib;

/* NULL when memory runs out (Construct reported). */
vdm_TecplotLib* vdm_TecplotLibBegin(void);
/* An open library is closed first. */
void vdm_TecplotLibEnd(vdm_TecplotLib* p);
void vdm_TecplotLibConstruct(vdm_TecplotLib* p);
void vdm_TecplotLibDestruct(vdm_TecplotLib* p);
void vdm_TecplotLibDataFun(vdm_TecplotLib* p, vdm_DataFun* df);

int vdm_TecplotLibError(vdm_TecplotLib* p);
void vdm_TecplotLibSetMode(vdm_TecplotLib* p, int mode, int value);
/* 0x10 double-precision coordinates, 0x2 double results, 0x20000
 * polygons and polyhedra turned into standard elements where possible. */
void vdm_TecplotLibSetFlags(vdm_TecplotLib* p, int flags);
void vdm_TecplotLibSetStatus(vdm_TecplotLib* p, int status);
void vdm_TecplotLibSetConnect(vdm_TecplotLib* p, vis_Connect* connect);
void vdm_TecplotLibGetConnect(vdm_TecplotLib* p, vis_Connect** connect);
void vdm_TecplotLibSetIdOffset(vdm_TecplotLib* p, int mode, int o1, int o2, int o3);
void vdm_TecplotLibSetFunction(vdm_TecplotLib* p, int functype, vdm_LibFrameProgressFn func,
                               void* data);
void vdm_TecplotLibSetProgress(vdm_TecplotLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_TecplotLibInterrupt(vdm_TecplotLib* p);
/* The names of the X, Y and Z coordinate variables; a NULL name leaves its
 * slot as it is, an empty one goes back to the usual names. */
void vdm_TecplotLibSetCoordNames(vdm_TecplotLib* p, const char* xname, const char* yname,
                                 const char* zname);

void vdm_TecplotLibOpen(vdm_TecplotLib* p, int idomain, const char* path, int type);
void vdm_TecplotLibClose(vdm_TecplotLib* p);
void vdm_TecplotLibAppend(vdm_TecplotLib* p, const char* path, int type);
void vdm_TecplotLibGetNumEntities(vdm_TecplotLib* p, int enttype, int* count);
void vdm_TecplotLibGetLibrary(vdm_TecplotLib* p, vdm_Library** library);
void vdm_TecplotLibGetNumDatasets(vdm_TecplotLib* p, int* count);
void vdm_TecplotLibGetNumAttributes(vdm_TecplotLib* p, int idst, int* count);
void vdm_TecplotLibGetAttVal(vdm_TecplotLib* p, int idst, int iatt, void* value);
void vdm_TecplotLibInqDataset(vdm_TecplotLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                              int* ncol, int* type);
void vdm_TecplotLibInqAttribute(vdm_TecplotLib* p, int idst, int iatt, char* name, int* length,
                                int* type);
void vdm_TecplotLibReadDataset(vdm_TecplotLib* p, int idst, void* values);
/* Does nothing: the library has no nested libraries. */
void vdm_TecplotLibLibDataset(vdm_TecplotLib* p, int oper, int idst);
/* type 1: the phase. */
void vdm_TecplotLibGetInteger(vdm_TecplotLib* p, int type, int* value);
/* type 2: the progress text; text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_TecplotLibGetString(vdm_TecplotLib* p, int type, char* text);
void vdm_TecplotLibQueryInt(vdm_TecplotLib* p, const void* what, int which, int* value);

/* type 1: element grouping, 0 (after Construct) a zone per part and shape
 * with pyramids and wedges among the bricks, otherwise a zone per part and
 * the family its shapes share (polygons or polyhedra for mixed ones). */
void vdm_TecplotLibSetParami(vdm_TecplotLib* p, int type, int value);
void vdm_TecplotLibWriteModel(vdm_TecplotLib* p, vis_Model* model);
/* Node and element results; histories and element-node results are passed
 * over without a word. */
void vdm_TecplotLibWriteState(vdm_TecplotLib* p, vis_RProp* rprop, vis_State* state);

#ifdef __cplusplus
}
#endif
