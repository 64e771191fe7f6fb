#pragma once
// Kit-internal: the arithmetic of a surface normal from the shape function
// derivatives at a point. vis_ShapeNormSurfdv works through it; a caller
// that meets many elements of one form at the same natural point keeps the
// derivatives of that point and gets the same normals without asking the
// shape tables for each element.

#include <cmath>

namespace vis_shapenorm {

// v scaled to unit length; a zero vector stays as it is.
inline void Scale(double v[3])
{
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0) return;
  const double inv = 1.0 / len;
  for (int k = 0; k < 3; ++k) v[k] *= inv;
}

// Components within 1e-12 of zero made zero.
inline void Snap(double v[3])
{
  for (int k = 0; k < 3; ++k)
    if (v[k] <= 1e-12 && v[k] >= -1e-12) v[k] = 0.0;
}

// Cross product formed in the twin's precision, widened to double.
template <typename T>
inline void Cross(const T a[3], const T b[3], double n[3])
{
  const T c0 = a[1] * b[2] - a[2] * b[1];
  const T c1 = a[2] * b[0] - a[0] * b[2];
  const T c2 = a[0] * b[1] - a[1] * b[0];
  n[0] = c0;
  n[1] = c1;
  n[2] = c2;
}

// The two tangents a and b of the m nodes x at a point whose derivatives d
// (d/dr and d/ds of each node in turn) are given, and their cross product n;
// false when n is zero (parallel or vanishing tangents), which the caller
// settles on its own.
template <typename T>
inline bool Tangents(int m, const T* d, const T* x, T a[3], T b[3], double n[3])
{
  // Summed in locals, node by node: the sums stay in registers instead of
  // going through memory at every term.
  T a0 = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
  for (int i = 0; i < m; ++i) {
    const T dr = d[2 * i], ds = d[2 * i + 1];
    const T* p = x + 3 * i;
    a0 += dr * p[0], a1 += dr * p[1], a2 += dr * p[2];
    b0 += ds * p[0], b1 += ds * p[1], b2 += ds * p[2];
  }
  a[0] = a0, a[1] = a1, a[2] = a2;
  b[0] = b0, b[1] = b1, b[2] = b2;
  Cross(a, b, n);
  return !(n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0);
}

// The unit normal of a nonzero cross product n, as vis_ShapeNormSurfdv gives it.
inline void Finish(double n[3])
{
  Scale(n);
  Snap(n);
}

}  // namespace vis_shapenorm
