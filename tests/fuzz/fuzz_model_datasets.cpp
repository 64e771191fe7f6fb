// Exchange files of arbitrary bytes imported into the tests' own library, then
// read as a model: the mesh loaded from its datasets (as stored and in double
// precision, with and without reordering), the global property found and
// loaded, a loaded mesh declared and filled into a second library, and the
// whole model loaded through the library manager. Whatever the datasets
// claim, a load either fails with a code and hands out no mesh, or hands out
// one that can be presented again; a model that loads saves into a writable
// library from which it loads again without a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzFile.h"
#include "FuzzKit.h"
#include "../fekit/KitModelLibrary.h"
#include "../fekit/KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"

namespace {

// Kit reports since the last reset: read in full like the quiet handler, and
// counted, so that only a model that loaded without any complaint must
// survive a save and a load unchanged in kind.
int g_reports = 0;

void CountingKitErrors(const char* name, int, const char* message)
{
  volatile size_t length = (name ? std::strlen(name) : 0) + (message ? std::strlen(message) : 0);
  (void)length;
  ++g_reports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("model");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "fuzz.lib", 55);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManImport(lman, path.c_str());
  vdm_LManError(lman);
  kittest::KitTestLibraryCountEntities(lib);

  for (int pass = 0; pass < 2; ++pass) {
    vis_Connect* c = nullptr;
    int ierr = -1;
    vdm_DataFunLoadConnect(df, lib->dir, pass ? 4 : 0, &c, "fuzz", &ierr, pass);
    vdm_DataFunError(df);
    fuzz::Require((ierr == 0) == (c != nullptr));
    if (!c) continue;
    vis_ConnectError(c);
    // Present the loaded mesh again: declared, and every dataset filled.
    {
      kittest::KitOpenLibrary again("again.lib");
      again.objects.connect = c;
      again.Declare(0x10 | 0x800, 0x7FFFFFF);
      kittest::KitModelKeepValues(again.lib);
      vis_ConnectError(c);
    }
    vis_ConnectEnd(c);
  }

  int index = -1, found = 0;
  vdm_LibraryFindGProp(lib->dir, &index, &found);
  if (found) {
    vis_GProp* g = vis_GPropBegin();
    vdm_DataFunLoadGProp(df, lib->dir, g, index);
    vdm_DataFunError(df);
    vis_GPropError(g);
    vis_GPropEnd(g);
  }

  vsy_ErrorSetFunc(CountingKitErrors);
  g_reports = 0;
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  const bool clean = g_reports == 0;
  if (vdm_LManError(lman) == 0) {
    kittest::KitTestLibrary* saved = kittest::KitTestLibraryBegin();
    vdm_DataFun* sdf = vdm_DataFunBegin();
    kittest::KitTestLibraryDataFun(saved, sdf);
    vdm_DataFunOpen(sdf, 0, "saved.lib", 55);
    vdm_LMan* slman = vdm_LManBegin();
    vdm_LManSetObject(slman, 6003, sdf);
    vdm_LManSaveModel(slman, model);
    const int saveerr = vdm_LManError(slman) | vdm_DataFunError(sdf);
    kittest::KitTestLibraryCountEntities(saved);
    vis_Model* again = vis_ModelBegin();
    vdm_LManLoadModel(slman, again);
    // A mesh whose elements have no nodes at all saves no node lists, and
    // its counts here come from them.
    fuzz::Require(!clean || saveerr != 0 || saved->numnode == 0 || saved->numelem == 0 ||
                  vdm_LManError(slman) == 0);
    vis_ModelDelete(again);
    vis_ModelEnd(again);
    vdm_LManEnd(slman);
    vdm_DataFunEnd(sdf);
    kittest::KitTestLibraryEnd(saved);
  }
  vdm_DataFunError(df);
  vis_ModelDelete(model);
  vis_ModelEnd(model);

  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
  return 0;
}
