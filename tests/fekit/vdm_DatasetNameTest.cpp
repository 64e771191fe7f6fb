/*
 * Pins the text format of result dataset names from both directions: names are split into root,
 * components, user items and ids, and names are built from those parts. Two helpers turn the
 * buffer-filling calls into values that compare with ordinary equality, and the round-trip test
 * chains them so that a builder and parser that disagree show up. The remaining tests fix exact
 * lookup texts, short forms, qualifier strings and shortened names, including the answers for
 * indexes outside the tables. All of them share no state except the numeric locale, which one test
 * changes and puts back.
 */
#include "vdm/vdm_DatasetName.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Parsed {
  std::string roottext, usertext, qualtext;
  int hist = 0, root = 0, ncomp = 0, imag = 0, section = 0, enttype = 0, subtype = 0;
  int id1 = 0, id2 = 0, id3 = 0;
  std::vector<int> comps;
};

Parsed ParseDatasetName(const std::string& name)
{
  // These buffers start uninitialised, so the parser has to terminate all three texts even when a
  // part is absent from the name.
  char roottext[256], usertext[256], qualtext[256];
  int comps[VDM_DATASET_MAXCOMP];
  Parsed p;
  vdm_DatasetParseName(name.c_str(), roottext, &p.hist, &p.root, &p.ncomp, comps, usertext, &p.imag,
                       &p.section, qualtext, &p.enttype, &p.subtype, &p.id1, &p.id2, &p.id3);
  p.roottext = roottext;
  p.usertext = usertext;
  p.qualtext = qualtext;
  // Only the first ncomp entries are copied; anything after them in the array may be unset.
  p.comps.assign(comps, comps + p.ncomp);
  return p;
}

// An empty component list passes a count of 0, in which case data() may be null. The user text may
// also be null, and the result is copied out of the local buffer before it goes away.
std::string BuildDatasetName(int hist, int root, std::vector<int> comps, const char* user,
                             int complexkind, int enttype, int subtype, int id1, int id2, int id3)
{
  char name[256];
  vdm_DatasetBuildName(hist, root, int(comps.size()), comps.data(), user, complexkind, enttype,
                       subtype, id1, id2, id3, name);
  return name;
}

TEST(vdm_DatasetName, ParsesTheGrammar)
{
  struct Case {
    const char* name;
    const char* roottext;
    int hist, root;
    std::vector<int> comps;
    const char* user;
    int imag, section;
    const char* qual;
    int enttype, subtype, id1, id2, id3;
  } cases[] = {
      {"HIST.TIME.T:4", "HIST.TIME", 1, 34, {}, "", 0, 0, "", 0, 0, 4, 0, 0},
      {"D.[X,FOO].N:1:2", "D", 0, 1, {0}, "FOO", 0, 0, "", 1, 0, 1, 2, 0},
      {"S.[Section=TOP].E:2", "S", 0, 35, {}, "Section=TOP", 0, 0, "", 4, 0, 2, 0, 0},
      {"A.I.SEC.MID.CUSTOM.EL", "A", 0, 5, {}, "", 1, -3, "CUSTOM", 4, 1, 0, 0, 0},
      {"S.SEC.TOP", "S", 0, 35, {}, "", 0, -2, "", 0, 0, 0, 0, 0},
      {"S.[XX,YY,ZZ].EL:1", "S", 0, 35, {4, 5, 6}, "", 0, 0, "", 4, 1, 1, 0, 0},
      {"D.I.N:5", "D", 0, 1, {}, "", 1, 0, "", 1, 0, 5, 0, 0},
      {"REMESH.L:1", "REMESH", 0, -1, {}, "", 0, 0, "", 6002, 0, 1, 0, 0},
      {"E.SEC.12.EIP:3:0:9", "E", 0, 30, {}, "", 0, 12, "", 4, 12, 3, 0, 9},
      {"X.N", "X", 0, 0, {}, "", 0, 0, "", 1, 0, 0, 0, 0},
      {"V.CPR", "V", 0, 4, {}, "", 0, 0, "", 2600, 0, 0, 0, 0},
      {"V.ODD", "V", 0, 4, {}, "", 0, 0, "", 0, 0, 0, 0, 0},
      {"TEMP", "TEMP", 0, 15, {}, "", 0, 0, "", 0, 0, 0, 0, 0},
      // Ids beyond the int range and runs of 13 digits read as unreadable.
      {"D.N:2147483647:2147483648", "D", 0, 1, {}, "", 0, 0, "", 1, 0, 2147483647, 0, 0},
      {"D.N:1234567890123:7", "D", 0, 1, {}, "", 0, 0, "", 1, 0, 0, 7, 0},
      {"D.N:999999999999:x", "D", 0, 1, {}, "", 0, 0, "", 1, 0, 0, 0, 0},
      // A group without its "]" takes the rest; nothing follows it.
      {"S.[XX,YY.E:3", "S", 0, 35, {4}, "YY.E", 0, 0, "", 0, 0, 3, 0, 0},
      // More than five components: the rest stay user items.
      {"S.[X,Y,Z,XX,YY,ZZ].E", "S", 0, 35, {0, 1, 2, 4, 5}, "ZZ", 0, 0, "", 4, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Adds the name to every failure message in this pass, since all rows share the same
    // expectation lines.
    SCOPED_TRACE(c.name);
    const Parsed p = ParseDatasetName(c.name);
    EXPECT_EQ(p.roottext, c.roottext);
    EXPECT_EQ(p.hist, c.hist);
    EXPECT_EQ(p.root, c.root);
    EXPECT_EQ(p.comps, c.comps);
    EXPECT_EQ(p.usertext, c.user);
    EXPECT_EQ(p.imag, c.imag);
    EXPECT_EQ(p.section, c.section);
    EXPECT_EQ(p.qualtext, c.qual);
    EXPECT_EQ(p.enttype, c.enttype);
    EXPECT_EQ(p.subtype, c.subtype);
    EXPECT_EQ(p.id1, c.id1);
    EXPECT_EQ(p.id2, c.id2);
    EXPECT_EQ(p.id3, c.id3);
  }
}

TEST(vdm_DatasetName, BuildsNames)
{
  EXPECT_EQ(BuildDatasetName(0, 1, {0}, "FOO", 0, 1, 0, 1, 2, 0), "D.[X,FOO].N:1:2");
  // Zero ids are written when a later id is non-zero, because position alone tells them apart;
  // trailing zeros are dropped, as in "D.N:5".
  EXPECT_EQ(BuildDatasetName(0, 1, {}, nullptr, 0, 1, 0, 0, 0, 7), "D.N:0:0:7");
  // Component -1 vanishes together with its comma, and type 4 with subtype 5 has no suffix, yet
  // the id is still written.
  EXPECT_EQ(BuildDatasetName(0, 35, {-1, 4}, "", 0, 4, 5, 2, 0, 0), "S.[XX]:2");
  EXPECT_EQ(BuildDatasetName(1, 34, {}, "", 0, 0, 0, 4, 0, 0), "HIST.TIME.T:4");
  EXPECT_EQ(BuildDatasetName(0, 1, {}, "", 3, 1, 0, 5, 0, 0), "D.I.N:5");
  EXPECT_EQ(BuildDatasetName(0, 1, {}, "", 5, 1, 0, 5, 0, 0), "D.N:5");
  EXPECT_EQ(BuildDatasetName(0, 35, {4, 5}, nullptr, 0, 4, 12, 1, 0, 0), "S.[XX,YY].EIP:1");
  // Out-of-range roots and components write nothing of their own.
  EXPECT_EQ(BuildDatasetName(0, 186, {185, -2}, "", 0, 99, 0, 0, 0, 0), "");
}

// Build, parse and build again over every root with random components, user
// items, imaginary markers, suffixes and ids: the second name is the first.
TEST(vdm_DatasetName, BuildParseBuildIsIdentity)
{
  // The fixed seed makes every run draw the same names. Adding, removing or reordering a draw
  // changes all the cases after it.
  std::mt19937 rng(20261218);
  // The draws below use the literal sizes 13 and 5 for this table and the user list, so a new row
  // is never picked until its modulus is raised.
  const struct {
    int type, subtype;
  } suffixes[] = {{0, 0}, {1, 0},  {2, 0},  {2, 1},  {3, 0},  {3, 1}, {4, 0},
                  {4, 1}, {4, 12}, {10, 0}, {13, 0}, {14, 0}, {15, 0}};
  // The entry with a comma parses as two user items, which must be joined again in the same order
  // for the rebuilt name to match.
  const char* users[] = {"", "FOO", "Set=3", "Section=TOP,Phase=2", "a b"};
  for (int root = 0; root < 186; ++root) {
    char rootname[256];
    vdm_DatasetRootName(root, rootname);
    // A blank name can resolve to only one index, so the root check below could not hold for all
    // the rows that share it.
    if (std::string(rootname) == " ") continue;  // reserved rows share one blank name
    for (int rep = 0; rep < 4; ++rep) {
      std::vector<int> comps;
      // Draws zero to three components, repeats allowed, which stays under the parser's limit of
      // five so none spill over into the user items.
      for (int k = int(rng() % 4); k > 0; --k) comps.push_back(int(rng() % 185));
      const char* user = users[rng() % 5];
      const int complexkind = int(rng() % 7);
      const auto sfx = suffixes[rng() % 13];
      const int id1 = int(rng() % 1000), id2 = rng() % 2 ? int(rng() % 50) : 0,
                id3 = rng() % 3 ? 0 : int(rng());
      // The conversion to int can make id3 negative; the mask clears the sign bit and keeps it in
      // the range 0 to 2147483647 that the parser can read.
      const std::string name = BuildDatasetName(rng() % 2, root, comps, user, complexkind, sfx.type,
                                                sfx.subtype, id1, id2, id3 & 0x7fffffff);
      const Parsed p = ParseDatasetName(name);
      SCOPED_TRACE(name);
      EXPECT_EQ(p.root, root);
      // Parsing yields only a flag, not the original kind, so 3 stands in for any kind that wrote
      // the marker. That is why names are compared and not the input arguments.
      const int again_complex = p.imag ? 3 : 0;
      EXPECT_EQ(BuildDatasetName(p.hist, p.root, p.comps, p.usertext.c_str(), again_complex,
                                 p.enttype, p.subtype, p.id1, p.id2, p.id3),
                name);
    }
  }
}

TEST(vdm_DatasetName, ValuedQualifiers)
{
  char text[256];
  // The integer argument feeds Section and the float feeds RotorSpeed. Section -2 is written as
  // TOP, the same word the parser turns back into -2.
  vdm_DatasetBuildQualString(7, -2, 0.f, text);
  EXPECT_STREQ(text, "Section=TOP");
  vdm_DatasetBuildQualString(7, 4, 0.f, text);
  EXPECT_STREQ(text, "Section=4");
  vdm_DatasetBuildQualString(2, 0, 1.5f, text);
  EXPECT_STREQ(text, "RotorSpeed=1.500000e+00");
  // Index 12 is just past the last qualifier, and the preset text shows that the call leaves the
  // buffer untouched.
  std::strcpy(text, "keep");
  vdm_DatasetBuildQualString(12, 1, 0.f, text);
  EXPECT_STREQ(text, "keep");

  int flags[12], kinds[12], iv[12];
  float rv[12];
  // The marker value separates an integer that was never stored from one parsed as 0.
  for (int& v : iv) v = -99;
  vdm_DatasetParseQualString(
      "Section=TOP,Set=3,RotorSpeed=2.5e+01,Node=99999999999,Phase,Harmonic=x", flags, kinds, iv,
      rv);
  EXPECT_EQ(flags[7], 1);
  EXPECT_EQ(iv[7], -2);
  EXPECT_EQ(flags[5], 1);
  EXPECT_EQ(iv[5], 3);
  EXPECT_EQ(kinds[2], 2);
  EXPECT_EQ(rv[2], 25.f);
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(iv[3], -99);  // beyond the int range: unreadable, left alone
  // The flag records that the qualifier appears, not that its value could be read, so callers can
  // see 1 here while the integer stays unset.
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(iv[1], -99);
  // The flags array is not initialised here, so this 0 has to come from the parser.
  EXPECT_EQ(flags[4], 0);
  char qname[256];
  int kind = 0;
  vdm_DatasetQualName(11, qname, &kind);
  EXPECT_STREQ(qname, "BoltSequence");
  EXPECT_EQ(kind, 1);
}

// Texts are compared character for character, trailing blanks included, so tidying a table entry
// such as "Gap " fails here.
TEST(vdm_DatasetName, TablesKeepTheirStoredTexts)
{
  char text[256];
  int v = 0;
  vdm_DatasetRootDescription(54, text);
  EXPECT_STREQ(text, "Load Vector ");
  vdm_DatasetRootShort(144, 0, text);
  EXPECT_STREQ(text, "Gap ");
  vdm_DatasetRootShort(1, 4, text);
  EXPECT_STREQ(text, "Disp");
  vdm_DatasetRootShort(2, 4, text);
  EXPECT_STREQ(text, "ExAF");
  vdm_DatasetRootShort(-1, 0, text);
  EXPECT_STREQ(text, "");
  // Index -1 has a description of its own, although its short name just above is empty.
  vdm_DatasetRootDescription(-1, text);
  EXPECT_STREQ(text, "NONE");
  vdm_DatasetRootIndex(" ", &v);
  EXPECT_EQ(v, 92);
  vdm_DatasetRootIndexShort("Disp", &v);
  EXPECT_EQ(v, 1);
  vdm_DatasetCompName(96, text);
  EXPECT_STREQ(text, "MEAMPRES");
  vdm_DatasetCompName(146, text);
  EXPECT_STREQ(text, "CHOCKING");
  vdm_DatasetCompIndex("UNCONVERGED", &v);
  EXPECT_EQ(v, 184);
  vdm_DatasetDataTypeName(8, text);
  EXPECT_STREQ(text, "UnsymmeticMatrix");
  vdm_DatasetDataTypeName(10, text);
  EXPECT_STREQ(text, "Scalars ");
  vdm_DatasetDataTypeName(74, text);
  EXPECT_STREQ(text, "Scalars64");
  vdm_DatasetDataTypeIndex("Scalars64", &v);
  EXPECT_EQ(v, 74);
  // For the numbered scalar types the count is the type less 10: 266 gives 256 and 74 gives 64.
  // Type names end at 74, so 75 has a count but no name.
  vdm_DatasetDataTypeNumValues(266, &v);
  EXPECT_EQ(v, 256);
  vdm_DatasetRootNumValues(35, &v);
  EXPECT_EQ(v, 6);
  // Here k counts from 1. A position inside a type's labels may hold a single blank, whereas k of
  // 0, k past the end or an unknown type gives an empty string.
  struct Label {
    int datatype, k;
    const char* text;
  } labels[] = {{0, 1, "s"},          {0, 2, " "},  {1, 3, "z"},  {2, 6, "zx"},  {8, 9, "zz"},
                {5, 4, "Mxx/Torque"}, {9, 4, "rx"}, {7, 1, " "},  {12, 2, "s2"}, {74, 64, "s64"},
                {2, 11, ""},          {2, 0, ""},   {267, 1, ""}, {-1, 1, ""}};
  for (const Label& l : labels) {
    vdm_DatasetCompLabel(l.datatype, l.k, text);
    EXPECT_STREQ(text, l.text) << l.datatype << " " << l.k;
  }
  // Lookups outside their tables give the not-found answers.
  struct Range {
    void (*fn)(int, char*);
    int index;
  } ranges[] = {{vdm_DatasetRootName, 186},        {vdm_DatasetRootName, -2},
                {vdm_DatasetCompName, 185},        {vdm_DatasetCompName, -1},
                {vdm_DatasetCompDescription, 999}, {vdm_DatasetDataTypeName, 75},
                {vdm_DatasetDataTypeName, -1}};
  for (const Range& r : ranges) {
    // The preset text makes a lookup that leaves the buffer alone fail: not found must be written
    // as an empty string.
    std::strcpy(text, "x");
    r.fn(r.index, text);
    EXPECT_STREQ(text, "") << r.index;
  }
  vdm_DatasetRootDataType(186, &v);
  EXPECT_EQ(v, -1);
}

TEST(vdm_DatasetName, DescriptionsAndShortForms)
{
  char text[256];
  const int xxyy[2] = {4, 5};
  vdm_DatasetContentsText(35, 2, xxyy, "", text);
  EXPECT_STREQ(text, "XX Component, YY Component Stress");
  vdm_DatasetContentsText(28, 0, nullptr, nullptr, text);
  EXPECT_STREQ(text, "Unknown");
  const int vm = 10;
  // The text "Unknown" of root 28 appears only when there is nothing else to show; one component
  // is enough to replace it.
  vdm_DatasetContentsText(28, 1, &vm, nullptr, text);
  EXPECT_STREQ(text, "Von Mises");
  // In these two text builders a -1 component leaves an empty slot and its comma remains, unlike
  // in the full name builder, which drops both.
  const int skip[2] = {-1, 10};
  vdm_DatasetContentsText(-1, 2, skip, "Set=1", text);
  EXPECT_STREQ(text, ", Von Mises, Set=1 NONE");

  // The third text is attached straight to the short root name, with no separator added.
  vdm_DatasetBuildNodeNameShort(1, 4, "_x", 3, 0, 0, text);
  EXPECT_STREQ(text, "Disp_x.N:3");
  vdm_DatasetBuildPclNameShort(1, 0, "", 0, 0, 0, text);
  EXPECT_STREQ(text, "Disp.PCL");
  vdm_DatasetBuildElemNameShort(35, 0, -2, 1, "", 1, 2, 0, text);
  EXPECT_STREQ(text, "Stre.SEC.TOP.EL:1:2");
  vdm_DatasetBuildElemNameShort(35, 0, 7, 0, "", 0, 0, 0, text);
  EXPECT_STREQ(text, "Stre.SEC.7.E");
  vdm_DatasetBuildCompString(2, skip, "U", 1, text);
  EXPECT_STREQ(text, ".[,VONMISES,U].I");
  vdm_DatasetBuildCompString(0, nullptr, "", 0, text);
  EXPECT_STREQ(text, "");
}

// Root 86 at limit 24 shows the sharing: three words get 8 characters each, so "Turbulent" is cut
// to "Turbulen". "Energy" needs only 6 and passes one character on, which gives "Dissipation" 9
// and ends it at "Dissipati". The result has 23 characters, since the second spare one is not
// used.
TEST(vdm_DatasetName, LongNamesShortenedWordByWord)
{
  // Within the limit the blanks go; past it each word keeps its share and a short word
  // passes what it leaves, one character each, to the words after it.
  const std::vector<std::tuple<int, int, const char*>> cases = {
      {85, 30, "TurbulentKineticEnergy"},
      {86, 30, "TurbulentEnergyDissipation"},
      {86, 24, "TurbulenEnergyDissipati"},
      {63, 30, "Temperat1stTimeDerivativ"},
      {19, 3, "Pre"},
      {11, 30, "MachNumber"},
      {-1, 30, ""},
      {186, 30, ""}};
  for (const auto& [root, limit, expected] : cases) {
    // Zeroed so that roots -1 and 186 read as empty whether the call writes a terminator or leaves
    // the buffer alone.
    char text[256] = {0};
    vdm_ResultNameAbbrev(root, limit, text);
    EXPECT_STREQ(text, expected) << root << " " << limit;
  }
}

TEST(vdm_DatasetName, RealsIgnoreTheProcessLocale)
{
  // The returned pointer describes the locale just set, not the previous one, and is null if the
  // system lacks it. German numbers use a decimal comma, which is also the separator between
  // qualifiers, so a localised real would split in two when parsed.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.utf8");
  if (!old) GTEST_SKIP() << "no de_DE.utf8 locale";
  char text[256];
  vdm_DatasetBuildQualString(2, 0, 2.5f, text);
  int flags[12], kinds[12], iv[12];
  float rv[12] = {};
  vdm_DatasetParseQualString(text, flags, kinds, iv, rv);
  // The locale belongs to the whole process, so it is reset before the expectations run and before
  // any later test formats a number.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_STREQ(text, "RotorSpeed=2.500000e+00");
  EXPECT_EQ(rv[2], 2.5f);
}

}  // namespace
