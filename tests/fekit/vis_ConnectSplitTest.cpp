// Splitting simplex elements at a node (the mesh stays conforming, the
// associations follow the pieces) and the sizes of linear elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshQuerySupport.h"
#include "vis/vis_Connect.h"

namespace {

using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::MeshCount;
using kittest::MeshNodes;
using kittest::Report;

double connsplit_Size(vis_Connect* c, int e)
{
  double s = -99;
  vis_ConnectSizeElemdv(c, 4, e, 0, &s);
  return s;
}

// Sides (corner pairs of triangles, corner triples of tetrahedra) that only
// one element has: the mesh's boundary. A hanging node shows up as extra
// boundary sides.
int connsplit_BoundarySides(vis_Connect* c)
{
  std::map<std::vector<int>, int> sides;
  for (int e = 1; e <= MeshCount(c, SYS_ELEM); ++e) {
    const std::vector<int> v = MeshNodes(c, e);
    const int k = v.size() == 3 ? 2 : 3;
    for (size_t skip = 0; skip < v.size(); ++skip) {
      std::vector<int> s;
      for (size_t i = 0; i < v.size(); ++i)
        if (v.size() == 4 ? i != skip : i != (skip + 2) % 3) s.push_back(v[i]);
      s.resize(size_t(k));
      std::sort(s.begin(), s.end());
      ++sides[s];
    }
  }
  int boundary = 0;
  for (const auto& s : sides) boundary += s.second == 1;
  return boundary;
}

void connsplit_Node(vis_Connect* c, int id, double x, double y, double z)
{
  const double v[3] = {x, y, z};
  vis_ConnectSetCoordsdv(c, id, v);
}

TEST(vis_ConnectSplit, Lines)
{
  ConnectPtr c;
  vis_ConnectDemo(c, 1, 3.0f, 1, 4, 1, 1);  // three lines, nodes 1..4
  vis_ConnectSetElemAssoc(c, 1, 2, 42);
  connsplit_Node(c, 5, 1.5, 0, 0);
  vis_ConnectSplitElem(c, 4, 2, 0, 5);
  EXPECT_EQ(MeshNodes(c, 2), (std::vector<int>{2, 5}));
  EXPECT_EQ(MeshNodes(c, 4), (std::vector<int>{5, 3}));
  int aid = 0;
  const int four = 4;
  vis_ConnectElemAssoc(c, 1, 1, &four, &aid);
  EXPECT_EQ(aid, 42);

  // Quadratic: nid at the old middle moves the middle to the quarter point
  // and adds a node at three quarters.
  ConnectPtr q;
  vis_ConnectPre(q, 4);
  for (int i = 0; i < 3; ++i) connsplit_Node(q, i + 1, 2.0 * i / 2, 0, 0);
  connsplit_Node(q, 4, 1, 0, 0);
  vis_ConnectSetTopology(q, 1, 1, 3, 0, 0);
  const int list[3] = {1, 2, 3};
  vis_ConnectSetElemNode(q, 1, list);
  vis_ConnectSplitElem(q, 2, 1, 1, 4);
  EXPECT_EQ(MeshNodes(q, 1), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(MeshNodes(q, 2), (std::vector<int>{4, 5, 3}));
  double x[6];
  const int ids[2] = {2, 5};
  vis_ConnectCoordsdv(q, 2, ids, x);
  EXPECT_EQ(x[0], 0.5);
  EXPECT_EQ(x[3], 1.5);
}

TEST(vis_ConnectSplit, TrianglesStayConforming)
{
  // Two triangles on the unit square sharing the diagonal, edge 3 of the
  // first.
  for (bool kernel : {true, false}) {
    SCOPED_TRACE(kernel ? "with adjacency" : "without adjacency");
    ConnectPtr c;
    vis_ConnectPre(c, 4);
    vis_ConnectDemo(c, 1, 1.0f, 2, 2, 2, 1);  // (1, 2, 4) and (4, 3, 1)
    connsplit_Node(c, 5, 0.5, 0.5, 0);
    if (kernel) vis_ConnectKernel(c, 0);
    vis_ConnectSplitElem(c, 2, 1, 3, 5);
    EXPECT_EQ(MeshCount(c, SYS_ELEM), kernel ? 4 : 3);
    double area = 0;
    for (int e = 1; e <= MeshCount(c, SYS_ELEM); ++e) area += connsplit_Size(c, e);
    EXPECT_NEAR(area, 1.0, 1e-12);
    // Conforming: the square's four sides only. Without the adjacency the
    // new node hangs on the diagonal, which then counts three times.
    EXPECT_EQ(connsplit_BoundarySides(c), kernel ? 4 : 7);
  }

  // Interior split: edge values follow the pieces whose outer edge they are.
  ConnectPtr t;
  vis_ConnectDemo(t, 1, 1.0f, 2, 2, 2, 1);
  connsplit_Node(t, 5, 0.6, 0.3, 0);
  vis_ConnectSetElemEntAssoc(t, 3, SYS_EDGE, 1, 1, 11);
  vis_ConnectSetElemEntAssoc(t, 3, SYS_EDGE, 1, 2, 22);
  vis_ConnectSplitElem(t, 4, 1, 0, 5);
  EXPECT_EQ(MeshNodes(t, 1), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(MeshNodes(t, 3), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(MeshNodes(t, 4), (std::vector<int>{4, 1, 5}));
  int v[3];
  for (int k = 0; k < 3; ++k) vis_ConnectElemEntAssoc(t, 3, SYS_EDGE, 1, k + 1, &v[k]);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{11, 0, 0}));
  for (int k = 0; k < 3; ++k) vis_ConnectElemEntAssoc(t, 3, SYS_EDGE, 3, k + 1, &v[k]);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{22, 0, 0}));
}

TEST(vis_ConnectSplit, TetrahedraStayConforming)
{
  struct Case {
    const char* what;
    int type, id, no;
    double at[3];
    int elems;
  } cases[] = {
      {"interior", 4, 1, 0, {0.6, 0.3, 0.2}, 9},
      // The cube's main diagonal, an edge of four of its tetrahedra.
      {"edge", 2, 2, 0, {0.5, 0.5, 0.5}, 0},
      {"face", 3, 1, 0, {0, 0, 0}, 0},
  };
  for (Case k : cases) {
    SCOPED_TRACE(k.what);
    ConnectPtr c;
    vis_ConnectPre(c, 4);
    vis_ConnectDemo(c, 1, 1.0f, 4, 2, 2, 2);
    vis_ConnectKernel(c, 0);
    if (k.type == 2) {
      // The edge of tetrahedron 2 from node 1 to node 8.
      for (int no = 1; no <= 6 && !k.no; ++no) {
        int num = 0, nodes[2], adj[8];
        vis_ConnectElemCon(c, SYS_EDGE, 2, no, &num, nodes);
        if (std::min(nodes[0], nodes[1]) == 1 && std::max(nodes[0], nodes[1]) == 8) {
          k.no = no;
          vis_ConnectElemAdj(c, SYS_EDGE, 2, no, &num, adj);
          EXPECT_EQ(num, 3);
          k.elems = 6 + 1 + num;
        }
      }
    }
    if (k.type == 3) {
      // A face of tetrahedron 1 inside the cube: its centre.
      for (int no = 1; no <= 4 && !k.no; ++no) {
        int num = 0, adj[8];
        vis_ConnectElemAdj(c, SYS_FACE, 1, no, &num, adj);
        if (num == 1) {
          int nn = 0, f[3];
          vis_ConnectElemCon(c, SYS_FACE, 1, no, &nn, f);
          double x[9];
          vis_ConnectCoordsdv(c, 3, f, x);
          for (int d = 0; d < 3; ++d) k.at[d] = (x[d] + x[3 + d] + x[6 + d]) / 3;
          k.no = no;
          k.elems = 6 + 4;
        }
      }
    }
    ASSERT_TRUE(k.type == 4 || k.no > 0);
    connsplit_Node(c, 9, k.at[0], k.at[1], k.at[2]);
    vis_ConnectSplitElem(c, k.type, k.id, k.no, 9);
    ASSERT_EQ(MeshCount(c, SYS_ELEM), k.elems);
    double volume = 0;
    for (int e = 1; e <= k.elems; ++e) {
      const double v = connsplit_Size(c, e);
      EXPECT_GT(v, 0) << "element " << e;  // orientation kept
      volume += v;
    }
    EXPECT_NEAR(volume, 1.0, 1e-12);
    EXPECT_EQ(connsplit_BoundarySides(c), 12);  // the cube's skin, nothing hanging
  }
}

TEST(vis_ConnectSplit, SizesAndRefusals)
{
  ConnectPtr c;
  vis_ConnectPre(c, 4);
  connsplit_Node(c, 1, 0, 0, 0);
  connsplit_Node(c, 2, 1, 0, 0);
  connsplit_Node(c, 3, 0, 1, 0);
  connsplit_Node(c, 4, 0, 0, 1);
  const int tri[3] = {1, 2, 3}, tet[4] = {1, 2, 3, 4}, flipped[4] = {1, 3, 2, 4};
  vis_ConnectSetTopology(c, 1, 2, 2, 0, 0);
  vis_ConnectSetElemNode(c, 1, tri);
  vis_ConnectSetTopology(c, 2, 4, 2, 0, 0);
  vis_ConnectSetElemNode(c, 2, tet);
  vis_ConnectSetTopology(c, 3, 4, 2, 0, 0);
  vis_ConnectSetElemNode(c, 3, flipped);
  EXPECT_EQ(connsplit_Size(c, 1), 0.5);
  EXPECT_DOUBLE_EQ(connsplit_Size(c, 2), 1.0 / 6);
  EXPECT_DOUBLE_EQ(connsplit_Size(c, 3), -1.0 / 6);
  double edge = 0;
  vis_ConnectSizeElemdv(c, 2, 1, 2, &edge);
  EXPECT_DOUBLE_EQ(edge, std::sqrt(2.0));

  ErrorRecorder rec;
  vis_ConnectSetTopology(c, 4, 7, 2, 0, 0);
  vis_ConnectSplitElem(c, 4, 4, 0, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSplitElem", SYS_ERROR_OPERATION,
                                "Only serendipity simplex elements allowed, shape= 7"}));
  vis_ConnectSplitElem(c, 4, 1, 0, 9);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSplitElem", SYS_ERROR_VALUE, "nid= 9"}));
  vis_ConnectSizeElemdv(c, 4, 5, 0, &edge);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSizeElemdv", SYS_ERROR_VALUE, "id= 5"}));
  // Entity type 1 on a triangle: nothing changes, nothing is reported.
  rec.Clear();
  vis_ConnectSplitElem(c, 1, 1, 0, 4);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(MeshCount(c, SYS_ELEM), 4);
}

}  // namespace
