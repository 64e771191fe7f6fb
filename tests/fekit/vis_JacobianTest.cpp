// Jacobian assembly and inversion: the worked cases, J·G = I for random matrices
// in every precision, and the measure-only and zero-measure contracts.
#include "vis/vis_Jacobian.h"
#include "vis/vis_ShapeFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

TEST(vis_Jacobian, UnitCubeAndWorkedMeasures)
{
  // corners of the unit cube in the linear hexahedron's order
  const double X[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const double p[3] = {0.3, -0.7, 0.1};
  double D[24], J[9], G[9], det = 0;
  vis_ShapeHexLineardv(2, p, nullptr, D);
  vis_JacobianSoliddv(8, D, X, J);
  vis_JacobianInvSoliddv(0, J, G, &det);
  EXPECT_DOUBLE_EQ(det, 0.125);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(J[i], i % 4 == 0 ? 0.5 : 0, 1e-15);
    EXPECT_NEAR(G[i], i % 4 == 0 ? 2 : 0, 1e-14);
  }
  // float coordinates, double derivatives
  float Xf[24];
  for (int i = 0; i < 24; ++i) Xf[i] = float(X[i]);
  double Jm[9];
  vis_JacobianSolidMixdv(8, D, Xf, Jm);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Jm[i], J[i]);

  const double surf[6] = {1, 0, 0, 0, 2, 0};
  double Gs[6], area = 0;
  vis_JacobianInvSurfdv(0, surf, Gs, &area);
  EXPECT_EQ(area, 2);
  const double wantS[6] = {1, 0, 0, 0.5, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(Gs[i], wantS[i]);
  const double line[3] = {3, 4, 0};
  double Gl[3], len = 0;
  vis_JacobianInvLinedv(0, line, Gl, &len);
  EXPECT_EQ(len, 5);
  EXPECT_DOUBLE_EQ(Gl[0], 0.12);
  EXPECT_DOUBLE_EQ(Gl[1], 0.16);
  // a nonzero flag writes the measure alone; G may be null
  vis_JacobianInvSoliddv(1, J, nullptr, &det);
  vis_JacobianInvSurfdv(1, surf, nullptr, &area);
  vis_JacobianInvLinedv(1, line, nullptr, &len);
  EXPECT_EQ(det, 0.125);
  // n = 0: a zero Jacobian, measure 0, G untouched
  double Z[9], keep[9];
  vis_JacobianSoliddv(0, D, X, Z);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Z[i], 0);
    keep[i] = G[i] = -7;
  }
  vis_JacobianInvSoliddv(0, Z, G, &det);
  EXPECT_EQ(det, 0);
  EXPECT_EQ(0, std::memcmp(G, keep, sizeof G));
  // swapping two rows negates the determinant and still inverts
  const double Js[9] = {J[3], J[4], J[5], J[0], J[1], J[2], J[6], J[7], J[8]};
  vis_JacobianInvSoliddv(0, Js, G, &det);
  EXPECT_EQ(det, -0.125);
  // a single-precision determinant that rounds to zero counts as zero
  const float tiny[9] = {1e-20f, 0, 0, 0, 1e-20f, 0, 0, 0, 1e-20f};
  float Gf[9] = {-7, -7, -7, -7, -7, -7, -7, -7, -7}, detf = 1;
  vis_JacobianInvSolid(0, tiny, Gf, &detf);
  EXPECT_EQ(detf, 0);
  EXPECT_EQ(Gf[0], -7);
}

// J times G is the identity of the natural dimension, in both precisions.
TEST(vis_Jacobian, InversesOfRandomMatrices)
{
  std::mt19937 rng(120);
  std::uniform_real_distribution<double> u(-2, 2);
  for (int trial = 0; trial < 200; ++trial) {
    double J[9], G[9], m = 0;
    float Jf[9], Gf[9], mf = 0;
    for (int i = 0; i < 9; ++i) J[i] = u(rng), Jf[i] = float(J[i]);
    struct Kind {
      int d, c;
    };
    for (const Kind k : {Kind{3, 3}, Kind{2, 2}, Kind{2, 3}, Kind{1, 3}}) {
      if (k.d == 3) vis_JacobianInvSoliddv(0, J, G, &m), vis_JacobianInvSolid(0, Jf, Gf, &mf);
      if (k.c == 2) vis_JacobianInvPlanedv(0, J, G, &m), vis_JacobianInvPlane(0, Jf, Gf, &mf);
      if (k.d == 2 && k.c == 3)
        vis_JacobianInvSurfdv(0, J, G, &m), vis_JacobianInvSurf(0, Jf, Gf, &mf);
      if (k.d == 1) vis_JacobianInvLinedv(0, J, G, &m), vis_JacobianInvLine(0, Jf, Gf, &mf);
      if (std::fabs(m) < 0.05) continue;
      EXPECT_NEAR(mf, m, 1e-4 * (1 + std::fabs(m)));
      for (int a = 0; a < k.d; ++a)
        for (int b = 0; b < k.d; ++b) {
          double s = 0, sf = 0;
          for (int q = 0; q < k.c; ++q) {
            s += J[a * k.c + q] * G[q * k.d + b];
            sf += double(Jf[a * k.c + q]) * double(Gf[q * k.d + b]);
          }
          EXPECT_NEAR(s, a == b ? 1 : 0, 1e-10) << k.d << k.c;
          EXPECT_NEAR(sf, a == b ? 1 : 0, 1e-3) << k.d << k.c;
        }
    }
  }
}

}  // namespace
