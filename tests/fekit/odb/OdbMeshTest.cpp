// The output database's mesh in the library: instances and the root assembly numbered
// globally, element types, section categories and points, display bodies, the failures
// of the conversion, the section-point code tables and the integration-point counts.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/DatasetAttrSupport.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using odbapi::ReferenceNode;
using odbtest::OdbBuilder;
using odbtest::OdbTestAdapter;

// Both ends are included, and the list is empty when to is less than from.
std::vector<int> Range(int from, int to)
{
  std::vector<int> out;
  for (int v = from; v <= to; ++v) out.push_back(v);
  return out;
}

// Two part instances, a third with one node, and the root assembly with a node of its
// own and elements joining the instances. PART-A: nodes 101..110 (global 1..10),
// PART-B: 201..227 (11..37), PART-C: 301 (38), root: 1 (39).
OdbBuilder MeshFixture()
{
  // Nodes and elements belong to the instance begun last, so the order of these calls fixes the
  // global numbers that the tests expect. A new node or element in the middle shifts all later
  // ones.
  OdbBuilder b;
  b.Instance("PART-A");
  // The first two coordinates lie within the 1e-20 limit below which a value is stored as 0. The
  // third lies just outside it and must survive.
  b.Node(101, 1e-21f, -1e-20f, 2e-20f);
  for (int l = 102; l <= 110; ++l) b.Node(l, float(l), 0.5f, -2.0f);
  b.Category("A", {});
  b.Category("B", {"SNEG, (fraction = -1.0)", "fraction = -0.5", "fraction = 0", "0.5",
                   "SPOS, (fraction = 1.0)"});
  b.Element(1, "C3D8R", Range(101, 108), "A");
  b.Element(2, "S4R", {101, 102, 103, 104}, "B");
  // Returns to category A after B, which shows that a category gets a new number whenever it
  // differs from that of the element before.
  b.Element(3, "B31", {109, 110}, "A");
  b.Element(4, "GK3D6L", {101, 102, 103, 104, 105, 106}, "A");
  b.Element(5, "XYZ1", {107}, "A");
  b.Instance("PART-B");
  for (int l = 201; l <= 227; ++l) b.Node(l, 0.0f, float(l), 0.0f);
  // Ten nodes do not fit a C3D20. The complete element after it shows that the verdict on the type
  // name stays for the elements that follow.
  b.Element(10, "C3D20", Range(201, 210));
  b.Element(11, "C3D20", Range(201, 220));
  std::vector<int> brick = Range(201, 227);
  // Position 26 now repeats the node at position 21, so the element no longer has 27 distinct
  // nodes and is expected with its first 20 only.
  brick[25] = 221;  // a face centre repeated
  b.Element(12, "C3D27", brick);
  // Label 0 stands for the ground. The connector keeps its one real node, whichever end that is.
  b.Element(13, "CONN3D2", {0, 205});
  b.Element(14, "CONN3D2", {206, 0});
  b.Element(15, "C3D15V", Range(201, 218));
  std::vector<int> wedge = Range(201, 218);
  // Positions 16 to 18, the face centres, now all hold node 216, so the wedge is expected with its
  // first 15 nodes.
  wedge[16] = wedge[17] = 216;
  b.Element(16, "C3D15V", wedge);
  b.Instance("PART-C").Node(301, 1, 2, 3).Element(20, "MASS", {301});
  b.Root().Node(1, 9, 9, 9);
  // A root element names an instance for each of its nodes, because labels are unique only within
  // one instance.
  b.RootElement(30, "CONN3D2", {101, 201}, {"PART-A", "PART-B"});
  b.RootElement(31, "MASS", {1}, {""});
  b.DisplayBody("PART-A", {{101, "PART-A"}});
  // The reference nodes may lie in other instances or in the root assembly. The bodies after this
  // one cover a label of -1 and an instance that does not exist.
  b.DisplayBody("PART-B", {{201, "PART-B"}, {102, "PART-A"}, {1, ""}});
  b.DisplayBody("PART-C", {{-1, ""}, {301, "PART-C"}});
  b.DisplayBody("NOWHERE", {{101, "PART-A"}});
  return b;
}

class OdbMesh : public odbtest::OdbLibraries {
 protected:
  vdm_ABALib* Open(const OdbBuilder& b, const std::string& path = "mesh.odb")
  {
    return OpenDatabase(b, path);
  }
};

// Asks for the number of associations first, so that an element without one gives -999 and cannot
// be mistaken for one whose stored value is 0.
int ElemAssoc(vis_Connect* c, int type, int e)
{
  int n = 0, v = -999;
  vis_ConnectNumElemAssoc(c, type, e, &n);
  if (n == 0) return -999;  // unset
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// The library keeps an eight-character type name as two integers. Copying the bytes gives the same
// integer as the stored half without any assumption about the text's alignment.
int NameWord(const char* text8)
{
  int w = 0;
  std::memcpy(&w, text8, 4);
  return w;
}

// Gives 0 when the call leaves the id untouched. The failure tests use this to tell stored
// elements from those never reached.
int Id(vis_IdTran* t, int index)
{
  int id = 0;
  vis_IdTranGetId(t, index, &id);
  return id;
}

int VecAt(vsy_IntVec* v, int index)
{
  int value = 0;
  vsy_IntVecGet(v, index, &value);
  return value;
}

TEST_F(OdbMesh, InstancesAndTheRootAssemblyAreNumberedGlobally)
{
  // Must exist before the open, or reports raised while the mesh is built would be missed.
  ErrorRecorder errors;
  vdm_ABALib* p = Open(MeshFixture());
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(vdm_ABALibError(p), 0);
  const vdm_odbFields& o = p->odbf;
  // Three part instances and the root assembly, which comes last. The nodes add up to 10 + 27 + 1
  // + 1 = 39 and the elements to 5 + 7 + 1 + 2 = 15. The loop below reads four records, hence the
  // assertion.
  ASSERT_EQ(o.ninst, 4);
  EXPECT_EQ(o.numnp, 39);
  EXPECT_EQ(o.numel, 15);
  EXPECT_EQ(o.dim, 3);
  int n = 0;
  vdm_ABALibGetNumEntities(p, SYS_NODE, &n);
  EXPECT_EQ(n, 39);
  vdm_ABALibGetNumEntities(p, SYS_ELEM, &n);
  EXPECT_EQ(n, 15);

  struct Rec {
    const char* name;
    int firstnode, lastnode, firstelem, lastelem;
  };
  // The ranges join without gaps: each instance starts one past the last number of the one before.
  const Rec recs[] = {{"PART-A", 1, 10, 1, 5},
                      {"PART-B", 11, 37, 6, 12},
                      {"PART-C", 38, 38, 13, 13},
                      {"ASSEMBLY", 39, 39, 14, 15}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(recs[i].name);
    const vdm_odbInstance* r = o.inst[i];
    EXPECT_STREQ(r->name, recs[i].name);
    EXPECT_EQ(r->index, i);
    EXPECT_EQ(r->firstnode, recs[i].firstnode);
    EXPECT_EQ(r->lastnode, recs[i].lastnode);
    EXPECT_EQ(r->firstelem, recs[i].firstelem);
    EXPECT_EQ(r->lastelem, recs[i].lastelem);
    EXPECT_EQ(r->numnode, r->lastnode - r->firstnode + 1);
    int position = 0;
    // The record's own index starts at 0, while the dictionary, the translation tables and the
    // back references use positions from 1.
    vsy_IntDictLookup(o.instnum, recs[i].name, &position);
    EXPECT_EQ(position, i + 1);
    void* tran = nullptr;
    vsy_HashTableLookup(o.nodetran, i + 1, &tran);
    ASSERT_NE(tran, nullptr);
    // These tables lead from a local index to a global number. The first node and the last element
    // are the two ends of the instance's ranges.
    EXPECT_EQ(Id(static_cast<vis_IdTran*>(tran), 1), recs[i].firstnode);
    vsy_HashTableLookup(o.elemtran, i + 1, &tran);
    ASSERT_NE(tran, nullptr);
    EXPECT_EQ(Id(static_cast<vis_IdTran*>(tran), r->numelem), recs[i].lastelem);
    // Every node and element of the record points back to it with its local index.
    for (int g = r->firstnode; g <= r->lastnode; ++g) {
      EXPECT_EQ(VecAt(o.nodeinst, g), i + 1);
      EXPECT_EQ(VecAt(o.nodelocal, g), g - r->firstnode + 1);
      // The label is held twice, by local index in the record and by global number in the library,
      // and the two must agree.
      EXPECT_EQ(Id(r->nodelabels, g - r->firstnode + 1), Id(p->nodeids, g));
    }
    for (int g = r->firstelem; g <= r->lastelem; ++g) {
      EXPECT_EQ(VecAt(o.eleminst, g), i + 1);
      EXPECT_EQ(VecAt(o.elemlocal, g), g - r->firstelem + 1);
      EXPECT_EQ(vdm_odbElemInstance(p, g), r);
    }
  }
  EXPECT_EQ(Id(p->nodeids, 1), 101);
  EXPECT_EQ(Id(p->nodeids, 11), 201);
  EXPECT_EQ(Id(p->nodeids, 39), 1);
  EXPECT_EQ(Id(p->elemids, 6), 10);
  EXPECT_EQ(Id(p->elemids, 15), 31);

  vis_Connect* c = nullptr;
  vdm_ABALibGetConnect(p, &c);
  ASSERT_EQ(c, p->connect);
  // Values within 1e-20 of 0 are stored as 0; node label as association 10.
  const int nodes[] = {1, 2, 39};
  double xyz[9];
  vis_ConnectCoordsdv(c, 3, nodes, xyz);
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_EQ(xyz[1], 0.0);
  // The coordinate came in as a float, so the expected value is that float widened. The double
  // 2e-20 would not compare equal.
  EXPECT_EQ(xyz[2], double(2e-20f));
  EXPECT_EQ(xyz[3], 102.0);
  EXPECT_EQ(xyz[6], 9.0);
  int label = 0;
  vis_ConnectNodeAssoc(c, VIS_USERID, 1, &nodes[2], &label);
  EXPECT_EQ(label, 1);
}

// Each element of the fixture with what the library holds of it: the 33 edge cases of
// type names, node counts, collapsed quadratic elements and connectors to ground.
TEST_F(OdbMesh, ElementsTakeTheirTypeTopologyNodesAndAssociations)
{
  vdm_ABALib* p = Open(MeshFixture());
  ASSERT_EQ(vdm_ABALibError(p), 0);
  vis_Connect* c = p->connect;
  // The wedge's 18 nodes in three layers of six: bottom, middle and top. Within a layer the order
  // is corner, mid-side, corner, then two mid-sides, then the last corner. In the element's own
  // positions the bottom layer is 1 7 2 9 8 3, and node 201 has global number 11, which gives 11
  // 17 12 19 18 13.
  const std::vector<int> wedgeKit = {11, 17, 12, 19, 18, 13, 23, 26, 24,
                                     28, 27, 25, 14, 20, 15, 22, 21, 16};
  // The last four numbers are the element's class, its orientation code, its category number and
  // the number of its section-point code table, which is 0 for a category without section points.
  struct Elem {
    const char* what;
    int g, label;
    const char* type8;  // the type name padded to eight
    const char* row;    // the table row's name
    int shape, maxi, maxj, maxk;
    std::vector<int> nodes;
    int cls, orient, cat, table;
  };
  // Category numbers run 1, 2, 3 for A, B and A again. The first element of PART-B has no named
  // category and starts number 4, which all later elements share, also across instances. An
  // element of type UNKNOWN is kept as a bare list of nodes: shape 0 with the node count in maxi.
  const Elem elems[] = {
      {"C3D8R takes C3D8", 1, 1, "C3D8R   ", "C3D8", 7, 0, 0, 0, Range(1, 8), 1, 0, 1, 0},
      {"a shell with section points", 2, 2, "S4R     ", "S4", 3, 0, 0, 0, Range(1, 4), 2, -3, 2, 1},
      {"a beam; category A again is new",
       3,
       3,
       "B31     ",
       "B31",
       1,
       0,
       0,
       0,
       {9, 10},
       4,
       -3,
       3,
       0},
      {"GK3D6L its own row", 4, 4, "GK3D6L  ", "GK3D6L", 3, 3, 2, 0, Range(1, 6), 14, 0, 3, 0},
      {"a name no row begins", 5, 5, "XYZ1    ", "UNKNOWN", 0, 1, 0, 0, {7}, 10, 0, 3, 0},
      {"C3D20 with 10 nodes", 6, 10, "C3D20   ", "UNKNOWN", 0, 10, 0, 0, Range(11, 20), 10, 0, 4,
       0},
      {"the next C3D20 keeps UNKNOWN", 7, 11, "C3D20   ", "UNKNOWN", 0, 20, 0, 0, Range(11, 30), 10,
       0, 4, 0},
      {"C3D27 with a repeated face centre", 8, 12, "C3D27   ", "C3D27", 7, 3, 0, 0, Range(11, 30),
       1, 0, 4, 0},
      {"connector to ground by its first node",
       9,
       13,
       "CONN3D2 ",
       "CONN3D",
       0,
       1,
       0,
       0,
       {15},
       9,
       0,
       4,
       0},
      {"connector to ground by its second node",
       10,
       14,
       "CONN3D2 ",
       "CONN3D",
       0,
       1,
       0,
       0,
       {16},
       9,
       0,
       4,
       0},
      {"C3D15V its own row, kit order", 11, 15, "C3D15V  ", "C3D15V", 6, 3, 3, 3, wedgeKit, 1, 0, 4,
       0},
      {"C3D15V with repeated centres", 12, 16, "C3D15V  ", "C3D15V", 6, 3, 0, 0, Range(11, 25), 1,
       0, 4, 0},
      {"an instance of one point", 13, 20, "MASS    ", "MASS", 0, 1, 0, 0, {38}, 13, 0, 4, 0},
      {"root element joining two instances",
       14,
       30,
       "CONN3D2 ",
       "CONN3D",
       1,
       0,
       0,
       0,
       {1, 11},
       9,
       0,
       4,
       0},
      {"root element on a root node", 15, 31, "MASS    ", "MASS", 0, 1, 0, 0, {39}, 13, 0, 4, 0},
  };
  for (const Elem& e : elems) {
    SCOPED_TRACE(e.what);
    int shape = -1, maxi = -1, maxj = -1, maxk = -1;
    vis_ConnectTopology(c, e.g, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, e.shape);
    EXPECT_EQ(maxi, e.maxi);
    EXPECT_EQ(maxj, e.maxj);
    EXPECT_EQ(maxk, e.maxk);
    int num = 0;
    // Larger than the biggest element here, which has 27 nodes. It is cut to the returned count so
    // that the comparison covers the length too.
    std::vector<int> nodes(64, 0);
    vis_ConnectElemNode(c, e.g, &num, nodes.data());
    nodes.resize(std::size_t(num));
    EXPECT_EQ(nodes, e.nodes);
    // The library stores the row's position in the type table, so the expected number is found by
    // name and stays right when rows are added.
    int row = 0;
    while (row < VDM_ABA_NUMELEMTYPE && std::strcmp(vdm_ABALibElemTypes[row].name, e.row)) ++row;
    EXPECT_EQ(ElemAssoc(c, 8, e.g), row);
    EXPECT_EQ(ElemAssoc(c, 0, e.g), e.cls);
    EXPECT_EQ(ElemAssoc(c, 12, e.g), vdm_ABALibElemTypes[row].subtype);
    EXPECT_EQ(ElemAssoc(c, 10, e.g), e.label);
    // The name is padded with blanks and split after four characters: C3D8R becomes "C3D8" and "R
    // ".
    EXPECT_EQ(ElemAssoc(c, 31, e.g), NameWord(e.type8));
    EXPECT_EQ(ElemAssoc(c, 32, e.g), NameWord(e.type8 + 4));
    EXPECT_EQ(ElemAssoc(c, 4, e.g), e.orient);
    EXPECT_EQ(ElemAssoc(c, 25, e.g), 0);  // no plane code among these rows
    EXPECT_EQ(ElemAssoc(c, 37, e.g), e.table);
    EXPECT_EQ(p->odbf.elemcat[e.g], e.cat);
    EXPECT_EQ(Id(p->elemids, e.g), e.label);
  }
  EXPECT_EQ(p->odbf.numcat, 4);
  EXPECT_EQ(p->odbf.planekind, 0);
  // The shell's category has five points: its flag is the fifth; others flag the first.
  int count = 0, last = 0;
  vis_GroupNumEntFlag(p->odbf.secptgroup, 2, &count, &last);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(last, 5);
  vis_GroupNumEntFlag(p->odbf.secptgroup, 1, &count, &last);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(last, 1);
}

// CPS4R gives plane code 2 and CAX4 gives 3. The shell after them has no code of its own, and it
// must not reset the library's plane kind, which stays 3.
TEST_F(OdbMesh, PlaneCodeIsStoredAndKept)
{
  OdbBuilder b;
  b.Node(1, 0, 0, 0).Node(2, 1, 0, 0).Node(3, 1, 1, 0).Node(4, 0, 1, 0);
  b.Element(1, "CPS4R", {1, 2, 3, 4})
      .Element(2, "CAX4", {1, 2, 3, 4})
      .Element(3, "S4", {1, 2, 3, 4});
  vdm_ABALib* p = Open(b);
  ASSERT_EQ(vdm_ABALibError(p), 0);
  EXPECT_EQ(ElemAssoc(p->connect, 25, 1), 2);
  EXPECT_EQ(ElemAssoc(p->connect, 25, 2), 3);
  EXPECT_EQ(ElemAssoc(p->connect, 25, 3), 0);
  EXPECT_EQ(p->odbf.planekind, 3);
}

TEST_F(OdbMesh, DisplayBodiesFindTheirReferenceNodesAcrossInstances)
{
  vdm_ABALib* p = Open(MeshFixture());
  ASSERT_EQ(vdm_ABALibError(p), 0);
  struct Body {
    int displaybody;
    int refnode[3];
  };
  // PART-B resolves 201 to 11, 102 of PART-A to 2 and the root's node 1 to 39. PART-C has no node
  // in its first slot: it keeps 38 in the second but does not count as a display body, since that
  // needs the first slot.
  const Body bodies[] = {{1, {1, -1, -1}}, {1, {11, 2, 39}}, {0, {-1, 38, -1}}, {0, {-1, -1, -1}}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(p->odbf.inst[i]->name);
    EXPECT_EQ(p->odbf.inst[i]->displaybody, bodies[i].displaybody);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p->odbf.inst[i]->refnode[k], bodies[i].refnode[k]);
  }
  EXPECT_EQ(p->odbf.hasdisplaybody, 1);
}

TEST_F(OdbMesh, ReferenceNodesThatNameNothingArePassedOver)
{
  OdbBuilder b = MeshFixture();
  // Without this the fixture's own display bodies would set the library's flag and hide the result
  // of the one added next.
  b.Edit().constraints.clear();
  b.DisplayBody("PART-A", {{999, "PART-A"}, {101, "NOWHERE"}, {101, "PART-A"}});
  vdm_ABALib* p = Open(b);
  ASSERT_EQ(vdm_ABALibError(p), 0);
  const vdm_odbInstance* a = p->odbf.inst[0];
  EXPECT_EQ(a->displaybody, 0);
  EXPECT_EQ(a->refnode[0], -1);
  EXPECT_EQ(a->refnode[1], -1);
  // A reference that finds nothing leaves its slot at -1, and later ones do not move up. Node 101
  // was given third and stays third.
  EXPECT_EQ(a->refnode[2], 1);
  EXPECT_EQ(p->odbf.hasdisplaybody, 0);
}

// Two lookups must agree for each name in the table and for that name with a T added, so a change
// to the rule of one has to be made in the other as well.
TEST_F(OdbMesh, EveryRowNameGivesTheRowOfTheTableLookup)
{
  for (int row = 0; row < VDM_ABA_NUMELEMTYPE; ++row) {
    const std::string name = vdm_ABALibElemTypes[row].name;
    SCOPED_TRACE(name);
    EXPECT_EQ(vdm_odbElemTypeRow(name.c_str()), vdm_ABALibElemTypeFind(name.c_str()));
    EXPECT_EQ(vdm_odbElemTypeRow((name + "T").c_str()),
              vdm_ABALibElemTypeFind((name + "T").c_str()));
    if (name != "UNKNOWN") EXPECT_EQ(vdm_odbElemTypeRow(name.c_str()), row);
  }
  // A name that matches no row gives the last row of the table.
  EXPECT_EQ(vdm_odbElemTypeRow(""), VDM_ABA_NUMELEMTYPE - 1);
  EXPECT_EQ(vdm_odbElemTypeRow("QQQ"), VDM_ABA_NUMELEMTYPE - 1);
}

TEST_F(OdbMesh, FailuresAndInterruptionsStopTheOpenWithTheModelSoFar)
{
  struct Case {
    const char* what;
    OdbBuilder db;
    const char* interruptAt;
    Report report;  // name "" when nothing is reported
    int elements;   // elements stored: the last with a node list
  };
  OdbBuilder unknownLabel = OdbBuilder().Node(1, 0, 0, 0).Node(2, 0, 0, 0);
  // The second element names node 7, which does not exist. The open stops there, so only element 1
  // is stored and the valid third one is never reached.
  unknownLabel.Element(1, "T3D2", {1, 2}).Element(2, "T3D2", {1, 7}).Element(3, "T3D2", {2, 1});
  OdbBuilder unknownInstance = OdbBuilder().Instance("P").Node(1, 0, 0, 0).Element(1, "MASS", {1});
  // Node 1 of P is found, but there is no instance Q, so the root element fails after the one
  // element of P has been stored.
  unknownInstance.RootElement(2, "CONN3D2", {1, 1}, {"P", "Q"});
  OdbBuilder noElements = OdbBuilder().Node(1, 0, 0, 0);
  OdbBuilder noNodes = OdbBuilder().Element(1, "MASS", {});
  const Case cases[] = {
      {"node label its instance lacks", unknownLabel, "", {"vdm_odbOpen", 8, "Process Connect"}, 1},
      {"root node in an instance that is not there",
       unknownInstance,
       "",
       {"vdm_odbOpen", 8, "Process Connect"},
       1},
      {"no elements", noElements, "", {"vdm_odbOpen", 8, "No nodes or elements defined"}, 0},
      {"no nodes", noNodes, "", {"vdm_odbOpen", 8, "No nodes or elements defined"}, 1},
      {"empty database", OdbBuilder(), "", {"vdm_odbOpen", 8, "No nodes or elements defined"}, 0},
      {"interrupted at Nodes", MeshFixture(), "Nodes", {"", 0, ""}, 0},
      {"interrupted at Elements", MeshFixture(), "Elements", {"", 0, ""}, 0},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    // Each case gets its own path, because the adapter keeps the databases it was given under
    // their paths.
    const std::string path = "case" + std::to_string(k++) + ".odb";
    adapter->Add(path, c.db);
    vdm_ABALib* p = vdm_ABALibBegin();
    libs.push_back(p);
    odbtest::Interrupter stop{c.interruptAt, {}};
    // Set before the open, since the interruption has to come while the open runs.
    vdm_ABALibSetFunction(p, 2, odbtest::InterruptAt, &stop);
    vdm_ABALibSetStatus(p, 1);
    vdm_ABALibOpen(p, 0, path.c_str(), 8);
    if (c.report.name.empty()) {
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    } else {
      ASSERT_EQ(errors.Count(), 1u);
      EXPECT_EQ(errors.Last(), c.report);
    }
    // An interruption is no error: nothing is reported and the code stays 0. What tells it from a
    // finished open is the phase checked below.
    EXPECT_EQ(vdm_ABALibError(p), c.report.code);
    // The database stays open with what was built, and the model is not complete.
    EXPECT_EQ(p->frame.open, 8);
    EXPECT_NE(p->frame.phase, 2);
    int stored = 0;
    // Finds the highest global number that has a label. The total numel may already count elements
    // the conversion never reached.
    for (int g = 1; g <= p->odbf.numel; ++g)
      if (Id(p->elemids, g) != 0) stored = g;
    EXPECT_EQ(stored, c.elements);
    // The stage that was interrupted is the last one seen, so no later stage was begun.
    if (*c.interruptAt) EXPECT_EQ(stop.seen.back(), c.interruptAt);
  }
}

// Packs pairs of type and number the way the library stores a section-point code, so the tables
// below can be read as pairs.
std::vector<int> Codes(std::initializer_list<std::pair<int, int>> list)
{
  std::vector<int> out;
  for (const auto& tn : list) {
    int code = 0;
    vsy_PackTypeNum(tn.first, tn.second, &code);
    out.push_back(code);
  }
  return out;
}

// Describes one point per entry by its layer number. Only the first text carries SNEG, which is
// what turns on the search for named positions.
std::vector<std::string> Layers(const std::vector<int>& layers)
{
  std::vector<std::string> out;
  for (std::size_t i = 0; i < layers.size(); ++i)
    out.push_back((i == 0 ? "SNEG, " : "") + std::string("Layer = ") + std::to_string(layers[i]));
  return out;
}

// Marks only the first point as SNEG. The check on n keeps an empty list from being written to.
std::vector<std::string> Sneg(int n)
{
  std::vector<std::string> out(std::size_t(n), "fraction");
  if (n > 0) out[0] = "SNEG, (fraction = -1.0)";
  return out;
}

TEST_F(OdbMesh, SectionCodeTablesOfCategories)
{
  vdm_ABALib* p = Open(MeshFixture());
  ASSERT_EQ(vdm_ABALibError(p), 0);
  // Opening the fixture has already made code tables, so the numbers expected below continue from
  // here and do not start at 1.
  const int before = p->odbf.numcatcodes;
  struct Case {
    const char* what;
    std::vector<std::string> points;
    std::vector<int> codes;
  };
  // With SNEG, the number of points in a layer chooses the pattern: 1 gives the middle (1), 2
  // gives bottom and top (7, 8), 3 adds the middle, and 5 adds the codes 9 and 10 between. A
  // single layer of 4 has no pattern and keeps positions under type 4; among several layers such a
  // layer keeps its positions under type 0. Layer numbers 0 and 16777216 are out of range, so
  // those two points keep positions 1 and 2.
  const Case cases[] = {
      {"no section points", {}, {}},
      {"without SNEG: by position", {"a", "b", "c"}, Codes({{4, 1}, {4, 2}, {4, 3}})},
      {"SNEG, 2 points", Sneg(2), Codes({{7, 1}, {8, 1}})},
      {"SNEG, 3 points", Sneg(3), Codes({{7, 1}, {1, 1}, {8, 1}})},
      {"SNEG, 5 points", Sneg(5), Codes({{7, 1}, {9, 1}, {1, 1}, {10, 1}, {8, 1}})},
      {"SNEG, 4 points keep their positions", Sneg(4), Codes({{4, 1}, {4, 2}, {4, 3}, {4, 4}})},
      {"layers of 3 and 3", Layers({1, 1, 1, 2, 2, 2}),
       Codes({{7, 1}, {1, 1}, {8, 1}, {7, 2}, {1, 2}, {8, 2}})},
      {"layers of 4 and 2", Layers({1, 1, 1, 1, 2, 2}),
       Codes({{0, 1}, {0, 2}, {0, 3}, {0, 4}, {7, 2}, {8, 2}})},
      {"layers of 1, 5", Layers({3, 4, 4, 4, 4, 4}),
       Codes({{1, 3}, {7, 4}, {9, 4}, {1, 4}, {10, 4}, {8, 4}})},
      {"a layer number out of range is passed over", Layers({0, 16777216, 7, 7}),
       Codes({{4, 1}, {4, 2}, {7, 7}, {8, 7}})},
  };
  int number = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    odbapi::SectionCategory cat;
    cat.name = c.what;
    for (std::size_t i = 0; i < c.points.size(); ++i)
      cat.sectionPoints.push_back({int(i) + 1, c.points[i]});
    const int got = vdm_odbSectionCodes(p, cat);
    // A category without points returns 0 and uses up no number, so the counter must not advance
    // for it.
    if (c.points.empty()) {
      EXPECT_EQ(got, 0);
      continue;
    }
    EXPECT_EQ(got, ++number);
    int fromDict = 0;
    vsy_IntDictLookup(p->odbf.catdict, c.what, &fromDict);
    EXPECT_EQ(fromDict, got);
    void* data = nullptr;
    vsy_HashTableLookup(p->odbf.catcodes, got, &data);
    ASSERT_NE(data, nullptr);
    // The table starts with its own length, and the codes follow from index 1.
    const int* table = static_cast<const int*>(data);
    ASSERT_EQ(table[0], int(c.codes.size()));
    EXPECT_EQ(std::vector<int>(table + 1, table + 1 + table[0]), c.codes);
  }
  EXPECT_EQ(p->odbf.numcatcodes, number);
}

TEST_F(OdbMesh, IntegrationPointCountsComeFromIvolWhereFramesHoldIt)
{
  OdbBuilder b = MeshFixture();
  // A frame without IVOL comes first: asking it for IVOL would throw.
  b.IvolFrame({});
  // The count is the highest point number, not how many points were listed: element 1 has points
  // 1, 2 and 8 and gets 8. The blocks for an unknown instance and for the unknown label 999 must
  // change nothing.
  b.IvolFrame({odbtest::IvolBlock("PART-A", {1, 2}, {{1, 2, 8}, {3}}),
               odbtest::IvolBlock("", {31}, {{2}}), odbtest::IvolBlock("NOWHERE", {1}, {{30}}),
               odbtest::IvolBlock("PART-B", {999}, {{30}})});
  // A point number beyond the section-code range names no point the kit can keep.
  b.Step("Step-2").IvolFrame({odbtest::IvolBlock("PART-A", {3, 4}, {{4}, {1 << 24}})});
  vdm_ABALib* p = Open(b);
  ASSERT_EQ(vdm_ABALibError(p), 0);
  // Counts set beforehand show that the larger value wins: element 1 rises from 4 to 8, while
  // elements 2 and 3 keep 9 although the frames only reach 3 and 4.
  vis_ConnectSetNumEIP(p->connect, 1, 4);
  vis_ConnectSetNumEIP(p->connect, 2, 9);
  vis_ConnectSetNumEIP(p->connect, 3, 9);
  EXPECT_EQ(vdm_odbIntPointCounts(p), 1);
  // Pairs of global element number and count. Element 4 stays at 0 because its only point number
  // is out of range, and 15 is the root element with label 31.
  const int expected[][2] = {{1, 8}, {2, 9}, {3, 9}, {4, 0}, {15, 2}, {6, 0}};
  for (const auto& e : expected) {
    int count = -1;
    vis_ConnectNumEIP(p->connect, e[0], &count);
    EXPECT_EQ(count, e[1]) << "element " << e[0];
  }

  // Frames without IVOL, or IVOL at another position: nothing found, nothing thrown.
  OdbBuilder none = MeshFixture();
  none.IvolFrame({}).IvolFrame({});
  odbtest::TestBlock centroid = odbtest::IvolBlock("PART-A", {1}, {{1}});
  // A block counts only at the integration-point position, so one at another position is treated
  // as if it were absent.
  centroid.blockPosition = 5;
  none.IvolFrame({centroid});
  vdm_ABALib* q = Open(none, "none.odb");
  ASSERT_EQ(vdm_ABALibError(q), 0);
  EXPECT_EQ(vdm_odbIntPointCounts(q), 0);
}

TEST_F(OdbMesh, ReopeningAndClosingRebuildAndFreeTheMesh)
{
  vdm_ABALib* p = Open(MeshFixture());
  ASSERT_EQ(vdm_ABALibError(p), 0);
  vdm_ABALibClose(p);
  // Closing has to reset the pointers and counts, since the same library is opened again below.
  EXPECT_EQ(p->odbf.inst, nullptr);
  EXPECT_EQ(p->odbf.ninst, 0);
  EXPECT_EQ(p->odbf.secptgroup, nullptr);
  adapter->Add("small.odb", OdbBuilder().Node(5, 0, 0, 0).Element(6, "MASS", {5}));
  vdm_ABALibOpen(p, 0, "small.odb", 8);
  ASSERT_EQ(vdm_ABALibError(p), 0);
  EXPECT_EQ(p->odbf.numnp, 1);
  EXPECT_EQ(p->odbf.numel, 1);
  // Category numbers start again at 1; going on from the first model's 4 would give 5.
  EXPECT_EQ(p->odbf.numcat, 1);
  EXPECT_EQ(p->frame.phase, 3);
}

// The text of a dataset's attribute, "" without it.
std::string Attribute(vdm_Dataset* ds, const char* name)
{
  for (const auto& att : kittest::AttributeList(ds))
    if (att.first == name) return att.second;
  return {};
}

// Shells of a five-point category, a point element without one and a shell of two
// layers of three points: nodes 1..4, elements 1..4.
OdbBuilder SectionFixture()
{
  OdbBuilder b;
  b.Node(1, 0, 0, 0).Node(2, 1, 0, 0).Node(3, 1, 1, 0).Node(4, 0, 1, 0);
  b.Category("B5", {"SNEG, (fraction = -1.0)", "b", "c", "d", "SPOS"});
  b.Category("L6", Layers({1, 1, 1, 2, 2, 2}));
  b.Element(1, "S4R", {1, 2, 3, 4}, "B5").Element(2, "S4R", {1, 2, 3, 4}, "B5");
  // The point element has no category, so the datasets below mix elements with and without section
  // points.
  b.Element(3, "MASS", {1}).Element(4, "S4R", {1, 2, 3, 4}, "L6");
  return b;
}

TEST_F(OdbMesh, SectionLayoutOfElementResultDatasets)
{
  vdm_ABALib* p = Open(SectionFixture());
  ASSERT_EQ(vdm_ABALibError(p), 0);
  // root is the result type of the dataset, and pernode chooses values at each element's nodes
  // over one set per element.
  struct Case {
    const char* what;
    std::vector<std::vector<int>> flags;  // per element its flagged section points
    int root, pernode;
    int has;
    int64_t slots;            // record length over the rows
    std::vector<int> counts;  // per element the table entry's point count (has only)
    bool layers;              // "Link.Layers" set
  };
  const int kRows = 6;
  // Slots are the flagged points summed over the elements: 5 + 5 + 1 + 1 = 12. Per node each point
  // counts once for each of four nodes: 2 * 4 + 2 * 4 = 16. Point 9 lies beyond its category's
  // five, so the table entry counts 2 points while the record still has 3 slots. Points 1, 2, 3
  // and 5 leave out the middle of layer 2, which no fixed pattern describes, so the layers are
  // listed.
  const Case cases[] = {
      {"one point each: no sections", {{1}, {1}, {1}, {1}}, 11, 0, 0, 4, {}, false},
      {"five points of the shells",
       {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1}, {1}},
       11,
       0,
       1,
       12,
       {5, 5, 1, 1},
       false},
      {"the same table again",
       {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1}, {1}},
       11,
       0,
       1,
       12,
       {5, 5, 1, 1},
       false},
      {"per node", {{1, 5}, {1, 5}, {}, {}}, 11, 1, 1, 16, {2, 2, 0, 0}, false},
      {"a layer with a gap needs the layer lists",
       {{}, {}, {}, {1, 2, 3, 5}},
       11,
       0,
       1,
       4,
       {0, 0, 0, 4},
       true},
      {"a point above the category's count is passed over",
       {{1, 2, 9}, {}, {}, {}},
       11,
       0,
       1,
       3,
       {2, 0, 0, 0},
       false},
      {"rotation angles count one for every element", {{}, {}, {}, {}}, 157, 0, 0, 4, {}, false},
  };
  std::string firstSection;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vis_Group* group = vis_GroupBegin();
    vis_GroupDef(group, 4, SYS_ELEM, SYS_FACE);
    for (int e = 1; e <= 4; ++e)
      for (int point : c.flags[std::size_t(e - 1)]) vis_GroupSetEntFlag(group, e, point, 1);
    // The layout reads the flagged points from this member, so it must be set before the call.
    p->odbf.secgroup = group;
    vdm_Dataset* ds = nullptr;
    if (c.pernode)
      vdm_DatasetDefElemNodeResultBasic(c.root, 0, nullptr, "", 0, 0, 0, 0, 0, 16 * kRows, 4, kRows,
                                        4, 1, 1, 0, &ds);
    else
      vdm_DatasetDefElemResultBasic(c.root, 0, nullptr, "", 0, 0, 0, 0, 0, kRows, 4, 1, 1, 0, &ds);
    ASSERT_NE(ds, nullptr);
    vdm_LibraryAddDataset(p->library, ds);
    int root = 0;
    vdm_DatasetGetRoot(ds, &root);
    ASSERT_EQ(root, c.root);
    int has = -1;
    vdm_odbSectionLayout(p, ds, c.pernode, &has);
    EXPECT_EQ(has, c.has);
    int64_t lrec = 0;
    vdm_DatasetGetLRec(ds, &lrec);
    // The dataset was defined with one set of six values per element or element node, and the
    // layout call resizes the record to the slots found.
    EXPECT_EQ(lrec, c.slots * kRows);
    const std::string section = Attribute(ds, "Link.Section");
    EXPECT_EQ(section.empty(), c.has == 0);
    EXPECT_EQ(Attribute(ds, "Link.Layers").empty(), !c.layers);
    if (c.has) {
      if (firstSection.empty()) firstSection = section;
      // Equal tables are shared: the second dataset must link to the name made for the first.
      if (std::string(c.what) == "the same table again") EXPECT_EQ(section, firstSection);
      void* table = nullptr;
      vsy_DictionaryLookup(p->sectdict, section.c_str(), &table);
      ASSERT_NE(table, nullptr);
      for (int e = 1; e <= 4; ++e) {
        int code = 0, pattern = 0, count = 0;
        vis_IdTranGetId(static_cast<vis_IdTran*>(table), e, &code);
        // An entry packs the section pattern and the number of points into one integer. Only the
        // count is compared here.
        vsy_UnpackTypeNum(code, &pattern, &count);
        EXPECT_EQ(count, c.counts[std::size_t(e - 1)]) << "element " << e;
      }
    }
    // Cleared before the group ends, so the library is not left pointing at a group that no longer
    // exists.
    p->odbf.secgroup = nullptr;
    vis_GroupEnd(group);
  }
}

TEST_F(OdbMesh, PartialOutputsOfAFrameLinkToOneIndexDataset)
{
  OdbBuilder b;
  for (int l = 1; l <= 8; ++l) b.Node(l, float(l), 0, 0);
  // All hundred elements use the same eight nodes, as only their number matters here.
  for (int e = 1; e <= 100; ++e) b.Element(e, "C3D8R", Range(1, 8));
  vdm_ABALib* p = Open(b);
  ASSERT_EQ(vdm_ABALibError(p), 0);
  std::vector<vis_Group*> groups;
  // Makes one output of the frame: a group of the entities it covers, a dataset sized for all
  // hundred elements, and a locator that ties the two together. The dataset is also entered among
  // the frame's datasets, where the subset step looks for it. With ten members the group holds
  // elements 10, 20 and so on to 100.
  auto Output = [&](const char* what, int enttype, int members, bool ip) {
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, enttype == SYS_ELEM ? 100 : 8, enttype, 0);
    for (int i = 1; i <= members; ++i) vis_GroupSetIndex(g, enttype == SYS_ELEM ? 10 * i : i, 1);
    groups.push_back(g);
    vdm_Dataset* ds = nullptr;
    if (ip)
      vdm_DatasetDefElemIPResultBasic(11, 0, nullptr, "", 0, 0, 0, 0, 0, 200, 2, 100, 1, 1, 0, &ds);
    else
      vdm_DatasetDefElemResultBasic(11, 0, nullptr, "", 0, 0, 0, 0, 0, 2, 100, 1, 1, 0, &ds);
    vdm_DatasetSetName(ds, what);
    vdm_LibraryAddDataset(p->library, ds);
    vdm_ABALocator* loc = vdm_ABALocatorBegin();
    vdm_ABALocatorSetGroup(loc, g);
    vdm_DatasetSetPtr(ds, loc);
    vsy_DictionaryInsert(p->odbf.frameds, what, ds);
    return ds;
  };
  // Has to exist before the first Output call, which inserts into it.
  p->odbf.frameds = vsy_DictionaryBegin();
  vdm_Dataset* first = Output("S.E:1", SYS_ELEM, 10, false);
  vdm_Dataset* second = Output("E.E:1", SYS_ELEM, 10, false);
  vdm_Dataset* points = Output("SDV.EIP:1", SYS_ELEM, 10, true);
  vdm_Dataset* whole = Output("U.E:1", SYS_ELEM, 100, false);
  // The length of the integration-point dataset depends on these counts, so they are set before
  // the subsets are formed.
  for (int e = 10; e <= 100; e += 10) vis_ConnectSetNumEIP(p->connect, e, 8);
  vdm_odbFrameSubsets(p);
  // The call uses up the frame's dictionary and clears the pointer to it.
  EXPECT_EQ(p->odbf.frameds, nullptr);

  const std::string index = Attribute(first, "Link.Index");
  EXPECT_EQ(index.rfind("INDX.ELEM.T:", 0), 0u) << index;
  // All three outputs cover the same ten elements, so they share one index dataset, even though
  // one of them holds integration-point values.
  EXPECT_EQ(Attribute(second, "Link.Index"), index);
  EXPECT_EQ(Attribute(points, "Link.Index"), index);
  EXPECT_EQ(Attribute(whole, "Link.Index"), "");
  int64_t lrec = 0;
  vdm_DatasetGetLRec(first, &lrec);
  // The record shrinks from 100 elements to the ten covered, with two values each. With eight
  // integration points per element the other one has 10 * 8 * 2 = 160.
  EXPECT_EQ(lrec, 10 * 2);
  vdm_DatasetGetLRec(points, &lrec);
  EXPECT_EQ(lrec, 10 * 8 * 2);
  // The index dataset lists the ten elements.
  void* table = nullptr;
  vsy_DictionaryLookup(p->odbf.indxdict, index.c_str(), &table);
  ASSERT_NE(table, nullptr);
  int count = 0;
  vis_IdTranInq(static_cast<vis_IdTran*>(table), &count);
  ASSERT_EQ(count, 10);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Id(static_cast<vis_IdTran*>(table), i), 10 * i);
  // The groups are the frame's: the locators no longer hold them.
  for (vdm_Dataset* ds : {first, whole}) {
    void* ptr = nullptr;
    vdm_DatasetGetPtr(ds, &ptr);
    // Starts as a valid group, so a null result shows that the call really wrote it.
    vis_Group* g = groups[0];
    vdm_ABALocatorGetGroup(static_cast<vdm_ABALocator*>(ptr), &g);
    EXPECT_EQ(g, nullptr);
  }
  // The locators have let go of the groups, so ending them here is left to the test.
  for (vis_Group* g : groups) vis_GroupEnd(g);
}

}  // namespace
