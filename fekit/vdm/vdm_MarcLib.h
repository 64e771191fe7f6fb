#pragma once
/* vdm_MarcLib: the library of Marc post files (library type 27). One record is
 * one part object: the mesh of one post file (or of one remeshed stretch of it)
 * with its node and element ids, sets, coordinate systems, contact bodies,
 * global properties and the catalogues of the results the file holds.
 *
 * The record carries what the post-file parse fills (vdm_MarcLib_ReadPostFile
 * in vdm_MarcLib_p.h). On the shared frame (vdm_LibFrame.h), Open reads one
 * post file, or the domain files of a decomposed job, each further mesh of a
 * remeshed analysis a part behind a "REMESH.L:%d" library dataset (every domain
 * file's stretch of a mesh going to that mesh's part), and declares its model
 * datasets: coordinate systems, the mesh (element flags 0x401, 0x421
 * for a two-dimensional part, with 0x200000 under flag bit 0x800), node sets
 * (kind 1021), element sets (1019) and the global properties; ReadDataset reads
 * them back. After them come the results of every increment in file order (per
 * element group an element-node dataset, each element's point values averaged
 * onto its nodes; per nodal group a nodal dataset, components 4-6 from a
 * completing code) and the contact-body histories "HIST.<root>.CPR:%d" with
 * "HIST.TIME.T".
 *
 * Refusals under "vdm_MarcLibOpen": the frame's domain, type and already-open
 * checks; 6 or 12 "filename= %s" when the file cannot be opened or is no post
 * file (closed); the parse's failures (open with what was read); 8 "No nodes or
 * elements defined" and the undefined-connection report (open). A second Open
 * starts from empty model objects. Append always fails with 8 "Not supported";
 * SetStatus accepts 1 only (8 "status= %d"). Close keeps nothing of the file.
 *
 * vdm_MarcLibDataFun fills slots 1-4, 6, 7, 9, 11, 13, 14, 17, 19, 23-26 and
 * 28-30, and stores NULL in 5, 8, 21 and 22. One thread. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_MarcLibPost vdm_MarcLibPost;
typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_Dictionary vsy_Dictionary;

typedef struct vdm_MarcLib vdm_MarcLib;
struct vdm_MarcLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  int numdataset;
  vis_GProp* gprop;
  vis_IdTran* nodeids;          /* node index -> id */
  vis_IdTran* elemids;          /* element index -> id */
  vsy_HashTable* elemsets;      /* vis_IdTran of element indices, by set number */
  vsy_Dictionary* elemsetnames; /* the same sets by name */
  vsy_HashTable* nodesets;      /* vis_IdTran of node indices, by set number */
  vsy_Dictionary* nodesetnames;
  vsy_HashTable* csys;  /* vis_CoordSys by system number */
  vsy_HashTable* asurf; /* vis_ASurf by contact body number */
  vsy_HashTable* cpair; /* vis_CPair by contact body number */
  int dim;              /* 3, or 2 once a two-dimensional element type is met */
  int numbody;
  int numdomain;
  int curdomain; /* 1-based */
  int revision;
  char revtext[16];
  char title[81];        /* blank filled */
  int remeshnext;        /* another mesh follows the part's end */
  int64_t remeshstart;   /* where it begins */
  int inherited;         /* the part starts with the increment header before it */
  vdm_MarcLib* root;     /* NULL in the root part */
  vdm_MarcLib* current;  /* the part in use */
  vdm_MarcLibPost* post; /* per-domain counts and the result catalogues */
};

/* NULL when memory runs out ("Creation Failure" reported). End(NULL) does
 * nothing. */
vdm_MarcLib* vdm_MarcLibBegin(void);
void vdm_MarcLibEnd(vdm_MarcLib* p);
void vdm_MarcLibConstruct(vdm_MarcLib* p);
void vdm_MarcLibDestruct(vdm_MarcLib* p);
void vdm_MarcLibDataFun(vdm_MarcLib* p, vdm_DataFun* df);

void vdm_MarcLibSetMode(vdm_MarcLib* p, int mode, int value);
void vdm_MarcLibSetFlags(vdm_MarcLib* p, int flags);
void vdm_MarcLibOpen(vdm_MarcLib* p, int idomain, const char* path, int type);
void vdm_MarcLibClose(vdm_MarcLib* p);
void vdm_MarcLibGetNumEntities(vdm_MarcLib* p, int enttype, int* count);
void vdm_MarcLibGetLibrary(vdm_MarcLib* p, vdm_Library** library);
void vdm_MarcLibReadDataset(vdm_MarcLib* p, int idst, void* data);
void vdm_MarcLibSetStatus(vdm_MarcLib* p, int status);
void vdm_MarcLibAppend(vdm_MarcLib* p, const char* path, int type);
/* The own error code, cleared. */
int vdm_MarcLibError(vdm_MarcLib* p);
void vdm_MarcLibSetIdOffset(vdm_MarcLib* p, int mode, int a, int b, int c);
/* The mesh an appending library shares (the frame's SetConnect). */
void vdm_MarcLibSetConnect(vdm_MarcLib* p, vis_Connect* mesh);
void vdm_MarcLibGetConnect(vdm_MarcLib* p, vis_Connect** mesh);
void vdm_MarcLibGetAttVal(vdm_MarcLib* p, int idst, int iatt, void* value);
void vdm_MarcLibGetNumDatasets(vdm_MarcLib* p, int* count);
void vdm_MarcLibGetNumAttributes(vdm_MarcLib* p, int idst, int* count);
void vdm_MarcLibInqDataset(vdm_MarcLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type);
void vdm_MarcLibInqAttribute(vdm_MarcLib* p, int idst, int iatt, char* name, int* length,
                             int* type);
void vdm_MarcLibGetInteger(vdm_MarcLib* p, int type, int* value);
void vdm_MarcLibGetString(vdm_MarcLib* p, int type, char* text);
/* oper 1 enters the remeshing part behind library dataset idst, 2 goes back to
 * its root, 3 to the root; every later call then works on that part. */
void vdm_MarcLibLibDataset(vdm_MarcLib* p, int oper, int idst);
void vdm_MarcLibQueryInt(vdm_MarcLib* p, const void* what, int which, int* answer);
void vdm_MarcLibSetFunction(vdm_MarcLib* p, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_MarcLibSetProgress(vdm_MarcLib* p, vdm_LibFrameProgressFn func, void* data);
void vdm_MarcLibInterrupt(vdm_MarcLib* p);

#ifdef __cplusplus
}
#endif
