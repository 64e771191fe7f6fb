// Exchange files of arbitrary bytes imported into the tests' own library;
// the library is listed, every dataset found is loaded as a state on the kit
// model (whole and for a selection, by columns laid out either way) and as a
// history, and the library is exported and imported once more.
// Whatever the file, the manager refuses it or holds whole datasets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "../fekit/KitModelFixture.h"
#include "../fekit/KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_History.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("exchange");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  static kittest::KitModel model;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "fuzz.lib", 55);
  lib->numnode = 18;
  lib->numelem = 4;
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManImport(lman, path.c_str());
  vdm_LManError(lman);

  vdm_LManList(lman, "*");
  vdm_LManError(lman);
  int num = 0;
  vdm_LibraryGetNumDatasets(lib->dir, &num);
  vis_IdTran* ids = vis_IdTranBegin();
  for (int id : {1, 3, 4, 18}) vis_IdTranAddId(ids, id);
  for (int i = 0; i < num && i < 64; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->dir, i, &ds);
    if (!ds) continue;
    int enttype = 0, subtype = 0;
    vdm_DatasetGetEntType(ds, &enttype, &subtype);
    for (int undef = 0; undef < 2; ++undef) {
      vdm_LManSetParami(lman, 7, undef);
      vdm_LManSetParami(lman, 19, undef);
      vis_State* st = vis_StateBegin();
      vis_StateSetObject(st, 2070, model.gridfun);
      vis_RProp* rp = vis_RPropBegin();
      vis_RPropDef(rp, enttype, subtype);
      vis_RPropSetDatasetIndex(rp, i);
      vdm_LManLoadState(lman, st, rp);
      vdm_LManError(lman);
      // Columns in the listed order or last first, every other dataset.
      lib->columns = undef != 0;
      lib->reversed = (i & 1) != 0;
      vdm_LManLoadIdTranState(lman, ids, st, rp);
      vdm_LManError(lman);
      vis_History* h = vis_HistoryBegin();
      vis_HistorySetObject(h, 2070, model.gridfun);
      vdm_LManLoadHistory(lman, h, rp);
      vdm_LManError(lman);
      vis_HistoryError(h);
      vis_HistoryEnd(h);
      vis_StateError(st);
      vis_RPropError(rp);
      vis_RPropEnd(rp);
      vis_StateEnd(st);
    }
  }
  vis_IdTranEnd(ids);
  const std::string back = path + ".back";
  vdm_LManExport(lman, "*", back.c_str());
  vdm_LManError(lman);
  vdm_LManImport(lman, back.c_str());
  vdm_LManError(lman);
  std::remove(back.c_str());
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
  return 0;
}
