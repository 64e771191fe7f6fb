// What the tests of the bridge start from: a fresh test adapter installed as the provider,
// and Abaqus result libraries made for the case, ended with it.
#pragma once

#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace odbtest {

class OdbLibraries : public ::testing::Test {
 protected:
  void SetUp() override { adapter = &OdbTestAdapter::Install(); }
  void TearDown() override
  {
    // The end of a library does not close it: an open one is closed first.
    for (vdm_ABALib* p : libs) {
      if (p->frame.open) vdm_ABALibClose(p);
      vdm_ABALibEnd(p);
    }
    OdbTestAdapter::Restore();
  }
  // A library with the status of its next open, ended after the case.
  vdm_ABALib* Lib(int status = 1)
  {
    vdm_ABALib* p = vdm_ABALibBegin();
    vdm_ABALibSetStatus(p, status);
    libs.push_back(p);
    return p;
  }
  // The database b added under path and opened by a new library with status and flags.
  vdm_ABALib* OpenDatabase(const OdbBuilder& b, const std::string& path, int status = 1,
                           int flags = 0)
  {
    adapter->Add(path, b);
    vdm_ABALib* p = Lib(status);
    if (flags) vdm_ABALibSetFlags(p, flags);
    vdm_ABALibOpen(p, 0, path.c_str(), 8);
    return p;
  }
  static const OdbCounters& Count() { return OdbTestAdapter::Counters(); }

  OdbTestAdapter* adapter = nullptr;
  std::vector<vdm_ABALib*> libs;
};

}  // namespace odbtest
