/*
 * Checks how CWELD and CFAST cards become elements, and which end datasets a patch weld leaves
 * behind. The first test reads small decks through NasWeldDeck and looks at node counts,
 * associations, flags and reports. The second opens decks in full and compares the declared
 * datasets with those same associations. Both put the case's cards after a shared set of grids,
 * and both rely on elements being numbered from 1 in card order.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Grids 1 to 4 and 5 to 8 are the lower and upper faces of a unit cube, so each face can serve as
// a patch. Grid 9 is its centre, which most cases name as GS.
const char* kNasWeldGrids =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "GRID,9,,.5,.5,.5\n";

// The weld or fastener registered last: node count and, for patch welds,
// the end topologies (associations 26, 27) and connections (28, 29).
struct NasWeldDeck : NasDeck {
  explicit NasWeldDeck(const std::string& cards)
  {
    // EXPECT does not stop the case when the read fails, so the check still runs; the cards and
    // last report are printed to identify the deck.
    EXPECT_EQ(ReadOnly("BEGIN BULK\n" + std::string(kNasWeldGrids) + cards + "ENDDATA\n"), 0)
        << cards << (reports.empty() ? "" : reports.back().message);
  }
  int Elements()
  {
    int n = 0;
    vdm_NASFilGetNumEntities(p, 4, &n);
    return n;
  }
};

// Welds and fasteners in each of their forms.
TEST(NASFilWeld, FormsOfWeldsAndFasteners)
{
  const struct {
    const char* what;
    std::string cards;
    // An ASSERT inside a check returns from that lambda alone, so the remaining cases still run.
    std::function<void(NasWeldDeck&)> check;
  } cases[] = {
      {"a deck of GRIDID welds only opens; QT: four and three nodes",
       "CWELD,20,5,9,GRIDID,,,QT\n,1,2,3,4\n,5,6,7\n",
       [](NasWeldDeck& f) {
         ASSERT_EQ(f.Elements(), 1);
         // Four grids of the first patch plus three of the second; GS is not among the seven.
         EXPECT_EQ(f.ElemNodeCount(1), 7);
         EXPECT_EQ(f.p->haveendtopo, 1);
         EXPECT_EQ(f.Assoc(28, 1), 9) << "blank GA becomes GS";
       }},
      {"GRIDID Q with eight nodes: the eight and GS", "CWELD,20,5,9,GRIDID,,,Q\n,1,2,3,4,5,6,7,8\n",
       [](NasWeldDeck& f) {
         ASSERT_EQ(f.Elements(), 1);
         EXPECT_EQ(f.ElemNodeCount(1), 9);
         EXPECT_EQ(f.p->haveendcon, 0) << "GA and GB stay as read";
       }},
      {"ELPAT with blank GA and GB: GS at both ends",
       "CQUAD4,1,1,1,2,3,4\nCQUAD4,2,1,5,6,7,8\nCWELD,20,5,9,ELPAT\n,1,2\n",
       [](NasWeldDeck& f) {
         // The two quads come first, so the weld is element 3; its eight nodes are four from each
         // quad.
         ASSERT_EQ(f.Elements(), 3);
         EXPECT_EQ(f.ElemNodeCount(3), 8);
         EXPECT_EQ(f.Assoc(28, 3), 9);
         EXPECT_EQ(f.Assoc(29, 3), 9);
         EXPECT_EQ(f.p->haveendcon, 1);
       }},
      {"ELEMID naming an undefined element is reported and skipped",
       "CQUAD4,1,1,1,2,3,4\nCWELD,20,5,9,ELEMID\n,1,77\nCWELD,21,5,9,ALIGN,1,2\n",
       [](NasWeldDeck& f) {
         EXPECT_EQ(f.Elements(), 2) << "the next weld is still read";
         EXPECT_TRUE(f.Reported("Undefined element, weld= 20, element= 77"));
       }},
      {"a TYPE or SPTYP of none of the words, or an empty patch, is logged",
       "CQUAD4,1,1,1,2,3,4\nCWELD,20,5,9,WHAT,1,2\nCWELD,21,5,9,GRIDID,,,X\n,1,2,3\n"
       "CWELD,22,5,9,GRIDID,,,QT\nCWELD,23,5,9,GRIDID,,,QT\n,1,2,3,4\n",
       [](NasWeldDeck& f) {
         EXPECT_EQ(f.Elements(), 1) << "patches without grids register nothing";
         // One for each weld: unknown TYPE, unknown SPTYP, no patch at all, and QT with its second
         // patch absent. The one element left is the quad.
         EXPECT_EQ(f.p->numunrec, 4);
       }},
      {"PARTPAT: a line on GS when GA and GB are blank",
       "CQUAD4,1,1,1,2,3,4\nCWELD,20,5,9,PARTPAT\n",
       [](NasWeldDeck& f) {
         ASSERT_EQ(f.Elements(), 2);
         EXPECT_EQ(f.ElemNodeCount(2), 2);
       }},
      {"CFAST on GS, on GA and GB, or on nothing",
       "CQUAD4,1,1,1,2,3,4\nCFAST,30,5,PROP,1,2,9\nCFAST,31,5,PROP,1,2,,3,4\nCFAST,32,5,PROP\n",
       [](NasWeldDeck& f) {
         // The quad, CFAST 30 and CFAST 31; CFAST 32 names no grid and adds no element.
         ASSERT_EQ(f.Elements(), 3);
         EXPECT_EQ(f.ElemNodeCount(2), 1);
         EXPECT_EQ(f.ElemNodeCount(3), 2);
       }},
  };
  for (const auto& c : cases) {
    NasWeldDeck f(c.cards);
    SCOPED_TRACE(c.what);
    c.check(f);
  }
}

// Open declares the end topologies where a patch weld was read and the end
// connections where such a weld has GA or GB, each with the weld's values.
TEST(NASFilWeld, OpenDeclaresEndDatasets)
{
  const struct {
    const char* what;
    std::string cards;
    bool topo, con;
  } cases[] = {
      {"ELPAT: topologies and connections",
       "CQUAD4,1,1,1,2,3,4\nCQUAD4,2,1,5,6,7,8\nCWELD,20,5,9,ELPAT\n,1,2\n", true, true},
      {"GRIDID Q: topologies only", "CQUAD4,1,1,1,2,3,4\nCWELD,20,5,9,GRIDID,,,Q\n,1,2,3,4\n", true,
       false},
      {"ALIGN: a line, no patch", "CQUAD4,1,1,1,2,3,4\nCWELD,20,5,9,ALIGN,1,2\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    // Unlike in the checks above, a failure here ends the whole test.
    ASSERT_EQ(f.Open("BEGIN BULK\n" + std::string(kNasWeldGrids) + c.cards + "ENDDATA\n"), 0);
    int n = 0;
    vdm_NASFilGetNumEntities(f.p, 4, &n);
    for (const char* name : {"ENDA.TOPO.E", "ENDB.TOPO.E"})
      EXPECT_EQ(f.Dataset(name) >= 0, c.topo) << name;
    for (const char* name : {"ENDA.CON.E", "ENDB.CON.E"})
      EXPECT_EQ(f.Dataset(name) >= 0, c.con) << name;
    const struct {
      const char* name;
      int assoc;
    } ends[] = {{"ENDA.TOPO.E", 26}, {"ENDB.TOPO.E", 27}, {"ENDA.CON.E", 28}, {"ENDB.CON.E", 29}};
    for (const auto& end : ends) {
      const std::vector<int> v = f.Read<int>(end.name);
      // An absent dataset has no values to compare; the loops above have already checked whether
      // it should exist.
      if (v.empty()) continue;
      ASSERT_EQ(v.size(), size_t(n)) << end.name;
      // The weld is the last card of each deck, hence entity n at index n - 1: for ELPAT, n is 3
      // and the value is v[2].
      EXPECT_NE(v[size_t(n - 1)], 0) << end.name << " the weld";
      for (int e = 1; e <= n; ++e) EXPECT_EQ(v[size_t(e - 1)], f.Assoc(end.assoc, e)) << end.name;
    }
  }
}

}  // namespace
