#pragma once
// The element numbers the model writers give a connectivity's elements: each its user id,
// but an element whose id an element before it holds (or of no id) takes the smallest number
// no element of the model holds; and the card name a reader filed an element under.
#include <cstring>
#include <set>
#include <string>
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

// The card or type name a reader filed element e under (associations 31 and 32), without its
// blanks.
inline std::string ElemCardName(vis_Connect* c, int e)
{
  int word[2] = {0, 0};
  vis_ConnectElemAssoc(c, 31, 1, &e, &word[0]);
  vis_ConnectElemAssoc(c, 32, 1, &e, &word[1]);
  char name[9] = {};
  std::memcpy(name, word, 8);
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace kittest
