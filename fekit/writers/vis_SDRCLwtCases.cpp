// The universal-file model pass from its sets and cases on: permanent groups, load and
// temperature sets, restraint sets and constraint sets.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"
#include "vis_SDRCLwt_p.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Mem.h"

using vis_fwt::Print;

namespace {

// Calls visit(key, data) for every entry of a hash table in its slot order.
template <class Visit>
void EachEntry(vsy_HashTable* t, Visit visit)
{
  vsy_HashTableInitIter(t);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(t, &key, &data);
    if (!data) return;
    visit(key, data);
  }
}

using vis_fwt::Count;
using vis_fwt::Lookup;

// The valid members of a set (entity index not 0 and of a kind not 0), in set order.
std::vector<int> Members(vis_IdTran* set, vis_GridFun* gf, bool nodes)
{
  std::vector<int> out;
  if (!set) return out;
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int j = 1; j <= n; ++j) {
    int index = 0;
    vis_IdTranGetId(set, j, &index);
    if (index == 0) continue;
    const int kind = nodes ? vis_sdrclwt::NodeKind(gf, index) : vis_sdrclwt::ElemKind(gf, index);
    if (kind != 0) out.push_back(index);
  }
  return out;
}

std::string SetName(vis_IdTran* set)
{
  if (!set) return "";
  char name[256] = {0};
  vis_IdTranGetName(set, name);
  name[sizeof name - 1] = 0;
  return name;
}

// The file's face number of kit face f (1-based) of a shape; 0 where there is none.
int FileFace(int shape, int face)
{
  static const int kTet[4] = {1, 2, 4, 3};
  static const int kWedge[5] = {1, 2, 3, 5, 4};
  static const int kHex[6] = {1, 2, 3, 5, 6, 4};
  switch (shape) {
    case 1:
    case 2:
    case 3:
      return face == 1 ? 1 : 0;
    case 4:
      return face >= 1 && face <= 4 ? kTet[face - 1] : 0;
    case 5:
      return face >= 1 && face <= 5 ? face : 0;
    case 6:
      return face >= 1 && face <= 5 ? kWedge[face - 1] : 0;
    case 7:
      return face >= 1 && face <= 6 ? kHex[face - 1] : 0;
    default:
      // Polygons and polyhedra have no face numbering in the file either.
      return 0;
  }
}

void CaseHead(FILE* f, int dataset, int key, int type, const char* title)
{
  std::fputs(vis_sdrclwt::kDelimiter, f);
  Print(f, "%6d\n", dataset);
  Print(f, "%10d%10d\n", key, type);
  Print(f, title, key);
}

// One distributed-load dataset over faces (enttype 3) or edges (2) of load type `type`;
// body (values, last) writes the records of one loaded face or edge, last being the
// position of the edge's second end among its nodes (the kit lists an edge's nodes end,
// middle, end), 0 for a face.
template <class Body>
void DistDataset(vis_SDRCLwt* p, FILE* f, vis_LCase* lc, int key, int enttype, int type,
                 int filetype, Body body)
{
  int max = 0;
  vis_LCaseDistMax(lc, enttype, type, &max);
  if (max == 0) return;
  CaseHead(f, 790, key, filetype, "LOAD SET %d\n");
  int room = 0;
  vis_GridFunMaxElemNode(p->gridfun, &room);
  std::vector<double> values(size_t(room > 0 ? room : 1) * 6 + 6, 0.0);
  for (int e = 1; e <= max; ++e) {
    int mask = 0;
    vis_LCaseDistFlag(lc, enttype, e, type, &mask);
    if (mask == 0 || vis_sdrclwt::ElemKind(p->gridfun, e) == 0) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_GridFunTopology(p->gridfun, e, &shape, &maxi, &maxj, &maxk);
    if (enttype == 2 && ((shape >= 4 && shape <= 7) || shape == 9)) continue;
    int count = 0;
    vis_GridFunElemNum(p->gridfun, enttype, e, &count);
    const int id = vis_sdrclwt::ElemId(p, e);
    for (int no = 1; no <= count && no <= 32; ++no) {
      if (!((unsigned(mask) >> (no - 1)) & 1u)) continue;
      std::fill(values.begin(), values.end(), 0.0);
      vis_LCaseDistdv(lc, enttype, e, no, type, 0, values.data());
      const int number = enttype == 3 ? FileFace(shape, no) : no;
      int last = 0;
      if (enttype == 2) {
        int nedge = 0;
        std::vector<int> pos(values.size());
        vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, no - 1, &nedge, pos.data());
        last = nedge > 1 ? nedge - 1 : 0;
      }
      Print(f, "%10d%10d%10d%10d\n", id, id, number, 1);
      body(values.data(), last);
    }
  }
  std::fputs(vis_sdrclwt::kDelimiter, f);
}

// A concentrated-load dataset of the nodes flagged for load type `type`.
template <class Body>
void ConcDataset(vis_SDRCLwt* p, FILE* f, vis_LCase* lc, int key, int type, int dataset,
                 int filetype, const char* title, Body body)
{
  int max = 0;
  vis_LCaseConcMax(lc, type, &max);
  if (max == 0) return;
  CaseHead(f, dataset, key, filetype, title);
  for (int i = 1; i <= max; ++i) {
    int flag = 0;
    vis_LCaseConcFlag(lc, i, type, &flag);
    if (!flag || vis_sdrclwt::NodeKind(p->gridfun, i) == 0) continue;
    body(i, vis_sdrclwt::NodeId(p, i));
  }
  std::fputs(vis_sdrclwt::kDelimiter, f);
}

void SixZeros(FILE* f)
{
  Print(f, "%10d%10d%10d%10d%10d%10d\n", 0, 0, 0, 0, 0, 0);
}

}  // namespace

namespace vis_sdrclwt {

void Groups(vis_SDRCLwt* p, FILE* f, vsy_HashTable* nodesets, vsy_HashTable* elemsets)
{
  const int numnodesets = Count(nodesets), numelemsets = Count(elemsets);
  if (std::max(numnodesets, numelemsets) == 0) return;
  // The set numbers of both tables, once each, in the slot order of an integer hash. Its
  // iteration ends at key 0, so a set numbered 0 is kept apart and comes last: no set
  // after it in slot order is lost, and it is written too.
  vsy_IntHash* hash = vsy_IntHashBegin();
  if (!hash) return;
  bool zero = false;
  std::set<int> used;
  for (vsy_HashTable* t : {nodesets, elemsets})
    if (t)
      EachEntry(t, [&](int key, void*) {
        used.insert(key);
        if (key == 0)
          zero = true;
        else
          vsy_IntHashInsert(hash, key, 1);
      });
  std::vector<int> keys;
  vsy_IntHashInitIter(hash);
  for (;;) {
    int key = 0, value = 0;
    vsy_IntHashNextIter(hash, &key, &value);
    if (key == 0) break;
    keys.push_back(key);
  }
  vsy_IntHashEnd(hash);
  if (zero) keys.push_back(0);

  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("  2452\n", f);
  // One group: its record, its name and its entities two to a line.
  const auto group = [&](int number, const std::string& name, const std::vector<int>& nodes,
                         const std::vector<int>& elems) {
    const int count = int(nodes.size() + elems.size());
    Print(f, "%10d%10d%10d%10d%10d%10d%10d%10d\n", number, 0, 0, 0, 0, 0, 0, count);
    Print(f, "%-s\n", RecordText(name.c_str()).c_str());
    int written = 0;
    const auto entity = [&](int type, int id) {
      Print(f, "%10d%10d%10d%10d", type, id, 0, 0);
      ++written;
      if (written % 2 == 0 || written == count) std::fputc('\n', f);
    };
    for (int i : nodes) entity(7, NodeId(p, i));
    for (int e : elems) entity(8, ElemId(p, e));
  };
  // An element set named apart from the node set of its number is written past the node
  // sets' count; where that number is another set's, past every number in use, so that
  // no two groups share a number and a reader keeps both.
  const auto elemNumber = [&](int key) {
    int number = key + numnodesets;
    if (used.count(number)) number = *used.rbegin() + 1;
    used.insert(number);
    return number;
  };
  for (int key : keys) {
    vis_IdTran* ns = static_cast<vis_IdTran*>(Lookup(nodesets, key));
    vis_IdTran* es = static_cast<vis_IdTran*>(Lookup(elemsets, key));
    if (!ns && !es) continue;
    const std::string nodename = SetName(ns), elemname = SetName(es);
    const std::vector<int> nodes = Members(ns, p->gridfun, true);
    const std::vector<int> elems = Members(es, p->gridfun, false);
    if (nodename != elemname) {
      if (ns && !nodes.empty()) group(key, nodename, nodes, {});
      if (es && !elems.empty()) group(elemNumber(key), elemname, {}, elems);
    } else if (!nodes.empty() || !elems.empty()) {
      group(key, nodename, nodes, elems);
    }
  }
  std::fputs(vis_sdrclwt::kDelimiter, f);
}

void Loads(vis_SDRCLwt* p, FILE* f, vsy_HashTable* lcases)
{
  EachEntry(lcases, [&](int key, void* data) {
    vis_LCase* lc = static_cast<vis_LCase*>(data);
    // 1: nodal forces and moments.
    ConcDataset(p, f, lc, key, 7, 790, 1, "LOAD SET %d\n", [&](int i, int id) {
      double v[6] = {0, 0, 0, 0, 0, 0};
      vis_LCaseConcdv(lc, i, 1, v);
      vis_LCaseConcdv(lc, i, 2, v + 3);
      int on[6], any = 0;
      for (int k = 0; k < 6; ++k) any |= on[k] = v[k] != 0 ? 1 : 0;
      if (!any) return;
      Print(f, "%10d%10d", id, 1);
      for (int k = 0; k < 6; ++k) Print(f, "%2d", on[k]);
      std::fputc('\n', f);
      for (int k = 0; k < 6; ++k) vis_SDRCLwtPutReal25(f, v[k], k == 2 || k == 5);
      SixZeros(f);
    });
    // 2 and 3: face and edge pressures.
    DistDataset(p, f, lc, key, 3, 2, 2, [&](const double* v, int) {
      vis_SDRCLwtPutReal25(f, v[0], 1);
      Print(f, "%10d\n", 0);
    });
    // An edge record holds a value for each end of the edge.
    DistDataset(p, f, lc, key, 2, 2, 4, [&](const double* v, int last) {
      vis_SDRCLwtPutReal25(f, v[0], 0);
      vis_SDRCLwtPutReal25(f, v[last], 1);
      for (int k = 0; k < 3; ++k) {
        vis_SDRCLwtPutReal25(f, 0, 0);
        vis_SDRCLwtPutReal25(f, 0, 1);
      }
      Print(f, "%10d%10d%10d%10d\n", 0, 0, 0, 0);
    });
    // 4: nodal heat sources.
    ConcDataset(p, f, lc, key, 3, 790, 6, "LOAD SET %d\n", [&](int i, int id) {
      double v[6] = {0, 0, 0, 0, 0, 0};
      vis_LCaseConcdv(lc, i, 3, v);
      Print(f, "%10d%10d", id, 1);
      vis_SDRCLwtPutReal25(f, v[0], 0);
      Print(f, "%10d\n", 0);
    });
    // 5 and 6: face and edge heat flux.
    DistDataset(p, f, lc, key, 3, 5, 3, [&](const double* v, int) {
      vis_SDRCLwtPutReal25(f, v[0], 1);
      Print(f, "%10d\n", 0);
    });
    DistDataset(p, f, lc, key, 2, 5, 5, [&](const double* v, int last) {
      vis_SDRCLwtPutReal25(f, v[0], 0);
      vis_SDRCLwtPutReal25(f, v[last], 1);
      Print(f, "%10d\n", 0);
    });
    // 7 and 8: face and edge convection. The file gives the film coefficient first and
    // the ambient temperature second; a kit convection load holds them the other way
    // round (ambient temperature, film coefficient), as every kit reader stores them.
    // A face record holds each value on a line of its own, as the edge record does: a
    // reader takes one value from each line, and with both on one line it would take the
    // next record's line for the second and lose its place in the set.
    DistDataset(p, f, lc, key, 3, 6, 9, [&](const double* v, int) {
      vis_SDRCLwtPutReal25(f, v[1], 1);
      vis_SDRCLwtPutReal25(f, v[0], 1);
      Print(f, "%10d\n", 0);
    });
    DistDataset(p, f, lc, key, 2, 6, 7, [&](const double* v, int last) {
      vis_SDRCLwtPutReal25(f, v[1], 0);
      vis_SDRCLwtPutReal25(f, v[2 * last + 1], 1);
      vis_SDRCLwtPutReal25(f, v[0], 0);
      vis_SDRCLwtPutReal25(f, v[2 * last], 1);
      Print(f, "%10d\n", 0);
    });
    // 9: nodal temperatures.
    ConcDataset(p, f, lc, key, 4, 792, 3, "TEMPERATURE SET %d\n", [&](int i, int id) {
      double v[6] = {0, 0, 0, 0, 0, 0};
      vis_LCaseConcdv(lc, i, 4, v);
      Print(f, "%10d%10d\n", id, 1);
      vis_SDRCLwtPutReal25(f, v[0], 1);
      Print(f, "%10d\n", 0);
    });
  });
}

void Restraints(vis_SDRCLwt* p, FILE* f, vsy_HashTable* rcases)
{
  if (Count(rcases) == 0) return;
  EachEntry(rcases, [&](int key, void* data) {
    // The reference degrees of freedom are no restraint set: a set of them would clamp them.
    if (vis_fwt::SupportCase(key)) return;
    vis_RCase* rc = static_cast<vis_RCase*>(data);
    int nused = 0, used[32] = {0};
    vis_RCaseSPCUseTag(rc, &nused, used);
    const int kind = nused == 1 && used[0] == 7 ? 2 : 1;
    CaseHead(f, 791, key, kind, "RESTRAINT SET %d\n");
    int max = 0;
    vis_RCaseSPCMax(rc, &max);
    for (int i = 1; i <= max; ++i) {
      int ntags = 0, tags[32] = {0};
      vis_RCaseSPCTag(rc, i, &ntags, tags);
      if (ntags <= 0 || ntags > 31 || NodeKind(p->gridfun, i) == 0) continue;
      // The first value of one of the node's dofs.
      const auto value = [&](int tag) {
        int k = 0, master = 0;
        double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        vis_RCaseSPCdv(rc, i, tag, &k, v, &master);
        return v[0];
      };
      if (kind == 2) {
        Print(f, "%10d%10d%10d\n", NodeId(p, i), 2, 0);
        vis_SDRCLwtPutReal25(f, value(tags[0]), 1);
        continue;
      }
      int on[6] = {0, 0, 0, 0, 0, 0}, any = 0;
      double v[6] = {0, 0, 0, 0, 0, 0};
      for (int t = 0; t < ntags; ++t)
        if (tags[t] >= 1 && tags[t] <= 6) {
          on[tags[t] - 1] = any = 1;
          v[tags[t] - 1] = value(tags[t]);
        }
      if (!any) continue;
      Print(f, "%10d%10d", NodeId(p, i), 1);
      for (int k = 0; k < 6; ++k) Print(f, "%2d", on[k]);
      Print(f, "%2d%2d%2d\n", 0, 7, 0);
      for (int k = 0; k < 6; ++k) vis_SDRCLwtPutReal25(f, v[k], k == 2 || k == 5);
      SixZeros(f);
    }
    std::fputs(vis_sdrclwt::kDelimiter, f);
  });
}

void Constraints(vis_SDRCLwt* p, FILE* f, vsy_HashTable* mcases)
{
  if (Count(mcases) == 0) return;
  std::fputs(vis_sdrclwt::kDelimiter, f);
  std::fputs("   751\n", f);
  EachEntry(mcases, [&](int key, void* data) {
    vis_MCase* mc = static_cast<vis_MCase*>(data);
    Print(f, "%10d%10d\n", key, 2);
    Print(f, "CONSTRAINT SET %d\n", key);
    int numeqs = 0, maxterms = 0, maxrhs = 0;
    vis_MCaseInq(mc, &numeqs, &maxterms, &maxrhs);
    const size_t room = size_t(maxterms > 0 ? maxterms : 1);
    int* nodes = static_cast<int*>(vsy_Malloc(room * sizeof(int)));
    int* dofs = static_cast<int*>(vsy_Malloc(room * sizeof(int)));
    double* coefs = static_cast<double*>(vsy_Malloc(room * sizeof(double)));
    for (int q = 1; nodes && dofs && coefs && q <= numeqs; ++q) {
      int nterms = 0, type = 0;
      vis_MCaseNum(mc, q, &nterms);
      vis_MCaseType(mc, q, &type);
      if (nterms <= 0 || size_t(nterms) > room || type != 1) continue;
      double rhs = 0;
      vis_MCaseMPCdv(mc, q, &nterms, nodes, dofs, coefs, &rhs);
      if (nterms <= 0 || size_t(nterms) > room) continue;
      Print(f, "%10d%10d%10d%10d", q, nterms, 2, 1);
      vis_SDRCLwtPutReal13(f, rhs, 0);
      vis_SDRCLwtPutReal13(f, 0, 0);
      Print(f, "%10d\n", 0);
      vis_GridFunNodeIds(p->gridfun, p->nodeflag, nterms, nodes, nodes);
      for (int t = 0; t < nterms; ++t) {
        Print(f, "%10d%2d", nodes[t], dofs[t]);
        vis_SDRCLwtPutReal13(f, coefs[t], 0);
        vis_SDRCLwtPutReal13(f, 0, 1);
      }
    }
    vsy_Free(coefs);
    vsy_Free(dofs);
    vsy_Free(nodes);
  });
  std::fputs(vis_sdrclwt::kDelimiter, f);
}

}  // namespace vis_sdrclwt
