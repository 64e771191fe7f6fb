#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASElemTable.h"

#include "NasDeckFixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

using kittest::TempDir;

namespace {

// Each real deck through the binding and the library manager: the node and
// element counts, a grid as the deck writes it, the included file's element
// set, the parameter datasets read back.
TEST(NASFilRead, RealDecksLoad)
{
  // The catalogue counts GRID cards and the structural element cards; the
  // model also holds the scalar points (SPOINT 100 THRU 102), the PLOTEL and
  // the CONM2 masses of static_elements, and the CONM2 masses of
  // sdr11se_s2dclg.
  const struct {
    const char* file;
    int nodes, elements;
    std::set<int> rcases, lcases;  // as the deck's SPC1, SPCADD, FORCE, LOAD cards say
    int gid;
    double xyz[3];
  } decks[] = {
      {"static_elements.bdf", 40 + 3, 46 + 1 + 2, {2, 123456}, {10000, 123458}, 2, {1.0, 0.0, 0.0}},
      // its six CHBDYE boundary surfaces besides the one structural element
      {"time_thermal_elements.bdf", 9, 1 + 6, {}, {20}, 0, {0, 0, 0}},
      {"9zk6b5uuo.bdf",
       117,
       36,
       {1, 2, 3, 4, 5, 6},
       {1, 2, 3, 4, 5, 6},
       2,
       {1.9999999699630, 0.0, 0.0}},
      // GRID PS constraints are these decks' only restraint case
      {"bar1.dat", 4, 3, {1}, {1}, 4, {0.0, 0.0, 1000.0}},
      {"bar_static_large.bdf", 2, 1, {1}, {10}, 2, {100.0, 0.0, 0.0}},
      {"cquad4_pcomp.bdf", 4, 1, {101}, {1992, 1993, 1994}, 0, {0, 0, 0}},
      {"cshear.bdf", 4, 5, {101}, {1992}, 1012, {50.0, 0.0, 0.0}},
  };
  for (const auto& d : decks) {
    const std::string path = NasReadRealDir() + d.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    NasDeck f;
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_NASFilDataFun(f.p, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 18);
    ASSERT_EQ(vdm_DataFunError(df), 0)
        << d.file << " " << f.reports.size() << (f.reports.empty() ? "" : f.reports[0].message);
    EXPECT_EQ(f.ReadStatus(), 3) << d.file;
    int nodes = 0, elements = 0;
    vdm_NASFilGetNumEntities(f.p, 1, &nodes);
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    EXPECT_EQ(nodes, d.nodes) << d.file;
    EXPECT_EQ(elements, d.elements) << d.file;
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    EXPECT_EQ(vdm_LManError(lman), 0) << d.file;
    void* obj = nullptr;
    vis_ModelGetObject(model, 2080, &obj);
    ASSERT_NE(obj, nullptr) << d.file;
    int n = 0;
    vis_ConnectNumber(static_cast<vis_Connect*>(obj), SYS_ELEM, &n);
    EXPECT_EQ(n, d.elements) << d.file;
    const std::vector<int> w = f.Params();
    EXPECT_EQ(w[0], d.nodes) << d.file;
    EXPECT_EQ(w[1], d.elements) << d.file;
    EXPECT_EQ(w[2], 3) << d.file;
    EXPECT_EQ(f.Keys(f.p->rcases), d.rcases) << d.file;
    EXPECT_EQ(f.Keys(f.p->lcases), d.lcases) << d.file;
    for (int id : d.rcases)
      EXPECT_GE(f.Dataset("REST.INDEX.T:" + std::to_string(id)), 0) << d.file << " " << id;
    EXPECT_EQ(w[13], 18) << d.file;
    if (d.gid) {
      const std::vector<double> xyz = f.Coords(d.gid);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], d.xyz[k], 1e-5) << d.file << " " << k;
    }
    // what is left unrecognised are cards no handler reads
    std::vector<char*> commands(size_t(f.p->numunrec) + 1, nullptr);
    const int unrec = vdm_NASFilGetStringPtr(f.p, -5, commands.data());
    static const std::set<std::string> handled = {
        "SET1",   "SPC",    "SPC1",   "SPCD",   "SUPORT", "SPCADD", "MPCADD", "MPC",
        "FORCE",  "FORCE1", "FORCE2", "MOMENT", "GRAV",   "RFORCE", "SLOAD",  "PLOAD",
        "PLOAD1", "PLOAD2", "PLOAD4", "TEMP",   "TEMPD",  "QBDY1",  "QVOL",   "LOAD",
        "RBE2",   "RBE3",   "RBAR",   "CHBDYE", "CHBDYG", "CHBDYP", "CONV",   "RADBC",
        "PCONV",  "PHBDY",  "CORD2R", "CORD2C", "CORD2S", "CORD1R", "CYSYM",  "BCPROP"};
    for (int k = 0; k < unrec; ++k)
      if (commands[size_t(k)])
        EXPECT_EQ(handled.count(commands[size_t(k)]), 0u) << d.file << " " << commands[size_t(k)];
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
  }
}

}  // namespace

namespace {

std::string NasReadGrids()
{
  return "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
         "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n";
}

// Decks that open: counts, and a check of what the deck says.
TEST(NASFilRead, FixtureDecks)
{
  const std::string head = kNasReadHead;
  const std::string grids = NasReadGrids();
  const struct {
    const char* what;
    std::string deck;
    int nodes, elements;
    void (*check)(NasDeck&);
  } cases[] = {
      {"bulk only, cards before the first GRID read again", "CQUAD4,1,1,1,2,3,4\n" + grids, 8, 1,
       [](NasDeck& f) { EXPECT_EQ(f.ElemNodeCount(1), 4); }},
      {"duplicate GRID keeps the first", head + grids + "GRID,1,,9.,9.,9.\nCTRIA3,1,1,1,2,3\n", 8,
       1,
       [](NasDeck& f) {
         EXPECT_EQ(f.Coords(1), (std::vector<double>{0.0, 0.0, 0.0}));
       }},
      {"GRDSET defaults a blank CP and PS", head + "GRDSET,,,,,,,345\n" + grids + "CROD,1,1,1,2\n",
       8, 1, [](NasDeck& f) { EXPECT_GE(f.Dataset("REST.INDEX.T:1"), 0); }},
      {"SPOINT THRU, a list, and an id of a GRID",
       head + grids + "SPOINT,10,THRU,13\nSPOINT,20,22,1\nCELAS2,1,5.,10,,11\n", 8 + 4 + 2, 1,
       [](NasDeck& f) {
         EXPECT_GT(f.NodeIndex(13), 0);
         EXPECT_GT(f.NodeIndex(22), 0);
         EXPECT_GE(f.Dataset("NODE.TYPE.N"), 0);
       }},
      {"springs on undefined points make scalar points",
       head + grids + "CELAS2,1,5.,101,,102\nCDAMP2,2,1.,101\n", 8 + 2, 2,
       [](NasDeck& f) { EXPECT_GT(f.NodeIndex(102), 0); }},
      {"CHEXA with 8 of its 20 nodes is linear", head + grids + "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n", 8,
       1, [](NasDeck& f) { EXPECT_EQ(f.ElemNodeCount(1), 8); }},
      {"CHEXA with its mid-side slots blank",
       head + grids + "CHEXA,1,1,1,2,3,4,5,6\n,7,8,,,,,,\n,,,,,,,,\n", 8, 1,
       [](NasDeck& f) { EXPECT_EQ(f.ElemNodeCount(1), 8); }},
      {"CQUAD with 8 and with 9 nodes",
       head + grids +
           "GRID,9,,.5,.5,0.\nCQUAD,1,1,1,2,3,4,5,6\n,7,8\nCQUAD,2,1,1,2,3,4,5,6\n,7,8,9\n",
       9, 2,
       [](NasDeck& f) {
         EXPECT_EQ(f.ElemNodeCount(1), 8);
         EXPECT_EQ(f.ElemNodeCount(2), 9);
       }},
      {"CQUADX4 makes a plane model", head + grids + "CQUADX4,1,1,1,2,3,4\n", 8, 1,
       [](NasDeck& f) { EXPECT_EQ(f.Params()[2], 2); }},
      {"CORD2R moves a grid in its system",
       head + "CORD2R,5,,1.,0.,0.,1.,0.,1.\n,2.,0.,0.\nGRID,1,5,1.,2.,3.\nGRID,2,,0.,0.,0.\n"
              "CROD,1,1,1,2\n",
       2, 1,
       [](NasDeck& f) {
         const std::vector<double> x = f.Coords(1);
         EXPECT_NEAR(x[0], 2.0, 1e-6);
         EXPECT_NEAR(x[1], 2.0, 1e-6);
         EXPECT_NEAR(x[2], 3.0, 1e-6);
       }},
      // the largest id reads like the saturated value of an id beyond 32 bits
      {"an element on the grid of the largest id",
       head + grids + "GRID,2147483647,,1.,1.,1.\nCHEXA,1,1,1,2,3,4,5,6\n,7,2147483647\n", 9, 1,
       [](NasDeck& f) {
         int n = 0, hex[20] = {};
         vis_ConnectElemNode(f.p->connect, 1, &n, hex);
         ASSERT_EQ(n, 8);
         EXPECT_EQ(hex[7], f.NodeIndex(2147483647));
         EXPECT_EQ(hex[7], 9);
       }},
      {"a CEND among the cards of a bulk-only deck: no second restart",
       grids + "CROD,1,1,1,2\nCEND\nGRID,9,,0.,0.,0.\n", 8, 1,
       [](NasDeck& f) { EXPECT_GT(f.NodeIndex(8), 0); }},
      {"a bare BEGIN starts the bulk data in both passes",
       "SOL 101\nCEND\nBEGIN\n" + grids + "CROD,1,1,1,2\nPSHELL,1,1,.1\n", 8, 1,
       [](NasDeck& f) {
         // PSHELL is read by the second pass as a card, not a control line
         EXPECT_EQ(f.p->numunrec, 0);
         void* prop = nullptr;
         vsy_HashTableLookup(f.p->eprops, 1, &prop);
         ASSERT_NE(prop, nullptr);
         char name[81] = {};
         vis_EPropGetName(static_cast<vis_EProp*>(prop), name);
         EXPECT_STREQ(name, "PSHELL PID_1");
       }},
      {"the title of the case control", head + grids + "CROD,1,1,1,2\n", 8, 1,
       [](NasDeck& f) {
         EXPECT_STREQ(f.p->title, "Plate");
         const int ds = f.Dataset("PARAMETER.HOL.T");
         ASSERT_GE(ds, 0);
         std::string hol(800, 'x');
         vdm_NASFilReadDataset(f.p, ds, &hol[0]);
         EXPECT_EQ(hol.substr(0, 6), std::string("Plate") + '\0');
         EXPECT_EQ(hol.substr(80, 8), std::string("NASTRAN") + '\0');
       }},
  };
  for (const auto& c : cases) {
    NasDeck f;
    ASSERT_EQ(f.Open(c.deck), 0) << c.what << " "
                                 << (f.reports.empty() ? "" : f.reports.back().message);
    EXPECT_EQ(f.ReadStatus(), 3) << c.what;
    int nodes = 0, elements = 0;
    vdm_NASFilGetNumEntities(f.p, 1, &nodes);
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    EXPECT_EQ(nodes, c.nodes) << c.what;
    EXPECT_EQ(elements, c.elements) << c.what;
    SCOPED_TRACE(c.what);
    c.check(f);
  }
}

// The node-list dataset of a deck, read into a block holding other values, holds every
// node of every list and nothing of what the block held, and nothing is written past it.
TEST(NASFilRead, NodeListDatasetWrittenWhole)
{
  NasDeck f;
  ASSERT_EQ(f.Open(std::string(kNasReadHead) + NasReadGrids() +
                   "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nCROD,2,1,1,2\nCQUAD4,3,1,1,2,3,4\n"),
            0);
  const int ds = f.Dataset("ELEM.NODE.EL");
  ASSERT_GE(ds, 0);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASFilInqDataset(f.p, ds, name, &lrec, &nrow, &ncol, &type);
  ASSERT_EQ(lrec, 14);
  std::vector<int> values(static_cast<size_t>(lrec) + 1, -7);
  std::vector<int> want(static_cast<size_t>(lrec));
  vdm_NASFilReadDataset(f.p, ds, values.data());
  vis_ConnectAllElemNode(f.p->connect, want.data());
  EXPECT_EQ(std::vector<int>(values.begin(), values.end() - 1), want);
  EXPECT_EQ(values.back(), -7) << "written past the dataset";
  for (const int v : want) EXPECT_GT(v, 0);
}

// Decks that Open refuses, with the code and message of the refusal.
TEST(NASFilRead, RefusedDecks)
{
  const std::string head = kNasReadHead;
  const std::string grids = NasReadGrids();
  const struct {
    const char* what;
    std::string deck;
    int code;
    const char* message;
  } cases[] = {
      {"no GRID", head + "CROD,1,1,1,2\n", SYS_ERROR_OPERATION,
       "No nodes or elements defined; the file ends at line 5 without ENDDATA"},
      {"grids without elements", head + grids, SYS_ERROR_OPERATION,
       "No nodes or elements defined; the file ends at line 12 without ENDDATA"},
      // a whole deck of grids is not empty
      {"a whole deck of grids", head + grids + "ENDDATA\n", SYS_ERROR_OPERATION,
       "8 grid(s) and no element this program draws"},
      // points and elements of kinds the reader does not read, named
      {"generated grids and elements",
       head + "GRIDG,1,0,456,2,-1,-2,-3,0\nCGEN,HEXA8,11,10,1\nENDDATA\n", SYS_ERROR_OPERATION,
       "No nodes or elements defined; grid point cards of a kind the reader does not read: "
       "GRIDG, line= 5, filename= /"},
      {"conical shell rings", head + "RINGAX,1,,1.,0.\nRINGAX,2,,1.,1.\nCCONEAX,1,1,1,2\nENDDATA\n",
       SYS_ERROR_OPERATION,
       "No nodes or elements defined; grid point cards of a kind the reader does not read: "
       "RINGAX, line= 5, filename= /"},
      // a piece of a deck that INCLUDEs it beside the structure: the aerodynamic model
      // alone, with or without the bulk data's start, is named as what the file holds
      {"a piece of aerodynamic cards alone",
       "$ wing\nCORD2R,2,0,0.,0.,0.,0.,0.,-1.\n,-1.,0.,-1.\nAERO,2,1.,4.,1.225,1\n"
       "CAERO1,601,701,2,20,10,,,1\n,-2.,0.,0.,5.7,-1.11,12.7,0.,2.5\nPAERO1,701\n"
       "CAERO1,901,701,3,7,4,,,1\n,-2.,0.,0.,3.5,-1.5,5.,0.,2.\n",
       SYS_ERROR_OPERATION,
       "No nodes or elements defined: the file holds aerodynamic cards (AERO, CAERO1, PAERO1) "
       "and no grid, a piece of a deck whose structure stands in another file; the file ends "
       "at line 9 without ENDDATA"},
      {"bulk data of splines alone",
       head + "SPLINE2      801     601     601     800    1001              1.       0\n"
              "              0.      0.\nENDDATA\n",
       SYS_ERROR_OPERATION,
       "No nodes or elements defined: the file holds aerodynamic cards (SPLINE2) and no grid, a "
       "piece of a deck whose structure stands in another file"},
      // names in lower case, among cards of other kinds, each named once, at most five
      {"aerodynamic cards in lower case among others",
       "$ panels\nparam,post,-1\ncaero1,601,701,2,20,10,,,1\n,-2.,0.,0.,5.7,-1.11,12.7,0.,2.5\n"
       "caero1,901,701,3,7,4,,,1\n,-2.,0.,0.,3.5,-1.5,5.,0.,2.\npaero1,701\nmkaero1,.5\n"
       "flfact,1,1.\nflutter,30,pk,1,2,3\naefact,1,0.,1.\nspline1,1,601\n",
       SYS_ERROR_OPERATION,
       "No nodes or elements defined: the file holds aerodynamic cards (CAERO1, PAERO1, MKAERO1, "
       "FLFACT, FLUTTER) and no grid, a piece of a deck whose structure stands in another file; "
       "the file ends at line 12 without ENDDATA"},

      {"an element on a missing grid", head + grids + "CROD,7,1,1,2\nCROD,12,1,1,99\n",
       SYS_ERROR_OPERATION, "Undefined element connection, element= 12, index= 2, node= 99"},
      {"a repeat count of two billion", head + grids + "CROD,1,1,1,2\n=(2000000000)\n",
       SYS_ERROR_FORMAT, "Repeat count above 1000000"},
      // copies that continue the card they repeat (a one-letter name) end it: they would
      // fill the memory in one card before the count is weighed
      {"a repeat of two billion lines of a one-letter name",
       head + grids + "CROD,1,1,1,2\nP,1\n=(2000000000)\n", SYS_ERROR_FORMAT,
       "Repeat count above 1000000"},
      {"a grid id beyond 32 bits", head + "GRID,80000000001,,0.,0.,0.\n", SYS_ERROR_VALUE,
       "Id out of range, GRID= 80000000001, line= 5, field= 1, filename= /"},
      {"an element on a grid id beyond 32 bits",
       head + grids + "CHEXA,1,1,1,2,3,4,5,6\n,7,80000000001\n", SYS_ERROR_VALUE,
       // (the field on the card's continuation line, named on that line)
       "Id out of range, CHEXA= 80000000001, line= 14, field= 10, filename= /"},
      // the refusal names the system and its card's line
      {"a system on a missing grid", head + grids + "CORD1R,3,1,2,77\nCROD,1,1,1,2\n",
       SYS_ERROR_OPERATION,
       "Resolve coordinate systems: system 3 at line 13 names a system or grid that is missing "
       "or does not resolve"},
      {"a system defined in itself",
       head + grids + "CROD,1,1,1,2\nCORD2R,4,4,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n",
       SYS_ERROR_OPERATION,
       "Resolve coordinate systems: system 4 at line 14 names a system or grid that is missing "
       "or does not resolve"},
      // a NUL ended the line's text, so the card read shorter or not at all
      {"zero bytes at a card's start",
       head + grids + "CROD,1,1,1,2\n" + std::string(8, '\0') + ",2,1,1,2\n", SYS_ERROR_FORMAT,
       "Zero byte in a line of text, line= 14, filename= /"},
      {"a zero byte inside a continuation line",
       head + grids + "CHEXA,1,1,1,2,3,4,5,6\n" + std::string(",7,8\0", 5) + ",9\n",
       SYS_ERROR_FORMAT, "Zero byte in a line of text, line= 14, filename= /"},
      {"a zero byte in a comment",
       head + std::string("$ a note\0\n", 10) + grids + "CROD,1,1,1,2\n", SYS_ERROR_FORMAT,
       "Zero byte in a line of text, line= 5, filename= /"},
      // an id longer than its field runs into the name field: the card is none of a kind
      // the reader knows, and passing it over would drop it unsaid
      {"a name field an id ran into",
       head + grids + "CROD    1       1       1       2\nCROD 999       1       1       2\n",
       SYS_ERROR_FORMAT, "Not a card name, CROD 999, line= 14, filename= /"},
  };
  for (const auto& c : cases) {
    NasDeck f;
    EXPECT_EQ(f.Open(c.deck), c.code) << c.what;
    EXPECT_TRUE(f.ReportedStart(c.message))
        << c.what << " " << (f.reports.empty() ? "" : f.reports.back().message);
    EXPECT_LT(f.ReadStatus(), 2) << c.what;
    int n = -1;
    vdm_NASFilGetNumDatasets(f.p, &n);
    EXPECT_EQ(n, 0) << c.what;
  }
}

// A SET1 whose range runs backwards (decks written for other aeroelastic programs list
// negative ids there) leaves the set without them: the set makes no value of the model, so
// the deck opens with its mesh and the open says what it skipped.
TEST(NASFilRead, ASetRangeThatRunsBackwardsWarns)
{
  for (const char* set : {"SET1,500170,-3021,THRU,-30174\n", "SET1,7,9,THRU,2\n"}) {
    SCOPED_TRACE(set);
    NasDeck f;
    ASSERT_EQ(
        f.Open(std::string(kNasReadHead) + NasReadGrids() + "CROD,1,1,1,2\n" + set + "ENDDATA\n"),
        0);
    bool warned = false;
    for (const NasReadReport& r : f.reports)
      warned =
          warned || (r.code == SYS_ERROR_NONE && r.message.rfind("SET1 range skipped, ", 0) == 0 &&
                     r.message.find(", line= 14, filename= /") != std::string::npos);
    EXPECT_TRUE(warned);
    int nodes = 0, elements = 0;
    vdm_NASFilGetNumEntities(f.p, 1, &nodes);
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    EXPECT_EQ(nodes, 8);
    EXPECT_EQ(elements, 1);
  }
}

// A deck that reads to its end without ENDDATA may have been cut between two cards: it
// opens, and says so. ENDDATA anywhere (lines may follow it) is the deck's end.
TEST(NASFilRead, DeckWithoutEndDataWarns)
{
  const std::string deck = std::string(kNasReadHead) + NasReadGrids() + "CROD,1,1,1,2\n";
  const struct {
    const char* what;
    std::string text;
    bool warned;
  } cases[] = {
      {"no ENDDATA", deck, true},
      {"ENDDATA last", deck + "ENDDATA\n", false},
      {"lines behind ENDDATA", deck + "ENDDATA\n$ written after\nGRID,99,,1.,2.,3.\n", false},
  };
  for (const auto& c : cases) {
    NasDeck f;
    ASSERT_EQ(f.Open(c.text), 0) << c.what;
    EXPECT_EQ(f.ReportedStart("The deck ends at line 13 without ENDDATA: it may be cut short, "
                              "filename= /"),
              c.warned)
        << c.what;
    int nodes = 0;
    vdm_NASFilGetNumEntities(f.p, 1, &nodes);
    EXPECT_EQ(nodes, 8) << c.what;
  }
}

// Element cards at odds with the deck (a property no card defines, none, or one of a kind
// the element cannot take; a grid named twice; an element card whose name ran into its id)
// open with their mesh, and the open says so, naming the first of them.
TEST(NASFilRead, ElementsAtOddsWithTheDeckWarn)
{
  const std::string deck = std::string(kNasReadHead) + NasReadGrids();
  const struct {
    const char* what;
    std::string cards;
    const char* warning;  // empty: none
  } cases[] = {
      {"every property defined", "CROD,1,1,1,2\nCROD,2,1,2,3\nPROD,1,1,.5\nENDDATA\n", ""},
      {"a property card with another id",
       "CROD,1,1,1,2\nCROD,2,3,2,3\nPROD,1,1,.5\nPROD,2,1,.5\nENDDATA\n",
       "Element 2 names property 3, which no card defines (1 elements name such properties)"},
      {"no property card", "CROD,5,1,1,2\nCROD,6,1,2,3\nENDDATA\n",
       "Element 5 names property 1, which no card defines (2 elements name such properties)"},
      {"a property of a kind the element cannot take",
       "CROD,1,1,1,2\nCROD,2,2,2,3\nPROD,1,1,.5\nPSHELL,2,1,.1\nENDDATA\n",
       "Element 2 (CROD) names property 2, a PSHELL, of a kind it cannot take (1 elements do so)"},
      {"a blank property field is the element's id, which no card defines",
       "CROD,5,,1,2\nCROD,6,1,2,3\nPROD,1,1,.5\nENDDATA\n",
       "Element 5 names property 5, which no card defines (1 elements name such properties)"},
      {"no property where the card takes one", "CROD,1,0,1,2\nCROD,2,1,2,3\nPROD,1,1,.5\nENDDATA\n",
       "Element 1 (CROD) names no property (1 elements do so)"},
      {"a grid named twice",
       "CROD,1,1,1,2\nCQUAD4,2,2,2,3,3,4\nPROD,1,1,.5\nPSHELL,2,1,.1\nENDDATA\n",
       "Element 2 (CQUAD4) names grid 3 twice (1 elements name a grid twice)"},
      {"a grid named twice, the second time in the last place",
       "CROD,1,1,1,2\nCQUAD4,2,2,2,3,4,2\nPROD,1,1,.5\nPSHELL,2,1,.1\nENDDATA\n",
       "Element 2 (CQUAD4) names grid 2 twice (1 elements name a grid twice)"},
      {"shells on a solid property are plane-strain elements",
       "CQUAD4,1,1,1,2,3,4\nCTRIA3,2,1,2,3,4\nPSOLID,1,1\nENDDATA\n", ""},
      {"an element card's name run into its id",
       "CROD,1,1,1,2\nCROD,2,1,2,3\nCROD9993,1,3,4\nPROD,1,1,.5\nENDDATA\n",
       "Card of no kind the reader knows passed over, CROD9993, line= "},
  };
  for (const auto& c : cases) {
    NasDeck f;
    ASSERT_EQ(f.Open(deck + c.cards), 0) << c.what;
    EXPECT_EQ(f.ReportedStart("Element ") || f.ReportedStart("Card of no kind"),
              c.warning[0] != '\0')
        << c.what;
    if (c.warning[0]) EXPECT_TRUE(f.ReportedStart(c.warning)) << c.what;
    int elements = 0;
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    EXPECT_EQ(elements, 2) << c.what;
  }
}

// Element cards the reader has no row for, between a pyramid's grids and a hexahedron
// with a continuation: the pyramid card other solvers write reads as the pyramid; any
// other is passed over with a warning naming it, its own first line and how many, where
// such cards once dropped their elements without a word (and a card with a continuation
// was named by the continuation's line).
TEST(NASFilRead, ElementCardsOfNoKnownKindWarnWithTheirFirstLine)
{
  const std::string head =
      "SOL 101\nCEND\nBEGIN BULK\n"
      "GRID    1               0.      0.      0.\nGRID    2               1.      0.      0.\n"
      "GRID    3               1.      1.      0.\nGRID    4               0.      1.      0.\n"
      "GRID    5               .5      .5      1.\nGRID    6               0.      0.      -1.\n"
      "GRID    7               1.      0.      -1.\nGRID    8               1.      1.      -1.\n"
      "GRID    9               0.      1.      -1.\nPSOLID  1       1\nMAT1    1       2.1+5"
      "           .3\n";
  const std::string hexa =
      "CHEXA   2       1       6       7       8       9       1       2\n"
      "        3       4\nENDDATA\n";
  const struct {
    const char* what;
    std::string cards;  // from line 15
    int elements;
    const char* warning;  // empty: none
  } cases[] = {
      {"the pyramid card of other solvers",
       "CPYRA   1       1       1       2       3       4       5\n", 2, ""},
      {"the pyramid card", "CPYRAM  1       1       1       2       3       4       5\n", 2, ""},
      {"a pyramid card in free field", "cpyra,1,1,1,2,3,4,5\n", 2, ""},
      {"a card of no kind", "CBOGUS  3       1       1       2\n", 1,
       "Card of no kind the reader knows passed over, CBOGUS, line= 15, filename= "},
      {"a card of no kind in free field", "cbogus,3,1,1,2\n", 1,
       "Card of no kind the reader knows passed over, CBOGUS, line= 15, filename= "},
      {"two cards of no kind", "CBOGUS  3       1       1       2\nCXYZ    4       1       1\n", 1,
       "Card of no kind the reader knows passed over, CBOGUS, line= 15, filename= "},
      {"a mass card whose name ran into its id, with a continuation",
       "CONM2999999999  3       0       10.     0.      0.      0.\n"
       "        0.      0.      0.      0.      0.      0.\n",
       1, "Card of no kind the reader knows passed over, CONM2999, line= 15, filename= "},
      {"a card of no kind with a continuation", "CBOGUS  3       1       1       2\n        5\n", 1,
       "Card of no kind the reader knows passed over, CBOGUS, line= 15, filename= "},
      // a converter's names of its quadratic solids, in each field form
      {"a converter's tetrahedron card",
       "CTETRA_ 1       1       1       2       3       4       5\n", 1,
       "Card of no kind the reader knows passed over, CTETRA_, line= 15, filename= "},
      {"a converter's hexahedron card in free field", "chexa_,3,1,1,2,3,4,5,6\n", 1,
       "Card of no kind the reader knows passed over, CHEXA_, line= 15, filename= "},
      {"a converter's tetrahedron card in large field",
       "CTETRA_*               1               1               1               2\n"
       "*                      3               4               5\n",
       1, "Card of no kind the reader knows passed over, CTETRA_, line= 15, filename= "},
      // (connection cards that make no element, passed over as before)
      {"superelement exterior points", "CSUPEXT 1       5\n", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    ASSERT_EQ(f.Open(head + c.cards + hexa), 0);
    int elements = 0;
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    EXPECT_EQ(elements, c.elements);
    EXPECT_EQ(f.ReportedStart("Card of no kind"), c.warning[0] != '\0');
    if (c.warning[0]) {
      EXPECT_TRUE(f.ReportedStart(c.warning));
      const std::string count = std::string(c.what) == "two cards of no kind" ? "2" : "1";
      EXPECT_TRUE(f.Reported(c.warning + f.dir.Path() + "/deck.bdf (" + count + " such cards)"));
    }
    // the pyramid: five nodes, the shape of the pyramid card's row
    for (int e = 1; e <= elements && c.elements == 2; ++e) {
      int n = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectElemNodeSize(f.p->connect, e, &n);
      if (n != 5) continue;
      vis_ConnectTopology(f.p->connect, e, &shape, &maxi, &maxj, &maxk);
      for (const vdm_NASElemRow& row : vdm_NASElemTable)
        if (std::strcmp(row.card, "CPYRAM  ") == 0) EXPECT_EQ(shape, row.shape);
      elements = -1;
    }
    if (c.elements == 2) EXPECT_EQ(elements, -1) << "no element of five nodes";
  }
}

// Part superelement sections (BEGIN SUPER = n and its forms) are read as parts of the one
// model, every card and continuation of them, the first card after the BEGIN line as well:
// the deck opens with a warning naming the first section.
TEST(NASFilRead, PartSuperelementSectionsJoinTheModel)
{
  const std::string main =
      "SOL 101\nCEND\nBEGIN BULK\n"
      "GRID    1               0.      0.      0.\nGRID    2               1.      0.      0.\n"
      "CROD    1       1       1       2\nPROD    1       1       .1\n"
      "MAT1    1       7.+10           .3\n";
  const std::string small =
      "GRID    11              0.      0.      0.\nGRID    12              0.      0.      1.\n"
      "CROD    11      1       11      12\n";
  const std::string large =
      "GRID*   21                              0.              0.\n*       0.\n"
      "GRID*   22                              0.              0.\n*       1.\n"
      "CROD    21      1       21      22\n";
  const struct {
    const char* what;
    std::string sections;  // from line 9
    const char* first;     // the first section's BEGIN line as the warning gives it
    int sectioncount;
    std::vector<int> grids, elements;
  } cases[] = {
      {"small field",
       "BEGIN SUPER     111\n" + small,
       "BEGIN SUPER 111",
       1,
       {1, 2, 11, 12},
       {1, 11}},
      {"large field",
       "BEGIN SUPER     111\n" + large,
       "BEGIN SUPER 111",
       1,
       {1, 2, 21, 22},
       {1, 21}},
      {"with an equals sign",
       "BEGIN SUPER = 111\n" + small,
       "BEGIN SUPER = 111",
       1,
       {1, 2, 11, 12},
       {1, 11}},
      {"in the bulk's words, lower case",
       "begin bulk super = 1\n" + large,
       "BEGIN BULK SUPER = 1",
       1,
       {1, 2, 21, 22},
       {1, 21}},
      {"several sections, a continuation among them",
       "BEGIN SUPER     111\n" + small + "BEGIN BULK SUPER = 2\n" + large +
           "CROD    22      1       21      12\n+\nBEGIN SUPER=3\nCROD    31      1       1       "
           "22\n",
       "BEGIN SUPER 111",
       3,
       {1, 2, 11, 12, 21, 22},
       {1, 11, 21, 22, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    ASSERT_EQ(f.Open(main + c.sections + "ENDDATA\n"), 0)
        << (f.reports.empty() ? "" : f.reports.back().message);
    int nodes = 0, elements = 0;
    vdm_NASFilGetNumEntities(f.p, 1, &nodes);
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    std::vector<int> grids, elems;
    for (int k = 1; k <= nodes; ++k) {
      int id = 0;
      vis_ConnectNodeAssoc(f.p->connect, VIS_USERID, 1, &k, &id);
      grids.push_back(id);
    }
    for (int k = 1; k <= elements; ++k) {
      int id = 0;
      vis_ConnectElemAssoc(f.p->connect, VIS_USERID, 1, &k, &id);
      elems.push_back(id);
    }
    std::sort(grids.begin(), grids.end());
    std::sort(elems.begin(), elems.end());
    EXPECT_EQ(grids, c.grids);
    EXPECT_EQ(elems, c.elements);
    const std::string warning = std::string(
                                    "Part superelement sections read as parts of the "
                                    "one model, ") +
                                c.first + ", line= 9, filename= " + f.dir.Path() + "/deck.bdf (" +
                                std::to_string(c.sectioncount) + " such section(s))";
    EXPECT_TRUE(f.Reported(warning)) << (f.reports.empty() ? "" : f.reports.back().message);
  }
}

// The stress-output field SO of each PBEAML station after end A is a word (YES, YESA, NO or
// blank), read as such; any other text there, or a word among the dimensions, is refused.
TEST(NASFilRead, BeamStationStressOutputIsAWord)
{
  const std::string head =
      "SOL 101\nCEND\nBEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
      "CBEAM,1,1,1,2,0.,1.,0.\nMAT1,1,7.+10,,.3\nPBEAML,1,1,,TUBE\n";
  const struct {
    const char* what;
    const char* stations;  // line 9 on
    int code;
    const char* refusal;
  } cases[] = {
      {"YES", ",1.,.5,0.,YES,1.,1.,.5\n,0.\n", 0, ""},
      {"YESA", ",1.,.5,0.,YESA,1.,1.,.5\n,0.\n", 0, ""},
      {"NO", ",1.,.5,0.,NO,1.,1.,.5\n,0.\n", 0, ""},
      {"blank", ",1.,.5,0.,,1.,1.,.5\n,0.\n", 0, ""},
      {"two stations", ",1.,.5,0.,YES,.5,1.,.5,0.\n,NO,1.,1.,.5,0.\n", 0, ""},
      {"another word", ",1.,.5,0.,MAYBE,1.,1.,.5\n,0.\n", SYS_ERROR_FORMAT,
       "Not a number, PBEAML= MAYBE, line= 9, field= 12"},
      {"a word among the dimensions", ",1.,.5,0.,YES,X,1.,.5\n,0.\n", SYS_ERROR_FORMAT,
       "Not a number, PBEAML= X, line= 9, field= 13"},
      {"a word at end A", ",1.,YES,0.,YES,1.,1.,.5\n,0.\n", SYS_ERROR_FORMAT,
       "Not a number, PBEAML= YES, line= 9, field= 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    EXPECT_EQ(f.Open(head + c.stations + "ENDDATA\n") != 0, c.code != 0)
        << (f.reports.empty() ? "" : f.reports.back().message);
    if (c.code) EXPECT_TRUE(f.ReportedStart(c.refusal)) << f.reports.back().message;
  }
}

// The real deck with one element card of its included file changed (a property id to
// another kind's or none, a grid to one the element names already, the card's name run
// into its id): each opens with its mesh and a warning naming the element or card.
TEST(NASFilRead, RealDeckWithAnElementCardChangedWarns)
{
  const std::string main = NasReadRealDir() + "static_elements.bdf";
  if (!std::filesystem::exists(main)) GTEST_SKIP() << main;
  const std::string deck = NasReadText(main), geom = NasReadText(NasReadRealDir() + "geom.inc");
  const struct {
    size_t at, length;
    const char* text;
    const char* warning;
  } cases[] = {
      {0, 0, "", ""},
      {1338, 1, "0", "Element 1 (CHEXA) names no property (1 elements do so)"},
      {1338, 1, "1", "Element 1 (CHEXA) names property 1, a PBAR, of a kind it cannot take"},
      {1338, 1, "3", "Element 1 (CHEXA) names property 3, a PROD, of a kind it cannot take"},
      {1346, 1, "1", "Element 1 (CHEXA) names grid 1 twice"},
      {1354, 1, "2", "Element 1 (CHEXA) names grid 2 twice"},
      {4739, 1, "5", "Element 60 (CQUAD8) names property 5, a PBEAM, of a kind it cannot take"},
      {4746, 2, "60", "Element 60 (CQUAD8) names grid 60 twice"},
      // (named by its own first line, not by its continuation's)
      {1326, 5, "999999999", "Card of no kind the reader knows passed over, CHEXA999, line= 40, "},
      // (names that end in a digit: the longest card name the field begins with)
      {1766, 4, "99999999", "Card of no kind the reader knows passed over, CTRIA399, line= 49"},
      {4567, 3, "999999999", "Card of no kind the reader knows passed over, CONM2999, line= 167"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    NasDeck f;
    f.Write(std::string(geom).replace(c.at, c.length, c.text), "geom.inc");
    ASSERT_EQ(f.Open(deck), 0);
    if (c.warning[0])
      EXPECT_TRUE(f.ReportedStart(c.warning));
    else
      EXPECT_FALSE(f.ReportedStart("Element ") || f.ReportedStart("Card of no kind"));
  }
}

// An SPOINT range beyond the limit is reported and skipped; the deck opens.
TEST(NASFilRead, SpointRangeBounded)
{
  NasDeck f;
  ASSERT_EQ(f.Open(std::string(kNasReadHead) + NasReadGrids() +
                   "SPOINT,1000,THRU,2000000000\nSPOINT,30,THRU,29\nCROD,1,1,1,2\n"),
            0);
  EXPECT_TRUE(f.ReportedStart("SPOINT range skipped, 1000 THRU 2000000000, line= "));
  EXPECT_TRUE(f.ReportedStart("SPOINT range skipped, 30 THRU 29, line= "));
  int nodes = 0;
  vdm_NASFilGetNumEntities(f.p, 1, &nodes);
  EXPECT_EQ(nodes, 8);
}

// Refusals of Open itself and the write path.
TEST(NASFilRead, OpenRefusalsAndStatus2)
{
  {
    NasDeck f;
    vdm_NASFilOpen(f.p, 1, "x.bdf", 18);
    EXPECT_EQ(vdm_NASFilError(f.p), SYS_ERROR_OPERATION);
    vdm_NASFilOpen(f.p, 0, f.Write("GRID,1\n").c_str(), 17);
    EXPECT_EQ(vdm_NASFilError(f.p), SYS_ERROR_ENUM);
    EXPECT_TRUE(f.Reported("type= 17"));
    vdm_NASFilOpen(f.p, 0, (f.dir.Path() + "/missing.bdf").c_str(), 18);
    EXPECT_EQ(vdm_NASFilError(f.p), SYS_ERROR_FILE);
    ASSERT_EQ(f.Open(std::string(kNasReadHead) + NasReadGrids() + "CROD,1,1,1,2\n"), 0);
    EXPECT_EQ(f.Open("GRID,1\n"), SYS_ERROR_OPERATION);
    EXPECT_TRUE(f.Reported("Library already open"));
    vdm_NASFilClose(f.p);
    // a second Open of the same object starts from a clean model
    ASSERT_EQ(f.Open(std::string(kNasReadHead) + NasReadGrids() + "CTRIA3,1,1,1,2,3\n"), 0)
        << f.reports.back().message;
    int elements = 0;
    vdm_NASFilGetNumEntities(f.p, 4, &elements);
    EXPECT_EQ(elements, 1);
  }
  {
    // writing: the name is recorded, the file need not exist
    NasDeck f;
    vdm_NASFilSetStatus(f.p, 2);
    const std::string out = f.dir.Path() + "/out/model.bdf";
    vdm_NASFilOpen(f.p, 0, out.c_str(), 18);
    EXPECT_EQ(vdm_NASFilError(f.p), 0);
    EXPECT_EQ(std::string(f.p->filename), out);
    EXPECT_EQ(f.ReadStatus(), 1);
    // The folder does not exist: the writer's code is the library's.
    vdm_NASFilWriteModel(f.p, nullptr);
    EXPECT_EQ(vdm_NASFilError(f.p), SYS_ERROR_FILE);
    EXPECT_TRUE(f.Reported("path= " + out + ": No such file or directory"));
  }
}

// An abort in either pass is sticky: nothing is declared and the read status
// stays below 3; an abort at the final monitor call leaves status 2.
struct NasReadAbort {
  vdm_NASFil* p;
  int calls = 0;
  int at = 0;
};

void NasReadAbortAt(void* lib, void* data)
{
  auto* a = static_cast<NasReadAbort*>(data);
  if (++a->calls == a->at) vdm_NASFilAbort(static_cast<vdm_NASFil*>(lib));
}

TEST(NASFilRead, AbortIsSticky)
{
  // 2500 cards: three progress calls in each pass, then the final one
  std::string deck = std::string(kNasReadHead) + NasReadGrids();
  for (int e = 1; e <= 2500; ++e) deck += "CROD," + std::to_string(e) + ",1,1,2\n";
  const struct {
    int at;
    int status;
    int code;
  } cases[] = {{2, 1, SYS_ERROR_OPERATION}, {6, 1, SYS_ERROR_OPERATION}, {0, 3, 0}};
  for (const auto& c : cases) {
    NasDeck f;
    NasReadAbort a{f.p, 0, c.at};
    vdm_NASFilSetMonitor(f.p, NasReadAbortAt, &a);
    EXPECT_EQ(f.Open(deck), c.code) << c.at;
    EXPECT_EQ(f.ReadStatus(), c.status) << c.at;
    if (c.code) EXPECT_TRUE(f.Reported("Reading aborted")) << c.at;
    int n = 0;
    vdm_NASFilGetNumDatasets(f.p, &n);
    EXPECT_EQ(n > 0, c.code == 0) << c.at;
    if (!c.at) {
      // the final call: the count of calls before it
      NasDeck g;
      NasReadAbort last{g.p, 0, a.calls};
      vdm_NASFilSetMonitor(g.p, NasReadAbortAt, &last);
      EXPECT_EQ(g.Open(deck), 0);
      EXPECT_EQ(g.ReadStatus(), 2);
    }
  }
}

// INCLUDE: in the bulk data the included file's elements form a generated
// set named after the statement, its last card included; in the case
// control the included file's first line is read.
TEST(NASFilRead, IncludeSets)
{
  NasDeck f;
  f.Write("TITLE = From include\n", "control.inc");
  f.Write("CTRIA3,1,1,1,2,3\nCTRIA3,2,1,1,3,4\n", "part.inc");
  ASSERT_EQ(f.Open("SOL 101\nCEND\nINCLUDE 'control.inc'\nBEGIN BULK\n" + NasReadGrids() +
                   "INCLUDE 'part.inc'\nCROD,3,1,5,6\n"),
            0)
      << (f.reports.empty() ? "" : f.reports.back().message);
  EXPECT_STREQ(f.p->title, "From include");
  ASSERT_EQ(f.p->numelemset, 1);
  void* set = nullptr;
  vsy_HashTableLookup(f.p->elemsets, 1, &set);
  ASSERT_NE(set, nullptr);
  auto* ids = static_cast<vis_IdTran*>(set);
  int n = 0, generated = 0;
  vis_IdTranInq(ids, &n);
  vis_IdTranGetInternal(ids, &generated);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(generated, 1);
  char name[81];
  vis_IdTranGetName(ids, name);
  EXPECT_STREQ(name, "'part.inc'");
  EXPECT_EQ(f.p->numnodeset, 0);
}

// Long runs of geometry cards, which the second pass passes over without
// reading them again: what comes after a run is read as if the run had been
// read, whether it takes values from the run's last line, follows a run that
// ends with its included file, or is a card whose line number is kept.
TEST(NASFilRead, SecondPassAfterGeometryRuns)
{
  std::string quads, freequads;
  for (int e = 1; e <= 40; ++e) {
    char line[81];
    std::snprintf(line, sizeof line, "CQUAD4  %8d      40       1       2       3       4\n", e);
    quads += line;
    freequads += "CQUAD4," + std::to_string(e) + ",7,1,2,3,4\n";
  }
  std::string bigGrids;
  for (int g = 1; g <= 40; ++g) {
    char card[120];
    std::snprintf(card, sizeof card, "GRID*   %16d%16d%16.3f%16.3f*\n*       %16.3f\n", g, 0,
                  double(g), 0.0, 0.0);
    bigGrids += card;
  }
  // the lines before the unknown card: the head, the grids and the runs
  const int headLines = 4;
  const struct {
    const char* what;
    std::string deck, include;
    int pid, type, mid, unknownLine;  // the material id of the property's value type
  } cases[] = {
      // PSHELL takes its id and first material from the last CQUAD4 line
      {"a free-field card repeating fields of the run's last line",
       kNasReadHead + NasReadGrids() + quads + "PSHELL,=,=,.5\nFOO,1\n", "", 40, 0, 40,
       headLines + 8 + 40 + 2},
      {"a run that ends with its included file",
       kNasReadHead + NasReadGrids() + "INCLUDE 'mesh.inc'\nPSHELL,7,3,.5\nFOO,2\n",
       freequads + "$ the last comment\n", 7, 0, 3, headLines + 8 + 3},
      // the large-field lines give positions 2 to 5 alone: the third material
      // (position 7) is still the last CQUAD4 line's G4
      {"a run of large-field cards, then a card repeating a field beyond them",
       kNasReadHead + NasReadGrids() + quads + bigGrids + "PSHELL,40,1,.5,,,=\nFOO,3\n", "", 40, 2,
       4, headLines + 8 + 40 + 80 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    if (!c.include.empty()) f.Write(c.include, "mesh.inc");
    ASSERT_EQ(f.Open(c.deck), 0) << (f.reports.empty() ? "" : f.reports.back().message);
    void* prop = nullptr;
    vsy_HashTableLookup(f.p->eprops, c.pid, &prop);
    ASSERT_NE(prop, nullptr);
    int mid = -1;
    vis_EPropValueInteger(static_cast<vis_EProp*>(prop), c.type, &mid);
    EXPECT_EQ(mid, c.mid);
    ASSERT_EQ(f.p->numunrec, 1);
    int line = 0;
    vis_IdTranGetId(f.p->unreclines, 1, &line);
    EXPECT_EQ(line, c.unknownLine);
  }
}

// Every prefix of a fixture and of each real deck opens or is refused with
// a code, never a crash.
TEST(NASFilRead, TruncatedCopies)
{
  std::vector<std::string> decks = {
      std::string(kNasReadHead) + NasReadGrids() +
          "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nSPOINT,10,THRU,12\n"
          "CELAS2,2,1.,10,,11\nCORD2R,5,,1.,0.,0.,1.,0.,1.\n,2.,0.,0.\n",
      std::string(kNasReadHead) + NasReadGrids() +
          "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nPCOMP,3,,,,,,,SYM\n"
          ",1,0.1,0.,,,,45.\nPBEAM,4,1,2.,3.,4.,,5.\n,,,,,,,,\n"
          ",YES,1.,2.5\nMAT1,1,2.,,0.3\nMATT1,1,7\nTABLEM2,7,0.\n"
          ",0.,1.,9.,2.,ENDT\nMATCID,5,1,THRU,9\nPARAM,WTMASS,0.1\n",
      // constraints, loads, rigid elements, boundaries and welds
      std::string(kNasReadHead) + NasReadGrids() +
          "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nCQUAD4,2,1,1,2,3,4\nSET1,5,1,THRU,4\n"
          "SPC1,1,123,1,THRU,4\nSPCADD,2,1\nMPC,5,1,1,1.,2,3,0.\n,,3,2,-2.5\nMPCADD,7,5\n"
          "FORCE,10,1,0,2.,0.,1.,0.\nPLOAD4,10,1,1.,,,,1,3\nPLOAD2,10,1.,2,THRU,2\n"
          "LOAD,20,2,1.5,10\nRBE2,9,1,123,2,3,4\nRBE3,8,,1,123,1.0,123,2,3\n"
          "CHBDYE,10,1,1\nCHBDYG,20,,AREA4\n,1,2,3,4\nCONV,10,35,7,8,5\nRADBC,5,0.5,4,10\n"
          "PCONV,35,1,0,0.25\nCWELD,30,5,8,ELPAT\n,2,2\nCFAST,31,5,PROP,1,2,8\n",
      // a node-on-surface group cut before its last gap card, part names
      std::string(kNasReadHead) + NasReadGrids() +
          "$HMNAME COMP                   1\"Block\"\nCHEXA,1,1,1,2,3,4,5,6\n,7,8\n"
          "$UGSPE  NODSRF         3       0\nCGAP,11,40,8,1\nCGAP,12,40,8,2\n"
          "CGAP,13,40,8,3\nPGAP,40,0.,1.e6\n",
      // beam stations with their stress-output words, part superelement sections in each
      // form (a large-field section cut between a card and its continuation among them)
      std::string(kNasReadHead) + NasReadGrids() +
          "CBEAM,1,1,1,2,0.,1.,0.\nMAT1,1,7.+10,,.3\nPBEAML,1,1,,TUBE\n"
          ",1.,.5,0.,YES,.5,1.,.5,0.\n,NO,1.,1.,.5,0.\nCROD,2,2,3,4\nPROD,2,1,.1\n"
          "BEGIN SUPER     111\nGRID    11              0.      0.      0.\n"
          "GRID*   12                              0.              0.\n*       1.\n"
          "CROD    11      2       11      12\nbegin bulk super = 2\nGRID,21,,0.,0.,0.\n"
          "CROD,21,2,21,11\nBEGIN SUPER=3\nCROD,31,2,1,12\nENDDATA\n"};
  for (const char* file :
       {"bar1.dat", "cshear.bdf", "static_elements.bdf", "9zk6b5uuo.bdf", "sdr11se_s2dclg.bdf",
        "time_thermal_elements.bdf", "bar_static_large.bdf", "cquad4_pcomp.bdf"}) {
    const std::string path = NasReadRealDir() + file;
    if (std::filesystem::exists(path)) decks.push_back(NasReadText(path));
  }
  for (const std::string& deck : decks) {
    // a large real deck is cut at a few dozen places: each reads up to
    // half a megabyte of cards the smaller decks already stop inside
    // (cards run 20 to 80 characters: a step of 13 cuts each a few times
    // through the head and first cards, a step of 29 each once or twice
    // after them)
    const size_t step = deck.size() > 65536  ? deck.size() / 23
                        : deck.size() > 4000 ? deck.size() / 97
                                             : 29;
    // One folder for all cuts of a deck, a fresh library for each: making
    // and removing a folder and its files per cut took more time than the
    // reads.
    NasDeck files;
    files.Write("CQUAD4,90,1,1,2,3,4\n", "geom.inc");
    for (size_t n = 0; n <= deck.size(); n += n < 600 && step == 29 ? 13 : step) {
      const std::string path = files.Write(deck.substr(0, n));
      vdm_NASFil* p = vdm_NASFilBegin();
      vdm_NASFilOpen(p, 0, path.c_str(), 18);
      if (vdm_NASFilError(p) == 0) {
        int status = -1;
        vdm_NASFilGetInteger(p, 1, &status);
        EXPECT_GE(status, 2) << n;
      }
      vdm_NASFilEnd(p);
      files.reports.clear();
    }
  }
}

// Damaged copies of a real deck and of the file it includes are refused naming where: the
// file that ends, the card and line of a load on what the cut took away, the line of an
// INCLUDE or a THRU range, the system that does not resolve. These said "No nodes or
// elements defined", "index= 0", "INCLUDE file name" and the like before.
TEST(NASFilRead, DamagedRealCopiesSayWhere)
{
  const std::string deck = NasReadRealDir() + "static_elements.bdf";
  const std::string inc = NasReadRealDir() + "geom.inc";
  const std::string pcomp = NasReadRealDir() + "cquad4_pcomp.bdf";
  if (!std::filesystem::exists(deck) || !std::filesystem::exists(inc) ||
      !std::filesystem::exists(pcomp))
    GTEST_SKIP() << "no real decks at " << NasReadRealDir();
  const std::string main = NasReadText(deck), geom = NasReadText(inc);
  const struct {
    const char* what;
    std::string deck;     // written as static_elements.bdf
    std::string geom;     // written as geom.inc
    std::string message;  // the last refusal, DIR/ the folder
  } cases[] = {
      {"the included file cut to a byte", main, geom.substr(0, 1),
       "No nodes or elements defined; the included file geom.inc ends at line 1 (byte 1)"},
      {"the included file cut before the elements a PLOAD4 names", main, geom.substr(0, 1473),
       "Undefined element, PLOAD4= 17, line= 82, field= 2, filename= DIR/static_elements.bdf"},
      {"the included file's first bytes zeroed", main, std::string(16, '\0') + geom.substr(16),
       "INCLUDE filename= geom.inc, line= 36 of DIR/static_elements.bdf"},
      {"cut inside the INCLUDE statement", main.substr(0, 867), geom,
       "INCLUDE file name without its closing quote, line= 36 of DIR/static_elements.bdf"},
      {"cut inside a THRU range of SPC1", main.substr(0, 1152), geom,
       "SPC1 range skipped, 5 THRU 0, line= 44, filename= DIR/static_elements.bdf"},
      {"cut inside a THRU range of PLOAD2", main.substr(0, 1776), geom,
       "PLOAD2 range skipped, 17 THRU 2, line= 63, filename= DIR/static_elements.bdf"},
      {"cut after a FORCE card's name", main.substr(0, 1197), geom,
       "Undefined grid, FORCE= 0, line= 46, field= 2, filename= DIR/static_elements.bdf"},
      {"cut inside a PLOAD card's grids", main.substr(0, 1724), geom,
       "Undefined grid, PLOAD= 0, line= 61, field= 5, filename= DIR/static_elements.bdf"},
      {"a system's reference changed to itself", main.substr(0, 2626) + "1" + main.substr(2627),
       geom,
       "Resolve coordinate systems: system 1 at line 88 names a system or grid that is missing or "
       "does not resolve"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NasDeck f;
    f.Write(c.geom, "geom.inc");
    vdm_NASFilOpen(f.p, 0, f.Write(c.deck, "static_elements.bdf").c_str(), 18);
    std::string last;
    for (const auto& r : f.reports)
      if (r.code) last = r.message;
    const std::string dir = f.dir.File("");
    for (size_t at; (at = last.find(dir)) != std::string::npos;)
      last.replace(at, dir.size(), "DIR/");
    EXPECT_EQ(last, c.message);
  }
  // a FORCE card cut after its load set's id names no grid
  NasDeck f;
  vdm_NASFilOpen(f.p, 0, f.Write(NasReadText(pcomp).substr(0, 1924), "pcomp.bdf").c_str(), 18);
  std::string last;
  for (const auto& r : f.reports)
    if (r.code) last = r.message;
  EXPECT_EQ(last,
            "Undefined grid, FORCE= 0, line= 66, field= 2, filename= " + f.dir.File("pcomp.bdf"));
}

}  // namespace

namespace {

// The real deck whose ids have eleven digits: the kit's 32-bit id tables
// cannot hold them, so the deck is refused instead of folding every grid
// into one saturated id.
TEST(NASFilRead, RealDeckIdsBeyond32Bits)
{
  const std::string path = NasReadRealDir() + "sdr11se_s2dclg.bdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
  NasDeck f;
  vdm_NASFilOpen(f.p, 0, path.c_str(), 18);
  EXPECT_EQ(vdm_NASFilError(f.p), SYS_ERROR_VALUE);
  EXPECT_TRUE(f.ReportedStart("Id out of range, CBUSH= 80000000101, line= "))
      << (f.reports.empty() ? "" : f.reports.back().message);
  EXPECT_EQ(f.ReadStatus(), 1);
}

}  // namespace

namespace {

// The real decks' properties, materials, tables and subcases as their
// cards give them, in the library and in the model the library manager
// loads from it.
TEST(NASFilRead, RealDecksPropertiesAndMaterials)
{
  struct Prop {
    int id;
    const char* name;
    int type;      // a value checked, -1 none
    double value;  // its first number
  };
  const struct {
    const char* file;
    std::vector<Prop> props;
    int generated;  // the properties element cards carry themselves
    std::vector<int> mats;
    int tables, subcases;
    std::vector<std::string> labels;
    std::vector<std::pair<std::string, int>> params;  // user values: name, data type
  } decks[] = {
      {"static_elements.bdf",
       {{1, "PBAR PID_1", 14, 0.25},
        {2, "PSOLID PID_2", 0, 1},
        {3, "PROD PID_3", 14, 0.1},
        {4, "PSHELL PID_4", 7, 0.25},
        {5, "PBEAM PID_5", 18, 0.0087949},
        // free-field PCOMP, one ply per line: every ply kept
        {6, "PCOMP PID_6", 7, 1.0},
        {7, "PCOMP PID_7", 7, 1.5},
        {8, "PSHEAR PID_8", 7, 0.1},
        {9, "PCOMPG PID_9", 96, 4},
        {10, "PTUBE PID_10", -1, 0},
        {11, "PELAS PID_11", 47, 100.0},
        {12, "PDAMP PID_12", 48, 2.0},
        {13, "PDAMP PID_13", 48, 13.0},
        {14, "PELAS PID_14", 47, 14.0},
        {50, "PVISC PID_50", -1, 0},
        {51, "PVISC PID_51", -1, 0}},
       15,
       {1},
       3,
       1,
       {},
       {{"POST", 1}, {"AUTOSPC", 3}, {"PRTMAXIM", 3}}},
      {"9zk6b5uuo.bdf",
       {{1, "PSOLID PID_1", 0, 1}},
       0,
       {1},
       0,
       4,
       {"AXIAL", "SHEAR Z", "SHEAR Y", "TWIST"},
       {}},
      {"bar1.dat", {{1, "PBAR PID_1", 14, 8.0}}, 0, {1}, 0, 1, {"POINT LOAD AT GRID POINT 4"}, {}},
      {"bar_static_large.bdf",
       {{1, "PBAR PID_1", 14, 0.5}},
       0,
       {1},
       0,
       1,
       {},
       {{"SOLLIB", 3}, {"POST", 1}}},
      {"cquad4_pcomp.bdf",
       {{91, "PCOMP PID_91", 7, 0.6}},
       0,
       {20},
       0,
       3,
       {"FORCE load", "PLOAD2 load", "PLOAD4 load"},
       {{"SOLLIB", 3}, {"GRDPNT", 1}, {"POST", 1}}},
      {"cshear.bdf",
       {{91, "PSHEAR PID_91", 7, 0.1}, {92, "PROD PID_92", 14, 1.0}},
       0,
       {20},
       0,
       1,
       {"FORCE load"},
       {{"SOLLIB", 3}, {"GRDPNT", 1}, {"POST", 1}}},
      {"time_thermal_elements.bdf",
       {{5, "PSOLID PID_5", 0, 15}, {35, "PCONV PID_35", 62, 1}},
       0,
       {15},
       0,
       1,
       {},
       {{"POST", 1}}},
  };
  for (const auto& d : decks) {
    const std::string path = NasReadRealDir() + d.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    SCOPED_TRACE(d.file);
    NasDeck f;
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_NASFilDataFun(f.p, df);
    vdm_DataFunOpen(df, 0, path.c_str(), 18);
    ASSERT_EQ(vdm_DataFunError(df), 0);
    for (const Prop& want : d.props) {
      void* data = nullptr;
      vsy_HashTableLookup(f.p->eprops, want.id, &data);
      ASSERT_NE(data, nullptr) << want.name;
      auto* ep = static_cast<vis_EProp*>(data);
      char name[81] = {};
      vis_EPropGetName(ep, name);
      EXPECT_STREQ(name, want.name);
      if (want.type < 0) continue;
      int columns = 0, locations = 0, datatype = 0;
      vis_EPropValueParams(ep, want.type, &columns, &locations, &datatype);
      std::vector<double> v(64, -999.0);
      std::vector<int> iv(64, -999);
      if (datatype == 1) {
        vis_EPropValueInteger(ep, want.type, iv.data());
        v[0] = iv[0];
      } else {
        vis_EPropValueDouble(ep, want.type, v.data());
      }
      EXPECT_NEAR(v[0], want.value, 1e-9 * std::abs(want.value) + 1e-12) << want.name;
    }
    int nprops = 0, nmats = 0, ntables = 0;
    vsy_HashTableCount(f.p->eprops, &nprops);
    vsy_HashTableCount(f.p->mprops, &nmats);
    vsy_HashTableCount(f.p->tcurves, &ntables);
    EXPECT_EQ(nprops, int(d.props.size()) + d.generated);
    EXPECT_EQ(nmats, int(d.mats.size()));
    EXPECT_EQ(ntables, d.tables);
    for (int mid : d.mats) {
      void* data = nullptr;
      vsy_HashTableLookup(f.p->mprops, mid, &data);
      EXPECT_NE(data, nullptr) << mid;
    }
    int nsub = 0;
    vsy_ListMaxIndex(f.p->sprops, &nsub);
    EXPECT_EQ(nsub, d.subcases);
    for (size_t k = 0; k < d.labels.size(); ++k) {
      void* sp = nullptr;
      vsy_ListGet(f.p->sprops, int(k) + 1, &sp);
      char label[81] = {};
      if (sp) vis_SPropValueString(static_cast<vis_SProp*>(sp), 21, label);
      EXPECT_EQ(std::string(label), d.labels[k]) << k;
    }
    void* first = nullptr;
    vsy_ListGet(f.p->sprops, 1, &first);
    ASSERT_NE(first, nullptr);
    auto* sp1 = static_cast<vis_SProp*>(first);
    int nuser = 0, flag = 0;
    vis_SPropValueFlag(sp1, 59, &flag);
    if (flag) vis_SPropValueInteger(sp1, 59, &nuser);
    std::vector<std::pair<std::string, int>> params;
    for (int k = 0; k < nuser; ++k) {
      char name[81] = {};
      int type = 0;
      vis_SPropValueString(sp1, k - 3000000, name);
      vis_SPropValueInteger(sp1, k - 4000000, &type);
      params.emplace_back(name, type);
    }
    EXPECT_EQ(params, d.params);
    // the model the library manager loads holds the same objects
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vsy_HashTable* loaded = nullptr;
    int n = 0;
    vis_ModelGetHashTable(model, 2300, &loaded);
    ASSERT_NE(loaded, nullptr);
    vsy_HashTableCount(loaded, &n);
    EXPECT_EQ(n, nprops);
    loaded = nullptr;
    vis_ModelGetHashTable(model, 2310, &loaded);
    ASSERT_NE(loaded, nullptr);
    vsy_HashTableCount(loaded, &n);
    EXPECT_EQ(n, nmats);
    if (d.tables) {
      loaded = nullptr;
      vis_ModelGetHashTable(model, 2560, &loaded);
      ASSERT_NE(loaded, nullptr);
      vsy_HashTableCount(loaded, &n);
      EXPECT_EQ(n, d.tables);
    }
    vsy_List* solutions = nullptr;
    vis_ModelGetList(model, 2280, &solutions);
    ASSERT_NE(solutions, nullptr);
    vsy_ListMaxIndex(solutions, &n);
    EXPECT_EQ(n, d.subcases);
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
  }
}

}  // namespace
