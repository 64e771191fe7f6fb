#include "vdm/vdm_MarcLib.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"

#include "DatasetAttrSupport.h"
#include "KitTestSupport.h"
#include "MarcPostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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
    // Its quadrilateral is of a two-dimensional type.
    const std::vector<int> params = o.Read<int>("PARAMETER.INT.T");
    ASSERT_GE(params.size(), 14u);
    EXPECT_EQ((std::vector<int>{params[0], params[1], params[2], params[13]}),
              (std::vector<int>{5, 4, 2, 27}));
    const std::vector<char> text = o.Read<char>("PARAMETER.HOL.T");
    ASSERT_GE(text.size(), 112u);
    EXPECT_EQ(std::string(text.data(), 10), "beam model");
    EXPECT_EQ(std::string(text.data() + 80, 4), "MARC");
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

// Every increment's element and nodal results and the contact-body histories read
// back the values the fixture wrote, in every physical form.
TEST(MarcLib, ResultsReadBackInEveryForm)
{
  for (const kittest::MarcForm& f : kittest::MarcForms()) {
    SCOPED_TRACE(f.name);
    TempDir tmp;
    const std::string path = tmp.Write("job.t16", kittest::MarcModelFile(f));
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0);
    const std::vector<std::string> names = o.Names();
    const auto first = std::find(names.begin(), names.end(), "S.EL:1:1");
    ASSERT_NE(first, names.end());
    // Per increment the element groups in key order, then the nodal groups; the
    // histories of both bodies after every increment.
    const std::vector<std::string> results(first, names.end());
    const std::vector<std::string> want = {"S.EL:1:1",
                                           "E.[SWELLING].EL:1:1",
                                           "UNKNOWN.[PostCode999].EL:1:1",
                                           "D.N:1:1",
                                           "S.EL:2:1",
                                           "E.[SWELLING].EL:2:1",
                                           "UNKNOWN.[PostCode999].EL:2:1",
                                           "D.N:2:1",
                                           "HIST.X.CPR:1",
                                           "HIST.FORCE.CPR:1",
                                           "HIST.MOMENT.CPR:1",
                                           "HIST.D.CPR:1",
                                           "HIST.ROT_ANG.CPR:1",
                                           "HIST.X.CPR:2",
                                           "HIST.FORCE.CPR:2",
                                           "HIST.MOMENT.CPR:2",
                                           "HIST.D.CPR:2",
                                           "HIST.ROT_ANG.CPR:2",
                                           "HIST.TIME.T"};
    EXPECT_EQ(results, want);

    // The element record holds one value per code: element k's codes are 3k, 3k+1,
    // 3k+2; each element's nodes (4, 2, 3, and the die's 2 without results) get it.
    EXPECT_EQ(o.Read<float>("E.[SWELLING].EL:2:1"),
              (std::vector<float>{1, 1, 1, 1, 4, 4, 7, 7, 7, 0, 0}));
    EXPECT_EQ(o.Read<float>("UNKNOWN.[PostCode999].EL:1:1"),
              (std::vector<float>{2, 2, 2, 2, 5, 5, 8, 8, 8, 0, 0}));
    const std::vector<float> s = o.Read<float>("S.EL:1:1");
    ASSERT_EQ(s.size(), 66u);
    for (size_t node = 0; node < 11; ++node)
      for (size_t k = 0; k < 6; ++k) {
        const float xx = node < 4 ? 0.f : node < 6 ? 3.f : node < 9 ? 6.f : 0.f;
        EXPECT_EQ(s[6 * node + k], k == 0 ? xx : 0.f) << node << " " << k;
      }

    // Displacements fill components 1-3; the rotation of the second increment
    // completes them as 4-6.
    const std::vector<float> d1 = o.Read<float>("D.N:1:1");
    const std::vector<float> d2 = o.Read<float>("D.N:2:1");
    ASSERT_EQ(d1.size(), 30u);
    ASSERT_EQ(d2.size(), 30u);
    for (size_t node = 0; node < 5; ++node)
      for (size_t k = 0; k < 3; ++k) {
        const float v = 0.25f * float(3 * node + k);
        EXPECT_EQ(d1[6 * node + k], v);
        EXPECT_EQ(d1[6 * node + 3 + k], 0.f);
        EXPECT_EQ(d2[6 * node + k], v);
        EXPECT_EQ(d2[6 * node + 3 + k], v);
      }

    // Body 2's record follows body 1's (reals 37-72 of each increment's 72).
    EXPECT_EQ(o.Read<float>("HIST.X.CPR:2"), (std::vector<float>{36, 37, 38, 136, 137, 138}));
    EXPECT_EQ(o.Read<float>("HIST.FORCE.CPR:1"), (std::vector<float>{12, 13, 14, 112, 113, 114}));
    EXPECT_EQ(o.Read<float>("HIST.D.CPR:1"), (std::vector<float>{21, 25, 29, 121, 125, 129}));
    EXPECT_EQ(o.Read<float>("HIST.TIME.T"), (std::vector<float>{0.5f, 1.f}));
  }
}

// The headers carry the step value, titles, their source and the strain kind.
TEST(MarcLib, ResultAttributes)
{
  TempDir tmp;
  const std::string path = tmp.Write("job.t16", kittest::MarcModelFile(kittest::MarcForms()[2]));
  Opened o;
  vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0);
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(o.df, &l);
  const std::vector<std::string> names = o.Names();
  auto attrs = [&](const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    vdm_Dataset* ds = nullptr;
    if (it != names.end()) vdm_LibraryGetDataset(l, int(it - names.begin()), &ds);
    std::map<std::string, std::string> m;
    if (ds)
      for (const auto& [k, v] : kittest::AttributeList(ds)) m[k] = v;
    return m;
  };
  auto s = attrs("S.EL:2:1");
  EXPECT_EQ(s["Time"], std::to_string(1.0f));
  EXPECT_EQ(s["DataSource"], "post 1");
  EXPECT_EQ(s["Title"], "beam model");
  EXPECT_EQ(s["Subtitle"], "second");
  EXPECT_EQ(s.count("Link.RotAng"), 0u);
  auto e = attrs("E.[SWELLING].EL:1:1");
  EXPECT_EQ(e["DataSource"], "post 2");
  EXPECT_EQ(e["Time"], std::to_string(0.5f));
  auto d = attrs("D.N:1:1");
  EXPECT_EQ(d["Time"], std::to_string(0.5f));
  EXPECT_EQ(d["DataSource"], "nodal 1");
  auto h = attrs("HIST.X.CPR:1");
  EXPECT_EQ(h["Link.Time"], "HIST.TIME.T");
  EXPECT_EQ(h["DataType"], "Vector");
}

// Element results of two trusses with two points each: the mean of the points goes
// to both nodes. Under revision 12 a dropped element's values are read and passed
// over through the index map; above it the type's descriptor orders the values.
TEST(MarcLib, ElementResultsFollowTheMapAndTheDescriptor)
{
  struct Case {
    const char* name;
    int revision;
    bool descriptor;
  };
  const Case cases[] = {{"index map", 12, false}, {"descriptor", 13, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarcPost m(kittest::MarcForms()[4]);
    m.Block(50100, "title");
    m.Text("trusses", 70);
    MarcControl ctl;
    ctl.codes = 2;
    ctl.nodes = 3;
    ctl.elements = c.descriptor ? 2 : 3;
    ctl.points = 2;
    ctl.maxnodes = 2;
    ctl.revision = c.revision;
    m.Block(50200, "control");
    m.Ints(ctl.Words());
    m.Block(50600, "element post codes");
    m.IntText(11, "Stress xx", 24);
    m.IntText(17, "Von Mises", 24);
    m.Block(50701, "elements");
    m.Ints({ctl.elements, 2});
    m.Ints({1, 9, 0, 1, 2});
    if (!c.descriptor) m.Ints({2, 0, 0, 1, 2});
    m.Ints({3, 9, 0, 2, 3});
    m.Block(50800, "nodes");
    for (int k = 1; k <= 3; ++k) {
      m.Ints({k});
      m.Floats({float(k), 0, 0});
    }
    if (c.descriptor) {
      m.Block(53800, "descriptors");
      m.Ints({1});
      m.Ints({9, 0, 0, 2, 0, 0, 0, 0});
      m.Ints({2, 0});
      m.Ints({2, 1});  // von Mises first
    }
    m.Block(51600, "increment title");
    m.Text("load", 70);
    m.Block(51701, "increment");
    m.Ints(kittest::MarcIncrementHeader(0, 0, 101, 0, 0));
    m.Block(51800, "step values");
    m.Floats({1, 1, 0, 0, 0, 0});
    m.Block(c.descriptor ? 52301 : 52300, "element results");
    if (c.descriptor)
      m.Floats({10, 1, 30, 3, 50, 5, 70, 7});
    else
      m.Floats({1, 10, 3, 30, 99, 99, 99, 99, 5, 50, 7, 70});
    m.Block(53000, "tail");
    m.Ints({0});
    TempDir tmp;
    const std::string path = tmp.Write("truss.t16", m.Bytes());
    kittest::ErrorRecorder errors;
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
    ASSERT_EQ(o.Count(4), 2);
    const std::vector<float> s = o.Read<float>("S.EL:1:1");
    ASSERT_EQ(s.size(), 24u);
    EXPECT_EQ((std::vector<float>{s[0], s[6], s[12], s[18]}), (std::vector<float>{2, 2, 6, 6}));
    std::string vm;
    for (const std::string& n : o.Names())
      if (n.find("VONMISES") != std::string::npos) vm = n;
    EXPECT_EQ(o.Read<float>(vm), (std::vector<float>{20, 20, 60, 60}));
  }
}

// Rotation codes give two direction vectors per point; the dataset holds the frame's
// angles in degrees, and every other result of the file links to it.
TEST(MarcLib, RotationAnglesFromTwoDirections)
{
  MarcPost m(kittest::MarcForms()[2]);
  m.Block(50100, "title");
  m.Text("turned", 70);
  MarcControl ctl;
  ctl.codes = 7;
  ctl.nodes = 2;
  ctl.elements = 2;
  ctl.maxnodes = 2;
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  m.Block(50600, "element post codes");
  m.IntText(11, "Stress xx", 24);
  for (int k = 691; k <= 696; ++k) m.IntText(k, "Direction", 24);
  m.Block(50700, "elements");
  m.Ints({1, 9, 0, 1, 2});
  m.Ints({2, 9, 0, 2, 1});
  m.Block(50800, "nodes");
  m.Ints({1});
  m.Floats({0, 0, 0});
  m.Ints({2});
  m.Floats({1, 0, 0});
  m.Block(51600, "increment title");
  m.Text("turn", 70);
  m.Block(51701, "increment");
  m.Ints(kittest::MarcIncrementHeader(0, 0, 101, 0, 0));
  m.Block(51800, "step values");
  m.Floats({1, 1, 0, 0, 0, 0});
  m.Block(52300, "element results");
  // Element 1 unturned (b not normal to a yet), element 2 a quarter turn about z.
  m.Floats({5, 2, 0, 0, 1, 1, 0, 7, 0, 3, 0, -1, 0, 0});
  m.Block(53000, "tail");
  m.Ints({0});
  TempDir tmp;
  const std::string path = tmp.Write("turn.t16", m.Bytes());
  Opened o;
  vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0);
  const std::vector<float> r = o.Read<float>("ROT_ANG.EL:1:1");
  ASSERT_EQ(r.size(), 12u);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[size_t(k)], 0.f, 1e-4) << k;
  for (int n = 0; n < 2; ++n) {
    EXPECT_NEAR(r[size_t(6 + 3 * n)], 0.f, 1e-4);
    EXPECT_NEAR(r[size_t(7 + 3 * n)], 0.f, 1e-4);
    EXPECT_NEAR(std::fabs(r[size_t(8 + 3 * n)]), 90.f, 1e-3);
  }
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(o.df, &l);
  const std::vector<std::string> names = o.Names();
  const auto at = std::find(names.begin(), names.end(), "S.EL:1:1");
  ASSERT_NE(at, names.end());
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(l, int(at - names.begin()), &ds);
  std::map<std::string, std::string> attrs;
  for (const auto& [k, v] : kittest::AttributeList(ds)) attrs[k] = v;
  EXPECT_EQ(attrs["Link.RotAng"], "ROT_ANG.EL:1:1");
}

// Every prefix of the model in every form opens or fails with a code, and every
// dataset it declares reads without a value the whole file does not hold (a binary
// file cut inside its last word once put every later result off by those bytes).
TEST(MarcLib, TruncatedCopiesReadEveryDataset)
{
  kittest::ErrorRecorder errors;
  for (const kittest::MarcForm& f : kittest::MarcForms()) {
    SCOPED_TRACE(f.name);
    const std::string bytes = kittest::MarcModelFile(f);
    TempDir tmp;
    for (size_t len = 0; len < bytes.size(); len += len < 200 ? 11 : 53) {
      const std::string path = tmp.Write("cut.t16", bytes.substr(0, len));
      Opened o;
      vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
      if (!o.lib->frame.open) continue;
      for (const std::string& n : o.Names()) {
        if (n.find(".EL:") == std::string::npos && n.find(".N:") == std::string::npos &&
            n.rfind("HIST.", 0) != 0)
          continue;
        // A rotation vector of arbitrary reals has no bound of its own.
        if (n.rfind("HIST.ROT_ANG", 0) == 0) continue;
        for (float v : o.Read<float>(n)) {
          EXPECT_GE(v, 0.f) << n << " at " << len;
          EXPECT_LE(v, 171.f) << n << " at " << len;
        }
      }
    }
  }
}

}  // namespace
