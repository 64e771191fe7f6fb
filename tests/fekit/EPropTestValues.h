#pragma once
// Readers of single values of a kit element property, for the tests of the
// helpers that fill them.
#include "vis/vis_EProp.h"

namespace kittest {

inline bool EPropHas(vis_EProp* p, int type)
{
  int flag = 0;
  vis_EPropValueFlag(p, type, &flag);
  return flag != 0;
}

// Entry `at` of a real value (at most 40 entries).
inline double EPropReal(vis_EProp* p, int type, int at = 0)
{
  double v[40] = {};
  vis_EPropValueDouble(p, type, v);
  return v[at];
}

// Entry `at` of an integer value (at most 16 entries).
inline int EPropInt(vis_EProp* p, int type, int at = 0)
{
  int v[16] = {};
  vis_EPropValueInteger(p, type, v);
  return v[at];
}

}  // namespace kittest
