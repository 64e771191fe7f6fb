/*
 * Tests the library frame through a small test library bound to an operation table, so that calls
 * pass from the table to the library's functions and on to the frame. FrameFile sets up named
 * files with a chosen number of datasets, kept in a map that Open draws on and TearDown empties.
 * Refusals are checked both as the report made at once and as the code that Error returns and then
 * clears. Further tests follow the frame's state through open, close, append, nesting and
 * interrupts, and the last one checks the slot table.
 */
#include "KitTestSupport.h"
#include "LibFrameTestLibrary.h"
#include "LibFrameTestSupport.h"
#include "MemHooksSupport.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_LibFrame.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::FrameFile;
using kittest::FrameTestFiles;
using kittest::KitTestLibrary;
using kittest::Report;

// Each test starts with a new library and an operation table bound to it. A test that ends or
// replaces them must leave usable pointers in lib and df, because TearDown ends both.
class LibFrame : public ::testing::Test {
 protected:
  void SetUp() override
  {
    lib = kittest::FrameTestLibBegin();
    df = vdm_DataFunBegin();
    kittest::FrameTestLibDataFun(lib, df);
  }
  void TearDown() override
  {
    // The table goes first because it refers to the library, and the files last because the
    // library was opened on them. Each file is ended before the map is cleared, so a later test
    // can use the same names again.
    vdm_DataFunEnd(df);
    kittest::FrameTestLibEnd(lib);
    for (auto& file : FrameTestFiles()) kittest::KitTestLibraryEnd(file.second);
    FrameTestFiles().clear();
  }
  vdm_LibFrame* F() { return kittest::FrameOf(lib); }
  int Count() { return kittest::LibCount(df); }
  std::string Name(int idst) { return kittest::LibName(df, idst); }
  std::vector<int> Read(int idst)
  {
    // Filled with -7 so that a refused read, which leaves the buffer alone, can be told from one
    // that wrote zeros.
    std::vector<int> v(3, -7);
    vdm_DataFunReadDataset(df, idst, v.data());
    return v;
  }

  void* lib = nullptr;
  vdm_DataFun* df = nullptr;
};

// Every refusal of the frame: its code, message and reporting name, the
// code kept for Error.
TEST_F(LibFrame, RefusalsStoreTheirCodeAndReportUnderTheCallersName)
{
  FrameFile("ten", 10);
  struct Case {
    const char* what;
    bool open;
    std::function<void(vdm_DataFun*)> call;
    Report expected;
  };
  const std::vector<Case> cases = {
      {"mode 3",
       false,
       [](vdm_DataFun* d) { vdm_DataFunSetMode(d, 3, 1); },
       {"FrameLibSetMode", 2, "mode= 3"}},
      {"status 2",
       false,
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 2); },
       {"FrameLibSetStatus", 1, "status= 2"}},
      {"status while open",
       true,
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 1); },
       {"FrameLibSetStatus", 8, "status= 1"}},
      {"connect while open",
       true,
       [](vdm_DataFun* d) { vdm_DataFunSetConnect(d, nullptr); },
       {"FrameLibSetConnect", 8, "Connect previously set"}},
      {"domain 1",
       false,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 1, "ten", 91); },
       {"FrameLibOpen", 8, "Multiple domains not supported"}},
      {"open twice",
       true,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "ten", 91); },
       {"FrameLibOpen", 8, "Library already open"}},
      {"type",
       false,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "ten", 7); },
       {"FrameLibOpen", 2, "type= 7"}},
      {"no file",
       false,
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "none", 91); },
       {"FrameLibOpen", 6, "filename= none"}},
      {"close closed",
       false,
       [](vdm_DataFun* d) { vdm_DataFunClose(d); },
       {"FrameLibClose", 8, "Library not open"}},
      {"append closed",
       false,
       [](vdm_DataFun* d) { vdm_DataFunAppend(d, "ten", 91); },
       {"FrameLibAppend", 8, "Library not open"}},
      {"entity type",
       true,
       [](vdm_DataFun* d) {
         int n = 0;
         vdm_DataFunGetNumEntities(d, 2, &n);
       },
       {"FrameLibGetNumEntities", 2, "entitytype= 2"}},
      {"integer type",
       true,
       [](vdm_DataFun* d) {
         int v = 0;
         vdm_DataFunGetInteger(d, 2, &v);
       },
       {"FrameLibGetInteger", 2, "type= 2"}},
      {"string type",
       true,
       [](vdm_DataFun* d) {
         char t[VDM_LIBFRAME_TEXT];
         vdm_DataFunGetString(d, 1, t);
       },
       {"FrameLibGetString", 2, "type= 1"}},
      {"read at count",
       true,
       [](vdm_DataFun* d) {
         int v[3];
         // Ten datasets have indices 0 to 9, so 10 is the first one past the end.
         vdm_DataFunReadDataset(d, 10, v);
       },
       {"FrameLibReadDataset", 1, "idst= 10"}},
      {"read -1",
       true,
       [](vdm_DataFun* d) {
         int v[3];
         vdm_DataFunReadDataset(d, -1, v);
       },
       {"FrameLibReadDataset", 1, "idst= -1"}},
      {"columns -1",
       true,
       [](vdm_DataFun* d) {
         int v[3] = {};
         int64_t pos[2] = {5, 5};
         vdm_DataFunReadDatasetCols(d, -1, 1, v, v, pos);
         EXPECT_EQ(pos[0], 5);
       },
       {"FrameLibReadDatasetCols", 1, "idst= -1"}},
      {"level index",
       true,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 1, 10); },
       {"FrameLibLibDataset", 1, "idst= 10"}},
      {"level not library",
       true,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 1, 0); },
       {"FrameLibLibDataset", 8, "Dataset is not library"}},
      {"level oper",
       true,
       [](vdm_DataFun* d) { vdm_DataFunLibDataset(d, 4, 0); },
       {"FrameLibLibDataset", 2, "oper= 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.open) vdm_DataFunOpen(df, 0, "ten", 91);
    kittest::ExpectLibRefusal(df, c.call, c.expected);
    // The frame's own state is asked, not c.open, so each case starts closed whatever the call
    // before it did.
    if (F()->open) vdm_DataFunClose(df);
  }

  ErrorRecorder errors;
  EXPECT_EQ(vdm_LibFrameConstruct(nullptr, nullptr, nullptr, 0, "FrameLib"), 0);
  EXPECT_EQ(errors.Last(), (Report{"FrameLib", 4, "Creation Failure"}));
}

TEST_F(LibFrame, SettingsOpenAndCloseKeepTheStateThePartsGive)
{
  FrameFile("ten", 10);
  FrameFile("other", 2);
  ErrorRecorder errors;
  // Domain 1 changes nothing, not even the phase; -2 opens like 0.
  vdm_DataFunOpen(df, 1, "ten", 91);
  int phase = -1;
  vdm_DataFunGetInteger(df, 1, &phase);
  EXPECT_EQ(phase, 0);
  // Takes away the code of the refused Open, so that the check after the next Open sees only that
  // call's own.
  vdm_DataFunError(df);
  vdm_DataFunOpen(df, -2, "ten", 91);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  EXPECT_EQ(F()->open, 91);
  EXPECT_EQ(Count(), 10);
  // A second Open keeps the first file's table.
  vdm_DataFunOpen(df, 0, "other", 91);
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_OPERATION);
  EXPECT_EQ(Count(), 10);
  // Index 9 of ten has id 10, as ids start at 1 here. The file other has only two datasets, so
  // this name proves that the first table is still there.
  EXPECT_EQ(Name(9), "D.N:10");
  // SetMode 3 changes nothing.
  vdm_DataFunSetMode(df, 1, 5);
  vdm_DataFunSetMode(df, 3, 9);
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_ENUM);
  EXPECT_EQ(F()->mode1, 5);
  EXPECT_EQ(F()->mode2, 0);
  vdm_DataFunClose(df);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  // Close keeps the configuration and empties the table; the library opens again.
  EXPECT_EQ(F()->mode1, 5);
  EXPECT_EQ(Count(), 0);
  vdm_DataFunOpen(df, 0, "other", 91);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  EXPECT_EQ(Count(), 2);
  // Close of a closed library: 8, then Error once.
  vdm_DataFunClose(df);
  vdm_DataFunClose(df);
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_OPERATION);
  EXPECT_EQ(vdm_DataFunError(df), 0);
}

TEST_F(LibFrame, ModeOneFillsWhatTheFileDoesNotGiveWithAllOneBytes)
{
  ErrorRecorder quiet;
  FrameFile("short", 1, 1, 2);  // two of three values held
  vdm_DataFunOpen(df, 0, "short", 91);
  // The third value is missing from the file. The -7 in the buffer becomes 0 by default and -1
  // once mode 1 is set, as an int with all bits set is -1.
  EXPECT_EQ(Read(0), (std::vector<int>{1, 2, 0}));
  vdm_DataFunSetMode(df, 1, 1);
  EXPECT_EQ(Read(0), (std::vector<int>{1, 2, -1}));
  // Refused reads leave the buffer alone.
  EXPECT_EQ(Read(1), (std::vector<int>{-7, -7, -7}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_VALUE);
}

TEST_F(LibFrame, ModeTwoLeavesTheHandedOutMeshAliveAfterCloseAndEnd)
{
  FrameFile("ten", 10);
  static_cast<kittest::FrameTestLib*>(lib)->buildmesh = true;
  // Made before Open and GetConnect. With this setting the mesh outlives the library, and the test
  // has to end it itself.
  vdm_DataFunSetMode(df, 2, 1);
  vdm_DataFunOpen(df, 0, "ten", 91);
  vis_Connect* mesh = nullptr;
  vdm_DataFunGetConnect(df, &mesh);
  ASSERT_NE(mesh, nullptr);
  int before = -1;
  vis_ConnectNumber(mesh, 1, &before);
  vdm_DataFunClose(df);
  // Any non-null value would do: the null expected below must then come from GetConnect itself.
  vis_Connect* after = reinterpret_cast<vis_Connect*>(this);
  vdm_DataFunGetConnect(df, &after);
  EXPECT_EQ(after, nullptr);
  vdm_DataFunEnd(df);
  df = nullptr;
  kittest::FrameTestLibEnd(lib);
  lib = nullptr;
  int n = -1;
  vis_ConnectNumber(mesh, 1, &n);  // a freed mesh would fail under the sanitizer
  EXPECT_EQ(n, before);
  vis_ConnectEnd(mesh);
  // TearDown ends lib and df, so new ones take the place of those ended here.
  lib = kittest::FrameTestLibBegin();
  df = vdm_DataFunBegin();
  kittest::FrameTestLibDataFun(lib, df);
}

// Appended files: the parent's table grows by their datasets, reads go to
// the file that holds them, a failed file leaves the table unchanged.
TEST_F(LibFrame, AppendedFilesExtendTheTableAndServeTheirReads)
{
  kittest::FrameTestAppendTypes types;
  FrameFile("ten", 10);
  FrameFile("three", 3, 101);
  FrameFile("five", 5, 201);
  vdm_DataFunOpen(df, 0, "ten", 91);
  vdm_DataFunAppend(df, "three", 92);
  vdm_DataFunAppend(df, "five", 91);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  ASSERT_EQ(Count(), 18);
  // The offset stays at the parent's own 10 after both appends, while the table has grown to 10 +
  // 3 + 5 = 18.
  EXPECT_EQ(F()->appendoffset, 10);
  // Index 12 is dataset 12 - 10 = 2 of three, whose ids start at 101, giving 103. Its values count
  // from 2 * 10 + 1 = 21.
  EXPECT_EQ(Name(12), "D.N:103");
  EXPECT_EQ(Read(12), (std::vector<int>{21, 22, 23}));
  // The first 13 indices belong to ten and three, so 13 is dataset 0 of five and 17 its dataset 4,
  // with values from 41.
  EXPECT_EQ(Name(13), "D.N:201");
  EXPECT_EQ(Read(13), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Read(17), (std::vector<int>{41, 42, 43}));
  // A column read of an appended dataset is forwarded whole.
  std::vector<int> v(3, 0);
  int64_t pos[2] = {0, 0};
  const int ids[1] = {1};
  // One column is asked for, yet all three values arrive and the first position becomes -2.
  vdm_DataFunReadDatasetCols(df, 12, 1, ids, v.data(), pos);
  EXPECT_EQ(pos[0], -2);
  EXPECT_EQ(v, (std::vector<int>{21, 22, 23}));

  ErrorRecorder errors;
  vdm_DataFunAppend(df, "three", 77);  // a type no library is registered for
  EXPECT_EQ(errors.Last(), (Report{"FrameLibAppend", 2, "filename= three"}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_ENUM);
  vdm_DataFunAppend(df, "missing", 92);  // the appended library's own failure
  EXPECT_EQ(errors.Last(), (Report{"FrameLibAppend", 6, "filename= missing"}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_FILE);
  EXPECT_EQ(Count(), 18);
  vdm_DataFunClose(df);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(F()->append, nullptr);
}

TEST_F(LibFrame, IdOffsetRulesRenameResultDatasets)
{
  FrameFile("ids", 3, 1);
  // A model dataset without a DataType keeps its name under every rule.
  vdm_Dataset* model = vdm_DatasetBegin();
  vdm_DatasetDef(model, "X.N:1", 3, 1, 3, 1);
  kittest::KitLibAdd(FrameTestFiles()["ids"], model, std::vector<int>{0, 0, 0});
  struct Case {
    int rule, o1, o2, o3;
    std::vector<std::string> names;
  };
  // Rule 1 with 11 turns ids 1, 2, 3 into 11, 12, 13. Rule 0 adds, so 10 turns 1 into 11. Rule 2
  // gives each result dataset the same id 11, or no id at all when o1 is 0. A non-zero o2 or o3
  // adds a suffix: 0 and 4 give :0:4, while 2 and 0 give :2. Rule 7 changes nothing.
  const std::vector<Case> cases = {
      {1, 11, 0, 0, {"D.N:11", "D.N:12", "D.N:13", "X.N:1"}},
      {0, 10, 0, 0, {"D.N:11", "D.N:12", "D.N:13", "X.N:1"}},
      {2, 11, 0, 0, {"D.N:11", "D.N:11", "D.N:11", "X.N:1"}},
      {2, 11, 0, 4, {"D.N:11:0:4", "D.N:11:0:4", "D.N:11:0:4", "X.N:1"}},
      {0, 0, 2, 0, {"D.N:1:2", "D.N:2:2", "D.N:3:2", "X.N:1"}},
      {2, 0, 0, 0, {"D.N", "D.N", "D.N", "X.N:1"}},
      {7, 5, 5, 5, {"D.N:1", "D.N:2", "D.N:3", "X.N:1"}},
      {0, 0, 0, 0, {"D.N:1", "D.N:2", "D.N:3", "X.N:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // A new library for each case keeps the offsets of one case out of the next; df stays and is
    // bound again to the new library.
    kittest::FrameTestLibEnd(lib);
    lib = kittest::FrameTestLibBegin();
    kittest::FrameTestLibDataFun(lib, df);
    vdm_DataFunSetIdOffset(df, c.rule, c.o1, c.o2, c.o3);
    vdm_DataFunOpen(df, 0, "ids", 91);
    std::vector<std::string> names;
    for (int i = 0; i < Count(); ++i) names.push_back(Name(i));
    EXPECT_EQ(names, c.names);
    vdm_DataFunClose(df);
  }
}

TEST_F(LibFrame, AnInterruptAtTheFirstProgressPointStopsOpenWithoutACode)
{
  FrameFile("ten", 10);
  struct Seen {
    vdm_DataFun* df;
    int calls = 0;
    int phase = -1;
  } seen{df};
  vdm_LibFrameSetFunction(
      F(), "FrameLibSetFunction", 2,
      [](void* obj, void* data) {
        auto* s = static_cast<Seen*>(data);
        ++s->calls;
        vdm_DataFunGetInteger(s->df, 1, &s->phase);
        // Requests the stop from inside the callback, while Open is still running.
        vdm_LibFrameInterrupt(kittest::FrameOf(obj));
      },
      &seen);
  ErrorRecorder errors;
  vdm_DataFunOpen(df, 0, "ten", 91);
  // An interrupt is no failure: nothing is reported, the library stays open at phase 2 with an
  // empty table, and the request is cleared. The single call counted shows that Open went no
  // further than the first progress point.
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.phase, 2);
  EXPECT_EQ(F()->open, 91);
  EXPECT_EQ(F()->interrupt, 0);
  int phase = 0;
  vdm_DataFunGetInteger(df, 1, &phase);
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(Count(), 0);
  // Another function type is refused and keeps the installed function.
  vdm_LibFrameSetFunction(F(), "FrameLibSetFunction", 3, nullptr, nullptr);
  EXPECT_EQ(errors.Last(), (Report{"FrameLibSetFunction", 2, "functype= 3"}));
  EXPECT_NE(F()->progress, nullptr);
}

// The progress text is held to a fixed bound, cut before a character that
// would not fit whole, so a buffer of that bound is never overrun.
TEST_F(LibFrame, ProgressTextIsHeldToItsBoundAtACharacterBoundary)
{
  // The bound counts the closing zero byte. After bound - 2 letters one byte is free, too few for
  // a two-byte character, so both of these are dropped and the letters alone remain.
  std::string text(VDM_LIBFRAME_TEXT - 2, 'a');
  text += "\xc3\xa9\xc3\xa9";  // two-byte characters across the bound
  vdm_LibFrameSetText(F(), text.c_str());
  std::vector<char> buffer(VDM_LIBFRAME_TEXT);  // exactly the bound, on the heap
  vdm_DataFunGetString(df, 2, buffer.data());
  EXPECT_EQ(std::string(buffer.data()), text.substr(0, VDM_LIBFRAME_TEXT - 2));
  vdm_LibFrameSetText(F(), "X.N");
  vdm_DataFunGetString(df, 2, buffer.data());
  EXPECT_STREQ(buffer.data(), "X.N");
  vdm_LibFrameSetText(F(), nullptr);
  vdm_DataFunGetString(df, 2, buffer.data());
  EXPECT_STREQ(buffer.data(), "");
}

// A text ending in a number reads as it would formatted at once, also where it meets the
// bound; a later text replaces it.
TEST_F(LibFrame, ProgressTextWithANumberReadsAsFormattedAtOnce)
{
  std::vector<char> buffer(VDM_LIBFRAME_TEXT);
  const struct {
    std::string text;
    double value;
  } cases[] = {{"d3plot01", 1.5e-3},
               {"d3plot", -2.0e+300},
               {std::string(50, 'a'), 7.0},
               {std::string(VDM_LIBFRAME_TEXT - 10, 'b'), 0.125},             // the number is cut
               {std::string(VDM_LIBFRAME_TEXT - 5, 'c') + "\xc3\xa9", 1.0}};  // past it
  // In the fourth case the letters and the label take bound - 3 bytes, so just two characters of
  // the number, "1.", fit before the closing zero. In the fifth the two-byte character is kept,
  // and only a blank and a "t" of the label follow it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char whole[VDM_LIBFRAME_TEXT];
    std::snprintf(whole, sizeof whole, "%s time= %e", c.text.c_str(), c.value);
    vdm_LibFrameSetText(F(), whole);
    vdm_DataFunGetString(df, 2, buffer.data());
    const std::string expect = buffer.data();
    vdm_LibFrameSetTextReal(F(), c.text.c_str(), " time= ", c.value);
    vdm_DataFunGetString(df, 2, buffer.data());
    EXPECT_EQ(std::string(buffer.data()), expect);
    // Read a second time because the first read must not alter the stored text.
    vdm_DataFunGetString(df, 2, buffer.data());
    EXPECT_EQ(std::string(buffer.data()), expect);
  }
  vdm_LibFrameSetTextReal(F(), "d3plot", " time= ", 2.0);
  vdm_LibFrameSetText(F(), "X.N");
  vdm_DataFunGetString(df, 2, buffer.data());
  EXPECT_STREQ(buffer.data(), "X.N");
}

// Nested levels: a library dataset holds a nested library's frame; the
// current level answers the table, Error gathers nested codes, SetMode is
// passed on and Interrupt returns to the top.
TEST_F(LibFrame, NestedLevelsMoveTheCurrentTableAndPassSettingsOn)
{
  ErrorRecorder quiet;
  FrameFile("ten", 10);
  FrameFile("three", 3, 101);
  void* sub = kittest::FrameTestLibBegin();
  kittest::FrameLibOpen(sub, 0, "three", 91);
  F()->nests = 1;
  vdm_DataFunOpen(df, 0, "ten", 91);
  vdm_Dataset* holder = nullptr;
  vdm_LibraryGetDataset(*F()->library, 4, &holder);
  vdm_DatasetSetLibPtr(holder, kittest::FrameOf(sub));

  // Operation 1 goes down into the given dataset, 2 comes back up, and 3, used near the end, also
  // leads to the top table.
  vdm_DataFunLibDataset(df, 1, 4);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Name(0), "D.N:101");
  EXPECT_EQ(Read(2), (std::vector<int>{21, 22, 23}));
  vdm_DataFunLibDataset(df, 2, 0);
  EXPECT_EQ(Count(), 10);
  vdm_DataFunLibDataset(df, 2, 0);  // at the top: nothing
  EXPECT_EQ(vdm_DataFunError(df), 0);
  EXPECT_EQ(Count(), 10);

  vdm_DataFunSetMode(df, 4, 1);  // reported by the top and by the nested library
  // Checked before vdm_DataFunError is called, which clears the nested code along with the top's.
  EXPECT_EQ(kittest::FrameOf(sub)->ierr, SYS_ERROR_ENUM);
  vdm_DataFunSetMode(df, 1, 1);
  EXPECT_EQ(kittest::FrameOf(sub)->mode1, 1);
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_ENUM);
  EXPECT_EQ(kittest::FrameOf(sub)->ierr, 0);
  // Set by hand only in the nested frame, so the code that Error returns must have come from
  // there.
  kittest::FrameOf(sub)->ierr = SYS_ERROR_FILE;
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_FILE);
  EXPECT_EQ(vdm_DataFunError(df), 0);

  vdm_DataFunLibDataset(df, 1, 4);
  // The nested table is current at this point, so a count of 10 shows that Interrupt went back up.
  vdm_LibFrameInterrupt(F());
  EXPECT_EQ(Count(), 10);
  vdm_DataFunLibDataset(df, 1, 4);
  vdm_DataFunLibDataset(df, 3, 0);
  EXPECT_EQ(Count(), 10);

  // Taken out before sub ends, so that the parent does not keep a pointer to a frame that is gone.
  vdm_DatasetSetLibPtr(holder, nullptr);
  kittest::FrameTestLibEnd(sub);
}

// Begin and End, with or without a failed or successful Open and Appends,
// release every block of the kit's allocator, also when an allocation
// fails on the way.
TEST_F(LibFrame, NothingLeaksUnderTheMemoryHooks)
{
  kittest::FrameTestAppendTypes types;
  FrameFile("ten", 10);
  FrameFile("three", 3, 101);
  // Each pass moves the failing allocation further on. The loop ends once failAt is above the
  // number of calls counted in that pass: with 40 calls, pass 41 has no allocation left to fail
  // and is the last.
  for (long failAt = 0;; ++failAt) {
    SCOPED_TRACE(failAt);
    long calls = 0;
    {
      // The hooks act until this block closes, which is why their counts are checked, and copied
      // to calls, inside it.
      kittest::CountingHooks hooks(failAt);
      ErrorRecorder quiet;
      void* l = kittest::FrameTestLibBegin();
      if (l) {
        vdm_DataFun* d = vdm_DataFunBegin();
        if (d) {
          kittest::FrameTestLibDataFun(l, d);
          // The failed Open leaves its code unread and the library closed, so the next Open runs
          // on the same object.
          vdm_DataFunOpen(d, 0, "none", 91);
          vdm_DataFunOpen(d, 0, "ten", 91);
          vdm_DataFunAppend(d, "three", 92);
          vdm_DataFunAppend(d, "none", 92);
        }
        vdm_DataFunEnd(d);
        kittest::FrameTestLibEnd(l);
      }
      EXPECT_TRUE(kittest::g_hooks.live.empty());
      EXPECT_EQ(kittest::g_hooks.foreignFrees, 0);
      calls = kittest::g_hooks.calls;
    }
    if (failAt > calls) break;
  }
}

TEST(LibFrameBinding, TableGivesEachLibrarysSlotKinds)
{
  struct Case {
    int libtype, slot, kind;
  };
  // Kind -1 is the answer where the table has no entry: for slot 0, for slot 34, one past the 33
  // used above, and for type 8. VDM_SLOT_NONE, by contrast, is an entry of the table.
  const Case cases[] = {
      {27, 20, VDM_SLOT_OWN},
      {37, 17, VDM_SLOT_EMPTY},
      {15, 9, VDM_SLOT_APPEND},
      {15, 18, VDM_SLOT_NONE},
      {15, 27, VDM_SLOT_NONE},
      {15, 15, VDM_SLOT_EMPTY},
      {1, 19, VDM_SLOT_ZERO},
      {1, 33, VDM_SLOT_APPEND},
      {1, 31, VDM_SLOT_EMPTY},
      {55, 2, VDM_SLOT_EMPTY},
      {55, 10, VDM_SLOT_EMPTY},
      {55, 33, VDM_SLOT_NONE},
      {49, 33, VDM_SLOT_OWN},
      {49, 18, VDM_SLOT_EMPTY},
      {23, 15, VDM_SLOT_OWN},
      {29, 9, VDM_SLOT_APPEND},
      {29, 18, VDM_SLOT_OWN},
      {29, 10, VDM_SLOT_NONE},
      {3, 20, VDM_SLOT_EMPTY},
      {4, 20, VDM_SLOT_NONE},
      {4, 16, VDM_SLOT_OWN},
      {7, 12, VDM_SLOT_NONE},
      {37, 30, VDM_SLOT_ZERO},
      {15, 0, -1},
      {15, 34, -1},
      {8, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vdm_LibFrameSlotKind(c.libtype, c.slot), c.kind)
        << "type " << c.libtype << " slot " << c.slot;
}

}  // namespace
