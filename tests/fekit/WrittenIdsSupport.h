#pragma once
// The element numbers the model writers give a connectivity's elements: each its user id,
// but an element whose id an element before it holds (or of no id) takes the smallest number
// no element of the model holds.
#include <set>
#include <vector>

#include "vis/vis_Connect.h"

namespace kittest {

// By element index, 0-based.
inline std::vector<int> WrittenElemIds(vis_Connect* c)
{
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  std::vector<int> ids(size_t(n > 0 ? n : 0), 0);
  for (int e = 1; e <= n; ++e) vis_ConnectElemAssoc(c, 10, 1, &e, &ids[size_t(e - 1)]);
  std::set<int> held(ids.begin(), ids.end()), seen;
  held.insert(0);
  int next = 1;
  for (int& id : ids) {
    if (id != 0 && seen.insert(id).second) continue;
    while (held.count(next)) ++next;
    id = next;
    held.insert(next);
  }
  return ids;
}

}  // namespace kittest
