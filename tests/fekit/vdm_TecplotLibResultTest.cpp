/*
 * Checks how the variables of Tecplot zones become result datasets: their names, components,
 * steps, times and values. Most tests describe zones with Quad, write them through TecFile into a
 * temporary folder, open the file with TecResults and compare whole datasets. One test reads a
 * real file twice, once with a small walker of its own, and compares the value ranges. Datasets
 * are found by name, and the index is then used for reading. The caller's buffer must match the
 * open flags: doubles with 0x2, floats without it.
 */
#include "vdm/vdm_TecplotLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "TecplotFixture.h"
#include "TempDir.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_TecplotLib_p.h"

using kittest::TecFile;
using kittest::TecZone;
using kittest::TempDir;

namespace {

using D = std::vector<double>;

// Opens the library for one file and keeps it for the lifetime of the object. An opening error is
// kept in ierr and does not throw, so tests check it before they read anything.
struct TecResults {
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  int ierr = 0;
  TecResults(const std::string& path, int flags = 0, int idrule = 0, int offset = 0)
  {
    // Flags and the id rule are set ahead of the open, because datasets are named and typed while
    // the file is opened. An idrule of 0 leaves the library's own rule in place.
    vdm_TecplotLibSetFlags(lib, flags);
    if (idrule) vdm_TecplotLibSetIdOffset(lib, idrule, offset, 0, 0);
    vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
    ierr = vdm_TecplotLibError(lib);
  }
  ~TecResults() { vdm_TecplotLibEnd(lib); }
  TecResults(const TecResults&) = delete;
  TecResults& operator=(const TecResults&) = delete;
  // The names of the result datasets (those with a column map), in table order.
  std::vector<std::string> Results()
  {
    std::vector<std::string> out;
    vdm_Library* dir = nullptr;
    vdm_TecplotLibGetLibrary(lib, &dir);
    int n = 0;
    vdm_TecplotLibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) {
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(dir, i, &ds);
      // Only tested for null. A dataset without a column map, such as one describing the mesh, is
      // left out of the list.
      void* map = nullptr;
      vdm_DatasetGetPtr(ds, &map);
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
      if (map) out.push_back(name);
    }
    return out;
  }
  int Index(const std::string& name)
  {
    int n = 0;
    vdm_TecplotLibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) {
      char s[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_TecplotLibInqDataset(lib, i, s, &lrec, &nrow, &ncol, &type);
      if (name == s) return i;
    }
    return -1;
  }
  // The values of a float result dataset, rows x columns.
  std::vector<float> Read(const std::string& name, int* nrow = nullptr)
  {
    // For libraries opened without flag 0x2, since the buffer holds floats. An unknown name gives
    // an empty vector.
    const int i = Index(name);
    if (i < 0) return {};
    char s[256];
    int64_t lrec = 0;
    int rows = 0, ncol = 0, type = 0;
    vdm_TecplotLibInqDataset(lib, i, s, &lrec, &rows, &ncol, &type);
    if (nrow) *nrow = rows;
    // lrec counts single values, not rows: 3 rows by 8 nodes gives 24. The -7 fill makes values
    // that were never written stand out in a comparison.
    std::vector<float> out(static_cast<size_t>(lrec), -7.0f);
    vdm_TecplotLibReadDataset(lib, i, out.data());
    return out;
  }
  float Time(const std::string& name)
  {
    vdm_Library* dir = nullptr;
    vdm_TecplotLibGetLibrary(lib, &dir);
    vdm_Dataset* ds = nullptr;
    // The name must be one of the table's datasets, because the index is used without a check.
    vdm_LibraryGetDataset(dir, Index(name), &ds);
    int n = 0;
    vdm_DatasetGetNumAttributes(ds, &n);
    for (int a = 0; a < n; ++a) {
      vdm_Attribute* att = nullptr;
      vdm_DatasetGetAttribute(ds, a, &att);
      // Hides the parameter of the same name; from here on, name is the attribute's.
      char name[256];
      int len = 0, type = 0;
      vdm_AttributeInq(att, name, &len, &type);
      if (std::string(name) == "Time") {
        float t = -1;
        vdm_AttributeFloat(att, &t);
        return t;
      }
    }
    return -1;
  }
};

// One unit square with nodes at (0,0), (1,0), (0,1) and (1,1); the connectivity 0, 1, 3, 2 walks
// round it without crossing. Each entry of results adds one variable after X and Y.
TecZone Quad(const std::string& name, const std::vector<D>& results, int connshare = -1)
{
  TecZone z;
  z.name = name;
  z.zonetype = 3;
  z.numnode = 4;
  z.numelem = 1;
  z.connect = {0, 1, 3, 2};
  z.values = {{0, 1, 0, 1}, {0, 0, 1, 1}};
  for (const D& r : results) z.values.push_back(r);
  z.connshare = connshare;
  if (connshare >= 0) {
    // One entry per variable, with -1 for those not shared. Only X and Y are taken from the other
    // zone, so the results stay this zone's own.
    z.share = std::vector<int>(z.values.size(), -1);
    z.share[0] = z.share[1] = connshare;
  }
  return z;
}

}  // namespace

// Variable names become quantities and components by the Tecplot table, the
// quantity descriptions, axis prefixes and the unknown quantity.
TEST(TecplotLibResult, VariableNames)
{
  // Units in brackets are dropped, as in "W(m/s)". An axis prefix gives the component even for an
  // unknown quantity: "Y Something Else" is component 2 of 3, with the rest as its user name. A
  // name that matches nothing gets quantity 28 and keeps its text with underscores for blanks.
  // Matching minds the case, so "rho" is unknown.
  const struct {
    const char* name;
    int root, comp, ncomp;
    const char* user;
  } cases[] = {
      {"VelocityX", 4, 1, 3, ""},
      {"VelocityZ", 4, 3, 3, ""},
      {"U", 4, 1, 3, ""},
      {"W(m/s)", 4, 3, 3, ""},
      {"RHO-V", 33, 2, 3, ""},
      {"Y Rotation", 1, 5, 6, ""},
      {"E", 100, 1, 1, "Total"},
      {"Mach", 11, 1, 1, ""},
      {"Pressure", 19, 1, 1, ""},
      {"Pressure X", 28, 1, 1, "Pressure_X"},
      {"Velocity", 4, 1, 1, ""},
      {"Velocity Y", 28, 1, 1, "Velocity_Y"},
      {"VelocityRZ", 4, 6, 6, ""},
      {"Density Section Top", 8, 1, 1, ""},
      {"Density Section 3", 8, 1, 1, ""},
      {"Density Section Middle", 28, 1, 1, "Density_Section_Middle"},
      {"X Velocity", 4, 1, 3, ""},
      {"Z Momentum", 33, 3, 3, ""},
      {"XY Wall Shear", 153, 4, 6, ""},
      {"Y Something Else", 28, 2, 3, "Something_Else"},
      {"two words", 28, 1, 1, "two_words"},
      {"rho", 28, 1, 1, "rho"},
      {"Result Dataset:V.N 2 3 0", 4, 2, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int root = -1, nqual = -1, quals[5], imag = -1, comp = -1, ncomp = -1;
    char user[256];
    vdm_TecplotLib_ParseVarName(nullptr, c.name, &root, &nqual, quals, user, &imag, &comp, &ncomp);
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(comp, c.comp);
    EXPECT_EQ(ncomp, c.ncomp);
    EXPECT_EQ(std::string(user), c.user);
    EXPECT_EQ(imag, 0);
  }
}

// Datasets per quantity and step: components gather in one dataset, a missing
// component stays 0, steps are named by their number and carry their time,
// and the values of every zone of a step land at the zone's nodes.
TEST(TecplotLibResult, DatasetsPerQuantityAndStep)
{
  TempDir dir;
  const std::vector<std::string> vars = {"X", "Y", "U", "V", "Pressure"};
  // Two zones at each of two times. The zones of the second time share mesh and coordinates with
  // zones 0 and 1, so the mesh has eight nodes in all and zone B's start at index 4.
  std::vector<TecZone> zones = {Quad("A", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}}),
                                Quad("B", {{10, 20, 30, 40}, {0, 0, 0, 0}, {1, 1, 1, 1}}),
                                Quad("A", {{-1, -2, -3, -4}, {0, 0, 0, 0}, {2, 2, 2, 2}}, 0),
                                Quad("B", {{-10, -20, -30, -40}, {0, 0, 0, 0}, {3, 3, 3, 3}}, 1)};
  zones[0].soltime = zones[1].soltime = 0.5;
  zones[2].soltime = zones[3].soltime = 1.0;
  const std::string path = dir.Write("r.plt", TecFile(112, false, vars, zones));
  {
    TecResults r(path);
    ASSERT_EQ(r.ierr, 0);
    std::vector<std::string> names = r.Results();
    // Sorted so that the comparison does not depend on table order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PRES.N:1", "PRES.N:2", "V.N:1", "V.N:2"}));
    int rows = 0;
    const std::vector<float> v1 = r.Read("V.N:1", &rows);
    ASSERT_EQ(rows, 3);
    // Three components for eight nodes, stored node by node. The first node has U = 1 and V = 5,
    // and the third component stays 0 as no variable supplies it. Zone B's first U is at 3 * 4 =
    // 12.
    ASSERT_EQ(v1.size(), 24u);
    EXPECT_EQ(v1[0], 1.0f);
    EXPECT_EQ(v1[1], 5.0f);
    EXPECT_EQ(v1[2], 0.0f);
    EXPECT_EQ(v1[3 * 4 + 0], 10.0f);
    const std::vector<float> v2 = r.Read("V.N:2");
    // Node 7 is the last node of zone B, whose U at the second time is -40.
    EXPECT_EQ(v2[3 * 7 + 0], -40.0f);
    EXPECT_EQ(r.Read("PRES.N:2")[5], 3.0f);
    EXPECT_EQ(r.Time("V.N:1"), 0.5f);
    EXPECT_EQ(r.Time("PRES.N:2"), 1.0f);
  }
  // Id-offset rule 2 names both steps with id 7: the second step's
  // variables join the first step's datasets.
  TecResults joined(path, 0, 2, 7);
  ASSERT_EQ(joined.ierr, 0);
  std::vector<std::string> names = joined.Results();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PRES.N:7", "V.N:7"}));
  // Both steps now supply the same columns, and the value read is the later step's -1, not the
  // first step's 1.
  EXPECT_EQ(joined.Read("V.N:7")[0], -1.0f);
}

// A cell-centred variable gives an element dataset over the whole mesh;
// doubles are delivered with flag 0x2; mixed formats of point-packed zones
// are read each with its own width.
TEST(TecplotLibResult, ElementResultsDoublesAndPointPacking)
{
  TempDir dir;
  const std::vector<std::string> vars = {"X", "Y", "T"};
  TecZone a = Quad("A", {{7}});
  // Marks the third variable as cell-centred, so the zone stores one value for its one element and
  // not four.
  a.locvar = {0, 0, 1};
  TecZone b = Quad("B", {{8}});
  b.locvar = {0, 0, 1};
  b.passive = {0, 0, 1};
  // A passive variable has no values in the file, so the list must be shortened to match. Its
  // element is delivered as 0, and the -1 in the buffer below shows that this 0 is really written.
  b.values.pop_back();
  TecResults r(dir.Write("e.plt", TecFile(112, false, vars, {a, b})), 0x2);
  ASSERT_EQ(r.ierr, 0);
  const int i = r.Index("TEMP.E");
  ASSERT_GE(i, 0);
  std::vector<double> t(2, -1);
  vdm_TecplotLibReadDataset(r.lib, i, t.data());
  EXPECT_EQ(t, (std::vector<double>{7, 0}));

  TecZone p = Quad("P", {{1.5, 2.5, 3.5, 4.5}});
  p.point = 1;
  // The formats have widths of 8, 4 and 2 bytes. With point packing the three values of a node lie
  // together, so a wrong width for one variable would shift everything after it. Stored as a short
  // integer, 1.5 becomes 1.
  p.formats = {2, 1, 4};
  TecResults point(dir.Write("p.plt", TecFile(111, true, vars, {p})));
  ASSERT_EQ(point.ierr, 0);
  const std::vector<float> temp = point.Read("TEMP.N");
  EXPECT_EQ(temp, (std::vector<float>{1, 2, 3, 4}));  // short ints
}

// Each result variable of the real file becomes its dataset, and each zone's
// values have the minimum and maximum the file stores for the zone.
TEST(TecplotLibResult, RealFileValuesWithinTheStoredRanges)
{
  const std::string path = kittest::RealDataFolder("tecplot") + "/arrow_plane-y0_timestep200.plt";
  const std::string bytes = TempDir::Read(path);
  ASSERT_FALSE(bytes.empty());
  // A walk of the file's zones (one layout: version 112, FE zones, no
  // sharing or passive variables) for each zone's node count and ranges.
  size_t at = 12;
  // Reads the next four bytes and moves on. The walk starts at byte 12, behind the eight-byte
  // magic and the byte order word. The copy avoids unaligned access, and bytes are taken in the
  // machine's own order.
  const auto word = [&]() {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    at += 4;
    return v;
  };
  // Texts are stored with one character per four-byte word and end with a zero word.
  const auto text = [&]() {
    std::string s;
    for (int32_t c = word(); c != 0; c = word()) s.push_back(char(c));
    return s;
  };
  word();
  text();
  const int nvar = word();
  for (int v = 0; v < nvar; ++v) text();
  std::vector<int> nodes, elems;
  float marker = 0;
  for (;;) {
    std::memcpy(&marker, bytes.data() + at, 4);
    at += 4;
    // Each zone header starts with 299. Any other marker ends the loop and has already been
    // consumed, so the walk then stands at the first zone's data.
    if (marker != 299.0f) break;
    text();
    word(), word();
    at += 8;
    word();
    // These checks hold the walk to the one layout its fixed steps can follow. Zone type 3 means
    // four nodes per element, which the size of the data below relies on.
    ASSERT_EQ(word(), 3);
    ASSERT_EQ(word(), 0);
    word(), word();
    nodes.push_back(word());
    elems.push_back(word());
    word(), word(), word();
    ASSERT_EQ(word(), 0);
  }
  ASSERT_EQ(nodes.size(), 35u);
  std::vector<std::vector<std::pair<double, double>>> ranges;
  for (size_t z = 0; z < nodes.size(); ++z) {
    at += 4;
    // Format 1 is a four-byte float for every variable. Together with no passive variables, no
    // sharing and -1 for shared connectivity, it means that each zone stores all its values and
    // its own elements.
    for (int v = 0; v < nvar; ++v) ASSERT_EQ(word(), 1);
    ASSERT_EQ(word(), 0);
    ASSERT_EQ(word(), 0);
    ASSERT_EQ(word(), -1);
    ranges.emplace_back();
    for (int v = 0; v < nvar; ++v) {
      double lo = 0, hi = 0;
      std::memcpy(&lo, bytes.data() + at, 8);
      std::memcpy(&hi, bytes.data() + at + 8, 8);
      at += 16;
      ranges.back().push_back({lo, hi});
    }
    // Steps over the values and the connectivity. Both use four bytes per number: nvar for each
    // node and four for each element.
    at += size_t(4) * (size_t(nvar) * size_t(nodes[z]) + 4 * size_t(elems[z]));
  }
  // Ending exactly at the file's last byte confirms the counts and ranges collected on the way.
  ASSERT_EQ(at, bytes.size());

  TecResults r(path, 0x2);
  ASSERT_EQ(r.ierr, 0);
  std::vector<std::string> names = r.Results();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"UNKNOWN.[mach].N", "UNKNOWN.[p].N", "UNKNOWN.[rho].N",
                                             "V.N"}));
  // Row is the component within the dataset and var the variable's position in the file, both from
  // 0. The three rows of V.N come from variables 4 to 6.
  const struct {
    const char* dataset;
    int row, var;
  } columns[] = {{"V.N", 0, 4},
                 {"V.N", 1, 5},
                 {"V.N", 2, 6},
                 {"UNKNOWN.[rho].N", 0, 3},
                 {"UNKNOWN.[mach].N", 0, 8}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.dataset);
    const int i = r.Index(c.dataset);
    ASSERT_GE(i, 0);
    char s[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_TecplotLibInqDataset(r.lib, i, s, &lrec, &nrow, &ncol, &type);
    std::vector<double> values(static_cast<size_t>(lrec));
    vdm_TecplotLibReadDataset(r.lib, i, values.data());
    // Zones follow one another in the dataset in file order, so each zone's nodes start where the
    // previous zone's ended.
    int first = 0;
    for (size_t z = 0; z < nodes.size(); ++z) {
      // Starts with the range reversed, so the first value read replaces both ends.
      double lo = 1e300, hi = -1e300;
      for (int n = first; n < first + nodes[z]; ++n) {
        const double x = values[size_t(n) * size_t(nrow) + size_t(c.row)];
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      // Compared as floats because the values were stored as floats, while the ranges are kept as
      // doubles.
      EXPECT_FLOAT_EQ(float(lo), float(ranges[z][size_t(c.var)].first)) << z;
      EXPECT_FLOAT_EQ(float(hi), float(ranges[z][size_t(c.var)].second)) << z;
      first += nodes[z];
    }
  }
}

// Node values of a child zone land on the parent's nodes its own nodes found.
TEST(TecplotLibResult, ChildZoneValuesLandOnTheParentsNodes)
{
  TempDir dir;
  TecZone parent = Quad("parent", {{1, 2, 3, 4}});
  TecZone child;
  child.name = "child";
  child.zonetype = 1;
  child.numnode = 2;
  child.numelem = 1;
  // The child's coordinates are (1,0) and (1,1), which are the parent's nodes 1 and 3. Its 20 and
  // 40 replace the parent's 2 and 4 there, and no nodes are added, so the dataset keeps four
  // values.
  child.parent = 0;
  child.connect = {0, 1};
  child.values = {{1, 1}, {0, 1}, {20, 40}};
  TecResults r(dir.Write("c.plt", TecFile(112, false, {"X", "Y", "T"}, {parent, child})));
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.Read("TEMP.N"), (std::vector<float>{1, 20, 3, 40}));
}
