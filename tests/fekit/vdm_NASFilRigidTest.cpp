/*
 * Opens small decks that each hold one rigid card and compares the element made from it with an
 * expected pattern. The cards draw on eight grids at the corners of a unit cube, and NasDeck does
 * the reading. NasRigidOf then goes from the element to its property and copies out the component
 * masks, which the tests check against constants.
 */
#include "EPropTestValues.h"
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* kNasRigidGrids =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n";

// The pattern a rigid element's property holds.
struct NasRigidPattern {
  // nodes counts the element's nodes and m the entries of its property. They differ where one
  // entry stands for several nodes: the RBE2 on nodes 1 to 4 has nodes 4 but m 2.
  int nodes, m;
  // Bit masks with component c at bit c-1: 123 gives 1+2+4 = 7, 456 gives 8+16+32 = 56. Entry k of
  // both lists belongs together.
  std::vector<int> indep, dep;
  std::vector<double> weights;
};

NasRigidPattern NasRigidOf(NasDeck& f, int index)
{
  // m starts at -1, so an element without a property cannot match an expected pattern.
  NasRigidPattern r{f.ElemNodeCount(index), -1, {}, {}, {}};
  void* data = nullptr;
  vsy_HashTableLookup(f.p->eprops, f.Assoc(VIS_PROPID, index), &data);
  auto* ep = static_cast<vis_EProp*>(data);
  if (!ep) return r;
  r.m = kittest::EPropInt(ep, 83);
  for (int k = 0; k < r.m; ++k) {
    r.indep.push_back(kittest::EPropInt(ep, 85, k));
    r.dep.push_back(kittest::EPropInt(ep, 86, k));
    int flag = 0;
    // Weights are collected only when this flag comes back non-zero.
    vis_EPropValueFlag(ep, 84, &flag);
    if (flag) r.weights.push_back(kittest::EPropReal(ep, 84, k));
  }
  return r;
}

// Each rigid card: its element's node count and the dof pattern of its
// property.
TEST(NASFilRigid, PatternsOfEachCard)
{
  // Masks may be complements: the RBAR end with only component 1 independent gets 63 - 1 = 62 as
  // its dependent mask.
  const struct {
    const char* what;
    const char* card;
    NasRigidPattern want;
  } cases[] = {
      {"RBE2: the independent node, then CM on all the others",
       "RBE2,9,1,123,2,3,4\n",
       {4, 2, {63, 0}, {0, 7}, {}}},
      {"RBE2: a real after the nodes is ALPHA and ends the list",
       "RBE2,9,1,123456,2,3,1.5E-5\n",
       {3, 2, {63, 0}, {0, 63}, {}}},
      {"RBE3 of equal groups collapses to two entries",
       "RBE3,9,,1,123456,1.0,123,2,3\n,4,5\n",
       {5, 2, {0, 7}, {63, 0}, {0.0, 1.0}}},
      {"RBE3 with two groups and UM skipped",
       "RBE3,9,,1,123,1.0,123,2,3\n,2.0,1,4,UM,5,123\n",
       {4, 4, {0, 7, 7, 1}, {7, 0, 0, 0}, {0.0, 1.0, 1.0, 2.0}}},
      {"RBE1 with its UM line",
       "RBE1,9,1,123,2,456\n,,3,12\n,UM,4,123456\n",
       {4, 4, {7, 56, 3, 0}, {0, 0, 0, 63}, {}}},
      {"RBE1 without UM: independent nodes only",
       "RBE1,9,1,123,2,456\n",
       {2, 2, {7, 56}, {0, 0}, {}}},
      {"RBAR with blank CM and CNA 123456", "RBAR,9,1,2,123456,1\n", {2, 2, {63, 1}, {0, 62}, {}}},
      {"RBAR with CM given", "RBAR,9,1,2,123456,,,123\n", {2, 2, {63, 0}, {0, 7}, {}}},
      {"RROD: the end with CM loses its independent dofs",
       "RROD,9,1,2,1\n",
       {2, 2, {0, 7}, {1, 0}, {}}},
      {"RJOINT", "RJOINT,9,1,2,456\n", {2, 2, {56, 0}, {0, 56}, {}}},
      {"RTRPLT with blank CM: complements",
       "RTRPLT,9,1,2,3,123456,123,1\n",
       {3, 3, {63, 7, 1}, {0, 56, 62}, {}}},
      {"RSPLINE: a node without components is independent",
       "RSPLINE,9,0.1,1,2,,3,123\n",
       {3, 3, {63, 63, 56}, {0, 0, 7}, {}}},
  };
  for (const auto& c : cases) {
    NasDeck f;
    // The CROD takes element index 1, so the rigid card under test is element 2.
    ASSERT_EQ(f.Open(std::string(kNasReadHead) + kNasRigidGrids + "CROD,1,1,1,2\n" + c.card +
                     "ENDDATA\n"),
              0)
        << c.what << (f.reports.empty() ? "" : f.reports.back().message);
    int elems = 0;
    vdm_NASFilGetNumEntities(f.p, 4, &elems);
    ASSERT_EQ(elems, 2) << c.what;
    const NasRigidPattern got = NasRigidOf(f, 2);
    EXPECT_EQ(got.nodes, c.want.nodes) << c.what;
    EXPECT_EQ(got.m, c.want.m) << c.what;
    EXPECT_EQ(got.indep, c.want.indep) << c.what;
    EXPECT_EQ(got.dep, c.want.dep) << c.what;
    // An empty expected list leaves the weights out of the comparison.
    if (!c.want.weights.empty()) EXPECT_EQ(got.weights, c.want.weights) << c.what;
  }
}

// A spline longer than a line can hold is a point element of all its grids.
TEST(NASFilRigid, LongSplineKeepsItsGrids)
{
  NasDeck f;
  // The blank fields between the grids are component fields, so the card names grids 1 to 6.
  ASSERT_EQ(f.Open(std::string(kNasReadHead) + kNasRigidGrids +
                   "CROD,1,1,1,2\nRSPLINE,9,,1,2,,3,,4\n,,5,,6\nENDDATA\n"),
            0);
  EXPECT_EQ(f.ElemNodeCount(2), 6);
  EXPECT_EQ(NasRigidOf(f, 2).m, 6);
}

}  // namespace
