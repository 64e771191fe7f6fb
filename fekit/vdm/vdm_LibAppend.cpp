#include "vdm/vdm_LibAppend.h"

#include "vdm/vdm_MemLib.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_STARCCMLib.h"
#include "vdm/vdm_TecplotLib.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <array>
#include <mutex>

namespace {

constexpr int kMaxType = 99;
vdm_LibAppendType g_types[kMaxType + 1];
bool g_registered[kMaxType + 1];

struct Entry {
  int libtype;
  int first;
  int end;
  vdm_DataFun* df;
  void* lib;
};

const vdm_LibAppendType* TypeOf(int libtype)
{
  return libtype >= 1 && libtype <= kMaxType && g_registered[libtype] ? &g_types[libtype] : nullptr;
}

void Destroy(Entry* e)
{
  if (e->libtype) {
    vdm_DataFunClose(e->df);
    if (const vdm_LibAppendType* t = TypeOf(e->libtype)) t->end(e->lib);
  }
  vdm_DataFunEnd(e->df);
  vsy_Free(e);
}

// The kit's own libraries an appended file can be opened with, registered
// once by the first vdm_LibAppendBegin; a type registered before keeps its
// registration. A type without a row stays unknown (code 2).
struct KitAppendRow {
  int libtype;
  vdm_LibAppendType type;
};

void* BeginNat()
{
  return vdm_NatLibBegin();
}
void EndNat(void* lib)
{
  vdm_NatLibEnd(static_cast<vdm_NatLib*>(lib));
}
void BindNat(void* lib, vdm_DataFun* df)
{
  vdm_NatLibDataFun(static_cast<vdm_NatLib*>(lib), df);
}
void ConnectNat(void* lib, vis_Connect* mesh)
{
  vdm_NatLibSetConnect(static_cast<vdm_NatLib*>(lib), mesh);
}

void* BeginSTARCCM()
{
  return vdm_STARCCMLibBegin();
}
void EndSTARCCM(void* lib)
{
  vdm_STARCCMLibEnd(static_cast<vdm_STARCCMLib*>(lib));
}
void BindSTARCCM(void* lib, vdm_DataFun* df)
{
  vdm_STARCCMLibDataFun(static_cast<vdm_STARCCMLib*>(lib), df);
}
void ConnectSTARCCM(void* lib, vis_Connect* mesh)
{
  vdm_STARCCMLibSetConnect(static_cast<vdm_STARCCMLib*>(lib), mesh);
}

void* BeginNAS()
{
  return vdm_NASLibBegin();
}
void EndNAS(void* lib)
{
  vdm_NASLibEnd(static_cast<vdm_NASLib*>(lib));
}
void BindNAS(void* lib, vdm_DataFun* df)
{
  vdm_NASLibDataFun(static_cast<vdm_NASLib*>(lib), df);
}
void ConnectNAS(void* lib, vis_Connect* mesh)
{
  vdm_NASLibSetConnect(static_cast<vdm_NASLib*>(lib), mesh);
}

void* BeginMem()
{
  return vdm_MemLibBegin();
}
void EndMem(void* lib)
{
  vdm_MemLibEnd(static_cast<vdm_MemLib*>(lib));
}
void BindMem(void* lib, vdm_DataFun* df)
{
  vdm_MemLibDataFun(static_cast<vdm_MemLib*>(lib), df);
}
void ConnectMem(void* lib, vis_Connect* mesh)
{
  vdm_MemLibSetConnect(static_cast<vdm_MemLib*>(lib), mesh);
}

void* BeginCGNS()
{
  return vdm_CGNSVLibBegin();
}
void EndCGNS(void* lib)
{
  vdm_CGNSVLibEnd(static_cast<vdm_CGNSVLib*>(lib));
}
void BindCGNS(void* lib, vdm_DataFun* df)
{
  vdm_CGNSVLibDataFun(static_cast<vdm_CGNSVLib*>(lib), df);
}
void ConnectCGNS(void* lib, vis_Connect* mesh)
{
  vdm_CGNSVLibSetConnect(static_cast<vdm_CGNSVLib*>(lib), mesh);
}

void* BeginTecplot()
{
  return vdm_TecplotLibBegin();
}
void EndTecplot(void* lib)
{
  vdm_TecplotLibEnd(static_cast<vdm_TecplotLib*>(lib));
}
void BindTecplot(void* lib, vdm_DataFun* df)
{
  vdm_TecplotLibDataFun(static_cast<vdm_TecplotLib*>(lib), df);
}
void ConnectTecplot(void* lib, vis_Connect* mesh)
{
  vdm_TecplotLibSetConnect(static_cast<vdm_TecplotLib*>(lib), mesh);
}

const std::array<KitAppendRow, 7> kKitAppendRows = {{
    {1, {BeginNat, EndNat, BindNat, ConnectNat, 0, nullptr}},
    {10, {BeginNAS, EndNAS, BindNAS, ConnectNAS, 0, nullptr}},
    {33, {BeginNAS, EndNAS, BindNAS, ConnectNAS, 0, nullptr}},
    {26, {BeginCGNS, EndCGNS, BindCGNS, ConnectCGNS, 0, nullptr}},
    {23, {BeginTecplot, EndTecplot, BindTecplot, ConnectTecplot, 0, nullptr}},
    {29, {BeginSTARCCM, EndSTARCCM, BindSTARCCM, ConnectSTARCCM, 0, nullptr}},
    {55, {BeginMem, EndMem, BindMem, ConnectMem, 1, nullptr}},
}};

void RegisterKitAppendTypes()
{
  static std::once_flag once;
  std::call_once(once, [] {
    for (const KitAppendRow& row : kKitAppendRows)
      if (!TypeOf(row.libtype)) vdm_LibAppendRegister(row.libtype, &row.type);
  });
}

}  // namespace

struct vdm_LibAppend {
  int ierr;
  int offset;
  int count;
  int flags;
  int mode;
  int fun[4];
  vsy_List* entries;
  int parenttype;
  void* parent;
};

namespace {

template <typename Call>
void Forward(vdm_LibAppend* p, int idst, Call call)
{
  for (int i = 0; i < p->count; ++i) {
    void* obj = nullptr;
    vsy_ListGet(p->entries, i, &obj);
    auto* e = static_cast<Entry*>(obj);
    if (e && idst >= e->first && idst < e->end) return call(e, idst - e->first);
  }
}

}  // namespace

extern "C" {

int vdm_LibAppendRegister(int libtype, const vdm_LibAppendType* type)
{
  if (libtype < 1 || libtype > kMaxType) return 1;
  g_registered[libtype] = type != nullptr;
  if (type) g_types[libtype] = *type;
  return 0;
}

vdm_LibAppend* vdm_LibAppendBegin(void)
{
  RegisterKitAppendTypes();
  auto* p = static_cast<vdm_LibAppend*>(vsy_Malloc(sizeof(vdm_LibAppend)));
  vsy_List* list = p ? vsy_ListBegin() : nullptr;
  if (!list) {
    vsy_Free(p);
    return nullptr;
  }
  *p = vdm_LibAppend{};
  p->entries = list;
  return p;
}

void vdm_LibAppendEnd(vdm_LibAppend* p)
{
  if (!p) return;
  for (int i = 0; i < p->count; ++i) {
    void* obj = nullptr;
    vsy_ListGet(p->entries, i, &obj);
    if (obj) Destroy(static_cast<Entry*>(obj));
  }
  vsy_ListEnd(p->entries);
  vsy_Free(p);
}

int vdm_LibAppendError(vdm_LibAppend* p)
{
  return vsy_record::takeError(p);
}
void vdm_LibAppendSetOffset(vdm_LibAppend* p, int offset)
{
  p->offset = offset;
}

void vdm_LibAppendSetMode(vdm_LibAppend* p, int type, int value)
{
  if (type == 1) p->mode = value;
}

void vdm_LibAppendSetStatus(vdm_LibAppend* p, int flags)
{
  p->flags = flags;
}

void vdm_LibAppendSetFunction(vdm_LibAppend* p, int a, int b, int c, int d)
{
  p->fun[0] = a;
  p->fun[1] = b;
  p->fun[2] = c;
  p->fun[3] = d;
}

void vdm_LibAppendSetParent(vdm_LibAppend* p, int libtype, void* parent)
{
  p->parenttype = libtype;
  p->parent = parent;
}

void vdm_LibAppendAdd(vdm_LibAppend* p, vis_Connect* connect, vdm_Library* directory,
                      const char* path, int libtype)
{
  auto* e = static_cast<Entry*>(vsy_Malloc(sizeof(Entry)));
  vdm_DataFun* df = e ? vdm_DataFunBegin() : nullptr;
  if (!df) {
    vsy_Free(e);
    p->ierr = SYS_ERROR_MEMORY;
    return;
  }
  *e = Entry{0, 0, 0, df, nullptr};
  const vdm_LibAppendType* t = TypeOf(libtype);
  if (!t) {
    Destroy(e);
    p->ierr = SYS_ERROR_ENUM;
    return;
  }
  e->lib = t->begin();
  if (!e->lib) {
    Destroy(e);
    p->ierr = SYS_ERROR_MEMORY;
    return;
  }
  t->bind(e->lib, df);
  if (t->setconnect) t->setconnect(e->lib, t->connectnull ? nullptr : connect);
  if (t->setparent && p->parenttype == libtype) t->setparent(e->lib, p->parent);
  e->libtype = libtype;

  vdm_DataFunSetMode(df, 1, p->mode);
  vdm_DataFunSetFlags(df, p->flags);
  vdm_DataFunSetIdOffset(df, p->fun[0], p->fun[1], p->fun[2], p->fun[3]);
  // The negative domain tells the library it is appended file count + 1.
  vdm_DataFunOpen(df, -(p->count + 2), path, libtype);
  if (const int code = vdm_DataFunError(df)) {
    Destroy(e);
    p->ierr = code;
    return;
  }
  vdm_Library* lib = nullptr;
  vdm_DataFunGetLibrary(df, &lib);
  int m = 0;
  if (lib) vdm_LibraryGetNumDatasets(lib, &m);
  e->first = p->offset;
  e->end = p->offset + m;
  // The entry is listed before any header is copied: a list that cannot
  // take it leaves the parent's directory as it was.
  vsy_ListInsert(p->entries, p->count, e);
  if (vsy_ListError(p->entries)) {
    Destroy(e);
    p->ierr = SYS_ERROR_MEMORY;
    return;
  }
  for (int i = 0; i < m; ++i) {
    vdm_Dataset* src = nullptr;
    vdm_LibraryGetDataset(lib, i, &src);
    vdm_Dataset* copy = vdm_DatasetBegin();
    if (!copy || !src) {
      vdm_DatasetEnd(copy);
      p->ierr = SYS_ERROR_MEMORY;
      continue;
    }
    vdm_DatasetCopy(copy, src);
    // A code left in the directory by an earlier call must not make a
    // stored copy look refused (and be ended while the directory holds it).
    vdm_LibraryError(directory);
    vdm_LibraryAddDataset(directory, copy);
    if (vdm_LibraryError(directory)) {
      vdm_DatasetEnd(copy);
      p->ierr = SYS_ERROR_MEMORY;
    }
  }
  p->offset += m;
  p->count += 1;
}

void vdm_LibAppendReadDataset(vdm_LibAppend* p, int idst, void* data)
{
  Forward(p, idst, [data](Entry* e, int local) { vdm_DataFunReadDataset(e->df, local, data); });
}

void vdm_LibAppendReadDatasetCols(vdm_LibAppend* p, int idst, int ncols, const int* cols,
                                  void* data, int64_t* offsets)
{
  Forward(p, idst, [=](Entry* e, int local) {
    vdm_DataFunReadDatasetCols(e->df, local, ncols, cols, data, offsets);
  });
}

}  // extern "C"
