// Group parameters and the element, node, face and edge group operations of
// the connectivity object, on generated blocks and small hand-made meshes.
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshBlockSupport.h"
#include "vis/vis_Group.h"

namespace vis_connectgroup_test {

using kittest::AddElems;
using kittest::BlockNode;
using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::Flags;
using kittest::GroupPtr;
using kittest::MakeBlock;
using kittest::Members;
using kittest::Report;
using kittest::SetNodes;

int BoundaryPlanes(vis_Connect* c, int node, int n)
{
  double x[3];
  vis_ConnectCoordsdv(c, 1, &node, x);
  int planes = 0;
  for (double v : x) planes += v == 0.0 || v == double(n) ? 1 : 0;
  return planes;
}

std::vector<int> FaceNodes(vis_Connect* c, int enttype, int e, int no)
{
  int buf[64], n = 0;
  vis_ConnectElemCon(c, enttype, e, no, &n, buf);
  return std::vector<int>(buf, buf + n);
}

std::vector<int> FaceNodesSorted(vis_Connect* c, int e, int no)
{
  std::vector<int> v = FaceNodes(c, SYS_FACE, e, no);
  std::set<int> s(v.begin(), v.end());
  return std::vector<int>(s.begin(), s.end());
}

// ---- Parameters -------------------------------------------------------------

TEST(vis_ConnectGroupParam, RefusedValuesKeepThePreviousSetting)
{
  ConnectPtr c;
  MakeBlock(c, 2);
  struct Case {
    int type, value, code;
    const char* message;
  } const cases[] = {
      {1, 45, SYS_ERROR_ENUM, "iparam= 45"},   {5, 10, SYS_ERROR_ENUM, "iparam= 10"},
      {6, 4, SYS_ERROR_VALUE, "iparam= 4"},    {10, 0, SYS_ERROR_VALUE, "iparam= 0"},
      {11, 2, SYS_ERROR_VALUE, "iparam= 2"},   {14, -1, SYS_ERROR_VALUE, "iparam= -1"},
      {24, 28, SYS_ERROR_VALUE, "iparam= 28"}, {28, 9, SYS_ERROR_VALUE, "iparam= 9"},
      {29, -1, SYS_ERROR_VALUE, "iparam= -1"}, {3, 0, SYS_ERROR_ENUM, "type= 3"},
  };
  ErrorRecorder rec;
  for (const Case& k : cases) {
    vis_ConnectSetGroupParami(c, k.type, k.value);
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetGroupParami", k.code, k.message})) << k.type;
    EXPECT_EQ(vis_ConnectError(c), k.code);
  }
  vis_ConnectSetGroupParamf(c, 5, 1.0f);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetGroupParamf", SYS_ERROR_ENUM, "type= 5"}));
  vis_ConnectSetGroupParamfv(c, 0, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetGroupParamfv", SYS_ERROR_ENUM, "type= 0"}));
  vis_ConnectSetGroupObject(c, 24, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetGroupObject", SYS_ERROR_ENUM, "type= 24"}));

  // nthfirst above nthstep is refused; lowering the step afterwards leaves it.
  vis_ConnectSetGroupParami(c, 10, 3);
  vis_ConnectSetGroupParami(c, 11, 3);
  rec.Clear();
  vis_ConnectSetGroupParami(c, 10, 2);
  EXPECT_EQ(rec.Count(), 0u);
  GroupPtr out(8, SYS_ELEM, 0);
  vis_ConnectElemGroup(c, 9, nullptr, out);
  EXPECT_EQ(Members(out), (std::vector<int>{}));  // (i-1) mod 2 + 1 is never 3
}

// ---- Element operations -----------------------------------------------------

TEST(vis_ConnectElemGroup, SelectionsByShapeBoxStrideAndNodes)
{
  ConnectPtr c;
  MakeBlock(c, 2, false);
  AddElems(c, 3, {{1, 2, 5, 4}});  // element 9: a quadrilateral on the bottom
  AddElems(c, 1, {{1, 2}});        // element 10: a line
  vis_ConnectKernel(c, 0);
  auto run = [&](int oper, vis_Group* in) {
    GroupPtr out(10, SYS_ELEM, 0);
    vis_ConnectElemGroup(c, oper, in, out);
    return Members(out);
  };
  vis_ConnectSetGroupParami(c, 5, 7);
  EXPECT_EQ(run(5, nullptr), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  vis_ConnectSetGroupParami(c, 6, 2);
  EXPECT_EQ(run(6, nullptr), (std::vector<int>{9}));
  vis_ConnectSetGroupParami(c, 6, 1);
  EXPECT_EQ(run(6, nullptr), (std::vector<int>{10}));
  // Centroids (0.5, 0.5, 0.5) and (1.5, 0.5, 0.5) lie in the box; bounds count.
  const float box[6] = {0.5f, 0.5f, 0.5f, 1.5f, 0.5f, 0.5f};
  vis_ConnectSetGroupParamfv(c, 7, box);
  EXPECT_EQ(run(7, nullptr), (std::vector<int>{1, 2}));
  vis_ConnectSetGroupParami(c, 10, 3);
  vis_ConnectSetGroupParami(c, 11, 2);
  EXPECT_EQ(run(9, nullptr), (std::vector<int>{2, 5, 8}));
  // The stride only looks at elements of the input group.
  GroupPtr some(10, SYS_ELEM, 0);
  vis_GroupSetIndex(some, 5, 1);
  vis_GroupSetIndex(some, 6, 1);
  EXPECT_EQ(run(9, some), (std::vector<int>{5}));

  GroupPtr bottom(27, SYS_NODE, 0);
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) vis_GroupSetIndex(bottom, BlockNode(2, i, j, 0), 1);
  EXPECT_EQ(run(12, bottom), (std::vector<int>{9, 10}));
  vis_ConnectSetGroupParami(c, 14, 4);
  EXPECT_EQ(run(15, bottom), (std::vector<int>{1, 2, 3, 4, 9}));
  vis_ConnectSetGroupParami(c, 14, 0);
  EXPECT_EQ(run(15, bottom), (std::vector<int>{5, 6, 7, 8}));
}

TEST(vis_ConnectElemGroup, AssociationsAccumulateAndBadInputsChangeNothing)
{
  ConnectPtr c;
  MakeBlock(c, 2);
  vis_ConnectSetElemAssoc(c, VIS_PARTID, 3, 7);
  vis_ConnectSetElemAssoc(c, VIS_PARTID, 6, 7);
  vis_ConnectSetElemAssoc(c, VIS_PARTID, 8, 2);
  vis_ConnectSetGroupParami(c, 1, VIS_PARTID);
  vis_ConnectSetGroupParami(c, 2, 7);
  GroupPtr out(8, SYS_ELEM, 0);
  vis_ConnectElemGroup(c, 4, nullptr, out);
  vis_ConnectElemGroup(c, 4, nullptr, out);
  EXPECT_EQ(Members(out), (std::vector<int>{3, 6}));
  vis_ConnectElemGroup(c, 29, nullptr, out);
  EXPECT_EQ(Members(out), (std::vector<int>{3, 6, 8}));

  ErrorRecorder rec;
  GroupPtr wrong(7, SYS_ELEM, 0);
  vis_ConnectElemGroup(c, 5, wrong, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemGroup", SYS_ERROR_VALUE, ""}));
  GroupPtr nodes(27, SYS_NODE, 0);
  vis_ConnectElemGroup(c, 4, nodes, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemGroup", SYS_ERROR_VALUE, ""}));
  vis_ConnectElemGroup(c, 30, nullptr, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemGroup", SYS_ERROR_ENUM, "oper= 30"}));
  EXPECT_EQ(Members(out), (std::vector<int>{3, 6, 8}));
}

// A strip of four quadrilaterals along x; element flip is listed clockwise.
void MakeStrip(vis_Connect* c, int flip)
{
  vis_ConnectDef(c, 10, 4);
  for (int i = 0; i < 5; ++i) {
    const double a[3] = {double(i), 0, 0}, b[3] = {double(i), 1, 0};
    vis_ConnectSetCoordsdv(c, i + 1, a);
    vis_ConnectSetCoordsdv(c, i + 6, b);
  }
  std::vector<std::vector<int>> quads;
  for (int i = 1; i <= 4; ++i) {
    std::vector<int> q = {i, i + 1, i + 6, i + 5};
    if (i == flip) q = {i, i + 5, i + 6, i + 1};
    quads.push_back(q);
  }
  AddElems(c, 3, quads);
  vis_ConnectKernel(c, 0);
}

TEST(vis_ConnectElemGroup, OrientationFindsTheFlippedElements)
{
  struct Case {
    int flip;
    std::vector<int> expect;
  } const cases[] = {{0, {}}, {3, {3}}, {1, {2, 3, 4}}};
  for (const Case& k : cases) {
    ConnectPtr c;
    MakeStrip(c, k.flip);
    GroupPtr out(4, SYS_ELEM, 0);
    vis_ConnectElemGroup(c, 17, nullptr, out);
    EXPECT_EQ(Members(out), k.expect) << k.flip;
  }
  // Without the kernel the query reports and nothing is selected.
  ConnectPtr c;
  MakeBlock(c, 1, false);
  ErrorRecorder rec;
  GroupPtr out(1, SYS_ELEM, 0);
  vis_ConnectElemGroup(c, 17, nullptr, out);
  EXPECT_EQ(rec.Last().message, "ConnectKernel not called");
  EXPECT_TRUE(Members(out).empty());
}

TEST(vis_ConnectElemGroup, CellSamplingKeepsTheNearestAndRefusesHugeGrids)
{
  // Two points elements equally far from the centre of the one cell: the
  // lower index stays; a nearer one replaces both and clears its flag.
  ConnectPtr c;
  SetNodes(c, {{0, 0, 0}, {2, 2, 2}, {0.75, 1, 1}, {1.25, 1, 1}, {1, 1, 1}});
  AddElems(c, 0, {{3}, {4}});
  vis_ConnectSetGroupParamf(c, 21, 2.0f);
  GroupPtr out(2, SYS_ELEM, 0);
  vis_ConnectElemGroup(c, 20, nullptr, out);
  EXPECT_EQ(Members(out), (std::vector<int>{1}));
  AddElems(c, 0, {{5}});
  GroupPtr out3(3, SYS_ELEM, 0);
  vis_GroupSetIndex(out3, 1, 1);
  vis_ConnectElemGroup(c, 20, nullptr, out3);
  EXPECT_EQ(Members(out3), (std::vector<int>{3}));

  ErrorRecorder rec;
  GroupPtr nodes(5, SYS_NODE, 0);
  for (float h : {0.0f, -1.0f, 1e-9f}) {
    rec.Clear();
    vis_ConnectSetGroupParamf(c, 21, h);
    vis_ConnectElemGroup(c, 20, nullptr, out3);
    EXPECT_EQ(rec.Last().code, SYS_ERROR_VALUE) << h;
    EXPECT_EQ(rec.Last().name, "vis_ConnectElemGroup");
    vis_ConnectNodeGroup(c, 20, nullptr, nodes);
    EXPECT_EQ(rec.Last().code, SYS_ERROR_VALUE) << h;
  }
  EXPECT_EQ(Members(out3), (std::vector<int>{3}));
  EXPECT_TRUE(Members(nodes).empty());
}

// ---- Node operations --------------------------------------------------------

TEST(vis_ConnectNodeGroup, SelectionsOverNodesAndElements)
{
  ConnectPtr c;
  MakeBlock(c, 2, false);
  AddElems(c, 0, {{1}});  // a point element at node 1
  vis_ConnectKernel(c, 0);
  auto run = [&](int oper, vis_Group* in) {
    GroupPtr out(27, SYS_NODE, 0);
    vis_ConnectNodeGroup(c, oper, in, out);
    return Members(out);
  };
  vis_ConnectSetGroupParami(c, 10, 13);
  vis_ConnectSetGroupParami(c, 11, 13);
  EXPECT_EQ(run(9, nullptr), (std::vector<int>{13, 26}));
  // Nodes used by exactly one solid: the eight block corners (node 1 also
  // carries the point element).
  EXPECT_EQ(run(1, nullptr), (std::vector<int>{3, 7, 9, 19, 21, 25, 27}));
  EXPECT_EQ(run(2, nullptr), (std::vector<int>{1}));
  vis_ConnectSetGroupParami(c, 14, 8);
  EXPECT_EQ(run(13, nullptr), (std::vector<int>{14}));
  GroupPtr one(9, SYS_ELEM, 0);
  vis_GroupSetIndex(one, 1, 1);
  EXPECT_EQ(run(0, one).size(), 8u);
  EXPECT_EQ(run(1, one).size(), 8u);  // with a group: used by one of its elements
  EXPECT_EQ(run(2, one).size(), 8u);
  const float box[6] = {0, 0, 0, 1, 1, 0};
  vis_ConnectSetGroupParamfv(c, 7, box);
  EXPECT_EQ(run(7, nullptr), (std::vector<int>{1, 2, 4, 5}));
  // Deleted or undefined nodes (feature type 0) are never selected.
  vis_ConnectSetNodeAssoc(c, VIS_FEATYPE, 2, 0);
  EXPECT_EQ(run(7, nullptr), (std::vector<int>{1, 4, 5}));
  GroupPtr boxnodes(27, SYS_NODE, 0);
  for (int v : {2, 4}) vis_GroupSetIndex(boxnodes, v, 1);
  EXPECT_EQ(run(7, boxnodes), (std::vector<int>{4}));
  vis_ConnectSetNodeAssoc(c, VIS_MATLID, 5, 3);
  vis_ConnectAddNodeAssoc(c, VIS_MATLID, 6, 3);
  vis_ConnectSetGroupParami(c, 1, VIS_MATLID);
  vis_ConnectSetGroupParami(c, 2, 3);
  EXPECT_EQ(run(4, nullptr), (std::vector<int>{5, 6}));
  EXPECT_EQ(run(29, nullptr), (std::vector<int>{5}));

  // Face and edge groups take the flagged children.
  GroupPtr faces(9, SYS_ELEM, SYS_FACE);
  vis_GroupSetEntFlag(faces, 1, 1, 1);
  EXPECT_EQ(run(0, faces), FaceNodesSorted(c, 1, 1));
  EXPECT_TRUE(run(7, faces).empty());
  GroupPtr edges(9, SYS_ELEM, SYS_EDGE);
  vis_GroupSetEntFlag(edges, 1, 1, 1);
  vis_GroupSetEntFlag(edges, 1, 2, 1);
  EXPECT_EQ(run(1, edges).size(), 2u);  // the chain's two ends
}

TEST(vis_ConnectNodeGroup, RefusalsComeBeforeAnyChange)
{
  ConnectPtr c;
  MakeBlock(c, 1, false);
  ErrorRecorder rec;
  GroupPtr out(8, SYS_NODE, 0);
  vis_ConnectNodeGroup(c, 1, nullptr, out);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_ConnectNodeGroup", SYS_ERROR_OPERATION, "ConnectKernel not called"}));
  vis_ConnectNodeGroup(c, 5, nullptr, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectNodeGroup", SYS_ERROR_ENUM, "oper= 5"}));
  GroupPtr wrong(3, SYS_NODE, 0);
  vis_ConnectNodeGroup(c, 7, wrong, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectNodeGroup", SYS_ERROR_VALUE, ""}));
  // An element group where nodes are filtered is refused as well.
  GroupPtr elems(1, SYS_ELEM, 0);
  vis_ConnectNodeGroup(c, 7, elems, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectNodeGroup", SYS_ERROR_VALUE, ""}));
  EXPECT_TRUE(Members(out).empty());
}

// ---- Face and edge operations on a block ---------------------------------

class vis_ConnectBlockFaces : public ::testing::TestWithParam<int> {};

TEST_P(vis_ConnectBlockFaces, SkinDistinctFacesEulerAndFeatureEdges)
{
  const int n = GetParam();
  ConnectPtr c;
  MakeBlock(c, n);
  const int ne = n * n * n;
  GroupPtr skin(ne, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(c, 1, nullptr, skin);
  const auto outer = Flags(skin, 6);
  ASSERT_EQ(int(outer.size()), 6 * n * n);
  for (const auto& f : outer) {
    // Every node of an outer face lies on one common boundary plane.
    std::vector<int> nodes = FaceNodes(c, SYS_FACE, f.first, f.second);
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (int v : nodes) {
      double x[3];
      vis_ConnectCoordsdv(c, 1, &v, x);
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], x[k]), hi[k] = std::max(hi[k], x[k]);
    }
    bool flat = false;
    for (int k = 0; k < 3; ++k) flat = flat || (lo[k] == hi[k] && (lo[k] == 0 || lo[k] == n));
    EXPECT_TRUE(flat) << f.first << "/" << f.second;
  }

  GroupPtr once(ne, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(c, 0, nullptr, once);
  GroupPtr edges(ne, SYS_ELEM, SYS_EDGE);
  vis_ConnectEdgeGroup(c, 0, nullptr, edges);
  const long long V = (n + 1LL) * (n + 1) * (n + 1), C = ne;
  const long long F = (long long)Flags(once, 6).size(), E = (long long)Flags(edges, 12).size();
  EXPECT_EQ(F, 3LL * n * n * (n + 1));
  EXPECT_EQ(E, 3LL * n * (n + 1) * (n + 1));
  EXPECT_EQ(V - E + F - C, 1);

  // Feature edges of the skin under the default cosine: the mesh edges on
  // the box's twelve edges, each once.
  GroupPtr feature(ne, SYS_ELEM, SYS_EDGE);
  vis_ConnectEdgeGroup(c, 3, skin, feature);
  const auto feat = Flags(feature, 12);
  EXPECT_EQ(int(feat.size()), 12 * n);
  for (const auto& f : feat)
    for (int v : FaceNodes(c, SYS_EDGE, f.first, f.second)) EXPECT_GE(BoundaryPlanes(c, v, n), 2);
  // The skin is closed: no boundary edges.
  GroupPtr border(ne, SYS_ELEM, SYS_EDGE);
  vis_ConnectEdgeGroup(c, 1, skin, border);
  EXPECT_TRUE(Flags(border, 12).empty());

  // Flood fill over the skin from a corner, stopped by the box edges: the
  // three sides at that corner.
  vis_ConnectSetGroupParami(c, 24, BlockNode(n, 0, 0, 0));
  vis_ConnectSetGroupObject(c, 25, static_cast<vis_Group*>(feature));
  GroupPtr sides(ne, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(c, 23, skin, sides);
  const auto filled = Flags(sides, 6);
  EXPECT_EQ(int(filled.size()), 3 * n * n);
  for (const auto& f : filled) {
    bool touchesOrigin = false;
    for (int v : FaceNodes(c, SYS_FACE, f.first, f.second)) {
      double x[3];
      vis_ConnectCoordsdv(c, 1, &v, x);
      touchesOrigin = touchesOrigin || x[0] == 0 || x[1] == 0 || x[2] == 0;
    }
    EXPECT_TRUE(touchesOrigin);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, vis_ConnectBlockFaces, ::testing::Values(1, 2, 3, 5));

// Two triangles sharing edge 1-2: the second one's apex at (x, y, z).
void MakeHinge(vis_Connect* c, double x, double y, double z, bool flipSecond)
{
  SetNodes(c, {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {x, y, z}});
  AddElems(c, 2, {{1, 2, 3}, flipSecond ? std::vector<int>{1, 4, 2} : std::vector<int>{2, 1, 4}});
  vis_ConnectKernel(c, 0);
}

TEST(vis_ConnectEdgeGroup, FeatureSignSilhouetteAndNonManifold)
{
  auto run = [](vis_Connect* c, int oper) {
    int ne = 0;
    vis_ConnectNumber(c, SYS_ELEM, &ne);
    GroupPtr faces(ne, SYS_ELEM, SYS_FACE);
    vis_ConnectFaceGroup(c, 2, nullptr, faces);
    GroupPtr out(ne, SYS_ELEM, SYS_EDGE);
    vis_ConnectEdgeGroup(c, oper, faces, out);
    std::vector<std::pair<int, int>> shared;
    for (const auto& f : Flags(out, 3))
      if (f.first == 1 && f.second == 1) shared.push_back(f);
    return shared.size();
  };
  {
    // Folded back onto itself: normals opposite. Not a feature without the
    // sign, a feature with it; a silhouette under the default view.
    ConnectPtr c;
    MakeHinge(c, 0.5, 1, 0, true);
    EXPECT_EQ(run(c, 3), 0u);
    vis_ConnectSetGroupParami(c, 4, 1);
    EXPECT_EQ(run(c, 3), 1u);
    EXPECT_EQ(run(c, 8), 1u);
  }
  {
    // Flat and consistently oriented: neither feature nor silhouette.
    ConnectPtr c;
    MakeHinge(c, 0.5, -1, 0, false);
    EXPECT_EQ(run(c, 3), 0u);
    EXPECT_EQ(run(c, 8), 0u);
  }
  {
    // Folded at 90 degrees: a feature at the default 30 degrees, not at 100.
    ConnectPtr c;
    MakeHinge(c, 0.5, 0, 1, false);
    EXPECT_EQ(run(c, 3), 1u);
    vis_ConnectSetGroupParamf(c, 0, 100.0f);
    EXPECT_EQ(run(c, 3), 0u);
  }
  {
    // Three triangles at one edge: a feature only while non-manifold edges count.
    ConnectPtr c;
    SetNodes(c, {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}});
    AddElems(c, 2, {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}});
    vis_ConnectKernel(c, 0);
    EXPECT_EQ(run(c, 3), 1u);
    vis_ConnectSetGroupParami(c, 33, 0);
    EXPECT_EQ(run(c, 3), 0u);
    // A plain element group: the edge shared by three shells is not manifold.
    GroupPtr out(3, SYS_ELEM, SYS_EDGE);
    vis_ConnectEdgeGroup(c, 27, nullptr, out);
    EXPECT_EQ(Flags(out, 3).size(), 9u);  // 6 border edges, the fin on all three
  }
}

TEST(vis_ConnectFaceGroup, SurfacesAssociationsAndInterfaces)
{
  ConnectPtr c;
  MakeBlock(c, 2, false);
  AddElems(c, 3, {{1, 2, 5, 4}});
  AddElems(c, 1, {{1, 2}, {2, 3}});
  vis_ConnectKernel(c, 0);
  GroupPtr surf(11, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(c, 2, nullptr, surf);
  EXPECT_EQ(Flags(surf, 6), (std::vector<std::pair<int, int>>{{9, 1}}));
  GroupPtr lines(11, SYS_ELEM, SYS_EDGE);
  vis_ConnectEdgeGroup(c, 2, nullptr, lines);
  EXPECT_EQ(Flags(lines, 12), (std::vector<std::pair<int, int>>{{10, 1}, {11, 1}}));

  // Interfaces between parts, flagged on both sides.
  for (int e = 1; e <= 8; ++e) vis_ConnectSetElemAssoc(c, VIS_PARTID, e, e <= 4 ? 1 : 2);
  vis_ConnectSetGroupParami(c, 1, VIS_PARTID);
  GroupPtr solids(11, SYS_ELEM, 0);
  for (int e = 1; e <= 8; ++e) vis_GroupSetIndex(solids, e, 1);
  GroupPtr iface(11, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(c, 30, solids, iface);
  EXPECT_EQ(Flags(iface, 6).size(), 8u);

  vis_ConnectSetElemEntAssoc(c, VIS_MATLID, SYS_FACE, 3, 2, 5);
  vis_ConnectSetGroupParami(c, 1, VIS_MATLID);
  vis_ConnectSetGroupParami(c, 2, 5);
  GroupPtr tagged(11, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(c, 4, nullptr, tagged);
  EXPECT_EQ(Flags(tagged, 6), (std::vector<std::pair<int, int>>{{3, 2}}));

  ErrorRecorder rec;
  vis_ConnectFaceGroup(c, 3, nullptr, tagged);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectFaceGroup", SYS_ERROR_ENUM, "oper= 3"}));
  vis_ConnectFaceGroup(c, 1, surf, tagged);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectFaceGroup", SYS_ERROR_VALUE, ""}));
  vis_ConnectFaceGroup(c, 23, surf, tagged);
  EXPECT_EQ(rec.Last().message, "Seed node and/or element not defined");
  vis_ConnectSetGroupParami(c, 28, 9);
  vis_ConnectSetGroupParami(c, 30, 1);
  vis_ConnectFaceGroup(c, 23, surf, tagged);
  EXPECT_EQ(rec.Last().message, "Seed Group not defined");
  vis_ConnectSetGroupObject(c, 25, static_cast<vis_Group*>(solids));
  vis_ConnectFaceGroup(c, 23, surf, tagged);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectFaceGroup", SYS_ERROR_VALUE, "Improper seed Group"}));
  vis_ConnectSetGroupObject(c, 25, static_cast<vis_Group*>(lines));
  vis_ConnectSetGroupParami(c, 28, 1);
  vis_ConnectFaceGroup(c, 23, surf, tagged);
  EXPECT_EQ(rec.Last().message, "Seed element face not in source group");
  EXPECT_EQ(Flags(tagged, 6), (std::vector<std::pair<int, int>>{{3, 2}}));

  ConnectPtr nokernel;
  MakeBlock(nokernel, 1, false);
  GroupPtr any(1, SYS_ELEM, SYS_FACE);
  vis_ConnectFaceGroup(nokernel, 1, nullptr, any);
  EXPECT_EQ(rec.Last().message, "ConnectKernel not called");
}

TEST(vis_ConnectEdgeGroup, FloodFillAlongBeamsStopsAtSeedNodes)
{
  ConnectPtr c;
  SetNodes(c, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  AddElems(c, 1, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
  vis_ConnectKernel(c, 0);
  GroupPtr all(5, SYS_ELEM, SYS_EDGE);
  vis_ConnectEdgeGroup(c, 2, nullptr, all);
  GroupPtr stop(6, SYS_NODE, 0);
  vis_GroupSetIndex(stop, 4, 1);
  vis_ConnectSetGroupObject(c, 25, static_cast<vis_Group*>(stop));
  vis_ConnectSetGroupParami(c, 28, 1);
  vis_ConnectSetGroupParami(c, 29, 1);
  GroupPtr out(5, SYS_ELEM, SYS_EDGE);
  vis_ConnectEdgeGroup(c, 23, all, out);
  EXPECT_EQ(Flags(out, 1), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));

  ErrorRecorder rec;
  vis_ConnectSetGroupParami(c, 29, 2);
  vis_ConnectEdgeGroup(c, 23, all, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectEdgeGroup", SYS_ERROR_OPERATION,
                                "Seed element edge out of range"}));
}

}  // namespace vis_connectgroup_test

namespace vis_connectgroup_test {

TEST(vis_ConnectElemGroup, IntersectionOnExactPredicates)
{
  // A horizontal triangle and a vertical one; the vertical one's apex is
  // moved to cross, touch, or clear the horizontal plane.
  struct Case {
    double apexz;
    std::vector<int> expect;
  } const cases[] = {{-1.0, {1, 2}}, {0.0, {1, 2}}, {1e-300, {}}, {1.0, {}}};
  for (const Case& k : cases) {
    ConnectPtr c;
    vis_ConnectPre(c, 4);
    SetNodes(c, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 2}, {1.5, 1, 2}, {1, 1, k.apexz}});
    AddElems(c, 2, {{1, 2, 3}, {4, 5, 6}});
    GroupPtr out(2, SYS_ELEM, 0);
    vis_ConnectElemGroup(c, 31, nullptr, out);
    EXPECT_EQ(Members(out), k.expect) << k.apexz;
  }
  // Neighbours sharing nodes do not intersect: a closed block stays clean.
  ConnectPtr block;
  MakeBlock(block, 2);
  GroupPtr out(8, SYS_ELEM, 0);
  vis_ConnectElemGroup(block, 31, nullptr, out);
  EXPECT_TRUE(Members(out).empty());
  // A skewed copy of one cell overlapping the block is found with the cells
  // it pierces.
  const double shift[8][3] = {{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, {1.5, 1.5, 0.5}, {0.5, 1.5, 0.5},
                              {0.5, 0.5, 1.5}, {1.5, 0.5, 1.5}, {1.5, 1.5, 1.5}, {0.5, 1.5, 1.5}};
  for (int i = 0; i < 8; ++i) vis_ConnectSetCoordsdv(block, 28 + i, shift[i]);
  AddElems(block, 7, {{28, 29, 30, 31, 32, 33, 34, 35}});
  GroupPtr out9(9, SYS_ELEM, 0);
  vis_ConnectElemGroup(block, 31, nullptr, out9);
  EXPECT_EQ(Members(out9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace vis_connectgroup_test
