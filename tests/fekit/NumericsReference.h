#pragma once
// Independent references for the kit's closed-form numerics, in long double
// and by other methods than the kit's: the real roots of a cubic by bisection
// between the stationary points, the eigenvalues and directions of a symmetric
// 3x3 matrix by Jacobi sweeps.
#include <algorithm>
#include <cmath>

namespace numref {

using LD = long double;

// The real roots of x^3 + b x^2 + c x + d, ascending; returns their number
// (1 or 3; a root of even multiplicity may be missed, the callers keep roots
// apart). Bisection to the last bit of long double in each bracket that
// changes sign.
inline int CubicRealRoots(LD b, LD c, LD d, LD* out)
{
  auto f = [&](LD x) { return ((x + b) * x + c) * x + d; };
  // Every root lies within Fujiwara's bound.
  const LD bound =
      2 * std::max({std::fabs(b), std::sqrt(std::fabs(c)), std::cbrt(std::fabs(d) / 2)}) + 1e-300L;
  LD pts[4];
  int np = 0;
  pts[np++] = -bound;
  const LD disc = 4 * b * b - 12 * c;
  if (disc > 0) {
    const LD s = std::sqrt(disc);
    pts[np++] = (-2 * b - s) / 6;
    pts[np++] = (-2 * b + s) / 6;
  }
  pts[np++] = bound;
  int n = 0;
  for (int i = 0; i + 1 < np; ++i) {
    LD lo = pts[i], hi = pts[i + 1], flo = f(lo);
    const LD fhi = f(hi);
    if (flo == 0) {
      out[n++] = lo;
      continue;
    }
    if ((flo < 0) == (fhi < 0)) continue;
    for (int k = 0; k < 20000 && lo < hi; ++k) {
      const LD m = (lo + hi) / 2;
      if (m == lo || m == hi) break;
      const LD fm = f(m);
      if ((fm < 0) == (flo < 0))
        lo = m, flo = fm;
      else
        hi = m;
    }
    out[n++] = (lo + hi) / 2;
  }
  return n;
}

// The characteristic polynomial x^3 - i1 x^2 + i2 x - i3 of a 3x3 matrix
// (row by row), its invariants summed in long double.
inline void Invariants(const double* m, LD* i1, LD* i2, LD* i3)
{
  const LD a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], k = m[8];
  *i1 = a + e + k;
  *i2 = a * e - b * d + a * k - c * g + e * k - f * h;
  *i3 = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
}

// Cyclic Jacobi sweeps on the symmetric matrix a (row by row), in place:
// afterwards the diagonal holds the eigenvalues and row i of v the unit
// eigenvector of a[i][i].
inline void Jacobi(LD a[3][3], LD v[3][3])
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1 : 0;
  for (int sweep = 0; sweep < 60; ++sweep) {
    const LD off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (off == 0) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0) continue;
        const LD theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const LD t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const LD c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const LD akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const LD apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const LD vpk = v[p][k], vqk = v[q][k];
          v[p][k] = c * vpk - s * vqk;
          v[q][k] = s * vpk + c * vqk;
        }
      }
  }
}

// The eigenvalues, ascending, of the symmetric tensor t (xx, yy, zz, xy, yz,
// zx) as stored in double.
inline void SymTensValues(const double* t, LD val[3])
{
  LD a[3][3] = {{t[0], t[3], t[5]}, {t[3], t[1], t[4]}, {t[5], t[4], t[2]}}, v[3][3];
  Jacobi(a, v);
  for (int i = 0; i < 3; ++i) val[i] = a[i][i];
  std::sort(val, val + 3);
}

}  // namespace numref
