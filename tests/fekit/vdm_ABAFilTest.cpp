#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"

#include "vdm/vdm_ABALibElemType.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::ErrorRecorder;
using kittest::TempDir;

// A deck written to a fresh folder and opened; the whole dump.
std::string AbaOpenDump(const std::string& deck, int flags = 0)
{
  TempDir dir;
  AbaDeck d;
  d.Open(dir.Write("deck.inp", deck), flags);
  return kittest::DumpAbaDeck(d);
}

// The mesh part of the dump only (no datasets, no log), for the keyword
// tables.
std::string AbaOpenMesh(const std::string& deck)
{
  TempDir dir;
  AbaDeck d;
  d.Open(dir.Write("deck.inp", deck));
  return "code " + std::to_string(d.code) + "\n" + kittest::DumpAbaMesh(d);
}

const char* const kAbaFlatDeck =
    "** flat block\n"
    "*Node, nset=All\n"
    "1, 0., 0., 0.\n"
    "2, 1., 0., 0.\n"
    "3, 1., 1., 0.\n"
    "4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n"
    "6, 1., 0., 1.\n"
    "7, 1., 1., 1.\n"
    "8, 0., 1., 1.\n"
    "*Element, type=C3D8R, elset=Block\n"
    "10, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Nset, nset=Top, internal\n"
    "8, 7, 6, 5\n"
    "*Elset, elset=Block, colour=red\n"
    "10\n"
    "*Controls, analysis=discontinuous\n"
    "1, 2\n";

TEST(AbaFilDeck, FlatDeckOpensAsAMeshWithSetsParametersAndLog)
{
  const std::string mesh =
      "code 0 phase 3\n"
      "nodes 8 elements 1\n"
      "n1 1 (0, 0, 0)\n"
      "n2 2 (1, 0, 0)\n"
      "n3 3 (1, 1, 0)\n"
      "n4 4 (0, 1, 0)\n"
      "n5 5 (0, 0, 1)\n"
      "n6 6 (1, 0, 1)\n"
      "n7 7 (1, 1, 1)\n"
      "n8 8 (0, 1, 1)\n"
      "e1 10 7/0/0/0 [1 2 3 4 5 6 7 8] a0=1 a3=1 a8=56 'C3D8R   '\n"
      "part 1 'BLOCK'\n"
      "SET.ELEM.T:1: 1\n"
      "SET.NODE.T:1: 1 2 3 4 5 6 7 8\n";
  const std::string rest =
      "params 8 1 3 6 0 0 0 0 1 0 0 0 0 13\n"
      "log 2\n"
      "-6 @15 deck.inp ELSET COLOUR=- |*ELSET, ELSET=BLOCK, COLOUR=RED\n"
      "-5 @17 deck.inp CONTROLS -=- |*CONTROLS, ANALYSIS=DISCONTINUOUS\n";
  // The INTERNAL node set is offered only with flag 0x4000.
  EXPECT_EQ(AbaOpenDump(kAbaFlatDeck), mesh + rest);
  EXPECT_EQ(AbaOpenDump(kAbaFlatDeck, 0x4000), mesh + "SET.NODE.T:2: 5 6 7 8\n" + rest);
}

}  // namespace

namespace {

struct AbaRefusal {
  const char* what;
  int code;
  const char* fn;
  const char* message;
};

// Runs one call on a library (open on a small deck when `open`), returns
// the code it stored and the last report.
template <typename F>
void ExpectAbaRefusal(const AbaRefusal& row, bool open, F call)
{
  TempDir dir;
  AbaDeck d;
  if (open) ASSERT_EQ(d.Open(dir.Write("deck.inp", kAbaFlatDeck)), 0) << row.what;
  ErrorRecorder errors;
  call(d, dir);
  EXPECT_EQ(vdm_ABAFilError(d.lib), row.code) << row.what;
  EXPECT_EQ(errors.Last(), (kittest::Report{row.fn, row.code, row.message})) << row.what;
}

TEST(AbaFilInterface, RefusalsStoreTheirCodeAndReportTheirMessage)
{
  auto open13 = [](AbaDeck& d, TempDir& dir) {
    vdm_ABAFilOpen(d.lib, 0, dir.Write("deck.inp", kAbaFlatDeck).c_str(), 13);
  };
  ExpectAbaRefusal({"domain", 8, "vdm_ABAFilOpen", "Multiple domains not supported"}, false,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilOpen(d.lib, 1, "x.inp", 13); });
  ExpectAbaRefusal({"open twice", 8, "vdm_ABAFilOpen", "Library already open"}, true, open13);
  ExpectAbaRefusal({"mode", 2, "vdm_ABAFilSetMode", "mode= 3"}, false,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilSetMode(d.lib, 3, 1); });
  ExpectAbaRefusal({"status open", 8, "vdm_ABAFilSetStatus", "status= 2"}, true,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilSetStatus(d.lib, 2); });
  ExpectAbaRefusal({"functype", 2, "vdm_ABAFilSetFunction", "functype= 3"}, false,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilSetFunction(d.lib, 3, nullptr, nullptr); });
  ExpectAbaRefusal({"close", 8, "vdm_ABAFilClose", "Library not open"}, false,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilClose(d.lib); });
  ExpectAbaRefusal({"append", 8, "vdm_ABAFilAppend", "Library not open"}, false,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilAppend(d.lib, "x", 13); });
  ExpectAbaRefusal({"entities", 2, "vdm_ABAFilGetNumEntities", "entitytype= 2"}, true,
                   [](AbaDeck& d, TempDir&) {
                     int n = -1;
                     vdm_ABAFilGetNumEntities(d.lib, 2, &n);
                   });
  ExpectAbaRefusal({"integer", 2, "vdm_ABAFilGetInteger", "type= 5"}, true,
                   [](AbaDeck& d, TempDir&) {
                     int n = -1;
                     vdm_ABAFilGetInteger(d.lib, 5, &n);
                   });
  ExpectAbaRefusal({"string", 2, "vdm_ABAFilGetString", "type= 3"}, true, [](AbaDeck& d, TempDir&) {
    char text[VDM_LIBFRAME_TEXT];
    vdm_ABAFilGetString(d.lib, 3, text);
  });
  ExpectAbaRefusal({"string pointers", 2, "vdm_ABAFilGetStringPtr", "type= -8"}, true,
                   [](AbaDeck& d, TempDir&) {
                     const char* texts[4];
                     vdm_ABAFilGetStringPtr(d.lib, -8, texts);
                   });
  ExpectAbaRefusal({"dataset index", 1, "vdm_ABAFilReadDataset", "idst= -1"}, true,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilReadDataset(d.lib, -1, nullptr); });
  // Never opened, the library has no file name to write to: the writer's
  // code 6 becomes the library's.
  ExpectAbaRefusal({"write model", 6, "vdm_ABAFilWriteModel", ""}, false,
                   [](AbaDeck& d, TempDir&) { vdm_ABAFilWriteModel(d.lib, nullptr); });
}

TEST(AbaFilInterface, FailedOpensLeaveTheLibraryClosedWithNothingHeld)
{
  TempDir dir;
  const std::string deck = dir.Write("deck.inp", kAbaFlatDeck);
  const std::string binary = dir.Write("bin.inp", std::string("\x01\x02\x00\x7f\xfe", 5));
  // A byte-order mark is passed over (a marked deck opens); binary bytes after it are not.
  const std::string bom = dir.Write("bom.inp", std::string("\xef\xbb\xbf\x01\x02\x00\x7f", 7));
  struct Row {
    const char* what;
    std::string path;
    int type, code;
    const char* message;
  } rows[] = {
      {"missing", dir.File("none.inp"), 13, 6, "filename= "},
      {"binary", binary, 13, 12, "filename= "},
      {"binary after a byte-order mark", bom, 13, 12, "filename= "},
      {"wrong type", deck, 9, 2, "type= 9"},
      {"folder", dir.Path(), 13, 6, "filename= "},
  };
  for (const Row& row : rows) {
    ErrorRecorder errors;
    kittest::CountingHooks hooks;
    {
      AbaDeck d;
      vdm_ABAFilOpen(d.lib, 0, row.path.c_str(), row.type);
      EXPECT_EQ(vdm_ABAFilError(d.lib), row.code) << row.what;
      EXPECT_EQ(d.lib->frame.open, 0) << row.what;
      EXPECT_EQ(d.lib->reader, nullptr) << row.what;
      EXPECT_EQ(d.lib->connect, nullptr) << row.what;
      const std::string expected = row.message + (row.code == 2 ? std::string() : row.path);
      EXPECT_EQ(errors.Last().message, expected) << row.what;
      // The same object opens a good deck afterwards.
      EXPECT_EQ(d.Open(deck), 0) << row.what;
      EXPECT_EQ(d.lib->numnp, 8) << row.what;
    }
    EXPECT_TRUE(kittest::g_hooks.live.empty()) << row.what;
  }
}

TEST(AbaFilInterface, ARefusedSecondOpenKeepsThePhaseAndTheModel)
{
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", kAbaFlatDeck)), 0);
  ErrorRecorder errors;
  EXPECT_EQ(d.Open(dir.Write("other.inp", "*NODE\n1, 0, 0, 0\n")), 8);
  int phase = 0;
  vdm_DataFunGetInteger(d.df, 1, &phase);
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(d.lib->numnp, 8);
  // ReadDataset one past the last index is refused with its index.
  const int n = d.Datasets();
  vdm_ABAFilReadDataset(d.lib, n, nullptr);
  EXPECT_EQ(vdm_ABAFilError(d.lib), 1);
  EXPECT_EQ(errors.Last().message, "idst= " + std::to_string(n));
}

TEST(AbaFilInterface, StatusTwoKeepsTheNameAndReadsNothing)
{
  TempDir dir;
  AbaDeck d;
  vdm_DataFunSetStatus(d.df, 2);
  // The file need not exist: nothing is opened.
  const std::string path = dir.File("out.inp");
  vdm_DataFunOpen(d.df, 0, path.c_str(), 13);
  EXPECT_EQ(vdm_DataFunError(d.df), 0);
  int phase = 0;
  vdm_DataFunGetInteger(d.df, 1, &phase);
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(std::string(d.lib->filename), path);
  EXPECT_EQ(d.lib->numnp, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

struct AbaMonitorRecord {
  std::vector<std::string> texts;
  int interruptAt = -1;
};

void AbaMonitorFn(void* lib, void* data)
{
  auto* rec = static_cast<AbaMonitorRecord*>(data);
  auto* p = static_cast<vdm_ABAFil*>(lib);
  char text[VDM_LIBFRAME_TEXT];
  vdm_ABAFilGetString(p, 2, text);
  rec->texts.push_back(text);
  if (int(rec->texts.size()) == rec->interruptAt) vdm_ABAFilInterrupt(p);
}

TEST(AbaFilDriver, ProgressTextsNameTheWalkAndAnInterruptDeclaresWhatWasRead)
{
  TempDir dir;
  const std::string deck = dir.Write("deck.inp", kAbaFlatDeck);
  {
    AbaDeck d;
    AbaMonitorRecord rec;
    vdm_ABAFilSetFunction(d.lib, 2, AbaMonitorFn, &rec);
    ASSERT_EQ(d.Open(deck), 0);
    // Five keywords in each of three walks, then the declared datasets.
    ASSERT_EQ(rec.texts.size(), 16u);
    EXPECT_EQ(rec.texts[0], "pass 1 line number 2 keyword NODE");
    EXPECT_EQ(rec.texts[5], "pass 1 line number 2 keyword NODE");
    EXPECT_EQ(rec.texts[14], "pass 2 line number 17 keyword CONTROLS");
  }
  {
    AbaDeck d;
    AbaMonitorRecord rec;
    rec.interruptAt = 2;  // at the element keyword of the first walk
    vdm_ABAFilSetFunction(d.lib, 2, AbaMonitorFn, &rec);
    EXPECT_EQ(d.Open(deck), 0);
    int phase = 0;
    vdm_DataFunGetInteger(d.df, 1, &phase);
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(d.lib->numnp, 8);
    EXPECT_EQ(d.lib->numel, 0);
    EXPECT_GE(d.Find("SET.NODE.T:1"), 0);
  }
}

TEST(AbaFilDriver, ReadingFailuresEndTheOpenWithTheirCode)
{
  struct Row {
    const char* what;
    const char* deck;
    int code;
    const char* fn;
    const char* message;
  } rows[] = {
      {"data line first", "1, 2, 3\n*NODE\n1, 0, 0, 0\n", 12, "vdm_ABAFil_ReadInput",
       "Line 1 (1, 2, 3) is no keyword, comment or data line: a deck's first line is a keyword "
       "line or a comment, line= 1, filename= <dir>/deck.inp"},
      // A deck without a model says where it ends: a cut one is told from a whole one so.
      {"no mesh", "*HEADING\n title\n", 8, "vdm_ABAFil_ReadInput",
       "No nodes or elements defined; the file ends at line 2 inside the data of *HEADING"},
      {"nodes only", "*NODE\n1, 0, 0, 0\n", 8, "vdm_ABAFil_ReadInput",
       "No nodes or elements defined; the file ends at line 2 inside the data of *NODE"},
      // every element block of a type no row knows: the type is the cause, not the end
      {"no element of a known type",
       "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*ELEMENT, TYPE=XYZ2\n1, 1, 2\n", 8, "vdm_ABAFil_ReadInput",
       "No element of a known type is left: element type of no kind the reader knows passed "
       "over, XYZ2, line= 4 (1 such elements), filename= <dir>/deck.inp"},
      {"include missing", "*INCLUDE, INPUT=none.inp\n", 6, "vdm_ABAFil_ReadInput",
       "Include file cannot be opened, include= none.inp, looked for= <dir>/none.inp, line= 1, "
       "filename= <dir>/deck.inp"},
      {"nset without name", "*NSET\n1\n", 1, "vdm_ABAFilOpen", "keyword= NSET, parameter= NSET"},
      {"elset without name", "*ELSET\n1\n", 1, "vdm_ABAFilOpen",
       "keyword= ELSET, parameter= ELSET"},
      {"element without type", "*ELEMENT\n1, 1\n", 1, "vdm_ABAFilOpen",
       "keyword= ELEMENT, parameter= TYPE"},
      {"node input missing", "*NODE, INPUT=nodes.txt\n", 6, "vdm_ABAFilOpen",
       "Improper file, filename= nodes.txt"},
      {"instance unknown", "*NSET, NSET=A, INSTANCE=I1\n1\n", 1, "vdm_ABAFilOpen",
       "Instance not found, keyword= NSET, set= I1"},
      {"elset of nset unknown", "*NSET, NSET=A, ELSET=E\n", 1, "vdm_ABAFilOpen",
       "Set not found, keyword= NSET, set= E"},
      {"ncopy without old set", "*NCOPY, CHANGE NUMBER=10\n", 1, "vdm_ABAFilOpen",
       "keyword= NCOPY, parameter= OLD SET"},
      {"elcopy without old set", "*ELCOPY, ELEMENT SHIFT=10\n", 1, "vdm_ABAFilOpen",
       "keyword= ELCOPY, parameter= OLD SET"},
      {"nmap without nset", "*NMAP, TYPE=CYLINDRICAL\n", 1, "vdm_ABAFilOpen",
       "keyword= NMAP, parameter= NSET"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    EXPECT_EQ(d.Open(dir.Write("deck.inp", row.deck)), row.code) << row.what;
    int phase = 0;
    vdm_DataFunGetInteger(d.df, 1, &phase);
    EXPECT_EQ(phase, 1) << row.what;
    EXPECT_EQ(d.Datasets(), 0) << row.what;
    std::string message = row.message;
    for (size_t at; (at = message.find("<dir>")) != std::string::npos;)
      message.replace(at, 5, dir.Path());
    bool found = false;
    for (const auto& r : errors.All())
      found = found || (r.name == row.fn && r.code == row.code && r.message == message);
    EXPECT_TRUE(found) << row.what << ": last " << errors.Last();
  }
}

TEST(AbaFilDriver, TheReporterAddsTheFileLineAndCardOfEveryKind)
{
  TempDir dir;
  AbaDeck d;
  ErrorRecorder errors;
  d.Open(dir.Write("deck.inp", "*NODE\n1, 0, 0, 0\n*ELEMENT, TYPE=T3D2\n1, 1, 1\n*NSET\n 1\n"));
  const auto& all = errors.All();
  ASSERT_GE(all.size(), 3u);
  const size_t n = all.size();
  EXPECT_EQ(all[n - 3], (kittest::Report{"vdm_ABAFilOpen", 1, "keyword= NSET, parameter= NSET"}));
  EXPECT_EQ(all[n - 2],
            (kittest::Report{"<null>", 0, "filename:" + dir.File("deck.inp") + ", line:5"}));
  EXPECT_EQ(all[n - 1], (kittest::Report{"<null>", 0, "card image:*NSET"}));
  // Kind 4 reports only the two context lines and stores nothing.
  errors.Clear();
  vdm_ABAFilReportError(d.lib, 4, "X");
  EXPECT_EQ(errors.Count(), 2u);
  EXPECT_EQ(vdm_ABAFilError(d.lib), 0);
}

}  // namespace

namespace {

// One element over eight nodes, so that a deck of node keywords opens.
const char* const kAbaOneHex =
    "*ELEMENT, TYPE=C3D8, ELSET=H\n"
    "9001, 1, 1, 1, 1, 1, 1, 1, 1\n";

std::string AbaNodeLines(const std::string& deck)
{
  std::string out;
  const std::string dump = AbaOpenMesh(deck + kAbaOneHex);
  size_t at = 0;
  while (at < dump.size()) {
    const size_t end = dump.find('\n', at);
    const std::string line = dump.substr(at, end - at);
    if (line.rfind("n", 0) == 0 && line.rfind("nodes", 0) != 0) out += line + "\n";
    if (line.rfind("code", 0) == 0 && line != "code 0") out += line + "\n";
    at = end + 1;
  }
  return out;
}

TEST(AbaFilNodes, NodeKeywordsPlaceTheirNodes)
{
  struct Row {
    const char* what;
    const char* deck;
    const char* nodes;
  } rows[] = {
      {"repeated id keeps one index", "*NODE\n1, 1, 2, 3\n2, 0, 0, 0\n1, 4, 5, 6\n",
       "n1 1 (4, 5, 6)\nn2 2 (0, 0, 0)\n"},
      {"cylindrical", "*NODE, SYSTEM=C\n1, 2.0, 90.0, 5.0\n", "n1 1 (0, 2, 5)\n"},
      {"blank card and bad id pass over", "*NODE\n\n1, 1, 0, 0\nX, 1, 1, 1\n", "n1 1 (1, 0, 0)\n"},
      {"unknown system ends the keyword", "*NODE\n1, 1, 0, 0\n*NODE, SYSTEM=Q\n2, 0, 0, 0\n",
       "n1 1 (1, 0, 0)\n"},
      {"nfill", "*NODE, NSET=A\n1, 0, 0, 0\n*NODE, NSET=B\n11, 10, 0, 0\n*NFILL\nA, B, 10, 1\n",
       "n1 1 (0, 0, 0)\nn2 11 (10, 0, 0)\nn3 2 (1, 0, 0)\nn4 3 (2, 0, 0)\nn5 4 (3, 0, 0)\n"
       "n6 5 (4, 0, 0)\nn7 6 (5, 0, 0)\nn8 7 (6, 0, 0)\nn9 8 (7, 0, 0)\nn10 9 (8, 0, 0)\n"
       "n11 10 (9, 0, 0)\n"},
      {"nfill bias",
       "*NODE, NSET=A\n1, 0, 0, 0\n*NODE, NSET=B\n11, 10, 0, 0\n*NFILL, BIAS=2.0\nA, B, 3, 1\n",
       "n1 1 (0, 0, 0)\nn2 11 (10, 0, 0)\nn3 2 (5.71429, 0, 0)\nn4 3 (8.57143, 0, 0)\n"},
      {"nfill two step",
       "*NODE, NSET=A\n1, 0, 0, 0\n*NODE, NSET=B\n11, 6, 0, 0\n*NFILL, BIAS=2.0, TWO STEP\nA, B, "
       "4, 1\n",
       "n1 1 (0, 0, 0)\nn2 11 (6, 0, 0)\nn3 2 (2, 0, 0)\nn4 3 (4, 0, 0)\nn5 4 (5, 0, 0)\n"},
      {"nfill without intervals",
       "*NODE, NSET=A\n1, 0, 0, 0\n*NODE, NSET=B\n11, 6, 0, 0\n*NFILL\nA, B, 0, 1\n",
       "n1 1 (0, 0, 0)\nn2 11 (6, 0, 0)\n"},
      {"ngen straight", "*NODE\n1, 0, 0, 0\n5, 4, 0, 0\n*NGEN\n1, 5, 1\n",
       "n1 1 (0, 0, 0)\nn2 5 (4, 0, 0)\nn3 2 (1, 0, 0)\nn4 3 (2, 0, 0)\nn5 4 (3, 0, 0)\n"},
      {"ngen neighbours", "*NODE\n1, 0, 0, 0\n2, 4, 0, 0\n*NGEN\n1, 2, 1\n",
       "n1 1 (0, 0, 0)\nn2 2 (4, 0, 0)\n"},
      {"ngen quarter circle", "*NODE\n1, 1, 0, 0\n3, 0, 1, 0\n*NGEN, LINE=C\n1, 3, 1, 0, 0, 0, 0\n",
       "n1 1 (1, 0, 0)\nn2 3 (0, 1, 0)\nn3 2 (0.707107, 0.707107, 0)\n"},
      {"ngen full circle",
       "*NODE\n1, 1, 0, 0\n5, 1, 0, 0\n*NGEN, LINE=C\n1, 5, 1, 0, 0, 0, 0, 0, 0, 1\n",
       "n1 1 (1, 0, 0)\nn2 5 (1, 0, 0)\nn3 2 (0, 1, 0)\nn4 3 (-1, 0, 0)\n"
       "n5 4 (0, -1, 0)\n"},
      {"ngen parabola", "*NODE\n1, 0, 0, 0\n3, 2, 0, 0\n9, 1, 1, 0\n*NGEN, LINE=P\n1, 3, 1, 9\n",
       "n1 1 (0, 0, 0)\nn2 3 (2, 0, 0)\nn3 9 (1, 1, 0)\nn4 2 (1, 1, 0)\n"},
      {"ngen line s logged", "*NODE\n1, 0, 0, 0\n5, 4, 0, 0\n*NGEN, LINE=S\n1, 5, 1\n",
       "n1 1 (0, 0, 0)\nn2 5 (4, 0, 0)\n"},
      {"ngen third node unknown", "*NODE\n1, 0, 0, 0\n5, 4, 0, 0\n*NGEN, LINE=P\n1, 5, 1, 77\n",
       "n1 1 (0, 0, 0)\nn2 5 (4, 0, 0)\n"},
      // a card of a few bytes asking for hundreds of millions of nodes is logged, not run
      {"ngen beyond any model", "*NODE\n1, 0, 0, 0\n222222222, 4, 0, 0\n*NGEN\n1, 222222222, 1\n",
       "n1 1 (0, 0, 0)\nn2 222222222 (4, 0, 0)\n"},
      {"ncopy turned copies",
       "*NODE, NSET=A\n1, 1, 0, 0\n*NCOPY, OLD SET=A, CHANGE NUMBER=100, SHIFT, MULTIPLE=3\n"
       "0, 0, 0\n0, 0, 0, 0, 0, 1, 30\n",
       "n1 1 (1, 0, 0)\nn2 101 (0.866025, 0.5, 0)\nn3 201 (0.5, 0.866025, 0)\n"
       "n4 301 (0, 1, 0)\n"},
      {"ncopy shifted twice",
       "*NODE, NSET=A\n1, 1, 2, 3\n*NCOPY, OLD SET=A, CHANGE NUMBER=10, SHIFT, MULTIPLE=2\n0, 0, "
       "10\n",
       "n1 1 (1, 2, 3)\nn2 11 (1, 2, 13)\nn3 21 (1, 2, 13)\n"},
      {"ncopy mirror",
       "*NODE, NSET=A\n1, 1, 2, 3\n*NCOPY, OLD SET=A, CHANGE NUMBER=10, REFLECT=MIRROR\n0, 0, 0, "
       "1, 0, 0\n0, 1, 0\n",
       "n1 1 (1, 2, 3)\nn2 11 (1, 2, -3)\n"},
      {"ncopy old set unknown",
       "*NODE\n1, 1, 2, 3\n*NCOPY, OLD SET=Q, CHANGE NUMBER=10, SHIFT\n0, 0, 1\n",
       "n1 1 (1, 2, 3)\n"},
      {"nmap translation",
       "*NODE, NSET=A\n1, 1, 2, 3\n*NMAP, NSET=A, TYPE=RECTANGULAR\n10, 20, 30\n\n2, 2, 2\n",
       "n1 1 (12, 24, 36)\n"},
      {"nmap cylindrical",
       "*NODE, NSET=A\n1, 2, 90, 3\n*NMAP, NSET=A, TYPE=CYLINDRICAL\n0, 0, 0, 0, 0, 1\n1, 0, 0\n",
       "n1 1 (0, 2, 3)\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(AbaNodeLines(row.deck), row.nodes) << row.what;
}

// Ids must keep the indices they were made under however a deck numbers
// them: an id below the first one entered, one redefined after ids above it,
// one named by an element before its node card, and the same ids again in a
// second instance of a part.
TEST(AbaFilNodes, IdsOutOfOrderRedefinedAndNamedEarlyKeepTheirIndices)
{
  struct Row {
    const char* what;
    const char* deck;
    const char* mesh;
  } rows[] = {
      {"flat",
       "*NODE\n10, 10., 0., 0.\n1, 1., 0., 0.\n2, 2., 0., 0.\n3, 3., 0., 0.\n2, 2.5, 0., 0.\n"
       "*ELEMENT, TYPE=T3D2\n1, 10, 3\n2, 4, 1\n*NODE\n4, 4., 0., 0.\n5, 5., 0., 0.\n"
       "*ELEMENT, TYPE=T3D2\n3, 5, 2\n7, 1, 5\n2, 3, 4\n4, 10, 1\n",
       "nodes 6 elements 5\n"
       "n1 10 (10, 0, 0)\nn2 1 (1, 0, 0)\nn3 2 (2.5, 0, 0)\nn4 3 (3, 0, 0)\nn5 4 (4, 0, 0)\n"
       "n6 5 (5, 0, 0)\n"
       "e1 1 1/0/0/0 [10 3] a0=5 a8=52 'T3D2    '\ne2 2 1/0/0/0 [3 4] a0=5 a8=52 'T3D2    '\n"
       "e3 3 1/0/0/0 [5 2] a0=5 a8=52 'T3D2    '\ne4 7 1/0/0/0 [1 5] a0=5 a8=52 'T3D2    '\n"
       "e5 4 1/0/0/0 [10 1] a0=5 a8=52 'T3D2    '\n"},
      {"two instances",
       "*PART, NAME=P\n*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 2., 0., 0.\n"
       "*ELEMENT, TYPE=T3D2\n1, 1, 2\n2, 3, 2\n*END PART\n*ASSEMBLY, NAME=A\n"
       "*INSTANCE, NAME=I1, PART=P\n*END INSTANCE\n*INSTANCE, NAME=I2, PART=P\n0., 5., 0.\n"
       "*END INSTANCE\n*END ASSEMBLY\n",
       "nodes 6 elements 4\n"
       "n1 1 (0, 0, 0)\nn2 2 (1, 0, 0)\nn3 3 (2, 0, 0)\nn4 1 (0, 5, 0)\nn5 2 (1, 5, 0)\n"
       "n6 3 (2, 5, 0)\n"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", row.deck)), 0) << row.what;
    const std::string mesh = kittest::DumpAbaMesh(d);
    EXPECT_EQ(mesh.substr(0, std::strlen(row.mesh)), row.mesh) << row.what;
  }
  // The instances' elements name their own instance's nodes.
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", rows[1].deck)), 0);
  vis_Connect* c = nullptr;
  vdm_DataFunGetConnect(d.df, &c);
  ASSERT_NE(c, nullptr);
  const int expected[4][2] = {{1, 2}, {3, 2}, {4, 5}, {6, 5}};
  for (int e = 1; e <= 4; ++e) {
    int num = 0, nodes[8] = {};
    vis_ConnectElemNode(c, e, &num, nodes);
    ASSERT_EQ(num, 2) << e;
    EXPECT_EQ(nodes[0], expected[e - 1][0]) << e;
    EXPECT_EQ(nodes[1], expected[e - 1][1]) << e;
  }
}

std::string AbaSetLines(const std::string& deck)
{
  TempDir dir;
  AbaDeck d;
  d.Open(dir.Write("deck.inp", deck), 0x4000);
  return "code " + std::to_string(d.code) + "\n" + kittest::DumpAbaSets(d);
}

TEST(AbaFilSets, SetKeywordsFillTheirSets)
{
  const std::string nodes = "*NODE\n1,0,0,0\n2,1,0,0\n3,2,0,0\n5,3,0,0\n";
  const std::string elems = "*ELEMENT, TYPE=T3D2\n1, 1, 2\n2, 2, 3\n4, 3, 5\n";
  struct Row {
    const char* what;
    std::string deck;
    const char* sets;
  } rows[] = {
      {"merged and sorted", nodes + elems + "*NSET, NSET=A\n1, 2, 3\n*NSET, NSET=A\n5, 2\n",
       "code 0\nSET.NODE.T:1: 1 2 3 4\n"},
      {"unsorted keeps card order",
       nodes + elems + "*NSET, NSET=A\n1, 2, 3\n*NSET, NSET=A, UNSORTED\n5, 2\n",
       "code 0\nSET.NODE.T:1: 1 2 3 4 2\n"},
      {"generate", nodes + elems + "*NSET, NSET=G, GENERATE\n1, 5, 2\n",
       "code 0\nSET.NODE.T:1: 1 3 4\n"},
      {"generate makes missing nodes", nodes + elems + "*NSET, NSET=G, GENERATE\n6, 7, 0\n",
       "code 0\nSET.NODE.T:1: 5 6\n"},
      {"generate negative increment", nodes + elems + "*NSET, NSET=G, GENERATE\n1, 5, -1\n",
       "code 0\n"},
      {"elset generate over gaps", nodes + elems + "*ELSET, ELSET=E, GENERATE\n1, 4, 1\n",
       "code 0\nSET.ELEM.T:1: 1 2 3\n"},
      {"set names as items", nodes + elems + "*NSET, NSET=A\n5\n*NSET, NSET=B\nA, 1\n",
       "code 0\nSET.NODE.T:1: 4\nSET.NODE.T:2: 1 4\n"},
      {"nodes of an element set",
       nodes + elems + "*ELSET, ELSET=E\n4, 2\n*NSET, NSET=N, ELSET=E, UNSORTED\n",
       "code 0\nSET.ELEM.T:1: 2 3\nSET.NODE.T:1: 2 3 4\n"},
      {"unresolved text ends the keyword", nodes + elems + "*NSET, NSET=A\n3, 1, NOSUCH, 2\n",
       "code 0\nSET.NODE.T:1: 3 1\n"},
      {"element keyword takes an existing key",
       nodes + "*ELSET, ELSET=FIRST\n*ELSET, ELSET=E\n*ELEMENT, TYPE=T3D2, ELSET=E\n1, 1, 2\n",
       "code 0\nSET.ELEM.T:2: 1\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(AbaSetLines(row.deck), row.sets) << row.what;
}

TEST(AbaFilSets, DroppedInternalSetsLeaveTheirDictionaries)
{
  TempDir dir;
  for (const int flags : {0, 0x4000}) {
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", kAbaFlatDeck), flags), 0);
    void* top = nullptr;
    vdm_ABAFilLookupScoped(d.lib, d.lib->nset_names, "TOP", &top);
    EXPECT_EQ(top != nullptr, flags != 0) << flags;
    int count = 0;
    vsy_HashTableCount(d.lib->nsets, &count);
    EXPECT_EQ(count, flags ? 2 : 1) << flags;
  }
}

}  // namespace

namespace {

std::string AbaElemLines(const std::string& deck)
{
  std::string out;
  const std::string dump = AbaOpenMesh(deck);
  size_t at = 0;
  while (at < dump.size()) {
    const size_t end = dump.find('\n', at);
    const std::string line = dump.substr(at, end - at);
    if (line.rfind("e", 0) == 0 || line.rfind("part", 0) == 0 ||
        (line.rfind("code", 0) == 0 && line != "code 0"))
      out += line + "\n";
    at = end + 1;
  }
  return out;
}

std::string AbaNodeCards(int n)
{
  std::string s = "*NODE\n";
  for (int i = 1; i <= n; ++i) s += std::to_string(i) + ", " + std::to_string(i) + ", 0, 0\n";
  return s;
}

TEST(AbaFilElements, ElementKeywordsDefineTypesNodesAndAssociations)
{
  const std::string n27 = AbaNodeCards(27);
  std::string many = "*ELEMENT, TYPE=C3D8\n1";
  for (int i = 0; i < 70; ++i) many += ", 1";
  many += "\n2, 1, 2, 3, 4, 5, 6, 7, 8\n";
  struct Row {
    const char* what;
    std::string deck;
    const char* elems;
  } rows[] = {
      {"reduced hexahedron", n27 + "*ELEMENT, TYPE=C3D8R\n1, 1, 2, 3, 4, 5, 6, 7, 8\n",
       "e1 1 7/0/0/0 [1 2 3 4 5 6 7 8] a0=1 a8=56 'C3D8R   '\n"},
      {"twenty nodes on two cards, reduced hybrid",
       n27 + "*ELEMENT, TYPE=C3D20RH\n1, 1, 2, 3, 4, 5, 6, 7, 8,\n9, 10, 11, 12, 13, 14, 15, 16, "
             "17, 18, 19, 20\n",
       "e1 1 7/3/0/0 [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20] a0=1 a8=60 a11=2 "
       "'C3D20RH '\n"},
      {"a complete card ending with a comma",
       n27 + "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3, 4, 5, 6, 7, 8,\n2, 8, 7, 6, 5, 4, 3, 2, 1\n",
       "e1 1 7/0/0/0 [1 2 3 4 5 6 7 8] a0=1 a8=56 'C3D8    '\n"
       "e2 2 7/0/0/0 [8 7 6 5 4 3 2 1] a0=1 a8=56 'C3D8    '\n"},
      {"six nodes of eight refuse the deck", n27 + "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3, 4, 5, 6\n",
       "code 12\n"},
      {"planar element", n27 + "*ELEMENT, TYPE=CPE4R\n1, 1, 2, 3, 4\n",
       "e1 1 3/0/0/0 [1 2 3 4] a0=1 a8=72 a25=1 'CPE4R   '\n"},
      {"shell element", n27 + "*ELEMENT, TYPE=S4R\n1, 1, 2, 3, 4\n",
       "e1 1 3/0/0/0 [1 2 3 4] a0=2 a4=-3 a8=33 a13=-3 a14=1 'S4R     '\n"},
      {"connector with one node", n27 + "*ELEMENT, TYPE=CONN3D2\n5, 0, 10\n6, 10\n",
       "e1 5 0/1/0/0 [10] a0=9 a8=168 'CONN3D2 '\ne2 6 0/1/0/0 [10] a0=9 a8=168 'CONN3D2 '\n"},
      {"unknown types are logged",
       n27 + "*ELEMENT, TYPE=Z1\n1, 1, 2\n*ELEMENT, TYPE=UNKNOWN\n2, 1, 2\n*ELEMENT, TYPE=T3D2\n3, "
             "1, 2\n",
       "e1 3 1/0/0/0 [1 2] a0=5 a8=52 'T3D2    '\n"},
      {"a repeated id keeps its index",
       n27 + "*ELEMENT, TYPE=T3D2\n1, 1, 2\n*ELEMENT, TYPE=C3D8\n1, 1, 2, 3, 4, 5, 6, 7, 8\n",
       "e1 1 7/0/0/0 [1 2 3 4 5 6 7 8] a0=1 a8=56 'C3D8    '\n"},
      {"a set names its part", n27 + "*ELEMENT, TYPE=T3D2, ELSET=BARS\n1, 1, 2\n",
       "e1 1 1/0/0/0 [1 2] a0=5 a3=1 a8=52 'T3D2    '\npart 1 'BARS'\n"},
      {"more nodes than one element holds", n27 + many,
       "e1 2 7/0/0/0 [1 2 3 4 5 6 7 8] a0=1 a8=56 'C3D8    '\n"},
      {"elcopy",
       n27 + "*NODE\n501, 0, 0, 0\n502, 1, 0, 0\n503, 1, 1, 0\n504, 0, 1, 0\n" +
           "*ELEMENT, TYPE=CPS4, ELSET=A\n1, 1, 2, 3, 4\n*ELCOPY, OLD SET=A, NEW SET=B, ELEMENT "
           "SHIFT=1000, SHIFT NODES=500, REVERSE\n",
       "e1 1 3/0/0/0 [1 2 3 4] a0=1 a3=1 a8=36 a25=2 'CPS4    '\n"
       "e2 1001 3/0/0/0 [504 503 502 501] a0=1 a3=2 a8=36 a25=2 'CPS4    '\n"
       "part 1 'A'\npart 2 'B'\n"},
      {"elgen", n27 + "*ELEMENT, TYPE=T3D2\n1, 1, 2\n*ELGEN, ELSET=G\n1, 3, 1, 1, 2, 10, 10\n",
       "e1 1 1/0/0/0 [1 2] a0=5 a8=52 'T3D2    '\n"
       "e2 2 1/0/0/0 [2 3] a0=5 a3=1 a8=52 'T3D2    '\n"
       "e3 3 1/0/0/0 [3 4] a0=5 a3=1 a8=52 'T3D2    '\n"
       "e4 11 1/0/0/0 [11 12] a0=5 a3=1 a8=52 'T3D2    '\n"
       "e5 12 1/0/0/0 [12 13] a0=5 a3=1 a8=52 'T3D2    '\n"
       "e6 13 1/0/0/0 [13 14] a0=5 a3=1 a8=52 'T3D2    '\n"
       "part 1 'G'\n"},
      {"elgen master unknown", n27 + "*ELEMENT, TYPE=T3D2\n1, 1, 2\n*ELGEN\n7, 3, 1, 1\n",
       "e1 1 1/0/0/0 [1 2] a0=5 a8=52 'T3D2    '\n"},
      {"elgen ids past the int range",
       n27 + "*ELEMENT, TYPE=T3D2\n1, 1, 2\n*ELGEN\n1, 3, 1, 2000000000\n",
       "e1 1 1/0/0/0 [1 2] a0=5 a8=52 'T3D2    '\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(AbaElemLines(row.deck), row.elems) << row.what;
}

// An *ELEMENT block of a type no row knows drops its elements: the open goes on and warns
// once, naming the first such type, its keyword's line and how many elements were
// passed over, where a 10-element deck opened with 9 and no word. Blocks in a part count
// towards the deck's warning.
TEST(AbaFilElements, ElementsOfATypeNoRowKnowsAreNamedInAWarning)
{
  const std::string nodes =
      "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
      "5, 0, 0, 1\n6, 1, 0, 1\n";
  const std::string nine =
      "*ELEMENT, TYPE=T3D2, ELSET=BARS\n1, 1, 2\n2, 2, 3\n3, 3, 4\n"
      "4, 4, 5\n5, 5, 6\n6, 1, 3\n7, 2, 4\n8, 3, 5\n9, 4, 6\n";
  const struct {
    const char* what;
    std::string deck;
    int elements;
    const char* warning;  // after the deck's path; empty: none
  } cases[] = {
      {"every type known", nodes + nine, 9, ""},
      {"one element of a type no row knows",
       nodes + nine + "*ELEMENT, TYPE=XYZ6, ELSET=ODD\n10, 1, 2, 3, 4, 5, 6\n", 9,
       "XYZ6, line= 18, filename= "},
      {"two blocks, one element on two lines",
       nodes + "*ELEMENT, TYPE=XYZ6\n10, 1, 2, 3,\n4, 5, 6\n11, 1, 2, 3, 4, 5, 6\n" + nine +
           "*ELEMENT, TYPE=QQ2\n12, 1, 2\n",
       9, "XYZ6, line= 8, filename= "},
      {"in a part",
       "*PART, NAME=P\n" + nodes + nine + "*ELEMENT, TYPE=XYZ6\n10, 1, 2, 3, 4, 5, 6\n" +
           "*END PART\n*ASSEMBLY, NAME=A\n*INSTANCE, NAME=I, PART=P\n*END INSTANCE\n"
           "*END ASSEMBLY\n",
       9, "XYZ6, line= 19, filename= "},
      {"a block of no elements", nodes + nine + "*ELEMENT, TYPE=XYZ6\n", 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    const std::string path = dir.Write("deck.inp", c.deck);
    ASSERT_EQ(d.Open(path), 0);
    int elements = 0;
    vdm_ABAFilGetNumEntities(d.lib, 4, &elements);
    EXPECT_EQ(elements, c.elements);
    std::vector<std::string> said;
    for (const kittest::Report& r : errors.All())
      if (r.message.rfind("Element type of no kind", 0) == 0) said.push_back(r.message);
    if (!c.warning[0]) {
      EXPECT_TRUE(said.empty()) << said[0];
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    const std::string count =
        std::string(c.what) == "two blocks, one element on two lines" ? "3" : "1";
    EXPECT_EQ(said[0], std::string("Element type of no kind the reader knows passed over, ") +
                           c.warning + path + " (" + count + " such elements)");
  }
}

// An element may name a node a later card defines; one that names a node no card defines
// (its node would stand at the origin) or a negative id refuses the deck, naming the element,
// the node, the line that names it and the file.
TEST(AbaFilElements, ANodeNoCardDefinesRefusesTheDeck)
{
  const std::string nodes = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n";
  struct Row {
    const char* what;
    std::string deck;
    const char* message;  // before the file's name; empty: the deck opens
  } rows[] = {
      {"nodes defined after the elements and named by a set first",
       "*NSET, NSET=S\n4\n*ELEMENT, TYPE=CPS4\n1, 1, 2, 3, 4\n" + nodes, ""},
      {"a node no card defines", nodes + "*ELEMENT, TYPE=CPS4\n1, 1, 2, 3, 4\n2, 1, 2, 3, 9\n",
       "Undefined element connection, element= 2, node= 9, line= 8, filename= "},
      {"on the element's second line", nodes + "*ELEMENT, TYPE=CPS4\n1, 1, 2,\n3, 9\n",
       "Undefined element connection, element= 1, node= 9, line= 8, filename= "},
      {"the first of two elements the deck names",
       "*ELEMENT, TYPE=CPS4\n5, 1, 2, 3, 8\n6, 1, 2, 3, 7\n" + nodes,
       "Undefined element connection, element= 5, node= 8, line= 2, filename= "},
      {"a node a set named and no card defined",
       nodes + "*NSET, NSET=S\n9\n*ELEMENT, TYPE=CPS4\n1, 1, 2, 3, 9\n",
       "Undefined element connection, element= 1, node= 9, line= 9, filename= "},
      {"a negative node id", nodes + "*ELEMENT, TYPE=CPS4\n1, 1, 2, 4, -3\n",
       "Undefined element connection, element= 1, node= -3, line= 7, filename= "},
      {"copies on nodes no card defines",
       nodes + "*ELEMENT, TYPE=CPS4, ELSET=A\n1, 1, 2, 3, 4\n*ELCOPY, OLD SET=A, "
               "NEW SET=B, ELEMENT SHIFT=10, SHIFT NODES=100\n",
       "Undefined element connection, element= 11, node= 101, line= 8, filename= "},
      {"in a part",
       "*PART, NAME=P\n" + nodes +
           "*ELEMENT, TYPE=CPS4\n1, 1, 2, 3, 9\n*END PART\n"
           "*ASSEMBLY, NAME=A\n*INSTANCE, NAME=I, PART=P\n*END INSTANCE\n*END ASSEMBLY\n",
       "Undefined element connection, element= 1, node= 9, line= 8, filename= "},
  };
  for (const Row& row : rows) {
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    const std::string path = dir.Write("deck.inp", row.deck);
    const int code = d.Open(path);
    if (!row.message[0]) {
      EXPECT_EQ(code, 0) << row.what << ": " << errors.Last();
      continue;
    }
    EXPECT_EQ(code, SYS_ERROR_OPERATION) << row.what;
    EXPECT_EQ(errors.Last().message, row.message + path) << row.what;
  }
}

// A NUL byte ends a line's text where the line goes on, so a node or element line with
// one read as a blank line or as fewer items: the deck is refused naming the line, in a
// data line, a keyword line, a comment or an included file.
TEST(AbaFilDriver, AZeroByteInALineRefusesTheDeck)
{
  const std::string nul(1, '\0');
  const std::string nodes = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n";
  const std::string elements = "*ELEMENT, TYPE=CPS4\n1, 1, 2, 3, 4\n";
  struct Row {
    const char* what;
    std::string deck;
    std::string include;  // written as part.inp beside the deck when not empty
    const char* message;  // before the file's name
    const char* file;     // the file named
  } rows[] = {
      {"zero bytes at a data line's start", nodes + elements + nul + nul + nul + ", 1, 2, 3, 4\n",
       "", "Zero byte in a line of text, line= 8, filename= ", "deck.inp"},
      {"inside a node line",
       "*NODE\n1, 0, 0, 0\n2, 1" + nul + "5, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n" + elements, "",
       "Zero byte in a line of text, line= 3, filename= ", "deck.inp"},
      {"in a keyword line", nodes + "*ELEMENT, TYPE=CPS4" + nul + ", ELSET=A\n1, 1, 2, 3, 4\n", "",
       "Zero byte in a line of text, line= 6, filename= ", "deck.inp"},
      {"in a comment", "** note" + nul + "\n" + nodes + elements, "",
       "Zero byte in a line of text, line= 1, filename= ", "deck.inp"},
      {"in an included file", nodes + "*INCLUDE, INPUT=part.inp\n",
       "*ELEMENT, TYPE=CPS4\n1, 1, 2" + nul + ", 3, 4\n",
       "Zero byte in a line of text, line= 2, filename= ", "part.inp"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    const std::string path = dir.Write("deck.inp", row.deck);
    const std::string part = row.include.empty() ? "" : dir.Write("part.inp", row.include);
    EXPECT_EQ(d.Open(path), SYS_ERROR_FORMAT) << row.what;
    const std::string& named = std::string(row.file) == "deck.inp" ? path : part;
    EXPECT_EQ(errors.Last().message, row.message + named) << row.what;
  }
}

TEST(AbaFilElements, TypeLookupTakesTheFirstRowThatBeginsTheName)
{
  AbaDeck d;
  struct Row {
    const char* name;
    const char* row;
  } rows[] = {{"C3D8R", "C3D8"},    {"S4R", "S4"},      {"C3D20RH", "C3D20"},
              {"STRI65", "STRI65"}, {"CPEG4", "CPEG4"}, {"C3D15V", "C3D15V"},
              {"UNKNOWN", nullptr}, {"U1", nullptr},    {"XYZ", nullptr}};
  for (const Row& r : rows) {
    int index = -2;
    const vdm_ABAElemType* row = nullptr;
    vdm_ABAFilFindElemType(d.lib, r.name, &index, &row);
    if (!r.row) {
      EXPECT_EQ(index, -1) << r.name;
      EXPECT_EQ(row, nullptr) << r.name;
    } else {
      ASSERT_NE(row, nullptr) << r.name;
      EXPECT_STREQ(row->name, r.row) << r.name;
    }
  }
}

}  // namespace

namespace {

// A library opened on a small deck, then put into a scope by hand, as the
// scoping keywords will.
struct AbaScoped {
  TempDir dir;
  AbaDeck d;
  AbaScoped() { d.Open(dir.Write("deck.inp", kAbaFlatDeck)); }
  void* Insert(const char* name)
  {
    static int marker[8];
    static int next = 0;
    void* data = &marker[next++ % 8];
    vsy_DictionaryInsert(d.lib->elset_names, name, data);
    return data;
  }
  void* Lookup(const char* name)
  {
    void* found = nullptr;
    vdm_ABAFilLookupScoped(d.lib, d.lib->elset_names, name, &found);
    return found;
  }
};

TEST(AbaFilScope, ScopedLookupTriesTheInstanceAndAssemblyForms)
{
  AbaScoped s;
  vdm_ABAFil* p = s.d.lib;
  // No assembly: an absent name is not found.
  EXPECT_EQ(s.Lookup("S"), nullptr);
  void* set = s.Insert("A.I1.S");
  std::strcpy(p->assembly_name, "A");
  std::strcpy(p->scope_name, "I1");
  p->in_assembly = p->in_instance = 1;
  EXPECT_EQ(s.Lookup("S"), set);
  p->in_instance = 0;
  void* top = s.Insert("A.T");
  EXPECT_EQ(s.Lookup("T"), top);
  // After the assembly: "I1.S" is looked up under the assembly's name.
  p->in_assembly = 0;
  EXPECT_EQ(s.Lookup("I1.S"), set);
  EXPECT_EQ(s.Lookup("A.I1.S"), set);
  EXPECT_EQ(s.Lookup("A.NONE"), nullptr);
}

TEST(AbaFilScope, NodeAndElementReferencesResolveThroughInstances)
{
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write(
                "deck.inp", std::string(kAbaFlatDeck) + "*NSET, NSET=R\nI1.25, I1.0, I1.X, ABC\n")),
            0);
  vdm_ABAFil* p = d.lib;
  // Read in the first walk, the reference made domain I1 and an unplaced
  // node 25 in it; the other texts name no node and the keyword ended at
  // the first of them.
  void* found = nullptr;
  vsy_DictionaryLookup(p->domains, "I1", &found);
  ASSERT_NE(found, nullptr);
  auto* i1 = static_cast<vdm_ABAFilDomain*>(found);
  int index = vdm_ABAFilIdIndex(i1->nodemap, 25);
  EXPECT_EQ(index, 9);
  EXPECT_EQ(p->numnp, 9);
  double x[3] = {1, 1, 1};
  vis_ConnectCoordsdv(p->connect, 1, &index, x);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[2], 0.0);
  // Outside the first walk an unknown instance is an error.
  ErrorRecorder errors;
  char name[] = "NOSUCH";
  vdm_ABAFilDomain* none = nullptr;
  vdm_ABAFilFindDomain(p, name, &none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(vdm_ABAFilError(p), 12);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_ABAFilOpen", 12, "Instance NOSUCH not found"}));
  char scoped[] = "A.I1.S";
  std::strcpy(p->assembly_name, "A");
  vdm_ABAFilDomain* byscope = nullptr;
  vdm_ABAFilFindDomain(p, scoped, &byscope);
  EXPECT_EQ(byscope, i1);
}

// Id maps over the numberings decks use: each id answers the index it was
// entered under whether it sits in the dense array or the hash table, an id
// never entered answers 0, and a sparse numbering does not make the array
// span its gaps.
TEST(AbaFilScope, IdMapsAnswerEveryEnteredIdAndNoOther)
{
  std::vector<int> mixed;
  for (int id = 100; id >= 1; --id) mixed.push_back(id);
  for (int id = 101; id <= 3000; ++id) mixed.push_back(id);
  // A far id the array later grows over: it stays in the hash table.
  std::vector<int> gap = {1, 5000};
  for (int id = 2; id < 5000; ++id) gap.push_back(id);
  auto range = [](int64_t from, int64_t to, int64_t step) {
    std::vector<int> ids;
    for (int64_t id = from; step > 0 ? id <= to : id >= to; id += step) ids.push_back(int(id));
    return ids;
  };
  const struct {
    const char* what;
    std::vector<int> ids;
  } cases[] = {
      {"ascending", range(1, 5000, 1)},
      {"descending", range(5000, 1, -1)},
      {"every seventh", range(7, 70000, 7)},
      {"up to the largest id", range(INT32_MAX - 3000, INT32_MAX, 1)},
      {"from the smallest id", range(INT32_MIN, INT32_MIN + 3000, 1)},
      {"sparse", {1, 1000000, 2000000000, -5, 0, INT32_MAX, INT32_MIN, 2}},
      {"a descending start, then ascending", mixed},
      {"a far id first", gap},
  };
  for (const auto& c : cases) {
    vdm_ABAFilIdMap* map = vdm_ABAFilIdMapBegin();
    ASSERT_NE(map, nullptr);
    std::map<int, int> want;
    for (int id : c.ids) {
      const int index = int(want.size()) + 1;
      want[id] = index;
      vdm_ABAFilIdMade(map, id, index);
    }
    EXPECT_EQ(vdm_ABAFilIdMapError(map), 0) << c.what;
    for (const auto& [id, index] : want) {
      EXPECT_EQ(vdm_ABAFilIdIndex(map, id), index) << c.what << " id " << id;
      for (int64_t near : {int64_t(id) - 1, int64_t(id) + 1})
        if (near >= INT32_MIN && near <= INT32_MAX && !want.count(int(near)))
          EXPECT_EQ(vdm_ABAFilIdIndex(map, int(near)), 0) << c.what << " id " << near;
    }
    EXPECT_LE(map->capacity, 4 * int64_t(want.size()) + 4 * 1024) << c.what;
    vdm_ABAFilIdMapEnd(map);
  }
  EXPECT_EQ(vdm_ABAFilIdIndex(nullptr, 1), 0);
  // Index 0 cannot be told from "none": refused with the hash table's code.
  ErrorRecorder errors;
  vdm_ABAFilIdMap* map = vdm_ABAFilIdMapBegin();
  ASSERT_NE(map, nullptr);
  vdm_ABAFilIdMade(map, 7, 0);
  EXPECT_EQ(vdm_ABAFilIdMapError(map), 1);
  EXPECT_EQ(vdm_ABAFilIdIndex(map, 7), 0);
  vdm_ABAFilIdMapEnd(map);
}

TEST(AbaFilScope, PartNamesAreGivenOnceAndCut)
{
  AbaScoped s;
  vdm_ABAFil* p = s.d.lib;
  struct Row {
    const char* word;
    const char* set;
    const char* scope;
    int id;
    const char* name;
  } rows[] = {
      {"SOLIDSECTION", "EALL", "", 11, "SOLIDSECTION EALL"},
      {"SOLIDSECTION", "EALL", "Inst-1", 12, "SOLIDSECTION Inst-1.EALL"},
      {"ELEMENT", "EALL", "Assembly", 13, "EALL"},
      {"", "", "Inst-1", 14, "Inst-1"},
      {"W", "", "", 15, "W"},
  };
  for (const Row& r : rows) {
    vdm_ABAFilSetPartName(p, r.word, r.set, r.scope, r.id);
    char name[96] = "";
    vis_ConnectPartName(p->connect, r.id, name);
    EXPECT_STREQ(name, r.name) << r.id;
  }
  // A named part keeps its name; a long name is cut to 79 characters.
  vdm_ABAFilSetPartName(p, "OTHER", "X", "", 11);
  char name[96] = "";
  vis_ConnectPartName(p->connect, 11, name);
  EXPECT_STREQ(name, "SOLIDSECTION EALL");
  const std::string longset(120, 'L');
  vdm_ABAFilSetPartName(p, "", longset.c_str(), "", 16);
  vis_ConnectPartName(p->connect, 16, name);
  EXPECT_EQ(std::string(name), longset.substr(0, 79));
}

TEST(AbaFilLog, PrintLogWritesTheReportInItsFormat)
{
  TempDir dir;
  AbaDeck d;
  const std::string data = dir.Write("nodes.txt", "1, 0, 0, 0\n2, 1, 0, 0\nbad line, 1\n");
  d.Open(dir.Write("deck.inp",
                   "*NODE, INPUT=nodes.txt, COLOUR\n*ELEMENT, TYPE=T3D2\n1, 1, 2\n"
                   "*CONTROLS, PARAMETERS=\"Field\"\n"));
  ASSERT_EQ(d.code, 0);
  testing::internal::CaptureStdout();
  vdm_ABAFil_PrintLog(d.lib);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Number of invalid/unrecognized lines: 3\n"
            "\nLine number:     1\n"
            "Type:            Unrecognized parameter\n"
            "File name:       " +
                dir.File("deck.inp") +
                "\n"
                "Card image:      *NODE, INPUT=nodes.txt, COLOUR\n"
                "Keyword:         NODE\n"
                "Parameter:       COLOUR\n"
                "\nLine number:     3\n"
                "Type:            Unrecognized dataline\n"
                "File name:       " +
                data +
                "\n"
                "Card image:      BAD LINE, 1\n"
                "Keyword:         NODE\n"
                "\nLine number:     4\n"
                "Type:            Unrecognized keyword\n"
                "File name:       " +
                dir.File("deck.inp") +
                "\n"
                "Card image:      *CONTROLS, PARAMETERS=\"Field\"\n"
                "Keyword:         CONTROLS\n");
  // A deck without unrecognised input prints nothing, and GetInteger -2
  // writes nothing.
  AbaDeck clean;
  clean.Open(
      dir.Write("clean.inp", "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*ELEMENT, TYPE=T3D2\n1, 1, 2\n"));
  testing::internal::CaptureStdout();
  vdm_ABAFil_PrintLog(clean.lib);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  int lines[2] = {-7, -7};
  vdm_ABAFilGetInteger(clean.lib, -2, lines);
  EXPECT_EQ(lines[0], -7);
}

TEST(AbaFilInterface, KeptConnectivitySurvivesClose)
{
  TempDir dir;
  vis_Connect* kept = nullptr;
  {
    AbaDeck d;
    vdm_DataFunSetMode(d.df, 2, 1);
    ASSERT_EQ(d.Open(dir.Write("deck.inp", kAbaFlatDeck)), 0);
    vdm_DataFunGetConnect(d.df, &kept);
    vdm_DataFunClose(d.df);
    EXPECT_EQ(d.lib->frame.open, 0);
  }
  ASSERT_NE(kept, nullptr);
  int n = 0;
  vis_ConnectNumber(kept, 1, &n);
  EXPECT_EQ(n, 8);
  vis_ConnectEnd(kept);
}

}  // namespace

namespace {

std::string AbaRealDeck(const char* name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/abaqus_inp/" + name;
}

// The real decks written without parts open with the catalogue's counts.
TEST(AbaFilReal, FlatRealDecksOpenWithTheirCounts)
{
  struct Row {
    const char* file;
    int nodes, elements;
    const char* type;
    int nodesPerElement;
  } rows[] = {{"force_cquad4.inp", 4, 1, "S4      ", 4},
              {"pload4_chexa20.inp", 20, 1, "C3D20   ", 20}};
  for (const Row& r : rows) {
    const std::string path = AbaRealDeck(r.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    AbaDeck d;
    ASSERT_EQ(d.Open(path), 0) << r.file;
    int n = 0;
    vdm_ABAFilGetNumEntities(d.lib, 1, &n);
    EXPECT_EQ(n, r.nodes) << r.file;
    vdm_ABAFilGetNumEntities(d.lib, 4, &n);
    EXPECT_EQ(n, r.elements) << r.file;
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(d.df, &c);
    int e = 1, num = 0;
    EXPECT_EQ(kittest::DeckTypeWord(c, e), r.type) << r.file;
    vis_ConnectElemNodeSize(c, e, &num);
    EXPECT_EQ(num, r.nodesPerElement) << r.file;
    // Every node was placed by a node card: node ids 1 .. n in order.
    for (int i = 1; i <= r.nodes; ++i) {
      int id = 0;
      vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
      EXPECT_EQ(id, i) << r.file;
    }
  }
}

// Real decks cut inside a part, and inside an instance in the assembly, open with what came
// before and say where they end; whole, they open without a word.
TEST(AbaFilReal, RealDecksCutInsideABlockSayWhereTheyEnd)
{
  const struct {
    const char* file;
    size_t bytes;  // the cut; 0: whole
    int elements;
    const char* said;
  } rows[] = {
      {"test_bracket.inp", 20710, 391,
       "The deck ends at line 701 (a line without its line end) inside *PART of line 2 without "
       "*END PART: it may be cut short"},
      {"quad_CPE4.inp", 457, 1,
       "The deck ends at line 26 inside *INSTANCE of line 15 without *END INSTANCE, and inside "
       "*ASSEMBLY of line 13 without *END ASSEMBLY: it may be cut short"},
      {"test_bracket.inp", 0, 793, ""},
      {"quad_CPE4.inp", 0, 1, ""},
  };
  TempDir dir;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + std::to_string(r.bytes));
    const std::string path = AbaRealDeck(r.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    std::string text = TempDir::Read(path);
    if (r.bytes) text.resize(r.bytes);
    const std::string cut = dir.Write(r.file, text);
    AbaDeck d;
    ErrorRecorder errors;
    ASSERT_EQ(d.Open(cut), 0);
    int elements = 0;
    vdm_ABAFilGetNumEntities(d.lib, 4, &elements);
    EXPECT_EQ(elements, r.elements);
    std::vector<std::string> said;
    for (const kittest::Report& e : errors.All())
      if (!e.message.empty()) said.push_back(e.message);
    if (!r.said[0]) {
      EXPECT_TRUE(said.empty()) << said[0];
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], std::string(r.said) + ", filename= " + cut);
  }
}

// Every prefix of each fixture opens or fails cleanly and leaves nothing
// behind.
TEST(AbaFilOpen, TruncatedCopiesFailCleanly)
{
  std::vector<std::string> decks = {
      kAbaFlatDeck,
      "*NODE, NSET=A\n1, 0, 0, 0\n*NODE, NSET=B\n11, 10, 0, 0\n"
      "*NFILL, BIAS=2.0\nA, B, 3, 1\n*NGEN, LINE=C\n1, 11, 1, 0, 5, 0, 0\n"
      "*NCOPY, OLD SET=A, CHANGE NUMBER=100, SHIFT, MULTIPLE=2\n0, 0, 1\n"
      "*ELEMENT, TYPE=C3D20R, ELSET=E\n1, 1, 2, 3, 4, 5, 6, 7, 8,\n"
      "9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20\n"
      "*ELGEN, ELSET=E\n1, 2, 20, 1\n*ELCOPY, OLD SET=E, NEW SET=F, ELEMENT SHIFT=10\n"
      "*ELSET, ELSET=G, GENERATE\n1, 20, 1\n*NSET, NSET=N, ELSET=G\n"};
  const size_t fixtures = decks.size();
  for (const char* real : {"force_cquad4.inp", "pload4_chexa20.inp"}) {
    const std::string path = AbaRealDeck(real);
    if (std::filesystem::exists(path)) decks.push_back(TempDir::Read(path));
  }
  // The fixtures are cut at every length, the real decks at every 7th.
  for (size_t k = 0; k < decks.size(); ++k)
    kittest::ExpectAbaCutsFailCleanly(decks[k], k < fixtures ? 1 : 7, std::to_string(k));
}

// A deck of a part, an instance of it in the assembly and a step, cut at places a reader can
// tell from a whole deck's end: inside a line that cannot be whole, which refuses the deck
// naming the line, or inside a block the deck opened, which opens with what came before
// and a warning that names the open blocks and the last line. A deck without parts cut at
// a line end outside any block, or a whole deck whose last line has no line end, opens
// without a word.
TEST(AbaFilOpen, ACutDeckSaysWhereItEnds)
{
  const std::string parted =
      "*Heading\nsmall\n*Part, name=P\n*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n"
      "3, 1., 1., 0.\n4, 0., 1., 0.\n5, 2., 0., 0.\n6, 2., 1., 0.\n"
      "*Element, type=S4, elset=E\n1, 1, 2, 3, 4\n2, 2, 5, 6, 3\n*Nset, nset=N\n"
      "1, 2, 3, 4, 5, 6\n** the section of the part\n*Shell Section, elset=E, material=M\n"
      "0.1\n*End Part\n*Assembly, name=A\n*Instance, name=I, part=P\n0., 0., 1.\n"
      "*End Instance\n*Nset, nset=FIX, instance=I\n1, 4\n*End Assembly\n"
      "*Material, name=M\n*Elastic\n210000., 0.3\n*Step, name=S\n*Static\n*Boundary\n"
      "FIX, ENCASTRE\n*End Step\n";
  const std::string flat = kAbaFlatDeck;
  std::string twenty = "*Node\n";
  for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + ", " + std::to_string(i) + ".\n";
  twenty += "*Element, type=C3D20\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n";
  twenty += "16, 17, 18, 19, 20\n";
  const std::string inPart = "inside *PART of line 3 without *END PART: it may be cut short";
  const std::string inStep = "inside *STEP of line 30 without *END STEP: it may be cut short";
  const struct {
    const char* what;
    const std::string& deck;
    const char* at;  // the cut lies this many characters after the text's start
    size_t after;
    int code;
    std::string said;  // the refusal, or the warning of an open; empty: not a word
  } cases[] = {
      {"inside a node line", parted, "3, 1., 1., 0.", 8, SYS_ERROR_FORMAT,
       "The file ends at line 7 inside the data of *NODE"},
      {"inside an element line short of its nodes", parted, "2, 2, 5, 6, 3", 10, SYS_ERROR_FORMAT,
       "The file ends at line 13 inside the data of *ELEMENT"},
      {"inside a number of a set line", parted, "1, 2, 3, 4, 5, 6", 13, 0,
       "The deck ends at line 15 (a line without its line end) " + inPart},
      {"at a line end in the part", parted, "*Nset, nset=N", 0, 0,
       "The deck ends at line 13 " + inPart},
      {"at a line end in the instance", parted, "*End Instance", 0, 0,
       "The deck ends at line 22 inside *INSTANCE of line 21 without *END INSTANCE, and "
       "inside *ASSEMBLY of line 20 without *END ASSEMBLY: it may be cut short"},
      {"at a line end in the assembly", parted, "*End Assembly", 0, 0,
       "The deck ends at line 25 inside *ASSEMBLY of line 20 without *END ASSEMBLY: it may be "
       "cut short"},
      {"at a line end in the step", parted, "*Boundary", 0, 0,
       "The deck ends at line 31 " + inStep},
      {"inside a keyword line", parted, "*Shell Section", 6, 0,
       "The deck ends at line 17 (a line without its line end) inside the keyword line *SHELL, "
       "a keyword cut short, and " +
           inPart},
      {"inside the end of the step", parted, "*End Step", 6, 0,
       "The deck ends at line 34 (a line without its line end) inside the keyword line *END S, "
       "a keyword cut short, and " +
           inStep},
      {"inside a comment line", parted, "** the section", 8, 0,
       "The deck ends at line 16 (a line without its line end) " + inPart},
      {"whole, its last line without a line end", parted, "*End Step", 9, 0, ""},
      {"whole", parted, "*End Step", 10, 0, ""},
      {"flat, inside an element line", flat, "10, 1, 2, 3, 4, 5,", 13, SYS_ERROR_FORMAT,
       "The file ends at line 12 inside the data of *ELEMENT"},
      {"flat, at a line end outside any block", flat, "*Nset", 0, 0, ""},
      {"flat, inside a keyword", flat, "*Nset", 3, 0,
       "The deck ends at line 13 (a line without its line end) inside the keyword line *NS, a "
       "keyword cut short: it may be cut short"},
      // a value cut short reads as another whole value
      {"flat, inside a parameter of a keyword line", flat, "*Nset", 14, 0, ""},
      // a whole data line with no line end: every deck a tool writes ends its lines
      {"flat, its last data line without a line end", flat, "1, 2\n", 4, 0,
       "The deck ends at line 18 inside the data of *CONTROLS: the last line 18 has no line end: "
       "the deck may be cut short"},
      // a full line of sixteen values goes on in the next without a comma
      {"an element on two lines, the last without a line end", twenty, "16, 17, 18, 19, 20", 18, 0,
       "The deck ends at line 24 inside the data of *ELEMENT: the last line 24 has no line end: "
       "the deck may be cut short"},
      {"an element on two lines cut short of its nodes", twenty, "16, 17, 18, 19, 20", 9,
       SYS_ERROR_FORMAT,
       "Element with too few nodes, element= 1, type= C3D20, nodes= 18 of 20, line= 24, "
       "filename= <path>"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t start = c.deck.find(c.at);
    ASSERT_NE(start, std::string::npos);
    const std::string path = dir.Write("cut.inp", c.deck.substr(0, start + c.after));
    std::string said = c.said;
    if (said.find("may be cut short") != std::string::npos) said += ", filename= " + path;
    if (const size_t at = said.find("<path>"); at != std::string::npos) said.replace(at, 6, path);
    AbaDeck d;
    ErrorRecorder errors;
    EXPECT_EQ(d.Open(path), c.code);
    std::vector<std::string> messages;
    for (const kittest::Report& r : errors.All())
      if (!r.message.empty()) messages.push_back(r.message);
    // an open keeps every element before the cut
    int elements = 0;
    if (c.code == 0) vdm_ABAFilGetNumEntities(d.lib, 4, &elements);
    EXPECT_EQ(elements, c.code ? 0 : &c.deck == &parted ? 2 : 1);
    if (said.empty())
      EXPECT_TRUE(messages.empty()) << messages[0];
    else
      EXPECT_NE(std::find(messages.begin(), messages.end(), said), messages.end())
          << (messages.empty() ? "nothing said" : messages.back());
  }
}

// Every real deck ends on a keyword or comment line: without its last line end, or written
// with CR LF line ends and without the last of them, it opens as the whole deck does, with
// the same words.
TEST(AbaFilReal, RealDecksWithoutTheirLastLineEndOpenAsWhole)
{
  const std::string folder = std::filesystem::path(AbaRealDeck("x")).parent_path().string();
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no real decks at " << folder;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".inp") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  TempDir dir;
  const auto open = [&](const std::string& name, const std::string& text) {
    const std::string path = dir.Write(name, text);
    AbaDeck d;
    ErrorRecorder errors;
    std::string out = "code " + std::to_string(d.Open(path));
    int elements = 0;
    vdm_ABAFilGetNumEntities(d.lib, 4, &elements);
    out += " elements " + std::to_string(elements);
    for (const kittest::Report& r : errors.All()) out += "\n" + r.message;
    return out;
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string whole = TempDir::Read(folder + "/" + name);
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(whole.back(), '\n');
    std::string crlf;
    for (const char c : whole) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string today = open(name, whole);
    EXPECT_EQ(open(name, whole.substr(0, whole.size() - 1)), today);
    EXPECT_EQ(open(name, crlf.substr(0, crlf.size() - 2)), today);
  }
}

// A deck without parts written with leading blanks, cut where a copy may stop: inside the
// leading blanks of a line or inside the last number of a whole data line, the lines before
// read as a whole shorter deck, so the open keeps them and warns that the last line has no
// line end; at a line end, or inside a keyword or comment line, it opens without a word (a
// keyword line cut short is warned of as such).
TEST(AbaFilOpen, ALastLineOfBlanksOrDataWithoutItsLineEndIsWarnedOf)
{
  const std::string deck =
      "*Heading\n*Node\n      1,  0.0,  0.0\n      2,  1.0,  0.0\n      3,  1.0,  1.0\n"
      "      4,  0.0,  1.0\n     15,  2.0,  0.0\n     16,  2.0,  1.0\n"
      "*Element, type=CPS4, elset=E\n      1,  1,  2,  3,  4\n      2,  3,  2, 15, 16\n"
      "*Nset, nset=F\n     15,  16\n** the section\n*Solid Section, elset=E, material=M\n1.\n"
      "*Material, name=M\n*Elastic\n1000., 0.3\n";
  const auto blanks = [](int line, const char* block) {
    return "The deck ends at line " + std::to_string(line) + (block ? " inside the data of " : "") +
           (block ? block : ", a line of blanks only") + ": the last line " + std::to_string(line) +
           " has no line end: the deck may be cut short";
  };
  const struct {
    const char* what;
    const char* at;  // the cut lies this many characters after the text's start
    size_t after;
    int elements;
    const char* e;  // the members of the element set E and the node set F
    const char* f;
    std::string said;  // empty: not a word
  } cases[] = {
      {"in the leading blanks of a node line", "     16,", 1, 0, "", "", ""},
      // the cut the deck shows: the line end of element 1 and three blanks
      {"in three leading blanks of an element line", "      2,  3,", 3, 1, "1", "none",
       blanks(11, nullptr)},
      {"in one leading blank of an element line", "      2,  3,", 1, 1, "1", "none",
       blanks(11, nullptr)},
      {"in the leading blanks of a set line", "     15,  16", 4, 2, "1 2", "", blanks(13, nullptr)},
      {"inside the last number of an element line", "      2,  3,", 22, 2, "1 2", "none",
       blanks(11, "*ELEMENT")},
      // 16 read as node 1
      {"inside the last number of a set line", "     15,  16", 11, 2, "1 2", "1 5",
       blanks(13, "*NSET")},
      {"inside the last number of the last line", "1000., 0.3", 9, 2, "1 2", "5 6",
       blanks(19, "*ELASTIC")},
      {"at a line end after an element", "      2,  3,", 0, 1, "1", "none", ""},
      {"at a line end after the sets", "** the section", 0, 2, "1 2", "5 6", ""},
      {"inside a comment line", "** the section", 6, 2, "1 2", "5 6", ""},
      {"after a whole keyword line", "*Material, name=M", 17, 2, "1 2", "5 6", ""},
      {"whole", "1000., 0.3\n", 11, 2, "1 2", "5 6", ""},
      {"whole, its last line end dropped", "1000., 0.3\n", 10, 2, "1 2", "5 6",
       blanks(19, "*ELASTIC")},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t start = deck.find(c.at);
    ASSERT_NE(start, std::string::npos);
    const std::string path = dir.Write("cut.inp", deck.substr(0, start + c.after));
    AbaDeck d;
    ErrorRecorder errors;
    const int code = d.Open(path);
    std::vector<std::string> messages;
    for (const kittest::Report& r : errors.All())
      if (!r.message.empty()) messages.push_back(r.message);
    if (c.elements == 0) {
      // no element yet: nothing to open, and the refusal says where the file ends
      EXPECT_NE(code, 0);
      continue;
    }
    ASSERT_EQ(code, 0) << (messages.empty() ? "" : messages.back());
    int elements = 0;
    vdm_ABAFilGetNumEntities(d.lib, 4, &elements);
    EXPECT_EQ(elements, c.elements);
    EXPECT_EQ(kittest::AbaSetMembers(d.lib->elset_names, "E"), c.e);
    EXPECT_EQ(kittest::AbaSetMembers(d.lib->nset_names, "F"), c.f);
    if (c.said.empty()) {
      EXPECT_TRUE(messages.empty()) << messages[0];
      continue;
    }
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], c.said + ", filename= " + path);
  }
}

// The bytes this process has read through the system so far (0 when the count is not
// kept, as on a system without it).
long long AbaBytesRead()
{
  std::FILE* f = std::fopen("/proc/self/io", "r");
  if (!f) return 0;
  long long bytes = 0;
  char line[128];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "rchar: %lld", &bytes) == 1) break;
  std::fclose(f);
  return bytes;
}

// The checks of a deck's last line counted the deck's lines, a whole read more, on every
// open of a deck, and on every one whose last line has no line end, warned of or not: the
// lines are counted only for a message that names the last one. A deck of many lines is
// read as many times as the reader needs, once more only when its last line is warned of.
TEST(AbaFilRead, AWholeDeckIsReadNoMoreThanItsPassesNeed)
{
  if (AbaBytesRead() == 0) GTEST_SKIP() << "no count of the bytes read";
  std::string whole = "*HEADING\nread count\n*NODE\n";
  for (int n = 1; n <= 40000; ++n)
    whole += std::to_string(n) + ", " + std::to_string(n % 200) + ".0, " + std::to_string(n / 200) +
             ".0, 0.0\n";
  whole += "*ELEMENT, TYPE=S4, ELSET=E\n";
  for (int e = 1; e <= 39000; ++e)
    if (e % 200 != 0)
      whole += std::to_string(e) + ", " + std::to_string(e) + ", " + std::to_string(e + 1) + ", " +
               std::to_string(e + 201) + ", " + std::to_string(e + 200) + "\n";
  TempDir dir;
  const struct {
    const char* what;
    std::string text;
    bool warned;
  } cases[] = {
      {"whole", whole + "*STEP\n*STATIC\n*END STEP\n", false},
      {"its last data line without its line end", whole.substr(0, whole.size() - 1), true},
  };
  // The reads of the file a deck of this kind needs (the reader's later passes go over
  // the text it holds), and the part of one that the buffering and the reads of its end
  // may add.
  constexpr double kPasses = 1.0, kSlack = 0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("count.inp", c.text);
    ErrorRecorder errors;
    AbaDeck d;
    const long long before = AbaBytesRead();
    ASSERT_EQ(d.Open(path), 0) << errors.Last();
    const double passes = double(AbaBytesRead() - before) / double(c.text.size());
    EXPECT_EQ(errors.Count(), c.warned ? 1u : 0u) << errors.Last();
    EXPECT_LT(passes, kPasses + (c.warned ? 1 : 0) + kSlack);
    EXPECT_GT(passes, kPasses - kSlack);
  }
}

// An *ELEMENT block given twice with the same ids, on a real deck: the open keeps one element
// of each id, the later card's, its set lists it once, and a warning names the id given
// again and its line; the whole deck opens without a word.
TEST(AbaFilReal, AnElementBlockGivenTwiceIsWarnedOfAndListedOnce)
{
  const std::string path = AbaRealDeck("force_cquad4.inp");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
  const std::string whole = TempDir::Read(path);
  const std::string block = "*Element, Type=S4, Elset=Shell_part-1\n1, 4, 3, 2, 1\n";
  ASSERT_EQ(whole.compare(492, block.size(), block), 0);
  const struct {
    const char* what;
    std::string added;  // after the block
    const char* nodes;  // the element's node ids
    bool said;
  } cases[] = {
      {"whole", "", "4 3 2 1", false},
      {"the same ids and nodes", block, "4 3 2 1", true},
      {"the same ids, other nodes", "*Element, Type=S4, Elset=Shell_part-1\n1, 1, 2, 3, 4\n",
       "1 2 3 4", true},
      {"the same id in a block of another set", "*Element, Type=S4, Elset=Other\n1, 4, 3, 2, 1\n",
       "4 3 2 1", true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = whole;
    text.insert(492 + block.size(), c.added);
    const std::string deck = dir.Write("force_cquad4.inp", text);
    AbaDeck d;
    ErrorRecorder errors;
    ASSERT_EQ(d.Open(deck), 0);
    int elements = 0;
    vdm_ABAFilGetNumEntities(d.lib, 4, &elements);
    EXPECT_EQ(elements, 1);
    EXPECT_EQ(kittest::AbaSetMembers(d.lib->elset_names, "SHELL_PART-1"), "1");
    vis_Connect* conn = nullptr;
    vdm_DataFunGetConnect(d.df, &conn);
    int ix[8] = {}, num = 0;
    vis_ConnectElemNode(conn, 1, &num, ix);
    std::string nodes;
    for (int k = 0; k < num; ++k) {
      int id = 0;
      vis_ConnectNodeAssoc(conn, 10, 1, &ix[k], &id);
      nodes += (k ? " " : "") + std::to_string(id);
    }
    EXPECT_EQ(nodes, c.nodes);
    std::vector<std::string> messages;
    for (const kittest::Report& r : errors.All())
      if (!r.message.empty()) messages.push_back(r.message);
    if (!c.said) {
      EXPECT_TRUE(messages.empty()) << messages[0];
      continue;
    }
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], "Element 1 is given again at line 20, filename= " + deck +
                               ": the later card is kept and its sets list it once (elements "
                               "given again: 1)");
  }
}

// The mesh and log of a dump without the listing of part names (the mesh
// keeps that listing beside its name table and does not report when the
// listing cannot grow; the names themselves are checked by the library).
std::string AbaMeshAndLog(AbaDeck& d)
{
  std::string out;
  const std::string all = kittest::DumpAbaMesh(d) + kittest::DumpAbaLog(d);
  size_t at = 0;
  while (at < all.size()) {
    const size_t end = all.find('\n', at);
    const std::string line = all.substr(at, end - at + 1);
    if (line.rfind("part ", 0) != 0) out += line;
    at = end + 1;
  }
  return out;
}

// Open of a small deck under each failing allocation in turn: no crash, and
// nothing left once the library has ended.
TEST(AbaFilOpen, EveryFailingAllocationLeavesNothingBehind)
{
  TempDir dir;
  const std::string path = dir.Write("deck.inp", kAbaFlatDeck);
  std::vector<uint64_t> sites;
  std::string whole;
  {
    kittest::CountingHooks hooks(0, &sites);
    AbaDeck d;
    ASSERT_EQ(d.Open(path), 0);
    whole = AbaMeshAndLog(d);
  }
  ASSERT_GT(sites.size(), 10u);
  for (long failAt : kittest::FailurePoints(sites)) {
    ErrorRecorder errors;
    kittest::CountingHooks hooks(failAt);
    {
      AbaDeck d;
      if (!d.lib || !d.df) continue;
      // Either the failure shows as the open's code, or the kit objects
      // recovered and the deck was read whole. (Which datasets the
      // directory could take is the directory's matter.)
      if (d.Open(path) == 0) {
        EXPECT_EQ(AbaMeshAndLog(d), whole) << failAt;
      }
    }
    EXPECT_TRUE(kittest::g_hooks.live.empty()) << failAt;
  }
}

}  // namespace
