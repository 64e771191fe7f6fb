#pragma once
// The tests' library as a kit library of files: opened at the path of a kit exchange
// file, it imports the file's records as its datasets (through a library manager bound
// to itself) and answers the node and element counts of the model they hold. The writer
// beside it saves a kit model and result states into the tests' library and exports them
// as such a file, so that tests and fuzz targets open real files through the same road a
// solver file takes.
#include "KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

inline void KitExchangeOpen(void* obj, int domain, const char* path, int libtype)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  KitLibOpen(obj, domain, path, libtype);
  if (!lib->open) return;
  vdm_DataFun* self = vdm_DataFunBegin();
  vdm_LMan* importer = vdm_LManBegin();
  KitTestLibraryDataFun(lib, self);
  vdm_LManSetObject(importer, 6003, self);
  vdm_LManImport(importer, path);
  const int code = vdm_LManError(importer);
  vdm_LManEnd(importer);
  vdm_DataFunEnd(self);
  if (code) {
    // What was imported before the failure stays, as the manager leaves it.
    lib->err = code;
    return;
  }
  lib->numnode = KitTestLibraryColumns(lib->dir, "X.N");
  lib->numelem = KitTestLibraryColumns(lib->dir, "ELEM.SHAP.E");
}

// The tests' library bound as a library of exchange files.
inline void KitExchangeLibraryDataFun(KitTestLibrary* lib, vdm_DataFun* df)
{
  KitTestLibraryDataFun(lib, df);
  vdm_DataFunSetFnOpen(df, KitExchangeOpen);
}

// What a library opened through KitFilledOpen holds: tests and benchmarks that build in
// memory what a file would hold set it before the open.
using KitOpenFillFn = std::function<void(KitTestLibrary*, vdm_DataFun*)>;
inline KitOpenFillFn& KitOpenFill()
{
  static KitOpenFillFn fill;
  return fill;
}

inline void KitFilledOpen(void* obj, int domain, const char* path, int libtype)
{
  auto* lib = static_cast<KitTestLibrary*>(obj);
  KitLibOpen(obj, domain, path, libtype);
  if (!lib->open || !KitOpenFill()) return;
  vdm_DataFun* self = vdm_DataFunBegin();
  KitTestLibraryDataFun(lib, self);
  KitOpenFill()(lib, self);
  vdm_DataFunEnd(self);
}

// A state to save: its request names the dataset and carries its attributes.
struct KitExchangeResult {
  vis_State* state = nullptr;
  vis_RProp* request = nullptr;
};

// Saves a mesh as the model of a library being filled at its open, with the entity
// counts the library then answers; the mesh is released with its model.
inline void KitSaveMesh(KitTestLibrary* lib, vdm_DataFun* df, vis_Connect* mesh, int numnode,
                        int numelem)
{
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, mesh);
  lib->numnode = numnode;
  lib->numelem = numelem;
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManSaveModel(lman, model);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

// Saves the model and the states into a fresh tests' library (writable type 55), lets
// more be added through `more` (datasets the kit does not save itself) and exports every
// dataset to the exchange file at path. The kit's error code of the export, 0 when fine.
template <typename More>
int KitExchangeWrite(const std::string& path, vis_Model* model,
                     const std::vector<KitExchangeResult>& results, More more)
{
  KitTestLibrary* lib = KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "exchange.lib", 55);
  vdm_LManSetObject(lman, 6003, df);
  if (model) vdm_LManSaveModel(lman, model);
  for (const KitExchangeResult& r : results) vdm_LManSaveState(lman, r.state, r.request);
  more(df);
  vdm_LManExport(lman, "*", path.c_str());
  const int code = vdm_LManError(lman);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  KitTestLibraryEnd(lib);
  return code;
}

inline int KitExchangeWrite(const std::string& path, vis_Model* model,
                            const std::vector<KitExchangeResult>& results)
{
  return KitExchangeWrite(path, model, results, [](vdm_DataFun*) {});
}

}  // namespace kittest
