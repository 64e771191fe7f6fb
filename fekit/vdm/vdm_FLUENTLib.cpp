/*
 * Reads Fluent files as a library of datasets, offered both as C++ member calls and as C functions
 * over one vdm_FLUENTLib object. The members forward to the C functions, and many of those pass on
 * to the shared frame in p->frame, naming themselves for its error reports. What is handled here
 * is the life of one open file: Open makes p->state and its reader, then hands over to
 * vdm_FLUENTLib_Open, and FluRelease takes it all down for Close, for Destruct and for the next
 * Open. DataFun puts the same functions into a callback table for generic callers. A status has to
 * be set before Open, while Append and Close need an open library.
 */
#include "vdm/vdm_FLUENTLib.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_FLUENTLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vdm/vdm_SetData.h"

#include <cstring>
#include <new>

namespace {

// Adapter for vdm_LibraryClearDatasetPtrs, which hands over untyped pointers: what hangs on this
// library's datasets has to be a vdm_FLUENTLibPos, or the cast is wrong.
void FluEndPos(void* o)
{
  vdm_FLUENTLibPosEnd(static_cast<vdm_FLUENTLibPos*>(o));
}

// The same kind of adapter for the entries of s->links, each of which is a vis_IdTran that the
// state owns.
void FluEndIdTran(void* o)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(o));
}

// Everything an open file made, the datasets' data locations with it.
void FluRelease(vdm_FLUENTLib* p)
{
  vdm_FLUENTLibState* s = p->state;
  // A null state means that no file's data is held, so Open, Close and Destruct can all call this
  // without asking first.
  if (!s) return;
  // The locations hang on datasets of p->library, which is not ended here; they are cleared so
  // that no dataset keeps a place in a file about to be closed.
  if (p->library) vdm_LibraryClearDatasetPtrs(p->library, FluEndPos);
  if (s->io) {
    vdm_FLUENTLibioClose(s->io);
    vdm_FLUENTLibioEnd(s->io);
  }
  vis_IdTranEnd(s->link);
  if (s->links) {
    // The entries are ended before the dictionary, since they can no longer be reached through it
    // afterwards.
    vsy_DictionaryForEach(s->links, FluEndIdTran);
    vsy_DictionaryEnd(s->links);
  }
  vis_IdTranEnd(s->elemfaces);
  vis_IdTranHashTableEnd(s->elemsets);
  vis_IdTranHashTableEnd(s->facesets);
  vis_GPropEnd(s->gprop);
  vis_UnitsEnd(s->units);
  vdm_FLUENTLib_EndSettings(s);
  // Matches the new in Open. The vdm_FLUENTLib object itself comes from vsy_Malloc and is freed
  // another way.
  delete s;
  p->state = nullptr;
}

// The file name cut at its last dot (a dot inside a folder name does not count).
void FluPrefix(const char* name, char* prefix)
{
  // strncpy writes no closing zero when the name has 1023 characters or more, hence the next line;
  // prefix must hold 1024 bytes.
  std::strncpy(prefix, name, 1023);
  prefix[1023] = '\0';
  char* dot = std::strrchr(prefix, '.');
  const char* slash = std::strrchr(prefix, '/');
  // "run.1/wing.v2.cas" becomes "run.1/wing.v2", while "run.1/wing" stays whole because its last
  // dot stands before the last slash.
  if (dot && (!slash || dot > slash)) *dot = '\0';
}

}  // namespace

vdm_FLUENTLib::vdm_FLUENTLib()
{
  // Construct sets the object's bytes to zero after member initialisers have run, so a default
  // value written in the class would be lost; starting values belong in vdm_FLUENTLibConstruct.
  vdm_FLUENTLibConstruct(this);
}
vdm_FLUENTLib::~vdm_FLUENTLib()
{
  vdm_FLUENTLibDestruct(this);
}
int vdm_FLUENTLib::Error()
{
  return vdm_FLUENTLibError(this);
}
void vdm_FLUENTLib::GetInteger(int type, int* value)
{
  vdm_FLUENTLibGetInteger(this, type, value);
}
void vdm_FLUENTLib::GetString(int type, char* text)
{
  vdm_FLUENTLibGetString(this, type, text);
}
void vdm_FLUENTLib::SetFlags(int flags)
{
  vdm_FLUENTLibSetFlags(this, flags);
}
void vdm_FLUENTLib::SetMode(int mode, int value)
{
  vdm_FLUENTLibSetMode(this, mode, value);
}
void vdm_FLUENTLib::SetStatus(int status)
{
  vdm_FLUENTLibSetStatus(this, status);
}
void vdm_FLUENTLib::SetIdOffset(int mode, int a, int b, int c)
{
  vdm_FLUENTLibSetIdOffset(this, mode, a, b, c);
}
void vdm_FLUENTLib::SetConnect(vis_Connect* connect)
{
  vdm_FLUENTLibSetConnect(this, connect);
}
void vdm_FLUENTLib::GetConnect(vis_Connect** connect)
{
  vdm_FLUENTLibGetConnect(this, connect);
}
void vdm_FLUENTLib::SetParent(vdm_FLUENTLib* parentlib)
{
  vdm_FLUENTLibSetParent(this, parentlib);
}
void vdm_FLUENTLib::SetFunction(int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_FLUENTLibSetFunction(this, functype, fn, data);
}
void vdm_FLUENTLib::SetInterruptFunc(vdm_LibFrameProgressFn fn, void* data)
{
  vdm_FLUENTLibSetCallback(this, fn, data);
}
void vdm_FLUENTLib::Interrupt()
{
  // Interrupt and vdm_FLUENTLibAbort are the same request under two names.
  vdm_FLUENTLibAbort(this);
}
void vdm_FLUENTLib::QueryInt(const void* what, int which, int* value)
{
  vdm_FLUENTLibQueryInt(this, what, which, value);
}
void vdm_FLUENTLib::Open(int domain, const char* filename, int type)
{
  vdm_FLUENTLibOpen(this, domain, filename, type);
}
void vdm_FLUENTLib::Close()
{
  vdm_FLUENTLibClose(this);
}
void vdm_FLUENTLib::Append(const char* filename, int type)
{
  vdm_FLUENTLibAppend(this, filename, type);
}
void vdm_FLUENTLib::GetNumEntities(int entitytype, int* n)
{
  vdm_FLUENTLibGetNumEntities(this, entitytype, n);
}
void vdm_FLUENTLib::GetLibrary(vdm_Library** lib)
{
  vdm_FLUENTLibGetLibrary(this, lib);
}
void vdm_FLUENTLib::GetNumDatasets(int* n)
{
  vdm_FLUENTLibGetNumDatasets(this, n);
}
void vdm_FLUENTLib::GetNumAttributes(int idst, int* n)
{
  vdm_FLUENTLibGetNumAttributes(this, idst, n);
}
void vdm_FLUENTLib::GetAttVal(int idst, int iatt, void* value)
{
  vdm_FLUENTLibGetAttVal(this, idst, iatt, value);
}
void vdm_FLUENTLib::InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
{
  vdm_FLUENTLibInqDataset(this, idst, name, lrec, nrow, ncol, type);
}
void vdm_FLUENTLib::InqAttribute(int idst, int iatt, char* name, int* length, int* type)
{
  vdm_FLUENTLibInqAttribute(this, idst, iatt, name, length, type);
}
void vdm_FLUENTLib::ReadDataset(int idst, void* data)
{
  vdm_FLUENTLibReadDataset(this, idst, data);
}
void vdm_FLUENTLib::LibDataset(int oper, int idst)
{
  vdm_FLUENTLibLibDataset(this, oper, idst);
}
void vdm_FLUENTLib::DataFun(vdm_DataFun* df)
{
  vdm_FLUENTLibDataFun(this, df);
}
void vdm_FLUENTLib::WriteModel(vis_Model* model)
{
  vdm_FLUENTLibWriteModel(this, model);
}
void vdm_FLUENTLib::WriteState(vis_RProp* rprop, vis_State* state)
{
  vdm_FLUENTLibWriteState(this, rprop, state);
}
void vdm_FLUENTLib::SetSource(void* other)
{
  vdm_FLUENTLibSetSource(this, other);
}
void vdm_FLUENTLib::ZoneInit(vis_Model* model)
{
  vdm_FLUENTLibWriterInit(this, model);
}
void vdm_FLUENTLib::ZoneEnd()
{
  // Close and Destruct end the writer through the same function, so it also runs when ZoneEnd was
  // never called, and again after it was.
  vdm_FLUENTLibWriterEnd(this);
}
void vdm_FLUENTLib::ZoneDim(int* dim)
{
  vdm_FLUENTLibGridDimension(this, dim);
}
void vdm_FLUENTLib::ZoneSizes(int* cells, int* faces, int* nodes)
{
  vdm_FLUENTLibGridSize(this, cells, faces, nodes);
}
void vdm_FLUENTLib::NumCellZones(int* num)
{
  vdm_FLUENTLibNumCellZones(this, num);
}
void vdm_FLUENTLib::CellZoneParam(int zone, int* first, int* last, int* zonetype, int* elemtype)
{
  vdm_FLUENTLibCellZoneParam(this, zone, first, last, zonetype, elemtype);
}
void vdm_FLUENTLib::CellZoneType(int zone, int* types)
{
  vdm_FLUENTLibCellZoneType(this, zone, types);
}
void vdm_FLUENTLib::CellZoneName(int zone, char* name)
{
  vdm_FLUENTLibCellZoneName(this, zone, name);
}
void vdm_FLUENTLib::CellZoneId(int zone, int* id)
{
  vdm_FLUENTLibCellZoneId(this, zone, id);
}
void vdm_FLUENTLib::NumFaceZones(int* num)
{
  vdm_FLUENTLibNumFaceZones(this, num);
}
void vdm_FLUENTLib::FaceZoneParam(int zone, int* first, int* last, int* bctype, int* facetype)
{
  vdm_FLUENTLibFaceZoneParam(this, zone, first, last, bctype, facetype);
}
void vdm_FLUENTLib::FaceZoneType(int zone, int* counts)
{
  vdm_FLUENTLibFaceZoneType(this, zone, counts);
}
void vdm_FLUENTLib::FaceZoneName(int zone, char* name)
{
  vdm_FLUENTLibFaceZoneName(this, zone, name);
}
void vdm_FLUENTLib::FaceZoneId(int zone, int* id)
{
  vdm_FLUENTLibFaceZoneId(this, zone, id);
}
void vdm_FLUENTLib::FaceZone(int zone, int* nodes, int* cell0, int* cell1)
{
  vdm_FLUENTLibFaceZone(this, zone, nodes, cell0, cell1);
}
void vdm_FLUENTLib::ZoneFiles(FILE** files)
{
  vdm_FLUENTLibZoneFiles(this, files);
}

extern "C" {

vdm_FLUENTLib* vdm_FLUENTLibBegin(void)
{
  // Memory and construction are separate steps: raw memory from vsy_Malloc, then placement new.
  // vdm_FLUENTLibEnd undoes them in the reverse order, so a plain delete must not be used on the
  // result.
  void* m = vsy_Malloc(sizeof(vdm_FLUENTLib));
  if (!m) {
    vdm_FLUENTLibConstruct(nullptr);  // reports the failure
    return nullptr;
  }
  auto* p = ::new (m) vdm_FLUENTLib;
  // A constructor returns no status, so a missing library is the sign that construction failed;
  // the object is then taken apart and the caller gets null.
  if (!p->library) {
    p->~vdm_FLUENTLib();
    vsy_Free(m);
    return nullptr;
  }
  return p;
}

void vdm_FLUENTLibEnd(vdm_FLUENTLib* p)
{
  if (!p) return;
  p->~vdm_FLUENTLib();
  // Frees the object's own memory, so only a pointer from vdm_FLUENTLibBegin belongs here, not an
  // object declared on the stack or made with new.
  vsy_Free(p);
}

void vdm_FLUENTLibConstruct(vdm_FLUENTLib* p)
{
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  // Also called with a null p, when every address passed on is null too. 21 is the type code that
  // Open accepts and Append registers this library under.
  vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 21, "FLUENTLib");
}

void vdm_FLUENTLibDestruct(vdm_FLUENTLib* p)
{
  // Stands before the early return, so the writer is ended even for an object whose construction
  // did not succeed.
  vdm_FLUENTLibWriterEnd(p);
  // Having either one of the two is enough to go on, so a frame that was only partly built is
  // still destructed.
  if (!p->library && !p->frame.connorder) return;
  // A library ended while open releases its file, mesh and sets rather than lose them.
  if (p->frame.open) vdm_FLUENTLibClose(p);
  // Does nothing when the Close above has already released the state. It has to precede the
  // frame's destruct because it still works on p->library.
  FluRelease(p);
  vdm_LibFrameDestruct(&p->frame);
}

void vdm_FLUENTLibDataFun(vdm_FLUENTLib* p, vdm_DataFun* df)
{
  // The table refers to this object rather than owning it, so p must live as long as df is used.
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_FLUENTLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_FLUENTLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_FLUENTLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_FLUENTLibClose>::call);
  // DefDataset, WriteDataset and DefAttribute are set to null: there is no function here for
  // defining or writing single datasets.
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_FLUENTLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_FLUENTLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_FLUENTLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_FLUENTLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_FLUENTLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_FLUENTLibError>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_FLUENTLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_FLUENTLibWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_FLUENTLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_FLUENTLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_FLUENTLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_FLUENTLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  // Slots 23 to 26 are set by number, so the number, the function type and the function have to be
  // changed together.
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_FLUENTLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_FLUENTLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_FLUENTLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_FLUENTLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_FLUENTLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_FLUENTLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_FLUENTLibQueryInt>::call);
}

int vdm_FLUENTLibError(vdm_FLUENTLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_FLUENTLibSetFlags(vdm_FLUENTLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
}

void vdm_FLUENTLibSetMode(vdm_FLUENTLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_FLUENTLibSetMode", mode, value);
}

void vdm_FLUENTLibSetStatus(vdm_FLUENTLib* p, int status)
{
  // Open looks at the status once to decide whether the file is read at all, so a change while
  // open would come too late and is refused.
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_FLUENTLibSetStatus", SYS_ERROR_OPERATION,
                               "status= %d", status);
  p->frame.status = status;
}

void vdm_FLUENTLibSetIdOffset(vdm_FLUENTLib* p, int mode, int a, int b, int c)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, a, b, c);
}

void vdm_FLUENTLibSetConnect(vdm_FLUENTLib* p, vis_Connect* connect)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_FLUENTLibSetConnect", connect, nullptr);
}

void vdm_FLUENTLibGetConnect(vdm_FLUENTLib* p, vis_Connect** connect)
{
  vdm_LibFrameGetConnect(&p->frame, connect);
}

void vdm_FLUENTLibSetSource(vdm_FLUENTLib* p, void* other)
{
  // Only the pointer is kept; neither Close nor Destruct ends the object, which stays the
  // caller's.
  p->source = other;
}

void vdm_FLUENTLibSetParent(vdm_FLUENTLib* p, vdm_FLUENTLib* parent)
{
  p->parent = parent;
}

void vdm_FLUENTLibSetFunction(vdm_FLUENTLib* p, int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_FLUENTLibSetFunction", functype, fn, data);
}

void vdm_FLUENTLibSetCallback(vdm_FLUENTLib* p, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, fn, data);
}

void vdm_FLUENTLibAbort(vdm_FLUENTLib* p)
{
  // Raises a flag and returns at once; work under way stops only where it looks at the flag.
  p->frame.interrupt = 1;
}

void vdm_FLUENTLibGetInteger(vdm_FLUENTLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_FLUENTLibGetInteger", type, value);
}

void vdm_FLUENTLibGetString(vdm_FLUENTLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_FLUENTLibGetString", type, text);
}

void vdm_FLUENTLibGetNumEntities(vdm_FLUENTLib* p, int entitytype, int* n)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_FLUENTLibGetNumEntities", entitytype, n);
}

void vdm_FLUENTLibGetLibrary(vdm_FLUENTLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

// Answers 0 to every query without looking at the object or the arguments, so the caller's value
// is always set.
void vdm_FLUENTLibQueryInt(vdm_FLUENTLib*, const void*, int, int* value)
{
  *value = 0;
}

void vdm_FLUENTLibGetNumDatasets(vdm_FLUENTLib* p, int* n)
{
  vdm_LibFrameGetNumDatasets(&p->frame, n);
}

void vdm_FLUENTLibGetNumAttributes(vdm_FLUENTLib* p, int idst, int* n)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, n);
}

void vdm_FLUENTLibGetAttVal(vdm_FLUENTLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_FLUENTLibInqDataset(vdm_FLUENTLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                             int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_FLUENTLibInqAttribute(vdm_FLUENTLib* p, int idst, int iatt, char* name, int* length,
                               int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

// Does nothing for any operation or dataset; it gives the member call and the DataFun slot a
// function to reach.
void vdm_FLUENTLibLibDataset(vdm_FLUENTLib*, int, int) {}

void vdm_FLUENTLibOpen(vdm_FLUENTLib* p, int domain, const char* filename, int type)
{
  const char* fn = "vdm_FLUENTLibOpen";
  static const int kTypes[] = {21};
  if (!vdm_LibFrameOpenBegin(&p->frame, fn, domain, filename, type, kTypes, 1)) return;
  const char* name = filename ? filename : "";
  // 1023 characters and the closing zero just fill the 1024 bytes FluPrefix writes. The test comes
  // before FluRelease, so a refused name leaves an earlier state untouched.
  if (std::strlen(name) > 1023)
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_FILE, "Name too long");
  FluRelease(p);
  p->state = new (std::nothrow) vdm_FLUENTLibState;
  if (!p->state) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "Creation Failure");
  vdm_FLUENTLibState* s = p->state;
  std::strncpy(s->filename, name, sizeof s->filename - 1);
  FluPrefix(name, s->prefix);
  // Marked open before the file is touched, so that Destruct goes by way of Close for whatever is
  // made from here on.
  p->frame.open = 21;
  // With status 2 the library opens by name only: the names are stored, but no reader is made and
  // no file is opened. FluRelease therefore tests s->io.
  if (p->frame.status == 2) return;
  s->io = vdm_FLUENTLibioBegin();
  if (!s->io) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "Creation Failure");
  int err = 0;
  vdm_FLUENTLibioOpen(s->io, name, &err);
  // The reader stays in the state after a refusal, and FluRelease closes and ends it later.
  if (err) return vdm_FLUENTLib_RefuseFile(p, err, name);
  vdm_FLUENTLib_Open(p);
}

void vdm_FLUENTLibClose(vdm_FLUENTLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_FLUENTLibClose")) return;
  // Writer, file state and frame are ended in this order. FluRelease leaves p->state null, so a
  // Destruct that follows finds nothing of the file to free twice.
  vdm_FLUENTLibWriterEnd(p);
  FluRelease(p);
  // The frame ends the mesh Open built unless mode 2 keeps it; a lent one stays.
  vdm_LibFrameRelease(&p->frame);
}

void vdm_FLUENTLibAppend(vdm_FLUENTLib* p, const char* filename, int type)
{
  const char* fn = "vdm_FLUENTLibAppend";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  if (!p->frame.append) {
    // Made here so that an appended Fluent file finds this library as its parent.
    p->frame.append = vdm_LibAppendBegin();
    if (!p->frame.append)
      return vdm_LibFrameFailText(&p->frame, fn, SYS_ERROR_MEMORY, "filename= %s", filename);
    // The offset is taken once, at the first Append: with 12 datasets in the library it is 12, and
    // stays 12 for later files although the library has grown by then.
    vdm_LibraryGetNumDatasets(p->library, &p->frame.appendoffset);
    vdm_LibAppendSetOffset(p->frame.append, p->frame.appendoffset);
    vdm_LibAppendSetMode(p->frame.append, 1, p->frame.mode1);
    vdm_LibAppendSetStatus(p->frame.append, int(p->frame.flags));
  }
  // Set on every call, also when the append object was there already.
  vdm_LibAppendSetParent(p->frame.append, 21, p);
  vdm_LibFrameAppend(&p->frame, fn, filename, type, p->frame.connect, 1);
  // Appending can add datasets to the shared library, so the state's count is read again; this
  // happens whatever came of the append.
  if (p->state) vdm_LibraryGetNumDatasets(p->library, &p->state->numdatasets);
}

void vdm_FLUENTLibReadDataset(vdm_FLUENTLib* p, int idst, void* data)
{
  // The frame goes first, and only a non-zero answer leads on to this library's own reader; on
  // zero, nothing more is done with data here.
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_FLUENTLibReadDataset", idst, data)) return;
  vdm_FLUENTLib_ReadOwnDataset(p, idst, data);
}

}  // extern "C"
