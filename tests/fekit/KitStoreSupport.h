#pragma once
// What the tests store in the kit's own writable libraries: the whole model
// of the kit fixtures and two node result states over the kit model, saved
// through a library manager; and the exchange export of what a library
// holds, as the text the round trips compare.
#include "KitModelFixture.h"
#include "TempDir.h"
#include "WholeModelFixture.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <string>
#include <vector>

namespace kittest {

inline void SaveKitModelAndStates(vdm_LMan* lman)
{
  vis_Model* whole = WholeModel();
  vdm_LManSaveModel(lman, whole);
  vis_ModelDelete(whole);
  vis_ModelEnd(whole);
  KitModel model;
  for (int id = 1; id <= 2; ++id) {
    char name[256] = "";
    vdm_DatasetBuildName(0, 1, 0, nullptr, nullptr, 0, 1, 0, id, 0, 0, name);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, model.gridfun);
    vis_StateDef(st, 18, 1, 0, 1);
    for (int n = 1; n <= 18; ++n) {
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(st, n, &ndat, &npts, &nsec);
      std::vector<float> v(static_cast<size_t>(ndat));
      for (int k = 0; k < ndat; ++k) v[size_t(k)] = float(100 * id + 10 * n + k);
      vis_StateSetData(st, n, v.data());
    }
    vis_RProp* request = vis_RPropBegin();
    vis_RPropDef(request, 1, 0);
    vis_RPropSetDatasetName(request, name);
    vdm_LManSaveState(lman, st, request);
    vis_RPropEnd(request);
    vis_StateEnd(st);
  }
}

// The exchange file of every dataset of the library lman is bound to.
inline std::string KitExport(vdm_LMan* lman, const TempDir& dir, const std::string& name)
{
  vdm_LManExport(lman, "*", dir.File(name).c_str());
  return TempDir::Read(dir.File(name));
}

}  // namespace kittest
