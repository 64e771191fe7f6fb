/*
 * Keeps a table of function pointers plus one instance pointer, and turns each call on the table
 * into a call of the stored function with that instance as first argument. A library is bound by
 * SetObj and by filling slots, through the typed setters or the range-checked Set; the forwarders
 * then read the same slots by fixed number. A setter and its forwarder are tied together only by
 * that number and the function type, so both must change together. Errors come from two places,
 * the bound library through slot 14 and the table's own stored code, and vdm_DataFunError merges
 * them.
 */
#include "vdm/vdm_DataFun.h"

#include "vdm/vdm_Classes.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace {

// Every function pointer is kept as the one generic type vdm_DataFunSlot. C++ guarantees that a
// function pointer cast to another function pointer type and back is unchanged, but calling it
// through the wrong type is undefined, so the forwarder must name the same type the setter took. A
// null f stays null and so empties the slot.
template <typename F>
void DataFunStore(vdm_DataFun* df, int slot, F f)
{
  df->slots[slot] = reinterpret_cast<vdm_DataFunSlot>(f);
}

// Calls the slot as the function type it was stored with; an empty slot
// does nothing.
template <typename F, typename... Args>
void DataFunCall(vdm_DataFun* df, int slot, Args... args)
{
  // F is named by the forwarder, while Args are deduced and passed by value; output arguments are
  // pointers, so results still reach the caller's variables. With an empty slot those variables
  // keep whatever they held before, and no error is recorded.
  if (df->slots[slot]) reinterpret_cast<F>(df->slots[slot])(df->obj, args...);
}

}  // namespace

extern "C" {

vdm_DataFun* vdm_DataFunBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vdm_DataFun));
  if (!mem) {
    // The null record is passed on purpose: Construct reports the memory failure, so the message
    // lives in one place.
    vdm_DataFunConstruct(nullptr);
    return nullptr;
  }
  // Placement new on memory from vsy_Malloc, which is why End runs the destructor by hand and then
  // calls vsy_Free; plain delete would not match.
  auto* df = new (mem) vdm_DataFun;
  return df;
}

void vdm_DataFunEnd(vdm_DataFun* df)
{
  if (!df) return;
  df->~vdm_DataFun();
  vsy_Free(df);
}

// Init touches the slots alone, so the error code and the instance have to be set here before it.
void vdm_DataFunConstruct(vdm_DataFun* df)
{
  if (!df) return vsy_ErrorReport("DataFun", SYS_ERROR_MEMORY, "Creation Failure");
  df->ierr = 0;
  df->obj = nullptr;
  vdm_DataFunInit(df);
}

// Clears the stored error only. The instance and slots stay as they are, and the bound library is
// not called.
void vdm_DataFunDestruct(vdm_DataFun* df)
{
  df->ierr = 0;
}

// The library's code wins and the table's own waits for a later call. With 4 from slot 14 and 2
// stored in the table, this answers 4; once the library answers 0, the next call gives 2, and the
// one after that 0.
int vdm_DataFunError(vdm_DataFun* df)
{
  if (df->slots[14]) {
    const int e = reinterpret_cast<vdm_DataFunErrorFn>(df->slots[14])(df->obj);
    if (e) return e;
  }
  return vsy_record::takeError(df);
}

void vdm_DataFunInit(vdm_DataFun* df)
{
  for (auto& s : df->slots) s = nullptr;
}

// Stores the pointer without taking ownership, so the instance must outlive every forwarded call.
// Slots are not touched: binding an instance of another library type also needs its slots
// replaced.
void vdm_DataFunSetObj(vdm_DataFun* df, void* obj)
{
  df->obj = obj;
}
void vdm_DataFunGetObj(vdm_DataFun* df, void** obj)
{
  *obj = df->obj;
}

// Slots 22 to 27 have no typed setter and are filled through here, where the compiler cannot check
// the signature; the caller must cast from exactly the slot's function type.
void vdm_DataFunSet(vdm_DataFun* df, int type, vdm_DataFunSlot func)
{
  // Slot numbers index the array directly, so 1 and 33 are accepted while 0 and 34 are reported.
  if (type < 1 || type > 33)
    return vsy_record::reportInt(df, "vdm_DataFunSet", SYS_ERROR_ENUM, "type= %d", type);
  df->slots[type] = func;
}

void vdm_DataFunGet(vdm_DataFun* df, int type, vdm_DataFunSlot* func)
{
  // On a bad number *func is left unwritten, so a caller should set it beforehand; an empty slot
  // gives null.
  if (type < 1 || type > 33)
    return vsy_record::reportInt(df, "vdm_DataFunGet", SYS_ERROR_ENUM, "type= %d", type);
  *func = df->slots[type];
}

void vdm_DataFunCopy(vdm_DataFun* df, vdm_DataFun* from)
{
  // memcpy must not be given overlapping regions, which a copy onto itself would do.
  if (df == from) return;
  df->obj = from->obj;
  // Copies the whole array, empty slots included, so nothing of the old binding survives. Both
  // tables then drive the same instance.
  std::memcpy(df->slots, from->slots, sizeof df->slots);
}

void vdm_DataFunSetFnSetMode(vdm_DataFun* df, vdm_DataFunSetModeFn f)
{
  DataFunStore(df, 1, f);
}
void vdm_DataFunSetFnSetFlags(vdm_DataFun* df, vdm_DataFunSetFlagsFn f)
{
  DataFunStore(df, 2, f);
}
void vdm_DataFunSetFnOpen(vdm_DataFun* df, vdm_DataFunOpenFn f)
{
  DataFunStore(df, 3, f);
}
void vdm_DataFunSetFnClose(vdm_DataFun* df, vdm_DataFunCloseFn f)
{
  DataFunStore(df, 4, f);
}
void vdm_DataFunSetFnDefDataset(vdm_DataFun* df, vdm_DataFunDefDatasetFn f)
{
  DataFunStore(df, 5, f);
}
void vdm_DataFunSetFnGetNumEntities(vdm_DataFun* df, vdm_DataFunGetNumEntitiesFn f)
{
  DataFunStore(df, 6, f);
}
void vdm_DataFunSetFnGetLibrary(vdm_DataFun* df, vdm_DataFunGetLibraryFn f)
{
  DataFunStore(df, 7, f);
}
void vdm_DataFunSetFnWriteDataset(vdm_DataFun* df, vdm_DataFunWriteDatasetFn f)
{
  DataFunStore(df, 8, f);
}
void vdm_DataFunSetFnReadDataset(vdm_DataFun* df, vdm_DataFunReadDatasetFn f)
{
  DataFunStore(df, 9, f);
}
void vdm_DataFunSetFnUpdate(vdm_DataFun* df, vdm_DataFunUpdateFn f)
{
  DataFunStore(df, 10, f);
}
void vdm_DataFunSetFnSetStatus(vdm_DataFun* df, vdm_DataFunSetStatusFn f)
{
  DataFunStore(df, 11, f);
}
// No forwarder calls slot 12; what is stored here can only be fetched again with vdm_DataFunGet.
void vdm_DataFunSetFnUnused(vdm_DataFun* df, vdm_DataFunSlot f)
{
  DataFunStore(df, 12, f);
}
void vdm_DataFunSetFnAppend(vdm_DataFun* df, vdm_DataFunAppendFn f)
{
  DataFunStore(df, 13, f);
}
// Slot 14 is called by vdm_DataFunError, not by a forwarder of its own, and is the one slot whose
// return value is used.
void vdm_DataFunSetFnError(vdm_DataFun* df, vdm_DataFunErrorFn f)
{
  DataFunStore(df, 14, f);
}
void vdm_DataFunSetFnWriteModel(vdm_DataFun* df, vdm_DataFunWriteModelFn f)
{
  DataFunStore(df, 15, f);
}
void vdm_DataFunSetFnWriteState(vdm_DataFun* df, vdm_DataFunWriteStateFn f)
{
  DataFunStore(df, 16, f);
}
void vdm_DataFunSetFnSetIdOffset(vdm_DataFun* df, vdm_DataFunSetIdOffsetFn f)
{
  DataFunStore(df, 17, f);
}
void vdm_DataFunSetFnSetConnect(vdm_DataFun* df, vdm_DataFunSetConnectFn f)
{
  DataFunStore(df, 18, f);
}
void vdm_DataFunSetFnGetConnect(vdm_DataFun* df, vdm_DataFunGetConnectFn f)
{
  DataFunStore(df, 19, f);
}
void vdm_DataFunSetFnLibDataset(vdm_DataFun* df, vdm_DataFunLibDatasetFn f)
{
  DataFunStore(df, 20, f);
}
void vdm_DataFunSetFnDefAttribute(vdm_DataFun* df, vdm_DataFunDefAttributeFn f)
{
  DataFunStore(df, 21, f);
}
void vdm_DataFunSetFnGetInteger(vdm_DataFun* df, vdm_DataFunGetIntegerFn f)
{
  DataFunStore(df, 28, f);
}
void vdm_DataFunSetFnGetString(vdm_DataFun* df, vdm_DataFunGetStringFn f)
{
  DataFunStore(df, 29, f);
}
void vdm_DataFunSetFnQueryInt(vdm_DataFun* df, vdm_DataFunQueryIntFn f)
{
  DataFunStore(df, 30, f);
}
void vdm_DataFunSetFnBeginGroup(vdm_DataFun* df, vdm_DataFunBeginGroupFn f)
{
  DataFunStore(df, 31, f);
}
void vdm_DataFunSetFnEndGroup(vdm_DataFun* df, vdm_DataFunEndGroupFn f)
{
  DataFunStore(df, 32, f);
}
void vdm_DataFunSetFnReadDatasetCols(vdm_DataFun* df, vdm_DataFunReadDatasetColsFn f)
{
  DataFunStore(df, 33, f);
}

void vdm_DataFunSetMode(vdm_DataFun* df, int mode, int value)
{
  DataFunCall<vdm_DataFunSetModeFn>(df, 1, mode, value);
}
void vdm_DataFunSetFlags(vdm_DataFun* df, int flags)
{
  DataFunCall<vdm_DataFunSetFlagsFn>(df, 2, flags);
}
void vdm_DataFunOpen(vdm_DataFun* df, int domain, const char* path, int libtype)
{
  DataFunCall<vdm_DataFunOpenFn>(df, 3, domain, path, libtype);
}
// The instance and slots stay bound afterwards; only the library's own close function runs.
void vdm_DataFunClose(vdm_DataFun* df)
{
  DataFunCall<vdm_DataFunCloseFn>(df, 4);
}
void vdm_DataFunDefDataset(vdm_DataFun* df, const char* name, int64_t lrec, int nrow, int ncol,
                           int type, int* idst)
{
  DataFunCall<vdm_DataFunDefDatasetFn>(df, 5, name, lrec, nrow, ncol, type, idst);
}
void vdm_DataFunGetNumEntities(vdm_DataFun* df, int enttype, int* num)
{
  DataFunCall<vdm_DataFunGetNumEntitiesFn>(df, 6, enttype, num);
}
void vdm_DataFunGetLibrary(vdm_DataFun* df, vdm_Library** library)
{
  *library = nullptr;
  // The null set just above makes an empty slot 7 distinguishable from a served one.
  DataFunCall<vdm_DataFunGetLibraryFn>(df, 7, library);
}
void vdm_DataFunWriteDataset(vdm_DataFun* df, int idst, const void* data)
{
  DataFunCall<vdm_DataFunWriteDatasetFn>(df, 8, idst, data);
}
void vdm_DataFunReadDataset(vdm_DataFun* df, int idst, void* data)
{
  DataFunCall<vdm_DataFunReadDatasetFn>(df, 9, idst, data);
}
void vdm_DataFunUpdate(vdm_DataFun* df)
{
  DataFunCall<vdm_DataFunUpdateFn>(df, 10);
}
void vdm_DataFunSetStatus(vdm_DataFun* df, int status)
{
  DataFunCall<vdm_DataFunSetStatusFn>(df, 11, status);
}
void vdm_DataFunAppend(vdm_DataFun* df, const char* path, int libtype)
{
  DataFunCall<vdm_DataFunAppendFn>(df, 13, path, libtype);
}
void vdm_DataFunWriteModel(vdm_DataFun* df, vis_Model* model)
{
  DataFunCall<vdm_DataFunWriteModelFn>(df, 15, model);
}
void vdm_DataFunWriteState(vdm_DataFun* df, vis_RProp* request, vis_State* state)
{
  DataFunCall<vdm_DataFunWriteStateFn>(df, 16, request, state);
}
void vdm_DataFunSetIdOffset(vdm_DataFun* df, int mode, int offset1, int offset2, int offset3)
{
  DataFunCall<vdm_DataFunSetIdOffsetFn>(df, 17, mode, offset1, offset2, offset3);
}
void vdm_DataFunSetConnect(vdm_DataFun* df, vis_Connect* connect)
{
  DataFunCall<vdm_DataFunSetConnectFn>(df, 18, connect);
}
// Unlike GetLibrary, nothing is preset: with slot 19 empty, *connect keeps the caller's value.
void vdm_DataFunGetConnect(vdm_DataFun* df, vis_Connect** connect)
{
  DataFunCall<vdm_DataFunGetConnectFn>(df, 19, connect);
}
void vdm_DataFunLibDataset(vdm_DataFun* df, int oper, int idst)
{
  DataFunCall<vdm_DataFunLibDatasetFn>(df, 20, oper, idst);
}
void vdm_DataFunDefAttribute(vdm_DataFun* df, int idst, const char* name, int len, int type,
                             int* iatt)
{
  DataFunCall<vdm_DataFunDefAttributeFn>(df, 21, idst, name, len, type, iatt);
}
void vdm_DataFunSetAttVal(vdm_DataFun* df, int idst, int iatt, const void* value)
{
  DataFunCall<vdm_DataFunSetAttValFn>(df, 22, idst, iatt, value);
}
void vdm_DataFunGetAttVal(vdm_DataFun* df, int idst, int iatt, void* value)
{
  DataFunCall<vdm_DataFunGetAttValFn>(df, 23, idst, iatt, value);
}
void vdm_DataFunGetNumDatasets(vdm_DataFun* df, int* num)
{
  DataFunCall<vdm_DataFunGetNumDatasetsFn>(df, 24, num);
}
void vdm_DataFunGetNumAttributes(vdm_DataFun* df, int idst, int* num)
{
  DataFunCall<vdm_DataFunGetNumAttributesFn>(df, 25, idst, num);
}
void vdm_DataFunInqDataset(vdm_DataFun* df, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type)
{
  DataFunCall<vdm_DataFunInqDatasetFn>(df, 26, idst, name, lrec, nrow, ncol, type);
}
void vdm_DataFunInqAttribute(vdm_DataFun* df, int idst, int iatt, char* name, int* len, int* type)
{
  DataFunCall<vdm_DataFunInqAttributeFn>(df, 27, idst, iatt, name, len, type);
}
void vdm_DataFunGetInteger(vdm_DataFun* df, int type, int* values)
{
  DataFunCall<vdm_DataFunGetIntegerFn>(df, 28, type, values);
}
void vdm_DataFunGetString(vdm_DataFun* df, int type, char* text)
{
  DataFunCall<vdm_DataFunGetStringFn>(df, 29, type, text);
}
void vdm_DataFunQueryInt(vdm_DataFun* df, const void* what, int which, int* result)
{
  DataFunCall<vdm_DataFunQueryIntFn>(df, 30, what, which, result);
}
void vdm_DataFunBeginGroup(vdm_DataFun* df, const char* title)
{
  DataFunCall<vdm_DataFunBeginGroupFn>(df, 31, title);
}
void vdm_DataFunEndGroup(vdm_DataFun* df)
{
  DataFunCall<vdm_DataFunEndGroupFn>(df, 32);
}
void vdm_DataFunReadDatasetCols(vdm_DataFun* df, int idst, int ncols, const int* cols, void* data,
                                int64_t* offsets)
{
  DataFunCall<vdm_DataFunReadDatasetColsFn>(df, 33, idst, ncols, cols, data, offsets);
}

void vdm_DataFunSetAttribute(vdm_DataFun* df, int idst, const char* name, int count, int type,
                             const void* value)
{
  // A string's length includes its terminator, so "abc" gives 4 whatever count says; other types
  // pass count through. For type 3 value must be a non-null, terminated string.
  const int length = type == 3 ? int(std::strlen(static_cast<const char*>(value))) + 1 : count;
  // Stays -1 when slot 21 is empty or its function writes no index, and the check below then skips
  // storing the value.
  int iatt = -1;
  vdm_DataFunDefAttribute(df, idst, name, length, type, &iatt);
  if (iatt < 0) return;
  vdm_DataFunSetAttVal(df, idst, iatt, value);
}

}  // extern "C"
