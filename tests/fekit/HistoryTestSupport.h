#pragma once
// A history over the kit model (grid function attached) for the history
// tests, with helpers that read a whole delivery back.
#include <gtest/gtest.h>

#include <vector>

#include "KitModelFixture.h"
#include "vis/vis_History.h"

namespace kittest {

class HistoryOnModel : public testing::Test {
 protected:
  void SetUp() override
  {
    h = vis_HistoryBegin();
    vis_HistorySetObject(h, 2070, model.gridfun);
  }
  void TearDown() override { vis_HistoryEnd(h); }

  // The delivery of one entity at one step number, as many values as
  // vis_HistoryDataNum announces.
  std::vector<double> Values(int istep, int index)
  {
    int ndat = 0, npts = 0, nsec = 0;
    vis_HistoryDataNum(h, index, &ndat, &npts, &nsec);
    std::vector<double> v(size_t(ndat), -999);
    vis_HistoryDatadv(h, istep, 1, &index, v.data());
    return v;
  }

  // Every value of the listed entities over all steps.
  std::vector<double> AllSteps(std::vector<int> ids, size_t n)
  {
    std::vector<double> v(n, -999);
    vis_HistoryDataAllStepsdv(h, int(ids.size()), ids.data(), v.data());
    return v;
  }

  KitModel model;
  vis_History* h = nullptr;
};

}  // namespace kittest
