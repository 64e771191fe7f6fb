/*
 * Presents a result-file library whose Open ends in a refusal, while the query and read calls are
 * passed on to the shared frame in p->frame, do nothing or answer 0. Construct builds the frame
 * first, then the tables and blank texts, and Destruct takes them down in the opposite order, the
 * frame last. Begin and End wrap these two with the allocation. A caller normally reaches the
 * functions through the table that DataFun fills, so a signature here has to stay in step with its
 * slot there.
 */
#include "vdm/vdm_QUVLib.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <cstring>

namespace {

// Gives vis_EPropEnd the void pointer signature that vsy_HashTableForEach calls for each stored
// item.
void QUVEndEProp(void* prop)
{
  vis_EPropEnd(static_cast<vis_EProp*>(prop));
}

// Writes n blanks and a closing zero, so text must hold n + 1 bytes: the titles are 81 long for n
// = 80, the version 13 for n = 12.
void QUVBlankText(char* text, int n)
{
  std::memset(text, ' ', size_t(n));
  text[n] = 0;
}

}  // namespace

extern "C" {

vdm_QUVLib* vdm_QUVLibBegin(void)
{
  // The memory may hold anything until Construct has run, and a failed allocation is passed on as
  // null so that Construct reports it.
  auto* p = static_cast<vdm_QUVLib*>(vsy_Malloc(sizeof(vdm_QUVLib)));
  vdm_QUVLibConstruct(p);
  // Construct returns nothing, so a null library pointer is the sign that it failed. Only the
  // memory is left to free then; going through End would destruct a second time.
  if (p && !p->library) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vdm_QUVLibEnd(vdm_QUVLib* p)
{
  // The null test belongs here because Destruct reads through p at once.
  if (!p) return;
  vdm_QUVLibDestruct(p);
  vsy_Free(p);
}

void vdm_QUVLibConstruct(vdm_QUVLib* p)
{
  // A null p must not have its members' addresses taken, so null is handed on in their place. When
  // the frame refuses, none of the fields below have been set, and Destruct must not be run on
  // them.
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 15, "QUVLib"))
    return;
  p->dbl = 0;
  bool made = true;
  // The call stands before "&& made" so that it runs even after an earlier failure. With the
  // operands swapped, a failed first dictionary would leave the second pointer unset, and Destruct
  // would then read garbage.
  for (vsy_Dictionary*& d : p->dict) made = (d = vsy_DictionaryBegin()) != nullptr && made;
  for (vsy_HashTable*& h : p->hash) made = (h = vsy_HashTableBegin()) != nullptr && made;
  QUVBlankText(p->title[0], 80);
  QUVBlankText(p->title[1], 80);
  QUVBlankText(p->version, 12);
  // One failure among the seven containers undoes the whole object, before the error is reported.
  if (!made) {
    vdm_QUVLibDestruct(p);
    vsy_ErrorReport("QUVLib", SYS_ERROR_MEMORY, "Creation Failure");
  }
}

void vdm_QUVLibDestruct(vdm_QUVLib* p)
{
  // The library never opens; an open one would be closed first all the same.
  if (p->frame.open) vdm_LibFrameRelease(&p->frame);
  // The loop variable is a reference to the array element, so the null is stored in p->dict itself
  // and no stale pointer remains.
  for (vsy_Dictionary*& d : p->dict) {
    vsy_DictionaryEnd(d);
    d = nullptr;
  }
  // Tables 0 and 1 hold id translations and have an end function of their own; 2 to 4 are ended as
  // plain hash tables below.
  vis_IdTranHashTableEnd(p->hash[0]);
  vis_IdTranHashTableEnd(p->hash[1]);
  // The properties are ended before their table, since afterwards nothing would lead to them. The
  // table can be null here when Construct failed part way.
  if (p->hash[2]) vsy_HashTableForEach(p->hash[2], QUVEndEProp);
  for (int i = 2; i < 5; ++i) vsy_HashTableEnd(p->hash[i]);
  for (vsy_HashTable*& h : p->hash) h = nullptr;
  // The frame goes last because the release above still works on it.
  vdm_LibFrameDestruct(&p->frame);
}

// Binds p and its functions to df. A null entry marks an operation this library does not offer,
// whereas WriteModel, WriteState and LibDataset are bound to empty functions and can be called
// without effect.
void vdm_QUVLibDataFun(vdm_QUVLib* p, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, p);
  vdm_DataFunSetFnSetMode(df, vdm_LibSlot<vdm_QUVLibSetMode>::call);
  vdm_DataFunSetFnSetFlags(df, vdm_LibSlot<vdm_QUVLibSetFlags>::call);
  vdm_DataFunSetFnOpen(df, vdm_LibSlot<vdm_QUVLibOpen>::call);
  vdm_DataFunSetFnClose(df, vdm_LibSlot<vdm_QUVLibClose>::call);
  vdm_DataFunSetFnDefDataset(df, nullptr);
  vdm_DataFunSetFnGetNumEntities(df, vdm_LibSlot<vdm_QUVLibGetNumEntities>::call);
  vdm_DataFunSetFnGetLibrary(df, vdm_LibSlot<vdm_QUVLibGetLibrary>::call);
  vdm_DataFunSetFnWriteDataset(df, nullptr);
  vdm_DataFunSetFnReadDataset(df, vdm_LibSlot<vdm_QUVLibReadDataset>::call);
  vdm_DataFunSetFnSetStatus(df, vdm_LibSlot<vdm_QUVLibSetStatus>::call);
  vdm_DataFunSetFnAppend(df, vdm_LibSlot<vdm_QUVLibAppend>::call);
  vdm_DataFunSetFnError(df, vdm_LibSlot<vdm_QUVLibError>::call);
  vdm_DataFunSetFnWriteModel(df, vdm_LibSlot<vdm_QUVLibWriteModel>::call);
  vdm_DataFunSetFnWriteState(df, vdm_LibSlot<vdm_QUVLibWriteState>::call);
  vdm_DataFunSetFnSetIdOffset(df, vdm_LibSlot<vdm_QUVLibSetIdOffset>::call);
  vdm_DataFunSetFnGetConnect(df, vdm_LibSlot<vdm_QUVLibGetConnect>::call);
  vdm_DataFunSetFnLibDataset(df, vdm_LibSlot<vdm_QUVLibLibDataset>::call);
  vdm_DataFunSetFnDefAttribute(df, nullptr);
  vdm_DataFunSet(df, 22, nullptr);
  // Slots 23 to 26 are set by number, with the function type spelled out, so number and type must
  // be changed together.
  vdm_LibSlotSet<vdm_DataFunGetAttValFn, vdm_QUVLibGetAttVal>(df, 23);
  vdm_LibSlotSet<vdm_DataFunGetNumDatasetsFn, vdm_QUVLibGetNumDatasets>(df, 24);
  vdm_LibSlotSet<vdm_DataFunGetNumAttributesFn, vdm_QUVLibGetNumAttributes>(df, 25);
  vdm_LibSlotSet<vdm_DataFunInqDatasetFn, vdm_QUVLibInqDataset>(df, 26);
  vdm_DataFunSetFnGetInteger(df, vdm_LibSlot<vdm_QUVLibGetInteger>::call);
  vdm_DataFunSetFnGetString(df, vdm_LibSlot<vdm_QUVLibGetString>::call);
  vdm_DataFunSetFnQueryInt(df, vdm_LibSlot<vdm_QUVLibQueryInt>::call);
  vdm_DataFunSetFnReadDatasetCols(df, vdm_LibSlot<vdm_QUVLibReadDatasetCols>::call);
}

void vdm_QUVLibSetMode(vdm_QUVLib* p, int mode, int value)
{
  vdm_LibFrameSetMode(&p->frame, "vdm_QUVLibSetMode", mode, value);
}

void vdm_QUVLibSetFlags(vdm_QUVLib* p, int flags)
{
  vdm_LibFrameSetFlags(&p->frame, unsigned(flags));
  // Each call replaces the earlier setting: flags 0x12 gives dbl 1, and a later 0x02 gives 0
  // again.
  p->dbl = (unsigned(flags) & 0x10u) != 0;
}

// The frame's own checks come first, so a call it refuses gets the frame's error and not the one
// about missing support. The path is left unnamed because it is not used.
void vdm_QUVLibOpen(vdm_QUVLib* p, int idomain, const char*, int type)
{
  if (!vdm_LibFrameOpenDomain(&p->frame, "vdm_QUVLibOpen", idomain)) return;
  vdm_LibFrameFail(&p->frame, "vdm_QUVLibOpen", SYS_ERROR_FILE,
                   type == 39 ? "QOZ_LIBAPI_HDF5 support not compiled"
                              : "QOZ_LIBAPI_QUVDSY support not compiled");
}

void vdm_QUVLibClose(vdm_QUVLib* p)
{
  // IsOpen is given the function name for its report; the release is reached only with an open
  // library.
  if (vdm_LibFrameIsOpen(&p->frame, "vdm_QUVLibClose")) vdm_LibFrameRelease(&p->frame);
}

void vdm_QUVLibGetNumEntities(vdm_QUVLib* p, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(&p->frame, "vdm_QUVLibGetNumEntities", enttype, count);
}

void vdm_QUVLibGetLibrary(vdm_QUVLib* p, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(&p->frame, library);
}

void vdm_QUVLibReadDataset(vdm_QUVLib* p, int idst, void* data)
{
  // Only datasets of appended files exist; the library has none of its own.
  vdm_LibFrameReadDataset(&p->frame, "vdm_QUVLibReadDataset", idst, data);
}

void vdm_QUVLibSetStatus(vdm_QUVLib* p, int status)
{
  vdm_LibFrameSetStatus(&p->frame, "vdm_QUVLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}

void vdm_QUVLibAppend(vdm_QUVLib* p, const char* path, int type)
{
  // The frame's own connect is passed back to it as the mesh for the appended file.
  vdm_LibFrameAppend(&p->frame, "vdm_QUVLibAppend", path, type, p->frame.connect, 1);
}

int vdm_QUVLibError(vdm_QUVLib* p)
{
  return vdm_LibFrameError(&p->frame);
}

// The empty body leaves the caller's model untouched, so nothing in it may be taken as filled
// after the call.
void vdm_QUVLibWriteModel(vdm_QUVLib*, vis_Model*) {}

void vdm_QUVLibWriteState(vdm_QUVLib*, vis_RProp*, vis_State*) {}

void vdm_QUVLibSetIdOffset(vdm_QUVLib* p, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(&p->frame, rule, o1, o2, o3);
}

void vdm_QUVLibGetConnect(vdm_QUVLib* p, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(&p->frame, mesh);
}

void vdm_QUVLibLibDataset(vdm_QUVLib*, int, int) {}

void vdm_QUVLibGetAttVal(vdm_QUVLib* p, int idst, int iatt, void* value)
{
  vdm_LibFrameGetAttVal(&p->frame, idst, iatt, value);
}

void vdm_QUVLibGetNumDatasets(vdm_QUVLib* p, int* count)
{
  vdm_LibFrameGetNumDatasets(&p->frame, count);
}

void vdm_QUVLibGetNumAttributes(vdm_QUVLib* p, int idst, int* count)
{
  vdm_LibFrameGetNumAttributes(&p->frame, idst, count);
}

void vdm_QUVLibInqDataset(vdm_QUVLib* p, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                          int* type)
{
  vdm_LibFrameInqDataset(&p->frame, idst, name, lrec, nrow, ncol, type);
}

// DataFun does not bind this one, so it is reached only by a direct call.
void vdm_QUVLibInqAttribute(vdm_QUVLib* p, int idst, int iatt, char* name, int* length, int* type)
{
  vdm_LibFrameInqAttribute(&p->frame, idst, iatt, name, length, type);
}

void vdm_QUVLibGetInteger(vdm_QUVLib* p, int type, int* value)
{
  vdm_LibFrameGetInteger(&p->frame, "vdm_QUVLibGetInteger", type, value);
}

void vdm_QUVLibGetString(vdm_QUVLib* p, int type, char* text)
{
  vdm_LibFrameGetString(&p->frame, "vdm_QUVLibGetString", type, text);
}

// Answers 0 to every question without looking at it; answer must not be null.
void vdm_QUVLibQueryInt(vdm_QUVLib*, const void*, int, int* answer)
{
  *answer = 0;
}

void vdm_QUVLibReadDatasetCols(vdm_QUVLib* p, int idst, int nids, const int* ids, void* data,
                               int64_t* positions)
{
  vdm_LibFrameReadDatasetCols(&p->frame, "vdm_QUVLibReadDatasetCols", idst, nids, ids, data,
                              positions, 1);
}

// This function, SetProgress and Interrupt have no slot in DataFun either and need the library
// pointer itself.
void vdm_QUVLibSetFunction(vdm_QUVLib* p, int functype, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetFunction(&p->frame, "vdm_QUVLibSetFunction", functype, func, data);
}

void vdm_QUVLibSetProgress(vdm_QUVLib* p, vdm_LibFrameProgressFn func, void* data)
{
  vdm_LibFrameSetProgress(&p->frame, func, data);
}

void vdm_QUVLibInterrupt(vdm_QUVLib* p)
{
  vdm_LibFrameInterrupt(&p->frame);
}

}  // extern "C"
