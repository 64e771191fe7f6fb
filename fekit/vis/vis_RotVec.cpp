// Rotation vectors and rotation matrices, both ways.
#include "vis/vis_RotVec.h"

#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace vis_rotvec_file {

// Converts between rotation vectors and row-by-row rotation matrices, and builds a matrix from an
// angle and an axis. The four public functions keep no state and do not call each other. One goes
// from vector to matrix through the half angle and then makes the rows orthonormal again, another
// uses the Rodrigues terms as they come. The way back picks its formula by the largest of the
// trace and the diagonal entries, which keeps its divisors away from zero for a rotation.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

double SnapRot(double v)
{
  return v >= -1e-12 && v <= 1e-12 ? 0.0 : v;
}

extern "C" {

void vis_RotVecToRotMat(const double rv[3], double m[9])
{
  const double x = rv[0], y = rv[1], z = rv[2];
  const double a = x * x + y * y + z * z;
  const double h = std::sqrt(a) / 2.0;
  double phi = h;
  // Larger half angles lose t multiples of pi and land in [-pi/2, pi/2): h = 2.0 gives t = 1 and
  // phi = -1.1416. An odd t flips both sine and cosine, which cancels because the entries use them
  // only in products of two.
  if (h > kHalfPi) {
    const double t = std::trunc((h + kHalfPi) / kPi);
    phi = h + kHalfPi - kPi * t - kHalfPi;
  }
  double c;
  if (h <= 1e-12) {
    const double p2 = phi * phi;
    c = p2 * (p2 * 0.008333333333333333 - 0.16666666666666666) + 1.0;
  } else {
    // The divisor is the unreduced h because x, y, z have length 2h, so g, e, f become 2 sin(phi)
    // times the unit axis.
    c = std::sin(phi) / h;
  }
  const double d = std::cos(phi);
  const double g = c * x, e = c * y, f = c * z;
  const double s = a * c * c;
  m[0] = 1.0 + 0.5 * (g * g - s);
  m[1] = 0.5 * g * e - f * d;
  m[2] = 0.5 * g * f + e * d;
  m[3] = 0.5 * g * e + f * d;
  m[4] = 1.0 + 0.5 * (e * e - s);
  m[5] = 0.5 * e * f - g * d;
  for (int k = 0; k < 6; ++k) m[k] = SnapRot(m[k]);
  vis_vec3::Unit(m);
  vis_vec3::Cross(m, m + 3, m + 6);
  vis_vec3::Unit(m + 6);
  vis_vec3::Cross(m + 6, m, m + 3);
}

void vis_RotMatToRotVec(const double m[9], double rv[3])
{
  auto M = [&](int i, int j) { return m[3 * i + j]; };
  const double tr = M(0, 0) + M(1, 1) + M(2, 2);
  int k = -1;
  double best = tr;
  for (int i = 0; i < 3; ++i) {
    if (M(i, i) > best) {
      best = M(i, i);
      k = i;
    }
  }
  if (k < 0) {
    // The trace is at least the largest diagonal entry here, so it is not negative and the root is
    // at least 1. v is 2 sin(t/2) times the axis for the angle t: a quarter turn about z has tr =
    // 1, v[2] = 2 / sqrt(2) = 1.4142, sh = 0.7071 and ends as 1.5708.
    const double r = 1.0 / std::sqrt(1.0 + tr);
    double v[3] = {(M(2, 1) - M(1, 2)) * r, (M(0, 2) - M(2, 0)) * r, (M(1, 0) - M(0, 1)) * r};
    const double sh = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / 2.0;
    const double factor = sh <= 1e-12 ? 1.0 : std::asin(sh < 1.0 ? sh : 1.0) / sh;
    for (int q = 0; q < 3; ++q) rv[q] = v[q] * factor;
    return;
  }
  const int i = (k + 1) % 3, j = (i + 1) % 3;
  const double delta = M(j, i) - M(i, j);
  // The sign of the sine part points v along the axis of a turn of at most pi; a half turn has
  // delta = 0 and takes the positive sign, so v[k] is never scaled by 0.
  const double sigma = delta >= 0.0 ? 1.0 : -1.0;
  double v[3];
  v[k] = sigma * std::sqrt(2.0 * M(k, k) + 1.0 - tr);
  v[i] = (M(i, k) + M(k, i)) / v[k];
  v[j] = (M(j, k) + M(k, j)) / v[k];
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const double q = 0.5 * delta / v[k];
  const double aq = std::fabs(q);
  const double factor = 2.0 * std::acos(aq < 1.0 ? aq : 1.0) / len;
  for (int n = 0; n < 3; ++n) rv[n] = v[n] * factor;
}

void vis_RotVecToRotMatRodrigues(const double rv[3], double m[9])
{
  const double x = rv[0], y = rv[1], z = rv[2];
  const double t = std::sqrt(x * x + y * y + z * z);
  double a = 0.0, b = 1.0;
  if (t >= 1e-4) {
    b = std::sin(t) / t;
    const double half = std::sin(t / 2.0) / (t / 2.0);
    // This is (1 - cos t) / t^2 written with the half angle, which avoids subtracting two nearly
    // equal numbers for small t.
    a = 0.5 * (half * half);
  } else if (t > 0.0) {
    b = 1.0 - t * t / 6.0;
    a = 0.5;
  }
  m[0] = 1.0 - a * (y * y + z * z);
  m[1] = a * x * y - b * z;
  m[2] = a * z * x + b * y;
  m[3] = a * x * y + b * z;
  m[4] = 1.0 - a * (x * x + z * z);
  m[5] = a * y * z - b * x;
  m[6] = a * z * x - b * y;
  m[7] = a * y * z + b * x;
  m[8] = 1.0 - a * (x * x + y * y);
}

void vis_AxisAngleToRotMat(double m[9], double angle, const double axis[3])
{
  const double s = std::sin(angle), c = std::cos(angle), w = 1.0 - c;
  const double x = axis[0], y = axis[1], z = axis[2];
  m[0] = c + x * x * w;
  m[1] = x * y * w - z * s;
  m[2] = y * s + x * z * w;
  m[3] = z * s + x * y * w;
  m[4] = c + y * y * w;
  m[5] = -x * s + y * z * w;
  m[6] = -y * s + x * z * w;
  m[7] = x * s + y * z * w;
  m[8] = c + z * z * w;
}

}  // extern "C"

}  // namespace vis_rotvec_file
