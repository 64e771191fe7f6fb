#include "KxTensor.h"

#include "KxVector.h"

#include <cfloat>
#include <cmath>

namespace {

bool AnyUndefined(const float* t, int count)
{
  for (int i = 0; i < count; ++i)
    if (t[i] > KX_FLOAT_UNDEFINED_LIMIT) return true;
  return false;
}

// Position (row, column) of the entry of largest magnitude among the allowed ones,
// scanning rows then columns; a later entry wins only when strictly larger.
void FindLargest(const double (*a)[3], int skipRow, int skipCol, int& row, int& col, double& value)
{
  row = col = 0;
  value = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (i == skipRow) continue;
    for (int j = 0; j < 3; ++j) {
      if (j == skipCol) continue;
      const double v = std::fabs(a[i][j]);
      if (v > value) {
        value = v;
        row = i;
        col = j;
      }
    }
  }
}

}  // namespace

void KxQuadraticRoots(double a, double b, double c, double* root1, double* root2)
{
  if (!root1 || !root2) return;
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) {
    *root1 = *root2 = 0.0;
    return;
  }
  const double r1 = (std::sqrt(disc) - b) * (0.5 / a);
  const double r2 = (-b - std::sqrt(disc)) * (0.5 / a);
  *root1 = r1 > r2 ? r1 : r2;
  *root2 = r1 > r2 ? r2 : r1;
}

void KxEigen2x2(double a, double b, double c, double d, double* root1, double* root2,
                KxVector* vector1, KxVector* vector2)
{
  if (!root1 || !root2) return;
  KxQuadraticRoots(1.0, -(a + d), a * d - b * c, root1, root2);
  if (!vector1 || !vector2) return;
  const double l1 = *root1, l2 = *root2;
  if (KxDoubleEqual(b, 0.0)) {
    if (a > d)
      vector1->Set(1.0f, 0.0f, 0.0f);
    else
      vector1->Set(0.0f, 1.0f, 0.0f);
  } else {
    const double t = (l1 - a) / b;
    const double n = std::sqrt(1.0 + t * t);
    vector1->Set(static_cast<float>(1.0 / n), static_cast<float>(t / n), 0.0f);
  }
  if (KxDoubleEqual(c, 0.0)) {
    if (a > d)
      vector2->Set(0.0f, 1.0f, 0.0f);
    else
      vector2->Set(1.0f, 0.0f, 0.0f);
  } else {
    const double t = (l2 - d) / c;
    const double n = std::sqrt(1.0 + t * t);
    vector2->Set(static_cast<float>(t / n), static_cast<float>(1.0 / n), 0.0f);
  }
}

bool KxEigenVector3x3(const double* matrix, double value, double* vector)
{
  double b[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i][j] = matrix[3 * i + j] - (i == j ? value : 0.0);
  double c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
      // Cyclic minors carry the (-1)^(i+j) sign already.
      c[i][j] = b[r0][c0] * b[r1][c1] - b[r0][c1] * b[r1][c0];
    }
  int d = 0, h = 0;
  double big = 0.0;
  FindLargest(c, -1, -1, d, h, big);
  if (big < 1e-60) return false;
  int f = 0, e = 0;
  FindLargest(b, d, h, f, e, big);
  if (big < 1e-60) return false;
  const int k = 3 - h - e;
  vector[h] = 1.0;
  vector[k] = c[d][k] / c[d][h];
  vector[e] = -(b[f][h] + b[f][k] * vector[k]) / b[f][e];
  return true;
}

float KxPrincipalValues(const float* tensor, int count, int selector, KxVector* values,
                        KxVector* directions)
{
  const bool plane2D = count == 3;
  const int n = plane2D ? 3 : 6;
  if (AnyUndefined(tensor, n)) {
    if (values) values->SetUndefined();
    if (directions)
      for (int i = 0; i < 3; ++i) directions[i].SetUndefined();
    return FLT_MAX;
  }
  double xx = tensor[0], yy = tensor[1], zz = 0.0, xy = 0.0, yz = 0.0, zx = 0.0;
  if (plane2D) {
    xy = tensor[2];
  } else {
    zz = tensor[2];
    xy = tensor[3];
    yz = tensor[4];
    zx = tensor[5];
  }
  if (values) {
    values->x = values->y = 0.0f;
    if (!plane2D) values->z = 0.0f;
  }
  const int numDirections = plane2D ? 2 : 3;
  if (directions)
    for (int i = 0; i < numDirections; ++i) directions[i].Set(0.0f, 0.0f, 0.0f);
  bool allZero = true;
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(tensor[i]) < 1e-30f)) allZero = false;
  if (allZero) return 0.0f;

  const double m = (xx + yy + zz) / 3.0;
  const double dx = xx - m, dy = yy - m, dz = zz - m;
  const double j2 = xy * xy + yz * yz + zx * zx - (dx * dy + dy * dz + dz * dx);
  const double j3 = dx * dy * dz + 2.0 * xy * yz * zx - dx * yz * yz - dy * zx * zx - dz * xy * xy;
  double s[3] = {m, m, m};
  // J2 is never negative in exact arithmetic; a rounding residue below 0 would turn
  // the square roots into NaN, so it counts as zero like a tiny positive one.
  if (!(j2 < 1e-60)) {
    double c = (3.0 * std::sqrt(3.0) / 2.0) * j3 / std::pow(j2, 1.5);
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    const double t = std::acos(c) / 3.0;
    const double r = 2.0 * std::sqrt(j2 / 3.0);
    // 4 pi / 3 and 2 pi / 3 at single-precision accuracy; results and tests rely on them.
    s[0] = m + r * std::cos(t);
    s[1] = m + r * std::cos(t + 4.188790321350098);
    s[2] = m + r * std::cos(t + 2.094395160675049);
  }

  double ordered[3] = {s[0], s[1], s[2]};
  const bool planeCase = plane2D || (tensor[2] == 0.0f && tensor[4] == 0.0f && tensor[5] == 0.0f);
  if (planeCase) {
    int out = std::fabs(s[2]) <= std::fabs(s[1]) ? 2 : 1;
    if (std::fabs(s[0]) < std::fabs(s[out])) out = 0;
    double other[2];
    for (int i = 0, k = 0; i < 3; ++i)
      if (i != out) other[k++] = s[i];
    ordered[0] = other[0] > other[1] ? other[0] : other[1];
    ordered[1] = other[0] > other[1] ? other[1] : other[0];
    ordered[2] = 0.0;
  }
  if (values) {
    values->x = static_cast<float>(ordered[0]);
    values->y = static_cast<float>(ordered[1]);
    if (!plane2D) values->z = static_cast<float>(ordered[2]);
  }

  if (directions) {
    if (plane2D) {
      double r1 = 0.0, r2 = 0.0;
      KxEigen2x2(xx, xy, xy, yy, &r1, &r2, &directions[0], &directions[1]);
    } else {
      const double matrix[9] = {xx, xy, zx, xy, yy, yz, zx, yz, zz};
      for (int i = 0; i < 3; ++i) {
        double v[3] = {0.0, 0.0, 0.0};
        KxEigenVector3x3(matrix, ordered[i], v);
        directions[i].Set(static_cast<float>(v[0]), static_cast<float>(v[1]),
                          static_cast<float>(v[2]));
        directions[i].Normalize();
      }
    }
  }

  if (selector == 0 || selector == 1 || (selector == 2 && !plane2D))
    return static_cast<float>(ordered[selector]);
  return FLT_MAX;
}

float KxPrincipalValues2D(const float* tensor, KxVector* values, KxVector* directions)
{
  return KxPrincipalValues(tensor, 3, 0, values, directions);
}

float KxPrincipalValues3D(const float* tensor, KxVector* values, KxVector* directions)
{
  return KxPrincipalValues(tensor, 6, 0, values, directions);
}

float KxPrincipalValue(const float* tensor, int count, int selector)
{
  return KxPrincipalValues(tensor, count, selector, nullptr, nullptr);
}

float KxVonMises(const float* tensor, int count)
{
  const int n = count == 3 ? 3 : 6;
  if (AnyUndefined(tensor, n)) return FLT_MAX;
  if (n == 3) {
    const float xx = tensor[0], yy = tensor[1], xy = tensor[2];
    return std::sqrt(xx * xx + yy * yy - xx * yy + 3.0f * xy * xy);
  }
  const float xx = tensor[0], yy = tensor[1], zz = tensor[2], xy = tensor[3], yz = tensor[4],
              zx = tensor[5];
  return std::sqrt(xx * xx + yy * yy + zz * zz - (xx * yy + yy * zz + zz * xx) +
                   3.0f * (xy * xy + yz * yz + zx * zx));
}
