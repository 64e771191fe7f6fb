#pragma once
// Exact rational references for the predicate tests, and generators of
// near-degenerate point sets.
#include <gmpxx.h>

#include <cmath>
#include <random>

namespace predtest {

inline int SignQ(const mpq_class& v)
{
  return sgn(v);
}

inline int SignD(double v)
{
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// (pa - pc) x (pb - pc), exactly.
inline mpq_class Orient2dQ(const double* pa, const double* pb, const double* pc)
{
  const mpq_class acx = mpq_class(pa[0]) - pc[0], acy = mpq_class(pa[1]) - pc[1];
  const mpq_class bcx = mpq_class(pb[0]) - pc[0], bcy = mpq_class(pb[1]) - pc[1];
  return acx * bcy - acy * bcx;
}

// ((pb - pa) x (pc - pa)) . (pd - pa), exactly.
inline mpq_class Orient3dQ(const double* pa, const double* pb, const double* pc, const double* pd)
{
  mpq_class u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = mpq_class(pb[k]) - pa[k];
    v[k] = mpq_class(pc[k]) - pa[k];
    w[k] = mpq_class(pd[k]) - pa[k];
  }
  return (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] +
         (u[0] * v[1] - u[1] * v[0]) * w[2];
}

// A double moved by n ulps (either way).
inline double Ulps(double x, int n)
{
  for (; n > 0; --n) x = std::nextafter(x, HUGE_VAL);
  for (; n < 0; ++n) x = std::nextafter(x, -HUGE_VAL);
  return x;
}

// Random near-degenerate coordinates: mode 0 unit doubles, 1 small-integer
// grid (exact differences), 2 unit doubles shifted far from the origin
// (rounded differences).
struct Points {
  std::mt19937_64 rng;
  explicit Points(unsigned seed) : rng(seed) {}
  double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double Coord(int mode)
  {
    if (mode == 1) return Int(-4, 4);
    if (mode == 2) return 1024.0 + Unit();
    return Unit();
  }
};

}  // namespace predtest

namespace predtest {

// The in-circle determinant of the differences from pd, exactly.
inline mpq_class InCircleQ(const double* pa, const double* pb, const double* pc, const double* pd)
{
  const double* p[3] = {pa, pb, pc};
  mpq_class x[3], y[3], l[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = mpq_class(p[i][0]) - pd[0];
    y[i] = mpq_class(p[i][1]) - pd[1];
    l[i] = x[i] * x[i] + y[i] * y[i];
  }
  return l[0] * (x[1] * y[2] - x[2] * y[1]) + l[1] * (x[2] * y[0] - x[0] * y[2]) +
         l[2] * (x[0] * y[1] - x[1] * y[0]);
}

}  // namespace predtest

namespace predtest {

// The determinant of four rows (x, y, z, w), exactly.
inline mpq_class Det4Q(const mpq_class (&m)[4][4])
{
  // Expansion along the last column by 3x3 minors.
  auto minor3 = [&](int skip) -> mpq_class {
    int r[3], n = 0;
    for (int i = 0; i < 4; ++i)
      if (i != skip) r[n++] = i;
    const mpq_class(&a)[4] = m[r[0]], (&b)[4] = m[r[1]], (&c)[4] = m[r[2]];
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
  };
  mpq_class det = 0;
  for (int i = 0; i < 4; ++i) {
    const mpq_class t = m[i][3] * minor3(i);
    if ((i + 3) % 2 == 0)
      det += t;
    else
      det -= t;
  }
  return det;
}

// The in-sphere determinant: rows (x, y, z, x^2 + y^2 + z^2) of the
// differences from pe, exactly.
inline mpq_class InSphereQ(const double* pa, const double* pb, const double* pc, const double* pd,
                           const double* pe)
{
  const double* p[4] = {pa, pb, pc, pd};
  mpq_class m[4][4];
  for (int i = 0; i < 4; ++i) {
    m[i][3] = 0;
    for (int k = 0; k < 3; ++k) {
      m[i][k] = mpq_class(p[i][k]) - pe[k];
      m[i][3] += m[i][k] * m[i][k];
    }
  }
  return Det4Q(m);
}

// The lifted orientation: rows (x, y, z, h) of the differences from e.
inline mpq_class Orient4dQ(const double* const p[5], const double h[5])
{
  mpq_class m[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) m[i][k] = mpq_class(p[i][k]) - p[4][k];
    m[i][3] = mpq_class(h[i]) - h[4];
  }
  return Det4Q(m);
}

}  // namespace predtest
