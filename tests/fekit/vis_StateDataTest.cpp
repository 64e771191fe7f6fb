// Result states: derived quantities against closed forms, the selection of
// derive codes, sections and systems, and the in-place conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_State.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class StateDerived : public testing::Test {
 protected:
  void SetUp() override { st = vis_StateBegin(); }
  void TearDown() override { vis_StateEnd(st); }
  // The derived values of entity 1 holding v, for one code.
  std::vector<double> Derive(int datatype, const std::vector<double>& v, int code, int eng = 0)
  {
    vis_StateDef(st, 1, 1, 0, datatype);
    vis_StateSetEngStrain(st, eng);
    vis_StateSetDatadv(st, 1, v.data());
    vis_StateSetDerive(st, code);
    int nd = 0;
    vis_StateGetDeriveNum(st, &nd);
    std::vector<double> out(size_t(nd), -99);
    const int one = 1;
    vis_StateDatadv(st, 1, &one, out.data());
    return out;
  }
  double D1(int datatype, const std::vector<double>& v, int code, int eng = 0)
  {
    return Derive(datatype, v, code, eng).at(0);
  }
  vis_State* st = nullptr;
};

TEST_F(StateDerived, TensorClosedForms)
{
  // Uniaxial stress s: mean s/3, von Mises s, octahedral shear sqrt(2)/3 s,
  // principal 0, 0, s, maximum shear s/2.
  const double s = 100;
  const std::vector<double> uni = {s, 0, 0, 0, 0, 0};
  const struct {
    int code;
    double want;
  } uniaxial[] = {{337, s / 3},
                  {338, s},
                  {339, std::sqrt(2.0) / 3 * s},
                  {340, 0},
                  {341, s / 2},
                  {343, 0},
                  {344, 0},
                  {345, s},
                  {346, -s / 3},
                  {348, 2 * s / 3},
                  {349, s},
                  {350, s / 2},
                  {351, 0.47140452 * std::sqrt(2.0) * s},
                  {331, s},
                  {334, 0}};
  for (const auto& k : uniaxial) EXPECT_NEAR(D1(2, uni, k.code), k.want, 1e-4) << k.code;
  // Pure shear t: von Mises sqrt(3) t, principal -t, 0, t; the principal
  // directions are the diagonals of the xy plane and z.
  const double t = 10;
  const std::vector<double> shear = {0, 0, 0, t, 0, 0};
  EXPECT_NEAR(D1(2, shear, 338), std::sqrt(3.0) * t, 1e-4);
  const std::vector<double> p = Derive(2, shear, 352);
  EXPECT_NEAR(p[0], -t, 1e-5);
  EXPECT_NEAR(p[1], 0, 1e-5);
  EXPECT_NEAR(p[2], t, 1e-5);
  const std::vector<double> dirs = Derive(2, shear, 353);
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(std::fabs(dirs[0]), r, 1e-6);
  EXPECT_NEAR(std::fabs(dirs[1]), r, 1e-6);
  EXPECT_NEAR(dirs[0] * dirs[1], -0.5, 1e-6);  // min along (1, -1)
  EXPECT_NEAR(std::fabs(dirs[5]), 1, 1e-6);    // mid along z
  EXPECT_NEAR(D1(2, shear, 342), 90, 1e-4);
  // The same shear stored as engineering strain (xy = 2t).
  const std::vector<double> eng = {0, 0, 0, 2 * t, 0, 0};
  EXPECT_NEAR(D1(2, eng, 343, 1), -t, 1e-5);
  EXPECT_NEAR(D1(2, eng, 345, 1), t, 1e-5);
  EXPECT_NEAR(D1(2, eng, 341, 1), 2 * t, 1e-5);
  EXPECT_NEAR(D1(2, eng, 334, 1), 2 * t, 1e-5);
  // A general symmetric tensor: principal values are the roots of the
  // characteristic cubic, and the directions rebuild the tensor.
  const std::vector<double> g = {4, -2, 1, 1.5, -0.5, 2};
  const std::vector<double> pv = Derive(2, g, 352), pd = Derive(2, g, 353);
  for (int i = 0; i < 3; ++i) {
    const double l = pv[size_t(i)];
    const double c1 = (g[1] - l) * (g[2] - l) - g[4] * g[4];
    const double det = (g[0] - l) * c1 - g[3] * (g[3] * (g[2] - l) - g[4] * g[5]) +
                       g[5] * (g[3] * g[4] - g[5] * (g[1] - l));
    EXPECT_NEAR(det, 0, 1e-3) << i;
  }
  EXPECT_LE(pv[0], pv[1]);
  EXPECT_LE(pv[1], pv[2]);
  const int idx[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
  for (int c = 0; c < 6; ++c) {
    double sum = 0;
    for (int k = 0; k < 3; ++k)
      sum += pv[size_t(k)] * pd[size_t(3 * k + idx[c][0])] * pd[size_t(3 * k + idx[c][1])];
    EXPECT_NEAR(sum, g[size_t(c)], 1e-4) << c;
  }
  const double det = g[0] * (g[1] * g[2] - g[4] * g[4]) - g[3] * (g[3] * g[2] - g[5] * g[4]) +
                     g[5] * (g[3] * g[4] - g[5] * g[1]);
  EXPECT_NEAR(D1(2, g, 340), det, 1e-4);
  EXPECT_NEAR(D1(2, g, 340), pv[0] * pv[1] * pv[2], 1e-3);
}

TEST_F(StateDerived, OtherDataTypes)
{
  EXPECT_DOUBLE_EQ(D1(1, {3, 4, 0}, 329), 5);
  EXPECT_DOUBLE_EQ(D1(1, {3, 4, 0}, 327), 4);
  // Six-dof vectors take the vector codes under their own numbers.
  const std::vector<double> six = {1, 2, 2, 0, 3, 4};
  EXPECT_DOUBLE_EQ(D1(9, six, 329), 3);
  int code = 0;
  vis_StateGetDerive(st, &code);
  EXPECT_EQ(code, 417);
  EXPECT_DOUBLE_EQ(D1(9, six, 418), 5);
  EXPECT_EQ(Derive(9, six, 420), (std::vector<double>{0, 3, 4}));
  EXPECT_DOUBLE_EQ(D1(9, six, 414), 0);
  // General tensors: symmetric part and rows.
  const std::vector<double> gt = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(Derive(3, gt, 370), (std::vector<double>{1, 5, 9, 3, 7, 5}));
  EXPECT_EQ(Derive(3, gt, 372), (std::vector<double>{4, 5, 6}));
  EXPECT_DOUBLE_EQ(D1(3, gt, 366), 6);
  int type = -1;
  vis_StateSetDerive(st, 370);
  vis_StateGetDeriveType(st, &type);
  EXPECT_EQ(type, 2);
  // Resultants through each family, and general components.
  const std::vector<double> res = {10, 11, 12, 13, 14, 15, 16, 17};
  EXPECT_DOUBLE_EQ(D1(5, res, 388), 17);
  EXPECT_DOUBLE_EQ(D1(5, res, 393), 12);
  EXPECT_DOUBLE_EQ(D1(5, res, 405), 15);
  EXPECT_DOUBLE_EQ(D1(14, {5, 6, 7, 8}, 424), 8);
  EXPECT_DOUBLE_EQ(D1(11, {5}, 421), 5);
  // -1 and the data type select the stored values.
  EXPECT_EQ(Derive(1, {1, 2, 3}, -1), (std::vector<double>{1, 2, 3}));
  vis_StateGetDerive(st, &code);
  EXPECT_EQ(code, 1);
  // Single-precision output of a derived value.
  vis_StateDef(st, 1, 1, 0, 1);
  const double v[3] = {3, 4, 0};
  vis_StateSetDatadv(st, 1, v);
  vis_StateSetDerive(st, 329);
  float f = 0;
  const int one = 1;
  vis_StateData(st, 1, &one, &f);
  EXPECT_EQ(f, 5.0f);
}

// Element states without sections deliver derived values through a walk
// that tests their layout once; with one section per element the same values
// take the entity-by-entity walk. Both must deliver the same bits for every
// code, in both precisions and both output types.
TEST_F(StateDerived, PlainLayoutDeliversWhatTheSectionWalkDelivers)
{
  const struct {
    int datatype, ncomp;
    std::vector<int> codes;
  } types[] = {
      {1, 3, {326, 327, 328, 329}},           {2, 6, {331, 336, 337, 340, 345, 350, 351, 352, 353}},
      {3, 9, {361, 365, 369, 370, 371, 373}}, {5, 8, {381, 388, 391, 397, 400, 405}},
      {9, 6, {326, 329, 411, 418, 419, 420}}, {12, 2, {421, 422}},
  };
  const int ids[5] = {3, 1, 4, 2, 3};
  vis_State* walk = vis_StateBegin();
  for (const auto& t : types)
    for (int pre : {2, 4})
      for (int eng : {0, 1}) {
        for (vis_State* s : {st, walk}) {
          vis_StatePre(s, pre);
          vis_StateDef(s, 4, 4, 0, t.datatype);
          vis_StateSetEngStrain(s, eng);
        }
        for (int e = 1; e <= 4; ++e) vis_StateSetDataSect(walk, e, 1);
        for (int e = 1; e <= 4; ++e) {
          std::vector<double> v(size_t(t.ncomp));
          for (int k = 0; k < t.ncomp; ++k)
            v[size_t(k)] = std::sin(1.7 * e + 0.3 * k) * (k == 2 ? 1.0e-38 : 10.0);
          vis_StateSetDatadv(st, e, v.data());
          vis_StateSetDatadv(walk, e, v.data());
        }
        for (int code : t.codes) {
          vis_StateSetDerive(st, code);
          vis_StateSetDerive(walk, code);
          int nd = 0;
          vis_StateGetDeriveNum(st, &nd);
          ASSERT_GT(nd, 0) << t.datatype << " " << code;
          const size_t n = size_t(nd) * 5;
          std::vector<double> a(n, -1), b(n, -2);
          vis_StateDatadv(st, 5, ids, a.data());
          vis_StateDatadv(walk, 5, ids, b.data());
          EXPECT_EQ(0, std::memcmp(a.data(), b.data(), n * sizeof(double)))
              << t.datatype << " " << code << " " << pre << " " << eng;
          std::vector<float> fa(n, -1), fb(n, -2);
          vis_StateData(st, 5, ids, fa.data());
          vis_StateData(walk, 5, ids, fb.data());
          EXPECT_EQ(0, std::memcmp(fa.data(), fb.data(), n * sizeof(float)))
              << t.datatype << " " << code << " " << pre << " " << eng;
        }
      }
  vis_StateEnd(walk);
}

TEST_F(StateDerived, RefusedCodesKeepTheSelection)
{
  ErrorRecorder rec;
  const struct {
    int datatype, code;
    Report report;
  } cases[] = {
      {1, 331, {"vis_StateSetDerive", 2, "derive= 331"}},
      {1, 2, {"vis_StateSetDerive", 8, "Data type mismatch, derive= 2"}},
      {1, 411, {"vis_StateSetDerive", 2, "derive= 411"}},
      {2, 329, {"vis_StateSetDerive", 2, "derive= 329"}},
      {2, 677, {"vis_StateSetDerive", 2, "derive= 677"}},
      {3, 353, {"vis_StateSetDerive", 2, "derive= 353"}},
      // A general component beyond the state's components.
      {14, 425, {"vis_StateSetDerive", 2, "derive= 425"}},
      {11, 422, {"vis_StateSetDerive", 2, "derive= 422"}},
      {0, -2, {"vis_StateSetDerive", 2, "derive= -2"}},
  };
  for (const auto& k : cases) {
    vis_StateDef(st, 2, 1, 0, k.datatype);
    vis_StateSetDerive(st, k.code);
    EXPECT_EQ(rec.Last(), k.report);
    EXPECT_EQ(vis_StateError(st), k.report.code);
    int code = 0;
    vis_StateGetDerive(st, &code);
    EXPECT_EQ(code, k.datatype);
  }
  vis_StateSetSection(st, -1);
  int section = 0;
  vis_StateGetSection(st, &section);
  EXPECT_EQ(section, 1);
  vis_StateSetSection(st, -3);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetSection", 1, "section= -3"}));
  vis_StateSetSystem(st, 2);
  vis_StateSetSystem(st, 4);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetSystem", 2, "system= 4"}));
  int system = 0;
  vis_StateGetSystem(st, &system);
  EXPECT_EQ(system, 2);
  // Elements cannot carry the system of a node state, nor nodes that of a
  // plain element state.
  vis_StateSetSystemType(st, 4);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetSystemType", 8, "systemtype= 4"}));
  vis_StateSetSystemType(st, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetSystemType", 2, "systemtype= 2"}));
  vis_StateDef(st, 2, 4, 0, 0);
  vis_StateSetSystemType(st, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetSystemType", 8, "systemtype= 1"}));
  int systype = 0;
  vis_StateGetSystemType(st, &systype);
  EXPECT_EQ(systype, 4);
}

TEST_F(StateDerived, ComplexStatesAndConversions)
{
  // A complex vector state delivers its pairs whatever code is selected,
  // and its sizes count them.
  vis_StateDef(st, 2, 1, 0, 1);
  vis_StateSetComplexMode(st, 5);
  const double pairs[6] = {0, -2, -1, 1, 3, 4};
  vis_StateSetDatadv(st, 1, pairs);
  vis_StateSetDerive(st, 329);
  std::vector<double> out(6, -1);
  const int one = 1;
  vis_StateDatadv(st, 1, &one, out.data());
  EXPECT_EQ(out, std::vector<double>(pairs, pairs + 6));
  int ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(st, 1, &ndat, &npts, &nsec);
  EXPECT_EQ(ndat, 6);
  vis_StateSetDerive(st, -1);
  // To magnitude and phase and back.
  vis_StateConvertComplex(st, 6);
  int mp = 0;
  vis_StateGetMagPhase(st, &mp);
  EXPECT_EQ(mp, 1);
  vis_StateDatadv(st, 1, &one, out.data());
  const double want[6] = {2, 270, std::sqrt(2.0), 135, 5, std::atan(4.0 / 3) * 180 / M_PI};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[size_t(i)], want[i], 1e-4) << i;
  vis_StateConvertComplex(st, 5);
  vis_StateDatadv(st, 1, &one, out.data());
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[size_t(i)], pairs[i], 1e-5) << i;
  int mode = 0;
  vis_StateGetComplexMode(st, &mode);
  EXPECT_EQ(mode, 5);
  // Sizes of a complex plain tensor state in mode 5.
  vis_StateDef(st, 2, 1, 0, 2);
  vis_StateSetComplexMode(st, 5);
  vis_StateClear(st);
  int a = 0, b = 0, c = 0;
  vis_StateDataDims(st, &a, &b, &c);
  EXPECT_EQ(a, 18);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
}

TEST_F(StateDerived, StrainConversion)
{
  vis_StateDef(st, 2, 4, 0, 2);
  const double t[6] = {1, 2, 3, 4, 5, 6};
  vis_StateSetDatadv(st, 1, t);
  vis_StateSetDerive(st, 345);
  vis_StateConvertStrain(st, 1);
  int eng = 0, code = 0;
  vis_StateGetEngStrain(st, &eng);
  vis_StateGetDerive(st, &code);
  EXPECT_EQ(eng, 1);
  EXPECT_EQ(code, 345);
  vis_StateSetDerive(st, 2);
  std::vector<double> out(6);
  const int one = 1, two = 2;
  vis_StateDatadv(st, 1, &one, out.data());
  EXPECT_EQ(out, (std::vector<double>{1, 2, 3, 8, 10, 12}));
  // The entity without data is not touched; converting again does nothing.
  vis_StateConvertStrain(st, 1);
  vis_StateDatadv(st, 1, &two, out.data());
  EXPECT_EQ(out, std::vector<double>(6, 0));
  vis_StateConvertStrain(st, 0);
  vis_StateDatadv(st, 1, &one, out.data());
  EXPECT_EQ(out, std::vector<double>(t, t + 6));
  // A complex tensor in magnitude/phase: magnitudes scale, phases stay.
  vis_StateDef(st, 1, 4, 0, 2);
  vis_StateSetComplexMode(st, 5);
  vis_StateSetMagPhase(st, 1);
  const double mp[12] = {1, 10, 1, 20, 1, 30, 2, 40, 3, 50, 4, 60};
  vis_StateSetDatadv(st, 1, mp);
  vis_StateConvertStrain(st, 1);
  std::vector<double> got(12);
  vis_StateDatadv(st, 1, &one, got.data());
  const double want[12] = {1, 10, 1, 20, 1, 30, 4, 40, 6, 50, 8, 60};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(got[size_t(i)], want[i], 1e-4) << i;
}

}  // namespace
