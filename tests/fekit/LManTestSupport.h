#pragma once
// A library manager over the tests' own library, opened as the writable kit
// library type 55, with the node and element counts a load asks for.
#include <gtest/gtest.h>

#include "KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"

namespace kittest {

class LManFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    lib = KitTestLibraryBegin();
    df = vdm_DataFunBegin();
    KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, "mem.lib", 55);
    lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
  }
  void TearDown() override
  {
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
    KitTestLibraryEnd(lib);
  }
  KitTestLibrary* lib = nullptr;
  vdm_DataFun* df = nullptr;
  vdm_LMan* lman = nullptr;
};

}  // namespace kittest
