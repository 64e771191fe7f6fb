#pragma once
/* vdm_ABAFil: the kit's library of Abaqus input decks (library type 13).
 * Opened on a deck with status 1 it reads the whole deck through the card
 * reader (vdm_ABACardReader) in three walks - the mesh (nodes, elements,
 * node and element sets), then surfaces, then everything else - into kit
 * objects it holds, and declares them as datasets of its directory; callers
 * read them back one dataset at a time through the operation table that
 * vdm_ABAFilDataFun binds. Opened with status 2 it reads nothing and keeps
 * the file name for WriteModel.
 *
 * The record begins with its dataset directory and the frame every kit file
 * library shares (vdm_LibFrame.h): the frame holds the error code, the open
 * state (13 while open), the flag word, mode 1 (passed on to appended files),
 * mode 2 (the caller keeps the mesh GetConnect handed out), the status of
 * the next Open, the id offsets of appended files, the monitor with its user
 * data and interrupt request, the phase, the node-order converter and the
 * appended files.
 *
 * Built so far: the object and every device function, the reading driver
 * with its three walks, progress texts, scoping checks and error reporter,
 * scoped names and references, the unrecognised-input log and its report,
 * and the node, node-generation, set and element keywords (*NODE, *NCOPY,
 * *NFILL, *NGEN, *NMAP, *NSET, *ELSET, *ELEMENT, *ELCOPY, *ELGEN), and
 * parts, instances and the assembly (*PART, *INSTANCE, *ASSEMBLY and their
 * ends): every instance places a copy of its part's mesh and sets in the
 * model; the title (*HEADING), parameter definitions (*PARAMETER) and
 * surfaces (*SURFACE, *SURFACE DEFINITION), carried into every instance
 * under scoped names; coordinate systems (*ORIENTATION, *SYSTEM,
 * *TRANSFORM), materials (*MATERIAL and its property keywords, with
 * temperature tables), amplitudes (*AMPLITUDE) and sections (solid, shell,
 * general shell, membrane, cohesive, gap, spring, dashpot, mass, rotary
 * inertia, composite layers, beam sections with their centroid, shear
 * center, section points and transverse shear stiffness), declared as
 * the material, element-property and time-curve datasets; linear user
 * elements with their masks and matrices, thickness at the nodes (the
 * element-node thickness dataset), beam normals and beam end releases; every instance gets its own copies of its
 * part's properties and placed systems; couplings (*COUPLING with
 * *KINEMATIC or *DISTRIBUTING, *KINEMATIC COUPLING, *DISTRIBUTING
 * COUPLING) as point elements with coupling properties, ties (*TIE),
 * contact pairs (*CONTACT PAIR with its interactions) and co-simulation
 * regions as the contact-pair datasets. A deck that defines parts but no
 * assembly and no instance reads its parts as if written flat. Every other
 * keyword of the third walk is logged as unrecognised until its handler is
 * built. WriteModel writes a model as a deck (vis_ABAFwt) to the file name
 * the library was opened with (status 2).
 *
 * Refusals (code and message, under the vdm_ABAFil... names):
 *   Construct      NULL record: 4 "Creation Failure" under "ABAFil"
 *   SetMode        2 "mode= %d" (modes 1, 2 and 4)
 *   SetStatus      open: 8 "status= %d"      SetFunction 2 "functype= %d"
 *   Open           8 "Multiple domains not supported" (domain 1 or more),
 *                  8 "Library already open" (tested before the phase
 *                  moves), the card reader's 6 or 12 "filename= %s", 2
 *                  "type= %d" (a type other than 13, after the deck was
 *                  opened); each of these leaves the library closed with
 *                  nothing held and no file open. A path of 1024 bytes or
 *                  more is refused with 6 "filename= %s".
 *   Close, Append  8 "Library not open"; Append: the list's code
 *                  "filename= %s"
 *   GetNumEntities 2 "entitytype= %d"
 *   GetInteger     2 "type= %d" (1 phase, -1 log size, -2 log lines, -3
 *                  log kinds)
 *   GetString      2 "type= %d" (2 the progress text, cut to
 *                  VDM_LIBFRAME_TEXT - 1 bytes)
 *   GetStringPtr   2 "type= %d" (-4 cards, -5 keywords, -6 parameter names,
 *                  -7 parameter values, -9 file names)
 *   ReadDataset    1 "idst= %d" (also an appended file's code)
 *   WriteModel     the deck writer's code (vis_ABAFwt) with an empty
 *                  message, 4 when the writer cannot be made
 * Reading failures are reported under "vdm_ABAFil_ReadInput" and
 * "vdm_ABAFilOpen" (vdm_ABAFilReportError); the library then stays open
 * with what was read and declares no dataset: the caller closes it.
 *
 * One thread at a time; nothing locks. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ABACardReader vdm_ABACardReader;
typedef struct vdm_ABAElemType vdm_ABAElemType;
typedef struct vis_CoordSys vis_CoordSys;
typedef struct vis_CSystem vis_CSystem;
typedef struct vis_ElemDat vis_ElemDat;
typedef struct vis_EProp vis_EProp;
typedef struct vis_MProp vis_MProp;
typedef struct vis_TCurve vis_TCurve;
typedef struct vis_State vis_State;
typedef struct vis_GProp vis_GProp;
typedef struct vis_GridFun vis_GridFun;
typedef struct vis_Group vis_Group;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_Calc vsy_Calc;
typedef struct vsy_DblVec vsy_DblVec;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_IntDict vsy_IntDict;
typedef struct vsy_IntHash vsy_IntHash;
typedef struct vsy_List vsy_List;
typedef struct vis_LCase vis_LCase;
typedef struct vis_RCase vis_RCase;

/* Bytes of the stored path, of a name or keyword the card reader hands out
 * (255 characters and the terminator), and of the progress text, which
 * holds the longest keyword with its walk and line number. */
#define VDM_ABAFIL_PATH 1024
#define VDM_ABAFIL_NAME 256
#define VDM_ABAFIL_STATUSTEXT 320
/* Nodes one *ELEMENT element may collect. */
#define VDM_ABAFIL_MAXELEMNODE 64
/* Characters of the *HEADING title kept. */
#define VDM_ABAFIL_TITLE 161
/* Characters kept of a step's name and of its description line; result
 * codes a step prints and files. */
#define VDM_ABAFIL_STEPNAME 80
#define VDM_ABAFIL_STEPDESC 83
#define VDM_ABAFIL_PRINTED 32
#define VDM_ABAFIL_FILED 96

/* An id map: a node or element id of one domain -> its model index (0
 * none; entries never change once made). A mesh deck numbers its nodes and
 * elements mostly densely upwards, and its elements name the nodes over and
 * over: ids from the first one entered upwards live in a plain array while
 * at least a quarter of what it spans is used, so entering and finding them
 * touches one slot in id order; every other id goes into the hash table. */
typedef struct vdm_ABAFilIdMap {
  int64_t base;     /* id of dense[0] */
  int64_t capacity; /* slots of dense: ids base .. base + capacity - 1 */
  int64_t used;     /* slots of dense holding an index */
  int* dense;
  vsy_IntHash* hash; /* the ids dense does not hold */
} vdm_ABAFilIdMap;

/* One instance of a part in the assembly, and the domain "Assembly". */
typedef struct vdm_ABAFilDomain {
  char name[VDM_ABAFIL_NAME];
  char part[VDM_ABAFIL_NAME];
  double translation[3];
  double axis_a[3];
  double axis_b[3];
  double angle;
  vdm_ABAFilIdMap* nodemap; /* part node id -> model node index */
  vdm_ABAFilIdMap* elemmap; /* part element id -> model element index */
  double offset[3];
  double rotation[3][3];
} vdm_ABAFilDomain;

/* A coupling of *COUPLING, completed by *KINEMATIC or *DISTRIBUTING and
 * made into a point element after the third walk. The names hold any name
 * the card reader hands out. */
typedef struct vdm_ABAFilCoupling {
  int refnode;     /* reference node index */
  int weighting;   /* 0 kinematic, 1 uniform, 2 linear, 3 quadratic, 4 cubic */
  int dofs;        /* constrained degrees of freedom, bit d-1 for d */
  int nodedofs;    /* of the coupling nodes: 7 continuum, 63 structural */
  int orientation; /* coordinate system id, 0 none */
  char surface[VDM_ABAFIL_NAME];
  char orientname[VDM_ABAFIL_NAME];
  double radius; /* 0 no limit */
} vdm_ABAFilCoupling;

typedef struct vdm_ABAFil vdm_ABAFil;
struct vdm_ABAFil {
  vdm_Library* library;
  vdm_LibFrame frame;
  char filename[VDM_ABAFIL_PATH];
  int mode_reader;  /* mode 4: the card reader's include mode */
  int dblprec;      /* flag 0x10 */
  int keepinternal; /* flag 0x4000 */
  char statustext[VDM_ABAFIL_STATUSTEXT];
  char keyword[VDM_ABAFIL_NAME];

  /* While open. */
  vdm_ABACardReader* reader; /* a nested part library shares its parent's */
  vis_Connect* connect;
  vis_GridFun* gridfun;
  vis_GProp* gprop;
  vsy_Calc* calc;                   /* *PARAMETER expressions (top only) */
  char title[VDM_ABAFIL_TITLE + 1]; /* the first line of *HEADING */
  int numnp, numel;
  /* The nodes an element reference made before any card defined them (made at the
   * origin), with the element that first named each: owned, NULL until the first. */
  struct vdm_ABAFilMadeNodes* madenodes;
  /* What gave each part id its elements: the element sets of *ELEMENT cards and the
   * sets of the sections (owned, NULL until the first). */
  struct vdm_ABAFilPartSources* partsources;
  int maxdim, maxdof;
  int analysis, procedure, nonlinear;
  int twodtype, quadratic;
  int has_thickness, has_elemsys, has_elemattr13, has_matsys, has_release;
  int has_orientnode; /* a beam line names the node that orients it (association 30) */
  int numcsys;
  vsy_HashTable* csys;
  vsy_HashTable* elemstates; /* vis_ElemDat under keys 28 and 29 */
  vis_State* thickness;      /* *NODAL THICKNESS, made on first use */
  /* Sets by key 1..count; the key tables own the sets, the name
   * dictionaries (case ignored) name the same ones. */
  int numelset, numnset, numsurfset;
  vsy_HashTable* elsets;
  vsy_HashTable* nsets;
  vsy_HashTable* surfsets;
  vsy_Dictionary* nset_names;
  vsy_Dictionary* elset_names;
  vsy_Dictionary* surface_names;
  /* Node weights of node-based surfaces (vsy_DblVec, k-th entry for the
   * k-th node of the surface's set) by scoped name; analytic surfaces
   * (vis_ASurf) by id 1..numasurf and their ids by scoped name. */
  vsy_Dictionary* surface_vectors;
  vsy_HashTable* asurfs;
  vsy_IntDict* asurf_ids;
  int numasurf;
  /* User element types: name -> index 216 + k, index -> row (owned). */
  vsy_IntDict* usertype_names;
  vsy_HashTable* usertype_rows;
  int numusertype;
  /* Coordinate frames of the node keywords and of *SYSTEM. */
  vis_CSystem* frame_a;
  vis_CSystem* frame_b;
  vis_CSystem* system;
  int systemactive;

  /* Orientations, materials, element properties and temperature tables by
   * id 1..count (orientations share csys and numcsys with the transforms);
   * orientations and materials also by name (case ignored). The current
   * material is the one the property keywords fill, the current property
   * the last shell or gap section's. */
  vsy_Dictionary* orient_names;
  int nummprop, numeprop, numtcurve;
  vsy_HashTable* mprops;
  vsy_HashTable* eprops;
  vsy_HashTable* tcurves;
  vsy_Dictionary* material_names;
  vis_MProp* curmaterial;
  vis_EProp* curprop;
  int hasdensity; /* a density, specific heat or conductivity table */
  /* The constraint case of *MPC and *EQUATION (vis_MCase under key
   * curmcase, 0 until the first) and its entries so far. */
  vsy_HashTable* mcases;
  int curmcase, nummpc;
  /* Couplings by scoped constraint name (records owned) and the name of
   * the last *COUPLING; tie and contact interaction properties by name
   * (the properties live in eprops); tie and contact descriptions by key
   * 1..numpropset. */
  vsy_Dictionary* coupling_names;
  char curcoupling[VDM_ABAFIL_NAME * 3];
  vsy_Dictionary* interaction_names;
  int numpropset;
  vsy_HashTable* propsets;
  /* Contact pairs (vis_CPair) by key 1.., made after the third walk, and
   * the co-simulation surfaces by name as written (numbered 1..numcosim). */
  vsy_HashTable* cpairs;
  vsy_IntDict* cosim_names;
  int numcosim;
  /* Pairs (property id, POISSON) of the *BEAM SECTION properties, whose
   * materials are settled after the third walk. */
  vsy_DblVec* beam_poisson;
  /* Named time curves (amplitudes) by "name-KIND"; the curves live in
   * tcurves. */
  vsy_Dictionary* amplitude_names;

  /* Steps: the solution property of step n at position n of sprops
   * (curstep the last opened), their load cases (keys 1..numlcase),
   * restraint cases and the one initial-condition case (key 1). The
   * restraint-case key's absolute value is the newest case; negative while
   * that case was made since the last step ended. */
  vsy_List* sprops;
  vsy_HashTable* lcases;
  vsy_HashTable* rcases;
  vsy_HashTable* icases;
  int curstep, instep, nlgeom, tempflag, hasfilm, outfreq;
  double steptime;
  char stepname[VDM_ABAFIL_STEPNAME + 1];
  char stepdesc[VDM_ABAFIL_STEPDESC + 1];
  int numprinted, numfiled;
  int printed[VDM_ABAFIL_PRINTED];
  int filed[VDM_ABAFIL_FILED];
  int numlcase, stepbase, rcasekey, restraints_removed, inittemp;
  int basename_boundary;

  /* Parts, instances and scope. */
  vsy_Dictionary* parts;   /* part name -> nested library (top only) */
  vsy_Dictionary* domains; /* instance name -> vdm_ABAFilDomain */
  vdm_ABAFil* parent;
  vdm_ABAFilIdMap* nodemap;
  vdm_ABAFilIdMap* elemmap;
  char assembly_name[VDM_ABAFIL_NAME];
  char scope_name[VDM_ABAFIL_NAME];
  int in_assembly, in_instance, in_part;
  int create_domains;
  /* While an *ELEMENT keyword is read (naming 1): the part its elements
   * found named already (0 none). A part keeps the first name it is given,
   * so the next elements of the keyword need not build it again. */
  int naming, namedpart;
  /* A deck that defines parts but places none is read as if flat. */
  int parts_flat;
  vdm_ABAFilDomain* curdomain;

  /* The unrecognised-input log, entries 1..numlog. */
  vis_IdTran* keysets[2]; /* the sets the current keyword writes */
  int numlog;
  int interrupted; /* the monitor ended the last reading */
  vis_IdTran* log_kinds;
  vis_IdTran* log_lines;
  vsy_HashTable* log_keywords;
  vsy_HashTable* log_cards;
  vsy_HashTable* log_params;
  vsy_HashTable* log_values;
  vsy_HashTable* log_files;
  /* Elements of *ELEMENT blocks whose type no row knows, passed over (top
   * only): how many, and the first block's type, keyword line and file. */
  int droppedelems;
  int droppedline;
  char droppedtype[VDM_ABAFIL_NAME];
  char droppedfile[VDM_ABAFIL_PATH];
  /* The element sets those blocks named (owned, NULL until the first). */
  struct vdm_ABAFilDroppedSets* droppedsets;
  /* Elements whose id an earlier element card of the same library gave
   * (top only): how many, and the first one's id, line and file. */
  int repeatedelems;
  int repeatedid;
  int repeatedline;
  char repeatedfile[VDM_ABAFIL_PATH];
  /* Elements whose lines give more nodes than their type takes, read with the type's
   * nodes (top only): how many, and the first one's id, node counts, type, line and file. */
  /* The line of a *RESTART card that reads the model of an earlier run (top only; 0
   * none). */
  int restartread;
  int extraelems;
  int extraid, extragiven, extrataken;
  int extraline;
  char extratype[VDM_ABAFIL_NAME];
  char extrafile[VDM_ABAFIL_PATH];
};

/* Life cycle. Begin answers NULL when memory runs out. End closes a file
 * still open. */
vdm_ABAFil* vdm_ABAFilBegin(void);
void vdm_ABAFilEnd(vdm_ABAFil* p);
void vdm_ABAFilConstruct(vdm_ABAFil* p);
void vdm_ABAFilDestruct(vdm_ABAFil* p);
void vdm_ABAFilDataFun(vdm_ABAFil* p, vdm_DataFun* df);

int vdm_ABAFilError(vdm_ABAFil* p);
void vdm_ABAFilSetMode(vdm_ABAFil* p, int mode, int value);
void vdm_ABAFilSetFlags(vdm_ABAFil* p, int flags);
void vdm_ABAFilSetStatus(vdm_ABAFil* p, int status);
void vdm_ABAFilSetIdOffset(vdm_ABAFil* p, int mode, int off1, int off2, int off3);
void vdm_ABAFilSetFunction(vdm_ABAFil* p, int functype, vdm_LibFrameProgressFn fn, void* data);
void vdm_ABAFilSetMonitorFunc(vdm_ABAFil* p, vdm_LibFrameProgressFn fn, void* data);
void vdm_ABAFilInterrupt(vdm_ABAFil* p);
/* Calls the monitor; 1 (and the request cleared) when an interrupt was
 * asked for. */
int vdm_ABAFilMonitor(vdm_ABAFil* p);

void vdm_ABAFilOpen(vdm_ABAFil* p, int domain, const char* filename, int type);
void vdm_ABAFilClose(vdm_ABAFil* p);
void vdm_ABAFilAppend(vdm_ABAFil* p, const char* filename, int type);
void vdm_ABAFilGetNumEntities(vdm_ABAFil* p, int entitytype, int* n);
void vdm_ABAFilGetInteger(vdm_ABAFil* p, int type, int* values);
/* text holds VDM_LIBFRAME_TEXT bytes. */
void vdm_ABAFilGetString(vdm_ABAFil* p, int type, char* text);
/* numlog pointers; the texts stay the library's (NULL where none). */
void vdm_ABAFilGetStringPtr(vdm_ABAFil* p, int type, const char** texts);
void vdm_ABAFilGetLibrary(vdm_ABAFil* p, vdm_Library** library);
void vdm_ABAFilGetConnect(vdm_ABAFil* p, vis_Connect** connect);
void vdm_ABAFilGetNumDatasets(vdm_ABAFil* p, int* n);
void vdm_ABAFilGetNumAttributes(vdm_ABAFil* p, int idst, int* n);
void vdm_ABAFilGetAttVal(vdm_ABAFil* p, int idst, int iatt, void* value);
void vdm_ABAFilInqDataset(vdm_ABAFil* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type);
void vdm_ABAFilInqAttribute(vdm_ABAFil* p, int idst, int iatt, char* name, int* length, int* type);
void vdm_ABAFilQueryInt(vdm_ABAFil* p, const void* what, int which, int* value);
void vdm_ABAFilLibDataset(vdm_ABAFil* p, int op, int idst);
void vdm_ABAFilReadDataset(vdm_ABAFil* p, int idst, void* data);
void vdm_ABAFilWriteModel(vdm_ABAFil* p, vis_Model* model);

/* Open step 3, shared with nested part libraries (parent non-NULL: the
 * parent's card reader is used). On any refusal what it made is freed and
 * the reader's files are closed. */
void vdm_ABAFilOpenFile(vdm_ABAFil* p, const char* filename, int type, vdm_ABAFil* parent);
/* The nested library of a part, made and opened when absent (NULL when it
 * cannot be made). */
vdm_ABAFil* vdm_ABAFilPartLibrary(vdm_ABAFil* p, const char* name);

/* The reading driver (hasparts: -1 undecided, 0 no parts, 1 parts) and the
 * error reporter of the keyword handlers (kinds 1 to 10). */
void vdm_ABAFil_ReadInput(vdm_ABAFil* p, int* hasparts);
/* Takes the card reader's code as the library's: a nonzero one (a number item that was
 * none, a line that holds a NUL, an include that cannot be opened) is reported with the
 * reader's message of it; 1 then, else 0. */
int vdm_ABAFilReaderFailed(vdm_ABAFil* p);
void vdm_ABAFilReportError(vdm_ABAFil* p, int kind, const char* text);

/* Scoped names and references. FindDomain may write a terminator into name
 * at a period. */
void vdm_ABAFilLookupScoped(vdm_ABAFil* p, vsy_Dictionary* dictionary, const char* name,
                            void** result);
/* The scoped form of a name a keyword defines (holds VDM_ABAFIL_NAME * 3). */
void vdm_ABAFilScopedName(vdm_ABAFil* p, const char* name, char* scoped);
void vdm_ABAFilFindDomain(vdm_ABAFil* p, char* name, vdm_ABAFilDomain** result);
void vdm_ABAFilNodeRef(vdm_ABAFil* p, int* reference, int item);
/* Id maps: NULL after reporting "Creation Failure" (code 4) when memory
 * runs out; End(NULL) does nothing; Error takes the hash table's code. */
vdm_ABAFilIdMap* vdm_ABAFilIdMapBegin(void);
void vdm_ABAFilIdMapEnd(vdm_ABAFilIdMap* map);
int vdm_ABAFilIdMapError(vdm_ABAFilIdMap* map);
/* The model index of an id (0: none, or no map). */
int vdm_ABAFilIdIndex(const vdm_ABAFilIdMap* map, int id);
/* Enters a new id (none the map holds) under its model index. */
void vdm_ABAFilIdMade(vdm_ABAFilIdMap* map, int id, int index);
/* The nodes a reference made (NodeRef) and no card defined: NodeMade when a reference
 * makes node index, NodeDefined when a card gives it its place, NodeNamedBy when element
 * id names it as node id on the data line just read (the first element that names a node
 * still made is kept with its line and file). MadeNodesRefused refuses the deck when a
 * node an element names is still made, "Undefined element connection" naming the element,
 * the node, the line and the file: 1 when it refused; NodeRefused refuses so at once for
 * element elem naming node on the data line just read (a node id below 1, which no card
 * defines). MadeNodesEnd frees the record. */
void vdm_ABAFilNodeMade(vdm_ABAFil* p, int index);
void vdm_ABAFilNodeDefined(vdm_ABAFil* p, int index);
void vdm_ABAFilNodeNamedBy(vdm_ABAFil* p, int index, int elem, int node);
int vdm_ABAFilMadeNodesRefused(vdm_ABAFil* p);
void vdm_ABAFilNodeRefused(vdm_ABAFil* p, int elem, int node);
void vdm_ABAFilMadeNodesEnd(vdm_ABAFil* p);
/* NodeRef without making a node: 0 for a reference no node answers. */
void vdm_ABAFilNodeFind(vdm_ABAFil* p, int* reference, int item);
void vdm_ABAFilElemRef(vdm_ABAFil* p, int* reference, int item);
void vdm_ABAFilElemSetAssoc(vdm_ABAFil* p, vis_IdTran* set, int type, int id);
/* Names part id once (its first name stays); 1 when the part holds a name
 * afterwards. */
int vdm_ABAFilSetPartName(vdm_ABAFil* p, const char* word, const char* setname, const char* scope,
                          int id);
/* The name SetPartName gives (cut as the mesh keeps it), into name (96 bytes). */
void vdm_ABAFilPartNameText(vdm_ABAFil* p, const char* word, const char* setname, const char* scope,
                            char* name);
/* Where the part ids of elements come from. PartOfElementSet: an element card put its
 * element into part id key, the key of its element set. PartOfSection: a section (or
 * coupling) keyword gave the elements of set the part id of its property id, under the
 * keyword word. NameFlatParts, after the third walk of a deck that places no instance: a
 * part id a section took over from another set's elements holds those of the section's
 * set only, named after it; the elements of that other set get a part id of their own,
 * named after their set. A part is named after its set as an element card names it, or
 * under its keyword where no element card named its set. PartSourcesEnd frees the record. */
void vdm_ABAFilPartOfElementSet(vdm_ABAFil* p, int key);
void vdm_ABAFilPartOfSection(vdm_ABAFil* p, vis_IdTran* set, const char* word, int id);
void vdm_ABAFilNameFlatParts(vdm_ABAFil* p);
void vdm_ABAFilPartSourcesEnd(vdm_ABAFil* p);
/* Parts, instances and the assembly: the keyword handlers give the domain
 * or part library they open (NULL after an error), and the copy of a
 * part's mesh and sets (first walk) and of its surface sets and element
 * associations (third walk) into the model for an instance. */
void vdm_ABAFil_Assembly(vdm_ABAFil* p, vdm_ABAFilDomain** domain);
void vdm_ABAFil_Instance(vdm_ABAFil* p, vdm_ABAFilDomain** domain);
void vdm_ABAFil_Part(vdm_ABAFil* p, vdm_ABAFil** part);
void vdm_ABAFilInstanceMesh(vdm_ABAFil* p, vdm_ABAFilDomain* domain);
void vdm_ABAFilInstanceSets(vdm_ABAFil* p, vdm_ABAFilDomain* domain);
/* Third walk, after the sets: the part's systems placed, one copy of each
 * element property per instance, materials shared by name, element
 * directions turned. */
void vdm_ABAFilInstanceProps(vdm_ABAFil* p, vdm_ABAFilDomain* domain);
/* result = R point + offset of the domain. */
void vdm_ABAFilDomainTransform(vdm_ABAFil* p, const vdm_ABAFilDomain* domain, const double point[3],
                               double result[3]);

/* Parameter i (from 0) of the current keyword card: its name and its value
 * text, each VDM_ABAFIL_NAME bytes. */
void vdm_ABAFil_GetParam(vdm_ABAFil* p, int i, char* name, char* value);
/* Which of count listed values a parameter value names, 1..count (0 none):
 * its first `letters` characters equal those of a listed value (letters 0:
 * the whole value equals it), or a value shorter than that begins exactly
 * one listed value (SYSTEM=R names RECTANGULAR). Every handler matches its
 * values through this one rule. */
int vdm_ABAFilMatchValue(const char* value, const char* const* listed, int count, int letters);
/* The number of parameters of the keyword card; the data items of the card
 * last read, counted from 1 as the keyword descriptions count them (0
 * beyond the card's end); and the next card's status (2 a data card). */
int vdm_ABAFilNumParams(vdm_ABAFil* p);
int vdm_ABAFilNumItems(vdm_ABAFil* p);
int vdm_ABAFilItemInt(vdm_ABAFil* p, int k);
double vdm_ABAFilItemDouble(vdm_ABAFil* p, int k);
int vdm_ABAFilItemType(vdm_ABAFil* p, int k);
int vdm_ABAFilReadCard(vdm_ABAFil* p);

/* The unrecognised-input log (parameter index i from 0, as the card reader
 * counts) and its report on standard output. */
void vdm_ABAFil_LogKeyword(vdm_ABAFil* p);
void vdm_ABAFil_LogParam(vdm_ABAFil* p, int i);
void vdm_ABAFil_LogParamValue(vdm_ABAFil* p, int i);
void vdm_ABAFil_LogDataLine(vdm_ABAFil* p);
void vdm_ABAFil_PrintLog(vdm_ABAFil* p);

/* *HEADING (third walk: the title, global value 3) and *PARAMETER (first
 * walk: each definition evaluated and kept in the card reader). */
void vdm_ABAFil_Heading(vdm_ABAFil* p);
void vdm_ABAFil_Parameter(vdm_ABAFil* p);
/* Model constants (third walk) as global values: 13 the Stefan-Boltzmann
 * constant and 14 the absolute zero; 10 the number of cyclic sectors, 11
 * the origin and 12 the unit axis of the cyclic system. */
void vdm_ABAFil_PhysicalConstants(vdm_ABAFil* p);
void vdm_ABAFil_CyclicSymmetryModel(vdm_ABAFil* p);

/* Surfaces (second walk): *SURFACE (node-based, element-based or analytic)
 * and *SURFACE DEFINITION. SurfaceFaceKind defines the group over faces or
 * edges from the first element of a surface (the set's first, or item 1 of
 * the current card) and gives its dimension; LookupASurf gives an analytic
 * surface's id (0 when none). */
void vdm_ABAFil_Surface(vdm_ABAFil* p);
void vdm_ABAFil_SurfaceDefinition(vdm_ABAFil* p);
void vdm_ABAFil_SurfaceFaceKind(vdm_ABAFil* p, vis_IdTran* set, vis_Group* group, int kind,
                                int* dimension);
void vdm_ABAFil_LookupASurf(vdm_ABAFil* p, const char* name, int* id);
/* Files a node-based surface's weights under its scoped name, taking them
 * over; weights filed before under that name are ended (the last
 * definition or placement wins). 0 when the dictionary could not take
 * them: they stay the caller's. */
int vdm_ABAFil_SetSurfaceWeights(vdm_ABAFil* p, const char* scoped, vsy_DblVec* weights);
/* The kit face number of face label Sk (k 1..6) per kit shape code 0..7; 0
 * where the shape has no such face. */
extern const int vdm_ABAFilFaceLabels[8][6];

/* Coordinate systems: the orientation lookup (made, under the next id, for a
 * name not known yet; NULL only when memory runs out), *ORIENTATION (mode 1
 * in the first walk: type and the local-node values; mode 2 in the third:
 * the axes), *SYSTEM (first walk), *TRANSFORM (third walk) and the node
 * association of a set's nodes. */
void vdm_ABAFilFindOrientation(vdm_ABAFil* p, const char* name, int* id, vis_CoordSys** csys);
void vdm_ABAFil_Orientation(vdm_ABAFil* p, int mode);
void vdm_ABAFil_System(vdm_ABAFil* p);
void vdm_ABAFil_Transform(vdm_ABAFil* p);
void vdm_ABAFilTransformNodes(vdm_ABAFil* p, vis_IdTran* set, int type, int id);
/* The element vectors under key 28 (element systems) or 29 (material
 * systems), made on first use for every element, which switches their
 * dataset on; NULL when memory runs out. */
vis_ElemDat* vdm_ABAFilElemDirections(vdm_ABAFil* p, int key);
/* The element directions of an orientation by local element nodes a and b
 * (counted from 1 in the deck's node order) with the turn alpha (degrees)
 * about local axis idir: code becomes -9 for an element in its first-edge
 * system, -4 for one given a direction (element data key 29); the value
 * left is the set's last element's. */
void vdm_ABAFilLocalNodeOrient(vdm_ABAFil* p, vis_IdTran* set, int a, int b, int idir, double alpha,
                               int* code);

/* Materials (third walk): the lookup by name (made under the next id when
 * unknown; NULL only when memory runs out), the temperature table (a
 * piecewise linear curve of nval values at each of npts temperatures; id 0
 * when it cannot be made) and the keyword handlers, which fill the current
 * material. FailStress: kind 1 *FAIL STRESS, 2 *FAIL STRAIN. */
void vdm_ABAFilFindMaterial(vdm_ABAFil* p, const char* name, int* id, vis_MProp** material);
void vdm_ABAFilNewTCurve(vdm_ABAFil* p, int nval, int npts, const double* temperatures,
                         const double* values, int* id);
void vdm_ABAFil_Material(vdm_ABAFil* p);
void vdm_ABAFil_Density(vdm_ABAFil* p, vis_MProp* material, int code);
void vdm_ABAFil_Elastic(vdm_ABAFil* p, vis_MProp* material);
void vdm_ABAFil_FailStress(vdm_ABAFil* p, vis_MProp* material, int kind);
void vdm_ABAFil_Hyperelastic(vdm_ABAFil* p, vis_MProp* material);
void vdm_ABAFil_Conductivity(vdm_ABAFil* p, vis_MProp* material);
void vdm_ABAFil_Expansion(vdm_ABAFil* p, vis_MProp* material);

/* Amplitudes (third walk): the named curve of a kind ("AMPLITUDE"), made
 * empty under the next curve id for a name not defined yet (NULL only when
 * memory runs out), and *AMPLITUDE, which gives it its points. */
void vdm_ABAFilFindTCurve(vdm_ABAFil* p, const char* name, const char* kind, int* id,
                          vis_TCurve** curve);
void vdm_ABAFil_Amplitude(vdm_ABAFil* p);

/* Steps and procedures (third walk). Each procedure gives the current
 * step's solution property its class and values; those marked so in the
 * reader refuse to stand outside a step. */
void vdm_ABAFil_Step(vdm_ABAFil* p);
void vdm_ABAFil_EndStep(vdm_ABAFil* p);
void vdm_ABAFil_Static(vdm_ABAFil* p);
void vdm_ABAFil_Dynamic(vdm_ABAFil* p);
void vdm_ABAFil_Frequency(vdm_ABAFil* p);
void vdm_ABAFil_Buckle(vdm_ABAFil* p);
void vdm_ABAFil_HeatTransfer(vdm_ABAFil* p);
void vdm_ABAFil_SubstructureGenerate(vdm_ABAFil* p);
void vdm_ABAFil_SteadyStateDynamics(vdm_ABAFil* p);
void vdm_ABAFil_SelectEigenmodes(vdm_ABAFil* p);
void vdm_ABAFil_GlobalDamping(vdm_ABAFil* p);
void vdm_ABAFil_ModalDamping(vdm_ABAFil* p);
/* The load case the loads of the current step fill (made at the step's
 * first load keyword, from the previous step's case unless opnew; NULL
 * when memory runs out), and the merge of a *BOUNDARY's constraints into
 * the step's restraint case, which takes N over. */
vis_LCase* vdm_ABAFilStepLoadCase(vdm_ABAFil* p, int opnew);
void vdm_ABAFilStepRestraintCase(vdm_ABAFil* p, vis_RCase* n, int opnew);
/* Boundary conditions and loads (third walk). */
void vdm_ABAFil_Boundary(vdm_ABAFil* p);
void vdm_ABAFil_Cload(vdm_ABAFil* p);
void vdm_ABAFil_BaseMotion(vdm_ABAFil* p);
void vdm_ABAFil_Temperature(vdm_ABAFil* p);
void vdm_ABAFil_InitialConditions(vdm_ABAFil* p);
/* *RETAINED NODAL DOFS: a restraint case of prescribed zeros, merged by
 * the step rule of *BOUNDARY. */
void vdm_ABAFil_RetainedNodalDofs(vdm_ABAFil* p);
/* Distributed loads (third walk, inside a step). DistLoad gives element
 * (a model index) the load of an upper-case label (P, TRVEC, GRAV,
 * CENTRIF, ROTA) with its magnitude, reading the direction items of the
 * current data line; face is the kit face or edge a surface holds, or 0
 * for the label's face; amplitude a time-curve id or 0. */
void vdm_ABAFilDistLoad(vdm_ABAFil* p, vis_LCase* lc, int element, int face, const char* label,
                        double magnitude, int amplitude);
void vdm_ABAFil_Dload(vdm_ABAFil* p);
void vdm_ABAFil_Dsload(vdm_ABAFil* p);
/* Heat-transfer loads (third walk, inside a step). FluxLoad gives element
 * the load of a flux or film label: type 5 surface flux (values[0]), 6
 * film and 10 radiation (values[0], values[1]); a nonzero skip (a film
 * property's curve) stores nothing. Film: which 0 *FILM, 1 *RADIATE. */
void vdm_ABAFilFluxLoad(vdm_ABAFil* p, vis_LCase* lc, int element, int face, const char* label,
                        int skip, int type, const double* values);
void vdm_ABAFil_Film(vdm_ABAFil* p, int which);
void vdm_ABAFil_Sfilm(vdm_ABAFil* p);
void vdm_ABAFil_Dflux(vdm_ABAFil* p);
void vdm_ABAFil_Dsflux(vdm_ABAFil* p);
void vdm_ABAFil_Cflux(vdm_ABAFil* p);
/* *FILM PROPERTY (third walk): the film coefficient of a named curve
 * against temperature. */
void vdm_ABAFil_FilmProperty(vdm_ABAFil* p);
/* *EL FILE, *NODE FILE (mode 0) and *EL PRINT, *NODE PRINT (mode 1): the
 * result codes the current step files or prints, and its frequency. */
void vdm_ABAFil_OutputRequest(vdm_ABAFil* p, int mode);

/* Sections (third walk): each makes one element property (none for
 * *COHESIVE SECTION) and marks the elements of its set. NameProperty gives
 * a property its id (when not 0) and the name "word ELSET_set". */
void vdm_ABAFilNameProperty(vdm_ABAFil* p, vis_EProp* prop, int id, const char* word,
                            const char* setname);
void vdm_ABAFil_SolidSection(vdm_ABAFil* p);
void vdm_ABAFil_ShellSection(vdm_ABAFil* p);
void vdm_ABAFil_ShellGeneralSection(vdm_ABAFil* p);
void vdm_ABAFil_MembraneSection(vdm_ABAFil* p);
void vdm_ABAFil_CohesiveSection(vdm_ABAFil* p);
void vdm_ABAFil_Gap(vdm_ABAFil* p);
/* type 47 *SPRING, 48 *DASHPOT. */
void vdm_ABAFil_SpringDashpot(vdm_ABAFil* p, int type);
void vdm_ABAFil_Mass(vdm_ABAFil* p);
void vdm_ABAFil_RotaryInertia(vdm_ABAFil* p);
/* Beam sections (third walk): each makes a beam property, the current one,
 * and gives the elements of its set the section's direction; the general
 * section makes a material of its own. The sub-options add values to the
 * current property and do nothing without one. */
void vdm_ABAFil_BeamSection(vdm_ABAFil* p);
void vdm_ABAFil_BeamGeneralSection(vdm_ABAFil* p);
void vdm_ABAFil_Centroid(vdm_ABAFil* p, vis_EProp* prop);
void vdm_ABAFil_ShearCenter(vdm_ABAFil* p, vis_EProp* prop);
void vdm_ABAFil_SectionPoints(vdm_ABAFil* p, vis_EProp* prop);
void vdm_ABAFil_TransverseShearStiffness(vdm_ABAFil* p, vis_EProp* prop);
/* After the third walk: a *BEAM SECTION property whose POISSON differs from
 * its material's final Poisson's ratio refers to a copy of the material
 * with that ratio (a new id, under no name), so the named material stays
 * as its own keywords gave it. Carry files the POISSON of a part's
 * property partid for its instance copy id. */
void vdm_ABAFilBeamMaterials(vdm_ABAFil* p);
void vdm_ABAFilBeamPoissonCarry(vdm_ABAFil* p, vdm_ABAFil* part, int partid, int id);

/* User elements (first walk: *USER ELEMENT makes the type and its
 * property, the current one, which *MATRIX fills; without one *MATRIX is
 * logged), nodal thickness, beam normals and beam end releases (third
 * walk). */
void vdm_ABAFil_UserElement(vdm_ABAFil* p);
/* The next data card with items, 1; malformed lines are logged and passed
 * over, blank ones passed over; 0 at a keyword or the end of input. */
int vdm_ABAFilNextDataLine(vdm_ABAFil* p);
/* INPUT=name: the data lines come from that file; 0 (reported as an
 * improper file) when it cannot be opened or another one is open. */
int vdm_ABAFilOpenInput(vdm_ABAFil* p, const char* name);
/* *MPC and *EQUATION (third walk): connections and linear equations of the
 * library's one constraint case, made under key 1 by the first of them. */
void vdm_ABAFil_Mpc(vdm_ABAFil* p);
void vdm_ABAFil_Equation(vdm_ABAFil* p);
/* Couplings and ties (third walk). CouplingMethod: kind 1 *DISTRIBUTING,
 * 2 *KINEMATIC, on the record of the last *COUPLING. MakeCouplings, after
 * the third walk, makes each recorded coupling a point element over its
 * reference node and the nodes of its surface, with a coupling property of
 * weights and degree-of-freedom flags. *TIE stores one description per
 * surface pair in propsets. */
void vdm_ABAFil_Coupling(vdm_ABAFil* p);
void vdm_ABAFil_CouplingMethod(vdm_ABAFil* p, int kind);
void vdm_ABAFil_KinematicCoupling(vdm_ABAFil* p);
void vdm_ABAFil_DistributingCoupling(vdm_ABAFil* p);
void vdm_ABAFil_Tie(vdm_ABAFil* p);
void vdm_ABAFil_MakeCouplings(vdm_ABAFil* p);
/* Contact (third walk): *CONTACT PAIR stores one description per surface
 * pair (a node-based master is exchanged for the slave), *SURFACE
 * INTERACTION makes the current property the named interaction, which
 * *SURFACE BEHAVIOR fills, and *CO-SIMULATION (inside a step) names region
 * surfaces. After the third walk MakeContactPairs makes a contact pair of
 * every tie and contact description in key order, MakeCoSimPairs one of
 * every region after them. */
void vdm_ABAFil_ContactPair(vdm_ABAFil* p);
void vdm_ABAFil_SurfaceInteraction(vdm_ABAFil* p);
void vdm_ABAFil_SurfaceBehavior(vdm_ABAFil* p, vis_EProp* prop);
/* *FRICTION on the current section or interaction: ROUGH as value 46, the
   first line's coefficients as values 39 and 40 (the one coefficient twice
   unless ANISOTROPIC). */
void vdm_ABAFil_Friction(vdm_ABAFil* p, vis_EProp* prop);
void vdm_ABAFil_CoSimulation(vdm_ABAFil* p);
void vdm_ABAFil_MakeContactPairs(vdm_ABAFil* p);
void vdm_ABAFil_MakeCoSimPairs(vdm_ABAFil* p);
void vdm_ABAFil_Matrix(vdm_ABAFil* p, vis_EProp* prop);
void vdm_ABAFil_NodalThickness(vdm_ABAFil* p);
void vdm_ABAFil_Normal(vdm_ABAFil* p);
void vdm_ABAFil_Release(vdm_ABAFil* p);

/* Nodes and node sets. */
void vdm_ABAFil_Node(vdm_ABAFil* p);
void vdm_ABAFil_Ncopy(vdm_ABAFil* p);
void vdm_ABAFil_Nfill(vdm_ABAFil* p);
void vdm_ABAFil_Ngen(vdm_ABAFil* p);
void vdm_ABAFil_Nmap(vdm_ABAFil* p);
void vdm_ABAFilSetNode(vdm_ABAFil* p, int id, const double position[3], int setflag,
                       vis_IdTran* set);
void vdm_ABAFilSortNodeSet(vdm_ABAFil* p, vis_IdTran* set);

/* Sets: the naming rules (the set found or made under the scoped name; NULL
 * when memory runs out), the handlers, the nodes of an element set and the
 * element-set sort. */
vis_IdTran* vdm_ABAFilNodeSetRule(vdm_ABAFil* p, const char* name);
vis_IdTran* vdm_ABAFilElemSetRule(vdm_ABAFil* p, const char* name);
void vdm_ABAFil_Nset(vdm_ABAFil* p);
void vdm_ABAFil_Elset(vdm_ABAFil* p);
void vdm_ABAFilNsetFromElset(vdm_ABAFil* p, vis_IdTran* nodeset, vis_IdTran* elemset);
void vdm_ABAFilSortElemSet(vdm_ABAFil* p, vis_IdTran* set);

/* Element types and elements. FindElemType gives index -1 (row NULL) for a
 * type neither the table nor the user element types hold; ElemTypeRow NULL
 * for an index without a row. */
void vdm_ABAFilFindElemType(vdm_ABAFil* p, const char* name, int* index,
                            const vdm_ABAElemType** row);
void vdm_ABAFilElemTypeRow(vdm_ABAFil* p, int index, const vdm_ABAElemType** row);
void vdm_ABAFil_Element(vdm_ABAFil* p);
/* Whether an element block passed over for its type named the element set (its name as
 * the scoped lookup takes it); DroppedSetsEnd frees the record. */
int vdm_ABAFilDroppedSet(vdm_ABAFil* p, const char* name);
void vdm_ABAFilDroppedSetsEnd(vdm_ABAFil* p);
void vdm_ABAFil_Elcopy(vdm_ABAFil* p);
void vdm_ABAFil_Elgen(vdm_ABAFil* p);
/* typeword holds 8 characters (blank padded); nodes the row's node count. */
void vdm_ABAFilSetElement(vdm_ABAFil* p, int id, int convert, int typeindex, const char* typeword,
                          const int* nodes, int setflag, vis_IdTran* set);

#ifdef __cplusplus
}
#endif
