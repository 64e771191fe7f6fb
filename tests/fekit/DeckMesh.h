#pragma once
// The model a result file holds against the model of its deck: every grid at the
// deck's place, every element with the deck's grids in the deck's order, its shape,
// and the same elements sharing properties and materials.
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kittest {

// What a mesh says of its entities by user id: coordinates of the nodes;
// per element its shape and orders, the user ids of its nodes, its
// property and material.
struct DeckMesh {
  std::map<int, std::vector<double>> nodes;
  std::multimap<int, std::vector<int>> elements;
};

inline DeckMesh DeckMeshOf(vis_Connect* c)
{
  DeckMesh m;
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(c, SYS_NODE, &numnode);
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  for (int i = 1; i <= numnode; ++i) {
    int id = 0;
    double x[3] = {};
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
    vis_ConnectCoordsdv(c, 1, &i, x);
    m.nodes[id] = {x[0], x[1], x[2]};
  }
  for (int e = 1; e <= numelem; ++e) {
    int id = 0, pid = 0, mid = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &id);
    vis_ConnectElemAssoc(c, VIS_PROPID, 1, &e, &pid);
    vis_ConnectElemAssoc(c, VIS_MATLID, 1, &e, &mid);
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    std::vector<int> row = {shape, maxi, maxj + 100 * maxk, pid, mid};
    vis_ConnectElemNodeSize(c, e, &n);
    std::vector<int> nodes(size_t(n > 0 ? n : 0));
    if (n > 0) vis_ConnectElemNode(c, e, &n, nodes.data());
    for (int node : nodes) {
      int uid = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &node, &uid);
      row.push_back(uid);
    }
    m.elements.emplace(id, row);
  }
  return m;
}

// The file's model (file) is the deck's (deck): see the header's comment.
inline void ExpectModelOfDeck(vis_Connect* file, vis_Connect* deck)
{
  const DeckMesh a = DeckMeshOf(file);
  const DeckMesh b = DeckMeshOf(deck);
  ASSERT_FALSE(a.nodes.empty());
  ASSERT_FALSE(a.elements.empty());
  // Every grid of the file is the deck's; a deck grid no element uses
  // (an orientation point of a card left out) need not be in the file.
  std::map<int, int> used;
  for (const auto& [id, row] : b.elements)
    for (size_t k = 5; k < row.size(); ++k) ++used[row[k]];
  for (const auto& [id, x] : b.nodes) {
    if (!a.nodes.count(id)) {
      EXPECT_EQ(used.count(id), 0u) << "grid " << id << " of an element is missing";
      continue;
    }
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(a.nodes.at(id)[size_t(k)], x[size_t(k)], 1e-6 * (1 + std::fabs(x[size_t(k)])))
          << "grid " << id;
  }
  for (const auto& [id, x] : a.nodes) EXPECT_TRUE(b.nodes.count(id)) << "grid " << id;
  // Elements by id (a plot element may share its id with a structural
  // one in the deck: the file keeps the structural one), each with the
  // deck's grids in its order. Properties and materials are numbered by
  // each library in its own way: the same elements share them.
  std::map<int, int> pids, mids;
  for (const auto& [id, row] : a.elements) {
    SCOPED_TRACE(testing::Message() << "element " << id);
    auto range = b.elements.equal_range(id);
    const std::vector<int>* match = nullptr;
    for (auto it = range.first; it != range.second; ++it)
      if (std::vector<int>(it->second.begin() + 5, it->second.end()) ==
          std::vector<int>(row.begin() + 5, row.end()))
        match = &it->second;
    if (!match) {
      std::string text;
      for (int v : row) text += std::to_string(v) + " ";
      for (auto it = range.first; it != range.second; ++it) {
        text += "| ";
        for (int v : it->second) text += std::to_string(v) + " ";
      }
      ADD_FAILURE() << "no deck element with the grids of the file's: " << text;
      continue;
    }
    auto same = [&](std::map<int, int>& map, int mine, int theirs, const char* what) {
      auto [it, fresh] = map.emplace(mine, theirs);
      EXPECT_EQ(it->second, theirs) << what << " " << mine;
    };
    EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 3),
              std::vector<int>(match->begin(), match->begin() + 3))
        << "shape and orders";
    same(pids, row[3], (*match)[3], "property");
    if ((*match)[4] != 0) same(mids, row[4], (*match)[4], "material");
  }
  std::map<int, int> back;
  for (const auto& [mine, theirs] : pids) {
    auto [it, fresh] = back.emplace(theirs, mine);
    EXPECT_EQ(it->second, mine) << "deck property " << theirs << " split";
  }
  // Every structural element of the deck is in the file.
  size_t structural = 0;
  for (const auto& [id, row] : b.elements) structural += row[3] != 0 ? 1 : 0;
  EXPECT_EQ(a.elements.size(), structural);
}

}  // namespace kittest
