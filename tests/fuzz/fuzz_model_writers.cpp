// Models of arbitrary exchange-file bytes, loaded through the tests' own library, written by
// every model writer of the kit: NASTRAN, Abaqus and ANSYS decks, LS-DYNA keyword decks,
// Patran neutral files, universal files and Fluent cases through the model's write, STL
// (both forms) and OBJ from its connectivity. Whatever the model holds, a writer stays
// within its buffers and either writes its file or reports a code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../fekit/KitExchangeLibrary.h"
#include "../fekit/KitTestLibrary.h"
#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Model.h"
#include "writers/vis_STLFwt.h"

namespace {

bool WrittenOrRefused(int code, const std::string& path)
{
  if (code != 0) return true;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("writers-model");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "fuzz.lib", 55);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManImport(lman, path.c_str());
  vdm_LManError(lman);
  // The library answers the counts of the model it now holds, as a library of files
  // does: without them no model loads and no writer runs.
  lib->numnode = kittest::KitExchangeColumns(lib->dir, "X.N");
  lib->numelem = kittest::KitExchangeColumns(lib->dir, "ELEM.SHAP.E");
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  if (vdm_LManError(lman) == 0) {
    for (int type : {13, 14, 18, 20, 21, 22, 25}) {
      const std::string out = fuzz::ScratchFile("writers-out-") + std::to_string(type);
      std::remove(out.c_str());
      vis_ModelWrite(model, type, out.c_str());
      fuzz::Require(WrittenOrRefused(vis_ModelError(model), out));
    }
    void* connect = nullptr;
    vis_ModelGetObject(model, 2080, &connect);
    if (connect) {
      for (int form : {11, 12}) {
        const std::string out = fuzz::ScratchFile("writers-out-stl") + std::to_string(form);
        vis_STLFwt* w = vis_STLFwtBegin();
        if (!w) continue;
        vis_STLFwtSetParami(w, form);
        vis_STLFwtWriteModel(w, model, out.c_str());
        fuzz::Require(WrittenOrRefused(vis_STLFwtError(w), out));
        vis_STLFwtEnd(w);
      }
      const std::string out = fuzz::ScratchFile("writers-out-obj");
      vis_OBJFwt* w = vis_OBJFwtBegin();
      if (w) {
        vis_OBJFwtWriteModel(w, model, out.c_str());
        fuzz::Require(WrittenOrRefused(vis_OBJFwtError(w), out));
        vis_OBJFwtEnd(w);
      }
    }
  }
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
  return 0;
}
