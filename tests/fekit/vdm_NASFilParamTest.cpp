/*
 * Feeds short Nastran decks through the reader and checks what EIGRL, NLPARM and PARAM leave on
 * the subcases and the global property. A deck is joined from control text, a fixed one-rod bulk
 * part and the cards under test, and it is read in the fixture's constructor. The checks then go
 * through helpers that test a value's flag before they fetch it, so an unset value can be told
 * from a zero. Values are addressed by integer type codes, and negative code ranges reach the user
 * parameters.
 */
#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_GProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Starts with BEGIN BULK and ends in a newline, so control text that ends in a newline can go
// before it and further cards after it.
const char* kNasParBulk =
    "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nCROD,1,1,1,2\nPROD,1,1,1.\n";

struct NasParDeck : NasDeck {
  NasParDeck(const std::string& control, const std::string& cards)
  {
    // A non-fatal check is used because the fatal ASSERT macros return from the function, which a
    // constructor does not allow. The empty test matters too, as back() on an empty vector is
    // undefined.
    EXPECT_EQ(Open(control + kNasParBulk + cards + "ENDDATA\n"), 0)
        << (reports.empty() ? "" : reports.back().message);
  }
  // Positions count from 1: the tests read 1 for the first subcase and 2 for the second.
  vis_SProp* At(int position)
  {
    void* sp = nullptr;
    vsy_ListGet(p->sprops, position, &sp);
    return static_cast<vis_SProp*>(sp);
  }
  bool Has(int position, int type)
  {
    int flag = 0;
    // With no subcase at the position the flag keeps its 0, so a missing subcase reads as a value
    // that is not set.
    if (vis_SProp* sp = At(position)) vis_SPropValueFlag(sp, type, &flag);
    return flag != 0;
  }
  int Int(int position, int type)
  {
    // The getter takes a bare pointer and may write several values, hence the room for 64. An
    // unset type returns -999, which no case expects, so it cannot pass for a real 0.
    std::vector<int> v(64, -999);
    if (Has(position, type)) vis_SPropValueInteger(At(position), type, v.data());
    return v[0];
  }
  double Real(int position, int type)
  {
    std::vector<double> v(64, -999.0);
    if (Has(position, type)) vis_SPropValueDouble(At(position), type, v.data());
    return v[0];
  }
  // The user values of the first subcase: name and data type.
  std::vector<std::pair<std::string, int>> Users()
  {
    std::vector<std::pair<std::string, int>> u;
    // If the count is not set, Int gives -999 and the loop does not run, which leaves the list
    // empty.
    const int n = Int(1, 59);
    for (int k = 0; k < n; ++k) {
      char name[81] = {};
      int type = 0;
      // The index is added to a negative base: -3000000 for names, -4000000 for data types, and
      // -5000000 for the values read further down. For k = 2 the name code is -2999998.
      vis_SPropValueString(At(1), k - 3000000, name);
      vis_SPropValueInteger(At(1), k - 4000000, &type);
      u.emplace_back(name, type);
    }
    return u;
  }
};

// EIGRL on modal and buckling subcases, NLPARM on the current subcase.
TEST(NASFilParam, EigenvalueAndNonlinearSettings)
{
  const struct {
    const char* what;
    std::string control, cards;
    std::function<void(NasParDeck&)> check;
  } cases[] = {
      {"EIGRL in a static subcase changes nothing", "SOL 101\nCEND\n", "EIGRL,1,0.,100.\n",
       [](NasParDeck& f) {
         // The flag is tested, not the value, because the card must leave these types unset.
         EXPECT_FALSE(f.Has(1, 34));
         EXPECT_FALSE(f.Has(1, 11));
       }},
      {"EIGRL with a range and no count: interval type 1", "SOL 103\nCEND\n", "EIGRL,1,0.,100.\n",
       [](NasParDeck& f) {
         EXPECT_EQ(f.Int(1, 34), 1);
         EXPECT_EQ(f.Real(1, 11), 0.0);
         EXPECT_EQ(f.Real(1, 12), 100.0);
         EXPECT_EQ(f.Int(1, 38), 6);
         EXPECT_EQ(f.Int(1, 39), 7);  // modal: mass normalised
       }},
      {"EIGRL with a count and no upper bound: type 2", "SOL SEMODES\nCEND\n",
       "EIGRL,1,0.,,10,,8,,MAX\n",
       [](NasParDeck& f) {
         EXPECT_EQ(f.Int(1, 34), 2);
         EXPECT_EQ(f.Int(1, 1), 10);
         // A blank upper bound stays unset and is not stored as 0.
         EXPECT_FALSE(f.Has(1, 12));
         EXPECT_EQ(f.Int(1, 40), 8);
         EXPECT_EQ(f.Int(1, 39), 8);
       }},
      {"EIGRL for buckling without bounds: type 3, shift 0, solver 5",
       "SOL 105\nCEND\nSUBCASE 1\nLOAD = 1\nSUBCASE 2\n", "EIGRL,1,,,4\n",
       [](NasParDeck& f) {
         // The eigenvalue settings go to the second subcase; the first, which carries the load,
         // must stay without them.
         EXPECT_EQ(f.Int(2, 34), 3);
         EXPECT_EQ(f.Real(2, 13), 0.0);
         EXPECT_EQ(f.Int(2, 38), 5);
         EXPECT_EQ(f.Int(2, 1), 4);
         EXPECT_EQ(f.Int(2, 39), 8);
         EXPECT_FALSE(f.Has(1, 34));
       }},
      {"NLPARM with 10 increments and no INTOUT", "SOL 106\nCEND\n", "NLPARM,1,10\n",
       [](NasParDeck& f) {
         // The stored value is the step, not the count: 1 / 10 = 0.1.
         EXPECT_NEAR(f.Real(1, 6), 0.1, 1e-7);
         EXPECT_EQ(f.Int(1, 26), 0);
         EXPECT_EQ(f.Int(1, 16), 1);
         EXPECT_EQ(f.Real(1, 7), 1.0);
       }},
      {"NLPARM with INTOUT YES, and a blank count", "SOL 106\nCEND\n", "NLPARM,1,,,,,,,YES\n",
       [](NasParDeck& f) {
         // A blank count acts as one increment, so the step is the whole 1.0.
         EXPECT_EQ(f.Real(1, 6), 1.0);
         EXPECT_EQ(f.Int(1, 26), 1);
       }},
  };
  for (const auto& c : cases) {
    NasParDeck f(c.control, c.cards);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.p->numunrec, 0);
    c.check(f);
  }
}

// PARAM: the values it sets on the subcases and the global property, and
// every parameter kept on the first subcase by its kind.
TEST(NASFilParam, ParametersAndUserValues)
{
  NasParDeck f("SOL 103\nCEND\nSUBCASE 1\nSUBCASE 2\n",
               "PARAM,WTMASS,0.00259\nPARAM,POST,-1\nPARAM,AUTOSPC,NO\nPARAM,LFREQ,0.5\n"
               "PARAM,SIGMA,5.67e-8\nPARAM,TABS,273.15\nPARAM,COUPMASS,1\nPARAM,INREL,-2\n"
               "PARAM,UNITSYS,N-MM-K\n");
  for (int pos = 1; pos <= 2; ++pos) {
    // The cards stand in the bulk data, outside both subcases, so both must receive the values.
    EXPECT_EQ(f.Real(pos, 37), 0.00259) << pos;
    EXPECT_EQ(f.Int(pos, 17), 0) << pos;  // COUPMASS 1: consistent mass
    EXPECT_EQ(f.Int(pos, 24), 1) << pos;
  }
  // Data types are 1 for integer, 2 for real and 3 for text. The order is that of the deck, and
  // SIGMA and TABS are absent because they go to the global property.
  const std::vector<std::pair<std::string, int>> want = {
      {"WTMASS", 2},   {"POST", 1},  {"AUTOSPC", 3}, {"LFREQ", 2},
      {"COUPMASS", 1}, {"INREL", 1}, {"UNITSYS", 3}};
  EXPECT_EQ(f.Users(), want);
  int post = 0;
  // The index is the place in the list above, from 0: POST is 1 and AUTOSPC is 2.
  vis_SPropValueInteger(f.At(1), 1 - 5000000, &post);
  EXPECT_EQ(post, -1);
  char text[9] = {};
  vis_SPropValueString(f.At(1), 2 - 5000000, text);
  EXPECT_STREQ(text, "NO");
  double sigma = 0.0, tabs = 0.0;
  vis_GPropValueDouble(f.p->gprop, 13, &sigma);
  vis_GPropValueDouble(f.p->gprop, 14, &tabs);
  EXPECT_EQ(sigma, 5.67e-8);
  EXPECT_EQ(tabs, 273.15);
  ASSERT_NE(f.p->units, nullptr);
  EXPECT_GE(f.Dataset("UNITS.T"), 0);
  // a deck without UNITSYS declares no unit system
  NasParDeck g("SOL 101\nCEND\n", "PARAM,POST,-1\n");
  EXPECT_EQ(g.p->units, nullptr);
  EXPECT_LT(g.Dataset("UNITS.T"), 0);
}

}  // namespace
