#pragma once
/* vdm_NASLib: the NASTRAN result library (library type 10, OUTPUT2 files;
 * 33, XDB databases, read only: see vdm_NASxdb_p.h). One
 * object opens one file: Open reads the file header and walks its data
 * blocks in file order, calls the progress function after every block name,
 * builds the model from the coordinate system, grid point and GEOM1/GEOM2
 * blocks, skips the blocks whose family has no scanner yet and runs the
 * model gate before the first result table or at the end: without nodes or
 * elements the scan fails with 8 "No nodes or elements defined", an element
 * naming a node no block defined with 8 "Undefined element connection, ..."
 * (vdm_ReportUndefinedConnection), and the library stays open with what was
 * declared. A
 * connectivity given with SetConnect is the model: the model blocks are then
 * passed over, and at the gate the directory declares the mesh datasets,
 * the parameters ("PARAMETER.INT.T", "PARAMETER.HOL.T") and the global
 * properties. The grid point result tables of sort 1 (displacements,
 * velocities, accelerations, applied loads, constraint forces and their
 * thermal kinds) declare one node dataset per subcase or step. ReadDataset
 * answers the model datasets from the model and those tables from the file;
 * result classes whose table reader has not joined read nothing (the buffer
 * zeroed, or all-one bytes in mode 1).
 *
 * Refusals (under the vdm_NASLib... names): Open 8 "Multiple domains not
 * supported", 8 "Library already open", 2 "filename= %s" for a path of 1024
 * characters or more, the reader's or writer's code "filename= %s" (closed
 * again), 6 "Invalid XDB file= %s" for an XDB database
 * that cannot be read, 8 "XDB not supported for writing", 8 "QOZ_LIBAPI_HDF5 support not
 * compiled" (type 34), 2 "type= %d"; ReadDataset 8 "idst= %d is a library
 * dataset"; the scan reports under "vdm_NASLib_OpenOUTPUT2": the reader's
 * code with an empty message for a bad header, "IO error" for a read error
 * between blocks, 12 "Repeated superelement start" when a superelement
 * would start where a scan already started, and the gate's message. The
 * frame's refusals otherwise (vdm_LibFrame.h). Construct on NULL reports 4
 * "Creation Failure" under "NASLib".
 *
 * vdm_NASLibEnd(NULL) does nothing. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
#include "vdm/vdm_LibClass.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASLib vdm_NASLib;
typedef struct vdm_NASLibio vdm_NASLibio;
typedef struct vdm_NASop2io vdm_NASop2io;
typedef struct vdm_NASDataLoc vdm_NASDataLoc;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vis_Connect vis_Connect;
typedef struct vis_GProp vis_GProp;
typedef struct vis_GridFun vis_GridFun;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_List vsy_List;
typedef struct vsy_Concat vsy_Concat;
typedef struct vis_RCase vis_RCase;
typedef struct vis_SProp vis_SProp;
typedef struct vis_Units vis_Units;
typedef struct vdm_LMan vdm_LMan;
typedef struct vdm_NatLib vdm_NatLib;
typedef struct vis_State vis_State;
typedef struct vis_RProp vis_RProp;
typedef struct vis_Model vis_Model;
typedef struct vis_EProp vis_EProp;

#define VDM_NASLIB_PATH 1024
#define VDM_NASLIB_TEXT 256

#ifdef __cplusplus
}

/* The record. Fields keep their order; the scanners and readers of the
 * library use them by name. */
struct vdm_NASLib : vdm_FileLibraryClass {
  vdm_Library* library = nullptr;
  vdm_LibFrame frame{};
  /* Identity and status (errflag, libtype, modes, status, id offsets and
   * the progress function live in the frame). */
  char errmsg[VDM_NASLIB_TEXT] = {};
  char path[VDM_NASLIB_PATH] = {};
  int swap = 0;
  int word64 = 0;
  int flags = 0;
  int flag40 = 0, doubleprec = 0, flag04 = 0, flag01 = 0, flag20 = 0, flag100000 = 0;
  int domain = 0;
  /* Model counts and parameters (numnode, numelem in the frame). */
  int nummode = 0;
  int param3 = 6, param2 = 3, param8 = 0, param9 = 0, param10 = 0, param11 = 0;
  int flavour = 2;
  float version = 0;
  int64_t startpos = 0;
  char firstgeom[12] = {};
  int multise = 0;
  /* File access. */
  vdm_NASLibio* io = nullptr;
  int ownio = 0; /* a child shares its parent's reader */
  vdm_NASop2io* op2io = nullptr;
  int refused = 0; /* a model refused for writing: the file made goes at close */
  vis_GridFun* gridfun = nullptr;
  char versiontext[16] = {};
  int date[3] = {};
  char tapecode[29] = {};
  char label[9] = {};
  int numdataset = 0;
  /* Model objects. */
  vis_Connect* userconnect = nullptr;
  vis_GProp* gprop = nullptr;
  vis_IdTran* nodeidtran = nullptr;
  vis_IdTran* elemidtran = nullptr;
  vis_IdTran* elemidtran2 = nullptr;
  int connpresent[2] = {};
  int dispsys = 0, elemsys = 0;
  int kindflags[6] = {};
  int modelcounts[4] = {};
  int codes[6] = {};
  int seidself = 0, seidmade = 0;
  int modeldone = 0;
  /* The geometry readers' state: the coordinate systems by id, where the
   * nodes came from (0 none, 1 GEOM1 grid records, 2 ids only, 3 ids and
   * coordinates, 4 coordinates without ids), some node with an output system, systems defined, the two
   * shell record-layout states of the current record type (-1
   * undetermined), the plane type of the model and the records passed over
   * because their layout is not read yet. */
  vsy_HashTable* csys = nullptr;
  int gridsource = 0;
  int nodesys = 0;
  int csysfound = 0;
  int csysread = 0; /* a grid point definition or coordinate system table was read */
  int elemstate1 = -1, elemstate2 = -1;
  int planetype = 0;
  int skippedrecords = 0;
  /* Element definitions left out because an element of their id and shape came first:
   * their count and the first one's id and block. */
  int repeatedelems = 0;
  int repeatedelemid = 0;
  char repeatedblock[9] = {};
  /* The result tables of kinds no scanner reads that the scan passed over, each once, with
   * what they hold: named in a warning when the scan ends. */
  std::vector<std::string> unreadtables;
  /* Scan state. */
  char blockname[VDM_NASLIB_TEXT] = {};
  int64_t firstresult = -1; /* first result block of pass 1 */
  int deferred = 0;         /* result blocks were put off to pass 2 */
  /* The subcase whose distinct step values number the steps of its time
   * and load tables, and those values' bit patterns in order. */
  int timecase = -1;
  std::vector<unsigned int> timesteps;
  /* Subcases whose records give buckling modes beside nonlinear load steps: the
   * kind met first (1 modes, 2 load steps), the highest step id of that kind
   * and, once the other kind came, the offset its step ids take (-1 before). */
  struct StepKinds {
    int first = 0, top = 0, offset = -1;
  };
  std::map<int, StepKinds> stepkinds;
  /* The grid scans' identification state: the rotor-speed qualifier of the
   * last record that named a rotor speed (rotorflag set), the
   * response-analysis kind of the table being scanned, the calls of the
   * solution-property update in this open, and an eigenvalue table of
   * structural or fluid modes was met (LAMAS, LAMAF). */
  int rotorflag = 0;
  char rotorqual[64] = {};
  /* The external superelement matrices: the places of MATK, MATM and MATV
   * in the matrix directory (0 none), the matrix blocks and the column
   * records met, the degree-of-freedom table of the last matrix (node ids,
   * components as entity values) and the entity-dof lists declared, with
   * their counter. */
  int matdirpos[3] = {};
  int matblocks = 0, matcolumns = 0;
  vis_IdTran* entdof = nullptr;
  vsy_Dictionary* entdofsets = nullptr;
  int entdofcount = 0;
  int rakind = 0;
  int solpropcalls = 0;
  int splitmodes = 0;
  /* The element table scans: the approach code and first subcase of the
   * last table that set them; the energy-numbering flag (RSOEE1), the
   * heat-force flag (HOEF1 met) and the model's thermal materials; what the
   * pre-scans found (some element gives element-level values, NX element
   * type 363, rod entries met); rotation angles transformed by the file. */
  int lastapproach = 0, lastsubcase = 0;
  int energyown = 0, heatforce = 0, thermalmat = 0;
  int elemlevel = 0, type363 = 0, numrod = 0;
  /* Elements of the acoustic pressure solid types and all other elements,
   * counted as the mesh is read: with acoustic elements the grid tables
   * tell structural grids from acoustic points by their point type. */
  int numfluidelem = 0, numstructelem = 0;
  int notransform = 0;
  /* The (id1, id2, bolt sequence) keys of the rotor angles given per
   * element node (TRMBD), in the order met. */
  std::vector<std::array<int, 3>> rotangkeys;
  /* Per element index (from 0) the angle in degrees by which the
   * axisymmetric elements' results are turned; empty when no element has
   * one. */
  std::vector<float> elemangle;
  /* The eigenvalue tables: a complex-mode table held a rotor-speed text;
   * the tables of id 0 declared, a bit per name (1 LAMA, 2 LAMAS, 4 LAMAF,
   * 8 CLAMA): later ones of that name and id 0 are not. */
  int clamatext = 0, eigenzero = 0;
  /* The companions of the history datasets (node index tables, step lists,
   * step-value lists), made by the first history, with their counters. */
  vsy_Dictionary* companions[3] = {};
  int companioncount[3] = {};
  /* The component maps of the random response histories ("COMP.N:%d",
   * "COMP.EN:%d"). */
  vsy_Dictionary* compmaps = nullptr;
  int compmapcount = 0;
  /* Per element index (from 0) the element type the stress and the force
   * histories gave (0 none), which the random response tables name their
   * elements' items by; empty until a stress (force) history table. */
  std::vector<int> stresstypes, forcetypes;
  /* Element id to index for the heat flux tables, the heat boundary surfaces (element
   * types 107 to 109 of the tables) apart from the other elements, whose ids may repeat
   * theirs: made on the first heat flux read, emptied with the model. */
  std::unordered_map<int, int> heatsurfaceids, heatelemids;
  /* The solution sequence of the file's first subcase that names one, and
   * in a design optimisation (200) the datasets declared per name. */
  int solnum = 0;
  std::map<std::string, int> namecounts;
  /* Per element the packed section code of its results (type * 2^24 +
   * number: shells (2, 2), bars and beams (0, 4), else 1), made when the
   * first table that needs it is scanned; "ELEM.SECT.E" holds it. */
  std::vector<int> sections;
  /* The ply tables' element section codes (per element, packed plies per
   * visit and sections) and, where some element's plies do not follow a
   * regular pattern, their layer lists (every element's packed layer codes
   * in element order), by the names of their "ELEM.SECT.E:%d" and
   * "ELEM.LAYS.T:%d" datasets, with the counters that number them. */
  std::map<std::string, std::vector<int>> plysections, plylayers;
  int plysectcount = 0, plylaycount = 0;
  /* The model blocks beyond the mesh: restraint, multipoint constraint and
   * load cases by set id (made on first use), the user-set restraint slots,
   * the property dictionary (card name and id, as the deck reader files
   * them) with the table it resolves into at the gate, the materials by id,
   * the solution properties by subcase position, the unit system, the
   * case-control and EDT id tables by key with their count, the
   * superelement selection and the bolt groups; each block family's done
   * flag, what the parameters steer (NASPRT, OMACHPR, UNITBTU), the
   * design cycle, the eigenvector normalisations (0 not known, 7 mass, 8
   * other), material systems met, the default material system and the
   * analysis domain the constraints apply to (0 or 1 structural, 2 heat). */
  vsy_HashTable* rcases = nullptr;
  vis_RCase* usets[7] = {};
  vsy_HashTable* mcases = nullptr;
  vsy_HashTable* lcases = nullptr;
  vsy_Dictionary* propdict = nullptr;
  vsy_Dictionary* propvalues = nullptr;
  vsy_HashTable* eprops = nullptr;
  int propsresolved = 0;
  vsy_HashTable* mprops = nullptr;
  vsy_List* sprops = nullptr;
  vis_Units* units = nullptr;
  vsy_HashTable* idsets = nullptr;
  int numidsets = 0;
  vsy_HashTable* nodesets = nullptr;
  vsy_HashTable* elemsets = nullptr;
  int numnodeset = 0, numelemset = 0;
  int64_t rangeids = 0; /* ids the SET and GROUP ranges expanded to so far */
  std::vector<int> seselect;
  vis_IdTran* boltnodes = nullptr;
  vis_IdTran* boltelems = nullptr;
  std::vector<int> bearingids;
  int geom3done = 0, geom4done = 0, dynamicsdone = 0, eptdone = 0, mptdone = 0;
  int nasprt = 0, omachpr = 0, unitbtu = 0;
  int designcycle = 0, hasdesigncycle = 0;
  int realmodenorm = 0, complexmodenorm = 0;
  int matsys = 0, defaultmatsys = 0;
  vsy_Concat* matorient = nullptr; /* material systems of elements, applied at the gate */
  int defaultmatset = 0;           /* defaultmatsys holds a system for later elements */
  /* The element data of the connectivity records, applied at the gate and
   * read back as model datasets: shell thicknesses and offsets, bar and
   * beam end offsets, orientations; some orientation is by node, some
   * shell offset is not 0, some element has its own material orientation,
   * a one-dimensional bush was met, some weld has its patches (and end
   * points). */
  vsy_Concat* thickrecs = nullptr;
  vsy_Concat* offsetrecs = nullptr;
  vsy_Concat* orientrecs = nullptr;
  int haveorient = 0, haveoffset = 0, havematorient = 0, havebush1d = 0, haveweld = 0;
  int havepinflags = 0; /* an element carries pin flags (association 41) */
  int haveweldends = 0;
  int prevsol = 0;
  int analysis = 1;
  /* The superelements the geometry lists: boundary node ids by
   * superelement id, the placements (superelement id, three of its nodes,
   * three nodes of this model; seven ids each) and the element each
   * superelement became. */
  std::map<int, std::vector<int>> senodes;
  std::vector<int> seplace;
  std::map<int, int> seelem;
  /* The convection entries of the geometry: face id, convection property id, ambient point
   * id, three words an entry. */
  std::vector<int> convs;
  /* Superelement children. */
  int numchild = 0;
  int* childidx = nullptr;
  vdm_NASLib* parent = nullptr;
  /* The column selection: the columns last selected of node datasets
   * (idtran6) and of element datasets (idtran7), kept from one read to the
   * next; during a read that honours one, the table in use, the caller's
   * positions with their count and the values placed so far (selectoffs
   * NULL: the read places every column). */
  vis_IdTran* idtran6 = nullptr;
  vis_IdTran* idtran7 = nullptr;
  vis_IdTran* selecttable = nullptr;
  int64_t* selectoffs = nullptr;
  int selectcount = 0;
  int64_t selectnext = 0;
  /* What a complete walk of a grid point table learned, by the file
   * position of its identification record, when the table's entries
   * proved to be in strictly ascending grid id: a column read of a few
   * grids then reads just the entries that hold them. The words per entry
   * and whether the id is the entry's first word itself (else that word
   * over 10); the entries, their first and last id and the id of every
   * vdm_NASGridSampleStride-th entry; the entries' physical records (the
   * index of each one's first word and that word's file position) and
   * their words in all. */
  struct GridTableIndex {
    int width = 0, plainid = 0;
    int64_t entries = 0;
    int firstid = 0, lastid = 0;
    std::vector<int> samples;
    std::vector<int64_t> firstwords, positions;
    int64_t words = 0;
  };
  std::map<uint64_t, GridTableIndex> gridindex;
  /* The solution property list positions by subcase id (the first subcase
   * of an id keeps it), and the named id lists the model declares ("ID.[%s]:N",
   * "ID.[%s]:E"): the bolt groups under "BOLT" (the tables stay the bolt
   * groups'). */
  std::map<int, int> subcasesprops;
  vsy_Dictionary* nodeidlists = nullptr;
  vsy_Dictionary* elemidlists = nullptr;
  /* What an open of an XDB database keeps (null for other files). */
  struct vdm_NASxdbState* xdb = nullptr;
  /* What an open of an HDF5 file keeps (null for other files). */
  struct vdm_NASh5State* h5 = nullptr;
  /* The result datasets' descriptors, domains and table sizes of an HDF5
   * file (null for other files). */
  struct vdm_NASh5Results* h5res = nullptr;

  /* Writing: the staging of result states until Close (the library
   * manager, null until the first state, its data-function table and
   * native library, the staging file), and the analysis and solution codes
   * of the last state staged. */
  vdm_LMan* stagelman = nullptr;
  vdm_DataFun* stagedf = nullptr;
  vdm_NatLib* stagenat = nullptr;
  std::string stagename;
  vis_Connect* stageconnect = nullptr; /* the staged model's mesh, at Close */
  int stageanalysis = 0, stagesolution = 0;
  int stagesections = 0; /* section datasets the staging made for requests */

  vdm_NASLib();
  ~vdm_NASLib();
  void Open(int domain, const char* file, int libtype);
  void Close();
  int Error();
};

extern "C" {
#endif

/* One point-cloud element of its boundary nodes per superelement the
 * geometry listed, in ascending superelement id, with its "SUPER %d"
 * property; node user ids, before the gate makes them indices. 0 or
 * SYS_ERROR_MEMORY. */
int vdm_NASLib_AddSuperElements(vdm_NASLib* lib);
/* In a superelement child: the translation, origin (its first location
 * point) and rotation that take it to its place in the parent's model,
 * stored in the property of its element there; nothing without a
 * placement or an element. */
void vdm_NASLib_PlaceExtSuper(vdm_NASLib* lib);

/* NULL when memory runs out (Construct reported). */
vdm_NASLib* vdm_NASLibBegin(void);
void vdm_NASLibEnd(vdm_NASLib* lib);
void vdm_NASLibConstruct(vdm_NASLib* lib);
void vdm_NASLibDestruct(vdm_NASLib* lib);
/* Clears the per-file datasets and model state (Close runs it). */
void vdm_NASLibReset(vdm_NASLib* lib);
/* Slots 14, 2, 1, 11, 3, 4, 5 (none), 6, 7, 8 (none), 9, 13, 15, 16, 17, 18,
 * 19, 20, 21 and 22 (none), 23-30 and 33, in that order. */
void vdm_NASLibDataFun(vdm_NASLib* lib, vdm_DataFun* df);

int vdm_NASLibError(vdm_NASLib* lib);
void vdm_NASLibSetMode(vdm_NASLib* lib, int mode, int value);
/* 0x10 asks for double-precision coordinates in the connectivity the library
 * makes; every bit is kept. */
void vdm_NASLibSetFlags(vdm_NASLib* lib, int flags);
void vdm_NASLibOpen(vdm_NASLib* lib, int idomain, const char* path, int type);
void vdm_NASLibClose(vdm_NASLib* lib);
void vdm_NASLibGetNumEntities(vdm_NASLib* lib, int enttype, int* count);
void vdm_NASLibGetLibrary(vdm_NASLib* lib, vdm_Library** library);
void vdm_NASLibReadDataset(vdm_NASLib* lib, int idst, void* data);
void vdm_NASLibSetStatus(vdm_NASLib* lib, int status);
void vdm_NASLibAppend(vdm_NASLib* lib, const char* path, int type);
/* Writing (any status but 1). WriteModel writes the label, GEOM1S (systems
 * and grid points), GEOM2S (elements), GEOM3S (loads), GEOM4S (single-point
 * constraints), EPTS (properties), MPT (materials) and the end of data;
 * writer failures are the writer's (its code reaches Close). WriteState
 * stages the state in a scratch native library beside the output (its own
 * unique name, the output's name followed by ".vdm" and six characters);
 * Close turns the staged states into result tables appended before the end
 * of data, in the order OUGV1 (displacements, velocities, accelerations),
 * OPG1, OQG1, OES1X, OSTR1, ONRGY1, TOUGV1, OQG1, OPG1 (heat flows) and
 * HOEF1, and removes the scratch file. Refusals: 8 "Library not open for
 * writing" (a closed or reading library), 5 "Connect object" (a model
 * without mesh), 5 "GridFun object" (a state without grid function), the
 * staging library's or manager's code otherwise. */
void vdm_NASLibWriteModel(vdm_NASLib* lib, vis_Model* model);
/* The section of a beam property at an end (0 end A, 1 end B) as v: area, the bending
 * inertias about the element's z and y axes (I1, I2), their product and the torsion
 * constant. Those the property gives, an area or inertia it lacks 1.0 (the bits 2, 4 and 8
 * of *madeUp say which); else those its standard section's dimensions give, turned by its
 * angle. 0 when it gives neither. */
int vdm_NASLibBeamSection(vis_EProp* p, int end, double v[5], int* madeUp);
void vdm_NASLibWriteState(vdm_NASLib* lib, vis_RProp* request, vis_State* state);
/* The close step: the staged states as result tables; nothing when none
 * was staged. */
void vdm_NASLib_WriteResults(vdm_NASLib* lib);
/* The result tables of the close step. WriteResultTable: one table for
 * count staged datasets (indices into the staging library), nothing for
 * count 0; 0 when the file takes no table (no model was written before).
 * The records of one dataset into the open table: nodal (root 1 to 5, 15,
 * 81, 119; imagstate the imaginary parts of a complex one, or null), stress
 * or strain (root 35 or 30: element kind by kind in code order), strain
 * energy (with percentages of the total, energy densities and each kind's
 * subtotal) and temperature gradients with heat fluxes (either state may be
 * null). */
int vdm_NASLib_WriteResultTable(vdm_NASLib* lib, vis_State* state, vis_RProp* rprop,
                                vdm_Library* library, const int* indices, int count);
void vdm_NASLib_WriteNodalRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state,
                                  vis_State* imagstate, int root, int approach, int format);
void vdm_NASLib_WriteStressRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state, int root,
                                   int approach, int format);
void vdm_NASLib_WriteEnergyRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* state, int root,
                                   int approach);
void vdm_NASLib_WriteFluxRecords(vdm_NASLib* lib, vis_RProp* rprop, vis_State* gradstate,
                                 vis_State* fluxstate, int approach);
/* The element type codes of the result tables by element index (from 0:
 * codes[i] for element i + 1), order the indices sorted by code, the
 * number of shells and of bars. The staged model must be loaded. */
void vdm_NASLib_ElemTypeCodes(vdm_NASLib* lib, int* codes, int* order, int* numshell, int* numbar);
/* One solid stress point (21 words: grid id, sx, txy, s1, d1, mean,
 * von Mises, sy, tyz, s2, d2, sz, tzx, s3, d3) of tensor (xx, yy, zz, xy,
 * yz, zx), and one shell fibre (8 words: z, sx, sy, txy, angle, major,
 * minor, von Mises). */
void vdm_NASLib_SolidPoint(const float tensor[6], int gridid, int record[21]);
void vdm_NASLib_ShellFibre(float z, const float tensor[6], int record[8]);
void vdm_NASLibSetIdOffset(vdm_NASLib* lib, int rule, int o1, int o2, int o3);
/* A connectivity (not owned) that the next open takes as its model. */
void vdm_NASLibSetConnect(vdm_NASLib* lib, vis_Connect* connect);
void vdm_NASLibGetConnect(vdm_NASLib* lib, vis_Connect** connect);
void vdm_NASLibLibDataset(vdm_NASLib* lib, int oper, int idst);
void vdm_NASLibGetAttVal(vdm_NASLib* lib, int idst, int iatt, void* value);
void vdm_NASLibGetNumDatasets(vdm_NASLib* lib, int* count);
void vdm_NASLibGetNumAttributes(vdm_NASLib* lib, int idst, int* count);
void vdm_NASLibInqDataset(vdm_NASLib* lib, int idst, char* name, int64_t* lrec, int* nrow,
                          int* ncol, int* type);
void vdm_NASLibInqAttribute(vdm_NASLib* lib, int idst, int iatt, char* name, int* length,
                            int* type);
/* type 1: the open stage (1 scanning the geometry, 2 completing the model, 3
 * result tables). */
void vdm_NASLibGetInteger(vdm_NASLib* lib, int type, int* value);
/* type 2: the data block being scanned; text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_NASLibGetString(vdm_NASLib* lib, int type, char* text);
void vdm_NASLibQueryInt(vdm_NASLib* lib, const void* what, int which, int* answer);
void vdm_NASLibReadDatasetCols(vdm_NASLib* lib, int idst, int nids, const int* ids, void* data,
                               int64_t* positions);
void vdm_NASLibSetFunction(vdm_NASLib* lib, int functype, vdm_LibFrameProgressFn func, void* data);
void vdm_NASLibSetCallback(vdm_NASLib* lib, vdm_LibFrameProgressFn func, void* data);
void vdm_NASLibInterrupt(vdm_NASLib* lib);

/* The scan of an OUTPUT2 file from the object's start: more 0 when the file
 * was read to its end, else the superelement id of the next superelement,
 * which starts at *position. */
void vdm_NASLib_OpenOUTPUT2(vdm_NASLib* lib, int64_t* position, int* more);
/* A child for the superelement that starts at position, made current: a
 * library dataset "SEMESH.L:%d" of lib holds it. It shares lib's reader and
 * takes its settings; its id is seid in files of flavour 7 from version 8.0
 * on, else its place among the children (marked as made up). NULL when
 * memory runs out (reported). */
vdm_NASLib* vdm_NASLibAddSuperElement(vdm_NASLib* lib, int64_t position, int seid);
/* The solution property of a subcase id from the case control; NULL when
 * no subcase has that id. */
vis_SProp* vdm_NASLibSubcaseSProp(vdm_NASLib* lib, int subcase);
/* The progress function, then 1 (cleared) when an interrupt was asked. */
int vdm_NASLibCheckInterrupt(vdm_NASLib* lib);
/* The dataset reader of OUTPUT2 files: the dataset's values into data;
 * ncols 0 reads every column. With ncols columns (1-based entity indices)
 * and offs (ncols + 1 entries), a dataset whose reader honours a selection
 * gets only the listed columns' values, packed in the order the file gives
 * them: offs[i] the place of column i's values (-1 when it has none),
 * offs[ncols] the number of values written; any other dataset is read
 * whole and offs is left as it was. */
void vdm_NASLib_ReadDataset(vdm_NASLib* lib, int idst, int ncols, const int* cols, void* data,
                            int64_t* offs);
/* Where the values of an entity (its 1-based column) go: without a
 * selection the natural place; with one, -1 for a column the selection
 * lacks, else the place of its packed block, size values reserved at its
 * first visit and the same place at later visits. */
int64_t vdm_NASLibSelectPlace(vdm_NASLib* lib, int column, int64_t natural, int64_t size);

/* The complex form of a table (vdm_NASLibElemComplexFormat): cplx 0 real,
 * 1 real and imaginary, 2 magnitude and phase; the format code becomes 0, 2
 * or 3 to match. */
void vdm_NASLibComplexType(int sortcode, int* formatcode, int* cplx);
/* A grid point result table of sort 1 at its first identification record,
 * read to the end of its block: one node dataset over all nodes per record
 * of a displacement, velocity, acceleration, applied load, constraint force
 * or temperature kind (two for the parts of a complex table), named by the
 * subcase and step, with the record's position in its locator. Records of
 * other kinds are passed over. error 1 on a read error or when memory runs
 * out. */
void vdm_NASLibScanGridTable(vdm_NASLib* lib, const char* name, int* error);
/* The titles at identification words 50, 82 and 114, 128 characters each,
 * blanks at both ends removed; the words of a byte-reversed file are turned
 * back first. */
void vdm_NASLibGetTitles(const vdm_NASLib* lib, const int* ident, char title[129],
                         char subtitle[129], char label[129]);
/* The step attributes of an attribute type (1 "Time", 2 "Frequency", 3
 * "LoadFactor", 4 "Eigenvalue" with its "Frequency", 5 "LoadCase" when not
 * 0, 7 a complex "Eigenvalue" with its "Frequency", 8 "LoadFactor", "Time"
 * and "ArcLength") from the identification words from valueword on, read
 * as integers (ident) or reals. */
void vdm_NASLibSetStepAtts(int type, const int* ident, const float* reals, int valueword,
                           vdm_Dataset* ds);
/* A buckling mode's number (approach 8, word 5 of the identification record) as
 * "BucklingMode": the program tells the modes of a nonlinear subcase from its load
 * steps by it. Other approaches add nothing. */
void vdm_NASLibSetBucklingAtt(int approach, const int* ident, vdm_Dataset* ds);
/* The step id of a time or load value of the current subcase (its single
 * bit pattern): the number of the distinct value, a new value taking the
 * next; a value of 0 met after other values gives 0. */
int vdm_NASLibTimeStepId(vdm_NASLib* lib, unsigned int bits);
/* The step id of a record of a subcase that may hold modes (approach 8, buckling,
 * or 2, the real-mode records of a buckling run's grid point forces) beside load
 * steps (approach 1, a static step, or 10, nonlinear load steps): the kind met first
 * in the subcase keeps its ids, the other's follow after the first kind's highest id,
 * so that a mode and a load step never share a state. Other approaches, and step 0,
 * keep step. */
int vdm_NASLibSeparateStep(vdm_NASLib* lib, int approach, int subcase, int step);
/* The approach table's columns: the word of the step id, the step
 * attribute type and the word of the step value (approach 0's outside
 * 0..15). */
void vdm_NASLibApproach(int approach, int* idword, int* atttype, int* valueword);
/* Whether an identification record's approach code (its first word over
 * ten) is one an analysis writes, 0 .. 15; else the table named name8 is
 * warned of, naming the record's byte (its first length word at pos), and
 * 0 is answered: the record's results are passed over, not read under
 * another analysis. */
int vdm_NASLibApproachKnown(const char* name8, int64_t pos, int firstword);
/* The state of a table's part for a message, from its identification record's first five
 * words: "subcase S", "subcase S, mode M" for real modes, or with the step's frequency,
 * time or load factor ("subcase S, time 0.5") for the analyses that give one. */
void vdm_NASLibPartState(const int* ident, char* text, size_t size);
/* The values of such a dataset into data (lrec floats) by node index;
 * entries of nodes the model lacks are skipped. */
void vdm_NASLibReadGridTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

/* A grid point result table of sort 2 at its first identification
 * record, read to the end of its block: every identification record holds
 * one grid's steps; consecutive records of the same kind, subcase and
 * step count become one history dataset "HIST.<root>...N" over their grids
 * (two for the parts of a complex table) with its node index table, step
 * list and step-value list. In a model with acoustic elements the
 * displacement, velocity and acceleration histories keep the structural
 * grids, and a second pass over the block makes the acoustic points'
 * pressure histories. A record of another superelement hands the rest of
 * the block to that one's library. error 1 on a read error or when memory
 * runs out. */
void vdm_NASLibScanGridTable2(vdm_NASLib* lib, const char* name, int* error);
/* The companions a history links to: the index of nids entities of class
 * entclass (1 nodes, 4 elements; ids are their indices), the step list of
 * nsteps steps (stepids, or 1 to nsteps when null) and, when valuetype is
 * 1, 2 or 3 and values are given, the step values. Their names into index,
 * steps and valuename (256 bytes each, "" for one not made); 0 when memory
 * ran out. */
int vdm_NASLibDefHistCompanions(vdm_NASLib* lib, int entclass, int nids, const int* ids, int nsteps,
                                const int* stepids, int valuetype, const double* values,
                                char index[256], char steps[256], char valuename[256]);
/* The item code of a stress or strain part of an element type: position
 * (0 element level, -1 and -2 the shell fibres or layers, 1 to 4 the bar
 * and beam points), node position (0 every node, else 1-based) and the
 * 1-based component of six; 0 for a code that names none, and all 0 for
 * element types without a rule. length is not used. */
void vdm_NASLibStressItem(const vdm_NASLib* lib, int type, int length, int item, int* position,
                          int* nodepos, int* component);
/* The same for force parts: node position and the component of eight. */
void vdm_NASLibForceItem(const vdm_NASLib* lib, int type, int item, int* nodepos, int* component);
/* The random response blocks (AUTO, PSDF) at their first identification
 * record, read to the end of the block: consecutive node parts of one
 * kind (displacements, applied loads, constraint forces, velocities,
 * accelerations) become one history "HIST.<root>.[ATO or PSD].N:1" of six
 * values a node and step (class -16) with its node index table, step list,
 * step-value list and component map "COMP.N:%d" (per node six slots, the
 * node index where a part gave that component). Element parts are passed
 * over. error 1 on a read error or when memory runs out. */
void vdm_NASLibScanRandom(vdm_NASLib* lib, const char* name, int* error);
/* The values of such a history into data (lrec floats), node by node,
 * step by step; components no part gave stay as they were. */
void vdm_NASLibReadRandom(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);
/* A component map into data (lrec ints): 1 when ds is one, else 0. */
int vdm_NASLibReadCompMap(vdm_NASLib* lib, vdm_Dataset* ds, int64_t lrec, int* data);
void vdm_NASLibClearCompMaps(vdm_NASLib* lib);
/* A dataset whose name the directory holds already gets a unique one: in
 * a design optimisation file (solution 200) ":%d" with the count of
 * datasets of that name so far plus one (2, 3, ...), else the library's
 * own rule; number the number appended (0 when the name was free). */
void vdm_NASLibMakeNameUnique(vdm_NASLib* lib, vdm_Dataset* ds, int* number);
/* A dataset just defined (null when its definition ran out of memory)
 * with a new locator: the locator in *loc and the name made unique
 * (number as vdm_NASLibMakeNameUnique's, number may be null); 0 when ds
 * or the locator is missing: both ended, *loc null and the memory error
 * reported under function. */
int vdm_NASLibNewLocated(vdm_NASLib* lib, vdm_Dataset* ds, const char* function,
                         vdm_NASDataLoc** loc, int* number);
/* Reads the identification record that starts here (146 words, the rest
 * of the record passed over) into ident (zeros beyond the words read),
 * with its position and word count: 1 read, 0 at the end of the block, -1
 * on a read error. */
int vdm_NASLibReadIdentRecord(vdm_NASLib* lib, int64_t* position, int ident[146], int* count,
                              int* status);
/* Reads the data record that follows an identification record to its
 * end, an entry of width words at a time into words: of each whole entry
 * its first word, as an int into ids and as a float into values (either
 * may be null), and its second word into seconds when given. With wanted
 * 0 the record is passed over. status as the record reader gives it; 0 on
 * a read error, else 1. */
int vdm_NASLibReadStepEntries(vdm_NASLib* lib, int wanted, int* words, int width,
                              std::vector<int>* ids, std::vector<float>* values, int* status,
                              std::vector<int>* seconds = nullptr);
/* The attributes every result dataset of a table takes: "Complex" (with
 * "Link.Complex" when link is set) unless the dataset has one or the code
 * is 5 or 6 on a dataset that is not complex, the titles, the strain type
 * and "DataSource" (the block name without its blanks). */
void vdm_NASLibSetDatasetAtts(vdm_Dataset* ds, const char* title, const char* subtitle,
                              const char* label, int cplx, int link, int straintype,
                              const char* source);
/* "Link.Index" and "Link.Step" when given (not empty), and the value link
 * by the step class: 1 "Link.Time", 2 "Link.Frequency", 3
 * "Link.LoadFactor", 4 and 5 (complex) "Link.Eigenvalue", 8
 * "Link.ArcLength". */
void vdm_NASLibSetStepLinks(vdm_Dataset* ds, int stepclass, const char* index, const char* step,
                            const char* value);
/* The locator joined to the dataset and the dataset added to the
 * directory; the new dataset count. */
int vdm_NASLibAddDataset(vdm_NASLib* lib, vdm_NASDataLoc* loc, vdm_Dataset* ds);
/* The locator of dataset idst (null for a dataset without one or no such
 * dataset). */
vdm_NASDataLoc* vdm_NASLibDatasetLoc(vdm_NASLib* lib, int idst);
void vdm_NASLibSyncNumDatasets(vdm_NASLib* lib);
/* The component of a random statistic: 1 PSD, 2 ATO, 3 RMS, 4 CRM, 5 NOZ;
 * other codes add nothing. */
void vdm_NASLibAddStatComp(int statistic, int* ncomp, int* comps);
/* The four characters of a text word of a record as the file stores them. */
void vdm_NASLibWordChars(const vdm_NASLib* lib, int word, char text[4]);
/* The response-analysis kind of a data block name beginning "RA" (its
 * characters from the fourth on: CONS 5, NATC 6, DATC 7, EATC 8, EFFM 9;
 * else 0) and its components (at most two) appended to comps. */
void vdm_NASLibResponseKind(const char* name, int* kind, int* ncomp, int* comps);
/* The random-response summary tables (names beginning "LCR", "RMS", "PK"):
 * the component label (word 19), the selected components (the bits of
 * word 19, or of word 26 for names ending in S; stress tables map them to
 * the kit's tensor order) and the statistic component (RMS, LCR, PEAK).
 * Returns 0, with nothing set, for other names. */
int vdm_NASLibRandomSummary(const char* name, const int* ident, int* label, int* ncomp,
                            int comps[16], int* statcomp);
/* "DCOMLABEL" (when label is not 0) and "Component" (when count is not 0). */
void vdm_NASLibSetDcomAtts(vdm_Dataset* ds, int label, int count, const int* comps);
/* Appends the table's own two components (those not -1) and, for kinds of
 * vdm_NASLibResponseKind, the kind's components. */
void vdm_NASLibAddCompIds(const int own[2], const char* name, int* ncomp, int* comps);
/* The node id and dof (1 to 6) of the n-th constrained dof, in node order,
 * of the user-set restraint slot of response kind 5 (slot 3) or 6 (slot 4);
 * 0 and 0 when there is none. */
void vdm_NASLibNodeDofByIndex(const vdm_NASLib* lib, int kind, int n, int* node, int* dof);
/* NX files, records of complex modes (approach 9) and frequency responses
 * (approach 5): four letters, digits or blanks, not all blank, at word of the
 * identification record set rotorflag and the qualifier "Synchronous" (text
 * "SYNC") or "RotorSpeed=%e,TEXT" (the real of the word before, zero or a
 * normal number). Any other record clears them. */
void vdm_NASLibSetRotorQual(vdm_NASLib* lib, int word, const int* ident, const float* reals);
/* Appends "BoltSequence=%d" to the qualifier (NX 13.0 and later, sequence
 * not 0). */
void vdm_NASLibSetBoltQual(const vdm_NASLib* lib, int sequence, char* qualifier, size_t size);
/* Brings the analysis parameters and the solution properties up to date
 * from an identification record of a grid or element table: subcase,
 * approach code and analysis kind (word 22). */
void vdm_NASLibSetSolProp(vdm_NASLib* lib, int subcase, int approach, int analysis);
/* Once element rotor angles are read: every vector or tensor per element
 * node gets "Link.RotAng" naming the rotation angles of its step
 * ("ROT_ANG.EL" with its ids) when the library holds them; a "Link.Cid"
 * becomes that link in place. */
void vdm_NASLibSetRotAngLinks(vdm_NASLib* lib);
/* The library an identification record of a superelement child's table
 * belongs to: a subtitle reading "   SUPERELEMENT" at characters 96 to 110
 * names it by the id in 112 to 119 (the parent or a sibling); lib itself
 * for a record naming none or lib's own id. found is 0, and the answer
 * null, when no library of the file carries the id. */
vdm_NASLib* vdm_NASLibSuperOwner(vdm_NASLib* lib, const int* ident, int* found);
/* The solution type of an approach code (0 for codes outside the table). */
int vdm_NASLibApproachSolType(int approach);
/* The index companion of count ids of an entity class (1 nodes, 2 element
 * edges, 3 element faces, 4 elements, 14 modes, 15 panels, two name words
 * each) into name (256 bytes), found or declared; "" for other classes, no
 * ids, or every node, element or mode in order. */
void vdm_NASLibDefIdSet(vdm_NASLib* lib, int entclass, int count, const int* ids, char* name);
/* "Link.Name" (panels, class 15) or "Link.Index" naming the index
 * companion, when name is not empty. */
void vdm_NASLibSetIndexLink(vdm_Dataset* ds, int entclass, const char* name);
/* The contribution tables (modal, panel and grid contributions of both
 * sorts), the acoustic power and the buckling tables at their first
 * identification record, read to the end of the block: one dataset per
 * record over its contributors (kinds 5108 modes, 5111 panels or grids) or
 * its steps (5110, 5113, -61, -65), with its index companion or step-value
 * list. Records without a step value, contributors or steps declare
 * nothing. error 1 on a read error or when memory runs out. */
void vdm_NASLibScanContrib(vdm_NASLib* lib, const char* name, int* error);
/* The values of such a dataset into data (lrec values, two floats each for
 * complex datasets) in file order. */
void vdm_NASLibReadContrib(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);
/* The values of such a history into data (lrec floats): grid by grid,
 * step by step, the values of each step; records of grids the model lacks,
 * and of grids whose point type (in the first entry) the history leaves
 * out, are passed over. A record with more steps or grids than the dataset
 * holds ends the read with a format error. */
void vdm_NASLibReadGridHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);
/* The eigenvalue tables (LAMA, LAMAS, LAMAF, CLAMA) at their first
 * identification record, read to the end of the block: kind -38 (real) or
 * -41 (complex) once the model has elements, else 0; the number of modes
 * becomes the entry count of the last part. values: in files of flavour 7
 * from version 11.0 the identification words 3 (the table's id), 22, 25
 * and 26 (the harmonic type, harmonic and segment kind), else zeros. */
void vdm_NASLib_ReadLAMA(vdm_NASLib* lib, const char* name, int values[4], int* kind, int* error);
/* The mode datasets of an eigenvalue table at position (before its first
 * identification record): FREQ, MASS, STIFF and the integer ORDER for
 * kind -38, FREQ and DAMP for -41, over the modes with the table's id as
 * first id. Of the tables of id 0 without a type only the first of each
 * name is declared. error 1 when memory runs out. */
void vdm_NASLibDeclareEigen(vdm_NASLib* lib, const char* name, int64_t position, int kind,
                            const int values[4], int* error);
/* A modal matrix block (BHH, KHH, K4HH, MHH) after its header, read to its
 * end: kind -35 and desc its kind (20 damping, 52 stiffness, 53 mass), the
 * column count (trailer word 1), the data type (2, 4, 6, 7 from trailer
 * word 4) and the storage form (8 square, 6 diagonal, 7 symmetric from
 * trailer word 3). */
void vdm_NASLib_ReadModalMatrix(vdm_NASLib* lib, const char* name, const int trailer[7], int* kind,
                                int desc[4], int* error);
/* Describes an external superelement matrix block ("XSOP2DIR" lists the
 * matrices; "EXTDB", "MATK", "MATM", "MATV" hold them): kind -31 with
 * desc = {52 stiffness, 53 mass, 54 damping; terms of the last column;
 * data type 2 or 4; form 1 one column, 7 several} and position the place of
 * the matrix record; kind 0 for a block without a matrix. The reader ends
 * at the end of the block; error 1 on a read failure. */
void vdm_NASLib_ReadExtMatrices(vdm_NASLib* lib, const char* name, int* kind, int desc[4],
                                int64_t* position, int* error);
/* Declares the matrix of a -31 description with its entity-dof list. */
void vdm_NASLibDeclareExtMatrix(vdm_NASLib* lib, const char* name, int64_t position,
                                const int desc[4], int* error);
/* The terms of an external superelement matrix, column after column. */
void vdm_NASLibReadExtMatrix(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, int type,
                             void* data);
/* The pairs (node id, component) of an entity-dof list; 0 when the
 * library holds no list of the dataset's name. */
int vdm_NASLibReadEntDof(vdm_NASLib* lib, vdm_Dataset* ds, int64_t lrec, int* data);
/* The dictionary's entry under the dataset's name; NULL when none (or no
 * dictionary). */
void* vdm_NASLibDictionaryEntry(vsy_Dictionary* dictionary, vdm_Dataset* ds);
/* Forgets the entity-dof lists and the matrix directory; all also ends
 * their storage. */
void vdm_NASLibClearEntDof(vdm_NASLib* lib, int all);
/* The matrix dataset of such a block at position (its head): kept in
 * double precision (complex double for complex types) whatever the file's
 * precision; nothing for an unknown form or type or more than 46340
 * columns. */
void vdm_NASLibDeclareModalMatrix(vdm_NASLib* lib, const char* name, int64_t position,
                                  const int desc[4], int* error);
/* The harmonic qualifier of files of flavour 7 from version 11.0: type 2
 * or 3 and a harmonic of 0 or more append "Harmonic=%d" to qualifier (size
 * bytes) and, for segment kinds 1 and 2, the component COS or SIN (type 2),
 * SYM or ASYM (type 3) to comps. */
void vdm_NASLibAddHarmonicQual(const vdm_NASLib* lib, int type, int harmonic, int segment,
                               int* ncomp, int* comps, char* qualifier, size_t size);
/* The readers of those datasets: one value per mode from the entry word of
 * the locator's column (type 1 integers, else floats); a modal matrix's
 * terms by its storage form, terms the file lacks staying 0. */
void vdm_NASLibReadEigenTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, int type,
                              void* data);
void vdm_NASLibReadModalMatrix(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, void* data);
/* Clears the per-file model state, makes the global property object and
 * takes the attached connectivity as the model (its user ids into the id
 * tables, its counts into the outputs), or makes an empty one (outputs 0).
 * Loads the model's queries into the grid function and the node orders of
 * the library's file type. */
void vdm_NASLib_ResetModel(vdm_NASLib* lib, int* numnode, int* numelem, int* maxelemnode,
                           int64_t* lngelemnode);

/* tensor (xx, yy, zz, xy, yz, zx) becomes R^T T R for the 3 x 3 rotation R
 * stored by rows; with engineering not 0 the shear entries are engineering
 * strains (halved before, doubled after). Returns tensor. */
float* vdm_NASLib_RotateTensor(float* tensor, int engineering, const float* rotation);
/* The rotation (nine floats, row i local axis i in basic components) that
 * turns the results of element index into the basic system: from the
 * system id given when explicit is set, from elemangle about axis 2
 * (angletype 13) or 3 (angletype 21), else by the element type (solids by
 * their property's material system, some NX solids by their own system).
 * System id -1 or -10 is the element's own system, 0 basic. found 0 when
 * no rotation applies. */
void vdm_NASLib_GetResultRotation(vdm_NASLib* lib, int index, int type, int layer, int explicit_,
                                  int sysid, int angletype, int* found, float rotation[9]);
/* One vector (count 3) or symmetric tensor (count 6: xx, yy, zz, xy, yz,
 * zx) of element index turned into the basic system in place. complexform
 * 0 to 4 single values, 5 real and imaginary pairs, 6 magnitude and phase
 * pairs (degrees), interleaved per component. strain set halves the shear
 * terms before the rotation and doubles them after. Nothing changes while
 * notransform is set or no rotation applies. */
void vdm_NASLib_TransformResult(vdm_NASLib* lib, int index, int type, int layer, int explicit_,
                                int sysid, int angletype, int count, int strain, int complexform,
                                float* values);
/* The same turn by a rotation already found (vdm_NASLib_GetResultRotation),
 * for the points of one element that share it. */
void vdm_NASLib_ApplyRotation(const float rotation[9], int count, int strain, int complexform,
                              float* values);

/* The record header of a geometry record: precision 0, type 65535 and
 * length 0 for three words 65535; for a record code above 10000, precision
 * 2 (type code mod 20000) when code / 10000 is even, else 1 (type code mod
 * 10000), and length code / 100000; otherwise precision 1, type code,
 * length 0 (the type's own length). */
void vdm_NASLibRecordKey(const int header[3], int* type, int* precision, int* length);
/* In a byte-reversed file, count 8-byte reals that were read as pairs of
 * 4-byte words become the file's reals; else nothing changes. */
void vdm_NASLibSwapDoubles(vdm_NASLib* lib, double* values, int count);
/* The readers of the model blocks, each at the first record of its block,
 * which they read to its end. Nodes and elements join the connectivity with
 * the user ids of their nodes in the element node lists; the model gate
 * turns those into node indices. error 1 on a read error or a record that
 * does not fit its block (code and message in errmsg's place: the scan
 * reports them). GEOM1: grid points (a known id is not added again) and the
 * systems on three grid points or three points. GEOM2: one element per
 * record whose type the element table knows; scalar points; records of
 * other types, and the layouts not read yet (welds, fasteners, rigid
 * elements), are passed over. */
void vdm_NASLibReadGEOM1(vdm_NASLib* lib, int* error);
void vdm_NASLib_ReadGEOM2(vdm_NASLib* lib, int* error);
/* The constraint blocks (GEOM4): SPC, SPCD, SPC1, SPCADD, SUPORT, USET and
 * USET1 into restraint cases, MPC equations into multipoint constraint
 * cases (a node id outside 1 .. 499999999 ends the record), the axis and
 * cyclic records as global property values 10, 11 and 12, the rigid
 * elements as point clouds, lines or triangles of their table row; a
 * later GEOM4 adds constraints only. The load blocks (GEOM3): FORCE and
 * MOMENT added to the concentrated loads of their load case, GRAV its
 * gravity; a later GEOM3 adds nothing. DYNAMICS: bearing elements and the
 * eigenvector normalisation codes (7 mass, 8 another). */
void vdm_NASLib_ReadGEOM4(vdm_NASLib* lib, int* error);
void vdm_NASLib_ReadGEOM3(vdm_NASLib* lib, int* error);
void vdm_NASLib_ReadDYNAMICS(vdm_NASLib* lib, int* error);
/* The property blocks (EPT): each property record through the property
 * builder the deck reader uses for the same card, filed in the property
 * dictionary; the material system records on the elements. The material
 * blocks (MPT): each material record through the deck reader's material
 * builders; MAT4 marks thermal materials. A later block of either adds
 * nothing. */
void vdm_NASLib_ReadEPT(vdm_NASLib* lib, int* error);
void vdm_NASLib_ReadMPT(vdm_NASLib* lib, int* error);
/* The case control (CASECC): one solution property per subcase with its
 * load, constraint and multipoint constraint set ids and "SOL"; the SET
 * lists as id tables "SET-%d"; the superelement selection, sorted. EDT:
 * bolt node and element groups, SET1 node sets "SET1-%d" and NX GROUPs
 * "GROUP-%d" (a description above 63 words or an unknown section code
 * fails with 12 "Datablock EDT", in errmsg). */
void vdm_NASLib_ReadCASECC(vdm_NASLib* lib);
void vdm_NASLib_ReadEDT(vdm_NASLib* lib, int* error);
/* The parameters (PVT, PVT0) as user values of solution property 1, with
 * NASPRT, OMACHPR and the unit system (UNITSYS, UNITBTU negating the
 * length code); the design cycle of HISADD and DESCYC (error always 0). */
void vdm_NASLib_ReadPVT(vdm_NASLib* lib);
void vdm_NASLib_ReadHISADD(vdm_NASLib* lib, int* error);
void vdm_NASLib_ReadDESCYC(vdm_NASLib* lib, int* error);
/* The coordinate system table (CSTM, CSTMS) by the block's trailer: the
 * old layout of 14 words a system, or an index record and the reals of all
 * systems (single reals that cannot be a rotation are read again as
 * doubles); systems on grid points (types 4 to 8) are passed over. */
void vdm_NASLibReadCSTM(vdm_NASLib* lib, const int trailer[7], int* error);
/* The grid point list (GPL, GPLS): node ids in internal order ("Improper
 * Id" for an id of 0 or less); the definition table (GPDT, GPDTS): systems
 * and coordinates by internal index, 7-word entries found to hold doubles
 * on the first entry; the basic table (BGPDT, BGPDTS): coordinates in the
 * basic system, with or without ids. Each builds the nodes once, whatever
 * came first (gridsource). */
void vdm_NASLibReadGPL(vdm_NASLib* lib, int* error);
void vdm_NASLibReadGPDT(vdm_NASLib* lib, const int trailer[7], int* error);
void vdm_NASLibReadBGPDT(vdm_NASLib* lib, const int trailer[7], int* error);
/* Every listed id that is not 0 and not yet a node becomes a scalar point. */
void vdm_NASLib_AddScalarPoints(vdm_NASLib* lib, int count, const int* ids);

/* What the reset leaves, for the readers that fill the model. */
vis_Connect* vdm_NASLibModel(vdm_NASLib* lib);
/* which: 1 node ids, 2 and 3 the two element id tables; the user id of
 * index, 0 beyond the table. */
int vdm_NASLibModelId(vdm_NASLib* lib, int which, int index);
/* which: 1 and 2 the connectivity-present flags, 3 displacement systems, 4
 * element coordinate systems, 5..9 element types 1, 2, 4, 5, 7 present, 10
 * type 14 with special type 37 present. */
int vdm_NASLibModelFlag(vdm_NASLib* lib, int which);

#ifdef __cplusplus
}
#endif
