// Principal values and directions of symmetric tensors, the derive
// routines in single and double precision, and the complex forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "vis/vis_Complex.h"
#include "vis/vis_Derive.h"
#include "vis/vis_Derive_p.h"
#include "vis/vis_History.h"
#include "vis/vis_State.h"
#include "vis/vis_SymTens.h"

namespace {

double DetRows(const double v[3][3])
{
  return v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
         v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
         v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
}

TEST(SymTensPrinc, FramesOfDistinctRepeatedAndTripleValues)
{
  const struct {
    double t[6];
    double val[3];
  } cases[] = {
      {{3, 1, 2, 0, 0, 0}, {1, 2, 3}},  // diagonal
      {{2, 2, 5, 0, 0, 0}, {2, 2, 5}},  // repeated, diagonal
      {{1, 1, 0, 1, 0, 0}, {0, 0, 2}},  // plane case
      {{7, 7, 7, 0, 0, 0}, {7, 7, 7}},  // triple
      {{2, 2, 2, 1, 1, 1}, {1, 1, 4}},  // repeated, full
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0}},  // zero tensor
  };
  for (const auto& k : cases) {
    double val[3], vec[3][3];
    vis_SymTensPrincdv(k.t, 0, val, 1, vec);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(val[i], k.val[i], 1e-9) << i;
    // An orthonormal right-handed frame that rebuilds the tensor.
    EXPECT_NEAR(DetRows(vec), 1, 1e-9);
    const int idx[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
    for (int c = 0; c < 6; ++c) {
      double s = 0;
      for (int r = 0; r < 3; ++r) s += val[r] * vec[r][idx[c][0]] * vec[r][idx[c][1]];
      EXPECT_NEAR(s, k.t[c], 1e-9) << c;
    }
  }
  // Ordered by magnitude, the signed values are kept.
  const double t[6] = {-5, 1, 3, 0, 0, 0};
  double val[3];
  vis_SymTensPrincdv(t, 1, val, 0, nullptr);
  EXPECT_EQ(val[0], 1);
  EXPECT_EQ(val[2], -5);
  // Single precision flushes tiny results.
  const float tf[6] = {1e-38f, 2, 3, 0, 0, 0};
  float vf[3], ef[3][3];
  vis_SymTensPrinc(tf, 0, vf, 1, ef);
  EXPECT_EQ(vf[0], 0.0f);
  EXPECT_EQ(vf[2], 3.0f);
}

TEST(Derive, SinglePrecisionMatchesWidenedDouble)
{
  const float f[2][6] = {{0, 0, 0, 0, 0, 0}, {4.5f, -2, 1, 1.5f, -0.25f, 2}};
  double d[6];
  for (int i = 0; i < 6; ++i) d[i] = f[1][i];
  for (int code = 331; code <= 353; ++code) {
    double a[9] = {0}, b[9] = {0};
    vis_DeriveSymTensor(2, f, code, 0, 1, a);
    vis_DeriveSymTensor(4, d, code, 0, 0, b);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], b[i]) << code;
  }
  // A code of another routine writes nothing.
  double out = -1;
  vis_DeriveSymTensor(4, d, 329, 0, 0, &out);
  vis_DeriveVector(4, d, 330, 0, &out);
  vis_DeriveVectorPair(4, d, 421, 0, &out);
  vis_DeriveElemResult(4, d, 389, 0, &out);
  vis_DeriveGenTensor(4, d, 374, 0, &out);
  EXPECT_EQ(out, -1);
  // The half-sums of a general tensor: t12 = 1, t21 = 3 gives xy = 2.
  const float g[9] = {0, 1, 0, 3, 0, 0, 0, 0, 0};
  double sym[6];
  vis_DeriveGenTensor(2, g, 370, 0, sym);
  EXPECT_EQ(sym[3], 2);
}

// Hand values of every code for chosen stored values; -1 marks an entry the
// code does not write.
TEST(Derive, EveryCodeOnWorkedValues)
{
  const double third = 100.0 / 3;
  const struct {
    const char* what;
    int code, engstr;
    std::vector<double> t;  // xx yy zz xy yz zx
    std::vector<double> want;
    double tol;
  } sym[] = {
      {"uniaxial xx", 331, 0, {100, 0, 0, 0, 0, 0}, {100}, 0},
      {"uniaxial yz", 335, 0, {100, 0, 0, 0, 0, 0}, {0}, 0},
      {"uniaxial mean", 337, 0, {100, 0, 0, 0, 0, 0}, {third}, 1e-13},
      {"uniaxial von Mises", 338, 0, {100, 0, 0, 0, 0, 0}, {100}, 1e-12},
      {"uniaxial 339", 339, 0, {100, 0, 0, 0, 0, 0}, {std::sqrt(20000.0) / 3}, 1e-12},
      {"uniaxial determinant", 340, 0, {100, 0, 0, 0, 0, 0}, {0}, 0},
      {"uniaxial max shear", 341, 0, {100, 0, 0, 0, 0, 0}, {50}, 1e-12},
      {"uniaxial angle of the middle direction", 342, 0, {100, 0, 0, 0, 0, 0}, {90}, 1e-12},
      {"uniaxial minimum", 343, 0, {100, 0, 0, 0, 0, 0}, {0}, 1e-12},
      {"uniaxial maximum", 345, 0, {100, 0, 0, 0, 0, 0}, {100}, 1e-12},
      {"uniaxial deviatoric", 346, 0, {100, 0, 0, 0, 0, 0}, {-third}, 1e-12},
      {"uniaxial deviatoric max", 348, 0, {100, 0, 0, 0, 0, 0}, {2 * third}, 1e-12},
      {"uniaxial 349", 349, 0, {100, 0, 0, 0, 0, 0}, {100}, 1e-12},
      {"uniaxial 350", 350, 0, {100, 0, 0, 0, 0, 0}, {50}, 1e-12},
      // the octahedral shear's eight-digit constant, not sqrt(2)/3
      {"uniaxial 351", 351, 0, {100, 0, 0, 0, 0, 0}, {std::sqrt(20000.0) * 0.47140452}, 0},
      {"uniaxial principal", 352, 0, {100, 0, 0, 0, 0, 0}, {0, 0, 100}, 1e-12},
      {"pure shear principal", 352, 0, {0, 0, 0, 10, 0, 0}, {-10, 0, 10}, 1e-12},
      {"pure shear von Mises", 338, 0, {0, 0, 0, 10, 0, 0}, {10 * std::sqrt(3.0)}, 1e-12},
      // the middle direction of a shear in the x-y plane is z: angle 90 from x
      {"pure shear angle", 342, 0, {0, 0, 0, 10, 0, 0}, {90}, 1e-12},
      // the middle direction is x itself: 0 degrees
      {"middle along x", 342, 0, {2, 1, 3, 0, 0, 0}, {0}, 0},
      // engineering strains: halved for the derived values, 341 doubled back,
      // the stored component as stored
      {"engineering max shear", 341, 1, {0, 0, 0, 20, 0, 0}, {20}, 1e-12},
      {"engineering stored xy", 334, 1, {0, 0, 0, 20, 0, 0}, {20}, 0},
      {"engineering principal", 352, 1, {0, 0, 0, 20, 0, 0}, {-10, 0, 10}, 1e-12},
      // 349: the first test takes p2 - p0 over p1 - p0, then over p2 - p1
      {"349 order", 349, 0, {1, 4, 10, 0, 0, 0}, {9}, 1e-12},
      {"foreign code", 329, 0, {1, 2, 3, 0, 0, 0}, {-1}, 0},
  };
  for (const auto& c : sym) {
    double out[9];
    std::fill(out, out + 9, -1.0);
    vis_DeriveSymTensor(4, c.t.data(), c.code, c.engstr, 0, out);
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(out[i], c.want[i], c.tol) << c.what;
    // float input: the double result of the widened values
    float f[6];
    for (int k = 0; k < 6; ++k) f[k] = float(c.t[size_t(k)]);
    double wide[6], a[9], b[9];
    for (int k = 0; k < 6; ++k) wide[k] = f[k];
    std::fill(a, a + 9, -1.0);
    std::fill(b, b + 9, -1.0);
    vis_DeriveSymTensor(2, f, c.code, c.engstr, 0, a);
    vis_DeriveSymTensor(4, wide, c.code, c.engstr, 0, b);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], b[i]) << c.what;
  }
  // 353: the directions, row 2 that of the largest value
  const double ux[6] = {100, 0, 0, 0, 0, 0};
  double d[9];
  vis_DeriveSymTensor(4, ux, 353, 0, 0, d);
  EXPECT_EQ(std::fabs(d[6]), 1);

  // vectors, general tensors, vector pairs and element resultants
  const double v[3] = {3, 4, 12};
  double out[9];
  vis_DeriveVector(4, v, 327, 0, out);
  EXPECT_EQ(out[0], 4);
  vis_DeriveVector(4, v, 329, 0, out);
  EXPECT_EQ(out[0], 13);
  const double g[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  vis_DeriveGenTensor(4, g, 365, 0, out);
  EXPECT_EQ(out[0], 5);
  vis_DeriveGenTensor(4, g, 370, 0, out);
  EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{1, 5, 9, 3, 7, 5}));
  vis_DeriveGenTensor(4, g, 372, 0, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{4, 5, 6}));
  // float half-sums: the terms added as floats (2^24 + 1 is lost), halved in double
  const float gf[9] = {0, 16777216.0f, 0, 1, 0, 0, 0, 0, 0};
  vis_DeriveGenTensor(2, gf, 370, 0, out);
  EXPECT_EQ(out[3], 8388608.0);
  const double pair[6] = {3, 4, 0, 0, 6, 8};
  vis_DeriveVectorPair(4, pair, 417, 0, out);
  EXPECT_EQ(out[0], 5);
  vis_DeriveVectorPair(4, pair, 418, 0, out);
  EXPECT_EQ(out[0], 10);
  vis_DeriveVectorPair(4, pair, 420, 0, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{0, 6, 8}));
  vis_DeriveVectorPair(4, pair, 412, 0, out);
  EXPECT_EQ(out[0], 4);
  const double er[16] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17};
  const struct {
    int code, entity;
    double want;
  } elem[] = {{381, 0, 0}, {388, 0, 7}, {391, 1, 10}, {397, 1, 16}, {400, 0, 0}, {405, 1, 15}};
  for (const auto& e : elem) {
    vis_DeriveElemResult(4, er, e.code, e.entity, out);
    EXPECT_EQ(out[0], e.want) << e.code;
  }
  out[0] = -1;
  vis_DeriveElemResult(4, er, 389, 0, out);
  vis_DeriveElemResult(4, er, 398, 0, out);
  vis_DeriveElemResult(4, er, 406, 0, out);
  EXPECT_EQ(out[0], -1);
}

// Whether the run over the first n tensors of t gives the entry point's values
// bit for bit.
template <typename S>
bool RunMatchesEntries(const std::vector<S>& t, int prec, int code, int engstr, int n)
{
  int64_t k = 0;
  bool same = true;
  const int nd = code == 353 ? 9 : code == 352 ? 3 : 1;
  vis_derive::forEach<S>(
      2, 6, code, engstr, n, [&t](int64_t i) { return t.data() + 6 * i; },
      [&](const double* d) {
        double want[9] = {};
        vis_DeriveSymTensor(prec, t.data(), code, engstr, int(k), want);
        for (int i = 0; i < nd; ++i) same = same && std::memcmp(&d[i], &want[i], 8) == 0;
        ++k;
      });
  return same && k == n;
}

// The run of points with the operation chosen once gives the entry points'
// values bit for bit.
TEST(Derive, RunsEqualThePointByPointEntries)
{
  std::mt19937 rng(207);
  std::uniform_real_distribution<double> u(-100, 100);
  const int n = 100000;
  std::vector<double> t(6 * size_t(n));
  for (double& x : t) x = u(rng);
  const std::vector<float> tf(t.begin(), t.end());
  for (int code : {331, 337, 338, 340, 341, 342, 345, 349, 351, 352, 353}) {
    EXPECT_TRUE(RunMatchesEntries(t, 4, code, code % 2, n)) << code;
    EXPECT_TRUE(RunMatchesEntries(tf, 2, code, code % 2, n / 10)) << code;
  }
}

// A float state's invariants are the entry point's values bit for bit,
// whether the ids come as one consecutive run, in reverse, one at a time or
// with a gap, in double and in float, for both shear conventions.
TEST(Derive, StateInvariantsAreTheSameForAnyOrderOfIds)
{
  std::mt19937 rng(338);
  std::uniform_real_distribution<float> u(-100, 100);
  const int n = 257;
  std::vector<float> t(6 * size_t(n));
  for (float& x : t) x = u(rng);
  std::vector<int> run(n), reversed(n), gap;
  for (int i = 0; i < n; ++i) run[size_t(i)] = i + 1, reversed[size_t(i)] = n - i;
  for (int i = 1; i <= n; i += 2) gap.push_back(i);
  for (int code : {337, 338, 339, 340, 351})
    for (int eng : {0, 1}) {
      vis_State* st = vis_StateBegin();
      vis_StateDef(st, n, 1, 0, 2);
      vis_StateSetEngStrain(st, eng);
      vis_StateSetDataArray(st, 0, nullptr, t.data());
      vis_StateSetDerive(st, code);
      for (const std::vector<int>* ids : {&run, &reversed, &gap}) {
        const int m = int(ids->size());
        std::vector<double> got(size_t(m), -1);
        std::vector<float> gotf(size_t(m), -1);
        vis_StateDatadv(st, m, ids->data(), got.data());
        vis_StateData(st, m, ids->data(), gotf.data());
        for (int i = 0; i < m; ++i) {
          const int id = (*ids)[size_t(i)];
          double want = 0, one = -1;
          vis_DeriveSymTensor(2, t.data(), code, eng, id - 1, &want);
          vis_StateDatadv(st, 1, &id, &one);
          ASSERT_EQ(std::memcmp(&got[size_t(i)], &want, 8), 0) << code << " " << eng << " " << id;
          ASSERT_EQ(std::memcmp(&one, &want, 8), 0) << code << " " << id;
          ASSERT_EQ(gotf[size_t(i)], float(want)) << code << " " << id;
        }
      }
      EXPECT_EQ(vis_StateError(st), 0);
      vis_StateEnd(st);
    }
}

// A state of node tensors stored in float delivers the closed-form values of
// the derived codes for every node, and so does a history holding the same
// values in float at two steps.
TEST(Derive, StateAndHistoryOfFloatTensorsDeliverClosedForms)
{
  // uniaxial, pure shear, and a tensor with principal values 1, 1, 4
  const float t[18] = {100, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 2, 2, 2, 1, 1, 1};
  const struct {
    int code, eng;
    std::vector<double> want;  // per node, nd values each
  } cases[] = {
      {338, 0, {100, 10 * std::sqrt(3.0), 3}},
      {343, 0, {0, -10, 1}},
      {344, 0, {0, 0, 1}},
      {345, 0, {100, 10, 4}},
      {352, 0, {0, 0, 100, -10, 0, 10, 1, 1, 4}},
      // engineering strains: the stored shear 10 is a tensor shear of 5,
      // the maximum shear strain doubled back
      {341, 1, {100, 10, 1.5}},
  };
  const int ids[3] = {1, 2, 3};
  for (const auto& c : cases) {
    vis_State* st = vis_StateBegin();
    vis_StateDef(st, 3, 1, 0, 2);
    vis_StateSetEngStrain(st, c.eng);
    vis_StateSetDataArray(st, 0, nullptr, t);
    vis_StateSetDerive(st, c.code);
    std::vector<double> out(c.want.size(), -1);
    vis_StateDatadv(st, 3, ids, out.data());
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], c.want[i], 1e-12) << c.code << " " << i;

    vis_History* h = vis_HistoryBegin();
    vis_HistoryDef(h, 2, 3, 1, 0, 2);
    vis_HistoryPre(h, 2);
    for (int step : {10, 20})
      for (int id : ids) vis_HistorySetData(h, step, id, &t[6 * (id - 1)]);
    vis_HistorySetEngStrain(h, c.eng);
    vis_HistorySetDerive(h, c.code);
    for (int step : {10, 20}) {
      std::vector<double> hv(c.want.size(), -1);
      vis_HistoryDatadv(h, step, 3, ids, hv.data());
      EXPECT_EQ(hv, out) << c.code << " step " << step;
    }
    std::vector<double> all(2 * c.want.size(), -1);
    vis_HistoryDataAllStepsdv(h, 3, ids, all.data());
    EXPECT_EQ(std::vector<double>(all.begin() + long(out.size()), all.end()), out) << c.code;
    EXPECT_EQ(vis_HistoryError(h), 0);

    vis_StateSetDerive(st, 353);
    vis_HistorySetDerive(h, 353);
    std::vector<double> dirs(27), hdirs(27);
    vis_StateDatadv(st, 3, ids, dirs.data());
    vis_HistoryDatadv(h, 20, 3, ids, hdirs.data());
    // the largest value's direction: x for the uniaxial node
    EXPECT_NEAR(std::fabs(dirs[6]), 1, 1e-15);
    EXPECT_EQ(hdirs, dirs);
    vis_HistoryEnd(h);
    vis_StateEnd(st);
  }
}

TEST(Derive, GeneralCodesStayInsideTheirEntity)
{
  // two entities of four components, then a guard value past the array end
  const double d[9] = {1, 2, 3, 4, 5, 6, 7, 8, -99};
  const float f[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    int count, code, entity;
    double want;  // -1: nothing written
  } cases[] = {
      {4, 421, 0, 1},  {4, 424, 0, 4},  {4, 424, 1, 8},  {4, 422, 1, 6},    {4, 420, 1, -1},
      {4, 425, 0, -1}, {4, 425, 1, -1}, {0, 421, 0, -1}, {257, 421, 0, -1}, {-3, 421, 0, -1},
  };
  for (const auto& c : cases) {
    double a = -1, b = -1;
    vis_DeriveGeneral(4, c.count, d, c.code, c.entity, &a);
    vis_DeriveGeneral(2, c.count, f, c.code, c.entity, &b);
    EXPECT_EQ(a, c.want) << c.count << " " << c.code << " " << c.entity;
    EXPECT_EQ(b, c.want) << c.count << " " << c.code << " " << c.entity;
  }
  // the largest count addresses components 0 to 255
  std::vector<double> wide(256);
  for (int i = 0; i < 256; ++i) wide[size_t(i)] = i;
  double out = -1;
  vis_DeriveGeneral(4, 256, wide.data(), 676, 0, &out);
  EXPECT_EQ(out, 255);
  out = -1;
  vis_DeriveGeneral(4, 256, wide.data(), 677, 0, &out);
  EXPECT_EQ(out, -1);
}

TEST(Complex, FormsBothWays)
{
  const struct {
    double re, im, mag, phase;
  } cases[] = {{0, -2, 2, 270},
               {-1, 1, std::sqrt(2.0), 135},
               {1, -1, std::sqrt(2.0), -45},
               {0, 0, 0, 0},
               {0, 3, 3, 90},
               {-2, 0, 2, 180}};
  for (const auto& k : cases) {
    double m, p, re, im;
    vis_RealImagToMagPhasedv(k.re, k.im, &m, &p);
    EXPECT_NEAR(m, k.mag, 1e-12);
    EXPECT_NEAR(p, k.phase, 1e-12);
    vis_MagPhaseToRealImagdv(m, p, &re, &im);
    EXPECT_NEAR(re, k.re, 1e-12);
    EXPECT_NEAR(im, k.im, 1e-12);
    float mf, pf;
    vis_RealImagToMagPhase(float(k.re), float(k.im), &mf, &pf);
    EXPECT_NEAR(pf, k.phase, 1e-4);
  }
  // In place.
  double a = -1, b = 1;
  vis_RealImagToMagPhasedv(a, b, &a, &b);
  EXPECT_NEAR(b, 135, 1e-12);
}

}  // namespace
