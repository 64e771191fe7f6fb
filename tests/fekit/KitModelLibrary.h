#pragma once
// The tests' library as a reader library that built kit objects while it
// opened: it declares their model datasets and answers reads of them through
// the fill operations, by kind code.
#include "KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_Connect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kittest {

struct KitModelObjects {
  vdm_Library* dir = nullptr;
  vis_Connect* connect = nullptr;
  int dbl = 0;  // node flag 0x10 given to the declaration
  vsy_HashTable* coordsys = nullptr;
  int csysdbl = 1;
  vis_GProp* gprop = nullptr;
  vsy_Dictionary* idtrans = nullptr;
};

inline bool KitModelFill(void* obj, int idst, void* data)
{
  auto* m = static_cast<KitModelObjects*>(obj);
  vdm_Dataset* ds = nullptr;
  int num = 0;
  vdm_LibraryGetNumDatasets(m->dir, &num);
  if (idst < 0 || idst >= num) return false;
  vdm_LibraryGetDataset(m->dir, idst, &ds);
  if (!ds) return false;
  int kind = 0, nrow = 0, ncol = 0, type = 0;
  int64_t lrec = 0;
  char name[256];
  vdm_DatasetGetKind(ds, &kind);
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  vdm_ModelBuffer b;
  vdm_ModelBufferInit(&b);
  vdm_ModelBufferView(&b, data, lrec, type);
  if (kind >= 1100 && kind <= 1102 && m->coordsys) {
    vdm_ReadCoordSysDataset(m->coordsys, kind, m->csysdbl, b.ints, b.floats, b.doubles);
    return true;
  }
  if (kind >= 1280 && kind <= 1285 && m->gprop) {
    vdm_ReadGPropDataset(m->gprop, kind, b.ints, b.doubles);
    return true;
  }
  if ((kind == 1090 || kind == 1091) && m->idtrans) {
    vdm_ReadIdTranDataset(m->idtrans, ds, b.ints);
    return true;
  }
  if (kind >= 1002 && kind <= 1089 && m->connect) {
    vdm_ReadConnectDataset(m->connect, kind, m->dbl, b.ints, b.floats, b.doubles, lrec);
    return true;
  }
  return false;
}

// Declares the datasets of the objects set in m, as an open does, and binds
// the fills; the node and element counts come from the connectivity.
inline void KitModelDeclare(KitTestLibrary* lib, KitModelObjects* m, int nodeflags, int elemflags)
{
  m->dir = lib->dir;
  m->dbl = nodeflags & 0x10 ? 1 : 0;
  if (m->connect) {
    vdm_LibraryDefConnect(m->connect, lib->dir, nodeflags, elemflags);
    vis_ConnectGetDef(m->connect, &lib->numnode, &lib->numelem);
  }
  if (m->coordsys) vdm_LibraryDefCoordSys(m->coordsys, lib->dir, m->csysdbl);
  if (m->gprop) vdm_LibraryDefGProp(m->gprop, lib->dir);
  if (m->idtrans) vdm_LibraryDefIdTranIds(m->idtrans, lib->dir);
  lib->model = KitModelFill;
  lib->objects = m;
}

// Reads every declared dataset through the fills once and keeps the values
// in the library itself, which then no longer needs the objects: a library
// whose datasets a test may cut or alter.
inline void KitModelKeepValues(KitTestLibrary* lib)
{
  int num = 0;
  vdm_LibraryGetNumDatasets(lib->dir, &num);
  lib->values.resize(size_t(num));
  for (int i = 0; i < num; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->dir, i, &ds);
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, size = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &size);
    KitBytes bytes(size_t(lrec) * size_t(size));
    if (!bytes.empty() && lib->model) lib->model(lib->objects, i, bytes.data());
    lib->values[size_t(i)].swap(bytes);
  }
  lib->model = nullptr;
  lib->objects = nullptr;
}

// The tests' library bound to its operation table and opened as a writable
// kit library, with the objects it declares from; ends both.
struct KitOpenLibrary {
  explicit KitOpenLibrary(const char* path = "model.lib")
  {
    KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, path, 55);
  }
  ~KitOpenLibrary()
  {
    vdm_DataFunEnd(df);
    KitTestLibraryEnd(lib);
  }
  KitOpenLibrary(const KitOpenLibrary&) = delete;
  KitOpenLibrary& operator=(const KitOpenLibrary&) = delete;

  void Declare(int nodeflags, int elemflags)
  {
    KitModelDeclare(lib, &objects, nodeflags, elemflags);
  }
  int Count()
  {
    int n = 0;
    vdm_LibraryGetNumDatasets(lib->dir, &n);
    return n;
  }
  vdm_Dataset* At(int i)
  {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->dir, i, &ds);
    return ds;
  }
  // The dataset of exactly that name, its index (-1) through index.
  vdm_Dataset* Find(const char* name, int* index = nullptr)
  {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(lib->dir, name, 1, &idx, &num);
    if (index) *index = num > 0 ? idx : -1;
    return num > 0 ? At(idx) : nullptr;
  }
  std::vector<std::string> Names()
  {
    std::vector<std::string> out;
    for (int i = 0, n = Count(); i < n; ++i) {
      char name[256];
      vdm_DatasetGetName(At(i), name);
      out.push_back(name);
    }
    return out;
  }

  KitTestLibrary* lib = KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  KitModelObjects objects;
};

}  // namespace kittest
