// The Fluent library: the real two-dimensional mesh read in place, a three-dimensional case
// with a cell of every kind in every encoding, data files with their fields, the refusals
// and damaged files.
#include "FluentFixture.h"
#include "KitTestSupport.h"
#include "MeshQuerySupport.h"
#include "TempDir.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_FLUENTLib_p.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_UProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
    // Filled with a value no read gives: what the read leaves out must still be set.
    std::vector<double> buf(size_t(lrec) + 1, -777.0);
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
  // A text attribute of the dataset, empty when it has none.
  std::string Attribute(int idst, const std::string& want)
  {
    int n = 0;
    vdm_FLUENTLibGetNumAttributes(p, idst, &n);
    for (int a = 0; a < n; ++a) {
      char name[256] = "";
      int length = 0, type = 0;
      vdm_FLUENTLibInqAttribute(p, idst, a, name, &length, &type);
      if (want != name || type != 3) continue;
      std::string text(size_t(length) + 1, '\0');
      vdm_FLUENTLibGetAttVal(p, idst, a, text.data());
      return std::string(text.c_str());
    }
    return "";
  }
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_FLUENTLibGetConnect(p, &c);
    return c;
  }
};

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

// ---- Data files ----

struct DataFile {
  std::string text;
  int interior, boundary;
};

// Pressure, velocity by components, face pressure and temperature on the wall, a radiative
// flux, a species mass fraction and a field the table does not know after a comment.
DataFile FluFields(const FluMesh& m, const FluForm& f, int cells = 5)
{
  const int ni = int(m.interior.size()), nb = int(m.boundary.size());
  std::vector<double> p, u, v, w, wall, tiny;
  for (int i = 1; i <= cells; ++i) {
    p.push_back(100 + i);
    u.push_back(i);
    v.push_back(10 + i);
    w.push_back(20 + i);
    tiny.push_back(i == 2 ? 1e-40 : 0.5 * i);
  }
  for (int i = 0; i < nb; ++i) wall.push_back(1000 + i);
  std::string d = "(0 \"data, fluent\")\n";
  d += FluData(f, 300, 1, 2, 1, 1, cells, p) + FluData(f, 300, 111, 2, 1, 1, cells, u) +
       FluData(f, 300, 112, 2, 1, 1, cells, v) + FluData(f, 300, 113, 2, 1, 1, cells, w);
  d += FluData(f, 300, 1, 4, 1, ni + 1, ni + nb, wall) + FluData(f, 300, 21, 2, 1, 1, cells, tiny) +
       FluData(f, 314, 203, 2, 1, 1, cells, p);
  d += "(0 \"abc,def\")\n" + FluData(f, 300, 999, 2, 1, 1, cells, p) +
       FluData(f, 300, 3, 4, 1, ni + 1, ni + nb, wall);
  return {d, ni, nb};
}

// The fields as the data sections hold them, whatever file carries them.
void ExpectFields(FluLib& lib, const DataFile& d)
{
  const std::vector<double> pres = lib.Values(lib.Find("PRES.E:1"));
  EXPECT_EQ(pres, (std::vector<double>{101, 102, 103, 104, 105}));
  const std::vector<double> vel = lib.Values(lib.Find("V.E:1"));
  EXPECT_EQ(vel, (std::vector<double>{1, 11, 21, 2, 12, 22, 3, 13, 23, 4, 14, 24, 5, 15, 25}));
  // Face data: one row per wall face, each row tied to the element face it lies on.
  const int face = lib.Find("PRES.EF:1");
  ASSERT_GE(face, 0);
  std::vector<double> want;
  for (int i = 0; i < d.boundary; ++i) want.push_back(1000 + i);
  EXPECT_EQ(lib.Values(face), want);
  EXPECT_EQ(lib.Attribute(face, "Link.Index"), "INDX.ELEM.FACE.T:1");
  EXPECT_EQ(lib.Ints(lib.Find("INDX.ELEM.FACE.T:1")), lib.Ints(lib.Find("SET.ELEM.FACE.T:4")));
  // The last face dataset of the file is linked too, to the same index.
  const int temp = lib.Find("TEMP.EF:1");
  ASSERT_GE(temp, 0);
  EXPECT_EQ(lib.Attribute(temp, "Link.Index"), "INDX.ELEM.FACE.T:1");
  EXPECT_EQ(lib.Values(temp), want);
  EXPECT_EQ(lib.Find("INDX.ELEM.FACE.T:2"), -1);
  const std::vector<double> rad = lib.Values(lib.Find("HEAT_FLUX.[RADIATIVE].E:1"));
  ASSERT_EQ(rad.size(), 5u);
  // Single-precision datasets read values too small for them as zero.
  EXPECT_EQ(rad[1], 0.0);
  EXPECT_EQ(rad[2], 1.5);
  EXPECT_EQ(lib.Values(lib.Find("FRACTION.[Mass,Species=3].E:1")), pres);
  EXPECT_EQ(lib.Values(lib.Find("UNKNOWN.[abc].E:1")), pres);
}

class FluentLibData : public ::testing::TestWithParam<FormCase> {};

TEST_P(FluentLibData, FieldsOfACaseWithItsDataAndOfAnAppendedDataFile)
{
  const FormCase fc = GetParam();
  const FluMesh m = kittest::FluAllKinds();
  const DataFile d = FluFields(m, fc.form);
  TempDir tmp;
  {
    SCOPED_TRACE("one file");
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("both.cas", FluCase(m, fc.form) + d.text)), 0);
    ExpectFields(lib, d);
  }
  {
    SCOPED_TRACE("appended");
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("case.cas", FluCase(m, fc.form))), 0);
    const std::string data =
        fc.gzip ? kittest::FluGzip(tmp.File("case.dat.gz"), d.text) : tmp.Write("case.dat", d.text);
    vdm_FLUENTLibAppend(lib.p, data.c_str(), 21);
    ASSERT_EQ(vdm_FLUENTLibError(lib.p), 0);
    // The appended file tells cells from faces by the case's mesh: cell data stays cell data.
    ExpectFields(lib, d);
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, FluentLibData,
    ::testing::Values(FormCase{"text", FluForm{0, false, true}, false},
                      FormCase{"single", FluForm{3, false, true}, false},
                      FormCase{"double_reversed", FluForm{4, true, true}, false},
                      FormCase{"double_gzip", FluForm{4, false, false}, true}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.label); });

TEST(FluentLibData, DoubleFlagModeOneAndBoundaryFaceElements)
{
  const FluMesh m = kittest::FluAllKinds();
  TempDir tmp;
  const FluForm dbl{4, false, true};
  const std::string both = tmp.Write("both.cas", FluCase(m, dbl) + FluFields(m, dbl, 3).text);
  {
    // Double-precision results keep the tiny value; cells without the field are undefined.
    FluLib lib(0x2);
    vdm_FLUENTLibSetMode(lib.p, 1, 1);
    ASSERT_EQ(lib.Open(both), 0);
    const std::vector<double> rad = lib.Values(lib.Find("HEAT_FLUX.[RADIATIVE].E:1"));
    EXPECT_EQ(rad[1], 1e-40);
    EXPECT_TRUE(std::isnan(rad[3]));
    EXPECT_TRUE(std::isnan(rad[4]));
  }
  {
    FluLib lib;
    ASSERT_EQ(lib.Open(both), 0);
    const std::vector<double> pres = lib.Values(lib.Find("PRES.E:1"));
    EXPECT_EQ(pres, (std::vector<double>{101, 102, 103, 0, 0}));
  }
  {
    // Boundary faces become elements of their own, and face data their element data.
    FluLib lib(0x10000);
    ASSERT_EQ(lib.Open(both), 0);
    const int nb = int(m.boundary.size());
    ASSERT_EQ(lib.Count(4), 5 + nb);
    vis_Connect* c = lib.Mesh();
    for (int e = 6; e <= 5 + nb; ++e) {
      EXPECT_EQ(Assoc(c, 0, e), 14);
      EXPECT_EQ(Assoc(c, 3, e), 4);
      EXPECT_EQ(Assoc(c, 17, e), int(m.interior.size()) + e - 5);
    }
    EXPECT_EQ(lib.Find("PRES.EF:1"), -1);
    const std::vector<double> pres = lib.Values(lib.Find("PRES.E:1"));
    ASSERT_EQ(pres.size(), size_t(5 + nb));
    EXPECT_EQ(pres[0], 101);
    EXPECT_EQ(pres[5], 1000);
    EXPECT_EQ(pres[size_t(4 + nb)], 1000 + nb - 1);
  }
}

// A face section naming faces past the declared ones defines no dataset, however many rows
// its header claims.
TEST(FluentLibData, FaceSectionPastTheDeclaredFacesDefinesNothing)
{
  const FluMesh m = kittest::FluAllKinds();
  const FluForm text{0, false, true};
  const int ni = int(m.interior.size()), nb = int(m.boundary.size());
  const std::vector<double> wall(size_t(nb), 7.0);
  TempDir tmp;
  FluLib lib;
  const std::string both =
      FluCase(m, text) + FluData(text, 300, 1, 4, 1, ni + 1, ni + nb + 200000, wall);
  ASSERT_EQ(lib.Open(tmp.Write("past.cas", both)), 0);
  EXPECT_EQ(lib.Find("PRES.EF:1"), -1);
  EXPECT_GE(lib.Find("SET.ELEM.FACE.T:4"), 0);
}

// A binary cell section may start past the first cell and run far beyond the last (over
// more rows than one read piece holds): its rows reach their own cells only, each with its
// own value, tiny values as zero in single-precision datasets only.
TEST(FluentLibData, CellSectionsReachOnlyTheCellsTheyName)
{
  const FluMesh m = kittest::FluAllKinds();
  std::vector<double> values(4998);
  for (size_t k = 0; k < values.size(); ++k) values[k] = 7.0 + double(k);
  values[1] = 1e-40;
  TempDir tmp;
  for (const FluForm& form : {FluForm{3, false, true}, FluForm{4, true, true}}) {
    const std::string path =
        tmp.Write("cut.cas", FluCase(m, form) + "(0 \"data\")\n" +
                                 FluData(form, 300, 1, 2, 1, 3, 5000, values) +
                                 FluData(form, 300, 111, 2, 1, 1, 5, {1, 2, 3, 4, 5}));
    for (const bool dbl : {false, true}) {
      SCOPED_TRACE(std::string(form.binary == 3 ? "single file" : "double file") +
                   (dbl ? ", double dataset" : ", single dataset"));
      FluLib lib(dbl ? 0x2 : 0);
      ASSERT_EQ(lib.Open(path), 0);
      // (A single-precision file holds no value that small.)
      const double tiny = dbl && form.binary == 4 ? 1e-40 : 0.0;
      EXPECT_EQ(lib.Values(lib.Find("PRES.E:1")), (std::vector<double>{0, 0, 7, tiny, 9}));
      // The section after it is read from its own place.
      EXPECT_EQ(lib.Values(lib.Find("V.E:1")),
                (std::vector<double>{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0}));
    }
  }
}

// Cells of an inactive zone between two cell zones make no elements: a field's rows still
// reach the elements of their own cells, those after the gap too, and elements no row
// reaches read as zero (undefined in mode 1).
TEST(FluentLibData, FieldRowsAroundInactiveCellsReachTheirElements)
{
  const FluMesh m = kittest::FluHexBlock(2);
  TempDir tmp;
  for (const FluForm& form : {FluForm{3, false, true, 4}, FluForm{4, true, true, 4}}) {
    const std::string mixed = FluCase(m, form);
    const size_t cells = mixed.find(form.binary == 3 ? "(2012 (2 " : "(3012 (2 ");
    ASSERT_NE(cells, std::string::npos);
    const std::string tail =
        form.binary == 3 ? "End of Binary Section 2012)\n" : "End of Binary Section 3012)\n";
    const size_t cellsEnd = mixed.find(tail, cells) + tail.size();
    const std::string zoned = mixed.substr(0, cells) +
                              "(12 (2 1 3 1 4))\n(12 (5 4 5 20 4))\n(12 (6 6 8 1 4))\n" +
                              mixed.substr(cellsEnd);
    const std::string path =
        tmp.Write("gap.cas", zoned + "(0 \"data\")\n" +
                                 FluData(form, 300, 1, 2, 1, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}) +
                                 FluData(form, 300, 3, 6, 1, 6, 8, {16, 17, 18}));
    for (const int flags : {0, 0x2}) {
      SCOPED_TRACE(std::string(form.binary == 3 ? "single file" : "double file") +
                   (flags ? ", double dataset" : ", single dataset"));
      FluLib lib(flags);
      ASSERT_EQ(lib.Open(path), 0);
      ASSERT_EQ(lib.Count(4), 6);
      EXPECT_EQ(lib.Values(lib.Find("PRES.E:1")), (std::vector<double>{1, 2, 3, 6, 7, 8}));
      EXPECT_EQ(lib.Values(lib.Find("TEMP.E:1")), (std::vector<double>{0, 0, 0, 16, 17, 18}));
    }
    FluLib undefined(0x2);
    vdm_FLUENTLibSetMode(undefined.p, 1, 1);
    ASSERT_EQ(undefined.Open(path), 0);
    const std::vector<double> t = undefined.Values(undefined.Find("TEMP.E:1"));
    ASSERT_EQ(t.size(), 6u);
    EXPECT_TRUE(std::isnan(t[0]) && std::isnan(t[2]));
    EXPECT_EQ(t[3], 16.0);
  }
}

// ---- Refusals and damage ----

TEST(FluentLibDevice, RefusalsOfTheOperations)
{
  const FluMesh m = kittest::FluAllKinds();
  TempDir tmp;
  const std::string path = tmp.Write("all.cas", FluCase(m, FluForm{}));
  ErrorRecorder errors;
  FluLib lib;
  vdm_FLUENTLibOpen(lib.p, 1, path.c_str(), 21);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibOpen", 8, "Multiple domains not supported"}));
  EXPECT_EQ(vdm_FLUENTLibError(lib.p), 8);
  EXPECT_EQ(vdm_FLUENTLibError(lib.p), 0);
  ASSERT_EQ(lib.Open(path), 0);
  vdm_FLUENTLibOpen(lib.p, 0, path.c_str(), 21);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibOpen", 8, "Library already open"}));
  int state = 0;
  vdm_FLUENTLibGetInteger(lib.p, 1, &state);
  EXPECT_EQ(state, 1);
  vdm_FLUENTLibSetStatus(lib.p, 2);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibSetStatus", 8, "status= 2"}));
  vdm_FLUENTLibSetConnect(lib.p, nullptr);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibSetConnect", 8, "Connect previously set"}));
  int n = 0;
  vdm_FLUENTLibGetNumEntities(lib.p, 2, &n);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibGetNumEntities", 2, "entitytype= 2"}));
  vdm_FLUENTLibGetNumDatasets(lib.p, &n);
  std::vector<double> buf(16);
  vdm_FLUENTLibReadDataset(lib.p, n, buf.data());
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibReadDataset", 1, "idst= " + std::to_string(n)}));
  vdm_FLUENTLibSetMode(lib.p, 3, 1);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibSetMode", 2, "mode= 3"}));
  vdm_FLUENTLibClose(lib.p);
  vdm_FLUENTLibClose(lib.p);
  EXPECT_EQ(errors.Last(), (Report{"vdm_FLUENTLibClose", 8, "Library not open"}));
  EXPECT_EQ(vdm_FLUENTLibError(lib.p), 8);
  // Opening for writing keeps the name and reads nothing.
  vdm_FLUENTLibSetStatus(lib.p, 2);
  EXPECT_EQ(lib.Open(tmp.File("out.cas")), 0) << errors.Last();
  EXPECT_EQ(lib.Count(4), 0);
}

// Files that break a rule of the format: each is refused with its reason and where it
// stands (the line, the section's header and the line it opens on), and nothing is
// declared.
TEST(FluentLibDevice, MalformedFilesAreRefusedWithTheirReason)
{
  const std::string head =
      "(2 3)\n(10 (0 1 4 0))\n(12 (0 1 1 0))\n(13 (0 1 4 0))\n"
      "(10 (1 1 4 1 3)(\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n))\n"
      "(12 (2 1 1 1 2))\n";
  const std::string faces = "(13 (3 1 4 3 3)(\n1 3 2 1 0\n1 2 4 1 0\n2 3 4 1 0\n3 1 4 1 0\n))\n";
  struct Row {
    const char* label;
    std::string text;
    int code;
    std::string message;
  };
  std::string wide = "(13 (3 1 1 3 5)(\n401";
  for (int i = 0; i < 1025; ++i) wide += " 1";
  wide += " 1 0\n))\n";
  const Row rows[] = {
      {"good", head + faces, 0, ""},
      {"face of 1025 nodes", head + wide, 12,
       "Bad grid or cell for face= 1, line= 13, section (13 (3 1 1 3 5)) of line 12"},
      {"cell above the count", head + "(13 (3 1 1 3 3)(\n1 2 3 2 0\n))\n", 12,
       "Bad grid or cell for face= 1, line= 13, section (13 (3 1 1 3 3)) of line 12: its cell 2 "
       "is none of the 1 cells declared"},
      {"more faces than declared", head + "(13 (3 1 5 3 3)(\n1 2 3 1 0\n))\n", 12,
       "Bad grid or cell for face= 1, line= 12, section (13 (3 1 5 3 3)): faces 1 to 5 where 4 "
       "are declared"},
      {"faces before their declaration", "(2 3)\n(13 (3 1 1 3 3)(\n1 2 3 1 0\n))\n", 12,
       "Bad grid or cell for face= 1, line= 2, section (13 (3 1 1 3 3)): faces 1 to 1 where 0 "
       "are declared"},
      {"node outside the nodes read", head + "(13 (3 1 1 3 3)(\n1 2 9 1 0\n))\n", 12,
       "Bad grid or cell for face= 1, line= 13, section (13 (3 1 1 3 3)) of line 12: its node 9 "
       "is none of the 4 nodes read"},
      {"cell its faces do not close", head + "(13 (3 1 1 3 3)(\n1 3 2 1 0\n))\n", 12,
       "Incomplete cell= 1, line= 11, section (12 (2 1 1 1 2)): the faces read do not close it"},
      {"partner above the face count", head + faces + "(62 (1 1 1)(\n1 9\n))\n", 12,
       "Bad grid or cell for face= 9, line= 19, section (62 (1 1 1)) of line 18"},
      {"partner of face 0", head + faces + "(62 (1 1 1)(\n0 2\n))\n", 12,
       "Bad grid or cell for face= 0, line= 19, section (62 (1 1 1)) of line 18"},
      {"grid size", head + faces + "(33 (1 4 5))\n", 8,
       "Incompatible grid size, line= 18, section (33 (1 4 5))"},
      {"no cells", "(2 3)\n(10 (0 1 1 0))\n(10 (1 1 1 1 3)(\n0 0 0\n))\n", 8,
       "No nodes or elements defined; the file ends at line 5 (byte 47)"},
      {"a section left at the end of the file", "(2 3)\n(3999 (1 2)\n(0 1)\n", 8,
       "No nodes or elements defined; the file ends at line 3 (byte 24) inside section (3999 (1 "
       "2)) of line 2"},
      // A zero byte ends no line of text: the line is refused wherever it stands, also in a
      // section passed over.
      {"zero byte in a comment", std::string("(0 \"a\0b\")\n", 10) + head + faces, 12,
       "A zero byte in a text line, SECTION 0= , line= 1, field= 2, filename= "},
      {"zero byte in a face",
       head + "(13 (3 1 4 3 3)(\n1 3 2 1 0\n1 2" + std::string(1, '\0') +
           "4 1 0\n2 3 4 1 0\n3 1 4 1 0\n))\n",
       12, "A zero byte in a text line, SECTION 13= , line= 14, field= 2, filename= "},
      {"not a section", "junk (0 \"x\")\n", 12, ""},
  };
  TempDir tmp;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ErrorRecorder errors;
    FluLib lib;
    EXPECT_EQ(lib.Open(tmp.Write("bad.cas", row.text)), row.code);
    if (row.code == 0) {
      EXPECT_EQ(lib.Count(4), 1);
      continue;
    }
    // (a message naming the file ends with its name)
    std::string said = errors.Last().message;
    if (said.find("filename= ") != std::string::npos) said.resize(said.find("filename= ") + 10);
    if (!row.message.empty()) EXPECT_EQ(said, row.message);
    int n = 0;
    vdm_FLUENTLibGetNumDatasets(lib.p, &n);
    EXPECT_EQ(n, 0);
  }
}

// A two-dimensional file: a polygon from a mixed zone, z 0 for every node, an inactive zone
// whose cells make no elements and whose faces reach only the active cell, and face sets of
// element edges.
TEST(FluentLibEdges, TwoDimensionalPolygonAndInactiveCells)
{
  // Cell 1 is the pentagon 1 2 3 4 5 (node 3 on its right side); cell 2, the triangle 2 6 4
  // beyond that side, lies in an inactive zone.
  const std::string text =
      "(2 2)\n(10 (0 1 6 0))\n(12 (0 1 2 0))\n(13 (0 1 8 0))\n"
      "(10 (1 1 6 1 2)(\n0 0\n1 0\n1 .5\n1 1\n0 1\n2 .5\n))\n"
      "(12 (2 1 1 1 0)(\n7\n))\n(12 (3 2 2 20 1))\n"
      "(13 (3 1 2 2 2)(\n2 3 1 2\n3 4 1 2\n))\n"
      "(13 (4 3 5 3 2)(\n1 2 1 0\n4 5 1 0\n5 1 1 0\n))\n"
      "(13 (5 6 8 3 2)(\n2 6 2 0\n6 4 2 0\n4 2 2 0\n))\n";
  TempDir tmp;
  FluLib lib;
  ASSERT_EQ(lib.Open(tmp.Write("two.cas", text)), 0);
  vis_Connect* c = lib.Mesh();
  ASSERT_EQ(lib.Count(4), 1);
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(c, 1, &shape, &maxi, &maxj, &maxk);
  EXPECT_EQ(shape, 8);
  std::vector<int> nodes = kittest::MeshNodes(c, 1);
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes.front(), nodes.back());
  EXPECT_EQ(std::set<int>(nodes.begin(), nodes.end()), (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Assoc(c, 25, 1), 2);
  double xyz[3] = {9, 9, 9};
  const int five = 5;
  vis_ConnectCoordsdv(c, 1, &five, xyz);
  EXPECT_EQ(xyz[2], 0.0);
  EXPECT_EQ(lib.Ints(lib.Find("SET.ELEM.EDGE.T:4")).size(), 6u);
}

// A face tree: the parent face (2 4) between a quadrilateral and a triangle supplies both
// cells; its kids (2 3) and (3 4), which touch the same cells, add nothing to them. The
// tree section comes before the faces it names.
TEST(FluentLibEdges, KidFacesLeaveTheirParentsCellsAlone)
{
  const std::string text =
      "(2 2)\n(10 (0 1 6 0))\n(12 (0 1 2 0))\n(13 (0 1 8 0))\n"
      "(10 (1 1 6 1 2)(\n0 0\n1 0\n1 .5\n1 1\n0 1\n2 .5\n))\n"
      "(12 (2 1 2 1 0)(\n3 1\n))\n(59 (1 1 3 3)(\n2 2 3\n))\n"
      "(13 (3 1 3 2 2)(\n2 4 1 2\n2 3 1 2\n3 4 1 2\n))\n"
      "(13 (4 4 8 3 2)(\n1 2 1 0\n4 5 1 0\n5 1 1 0\n2 6 2 0\n6 4 2 0\n))\n";
  TempDir tmp;
  FluLib lib;
  ASSERT_EQ(lib.Open(tmp.Write("tree.cas", text)), 0);
  vis_Connect* c = lib.Mesh();
  ASSERT_EQ(lib.Count(4), 2);
  const std::vector<int> quad = kittest::MeshNodes(c, 1), tri = kittest::MeshNodes(c, 2);
  EXPECT_EQ(std::set<int>(quad.begin(), quad.end()), (std::set<int>{1, 2, 4, 5}));
  EXPECT_EQ(quad.size(), 4u);
  EXPECT_EQ(std::set<int>(tri.begin(), tri.end()), (std::set<int>{2, 4, 6}));
  EXPECT_EQ(tri.size(), 3u);
}

// ---- Case settings ----

// Case variables and zone conditions after the mesh of the all-kinds case. The cell zone
// names steel first and air second; its fixes and source terms give constants through a
// profile and an inactive list, and forms that give none. The wall (domain 1) gives four
// boundary values; the interior's value belongs to domain 2 and is not kept.
const char* const kFluSettings =
    "(37 (\n"
    "(time-step 0)\n"
    "(flow-time 2.5)\n"
    "(case-file-units cgs)\n"
    "(reference-pressure 101325)\n"
    "(materials (\n"
    "(air fluid (chemical-formula . #f) (density (constant . 1.225) (premixed 1.2 300))\n"
    " (viscosity (constant . 1.7894e-05)) (specific-heat (polynomial 1006.43 0.1))\n"
    " (youngs-modulus (constant . 2e11)))\n"
    "(steel solid (density (constant . 7800)) (thermal-conductivity (constant . 16.3)))\n"
    "(mixture-template mixture (species (names h2o o2 n2 co2)) (density (constant . 1.1)))\n"
    "))\n"
    "(domains ((1 \"phase-1\" \"phase-1\")) ((2 \"phase-1\" \"phase-2\")) "
    "((3 \"phase-3\" \"mixture\")) ((4 \"mixture\" \"phase-4\")))\n"
    "))\n"
    "(39 (2 fluid fluid-core 1)(\n"
    "(material . steel)\n"
    "(porous? . #f)\n"
    "(material . air)\n"
    "(fixes . ((x-velocity (constant . 1.5)) (temperature (profile \"\" \"\") (constant . 300))\n"
    " (y-velocity (polynomial 1 2))))\n"
    "(source-terms . ((mass ((constant . 0.25))) (energy ((inactive) (constant . 7)))\n"
    " (x-momentum 4)))\n"
    "))\n"
    "(39 (4 wall outer-wall 1)(\n"
    "(t (profile \"\" \"\") (constant . 310))\n"
    "(p . 5)\n"
    "(shell-conduction . #f)\n"
    "(vmag (inactive) (constant . 2))\n"
    "(mass-flow (constant . 0.5))\n"
    "(mass-flux (polynomial 1 2))\n"
    "))\n"
    "(39 (3 interior inner 2)(\n(p . 9)\n))\n";

class FluentLibSettings : public ::testing::TestWithParam<FormCase> {};

TEST_P(FluentLibSettings, MaterialsPropertiesUnitsAndBoundaryValues)
{
  const FormCase fc = GetParam();
  const FluMesh m = kittest::FluAllKinds();
  TempDir tmp;
  FluLib lib;
  ASSERT_EQ(lib.Open(tmp.Write("set.cas", FluCase(m, fc.form) + kFluSettings)), 0);
  const vdm_FLUENTLibState* s = lib.p->state;
  EXPECT_EQ(s->timestep, 1);
  EXPECT_FLOAT_EQ(s->flowtime, 2.5f);
  EXPECT_EQ(s->numspecies, 4);
  int unit[4] = {};
  for (int q : {1, 2, 4, 6}) vis_UnitsGetBase(s->units, q, &unit[q == 6 ? 3 : q == 4 ? 2 : q - 1]);
  EXPECT_EQ(unit[0], 2);
  EXPECT_EQ(unit[1], 102);
  EXPECT_EQ(unit[2], 301);
  EXPECT_NE(unit[3], 402);
  // Domain 2's second name carries phase 2; a second name or a first name not of a phase
  // gives 0.
  ASSERT_GE(s->domains.size(), 5u);
  EXPECT_EQ(std::vector<int>(s->domains.begin() + 1, s->domains.begin() + 5),
            (std::vector<int>{1, 2, 0, 0}));

  // Materials numbered in file order with the constants of the table's names.
  struct MatValue {
    int id;
    const char* name;
    int code;
    double value;  // NaN: not set
  };
  const double none = std::nan("");
  const MatValue mats[] = {
      {1, "air", 0, 1.225},
      {1, "air", 33, 1.7894e-05},
      {1, "air", 1, 2e11},
      {1, "air", 20, none},
      {2, "steel", 0, 7800},
      {2, "steel", 19, 16.3},
      {3, "mixture-template", 0, 1.1},
  };
  for (const MatValue& row : mats) {
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.code));
    void* data = nullptr;
    vsy_HashTableLookup(s->mprops, row.id, &data);
    auto* mp = static_cast<vis_MProp*>(data);
    ASSERT_NE(mp, nullptr);
    char name[256] = "";
    vis_MPropGetName(mp, name);
    EXPECT_STREQ(name, row.name);
    int flag = 0;
    vis_MPropValueFlag(mp, row.code, &flag);
    if (std::isnan(row.value)) {
      EXPECT_EQ(flag, 0);
      continue;
    }
    ASSERT_EQ(flag, 1);
    double v = 0;
    vis_MPropValueDouble(mp, row.code, &v);
    EXPECT_DOUBLE_EQ(v, row.value);
  }

  // The fluid zone: property 1 named after the zone, material value of the last condition
  // (air), elements with the zone's first material (steel) and the property.
  void* data = nullptr;
  vsy_HashTableLookup(s->eprops, 1, &data);
  auto* ep = static_cast<vis_EProp*>(data);
  ASSERT_NE(ep, nullptr);
  char name[256] = "";
  vis_EPropGetName(ep, name);
  EXPECT_STREQ(name, "fluid-core");
  int mid = 0;
  vis_EPropValueInteger(ep, 0, &mid);
  EXPECT_EQ(mid, 1);
  const std::pair<const char*, double> user[] = {{"fixes_x-velocity", 1.5},
                                                 {"fixes_temperature", 300},
                                                 {"source-terms_mass", 0.25},
                                                 {"source-terms_energy", 7}};
  for (int i = 0; i < 4; ++i) {
    char uname[256] = "";
    double v = 0;
    vis_EPropValueString(ep, -3000000 + i, uname);
    vis_EPropValueDouble(ep, -5000000 + i, &v);
    EXPECT_STREQ(uname, user[i].first);
    EXPECT_DOUBLE_EQ(v, user[i].second);
  }
  int nval = 0;
  vis_EPropValueInteger(ep, 134, &nval);
  EXPECT_EQ(nval, 4);
  vis_Connect* c = lib.Mesh();
  for (int e = 1; e <= 5; ++e) {
    EXPECT_EQ(Assoc(c, VIS_MATLID, e), 2);
    EXPECT_EQ(Assoc(c, VIS_PROPID, e), 1);
  }
  char part[81] = "";
  vis_ConnectPartName(c, 2, part);
  EXPECT_STREQ(part, "fluid-core");

  // The wall's face set carries its boundary values in the order met.
  data = nullptr;
  vsy_HashTableLookup(s->facesets, 4, &data);
  ASSERT_NE(data, nullptr);
  vis_UProp* up = nullptr;
  vis_IdTranGetUProp(static_cast<vis_IdTran*>(data), &up);
  ASSERT_NE(up, nullptr);
  int num = 0;
  vis_UPropGetNum(up, &num);
  ASSERT_EQ(num, 4);
  const std::pair<const char*, double> bc[] = {
      {"t", 310}, {"p", 5}, {"vmag", 2}, {"mass-flow", 0.5}};
  for (int i = 0; i < 4; ++i) {
    char uname[256] = "";
    int dims[4] = {}, type = 0;
    double v = 0;
    vis_UPropGetType(up, i + 1, uname, dims, &type);
    vis_UPropValueDouble(up, i + 1, &v);
    EXPECT_STREQ(uname, bc[i].first);
    EXPECT_EQ(type, 2);
    EXPECT_DOUBLE_EQ(v, bc[i].second);
  }
  EXPECT_EQ(s->zonevalues.count(3), 0u);
  // ... and its dataset carries them as attributes.
  const int wall = lib.Find("SET.ELEM.FACE.T:4");
  std::map<std::string, float> atts;
  int natt = 0;
  vdm_FLUENTLibGetNumAttributes(lib.p, wall, &natt);
  for (int a = 0; a < natt; ++a) {
    char aname[256] = "";
    int length = 0, type = 0;
    vdm_FLUENTLibInqAttribute(lib.p, wall, a, aname, &length, &type);
    float v = 0;
    if (type == 2 && length == 1) vdm_FLUENTLibGetAttVal(lib.p, wall, a, &v);
    if (type == 2 && length == 1) atts[aname] = v;
  }
  EXPECT_EQ(atts, (std::map<std::string, float>{
                      {"mass-flow", 0.5f}, {"p", 5.0f}, {"t", 310.0f}, {"vmag", 2.0f}}));
  // The settings are model datasets of the directory.
  EXPECT_FALSE(lib.Names("MATL.").empty());
  EXPECT_FALSE(lib.Names("PROP.").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FluentLibSettings,
    ::testing::Values(FormCase{"text", FluForm{0, false, true}, false},
                      FormCase{"single_reversed", FluForm{3, true, true}, false},
                      FormCase{"double", FluForm{4, false, true}, false},
                      FormCase{"double_reversed_no_machine", FluForm{4, true, false}, false}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.label); });

// A face zone given in two sections makes one face set, which keeps the zone's boundary
// values (the set the first section made used to take them away, unfreed, when replaced).
TEST(FluentLibSettings, FaceZoneInTwoSectionsKeepsItsBoundaryValues)
{
  const std::string faces = "(13 (3 1 4 3 2)(\n1 2 1 0\n2 3 1 0\n3 4 1 0\n4 1 1 0\n))\n";
  const std::string text =
      "(0 \"square\")\n(2 2)\n(10 (0 1 4 0))\n(12 (0 1 1 0))\n"
      "(13 (0 1 4 0))\n(10 (1 1 4 1 2)(\n0 0\n1 0\n1 1\n0 1\n))\n"
      "(12 (2 1 1 1 3))\n" +
      faces + faces + "(39 (3 wall rim 1)(\n(p . 5)\n(t . 300)\n))\n";
  TempDir tmp;
  FluLib lib;
  ASSERT_EQ(lib.Open(tmp.Write("twice.cas", text)), 0);
  const vdm_FLUENTLibState* s = lib.p->state;
  void* data = nullptr;
  vsy_HashTableLookup(s->facesets, 3, &data);
  ASSERT_NE(data, nullptr);
  vis_UProp* up = nullptr;
  vis_IdTranGetUProp(static_cast<vis_IdTran*>(data), &up);
  ASSERT_NE(up, nullptr);
  int num = 0;
  vis_UPropGetNum(up, &num);
  EXPECT_EQ(num, 2);
  double v = 0;
  vis_UPropValueDouble(up, 1, &v);
  EXPECT_DOUBLE_EQ(v, 5);
  EXPECT_EQ(s->zonevalues.count(3), 0u);
}

// Single case variables: the time step, the unit systems, a value that changes nothing.
TEST(FluentLibSettings, TimeStepAndUnitSystems)
{
  struct Row {
    const char* variables;
    int step, length, mass, angle;  // angle -1: as without the variable
  };
  const Row rows[] = {
      {"(time-step 0)", 1, 0, 0, -1},
      {"(time-step . 7)", 7, 0, 0, -1},
      {"(case-file-units si)", 1, 1, 101, -1},
      {"(case-file-units default)", 1, 1, 101, 402},
      {"(case-file-units . cgs)", 1, 2, 102, -1},
      {"(case-file-units british)", 1, 0, 0, -1},
      {"(time-step 3) (unknown-variable (a b (c))) (time-step 4)", 4, 0, 0, -1},
  };
  const FluMesh m = kittest::FluAllKinds();
  const std::string mesh = FluCase(m, FluForm{});
  TempDir tmp;
  int plain[3] = {};
  {
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("plain.cas", mesh)), 0);
    vis_UnitsGetBase(lib.p->state->units, 1, &plain[0]);
    vis_UnitsGetBase(lib.p->state->units, 2, &plain[1]);
    vis_UnitsGetBase(lib.p->state->units, 6, &plain[2]);
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variables);
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("vars.cas", std::string("(37 (") + row.variables + "))\n" + mesh)),
              0);
    const vdm_FLUENTLibState* s = lib.p->state;
    EXPECT_EQ(s->timestep, row.step);
    int length = 0, mass = 0, angle = 0;
    vis_UnitsGetBase(s->units, 1, &length);
    vis_UnitsGetBase(s->units, 2, &mass);
    vis_UnitsGetBase(s->units, 6, &angle);
    EXPECT_EQ(length, row.length ? row.length : plain[0]);
    EXPECT_EQ(mass, row.mass ? row.mass : plain[1]);
    EXPECT_EQ(angle, row.angle > 0 ? row.angle : plain[2]);
    EXPECT_EQ(lib.Count(4), 5);
  }
}

// Texts of the settings are read up to 254 characters: a longer one ends the list it is in
// (a cut name would name another material or zone), and the variables after that list still
// read. A zone's record keeps the latest of its names, shorter or longer than the one before.
TEST(FluentLibSettings, LongTextsEndTheirListAndZoneNamesReplaceEarlierOnes)
{
  const std::string longest(254, 'm'), over(255, 'm');
  struct Row {
    const char* label;
    std::string sections;
    int materials;          // materials read
    std::string material1;  // name of material 1 when read
    int step;               // time step read after the materials
    int properties;         // cell zone properties
    std::string zonename;   // the name in the record of cell zone 2
  };
  const auto materials = [](const std::string& name) {
    return "(37 ((materials ((" + name +
           " fluid (density (constant . 2))) (steel solid)))\n"
           "(time-step 5)))\n";
  };
  const auto zone = [](const std::string& name) {
    return "(39 (2 fluid " + name + " 1)((material . steel)))\n";
  };
  const Row rows[] = {
      {"material name of 254", materials(longest), 2, longest, 5, 0, "solid-block"},
      {"material name of 255", materials(over), 0, "", 5, 0, "solid-block"},
      {"zone name of 254", zone(longest), 0, "", 1, 1, longest},
      {"zone name of 255", "(45 (2 fluid named-first)())\n" + zone(over), 0, "", 1, 0,
       "named-first"},
      {"longer name replaces", "(45 (2 fluid short)())\n" + zone("a-much-longer-name"), 0, "", 1, 1,
       "a-much-longer-name"},
      {"shorter name replaces", zone("a-much-longer-name") + "(45 (2 fluid short)())\n", 0, "", 1,
       1, "short"},
  };
  const std::string mesh = FluCase(kittest::FluAllKinds(), FluForm{});
  TempDir tmp;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("long.cas", mesh + row.sections)), 0);
    const vdm_FLUENTLibState* s = lib.p->state;
    EXPECT_EQ(s->nummaterials, row.materials);
    if (row.materials > 0) {
      const auto it = s->materialids.find(row.material1);
      ASSERT_NE(it, s->materialids.end());
      EXPECT_EQ(it->second, 1);
    }
    EXPECT_EQ(s->timestep, row.step);
    EXPECT_EQ(s->numproperties, row.properties);
    std::string recorded = "(no zone 2)";
    for (const vdm_FLUENTLibZone& z : s->zones)
      if (z.id == 2 && z.kind == 4) recorded = z.name;
    EXPECT_EQ(recorded, row.zonename);
  }
}

// The version is the first twelve characters of the last comment naming fluent; a shorter
// one leaves nothing of a longer one before it.
TEST(FluentLibSettings, VersionTextOfTheLastFluentComment)
{
  struct Row {
    const char* after;  // sections after the case, whose own comment comes first
    const char* version;
  };
  const Row rows[] = {
      {"", "fluent 6.3 f"},
      {"(0 \"fluent7\")\n", "fluent7"},
      {"(0 \"no version here\")\n", "fluent 6.3 f"},
      {"(0 \"fluent-26.1.0 and a long tail\")\n", "fluent-26.1."},
  };
  const std::string mesh = FluCase(kittest::FluAllKinds(), FluForm{});
  TempDir tmp;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.after);
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("version.cas", mesh + row.after)), 0);
    char expected[sizeof lib.p->state->version] = {};
    std::memcpy(expected, row.version, std::strlen(row.version));
    EXPECT_EQ(std::memcmp(lib.p->state->version, expected, sizeof expected), 0)
        << lib.p->state->version;
    char text[256] = "";
    vis_GPropValueString(lib.p->state->gprop, 6, text);
    EXPECT_STREQ(text, row.version);
  }
}

// A face with a partner supplies no cell: the polygon's duplicate edge (2 6), partnered
// with its edge (2 3), would otherwise break its loop of edges. The partner section comes
// first.
TEST(FluentLibEdges, PartneredFacesLeaveTheirCellsAlone)
{
  const std::string mesh =
      "(2 2)\n(10 (0 1 6 0))\n(12 (0 1 1 0))\n(13 (0 1 5 0))\n"
      "(10 (1 1 6 1 2)(\n0 0\n1 0\n1 1\n0 1\n2 2\n1 .5\n))\n(12 (2 1 1 1 0)(\n7\n))\n";
  const std::string faces = "(13 (3 1 5 3 2)(\n1 2 1 0\n2 3 1 0\n3 4 1 0\n4 1 1 0\n2 6 1 0\n))\n";
  TempDir tmp;
  {
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("pair.cas", mesh + "(62 (1 1 1)(\n5 2\n))\n" + faces)), 0);
    ASSERT_EQ(lib.Count(4), 1);
    // A closed loop of four edges: its first node again at the end.
    const std::vector<int> loop = kittest::MeshNodes(lib.Mesh(), 1);
    ASSERT_EQ(loop.size(), 5u);
    EXPECT_EQ(loop.front(), loop.back());
    EXPECT_EQ(std::set<int>(loop.begin(), loop.end()), (std::set<int>{1, 2, 3, 4}));
  }
  {
    // Without the partners the same file does not give that polygon.
    ErrorRecorder errors;
    FluLib lib;
    const int err = lib.Open(tmp.Write("nopair.cas", mesh + faces));
    const std::vector<int> loop = err ? std::vector<int>{} : kittest::MeshNodes(lib.Mesh(), 1);
    EXPECT_NE(std::set<int>(loop.begin(), loop.end()), (std::set<int>{1, 2, 3, 4}));
  }
}

// The time step and flow time of the case variables name and stamp the results read after
// them; a step of 0 counts as 1.
TEST(FluentLibSettings, DataFileVariablesGiveTheResultsTheirStepAndTime)
{
  const FluMesh m = kittest::FluAllKinds();
  TempDir tmp;
  const std::vector<double> pres = {1, 2, 3, 4, 5};
  const struct {
    const char* variables;
    const char* name;
    float time;
  } rows[] = {
      {"(37 ((time-step 5) (flow-time 0.75)))\n", "PRES.E:5", 0.75f},
      {"(37 ((time-step 0) (flow-time . 1e-3)))\n", "PRES.E:1", 1e-3f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.variables);
    FluLib lib;
    ASSERT_EQ(lib.Open(tmp.Write("case.cas", FluCase(m, FluForm{}))), 0);
    const std::string data = tmp.Write(
        "case.dat", row.variables + FluData(FluForm{4, true, true}, 300, 1, 2, 1, 1, 5, pres));
    vdm_FLUENTLibAppend(lib.p, data.c_str(), 21);
    ASSERT_EQ(vdm_FLUENTLibError(lib.p), 0);
    const int idst = lib.Find(row.name);
    ASSERT_GE(idst, 0) << lib.Names("PRES").size();
    EXPECT_EQ(lib.Values(idst), pres);
    int n = 0;
    float time = -1;
    vdm_FLUENTLibGetNumAttributes(lib.p, idst, &n);
    for (int a = 0; a < n; ++a) {
      char name[256] = "";
      int length = 0, type = 0;
      vdm_FLUENTLibInqAttribute(lib.p, idst, a, name, &length, &type);
      if (std::string(name) == "Time") vdm_FLUENTLibGetAttVal(lib.p, idst, a, &time);
    }
    EXPECT_FLOAT_EQ(time, row.time);
  }
}

// Face sections of one node count carry no count per face and are read many faces at a
// time: a small block in text and a binary block with more faces than one such read (5,616)
// give the cells, nodes and wall set of the same block written face by face with counts; a
// binary copy cut inside its faces is an error.
TEST(FluentLibForms, FacesOfOneNodeCountReadAsFacesWithTheirCounts)
{
  const FluMesh big = kittest::FluHexBlock(12), small = kittest::FluHexBlock(2);
  TempDir tmp;
  for (FluForm f : {FluForm{0, false, true}, FluForm{3, true, true}, FluForm{4, false, true}}) {
    SCOPED_TRACE(f.binary);
    const FluMesh& m = f.binary ? big : small;
    FluLib counted, fixed;
    ASSERT_EQ(counted.Open(tmp.Write("counted.cas", FluCase(m, f))), 0);
    f.facetype = 4;
    const std::string bytes = FluCase(m, f);
    ASSERT_EQ(fixed.Open(tmp.Write("fixed.cas", bytes)), 0);
    ASSERT_EQ(fixed.Count(4), int(m.cells.size()));
    ASSERT_EQ(fixed.Count(4), counted.Count(4));
    for (int e = 1; e <= fixed.Count(4); e += 7) {
      SCOPED_TRACE(e);
      int n = 0, nodes[8], want = 0, wanted[8];
      vis_ConnectElemNode(fixed.Mesh(), e, &n, nodes);
      vis_ConnectElemNode(counted.Mesh(), e, &want, wanted);
      ASSERT_EQ(n, 8);
      EXPECT_EQ(std::vector<int>(nodes, nodes + n), std::vector<int>(wanted, wanted + want));
    }
    const std::vector<int> wall = fixed.Ints(fixed.Find("SET.ELEM.FACE.T:4"));
    EXPECT_EQ(wall.size(), 2 * m.boundary.size());
    EXPECT_EQ(wall, counted.Ints(counted.Find("SET.ELEM.FACE.T:4")));
    // Cut inside the interior faces, and inside the boundary faces.
    if (!f.binary) continue;
    const size_t faces = bytes.find(f.binary == 3 ? "(2013 (3 " : "(3013 (3 ");
    ASSERT_NE(faces, std::string::npos);
    for (size_t len : {faces + 40, faces + (bytes.size() - faces) / 2, bytes.size() - 200}) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      FluLib cut;
      EXPECT_NE(cut.Open(tmp.Write("cut.cas", bytes.substr(0, len))), 0);
    }
  }
}

// A binary case of hexahedra whose faces have one node count: the first pass leaves their
// bodies to the second, which still refuses a cell above the count, and a polyhedron or a
// cell count met after the faces sends the first pass through every face again; cells
// declared after the faces get them as cells declared before do.
TEST(FluentLibForms, BinaryFaceRunsOfHexahedraKeepTheirChecks)
{
  const FluMesh m = kittest::FluHexBlock(2);
  const FluForm f{4, false, true, 4};
  // The fixture writes a mixed cell zone, whose cells are sized from the faces counted.
  const std::string mixed = FluCase(m, f);
  const size_t cells = mixed.find("(3012 (2 ");
  ASSERT_NE(cells, std::string::npos);
  const std::string tail = "End of Binary Section 3012)\n";
  const size_t cellsEnd = mixed.find(tail, cells) + tail.size();
  const std::string before = mixed.substr(0, cells), after = mixed.substr(cellsEnd);
  // Cell 1 a polyhedron.
  std::string polyCells = mixed.substr(cells, cellsEnd - cells);
  const int32_t polyhedron = 7;
  polyCells.replace(polyCells.find("\n(") + 2, 4,
                    std::string(reinterpret_cast<const char*>(&polyhedron), 4));
  // The same cells as one zone of hexahedra, without a body.
  const std::string hex = before + "(12 (2 1 8 1 4))\n" + after;
  const size_t zones = after.find("(45 ");
  // The interior run's third face points at cell 9 of 8.
  std::string above = hex;
  const size_t at = above.find("\n(", above.find("(3013 (3 ")) + 2 + 2 * 24 + 16;
  const int32_t nine = 9;
  above.replace(at, 4, std::string(reinterpret_cast<const char*>(&nine), 4));
  const std::string declaration = "(12 (0 1 8 0))\n";
  const size_t decl = before.find(declaration);
  ASSERT_NE(decl, std::string::npos);
  std::string early = before;
  early.replace(decl, declaration.size(), "(12 (0 1 1 0))\n");
  // Where face k (from 0) of the interior run of a text stands, as a refusal of its cell
  // names it: the byte of its first value, past 4 nodes and 2 cells a face, and the line
  // its section opens on.
  const auto interiorFace = [](const std::string& text, int k) {
    const size_t open = text.find("(3013 (3 ");
    const size_t body = text.find("\n(", open) + 2;
    return "byte= " + std::to_string(body + size_t(k) * 24) +
           ", section (3013 (3 1 c 2 4)) of line " +
           std::to_string(1 + std::count(text.begin(), text.begin() + long(open), '\n'));
  };
  const std::string larger =
      early + "(12 (2 1 8 1 4))\n" + after.substr(0, zones) + declaration + after.substr(zones);
  const size_t cut = mixed.find("\n(", mixed.find("(3013 (3 ")) + 30;
  TempDir tmp;
  FluLib hexref, polyref;
  ASSERT_EQ(hexref.Open(tmp.Write("hexref.cas", mixed)), 0);
  ASSERT_EQ(polyref.Open(tmp.Write("polyref.cas", before + polyCells + after)), 0);
  struct Row {
    const char* label;
    std::string text;
    int code;
    std::string message;
    FluLib* reference;
  };
  const Row rows[] = {
      {"hexahedra", hex, 0, "", &hexref},
      {"cell above the count", above, 12,
       "Bad grid or cell for face= 3, " + interiorFace(above, 2) +
           ": its cell 9 is none of the 8 cells declared",
       nullptr},
      {"polyhedron after the faces",
       before + after.substr(0, zones) + polyCells + after.substr(zones), 0, "", &polyref},
      {"half the cells after the faces",
       before + "(12 (2 1 4 1 4))\n" + after.substr(0, zones) + "(12 (9 5 8 1 4))\n" +
           after.substr(zones),
       0, "", &hexref},
      {"every cell after the faces",
       before + after.substr(0, zones) + "(12 (2 1 8 1 4))\n" + after.substr(zones), 0, "",
       &hexref},
      // A binary run the file ends inside is a file cut short, not a value wrong, also where
      // the first pass reads its faces (those of the mixed cells).
      {"cut inside the interior faces", mixed.substr(0, cut), 12,
       "File ends early at byte " + std::to_string(cut) + " inside section 3013 (zone 3)", nullptr},
      {"larger cell count after the faces", larger, 12,
       "Bad grid or cell for face= 1, " + interiorFace(larger, 0) +
           ": its cell 5 is none of the 1 cells declared",
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ErrorRecorder errors;
    FluLib lib;
    const int code = lib.Open(tmp.Write("hex.cas", row.text));
    EXPECT_EQ(code, row.code) << errors.Last();
    if (code != row.code) continue;
    if (row.code) {
      EXPECT_EQ(errors.Last().message, row.message);
      int n = 0;
      vdm_FLUENTLibGetNumDatasets(lib.p, &n);
      EXPECT_EQ(n, 0);
      continue;
    }
    FluLib& ref = *row.reference;
    ASSERT_EQ(lib.Count(4), ref.Count(4));
    for (int e = 1; e <= int(m.cells.size()); ++e) {
      SCOPED_TRACE(e);
      std::vector<int> nodes(64), wanted(64);
      int n = 0, want = 0, shape = 0, shapeWanted = 0, mi = 0, mj = 0, mk = 0;
      vis_ConnectTopology(lib.Mesh(), e, &shape, &mi, &mj, &mk);
      vis_ConnectTopology(ref.Mesh(), e, &shapeWanted, &mi, &mj, &mk);
      vis_ConnectElemNode(lib.Mesh(), e, &n, nodes.data());
      vis_ConnectElemNode(ref.Mesh(), e, &want, wanted.data());
      EXPECT_EQ(shape, shapeWanted);
      nodes.resize(size_t(std::max(n, 0)));
      wanted.resize(size_t(std::max(want, 0)));
      EXPECT_EQ(nodes, wanted);
    }
    EXPECT_EQ(lib.Ints(lib.Find("SET.ELEM.FACE.T:4")), ref.Ints(ref.Find("SET.ELEM.FACE.T:4")));
  }
}

TEST(FluentLibDamage, TruncatedCopiesGiveAnErrorOrAModelNeverACrash)
{
  const FluMesh m = kittest::FluAllKinds();
  TempDir tmp{TempDir::InMemory{}};
  for (const FluForm& f : {FluForm{0, false, true}, FluForm{4, true, false}}) {
    const std::string whole = FluCase(m, f) + kFluSettings + FluFields(m, f).text;
    const size_t step = std::max<size_t>(1, whole.size() / 150);
    for (size_t len = 0; len < whole.size(); len += step) {
      SCOPED_TRACE(len);
      ErrorRecorder errors;
      FluLib lib;
      const int err = lib.Open(tmp.Write("cut.cas", whole.substr(0, len)));
      int n = 0;
      vdm_FLUENTLibGetNumDatasets(lib.p, &n);
      if (err) continue;
      // What opened reads every dataset without running past its buffers.
      for (int i = 0; i < n; ++i) lib.Values(i);
    }
  }
}

// A real mesh cut before the nodes or faces its declarations count is refused with where
// the file ends and the count it cannot hold, where it said "Bad grid or cell for face=".
TEST(FluentLibDamage, ACutBeforeTheDeclaredItemsSaysWhereTheFileEnds)
{
  const std::string whole = testfiles::ReadBytes(RealFluent("elbow.msh"));
  if (whole.empty()) GTEST_SKIP() << "no real file";
  const struct {
    size_t keep;
    const char* message;
  } cases[] = {
      {252, "File ends early at byte 252: section 10 declares 537 nodes"},
      {1152, "File ends early at byte 1152: section 13 declares 1454 faces"},
  };
  TempDir tmp{TempDir::InMemory{}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    ErrorRecorder errors;
    FluLib lib;
    EXPECT_EQ(lib.Open(tmp.Write("cut.msh", whole.substr(0, c.keep))), SYS_ERROR_FORMAT);
    EXPECT_EQ(errors.Last().message, c.message);
  }
}

// Damaged copies of the real mesh are refused naming where the damage lies: the line (the
// face's own after a run of faces read at once, or after the faces were all read), the
// section's header as written and the line it opens on, and what does not hold; where it
// said only "IO error", "Bad grid or cell for face= N", "Incomplete cell= N" or "No nodes
// or elements defined", or opened with fewer nodes than its faces name.
TEST(FluentLibDamage, DamagedCopiesSayWhereTheyAreRefused)
{
  const std::string whole = testfiles::ReadBytes(RealFluent("elbow.msh"));
  if (whole.empty()) GTEST_SKIP() << "no real file";
  const struct {
    const char* label;
    size_t at, length;  // the bytes replaced
    std::string text;   // by these
    size_t keep;        // then the first bytes kept (0 all)
    const char* message;
  } cases[] = {
      {"node section taken for a comment", 8441, 2, " 0", 0,
       "IO error, line= 553, section (32 ...) of line 398"},
      {"face section taken for a comment", 10856, 2, " 0", 0,
       "IO error, line= 1855, section (25 ...) of line 554"},
      {"faces read as giving their node counts", 10871, 1, "0", 0,
       "IO error, line= 1855, section (13 (3 9b 5ae 2 0)) of line 554"},
      {"node section of an unknown binary id", 287, 2, "999999999", 0,
       "No nodes or elements defined; the file ends at line 2028 (byte 32121) inside section "
       "(999999999 (1 9b 219 1 2)) of line 13"},
      {"cut after the declarations", 0, 0, "", 8439,
       "No nodes or elements defined; the file ends at line 397 (byte 8439)"},
      {"node section of an unknown id", 287, 2, " 9", 0,
       "Bad grid or cell for face= 161, line= 561, section (13 (3 9b 5ae 2 2)) of line 554: its "
       "node 155 is none of the 154 nodes read"},
      {"nodes beyond the count", 296, 3, "220", 0,
       "Bad grid or cell for face= 0, line= 13, section (10 (1 9b 220 1 2)): nodes 155 to 544 "
       "where 537 are declared"},
      {"node count declared below the nodes read", 8445, 1, "0", 0,
       "Bad grid or cell for face= 0, line= 398, section (10 (0 1 9a 2 2)): it declares 154 "
       "nodes where 537 were read"},
      {"node count declared one below the nodes read", 8445, 6, "0 1 218", 0,
       "Bad grid or cell for face= 0, line= 398, section (10 (0 1 218 2 2)): it declares 536 "
       "nodes where 537 were read"},
      {"face count declared below the faces", 31290, 1, "0", 0,
       "Bad grid or cell for face= 155, line= 554, section (13 (3 9b 5ae 2 2)): faces 155 to "
       "1454 where 46 are declared"},
      {"face section taken for a cell section", 10856, 2, "12", 0,
       "Bad grid or cell for face= 0, line= 554, section (12 (3 9b 5ae 2 2)): cells 155 to 1454 "
       "where 918 are declared"},
      {"two values run together", 18221, 1, "A", 0,
       "Bad grid or cell for face= 706, line= 1106, section (13 (3 9b 5ae 2 2)) of line 554: its "
       "cell 2630 is none of the 918 cells declared"},
      {"interior faces of an unknown id", 10856, 2, "14", 0,
       "Incomplete cell= 7, line= 2020, section (12 (9 1 396 1)): the faces read do not close it"},
      {"zero bytes among the nodes", 2470, 16, std::string(16, '\0'), 0,
       "A zero byte in a text line, SECTION 10= , line= 122, field= 2, filename= "},
  };
  TempDir tmp{TempDir::InMemory{}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes = whole;
    bytes.replace(c.at, c.length, c.text);
    if (c.keep) bytes.resize(c.keep);
    ErrorRecorder errors;
    FluLib lib;
    const std::string path = tmp.Write("damaged.msh", bytes);
    EXPECT_NE(lib.Open(path), 0);
    const std::string message = c.message;
    const bool named =
        message.size() >= 10 && message.compare(message.size() - 10, 10, "filename= ") == 0;
    EXPECT_EQ(errors.Last().message, named ? message + path : message);
  }
}

// A cell number of a boundary face changed in the real mesh, so that the face names a
// cell whose nodes it does not join, is refused naming the face and its zone, where the
// cell took the face's nodes and the mesh lost a node (536 of 537) without a word.
TEST(FluentLibDamage, AFaceGivenToACellItDoesNotBoundIsRefused)
{
  std::string bytes = testfiles::ReadBytes(RealFluent("elbow.msh"));
  if (bytes.empty()) GTEST_SKIP() << "no real file";
  ASSERT_EQ(bytes.compare(30229, 10, "f 10 72 0\n"), 0);
  bytes[30237] = '1';
  TempDir tmp{TempDir::InMemory{}};
  ErrorRecorder errors;
  FluLib lib;
  EXPECT_EQ(lib.Open(tmp.Write("damaged.msh", bytes)), SYS_ERROR_FORMAT);
  EXPECT_EQ(errors.Last().message,
            "Bad grid or cell for face= 82: the face section of zone 4 gives it to cell= 1, "
            "whose nodes it does not join");
}

}  // namespace
