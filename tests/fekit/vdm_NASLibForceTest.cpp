#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::TempDir;

using ForceLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

// What one slot of the eight expects: word k of the entry as written, its
// opposite sign, or 0.
struct Slot {
  int word;
  bool negated;
};
constexpr Slot W(int k)
{
  return {k, false};
}
constexpr Slot N(int k)
{
  return {k, true};
}
constexpr Slot Z{-1, false};

// Word k of a synthetic entry holds 10 + k, so every slot shows where it
// came from.
float ForceWord(int k)
{
  return float(10 + k);
}

float ForceExpect(Slot s, int cplx)
{
  if (s.word < 0) return 0.0f;
  const float v = ForceWord(s.word);
  return s.negated ? vdm_NASLib_NegateValue(cplx, v) : v;
}

// The sign change in every complex form: magnitudes stay, phases turn half
// round, everything else is negated.
TEST(NASLibForce, NegateValueInEveryComplexForm)
{
  EXPECT_EQ(vdm_NASLib_NegateValue(0, 3.0f), -3.0f);
  EXPECT_EQ(vdm_NASLib_NegateValue(1, 3.0f), -3.0f);
  EXPECT_EQ(vdm_NASLib_NegateValue(3, -3.0f), 3.0f);
  EXPECT_EQ(vdm_NASLib_NegateValue(2, 3.0f), 3.0f);
  EXPECT_EQ(vdm_NASLib_NegateValue(4, 30.0f), 210.0f);
  EXPECT_EQ(vdm_NASLib_NegateValue(4, 270.0f), 90.0f);
  // The remainder keeps the sign of value + 180.
  EXPECT_EQ(vdm_NASLib_NegateValue(4, -270.0f), -90.0f);
}

// Every family's mapping of an entry to eight values per point.
TEST(NASLibForce, EveryFamilyGivesEightValuesPerPoint)
{
  ForceLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  lib->flavour = 7;
  struct Case {
    const char* what;
    int type, width, points, cplx;
    int written;
    std::vector<std::vector<Slot>> slots;  // per point
  };
  const std::vector<Slot> shell = {W(1), W(2), W(3), N(4), N(5), N(6), W(7), W(8)};
  const std::vector<Slot> shell2 = {W(9), W(10), W(11), N(12), N(13), N(14), W(15), W(16)};
  const Case cases[] = {
      {"CQUAD4 centroid, real", 33, 9, 2, 0, 1, {shell, shell}},
      {"CQUAD4 centroid, magnitude", 33, 17, 1, 2, 1, {shell}},
      {"CQUAD4 centroid, phase", 33, 17, 1, 4, 1, {shell2}},
      {"CQUAD4 centroid, too short", 33, 8, 1, 0, 0, {}},
      {"CQUAD4 corners, centre only",
       144,
       47,
       1,
       0,
       1,
       {{W(3), W(4), W(5), N(6), N(7), N(8), W(9), W(10)}}},
      {"CQUAD4 corners, two points",
       144,
       47,
       2,
       0,
       1,
       {{W(12), W(13), W(14), N(15), N(16), N(17), W(18), W(19)},
        {W(21), W(22), W(23), N(24), N(25), N(26), W(27), W(28)}}},
      {"CQUAD4 corners, imaginary parts",
       144,
       87,
       1,
       3,
       1,
       {{W(11), W(12), W(13), N(14), N(15), N(16), W(17), W(18)}}},
      {"NX quadratic shell points",
       342,
       20,
       2,
       0,
       1,
       {{W(3), W(4), W(5), N(6), N(7), N(8), W(9), W(10)},
        {W(12), W(13), W(14), N(15), N(16), N(17), W(18), W(19)}}},
      {"CBAR, both ends",
       34,
       9,
       2,
       0,
       1,
       {{W(7), N(2), N(1), W(8), W(5), W(6), Z, Z}, {W(7), N(4), N(3), W(8), W(5), W(6), Z, Z}}},
      {"CBAR, imaginary parts",
       34,
       17,
       2,
       3,
       1,
       {{W(15), N(10), N(9), W(16), W(13), W(14), Z, Z},
        {W(15), N(12), N(11), W(16), W(13), W(14), Z, Z}}},
      {"CBAR, element level writes nothing", 34, 9, 1, 0, 0, {}},
      {"CBEAM, both ends",
       2,
       100,
       2,
       0,
       1,
       {{W(7), N(4), N(3), W(8), W(5), W(6), W(9), Z},
        {W(97), N(94), N(93), W(98), W(95), W(96), W(99), Z}}},
      {"CBEAM, one station short", 2, 99, 2, 0, 0, {}},
      {"CBEND keeps its moments' sign",
       69,
       15,
       2,
       0,
       1,
       {{W(6), W(2), W(3), W(7), W(4), W(5), Z, Z},
        {W(13), W(9), W(10), W(14), W(11), W(12), Z, Z}}},
      {"bar station, one point", 100, 8, 1, 0, 1, {{W(6), N(3), N(2), W(7), W(4), W(5), Z, Z}}},
      {"NX beam points",
       347,
       17,
       2,
       0,
       1,
       {{W(6), N(3), N(2), W(7), W(4), W(5), W(8), Z},
        {W(14), N(11), N(10), W(15), W(12), W(13), W(16), Z}}},
      {"CROD, real",
       1,
       3,
       2,
       0,
       1,
       {{W(1), Z, Z, W(2), Z, Z, Z, Z}, {W(1), Z, Z, W(2), Z, Z, Z, Z}}},
      {"CROD, magnitudes", 1, 5, 1, 2, 1, {{W(1), Z, Z, W(3), Z, Z, Z, Z}}},
      {"CROD, phases", 1, 5, 1, 4, 1, {{W(2), Z, Z, W(4), Z, Z, Z, Z}}},
      {"NX rod points",
       363,
       7,
       2,
       0,
       1,
       {{W(2), Z, Z, W(3), Z, Z, Z, Z}, {W(5), Z, Z, W(6), Z, Z, Z, Z}}},
      {"CELAS2, real", 12, 2, 1, 0, 1, {{W(1), Z, Z, Z, Z, Z, Z, Z}}},
      {"CELAS2, imaginary part", 12, 3, 1, 3, 1, {{W(2), Z, Z, Z, Z, Z, Z, Z}}},
      {"CBUSH, real", 102, 7, 1, 0, 1, {{W(1), W(2), W(3), W(4), W(5), W(6), Z, Z}}},
      {"CBUSH, imaginary parts", 102, 13, 1, 3, 1, {{W(7), W(8), W(9), W(10), W(11), W(12), Z, Z}}},
      {"NX spring-damper", 352, 7, 1, 0, 1, {{W(1), W(2), W(3), W(4), W(5), W(6), Z, Z}}},
      {"a solid has no forces", 39, 50, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> w(size_t(c.width));
    for (int k = 0; k < c.width; ++k) w[size_t(k)] = ForceWord(k);
    std::vector<float> out(size_t(8 * c.points), -999.0f);
    const int written =
        vdm_NASLib_GetElemForces(lib, 1, c.type, out.data(), w.data(), c.width, c.points, c.cplx);
    EXPECT_EQ(written, c.written);
    for (size_t p = 0; p < c.slots.size(); ++p)
      for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(out[8 * p + k], ForceExpect(c.slots[p][k], c.cplx))
            << "point " << p << " slot " << k;
    if (!c.written)
      for (float v : out) EXPECT_EQ(v, -999.0f);
  }
  // A bearing point of no values is left as prepared; a station at end B
  // fills the second point only.
  std::vector<float> zero(7, 0.0f), out(8, -1.0f);
  EXPECT_EQ(vdm_NASLib_GetElemForces(lib, 1, 280, out.data(), zero.data(), 7, 1, 0), 1);
  EXPECT_EQ(out, std::vector<float>(8, -1.0f));
  std::vector<float> station(8), ends(16, -1.0f);
  for (int k = 0; k < 8; ++k) station[size_t(k)] = ForceWord(k);
  station[1] = 1.0f;
  EXPECT_EQ(vdm_NASLib_GetElemForces(lib, 1, 100, ends.data(), station.data(), 8, 2, 0), 1);
  EXPECT_EQ(std::vector<float>(ends.begin(), ends.begin() + 8), std::vector<float>(8, -1.0f));
  EXPECT_EQ(ends[8], ForceWord(6));
  EXPECT_EQ(ends[9], -ForceWord(3));
}

std::vector<int64_t> ForceIdent(int ws, int type, int width)
{
  kittest::Op2Words id{{}, ws};
  id.I(11).I(4).I(type).I(1).I(0).F(0).I(0).I(1).I(1).I(width).I(0);
  while (id.w.size() < 50) id.I(0);
  std::string title = "FORCE TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// Block b, force k (1 to 8) of the quadratic shell's corner entry.
float ForceShellValue(int b, int k)
{
  return float(100 * b + k);
}

// A quadratic shell that gives its forces at the corners, a bar and a rod.
Op2Image ForceFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  const double xyz[10][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},  {1, 0, 0},
                             {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {-2, 0, 0}, {-4, 0, 0}};
  for (int k = 0; k < 10; ++k)
    grids.I(k + 1).I(0).F(xyz[k][0]).F(xyz[k][1]).F(xyz[k][2]).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  kittest::Op2Words quad8{{4701, 47, 326}, ws};
  quad8.I(40).I(1);
  for (int g = 1; g <= 8; ++g) quad8.I(g);
  quad8.F(1).F(1).F(1).F(1).F(0).I(0);
  kittest::Op2Words bar{{2408, 24, 180}, ws};
  bar.I(41).I(2).I(1).I(9).F(0).F(1).F(0).I(1);
  for (int k = 0; k < 8; ++k) bar.I(0);
  kittest::Op2Words rod{{3001, 30, 48}, ws};
  rod.I(42).I(3).I(9).I(10);
  img.Block("GEOM2   ", {quad8.w, bar.w, rod.w});
  kittest::Op2Words shell{{}, ws}, bars{{}, ws}, rods{{}, ws};
  shell.I(401).T("CEN/");
  for (int b = 0; b <= 4; ++b) {
    shell.I(b);
    for (int k = 1; k <= 8; ++k) shell.F(ForceShellValue(b, k));
  }
  bars.I(411);
  for (int k = 1; k <= 8; ++k) bars.F(k);
  rods.I(421).F(7).F(8);
  img.Block("OEF1X   ", {ForceIdent(ws, 64, 47), shell.w, ForceIdent(ws, 34, 9), bars.w,
                         ForceIdent(ws, 1, 3), rods.w});
  // Bar stresses: end A's recovery points 1-4, the axial stress, extremes
  // and the tension margin 0.25, end B's points 11-14 and the compression
  // margin (the integer 1: none); rod axial stress, margin, torsion, margin.
  std::vector<int64_t> barident = ForceIdent(ws, 34, 16), rodident = ForceIdent(ws, 1, 5);
  barident[1] = rodident[1] = 5;
  kittest::Op2Words barstress{{}, ws}, rodstress{{}, ws};
  barstress.I(411).F(1).F(2).F(3).F(4).F(50).F(0).F(0).F(0.25);
  barstress.F(11).F(12).F(13).F(14).F(0).F(0).I(1);
  rodstress.I(421).F(70).F(0.5).F(80).F(0.75);
  img.Block("OES1X   ", {barident, barstress.w, rodident, rodstress.w});
  img.EndOfData();
  return img;
}

// Forces at the element nodes: the shell's corners from their blocks, its
// mid-side nodes between them; the bar's two ends; the rod's axial force
// and torque at both nodes.
TEST(NASLibForce, ForcesAtTheElementNodesOfEveryFamily)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    const std::string path = dir.Write("f.op2", ForceFixture(ws, ws == 8).Bytes());
    ForceLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLib* lib = owner.get();
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("SFM.EL:1:1"));
    const std::vector<float> nodal = kittest::Op2ReadDataset(lib, ds["SFM.EL:1:1"]);
    ASSERT_EQ(nodal.size(), 96u);
    auto slots = [](float a1, float a2, float a3, float a4, float a5, float a6, float a7,
                    float a8) { return std::vector<float>{a1, a2, a3, -a4, -a5, -a6, a7, a8}; };
    auto corner = [&](int b) {
      return slots(ForceShellValue(b, 1), ForceShellValue(b, 2), ForceShellValue(b, 3),
                   ForceShellValue(b, 4), ForceShellValue(b, 5), ForceShellValue(b, 6),
                   ForceShellValue(b, 7), ForceShellValue(b, 8));
    };
    auto at = [&](size_t node) {
      return std::vector<float>(nodal.begin() + 8 * node, nodal.begin() + 8 * node + 8);
    };
    for (int c = 0; c < 4; ++c) EXPECT_EQ(at(size_t(c)), corner(c + 1)) << c;
    for (int m = 0; m < 4; ++m) {
      std::vector<float> mean(8);
      const std::vector<float> a = corner(m + 1), b = corner((m + 1) % 4 + 1);
      for (size_t k = 0; k < 8; ++k) mean[k] = 0.5f * (a[k] + b[k]);
      EXPECT_EQ(at(size_t(4 + m)), mean) << m;
    }
    EXPECT_EQ(at(8), (std::vector<float>{7, -2, -1, 8, 5, 6, 0, 0}));
    EXPECT_EQ(at(9), (std::vector<float>{7, -4, -3, 8, 5, 6, 0, 0}));
    EXPECT_EQ(at(10), (std::vector<float>{7, 0, 0, 8, 0, 0, 0, 0}));
    EXPECT_EQ(at(11), at(10));
    if (ds.count("SFM.E:1:1")) {
      const std::vector<float> centre = kittest::Op2ReadDataset(lib, ds["SFM.E:1:1"]);
      ASSERT_EQ(centre.size(), 24u);
      EXPECT_EQ(std::vector<float>(centre.begin(), centre.begin() + 8), corner(0));
      // A bar needs both ends: nothing at element level.
      EXPECT_EQ(std::vector<float>(centre.begin() + 8, centre.begin() + 16),
                std::vector<float>(8, 0.0f));
      EXPECT_EQ(std::vector<float>(centre.begin() + 16, centre.end()),
                (std::vector<float>{7, 0, 0, 8, 0, 0, 0, 0}));
    }
  }
}

// Line element stresses: the bar's tensor at each end and recovery point is
// the bending stress plus the axial one, its axial stress and margins
// (no margin where the file writes the integer 1), the rod's axial tensor
// and torsion.
TEST(NASLibForce, BarAndRodStresses)
{
  TempDir dir;
  const std::string path = dir.Write("f.op2", ForceFixture(4, false).Bytes());
  ForceLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  for (const char* name : {"S.E:1:1", "S.EL:1:1", "S.[AXIAL].E:1:1", "S.[TORSION].E:1:1",
                           "SAFE_FACT.[TENS].EL:1:1", "SAFE_FACT.[COMP].EL:1:1"})
    ASSERT_TRUE(ds.count(name)) << name;
  // Element level: the shell's two fibres, the bar's four recovery points
  // (a tensor needs an end: none), the rod's axial tensor.
  const std::vector<float> centre = kittest::Op2ReadDataset(lib, ds["S.E:1:1"]);
  ASSERT_EQ(centre.size(), 42u);
  EXPECT_EQ(std::vector<float>(centre.begin() + 12, centre.begin() + 36),
            std::vector<float>(24, 0.0f));
  EXPECT_EQ(std::vector<float>(centre.begin() + 36, centre.end()),
            (std::vector<float>{70, 0, 0, 0, 0, 0}));
  // Element nodes: per recovery point the bar's two ends, then the rod's nodes.
  const std::vector<float> nodal = kittest::Op2ReadDataset(lib, ds["S.EL:1:1"]);
  ASSERT_EQ(nodal.size(), 156u);
  for (int s = 1; s <= 4; ++s)
    for (int end = 0; end < 2; ++end) {
      const size_t at = size_t(96 + 12 * (s - 1) + 6 * end);
      EXPECT_EQ(std::vector<float>(nodal.begin() + at, nodal.begin() + at + 6),
                (std::vector<float>{float(10 * end + s + 50), 0, 0, 0, 0, 0}))
          << s << " " << end;
    }
  EXPECT_EQ(nodal[144], 70.0f);
  EXPECT_EQ(nodal[150], 70.0f);
  // the bar's axial stress and the rod's, whose record gives it first
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["S.[AXIAL].E:1:1"]), (std::vector<float>{0, 50, 70}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["S.[TORSION].E:1:1"]), (std::vector<float>{0, 0, 80}));
  // The margins at both bar nodes.
  std::vector<float> tension;
  for (float v : kittest::Op2ReadDataset(lib, ds["SAFE_FACT.[TENS].EL:1:1"]))
    if (v != 0.0f) tension.push_back(v);
  EXPECT_EQ(tension, (std::vector<float>{1.25f, 1.25f}));
  for (float v : kittest::Op2ReadDataset(lib, ds["SAFE_FACT.[COMP].EL:1:1"])) EXPECT_EQ(v, 0.0f);
}

TEST(NASLibForce, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_forces4", std::ios::binary)
        << ForceFixture(4, false).Bytes();
  TempDir dir{TempDir::InMemory{}};
  const Op2Image image = ForceFixture(4, true);
  const std::string bytes = image.Bytes();
  for (size_t len : image.CutLengths()) {
    SCOPED_TRACE(len);
    const std::string path = dir.Write("f.op2", bytes.substr(0, len));
    ErrorRecorder rec;
    ForceLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.find(".E") != std::string::npos) kittest::Op2ReadDataset(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
}

// The real model's shell forces: its 17 triangles and quadrilaterals (the
// shear panel has no shell forces) give their forces at element level, the
// CTRIA3 8 as the file holds them with its bending moments reversed.
TEST(NASLibForceRealFiles, ShellForcesOfTheElementModel)
{
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string path =
      std::string(env ? env : "/work/shared/data/real") + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  ForceLib owner(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLib* lib = owner.get();
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("SFM.E:1:1"));
  const std::vector<float> forces = kittest::Op2ReadDataset(lib, ds["SFM.E:1:1"]);
  vis_Connect* model = vdm_NASLibModel(lib);
  int numelem = 0;
  vis_ConnectNumber(model, SYS_ELEM, &numelem);
  ASSERT_EQ(forces.size(), size_t(8 * numelem));
  int loaded = 0;
  for (int e = 1; e <= numelem; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(model, e, &shape, &maxi, &maxj, &maxk);
    const float* f = &forces[size_t(8 * (e - 1))];
    const bool any = f[0] != 0.0f || f[1] != 0.0f || f[2] != 0.0f;
    loaded += any;
    const int id = vdm_NASLibModelId(lib, 3, e);
    if (any) EXPECT_TRUE(shape == 2 || shape == 3) << id;
    if (id == 8) {
      const float want[8] = {-158.156f, 2496.69f,   -115.005f, -4.31074f,
                             -3.84325f, -0.665753f, -1.53806f, -10.9142f};
      for (int k = 0; k < 8; ++k) EXPECT_NEAR(f[k], want[k], 1e-4 * std::abs(want[k])) << k;
    }
  }
  EXPECT_EQ(loaded, 17);
}

}  // namespace
