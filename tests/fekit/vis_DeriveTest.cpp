// Principal values and directions of symmetric tensors, the derive
// routines in single and double precision, and the complex forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vis/vis_Complex.h"
#include "vis/vis_Derive.h"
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
