// Eigenvalues and eigenvectors of a general 3x3 matrix.
#include "vis/vis_Eigen.h"

#include "vis/vis_Roots.h"

#include <cmath>
#include <complex>
#include <cstdio>

namespace {

using eigen_Complex = std::complex<double>;

// s, or 0 when it is within 1e-7 of the sum of the magnitudes of the terms.
template <int N>
double eigen_Chop(double s, const double (&t)[N])
{
  // The limit scales with the terms: for terms 1 and 1 it is 2e-7, so s = 1e-9 reads 0. The
  // comparison is inclusive, so all-zero terms give 0 as well.
  double sum = 0.0;
  for (double x : t) sum += std::fabs(x);
  return std::fabs(s) <= 1e-7 * sum ? 0.0 : s;
}

// Scales v to unit length in place. A zero vector is left as it is, which avoids a division by
// zero.
void eigen_Unit(double* v)
{
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len != 0.0)
    for (int k = 0; k < 3; ++k) v[k] /= len;
}

}  // namespace

extern "C" {

int vis_MatEigenValuesdv(int complexonly, const double m[9], double r[3])
{
  // i1 is the trace, i2 the sum of the principal 2x2 minors and i3 the determinant. For diag(1, 2,
  // 3) they are 6, 11 and 6.
  const double i1 = m[0] + m[4] + m[8];
  const double i2 =
      m[0] * m[4] - m[1] * m[3] + m[0] * m[8] - m[2] * m[6] + m[4] * m[8] - m[5] * m[7];
  const double i3 = m[0] * m[4] * m[8] - m[2] * m[4] * m[6] + m[1] * m[5] * m[6] -
                    m[1] * m[3] * m[8] + m[2] * m[3] * m[7] - m[0] * m[5] * m[7];
  // The signs alternate because the cubic is det(x I - M) = x^3 - i1 x^2 + i2 x - i3.
  return vis_RootsCubicdv(1.0, -i1, i2, -i3, complexonly, &r[0], &r[1], &r[2]);
}

// Solves (M - lambda I) v = 0 by fixing one component at 1 and getting the other two by Cramer's
// rule from the two rows that remain.
int vis_MatEigenVectordv(const double m[9], double lambda, double v[3])
{
  double a[9];
  for (int k = 0; k < 9; ++k) a[k] = m[k];
  for (int k = 0; k < 3; ++k) {
    const double d = m[4 * k] - lambda;
    // A diagonal entry equal to lambda up to rounding must become an exact zero, or its residue
    // would pass for a usable minor below. With entry 2.0000001 and lambda 2, d is about 1e-7
    // against a limit of about 2e-7, so 0 is stored.
    a[4 * k] = std::fabs(d) <= 1e-7 * (std::fabs(d) + std::fabs(lambda)) ? 0.0 : d;
  }
  auto A = [&a](int i, int j) { return a[3 * i + j]; };
  // c0, c1 and c2 are the minors left when row and column 0, 1 or 2 is removed; each is the
  // divisor when that component is the pivot.
  const double c0 =
      eigen_Chop(A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1), {A(1, 1), A(2, 2), A(1, 2), A(2, 1)});
  const double c1 =
      eigen_Chop(A(0, 0) * A(2, 2) - A(0, 2) * A(2, 0), {A(0, 0), A(2, 2), A(0, 2), A(2, 0)});
  const double c2 =
      eigen_Chop(A(0, 0) * A(1, 1) - A(0, 1) * A(1, 0), {A(0, 0), A(1, 1), A(0, 1), A(1, 0)});
  if (c0 == 0.0 && c1 == 0.0 && c2 == 0.0) {
    v[0] = 1.0, v[1] = 0.0, v[2] = 0.0;
    return 0;
  }
  // The minor of largest magnitude becomes the divisor; it cannot be zero after the test above. On
  // a tie the later index wins. For diag(1, 2, 3) and lambda 2 the minors are 0, -1 and 0, so the
  // result is (0, 1, 0).
  if (std::fabs(c0) > std::fabs(c1) && std::fabs(c0) > std::fabs(c2)) {
    v[0] = 1.0;
    v[1] = (A(1, 2) * A(2, 0) - A(1, 0) * A(2, 2)) / c0;
    v[2] = (A(1, 0) * A(2, 1) - A(1, 1) * A(2, 0)) / c0;
  } else if (std::fabs(c1) > std::fabs(c2)) {
    v[0] = (A(0, 2) * A(2, 1) - A(0, 1) * A(2, 2)) / c1;
    v[1] = 1.0;
    v[2] = (A(0, 1) * A(2, 0) - A(0, 0) * A(2, 1)) / c1;
  } else {
    v[0] = (A(0, 1) * A(1, 2) - A(0, 2) * A(1, 1)) / c2;
    v[1] = (A(0, 2) * A(1, 0) - A(0, 0) * A(1, 2)) / c2;
    v[2] = 1.0;
  }
  eigen_Unit(v);
  return 1;
}

double vis_MatMaxAbsLeaddv(const double v[9])
{
  // Only indices 0, 1, 3 and 4 are looked at; the third row and third column have no influence on
  // the scale.
  double g = std::fabs(v[0]);
  for (int k : {1, 3, 4}) g = std::fmax(g, std::fabs(v[k]));
  return g;
}

double vis_EigenVectorsDetdv(const double v[9])
{
  const double d = v[0] * (v[4] * v[8] - v[5] * v[7]) - v[1] * (v[3] * v[8] - v[5] * v[6]) +
                   v[2] * (v[3] * v[7] - v[4] * v[6]);
  return std::fabs(d) <= 1e-7 * vis_MatMaxAbsLeaddv(v) ? 0.0 : d;
}

void compute_complex_eigenvectors(const double m[9], const double r[3], double v[9])
{
  // Row 0 is filled first and independently of the pair; the determinant check at the end needs it
  // together with rows 1 and 2.
  vis_MatEigenVectordv(m, r[0], v);
  const double al = r[1], be = r[2];
  const eigen_Complex mu(al, be);
  auto M = [m](int i, int j) { return m[3 * i + j]; };
  // A = M - mu I in complex arithmetic
  auto A = [&](int i, int j) { return eigen_Complex(M(i, j)) - (i == j ? mu : 0.0); };
  // Entry k lists the two indices other than k, so K below is the principal minor of A without row
  // and column k.
  const int pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  int pivot = -1;
  eigen_Complex K;
  double N = 0.0;
  for (int k = 0; k < 3 && pivot < 0; ++k) {
    const int p = pairs[k][0], q = pairs[k][1];
    const double mpp = M(p, p), mqq = M(q, q), off = M(p, q) * M(q, p);
    // Real part of (mpp - mu)(mqq - mu) - off, written out term by term so that cancellation can
    // be judged against the size of the terms.
    const double re = eigen_Chop(al * al - be * be - al * mpp - off - al * mqq + mpp * mqq,
                                 {be * be, al * al, al * mpp, off, al * mqq, mpp * mqq});
    const double im =
        eigen_Chop(2.0 * al * be - be * mpp - be * mqq, {2.0 * al * be, be * mpp, be * mqq});
    N = re * re + im * im;
    // Takes the first nonzero minor, not the largest as the real version does. K and N stay those
    // of the pivot because the loop ends here.
    if (N != 0.0) pivot = k, K = eigen_Complex(re, im);
  }
  double* v1 = v + 3;
  double* v2 = v + 6;
  if (pivot < 0) {
    std::printf("Warning: no nonzero determinant in compute_complex_eigenvectors\n");
    v1[0] = 0, v1[1] = 1, v1[2] = 0;
    v2[0] = 0, v2[1] = 0, v2[2] = 1;
  } else {
    eigen_Complex x[3];
    if (pivot == 0) {
      x[0] = 1.0;
      // Same numerators as in vis_MatEigenVectordv, not yet divided by K.
      x[1] = A(1, 2) * A(2, 0) - A(1, 0) * A(2, 2);
      x[2] = A(1, 0) * A(2, 1) - A(1, 1) * A(2, 0);
    } else if (pivot == 1) {
      x[0] = A(0, 2) * A(2, 1) - A(0, 1) * A(2, 2);
      x[1] = 1.0;
      x[2] = A(0, 1) * A(2, 0) - A(0, 0) * A(2, 1);
    } else {
      x[0] = A(0, 1) * A(1, 2) - A(0, 2) * A(1, 1);
      x[1] = A(0, 2) * A(1, 0) - A(0, 0) * A(1, 2);
      x[2] = 1.0;
    }
    for (int k = 0; k < 3; ++k) {
      // conj(K) / N is 1 / K. The pivot component is already 1 and must be skipped. For M = {0,
      // -1, 0, 1, 0, 0, 0, 0, 2} and r = (2, 0, 1), K = -1 - 2i and N = 5, so x[1] = (-2 + i) / K
      // = -i, giving v1 = (1, 0, 0) and v2 = (0, -1, 0).
      if (k != pivot) x[k] = x[k] * std::conj(K) / N;
      v1[k] = x[k].real();
      v2[k] = x[k].imag();
    }
  }
  // The real and imaginary parts share one scale, that of the real part (at
  // least 1, from its pivot component): scaled apart, V1 + i V2 would be no
  // eigenvector. A fallback row pair is unit already.
  eigen_Unit(v);
  const double len1 = std::sqrt(v1[0] * v1[0] + v1[1] * v1[1] + v1[2] * v1[2]);
  if (len1 != 0.0)
    for (int k = 0; k < 3; ++k) v1[k] /= len1, v2[k] /= len1;
  if (vis_EigenVectorsDetdv(v) == 0.0)
    std::printf("Warning: complex eigenvectors are not linearly independent!\n");
}

}  // extern "C"

extern "C" {

void vis_Eigen2(const float m[4], int* nreal, float val[2][2], float vec[2][2][2])
{
  const float b = -(m[0] + m[3]);
  const float c = m[0] * m[3] - m[1] * m[2];
  const float bb = b * b;
  // The difference is formed in double and rounded to float once, as b * b and 4c may nearly
  // cancel.
  const float disc = float(double(bb) - 4.0 * double(c));
  // Written as a negation so that a NaN discriminant also takes this branch.
  if (!(disc >= 0.0f)) {
    *nreal = 0;
    const float s = float(std::sqrt(-double(disc)));
    val[0][0] = -0.5f * b, val[0][1] = -0.5f * s;
    val[1][0] = -0.5f * b, val[1][1] = 0.5f * s;
    return;
  }
  *nreal = 2;
  const float s = float(std::sqrt(double(disc)));
  val[0][0] = 0.5f * (-b - s), val[0][1] = 0.0f;
  val[1][0] = 0.5f * (-b + s), val[1][1] = 0.0f;
  float dir[2][2];
  for (int i = 0; i < 2; ++i) {
    const float lambda = val[i][0];
    float x, y;
    if (m[2] != 0.0f) {
      // From the first row, (m[0] - lambda) x + m[2] y = 0 with x = 1. The next branch uses the
      // second row instead, when m[2] is zero.
      x = 1.0f, y = -(m[0] - lambda) / m[2];
    } else if (m[1] != 0.0f) {
      x = -(m[3] - lambda) / m[1], y = 1.0f;
    } else {
      // a diagonal matrix: the axis whose diagonal value is this eigenvalue
      const bool first = (m[0] < m[3]) == (i == 0);
      // For m = (2, 0, 0, 1) the values are 1 and 2, so the directions are (0, 1) and (1, 0); the
      // turn below makes the second (-1, 0). Equal diagonal values take the same path and still
      // get two different axes.
      x = first ? 1.0f : 0.0f, y = first ? 0.0f : 1.0f;
    }
    const float scale = float(1.0 / std::sqrt(double(x * x + y * y)));
    dir[i][0] = x * scale, dir[i][1] = y * scale;
  }
  if (dir[0][0] * dir[1][1] - dir[0][1] * dir[1][0] < 0.0f)
    dir[1][0] = -dir[1][0], dir[1][1] = -dir[1][1];
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) vec[i][k][0] = dir[i][k], vec[i][k][1] = 0.0f;
}

void vis_Eigen3dv(const double m[3][3], int mode, int* nreal, double val[3][2], double vec[3][3][2],
                  int* err)
{
  *err = 0;
  const double* a = &m[0][0];
  double r[3];
  const int code = vis_MatEigenValuesdv(mode, a, r);
  // Codes for repeated or missing roots end here, before nreal, val or vec is touched.
  if (code != 3 && code != -3) {
    *err = 1;
    return;
  }
  if (code == 3) {
    *nreal = 3;
    for (int i = 0; i < 3; ++i) val[i][0] = r[i], val[i][1] = 0.0;
  } else {
    *nreal = 1;
    val[0][0] = r[0], val[0][1] = 0.0;
    val[1][0] = r[1], val[1][1] = r[2];
    val[2][0] = r[1], val[2][1] = -r[2];
  }
  // vec stays unwritten when this returns, though nreal and val are already set.
  if (!(mode == 0 || (mode == 1 && code == -3))) return;
  if (code == 3) {
    for (int i = 0; i < 3; ++i) {
      double v[3];
      vis_MatEigenVectordv(a, r[i], v);
      for (int k = 0; k < 3; ++k) vec[i][k][0] = v[k], vec[i][k][1] = 0.0;
    }
    return;
  }
  double V[9];
  compute_complex_eigenvectors(a, r, V);
  for (int k = 0; k < 3; ++k) {
    vec[0][k][0] = V[k], vec[0][k][1] = 0.0;
    vec[1][k][0] = V[3 + k], vec[1][k][1] = V[6 + k];
    // m is real, so the conjugate of an eigenvector belongs to the conjugate eigenvalue; this
    // matches the sign of val[2][1].
    vec[2][k][0] = V[3 + k], vec[2][k][1] = -V[6 + k];
  }
}

}  // extern "C"
