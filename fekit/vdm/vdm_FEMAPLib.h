#pragma once
/* vdm_FEMAPLib: the library of Femap neutral files (library type 37). Open
 * reads the whole file once: the header (block 100), nodes (403), elements
 * (404), coordinate systems (405), groups (408), constraint sets (506, read
 * at the end of the file), node lists (514), output sets (450) and output
 * vectors (451); other blocks are passed over. The model becomes the model
 * datasets of the table of contents, groups of output vectors become result
 * datasets, and ReadDataset reads a result's value lines again from the
 * file.
 *
 * On the shared frame (vdm_LibFrame.h) with these departures: Append always
 * fails with 8 "filename= %s, type= %d"; SetIdOffset does nothing; there is
 * no SetConnect and no LibDataset. SetFlags keeps bit 0x10 (double-precision
 * coordinates) and bit 0x100000 (complex results kept whole: a pair of
 * vectors becomes one dataset of complex storage). The progress text is
 * "blockid= %d" while blocks are read, then the title of the output vector
 * being turned into a dataset.
 *
 * Open refusals (under "vdm_FEMAPLibOpen"): 2 "type= %d" (closed), 6
 * "filename= %s" (open with nothing read), 8 "No nodes or elements defined",
 * 8 "Undefined element connection, element= %d, index= %d, node= %d"; 6
 * "Element= %d not valid" and 6 "Invalid string in blockid= 451" stop the
 * reading and keep what was read. ReadDataset: 1 "idst= %d"; 12 "Result at
 * node= %d for element= %d" for an element-node value at a position the
 * element lacks.
 *
 * vdm_FEMAPLibDataFun fills slots 1, 2, 3, 4, 6, 7, 9, 11, 13, 14, 17, 19,
 * 23-26 and 28-30 and stores NULL in 5, 8, 21 and 22. One thread. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_FEMAPLibio vdm_FEMAPLibio;
typedef struct vdm_FEMAPLibResults vdm_FEMAPLibResults;
typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_HashTable vsy_HashTable;

typedef struct vdm_FEMAPLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  int dbl;       /* flag bit 0x10 */
  int cplxwhole; /* flag bit 0x100000 */
  vdm_FEMAPLibio* io;
  vis_IdTran* nodeids;
  vis_IdTran* elemids;
  vis_GProp* gprop;
  vsy_HashTable* csys;          /* vis_CoordSys by id */
  vsy_HashTable* rcases;        /* vis_RCase by constraint-set id */
  vsy_HashTable* nodesets;      /* vis_IdTran by group id */
  vsy_HashTable* elemsets;      /* vis_IdTran by group id */
  vsy_HashTable* nodelists[4];  /* node value by node id, per list type */
  vdm_FEMAPLibResults* results; /* output sets, vectors, result datasets */
  int numdataset;
  char title[81];
  char version[9];
  double versionvalue;
  int params[2]; /* model parameter values 6 and 3 */
} vdm_FEMAPLib;

/* NULL when memory runs out (Construct reported). */
vdm_FEMAPLib* vdm_FEMAPLibBegin(void);
void vdm_FEMAPLibEnd(vdm_FEMAPLib* p);
void vdm_FEMAPLibConstruct(vdm_FEMAPLib* p);
void vdm_FEMAPLibDestruct(vdm_FEMAPLib* p);
void vdm_FEMAPLibDataFun(vdm_FEMAPLib* p, vdm_DataFun* df);

void vdm_FEMAPLibSetMode(vdm_FEMAPLib* p, int mode, int value);
void vdm_FEMAPLibSetFlags(vdm_FEMAPLib* p, int flags);
void vdm_FEMAPLibOpen(vdm_FEMAPLib* p, int idomain, const char* path, int type);
void vdm_FEMAPLibClose(vdm_FEMAPLib* p);
void vdm_FEMAPLibGetNumEntities(vdm_FEMAPLib* p, int enttype, int* count);
void vdm_FEMAPLibGetLibrary(vdm_FEMAPLib* p, vdm_Library** library);
void vdm_FEMAPLibReadDataset(vdm_FEMAPLib* p, int idst, void* data);
void vdm_FEMAPLibSetStatus(vdm_FEMAPLib* p, int status);
void vdm_FEMAPLibAppend(vdm_FEMAPLib* p, const char* path, int type);
int vdm_FEMAPLibError(vdm_FEMAPLib* p);
void vdm_FEMAPLibSetIdOffset(vdm_FEMAPLib* p, int rule, int o1, int o2, int o3);
void vdm_FEMAPLibGetConnect(vdm_FEMAPLib* p, vis_Connect** mesh);
void vdm_FEMAPLibGetAttVal(vdm_FEMAPLib* p, int idst, int iatt, void* value);
void vdm_FEMAPLibGetNumDatasets(vdm_FEMAPLib* p, int* count);
void vdm_FEMAPLibGetNumAttributes(vdm_FEMAPLib* p, int idst, int* count);
void vdm_FEMAPLibInqDataset(vdm_FEMAPLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                            int* ncol, int* type);
void vdm_FEMAPLibInqAttribute(vdm_FEMAPLib* p, int idst, int iatt, char* name, int* length,
                              int* type);
void vdm_FEMAPLibGetInteger(vdm_FEMAPLib* p, int type, int* value);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_FEMAPLibGetString(vdm_FEMAPLib* p, int type, char* text);
void vdm_FEMAPLibQueryInt(vdm_FEMAPLib* p, const void* what, int which, int* answer);
void vdm_FEMAPLibSetFunction(vdm_FEMAPLib* p, int functype, vdm_LibFrameProgressFn func,
                             void* data);
void vdm_FEMAPLibSetProgress(vdm_FEMAPLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_FEMAPLibInterrupt(vdm_FEMAPLib* p);

/* The known output-vector titles: the number of rows, and row i (0-based;
 * NULL outside). Qualifiers unused are 0; text is "" when the row has
 * none. */
typedef struct vdm_FEMAPLibQuantity {
  const char* title;
  int root;
  int nqual;
  int qual[2];
  const char* text;
  int vclass;   /* values per entity: 1, 3, 6 or 8 */
  int position; /* component position within the class */
  int section;  /* 0 none, -1 bottom, -2 top, -3 middle, 1..4 bar stress point */
} vdm_FEMAPLibQuantity;
int vdm_FEMAPLibNumQuantities(void);
const vdm_FEMAPLibQuantity* vdm_FEMAPLibGetQuantity(int i);
/* The row of a title, looked up in upper case; NULL when not known. */
const vdm_FEMAPLibQuantity* vdm_FEMAPLibFindQuantity(const char* title);

#ifdef __cplusplus
}
#endif
