#pragma once
/* vdm_NatLib: the kit's own library file (library type 1), read and
 * written. The file is a block file (vdm_NatLibio) holding one base record,
 * two directory arrays (the first block of every dataset's header record
 * and its size), a header record per dataset with its attributes and one
 * data space per dataset. Files of kinds 0, 1 and 2 and of versions 1 to 5
 * are read, in either byte order; new files are kind 2, version 5. A
 * dataset's header record is written by Update (Close runs it when the
 * library was modified); a header that an attribute was added to or set on
 * after its last write is written again.
 *
 * The node and element counts are the columns of the table's "X.N" and
 * "ELEM.NODE.EL" (else the first two values of "PARAMETER.INT.T"). A library
 * whose own datasets give no model counts again after an Append, so the
 * model of the appended files loads through it.
 *
 * Refusals (under the vdm_NatLib... names; the block file's code where it
 * failed):
 *   Open        8 "Multiple domains not supported", 8 "Library already
 *               open", 8 "QOZ_LIBAPI_HDF5 support not compiled" (type 54),
 *               2 "type= %d", 6 "filename= %s" (the library stays closed),
 *               "Allocation", "Read base size", "Read dataset offset",
 *               "Read dataset size", "Read dataset", 12 "Unrecognized
 *               version number", 12 "File size" (a count or length the file
 *               cannot hold)
 *   DefDataset  1 "Zero Dataset length"; 8 "Library datasets not supported
 *               in VDM_NATIVE"; "Dataset allocation"
 *   DefAttribute, SetAttVal, ReadDataset, ReadDatasetCols, WriteDataset
 *               1 "idst= %d"; SetAttVal 1 "iatt= %d"
 *   WriteDataset, Update 8 "Write operation not permitted" (version not 5)
 *   ReadDatasetCols 8 "ReadDatasetCols not supported" (own datasets)
 *   Update      "Write base size", "Write dataset information", "Disk write
 *               offsets", "Disk write sizes", "Disk update"
 *   LibDataset  8 "No library found with idst= %d", 8 "NatLibLibdataset
 *               PUSH not called", 2 "oper= %d"
 *   and the frame's mode, status, entity-type, type and append messages.
 * Construct on NULL reports "Creation Failure" under "NatLib". */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NatLibio vdm_NatLibio;
typedef struct vdm_LMan vdm_LMan;

typedef struct vdm_NatLib {
  vdm_Library* library; /* the top library while open */
  vdm_LibFrame frame;
  vdm_Library* current;
  vdm_NatLibio* io;
  int kind;     /* block file kind 0, 1, 2 */
  int linksize; /* L */
  int word;     /* W: 4 in kind 0, else 8 */
  int version;
  int namew, attnamew, attvalw; /* N, A, V */
  int order;                    /* of the native records: 1 little-endian */
  int machine;                  /* this machine's order */
  int64_t basepos, basesize, baselen;
  int64_t offpos, offsize, sizpos, sizsize;
  int64_t capacity; /* C */
  int64_t* offs;    /* C entries each */
  int64_t* sizes;
  int n;       /* datasets of the file */
  int written; /* header records written by the last update */
  int modified;
  int word7;
  int stamps[12]; /* creation d, m, y, s, m, h; second stamp */
  int mode5;
  int bit80;
  int depth;
  int64_t filesize; /* of an existing file at Open */
  vis_Model* model; /* for appended files */
  vdm_LMan* lman;
  vdm_DataFun* self;
  int nconnsizes; /* stored only */
  int* connsizes;
} vdm_NatLib;

/* NULL when memory runs out (Construct reported). */
vdm_NatLib* vdm_NatLibBegin(void);
void vdm_NatLibEnd(vdm_NatLib* p);
void vdm_NatLibConstruct(vdm_NatLib* p);
void vdm_NatLibDestruct(vdm_NatLib* p);
void vdm_NatLibDataFun(vdm_NatLib* p, vdm_DataFun* df);

void vdm_NatLibSetMode(vdm_NatLib* p, int mode, int value);
void vdm_NatLibSetFlags(vdm_NatLib* p, int flags);
void vdm_NatLibOpen(vdm_NatLib* p, int idomain, const char* path, int type);
void vdm_NatLibClose(vdm_NatLib* p);
void vdm_NatLibDefDataset(vdm_NatLib* p, const char* name, int64_t lrec, int nrow, int ncol,
                          int type, int* idst);
void vdm_NatLibGetNumEntities(vdm_NatLib* p, int enttype, int* count);
void vdm_NatLibGetLibrary(vdm_NatLib* p, vdm_Library** library);
void vdm_NatLibWriteDataset(vdm_NatLib* p, int idst, const void* data);
void vdm_NatLibReadDataset(vdm_NatLib* p, int idst, void* data);
void vdm_NatLibUpdate(vdm_NatLib* p);
/* Any status while closed: 0 open or create, 1 read, 2 new, 3 update. */
void vdm_NatLibSetStatus(vdm_NatLib* p, int status);
void vdm_NatLibAppend(vdm_NatLib* p, const char* path, int type);
int vdm_NatLibError(vdm_NatLib* p);
void vdm_NatLibSetIdOffset(vdm_NatLib* p, int rule, int o1, int o2, int o3);
void vdm_NatLibSetConnect(vdm_NatLib* p, vis_Connect* mesh);
void vdm_NatLibGetConnect(vdm_NatLib* p, vis_Connect** mesh);
void vdm_NatLibLibDataset(vdm_NatLib* p, int oper, int idst);
void vdm_NatLibDefAttribute(vdm_NatLib* p, int idst, const char* name, int length, int type,
                            int* iatt);
void vdm_NatLibSetAttVal(vdm_NatLib* p, int idst, int iatt, const void* value);
void vdm_NatLibGetAttVal(vdm_NatLib* p, int idst, int iatt, void* value);
void vdm_NatLibGetNumDatasets(vdm_NatLib* p, int* count);
void vdm_NatLibGetNumAttributes(vdm_NatLib* p, int idst, int* count);
void vdm_NatLibInqDataset(vdm_NatLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_NatLibInqAttribute(vdm_NatLib* p, int idst, int iatt, char* name, int* length, int* type);
/* type 1 the phase; -1 base word 7; -2, -3 the creation date and time;
 * -4, -5 the second stamp (three ints each). */
void vdm_NatLibGetInteger(vdm_NatLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_NatLibGetString(vdm_NatLib* p, int type, char* text);
void vdm_NatLibQueryInt(vdm_NatLib* p, const void* what, int which, int* answer);
void vdm_NatLibBeginGroup(vdm_NatLib* p, const char* title);
void vdm_NatLibEndGroup(vdm_NatLib* p);
void vdm_NatLibReadDatasetCols(vdm_NatLib* p, int idst, int nids, const int* ids, void* data,
                               int64_t* positions);

void vdm_NatLibSetFunction(vdm_NatLib* p, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_NatLibSetProgress(vdm_NatLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_NatLibInterrupt(vdm_NatLib* p);
/* The datasets the library serves (its own and those of appended files). */
int vdm_NatLibGetDatasetCount(vdm_NatLib* p);
/* Stored for the HDF5 variant only; nothing in this build uses them. */
void vdm_NatLibSetElemConnSizes(vdm_NatLib* p, int n, int* sizes);

#ifdef __cplusplus
}
#endif
