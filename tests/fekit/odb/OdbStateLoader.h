// The library manager over an open library of the bridge's tests: result states loaded
// from its datasets as the program loads them.
#pragma once

#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <gtest/gtest.h>

namespace odbtest {

struct StateLoader {
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  explicit StateLoader(vdm_ABALib* p)
  {
    vdm_ABALibDataFun(p, df);
    vdm_LManSetObject(lman, 6003, df);
    vis_Connect* connect = nullptr;
    vdm_ABALibGetConnect(p, &connect);
    vis_ConnectGridFun(connect, gf);
  }
  ~StateLoader()
  {
    vis_GridFunEnd(gf);
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
  }
  StateLoader(const StateLoader&) = delete;
  StateLoader& operator=(const StateLoader&) = delete;
  // The state of the dataset named (its entities of type parent, with child values of
  // type child), ended by the caller.
  vis_State* Load(const char* dataset, int parent, int child = 0)
  {
    vis_RProp* request = vis_RPropBegin();
    vis_RPropDef(request, parent, child);
    vis_RPropSetDatasetIndex(request, -1);
    vis_RPropSetDatasetName(request, dataset);
    vis_State* state = vis_StateBegin();
    vis_StateSetObject(state, 2070, gf);
    vdm_LManLoadState(lman, state, request);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vis_RPropEnd(request);
    return state;
  }
};

}  // namespace odbtest
