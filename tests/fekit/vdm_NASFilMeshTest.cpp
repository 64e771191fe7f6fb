/*
 * Builds small meshes through the mesh functions and reads them back to check shapes, node lists,
 * associations, coordinate systems, contact sides and sets. Node and element indices count from 1,
 * while the ids a user gave are kept as associations. Many of the checks concern absent nodes,
 * passed as 0, which change an element's shape or order, and lists that must stay untouched when a
 * definition is refused. The tests for sides and surfaces cover two forms: a flat one and one with
 * the nodes listed twice to make a solid without thickness.
 */
#include "vdm/vdm_NASFilMesh.h"

#include "ConnectTestSupport.h"
#include "OwningHashTable.h"
#include "vdm/vdm_NASElemTable.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ConnectPtr;

// Starts from -99, a value no test here expects, so a call that writes nothing cannot pass for an
// association of 0.
int MeshElemAssoc(vis_Connect* c, int type, int index)
{
  int v = -99;
  vis_ConnectElemAssoc(c, type, 1, &index, &v);
  return v;
}

int MeshNodeAssoc(vis_Connect* c, int type, int index)
{
  int v = -99;
  vis_ConnectNodeAssoc(c, type, 1, &index, &v);
  return v;
}

std::vector<int> MeshElemNodes(vis_Connect* c, int index)
{
  // The list is read into 64 entries, well above the 20 nodes of the largest element here, and
  // then cut to the count returned.
  int n = 0;
  std::vector<int> nodes(64);
  vis_ConnectElemNode(c, index, &n, nodes.data());
  nodes.resize(n);
  return nodes;
}

TEST(NASFilMesh, DefElemShapesScalarsQuadsAndMidEdgeNodes)
{
  const struct {
    const char* what;
    // The row selects the entry of the element table, and with it the rules that apply. A grounded
    // spring, damper or mass loses its zero node and becomes a point, while CVISC, with the same
    // nodes 5 and 0, keeps its line.
    int row, shape, maxi, maxj;
    std::vector<int> in;
    // For a CQUAD without centre the 3 by 3 grid order 1 5 2 / 8 0 6 / 4 7 3 becomes corners
    // first, then mid-edges, and maxj drops to 0. For a CTETRA with some mid-edge nodes absent,
    // maxj carries a bit for each: positions 6 and 9, the second and fifth mid-edge nodes, give
    // bits 17 and 20, and the zeros leave the list. With none present the shape falls back to
    // linear, maxi 2.
    int eshape, emaxi, emaxj;
    std::vector<int> out;
  } cases[] = {
      {"CELAS1 grounded at G2", 8, 1, 0, 0, {5, 0}, 0, 1, 0, {5}},
      {"CELAS1 grounded at G1", 8, 1, 0, 0, {0, 7}, 0, 1, 0, {7}},
      {"CDAMP1 grounded at G2", 16, 1, 0, 0, {3, 0}, 0, 1, 0, {3}},
      {"CMASS2 grounded at G1", 13, 1, 0, 0, {0, 4}, 0, 1, 0, {4}},
      {"CMASS2 with both", 13, 1, 0, 0, {3, 4}, 1, 0, 0, {3, 4}},
      {"CVISC keeps its line", 30, 1, 0, 0, {5, 0}, 1, 0, 0, {5, 0}},
      {"CQUAD without centre",
       27,
       3,
       3,
       3,
       {1, 5, 2, 8, 0, 6, 4, 7, 3},
       3,
       3,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"CQUAD with centre",
       27,
       3,
       3,
       3,
       {1, 5, 2, 8, 9, 6, 4, 7, 3},
       3,
       3,
       3,
       {1, 5, 2, 8, 9, 6, 4, 7, 3}},
      {"CQUAD8 with its mid-edge nodes",
       21,
       3,
       3,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8},
       3,
       3,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"CQUAD8 with none", 21, 3, 3, 0, {1, 2, 3, 4, 0, 0, 0, 0}, 3, 2, 0, {1, 2, 3, 4}},
      {"CTETRA with two absent",
       2,
       4,
       3,
       0,
       {1, 2, 3, 4, 5, 0, 7, 8, 0, 10},
       4,
       3,
       (1 << 17) | (1 << 20),
       {1, 2, 3, 4, 5, 7, 8, 10}},
      {"CTETRA with none", 2, 4, 3, 0, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}, 4, 2, 0, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    ConnectPtr connect;
    vis_ConnectDef(connect, 20, 1);
    // The function takes a writable list and may compact or reorder it in place, so it gets a copy
    // of the case's nodes.
    std::vector<int> nodes = c.in;
    EXPECT_EQ(
        vdm_NASFil_DefElem(connect, 1, c.row, 42, 0, 7, c.shape, c.maxi, c.maxj, 0, nodes.data()),
        0)
        << c.what;
    int shape = -9, maxi = -9, maxj = -9, maxk = -9;
    vis_ConnectTopology(connect, 1, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, c.eshape) << c.what;
    EXPECT_EQ(maxi, c.emaxi) << c.what;
    EXPECT_EQ(maxj, c.emaxj) << c.what;
    EXPECT_EQ(MeshElemNodes(connect, 1), c.out) << c.what;
  }
}

TEST(NASFilMesh, DefElemAssociations)
{
  ConnectPtr connect;
  vis_ConnectDef(connect, 4, 2);
  int nodes[4] = {1, 2, 3, 4};
  ASSERT_EQ(vdm_NASFil_DefElem(connect, 1, 3, 501, 9, 12, 3, 0, 0, 0, nodes), 0);  // CQUAD4
  int rod[2] = {1, 2};
  ASSERT_EQ(vdm_NASFil_DefElem(connect, 2, 22, 502, 0, 0, 1, 0, 0, 0, rod), 0);  // CROD
  // The card name is kept as two integers of four characters each, because associations hold
  // integers.
  int words[2];
  vdm_NASElemTableCardWords(3, words);
  const struct {
    int type, first, second;
  } expect[] = {
      {VIS_USERID, 501, 502}, {VIS_MATLID, 9, 0}, {VIS_PROPID, 12, 0}, {8, 3, 22},
      {VIS_FEATYPE, 2, 4},    {12, 0, 1},         {4, -5, -1},         {VIS_PARTID, 12, 0},
      {31, words[0], 0},      {32, words[1], 0},
  };
  for (const auto& e : expect) {
    EXPECT_EQ(MeshElemAssoc(connect, e.type, 1), e.first) << "type " << e.type;
    // The two name words were fetched for the CQUAD4 row, so types 31 and 32 are compared on the
    // first element alone.
    if (e.type < 31) EXPECT_EQ(MeshElemAssoc(connect, e.type, 2), e.second) << "type " << e.type;
  }
  // Nine zeroed characters leave a terminator after the eight copied; the name comes padded with
  // blanks to the width of a card field.
  char card[9] = {};
  std::memcpy(card, words, 8);
  EXPECT_STREQ(card, "CQUAD4  ");
}

TEST(NASFilMesh, DefElemRefusesWhatNoShapeHolds)
{
  ConnectPtr connect;
  vis_ConnectDef(connect, 4, 1);
  int nodes[4] = {1, 2, 3, 4};
  // Rows on both sides of the element table's range are refused, and so is an order of 7 that a
  // quadrilateral does not have.
  EXPECT_EQ(vdm_NASFil_DefElem(connect, 1, 137, 1, 0, 0, 3, 0, 0, 0, nodes), SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_NASFil_DefElem(connect, 1, -1, 1, 0, 0, 3, 0, 0, 0, nodes), SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_NASFil_DefElem(connect, 1, 3, 1, 0, 0, 3, 7, 0, 0, nodes), SYS_ERROR_VALUE);
  // A refused call must not have reordered the caller's list.
  EXPECT_EQ(std::vector<int>(nodes, nodes + 4), (std::vector<int>{1, 2, 3, 4}));
  // the grounded rule reads no second node of a list that has none
  int one[1] = {0}, s = 0, mi = 1;
  vdm_NASFil_GroundedScalar(8, &s, &mi, one);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(s, 0);
}

// An element defined again with another shape: the mesh refuses the
// topology, the caller hears of it, and the list of the first shape is left
// as it was (the given list is shorter than the one the mesh holds).
TEST(NASFilMesh, DefElemReportsAShapeChangeAndKeepsTheList)
{
  // Both entry points are run through the same case: the one given a shape, and the one that is
  // not and has to find it from the row.
  for (const bool own : {false, true}) {
    ConnectPtr connect;
    vis_ConnectDef(connect, 8, 1);
    int hex[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(vdm_NASFil_DefElem(connect, 1, 0, 10, 0, 1, 7, 0, 0, 0, hex), 0);  // CHEXA
    // In reversed order and with other ids than the hexahedron's first nodes, so that a partial
    // overwrite would show in the list.
    int quad[4] = {8, 7, 6, 5};
    const int st = own ? vdm_NASFil_DefElemOwn(connect, 1, 3, 11, 0, 3, 0, 0, 0, quad)
                       : vdm_NASFil_DefElem(connect, 1, 3, 11, 0, 2, 3, 0, 0, 0, quad);
    EXPECT_NE(st, 0) << (own ? "DefElemOwn" : "DefElem");
    EXPECT_EQ(MeshElemNodes(connect, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The status already went to the caller; an error left standing in the mesh would be found
    // again by a later check.
    EXPECT_EQ(vis_ConnectError(connect), 0);  // reported once, to the caller
  }
}

TEST(NASFilMesh, DefNodeKindsAndSystems)
{
  ConnectPtr connect;
  vis_ConnectDef(connect, 3, 0);
  const double xyz[3] = {1.5, -2.0, 3.25};
  vdm_NASFil_DefNode(connect, 1, 1, 100, 3, xyz, 0, 123, 0);
  vdm_NASFil_DefNode(connect, 2, 2, 200, 0, xyz, -1, 0, 4);
  vdm_NASFil_DefNode(connect, 3, 1, 300, 0, xyz, 5, 0, 0);
  double got[9];
  vis_ConnectAllCoordsdv(connect, got);
  EXPECT_EQ(std::vector<double>(got, got + 3), std::vector<double>(xyz, xyz + 3));
  // The second node is of kind 2 and ends at the origin although the call passed the same
  // coordinates as for the others.
  EXPECT_EQ(std::vector<double>(got + 3, got + 6), std::vector<double>(3, 0.0));
  EXPECT_EQ(MeshNodeAssoc(connect, 0, 2), 2);
  EXPECT_EQ(MeshNodeAssoc(connect, VIS_USERID, 2), 200);
  EXPECT_EQ(MeshNodeAssoc(connect, 9, 1), 3);
  EXPECT_EQ(MeshNodeAssoc(connect, 7, 1), 123);
  EXPECT_EQ(MeshNodeAssoc(connect, VIS_PARTID, 2), 4);
  EXPECT_EQ(MeshNodeAssoc(connect, 4, 3), 5);
  // cd 0 is a value (the basic system), a negative cd none
  int any = -1;
  // A separate mesh is needed because the query covers all nodes, and the third node above already
  // has a system.
  ConnectPtr only;
  vis_ConnectDef(only, 1, 0);
  vdm_NASFil_DefNode(only, 1, 1, 1, 0, xyz, -1, 0, 0);
  vis_ConnectAnyNodeAssoc(only, 4, &any);
  EXPECT_EQ(any, 0);
  vdm_NASFil_DefNode(only, 1, 1, 1, 0, xyz, 0, 0, 0);
  vis_ConnectAnyNodeAssoc(only, 4, &any);
  EXPECT_EQ(any, 1);
}

TEST(NASFilMesh, EndTopology)
{
  ConnectPtr connect;
  vis_ConnectDef(connect, 2, 1);
  vdm_NASFil_SetEndTopology(connect, 1, 3, 8, 7, 4095, 0, 17);
  int a = 0, b = 0;
  // The expected words are packed here in the same way: two numbers per end, the remaining two
  // fields zero.
  vsy_PackCode4(3, 8, 0, 0, &a);
  vsy_PackCode4(7, 4095, 0, 0, &b);
  EXPECT_EQ(MeshElemAssoc(connect, 26, 1), a);
  EXPECT_EQ(MeshElemAssoc(connect, 27, 1), b);
  int kind, count, c, d;
  vsy_UnpackCode4(b, &kind, &count, &c, &d);
  EXPECT_EQ(kind, 7);
  // A count as large as 4095 must come back whole, without spilling into the kind beside it.
  EXPECT_EQ(count, 4095);
  int any = -1;
  vis_ConnectAnyElemAssoc(connect, VIS_ENDACON, &any);
  // The connection id of the first end was 0, which means none, so nothing is stored for it; the
  // 17 of the other end is.
  EXPECT_EQ(any, 0);
  EXPECT_EQ(MeshElemAssoc(connect, VIS_ENDBCON, 1), 17);
}

using MeshSysTable = kittest::OwningHashTable<vis_CoordSys, vis_CoordSysEnd>;

TEST(NASFilMesh, SystemsThreeWaysAndRedefined)
{
  MeshSysTable cs;
  const double origin[3] = {1, 2, 3};
  // The rows are the local axes in global components: x is (0, 1, 0), y is (-1, 0, 0) and z stays.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // x along global y
  ASSERT_EQ(vdm_NASFil_DefCoordSysTriad(cs.p, 5, 1, origin, turned), 0);
  vis_CoordSys* five = cs[5];
  ASSERT_NE(five, nullptr);
  const double local[3] = {1, 0, 0};
  double global[3];
  // The local point (1, 0, 0) is one step along the local x axis from the origin: (1, 2, 3) + (0,
  // 1, 0) = (1, 3, 3).
  vis_CoordSysPointToGlobaldv(five, local, global);
  EXPECT_NEAR(global[0], 1, 1e-12);
  EXPECT_NEAR(global[1], 3, 1e-12);
  EXPECT_NEAR(global[2], 3, 1e-12);

  // three points given in system 5: z along A->B, C in x-z
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 1}, c[3] = {1, 0, 0};
  // A is the origin of system 5, B lies on its z axis and C on its x axis, so system 7 coincides
  // with system 5 and maps the same point to (1, 3, 3).
  ASSERT_EQ(vdm_NASFil_DefCoordSysPoints(cs.p, 7, 1, a, b, c, 5), 0);
  int flag = -1;
  // System 7 depends on system 5, so it is resolved before a point is mapped through it.
  vis_CoordSysResolve(cs[7], &flag);
  EXPECT_EQ(flag, 1);
  vis_CoordSysPointToGlobaldv(cs[7], local, global);
  EXPECT_NEAR(global[0], 1, 1e-12);
  EXPECT_NEAR(global[1], 3, 1e-12);
  EXPECT_NEAR(global[2], 3, 1e-12);

  // The three nodes exist in no mesh here, so the type is all that is checked; the axes would need
  // their coordinates.
  ASSERT_EQ(vdm_NASFil_DefCoordSysNodes(cs.p, 8, 2, 10, 11, 12), 0);
  int type = 0;
  vis_CoordSysInq(cs[8], &type);
  EXPECT_EQ(type, 2);

  // a second definition redefines the same object
  const double moved[3] = {-4, 0, 0};
  const double plain[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(vdm_NASFil_DefCoordSysTriad(cs.p, 5, 2, moved, plain), 0);
  // The pointer must stay the same, or code holding the system from before would be left with a
  // stale one.
  EXPECT_EQ(cs[5], five);
  vis_CoordSysInq(five, &type);
  EXPECT_EQ(type, 2);
  int count = 0;
  vsy_HashTableCount(cs.p, &count);
  // Systems 5, 7 and 8; redefining 5 adds no entry.
  EXPECT_EQ(count, 3);
}

// A linear hexahedron (user id 100, nodes 11..18), a 20-node one (200, nodes
// 21..40) and an 8-node quadrilateral shell (300, nodes 41..48).
struct SideModel {
  ConnectPtr connect;
  SideModel()
  {
    vis_ConnectDef(connect, 48, 3);
    std::vector<int> hex8, hex20, quad8;
    // readers pass the row's full list, absent mid-edge nodes as 0
    for (int i = 11; i <= 18; ++i) hex8.push_back(i);
    // The zeros matter: the element is defined with order 3 below, and the twelve absent mid-edge
    // nodes bring it down to a linear hexahedron.
    hex8.resize(20, 0);
    for (int i = 21; i <= 40; ++i) hex20.push_back(i);
    for (int i = 41; i <= 48; ++i) quad8.push_back(i);
    vdm_NASFil_DefElem(connect, 1, 0, 100, 0, 1, 7, 3, 0, 0, hex8.data());
    vdm_NASFil_DefElem(connect, 2, 0, 200, 0, 1, 7, 3, 0, 0, hex20.data());
    vdm_NASFil_DefElem(connect, 3, 21, 300, 0, 2, 3, 3, 0, 0, quad8.data());
  }
};

TEST(NASFilMesh, SideTopologyInBothForms)
{
  SideModel m;
  const struct {
    // Form 0 asks for the face or edge as it is, form 1 for a solid without thickness whose two
    // layers share the same nodes. Side 3 of element 100 thus gives a quadrilateral of 12, 13, 17,
    // 16, or a hexahedron listing those four twice.
    int solidForm, eid, side;
    int shape, maxi, maxj, maxk;
    // For the shell, side 1 is the surface itself and the edges follow from side 2. Its first edge
    // runs from 41 to 42 over the middle node 45, hence 41, 45, 42.
    std::vector<int> nodes;
  } cases[] = {
      // side 3 of a hexahedron is kit face 6: corners 2, 3, 7, 6
      {1, 100, 3, 7, 2, 0, 2, {12, 13, 17, 16, 12, 13, 17, 16}},
      {0, 100, 3, 3, 2, 0, 0, {12, 13, 17, 16}},
      // side 1 of the quadratic hexahedron: kit face 1 (corners 1, 4, 3, 2)
      // in NASTRAN order, starting at its second corner
      {0, 200, 1, 3, 3, 0, 0, {24, 23, 22, 21, 31, 30, 29, 32}},
      // side 2 of the shell is its first edge, end-middle-end
      {1, 300, 2, 3, 3, 2, 0, {41, 45, 42, 41, 45, 42}},
      {0, 300, 2, 1, 3, 0, 0, {41, 45, 42}},
      {0, 300, 1, 3, 3, 0, 0, {41, 42, 43, 44, 45, 46, 47, 48}},
  };
  for (const auto& c : cases) {
    int shape = -9, maxi = -9, maxj = -9, maxk = -9, nodes[VDM_NASFIL_MAXSURFNODES];
    ASSERT_EQ(vdm_NASFil_SideTopology(m.connect, c.solidForm, c.eid, c.side, &shape, &maxi, &maxj,
                                      &maxk, nodes),
              0)
        << c.eid << " side " << c.side;
    EXPECT_EQ(shape, c.shape) << c.eid << " side " << c.side;
    EXPECT_EQ(maxi, c.maxi) << c.eid << " side " << c.side;
    EXPECT_EQ(maxj, c.maxj) << c.eid << " side " << c.side;
    EXPECT_EQ(maxk, c.maxk) << c.eid << " side " << c.side;
    int n = 0;
    // The number of nodes to compare follows from the shape returned, so a shape with the wrong
    // order fails on the list as well.
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    EXPECT_EQ(std::vector<int>(nodes, nodes + n), c.nodes) << c.eid << " side " << c.side;
  }
  int shape, maxi, maxj, maxk, nodes[VDM_NASFIL_MAXSURFNODES];
  EXPECT_EQ(vdm_NASFil_SideTopology(m.connect, 1, 999, 1, &shape, &maxi, &maxj, &maxk, nodes),
            SYS_ERROR_VALUE);
  // An unknown element and a seventh side of a hexahedron are refused.
  EXPECT_EQ(vdm_NASFil_SideTopology(m.connect, 1, 100, 7, &shape, &maxi, &maxj, &maxk, nodes),
            SYS_ERROR_VALUE);
}

TEST(NASFilMesh, AreaAndPointLineTopologies)
{
  const int src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    // The kind names the form of the surface and the count has to fit it: a point has one node, a
    // line two or three, kinds 4 and 5 have three and four corners, and kinds 8 and 9 add the
    // mid-edge nodes. gmid is a middle node given apart from the list, 0 for none.
    int solidForm, kind, count, gmid;
    bool pointLine;
    int shape, maxi, maxj, maxk;
    // Lines come in as end, end, middle and leave as end, middle, end: 1, 2, 3 becomes 1, 3, 2.
    // With gmid 9 the pair 1, 2 becomes 1, 9, 2.
    std::vector<int> nodes;
  } cases[] = {
      {1, 1, 1, 0, false, 1, 2, 0, 0, {1, 1}},
      {0, 1, 1, 0, false, 0, 1, 0, 0, {1}},
      {1, 2, 2, 0, false, 3, 2, 2, 0, {1, 2, 1, 2}},
      {1, 3, 3, 0, false, 3, 3, 2, 0, {1, 3, 2, 1, 3, 2}},
      {0, 2, 3, 0, false, 1, 3, 0, 0, {1, 3, 2}},
      {0, 3, 2, 0, false, 1, 2, 0, 0, {1, 2}},
      {1, 4, 3, 0, false, 6, 2, 0, 2, {1, 2, 3, 1, 2, 3}},
      {0, 4, 3, 0, false, 2, 0, 0, 0, {1, 2, 3}},
      {1, 5, 4, 0, false, 7, 2, 0, 2, {1, 2, 3, 4, 1, 2, 3, 4}},
      {0, 5, 4, 0, false, 3, 0, 0, 0, {1, 2, 3, 4}},
      {1, 8, 6, 0, false, 6, 3, 0, 2, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
      {0, 8, 6, 0, false, 2, 3, 0, 0, {1, 2, 3, 4, 5, 6}},
      {1, 9, 8, 0, false, 7, 3, 0, 2, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0, 9, 8, 0, false, 3, 3, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {1, 1, 1, 0, true, 1, 2, 0, 0, {1, 1}},
      {0, 1, 1, 0, true, 0, 1, 0, 0, {1}},
      {1, 2, 2, 0, true, 3, 2, 2, 0, {1, 2, 1, 2}},
      {1, 2, 2, 9, true, 3, 3, 2, 0, {1, 9, 2, 1, 9, 2}},
      {0, 2, 2, 0, true, 1, 2, 0, 0, {1, 2}},
      {0, 2, 2, 9, true, 1, 3, 0, 0, {1, 9, 2}},
  };
  for (const auto& c : cases) {
    // maxk starts at 0, unlike the others, because the point and line function does not return it;
    // both the comparison and the node count below use it.
    int shape = -9, maxi = -9, maxj = -9, maxk = 0, nodes[VDM_NASFIL_MAXSURFNODES];
    const int status = c.pointLine
                           ? vdm_NASFil_PointLineTopology(c.solidForm, c.kind, c.count, src, c.gmid,
                                                          &shape, &maxi, &maxj, nodes)
                           : vdm_NASFil_AreaTopology(c.solidForm, c.kind, c.count, src, &shape,
                                                     &maxi, &maxj, &maxk, nodes);
    const std::string what = std::string(c.pointLine ? "point/line " : "area ") +
                             std::to_string(c.kind) + " form " + std::to_string(c.solidForm);
    ASSERT_EQ(status, 0) << what;
    EXPECT_EQ(shape, c.shape) << what;
    EXPECT_EQ(maxi, c.maxi) << what;
    EXPECT_EQ(maxj, c.maxj) << what;
    EXPECT_EQ(maxk, c.maxk) << what;
    int n = 0;
    vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
    EXPECT_EQ(std::vector<int>(nodes, nodes + n), c.nodes) << what;
  }
  int shape, maxi, maxj, maxk, nodes[VDM_NASFIL_MAXSURFNODES];
  // Refused are a kind with no shape and counts that do not fit: seven nodes for kind 9, two for a
  // point, one for kind 3.
  EXPECT_EQ(vdm_NASFil_AreaTopology(1, 6, 3, src, &shape, &maxi, &maxj, &maxk, nodes),
            SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_NASFil_AreaTopology(1, 9, 7, src, &shape, &maxi, &maxj, &maxk, nodes),
            SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_NASFil_PointLineTopology(1, 1, 2, src, 0, &shape, &maxi, &maxj, nodes),
            SYS_ERROR_VALUE);
  EXPECT_EQ(vdm_NASFil_PointLineTopology(1, 3, 1, src, 0, &shape, &maxi, &maxj, nodes),
            SYS_ERROR_VALUE);
}

// Holds sets by number; the table ends them when it goes. A set added without a parent kind leaves
// it to the split to find whether it holds nodes or elements.
struct MeshSetTable : kittest::OwningHashTable<vis_IdTran, vis_IdTranEnd> {
  void Add(int key, const char* name, int parent, const std::vector<int>& ids) const
  {
    vis_IdTran* t = vis_IdTranBegin();
    if (name) vis_IdTranSetName(t, name);
    if (parent) vis_IdTranSetEntType(t, parent, 0);
    for (int id : ids) vis_IdTranAddId(t, id);
    vsy_HashTableInsert(p, key, t);
  }
  // name: entries of the set under number
  std::string Text(int number) const
  {
    void* data = nullptr;
    vsy_HashTableLookup(p, number, &data);
    if (!data) return "-";
    vis_IdTran* t = static_cast<vis_IdTran*>(data);
    char name[81];
    vis_IdTranGetName(t, name);
    std::string s = std::string(name) + ":";
    int n = 0;
    vis_IdTranInq(t, &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(t, i, &id);
      s += " " + std::to_string(id);
    }
    return s;
  }
};

TEST(NASFilMesh, SplitSetsByKindAndToIndices)
{
  vis_IdTran* nodeIds = vis_IdTranBegin();
  vis_IdTran* elemIds = vis_IdTranBegin();
  // An id's index is its position in these lists, so grid 10 and element 20 both have index 4,
  // while ids 1 to 3 exist in both.
  for (int id : {1, 2, 3, 10}) vis_IdTranAddId(nodeIds, id);
  for (int id : {1, 2, 3, 20}) vis_IdTranAddId(elemIds, id);
  MeshSetTable sets, nodeSets, elemSets;
  sets.Add(5, "BOTH", 0, {1, 3});     // grids and elements alike: two sets
  // Both ids are grids but only 3 is an element, so the set goes to the nodes. It has no name and
  // takes its number, 6, as one.
  sets.Add(6, nullptr, 0, {10, 3});   // more grids than elements
  // 99 is neither grid nor element and is dropped, which leaves index 4 for element 20.
  sets.Add(7, "ELEMS", 0, {20, 99});  // more elements
  // The declared kind overrides the count: although 10 is a grid, this is an element set, and 10
  // drops out.
  sets.Add(8, "TYPED", SYS_ELEM, {20, 1, 10});
  sets.Add(9, "TIE", 0, {10, 20});  // a tie goes to the nodes
  // a set a reader made of indices already stays as it is
  nodeSets.Add(1, "MADE", 0, {4, 4});
  vis_IdTran* made = nullptr;
  vsy_HashTableLookup(nodeSets.p, 1, reinterpret_cast<void**>(&made));
  // Without this mark the entries would be taken for ids, and since no grid has id 4 the set would
  // lose both.
  vis_IdTranSetIndexed(made, 1);
  // The count includes the set already in the table, so new node sets are numbered from 2 and do
  // not displace it.
  int nodeCount = 1, elemCount = 0;
  ASSERT_EQ(vdm_NASFil_SplitSets(sets.p, nodeIds, elemIds, &nodeCount, nodeSets.p, &elemCount,
                                 elemSets.p),
            0);
  // The one made before, then BOTH, 6 and TIE; the element sets are BOTH, ELEMS and TYPED.
  EXPECT_EQ(nodeCount, 4);
  EXPECT_EQ(elemCount, 3);
  EXPECT_EQ(nodeSets.Text(1), "MADE: 4 4");
  EXPECT_EQ(nodeSets.Text(2), "BOTH: 1 3");
  EXPECT_EQ(nodeSets.Text(3), "6: 4 3");
  EXPECT_EQ(nodeSets.Text(4), "TIE: 4");
  EXPECT_EQ(elemSets.Text(1), "BOTH: 1 3");
  EXPECT_EQ(elemSets.Text(2), "ELEMS: 4");
  EXPECT_EQ(elemSets.Text(3), "TYPED: 4 1");
  // a second split converts nothing twice
  MeshSetTable none;
  ASSERT_EQ(vdm_NASFil_SplitSets(none.p, nodeIds, elemIds, &nodeCount, nodeSets.p, &elemCount,
                                 elemSets.p),
            0);
  // Converting again would look for a grid with id 4, find none and leave just 3.
  EXPECT_EQ(nodeSets.Text(3), "6: 4 3");
  // These two lists belong to no table, so they are ended by hand.
  vis_IdTranEnd(nodeIds);
  vis_IdTranEnd(elemIds);
}

}  // namespace
