#pragma once
/* vdm_CGNSVLib: the library of CGNS files (library type 26), read through
 * the CGNS mid-level library, HDF5 and ADF files alike. Open reads the
 * structure of one base: every zone's vertices (structured zones of one to
 * three index dimensions and unstructured zones), the coordinates
 * (Cartesian, cylindrical about z or x, spherical), the 1-to-1 and abutting
 * interfaces (their node pairs merged, or kept apart as line elements with
 * flag 0x40000 and for periodic interfaces), the element sections (every
 * standard type, MIXED, NGON_n and NFACE_n) and overset holes, and declares
 * the model datasets. A file with several bases lists one library dataset
 * "MESH.L:%d" for each further base, opened by LibDataset operation 1. A
 * decomposed model (SetSearch 1-3) reads its numbered sibling files into the
 * same model.
 *
 * Refusals (under the vdm_CGNSVLib... names; base step failures under
 * "vdm_CGNSVLib_Open"; the CGNS text follows "CGNS Error: "):
 *   Open        8 "Multiple domains not supported", 8 "Library already
 *               open", 6 "filename= %s\nCGNS Error: %s" (the CGNS library's
 *               text names the file by its path, whatever its length), 6
 *               "filename= %s\nThe CGNS library failed on this file" (the
 *               library died opening it in a child process), 6 "Base not found",
 *               6 "No zones found", 8 "No nodes or elements defined",
 *               6 for every unreadable or inconsistent node, naming the zone
 *               and the item (limits: "Internal node limit of 2000000000
 *               reached", "Internal element limit of 2000000000 reached";
 *               "Invalid shape= %d"; "Invalid number of coordinates= %d")
 *   Close, Append 8 "Library not open"; Append 8 "Append not supported for
 *               decomposed models", 8 "Append not supported for multiple
 *               bases"
 *   SetStatus 8 "status= %d", SetConnect 8 "Connect previous set" (open);
 *   SetSearch 2 "search= %d"; SetWriteFileType 2 "type= %d"; ReadDataset
 *   and LibDataset 1 "idst= %d"; LibDataset 8 "Dataset is not library",
 *   8 "Base has no zones", 2 "oper= %d"; and the frame's mode, function,
 *   entity-type and type messages.
 * Construct on NULL reports "Creation Failure" under "CGNSVLib".
 *
 * The record is opaque; everything goes through these functions or the
 * operation table that vdm_CGNSVLibDataFun fills. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_CGNSVLib vdm_CGNSVLib;

/* NULL when memory runs out (Construct reported). */
vdm_CGNSVLib* vdm_CGNSVLibBegin(void);
void vdm_CGNSVLibEnd(vdm_CGNSVLib* p);
void vdm_CGNSVLibConstruct(vdm_CGNSVLib* p);
void vdm_CGNSVLibDestruct(vdm_CGNSVLib* p);
void vdm_CGNSVLibDataFun(vdm_CGNSVLib* p, vdm_DataFun* df);

int vdm_CGNSVLibError(vdm_CGNSVLib* p);
void vdm_CGNSVLibSetMode(vdm_CGNSVLib* p, int mode, int value);
/* 0x10 double-precision coordinates, 0x2 double results, 0x8000 BCs written
 * as vertex lists, 0x40000 interface nodes kept apart. */
void vdm_CGNSVLibSetFlags(vdm_CGNSVLib* p, int flags);
void vdm_CGNSVLibSetStatus(vdm_CGNSVLib* p, int status);
void vdm_CGNSVLibSetConnect(vdm_CGNSVLib* p, vis_Connect* connect);
void vdm_CGNSVLibGetConnect(vdm_CGNSVLib* p, vis_Connect** connect);
void vdm_CGNSVLibSetIdOffset(vdm_CGNSVLib* p, int mode, int o1, int o2, int o3);
void vdm_CGNSVLibSetFunction(vdm_CGNSVLib* p, int functype, vdm_LibFrameProgressFn func,
                             void* data);
void vdm_CGNSVLibSetProgressFunction(vdm_CGNSVLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_CGNSVLibAbort(vdm_CGNSVLib* p);
/* 0 one file; 1 numbered sibling folders holding the same file name; 2
 * numbered sibling folders holding "name.cgns.N"; 3 "name.cgns.N" files
 * beside the file opened. */
void vdm_CGNSVLibSetSearch(vdm_CGNSVLib* p, int search);
void vdm_CGNSVLibSetWriteFileType(vdm_CGNSVLib* p, int type);

void vdm_CGNSVLibOpen(vdm_CGNSVLib* p, int domain, const char* filename, int type);
void vdm_CGNSVLibClose(vdm_CGNSVLib* p);
void vdm_CGNSVLibAppend(vdm_CGNSVLib* p, const char* filename, int type);
void vdm_CGNSVLibGetNumEntities(vdm_CGNSVLib* p, int entitytype, int* count);
void vdm_CGNSVLibGetLibrary(vdm_CGNSVLib* p, vdm_Library** library);
void vdm_CGNSVLibGetNumDatasets(vdm_CGNSVLib* p, int* count);
void vdm_CGNSVLibGetNumAttributes(vdm_CGNSVLib* p, int idst, int* count);
void vdm_CGNSVLibGetAttVal(vdm_CGNSVLib* p, int idst, int iatt, void* value);
void vdm_CGNSVLibInqDataset(vdm_CGNSVLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                            int* ncol, int* type);
void vdm_CGNSVLibInqAttribute(vdm_CGNSVLib* p, int idst, int iatt, char* name, int* length,
                              int* type);
void vdm_CGNSVLibReadDataset(vdm_CGNSVLib* p, int idst, void* values);
/* 1 opens the base of library dataset idst; 2 and 3 return to the main
 * record. */
void vdm_CGNSVLibLibDataset(vdm_CGNSVLib* p, int oper, int idst);
/* WriteModel (status 2): the model as one base "Base" and one unstructured
 * zone "Zone": coordinates (RealDouble with flag 0x10), one section per
 * part (MIXED, boundary elements first; polygons "-Pg" and polyhedra "-IF"
 * faces and "-Ph" cells as NGON_n/NFACE_n), units and axisymmetry. Code 6
 * "Dataset type not CGNS", "Model has no connect object", "No supported
 * element" and "Unable to ...\nCGNS Error: %s".
 * WriteState: node results as a Vertex flow solution "FlowSolution.N<ids>",
 * others as a CellCenter one "FlowSolution.E<ids>" holding one value per
 * zone cell; one field per component. Code 5 "GridFun object"; code 6
 * "Unable to write FlowSolution %s\nCGNS Error: %s" and "Unable to write
 * %s\nCGNS Error: %s". Close writes the time values and solution names as
 * iterative data. */
void vdm_CGNSVLibWriteModel(vdm_CGNSVLib* p, vis_Model* model);
void vdm_CGNSVLibWriteState(vdm_CGNSVLib* p, vis_RProp* rprop, vis_State* state);
/* type 1: the phase. */
void vdm_CGNSVLibGetInteger(vdm_CGNSVLib* p, int type, int* value);
/* type 2: the progress text; text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_CGNSVLibGetString(vdm_CGNSVLib* p, int type, char* text);
void vdm_CGNSVLibQueryInt(vdm_CGNSVLib* p, const void* what, int which, int* value);

/* The boundary-feature code of a part name: "wall" 3, "far-field" 9,
 * "symmetry" 7, "pressure-outlet" 5, "outlet" 16, "pressure-inlet" 4,
 * "inlet" 10, else 0 (the first test that holds). */
void vdm_CGNSVLib_BCCodeFromName(vdm_CGNSVLib* p, const char* name, int* code);

#ifdef __cplusplus
}
#endif
