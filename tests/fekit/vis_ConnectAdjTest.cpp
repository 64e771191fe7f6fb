// Adjacency kernel, faces, edges and corners of elements, and the neighbour
// searches of the connectivity object, checked against brute force on
// generated meshes.
#include "vis/vis_Connect.h"
#include "ConnectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_Shape.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

using kittest::ConnectPtr;

// One element as the tests see it: the shape number that the vis_Shape calls take, and its node
// ids, counted from 1, in that shape's node order.
struct Elem {
  int shape;
  std::vector<int> nodes;
};

// The topology has to come first: vis_ConnectSetElemNode receives only a pointer, so the number of
// ids it reads follows from the shape and order already set. e.nodes must hold at least that many.
void Define(vis_Connect* c, int id, const Elem& e, int maxi = 0)
{
  vis_ConnectSetTopology(c, id, e.shape, maxi, 0, 0);
  vis_ConnectSetElemNode(c, id, e.nodes.data());
}

// Element ids are the vector index plus 1. The brute-force searches rely on the same rule.
void Fill(vis_Connect* c, const std::vector<Elem>& elems)
{
  for (size_t i = 0; i < elems.size(); ++i) Define(c, int(i) + 1, elems[i]);
}

// The neighbours of one face, edge or node, in the order the library returns them. The call takes
// no capacity, so the buffer is far larger than any answer here: the biggest possible mesh has 27
// * 6 = 162 elements.
std::vector<int> Query(vis_Connect* c, int enttype, int id, int no)
{
  std::vector<int> out(4096);
  int n = 0;
  vis_ConnectElemAdj(c, enttype, id, no, &n, out.data());
  out.resize(size_t(n));
  return out;
}

enum class MeshKind { kHex, kTet, kMixed };

// A structured block of n x n x n cells as hexahedra, tetrahedra (six per
// cell) or a random mix of hexahedra, wedge pairs and tetrahedra; the node
// numbering and the element order are shuffled with a fixed seed.
std::vector<Elem> Generate(MeshKind kind, int n, unsigned seed, int* numnode)
{
  // The engine's number sequence is fixed by the standard, but std::shuffle may use it differently
  // in each library. A mesh is thus repeatable with one library, and no test may expect particular
  // node or element numbers from it.
  std::mt19937 rng(seed);
  const int side = n + 1;
  *numnode = side * side * side;
  // Grid positions map to a permutation of the ids 1 to numnode, so neighbouring cells don't have
  // neighbouring ids and a search that leans on ordered numbering would show up.
  std::vector<int> perm(static_cast<size_t>(*numnode));
  for (int i = 0; i < *numnode; ++i) perm[size_t(i)] = i + 1;
  std::shuffle(perm.begin(), perm.end(), rng);
  // The grid index runs fastest in i, then j, then k. With side 4, (1, 2, 3) becomes 1 + 4 * (2 +
  // 4 * 3) = 57.
  auto node = [&](int i, int j, int k) { return perm[size_t(i + side * (j + side * k))]; };
  std::vector<Elem> elems;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // The cell's corners go round the lower layer and then round the upper one in the same
        // sense, so h[m + 4] lies above h[m]. The splits below depend on this order.
        const int h[8] = {node(i, j, k),
                          node(i + 1, j, k),
                          node(i + 1, j + 1, k),
                          node(i, j + 1, k),
                          node(i, j, k + 1),
                          node(i + 1, j, k + 1),
                          node(i + 1, j + 1, k + 1),
                          node(i, j + 1, k + 1)};
        // Only a mixed mesh draws a number here, once per cell: 0 keeps the hexahedron, 1 makes
        // two wedges and 2 makes six tetrahedra.
        const int pick = kind == MeshKind::kHex ? 0 : kind == MeshKind::kTet ? 2 : int(rng() % 3);
        if (pick == 0) {
          elems.push_back({7, std::vector<int>(h, h + 8)});
        } else if (pick == 1) {
          // The cell is cut through corners 0, 2, 6 and 4, which become the quadrilateral that
          // both wedges share.
          elems.push_back({6, {h[0], h[1], h[2], h[4], h[5], h[6]}});
          elems.push_back({6, {h[0], h[2], h[3], h[4], h[6], h[7]}});
        } else {
          // All six tetrahedra contain the diagonal from corner 0 to corner 6. The other two
          // corners step round the ring 1 2 3 7 4 5, so consecutive tetrahedra share a triangle.
          static const int t[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                      {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
          for (const auto& q : t) elems.push_back({4, {h[q[0]], h[q[1]], h[q[2]], h[q[3]]}});
        }
      }
  // Element ids follow the shuffled order, so they say nothing about position in the grid either.
  std::shuffle(elems.begin(), elems.end(), rng);
  return elems;
}

bool Contains(const Elem& e, int v)
{
  return std::find(e.nodes.begin(), e.nodes.end(), v) != e.nodes.end();
}

// Node ids at the corners of one face (enttype 3) or one edge (any other value). The connectivity
// calls count entities from 1 and the vis_Shape calls from 0, hence no - 1. The positions that
// come back are 0-based and index e.nodes directly.
std::vector<int> Corners(const Elem& e, int enttype, int no)
{
  int pos[64], n = 0;
  if (enttype == 3) {
    vis_ShapeFaceCorners(e.shape, 0, 0, 0, no - 1, &n, pos);
  } else {
    vis_ShapeEdgeCorners(e.shape, 0, 0, 0, no - 1, pos);
    n = 2;
  }
  std::vector<int> c;
  for (int i = 0; i < n; ++i) c.push_back(e.nodes[size_t(pos[i])]);
  return c;
}

// Whether a shape has a face with n corners: tetrahedra only triangles, hexahedra only
// quadrilaterals. Shapes 5 and 6 have both kinds and pass for either count, as n is 3 or 4 for the
// generated meshes.
bool CanHaveFace(int shape, size_t n)
{
  return shape == 4 ? n == 3 : shape == 7 ? n == 4 : shape == 5 || shape == 6;
}

// Elements other than id holding every corner; the dynamic search also asks
// for a shape that can have such a face.
std::vector<int> Brute(const std::vector<Elem>& elems, int id, const std::vector<int>& corners,
                       bool shapeTest)
{
  // The scan goes up through the ids, so the result is already sorted and only the library's
  // answer needs sorting before a comparison.
  std::vector<int> out;
  for (size_t e = 0; e < elems.size(); ++e) {
    if (int(e) + 1 == id) continue;
    // In a mixed mesh a tetrahedron's triangle can lie on a hexahedron's quadrilateral. The
    // hexahedron holds all three corners and counts without this test, but is left out with it.
    if (shapeTest && !CanHaveFace(elems[e].shape, corners.size())) continue;
    bool all = true;
    for (int v : corners) all = all && Contains(elems[e], v);
    if (all) out.push_back(int(e) + 1);
  }
  return out;
}

// Takes its argument by value, so the caller's list keeps its own order.
std::vector<int> Sorted(std::vector<int> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

struct MeshCase {
  const char* name;
  MeshKind kind;
  int n;
  unsigned seed;
};

class GeneratedMesh : public ::testing::TestWithParam<MeshCase> {};

// Builds the same mesh in both modes and compares each node, face and edge query with a plain scan
// over all elements. The scan uses only the element lists and shape tables, so it shares no search
// code with the object under test.
TEST_P(GeneratedMesh, AdjacencyEqualsBruteForce)
{
  const MeshCase& mc = GetParam();
  int numnode = 0;
  const std::vector<Elem> elems = Generate(mc.kind, mc.n, mc.seed, &numnode);
  for (int mode = 0; mode <= 1; ++mode) {
    ConnectPtr c;
    // The mode is chosen while the object is still empty, before nodes, elements or kernel exist.
    if (mode == 1) vis_ConnectMode(c, 1);
    // The position is arbitrary and the same for all nodes: adjacency depends on ids alone, and
    // the calls serve to define nodes 1 to numnode.
    const float x[3] = {1, 1, 1};
    for (int v = 1; v <= numnode; ++v) vis_ConnectSetCoords(c, v, x);
    Fill(c, elems);
    vis_ConnectKernel(c, 0);
    ASSERT_EQ(vis_ConnectError(c), 0);

    // Elements at every node, in increasing order, and the largest count.
    int maxne = 0, got = -1;
    std::vector<int> list(4096);
    for (int v = 1; v <= numnode; ++v) {
      std::vector<int> want;
      for (size_t e = 0; e < elems.size(); ++e)
        if (Contains(elems[e], v)) want.push_back(int(e) + 1);
      int n = 0;
      vis_ConnectNodeElem(c, v, &n, list.data());
      EXPECT_EQ(Sorted(std::vector<int>(list.begin(), list.begin() + n)), want) << v;
      // Mode 0 must also return the elements in increasing order; for mode 1 only the set of
      // elements is checked.
      if (mode == 0) EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + n), want) << v;
      maxne = std::max(maxne, int(want.size()));
    }
    vis_ConnectMaxNodeElem(c, &got);
    EXPECT_EQ(got, maxne);

    for (size_t e = 0; e < elems.size(); ++e) {
      const int id = int(e) + 1;
      int nf = 0, ned = 0;
      vis_ConnectElemNum(c, 3, id, &nf);
      vis_ConnectElemNum(c, 2, id, &ned);
      for (int f = 1; f <= nf; ++f) {
        const std::vector<int> corners = Corners(elems[e], 3, f);
        // The shape test is applied to the expected list in mode 1 only, because the two modes
        // answer differently when a triangle lies on a quadrilateral.
        EXPECT_EQ(Sorted(Query(c, 3, id, f)), Brute(elems, id, corners, mode == 1))
            << mc.name << " mode " << mode << " elem " << id << " face " << f;
        // Every neighbour that has the same face names it.
        std::vector<int> nb(4096), nos(4096);
        int n = 0;
        vis_ConnectElemAdjNo(c, 3, id, f, &n, nb.data(), nos.data());
        for (int j = 0; j < n; ++j) {
          const Elem& other = elems[size_t(nb[size_t(j)] - 1)];
          // Stays 0 when the neighbour holds the corners but has no face made of exactly those,
          // such as a hexahedron found from a tetrahedron's triangle. Comparing sorted corners
          // ignores the start node and the direction of each loop.
          int want = 0, of = 0;
          vis_ShapeNumFace(other.shape, 0, &of);
          for (int m = 1; m <= of && want == 0; ++m)
            if (Sorted(Corners(other, 3, m)) == Sorted(corners)) want = m;
          EXPECT_EQ(nos[size_t(j)], want) << id << " face " << f;
        }
      }
      // Edges are compared without a shape test in both modes, so any other element holding both
      // end nodes is a neighbour.
      for (int k = 1; k <= ned; ++k)
        EXPECT_EQ(Sorted(Query(c, 2, id, k)), Brute(elems, id, Corners(elems[e], 2, k), false))
            << mc.name << " mode " << mode << " elem " << id << " edge " << k;
    }
  }
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The sizes give 27 hexahedra and 48 tetrahedra; the two mixed meshes differ in their
// random cell choices.
INSTANTIATE_TEST_SUITE_P(Meshes, GeneratedMesh,
                         ::testing::Values(MeshCase{"hex", MeshKind::kHex, 3, 11u},
                                           MeshCase{"tet", MeshKind::kTet, 2, 12u},
                                           MeshCase{"mixed", MeshKind::kMixed, 3, 13u},
                                           MeshCase{"mixed2", MeshKind::kMixed, 3, 14u}),
                         [](const ::testing::TestParamInfo<MeshCase>& i) { return i.param.name; });

TEST(vis_ConnectKernel, BuildRulesAndFailures)
{
  ConnectPtr c;
  // An empty object may have its kernel built, and the largest count is then 0.
  vis_ConnectKernel(c, 0);
  int max = -1, built = -1;
  vis_ConnectMaxNodeElem(c, &max);
  EXPECT_EQ(max, 0);

  // numnode 0: the kernel spans the largest node in the lists.
  Fill(c, {{3, {1, 2, 3, 4}}, {3, {2, 5, 6, 3}}});
  vis_ConnectKernel(c, 0);
  vis_ConnectGetInteger(c, 1, &built);
  EXPECT_EQ(built, 1);
  std::vector<int> nodes(16);
  int n = 0;
  // NodeNode needs node ids within numnode: define them.
  const float x[3] = {0, 0, 1};
  for (int v = 1; v <= 6; ++v) vis_ConnectSetCoords(c, v, x);
  vis_ConnectKernel(c, 0);
  // Node 2 is in both quadrilaterals. Their other nodes are 1 3 4 and 5 6 3, which merge to 1 3 4
  // 5 6: node 3 appears once and node 2 itself is left out.
  vis_ConnectNodeNode(c, 2, &n, nodes.data());
  EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.begin() + n), (std::vector<int>{1, 3, 4, 5, 6}));
  // Nodes 2 and 3 form the edge shared by the two elements, so both are counted.
  const int pair[2] = {2, 3};
  vis_ConnectCommonElem(c, 2, pair, &n, nodes.data());
  EXPECT_EQ(n, 2);

  // Any node list change drops the kernel.
  const int again[4] = {1, 2, 3, 4};
  // The list is identical to the one already stored, yet setting it drops the kernel: the contents
  // aren't compared.
  vis_ConnectSetElemNode(c, 1, again);
  vis_ConnectGetInteger(c, 1, &built);
  EXPECT_EQ(built, 0);
  ErrorRecorder rec;
  vis_ConnectMaxNodeElem(c, &max);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectMaxNodeElem", 8, "ConnectKernel not called"}));
  // Without a kernel the count is set to 0, so a caller looping over the result does nothing.
  vis_ConnectNodeElem(c, 2, &n, nodes.data());
  EXPECT_EQ(n, 0);

  // A node outside 1..numnode: no kernel at all.
  const int bad[4] = {1, 2, 0, 4};
  // The 0 stands at 0-based position 2 of the element's own list, which is the index the message
  // prints.
  vis_ConnectSetElemNode(c, 2, bad);
  vis_ConnectKernel(c, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectKernel", 8, "elem= 2, p->elnoix[2]= 0"}));
  vis_ConnectGetInteger(c, 1, &built);
  EXPECT_EQ(built, 0);
  vis_ConnectNumNodeElem(c, 1, &n);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectNumNodeElem", 8, "ConnectKernel not called"}));
  // The kernel is still absent, but id 7 lies beyond the six nodes and is reported as a bad id:
  // the range check comes ahead of the kernel check.
  vis_ConnectNumNodeElem(c, 7, &n);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectNumNodeElem", 1, "id= 7"}));
}

TEST(vis_ConnectKernel, RepeatedNodesCountOnce)
{
  ConnectPtr c;
  const float x[3] = {0, 0, 1};
  for (int v = 1; v <= 4; ++v) vis_ConnectSetCoords(c, v, x);
  // A polyhedron's list is a chain of closed loops, each ending with its first node: 1 2 3 1, then
  // 1 3 4 1. Node 1 occurs four times but must count as one element at that node.
  const int poly[8] = {1, 2, 3, 1, 1, 3, 4, 1};
  vis_ConnectSetTopology(c, 1, 9, 8, 0, 0);
  vis_ConnectSetElemNode(c, 1, poly);
  int n = 0, max = 0;
  // Reads face 2 while no kernel exists, so the loop has to be found in the list itself. The same
  // query is repeated after the build, and both must agree.
  const std::vector<int> before = [&] {
    std::vector<int> v(8);
    vis_ConnectElemCon(c, 3, 1, 2, &n, v.data());
    v.resize(size_t(n));
    return v;
  }();
  vis_ConnectKernel(c, 0);
  vis_ConnectNumNodeElem(c, 1, &n);
  vis_ConnectMaxNodeElem(c, &max);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(max, 1);
  std::vector<int> after(8);
  vis_ConnectElemCon(c, 3, 1, 2, &n, after.data());
  after.resize(size_t(n));
  EXPECT_EQ(before, (std::vector<int>{1, 3, 4, 1}));
  EXPECT_EQ(after, before);  // from the kernel's face starts
}

// An element defined after the kernel is not covered by it: the kernel goes,
// and the faces of the new polyhedron are found by walking its list.
TEST(vis_ConnectKernel, NewElementDropsTheKernel)
{
  ConnectPtr c;
  const float x[3] = {0, 0, 1};
  for (int v = 1; v <= 4; ++v) vis_ConnectSetCoords(c, v, x);
  const int poly[8] = {1, 2, 3, 1, 1, 3, 4, 1};
  vis_ConnectSetTopology(c, 1, 9, 8, 0, 0);
  vis_ConnectSetElemNode(c, 1, poly);
  vis_ConnectKernel(c, 0);
  // Setting the topology alone drops the kernel, even though the new element has no node list yet.
  vis_ConnectSetTopology(c, 2, 9, 8, 0, 0);
  int built = 1, n = -1, nodes[8];
  vis_ConnectGetInteger(c, 1, &built);
  EXPECT_EQ(built, 0);
  vis_ConnectElemCon(c, 3, 2, 1, &n, nodes);
  EXPECT_EQ(n, 2);  // the unset list (zeros) walks as loops "0 0"
}

TEST(vis_ConnectElem, CountsAndLocalEntities)
{
  ConnectPtr c;
  Define(c, 1, {2, {1, 2, 3}});
  Define(c, 2, {1, {4, 5}});
  vis_ConnectSetTopology(c, 3, 4, 3, 0, 0);  // quadratic tetrahedron
  vis_ConnectSetTopology(c, 4, 2, 3, 0, 0);
  const int six[6] = {11, 12, 13, 14, 15, 16};
  vis_ConnectSetElemNode(c, 4, six);
  vis_ConnectSetTopology(c, 5, 7, 3, 0x10000, 0);  // quadratic hexahedron, edge 1 bare
  // A quadratic tetrahedron has 4 corners and 6 mid-edge nodes, 10 in all. The hexahedron would
  // have 8 + 12 = 20, less one for the bare edge, so 19. A line has no face but is its own single
  // edge, and entity type 4 counts as 0.
  struct Case {
    int enttype, id, want;
  } const counts[] = {{3, 1, 1}, {3, 2, 0}, {2, 2, 1}, {1, 3, 10}, {4, 3, 0}, {1, 5, 19}};
  for (const Case& k : counts) {
    int n = -1;
    vis_ConnectElemNum(c, k.enttype, k.id, &n);
    EXPECT_EQ(n, k.want) << k.enttype << " " << k.id;
  }
  std::vector<int> out(32);
  int n = 0;
  // The single face of a triangle is the element itself, so all six nodes come back, mid-edge ones
  // included.
  vis_ConnectElemCon(c, 3, 4, 1, &n, out.data());
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), std::vector<int>(six, six + 6));
  vis_ConnectElemCon(c, 1, 4, 3, &n, out.data());
  EXPECT_EQ(n, 1);
  EXPECT_EQ(out[0], 13);
  vis_ConnectElemCnn(c, 1, 4, 3, &n, out.data());
  EXPECT_EQ(n, 0);
  int s = 0, mi = 0, mj = 0;
  // The bare edge 1 has order 2, its end nodes only, while edge 2 keeps its middle node and has
  // order 3.
  vis_ConnectElemTopo(c, 2, 5, 1, &s, &mi, &mj);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(mi, 2);
  vis_ConnectElemTopo(c, 2, 5, 2, &s, &mi, &mj);
  EXPECT_EQ(mi, 3);

  ErrorRecorder rec;
  // A bad id goes to the error report but doesn't mark the object as failed, so vis_ConnectError
  // still gives 0.
  vis_ConnectElemNum(c, 1, 0, &n);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemNum", 1, "id= 0"}));
  EXPECT_EQ(vis_ConnectError(c), 0);
}

TEST(vis_ConnectElem, PolygonAndPolyhedronEntities)
{
  ConnectPtr c;
  // The closing node is part of the polygon's list, so five entries describe four edges.
  const int poly[5] = {1, 2, 3, 4, 1};
  vis_ConnectSetTopology(c, 1, 8, 5, 0, 0);
  vis_ConnectSetElemNode(c, 1, poly);
  const int solid[8] = {1, 2, 3, 1, 1, 3, 4, 1};
  vis_ConnectSetTopology(c, 2, 9, 8, 0, 0);
  vis_ConnectSetElemNode(c, 2, solid);

  std::vector<int> out(16, -1);
  int n = 0;
  vis_ConnectElemCon(c, 2, 1, 4, &n, out.data());
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), (std::vector<int>{4, 1}));
  // ElemCon returns node ids and ElemCnn 1-based positions in the element's list. Edge 4 closes
  // the polygon: ids 4 and 1 at positions 4 and 5, not 4 and 1.
  vis_ConnectElemCnn(c, 2, 1, 4, &n, out.data());
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), (std::vector<int>{4, 5}));
  vis_ConnectElemCorn(c, 3, 1, 1, &n, out.data());
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), (std::vector<int>{1, 2, 3, 4, 5}));
  {
    ErrorRecorder rec;
    // A marker to show that a refused entity number leaves the output untouched.
    out[0] = -9;
    vis_ConnectElemCon(c, 2, 1, 5, &n, out.data());
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemCon", 1, "id= 1, no= 5"}));
    EXPECT_EQ(out[0], -9);
  }

  int s = 0, mi = 0, mj = 0, ne = 0;
  vis_ConnectElemTopo(c, 3, 2, 2, &s, &mi, &mj);
  EXPECT_EQ((std::vector<int>{s, mi, mj}), (std::vector<int>{8, 4, 3}));
  // Two triangles have six sides, but 1-3 occurs in both loops and counts once, which leaves five.
  // In order of first appearance they are 1-2, 2-3, 3-1, 3-4 and 4-1, so edge 4 is 3-4.
  vis_ConnectElemNum(c, 2, 2, &ne);
  EXPECT_EQ(ne, 5);
  vis_ConnectElemCon(c, 2, 2, 4, &n, out.data());
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), (std::vector<int>{3, 4}));
  vis_ConnectElemCnn(c, 2, 2, 4, &n, out.data());
  EXPECT_EQ(out[0], 6);  // edge 4 starts at 0-based position 5
  vis_ConnectElemCon(c, 3, 2, 2, &n, out.data());
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), (std::vector<int>{1, 3, 4, 1}));
}

TEST(vis_ConnectAdj, NeighbourSearchCases)
{
  const float x[3] = {0, 0, 1};
  // Two hexahedra sharing the face 5 6 7 8.
  {
    ConnectPtr c;
    for (int v = 1; v <= 12; ++v) vis_ConnectSetCoords(c, v, x);
    Fill(c, {{7, {1, 2, 3, 4, 5, 6, 7, 8}}, {7, {5, 6, 7, 8, 9, 10, 11, 12}}});
    vis_ConnectKernel(c, 0);
    // Face 2 is the top (5 6 7 8), face 1 the bottom.
    EXPECT_EQ(Query(c, 3, 1, 2), (std::vector<int>{2}));
    EXPECT_EQ(Query(c, 3, 2, 1), (std::vector<int>{1}));
    // Face 3 is a side of the first hexahedron, and no other element holds its corners, so the
    // answer is empty.
    EXPECT_TRUE(Query(c, 3, 1, 3).empty());
    std::vector<int> nb(4), nos(4);
    int n = 0;
    vis_ConnectElemAdjNo(c, 3, 1, 2, &n, nb.data(), nos.data());
    ASSERT_EQ(n, 1);
    EXPECT_EQ(nos[0], 1);
    // For entity type 1 the last argument receives the node's place in the neighbour's list
    // instead of a face number.
    vis_ConnectElemAdjNo(c, 1, 1, 5, &n, nb.data(), nos.data());
    EXPECT_EQ(nos[0], 1);  // node 5 is the neighbour's first node
  }
  // A shell quadrilateral on a hexahedron's face, with and without face match.
  for (int match = 0; match <= 1; ++match) {
    ConnectPtr c;
    // Set before any element exists. The shell's four nodes are exactly the face's corners, so it
    // is found under either setting.
    vis_ConnectSetParami(c, 27, match);
    for (int v = 1; v <= 8; ++v) vis_ConnectSetCoords(c, v, x);
    Fill(c, {{7, {1, 2, 3, 4, 5, 6, 7, 8}}, {3, {5, 6, 7, 8}}});
    vis_ConnectKernel(c, 0);
    EXPECT_EQ(Query(c, 3, 1, 2), (std::vector<int>{2})) << match;
  }
  // A hexahedron holding the corners of a triangle: found by the static merge,
  // not by the shape test of the dynamic search.
  for (int mode = 0; mode <= 1; ++mode) {
    ConnectPtr c;
    if (mode) vis_ConnectMode(c, 1);
    for (int v = 1; v <= 9; ++v) vis_ConnectSetCoords(c, v, x);
    // Nodes 1, 2 and 3 are in both elements, but a hexahedron has only four-corner faces. Node 9
    // belongs to the tetrahedron alone.
    Fill(c, {{4, {1, 2, 3, 9}}, {7, {1, 2, 3, 4, 5, 6, 7, 8}}});
    vis_ConnectKernel(c, 0);
    EXPECT_EQ(Query(c, 3, 1, 1), mode ? std::vector<int>{} : std::vector<int>{2}) << mode;
  }
  // Two tetrahedra sharing only an edge.
  {
    ConnectPtr c;
    for (int v = 1; v <= 6; ++v) vis_ConnectSetCoords(c, v, x);
    // Nodes 1 and 2 are the only common ones: enough for the edge, but a face match needs three.
    Fill(c, {{4, {1, 2, 3, 4}}, {4, {1, 2, 5, 6}}});
    vis_ConnectKernel(c, 0);
    EXPECT_EQ(Query(c, 2, 1, 1), (std::vector<int>{2}));
    for (int f = 1; f <= 4; ++f) EXPECT_TRUE(Query(c, 3, 1, f).empty()) << f;
  }
}

}  // namespace
