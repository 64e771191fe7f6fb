/*
 * Opens small Nastran decks and checks what their coordinate system, symmetry and contact cards
 * leave in the model. Each table row pairs card text with a lambda that inspects the result. The
 * loop puts a shared head and grids before the cards, opens the deck and only then runs the
 * lambda, which reads the model through the fixture.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Grids 1, 5 and 2 are not in line, so the CORD1R and CORD1C cards can use them as origin, z axis
// point and x-z plane point.
const char* kNasContactGrids =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nCQUAD4,1,1,1,2,3,4\n";

vsy_PropSet* NasContactFind(vsy_HashTable* t, int id)
{
  // Starts null so that a lookup that writes nothing yields null, which callers assert against
  // before reading the set.
  void* data = nullptr;
  vsy_HashTableLookup(t, id, &data);
  return static_cast<vsy_PropSet*>(data);
}

// Coordinate systems, symmetry and contact cards of small decks.
TEST(NASFilContact, SystemsSymmetryAndContact)
{
  const struct {
    const char* what;
    std::string cards;
    std::function<void(NasDeck&)> check;
  } cases[] = {
      {"CORD1R whose second G3B is 0 defines only the first system", "CORD1R,3,1,5,2,6,1,5,0\n",
       [](NasDeck& f) {
         const auto keys = f.Keys(f.p->csys);
         // System 3 must be present, or dropping the whole card would also pass.
         EXPECT_EQ(keys.count(3), 1u);
         EXPECT_EQ(keys.count(6), 0u);
       }},
      {"CORD1C defines both systems of the card", "CORD1C,3,1,5,2,6,1,5,2\n",
       [](NasDeck& f) {
         const auto keys = f.Keys(f.p->csys);
         EXPECT_EQ(keys.count(3) + keys.count(6), 2u);
       }},
      {"a grid in a CORD2C system lands in global coordinates",
       "CORD2C,1,,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\nGRID,9,1,2.,90.,5.\n",
       [](NasDeck& f) {
         const auto xyz = f.Coords(9);
         // Radius 2 at 90 degrees gives x = 2 cos 90 = 0 and y = 2 sin 90 = 2; z stays 5.
         EXPECT_NEAR(xyz[0], 0.0, 1e-6);
         EXPECT_NEAR(xyz[1], 2.0, 1e-6);
         EXPECT_NEAR(xyz[2], 5.0, 1e-6);
       }},
      {"a second CORD2R of an id redefines the system",
       "CORD2R,2,,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\nCORD2R,2,,10.,0.,0.,10.,0.,1.\n,11.,0.,0.\n"
       "GRID,10,2,1.,0.,0.\n",
       [](NasDeck& f) { EXPECT_NEAR(f.Coords(10)[0], 11.0, 1e-6); }},
      {"BCPARA ERROR sets the tolerance", "BCPARA,0,NLGLUE,1,ERROR,0.01\n",
       [](NasDeck& f) { EXPECT_DOUBLE_EQ(f.p->bcparaerror, 0.01); }},
      {"BCPARA without ERROR leaves it", "BCPARA,0,NLGLUE,1\n",
       [](NasDeck& f) { EXPECT_DOUBLE_EQ(f.p->bcparaerror, 0.0); }},
      {"BCPROP keeps its property ids, passing over words", "BCPROP,7,1,2,ALL,3\n",
       [](NasDeck& f) {
         vsy_PropSet* set = NasContactFind(f.p->bcprops, 7);
         ASSERT_NE(set, nullptr);
         char com[16] = {};
         vsy_PropSetGetString(set, "com", sizeof com, com);
         EXPECT_STREQ(com, "BCPROP");
         int pids[4] = {};
         vsy_PropSetGetIntegerv(set, "pid", 4, pids);
         // The ids close up over ALL, leaving no gap; the fourth slot is not compared.
         EXPECT_EQ(std::vector<int>(pids, pids + 3), (std::vector<int>{1, 2, 3}));
         EXPECT_EQ(f.p->numbcprop, 1);
       }},
      {"BCBODY keeps its words and set id", "BCBODY,4,3D,DEFORM,12\n",
       [](NasDeck& f) {
         vsy_PropSet* set = NasContactFind(f.p->bcbodies, 4);
         ASSERT_NE(set, nullptr);
         char behav[32] = {};
         vsy_PropSetGetString(set, "behav", sizeof behav, behav);
         EXPECT_STREQ(behav, "DEFORM");
         int bsid = 0;
         vsy_PropSetGetInteger(set, "bsid", &bsid);
         EXPECT_EQ(bsid, 12);
       }},
      {"CYSYM sets the number of cyclic sectors", "CYSYM,12,ROT\n",
       [](NasDeck& f) {
         int n = 0;
         vis_GPropValueInteger(f.p->gprop, 10, &n);
         EXPECT_EQ(n, 12);
       }},
  };
  for (const auto& c : cases) {
    // A new deck per case keeps one case's tolerance and tables out of the next.
    NasDeck f;
    ASSERT_EQ(f.Open(std::string(kNasReadHead) + kNasContactGrids + c.cards + "ENDDATA\n"), 0)
        << c.what << (f.reports.empty() ? "" : f.reports.back().message);
    SCOPED_TRACE(c.what);
    // A failed ASSERT inside the lambda leaves only the lambda, so the check below and the later
    // cases still run.
    c.check(f);
    EXPECT_EQ(f.p->numunrec, 0) << "each card read by one pass only";
  }
}

}  // namespace
