/*
 * Opens, reads and closes NASTRAN result libraries: OUTPUT2 files for reading or writing, XDB
 * files for reading, while HDF5 is refused with a message. Calls arrive through the class methods,
 * the C functions or the function table filled by vdm_NASLibDataFun, and work on one vdm_NASLib
 * whose embedded frame holds status, open type, mesh and error code. Status, flags, modes and a
 * lent mesh have to be set before the open, since the open scans the file and copies these
 * settings to each superelement child it makes. A child is a library of its own, listed as a
 * dataset of the top library, and borrows that library's reader. Closing writes pending results,
 * ends the children, then resets the state for another open.
 */
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibModel_p.h"

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLibio.h"
#include "vdm/vdm_NASop2io.h"
#include "vdm/vdm_NASh5Result_p.h"
#include "vdm/vdm_NASh5_p.h"
#include "vdm/vdm_NASxdb_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MatMul.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_FwtContract.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>

namespace {

// These codes are the library types a caller passes to open. The same value is stored in
// frame.open, so a nonzero frame.open says both that a file is open and which kind it is.
constexpr int kOutput2FileType = 10;
constexpr int kXdbFileType = 33;
constexpr int kHdf5FileType = 34;
constexpr const char* kNasHdf5Refusal =
    "NASTRAN HDF5 files are not read by this build (QOZ_LIBAPI_HDF5 support not compiled): "
    "open the run's OUTPUT2 (.op2) or XDB (.xdb) results";
// Bit of the flags word that ends up in lib->doubleprec; vdm_NASLib_ResetModel reads it when it
// creates a mesh, so it has to be set before the model is read.
constexpr int kDoublePrecisionFlag = 0x10;

// Ends the objects that make up the model and puts its fields back to their start values. It runs
// from both vdm_NASLibReset and vdm_NASLib_ResetModel, so every pointer is nulled once its object
// is ended; otherwise the next run would end the same object twice.
void NASLibFreeModel(vdm_NASLib* lib)
{
  vdm_NASLibFreeModelData(lib);
  vis_GPropEnd(lib->gprop);
  lib->gprop = nullptr;
  vdm_LibFrame* f = &lib->frame;
  // The mesh is ended only if this library owns it: one lent by the caller (connectlent), or one
  // held while mode2 is set, is merely let go.
  if (f->connect && !f->connectlent && !f->mode2) vis_ConnectEnd(f->connect);
  f->connect = nullptr;
  f->connectlent = 0;
  vis_IdTranEnd(lib->nodeidtran);
  vis_IdTranEnd(lib->elemidtran);
  vis_IdTranEnd(lib->elemidtran2);
  lib->nodeidtran = lib->elemidtran = lib->elemidtran2 = nullptr;
  vis_IdTranEnd(lib->idtran6);
  vis_IdTranEnd(lib->idtran7);
  lib->idtran6 = lib->idtran7 = nullptr;
  // The table stores bare pointers, so the coordinate systems are ended one by one before the
  // table that leads to them. The walk stops when the iterator leaves cs null.
  if (lib->csys) {
    vsy_HashTableInitIter(lib->csys);
    int key = 0;
    void* cs = nullptr;
    for (vsy_HashTableNextIter(lib->csys, &key, &cs); cs;
         vsy_HashTableNextIter(lib->csys, &key, &cs))
      vis_CoordSysEnd(static_cast<vis_CoordSys*>(cs));
    vsy_HashTableEnd(lib->csys);
    lib->csys = nullptr;
  }
  lib->gridsource = lib->nodesys = lib->csysfound = 0;
  lib->elemstate1 = lib->elemstate2 = -1;
  lib->planetype = 0;
  lib->skippedrecords = 0;
  lib->repeatedelems = lib->repeatedelemid = 0;
  lib->repeatedblock[0] = 0;
  lib->unreadtables.clear();
}

// Ends the locator of every dataset of the library's own directory and
// detaches it; the library datasets' children are left to the caller.
void NASLibEndLocators(vdm_NASLib* lib)
{
  // The library pointer can be null here: vdm_NASLibBegin destroys an object whose construction
  // failed, and that path runs through vdm_NASLibReset to this point.
  if (!lib->library) return;
  int n = 0;
  vdm_LibraryGetNumDatasets(lib->library, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->library, i, &ds);
    if (!ds) continue;
    void* user = nullptr;
    vdm_DatasetGetPtr(ds, &user);
    if (user) {
      vdm_NASDataLocEnd(static_cast<vdm_NASDataLoc*>(user));
      vdm_DatasetSetPtr(ds, nullptr);
    }
  }
}

// Ends every superelement child of lib once: the dataset's library pointer
// is cleared before the child goes.
void NASLibEndChildren(vdm_NASLib* lib)
{
  // childidx holds dataset indexes into lib->library, not child pointers, so this has to run while
  // the library and its datasets still exist.
  for (int k = 0; k < lib->numchild && lib->library; ++k) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->library, lib->childidx[k], &ds);
    if (!ds) continue;
    void* child = nullptr;
    vdm_DatasetGetLibPtr(ds, &child);
    vdm_DatasetSetLibPtr(ds, nullptr);
    // The dataset stores the address of the child's frame, as vdm_NASLibAddSuperElement set it, so
    // the way back to the whole vdm_NASLib is the frame's self pointer.
    if (child)
      vdm_NASLibEnd(static_cast<vdm_NASLib*>(reinterpret_cast<vdm_LibFrame*>(child)->self));
  }
  std::free(lib->childidx);
  lib->childidx = nullptr;
  lib->numchild = 0;
  lib->frame.nests = 0;
}

// A superelement's model set read into a library of its own is not part of the model the
// parent shows: that is said, with where the set starts and what it holds.
void NASLibNoteApart(const vdm_NASLib* child)
{
  // The text is cut at the buffer size by snprintf. The word "superelement" is used only when the
  // id came from the file; an id made up from the child's place is called a "model set".
  char text[320];
  std::snprintf(text, sizeof text,
                "The superelement model set at byte %lld (%s %d: %d grid(s), %d element(s)) "
                "is read, with the result tables that name it, into a superelement library of "
                "its own: it is not part of the model shown",
                static_cast<long long>(child->startpos),
                child->seidmade ? "model set" : "superelement", child->seidself,
                child->frame.numnode, child->frame.numelem);
  vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
}

}  // namespace

// The class methods forward to the C functions below, so an object built in C++ and one from
// vdm_NASLibBegin run the same code and follow the same rules.
vdm_NASLib::vdm_NASLib()
{
  vdm_NASLibConstruct(this);
}

vdm_NASLib::~vdm_NASLib()
{
  vdm_NASLibDestruct(this);
}

void vdm_NASLib::Open(int idomain, const char* file, int libtype)
{
  vdm_NASLibOpen(this, idomain, file, libtype);
}

void vdm_NASLib::Close()
{
  vdm_NASLibClose(this);
}

int vdm_NASLib::Error()
{
  return vdm_NASLibError(this);
}

// Brings a library back to the closed state without going through vdm_NASLibClose: no results are
// written, and the reader, writer and children are not touched. The full reset runs only if a mesh
// or property object shows that a model was begun.
void vdm_NASLibLeaveClosed(vdm_NASLib* lib)
{
  if (lib->frame.connect || lib->gprop) vdm_NASLibReset(lib);
  vdm_NASLib_XDBFree(lib);
  vdm_NASLib_FreeHDF5(lib);
  vdm_LibFrameRelease(&lib->frame);
  lib->path[0] = 0;
}

extern "C" {

// Allocates with malloc and constructs in place, so the object must be given back through
// vdm_NASLibEnd, which destroys and then frees it; a plain delete would not match the allocation.
// Returns null when memory runs out.
vdm_NASLib* vdm_NASLibBegin(void)
{
  void* m = std::malloc(sizeof(vdm_NASLib));
  if (!m) return nullptr;
  auto* lib = ::new (m) vdm_NASLib;
  // A constructor cannot return a failure, so a null library pointer is taken as the sign that
  // construction did not succeed.
  if (!lib->library) {
    lib->~vdm_NASLib();
    std::free(m);
    return nullptr;
  }
  return lib;
}

// Null is accepted, which vdm_NASLibAddSuperElement relies on when its child could not be
// allocated.
void vdm_NASLibEnd(vdm_NASLib* lib)
{
  if (!lib) return;
  lib->~vdm_NASLib();
  std::free(lib);
}

void vdm_NASLibConstruct(vdm_NASLib* lib)
{
  if (!vdm_LibFrameConstruct(lib ? &lib->frame : nullptr, lib, lib ? &lib->library : nullptr,
                             kOutput2FileType, "NASLib"))
    return;
  // Status 1 means reading, so a new library opens files for reading unless vdm_NASLibSetStatus is
  // called first.
  lib->frame.status = 1;
  lib->gridfun = vis_GridFunBegin();
  if (!lib->gridfun) {
    vdm_NASLibDestruct(lib);
    vsy_ErrorReport("NASLib", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

// Clears what one opened file left behind but keeps what serves the next open: the reader, writer,
// path, grid function and the companion dictionaries themselves, which are only emptied. Children
// are not ended here, so vdm_NASLibClose does that first.
void vdm_NASLibReset(vdm_NASLib* lib)
{
  NASLibEndLocators(lib);
  vdm_NASLib_XDBFree(lib);
  vdm_NASLib_H5ResultFree(lib);
  vdm_NASLib_FreeHDF5(lib);
  lib->numdataset = 0;
  NASLibFreeModel(lib);
  // A lent mesh is forgotten along with the rest, so after a close the caller has to lend it again
  // before the next open.
  lib->userconnect = nullptr;
  lib->modeldone = 0;
  lib->multise = 0;
  lib->firstgeom[0] = 0;
  lib->firstresult = -1;
  lib->deferred = 0;
  lib->timecase = -1;
  lib->timesteps.clear();
  lib->stepkinds.clear();
  lib->lastapproach = lib->lastsubcase = 0;
  lib->energyown = lib->heatforce = lib->thermalmat = 0;
  lib->elemlevel = lib->type363 = lib->numrod = 0;
  lib->notransform = 0;
  lib->rotangkeys.clear();
  lib->elemangle.clear();
  lib->stresstypes.clear();
  lib->forcetypes.clear();
  lib->heatsurfaceids.clear();
  lib->heatelemids.clear();
  lib->csysread = 0;
  lib->clamatext = lib->eigenzero = 0;
  vdm_LibraryClearCompanions(lib->companions, lib->companioncount);
  vdm_NASLibClearCompMaps(lib);
  vdm_NASLibClearEntDof(lib, 0);
  lib->solnum = 0;
  lib->namecounts.clear();
  lib->sections.clear();
  lib->plysections.clear();
  lib->plylayers.clear();
  lib->gridindex.clear();
  lib->plysectcount = lib->plylaycount = 0;
}

// Closes first if a file is open, because closing is what writes pending results and ends the
// children. The reset then also covers a library that was never opened, and the frame goes last
// because the steps before it still use its fields.
void vdm_NASLibDestruct(vdm_NASLib* lib)
{
  if (lib->frame.open) vdm_NASLibClose(lib);
  vdm_NASLibReset(lib);
  // The loop variable is a reference to the array element, so the null is stored in the array
  // itself and not in a copy.
  for (vsy_Dictionary*& d : lib->companions) {
    vsy_DictionaryEnd(d);
    d = nullptr;
  }
  vsy_DictionaryEnd(lib->compmaps);
  lib->compmaps = nullptr;
  vdm_NASLibClearEntDof(lib, 1);
  // Only the owner ends the reader. A superelement child has ownio 0 and merely drops its pointer
  // to the parent's reader.
  if (lib->ownio) vdm_NASLibioEnd(lib->io);
  lib->io = nullptr;
  lib->ownio = 0;
  vdm_NASop2ioEnd(lib->op2io);
  lib->op2io = nullptr;
  vis_GridFunEnd(lib->gridfun);
  lib->gridfun = nullptr;
  vdm_LibFrameDestruct(&lib->frame);
}

void vdm_NASLibDataFun(vdm_NASLib* lib, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, lib);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_NASLibError>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_NASLibSetFlags>::call);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_NASLibSetMode>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_NASLibSetStatus>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_NASLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_NASLibClose>::call);
  // The slots for defining datasets, defining attributes and writing single datasets are set to
  // null: output goes through the WriteModel and WriteState slots instead.
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_NASLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_NASLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_NASLibReadDataset>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_NASLibAppend>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_NASLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_NASLibWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_NASLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_NASLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_NASLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_NASLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  // Slots 22 to 27 are addressed by number. The number alone picks the slot, so the number, the
  // function type and the function on each line have to be changed together.
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_NASLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_NASLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_NASLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_NASLibInqDataset>(df, 26);
  vdm_LibSlotSet<vdm_DataFunInqAttributeFn, vdm_NASLibInqAttribute>(df, 27);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_NASLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_NASLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_NASLibQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_NASLibReadDatasetCols>::call);
}

int vdm_NASLibError(vdm_NASLib* lib)
{
  return vdm_LibFrameError(&lib->frame);
}

void vdm_NASLibSetMode(vdm_NASLib* lib, int mode, int value)
{
  vdm_LibFrameSetMode(&lib->frame, "vdm_NASLibSetMode", mode, value);
}

// Each call replaces the whole set: a bit that is not passed is cleared. For example, 0x50 sets
// flag40 and doubleprec and turns the other four off. The undivided word is kept as well, because
// vdm_NASLibAddSuperElement passes it on to each child.
void vdm_NASLibSetFlags(vdm_NASLib* lib, int flags)
{
  vdm_LibFrameSetFlags(&lib->frame, unsigned(flags));
  lib->flags = flags;
  lib->flag40 = (flags & 0x40) != 0;
  lib->doubleprec = (flags & kDoublePrecisionFlag) != 0;
  lib->flag04 = (flags & 0x4) != 0;
  lib->flag01 = (flags & 0x1) != 0;
  lib->flag20 = (flags & 0x20) != 0;
  lib->flag100000 = (flags & 0x100000) != 0;
}

void vdm_NASLibOpen(vdm_NASLib* lib, int idomain, const char* path, int type)
{
  static const char* const fn = "vdm_NASLibOpen";
  static const int types[] = {kOutput2FileType, kXdbFileType, kHdf5FileType};
  vdm_LibFrame* f = &lib->frame;
  if (!vdm_LibFrameOpenBegin(f, fn, idomain, path, type, types, 3)) return;
  // A negative idomain carries a domain number counted down from -1: -1 gives 0 and -3 gives 2.
  // Zero and positive values give domain 0.
  lib->domain = idomain <= -1 ? -1 - idomain : 0;
  if (type == kHdf5FileType) {
    // said as the format and what the user can open instead, with the build switch that
    // leaves it out
    const std::string message = std::string(kNasHdf5Refusal) + ", filename= " + (path ? path : "");
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, message.c_str());
    return;
  }
  if (type == kXdbFileType && f->status != 1) {
    vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "XDB not supported for writing");
    return;
  }
  // The name is kept in a fixed field: a longer one is refused, not cut, as a file that
  // cannot be opened, and named whole.
  if (!path || std::strlen(path) >= VDM_NASLIB_PATH) {
    const std::string message = std::string("filename= ") + (path ? path : "");
    vdm_LibFrameFail(f, fn, SYS_ERROR_FILE, message.c_str());
    return;
  }
  if (type == kXdbFileType) {
    std::memcpy(lib->path, path, std::strlen(path) + 1);
    f->open = kXdbFileType;
    f->current = f;
    vdm_NASLib_OpenXDB(lib);
    return;
  }
  int err = 0;
  if (f->status == 1) {
    // A reader is made only if none is there yet, and making it here is what marks it as owned.
    if (!lib->io) {
      lib->io = vdm_NASLibioBegin();
      lib->ownio = 1;
    }
    if (!lib->io) err = SYS_ERROR_MEMORY;
    if (!err) vdm_NASLibioOpen(lib->io, path, &err);
  } else {
    if (!lib->op2io) lib->op2io = vdm_NASop2ioBegin();
    if (!lib->op2io)
      err = SYS_ERROR_MEMORY;
    else {
      vdm_NASop2ioOpen(lib->op2io, path, f->status);
      err = vdm_NASop2ioError(lib->op2io);
    }
  }
  // On failure both reader and writer are dropped and frame.open has not been set yet, so the
  // library stays closed and another open can be tried.
  if (err) {
    vdm_LibFrameFailText(f, fn, err, "filename= %s", path);
    if (lib->ownio) vdm_NASLibioEnd(lib->io);
    lib->io = nullptr;
    lib->ownio = 0;
    vdm_NASop2ioEnd(lib->op2io);
    lib->op2io = nullptr;
    return;
  }
  std::memcpy(lib->path, path, std::strlen(path) + 1);
  f->open = kOutput2FileType;
  // A file opened for writing has no model to scan, so the open is complete here.
  if (f->status != 1) return;
  lib->startpos = 0;
  int64_t position = 0;
  // A scan that meets a further superelement sets this nonzero. The value is not just a yes or no:
  // it is passed on below as that superelement's id.
  int more = 0;
  vdm_NASLib* scanned = lib;
  vdm_NASLib_OpenOUTPUT2(lib, &position, &more);
  // Every further superelement is a child that scans from where the last
  // scan stopped; a start that is not past the last one would read the same
  // blocks again without end.
  while (more && !scanned->frame.ierr) {
    // For example, a child that starts at byte 4096 may report a next start at 9000, but a report
    // of 4096 or less ends the loop with an error.
    if (position <= scanned->startpos) {
      vdm_LibFrameFail(&scanned->frame, "vdm_NASLib_OpenOUTPUT2", SYS_ERROR_FORMAT,
                       "Repeated superelement start");
      break;
    }
    // Children are always added to the top library, not to the child scanned last, so the nesting
    // stays one level deep however many superelements the file holds.
    scanned = vdm_NASLibAddSuperElement(lib, position, more);
    if (!scanned) break;
    // Cleared before each scan, so a child that reports no further superelement ends the loop.
    more = 0;
    vdm_NASLib_OpenOUTPUT2(scanned, &position, &more);
    if (!scanned->frame.ierr) NASLibNoteApart(scanned);
  }
  // Adding a child makes that child the current library, so the top library is made current again
  // once the scans are over.
  f->current = f;
}

// For a reader this only gives up the file. For a writer it writes the results, closes the file,
// and decides from the outcome whether the file may stay under its name.
void vdm_NASLibClose(vdm_NASLib* lib)
{
  static const char* const fn = "vdm_NASLibClose";
  vdm_LibFrame* f = &lib->frame;
  // A library that is not open can still own a reader, so that is ended before the call is
  // reported as made on a closed library.
  if (!f->open) {
    if (lib->ownio) vdm_NASLibioEnd(lib->io);
    lib->io = nullptr;
    lib->ownio = 0;
    vdm_LibFrameIsOpen(f, fn);
    return;
  }
  if (f->status == 1) {
    if (lib->ownio) {
      vdm_NASLibioClose(lib->io);
      vdm_NASLibioEnd(lib->io);
    }
    lib->io = nullptr;
    lib->ownio = 0;
  } else if (lib->op2io) {
    if (!lib->refused) vdm_NASLib_WriteResults(lib);
    // A new file written beside its target is removed by the writer itself when it is not
    // kept: the target is never touched then.
    const bool beside = vdm_NASop2ioWrittenBeside(lib->op2io) != 0;
    if (lib->refused)
      vdm_NASop2ioAbandon(lib->op2io);
    else
      vdm_NASop2ioClose(lib->op2io);
    const int code = vdm_NASop2ioError(lib->op2io);
    // keep stays negative unless the writer reports a length to return to. tail has no start
    // value, so its size is passed as 0 while keep is negative and as 12 bytes otherwise.
    long keep = -1;
    unsigned char tail[12];
    if (lib->refused) {
      // A refused model leaves no file of its own behind: what was there before stays.
      vdm_NASop2ioWriteFailed(lib->op2io, &keep, tail);
      if (!beside) vis_fwt::Discard(lib->path, keep, tail, keep >= 0 ? sizeof tail : 0);
    } else if (vdm_NASop2ioWriteFailed(lib->op2io, &keep, tail)) {
      // A file the disk did not take whole is not left under its name: a new one goes,
      // one appended to is cut back to what it was.
      if (!beside) vis_fwt::Discard(lib->path, keep, tail, keep >= 0 ? sizeof tail : 0);
      // A failed write is reported as a file error with the path, and takes precedence over the
      // writer's own code, which is reported only if the write did not fail.
      vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "path= %s", lib->path);
    } else if (code) {
      vdm_LibFrameFail(f, fn, code, "Close");
    }
    vdm_NASop2ioEnd(lib->op2io);
    lib->op2io = nullptr;
  }
  // Children go before the reset and the frame's release because they are found through the
  // library's datasets. Each child has a nonzero frame.open, so ending it runs this function for
  // the child too, where the borrowed reader is only let go.
  NASLibEndChildren(lib);
  vdm_NASLibReset(lib);
  vdm_LibFrameRelease(f);
  lib->path[0] = 0;
  lib->refused = 0;
}

void vdm_NASLibGetNumEntities(vdm_NASLib* lib, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&lib->frame, "vdm_NASLibGetNumEntities", enttype, count);
}

void vdm_NASLibGetLibrary(vdm_NASLib* lib, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&lib->frame, library);
}

void vdm_NASLibReadDataset(vdm_NASLib* lib, int idst, void* data)
{
  vdm_NASLibReadDatasetCols(lib, idst, 0, nullptr, data, nullptr);
}

// Serves both kinds of read: with positions given it reads the columns chosen by ids, and with
// positions null it reads the whole dataset under the other function's name in messages.
void vdm_NASLibReadDatasetCols(vdm_NASLib* lib, int idst, int nids, const int* ids, void* data,
                               int64_t* positions)
{
  const char* fn = positions ? "vdm_NASLibReadDatasetCols" : "vdm_NASLibReadDataset";
  vdm_LibFrame* f = &lib->frame;
  const int own = positions
                      ? vdm_LibFrameReadDatasetCols(f, fn, idst, nids, ids, data, positions, 1)
                      : vdm_LibFrameReadDataset(f, fn, idst, data);
  if (!own) return;
  // The current library may be a superelement child, and then idst counts that child's datasets,
  // so everything below works on cur and not on lib.
  auto* cur = static_cast<vdm_NASLib*>(f->current->self);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(cur->library, idst, &ds);
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, dtype = 0;
  char name[VDM_NASLIB_TEXT];
  vdm_LibraryInqDataset(cur->library, idst, name, &lrec, &nrow, &ncol, &dtype);
  // Type 0 belongs to datasets that stand for a child library, such as those defined in
  // vdm_NASLibAddSuperElement; they hold no values to read.
  if (dtype == 0) {
    vdm_LibFrameFailInt(f, fn, SYS_ERROR_OPERATION, "idst= %d is a library dataset", idst);
    return;
  }
  vdm_NASLib_ReadDataset(cur, idst, nids, ids, data, positions);
  // The caller asks the library it opened for errors, so a child's error is moved up to it.
  // Clearing the child's copy keeps an old error from being taken for a new one at the next read.
  if (cur != lib && cur->frame.ierr) {
    f->ierr = cur->frame.ierr;
    cur->frame.ierr = 0;
  }
}

void vdm_NASLibSetStatus(vdm_NASLib* lib, int status)
{
  // Any status is taken: 1 reads, every other value is the writer's mode.
  vdm_LibFrameSetStatus(&lib->frame, "vdm_NASLibSetStatus", status, ~0u, SYS_ERROR_VALUE);
}

void vdm_NASLibAppend(vdm_NASLib* lib, const char* path, int type)
{
  static const char* const fn = "vdm_NASLibAppend";
  if (!vdm_LibFrameIsOpen(&lib->frame, fn)) return;
  if (lib->frame.status == 2) {
    vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_OPERATION, "Library not appendable");
    return;
  }
  // The offset is the dataset count before the first append and is not moved by later ones: with
  // 12 datasets at the first append it stays 12 at the second.
  if (!lib->frame.append) lib->frame.appendoffset = lib->numdataset;
  vdm_LibFrameAppend(&lib->frame, fn, path, type, lib->frame.connect, 1);
  // The append may have added datasets, so the count is taken afresh from the library.
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
}

void vdm_NASLibSetIdOffset(vdm_NASLib* lib, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&lib->frame, rule, o1, o2, o3);
}

void vdm_NASLibSetConnect(vdm_NASLib* lib, vis_Connect* connect)
{
  vdm_LibFrameSetConnect(&lib->frame, "vdm_NASLibSetConnect", connect, nullptr);
  // Only a mesh given while the library is closed is remembered; vdm_NASLib_ResetModel then uses
  // it in place of creating one.
  if (!lib->frame.open) lib->userconnect = connect;
}

void vdm_NASLibGetConnect(vdm_NASLib* lib, vis_Connect** connect)
{
  vdm_LibFrameGetConnect(&lib->frame, connect);
}

void vdm_NASLibLibDataset(vdm_NASLib* lib, int oper, int idst)
{
  vdm_LibFrameLibDataset(&lib->frame, "vdm_NASLibLibDataset", oper, idst);
}

void vdm_NASLibGetAttVal(vdm_NASLib* lib, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&lib->frame, idst, iatt, value);
}

void vdm_NASLibGetNumDatasets(vdm_NASLib* lib, int* count)
{
  vdm_LibFrameGetNumDatasets(&lib->frame, count);
}

void vdm_NASLibGetNumAttributes(vdm_NASLib* lib, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&lib->frame, idst, count);
}

void vdm_NASLibInqDataset(vdm_NASLib* lib, int idst, char* name, int64_t* lrec, int* nrow,
                          int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&lib->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_NASLibInqAttribute(vdm_NASLib* lib, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&lib->frame, idst, iatt, name, length, type);
}

void vdm_NASLibGetInteger(vdm_NASLib* lib, int type, int* value)
{
  vdm_LibFrameGetInteger(&lib->frame, "vdm_NASLibGetInteger", type, value);
}

void vdm_NASLibGetString(vdm_NASLib* lib, int type, char* text)
{
  vdm_LibFrameGetString(&lib->frame, "vdm_NASLibGetString", type, text);
}

// Answers 0 to every query without looking at the library or the query; answer must point to an
// int.
void vdm_NASLibQueryInt(vdm_NASLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_NASLibSetFunction(vdm_NASLib* lib, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&lib->frame, "vdm_NASLibSetFunction", functype, func, data);
}

void vdm_NASLibSetCallback(vdm_NASLib* lib, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&lib->frame, func, data);
}

void vdm_NASLibInterrupt(vdm_NASLib* lib)
{
  vdm_LibFrameInterrupt(&lib->frame);
}

// Makes a child library for the superelement that starts at position and lists it in lib as a
// dataset. Returns null with the error set on lib if memory runs out; the caller then runs the
// scan on the returned child.
vdm_NASLib* vdm_NASLibAddSuperElement(vdm_NASLib* lib, int64_t position, int seid)
{
  static const char* const fn = "vdm_NASLibAddSuperElement";
  vdm_NASLib* child = vdm_NASLibBegin();
  vdm_Dataset* ds = vdm_DatasetBegin();
  int* idx =
      static_cast<int*>(std::realloc(lib->childidx, sizeof(int) * size_t(lib->numchild + 1)));
  // Stored at once, even if another allocation failed, because a successful realloc has already
  // given up the old block.
  if (idx) lib->childidx = idx;
  if (!child || !ds || !idx) {
    vdm_NASLibEnd(child);
    vdm_DatasetEnd(ds);
    vdm_LibFrameFail(&lib->frame, fn, SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  lib->numchild++;
  child->startpos = position;
  vdm_LibraryDef(child->library, lib->path, kOutput2FileType);
  std::memcpy(child->path, lib->path, sizeof lib->path);
  child->domain = 0;
  // The child reads through the parent's reader and must not end it, hence ownio 0.
  child->io = lib->io;
  child->ownio = 0;
  // The child never passes through vdm_NASLibOpen, so its open type and status are copied from the
  // parent.
  child->frame.open = lib->frame.open;
  child->frame.status = lib->frame.status;
  child->parent = lib;
  // The solver's own superelement id where the file states it; else the
  // child's place, marked as made up.
  if (lib->flavour == 7 && lib->version >= 8.0f) {
    child->seidself = seid;
  } else {
    child->seidself = lib->numchild;
    child->seidmade = 1;
  }
  char name[64];
  std::snprintf(name, sizeof name, "SEMESH.L:%d", child->seidself);
  vdm_DatasetDef(ds, name, 0, 0, 0, 0);
  vdm_DatasetSetLibPtr(ds, &child->frame);
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  // The new dataset's index equals the count before it is added: with 5 datasets, numbered 0 to 4,
  // it becomes number 5 and the count goes to 6. numchild has already been raised, so its slot is
  // numchild - 1.
  lib->childidx[lib->numchild - 1] = lib->numdataset;
  vdm_LibraryAddDataset(lib->library, ds);
  lib->numdataset++;
  lib->frame.nests = 1;
  child->frame.parent = &lib->frame;
  lib->frame.current = &child->frame;
  // Offsets, modes, flags and the progress callback are copied before the child is scanned, so its
  // part of the file is read under the same settings as the parent's.
  vdm_LibFrameSetIdOffset(&child->frame, lib->frame.idrule, lib->frame.idoffset[0],
                          lib->frame.idoffset[1], lib->frame.idoffset[2]);
  child->frame.mode1 = lib->frame.mode1;
  child->frame.mode2 = lib->frame.mode2;
  vdm_NASLibSetFlags(child, lib->flags);
  vdm_LibFrameSetProgress(&child->frame, lib->frame.progress, lib->frame.progressdata);
  return child;
}

int vdm_NASLibCheckInterrupt(vdm_NASLib* lib)
{
  return vdm_LibFrameProgress(&lib->frame);
}

// Drops the old model and prepares an empty one, or takes over a lent mesh. The four counts come
// back as zero for a new mesh and as the mesh's own numbers for a lent one. Failure is told only
// through frame.ierr, so the caller has to check that.
void vdm_NASLib_ResetModel(vdm_NASLib* lib, int* numnode, int* numelem, int* maxelemnode,
                           int64_t* lngelemnode)
{
  *numnode = *numelem = *maxelemnode = 0;
  *lngelemnode = 0;
  NASLibFreeModel(lib);
  std::memset(lib->connpresent, 0, sizeof lib->connpresent);
  std::memset(lib->kindflags, 0, sizeof lib->kindflags);
  std::memset(lib->codes, 0, sizeof lib->codes);
  std::memset(lib->modelcounts, 0, sizeof lib->modelcounts);
  lib->modelcounts[3] = 6;
  lib->modelcounts[2] = 3;
  lib->dispsys = lib->elemsys = 0;
  lib->numfluidelem = lib->numstructelem = 0;
  lib->gprop = vis_GPropBegin();
  if (!lib->gprop) {
    lib->frame.ierr = SYS_ERROR_MEMORY;
    return;
  }
  // With a lent mesh the model is not built from the file, so modeldone is set and the id tables
  // and flags are filled by asking the mesh. connectlent keeps NASLibFreeModel from ending the
  // caller's object.
  if (lib->userconnect) {
    vis_Connect* c = lib->userconnect;
    lib->frame.connect = c;
    lib->frame.connectlent = 1;
    lib->modeldone = 1;
    vis_ConnectNumber(c, SYS_NODE, &lib->frame.numnode);
    vis_ConnectNumber(c, SYS_ELEM, &lib->frame.numelem);
    *numnode = lib->frame.numnode;
    *numelem = lib->frame.numelem;
    vis_ConnectMaxElemNode(c, maxelemnode);
    vis_ConnectLngElemNode(c, lngelemnode);
    lib->connpresent[0] = lib->connpresent[1] = 1;
    lib->nodeidtran = vis_IdTranBegin();
    lib->elemidtran = vis_IdTranBegin();
    lib->elemidtran2 = vis_IdTranBegin();
    if (!lib->nodeidtran || !lib->elemidtran || !lib->elemidtran2) {
      lib->frame.ierr = SYS_ERROR_MEMORY;
      return;
    }
    vis_IdTranDef(lib->nodeidtran, lib->frame.numnode);
    vis_IdTranDef(lib->elemidtran, lib->frame.numelem);
    vis_IdTranDef(lib->elemidtran2, lib->frame.numelem);
    // Node and element indexes start at 1, in the mesh as well as in the id tables.
    for (int i = 1; i <= lib->frame.numnode; ++i) {
      int id = 0, csys = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
      vis_IdTranSetId(lib->nodeidtran, i, id);
      vis_ConnectNodeAssoc(c, 4, 1, &i, &csys);
      if (csys > 0) lib->dispsys = 1;
    }
    static const int kinds[5] = {1, 2, 4, 5, 7};
    for (int i = 1; i <= lib->frame.numelem; ++i) {
      int id = 0, csys = 0, type = 0, special = 0;
      vis_ConnectElemAssoc(c, VIS_USERID, 1, &i, &id);
      vis_IdTranSetId(lib->elemidtran, i, id);
      vis_IdTranSetId(lib->elemidtran2, i, id);
      vis_ConnectElemAssoc(c, 4, 1, &i, &csys);
      // Any nonzero value counts for an element, negative ones included, while for nodes above
      // only a positive value sets the flag.
      if (csys != 0) lib->elemsys = 1;
      vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &i, &type);
      // The position in kinds picks the flag: type 4 is at position 2 and sets kindflags[2]. The
      // sixth flag is not in the list because it needs a second value besides the type.
      for (int k = 0; k < 5; ++k)
        if (type == kinds[k]) lib->kindflags[k] = 1;
      if (type == 14) {
        vis_ConnectElemAssoc(c, 12, 1, &i, &special);
        if (special == 37) lib->kindflags[5] = 1;
      }
    }
  } else {
    vis_Connect* c = vis_ConnectBegin();
    if (!c) {
      lib->frame.ierr = SYS_ERROR_MEMORY;
      return;
    }
    // The mesh goes to the frame before the tables are allocated, so if one of those fails
    // NASLibFreeModel can still find the mesh and end it.
    vdm_LibFrameSetMesh(&lib->frame, c);
    if (lib->doubleprec) vis_ConnectPre(c, 4);
    vis_ConnectDef(c, 0, 0);
    lib->nodeidtran = vis_IdTranBegin();
    lib->elemidtran = vis_IdTranBegin();
    lib->elemidtran2 = vis_IdTranBegin();
    // The coordinate system table is made only for a mesh of the library's own; with a lent mesh
    // lib->csys stays null.
    lib->csys = vsy_HashTableBegin();
    if (!lib->nodeidtran || !lib->elemidtran || !lib->elemidtran2 || !lib->csys) {
      lib->frame.ierr = SYS_ERROR_MEMORY;
      return;
    }
  }
  vis_ConnectGridFun(lib->frame.connect, lib->gridfun);
  // The open type normally sets the ordering; the OUTPUT2 code stands in when no file is marked
  // open.
  vdm_ConnOrderSetLibType(lib->frame.connorder,
                          lib->frame.open ? lib->frame.open : kOutput2FileType);
}

// Rotates a symmetric tensor in place as R^T T R and returns the same pointer. The six values are
// in the order 11, 22, 33, 12, 23, 31. For example, a quarter turn about axis 3 takes 10, 0, 0, 0,
// 0, 0 to 0, 10, 0, 0, 0, 0.
float* vdm_NASLib_RotateTensor(float* tensor, int engineering, const float* rotation)
{
  float t[9] = {tensor[0], tensor[3], tensor[5], tensor[3], tensor[1],
                tensor[4], tensor[5], tensor[4], tensor[2]};
  static const int shear[6] = {1, 2, 3, 5, 6, 7};
  // Engineering shear is twice the tensor component, and the product holds only for tensor
  // components. With the same quarter turn, a 12 value of 4 is halved to 2, turned to -2 and
  // doubled back to -4.
  if (engineering)
    for (int k : shear) t[k] *= 0.5f;
  float m[9], r[9];
  vis_Mat3MulBA(rotation, t, m);   // T R
  vis_Mat3MulBtA(m, rotation, r);  // R^T (T R)
  if (engineering)
    for (int k : shear) r[k] *= 2.0f;
  // The result is symmetric, so one of each pair of off-diagonal entries is enough: r[3] for 12,
  // r[7] for 23 and r[2] for 31.
  tensor[0] = r[0];
  tensor[1] = r[4];
  tensor[2] = r[8];
  tensor[3] = r[3];
  tensor[4] = r[7];
  tensor[5] = r[2];
  return tensor;
}

// Hands out the library's own pointer, not a copy: closing the library or resetting the model ends
// a mesh it owns, and the pointer must not be used after that.
vis_Connect* vdm_NASLibModel(vdm_NASLib* lib)
{
  return lib->frame.connect;
}

// Looks up a user id by an index that starts at 1. An unknown table number, a table not yet made,
// or an index out of range gives 0: with 5 nodes, index 6 returns 0.
int vdm_NASLibModelId(vdm_NASLib* lib, int which, int index)
{
  vis_IdTran* t = which == 1   ? lib->nodeidtran
                  : which == 2 ? lib->elemidtran
                  : which == 3 ? lib->elemidtran2
                               : nullptr;
  int n = 0, id = 0;
  if (!t || index < 1) return 0;
  vis_IdTranInq(t, &n);
  if (index <= n) vis_IdTranGetId(t, index, &id);
  return id;
}

int vdm_NASLibModelFlag(vdm_NASLib* lib, int which)
{
  if (which == 1 || which == 2) return lib->connpresent[which - 1];
  if (which == 3) return lib->dispsys;
  if (which == 4) return lib->elemsys;
  // The numbers 5 to 10 map to kindflags[0] to kindflags[5], so 7 returns kindflags[2].
  if (which >= 5 && which <= 10) return lib->kindflags[which - 5];
  return 0;
}

}  // extern "C"
