#pragma once
/* vdm_ABALib: the kit's library of Abaqus results - results files (library
 * type 9, binary or text) read through the record stream vdm_ABALibio, and
 * output databases (type 8), which an output-database bridge fills. The
 * record begins with its dataset directory and the frame every kit file
 * library shares (vdm_LibFrame.h): the frame holds the error code, the open
 * state (the file type, 9 or 8, while open), the flags, mode 1 (result data
 * start out undefined), mode 2 (the caller keeps the mesh), the status of
 * the next Open, the id-offset setting, the monitor with its user data and
 * interrupt request, the phase and progress text, the node and element
 * counts, the node-order converter and the appended files (with the number
 * of own datasets before them).
 *
 * Built so far: the object (also a class, below), every device function,
 * the operation table and the results-file scan with node and element
 * results. An Open of type 9
 * opens the record stream, builds the mesh (elements with their types from
 * the element type table, nodes, ids), the node and element sets named by
 * their label records, the title, release, date and time, and declares the
 * mesh, global-property and set datasets (phase 2, then 3); then it walks
 * every increment and mode and declares, with state attributes and a
 * locator, one dataset per element output row (centroid, integration-point
 * means, element nodes, element-node values of per-node records; tensors
 * in the kit's order), per nodal-averaged element output row (with its
 * bottom and top section-point datasets at shell nodes), per node output
 * key and per contact output key, and "ROT_ANG.N" for nodes with
 * directions; element output at section points above 1 (shells, beams)
 * is declared layered, with section links (vdm_ABALibDefSectionLinks) to
 * the "ELEM.SECT.E" and "ELEM.LAYS.T" datasets, which also read by
 * columns; the dataset reads serve them all. An Open of type 8 and the
 * upgrade go through the output-database bridge (vdm/vdmodb.h); without a
 * database library they are refused (below) and the library stays closed.
 *
 * Scan failures, under "vdm_ABALib_OpenFIL" (code 8 unless stated), leave
 * the library open with what was declared. A read that fails on the end of
 * the file (a text file's last line, a binary block cut short) says where:
 * "File ends early at byte N inside record K" ("after record K" when the end
 * falls between records, "inside the record after record K" before a key
 * is read), with ", in node output" (modal, element, contact) inside an
 * output group or ", inside increment I of step S" inside an increment; an
 * end between increments is the end of the results. Others: "Premature
 * EOF" (also for
 * element and node counts the file cannot hold, checked before the mesh is
 * sized), "Improper number of words in record " (12, an element record
 * shorter than two words), "Record key not 1900", "Record key not 1901",
 * "Unexpected record key= %d", "Undefined element connection, element= %d,
 * index= %d, node= %d", "Record key not 2000", "Record key not
 * 1999,1991,1980,2001,1503,1911", "Premature EOF in node" (also "in modal",
 * "in element", "in contact"), 4 "Allocation". A group that ends on an
 * energy or other between-group record hands it on, so the increment and
 * the later ones are still declared. A monitor that asks to interrupt
 * ends the scan there without a code.
 *
 * Refusals (code and message, reported under the vdm_ABALib... names):
 *   Construct      NULL record: 4 "Creation Failure" under "ABALib"
 *   SetMode        2 "mode= %d"            SetFunction 2 "functype= %d"
 *   SetStatus      open: 8 "status= %d" (any status is stored while closed)
 *   Open           8 "Multiple domains not supported" (domain 1 or more),
 *                  8 "Library already open" (tested before the phase moves,
 *                  so an open library keeps its phase), 2 "type= %d" (a
 *                  type other than 9 and 8; closed), type 9: 2 "Write not
 *                  supported, type= %d" for a status other than 1 (no file
 *                  is opened or touched), 6 "filename= %s" for a path
 *                  longer than VDM_ABALIB_PATH - 1 bytes, the stream's 6 or
 *                  12 "filename= %s"; 4 "filename= %s" when the record
 *                  buffer cannot be made; type 8: 6 with the database
 *                  library's text under "vdm_odbOpen" ("ODB API not
 *                  available: " and why without one). Every refusal leaves
 *                  it closed.
 *   Close, Append  8 "Library not open"; Append: the appended list's code
 *                  "filename= %s"
 *   Upgrade        8 with the database library's text under "vdm_odbUpgrade"
 *   GetNumEntities 2 "entitytype= %d" (1 nodes, 4 elements, 2 and 3 answer 0)
 *   GetInteger     2 "type= %d" (1 the phase, -1 upgrade needed)
 *   GetString      2 "type= %d" (2 the progress text)
 *   ReadDataset, ReadDatasetCols 1 "idst= %d" (also an appended file's code);
 *                  an output database: 6 with the database library's text
 *                  under "vdm_ABALibReadDataset" (both reads)
 *   WriteModel     an output database: the writer's codes under
 *                  "vdm_ABALibWriteModel" (vdm/vdmodbWrite_p.h); a results
 *                  file writes nothing
 *   WriteState     5 "GridFun object" (no state or no grid function in it),
 *                  5 "RProp object" (no result request)
 * Every refusal stores its code for vdm_ABALibError; the object stays
 * usable. One thread at a time; nothing locks. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
#include "vdm/vdm_LibClass.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ABALib vdm_ABALib;
typedef struct vdm_ABALibio vdm_ABALibio;
typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_Group vis_Group;
typedef struct vdm_Dataset vdm_Dataset;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_IntVec vsy_IntVec;

/* Bytes of the stored path with its terminator. */
#define VDM_ABALIB_PATH 1024
/* The flag bits kept as switches of their own, in this order. */
#define VDM_ABALIB_NUMSWITCH 7

#ifdef __cplusplus
}

namespace odbapi {
class Database;
}

/* What the output-database bridge (vdm/vdmodb.h) keeps of an open database. */
struct vdm_odbFields {
  odbapi::Database* odb;         /* the open database (owned); NULL when none */
  char newname[VDM_ABALIB_PATH]; /* the path of a database to be written (status 2) */
  char version[17];              /* third word of the job's version text, or "Unknown" */
  char versionword1[76];         /* its first word */
  char asmname[VDM_ABALIB_PATH]; /* root assembly name, "ASSEMBLY" when empty */
  int anal, soltype, largedisp, planekind;
  int hasdisplaybody, hasmatorient;
  /* The life cycle's own state. pathheld: this library holds one use of its path
   * in the path use table (raised by the open, given back by the release, which
   * lowers nothing without it: a library writing a database, an open that failed
   * and a second release leave the table as it is). */
  int pathheld;

  /* Materials, time curves, coordinate systems and sections: made before
   * the model, owned by the tables by number (the dictionaries name the
   * same objects), ended by vdm_odbReleaseProps. */
  struct vis_GridFun* gridfun; /* of the library's connectivity */
  vsy_Dictionary* mpropdict;   /* material name -> vis_MProp */
  vsy_HashTable* mprops;       /* material id 1..nummprop -> vis_MProp */
  int nummprop;
  vsy_HashTable* tcurves; /* curve id 1..numtcurve -> vis_TCurve */
  int numtcurve;
  vsy_HashTable* csys; /* coordinate system id 1..csysid -> vis_CoordSys */
  int csysid;
  vsy_Dictionary* epropdict; /* section name from its ninth character -> vis_EProp */
  vsy_HashTable* eprops;     /* section id 1..numeprop -> vis_EProp */
  int numeprop;

  /* The mesh: instances, numbering, section categories (vdmodbMesh_p.h). The
   * records and tables are owned and freed by the mesh's release. */
  int ninst;                     /* instance records: instances + 1, root assembly last */
  struct vdm_odbInstance** inst; /* the records in the instance repository's order */
  vsy_Dictionary* instdict;      /* instance name -> record */
  struct vsy_IntDict* instnum;   /* instance name -> position + 1 */
  vsy_HashTable* nodetran;       /* position + 1 -> vis_IdTran local node -> global number */
  vsy_HashTable* elemtran;       /* the same for elements */
  vsy_IntVec* nodeinst;          /* global node -> position + 1 of its instance */
  vsy_IntVec* nodelocal;         /* global node -> local index */
  vsy_IntVec* eleminst;          /* the same for elements */
  vsy_IntVec* elemlocal;
  int numnp, numel, dim;
  int numcat;                  /* section categories numbered, one at every change */
  int* elemcat;                /* per element (from 1) its category number */
  vis_Group* secptgroup;       /* per element its section-point count as a flag */
  struct vsy_IntDict* catdict; /* category name -> code-table number */
  vsy_HashTable* catcodes;     /* code-table number -> int[n + 1] (owned) */
  int numcatcodes;
  /* Section layout and partial outputs of result datasets (vdmodbMesh_p.h). */
  vis_Group* secgroup;         /* element group of the output being laid out (not owned) */
  struct vsy_CVect* sectcodes; /* per element the codes of the dataset being laid out */
  vis_IdTran* spcounts;        /* per element its section table entry */
  vsy_Dictionary* frameds;     /* datasets of the current frame (the library owns them) */
  vsy_Dictionary* indxdict;    /* index datasets: name -> id table (owned) */
  int numindx;
  /* Sets, surfaces, orientations and analytic surfaces (vdmodbSets_p.h). The
   * work dictionaries name the sets by full name; they own them until the sets
   * are numbered into elemsets, nodesets (the record's) or sidesets, as the
   * numbered flags say. */
  vsy_Dictionary* elemsetdict;
  vsy_Dictionary* nodesetdict;
  vsy_Dictionary* sidesetdict;
  int elemsetsnumbered, nodesetsnumbered, sidesetsnumbered;
  vsy_HashTable* sidesets; /* face and edge sets 1..numsidesets -> vis_IdTran */
  int numsidesets;
  vsy_HashTable* elemdat; /* code -> vis_ElemDat; 28: beam orientation vectors */
  vsy_HashTable* asurfs;  /* analytic surfaces 1..numasurf -> vis_ASurf */
  int numasurf;
  vsy_Dictionary* asurfdict; /* "instance_surface" -> vis_ASurf */
  vsy_HashTable* settexts;   /* the "%d %s" texts the sets point at (owned) */
  int numsettexts;
  int setmax; /* highest n of root-assembly sets "qozElemSet<n>", "qozNodeSet<n>" */

  /* The results catalogue and the entity groups of the frame being scanned
   * (vdmodbResults_p.h), ended by vdm_odbReleaseResults. dslist: the result
   * datasets in definition order, owned until the hand-over to the library;
   * frametpl: those of a step's template frame too (not owned), recorded
   * while frametplstate is 1; framedict: dataset name -> vis_Group of the
   * entities an output of the frame covers (owned). */
  struct vsy_List* dslist;
  struct vsy_List* frametpl;
  int frametplstate;
  vsy_Dictionary* framedict;
  /* The field output being catalogued: its name, and the first component,
   * position value and merge kind of its name-table row (1, 0, 0 without). */
  char foname[256];
  int curcomp, curpos, curmerge;
  /* What a completed dataset is given: the frame being scanned (inframe 1
   * while its outputs are), the kind of its values (iglv 1 load factor, 2
   * frequency, else time) and the values themselves, the texts of the output,
   * the step and the frame, the output's strain type, complex kind (0 real, 1
   * two datasets, 5 interleaved) and local systems (0 none, 1 the elements'
   * own, 2 different), and the counters of the rotation-angle companions of
   * element, element-node and integration-point datasets. */
  int inframe, iglv;
  float steptime, frametime, eigenvalue, framefreq;
  char fodesc[256], stepname[256], framedesc[256], stepdesc[256];
  int curshear, cplxkind, localcsys;
  int numrotang, numrotangel, numrotangeip;

  /* The writer (vdmodbWrite_p.h): what the model writer keeps for the state
   * writer, NULL until a model is written; ended by vdm_odbWriterRelease. */
  struct vdm_odbWriter* writer;
  /* History output (vdmodbHistory_p.h), ended by vdm_odbHistoryRelease.
   * histcat: step number -> the step's history catalogue (vsy_PropSet, owned
   * with its dictionaries, entries and curves); histsteps: "HIST.STEP.T:%d"
   * -> vsy_IntVec of the point indices 1..n (owned), numhiststep numbering
   * them. */
  struct vsy_List* histcat;
  vsy_Dictionary* histsteps;
  int numhiststep;
  /* The dataset read (vdmodbRead_p.h): the column selections of column reads
   * with their instance sets and set counter, and the per-entity offsets of
   * whole reads; made at the first read, ended by vdm_odbReadRelease. */
  struct vdm_odbSelect* select;
  /* The results scan of steps, frames and field outputs (vdmodbScan_p.h),
   * ended by vdm_odbScanRelease: the step properties by step number from 1
   * (owned; declared at the end of the scan) and their count, the eigen kind
   * and domain of the current step, and what the scan takes from the mesh:
   * the largest node count of an element, the total length of the element
   * node lists, the total of the elements' integration points when the model
   * was declared with them (ipdeclared; 0 otherwise), and whether some
   * element has an element-system code. */
  struct vsy_List* stepprops;
  int numsteps, ieig, domain;
  int maxelemnode, ipdeclared, anyelemsys;
  int64_t lngelemnode, numeip;
};

/* The record, which is also the class. */
struct vdm_ABALib : vdm_FileLibraryClass {
  vdm_Library* library;
  vdm_LibFrame frame;
  char filename[VDM_ABALIB_PATH];
  int dblprec; /* flag 0x10: double-precision coordinates */
  /* Flags 0x2, 0x100, 0x800, 0x1000, 0x2000, 0x80000, 0x100000. */
  int switches[VDM_ABALIB_NUMSWITCH];
  vis_Connect* connect; /* made by Construct, ended by Destruct (not with mode 2) */
  vis_GProp* gprop;
  vis_IdTran* nodeids;
  vis_IdTran* elemids;
  /* Sets by number 1..count (owned) and by numeric label (the same sets). */
  int numelemsets;
  vsy_HashTable* elemsets;
  vsy_HashTable* elemsetlabels;
  int numnodesets;
  vsy_HashTable* nodesets;
  vsy_HashTable* nodesetlabels;
  vsy_HashTable* odbidtrans; /* filled by the database side only */
  vsy_IntVec* rawnodes;      /* one element's nodes as read, from index 0 */
  vsy_IntVec* kitnodes;      /* and in the kit's order */
  char release[9];
  char date[17];
  char time[9];
  char title[81];
  char subheading[81];
  /* Model counters of the scan (nodes and elements: frame.numnode, numelem). */
  int dofcount;
  int activedof[30];
  int maxdim;
  int analysis;
  int solution;
  int multiincr;
  int planecode;
  int numsolid, numshell, numbeam;
  int elemsystems; /* some element type has an element system */
  int directions;  /* node records carry direction vectors */
  int upgradeneeded;
  int numds;
  vdm_ABALibio* recio; /* while a results file is open */
  int itemrefused;     /* an item of it was refused: the read stops, said once */
  void* recbuf;        /* one block */
  int64_t recbufsize;
  int* work[4];           /* one int per element for averaging, made on first use */
  vis_IdTran* shellnodes; /* 1 for the nodes of shell elements */
  /* Per node, the lowest and the highest section point of nodal-averaged
   * shell-like output (0 unset); made at the first such header. */
  vis_IdTran* nodesplow;
  vis_IdTran* nodesphigh;
  /* Section points of element output, made at the first element group: per
   * element the section-point numbers seen (child flags of an element
   * group) and the section-point count (the most flagged so far); the
   * section tables with their groups and the layer lists behind the
   * "ELEM.SECT.E" and "ELEM.LAYS.T" datasets, by dataset name (copies,
   * owned), and the counters that number those datasets. */
  vis_Group* secpoints;
  vis_IdTran* seccounts;
  vsy_Dictionary* sectdict;
  vsy_Dictionary* sectgroups;
  vsy_Dictionary* laysdict;
  int sectcounter, layscounter;
  vsy_HashTable* odbsurfaces;
  vsy_Dictionary* odbnames;
  int laststep, lastincr, framecount, lastframe; /* WriteState, -1 at first */
  vdm_odbFields odbf; /* the bridge's state while an output database is open */

  /* The class shape of the application's readers: new and delete through
   * malloc and free, the constructor runs Construct and the destructor
   * Destruct; every member passes its arguments to the library function of
   * its name (SetInterruptFunc to SetMonitorFunc, FreeTemp to FreeMembers). */
  vdm_ABALib();
  ~vdm_ABALib();
  int Error();
  void GetInteger(int type, int* value);
  void GetString(int type, char* buffer);
  void SetMode(int mode, int value);
  void SetFlags(int flags);
  void SetStatus(int status);
  void SetIdOffset(int mode, int off1, int off2, int off3);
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
  void Upgrade(const char* oldname, const char* newname);
  void LibDataset(int op, int idst);
  void DataFun(vdm_DataFun* df);
  void WriteModel(vis_Model* model);
  void WriteState(vis_RProp* rprop, vis_State* state);
  void FreeTemp();
};

extern "C" {
#endif

/* NULL when memory runs out (Construct reported). */
vdm_ABALib* vdm_ABALibBegin(void);
/* Destruct, then the record itself; NULL does nothing. */
void vdm_ABALibEnd(vdm_ABALib* p);
void vdm_ABALibConstruct(vdm_ABALib* p);
/* Does not close an open file: callers close first. */
void vdm_ABALibDestruct(vdm_ABALib* p);
void vdm_ABALibDataFun(vdm_ABALib* p, vdm_DataFun* df);

int vdm_ABALibError(vdm_ABALib* p);
void vdm_ABALibSetMode(vdm_ABALib* p, int mode, int value);
void vdm_ABALibSetFlags(vdm_ABALib* p, int flags);
void vdm_ABALibSetStatus(vdm_ABALib* p, int status);
void vdm_ABALibSetIdOffset(vdm_ABALib* p, int mode, int off1, int off2, int off3);
void vdm_ABALibSetFunction(vdm_ABALib* p, int functype, vdm_LibFrameProgressFn fn, void* data);
void vdm_ABALibSetMonitorFunc(vdm_ABALib* p, vdm_LibFrameProgressFn fn, void* data);
void vdm_ABALibInterrupt(vdm_ABALib* p);
/* Calls the monitor; 1 (and the request cleared) when an interrupt was
 * asked for: the caller stops where it is without an error code. */
int vdm_ABALibMonitor(vdm_ABALib* p);

void vdm_ABALibOpen(vdm_ABALib* p, int domain, const char* filename, int type);
void vdm_ABALibClose(vdm_ABALib* p);
void vdm_ABALibAppend(vdm_ABALib* p, const char* filename, int type);
void vdm_ABALibGetNumEntities(vdm_ABALib* p, int entitytype, int* n);
void vdm_ABALibGetInteger(vdm_ABALib* p, int type, int* value);
/* buffer holds VDM_LIBFRAME_TEXT bytes. */
void vdm_ABALibGetString(vdm_ABALib* p, int type, char* buffer);
void vdm_ABALibReadDataset(vdm_ABALib* p, int idst, void* data);
/* layout is -2 after every accepted index. */
void vdm_ABALibReadDatasetCols(vdm_ABALib* p, int idst, int count, const int* cols, void* data,
                               int64_t* layout);
void vdm_ABALibGetLibrary(vdm_ABALib* p, vdm_Library** library);
void vdm_ABALibGetConnect(vdm_ABALib* p, vis_Connect** connect);
void vdm_ABALibGetNumDatasets(vdm_ABALib* p, int* n);
void vdm_ABALibGetNumAttributes(vdm_ABALib* p, int idst, int* n);
void vdm_ABALibGetAttVal(vdm_ABALib* p, int idst, int iatt, void* value);
void vdm_ABALibInqDataset(vdm_ABALib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_ABALibInqAttribute(vdm_ABALib* p, int idst, int iatt, char* name, int* length, int* type);
void vdm_ABALibLibDataset(vdm_ABALib* p, int op, int idst);
void vdm_ABALibQueryInt(vdm_ABALib* p, const void* what, int which, int* value);
void vdm_ABALibUpgrade(vdm_ABALib* p, const char* oldname, const char* newname);
void vdm_ABALibWriteModel(vdm_ABALib* p, vis_Model* model);
/* Follows the step and increment of the requests (laststep, lastincr,
 * framecount); a results-file library writes nothing, an output database
 * writes the state into the model written before. */
void vdm_ABALibWriteState(vdm_ABALib* p, vis_RProp* rprop, vis_State* state);
/* Frees what an open file built (the record stream's memory, not its file;
 * the record buffer, the work arrays, the database side's tables) and
 * empties each member. */
void vdm_ABALibFreeMembers(vdm_ABALib* p);
/* Sizes the library's mesh and its node and element id tables for numnp nodes and
 * numel elements (coordinates in double precision when pre4), and sets the node-order
 * converter to the file's library type: 0, or the first error code of the three. */
int vdm_ABALibSizeMesh(vdm_ABALib* p, int numnp, int numel, int pre4, int libtype);

/* The results-file road, called by Open and the dataset reads: the scan of
 * the whole file (what it declares is listed above; a failure is reported
 * under "vdm_ABALib_OpenFIL" and leaves the library open with what was
 * declared) and the read of one own dataset (count, cols and layout as
 * ReadDatasetCols; count 0 reads every entity). */
void vdm_ABALib_OpenFIL(vdm_ABALib* p);
/* The section links of a layered element (elemnode 0) or element-node
 * (elemnode 1) result dataset: "Link.Section" names the "ELEM.SECT.E"
 * dataset of the elements' section-point counts (found or declared),
 * "Link.Layers" the "ELEM.LAYS.T" dataset of their section-point numbers
 * when some element lacks a number below its highest; the record length
 * becomes the section-point slots of every element times the dataset's
 * components. */
void vdm_ABALibDefSectionLinks(vdm_ABALib* p, vdm_Dataset* ds, int elemnode);
void vdm_ABALib_ReadFIL(vdm_ABALib* p, int idst, int count, const int* cols, void* data,
                        int64_t* layout);

#ifdef __cplusplus
}
#endif
