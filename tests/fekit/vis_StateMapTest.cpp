// Result states moved between entity kinds: element to node by every rule,
// node and element to element, element-node values within id sets, and the
// midside repair of quadratic edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "KitTestSupport.h"
#include "StateMeshSupport.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"

namespace {

using kittest::ListMesh;
using kittest::StatePtr;
using kittest::StateRow;

// Reads the single value of an entity. The buffer holds one double, so the state must be a real
// scalar with one section in view. The start value -999 makes a read that stores nothing stand
// out.
double MapValue(vis_State* s, int id)
{
  double v = -999;
  vis_StateDatadv(s, 1, &id, &v);
  return v;
}

// Gives the data flag, 1 with data and 0 without; -1 would mean that the call set nothing.
int MapStat(vis_State* s, int id)
{
  int f = -1;
  vis_StateDataStat(s, 1, &id, &f);
  return f;
}

// A strip of three 4-node elements with an element state and a node state on it, both scalar. Of
// the nine nodes, 1 to 8 belong to elements and node 9 to none, which lets tests check what a
// mapping leaves alone.
class StateMap : public testing::Test {
 protected:
  void SetUp() override
  {
    vis_StateDef(elem, 3, 4, 0, 0);
    vis_StateSetObject(elem, 2070, mesh->gridfun);
    vis_StateDef(node, 9, 1, 0, 0);
    vis_StateSetObject(node, 2070, mesh->gridfun);
  }
  void SetElems(const std::vector<double>& v)
  {
    // Drops values and flags of an earlier call first, so elements beyond the end of v are left
    // without data.
    vis_StateClear(elem);
    for (size_t e = 0; e < v.size(); ++e) vis_StateSetDatadv(elem, int(e) + 1, &v[e]);
  }
  // Declared before the states and therefore destroyed after them, since they refer to its
  // gridfun.
  std::unique_ptr<ListMesh> mesh{kittest::NewStrip()};
  StatePtr elem, node;
};

// The rules against values combined here from each node's elements, their
// values and their weights (node count over area: 4, 2, 4).
TEST_F(StateMap, ElementToNodeRulesAtSharedNodes)
{
  // Mixed signs keep the rules apart. Node 2 sees -4 and 3: minimum -4, maximum 3, smallest
  // magnitude 3, largest magnitude -4, range 7, plain mean -0.5, and weighted mean (4 * -4 + 2 *
  // 3) / 6 = -1.67.
  const std::vector<double> values = {-4, 3, 5};
  const double weight[3] = {4, 2, 4};
  const std::vector<std::vector<int>> elemsAt = {{0}, {0, 1}, {1, 2}, {2},
                                                 {0}, {0, 1}, {1, 2}, {2}};
  SetElems(values);
  for (int rule : {1, 8, 9, 10, 11, 12, 14}) {
    // Defined anew for each rule, so a node the mapping missed can't pass with the result of the
    // previous rule.
    vis_StateDef(node, 9, 1, 0, 0);
    vis_StateSetParami(node, 7, rule);
    vis_StateMap(node, elem, nullptr);
    ASSERT_EQ(vis_StateError(node), 0);
    for (int n = 1; n <= 8; ++n) {
      double sum = 0, wsum = 0, lo = 1e9, hi = -1e9, small = 0, large = 0;
      bool first = true;
      for (int e : elemsAt[size_t(n - 1)]) {
        // Only rule 1 uses the weights. With 1.0 for the others, the same sum / wsum gives the
        // plain mean of rule 8.
        const double v = values[size_t(e)], w = rule == 1 ? weight[e] : 1.0;
        sum += w * v;
        wsum += w;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (first || std::fabs(v) < std::fabs(small)) small = v;
        if (first || std::fabs(v) > std::fabs(large)) large = v;
        first = false;
      }
      // All results are worked out for each node and the rule picks one. at() throws for a rule
      // without an entry, so a rule added to the loop needs one here too.
      const std::map<int, double> want = {{1, sum / wsum}, {8, sum / wsum}, {9, lo},      {10, hi},
                                          {11, small},     {12, large},     {14, hi - lo}};
      EXPECT_NEAR(MapValue(node, n), want.at(rule), 1e-6) << "rule " << rule << " node " << n;
      EXPECT_EQ(MapStat(node, n), 1);
    }
  }
}

TEST_F(StateMap, NodesOutsideTheElementsKeepValueAndFlag)
{
  SetElems({1, 3, 5});
  vis_StateClear(node);
  const double old = 42;
  vis_StateSetDatadv(node, 9, &old);
  vis_StateMap(node, elem, nullptr);
  // The plain mean of 1 and 3. No rule was set, and the weighted one would give 1.67, so the
  // unweighted mean is the default.
  EXPECT_DOUBLE_EQ(MapValue(node, 2), 2.0);
  EXPECT_DOUBLE_EQ(MapValue(node, 1), 1.0);
  EXPECT_DOUBLE_EQ(MapValue(node, 9), 42.0);
  EXPECT_EQ(MapStat(node, 9), 1);

  // A group of element 3 alone touches only its nodes.
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 4, 0);
  vis_GroupSetIndex(g, 3, 1);
  // Node 3 lies in elements 2 and 3 but gets 9, not the mean 8, because element 2 is outside the
  // group. Node 2 keeps the 2 of the first mapping although its elements now hold 7.
  SetElems({7, 7, 9});
  vis_StateMap(node, elem, g);
  EXPECT_DOUBLE_EQ(MapValue(node, 3), 9.0);
  EXPECT_DOUBLE_EQ(MapValue(node, 2), 2.0);
  vis_GroupEnd(g);
}

TEST_F(StateMap, SkipZeroAndSkipNoData)
{
  SetElems({2, 0, 6});
  // With zeros skipped, node 2 takes 2 from element 1 alone instead of the mean 1, and node 3
  // takes 6 instead of 3.
  vis_StateSetParami(node, 3, 1);
  vis_StateMap(node, elem, nullptr);
  EXPECT_DOUBLE_EQ(MapValue(node, 2), 2.0);
  EXPECT_DOUBLE_EQ(MapValue(node, 3), 6.0);

  vis_StateDef(node, 9, 1, 0, 0);
  vis_StateSetParami(node, 3, 0);
  // Element 2 is now without data, unlike the stored zero above. By default it still takes part as
  // 0; parameter 17 leaves it out, and the mean at node 2 goes from 1 to 2.
  vis_StateClear(elem);
  const double a = 2, c = 6;
  vis_StateSetDatadv(elem, 1, &a);
  vis_StateSetDatadv(elem, 3, &c);
  vis_StateMap(node, elem, nullptr);
  EXPECT_DOUBLE_EQ(MapValue(node, 2), 1.0);  // element 2 counts with its zero
  vis_StateSetParami(node, 17, 1);
  vis_StateMap(node, elem, nullptr);
  EXPECT_DOUBLE_EQ(MapValue(node, 2), 2.0);
}

TEST_F(StateMap, ElementNodeSourceAndDerivedQuantity)
{
  // A vector element-node source read as its magnitude.
  StatePtr en;
  vis_StateSetObject(en, 2070, mesh->gridfun);
  vis_StateDef(en, 3, 4, 1, 1);
  vis_StateClear(en);
  for (int e = 1; e <= 3; ++e) {
    std::vector<double> v(12, 0.0);
    // Only the first of the three components is set, so the magnitude equals the number itself and
    // the expected means stay easy to follow.
    for (int k = 0; k < 4; ++k) v[size_t(3 * k)] = 10 * e + k;
    vis_StateSetDatadv(en, e, v.data());
  }
  // The quantity is selected on the source. It turns each vector into one number, which fits the
  // scalar node state.
  vis_StateSetDerive(en, 329);
  vis_StateMap(node, en, nullptr);
  // Node 2 is position 2 of element 1 (11) and position 1 of element 2 (20).
  EXPECT_NEAR(MapValue(node, 2), 15.5, 1e-5);
  EXPECT_NEAR(MapValue(node, 1), 10.0, 1e-5);
}

TEST_F(StateMap, NodeToElementRules)
{
  vis_StateClear(node);
  const double nv[8] = {1, 2, 4, 8, -3, 6, 0, 0};
  for (int n = 1; n <= 8; ++n) vis_StateSetDatadv(node, n, &nv[n - 1]);
  // Element 1 holds nodes 1, 2, 6, 5: values 1, 2, 6, -3.
  const struct {
    int rule;
    double want;
  } rules[] = {{8, 1.5}, {9, -3}, {10, 6}, {11, 1}, {12, 6}, {13, 1.5}};
  for (const auto& r : rules) {
    // A fresh definition per rule drops the value of the rule before, so each result has to be
    // computed again.
    vis_StateDef(elem, 3, 4, 0, 0);
    vis_StateSetParami(elem, 6, r.rule);
    vis_StateMap(elem, node, nullptr);
    EXPECT_NEAR(MapValue(elem, 1), r.want, 1e-6) << r.rule;
  }
  // Element nodes take the node values as they are.
  StatePtr en;
  vis_StateSetObject(en, 2070, mesh->gridfun);
  vis_StateDef(en, 3, 4, 1, 0);
  vis_StateMap(en, node, nullptr);
  double got[4];
  int id = 1;
  vis_StateDatadv(en, 1, &id, got);
  EXPECT_EQ(std::vector<double>(got, got + 4), (std::vector<double>{1, 2, 6, -3}));
  // A missing node value skips the element with skip-no-data on.
  vis_StateClearData(node, 6);
  vis_StateDef(elem, 3, 4, 0, 0);
  vis_StateSetParami(elem, 17, 1);
  vis_StateMap(elem, node, nullptr);
  EXPECT_EQ(MapStat(elem, 1), 0);
  EXPECT_EQ(MapStat(elem, 3), 1);
}

TEST_F(StateMap, SectionsOfTheSource)
{
  StatePtr sect;
  vis_StateSetObject(sect, 2070, mesh->gridfun);
  vis_StateDef(sect, 3, 4, 0, 0);
  for (int e = 1; e <= 3; ++e) vis_StateSetDataSect(sect, e, 2);
  // Only element 2 gets a second layer position, which makes it the one to check when the layout
  // is taken over.
  vis_StateSetDataLayPos(sect, 2, 2);
  vis_StateClear(sect);
  for (int e = 1; e <= 3; ++e) {
    const double v[2] = {double(e), 10.0 * e};
    vis_StateSetDatadv(sect, e, v);
  }
  // Section 0 means all sections. A node state has no place for two values per node, so the
  // mapping is refused with code 8.
  vis_StateSetSection(sect, 0);
  {
    // Kept in its own block so that it catches the report of this expected refusal and is gone
    // before the calls that must succeed.
    kittest::ErrorRecorder errors;
    vis_StateMap(node, sect, nullptr);
    EXPECT_EQ(vis_StateError(node), 8);
  }
  // An element-node destination takes the layout.
  StatePtr en;
  vis_StateSetObject(en, 2070, mesh->gridfun);
  vis_StateDef(en, 3, 4, 1, 0);
  vis_StateMap(en, sect, nullptr);
  ASSERT_EQ(vis_StateError(en), 0);
  int id = 2, ns = 0, lp = 0;
  vis_StateDataSect(en, 1, &id, &ns);
  vis_StateDataLayPos(en, 1, &id, &lp);
  EXPECT_EQ(ns, 2);
  EXPECT_EQ(lp, 2);
  vis_StateSetSection(en, 0);
  // Two sections of four nodes. Element 2 holds 2 and 20, and each is repeated at its nodes,
  // section by section.
  double got[8];
  vis_StateDatadv(en, 1, &id, got);
  EXPECT_EQ(std::vector<double>(got, got + 8), (std::vector<double>{2, 2, 2, 2, 20, 20, 20, 20}));
  // One selected section maps like plain values.
  vis_StateSetSection(sect, 2);
  // Node 3 lies in elements 2 and 3, whose second sections hold 20 and 30, hence 25.
  vis_StateMap(node, sect, nullptr);
  EXPECT_DOUBLE_EQ(MapValue(node, 3), 25.0);
}

TEST_F(StateMap, ComplexPairsMapComponentWise)
{
  vis_StateSetComplexMode(elem, 5);
  vis_StateClear(elem);
  for (int e = 1; e <= 3; ++e) {
    const double v[2] = {double(e), -double(e)};
    vis_StateSetDatadv(elem, e, v);
  }
  // The destination is set to the same paired form as the source, so it can take both numbers.
  // Node 3 averages 2 and 3 in the first and -2 and -3 in the second.
  vis_StateSetComplexMode(node, 5);
  vis_StateMap(node, elem, nullptr);
  double got[2];
  int id = 3;
  vis_StateDatadv(node, 1, &id, got);
  EXPECT_DOUBLE_EQ(got[0], 2.5);
  EXPECT_DOUBLE_EQ(got[1], -2.5);
}

TEST_F(StateMap, ElemNodeAveragesWithinIdSets)
{
  SetElems({1, 3, 5});
  StatePtr en;
  vis_StateSetObject(en, 2070, mesh->gridfun);
  vis_StateDef(en, 3, 4, 1, 0);
  vis_IdTran* ids = vis_IdTranBegin();
  // Elements 1 and 2 form one set and element 3 another. Values are averaged at a shared node only
  // between elements of the same set.
  const int part[3] = {1, 1, 2};
  for (int e = 0; e < 3; ++e) vis_IdTranSetId(ids, e + 1, part[e]);
  vis_StateMapElemNode(en, elem, nullptr, ids);
  ASSERT_EQ(vis_StateError(en), 0);
  // Takes the element id by value because the library wants the address of an id.
  auto rows = [&](int e) {
    double v[4];
    vis_StateDatadv(en, 1, &e, v);
    return std::vector<double>(v, v + 4);
  };
  // Element 1: nodes 1, 2, 6, 5; 2 and 6 shared with element 2 in the set.
  EXPECT_EQ(rows(1), (std::vector<double>{1, 2, 2, 1}));
  // Element 2: nodes 2, 3, 7, 6; 3 and 7 are shared only across sets.
  EXPECT_EQ(rows(2), (std::vector<double>{2, 3, 3, 2}));
  EXPECT_EQ(rows(3), (std::vector<double>{5, 5, 5, 5}));
  vis_StateMapElemNode(en, elem, nullptr, nullptr);
  // Without id sets nothing is averaged: element 2 has its own 3 at every node, where a mean with
  // its neighbours would give 2 and 4.
  EXPECT_EQ(rows(2), (std::vector<double>{3, 3, 3, 3}));
  // One set of the two outer elements: no node in common, element 2 left out.
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 3, 4, 0);
  vis_GroupSetIndex(g, 1, 1);
  vis_GroupSetIndex(g, 3, 1);
  // Puts all three elements in one set, so that only the group keeps element 2 out of the
  // averages.
  vis_IdTranSetId(ids, 3, 1);
  vis_StateMapElemNode(en, elem, g, ids);
  EXPECT_EQ(rows(1), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(rows(3), (std::vector<double>{5, 5, 5, 5}));
  // Element 2 had values from the call before and has none now. This differs from the mapping to
  // nodes, where nodes outside the group keep theirs.
  EXPECT_EQ(MapStat(en, 2), 0);
  vis_GroupEnd(g);
  vis_IdTranEnd(ids);
}

// One 8-node quadrilateral and one linear quadrilateral beside it.
class StateMidside : public testing::Test {
 protected:
  StateMidside()
      : mesh({{0, 0, 0},
              {2, 0, 0},
              {2, 2, 0},
              {0, 2, 0},
              {1, 0, 0},
              {2, 1, 0},
              {1, 2, 0},
              {0, 1, 0},
              {5, 0, 0},
              {6, 0, 0},
              {6, 1, 0},
              {5, 1, 0}},
             {{3, 3, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}, {3, 0, 0, 0, {9, 10, 11, 12}}})
  {
    vis_StateSetObject(st, 2070, mesh.gridfun);
  }
  // Positions (0-based) of the three nodes of each edge of element 1.
  std::vector<std::vector<int>> Edges()
  {
    std::vector<std::vector<int>> out;
    int ne = 0;
    vis_GridFunElemNum(mesh.gridfun, 2, 1, &ne);
    for (int j = 1; j <= ne; ++j) {
      int n = 0, pos[8];
      // The positions come back counted from 1 and are stored from 0. On a quadratic edge the
      // middle entry is the midside node, with the two ends on either side.
      vis_GridFunElemCnn(mesh.gridfun, 2, 1, j, &n, pos);
      std::vector<int> e;
      for (int k = 0; k < n; ++k) e.push_back(pos[k] - 1);
      out.push_back(e);
    }
    return out;
  }
  ListMesh mesh;
  StatePtr st;
};

TEST_F(StateMidside, InterpolateAndClampOnQuadraticEdges)
{
  const auto edges = Edges();
  ASSERT_EQ(edges.size(), 4u);
  for (int rule : {19, 20}) {
    vis_StateDef(st, 12, 1, 0, 0);
    vis_StateSetParami(st, 18, rule);
    vis_StateClear(st);
    // Nodes 5 to 8 are the midsides. Node 5 holds 9 between ends 0 and 4: rule 19 replaces it by
    // the mean 2, rule 20 limits it to 4. Node 7 holds 5 between 8 and 2, where both rules give 5.
    const double v[12] = {0, 4, 8, 2, 9, 1, 5, 1, 7, 8, 9, 10};
    for (int n = 1; n <= 12; ++n) vis_StateSetDatadv(st, n, &v[n - 1]);
    vis_StateMidside(st, nullptr);
    ASSERT_EQ(vis_StateError(st), 0);
    for (const auto& e : edges) {
      ASSERT_EQ(e.size(), 3u);
      // Edge positions can index the node values directly because element 1 lists nodes 1 to 8 in
      // order.
      const double a = v[e[0]], b = v[e[2]], m = v[e[1]];
      const double want =
          rule == 19 ? 0.5 * (a + b) : std::min(std::max(m, std::min(a, b)), std::max(a, b));
      EXPECT_DOUBLE_EQ(MapValue(st, e[1] + 1), want) << rule;
    }
    // The linear element has no midside nodes, so its values must come through unchanged.
    for (int n = 9; n <= 12; ++n) EXPECT_DOUBLE_EQ(MapValue(st, n), v[n - 1]);
  }
}

TEST_F(StateMidside, ElementNodeRowsAreRepaired)
{
  vis_StateDef(st, 2, 4, 1, 0);
  vis_StateClear(st);
  // The four midside values start at 0 and no rule is set, so the default has to interpolate: the
  // edges with ends 0 and 4, 4 and 8, 8 and 2, and 2 and 0 give 2, 6, 5 and 1.
  const double v[8] = {0, 4, 8, 2, 0, 0, 0, 0};
  vis_StateSetDatadv(st, 1, v);
  const double lin[4] = {1, 2, 3, 4};
  vis_StateSetDatadv(st, 2, lin);
  vis_StateMidside(st, nullptr);
  double got[8];
  int id = 1;
  vis_StateDatadv(st, 1, &id, got);
  for (const auto& e : Edges()) EXPECT_DOUBLE_EQ(got[e[1]], 0.5 * (v[e[0]] + v[e[2]]));
  id = 2;
  vis_StateDatadv(st, 1, &id, got);
  // Element 2 has four nodes, so only the first four entries of the buffer belong to it; the rest
  // are left from element 1.
  EXPECT_EQ(std::vector<double>(got, got + 4), std::vector<double>(lin, lin + 4));
}

}  // namespace
