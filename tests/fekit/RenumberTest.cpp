// Profile-reducing renumbering on small graphs and random meshes.
#include "vsy/vsy_Renumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {

// 1-based adjacency arrays built from an edge list.
struct Graph {
  int n;
  // Slot 0 is padding, so positions in adj count from 1 just as node numbers do.
  std::vector<int> adj;
  // The neighbours of node i lie in adj from xadj[i] up to but not including xadj[i + 1]; this
  // needs n + 2 entries, with slot 0 unused.
  std::vector<int64_t> xadj;
};

// Each edge is stored from both ends, and the sets drop repeated edges and sort the neighbours.
// Edges 1-3, 3-2, 2-4 give adj = {0, 3, 3, 4, 1, 2, 2} and xadj = {0, 1, 2, 4, 6, 7}.
Graph build(int n, const std::vector<std::pair<int, int>>& edges)
{
  std::vector<std::set<int>> nb(static_cast<size_t>(n) + 1);
  for (auto [a, b] : edges) {
    nb[static_cast<size_t>(a)].insert(b);
    nb[static_cast<size_t>(b)].insert(a);
  }
  Graph g{n, std::vector<int>(1, 0), std::vector<int64_t>(static_cast<size_t>(n) + 2, 0)};
  for (int i = 1; i <= n; ++i) {
    g.xadj[static_cast<size_t>(i)] = static_cast<int64_t>(g.adj.size());
    for (int j : nb[static_cast<size_t>(i)]) g.adj.push_back(j);
  }
  g.xadj[static_cast<size_t>(n) + 1] = static_cast<int64_t>(g.adj.size());
  return g;
}

struct Result {
  // Indexed by old node number, holds the new one; slot 0 belongs to no node.
  std::vector<int> nnn;
  int oldprofile, newprofile;
};

Result renumber(const Graph& g)
{
  // The fill values show what the call wrote: the tests expect -7 to survive in slot 0, and a
  // profile left at -1 would fail them.
  Result r{std::vector<int>(static_cast<size_t>(g.n) + 1, -7), -1, -1};
  std::vector<int> work(3 * static_cast<size_t>(g.n) + 3, -9);
  vsy_Renumber(g.n, g.adj.data(), g.xadj.data(), r.nnn.data(), work.data(), &r.oldprofile,
               &r.newprofile);
  return r;
}

// Independent count to check the reported profiles: each node adds its number minus the lowest
// number among itself and its neighbours, plus one. For the path 1-3-2-4 under the old numbers
// that is 0 + 0 + 2 + 2 + 4 = 8.
int profile(const Graph& g, const std::vector<int>& m)
{
  int p = 0;
  for (int i = 1; i <= g.n; ++i) {
    int lo = m[static_cast<size_t>(i)];
    for (int64_t j = g.xadj[static_cast<size_t>(i)]; j < g.xadj[static_cast<size_t>(i) + 1]; ++j)
      lo = std::min(lo, m[static_cast<size_t>(g.adj[static_cast<size_t>(j)])]);
    p += m[static_cast<size_t>(i)] - lo;
  }
  return g.n ? p + g.n : 0;
}

TEST(Renumber, SmallGraphsOfThePart)
{
  Result path = renumber(build(4, {{1, 3}, {3, 2}, {2, 4}}));
  EXPECT_EQ(path.nnn, (std::vector<int>{-7, 1, 3, 2, 4}));
  EXPECT_EQ(path.oldprofile, 8);
  EXPECT_EQ(path.newprofile, 7);

  Result isolated = renumber(build(5, {}));
  EXPECT_EQ(isolated.nnn, (std::vector<int>{-7, 1, 2, 3, 4, 5}));
  EXPECT_EQ(isolated.oldprofile, 5);
  EXPECT_EQ(isolated.newprofile, 5);

  Result optimal = renumber(build(4, {{1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(optimal.nnn, (std::vector<int>{-7, 1, 2, 3, 4}));
  EXPECT_EQ(optimal.oldprofile, optimal.newprofile);

  // Two components: the one holding the first node of smallest degree
  // (node 3, degree 1) is numbered first.
  Result two = renumber(build(6, {{1, 2}, {2, 6}, {6, 1}, {3, 5}, {5, 4}}));
  // Only node 3's own number is pinned below; nodes 4 and 5 may take 2 and 3 in either order.
  std::set<int> first{two.nnn[3], two.nnn[4], two.nnn[5]};
  EXPECT_EQ(first, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(two.nnn[3], 1);

  Result empty = renumber(build(0, {}));
  EXPECT_EQ(empty.oldprofile, 0);
  EXPECT_EQ(empty.newprofile, 0);
}

// A structured nx by ny quadrilateral mesh (each quad joins all four of its
// nodes) with shuffled node numbers, plus a few random extra edges.
Graph randomMesh(std::mt19937& rng, int nx, int ny, int extra)
{
  int n = nx * ny;
  std::vector<int> label(static_cast<size_t>(n));
  std::iota(label.begin(), label.end(), 1);
  std::shuffle(label.begin(), label.end(), rng);
  auto id = [&](int x, int y) { return label[static_cast<size_t>(y * nx + x)]; };
  std::vector<std::pair<int, int>> edges;
  for (int y = 0; y + 1 < ny; ++y)
    for (int x = 0; x + 1 < nx; ++x) {
      int q[4] = {id(x, y), id(x + 1, y), id(x + 1, y + 1), id(x, y + 1)};
      // All six pairs, diagonals included. A side shared by two quads is listed twice, which
      // build() merges.
      for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) edges.emplace_back(q[a], q[b]);
    }
  for (int k = 0; k < extra; ++k) {
    int a = 1 + static_cast<int>(rng() % static_cast<unsigned>(n)),
        b = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
    // A node drawn against itself is skipped, so fewer than extra edges may be added.
    if (a != b) edges.emplace_back(a, b);
  }
  return build(n, edges);
}

TEST(Renumber, NeverWorsensTheProfileOfRandomMeshes)
{
  std::mt19937 rng(2718);
  for (int round = 0; round < 40; ++round) {
    int nx = 1 + static_cast<int>(rng() % 30), ny = 1 + static_cast<int>(rng() % 30);
    Graph g = randomMesh(rng, nx, ny, round % 4 == 0 ? 5 : 0);
    Result r = renumber(g);
    // Skips the filler in slot 0, leaving just the n new numbers.
    std::vector<int> sorted(r.nnn.begin() + 1, r.nnn.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ids(static_cast<size_t>(g.n));
    std::iota(ids.begin(), ids.end(), 1);
    ASSERT_EQ(sorted, ids) << "not a permutation";
    std::vector<int> identity(static_cast<size_t>(g.n) + 1);
    // Starts at 0 so that identity[i] == i, the numbering before the call.
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(r.oldprofile, profile(g, identity));
    EXPECT_EQ(r.newprofile, profile(g, r.nnn));
    EXPECT_LE(r.newprofile, r.oldprofile);
    // Sides are at most 30, so more than 50 nodes means both are at least 2 and the mesh has
    // edges. A mesh one node wide has none, and its profile stays n under any numbering. Rounds
    // with extra edges need only be no worse.
    if (nx * ny > 50 && round % 4) {
      EXPECT_LT(r.newprofile, r.oldprofile);  // shuffled labels are poor
    }
  }
}

}  // namespace
