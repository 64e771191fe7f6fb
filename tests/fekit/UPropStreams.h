#pragma once
// The four stream parts of a user property as an owner saves and loads
// them, for the user-value tests and the fuzz target.
#include <vector>

#include "vis/vis_UProp.h"

namespace kittest {

struct UPropStreams {
  std::vector<int> index, ints;
  std::vector<double> reals;
  std::vector<char> chars;
};

inline UPropStreams UPropSave(vis_UProp* p)
{
  UPropStreams s;
  int n[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) vis_UPropStreamNum(p, k, &n[k]);
  s.index.resize(size_t(n[0]));
  s.ints.resize(size_t(n[1]));
  s.reals.resize(size_t(n[2]));
  s.chars.resize(size_t(n[3]));
  vis_UPropStreamSave(p, 0, 0, s.index.data());
  vis_UPropStreamSave(p, 1, 0, s.ints.data());
  vis_UPropStreamSave(p, 2, 0, s.reals.data());
  vis_UPropStreamSave(p, 3, 0, s.chars.data());
  return s;
}

inline bool operator==(const UPropStreams& a, const UPropStreams& b)
{
  return a.index == b.index && a.ints == b.ints && a.reals == b.reals && a.chars == b.chars;
}

// Parts 1 to 3 are read from element position of their streams.
inline void UPropLoad(vis_UProp* p, const UPropStreams& s, int position = 0)
{
  vis_UPropStreamLoad(p, 0, int(s.index.size()), 0, s.index.data());
  vis_UPropStreamLoad(p, 1, int(s.ints.size()), position, s.ints.data());
  vis_UPropStreamLoad(p, 2, int(s.reals.size()), position, s.reals.data());
  vis_UPropStreamLoad(p, 3, int(s.chars.size()), position, s.chars.data());
}

}  // namespace kittest
