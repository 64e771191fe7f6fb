#pragma once
// A file library of the tests' own: a directory of dataset headers built with
// the in-memory directory operations, the values of each dataset kept in
// memory, and a binding that fills the operation slots a reader library fills.
// Failures are stored in the library and read through slot 14. It writes
// (slots 5, 8, 21, 22), keeps the titles of the groups it is asked to open
// (31, 32), reads columns (33) when columns is set and answers its node and
// element counts (6). Opened as library type 55 it passes for a writable kit
// library.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_MemUtil.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

// Bytes of a dataset: a new block comes zeroed from calloc, and growing it
// leaves the new bytes as they came, so a dataset defined and then written
// whole is not cleared in a pass of its own first.
template <typename T>
struct KitZeroAlloc {
  using value_type = T;
  KitZeroAlloc() = default;
  template <typename U>
  KitZeroAlloc(const KitZeroAlloc<U>&) noexcept
  {}
  T* allocate(size_t n)
  {
    void* p = std::calloc(n ? n : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  template <typename U>
  void construct(U*) noexcept
  {}
  template <typename U, typename... A>
  void construct(U* p, A&&... a)
  {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <typename U>
  bool operator==(const KitZeroAlloc<U>&) const noexcept
  {
    return true;
  }
  template <typename U>
  bool operator!=(const KitZeroAlloc<U>&) const noexcept
  {
    return false;
  }
};
using KitBytes = std::vector<unsigned char, KitZeroAlloc<unsigned char>>;

struct KitTestLibrary {
  vdm_Library* dir = nullptr;
  int err = 0;
  int open = 0;
  char lastname[256] = "";
  std::vector<KitBytes> values;  // by dataset index
  int numnode = 0, numelem = 0;
  int64_t bytes = 0;                // held by all datasets
  int undefmode = 0;                // SetMode 1
  std::vector<std::string> groups;  // "+title" opened, "-" closed
  bool columns = false;             // ReadDatasetCols reads the listed columns
  bool reversed = false;            // ... and lays their blocks out last first
  // Values of each column (both parts of a complex value), by dataset index;
  // none given: rows values each.
  std::vector<std::vector<int64_t>> colsizes;
  std::vector<int> whole;  // dataset indices the column read delivers whole
  // Reads that kit objects answer, as a reader library's model datasets:
  // true when the read was served (KitModelLibrary.h binds it).
  bool (*model)(void* objects, int idst, void* data) = nullptr;
  void* objects = nullptr;
};

// Datasets beyond this size in all are refused: a claimed size from a file
// must not cost the tests' memory.
constexpr int64_t kKitLibMaxBytes = int64_t(1) << 28;

inline void KitLibFail(KitTestLibrary* lib, const char* fn, int code, const std::string& msg)
{
  lib->err = code;
  vsy_ErrorReport(fn, code, msg.c_str());
}

inline void KitLibOpen(void* obj, int domain, const char* path, int libtype)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  if (domain > 0)
    return KitLibFail(lib, "KitLibOpen", SYS_ERROR_OPERATION, "Multiple domains not supported");
  if (lib->open) return KitLibFail(lib, "KitLibOpen", SYS_ERROR_OPERATION, "Library already open");
  vdm_LibraryDef(lib->dir, path, libtype);
  lib->open = libtype;
}

inline void KitLibClose(void* obj)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  if (!lib->open) return KitLibFail(lib, "KitLibClose", SYS_ERROR_OPERATION, "Library not open");
  lib->open = 0;
}

inline void KitLibDefDataset(void* obj, const char* name, int64_t lrec, int nrow, int ncol,
                             int type, int* idst)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  int code = 0, size = 0;
  vsy_DataTypeSize(type, &size);
  if (lrec < 0 || lrec > kKitLibMaxBytes || lib->bytes + lrec * size > kKitLibMaxBytes)
    return KitLibFail(lib, "KitLibDefDataset", SYS_ERROR_MEMORY, "lrec= " + std::to_string(lrec));
  vdm_LibraryNewDataset(lib->dir, name, lrec, nrow, ncol, type, idst, lib->lastname, lib->open,
                        "KitLibDefDataset", &code);
  if (code) {
    lib->err = code;
    return;
  }
  lib->values.resize(size_t(*idst) + 1);
  // A fresh block: zero without a clearing pass of its own.
  KitBytes(size_t(lrec) * size_t(size)).swap(lib->values[size_t(*idst)]);
  lib->bytes += lrec * size;
}

inline void KitLibWriteDataset(void* obj, int idst, const void* data)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  if (idst < 0 || size_t(idst) >= lib->values.size())
    return KitLibFail(lib, "KitLibWriteDataset", SYS_ERROR_VALUE, "idst= " + std::to_string(idst));
  KitBytes& v = lib->values[size_t(idst)];
  if (!v.empty()) std::memcpy(v.data(), data, v.size());
}

inline void KitLibReadDataset(void* obj, int idst, void* data)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  if (lib->model && lib->model(lib->objects, idst, data)) return;
  if (idst < 0 || size_t(idst) >= lib->values.size())
    return KitLibFail(lib, "KitLibReadDataset", SYS_ERROR_VALUE, "idst= " + std::to_string(idst));
  void* sub = nullptr;
  vdm_LibraryGetDatasetPtr(lib->dir, idst, &sub);
  if (sub)
    return KitLibFail(lib, "KitLibReadDataset", SYS_ERROR_OPERATION,
                      "idst= " + std::to_string(idst) + " is a library dataset");
  const KitBytes& v = lib->values[size_t(idst)];
  if (!v.empty()) std::memcpy(data, v.data(), v.size());
}

inline int KitLibError(void* obj)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  const int e = lib->err ? lib->err : vdm_LibraryError(lib->dir);
  lib->err = 0;
  return e;
}

inline void KitLibGetLibrary(void* obj, vdm_Library** dir)
{
  *dir = static_cast<KitTestLibrary*>(obj)->dir;
}

inline void KitLibDefAttribute(void* obj, int idst, const char* name, int len, int type, int* iatt)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  int code = 0;
  vdm_LibraryNewAttribute(lib->dir, idst, name, len, type, iatt, lib->open, "KitLibDefAttribute",
                          &code);
  if (code) lib->err = code;
}

inline void KitLibSetAttVal(void* obj, int idst, int iatt, const void* value)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  int code = 0;
  vdm_LibrarySetAttValue(lib->dir, idst, iatt, value, lib->open, "KitLibSetAttVal", &code);
  if (code) lib->err = code;
}

inline void KitLibGetAttVal(void* obj, int idst, int iatt, void* value)
{
  vdm_LibraryGetAttVal(static_cast<KitTestLibrary*>(obj)->dir, idst, iatt, value);
}
inline void KitLibGetNumDatasets(void* obj, int* num)
{
  vdm_LibraryGetNumDatasets(static_cast<KitTestLibrary*>(obj)->dir, num);
}
inline void KitLibGetNumAttributes(void* obj, int idst, int* num)
{
  vdm_LibraryGetNumAttributes(static_cast<KitTestLibrary*>(obj)->dir, idst, num);
}
inline void KitLibInqDataset(void* obj, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                             int* type)
{
  vdm_LibraryInqDataset(static_cast<KitTestLibrary*>(obj)->dir, idst, name, lrec, nrow, ncol, type);
}
inline void KitLibInqAttribute(void* obj, int idst, int iatt, char* name, int* len, int* type)
{
  vdm_LibraryInqAttribute(static_cast<KitTestLibrary*>(obj)->dir, idst, iatt, name, len, type);
}
inline void KitLibGetInteger(void* obj, int type, int* values)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  if (type != 1)
    return KitLibFail(lib, "KitLibGetInteger", SYS_ERROR_ENUM, "type= " + std::to_string(type));
  values[0] = lib->open ? 3 : 0;
}
inline void KitLibGetString(void* obj, int type, char* text)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  if (type != 2)
    return KitLibFail(lib, "KitLibGetString", SYS_ERROR_ENUM, "type= " + std::to_string(type));
  std::strcpy(text, lib->lastname);
}
inline void KitLibQueryInt(void*, const void*, int, int* result)
{
  *result = 0;
}
// Without columns the whole dataset goes into data and offsets[0] is -2.
// With columns, the blocks of the listed columns (1-based; rows values each,
// two per complex value, unless colsizes says otherwise) follow one another,
// or with reversed the last listed first; offsets in values.
inline void KitLibReadDatasetCols(void* obj, int idst, int ncols, const int* cols, void* data,
                                  int64_t* offsets)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  bool cannot = !lib->columns || idst < 0 || size_t(idst) >= lib->values.size();
  for (int w : lib->whole) cannot = cannot || w == idst;
  if (cannot) {
    offsets[0] = -2;
    return KitLibReadDataset(obj, idst, data);
  }
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, size = 0;
  vdm_LibraryInqDataset(lib->dir, idst, name, &lrec, &nrow, &ncol, &type);
  vsy_DataTypeSize(type, &size);
  const int mult = type == 6 || type == 7 ? 2 : 1;
  const size_t vsize = size_t(size / mult);
  if (vsize == 0) {
    for (int k = 0; k <= ncols; ++k) offsets[k] = -1;
    return;
  }
  // Where each column starts and how many values it holds: from the sizes
  // given, else rows values each (a claimed column count costs nothing).
  const std::vector<int64_t>* sizes =
      size_t(idst) < lib->colsizes.size() && !lib->colsizes[size_t(idst)].empty()
          ? &lib->colsizes[size_t(idst)]
          : nullptr;
  std::vector<int64_t> start;
  if (sizes) {
    start.assign(sizes->size() + 1, 0);
    for (size_t c = 0; c < sizes->size(); ++c) start[c + 1] = start[c] + (*sizes)[c];
  }
  const int64_t block = int64_t(nrow) * mult;
  const KitBytes& v = lib->values[size_t(idst)];
  for (int k = 0; k <= ncols; ++k) offsets[k] = -1;
  int64_t at = 0;
  for (int i = 0; i < ncols; ++i) {
    const int k = lib->reversed ? ncols - 1 - i : i;
    const int c = cols[k];
    if (c < 1 || c > ncol || (sizes && size_t(c) >= start.size())) continue;
    // Only columns the held values reach (a claimed size must not overflow).
    const int64_t held = int64_t(v.size() / vsize);
    if (!sizes && (block < 0 || (block > 0 && int64_t(c - 1) > held / block))) continue;
    const int64_t from = sizes ? start[size_t(c) - 1] : int64_t(c - 1) * block;
    const int64_t n = sizes ? (*sizes)[size_t(c) - 1] : block;
    // data holds the whole dataset's values: the blocks delivered never more.
    if (from < 0 || n < 0 || from > held || n > held - from || n > held - at) continue;
    offsets[k] = at;
    std::memcpy(static_cast<unsigned char*>(data) + size_t(at) * vsize,
                v.data() + size_t(from) * vsize, size_t(n) * vsize);
    at += n;
  }
  offsets[ncols] = at;
}

inline void KitLibSetMode(void* obj, int mode, int value)
{
  if (mode == 1) static_cast<KitTestLibrary*>(obj)->undefmode = value;
}

inline void KitLibGetNumEntities(void* obj, int enttype, int* num)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  *num = enttype == 1 ? lib->numnode : enttype == 4 ? lib->numelem : 0;
}

inline void KitLibBeginGroup(void* obj, const char* title)
{
  static_cast<KitTestLibrary*>(obj)->groups.push_back(std::string("+") + title);
}

inline void KitLibEndGroup(void* obj)
{
  static_cast<KitTestLibrary*>(obj)->groups.push_back("-");
}

inline void ReleaseSubLibrary(void* sub)
{
  vdm_LibraryEnd(static_cast<vdm_Library*>(sub));
}

inline KitTestLibrary* KitTestLibraryBegin()
{
  auto* lib = new KitTestLibrary;
  lib->dir = vdm_LibraryBegin();
  return lib;
}

inline void KitTestLibraryEnd(KitTestLibrary* lib)
{
  if (!lib) return;
  vdm_LibraryClearDatasetPtrs(lib->dir, ReleaseSubLibrary);
  vdm_LibraryEnd(lib->dir);
  delete lib;
}

// The binding: instance and the slots a reader and writer of this kind fill.
inline void KitTestLibraryDataFun(KitTestLibrary* lib, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, lib);
  vdm_DataFunInit(df);
  vdm_DataFunSetFnOpen(df, KitLibOpen);
  vdm_DataFunSetFnClose(df, KitLibClose);
  vdm_DataFunSetFnDefDataset(df, KitLibDefDataset);
  vdm_DataFunSetFnGetLibrary(df, KitLibGetLibrary);
  vdm_DataFunSetFnWriteDataset(df, KitLibWriteDataset);
  vdm_DataFunSetFnReadDataset(df, KitLibReadDataset);
  vdm_DataFunSetFnError(df, KitLibError);
  vdm_DataFunSetFnDefAttribute(df, KitLibDefAttribute);
  vdm_DataFunSet(
      df, 22,
      reinterpret_cast<vdm_DataFunSlot>(static_cast<vdm_DataFunSetAttValFn>(KitLibSetAttVal)));
  vdm_DataFunSet(
      df, 23,
      reinterpret_cast<vdm_DataFunSlot>(static_cast<vdm_DataFunGetAttValFn>(KitLibGetAttVal)));
  vdm_DataFunSet(df, 24,
                 reinterpret_cast<vdm_DataFunSlot>(
                     static_cast<vdm_DataFunGetNumDatasetsFn>(KitLibGetNumDatasets)));
  vdm_DataFunSet(df, 25,
                 reinterpret_cast<vdm_DataFunSlot>(
                     static_cast<vdm_DataFunGetNumAttributesFn>(KitLibGetNumAttributes)));
  vdm_DataFunSet(
      df, 26,
      reinterpret_cast<vdm_DataFunSlot>(static_cast<vdm_DataFunInqDatasetFn>(KitLibInqDataset)));
  vdm_DataFunSet(df, 27,
                 reinterpret_cast<vdm_DataFunSlot>(
                     static_cast<vdm_DataFunInqAttributeFn>(KitLibInqAttribute)));
  vdm_DataFunSetFnGetInteger(df, KitLibGetInteger);
  vdm_DataFunSetFnGetString(df, KitLibGetString);
  vdm_DataFunSetFnQueryInt(df, KitLibQueryInt);
  vdm_DataFunSetFnReadDatasetCols(df, KitLibReadDatasetCols);
  vdm_DataFunSetFnSetMode(df, KitLibSetMode);
  vdm_DataFunSetFnGetNumEntities(df, KitLibGetNumEntities);
  vdm_DataFunSetFnBeginGroup(df, KitLibBeginGroup);
  vdm_DataFunSetFnEndGroup(df, KitLibEndGroup);
}

// Defines a dataset through the table and writes its values.
template <typename T>
int KitLibPut(vdm_DataFun* df, const char* name, int nrow, int ncol, int type,
              const std::vector<T>& values)
{
  int idst = -1;
  vdm_DataFunDefDataset(df, name, int64_t(values.size()), nrow, ncol, type, &idst);
  if (idst >= 0 && !values.empty()) vdm_DataFunWriteDataset(df, idst, values.data());
  return idst;
}

// Adds a header made elsewhere (by the result definers) with its values.
template <typename T>
int KitLibAdd(KitTestLibrary* lib, vdm_Dataset* ds, const std::vector<T>& values)
{
  vdm_LibraryAddDataset(lib->dir, ds);
  int num = 0;
  vdm_LibraryGetNumDatasets(lib->dir, &num);
  lib->values.resize(size_t(num));
  const auto* b = reinterpret_cast<const unsigned char*>(values.data());
  lib->values[size_t(num - 1)].assign(b, b + values.size() * sizeof(T));
  return num - 1;
}

// The count a library answers for an entity kind after an import: the columns of the first
// dataset of that name (0 when there is none), at most `cap`.
inline int KitTestLibraryColumns(vdm_Library* dir, const char* name, int cap = INT_MAX)
{
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(dir, name, 1, &idx, &num);
  if (num < 1) return 0;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(dir, idx, &ds);
  int ncol = 0;
  vdm_DatasetGetNumCol(ds, &ncol);
  return ncol < 0 ? 0 : ncol > cap ? cap : ncol;
}

// The node and element counts of what a fuzz input imported into the library, from its
// coordinate and connectivity datasets, bounded so that a claimed size costs no more than
// the input.
inline void KitTestLibraryCountEntities(KitTestLibrary* lib)
{
  lib->numnode = KitTestLibraryColumns(lib->dir, "X.N", 4096);
  lib->numelem = KitTestLibraryColumns(lib->dir, "ELEM.NODE.EL", 4096);
}

}  // namespace kittest
