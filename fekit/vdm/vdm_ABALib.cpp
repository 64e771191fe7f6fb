/*
 * Runs the life cycle of a library object for Abaqus results and routes its calls: the class
 * members forward to the C functions, which give the shared work to the common frame and the
 * file-specific work to the results-file or the output-database side. The route follows
 * frame.open, which is 0 while closed and otherwise the type of the open file. Construct has to
 * run first, because it clears the record and makes the mesh, id tables and set tables that an
 * Open needs. Dataset reads pass the frame's check before they reach the reader for the open type.
 * Close ends the dataset locators and the working data of the file, while the members Construct
 * made are left to Destruct.
 */
#include "vdm/vdm_ABALib.h"

#include "vdm/vdm_ABALibio.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_SetData.h"
#include "vdm/vdmodb.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"

#include <cstring>
#include <new>
#include <initializer_list>

namespace {

// Both values serve twice: as the type argument of Open and as the content of frame.open. A
// comparison of frame.open with one of them therefore also proves that a library is open.
constexpr int kAbaFilType = 9;
constexpr int kAbaOdbType = 8;
// The position in this list is the index into switches, so the order must stay in step with the
// code that reads them. An entry left out at the end would be 0, and its switch could then never
// turn on.
constexpr unsigned kAbaSwitchBits[VDM_ABALIB_NUMSWITCH] = {0x2,    0x100,   0x800,   0x1000,
                                                           0x2000, 0x80000, 0x100000};
// The object type under which WriteState looks for the grid function in a state.
constexpr int kAbaGridFunObject = 2070;

// Gives the locator's End function the void pointer signature that vdm_LibraryClearDatasetPtrs
// calls for the pointer stored with a dataset.
void AbaEndLocator(void* loc)
{
  vdm_ABALocatorEnd(static_cast<vdm_ABALocator*>(loc));
}

// Counts from the dataset directory itself, so the result includes whatever an Open or Append has
// entered by then. Without a directory the answer is 0.
int AbaDatasetCount(const vdm_ABALib* p)
{
  int n = 0;
  if (p->library) vdm_LibraryGetNumDatasets(p->library, &n);
  return n;
}

// The value -1 stands for nothing seen yet. With all false, the frame count survives and only the
// last step and increment are forgotten, so a next WriteState with ordinary ids counts one frame
// further: a framecount of 3 becomes 4 instead of starting again at 1.
void AbaResetTrackers(vdm_ABALib* p, bool all)
{
  p->laststep = p->lastincr = -1;
  if (all) p->framecount = p->lastframe = -1;
}

// The parts of the object that Construct makes besides the frame; false when
// one of them could not be made.
bool AbaMakeMembers(vdm_ABALib* p)
{
  p->connect = vis_ConnectBegin();
  p->gprop = vis_GPropBegin();
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->elemsets = vsy_HashTableBegin();
  p->elemsetlabels = vsy_HashTableBegin();
  p->nodesets = vsy_HashTableBegin();
  p->nodesetlabels = vsy_HashTableBegin();
  p->odbidtrans = vsy_HashTableBegin();
  p->rawnodes = vsy_IntVecBegin();
  p->kitnodes = vsy_IntVecBegin();
  // The test comes after all the calls, so a failure may leave some members made and others NULL.
  // Nothing is undone here; Construct answers false by running Destruct, which ends what exists.
  if (!p->connect || !p->gprop || !p->nodeids || !p->elemids || !p->elemsets || !p->elemsetlabels ||
      !p->nodesets || !p->nodesetlabels || !p->odbidtrans || !p->rawnodes || !p->kitnodes)
    return false;
  vsy_IntVecSetParami(p->rawnodes, 1, 1);
  vsy_IntVecSetParami(p->kitnodes, 1, 1);
  // The library owns the mesh; the frame holds it lent so that a Close never
  // ends it.
  vdm_LibFrameSetConnect(&p->frame, "ABALib", p->connect, nullptr);
  return true;
}

// The open state every refused or ended Open and Close returns to.
void AbaClosed(vdm_ABALib* p)
{
  vdm_LibFrameRelease(&p->frame);
  p->numds = 0;
  // The mesh is lent to the frame again after the release, ready for the next Open. Destruct sets
  // connect to NULL before it comes here, so a mesh that has been ended is not lent once more.
  if (p->connect) vdm_LibFrameSetConnect(&p->frame, "ABALib", p->connect, nullptr);
}

void AbaOpenFil(vdm_ABALib* p, const char* filename)
{
  static const char* fn = "vdm_ABALibOpen";
  vdm_LibFrame* f = &p->frame;
  // Writing a results file is not supported: refuse before anything touches
  // the path, so an existing file keeps its contents.
  if (f->status != 1)
    return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "Write not supported, type= %d", kAbaFilType);
  // The array also needs the terminator: with 1024 bytes, a path of 1023 characters passes and one
  // of 1024 is refused. The strcpy further down depends on this test.
  if (std::strlen(filename) >= sizeof p->filename)
    return vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "filename= %s", filename);
  p->recio = vdm_ABALibioBegin();
  p->itemrefused = 0;
  if (!p->recio) return vdm_LibFrameFailText(f, fn, SYS_ERROR_MEMORY, "filename= %s", filename);
  vdm_ABALibioSetStatus(p->recio, 1);
  int ierr = 0;
  vdm_ABALibioOpen(p->recio, filename, &ierr);
  int block = 0;
  // The block size is known only once the stream is open, so the record buffer is made after it.
  // Each step runs only while ierr is 0, which lets one branch below clean up after a failed open,
  // a failed size query or a failed allocation.
  if (!ierr) vdm_ABALibioGetParami(p->recio, 1, &block);
  if (!ierr) {
    p->recbufsize = block;
    p->recbuf = vsy_Malloc(size_t(block));
    if (!p->recbuf) ierr = SYS_ERROR_MEMORY;
  }
  if (ierr) {
    // Ends the stream and the buffer together. frame.open has not been set at this point, so the
    // library stays closed.
    vdm_ABALibFreeMembers(p);
    return vdm_LibFrameFailText(f, fn, ierr, "filename= %s", filename);
  }
  std::strcpy(p->filename, filename);
  // Set before the scan starts, because a scan that fails midway leaves the library open with the
  // datasets declared so far. The converter also gets its library type first, so that it is set
  // when the scan meets elements.
  f->open = kAbaFilType;
  vdm_ConnOrderSetLibType(f->connorder, kAbaFilType);
  vdm_ABALib_OpenFIL(p);
}

}  // namespace

// A constructor cannot return a failure. Whoever makes the object has to look at library
// afterwards, as Begin does: NULL means the construction failed.
vdm_ABALib::vdm_ABALib()
{
  vdm_ABALibConstruct(this);
}

vdm_ABALib::~vdm_ABALib()
{
  vdm_ABALibDestruct(this);
}

int vdm_ABALib::Error()
{
  return vdm_ABALibError(this);
}

void vdm_ABALib::GetInteger(int type, int* value)
{
  vdm_ABALibGetInteger(this, type, value);
}

void vdm_ABALib::GetString(int type, char* buffer)
{
  vdm_ABALibGetString(this, type, buffer);
}

void vdm_ABALib::SetMode(int mode, int value)
{
  vdm_ABALibSetMode(this, mode, value);
}

void vdm_ABALib::SetFlags(int flags)
{
  vdm_ABALibSetFlags(this, flags);
}

void vdm_ABALib::SetStatus(int status)
{
  vdm_ABALibSetStatus(this, status);
}

void vdm_ABALib::SetIdOffset(int mode, int off1, int off2, int off3)
{
  vdm_ABALibSetIdOffset(this, mode, off1, off2, off3);
}

void vdm_ABALib::GetConnect(vis_Connect** connect)
{
  vdm_ABALibGetConnect(this, connect);
}

void vdm_ABALib::SetFunction(int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_ABALibSetFunction(this, functype, fn, data);
}

void vdm_ABALib::SetInterruptFunc(vdm_LibFrameProgressFn fn, void* data)
{
  vdm_ABALibSetMonitorFunc(this, fn, data);
}

void vdm_ABALib::Interrupt()
{
  vdm_ABALibInterrupt(this);
}

void vdm_ABALib::QueryInt(const void* what, int which, int* value)
{
  vdm_ABALibQueryInt(this, what, which, value);
}

void vdm_ABALib::Open(int domain, const char* filename, int type)
{
  vdm_ABALibOpen(this, domain, filename, type);
}

void vdm_ABALib::Close()
{
  vdm_ABALibClose(this);
}

void vdm_ABALib::Append(const char* filename, int type)
{
  vdm_ABALibAppend(this, filename, type);
}

void vdm_ABALib::GetNumEntities(int entitytype, int* n)
{
  vdm_ABALibGetNumEntities(this, entitytype, n);
}

void vdm_ABALib::GetLibrary(vdm_Library** library)
{
  vdm_ABALibGetLibrary(this, library);
}

void vdm_ABALib::GetNumDatasets(int* n)
{
  vdm_ABALibGetNumDatasets(this, n);
}

void vdm_ABALib::GetNumAttributes(int idst, int* n)
{
  vdm_ABALibGetNumAttributes(this, idst, n);
}

void vdm_ABALib::GetAttVal(int idst, int iatt, void* value)
{
  vdm_ABALibGetAttVal(this, idst, iatt, value);
}

void vdm_ABALib::InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
{
  vdm_ABALibInqDataset(this, idst, name, lrec, nrow, ncol, type);
}

void vdm_ABALib::InqAttribute(int idst, int iatt, char* name, int* length, int* type)
{
  vdm_ABALibInqAttribute(this, idst, iatt, name, length, type);
}

void vdm_ABALib::ReadDataset(int idst, void* data)
{
  vdm_ABALibReadDataset(this, idst, data);
}

void vdm_ABALib::ReadDatasetCols(int idst, int count, const int* cols, void* data, int64_t* layout)
{
  vdm_ABALibReadDatasetCols(this, idst, count, cols, data, layout);
}

void vdm_ABALib::Upgrade(const char* oldname, const char* newname)
{
  vdm_ABALibUpgrade(this, oldname, newname);
}

void vdm_ABALib::LibDataset(int op, int idst)
{
  vdm_ABALibLibDataset(this, op, idst);
}

void vdm_ABALib::DataFun(vdm_DataFun* df)
{
  vdm_ABALibDataFun(this, df);
}

void vdm_ABALib::WriteModel(vis_Model* model)
{
  vdm_ABALibWriteModel(this, model);
}

void vdm_ABALib::WriteState(vis_RProp* rprop, vis_State* state)
{
  vdm_ABALibWriteState(this, rprop, state);
}

void vdm_ABALib::FreeTemp()
{
  vdm_ABALibFreeMembers(this);
}

extern "C" {

vdm_ABALib* vdm_ABALibBegin(void)
{
  // The memory comes from vsy_Malloc and the object is built in place, so End must run the
  // destructor itself and give the memory back with vsy_Free.
  void* m = vsy_Malloc(sizeof(vdm_ABALib));
  if (!m) {
    vdm_ABALibConstruct(nullptr);  // reports the failure
    return nullptr;
  }
  auto* p = ::new (m) vdm_ABALib;
  // After a failure inside Construct the destructor still runs, possibly as the second Destruct on
  // this record. That works because the record was zeroed at the start and Destruct empties the
  // pointers it ends.
  if (!p->library) {
    p->~vdm_ABALib();
    vsy_Free(m);
    return nullptr;
  }
  return p;
}

void vdm_ABALibEnd(vdm_ABALib* p)
{
  if (!p) return;
  p->~vdm_ABALib();
  vsy_Free(p);
}

void vdm_ABALibConstruct(vdm_ABALib* p)
{
  // Clearing comes before everything else: the memory may hold anything, and Destruct decides by
  // these pointers and by frame.open what there is to end. A NULL record skips this and goes on to
  // the frame's Construct, which reports it.
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 0, "ABALib"))
    return;
  // Zero would be taken for a real step, increment or count, so the trackers need their -1 after
  // the record has been cleared.
  AbaResetTrackers(p, true);
  if (!AbaMakeMembers(p)) {
    vdm_ABALibDestruct(p);
    vsy_ErrorReport("ABALib", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

void vdm_ABALibDestruct(vdm_ABALib* p)
{
  // With mode 2 the caller keeps the mesh, and the library only forgets its pointer. The mode is
  // read here because the frame that holds it is destructed further down.
  if (!p->frame.mode2) vis_ConnectEnd(p->connect);
  p->connect = nullptr;
  // An object ended while open still releases the locators and the file.
  if (p->frame.open) {
    if (p->library) vdm_LibraryClearDatasetPtrs(p->library, AbaEndLocator);
    if (p->frame.open == kAbaOdbType) vdm_ABALib_CloseODB(p);
    AbaClosed(p);
  }
  vdm_LibFrameDestruct(&p->frame);
  vis_GPropEnd(p->gprop);
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  p->gprop = nullptr;
  p->nodeids = p->elemids = nullptr;
  // The number tables own the sets; the label tables name the same ones.
  vis_IdTranHashTableEnd(p->elemsets);
  vis_IdTranHashTableEnd(p->nodesets);
  vis_IdTranHashTableEnd(p->odbidtrans);
  vsy_HashTableEnd(p->elemsetlabels);
  vsy_HashTableEnd(p->nodesetlabels);
  p->elemsets = p->nodesets = p->odbidtrans = p->elemsetlabels = p->nodesetlabels = nullptr;
  p->numelemsets = p->numnodesets = 0;
  vsy_IntVecEnd(p->rawnodes);
  vsy_IntVecEnd(p->kitnodes);
  p->rawnodes = p->kitnodes = nullptr;
  vdm_ABALibFreeMembers(p);
}

// Binds the table to this object, so the table must not be used after the object has ended.
// Operations the library does not offer are set to NULL explicitly, which also clears a function
// left in a table that was used before.
void vdm_ABALibDataFun(vdm_ABALib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_ABALibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_ABALibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_ABALibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_ABALibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_ABALibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_ABALibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_ABALibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_ABALibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_ABALibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_ABALibError>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_ABALibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_ABALibWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_ABALibSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_ABALibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_ABALibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_ABALibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_ABALibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_ABALibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_ABALibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_ABALibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_ABALibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_ABALibQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_ABALibReadDatasetCols>::call);
}

int vdm_ABALibError(vdm_ABALib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_ABALibSetMode(vdm_ABALib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_ABALibSetMode", mode, value);
}

// Replaces the whole setting: a bit missing from flags turns its switch off. For example, 0x110
// sets dblprec through 0x10 and switches[1] through 0x100, and the other six switches become 0.
void vdm_ABALibSetFlags(vdm_ABALib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  p->dblprec = (unsigned(flags) & 0x10u) != 0;
  for (int i = 0; i < VDM_ABALIB_NUMSWITCH; ++i)
    p->switches[i] = (unsigned(flags) & kAbaSwitchBits[i]) != 0;
}

// The status takes effect at the next Open, where a results file accepts only 1. A change is
// refused while a file is open, and the stored status then stays as it was.
void vdm_ABALibSetStatus(vdm_ABALib* p, int status)
{
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_ABALibSetStatus", SYS_ERROR_OPERATION, "status= %d",
                               status);
  p->frame.status = status;
}

void vdm_ABALibSetIdOffset(vdm_ABALib* p, int mode, int off1, int off2, int off3)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, off1, off2, off3);
}

void vdm_ABALibSetFunction(vdm_ABALib* p, int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_ABALibSetFunction", functype, fn, data);
}

void vdm_ABALibSetMonitorFunc(vdm_ABALib* p, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, fn, data);
}

void vdm_ABALibInterrupt(vdm_ABALib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

int vdm_ABALibMonitor(vdm_ABALib* p)
{
  return vdm_LibFrameProgress(&p->frame);
}

void vdm_ABALibOpen(vdm_ABALib* p, int domain, const char* filename, int type)
{
  static const char* fn = "vdm_ABALibOpen";
  vdm_LibFrame* f = &p->frame;
  if (domain >= 1)
    return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Multiple domains not supported");
  // Tested before the phase moves: the open library keeps its phase.
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  if (!filename) filename = "";
  static const int types[2] = {kAbaFilType, kAbaOdbType};
  // The frame checks the type against the two listed here and has already dealt with the refusal
  // when it answers false. After this line, any type other than 9 must be 8, which is why the else
  // branch needs no test.
  if (!vdm_LibFrameOpenBegin(f, fn, domain, filename, type, types, 2)) return;
  if (type == kAbaFilType) {
    AbaOpenFil(p, filename);
  } else {
    // Frame counting starts anew with each output database, so the first WriteState after this
    // gives framecount 1. A results file does not reset it on opening.
    AbaResetTrackers(p, true);
    vdm_ConnOrderSetLibType(f->connorder, kAbaOdbType);
    vdm_ABALib_OpenODB(p, filename);
  }
  // Reached after a failed open as well, so numds follows the directory as it stands and not the
  // outcome.
  p->numds = AbaDatasetCount(p);
}

void vdm_ABALibClose(vdm_ABALib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_ABALibClose")) return;
  // The locators go first, while the directory that points at them still exists. AbaClosed comes
  // last, because the branches between them still read frame.open.
  if (p->library) vdm_LibraryClearDatasetPtrs(p->library, AbaEndLocator);
  p->numds = 0;
  if (p->frame.open == kAbaFilType) {
    // Closes the file itself. FreeMembers below frees only the stream's memory, so the file has to
    // be closed before that.
    vdm_ABALibioClose(p->recio);
    AbaResetTrackers(p, false);
  }
  if (p->frame.open == kAbaOdbType) vdm_ABALib_CloseODB(p);
  vdm_ABALibFreeMembers(p);
  AbaClosed(p);
}

void vdm_ABALibAppend(vdm_ABALib* p, const char* filename, int type)
{
  vdm_LibFrameAppend(&p->frame, "vdm_ABALibAppend", filename, type, p->connect, 1);
  // Datasets of the appended file extend the directory, so the stored count is taken again.
  p->numds = AbaDatasetCount(p);
}

// Types 2 and 3 are answered with 0 before the frame is asked, so they leave no error code, unlike
// a type the frame does not know.
void vdm_ABALibGetNumEntities(vdm_ABALib* p, int entitytype, int* n)
{
  if (entitytype == 2 || entitytype == 3) {
    *n = 0;
    return;
  }
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_ABALibGetNumEntities", entitytype, n);
}

// Type -1 is the library's own question, whether the database needs an upgrade. Other types belong
// to the frame, which also refuses the unknown ones.
void vdm_ABALibGetInteger(vdm_ABALib* p, int type, int* value)
{
  if (type == -1) {
    *value = p->upgradeneeded;
    return;
  }
  vdm_LibFrameGetInteger(&p->frame, "vdm_ABALibGetInteger", type, value);
}

void vdm_ABALibGetString(vdm_ABALib* p, int type, char* buffer)
{
  vdm_LibFrameGetString(&p->frame, "vdm_ABALibGetString", type, buffer);
}

void vdm_ABALibReadDataset(vdm_ABALib* p, int idst, void* data)
{
  // A false answer from the frame ends the read here. Otherwise exactly one reader can follow,
  // since frame.open holds a single type; count 0 without a column list asks for the whole
  // dataset.
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_ABALibReadDataset", idst, data)) return;
  if (p->frame.open == kAbaFilType) vdm_ABALib_ReadFIL(p, idst, 0, nullptr, data, nullptr);
  if (p->frame.open == kAbaOdbType) vdm_odbReadGuarded(p, idst, 0, nullptr, data, nullptr);
}

void vdm_ABALibReadDatasetCols(vdm_ABALib* p, int idst, int count, const int* cols, void* data,
                               int64_t* layout)
{
  if (!vdm_LibFrameReadDatasetCols(&p->frame, "vdm_ABALibReadDatasetCols", idst, count, cols, data,
                                   layout, 1))
    return;
  if (p->frame.open == kAbaFilType) vdm_ABALib_ReadFIL(p, idst, count, cols, data, layout);
  if (p->frame.open == kAbaOdbType) vdm_odbReadGuarded(p, idst, count, cols, data, layout);
}

void vdm_ABALibGetLibrary(vdm_ABALib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

// Hands out the library's own mesh, not a copy. The pointer lasts until Destruct, or beyond it
// when mode 2 leaves the mesh to the caller.
void vdm_ABALibGetConnect(vdm_ABALib* p, vis_Connect** connect)
{
  *connect = p->connect;
}

void vdm_ABALibGetNumDatasets(vdm_ABALib* p, int* n)
{
  vdm_LibFrameGetNumDatasets(&p->frame, n);
}

void vdm_ABALibGetNumAttributes(vdm_ABALib* p, int idst, int* n)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, n);
}

void vdm_ABALibGetAttVal(vdm_ABALib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_ABALibInqDataset(vdm_ABALib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_ABALibInqAttribute(vdm_ABALib* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

// Accepts the call and changes nothing, so the operation table can offer a function for this slot.
void vdm_ABALibLibDataset(vdm_ABALib*, int, int) {}

void vdm_ABALibQueryInt(vdm_ABALib*, const void*, int, int* value)
{
  *value = 0;
}

// Goes straight to the database side without asking the frame for an open library, since it works
// on the two paths it is given.
void vdm_ABALibUpgrade(vdm_ABALib* p, const char* oldname, const char* newname)
{
  vdm_ABALib_UpgradeODB(p, oldname, newname);
}

void vdm_ABALibWriteModel(vdm_ABALib* p, vis_Model* model)
{
  // Models are written into output databases only; a results-file library writes nothing.
  if (p->frame.open == kAbaOdbType) vdm_ABALib_WriteModelODB(p, model);
}

void vdm_ABALibWriteState(vdm_ABALib* p, vis_RProp* rprop, vis_State* state)
{
  static const char* fn = "vdm_ABALibWriteState";
  void* gridfun = nullptr;
  // gridfun stays NULL both without a state and when the state holds no such object, so one test
  // covers the two cases. Both refusals come before the trackers move, so a refused call does not
  // count as a frame.
  if (state) vis_StateGetObject(state, kAbaGridFunObject, &gridfun);
  if (!gridfun) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  if (!rprop) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_NULLOBJECT, "RProp object");
  int id1 = 0, id2 = 0, id3 = 0;
  vis_RPropGetIds(rprop, &id1, &id2, &id3);
  // Counts changes of the step and increment pair, not calls. The requests (1,1), (1,1), (1,2),
  // (2,1) give framecount 1, 1, 2, 3. Only the last pair is remembered, so going back to (1,1)
  // after that counts as a fourth frame. The count moves even when no output database is open.
  if (p->framecount < 0) {
    p->laststep = id1;
    p->lastincr = id2;
    p->framecount = 1;
  } else if (id1 != p->laststep || id2 != p->lastincr) {
    p->laststep = id1;
    p->lastincr = id2;
    ++p->framecount;
  }
  // A results-file library writes nothing.
  if (p->frame.open == kAbaOdbType) vdm_ABALib_WriteStateODB(p, rprop, state);
}

int vdm_ABALibSizeMesh(vdm_ABALib* p, int numnp, int numel, int pre4, int libtype)
{
  p->frame.numnode = numnp;
  p->frame.numelem = numel;
  // The precision is chosen before vis_ConnectDef sizes the mesh with it.
  if (pre4) vis_ConnectPre(p->connect, 4);
  vis_ConnectDef(p->connect, numnp, numel);
  vis_IdTranDef(p->nodeids, numnp);
  vis_IdTranDef(p->elemids, numel);
  // Read and clear the codes of all three before judging them.
  const int mesh = vis_ConnectError(p->connect), nodes = vis_IdTranError(p->nodeids),
            elems = vis_IdTranError(p->elemids);
  vdm_ConnOrderSetLibType(p->frame.connorder, libtype);
  // The mesh's code goes before that of the nodes, and the nodes' before the elements': codes 0, 4
  // and 12 return 4. The counts and the converter are set even after a failure, so the caller has
  // to test this result before filling the tables.
  return mesh ? mesh : nodes ? nodes : elems;
}

// Called by a failed open, by Close, by Destruct and through FreeTemp, often with little or
// nothing built. Each pointer is set to NULL after its End, so a second call does not free the
// same memory again.
void vdm_ABALibFreeMembers(vdm_ABALib* p)
{
  vdm_ABALibioEnd(p->recio);
  p->recio = nullptr;
  vsy_Free(p->recbuf);
  p->recbuf = nullptr;
  p->recbufsize = 0;
  // The loop variable is a reference to the array element; with a copy, the stored pointers would
  // keep pointing at freed memory.
  for (int*& w : p->work) {
    vsy_Free(w);
    w = nullptr;
  }
  for (vis_IdTran** t : {&p->shellnodes, &p->nodesplow, &p->nodesphigh}) {
    vis_IdTranEnd(*t);
    *t = nullptr;
  }
  vis_GroupEnd(p->secpoints);
  p->secpoints = nullptr;
  vis_IdTranEnd(p->seccounts);
  p->seccounts = nullptr;
  // The section and layer dictionaries own the copies they hold.
  const struct {
    vsy_Dictionary** dict;
    void (*end)(void*);
  } tables[] = {
      {&p->sectdict, [](void* t) { vis_IdTranEnd(static_cast<vis_IdTran*>(t)); }},
      {&p->sectgroups, [](void* t) { vis_GroupEnd(static_cast<vis_Group*>(t)); }},
      {&p->laysdict, [](void* t) { vsy_CVectEnd(static_cast<vsy_CVect*>(t)); }},
  };
  // The entries are ended before their dictionary, because afterwards nothing would lead to them.
  // The small functions in the table only restore each entry's type from the void pointer.
  for (const auto& t : tables) {
    if (*t.dict) vsy_DictionaryForEach(*t.dict, t.end);
    vsy_DictionaryEnd(*t.dict);
    *t.dict = nullptr;
  }
  // These counters number the section and layer datasets, so the numbering starts over along with
  // the dictionaries.
  p->sectcounter = p->layscounter = 0;
  // Only the table and the names dictionary end here; no End function is run over their entries,
  // in contrast to the three dictionaries above.
  vsy_HashTableEnd(p->odbsurfaces);
  p->odbsurfaces = nullptr;
  vsy_DictionaryEnd(p->odbnames);
  p->odbnames = nullptr;
}

}  // extern "C"
