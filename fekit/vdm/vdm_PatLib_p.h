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
  int passtwo;             /* pass 1 met a packet pass 2 reads */
  vdm_PatLibio io;
  char line[VDM_PATLIBIO_LINE];
  int linelen; /* the card's length, up to its first CR, LF or NUL */
  char version[32], date[32], time[32];
  char title[3][81];
  /* Result-file state. */
  int resultcount;
  int resultwidth;
  float record[VDM_PATLIB_MAXCOLS];
  int64_t recordpos;
  int64_t recordline; /* the lines before the first record */
  int numdataset;     /* datasets ReadDataset accepts */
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

/* A field the io noted as no number or an integer beyond int fails the library under fn,
 * naming where (the packet or record), the field's text, its line, its number on the card
 * and the file: 1. 2 for a field on a last line the end of the file cuts, which the
 * caller takes as the end of the file; 0 when none was noted. */
int vdm_PatLib_FailBadField(vdm_PatLib* p, const char* fn, const char* where);

void vdm_PatLib_OpenNEUTRAL(vdm_PatLib* p);
/* Ends the frames, materials, element properties and cases of the last file read. */
void vdm_PatLib_ClearModel(vdm_PatLib* p);
/* The next card into p->line; false at the end of the file (end set). */
bool vdm_PatLib_Card(vdm_PatLib* p, int* end);

/* Pass-2 packet readers, the header card read; end is set when the file ends inside the
 * packet (the packet then stores nothing more). */
void vdm_PatLib_ReadMaterial(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadProperty(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadDistLoad(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadNodeForce(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadNodeDisp(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadNodeTemp(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadMPC(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadNodeHeat(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadDistHeat(vdm_PatLib* p, int* end);
void vdm_PatLib_ReadConvection(vdm_PatLib* p, int* end);
/* Face (edge) number 1.. of a kit shape from eight corner flags (nonzero is set), 0 when the
 * flagged corners are no face (edge) of the shape. */
void vdm_PatLib_FaceFromFlags(int shape, const int* flags, int* face);
void vdm_PatLib_EdgeFromFlags(int shape, const int* flags, int* edge);
void vdm_PatLib_ReadModelDataset(vdm_PatLib* p, int idst, void* data);
void vdm_PatLib_CountDatasets(vdm_PatLib* p);
/* Result files onto the lent mesh (open state 4), and the read of their one dataset. */
void vdm_PatLib_OpenNODAL(vdm_PatLib* p);
void vdm_PatLib_OpenELEMENTAL(vdm_PatLib* p);
void vdm_PatLib_ReadResultDataset(vdm_PatLib* p, int idst, void* data);
