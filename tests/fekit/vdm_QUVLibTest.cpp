#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "MemHooksSupport.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_QUVLib.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class QUVLib : public ::testing::Test {
 protected:
  void SetUp() override
  {
    lib = vdm_QUVLibBegin();
    df = vdm_DataFunBegin();
    vdm_QUVLibDataFun(lib, df);
  }
  void TearDown() override
  {
    vdm_DataFunEnd(df);
    vdm_QUVLibEnd(lib);
  }
  vdm_QUVLib* lib = nullptr;
  vdm_DataFun* df = nullptr;
};

// Every refusal of the DSY library with its code, message and reporting
// name; the library is closed throughout.
TEST_F(QUVLib, RefusalsFollowTheTable)
{
  struct Case {
    const char* what;
    std::function<void(vdm_DataFun*)> call;
    Report expected;
  };
  const std::vector<Case> cases = {
      {"domain 1",
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 1, "run.dsy", 15); },
       {"vdm_QUVLibOpen", 8, "Multiple domains not supported"}},
      {"type 39",
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "run.dsy", 39); },
       {"vdm_QUVLibOpen", 6, "QOZ_LIBAPI_HDF5 support not compiled"}},
      {"type 15",
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, 0, "run.dsy", 15); },
       {"vdm_QUVLibOpen", 6, "QOZ_LIBAPI_QUVDSY support not compiled"}},
      {"type 7, no path",
       [](vdm_DataFun* d) { vdm_DataFunOpen(d, -2, nullptr, 7); },
       {"vdm_QUVLibOpen", 6, "QOZ_LIBAPI_QUVDSY support not compiled"}},
      {"close",
       [](vdm_DataFun* d) { vdm_DataFunClose(d); },
       {"vdm_QUVLibClose", 8, "Library not open"}},
      {"append",
       [](vdm_DataFun* d) { vdm_DataFunAppend(d, "more.dsy", 15); },
       {"vdm_QUVLibAppend", 8, "Library not open"}},
      {"read 0",
       [](vdm_DataFun* d) {
         int v = 5;
         vdm_DataFunReadDataset(d, 0, &v);
         EXPECT_EQ(v, 5);
       },
       {"vdm_QUVLibReadDataset", 1, "idst= 0"}},
      {"columns 3",
       [](vdm_DataFun* d) {
         int v = 5;
         int64_t pos = 9;
         vdm_DataFunReadDatasetCols(d, 3, 1, &v, &v, &pos);
         EXPECT_EQ(pos, 9);
       },
       {"vdm_QUVLibReadDatasetCols", 1, "idst= 3"}},
      {"mode 3",
       [](vdm_DataFun* d) { vdm_DataFunSetMode(d, 3, 1); },
       {"vdm_QUVLibSetMode", 2, "mode= 3"}},
      {"status 2",
       [](vdm_DataFun* d) { vdm_DataFunSetStatus(d, 2); },
       {"vdm_QUVLibSetStatus", 1, "status= 2"}},
      {"entity type 2",
       [](vdm_DataFun* d) {
         int n = 5;
         vdm_DataFunGetNumEntities(d, 2, &n);
         EXPECT_EQ(n, 5);
       },
       {"vdm_QUVLibGetNumEntities", 2, "entitytype= 2"}},
      {"integer type 2",
       [](vdm_DataFun* d) {
         int v = 0;
         vdm_DataFunGetInteger(d, 2, &v);
       },
       {"vdm_QUVLibGetInteger", 2, "type= 2"}},
      {"string type 1",
       [](vdm_DataFun* d) {
         char t[VDM_LIBFRAME_TEXT];
         vdm_DataFunGetString(d, 1, t);
       },
       {"vdm_QUVLibGetString", 2, "type= 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kittest::ExpectLibRefusal(df, c.call, c.expected);
    EXPECT_EQ(lib->frame.open, 0);
  }
  ErrorRecorder errors;
  vdm_QUVLibSetFunction(lib, 1, nullptr, nullptr);
  EXPECT_EQ(errors.Last(), (Report{"vdm_QUVLibSetFunction", 2, "functype= 1"}));
  vdm_QUVLibConstruct(nullptr);
  EXPECT_EQ(errors.Last(), (Report{"QUVLib", 4, "Creation Failure"}));
}

TEST_F(QUVLib, FailedOpenLeavesAClosedEmptyLibrary)
{
  ErrorRecorder errors;
  // idomain 1 leaves the phase at 0; a refused Open sets it to 1.
  vdm_DataFunOpen(df, 1, "run.dsy", 15);
  int phase = -1;
  vdm_DataFunGetInteger(df, 1, &phase);
  EXPECT_EQ(phase, 0);
  vdm_LibFrameSetText(&lib->frame, "stale");
  vdm_DataFunOpen(df, 0, "/no/such/run.dsy", 15);
  vdm_DataFunOpen(df, 0, "/no/such/run.dsy", 15);  // never "Library already open"
  EXPECT_EQ(errors.Last(), (Report{"vdm_QUVLibOpen", 6, "QOZ_LIBAPI_QUVDSY support not compiled"}));
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_FILE);
  vdm_DataFunGetInteger(df, 1, &phase);
  EXPECT_EQ(phase, 1);
  char text[VDM_LIBFRAME_TEXT] = "x";
  vdm_DataFunGetString(df, 2, text);
  EXPECT_STREQ(text, "");
  int nodes = -1, elems = -1, num = -1;
  vdm_DataFunGetNumEntities(df, 1, &nodes);
  vdm_DataFunGetNumEntities(df, 4, &elems);
  vdm_DataFunGetNumDatasets(df, &num);
  EXPECT_EQ(nodes, 0);
  EXPECT_EQ(elems, 0);
  EXPECT_EQ(num, 0);
  vis_Connect* mesh = reinterpret_cast<vis_Connect*>(this);
  vdm_DataFunGetConnect(df, &mesh);
  EXPECT_EQ(mesh, nullptr);
  vdm_Library* toc = nullptr;
  vdm_DataFunGetLibrary(df, &toc);
  ASSERT_NE(toc, nullptr);
  vdm_LibraryGetNumDatasets(toc, &num);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(vdm_DataFunError(df), 0);

  // The metadata dump's road after the failed Open: nothing listed, the
  // export reports "No datasets".
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  {
    kittest::PrintCapture print;
    vdm_LManTOC(lman, "*");
    const std::string toc = print.Text();
    EXPECT_NE(toc.find("No Datasets"), std::string::npos) << toc;
    EXPECT_EQ(toc.find("IDst", toc.find("No Datasets")), std::string::npos) << toc;
  }
  errors.Clear();
  vdm_LManExport(lman, "*", "never-written.txt");
  EXPECT_EQ(errors.Last(), (Report{"vdm_LManExport", 8, "No datasets"}));
  vdm_LManEnd(lman);
}

TEST_F(QUVLib, BindingFollowsTheFrameTable)
{
  kittest::ExpectLibFrameBinding(df, 15);
  // InqAttribute exists by name only.
  vdm_DataFunSlot fn = nullptr;
  vdm_DataFunGet(df, 27, &fn);
  EXPECT_EQ(fn, nullptr);
  vdm_QUVLibSetFlags(lib, 0x11);
  EXPECT_EQ(lib->dbl, 1);
  EXPECT_EQ(lib->frame.flags, 0x11u);
}

TEST(QUVLibMemory, BeginAndEndReleaseEverythingAlsoWhenAnAllocationFails)
{
  for (long failAt = 0;; ++failAt) {
    SCOPED_TRACE(failAt);
    long calls = 0;
    {
      kittest::CountingHooks hooks(failAt);
      ErrorRecorder errors;
      vdm_QUVLib* p = vdm_QUVLibBegin();
      if (p) {
        vdm_QUVLibOpen(p, 0, "run.dsy", 15);
        vdm_QUVLibClose(p);
      } else {
        EXPECT_EQ(errors.Last().code, SYS_ERROR_MEMORY);
      }
      if (failAt == 0) EXPECT_EQ(errors.Count(), 2u);
      vdm_QUVLibEnd(p);
      EXPECT_TRUE(kittest::g_hooks.live.empty());
      EXPECT_EQ(kittest::g_hooks.foreignFrees, 0);
      calls = kittest::g_hooks.calls;
    }
    if (failAt > calls) break;
  }
  // Begin then End alone reports nothing.
  ErrorRecorder errors;
  vdm_QUVLibEnd(vdm_QUVLibBegin());
  EXPECT_EQ(errors.Count(), 0u);
}

}  // namespace
