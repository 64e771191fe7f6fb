/*
 * Checks how a deck's real constants, attributes, sections, titles, units, comments and parameters
 * end up in the reader's state and its written datasets. A test joins a small mesh with the
 * commands under test, writes the text through a deck helper and opens it with a driver, which
 * must return 0 unless the deck is meant to fail. Results are then read from the library's tables
 * and counters, or loaded back from the datasets the open produced. Small lookup helpers turn
 * table entries into vectors or typed pointers, so a missing entry shows up as an empty vector or
 * a null pointer.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Two nodes and a line element, to give a deck its mesh.
const char* const kAnsAttrMesh = "ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nE,1,2\n";

// The pointer starts null and is handed on as it is, so a set that was not stored compares equal
// to an empty vector. Cases that expect no set rely on this.
std::vector<double> AnsAttrRealSet(vdm_ANSFil* lib, int set)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->realSets, set, &data);
  return AnsFilVector(static_cast<vsy_DblVec*>(data));
}

// Keeps the order in which the bad lines were recorded, so a comparison checks sequence as well as
// number: {-8, -5} and {-5, -8} differ.
std::vector<int> AnsAttrBadKinds(vdm_ANSFil* lib)
{
  std::vector<int> kinds;
  for (int i = 0; i < lib->badLineCount; ++i) kinds.push_back(lib->badLines[i].kind);
  return kinds;
}

// A fixed line of a real constant block: set and count in 8 columns, then
// up to six values in 16.
std::string AnsAttrRlLine(int set, int n, const std::vector<double>& v, bool first)
{
  std::string line;
  // Holds one piece at a time: the 16 characters of set and count, or one value of 16, plus the
  // terminator.
  char f[32];
  // A continuation line starts directly with its values; set and n are then ignored, which is why
  // callers pass 0 for both.
  if (first) {
    std::snprintf(f, sizeof f, "%8d%8d", set, n);
    line = f;
  }
  for (double x : v) {
    std::snprintf(f, sizeof f, "%16.9g", x);
    line += f;
  }
  return line + "\n";
}

struct AnsAttrRealCase {
  const char* name;
  std::string commands;
  int set;
  std::vector<double> values;  // constants 1, 2, ... of the set (empty: no set)
  // Stays 0 when no command made a set current. A block also leaves it at 0, although it stores
  // its set.
  int activeRealSet;
  std::vector<int> bad;
};

TEST(AnsFilRealConstants, EveryFormStoresItsConstants)
{
  // Builds a single command "R,4,1,2,...,120", so that constant i has the value i and a lost or
  // shifted constant shows at its index.
  std::string many = "R,4";
  std::vector<double> manyValues;
  for (int i = 1; i <= 120; ++i) {
    many += "," + std::to_string(i);
    manyValues.push_back(i);
  }
  std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The first line has room for six values behind its two integers and a continuation line for
  // seven, so the ten values split into 6 and 4.
  const std::string block = "RLBLOCK,1,1,10,7\n(2i8,6g16.9)\n(7g16.9)\n" +
                            AnsAttrRlLine(9, 10, {1, 2, 3, 4, 5, 6}, true) +
                            AnsAttrRlLine(0, 0, {7, 8, 9, 10}, false);
  // The R5 form gives a start index: with 3 and the values 5.5 and 6.5, constants 1 and 2 are
  // filled with zeros and the set becomes {0, 0, 5.5, 6.5}. A rejected constant rejects its whole
  // command, so "R,5,1,ABC" leaves neither set 5 nor an active set, while a failed RMORE keeps the
  // set that R had made. The block without formats records its own error, -6, ahead of the -5
  // entries.
  const AnsAttrRealCase cases[] = {
      {"R and RMORE", "R,3,1.0,2.0\nRMORE,3.0,4.0\n", 3, {1, 2, 3, 4}, 3, {}},
      {"R with the set alone changes nothing", "R,3\n", 3, {}, 0, {}},
      {"R again overwrites the given indexes only", "R,3,1,2,5\nR,3,9\n", 3, {9, 2, 5}, 3, {}},
      {"a text constant stores nothing", "R,5,1,ABC\n", 5, {}, 0, {-8}},
      {"R5 form from its start index", "R,R5.0,7,,3,5.5,6.5\n", 7, {0, 0, 5.5, 6.5}, 7, {}},
      // an index no element reads would only grow the set
      {"R5 start past every constant", "R,R5.0,7,,1000000000,5\n", 7, {}, 0, {-8}},
      {"RMORE without a set does nothing", "RMORE,1,2\n", 1, {}, 0, {}},
      {"RMORE with a text stores nothing", "R,2,1,1\nRMORE,X\n", 2, {1, 1}, 2, {-8}},
      {"more than a hundred constants", many + "\n", 4, manyValues, 4, {}},
      {"RLBLOCK of ten values", block, 9, ten, 0, {}},
      {"RLBLOCK without its formats", "RLBLOCK,1,1,10,7\nFOO,1\n", 9, {}, 0, {-6, -5, -5}},
  };
  AnsFilDeck deck;
  // A new driver for each case keeps the active set and the bad lines of one deck from reaching
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + c.commands)), 0);
    EXPECT_EQ(AnsAttrRealSet(d.lib, c.set), c.values);
    EXPECT_EQ(d.lib->activeRealSet, c.activeRealSet);
    EXPECT_EQ(AnsAttrBadKinds(d.lib), c.bad);
  }
}

TEST(AnsFilRealConstants, PassTwoResumesBehindTheRealFile)
{
  // The real block of a real archive: four sets of seven constants, the
  // seventh on a continuation line; pass 2 reads none of its lines.
  AnsFilDriven d;
  ASSERT_EQ(d.Open(AnsFilRealDir() + "mixed_missing_midside.cdb"), 0);
  std::vector<double> set60 = AnsAttrRealSet(d.lib, 60);
  // Stops the test before the seventh constant is indexed in a shorter vector.
  ASSERT_EQ(set60.size(), 7u);
  EXPECT_DOUBLE_EQ(set60[6], 0.02);
  EXPECT_DOUBLE_EQ(AnsAttrRealSet(d.lib, 61)[6], 0.01);
  // A find result of 0 means the card begins with this text, as a value line of the block would.
  // Had pass 2 resumed inside the block, such a line would be listed as bad.
  for (int i = 0; i < d.lib->badLineCount; ++i)
    EXPECT_NE(std::string(d.lib->badLines[i].card).find("0.00000000      0.00000000"), 0u);

  // A title behind a block is read in pass 2.
  AnsFilDeck deck;
  AnsFilDriven e;
  ASSERT_EQ(
      e.Open(deck.Write(std::string(kAnsAttrMesh) + "RLBLOCK,1,1,2,7\n(2i8,6g16.9)\n(7g16.9)\n" +
                        AnsAttrRlLine(1, 2, {4, 5}, true) + "/TITLE,after\n")),
      0);
  // The title arrives in upper case. Finding it at all shows that pass 2 resumed directly behind
  // the block's last value line and not further on.
  EXPECT_STREQ(e.lib->title, "AFTER");
  EXPECT_EQ(e.lib->badLineCount, 0);
}

// The pointer to member lets one table check different fields of the library, each against the
// value its commands should leave.
struct AnsAttrValueCase {
  const char* commands;
  int vdm_ANSFil::*field;
  int value;
};

TEST(AnsFilAttributes, CommandsSetTheCurrentAttributes)
{
  // An unknown shape leaves the earlier one in force: LINE sets 1 and NOSUCH keeps it. An empty
  // material field is read as 0.
  const AnsAttrValueCase cases[] = {
      {"TSHAP,QUA8\n", &vdm_ANSFil::activeTshape, 9},
      {"TSHAP,POINT\n", &vdm_ANSFil::activeTshape, 14},
      {"TSHAP,LINE\nTSHAP,NOSUCH\n", &vdm_ANSFil::activeTshape, 1},
      {"MAT,\n", &vdm_ANSFil::activeMaterial, 0},
      {"MAT,4\n", &vdm_ANSFil::activeMaterial, 4},
      {"TYPE,3\n", &vdm_ANSFil::activeType, 3},
      {"REAL,6\n", &vdm_ANSFil::activeReal, 6},
      {"SECNUM,2\n", &vdm_ANSFil::activeSecnum, 2},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + c.commands)), 0);
    EXPECT_EQ(d.lib->*c.field, c.value);
  }
  // MAT before an element gives it its material and property combination.
  AnsFilDriven d;
  // An attribute applies to the elements created after it, so the first E gets material 3 and the
  // second gets 4.
  ASSERT_EQ(d.Open(deck.Write("ET,1,180\nN,1\nN,2,1\nMAT,3\nE,1,2\nMAT,4\nE,1,2\n")), 0);
  EXPECT_EQ(d.ElemAssoc(1, 1), 3);
  EXPECT_EQ(d.ElemAssoc(1, 2), 4);
  // Both elements have the same type and nodes, so the different material alone must give them
  // separate combinations.
  EXPECT_NE(d.ElemAssoc(2, 1), d.ElemAssoc(2, 2));
}

// Returns null when the number has no section, which the case with data but no section expects.
vis_EProp* AnsAttrSection(vdm_ANSFil* lib, int number)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->sections, number, &data);
  return static_cast<vis_EProp*>(data);
}

struct AnsAttrSectionCase {
  const char* name;
  std::string commands;
  int section;
  // A value of -1 means that no section may exist at all. 0 means the section exists with its name
  // and number but its type or subtype was not recognised.
  int eclass;
  const char* secname;
  int shape;                    // value 81, -1 when not set
  std::vector<double> dims;     // the first values of 82 (and the same at 20..)
  std::vector<int> ivalues;     // pairs of type and integer value
  std::vector<double> dvalues;  // pairs of type and the first real value
  std::vector<int> bad;
};

TEST(AnsFilSections, SectionCommandsBuildTheirProperties)
{
  // Inputs are not simply copied in order. The tube turns the radii 0.01, 0.02 into 0.02, 0.01,
  // and the hollow rectangle turns 1 to 6 into 1, 2, 5, 6, 3, 4. T and Z sections drop their last
  // input, so the expected 0 behind the others proves it was not stored. The general section
  // stores its third input, 30, as value 17 and its fourth, 40, as value 16. Layer thicknesses add
  // up to value 7: 0.1 + 0.2 + 0.3 = 0.6. A bad layer count still leaves the section itself in
  // place.
  const AnsAttrSectionCase cases[] = {
      {"rectangle",
       "SECTYPE,1,BEAM,RECT,,0\nSECDATA,0.1,0.2\n",
       1,
       4,
       "BEAM SECID_1",
       8,
       {0.1, 0.2, 0, 0},
       {},
       {},
       {}},
      {"tube from its radii",
       "SECTYPE,2,BEAM,CTUB\nSECDATA,0.01,0.02\n",
       2,
       4,
       "BEAM SECID_2",
       6,
       {0.02, 0.01, 0},
       {},
       {},
       {}},
      {"Z section marks value 102",
       "SECTYPE,3,BEAM,Z,zed\nSECDATA,1,2,3,4,5,6,7\n",
       3,
       4,
       "ZED",
       12,
       {1, 2, 3, 4, 5, 6, 0},
       {102, 1},
       {},
       {}},
      {"T section marks value 103",
       "SECTYPE,3,BEAM,T\nSECDATA,1,2,3,4,5\n",
       3,
       4,
       "BEAM SECID_3",
       11,
       {1, 2, 3, 4, 0},
       {103, 1},
       {},
       {}},
      {"hollow rectangle reorders",
       "SECTYPE,4,BEAM,HREC\nSECDATA,1,2,3,4,5,6\n",
       4,
       4,
       "BEAM SECID_4",
       2,
       {1, 2, 5, 6, 3, 4},
       {},
       {},
       {}},
      {"general section by its constants",
       "SECTYPE,5,BEAM,ASEC\nSECDATA,10,20,30,40,50,60,70,80,90,100\n",
       5,
       4,
       "BEAM SECID_5",
       0,
       {},
       {},
       {14, 10, 15, 20, 16, 40, 17, 30, 18, 60, 23, 70, 24, 80, 21, 90, 22, 100},
       {}},
      {"shell thickness and material",
       "SECTYPE,2,SHELL\nSECDATA,0.005,3\n",
       2,
       2,
       "SHELL SECID_2",
       -1,
       {},
       {0, 3},
       {7, 0.005},
       {}},
      {"shell layers",
       "SECTYPE,6,SHELL\nSECBLOCK,3\n0.1,1,0,3\n0.2,2,45,3\n0.3,0,90,3\n",
       6,
       2,
       "SHELL SECID_6",
       -1,
       {},
       {89, 2, 96, 3},
       {7, 0.6},
       {}},
      {"a subtype not in the table",
       "SECTYPE,7,BEAM,MESH\n",
       7,
       0,
       "BEAM SECID_7",
       -1,
       {},
       {},
       {},
       {-8}},
      {"a type not in the table", "SECTYPE,7,PIPE\n", 7, 0, "PIPE SECID_7", -1, {}, {}, {}, {-8}},
      {"data without a section", "SECDATA,1\nSECBLOCK,2\n", 1, -1, "", -1, {}, {}, {}, {-9, -9}},
      {"a negative layer count",
       "SECTYPE,8,SHELL\nSECBLOCK,-1\n",
       8,
       2,
       "SHELL SECID_8",
       -1,
       {},
       {},
       {},
       {-8}},
      {"more layers than the file holds",
       "SECTYPE,8,SHELL\nSECBLOCK,4000\n0.1,1\n",
       8,
       2,
       "SHELL SECID_8",
       -1,
       {},
       {},
       {},
       {-8, -5}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + c.commands)), 0);
    EXPECT_EQ(AnsAttrBadKinds(d.lib), c.bad);
    vis_EProp* p = AnsAttrSection(d.lib, c.section);
    // There is nothing to inquire on a null property, so the remaining checks are skipped for this
    // case.
    if (c.eclass < 0) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    // The class starts at -1, which no expected class equals at this point, so an inquiry that
    // wrote nothing would fail the comparison.
    int cls = -1, id = 0;
    vis_EPropInq(p, &cls);
    vis_EPropGetId(p, &id);
    EXPECT_EQ(cls, c.eclass);
    EXPECT_EQ(id, c.section);
    char name[300];
    vis_EPropGetName(p, name);
    EXPECT_STREQ(name, c.secname);
    int flag = 0;
    vis_EPropValueFlag(p, 81, &flag);
    // Both sides are reduced to 0 or 1, because the flag is tested for being set and not for a
    // particular number. Shape 0 is a real code, used by the general section, so -1 has to stand
    // for an absent one.
    EXPECT_EQ(flag ? 1 : 0, c.shape >= 0 ? 1 : 0);
    if (c.shape >= 0) {
      int shape = -1;
      vis_EPropValueInteger(p, 81, &shape);
      EXPECT_EQ(shape, c.shape);
    }
    if (!c.dims.empty()) {
      // Two runs of 20 values: for the rectangle both dims[0] and dims[20] must be 0.1, and both
      // dims[1] and dims[21] must be 0.2.
      double dims[40];
      vis_EPropValueDouble(p, 82, dims);
      for (size_t i = 0; i < c.dims.size(); ++i) {
        EXPECT_NEAR(dims[i], c.dims[i], 1e-12) << i;
        EXPECT_NEAR(dims[20 + i], c.dims[i], 1e-12) << i;
      }
    }
    // Steps by two over flat pairs: {89, 2, 96, 3} asks for type 89 and expects 2, then asks for
    // type 96 and expects 3.
    for (size_t i = 0; i < c.ivalues.size(); i += 2) {
      int v = -1;
      vis_EPropValueInteger(p, c.ivalues[i], &v);
      EXPECT_EQ(v, c.ivalues[i + 1]) << "type " << c.ivalues[i];
    }
    for (size_t i = 0; i < c.dvalues.size(); i += 2) {
      double v[40] = {};
      // The type number travels in a vector of doubles and is cast back. Small whole numbers are
      // exact there, so 14 stays 14.
      vis_EPropValueDouble(p, int(c.dvalues[i]), v);
      EXPECT_NEAR(v[0], c.dvalues[i + 1], 1e-12) << "type " << c.dvalues[i];
    }
  }
}

TEST(AnsFilSections, LayersKeepTheirLinesInOrder)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  // Thickness, material, angle and point count differ from line to line, so swapped layers or
  // columns would change at least one of the arrays below.
  ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) +
                              "SECTYPE,6,SHELL\nSECBLOCK,3\n0.1,1,0,3\n0.2,2,45,5\n0.3,0,90,7\n")),
            0);
  vis_EProp* p = AnsAttrSection(d.lib, 6);
  ASSERT_NE(p, nullptr);
  // Sized for the three layers the block declares; more layers in the deck need larger arrays.
  double thick[3], angle[3];
  int mats[3], points[3];
  vis_EPropValueDouble(p, 97, thick);
  vis_EPropValueDouble(p, 98, angle);
  vis_EPropValueInteger(p, 99, mats);
  vis_EPropValueInteger(p, 100, points);
  EXPECT_EQ(std::vector<double>(thick, thick + 3), (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_EQ(std::vector<double>(angle, angle + 3), (std::vector<double>{0, 45, 90}));
  EXPECT_EQ(std::vector<int>(mats, mats + 3), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(std::vector<int>(points, points + 3), (std::vector<int>{3, 5, 7}));
}

// ---- Titles, units and parameters ----

TEST(AnsFilTitles, TitleReachesTheGlobalsAndTheTextParameters)
{
  // Ten characters more than a title may hold, so the stored title must end after 80.
  const std::string long90(90, 'x');
  struct Case {
    std::string commands;
    std::string title, sub1, sub2;
  } cases[] = {
      {"/TITLE,Beam test\n", "BEAM TEST", "", ""},
      {"/TITLE," + long90 + "\n", std::string(80, 'X'), "", ""},
      {"/STITLE,1,first\n/STITLE,2,second\n/STITLE,3,x\n", "", "FIRST", "SECOND"},
      {"", "", "", ""},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + c.commands)), 0);
    EXPECT_EQ(d.lib->title, c.title);
    EXPECT_EQ(d.lib->subtitle1, c.sub1);
    EXPECT_EQ(d.lib->subtitle2, c.sub2);
    // A fixed text record: the title fills bytes 0 to 79 and the program name starts at byte 80.
    // The size check below covers both parts before they are read.
    std::vector<char> hol = AnsFilRead<char>(d, "PARAMETER.HOL.T");
    ASSERT_GE(hol.size(), 96u);
    // A title of 80 characters fills its field and leaves no terminator inside it, so the search
    // for the end is limited to 80.
    EXPECT_EQ(std::string(hol.data(), strnlen(hol.data(), 80)), c.title);
    // The unused rest of the field must be zero bytes and not blanks; "BEAM TEST" leaves bytes 9
    // to 79 to check.
    for (size_t i = c.title.size(); i < 80; ++i) ASSERT_EQ(hol[i], 0) << i;
    EXPECT_EQ(std::string(hol.data() + 80), "ANSYS");
    // The globals go through their datasets.
    vis_GProp* g = vis_GPropBegin();
    int index = 0, found = 0;
    vdm_LibraryFindGProp(d.lib->library, &index, &found);
    ASSERT_TRUE(found);
    ASSERT_EQ(vdm_DataFunLoadGProp(d.df, d.lib->library, g, index), 0);
    int flag = 0;
    vis_GPropValueFlag(g, 3, &flag);
    // An empty title must leave property 3 unset, not set to an empty string.
    EXPECT_EQ(flag != 0, !c.title.empty());
    if (flag) {
      char text[300] = "";
      vis_GPropValueString(g, 3, text);
      EXPECT_EQ(text, c.title);
    }
    vis_GPropEnd(g);
  }
}

TEST(AnsFilTitles, ModelIntegerParametersDescribeTheModel)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  // The added node gives the deck three nodes and one element, which agree with the 3 and the 1
  // that begin the expected words.
  ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + "N,3,2,0,0\n")), 0);
  std::vector<int> w = AnsFilRead<int>(d, "PARAMETER.INT.T");
  ASSERT_EQ(w.size(), 200u);
  EXPECT_EQ(std::vector<int>(w.begin(), w.begin() + 14),
            (std::vector<int>{3, 1, 3, 6, 0, 0, 0, 0, 1, 1, 0, 0, 0, 22}));
}

struct AnsAttrUnitsCase {
  const char* commands;
  int length, mass, temperature;
};

TEST(AnsFilUnits, EverySystemSetsItsBaseUnits)
{
  // An unknown system does not reset an earlier one: after MPA, the line with XYZ leaves 3, 105
  // and 302 in place.
  const AnsAttrUnitsCase cases[] = {
      {"/UNITS,SI\n", 1, 101, 301},
      {"/UNITS,MKS\n", 1, 101, 301},
      {"/UNITS,UMKS\n", 4, 101, 302},
      {"/UNITS,CGS\n", 2, 102, 302},
      {"/UNITS,MPA\n", 3, 105, 302},
      {"/UNITS,BFT\n", 9, 104, 304},
      {"/UNITS,BIN\n", 8, 104, 304},
      {"EMUNIT,MKS\n", 1, 101, 301},
      {"/UNITS,MPA\n/UNITS,XYZ\n", 3, 105, 302},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + c.commands)), 0);
    // Base and conversion codes of the quantities 1, 2, 3, 4, 6 and 7.
    std::vector<int> codes = AnsFilRead<int>(d, "UNITS.TYPE.T");
    // Six quantities with two codes each. The base code of the k-th quantity, counted from 0, is
    // at 2k, so length is at 0, mass at 2 and temperature at 6.
    ASSERT_EQ(codes.size(), 12u);
    EXPECT_EQ(codes[0], c.length);
    EXPECT_EQ(codes[2], c.mass);
    EXPECT_EQ(codes[6], c.temperature);
    EXPECT_EQ(codes[10], 501);
  }
  // No unit command, no unit datasets; EMUNIT of another system neither.
  for (const char* none : {"", "EMUNIT,GAUSS\n", "/UNITS,XYZ\n"}) {
    // A missing dataset is reported as -1, which tells "no units given" apart from units written
    // with default codes.
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + none)), 0);
    EXPECT_EQ(AnsFilFind(d, "UNITS.T"), -1) << none;
  }
}

TEST(AnsFilUnits, UserSystemTakesItsFactors)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  // The factors keep their places: the first, 0.001, is read back at f[0] and the fifth, 273.15,
  // at f[4].
  ASSERT_EQ(d.Open(deck.Write(std::string(kAnsAttrMesh) + "/UNITS,USER,0.001,1,1,1,273.15,1\n")),
            0);
  std::vector<int> codes = AnsFilRead<int>(d, "UNITS.TYPE.T");
  ASSERT_EQ(codes.size(), 12u);
  // (base, conversion) of lengths, masses, times, temperatures, -, charges
  EXPECT_EQ(codes[0], 11);
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(codes[2], 109);
  EXPECT_EQ(codes[3], 101);
  EXPECT_EQ(codes[5], 201);
  EXPECT_EQ(codes[6], 305);
  EXPECT_EQ(codes[7], 301);
  EXPECT_EQ(codes[11], 501);
  std::vector<double> f = AnsFilRead<double>(d, "UNITS.T");
  ASSERT_EQ(f.size(), 7u);
  EXPECT_DOUBLE_EQ(f[0], 0.001);
  EXPECT_DOUBLE_EQ(f[4], 273.15);
  EXPECT_DOUBLE_EQ(f[6], 1);
}

TEST(AnsFilComments, BodyCommentsNameThePartsOfTheirBlock)
{
  const std::string deckText =
      "/COM,Elements for Body 12 Bracket_A\nET,1,180\nN,1\nN,2,1\nN,3,2\n"
      "EBLOCK,10\n(15i6)\n     1     1     1     1     0     1     2\n    -1\n"
      "EBLOCK,10\n(15i6)\n     2     1     1     1     0     2     3\n    -1\n";
  AnsFilDeck deck;
  const std::string path = deck.Write(deckText);
  // The same deck is opened with and without flag 0x08. The flag alone decides whether the body
  // comment names a part or is passed over.
  for (int flags : {0x08, 0}) {
    SCOPED_TRACE(flags);
    AnsFilDriven d;
    // The flags must be set before the open, since the comment is interpreted while the deck is
    // read.
    vdm_DataFunSetFlags(d.df, flags);
    ASSERT_EQ(d.Open(path), 0);
    const int prop = d.ElemAssoc(2, 1);
    // With the flag, element 1 takes 12 from "Body 12" as its part. Without it, the part falls
    // back to the element's association 2.
    EXPECT_EQ(d.ElemAssoc(3, 1), flags ? 12 : prop);
    // The body ends with its block.
    EXPECT_EQ(d.ElemAssoc(3, 2), d.ElemAssoc(2, 2));
    char name[256] = "";
    vis_ConnectPartName(d.Mesh(), 12, name);
    // The part name keeps the case of the comment, unlike titles, which are turned to upper case.
    EXPECT_STREQ(name, flags ? "Bracket_A" : "");
  }
}

// The name must be given in upper case: the deck's "*SET,s" is found as "S".
vdm_ANSFilParam* AnsAttrParam(vdm_ANSFil* lib, const char* name)
{
  void* data = nullptr;
  vsy_DictionaryLookup(lib->parameters, name, &data);
  return static_cast<vdm_ANSFilParam*>(data);
}

TEST(AnsFilParameters, TablesBecomeCurvesAndScalarsKeepTheirValue)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  // The first table row holds a corner value and then the abscissas 0, 1, 2; the second holds its
  // own leading value and then the ordinates 10, 20, 30.
  ASSERT_EQ(
      d.Open(deck.Write(std::string(kAnsAttrMesh) +
                        "*DIM,T1,TABLE,3,1,1,TIME\n*PREAD,T1\n0 0 1 2\n0 10 20 30\nEND PREAD\n"
                        "*DIM,A,ARRAY,4\n*PREAD,A\n1 2 3 4\nEND PREAD\n"
                        "*SET,P,5.5\n*SET,P(2),7\n*SET,A(1),9\n*SET,s,2.5\n")),
      0);
  // Pass 2 reads none of these: each line is an unrecognised one there.
  EXPECT_EQ(AnsAttrBadKinds(d.lib), std::vector<int>(13, -5));
  // T1, A, P and S. Setting P(2) or A(1) adds no parameter.
  EXPECT_EQ(d.lib->parameterCount, 4);
  vdm_ANSFilParam* t1 = AnsAttrParam(d.lib, "T1");
  ASSERT_NE(t1, nullptr);
  EXPECT_STREQ(t1->kind, "TABLE");
  EXPECT_STREQ(t1->rowVar, "TIME");
  EXPECT_EQ(t1->tableId, 1);
  vdm_ANSFilParam* p = AnsAttrParam(d.lib, "P");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->kind, "SET");
  // The indexed assignment replaces the scalar's 5.5, whereas for the array A the one to A(1)
  // leaves the scalar value at 0.
  EXPECT_DOUBLE_EQ(p->value, 7);
  EXPECT_DOUBLE_EQ(AnsAttrParam(d.lib, "S")->value, 2.5);
  EXPECT_STREQ(AnsAttrParam(d.lib, "A")->kind, "ARRAY");
  EXPECT_DOUBLE_EQ(AnsAttrParam(d.lib, "A")->value, 0);
  // The table through the FUNC datasets.
  AnsFilCurves curves;
  ASSERT_EQ(AnsFilLoadCurves(d, &curves), 0);
  ASSERT_EQ(curves.Count(), 1);
  vis_TCurve* c = curves.Get(1);
  ASSERT_NE(c, nullptr);
  int npts = 0;
  vis_TCurveNumPoints(c, &npts);
  ASSERT_EQ(npts, 3);
  // Points are addressed from 1, so the three points are 1, 2, 3 and not 0, 1, 2.
  const int pts[3] = {1, 2, 3};
  double t[3], f[3];
  vis_TCurveIndepdv(c, 3, pts, t);
  vis_TCurveDepdv(c, 3, pts, f);
  EXPECT_EQ(std::vector<double>(t, t + 3), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(std::vector<double>(f, f + 3), (std::vector<double>{10, 20, 30}));
}

TEST(AnsFilParameters, ATableReadWithoutItsEndIsAKeywordError)
{
  AnsFilDeck deck;
  // Created before the open, so that it is in place when the error is reported.
  ErrorRecorder rec;
  AnsFilDriven d;
  EXPECT_EQ(
      d.Open(deck.Write(std::string(kAnsAttrMesh) + "*DIM,T1,TABLE,2,1,1\n*PREAD,T1\n0 0 1\n")), 1);
  ASSERT_FALSE(rec.All().empty());
  EXPECT_EQ(rec.All().front(), (Report{"vdm_ANSFilOpen", 1, "keyword= *PREAD, parameter= END"}));
  // A table larger than the file could fill makes no curve.
  AnsFilDriven e;
  // An oversized dimension is not fatal: the open succeeds, but no table is counted and no curve
  // dataset is written.
  ASSERT_EQ(e.Open(deck.Write(std::string(kAnsAttrMesh) + "*DIM,BIG,TABLE,2000000000,1,1\n")), 0);
  EXPECT_EQ(e.lib->tableCount, 0);
  EXPECT_EQ(AnsFilFind(e, "FUNC.T"), -1);
}

}  // namespace
