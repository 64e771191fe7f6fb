#include "AnsFilFixture.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Twelve nodes numbered 101..112 and six line elements numbered 201..206
// of materials 1, 2, 1, 2, 3, 2 and types 1, 1, 2, 2, 2, 1: numbers and
// indices differ everywhere.
std::string AnsSetsMesh()
{
  std::string text = "ET,1,180\nET,2,180\n";
  char line[64];
  for (int i = 1; i <= 12; ++i) {
    std::snprintf(line, sizeof line, "N,%d,%d,0,0\n", 100 + i, i);
    text += line;
  }
  const int mats[6] = {1, 2, 1, 2, 3, 2}, types[6] = {1, 1, 2, 2, 2, 1};
  for (int e = 0; e < 6; ++e) {
    std::snprintf(line, sizeof line, "MAT,%d\nTYPE,%d\nEN,%d,%d,%d\n", mats[e], types[e], 201 + e,
                  101 + e, 102 + e);
    text += line;
  }
  return text;
}

// A component block of numbers in 10-column fields, eight to a line.
std::string AnsSetsBlock(const char* name, const char* kind, const std::vector<int>& items)
{
  char f[64];
  std::snprintf(f, sizeof f, "CMBLOCK,%s,%s,%d\n(8i10)\n", name, kind, int(items.size()));
  std::string text = f;
  for (size_t i = 0; i < items.size(); ++i) {
    std::snprintf(f, sizeof f, "%10d", items[i]);
    text += f;
    if (i % 8 == 7 || i + 1 == items.size()) text += "\n";
  }
  return text;
}

// The components of a kind by name, with the numbers of their members; an
// empty component declares no dataset.
std::vector<std::pair<std::string, std::set<int>>> AnsSetsComponents(AnsFilDriven& d, bool nodes)
{
  AnsFilSets sets;
  EXPECT_EQ(AnsFilLoadSets(d, nodes ? "SET.NODE.T" : "SET.ELEM.T", &sets), 0);
  std::vector<std::pair<std::string, std::set<int>>> out;
  vis_IdTran* ids = nodes ? d.lib->nodeIds : d.lib->elementIds;
  for (int k = 1; k <= sets.MaxKey(); ++k) {
    vis_IdTran* s = sets.Get(k);
    if (!s) continue;
    char name[300] = "";
    vis_IdTranGetName(s, name);
    int n = 0;
    vis_IdTranInq(s, &n);
    std::set<int> numbers;
    for (int i = 1; i <= n; ++i) {
      int index = 0, number = 0;
      vis_IdTranGetId(s, i, &index);
      vis_IdTranGetId(ids, index, &number);
      numbers.insert(number);
    }
    out.emplace_back(name, numbers);
  }
  return out;
}

using AnsSetsList = std::vector<std::pair<std::string, std::set<int>>>;

struct AnsSetsCase {
  const char* name;
  std::string commands;
  AnsSetsList nodes;  // node components in their order
  AnsSetsList elems;
  std::vector<int> bad;
};

TEST(AnsFilComponents, BlocksAndSelectionsMakeTheirComponents)
{
  const AnsSetsCase cases[] = {
      {"block with ranges",
       AnsSetsBlock("top", "NODE", {101, 102, -105, 110, -112}),
       {{"TOP", {101, 102, 103, 104, 105, 110, 111, 112}}},
       {},
       {}},
      {"a range without its start adds nothing",
       AnsSetsBlock("A", "NODE", {-107, 103}),
       {{"A", {103}}},
       {},
       {}},
      {"numbers without a node are passed over",
       AnsSetsBlock("A", "NODE", {1, 99, 104, -120}),
       {{"A", {104, 105, 106, 107, 108, 109, 110, 111, 112}}},
       {},
       {}},
      {"a block named again replaces its content",
       AnsSetsBlock("A", "NODE", {101, 102}) + AnsSetsBlock("a", "NODE", {109}),
       {{"A", {109}}},
       {},
       {}},
      {"element block",
       AnsSetsBlock("EC", "ELEMENT", {202, -204}),
       {},
       {{"EC", {202, 203, 204}}},
       {}},
      {"CM keeps the name's case, CMBLOCK does not",
       AnsSetsBlock("Top", "NODE", {101}) + "NSEL,S,NODE,,102\nCM,Top,NODE\n",
       {{"TOP", {101}}, {"Top", {102}}},
       {},
       {}},
      {"selection by a component, as indices",
       AnsSetsBlock("Top", "NODE", {103, -105}) + "NSEL,S,NODE,,TOP\nCM,sel,NODE\n",
       {{"TOP", {103, 104, 105}}, {"sel", {103, 104, 105}}},
       {},
       {}},
      // c stays empty, so only d has a dataset
      {"a range runs upward only",
       "NSEL,S,NODE,,101,112\nNSEL,S,NODE,,103,101\nCM,c,NODE\nNSEL,S,NODE,,101\nCM,d,NODE\n",
       {{"d", {101}}},
       {},
       {}},
      {"range with a step",
       "NSEL,S,NODE,,101,112,5\nCM,c,NODE\n",
       {{"c", {101, 106, 111}}},
       {},
       {}},
      {"reselect keeps the selected ones the item names",
       "NSEL,S,NODE,,101,106\nNSEL,R,NODE,,104,110\nCM,c,NODE\n",
       {{"c", {104, 105, 106}}},
       {},
       {}},
      {"add and remove",
       "NSEL,S,NODE,,101\nNSEL,A,NODE,,105,106\nNSEL,U,NODE,,106\nCM,c,NODE\n",
       {{"c", {101, 105}}},
       {},
       {}},
      {"inverse is the complement over every node",
       "NSEL,S,NODE,,102,112\nNSEL,INVE\nCM,c,NODE\n",
       {{"c", {101}}},
       {},
       {}},
      {"all, none and status",
       "NSEL,ALL\nNSEL,STAT\nCM,all,NODE\nNSEL,NONE\nCM,none,NODE\n",
       {{"all", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}}},
       {},
       {}},
      {"elements by material", "ESEL,S,MAT,,2\nCM,m2,ELEM\n", {}, {{"m2", {202, 204, 206}}}, {}},
      {"elements by type range",
       "ESEL,S,TYPE,,1,2\nESEL,R,TYPE,,2\nCM,t2,ELEM\n",
       {},
       {{"t2", {203, 204, 205}}},
       {}},
      {"elements by number",
       "ESEL,S,ELEM,,205,206\nESEL,A,,,201\nCM,e,ELEM\n",
       {},
       {{"e", {201, 205, 206}}},
       {}},
      {"an item not supported changes nothing",
       "NSEL,S,NODE,,101\nNSEL,S,LOC,X,0,1\nNSEL,S,MAT,,1\nCM,c,NODE\n",
       {{"c", {101}}},
       {},
       {-8, -8, -8, -8}},
      {"a missing component changes nothing",
       "NSEL,S,NODE,,101\nNSEL,S,NODE,,NOPE\nCM,c,NODE\n",
       {{"c", {101}}},
       {},
       {-9, -9}},
      {"an empty block without its format line",
       "CMBLOCK,B,NODE,0\n" + AnsSetsBlock("C", "NODE", {112}),
       {{"C", {112}}},
       {},
       {}},
      {"an empty block",
       "CMBLOCK,B,NODE,0\n(8i10)\n" + AnsSetsBlock("C", "NODE", {112}),
       {{"C", {112}}},
       {},
       {}},
      {"a comment line between the block's lines",
       std::string(AnsSetsBlock("A", "NODE", {101, 102, 103, 104, 105, 106, 107, -109, 112}))
           .insert(24 + 81, "! more\n"),
       {{"A", {101, 102, 103, 104, 105, 106, 107, 108, 109, 112}}},
       {},
       {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(AnsSetsMesh() + c.commands)), 0);
    // NSEL and ESEL run in both passes, and so record their bad lines twice.
    EXPECT_EQ(AnsSetsComponents(d, true), c.nodes);
    EXPECT_EQ(AnsSetsComponents(d, false), c.elems);
    // Pass 2 records the component commands and block lines it does not read.
    std::vector<int> bad;
    for (int i = 0; i < d.lib->badLineCount; ++i)
      if (d.lib->badLines[i].kind != -5) bad.push_back(d.lib->badLines[i].kind);
    EXPECT_EQ(bad, c.bad);
  }
}

// A component block whose header count its lines contradict (a count damaged to 3, 0, 5
// or 9 where the line gives 4 items: two ranges of 5 elements) is refused naming the
// block and the line, where the component held 3 items, vanished or took the count
// as it came; so is one without its format line (its items, or the next command, after
// the header), where the component was dropped without a word.
TEST(AnsFilComponents, ABlockCountItsLinesContradictIsRefused)
{
  const auto block = [](int count, const char* lines) {
    char head[64];
    std::snprintf(head, sizeof head, "CMBLOCK,EC,ELEM,%d\n(8i10)\n", count);
    return AnsSetsMesh() + head + lines + "FINISH\n";
  };
  const char* const ranges = "       201      -202       204      -206\n";
  const char* const nine =
      "       101       102       103       104       105       106       107       108\n"
      "       110\n";
  const struct {
    const char* name;
    std::string text;
    const char* message;  // nullptr: opens with EC as {201, 202, 204, 205, 206}
  } cases[] = {
      {"the count the line gives", block(4, ranges), nullptr},
      {"a count of 3", block(3, ranges),
       "The CMBLOCK EC of line 33 holds more than the 3 items its header gives (line 35)"},
      {"a count of 0", block(0, ranges),
       "The CMBLOCK EC of line 33 holds more than the 0 items its header gives (line 35)"},
      {"a count of 5", block(5, ranges),
       "The CMBLOCK EC of line 33 ends at line 36 after 4 items where its header gives 5"},
      {"a count of 9", block(9, ranges),
       "The CMBLOCK EC of line 33 ends at line 36 after 4 items where its header gives 9"},
      {"the format line missing", AnsSetsMesh() + "CMBLOCK,EC,ELEM,4\n" + ranges + "FINISH\n",
       "The CMBLOCK EC of line 33 has no format line: line 34 is none"},
      {"the format and item lines missing, another block after the header",
       AnsSetsMesh() + "CMBLOCK,EC,ELEM,4\nCMBLOCK,ED,ELEM,1\n(8i10)\n       201\n",
       "The CMBLOCK EC of line 33 has no format line: line 34 is none"},
      {"fewer items than the header, another block after them",
       AnsSetsMesh() + "CMBLOCK,EC,ELEM,2\n(8i10)\n       201\nCMBLOCK,ED,ELEM,1\n(8i10)\n"
                       "       204\n",
       "The CMBLOCK EC of line 33 ends at line 36 after 1 items where its header gives 2"},
      {"a count of a full line where a second line follows",
       std::string(block(8, nine)).replace(AnsSetsMesh().size() + 11, 4, "NODE"),
       "The CMBLOCK EC of line 33 holds more than the 8 items its header gives (line 36)"},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDriven d;
    if (!c.message) {
      ASSERT_EQ(d.Open(deck.Write(c.text)), 0) << rec.Last();
      EXPECT_EQ(AnsSetsComponents(d, false), (AnsSetsList{{"EC", {201, 202, 204, 205, 206}}}));
      continue;
    }
    EXPECT_EQ(d.Open(deck.Write(c.text)), 12);
    EXPECT_EQ(rec.Last(), (Report{"vdm_ANSFil_ReadInput", 12, c.message}));
  }
}

// A deck cut inside its last line (no line end after it) opened as if it ended on the
// line before, the component blocks after the cut gone without a word: each cut is
// refused naming the line and the byte the file ends at. A deck whose last line is whole
// without its line end opens with every component, warning that the deck may be cut
// there. The first block without its format
// line (its item line after the header, or the next block's header) opened with the
// second alone: refused naming the block and the line.
TEST(AnsFilComponents, ADeckCutInsideItsLastLineIsRefusedNamingTheLineAndByte)
{
  const std::string real = testfiles::ReadBytes(AnsFilRealDir() + "all_solid_cells.cdb");
  if (real.empty()) return;
  const std::string whole = real +
                            "CMBLOCK,EA      ,ELEM,       1\r\n(8i10)\r\n      2170\r\n"
                            "CMBLOCK,EB      ,ELEM,       1\r\n(8i10)\r\n      4644\r\n";
  const AnsSetsList both = {{"EA", {2170}}, {"EB", {4644}}};
  const size_t ea = whole.find("CMBLOCK,EA"), eb = whole.find("CMBLOCK,EB");
  const struct {
    const char* name;
    std::string text;
    const char* message;  // nullptr: opens with EA and EB
  } cases[] = {
      {"whole", whole, nullptr},
      {"its last line end dropped", whole.substr(0, whole.size() - 2), nullptr},
      {"a whole command after it without a line end", whole + "FINISH", nullptr},
      {"after the C of the second block", whole.substr(0, eb + 1),
       "The file ends at line 74 (byte 5698) inside a command line (\"C\")"},
      {"after the C of the first block", whole.substr(0, ea + 1),
       "The file ends at line 71 (byte 5646) inside a command line (\"C\")"},
      // a command of no fields that begins longer ones, as "E" of "EGEN"
      {"after CM", whole.substr(0, ea + 2),
       "The file ends at line 71 (byte 5647) inside a command line (\"CM\")"},
      {"inside the block header", whole.substr(0, eb + 14),
       "The file ends at line 74 (byte 5711) inside the command CMBLOCK, before the block it "
       "begins"},
      {"after the block header", whole.substr(0, eb + 31),
       "The file ends at line 74 inside the CMBLOCK EB of line 74, before its format line"},
      {"inside the format line", whole.substr(0, eb + 36),
       "The file ends at line 75 (byte 5733) inside the format line of a block"},
      {"inside the data line", whole.substr(0, eb + 47),
       "The file ends at line 76 (byte 5744) inside a data line of the block whose format is "
       "given at line 75"},
      {"a component command without its kind", whole + "CM,EC",
       "The file ends at line 77 (byte 5754) inside the command CM, short of its fields"},
      {"a force without its value", whole + "F,5,FX",
       "The file ends at line 77 (byte 5755) inside the command F, short of its fields"},
      {"the first block's format line left out",
       std::string(whole).erase(whole.find("(8i10)", ea), 8),
       "The CMBLOCK EA of line 71 has no format line: line 72 is none"},
      {"the first block's format and item lines left out", std::string(whole).erase(ea + 32, 20),
       "The CMBLOCK EA of line 71 has no format line: line 72 is none"},
      // its format and item lines otherwise passed over as strays, the component lost
      {"the first block's header line left out", std::string(whole).erase(ea, 32),
       "Line 71 (\"(8i10)\") belongs to no command: a block without its command line, after "
       "the EBLOCK of line 60, filename= <path>"},
      {"the second block's header line left out", std::string(whole).erase(eb, 32),
       "Line 74 (\"(8i10)\") belongs to no command: a block without its command line, after "
       "the CMBLOCK of line 71, filename= <path>"},
      {"a header line left out after another command", whole + "FINISH\r\n(8i10)\r\n      4644\r\n",
       "Line 78 (\"(8i10)\") belongs to no command: a block without its command line, after "
       "the FINISH of line 77, filename= <path>"},
      {"fewer items than the header gives", std::string(whole).replace(ea + 23, 8, "       2"),
       "The CMBLOCK EA of line 71 ends at line 74 after 1 items where its header gives 2"},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDriven d;
    if (!c.message) {
      const std::string path = deck.Write(c.text);
      ASSERT_EQ(d.Open(path), 0) << rec.Last();
      std::vector<Report> want;
      if (c.text.back() != '\n') {
        const std::string last = std::to_string(std::count(c.text.begin(), c.text.end(), '\n') + 1);
        const bool command = c.text.compare(c.text.rfind('\n') + 1, 6, "FINISH") == 0;
        want.push_back({"vdm_ANSFilOpen", 0,
                        "The deck ends at line " + last +
                            (command ? " inside the command FINISH" : " inside a data line") +
                            ": the last line " + last +
                            " has no line end: the deck may be cut short, filename= " + path});
      }
      EXPECT_EQ(rec.All(), want);
      EXPECT_EQ(AnsSetsComponents(d, false), both);
      continue;
    }
    const std::string path = deck.Write(c.text);
    std::string message = c.message;
    if (const size_t at = message.find("<path>"); at != std::string::npos)
      message.replace(at, 6, path);
    EXPECT_EQ(d.Open(path), 12);
    EXPECT_EQ(rec.Last(), (Report{"vdm_ANSFil_ReadInput", 12, message}));
  }
}

TEST(AnsFilComponents, NoComponentDeclaresNoSetDataset)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write(AnsSetsMesh() + "NSEL,ALL\n")), 0);
  for (const std::string& n : d.DatasetNames()) EXPECT_NE(n.compare(0, 4, "SET."), 0) << n;
}

struct AnsSetsErrorCase {
  const char* name;
  std::string text;
  Report first;
};

TEST(AnsFilComponents, SelectionsRefuseWhatTheyCannotMean)
{
  const AnsSetsErrorCase cases[] = {
      {"node selection before any node",
       "NSEL,S,NODE,,1\n" + AnsSetsMesh(),
       {"vdm_ANSFilOpen", 8, "Command out of place, keyword= NSEL"}},
      {"element selection before any element",
       "ET,1,180\nN,1\nESEL,ALL\nN,2,1\nE,1,2\n",
       {"vdm_ANSFilOpen", 8, "Command out of place, keyword= ESEL"}},
      {"a selection type not listed",
       AnsSetsMesh() + "NSEL,X,NODE,,101\n",
       {"vdm_ANSFilOpen", 1, "Improper value, keyword= NSEL, value= X"}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDriven d;
    EXPECT_EQ(d.Open(deck.Write(c.text)), c.first.code);
    ASSERT_GE(rec.All().size(), 3u);
    EXPECT_EQ(rec.All()[0], c.first);
    EXPECT_EQ(rec.All()[1].code, 0);
    EXPECT_EQ(rec.All()[2].message.compare(0, 11, "card image:"), 0);
  }
  // Nodes selected before the elements exist are fine.
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write("ET,1,180\nN,1\nN,2,1\nNSEL,ALL\nCM,n,NODE\nE,1,2\n")), 0);
  EXPECT_EQ(AnsSetsComponents(d, true), (AnsSetsList{{"n", {1, 2}}}));
}

}  // namespace
