#pragma once
// A predicates object for the length of a test, ended when it goes out of scope.
#include "vsy/vsy_Pred.h"

namespace predtest {

struct PredPtr {
  vsy_Pred* p = vsy_PredBegin();
  PredPtr() = default;
  PredPtr(const PredPtr&) = delete;
  PredPtr& operator=(const PredPtr&) = delete;
  ~PredPtr() { vsy_PredEnd(p); }
  operator vsy_Pred*() const { return p; }
  vsy_Pred* operator->() const { return p; }
};

}  // namespace predtest
