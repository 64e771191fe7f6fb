/*
 * Reads small decks and looks directly into the tables that the constraint cards fill: sets,
 * restraint cases and multipoint cases, looked up by set id. The cards under test are appended to
 * a common block of grids, and helpers turn the stored node indices and tags into plain vectors to
 * compare. Most decks go through ReadOnly; the last test uses Open, because SPCADD and MPCADD take
 * effect there.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The ids jump from 4 to 10, so a mix-up of grid ids and node indices shows up. These are ten
// cards; changing their number shifts the line numbers expected in OverlongRangesSkipped.
const char* kNasConsGrids =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,10,,0.,0.,1.\nGRID,11,,1.,0.,1.\nGRID,12,,1.,1.,1.\nGRID,13,,0.,1.,1.\n"
    "GRID,14,,0.,0.,2.\nCQUAD4,1,1,1,2,3,4\n";

// A deck read by both passes (and completed) from a case control and bulk
// cards; the tables the constraint cards fill are looked at directly.
struct NasConsDeck : NasDeck {
  // The control text goes between CEND and BEGIN BULK. A failed read is recorded but doesn't stop
  // the check that follows.
  explicit NasConsDeck(const std::string& cards, const std::string& control = "")
  {
    EXPECT_EQ(ReadOnly("SOL 101\nCEND\n" + control + "BEGIN BULK\n" + kNasConsGrids + cards +
                       "ENDDATA\n"),
              0)
        << cards;
  }
  // The cast is unchecked, so T must be the type the given table holds. Being static, it also
  // serves the last test, which has a plain NasDeck.
  template <typename T>
  static T* Find(vsy_HashTable* t, int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(t, id, &data);
    return static_cast<T*>(data);
  }
  std::vector<int> Set(int id)
  {
    std::vector<int> ids;
    auto* set = Find<vis_IdTran>(p->sets, id);
    // A missing set gives {-1} and an existing empty one gives {}, so a test can tell the two
    // apart.
    if (!set) return {-1};
    int n = 0;
    vis_IdTranInq(set, &n);
    for (int i = 1; i <= n; ++i) {
      int uid = 0;
      vis_IdTranGetId(set, i, &uid);
      ids.push_back(uid);
    }
    return ids;
  }
  // The tags constrained at a grid in a restraint case, with the value of
  // the first one.
  std::vector<int> Tags(int sid, int gid, double* value = nullptr)
  {
    auto* rc = Find<vis_RCase>(p->rcases, sid);
    if (!rc) return {-1};
    int ntags = 0, tags[16] = {};
    vis_RCaseSPCTag(rc, NodeIndex(gid), &ntags, tags);
    // The value is written only when the grid has a tag, and belongs to the first tag alone.
    // Callers preset it to something other than the expected number.
    if (value && ntags) {
      int kind = 0, master = 0;
      vis_RCaseSPCdv(rc, NodeIndex(gid), tags[0], &kind, value, &master);
    }
    return std::vector<int>(tags, tags + ntags);
  }
  struct Equation {
    std::vector<int> nodes, tags;
    std::vector<double> coefs;
  };
  // Equations count from 1. A missing case gives an empty equation, the right-hand side is read
  // but dropped, and the arrays have room for 32 terms.
  Equation Mpc(int sid, int index)
  {
    Equation e;
    auto* mc = Find<vis_MCase>(p->mcases, sid);
    if (!mc) return e;
    int n = 0, nodes[32] = {}, tags[32] = {};
    double coefs[32] = {}, rhs = 0.0;
    vis_MCaseMPCdv(mc, index, &n, nodes, tags, coefs, &rhs);
    for (int k = 0; k < n; ++k) {
      int gid = 0;
      // The case stores node indices, so they are turned back into the grid ids used on the cards.
      vis_IdTranGetId(p->nodeids, nodes[k], &gid);
      e.nodes.push_back(gid);
      e.tags.push_back(tags[k]);
      e.coefs.push_back(coefs[k]);
    }
    return e;
  }
};

// Sets, single-point constraints and multipoint equations from small decks.
TEST(NASFilCons, ConstraintCards)
{
  const struct {
    const char* what;
    std::string cards, control;
    std::function<void(NasConsDeck&)> check;
  } cases[] = {
      {"SET1 THRU, then a second SET1 of the same id replaces it",
       "SET1,5,10,THRU,14\nSET1,6,1,3,4,10,11,12,13\n,14\nSET1,7,2,3\nSET1,7,4\n", "",
       [](NasConsDeck& f) {
         EXPECT_EQ(f.Set(5), (std::vector<int>{10, 11, 12, 13, 14}));
         EXPECT_EQ(f.Set(6), (std::vector<int>{1, 3, 4, 10, 11, 12, 13, 14}))
             << "over its continuation";
         // Were the second card merged into the first, this would be 2, 3, 4.
         EXPECT_EQ(f.Set(7), (std::vector<int>{4}));
       }},
      {"SPC1 THRU fixes components 1-3 of each node", "SPC1,3,123,1,THRU,4\n", "",
       [](NasConsDeck& f) {
         for (int g = 1; g <= 4; ++g) EXPECT_EQ(f.Tags(3, g), (std::vector<int>{1, 2, 3})) << g;
         EXPECT_TRUE(f.Tags(3, 10).empty());
       }},
      {"SPC1 lists nodes up to a blank; an unknown node is passed over",
       "SPC1,4,456,2,3,99,\nSPC1,4,1,2\n", "",
       [](NasConsDeck& f) {
         // Grid 2 is on both cards of set 4, so component 1 joins 4, 5, 6. SPC1 cards of one id
         // add up, whereas a second SET1 replaces the first.
         EXPECT_EQ(f.Tags(4, 2), (std::vector<int>{1, 4, 5, 6}));
         EXPECT_EQ(f.Tags(4, 3), (std::vector<int>{4, 5, 6}));
       }},
      {"SPC with values, SID 0 ignored", "SPC,2,1,3,0.5,2,0\nSPC,0,3,123\n", "",
       [](NasConsDeck& f) {
         double v = -1.0;
         EXPECT_EQ(f.Tags(2, 1, &v), (std::vector<int>{3}));
         EXPECT_DOUBLE_EQ(v, 0.5);
         EXPECT_EQ(f.Tags(2, 2).size(), 6u) << "component 0 is all six";
         // The card with SID 0 leaves no case behind, not even an empty one.
         EXPECT_EQ(f.Keys(f.p->rcases), (std::set<int>{2}));
       }},
      {"SPCD values stay in the restraint case of their set id", "SPCD,8,3,2,-0.25\n", "",
       [](NasConsDeck& f) {
         double v = 0.0;
         EXPECT_EQ(f.Tags(8, 3, &v), (std::vector<int>{2}));
         EXPECT_DOUBLE_EQ(v, -0.25);
       }},
      {"SUPORT in the restraint case of key 0", "SUPORT,1,12,2,3\n", "",
       [](NasConsDeck& f) {
         // The card holds pairs of grid and components: grid 1 with 12, grid 2 with 3.
         EXPECT_EQ(f.Tags(0, 1), (std::vector<int>{1, 2}));
         EXPECT_EQ(f.Tags(0, 2), (std::vector<int>{3}));
       }},
      {"heat transfer: component 1 is the temperature, 23 constrains nothing",
       "SPC,9,1,1,20.\nSPC,9,2,23,5.\n", "ANALYSIS = HEAT\n",
       [](NasConsDeck& f) {
         // Under heat transfer, component 1 is stored as tag 7, not as tag 1.
         EXPECT_EQ(f.Tags(9, 1), (std::vector<int>{7}));
         EXPECT_TRUE(f.Tags(9, 2).empty());
       }},
      {"MPC: a zero coefficient dropped, a second card the next equation",
       "MPC,20,1,1,1.0,2,3,0.0\n,,3,2,-2.5\nMPC,20,4,0,1.0\nMPC,21,1,1,0.\nMPC,0,1,1,1.\n", "",
       [](NasConsDeck& f) {
         const auto e1 = f.Mpc(20, 1);
         // Grid 2 had the zero coefficient. The term for grid 3 comes from the continuation line
         // and moves up into second place.
         EXPECT_EQ(e1.nodes, (std::vector<int>{1, 3}));
         EXPECT_EQ(e1.tags, (std::vector<int>{1, 2}));
         EXPECT_EQ(e1.coefs, (std::vector<double>{1.0, -2.5}));
         const auto e2 = f.Mpc(20, 2);
         EXPECT_EQ(e2.nodes, (std::vector<int>{4}));
         EXPECT_EQ(e2.tags, (std::vector<int>{1})) << "component 0 of a structure is dof 1";
         // Set 21 has just a zero coefficient and the other card has set id 0, so neither leaves a
         // key in the table.
         EXPECT_EQ(f.Keys(f.p->mcases), (std::set<int>{20})) << "no terms, no case";
       }},
      {"MPC in heat transfer: every term on the temperature", "MPC,22,1,3,1.0,2,0,-1.0\n",
       "ANALYSIS = HEAT\n",
       [](NasConsDeck& f) {
         EXPECT_EQ(f.Mpc(22, 1).tags, (std::vector<int>{7, 7}));
       }},
  };
  // A fresh deck is read for each case, so cards can't affect one another, and the trace names the
  // case in a failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasConsDeck f(c.cards, c.control);
    c.check(f);
  }
}

// A THRU range longer than the documented limit, or running backwards, is
// reported and skipped; the cards after it are read.
TEST(NASFilCons, OverlongRangesSkipped)
{
  NasConsDeck f(
      "SET1,5,1,THRU,2000000000\nSPC1,3,123,4,THRU,1\nPLOAD2,7,1.,1,THRU,1999999999\n"
      "SPC1,3,1,10\n");
  EXPECT_TRUE(f.ReportedStart("SET1 range skipped, 1 THRU 2000000000, line= 14, filename= "));
  EXPECT_TRUE(f.ReportedStart("SPC1 range skipped, 4 THRU 1, line= 15, filename= "));
  EXPECT_TRUE(f.ReportedStart("PLOAD2 range skipped, 1 THRU 1999999999, line= 16, filename= "));
  // The set itself exists although its range was skipped: a missing one would give {-1}.
  EXPECT_TRUE(f.Set(5).empty());
  // This card comes after the skipped ranges and shares set id 3 with one of them, so it shows
  // that reading went on.
  EXPECT_EQ(f.Tags(3, 10), (std::vector<int>{1}));
}

// Open combines the cases: SPCADD (listing itself, a missing set skipped)
// and MPCADD, which makes its set anew from the sets it lists.
TEST(NASFilCons, OpenCombinesCases)
{
  NasDeck f;
  ASSERT_EQ(f.Open(std::string(kNasReadHead) + kNasConsGrids +
                   "SPC1,1,1,1\nSPC1,2,2,2\nSPCADD,1,1,2,77\n"
                   "MPC,5,1,1,1.,2,1,-1.\nMPC,6,3,1,1.,4,1,-1.\nMPC,7,10,1,1.,11,1,-1.\n"
                   "MPCADD,7,5,6\nENDDATA\n"),
            0);
  auto* rc = NasConsDeck::Find<vis_RCase>(f.p->rcases, 1);
  ASSERT_NE(rc, nullptr);
  int ntags = 0, tags[8] = {};
  // Grid 2 is constrained by set 2 alone, so a tag found here in case 1 must have come through
  // SPCADD.
  vis_RCaseSPCTag(rc, f.NodeIndex(2), &ntags, tags);
  EXPECT_EQ(ntags, 1) << "set 2 added to set 1";
  auto* mc = NasConsDeck::Find<vis_MCase>(f.p->mcases, 7);
  ASSERT_NE(mc, nullptr);
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  // Keeping the equation between grids 10 and 11 would make this 3.
  EXPECT_EQ(maxindex, 2) << "sets 5 and 6, set 7's own equation replaced";
  // Case 2 gets a dataset of its own even though its constraints were also combined into case 1.
  EXPECT_GE(f.Dataset("REST.INDEX.T:1"), 0);
  EXPECT_GE(f.Dataset("REST.INDEX.T:2"), 0);
}

}  // namespace
