#pragma once
/* vdm_NASFil: the kit's library of NASTRAN input decks (library type 18).
 * The record begins with its dataset directory and the frame every kit file
 * library shares (vdm_LibFrame.h): the frame holds the error code, the open
 * state (18 while open), the flag word, mode 1, mode 2 (the caller keeps the
 * connectivity), the status of the next Open, the id-offset setting, the
 * monitor with its user data and abort request, the progress text and the
 * node and element counts. The record adds the deck's file and folder names,
 * the last INCLUDE text, mode 4 (an INCLUDE file that cannot be opened is an
 * error, default 1), the read status, the card reader, the captured SPCADD,
 * MPCADD and LOAD cards and the log of unrecognised lines.
 *
 * Open reads the deck in two passes: grid points, scalar points, the
 * element cards with what they carry (orientations, pin flags, offsets,
 * shell thicknesses, material orientations, their own properties),
 * coordinate systems, the case control (solution, subcases, selections,
 * output requests, SET lists, titles), the SPCADD, MPCADD and LOAD cards,
 * and the include sets; then it completes the model and assembles the
 * restraint and load cases. Cards of the other kinds (property, material,
 * constraint and load cards) are logged as unrecognised lines until their
 * handlers are built. GRID PS constraints form a restraint case of their
 * own when no other exists, under the first subcase's SPC id, else the
 * global SPC set, else 1.
 *
 * Refusals (code and message, under the vdm_NASFil... names):
 *   Construct      NULL record: 4 "Creation Failure" under "NASFil"
 *   SetMode        2 "mode= %d" (modes 1, 2 and 4 are stored)
 *   SetStatus      open: 8 "status= %d"
 *   SetFunction    2 "functype= %d"
 *   Close          8 "Library not open"
 *   GetNumEntities 2 "entitytype= %d" (1 nodes, 4 elements)
 *   GetInteger     2 "type= %d" (1 the read status, -1 the number of
 *                  unrecognised lines, -2 their line numbers, -3 their kinds)
 *   GetString      2 "type= %d" (2 the progress text)
 *   GetStringPtr   2 "type= %d" (-4 card images, -5 command words, -6 field
 *                  names, -7 field values)
 *   ssINCLUDE      12 "INCLUDE file name" (an unclosed quote, or a name or
 *                  joined path that does not fit its buffer: never cut), and
 *                  with mode 4 set the reader's 6 or 12 "INCLUDE filename= %s"
 *                  (a missing file, one that is not text, one already open
 *                  on the stack, or one nested beyond the reader's depth).
 * One thread at a time; nothing locks. */

#include "vdm/vdm_LibFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASFil vdm_NASFil;
typedef struct vdm_NASFilio vdm_NASFilio;
typedef struct vdm_NASFilCard vdm_NASFilCard;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_RCase vis_RCase;
typedef struct vsy_Concat vsy_Concat;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_List vsy_List;
typedef struct vis_Connect vis_Connect;
typedef struct vis_GProp vis_GProp;
typedef struct vis_GridFun vis_GridFun;
typedef struct vdm_DataFun vdm_DataFun;
typedef struct vis_Model vis_Model;
typedef struct vis_RProp vis_RProp;
typedef struct vis_State vis_State;
typedef struct vis_Units vis_Units;

/* Node slots of a node-on-surface element: a quadratic pyramid's 13. */
#define VDM_NASFIL_NSURFSLOTS 13

/* Size of the file, folder and INCLUDE texts, terminator included. */
#define VDM_NASFIL_PATH 1024

struct vdm_NASFil {
  vdm_Library* library;
  vdm_LibFrame frame;
  char filename[VDM_NASFIL_PATH];
  char dirname[VDM_NASFIL_PATH];
  char incname[VDM_NASFIL_PATH];
  char incpath[VDM_NASFIL_PATH]; /* the last included file opened, for refusals */
  int dblcoords;
  int propthick;
  int includeerror;
  int readstatus;
  vdm_NASFilio* reader;
  int numspcadd, nummpcadd, numload;
  vsy_List* cards;
  int numunrec;
  vis_IdTran* unreckinds;
  vis_IdTran* unreclines;
  vsy_HashTable* unrecimages;
  vsy_HashTable* unreccommands;
  vsy_HashTable* unrecfields;
  vsy_HashTable* unrecvalues;
  /* the coordinate system cards read: system id and card line per card, for refusals */
  int numcord;
  vis_IdTran* cordids;
  vis_IdTran* cordlines;
  /* the model Open reads */
  vis_Connect* connect;
  vis_GridFun* gridfun;
  vis_GProp* gprop;
  vis_IdTran* nodeids;
  vis_IdTran* elemids;
  vsy_HashTable* csys;
  vsy_HashTable* nodesets;
  vsy_HashTable* elemsets;
  int numnodeset, numelemset;
  vis_RCase* pscase;
  vsy_HashTable* rcases;
  vsy_HashTable* mcases; /* MPC set id -> vis_MCase */
  vsy_HashTable* icases; /* TIC set id -> vis_ICase */
  /* contact: BCPARA ERROR, BCBODY and BCPROP property sets by card id */
  double bcparaerror;
  /* heat-transfer boundaries: CHBDYE cards counted by the first pass, the
   * CONV and RADBC records of 12 ints (element, PCONID, film node, control
   * node, eight ambient nodes), NULL until the first */
  int numchbdy;
  /* welds: CWELD cards counted by the first pass, some weld recorded patch
   * topologies, some of those has end connections */
  int numweld, haveendtopo, haveendcon;
  vsy_Concat* convrecs;
  vsy_HashTable* bcbodies;
  vsy_HashTable* bcprops;
  int numbcbody, numbcprop;
  int modelparam3, dimension, physics, analysistype, nonlinear, twodtype;
  int havespoint, numscalar, aborted;
  /* the highest temperature set id the library's writers reached in the
   * deck at the path of the last Open: the next state takes the one above */
  int writtensets;
  int grdset, grdcp, grdcd, grdps;
  char title[81], subtitle[81], label[81];
  /* element cards: the BAROR and BEAMOR defaults (seen flag, property id,
   * orientation node, vector), the id-less elements, the flags and counts
   * the completion and Open act on, the deferred element data and the
   * properties the element cards carry */
  int baror, barorpid, barorg0;
  double barorx[3];
  int beamor, beamorpid, beamorg0;
  double beamorx[3];
  int numauxelem;
  vis_IdTran* auxelemids;
  int haveorient, havepinflags, haveoffset, elemdatflags;
  int numrod, numshell, numconm;
  /* the node-on-surface element a NODSRF comment announces and the CGAP
   * cards that follow complete: master node count (0 when none is pending),
   * CGAP cards taken, element and property id of the first, shape and
   * orders, node count, node slots (the masters, then the slave); the
   * comments read; the part id and name of the
   * last part-name comment */
  int nsurfmasters, nsurftaken, nsurfeid, nsurfpid;
  int nsurfshape, nsurfmaxi, nsurfmaxj, nsurfmaxk, nsurfnodes;
  int nsurfslots[VDM_NASFIL_NSURFSLOTS];
  int numnsurf;
  int partid;
  char partname[256];
  vsy_Concat* thickrecs;
  vsy_Concat* offsetrecs;
  vsy_Concat* ersrecs;
  vsy_Concat* emtrecs;
  vsy_Dictionary* implprops;
  vsy_Dictionary* implpropkinds;
  vsy_HashTable* eprops;
  /* materials and tables: materials by id (vis_MProp), the MATT records by
   * material id (vis_MProp whose values are table ids), the TABLEM and
   * TABLES1 curves by table id (vis_TCurve), the PARAM UNITSYS system (NULL
   * until one is read) */
  vsy_HashTable* mprops;
  vsy_HashTable* mattprops;
  vsy_HashTable* tcurves;
  vis_Units* units;
  /* case control: the solution, the selections above the first subcase,
   * the output requests of result kinds 0 to 16, the subcases (one solution
   * property and one selection record per position, from 1) and the SET
   * lists (set id -> vis_IdTran of ids) */
  int solution;
  int spcset, mpcset, loadset, tempset, tempinitset;
  int printflags[17], plotflags[17], printcodes[17], plotcodes[17];
  int numprintcodes, numplotcodes;
  int subcasedefault, insubcase, subcase;
  vsy_List* sprops;
  vsy_List* subcaserecs;
  int numset;
  vsy_HashTable* sets;
  /* load sets by id: a vsy_Concat of vdm_NASFilLoad records while reading,
   * a vis_LCase once Open assembled them (casesdone) */
  int casesdone;
  vsy_HashTable* lcases;
};

/* The ids a subcase selects: LOAD, TEMP and TEMP(INIT) sets, 0 when none. */
typedef struct vdm_NASFilSelect {
  int load, temp, tempinit;
} vdm_NASFilSelect;

/* The most scalar points one SPOINT THRU range defines; a longer range is
 * reported and skipped, so that a mistyped bound cannot exhaust memory. */
#define VDM_NASFIL_MAXTHRU 1000000

vdm_NASFil* vdm_NASFilBegin(void);
void vdm_NASFilEnd(vdm_NASFil* p);
void vdm_NASFilConstruct(vdm_NASFil* p);
void vdm_NASFilDestruct(vdm_NASFil* p);
int vdm_NASFilError(vdm_NASFil* p);
void vdm_NASFilSetMode(vdm_NASFil* p, int mode, int value);
void vdm_NASFilSetFlags(vdm_NASFil* p, int flags);
void vdm_NASFilSetStatus(vdm_NASFil* p, int status);
void vdm_NASFilSetIdOffset(vdm_NASFil* p, int mode, int off1, int off2, int off3);
void vdm_NASFilSetFunction(vdm_NASFil* p, int functype, vdm_LibFrameProgressFn fn, void* data);
void vdm_NASFilSetMonitor(vdm_NASFil* p, vdm_LibFrameProgressFn fn, void* data);
void vdm_NASFilAbort(vdm_NASFil* p);
void vdm_NASFilClose(vdm_NASFil* p);
void vdm_NASFilGetNumEntities(vdm_NASFil* p, int entitytype, int* count);
void vdm_NASFilGetLibrary(vdm_NASFil* p, vdm_Library** library);
void vdm_NASFilGetInteger(vdm_NASFil* p, int type, int* values);
void vdm_NASFilGetString(vdm_NASFil* p, int type, char* text);
/* Fills numunrec pointers (NULL where nothing is stored; the texts stay the
 * library's) and returns numunrec; 0 after a refusal. */
int vdm_NASFilGetStringPtr(vdm_NASFil* p, int type, char** texts);
void vdm_NASFilQueryInt(vdm_NASFil* p, const void* what, int which, int* value);
/* Open reads the deck into a model (status 2: records the output name
 * only). Refusals under "vdm_NASFilOpen": 8 "Multiple domains not
 * supported", 8 "Library already open", 2 "type= %d", the card reader's 6
 * or 12 "filename= %s"; the reading passes report their own (8 "No nodes or
 * elements defined", 8 "Resolve coordinate systems", 8 "Undefined element
 * connection, element= %d, index= %d, node= %d", 8 "Reading aborted"). */
void vdm_NASFilOpen(vdm_NASFil* p, int domain, const char* path, int type);
void vdm_NASFilReadDataset(vdm_NASFil* p, int idst, void* data);
void vdm_NASFilAppend(vdm_NASFil* p, const char* path, int type);
/* WriteModel writes the model as a deck at the path of the last Open (made
 * with status 2) through the kit's bulk-data writer, WriteState adds a
 * nodal state to the deck there; each takes a fresh writer, which numbers
 * its sets on from the highest set id the library's writers reached since
 * that Open, so that no two states share a set. A writer that
 * cannot be made is 4, a code of the writer becomes the library's, both
 * reported with an empty message under the function's name. */
void vdm_NASFilWriteModel(vdm_NASFil* p, vis_Model* model);
void vdm_NASFilWriteState(vdm_NASFil* p, vis_RProp* rprop, vis_State* state);
void vdm_NASFilGetConnect(vdm_NASFil* p, vis_Connect** connect);
void vdm_NASFilLibDataset(vdm_NASFil* p, int oper, int idst);
void vdm_NASFilGetAttVal(vdm_NASFil* p, int idst, int iatt, void* value);
void vdm_NASFilGetNumDatasets(vdm_NASFil* p, int* count);
void vdm_NASFilGetNumAttributes(vdm_NASFil* p, int idst, int* count);
void vdm_NASFilInqDataset(vdm_NASFil* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_NASFilInqAttribute(vdm_NASFil* p, int idst, int iatt, char* name, int* length, int* type);
void vdm_NASFilDataFun(vdm_NASFil* p, vdm_DataFun* df);

/* Both reading passes and the completion of the model; the outcome is the
 * frame's error code (an abort returns at once without one). */
void vdm_NASFil_ReadBULKDATA(vdm_NASFil* p);
/* Empties what a reading pass fills besides the mesh and the id tables. */
void vdm_NASFil_ClearModel(vdm_NASFil* p);
/* One declared dataset: the kit's generic model reader first, then the
 * deck's parameter datasets. */
void vdm_NASFil_ReadModelDataset(vdm_NASFil* p, int idst, void* data);

/* One statement of the executive or case control section, by its command
 * word: SOL, SUBCASE, the SPC, MPC, LOAD and TEMP selections, output
 * requests, SET lists, titles, ANALYSIS; the words of no statement, and
 * SETS, go to the unrecognised-line log. */
void vdm_NASFil_CaseControl(vdm_NASFil* p, const char* word);
/* The load, temperature and initial-temperature cases of every subcase
 * from its selections or the global ones. */
void vdm_NASFil_SubcaseLoads(vdm_NASFil* p);

/* Property cards (the reader's current card) into the property dictionary:
 * PSOLID (code 0) and PSOLCZ (1), PLSOLID, PLPLANE, PPLANE, PSHELL,
 * PSHEAR, PCOMP, PCOMPG (1) and PCOMPG1 (2), PCOMPS, PBAR, PBARL, PBEAM,
 * PBEAML, PTUBE, PROD, PGAP, PWELD, PFAST, PBUSH, PVISC, PELAS, PDAMP,
 * PMASS. */
void vdm_NASFil_ssPSOLID(vdm_NASFil* p, int code);
void vdm_NASFil_ssPLSOLID(vdm_NASFil* p);
void vdm_NASFil_ssPLPLANE(vdm_NASFil* p);
void vdm_NASFil_ssPPLANE(vdm_NASFil* p);
void vdm_NASFil_ssPSHELL(vdm_NASFil* p);
void vdm_NASFil_ssPSHEAR(vdm_NASFil* p);
void vdm_NASFil_ssPCOMP(vdm_NASFil* p);
void vdm_NASFil_ssPCOMPG(vdm_NASFil* p, int code);
void vdm_NASFil_ssPCOMPS(vdm_NASFil* p);
void vdm_NASFil_ssPBAR(vdm_NASFil* p);
void vdm_NASFil_ssPBARL(vdm_NASFil* p);
void vdm_NASFil_ssPBEAM(vdm_NASFil* p);
void vdm_NASFil_ssPBEAML(vdm_NASFil* p);
void vdm_NASFil_ssPTUBE(vdm_NASFil* p);
void vdm_NASFil_ssPROD(vdm_NASFil* p);
void vdm_NASFil_ssPGAP(vdm_NASFil* p);
void vdm_NASFil_ssPWELD(vdm_NASFil* p);
void vdm_NASFil_ssPFAST(vdm_NASFil* p);
void vdm_NASFil_ssPBUSH(vdm_NASFil* p);
void vdm_NASFil_ssPVISC(vdm_NASFil* p);
void vdm_NASFil_ssPELAS(vdm_NASFil* p);
void vdm_NASFil_ssPDAMP(vdm_NASFil* p);
void vdm_NASFil_ssPMASS(vdm_NASFil* p);
/* Material cards MAT1 .. MAT11 (code the card's number) into mprops, MATT1
 * .. MATT9 into mattprops, MATHP, RADM, MATCID (a THRU range longer than
 * VDM_NASFIL_MAXTHRU, or one that runs backwards, is reported and skipped)
 * and the tables TABLEM1 .. TABLEM3 (code 1 .. 3) and TABLES1 (4) into
 * tcurves; a table without points is not kept. */
void vdm_NASFil_ssMAT(vdm_NASFil* p, int code);
void vdm_NASFil_ssMATT(vdm_NASFil* p, int code);
void vdm_NASFil_ssMATHP(vdm_NASFil* p);
void vdm_NASFil_ssRADM(vdm_NASFil* p);
void vdm_NASFil_ssMATCID(vdm_NASFil* p);
void vdm_NASFil_ssTABLE(vdm_NASFil* p, int code);
/* After the reading: the values of each material with a MATT record refer
 * to its tables (tables of kind 2 and 3 scaled by the material's value;
 * components without a table keep the material's value); a material
 * naming a missing table keeps the values linked before it. */
void vdm_NASFil_MatTables(vdm_NASFil* p);
/* Solution parameter cards on the subcases the case control made: EIGRL
 * and NLPARM on the current one, PARAM on every one or on the first. */
void vdm_NASFil_ssEIGRL(vdm_NASFil* p);
void vdm_NASFil_ssNLPARM(vdm_NASFil* p);
void vdm_NASFil_ssPARAM(vdm_NASFil* p);

/* Registers one element card: the next element index, its user id (kept
 * apart in auxelemids for the id-less boundary-surface rows), the element
 * from row, ids, shape, orders and the user node ids (the list may be
 * rewritten); a linear hexahedral solid gets "Element Technology" 4.
 * Returns the index, or 0 after reporting an element no shape holds. */
int vdm_NASFil_AddElem(vdm_NASFil* p, int row, int eid, int mid, int pid, int shape, int maxi,
                       int maxj, int maxk, int* nodes);
/* AddElem of count element cards of one row, shape and orders, the k-th of
 * ids eids[k], mids[k], pids[k] and the node list at nodes + k * n (n the
 * shape's node count), for linear elements of a row that no rule rewrites
 * (no scalar element, no boundary surface): what count AddElem calls make,
 * the mesh taking them as runs. Returns the first index, or 0 after
 * reporting a failure under the first element's id. */
int vdm_NASFil_AddElemRun(vdm_NASFil* p, int row, int count, const int* eids, const int* mids,
                          const int* pids, int shape, int maxi, int maxj, int maxk, int* nodes);
/* The defaults of later CBAR (BAROR) and CBEAM (BEAMOR) cards, from the
 * reader's current card. */
void vdm_NASFil_ssBAROR(vdm_NASFil* p);
void vdm_NASFil_ssBEAMOR(vdm_NASFil* p);
/* The id in a field of the current card; an id beyond the 32-bit range
 * fails the reading with 1 "Id out of range, <card>= <text>, line= <the
 * card's first line>, field= <field + 1>, filename= <file>" and gives 0. */
int vdm_NASFil_FieldId(vdm_NASFil* p, const char* card, int field);
/* After a card was read: 1 when the reading failed, or fails now with 1 "Not
 * a number, <card>= <text>, line= .., field= .., filename= .." because a
 * field the card's handler read as a number does not parse whole
 * (vdm_NASFilioBadField); 0 otherwise. */
int vdm_NASFil_FieldRefused(vdm_NASFil* p);
/* The node-on-surface comment ("$UGSPE", first pass): a NODSRF comment
 * with 2, 3 or 4 master nodes opens a group that the next CGAP cards
 * complete (vdm_NASFil_ssCGAPNODSRF) into one element of row 98: the
 * triangle, tetrahedron or pyramid of the slave node and its master nodes,
 * linear even when the comment names mid-side nodes (the kit holds these
 * apex forms at linear order only). Another master count opens no group. */
void vdm_NASFil_ssVUGSPE(vdm_NASFil* p);
/* A CGAP card while a node-on-surface group is open: its nodes go to the
 * group, the last one registers the element and closes the group. */
void vdm_NASFil_ssCGAPNODSRF(vdm_NASFil* p);
/* The part-name comment ("$HMNAME COMP", second pass): id"name" names the
 * part of that property id; a name without its closing quote names none. */
void vdm_NASFil_ssVHMNAME(vdm_NASFil* p);
/* The property id an element card registers with: the card's own, or for a
 * blank one the BAROR or BEAMOR default of bars and beams, else the
 * element id (bars, beams, scalar elements of variants 1 and 3, CDAMP5). */
int vdm_NASFil_ElemPid(vdm_NASFil* p, const char* card, int eid);
/* What an element card carries beyond its nodes, for the element just
 * registered at index: orientations, pin flags, offsets, shell thicknesses
 * and material orientations, planar kinds, and the properties of CONROD,
 * CONM1, CONM2 and the scalar elements. */
void vdm_NASFil_ElemDetails(vdm_NASFil* p, const char* card, int index);
/* The two above with what they look up by the card's name decided once: the
 * kind vdm_NASFil_ElemKind gives the name serves every card of that name. */
int vdm_NASFil_ElemKind(const char* card);
int vdm_NASFil_ElemPidOfKind(vdm_NASFil* p, int kind, int eid);
void vdm_NASFil_ElemDetailsOfKind(vdm_NASFil* p, int kind, const char* card, int index);
/* The details of an element card taken from the card before its element is
 * registered and given to the element afterwards, for a reader that
 * registers a run of element cards at once. ElemDetailsLater, of a kind and
 * row: 1 for cards that carry none (a row without a 2D type), 2 for those
 * whose values go so (the shells), 0 for every other. ElemDetailsTake reads the current card's
 * values into d, ElemDetailsGive does with them for the element at index,
 * of kit type `type` (its "Element Type" association), what
 * ElemDetailsOfKind does at once. */
typedef struct vdm_NASFilElemDetail {
  int mcid, tflag;
  double angle, zoffs;
  double t[4];
} vdm_NASFilElemDetail;
int vdm_NASFil_ElemDetailsLater(int kind, int row);
void vdm_NASFil_ElemDetailsTake(vdm_NASFil* p, int kind, vdm_NASFilElemDetail* d);
void vdm_NASFil_ElemDetailsGive(vdm_NASFil* p, int kind, int index, int type,
                                const vdm_NASFilElemDetail* d);
/* After the node lists became node indices: element ids of the id-less
 * elements, the deferred element data, the properties resolved and named,
 * mass offsets, rods to trusses, shells with solid properties. */
void vdm_NASFil_CompleteModel(vdm_NASFil* p);

/* Prints the log on standard output; returns the number of lines. */
int vdm_NASFilPrintUnrecognized(vdm_NASFil* p);

/* The monitor, then a pending abort request is cleared and 1 returned. */
int vdm_NASFil_Monitor(vdm_NASFil* p);
/* The deck's name and its folder (the name cut after its last '/' or '\');
 * 0, or SYS_ERROR_FILE for a name that does not fit (nothing changes). */
int vdm_NASFil_SetFileName(vdm_NASFil* p, const char* path);
/* Logs the reader's current line under kind (-5: a case-control command,
 * with the card image and command word). An empty line logs nothing. */
void vdm_NASFil_Unrecognized(vdm_NASFil* p, int kind);

/* The INCLUDE statement of the reader's current card (section 2) or line
 * (sections 0 and 1): the file is pushed on the reader's stack. A relative
 * name is taken in the deck's folder, a '\' opens as '/', and when no file
 * has the exact name one whose name differs only in letter case is taken.
 * The outcome is the frame's error code. */
void vdm_NASFil_ssINCLUDE(vdm_NASFil* p, int section);

/* Captured cards: kind 1 SPCADD, 2 MPCADD, 3 LOAD; field types 1 integer,
 * 3 text or blank, 4 real (texts of at most 16 characters). */
void vdm_NASFil_CaptureCard(vdm_NASFil* p, int kind);
int vdm_NASFil_CardKind(const vdm_NASFilCard* card);
/* The next captured card of the kind after list position *position (-1
 * before the first), in capture order; NULL after the last. */
const vdm_NASFilCard* vdm_NASFil_NextCard(vdm_NASFil* p, int kind, int* position);
int vdm_NASFil_CardNumFields(const vdm_NASFilCard* card);
/* 0 for an index outside the card. */
int vdm_NASFil_CardFieldType(const vdm_NASFilCard* card, int index);
/* Text (17 bytes), integer and real of a field; empty, 0 and 0.0 outside. */
void vdm_NASFil_CardField(const vdm_NASFilCard* card, int index, char* text, int* ivalue,
                          double* dvalue);

/* Set and constraint cards (the reader's current card): SET1 into sets,
 * SPC (code 1) and SPC1 (2), SPCD and SUPORT (restraint case 0) into
 * rcases, MPC equations into mcases (terms with a zero coefficient
 * dropped; each card the next equation of its case). Set ids below 1 are
 * passed over (SPC, SPC1, SPCD, MPC). */
void vdm_NASFil_ssSET1(vdm_NASFil* p);
void vdm_NASFil_ssSPC(vdm_NASFil* p, int code);
void vdm_NASFil_ssSPCD(vdm_NASFil* p);
void vdm_NASFil_ssSUPORT(vdm_NASFil* p);
void vdm_NASFil_ssMPC(vdm_NASFil* p);
/* TIC: the initial displacement (type 1) and velocity (type 2) of one
 * component of a grid into the initial-condition case of the set id; zeros
 * are what a case holds anyway and are not stored. */
void vdm_NASFil_ssTIC(vdm_NASFil* p);
/* Load cards into load records of their set: FORCE, FORCE1, FORCE2,
 * MOMENT, MOMENT1, MOMENT2, GRAV, RFORCE (kind 0 to 7), SLOAD, PLOAD,
 * PLOAD1, PLOAD2, PLOAD4, PLOADX1 (kind 8 to 12), QBDY1 to QBDY3 (15 to
 * 17), QVOL, TEMPD (13) and TEMP (14). */
void vdm_NASFil_ssFORCE(vdm_NASFil* p, int kind);
void vdm_NASFil_ssSLOAD(vdm_NASFil* p);
void vdm_NASFil_ssPLOAD(vdm_NASFil* p, int kind);
void vdm_NASFil_ssQBDY(vdm_NASFil* p, int kind);
void vdm_NASFil_ssQVOL(vdm_NASFil* p);
void vdm_NASFil_ssTEMP(vdm_NASFil* p, int kind);
/* Rigid element cards of the first pass: RBE1, RBE2, RBE3 (code the
 * element table row 40, 41, 42), RBAR, RROD, RJOINT (45, 44, 82), RTRPLT
 * and RSPLINE (a spline of more than four grids is a point element of all
 * of them). Each registers one element of every grid of the card and
 * attaches the rigid property of its dof pattern. */
void vdm_NASFil_ssRBE(vdm_NASFil* p, int code);
void vdm_NASFil_ssRBAR(vdm_NASFil* p, int code);
void vdm_NASFil_ssRTRPLT(vdm_NASFil* p);
void vdm_NASFil_ssRSPLINE(vdm_NASFil* p);
/* CYSYM (its number of sectors as global property 10, second pass),
 * BCPARA (bcparaerror from an ERROR pair), BCBODY ("dim", "behav", "bsid")
 * and BCPROP ("com" "BCPROP", "pid" at most ten ids) into property sets of
 * their id (first pass). */
void vdm_NASFil_ssCYSYM(vdm_NASFil* p);
void vdm_NASFil_ssBCPARA(vdm_NASFil* p);
void vdm_NASFil_ssBCBODY(vdm_NASFil* p);
void vdm_NASFil_ssBCPROP(vdm_NASFil* p);
/* Heat-transfer boundary cards: CHBDYE (pass 1 counts it, pass 2
 * registers it on its parent's side), CHBDYG and CHBDYP (first pass; a
 * type of none of the card's words, or nodes it cannot take, is logged as
 * unrecognised and registers nothing), CONV (first pass) and RADBC (second
 * pass, its first element found among the boundary elements; a negative id
 * is ignored, an unknown one logged; the element gets the radiation
 * property of its FAMB) into convrecs, PCONV and PHBDY into the property
 * dictionary. */
void vdm_NASFil_ssCHBDYE(vdm_NASFil* p, int pass);
void vdm_NASFil_ssCHBDYG(vdm_NASFil* p);
void vdm_NASFil_ssCHBDYP(vdm_NASFil* p);
void vdm_NASFil_ssCONV(vdm_NASFil* p);
void vdm_NASFil_ssRADBC(vdm_NASFil* p);
void vdm_NASFil_ssPCONV(vdm_NASFil* p);
void vdm_NASFil_ssPHBDY(vdm_NASFil* p);
/* CFAST (first pass: a point on GS, else a line on GA, GB, else nothing)
 * and CWELD (pass 1 counts it, pass 2 registers its ELEMID, ELPAT, GRIDID,
 * ALIGN or PARTPAT form). A patch naming an undefined element is reported
 * under "vdm_NASFil_ssCWELD" ("Undefined element, weld= %d, element= %d")
 * and the weld skipped; a TYPE or SPTYP of none of the card's words is
 * logged as unrecognised. */
void vdm_NASFil_ssCFAST(vdm_NASFil* p);
void vdm_NASFil_ssCWELD(vdm_NASFil* p, int pass);
/* The six-bit mask of a component code: digit d sets bit d - 1. */
int vdm_NASFil_DofMask(int code);
/* 1 for a THRU range of at most VDM_NASFIL_MAXTHRU ids that does not run
 * backwards; else 0 after reporting "<card> range skipped, a THRU b, line= N,
 * filename= F", N the line of the current card's data field that holds a. The
 * report refuses the deck, except for a SET1: a set's members make no value of
 * the model, so its range is a warning and the set goes without them (decks
 * written for other aeroelastic programs list negative ids there). */
int vdm_NASFil_ThruRange(vdm_NASFil* p, const char* card, int field, int first, int last);

/* Single-point constraints of grid gid (looked up in nodeids) for the dofs
 * of a component code (digits 1 to 6; 0 all six) in rcase: structural
 * physics (0 or 1) one per dof, heat transfer (2) tag 7 when dof 1 is on. */
void vdm_NASFil_SetSPC(vis_IdTran* nodeids, int physics, int gid, int code, int kind, double value,
                       vis_RCase* rcase);

#ifdef __cplusplus
}
#endif
