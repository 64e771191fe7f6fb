// Eigenvalues and eigenvectors of general 3x3 matrices: the worked cases,
// matrices P D P^-1 with exact integer P, and the two warnings captured from
// standard output.
#include "vis/vis_Eigen.h"

#include "NumericsReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// C = X Y for 3x3 row-major matrices.
void EigenMul(const double* x, const double* y, double* c)
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      c[3 * i + j] = 0;
      for (int k = 0; k < 3; ++k) c[3 * i + j] += x[3 * i + k] * y[3 * k + j];
    }
}

TEST(vis_Eigen, WorkedCases)
{
  const double d123[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
  double r[3], v[3];
  testing::internal::CaptureStdout();
  EXPECT_EQ(vis_MatEigenValuesdv(0, d123, r), 3);
  EXPECT_NEAR(r[0], 3, 1e-14);
  EXPECT_NEAR(r[1], 1, 1e-14);
  EXPECT_NEAR(r[2], 2, 1e-14);
  EXPECT_EQ(vis_MatEigenVectordv(d123, 2, v), 1);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(vis_MatEigenValuesdv(1, d123, r), 0);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 0);
  // the shifted first diagonal entry 1e-9 is taken as 0
  EXPECT_EQ(vis_MatEigenVectordv(d123, 1 + 1e-9, v), 1);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 0);

  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(vis_MatEigenValuesdv(0, id, r), 1);
  EXPECT_NEAR(r[0], 1, 1e-14);
  v[0] = v[1] = v[2] = 5;
  EXPECT_EQ(vis_MatEigenVectordv(id, 1, v), 0);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 0);

  // a quarter turn about z, scaled 2 along z
  const double q[9] = {0, -1, 0, 1, 0, 0, 0, 0, 2};
  EXPECT_EQ(vis_MatEigenValuesdv(0, q, r), -3);
  EXPECT_NEAR(r[0], 2, 1e-14);
  EXPECT_NEAR(r[1], 0, 1e-14);
  EXPECT_NEAR(r[2], 1, 1e-14);
  const double rq[3] = {2, 0, 1};
  double V[9];
  compute_complex_eigenvectors(q, rq, V);
  const double want[9] = {0, 0, 1, 1, 0, 0, 0, -1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(V[i], want[i]) << i;
  // none of these prints anything
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(vis_Eigen, ConstructedMatrices)
{
  // P with determinant 1 and its exact inverse; the columns of P are the
  // eigenvectors
  const double P[9] = {1, 1, 0, 0, 1, 1, 0, 0, 1}, Pi[9] = {1, -1, 1, 0, 1, -1, 0, 0, 1};
  const struct {
    double l0, l1, l2;
  } real[] = {{1, 2, 3}, {-4, 0.5, 2}, {100, 7, 1}, {-1, -2, -3}};
  for (const auto& c : real) {
    const double D[9] = {c.l0, 0, 0, 0, c.l1, 0, 0, 0, c.l2};
    double t[9], M[9], r[3], v[3];
    EigenMul(P, D, t);
    EigenMul(t, Pi, M);
    double mn = 0;
    for (double x : M) mn = std::fmax(mn, std::fabs(x));
    ASSERT_EQ(vis_MatEigenValuesdv(0, M, r), 3);
    for (double l : r) {
      ASSERT_EQ(vis_MatEigenVectordv(M, l, v), 1);
      double mv[3];
      for (int i = 0; i < 3; ++i)
        mv[i] = M[3 * i] * v[0] + M[3 * i + 1] * v[1] + M[3 * i + 2] * v[2];
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(mv[i], l * v[i], 1e-10 * mn) << c.l0 << " " << l;
    }
  }
  const struct {
    double l, al, be;
  } cplx[] = {{2, 0.5, 1}, {-3, 1, 2}, {1, -2, 0.5}};
  for (const auto& c : cplx) {
    const double D[9] = {c.l, 0, 0, 0, c.al, -c.be, 0, c.be, c.al};
    double t[9], M[9], r[3], V[9];
    EigenMul(P, D, t);
    EigenMul(t, Pi, M);
    double mn = 0;
    for (double x : M) mn = std::fmax(mn, std::fabs(x));
    ASSERT_EQ(vis_MatEigenValuesdv(0, M, r), -3);
    EXPECT_NEAR(r[0], c.l, 1e-12);
    EXPECT_NEAR(r[1], c.al, 1e-12);
    EXPECT_NEAR(r[2], c.be, 1e-12);
    testing::internal::CaptureStdout();
    compute_complex_eigenvectors(M, r, V);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // (M - mu I)(V1 + i V2) = 0 with mu = al + i be
    for (int i = 0; i < 3; ++i) {
      double re = 0, im = 0;
      for (int k = 0; k < 3; ++k) re += M[3 * i + k] * V[3 + k], im += M[3 * i + k] * V[6 + k];
      re -= r[1] * V[3 + i] - r[2] * V[6 + i];
      im -= r[1] * V[6 + i] + r[2] * V[3 + i];
      EXPECT_NEAR(re, 0, 1e-10 * mn);
      EXPECT_NEAR(im, 0, 1e-10 * mn);
    }
  }
}

TEST(vis_Eigen, WarningsGoToStandardOutputOnce)
{
  const double zero[9] = {};
  double V[9];
  // mu = 0 on the zero matrix: every complex minor vanishes
  const double r0[3] = {0, 0, 0};
  testing::internal::CaptureStdout();
  compute_complex_eigenvectors(zero, r0, V);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: no nonzero determinant in compute_complex_eigenvectors\n");
  const double want[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(V[i], want[i]);
  // mu = 1: the real part repeats the real eigenvector, the imaginary part is 0
  const double r1[3] = {0, 1, 0};
  testing::internal::CaptureStdout();
  compute_complex_eigenvectors(zero, r1, V);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: complex eigenvectors are not linearly independent!\n");
  EXPECT_EQ(vis_EigenVectorsDetdv(V), 0);
  // the determinant's scale is the leading 2x2 block only
  const double rows[9] = {1e-3, 0, 0, 0, 1e-3, 0, 0, 0, 1e-6};
  EXPECT_EQ(vis_MatMaxAbsLeaddv(rows), 1e-3);
  EXPECT_EQ(vis_EigenVectorsDetdv(rows), 0);  // 1e-12 <= 1e-7 * 1e-3
  const double big[9] = {2, -3, 9, 0.5, 1, 9, 0, 0, 1};
  EXPECT_EQ(vis_MatMaxAbsLeaddv(big), 3);
  EXPECT_DOUBLE_EQ(vis_EigenVectorsDetdv(big), 3.5);
}

TEST(vis_Eigen, TwoByTwoInSinglePrecision)
{
  const float tol = 4.0f / 16777216.0f;
  const float r5 = std::sqrt(5.0f);
  const float a0 = std::sqrt((5 + r5) / 10), a1 = std::sqrt((5 - r5) / 10);
  const struct {
    float m[4], l0, l1, v0[2], v1[2];
  } cases[] = {
      {{2, 1, 1, 3}, (5 - r5) / 2, (5 + r5) / 2, {a0, -a1}, {a1, a0}},
      // m2 = 0: the second row decides; the second vector is negated to
      // keep the pair right-handed
      {{1, 2, 0, 5}, 1, 5, {-2 / r5, 1 / r5}, {0, -1}},
      {{3, 0, 0, 1}, 1, 3, {0, 1}, {-1, 0}},
      {{1, 0, 0, 3}, 1, 3, {1, 0}, {0, 1}},
  };
  for (const auto& c : cases) {
    int nreal = -1;
    float val[2][2], vec[2][2][2];
    vis_Eigen2(c.m, &nreal, val, vec);
    EXPECT_EQ(nreal, 2);
    EXPECT_NEAR(val[0][0], c.l0, tol * c.l1);
    EXPECT_NEAR(val[1][0], c.l1, tol * c.l1);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(val[k][1], 0);
      EXPECT_NEAR(vec[0][k][0], c.v0[k], 2 * tol) << c.m[0] << " " << k;
      EXPECT_NEAR(vec[1][k][0], c.v1[k], 2 * tol) << c.m[0] << " " << k;
      EXPECT_EQ(vec[0][k][1], 0);
      EXPECT_EQ(vec[1][k][1], 0);
    }
  }
  // a quarter turn: the pair with the negative imaginary part first, no
  // vectors
  const float turn[4] = {0, -1, 1, 0};
  int nreal = -1;
  float val[2][2], vec[2][2][2];
  for (auto& v : vec)
    for (auto& c : v) c[0] = c[1] = 7;
  vis_Eigen2(turn, &nreal, val, vec);
  EXPECT_EQ(nreal, 0);
  EXPECT_EQ(val[0][0], 0);
  EXPECT_EQ(val[0][1], -1);
  EXPECT_EQ(val[1][0], 0);
  EXPECT_EQ(val[1][1], 1);
  for (auto& v : vec)
    for (auto& c : v) EXPECT_TRUE(c[0] == 7 && c[1] == 7);
}

TEST(vis_Eigen, ThreeByThreeAsComplexValues)
{
  const double d123[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  const double id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double turn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 2}};
  const double seven = 7;
  auto run = [&](const double(*m)[3], int mode, int* nreal, double(*val)[2], double(*vec)[3][2]) {
    *nreal = -1;
    for (int i = 0; i < 3; ++i) {
      val[i][0] = val[i][1] = seven;
      for (int k = 0; k < 3; ++k) vec[i][k][0] = vec[i][k][1] = seven;
    }
    int err = -1;
    testing::internal::CaptureStdout();
    vis_Eigen3dv(m, mode, nreal, val, vec, &err);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return err;
  };
  int nreal;
  double val[3][2], vec[3][3][2];
  // a repeated value, or real values where only a pair is accepted: err 1
  // and nothing else written
  const struct {
    const double (*m)[3];
    int mode;
  } refused[] = {{id, 0}, {d123, 1}, {d123, 2}, {id, 2}};
  for (const auto& c : refused) {
    EXPECT_EQ(run(c.m, c.mode, &nreal, val, vec), 1) << c.mode;
    EXPECT_EQ(nreal, -1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(val[i][0] == seven && val[i][1] == seven);
  }
  // three real values in the cubic's slot order with their axes
  EXPECT_EQ(run(d123, 0, &nreal, val, vec), 0);
  EXPECT_EQ(nreal, 3);
  const double l[3] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(val[i][0], l[i], 1e-14);
    EXPECT_EQ(val[i][1], 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(vec[i][k][0], k == int(l[i]) - 1 ? 1 : 0);
      EXPECT_EQ(vec[i][k][1], 0);
    }
  }
  // the pair: values and, for modes 0 and 1, V1 + i V2 and its conjugate
  for (int mode : {0, 1, 2}) {
    EXPECT_EQ(run(turn, mode, &nreal, val, vec), 0);
    EXPECT_EQ(nreal, 1);
    const double wv[3][2] = {{2, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(val[i][0], wv[i][0], 1e-14);
      EXPECT_NEAR(val[i][1], wv[i][1], 1e-14);
    }
    const double wvec[3][3][2] = {
        {{0, 0}, {0, 0}, {1, 0}}, {{1, 0}, {0, -1}, {0, 0}}, {{1, 0}, {0, 1}, {0, 0}}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k)
        for (int p = 0; p < 2; ++p)
          EXPECT_NEAR(vec[i][k][p], mode == 2 ? seven : wvec[i][k][p], 1e-14)
              << mode << " " << i << " " << k << " " << p;
  }
}

// Random matrices whose eigenvalues lie within three decades of each other
// and at least 1e-2 of the largest apart: every eigenvalue to 1e-12 of the
// largest, against long double roots of the characteristic polynomial of the
// same stored matrix. The three matrices first lost 0.2% to 25% on their
// real eigenvalue when the cubic zeroed its smaller Cardano term.
TEST(vis_Eigen, EigenvaluesAgainstALongDoubleReference)
{
  const struct {
    double m[9], real;
  } lost[] = {
      {{-0.90293112745645221, -2.1179309210830839, 2.5449286785506731, -0.74357423096676212,
        -1.748692832435119, -2.9519326256476051, -1.9838675902598859, -0.97944056012475755,
        -0.15123385922516164},
       -3.4618109477830959},
      {{-1.2431722512706003, -0.986057924952778, 0.10431560674407692, 0.67898322028191749,
        -0.97737505431691674, 2.6486155818591617, 2.6112345881723096, 0.077503706288993168,
        -1.7261434003601062},
       -3.2388523152544273},
      {{0.45140624226536752, -2.0740776208762695, 1.6181566311329987, 2.7318467371402937,
        -2.5820344744534789, 1.5326331275769127, 1.1093768419398675, 0.5319485136898634,
        -2.598693381011147},
       -3.2608114978798276},
  };
  for (const auto& c : lost) {
    double r[3];
    ASSERT_EQ(vis_MatEigenValuesdv(0, c.m, r), -3);
    EXPECT_NEAR(r[0], c.real, 1e-13 * 4);
  }

  std::mt19937 rng(2402);
  std::uniform_real_distribution<double> u(-3, 3);
  double worst = 0;
  int done = 0, tried = 0;
  while (done < 1500) {
    ++tried;
    double m[9];
    for (double& x : m) x = u(rng);
    numref::LD i1, i2, i3, ref[3];
    numref::Invariants(m, &i1, &i2, &i3);
    const int n = numref::CubicRealRoots(-i1, i2, -i3, ref);
    // the eigenvalues as complex numbers, the pair from the sum and product
    numref::LD re[3], im[3] = {0, 0, 0};
    if (n == 3) {
      re[0] = ref[0], re[1] = ref[1], re[2] = ref[2];
    } else {
      re[0] = ref[0];
      re[1] = re[2] = (i1 - ref[0]) / 2;
      const numref::LD prod = i3 / ref[0];
      im[1] = std::sqrt(std::fmax(0.0L, prod - re[1] * re[1]));
      im[2] = -im[1];
    }
    numref::LD big = 0, least = 1e300L, gap = 1e300L;
    for (int i = 0; i < 3; ++i) {
      const numref::LD mod = std::hypot(re[i], im[i]);
      big = std::max(big, mod), least = std::min(least, mod);
      for (int j = i + 1; j < 3; ++j) gap = std::min(gap, std::hypot(re[i] - re[j], im[i] - im[j]));
    }
    if (least < 1e-3L * big || gap < 1e-2L * big) continue;
    double r[3];
    const int code = vis_MatEigenValuesdv(0, m, r);
    ASSERT_EQ(code, n == 3 ? 3 : -3) << done;
    numref::LD err;
    if (code == 3)
      err =
          std::max({std::fabs(r[0] - ref[2]), std::fabs(r[1] - ref[0]), std::fabs(r[2] - ref[1])});
    else
      err = std::max({std::fabs(r[0] - re[0]), std::fabs(r[1] - re[1]), std::fabs(r[2] - im[1])});
    ASSERT_LE(double(err), 1e-12 * double(big)) << done;
    worst = std::max(worst, double(err / big));
    ++done;
  }
  std::printf("[ worst    ] 3x3 eigenvalues: %.2e of the largest over %d of %d random matrices\n",
              worst, done, tried);
}

}  // namespace
