#pragma once
/* vdm_LMan: the library manager, the bridge between a file library bound
 * through its operation table (object type 6003) and the kit's in-memory
 * objects. It loads result datasets into states and saves states as result
 * datasets, exports datasets to the kit's text exchange file and imports
 * them back, and prints a library's table of contents. It never touches a
 * library's file itself: every read and write goes through the table.
 *
 * Parameters (vdm_LManSetParami types, defaults in brackets):
 *    0 list non-zero rows only [0]   1 lowest listed id [0]
 *    2 highest listed id [0]         3 TOC attribute mode 0, 1, 2 [0]
 *    5 saved-model precision [0]     6 quadratic element reordering [0]
 *    7 undefined-data handling [1]   8 library connectivity mode [0]
 *    9 load precision 0, 2, 4 [0]   11 load load cases [1]
 *   12 load restraint cases [1]     13 load element data arrays [1]
 *   14 load sets [1]                15 group saved cases [1]
 *   16 group saved results [1]      17 save precision 0, 2, 4 [0]
 *   18 mesh precision [0]           19 report partly undefined data [0]
 *
 * Failures store their code (vdm_LManError reads and clears it) and are
 * reported under the function's name; the manager and the objects passed
 * in stay usable:
 *   Construct   NULL record: 4 "Creation Failure" under "LMan"
 *   Set/GetObject  a type other than 6003: 3 "objecttype= %d"
 *   SetParami   another type: 2 "type= %d"; types 9 and 17 with a value
 *               other than 0, 2, 4: 2 "iparam= %d"; nothing changes
 *   loads       5 "IdTran object", "State object", "RProp object",
 *               "DataFun object", "GridFun object"; 1 "Dataset not
 *               found= %s"; 1 "index= %d" (an id outside the entities);
 *               8 "Non matching entity types", "History dataset";
 *               12 "DataType missing" (no "DataType" and a shape that is
 *               neither a scalar nor a vector per entity); 12 for a
 *               dataset or link dataset whose sizes, entity, face, edge or
 *               section numbers do not fit what the walk needs
 *   SaveState   2 "Result type= %d"; 8 "Library type not writeable",
 *               "Improper state entity type= %d"
 *   LoadHistory 5 "History object", "RProp object", "DataFun object",
 *               "GridFun object"; 2 "Improper entity types", "Result
 *               type= %d"; 1 "Dataset not found= %s"; 8 "Non matching entity
 *               types", "Not History dataset", "Missing Link.Index",
 *               "Missing Link.Step"; 12 "DataType missing" and for sizes
 *               that do not fit, as the state loads
 *   LoadRedMat  5 "RedMat object", "RProp object", "DataFun object"; 8
 *               "Improper entity types", "Non matching entity types"; 1
 *               "Dataset not found= %s"; 12 for a dataset shorter than the
 *               lower triangle it must hold
 *   SaveHistory, SaveRedMat  2 "Result type= %d"; 8 "Library type not
 *               writeable"
 *   LoadModel   5 "Model object", "DataFun object"; 8 "No datasets"; the
 *               mesh loader's codes; 12 "Dataset= %s" for a parameter,
 *               units or coordinate-system dataset shorter than the words
 *               read and the codes of the kinds' loads: the kind is then
 *               not attached and the load stops, the kinds loaded before
 *               stay in the model
 *   SaveModel   8 "Library type not writeable"; 5 "Connect object" (a
 *               model without a mesh)
 *   MakeLibDataset  8 "Dataset not Library type": nothing written
 *   List        8 "No datasets"; 4 "" (no memory); 12 "Dataset size" for a
 *               dataset whose columns need more values than it holds
 *   Export      8 "No datasets"; 6 "filename= %s"; 4 "" (no memory)
 *   Import      6 "filename= %s"; 12 "Read preamble" (a record that does
 *               not start with "FORM", a header, attribute or data line
 *               that cannot be read, an attribute above 256 bytes, a data
 *               header that differs from the record's header)
 * Errors of the library's reads and writes stay in the library (read them
 * through vdm_DataFunError). vdm_LManEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_LMan vdm_LMan;
typedef struct vdm_DataFun vdm_DataFun;
typedef struct vis_State vis_State;
typedef struct vis_RProp vis_RProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_History vis_History;
typedef struct vis_RedMat vis_RedMat;
typedef struct vis_Model vis_Model;

#define LMAN_LISTNONZERO 0
#define LMAN_LISTIDLOW 1
#define LMAN_LISTIDHIGH 2
#define LMAN_TOCATTRIB 3
#define LMAN_SAVEMODELPRE 5
#define LMAN_QUADREORDER 6
#define LMAN_UNDEFDATA 7
#define LMAN_LIBCONNECT 8
#define LMAN_LOADPRE 9
#define LMAN_LOADLCASE 11
#define LMAN_LOADRCASE 12
#define LMAN_LOADELEMDAT 13
#define LMAN_LOADSETS 14
#define LMAN_CASEGROUPS 15
#define LMAN_RESULTGROUPS 16
#define LMAN_SAVEPRE 17
#define LMAN_CONNECTPRE 18
#define LMAN_NODATAREPORT 19

/* NULL after reporting "Creation Failure" when memory runs out. */
vdm_LMan* vdm_LManBegin(void);
/* Ends the manager with its dictionaries; the bound table stays the
 * caller's. */
void vdm_LManEnd(vdm_LMan* p);
void vdm_LManConstruct(vdm_LMan* p);
void vdm_LManDestruct(vdm_LMan* p);
int vdm_LManError(vdm_LMan* p);

void vdm_LManSetObject(vdm_LMan* p, int objecttype, void* object);
void vdm_LManGetObject(vdm_LMan* p, int objecttype, void** object);
void vdm_LManSetParami(vdm_LMan* p, int type, int value);
/* The bound library's table of contents of the datasets matching pattern,
 * with the attribute mode of parameter 3. */
void vdm_LManTOC(vdm_LMan* p, const char* pattern);

/* The dataset the request names (its dataset index when 0 or more, else its
 * dataset name) into the state, defined afresh; the request takes the
 * dataset's name and values. Element-node and integration-point results
 * need the state's grid function (object 2070). */
void vdm_LManLoadState(vdm_LMan* p, vis_State* state, vis_RProp* request);
/* As LoadState, storing only the entities listed (by 1-based entity number)
 * in idtran. */
void vdm_LManLoadIdTranState(vdm_LMan* p, vis_IdTran* idtran, vis_State* state, vis_RProp* request);
/* The state as the result dataset the request names, with its attributes
 * and link datasets, into a writable kit library (types 1, 54, 55); other
 * writable library types get it through their WriteState. */
void vdm_LManSaveState(vdm_LMan* p, vis_State* state, vis_RProp* request);

/* A "HIST." dataset with its index, step and abscissa datasets into the
 * history, defined afresh (the history holds its grid function, object
 * 2070). */
void vdm_LManLoadHistory(vdm_LMan* p, vis_History* history, vis_RProp* request);
/* The history as a dataset of a writable kit library; histories saved one
 * after another through the same manager share equal index, step and
 * abscissa datasets. */
void vdm_LManSaveHistory(vdm_LMan* p, vis_History* history, vis_RProp* request);
/* A degree-of-freedom dataset (the lower triangle row by row) into a
 * symmetric reduced matrix. */
void vdm_LManLoadRedMat(vdm_LMan* p, vis_RedMat* redmat, vis_RProp* request);
void vdm_LManSaveRedMat(vdm_LMan* p, vis_RedMat* redmat, vis_RProp* request);

/* The bound library's model into the model: the library's own mesh when
 * parameter 8 asks for it and the library delivers one, else the mesh from
 * its datasets, then units, properties, surfaces, time curves, coordinate
 * systems, sets (parameter 14) and cases (restraints and constraints with
 * parameter 12). The objects made are the caller's, attached to the model
 * under their object types. */
void vdm_LManLoadModel(vdm_LMan* p, vis_Model* model);
/* The model as model datasets of a writable kit library (types 1, 54, 55),
 * with parameter 5 as coordinate precision and parameter 15 as case-group
 * switch; other writable library types get it through their WriteModel. */
void vdm_LManSaveModel(vdm_LMan* p, vis_Model* model);

/* An empty library dataset (a name of entity suffix "L", the dataset that
 * will hold a sub-library) in the bound library, inside a group titled by
 * the name's root; its index in idst. */
void vdm_LManMakeLibDataset(vdm_LMan* p, const char* name, int* idst);

/* The values of the datasets matching pattern on standard output, one line
 * per entity, with parameters 0, 1 and 2. */
void vdm_LManList(vdm_LMan* p, const char* pattern);

/* The datasets matching pattern as an exchange file at path. */
void vdm_LManExport(vdm_LMan* p, const char* pattern, const char* path);
/* The records of the exchange file at path as datasets of the bound
 * library. What was created before a failure stays. */
void vdm_LManImport(vdm_LMan* p, const char* path);

#ifdef __cplusplus
}
#endif
