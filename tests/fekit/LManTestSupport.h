#pragma once
// A library manager over the tests' own library, opened as the writable kit
// library type 55, with the node and element counts a load asks for.
#include <gtest/gtest.h>

#include "KitTestLibrary.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"

namespace kittest {

struct LManOverLibrary {
  LManOverLibrary()
  {
    KitTestLibraryDataFun(lib, df);
    vdm_DataFunOpen(df, 0, "mem.lib", 55);
    vdm_LManSetObject(lman, 6003, df);
  }
  ~LManOverLibrary()
  {
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
    KitTestLibraryEnd(lib);
  }
  LManOverLibrary(const LManOverLibrary&) = delete;
  LManOverLibrary& operator=(const LManOverLibrary&) = delete;

  KitTestLibrary* lib = KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
};

class LManFixture : public ::testing::Test {
 protected:
  LManOverLibrary over;
  KitTestLibrary* lib = over.lib;
  vdm_DataFun* df = over.df;
  vdm_LMan* lman = over.lman;
};

}  // namespace kittest
