// Element quality measures on ideal and distorted elements, read through the
// grid function of a connectivity object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemChk.h"
#include "vis/vis_GridFun.h"

namespace {

using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::Report;

// One element of the given shape over the given corners, and a checker with
// every type switched on.
class ElemChkFixture : public testing::Test {
 protected:
  void SetUp() override
  {
    gf = vis_GridFunBegin();
    chk = vis_ElemChkBegin();
    vis_ElemChkSetType(chk, -1, 1);
  }
  void TearDown() override
  {
    vis_ElemChkEnd(chk);
    vis_GridFunEnd(gf);
  }
  std::vector<double> Measure(int shape, const std::vector<std::vector<double>>& x)
  {
    vis_ConnectPre(mesh, 4);
    vis_ConnectDef(mesh, 0, 0);
    std::vector<int> nodes;
    for (size_t i = 0; i < x.size(); ++i) {
      vis_ConnectSetCoordsdv(mesh, int(i + 1), x[i].data());
      nodes.push_back(int(i + 1));
    }
    vis_ConnectSetTopology(mesh, 1, shape, shape == 0 ? 1 : 2, 0, 0);
    vis_ConnectSetElemNode(mesh, 1, nodes.data());
    vis_ConnectGridFun(mesh, gf);
    vis_ElemChkSetObject(chk, VIS_GRIDFUN, gf);
    std::vector<double> r(ELEMCHK_MAX, -1);
    vis_ElemChkDatadv(chk, 1, r.data());
    return r;
  }

  ConnectPtr mesh;
  vis_GridFun* gf = nullptr;
  vis_ElemChk* chk = nullptr;
};

const std::vector<std::vector<double>> kUnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

TEST_F(ElemChkFixture, UnitCubeHasIdealValues)
{
  const std::vector<double> r = Measure(7, kUnitCube);
  const struct {
    int type;
    double value;
  } expect[] = {
      {ELEMCHK_MEASURE, 1},      {ELEMCHK_JACRATIO, 1},     {ELEMCHK_JACMIN, 0.125},
      {ELEMCHK_ASPECT, 1},       {ELEMCHK_TAPER, 1},        {ELEMCHK_SKEW, 0},
      {ELEMCHK_DIRCHANGE, 0},    {ELEMCHK_ANGLEMIN, 90},    {ELEMCHK_ANGLEMAX, 90},
      {ELEMCHK_CENTROIDX, 0.5},  {ELEMCHK_CENTROIDY, 0.5},  {ELEMCHK_CENTROIDZ, 0.5},
      {ELEMCHK_DIMENSION, 3},    {ELEMCHK_ORDER, 1},        {ELEMCHK_EQUIVEDGE, 1},
      {ELEMCHK_DIHEDRALMIN, 90}, {ELEMCHK_DIHEDRALMAX, 90}, {ELEMCHK_EDGEMIN, 1},
      {ELEMCHK_EDGEMAX, 1},      {ELEMCHK_WARPNORMAL, 0},   {ELEMCHK_WARPFOLD, 0},
      {ELEMCHK_FACESKEW, 0},     {ELEMCHK_CORNERVOLUME, 1}, {ELEMCHK_CIRCUMRATIO, 0},
  };
  for (const auto& k : expect) EXPECT_NEAR(r[size_t(k.type)], k.value, 1e-12) << "type " << k.type;
}

TEST_F(ElemChkFixture, EquilateralTriangleAndRegularTetrahedron)
{
  const double a = 2.0, h = a * std::sqrt(3.0) / 2;
  std::vector<double> r = Measure(2, {{0, 0, 0}, {a, 0, 0}, {a / 2, h, 0}});
  EXPECT_NEAR(r[ELEMCHK_MEASURE], a * h / 2, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_EQUIVEDGE], a, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_SKEW], 0, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_CIRCUMRATIO], 1 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMIN], 60, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMAX], 60, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ALTITUDERATIO], a / h, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_DIMENSION], 2, 0);

  const double s = 1 / std::sqrt(2.0);
  r = Measure(4, {{1, 0, -s}, {-1, 0, -s}, {0, -1, s}, {0, 1, s}});  // edge 2
  const double dihedral = std::acos(1.0 / 3) * 57.29577951308232;
  EXPECT_NEAR(r[ELEMCHK_DIHEDRALMIN], dihedral, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_DIHEDRALMAX], dihedral, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_EQUIVEDGE], 2, 1e-6);  // the shape factor has float precision
  EXPECT_NEAR(r[ELEMCHK_SKEW], 0, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ASPECT], 1, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_CIRCUMRATIO], std::sqrt(6.0) / 4, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMIN], 60, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_MEASURE], r[ELEMCHK_CORNERVOLUME], 1e-12);
}

// Distortion moves the measures away from their ideal values; a flattened
// tetrahedron has dihedral angles well above 90 degrees and says so.
TEST_F(ElemChkFixture, DistortionMovesTheMeasures)
{
  std::vector<std::vector<double>> stretched = kUnitCube;
  for (auto& p : stretched) p[0] *= 3;
  std::vector<double> r = Measure(7, stretched);
  EXPECT_NEAR(r[ELEMCHK_ASPECT], 3, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_EDGEMAX], 3, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_SKEW], 0, 1e-9);

  std::vector<std::vector<double>> sheared = kUnitCube;
  for (auto& p : sheared) p[0] += 0.5 * p[1];
  r = Measure(7, sheared);
  EXPECT_NEAR(r[ELEMCHK_SKEW], 90 - std::atan2(1, 0.5) * 57.29577951308232, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_ANGLEMAX], 180 - std::atan2(1, 0.5) * 57.29577951308232, 1e-9);
  EXPECT_NEAR(r[ELEMCHK_MEASURE], 1, 1e-12);

  std::vector<std::vector<double>> warped = kUnitCube;
  warped[6][2] = 1.5;
  r = Measure(7, warped);
  EXPECT_GT(r[ELEMCHK_WARPNORMAL], 1);
  EXPECT_GT(r[ELEMCHK_WARPFOLD], 1);
  EXPECT_GT(r[ELEMCHK_TAPER], 1);

  // The fourth corner just above the base's centre: three faces nearly fold
  // onto the base, so their angles with it approach 180 degrees.
  r = Measure(4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0.05}});
  EXPECT_GT(r[ELEMCHK_DIHEDRALMAX], 150);
  EXPECT_LT(r[ELEMCHK_DIHEDRALMIN], 30);
  EXPECT_GT(r[ELEMCHK_ALTITUDERATIO], 10);
  EXPECT_GT(r[ELEMCHK_CIRCUMRATIO], 1);
}

TEST_F(ElemChkFixture, PointsArgumentsAndSinglePrecision)
{
  EXPECT_EQ(Measure(0, {{1, 2, 3}}), std::vector<double>(ELEMCHK_MAX, 0));

  std::vector<double> r = Measure(1, {{0, 0, 0}, {3, 4, 0}});
  EXPECT_NEAR(r[ELEMCHK_MEASURE], 5, 1e-12);
  EXPECT_NEAR(r[ELEMCHK_EDGEMIN], 5, 1e-12);
  float f[ELEMCHK_MAX];
  vis_ElemChkData(chk, 1, f);
  EXPECT_EQ(f[ELEMCHK_MEASURE], 5.0f);

  ErrorRecorder rec;
  std::vector<double> untouched(ELEMCHK_MAX, -1);
  vis_ElemChkDatadv(chk, 2, untouched.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkDatadv", SYS_ERROR_VALUE, "index= 2"}));
  EXPECT_EQ(untouched, std::vector<double>(ELEMCHK_MAX, -1));
  vis_ElemChkSetObject(chk, VIS_GRIDFUN, nullptr);
  vis_ElemChkDatadv(chk, 1, untouched.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkDatadv", SYS_ERROR_NULLOBJECT, "GridFun object"}));
  EXPECT_EQ(vis_ElemChkError(chk), SYS_ERROR_NULLOBJECT);
  EXPECT_EQ(vis_ElemChkError(chk), 0);
  vis_ElemChkSetObject(chk, VIS_CONNECT, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= 2080"}));
  vis_ElemChkSetType(chk, 29, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetType", SYS_ERROR_ENUM, "type= 29"}));
  vis_ElemChkSetParamd(chk, 1, -1.0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetParamd", SYS_ERROR_VALUE, "param= -1.000000e+00"}));
  vis_ElemChkSetParami(chk, 2, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemChkSetParami", SYS_ERROR_ENUM, "type= 2"}));
  int flag = -1;
  vis_ElemChkSetType(chk, ELEMCHK_TAPER, 0);
  vis_ElemChkGetType(chk, ELEMCHK_TAPER, &flag);
  EXPECT_EQ(flag, 0);
}

}  // namespace
