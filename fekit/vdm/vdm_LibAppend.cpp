/*
 * Appends the datasets of further result files to a parent directory and routes reads back to the
 * file that holds them. An add looks the library type up in a process-wide table, creates and
 * binds a library, opens the path, copies its dataset headers into the directory and records the
 * index range they take. A read finds the entry whose range holds the index and passes on the
 * index within that file. Offset, mode, flags, functions and parent are taken up at the moment of
 * an add, so they must be set before it.
 */
#include "vdm/vdm_LibAppend.h"

#include "vdm/vdm_MarcLib.h"
#include "vdm/vdm_MemLib.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_PERMASLib.h"
#include "vdm/vdm_PLOT3DLib.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_SDRCLib.h"
#include "vdm/vdm_STARCCMLib.h"
#include "vdm/vdm_TecplotLib.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <array>
#include <mutex>
#include <type_traits>

namespace {

constexpr int kMaxType = 99;
// Held by value, so a caller's record need not outlive its registration. Slot 0 stays
// unregistered, which lets 0 mean "no type" elsewhere.
vdm_LibAppendType g_types[kMaxType + 1];
bool g_registered[kMaxType + 1];

struct Entry {
  // Stays 0 until the library is created and bound; Destroy reads it to tell how much there is to
  // undo.
  int libtype;
  int first;
  // One past the last index: first 10 and end 14 cover 10 to 13, and equal values cover nothing.
  int end;
  vdm_DataFun* df;
  void* lib;
};

const vdm_LibAppendType* TypeOf(int libtype)
{
  // The range test comes first so that an outside number never indexes the tables.
  return libtype >= 1 && libtype <= kMaxType && g_registered[libtype] ? &g_types[libtype] : nullptr;
}

void Destroy(Entry* e)
{
  // An entry that failed before its library was bound has nothing to close or end. Otherwise the
  // file is closed while its library still exists, and the data function goes last.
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

// One library's four calls as the untyped functions an append row holds.
template <auto Begin, auto End, auto Bind, auto Connect>
struct KitLibCalls {
  using Lib = std::remove_pointer_t<decltype(Begin())>;
  // The library type is deduced from what Begin returns, so the casts in the other three calls
  // agree with the object made here.
  static void* BeginLib() { return Begin(); }
  static void EndLib(void* lib) { End(static_cast<Lib*>(lib)); }
  static void BindLib(void* lib, vdm_DataFun* df) { Bind(static_cast<Lib*>(lib), df); }
  static void ConnectLib(void* lib, vis_Connect* mesh) { Connect(static_cast<Lib*>(lib), mesh); }
  static constexpr vdm_LibAppendType Type(int flags, void (*parent)(void*, void*) = nullptr)
  {
    return {BeginLib, EndLib, BindLib, ConnectLib, flags, parent};
  }
};

using NatCalls =
    KitLibCalls<vdm_NatLibBegin, vdm_NatLibEnd, vdm_NatLibDataFun, vdm_NatLibSetConnect>;
using PLOT3DCalls = KitLibCalls<vdm_PLOT3DLibBegin, vdm_PLOT3DLibEnd, vdm_PLOT3DLibDataFun,
                                vdm_PLOT3DLibSetConnect>;
using NASCalls =
    KitLibCalls<vdm_NASLibBegin, vdm_NASLibEnd, vdm_NASLibDataFun, vdm_NASLibSetConnect>;
using CGNSCalls =
    KitLibCalls<vdm_CGNSVLibBegin, vdm_CGNSVLibEnd, vdm_CGNSVLibDataFun, vdm_CGNSVLibSetConnect>;
using TecplotCalls = KitLibCalls<vdm_TecplotLibBegin, vdm_TecplotLibEnd, vdm_TecplotLibDataFun,
                                 vdm_TecplotLibSetConnect>;
using STARCCMCalls = KitLibCalls<vdm_STARCCMLibBegin, vdm_STARCCMLibEnd, vdm_STARCCMLibDataFun,
                                 vdm_STARCCMLibSetConnect>;
using SDRCCalls =
    KitLibCalls<vdm_SDRCLibBegin, vdm_SDRCLibEnd, vdm_SDRCLibDataFun, vdm_SDRCLibSetConnect>;
using PERMASCalls = KitLibCalls<vdm_PERMASLibBegin, vdm_PERMASLibEnd, vdm_PERMASLibDataFun,
                                vdm_PERMASLibSetConnect>;
using FLUENTCalls = KitLibCalls<vdm_FLUENTLibBegin, vdm_FLUENTLibEnd, vdm_FLUENTLibDataFun,
                                vdm_FLUENTLibSetConnect>;
using MemCalls =
    KitLibCalls<vdm_MemLibBegin, vdm_MemLibEnd, vdm_MemLibDataFun, vdm_MemLibSetConnect>;
using MarcCalls =
    KitLibCalls<vdm_MarcLibBegin, vdm_MarcLibEnd, vdm_MarcLibDataFun, vdm_MarcLibSetConnect>;
using PatCalls =
    KitLibCalls<vdm_PatLibBegin, vdm_PatLibEnd, vdm_PatLibDataFun, vdm_PatLibSetConnect>;

// The table stores untyped pointers. The cast holds because an add links a parent only when its
// declared type equals the added file's type.
void ParentSDRC(void* lib, void* parent)
{
  vdm_SDRCLibSetParent(static_cast<vdm_SDRCLib*>(lib), static_cast<vdm_SDRCLib*>(parent));
}

void ParentPERMAS(void* lib, void* parent)
{
  vdm_PERMASLibShareModel(static_cast<vdm_PERMASLib*>(lib), static_cast<vdm_PERMASLib*>(parent));
}

void ParentFLUENT(void* lib, void* parent)
{
  vdm_FLUENTLibSetParent(static_cast<vdm_FLUENTLib*>(lib), static_cast<vdm_FLUENTLib*>(parent));
}

// Types 10 and 33 share one set of calls. Type 55 alone passes 1, which makes an add hand its
// library a null mesh instead of the caller's.
const std::array<KitAppendRow, 13> kKitAppendRows = {{
    {14, SDRCCalls::Type(0, ParentSDRC)},
    {1, NatCalls::Type(0)},
    {3, PLOT3DCalls::Type(0)},
    {10, NASCalls::Type(0)},
    {33, NASCalls::Type(0)},
    {26, CGNSCalls::Type(0)},
    {23, TecplotCalls::Type(0)},
    {29, STARCCMCalls::Type(0)},
    {55, MemCalls::Type(1)},
    {49, PERMASCalls::Type(0, ParentPERMAS)},
    {27, MarcCalls::Type(0)},
    {21, FLUENTCalls::Type(0, ParentFLUENT)},
    {4, PatCalls::Type(0)},
}};

void RegisterKitAppendTypes()
{
  // Runs once per process, so a type withdrawn after the first begin is not restored by a later
  // one.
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
  // Also the list position and the source of the domain number for the next add; a failed open
  // leaves it unchanged.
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
  // Ranges are tried in the order added and the first match wins. An index outside them all makes
  // no call and leaves the caller's buffers untouched.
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
  // A null type withdraws the registration; the old record stays in the table but TypeOf no longer
  // returns it.
  g_registered[libtype] = type != nullptr;
  if (type) g_types[libtype] = *type;
  return 0;
}

vdm_LibAppend* vdm_LibAppendBegin(void)
{
  RegisterKitAppendTypes();
  auto* p = static_cast<vdm_LibAppend*>(vsy_Malloc(sizeof(vdm_LibAppend)));
  vsy_List* list = p ? vsy_ListBegin() : nullptr;
  // The list is null when either allocation failed, so one test covers both.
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
  // Other mode types are ignored without an error.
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

// The parent is borrowed: it is never freed here, must really be a library of libtype, and has to
// stay valid for later adds. Until this is called the type is 0, which matches no registered type.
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
  // From here on Destroy also closes the file and ends the library.
  e->libtype = libtype;

  // These settings go in before the open. The first file is then opened with domain -2, the second
  // with -3.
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
  // Without a library the count stays 0, and the entry takes an empty range that no read can
  // match.
  int m = 0;
  if (lib) vdm_LibraryGetNumDatasets(lib, &m);
  // With offset 10 and 4 datasets the range is 10 to 13, index 12 reads local dataset 2, and the
  // next file starts at 14.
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
      // One header that cannot be copied records the error and the loop goes on; the entry stays
      // listed.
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
  // Raised last, since Forward and the end call look no further than this count.
  p->count += 1;
}

void vdm_LibAppendReadDataset(vdm_LibAppend* p, int idst, void* data)
{
  Forward(p, idst, [data](Entry* e, int local) { vdm_DataFunReadDataset(e->df, local, data); });
}

// Just the dataset index is made local; the column ids and both output buffers pass through
// unchanged.
void vdm_LibAppendReadDatasetCols(vdm_LibAppend* p, int idst, int ncols, const int* cols,
                                  void* data, int64_t* offsets)
{
  Forward(p, idst, [=](Entry* e, int local) {
    vdm_DataFunReadDatasetCols(e->df, local, ncols, cols, data, offsets);
  });
}

}  // extern "C"
