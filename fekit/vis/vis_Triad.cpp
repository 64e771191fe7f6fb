// Triads completed from one direction.
#include "vis/vis_Triad.h"

#include <cmath>

namespace vis_triad_file {

// Clears values up to and including 1e-12 in magnitude, on an absolute scale; -0.0 becomes 0.0 and
// a NaN passes through unchanged.
template <typename T>
T Snap(T v)
{
  return double(v) >= -1e-12 && double(v) <= 1e-12 ? T(0) : v;
}

// Works in double for float input too, so squares of large or tiny floats neither overflow nor
// vanish. A zero vector is left as it is.
template <typename T>
void Normalise(T* v)
{
  const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (len == 0.0) return;
  const double inv = 1.0 / len;
  for (int k = 0; k < 3; ++k) v[k] = T(v[k] * inv);
}

// c must not overlap a or b: c[0] is stored before a[0] and b[0] are read for the other
// components.
template <typename T>
void Cross(const T* a, const T* b, T* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// z follows v; x starts from the global axis after v's largest component (lower index on a tie),
// which cannot be parallel to z. v = (0, 0, 1) picks X and gives the identity; a v wholly within
// 1e-12 gives nine zeros.
template <typename T>
void ZDominant(T* t, const T* v)
{
  int i = 0;
  T m = std::fabs(v[0]);
  if (m < std::fabs(v[1])) i = 1, m = std::fabs(v[1]);
  if (m < std::fabs(v[2])) i = 2;
  for (int k = 0; k < 3; ++k) t[6 + k] = Snap(v[k]);
  Normalise(t + 6);
  for (int k = 0; k < 3; ++k) t[k] = k == (i + 1) % 3 ? T(1) : T(0);
  Cross(t + 6, t, t + 3);
  Normalise(t + 3);
  Cross(t + 3, t + 6, t);
}

// z along v (not snapped); x from the global axis of v's smallest component.
template <typename T>
void ZLeast(T* t, const T* v)
{
  for (int k = 0; k < 3; ++k) t[6 + k] = v[k];
  Normalise(t + 6);
  int i = 0;
  T m = std::fabs(v[0]);
  if (std::fabs(v[1]) < m) i = 1, m = std::fabs(v[1]);
  if (std::fabs(v[2]) < m) i = 2;
  for (int k = 0; k < 3; ++k) t[k] = k == i ? T(1) : T(0);
  Cross(t + 6, t, t + 3);
  Normalise(t + 3);
  Cross(t + 3, t + 6, t);
}

template <typename T>
bool IsZero(const T* v)
{
  return v[0] == T(0) && v[1] == T(0) && v[2] == T(0);
}

// x along v (zero v: global X); y from the global axis of x's smallest
// component.
template <typename T>
void XLeast(T* t, const T* v)
{
  T* x = t;
  T* y = t + 3;
  T* z = t + 6;
  for (int k = 0; k < 3; ++k) x[k] = v[k];
  if (IsZero(x)) x[0] = T(1);
  Normalise(x);
  int i = 0;
  T m = std::fabs(x[0]);
  if (std::fabs(x[1]) < m) i = 1, m = std::fabs(x[1]);
  if (std::fabs(x[2]) < m) i = 2;
  for (int k = 0; k < 3; ++k) y[k] = k == i ? T(1) : T(0);
  Cross(x, y, z);
  Normalise(z);
  Cross(z, x, y);
}

void SnapAll(double* v)
{
  for (int k = 0; k < 3; ++k) v[k] = Snap(v[k]);
}

double Length(const double* v)
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Row = b - a; false when its length is exactly 0, else normalised (and
// snapped when asked).
bool RowFrom(double* row, const double* a, const double* b, bool snap)
{
  for (int k = 0; k < 3; ++k) row[k] = b[k] - a[k];
  if (Length(row) == 0.0) return false;
  Normalise(row);
  // Snapping after normalising makes 1e-12 relative to unit length, not to the distance between
  // the points.
  if (snap) SnapAll(row);
  return true;
}

// Row = a x b; false when its length is exactly 0, else normalised.
bool CrossRow(double* row, const double* a, const double* b)
{
  Cross(a, b, row);
  if (Length(row) == 0.0) return false;
  Normalise(row);
  return true;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_TriadZDominant(float triad[9], const float v[3])
{
  ZDominant(triad, v);
}

void vis_TriadZDominantdv(double triad[9], const double v[3])
{
  ZDominant(triad, v);
}

void vis_TriadZLeastdv(double triad[9], const double v[3])
{
  ZLeast(triad, v);
}

void vis_TriadXYdv(double triad[9], const double a[3], const double b[3], int* flag)
{
  *flag = 0;
  double* x = triad;
  double* y = triad + 3;
  double* z = triad + 6;
  for (int k = 0; k < 3; ++k) x[k] = a[k];
  if (IsZero(x)) x[0] = 1.0;
  // The first pass clears noise in a's own units, the second in the unit vector. A nonzero a
  // within 1e-12 ends as zero and raises the flag instead of becoming global X.
  SnapAll(x);
  Normalise(x);
  SnapAll(x);
  for (int k = 0; k < 3; ++k) y[k] = Snap(b[k]);
  Cross(x, y, z);
  if (IsZero(z)) {
    *flag = 1;
    return;
  }
  Normalise(z);
  Cross(z, x, y);
}

void vis_TriadPointsdv(double triad[9], int type, const double p0[3], const double p1[3],
                       const double p2[3], int* flag)
{
  *flag = 0;
  double* x = triad;
  double* y = triad + 3;
  double* z = triad + 6;
  auto fail = [&] { *flag = 1; };
  switch (type) {
    case 0:
      // The || chain stops at the first failure, so later rows keep what they held before the
      // call. On success the first row keeps its direction and the last cross product squares the
      // second up to it.
      if (!RowFrom(x, p0, p1, true) || !RowFrom(y, p0, p2, true) || !CrossRow(z, x, y))
        return fail();
      Cross(z, x, y);
      return;
    case 1:
      if (!RowFrom(x, p0, p1, true) || !RowFrom(z, p0, p2, true) || !CrossRow(y, z, x))
        return fail();
      Cross(x, y, z);
      return;
    case 2:
      if (!RowFrom(z, p0, p1, true) || !RowFrom(x, p0, p2, true) || !CrossRow(y, z, x))
        return fail();
      Cross(y, z, x);
      return;
    case 3:
      // Types 3 and 4 neither snap nor set the flag: where the cross product is exactly zero, y
      // and the row rebuilt from it stay zero.
      for (int k = 0; k < 3; ++k) z[k] = p1[k] - p0[k], x[k] = p2[k] - p0[k];
      Normalise(z);
      Cross(z, x, y);
      Normalise(y);
      Cross(y, z, x);
      return;
    case 4:
      for (int k = 0; k < 3; ++k) z[k] = p1[k] - p0[k], x[k] = p2[k] - p0[k];
      Normalise(x);
      Cross(z, x, y);
      Normalise(y);
      Cross(x, y, z);
      return;
    default:
      return;
  }
}

void vis_TriadZGlobaldv(double triad[9], const double v[3])
{
  double* x = triad;
  double* y = triad + 3;
  double* z = triad + 6;
  // v must already be a unit vector, as it is copied into z unscaled. y is v x X, or v x Z once v
  // is nearly along X, where v x X would vanish; v = (1, 0, 0) gives x = Z.
  if (std::fabs(v[0]) < 0.99999847691) {
    y[0] = 0.0, y[1] = v[2], y[2] = -v[1];
  } else {
    y[0] = v[1], y[1] = -v[0], y[2] = 0.0;
  }
  Normalise(y);
  Cross(y, v, x);
  for (int k = 0; k < 3; ++k) z[k] = v[k];
}

void vis_TriadXLeast(float triad[9], const float v[3])
{
  XLeast(triad, v);
}

void vis_TriadXLeastdv(double triad[9], const double v[3])
{
  XLeast(triad, v);
}

void vis_TriadXGlobaldv(double triad[9], const double v[3])
{
  double* x = triad;
  double* y = triad + 3;
  double* z = triad + 6;
  for (int k = 0; k < 3; ++k) x[k] = v[k];
  Normalise(x);
  const bool nearY = !(std::fabs(x[1]) < 0.99999847691);
  y[0] = 0.0, y[1] = nearY ? 0.0 : 1.0, y[2] = nearY ? 1.0 : 0.0;
  Cross(x, y, z);
  Normalise(z);
  Cross(z, x, y);
}

void vis_TriadZXdv(double triad[9], const double a[3], const double b[3], int* flag)
{
  *flag = 0;
  double* x = triad;
  double* y = triad + 3;
  double* z = triad + 6;
  for (int k = 0; k < 3; ++k) z[k] = a[k];
  // A zero a stays zero here and ends in flag 1, unlike vis_TriadXYdv, which falls back to global
  // X.
  Normalise(z);
  SnapAll(z);
  Normalise(z);
  for (int k = 0; k < 3; ++k) x[k] = Snap(b[k]);
  Cross(z, x, y);
  if (IsZero(y)) {
    *flag = 1;
    return;
  }
  Normalise(y);
  Cross(y, z, x);
}

void vis_TriadCornersdv(double triad[9], int count, const double* p)
{
  double* x = triad;
  double* y = triad + 3;
  double* z = triad + 6;
  if (count == 3) {
    for (int k = 0; k < 3; ++k) x[k] = Snap(p[3 + k] - p[k]), y[k] = p[6 + k] - p[k];
    Normalise(x);
    Cross(x, y, z);
    SnapAll(z);
    Normalise(z);
    Cross(z, x, y);
    return;
  }
  double d1[3], d2[3];
  for (int k = 0; k < 3; ++k) d1[k] = Snap(p[6 + k] - p[k]), d2[k] = Snap(p[3 + k] - p[9 + k]);
  Normalise(d1);
  Normalise(d2);
  // Sum and difference of two unit vectors are perpendicular, so x and y need no squaring up. The
  // unit square's diagonals (1, 1) and (1, -1), normalised, give global X and Y. Any count other
  // than 3 comes here and needs four corners in p.
  for (int k = 0; k < 3; ++k) x[k] = d1[k] + d2[k], y[k] = d1[k] - d2[k];
  Normalise(x);
  Normalise(y);
  Cross(x, y, z);
}

}  // extern "C"

}  // namespace vis_triad_file
