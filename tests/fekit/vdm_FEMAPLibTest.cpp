#include "MeshQuerySupport.h"
#include "vdm/vdm_FEMAPLib.h"

#include "DatasetAttrSupport.h"
#include "common/FemapNeutralFixture.h"
#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_FEMAPLibio.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;
using neufixture::NeuElem;
using neufixture::NeuNode;
using neufixture::NeuValue;
using neufixture::NeuVector;
using neufixture::NeuWriter;

// An opened library with its operation table.
struct FemapOpen {
  vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  int err = 0;

  explicit FemapOpen(const std::string& path, int flags = 0)
  {
    vdm_FEMAPLibDataFun(lib, df);
    if (flags) vdm_DataFunSetFlags(df, flags);
    vdm_DataFunOpen(df, 0, path.c_str(), 37);
    err = vdm_DataFunError(df);
  }
  ~FemapOpen()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_FEMAPLibEnd(lib);
  }
  vis_Connect* Mesh() const
  {
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(df, &c);
    return c;
  }
  std::vector<std::string> Names() const
  {
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(df, &l);
    int n = 0;
    vdm_LibraryGetNumDatasets(l, &n);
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
  int Find(const std::string& name) const
  {
    const std::vector<std::string> names = Names();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
  }
  vdm_Dataset* Dataset(int idst) const
  {
    vdm_Library* l = nullptr;
    vdm_DataFunGetLibrary(df, &l);
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(l, idst, &ds);
    return ds;
  }
  // The values of a dataset (complex pairs as two), each -7 before the read.
  template <typename T>
  std::vector<T> Read(const std::string& name) const
  {
    const int i = Find(name);
    if (i < 0) return {};
    int64_t lrec = 0;
    int nrow, ncol, type;
    char text[256];
    vdm_DataFunInqDataset(df, i, text, &lrec, &nrow, &ncol, &type);
    std::vector<T> v(size_t(lrec) * (type == 6 ? 2 : 1), T(-7));
    vdm_DataFunReadDataset(df, i, v.data());
    return v;
  }
  std::vector<float> Floats(const std::string& name) const { return Read<float>(name); }
  std::vector<int> Ints(const std::string& name) const { return Read<int>(name); }
  std::string Attr(const std::string& name, const std::string& att) const
  {
    const int i = Find(name);
    if (i < 0) return "<no dataset>";
    for (const auto& a : kittest::AttributeList(Dataset(i)))
      if (a.first == att) return a.second;
    return "<none>";
  }
};

int ElemAssoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// Nodes 1..n along x at ids 101, 102, ...
std::vector<NeuNode> LineOfNodes(int n)
{
  std::vector<NeuNode> nodes;
  for (int i = 0; i < n; ++i) nodes.push_back({101 + i, 0, 0, double(i), 0.5 * i, 0.0});
  return nodes;
}

TEST(FEMAPLib, FrameRulesAndDepartures)
{
  ErrorRecorder errors;
  {
    vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
    ASSERT_NE(lib, nullptr);
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_FEMAPLibDataFun(lib, df);
    kittest::ExpectLibFrameBinding(df, 37);
    ErrorRecorder again;
    int count = -1;
    vdm_DataFunGetNumEntities(df, 1, &count);
    EXPECT_EQ(count, 0);
    vdm_DataFunClose(df);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibClose", 8, "Library not open"}));
    EXPECT_EQ(vdm_DataFunError(df), 8);
    vdm_DataFunSetStatus(df, 2);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibSetStatus", 1, "status= 2"}));
    vdm_DataFunAppend(df, "other.neu", 37);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibAppend", 8, "filename= other.neu, type= 37"}));
    vdm_DataFunOpen(df, 0, "x.neu", 36);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibOpen", 2, "type= 36"}));
    EXPECT_EQ(lib->frame.open, 0);
    vdm_DataFunOpen(df, 1, "x.neu", 37);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibOpen", 8, "Multiple domains not supported"}));
    // A file that cannot be opened leaves the library open with nothing read.
    vdm_DataFunOpen(df, 0, "/nonexistent/x.neu", 37);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibOpen", 6, "filename= /nonexistent/x.neu"}));
    EXPECT_EQ(lib->frame.open, 37);
    vdm_DataFunError(df);
    vdm_DataFunClose(df);
    EXPECT_EQ(vdm_DataFunError(df), 0);
    vdm_DataFunEnd(df);
    vdm_FEMAPLibEnd(lib);
  }
  errors.Clear();
  vdm_FEMAPLibEnd(vdm_FEMAPLibBegin());
  EXPECT_EQ(errors.Count(), 0u);
}

// Every topology row: shape, order, node list in kit order, associations.
TEST(FEMAPLib, ElementsOfEveryTopology)
{
  struct Case {
    const char* what;
    NeuElem elem;
    int count;  // kit elements made (0: skipped)
    int shape, maxi;
    std::vector<int> nodes;  // node ids in kit order, first element
    int feature;
  };
  const std::vector<Case> cases = {
      {"2-node line", {1, 7, 1, 0, {101, 102}, {}, {}}, 1, 1, 2, {101, 102}, 4},
      {"3-node line", {1, 7, 2, 1, {101, 102, 103}, {}, {}}, 1, 1, 3, {101, 103, 102}, 4},
      {"triangle", {1, 7, 17, 2, {101, 102, 103}, {}, {}}, 1, 2, 2, {101, 102, 103}, 2},
      {"6-node triangle",
       {1, 7, 18, 3, {101, 102, 103, 0, 104, 105, 106}, {}, {}},
       1,
       2,
       3,
       {101, 102, 103, 104, 105, 106},
       2},
      {"quadrilateral",
       {1, 7, 17, 4, {101, 102, 103, 104}, {}, {}},
       1,
       3,
       2,
       {101, 102, 103, 104},
       2},
      {"8-node quadrilateral",
       {1, 7, 18, 5, {101, 102, 103, 104, 105, 106, 107, 108}, {}, {}},
       1,
       3,
       3,
       {101, 102, 103, 104, 105, 106, 107, 108},
       2},
      {"tetrahedron",
       {1, 7, 25, 6, {101, 102, 103, 0, 104}, {}, {}},
       1,
       4,
       2,
       {101, 102, 103, 104},
       -1},
      {"wedge",
       {1, 7, 25, 7, {101, 102, 103, 0, 104, 105, 106}, {}, {}},
       1,
       6,
       2,
       {101, 102, 103, 104, 105, 106},
       -1},
      {"hexahedron",
       {1, 7, 25, 8, {101, 102, 103, 104, 105, 106, 107, 108}, {}, {}},
       1,
       7,
       2,
       {101, 102, 103, 104, 105, 106, 107, 108},
       -1},
      {"point", {1, 7, 27, 9, {101}, {}, {}}, 1, 0, 1, {101}, 13},
      {"10-node tetrahedron",
       {1, 7, 26, 10, {101, 102, 103, 0, 104, 0, 0, 0, 105, 106}, {107, 0, 108, 109, 110}, {}},
       1,
       4,
       3,
       {101, 102, 103, 104, 105, 106, 107, 108, 109, 110},
       -1},
      {"15-node wedge",
       {1,
        7,
        26,
        11,
        {101, 102, 103, 0, 104, 105, 106, 0, 107, 108},
        {109, 0, 110, 111, 112, 0, 113, 114, 115},
        {}},
       1,
       6,
       3,
       {101, 102, 103, 104, 105, 106, 107, 108, 109, 113, 114, 115, 110, 111, 112},
       -1},
      {"20-node brick",
       {1,
        7,
        26,
        12,
        {101, 102, 103, 104, 105, 106, 107, 108, 109, 110},
        {111, 112, 113, 114, 115, 116, 117, 118, 119, 120},
        {}},
       1,
       7,
       3,
       {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
        111, 112, 117, 118, 119, 120, 113, 114, 115, 116},
       -1},
      {"rigid list", {1, 7, 29, 13, {101, 102, 103}, {}, {}}, 1, 0, 3, {101, 102, 103}, 10},
      {"slide line", {1, 7, 33, 15, {}, {}, {{101, 102, 103}}}, 2, 1, 2, {101, 102}, 14},
      {"multi-list", {1, 7, 34, 15, {}, {}, {{101, 102}, {103}}}, 1, 0, 3, {101, 102, 103}, 11},
      {"topology 16", {1, 7, 1, 16, {101, 102}, {}, {}}, 0, 0, 0, {}, 0},
      {"topology 17", {1, 7, 1, 17, {101, 102}, {}, {}}, 0, 0, 0, {}, 0},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A second, plain element keeps the model valid when the first is skipped.
    NeuWriter w;
    w.Header("<NULL>", "4.4")
        .Nodes(LineOfNodes(20))
        .Elements({c.elem, {900, 7, 1, 0, {101, 102}, {}, {}}});
    FemapOpen o(tmp.Write("e.neu", w.Text()));
    ASSERT_EQ(o.err, 0);
    vis_Connect* m = o.Mesh();
    int numelem = 0;
    vdm_DataFunGetNumEntities(o.df, 4, &numelem);
    ASSERT_EQ(numelem, c.count + 1);
    if (!c.count) continue;
    int shape, maxi, maxj, maxk;
    vis_ConnectTopology(m, 1, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(maxi, c.maxi);
    std::vector<int> ids;
    for (int n : kittest::MeshNodes(m, 1)) ids.push_back(100 + n);
    EXPECT_EQ(ids, c.nodes);
    EXPECT_EQ(ElemAssoc(m, VIS_USERID, 1), 1);
    if (c.feature >= 0) EXPECT_EQ(ElemAssoc(m, 0, 1), c.feature);
    if (c.elem.topo <= 12) {
      EXPECT_EQ(ElemAssoc(m, 37, 1), c.elem.topo);
      EXPECT_EQ(ElemAssoc(m, 2, 1), 7);
      EXPECT_EQ(ElemAssoc(m, 4, 1), c.shape <= 3 ? -20 : 0);
    }
  }
}

TEST(FEMAPLib, ModelBlocksThroughTheDatasets)
{
  TempDir tmp;
  for (bool crlf : {false, true}) {
    SCOPED_TRACE(crlf ? "CR LF" : "LF");
    NeuWriter w;
    w.crlf = crlf;
    w.fortran = true;
    const double origin[3] = {10, 0, 0}, none[3] = {0, 0, 0}, turned[3] = {0, 0, 90};
    std::vector<NeuNode> nodes = LineOfNodes(4);
    nodes[1].defcs = 5;  // cylindrical: r 2, theta 90, z 1
    nodes[1].x = 2, nodes[1].y = 90, nodes[1].z = 1;
    nodes[3].defcs = 6;  // spherical: r 1, theta 0, phi 0 (the last node)
    nodes[3].x = 1, nodes[3].y = 0, nodes[3].z = 0;
    w.Header("A model title   ", "11.0")
        .Unknown(402)
        .CoordSys(5, 1, "cyl", origin, none)
        .CoordSys(6, 2, "sph", none, turned)
        .Nodes(nodes)
        .Unknown(601)
        .Elements({{7, 3, 17, 4, {101, 102, 103, 104}, {}, {}}, {8, 3, 1, 0, {103, 104}, {}, {}}})
        .Group(3, "left side", {101, 102, 999}, {8})
        .Constraints(1, {{101, 1, 1, 1, 0, 0, 0}, {104, 0, 0, 0, 1, 1, 1}})
        .NodeList(1, 42, {{102, 103}, {101, 0}});
    FemapOpen o(tmp.Write("m.neu", w.Text()));
    ASSERT_EQ(o.err, 0);
    int nn = 0, ne = 0;
    vdm_DataFunGetNumEntities(o.df, 1, &nn);
    vdm_DataFunGetNumEntities(o.df, 4, &ne);
    EXPECT_EQ(nn, 4);
    EXPECT_EQ(ne, 2);
    vis_Connect* m = o.Mesh();
    double x[3];
    int n = 2;
    vis_ConnectCoordsdv(m, 1, &n, x);
    EXPECT_NEAR(x[0], 10.0, 1e-9);
    EXPECT_NEAR(x[1], 2.0, 1e-9);
    EXPECT_NEAR(x[2], 1.0, 1e-9);
    n = 4;
    vis_ConnectCoordsdv(m, 1, &n, x);
    EXPECT_NEAR(x[0], 0.0, 1e-9);  // turned by 90 degrees about z
    EXPECT_NEAR(x[1], 1.0, 1e-9);
    EXPECT_NEAR(x[2], 0.0, 1e-9);
    n = 3;
    vis_ConnectCoordsdv(m, 1, &n, x);
    EXPECT_DOUBLE_EQ(x[0], 2.0);  // 'D' exponents
    EXPECT_DOUBLE_EQ(x[1], 1.0);
    const std::vector<std::string> names = o.Names();
    for (const char* want : {"X.N", "CSYS.T", "GLOB.T", "SET.NODE.T:3", "SET.ELEM.T:3"})
      EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    EXPECT_EQ(o.Ints("SET.NODE.T:3"), (std::vector<int>{1, 2}));
    EXPECT_EQ(o.Ints("SET.ELEM.T:3"), (std::vector<int>{2}));
    // Parameters: integers 2, 3 and 9; the texts.
    const std::vector<int> pint = o.Ints("PARAMETER.INT.T");
    ASSERT_EQ(pint.size(), 200u);
    EXPECT_EQ(pint[2], 3);
    EXPECT_EQ(pint[3], 6);
    EXPECT_EQ(pint[9], 37);
    EXPECT_EQ(std::count(pint.begin(), pint.end(), 0), 197);
    const int h = o.Find("PARAMETER.HOL.T");
    ASSERT_GE(h, 0);
    std::vector<char> hol(200, 'x');
    vdm_DataFunReadDataset(o.df, h, hol.data());
    EXPECT_EQ(std::string(hol.data()), "A model title");
    EXPECT_EQ(std::string(hol.data() + 80), "FEMAP");
    EXPECT_EQ(std::string(hol.data() + 96), "11.00000");
    // Node list 1 as association 34.
    int v = 0;
    for (int i = 1; i <= 3; ++i) {
      vis_ConnectNodeAssoc(m, 34, 1, &i, &v);
      EXPECT_EQ(v, 42) << i;
    }
    n = 4;
    vis_ConnectNodeAssoc(m, 34, 1, &n, &v);
    EXPECT_EQ(v, 0);
    // The constraint set makes a restraint case.
    bool rest = false;
    for (const std::string& s : names) rest = rest || s.rfind("REST", 0) == 0;
    EXPECT_TRUE(rest);
  }
}

TEST(FEMAPLib, OpenFailures)
{
  TempDir tmp;
  ErrorRecorder errors;
  {
    NeuWriter w;
    w.Header("<NULL>", "4.4").Nodes(LineOfNodes(2));
    errors.Clear();
    FemapOpen o(tmp.Write("n.neu", w.Text()));
    EXPECT_EQ(o.err, 8);
    EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibOpen", 8,
                                     "No nodes or elements defined; the file ends at line 10 "
                                     "(byte 120)"}));
  }
  {
    NeuWriter w;
    w.Nodes(LineOfNodes(2)).Elements({{5, 1, 1, 0, {101, 777}, {}, {}}});
    FemapOpen o(tmp.Write("u.neu", w.Text()));
    EXPECT_EQ(o.err, 8);
    EXPECT_EQ(errors.Last().message,
              "Undefined element connection, element= 5, index= 1, node= 777");
  }
  {
    // An element id below 1 stops the reading; what was read stays.
    NeuWriter w;
    w.Nodes(LineOfNodes(3))
        .Elements({{5, 1, 1, 0, {101, 102}, {}, {}}, {0, 1, 1, 0, {102, 103}, {}, {}}});
    errors.Clear();
    FemapOpen o(tmp.Write("z.neu", w.Text()));
    EXPECT_EQ(errors.All().front(), (Report{"vdm_FEMAPLibOpen", 6, "Element= 0 not valid"}));
    int ne = 0;
    vdm_DataFunGetNumEntities(o.df, 4, &ne);
    EXPECT_EQ(ne, 1);
    EXPECT_GE(o.Find("X.N"), 0);
  }
}

struct ResultFile {
  NeuWriter w;
  ResultFile(bool v10 = false)
  {
    std::vector<NeuNode> nodes = LineOfNodes(8);
    w.Header("Results", v10 ? "10.3" : "8.2")
        .Nodes(nodes)
        .Elements({{11, 1, 17, 4, {101, 102, 103, 104}, {}, {}},
                   {12, 1, 18, 5, {101, 102, 103, 104, 105, 106, 107, 108}, {}, {}}});
  }
};

// A vector record cut after its id line: the title cannot be read; reading
// stops there and the vectors before it make their datasets.
TEST(FEMAPLib, AnUnreadableVectorTitleStopsTheReading)
{
  TempDir tmp;
  ResultFile f;
  f.w.OutputSet(1, "s", 1, 0).Vectors({{1, 1, "Temperature", {}, 7, 0, {{101, 2}}}});
  std::string text = f.w.Text();
  text.resize(text.size() - std::string("   -1\n").size());
  text += "1,2,1,\n   -1\n   -1\n   403\n9999,0,0,1,46,0,0,0,0,0,0,1.,1.,1.,0,\n   -1\n";
  ErrorRecorder errors;
  FemapOpen o(tmp.Write("cut.neu", text));
  EXPECT_EQ(errors.All().at(0), (Report{"vdm_FEMAPLibOpen", 6, "Invalid string in blockid= 451"}));
  EXPECT_EQ(o.Floats("TEMP.N:1").at(0), 2.f);
  int nn = 0;
  vdm_DataFunGetNumEntities(o.df, 1, &nn);
  EXPECT_EQ(nn, 8);  // the nodes after the cut are not read
}

// A file of a block of every kind the reader reads or passes over, its output set at time
// `time`.
std::string FemapEveryBlockKind(double time)
{
  NeuWriter w;
  const double none[3] = {0, 0, 0};
  w.Header("Cut", "8.2")
      .Unknown(402)
      .CoordSys(5, 1, "cyl", none, none)
      .Nodes(LineOfNodes(4))
      .Unknown(601)
      .Elements({{7, 3, 17, 4, {101, 102, 103, 104}, {}, {}}})
      .Group(3, "left side", {101, 102}, {7})
      .Constraints(1, {{101, 1, 1, 1, 0, 0, 0}})
      .NodeList(1, 42, {{102, 103}})
      .OutputSet(1, "s", 1, time)
      .Vectors({{1, 1, "Temperature", {}, 7, 0, {{101, 2}, {102, 3}}}});
  return w.Text();
}

// A file that ends inside any block (header, unknown blocks such as properties and
// materials, systems, nodes, elements, groups, constraints, node lists, output sets and
// vectors) is refused naming the block, at every byte from its id line to its closing
// delimiter; one that ends on a whole line after a block closed (before the next block's
// id) is no cut: it opens, or says that it holds no elements yet; one that ends inside the
// next block's opening delimiter, or in the blanks of its id line, is refused naming where.
TEST(FEMAPLib, ACutInsideEveryBlockKindIsRefusedNamingItAndACutBetweenBlocksIsNot)
{
  TempDir tmp{TempDir::InMemory{}};
  const std::string whole = FemapEveryBlockKind(0);
  struct Block {
    int id;
    size_t inside, close;  // after the id line; the closing delimiter
  };
  std::vector<Block> blocks;
  for (size_t at = whole.find("   -1\n"); at != std::string::npos;) {
    const size_t idLine = at + 6;
    const size_t idEnd = whole.find('\n', idLine);
    if (idEnd == std::string::npos) break;
    const int id = std::atoi(whole.c_str() + idLine);
    const size_t close = whole.find("\n   -1\n", idEnd) + 1;
    blocks.push_back({id, idEnd + 1, close});
    at = whole.find("   -1\n", close + 6);
  }
  std::vector<int> ids;
  for (const Block& b : blocks) ids.push_back(b.id);
  ASSERT_EQ(ids, (std::vector<int>{100, 402, 405, 403, 601, 404, 408, 506, 514, 450, 451}));
  std::map<int, int> refused;
  int between = 0, begun = 0;
  bool elementsRead = false;
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.id);
    for (size_t len = b.inside; len < b.close + 5; ++len) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      FemapOpen o(tmp.Write("cut.neu", whole.substr(0, len)));
      ASSERT_EQ(o.err, 12) << errors.Last().message;
      ASSERT_EQ(errors.Last(), (Report{"vdm_FEMAPLibOpen", 12,
                                       "End of file inside blockid= " + std::to_string(b.id)}));
      ++refused[b.id];
    }
    elementsRead |= b.id == 404;
    // Cut after the closing delimiter (its line end or not), inside a comment after it and
    // after the next block's opening one: the blocks read so far are the model. Cut inside
    // the opening delimiter (its blanks and its minus sign) or in the blanks of the id line
    // after it: refused naming where the file ends.
    const size_t opening = std::min(whole.size(), whole.find("   -1\n", b.close + 6));
    const size_t last = std::min(whole.size(), whole.find_first_not_of(' ', opening + 6));
    for (size_t len = b.close + 5; len <= last; ++len) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      const std::string kept = whole.substr(0, len);
      FemapOpen o(tmp.Write("cut.neu", kept));
      const std::string line = kept.substr(kept.rfind('\n') + 1);
      if (!line.empty() && (line.find_first_not_of(' ') == line.npos || line == "   -")) {
        ASSERT_EQ(errors.Last(),
                  (Report{"vdm_FEMAPLibOpen", 12,
                          "End of file at byte " + std::to_string(len) +
                              " inside the delimiter that opens the block after blockid= " +
                              std::to_string(b.id)}));
        ++begun;
      } else if (elementsRead) {
        ASSERT_EQ(o.err, 0) << errors.Last().message;
      } else {
        // the message names where the file ends: the last line, a line end or not
        const std::string kept = whole.substr(0, len);
        const long long lines =
            std::count(kept.begin(), kept.end(), '\n') + (kept.back() == '\n' ? 0 : 1);
        ASSERT_EQ(errors.Last(),
                  (Report{"vdm_FEMAPLibOpen", 8,
                          "No nodes or elements defined; the file ends at line " +
                              std::to_string(lines) + " (byte " + std::to_string(len) + ")"}));
      }
      ++between;
    }
  }
  for (const Block& b : blocks) EXPECT_GT(refused[b.id], 5) << b.id;
  EXPECT_GE(between, 11);
  EXPECT_EQ(begun, 10 * 7);  // 1 to 3 blanks, a minus sign, 3 blanks of the id line
}

// A block without its closing delimiter, another block after it: the next block's opening
// delimiter closes it, and that block's id line and data are then lines between blocks.
// The open says which line it passed over and after which block, or reads the file as the
// whole one; the last block without it is refused as cut; a whole block left out is another
// valid file, which opens without a word.
TEST(FEMAPLib, ABlockWithoutItsClosingDelimiterIsNeverReadSilentlyAsAnotherFile)
{
  TempDir tmp{TempDir::InMemory{}};
  const std::string whole = FemapEveryBlockKind(0.1);
  // What an open gives: its code and words, and every dataset's name and attributes.
  const auto open = [&](const std::string& text, std::string* said) {
    ErrorRecorder errors;
    FemapOpen o(tmp.Write("cut.neu", text));
    std::string out = "code " + std::to_string(o.err);
    if (o.err == 0)
      for (const std::string& name : o.Names()) {
        out += "\n" + name;
        for (const auto& a : kittest::AttributeList(o.Dataset(o.Find(name))))
          out += " " + a.first + "=" + a.second;
      }
    said->clear();
    for (const Report& r : errors.All())
      if (!r.message.empty()) *said += r.message + "\n";
    return out;
  };
  std::string said;
  const std::string today = open(whole, &said);
  ASSERT_EQ(said, "");
  // the blocks' closing delimiters: the delimiter lines that follow a block's data
  std::vector<std::pair<int, size_t>> closings;  // the block, where its closing line begins
  for (size_t at = whole.find("   -1\n"); at != std::string::npos;) {
    const size_t idEnd = whole.find('\n', at + 6);
    const int id = std::atoi(whole.c_str() + at + 6);
    const size_t close = whole.find("\n   -1\n", idEnd) + 1;
    closings.push_back({id, close});
    at = whole.find("   -1\n", close + 6);
  }
  ASSERT_EQ(closings.size(), 11u);
  int warned = 0;
  for (size_t k = 0; k < closings.size(); ++k) {
    const int id = closings[k].first;
    SCOPED_TRACE(id);
    const std::string text =
        whole.substr(0, closings[k].second) + whole.substr(closings[k].second + 6);
    const std::string got = open(text, &said);
    if (k + 1 == closings.size()) {
      EXPECT_EQ(said, "End of file inside blockid= " + std::to_string(id) + "\n");
      continue;
    }
    // silent, the file reads as the whole one; else the open, or its refusal, names the next
    // block's id line as the line passed over
    if (said.empty()) {
      EXPECT_EQ(got, today);
      continue;
    }
    const long idLine = std::count(text.begin(), text.begin() + long(closings[k].second), '\n') + 2;
    const std::string stray =
        "ine " + std::to_string(idLine) + " (\"" + std::to_string(closings[k + 1].first) +
        "\") after blockid= " + std::to_string(id) +
        " passed over: blockid= " + std::to_string(id) + " may lack its closing delimiter";
    if (got.rfind("code 0\n", 0) == 0)
      EXPECT_EQ(said,
                "L" + stray + ", and a block be lost, filename= " + tmp.File("cut.neu") + "\n");
    else
      EXPECT_NE(said.find("; l" + stray + "; the file ends at line"), std::string::npos) << said;
    ++warned;
  }
  EXPECT_GE(warned, 5);
  // a whole block left out, delimiters and all: another valid file
  for (size_t k = 0; k + 1 < closings.size(); ++k) {
    const int id = closings[k].first;
    if (id != 402 && id != 601 && id != 408 && id != 514) continue;
    SCOPED_TRACE(id);
    const size_t from = whole.rfind("   -1\n", closings[k].second - 1);
    const std::string text = whole.substr(0, from) + whole.substr(closings[k].second + 6);
    EXPECT_EQ(open(text, &said).substr(0, 7), "code 0\n");
    EXPECT_EQ(said, "");
  }
}

// A value whose exponent is cut off is not a number: it is not read as its mantissa (a
// thousand times the value written) nor as 0, the read of its vector is refused naming the
// file, the line and the field; a whole one with a 'D' exponent still reads.
TEST(FEMAPLib, AValueWithACutExponentIsNotANumber)
{
  TempDir tmp;
  ResultFile f;
  f.w.OutputSet(1, "s", 1, 0).Vectors({{1, 1, "Temperature", {}, 7, 0, {{101, 2}, {102, 3}}}});
  std::string text = f.w.Text();
  const size_t other = text.find("102,3,");
  ASSERT_NE(other, std::string::npos);
  text.replace(other, 6, "102,-1.6822835417413664D-02,");
  {
    ErrorRecorder errors;
    FemapOpen o(tmp.Write("whole.neu", text));
    ASSERT_EQ(o.err, 0) << errors.Last().message;
    const std::vector<float> t = o.Floats("TEMP.N:1");
    EXPECT_FLOAT_EQ(t.at(0), 2.f);
    EXPECT_FLOAT_EQ(t.at(1), -0.016822835f);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  }
  const size_t at = text.find("101,2,");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 6, "101,-1.6822835417413664D-,");
  const int line = int(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
  ErrorRecorder errors;
  FemapOpen o(tmp.Write("number.neu", text));
  ASSERT_EQ(o.err, 0) << errors.Last().message;
  o.Floats("TEMP.N:1");
  EXPECT_EQ(errors.Last(),
            (Report{"vdm_FEMAPLibReadDataset", 12,
                    "Not a number, BLOCK 451= -1.6822835417413664D-, line= " +
                        std::to_string(line) + ", field= 2, filename= " + tmp.File("number.neu")}));
}

TEST(FEMAPLib, OutputVectorsBecomeDatasets)
{
  TempDir tmp;
  struct Case {
    const char* what;
    int atype;
    std::vector<NeuVector> vectors;
    std::string name;                 // the dataset checked
    std::vector<float> values;        // its values (first entity's record, or all)
    std::vector<std::string> absent;  // datasets that must not exist
    std::string attr, attrvalue;      // one attribute checked
  };
  const std::vector<Case> cases = {
      {"displacement from its components",
       1,
       {{1, 1, "Total Translation", {2, 3, 4}, 7, 0, {{101, 9}}},
        {1, 2, "T1 Translation", {2}, 7, 0, {{101, 1}, {555, 8}}},
        {1, 3, "T2 Translation", {3}, 7, 0, {{101, 2}}},
        {1, 4, "T3 Translation", {4}, 7, 0, {{101, 3}}},
        {1, 5, "Total Rotation", {6, 7, 8}, 7, 0, {}},
        {1, 6, "R1 Rotation", {6}, 7, 0, {{101, 4}}},
        {1, 7, "R2 Rotation", {7}, 7, 0, {{101, 5}}},
        {1, 8, "R3 Rotation", {8}, 7, 0, {{101, 6}}}},
       "D.N:1",
       {1, 2, 3, 4, 5, 6},
       {},
       "Time",
       "0.5"},
      {"solid stresses in one dataset",
       1,
       {{1, 1, "Solid X Normal Stress", {}, 8, 0, {{11, 1}, {12, 7}}},
        {1, 2, "Solid Y Normal Stress", {}, 8, 0, {{11, 2}}},
        {1, 3, "Solid Z Normal Stress", {}, 8, 0, {{11, 3}}},
        {1, 4, "Solid XY Shear Stress", {}, 8, 0, {{11, 4}}},
        {1, 5, "Solid YZ Shear Stress", {}, 8, 0, {{11, 5}}},
        {1, 6, "Solid ZX Shear Stress", {}, 8, 0, {{11, 6}}}},
       "S.E:1",
       {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0},
       {},
       "Title",
       "<none>"},
      {"unknown title",
       2,
       {{1, 1, "Some Odd Result Name", {}, 7, 0, {{102, 2.5}}}},
       "",
       {0, 2.5},
       {},
       "Contents",
       "Some Odd Result Name"},
      {"unknown title with the name's separators",
       1,
       {{1, 1, "Max. S: a,b [x]", {}, 7, 0, {{102, 2.5}}}},
       "UNKNOWN.[Max  S  a b].N:1",
       {0, 2.5},
       {},
       "Contents",
       "Max. S: a,b [x]"},
      {"two component ids, none its own",
       1,
       {{1, 1, "Unnamed", {2, 3}, 7, 0, {{101, 1}}},
        {1, 2, "Part A", {2}, 7, 0, {}},
        {1, 3, "Part B", {3}, 7, 0, {}}},
       "",
       {},
       {},
       "",
       ""},
      {"temperature in a transient set",
       3,
       {{1, 1, "Temperature", {}, 7, 0, {{101, 20}, {108, 80}}}},
       "TEMP.N:1",
       {20, 0, 0, 0, 0, 0, 0, 80},
       {},
       "Time",
       "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultFile f;
    f.w.OutputSet(1, "Set one", c.atype, 0.5).Vectors(c.vectors);
    FemapOpen o(tmp.Write("r.neu", f.w.Text()));
    ASSERT_EQ(o.err, 0);
    const std::vector<std::string> names = o.Names();
    std::string name = c.name;
    if (name.empty())
      for (const std::string& s : names)
        if (s.find(".N:1") != std::string::npos && s.rfind("X.", 0) != 0) name = s;
    if (c.what == std::string("two component ids, none its own")) {
      // The two part vectors and the whole are datasets of their own, each with its
      // title and its values.
      int results = 0;
      for (const std::string& s : names) results += s.find(":1") != std::string::npos;
      EXPECT_EQ(results, 3);
      EXPECT_EQ(o.Attr("UNKNOWN.[Unnamed].N:1", "Contents"), "Unnamed");
      EXPECT_EQ(o.Floats("UNKNOWN.[Unnamed].N:1").at(0), 1.f);
      continue;
    }
    ASSERT_NE(o.Find(name), -1) << name;
    if (!c.values.empty()) {
      std::vector<float> v = o.Floats(name);
      v.resize(c.values.size());
      EXPECT_EQ(v, c.values);
    }
    if (!c.attr.empty()) {
      const std::string got = o.Attr(name, c.attr);
      if (c.attrvalue != "<none>")
        EXPECT_EQ(got.substr(0, c.attrvalue.size()), c.attrvalue);
      else if (c.attr == "Title")
        EXPECT_EQ(got, "<none>");  // made in the second pass
    }
    EXPECT_EQ(o.Names().size(), names.size());
  }
}

TEST(FEMAPLib, ComplexPairsKeptApartOrWhole)
{
  TempDir tmp;
  ResultFile f;
  f.w.OutputSet(1, "Freq", 2, 12.5)
      .Vectors({{1, 5, "Temperature", {}, 7, 0, {{101, 3}}},
                {1, 10000005, "Temperature", {}, 7, 0, {{101, 45}}}});
  const std::string path = tmp.Write("c.neu", f.w.Text());
  {
    FemapOpen o(path);
    ASSERT_EQ(o.err, 0);
    const std::vector<std::string> names = o.Names();
    int temps = 0;
    for (const std::string& s : names) temps += s.rfind("TEMP", 0) == 0;
    EXPECT_EQ(temps, 2);
    EXPECT_EQ(o.Attr("TEMP.N:1", "Complex"), "Magnitude");
    EXPECT_EQ(o.Attr("TEMP.N:1", "Frequency").substr(0, 4), "12.5");
  }
  {
    FemapOpen o(path, 0x100000);
    ASSERT_EQ(o.err, 0);
    const int i = o.Find("TEMP.N:1");
    ASSERT_GE(i, 0);
    const std::vector<float> v = o.Floats("TEMP.N:1");
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[0], 3.f);
    EXPECT_EQ(v[1], 45.f);
    EXPECT_EQ(v[2], 0.f);
  }
}

TEST(FEMAPLib, ElementNodeValuesAndMidsides)
{
  TempDir tmp;
  ResultFile f;
  std::vector<NeuVector> v = {{1, 1, "Plate Top VonMises Stress", {}, 8, 3, {}}};
  // Components 2..5: the four corner nodes of each element.
  for (int k = 0; k < 4; ++k) {
    v[0].comps.push_back(2 + k);
    v.push_back({1, 2 + k, "corner", {2 + k}, 8, 3, {{11, double(k + 1)}, {12, 10.0 * (k + 1)}}});
  }
  f.w.OutputSet(1, "S", 1, 0).Vectors(v);
  FemapOpen o(tmp.Write("en.neu", f.w.Text()));
  ASSERT_EQ(o.err, 0);
  std::string name;
  for (const std::string& s : o.Names())
    if (s.rfind("S.", 0) == 0) name = s;
  ASSERT_FALSE(name.empty());
  const std::vector<float> x = o.Floats(name);
  // 4 + 8 element nodes, one section (top) per element.
  ASSERT_EQ(x.size(), 12u);
  EXPECT_EQ(std::vector<float>(x.begin(), x.begin() + 4), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<float>(x.begin() + 4, x.end()),
            (std::vector<float>{10, 20, 30, 40, 15, 25, 35, 25}));
  EXPECT_EQ(o.Attr(name, "Link.Section"), "ELEM.SECT.E");
  EXPECT_EQ(o.Ints("ELEM.SECT.E"), (std::vector<int>{1, 1}));
}

TEST(FEMAPLib, AValueAtANodeTheElementLacks)
{
  TempDir tmp;
  ResultFile f;
  std::vector<NeuVector> v = {{1, 1, "Solid Von Mises Stress", {}, 8, 3, {}}};
  for (int k = 0; k < 6; ++k) {
    v[0].comps.push_back(2 + k);
    v.push_back({1, 2 + k, "n", {2 + k}, 8, 3, {{11, 1.0}}});
  }
  f.w.OutputSet(1, "S", 1, 0).Vectors(v);
  FemapOpen o(tmp.Write("bad.neu", f.w.Text()));
  ASSERT_EQ(o.err, 0);
  ErrorRecorder errors;
  std::string name;
  for (const std::string& s : o.Names())
    if (s.rfind("S.", 0) == 0) name = s;
  o.Floats(name);
  EXPECT_EQ(errors.Last(),
            (Report{"vdm_FEMAPLibReadDataset", 12, "Result at node= 5 for element= 11"}));
}

// A UTF-16 title line as a wide-text writer puts it: each character and the
// line end in two bytes.
std::string WideLine(const std::u16string& text)
{
  std::string bytes;
  for (char16_t c : text + u"\r\n") {
    bytes += char(c & 0xff);
    bytes += char(c >> 8);
  }
  return bytes;
}

TEST(FEMAPLib, ResultSetsEdgeCases)
{
  TempDir tmp;
  {
    // Two sets with the same quantity; version 10 vector headers; analysis
    // type 0 reads as a time.
    ResultFile f(true);
    f.w.OutputSet(1, "one", 0, 0.25).OutputSet(7, "seven", 2, 3.5);
    f.w.Vectors(
        {{1, 1, "Temperature", {}, 7, 0, {{101, 1}}}, {7, 1, "Temperature", {}, 7, 0, {{101, 7}}}},
        true);
    FemapOpen o(tmp.Write("two.neu", f.w.Text()));
    ASSERT_EQ(o.err, 0);
    EXPECT_EQ(o.Floats("TEMP.N:1")[0], 1.f);
    EXPECT_EQ(o.Floats("TEMP.N:7")[0], 7.f);
    EXPECT_EQ(o.Attr("TEMP.N:1", "Time").substr(0, 4), "0.25");
    EXPECT_EQ(o.Attr("TEMP.N:7", "Frequency").substr(0, 3), "3.5");
    // Mode 1: a node the vector does not give stays undefined.
    vdm_DataFunSetMode(o.df, 1, 1);
    const std::vector<int> bits = o.Ints("TEMP.N:1");
    EXPECT_NE(bits[0], -1);
    EXPECT_EQ(bits[1], -1);
    vdm_DataFunSetMode(o.df, 1, 0);
    EXPECT_EQ(o.Floats("TEMP.N:1")[1], 0.f);
  }
  {
    // Bar stress points: one slice per point, the axial stress in each.
    ResultFile f;
    f.w.OutputSet(1, "bars", 1, 0)
        .Vectors({{1, 1, "Bar EndA Axial Stress", {}, 8, 0, {{11, 10}}},
                  {1, 2, "Bar EndA Pt1 Bend Stress", {}, 8, 0, {{11, 1}}},
                  {1, 3, "Bar EndA Pt2 Bend Stress", {}, 8, 0, {{11, 2}, {12, 5}}}});
    FemapOpen o(tmp.Write("bar.neu", f.w.Text()));
    ASSERT_EQ(o.err, 0);
    const std::vector<float> v = o.Floats("S.E:1");
    ASSERT_EQ(v.size(), 24u);
    EXPECT_EQ(v[0], 11.f);
    EXPECT_EQ(v[6], 12.f);
    EXPECT_EQ(v[18], 5.f);
    EXPECT_EQ(o.Attr("S.E:1", "Link.Section"), "ELEM.SECT.E");
    EXPECT_EQ(o.Ints("ELEM.SECT.E"), (std::vector<int>{2, 2}));
  }
  {
    // Wide titles get numbers of their own; a component id naming a vector
    // of another set is passed over; a set id of two thousand million.
    ResultFile f;
    f.w.OutputSet(2000000000, "big", 1, 0);
    std::string text = f.w.Text();
    NeuWriter v;
    v.Vectors({{2000000000, 1, "@WIDE1@", {}, 7, 0, {{101, 4}}},
               {2000000000, 2, "@WIDE2@", {}, 7, 0, {{102, 5}}},
               {2000000000, 3, "@WIDE1@", {}, 7, 0, {{103, 6}}},
               {2000000000, 5, "Temperature", {5}, 7, 0, {{101, 9}}},
               {2000000000, 6, "Total Translation", {44, 5, 0}, 7, 0, {}}});
    std::string vectors = v.Text();
    for (int k = 0; k < 2; ++k)
      vectors.replace(vectors.find("@WIDE1@\n"), 8, WideLine(u"Temp\u00e9rature"));
    vectors.replace(vectors.find("@WIDE2@\n"), 8, WideLine(u"Druck"));
    FemapOpen o(tmp.Write("wide.neu", text + vectors));
    ASSERT_EQ(o.err, 0);
    std::vector<std::string> wide;
    for (const std::string& s : o.Names())
      if (s.find("Quantity-") != std::string::npos) wide.push_back(s);
    ASSERT_EQ(wide.size(), 2u) << ::testing::PrintToString(o.Names());
    EXPECT_NE(wide[0].find("Quantity-1"), std::string::npos);
    EXPECT_NE(wide[1].find("Quantity-2"), std::string::npos);
    EXPECT_EQ(o.Attr(wide[0], "Contents"), "Quantity-1");
    const std::vector<float> first = o.Floats(wide[0]);
    EXPECT_EQ(std::vector<float>(first.begin(), first.begin() + 3), (std::vector<float>{4, 0, 6}));
    EXPECT_EQ(o.Floats(wide[1])[1], 5.f);
    const std::vector<float> d = o.Floats("D.N:2000000000");
    ASSERT_EQ(d.size(), 48u);
    EXPECT_EQ(d[1], 9.f);  // vector 5 at position 1; id 44 names nothing
    EXPECT_EQ(d[0], 0.f);
    EXPECT_EQ(o.Find("TEMP.N:2000000000"), -1);
  }
}

// A progress function that interrupts at once stops Open at its first
// progress point: open, no error.
TEST(FEMAPLib, InterruptStopsOpen)
{
  TempDir tmp;
  ResultFile f;
  const std::string path = tmp.Write("i.neu", f.w.Text());
  vdm_FEMAPLib* lib = vdm_FEMAPLibBegin();
  vdm_FEMAPLibSetFunction(
      lib, 2, [](void* l, void*) { vdm_FEMAPLibInterrupt(static_cast<vdm_FEMAPLib*>(l)); },
      nullptr);
  ErrorRecorder errors;
  vdm_FEMAPLibOpen(lib, 0, path.c_str(), 37);
  EXPECT_EQ(lib->frame.open, 37);
  EXPECT_EQ(vdm_FEMAPLibError(lib), 0);
  int phase = 0;
  vdm_FEMAPLibGetInteger(lib, 1, &phase);
  EXPECT_EQ(phase, 1);
  char text[VDM_LIBFRAME_TEXT];
  vdm_FEMAPLibGetString(lib, 2, text);
  EXPECT_STREQ(text, "blockid= 100");
  EXPECT_EQ(errors.Count(), 0u);
  vdm_FEMAPLibEnd(lib);
}

TEST(FEMAPLib, QuantityTableRows)
{
  EXPECT_EQ(vdm_FEMAPLibNumQuantities(), 201);
  struct Row {
    const char* title;
    int root, nqual, q0, q1;
    const char* text;
    int vclass, position, section;
  };
  const Row rows[] = {
      {"Displacement", 1, 0, 0, 0, "", 6, 0, 0},
      {"R3 Rotation", 1, 0, 0, 0, "", 6, 3, 0},
      {"T3 Rotation", 4, 0, 0, 0, "", 6, 2, 0},
      {"Contact Pressure", 19, 1, 63, 0, "", 1, 0, 0},
      {"Plate Bot MaxShear Stress", 35, 2, 26, 52, "", 1, 0, -1},
      {"Plate Top Fiber", 28, 0, 0, 0, "Fiber", 1, 0, -2},
      {"Bar EndB Pt3 Bend Stress", 35, 0, 0, 0, "", 6, 0, 3},
      {"Plate TopXY Stress +Cross", 35, 0, 0, 0, "+Cross", 6, 3, -2},
      {"Plate Y TransShear Force", 94, 0, 0, 0, "", 8, 7, 0},
      {"VELOCITY AT ELEMS T", 4, 0, 0, 0, "T", 1, 0, 0},
      {"Gap Slip W Displacement", 1, 2, 85, 63, "", 3, 2, 0},
      {"Plate Mid IntPrin Stress", 35, 1, 27, 0, "", 1, 0, -3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    const vdm_FEMAPLibQuantity* q = vdm_FEMAPLibFindQuantity(r.title);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->root, r.root);
    EXPECT_EQ(q->nqual, r.nqual);
    EXPECT_EQ(q->qual[0], r.q0);
    EXPECT_EQ(q->qual[1], r.q1);
    EXPECT_STREQ(q->text, r.text);
    EXPECT_EQ(q->vclass, r.vclass);
    EXPECT_EQ(q->position, r.position);
    EXPECT_EQ(q->section, r.section);
  }
  EXPECT_EQ(vdm_FEMAPLibFindQuantity("solid von mises STRESS"),
            vdm_FEMAPLibFindQuantity("Solid Von Mises Stress"));
  EXPECT_EQ(vdm_FEMAPLibFindQuantity("T1 Translation"), nullptr);
  EXPECT_STREQ(vdm_FEMAPLibGetQuantity(0)->title, "Displacement");
  EXPECT_STREQ(vdm_FEMAPLibGetQuantity(200)->title, "Plate Mid IntPrin Stress");
  EXPECT_EQ(vdm_FEMAPLibGetQuantity(201), nullptr);
}

TEST(FEMAPLibio, CommentLinesBetweenBlocksAndFortranExponents)
{
  TempDir tmp;
  // A skipped block leaves its closing delimiter for NextBlock, which then
  // meets the comment where a block id stands.
  const std::string text =
      "   -1\n   601\n1,2,\n   -1\n$COM between\n   -1\n   403\n"
      "1,0,0,1,46,0,0,0,0,0,0,1.8717250000000001D+02,-2.5d-01,3.0E+00,0,\n   -1\n";
  vdm_FEMAPLibio* p = vdm_FEMAPLibioBegin();
  int st = 1, id = 0;
  vdm_FEMAPLibioOpen(p, tmp.Write("c.neu", text).c_str(), &st);
  ASSERT_EQ(st, 0);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 601);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, -1);  // the comment: an unknown block, not the end
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 403);
  double xyz[3];
  vdm_FEMAPLibioGetDoubles(p, 1, 11, 3, xyz);
  EXPECT_DOUBLE_EQ(xyz[0], 187.17250000000001);
  EXPECT_DOUBLE_EQ(xyz[1], -0.25);
  EXPECT_DOUBLE_EQ(xyz[2], 3.0);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 0);
  vdm_FEMAPLibioEnd(p);
}

// A UTF-16 line ends in a line feed and a zero byte; the line after it reads
// its fields from its first character.
TEST(FEMAPLibio, TheLineAfterAWideLine)
{
  TempDir tmp;
  const std::string text = "   -1\n   451\n" + WideLine(u"W") + "17,4,\n   -1\n";
  vdm_FEMAPLibio* p = vdm_FEMAPLibioBegin();
  int st = 1, id = 0;
  vdm_FEMAPLibioOpen(p, tmp.Write("w.neu", text).c_str(), &st);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 451);
  char title[300];
  EXPECT_GT(vdm_FEMAPLibioGetText(p, 1, title), 0);
  EXPECT_EQ(title[0], 'W');
  int v[2] = {0, 0};
  EXPECT_EQ(vdm_FEMAPLibioGetInts(p, 2, 0, 2, v), 0);
  EXPECT_EQ(v[0], 17);
  EXPECT_EQ(v[1], 4);
  vdm_FEMAPLibioEnd(p);
}

TEST(FEMAPLib, RealFilesOpenWithTheirCatalogueFacts)
{
  const std::string model = neufixture::NeuRealFile("f16-aero.neu");
  if (!std::ifstream(model).good()) GTEST_SKIP() << model << " is not there";
  {
    FemapOpen o(model);
    ASSERT_EQ(o.err, 0);
    int nn = 0, ne = 0;
    vdm_DataFunGetNumEntities(o.df, 1, &nn);
    vdm_DataFunGetNumEntities(o.df, 4, &ne);
    EXPECT_EQ(nn, 3378);
    EXPECT_EQ(ne, 1512);
    vis_Connect* m = o.Mesh();
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    int idlo = 1 << 30, idhi = 0;
    for (int n = 1; n <= nn; ++n) {
      double x[3];
      vis_ConnectCoordsdv(m, 1, &n, x);
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], x[k]), hi[k] = std::max(hi[k], x[k]);
      int id = 0;
      vis_ConnectNodeAssoc(m, VIS_USERID, 1, &n, &id);
      idlo = std::min(idlo, id);
      idhi = std::max(idhi, id);
    }
    EXPECT_EQ(idlo, 1001);
    EXPECT_EQ(idhi, 10502);
    EXPECT_NEAR(lo[0], 8.0, 1e-3);
    EXPECT_NEAR(hi[0], 566.72, 5e-3);
    EXPECT_NEAR(lo[1], 0.0, 1e-3);
    EXPECT_NEAR(hi[1], 197.57, 5e-3);
    EXPECT_NEAR(lo[2], -50.46, 5e-3);
    EXPECT_NEAR(hi[2], 126.5, 5e-3);
    int elo = 1 << 30, ehi = 0;
    for (int e = 1; e <= ne; ++e) {
      int shape, maxi, maxj, maxk;
      vis_ConnectTopology(m, e, &shape, &maxi, &maxj, &maxk);
      ASSERT_EQ(shape, 3) << e;
      const int id = ElemAssoc(m, VIS_USERID, e);
      elo = std::min(elo, id);
      ehi = std::max(ehi, id);
      ASSERT_EQ(ElemAssoc(m, 0, e), 2);
    }
    EXPECT_EQ(elo, 1001);
    EXPECT_EQ(ehi, 9014);
    const int h = o.Find("PARAMETER.HOL.T");
    std::vector<char> hol(200, 'x');
    vdm_DataFunReadDataset(o.df, h, hol.data());
    EXPECT_EQ(std::string(hol.data()), "");  // "<NULL>"
    EXPECT_EQ(std::string(hol.data() + 96), "7.000000");
  }
  const std::string results = neufixture::NeuRealFile("all_elem_test_giv_eb.neu");
  ErrorRecorder errors;
  FemapOpen o(results);
  EXPECT_EQ(o.err, 8);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FEMAPLibOpen", 8,
                                   "No nodes or elements defined; the file ends at line 6703 "
                                   "(byte 262786)"}));
  EXPECT_EQ(o.lib->frame.open, 37);
  vdm_DataFunClose(o.df);
  EXPECT_EQ(vdm_DataFunError(o.df), 0);
}

// Cuts of the real model file open or fail cleanly, never with more nodes than the whole;
// one in the blanks of a delimiter is refused naming the byte.
TEST(FEMAPLib, TruncatedRealFile)
{
  const std::string model = neufixture::NeuRealFile("f16-aero.neu");
  std::ifstream in(model, std::ios::binary);
  if (!in.good()) GTEST_SKIP() << model << " is not there";
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TempDir tmp{TempDir::InMemory{}};
  ErrorRecorder quiet;
  for (int k = 1; k < 24; ++k) {
    const size_t n = whole.size() * size_t(k) / 24 + size_t(k % 7);
    FemapOpen o(tmp.Write("cut.neu", whole.substr(0, n)));
    int nn = 0;
    vdm_DataFunGetNumEntities(o.df, 1, &nn);
    EXPECT_LE(nn, 3378);
    const std::vector<float> x = o.Floats("X.N");
    if (o.err == 0) EXPECT_EQ(x.size(), 3u * size_t(nn));
  }
  // Cut in the blanks of the delimiter that opens the second element block, after the
  // comment before it: it opened with the first block's elements alone and no word.
  const size_t blanks = whole.find("\n   -1\n   404\n", 1000000) + 4;
  ErrorRecorder errors;
  FemapOpen o(tmp.Write("cut.neu", whole.substr(0, blanks)));
  EXPECT_EQ(o.err, SYS_ERROR_FORMAT);
  EXPECT_EQ(errors.Last().message,
            "End of file at byte " + std::to_string(blanks) +
                " inside the delimiter that opens the block after blockid= 404");
}

// A run of zero bytes in the real model (no text line holds one) is refused naming the
// line and block, where the node block went on over the zeroed delimiter and the element
// block after a comment was passed over as part of it: 1984 of 3378 nodes, 496 of 1512
// elements and no word.
TEST(FEMAPLib, ZeroBytesInTheRealFileAreRefusedNamingTheLine)
{
  const std::string model = neufixture::NeuRealFile("f16-aero.neu");
  std::ifstream in(model, std::ios::binary);
  if (!in.good()) GTEST_SKIP() << model << " is not there";
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TempDir tmp{TempDir::InMemory{}};
  // The delimiter ending the nodes and the comment after it; the delimiter and the id of
  // the element block after the comment.
  for (const size_t at : {size_t(613739), size_t(613783)}) {
    SCOPED_TRACE(at);
    std::string bytes = whole;
    bytes.replace(at, 16, 16, '\0');
    const std::string path = tmp.Write("zeroed.neu", bytes);
    ErrorRecorder errors;
    FemapOpen o(path);
    EXPECT_EQ(o.err, SYS_ERROR_FORMAT);
    const int line = int(std::count(bytes.begin(), bytes.begin() + long(at), '\n')) + 1;
    EXPECT_EQ(errors.Last().message, "A zero byte in a text line, BLOCK 403= , line= " +
                                         std::to_string(line) + ", field= 1, filename= " + path);
  }
}

// Every prefix of a fixture with model and results opens or fails cleanly,
// and every dataset it declares reads.
TEST(FEMAPLib, TruncatedCopies)
{
  TempDir tmp{TempDir::InMemory{}};
  ResultFile f(true);
  std::vector<NeuVector> v = {{1, 1, "Total Translation", {2, 3, 4}, 7, 0, {{101, 1}}},
                              {1, 2, "T1 Translation", {2}, 7, 0, {{101, 1}, {102, 2}}},
                              {1, 3, "T2 Translation", {3}, 7, 0, {{101, 1}}},
                              {1, 4, "T3 Translation", {4}, 7, 0, {{101, 1}}},
                              {1, 20000009, "Solid Von Mises Stress", {}, 8, 0, {{11, 2}}},
                              {1, 30000009, "Solid Von Mises Stress", {}, 8, 0, {{11, 3}}}};
  f.w.OutputSet(1, "S", 10, 1)
      .Vectors(v, true)
      .Group(1, "g", {101}, {11})
      .Constraints(2, {{101, 1, 0, 1, 0, 1, 0}})
      .NodeList(0, 5, {{101, 104}});
  const std::string whole = f.w.Text();
  ErrorRecorder quiet;
  for (size_t n = 0; n <= whole.size(); ++n) {
    const std::string path = tmp.Write("t.neu", whole.substr(0, n));
    {
      FemapOpen o(path, n % 2 ? 0x100000 | 0x10 : 0);
      vdm_Library* l = nullptr;
      vdm_DataFunGetLibrary(o.df, &l);
      int num = 0;
      vdm_LibraryGetNumDatasets(l, &num);
      for (int i = 0; i < num; ++i) {
        char name[256];
        int64_t lrec;
        int nrow, ncol, type;
        vdm_LibraryInqDataset(l, i, name, &lrec, &nrow, &ncol, &type);
        std::vector<double> buf(size_t(lrec) * 2 + 8);
        vdm_DataFunReadDataset(o.df, i, buf.data());
      }
      if (n == whole.size()) EXPECT_EQ(o.err, 0);
    }
  }
}

}  // namespace
