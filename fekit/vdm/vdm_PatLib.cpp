/*
 * Serves Patran files through the common library interface, with `p->frame` keeping the open type,
 * status, error and lent mesh that nearly all entry points consult. Construct comes first, then
 * any settings for result type, columns, status and mesh, since Open acts on them at once. Open
 * picks a reader by file type and result type, and ReadDataset later dispatches on the type Open
 * stored. Writing uses the same Open but leaves the file closed, and the write functions hand the
 * kept path to a separate writer. Close must come before Destruct, which leaves the file and the
 * grid function alone.
 */
#include "vdm/vdm_PatLib.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PatLib_p.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_FwtContract.h"
#include "writers/vis_PatLwt.h"

// Returns 0 when the reader holds no bad field, 1 when one was reported here through the frame,
// and 2 for a field of kind 3, which is not reported here and is left to the caller.
int vdm_PatLib_FailBadField(vdm_PatLib* p, const char* fn, const char* where)
{
  vdm_BadField bad;
  if (!vdm_PatLibioTakeBadField(&p->io, &bad)) return 0;
  if (bad.kind == 3) return 2;
  vdm_LibFrameFailBadField(&p->frame, fn, SYS_ERROR_VALUE, where, &bad, p->path);
  return 1;
}

namespace {

// Ends every object of a table keyed by file id and leaves the table empty.
template <typename T, void (*End)(T*)>
void PatClearTable(vsy_HashTable* table)
{
  // A construction that stopped early leaves its tables null, so a missing table counts as an
  // empty one.
  if (!table) return;
  // The objects are ended while the table still lists them; clearing first would lose the
  // pointers. `End` is a template argument, so the lambda captures nothing and can be passed as a
  // plain function pointer.
  vsy_HashTableForEach(table, [](void* obj) { End(static_cast<T*>(obj)); });
  vsy_HashTableClear(table);
}

// The same, then the table.
template <typename T, void (*End)(T*)>
void PatEndTable(vsy_HashTable*& table)
{
  if (!table) return;
  PatClearTable<T, End>(table);
  vsy_HashTableEnd(table);
  // The table comes in by reference, so this clears the library's own member and a later clear or
  // end finds nothing to do.
  table = nullptr;
}

}  // namespace

// Empties the tables but keeps them for the next read. The node and element sets, the id
// translators and the global property are not touched here.
void vdm_PatLib_ClearModel(vdm_PatLib* p)
{
  PatClearTable<vis_CoordSys, vis_CoordSysEnd>(p->csys);
  PatClearTable<vis_MProp, vis_MPropEnd>(p->mprop);
  PatClearTable<vis_EProp, vis_EPropEnd>(p->eprop);
  PatClearTable<vis_LCase, vis_LCaseEnd>(p->lcase);
  PatClearTable<vis_RCase, vis_RCaseEnd>(p->rcase);
  PatClearTable<vis_ICase, vis_ICaseEnd>(p->icase);
  PatClearTable<vis_MCase, vis_MCaseEnd>(p->mcase);
}

bool vdm_PatLib_Progress(vdm_PatLib* p, const char* text)
{
  vdm_LibFrameSetText(&p->frame, text);
  return vdm_LibFrameProgress(&p->frame) != 0;
}

extern "C" {

vdm_PatLib* vdm_PatLibBegin(void)
{
  auto* p = static_cast<vdm_PatLib*>(vsy_Malloc(sizeof(vdm_PatLib)));
  // Called even when the allocation failed, because Construct is what reports the failure.
  vdm_PatLibConstruct(p);
  // Construct returns nothing, so success is judged by its members: a single null one means memory
  // ran out, and the half-made library is taken down again. A member that Construct newly
  // allocates needs its test here too.
  if (p && (!p->frame.connorder || !p->gprop || !p->nodeids || !p->elemids || !p->mpcnodes ||
            !p->mpcdofs || !p->mpccoefs || !p->elemsets || !p->nodesets || !p->csys || !p->mprop ||
            !p->eprop || !p->lcase || !p->icase || !p->rcase || !p->mcase)) {
    vdm_PatLibDestruct(p);
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_PatLibEnd(vdm_PatLib* p)
{
  if (!p) return;
  vdm_PatLibDestruct(p);
  vsy_Free(p);
}

void vdm_PatLibConstruct(vdm_PatLib* p)
{
  if (p) {
    // Zeroing comes before anything that can fail. Begin's test and the null checks of the table
    // helpers rely on members that were never made being null.
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    vdm_PatLibioInit(&p->io);
    p->six = 6;
    p->dimension = 2;
    // The heat and convection packets set this to 2.
    p->thermal = 1;
    p->reqcols = 6;
    // The map starts as the identity, so value j of an entity is column j of its record until
    // SetResultCols changes it.
    for (int i = 0; i < VDM_PATLIB_MAXCOLS; ++i) p->colmap[i] = i + 1;
    p->resulttype = 2;
    p->quantity = 1;
  }
  // With a null `p` no member address may be formed, so the frame receives null and makes the
  // report itself. A false answer stops here with the members below still null.
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 20, "PatLib"))
    return;
  p->gprop = vis_GPropBegin();
  p->nodeids = vis_IdTranBegin();
  p->elemids = vis_IdTranBegin();
  p->mpcnodes = vsy_IntVecBegin();
  p->mpcdofs = vsy_IntVecBegin();
  p->mpccoefs = vsy_DblVecBegin();
  // The list holds the addresses of the members, so each new table is stored in the library and
  // not in a copy.
  for (vsy_HashTable** t : {&p->elemsets, &p->nodesets, &p->csys, &p->mprop, &p->eprop, &p->lcase,
                            &p->icase, &p->rcase, &p->mcase})
    *t = vsy_HashTableBegin();
}

void vdm_PatLibDestruct(vdm_PatLib* p)
{
  // Destruct closes nothing: an open file and a built mesh go with Close.
  vis_GPropEnd(p->gprop);
  // Pointers are set to null once their objects are ended, so no member is left pointing at freed
  // memory.
  p->gprop = nullptr;
  vis_IdTranEnd(p->nodeids);
  vis_IdTranEnd(p->elemids);
  p->nodeids = p->elemids = nullptr;
  vsy_IntVecEnd(p->mpcnodes);
  vsy_IntVecEnd(p->mpcdofs);
  vsy_DblVecEnd(p->mpccoefs);
  p->mpcnodes = p->mpcdofs = nullptr;
  p->mpccoefs = nullptr;
  vis_IdTranHashTableEnd(p->elemsets);
  vis_IdTranHashTableEnd(p->nodesets);
  p->elemsets = p->nodesets = nullptr;
  PatEndTable<vis_CoordSys, vis_CoordSysEnd>(p->csys);
  PatEndTable<vis_MProp, vis_MPropEnd>(p->mprop);
  PatEndTable<vis_EProp, vis_EPropEnd>(p->eprop);
  PatEndTable<vis_LCase, vis_LCaseEnd>(p->lcase);
  PatEndTable<vis_RCase, vis_RCaseEnd>(p->rcase);
  PatEndTable<vis_ICase, vis_ICaseEnd>(p->icase);
  PatEndTable<vis_MCase, vis_MCaseEnd>(p->mcase);
  vdm_LibFrameDestruct(&p->frame);
}

// Fills the callback table through which generic code drives this library. LibSlot wraps each
// typed function in the signature its slot expects, so a function added to the interface is
// reachable that way only once it is entered here.
void vdm_PatLibDataFun(vdm_PatLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_PatLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_PatLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_PatLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_PatLibClose>::call);
  // Left empty, as is WriteDataset below: the readers define the datasets during Open, and output
  // goes out as a whole model or state.
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_PatLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_PatLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_PatLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_PatLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_PatLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_PatLibError>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_PatLibSetIdOffset>::call);
  vdm_DataFunSetFnSetConnect(df, vdm_LibSlot<vdm_PatLibSetConnect>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_PatLibGetConnect>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_PatLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_PatLibWriteState>::call);
  vdm_DataFunSet(df, 21, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  // Slots 23 to 26 are set by number, which carries no signature, so the function type is spelled
  // out for each.
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_PatLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_PatLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_PatLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_PatLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_PatLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_PatLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_PatLibQueryInt>::call);
}

void vdm_PatLibWriteModel(vdm_PatLib* p, vis_Model* model)
{
  const char* fn = "vdm_PatLibWriteModel";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  if (!model) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_NULLOBJECT, "Model");
  int code = 0;
  // Two failures are told apart: a false result means the writer could not be made, while `code`
  // holds the error of a writer that did run.
  if (!vis_fwt::WriteWith(vis_PatLwtBegin, vis_PatLwtWriteModel, vis_PatLwtError, vis_PatLwtEnd,
                          model, p->path, &code))
    return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  if (code != 0) vdm_LibFrameFail(&p->frame, fn, code, "");
}

void vdm_PatLibWriteState(vdm_PatLib* p, vis_RProp* rprop, vis_State* state)
{
  const char* fn = "vdm_PatLibWriteState";
  if (!vdm_LibFrameIsOpen(&p->frame, fn)) return;
  if (!state || !rprop) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_NULLOBJECT, "State");
  vis_PatLwt* writer = vis_PatLwtBegin();
  if (!writer) return vdm_LibFrameFail(&p->frame, fn, SYS_ERROR_MEMORY, "");
  vis_PatLwtWriteState(writer, state, rprop, p->path);
  // The error is fetched before the writer is ended, because it is kept in the writer.
  const int code = vis_PatLwtError(writer);
  vis_PatLwtEnd(writer);
  if (code != 0) vdm_LibFrameFail(&p->frame, fn, code, "");
}

void vdm_PatLibSetResultCols(vdm_PatLib* p, int ncols, const int* cols)
{
  if (ncols < 1 || ncols > VDM_PATLIB_MAXCOLS || !cols)
    return vdm_LibFrameFailInt(&p->frame, "vdm_PatLibSetResultCols", SYS_ERROR_VALUE, "ncols= %d",
                               ncols);
  // A column outside the record buffer would be read from beyond it.
  for (int i = 0; i < ncols; ++i)
    if (cols[i] < 1 || cols[i] > VDM_PATLIB_MAXCOLS)
      return vdm_LibFrameFailInt(&p->frame, "vdm_PatLibSetResultCols", SYS_ERROR_VALUE,
                                 "column= %d", cols[i]);
  // Entries past `ncols` keep their old values. From the default map, columns {3, 1} give a count
  // of 2 and a map that begins 3, 1, 3, 4.
  p->reqcols = ncols;
  for (int i = 0; i < ncols; ++i) p->colmap[i] = cols[i];
}

// Has to be called before a result file is opened, since Open chooses between the nodal and the
// elemental reader by this type. Quantity and section are stored as given.
void vdm_PatLibSetResultType(vdm_PatLib* p, int type, int quantity, int section)
{
  if (type < 1 || type > 3)
    return vdm_LibFrameFail(&p->frame, "vdm_PatLibSetResultType", SYS_ERROR_ENUM,
                            "Result file type");
  p->resulttype = type;
  p->quantity = quantity;
  p->section = section;
}

void vdm_PatLibSetMode(vdm_PatLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_PatLibSetMode", mode, value);
}

void vdm_PatLibSetFlags(vdm_PatLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  // Bit 0x10 is also kept apart as 0 or 1: flags 0x30 give 1, flags 0x0f give 0.
  p->dbl = (unsigned(flags) & 0x10u) ? 1 : 0;
}

void vdm_PatLibOpen(vdm_PatLib* p, int idomain, const char* path, int type)
{
  const char* fn = "vdm_PatLibOpen";
  vdm_LibFrame* f = &p->frame;
  if (!vdm_LibFrameOpenDomain(f, fn, idomain)) return;
  // A second Open is refused before the path, the library definition or the dataset count change,
  // so the file already open stays usable.
  if (f->open) return vdm_LibFrameFail(f, fn, SYS_ERROR_OPERATION, "Library already open");
  vdm_LibraryDef(p->library, path, type);
  // A null path becomes the empty string, and a path longer than the buffer is cut but still
  // terminated.
  std::snprintf(p->path, sizeof p->path, "%s", path ? path : "");
  // The base name starts after the last slash or backslash: "run/a\b.nod" gives "b.nod", and a
  // path that ends in a separator gives an empty name.
  const char* base = p->path;
  for (const char* c = p->path; *c; ++c)
    if (*c == '/' || *c == '\\') base = c + 1;
  std::snprintf(p->filename, sizeof p->filename, "%s", base);
  p->numdataset = 0;
  // For writing, the open type alone is recorded. That lets WriteModel and WriteState pass their
  // open check, and they take the target from `p->path`.
  if (f->status == 2 && (type == 20 || type == 4)) {
    f->open = type;
    return;
  }
  int fail = 0;
  // The file is tried before the type is judged, so a missing file of an unknown type is reported
  // as a file error.
  vdm_PatLibioOpen(&p->io, path, &fail);
  if (fail) return vdm_LibFrameFailText(f, fn, SYS_ERROR_FILE, "filename= %s", p->path);
  if (type != 20 && type != 4) {
    // The refused file is closed again: nothing else would.
    vdm_PatLibioClose(&p->io);
    return vdm_LibFrameFailInt(f, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
  // Set before the readers run, so that Close still accepts the library after a reader has failed.
  f->open = type;
  if (type == 20) return vdm_PatLib_OpenNEUTRAL(p);
  // SetResultType admits only 1 to 3, so what falls through here is the elemental type.
  if (p->resulttype == 1 || p->resulttype == 2) return vdm_PatLib_OpenNODAL(p);
  vdm_PatLib_OpenELEMENTAL(p);
}

void vdm_PatLibClose(vdm_PatLib* p)
{
  if (!vdm_LibFrameIsOpen(&p->frame, "vdm_PatLibClose")) return;
  p->numdataset = 0;
  vdm_PatLibioClose(&p->io);
  vdm_LibFrameRelease(&p->frame);
  // The grid function lives from Open to Close. It has to be null afterwards, because the element
  // lookup of the load packets tests it before asking for a topology. The tables of materials,
  // properties and cases are not emptied here.
  vis_GridFunEnd(p->gridfun);
  p->gridfun = nullptr;
  p->meshready = 0;
}

void vdm_PatLibGetNumEntities(vdm_PatLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_PatLibGetNumEntities", enttype, count);
}

void vdm_PatLibGetLibrary(vdm_PatLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_PatLibReadDataset(vdm_PatLib* p, int idst, void* data)
{
  if (!vdm_LibFrameReadDataset(&p->frame, "vdm_PatLibReadDataset", idst, data)) return;
  // Datasets count from 0, so an index equal to the count is already past the last one; it returns
  // quietly and leaves `data` alone.
  if (idst >= p->numdataset) return;
  // `open` holds the type given to Open, which decides whether the index means a model object or
  // the single result dataset.
  if (p->frame.open == 20) vdm_PatLib_ReadModelDataset(p, idst, data);
  if (p->frame.open == 4) vdm_PatLib_ReadResultDataset(p, idst, data);
}

void vdm_PatLibSetStatus(vdm_PatLib* p, int status)
{
  // Closed, any status is kept; 2 makes the next Open prepare writing.
  if (p->frame.open)
    return vdm_LibFrameFailInt(&p->frame, "vdm_PatLibSetStatus", SYS_ERROR_OPERATION, "status= %d",
                               status);
  p->frame.status = status;
}

void vdm_PatLibAppend(vdm_PatLib* p, const char* path, int type)
{
  vdm_LibFrameAppend(&p->frame, "vdm_PatLibAppend", path, type, p->frame.connect, 1);
}

int vdm_PatLibError(vdm_PatLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

void vdm_PatLibSetIdOffset(vdm_PatLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_PatLibSetConnect(vdm_PatLib* p, vis_Connect* mesh)
{
  // The mesh has to be lent before a result file is opened, since its ids are what the records are
  // matched with.
  vdm_LibFrameSetConnect(&p->frame, "vdm_PatLibSetConnect", mesh, nullptr);
}

void vdm_PatLibGetConnect(vdm_PatLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&p->frame, mesh);
}

void vdm_PatLibGetAttVal(vdm_PatLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_PatLibGetNumDatasets(vdm_PatLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_PatLibGetNumAttributes(vdm_PatLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_PatLibInqDataset(vdm_PatLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

void vdm_PatLibInqAttribute(vdm_PatLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_PatLibGetInteger(vdm_PatLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_PatLibGetInteger", type, value);
}

void vdm_PatLibGetString(vdm_PatLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_PatLibGetString", type, text);
}

// Answers 0 to every query, whatever is asked.
void vdm_PatLibQueryInt(vdm_PatLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_PatLibSetFunction(vdm_PatLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_PatLibSetFunction", functype, func, data);
}

void vdm_PatLibSetProgress(vdm_PatLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_PatLibInterrupt(vdm_PatLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
