#include "vdm/vdm_MarcLib.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vsy/vsy_HashTable.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Gauss.h"
#include "vis/vis_GaussNode.h"
#include "vis/vis_ShapeFunc.h"

#include "DatasetAttrSupport.h"
#include "KitTestSupport.h"
#include "MarcPostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    // Its quadrilateral is of a two-dimensional type: dimension 2, and type 10's
    // two-dimensional code 3 beside the two fixed parameters.
    const std::vector<int> params = o.Read<int>("PARAMETER.INT.T");
    ASSERT_GE(params.size(), 14u);
    EXPECT_EQ((std::vector<int>{params[0], params[1], params[2], params[8], params[9], params[10],
                                params[11], params[13]}),
              (std::vector<int>{5, 4, 2, 6, 3, 3, 0, 27}));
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

// Element results of two trusses, whose type has one integration point, in records of
// two points: the first point's values go to both nodes and the second record is
// passed over. Under revision 12 a dropped element's values are read and passed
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
    kittest::MarcFirstIncrement(m, "load", 101, 0);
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
    EXPECT_EQ((std::vector<float>{s[0], s[6], s[12], s[18]}), (std::vector<float>{1, 1, 5, 5}));
    std::string vm;
    for (const std::string& n : o.Names())
      if (n.find("VONMISES") != std::string::npos) vm = n;
    EXPECT_EQ(o.Read<float>(vm), (std::vector<float>{10, 10, 50, 50}));
  }
}

// A post file of one element per listed Marc type on nodes of their own (node ids
// running from 1), with one post code (Stress xx) in every point record; records
// holds per element its records of maxpoints values.
struct TypedElement {
  int type, nodes;
};
std::string TypedElementsFile(const std::vector<TypedElement>& elems, int maxpoints,
                              const std::vector<int>& codes, int perrecord,
                              const std::vector<std::vector<float>>& records, int flagsform = 4)
{
  MarcPost m(kittest::MarcForms()[size_t(flagsform)]);
  m.Block(50100, "title");
  m.Text("rules", 70);
  int nodes = 0;
  for (const TypedElement& e : elems) nodes += e.nodes;
  MarcControl ctl;
  ctl.codes = int(codes.size());
  ctl.nodes = nodes;
  ctl.elements = int(elems.size());
  ctl.points = maxpoints;
  ctl.maxnodes = 8;
  ctl.revision = 12;
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  m.Block(50600, "element post codes");
  for (int c : codes) m.IntText(c, "Stress", 24);
  m.Block(50700, "elements");
  int next = 1;
  for (size_t k = 0; k < elems.size(); ++k) {
    std::vector<int> w = {int(k) + 1, elems[k].type, 0};
    for (int n = 0; n < 8; ++n) w.push_back(n < elems[k].nodes ? next + n : 0);
    next += elems[k].nodes;
    m.Ints(w);
  }
  m.Block(50800, "nodes");
  for (int k = 1; k <= nodes; ++k) {
    m.Ints({k});
    m.Floats({float(k), float(k % 3), float(k % 5)});
  }
  kittest::MarcFirstIncrement(m, "load", 101, 0);
  m.Block(52300, "element results");
  for (const auto& r : records) {
    EXPECT_EQ(r.size(), size_t(maxpoints * perrecord));
    m.Floats(r);
  }
  m.Block(53000, "tail");
  m.Ints({0});
  return m.Bytes();
}

// The natural coordinates of point i of the kit's rule of the shape, and the linear
// shape functions there.
std::vector<double> LinearAtPoint(int shape, int i, int n)
{
  double nat[3] = {}, f[3] = {1, 1, 1};
  std::vector<double> N(8, 0.0);
  if (shape == 1) {
    vis_Gauss1DPoint(1, i, n, &nat[0], &f[0]);
    vis_ShapeFuncLinedv(1, 2, nat[0], N.data(), nullptr);
  } else if (shape == 2 || shape == 3) {
    vis_Gauss2DPoint(1, shape, i, n, nat, f);
    vis_ShapeFuncSurfdv(1, shape, 2, 0, nat, N.data(), nullptr);
  } else {
    vis_Gauss3DPoint(shape, i, n, nat, f);
    vis_ShapeFuncdv(1, shape, 2, 0, 0, nat, N.data(), nullptr);
  }
  return N;
}

// Values at the points of a linear element, written in the solver's point order
// (record s holds the kit's point order[s]), come back at the nodes as the field they
// sample; a one-point triangle gives its value to every node and a rule whose points
// no kit rule has (a four-point hexahedron) the mean. Records past the rule's points
// are passed over. With the linear-expansion flag the fixed matrices apply to the
// two-point line, the four-point quadrilateral and the eight-point hexahedron.
TEST(MarcLib, ElementValuesReachTheNodesByTheTypesRule)
{
  struct Typed {
    int type, nodes, shape;
    std::vector<int> order;  // empty: not extrapolated
  };
  const std::vector<Typed> typed = {{3, 4, 3, {0, 1, 2, 3}},
                                    {7, 8, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
                                    {157, 4, 4, {3, 0, 1, 2}},
                                    {31, 2, 1, {0, 1}},
                                    {2, 3, 2, {}},
                                    {146, 8, 7, {}}};
  const auto nodal = [](int id) { return 0.5 * id + 1.0 + (id % 3) * 0.25; };
  std::vector<TypedElement> elems;
  std::vector<std::vector<float>> records;
  std::vector<std::vector<double>> nodevalues;  // as the reader should give them
  std::vector<std::vector<float>> written;
  int first = 1;
  for (const Typed& t : typed) {
    elems.push_back({t.type, t.nodes});
    std::vector<float> r(8, 999.f);
    std::vector<double> want(size_t(t.nodes));
    if (!t.order.empty()) {
      const int P = int(t.order.size());
      for (int s = 0; s < P; ++s) {
        const std::vector<double> N = LinearAtPoint(t.shape, t.order[size_t(s)], P);
        double v = 0;
        for (int n = 0; n < t.nodes; ++n) v += N[size_t(n)] * nodal(first + n);
        r[size_t(s)] = float(v);
      }
      for (int n = 0; n < t.nodes; ++n) want[size_t(n)] = nodal(first + n);
    } else if (t.type == 2) {
      r[0] = 4.5f;
      std::fill(want.begin(), want.end(), 4.5);
    } else {
      for (int s = 0; s < 4; ++s) r[size_t(s)] = float(s + 1);
      std::fill(want.begin(), want.end(), 2.5);
    }
    first += t.nodes;
    records.push_back(r);
    written.push_back(r);
    nodevalues.push_back(want);
  }
  TempDir tmp;
  const std::string path = tmp.Write("rules.t16", TypedElementsFile(elems, 8, {11}, 1, records));
  for (int fixed = 0; fixed < 2; ++fixed) {
    SCOPED_TRACE(fixed ? "fixed matrices" : "transfer matrices");
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0);
    if (fixed) vdm_DataFunSetFlags(o.df, 0x200000);
    const std::vector<float> s = o.Read<float>("S.EL:1:1");
    ASSERT_EQ(s.size(), size_t(6 * (first - 1)));
    size_t at = 0;
    for (size_t e = 0; e < typed.size(); ++e) {
      SCOPED_TRACE(typed[e].type);
      std::vector<double> want = nodevalues[e];
      const Typed& t = typed[e];
      if (fixed && (t.type == 3 || t.type == 7 || t.type == 31)) {
        const std::vector<int> near = t.type == 31  ? std::vector<int>{0, 1}
                                      : t.type == 3 ? std::vector<int>{0, 1, 3, 2}
                                                    : std::vector<int>{0, 1, 3, 2, 4, 5, 7, 6};
        const double diag = t.type == 31 ? 1.365 : t.type == 3 ? 1.5475 : 1.63875;
        const double other = t.type == 31 ? -0.365 : t.type == 3 ? -0.1825 : -0.09125;
        for (int n = 0; n < t.nodes; ++n) {
          double v = 0;
          for (int j = 0; j < t.nodes; ++j)
            v += (j == near[size_t(n)] ? diag : other) * written[e][size_t(j)];
          want[size_t(n)] = v;
        }
      }
      for (int n = 0; n < t.nodes; ++n, at += 6) {
        EXPECT_NEAR(s[at], want[size_t(n)], 2e-4) << "node " << n;
        for (size_t k = 1; k < 6; ++k) EXPECT_EQ(s[at + k], 0.f);
      }
    }
  }
  // A control block of fewer points than the rule asks for: the mean of those.
  std::vector<std::vector<float>> two = {{1, 3}};
  const std::string short2 = tmp.Write("short.t16", TypedElementsFile({{3, 4}}, 2, {11}, 1, two));
  Opened o;
  vdm_DataFunOpen(o.df, 0, short2.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0);
  const std::vector<float> s = o.Read<float>("S.EL:1:1");
  ASSERT_EQ(s.size(), 24u);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(s[size_t(6 * n)], 2.f);
}

// A shell result in two layers (codes 1011 and 2011) is one dataset of two sections
// per element, linked to its section dataset; with the integration-point flag a twin
// holds each layer's point values. A truss of one point follows the quadrilateral.
TEST(MarcLib, LayeredResultsAreSections)
{
  const std::vector<std::vector<float>> records = {
      {1, 10, 2, 20, 3, 30, 4, 40},  // quadrilateral: four points of two layers
      {5, 50, 99, 99, 99, 99, 99, 99}};
  TempDir tmp;
  const std::string path =
      tmp.Write("layers.t16", TypedElementsFile({{3, 4}, {9, 2}}, 4, {1011, 2011}, 2, records));
  for (int twin = 0; twin < 2; ++twin) {
    SCOPED_TRACE(twin ? "with points" : "nodes only");
    Opened o;
    if (twin) vdm_DataFunSetFlags(o.df, 0x800);
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0);
    const std::vector<std::string> names = o.Names();
    std::vector<std::string> results;
    for (const std::string& n : names)
      if (n.rfind("S.", 0) == 0 || n.rfind("ELEM.SECT", 0) == 0) results.push_back(n);
    EXPECT_EQ(results, twin ? (std::vector<std::string>{"ELEM.SECT.E:1", "S.EL:1:1", "S.EIP:1:1"})
                            : (std::vector<std::string>{"ELEM.SECT.E:1", "S.EL:1:1"}));
    EXPECT_EQ(o.Read<int>("ELEM.SECT.E:1"), (std::vector<int>{2, 2}));
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(o.df, &l);
    const auto at = std::find(names.begin(), names.end(), "S.EL:1:1");
    ASSERT_NE(at, names.end());
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(l, int(at - names.begin()), &ds);
    std::map<std::string, std::string> attrs;
    for (const auto& [k, v] : kittest::AttributeList(ds)) attrs[k] = v;
    EXPECT_EQ(attrs["Link.Section"], "ELEM.SECT.E:1");

    // Layer by layer, node by node: the quadrilateral's layers from their points,
    // then the truss's first point at both of its nodes in each layer.
    const std::vector<float> s = o.Read<float>("S.EL:1:1");
    ASSERT_EQ(s.size(), size_t((4 + 2) * 2 * 6));
    const float layer1[4] = {1, 2, 3, 4};
    for (int layer = 0; layer < 2; ++layer) {
      double pv[4], nv[4];
      for (int k = 0; k < 4; ++k) pv[k] = layer1[k] * (layer ? 10 : 1);
      double m[4 * 16];
      int st = 1;
      vis_GaussNodeMatrixSurf(1, 4, 3, 2, 0, m, &st);
      ASSERT_EQ(st, 0);
      vis_GaussNodeApplySurf(4, 4, 1, m, pv, nv);
      for (int n = 0; n < 4; ++n) EXPECT_NEAR(s[size_t((layer * 4 + n) * 6)], nv[n], 1e-4);
      for (int n = 0; n < 2; ++n)
        EXPECT_EQ(s[size_t(48 + (layer * 2 + n) * 6)], layer ? 50.f : 5.f);
    }
    if (!twin) continue;
    const std::vector<float> ip = o.Read<float>("S.EIP:1:1");
    ASSERT_EQ(ip.size(), size_t((4 + 1) * 2 * 6));
    for (int layer = 0; layer < 2; ++layer) {
      for (int pt = 0; pt < 4; ++pt)
        EXPECT_EQ(ip[size_t((layer * 4 + pt) * 6)], layer1[pt] * (layer ? 10.f : 1.f));
      EXPECT_EQ(ip[size_t(48 + layer * 6)], layer ? 50.f : 5.f);
    }
  }
}

// Nodal variables of complex form 4 (real and imaginary) and 5 (magnitude and phase)
// hold the first part for every node, then the second: each gives a pair of datasets
// linked as the kit pairs them, or, with complex storage asked for, one dataset whose
// values alternate between the two parts.
TEST(MarcLib, ComplexNodalValues)
{
  MarcPost m(kittest::MarcForms()[3]);
  m.Block(50100, "title");
  m.Text("harmonic", 70);
  MarcControl ctl;
  ctl.nodes = 2;
  ctl.elements = 1;
  ctl.maxnodes = 2;
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  m.Block(50700, "elements");
  m.Ints({1, 9, 0, 1, 2});
  m.Block(50800, "nodes");
  m.Ints({1});
  m.Floats({0, 0, 0});
  m.Ints({2});
  m.Floats({1, 0, 0});
  kittest::MarcFirstIncrement(m, "response", 1, 2);
  m.Block(52400, "nodal results");
  m.Ints({2, 0});
  const struct {
    const char* label;
    int code, layout, form;
    std::vector<float> values;
  } vars[] = {{"Displacement", 1, 3, 4, {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6}},
              {"Temperature", 14, 1, 5, {7, 8, 45, 90}}};
  for (const auto& v : vars) {
    m.Text(v.label, 48);
    std::vector<int> w(12, 0);
    w[0] = v.code;
    w[3] = v.layout;
    w[5] = v.form;
    w[6] = -1;
    m.Ints(w);
    m.Floats(v.values);
  }
  m.Block(53000, "tail");
  m.Ints({0});
  TempDir tmp;
  const std::string path = tmp.Write("harmonic.t16", m.Bytes());
  {
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0);
    std::vector<std::string> results;
    for (const std::string& n : o.Names())
      if (n.find(".N:") != std::string::npos) results.push_back(n);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], "D.N:1:1");
    EXPECT_EQ(results[1], "D.I.N:1:1");
    const std::string temp = results[2], phase = results[3];
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(o.df, &l);
    const std::vector<std::string> names = o.Names();
    auto attrs = [&](const std::string& name) {
      const auto it = std::find(names.begin(), names.end(), name);
      vdm_Dataset* ds = nullptr;
      if (it != names.end()) vdm_LibraryGetDataset(l, int(it - names.begin()), &ds);
      std::map<std::string, std::string> a;
      if (ds)
        for (const auto& [k, v] : kittest::AttributeList(ds)) a[k] = v;
      return a;
    };
    EXPECT_EQ(attrs("D.N:1:1")["Complex"], "Real");
    EXPECT_EQ(attrs("D.N:1:1")["Link.Complex"], "D.I.N:1:1");
    EXPECT_EQ(attrs("D.I.N:1:1")["Complex"], "Imaginary");
    EXPECT_EQ(attrs(temp)["Complex"], "Magnitude");
    EXPECT_EQ(attrs(temp)["Link.Complex"], phase);
    EXPECT_EQ(attrs(phase)["Complex"], "Phase");
    const std::vector<float> re = o.Read<float>("D.N:1:1"), im = o.Read<float>("D.I.N:1:1");
    EXPECT_EQ(re, (std::vector<float>{1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0}));
    EXPECT_EQ(im, (std::vector<float>{-1, -2, -3, 0, 0, 0, -4, -5, -6, 0, 0, 0}));
    EXPECT_EQ(o.Read<float>(temp), (std::vector<float>{7, 8}));
    EXPECT_EQ(o.Read<float>(phase), (std::vector<float>{45, 90}));
  }
  Opened o;
  vdm_DataFunSetFlags(o.df, 0x100000);
  vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0);
  std::vector<std::string> results;
  for (const std::string& n : o.Names())
    if (n.find(".N:") != std::string::npos) results.push_back(n);
  ASSERT_EQ(results.size(), 2u);
  const std::vector<std::string> names = o.Names();
  const int d = int(std::find(names.begin(), names.end(), results[0]) - names.begin());
  int64_t lrec = 0;
  int nrow, ncol, type = 0;
  char text[256];
  vdm_DataFunInqDataset(o.df, d, text, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(type, 6);
  ASSERT_EQ(lrec, 12);
  std::vector<float> v(size_t(2 * lrec), -7.f);
  vdm_DataFunReadDataset(o.df, d, v.data());
  EXPECT_EQ(v, (std::vector<float>{1, -1, 2, -2, 3, -3, 0, 0, 0, 0, 0, 0,
                                   4, -4, 5, -5, 6, -6, 0, 0, 0, 0, 0, 0}));
}

// One domain file of a two-domain job: its trusses (node ids as listed, node 2 shared)
// and one increment with a stress per element and a displacement per node.
std::string DomainFile(const std::vector<std::vector<int>>& trusses, const std::vector<int>& nodes,
                       float base)
{
  MarcPost m(kittest::MarcForms()[2]);
  m.Block(50100, "title");
  m.Text("split", 70);
  MarcControl ctl;
  ctl.codes = 1;
  ctl.nodes = int(nodes.size());
  ctl.elements = int(trusses.size());
  ctl.maxnodes = 2;
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  m.Block(50500, "domains");
  m.Ints({2, 0});
  m.Block(50600, "element post codes");
  m.IntText(11, "Stress xx", 24);
  m.Block(50700, "elements");
  for (const std::vector<int>& t : trusses) m.Ints({t[0], 9, 0, t[1], t[2]});
  m.Block(50800, "nodes");
  for (int id : nodes) {
    m.Ints({id});
    m.Floats({float(id), 0, 0});
  }
  kittest::MarcFirstIncrement(m, "load", 101, 1);
  m.Block(52300, "element results");
  for (size_t k = 0; k < trusses.size(); ++k) m.Floats({base + float(k)});
  m.Block(52400, "nodal results");
  m.Ints({1, 0});
  m.Text("Displacement", 48);
  std::vector<int> w(12, 0);
  w[0] = 1;
  w[3] = 3;
  w[6] = -1;
  m.Ints(w);
  std::vector<float> d;
  for (int id : nodes) d.insert(d.end(), {10.f * float(id), 0, 0});
  m.Floats(d);
  m.Block(53000, "tail");
  m.Ints({0});
  return m.Bytes();
}

// A job's file naming two domains opens 1job.t16 and 2job.t16 beside it: one mesh,
// one dataset per result with each domain's values; without the second file the first
// domain still opens and the open reports the missing one.
TEST(MarcLib, DomainFilesMakeOneModel)
{
  MarcPost job(kittest::MarcForms()[2]);
  job.Block(50100, "title");
  job.Text("split", 70);
  MarcControl ctl;
  job.Block(50200, "control");
  job.Ints(ctl.Words());
  job.Block(50500, "domains");
  job.Ints({2, 0});
  TempDir tmp;
  const std::string path = tmp.Write("job.t16", job.Bytes());
  tmp.Write("1job.t16", DomainFile({{1, 1, 2}}, {1, 2}, 5));
  const std::string second =
      tmp.Write("2job.t16", DomainFile({{2, 2, 3}, {3, 3, 4}}, {2, 3, 4}, 7));
  for (int both = 1; both >= 0; --both) {
    SCOPED_TRACE(both ? "both domains" : "second file missing");
    if (!both) std::remove(second.c_str());
    kittest::ErrorRecorder errors;
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    if (!both) {
      EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibOpen", 8, "Premature EOF"}));
      EXPECT_EQ(vdm_DataFunError(o.df), 8);
      EXPECT_EQ(o.Count(1), 2);
      const std::vector<float> d = o.Read<float>("D.N:1:1");
      ASSERT_EQ(d.size(), 12u);
      EXPECT_EQ((std::vector<float>{d[0], d[6]}), (std::vector<float>{10, 20}));
      continue;
    }
    ASSERT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
    EXPECT_EQ(o.Count(1), 4);
    EXPECT_EQ(o.Count(4), 3);
    const std::vector<float> s = o.Read<float>("S.EL:1:1");
    ASSERT_EQ(s.size(), 36u);
    EXPECT_EQ((std::vector<float>{s[0], s[6], s[12], s[18], s[24], s[30]}),
              (std::vector<float>{5, 5, 7, 7, 8, 8}));
    const std::vector<float> d = o.Read<float>("D.N:1:1");
    ASSERT_EQ(d.size(), 24u);
    EXPECT_EQ((std::vector<float>{d[0], d[6], d[12], d[18]}), (std::vector<float>{10, 20, 30, 40}));
  }
}

// Domain file d of a two-domain job remeshed once: first truss d on nodes d and d + 1
// with stress 10 d, then at increment 1 a mesh of trusses 2d - 1 and 2d on nodes 2d - 1 to
// 2d + 1 with stresses 100 d + 1 and 100 d + 2, before any header of its own.
std::string RemeshedDomainFile(int d)
{
  MarcPost m(kittest::MarcForms()[2]);
  m.Block(50100, "title");
  m.Text("split and remeshed", 70);
  for (int mesh = 0; mesh < 2; ++mesh) {
    if (mesh > 0) {
      m.Block(51701, "increment");
      m.Ints(kittest::MarcIncrementHeader(1, 1, 101, 0, 0));
    }
    const int trusses = mesh + 1, first = mesh == 0 ? d : 2 * d - 1;
    MarcControl ctl;
    ctl.codes = 1;
    ctl.nodes = trusses + 1;
    ctl.elements = trusses;
    ctl.maxnodes = 2;
    m.Block(50200, "control");
    m.Ints(ctl.Words());
    m.Block(50500, "domains");
    m.Ints({2, 0});
    m.Block(50600, "element post codes");
    m.IntText(11, "Stress xx", 24);
    m.Block(50700, "elements");
    for (int t = 0; t < trusses; ++t) m.Ints({first + t, 9, 0, first + t, first + t + 1});
    m.Block(50800, "nodes");
    for (int k = 0; k <= trusses; ++k) {
      m.Ints({first + k});
      m.Floats({float(first + k), float(mesh), 0});
    }
    if (mesh == 0) {
      kittest::MarcFirstIncrement(m, "load", 101, 0);
    } else {
      m.Block(51800, "step values");
      m.Floats({1.5f, 1, 0, 0, 0, 0});
    }
    m.Block(52300, "element results");
    for (int t = 0; t < trusses; ++t)
      m.Floats({mesh == 0 ? 10.f * float(d) : 100.f * float(d) + float(t + 1)});
  }
  m.Block(53000, "tail");
  m.Ints({0});
  return m.Bytes();
}

// Every domain file of a remeshed job holds its stretch of each mesh: the second
// domain's stretches join the root and the part of the second mesh, whose results
// before its own header belong to the increment it was made in.
TEST(MarcLib, DomainFilesOfARemeshedJobFillEveryPart)
{
  MarcPost job(kittest::MarcForms()[2]);
  job.Block(50100, "title");
  job.Text("split and remeshed", 70);
  MarcControl ctl;
  job.Block(50200, "control");
  job.Ints(ctl.Words());
  job.Block(50500, "domains");
  job.Ints({2, 0});
  TempDir tmp;
  const std::string path = tmp.Write("job.t16", job.Bytes());
  tmp.Write("1job.t16", RemeshedDomainFile(1));
  tmp.Write("2job.t16", RemeshedDomainFile(2));
  kittest::ErrorRecorder errors;
  Opened o;
  vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
  const std::vector<std::string> names = o.Names();
  ASSERT_EQ(names.back(), "REMESH.L:1");
  EXPECT_EQ((std::vector<int>{o.Count(1), o.Count(4)}), (std::vector<int>{3, 2}));
  std::vector<float> s = o.Read<float>("S.EL:1:1");
  ASSERT_EQ(s.size(), 24u);
  EXPECT_EQ((std::vector<float>{s[0], s[12]}), (std::vector<float>{10, 20}));

  vdm_DataFunLibDataset(o.df, 1, int(names.size()) - 1);
  EXPECT_EQ((std::vector<int>{o.Count(1), o.Count(4)}), (std::vector<int>{5, 4}));
  s = o.Read<float>("S.EL:2:1");
  ASSERT_EQ(s.size(), 48u);
  EXPECT_EQ((std::vector<float>{s[0], s[12], s[24], s[36]}),
            (std::vector<float>{101, 102, 201, 202}));
  // The node the two domains share is one node of the part.
  vis_Connect* c = nullptr;
  vdm_DataFunGetConnect(o.df, &c);
  ASSERT_NE(c, nullptr);
  int n = 0, second[2] = {}, third[2] = {};
  vis_ConnectElemNode(c, 2, &n, second);
  vis_ConnectElemNode(c, 3, &n, third);
  EXPECT_EQ(second[1], third[0]);
}

// A file remeshed twice: the first mesh of one truss, then at increments 1 and 2 a
// header with the remeshing flag and a new mesh of two and three trusses. Each mesh
// has its stress and time; the second mesh's first results come before any header
// of its own and belong to increment 1.
std::string RemeshedFile()
{
  MarcPost m(kittest::MarcForms()[4]);
  m.Block(50100, "title");
  m.Text("remeshed", 70);
  for (int mesh = 0; mesh < 3; ++mesh) {
    if (mesh > 0) {
      m.Block(51701, "increment");
      m.Ints(kittest::MarcIncrementHeader(1, mesh, 101, 0, 0));
    }
    const int trusses = mesh + 1;
    MarcControl ctl;
    ctl.codes = 1;
    ctl.nodes = trusses + 1;
    ctl.elements = trusses;
    ctl.maxnodes = 2;
    m.Block(50200, "control");
    m.Ints(ctl.Words());
    m.Block(50600, "element post codes");
    m.IntText(11, "Stress xx", 24);
    m.Block(50700, "elements");
    for (int t = 1; t <= trusses; ++t) m.Ints({t, 9, 0, t, t + 1});
    m.Block(50800, "nodes");
    for (int k = 1; k <= trusses + 1; ++k) {
      m.Ints({k});
      m.Floats({float(k), float(mesh), 0});
    }
    if (mesh == 0) {
      kittest::MarcFirstIncrement(m, "start", 101, 0);
    } else {
      m.Block(51800, "step values");
      m.Floats({float(mesh) + 0.5f, 1, 0, 0, 0, 0});
    }
    m.Block(52300, "element results");
    for (int t = 1; t <= trusses; ++t) m.Floats({10.f * float(mesh) + float(t)});
  }
  m.Block(53000, "tail");
  m.Ints({0});
  return m.Bytes();
}

// The root library ends with one library dataset per further mesh, carrying its
// time; entering one makes every call work on that mesh, and going back returns to
// the first.
TEST(MarcLib, RemeshedMeshesArePartsBehindLibraryDatasets)
{
  TempDir tmp;
  const std::string path = tmp.Write("remesh.t16", RemeshedFile());
  kittest::ErrorRecorder errors;
  Opened o;
  vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
  std::vector<std::string> names = o.Names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(names.end() - 3, names.end())),
            (std::vector<std::string>{"S.EL:1:1", "REMESH.L:1", "REMESH.L:2"}));
  EXPECT_EQ(o.Count(1), 2);
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(o.df, &l);
  const int second = int(names.size()) - 1;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(l, second, &ds);
  std::map<std::string, std::string> attrs;
  for (const auto& [k, v] : kittest::AttributeList(ds)) attrs[k] = v;
  EXPECT_EQ(attrs["Time"], std::to_string(2.5f));
  std::vector<double> buf(4);
  vdm_DataFunReadDataset(o.df, second, buf.data());
  EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibReadDataset", 8,
                                   "idst= " + std::to_string(second) + " is a library dataset"}));
  EXPECT_EQ(vdm_DataFunError(o.df), 8);

  vdm_DataFunLibDataset(o.df, 1, second);
  EXPECT_EQ(o.Count(1), 4);
  EXPECT_EQ(o.Count(4), 3);
  names = o.Names();
  EXPECT_EQ(names.back(), "S.EL:3:1");
  const std::vector<float> s = o.Read<float>("S.EL:3:1");
  ASSERT_EQ(s.size(), 36u);
  EXPECT_EQ((std::vector<float>{s[0], s[12], s[24]}), (std::vector<float>{21, 22, 23}));
  vdm_DataFunLibDataset(o.df, 3, 0);
  EXPECT_EQ(o.Count(1), 2);
  vdm_DataFunLibDataset(o.df, 1, second - 1);
  EXPECT_EQ(o.Count(1), 3);
  const std::vector<std::string> first = o.Names();
  EXPECT_EQ(first.back(), "S.EL:2:1");
  vdm_DataFunLibDataset(o.df, 2, 0);
  EXPECT_EQ(o.Count(1), 2);
  vdm_DataFunLibDataset(o.df, 1, 0);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibLibDataset", 8, "Dataset is not library"}));
  vdm_DataFunLibDataset(o.df, 4, 0);
  EXPECT_EQ(errors.Last(), (Report{"vdm_MarcLibLibDataset", 2, "oper= 4"}));
  vdm_DataFunError(o.df);
  // Close forgets the parts; the library opens again from the start.
  vdm_DataFunClose(o.df);
  vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
  ASSERT_EQ(vdm_DataFunError(o.df), 0);
  EXPECT_EQ(o.Names().back(), "REMESH.L:2");
}

// A deformable contact body's master side by the shape of its first element: the
// ten free faces of two hexahedra sharing one, the four edges of a quadrilateral in a
// two-dimensional part, each truss itself; the pairs are declared with the model.
TEST(MarcLib, ContactBodiesTakeTheirMastersFromTheirSetsShape)
{
  struct Case {
    const char* name;
    int type, nodes, elements;
    std::vector<std::vector<int>> conn;
    int kind, entities, sides;
  };
  const Case cases[] = {
      {"hexahedra", 7, 12, 2, {{1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 9, 10, 11, 12}}, 3, 2, 10},
      {"quadrilateral", 3, 4, 1, {{1, 2, 3, 4}}, 2, 1, 4},
      {"trusses", 9, 3, 2, {{1, 2}, {2, 3}}, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarcPost m(kittest::MarcForms()[2]);
    m.Block(50100, "title");
    m.Text("contact", 70);
    MarcControl ctl;
    ctl.nodes = c.nodes;
    ctl.elements = c.elements;
    ctl.maxnodes = 8;
    ctl.bodies = 1;
    m.Block(50200, "control");
    m.Ints(ctl.Words());
    m.Block(50700, "elements");
    for (size_t e = 0; e < c.conn.size(); ++e) {
      std::vector<int> w = {int(e) + 1, c.type, 0};
      for (int k = 0; k < 8; ++k)
        w.push_back(size_t(k) < c.conn[e].size() ? c.conn[e][size_t(k)] : 0);
      m.Ints(w);
    }
    m.Block(50800, "nodes");
    for (int k = 1; k <= c.nodes; ++k) {
      m.Ints({k});
      m.Floats({float((k - 1) % 2), float(((k - 1) / 2) % 2), float((k - 1) / 4)});
    }
    m.Block(51400, "contact bodies");
    m.Ints({1, 0, 1, 0});
    m.Text("block", 24);
    m.Floats({0, 0, 0, 0, 0, 0});
    m.Ints({c.elements});
    std::vector<int> ids;
    for (int e = 1; e <= c.elements; ++e) ids.push_back(e);
    m.Ints(ids);
    m.Block(53000, "tail");
    m.Ints({0});
    TempDir tmp;
    const std::string path = tmp.Write("contact.t16", m.Bytes());
    kittest::ErrorRecorder errors;
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    ASSERT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
    void* held = nullptr;
    vsy_HashTableLookup(o.lib->cpair, 1, &held);
    auto* pair = static_cast<vis_CPair*>(held);
    ASSERT_NE(pair, nullptr);
    int mast = 0, slave = -1, nument = 0, sides = 0;
    vis_CPairInq(pair, &mast, &slave);
    vis_CPairMasterNum(pair, &nument, &sides);
    EXPECT_EQ((std::vector<int>{mast, slave, nument, sides}),
              (std::vector<int>{c.kind, 0, c.entities, c.sides}));
    char name[81] = "";
    vis_CPairGetName(pair, name);
    EXPECT_STREQ(name, "block");
    const std::vector<std::string> names = o.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "CONT.T:1"), names.end());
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
  kittest::MarcFirstIncrement(m, "turn", 101, 0);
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

// Prefixes of the model open or fail with a code, and every dataset they declare
// reads without a value the whole file does not hold (a binary file cut inside its
// last word once put every later result off by those bytes). One form of each family
// is cut here: the two byte orders and the two exponent letters differ only inside
// the reader of words and fields, whose cuts of every form the parse tests take.
TEST(MarcLib, TruncatedCopiesReadEveryDataset)
{
  kittest::ErrorRecorder errors;
  for (const char* form : {"formattedD", "binaryBE", "framedLE"}) {
    const auto& forms = kittest::MarcForms();
    const auto found = std::find_if(forms.begin(), forms.end(), [&](const kittest::MarcForm& f) {
      return f.name == std::string(form);
    });
    ASSERT_NE(found, forms.end()) << form;
    const kittest::MarcForm& f = *found;
    SCOPED_TRACE(f.name);
    const std::string bytes = kittest::MarcModelFile(f);
    TempDir tmp{TempDir::InMemory{}};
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

// The table of contents of a library and of every part behind its library datasets:
// per dataset its name, values, rows, columns and data type.
std::string Listing(const Opened& o)
{
  std::string text;
  const auto part = [&](const char* title) {
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(o.df, &l);
    int n = 0;
    if (l) vdm_LibraryGetNumDatasets(l, &n);
    text += std::string(title) + "\n";
    for (int i = 0; i < n; ++i) {
      char name[256], line[400];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
      std::snprintf(line, sizeof line, "  %s %lld %d %d %d\n", name, static_cast<long long>(lrec),
                    nrow, ncol, type);
      text += line;
    }
    return n;
  };
  const int n = part("root");
  std::vector<int> nested;
  vdm_Library* l = nullptr;
  vdm_DataFunGetLibrary(o.df, &l);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(l, i, &ds);
    void* lib = nullptr;
    if (ds) vdm_DatasetGetLibPtr(ds, &lib);
    if (lib) nested.push_back(i);
  }
  for (int i : nested) {
    vdm_DataFunLibDataset(o.df, 1, i);
    part(("part " + std::to_string(i)).c_str());
    vdm_DataFunLibDataset(o.df, 3, 0);
  }
  return text;
}

// The tables of contents of the fixtures against the listings kept with the tests:
// the model in every form, the twice remeshed file, a decomposed job and a decomposed
// job remeshed once. A change in what is declared, its names or its sizes shows here.
TEST(MarcLib, TablesOfContentsOfTheFixtures)
{
  TempDir tmp;
  std::vector<std::pair<std::string, std::string>> jobs;
  for (const kittest::MarcForm& f : kittest::MarcForms())
    jobs.emplace_back(
        std::string("model ") + f.name,
        tmp.Write(std::string("model_") + f.name + ".t16", kittest::MarcModelFile(f)));
  jobs.emplace_back("remeshed", tmp.Write("remesh.t16", RemeshedFile()));
  MarcPost job(kittest::MarcForms()[2]);
  job.Block(50100, "title");
  job.Text("split", 70);
  MarcControl ctl;
  job.Block(50200, "control");
  job.Ints(ctl.Words());
  job.Block(50500, "domains");
  job.Ints({2, 0});
  tmp.Write("1split.t16", DomainFile({{1, 1, 2}}, {1, 2}, 5));
  tmp.Write("2split.t16", DomainFile({{2, 2, 3}, {3, 3, 4}}, {2, 3, 4}, 7));
  jobs.emplace_back("domains", tmp.Write("split.t16", job.Bytes()));
  tmp.Write("1both.t16", RemeshedDomainFile(1));
  tmp.Write("2both.t16", RemeshedDomainFile(2));
  jobs.emplace_back("remeshed domains", tmp.Write("both.t16", job.Bytes()));
  std::string listing, model;
  for (const auto& [title, path] : jobs) {
    kittest::ErrorRecorder errors;
    Opened o;
    vdm_DataFunOpen(o.df, 0, path.c_str(), 27);
    EXPECT_EQ(vdm_DataFunError(o.df), 0) << title << ": " << errors.Last();
    // Every form of the model lists the same; the first one's listing stands for them.
    const std::string one = Listing(o);
    if (title.rfind("model ", 0) == 0) {
      if (!model.empty()) {
        EXPECT_EQ(one, model) << title;
        continue;
      }
      model = one;
    }
    listing += "== " + (model == one ? std::string("model") : title) + "\n" + one;
  }
  const std::string golden = std::string(PX_SOURCE_DIR) + "/tests/data/fekit/marc/toc.golden";
  std::FILE* f = std::fopen(golden.c_str(), "rb");
  std::string want;
  if (f) {
    char buf[4096];
    for (size_t k; (k = std::fread(buf, 1, sizeof buf, f)) > 0;) want.append(buf, k);
    std::fclose(f);
  }
  EXPECT_EQ(listing, want) << "the listings as they are now:\n" << listing;
}

}  // namespace
