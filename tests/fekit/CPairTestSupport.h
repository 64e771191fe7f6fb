#pragma once
// What the contact-pair tests share: an owning handle of a pair and of an
// id table, the face of an element with given nodes, and an id table's
// entries.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"

namespace cpairtest {

struct CP {
  vis_CPair* p = vis_CPairBegin();
  CP() = default;
  CP(const CP&) = delete;
  CP& operator=(const CP&) = delete;
  ~CP() { vis_CPairEnd(p); }
  operator vis_CPair*() const { return p; }
};

struct IT {
  vis_IdTran* p = vis_IdTranBegin();
  IT() = default;
  IT(const IT&) = delete;
  IT& operator=(const IT&) = delete;
  ~IT() { vis_IdTranEnd(p); }
  operator vis_IdTran*() const { return p; }
};

inline std::string Listing(vis_CPair* p)
{
  kittest::PrintCapture capture;
  vis_CPairPrint(p);
  return capture.Text();
}

// The face of element e whose nodes are exactly the given ones.
inline int FaceWith(vis_GridFun* gf, int e, std::set<int> nodes)
{
  int nf = 0;
  vis_GridFunElemNum(gf, SYS_FACE, e, &nf);
  for (int f = 1; f <= nf; ++f) {
    int n = 0, list[32];
    vis_GridFunElemCon(gf, SYS_FACE, e, f, &n, list);
    if (std::set<int>(list, list + n) == nodes) return f;
  }
  return 0;
}

// (id, entity number) of every entry of an id table.
inline std::vector<std::pair<int, int>> Entries(vis_IdTran* t)
{
  int n = 0;
  vis_IdTranInq(t, &n);
  std::vector<std::pair<int, int>> out;
  for (int k = 1; k <= n; ++k) {
    int id = 0, ent = 0;
    vis_IdTranGetId(t, k, &id);
    vis_IdTranGetEnt(t, k, &ent);
    out.emplace_back(id, ent);
  }
  return out;
}

}  // namespace cpairtest
