#include "vdm/vdm_DataFun.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

struct vdm_DataFun {
  int ierr;
  void* obj;
  vdm_DataFunSlot slots[34];
};

namespace {

template <typename F>
F DataFunSlot(vdm_DataFun* df, int i)
{
  return reinterpret_cast<F>(df->slots[i]);
}

}  // namespace

extern "C" {

vdm_DataFun* vdm_DataFunBegin(void)
{
  auto* df = static_cast<vdm_DataFun*>(vsy_Malloc(sizeof(vdm_DataFun)));
  if (!df) {
    vsy_ErrorReport("DataFun", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  df->ierr = 0;
  df->obj = nullptr;
  for (auto& s : df->slots) s = nullptr;
  return df;
}

void vdm_DataFunEnd(vdm_DataFun* df)
{
  vsy_Free(df);
}

int vdm_DataFunError(vdm_DataFun* df)
{
  if (df->slots[14]) {
    const int e = DataFunSlot<int (*)(void*)>(df, 14)(df->obj);
    if (e) return e;
  }
  return vsy_record::takeError(df);
}

void vdm_DataFunSetObj(vdm_DataFun* df, void* obj)
{
  df->obj = obj;
}
void vdm_DataFunGetObj(vdm_DataFun* df, void** obj)
{
  *obj = df->obj;
}

void vdm_DataFunSetSlot(vdm_DataFun* df, int slot, vdm_DataFunSlot func)
{
  if (slot < 1 || slot > 33)
    return vsy_record::reportInt(df, "vdm_DataFunSetSlot", SYS_ERROR_ENUM, "slot= %d", slot);
  df->slots[slot] = func;
}

void vdm_DataFunSetMode(vdm_DataFun* df, int type, int value)
{
  if (df->slots[1]) DataFunSlot<void (*)(void*, int, int)>(df, 1)(df->obj, type, value);
}

void vdm_DataFunSetStatus(vdm_DataFun* df, int flags)
{
  if (df->slots[2]) DataFunSlot<void (*)(void*, int)>(df, 2)(df->obj, flags);
}

void vdm_DataFunOpen(vdm_DataFun* df, int domain, const char* path, int libtype)
{
  if (df->slots[3])
    DataFunSlot<void (*)(void*, int, const char*, int)>(df, 3)(df->obj, domain, path, libtype);
}

void vdm_DataFunClose(vdm_DataFun* df)
{
  if (df->slots[4]) DataFunSlot<void (*)(void*)>(df, 4)(df->obj);
}

void vdm_DataFunGetLibrary(vdm_DataFun* df, vdm_Library** library)
{
  *library = nullptr;
  if (df->slots[7]) DataFunSlot<void (*)(void*, vdm_Library**)>(df, 7)(df->obj, library);
}

void vdm_DataFunReadDataset(vdm_DataFun* df, int idst, void* data)
{
  if (df->slots[9]) DataFunSlot<void (*)(void*, int, void*)>(df, 9)(df->obj, idst, data);
}

void vdm_DataFunSetFunction(vdm_DataFun* df, int a, int b, int c, int d)
{
  if (df->slots[17]) DataFunSlot<void (*)(void*, int, int, int, int)>(df, 17)(df->obj, a, b, c, d);
}

void vdm_DataFunReadDatasetCols(vdm_DataFun* df, int idst, int a, void* b, void* c, void* d)
{
  if (df->slots[33])
    DataFunSlot<void (*)(void*, int, int, void*, void*, void*)>(df, 33)(df->obj, idst, a, b, c, d);
}

}  // extern "C"
