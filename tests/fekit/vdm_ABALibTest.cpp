#include "AbaqusFilFixture.h"
#include "KitTestSupport.h"
#include "LibFrameTestLibrary.h"
#include "LibFrameTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class ABALib : public ::testing::Test {
 protected:
  void SetUp() override
  {
    lib = vdm_ABALibBegin();
    df = vdm_DataFunBegin();
    vdm_ABALibDataFun(lib, df);
    fil = dir.Write("sample.fil", kittest::FilBinary(kittest::FilModelRecords(), 256, false));
  }
  void TearDown() override
  {
    vdm_DataFunEnd(df);
    vdm_ABALibEnd(lib);
  }
  int Phase()
  {
    int v = -1;
    vdm_DataFunGetInteger(df, 1, &v);
    return v;
  }
  void OpenSample()
  {
    ErrorRecorder errors;
    vdm_DataFunOpen(df, 0, fil.c_str(), 9);
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    ASSERT_EQ(lib->frame.open, 9);
  }

  kittest::TempDir dir;
  std::string fil;
  vdm_ABALib* lib = nullptr;
  vdm_DataFun* df = nullptr;
};

TEST_F(ABALib, ANewObjectIsClosedWithItsDefaults)
{
  EXPECT_EQ(Phase(), 0);
  int upgrade = -1, nodes = -1, elems = -1, n = -1;
  vdm_DataFunGetInteger(df, -1, &upgrade);
  EXPECT_EQ(upgrade, 0);
  char text[VDM_LIBFRAME_TEXT] = "x";
  vdm_DataFunGetString(df, 2, text);
  EXPECT_STREQ(text, "");
  vdm_DataFunGetNumEntities(df, 1, &nodes);
  vdm_DataFunGetNumEntities(df, 4, &elems);
  EXPECT_EQ(nodes, 0);
  EXPECT_EQ(elems, 0);
  for (int type : {2, 3}) {
    int count = -1;
    vdm_DataFunGetNumEntities(df, type, &count);
    EXPECT_EQ(count, 0) << type;
  }
  vdm_DataFunGetNumDatasets(df, &n);
  EXPECT_EQ(n, 0);
  vdm_Library* toc = nullptr;
  vdm_DataFunGetLibrary(df, &toc);
  EXPECT_EQ(toc, lib->library);
  EXPECT_NE(toc, nullptr);
  vis_Connect* mesh = nullptr;
  vdm_DataFunGetConnect(df, &mesh);
  EXPECT_EQ(mesh, lib->connect);
  EXPECT_NE(mesh, nullptr);
  EXPECT_EQ(lib->frame.status, 1);
  EXPECT_EQ(lib->laststep, -1);
  EXPECT_EQ(lib->lastincr, -1);
  EXPECT_EQ(lib->framecount, -1);
  int answer = 7;
  vdm_DataFunQueryInt(df, nullptr, 3, &answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(vdm_DataFunError(df), 0);
}

// Every refusal with its code, message and reporting name, each code handed
// out once by Error; the library stays closed and usable.
TEST_F(ABALib, RefusalsOfAClosedLibrary)
{
  const std::string text = dir.Write("deck.fil", "*HEADING\nnot a results file at all\n");
  const std::string longPath = dir.File(std::string(1100, 'p') + ".fil");
  struct Case {
    const char* what;
    std::function<void(vdm_DataFun*)> call;
    Report expected;
  };
  const std::vector<Case> cases = {
      {"domain 1",
       [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 1, fil.c_str(), 9); },
       {"vdm_ABALibOpen", 8, "Multiple domains not supported"}},
      {"type 7",
       [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, fil.c_str(), 7); },
       {"vdm_ABALibOpen", 2, "type= 7"}},
      {"no such file",
       [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "/no/such/run.fil", 9); },
       {"vdm_ABALibOpen", 6, "filename= /no/such/run.fil"}},
      {"not a results file",
       [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, text.c_str(), 9); },
       {"vdm_ABALibOpen", 12, "filename= " + text}},
      {"close",
       [](vdm_DataFun* d) { vdm_DataFunClose(d); },
       {"vdm_ABALibClose", 8, "Library not open"}},
      {"append",
       [](vdm_DataFun* d) { vdm_DataFunAppend(d, "more.fil", 9); },
       {"vdm_ABALibAppend", 8, "Library not open"}},
      {"read 0",
       [](vdm_DataFun* d) {
         int v = 5;
         vdm_DataFunReadDataset(d, 0, &v);
         EXPECT_EQ(v, 5);
       },
       {"vdm_ABALibReadDataset", 1, "idst= 0"}},
      {"read -1",
       [](vdm_DataFun* d) {
         int v = 5;
         vdm_DataFunReadDataset(d, -1, &v);
       },
       {"vdm_ABALibReadDataset", 1, "idst= -1"}},
      {"columns 3",
       [](vdm_DataFun* d) {
         int v = 5;
         int64_t layout = 9;
         vdm_DataFunReadDatasetCols(d, 3, 1, &v, &v, &layout);
         EXPECT_EQ(layout, 9);
       },
       {"vdm_ABALibReadDatasetCols", 1, "idst= 3"}},
      {"mode 3",
       [](vdm_DataFun* d) { vdm_DataFunSetMode(d, 3, 1); },
       {"vdm_ABALibSetMode", 2, "mode= 3"}},
      {"entity type 5",
       [](vdm_DataFun* d) {
         int n = 5;
         vdm_DataFunGetNumEntities(d, 5, &n);
         EXPECT_EQ(n, 5);
       },
       {"vdm_ABALibGetNumEntities", 2, "entitytype= 5"}},
      {"integer type 7",
       [](vdm_DataFun* d) {
         int v = 0;
         vdm_DataFunGetInteger(d, 7, &v);
       },
       {"vdm_ABALibGetInteger", 2, "type= 7"}},
      {"string type 1",
       [](vdm_DataFun* d) {
         char t[VDM_LIBFRAME_TEXT];
         vdm_DataFunGetString(d, 1, t);
       },
       {"vdm_ABALibGetString", 2, "type= 1"}},
      {"state without grid function",
       [](vdm_DataFun* d) { vdm_DataFunWriteState(d, nullptr, nullptr); },
       {"vdm_ABALibWriteState", 5, "GridFun object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kittest::ExpectLibRefusal(df, c.call, c.expected);
    EXPECT_EQ(lib->frame.open, 0);
    EXPECT_EQ(lib->recio, nullptr);
  }
  // Without a database library beside the program an output database is refused once,
  // with the reason the library could not be loaded, and asks for no upgrade.
  {
    ErrorRecorder errors;
    vdm_DataFunOpen(df, 0, "x.odb", 8);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last().name, "vdm_odbOpen");
    EXPECT_EQ(errors.Last().code, SYS_ERROR_FILE);
    EXPECT_EQ(errors.Last().message.rfind("ODB API not available: ", 0), 0u)
        << errors.Last().message;
    EXPECT_NE(errors.Last().message.find("libpyx_odb_vendor.so"), std::string::npos);
    EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_FILE);
    int upgrade = -1;
    vdm_ABALibGetInteger(lib, -1, &upgrade);
    EXPECT_EQ(upgrade, 0);
    EXPECT_EQ(lib->frame.open, 0);
  }
  ErrorRecorder errors;
  // A path longer than the storage is refused whole, never cut.
  vdm_ABALibOpen(lib, 0, longPath.c_str(), 9);
  EXPECT_EQ(errors.Last().name, "vdm_ABALibOpen");
  EXPECT_EQ(errors.Last().code, SYS_ERROR_FILE);
  EXPECT_EQ(errors.Last().message.rfind("filename= " + dir.Path(), 0), 0u);
  EXPECT_EQ(vdm_ABALibError(lib), SYS_ERROR_FILE);
  vdm_ABALibSetFunction(lib, 1, nullptr, nullptr);
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibSetFunction", 2, "functype= 1"}));
  vdm_ABALibUpgrade(lib, "old.odb", "new.odb");
  EXPECT_EQ(errors.Last().name, "vdm_odbUpgrade");
  EXPECT_EQ(errors.Last().code, SYS_ERROR_OPERATION);
  EXPECT_EQ(errors.Last().message.rfind("ODB API not available: ", 0), 0u) << errors.Last().message;
  EXPECT_EQ(vdm_ABALibError(lib), SYS_ERROR_OPERATION);
  vdm_ABALibConstruct(nullptr);
  EXPECT_EQ(errors.Last(), (Report{"ABALib", 4, "Creation Failure"}));
  EXPECT_EQ(Phase(), 1);  // the refused Opens past the domain test began
}

TEST_F(ABALib, RefusalsOfAnOpenLibraryKeepItAsItWas)
{
  OpenSample();
  lib->frame.phase = 3;  // as after a complete scan
  const int phase = Phase();
  kittest::ExpectLibRefusal(df, [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, fil.c_str(), 9); },
                            {"vdm_ABALibOpen", 8, "Library already open"});
  EXPECT_EQ(Phase(), phase);
  kittest::ExpectLibRefusal(df, [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 2); },
                            {"vdm_ABALibSetStatus", 8, "status= 2"});
  EXPECT_EQ(lib->frame.status, 1);
  // The first file is still open on its record stream.
  ASSERT_NE(lib->recio, nullptr);
  EXPECT_EQ(lib->frame.open, 9);
  EXPECT_EQ(std::string(lib->filename), fil);
  ErrorRecorder errors;
  vdm_DataFunClose(df);
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(lib->frame.open, 0);
  EXPECT_EQ(lib->recio, nullptr);
  // Closed, any status is taken as it stands.
  for (int status : {2, -4, 77}) {
    vdm_DataFunSetStatus(df, status);
    EXPECT_EQ(lib->frame.status, status);
  }
  EXPECT_EQ(errors.Count(), 0u);
}

// Writing a results file is not supported: the refusal comes before the path
// is touched, so a file with content keeps every byte and the library stays
// closed.
TEST_F(ABALib, WriteStatusOnAResultsFileLeavesTheFileAlone)
{
  const std::string before = kittest::TempDir::Read(fil);
  ASSERT_FALSE(before.empty());
  const std::string fresh = dir.File("never-made.fil");
  for (const std::string& path : {fil, fresh}) {
    SCOPED_TRACE(path);
    vdm_DataFunSetStatus(df, 2);
    kittest::ExpectLibRefusal(df, [&](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, path.c_str(), 9); },
                              {"vdm_ABALibOpen", 2, "Write not supported, type= 9"});
    EXPECT_EQ(lib->frame.open, 0);
    kittest::ExpectLibRefusal(df, [](vdm_DataFun* d) { vdm_DataFunClose(d); },
                              {"vdm_ABALibClose", 8, "Library not open"});
  }
  EXPECT_EQ(kittest::TempDir::Read(fil), before);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  // With status 1 again the same file opens.
  vdm_DataFunSetStatus(df, 1);
  OpenSample();
}

// Every form of the stream opens, with a record buffer of one block.
TEST_F(ABALib, OpenTakesEveryFormOfResultsFileAndClosesItAgain)
{
  const auto recs = kittest::FilModelRecords();
  struct Form {
    const char* name;
    std::string bytes;
    int64_t block;
  };
  const std::vector<Form> forms = {
      {"little 256", kittest::FilBinary(recs, 256, false), 256},
      {"big 4096", kittest::FilBinary(recs, 4096, true), 4096},
      {"text LF", kittest::FilText(recs, "\n", 1), 4096},
      {"text CR LF", kittest::FilText(recs, "\r\n", 0), 4096},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.Write(std::string(f.name) + ".fil", f.bytes);
    vdm_ABALib* p = vdm_ABALibBegin();
    ErrorRecorder errors;
    vdm_ABALibOpen(p, 0, path.c_str(), 9);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(p->frame.open, 9);
    EXPECT_EQ(p->recbufsize, f.block);
    EXPECT_NE(p->recbuf, nullptr);
    vdm_ABALibClose(p);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(p->recbuf, nullptr);
    vdm_ABALibEnd(p);
  }
  const std::string real = kittest::FilRealFile("quad_CPE4.fil");
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no real results file " << real;
  ErrorRecorder errors;
  vdm_DataFunOpen(df, 0, real.c_str(), 9);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(lib->recbufsize, 4096);
  vdm_DataFunClose(df);
}

void AbaSentinel() {}

// The slots of the operation table: the library's functions where it serves
// the operation, empty where it does not.
TEST_F(ABALib, OperationTableHoldsTheSlotsOfTheLibrary)
{
  auto slot = [](auto fn) { return reinterpret_cast<vdm_DataFunSlot>(fn); };
  const std::vector<std::pair<int, vdm_DataFunSlot>> table = {
      {1, slot(vdm_LibSlot<vdm_ABALibSetMode>::call)},
      {2, slot(vdm_LibSlot<vdm_ABALibSetFlags>::call)},
      {3, slot(vdm_LibSlot<vdm_ABALibOpen>::call)},
      {4, slot(vdm_LibSlot<vdm_ABALibClose>::call)},
      {5, nullptr},
      {6, slot(vdm_LibSlot<vdm_ABALibGetNumEntities>::call)},
      {7, slot(vdm_LibSlot<vdm_ABALibGetLibrary>::call)},
      {8, nullptr},
      {9, slot(vdm_LibSlot<vdm_ABALibReadDataset>::call)},
      {10, nullptr},
      {11, slot(vdm_LibSlot<vdm_ABALibSetStatus>::call)},
      {12, nullptr},
      {13, slot(vdm_LibSlot<vdm_ABALibAppend>::call)},
      {14, slot(vdm_LibSlot<vdm_ABALibError>::call)},
      {15, slot(vdm_LibSlot<vdm_ABALibWriteModel>::call)},
      {16, slot(vdm_LibSlot<vdm_ABALibWriteState>::call)},
      {17, slot(vdm_LibSlot<vdm_ABALibSetIdOffset>::call)},
      {18, nullptr},
      {19, slot(vdm_LibSlot<vdm_ABALibGetConnect>::call)},
      {20, slot(vdm_LibSlot<vdm_ABALibLibDataset>::call)},
      {21, nullptr},
      {22, nullptr},
      {23, slot(vdm_LibSlot<vdm_ABALibGetAttVal>::call)},
      {24, slot(vdm_LibSlot<vdm_ABALibGetNumDatasets>::call)},
      {25, slot(vdm_LibSlot<vdm_ABALibGetNumAttributes>::call)},
      {26, slot(vdm_LibSlot<vdm_ABALibInqDataset>::call)},
      {27, nullptr},
      {28, slot(vdm_LibSlot<vdm_ABALibGetInteger>::call)},
      {29, slot(vdm_LibSlot<vdm_ABALibGetString>::call)},
      {30, slot(vdm_LibSlot<vdm_ABALibQueryInt>::call)},
      {31, nullptr},
      {32, nullptr},
      {33, slot(vdm_LibSlot<vdm_ABALibReadDatasetCols>::call)},
  };
  ASSERT_EQ(table.size(), 33u);
  for (const auto& [type, fn] : table) {
    vdm_DataFunSlot got = AbaSentinel;
    vdm_DataFunGet(df, type, &got);
    EXPECT_EQ(got, fn) << "slot " << type;
  }
  void* obj = nullptr;
  vdm_DataFunGetObj(df, &obj);
  EXPECT_EQ(obj, lib);
  // The flag word and its switches.
  vdm_DataFunSetFlags(df, 0x10 | 0x2 | 0x2000 | 0x100000);
  EXPECT_EQ(lib->dblprec, 1);
  EXPECT_EQ(lib->frame.flags, 0x102012u);
  EXPECT_EQ(std::vector<int>(lib->switches, lib->switches + VDM_ABALIB_NUMSWITCH),
            (std::vector<int>{1, 0, 0, 0, 1, 0, 1}));
  vdm_DataFunSetMode(df, 1, 1);
  vdm_DataFunSetMode(df, 2, 1);
  EXPECT_EQ(lib->frame.mode1, 1);
  EXPECT_EQ(lib->frame.mode2, 1);
  vdm_DataFunSetMode(df, 2, 0);
  vdm_DataFunSetIdOffset(df, 1, 100, 200, 4);
  EXPECT_EQ(lib->frame.idrule, 1);
  EXPECT_EQ(lib->frame.idoffset[0], 100);
  EXPECT_EQ(lib->frame.idoffset[1], 200);
  EXPECT_EQ(lib->frame.idoffset[2], 4);
  EXPECT_EQ(vdm_DataFunError(df), 0);
}

struct MonitorCalls {
  vdm_ABALib* seen = nullptr;
  int calls = 0;
  bool interrupt = false;
};

void AbaRecordMonitor(void* lib, void* data)
{
  auto* m = static_cast<MonitorCalls*>(data);
  m->seen = static_cast<vdm_ABALib*>(lib);
  ++m->calls;
  if (m->interrupt) vdm_ABALibInterrupt(m->seen);
}

// The monitor is called with the object and its data; an interrupt asked for
// by it makes that one monitor point answer 1.
TEST_F(ABALib, MonitorReportsAnInterruptOnce)
{
  EXPECT_EQ(vdm_ABALibMonitor(lib), 0);  // no callback
  MonitorCalls m;
  vdm_ABALibSetFunction(lib, 2, AbaRecordMonitor, &m);
  EXPECT_EQ(vdm_ABALibMonitor(lib), 0);
  EXPECT_EQ(m.seen, lib);
  m.interrupt = true;
  EXPECT_EQ(vdm_ABALibMonitor(lib), 1);
  m.interrupt = false;
  EXPECT_EQ(vdm_ABALibMonitor(lib), 0);
  EXPECT_EQ(m.calls, 3);
  MonitorCalls other;
  vdm_ABALibSetMonitorFunc(lib, AbaRecordMonitor, &other);
  vdm_ABALibInterrupt(lib);
  EXPECT_EQ(vdm_ABALibMonitor(lib), 1);
  EXPECT_EQ(other.calls, 1);
  EXPECT_EQ(m.calls, 3);
  EXPECT_EQ(vdm_ABALibError(lib), 0);
}

// WriteState follows the step and increment of the requests: a new pair
// counts a new frame; a results-file library writes nothing.
TEST_F(ABALib, WriteStateCountsFramesByStepAndIncrement)
{
  vis_GridFun* gf = vis_GridFunBegin();
  vis_State* state = vis_StateBegin();
  vis_StateSetObject(state, 2070, gf);
  vis_RProp* rprop = vis_RPropBegin();
  OpenSample();
  ErrorRecorder errors;
  struct Step {
    int step, incr, frames;
  };
  for (const Step s : {Step{1, 1, 1}, Step{1, 1, 1}, Step{1, 2, 2}, Step{2, 2, 3}, Step{2, 1, 4}}) {
    vis_RPropSetIds(rprop, s.step, s.incr, 9);
    vdm_DataFunWriteState(df, rprop, state);
    EXPECT_EQ(lib->laststep, s.step);
    EXPECT_EQ(lib->lastincr, s.incr);
    EXPECT_EQ(lib->framecount, s.frames);
  }
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(kittest::TempDir::Read(fil),
            kittest::FilBinary(kittest::FilModelRecords(), 256, false));
  vdm_DataFunWriteState(df, nullptr, state);
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibWriteState", 5, "RProp object"}));
  vis_State* bare = vis_StateBegin();
  vdm_DataFunWriteState(df, rprop, bare);
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibWriteState", 5, "GridFun object"}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_NULLOBJECT);
  // Close forgets the step and increment.
  vdm_DataFunClose(df);
  EXPECT_EQ(lib->laststep, -1);
  EXPECT_EQ(lib->lastincr, -1);
  vdm_DataFunWriteModel(df, nullptr);
  vis_StateEnd(bare);
  vis_RPropEnd(rprop);
  vis_StateEnd(state);
  vis_GridFunEnd(gf);
}

// Appended files follow the own datasets; reads at and beyond the own count
// reach them with the index unchanged; Close ends the list and every
// locator of the own datasets.
TEST_F(ABALib, AppendedFilesServeReadsBehindTheOwnDatasets)
{
  kittest::FrameTestAppendTypes types;
  kittest::FrameFile("more", 2, 5);
  vdm_LibAppendEnd(vdm_LibAppendBegin());  // the kit's types register once
  kittest::CountingHooks hooks;
  vdm_ABALib* p = vdm_ABALibBegin();
  vdm_DataFun* d = vdm_DataFunBegin();
  vdm_ABALibDataFun(p, d);
  vdm_ABALibSetIdOffset(p, 0, 100, 0, 0);
  vdm_DataFunOpen(d, 0, fil.c_str(), 9);
  // One more own dataset with a locator, as the scan declares result
  // datasets.
  vdm_Dataset* own = vdm_DatasetBegin();
  vdm_DatasetDef(own, "S.E:1", 6, 1, 6, 4);
  vdm_ABALocator* loc = vdm_ABALocatorBegin();
  vdm_ABALocatorAddComp(loc, "S11", 1, 2, 3);
  vdm_DatasetSetPtr(own, loc);
  vdm_LibraryAddDataset(p->library, own);
  const int mine = kittest::LibCount(d);
  ASSERT_GT(mine, 1);
  ErrorRecorder errors;
  vdm_DataFunAppend(d, "more", 91);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(p->frame.appendoffset, mine);
  ASSERT_EQ(p->numds, mine + 2);
  EXPECT_EQ(kittest::LibName(d, mine), "D.N:105");
  std::vector<int> v(3, -1);
  vdm_DataFunReadDataset(d, mine + 1, v.data());
  EXPECT_EQ(v, (std::vector<int>{11, 12, 13}));
  int64_t layout = 0;
  vdm_DataFunReadDatasetCols(d, mine, 0, nullptr, v.data(), &layout);
  EXPECT_EQ(layout, -2);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
  vdm_DataFunReadDataset(d, mine + 2, v.data());
  EXPECT_EQ(errors.Last(),
            (Report{"vdm_ABALibReadDataset", 1, "idst= " + std::to_string(mine + 2)}));
  vdm_DataFunAppend(d, "missing", 91);
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibAppend", 6, "filename= missing"}));
  EXPECT_EQ(p->numds, mine + 2);
  vdm_DataFunClose(d);
  EXPECT_EQ(p->numds, 0);
  EXPECT_EQ(kittest::LibCount(d), 0);
  EXPECT_EQ(p->frame.append, nullptr);
  vdm_DataFunEnd(d);
  vdm_ABALibEnd(p);
  EXPECT_TRUE(kittest::g_hooks.live.empty());
  kittest::KitTestLibraryEnd(kittest::FrameTestFiles()["more"]);
  kittest::FrameTestFiles().clear();
}

// Mode 2: the caller keeps the mesh it took; End leaves it alive.
TEST(ABALibMesh, ModeTwoHandsTheMeshToTheCaller)
{
  kittest::CountingHooks hooks;
  vdm_ABALib* p = vdm_ABALibBegin();
  vis_Connect* mesh = nullptr;
  vdm_ABALibGetConnect(p, &mesh);
  vdm_ABALibSetMode(p, 2, 1);
  vdm_ABALibEnd(p);
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(kittest::g_hooks.live.empty());
  vis_ConnectEnd(mesh);
  EXPECT_TRUE(kittest::g_hooks.live.empty());
}

// The class the application's readers use: made with new, bound to a table,
// driven through its members and ended with delete.
TEST(ABALibClass, MembersReachTheLibrary)
{
  kittest::TempDir dir;
  const std::string fil =
      dir.Write("m.fil", kittest::FilBinary(kittest::FilModelRecords(), 256, true));
  auto* lib = new vdm_ABALib;
  ASSERT_NE(lib->library, nullptr);
  vdm_DataFun* df = vdm_DataFunBegin();
  lib->DataFun(df);
  int calls = 0;
  lib->SetInterruptFunc([](void*, void* data) { ++*static_cast<int*>(data); }, &calls);
  lib->Open(0, fil.c_str(), 9);
  EXPECT_EQ(lib->Error(), 0);
  EXPECT_GT(calls, 0);
  int phase = 0, n = 0, nodes = 0, elems = 0;
  lib->GetInteger(1, &phase);
  EXPECT_EQ(phase, 3);
  lib->GetNumDatasets(&n);
  EXPECT_EQ(n, kittest::LibCount(df));
  lib->GetNumEntities(1, &nodes);
  lib->GetNumEntities(4, &elems);
  EXPECT_EQ(nodes, 4);
  EXPECT_EQ(elems, 2);
  vis_Connect* mesh = nullptr;
  lib->GetConnect(&mesh);
  EXPECT_EQ(mesh, lib->connect);
  int idst = -1;
  for (int i = 0; i < n && idst < 0; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    lib->InqDataset(i, name, &lrec, &nrow, &ncol, &type);
    if (std::string(name) == "D.N:1:1") idst = i;
  }
  ASSERT_GE(idst, 0);
  std::vector<float> d(12, -1);
  lib->ReadDataset(idst, d.data());
  EXPECT_EQ(d, (std::vector<float>{0, 0, 0, 0.5f, -0.5f, 0, 1, -1, 0, 1.5f, -1.5f, 0}));
  int64_t layout = 0;
  std::fill(d.begin(), d.end(), -1.0f);
  lib->ReadDatasetCols(idst, 0, nullptr, d.data(), &layout);
  EXPECT_EQ(layout, -2);
  EXPECT_EQ(d[4], -0.5f);
  int atts = 0;
  lib->GetNumAttributes(idst, &atts);
  EXPECT_GT(atts, 0);
  lib->Close();
  EXPECT_EQ(lib->Error(), 0);
  lib->FreeTemp();
  EXPECT_EQ(lib->recbuf, nullptr);
  ErrorRecorder errors;
  lib->Close();
  EXPECT_EQ(errors.Last(), (Report{"vdm_ABALibClose", 8, "Library not open"}));
  EXPECT_EQ(lib->Error(), 8);
  vdm_DataFunEnd(df);
  delete lib;
}

TEST(ABALibMemory, BeginOpenCloseAndEndReleaseEverythingAlsoWhenAnAllocationFails)
{
  kittest::TempDir dir;
  const std::string fil = dir.Write("m.fil", kittest::FilText(kittest::FilModelRecords(), "\n", 1));
  for (long failAt = 0;; ++failAt) {
    SCOPED_TRACE(failAt);
    long calls = 0;
    {
      kittest::CountingHooks hooks(failAt);
      ErrorRecorder errors;
      vdm_ABALib* p = vdm_ABALibBegin();
      if (p) {
        vdm_ABALibOpen(p, 0, fil.c_str(), 9);
        if (p->frame.open) vdm_ABALibClose(p);
        vdm_ABALibOpen(p, 0, "x.odb", 8);
      } else {
        EXPECT_EQ(errors.Last(), (Report{"ABALib", 4, "Creation Failure"}));
      }
      vdm_ABALibEnd(p);
      EXPECT_TRUE(kittest::g_hooks.live.empty());
      EXPECT_EQ(kittest::g_hooks.foreignFrees, 0);
      calls = kittest::g_hooks.calls;
    }
    if (failAt > calls) break;
  }
}

}  // namespace
