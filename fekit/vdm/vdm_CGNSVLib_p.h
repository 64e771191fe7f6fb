#pragma once
// Kit-internal: the CGNS library record and the open's working state, shared by the
// device interface (vdm_CGNSVLib.cpp) and the structure reader (vdm_CGNSVLibOpen.cpp).
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <cgnslib.h>

#include "vdm/vdm_CGNSVLib.h"
#include "vsy/vsy_Mem_p.h"
#include "vsy/vsy_Replace_p.h"

typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_EProp vis_EProp;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vsy_List vsy_List;
typedef struct vis_Units vis_Units;
typedef struct vis_Model vis_Model;
typedef struct vis_GridFun vis_GridFun;

// One row of the element table: CGNS element type, kit shape (-2 MIXED), orders, the
// node-order variant and the nodes per element (0: given per element).
struct vdm_CGNSVLibElemRow {
  int type;
  int shape;
  int maxi, maxj, maxk;
  int variant;
  int nodes;
};
// One row of the BC-type table: the type's name and the kit codes standing for it.
struct vdm_CGNSVLibBCRow {
  int type;
  const char* name;
  int ncodes;
  int codes[14];
};
struct vdm_CGNSVLibPointSetRow {
  int type;
  const char* name;
};

extern const vdm_CGNSVLibElemRow vdm_CGNSVLibElemTable[22];
extern const vdm_CGNSVLibBCRow vdm_CGNSVLibBCTable[25];
extern const vdm_CGNSVLibBCRow vdm_CGNSVLibBCDefault;
extern const vdm_CGNSVLibPointSetRow vdm_CGNSVLibPointSetTable[6];

// The row of a CGNS element type, NULL when the table has none.
const vdm_CGNSVLibElemRow* vdm_CGNSVLib_ElemRow(int type);
// The row of a BC type; the default row for every type the table lacks.
const vdm_CGNSVLibBCRow* vdm_CGNSVLib_BCRow(int type);
const char* vdm_CGNSVLib_PointSetName(int type);
// Shape, orders, variant and nodes of an element type of a file of the given version; 0
// on success, 1 for an invalid type. Before version 3.0 a type above 22 is a polygon of
// (type - 22) nodes; from 3.0 the higher-order types of the newer numbering are invalid.
int vdm_CGNSVLib_ElemTypeInfo(int type, float version, int* shape, int* maxi, int* maxj, int* maxk,
                              int* variant, int* nodes);

// One zone of the base being read.
struct vdm_CGNSVLibZone {
  char name[33] = {0};
  int type = 0;  // 2 structured, 3 unstructured
  int indexDim = 0;
  int64_t sizes[9] = {0};
  int nodeStart = 0;  // raw nodes before the zone
  int elemStart = 0;  // elements before the zone
  int numElems = 0;
  int numNodes = 0;
  // 3 per vertex, until the elements are built; settled once every value has been through
  // 0.0 + x * 1.0 (a negative zero made zero), the value a vertex's one share sums to.
  std::vector<double, vsy_mem::Uncleared<double, true>> coords;
  // Settled Cartesian coordinates in single precision instead, 3 per vertex, where no
  // vertex can be merged and the mesh stores single precision.
  std::vector<float, vsy_mem::Uncleared<float, true>> singleCoords;
  bool coordsSettled = false;
  std::vector<int> elemMap;  // CGNS element number - 1 -> model element (NFACE zones)
  std::vector<int> cells;    // model elements of an unstructured zone's cells, in CGNS order
  int cellsMade = 0;
  std::map<std::string, int> solSteps;  // iterative data: solution name -> step
  std::map<int, std::string> gridPointers, zonePointers;
};

struct vdm_CGNSVLib {
  vdm_Library* library = nullptr;  // the directory (borrowed by a piece)
  vdm_LibFrame frame{};
  int doublePrecision = 0, doubleResults = 0, bcVertex = 0, keepInterfaces = 0;
  int nodeDof = 0, dimension = 3, physics = 5, solutionType = 0, plane2D = 0, nonlinear = 0;
  int currentPart = 0, numParts = 0;
  int axisymmetric = 0, compactElements = 0;
  float version = 0;
  char versionText[16] = {0};
  int numDatasets = 0;
  vis_Connect* connect = nullptr;  // the model (the main record's for a piece)
  vis_Connect* externalConnect = nullptr;
  vis_GProp* gprop = nullptr;
  int fileIndex = 0, numBases = 0, base = 1, firstBase = 0;
  int numZones = 0, numSteps = 0, firstStep = 0;
  int cellDim = 0, physDim = 0;
  std::vector<vdm_CGNSVLibZone> zones;
  int numFamilies = 0;
  std::vector<std::string> familyNames, familyBCNames;
  std::vector<int> familyNumGeos, familyNumBCs, familyBCTypes;
  vis_IdTran* nodeIds = nullptr;
  // Raw node - 1 -> model node (the classes of nodeIds); each entry is written once it is
  // sized, so it is not cleared first.
  std::vector<int, vsy_mem::Uncleared<int>> nodeMap;
  // No vertex merged: raw node r is model node r (plus the offset), and each zone keeps its
  // coordinates until the mesh takes them at the end of the base.
  int identityNodes = 0;
  int64_t numMerged = 0;  // vertex pairs merged by interfaces
  std::map<std::string, int> zoneByName;
  int64_t nodeCount = 0;
  std::vector<float> timeValues;
  std::vector<int> stepNumZones;
  std::vector<char> zonePointers;
  std::vector<int> nodeUse;
  std::vector<double> nodeSums;  // merged coordinates, averaged at the end
  vsy_HashTable* coordSysTable = nullptr;
  vsy_HashTable* propTable = nullptr;  // element properties (the main record's for a piece)
  int numProps = 0;
  // Interface node pairs kept apart: {raw, raw} -> periodic id or -1, in key order.
  std::map<std::pair<int, int>, int> interfacePairs;
  std::vector<vis_EProp*> periodicProps;  // periodic id - 1 -> property
  int numPeriodicProps = 0;
  int decomposition = 0;  // 0 one file, 1 main record of a decomposed model, -1 piece
  std::vector<vdm_CGNSVLib*> pieces;
  int nodeOffset = 0, elemOffset = 0, totalNodes = 0, totalElems = 0;
  int search = 0;
  int closing = 0;
  char baseName[81] = {0};
  std::vector<int> baseDatasets;
  std::vector<vdm_CGNSVLib*> subLibraries;  // one per further base, attached to its dataset
  vdm_CGNSVLib* parent = nullptr;
  int libDataset = -1;
  int writeFileType = 2;
  int numElems = 0, numNodes = 0;
  std::string path;
  // A file written: the new file beside the path, put in its place at the close only when
  // the model went in and no write failed.
  std::unique_ptr<vsy_replace::File> replace;
  int modelWritten = 0, writeFailed = 0;
  std::string writeCause;  // what the file's layer said of the first write that failed
  int64_t fileSize = 0;    // bytes of the file read, the bound of every count taken from it
  int ownsFile = 0;
  // Flow solutions (the main record's serve its pieces): solution name -> number over all
  // zones, and result dataset name -> its index in the directory.
  std::map<std::string, int> solutionNames;
  std::map<std::string, int> resultDatasets;
  // Boundary conditions at vertices: node sets by running number and by name (the main
  // record's hold those of its pieces too).
  vsy_HashTable* nodeSets = nullptr;
  std::map<std::string, vis_IdTran*> nodeSetByName;
  // BCs at element locations: set numbers by BC name (elements and faces counted apart),
  // the code of each number, the set number of each boundary element an element BC named
  // (kept apart from the element's boundary-range association), the element and face sets,
  // and the BCs' data sets as load cases on the model's grid function.
  std::map<std::string, int> setNameIds;
  std::map<int, int> setNumberCodes;
  int numElemSets = 0, numFaceSets = 0;
  std::map<int, int> elemBCSets;
  vsy_HashTable* elemSets = nullptr;
  vsy_HashTable* faceSets = nullptr;
  vsy_HashTable* loadCases = nullptr;
  int numLoadCases = 0;
  vis_GridFun* gridFun = nullptr;
  vdm_CGNSVLib* owner = nullptr;  // a piece's main record
  // The base's descriptive flow data as one solution property, and its units.
  vsy_List* flowProps = nullptr;
  vis_Units* units = nullptr;
  // Writing: the CGNS element number of each kit element (0 not written); the zone's
  // cells in CGNS element order (one element-field value each); the elements and faces
  // written.
  std::vector<int> cgnsElemNum, writeCells;
  int numWritten = 0, writeMaxNodes = 1;
  // The time value of each flow solution written, by solution index, once a state had one.
  std::vector<float> writtenTimes;
  int hasWrittenTimes = 0;
  std::set<std::pair<int, std::string>> writtenFields;  // (solution index, field name)
};

// A message of a few formatted values, cut at 511 characters.
template <typename... A>
std::string CgText(const char* format, A... args)
{
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// The structure reader (vdm_CGNSVLibOpen.cpp).
void vdm_CGNSVLib_InitOpenState(vdm_CGNSVLib* p, int nodeOffset, int elemOffset,
                                vdm_Library* library, vis_Connect* connect,
                                vsy_HashTable* propTable);
void vdm_CGNSVLib_FreeOpenState(vdm_CGNSVLib* p);
// Closes the file written (its index then 0). An HDF5 file whose writes failed (failed),
// or whose last data cannot be flushed, is given up first, so that the close ends it in
// the HDF5 layer as well and the library opens files after it as before. False when the
// file did not get all of its data or its close failed.
bool vdm_CGNSVLib_CloseWrittenFile(vdm_CGNSVLib* p, bool failed);
// Opens p->path for reading into p->fileIndex and sets p->fileSize; false after reporting
// code 6 under fn: "filename= %s\nCGNS Error: %s" when the file cannot be opened or the
// CGNS library refuses it, "filename= %s\nThe CGNS library failed on this file" when the
// library died on it (vdm_CGNSVLibFile.cpp).
bool vdm_CGNSVLib_OpenRead(vdm_CGNSVLib* p, const char* fn);
// Loads the CGNS library if it is not loaded yet (vdm_CGNSVLibLoader.cpp); false with the
// loader's reason in `why` when it cannot be loaded.
bool vdm_CGNSVLib_LoadLibrary(std::string* why);
// Hands the text to the CGNS library as its last error, where cg_get_error finds it
// (vdm_CGNSVLibLoader.cpp).
void vdm_CGNSVLib_SetLibraryError(const std::string& text);
// The node path "/base/zone/underZone" of zone Z of base B; empty when either cannot be read.
std::string vdm_CGNSVLib_ZoneNodePath(int fileIndex, int B, int Z, const std::string& underZone);
// False, with the CGNS library's last error saying why, when the HDF5 array at underZone
// (a node path below zone Z of base B, "GridCoordinates/CoordinateX") is stored in a form
// the HDF5 library would read past its own buffers on (vdm_CGNSVLibFile.cpp); true for
// sound arrays, ADF files and arrays the CGNS library will not find itself.
bool vdm_CGNSVLib_ZoneArraySound(int fileIndex, int B, int Z, const std::string& underZone);
// cg_coord_read of a coordinate array that vdm_CGNSVLib_ZoneArraySound found sound, without
// checking it again: for the reads of one array in pieces (vdm_CGNSVLibLoader.cpp).
int vdm_CGNSVLib_CoordReadSound(int fn, int B, int Z, const char* coordname,
                                CGNS_ENUMT(DataType_t) type, const cgsize_t* rmin,
                                const cgsize_t* rmax, void* coord);
// The arrays a read of section S takes from the file (its connectivity, with offsets its
// offsets, with parents its parent data) checked as vdm_CGNSVLib_ZoneArraySound checks one.
bool vdm_CGNSVLib_SectionArraysSound(int fileIndex, int B, int Z, int S, bool offsets,
                                     bool parents);
// cg_elements_partial_read and cg_poly_elements_partial_read, without parent data, of a
// section whose arrays vdm_CGNSVLib_SectionArraysSound found sound, without checking them
// again: for the reads of one section in pieces (vdm_CGNSVLibLoader.cpp).
int vdm_CGNSVLib_ElementsPartialReadSound(int fn, int B, int Z, int S, cgsize_t start, cgsize_t end,
                                          cgsize_t* elements);
int vdm_CGNSVLib_PolyElementsPartialReadSound(int fn, int B, int Z, int S, cgsize_t start,
                                              cgsize_t end, cgsize_t* elements, cgsize_t* offsets);
// What cg_conn_info tells of connection I of zone Z of base B; false when the CGNS
// library cannot tell, its last error saying why (vdm_CGNSVLibFile.cpp).
struct vdm_CGNSVLibConnInfo {
  char name[64] = {0}, donorName[64] = {0};
  CGNS_ENUMT(GridLocation_t) location{};
  CGNS_ENUMT(GridConnectivityType_t) type{};
  CGNS_ENUMT(PointSetType_t) ptype{}, dptype{};
  CGNS_ENUMT(ZoneType_t) donorZoneType{};
  CGNS_ENUMT(DataType_t) donorDataType{};
  cgsize_t npts = 0, ndonor = 0;
};
bool vdm_CGNSVLib_ConnInfo(int fileIndex, int B, int Z, int I, vdm_CGNSVLibConnInfo* info);
// The point sets a read of BC, hole or connection I of zone Z takes from the file (with
// normals the BC's normal list, with donor the connection's donor points), and the array
// A of the node cg_goto reached: false, with the CGNS library's last error naming the
// array, when one holds other than the values the file counts for it (the CGNS library
// reads each whole into a buffer of that count) or is stored as ZoneArraySound refuses.
bool vdm_CGNSVLib_BCPointsSound(int fileIndex, int B, int Z, int BC, bool normals);
bool vdm_CGNSVLib_HolePointsSound(int fileIndex, int B, int Z, int I);
bool vdm_CGNSVLib_ConnPointsSound(int fileIndex, int B, int Z, int I, bool donor);
bool vdm_CGNSVLib_ArraySound(int A);

// The values an array of these dimensions counts (a negative dimension counts none); -1
// when the count does not fit in 64 bits, as a damaged file's dimensions may make it.
int64_t vdm_CGNSVLib_ArrayValues(int ndims, const cgsize_t* dims);
// The node cg_goto reached, the CGNS library's own identifier (not to be released); false
// when there is none (vdm_CGNSVLibLoader.cpp).
bool vdm_CGNSVLib_PositionNode(double* node);
// File step: opens (or with fileIndex > 0 borrows) the file and reads the base.
void vdm_CGNSVLib_FileStep(vdm_CGNSVLib* p, const char* filename, int fileIndex);
// Base step: the base's zones into the model.
void vdm_CGNSVLib_Open(vdm_CGNSVLib* p);
// Model step: the model datasets.
void vdm_CGNSVLib_ModelStep(vdm_CGNSVLib* p);
// Decomposed-model search: the numbered sibling files read into the same model.
void vdm_CGNSVLib_DecomposedSearch(vdm_CGNSVLib* p, const char* filename);
void vdm_CGNSVLib_BaseSubLibraries(vdm_CGNSVLib* p);
void vdm_CGNSVLib_AddNodePair(vdm_CGNSVLib* p, int a, int b, int periodicId);
// The coordinate system of n coordinate array names (0 Cartesian, 1 cylindrical about z,
// 2 spherical, 3 cylindrical about x) and the slot of each array's component; -1 for names
// that form no system.
int vdm_CGNSVLib_CoordSystem(int n, const char* const* names, int* slots);
// Turns nv triples of a system's components (in their slots) into x, y, z; without dbl the
// components are taken in single precision first.
void vdm_CGNSVLib_ToCartesian(int system, bool dbl, double* xyz, int64_t nv);
// Stores the code with the message as the library's error.
void vdm_CGNSVLib_Fail(vdm_CGNSVLib* p, const char* fn, int code, const char* message);
// A write the CGNS library refused: the file fails at the close, and the report is message
// followed by the library's own text, with what the disk says of a write when the library
// names no cause of its own ("File too large", "No space left on device").
void vdm_CGNSVLib_WriteFail(vdm_CGNSVLib* p, const char* fn, const std::string& message);

// Flow-solution field naming (vdm_CGNSVLibSolution.cpp).
// One row of the CGNS field-name table: the name, its kit quantity row, at most two
// qualifier codes and the alias mark (rows the state writer skips).
struct vdm_CGNSVLibFieldRow {
  const char* name;
  int quantity;
  int qualifiers[2];
  int alias;
};
// A name suffix that is cut off and adds its qualifier.
struct vdm_CGNSVLibSuffixRow {
  const char* suffix;
  int qualifier;
};
extern const vdm_CGNSVLibFieldRow vdm_CGNSVLibFieldTable[36];
extern const vdm_CGNSVLibSuffixRow vdm_CGNSVLibSuffixTable[5];
// The field-name row of a CGNS name, NULL when the table has none.
const vdm_CGNSVLibFieldRow* vdm_CGNSVLib_FieldRow(const char* name);
// The first suffix of the table found anywhere in name cuts the name there; NULL, name
// unchanged, when none is found.
const vdm_CGNSVLibSuffixRow* vdm_CGNSVLib_CutSuffix(char* name);
// The coordinate system of an or-ed component mask: 1 Cartesian, 2 spherical, 3
// cylindrical about z, 4 cylindrical about x.
void vdm_CGNSVLib_CoordSysOfMask(int mask, int* system);
// First pass over a solution's fields: ors the component bits of the field name into its
// base name's entry (no entry for a name without components).
void vdm_CGNSVLib_NoteComponents(std::map<std::string, int>& dictionary, const char* fieldName);
// Cuts the component suffixes off name and gives the base name's system, the component
// count and slot, and the length of the component text cut off.
void vdm_CGNSVLib_SplitComponent(char* name, const std::map<std::string, int>& dictionary,
                                 int* system, int* count, int* slot, int* length);
// Cuts a shell-section prefix off name: the section (-2 top, -1 bottom, -3 middle, a
// number, 0 none) and the width its quantity name is matched at.
void vdm_CGNSVLib_SectionPrefix(char* name, int* section, int* width);
// The kit quantity of a field's base name matched at width: a kit result row by its
// shortened long name, else that after a cut name suffix (whose qualifier it adds), else
// the field-name table's row, else Unknown with the name as secondary name.
void vdm_CGNSVLib_FindQuantity(const char* name, int width, int* quantity, int qualifiers[3],
                               int* numQualifiers, std::string* secondary);

// The solution pass of zone zi of record r: its flow solutions become result datasets of
// the main record m's directory (m is r, or the main record of the piece r), each with a
// source list of where its values are. singleState 1: no zone has two solutions at one
// location, so every step is 1. False when the progress function stopped the open (a
// failure only ends the zone's scan).
bool vdm_CGNSVLib_ReadSolutions(vdm_CGNSVLib* m, vdm_CGNSVLib* r, int zi, int singleState);
// The open's location mode of a record: 2 when a zone has two solutions at one location.
int vdm_CGNSVLib_LocationMode(vdm_CGNSVLib* r);
// Fills values (the dataset's rows, entities in order) of a result dataset from the fields
// its source list names; failures set the frame's error.
void vdm_CGNSVLib_ReadResult(vdm_CGNSVLib* p, vdm_Dataset* ds, void* values);
// The vertex boundary conditions of zone zi into node sets named by the BC (or its type),
// with the BC code as spec; failures report code 6 naming zone and BC.
void vdm_CGNSVLib_ReadBCs(vdm_CGNSVLib* p, int zi);
// First action of the model step: faces and lines whose nodes all lie in a vertex BC's set
// become boundary elements with its code, and the boundary elements element BCs named are
// gathered into element sets.
void vdm_CGNSVLib_BoundarySets(vdm_CGNSVLib* p);
// Simulation type, reference state, flow-equation set and user data of the base into
// flowProps, and the base's units (those of its reference state when it has none); only
// a main record reads them, and nothing here fails the open.
void vdm_CGNSVLib_ReadFlowData(vdm_CGNSVLib* p);
// The flow-equation set under zone zi as an element property of type 1 (its equation
// dimension and models as named values), NULL when the zone has none.
vis_EProp* vdm_CGNSVLib_ZoneFlowProp(vdm_CGNSVLib* p, int zi);
// Phase 3 of the open: the solutions of every zone of the record and of its pieces.
void vdm_CGNSVLib_SolutionStep(vdm_CGNSVLib* p);
// Fills a position dataset of a moving grid at step: the grid each zone of the source list
// names for the step, the model's coordinates for every other node.
typedef struct vdm_SourceList vdm_SourceList;
void vdm_CGNSVLib_ReadStepCoords(vdm_CGNSVLib* p, vdm_Dataset* ds, vdm_SourceList* list, int step,
                                 void* values);
// Close of a file written: BaseIterativeData with the time values and ZoneIterativeData
// with the flow-solution names (vdm_CGNSVLibWrite.cpp).
void vdm_CGNSVLib_WriteIterativeData(vdm_CGNSVLib* p);
// Writing BCs (vdm_CGNSVLibWriteBC.cpp). Groups of boundary elements: "code part" -> the
// kit elements in the order they were added.
typedef std::map<std::string, std::vector<int>> vdm_CGNSVLibBCGroups;
// The CGNS BC type of a boundary-feature code: the BC-type row listing it, else BCTypeNull.
int vdm_CGNSVLib_BCTypeOfCode(int code);
// A boundary element (association 0 is 14) joins the group of its code (association 12,
// else the section name's code) and part.
void vdm_CGNSVLib_AddBCElement(vdm_CGNSVLib* p, vis_Connect* c, vdm_CGNSVLibBCGroups& groups, int e,
                               int nameCode);
// The model's load cases as BCs with load data sets; the boundary elements they take are
// set in lcBits. used holds the BC names given so far.
void vdm_CGNSVLib_WriteLoadCases(vdm_CGNSVLib* p, int b, int z, vis_Connect* c, vis_Model* model,
                                 std::vector<char>& lcBits, std::set<std::string>& used);
// One BC per group of the elements that no load case took.
void vdm_CGNSVLib_WriteBCs(vdm_CGNSVLib* p, int b, int z, vis_Connect* c,
                           const vdm_CGNSVLibBCGroups& groups, const std::vector<char>& lcBits,
                           std::set<std::string>& used);
// A node name of at most limit characters ending in suffix ('/' becomes '.'), unique
// among used: on a clash a number replaces the tail.
std::string vdm_CGNSVLib_UniqueName(std::set<std::string>& used, std::string base,
                                    const std::string& suffix, size_t limit = 32);
// The flow-equation set, simulation type, reference state and user data of the model's
// first solution property under the base (vdm_CGNSVLibWriteFlow.cpp).
void vdm_CGNSVLib_WriteFlowEquations(vdm_CGNSVLib* p, vis_Model* model);
// Releases the source lists of the directory's result datasets.
void vdm_CGNSVLib_ForgetSources(vdm_CGNSVLib* p);
