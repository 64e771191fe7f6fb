#pragma once
// Kit-internal: the record of the Patran library and the steps of its neutral-file read,
// shared by the library's source files.
#include <stdint.h>

#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_PatLibio.h"

typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_GridFun vis_GridFun;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_IntVec vsy_IntVec;
typedef struct vsy_DblVec vsy_DblVec;

#define VDM_PATLIB_MAXNODES 64
#define VDM_PATLIB_MAXCOLS 200

struct vdm_PatLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  char path[1024];
  char filename[1024]; /* the part of the path after its last separator */
  int dbl;             /* the flag word's bit 0x10: double-precision coordinates */
  /* Neutral model parameters. */
  int six;       /* the value 6 */
  int dimension; /* 2, or 3 once a node has a nonzero z */
  int thermal;   /* 1, or 2 once a heat packet holds data */
  int numnode, numelem;
  vdm_PatLibHeader header; /* the packet being read */
  vdm_PatLibio io;
  char line[VDM_PATLIBIO_LINE];
  char version[32], date[32], time[32];
  char title[3][81];
  /* Result-file state. */
  int resultcount;
  int resultwidth;
  float record[VDM_PATLIB_MAXCOLS];
  int64_t recordpos;
  int numdataset; /* datasets ReadDataset accepts */
  /* Result-file selection. */
  int reqcols;
  int colmap[VDM_PATLIB_MAXCOLS];
  int resulttype;
  int quantity;
  int section;
  int keptcols;
  int meshready; /* the summary packet defined the mesh */
  vis_GridFun* gridfun;
  /* Neutral model objects. */
  vis_GProp* gprop;
  vis_IdTran* nodeids;
  vis_IdTran* elemids;
  vsy_IntVec* mpcnodes;
  vsy_IntVec* mpcdofs;
  vsy_DblVec* mpccoefs;
  int numelemsets;
  vsy_HashTable* elemsets;
  int numnodesets;
  vsy_HashTable* nodesets;
  vsy_HashTable* csys;
  vsy_HashTable* mprop;
  vsy_HashTable* eprop;
  vsy_HashTable* lcase;
  vsy_HashTable* icase;
  vsy_HashTable* rcase;
  vsy_HashTable* mcase;
};

/* A progress point with the text given: true when an interrupt stops the running read. */
bool vdm_PatLib_Progress(vdm_PatLib* p, const char* text);

void vdm_PatLib_OpenNEUTRAL(vdm_PatLib* p);
void vdm_PatLib_ReadModelDataset(vdm_PatLib* p, int idst, void* data);
void vdm_PatLib_CountDatasets(vdm_PatLib* p);
