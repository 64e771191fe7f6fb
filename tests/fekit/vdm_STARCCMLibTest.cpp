#include "KitTestSupport.h"
#include "LibFrameTestLibrary.h"
#include "LibFrameTestSupport.h"
#include "MemHooksSupport.h"
#include "vdm/vdm_STARCCMLib.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class STARCCMLib : public ::testing::Test {
 protected:
  void SetUp() override
  {
    lib = vdm_STARCCMLibBegin();
    df = vdm_DataFunBegin();
    vdm_STARCCMLibDataFun(lib, df);
  }
  void TearDown() override
  {
    vdm_DataFunEnd(df);
    vdm_STARCCMLibEnd(lib);
  }
  vdm_STARCCMLib* lib = nullptr;
  vdm_DataFun* df = nullptr;
};

TEST_F(STARCCMLib, EveryOpenIsRefusedAndTheClosedLibraryRefusesWhatNeedsAnOpenOne)
{
  struct Case {
    const char* what;
    std::function<void(vdm_DataFun*)> call;
    Report expected;
  };
  const Report support = {"vdm_STARCCMLibOpen", 6, "QOZ_LIBAPI_STARCCM support not compiled"};
  const std::vector<Case> cases = {
      {"domain 1", [](vdm_DataFun* d) { vdm_DataFunOpen(d, 1, "a.sim", 29); }, support},
      {"domain 0", [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "a.sim", 29); }, support},
      {"other type", [](vdm_DataFun* d) { vdm_DataFunOpen(d, -3, nullptr, 1); }, support},
      {"close",
       [](vdm_DataFun* d) { vdm_DataFunClose(d); },
       {"vdm_STARCCMLibClose", 8, "Library not open"}},
      {"append",
       [](vdm_DataFun* d) { vdm_DataFunAppend(d, "b.sim", 29); },
       {"vdm_STARCCMLibAppend", 8, "Library not open"}},
      {"status 2",
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 2); },
       {"vdm_STARCCMLibSetStatus", 1, "status= 2"}},
      {"mode 4",
       [](vdm_DataFun* d) { vdm_DataFunSetMode(d, 4, 0); },
       {"vdm_STARCCMLibSetMode", 2, "mode= 4"}},
      {"read 0",
       [](vdm_DataFun* d) {
         int v = 3;
         vdm_DataFunReadDataset(d, 0, &v);
       },
       {"vdm_STARCCMLibReadDataset", 1, "idst= 0"}},
      {"entity type 3",
       [](vdm_DataFun* d) {
         int n = 0;
         vdm_DataFunGetNumEntities(d, 3, &n);
       },
       {"vdm_STARCCMLibGetNumEntities", 2, "entitytype= 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kittest::ExpectLibRefusal(df, c.call, c.expected);
    EXPECT_EQ(lib->frame.open, 0);
    EXPECT_EQ(lib->frame.phase, 0);
  }
  ErrorRecorder errors;
  vdm_STARCCMLibConstruct(nullptr);
  EXPECT_EQ(errors.Last(), (Report{"STARCCMLib", 4, "Creation Failure"}));
}

// Without a table of contents or a mesh the queries answer NULL or 0 and
// leave what they were given alone.
TEST_F(STARCCMLib, QueriesOfALibraryWithoutATableAnswerNothing)
{
  ErrorRecorder errors;
  vdm_Library* toc = reinterpret_cast<vdm_Library*>(this);
  vdm_DataFunGetLibrary(df, &toc);
  EXPECT_EQ(toc, nullptr);
  int num = -1, nodes = -1, elems = -1, atts = -1;
  vdm_DataFunGetNumDatasets(df, &num);
  vdm_DataFunGetNumAttributes(df, 0, &atts);
  vdm_DataFunGetNumEntities(df, 1, &nodes);
  vdm_DataFunGetNumEntities(df, 4, &elems);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(atts, 0);
  EXPECT_EQ(nodes, 0);
  EXPECT_EQ(elems, 0);
  char name[256] = "kept";
  int64_t lrec = 7;
  int nrow = 7, ncol = 7, type = 7, value = 7;
  vdm_DataFunInqDataset(df, 0, name, &lrec, &nrow, &ncol, &type);
  vdm_DataFunGetAttVal(df, 0, 0, &value);
  EXPECT_STREQ(name, "kept");
  EXPECT_EQ(lrec + nrow + ncol + type + value, 35);
  // The lent mesh is stored but never handed out.
  vis_Connect* lent = vis_ConnectBegin();
  vdm_DataFunSetConnect(df, lent);
  vis_Connect* mesh = lent;
  vdm_DataFunGetConnect(df, &mesh);
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(vdm_DataFunError(df), 0);
  vdm_STARCCMLibEnd(lib);  // borrowed: End leaves it
  lib = vdm_STARCCMLibBegin();
  vdm_STARCCMLibDataFun(lib, df);
  vis_ConnectEnd(lent);
}

// The rules of an open library, reached by setting the open state by hand
// (no file ever opens one).
TEST_F(STARCCMLib, AnOpenLibraryRefusesAConnectAndTakesAnAppendAsItIs)
{
  lib->frame.open = 29;
  kittest::ExpectLibRefusal(df, [](vdm_DataFun* d) { vdm_DataFunSetConnect(d, nullptr); },
                            {"vdm_STARCCMLibSetConnect", 8, "Connect previous set"});
  kittest::ExpectLibRefusal(df, [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 1); },
                            {"vdm_STARCCMLibSetStatus", 8, "status= 1"});
  ErrorRecorder errors;
  vdm_DataFunAppend(df, "b.sim", 29);
  vdm_DataFunClose(df);
  EXPECT_EQ(errors.Count(), 0u);
  EXPECT_EQ(lib->frame.open, 0);
}

TEST_F(STARCCMLib, BindingFollowsTheFrameTable)
{
  kittest::ExpectLibFrameBinding(df, 29);
  vdm_STARCCMLibSetFlags(lib, 0x10012);
  EXPECT_EQ(lib->dbl + lib->bit2 + lib->bit10000, 3);
  vdm_STARCCMLibSetFlags(lib, 0x10);
  EXPECT_EQ(lib->dbl + lib->bit2 + lib->bit10000, 1);
}

// Appended to an open library, a STAR-CCM+ file fails in its own Open: the
// parent's table stays as it was and the parent reports the file.
TEST(STARCCMLibAppend, AnAppendedFileLeavesTheParentsTableUnchanged)
{
  kittest::KitTestLibrary* file = kittest::KitTestLibraryBegin();
  vdm_LibraryDef(file->dir, "parent", 91);
  vdm_Dataset* ds = vdm_DatasetBegin();
  vdm_DatasetDef(ds, "X.N", 3, 3, 1, 2);
  kittest::KitLibAdd(file, ds, std::vector<float>{1, 2, 3});
  kittest::FrameTestFiles()["parent"] = file;
  void* parent = kittest::FrameTestLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::FrameTestLibDataFun(parent, df);
  vdm_DataFunOpen(df, 0, "parent", 91);
  ErrorRecorder errors;
  vdm_DataFunAppend(df, "flow.sim", 29);
  EXPECT_EQ(errors.Last(), (Report{"FrameLibAppend", 6, "filename= flow.sim"}));
  // The stub's own reports on the way: its refused Open, then the Close of
  // the never-opened library that the list makes while freeing the entry.
  ASSERT_EQ(errors.Count(), 3u);
  EXPECT_EQ(errors.All()[0].name, "vdm_STARCCMLibOpen");
  EXPECT_EQ(errors.All()[1], (Report{"vdm_STARCCMLibClose", 8, "Library not open"}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_FILE);
  int num = 0;
  vdm_DataFunGetNumDatasets(df, &num);
  EXPECT_EQ(num, 1);
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  kittest::FrameTestLibEnd(parent);
  kittest::KitTestLibraryEnd(file);
  kittest::FrameTestFiles().clear();
}

TEST(STARCCMLibMemory, BeginAndEndReleaseEverythingAlsoWhenAnAllocationFails)
{
  for (long failAt = 0;; ++failAt) {
    long calls = 0;
    {
      kittest::CountingHooks hooks(failAt);
      ErrorRecorder errors;
      vdm_STARCCMLib* p = vdm_STARCCMLibBegin();
      if (p) vdm_STARCCMLibOpen(p, 0, "a.sim", 29);
      vdm_STARCCMLibEnd(p);
      EXPECT_TRUE(kittest::g_hooks.live.empty()) << failAt;
      calls = kittest::g_hooks.calls;
    }
    if (failAt > calls) break;
  }
}

}  // namespace
