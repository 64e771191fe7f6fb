// Element shapes: node counts, local numbering and natural coordinates, checked on
// worked examples and, for consistency, over every supported element.
#include "vis/vis_Shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using V = std::vector<int>;

// One element as the queries take it. maxi, maxj and maxk are node counts per direction; 0 in maxi
// reads as two nodes per edge, and 0 in maxj selects elements with nodes on corners and edges
// only. Bits 16 and up of maxj flag edges that lose their interior nodes, so maxj must not be read
// as a plain order.
struct Element {
  int shape, maxi, maxj, maxk;
};

int NumNode(const Element& e)
{
  // The seed survives when the query does not write, so an unknown shape returns -7 while refused
  // orders return 0.
  int n = -7;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  return n;
}

// Position arrays sized exactly as the contract says (the element's node count), on
// the heap, so that a write beyond them is caught.
V Room(const Element& e)
{
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  // At least one entry keeps data() usable for elements that count no node.
  return V(static_cast<size_t>(std::max(n, 1)), -1);
}

// The positions that an edge or face query writes, in an array of exact size.
V Positions(void (*query)(int, int, int, int, int, int*, int*), const Element& e, int no)
{
  // A query that leaves the count unwritten ends as an empty list, the same as one that reports 0.
  // The tests for refused input rely on this.
  int n = -1;
  V pos = Room(e);
  query(e.shape, e.maxi, e.maxj, e.maxk, no, &n, pos.data());
  pos.resize(static_cast<size_t>(std::max(n, 0)));
  return pos;
}

V Edge(const Element& e, int edge)
{
  return Positions(vis_ShapeEdgeNodes, e, edge);
}
V Face(const Element& e, int face)
{
  return Positions(vis_ShapeFaceNodes, e, face);
}

V Corners(const Element& e)
{
  int nc = 0;
  V pos = Room(e);
  vis_ShapeNumCorner(e.shape, e.maxi, &nc);
  // The corner count does not depend on maxj or maxk, so it can exceed the room of a refused
  // element, which is a single entry. The -1 padding shows up in comparisons if a corner is left
  // unwritten.
  if (pos.size() < size_t(nc)) pos.resize(size_t(nc), -1);
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, pos.data());
  pos.resize(size_t(nc));
  return pos;
}

V Topology(const Element& e, int face)
{
  // The seeds are no valid shape or order, so an output left unwritten fails the comparison.
  int s = -9, i = -9, j = -9;
  vis_ShapeFaceTopology(e.shape, e.maxi, e.maxj, e.maxk, face, &s, &i, &j);
  return {s, i, j};
}

std::vector<std::array<double, 3>> Nat(const Element& e)
{
  const int n = NumNode(e);
  // Three coordinates per node for surfaces and lines too. An unknown shape has n = -7, which
  // still allocates one triple and then returns an empty list.
  std::vector<double> p(3 * size_t(std::max(n, 1)), -99);
  vis_ShapeNodeNat(e.shape, e.maxi, e.maxj, e.maxk, p.data());
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i < n; ++i) out.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
  return out;
}

constexpr int kEdge0Flag = 1 << 16;  // edge flag of edge 0

TEST(vis_ShapeCount, NodeCounts)
{
  // The counts follow from the layout: {7, 3, 0, 0} has 8 corners and 12 mid-edge nodes, 20 in
  // all, and {7, 3, 3, 3} is the 3 x 3 x 3 lattice of 27. With maxk 1 a single apex is added to
  // the base, so {5, 3, 3, 1} is 9 + 1. The flags (2 << 16) | (1 << 24) drop the nodes of edges 1
  // and 8, 20 - 2 = 18.
  struct Case {
    Element e;
    int n;
  } cases[] = {
      {{7, 0, 0, 0}, 8},
      {{7, 3, 0, 0}, 20},
      {{7, 4, 0, 0}, 32},
      {{7, 3, 3, 3}, 27},
      {{4, 3, 3, 3}, 10},
      {{5, 3, 3, 3}, 14},
      {{6, 3, 3, 3}, 18},
      {{2, 4, 4, 0}, 10},
      {{3, 3, 2, 0}, 6},
      {{2, 3, 1, 0}, 4},
      {{4, 3, 3, 1}, 7},
      {{5, 3, 3, 1}, 10},
      {{4, 3, 0, 1}, 7},
      {{5, 3, 0, 1}, 9},
      {{6, 3, 0, 2}, 12},
      {{7, 3, 0, 3}, 24},
      {{0, 0, 0, 0}, 1},
      {{1, 0, 0, 0}, 2},
      {{7, 3, kEdge0Flag, 0}, 19},
      {{7, 3, (2 << 16) | (1 << 24), 0}, 18},
      {{3, 4, kEdge0Flag, 0}, 10},
      {{-1, 0, 0, 0}, 0},
      {{8, 7, 6, 1}, 7},
      {{9, 12, 8, 3}, 12},
      {{2, 2, 0, 0}, 3},
      {{5, 4, 0, 0}, 21},
      {{6, 4, 0, 0}, 24},
      {{4, 4, 4, 4}, 20},
      {{5, 4, 4, 4}, 30},
      {{7, 4, 4, 4}, 64},
      {{6, 4, 4, 4}, 40},
      // refused: orders outside the tables count no node
      {{7, 5, 0, 0}, 0},
      {{3, 3, 5, 0}, 0},
      {{7, 3, 3, 5}, 0},
      {{2, -1, 0, 0}, 0},
      {{4, 1, 0, 0}, 0},
      {{7, 3, 0, 1}, 0},
      {{6, 0, 0, 1}, 0},
      {{3, 3, 1, 0}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumNode(c.e), c.n) << c.e.shape << " " << c.e.maxi << " " << c.e.maxj << " "
                                 << c.e.maxk;
  int n = -5;
  vis_ShapeNumNode(10, 0, 0, 0, &n);
  EXPECT_EQ(n, -5);  // unknown shape: unwritten
}

TEST(vis_ShapeCount, TablesAndFlags)
{
  // Shapes start at -1, so the entry of shape s is at s + 1.
  const int corners[] = {0, 1, 2, 3, 4, 4, 5, 6, 8}, edges[] = {0, 0, 1, 3, 4, 6, 8, 9, 12},
            faces[] = {0, 0, 0, 1, 1, 4, 5, 5, 6};
  // The 99 passed as maxi must have no effect: up to shape 7 the shape alone fixes these counts.
  for (int s = -1; s <= 7; ++s) {
    int a, b, c;
    vis_ShapeNumCorner(s, 99, &a);
    vis_ShapeNumEdge(s, 99, &b);
    vis_ShapeNumFace(s, 99, &c);
    EXPECT_EQ(a, corners[s + 1]);
    EXPECT_EQ(b, edges[s + 1]);
    EXPECT_EQ(c, faces[s + 1]);
  }
  int n;
  // For shape 9 the second argument is itself the corner count.
  vis_ShapeNumCorner(9, 17, &n);
  EXPECT_EQ(n, 17);
  vis_ShapeNumEdgeFlag(3, -1, &n);  // bits beyond the four edges do not count
  EXPECT_EQ(n, 4);
  vis_ShapeNumEdgeFlag(7, (1 << 16) | (1 << 27), &n);
  EXPECT_EQ(n, 2);

  int full, map[32];
  // The map gives each node of the unflagged element its one-based position in the flagged one,
  // with 0 for a dropped node. Node 8, the middle of edge 0, maps to 0, and from node 9 on
  // everything moves down by one, so node 9 maps to 9 instead of 10.
  vis_ShapeNodeMap(7, 3, kEdge0Flag, 0, &full, map);
  ASSERT_EQ(full, 20);
  V expect = {1, 2, 3, 4, 5, 6, 7, 8, 0};
  for (int p = 9; p < 20; ++p) expect.push_back(p);
  EXPECT_EQ(V(map, map + 20), expect);
}

TEST(vis_ShapeNumbering, WorkedExamples)
{
  const Element h20{7, 3, 0, 0}, h32{7, 4, 0, 0}, t10{4, 3, 0, 0}, p21{5, 4, 0, 0}, h27{7, 3, 3, 3},
      lt{4, 3, 3, 3}, lp{5, 3, 3, 3}, h324{7, 3, 2, 4}, apexTri{2, 3, 1, 0}, apexTet{4, 3, 3, 1},
      serApexTet{4, 3, 0, 1}, exHex{7, 3, 0, 2}, exWedge{6, 3, 0, 2}, h20f{7, 3, kEdge0Flag, 0},
      h27f{7, 3, 3 | kEdge0Flag, 3};
  // Corners come first and edge nodes follow in edge order, so the middle of edge 3 is 8 + 3 = 11.
  // An edge list runs from end to end with its interior nodes between.
  EXPECT_EQ(Edge(h20, 3), (V{3, 11, 0}));
  EXPECT_EQ(Edge(h20, 8), (V{0, 16, 4}));
  // The bottom loop runs 0, 3, 2, 1 so that its normal points out of the element. The mid-side
  // nodes follow the same loop: 11 lies between 0 and 3.
  EXPECT_EQ(Face(h20, 0), (V{0, 3, 2, 1, 11, 10, 9, 8}));
  EXPECT_EQ(Face(h20, 3), (V{3, 7, 6, 2, 19, 14, 18, 10}));
  EXPECT_EQ(Topology(h20, 0), (V{3, 3, 0}));
  EXPECT_EQ(Edge(h32, 0), (V{0, 8, 9, 1}));
  // Edge 3 runs from 3 to 0 and holds 14, 15. The face walks it from 0 to 3, so they appear as 15,
  // 14.
  EXPECT_EQ(Face(h32, 0), (V{0, 3, 2, 1, 15, 14, 13, 12, 11, 10, 9, 8}));
  EXPECT_EQ(Face(t10, 0), (V{0, 2, 1, 6, 5, 4}));
  EXPECT_EQ(Face(t10, 2), (V{0, 3, 2, 7, 9, 6}));
  EXPECT_EQ(Face(p21, 1), (V{0, 1, 4, 5, 6, 15, 16, 14, 13}));
  EXPECT_EQ(Face(p21, 0).size(), 12u);
  // Lattice nodes are numbered with the first direction fastest: position i + 3j + 9k. Corner 2 is
  // i = j = 2, k = 0, which gives 8.
  EXPECT_EQ(Corners(h27), (V{0, 2, 8, 6, 18, 20, 26, 24}));
  EXPECT_EQ(Edge(h27, 9), (V{2, 11, 20}));
  EXPECT_EQ(Face(h27, 0), (V{0, 3, 6, 1, 4, 7, 2, 5, 8}));
  EXPECT_EQ(Topology(h27, 0), (V{3, 3, 3}));
  EXPECT_EQ(Face(h27, 3), (V{6, 15, 24, 7, 16, 25, 8, 17, 26}));
  // Triangular layers of 6, 3 and 1 nodes, the first with rows of 3, 2 and 1. The corners are
  // therefore 0, 2, 5 and the single top node 9.
  EXPECT_EQ(Corners(lt), (V{0, 2, 5, 9}));
  EXPECT_EQ(Face(lt, 0), (V{0, 3, 5, 1, 4, 2}));
  EXPECT_EQ(Edge(lt, 5), (V{5, 8, 9}));
  // Square layers of 9, 4 and 1 nodes, so the apex is 13.
  EXPECT_EQ(Corners(lp), (V{0, 2, 8, 6, 13}));
  EXPECT_EQ(Face(lp, 0), (V{2, 1, 0, 5, 4, 3, 8, 7, 6}));
  int n, fc[4];
  // The corner loop starts at node 0 although the face's node list starts at 2. The two agree on
  // the set of corners, not on the starting point.
  vis_ShapeFaceCorners(5, 3, 3, 3, 0, &n, fc);
  EXPECT_EQ(V(fc, fc + n), (V{0, 6, 8, 2}));
  EXPECT_EQ(Edge(lp, 6), (V{8, 12, 13}));
  EXPECT_EQ(Corners(h324), (V{0, 2, 5, 3, 18, 20, 23, 21}));
  // The face runs along the third direction first, four nodes in steps of 6, then along the
  // second. Its topology therefore reads 4 x 2.
  EXPECT_EQ(Face(h324, 4), (V{0, 6, 12, 18, 3, 9, 15, 21}));
  EXPECT_EQ(Topology(h324, 4), (V{3, 4, 2}));
  EXPECT_EQ(NumNode(apexTri), 4);
  // maxj 1 collapses the opposite side to one apex node: edge 0 keeps its three nodes, and the two
  // edges to the apex have only their ends.
  EXPECT_EQ(Edge(apexTri, 0), (V{0, 1, 2}));
  EXPECT_EQ(Edge(apexTri, 1), (V{2, 3}));
  EXPECT_EQ(Edge(apexTri, 2), (V{3, 0}));
  EXPECT_EQ(Corners(apexTri), (V{0, 2, 3}));
  EXPECT_EQ(Face(apexTet, 0), (V{0, 3, 5, 1, 4, 2}));
  EXPECT_EQ(Face(apexTet, 2), (V{5, 3, 0, 6}));
  EXPECT_EQ(Topology(apexTet, 0), (V{2, 3, 3}));
  EXPECT_EQ(Topology(apexTet, 2), (V{2, 3, 1}));
  // Here the apex is corner 3 and the mid-side nodes 4 to 6 follow it. In the lattice base of
  // apexTet the apex comes last, as node 6.
  EXPECT_EQ(Edge(serApexTet, 3), (V{0, 3}));
  EXPECT_EQ(Edge(serApexTet, 4), (V{1, 3}));
  EXPECT_EQ(Edge(serApexTet, 5), (V{2, 3}));
  EXPECT_EQ(Face(serApexTet, 1), (V{0, 4, 1, 3}));
  EXPECT_EQ(Face(serApexTet, 2), (V{2, 6, 0, 3}));
  EXPECT_EQ(Face(Element{4, 2, 0, 1}, 2), (V{0, 3, 2}));
  // The eight-node face is repeated in two layers, 8 apart. Edges within a layer keep their middle
  // node, while edges between layers have two nodes.
  EXPECT_EQ(NumNode(exHex), 16);
  EXPECT_EQ(Corners(exHex), (V{0, 1, 2, 3, 8, 9, 10, 11}));
  EXPECT_EQ(Edge(exHex, 4), (V{8, 12, 9}));
  EXPECT_EQ(Edge(exHex, 8), (V{0, 8}));
  EXPECT_EQ(Face(exHex, 2), (V{0, 4, 1, 8, 12, 9}));
  EXPECT_EQ(Topology(exHex, 2), (V{3, 3, 2}));
  EXPECT_EQ(Corners(exWedge), (V{0, 1, 2, 6, 7, 8}));
  // The list runs through the height first and then along the side from 0 over its middle node 5
  // to 2, giving a 2 x 3 lattice face.
  EXPECT_EQ(Face(exWedge, 3), (V{0, 6, 5, 11, 2, 8}));
  EXPECT_EQ(Topology(exWedge, 3), (V{3, 2, 3}));
  EXPECT_EQ(Edge(h20f, 0), (V{0, 1}));
  // With node 8 of the full element gone, the later nodes close up, so the middle of edge 1 is 8
  // instead of 9.
  EXPECT_EQ(Edge(h20f, 1), (V{1, 8, 2}));
  EXPECT_EQ(Face(h20f, 0), (V{0, 3, 2, 1, 10, 9, 8}));
  // Flags are renumbered to the face's own edges. The loop 0, 3, 2, 1 reaches edge 0 of the
  // element last, as its side 3, hence bit 19; on face 2 it is the first side, bit 16.
  EXPECT_EQ(Topology(h20f, 0), (V{3, 3, 1 << 19}));
  EXPECT_EQ(Topology(h20f, 2), (V{3, 3, 1 << 16}));
  // In the lattice the dropped node is 1, so every corner after 0 moves down by one: 2, 8, 6
  // become 1, 7, 5.
  EXPECT_EQ(Corners(h27f), (V{0, 1, 7, 5, 17, 19, 25, 23}));
}

TEST(vis_ShapeNumbering, OrdersAdjacencyAndLines)
{
  int o = -1;
  vis_ShapeEdgeOrder(1, 0, 0, 0, 0, &o);
  EXPECT_EQ(o, 0);
  // A two-node edge may be reported as order 0 or 2: with maxi 0, edge 0 gives 0 and edge 1 gives
  // 2. Callers have to accept both.
  vis_ShapeEdgeOrder(7, 0, 0, 0, 0, &o);
  EXPECT_EQ(o, 0);
  vis_ShapeEdgeOrder(7, 0, 0, 0, 1, &o);
  EXPECT_EQ(o, 2);
  vis_ShapeEdgeOrder(7, 3, kEdge0Flag, 0, 0, &o);
  EXPECT_EQ(o, 2);

  int n, f[2];
  // Two entries suffice: an edge of a solid borders two faces, an edge of a surface one, and a
  // line has none.
  vis_ShapeEdgeFaces(7, 10, &n, f);
  EXPECT_EQ(V(f, f + n), (V{3, 5}));
  vis_ShapeEdgeFaces(5, 4, &n, f);
  EXPECT_EQ(V(f, f + n), (V{1, 4}));
  vis_ShapeEdgeFaces(6, 8, &n, f);
  EXPECT_EQ(V(f, f + n), (V{3, 4}));
  vis_ShapeEdgeFaces(3, 2, &n, f);
  EXPECT_EQ(V(f, f + n), (V{0}));
  vis_ShapeEdgeFaces(1, 0, &n, f);
  EXPECT_EQ(n, 0);

  int lists[64 * 4];
  vis_ShapeLines3(7, 3, 3, 3, &n, lists);
  // Each line of three has one interior node, and 27 nodes less 8 corners leave 19. Lines of four
  // have two each: (64 - 8) / 2 = 28.
  EXPECT_EQ(n, 19);
  vis_ShapeLines4(7, 4, 4, 4, &n, lists);
  EXPECT_EQ(n, 28);
  vis_ShapeLines3(7, 3, 0, 0, &n, lists);
  EXPECT_EQ(n, 12);
  // each set of lines covers every interior node of the element exactly once
  for (Element e : {Element{7, 3, 3, 3}, Element{7, 4, 4, 4}}) {
    const int order = e.maxi;
    if (order == 3)
      vis_ShapeLines3(e.shape, e.maxi, e.maxj, e.maxk, &n, lists);
    else
      vis_ShapeLines4(e.shape, e.maxi, e.maxj, e.maxk, &n, lists);
    // A multiset keeps a node that lies inside two lines twice, which the comparison with the
    // set's size then reveals.
    std::multiset<int> inner;
    for (int l = 0; l < n; ++l)
      for (int i = 1; i + 1 < order; ++i) inner.insert(lists[l * order + i]);
    std::set<int> corners;
    for (int c : Corners(e)) corners.insert(c);
    EXPECT_EQ(inner.size() + corners.size(), size_t(NumNode(e)));
    EXPECT_EQ(std::set<int>(inner.begin(), inner.end()).size(), inner.size());
  }
}

TEST(vis_ShapeNumbering, FlipReverseRuns)
{
  V q = {10, 11, 12, 13, 20, 21, 22, 23};
  // The first corner stays and the loop turns round. Node 20, between 10 and 11, moves to the end
  // because that side is now the last one.
  vis_ShapeFlipFace(3, 3, 0, q.data());
  EXPECT_EQ(q, (V{10, 13, 12, 11, 23, 22, 21, 20}));
  V t = {0, 1, 2, 3, 4, 5};
  // Lattice faces are flipped by reordering the grid: the triangle has its two directions
  // exchanged, the square below has each row reversed. No node is kept as a fixed start.
  vis_ShapeFlipFace(2, 3, 3, t.data());
  EXPECT_EQ(t, (V{0, 3, 5, 1, 4, 2}));
  V g = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  vis_ShapeFlipFace(3, 3, 3, g.data());
  EXPECT_EQ(g, (V{2, 1, 0, 5, 4, 3, 8, 7, 6}));
  V p = {5, 6, 7, 8, 5};
  // The closing entry repeats the first node and must still do so after the flip.
  vis_ShapeFlipFace(8, 5, 4, p.data());
  EXPECT_EQ(p, (V{5, 8, 7, 6, 5}));
  V r = {1, 2, 3};
  // Order 0 reverses two entries and leaves the third alone.
  vis_ShapeReverse(0, r.data());
  EXPECT_EQ(r, (V{2, 1, 3}));
  int starts[] = {0, 3, 7}, n, pos[8];
  // A run ends where the next one starts, and the last ends at the total: run 1 covers 3 to 6, run
  // 2 covers 7 and 8.
  EXPECT_EQ(vis_ShapeRunNodes(9, 3, 1, starts, &n, pos), 4);
  EXPECT_EQ(V(pos, pos + n), (V{3, 4, 5, 6}));
  vis_ShapeRunNodes(9, 3, 2, starts, &n, pos);
  EXPECT_EQ(V(pos, pos + n), (V{7, 8}));
}

TEST(vis_ShapeNumbering, PolygonAndDegenerateShapes)
{
  // maxi counts the closing entry, so five entries describe four corners. The last edge is {3, 4}
  // as entries, but its corner query maps the closing entry 4 back to 0.
  const Element poly{8, 5, 4, 1};
  EXPECT_EQ(Edge(poly, 3), (V{3, 4}));
  EXPECT_EQ(Face(poly, 0), (V{0, 1, 2, 3, 4}));
  int pos[2];
  vis_ShapeEdgeCorners(8, 5, 4, 1, 3, pos);
  EXPECT_EQ(V(pos, pos + 2), (V{3, 0}));
  EXPECT_EQ(Topology(poly, 0), (V{8, 5, 4}));
  EXPECT_TRUE(Edge(Element{9, 8, 4, 2}, 0).empty());
  EXPECT_TRUE(Face(Element{9, 8, 4, 2}, 0).empty());
  EXPECT_TRUE(Edge(Element{0, 0, 0, 0}, 0).empty());
  EXPECT_TRUE(Edge(Element{-1, 0, 0, 0}, 0).empty());
  // numbers outside the shape and refused orders give nothing
  EXPECT_TRUE(Edge(Element{7, 3, 0, 0}, 12).empty());
  EXPECT_TRUE(Face(Element{7, 3, 0, 0}, -1).empty());
  EXPECT_TRUE(Face(Element{7, 5, 0, 0}, 0).empty());
  EXPECT_TRUE(Edge(Element{3, 3, 7, 0}, 0).empty());
}

// ---- Consistency over every supported element ----

std::vector<Element> AllElements()
{
  // Only orders that the count accepts belong here, since the consistency test requires a positive
  // node count. Unequal in-plane orders are generated for shapes 3 and 7 alone.
  std::vector<Element> out;
  for (int m : {0, 2, 3, 4}) {
    out.push_back({1, m, 0, 0});
    for (int s = 2; s <= 7; ++s) out.push_back({s, m, 0, 0});  // serendipity
    if (m == 0) continue;
    out.push_back({4, m, 0, 1});  // with an apex (face topologies hold for maxk 1 only)
    out.push_back({5, m, 0, 1});
    for (int k = 2; k <= 4; ++k) out.push_back({6, m, 0, k}), out.push_back({7, m, 0, k});
    if (m < 2) continue;
    out.push_back({2, m, m, 0});
    out.push_back({2, m, 1, 0});
    out.push_back({4, m, m, m});
    out.push_back({4, m, m, 1});
    out.push_back({5, m, m, m});
    out.push_back({5, m, m, 1});
    for (int g = 2; g <= 4; ++g) {
      out.push_back({3, m, g, 0});
      for (int k = 2; k <= 4; ++k) out.push_back({7, m, g, k});
    }
    for (int k = 2; k <= 4; ++k) out.push_back({6, m, m, k});
  }
  // edge flags on quadratic and cubic elements, one or two edges
  std::vector<Element> flagged;
  // The flagged copies go to a second list because adding to out while looping over it would
  // invalidate the iteration.
  for (const auto& e : out) {
    if (e.maxi < 3 || e.shape == 1) continue;
    int ne;
    vis_ShapeNumEdge(e.shape, 0, &ne);
    for (int a = 0; a < ne; ++a) {
      int o;
      vis_ShapeEdgeOrder(e.shape, e.maxi, e.maxj, e.maxk, a, &o);
      // Edges of another order, such as the two-node edges to an apex, are passed over, so each
      // flag really removes nodes.
      if (o != e.maxi) continue;
      flagged.push_back({e.shape, e.maxi, e.maxj | (1 << (16 + a)), e.maxk});
      // Stepping by 5 pairs an edge with a different one for all edge counts in use: 0 goes with 2
      // of three edges and with 5 of twelve.
      const int b = (a + 5) % ne;
      vis_ShapeEdgeOrder(e.shape, e.maxi, e.maxj, e.maxk, b, &o);
      if (b != a && o == e.maxi)
        flagged.push_back({e.shape, e.maxi, e.maxj | (1 << (16 + a)) | (1 << (16 + b)), e.maxk});
    }
  }
  out.insert(out.end(), flagged.begin(), flagged.end());
  return out;
}

// The pyramid's collapsed coordinates, tapered so that its edges are straight.
std::array<double, 3> Geometric(int shape, std::array<double, 3> p)
{
  // The factor is 1 at the base, where the third coordinate is -1, and 0 at the apex, where it is
  // 1. The mid-edge node (-1, -1, 0) becomes (-0.5, -0.5, 0), halfway between the corner (-1, -1,
  // -1) and the apex (0, 0, 1).
  if (shape == 5) p[0] *= (1 - p[2]) / 2, p[1] *= (1 - p[2]) / 2;
  return p;
}

TEST(vis_ShapeConsistency, EveryElement)
{
  for (const Element& e : AllElements()) {
    SCOPED_TRACE(testing::Message()
                 << "element " << e.shape << " " << e.maxi << " " << e.maxj << " " << e.maxk);
    const int n = NumNode(e);
    ASSERT_GT(n, 0);
    // The map array below holds 64 entries, the count of the largest element, {7, 4, 4, 4}.
    // Stopping here keeps a wrong count from overrunning it.
    ASSERT_LE(n, 64);
    const auto nat = Nat(e);
    // nodes are distinct and the corners sit where the corner table says
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        EXPECT_FALSE(nat[i] == nat[j]) << "nodes " << i << " and " << j << " coincide";
    float cn[24];
    vis_ShapeCornerNatf(e.shape, cn);
    const V corners = Corners(e);
    for (size_t c = 0; c < corners.size(); ++c) {
      ASSERT_LT(corners[c], n);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(nat[corners[c]][k], cn[3 * c + k], 1e-12);
    }
    // node map compaction agrees with the node count
    int full, map[64];
    vis_ShapeNodeMap(e.shape, e.maxi, e.maxj, e.maxk, &full, map);
    // Map entries are one-based, so the largest one is the number of nodes left after flagged
    // edges are removed.
    EXPECT_EQ(*std::max_element(map, map + full), n);
    // edges: ends are the edge's corners, interior nodes on the straight line
    int ne, nf;
    vis_ShapeNumEdge(e.shape, 0, &ne);
    vis_ShapeNumFace(e.shape, 0, &nf);
    std::vector<int> seen(n, 0);
    for (int c : corners) seen[c] = 1;
    for (int a = 0; a < ne; ++a) {
      const V en = Edge(e, a);
      int ec[2], order;
      vis_ShapeEdgeCorners(e.shape, e.maxi, e.maxj, e.maxk, a, ec);
      vis_ShapeEdgeOrder(e.shape, e.maxi, e.maxj, e.maxk, a, &order);
      ASSERT_GE(en.size(), 2u);
      EXPECT_EQ(int(en.size()), order == 0 ? 2 : order) << "edge " << a;
      EXPECT_EQ(en.front(), ec[0]);
      EXPECT_EQ(en.back(), ec[1]);
      const auto A = Geometric(e.shape, nat[ec[0]]), B = Geometric(e.shape, nat[ec[1]]);
      // The start node has t = 0, so the seed must lie below it. Requiring t to grow strictly also
      // checks that nodes are listed from the first end to the second.
      double last = -1;
      for (int p : en) {
        ASSERT_LT(p, n);
        seen[p] = 1;
        const auto P = Geometric(e.shape, nat[p]);
        double d2 = 0, t = 0, dd = 0;
        for (int k = 0; k < 3; ++k)
          t += (P[k] - A[k]) * (B[k] - A[k]), dd += (B[k] - A[k]) * (B[k] - A[k]);
        // t is now the fraction of the way from A to B, 0.5 for a middle node. d2 then sums the
        // squared distance from the line, so the bound of 1e-20 allows 1e-10 in length.
        t /= dd;
        for (int k = 0; k < 3; ++k) d2 += std::pow(P[k] - A[k] - t * (B[k] - A[k]), 2);
        EXPECT_LT(d2, 1e-20) << "edge " << a << " node " << p;
        EXPECT_GT(t, last);
        last = t;
      }
    }
    // faces: corner loops have outward normals, node lists match the topology
    double centre[3] = {0, 0, 0};
    vis_ShapeCenterNat(e.shape, centre);
    // Surfaces are left out because their single face contains the centre and has no outer side.
    for (int f = 0; f < nf && e.shape >= 4; ++f) {
      int fc[4], nfc;
      vis_ShapeFaceCorners(e.shape, e.maxi, e.maxj, e.maxk, f, &nfc, fc);
      std::array<double, 3> P[4];
      for (int c = 0; c < nfc; ++c) P[c] = Geometric(e.shape, nat[fc[c]]);
      // The normal is the cross product of the sides from corner 0 to the next and to the last
      // corner, which serves triangles and quadrilaterals alike. For the hexahedron's bottom, u =
      // (0, 2, 0) and v = (2, 0, 0) give (0, 0, -4); with P[0] - C = (-1, -1, -1) the product is
      // 4, so it points outwards.
      const double u[3] = {P[1][0] - P[0][0], P[1][1] - P[0][1], P[1][2] - P[0][2]};
      const double v[3] = {P[nfc - 1][0] - P[0][0], P[nfc - 1][1] - P[0][1],
                           P[nfc - 1][2] - P[0][2]};
      const double nrm[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
      const auto C = Geometric(e.shape, {centre[0], centre[1], centre[2]});
      double out = 0;
      for (int k = 0; k < 3; ++k) out += nrm[k] * (P[0][k] - C[k]);
      EXPECT_GT(out, 0) << "face " << f << " points inwards";
      const V fn = Face(e, f);
      const V topo = Topology(e, f);
      int expect = -1;
      // The third topology value carries the face's edge flags, so the expected count already
      // allows for dropped nodes.
      vis_ShapeNumNode(topo[0], topo[1], topo[2], 0, &expect);
      EXPECT_EQ(int(fn.size()), expect) << "face " << f;
      for (int c = 0; c < nfc && fn.size() >= size_t(nfc); ++c)
        EXPECT_NE(std::find(fn.begin(), fn.end(), fc[c]), fn.end());
      for (int p : fn) {
        ASSERT_LT(p, n);
        seen[p] = 1;
      }
      // the face list, read as an element of its own topology, puts the face's
      // corners at its corner positions
      if (int(fn.size()) == expect) {
        const V own = Corners(Element{topo[0], topo[1], topo[2], 0});
        std::set<int> a, b;
        for (int c : own) a.insert(fn[c]);
        for (int c = 0; c < nfc; ++c) b.insert(fc[c]);
        // Sets are compared because the list and the corner loop may start at different corners or
        // run in different directions.
        EXPECT_EQ(a, b) << "face " << f;
      }
    }
    // double and single precision agree
    std::vector<float> pf(3 * size_t(n));
    vis_ShapeNodeNatf(e.shape, e.maxi, e.maxj, e.maxk, pf.data());
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(pf[3 * i + k], float(nat[i][k]));
  }
}

TEST(vis_ShapeNatural, WorkedExamples)
{
  using P = std::array<double, 3>;
  auto near = [](P a, P b) {
    for (int k = 0; k < 3; ++k)
      if (std::fabs(a[k] - b[k]) > 1e-12) return false;
    return true;
  };
  const double t = 1.0 / 3;
  auto h20 = Nat({7, 3, 0, 0});
  EXPECT_TRUE(near(h20[8], {0, -1, -1}));
  EXPECT_TRUE(near(h20[11], {-1, 0, -1}));
  EXPECT_TRUE(near(h20[16], {-1, -1, 0}));
  EXPECT_TRUE(near(h20[19], {-1, 1, 0}));
  auto q12 = Nat({3, 4, 0, 0});
  const P q12e[] = {{-t, -1, 0}, {t, -1, 0}, {1, -t, 0}, {1, t, 0},
                    {t, 1, 0},   {-t, 1, 0}, {-1, t, 0}, {-1, -t, 0}};
  // The nodes follow the loop round the square, so on the third and fourth sides the coordinate
  // falls and t comes before -t.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(q12[4 + i], q12e[i])) << i;
  auto t9 = Nat({2, 4, 0, 0});
  const P t9e[] = {{t, 0, 0},     {2 * t, 0, 0}, {2 * t, t, 0},
                   {t, 2 * t, 0}, {0, 2 * t, 0}, {0, t, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(near(t9[3 + i], t9e[i])) << i;
  auto p13 = Nat({5, 3, 0, 0});
  EXPECT_TRUE(near(p13[9], {-1, -1, 0}));
  EXPECT_TRUE(near(p13[12], {-1, 1, 0}));
  auto w15 = Nat({6, 3, 0, 0});
  EXPECT_TRUE(near(w15[12], {0, 0, 0}));
  EXPECT_TRUE(near(w15[14], {0, 1, 0}));
  auto lp = Nat({5, 3, 3, 3});
  // The middle layer still spans the full square, since pyramid coordinates are not tapered
  // towards the apex.
  EXPECT_TRUE(near(lp[9], {-1, -1, 0}));
  EXPECT_TRUE(near(lp[12], {1, 1, 0}));
  EXPECT_TRUE(near(lp[13], {0, 0, 1}));
  auto at = Nat({2, 3, 1, 0});
  EXPECT_TRUE(near(at[1], {0.5, 0, 0}));
  EXPECT_TRUE(near(at[3], {0, 1, 0}));
  auto ex = Nat({7, 3, 0, 3});
  const auto q8 = Nat({3, 3, 0, 0});
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(ex[8 + i], {q8[i][0], q8[i][1], 0}));
  auto hf = Nat({7, 3, kEdge0Flag, 0});
  ASSERT_EQ(hf.size(), 19u);
  // Position 8 now holds the middle of edge 1, because the node of edge 0 is gone.
  EXPECT_TRUE(near(hf[8], {1, 0, -1}));

  double c[3] = {9, 9, 9};
  vis_ShapeCenterNat(5, c);
  // The centre is the mean of the five corners: four at -1 and the apex at 1 give -3 / 5.
  EXPECT_TRUE(near({c[0], c[1], c[2]}, {0, 0, -0.6}));
  c[0] = 9;
  vis_ShapeCenterNat(0, c);
  EXPECT_EQ(c[0], 9);
  int dim;
  double ext[3];
  vis_ShapeRangeNat(8, &dim, ext);
  EXPECT_EQ(dim, 2);
  vis_ShapeRangeNat(6, &dim, ext);
  EXPECT_EQ((std::vector<double>(ext, ext + 3)), (std::vector<double>{1, 1, 2}));

  double x[3] = {0.8, 0.6, 0}, lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  int moved = 0;
  // Each coordinate is within its limits but their sum is 1.4, beyond the sloping side. Both are
  // divided by the sum, giving 4/7 and 3/7; moved is -1 when the point changed and 0 when it did
  // not.
  vis_ShapeClampNat(2, x, lo, hi, &moved);
  EXPECT_EQ(moved, -1);
  EXPECT_NEAR(x[0], 4.0 / 7, 1e-15);
  EXPECT_NEAR(x[1], 3.0 / 7, 1e-15);
  vis_ShapeClampNat(2, x, lo, hi, &moved);
  EXPECT_EQ(moved, 0);
  float xf[3] = {2, -3, 0.5f}, lof[3] = {-1, -1, -1}, hif[3] = {1, 1, 1};
  // Shape 7 has no sloping side, so each coordinate is limited by itself.
  vis_ShapeClampNatf(7, xf, lof, hif, &moved);
  EXPECT_EQ((std::vector<float>(xf, xf + 3)), (std::vector<float>{1, -1, 0.5f}));
  EXPECT_EQ(moved, -1);

  int ids[] = {5, 6, 7, 5, 5, 7, 8, 5};
  double ph[24];
  // The ids form two closed loops, each ended by its first id again. The second coordinate grows
  // by 10 per side and continues across faces: three sides put the second face's start at 31, and
  // each closing entry takes its own face's start value.
  EXPECT_EQ(vis_PolyhedronNodeNat(8, ids, ph), 8);
  const double ys[] = {1, 11, 21, 1, 31, 41, 51, 31};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ph[3 * i + 1], ys[i]) << i;
  double pg[12];
  vis_PolygonNodeNat(4, pg);
  EXPECT_EQ(pg[7], 20);
  // The last of the four entries closes the polygon and returns to the start value instead of
  // reaching 30.
  EXPECT_EQ(pg[10], 0);

  float side[6];
  const float pt[3] = {0.25f, 0.25f, 0.25f};
  // Three distances are the coordinates themselves, and the fourth is 1 - 0.75 = 0.25. These
  // values are exact in single precision, so equality can be tested directly.
  vis_ShapeSideDistf(4, pt, side);
  EXPECT_EQ((std::vector<float>(side, side + 4)), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
}

}  // namespace
