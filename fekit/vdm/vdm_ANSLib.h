#pragma once
/* vdm_ANSLib: the ANSYS binary result library (library type 16; files
 * ending "rst", "rth", "rmg" or "rfl", any letter case). Open reads the file
 * and index headers, builds the whole model in kit objects (connectivity
 * with coordinates, topologies and element associations, node and element
 * ids, coordinate systems, units, global properties, node rotations,
 * element types) and declares the model datasets; ReadDataset answers the
 * model datasets from those objects. Result sets join with their readers.
 *
 * Records are read through the record file vdm_ANSLibio. The encodings of
 * release 20.1 and later are expanded here, before any value is used:
 * integer and real records flagged 0x10000000 hold item lists (position and
 * count pairs: a position of 0 or below starts a run of count values, or of
 * one value repeated -count times; a position above 0 one value), records
 * flagged 0x08000000 a value count, a presence mask and the present values,
 * and integer records that also carry 0x40000000 hold those values as
 * 16-bit integers, two to a word. Every record is read into a buffer whose
 * capacity is checked first; a longer record grows it while the file is
 * large enough to hold it, else the read fails.
 *
 * Refusals (under the vdm_ANSLib... names; the common ones are the frame's,
 * vdm_LibFrame.h): Open 8 "Multiple domains not supported", 8 "Library
 * already open", 6 "File suffix" (tested before the file is opened: a name
 * under three characters is refused), the record file's 6 or 12
 * "filename= %s", 2 "type= %d"; SetSearch and SetSearchPath 2 "search= %d",
 * SetSearchPath 1 "path length= %d" for a path of 1028 bytes or more (the
 * old path kept); the open's own under "vdm_ANSLib_OpenRST": 12 "Read file
 * header", 12 "Read results header" (also for more than 24 DOFs per node),
 * 8 "No nodes or elements defined", 12 "Read node locations", 12 "Read
 * element description", 8 "Undefined element connection, element= %d,
 * index= %d, node= %d". A failed open closes its record file. An interrupt
 * ends the open at once, keeping what was declared, with no code.
 *
 * vdm_ANSLibEnd(NULL) does nothing. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
#include "vdm/vdm_LibClass.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ANSLib vdm_ANSLib;
typedef struct vdm_ANSLibWriter vdm_ANSLibWriter;
typedef struct vdm_ANSLibio vdm_ANSLibio;
typedef struct vdm_ANSLibioEntry vdm_ANSLibioEntry;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vis_Connect vis_Connect;
typedef struct vis_GProp vis_GProp;
typedef struct vis_GridFun vis_GridFun;
typedef struct vis_Group vis_Group;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_State vis_State;
typedef struct vis_Units vis_Units;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vis_ElemDat vis_ElemDat;

#define VDM_ANSLIB_FILETYPE 16
#define VDM_ANSLIB_PATH 1028
#define VDM_ANSLIB_MAXDOF 24
#define VDM_ANSLIB_DOFNAMES 32
#define VDM_ANSLIB_ROUTINES 300
#define VDM_ANSLIB_KEYOPTS 13

#ifdef __cplusplus
}

/* The record. Fields keep the order of the library's description; the
 * error code, open type, flag word, mode values, status, id offsets and
 * the interrupt callback with its abort request live in the frame. */
struct vdm_ANSLib : vdm_FileLibraryClass {
  vdm_Library* library = nullptr;
  vdm_LibFrame frame{};
  float version = 0;
  int release = 0;
  int swaptext = 0;
  int wordorder = 0;
  int relptr = 0;
  int flags = 0;
  int dblcoords = 0;
  int flag2 = 0;
  int magphase = 0;
  int numdof = 0;
  int elemdim = 3;
  int suffixkind = 0;
  int solkind = 0;
  int planetype = 0;
  int64_t lenelemnode = 0;
  int maxelemnode = 0;
  vdm_ANSLibio* io = nullptr;
  char vertext[5] = {};
  char datetext[17] = {};
  char timetext[17] = {};
  char title[81] = {};
  int dof[VDM_ANSLIB_MAXDOF] = {};
  int maxsets = 0, numsets = 0;
  int hdrsize = 0;
  int32_t* hdr = nullptr;
  int dblsize = 0;
  double* dbl = nullptr;
  int numdataset = 0;
  int suffix = 0;
  /* The file. */
  int wordform = 0;      /* records counted in words (first word 100) */
  int swapped = 0;       /* the file's byte order is not the machine's */
  int64_t filebytes = 0; /* the named file and its pieces */
  int64_t lastwords = 0; /* stored data words of the record read last */
  int64_t hdrbyte = 0;   /* the byte of the results header's first word */
  /* Results header. */
  int kan = 0;
  int numnodrec = 0;                /* entries of the NOD table */
  int maxnodeid = 0, maxelemid = 0; /* the highest node and element numbers (0: not given) */
  int ptrdsi = 0, ptrtim = 0, ptrlsp = 0, ptrelm = 0, ptrnod = 0, ptrgeo = 0, ptrcyc = 0;
  int unitscode = 0;
  int cycsectors = 0, cyccsys = 0;
  int complexflag = 0;
  int stressbit = 0;
  int word56 = 0;
  /* Geometry header. */
  int maxety = 0, maxrl = 0, maxcsy = 0;
  int ptrety = 0, ptrrel = 0, ptrloc = 0, ptrcsy = 0, ptreid = 0;
  int numsect = 0, nummat = 0, etysize = 0;
  int32_t etypair[2] = {}, relpair[2] = {}, csypair[2] = {}, locpair[2] = {}, eidpair[2] = {};
  int32_t secpair[2] = {}, matpair[2] = {};
  int compwords[2] = {};
  int32_t comppair[2] = {};
  int32_t* setptr = nullptr; /* maxsets (low, high) pairs */
  int* setlen = nullptr;
  int32_t relbase[2] = {};
  int* relindex = nullptr;
  int routinetype[VDM_ANSLIB_ROUTINES] = {};
  int numety = 0;
  int* etyitype = nullptr;
  int* etyroutine = nullptr;
  int* etydofmask = nullptr;
  int* etynodes = nullptr;
  int* etyforcenodes = nullptr;
  int* etystressnodes = nullptr;
  int* etykeyopt = nullptr; /* VDM_ANSLIB_KEYOPTS per type */
  /* Model objects. */
  vis_GProp* gprop = nullptr;
  vis_Units* units = nullptr;
  vis_GridFun* gridfun = nullptr;
  vis_State* noderot = nullptr;
  vis_Group* noderotgroup = nullptr;
  vis_IdTran* nodeids = nullptr;
  vis_IdTran* elemids = nullptr;
  vis_IdTran* nodlist = nullptr;
  /* The node and element index of each internal number (0: none), made by
   * the first read that needs them and freed at Close. */
  int* nodeslots = nullptr;
  int* elemslots = nullptr;
  /* The internal number of each element index (0: none), made with the
   * element table by the first selected element read; null as well when
   * some index has two internal numbers. elemfilesmade is 1 once made. */
  int* elemfiles = nullptr;
  int elemfilesmade = 0;
  /* 1 when the node table gives every node of the model exactly once (2
   * when internal number u is node u throughout), 0 when not, -1 until a
   * read has worked it out. */
  int nodeslotsonce = -1;
  vis_IdTran* elmlist = nullptr;
  vis_IdTran* elemsect = nullptr;
  vsy_HashTable* csys = nullptr;
  char dofname[VDM_ANSLIB_DOFNAMES][256] = {};
  /* Element counters: solids, shells and membranes, beams, kind 7,
   * contact, contact of class 1. */
  int numsolid = 0, numshell = 0, numbeam = 0, numkind7 = 0, numcontact = 0, numcontact1 = 0;
  int hasresultant = 0, hasresultstrain = 0, hasthickness = 0, haslayered = 0;
  int hasorient = 0;
  /* Companion input file and appended files. */
  int search = 0;
  char searchpath[VDM_ANSLIB_PATH] = {};
  /* Named sets (entity indices) by number and by name, and the selections
   * of the companion file. */
  int numnodesets = 0, numelemsets = 0;
  vsy_HashTable* nodesets = nullptr;
  vsy_HashTable* elemsets = nullptr;
  vsy_Dictionary* nodesetnames = nullptr;
  vsy_Dictionary* elemsetnames = nullptr;
  vis_Group* nodesel = nullptr;
  vis_Group* elemsel = nullptr;
  /* Element properties by section number, materials by number, element
   * data by key (2 thickness, 28 element system vectors). */
  vsy_HashTable* eprops = nullptr;
  vsy_HashTable* mprops = nullptr;
  vsy_HashTable* elemdats = nullptr;
  /* Restraint cases by load step, from the sets' boundary conditions. */
  vsy_HashTable* rcases = nullptr;
  /* Element results (vdm_ANSLibElem.cpp): the element positions of the last
   * scanned set (pairs), the per-element layouts (packed type and count:
   * section points of the stress record, temperatures per node), the
   * section tables their datasets link to, and what the last scan found:
   * the largest entry per slot of the element index record, the layered
   * flag and the largest layer, section point, state variable and
   * temperature counts, the set size of the skip test. */
  int32_t* elemptr = nullptr;
  vis_IdTran* enslayout = nullptr;
  vis_IdTran* eptlayout = nullptr;
  vsy_Dictionary* sectdict = nullptr;
  int sectcount = 0;
  int rotangset = 0;
  char rotangname[256] = {};
  int32_t eslbase[2] = {};
  int scanslots[25] = {};
  int scanlayered = 0, scanlayers = 0, scancount = 0, scansv = 0, scantemp = 0;
  int64_t scansize = 0;
  /* The writer's tables, from WriteModel to Close (vdm_ANSLibWrite.cpp). */
  vdm_ANSLibWriter* writer = nullptr;

  vdm_ANSLib();
  ~vdm_ANSLib();
  void Open(int domain, const char* file, int libtype);
  void Close();
  int Error();
  void SetInterruptFunc(vdm_LibFrameProgressFn func, void* data);
  void Interrupt();
};

extern "C" {
#endif

/* NULL when memory runs out ("Creation Failure" under "ANSLib", 4). */
vdm_ANSLib* vdm_ANSLibBegin(void);
void vdm_ANSLibEnd(vdm_ANSLib* lib);
void vdm_ANSLibConstruct(vdm_ANSLib* lib);
void vdm_ANSLibDestruct(vdm_ANSLib* lib);
/* Slots 14, 2, 1, 11, 3, 4, 5 (none), 6, 7, 8 (none), 9, 13, 15, 16, 17,
 * 19, 20, 21 and 22 (none), 23-26, 28-30 and 33, in that order. */
void vdm_ANSLibDataFun(vdm_ANSLib* lib, vdm_DataFun* df);

int vdm_ANSLibError(vdm_ANSLib* lib);
/* Mode 1 the undefined-data mode, 2 keeps the mesh at Close and End. */
void vdm_ANSLibSetMode(vdm_ANSLib* lib, int mode, int value);
/* 0x10 double-precision coordinates, 2 and 0x100000 kept for the result
 * sets; every bit is stored. */
void vdm_ANSLibSetFlags(vdm_ANSLib* lib, int flags);
void vdm_ANSLibSetStatus(vdm_ANSLib* lib, int status);
void vdm_ANSLibSetIdOffset(vdm_ANSLib* lib, int rule, int o1, int o2, int o3);
/* functype 2: the interrupt callback. */
void vdm_ANSLibSetFunction(vdm_ANSLib* lib, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_ANSLibSetInterrupt(vdm_ANSLib* lib, vdm_LibFrameProgressFn func, void* data);
void vdm_ANSLibAbort(vdm_ANSLib* lib);
void vdm_ANSLibSetSearch(vdm_ANSLib* lib, int search);
void vdm_ANSLibSetSearchPath(vdm_ANSLib* lib, int search, const char* path);
void vdm_ANSLibOpen(vdm_ANSLib* lib, int idomain, const char* path, int type);
void vdm_ANSLibClose(vdm_ANSLib* lib);
void vdm_ANSLibAppend(vdm_ANSLib* lib, const char* path, int type);
void vdm_ANSLibGetNumEntities(vdm_ANSLib* lib, int enttype, int* count);
/* type 1: the open stage (1 opened, 2 model declared, 3 result sets). */
void vdm_ANSLibGetInteger(vdm_ANSLib* lib, int type, int* value);
/* type 2: "recid %s" of the record group being read; text holds
 * VDM_LIBFRAME_TEXT bytes. */
void vdm_ANSLibGetString(vdm_ANSLib* lib, int type, char* text);
void vdm_ANSLibQueryInt(vdm_ANSLib* lib, const void* what, int which, int* answer);
void vdm_ANSLibGetConnect(vdm_ANSLib* lib, vis_Connect** connect);
void vdm_ANSLibGetLibrary(vdm_ANSLib* lib, vdm_Library** library);
void vdm_ANSLibGetNumDatasets(vdm_ANSLib* lib, int* count);
void vdm_ANSLibGetNumAttributes(vdm_ANSLib* lib, int idst, int* count);
void vdm_ANSLibGetAttVal(vdm_ANSLib* lib, int idst, int iatt, void* value);
void vdm_ANSLibInqDataset(vdm_ANSLib* lib, int idst, char* name, int64_t* lrec, int* nrow,
                          int* ncol, int* type);
void vdm_ANSLibInqAttribute(vdm_ANSLib* lib, int idst, int iatt, char* name, int* length,
                            int* type);
/* Does nothing: the library has no library datasets. */
void vdm_ANSLibLibDataset(vdm_ANSLib* lib, int oper, int idst);
void vdm_ANSLibReadDataset(vdm_ANSLib* lib, int idst, void* data);
void vdm_ANSLibReadDatasetCols(vdm_ANSLib* lib, int idst, int ncols, const int* cols, void* data,
                               int64_t* positions);
/* A library opened with status 2 creates its file; WriteModel writes the
 * model once (its file header, results header, tables and geometry) and
 * WriteState appends result sets, one per (load step, substep) of the
 * request: nodal DOF solutions for result type 1, element nodal stresses
 * with element Euler angles for type 35, an empty set for other types.
 * Refusals: WriteModel 6 "File not opened with VDM_STATUS_NEW" (another
 * status, or a second call), 5 "Connect object"; WriteState 8 "Model not
 * saved", 5 "GridFun object", 8 "State does not match model" (another node
 * or element count), 8 "Too many sets" (a 1001st pair); both 8 "File too
 * large" for a record that would end beyond word 2^31 - 1 and 6 "Write
 * error" for a failed write (": filename= PATH: CAUSE" added where the disk
 * names the cause), after which the file gets no further writes. */
void vdm_ANSLibWriteModel(vdm_ANSLib* lib, vis_Model* model);
void vdm_ANSLibWriteState(vdm_ANSLib* lib, vis_RProp* request, vis_State* state);
/* Frees the writer's tables. */
void vdm_ANSLib_EndWriter(vdm_ANSLib* lib);
/* 1 when a model went into the new file whole and no write of it failed since. */
int vdm_ANSLib_Written(vdm_ANSLib* lib);
/* 1 when a write of the new file failed. */
int vdm_ANSLib_WriteFailed(vdm_ANSLib* lib);
/* Why the model was refused before anything of it was written ("no element is of an
 * element type of the file"); "" when it was not. */
const char* vdm_ANSLib_Refusal(vdm_ANSLib* lib);

/* The headers and the model of the open file, then its datasets. */
void vdm_ANSLib_OpenRST(vdm_ANSLib* lib);
/* The dataset reader of the library's own datasets; positions (ncols + 1
 * entries) only for a read of ncols > 0 entities. */
void vdm_ANSLib_ReadDataset(vdm_ANSLib* lib, int idst, int ncols, const int* cols, void* data,
                            int64_t* positions);

/* The result sets after the model: per set its nodal DOF solutions (and
 * velocities and accelerations) as node datasets named by load step and
 * step number, with "Time", "LoadFactor" or "Frequency", titles and
 * "DataSource". 1 when the open ends (an unreadable solution header: 12
 * "Solution header"; a DOF-label header not there: 6 "Position improper";
 * an interrupt, no code); datasets declared before remain. */
int vdm_ANSLib_ReadSets(vdm_ANSLib* lib);
/* The kit root, component and group size of DOF reference number 1..48;
 * 0 for another number. */
int vdm_ANSLib_DofRoot(int dof, int* root, int* comp, int* group);
/* The value attribute of value kind 0 "Time", 1 "LoadFactor", 2
 * "Frequency". */
void vdm_ANSLib_SetStepValue(vdm_Dataset* ds, int valuekind, float value);
/* Title, Subtitle and Label (the subtitle), DataSource. */
void vdm_ANSLib_SetDatasetAtts(vdm_Dataset* ds, const char* title, const char* subtitle,
                               const char* source);
/* Attaches the entry and adds the dataset to the library; one the library
 * refuses is ended with its entry. */
void vdm_ANSLib_AddDataset(vdm_ANSLib* lib, vdm_Dataset* ds, vdm_ANSLibioEntry* entry);
/* "recid %s set %d" (set + 1), then the interrupt check: 1 when stopped. */
int vdm_ANSLib_Interrupted(vdm_ANSLib* lib, const char* recid, int set);
/* The nodal values of a node dataset (reading modes -1 and -5) into data
 * of lrec floats (value pairs when complex): whole (nument 0, node n at (n - 1) * parts * nrow) or
 * the nument requested node indices packed in file order, offsets[k] the
 * start of request k (-1 without values), offsets[nument] the total. Both
 * parts of a complex entry interleave. Values the file does not give keep
 * the caller's fill; with fillwords above 0 (a whole read) the caller has
 * not filled, and the first fillwords 4-byte words of data that no record
 * gives are set here to all bytes one (undef) or zero. Vectors of rotated
 * nodes come out in global axes. */
void vdm_ANSLib_ReadNodal(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                          int nument, const int* ids, float* data, int64_t* offsets,
                          int64_t fillwords, int undef);
/* Reactions (reading mode -2) and applied nodal forces (-3) of a node
 * dataset, placed as vdm_ANSLib_ReadNodal places nodal values; a node's
 * entry is cleared when the file first gives it, nodes the model lacks
 * are passed over. */
void vdm_ANSLib_ReadReactions(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                              int nument, const int* ids, float* data, int64_t* offsets);
void vdm_ANSLib_ReadForces(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                           int nument, const int* ids, float* data, int64_t* offsets);
/* The 40-word boundary-condition header at bcpos of the set at setpos into
 * w (words the record lacks 0); 0 when it cannot be read. */
int vdm_ANSLib_ReadBcHeader(vdm_ANSLib* lib, const int32_t* setpos, const int32_t* bcpos,
                            int32_t* w);
/* The count entries of a boundary-condition list of the header at bcpos:
 * node numbers and DOF codes (two records when twolists, else one of
 * node * 32 + code) at listpos, four values each at valuepos (positions
 * relative to the header from release 8.6 on, else to the set). The
 * entries read; values the file lacks are 0. */
int vdm_ANSLib_ReadBcList(vdm_ANSLib* lib, const int32_t* setpos, const int32_t* bcpos, int count,
                          int listpos, int valuepos, int twolists, int* nodes, int* dofs,
                          double* values);
/* The element part of set m (setpos its position, esl its element
 * solution position, qualifier, value kind and value, ids, titles and
 * complex kind as the set's nodal datasets have them): the element scan
 * (or the previous one's results when the skip test allows), then the
 * element datasets of the set. 1 when the open ends (an element index
 * record not there: 6 "Premature EOF"; an interrupt; memory). */
int vdm_ANSLib_ElemSets(vdm_ANSLib* lib, int m, const int32_t* setpos, const int32_t* esl, int eip,
                        int wd125, const char* qualifier, int valuekind, float value, int lstep,
                        int step, int complexkind, const char* title, const char* subtitle);
/* The element-node (.EL) and element (.E) result datasets of a set, with
 * their entry (reading mode -4); sectmode -4 links them to the section
 * table of the element layouts. 1 when the declaration was stopped. */
int vdm_ANSLib_DefElemNodeSet(vdm_ANSLib* lib, int root, int comp1, int comp2, int comp3,
                              const char* usertext, int category, int rotflag,
                              const int32_t* recpos, const int32_t* basepos, int sectmode, int slot,
                              int set, int first, int ncomp, int layeropt, int straintype,
                              float stepvalue, int id1, int id2, int cplx, const char* title,
                              const char* label, const char* recname);
int vdm_ANSLib_DefElemSet(vdm_ANSLib* lib, int root, int comp, const char* usertext, int category,
                          const int32_t* recpos, const int32_t* basepos, int sectmode, int slot,
                          int set, int first, int ncomp, int straintype, float stepvalue, int id1,
                          int id2, int cplx, const char* title, const char* label,
                          const char* recname);
/* found 1 when a solid, shell or membrane element of the set (its element
 * positions in elemptr) has an Euler-angle record with a value other than
 * 0. */
void vdm_ANSLib_SetHasElemSystems(vdm_ANSLib* lib, int set, int* found);
/* The element result values of a dataset of reading mode -4, whole or of
 * the nument requested element indices, as vdm_ANSLib_ReadNodal places
 * nodal ones. */
void vdm_ANSLib_ReadElem(vdm_ANSLib* lib, vdm_Dataset* ds, vdm_ANSLibioEntry* entry, int64_t lrec,
                         int nrow, int type, int nument, const int* ids, void* data,
                         int64_t* offsets);
/* The index (1..count) of internal number internal of the file's list
 * (number by internal number) through ids (index by number); 0 for none. */
int vdm_ANSLib_IndexOf(vis_IdTran* list, vis_IdTran* ids, int count, int internal);
/* vdm_ANSLib_IndexOf of every internal number 1..n, made once into *slots
 * (entry 0 is 0); NULL when memory ran out. */
const int* vdm_ANSLib_SlotTable(int** slots, vis_IdTran* list, vis_IdTran* ids, int count, int n);
/* table (count + 1 entries, zeroed) gets k + 1 at the index of the first
 * request k naming it; offsets[0..nument-1] become -1. */
void vdm_ANSLib_RequestTable(int count, int nument, const int* ids, int* table, int64_t* offsets);
/* A node's vector values (nvalues 3 or 6, part p of parts interleaved in
 * entry) from its nodal system to the global one, for a node the file
 * rotates; in a 2-D model about z alone. Other nodes and sizes unchanged. */
void vdm_ANSLib_RotateNodal(vdm_ANSLib* lib, int node, int nvalues, int part, int parts,
                            float* entry);
/* The position of the record behind the one at pos read last: its two
 * header words, data and trailer on (in the next piece of a split file
 * when it runs past this one). next may be pos. */
void vdm_ANSLib_NextRecord(const vdm_ANSLib* lib, const int32_t* pos, int32_t* next);
/* nwords words of file text (reversed when swap) into out, NUL ended. */
void vdm_ANSLib_WordsToText(const int32_t* words, int nwords, int swap, char* out);

/* After a failed read of the record at pos (plus rel): where the record's head, or the
 * words its head counts, run past the end of the file, fails under fn with where the
 * file ends and what it was inside; 1 when it did. */
int vdm_ANSLib_FailIfCut(vdm_ANSLib* lib, const char* fn, const int32_t* pos, const int32_t* rel,
                         const char* what);
/* One integer record at pos (plus rel and the record file's bases), its
 * encodings expanded, into lib->hdr (grown as needed); *n the values read.
 * 0 when read. */
int vdm_ANSLib_ReadInts(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, int* n);
/* A whole number stored as a real; 0 for one no int holds (or not a
 * number). */
int vdm_ANSLib_RealToInt(double v);
/* The same for a real record into lib->dbl. */
int vdm_ANSLib_ReadReals(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel, int* n);
/* A real record stored as plain doubles (not packed, encoded or single):
 * 1, its value count in *count and the file at its first value, for reads
 * in pieces of n values into lib->dbl by vdm_ANSLib_ReadRealPiece (0 when
 * read, 1 on a failure, values then as far as read; values out of range
 * are left for the caller to zero, see vdm_ANSLibioReadDoubles). 0 for a
 * record of another form (or none), which vdm_ANSLib_ReadReals reads whole. */
int vdm_ANSLib_BeginRealPieces(vdm_ANSLib* lib, const int32_t* pos, const int32_t* rel,
                               int64_t* count);
int vdm_ANSLib_ReadRealPiece(vdm_ANSLib* lib, int n);
/* The model's named sets, properties and element data: made empty (and
 * ended). */
void vdm_ANSLib_ResetModelTables(vdm_ANSLib* lib);
void vdm_ANSLib_EndModelTables(vdm_ANSLib* lib);
/* count consecutive component records from position, each at most maxlen
 * words: word 0 the kind (1 nodes, else elements), words 1-8 the name (cut
 * at its first blank or NUL), then a compressed member list (a value v <= 0
 * after a member p adds p+1 ... -v). Every set gets the next number of its
 * kind and is entered under its name. Longer records, numbers the model
 * does not know and backward ranges are passed over. Runs once the model's
 * ids are known. */
void vdm_ANSLib_ReadComponents(vdm_ANSLib* lib, int count, int maxlen, const int32_t* position);
/* The companion input file at searchpath: CMBLOCK (a set of that name
 * emptied and refilled from the listed numbers), CM (the current selection
 * as a set; the name keeps its case), NSEL and ESEL (vdm_ANSSelect.h);
 * other commands are passed over. 0, or 6 when the file cannot be opened,
 * 12 for a line the reader refuses or a CMBLOCK without format line or
 * short of the items its header counts (its name and line then in cause,
 * of size bytes, else cause is left empty), 8 for a selection it cannot
 * apply (unknown type, unknown component, no entities). */
int vdm_ANSLib_ReadCdbComponents(vdm_ANSLib* lib, char* cause, int size);
/* "Master elements" (odd indices), "Duplicate elements" (even), "Master
 * nodes" (the first half) and "Duplicate nodes" (the rest). */
void vdm_ANSLib_DefMasterDuplicate(vdm_ANSLib* lib);
/* count SEC records through the index at position (entries relative to
 * it): shell sections (type 2) become element properties of type 2 with
 * the total thickness (7) and, when layered, 89, 96-100; the layer count is
 * bounded by what the record holds. Other types are passed over. */
void vdm_ANSLib_ReadSections(vdm_ANSLib* lib, int count, const int32_t* position);
/* The material index at position for count materials (158 pointers per
 * material below 15.0, a five-word head and at least 159 from 15.0 on;
 * another length reads none), properties 1-13 from value 100 of their
 * records (shorter records are passed over): with EX a material s + 1,
 * orthotropic (type 2) with EY or EZ, else isotropic (type 0); density as
 * value 0. */
void vdm_ANSLib_ReadMaterials(vdm_ANSLib* lib, int count, const int32_t* position);
/* Per shell and membrane node the rotation vector (degrees) of its result
 * system: the routine's default rule (element system code <= 0), or for a
 * system number the frame whose y is the normal times the system's first
 * axis (its second when they are parallel), which also makes the element's
 * system code -19 and found 1. */
void vdm_ANSLib_ElemSystems(vdm_ANSLib* lib, vis_ElemDat* elemdat, int* found);
/* Element data key 2: per shell and membrane node the thickness from its
 * real-constant set (the first corner's value where a corner gives 0), else
 * from the section property of that number; mid-sides filled. */
void vdm_ANSLib_ElemThickness(vdm_ANSLib* lib);
/* The interrupt check: the callback, then 1 (cleared) when an abort was
 * asked. */
int vdm_ANSLibCheckInterrupt(vdm_ANSLib* lib);

#ifdef __cplusplus
}
#endif
