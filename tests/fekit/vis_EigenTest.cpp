// Eigenvalues and eigenvectors of general 3x3 matrices: the worked cases,
// matrices P D P^-1 with exact integer P, and the two warnings captured from
// standard output.
#include "vis/vis_Eigen.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
