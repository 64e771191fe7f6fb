#pragma once
// Kit-internal: the record of the PERMAS library, its type tables and the model-block
// handlers, shared by the library's source files.
#include <stdint.h>

#include "vdm/vdm_PERMASLib.h"
#include "vdm/vdm_PERMASLibio.h"

typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_GridFun vis_GridFun;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_Dictionary vsy_Dictionary;

#define VDM_PERMASLIB_NAME 81 /* component names and situation texts */
#define VDM_PERMASLIB_BLOCK 261
#define VDM_PERMASLIB_MAXNODES 64

/* One row of the element-type table. */
typedef struct vdm_PERMASElemType {
  const char* name;
  int shape, maxi, maxj, maxk;
  int feature, subtype, order, axisym;
} vdm_PERMASElemType;

/* One row of the analysis-type table. */
typedef struct vdm_PERMASAnalysisType {
  const char* name;
  int kind, physics, nonlinear;
} vdm_PERMASAnalysisType;

/* The constant tables the dictionaries are built from. */
const vdm_PERMASElemType* vdm_PERMASLib_ElemTypes(int* count);
const vdm_PERMASAnalysisType* vdm_PERMASLib_AnalysisTypes(int* count);

/* The sets of one kind: by number, by name, their count. */
typedef struct vdm_PERMASSets {
  vsy_HashTable* bynumber;
  vsy_Dictionary* byname;
  int count;
} vdm_PERMASSets;

/* One situation record: CONSTRAINTS, SYSTEM, LOADING, MODIFICATION, RESULTS. */
typedef struct vdm_PERMASSituation {
  char text[5][VDM_PERMASLIB_NAME];
} vdm_PERMASSituation;

struct vdm_PERMASModelExtra; /* containers of the model: C++ only */

struct vdm_PERMASLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  int dbl;         /* flag bit 0x10 */
  int complexkeep; /* flag bit 0x100000 */
  int numdataset;
  int interrupted;              /* the progress function asked Open to stop */
  int kind, physics, nonlinear; /* from $PARAMETER */
  char directory[1024];
  char component[VDM_PERMASLIB_NAME];
  char block[VDM_PERMASLIB_BLOCK];
  vis_GProp* gprop;
  vis_GridFun* gridfun;
  vdm_PERMASLibio* io;
  vsy_Dictionary* elemtypes;
  vsy_Dictionary* analysistypes;
  vdm_PERMASSets elemsets;
  vdm_PERMASSets nodesets;
  vis_IdTran* nodeids;
  vis_IdTran* elemids;
  vsy_HashTable* csys;
  vsy_HashTable* eprop;
  vsy_HashTable* elemdats;      /* element systems under key 28 */
  vsy_Dictionary* typespresent; /* element type names met in $ELEMENT */
  struct vdm_PERMASModelExtra* extra;
  vdm_PERMASLib* parent; /* whose model is shared; NULL when the model is owned */
};

/* The model pass: keywords dispatched to the block handlers; false when Open stops
 * (reported). */
bool vdm_PERMASLib_ModelPass(vdm_PERMASLib* p);
/* The $NTRSYS table of that name and its number (1, 2, ...; equal tables share one), or
 * NULL and 0. */
vis_IdTran* vdm_PERMASLib_NodeSystems(vdm_PERMASLib* p, const char* name, int* number);
/* After the sets: the noted $ELPROP, $ROTB and $NTRSYS blocks, the numbering of their systems, the resolution
 * of every system and the move of nodes given in a system to global coordinates; false
 * when reported. */
bool vdm_PERMASLib_ReadNotedBlocks(vdm_PERMASLib* p);
/* Ids to indices, ranges, and the resolution of the sets given by rule; false when
 * reported. */
bool vdm_PERMASLib_MembersToIndices(vdm_PERMASLib* p);
bool vdm_PERMASLib_ResolveSets(vdm_PERMASLib* p, vdm_PERMASSets* sets, int count);
/* The INCLUDE keyword (both passes); false when reported. */
bool vdm_PERMASLib_Include(vdm_PERMASLib* p, int nparams);
/* Parameter value of name at position pos: false after reporting code 12. */
bool vdm_PERMASLib_GetParamValue(vdm_PERMASLib* p, const char* block, const char* name, int pos,
                                 int nparams, const char** value);
/* Model-object containers: made with the owned model, ended with it. */
bool vdm_PERMASLib_MakeExtra(vdm_PERMASLib* p);
void vdm_PERMASLib_EndExtra(vdm_PERMASLib* p);
int vdm_PERMASLib_NumSituations(vdm_PERMASLib* p);
const vdm_PERMASSituation* vdm_PERMASLib_Situation(vdm_PERMASLib* p, int number);
