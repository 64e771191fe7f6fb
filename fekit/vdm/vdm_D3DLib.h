#pragma once
/* vdm_D3DLib: the kit's library of LS-DYNA databases (library type 7). It
 * opens a d3plot database (type 7) with its family members and the
 * adaptive successors found beside it ("%s%c%c" with two letters a..z, each
 * a nested library behind a library dataset "REMESH.L:%d"), reads the 64
 * control words and the geometry into a vis_Connect, and declares the model
 * datasets (the mesh, the global properties and "ELEM.SECT.E", with
 * "ELEM.SECT.E:1" when shells carry strains at two surfaces). It then walks
 * the states across the family members without reading their values: the
 * part names after the base member's end marker, and per state the nodal
 * datasets (X.N, TEMP.N, HEAT_FLUX.N, V.N or TEMP_GRAD.N, A.N; complex in a
 * FILETYPE-21 database), the deletion flags (DELETED.N, DELETED.E), the
 * element results of the state's element block (S.E, E.[EQUIV,PLAST].E, the
 * fluid values of solids, SFM.E, THICKNESS.E, SDV.[SHELL].E, SE.E, E.E;
 * sectioned by "ELEM.SECT.E" or "ELEM.SECT.E:1" where shells have points or
 * beams integration points), the SPH values behind them and the airbag
 * particles (ID.[Gas].PCL, MASS.PCL, X.PCL, V.PCL), each with "Time" and the
 * energies and momenta the globals hold ("Frequency" for FILETYPE 11, 21, 23)
 * and "DataSource", read on request from the recorded place. At the end of
 * the Open the force files found beside the database are parsed: "swforc"
 * (spot welds: histories HIST.SF.[AXIAL,WELD].E, HIST.SF.[SHEAR,WELD].E,
 * HIST.LENGTH.[WELD].E and their step datasets; a weld that is no element
 * gives nothing) and "ncforc" (FORCE.[CONTACT].N and PRES.[CONTACT].N per
 * output block, numbered by state and block within it), with their id, step
 * and time lists ("INDX.ELEM.T:%d", "INDX.NODE.T:%d", "HIST.STEP.T:%d",
 * "HIST.TIME.T:%d"). Rigid shells
 * (material type 20) have no values and keep the fill. "PARAMETER.INT.T" and
 * "PARAMETER.HOL.T" hold the counts, title, "LS/DYNA" and the version. The
 * walk refuses 12 "Time
 * word" and "Global variables", keeping the states before; a failed read
 * inside ReadDataset reports 12 "Read dataset" and keeps what was read. A
 * time-history database (type 32) opens with the same control words and
 * mesh; its range block is passed over. Type 45 (compressed databases) and
 * compressed files are refused: 6 "QOZ_LIBAPI_FEMZIP support not compiled".
 *
 * The file access is vdm_D3DLibio's: 4- or 8-byte words in either byte
 * order. Open refuses a file that fails the header check with code 12 and an
 * empty message, leaving the library closed and no file open. Inside the
 * geometry everything is reported under vdm_D3DLib_OpenLSTC3D:
 *   8  "Number of nodes is zero", "Number of elements is zero" (the library
 *      stays open, without datasets);
 *   12 "Control word= %d" for a negative count (or an element total beyond
 *      the kit's numbering): the library is closed again;
 *   12 "Read geometry" for a geometry cut short (a count asking for more
 *      words than the file has left), and 8 "Undefined element connection,
 *      ..." for a node number outside 1..numnp: the Open stops, the library
 *      stays open with the nodes and elements read.
 * Nothing is allocated from a count before the words it needs are known to
 * be in the file.
 *
 * Settings: flag 0x10 keeps node coordinates in double precision; modes 1
 * (undefined-value fill) and 2 (the caller keeps the mesh GetConnect hands
 * out); vdm_D3DLibSetSearch 1/2 searches or not for "swforc", 3/4 for
 * "ncforc". The frame's conventions hold for the rest (vdm_LibFrame.h),
 * reported under the vdm_D3DLib... names.
 *
 * vdm_D3DLibDataFun fills slots 1-4, 6, 7, 9, 11, 13, 14, 17, 19, 20, 23-26,
 * 28-30 and stores NULL in 5, 8, 21 and 22. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_D3DLib vdm_D3DLib;
typedef struct vis_GProp vis_GProp;

/* NULL when memory runs out ("Creation Failure" under "D3DLib", code 4). */
vdm_D3DLib* vdm_D3DLibBegin(void);
void vdm_D3DLibEnd(vdm_D3DLib* p);
void vdm_D3DLibDataFun(vdm_D3DLib* p, vdm_DataFun* df);

void vdm_D3DLibSetMode(vdm_D3DLib* p, int mode, int value);
void vdm_D3DLibSetFlags(vdm_D3DLib* p, int flags);
void vdm_D3DLibSetStatus(vdm_D3DLib* p, int status);
void vdm_D3DLibSetFunction(vdm_D3DLib* p, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_D3DLibSetProgress(vdm_D3DLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_D3DLibInterrupt(vdm_D3DLib* p);
void vdm_D3DLibSetSearch(vdm_D3DLib* p, int search);
void vdm_D3DLibSetIdOffset(vdm_D3DLib* p, int rule, int o1, int o2, int o3);
void vdm_D3DLibOpen(vdm_D3DLib* p, int idomain, const char* path, int type);
void vdm_D3DLibClose(vdm_D3DLib* p);
void vdm_D3DLibAppend(vdm_D3DLib* p, const char* path, int type);
int vdm_D3DLibError(vdm_D3DLib* p);
void vdm_D3DLibGetNumEntities(vdm_D3DLib* p, int enttype, int* count);
void vdm_D3DLibGetLibrary(vdm_D3DLib* p, vdm_Library** library);
void vdm_D3DLibGetConnect(vdm_D3DLib* p, vis_Connect** mesh);
/* The global properties of the current level (title, "LS/DYNA", version
 * text, open type). */
void vdm_D3DLibGetGProp(vdm_D3DLib* p, vis_GProp** gprop);
void vdm_D3DLibReadDataset(vdm_D3DLib* p, int idst, void* data);
void vdm_D3DLibLibDataset(vdm_D3DLib* p, int oper, int idst);
void vdm_D3DLibGetNumDatasets(vdm_D3DLib* p, int* count);
void vdm_D3DLibGetNumAttributes(vdm_D3DLib* p, int idst, int* count);
void vdm_D3DLibGetAttVal(vdm_D3DLib* p, int idst, int iatt, void* value);
void vdm_D3DLibInqDataset(vdm_D3DLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_D3DLibInqAttribute(vdm_D3DLib* p, int idst, int iatt, char* name, int* length, int* type);
void vdm_D3DLibGetInteger(vdm_D3DLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_D3DLibGetString(vdm_D3DLib* p, int type, char* text);
void vdm_D3DLibQueryInt(vdm_D3DLib* p, const void* what, int which, int* answer);
/* The object and its decoded control words on the kit's print file. */
void vdm_D3DLibPrint(vdm_D3DLib* p);

#ifdef __cplusplus
}
#endif
