#pragma once
// Elements of a connectivity looked up as the tests that read written models back need
// them: by user id, and the type name a reader filed each under.
#include <cstring>
#include <string>

#include "BeamAxisSupport.h"
#include "vis/vis_Connect.h"

namespace kittest {

// The card or type name the reader filed element index under (associations 31 and 32),
// without its blanks.
inline std::string ElemTypeName(vis_Connect* c, int index)
{
  const int word[2] = {AxisAssoc(c, 31, index), AxisAssoc(c, 32, index)};
  char name[9] = {};
  std::memcpy(name, word, 8);
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The index of the element of a user id; 0 when none.
inline int ElemIndexOfId(vis_Connect* c, int id)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  for (int e = 1; e <= n; ++e)
    if (AxisAssoc(c, 10, e) == id) return e;
  return 0;
}

}  // namespace kittest
