#pragma once
// A result state over the kit model with a scratch folder, for the tests of
// state files and listings.
#include <gtest/gtest.h>

#include "KitModelFixture.h"
#include "TempDir.h"
#include "vis/vis_State.h"

namespace kittest {

class StateOnModel : public testing::Test {
 protected:
  void SetUp() override { st = vis_StateBegin(); }
  void TearDown() override { vis_StateEnd(st); }
  KitModel model;
  TempDir dir;
  vis_State* st = nullptr;
};

}  // namespace kittest
