#include "vdm/vdm_MarcLib.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"

#include "KitTestSupport.h"
#include "MarcPostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::MarcControl;
using kittest::MarcPost;
using kittest::Report;
using kittest::TempDir;

// A Marc library bound to a function table.
struct Opened {
  vdm_MarcLib* lib = vdm_MarcLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  Opened() { vdm_MarcLibDataFun(lib, df); }
  ~Opened()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_MarcLibEnd(lib);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  std::vector<std::string> Names() const
  {
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(df, &l);
    int n = 0;
    if (l) vdm_LibraryGetNumDatasets(l, &n);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      char text[256];
      int64_t lrec;
      int nrow, ncol, type;
      vdm_LibraryInqDataset(l, i, text, &lrec, &nrow, &ncol, &type);
      names.push_back(text);
    }
    return names;
  }
  template <typename T>
  std::vector<T> Read(const std::string& name) const
  {
    const std::vector<std::string> names = Names();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return {};
    const int i = int(it - names.begin());
    int64_t lrec = 0;
    int nrow, ncol, type;
    char text[256];
    vdm_DataFunInqDataset(df, i, text, &lrec, &nrow, &ncol, &type);
    std::vector<T> v(size_t(lrec), T(-7));
    vdm_DataFunReadDataset(df, i, v.data());
    return v;
  }
  int Count(int enttype) const
  {
    int n = -1;
    vdm_DataFunGetNumEntities(df, enttype, &n);
    return n;
  }
};

TEST(MarcLib, OpensThePostFileModelInEveryForm)
{
  for (const kittest::MarcForm& f : kittest::MarcForms()) {
    SCOPED_TRACE(f.name);
    TempDir tmp;
    const std::string path = tmp.Write("job.t16", kittest::MarcModelFile(f));
    kittest::ErrorRecorder errors;
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    EXPECT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
    ASSERT_EQ(o.lib->frame.open, 27);
    EXPECT_EQ(o.Count(1), 5);
    EXPECT_EQ(o.Count(4), 4);
    const std::vector<std::string> names = o.Names();
    for (const char* want : {"X.N", "CSYS.T", "GLOB.T", "SET.NODE.T:1", "SET.ELEM.T:1"})
      EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    const std::vector<float> x = o.Read<float>("X.N");
    ASSERT_EQ(x.size(), 15u);
    EXPECT_EQ((std::vector<float>(x.begin() + 12, x.end())), (std::vector<float>{0, 2, 0.5f}));
    // Element node lists hold node indices once the file is open.
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(o.df, &c);
    ASSERT_NE(c, nullptr);
    int n = 0, nodes[8] = {};
    vis_ConnectElemNode(c, 1, &n, nodes);
    EXPECT_EQ((std::vector<int>(nodes, nodes + n)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(o.Read<int>("SET.NODE.T:1"), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(o.Read<int>("SET.ELEM.T:1"), (std::vector<int>{1, 2}));
  }
}

// A second Open of the closed library starts afresh: nothing is counted twice.
TEST(MarcLib, ReopenAfterCloseStartsFromAnEmptyModel)
{
  TempDir tmp;
  const std::string path = tmp.Write("job.t19", kittest::MarcModelFile(kittest::MarcForms()[0]));
  Opened o;
  for (int k = 0; k < 2; ++k) {
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0);
    EXPECT_EQ(o.Count(1), 5);
    EXPECT_EQ(o.Count(4), 4);
    EXPECT_EQ(o.Read<int>("SET.NODE.T:1"), (std::vector<int>{1, 3, 5}));
    vdm_DataFunClose(o.df);
    EXPECT_EQ(o.lib->frame.open, 0);
  }
}

std::string Small(const std::function<void(MarcPost&)>& blocks)
{
  MarcPost m(kittest::MarcForms()[4]);
  m.Block(50100, "title");
  m.Text("small", 70);
  m.Block(50200, "control");
  m.Ints(MarcControl().Words());
  blocks(m);
  return m.Bytes();
}

TEST(MarcLib, Refusals)
{
  TempDir tmp;
  const std::string model = tmp.Write("job.t16", kittest::MarcModelFile(kittest::MarcForms()[2]));
  const std::string foreign = tmp.Write("foreign.t16", "no post file at all\n");
  const std::string nodesonly = tmp.Write("nodes.t16", Small([](MarcPost& m) {
                                            m.Block(50801, "nodes");
                                            m.Ints({1, 3});
                                            m.Ints({1});
                                            m.Floats({0, 0, 0});
                                          }));
  const std::string dangling = tmp.Write("dangling.t16", Small([](MarcPost& m) {
                                           m.Block(50801, "nodes");
                                           m.Ints({1, 3});
                                           m.Ints({1});
                                           m.Floats({0, 0, 0});
                                           m.Block(50701, "elements");
                                           m.Ints({1, 2});
                                           m.Ints({5, 9, 0, 1, 77});
                                         }));
  struct Row {
    const char* name;
    std::string path;
    int domain, type;
    Report report;
    int open;  // the open state after the call
  };
  const Row rows[] = {
      {"domain 1", model, 1, 27, {"vdm_MarcLibOpen", 8, "Multiple domains not supported"}, 0},
      {"wrong type", model, 0, 37, {"vdm_MarcLibOpen", 2, "type= 37"}, 0},
      {"missing file",
       tmp.File("none.t16"),
       0,
       27,
       {"vdm_MarcLibOpen", 6, "filename= " + tmp.File("none.t16")},
       0},
      {"not a post file", foreign, 0, 27, {"vdm_MarcLibOpen", 12, "filename= " + foreign}, 0},
      {"no elements", nodesonly, 0, 27, {"vdm_MarcLibOpen", 8, "No nodes or elements defined"}, 27},
      {"undefined node",
       dangling,
       0,
       27,
       {"vdm_MarcLibOpen", 8, "Undefined element connection, element= 5, index= 1, node= 77"},
       27},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    kittest::ErrorRecorder errors;
    Opened o;
    vdm_DataFunOpen(o.df, r.domain, r.path.c_str(), r.type);
    EXPECT_EQ(errors.Last(), r.report);
    EXPECT_EQ(vdm_DataFunError(o.df), r.report.code);
    EXPECT_EQ(o.lib->frame.open, r.open);
  }
  kittest::ErrorRecorder errors;
  Opened o;
  vdm_DataFunAppend(o.df, model.c_str(), 27);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibAppend", 8, "Not supported"}));
  vdm_DataFunSetStatus(o.df, 2);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibSetStatus", 8, "status= 2"}));
  vdm_DataFunClose(o.df);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibClose", 8, "Library not open"}));
}

}  // namespace
