#pragma once
/* vdm_SDRCLib: the kit's library of universal files (library type 14), in
 * the text form and in the binary form that begins with "BUN" (either byte
 * order). Open reads the whole file once: nodes (15, 781, 2411), elements
 * (71, 780, 2412, with the descriptor table and the node-order variants),
 * coordinate systems (18, 2420), the header (151), axisymmetry (2491), the
 * colour map (436, the "COLORMAP.T" dataset), the permanent groups (752,
 * 2417, 2429, 2430, 2432, 2435, 2452, 2467, 2477), the shell thickness
 * records (731, 772, 788, 789), load and restraint sets (790, 791), units
 * (164), symmetry (2490), thermal groups (4001..4004), beam sections (776),
 * property tables (2437, 2448, 2470) and materials (1710, 1714, 1716); it
 * builds the model (node labels to
 * indices, inverted solids turned, properties combined) and declares the
 * model datasets. Result datasets are declared without reading their
 * values: 55 (nodes), 56 (elements), 57 (element nodes) and 2414 at nodes,
 * on elements, at element nodes and per element entity (layers, location
 * 7), complex ones as a real and an imaginary dataset or, with flag
 * 0x100000, as one; ReadDataset reads them from the file again, values at
 * element nodes in the kit's node order of each element. A result naming
 * part of the model covers it through an index set ("INDX.NODE.T:%d",
 * "INDX.ELEM.T:%d") with flag 0x4, else the whole model; several rows for
 * an element link a section set ("ELEM.SECT.E:%d") and layers a layer set
 * ("ELEM.LAYS.T:%d"). The other model datasets are passed over; a dataset
 * 2400 after the model ends the scan.
 * An appended universal file shares the main library's model.
 *
 * Refusals (under the vdm_SDRCLib... names; the scan's under
 * "vdm_SDRCLibOpen"):
 *   Open      8 "Multiple domains not supported", 8 "Library already
 *             open", 2 "type= %d", 6 "filename= %s"; scan: 12 "" (form not
 *             recognised), 12 "Read dataset type", 12 "Multiple models not
 *             supported", 12 "Read Permanent group", 12 "Read", 8 "No nodes
 *             or elements defined", 8 "Undefined element connection,
 *             element= %d, index= %d, node= %d"; coordinate systems left
 *             unresolved 8 "Unresolved coordinate system, label= %d"
 *   Close, Append 8 "Library not open"; Append the appended file's code
 *             "filename= %s"
 *   SetMode 2 "mode= %d", SetStatus 8 "status= %d" (open), SetConnect 8
 *   "Connect previously set" (open), SetFunction 2 "functype= %d",
 *   GetInteger and GetString 2 "type= %d", GetNumEntities 2 "entitytype=
 *   %d", ReadDataset and ReadDatasetCols 1 "idst= %d", and 12 "idst= %d"
 *   for a result record the file cannot hold.
 *   WriteModel, WriteState write the file given to Open (opened with a
 *             status other than 1): the writer's nonzero code with an empty
 *             message (4 when the writer cannot be made)
 * Construct on NULL reports "Creation Failure" under "SDRCLib".
 *
 * Sizes read from a file are checked against the file's size before
 * anything is allocated or sought; a binary dataset whose layout is not
 * known is passed over by its length word. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_SDRCFile.h"

#include <stdint.h>

#ifdef __cplusplus
#include "vdm/vdm_LibClass.h"

#include <string>
#include <unordered_map>
#include <vector>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_SDRCLib vdm_SDRCLib;
typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_Units vis_Units;
typedef struct vis_GridFun vis_GridFun;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_IntVec vsy_IntVec;
typedef struct vsy_CVect vsy_CVect;
typedef struct vsy_Dictionary vsy_Dictionary;

#define VDM_SDRCLIB_PATH 1024
#define VDM_SDRCLIB_NUMDESCRIPTOR 196

/* One row of the element descriptor table: kit shape and orders, element
 * class, 2D kind, node-order variant and the element's association 4. */
typedef struct vdm_SDRCLibDescriptor {
  int shape, maxi, maxj, maxk;
  int elemClass;
  int kind2D;
  int variant;
  int assoc4;
} vdm_SDRCLibDescriptor;

/* Rows 1..196 (row 0 and descriptors not listed are all 0). */
extern const vdm_SDRCLibDescriptor vdm_SDRCLibDescriptors[VDM_SDRCLIB_NUMDESCRIPTOR + 1];

/* The header of a result dataset (55, 56, 57 and 2414): ID lines, the 2414
 * label, name and location, the type record and the analysis values
 * (ints[0] is the file's first integer value). */
typedef struct vdm_SDRCLibResultHeader {
  char idLine[5][133];
  char label[81];
  char name[81];
  int location;
  int modelType, analysisType, dataCharacteristic, specificType, dataType, valuesPerEntity;
  int numInts, numReals;
  int ints[10];
  float reals[12];
  int ended; /* text form: the dataset's closing line came inside the header */
} vdm_SDRCLibResultHeader;

/* What a result header means for the kit: the specific type (a thermal
 * program's name may change it), root quantity, values per entity, strain
 * type, category (0 none, 1 buckling, 2 vibration), the
 * complex mark, the ids of the name, and the name's components and free
 * text. */
typedef struct vdm_SDRCLibResultDesc {
  int specificType;
  int root, nvalues, strain, category, complex;
  int id1, id2;
  int ncomp;
  int comps[10];
  char text[256];
} vdm_SDRCLibResultDesc;

#ifdef __cplusplus
}

/* The record, which is also the class. */
struct vdm_SDRCLib : vdm_FileLibraryClass {
  vdm_Library* library;
  vdm_LibFrame frame; /* error code, open type, flags, modes, status, id offsets, progress,
                         open state, current dataset text, counts, mesh, node-order converter,
                         appended files */
  int doublePrecision;
  int linkIndex;
  int complexTogether;
  int appendIndex;
  int binary, budFile, swapBytes;
  int numCoordSys;
  int nodeDof;
  int dimension;
  int physics;
  int solutionType;
  int nonlinear;
  int plane2D;
  int hasShells;
  int hasProperties;
  int maxPropId, maxElemId;
  vdm_SDRCFile file;
  char fileName[VDM_SDRCLIB_PATH];
  char title[81], description[81], program[81];
  char time[11], date[11];
  char release[6];
  int version, releaseNumber;
  int hasColorMap;
  float colorMap[16][3];
  int numDatasets;
  vdm_SDRCLib* parent;
  unsigned char* modelData;
  vsy_HashTable* coordSysTable;
  vsy_HashTable* propTable;
  vsy_HashTable* sectionTable;
  vsy_HashTable* materialTable;
  vsy_HashTable* restraintTable;
  vsy_HashTable* loadTable;
  vis_Connect* externalConnect;
  vis_Connect* connect;
  vis_GProp* gprop;
  vis_Units* units;
  vis_GridFun* gridFun;
  vis_IdTran* nodeIds;
  vis_IdTran* elemIds;
  int numElemGroups;
  vsy_HashTable* elemGroupTable;
  int numNodeGroups;
  vsy_HashTable* nodeGroupTable;
  /* Symmetry definitions 1..numSymmetries and the symmetry id of each element index. */
  int numSymmetries;
  vsy_IntVec* symmetryIds;
  vsy_IntVec* symmetryCoordSys;
  vsy_IntVec* symmetrySectors;
  vis_IdTran* symmetryElemIds;
  int isActran;
  int isNXAdvancedDurability;
  void* source; /* the object of SetSource */
  /* The scan's own state. */
  int modelBuilt;
  int maxElemNode;
  int64_t lngElemNode;
  /* Result state carried from one result dataset to the next. */
  int isPegasus;
  int acousticKind;
  int lastId1, lastId2;
  /* Whether a node of the model gives its results in a displacement system the file
   * defines: 1 yes, 0 no, -1 not looked at yet. */
  int nodeSystems = -1;
  std::unordered_map<std::string, int>* timeStepIds;
  /* One record's values, grown to the largest record read. */
  std::vector<float>* scratch;
  /* The result being declared: position -> node or element index, element index -> rows
   * of values, element index -> packed layer codes. */
  vis_IdTran* resultIds;
  vis_IdTran* valuesPerElem;
  vsy_CVect* elemLayers;
  /* Index sets of partial results (flag 0x4), section and layer sets of results with
   * several rows per element, by dataset name, with the counters that number them. */
  vsy_Dictionary* indexSets;
  int numNodeIndexSets, numElemIndexSets;
  vsy_Dictionary* sectionSets;
  int numSections;
  vsy_Dictionary* layerSets;
  int numLayerSets;
  /* The node-order variant each element index was read with, so that values at the nodes
   * of elements follow the same order as the element's nodes. */
  std::vector<unsigned char>* elemVariant;

  /* The class shape of the application's readers: every member passes its
   * arguments to the library function of its name (SetInterruptFunc to
   * SetProgress, Interrupt to Abort). */
  vdm_SDRCLib();
  ~vdm_SDRCLib();
  int Error();
  void GetInteger(int type, int* value);
  void GetString(int type, char* text);
  void SetFlags(int flags);
  void SetMode(int mode, int value);
  void SetStatus(int status);
  void SetIdOffset(int mode, int a, int b, int c);
  void SetSource(void* source);
  void SetConnect(vis_Connect* connect);
  void GetConnect(vis_Connect** connect);
  void SetFunction(int functype, vdm_LibFrameProgressFn fn, void* data);
  void SetInterruptFunc(vdm_LibFrameProgressFn fn, void* data);
  void Interrupt();
  void QueryInt(const void* what, int which, int* value);
  void Open(int domain, const char* filename, int type);
  void Close();
  void Append(const char* filename, int type);
  void GetNumEntities(int entitytype, int* n);
  void GetLibrary(vdm_Library** library);
  void GetNumDatasets(int* n);
  void GetNumAttributes(int idst, int* n);
  void GetAttVal(int idst, int iatt, void* value);
  void InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol, int* type);
  void InqAttribute(int idst, int iatt, char* name, int* length, int* type);
  void ReadDataset(int idst, void* data);
  void ReadDatasetCols(int idst, int count, const int* cols, void* data, int64_t* layout);
  void LibDataset(int oper, int idst);
  void DataFun(vdm_DataFun* df);
};

extern "C" {
#endif

/* NULL when memory runs out (Construct reported). */
vdm_SDRCLib* vdm_SDRCLibBegin(void);
/* Destruct (closing an open file), then the record; NULL does nothing. */
void vdm_SDRCLibEnd(vdm_SDRCLib* p);
void vdm_SDRCLibConstruct(vdm_SDRCLib* p);
void vdm_SDRCLibDestruct(vdm_SDRCLib* p);
void vdm_SDRCLibDataFun(vdm_SDRCLib* p, vdm_DataFun* df);

int vdm_SDRCLibError(vdm_SDRCLib* p);
/* 0x10 double-precision coordinates, 0x4 compact partial results, 0x100000
 * complex results as one dataset. */
void vdm_SDRCLibSetFlags(vdm_SDRCLib* p, int flags);
/* mode 1: undefined values in result buffers; mode 2: Close leaves the mesh. */
void vdm_SDRCLibSetMode(vdm_SDRCLib* p, int mode, int value);
/* 1 (the default) reads at Open; another status opens for writing. */
void vdm_SDRCLibSetStatus(vdm_SDRCLib* p, int status);
void vdm_SDRCLibSetIdOffset(vdm_SDRCLib* p, int mode, int a, int b, int c);
void vdm_SDRCLibSetConnect(vdm_SDRCLib* p, vis_Connect* connect);
void vdm_SDRCLibSetParent(vdm_SDRCLib* p, vdm_SDRCLib* parent);
/* Stores the object; nothing reads it yet. */
void vdm_SDRCLibSetSource(vdm_SDRCLib* p, void* source);
void vdm_SDRCLibSetFunction(vdm_SDRCLib* p, int functype, vdm_LibFrameProgressFn fn, void* data);
void vdm_SDRCLibSetProgress(vdm_SDRCLib* p, vdm_LibFrameProgressFn fn, void* data);
void vdm_SDRCLibAbort(vdm_SDRCLib* p);

/* type 1: the open state (0, 1 reading, 2 model declared, 3 done). */
void vdm_SDRCLibGetInteger(vdm_SDRCLib* p, int type, int* value);
/* type 2: "dataset %d" of the dataset being read; text holds
 * VDM_LIBFRAME_TEXT bytes. */
void vdm_SDRCLibGetString(vdm_SDRCLib* p, int type, char* text);
void vdm_SDRCLibGetNumEntities(vdm_SDRCLib* p, int entitytype, int* n);
void vdm_SDRCLibGetConnect(vdm_SDRCLib* p, vis_Connect** connect);
void vdm_SDRCLibGetLibrary(vdm_SDRCLib* p, vdm_Library** library);
void vdm_SDRCLibQueryInt(vdm_SDRCLib* p, const void* what, int which, int* value);
void vdm_SDRCLibGetNumDatasets(vdm_SDRCLib* p, int* n);
void vdm_SDRCLibGetNumAttributes(vdm_SDRCLib* p, int idst, int* n);
void vdm_SDRCLibGetAttVal(vdm_SDRCLib* p, int idst, int iatt, void* value);
void vdm_SDRCLibInqDataset(vdm_SDRCLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type);
void vdm_SDRCLibInqAttribute(vdm_SDRCLib* p, int idst, int iatt, char* name, int* length,
                             int* type);
void vdm_SDRCLibLibDataset(vdm_SDRCLib* p, int oper, int idst);

void vdm_SDRCLibOpen(vdm_SDRCLib* p, int domain, const char* filename, int type);
void vdm_SDRCLibClose(vdm_SDRCLib* p);
void vdm_SDRCLibAppend(vdm_SDRCLib* p, const char* filename, int type);
/* Write the model, or one state with its result property, as a universal file
 * into the file given to Open (the universal-file writer); on failure the
 * writer's nonzero code is recorded with an empty message. */
void vdm_SDRCLibWriteModel(vdm_SDRCLib* p, vis_Model* model);
void vdm_SDRCLibWriteState(vdm_SDRCLib* p, vis_RProp* rprop, vis_State* state);
/* Model datasets, the colour map and the declared results (read from the
 * file again). */
void vdm_SDRCLibReadDataset(vdm_SDRCLib* p, int idst, void* data);
/* Results: layout[0..count] the start of each column's values (-1 for a
 * column without values); other datasets are read whole and layout[0] is
 * -2. */
void vdm_SDRCLibReadDatasetCols(vdm_SDRCLib* p, int idst, int count, const int* cols, void* data,
                                int64_t* layout);

/* Ends the index, section and layer sets the results of an earlier Open made; the
 * dictionaries stay, empty, and their counters are 0. */
void vdm_SDRCLibClearResultSets(vdm_SDRCLib* p);
/* The index (3101, 2101), section (5105) and layer (5106) sets of the results: 1 when the
 * dataset is one of them (the whole set, or the columns cols with their starts in layout
 * when count is above 0), else 0. */
int vdm_SDRCLibReadResultSet(vdm_SDRCLib* p, vdm_Dataset* ds, int kind, int count, const int* cols,
                             void* data, int64_t* layout);
/* Ends the objects of the six object tables; the tables stay, empty. */
void vdm_SDRCLibEmptyTables(vdm_SDRCLib* p);
/* A field the scans could not take (vdm_SDRCFileTakeBadField) of the universal dataset
 * numbered dataset reported under fn (vdm_LibFrameFailField, where "DATASET <dataset>"): 1
 * "Id out of range" for an integer beyond the int range, else 12 "Not a number"; 1 when
 * one was reported, else 0. */
int vdm_SDRCLibFailBadField(vdm_SDRCLib* p, const char* fn, int dataset);
/* The scan: the body of Open for a file opened for reading. */
void vdm_SDRCLibScan(vdm_SDRCLib* p);
/* One node dataset (15, 781, 2411) or element dataset (71, 780, 2412) to
 * its end; ierr 1 on a read failure (the scan reports "Read"). */
void vdm_SDRCLibReadNodes(vdm_SDRCLib* p, int dataset, int* ierr);
void vdm_SDRCLibReadElems(vdm_SDRCLib* p, int dataset, int* ierr);
/* The node-order variant of a solid given its missing node count. */
void vdm_SDRCLibOrderVariant(vdm_SDRCLib* p, int missing, int shape, int maxi, int* variant);
/* The model datasets read by the scan, each from the line (binary: the word) after the
 * dataset number to its end; eof 1 when the file ended inside it or a count read from it
 * exceeds what the rest of the file can hold (the scan reports "Read"). Load sets (790),
 * restraint sets (791), materials (1710, 1714, 1716), beam sections (776) and property
 * tables (2437, 2448, 2470) are read in the text form; units (164), symmetry (2490) and
 * thermal groups (4001..4004) in both forms. */
void vdm_SDRCLibReadLoadSets(vdm_SDRCLib* p, int* eof);
void vdm_SDRCLibReadRestraintSets(vdm_SDRCLib* p, int* eof);
void vdm_SDRCLibReadUnits(vdm_SDRCLib* p, int* eof);
void vdm_SDRCLibReadSymmetry(vdm_SDRCLib* p, int* eof);
void vdm_SDRCLibReadThermalGroups(vdm_SDRCLib* p, int dataset, int* eof);
void vdm_SDRCLibReadBeamSections(vdm_SDRCLib* p, int* eof);
void vdm_SDRCLibReadPhysProps(vdm_SDRCLib* p, int* eof);
void vdm_SDRCLibReadMaterial(vdm_SDRCLib* p, int* eof);
/* Ends the symmetry definitions. */
void vdm_SDRCLibFreeSymmetry(vdm_SDRCLib* p);
/* The model build; ierr 1 on failure (reported under fn). */
void vdm_SDRCLibBuildModel(vdm_SDRCLib* p, int unused, int* ierr, const char* fn);
void vdm_SDRCLibFixSolidOrientation(vdm_SDRCLib* p);
/* The node order of a solid turned by the model build: new node i is old node order[i]
 * (1-based); NULL (n 0) for shapes other than 4..7. */
const int* vdm_SDRCLibReversal(int shape, int quadratic, int* n);
void vdm_SDRCLibDefGroups(vdm_SDRCLib* p);

/* Result headers: the reader stands on the line (or word) after the
 * dataset number; eof 1 when the file ended inside the header. */
void vdm_SDRCLibReadResultHeader(vdm_SDRCLib* p, vdm_SDRCLibResultHeader* h, int* eof);
void vdm_SDRCLibReadResultHeader2414(vdm_SDRCLib* p, vdm_SDRCLibResultHeader* h, int* eof);
void vdm_SDRCLibResultType(vdm_SDRCLib* p, const vdm_SDRCLibResultHeader* h,
                           vdm_SDRCLibResultDesc* d);
void vdm_SDRCLibResultType2414(vdm_SDRCLib* p, const vdm_SDRCLibResultHeader* h,
                               vdm_SDRCLibResultDesc* d);
/* A thermal program's result name: the specific type it stands for. */
void vdm_SDRCLibThermalResultType(const char* name, int* specificType);
/* Components and free text of the name; naming is the 2414 name or the ID
 * line 1 of 55, 56 and 57. */
void vdm_SDRCLibResultName(vdm_SDRCLib* p, int specificType, const char* naming,
                           const char* idLine1, const char* idLine5, vdm_SDRCLibResultDesc* d);
void vdm_SDRCLibHarmonicQualifier(int analysisType, const int* ints, vdm_SDRCLibResultDesc* d);
void vdm_SDRCLibResultAttributes(int analysisType, const float* reals, vdm_Dataset* ds);
void vdm_SDRCLibResultAttributes2414(int analysisType, const float* reals, vdm_Dataset* ds);
/* Declares one result dataset (55, 56, 57 or 2414) found at position;
 * ierr 1 when the file ended inside it. */
void vdm_SDRCLibRegisterResult(vdm_SDRCLib* p, int dataset, int64_t position, int* ierr);
/* Fills data with the values of a declared result dataset; ncol 0 reads
 * every column, else the columns cols (1-based entity indices) with
 * offset[0..ncol] the start of each column's values (-1 for a column the
 * file does not hold). */
void vdm_SDRCLibReadResult(vdm_SDRCLib* p, int idst, int ncol, const int* cols, void* data,
                           int64_t* offset);

#ifdef __cplusplus
}
#endif
