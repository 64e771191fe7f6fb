// Displacements of an OUTPUT2 file whose grids give their results in a
// cylindrical output system reach the data model in basic axes: the
// library links the node systems, and the access layer turns the vectors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "VdmResultInfo.h"
#include "RealFiles.h"
#include "fekit/Op2Fixture.h"
#include "fekit/Op2Parse.h"
#include "fekit/TempDir.h"

namespace {

using kittest::Op2Image;
using kittest::Op2Words;

// A static displacement identification record of subcase 1, entries of
// eight words.
std::vector<int64_t> CdIdent()
{
  Op2Words id{{}, 4};
  id.I(11).I(1).I(0).I(1).I(0).F(0).I(0).F(0).I(1).I(8);
  while (id.w.size() < 50) id.I(0);
  std::string title = "OUTPUT SYSTEM TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// Grids 1 to 4 at the origin and on the three axes, a tetrahedron, and a
// cylindrical system 5 about the basic z axis; grid 3, at (0, 1, 0), gives
// its results in system 5 when cd is set. Every grid's displacement is
// (1, 2, 3) with rotations (4, 5, 6) in its output system.
std::string CdFile(bool cd)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  std::vector<int64_t> system = {5, 2};
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
    int32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    system.push_back(bits);
  }
  img.BlockWithTrailer("CSTM    ", {101, 1, 0, 0, 0, 0, 0}, {system});
  Op2Words grids{{4501, 45, 1}, 4};
  for (int k = 1; k <= 4; ++k)
    grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4).I(cd && k == 3 ? 5 : 0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words tet{{5508, 55, 217}, 4};
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  img.Block("GEOM2   ", {tet.w});
  Op2Words e{{}, 4};
  for (int n = 1; n <= 4; ++n) {
    e.I(10 * n + 1).I(1);
    for (int k = 1; k <= 6; ++k) e.F(k);
  }
  img.Block("OUGV1   ", {CdIdent(), e.w});
  img.EndOfData();
  return img.Bytes();
}

VdmResultInfo CdInfo(const char* name)
{
  VdmResultInfo info;
  info.sDatasetName = name;
  info.sContent = name;
  return info;
}

// At 90 degrees about z the radial direction is basic y and the tangential
// one basic -x: grid 3's (1, 2, 3) becomes (-2, 1, 3) and its rotations
// (4, 5, 6) become (-5, 4, 6); grids without a system keep their values,
// and without the system grid 3 keeps its own.
TEST(NastranOp2OutputSystems, CylindricalDisplacementsReachBasicAxes)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  kittest::TempDir dir;
  for (bool cd : {true, false}) {
    SCOPED_TRACE(cd);
    const std::string path = dir.Write("cd.op2", CdFile(cd));
    void* library = binding->create();
    ASSERT_NE(library, nullptr);
    {
      MqVdmAccessLayer layer;
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(10, KxString(path.c_str())));
      KxString link;
      EXPECT_EQ(layer.GetAttributeString(u"D.N:1:1", u"Link.Cid", link), cd);
      KxFloatArray values;
      ASSERT_TRUE(
          layer.ReadResult(-1, CdInfo("D.N:1:1"), nullptr, values, nullptr, nullptr, false, false));
      ASSERT_GE(values.GetCount(), 12);
      const int per = values.GetCount() / 4;
      ASSERT_TRUE(per == 3 || per == 6) << per;
      const std::vector<float> plain = {1, 2, 3, 4, 5, 6};
      const std::vector<float> turned = {-2, 1, 3, -5, 4, 6};
      for (int n = 1; n <= 4; ++n) {
        const std::vector<float>& want = cd && n == 3 ? turned : plain;
        for (int k = 0; k < per; ++k)
          EXPECT_NEAR(values[(n - 1) * per + k], want[size_t(k)], 1e-5) << n << " " << k;
      }
      layer.Close();
    }
    binding->end(library);
  }
}

}  // namespace

namespace {

// A grid of the local-systems model: its system, the coordinates it is given in it and its
// place in basic.
struct LsGrid {
  int id, system;
  double local[3];
};

const LsGrid kLsGrids[] = {
    {1, 1, {0, 0, 0}},  {2, 1, {1, 0, 0}},    {3, 1, {1, 1, 0}},    {4, 1, {0, 1, 0}},
    {5, 2, {2, 0, 0}},  {6, 2, {3, 0, 0}},    {7, 2, {3, 30, 0}},   {8, 2, {2, 30, 0}},
    {9, 3, {2, 90, 0}}, {10, 3, {2, 90, 30}}, {11, 3, {2, 60, 30}}, {12, 3, {2, 60, 0}},
};

// The basic place of a grid and the axes of its system there (rows).
void LsPlace(const LsGrid& g, double basic[3], double axes[9])
{
  const double d = 3.14159265358979323846 / 180.0;
  const double* l = g.local;
  if (g.system == 1) {
    // origin (10, 0, 0), z along basic z, x along basic y
    const double a[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::memcpy(axes, a, sizeof a);
    basic[0] = 10 - l[1], basic[1] = l[0], basic[2] = l[2];
  } else if (g.system == 2) {
    const double t = l[1] * d;
    const double a[9] = {std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1};
    std::memcpy(axes, a, sizeof a);
    basic[0] = l[0] * std::cos(t), basic[1] = l[0] * std::sin(t), basic[2] = l[2];
  } else {
    // origin (0, 0, 5); theta from z, phi about z from x
    const double t = l[1] * d, p = l[2] * d;
    const double a[9] = {std::sin(t) * std::cos(p),
                         std::sin(t) * std::sin(p),
                         std::cos(t),
                         std::cos(t) * std::cos(p),
                         std::cos(t) * std::sin(p),
                         -std::sin(t),
                         -std::sin(p),
                         std::cos(p),
                         0};
    std::memcpy(axes, a, sizeof a);
    for (int i = 0; i < 3; i++) basic[i] = l[0] * a[i] + (i == 2 ? 5 : 0);
  }
}

// An identification record of a static grid table (table code 1 displacements, 2 loads,
// 3 constraint forces) of subcase 1, entries of eight words.
std::vector<int64_t> LsIdent(int tablecode)
{
  std::vector<int64_t> id = CdIdent();
  id[1] = tablecode;
  return id;
}

// The model with its grids in the three systems (placed = false: given in them) or given
// at their basic places with only the output systems set (placed = true); a displacement
// of (0.001, 0, 0), a load and a constraint force of (0, 10, 0) at every grid, each in the
// grid's output system.
std::string LsFile(bool placed)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words r{{2101, 21, 8}, 4}, c{{2001, 20, 9}, 4}, s{{2201, 22, 10}, 4};
  r.I(1).I(1).I(2).I(0).F(10).F(0).F(0).F(10).F(0).F(1).F(10).F(1).F(0);
  c.I(2).I(2).I(2).I(0).F(0).F(0).F(0).F(0).F(0).F(1).F(1).F(0).F(0);
  s.I(3).I(3).I(2).I(0).F(0).F(0).F(5).F(0).F(0).F(6).F(1).F(0).F(5);
  Op2Words grids{{4501, 45, 1}, 4};
  for (const LsGrid& g : kLsGrids) {
    double basic[3], axes[9];
    LsPlace(g, basic, axes);
    const double* x = placed ? basic : g.local;
    grids.I(g.id).I(placed ? 0 : g.system).F(x[0]).F(x[1]).F(x[2]).I(g.system).I(0).I(0);
  }
  img.Block("GEOM1   ", {r.w, c.w, s.w, grids.w});
  Op2Words quad{{2958, 51, 177}, 4};
  for (int e = 0; e < 3; e++) {
    quad.I(e + 1).I(1).I(4 * e + 1).I(4 * e + 2).I(4 * e + 3).I(4 * e + 4).F(0).F(0).I(0).I(0);
    quad.F(0.1).F(0.1).F(0.1).F(0.1).I(-1);
  }
  img.Block("GEOM2   ", {quad.w});
  auto table = [&](const char* name, int code, double a, double b) {
    Op2Words e{{}, 4};
    for (const LsGrid& g : kLsGrids) {
      e.I(10 * g.id + 1).I(1).F(a).F(b);
      for (int k = 0; k < 4; ++k) e.F(0);
    }
    img.Block(name, {LsIdent(code), e.w});
  };
  table("OUGV1   ", 1, 0.001, 0);
  table("OPG1    ", 2, 0, 10);
  table("OQG1    ", 3, 0, 10);
  img.EndOfData();
  return img.Bytes();
}

}  // namespace

// Every node vector of every grid, displacements, loads and constraint forces alike, reaches
// the data model in basic axes, turned at the grid's true place: a radial displacement of a
// cylindrical grid at 30 degrees leans 30 degrees, not atan2(30, 3); the same whether the
// grids are given in their systems or at their basic places with only the output systems.
TEST(NastranOp2OutputSystems, EveryNodeVectorOfGridsInLocalSystemsReachesBasicAxes)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  kittest::TempDir dir;
  const struct {
    const char* dataset;
    double local[3];
  } results[] = {{"D.N:1:1", {0.001, 0, 0}}, {"XF.N:1:1", {0, 10, 0}}, {"R.N:1:1", {0, 10, 0}}};
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "given at basic places, output systems only" : "given in the systems");
    const std::string path = dir.Write("ls.op2", LsFile(placed));
    void* library = binding->create();
    ASSERT_NE(library, nullptr);
    {
      MqVdmAccessLayer layer;
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(10, KxString(path.c_str())));
      KxFloatArray x;
      ASSERT_TRUE(layer.ReadArrayDataset(u"X.N", x));
      ASSERT_EQ(x.GetCount(), 36);
      for (const auto& result : results) {
        SCOPED_TRACE(result.dataset);
        KxFloatArray values;
        ASSERT_TRUE(layer.ReadResult(-1, CdInfo(result.dataset), nullptr, values, nullptr, nullptr,
                                     false, false));
        const int per = values.GetCount() / 12;
        ASSERT_TRUE(per == 3 || per == 6) << values.GetCount();
        for (int n = 0; n < 12; n++) {
          const LsGrid& g = kLsGrids[n];
          double basic[3], axes[9];
          LsPlace(g, basic, axes);
          for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(x[3 * n + i], basic[i], 1e-4) << "grid " << g.id << " position " << i;
            const double want = result.local[0] * axes[i] + result.local[1] * axes[3 + i] +
                                result.local[2] * axes[6 + i];
            EXPECT_NEAR(values[per * n + i], want, 1e-5 * (1 + std::fabs(want)))
                << "grid " << g.id << " component " << i;
          }
        }
      }
      layer.Close();
    }
    binding->end(library);
  }
}

namespace {

// A grid of the axis models: its basic place, its output system and its displacement in it.
struct AxisGrid {
  int id;
  float x[3];
  int cd;
  float u[3];
};

// A cylindrical (or, with rectangular set, a rectangular) system given by its three points
// (origin, a point on its z axis, a point in its x-z plane) in basic.
struct AxisSystem {
  int cid;
  float a[3], b[3], c[3];
  bool rectangular = false;
};

// One tetrahedron of the first four grids (any more lie apart), the systems and a static
// displacement of every grid in its output system, in the grid table `table`.
std::string AxisFile(const std::vector<AxisSystem>& systems, const std::vector<AxisGrid>& grids,
                     const std::string& table = "OUGV1   ")
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  std::vector<std::vector<int64_t>> geom1;
  for (const bool rectangular : {false, true}) {
    Op2Words c{{rectangular ? 2101 : 2001, rectangular ? 21 : 20, rectangular ? 8 : 9}, 4};
    for (const AxisSystem& s : systems) {
      if (s.rectangular != rectangular) continue;
      c.I(s.cid).I(rectangular ? 1 : 2).I(2).I(0);
      for (const float* p : {s.a, s.b, s.c})
        for (int k = 0; k < 3; k++) c.F(p[k]);
    }
    if (c.w.size() > 3) geom1.push_back(c.w);
  }
  Op2Words g{{4501, 45, 1}, 4};
  for (const AxisGrid& grid : grids)
    g.I(grid.id).I(0).F(grid.x[0]).F(grid.x[1]).F(grid.x[2]).I(grid.cd).I(0).I(0);
  geom1.push_back(g.w);
  img.Block("GEOM1   ", geom1);
  Op2Words tet{{5508, 55, 217}, 4};
  tet.I(10).I(1);
  for (int k = 0; k < 4; k++) tet.I(grids[size_t(k)].id);
  for (int k = 0; k < 6; k++) tet.I(0);
  img.Block("GEOM2   ", {tet.w});
  Op2Words e{{}, 4};
  for (const AxisGrid& grid : grids) {
    // The normalised scaled vectors name their grids without a device code.
    e.I(table == "NORSCALV" ? grid.id : 10 * grid.id + 1).I(1);
    e.F(grid.u[0]).F(grid.u[1]).F(grid.u[2]);
    for (int k = 0; k < 3; k++) e.F(0);
  }
  img.Block(table, {CdIdent(), e.w});
  img.EndOfData();
  return img.Bytes();
}

std::string Said(const MqVdmAccessLayer& layer)
{
  std::string text;
  for (KxString w : layer.GetOpenWarnings()) {
    const char* narrow = w.ShortChar();
    text += std::string(narrow ? narrow : "") + "\n";
  }
  return text;
}

}  // namespace

// Grids whose output system leaves their vectors' directions open are said, each kind with
// its grids, and turned only where the solver's turn is known: a grid exactly on the axis of
// a cylindrical system through (1, 2, 3) and (0, 0, 1), where the solver turned by the angle
// the round-off of its place gave, keeps the file's components (never a turn at an angle of
// the program's choosing); one on the basic z axis of a system whose axes are basic keeps
// the plain turn, the solver's there; and a grid whose system is missing keeps the file's
// components while the grids after it are turned still.
TEST(NastranOp2OutputSystems, GridsOnAnAxisOrInAMissingSystemAreSaidAndTurnedAsTheSolverDid)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  const AxisSystem leaning = {12, {1, 2, 3}, {0, 0, 1}, {0, 1, 0}};
  const AxisSystem upright = {5, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const float u7[3] = {0.001774f, -0.000648f, -0.000246f};
  const struct {
    const char* name;
    std::vector<AxisSystem> systems;
    std::vector<AxisGrid> grids;
    int grid;  // the grid whose vector is checked
    std::array<double, 3> basic;
    std::vector<std::string> said;  // none when empty
  } cases[] = {
      {"on the axis of a leaning system",
       {leaning},
       {{6, {0, 1, 0}, 12, {0, 0, 0}},
        {7, {0, 0, 1}, 12, {u7[0], u7[1], u7[2]}},
        {8, {1, 0, 0}, 12, {0, 0, 0}},
        {9, {0, 0, 0}, 0, {0, 0, 0}}},
       7,
       {u7[0], u7[1], u7[2]},
       {"Grid 7 lies on the axis of its cylindrical output system 12",
        "1 grid(s) so have their vectors shown in the file's components, not turned to basic "
        "(grids 7)"}},
      {"on the basic z axis",
       {upright},
       {{1, {0, 0, 0}, 0, {0, 0, 0}},
        {2, {1, 0, 0}, 0, {0, 0, 0}},
        {3, {0, 1, 0}, 0, {0, 0, 0}},
        {4, {0, 0, 2}, 5, {1, 2, 3}}},
       4,
       {1, 2, 3},
       {"Grid 4 lies on the axis of its cylindrical output system 5",
        "0 degrees for the first (grids 4)"}},
      {"a missing system before a known one",
       {upright},
       {{1, {0, 0, 0}, 0, {0, 0, 0}},
        {2, {1, 0, 0}, 13, {1, 2, 3}},
        {3, {0, 1, 0}, 5, {1, 2, 3}},
        {4, {0, 0, 1}, 0, {0, 0, 0}}},
       3,
       {-2, 1, 3},
       {"Grid 2 gives its results in coordinate system 13, which the file does not define",
        "1 grid(s) so have their vectors shown in the file's components, not turned to basic "
        "(grids 2)"}},
      {"every system missing",
       {},
       {{1, {0, 0, 0}, 7, {1, 2, 3}},
        {2, {1, 0, 0}, 7, {1, 2, 3}},
        {3, {0, 1, 0}, 7, {1, 2, 3}},
        {4, {0, 0, 1}, 8, {1, 2, 3}}},
       2,
       {1, 2, 3},
       {"Grid 1 gives its results in coordinate system 7", "4 grid(s) so", "(grids 1, 2, 3, 4)"}},
      {"off the axis, no word",
       {upright},
       {{1, {0, 0, 0}, 0, {0, 0, 0}},
        {2, {1, 0, 0}, 0, {0, 0, 0}},
        {3, {0, 1, 0}, 5, {1, 2, 3}},
        {4, {0, 0, 1}, 0, {0, 0, 0}}},
       3,
       {-2, 1, 3},
       {}},
  };
  kittest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("axis.op2", AxisFile(c.systems, c.grids));
    void* library = binding->create();
    ASSERT_NE(library, nullptr);
    {
      MqVdmAccessLayer layer;
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(10, KxString(path.c_str())));
      const std::string said = Said(layer);
      if (c.said.empty()) EXPECT_EQ(said.find(" grid(s) so "), std::string::npos) << said;
      for (const std::string& words : c.said)
        EXPECT_NE(said.find(words), std::string::npos) << words << "\n" << said;
      KxFloatArray values;
      ASSERT_TRUE(
          layer.ReadResult(-1, CdInfo("D.N:1:1"), nullptr, values, nullptr, nullptr, false, false));
      const int per = values.GetCount() / int(c.grids.size());
      ASSERT_TRUE(per == 3 || per == 6) << values.GetCount();
      size_t at = 0;
      while (c.grids[at].id != c.grid) at++;
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(values[per * int(at) + k], c.basic[size_t(k)],
                    2e-4 * (std::fabs(c.basic[size_t(k)]) + 1e-3))
            << "component " << k;
      layer.Close();
    }
    binding->end(library);
  }
}

// A table of the basic system (its name begins with B) gives every grid's vectors in basic
// axes whatever the grid's output system: shown as given, never turned again; the same table
// named for the output systems is turned from each grid's system; one whose name tells
// neither is shown as given and named in a notice.
TEST(NastranOp2OutputSystems, ABasicSystemTableIsShownAsGivenAndAnOutputSystemTableTurned)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  // Grid 1 in basic, grid 2 in rectangular system 4 (x along basic y), grid 3 in
  // cylindrical system 5 about basic z (at 90 degrees), grid 4 with no output system; each
  // given (1, 2, 3). Turned from either system it is (-2, 1, 3) in basic.
  const std::vector<AxisSystem> systems = {{4, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, true},
                                           {5, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
  const std::vector<AxisGrid> grids = {{1, {0, 0, 0}, 0, {1, 2, 3}},
                                       {2, {1, 0, 0}, 4, {1, 2, 3}},
                                       {3, {0, 1, 0}, 5, {1, 2, 3}},
                                       {4, {0, 0, 1}, 0, {1, 2, 3}}};
  const std::vector<float> given = {1, 2, 3}, turned = {-2, 1, 3};
  const struct {
    const char* table;
    bool turns;
    const char* said;  // none when empty
  } cases[] = {
      {"BOUGV1  ", false, ""},
      {"BOPHIG  ", false, ""},
      {"OUGV1   ", true, ""},
      {"NORSCALV", false, "Table NORSCALV does not tell whether its grid vectors are in the basic"},
  };
  kittest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string path = dir.Write("ts.op2", AxisFile(systems, grids, c.table));
    void* library = binding->create();
    ASSERT_NE(library, nullptr);
    {
      MqVdmAccessLayer layer;
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(10, KxString(path.c_str())));
      const std::string said = Said(layer);
      if (*c.said)
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
      else
        EXPECT_EQ(said.find("does not tell"), std::string::npos) << said;
      KxString link;
      EXPECT_EQ(layer.GetAttributeString(u"D.N:1:1", u"Link.Cid", link), c.turns);
      KxFloatArray values;
      ASSERT_TRUE(
          layer.ReadResult(-1, CdInfo("D.N:1:1"), nullptr, values, nullptr, nullptr, false, false));
      const int per = values.GetCount() / 4;
      ASSERT_TRUE(per == 3 || per == 6) << values.GetCount();
      for (int n = 1; n <= 4; ++n) {
        const std::vector<float>& want = c.turns && (n == 2 || n == 3) ? turned : given;
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(values[(n - 1) * per + k], want[size_t(k)], 1e-5) << "grid " << n << " " << k;
      }
      layer.Close();
    }
    binding->end(library);
  }
}

// Solver files whose eigenvectors or displacements are basic-system tables: every grid's
// vector shown is the file's row, whatever the grid's output system (a grid in a cylindrical
// output system among them), and a file's output-system table beside it is still turned.
TEST(NastranOp2OutputSystems, TheBasicSystemTablesOfSolverFilesAreShownAsTheFileGivesThem)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  const struct {
    std::string path;
    std::vector<int> grids;  // grids checked by id, at the table's first record
  } files[] = {
      {realfiles::Folder("nastran_op2") + "dbxdra2.op2", {9915, 7462}},
      {realfiles::Suite("nastran") + "models/other/thcylq4.op2", {10000}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    if (!realfiles::Exists(f.path)) {
      ADD_FAILURE() << "no file " << f.path;
      continue;
    }
    // The file's first record of BOUGV1: grid id, point type and six values (the real parts
    // of a complex table's entry) an entry of the identification's word count.
    const kittest::op2::Op2File file = kittest::op2::Parse(f.path);
    ASSERT_EQ(file.error, "");
    const kittest::op2::Block* table = file.Find("BOUGV1  ");
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->records.size(), 2u);
    ASSERT_EQ(table->records[0].size(), 146u);
    const size_t words = size_t(table->records[0][9]);
    ASSERT_TRUE(words == 8 || words == 14) << words;
    std::map<int, std::vector<float>> rows;
    const kittest::op2::Words& data = table->records[1];
    for (size_t e = 0; e + words <= data.size(); e += words) {
      std::vector<float>& row = rows[data[e] / 10];
      for (size_t k = 2; k < 8; ++k) row.push_back(kittest::op2::Real(data[e + k]));
    }
    void* library = binding->create();
    ASSERT_NE(library, nullptr);
    {
      MqVdmAccessLayer layer;
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(10, KxString(f.path.c_str())));
      KxIntArray ids;
      ASSERT_TRUE(layer.ReadArrayDataset(u"NID.N", ids));
      KxString name;
      KxFloatArray values;
      // The first dataset of the table: the first mode or step of its first subcase.
      const char* first = nullptr;
      for (const char* candidate : {"D.N:1:1", "D.N:1", "D.N:1:1:1"}) {
        KxString source;
        if (layer.GetAttributeString(KxString(candidate), u"DataSource", source) &&
            source == u"BOUGV1") {
          first = candidate;
          break;
        }
      }
      ASSERT_NE(first, nullptr);
      ASSERT_TRUE(
          layer.ReadResult(-1, CdInfo(first), nullptr, values, nullptr, nullptr, false, false));
      const int per = ids.GetCount() ? values.GetCount() / ids.GetCount() : 0;
      ASSERT_TRUE(per == 3 || per == 6) << values.GetCount();
      for (int grid : f.grids) {
        int index = -1;
        for (int n = 0; n < ids.GetCount(); n++)
          if (ids[n] == grid) index = n;
        ASSERT_GE(index, 0) << "grid " << grid;
        ASSERT_TRUE(rows.count(grid)) << "grid " << grid;
        for (int k = 0; k < per; k++)
          EXPECT_NEAR(values[index * per + k], rows[grid][size_t(k)],
                      1e-5 * (1 + std::fabs(rows[grid][size_t(k)])))
              << "grid " << grid << " component " << k;
      }
      layer.Close();
    }
    binding->end(library);
  }
}
