// Where each element type keeps its stresses and strains in an OUTPUT2
// entry, in every form, and a complex table of line elements read through
// the library.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::TempDir;

using StressLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

// Word i of the test entries holds 100 + i, so a value names its word.
constexpr float StressWord(int i)
{
  return 100.0f + float(i);
}

struct StressCase {
  const char* what;
  int type, cplx, random, vm1, vm2, extract, count, point, section;
  int width;
  std::map<int, int> rawwords;  // integer words put over the reals
  std::vector<float> want;      // empty: nothing is written
  int points = 13;
};

int StressText(const char* four)
{
  int v = 0;
  std::memcpy(&v, four, 4);
  return v;
}

// Every row names the word its values come from; a few rows give the
// edge cases: words holding the integers 1 and -1, a point the entry does
// not have, an entry too short, the ply asked of another ply's entry.
TEST(NASLibStressValues, EachTypeKeepsItsValuesWhereItsLayoutSays)
{
  const float z = 0.0f;
  const StressCase cases[] = {
      {"quad centre fibre 1 von Mises", 33, 0, 0, 0, 0, 4, 1, 0, 1, 17, {}, {StressWord(8)}},
      {"quad centre fibre 2 von Mises", 33, 0, 0, 0, 0, 4, 1, 0, 2, 17, {}, {StressWord(16)}},
      {"quad centre fibre 1 tensor",
       33,
       0,
       0,
       0,
       0,
       1,
       6,
       0,
       1,
       17,
       {},
       {StressWord(2), StressWord(3), z, StressWord(4), z, z}},
      {"quad centre magnitudes fibre 2",
       33,
       2,
       0,
       0,
       0,
       1,
       6,
       0,
       2,
       15,
       {},
       {StressWord(9), StressWord(11), z, StressWord(13), z, z}},
      {"quad centre phases fibre 2",
       33,
       4,
       0,
       0,
       0,
       1,
       6,
       0,
       2,
       15,
       {},
       {StressWord(10), StressWord(12), z, StressWord(14), z, z}},
      {"quad centre complex von Mises", 33, 4, 0, 0, 1, 11, 1, 0, 2, 20, {}, {StressWord(18)}},
      {"quad corner principal",
       64,
       0,
       0,
       0,
       0,
       2,
       3,
       1,
       2,
       87,
       {},
       {StressWord(34), z, StressWord(33)}},
      {"hexa centre tensor",
       67,
       0,
       0,
       0,
       0,
       1,
       6,
       0,
       1,
       193,
       {},
       {StressWord(5), StressWord(13), StressWord(19), StressWord(6), StressWord(14),
        StressWord(20)}},
      {"hexa point 1 principal",
       67,
       0,
       0,
       0,
       0,
       2,
       3,
       1,
       1,
       193,
       {},
       {StressWord(28), StressWord(36), StressWord(42)}},
      {"hexa complex von Mises", 67, 2, 0, 0, 1, 11, 1, 1, 1, 193, {}, {StressWord(31)}},
      {"hexa too short", 67, 0, 0, 0, 0, 1, 6, 1, 1, 40, {}, {}},
      {"rod torsion", 10, 0, 0, 0, 0, 1, 1, 0, 1, 5, {}, {StressWord(3)}},
      {"rod torsion phase", 10, 4, 0, 0, 0, 1, 1, 0, 1, 5, {}, {StressWord(4)}},
      {"rod torsion random", 10, 0, 1, 0, 0, 1, 1, 0, 1, 5, {}, {StressWord(2)}},
      {"rod axial phase tensor", 1, 4, 0, 0, 0, 1, 6, 1, 1, 5, {}, {StressWord(2), z, z, z, z, z}},
      {"bar tension margin", 34, 0, 0, 0, 0, 2, 1, 1, 1, 16, {}, {1.0f + StressWord(8)}},
      {"bar margin not computed", 34, 0, 0, 0, 0, 2, 1, 1, 1, 16, {{8, 1}}, {z}},
      {"bar axial phase", 34, 4, 0, 0, 0, 5, 1, 0, 1, 19, {}, {StressWord(10)}},
      {"bar station at end A only", 100, 0, 0, 0, 0, 5, 1, 1, 1, 10, {}, {StressWord(6)}},
      {"beam end B imaginary",
       2,
       3,
       0,
       0,
       0,
       1,
       6,
       2,
       1,
       111,
       {},
       {StressWord(107), z, z, z, z, z}},
      {"beam end B random", 2, 0, 1, 0, 0, 1, 6, 2, 3, 67, {}, {StressWord(65), z, z, z, z, z}},
      {"bend end B phase", 69, 4, 0, 0, 0, 1, 6, 2, 2, 20, {}, {StressWord(18), z, z, z, z, z}},
      {"bend margin end B", 69, 0, 0, 0, 0, 3, 1, 2, 1, 21, {}, {1.0f + StressWord(3 + 12 + 5)}},
      {"bush imaginary",
       102,
       3,
       0,
       0,
       0,
       1,
       6,
       0,
       1,
       13,
       {},
       {StressWord(7), StressWord(8), StressWord(9), StressWord(10), StressWord(11),
        StressWord(12)}},
      {"shear panel phase", 4, 4, 0, 0, 0, 1, 6, 0, 1, 3, {}, {z, z, z, StressWord(2), z, z}},
      {"gap", 86, 0, 0, 0, 0, 1, 3, 0, 1, 11, {}, {StressWord(1), StressWord(2), StressWord(3)}},
      {"nonlinear rod strain", 40, 0, 0, 0, 0, 10, 6, 0, 1, 11, {{5, -1}}, {z, z, z, z, z, z}},
      {"nonlinear quad fibre 2",
       88,
       0,
       0,
       0,
       0,
       1,
       6,
       0,
       2,
       25,
       {{14, -1}},
       {z, StressWord(15), StressWord(16), StressWord(17), z, z}},
      {"shell resultants of 226",
       226,
       0,
       0,
       0,
       0,
       1,
       8,
       0,
       1,
       13,
       {},
       {StressWord(1), StressWord(2), StressWord(3), StressWord(10), StressWord(11), StressWord(12),
        z, z}},
      {"corner strain curvature phases",
       64,
       4,
       0,
       0,
       0,
       1,
       8,
       1,
       1,
       77,
       {},
       {StressWord(20), StressWord(22), StressWord(24), StressWord(27), StressWord(29),
        StressWord(31), z, z}},
      {"ply 2 asked for ply 1", 95, 0, 0, 0, 0, 1, 6, 0, 1, 11, {{1, 2}}, {}},
      {"ply 2",
       95,
       0,
       0,
       0,
       0,
       1,
       6,
       0,
       2,
       11,
       {{1, 2}},
       {StressWord(2), StressWord(3), z, StressWord(4), StressWord(6), StressWord(5)}},
      {"hyperelastic without a grid", 139, 0, 0, 0, 0, 1, 6, 1, 1, 30, {}, {}},
      {"hyperelastic point 2",
       139,
       0,
       0,
       0,
       0,
       1,
       6,
       2,
       1,
       30,
       {{1, StressText("GRID")}, {2, 7}},
       {StressWord(10), StressWord(11), z, StressWord(12), z, z}},
      {"axisymmetric ring point 1",
       53,
       0,
       0,
       0,
       0,
       1,
       6,
       1,
       1,
       26,
       {},
       {StressWord(10), StressWord(11), StressWord(12), z, z, StressWord(13)}},
      {"axisymmetric ring, shear in xy",
       53,
       0,
       0,
       0,
       0,
       1,
       6,
       1,
       1,
       26,
       {},
       {StressWord(10), StressWord(11), StressWord(12), StressWord(13), z, z},
       21},
      {"axisymmetric von Mises phase",
       53,
       4,
       0,
       0,
       0,
       11,
       1,
       1,
       1,
       40,
       {},
       {StressWord(9 + 11 + 3)}},
      {"solid nonlinear point 2 strains",
       202,
       0,
       0,
       0,
       0,
       10,
       6,
       2,
       1,
       40,
       {{1, StressText("GRID")}, {2, 3}},
       {StressWord(26), StressWord(27), StressWord(28), StressWord(29), StressWord(30),
        StressWord(31)}},
      {"solid nonlinear other code",
       202,
       0,
       0,
       0,
       0,
       4,
       6,
       2,
       1,
       40,
       {{1, StressText("GRID")}, {2, 3}},
       {}},
      {"unknown type", 999, 0, 0, 0, 0, 1, 6, 0, 1, 40, {}, {}},
  };
  StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  for (const StressCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> src(size_t(c.width));
    std::vector<int> raw(size_t(c.width));
    for (int i = 0; i < c.width; ++i) {
      src[size_t(i)] = StressWord(i);
      std::memcpy(&raw[size_t(i)], &src[size_t(i)], 4);
    }
    for (const auto& [i, v] : c.rawwords) {
      raw[size_t(i)] = v;
      std::memcpy(&src[size_t(i)], &v, 4);
    }
    std::vector<float> out(size_t(c.count), -7.0f);
    const int wrote = vdm_NASLib_GetStressValues(
        lib, 0, c.width, c.type, c.points, c.section, c.random, c.vm1, c.vm2, 0, 0, 0, c.extract,
        c.count, out.data(), raw.data(), src.data(), c.point, c.cplx);
    EXPECT_EQ(wrote, c.want.empty() ? 0 : 1);
    if (!c.want.empty()) EXPECT_EQ(out, c.want);
  }
}

// A bar's stress at a recovery point is its bending plus its axial
// stress; in magnitude and phase form the two add as complex numbers.
TEST(NASLibStressValues, BarStressesAddAsComplexNumbers)
{
  // Bending 3 at 0 degrees at end A's first point, 4 at 90 at end B's; the
  // axial stress 4 at 90 degrees.
  std::vector<float> w(19, 0.0f);
  w[1] = 3;
  w[6] = 0;
  w[5] = 4;
  w[10] = 90;
  w[11] = 4;
  w[15] = 90;
  std::vector<int> raw(19, 0);
  float out[6];
  struct Polar {
    int cplx, end;
    float want;
  };
  for (const Polar& p :
       {Polar{2, 1, 5.0f}, Polar{4, 1, 53.130102f}, Polar{2, 2, 8.0f}, Polar{4, 2, 90.0f}}) {
    SCOPED_TRACE(testing::Message() << p.cplx << " " << p.end);
    ASSERT_EQ(vdm_NASLib_GetStressValues(nullptr, 0, 19, 34, 13, 1, 0, 0, 0, 0, 0, 0, 1, 6, out,
                                         raw.data(), w.data(), p.end, p.cplx),
              1);
    EXPECT_NEAR(out[0], p.want, 1e-4);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(out[k], 0.0f);
  }
  // A sum that vanishes has no phase to speak of but a magnitude of 0.
  w[10] = 180;
  w[5] = 3;
  ASSERT_EQ(vdm_NASLib_GetStressValues(nullptr, 0, 19, 34, 13, 1, 0, 0, 0, 0, 0, 0, 1, 6, out,
                                       raw.data(), w.data(), 1, 2),
            1);
  EXPECT_NEAR(out[0], 0.0f, 1e-5);
}

// The identification record of a part: words 0 to 14 as given (the
// rest 0 up to word 49), then the title text.
std::vector<int64_t> StressIdent(int ws, std::initializer_list<int> ints, const char* title,
                                 std::map<int, double> reals = {})
{
  kittest::Op2Words id{{}, ws};
  for (int v : ints) id.I(v);
  while (id.w.size() < 50) id.I(0);
  for (const auto& [k, v] : reals) {
    kittest::Op2Words one{{}, ws};
    one.F(v);
    id.w[size_t(k)] = one.w[0];
  }
  std::string text = title;
  text.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(text.data() + 4 * k);
  return id.w;
}

// Grid points 1 to 4 at the basic axes' corner and tetrahedron 10 on them.
void StressTetModel(Op2Image* img, int ws)
{
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 4; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4).I(0).I(0).I(0);
  img->Block("GEOM1   ", {grids.w});
  kittest::Op2Words tet{{5508, 55, 217}, ws};
  tet.I(10).I(1).I(1).I(2).I(3).I(4);
  for (int k = 0; k < 6; ++k) tet.I(0);
  img->Block("GEOM2   ", {tet.w});
}

std::vector<int64_t> StressIdent(int ws, int type, int width, int format)
{
  // A frequency response part (approach 5) at 10 Hz, sort code 1.
  return StressIdent(ws, {51, 1005, type, 1, 0, 0, 0, 1, format, width, 0}, "COMPLEX STRESS TEST",
                     {{4, 10.0}});
}

// Grid points 1 to 3 along x, bar 41 from grid 1 to 2 and the element of `second`.
void StressBarModel(Op2Image* img, int ws, const kittest::Op2Words& second)
{
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 3; ++k) grids.I(k).I(0).F(k - 1).F(0).F(0).I(0).I(0).I(0);
  img->Block("GEOM1   ", {grids.w});
  kittest::Op2Words bar{{2408, 24, 180}, ws};
  bar.I(41).I(2).I(1).I(2).F(0).F(1).F(0).I(1);
  for (int k = 0; k < 8; ++k) bar.I(0);
  img->Block("GEOM2   ", {bar.w, second.w});
}

// A bar and a rod, with their stresses of one frequency in magnitude and
// phase form.
Op2Image StressFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words rod{{3001, 30, 48}, ws};
  rod.I(42).I(3).I(2).I(3);
  StressBarModel(&img, ws, rod);
  kittest::Op2Words bars{{}, ws}, rods{{}, ws};
  // End A: bending 3, 1, 1, 1 at phases 0, the axial stress 4 at 90; end B
  // bending 4 at 90 at its first point.
  bars.I(411).F(3).F(1).F(1).F(1).F(4).F(0).F(0).F(0).F(0).F(90);
  bars.F(4).F(1).F(1).F(1).F(90).F(0).F(0).F(0);
  // Axial 6 at 30 degrees, torsion 2 at 45.
  rods.I(421).F(6).F(30).F(2).F(45);
  img.Block("OES1X   ", {StressIdent(ws, 34, 19, 3), bars.w, StressIdent(ws, 1, 5, 3), rods.w});
  img.EndOfData();
  return img;
}

TEST(NASLibStressValues, ComplexLineStressesThroughTheLibrary)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLib* lib = owner.get();
    ErrorRecorder rec;
    vdm_NASLibOpen(lib, 0, dir.Write("c.op2", StressFixture(ws, ws == 8).Bytes()).c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    for (const char* name : {"S.EL:1:1", "S.I.EL:1:1", "S.[TORSION].E:1:1", "S.[TORSION].I.E:1:1"})
      ASSERT_TRUE(ds.count(name)) << name;
    // Per recovery point both bar ends, then the rod's two nodes.
    const std::vector<float> mag = kittest::Op2ReadDataset(lib, ds["S.EL:1:1"]);
    const std::vector<float> phase = kittest::Op2ReadDataset(lib, ds["S.I.EL:1:1"]);
    ASSERT_EQ(mag.size(), 4u * 12 + 12);
    ASSERT_EQ(phase.size(), mag.size());
    EXPECT_NEAR(mag[0], 5.0f, 1e-5);
    EXPECT_NEAR(phase[0], 53.130102f, 1e-4);
    EXPECT_NEAR(mag[6], 8.0f, 1e-5);
    EXPECT_NEAR(phase[6], 90.0f, 1e-4);
    EXPECT_EQ(mag[48], 6.0f);
    EXPECT_EQ(phase[48], 30.0f);
    EXPECT_EQ(mag[54], 6.0f);
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["S.[TORSION].E:1:1"]), (std::vector<float>{0, 2}));
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["S.[TORSION].I.E:1:1"]), (std::vector<float>{0, 45}));
  }
}

// Two tetrahedra of acoustic fluid in a stress table and in a force table,
// real and in magnitude and phase form: accelerations from word 3,
// velocities from word 6, the pressure at word 9 (the integer -1 where the
// solver computed none), imaginary parts and phases seven words on.
Op2Image AcousticFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 5; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k >= 4).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  kittest::Op2Words tets{{5508, 55, 217}, ws};
  for (int e : {10, 11}) {
    tets.I(e).I(1).I(1).I(2).I(3).I(e == 10 ? 4 : 5);
    for (int k = 0; k < 6; ++k) tets.I(0);
  }
  img.Block("GEOM2   ", {tets.w});
  auto entry = [&](int e, int width, bool nopressure) {
    kittest::Op2Words w{{}, ws};
    w.I(10 * e + 1);
    for (int k = 1; k < width; ++k) {
      if (k == 9 && nopressure)
        w.I(-1);
      else
        w.F(10 * e + k);
    }
    return w.w;
  };
  // The stress table is subcase 1, the force table subcase 2 at 10 Hz.
  auto ident = [&](int table, int type, int width, int format) {
    return StressIdent(ws,
                       {format ? 51 : 11, format ? 1000 + table : table, type, format ? 2 : 1, 0, 0,
                        0, 1, format, width, 0},
                       "ACOUSTIC TEST", {{4, format ? 10.0 : 0.0}});
  };
  std::vector<int64_t> real = entry(10, 10, false), more = entry(11, 10, true);
  real.insert(real.end(), more.begin(), more.end());
  img.Block("OES1X   ", {ident(5, 78, 10, 0), real});
  std::vector<int64_t> cplx = entry(10, 17, false), cmore = entry(11, 17, true);
  cplx.insert(cplx.end(), cmore.begin(), cmore.end());
  img.Block("OEF1X   ", {ident(4, 78, 17, 3), cplx});
  img.EndOfData();
  return img;
}

TEST(NASLibStressValues, AcousticFluidValues)
{
  TempDir dir;
  StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  ErrorRecorder rec;
  vdm_NASLibOpen(lib, 0, dir.Write("a.op2", AcousticFixture(4, false).Bytes()).c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  std::vector<std::string> results;
  for (const auto& [name, i] : ds)
    if (name.find(":1") != std::string::npos || name.find(":2") != std::string::npos)
      results.push_back(name);
  // The fluid's own values only: the structural stress rows are dropped.
  EXPECT_EQ(results, (std::vector<std::string>{"A.[ACOUSTIC].E:1:1", "A.[ACOUSTIC].E:2:1",
                                               "A.[ACOUSTIC].I.E:2:1", "PRES.[ACOUSTIC].E:1:1",
                                               "PRES.[ACOUSTIC].E:2:1", "V.[ACOUSTIC].E:1:1",
                                               "V.[ACOUSTIC].E:2:1", "V.[ACOUSTIC].I.E:2:1"}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["A.[ACOUSTIC].E:1:1"]),
            (std::vector<float>{103, 104, 105, 113, 114, 115}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["V.[ACOUSTIC].E:1:1"]),
            (std::vector<float>{106, 107, 108, 116, 117, 118}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["PRES.[ACOUSTIC].E:1:1"]),
            (std::vector<float>{109, 0}));
  // The force table's magnitudes and phases.
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["V.[ACOUSTIC].E:2:1"]),
            (std::vector<float>{106, 107, 108, 116, 117, 118}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["V.[ACOUSTIC].I.E:2:1"]),
            (std::vector<float>{113, 114, 115, 123, 124, 125}));
  // Other element types and entries too short give nothing.
  const std::vector<float> w(10, 1.0f);
  const std::vector<int> raw(10, 0);
  float out[3] = {-1, -1, -1};
  EXPECT_EQ(vdm_NASLib_GetAcousticValues(lib, 67, out, raw.data(), w.data(), 10, 3, 4, 0), 0);
  EXPECT_EQ(vdm_NASLib_GetAcousticValues(lib, 76, out, raw.data(), w.data(), 10, 3, 4, 3), 0);
  EXPECT_EQ(out[0], -1.0f);
}

// A nonlinear tetrahedron (element type 85) at the basic axes' corner,
// so that its own system is the basic one: stresses from word 3 and each
// corner's 16 words further, strains from word 12, the plastic strain at
// word 10.
Op2Image NonlinearFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  StressTetModel(&img, ws);
  const std::vector<int64_t> ident =
      StressIdent(ws, {11, 5, 85, 1, 0, 0, 0, 1, 1, 82, 0}, "NONLINEAR TEST");
  kittest::Op2Words entry{{}, ws};
  entry.I(101);
  for (int k = 1; k < 82; ++k) entry.F(k);
  img.Block("OESNLXR ", {ident, entry.w});
  img.EndOfData();
  return img;
}

TEST(NASLibStressValues, NonlinearStressesThroughTheLibrary)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLib* lib = owner.get();
    ErrorRecorder rec;
    vdm_NASLibOpen(lib, 0, dir.Write("n.op2", NonlinearFixture(ws, ws == 8).Bytes()).c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    for (const char* name :
         {"S.[NONLIN].E:1:1", "S.[NONLIN].EL:1:1", "E.[NONLIN].EL:1:1", "E.[EQUIV,PLAST].E:1:1"})
      ASSERT_TRUE(ds.count(name)) << name;
    // The tensors come in the element's own system and are turned into
    // basic axes by it.
    int found = 0;
    float rot[9];
    vdm_NASLib_GetResultRotation(lib, 1, 85, 0, 0, 0, 0, &found, rot);
    ASSERT_EQ(found, 1);
    auto turned = [&](int first, int strain) {
      std::vector<float> t;
      for (int k = 0; k < 6; ++k) t.push_back(float(first + k));
      vdm_NASLib_RotateTensor(t.data(), strain, rot);
      return t;
    };
    auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
      ASSERT_EQ(a.size(), b.size());
      for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-4) << k;
    };
    near(kittest::Op2ReadDataset(lib, ds["S.[NONLIN].E:1:1"]), turned(3, 0));
    const std::vector<float> nodal = kittest::Op2ReadDataset(lib, ds["S.[NONLIN].EL:1:1"]);
    const std::vector<float> strains = kittest::Op2ReadDataset(lib, ds["E.[NONLIN].EL:1:1"]);
    ASSERT_EQ(nodal.size(), 24u);
    ASSERT_EQ(strains.size(), 24u);
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(c);
      near(std::vector<float>(nodal.begin() + 6 * c, nodal.begin() + 6 * c + 6),
           turned(16 * (c + 1) + 3, 0));
      near(std::vector<float>(strains.begin() + 6 * c, strains.begin() + 6 * c + 6),
           turned(16 * (c + 1) + 12, 1));
    }
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["E.[EQUIV,PLAST].E:1:1"]), (std::vector<float>{10}));
  }
}

// An NX layered element (type 356) of two plies over a tetrahedron's four
// corners: each ply's six values per corner, eight words apart from word 4.
Op2Image LayeredFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  StressTetModel(&img, ws);
  kittest::Op2Words plies{{}, ws};
  for (int ply = 1; ply <= 2; ++ply) {
    plies.I(101).I(ply);
    for (int k = 2; k < 34; ++k) plies.F(100 * ply + k);
  }
  img.Block("OES1C   ",
            {StressIdent(ws, {11, 5, 356, 1, 0, 0, 0, 1, 1, 34, 0}, "LAYERED TEST"), plies.w});
  img.EndOfData();
  return img;
}

TEST(NASLibStressValues, LayeredElementsGiveValuesPerCorner)
{
  TempDir dir;
  StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  ErrorRecorder rec;
  vdm_NASLibOpen(lib, 0, dir.Write("l.op2", LayeredFixture(4, false).Bytes()).c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("S.[PLY].EL:1:1"));
  const std::vector<float> v = kittest::Op2ReadDataset(lib, ds["S.[PLY].EL:1:1"]);
  ASSERT_EQ(v.size(), 48u);
  for (int ply = 1; ply <= 2; ++ply)
    for (int q = 0; q < 4; ++q)
      for (int k = 0; k < 6; ++k)
        EXPECT_EQ(v[size_t(24 * (ply - 1) + 6 * q + k)], float(100 * ply + 8 * q + 4 + k))
            << ply << " " << q << " " << k;
  EXPECT_EQ(rec.Count(), 0u);
  // The damage tables' layout: seven words apart from word 5; an entry too
  // short for the corners gives nothing.
  std::vector<float> w(40);
  for (int k = 0; k < 40; ++k) w[size_t(k)] = float(k);
  float out[6 * 4];
  ASSERT_EQ(vdm_NASLib_GetPlyTensor(-46, 357, w.data(), 40, 0, 0, 1, 6, 0, 4, out), 4);
  EXPECT_EQ(out[6 * 3], 26.0f);
  EXPECT_EQ(out[6 * 3 + 5], 31.0f);
  EXPECT_EQ(vdm_NASLib_GetPlyTensor(-8, 357, w.data(), 30, 0, 0, 1, 6, 0, 4, out), 0);
}

// Failure indices of table code 65: one word per corner by the element
// type, at the element's nodes.
TEST(NASLibStressValues, FailureIndicesPerCorner)
{
  struct Case {
    int type, point;
    float want;  // the word's index; -1 nothing
  };
  const Case cases[] = {{10, 1, 1}, {33, 3, 1},  {2, 1, 2},   {2, 2, 22},  {2, 3, -1},
                        {34, 2, 4}, {69, 3, -1}, {39, 4, 10}, {39, 11, -1}};
  std::vector<float> w(24);
  for (int k = 0; k < 24; ++k) w[size_t(k)] = float(k);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.point);
    float out = -5;
    EXPECT_EQ(vdm_NASLib_GetFailIndex(c.type, &out, c.point, w.data(), 24), c.want < 0 ? 0 : 1);
    EXPECT_EQ(out, c.want < 0 ? -5.0f : c.want);
  }
  // Through the library: a tetrahedron's four corners.
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  StressTetModel(&img, 4);
  kittest::Op2Words entry{{}, 4};
  entry.I(101);
  for (int k = 1; k < 11; ++k) entry.F(0.1 * k);
  img.Block("OES1X   ",
            {StressIdent(4, {11, 65, 39, 1, 0, 0, 0, 1, 1, 11, 0}, "FAILURE TEST"), entry.w});
  img.EndOfData();
  TempDir dir;
  StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  vdm_NASLibOpen(lib, 0, dir.Write("f.op2", img.Bytes()).c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("FAIL_INDEX.EL:1:1"));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["FAIL_INDEX.EL:1:1"]),
            (std::vector<float>{0.4f, 0.6f, 0.8f, 1.0f}));
}

// An NX cohesive hexahedron (type 269) of one ply whose entry names its
// face 1-5-6-2: each face point's stresses go to its node and to the node
// facing it (4, 8, 7, 3).
void CohesiveHexModel(Op2Image* img, int ws)
{
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int k = 0; k < 8; ++k)
    grids.I(k + 1).I(0).F(corner[k][0]).F(corner[k][1]).F(corner[k][2]).I(0).I(0).I(0);
  img->Block("GEOM1   ", {grids.w});
  kittest::Op2Words hexa{{7308, 73, 253}, ws};
  hexa.I(10).I(1);
  for (int k = 1; k <= 8; ++k) hexa.I(k);
  for (int k = 0; k < 12; ++k) hexa.I(0);
  img->Block("GEOM2   ", {hexa.w});
}

Op2Image CohesiveFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  CohesiveHexModel(&img, ws);
  kittest::Op2Words entry{{}, ws};
  entry.I(101);
  for (int k = 1; k < 42; ++k) {
    if (k == 11 || k == 19 || k == 27)
      entry.I(k == 11 ? 1 : k == 19 ? 5 : 6);
    else
      entry.F(1000 + k);
  }
  img.Block("OES1C   ",
            {StressIdent(ws, {11, 5, 269, 1, 0, 0, 0, 1, 1, 42, 0, 0, 0, 1, 1}, "COHESIVE TEST"),
             entry.w});
  img.EndOfData();
  return img;
}

TEST(NASLibStressValues, CohesiveFacesPairTheirNodes)
{
  TempDir dir;
  StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  ErrorRecorder rec;
  vdm_NASLibOpen(lib, 0, dir.Write("c.op2", CohesiveFixture(4, false).Bytes()).c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("S.[PLY].EL:1:1"));
  const std::vector<float> v = kittest::Op2ReadDataset(lib, ds["S.[PLY].EL:1:1"]);
  ASSERT_EQ(v.size(), 48u);
  // Node (from 0) and the word its six values start at.
  const int from[8] = {12, 36, 36, 12, 20, 28, 28, 20};
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(v[size_t(6 * n + k)], float(1000 + from[n] + k)) << n << " " << k;
  EXPECT_EQ(rec.Count(), 0u);
}

// The failure indices and strength ratios of cohesive elements on the
// hexahedron: per element one value a ply, per element node each face
// point's values at its node and at the node facing it.
struct CohesiveFailCase {
  const char* what;
  const char* table;
  int type, word13, width;
  std::vector<std::pair<int, int>> ints;  // integer words put over the reals
  const char* dataset;
  std::vector<float> want;  // values as the words they come from, -1 for 0
};

Op2Image CohesiveFailFixture(const CohesiveFailCase& c)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  CohesiveHexModel(&img, 4);
  kittest::Op2Words entry{{}, 4};
  entry.I(101);
  for (int k = 1; k < c.width; ++k) {
    const auto it = std::find_if(c.ints.begin(), c.ints.end(),
                                 [k](const std::pair<int, int>& p) { return p.first == k; });
    if (it != c.ints.end())
      entry.I(it->second);
    else
      entry.F(1000 + k);
  }
  img.Block(c.table,
            {StressIdent(4, {11, 25, c.type, 1, 0, 0, 0, 1, 1, c.width, 0, 0, 0, c.word13, 1},
                         "COHESIVE FAILURE"),
             entry.w});
  img.EndOfData();
  return img;
}

std::vector<CohesiveFailCase> CohesiveFailCases()
{
  auto words = [](std::initializer_list<int> from) {
    std::vector<float> v;
    for (int k : from) v.push_back(k < 0 ? 0.0f : float(1000 + k));
    return v;
  };
  auto six = [](std::initializer_list<int> starts) {
    std::vector<float> v;
    for (int s : starts)
      for (int i = 0; i < 6; ++i) v.push_back(float(1000 + s + i));
    return v;
  };
  return {
      // two plies of one value each per element; the second not computed
      {"269 per element",
       "OESRIS  ",
       269,
       0,
       10,
       {{9, -1}},
       "STRENGTH_RATIO.[INTERLAMINAR,SOLID].E:1:1",
       words({5, -1})},
      // the entry names the face 1-5-6-2 by its grids: values at words 8,
      // 11, 14, 17 go to nodes 1, 5, 6, 2 and to 4, 8, 7, 3
      {"269 per node",
       "OESRIS  ",
       269,
       1,
       18,
       {{6, 1}, {9, 5}, {12, 6}},
       "STRENGTH_RATIO.[INTERLAMINAR,SOLID].EL:1:1",
       words({8, 17, 17, 8, 11, 14, 14, 11})},
      // six values a point, the points in node order after the centre
      {"267 per node",
       "OEFIIP  ",
       267,
       1,
       43,
       {},
       "FAIL_INDEX.[PLY,SOLID].EL:1:1",
       six({13, 21, 29, 37, 13, 21, 29, 37})},
  };
}

TEST(NASLibStressValues, CohesiveFailureIndicesPerPlyAndFacePoint)
{
  for (const CohesiveFailCase& c : CohesiveFailCases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLib* lib = owner.get();
    ErrorRecorder rec;
    vdm_NASLibOpen(lib, 0, dir.Write("f.op2", CohesiveFailFixture(c).Bytes()).c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count(c.dataset)) << testing::PrintToString(ds);
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[c.dataset]), c.want);
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// A bar and a bush in one stress (or strain) table of a static subcase, in either order:
// the bar's recovery-point values make a tensor in the bar's system; the bush's six values
// (translational and rotational, in the bush's own system) a dataset of their own, no
// tensor and linked to no system, holding them as the file gives them.
Op2Image BarAndBushFixture(int ws, bool strains, bool bushfirst)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words bush{{2608, 26, 60}, ws};
  bush.I(43).I(4).I(2).I(3).I(0).I(0).I(0).I(-1);
  for (int k = 0; k < 6; ++k) bush.I(0);
  StressBarModel(&img, ws, bush);
  const int code = strains ? 10 : 0;
  kittest::Op2Words bars{{}, ws}, bushes{{}, ws};
  bars.I(411);
  for (int k = 1; k <= 15; ++k) bars.F(k);
  bushes.I(431).F(10000).F(-1000).F(100).F(7000).F(-700).F(70);
  std::vector<std::vector<int64_t>> bar2 = {
      StressIdent(ws, {11, 5, 34, 1, 0, 0, 0, 0, 1, 16, code}, "BAR AND BUSH"), bars.w};
  std::vector<std::vector<int64_t>> bush2 = {
      StressIdent(ws, {11, 5, 102, 1, 0, 0, 0, 0, 1, 7, code}, "BAR AND BUSH"), bushes.w};
  std::vector<std::vector<int64_t>> records = bushfirst ? bush2 : bar2;
  for (const auto& r : bushfirst ? bar2 : bush2) records.push_back(r);
  img.Block(strains ? "OSTR1X  " : "OES1X   ", records);
  img.EndOfData();
  return img;
}

TEST(NASLibStressValues, ABushKeepsItsSixValuesBesideATensorOfTheSameTable)
{
  for (int ws : {4, 8})
    for (bool strains : {false, true})
      for (bool bushfirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << ws << (strains ? " strains" : " stresses")
                                        << (bushfirst ? ", the bush first" : ", the bar first"));
        TempDir dir;
        StressLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
        vdm_NASLib* lib = owner.get();
        ErrorRecorder rec;
        vdm_NASLibOpen(
            lib, 0, dir.Write("b.op2", BarAndBushFixture(ws, strains, bushfirst).Bytes()).c_str(),
            10);
        ASSERT_EQ(vdm_NASLibError(lib), 0);
        auto ds = kittest::Op2DatasetIndex(lib);
        const std::string root = strains ? "E" : "S";
        const std::string tensor = root + ".EL:1:1", six = root + ".[LOCAL].E:1:1";
        ASSERT_TRUE(ds.count(tensor));
        ASSERT_TRUE(ds.count(six));
        EXPECT_EQ(kittest::Op2AttText(lib, ds[tensor], "DataType"), "Tensor");
        EXPECT_EQ(kittest::Op2AttText(lib, ds[six], "DataType"), "SixDof");
        EXPECT_EQ(kittest::Op2AttText(lib, ds[six], "Link.Cid"), "");
        EXPECT_EQ(kittest::Op2AttText(lib, ds[six], "StrainType"), "");
        // Element 41 first, then the bush's values in the file's order.
        const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[six]);
        ASSERT_EQ(v.size(), 12u);
        EXPECT_EQ(std::vector<float>(v.begin() + 6, v.end()),
                  (std::vector<float>{10000, -1000, 100, 7000, -700, 70}));
        // The bar's tensor holds its own values and none of the bush's.
        bool barvalues = false;
        for (float value : kittest::Op2ReadDataset(lib, ds[tensor])) {
          EXPECT_NE(value, 7000.0f);
          barvalues = barvalues || value != 0.0f;
        }
        EXPECT_TRUE(barvalues);
      }
}

TEST(NASLibStressValues, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_complex_lines8", std::ios::binary)
        << StressFixture(8, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_acoustic4", std::ios::binary)
        << AcousticFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_nonlinear4", std::ios::binary)
        << NonlinearFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_layered4", std::ios::binary)
        << LayeredFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_cohesive4", std::ios::binary)
        << CohesiveFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_bush_beside_bar8", std::ios::binary)
        << BarAndBushFixture(8, true, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_cohesive_fail4", std::ios::binary)
        << CohesiveFailFixture(CohesiveFailCases()[1]).Bytes();
  }
  TempDir dir{TempDir::InMemory{}};
  for (const Op2Image& image :
       {StressFixture(4, true), AcousticFixture(8, false), NonlinearFixture(4, false),
        LayeredFixture(4, true), CohesiveFixture(4, false),
        CohesiveFailFixture(CohesiveFailCases()[1]), BarAndBushFixture(4, false, true)}) {
    const std::string bytes = image.Bytes();
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      const std::string path = dir.Write("t.op2", bytes.substr(0, len));
      ErrorRecorder rec;
      StressLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
      vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (name.find(".E") != std::string::npos) kittest::Op2ReadDataset(lib.get(), i);
      vdm_NASLibError(lib.get());
    }
  }
}

}  // namespace
