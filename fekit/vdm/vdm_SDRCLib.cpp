/*
 * Implements one library object that reads and writes universal files behind a C interface, with
 * C++ methods that only forward to it. Open sets up the shared frame and, with status 1, opens the
 * file and scans it, filling the library's dataset directory, object tables and mesh. A read then
 * asks the library for the dataset: a stored locator leads back to the file, while datasets
 * without one are answered from result sets, parameters or model objects. Close drops what belongs
 * to one open file; destruction releases the rest. Status and a lent mesh must be set before Open.
 */
#include "vdm/vdm_SDRCLib.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_SDRCLocator.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_SDRCLwt.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// The SdrcEnd... adapters give each typed end function the void (*)(void*) form that the table
// walk and the dataset pointer clearing take. The cast is unchecked, so each adapter must be
// paired with a table holding exactly its type.
void SdrcEndCoordSys(void* o)
{
  vis_CoordSysEnd(static_cast<vis_CoordSys*>(o));
}
void SdrcEndEProp(void* o)
{
  vis_EPropEnd(static_cast<vis_EProp*>(o));
}
void SdrcEndMProp(void* o)
{
  vis_MPropEnd(static_cast<vis_MProp*>(o));
}
void SdrcEndRCase(void* o)
{
  vis_RCaseEnd(static_cast<vis_RCase*>(o));
}
void SdrcEndLCase(void* o)
{
  vis_LCaseEnd(static_cast<vis_LCase*>(o));
}
// Handed to vdm_LibraryClearDatasetPtrs on close, so every pointer attached to a dataset of this
// library must be a vdm_SDRCLocator.
void SdrcEndLocator(void* o)
{
  vdm_SDRCLocatorEnd(static_cast<vdm_SDRCLocator*>(o));
}

vsy_HashTable* SdrcTable(bool sized)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  if (t && sized) vsy_HashTableDef(t, 1);
  return t;
}

// Ends the objects a table holds, then clears the table so that no ended object stays reachable
// through it. The table itself survives and can be filled again. A null table is skipped, which
// lets this run after a construction that got only part of the way.
void SdrcEndObjects(vsy_HashTable* t, void (*end)(void*))
{
  if (!t) return;
  vsy_HashTableForEach(t, end);
  vsy_HashTableClear(t);
}

// Attempts every allocation without stopping at a failure and tests them together at the end.
// After a false return some members are set and others null, so the caller must pass the object to
// SdrcEndMembers.
bool SdrcMakeMembers(vdm_SDRCLib* p)
{
  p->coordSysTable = SdrcTable(true);
  p->propTable = SdrcTable(true);
  p->sectionTable = SdrcTable(true);
  p->materialTable = SdrcTable(true);
  p->restraintTable = SdrcTable(true);
  p->loadTable = SdrcTable(true);
  p->elemGroupTable = SdrcTable(false);
  p->nodeGroupTable = SdrcTable(false);
  p->nodeIds = vis_IdTranBegin();
  p->elemIds = vis_IdTranBegin();
  // The nothrow form makes a failed allocation of the object a null pointer, so it is caught by
  // the same test as the results of the Begin functions.
  p->timeStepIds = new (std::nothrow) std::unordered_map<std::string, int>;
  p->scratch = new (std::nothrow) std::vector<float>;
  p->elemVariant = new (std::nothrow) std::vector<unsigned char>;
  p->resultIds = vis_IdTranBegin();
  p->valuesPerElem = vis_IdTranBegin();
  p->elemLayers = vsy_CVectBegin();
  p->indexSets = vsy_DictionaryBegin();
  p->sectionSets = vsy_DictionaryBegin();
  p->layerSets = vsy_DictionaryBegin();
  return p->timeStepIds && p->scratch && p->elemVariant && p->resultIds && p->valuesPerElem &&
         p->elemLayers && p->indexSets && p->sectionSets && p->layerSets && p->coordSysTable &&
         p->propTable && p->sectionTable && p->materialTable && p->restraintTable && p->loadTable &&
         p->elemGroupTable && p->nodeGroupTable && p->nodeIds && p->elemIds;
}

// Releases what SdrcMakeMembers made and what a scan put into it. Pointers are nulled after
// release, so the object holds no stale ones. It runs from the destructor and also on a half-made
// object, where some members are still null.
void SdrcEndMembers(vdm_SDRCLib* p)
{
  // The objects must go before their tables: once a table is ended there is no way left to reach
  // what it held.
  vdm_SDRCLibEmptyTables(p);
  for (vsy_HashTable** t : {&p->coordSysTable, &p->propTable, &p->sectionTable, &p->materialTable,
                            &p->restraintTable, &p->loadTable}) {
    vsy_HashTableEnd(*t);
    *t = nullptr;
  }
  // The two group tables are ended by their own function instead of the loop above, and
  // vdm_SDRCLibEmptyTables leaves them out for the same reason: their contents are not ended
  // through an SdrcEnd... adapter.
  vis_IdTranHashTableEnd(p->elemGroupTable);
  vis_IdTranHashTableEnd(p->nodeGroupTable);
  p->elemGroupTable = p->nodeGroupTable = nullptr;
  vis_IdTranEnd(p->nodeIds);
  vis_IdTranEnd(p->elemIds);
  p->nodeIds = p->elemIds = nullptr;
  delete p->timeStepIds;
  p->timeStepIds = nullptr;
  delete p->scratch;
  p->scratch = nullptr;
  delete p->elemVariant;
  p->elemVariant = nullptr;
  // Runs while the dictionaries and elemLayers still exist; they are ended just below.
  vdm_SDRCLibClearResultSets(p);
  vis_IdTranEnd(p->resultIds);
  vis_IdTranEnd(p->valuesPerElem);
  vsy_CVectEnd(p->elemLayers);
  vsy_DictionaryEnd(p->indexSets);
  vsy_DictionaryEnd(p->sectionSets);
  vsy_DictionaryEnd(p->layerSets);
  p->resultIds = p->valuesPerElem = nullptr;
  p->elemLayers = nullptr;
  p->indexSets = p->sectionSets = p->layerSets = nullptr;
  // With a parent set, modelData is not this object's to free; only the pointer is dropped.
  if (!p->parent) vsy_Free(p->modelData);
  p->modelData = nullptr;
  vdm_SDRCLibFreeSymmetry(p);
}

}  // namespace

// Construction cannot return a failure, so code that creates the object directly should look at
// library afterwards, as vdm_SDRCLibBegin does.
vdm_SDRCLib::vdm_SDRCLib()
{
  vdm_SDRCLibConstruct(this);
}
vdm_SDRCLib::~vdm_SDRCLib()
{
  vdm_SDRCLibDestruct(this);
}
int vdm_SDRCLib::Error()
{
  return vdm_SDRCLibError(this);
}
void vdm_SDRCLib::GetInteger(int type, int* value)
{
  vdm_SDRCLibGetInteger(this, type, value);
}
void vdm_SDRCLib::GetString(int type, char* text)
{
  vdm_SDRCLibGetString(this, type, text);
}
void vdm_SDRCLib::SetFlags(int flags)
{
  vdm_SDRCLibSetFlags(this, flags);
}
void vdm_SDRCLib::SetMode(int mode, int value)
{
  vdm_SDRCLibSetMode(this, mode, value);
}
void vdm_SDRCLib::SetStatus(int status)
{
  vdm_SDRCLibSetStatus(this, status);
}
void vdm_SDRCLib::SetIdOffset(int mode, int a, int b, int c)
{
  vdm_SDRCLibSetIdOffset(this, mode, a, b, c);
}
void vdm_SDRCLib::SetSource(void* object)
{
  vdm_SDRCLibSetSource(this, object);
}
void vdm_SDRCLib::SetConnect(vis_Connect* mesh)
{
  vdm_SDRCLibSetConnect(this, mesh);
}
void vdm_SDRCLib::GetConnect(vis_Connect** mesh)
{
  vdm_SDRCLibGetConnect(this, mesh);
}
void vdm_SDRCLib::SetFunction(int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_SDRCLibSetFunction(this, functype, fn, data);
}
// Goes to the frame's progress callback, the one set by vdm_SDRCLibSetProgress; there is no
// separate interrupt callback.
void vdm_SDRCLib::SetInterruptFunc(vdm_LibFrameProgressFn fn, void* data)
{
  vdm_SDRCLibSetProgress(this, fn, data);
}
void vdm_SDRCLib::Interrupt()
{
  vdm_SDRCLibAbort(this);
}
void vdm_SDRCLib::QueryInt(const void* what, int which, int* value)
{
  vdm_SDRCLibQueryInt(this, what, which, value);
}
void vdm_SDRCLib::Open(int domain, const char* filename, int type)
{
  vdm_SDRCLibOpen(this, domain, filename, type);
}
void vdm_SDRCLib::Close()
{
  vdm_SDRCLibClose(this);
}
void vdm_SDRCLib::Append(const char* filename, int type)
{
  vdm_SDRCLibAppend(this, filename, type);
}
void vdm_SDRCLib::GetNumEntities(int entitytype, int* n)
{
  vdm_SDRCLibGetNumEntities(this, entitytype, n);
}
void vdm_SDRCLib::GetLibrary(vdm_Library** lib)
{
  vdm_SDRCLibGetLibrary(this, lib);
}
void vdm_SDRCLib::GetNumDatasets(int* n)
{
  vdm_SDRCLibGetNumDatasets(this, n);
}
void vdm_SDRCLib::GetNumAttributes(int idst, int* n)
{
  vdm_SDRCLibGetNumAttributes(this, idst, n);
}
void vdm_SDRCLib::GetAttVal(int idst, int iatt, void* value)
{
  vdm_SDRCLibGetAttVal(this, idst, iatt, value);
}
void vdm_SDRCLib::InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
{
  vdm_SDRCLibInqDataset(this, idst, name, lrec, nrow, ncol, type);
}
void vdm_SDRCLib::InqAttribute(int idst, int iatt, char* name, int* length, int* type)
{
  vdm_SDRCLibInqAttribute(this, idst, iatt, name, length, type);
}
void vdm_SDRCLib::ReadDataset(int idst, void* data)
{
  vdm_SDRCLibReadDataset(this, idst, data);
}
void vdm_SDRCLib::ReadDatasetCols(int idst, int count, const int* cols, void* data, int64_t* layout)
{
  vdm_SDRCLibReadDatasetCols(this, idst, count, cols, data, layout);
}
void vdm_SDRCLib::LibDataset(int oper, int idst)
{
  vdm_SDRCLibLibDataset(this, oper, idst);
}
void vdm_SDRCLib::DataFun(vdm_DataFun* df)
{
  vdm_SDRCLibDataFun(this, df);
}

extern "C" {

// Called from both vdm_SDRCLibClose and SdrcEndMembers. Nulling the pointers and the count keeps
// the second call from ending the same vectors again.
void vdm_SDRCLibFreeSymmetry(vdm_SDRCLib* p)
{
  for (vsy_IntVec** v : {&p->symmetryIds, &p->symmetryCoordSys, &p->symmetrySectors}) {
    vsy_IntVecEnd(*v);
    *v = nullptr;
  }
  vis_IdTranEnd(p->symmetryElemIds);
  p->symmetryElemIds = nullptr;
  p->numSymmetries = 0;
}

void vdm_SDRCLibEmptyTables(vdm_SDRCLib* p)
{
  SdrcEndObjects(p->coordSysTable, SdrcEndCoordSys);
  SdrcEndObjects(p->propTable, SdrcEndEProp);
  // Sections are held as vis_EProp objects like the properties, hence the same adapter for both
  // tables.
  SdrcEndObjects(p->sectionTable, SdrcEndEProp);
  SdrcEndObjects(p->materialTable, SdrcEndMProp);
  SdrcEndObjects(p->restraintTable, SdrcEndRCase);
  SdrcEndObjects(p->loadTable, SdrcEndLCase);
}

// Returns a complete object or null. The memory comes from vsy_Malloc with the constructor run in
// place, so it must be released by vdm_SDRCLibEnd and not by delete.
vdm_SDRCLib* vdm_SDRCLibBegin(void)
{
  void* m = vsy_Malloc(sizeof(vdm_SDRCLib));
  if (!m) {
    vdm_SDRCLibConstruct(nullptr);  // reports the failure
    return nullptr;
  }
  auto* p = ::new (m) vdm_SDRCLib;
  // A null library is the sign that construction failed. The destructor still runs, to match the
  // placement new, before the raw memory is given back.
  if (!p->library) {
    p->~vdm_SDRCLib();
    vsy_Free(m);
    return nullptr;
  }
  return p;
}

// Null is accepted. The destructor is called by hand because vsy_Free only returns the memory.
void vdm_SDRCLibEnd(vdm_SDRCLib* p)
{
  if (!p) return;
  p->~vdm_SDRCLib();
  vsy_Free(p);
}

void vdm_SDRCLibConstruct(vdm_SDRCLib* p)
{
  // Zeroing first means that pointers not yet made are null, which the clean-up of a partial
  // construction depends on. It also wipes anything set earlier, so this must run only on an
  // object that holds nothing.
  if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
  // For a null p the frame gets only null pointers and must return 0, since the lines below use p
  // without a further test.
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 14, "SDRCLib"))
    return;
  vdm_SDRCFileInit(&p->file);
  // Starting values, in force until something else sets them: 6 per node and three dimensions.
  p->nodeDof = 6;
  p->dimension = 3;
  if (!SdrcMakeMembers(p)) {
    // Members go before the frame, the same order as in vdm_SDRCLibDestruct. The error is reported
    // last, when the object has already been taken down.
    SdrcEndMembers(p);
    vdm_LibFrameDestruct(&p->frame);
    vsy_ErrorReport("SDRCLib", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

void vdm_SDRCLibDestruct(vdm_SDRCLib* p)
{
  // With both pointers null the frame was never built or is already gone, so there is nothing to
  // release. This covers the destructor call that follows a failed construction.
  if (!p->library && !p->frame.connorder) return;
  // Closing comes first because it works through the library and the frame, which the following
  // steps take away.
  if (p->frame.open) vdm_SDRCLibClose(p);
  SdrcEndMembers(p);
  vdm_LibFrameDestruct(&p->frame);
}

// Fills the function table so that generic code can drive this library without knowing its type.
// Calls made through df act on p, so p must outlive that use. The null entries are operations this
// library does not offer, such as defining or writing single datasets.
void vdm_SDRCLibDataFun(vdm_SDRCLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_SDRCLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_SDRCLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_SDRCLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_SDRCLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_SDRCLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_SDRCLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_SDRCLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_SDRCLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_SDRCLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_SDRCLibError>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_SDRCLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_SDRCLibWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_SDRCLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_SDRCLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_SDRCLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_SDRCLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  // These four entries are set by slot number, so the number and the function type must agree with
  // the table's layout; the others use named setters.
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_SDRCLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_SDRCLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_SDRCLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_SDRCLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_SDRCLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_SDRCLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_SDRCLibQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_SDRCLibReadDatasetCols>::call);
}

int vdm_SDRCLibError(vdm_SDRCLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

// The frame keeps the whole word; three bits are also copied into members. Those hold the masked
// bit and not 1: flags 0x14 gives doublePrecision 16, linkIndex 4 and complexTogether 0. Test them
// against zero, never against 1.
void vdm_SDRCLibSetFlags(vdm_SDRCLib* p, int flags)
{
  const unsigned bits = unsigned(flags);
  vdm_LibFrameSetFlags(&p->frame, bits);
  p->doublePrecision = int(bits & 0x10u);
  p->linkIndex = int(bits & 0x4u);
  p->complexTogether = int(bits & 0x100000u);
}

void vdm_SDRCLibSetMode(vdm_SDRCLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_SDRCLibSetMode", mode, value);
}

// Refused while open, because vdm_SDRCLibOpen and vdm_SDRCLibClose both branch on the status: a
// change in between would leave the file unclosed or close one that was never opened.
void vdm_SDRCLibSetStatus(vdm_SDRCLib* p, int status)
{
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_SDRCLibSetStatus", SYS_ERROR_OPERATION, "status= %d",
                               status);
  p->frame.status = status;
}

void vdm_SDRCLibSetIdOffset(vdm_SDRCLib* p, int mode, int a, int b, int c)
{
  vdm_LibFrameSetIdOffset(&p->frame, mode, a, b, c);
}

void vdm_SDRCLibSetConnect(vdm_SDRCLib* p, vis_Connect* connect)
{
  vdm_LibFrameSetConnect(&p->frame, "vdm_SDRCLibSetConnect", connect, nullptr);
  // Kept only when set before Open. vdm_SDRCLibClose clears it, so a mesh has to be lent again for
  // the next file.
  if (!p->frame.open) p->externalConnect = connect;
}

// Having a parent changes ownership: SdrcEndMembers then leaves modelData unfreed.
void vdm_SDRCLibSetParent(vdm_SDRCLib* p, vdm_SDRCLib* parent)
{
  p->parent = parent;
}

void vdm_SDRCLibSetSource(vdm_SDRCLib* p, void* source)
{
  p->source = source;
}

void vdm_SDRCLibSetFunction(vdm_SDRCLib* p, int functype, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_SDRCLibSetFunction", functype, fn, data);
}

void vdm_SDRCLibSetProgress(vdm_SDRCLib* p, vdm_LibFrameProgressFn fn, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, fn, data);
}

// Only raises a flag and returns; work in progress stops where it next looks at the flag.
void vdm_SDRCLibAbort(vdm_SDRCLib* p)
{
  p->frame.interrupt = 1;
}

void vdm_SDRCLibGetInteger(vdm_SDRCLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_SDRCLibGetInteger", type, value);
}

void vdm_SDRCLibGetString(vdm_SDRCLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_SDRCLibGetString", type, text);
}

void vdm_SDRCLibGetNumEntities(vdm_SDRCLib* p, int entitytype, int* n)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_SDRCLibGetNumEntities", entitytype, n);
}

// Gives out the library's own pointer, which is null after a close. The caller must not end the
// mesh, and one fetched earlier may be gone once the library closes.
void vdm_SDRCLibGetConnect(vdm_SDRCLib* p, vis_Connect** connect)
{
  *connect = p->connect;
}

void vdm_SDRCLibGetLibrary(vdm_SDRCLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

// Answers 0 whatever is asked, so the caller's value is always set.
void vdm_SDRCLibQueryInt(vdm_SDRCLib*, const void*, int, int* value)
{
  *value = 0;
}

void vdm_SDRCLibGetNumDatasets(vdm_SDRCLib* p, int* n)
{
  vdm_LibFrameGetNumDatasets(&p->frame, n);
}

void vdm_SDRCLibGetNumAttributes(vdm_SDRCLib* p, int idst, int* n)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, n);
}

void vdm_SDRCLibGetAttVal(vdm_SDRCLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_SDRCLibInqDataset(vdm_SDRCLib* p, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_SDRCLibInqAttribute(vdm_SDRCLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

// Does nothing; it exists so that the function table has an entry to call.
void vdm_SDRCLibLibDataset(vdm_SDRCLib*, int, int) {}

void vdm_SDRCLibOpen(vdm_SDRCLib* p, int domain, const char* filename, int type)
{
  const char* fn = "vdm_SDRCLibOpen";
  static const int kTypes[] = {14};
  if (!vdm_LibFrameOpenBegin(&p->frame, fn, domain, filename, type, kTypes, 1)) return;
  // A negative domain carries the index of an appended file: -1 gives 0, -2 gives 1, -3 gives 2.
  // Zero and positive domains give 0.
  p->appendIndex = domain < 0 ? -1 - domain : 0;
  p->frame.open = 14;
  // The name is kept for the writer, and for the reader's refusals that name the file.
  std::strncpy(p->fileName, filename ? filename : "", VDM_SDRCLIB_PATH - 1);
  // strncpy writes no terminator when the name fills the whole count, so the last byte is set by
  // hand.
  p->fileName[VDM_SDRCLIB_PATH - 1] = 0;
  // With any other status no stream is opened and nothing is scanned; the write functions work
  // from the name kept above.
  if (p->frame.status != 1) return;
  int ierr = 0;
  vdm_SDRCFileOpen(&p->file, filename, &ierr);
  if (ierr) return vdm_LibFrameFailText(&p->frame, fn, SYS_ERROR_FILE, "filename= %s", filename);
  vdm_SDRCLibScan(p);
}

// Ends what belongs to the open file and leaves the object ready for another Open. The object
// tables and id maps are not touched here; they go in SdrcEndMembers.
void vdm_SDRCLibClose(vdm_SDRCLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_SDRCLibClose")) return;
  // The locators hold positions in the file being closed, so they are ended together with it.
  if (p->library) vdm_LibraryClearDatasetPtrs(p->library, SdrcEndLocator);
  p->numDatasets = 0;
  // Matches the condition in vdm_SDRCLibOpen: the stream was opened only with status 1.
  if (p->frame.status == 1) vdm_SDRCFileClose(&p->file);
  vis_GridFunEnd(p->gridFun);
  p->gridFun = nullptr;
  vis_GPropEnd(p->gprop);
  p->gprop = nullptr;
  vis_UnitsEnd(p->units);
  p->units = nullptr;
  vdm_SDRCLibFreeSymmetry(p);
  // The frame ends the mesh the scan built unless mode 2 keeps it; a lent one stays.
  vdm_LibFrameRelease(&p->frame);
  p->connect = nullptr;
  p->externalConnect = nullptr;
}

void vdm_SDRCLibAppend(vdm_SDRCLib* p, const char* filename, int type)
{
  const char* fn = "vdm_SDRCLibAppend";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  if (!p->frame.append) {
    // The list is made here so that an appended universal file finds this library as its
    // parent from the first file on.
    p->frame.append = vdm_LibAppendBegin();
    if (!p->frame.append)
      return vdm_LibFrameFailText(&p->frame, fn, SYS_ERROR_MEMORY, "filename= %s", filename);
    // Taken once, before the first file is added, so the offset is the count of this library's own
    // datasets. With 12 of them it stays 12 however many files follow.
    vdm_LibraryGetNumDatasets(p->library, &p->frame.appendoffset);
    vdm_LibAppendSetOffset(p->frame.append, p->frame.appendoffset);
    vdm_LibAppendSetMode(p->frame.append, 1, p->frame.mode1);
    vdm_LibAppendSetStatus(p->frame.append, int(p->frame.flags));
  }
  vdm_LibAppendSetParent(p->frame.append, 14, p);
  vdm_LibFrameAppend(&p->frame, fn, filename, type, p->connect, 1);
  // The appended file may have added datasets to the shared directory, so the cached count is read
  // again.
  vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
}

void vdm_SDRCLibWriteModel(vdm_SDRCLib* p, vis_Model* model)
{
  // Into the file the library was opened on (with a writing status).
  const int code = vis_sdrclwt::WriteModelOnce(model, p->fileName);
  if (code != 0) vdm_LibFrameFail(&p->frame, "vdm_SDRCLibWriteModel", code, "");
}

// Writes by file name like vdm_SDRCLibWriteModel. The writer takes the state before the
// properties, the reverse of this function's order. A nonzero code is passed on as the error.
void vdm_SDRCLibWriteState(vdm_SDRCLib* p, vis_RProp* rprop, vis_State* state)
{
  const int code = vis_sdrclwt::WriteStateOnce(state, rprop, p->fileName);
  if (code != 0) vdm_LibFrameFail(&p->frame, "vdm_SDRCLibWriteState", code, "");
}

// Reads one whole dataset into data. After the frame's checks the sources are tried in order: a
// locator into the file, result sets, model parameters, then model objects. What none of them
// handles goes to vdm_LibFrameClearData.
void vdm_SDRCLibReadDataset(vdm_SDRCLib* p, int idst, void* data)
{
  const char* fn = "vdm_SDRCLibReadDataset";
  if (!vdm_LibFrameReadDataset(&p->frame, fn, idst, data)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  void* ptr = nullptr;
  if (ds) vdm_DatasetGetPtr(ds, &ptr);
  if (ptr) {
    int64_t position = 0;
    int count = 0, kind = 0, layout = 0, dataset = 0, valuetype = 0;
    vdm_SDRCLocatorInq(static_cast<vdm_SDRCLocator*>(ptr), &position, &count, &kind, &layout,
                       &dataset, &valuetype);
    // The colour map was kept in memory, so the file is not read; data must have room for all of
    // colorMap.
    if (kind == 1029) {
      std::memcpy(data, p->colorMap, sizeof p->colorMap);
      return;
    }
    // Count 0 with null cols and layout asks for every column. A locator of some other kind has no
    // reader here, and its data is cleared.
    if (kind == 3000 || kind == 2000 || kind == 4000)
      return vdm_SDRCLibReadResult(p, idst, 0, nullptr, data, nullptr);
    return vdm_LibFrameClearData(&p->frame, idst, data);
  }
  int kind = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetKind(ds, &kind);
  // Tried before the model readers; a nonzero return means the dataset was a result set and has
  // been dealt with.
  if (vdm_SDRCLibReadResultSet(p, ds, kind, 0, nullptr, data, nullptr)) return;
  // Filled by position, so the order here must follow the members of vdm_ModelParams exactly; two
  // swapped values of the same type would compile without complaint.
  const vdm_ModelParams params{p->frame.numnode, p->frame.numelem, p->dimension, p->nodeDof,
                               p->physics,       p->solutionType,  p->plane2D,   p->nonlinear,
                               p->frame.open,    p->title,         p->program,   p->release,
                               p->time,          p->date};
  int64_t lrec = 0;
  if (ds) vdm_DatasetGetLRec(ds, &lrec);
  if (vdm_ReadParamsDataset(&params, kind, lrec, data)) return;
  vdm_DatasetGetNameIds(ds, &id1, &id2, &id3);
  // The empty braces null every member, so an object not assigned below reaches the reader as
  // null.
  vdm_ModelObjects objects{};
  objects.connect = p->connect;
  objects.csys = p->coordSysTable;
  objects.elemsets = p->elemGroupTable;
  objects.nodesets = p->nodeGroupTable;
  objects.mprop = p->materialTable;
  objects.eprop = p->propTable;
  objects.rcase = p->restraintTable;
  objects.lcase = p->loadTable;
  objects.gprop = p->gprop;
  objects.units = p->units;
  int handled = 0;
  vdm_ReadModelDataset(&objects, kind, id1, p->doublePrecision != 0, data, lrec, &handled);
  if (!handled) vdm_LibFrameClearData(&p->frame, idst, data);
}

// Reads selected columns where the dataset supports it and otherwise falls through to a whole
// read. Callers must therefore expect full data for model datasets, the colour map, or a count of
// 0.
void vdm_SDRCLibReadDatasetCols(vdm_SDRCLib* p, int idst, int count, const int* cols, void* data,
                                int64_t* layout)
{
  const char* fn = "vdm_SDRCLibReadDatasetCols";
  if (!vdm_LibFrameReadDatasetCols(&p->frame, fn, idst, count, cols, data, layout, 1)) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(p->library, idst, &ds);
  void* ptr = nullptr;
  if (ds) vdm_DatasetGetPtr(ds, &ptr);
  if (ptr && count > 0) {
    int64_t position = 0;
    int n = 0, kind = 0, shape = 0, dataset = 0, valuetype = 0;
    vdm_SDRCLocatorInq(static_cast<vdm_SDRCLocator*>(ptr), &position, &n, &kind, &shape, &dataset,
                       &valuetype);
    if (kind == 3000 || kind == 2000 || kind == 4000)
      return vdm_SDRCLibReadResult(p, idst, count, cols, data, layout);
  }
  // Datasets without a locator can still be column-selectable result sets, but only for these two
  // kinds. When the reader returns 0, control goes on to the whole read.
  if (!ptr && ds && count > 0) {
    int kind = 0;
    vdm_DatasetGetKind(ds, &kind);
    if ((kind == 5105 || kind == 5106) &&
        vdm_SDRCLibReadResultSet(p, ds, kind, count, cols, data, layout))
      return;
  }
  // Model datasets and the colour map have no columns to select: read whole.
  vdm_SDRCLibReadDataset(p, idst, data);
}

}  // extern "C"
