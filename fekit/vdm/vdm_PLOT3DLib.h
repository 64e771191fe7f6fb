#pragma once
/* vdm_PLOT3DLib: the library of PLOT3D grid and solution files (library
 * type 3). Open type 2 reads a grid file into the mesh: one part per grid,
 * structured grids (two- and three-dimensional, whole or plane by plane)
 * as quadrilaterals or hexahedra with their boundary edge or face sets
 * "set %d" (lines for j = 1), unstructured grids as triangles and
 * tetrahedra. A solution file is appended to an open grid library (Append
 * with type 3): a second PLOT3D library is opened on it with type 3 and the
 * grid library's mesh, and its nodal datasets follow the grid's own: a q
 * file gives density "DENS.N", momentum "P.N" and energy density
 * "ENERGY_DENSITY.N"; a function file one dataset of the result kind given
 * by SetResultType with each grid's first variable. Open type 3 refuses a
 * solution whose grids do not match the mesh (8 "Incompatible model").
 *
 * The open state holds the Open type (2 or 3); another Open type leaves the
 * library open with an empty table of contents. Destruct releases no open
 * file, mesh or set table: close the library before ending it.
 *
 * Refusals (under the vdm_PLOT3DLib... names; reads under
 * "vdm_PLOT3DLib_OpenGrid" and "vdm_PLOT3DLib_OpenSolution"):
 *   Open   8 "Multiple domains not supported", 8 "Library already open",
 *          6 "filename= %s"; grid: 12 "Initial file check", 8 "One
 *          dimensional format not supported", 12 "Read dimensions", 12
 *          "Read coordinates"; solution: 12 "Solution not appended", 12
 *          "Initial file check", 12 "Read dimensions", 8 "Incompatible
 *          model". After a failed read the library stays open.
 *   Close, Append 8 "Library not open"; Append the list's code "filename= %s"
 *   ReadDataset 1 "idst= %d"; 12 "Read solution" when a solution value
 *          cannot be read (what was read stays in the buffer)
 *   SetGridType 2 "gtype= %d", 1 "dime= %d"; SetResultType 2 "Result file
 *          type"; and the frame's mode, status, function and entity-type
 *          messages.
 * Construct on NULL reports "Creation Failure" under "PLOT3DLib". */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_PLOT3DLib vdm_PLOT3DLib;

/* NULL when memory runs out (Construct reported). */
vdm_PLOT3DLib* vdm_PLOT3DLibBegin(void);
void vdm_PLOT3DLibEnd(vdm_PLOT3DLib* p);
void vdm_PLOT3DLibConstruct(vdm_PLOT3DLib* p);
void vdm_PLOT3DLibDestruct(vdm_PLOT3DLib* p);
void vdm_PLOT3DLibDataFun(vdm_PLOT3DLib* p, vdm_DataFun* df);

/* gtype 0 detect, 1 single grid, 2 multiple grids; dime 0 detect, 1..3
 * whole of that dimension, 4 three-dimensional planes, 5 unstructured;
 * iblank nonzero: IBLANK values present. For the next Open. */
void vdm_PLOT3DLibSetGridType(vdm_PLOT3DLib* p, int gtype, int dime, int iblank);
/* type 1 q file, 2 function file; kind: the function file's quantity. */
void vdm_PLOT3DLibSetResultType(vdm_PLOT3DLib* p, int type, int kind);

void vdm_PLOT3DLibSetMode(vdm_PLOT3DLib* p, int mode, int value);
void vdm_PLOT3DLibSetFlags(vdm_PLOT3DLib* p, int flags);
void vdm_PLOT3DLibOpen(vdm_PLOT3DLib* p, int idomain, const char* path, int type);
void vdm_PLOT3DLibClose(vdm_PLOT3DLib* p);
void vdm_PLOT3DLibGetNumEntities(vdm_PLOT3DLib* p, int enttype, int* count);
void vdm_PLOT3DLibGetLibrary(vdm_PLOT3DLib* p, vdm_Library** library);
void vdm_PLOT3DLibReadDataset(vdm_PLOT3DLib* p, int idst, void* data);
void vdm_PLOT3DLibSetStatus(vdm_PLOT3DLib* p, int status);
void vdm_PLOT3DLibAppend(vdm_PLOT3DLib* p, const char* path, int type);
int vdm_PLOT3DLibError(vdm_PLOT3DLib* p);
void vdm_PLOT3DLibSetIdOffset(vdm_PLOT3DLib* p, int rule, int o1, int o2, int o3);
void vdm_PLOT3DLibSetConnect(vdm_PLOT3DLib* p, vis_Connect* mesh);
void vdm_PLOT3DLibGetConnect(vdm_PLOT3DLib* p, vis_Connect** mesh);
void vdm_PLOT3DLibGetAttVal(vdm_PLOT3DLib* p, int idst, int iatt, void* value);
void vdm_PLOT3DLibGetNumDatasets(vdm_PLOT3DLib* p, int* count);
void vdm_PLOT3DLibGetNumAttributes(vdm_PLOT3DLib* p, int idst, int* count);
void vdm_PLOT3DLibInqDataset(vdm_PLOT3DLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                             int* ncol, int* type);
void vdm_PLOT3DLibInqAttribute(vdm_PLOT3DLib* p, int idst, int iatt, char* name, int* length,
                               int* type);
void vdm_PLOT3DLibGetInteger(vdm_PLOT3DLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_PLOT3DLibGetString(vdm_PLOT3DLib* p, int type, char* text);
void vdm_PLOT3DLibQueryInt(vdm_PLOT3DLib* p, const void* what, int which, int* answer);
void vdm_PLOT3DLibSetFunction(vdm_PLOT3DLib* p, int functype, vdm_LibFrameProgressFn func,
                              void* data);
void vdm_PLOT3DLibSetProgress(vdm_PLOT3DLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_PLOT3DLibInterrupt(vdm_PLOT3DLib* p);

#ifdef __cplusplus
}
#endif
