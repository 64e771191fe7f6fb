// Cells rebuilt from their faces given in any order and starting corner, face-loop
// lists of elements, and loop splitting.
#include "vis/vis_LoopSplit.h"
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using V = std::vector<int>;

// The corner loops of an element's faces, outward, with the element's node ids.
std::vector<V> OutwardLoops(int shape, const V& nodes)
{
  std::vector<V> loops;
  int nf;
  vis_ShapeNumFace(shape, 0, &nf);
  for (int f = 0; f < nf; ++f) {
    int n, pos[4];
    vis_ShapeFaceCorners(shape, 0, 0, 0, f, &n, pos);
    V loop;
    for (int i = 0; i < n; ++i) loop.push_back(nodes[size_t(pos[i])]);
    loops.push_back(loop);
  }
  return loops;
}

// Every face of an element as its outward corner loop, rotated to start at its
// smallest id, so that two node lists describe the same oriented cell exactly when
// their sets agree.
std::set<V> OrientedFaces(int shape, const V& nodes)
{
  std::set<V> out;
  for (V loop : OutwardLoops(shape, nodes)) {
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    out.insert(loop);
  }
  return out;
}

// The faces turned inwards, shuffled, each starting at a random corner.
std::vector<V> InwardFaces(int shape, const V& nodes, std::mt19937& rng)
{
  std::vector<V> faces;
  for (V loop : OutwardLoops(shape, nodes)) {
    std::reverse(loop.begin(), loop.end());
    const int n = int(loop.size());
    std::rotate(loop.begin(), loop.begin() + std::uniform_int_distribution<int>(0, n - 1)(rng),
                loop.end());
    faces.push_back(loop);
  }
  std::shuffle(faces.begin(), faces.end(), rng);
  return faces;
}

TEST(vis_ShapeAddFace, SolidsFromShuffledFaces)
{
  std::mt19937 rng(46);
  const struct {
    int shape;
    V nodes;
  } cells[] = {{4, {21, 22, 23, 24}},
               {5, {31, 32, 33, 34, 35}},
               {6, {41, 42, 43, 44, 45, 46}},
               {7, {51, 52, 53, 54, 55, 56, 57, 58}}};
  for (const auto& c : cells)
    for (int trial = 0; trial < 40; ++trial) {
      const auto faces = InwardFaces(c.shape, c.nodes, rng);
      V list(c.nodes.size(), 0);
      for (const V& f : faces)
        vis_ShapeAddFace(c.shape, int(f.size()), int(f.size()), f.data(), int(list.size()),
                         list.data());
      SCOPED_TRACE(testing::Message() << "shape " << c.shape << " trial " << trial);
      ASSERT_EQ(OrientedFaces(c.shape, list), OrientedFaces(c.shape, c.nodes));
      if (c.shape == 7) {
        // the first quadrilateral is the bottom, in its own order
        const auto& first = faces.front();
        EXPECT_EQ(V(list.begin(), list.begin() + 4), first);
      }
    }
}

TEST(vis_ShapeAddFace, HexahedronSideFacesThatMeetTheBottomOddly)
{
  // After the bottom 1 2 3 4, a face fills the corner above each bottom edge it holds the
  // other way round, in the face's order: after one side edge only the first bottom edge
  // still counts, and the closing edge 4 1 ends the look.
  const struct {
    V face, list;
  } cases[] = {
      {{5, 6, 7, 8}, {1, 2, 3, 4, 0, 0, 0, 0}},  // opposite face: nothing in common
      {{3, 2, 6, 7}, {1, 2, 3, 4, 0, 6, 0, 0}},  // a plain side face
      {{1, 4, 8, 5}, {1, 2, 3, 4, 0, 0, 0, 8}},  // the side on the closing edge
      {{2, 1, 4, 3}, {1, 2, 3, 4, 4, 0, 0, 3}},  // the bottom turned over
      {{4, 3, 2, 1}, {1, 2, 3, 4, 4, 0, 2, 3}},  // the same from another corner
      {{2, 1, 1, 2}, {1, 2, 3, 4, 1, 0, 0, 0}},  // a collapsed face
  };
  for (const auto& c : cases) {
    V list = {1, 2, 3, 4, 0, 0, 0, 0};
    vis_ShapeAddFace(7, 3, 4, c.face.data(), 8, list.data());
    EXPECT_EQ(list, c.list) << c.face[0] << " " << c.face[1] << " " << c.face[2];
  }
}

TEST(vis_ShapeAddFace, PyramidApexFromParkedTriangle)
{
  V list(5, 0);
  const V tri = {1, 2, 9}, base = {1, 2, 3, 4};
  vis_ShapeAddFace(5, 2, 3, tri.data(), 5, list.data());
  EXPECT_EQ(list, (V{0, 1, 2, 9, 0}));
  vis_ShapeAddFace(5, 3, 4, base.data(), 5, list.data());
  EXPECT_EQ(list, (V{1, 2, 3, 4, 9}));
  // a complete cell ignores further faces
  const V other = {7, 8, 6};
  vis_ShapeAddFace(5, 2, 3, other.data(), 5, list.data());
  EXPECT_EQ(list, (V{1, 2, 3, 4, 9}));
}

TEST(vis_ShapeAddFace, WedgeTrianglesChangeNothing)
{
  V list(6, 0);
  const V tri = {1, 2, 3};
  vis_ShapeAddFace(6, 2, 3, tri.data(), 6, list.data());
  EXPECT_EQ(list, V(6, 0));
}

TEST(vis_ShapeAddFace, PolygonFromEdgesInAnyOrder)
{
  const V square = {1, 2, 3, 4};
  std::vector<V> edges = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  // the worked path
  V list(5, 0);
  const std::vector<V> path = {{1, 2}, {3, 4}, {2, 3}, {4, 1}};
  const std::vector<V> states = {
      {1, 2, 0, 0, -1}, {1, 2, -3, 4, -1}, {1, 2, 3, 4, -1}, {1, 2, 3, 4, 1}};
  for (size_t i = 0; i < path.size(); ++i) {
    vis_ShapeAddFace(8, 1, 2, path[i].data(), 5, list.data());
    EXPECT_EQ(list, states[i]);
  }
  // every order of the edges of a hexagon closes the same loop
  const V hexagon = {1, 2, 3, 4, 5, 6};
  std::vector<V> hexEdges;
  for (int i = 0; i < 6; ++i) hexEdges.push_back({hexagon[i], hexagon[(i + 1) % 6]});
  std::vector<int> order(6);
  for (int i = 0; i < 6; ++i) order[i] = i;
  int checked = 0;
  do {
    V l(7, 0);
    for (int i : order) vis_ShapeAddFace(8, 1, 2, hexEdges[i].data(), 7, l.data());
    const int start = hexEdges[order[0]][0];
    V expect;
    for (int i = 0; i < 6; ++i) expect.push_back(hexagon[(start - 1 + i) % 6]);
    expect.push_back(start);
    ASSERT_EQ(l, expect) << "order " << order[0] << order[1] << order[2] << order[3] << order[4]
                         << order[5];
    ++checked;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(checked, 720);
}

// Edges that close no loop of the list's length (a reversed edge, a loop on
// one node) write nothing past the list and leave it open.
TEST(vis_ShapeAddFace, PolygonEdgesThatCloseNoLoopStayInTheList)
{
  V list(5, 0);
  const std::vector<V> edges = {{5, 1}, {4, 3}, {3, 4}, {3, 3}};
  for (const V& e : edges) vis_ShapeAddFace(8, 1, 2, e.data(), 5, list.data());
  EXPECT_EQ(list, (V{5, 1, -4, 3, -5}));  // still open: its last entry marks the start
}

TEST(vis_ShapeAddFace, PolyhedronLoopsAndFullLists)
{
  const V t1 = {1, 2, 3}, t2 = {4, 5, 6, 4};
  V list(8, 0);
  vis_ShapeAddFace(9, 2, 3, t1.data(), 8, list.data());
  EXPECT_EQ(list, (V{3, 2, 1, 3, 0, 0, 0, 4}));
  vis_ShapeAddFace(9, 8, 4, t2.data(), 8, list.data());
  EXPECT_EQ(list, (V{3, 2, 1, 3, 4, 6, 5, 4}));
  // full: the last entry is a node id now, not a fill position; nothing is written
  const V more = {7, 8, 9};
  vis_ShapeAddFace(9, 2, 3, more.data(), 8, list.data());
  EXPECT_EQ(list, (V{3, 2, 1, 3, 4, 6, 5, 4}));
  // a face longer than the room left is refused
  V small(6, 0);
  const V quad = {1, 2, 3, 4};
  vis_ShapeAddFace(9, 2, 3, t1.data(), 6, small.data());
  vis_ShapeAddFace(9, 3, 4, quad.data(), 6, small.data());
  EXPECT_EQ(small, (V{3, 2, 1, 3, 0, 4}));
  // too short a list for the cell shape
  V two(2, 0);
  vis_ShapeAddFace(7, 3, 4, quad.data(), 2, two.data());
  EXPECT_EQ(two, (V{0, 0}));
}

TEST(vis_ShapeFaceLoops, CollapsedHexahedron)
{
  const V nodes = {1, 2, 3, 4, 9, 9, 9, 9};
  int m = 0;
  V out(30, -1);
  vis_ShapeFaceLoops(7, 0, nodes.data(), &m, out.data());
  EXPECT_EQ(m, 21);
  EXPECT_EQ(V(out.begin(), out.begin() + 5), (V{2, 3, 4, 1, 2}));  // face 0 reversed
  std::set<V> loops;
  for (int p = 5; p < 21; p += 4) loops.insert(V(out.begin() + p, out.begin() + p + 4));
  EXPECT_EQ(loops.size(), 4u);
  for (const V& l : loops) EXPECT_EQ(l[0], l[3]);
  // a plain hexahedron: six loops of five
  const V hex = {1, 2, 3, 4, 5, 6, 7, 8};
  vis_ShapeFaceLoops(7, 0, hex.data(), &m, out.data());
  EXPECT_EQ(m, 30);
  EXPECT_EQ(V(out.begin() + 5, out.begin() + 10), (V{8, 7, 6, 5, 8}));
}

TEST(vis_LoopSplit, LoopsOfIdsAndPoints)
{
  int n = -1, starts[8];
  const V ids = {1, 2, 3, 1, 4, 5, 4};
  vis_LoopSplitiv(7, ids.data(), &n, starts);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(V(starts, starts + 2), (V{0, 4}));
  const V open = {1, 2, 3};
  vis_LoopSplitiv(3, open.data(), &n, starts);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(starts[0], 0);

  const double pd[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 5, 5, 6, 5, 5};
  const float pf[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 5, 5, 6, 5, 5};
  int md[5], mf[5], nd, nfl, sd[3], sf[3];
  vis_LoopSplitdv(5, pd, md, &nd, sd);
  vis_LoopSplitfv(5, pf, mf, &nfl, sf);
  EXPECT_EQ(V(md, md + 5), (V{1, 0, 1, 2, 0}));
  EXPECT_EQ(nd, 1);
  EXPECT_EQ(V(md, md + 5), V(mf, mf + 5));
  EXPECT_EQ(V(sd, sd + 2), (V{0, 3}));
  EXPECT_EQ(nfl, nd);
}

}  // namespace
