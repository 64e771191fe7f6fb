#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* kNasWeldGrids =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "GRID,9,,.5,.5,.5\n";

// The weld or fastener registered last: node count and, for patch welds,
// the end topologies (associations 26, 27) and connections (28, 29).
struct NasWeldDeck : NasDeck {
  explicit NasWeldDeck(const std::string& cards)
  {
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
    std::function<void(NasWeldDeck&)> check;
  } cases[] = {
      {"a deck of GRIDID welds only opens; QT: four and three nodes",
       "CWELD,20,5,9,GRIDID,,,QT\n,1,2,3,4\n,5,6,7\n",
       [](NasWeldDeck& f) {
         ASSERT_EQ(f.Elements(), 1);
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

}  // namespace
