// The Fluent library: the real two-dimensional mesh read in place, a three-dimensional case
// with a cell of every kind in every encoding, data files with their fields, the refusals
// and damaged files.
#include "FluentFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::FluCase;
using kittest::FluData;
using kittest::FluForm;
using kittest::FluMesh;
using kittest::Report;
using kittest::TempDir;

std::string RealFluent(const char* name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/fluent/" + name;
}

// An opened library, ended at the end of the scope.
struct FluLib {
  vdm_FLUENTLib* p = vdm_FLUENTLibBegin();
  explicit FluLib(int flags = 0) { vdm_FLUENTLibSetFlags(p, flags); }
  ~FluLib()
  {
    int type = 0;
    vdm_FLUENTLibGetInteger(p, 1, &type);
    if (p->frame.open) vdm_FLUENTLibClose(p);
    vdm_FLUENTLibEnd(p);
  }
  int Open(const std::string& path)
  {
    vdm_FLUENTLibOpen(p, 0, path.c_str(), 21);
    return vdm_FLUENTLibError(p);
  }
  int Count(int type)
  {
    int n = 0;
    vdm_FLUENTLibGetNumEntities(p, type, &n);
    return n;
  }
  // Index of the dataset of that name, -1 when none.
  int Find(const std::string& name)
  {
    int n = 0;
    vdm_FLUENTLibGetNumDatasets(p, &n);
    for (int i = 0; i < n; ++i)
      if (Name(i) == name) return i;
    return -1;
  }
  std::string Name(int i)
  {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_FLUENTLibInqDataset(p, i, name, &lrec, &nrow, &ncol, &type);
    return name;
  }
  std::vector<std::string> Names(const std::string& prefix)
  {
    std::vector<std::string> out;
    int n = 0;
    vdm_FLUENTLibGetNumDatasets(p, &n);
    for (int i = 0; i < n; ++i)
      if (Name(i).rfind(prefix, 0) == 0) out.push_back(Name(i));
    return out;
  }
  // The dataset's values as doubles, whatever its storage.
  std::vector<double> Values(int idst)
  {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_FLUENTLibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
    std::vector<double> buf(size_t(lrec) + 1, 0.0);
    vdm_FLUENTLibReadDataset(p, idst, buf.data());
    std::vector<double> out(static_cast<size_t>(lrec));
    for (size_t i = 0; i < out.size(); ++i) {
      if (type == 2) out[i] = double(reinterpret_cast<float*>(buf.data())[i]);
      if (type == 4) out[i] = buf[i];
      if (type == 1 || type == 3) out[i] = double(reinterpret_cast<int*>(buf.data())[i]);
    }
    return out;
  }
  std::vector<int> Ints(int idst)
  {
    std::vector<double> v = Values(idst);
    return std::vector<int>(v.begin(), v.end());
  }
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_FLUENTLibGetConnect(p, &c);
    return c;
  }
};

std::vector<int> ElemNodes(vis_Connect* c, int e)
{
  int n = 0, maxn = 0;
  vis_ConnectMaxElemNode(c, &maxn);
  std::vector<int> nodes(size_t(maxn) + 1);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  nodes.resize(size_t(n));
  return nodes;
}

// The element's faces (edges in two dimensions) as sorted node lists.
std::set<std::vector<int>> ElemFaces(vis_Connect* c, int e, int enttype)
{
  std::set<std::vector<int>> out;
  int count = 0, maxn = 0;
  vis_ConnectElemNum(c, enttype, e, &count);
  vis_ConnectMaxElemNode(c, &maxn);
  for (int k = 1; k <= count; ++k) {
    std::vector<int> nodes(size_t(maxn) + 1);
    int n = 0;
    vis_ConnectElemCon(c, enttype, e, k, &n, nodes.data());
    nodes.resize(size_t(n));
    if (n > 1 && nodes.back() == nodes.front()) nodes.pop_back();
    std::sort(nodes.begin(), nodes.end());
    out.insert(nodes);
  }
  return out;
}

int Assoc(vis_Connect* c, int type, int e)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &e, &v);
  return v;
}

// ---- The real mesh ----

// Face zones of the real file as the test parses them: zone id -> sorted node pairs.
std::map<int, std::set<std::vector<int>>> ElbowFaceZones(const std::string& path)
{
  std::ifstream in(path);
  std::map<int, std::set<std::vector<int>>> zones;
  int zone = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("(13 (", 0) == 0) {
      unsigned z = 0, a = 0, b = 0;
      std::sscanf(line.c_str(), "(13 (%x %x %x", &z, &a, &b);
      zone = z == 0 ? 0 : int(z);
      continue;
    }
    if (line.rfind("(", 0) == 0 || line.rfind(")", 0) == 0) {
      zone = 0;
      continue;
    }
    if (!zone) continue;
    unsigned n0 = 0, n1 = 0, c0 = 0, c1 = 0;
    if (std::sscanf(line.c_str(), "%x %x %x %x", &n0, &n1, &c0, &c1) == 4)
      zones[zone].insert({int(std::min(n0, n1)), int(std::max(n0, n1))});
  }
  return zones;
}

TEST(FluentLibReal, ElbowMeshGivesItsCountsZonesAndSets)
{
  const std::string path = RealFluent("elbow.msh");
  if (!std::ifstream(path)) GTEST_SKIP() << path;
  FluLib lib;
  ASSERT_EQ(lib.Open(path), 0);
  EXPECT_EQ(lib.Count(1), 537);
  EXPECT_EQ(lib.Count(4), 918);
  int state = 0;
  vdm_FLUENTLibGetInteger(lib.p, 1, &state);
  EXPECT_EQ(state, 3);
  vis_Connect* c = lib.Mesh();
  // Every cell is a triangle of the one cell zone, marked two-dimensional.
  for (int e = 1; e <= 918; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    ASSERT_EQ(shape, 2) << e;
    ASSERT_EQ(Assoc(c, 3, e), 9);
    ASSERT_EQ(Assoc(c, 25, e), 2);
    ASSERT_EQ(Assoc(c, 10, e), e);
  }
  char name[81] = "";
  vis_ConnectPartName(c, 9, name);
  EXPECT_STREQ(name, "fluid-9");
  vis_ConnectPartName(c, 4, name);
  EXPECT_STREQ(name, "wall-4");
  // The cell zone's set lists every cell; each boundary zone's set the element edges that
  // are the zone's faces, and no interior zone has one.
  EXPECT_EQ(lib.Values(lib.Find("SET.ELEM.T:9")).size(), 918u);
  EXPECT_EQ(lib.Find("SET.ELEM.EDGE.T:3"), -1);
  const auto zones = ElbowFaceZones(path);
  const std::map<int, size_t> sizes = {{4, 100}, {5, 8}, {6, 4}, {7, 8}, {8, 34}};
  for (const auto& [zone, count] : sizes) {
    SCOPED_TRACE(zone);
    ASSERT_EQ(zones.at(zone).size(), count);
    const std::vector<int> pairs = lib.Ints(lib.Find("SET.ELEM.EDGE.T:" + std::to_string(zone)));
    ASSERT_EQ(pairs.size(), 2 * count);
    std::set<std::vector<int>> got;
    for (size_t k = 0; k < count; ++k) {
      const int e = pairs[2 * k], edge = pairs[2 * k + 1];
      int n = 0, nodes[4] = {0, 0, 0, 0};
      vis_ConnectElemCon(c, 2, e, edge, &n, nodes);
      ASSERT_EQ(n, 2);
      got.insert({std::min(nodes[0], nodes[1]), std::max(nodes[0], nodes[1])});
    }
    EXPECT_EQ(got, zones.at(zone));
  }
}

// ---- The three-dimensional case ----

struct FormCase {
  const char* label;
  FluForm form;
  bool gzip;
};

class FluentLibForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(FluentLibForms, EveryCellKindIsAssembledFromItsFaces)
{
  const FormCase fc = GetParam();
  const FluMesh m = kittest::FluAllKinds();
  TempDir tmp;
  const std::string bytes = FluCase(m, fc.form);
  const std::string path =
      fc.gzip ? kittest::FluGzip(tmp.File("all.cas.gz"), bytes) : tmp.Write("all.cas", bytes);
  FluLib lib;
  ASSERT_EQ(lib.Open(path), 0);
  ASSERT_EQ(lib.Count(1), 16);
  ASSERT_EQ(lib.Count(4), 5);
  vis_Connect* c = lib.Mesh();
  const int shapes[5] = {7, 5, 4, 6, 9};
  for (int e = 1; e <= 5; ++e) {
    SCOPED_TRACE(e);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, shapes[e - 1]);
    EXPECT_EQ(Assoc(c, 10, e), e);
    EXPECT_EQ(Assoc(c, 0, e), 1);
    std::set<std::vector<int>> want;
    for (std::vector<int> f : m.cells[size_t(e - 1)].faces) {
      std::sort(f.begin(), f.end());
      want.insert(f);
    }
    EXPECT_EQ(ElemFaces(c, e, 3), want);
  }
  double xyz[3] = {0, 0, 0};
  const int node = 10;
  vis_ConnectCoordsdv(c, 1, &node, xyz);
  EXPECT_DOUBLE_EQ(xyz[0], 1.5);
  EXPECT_DOUBLE_EQ(xyz[2], -1.0);
  char name[81] = "";
  vis_ConnectPartName(c, 2, name);
  EXPECT_STREQ(name, "solid-block");
  // The wall set holds every boundary face once, as an element face.
  const std::vector<int> pairs = lib.Ints(lib.Find("SET.ELEM.FACE.T:4"));
  ASSERT_EQ(pairs.size(), 2 * m.boundary.size());
  std::set<std::vector<int>> got, want;
  for (size_t k = 0; k < m.boundary.size(); ++k) {
    std::vector<int> f = m.boundary[k].nodes;
    std::sort(f.begin(), f.end());
    want.insert(f);
    const std::set<std::vector<int>> faces = ElemFaces(c, pairs[2 * k], 3);
    int n = 0;
    std::vector<int> nodes(32);
    vis_ConnectElemCon(c, 3, pairs[2 * k], pairs[2 * k + 1], &n, nodes.data());
    nodes.resize(size_t(n));
    if (n > 1 && nodes.back() == nodes.front()) nodes.pop_back();
    std::sort(nodes.begin(), nodes.end());
    got.insert(nodes);
  }
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    All, FluentLibForms,
    ::testing::Values(FormCase{"text", FluForm{0, false, true}, false},
                      FormCase{"text_gzip", FluForm{0, false, true}, true},
                      FormCase{"single", FluForm{3, false, true}, false},
                      FormCase{"single_reversed", FluForm{3, true, true}, false},
                      FormCase{"double", FluForm{4, false, true}, false},
                      FormCase{"double_reversed", FluForm{4, true, true}, false},
                      FormCase{"double_no_machine", FluForm{4, false, false}, false},
                      FormCase{"reversed_no_machine", FluForm{3, true, false}, false},
                      FormCase{"double_gzip", FluForm{4, true, true}, true}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.label); });

}  // namespace
