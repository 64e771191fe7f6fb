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

struct vdm_PERMASModelExtra;  /* containers of the model: C++ only */
struct vdm_PERMASResultExtra; /* result bookkeeping: C++ only */

struct vdm_PERMASLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  int dbl;         /* flag bit 0x10 */
  int complexkeep; /* flag bit 0x100000 */
  int numdataset;
  int interrupted;              /* the progress function asked Open to stop */
  int datablocks;               /* $DATA keywords the model pass met */
  int kind, physics, nonlinear; /* from $PARAMETER */
  char directory[1024];
  char component[VDM_PERMASLIB_NAME];
  char block[VDM_PERMASLIB_BLOCK];
  vis_GProp* gprop;
  vis_GridFun* gridfun;
  vdm_PERMASLibio* io;
  vsy_Dictionary* elemtypes;
  vsy_Dictionary* analysistypes;
  vsy_Dictionary* resulttypes;
  vdm_PERMASSets elemsets;
  vdm_PERMASSets nodesets;
  vis_IdTran* nodeids;
  vis_IdTran* elemids;
  vsy_HashTable* csys;
  vsy_HashTable* eprop;
  vsy_HashTable* elemdats;      /* element systems under key 28 */
  vsy_Dictionary* typespresent; /* element type names met in $ELEMENT */
  struct vdm_PERMASModelExtra* extra;
  struct vdm_PERMASResultExtra* results;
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
/* Reports code with the formatted message under "vdm_PERMASLibOpen"; false. */
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
bool vdm_PERMASLib_Fail(vdm_PERMASLib* p, int code, const char* format, ...);
/* Refuses token n of the line just read (counted as vdm_PERMASLibioTokenPtr counts), which
 * is not the number its place holds, under fn with code 12 in the kit's one form for a bad
 * field, naming where (the block, and the parameter of a keyword line), the token as
 * written, its file, line and place: "Field missing" when the line ends before it, "Id out
 * of range" for an integer field of digits alone beyond the int range, else "Not a number".
 * false. */
bool vdm_PERMASLib_FailToken(vdm_PERMASLib* p, const char* fn, const char* where, int n,
                             bool integer);
/* Whole-token numbers in the C locale ("+" accepted); false for anything else. */
bool vdm_PERMASLib_ToInt(const char* t, int* value);
bool vdm_PERMASLib_ToDouble(const char* t, double* value);
/* Parameter value of name at position pos: false after reporting code 12. */
bool vdm_PERMASLib_GetParamValue(vdm_PERMASLib* p, const char* block, const char* name, int pos,
                                 int nparams, const char** value);
/* Model-object containers: made with the owned model, ended with it. */
bool vdm_PERMASLib_MakeExtra(vdm_PERMASLib* p);
void vdm_PERMASLib_EndExtra(vdm_PERMASLib* p);
int vdm_PERMASLib_NumSituations(vdm_PERMASLib* p);
const vdm_PERMASSituation* vdm_PERMASLib_Situation(vdm_PERMASLib* p, int number);

/* One entry of a result-type row: which dataset a $DATA block of that result declares and
 * which columns of its data lines fill it. */
typedef struct vdm_PERMASResultEntry {
  const char* root;     /* the result root's name */
  const char* eltype;   /* NULL for every block, an element type name, or "!" (the default) */
  int entity;           /* 1 nodal, 4 element */
  int kind;             /* element entries: 0 element result, 1 element-node result */
  int flags;            /* 1 values at the corner nodes only, 2 values per item (layer) */
  int ncomp;            /* components of the dataset */
  const char* comps[5]; /* component qualifiers, NULL-ended */
  const char* qualifier;
  int cols[10]; /* 1-based columns of the data line, ended by 0 */
  int pos[9];   /* the component position each column fills (0: its own place) */
} vdm_PERMASResultEntry;

/* One row of the result-type table. */
typedef struct vdm_PERMASResultType {
  const char* name;
  int colselects; /* the block's COLUMN picks one entry */
  int nentry;
  const vdm_PERMASResultEntry* entries;
} vdm_PERMASResultType;

const vdm_PERMASResultType* vdm_PERMASLib_ResultTypes(int* count);

/* The result pass: $DATA blocks matched against the result-type table and declared,
 * INCLUDE followed; then the pending link dataset is finished and the element sections
 * declared. false when reported. */
bool vdm_PERMASLib_ResultPass(vdm_PERMASLib* p);
/* ReadDataset and ReadDatasetCols of the result, link and section datasets (ncols < 0: the
 * whole dataset); false when the dataset is none of those (the model datasets are read by
 * the caller). */
bool vdm_PERMASLib_ReadData(vdm_PERMASLib* p, int idst, int ncols, const int* cols, void* data,
                            int64_t* offsets);
/* The locators, link tables, sections and steps of the result pass: made at Open, ended at
 * Close. */
bool vdm_PERMASLib_MakeResults(vdm_PERMASLib* p);
void vdm_PERMASLib_EndResults(vdm_PERMASLib* p);
