// One model with grids in a rectangular, a cylindrical and a spherical local system, as
// each reader of node positions and nodal results with coordinate systems meets it:
// every node at its basic position, and every nodal vector result of every node in basic
// axes, read through the kit library and the thin reader's access layer that the program
// and the library dump both take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../AppTestSupport.h"
#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "VdmResultInfo.h"
#include "common/FemapNeutralFixture.h"
#include "fekit/Op2Fixture.h"
#include "fekit/TempDir.h"
#include "fekit/XdbFixture.h"
#include "fekit/UnvFixture.h"

namespace {

constexpr double kLocalSystemsPi = 3.14159265358979323846;
double LocalSystemsRadians(double degrees)
{
  return degrees * kLocalSystemsPi / 180.0;
}

// The model's grids: system 1 is rectangular at (10, 0, 0) with its x axis along basic y,
// system 2 cylindrical about basic z, system 3 spherical about (0, 0, 5) with the polar
// angle from basic z; each grid is defined in its system and gives its results in it.
struct LocalGrid {
  int id, system;
  double local[3];  // (x, y, z), (r, theta, z) or (r, polar, azimuth), angles in degrees
  double basic[3];
};
const LocalGrid kLocalGrids[] = {
    {1, 1, {0, 0, 0}, {10, 0, 0}},
    {2, 1, {1, 0, 0}, {10, 1, 0}},
    {3, 1, {1, 1, 0}, {9, 1, 0}},
    {4, 1, {0, 1, 0}, {9, 0, 0}},
    {5, 2, {2, 0, 0}, {2, 0, 0}},
    {6, 2, {3, 0, 0}, {3, 0, 0}},
    {7, 2, {3, 30, 0}, {2.598076211353316, 1.5, 0}},
    {8, 2, {2, 30, 0}, {1.732050807568877, 1, 0}},
    {9, 3, {2, 90, 0}, {2, 0, 5}},
    {10, 3, {2, 90, 30}, {1.732050807568877, 1, 5}},
    {11, 3, {2, 60, 30}, {1.5, 0.8660254037844386, 6}},
    {12, 3, {2, 60, 0}, {1.732050807568877, 0, 6}},
};
constexpr int kNumLocalGrids = int(sizeof(kLocalGrids) / sizeof(kLocalGrids[0]));

// The components every vector result of grid n is written with, in the grid's output
// system (or in basic where the file gives no system): distinct per grid and component.
void LocalVector(int n, double v[3])
{
  v[0] = 1.0 + 0.01 * n;
  v[1] = 2.0 - 0.02 * n;
  v[2] = 3.0 + 0.03 * n;
}

// The output system's unit axes at a grid, as basic vectors: the rectangular system's
// axes, the cylindrical radial, tangential and axial directions, and the spherical
// radial, polar and azimuthal ones; `elevation` takes the spherical system whose second
// angle is the azimuth and third the elevation instead (radial, azimuthal, elevation).
void OutputAxes(const LocalGrid& g, bool elevation, double axes[3][3])
{
  const double rect[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  if (g.system == 1) {
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) axes[i][k] = rect[i][k];
    return;
  }
  if (g.system == 2) {
    const double t = LocalSystemsRadians(g.local[1]);
    const double a[3][3] = {
        {std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) axes[i][k] = a[i][k];
    return;
  }
  const double p = LocalSystemsRadians(g.local[1]), f = LocalSystemsRadians(g.local[2]);
  const double r[3] = {std::sin(p) * std::cos(f), std::sin(p) * std::sin(f), std::cos(p)};
  const double polar[3] = {std::cos(p) * std::cos(f), std::cos(p) * std::sin(f), -std::sin(p)};
  const double azimuth[3] = {-std::sin(f), std::cos(f), 0};
  for (int k = 0; k < 3; ++k) {
    axes[0][k] = r[k];
    axes[1][k] = elevation ? azimuth[k] : polar[k];
    // The elevation grows toward basic z, against the polar angle.
    axes[2][k] = elevation ? -polar[k] : azimuth[k];
  }
}

// Where the file's spherical system counts the azimuth and the elevation: the grid's
// (r, azimuth, elevation).
void ElevationCoordinates(const LocalGrid& g, double out[3])
{
  out[0] = g.local[0];
  out[1] = g.local[2];
  out[2] = 90.0 - g.local[1];
}

// How a row's file gives its nodal vectors.
enum class VectorFrame {
  kNone,                  // the file holds no nodal vector result
  kBasic,                 // in basic axes, whatever the nodes' output systems
  kOutputSystem,          // in each grid's output system (a spherical one by polar angle)
  kElevationOutputSystem  // in each grid's output system (a spherical one by elevation)
};

// The basic vector of grid g's result, as the row's file gives it.
void BasicVector(const LocalGrid& g, VectorFrame frame, double out[3])
{
  double v[3];
  LocalVector(g.id, v);
  if (frame == VectorFrame::kBasic) {
    for (int k = 0; k < 3; ++k) out[k] = v[k];
    return;
  }
  double axes[3][3];
  OutputAxes(g, frame == VectorFrame::kElevationOutputSystem, axes);
  for (int k = 0; k < 3; ++k) out[k] = v[0] * axes[0][k] + v[1] * axes[1][k] + v[2] * axes[2][k];
}

// ---- The model in each reader's form -----------------------------------------------------

// The bulk-data deck, as the solver reads it.
std::string LocalSystemsDeck()
{
  return "SOL 101\n"
         "CEND\n"
         "BEGIN BULK\n"
         "CORD2R  1               10.     0.      0.      10.     0.      1.\n"
         "        10.     1.      0.\n"
         "CORD2C  2               0.      0.      0.      0.      0.      1.\n"
         "        1.      0.      0.\n"
         "CORD2S  3               0.      0.      5.      0.      0.      6.\n"
         "        1.      0.      5.\n"
         "GRID    1       1       0.      0.      0.      1\n"
         "GRID    2       1       1.      0.      0.      1\n"
         "GRID    3       1       1.      1.      0.      1\n"
         "GRID    4       1       0.      1.      0.      1\n"
         "GRID    5       2       2.      0.      0.      2\n"
         "GRID    6       2       3.      0.      0.      2\n"
         "GRID    7       2       3.      30.     0.      2\n"
         "GRID    8       2       2.      30.     0.      2\n"
         "GRID    9       3       2.      90.     0.      3\n"
         "GRID    10      3       2.      90.     30.     3\n"
         "GRID    11      3       2.      60.     30.     3\n"
         "GRID    12      3       2.      60.     0.      3\n"
         "CQUAD4  1       1       1       2       3       4\n"
         "CQUAD4  2       1       5       6       7       8\n"
         "CQUAD4  3       1       9       10      11      12\n"
         "PSHELL  1       1       .1\n"
         "MAT1    1       2.1+5           .3\n"
         "ENDDATA\n";
}

// The neutral file: block 405 systems (the rectangular one turned a quarter about z, the
// spherical one counting azimuth and elevation), every node defined and giving its output
// in its system; no output set.
std::string LocalSystemsNeutral()
{
  neufixture::NeuWriter w;
  w.Header("local systems", "8.2");
  const double turned[3] = {0, 0, 90}, none[3] = {0, 0, 0};
  const double o1[3] = {10, 0, 0}, o2[3] = {0, 0, 0}, o3[3] = {0, 0, 5};
  w.CoordSys(1, 0, "rectangular", o1, turned);
  w.CoordSys(2, 1, "cylindrical", o2, none);
  w.CoordSys(3, 2, "spherical", o3, none);
  std::vector<neufixture::NeuNode> nodes;
  for (const LocalGrid& g : kLocalGrids) {
    double x[3] = {g.local[0], g.local[1], g.local[2]};
    if (g.system == 3) ElevationCoordinates(g, x);
    nodes.push_back({g.id, g.system, g.system, x[0], x[1], x[2]});
  }
  w.Nodes(nodes);
  w.Elements({{1, 1, 17, 4, {1, 2, 3, 4}, {}, {}},
              {2, 1, 17, 4, {5, 6, 7, 8}, {}, {}},
              {3, 1, 17, 4, {9, 10, 11, 12}, {}, {}}});
  return w.Text();
}

// The input deck: a *SYSTEM frame for each group of nodes, the cylindrical and spherical
// ones with SYSTEM=C and SYSTEM=S (azimuth and elevation).
std::string LocalSystemsInput()
{
  std::string deck = "*HEADING\nlocal systems\n";
  const char* frames[3] = {"10., 0., 0., 10., 1., 0.\n9., 0., 0.\n",
                           "0., 0., 0., 1., 0., 0.\n0., 1., 0.\n",
                           "0., 0., 5., 1., 0., 5.\n0., 1., 5.\n"};
  const char* keywords[3] = {"*NODE\n", "*NODE, SYSTEM=C\n", "*NODE, SYSTEM=S\n"};
  for (int s = 1; s <= 3; ++s) {
    deck += std::string("*SYSTEM\n") + frames[s - 1] + keywords[s - 1];
    for (const LocalGrid& g : kLocalGrids) {
      if (g.system != s) continue;
      double x[3] = {g.local[0], g.local[1], g.local[2]};
      if (s == 3) ElevationCoordinates(g, x);
      char line[128];
      std::snprintf(line, sizeof line, "%d, %.10g, %.10g, %.10g\n", g.id, x[0], x[1], x[2]);
      deck += line;
    }
  }
  deck +=
      "*SYSTEM\n"
      "*ELEMENT, TYPE=S4, ELSET=PLATES\n1, 1, 2, 3, 4\n2, 5, 6, 7, 8\n3, 9, 10, 11, 12\n"
      "*SHELL SECTION, ELSET=PLATES, MATERIAL=STEEL\n0.1\n"
      "*MATERIAL, NAME=STEEL\n*ELASTIC\n2.1e5, 0.3\n";
  return deck;
}

// The universal file: 2420 systems (the spherical one counting azimuth and elevation),
// 2411 nodes at their positions in the part system with their definition and displacement
// systems, and a static displacement of every node in its displacement system (as a 2414
// or, in the text form, a 55 dataset).
std::string LocalSystemsUniversal(bool binary, bool dataset55 = false)
{
  kittest::UnvWriter w(binary, false);
  const double rect[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
  const double cyl[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double sph[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5};
  w.CoordSys2420(1, 0, rect).CoordSys2420(2, 1, cyl).CoordSys2420(3, 2, sph);
  std::vector<kittest::UnvNode> nodes;
  for (const LocalGrid& g : kLocalGrids)
    nodes.push_back({g.id, g.system, g.system, 1, g.basic[0], g.basic[1], g.basic[2]});
  w.Nodes(nodes);
  w.Elems({{1, 44, 1, 1, 1, {1, 2, 3, 4}, {}},
           {2, 44, 1, 1, 1, {5, 6, 7, 8}, {}},
           {3, 44, 1, 1, 1, {9, 10, 11, 12}, {}}});
  kittest::UnvResult d;
  d.name = "DISPLACEMENT";
  d.type[2] = 2;  // three values
  d.type[3] = 8;  // displacement
  d.type[5] = 3;
  d.ints[0] = 1;
  for (const LocalGrid& g : kLocalGrids) {
    double v[3];
    LocalVector(g.id, v);
    d.records.push_back({g.id, {float(v[0]), float(v[1]), float(v[2])}});
  }
  if (dataset55)
    w.Result55(55, d, 2, 6);
  else
    w.Result2414(d);
  return w.Bytes();
}

// A static identification record of subcase 1 for a table of grid entries: its table code
// (1 displacements, 2 applied loads, 3 reactions, 19 the grid point force balance) and the
// width of its entries.
std::vector<int64_t> LocalSystemsIdent(int table, int width)
{
  kittest::Op2Words id{{}, 4};
  id.I(11).I(table).I(0).I(1).I(0).F(0).I(0).F(0).I(1).I(width);
  while (id.w.size() < 50) id.I(0);
  std::string title = "LOCAL SYSTEMS";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// The OUTPUT2 file of the model as the solver writes it: the systems and the grids in
// GEOM1 (each grid defined in its system, or in basic with only its output system set),
// the plates in GEOM2, and a displacement, an applied-load, a reaction and a grid point
// force balance table whose translations and rotations are every grid's LocalVector in
// its output system.
std::string LocalSystemsOutput2(bool defined)
{
  kittest::Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  // CORD2R, CORD2C, CORD2S: id, type, 2, reference system, then the origin, a point on
  // the z axis and one in the x-z plane.
  const int keys[3][3] = {{2101, 21, 8}, {2001, 20, 9}, {2201, 22, 10}};
  const double points[3][9] = {
      {10, 0, 0, 10, 0, 1, 10, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 5, 0, 0, 6, 1, 0, 5}};
  std::vector<std::vector<int64_t>> geom1;
  for (int s = 1; s <= 3; ++s) {
    kittest::Op2Words system{{keys[s - 1][0], keys[s - 1][1], keys[s - 1][2]}, 4};
    system.I(s).I(s).I(2).I(0);
    for (double v : points[s - 1]) system.F(v);
    geom1.push_back(system.w);
  }
  kittest::Op2Words grids{{4501, 45, 1}, 4};
  for (const LocalGrid& g : kLocalGrids) {
    const double* x = defined ? g.local : g.basic;
    grids.I(g.id).I(defined ? g.system : 0).F(x[0]).F(x[1]).F(x[2]).I(g.system).I(0).I(0);
  }
  geom1.push_back(grids.w);
  img.Block("GEOM1   ", geom1);
  kittest::Op2Words quads{{2958, 51, 177}, 4};
  for (int e = 1; e <= 3; ++e)
    quads.I(e)
        .I(1)
        .I(4 * e - 3)
        .I(4 * e - 2)
        .I(4 * e - 1)
        .I(4 * e)
        .F(0)
        .F(0)
        .I(0)
        .I(0)
        .F(1)
        .F(1)
        .F(1)
        .F(1);
  img.Block("GEOM2   ", {quads.w});
  kittest::Op2Words entries{{}, 4};
  for (const LocalGrid& g : kLocalGrids) {
    double v[3];
    LocalVector(g.id, v);
    entries.I(10 * g.id + 1).I(1);
    for (int k = 0; k < 6; ++k) entries.F(v[k % 3]);
  }
  img.Block("OUGV1   ", {LocalSystemsIdent(1, 8), entries.w});
  img.Block("OPG1    ", {LocalSystemsIdent(2, 8), entries.w});
  img.Block("OQG1    ", {LocalSystemsIdent(3, 8), entries.w});
  // The balance's lines of the grid's reaction, applied load and total.
  kittest::Op2Words lines{{}, 4};
  for (const LocalGrid& g : kLocalGrids)
    for (const char* source : {"F-OF-SPC", "APP-LOAD", "*TOTALS*"}) {
      double v[3];
      LocalVector(g.id, v);
      lines.I(10 * g.id + 1).I(0).T(source).T(source + 4);
      for (int k = 0; k < 6; ++k) lines.F(v[k % 3]);
    }
  img.Block("OGPFB1  ", {LocalSystemsIdent(19, 10), lines.w});
  img.EndOfData();
  return img.Bytes();
}

std::string Output2Defined()
{
  return LocalSystemsOutput2(true);
}
std::string Output2InBasic()
{
  return LocalSystemsOutput2(false);
}

// The XDB database of the model: its systems (CSTM, the matrix by rows), the grids at
// their basic positions with their output systems (GRIDX), the plates and, in subcase 7,
// the displacements, applied loads, reactions and multipoint forces of every grid, each its
// LocalVector in its output system.
std::string LocalSystemsXdb()
{
  using kittest::XdbRow;
  kittest::XdbDatabase x;
  const double origins[3][3] = {{10, 0, 0}, {0, 0, 0}, {0, 0, 5}};
  const double turned[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, same[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<XdbRow> systems;
  for (int s = 1; s <= 3; ++s) {
    XdbRow row{s, s};
    for (double v : origins[s - 1]) row.push_back(v);
    for (double v : s == 1 ? turned : same) row.push_back(v);
    systems.push_back(row);
  }
  x.Add("CSTM    ", systems);
  std::vector<XdbRow> grids;
  for (const LocalGrid& g : kLocalGrids)
    grids.push_back(XdbRow{g.id, 0, g.basic[0], g.basic[1], g.basic[2], g.system, 0, 0, g.basic[0],
                           g.basic[1], g.basic[2]});
  x.Add("GRIDX   ", grids);
  std::vector<XdbRow> quads;
  for (int e = 1; e <= 3; ++e)
    quads.push_back(
        XdbRow{e, 7, 4 * e - 3, 4 * e - 2, 4 * e - 1, 4 * e, -1, -1, 0.1, -1, -1, -1, 0, -1, 0});
  x.Add("CQD4    ", quads);
  x.Add("PSHELL  ", {XdbRow{7, 3, 0.1, 3, 1.0, 3, 0.833, 0.0, -1, -1, 0}});
  x.Add("MAT1    ", {XdbRow{3, 2.1e5, 8.0e4, 0.3, 7.8e-9, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}});
  std::vector<XdbRow> vectors;
  for (const LocalGrid& g : kLocalGrids) {
    double v[3];
    LocalVector(g.id, v);
    vectors.push_back(XdbRow{g.id, v[0], v[1], v[2], v[0], v[1], v[2]});
  }
  for (const char* table : {"DISPR   ", "LOADR   ", "SPCFR   ", "MPCFR   "})
    x.Add(table, vectors, 7, 1);
  return x.Bytes(false, false);
}

// ---- The table -----------------------------------------------------------------------------

struct LocalSystemsRow {
  const char* name;
  int libraryType;
  const char* file;  // the file name the row writes
  std::string (*text)();
  VectorFrame frame;
};

std::string UniversalText()
{
  return LocalSystemsUniversal(false);
}
std::string UniversalBinary()
{
  return LocalSystemsUniversal(true);
}
std::string Universal55()
{
  return LocalSystemsUniversal(false, true);
}

// Rows of further readers go here.
const LocalSystemsRow kLocalSystemsRows[] = {
    {"OUTPUT2, grids defined and giving results in their systems", 10, "model.op2", Output2Defined,
     VectorFrame::kOutputSystem},
    {"OUTPUT2, grids in basic giving results in their systems", 10, "basic.op2", Output2InBasic,
     VectorFrame::kOutputSystem},
    {"bulk-data deck", 18, "model.bdf", LocalSystemsDeck, VectorFrame::kNone},
    {"XDB database, grids in basic giving results in their systems", 33, "model.xdb",
     LocalSystemsXdb, VectorFrame::kOutputSystem},
    {"neutral file", 37, "model.neu", LocalSystemsNeutral, VectorFrame::kNone},
    {"input deck", 13, "model.inp", LocalSystemsInput, VectorFrame::kNone},
    {"universal file, text", 14, "model.unv", UniversalText, VectorFrame::kElevationOutputSystem},
    {"universal file, binary", 14, "model.unv", UniversalBinary,
     VectorFrame::kElevationOutputSystem},
    {"universal file, dataset 55", 14, "model.unv", Universal55,
     VectorFrame::kElevationOutputSystem},
};

std::string VectorText(const double* v)
{
  char text[96];
  std::snprintf(text, sizeof text, "(%.6g, %.6g, %.6g)", v[0], v[1], v[2]);
  return text;
}

bool NearVector(const double* a, const float* b, double tolerance)
{
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(a[k] - double(b[k])) <= tolerance * (1.0 + std::fabs(a[k])))) return false;
  return true;
}

void CheckLocalSystemsRow(const LocalSystemsRow& row, const std::string& path)
{
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(row.libraryType);
  ASSERT_NE(binding, nullptr);
  void* library = binding->create();
  ASSERT_NE(library, nullptr);
  {
    MqVdmAccessLayer layer;
    binding->bind(library, layer.GetDataFun());
    ASSERT_TRUE(layer.Open(row.libraryType, KxString(path.c_str())));
    KxIntArray ids;
    KxFloatArray xyz;
    ASSERT_TRUE(layer.ReadArrayDataset(u"NID.N", ids));
    ASSERT_TRUE(layer.ReadArrayDataset(u"X.N", xyz));
    ASSERT_EQ(xyz.GetCount(), 3 * ids.GetCount());
    std::map<int, int> indexOf;
    for (int i = 0; i < ids.GetCount(); ++i) indexOf[ids[i]] = i;
    for (const LocalGrid& g : kLocalGrids) {
      const auto at = indexOf.find(g.id);
      ASSERT_NE(at, indexOf.end()) << "grid " << g.id;
      const float* x = xyz.GetData() + 3 * at->second;
      const double shown[3] = {x[0], x[1], x[2]};
      EXPECT_TRUE(NearVector(g.basic, x, 1e-5))
          << "grid " << g.id << " at " << VectorText(shown) << ", lies at " << VectorText(g.basic);
    }
    if (row.frame != VectorFrame::kNone) {
      // Every nodal result of three or six values a node: a vector, whatever its name.
      int vectors = 0;
      for (int d = 0; d < layer.GetNumDatasets(); ++d) {
        const KxString name = layer.GetDatasetName(d);
        if (MqVdmAccessLayer::GetDatasetEntityKind(name) != 1 || name == u"X.N" ||
            MqVdmAccessLayer::IsPositionDataset(name))
          continue;
        KxString contents;
        if (!layer.GetAttributeString(name, u"Contents", contents)) continue;
        const int rows = layer.GetDatasetNumRows(name);
        if (rows != 3 && rows != 6) continue;
        ++vectors;
        VdmResultInfo info;
        info.sDatasetName = name;
        info.sContent = contents;
        KxFloatArray values;
        ASSERT_TRUE(layer.ReadResult(-1, info, nullptr, values, nullptr, nullptr, false, false));
        ASSERT_EQ(values.GetCount(), rows * ids.GetCount());
        for (const LocalGrid& g : kLocalGrids) {
          double want[3];
          BasicVector(g, row.frame, want);
          // Rotations, where given, are the same components turned the same way.
          for (int at = 0; at < rows; at += 3) {
            const float* v = values.GetData() + rows * indexOf[g.id] + at;
            const double shown[3] = {v[0], v[1], v[2]};
            EXPECT_TRUE(NearVector(want, v, 1e-5))
                << apptest::Utf8(name) << " of grid " << g.id << " (values " << at + 1 << " to "
                << at + 3 << "): " << VectorText(shown) << ", in basic " << VectorText(want);
          }
        }
      }
      EXPECT_GT(vectors, 0);
    }
    layer.Close();
  }
  binding->end(library);
}

TEST(LocalSystemsTable, EveryNodeAtItsBasicPositionAndEveryNodalVectorInBasicAxes)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  kittest::TempDir dir;
  for (const LocalSystemsRow& row : kLocalSystemsRows) {
    SCOPED_TRACE(row.name);
    CheckLocalSystemsRow(row, dir.Write(row.file, row.text()));
  }
}

}  // namespace
