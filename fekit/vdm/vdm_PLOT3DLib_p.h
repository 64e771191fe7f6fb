#pragma once
// Kit-internal: the record of the PLOT3D library and the steps of its grid and solution
// reads, shared by the library's source files.
#include <stdint.h>

#include "vdm/vdm_PLOT3DLib.h"
#include "vdm/vdm_PLOT3DLibio.h"

typedef struct vis_GProp vis_GProp;
typedef struct vsy_HashTable vsy_HashTable;

struct vdm_PLOT3DLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  char filename[1024]; /* the last component of the opened path */
  vdm_PLOT3DLibio io;
  /* Settings for the next Open. */
  int gtype;      /* 0 detect, 1 single grid, 2 multiple grids */
  int dimension;  /* 0 detect, 1, 2, 3 */
  int storage;    /* 0 detect, 1 whole, 2 planes, 3 unstructured */
  int iblank;     /* nonzero: IBLANK values present */
  int resulttype; /* 1 q file, 2 function file */
  int resultkind; /* quantity of a function file's dataset */
  /* What the open file holds. */
  int ngrid;
  int* idim;
  int* jdim;
  int* kdim;
  int* nvar;
  int64_t maxpoints;
  int maxvar;
  int single; /* 1 single-precision reals, 0 double */
  int filedim;
  int filestorage;
  int fileiblank;
  vis_GProp* gprop;
  vsy_HashTable* sets;
  int64_t datapos;
  vdm_PLOT3DLibioMarkRec datamark; /* the reader's state where the solution header ends */
};

/* The four per-grid lists for n grids (freed first); false when memory ran out. */
bool vdm_PLOT3DLib_GridLists(vdm_PLOT3DLib* p, int n);
void vdm_PLOT3DLib_FreeGridLists(vdm_PLOT3DLib* p);
/* A progress point: true when an interrupt stops the running read. */
bool vdm_PLOT3DLib_Progress(vdm_PLOT3DLib* p);

void vdm_PLOT3DLib_OpenGrid(vdm_PLOT3DLib* p);
void vdm_PLOT3DLib_ReadGridDataset(vdm_PLOT3DLib* p, int idst, void* data);
void vdm_PLOT3DLib_OpenSolution(vdm_PLOT3DLib* p);
void vdm_PLOT3DLib_ReadSolutionDataset(vdm_PLOT3DLib* p, int idst, void* data);
