// Material angles: turned tensors, vectors and elasticity matrices, and
// elasticity matrices from material constants.
#include "vis/vis_Elasticity.h"

#include "vis/vis_RotVec.h"

#include <cmath>

namespace {

// Index of entry (i, j) of a packed symmetric 6x6 matrix, either order.
int elast_Packed(int i, int j)
{
  // Both (1, 3) and (3, 1) give 3 * 4 / 2 + 1 = 7.
  return i <= j ? j * (j + 1) / 2 + i : i * (i + 1) / 2 + j;
}

// Fills both triangles, so callers can index a[i][j] in either order.
void elast_Unpack(const double* p, double a[6][6])
{
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) a[i][j] = p[elast_Packed(i, j)];
}

void elast_Pack(const double a[6][6], double* p)
{
  // Only the upper triangle is read; whatever the lower one holds is dropped, so a must be
  // symmetric by now.
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i <= j; ++i) p[elast_Packed(i, j)] = a[i][j];
}

// Writes the 21 entries only when every one is finite.
bool elast_Store(const double a[6][6], double* d)
{
  // Packing into a local array first keeps d unchanged when an entry is rejected.
  double p[21];
  elast_Pack(a, p);
  for (double v : p)
    if (!std::isfinite(v)) return false;
  for (int k = 0; k < 21; ++k) d[k] = p[k];
  return true;
}

}  // namespace

extern "C" {

void vis_RotTensorVoigtZ(double angle, double t[6])
{
  const double c = std::cos(angle), s = std::sin(angle);
  // Copies are needed because t is overwritten while later lines still use the old values. t[2],
  // the zz component, does not change under a turn about z. The shear entries are tensor
  // components, hence the factor 2 in the normal terms.
  const double xx = t[0], yy = t[1], xy = t[3], yz = t[4], zx = t[5];
  t[0] = c * c * xx + s * s * yy + 2.0 * c * s * xy;
  t[1] = s * s * xx + c * c * yy - 2.0 * c * s * xy;
  t[3] = c * s * (yy - xx) + (c * c - s * s) * xy;
  t[4] = c * yz - s * zx;
  t[5] = s * yz + c * zx;
}

void vis_RotVec2D(double angle, double v[2])
{
  const double c = std::cos(angle), s = std::sin(angle);
  // The axes turn, not the vector: at a quarter turn (1, 0) becomes (0, -1).
  const double x = v[0], y = v[1];
  v[0] = c * x + s * y;
  v[1] = -s * x + c * y;
}

void vis_RotPointAxis(double angle, const double axis[3], double p[3])
{
  double m[9];
  vis_AxisAngleToRotMat(m, angle, axis);
  // The old coordinates are saved because each pass of the loop overwrites one of them.
  const double x = p[0], y = p[1], z = p[2];
  for (int i = 0; i < 3; ++i) p[i] = m[3 * i] * x + m[3 * i + 1] * y + m[3 * i + 2] * z;
}

void vis_RotElasticityZ(int full, double angle, double d[21])
{
  const double c = std::cos(angle), s = std::sin(angle);
  // The signs of s are opposite to those in vis_RotTensorVoigtZ, which makes this the
  // transformation for -angle.
  const double T[6][6] = {{c * c, s * s, 0, -2.0 * c * s, 0, 0},
                          {s * s, c * c, 0, 2.0 * c * s, 0, 0},
                          {0, 0, 1, 0, 0, 0},
                          {c * s, -c * s, 0, c * c - s * s, 0, 0},
                          {0, 0, 0, 0, c, s},
                          {0, 0, 0, 0, -s, c}};
  double a[6][6];
  elast_Unpack(d, a);
  if (!full) {
    // an orthotropic matrix: the normal block and the shear diagonal alone
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        if (i != j && (i > 2 || j > 2)) a[i][j] = 0.0;
  }
  double ta[6][6], r[6][6];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 6; ++k) sum += T[i][k] * a[k][j];
      ta[i][j] = sum;
    }
  // Multiplies by the transpose through T[j][k]. The product of a symmetric matrix stays
  // symmetric, so packing its upper triangle loses nothing.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 6; ++k) sum += ta[i][k] * T[j][k];
      r[i][j] = sum;
    }
  // the upper triangle is formed apart and copied back over the input
  elast_Pack(r, d);
}

void vis_RotTensorPackedZ(int full, double angle, double t[6])
{
  const double c = std::cos(angle), s = std::sin(angle);
  const double xx = t[0], yy = t[2], zz = t[5];
  // With full 0 the stored off-diagonals are ignored but still overwritten below: xx = 2, yy = 0
  // at 45 degrees gives t[0] = t[2] = 1 and t[1] = -1.
  const double xy = full ? t[1] : 0.0, xz = full ? t[3] : 0.0, yz = full ? t[4] : 0.0;
  t[0] = c * c * xx + s * s * yy + 2.0 * c * s * xy;
  t[1] = c * s * (yy - xx) + (c * c - s * s) * xy;
  t[2] = s * s * xx + c * c * yy - 2.0 * c * s * xy;
  t[3] = c * xz + s * yz;
  t[4] = -s * xz + c * yz;
  t[5] = zz;
}

void vis_ElasticityCondense(int full, const int flags[6], double d[21])
{
  const int last = full ? 6 : 3;
  double a[6][6];
  elast_Unpack(d, a);
  for (int i = 0; i < 3; ++i) {
    // The diagonal is tested after earlier components were condensed, so one that has dropped to
    // exactly zero is skipped too.
    if (!flags[i] || a[i][i] == 0.0) continue;
    const double pivot = a[i][i];
    // Row and column i are left out of the update, so every step reads their original values; they
    // may be cleared only afterwards. With a[0][0] = a[1][1] = 4 and a[0][1] = 2, condensing
    // component 0 leaves a[1][1] = 4 - 2 * 2 / 4 = 3.
    for (int j = 0; j < last; ++j)
      for (int k = 0; k < last; ++k)
        if (j != i && k != i) a[j][k] -= a[j][i] * a[i][k] / pivot;
    for (int j = 0; j < last; ++j) a[i][j] = a[j][i] = 0.0;
  }
  // Shear components are cleared without updating the remaining entries, across all six columns
  // whatever full is.
  for (int i = 3; i < 6; ++i)
    if (flags[i])
      for (int j = 0; j < 6; ++j) a[i][j] = a[j][i] = 0.0;
  elast_Pack(a, d);
}

void vis_ElasticityFromMaterial(int type, const double* constants, double d[21], int* status)
{
  *status = 0;
  const double* k = constants;
  // Starts at zero, so couplings that a type does not set stay 0; for type 1 that includes the
  // whole zz row.
  double a[6][6] = {};
  if (type == 3) {
    for (int i = 0; i < 21; ++i) d[i] = k[i];
    return;
  }
  if (type == 0) {
    const double e = k[0], nu = k[1];
    // an isotropic compliance is positive definite exactly for these; a
    // Poisson ratio of 1/2 or -1 would divide by zero below
    if (!(e > 0.0 && nu > -1.0 && nu < 0.5)) {
      *status = 1;
      return;
    }
    const double q = (1.0 + nu) * (1.0 - 2.0 * nu);
    // For E = 1 and nu = 0.25, q = 0.625, lambda = 0.4, diag = 1.2 and g = 0.4, which agrees with
    // diag = lambda + 2 g.
    const double lambda = e * nu / q, diag = e * (1.0 - nu) / q, g = e / (2.0 * (1.0 + nu));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a[i][j] = i == j ? diag : lambda;
      a[i + 3][i + 3] = g;
    }
  } else if (type == 1) {
    // The in-plane compliance is built first and then inverted as a 2x2 matrix; both off-diagonals
    // use nu12 / E1, which keeps it symmetric.
    const double s00 = 1.0 / k[0], s11 = 1.0 / k[1], s01 = -k[2] / k[0];
    const double det = s00 * s11 - s01 * s01;
    // The negated test also catches a NaN determinant. E1 = E2 = 1 with nu12 = 1 gives exactly 0
    // and is refused.
    if (!(det > 0.0)) {
      *status = 1;
      return;
    }
    a[0][0] = s11 / det;
    a[1][1] = s00 / det;
    a[0][1] = a[1][0] = -s01 / det;
    a[3][3] = k[3];
    a[4][4] = k[4];
    a[5][5] = k[5];
  } else if (type == 2) {
    const double s[3][3] = {{1.0 / k[0], -k[3] / k[0], -k[5] / k[0]},
                            {-k[3] / k[0], 1.0 / k[1], -k[4] / k[1]},
                            {-k[5] / k[0], -k[4] / k[1], 1.0 / k[2]}};
    double cof[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Cyclic indices give each cofactor its sign already, so no separate (-1)^(i+j) is needed.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        cof[i][j] = s[i1][j1] * s[i2][j2] - s[i1][j2] * s[i2][j1];
      }
    const double det = s[0][0] * cof[0][0] + s[0][1] * cof[0][1] + s[0][2] * cof[0][2];
    if (!(det > 0.0)) {
      *status = 1;
      return;
    }
    // symmetric, so the adjugate is the cofactor matrix itself
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] = cof[j][i] / det;
    a[3][3] = k[6];
    a[4][4] = k[7];
    a[5][5] = k[8];
  } else {
    // An unknown type leaves d as it was, with status 0.
    return;
  }
  if (!elast_Store(a, d)) *status = 1;
}

}  // extern "C"
