/*
 * Puts binary Tecplot files behind the kit's library interface. Settings come first (status,
 * flags, mesh, coordinate names), because Open acts on them: status 1 reads the whole file into a
 * mesh, any other status prepares writing, and Close exports and then frees. Error code, mesh and
 * entity counts live in the shared vdm_LibFrame, to which many calls are simply handed on.
 * Datasets are served between Open and Close from the results, the mesh and the parameters, in
 * that order. vdm_TecplotLibDataFun offers the same functions to the kit as a table of callbacks.
 */
#include "vdm/vdm_TecplotLib.h"

#include <cstring>
#include <new>

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_TecplotFile.h"
#include "vdm/vdm_TecplotLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_OctTree.h"

namespace {

constexpr int kTecLibType = 23;

}  // namespace

// Brings the record back to its state before Open, from any stage: it runs in Close and on the
// failure paths of Open, where the file object or the result dictionary may not exist yet.
// Settings made by the caller (flags, status, coordinate names) are kept for the next Open.
void vdm_TecplotLib_FreeRead(vdm_TecplotLib* p)
{
  vdm_TecplotLib_ForgetColMaps(p);
  p->resultsets.clear();
  vsy_DictionaryEnd(p->resultvars);
  p->resultvars = nullptr;
  if (p->file) {
    vdm_TecplotFileClose(p->file);
    vdm_TecplotFileEnd(p->file);
    p->file = nullptr;
  }
  // The map holds bare pointers, so each tree is ended before the map is cleared. After a full
  // read the map is already empty; trees are left here only when the read stopped on its way.
  for (auto& entry : p->octrees) vsy_OctTreeEnd(entry.second);
  p->octrees.clear();
  p->nodemaps.clear();
  p->zones.clear();
  p->zonepart.clear();
  p->parts.clear();
  p->soltimes.clear();
  p->varnames.clear();
  p->nvar = 0;
  p->numsteps = 0;
  p->anyboundary = 0;
  p->title.clear();
  p->versiontext[0] = '\0';
  p->version = 0;
  // -1 stands for "no such variable", since 0 is the index of the first one. A read sets only the
  // variables it finds, so without this reset the next file would inherit columns of the last one.
  for (int& v : p->coordvar) v = -1;
  p->nodeuidvar = p->elemuidvar = -1;
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  // The mesh is only forgotten here, not ended: it may be lent, and after a successful read it is
  // still the frame's.
  p->connect = nullptr;
  p->owncmesh = 0;
}

extern "C" {

// The struct has C++ members, so raw vsy_Malloc memory needs placement new before Construct may
// touch it, and the destructor has to be called by hand before vsy_Free. Construct on a null
// pointer is called just for its error report.
vdm_TecplotLib* vdm_TecplotLibBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vdm_TecplotLib));
  if (!mem) {
    vdm_TecplotLibConstruct(nullptr);
    return nullptr;
  }
  auto* p = new (mem) vdm_TecplotLib;
  vdm_TecplotLibConstruct(p);
  // A missing connorder is taken as the sign that the frame could not be set up.
  if (!p->frame.connorder) {
    p->~vdm_TecplotLib();
    vsy_Free(mem);
    return nullptr;
  }
  return p;
}

void vdm_TecplotLibEnd(vdm_TecplotLib* p)
{
  if (!p) return;
  // Ending an open library would leave what Open built behind: close it.
  if (p->frame.open) vdm_TecplotLibClose(p);
  // The order counts: the frame is taken down while the members still exist, then the members, and
  // the memory goes last.
  vdm_TecplotLibDestruct(p);
  vdm_LibFrameDestruct(&p->frame);
  p->~vdm_TecplotLib();
  vsy_Free(p);
}

void vdm_TecplotLibConstruct(vdm_TecplotLib* p)
{
  vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, kTecLibType,
                        "TecplotLib");
}

// Clears the error code and releases nothing; the frame and the members are taken down by
// vdm_TecplotLibEnd.
void vdm_TecplotLibDestruct(vdm_TecplotLib* p)
{
  p->frame.ierr = 0;
}

void vdm_TecplotLibDataFun(vdm_TecplotLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_TecplotLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_TecplotLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_TecplotLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_TecplotLibClose>::call);
  // The three null slots (DefDataset, WriteDataset, DefAttribute) are set on purpose: the datasets
  // are declared by the read itself, and output goes through WriteModel and WriteState.
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_TecplotLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_TecplotLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_TecplotLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_TecplotLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_TecplotLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_TecplotLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_TecplotLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_TecplotLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_TecplotLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_TecplotLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_TecplotLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_TecplotLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_TecplotLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_TecplotLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_TecplotLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_TecplotLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_TecplotLibQueryInt>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_TecplotLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_TecplotLibWriteState>::call);
}

int vdm_TecplotLibError(vdm_TecplotLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_TecplotLibSetMode(vdm_TecplotLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_TecplotLibSetMode", mode, value);
}

void vdm_TecplotLibSetFlags(vdm_TecplotLib* p, int flags)
{
  // The flags replace the earlier ones as a whole, so a bit left out switches its option off: 0x12
  // gives double coordinates and double results and ends polygon conversion. Precision and
  // conversion are used while Open builds the mesh and must be set before it.
  const unsigned bits = unsigned(flags);
  vdm_LibFrameSetFlags(&p->frame, bits);
  p->dblcoords = (bits & 0x10u) != 0;
  p->dblresults = (bits & 0x2u) != 0;
  p->polyconvert = (bits & 0x20000u) != 0;
}

void vdm_TecplotLibSetStatus(vdm_TecplotLib* p, int status)
{
  // Open and everything after it depend on the direction chosen by the status, so it may not
  // change while the library is open.
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_TecplotLibSetStatus", SYS_ERROR_OPERATION,
                               "status= %d", status);
  p->frame.status = status;
}

void vdm_TecplotLibSetConnect(vdm_TecplotLib* p, vis_Connect* connect)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_TecplotLibSetConnect", connect, nullptr);
}

void vdm_TecplotLibGetConnect(vdm_TecplotLib* p, vis_Connect** connect)
{
  vdm_LibFrameGetConnect(&p->frame, connect);
}

void vdm_TecplotLibSetIdOffset(vdm_TecplotLib* p, int mode, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, o1, o2, o3);
}

void vdm_TecplotLibSetFunction(vdm_TecplotLib* p, int functype, vdm_LibFrameProgressFn func,
                               void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_TecplotLibSetFunction", functype, func, data);
}

void vdm_TecplotLibSetProgress(vdm_TecplotLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_TecplotLibInterrupt(vdm_TecplotLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

void vdm_TecplotLibSetCoordNames(vdm_TecplotLib* p, const char* xname, const char* yname,
                                 const char* zname)
{
  const char* names[3] = {xname, yname, zname};
  // At most 255 characters of a name are looked at and kept. The names are compared while Open
  // sorts the variables, so a later call affects only the next Open.
  for (int i = 0; i < 3; ++i)
    if (names[i]) p->coordname[i].assign(names[i], strnlen(names[i], 255));
}

void vdm_TecplotLibOpen(vdm_TecplotLib* p, int idomain, const char* path, int type)
{
  const char* fn = "vdm_TecplotLibOpen";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, fn, idomain)) return;
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  // The whole path: a cut one would name another file.
  p->path.assign(path ? path : "");
  // A type of 0 or less is entered in the library as 23, but the tests further down look at the
  // type as it was passed: an Open with type 0 is still refused with "type= 0".
  if (p->library) vdm_LibraryDef(p->library, p->path.c_str(), type > 0 ? type : kTecLibType);
  if (f->status != 1) {
    // The output is made only for the right type: a refused Open truncates
    // nothing.
    if (type != kTecLibType) {
      vdm_LibFrameRelease(f);
      return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
    }
    if (!vdm_TecplotLib_InitWrite(p)) return vdm_LibFrameRelease(f);
    f->open = kTecLibType;
    return;
  }
  p->file = vdm_TecplotFileBegin();
  int ierr = p->file ? 0 : SYS_ERROR_MEMORY;
  if (p->file) vdm_TecplotFileOpenRead(p->file, p->path.c_str(), &ierr);
  if (ierr) {
    vdm_TecplotLib_FreeRead(p);
    vdm_LibFrameRelease(f);
    return vdm_LibFrameFailText(f, fn, ierr, "filename= %s", p->path.c_str());
  }
  // The type is tested only once the file is open.
  if (type != kTecLibType) {
    vdm_TecplotLib_FreeRead(p);
    vdm_LibFrameRelease(f);
    return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
  f->open = kTecLibType;
  vdm_TecplotLib_Open(p);
  // Only a code in the frame counts as failure. A read that stopped without one leaves the library
  // open with what it had built, to be released by Close.
  if (f->ierr) {
    // A mesh made here is nobody's after a failed read.
    if (p->owncmesh && f->connect == p->connect && !f->connectlent) {
      // This must precede FreeRead, which clears owncmesh and p->connect, the very values the test
      // compares. The frame's pointer is cleared so that it does not go on naming an ended mesh.
      vis_ConnectEnd(f->connect);
      f->connect = nullptr;
    }
    vdm_TecplotLib_FreeRead(p);
    vdm_LibFrameRelease(f);
  }
}

void vdm_TecplotLibClose(vdm_TecplotLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_TecplotLibClose")) return;
  // Export needs the record as Open and the write calls left it, so it runs before anything is
  // freed. The release follows whatever Export reports: the library ends up closed even when the
  // output failed.
  vdm_TecplotLib_Export(p);
  vdm_TecplotLib_FreeRead(p);
  vdm_LibFrameRelease(&p->frame);
}

void vdm_TecplotLibAppend(vdm_TecplotLib* p, const char* path, int type)
{
  const char* fn = "vdm_TecplotLibAppend";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  vdm_LibFrameAppend(&p->frame, fn, path, type, p->frame.connect, 1);
}

void vdm_TecplotLibGetNumEntities(vdm_TecplotLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_TecplotLibGetNumEntities", enttype, count);
}

void vdm_TecplotLibGetLibrary(vdm_TecplotLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_TecplotLibGetNumDatasets(vdm_TecplotLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_TecplotLibGetNumAttributes(vdm_TecplotLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_TecplotLibGetAttVal(vdm_TecplotLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_TecplotLibInqDataset(vdm_TecplotLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                              int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_TecplotLibInqAttribute(vdm_TecplotLib* p, int idst, int iatt, char* name, int* length,
                                int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_TecplotLibReadDataset(vdm_TecplotLib* p, int idst, void* values)
{
  const char* fn = "vdm_TecplotLibReadDataset";
  // The dataset is offered to one source after another, results, model datasets, then parameters,
  // and the first that knows it ends the search. A dataset none of them knows is delivered as
  // zeros.
  if (!vdm_LibFrameReadDataset(&p->frame, fn, idst, values)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  if (!ds) return;
  // Whatever is not read stays zero, mode 1 or not.
  int64_t lrec = 0;
  int type = 0;
  vdm_DatasetGetLRec(ds, &lrec);
  vdm_DatasetGetType(ds, &type);
  vdm_DatasetDataInit(values, lrec, type, 0);
  if (vdm_TecplotLib_ReadResult(p, ds, values)) return;
  int kind = 0;
  vdm_DatasetGetKind(ds, &kind);
  int id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  vdm_ModelObjects objects{};
  // A lent mesh is not passed on, in step with TecRead, which declares model datasets only for a
  // mesh of its own.
  objects.connect = p->owncmesh ? p->connect : nullptr;
  objects.gprop = p->gprop;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->dblcoords, values, lrec, &handled);
  if (handled) return;
  // The members are filled by position, so this list must follow the member order of
  // vdm_ModelParams. The title pointer refers to p->title and is good only while that string is
  // unchanged.
  const vdm_ModelParams params{
      p->frame.numnode, p->frame.numelem, p->dimension, 0,       5,       0,      0, 0,
      p->frame.open,    p->title.c_str(), nullptr,      nullptr, nullptr, nullptr};
  vdm_ReadParamsDataset(&params, kind, lrec, values);
}

void vdm_TecplotLibLibDataset(vdm_TecplotLib*, int, int) {}

void vdm_TecplotLibGetInteger(vdm_TecplotLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_TecplotLibGetInteger", type, value);
}

void vdm_TecplotLibGetString(vdm_TecplotLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_TecplotLibGetString", type, text);
}

// Answers 0 to every query; value is written without a test and must not be null.
void vdm_TecplotLibQueryInt(vdm_TecplotLib*, const void*, int, int* value)
{
  *value = 0;
}

}  // extern "C"
