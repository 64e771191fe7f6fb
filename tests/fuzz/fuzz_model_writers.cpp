// Models of arbitrary exchange-file bytes, loaded through the tests' own library, written by
// every model writer of the kit: NASTRAN, Abaqus and ANSYS decks, LS-DYNA keyword decks,
// Patran neutral files, universal files and Fluent cases through the model's write, STL
// (both forms) and OBJ from its connectivity. Whatever the model holds, a writer stays
// within its buffers and either writes its file or reports a code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// The library's node and element counts from the coordinate and element-size datasets an
// import brought (no more rows than the input has bytes): the import alone leaves both at 0,
// and a model of no nodes reaches no writer.
void WritersCountEntities(kittest::KitTestLibrary* lib, vdm_DataFun* df, size_t size)
{
  int n = 0;
  vdm_DataFunGetNumDatasets(df, &n);
  for (int i = 0; i < n; ++i) {
    char name[1024] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
    if (nrow < 0 || size_t(nrow) > size) continue;
    if (std::string(name) == "X.N") lib->numnode = nrow;
    if (std::string(name) == "ELEM.SIZE.E") lib->numelem = nrow;
  }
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
  WritersCountEntities(lib, df, size);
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
