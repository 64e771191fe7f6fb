#pragma once
// A connectivity object that ends itself with the scope, for the connectivity tests.
#include "vis/vis_Connect.h"

namespace kittest {

struct ConnectPtr {
  vis_Connect* p = vis_ConnectBegin();
  ConnectPtr() = default;
  ConnectPtr(const ConnectPtr&) = delete;
  ConnectPtr& operator=(const ConnectPtr&) = delete;
  ~ConnectPtr() { vis_ConnectEnd(p); }
  operator vis_Connect*() const { return p; }
};

}  // namespace kittest
