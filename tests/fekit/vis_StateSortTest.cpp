// Result states ordered by value into id tables and turned into groups by
// range, data and local-extremum tests; demonstration and deformed fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "StateMeshSupport.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"

namespace {

using kittest::ListMesh;
using kittest::MeshElem;
using kittest::StatePtr;
using kittest::StateRow;

// Returns the table's ids in sorted order; a null group sorts every entity. When the state sorts
// element nodes singly, the list is flat and alternates element id and node position.
std::vector<int> SortedIds(vis_State* s, vis_Group* g = nullptr)
{
  vis_IdTran* t = vis_IdTranBegin();
  vis_StateSortIdTran(s, g, t);
  int n = 0;
  vis_IdTranInq(t, &n);
  std::vector<int> ids;
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    vis_IdTranGetId(t, i, &id);
    ids.push_back(id);
  }
  vis_IdTranEnd(t);
  return ids;
}

// Defines the state anew on each call, so one state can be refilled within a test. Parent 1 makes
// the values nodal, parent 4 elemental.
void SetScalars(vis_State* s, int parent, const std::vector<double>& v)
{
  vis_StateDef(s, int(v.size()), parent, 0, 0);
  vis_StateClear(s);
  for (size_t i = 0; i < v.size(); ++i) vis_StateSetDatadv(s, int(i) + 1, &v[i]);
}

// Collects the ids with a nonzero index; n should be the count the group was defined with.
std::set<int> Members(vis_Group* g, int n)
{
  std::set<int> out;
  for (int i = 1; i <= n; ++i) {
    int v = 0;
    vis_GroupGetIndex(g, i, &v);
    if (v) out.insert(i);
  }
  return out;
}

TEST(StateSort, OrdersByValueMagnitudeAndDirection)
{
  StatePtr s;
  SetScalars(s, 1, {5, 1, 3});
  EXPECT_EQ(SortedIds(s), (std::vector<int>{2, 3, 1}));
  // Parameter 2 set to 1 turns the order to descending. It is put back to 0 before the next
  // values, since it would otherwise govern those sorts too.
  vis_StateSetParami(s, 2, 1);
  EXPECT_EQ(SortedIds(s), (std::vector<int>{1, 3, 2}));
  vis_StateSetParami(s, 2, 0);
  SetScalars(s, 1, {-5, 1, 3});
  EXPECT_EQ(SortedIds(s), (std::vector<int>{1, 2, 3}));
  // Parameter 4 set to 1 compares magnitudes, so -5 counts as 5 and entity 1 moves from first to
  // last.
  vis_StateSetParami(s, 4, 1);
  EXPECT_EQ(SortedIds(s), (std::vector<int>{2, 3, 1}));
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 1, 0);
  vis_GroupSetIndex(g, 1, 1);
  vis_GroupSetIndex(g, 3, 1);
  // Magnitude order still applies: within the group, entity 3 with 3 comes before entity 1 with 5.
  EXPECT_EQ(SortedIds(s, g), (std::vector<int>{3, 1}));
  vis_GroupEnd(g);
}

TEST(StateSort, ElementNodeMeansAndPairs)
{
  ListMesh mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                {{3, 0, 0, 0, {1, 2, 3, 4}}, {3, 0, 0, 0, {2, 5, 6, 3}}});
  StatePtr s;
  vis_StateSetObject(s, 2070, mesh.gridfun);
  vis_StateDef(s, 2, 4, 1, 0);
  vis_StateClear(s);
  // Element 2 has the mean (1 + 8 + 2 + 7) / 4 = 4.5 against 9 for element 1, so it sorts first.
  const double a[4] = {9, 9, 9, 9}, b[4] = {1, 8, 2, 7};
  vis_StateSetDatadv(s, 1, a);
  vis_StateSetDatadv(s, 2, b);
  EXPECT_EQ(SortedIds(s), (std::vector<int>{2, 1}));
  // Parameter 5 set to 0 sorts the single element node values in place of the means, with two
  // table entries per value: 2 elements * 4 nodes * 2 = 16.
  vis_StateSetParami(s, 5, 0);
  const auto pairs = SortedIds(s);
  ASSERT_EQ(pairs.size(), 16u);
  // The second number of a pair is the position within the element, not the mesh node id: values
  // 1, 2 and 7 sit at positions 1, 3 and 4 of element 2. The four equal 9s of element 1 are left
  // unchecked, so no order among ties is asserted.
  EXPECT_EQ(std::vector<int>(pairs.begin(), pairs.begin() + 6),
            (std::vector<int>{2, 1, 2, 3, 2, 4}));
}

TEST(StateGroup, RangeDataAndNonzeroCodes)
{
  ListMesh mesh(
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
      {{1, 0, 0, 0, {1, 2}}, {1, 0, 0, 0, {2, 3}}, {1, 0, 0, 0, {3, 4}}, {1, 0, 0, 0, {4, 5}}});
  StatePtr s;
  vis_StateSetObject(s, 2070, mesh.gridfun);
  vis_StateDef(s, 4, 4, 1, 0);
  vis_StateClear(s);
  const double rows[3][2] = {{-2, 0.5}, {2, 3}, {0, 0}};
  // Element 4 gets no values, which is what separates the codes that ask for data from a plain
  // list of all elements.
  for (int e = 0; e < 3; ++e) vis_StateSetDatadv(s, e + 1, rows[e]);
  // Code 8 takes elements that have data, and code 9 also drops element 3, whose values are both
  // zero. Elements 1 and 3 appear under both 7 and 10, so these two codes are not complements of
  // each other.
  const struct {
    int oper;
    std::set<int> want;
  } cases[] = {{7, {1, 3}}, {8, {1, 2, 3}}, {9, {1, 2}}, {10, {1, 2, 3}}};
  for (const auto& c : cases) {
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, 4, 4, 0);
    vis_StateElemGroup(s, c.oper, nullptr, g);
    EXPECT_EQ(Members(g, 4), c.want) << c.oper;
    vis_GroupEnd(g);
  }
  // Every section counts, whichever is selected.
  StatePtr sect;
  vis_StateSetObject(sect, 2070, mesh.gridfun);
  vis_StateDef(sect, 4, 4, 0, 0);
  vis_StateSetDataSect(sect, 1, 2);
  vis_StateClear(sect);
  // The selected first section holds 5; the match has to come from the 0.5 in the second.
  const double two[2] = {5, 0.5};
  vis_StateSetDatadv(sect, 1, two);
  vis_StateSetSection(sect, 1);
  vis_Group* sg = vis_GroupBegin();
  vis_GroupDef(sg, 4, 4, 0);
  vis_StateElemGroup(sect, 7, nullptr, sg);
  EXPECT_EQ(Members(sg, 4), (std::set<int>{1}));
  // The group call must leave the caller's section selection as it was.
  int section = 0;
  vis_StateGetSection(sect, &section);
  EXPECT_EQ(section, 1);
  vis_GroupEnd(sg);
  // The open range's bounds count as outside.
  StatePtr n;
  SetScalars(n, 1, {0, 1, 0.5, 2});
  const float range[2] = {0, 1};
  vis_StateSetGroupParamfv(n, 7, range);
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 4, 1, 0);
  // Only 0.5 lies strictly between 0 and 1, so node 3 alone stays out; nodes 1 and 2 sit on the
  // bounds and node 4 beyond them.
  vis_StateNodeGroup(n, 10, nullptr, g);
  EXPECT_EQ(Members(g, 4), (std::set<int>{1, 2, 4}));
  vis_GroupEnd(g);
}

// A 4 x 4 patch of unit quadrilaterals (nodes 1 to 25, row by row) with node
// values from a fixed scramble, and a line of beams beside it.
class StateExtrema : public testing::Test {
 protected:
  StateExtrema()
  {
    std::vector<std::array<double, 3>> xyz;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) xyz.push_back({double(i), double(j), 0});
    for (int i = 0; i < 4; ++i) xyz.push_back({10.0 + i, 0, 0});
    std::vector<MeshElem> elems;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        // Node ids run along x first, five to a row, so the element above node a has corners a, a
        // + 1, a + 6 and a + 5; the first is 1, 2, 7, 6.
        const int a = 1 + i + 5 * j;
        elems.push_back({3, 0, 0, 0, {a, a + 1, a + 6, a + 5}});
      }
    // The beams become elements 17 to 19 on nodes 26 to 29 and share no node with the patch.
    for (int i = 0; i < 3; ++i) elems.push_back({1, 0, 0, 0, {26 + i, 27 + i}});
    mesh = std::make_unique<ListMesh>(xyz, elems);
    // 17 and 29 have no common factor, so the 29 values are all different (5, 22, 10 and so on)
    // and no tie blurs an extremum.
    for (int i = 0; i < 29; ++i) values.push_back(double((i * 17 + 5) % 29));
  }
  // Extremum flags of node id by the neighbours through surface elements.
  std::array<bool, 2> BruteNode(int id)
  {
    // A node starts as both extremes and loses a flag when a neighbour beats it. Without the any
    // flag, a node in no surface element would keep both.
    bool isMin = true, isMax = true, any = false;
    const double u = values[size_t(id - 1)];
    for (int e = 1; e <= 16; ++e) {
      int n = 0, nodes[4];
      vis_GridFunElemNode(mesh->gridfun, e, &n, nodes);
      if (std::find(nodes, nodes + 4, id) == nodes + 4) continue;
      any = true;
      for (int k = 0; k < 4; ++k) {
        const double w = values[size_t(nodes[k] - 1)];
        if (w > u) isMax = false;
        if (w < u) isMin = false;
      }
    }
    return {any && isMin, any && isMax};
  }
  std::unique_ptr<ListMesh> mesh;
  std::vector<double> values;
};

TEST_F(StateExtrema, NodeExtremaMatchABruteForceSearch)
{
  StatePtr s;
  SetScalars(s, 1, values);
  vis_StateSetObject(s, 2070, mesh->gridfun);
  // Code 11 asks for minima, 12 for maxima and 13 for both.
  for (int oper : {11, 12, 13}) {
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, 29, 1, 0);
    vis_StateNodeGroup(s, oper, nullptr, g);
    ASSERT_EQ(vis_StateError(s), 0);
    std::set<int> want;
    for (int id = 1; id <= 25; ++id) {
      const auto f = BruteNode(id);
      if ((oper != 12 && f[0]) || (oper != 11 && f[1])) want.insert(id);
    }
    // Guards against a match between two empty sets, which would prove nothing.
    EXPECT_FALSE(want.empty());
    // The expected ids stop at 25 but the group is read up to 29, so this also asserts that no
    // beam node is reported.
    EXPECT_EQ(Members(g, 29), want) << oper;
    vis_GroupEnd(g);
  }
  // A flat field has no extrema.
  SetScalars(s, 1, std::vector<double>(29, 4.0));
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 29, 1, 0);
  vis_StateNodeGroup(s, 13, nullptr, g);
  // BruteNode lets ties pass and would flag every patch node here, so the flat case is checked
  // against an empty set instead.
  EXPECT_TRUE(Members(g, 29).empty());
  vis_GroupEnd(g);
}

TEST_F(StateExtrema, ElementExtremaCompareLikeElementsOnly)
{
  StatePtr s;
  std::vector<double> ev;
  for (int e = 0; e < 19; ++e) ev.push_back(double((e * 7 + 3) % 19));
  SetScalars(s, 4, ev);
  vis_StateSetObject(s, 2070, mesh->gridfun);
  // Neighbours are elements sharing at least one node, and the set merges those met through two
  // nodes of a common edge. Ids above 16 are beams. At most four elements meet at a node here, so
  // eight entries are enough.
  auto neighbours = [&](int e) {
    std::set<int> out;
    int n = 0, nodes[4];
    vis_GridFunElemNode(mesh->gridfun, e, &n, nodes);
    for (int k = 0; k < n; ++k) {
      int m = 0, around[8];
      vis_GridFunNodeElem(mesh->gridfun, nodes[k], &m, around);
      for (int j = 0; j < m; ++j)
        if (around[j] != e && (around[j] > 16) == (e > 16)) out.insert(around[j]);
    }
    return out;
  };
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 19, 4, 0);
  vis_StateElemGroup(s, 12, nullptr, g);
  std::set<int> want;
  for (int e = 1; e <= 19; ++e) {
    bool top = true;
    // Beams take part this time: elements 17, 18 and 19 hold 1, 8 and 15, so 19 is expected as a
    // maximum.
    for (int f : neighbours(e)) top = top && ev[size_t(f - 1)] <= ev[size_t(e - 1)];
    if (top) want.insert(e);
  }
  EXPECT_EQ(Members(g, 19), want);
  vis_GroupEnd(g);
}

TEST(StateDemo, BendingAndScaledPositions)
{
  // A box over x 0..10, y 0..2, z 0..1 and two loose nodes.
  ListMesh mesh({{0, 0, 0},
                 {10, 0, 0},
                 {10, 2, 0},
                 {0, 2, 0},
                 {0, 0, 1},
                 {10, 0, 1},
                 {10, 2, 1},
                 {0, 2, 1},
                 {10, 1, 0.5},
                 {10, 1, 1}},
                {{7, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}});
  StatePtr s;
  vis_StateSetObject(s, 2070, mesh.gridfun);
  vis_StateDef(s, 10, 1, 0, 1);
  vis_StateDemo(s, 1, 1.0f, nullptr);
  ASSERT_EQ(vis_StateError(s), 0);
  // Node 9 lies at mid-height of the far end and only deflects, by 5 in z. Node 10 is 0.5 higher,
  // so the bending also moves it by -1.5 in x.
  EXPECT_EQ(StateRow(s, 9), (std::vector<double>{0, 0, 5}));
  const auto u = StateRow(s, 10);
  EXPECT_NEAR(u[0], -1.5, 1e-6);
  EXPECT_NEAR(u[2], 5.0, 1e-6);
  // Code 3 scales the position itself: node 7 at (10, 2, 1) times 0.1 gives (1, 0.2, 0.1).
  vis_StateDemo(s, 3, 0.1f, nullptr);
  const auto t = StateRow(s, 7);
  EXPECT_NEAR(t[0], 1.0, 1e-6);
  EXPECT_NEAR(t[1], 0.2, 1e-6);
  EXPECT_NEAR(t[2], 0.1, 1e-6);
  vis_StateDemo(s, 5, 2.0f, nullptr);
  EXPECT_EQ(StateRow(s, 7), (std::vector<double>{0, 4, 0}));

  // Deformed positions from a six-dof displacement, over a group of two nodes.
  StatePtr d, pos;
  vis_StateDef(d, 10, 1, 0, 9);
  // The 9s fill the last three of the six components and must not reach the positions.
  const double six[6] = {1, 0, 0, 9, 9, 9};
  vis_StateSetDatadv(d, 7, six);
  vis_StateSetObject(pos, 2070, mesh.gridfun);
  vis_StateDef(pos, 10, 1, 0, 1);
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 10, 1, 0);
  vis_GroupSetIndex(g, 7, 1);
  vis_GroupSetIndex(g, 8, 1);
  // Node 7 moves from x = 10 to 10 + 2 * 1 = 12. Node 8 is in the group but has no displacement,
  // so it gets its undeformed position.
  vis_StateDeform(pos, 2.0f, d, g);
  EXPECT_EQ(StateRow(pos, 7), (std::vector<double>{12, 2, 1}));
  EXPECT_EQ(StateRow(pos, 8), (std::vector<double>{0, 2, 1}));
  // Starting stat at 1 shows that the query really writes 0 for node 1, which is outside the group
  // and receives no position.
  int stat = 1, id = 1;
  vis_StateDataStat(pos, 1, &id, &stat);
  EXPECT_EQ(stat, 0);
  vis_GroupEnd(g);
}

}  // namespace
