#pragma once
/* vdm_ANSFil: the ANSYS input-file library (library type 22): command input
 * and archived models. Open reads the file twice through the card reader
 * vdm_ANSCard. Pass 1 builds the mesh: nodes (NBLOCK, N in its plain and R5
 * forms), element types (ET, KEYOPT), elements (EBLOCK layouts 19 and 10, E
 * and EN with EMORE and the archived ATTR form) and the selected coordinate
 * systems (CSYS, ESYS). Between the passes node numbers become node
 * indices. Pass 2 reads what refers to the mesh (node rotations from N) and
 * jumps over every block it meets to that block's own end, so the commands
 * between two blocks of one kind are read; every keyword pass 2 neither
 * handles nor passes over is kept as a bad line of kind -5.
 *
 * Refusals, under "vdm_ANSFilOpen" unless said: the frame's common ones
 * (vdm_LibFrame.h); 6 "path length= %d" for a path of 1024 characters or
 * more; the card reader's 6 or 12 "filename= %s" (the file is closed
 * again). Under "vdm_ANSFil_ReadInput": 12 with an empty message for a
 * record the card reader cannot read, 8 "No nodes or elements defined",
 * the undefined-connection report. The keyword errors (vdm_ANSFilKeywordError)
 * end the reading with their code, followed by the two reports without a
 * name "filename:%s, line:%d" and "card image:%s" under code 0.
 *
 * Safe forms: an ET routine outside 1..300 is a kind-2 keyword error; an
 * element listing more nodes than the kit element holds is a kind-3 error;
 * counts read from the file are bounded by the lines actually present.
 *
 * vdm_ANSFilEnd(NULL) does nothing. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>
#include <stdio.h>

#include <vector>

#ifdef __cplusplus
#include "vdm/vdm_LibClass.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ANSFil vdm_ANSFil;
typedef struct vdm_ANSCard vdm_ANSCard;
typedef struct vis_CoordSys vis_CoordSys;
typedef struct vis_EProp vis_EProp;
typedef struct vsy_DblVec vsy_DblVec;
typedef struct vis_GProp vis_GProp;
typedef struct vis_GridFun vis_GridFun;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_Group vis_Group;
typedef struct vis_Units vis_Units;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_IntDict vsy_IntDict;
typedef struct vsy_List vsy_List;
typedef struct vsy_IntHash vsy_IntHash;
typedef struct vis_RCase vis_RCase;
typedef struct vis_LCase vis_LCase;
typedef struct vis_MProp vis_MProp;
typedef struct vis_TCurve vis_TCurve;
typedef struct vsy_HashTable vsy_HashTable;

#define VDM_ANSFIL_FILETYPE 22
#define VDM_ANSFIL_PATH 1024
#define VDM_ANSFIL_KEYWORD 257
#define VDM_ANSFIL_MAXNODE 32
#define VDM_ANSFIL_TYPEREC 14 /* entry 0 routine - 1, entries 1..13 KEYOPT */
#define VDM_ANSFIL_TITLE 81
#define VDM_ANSFIL_BODYNAME 256
#define VDM_ANSFIL_PARAMTEXT 64
#define VDM_ANSFIL_MAXLAYER 4096
/* The highest real constant index kept: 12 words and six per layer cover the
 * largest layered set. */
#define VDM_ANSFIL_MAXREAL 65536

/* A parameter of *DIM or *SET. */
typedef struct vdm_ANSFilParam {
  int tableId;
  char kind[VDM_ANSFIL_PARAMTEXT];
  int dimI, dimJ, dimK;
  int dimFlag;
  char rowVar[VDM_ANSFIL_PARAMTEXT];
  char colVar[VDM_ANSFIL_PARAMTEXT];
  char planeVar[VDM_ANSFIL_PARAMTEXT];
  double value;
} vdm_ANSFilParam;

/* One bad line: kind, physical line, card image and keyword (owned). */
typedef struct vdm_ANSFilBad {
  int line;
  int kind;
  char* card;
  char* keyword;
} vdm_ANSFilBad;

/* Where pass 1 found a block's end: pass 2 resumes there on meeting the
 * block's command at line `start`. */
typedef struct vdm_ANSFilBlockEnd {
  int start;
  int endline;
  int64_t endpos;
} vdm_ANSFilBlockEnd;

#ifdef __cplusplus
}

struct vdm_ANSFil : vdm_FileLibraryClass {
  vdm_Library* library = nullptr;
  vdm_LibFrame frame{};
  char path[VDM_ANSFIL_PATH] = {};
  int modeAppend = 0;
  int keepConnect = 0;
  int doublePrecision = 0;
  int bodyComments = 0;
  /* Parameter 1: the input file WriteModel makes is a complete run. */
  int writeCommands = 1;
  /* Model counts and reading state. */
  int nodeCount = 0;
  int elementCount = 0;
  int modelDimension = 3;
  int planarOption = 0;
  int has3DCoords = 0;
  int hasThickness = 0;
  int hasElemCsysIds = 0;
  int hasElemAttr30 = 0;
  int negShapeCount = 0;
  int propertyCount = 0;
  int pass = 0;
  int elemFamilyFlags[5] = {};
  int dofFlags[32] = {};
  /* Current attributes. */
  int activeType = 1;
  int activeMaterial = 1;
  int activeReal = 1;
  int activeSecnum = 0;
  int activeTshape = 0;
  vis_CoordSys* activeCsys = nullptr; /* borrowed from coordSystemsByName */
  vis_CoordSys* elementCsys = nullptr;
  int bodyId = 0;
  char bodyName[VDM_ANSFIL_BODYNAME] = {};
  int activeRealSet = 0;
  int activeSection = 0;
  /* The SECDATA lines the active shell section has read, and its first line's angle and
     integration points (a second line makes it a laminate of its lines). */
  int sectionLines = 0;
  double firstLineAngle = 0.0;
  int firstLinePoints = 0;
  char title[VDM_ANSFIL_TITLE] = {};
  char subtitle1[VDM_ANSFIL_TITLE] = {};
  char subtitle2[VDM_ANSFIL_TITLE + 1] = {};
  char keyword[VDM_ANSFIL_KEYWORD] = {};
  char badParameter[VDM_ANSFIL_KEYWORD] = {};
  /* The first command pass 1 passed over that builds nodes or elements, and its line;
     a selection from an empty mesh names it. */
  char meshBuiltBy[VDM_ANSFIL_KEYWORD] = {};
  int meshBuiltByLine = 0;
  /* The last command line pass 1 met (its name and line): a block's lines that follow
     none of its block name a command line missing. */
  char lastCommand[VDM_ANSFIL_KEYWORD] = {};
  int lastCommandLine = 0;
  /* The deck's last line when the deck is cut inside it (0 for none) and the refusal that
     names the cut: pass 1 stops there rather than read the line as a whole command. */
  int cutLine = 0;
  char cutText[512] = {};
  /* The extra nodes (the space node of a radiation or convection surface) of the elements
     whose type gives one after their face nodes, which the element is not drawn by; the
     number of such elements, and the name of the last one's type. */
  std::vector<int> extraNodes;
  int extraElements = 0;
  char extraName[9] = {};
  /* Blocks met in pass 1, in file order. */
  vdm_ANSFilBlockEnd* blockEnds = nullptr;
  int blockCount = 0, blockCapacity = 0;
  /* Objects. */
  vdm_ANSCard* cards = nullptr;
  vis_GridFun* gridFun = nullptr;
  vis_GProp* globals = nullptr;
  vis_IdTran* nodeIds = nullptr;
  vis_IdTran* elementIds = nullptr;
  vsy_HashTable* elementTypes = nullptr; /* type number -> int[VDM_ANSFIL_TYPEREC] */
  vsy_HashTable* coordSystems = nullptr; /* id -> vis_CoordSys (borrowed) */
  vsy_HashTable* csysByNumber = nullptr; /* CSYS/ESYS/LOCAL number -> vis_CoordSys (owned) */
  int* propertyTable = nullptr;          /* (mat, real, sec, type, id) per combination */
  int propertyLast = -1;                 /* the combination met last */
  int propertyCapacity = 0;
  vsy_HashTable* propertyIdsUsed = nullptr;
  /* Attributes, properties, components, units and parameters. */
  vsy_HashTable* realSets = nullptr;       /* set number -> vsy_DblVec (from 1) */
  vsy_HashTable* sections = nullptr;       /* section number -> vis_EProp */
  vsy_HashTable* elemProperties = nullptr; /* property id -> vis_EProp */
  int nodeComponentCount = 0, elemComponentCount = 0;
  vsy_HashTable* nodeComponents = nullptr; /* number -> vis_IdTran of node indices */
  vsy_HashTable* elemComponents = nullptr;
  vsy_Dictionary* nodeComponentsByName = nullptr; /* borrowed */
  vsy_Dictionary* elemComponentsByName = nullptr;
  vis_Group* nodeSelection = nullptr;
  vis_Group* elemSelection = nullptr;
  vis_Units* units = nullptr;
  int parameterCount = 0;
  vsy_Dictionary* parameters = nullptr; /* name -> vdm_ANSFilParam */
  int tableCount = 0;
  vsy_HashTable* tables = nullptr; /* table number -> vis_TCurve */
  /* Material data of pass 2 and the materials made of them. */
  vsy_Dictionary* materialData = nullptr; /* "label material table" -> vsy_DblVec */
  int tempTableCount = 0;
  vsy_HashTable* tempTables = nullptr; /* table number -> vsy_DblVec of temperatures */
  vsy_IntDict* tempTableKeys = nullptr;
  vsy_DblVec* temperatures = nullptr; /* of the last MPTEMP */
  int temperaturesZero = 1;
  vsy_HashTable* materials = nullptr; /* material number -> vis_MProp */
  /* Analysis settings and solution steps. */
  int analysisType = 1;
  int outputFlags[24] = {}; /* OUTPR items 0..11, OUTRES items 12..23 */
  int cmsModes = 0;
  double cmsFreq1 = 0, cmsFreq2 = 0;
  int solutionCount = 0;
  vsy_List* solutions = nullptr; /* step number -> vis_SProp */
  int printCodeCount = 0, resultCodeCount = 0;
  int printCodes[12] = {}, resultCodes[12] = {};
  /* Restraints: cumulative cases, the one being filled until the next SOLVE. */
  vsy_HashTable* restraintCases = nullptr; /* case id -> vis_RCase */
  int currentRestraintCase = 0;
  vis_RCase* activeRestraintCase = nullptr; /* borrowed */
  vsy_IntHash* couplings = nullptr;         /* coupled set -> master node index */
  /* Loads: cumulative cases, the one being filled until the next SOLVE. */
  vsy_HashTable* loadCases = nullptr; /* case id -> vis_LCase */
  int loadCaseId = 0;
  vis_LCase* activeLoadCase = nullptr; /* borrowed */
  /* Constraint equations: one case (id 1 from the first CE), the equation
   * touched last and its terms so far. */
  int mpcCaseId = 0;
  vsy_HashTable* mpcCases = nullptr; /* case id -> vis_MCase */
  int ceCurrent = 0;
  int ceTermCount = 0;
  /* Initial conditions: one case (id 1 from the first IC) that every step
   * starts from. */
  int initialCaseId = 0;
  vsy_HashTable* initialCases = nullptr; /* case id -> vis_ICase */
  /* Bad-line record. */
  vdm_ANSFilBad* badLines = nullptr;
  int badLineCount = 0, badLineCapacity = 0;

  vdm_ANSFil();
  ~vdm_ANSFil();
  void Open(int domain, const char* file, int libtype);
  void Close();
  int Error();
  void SetCallback(vdm_LibFrameProgressFn func, void* data);
  void Abort();
  int PrintBadLines();
};

extern "C" {
#endif

vdm_ANSFil* vdm_ANSFilBegin(void);
void vdm_ANSFilEnd(vdm_ANSFil* lib);
void vdm_ANSFilConstruct(vdm_ANSFil* lib);
void vdm_ANSFilDestruct(vdm_ANSFil* lib);
/* Slots 14, 2, 1, 11, 3, 4, 6, 7, 9, 13, 15, 17, 19, 23-26, 28-30, 33. */
void vdm_ANSFilDataFun(vdm_ANSFil* lib, vdm_DataFun* df);

int vdm_ANSFilError(vdm_ANSFil* lib);
void vdm_ANSFilSetMode(vdm_ANSFil* lib, int mode, int value);
/* 0x10 double-precision coordinates. */
void vdm_ANSFilSetFlags(vdm_ANSFil* lib, int flags);
/* Type 1: non-zero (the default) makes WriteModel write the preprocessor and
 * solution commands around the model; other types code 2 "type= %d". */
void vdm_ANSFilSetParami(vdm_ANSFil* lib, int type, int value);
void vdm_ANSFilSetStatus(vdm_ANSFil* lib, int status);
void vdm_ANSFilSetIdOffset(vdm_ANSFil* lib, int rule, int o1, int o2, int o3);
void vdm_ANSFilSetFunction(vdm_ANSFil* lib, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_ANSFilAbort(vdm_ANSFil* lib);
void vdm_ANSFilOpen(vdm_ANSFil* lib, int idomain, const char* path, int type);
void vdm_ANSFilClose(vdm_ANSFil* lib);
void vdm_ANSFilAppend(vdm_ANSFil* lib, const char* path, int type);
void vdm_ANSFilGetNumEntities(vdm_ANSFil* lib, int enttype, int* count);
/* type 1 the open phase; -1 the bad-line count, -2 the physical line and
 * -3 the kind of bad line *value (1-based; 0 when out of range). */
void vdm_ANSFilGetInteger(vdm_ANSFil* lib, int type, int* value);
void vdm_ANSFilGetString(vdm_ANSFil* lib, int type, char* text);
/* type -4 the card image and -5 the keyword of bad line `index`; NULL
 * outside the record. */
void vdm_ANSFilGetStringPtr(vdm_ANSFil* lib, int type, int index, const char** text);
void vdm_ANSFilQueryInt(vdm_ANSFil* lib, const void* what, int which, int* answer);
void vdm_ANSFilGetConnect(vdm_ANSFil* lib, vis_Connect** connect);
void vdm_ANSFilGetLibrary(vdm_ANSFil* lib, vdm_Library** library);
void vdm_ANSFilGetNumDatasets(vdm_ANSFil* lib, int* count);
void vdm_ANSFilGetNumAttributes(vdm_ANSFil* lib, int idst, int* count);
void vdm_ANSFilGetAttVal(vdm_ANSFil* lib, int idst, int iatt, void* value);
void vdm_ANSFilInqDataset(vdm_ANSFil* lib, int idst, char* name, int64_t* lrec, int* nrow,
                          int* ncol, int* type);
void vdm_ANSFilInqAttribute(vdm_ANSFil* lib, int idst, int iatt, char* name, int* length,
                            int* type);
void vdm_ANSFilLibDataset(vdm_ANSFil* lib, int oper, int idst);
void vdm_ANSFilReadDataset(vdm_ANSFil* lib, int idst, void* data);
void vdm_ANSFilReadDatasetCols(vdm_ANSFil* lib, int idst, int ncols, const int* cols, void* data,
                               int64_t* positions);
/* Writes the model to the path opened in write status (status 2) with the
 * kit's ANSYS input writer. Not open in write status: code 6 "File not
 * opened with VDM_STATUS_NEW"; no model: code 5 "Model"; the writer cannot
 * be made: code 4; a writer failure: its code, reported with an empty
 * message. */
void vdm_ANSFilWriteModel(vdm_ANSFil* lib, vis_Model* model);

/* The open-time objects and their release. */
void vdm_ANSFilInitModel(vdm_ANSFil* lib);
void vdm_ANSFilFreeModel(vdm_ANSFil* lib);
/* Records the record being handled as a bad line of kind (-5, -6, -8, -9). */
void vdm_ANSFilBadLine(vdm_ANSFil* lib, int kind);
/* The bad-line report on standard output; the count. */
int vdm_ANSFilPrintBadLines(vdm_ANSFil* lib);
/* As PrintBadLines, into a stream. */
int vdm_ANSFilPrintBadLinesTo(vdm_ANSFil* lib, FILE* out);
/* Keyword errors 1..4 (see the header comment). */
void vdm_ANSFilKeywordError(vdm_ANSFil* lib, int kind);
/* Both passes over the open card reader. */
void vdm_ANSFil_ReadInput(vdm_ANSFil* lib);

/* Node family. */
void vdm_ANSFilNodeBlock(vdm_ANSFil* lib);
void vdm_ANSFilNode(vdm_ANSFil* lib, int pass);
void vdm_ANSFilNodeRotate(vdm_ANSFil* lib);
void vdm_ANSFilCsys(vdm_ANSFil* lib);
void vdm_ANSFilEsys(vdm_ANSFil* lib);
/* The system under name, made (Cartesian, id 0) when absent; NULL when
 * memory ran out. */
vis_CoordSys* vdm_ANSFilFindCoordSys(vdm_ANSFil* lib, int number);
/* LOCAL (pass 1): a local system by number, plain or archived (R5 LOC, ANG,
 * PRM lines filling one system). A later LOCAL of the same number redefines
 * the same system. Improper numbers, types and sub-commands are kind-2
 * keyword errors. */
void vdm_ANSFilLocal(vdm_ANSFil* lib);
/* Adds one node; 0 when memory ran out. */
int vdm_ANSFilDefineNode(vdm_ANSFil* lib, int number, const double* xyz);
/* Notes where the block that began at line `start` ended. */
void vdm_ANSFilNoteBlockEnd(vdm_ANSFil* lib, int start);

/* Element family. */
void vdm_ANSFilElemType(vdm_ANSFil* lib);
void vdm_ANSFilKeyopt(vdm_ANSFil* lib);
void vdm_ANSFilElemBlock(vdm_ANSFil* lib);
void vdm_ANSFilElement(vdm_ANSFil* lib, int numbered);
void vdm_ANSFilDefaultType(vdm_ANSFil* lib, int count, int* value);
void vdm_ANSFilAddElement(vdm_ANSFil* lib, int number, int value, int n, const int* nodes,
                          int csys);
void vdm_ANSFilFixTargets(vdm_ANSFil* lib);

/* Attributes, real constants and sections. */
void vdm_ANSFilMat(vdm_ANSFil* lib);
void vdm_ANSFilType(vdm_ANSFil* lib);
void vdm_ANSFilReal(vdm_ANSFil* lib);
void vdm_ANSFilSecnum(vdm_ANSFil* lib);
void vdm_ANSFilTshap(vdm_ANSFil* lib);
void vdm_ANSFilRealSet(vdm_ANSFil* lib);
void vdm_ANSFilRealMore(vdm_ANSFil* lib);
void vdm_ANSFilRealBlock(vdm_ANSFil* lib);
void vdm_ANSFilSectype(vdm_ANSFil* lib);
void vdm_ANSFilSecdata(vdm_ANSFil* lib);
void vdm_ANSFilSecblock(vdm_ANSFil* lib);
/* Id = number; name = name, or "%s SECID_%d" of type and number when empty. */
void vdm_ANSFilSetSectionName(vis_EProp* prop, const char* type, int number, const char* name);

/* Titles, units and parameters. */
void vdm_ANSFilTitle(vdm_ANSFil* lib);
void vdm_ANSFilSubtitle(vdm_ANSFil* lib);
void vdm_ANSFilComment(vdm_ANSFil* lib);
void vdm_ANSFilUnits(vdm_ANSFil* lib);
void vdm_ANSFilEmunit(vdm_ANSFil* lib);
void vdm_ANSFilDim(vdm_ANSFil* lib);
void vdm_ANSFilSetParam(vdm_ANSFil* lib);
void vdm_ANSFilPread(vdm_ANSFil* lib);

/* Components and selections. */
void vdm_ANSFilComponent(vdm_ANSFil* lib);
void vdm_ANSFilComponentBlock(vdm_ANSFil* lib);
/* NSEL (nodeSelection, nodeIds, 1) and ESEL (elemSelection, elementIds, 4). */
void vdm_ANSFilSelect(vdm_ANSFil* lib, vis_Group* group, vis_IdTran* ids, int enttype);

/* Material data (pass 2) and the material table (after the properties). */
void vdm_ANSFilMptemp(vdm_ANSFil* lib);
void vdm_ANSFilMp(vdm_ANSFil* lib);
void vdm_ANSFilMpdata(vdm_ANSFil* lib);
/* The table of the current temperatures (1 while none is nonzero); 0 when
 * memory ran out. */
void vdm_ANSFilTempTable(vdm_ANSFil* lib, int* number);
void vdm_ANSFilBuildMaterials(vdm_ANSFil* lib);
void vdm_ANSFilFindMaterial(vdm_ANSFil* lib, int number, vis_MProp** mprop);
void vdm_ANSFilSetMatScalar(vdm_ANSFil* lib, vis_TCurve* curve, vis_MProp* mprop, int type);
void vdm_ANSFilSetMatVector(vdm_ANSFil* lib, vis_TCurve* c1, vis_TCurve* c2, vis_TCurve* c3,
                            vis_MProp* mprop, int type);
/* A new curve of n components merged from curves, numbered next among the
 * tables; id 0 when memory ran out. */
void vdm_ANSFilAddFunction(vdm_ANSFil* lib, int n, vis_TCurve* const* curves, int* id);
/* nu(T) *= ea(T) / eb(T) at every point of nu (0 where eb is 0). */
void vdm_ANSFilScalePoisson(vdm_ANSFil* lib, vis_TCurve* nu, vis_TCurve* ea, vis_TCurve* eb);

/* Analysis settings and solution steps (pass 2); SOLVE makes a step. */
void vdm_ANSFilAntype(vdm_ANSFil* lib);
void vdm_ANSFilOutpr(vdm_ANSFil* lib);
void vdm_ANSFilOutres(vdm_ANSFil* lib);
void vdm_ANSFilCmsopt(vdm_ANSFil* lib);
void vdm_ANSFilSolve(vdm_ANSFil* lib);

/* Degree-of-freedom labels: UX..ROTZ 1..6, TEMP 7, VOLT 8, PRES 10, ALL -1
 * (every flagged one), UXYZ -2, RXYZ -3, empty 0; invalid 1 for another. */
void vdm_ANSFilDofCode(const char* label, int* code, int* invalid);
/* The case being filled, made (with every earlier restraint) when none is. */
void vdm_ANSFilRestraintCase(vdm_ANSFil* lib, vis_RCase** rcase);
/* The restraint of the node at index in code (or its group), part 1 real
 * or 3 imaginary. */
void vdm_ANSFilSetRestraint(vdm_ANSFil* lib, vis_RCase* rcase, int index, int code, int kind,
                            int part, double value);
void vdm_ANSFilDisplacement(vdm_ANSFil* lib);
void vdm_ANSFilMaster(vdm_ANSFil* lib);
void vdm_ANSFilCouple(vdm_ANSFil* lib);

/* The load case being filled, made (with every earlier load) when none is. */
void vdm_ANSFilLoadCase(vdm_ANSFil* lib, vis_LCase** lcase);
/* One component (code 1..7) of the concentrated load of the node at index,
 * part 1 real or 3 imaginary, with its table id; the other components stay. */
void vdm_ANSFilSetNodalLoad(vdm_ANSFil* lib, vis_LCase* lcase, int index, int code, int part,
                            double value, int table);
void vdm_ANSFilForce(vdm_ANSFil* lib);
/* The face load of label code (1 PRES, 2 HFLU, 3 CONV with key 1, 4 CONV
 * with another key) on the element at index and ANSYS face face: values 1
 * to 4 at the face's corners, or a magnitude and a direction on the vector
 * faces of surface-effect elements. 0, or -1 (nothing stored) when the
 * element has no such face. */
int vdm_ANSFilSetFaceLoad(vdm_ANSFil* lib, vis_LCase* lcase, int index, int code, int face, int key,
                          const double* values, int table);
void vdm_ANSFilSurfaceLoad(vdm_ANSFil* lib);
/* Heat generation at count nodes of the solid element at index from node
 * start on (ANSYS node order); start 1 and count 1 give every node the
 * value. */
void vdm_ANSFilSetHeatGen(vdm_ANSFil* lib, vis_LCase* lcase, int index, int start, int count,
                          const double* values);
void vdm_ANSFilBodyLoad(vdm_ANSFil* lib);

/* Constraint equations (pass 2) and rigid links (pass 1). */
void vdm_ANSFilConstraintEq(vdm_ANSFil* lib);
/* IC: the initial displacement (field 3) and velocity (field 4) of a
 * degree of freedom, or the initial temperature, of the nodes field 1 names
 * with its last node and step (fields 5, 6). */
void vdm_ANSFilInitial(vdm_ANSFil* lib);
void vdm_ANSFilConstraintConstant(vdm_ANSFil* lib);
void vdm_ANSFilRigidLink(vdm_ANSFil* lib);

/* Element properties of the attribute combinations, after pass 2. */
void vdm_ANSFilBuildProperties(vdm_ANSFil* lib);
void vdm_ANSFilShellProperty(vdm_ANSFil* lib, vsy_DblVec* real, vis_EProp* section, vis_EProp* prop,
                             int layered, int count, int first, int nsm);
void vdm_ANSFilBeamProperty(vsy_DblVec* real, vis_EProp* section, vis_EProp* prop);
void vdm_ANSFilSpringProperty(vsy_DblVec* real, vis_EProp* section, const int* typerec,
                              vis_EProp* prop);
void vdm_ANSFilMassProperty(vsy_DblVec* real, vis_EProp* section, const int* typerec,
                            vis_EProp* prop);

#ifdef __cplusplus
}
#endif
