#pragma once
// Load and restraint cases of two models compared entity by entity through
// the user ids of their nodes and elements: what a deck written from one and
// read again must give back. The texts of the deck hold reals in eight
// columns, so values agree to a few parts in 10^5 of their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "NasDeckFixture.h"
#include "WrittenIdsSupport.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

namespace nasloadcmp {

// The ids a table holds; none without a table.
inline std::set<int> Keys(vsy_HashTable* table)
{
  return table ? NasDeck::Keys(table) : std::set<int>();
}

template <typename T>
T* Lookup(vsy_HashTable* table, int key)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, key, &data);
  return static_cast<T*>(data);
}

// One side of a comparison: a connectivity and the index of an entity of the
// other side's user id.
struct Side {
  vis_Connect* c;
  // Elements known by the numbers the writer gives them when their ids repeat
  // (WrittenElemIds, by index); empty: by their ids.
  std::vector<int> written;
  int NodeUid(int index) const
  {
    int uid = 0;
    vis_ConnectNodeAssoc(c, 10, 1, &index, &uid);
    return uid;
  }
  int ElemUid(int index) const
  {
    if (!written.empty())
      return index >= 1 && size_t(index) <= written.size() ? written[size_t(index - 1)] : 0;
    int uid = 0;
    vis_ConnectElemAssoc(c, 10, 1, &index, &uid);
    return uid;
  }
  int Node(int uid) const
  {
    int index = 0;
    vis_ConnectNodeIndex(c, uid, &index);
    return index;
  }
  int Elem(int uid) const
  {
    int index = 0;
    vis_ConnectElemIndex(c, uid, &index);
    return index;
  }
  int MaxElemNode() const
  {
    int n = 0;
    vis_ConnectMaxElemNode(c, &n);
    return std::max(n, 1);
  }
};

inline double Size(const double* v, int n)
{
  double s = 0.0;
  for (int k = 0; k < n; ++k) s = std::max(s, std::fabs(v[k]));
  return s;
}

inline void ExpectNear(const double* got, const double* want, int n, const std::string& what)
{
  const double tol = 2e-4 * (1.0 + Size(want, n));
  for (int k = 0; k < n; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " value " << k;
}

// Concentrated loads of the types (1 force, 2 moment: three values; 3 heat
// flow, 4 temperature: one) at every node of a that carries them.
inline void CompareConcentrated(vis_LCase* la, const Side& a, vis_LCase* lb, const Side& b,
                                const std::string& what)
{
  for (int type : {1, 2, 3, 4}) {
    const int comps = type <= 2 ? 3 : 1;
    int max = 0;
    vis_LCaseConcMax(la, type, &max);
    for (int i = 1; i <= max; ++i) {
      int flag = 0;
      vis_LCaseConcFlag(la, i, type, &flag);
      if (!flag) continue;
      const int uid = a.NodeUid(i), j = b.Node(uid);
      const std::string at =
          what + " type " + std::to_string(type) + " node " + std::to_string(uid);
      int there = 0;
      if (j > 0) vis_LCaseConcFlag(lb, j, type, &there);
      if (!there) {
        ADD_FAILURE() << at << " is missing";
        continue;
      }
      double va[6] = {0}, vb[6] = {0};
      vis_LCaseConcdv(la, i, type, va);
      vis_LCaseConcdv(lb, j, type, vb);
      ExpectNear(vb, va, comps, at);
    }
  }
}

// Face tractions (1) and pressures (2), by element node, and element heat
// generation (2).
inline void CompareElementLoads(vis_LCase* la, const Side& a, vis_LCase* lb, const Side& b,
                                const std::string& what)
{
  const size_t room = 3 * static_cast<size_t>(std::max(a.MaxElemNode(), b.MaxElemNode()));
  std::vector<double> va(room), vb(room);
  for (int type : {1, 2}) {
    const int comps = type == 1 ? 3 : 1;
    int max = 0;
    vis_LCaseDistMax(la, 3, type, &max);
    for (int e = 1; e <= max; ++e) {
      int mask = 0;
      vis_LCaseDistFlag(la, 3, e, type, &mask);
      if (!mask) continue;
      const int uid = a.ElemUid(e), j = b.Elem(uid);
      const std::string at =
          what + " face type " + std::to_string(type) + " element " + std::to_string(uid);
      int got = 0;
      if (j > 0) vis_LCaseDistFlag(lb, 3, j, type, &got);
      EXPECT_EQ(got, mask) << at;
      int nodes = 0;
      vis_ConnectElemNum(a.c, 1, e, &nodes);
      for (int f = 1; f <= 32 && j > 0; ++f) {
        if (!(mask & (1 << (f - 1))) || !(got & (1 << (f - 1)))) continue;
        std::fill(va.begin(), va.end(), 0.0);
        std::fill(vb.begin(), vb.end(), 0.0);
        vis_LCaseDistdv(la, 3, e, f, type, 1, va.data());
        vis_LCaseDistdv(lb, 3, j, f, type, 1, vb.data());
        ExpectNear(vb.data(), va.data(), nodes * comps, at + " face " + std::to_string(f));
      }
    }
  }
  int max = 0;
  vis_LCaseElemMax(la, 2, &max);
  for (int e = 1; e <= max; ++e) {
    int flag = 0;
    vis_LCaseElemFlag(la, e, 2, &flag);
    if (!flag) continue;
    const int uid = a.ElemUid(e), j = b.Elem(uid);
    const std::string at = what + " heat generation element " + std::to_string(uid);
    int there = 0;
    if (j > 0) vis_LCaseElemFlag(lb, j, 2, &there);
    if (!there) {
      ADD_FAILURE() << at << " is missing";
      continue;
    }
    int nodes = 0;
    vis_ConnectElemNum(a.c, 1, e, &nodes);
    std::fill(va.begin(), va.end(), 0.0);
    std::fill(vb.begin(), vb.end(), 0.0);
    vis_LCaseElemdv(la, e, 2, va.data());
    vis_LCaseElemdv(lb, j, 2, vb.data());
    // The deck holds one value an element: their mean.
    double mean = 0.0;
    for (int k = 0; k < nodes; ++k) mean += va[static_cast<size_t>(k)] / nodes;
    for (int k = 0; k < nodes; ++k) va[static_cast<size_t>(k)] = mean;
    ExpectNear(vb.data(), va.data(), nodes, at);
  }
}

inline void CompareAccelerations(vis_LCase* la, vis_LCase* lb, const std::string& what)
{
  int fa = 0, fb = 0;
  vis_LCaseAccelFlag(la, &fa);
  vis_LCaseAccelFlag(lb, &fb);
  if (!fa) return;
  ASSERT_TRUE(fb) << what << " accelerations";
  double a[4][3], b[4][3];
  vis_LCaseAcceldv(la, a[0], a[1], a[2], a[3]);
  vis_LCaseAcceldv(lb, b[0], b[1], b[2], b[3]);
  const char* names[4] = {"gravity", "centre", "angular velocity", "angular acceleration"};
  // The centre matters only about an axis of rotation.
  const bool turning = Size(a[2], 3) != 0.0 || Size(a[3], 3) != 0.0;
  for (int k = 0; k < 4; ++k)
    if (k != 1 || turning) ExpectNear(b[k], a[k], 3, what + " " + names[k]);
}

// Every load case of a comes back in b under its id with the same
// concentrated loads, face loads, element loads and accelerations.
inline void CompareLoadCases(vsy_HashTable* ta, const Side& a, vsy_HashTable* tb, const Side& b)
{
  for (int sid : Keys(ta)) {
    vis_LCase* la = Lookup<vis_LCase>(ta, sid);
    vis_LCase* lb = Lookup<vis_LCase>(tb, sid);
    const std::string what = "load case " + std::to_string(sid);
    if (!lb) {
      ADD_FAILURE() << what << " is missing";
      continue;
    }
    CompareConcentrated(la, a, lb, b, what);
    CompareElementLoads(la, a, lb, b, what);
    CompareAccelerations(la, lb, what);
  }
}

// Every restraint case of a comes back with the same tags, kinds and values
// at every node.
inline void CompareRestraints(vsy_HashTable* ta, const Side& a, vsy_HashTable* tb, const Side& b)
{
  for (int sid : Keys(ta)) {
    vis_RCase* ra = Lookup<vis_RCase>(ta, sid);
    vis_RCase* rb = Lookup<vis_RCase>(tb, sid);
    const std::string what = "restraint case " + std::to_string(sid);
    if (!rb) {
      ADD_FAILURE() << what << " is missing";
      continue;
    }
    int max = 0;
    vis_RCaseSPCMax(ra, &max);
    for (int i = 1; i <= max; ++i) {
      int n = 0, tags[32];
      vis_RCaseSPCTag(ra, i, &n, tags);
      const int uid = a.NodeUid(i), j = b.Node(uid);
      for (int k = 0; k < n && k < 32; ++k) {
        int kind = 0, master = 0, kindb = 0;
        double v[2] = {0, 0}, vb[2] = {0, 0};
        vis_RCaseSPCdv(ra, i, tags[k], &kind, v, &master);
        if (kind != 1 && kind != 2) continue;
        const std::string at =
            what + " node " + std::to_string(uid) + " tag " + std::to_string(tags[k]);
        if (j > 0) vis_RCaseSPCdv(rb, j, tags[k], &kindb, vb, &master);
        EXPECT_EQ(kindb, kind) << at;
        if (kind == 2) ExpectNear(vb, v, 1, at);
      }
    }
  }
}

// What a deck read, written and read again keeps of its loads and restraints.
inline void CompareDeckCases(vdm_NASFil* first, vdm_NASFil* second, bool elemByIndex)
{
  const Side a{first->connect,
               elemByIndex ? kittest::WrittenElemIds(first->connect) : std::vector<int>()},
      b{second->connect, {}};
  CompareLoadCases(first->lcases, a, second->lcases, b);
  CompareRestraints(first->rcases, a, second->rcases, b);
}

}  // namespace nasloadcmp
