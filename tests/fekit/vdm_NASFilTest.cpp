/*
 * Drives the deck reader's library through its public calls and some of its internal steps:
 * settings, refusals, the monitor, the log of unrecognized lines, INCLUDE handling, card capture
 * and restraints. Most tests build a NasFil, which catches error reports, and use Deck to put a
 * short text on the reader. They then issue the read calls in the order a reading pass would,
 * because each step works on the line or card read last. The last test opens a larger deck while
 * memory allocations fail one at a time.
 */
#include "vdm/vdm_NASFil.h"

#include "vdm/vdm_NASFilio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_List.h"

#include "MemHooksSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using kittest::TempDir;

namespace {

// One error report as the library's handler received it, copied so that it can be checked after
// the call has returned.
struct NasFilReport {
  std::string name;
  int code;
  std::string message;
};

// The error handler takes no user pointer, so it finds the current test's list through this
// global. It is null when no NasFil exists, and reports are then dropped.
std::vector<NasFilReport>* gNasFilReports = nullptr;

void NasFilCatch(const char* name, int code, const char* message)
{
  // A null message is stored as an empty text, since a std::string must not be built from a null
  // pointer.
  if (gNasFilReports) gNasFilReports->push_back({name, code, message ? message : ""});
}

// The library with its reports caught and a folder for its decks.
struct NasFil {
  std::vector<NasFilReport> reports;
  TempDir dir;
  vdm_NASFil* p = nullptr;
  NasFil()
  {
    // The handler is in place before the library begins, so reports from vdm_NASFilBegin are
    // caught too. Only one NasFil may live at a time, as a second one would take over the global
    // list.
    gNasFilReports = &reports;
    vsy_ErrorSetFunc(NasFilCatch);
    p = vdm_NASFilBegin();
  }
  ~NasFil()
  {
    // The library ends first, while the handler and the list still exist. The folder is a member
    // and goes after this body, so the deck files outlive the library.
    vdm_NASFilEnd(p);
    vsy_ErrorSetFunc(nullptr);
    gNasFilReports = nullptr;
  }
  // The main deck opened on the reader with its first line read, as Open
  // leaves it for the reading pass.
  void Deck(const std::string& text, const std::string& name = "deck.bdf")
  {
    const std::string path = dir.Write(name, text);
    // The name is set as well as opened: it gives the library the folder in which relative INCLUDE
    // names are looked up.
    ASSERT_EQ(vdm_NASFil_SetFileName(p, path.c_str()), 0);
    int code = -1;
    vdm_NASFilioOpen(p->reader, path.c_str(), &code);
    ASSERT_EQ(code, 0);
  }
};

TEST(NASFil, Refusals)
{
  // Each row makes one refused call and names the report it must cause. The lambdas capture
  // nothing, so they convert to plain function pointers and fit in the table.
  const struct {
    const char* what;
    void (*call)(vdm_NASFil*);
    int code;
    const char* name;
    const char* message;
  } cases[] = {
      {"mode 3", [](vdm_NASFil* p) { vdm_NASFilSetMode(p, 3, 1); }, SYS_ERROR_ENUM,
       "vdm_NASFilSetMode", "mode= 3"},
      {"function type 1", [](vdm_NASFil* p) { vdm_NASFilSetFunction(p, 1, nullptr, nullptr); },
       SYS_ERROR_ENUM, "vdm_NASFilSetFunction", "functype= 1"},
      {"close while closed", [](vdm_NASFil* p) { vdm_NASFilClose(p); }, SYS_ERROR_OPERATION,
       "vdm_NASFilClose", "Library not open"},
      {"entity type 2",
       [](vdm_NASFil* p) {
         int n = 7;
         vdm_NASFilGetNumEntities(p, 2, &n);
         // A refused query leaves the caller's variable as it was.
         EXPECT_EQ(n, 7);
       },
       SYS_ERROR_ENUM, "vdm_NASFilGetNumEntities", "entitytype= 2"},
      {"integer type 5",
       [](vdm_NASFil* p) {
         int v = 0;
         vdm_NASFilGetInteger(p, 5, &v);
       },
       SYS_ERROR_ENUM, "vdm_NASFilGetInteger", "type= 5"},
      {"string type 1",
       [](vdm_NASFil* p) {
         char t[VDM_LIBFRAME_TEXT];
         vdm_NASFilGetString(p, 1, t);
       },
       SYS_ERROR_ENUM, "vdm_NASFilGetString", "type= 1"},
      {"string pointer type -3",
       [](vdm_NASFil* p) {
         char* t[1];
         EXPECT_EQ(vdm_NASFilGetStringPtr(p, -3, t), 0);
       },
       SYS_ERROR_ENUM, "vdm_NASFilGetStringPtr", "type= -3"},
      {"status while open",
       [](vdm_NASFil* p) {
         // Sets the open state by hand, so no deck is needed. The status must stay at its default
         // of 1, and open goes back to 0 before the fixture ends the library.
         p->frame.open = 18;
         vdm_NASFilSetStatus(p, 2);
         EXPECT_EQ(p->frame.status, 1);
         p->frame.open = 0;
       },
       SYS_ERROR_OPERATION, "vdm_NASFilSetStatus", "status= 2"},
  };
  for (const auto& c : cases) {
    NasFil f;
    c.call(f.p);
    ASSERT_EQ(f.reports.size(), 1u) << c.what;
    EXPECT_EQ(f.reports[0].name, c.name) << c.what;
    EXPECT_EQ(f.reports[0].code, c.code) << c.what;
    EXPECT_EQ(f.reports[0].message, c.message) << c.what;
    // Reading the error also clears it: the first call returns the code, the second 0.
    EXPECT_EQ(vdm_NASFilError(f.p), c.code) << c.what;
    EXPECT_EQ(vdm_NASFilError(f.p), 0) << c.what;
  }
}

TEST(NASFil, SettingsAndDefaults)
{
  NasFil f;
  EXPECT_EQ(f.p->includeerror, 1);
  EXPECT_EQ(f.p->frame.status, 1);
  int v = -1;
  vdm_NASFilGetInteger(f.p, 1, &v);
  EXPECT_EQ(v, 0);
  // 0x50 is 0x10 + 0x40. Each flag is stored as its own masked bit, not as 1, so code that tests
  // these fields must compare with zero or with the bit.
  vdm_NASFilSetFlags(f.p, 0x50);
  EXPECT_EQ(f.p->dblcoords, 0x10);
  EXPECT_EQ(f.p->propthick, 0x40);
  // Mode 4 sets includeerror, which starts at 1, and mode 2 sets frame.mode2.
  vdm_NASFilSetMode(f.p, 4, 0);
  vdm_NASFilSetMode(f.p, 2, 1);
  EXPECT_EQ(f.p->includeerror, 0);
  EXPECT_EQ(f.p->frame.mode2, 1);
  // with mode 2 the mesh outlives the library: its taker ends it
  vis_Connect* mesh = nullptr;
  vdm_NASFilGetConnect(f.p, &mesh);
  ASSERT_NE(mesh, nullptr);
  vdm_NASFilSetStatus(f.p, 2);
  EXPECT_EQ(f.p->frame.status, 2);
  // The query must overwrite the 5.
  int q = 5;
  vdm_NASFilQueryInt(f.p, nullptr, 3, &q);
  EXPECT_EQ(q, 0);
  EXPECT_TRUE(f.reports.empty());
  // the folder is the name cut after its last separator of either kind
  const struct {
    const char* path;
    const char* dir;
  } names[] = {{"/data/run/deck.bdf", "/data/run/"},
               {"C:\\models\\deck.dat", "C:\\models\\"},
               {"deck.bdf", ""},
               {"a/b\\c.bdf", "a/b\\"}};
  for (const auto& n : names) {
    ASSERT_EQ(vdm_NASFil_SetFileName(f.p, n.path), 0);
    EXPECT_STREQ(f.p->dirname, n.dir) << n.path;
  }
  // A name of 1100 characters is refused through the return value.
  EXPECT_EQ(vdm_NASFil_SetFileName(f.p, std::string(1100, 'a').c_str()), SYS_ERROR_FILE);
  // The library is ended by hand so that the mesh can be ended after it. p is cleared because the
  // destructor would otherwise end the same library a second time.
  vdm_NASFilEnd(f.p);
  f.p = nullptr;
  vis_ConnectEnd(mesh);
}

// The monitor runs at each step; an abort request is answered once.
TEST(NASFil, MonitorAndAbort)
{
  NasFil f;
  int calls = 0;
  vdm_NASFilSetMonitor(
      f.p,
      [](void* lib, void* data) {
        ++*static_cast<int*>(data);
        // The abort is requested from inside the second callback, so that same step already
        // returns 1. The third step returns 0 because the request has been used up.
        if (*static_cast<int*>(data) == 2) vdm_NASFilAbort(static_cast<vdm_NASFil*>(lib));
      },
      &calls);
  EXPECT_EQ(vdm_NASFil_Monitor(f.p), 0);
  EXPECT_EQ(vdm_NASFil_Monitor(f.p), 1);
  EXPECT_EQ(vdm_NASFil_Monitor(f.p), 0);
  EXPECT_EQ(calls, 3);
}

// The log: a bulk card and a case-control command, the queries and the
// printed text.
TEST(NASFil, UnrecognizedLog)
{
  NasFil f;
  int lines[2] = {-9, -9};
  // With an empty log the queries write nothing and the pointer query returns 0.
  vdm_NASFilGetInteger(f.p, -2, lines);
  EXPECT_EQ(lines[0], -9);
  char* texts[2] = {nullptr, nullptr};
  EXPECT_EQ(vdm_NASFilGetStringPtr(f.p, -4, texts), 0);
  f.Deck("SOL 101\nFOO(PLOT) = 3\nCEND\nBEGIN BULK\nXCARD,1,2\nENDDATA\n");
  vdm_NASFilio* r = f.p->reader;
  vdm_NASFilioReadCommand(r);
  vdm_NASFilioReadCommand(r);
  vdm_NASFil_Unrecognized(f.p, -5);
  // These two commands are CEND and BEGIN. ReadLine then fetches the first bulk line, which
  // ReadCard needs in place before it can take the card.
  vdm_NASFilioReadCommand(r);
  vdm_NASFilioReadCommand(r);
  vdm_NASFilioReadLine(r);
  vdm_NASFilioReadCard(r);  // the look-ahead line is ENDDATA now
  vdm_NASFil_Unrecognized(f.p, 1);
  int n = 0;
  vdm_NASFilGetInteger(f.p, -1, &n);
  // Fatal on purpose: the arrays below have room for two entries, and the queries fill one for
  // each logged line.
  ASSERT_EQ(n, 2);
  int kinds[2];
  vdm_NASFilGetInteger(f.p, -2, lines);
  vdm_NASFilGetInteger(f.p, -3, kinds);
  EXPECT_EQ(lines[0], 2);
  EXPECT_EQ(lines[1], 5);
  // The number given to vdm_NASFil_Unrecognized comes back unchanged as the entry's kind.
  EXPECT_EQ(kinds[0], -5);
  EXPECT_EQ(kinds[1], 1);
  ASSERT_EQ(vdm_NASFilGetStringPtr(f.p, -4, texts), 2);
  EXPECT_STREQ(texts[0], "FOO(PLOT) = 3");
  EXPECT_STREQ(texts[1], "ENDDATA");
  // Entries without a command give a null pointer, so a caller must test each one before using it.
  vdm_NASFilGetStringPtr(f.p, -5, texts);
  EXPECT_STREQ(texts[0], "FOO");
  EXPECT_EQ(texts[1], nullptr);
  vdm_NASFilGetStringPtr(f.p, -6, texts);
  EXPECT_EQ(texts[0], nullptr);
  EXPECT_EQ(texts[1], nullptr);
  testing::internal::CaptureStdout();
  // Returns the number of entries printed. The line for the command appears only for an entry that
  // has one.
  EXPECT_EQ(vdm_NASFilPrintUnrecognized(f.p), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Number of unrecognized lines: 2\n"
            "\nLine number:     2\nCard image:      FOO(PLOT) = 3\nCommand:         FOO\n"
            "\nLine number:     5\nCard image:      ENDDATA\n");
  EXPECT_TRUE(f.reports.empty());
}

// INCLUDE statements in bulk data and in the control sections.
TEST(NASFil, Include)
{
  // section is 2 for bulk data, while 0 and 1 are read as control sections. mode4 decides whether
  // a missing file is an error. An unclosed quote is an error with mode4 at 0 as well, and a deck
  // that includes itself is refused rather than opened again.
  const struct {
    const char* what;
    int section;
    std::string statement;
    const char* file;  // written in the deck's folder (nullptr: none)
    int mode4;
    int code;
    const char* message;
  } cases[] = {
      {"quoted, bulk data", 2, "INCLUDE 'mesh.bdf'", "mesh.bdf", 1, 0, ""},
      {"unquoted", 2, "INCLUDE mesh.bdf", "mesh.bdf", 1, 0, ""},
      {"case control with '='", 1, "INCLUDE = 'a.inc'", "a.inc", 1, 0, ""},
      {"two lines", 2, "INCLUDE 'me\nsh.bdf'", "mesh.bdf", 1, 0, ""},
      {"a Windows path", 2, "INCLUDE 'sub\\mesh.bdf'", "sub/mesh.bdf", 1, 0, ""},
      {"another letter case", 2, "INCLUDE 'MESH.BDF'", "Mesh.bdf", 1, 0, ""},
      {"missing, mode 4 at 1", 2, "INCLUDE 'none.bdf'", nullptr, 1, SYS_ERROR_FILE,
       "INCLUDE filename= none.bdf, line= 1 of "},
      {"missing, mode 4 at 0", 2, "INCLUDE 'none.bdf'", nullptr, 0, 0, ""},
      {"0xFF first", 2, "INCLUDE 'bin.bdf'", "bin.bdf", 1, SYS_ERROR_FORMAT,
       "INCLUDE filename= bin.bdf, line= 1 of "},
      {"unclosed quote", 2, "INCLUDE 'mesh.bdf", nullptr, 0, SYS_ERROR_FORMAT,
       "INCLUDE file name without its closing quote, line= 1 of "},
      {"unclosed quote, control", 0, "INCLUDE 'mesh.bdf", nullptr, 1, SYS_ERROR_FORMAT,
       "INCLUDE file name without its closing quote, line= 1 of "},
      {"a 300-character name", 2, "INCLUDE '" + std::string(300, 'n') + "'", nullptr, 1,
       SYS_ERROR_FORMAT, "INCLUDE file name cut at the end of its field, line= 1 of "},
      {"itself", 2, "INCLUDE 'deck.bdf'", nullptr, 1, SYS_ERROR_FORMAT,
       "INCLUDE filename= deck.bdf, line= 1 of "},
  };
  for (const auto& c : cases) {
    NasFil f;
    if (c.file) {
      std::filesystem::create_directories(f.dir.File("sub"));
      // Grid 99 marks the included file and grid 1 the deck, so the cards read later tell which
      // file they came from.
      f.dir.Write(c.file, std::string(c.file) == "bin.bdf" ? "\xff"
                                                             "GRID\n"
                                                           : "GRID,99\n");
    }
    f.Deck(c.statement + "\nGRID,1\n");
    vdm_NASFilSetMode(f.p, 4, c.mode4);
    vdm_NASFilio* r = f.p->reader;
    // The statement must be the current card or command before vdm_NASFil_ssINCLUDE runs, and the
    // two kinds of section are read with different calls.
    if (c.section == 2) {
      vdm_NASFilioReadLine(r);
      vdm_NASFilioReadCard(r);
    } else {
      vdm_NASFilioReadCommand(r);
    }
    vdm_NASFil_ssINCLUDE(f.p, c.section);
    EXPECT_EQ(vdm_NASFilError(f.p), c.code) << c.what;
    if (c.message[0]) {
      ASSERT_EQ(f.reports.size(), 1u) << c.what;
      EXPECT_EQ(f.reports[0].name, "vdm_NASFil_ssINCLUDE");
      // the statement's line and the deck that holds it follow the cause
      EXPECT_EQ(f.reports[0].message, c.message + f.dir.File("deck.bdf")) << c.what;
    } else {
      EXPECT_TRUE(f.reports.empty()) << c.what;
    }
    int depth = 0;
    vdm_NASFilioGetDepth(r, &depth);
    // Depth counts open files, the deck being 1. A missing file with mode4 at 0 gives no error and
    // no new file either, so both conditions are needed.
    const bool opened = c.code == 0 && c.file;
    EXPECT_EQ(depth, opened ? 2 : 1) << c.what;
    // the following cards come from the include file, then the deck again
    if (c.section == 2 && opened) {
      // ReadLine brings in the first line of the new file, which ReadCard then takes as grid 99.
      // The second ReadCard needs no ReadLine, as each card leaves the following line ready; here
      // that is the deck's own grid 1.
      vdm_NASFilioClearFields(r);
      vdm_NASFilioReadLine(r);
      vdm_NASFilioReadCard(r);
      EXPECT_EQ(vdm_NASFilioFieldInt(r, 0), 99) << c.what;
      vdm_NASFilioClearFields(r);
      vdm_NASFilioReadCard(r);
      EXPECT_EQ(vdm_NASFilioFieldInt(r, 0), 1) << c.what;
    }
  }
  // an absolute name is used as it stands
  NasFil f;
  // A second folder, so the file is found only if the deck's folder is not put in front of the
  // name.
  TempDir other;
  const std::string abs = other.Write("loads.bdf", "GRID,7\n");
  f.Deck("INCLUDE " + abs + "\n");
  vdm_NASFilioReadLine(f.p->reader);
  vdm_NASFilioReadCard(f.p->reader);
  vdm_NASFil_ssINCLUDE(f.p, 2);
  EXPECT_EQ(vdm_NASFilError(f.p), 0);
  EXPECT_EQ(std::string(f.p->incname), abs);
}

TEST(NASFil, CaptureCard)
{
  NasFil f;
  // Eight fields follow the card name: 10, 1, THRU, -3, 1.5, 2E3, one holding a blank and an empty
  // one after the last comma.
  f.Deck("SPCADD,10,1,THRU,-3,1.5,2E3, ,\nLOAD,5,1.\n");
  vdm_NASFilio* r = f.p->reader;
  vdm_NASFilioReadLine(r);
  vdm_NASFilioReadCard(r);
  vdm_NASFil_CaptureCard(f.p, 1);
  // The fields are cleared between cards so that none of the first card's are left when the second
  // is read.
  vdm_NASFilioClearFields(r);
  vdm_NASFilioReadCard(r);
  vdm_NASFil_CaptureCard(f.p, 3);
  // The number passed to vdm_NASFil_CaptureCard picks the counter: 1 raises numspcadd and 3 raises
  // numload. Both cards go into the same list, in reading order.
  EXPECT_EQ(f.p->numspcadd, 1);
  EXPECT_EQ(f.p->numload, 1);
  void* item = nullptr;
  vsy_ListGet(f.p->cards, 0, &item);
  auto* card = static_cast<vdm_NASFilCard*>(item);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(vdm_NASFil_CardKind(card), 1);
  ASSERT_EQ(vdm_NASFil_CardNumFields(card), 8);
  // Type 1 is an integer, 4 a real and 3 a text, and blank fields count as empty texts. 2E3
  // becomes the real 2000.
  const struct {
    int type, ivalue;
    double dvalue;
    const char* text;
  } want[] = {{1, 10, 0, ""},  {1, 1, 0, ""},    {3, 0, 0, "THRU"}, {1, -3, 0, ""},
              {4, 0, 1.5, ""}, {4, 0, 2000, ""}, {3, 0, 0, ""},     {3, 0, 0, ""}};
  for (int i = 0; i < 8; ++i) {
    char text[17];
    // The -1 values must be overwritten: a field sets its own kind of value and zeroes the others,
    // so THRU gives 0 and 0.
    int iv = -1;
    double dv = -1;
    vdm_NASFil_CardField(card, i, text, &iv, &dv);
    EXPECT_EQ(vdm_NASFil_CardFieldType(card, i), want[i].type) << i;
    EXPECT_EQ(iv, want[i].ivalue) << i;
    EXPECT_EQ(dv, want[i].dvalue) << i;
    EXPECT_STREQ(text, want[i].text) << i;
  }
  // An index just past the last field gives type 0 rather than a field.
  EXPECT_EQ(vdm_NASFil_CardFieldType(card, 8), 0);
  vsy_ListGet(f.p->cards, 1, &item);
  EXPECT_EQ(vdm_NASFil_CardKind(static_cast<vdm_NASFilCard*>(item)), 3);
}

TEST(NASFil, SetSPC)
{
  // For physics 1 the digits of code are the tags, so 123 gives 1, 2, 3; code 0 gives all six, and
  // 7 gives none. For physics 0, 1100 gives the single tag 1. For physics 2, code 1 becomes tag 7
  // and 23 gives nothing.
  const struct {
    int physics, code;
    std::vector<int> tags;
  } cases[] = {
      {1, 0, {1, 2, 3, 4, 5, 6}},
      {1, 123, {1, 2, 3}},
      {0, 1100, {1}},
      {1, 7, {}},
      {2, 1, {7}},
      {2, 23, {}},
      {3, 1, {}},
  };
  for (const auto& c : cases) {
    vis_IdTran* ids = vis_IdTranBegin();
    // Index 1 stands for grid 100 and index 2 for grid 200. The restraint on 200 must therefore
    // show up at index 2.
    vis_IdTranSetId(ids, 1, 100);
    vis_IdTranSetId(ids, 2, 200);
    vis_RCase* rc = vis_RCaseBegin();
    vdm_NASFil_SetSPC(ids, c.physics, 200, c.code, 2, 0.5, rc);
    vdm_NASFil_SetSPC(ids, c.physics, 300, c.code, 2, 0.5, rc);  // not a grid
    int ntags = 0, tags[31];
    vis_RCaseSPCTag(rc, 2, &ntags, tags);
    EXPECT_EQ(std::vector<int>(tags, tags + ntags), c.tags) << c.physics << " " << c.code;
    // Index 1 stays free, so neither the call for 200 nor the one for the unknown 300 has touched
    // it.
    vis_RCaseSPCTag(rc, 1, &ntags, tags);
    EXPECT_EQ(ntags, 0);
    vis_RCaseEnd(rc);
    vis_IdTranEnd(ids);
  }
}

// The real deck with an INCLUDE file, read as the passes read it: control
// lines, then the bulk data with the include statement handled by the
// library; the cards of the included file count with the deck's.
TEST(NASFil, RealDeckWithInclude)
{
  const char* env = std::getenv("PX_REAL_DATA");
  // The environment variable replaces the default data folder. Without the deck the test is
  // skipped, not failed.
  const std::string path =
      std::string(env ? env : "/work/shared/data/real") + "/nastran_bdf/static_elements.bdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
  NasFil f;
  ASSERT_EQ(vdm_NASFil_SetFileName(f.p, path.c_str()), 0);
  vdm_NASFilio* r = f.p->reader;
  int code = -1;
  vdm_NASFilioOpen(r, path.c_str(), &code);
  ASSERT_EQ(code, 0);
  char cmd[VDM_NASFILIO_COMMAND];
  // Stops at BEGIN, or at the end of the deck so that a deck without it cannot loop forever.
  do {
    vdm_NASFilioReadCommand(r);
    vdm_NASFilioGetCommand(r, cmd);
  } while (!vdm_NASFilioAtEnd(r) && std::string(cmd) != "BEGIN");
  vdm_NASFilioClearFields(r);
  // Fetches the first bulk line, which the first ReadCard of the loop takes.
  vdm_NASFilioReadLine(r);
  int grids = 0, quads = 0, maxdepth = 0;
  while (!vdm_NASFilioAtEnd(r)) {
    int depth = 0;
    vdm_NASFilioGetDepth(r, &depth);
    // Depth is sampled before each card, so it reaches 2 once a card is about to be read from the
    // included file.
    maxdepth = std::max(maxdepth, depth);
    vdm_NASFilioReadCard(r);
    vdm_NASFilioGetCommand(r, cmd);
    const std::string c = cmd;
    grids += c == "GRID";
    quads += c == "CQUAD4";
    if (c == "INCLUDE") {
      vdm_NASFil_ssINCLUDE(f.p, 2);
      ASSERT_EQ(vdm_NASFilError(f.p), 0);
      // Here incname still holds the quotes of the statement.
      EXPECT_STREQ(f.p->incname, "'geom.inc'");
      // The include file has just been opened, so its first line has to be fetched before the next
      // ReadCard.
      vdm_NASFilioReadLine(r);
    }
    // Runs after every card, INCLUDE too, so that a shorter card does not inherit fields from a
    // longer one.
    vdm_NASFilioClearFields(r);
  }
  EXPECT_EQ(grids, 40);
  EXPECT_EQ(quads, 5);
  EXPECT_EQ(maxdepth, 2);
  EXPECT_TRUE(f.reports.empty());
}

// Open of a deck whose tables of coordinate systems, materials, material
// tables, properties, load and restraint sets outgrow their first size,
// under each failing allocation in turn: an error or the whole model, and
// nothing left behind once the library is ended.
TEST(NASFil, EveryFailingAllocationGivesAnErrorAndLeaksNothing)
{
  std::string deck = "SOL 101\nCEND\n";
  // Seven subcases, each pointing to the load set and restraint set of the same number, which the
  // bulk data below defines.
  for (int i = 1; i <= 7; ++i)
    deck += "SUBCASE " + std::to_string(i) + "\nLOAD = " + std::to_string(i) +
            "\nSPC = " + std::to_string(i) + "\n";
  deck += "BEGIN BULK\n";
  for (int i = 1; i <= 16; ++i)
    deck += "GRID," + std::to_string(i) + ",," + std::to_string(i % 8) + ".," +
            std::to_string(i / 8) + ".,0.\n";
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i), m = std::to_string(i + 1);
    deck += "CORD2R," + n + ",,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n";
    deck += "MAT1," + n + ",2.e11,,0.3\nMATT1," + n + "," + n + "\n";
    deck += "TABLEM1," + n + "\n,0.,1.,100.,0.9,ENDT\n";
    deck += "PSHELL," + n + "," + n + ",0.01\n";
    // Quad i joins grids i, i+1, i+9 and i+8. Quad 1 uses 1, 2, 10 and 9, a unit square from (1,
    // 0) to (2, 1); quad 7 uses up to grid 16, the last one.
    deck += "CQUAD4," + n + "," + n + "," + n + "," + m + "," + std::to_string(i + 9) + "," +
            std::to_string(i + 8) + "\n";
    deck += "FORCE," + n + "," + m + ",," + "1.,1.,0.,0.\nSPC1," + n + ",123," + n + "\n";
  }
  deck += "ENDDATA\n";
  TempDir dir;
  const std::string path = dir.Write("many.bdf", deck);
  std::vector<uint64_t> sites;
  int elements = 0;
  {
    // First a run in which nothing fails, to record the allocations of Begin and Open and the
    // element count of a whole model.
    kittest::CountingHooks hooks(0, &sites);
    vdm_NASFil* p = vdm_NASFilBegin();
    vdm_NASFilOpen(p, 0, path.c_str(), 18);
    ASSERT_EQ(vdm_NASFilError(p), 0);
    // Keeps just the entries for calls made so far, then stops the recording, so that the count
    // query and the ending of the library add no failure points.
    sites.resize(size_t(kittest::g_hooks.calls));
    kittest::g_hooks.sites = nullptr;
    vis_ConnectNumber(p->connect, SYS_ELEM, &elements);
    vdm_NASFilEnd(p);
  }
  ASSERT_EQ(elements, 7);
  for (long at : kittest::FailurePoints(sites)) {
    // Errors are expected in these runs, so their reports are discarded.
    vsy_ErrorSetFunc([](const char*, int, const char*) {});
    {
      kittest::CountingHooks hooks(at);
      // Begin may itself hit the failing allocation and return null, and then there is nothing to
      // open or end.
      if (vdm_NASFil* p = vdm_NASFilBegin()) {
        vdm_NASFilOpen(p, 0, path.c_str(), 18);
        // An open that reports no error must have the full model: all 7 elements, not a part of
        // them.
        if (vdm_NASFilError(p) == 0) {
          int n = 0;
          vis_ConnectNumber(p->connect, SYS_ELEM, &n);
          EXPECT_EQ(n, elements) << at;
        }
        // The library is ended after a failed open as well, since that must release what had been
        // built up to then.
        vdm_NASFilEnd(p);
      }
      // Checked after the library has ended but while the hooks are still in place: no block may
      // be left, and none may have been freed that the hooks did not hand out.
      EXPECT_TRUE(kittest::g_hooks.live.empty()) << at;
      EXPECT_EQ(kittest::g_hooks.foreignFrees, 0) << at;
    }
    vsy_ErrorSetFunc(nullptr);
  }
}

}  // namespace
