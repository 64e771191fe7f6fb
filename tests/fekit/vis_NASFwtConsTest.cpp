// The bulk-data writer's restraints, multipoint constraints and initial
// conditions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NasDeckFixture.h"
#include "NasFwtTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ICase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt_p.h"

namespace {

using nasfwttest::Block;
using nasfwttest::Mesh;

// A mesh of four nodes (ids 101 to 104) with one case of each table, key 5.
struct ConsDeck : Mesh {
  vis_RCase* rc = vis_RCaseBegin();
  vis_MCase* mc = vis_MCaseBegin();
  vis_ICase* ic = vis_ICaseBegin();
  vsy_HashTable* tables[3] = {vsy_HashTableBegin(), vsy_HashTableBegin(), vsy_HashTableBegin()};
  // The base mesh is built first, with four nodes and no elements. The three empty cases and their
  // tables come next as members, so they exist when the body files them under key 5 and hands the
  // tables to the model.
  ConsDeck() : Mesh(4, 0)
  {
    vsy_HashTableInsert(tables[0], 5, rc);
    vsy_HashTableInsert(tables[1], 5, mc);
    vsy_HashTableInsert(tables[2], 5, ic);
    vis_ModelSetHashTable(model, 2330, tables[0]);
    vis_ModelSetHashTable(model, 2550, tables[1]);
    vis_ModelSetHashTable(model, 2340, tables[2]);
  }
  ~ConsDeck()
  {
    // The model is given these objects without taking over their release here, so the fixture ends
    // the three tables and three cases it began, once each.
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
    vis_RCaseEnd(rc);
    vis_MCaseEnd(mc);
    vis_ICaseEnd(ic);
  }
  // Kind 1 fixes a tag and takes no value, hence the null pointer. Kind 2 below prescribes one and
  // passes its address.
  void Fix(int node, int tag) { vis_RCaseSetSPCdv(rc, node, tag, 1, nullptr, 0); }
  void Prescribe(int node, int tag, double v) { vis_RCaseSetSPCdv(rc, node, tag, 2, &v, 0); }
};

TEST(NASFwtCons, RestraintCards)
{
  struct Case {
    const char* name;
    std::function<void(ConsDeck&)> make;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"three fixed tags",
       [](ConsDeck& d) {
         for (int tag : {1, 2, 3}) d.Fix(1, tag);
       },
       {"SPC1           5     123     101"}},
      {"two prescribed groups",
       [](ConsDeck& d) {
         d.Prescribe(1, 1, 0.5);
         d.Prescribe(1, 2, 0.5);
         d.Prescribe(1, 3, 0.7);
       },
       {"SPC            5     101     12      .5 ", "SPC            5     101      3      .7 "}},
      {"a fixed tag inside a prescribed group",
       [](ConsDeck& d) {
         // Tags 1 and 3 share the value 2.0 and go on one card as components 13, although fixed
         // tag 2 lies between them. Cards follow the lowest tag of each group: 13, then the SPC1
         // for 2, then 4.
         d.Prescribe(2, 1, 2.0);
         d.Fix(2, 2);
         d.Prescribe(2, 3, 2.0);
         d.Prescribe(2, 4, 1.0);
       },
       {"SPC            5     102     13      2. ", "SPC1           5       2     102",
        "SPC            5     102      4      1. "}},
      {"fixed then prescribed",
       [](ConsDeck& d) {
         d.Fix(3, 1);
         d.Prescribe(3, 2, 1.0);
       },
       {"SPC1           5       1     103", "SPC            5     103      2      1. "}},
      {"temperature as component 1, each component once",
       [](ConsDeck& d) {
         // Tag 7 is written as component 1, which tag 1 has already given, so the digits are 1 and
         // not 11.
         d.Fix(1, 1);
         d.Fix(1, 7);
       },
       {"SPC1           5       1     101"}},
      {"tags the deck has no component for are left out",
       [](ConsDeck& d) {
         for (int tag = 1; tag <= 12; ++tag) d.Fix(1, tag);
       },
       {"SPC1           5  123456     101"}},
      {"a node that does not exist",
       [](ConsDeck& d) {
         // Setting association 0 of a node to zero makes it count as not existing, so its
         // restraint must yield no card.
         vis_ConnectSetNodeAssoc(d.c, 0, 4, 0);
         d.Fix(4, 1);
       },
       {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ConsDeck d;
    t.make(d);
    EXPECT_EQ(Block(d.Write(), "$          Restraints"), t.lines);
  }
}

TEST(NASFwtCons, MultipointConstraints)
{
  ConsDeck d;
  // A node that does not exist is still a term.
  vis_ConnectSetNodeAssoc(d.c, 0, 4, 0);
  // Node 4 has tag 7, so the third term comes out as grid 104, component 1, with 2.1e5 written as
  // 2.10000000E+005.
  const int nodes[3] = {1, 2, 4}, tags[3] = {1, 2, 7};
  const double coefs[3] = {1.0, -0.5, 2.1e5};
  vis_MCaseSetMPCdv(d.mc, 1, 3, nodes, tags, coefs, 0.0);
  // The count of 2 makes this second equation use just the first two entries of the same arrays.
  // Its last line therefore ends after the coefficient, while the three-term equation keeps a
  // blank field there before its next continuation.
  vis_MCaseSetMPCdv(d.mc, 2, 2, nodes, tags, coefs, 0.0);
  // A connection is not an equation.
  const int pair[2] = {1, 3};
  vis_MCaseSetCon(d.mc, 3, 2, pair);
  const std::vector<std::string> expected = {
      "MPC*                   5             101               1 1.00000000E+000",
      "*                    102               2-5.00000000E-001                ",
      "*                                    104               1 2.10000000E+005",
      "MPC*                   5             101               1 1.00000000E+000",
      "*                    102               2-5.00000000E-001",
  };
  EXPECT_EQ(Block(d.Write(), "$          Multipoint constraints"), expected);
}

TEST(NASFwtCons, InitialConditions)
{
  ConsDeck d;
  const int two = 2, seven = 7, three[2] = {1, 3};
  const double v3 = 3.0, t20 = 20.0, u[2] = {0.25, 0.0};
  // Type 2 fills the last TIC column and type 1 the one before it, or a TEMP card for tag 7. Node
  // 2 is set before node 1, yet the cards come out in node order.
  vis_ICaseSetSPVdv(d.ic, 2, 2, 1, &two, &v3);
  vis_ICaseSetSPVdv(d.ic, 1, 1, 1, &seven, &t20);
  // Tags 1 and 3 get 0.25 and 0.0. The zero value produces no card, so node 3 has a single TIC
  // line.
  vis_ICaseSetSPVdv(d.ic, 3, 1, 2, three, u);
  vis_ConnectSetNodeAssoc(d.c, 0, 4, 0);
  vis_ICaseSetSPVdv(d.ic, 4, 1, 1, &seven, &t20);
  const std::vector<std::string> expected = {
      "TEMP           5     101    20. ",
      "TIC            5     102       2     0.      3. ",
      "TIC            5     103       1    .25      0. ",
  };
  // The writer is driven directly instead of through Write(), because maxtempset must be read from
  // it before it is ended.
  vis_NASFwt* w = vis_NASFwtBegin();
  vis_NASFwtWriteModel(w, d.model, d.dir.File("ic.bdf").c_str());
  EXPECT_EQ(vis_NASFwtError(w), 0);
  EXPECT_EQ(Block(kittest::TempDir::Read(d.dir.File("ic.bdf")), "$          Initial conditions"),
            expected);
  // The temperature set takes the case's id as the highest so far.
  EXPECT_EQ(w->maxtempset, 5);
  vis_NASFwtEnd(w);
}

TEST(NASFwtCons, RestraintsReadBack)
{
  ConsDeck d;
  d.Elem(1, 2, 0, 0, {1, 2, 3}, 2, 1, 1);
  for (int tag : {1, 2, 3}) d.Fix(1, tag);
  d.Prescribe(2, 3, 0.125);
  const std::string text = d.Write();
  NasDeck f;
  ASSERT_EQ(f.Open(text), 0) << f.reports.back().message;
  void* found = nullptr;
  vsy_HashTableLookup(f.p->rcases, 5, &found);
  ASSERT_NE(found, nullptr);
  auto* rc = static_cast<vis_RCase*>(found);
  int n = 0, tags[32];
  // The single card with components 123 must split again into three tags. The node is looked up by
  // its id, 101, since the reader assigns its own indices.
  vis_RCaseSPCTag(rc, f.NodeIndex(101), &n, tags);
  EXPECT_EQ(std::vector<int>(tags, tags + n), (std::vector<int>{1, 2, 3}));
  int kind = 0, master = 0;
  double value[2] = {0, 0};
  vis_RCaseSPCdv(rc, f.NodeIndex(102), 3, &kind, value, &master);
  // Kind 2 is what Prescribe sets. The value 0.125 is exact in binary and short enough for an
  // eight-column field, so it can be compared without allowing for cut digits.
  EXPECT_EQ(kind, 2);
  EXPECT_DOUBLE_EQ(value[0], 0.125);
}

}  // namespace
