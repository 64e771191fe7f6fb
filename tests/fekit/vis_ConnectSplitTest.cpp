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

// The triangles or tetrahedra of c turned into six- or ten-node elements,
// one new node at the midpoint of every distinct edge.
void connsplit_Quadratic(vis_Connect* c)
{
  static const int kTri[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  static const int kTet[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  std::map<std::pair<int, int>, int> mids;
  const int ne = MeshCount(c, SYS_ELEM);
  std::vector<std::vector<int>> lists;
  for (int e = 1; e <= ne; ++e) {
    std::vector<int> v = MeshNodes(c, e);
    const bool tet = v.size() == 4;
    const int n = tet ? 6 : 3;
    std::vector<int> corners = v;
    for (int k = 0; k < n; ++k) {
      const int a = corners[size_t(tet ? kTet[k][0] : kTri[k][0])];
      const int b = corners[size_t(tet ? kTet[k][1] : kTri[k][1])];
      const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
      int& m = mids[key];
      if (m == 0) {
        double x[6];
        const int ab[2] = {a, b};
        vis_ConnectCoordsdv(c, 2, ab, x);
        m = MeshCount(c, SYS_NODE) + 1;
        connsplit_Node(c, m, (x[0] + x[3]) / 2, (x[1] + x[4]) / 2, (x[2] + x[5]) / 2);
      }
      v.push_back(m);
    }
    lists.push_back(v);
  }
  for (int e = 1; e <= ne; ++e) {
    const std::vector<int>& v = lists[size_t(e) - 1];
    vis_ConnectSetParami(c, 22, 1);
    vis_ConnectSetTopology(c, e, v.size() == 10 ? 4 : 2, 3, 0, 0);
    vis_ConnectSetElemNode(c, e, v.data());
  }
}

// A straight-sided quadratic mesh stays one: every mid-side node lies at the
// midpoint of its corners, the elements sharing two corners share the mid
// node between them, and the corners alone give the area or volume.
double connsplit_CheckQuadratic(vis_Connect* c)
{
  static const int kTri[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  static const int kTet[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  std::map<std::pair<int, int>, int> mids;
  double measure = 0;
  for (int e = 1; e <= MeshCount(c, SYS_ELEM); ++e) {
    const std::vector<int> v = MeshNodes(c, e);
    const bool tet = v.size() == 10;
    EXPECT_TRUE(tet || v.size() == 6) << "element " << e;
    const int n = tet ? 6 : 3, nc = tet ? 4 : 3;
    double x[30];
    vis_ConnectCoordsdv(c, int(v.size()), v.data(), x);
    for (int k = 0; k < n; ++k) {
      const int a = tet ? kTet[k][0] : kTri[k][0], b = tet ? kTet[k][1] : kTri[k][1];
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(x[3 * (nc + k) + d], (x[3 * a + d] + x[3 * b + d]) / 2, 1e-12)
            << "element " << e << " edge " << k + 1;
      const std::pair<int, int> key{std::min(v[size_t(a)], v[size_t(b)]),
                                    std::max(v[size_t(a)], v[size_t(b)])};
      const auto found = mids.emplace(key, v[size_t(nc + k)]);
      EXPECT_EQ(found.first->second, v[size_t(nc + k)]) << "element " << e << " edge " << k + 1;
    }
    double u[3], w[3], z[3], cr[3];
    for (int d = 0; d < 3; ++d) u[d] = x[3 + d] - x[d], w[d] = x[6 + d] - x[d];
    cr[0] = u[1] * w[2] - u[2] * w[1];
    cr[1] = u[2] * w[0] - u[0] * w[2];
    cr[2] = u[0] * w[1] - u[1] * w[0];
    if (tet) {
      for (int d = 0; d < 3; ++d) z[d] = x[9 + d] - x[d];
      const double vol = (cr[0] * z[0] + cr[1] * z[1] + cr[2] * z[2]) / 6;
      EXPECT_GT(vol, 0) << "element " << e;
      measure += vol;
    } else {
      measure += 0.5 * std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]);
    }
  }
  return measure;
}

TEST(vis_ConnectSplit, QuadraticStayConforming)
{
  struct Case {
    const char* what;
    int shape, type, no;  // no 0: the entity is looked up below
    int elems;
  } cases[] = {
      {"triangle interior", 2, 4, 0, 4},    {"triangle edge", 2, 2, 3, 4},
      {"tetrahedron interior", 4, 4, 0, 9}, {"tetrahedron face", 4, 3, 0, 10},
      {"tetrahedron edge", 4, 2, 0, 0},
  };
  for (Case k : cases) {
    SCOPED_TRACE(k.what);
    ConnectPtr c;
    vis_ConnectPre(c, 4);
    vis_ConnectDemo(c, 1, 1.0f, k.shape, 2, 2, k.shape == 4 ? 2 : 1);
    const int id = k.shape == 4 && k.type == 2 ? 2 : 1;
    const std::vector<int> corners = MeshNodes(c, id);
    connsplit_Quadratic(c);
    vis_ConnectKernel(c, 0);
    // nid at the centroid of the element, face or edge being split, so that
    // the geometry stays straight.
    std::vector<int> at = corners;
    if (k.shape == 4 && k.type == 3) {
      for (int no = 1; no <= 4 && !k.no; ++no) {
        int num = 0, adj[8];
        vis_ConnectElemAdj(c, SYS_FACE, 1, no, &num, adj);
        if (num == 1) k.no = no;
      }
      int nn = 0, pos[16];
      vis_ConnectElemCorn(c, SYS_FACE, 1, k.no, &nn, pos);
      at.clear();
      for (int i = 0; i < nn; ++i) at.push_back(corners[size_t(pos[i]) - 1]);
    }
    if (k.shape == 4 && k.type == 2) {
      // The cube's diagonal: an edge of tetrahedron 2 shared by four.
      for (int no = 1; no <= 6 && !k.no; ++no) {
        int num = 0, nodes[3], adj[8];
        vis_ConnectElemCon(c, SYS_EDGE, id, no, &num, nodes);
        if (std::min(nodes[0], nodes[num - 1]) == 1 && std::max(nodes[0], nodes[num - 1]) == 8) {
          k.no = no;
          vis_ConnectElemAdj(c, SYS_EDGE, id, no, &num, adj);
          k.elems = 6 + 1 + num;
          at = {nodes[0], nodes[num - 1]};
        }
      }
    }
    if (k.shape == 2 && k.type == 2) at = {corners[2], corners[0]};
    ASSERT_TRUE(k.type == 4 || k.no > 0);
    double centre[3] = {0, 0, 0};
    for (int node : at) {
      double x[3];
      vis_ConnectCoordsdv(c, 1, &node, x);
      for (int d = 0; d < 3; ++d) centre[d] += x[d] / double(at.size());
    }
    const double before = connsplit_CheckQuadratic(c);
    const int nid = MeshCount(c, SYS_NODE) + 1;
    connsplit_Node(c, nid, centre[0], centre[1], centre[2]);
    vis_ConnectSplitElem(c, k.type, id, k.no, nid);
    EXPECT_EQ(vis_ConnectError(c), 0);
    EXPECT_EQ(MeshCount(c, SYS_ELEM), k.elems);
    EXPECT_NEAR(connsplit_CheckQuadratic(c), before, 1e-12);
  }

  // The interior split of a curved six-node triangle puts its new mid-side
  // nodes where the element maps (1/6, 1/6), (2/3, 1/6) and (1/6, 2/3),
  // whatever the position of the inserted node.
  for (double nx : {0.2, 0.5}) {
    ConnectPtr t;
    vis_ConnectPre(t, 4);
    const double xy[7][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, -0.1}, {0.5, 0.5}, {0, 0.5}, {nx, 0.2}};
    for (int i = 0; i < 7; ++i) connsplit_Node(t, i + 1, xy[i][0], xy[i][1], 0);
    vis_ConnectSetTopology(t, 1, 2, 3, 0, 0);
    const int list[6] = {1, 2, 3, 4, 5, 6};
    vis_ConnectSetElemNode(t, 1, list);
    vis_ConnectSplitElem(t, 4, 1, 0, 7);
    EXPECT_EQ(MeshNodes(t, 1), (std::vector<int>{1, 2, 7, 4, 9, 8}));
    EXPECT_EQ(MeshNodes(t, 2), (std::vector<int>{2, 3, 7, 5, 10, 9}));
    EXPECT_EQ(MeshNodes(t, 3), (std::vector<int>{3, 1, 7, 6, 8, 10}));
    // y of the image: only the curved bottom edge (mid node 4) bends it.
    const double nat[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
    for (int m = 0; m < 3; ++m) {
      const double r = nat[m][0], s = nat[m][1], tt = 1 - r - s;
      double x[3];
      const int node = 8 + m;
      vis_ConnectCoordsdv(t, 1, &node, x);
      EXPECT_NEAR(x[0], r, 1e-12);
      EXPECT_NEAR(x[1], s - 0.1 * 4 * r * tt, 1e-12);
    }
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
