#include "vdm/vdm_ANSFil.h"

#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

// ---- The block lines, parsed here from their format lines ----

struct AnsFilColumns {
  std::vector<int> widths;
};

AnsFilColumns AnsFilParseFormat(const std::string& line)
{
  AnsFilColumns c;
  const size_t a = line.find('('), b = line.find(')');
  std::stringstream items(line.substr(a + 1, b - a - 1));
  std::string item;
  while (std::getline(items, item, ',')) {
    size_t i = 0;
    int repeat = 0;
    while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])))
      repeat = repeat * 10 + (item[i++] - '0');
    if (repeat == 0) repeat = 1;
    ++i;  // the type letter
    const int width = std::atoi(item.c_str() + i);
    for (int k = 0; k < repeat; ++k) c.widths.push_back(width);
  }
  return c;
}

std::vector<std::string> AnsFilCut(const std::string& line, const AnsFilColumns& c)
{
  std::vector<std::string> out;
  size_t at = 0;
  for (int w : c.widths) {
    if (at >= line.size()) break;
    out.push_back(line.substr(at, size_t(w)));
    at += size_t(w);
  }
  return out;
}

struct AnsFilBlockNode {
  int id;
  double xyz[3];
};

// Every NBLOCK node and the distinct nonzero node ids of every layout-19
// EBLOCK element.
void AnsFilParseBlocks(const std::string& text, std::vector<AnsFilBlockNode>* nodes,
                       std::vector<std::set<int>>* elems)
{
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("NBLOCK", 0) == 0) {
      const AnsFilColumns c = AnsFilParseFormat(lines[++i]);
      for (++i; i < lines.size() && lines[i].rfind("N,", 0) != 0; ++i) {
        const auto f = AnsFilCut(lines[i], c);
        if (f.empty() || std::atoi(f[0].c_str()) <= 0) break;
        AnsFilBlockNode n{std::atoi(f[0].c_str()), {0, 0, 0}};
        for (int k = 0; k < 3; ++k)
          if (f.size() > size_t(3 + k)) n.xyz[k] = std::strtod(f[size_t(3 + k)].c_str(), nullptr);
        nodes->push_back(n);
      }
    } else if (lines[i].rfind("EBLOCK,19", 0) == 0) {
      const AnsFilColumns c = AnsFilParseFormat(lines[++i]);
      for (++i; i < lines.size();) {
        const auto f = AnsFilCut(lines[i], c);
        if (f.empty() || std::atoi(f[0].c_str()) < 0) break;
        const int count = std::atoi(f[8].c_str());
        std::set<int> ids;
        int got = 0;
        for (size_t k = 11; k < f.size() && got < count && got < 8; ++k, ++got)
          if (int id = std::atoi(f[k].c_str())) ids.insert(id);
        ++i;
        while (got < count && i < lines.size()) {
          const auto g = AnsFilCut(lines[i++], c);
          for (size_t k = 0; k < g.size() && got < count; ++k, ++got)
            if (int id = std::atoi(g[k].c_str())) ids.insert(id);
        }
        elems->push_back(ids);
      }
    }
  }
}

// ---- Real files ----

struct AnsFilRealCase {
  const char* file;
  int code;
  int nodes;
  int elements;
  Report first;  // the first report of a refused file
};

TEST(AnsFilReal, EveryFileOpensWithTheCatalogueCounts)
{
  const AnsFilRealCase cases[] = {
      {"all_solid_cells.cdb", 0, 52, 4, {}},
      {"TetBeam.cdb", 0, 1041, 3913, {}},
      {"mixed_missing_midside.cdb", 0, 584, 287, {}},
      // a node block alone
      {"workbench_193.cdb",
       8,
       3,
       0,
       {"vdm_ANSFil_ReadInput", 8,
        "No nodes or elements defined; the file ends at line 7 (byte 524)"}},
      // the solver meshes it: no N, no E, and its node selections come first; the refusal
      // names the meshing command the reader does not run
      {"vm273.dat",
       8,
       0,
       0,
       {"vdm_ANSFilOpen", 8,
        "the mesh is built by commands this reader does not run (VMESH at line 36): NSEL at "
        "line 38 has nothing to select, filename= " +
            AnsFilRealDir() + "vm273.dat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ErrorRecorder rec;
    AnsFilDriven d;
    const std::string path = AnsFilRealDir() + c.file;
    ASSERT_EQ(d.Open(path), c.code);
    if (c.code) {
      EXPECT_EQ(rec.All().front(), c.first);
      continue;
    }
    // Whole decks open without a word.
    EXPECT_EQ(rec.Count(), 0u) << rec.Last();
    EXPECT_EQ(d.Count(1), c.nodes);
    EXPECT_EQ(d.Count(4), c.elements);
    std::vector<AnsFilBlockNode> nodes;
    std::vector<std::set<int>> elems;
    AnsFilParseBlocks(testfiles::ReadBytes(path), &nodes, &elems);
    ASSERT_EQ(int(nodes.size()), c.nodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
      int index = int(i) + 1, id = 0;
      vis_ConnectNodeAssoc(d.Mesh(), VIS_USERID, 1, &index, &id);
      ASSERT_EQ(id, nodes[i].id);
      double xyz[3];
      vis_ConnectCoordsdv(d.Mesh(), 1, &index, xyz);
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(xyz[k], nodes[i].xyz[k], 1e-6) << nodes[i].id;
    }
    if (std::strcmp(c.file, "mixed_missing_midside.cdb") != 0) {
      ASSERT_EQ(int(elems.size()), c.elements);
      for (size_t e = 0; e < elems.size(); ++e)
        ASSERT_EQ(d.ElementNodeIds(int(e) + 1), elems[e]) << "element " << e + 1;
    }
    auto names = d.DatasetNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "X.N"), names.end());
  }
}

TEST(AnsFilReal, ElementKindsFollowTheirTypes)
{
  AnsFilDriven d;
  ASSERT_EQ(d.Open(AnsFilRealDir() + "TetBeam.cdb"), 0);
  std::set<int> routines;
  for (int e = 1; e <= d.Count(4); ++e) routines.insert(d.ElemAssoc(16, e));
  // Routine 200 (ET 1) gives the meshing facets, 187 the tetrahedra.
  EXPECT_TRUE(routines.count(187));
  for (int r : routines) EXPECT_TRUE(r == 200 || r == 186 || r == 187) << r;
  int shape = 0, maxi = 0, maxj = 0;
  for (int e = 1; e <= d.Count(4); ++e)
    if (d.ElemAssoc(16, e) == 187) {
      d.Topology(e, &shape, &maxi, &maxj);
      EXPECT_EQ(shape, 4);
      break;
    }
}

// ---- Decks written here ----

const char* const kAnsFilBrick =
    "/PREP7\n"
    "ET,1,SOLID185\n"
    "NBLOCK,6,SOLID,8,8\n"
    "(3i9,6e21.13)\n"
    "        1        0        0 0.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00\n"
    "        2        0        0 1.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00\n"
    "        3        0        0 1.0000000000000E+00 1.0000000000000E+00 0.0000000000000E+00\n"
    "        4        0        0 0.0000000000000E+00 1.0000000000000E+00 0.0000000000000E+00\n"
    "        5        0        0 0.0000000000000E+00 0.0000000000000E+00 1.0000000000000E+00\n"
    "        6        0        0 1.0000000000000E+00 0.0000000000000E+00 1.0000000000000E+00\n"
    "        7        0        0 1.0000000000000E+00 1.0000000000000E+00 1.0000000000000E+00\n"
    "        8        0        0 0.0000000000000E+00 1.0000000000000E+00 1.0000000000000E+00\n"
    "N,R5.3,LOC,       -1,\n"
    "EBLOCK,19,SOLID,1,1\n"
    "(19i9)\n"
    "        3        1        1        1        0        0        0        0        8        0"
    "       11        1        2        3        4        5        6        7        8\n"
    "       -1\n";

struct AnsFilDeckCase {
  const char* name;
  std::string text;
  int code;
  int nodes;
  int elements;
  int shape;  // of element 1
  int maxi;
};

TEST(AnsFilDecks, NodeAndElementFormsBuildTheMesh)
{
  const AnsFilDeckCase cases[] = {
      {"EBLOCK 19 brick", kAnsFilBrick, 0, 8, 1, 7, 2},
      {"four-column NBLOCK and plain E",
       "ET,1,185\nNBLOCK,6\n(1i9,3e21.13)\n"
       "        1 0.0 0.0 0.0\n"
       "        2 1.0 0.0 0.0\n        3 1.0 1.0 0.0\n        4 0.0 1.0 0.0\n"
       "        5 0.0 0.0 1.0\n        6 1.0 0.0 1.0\n        7 1.0 1.0 1.0\n"
       "        8 0.0 1.0 1.0\n! end of nblock command\nE,1,2,3,4,5,6,7,8\n",
       0, 8, 1, 7, 2},
      {"N commands, ET by number, a tetrahedron collapsed from a brick",
       "ET,1,185\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nE,1,2,3,3,4,4,4,4\n", 0, 4, 1, 4, 2},
      {"EBLOCK 10 with a continuation line",
       "ET,2,186\nN,1,0,0,0\nN,2,1,0,0\nN,3,1,1,0\nN,4,0,1,0\nN,5,0,0,1\nN,6,1,0,1\nN,7,1,1,1\n"
       "N,8,0,1,1\nEBLOCK,10\n(15i6)\n"
       "     5     2     1     1     0     1     2     3     4     5     6     7     8\n"
       "    -1\n",
       0, 8, 1, 7, 2},
      {"no ET: 8-node default type in 3-D",
       "N,1,0,0,0\nN,2,1,0,0\nN,3,1,1,0\nN,4,0,1,0\n"
       "N,5,0,0,1\nN,6,1,0,1\nN,7,1,1,1\nN,8,0,1,1\nEBLOCK,19,SOLID\n(19i9)\n"
       "        1        7        1        1        0        0        0        0        8        0"
       "        1        1        2        3        4        5        6        7        8\n"
       "       -1\n",
       0, 8, 1, 7, 2},
      {"nodes without elements", "N,1,0,0,0\nN,2,1,0,0\n", 8, 2, 0, -1, -1},
      {"an element on an undefined node", "ET,1,180\nN,1,0,0,0\nE,1,99\n", 8, 1, 1, -1, -1},
      {"ET of an unknown name", "ET,1,NOSUCH9\nN,1,0,0,0\n", 1, 0, 0, -1, -1},
      {"ET of a routine beyond the catalogue", "ET,1,301\nN,1,0,0,0\n", 1, 0, 0, -1, -1},
      {"EBLOCK of layout 7", "N,1,0,0,0\nEBLOCK,7\n", 1, 1, 0, -1, -1},
      {"archived E without ATTR", "ET,1,180\nN,1,0,0,0\nE,R5.0,XYZ\n", 8, 1, 0, -1, -1},
      {"a stray command inside a node block", "NBLOCK,6\n(3i9,6e21.13)\nD,1,UX,0\n", 1, 0, 0, -1,
       -1},
      {"an element of more nodes than a kit element holds",
       "N,1,0,0,0\nEBLOCK,19,SOLID\n(19i9)\n"
       "        1        1        1        1        0        0        0        0       40        0"
       "        1        1        1        1        1        1        1        1        1\n",
       1, 1, 0, -1, -1},
      {"20-node brick with every mid-side node 0 becomes linear",
       "ET,1,186\nN,1,0,0,0\nN,2,1,0,0\nN,3,1,1,0\nN,4,0,1,0\nN,5,0,0,1\nN,6,1,0,1\nN,7,1,1,1\n"
       "N,8,0,1,1\nE,1,2,3,4,5,6,7,8\n",
       0, 8, 1, 7, 2},
      {"archived E with ATTR",
       "ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nE,R5.0,ATTR,2,1,1,1,77,0\nE,R5.0,1,2,1,2\n", 0, 2, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDeck deck;
    AnsFilDriven d;
    EXPECT_EQ(d.Open(deck.Write(c.text)), c.code);
    EXPECT_EQ(d.lib->nodeCount, c.nodes);
    EXPECT_EQ(d.lib->elementCount, c.elements);
    if (c.code == 0 && c.shape >= 0) {
      int shape = 0, maxi = 0, maxj = 0;
      d.Topology(1, &shape, &maxi, &maxj);
      EXPECT_EQ(shape, c.shape);
      EXPECT_EQ(maxi, c.maxi);
    }
  }
}

TEST(AnsFilDecks, KeywordErrorsCarryTheFileLineAndCardImage)
{
  ErrorRecorder rec;
  AnsFilDeck deck;
  AnsFilDriven d;
  const std::string path = deck.Write("N,1,0,0,0\nET,3,NOSUCH9\n");
  ASSERT_EQ(d.Open(path), 1);
  ASSERT_EQ(rec.Count(), 3u);
  EXPECT_EQ(rec.All()[0],
            (Report{"vdm_ANSFilOpen", 1, "Improper value, keyword= ET, value= NOSUCH9"}));
  EXPECT_EQ(rec.All()[1], (Report{"<null>", 0, "filename:" + path + ", line:2"}));
  EXPECT_EQ(rec.All()[2], (Report{"<null>", 0, "card image:ET,3,NOSUCH9"}));
}

TEST(AnsFilDecks, PassTwoRecordsUnhandledKeywordsAndJumpsBlocks)
{
  // The D command between two node blocks is read by pass 2 (not jumped
  // over with them) and so recorded; the block lines never are.
  const std::string text =
      "ET,1,180\nNBLOCK,6\n(1i9,3e21.13)\n        1 0.0 0.0 0.0\nN,R5.3,LOC,-1,\n"
      "FOO,1,2\nNBLOCK,6\n(1i9,3e21.13)\n        2 1.0 0.0 0.0\nN,R5.3,LOC,-1,\n"
      "E,1,2\nEBLOCK,7$CMBLOCK,X\n";
  AnsFilDeck deck;
  AnsFilDriven d;
  ErrorRecorder rec;
  // EBLOCK,7 is an error in pass 1: take it away for the pass-2 reading.
  ASSERT_EQ(d.Open(deck.Write(text.substr(0, text.find("EBLOCK,7")) + "/COM,done\n")), 0);
  EXPECT_EQ(d.Count(1), 2);
  int count = 0;
  vdm_ANSFilGetInteger(d.lib, -1, &count);
  ASSERT_EQ(count, 2);
  int line = 1, kind = 1;
  vdm_ANSFilGetInteger(d.lib, -2, &line);
  vdm_ANSFilGetInteger(d.lib, -3, &kind);
  EXPECT_EQ(line, 6);
  EXPECT_EQ(kind, -5);
  const char* card = nullptr;
  vdm_ANSFilGetStringPtr(d.lib, -4, 2, &card);
  ASSERT_NE(card, nullptr);
  EXPECT_STREQ(card, "/COM,done");
  FILE* out = std::tmpfile();
  ASSERT_EQ(vdm_ANSFilPrintBadLinesTo(d.lib, out), 2);
  std::rewind(out);
  std::string printed;
  for (int ch; (ch = std::fgetc(out)) != EOF;) printed += char(ch);
  std::fclose(out);
  EXPECT_EQ(printed,
            "Number of invalid/unrecognized lines: 2\n"
            "\nLine number:     6\nType:            Unrecognized keyword\n"
            "Card image:      FOO,1,2\nKeyword:         FOO\n"
            "\nLine number:     12\nType:            Unrecognized keyword\n"
            "Card image:      /COM,done\nKeyword:         /COM\n");
}

// Elements a deck generates from others (EGEN) are not made: the model
// holds the element given, and the command is a bad line of its own.
TEST(AnsFilDecks, GeneratedElementsAreABadLine)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  ErrorRecorder rec;
  ASSERT_EQ(d.Open(deck.Write("ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nN,3,2,0,0\nN,4,3,0,0\n"
                              "E,1,2\nEGEN,3,1,1\n")),
            0)
      << rec.Last();
  EXPECT_EQ(d.Count(1), 4);
  EXPECT_EQ(d.lib->elementCount, 1);
  int count = 0, line = 1, kind = 1;  // the bad line asked for
  vdm_ANSFilGetInteger(d.lib, -1, &count);
  ASSERT_EQ(count, 1);
  vdm_ANSFilGetInteger(d.lib, -2, &line);
  vdm_ANSFilGetInteger(d.lib, -3, &kind);
  EXPECT_EQ(line, 7);
  EXPECT_EQ(kind, -5);
  const char* card = nullptr;
  vdm_ANSFilGetStringPtr(d.lib, -4, 1, &card);
  ASSERT_NE(card, nullptr);
  EXPECT_STREQ(card, "EGEN,3,1,1");
  // One warning of the open (code 0: nothing stored) names it with its line.
  EXPECT_EQ(
      rec.All(),
      (std::vector<Report>{{"vdm_ANSFilOpen", 0,
                            "Mesh commands passed over, the model may lack nodes or elements: "
                            "EGEN (line 7)"}}));
}

// Every mesh command passed over is named once with its line, in one warning per open;
// a long list is cut with the number of the rest. A deck without them warns of nothing.
TEST(AnsFilDecks, MeshCommandsPassedOverAreToldOncePerOpen)
{
  AnsFilDeck deck;
  const std::string model = "ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nE,1,2\n";
  struct Case {
    std::string text;
    std::vector<Report> reports;
  };
  std::string many = model;
  for (int i = 0; i < 18; ++i) many += "NGEN,2,10,1\n";
  std::string listed;
  for (int i = 0; i < 16; ++i)
    listed += (i ? ", " : "") + std::string("NGEN (line ") + std::to_string(5 + i) + ")";
  const std::string lead = "Mesh commands passed over, the model may lack nodes or elements: ";
  const Case cases[] = {
      {model, {}},
      {model + "NGEN,2,10,1\nEGEN,3,1,1\nESYM,,10,1\nVMESH,ALL\n",
       {{"vdm_ANSFilOpen", 0,
         lead + "NGEN (line 5), EGEN (line 6), ESYM (line 7), VMESH (line 8)"}}},
      {many, {{"vdm_ANSFilOpen", 0, lead + listed + ", and 2 more"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AnsFilDriven d;
    ErrorRecorder rec;
    ASSERT_EQ(d.Open(deck.Write(c.text)), 0) << rec.Last();
    EXPECT_EQ(d.lib->elementCount, 1);
    EXPECT_EQ(rec.All(), c.reports);
  }
}

// A deck cut inside the name of a mesh command it passes over opened with no word (the
// warning lost with the cut): a name shorter than four characters that begins one is
// refused as a cut naming the line and the byte, four characters or more of one are told
// of as the command is, and a last line without its line end as a line the deck may have
// been cut in.
TEST(AnsFilDecks, ADeckCutInsideTheNameOfAPassedOverCommandSaysSo)
{
  const std::string head =
      "/PREP7\nET,1,LINK180\nR,1,1\nMP,EX,1,30E6\nN,1\nN,2,,4\nN,3,,7\nE,1,2\n";
  const std::string lead = "Mesh commands passed over, the model may lack nodes or elements: ";
  const std::string at = "The file ends at line 9 (byte ";
  const struct {
    std::string last;  // line 9, the deck's last
    int code;
    std::string message;
  } cases[] = {
      {"EGEN,2,1,1\nFINISH\n", 0, lead + "EGEN (line 9)"},
      // a command of no fields that begins longer ones: a cut, not an element of no nodes
      {"E", 12, at + "64) inside a command line (\"E\")"},
      {"EG", 12, at + "65) inside a command line (\"EG\")"},
      {"EGE", 12, at + "66) inside a command line (\"EGE\")"},
      {"EGEN", 0, lead + "EGEN (line 9)"},
      {"NREFI", 0, lead + "NREFI (line 9)"},
      {"NREFINE,ALL", 0, lead + "NREFINE (line 9)"},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    AnsFilDriven d;
    ErrorRecorder rec;
    const std::string path = deck.Write(head + c.last);
    EXPECT_EQ(d.Open(path), c.code) << rec.Last();
    std::vector<std::string> want = {c.message};
    if (c.code == 0 && c.last.back() != '\n')
      want.push_back(
          "The deck ends at line 9 inside the command " + c.last.substr(0, c.last.find(',')) +
          ": the last line 9 has no line end: the deck may be cut short, filename= " + path);
    std::vector<std::string> got;
    for (const Report& r : rec.All()) got.push_back(r.message);
    EXPECT_EQ(got, want);
    if (c.code == 0) EXPECT_EQ(d.lib->elementCount, 1);
  }
}

TEST(AnsFilDecks, ABlockWithoutItsFormatLineIsABadLine)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  ErrorRecorder rec;
  // The line that is not a format line is passed over with the block command;
  // the commands after it are read as usual.
  ASSERT_EQ(d.Open(deck.Write("NBLOCK,6\nXYZ\nN,1,0,0,0\nET,1,180\nN,2,1,0,0\nE,1,2\n")), 0);
  EXPECT_EQ(d.Count(1), 2);
  ASSERT_EQ(d.lib->badLineCount, 3);
  EXPECT_EQ(d.lib->badLines[0].kind, -6);
  EXPECT_EQ(d.lib->badLines[0].line, 2);
  // Pass 2 has no block end to jump to: the command and the line after it
  // are kept as unrecognised.
  EXPECT_EQ(d.lib->badLines[1].kind, -5);
  EXPECT_STREQ(d.lib->badLines[1].keyword, "NBLOCK");
  EXPECT_STREQ(d.lib->badLines[2].keyword, "XYZ");
}

TEST(AnsFilDecks, PropertyIdsFollowAttributeCombinations)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write("ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nN,3,2,0,0\n"
                              "EBLOCK,10\n(15i6)\n"
                              "     1     1     5     1     0     1     2\n"
                              "     2     1     5     1     0     2     3\n"
                              "     3     1     7     2     0     2     3\n    -1\n")),
            0);
  EXPECT_EQ(d.ElemAssoc(2, 1), 5);
  EXPECT_EQ(d.ElemAssoc(2, 2), 5);
  EXPECT_EQ(d.ElemAssoc(2, 3), 7);
  EXPECT_EQ(d.ElemAssoc(1, 3), 2);
  EXPECT_EQ(d.ElemAssoc(VIS_USERID, 3), 3);
}

// The nodes 1..20 of a unit brick with its mid-side nodes, as N commands.
std::string AnsFilTwentyNodes()
{
  static const double kXyz[20][3] = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0},  {0, 1, 0},  {0, 0, 1},
                                     {1, 0, 1},  {1, 1, 1},  {0, 1, 1},  {.5, 0, 0}, {1, .5, 0},
                                     {.5, 1, 0}, {0, .5, 0}, {.5, 0, 1}, {1, .5, 1}, {.5, 1, 1},
                                     {0, .5, 1}, {0, 0, .5}, {1, 0, .5}, {1, 1, .5}, {0, 1, .5}};
  std::string text;
  char line[96];
  for (int i = 0; i < 20; ++i) {
    std::snprintf(line, sizeof line, "N,%d,%g,%g,%g\n", i + 1, kXyz[i][0], kXyz[i][1], kXyz[i][2]);
    text += line;
  }
  return text;
}

// An EBLOCK 19 record: material, type, real, section, csys, tshape, node count,
// number, then the nodes (8 on the first line, 19 on each further one).
std::string AnsFilBlock19(int type, int tshape, int number, const std::vector<int>& nodes)
{
  char f[16];
  auto col = [&](int v) {
    std::snprintf(f, sizeof f, "%9d", v);
    return std::string(f);
  };
  std::string line = col(1) + col(type) + col(1) + col(1) + col(0) + col(0) + col(0) + col(tshape) +
                     col(int(nodes.size())) + col(0) + col(number);
  size_t i = 0;
  for (; i < nodes.size() && i < 8; ++i) line += col(nodes[i]);
  line += "\n";
  while (i < nodes.size()) {
    for (int k = 0; k < 19 && i < nodes.size(); ++k, ++i) line += col(nodes[i]);
    line += "\n";
  }
  return line;
}

struct AnsFilShapeCase {
  const char* name;
  std::string text;
  int element;
  int shape, maxi, nodes;
  bool maskbits;  // absent mid-side nodes marked in the high half of maxj
};

TEST(AnsFilDecks, ElementsTakeTheirKitShapes)
{
  std::vector<int> oneMissing(20);
  for (int i = 0; i < 20; ++i) oneMissing[size_t(i)] = i + 1;
  oneMissing[8] = 0;
  const std::string block = "EBLOCK,19,SOLID\n(19i9)\n";
  const AnsFilShapeCase cases[] = {
      {"a 20-node brick missing one mid-side node keeps order 3",
       "ET,1,186\n" + AnsFilTwentyNodes() + block + AnsFilBlock19(1, 0, 1, oneMissing) +
           "       -1\n",
       1, 7, 3, 19, true},
      {"E continued by EMORE lines gives all 20 nodes",
       "ET,1,186\n" + AnsFilTwentyNodes() +
           "E,1,2,3,4,5,6,7,8\nEMORE,9,10,11,12,13,14,15,16\nEMORE,17,18,19,20\n",
       1, 7, 3, 20, false},
      {"E followed by another command: that command is still read",
       "ET,1,186\n" + AnsFilTwentyNodes() + "E,1,2,3,4,5,6,7,8\nN,30,5,5,5\n", 1, 7, 2, 8, false},
      {"E followed by a command on its own line: that command is still read",
       "ET,1,186\n" + AnsFilTwentyNodes() + "E,1,2,3,4,5,6,7,8$N,30,5,5,5\n", 1, 7, 2, 8, false},
      {"meshing facet of KEYOPT(1) 6 is a linear quadrilateral",
       "ET,1,200,6\n" + AnsFilTwentyNodes() + "E,1,2,3,4\n", 1, 3, 2, 4, false},
      {"a pilot element is the point of its node",
       "ET,4,170\nN,1\nN,5,1\nTYPE,4\nTSHAPE,PILO\nEN,7,5\nTSHAPE\n", 1, 0, 1, 1, false},
      {"a target of three nodes where its type has four is their triangle",
       "ET,4,170\nN,1\nN,5,1\nN,6,1,1\nTYPE,4\nEN,7,1,5,6\n", 1, 2, 2, 3, false},
      {"a target of two nodes is their line", "ET,4,170\nN,1\nN,5,1\nTYPE,4\nEN,7,1,5\n", 1, 1, 2,
       2, false},
      {"a target on the face of element 7 takes that face's shape",
       "ET,1,185\nET,2,170\n" + AnsFilTwentyNodes() + block +
           AnsFilBlock19(1, 0, 7, {1, 2, 3, 4, 5, 6, 7, 8}) +
           AnsFilBlock19(2, -7, 8, {1, 2, 6, 5}) + "       -1\n",
       2, 3, 2, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDeck deck;
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(c.text)), 0) << rec.Last();
    int shape = 0, maxi = 0, maxj = 0, n = 0, nodes[64];
    d.Topology(c.element, &shape, &maxi, &maxj);
    vis_ConnectElemNode(d.Mesh(), c.element, &n, nodes);
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(maxi, c.maxi);
    EXPECT_EQ(n, c.nodes);
    EXPECT_EQ((maxj >> 16) != 0, c.maskbits) << maxj;
  }
  // The command after a short E was read, on the next line or on E's own:
  // node 30 exists.
  for (int k : {2, 3}) {
    AnsFilDeck deck;
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(cases[k].text)), 0);
    EXPECT_EQ(d.Count(1), 21) << cases[k].name;
  }
}

// A scalar parameter named where a command takes a number is its value, whatever the case
// of the deck's commands: a front end gives its element types, type numbers and pilot
// nodes so.
TEST(AnsFilDecks, ScalarParametersGiveTheirValuesToNumericFields)
{
  const std::string deck =
      "/PREP7\n*SET,TID,4\n*SET,CID,2\nET,CID,21\nET,TID,170\n*SET,_NPILOT,5\nN,1\n"
      "N,_NPILOT,1\nTYPE,CID\nEN,7,_NPILOT\nTYPE,TID\nTSHAPE,PILO\nEN,8,_NPILOT\nTSHAPE\n"
      "FINISH\n";
  std::string lower = deck;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const std::string& text : {deck, lower}) {
    SCOPED_TRACE(text.substr(0, 20));
    ErrorRecorder rec;
    AnsFilDeck files;
    AnsFilDriven d;
    ASSERT_EQ(d.Open(files.Write(text)), 0) << rec.Last();
    ASSERT_EQ(d.Count(SYS_ELEM), 2);
    EXPECT_EQ(d.ElemAssoc(8, 1), 2);
    EXPECT_EQ(d.ElemAssoc(16, 1), 21);
    EXPECT_EQ(d.ElemAssoc(8, 2), 4);
    EXPECT_EQ(d.ElemAssoc(16, 2), 170);
    for (int e : {1, 2}) EXPECT_EQ(d.ElementNodeIds(e), (std::set<int>{5})) << e;
  }
  // A name the deck sets no parameter of, where only a number can stand, would read as 0 (a
  // node, a type or a coordinate the line does not give): refused naming line and field.
  const struct {
    const char* deck;
    const char* said;
  } refused[] = {
      {"/PREP7\nET,2,21\n*SET,NP,5\nN,1\nN,5,1\nTYPE,2\nEN,7,NQ\nFINISH\n",
       "Not a number nor a parameter the file sets, EN= NQ, line= 7, field= 2"},
      {"/prep7\net,2,21\nn,1\nn,6,1,foo\ntype,2\nen,7,6\nfinish\n",
       "Not a number nor a parameter the file sets, N= foo, line= 4, field= 3"},
      {"/PREP7\nET,KIND,21\nN,1\nFINISH\n",
       "Not a number nor a parameter the file sets, ET= KIND, line= 2, field= 1"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.deck);
    ErrorRecorder rec;
    AnsFilDeck files;
    AnsFilDriven d;
    EXPECT_NE(d.Open(files.Write(r.deck)), 0);
    std::string said;
    for (const auto& report : rec.All()) said += report.message + "\n";
    EXPECT_NE(said.find(r.said), std::string::npos) << said;
  }
}

// The extra node of a radiation or convection surface (KEYOPT(5) = 1), after its face
// nodes, is no node of the face: the face is drawn by its own nodes and the extra one named
// in a notice, with what it is, when no element is drawn by it; without the extra node
// (KEYOPT(5) = 0) nothing is said of one.
TEST(AnsFilDecks, TheExtraNodeOfASurfaceElementIsNamedAsWhatItIs)
{
  const std::string nodes =
      "NBLOCK,6,SOLID,9,9\n(3i9,6e21.13e3)\n"
      "        1        0        0 0.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
      "        2        0        0 1.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
      "        3        0        0 1.0000000000000E+000 1.0000000000000E+000 0.0000000000000E+000\n"
      "        4        0        0 0.0000000000000E+000 1.0000000000000E+000 0.0000000000000E+000\n"
      "        5        0        0 0.0000000000000E+000 0.0000000000000E+000 1.0000000000000E+000\n"
      "        6        0        0 1.0000000000000E+000 0.0000000000000E+000 1.0000000000000E+000\n"
      "        7        0        0 1.0000000000000E+000 1.0000000000000E+000 1.0000000000000E+000\n"
      "        8        0        0 0.0000000000000E+000 1.0000000000000E+000 1.0000000000000E+000\n"
      "        9        0        0 5.0000000000000E-001 5.0000000000000E-001 3.0000000000000E+000\n"
      "N,R5.3,LOC,       -1,\n";
  const std::string elements =
      "EBLOCK,19,SOLID,2,2\n(19i10)\n"
      "         1         1         1         1         0         0         0         0"
      "         8         0         1         1         2         3         4         5"
      "         6         7         8\n"
      "         2         2         2         2         0         0         0         0"
      "         5         0         2         5         6         7         8         9\n"
      "        -1\nFINISH\n";
  const std::string notice =
      "The extra node(s) of 1 SURF152 element(s), the space node of a radiation or convection "
      "surface, lie in no part, their values not shown (node 9), filename= ";
  const struct {
    const char* what;
    std::string keyopts;
    int nodes;  // of the surface element
    bool named;
  } cases[] = {
      {"an extra node, no mid-side nodes", "KEYOP,2,4,1\nKEYOP,2,5,1\n", 4, true},
      {"an extra node after the corners of a quadratic face", "KEYOP,2,5,1\n", 4, true},
      {"no extra node, no mid-side nodes", "KEYOP,2,4,1\n", 4, false},
      {"no extra node: the fifth node is a mid-side node", "", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder rec;
    AnsFilDeck deck;
    AnsFilDriven d;
    const std::string path =
        deck.Write("/PREP7\nET,1,70\nET,2,152\n" + c.keyopts + nodes + elements);
    ASSERT_EQ(d.Open(path), 0) << rec.Last();
    int n = 0, kit[64];
    vis_ConnectElemNode(d.Mesh(), 2, &n, kit);
    EXPECT_EQ(n, c.nodes);
    EXPECT_EQ(d.ElementNodeIds(2).count(9), c.nodes == 5 ? 1u : 0u);
    std::vector<Report> want;
    if (c.named) want.push_back({"vdm_ANSFilOpen", 0, notice + path});
    EXPECT_EQ(rec.All(), want);
  }
  // A node another element is drawn by is in its part: nothing to say.
  ErrorRecorder rec;
  AnsFilDeck deck;
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write("/PREP7\nET,1,70\nET,2,152\nKEYOP,2,4,1\nKEYOP,2,5,1\nET,3,21\n" +
                              nodes + elements + "/PREP7\nTYPE,3\nEN,3,9\n")),
            0)
      << rec.Last();
  EXPECT_EQ(rec.All(), std::vector<Report>{});
}

TEST(AnsFilDecks, ABeamOfTwoNodesTakesItsOrientationNode)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write("ET,1,188\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\n"
                              "EBLOCK,19,SOLID\n(19i9)\n" +
                              AnsFilBlock19(1, 0, 4, {1, 2, 3}).replace(8 * 9, 9, "        2") +
                              "       -1\n")),
            0);
  int shape = 0, maxi = 0, maxj = 0;
  d.Topology(1, &shape, &maxi, &maxj);
  EXPECT_EQ(shape, 1);
  EXPECT_EQ(d.ElemAssoc(30, 1), 3);
  EXPECT_EQ(d.ElementNodeIds(1), (std::set<int>{1, 2}));
}

// ---- Local coordinate systems ----

struct AnsFilLocalCase {
  const char* name;
  std::string text;
  int code;
  const char* message;  // the keyword error's text when code is not 0
  int type;             // of system 12 when code is 0
  double origin[3];
  double triad[9];
  double radius;
};

TEST(AnsFilLocal, PlainAndArchivedFormsDefineOneSystem)
{
  const std::string nodes = "ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nE,1,2\n";
  const AnsFilLocalCase cases[] = {
      {"cylindrical by number at the origin",
       nodes + "LOCAL,12,1,0,0,0\n",
       0,
       "",
       2,
       {0, 0, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 1},
       0},
      {"cylindrical by text",
       nodes + "LOCAL,12,CYLIN,0,0,0\n",
       0,
       "",
       2,
       {0, 0, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 1},
       0},
      {"Cartesian turned 90 degrees in the xy plane",
       nodes + "LOCAL,12,CART,1,2,3,90\n",
       0,
       "",
       1,
       {1, 2, 3},
       {0, 1, 0, -1, 0, 0, 0, 0, 1},
       0},
      {"spherical by number",
       nodes + "LOCAL,12,2\n",
       0,
       "",
       3,
       {0, 0, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 1},
       0},
      {"toroidal with its radius",
       nodes + "LOCAL,12,TOR,0,0,0,0,0,0,2.5\n",
       0,
       "",
       5,
       {0, 0, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 1},
       2.5},
      {"a later definition wins",
       nodes + "LOCAL,12,1,5,5,5\nLOCAL,12,0,1,1,1\n",
       0,
       "",
       1,
       {1, 1, 1},
       {1, 0, 0, 0, 1, 0, 0, 0, 1},
       0},
      {"archived lines in any order",
       nodes + "LOCAL,R5.0,PRM,12,3,4.0\nLOCAL,R5.0,ANG,12,3,0,0,90\nLOCAL,R5.0,LOC,12,3,7,8,9\n",
       0,
       "",
       5,
       {7, 8, 9},
       {0, 0, -1, 0, 1, 0, 1, 0, 0},
       4.0},
      {"a solver system number",
       nodes + "LOCAL,5,0\n",
       1,
       "Improper value, keyword= LOCAL, value= 5",
       0,
       {},
       {},
       0},
      {"a type text that names none",
       nodes + "LOCAL,12,XY\n",
       1,
       "Improper value, keyword= LOCAL, value= XY",
       0,
       {},
       {},
       0},
      {"a type number beyond 3",
       nodes + "LOCAL,12,4\n",
       1,
       "Improper value, keyword= LOCAL, value= 4",
       0,
       {},
       {},
       0},
      {"an archived type beyond 3",
       nodes + "LOCAL,R5.0,LOC,12,7,0,0,0\n",
       1,
       "Improper value, keyword= LOCAL, value= 7",
       0,
       {},
       {},
       0},
      {"an archived sub-command that names none",
       nodes + "LOCAL,R5.0,XYZ,12,0,0,0,0\n",
       1,
       "Improper value, keyword= LOCAL, value= XYZ",
       0,
       {},
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDeck deck;
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(c.text)), c.code) << rec.Last();
    if (c.code) {
      ASSERT_FALSE(rec.All().empty());
      EXPECT_EQ(rec.All()[0].message, c.message);
      continue;
    }
    vis_CoordSys* cs = vdm_ANSFilFindCoordSys(d.lib, 12);
    int type = 0, id = 0;
    vis_CoordSysInq(cs, &type);
    vis_CoordSysGetId(cs, &id);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(id, 12);
    double origin[3], triad[9], radius = 0;
    vis_CoordSysGetOriginTriaddv(cs, origin, triad);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(origin[i], c.origin[i]) << i;
    // Right angles give exact zeros and ones.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(triad[i], c.triad[i]) << i;
    if (c.type == 5) {
      vis_CoordSysGetRadiusdv(cs, &radius);
      EXPECT_DOUBLE_EQ(radius, c.radius);
    }
  }
}

TEST(AnsFilLocal, NodesGivenInALocalSystemBecomeGlobal)
{
  ErrorRecorder rec;
  AnsFilDeck deck;
  AnsFilDriven d;
  ASSERT_EQ(d.Open(deck.Write("LOCAL,11,1,1,0,0\nCSYS,11\nN,1,2,90,0\nN,2,2,180,3\nCSYS,0\n"
                              "N,3,2,90,0\nET,1,180\nE,1,2\nE,2,3\n")),
            0)
      << rec.Last();
  const int ids[3] = {1, 2, 3};
  double xyz[9];
  vis_ConnectCoordsdv(d.Mesh(), 3, ids, xyz);
  const double want[9] = {1, 2, 0, -1, 0, 3, 2, 90, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(xyz[i], want[i], 1e-12) << i;
  // The system is declared with the model.
  const auto names = d.DatasetNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "CSYS.T"), names.end());
}

// ---- Refusals, the progress call, truncated files ----

TEST(AnsFilOpen, RefusalsLeaveTheLibraryClosed)
{
  ErrorRecorder rec;
  AnsFilDriven d;
  EXPECT_EQ(d.Open(std::string(1024, 'a')), 6);
  EXPECT_EQ(rec.Last(), (Report{"vdm_ANSFilOpen", 6, "path length= 1024"}));
  EXPECT_EQ(d.lib->frame.open, 0);
  EXPECT_EQ(d.Open("/nonexistent/deck.cdb"), 6);
  EXPECT_EQ(d.lib->frame.open, 0);
  AnsFilDeck deck;
  EXPECT_EQ(d.Open(deck.Write(std::string("\x01\x02binary", 8))), 12);
  EXPECT_EQ(d.lib->frame.open, 0);
  vdm_DataFunOpen(d.df, 0, deck.Write(kAnsFilBrick).c_str(), 16);
  EXPECT_EQ(vdm_DataFunError(d.df), 2);
  // A second Open after Close reads like the first.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(d.Open(deck.Write(kAnsFilBrick)), 0);
    EXPECT_EQ(d.Count(4), 1);
    vdm_DataFunClose(d.df);
  }
}

TEST(AnsFilOpen, ACallbackThatAbortsStopsTheReadingWithoutACode)
{
  AnsFilDeck deck;
  AnsFilDriven d;
  int calls = 0;
  struct Ctx {
    vdm_ANSFil* lib;
    int* calls;
  } ctx{d.lib, &calls};
  vdm_ANSFilSetFunction(
      d.lib, 2,
      [](void*, void* data) {
        auto* c = static_cast<Ctx*>(data);
        ++*c->calls;
        vdm_ANSFilAbort(c->lib);
      },
      &ctx);
  EXPECT_EQ(d.Open(deck.Write(kAnsFilBrick)), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(d.DatasetNames().empty());
}

TEST(AnsFilOpen, TruncatedCopiesGiveAnErrorOrASmallerModel)
{
  // The seeds of the fuzz target carry the attribute, section, component,
  // parameter, material, load and constraint commands.
  const std::string seeds = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_ansys_input/";
  std::vector<std::string> texts = {
      kAnsFilBrick,
      testfiles::ReadBytes(AnsFilRealDir() + "all_solid_cells.cdb"),
      testfiles::ReadBytes(AnsFilRealDir() + "mixed_missing_midside.cdb"),
      testfiles::ReadBytes(seeds + "attributes"),
      testfiles::ReadBytes(seeds + "components"),
      testfiles::ReadBytes(seeds + "materials"),
      testfiles::ReadBytes(seeds + "loads_constraints")};
  AnsFilDeck deck;
  ErrorRecorder rec;
  for (const std::string& full : texts) {
    // Every seventh length through the first lines, then a stride prime to the line
    // lengths, so that each later line is still cut at some column; the large real deck
    // (node and element blocks of fixed-width lines) about fifty times.
    const size_t far = full.size() > 20000 ? 1999 : 31;
    int fullnodes = 0;
    {
      AnsFilDriven d;
      ASSERT_EQ(d.Open(deck.Write(full)), 0);
      fullnodes = d.Count(1);
    }
    for (size_t n = 0; n < full.size(); n += n < 600 ? 7 : far) {
      AnsFilDriven d;
      const int code = d.Open(deck.Write(full.substr(0, n)));
      if (code == 0) {
        EXPECT_LE(d.Count(1), fullnodes);
        // Every declared dataset reads within its declared size.
        const auto names = d.DatasetNames();
        for (const std::string& name : names) AnsFilRead<char>(d, name);
      }
    }
  }
}

// A deck cut inside its last command line read the line as far as it went, without a
// word (MP,EX,1,30 of MP,EX,1,30E6; a lone M taken for a command): a cut anywhere but at
// a line end is refused naming the line, or opens warning that its last line has no line
// end; a cut at a line end opens as the whole shorter deck, with no word (or is refused
// when it holds no mesh yet). Real decks end every line and open without that word.
TEST(AnsFilOpen, ADeckCutInsideItsLastCommandLineIsToldOf)
{
  const std::string deck =
      "/PREP7\nET,1,LINK180\nR,1,1\nN,1\nN,2,,4\nN,3,,7\nE,1,2\nE,2,3\nMP,EX,1,30E6\n"
      "MP,PRXY,1,0.3\nF,2,FY,-500\nFINISH\n";
  const std::string mpdata =
      "MPTEMP,R5.0, 1, 1,  0.00000000    ,\r\n"
      "MPDATA,R5.0, 1,EX  ,       1, 1, 7.000000000E+10,\r\n"
      "MPTEMP,R5.0, 1, 1,  0.00000000    ,\r\n"
      "MPDATA,R5.0, 1,NUXY,       1, 1, 0.350000000    ,\r\n";
  const std::string real = testfiles::ReadBytes(AnsFilRealDir() + "all_solid_cells.cdb");
  struct Cut {
    std::string text;
    bool opens;  // with the warning, when the text ends inside a line
  };
  std::vector<Cut> cuts;
  for (size_t at = 0; at < deck.size(); at = deck.find('\n', at) + 1) {
    const bool mesh = at >= deck.find("E,2,3");
    cuts.push_back({deck.substr(0, at), mesh && at > 0});  // at a line end
    cuts.push_back({deck.substr(0, at + 1), mesh});        // after a command's first letter
  }
  // inside the last number of each line after the mesh
  for (const char* end : {"MP,EX,1,30", "MP,PRXY,1,0.", "F,2,FY,-50", "FINISH"})
    cuts.push_back({deck.substr(0, deck.find(end) + std::strlen(end)), true});
  if (!real.empty()) {
    const std::string added = real + mpdata;
    cuts.push_back({added, true});
    cuts.push_back({added.substr(0, real.size() + 1), true});
    const std::string number = "7.000000000E+1";
    cuts.push_back({added.substr(0, added.find(number) + number.size()), true});
    // Temperature-dependent tables after the mesh, as archives write them: a cut after
    // every field of each line of the pair and inside each of its numbers.
    const std::string tables =
        "MPTEMP,R5.0, 2, 1,  20.0000000    ,  400.000000    ,\r\n"
        "MPDATA,R5.0, 2,EX  ,       1, 1,  200000.000    ,  180000.000    ,\r\n"
        "MPTEMP,R5.0, 2, 1,  20.0000000    ,  400.000000    ,\r\n"
        "MPDATA,R5.0, 2,DENS,       1, 1, 7.850000000E-09, 7.850000000E-09,\r\n";
    const std::string whole = real + tables;
    for (size_t at = real.size() + 1; at < whole.size(); ++at) {
      const char ch = whole[at - 1];
      if (ch == ',' || (ch == '0' && whole[at] != '0') || ch == 'X' || ch == 'D')
        cuts.push_back({whole.substr(0, at), true});
    }
  }
  AnsFilDeck files;
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.text.substr(c.text.size() > 40 ? c.text.size() - 40 : 0));
    const std::string path = files.Write(c.text);
    ErrorRecorder rec;
    AnsFilDriven d;
    const int code = d.Open(path);
    const long long lines = std::count(c.text.begin(), c.text.end(), '\n');
    const bool ended = c.text.empty() || c.text.back() == '\n';
    if (!c.opens) {
      EXPECT_NE(code, 0);
      continue;
    }
    if (code != 0) {
      // a refusal names the line and byte the deck ends at
      EXPECT_FALSE(ended);
      EXPECT_NE(rec.Last().message.find("line " + std::to_string(lines + 1)), std::string::npos)
          << rec.Last().message;
      if (rec.Last().message.find("(byte ") != std::string::npos)
        EXPECT_NE(rec.Last().message.find("(byte " + std::to_string(c.text.size()) + ")"),
                  std::string::npos)
            << rec.Last().message;
      continue;
    }
    std::vector<std::string> said;
    for (const Report& r : rec.All()) said.push_back(r.message);
    if (ended) {
      EXPECT_TRUE(said.empty()) << said.front();
      continue;
    }
    const std::string last = std::to_string(lines + 1);
    const std::string tail = c.text.substr(c.text.rfind('\n') + 1);
    const std::string name = tail.substr(0, tail.find(','));
    EXPECT_EQ(said, (std::vector<std::string>{
                        "The deck ends at line " + last + " inside the command " + name +
                        ": the last line " + last +
                        " has no line end: the deck may be cut short, filename= " + path}));
  }
  // The real decks, whole, say nothing of their ends.
  for (const char* name : {"TetBeam.cdb", "all_solid_cells.cdb", "mixed_missing_midside.cdb",
                           "vm273.dat", "workbench_193.cdb"}) {
    const std::string text = testfiles::ReadBytes(AnsFilRealDir() + name);
    if (text.empty()) continue;
    SCOPED_TRACE(name);
    ErrorRecorder rec;
    AnsFilDriven d;
    d.Open(files.Write(text));
    for (const Report& r : rec.All()) EXPECT_EQ(r.message.find("line end"), std::string::npos);
  }
}

// A deck refused at its open with the reader's format error and the message given.
struct AnsFilRefusal {
  const char* name;
  std::string text;
  const char* message;
};

template <size_t N>
void ExpectAnsFilRefusals(const AnsFilRefusal (&cases)[N])
{
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDriven d;
    EXPECT_EQ(d.Open(deck.Write(c.text)), 12);
    EXPECT_EQ(rec.Last(), (Report{"vdm_ANSFil_ReadInput", 12, c.message}));
  }
}

// A node or element block that the end of the file closes before its "-1" is refused
// naming the block, the line it begins on and the line the file ends at, where it opened
// with the records read before the cut (a 20-node element cut between its two lines made
// an element of its first eight nodes). A real deck's cut that opens has its whole mesh.
TEST(AnsFilOpen, ABlockCutBeforeItsEndIsRefusedNamingTheBlock)
{
  const std::string brick = kAnsFilBrick;
  const size_t eblock = brick.find("EBLOCK");
  const size_t record = brick.find("        3        1");
  const AnsFilRefusal cases[] = {
      {"NBLOCK inside a record", brick.substr(0, brick.find("        3        0") + 30),
       "The file ends at line 7 inside the NBLOCK of line 3"},
      {"NBLOCK before its -1", brick.substr(0, brick.find("N,R5.3")),
       "The file ends at line 12 inside the NBLOCK of line 3"},
      {"EBLOCK behind its format line", brick.substr(0, record),
       "The file ends at line 15 inside the EBLOCK of line 14"},
      {"EBLOCK inside its record", brick.substr(0, record + 100),
       "The file ends at line 16 inside the EBLOCK of line 14"},
      {"EBLOCK before its -1", brick.substr(0, brick.find("       -1\n", eblock)),
       "The file ends at line 16 inside the EBLOCK of line 14"},
      {"all_solid_cells.cdb between the lines of a record",
       testfiles::ReadBytes(AnsFilRealDir() + "all_solid_cells.cdb").substr(0, 5033),
       "The file ends at line 64 inside the EBLOCK of line 60"},
      {"mixed_missing_midside.cdb inside a record",
       testfiles::ReadBytes(AnsFilRealDir() + "mixed_missing_midside.cdb").substr(0, 63728),
       "The file ends at line 717 inside the EBLOCK of line 624"},
  };
  ExpectAnsFilRefusals(cases);
  AnsFilDeck deck;
  ErrorRecorder rec;
  for (const char* f : {"all_solid_cells.cdb", "mixed_missing_midside.cdb", "TetBeam.cdb"}) {
    SCOPED_TRACE(f);
    const std::string whole = testfiles::ReadBytes(AnsFilRealDir() + f);
    AnsFilDriven w;
    ASSERT_EQ(w.Open(deck.Write(whole)), 0);
    for (size_t n = 97; n < whole.size(); n += 997) {
      AnsFilDriven d;
      if (d.Open(deck.Write(whole.substr(0, n))) != 0) continue;
      EXPECT_EQ(d.Count(1), w.Count(1)) << n;
      EXPECT_EQ(d.Count(4), w.Count(4)) << n;
    }
  }
}

// A zero byte inside a line would end its text there and drop the fields after it (a
// record of a block read short, the block ending on it): the line is refused, naming it and
// the block it lies in, where the deck opened with part of its mesh.
TEST(AnsFilOpen, AZeroByteInsideALineIsRefusedNamingTheLineAndBlock)
{
  const std::string brick = kAnsFilBrick;
  const auto zeroed = [](std::string text, size_t at, size_t n) {
    return text.replace(at, n, n, '\0');
  };
  const std::string tet = testfiles::ReadBytes(AnsFilRealDir() + "TetBeam.cdb");
  const std::string mixed = testfiles::ReadBytes(AnsFilRealDir() + "mixed_missing_midside.cdb");
  const AnsFilRefusal cases[] = {
      {"an NBLOCK record", zeroed(brick, brick.find("        3        0") + 20, 1),
       "Line 7 inside the NBLOCK of line 3 holds a zero byte"},
      {"an EBLOCK record", zeroed(brick, brick.find("        3        1") + 20, 4),
       "Line 16 inside the EBLOCK of line 14 holds a zero byte"},
      {"TetBeam.cdb in an EBLOCK record", zeroed(tet, 477230, 16),
       "Line 4283 inside the EBLOCK of line 1079 holds a zero byte"},
      {"mixed_missing_midside.cdb in an EBLOCK record", zeroed(mixed, 66050, 16),
       "Line 741 inside the EBLOCK of line 624 holds a zero byte"},
      {"mixed_missing_midside.cdb in a command", zeroed(mixed, 367, 16),
       "Line 15 holds a zero byte"},
  };
  ExpectAnsFilRefusals(cases);
}

// A block that ends on fewer records than its header counts lost some (a line taken out):
// refused naming the block and the count, where it opened with part of the mesh.
TEST(AnsFilOpen, ABlockOfFewerRecordsThanItsHeaderCountsIsRefused)
{
  const std::string brick = kAnsFilBrick;
  const size_t node = brick.find("        5        0");
  const AnsFilRefusal cases[] = {
      {"a node line taken out", std::string(brick).erase(node, brick.find('\n', node) + 1 - node),
       "The NBLOCK of line 3 ends after 7 nodes where its header gives 8"},
      {"an element count raised",
       std::string(brick).replace(brick.find("EBLOCK,19,SOLID,1,1"), 19, "EBLOCK,19,SOLID,2,2"),
       "The EBLOCK of line 14 ends after 1 elements where its header gives 2"},
  };
  ExpectAnsFilRefusals(cases);
}

// The mesh a deck opens with: per element its shape, order and node ids in order.
std::vector<std::vector<int>> AnsFilMeshOf(AnsFilDriven& d)
{
  std::vector<std::vector<int>> mesh;
  for (int e = 1; e <= d.Count(4); ++e) {
    int shape = 0, maxi = 0, maxj = 0, n = 0, nodes[64];
    d.Topology(e, &shape, &maxi, &maxj);
    vis_ConnectElemNode(d.Mesh(), e, &n, nodes);
    std::vector<int> row = {shape, maxi, n};
    for (int i = 0; i < n; ++i) {
      int id = 0;
      vis_ConnectNodeAssoc(d.Mesh(), VIS_USERID, 1, &nodes[i], &id);
      row.push_back(id);
    }
    mesh.push_back(row);
  }
  return mesh;
}

// A comment line inside a block (a "!" line or /COM) is passed over as between commands:
// between the two lines of one element record it ended the block and cut the element (a
// 10-node tetrahedron kept 8 nodes and became a 4-node one). Each deck opens as its plain
// twin. A command inside a record is refused naming the element and the line.
TEST(AnsFilOpen, CommentLinesInsideABlockArePassedOver)
{
  std::vector<int> ten, twenty;
  for (int i = 1; i <= 20; ++i) (i <= 10 ? ten : twenty).push_back(i);
  twenty.insert(twenty.begin(), ten.begin(), ten.end());
  const std::string head = AnsFilTwentyNodes() + "EBLOCK,19,SOLID,1,1\n(19i9)\n";
  const std::string tet = AnsFilBlock19(1, 0, 1, ten), hex = AnsFilBlock19(1, 0, 1, twenty);
  const auto split = [](const std::string& record, const std::string& between) {
    const size_t cut = record.find('\n') + 1;
    return record.substr(0, cut) + between + record.substr(cut);
  };
  const std::string brick = kAnsFilBrick;
  const size_t node3 = brick.find("        3        0");
  const struct {
    const char* name;
    std::string plain, commented;
  } cases[] = {
      {"a 10-node tetrahedron, ! line", "ET,1,187\n" + head + tet + "       -1\n",
       "ET,1,187\n" + head + split(tet, "! rest of the nodes\n") + "       -1\n"},
      {"a 10-node tetrahedron, /COM line", "ET,1,187\n" + head + tet + "       -1\n",
       "ET,1,187\n" + head + split(tet, "/COM, rest of the nodes\n") + "       -1\n"},
      {"a 20-node hexahedron, indented ! and /com lines", "ET,1,186\n" + head + hex + "       -1\n",
       "ET,1,186\n" + head + split(hex, "   ! nodes 9 to 20\n/com\n") + "       -1\n"},
      {"between element records and before the -1", brick,
       std::string(brick).insert(brick.rfind("       -1"), "! last\n")},
      {"between node records", brick, std::string(brick).insert(node3, "! node 3\n/COM,\n")},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsFilDriven plain, commented;
    ASSERT_EQ(plain.Open(deck.Write(c.plain)), 0) << rec.Last();
    const auto want = AnsFilMeshOf(plain);
    ASSERT_EQ(commented.Open(deck.Write(c.commented)), 0) << rec.Last();
    EXPECT_EQ(commented.Count(1), plain.Count(1));
    EXPECT_GE(plain.Count(4), 1);
    EXPECT_EQ(AnsFilMeshOf(commented), want);
    EXPECT_EQ(rec.Count(), 0u) << rec.Last();
  }
  const AnsFilRefusal refused[] = {
      {"a command between the lines of a 20-node record",
       "ET,1,186\n" + head + split(hex, "NSEL,ALL\n") + "       -1\n",
       "Element 1 of the EBLOCK of line 22 ends at line 25 after 8 of its 20 nodes"},
  };
  ExpectAnsFilRefusals(refused);
}

// A deck whose tables of element types, real constants, materials, temperature
// tables, sections, components, restraints and loads outgrow their first size,
// so that a failing allocation also meets each table's growth.
std::string AnsFilManyOfEach()
{
  std::string s = kAnsFilBrick;
  for (int i = 2; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    s += "ET," + n + ",185\nR," + n + ",0.1\nMP,EX," + n + ",2e11\n";
    s += "MPTEMP,1,20,100\nMPDATA,ALPX," + n + ",1,1e-5,2e-5\n";
    s += "SECTYPE," + n + ",SHELL\nSECDATA,0.01\n";
    s += "NSEL,S,NODE,," + n + "\nCM,C" + n + ",NODE\n";
    s += "D," + n + ",UX,0\nF," + n + ",FX,1\nLSWRITE," + n + "\n";
  }
  return s + "NSEL,ALL\n";
}

// Open of a small deck under failing allocations in turn: an error or the whole
// model, and nothing left behind once the library is ended. Each call path to the
// allocator fails at its first and its last allocation, once over all decks.
TEST(AnsFilOpen, EveryFailingAllocationGivesAnErrorAndLeaksNothing)
{
  AnsFilDeck deck;
  const std::string seeds = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_ansys_input/";
  const std::string texts[] = {std::string(kAnsFilBrick) + "FOO,1\n",
                               testfiles::ReadBytes(seeds + "attributes"),
                               testfiles::ReadBytes(seeds + "components"),
                               testfiles::ReadBytes(seeds + "materials"),
                               testfiles::ReadBytes(seeds + "loads_constraints"),
                               AnsFilManyOfEach()};
  std::set<uint64_t> failed;
  for (const std::string& text : texts) {
    const std::string path = deck.Write(text);
    std::vector<uint64_t> sites;
    int elements = 0;
    {
      kittest::CountingHooks hooks(0, &sites);
      AnsFilDriven d;
      ASSERT_EQ(d.Open(path), 0);
      elements = d.Count(4);
    }
    ASSERT_GT(sites.size(), 10u);
    for (long at : kittest::FailurePoints(sites, &failed)) {
      ErrorRecorder quiet;
      kittest::CountingHooks hooks(at);
      {
        vdm_ANSFil* lib = vdm_ANSFilBegin();
        if (lib) {
          vdm_ANSFilOpen(lib, 0, path.c_str(), VDM_ANSFIL_FILETYPE);
          const int code = vdm_ANSFilError(lib);
          if (code == 0) EXPECT_EQ(lib->elementCount, elements) << at;
          vdm_ANSFilEnd(lib);
        }
      }
      EXPECT_TRUE(kittest::g_hooks.live.empty()) << at;
      EXPECT_EQ(kittest::g_hooks.foreignFrees, 0) << at;
    }
  }
}

}  // namespace
