/*
 * Forms the C interface and thin C++ class face of the ANSYS result library over a shared frame
 * that keeps the error code, the status and the open type. Open picks the file kind from the
 * path's ending, opens the record file and, with status 1, hands on to the model reader; with
 * status 2 the file is there to be written. Dataset reads pass the frame's checks before the
 * library's own reader gets them. Close settles what becomes of a written file, then drops the
 * per-file state, while the model objects last until Destruct.
 */
#include "vdm/vdm_ANSLib.h"

#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The one type number used throughout: given to the frame at construction, the only type Open
// accepts, and the mark in frame.open that a file is open.
constexpr int kAnsLibType = VDM_ANSLIB_FILETYPE;

// Has the untyped signature that vsy_HashTableForEach calls, so that Destruct can end each
// coordinate system the table holds.
void AnsLibEndCoordSys(void* p)
{
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(p));
}

// Handed to vdm_LibraryClearDatasetPtrs by both Close and Destruct, to end the record entries
// attached to the datasets.
void AnsLibFreeEntry(void* p)
{
  vdm_ANSLibioEntryEnd(static_cast<vdm_ANSLibioEntry*>(p));
}

// Takes the pointer by reference so that the null lands in the caller's own field; a second call
// then frees null, which does nothing.
template <typename T>
void AnsLibFree(T*& p)
{
  std::free(p);
  p = nullptr;
}

// The record file and the per-file tables; the model objects stay.
void AnsLibEndFile(vdm_ANSLib* lib)
{
  std::free(lib->nodeslots);
  std::free(lib->elemslots);
  std::free(lib->elemfiles);
  lib->nodeslots = lib->elemslots = lib->elemfiles = nullptr;
  // A null elemfiles can also be a finished answer, so this flag has to go back to 0 as well, or
  // the next file would take the table for made.
  lib->elemfilesmade = 0;
  // Back to "not worked out": an answer kept from this file would be applied to the node table of
  // the next one.
  lib->nodeslotsonce = -1;
  vdm_ANSLib_EndWriter(lib);
  if (lib->io) {
    // Reached after a failed open too, when the record file exists but may hold no open file.
    vdm_ANSLibioClose(lib->io);
    vdm_ANSLibioEnd(lib->io);
    lib->io = nullptr;
  }
}

// 1..4 for the suffixes "rst", "rth", "rmg", "rfl" in any letter case, 0
// for another name (or one too short to have a suffix).
int AnsLibSuffix(const char* path)
{
  static const char* const kSuffixes[4] = {"rst", "rth", "rmg", "rfl"};
  // A null path counts as length 0 and so gives 0, like a name that is too short.
  const size_t n = path ? std::strlen(path) : 0;
  if (n < 3) return 0;
  char tail[4];
  // Just the last three characters count: "job.RST" gives the tail "rst" and the result 1. The
  // cast to unsigned char is needed because tolower is undefined for negative char values.
  for (int i = 0; i < 3; ++i)
    tail[i] = char(std::tolower(static_cast<unsigned char>(path[n - 3 + size_t(i)])));
  tail[3] = 0;
  for (int k = 0; k < 4; ++k)
    if (std::strcmp(tail, kSuffixes[k]) == 0) return k + 1;
  return 0;
}

// What a file of the solver's matrix suffixes holds ("full: assembled matrices"), or null
// for another name: such a file is the solver's binary form too, and holds no model.
const char* AnsLibMatrixKind(const char* path)
{
  static const char* const kKinds[][2] = {{"full", "assembled matrices"},
                                          {"emat", "element matrices"},
                                          {"sub", "substructure matrices"}};
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  // A slash behind the last dot means that the dot belongs to a directory: in "run.full/job" the
  // file itself has no suffix.
  if (!dot || std::strchr(dot, '/')) return nullptr;
  char suffix[8] = "";
  const size_t n = std::strlen(dot + 1);
  // At most 7 characters fit beside the closing NUL; a longer suffix can match none of the names,
  // so it is turned away before the copy.
  if (n == 0 || n >= sizeof suffix) return nullptr;
  // Runs up to and including n, so the closing NUL is copied with the letters.
  for (size_t i = 0; i <= n; ++i)
    suffix[i] = char(std::tolower(static_cast<unsigned char>(dot[1 + i])));
  for (const auto& kind : kKinds)
    if (std::strcmp(suffix, kind[0]) == 0) return kind[1];
  return nullptr;
}

}  // namespace

// A constructor returns no code, so a failure shows only in the library pointer, which
// vdm_ANSLibBegin tests.
vdm_ANSLib::vdm_ANSLib()
{
  vdm_ANSLibConstruct(this);
}

vdm_ANSLib::~vdm_ANSLib()
{
  vdm_ANSLibDestruct(this);
}

// Returns nothing; the caller learns of a refusal through Error().
void vdm_ANSLib::Open(int idomain, const char* file, int libtype)
{
  vdm_ANSLibOpen(this, idomain, file, libtype);
}

void vdm_ANSLib::Close()
{
  vdm_ANSLibClose(this);
}

int vdm_ANSLib::Error()
{
  return vdm_ANSLibError(this);
}

void vdm_ANSLib::SetInterruptFunc(vdm_LibFrameProgressFn func, void* data)
{
  vdm_ANSLibSetInterrupt(this, func, data);
}

void vdm_ANSLib::Interrupt()
{
  vdm_ANSLibAbort(this);
}

extern "C" {

vdm_ANSLib* vdm_ANSLibBegin(void)
{
  // The storage comes from malloc, so the object must go back through vdm_ANSLibEnd, which pairs
  // the destructor with free; delete would not match it.
  void* m = std::malloc(sizeof(vdm_ANSLib));
  if (!m) {
    vsy_ErrorReport("ANSLib", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // Placement new sets the member defaults and runs the constructor, which calls
  // vdm_ANSLibConstruct.
  auto* lib = ::new (m) vdm_ANSLib;
  // A null library marks a failed construction. The destructor still runs, so Destruct has to cope
  // with an object that is only partly filled or already emptied.
  if (!lib->library) {
    lib->~vdm_ANSLib();
    std::free(m);
    return nullptr;
  }
  return lib;
}

void vdm_ANSLibEnd(vdm_ANSLib* lib)
{
  if (!lib) return;
  lib->~vdm_ANSLib();
  std::free(lib);
}

void vdm_ANSLibConstruct(vdm_ANSLib* lib)
{
  // The null tests keep a null lib from being dereferenced while the frame decides on it; a 0 from
  // the frame ends the construction here.
  if (!vdm_LibFrameConstruct(lib ? &lib->frame : nullptr, lib, lib ? &lib->library : nullptr,
                             kAnsLibType, "ANSLib"))
    return;
  // Starts as a reading library; status 2, set before Open, makes it a writing one.
  lib->frame.status = 1;
  lib->elemdim = 3;
  lib->gridfun = vis_GridFunBegin();
  lib->csys = vsy_HashTableBegin();
  lib->nodeids = vis_IdTranBegin();
  lib->elemids = vis_IdTranBegin();
  lib->nodlist = vis_IdTranBegin();
  lib->elmlist = vis_IdTranBegin();
  // One test after all the allocations is enough, as Destruct releases whatever subset was made.
  if (!lib->gridfun || !lib->csys || !lib->nodeids || !lib->elemids || !lib->nodlist ||
      !lib->elmlist) {
    vdm_ANSLibDestruct(lib);
    vsy_ErrorReport("ANSLib", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

// May run twice on one object, from a failed Construct and again from the destructor, so the
// pointers released here are set back to null.
void vdm_ANSLibDestruct(vdm_ANSLib* lib)
{
  // Must come before the frame is destructed, while the library and its datasets can still be
  // reached; the entries hang on those datasets.
  if (lib->library) vdm_LibraryClearDatasetPtrs(lib->library, AnsLibFreeEntry);
  AnsLibEndFile(lib);
  vdm_LibFrameDestruct(&lib->frame);
  AnsLibFree(lib->hdr);
  AnsLibFree(lib->dbl);
  lib->hdrsize = lib->dblsize = 0;
  AnsLibFree(lib->setptr);
  AnsLibFree(lib->setlen);
  AnsLibFree(lib->relindex);
  AnsLibFree(lib->etyitype);
  AnsLibFree(lib->etyroutine);
  AnsLibFree(lib->etydofmask);
  AnsLibFree(lib->etynodes);
  AnsLibFree(lib->etyforcenodes);
  AnsLibFree(lib->etystressnodes);
  AnsLibFree(lib->etykeyopt);
  vis_StateEnd(lib->noderot);
  vis_GroupEnd(lib->noderotgroup);
  lib->noderot = nullptr;
  lib->noderotgroup = nullptr;
  vis_GPropEnd(lib->gprop);
  lib->gprop = nullptr;
  vis_UnitsEnd(lib->units);
  lib->units = nullptr;
  vis_GridFunEnd(lib->gridfun);
  lib->gridfun = nullptr;
  if (lib->csys) {
    // The systems are ended before their table, which holds the pointers to them.
    vsy_HashTableForEach(lib->csys, AnsLibEndCoordSys);
    vsy_HashTableEnd(lib->csys);
    lib->csys = nullptr;
  }
  vdm_ANSLib_EndModelTables(lib);
  // Addresses of the fields rather than their values, so the loop can also null each one. The
  // first four come from Construct; elemsect is not made there and may still be null.
  vis_IdTran** ids[5] = {&lib->nodeids, &lib->elemids, &lib->nodlist, &lib->elmlist,
                         &lib->elemsect};
  for (vis_IdTran** t : ids) {
    vis_IdTranEnd(*t);
    *t = nullptr;
  }
}

// Fills a function table so that callers can drive this library without knowing its type: the
// object is stored once, and vdm_LibSlot wraps each typed function for its slot. Null marks an
// operation that this library does not offer, such as defining or writing single datasets.
void vdm_ANSLibDataFun(vdm_ANSLib* lib, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, lib);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_ANSLibError>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_ANSLibSetFlags>::call);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_ANSLibSetMode>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_ANSLibSetStatus>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_ANSLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_ANSLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_ANSLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_ANSLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_ANSLibReadDataset>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_ANSLibAppend>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_ANSLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_ANSLibWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_ANSLibSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_ANSLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_ANSLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  // These slots are set by number, with the function type spelled out; a number must match its
  // type, or the caller would call through the wrong signature.
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_ANSLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_ANSLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_ANSLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_ANSLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_ANSLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_ANSLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_ANSLibQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_ANSLibReadDatasetCols>::call);
}

int vdm_ANSLibError(vdm_ANSLib* lib)
{
  return vdm_LibFrameError(&lib->frame);
}

void vdm_ANSLibSetMode(vdm_ANSLib* lib, int mode, int value)
{
  vdm_LibFrameSetMode(&lib->frame, "vdm_ANSLibSetMode", mode, value);
}

void vdm_ANSLibSetFlags(vdm_ANSLib* lib, int flags)
{
  // The frame gets the whole word too; the fields below are copies for direct tests in this
  // library.
  vdm_LibFrameSetFlags(&lib->frame, unsigned(flags));
  lib->flags = flags;
  // Keeps the bit itself, not 1: flags 0x12 gives dblcoords 16, flag2 2 and magphase 0, so test
  // these for nonzero. A call replaces all three, and a bit left out is turned off.
  lib->dblcoords = flags & 0x10;
  lib->flag2 = flags & 2;
  lib->magphase = flags & 0x100000;
}

void vdm_ANSLibSetStatus(vdm_ANSLib* lib, int status)
{
  vdm_LibFrameSetStatus(&lib->frame, "vdm_ANSLibSetStatus", status, ~0u, SYS_ERROR_VALUE);
}

void vdm_ANSLibSetIdOffset(vdm_ANSLib* lib, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&lib->frame, rule, o1, o2, o3);
}

void vdm_ANSLibSetFunction(vdm_ANSLib* lib, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&lib->frame, "vdm_ANSLibSetFunction", functype, func, data);
}

void vdm_ANSLibSetInterrupt(vdm_ANSLib* lib, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&lib->frame, func, data);
}

// Stops nothing by itself: the request stays in the frame until running work asks through
// vdm_ANSLibCheckInterrupt.
void vdm_ANSLibAbort(vdm_ANSLib* lib)
{
  vdm_LibFrameInterrupt(&lib->frame);
}

int vdm_ANSLibCheckInterrupt(vdm_ANSLib* lib)
{
  return vdm_LibFrameProgress(&lib->frame);
}

void vdm_ANSLibSetSearch(vdm_ANSLib* lib, int search)
{
  // Other values are refused and the earlier setting stays.
  if (search != 0 && search != 1) {
    vdm_LibFrameFailInt(&lib->frame, "vdm_ANSLibSetSearch", SYS_ERROR_ENUM, "search= %d", search);
    return;
  }
  lib->search = search;
}

void vdm_ANSLibSetSearchPath(vdm_ANSLib* lib, int search, const char* path)
{
  static const char* const fn = "vdm_ANSLibSetSearchPath";
  if (search != 1) {
    vdm_LibFrameFailInt(&lib->frame, fn, SYS_ERROR_ENUM, "search= %d", search);
    return;
  }
  // A cut path could name another file: a path that does not fit is
  // refused and the old one kept.
  const size_t n = path ? std::strlen(path) : 0;
  // The buffer counts the closing NUL, so 1027 characters is the longest path that fits.
  if (n >= VDM_ANSLIB_PATH) {
    vdm_LibFrameFailInt(&lib->frame, fn, SYS_ERROR_VALUE, "path length= %d", int(n));
    return;
  }
  // The n + 1 bytes include the NUL. A null or empty path clears the stored one.
  if (n)
    std::memcpy(lib->searchpath, path, n + 1);
  else
    lib->searchpath[0] = 0;
}

void vdm_ANSLibOpen(vdm_ANSLib* lib, int idomain, const char* path, int type)
{
  static const char* const fn = "vdm_ANSLibOpen";
  static const int types[] = {kAnsLibType};
  vdm_LibFrame* f = &lib->frame;
  // The frame makes the common refusals (domain, already open, type) before anything here is
  // changed.
  if (!vdm_LibFrameOpenBegin(f, fn, idomain, path, type, types, 1)) return;
  // The suffix is known before the file is touched.
  const int suffix = AnsLibSuffix(path);
  if (!suffix) {
    // For "job.full" the tail is "ull", no result suffix, but the name is a known matrix kind, so
    // the user reads what the file is instead of a bare "File suffix".
    if (const char* kind = AnsLibMatrixKind(path)) {
      char text[160];
      // The kind was found behind a dot, so strrchr cannot give null here; the suffix appears in
      // the letter case of the path.
      std::snprintf(text, sizeof text,
                    "An ANSYS matrix file (.%s: %s), which holds no model to show",
                    std::strrchr(path, '.') + 1, kind);
      vdm_LibFrameFail(f, fn, SYS_ERROR_FILE, text);
      return;
    }
    vdm_LibFrameFail(f, fn, SYS_ERROR_FILE, "File suffix");
    return;
  }
  lib->io = vdm_ANSLibioBegin();
  int err = lib->io ? 0 : SYS_ERROR_MEMORY;
  if (!err) {
    // The mode must be set before the open, since it decides whether the file is read or created.
    vdm_ANSLibioSetMode(lib->io, f->status == 2 ? 2 : 1);
    vdm_ANSLibioOpen(lib->io, path, &err);
  }
  // Covers a record file that could not be allocated as well as one that failed to open, hence the
  // test of lib->io before it is asked for a cause. A cause is joined to the path by ": ", and
  // text beyond 511 characters is cut.
  if (err) {
    char shown[512] = "";
    const char* cause = lib->io && f->status == 2 ? vdm_ANSLibioWriteCause(lib->io) : "";
    std::snprintf(shown, sizeof shown, "%s%s%s", path, *cause ? ": " : "", cause);
    vdm_LibFrameFailText(f, fn, err, "filename= %s", shown);
    // frame.open has not been set yet, so the library still counts as closed and Open can be tried
    // again.
    AnsLibEndFile(lib);
    return;
  }
  vdm_ANSLibioGetParami(lib->io, 4, &lib->wordorder);
  lib->suffix = suffix;
  // Set only once the record file is open, and before the model is read, as the calls that need an
  // open file test it.
  f->open = kAnsLibType;
  // With status 2 there is nothing to read; the content comes later from WriteModel and
  // WriteState.
  if (f->status == 1) vdm_ANSLib_OpenRST(lib);
  // Taken after the reader has declared its datasets; Append uses this count as its offset.
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
}

void vdm_ANSLibClose(vdm_ANSLib* lib)
{
  vdm_LibFrame* f = &lib->frame;
  if (!vdm_LibFrameIsOpen(f, "vdm_ANSLibClose")) return;
  // Ends the entries while the library still lists their datasets.
  vdm_LibraryClearDatasetPtrs(lib->library, AnsLibFreeEntry);
  lib->numdataset = 0;
  // A new file takes the place of the one at the path only once a model went into it
  // whole; otherwise the file there stays as it was, and the close says so.
  if (f->status == 2 && lib->io) {
    char cause[256] = "";
    int err = 0;
    if (vdm_ANSLib_Written(lib)) {
      // A failed commit is reported with its cause, and the close still goes on to release
      // everything.
      vdm_ANSLibioCommit(lib->io, cause, int(sizeof cause), &err);
      if (err)
        vdm_LibFrameFail(
            f, "vdm_ANSLibClose", SYS_ERROR_FILE,
            (std::string("filename= ") + vdm_ANSLibioPath(lib->io) + ": " + cause).c_str());
    } else if (vdm_ANSLib_WriteFailed(lib)) {
      // The write's failure was said when it came; the close says what it left.
      const char* why = vdm_ANSLibioWriteCause(lib->io);
      vdm_LibFrameFail(
          f, "vdm_ANSLibClose", SYS_ERROR_FILE,
          (std::string("Nothing written, a write of the file failed") +
           (*why ? std::string(" (") + why + ")" : std::string()) +
           ": the file there is left as it was: filename= " + vdm_ANSLibioPath(lib->io))
              .c_str());
    } else {
      // A model refused is no failed write: the close gives the refusal's cause and code.
      const char* refusal = vdm_ANSLib_Refusal(lib);
      vdm_LibFrameFail(
          f, "vdm_ANSLibClose", SYS_ERROR_OPERATION,
          (std::string("Nothing written, ") +
           (*refusal ? std::string("the model was refused: ") + refusal
                     : std::string("no model was written")) +
           ": the file there is left as it was: filename= " + vdm_ANSLibioPath(lib->io))
              .c_str());
    }
  }
  // Runs for every status and outcome, so a failed commit or write leaves no record file behind.
  AnsLibEndFile(lib);
  vdm_LibFrameRelease(f);
}

void vdm_ANSLibAppend(vdm_ANSLib* lib, const char* path, int type)
{
  static const char* const fn = "vdm_ANSLibAppend";
  if (!vdm_LibFrameIsOpen(&lib->frame, fn)) return;
  // While nothing has been appended, the present count becomes the offset: with 40 datasets from
  // the first file, appendoffset is 40.
  if (!lib->frame.append) lib->frame.appendoffset = lib->numdataset;
  vdm_LibFrameAppend(&lib->frame, fn, path, type, lib->frame.connect, 1);
  // Counts again, since the appended file may have added datasets.
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
}

// Like the queries below, answered wholly by the frame; the name passed along is the one its
// refusals are reported under.
void vdm_ANSLibGetNumEntities(vdm_ANSLib* lib, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&lib->frame, "vdm_ANSLibGetNumEntities", enttype, count);
}

void vdm_ANSLibGetInteger(vdm_ANSLib* lib, int type, int* value)
{
  vdm_LibFrameGetInteger(&lib->frame, "vdm_ANSLibGetInteger", type, value);
}

void vdm_ANSLibGetString(vdm_ANSLib* lib, int type, char* text)
{
  vdm_LibFrameGetString(&lib->frame, "vdm_ANSLibGetString", type, text);
}

// Answers 0 whatever is asked; answer is written without a test, so it must not be null.
void vdm_ANSLibQueryInt(vdm_ANSLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_ANSLibGetConnect(vdm_ANSLib* lib, vis_Connect** connect)
{
  vdm_LibFrameGetConnect(&lib->frame, connect);
}

void vdm_ANSLibGetLibrary(vdm_ANSLib* lib, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&lib->frame, library);
}

void vdm_ANSLibGetNumDatasets(vdm_ANSLib* lib, int* count)
{
  vdm_LibFrameGetNumDatasets(&lib->frame, count);
}

void vdm_ANSLibGetNumAttributes(vdm_ANSLib* lib, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&lib->frame, idst, count);
}

void vdm_ANSLibGetAttVal(vdm_ANSLib* lib, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&lib->frame, idst, iatt, value);
}

void vdm_ANSLibInqDataset(vdm_ANSLib* lib, int idst, char* name, int64_t* lrec, int* nrow,
                          int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&lib->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_ANSLibInqAttribute(vdm_ANSLib* lib, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&lib->frame, idst, iatt, name, length, type);
}

// Exists so that the slot set in vdm_ANSLibDataFun has something to call.
void vdm_ANSLibLibDataset(vdm_ANSLib*, int, int) {}

void vdm_ANSLibReadDataset(vdm_ANSLib* lib, int idst, void* data)
{
  // A 0 from the frame means there is nothing left to do here, so data is not touched further.
  if (!vdm_LibFrameReadDataset(&lib->frame, "vdm_ANSLibReadDataset", idst, data)) return;
  // A column count of 0 with null lists asks for the whole dataset.
  vdm_ANSLib_ReadDataset(lib, idst, 0, nullptr, data, nullptr);
}

void vdm_ANSLibReadDatasetCols(vdm_ANSLib* lib, int idst, int ncols, const int* cols, void* data,
                               int64_t* positions)
{
  // The same gate for a read of chosen entities; the reader then packs their values and fills
  // positions, which needs ncols + 1 entries.
  if (!vdm_LibFrameReadDatasetCols(&lib->frame, "vdm_ANSLibReadDatasetCols", idst, ncols, cols,
                                   data, positions, 1))
    return;
  vdm_ANSLib_ReadDataset(lib, idst, ncols, cols, data, positions);
}

}  // extern "C"
