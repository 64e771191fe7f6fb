// Id translations, node merging, node extents, subsets, copies and appends
// of the connectivity object.
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshBlockSupport.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Mem.h"

namespace vis_connectmerge_test {

using kittest::AddElems;
using kittest::BlockNode;
using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::GroupPtr;
using kittest::MakeBlock;
using kittest::Report;
using kittest::SetNodes;

// Owns one translation object from construction to destruction, so a test that returns early on a
// failed ASSERT still ends it. Copying is deleted because two owners would end the same object
// twice. The conversion operator lets the wrapper go straight into vis_ calls.
struct IdTranPtr {
  vis_IdTran* t = vis_IdTranBegin();
  IdTranPtr() = default;
  IdTranPtr(const IdTranPtr&) = delete;
  IdTranPtr& operator=(const IdTranPtr&) = delete;
  ~IdTranPtr() { vis_IdTranEnd(t); }
  operator vis_IdTran*() const { return t; }
  // Reads entries 1 to n one at a time, so entry i lands at out[i - 1]. The id is reset to 0 on
  // each pass, so an entry the call does not write shows as 0 and not as its neighbour's value.
  std::vector<int> Ids(int n) const
  {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(t, i, &id);
      out.push_back(id);
    }
    return out;
  }
};

// The buffer takes at most 64 nodes, and the call is not told that size. The elements in these
// tests have eight nodes or fewer; a larger element type needs a larger buffer. With n starting at
// 0, a call that writes nothing gives an empty list.
std::vector<int> NodeList(vis_Connect* c, int e)
{
  int buf[64], n = 0;
  vis_ConnectElemNode(c, e, &n, buf);
  return std::vector<int>(buf, buf + n);
}

int Count(vis_Connect* c, int enttype)
{
  int n = 0;
  vis_ConnectNumber(c, enttype, &n);
  return n;
}

// The array starts uninitialised, so the node must exist in the object. Callers check the node
// count first or use a node the test has set.
std::vector<double> Coords(vis_Connect* c, int node)
{
  double x[3];
  vis_ConnectCoordsdv(c, 1, &node, x);
  return {x[0], x[1], x[2]};
}

// Same nodes (coordinates), elements (topology and node lists).
void ExpectSameMesh(vis_Connect* a, vis_Connect* b)
{
  // The counts must agree before the loops, because both objects are read with the range of the
  // first. A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(Count(a, SYS_NODE), Count(b, SYS_NODE));
  ASSERT_EQ(Count(a, SYS_ELEM), Count(b, SYS_ELEM));
  for (int v = 1; v <= Count(a, SYS_NODE); ++v) EXPECT_EQ(Coords(a, v), Coords(b, v)) << v;
  for (int e = 1; e <= Count(a, SYS_ELEM); ++e) {
    int s1, i1, j1, k1, s2, i2, j2, k2;
    vis_ConnectTopology(a, e, &s1, &i1, &j1, &k1);
    vis_ConnectTopology(b, e, &s2, &i2, &j2, &k2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(NodeList(a, e), NodeList(b, e)) << e;
  }
}

// ---- Merge ------------------------------------------------------------------

// Nine nodes on a line, node 7 placed on node 3; triangles use both.
void MakeMergeMesh(vis_Connect* c)
{
  SetNodes(c, {{0, 0, 0},
               {1, 0, 0},
               {2, 0, 0},
               {3, 0, 0},
               {4, 0, 0},
               {5, 0, 0},
               {2, 0, 0},
               {7, 0, 0},
               {8, 0, 0}});
  // Node 6 belongs to no element. It still counts as a node and keeps its place when other nodes
  // merge, which the expected counts below rely on.
  AddElems(c, 2, {{1, 2, 7}, {7, 8, 9}, {3, 4, 5}});
}

TEST(vis_ConnectMerge, CoincidentNodesMergeAndListsAreRewritten)
{
  ConnectPtr c;
  MakeMergeMesh(c);
  // Ids go on the node that disappears (7) and on the two that move down (8 and 9), so a dropped
  // id can be told from a moved one. The material id is on node 7 alone, so finding it at node 3
  // later proves that it was carried over.
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 7, 700);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 8, 800);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 9, 900);
  vis_ConnectSetNodeAssoc(c, VIS_MATLID, 7, 5);
  int before = 0;
  // The same id is looked up again after the merge. Asking here first means that an answer kept
  // from the old numbering would show up as 8 where 7 is expected.
  vis_ConnectNodeIndex(c, 800, &before);
  EXPECT_EQ(before, 8);
  vis_ConnectKernel(c, 0);
  vis_ConnectMerge(c, nullptr);
  EXPECT_EQ(Count(c, SYS_NODE), 8);
  // Node 7 folds onto node 3 and the numbers above it close up: 8 becomes 7 and 9 becomes 8. The
  // list {7, 8, 9} therefore turns into {3, 7, 8}.
  EXPECT_EQ(NodeList(c, 1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(NodeList(c, 2), (std::vector<int>{3, 7, 8}));
  EXPECT_EQ(Coords(c, 7), (std::vector<double>{7, 0, 0}));
  // Starts at 1, so the expected 0 has to be written by the call. The kernel built before the
  // merge does not count as present afterwards, since its lists would refer to the old numbers.
  int kernel = 1;
  vis_ConnectGetInteger(c, 1, &kernel);
  EXPECT_EQ(kernel, 0);
  // The merged node's values join its survivor; its user id is dropped, and
  // lookups follow the new numbering.
  int aid = 0, node = 3;
  vis_ConnectNodeAssoc(c, VIS_MATLID, 1, &node, &aid);
  EXPECT_EQ(aid, 5);
  vis_ConnectNodeAssoc(c, VIS_USERID, 1, &node, &aid);
  EXPECT_EQ(aid, 0);
  int after = 0;
  vis_ConnectNodeIndex(c, 800, &after);
  EXPECT_EQ(after, 7);
  vis_ConnectNodeIndex(c, 700, &after);
  EXPECT_EQ(after, 0);
  vis_ConnectNodeIndex(c, 900, &after);
  EXPECT_EQ(after, 8);
  // The slot that fell off the end keeps nothing for a node added later.
  const double x[3] = {9, 9, 9};
  // Eight nodes are left, so setting node 9 adds a node in the slot that held user id 900 before
  // the merge.
  vis_ConnectSetCoordsdv(c, 9, x);
  node = 9;
  vis_ConnectNodeAssoc(c, VIS_USERID, 1, &node, &aid);
  EXPECT_EQ(aid, 0);
}

TEST(vis_ConnectMerge, MergeTableChainsAndRenumbering)
{
  ConnectPtr c;
  MakeMergeMesh(c);
  IdTranPtr t;
  // One entry per node. Entries that are not set mean that the node stays, as nodes 1, 2 and 8
  // show in the result.
  vis_IdTranDef(t, 9);
  vis_IdTranSetId(t, 7, 3);
  vis_IdTranSetId(t, 4, 9);  // a higher index: both stay
  vis_ConnectMergeIdTran(c, t);
  // The table is both input and output: on return entry i holds the new number of old node i. The
  // request 4 to 9 is ignored, 7 goes to 3, and nodes 8 and 9 move down to 7 and 8.
  EXPECT_EQ(t.Ids(9), (std::vector<int>{1, 2, 3, 4, 5, 6, 3, 7, 8}));

  // 9 -> 5 -> 2: every node of a chain ends on its lowest.
  ConnectPtr d;
  MakeMergeMesh(d);
  IdTranPtr u;
  vis_IdTranDef(u, 9);
  vis_IdTranSetId(u, 5, 2);
  vis_IdTranSetId(u, 9, 5);
  vis_ConnectMergeIdTran(d, u);
  // Nodes 5 and 9 disappear into 2, so 6, 7 and 8 become 5, 6 and 7. Element {7, 8, 9} then reads
  // {6, 7, 2} and {3, 4, 5} reads {3, 4, 2}.
  EXPECT_EQ(u.Ids(9), (std::vector<int>{1, 2, 3, 4, 2, 5, 6, 7, 2}));
  EXPECT_EQ(NodeList(d, 2), (std::vector<int>{6, 7, 2}));
  EXPECT_EQ(NodeList(d, 3), (std::vector<int>{3, 4, 2}));
}

TEST(vis_ConnectMerge, ToleranceIsABoxAndGroupsKeepNodesApart)
{
  // The cases lie on both sides of 1e-4, the tolerance in force when none is set. The first pair
  // is about 1.56e-4 apart in a straight line yet merges, because each axis is compared by itself.
  // The negative dz shows that the size of the offset counts, not its sign.
  struct Case {
    double dx, dy, dz;
    int nodes;
  } const cases[] = {{0.9e-4, 0.9e-4, 0.9e-4, 1}, {1.1e-4, 0, 0, 2}, {0, 0, -1.1e-4, 2}};
  for (const Case& k : cases) {
    ConnectPtr c;
    vis_ConnectPre(c, 4);
    SetNodes(c, {{1, 1, 1}, {1 + k.dx, 1 + k.dy, 1 + k.dz}});
    vis_ConnectMerge(c, nullptr);
    EXPECT_EQ(Count(c, SYS_NODE), k.nodes) << k.dx << " " << k.dz;
  }
  // Three nodes within the tolerance of each other all join the lowest.
  ConnectPtr c;
  SetNodes(c, {{0, 0, 0},
               {1, 0, 0},
               {2, 0, 0},
               {3, 0, 0},
               {1, 0, 0},
               {5, 0, 0},
               {6, 0, 0},
               {7, 0, 0},
               {1, 0, 0}});
  // Nodes 2, 5 and 9 share one position. The first line element uses two of them, so a full merge
  // gives it the same node at both ends.
  AddElems(c, 1, {{9, 5}, {2, 8}});
  // With a group, only its members are candidates. Node 9 joins node 2, while node 5 stays
  // although it lies at the same place, so {9, 5} becomes {2, 5}.
  GroupPtr only(9, SYS_NODE, 0);
  vis_GroupSetIndex(only, 2, 1);
  vis_GroupSetIndex(only, 9, 1);
  vis_ConnectMerge(c, only);
  EXPECT_EQ(Count(c, SYS_NODE), 8);
  EXPECT_EQ(NodeList(c, 1), (std::vector<int>{2, 5}));
  // Without a group node 5 joins node 2 as well, and node 8 moves down to 7. The line whose ends
  // now coincide stays in the mesh as {2, 2}; merging does not remove elements.
  vis_ConnectMerge(c, nullptr);
  EXPECT_EQ(Count(c, SYS_NODE), 7);
  EXPECT_EQ(NodeList(c, 1), (std::vector<int>{2, 2}));
  EXPECT_EQ(NodeList(c, 2), (std::vector<int>{2, 7}));

  ErrorRecorder rec;
  // The group is sized for 3 nodes while the mesh has 7. The mismatch is reported and the mesh is
  // left alone.
  GroupPtr wrong(3, SYS_NODE, 0);
  vis_ConnectMerge(c, wrong);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectMerge", SYS_ERROR_VALUE, ""}));
  EXPECT_EQ(Count(c, SYS_NODE), 7);
}

TEST(vis_ConnectMerge, AMeshAppendedToItselfMergesBackToTheOriginal)
{
  ConnectPtr original, work;
  MakeBlock(original, 3, false);
  MakeBlock(work, 3, false);
  // A block with 3 elements per side has 4 x 4 x 4 = 64 nodes and 27 elements. The appended copy
  // gets nodes 65 to 128 and elements 28 to 54.
  vis_ConnectAppend(work, original);
  EXPECT_EQ(Count(work, SYS_NODE), 128);
  vis_ConnectMerge(work, nullptr);
  ASSERT_EQ(Count(work, SYS_NODE), 64);
  ASSERT_EQ(Count(work, SYS_ELEM), 54);
  // Each appended node meets its twin 64 numbers lower, and the lower one survives. The first 64
  // nodes keep their numbers, and element e + 27 ends up with the node list of element e.
  for (int e = 1; e <= 27; ++e) {
    EXPECT_EQ(NodeList(work, e), NodeList(original, e));
    EXPECT_EQ(NodeList(work, e + 27), NodeList(original, e));
  }
  for (int v = 1; v <= 64; ++v) EXPECT_EQ(Coords(work, v), Coords(original, v));
}

// ---- Id translations -----------------------------------------------------------

TEST(vis_ConnectIdTran, ComponentsOfShellsOnSolidsAndOfAFoldedPlate)
{
  // A solid block with shells on its top, sharing the top nodes.
  ConnectPtr c;
  MakeBlock(c, 2, false);
  // Four quadrilaterals over the top layer of nodes, corners listed in order around each. They
  // follow the eight solids and so become elements 9 to 12.
  std::vector<std::vector<int>> tops;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      tops.push_back({BlockNode(2, i, j, 2), BlockNode(2, i + 1, j, 2),
                      BlockNode(2, i + 1, j + 1, 2), BlockNode(2, i, j + 1, 2)});
  AddElems(c, 3, tops);
  vis_ConnectKernel(c, 0);
  IdTranPtr t;
  // Operation 51 keeps the shells apart from the solids although they share nodes, while operation
  // 50 below joins everything that shares a node. Components are numbered from 1 in order of their
  // lowest element.
  vis_ConnectElemIdTran(c, 51, nullptr, t);
  EXPECT_EQ(t.Ids(12), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}));
  vis_ConnectElemIdTran(c, 50, nullptr, t);
  EXPECT_EQ(t.Ids(12), std::vector<int>(12, 1));
  // Elements outside the group read 0 and do not link its members to each other.
  GroupPtr some(12, SYS_ELEM, 0);
  vis_GroupSetIndex(some, 1, 1);
  vis_GroupSetIndex(some, 8, 1);
  vis_ConnectElemIdTran(c, 50, some, t);
  // Elements 1 and 8 meet at the block's centre node.
  EXPECT_EQ(t.Ids(12), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  // Elements 1 and 7 share an edge but no face. Operation 51 does not join them through it, so
  // with shell 9 there are three components of one element each.
  vis_GroupSetIndex(some, 8, 0);
  vis_GroupSetIndex(some, 7, 1);
  vis_GroupSetIndex(some, 9, 1);
  vis_ConnectElemIdTran(c, 51, some, t);
  EXPECT_EQ(t.Ids(12), (std::vector<int>{1, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0}));

  // A plate folded at 90 degrees with one property: two components at the
  // default feature angle, one at 100 degrees.
  ConnectPtr plate;
  SetNodes(plate, {{0, 0, 0},
                   {1, 0, 0},
                   {2, 0, 0},
                   {0, 1, 0},
                   {1, 1, 0},
                   {2, 1, 0},
                   {0, 1, 1},
                   {1, 1, 1},
                   {2, 1, 1}});
  // Elements 1 and 2 lie in the plane z = 0, and 3 and 4 stand upright on the line through nodes
  // 4, 5 and 6. Each half is flat, so the angle matters only across that line.
  AddElems(plate, 3, {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}});
  for (int e = 1; e <= 4; ++e) vis_ConnectSetElemAssoc(plate, VIS_PROPID, e, 4);
  vis_ConnectKernel(plate, 0);
  vis_ConnectElemIdTran(plate, 53, nullptr, t);
  EXPECT_EQ(t.Ids(4), (std::vector<int>{1, 1, 2, 2}));
  // Parameter 0 sets the feature angle in degrees. At 100 the fold of 90 degrees no longer
  // separates the two halves.
  vis_ConnectSetGroupParamf(plate, 0, 100.0f);
  vis_ConnectElemIdTran(plate, 53, nullptr, t);
  EXPECT_EQ(t.Ids(4), (std::vector<int>{1, 1, 1, 1}));
  // Another property splits the flat part too.
  vis_ConnectSetElemAssoc(plate, VIS_PROPID, 2, 5);
  // Element 1 still reaches 3 across the fold, and 3 reaches 4. Element 2 differs in property from
  // both its neighbours, so it stands alone.
  vis_ConnectElemIdTran(plate, 53, nullptr, t);
  EXPECT_EQ(t.Ids(4), (std::vector<int>{1, 2, 1, 1}));

  // Without a kernel every element is its own component.
  ConnectPtr bare;
  MakeBlock(bare, 1, false);
  AddElems(bare, 3, {{5, 6, 7, 8}});
  vis_ConnectElemIdTran(bare, 51, nullptr, t);
  EXPECT_EQ(t.Ids(2), (std::vector<int>{1, 2}));

  ErrorRecorder rec;
  // Operation 52 belongs to the node call and 50 to the element call. Each is refused by the other
  // call, with the number given in the message.
  vis_ConnectElemIdTran(c, 52, nullptr, t);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemIdTran", SYS_ERROR_ENUM, "oper= 52"}));
  // The size matches the 27 nodes of the mesh, but the element call needs a group of elements, so
  // the type alone is enough for a refusal.
  GroupPtr nodes(27, SYS_NODE, 0);
  vis_ConnectElemIdTran(c, 50, nodes, t);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectElemIdTran", SYS_ERROR_VALUE, ""}));
  vis_ConnectNodeIdTran(c, 50, nullptr, t);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectNodeIdTran", SYS_ERROR_ENUM, "oper= 50"}));
}

TEST(vis_ConnectIdTran, UserIdsAndExtremeNodes)
{
  ConnectPtr c;
  MakeBlock(c, 1);
  for (int v = 1; v <= 8; ++v) vis_ConnectSetNodeAssoc(c, VIS_USERID, v, 100 + v);
  // Feature type 0 takes the node out of use. Its entry in the table reads 0 although user id 102
  // is still set.
  vis_ConnectSetNodeAssoc(c, VIS_FEATYPE, 2, 0);
  IdTranPtr t;
  vis_ConnectNodeIdTran(c, 54, nullptr, t);
  EXPECT_EQ(t.Ids(8), (std::vector<int>{101, 0, 103, 104, 105, 106, 107, 108}));
  vis_ConnectElemIdTran(c, 54, nullptr, t);
  EXPECT_EQ(t.Ids(1), (std::vector<int>{1}));

  // The extremes of the unit cube, ties kept by the lower node: largest x,
  // y, z at nodes 2, 3, 5 and the smallest at node 1. The first farthest
  // pair is (2, 3); node 5 lies farthest from the line through them.
  vis_ConnectSetNodeAssoc(c, VIS_FEATYPE, 2, 1);
  // The table holds just the three nodes found, in the order they were picked. Nodes 2 and 3 are
  // sqrt(2) apart; node 5 lies sqrt(1.5) from the line through them, node 1 only sqrt(0.5).
  vis_ConnectNodeIdTran(c, 52, nullptr, t);
  EXPECT_EQ(t.Ids(3), (std::vector<int>{2, 3, 5}));
}

// Runs of user ids counting up, ids that break them (down, repeated, dead nodes, nodes
// outside the group, the top of the int range, an id below the last) give the table one node at a
// time gives: the ids at their indices and the indices of the ids.
TEST(vis_ConnectIdTran, UserIdRunsAndTheirBreaks)
{
  ConnectPtr c;
  MakeBlock(c, 2);
  // Nodes 1 to 5 form a run, 6 jumps, 7 goes down and 8 repeats it. Nodes 9 to 12 form a second
  // run. Nodes 13 and 14 end at the largest int, where adding one to look for the next id would
  // overflow. Nodes 15 and 16 start again far below.
  std::vector<int> ids = {101, 102, 103, 104, 105,        300,        299, 299,
                          400, 401, 402, 403, 2147483646, 2147483647, 7,   8};
  for (int v = int(ids.size()) + 1; v <= 27; ++v) ids.push_back(500 + v);
  for (int v = 1; v <= 27; ++v) vis_ConnectSetNodeAssoc(c, VIS_USERID, v, ids[size_t(v - 1)]);
  // Node 10 sits inside the run 400 to 403, so the run is broken by a node and not by its ids.
  vis_ConnectSetNodeAssoc(c, VIS_FEATYPE, 10, 0);
  GroupPtr most(27, SYS_NODE, 0);
  // Node 3 is left out of the run 101 to 105 and node 20 out of the last run, 517 to 527, so the
  // group cuts both in the middle.
  for (int v = 1; v <= 27; ++v)
    if (v != 3 && v != 20) vis_GroupSetIndex(most, v, 1);
  for (vis_Group* group : {static_cast<vis_Group*>(nullptr), static_cast<vis_Group*>(most)}) {
    SCOPED_TRACE(group ? "in a group" : "every node");
    std::vector<int> want = ids;
    want[9] = 0;  // the dead node
    if (group) want[2] = want[19] = 0;
    IdTranPtr t;
    vis_ConnectNodeIdTran(c, 54, group, t);
    EXPECT_EQ(t.Ids(27), want);
    for (int v = 1; v <= 27; ++v) {
      const int id = want[size_t(v - 1)];
      // Id 299 belongs to nodes 7 and 8, so the way back has no single answer. Zero marks a node
      // that has no entry to look up.
      if (id == 0 || id == 299) continue;
      int index = -1;
      vis_IdTranIndex(t, id, &index);
      EXPECT_EQ(index, v) << id;
    }
  }
}

// ---- Extent -------------------------------------------------------------------

TEST(vis_ConnectExtent, ExtremesTiesGroupsAndNothingToMeasure)
{
  ConnectPtr c;
  // The arrays hold recognisable values because an object without nodes must leave them untouched;
  // no error is expected either.
  float ext[6] = {7, 7, 7, 7, 7, 7};
  int nodes[6] = {9, 9, 9, 9, 9, 9};
  vis_ConnectExtentNodes(c, nullptr, ext, nodes);
  EXPECT_EQ(ext[0], 7.0f);
  EXPECT_EQ(nodes[5], 9);
  SetNodes(c, {{1, 2, 3}, {5, -1, 3}, {5, 0, 8}, {-2, 4, 0}});
  vis_ConnectExtentNodes(c, nullptr, ext, nodes);
  // The three smallest values come first, then the three largest, each with the node where it
  // occurs. Nodes 2 and 3 tie for the largest x of 5, and the lower one is reported.
  EXPECT_EQ(std::vector<float>(ext, ext + 6), (std::vector<float>{-2, -1, 0, 5, 4, 8}));
  EXPECT_EQ(std::vector<int>(nodes, nodes + 6), (std::vector<int>{4, 2, 4, 2, 4, 3}));
  GroupPtr one(4, SYS_NODE, 0);
  vis_GroupSetIndex(one, 3, 1);
  double extd[6];
  vis_ConnectExtentdv(c, one, extd);
  EXPECT_EQ(std::vector<double>(extd, extd + 6), (std::vector<double>{5, 0, 8, 5, 0, 8}));
  GroupPtr none(4, SYS_NODE, 0);
  // A group without members also leaves the array alone, so the -2 of the earlier call is still
  // there.
  vis_ConnectExtent(c, none, ext);
  EXPECT_EQ(ext[0], -2.0f);
  // Node 4 held the smallest x and z and the largest y. Once it is out of use, these come from the
  // remaining nodes as 1, 3 and 2.
  vis_ConnectSetNodeAssoc(c, VIS_FEATYPE, 4, 0);
  vis_ConnectExtent(c, nullptr, ext);
  EXPECT_EQ(std::vector<float>(ext, ext + 6), (std::vector<float>{1, -1, 3, 5, 2, 8}));

  ErrorRecorder rec;
  GroupPtr wrong(4, SYS_ELEM, 0);
  vis_ConnectExtent(c, wrong, ext);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectExtent", SYS_ERROR_VALUE, ""}));
  // The error carries the name vis_ConnectExtentLoc although another function was called, so a
  // check on the name has to expect that one.
  vis_ConnectExtentNodes(c, wrong, ext, nodes);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectExtentLoc", SYS_ERROR_VALUE, ""}));
}

TEST(vis_ConnectExtent, LocalSystemGivesAnglesInDegrees)
{
  // Eight nodes on a ring of radius 2 about the z axis, at 0, 45, ... 315
  // degrees and heights 0 .. 7.
  ConnectPtr c;
  vis_ConnectPre(c, 4);
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.141592653589793 / 4;
    const double x[3] = {2 * std::cos(a), 2 * std::sin(a), double(i)};
    vis_ConnectSetCoordsdv(c, i + 1, x);
  }
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, 2);
  float ext[6];
  int nodes[6];
  vis_ConnectExtentLoc(c, nullptr, cs, ext, nodes);
  EXPECT_NEAR(ext[0], 2.0f, 1e-6f);
  EXPECT_NEAR(ext[3], 2.0f, 1e-6f);
  EXPECT_EQ(ext[1], 0.0f);
  // Node 8 reads 315 and not -45, so angles run upward from 0. With a range from -180 to 180 the
  // smallest angle would be negative and lie at another node.
  EXPECT_NEAR(ext[4], 315.0f, 1e-4f);
  EXPECT_EQ(nodes[1], 1);
  EXPECT_EQ(nodes[4], 8);
  EXPECT_EQ(ext[5], 7.0f);

  ErrorRecorder rec;
  vis_ConnectExtentLoc(c, nullptr, nullptr, ext, nodes);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectExtentLoc", SYS_ERROR_NULLOBJECT, "CoordSys object"}));
  vis_CoordSysEnd(cs);
}

TEST(vis_CoordSys, PointsToLocalAndBack)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  const double p[3] = {0, -2, 5};
  double local[3], back[3];
  // A new system changes nothing until it is defined: local and global coordinates are the same.
  vis_CoordSysPointToLocaldv(cs, p, local);
  EXPECT_EQ(std::vector<double>(local, local + 3), (std::vector<double>{0, -2, 5}));
  vis_CoordSysDef(cs, 2);
  // Local values are radius, angle in degrees and height. The point (0, -2) has radius 2 and lies
  // at 270 degrees.
  vis_CoordSysPointToLocaldv(cs, p, local);
  EXPECT_EQ(std::vector<double>(local, local + 3), (std::vector<double>{2, 270, 5}));
  vis_CoordSysPointToGlobaldv(cs, local, back);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], p[k], 1e-12);
  const double axis[3] = {0, 0, 3};
  // On the axis the radius is 0 and any angle would fit; the result is fixed at 0.
  vis_CoordSysPointToLocaldv(cs, axis, local);
  EXPECT_EQ(local[1], 0.0);
  // A shifted, rotated rectangular system: x along global y.
  const double origin[3] = {1, 1, 1}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysDef(cs, 1);
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  const double q[3] = {1, 3, 2};
  // The rows of the triad are the local axes. Relative to the origin the point is (0, 2, 1), which
  // gives 2 along (0, 1, 0), 0 along (-1, 0, 0) and 1 along z.
  vis_CoordSysPointToLocaldv(cs, q, local);
  EXPECT_EQ(std::vector<double>(local, local + 3), (std::vector<double>{2, 0, 1}));
  // Toroidal: R is 1 until set, the getter says 0.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {0, 0, 0};
  vis_CoordSysSetOriginTriaddv(cs, zero, identity);
  vis_CoordSysDef(cs, 5);
  const double ring[3] = {1, 0, 0.5};
  // With R = 1 the centre of the tube passes through (1, 0, 0). The point is 0.5 straight above
  // it: distance 0.5, angle 0 about the z axis and 90 around the tube.
  vis_CoordSysPointToLocaldv(cs, ring, local);
  EXPECT_EQ(std::vector<double>(local, local + 3), (std::vector<double>{0.5, 0, 90}));
  double radius = 9;
  vis_CoordSysGetRadiusdv(cs, &radius);
  EXPECT_EQ(radius, 0.0);
  ErrorRecorder rec;
  // A refused type leaves the earlier definition in force, so the type still reads 5, while the
  // error code stays readable on the object.
  vis_CoordSysDef(cs, 7);
  EXPECT_EQ(rec.Last(), (Report{"vis_CoordSysDef", SYS_ERROR_ENUM, "type= 7"}));
  int type = 0;
  vis_CoordSysInq(cs, &type);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(vis_CoordSysError(cs), SYS_ERROR_ENUM);
  vis_CoordSysEnd(cs);
  vis_CoordSysEnd(nullptr);
}

// ---- Subset, copy, append ---------------------------------------------------------

TEST(vis_ConnectSubset, ElementsAndTheirNodesNumberedDensely)
{
  ConnectPtr c;
  std::vector<std::vector<double>> xyz;
  // Node i lies at x = i, so a coordinate in the subset tells which node it came from.
  for (int i = 1; i <= 14; ++i) xyz.push_back({double(i), 0, 0});
  SetNodes(c, xyz);
  AddElems(c, 2,
           {{1, 2, 3}, {2, 3, 4}, {10, 11, 12}, {4, 5, 6}, {5, 6, 7}, {6, 7, 8}, {12, 13, 14}});
  // Element 7 gets a second part id, so the subset has to carry whole lists and not just one
  // value.
  vis_ConnectSetElemAssoc(c, VIS_PARTID, 7, 3);
  vis_ConnectAddElemAssoc(c, VIS_PARTID, 7, 4);
  vis_ConnectSetElemEntAssoc(c, VIS_MATLID, SYS_EDGE, 3, 2, 9);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 12, 1200);
  GroupPtr g(7, SYS_ELEM, 0);
  vis_GroupSetIndex(g, 3, 1);
  vis_GroupSetIndex(g, 7, 1);
  ConnectPtr sub;
  IdTranPtr t;
  // Elements 3 and 7 use nodes 10 to 14 and share node 12, which is taken over once. The
  // translation leads from the new number to the old: new node 3 is old node 12.
  vis_ConnectSubset(c, g, sub, t);
  EXPECT_EQ(Count(sub, SYS_NODE), 5);
  EXPECT_EQ(Count(sub, SYS_ELEM), 2);
  EXPECT_EQ(t.Ids(5), (std::vector<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(NodeList(sub, 1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(NodeList(sub, 2), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Coords(sub, 4), (std::vector<double>{13, 0, 0}));
  int num = 0, aids[4];
  vis_ConnectAllElemAssoc(sub, VIS_PARTID, 2, &num, aids);
  EXPECT_EQ(std::vector<int>(aids, aids + num), (std::vector<int>{3, 4}));
  int aid = 0;
  vis_ConnectElemEntAssoc(sub, VIS_MATLID, SYS_EDGE, 1, 2, &aid);
  EXPECT_EQ(aid, 9);
  int node = 3;
  vis_ConnectNodeAssoc(sub, VIS_USERID, 1, &node, &aid);
  EXPECT_EQ(aid, 1200);

  GroupPtr empty(7, SYS_ELEM, 0);
  // The target still holds the previous subset. An empty group is valid and must leave it with no
  // nodes and no elements.
  vis_ConnectSubset(c, empty, sub, t);
  EXPECT_EQ(Count(sub, SYS_NODE), 0);
  EXPECT_EQ(Count(sub, SYS_ELEM), 0);

  ErrorRecorder rec;
  // A null group is an error here, unlike in the merge and extent calls, where it stands for the
  // whole mesh.
  vis_ConnectSubset(c, nullptr, sub, t);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSubset", SYS_ERROR_NULLOBJECT, "NULL group detected"}));
  for (int child : {SYS_FACE, SYS_EDGE}) {
    GroupPtr faces(7, SYS_ELEM, child);
    vis_ConnectSubset(c, faces, sub, t);
    EXPECT_EQ(rec.Last(),
              (Report{"vis_ConnectSubset", SYS_ERROR_OPERATION, "Invalid group type or subtype"}));
  }
  GroupPtr nodes(14, SYS_NODE, 0);
  vis_ConnectSubset(c, nodes, sub, t);
  EXPECT_EQ(rec.Last().code, SYS_ERROR_OPERATION);
}

TEST(vis_ConnectCopy, CopyAndAppendKeepListsAndContinueUserIds)
{
  ConnectPtr a;
  // Set to a value other than the default of 2, so the copy has to take the precision over.
  vis_ConnectPre(a, 4);
  MakeBlock(a, 2, false);
  vis_ConnectSetElemAssoc(a, VIS_MATLID, 2, 6);
  vis_ConnectSetElemEntAssoc(a, VIS_MATLID, SYS_FACE, 3, 4, 8);
  ConnectPtr b;
  vis_ConnectCopy(b, a);
  ExpectSameMesh(a, b);
  int ipre = 0, aid = 0;
  vis_ConnectGetPre(b, &ipre);
  EXPECT_EQ(ipre, 4);
  vis_ConnectElemEntAssoc(b, VIS_MATLID, SYS_FACE, 3, 4, &aid);
  EXPECT_EQ(aid, 8);
  // Copying an object onto itself must leave its contents in place and not clear the target first.
  vis_ConnectCopy(b, b);
  ExpectSameMesh(a, b);

  // Appending an object without user ids continues after the largest one.
  ConnectPtr base;
  SetNodes(base, {{0, 0, 0}, {1, 0, 0}});
  AddElems(base, 1, {{1, 2}});
  // The largest id is on the first node and not the last, so the appended nodes show that counting
  // goes on from the largest: 501 and 502, not 21 and 22.
  vis_ConnectSetNodeAssoc(base, VIS_USERID, 1, 500);
  vis_ConnectSetNodeAssoc(base, VIS_USERID, 2, 20);
  vis_ConnectSetElemAssoc(base, VIS_USERID, 1, 70);
  ConnectPtr plain;
  SetNodes(plain, {{5, 0, 0}, {6, 0, 0}});
  AddElems(plain, 1, {{2, 1}});
  vis_ConnectAppend(base, plain);
  const int ids[4] = {1, 2, 3, 4};
  int got[4];
  vis_ConnectNodeAssoc(base, VIS_USERID, 4, ids, got);
  EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{500, 20, 501, 502}));
  vis_ConnectElemAssoc(base, VIS_USERID, 2, ids, got);
  EXPECT_EQ(std::vector<int>(got, got + 2), (std::vector<int>{70, 71}));
  // Appended nodes are numbered after the two that exist, so {2, 1} becomes {4, 3}.
  EXPECT_EQ(NodeList(base, 2), (std::vector<int>{4, 3}));
  EXPECT_EQ(Coords(base, 3), (std::vector<double>{5, 0, 0}));
  // An appended object with its own user ids keeps them.
  ConnectPtr own;
  SetNodes(own, {{9, 0, 0}});
  vis_ConnectSetNodeAssoc(own, VIS_USERID, 1, 42);
  vis_ConnectAppend(base, own);
  const int five = 5;
  vis_ConnectNodeAssoc(base, VIS_USERID, 1, &five, got);
  EXPECT_EQ(got[0], 42);
  // Appending an object to itself adds nothing: the count stays at 4 + 1 = 5.
  vis_ConnectAppend(base, base);
  EXPECT_EQ(Count(base, SYS_NODE), 5);
}

}  // namespace vis_connectmerge_test

namespace vis_connectmerge_test {

// Fails every request, so the first allocation a call makes through vsy_Mem already runs out.
void* MergeTestFailingMalloc(size_t)
{
  return nullptr;
}

void* MergeTestFailingRealloc(void*, size_t)
{
  return nullptr;
}

// Memory that runs out in the middle of an analysis is reported with code 4
// and leaves the mesh as it was; the object works again afterwards.
TEST(vis_ConnectMerge, AllocationFailuresReportAndKeepTheMesh)
{
  ConnectPtr c;
  MakeMergeMesh(c);
  vis_ConnectKernel(c, 0);
  ErrorRecorder rec;
  // The mesh, its kernel and the recorder are ready before the failing functions go in, so the
  // failure falls inside the merge and not in the setup.
  vsy_MemSetFunc(MergeTestFailingMalloc, MergeTestFailingRealloc, nullptr);
  vis_ConnectMerge(c, nullptr);
  // Taken as a copy at once, because the failures further down replace what Last returns.
  const Report merge = rec.Last();
  // Null pointers bring back the normal allocation functions. This has to happen before the
  // parameter and the groups are set up, and again before the last merge.
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  vis_ConnectSetGroupParamf(c, 21, 0.5f);
  GroupPtr elems(3, SYS_ELEM, 0);
  GroupPtr faces3(3, SYS_ELEM, SYS_FACE);
  vsy_MemSetFunc(MergeTestFailingMalloc, MergeTestFailingRealloc, nullptr);
  vis_ConnectElemGroup(c, 20, nullptr, elems);
  const Report sample = rec.Last();
  vis_ConnectFaceGroup(c, 1, nullptr, faces3);
  const Report faces = rec.Last();
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(merge, (Report{"vis_ConnectMerge", SYS_ERROR_MEMORY, "Malloc work"}));
  EXPECT_EQ(sample.code, SYS_ERROR_MEMORY);
  EXPECT_EQ(sample.name, "vis_ConnectElemGroup");
  EXPECT_EQ(faces, (Report{"vis_ConnectFaceGroup", SYS_ERROR_MEMORY, "Malloc work"}));
  EXPECT_EQ(Count(c, SYS_NODE), 9);
  EXPECT_EQ(NodeList(c, 2), (std::vector<int>{7, 8, 9}));
  EXPECT_TRUE(kittest::Members(elems).empty());
  // The same merge on the same object now succeeds, so the failed attempt left no half-changed
  // state behind.
  vis_ConnectMerge(c, nullptr);
  EXPECT_EQ(Count(c, SYS_NODE), 8);
  EXPECT_EQ(NodeList(c, 2), (std::vector<int>{3, 7, 8}));
}

}  // namespace vis_connectmerge_test
