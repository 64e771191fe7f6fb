#pragma once
/* vdm_FLUENTLib: the kit's library of Fluent case and data files (library
 * type 21), text or binary (single or double precision, either byte order),
 * plain or gzip-compressed. Open reads the file in two passes: the first
 * learns the declared counts, the byte order and the version and checks
 * every face; the second builds the mesh. Cells are assembled from their
 * faces (triangles and quadrilaterals from edges in two-dimensional files;
 * tetrahedra, hexahedra, wedges, pyramids and polyhedra from faces in
 * three-dimensional ones; polygons in either), cell zones become element
 * sets and face zones element face (edge) sets named after the zone, and
 * with flag 0x10000 boundary faces become elements of their own. Solution
 * fields (sections 300 and 314) are declared as element or element face
 * results whose values are read from the file on demand; an appended data
 * file shares the case's mesh (a node section in it becomes a node
 * position dataset).
 *
 * Refusals (under the vdm_FLUENTLib... names; the reading passes under
 * "vdm_FLUENTLib_Open"):
 *   Open   8 "Multiple domains not supported", 8 "Library already open",
 *          6 "filename= %s", 12 "filename= %s" (the file does not begin
 *          with a section), 2 "type= %d"; reading: 12 "IO error" (12 "File
 *          ends early at byte N inside section S (zone Z)" when a read met
 *          the end of the file; the zone where the section names one), 12 "Bad
 *          grid or cell for face= %d", 8 "Incompatible dimensions",
 *          8 "Incompatible number of nodes", 8 "Incompatible grid size",
 *          12 "" (an unreadable grid-size header), 8 "No nodes or elements
 *          defined", 6 "Name too long" (a name over 1023 characters)
 *   Close, Append 8 "Library not open"; Append the list's code "filename= %s"
 *   ReadDataset 1 "idst= %d"; and the frame's mode, status, function,
 *   entity-type and query messages.
 * Construct on NULL reports "Creation Failure" under "FLUENTLib".
 * WriteModel writes a kit model as a case file through the kit's case writer. */

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LibFrame.h"

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
#include "vdm/vdm_LibClass.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_FLUENTLib vdm_FLUENTLib;
typedef struct vis_FLUENTLwt vis_FLUENTLwt;
struct vis_Model;
struct vis_RProp;
struct vis_State;
struct vsy_IntDict;
typedef struct vdm_FLUENTLibState vdm_FLUENTLibState;

/* One row of the field table: the Fluent field id, its name, the kit
 * result root, an optional qualifier (number and value, or text), the
 * component count (0: the section's size), the component the field gives
 * and the kind (-1 scalar per entity, -2 whole vector per entity, -3 one
 * component of a result made of several fields). */
typedef struct vdm_FLUENTLibField {
  int id;
  const char* name;
  int root;
  int qualnumber; /* -1 none */
  int qualvalue;
  const char* qualtext; /* NULL none */
  int ncomp;
  int comp;
  int kind;
} vdm_FLUENTLibField;

#define VDM_FLUENTLIB_NUMFIELD 54
extern const vdm_FLUENTLibField vdm_FLUENTLibFieldTable[VDM_FLUENTLIB_NUMFIELD];
/* The row of field id, NULL when the table has none. */
const vdm_FLUENTLibField* vdm_FLUENTLibFieldFind(int id);

#ifdef __cplusplus
}

/* The record, which is also the class. */
struct vdm_FLUENTLib : vdm_FileLibraryClass {
  vdm_Library* library;
  vdm_LibFrame frame;        /* error code, open type, flags, modes, status, id offsets, progress,
                         open state, progress text, counts, mesh, appended files */
  vdm_FLUENTLibState* state; /* what an open file holds */
  vdm_FLUENTLib* parent;     /* the case library of an appended file */
  vis_FLUENTLwt* writer;     /* the case writer of the first WriteModel, with its zones, kept
                                until Close or End */
  struct vsy_IntDict* datafiles; /* step texts of the data files WriteState made */
  void* source;                  /* the other library object of SetSource (not owned) */

  /* The class shape of the application's readers: every member passes its
   * arguments to the library function of its name (SetInterruptFunc to
   * SetCallback, Interrupt to Abort). */
  vdm_FLUENTLib();
  ~vdm_FLUENTLib();
  int Error();
  void GetInteger(int type, int* value);
  void GetString(int type, char* text);
  void SetFlags(int flags);
  void SetMode(int mode, int value);
  void SetStatus(int status);
  void SetIdOffset(int mode, int a, int b, int c);
  void SetConnect(vis_Connect* connect);
  void GetConnect(vis_Connect** connect);
  void SetParent(vdm_FLUENTLib* parent);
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
  void LibDataset(int oper, int idst);
  void DataFun(vdm_DataFun* df);
  /* Writing and the zones of the writer (ZoneInit, ZoneEnd, ZoneDim and ZoneSizes pass to
   * WriterInit, WriterEnd, GridDimension and GridSize). */
  void WriteModel(struct vis_Model* model);
  void WriteState(struct vis_RProp* rprop, struct vis_State* state);
  void SetSource(void* other);
  void ZoneInit(struct vis_Model* model);
  void ZoneEnd();
  void ZoneDim(int* dim);
  void ZoneSizes(int* cells, int* faces, int* nodes);
  void NumCellZones(int* num);
  void CellZoneParam(int zone, int* first, int* last, int* zonetype, int* elemtype);
  void CellZoneType(int zone, int* types);
  void CellZoneName(int zone, char* name);
  void CellZoneId(int zone, int* id);
  void NumFaceZones(int* num);
  void FaceZoneParam(int zone, int* first, int* last, int* bctype, int* facetype);
  void FaceZoneType(int zone, int* counts);
  void FaceZoneName(int zone, char* name);
  void FaceZoneId(int zone, int* id);
  void FaceZone(int zone, int* nodes, int* cell0, int* cell1);
  void ZoneFiles(FILE** files);
};

extern "C" {
#endif

/* NULL when memory runs out (Construct reported). */
vdm_FLUENTLib* vdm_FLUENTLibBegin(void);
/* Destruct (closing an open file), then the record; NULL does nothing. */
void vdm_FLUENTLibEnd(vdm_FLUENTLib* p);
void vdm_FLUENTLibConstruct(vdm_FLUENTLib* p);
void vdm_FLUENTLibDestruct(vdm_FLUENTLib* p);
void vdm_FLUENTLibDataFun(vdm_FLUENTLib* p, vdm_DataFun* df);
int vdm_FLUENTLibError(vdm_FLUENTLib* p);
/* 0x10 double-precision coordinates, 0x2 double-precision results (binary
 * double sections), 0x10000 boundary faces as elements. */
void vdm_FLUENTLibSetFlags(vdm_FLUENTLib* p, int flags);
/* mode 1: result buffers start undefined; mode 2: Close leaves the mesh. */
void vdm_FLUENTLibSetMode(vdm_FLUENTLib* p, int mode, int value);
/* 1 (the default) reads at Open; 2 opens for writing (only the name is kept). */
void vdm_FLUENTLibSetStatus(vdm_FLUENTLib* p, int status);
void vdm_FLUENTLibSetIdOffset(vdm_FLUENTLib* p, int mode, int a, int b, int c);
void vdm_FLUENTLibSetConnect(vdm_FLUENTLib* p, vis_Connect* connect);
void vdm_FLUENTLibGetConnect(vdm_FLUENTLib* p, vis_Connect** connect);
void vdm_FLUENTLibSetParent(vdm_FLUENTLib* p, vdm_FLUENTLib* parent);
void vdm_FLUENTLibSetFunction(vdm_FLUENTLib* p, int functype, vdm_LibFrameProgressFn fn,
                              void* data);
void vdm_FLUENTLibSetCallback(vdm_FLUENTLib* p, vdm_LibFrameProgressFn fn, void* data);
void vdm_FLUENTLibAbort(vdm_FLUENTLib* p);
/* type 1: the open state (0, 1 reading, 2 model declared, 3 done). */
void vdm_FLUENTLibGetInteger(vdm_FLUENTLib* p, int type, int* value);
/* type 2: "pass 1 %s" / "pass 2 %s" with the comment being read; text holds
 * VDM_LIBFRAME_TEXT bytes. */
void vdm_FLUENTLibGetString(vdm_FLUENTLib* p, int type, char* text);
void vdm_FLUENTLibGetNumEntities(vdm_FLUENTLib* p, int entitytype, int* n);
void vdm_FLUENTLibGetLibrary(vdm_FLUENTLib* p, vdm_Library** library);
void vdm_FLUENTLibQueryInt(vdm_FLUENTLib* p, const void* what, int which, int* value);
void vdm_FLUENTLibGetNumDatasets(vdm_FLUENTLib* p, int* n);
void vdm_FLUENTLibGetNumAttributes(vdm_FLUENTLib* p, int idst, int* n);
void vdm_FLUENTLibGetAttVal(vdm_FLUENTLib* p, int idst, int iatt, void* value);
void vdm_FLUENTLibInqDataset(vdm_FLUENTLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                             int* ncol, int* type);
void vdm_FLUENTLibInqAttribute(vdm_FLUENTLib* p, int idst, int iatt, char* name, int* length,
                               int* type);
void vdm_FLUENTLibOpen(vdm_FLUENTLib* p, int domain, const char* filename, int type);
void vdm_FLUENTLibClose(vdm_FLUENTLib* p);
void vdm_FLUENTLibAppend(vdm_FLUENTLib* p, const char* filename, int type);
void vdm_FLUENTLibReadDataset(vdm_FLUENTLib* p, int idst, void* data);
/* Writing (the library opened with status 2, which keeps only the name).
 * WriteModel writes the model as a case file under the open name: the library's writer
 * (made on first use) builds the zones anew and writes them, and keeps them until Close,
 * End or WriterEnd. Not open: 8 "Library not open"; opened for reading: 6 "File not
 * opened with VDM_STATUS_NEW" (the file read stays as it was); no writer: 4; a code of the
 * writer is stored and reported with an empty message.
 * WriteState adds the state's field, zone by zone, to the data file of its step: the open
 * name without its extension, the step text of the request's ids ("%04d", "%04d_%04d" or
 * "%04d_%04d_%04d"; none when the first id is 0) and ".dat". History and complex
 * requests, states of section 0 and result types without a field are passed over. No
 * writer: 8 "Model not open"; the file not opened: 6 "filename= %s".
 * WriterInit builds the zones of a model without writing a case (an earlier writer is
 * ended first); WriterEnd ends the writer.
 * The zone queries forward to the writer; no writer: 8 "Model not open"; a zone outside
 * the writer's: 1 "icellzone= %d" or "ifacezone= %d". */
void vdm_FLUENTLibWriteModel(vdm_FLUENTLib* p, struct vis_Model* model);
void vdm_FLUENTLibWriteState(vdm_FLUENTLib* p, struct vis_RProp* rprop, struct vis_State* state);
void vdm_FLUENTLibWriterInit(vdm_FLUENTLib* p, struct vis_Model* model);
void vdm_FLUENTLibWriterEnd(vdm_FLUENTLib* p);
void vdm_FLUENTLibGridDimension(vdm_FLUENTLib* p, int* dim);
void vdm_FLUENTLibGridSize(vdm_FLUENTLib* p, int* cells, int* faces, int* nodes);
void vdm_FLUENTLibNumCellZones(vdm_FLUENTLib* p, int* num);
void vdm_FLUENTLibNumFaceZones(vdm_FLUENTLib* p, int* num);
/* First and last cell number, zone type, element type. */
void vdm_FLUENTLibCellZoneParam(vdm_FLUENTLib* p, int zone, int* first, int* last, int* zonetype,
                                int* elemtype);
void vdm_FLUENTLibCellZoneType(vdm_FLUENTLib* p, int zone, int* types);
/* name holds 256 bytes. */
void vdm_FLUENTLibCellZoneName(vdm_FLUENTLib* p, int zone, char* name);
void vdm_FLUENTLibCellZoneId(vdm_FLUENTLib* p, int zone, int* id);
/* First and last face number, boundary type, face type (0 when mixed). */
void vdm_FLUENTLibFaceZoneParam(vdm_FLUENTLib* p, int zone, int* first, int* last, int* bctype,
                                int* facetype);
void vdm_FLUENTLibFaceZoneType(vdm_FLUENTLib* p, int zone, int* counts);
void vdm_FLUENTLibFaceZoneName(vdm_FLUENTLib* p, int zone, char* name);
void vdm_FLUENTLibFaceZoneId(vdm_FLUENTLib* p, int zone, int* id);
void vdm_FLUENTLibFaceZone(vdm_FLUENTLib* p, int zone, int* nodes, int* cell0, int* cell1);
void vdm_FLUENTLibGridCoords(vdm_FLUENTLib* p, double* xyz);
/* Keeps the other library object (not owned, NULL forgets it) for the writes that take
 * their data from another library; the writes of this library do not use it yet. */
void vdm_FLUENTLibSetSource(vdm_FLUENTLib* p, void* other);
/* One file handle per cell zone of the writer (files holds NumCellZones): the data file
 * a zone is being written to. The library writes every zone into the one data file of a
 * step and keeps no file open between writes, so every handle is NULL. No writer: 8
 * "Model not open". */
void vdm_FLUENTLibZoneFiles(vdm_FLUENTLib* p, FILE** files);
void vdm_FLUENTLibLibDataset(vdm_FLUENTLib* p, int oper, int idst);

#ifdef __cplusplus
}
#endif
