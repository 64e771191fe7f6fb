// Principal values and directions of symmetric tensors.
#include "vis/vis_SymTens.h"

#include <cmath>
#include <utility>

namespace vis_symtens_file {

float Flush(double v)
{
  return v > 1e-37 || v < -1e-37 ? float(v) : 0.0f;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_SymTens2DPrincdv(const double t[3], int absorder, double val[2], int wantvec,
                          double vec[2][2])
{
  const double a = t[0], b = t[1], c = t[2];
  const double r = std::sqrt((a - b) * (a - b) + 4.0 * c * c);
  double w0 = 0.5 * ((a + b) - r), w1 = 0.5 * ((a + b) + r);
  if (absorder ? std::fabs(w0) > std::fabs(w1) : w0 > w1) {
    const double s = w0;
    w0 = w1;
    w1 = s;
  }
  val[0] = w0;
  val[1] = w1;
  if (!wantvec) return;
  double p, q;
  if (a - w0 != 0.0) {
    if (c != 0.0)
      p = 1.0, q = -(a - w0) / c;
    else
      p = 0.0, q = 1.0;
  } else if (b - w0 != 0.0 && c != 0.0) {
    p = -(b - w0) / c, q = 1.0;
  } else {
    p = 1.0, q = 0.0;
  }
  const double len = std::sqrt(p * p + q * q);
  p /= len;
  q /= len;
  vec[0][0] = p, vec[0][1] = q;
  vec[1][0] = -q, vec[1][1] = p;
}

void vis_SymTens2DPrinc(const float t[3], int absorder, float val[2], int wantvec, float vec[2][2])
{
  const double td[3] = {t[0], t[1], t[2]};
  double vd[2], ed[2][2];
  vis_SymTens2DPrincdv(td, absorder, vd, wantvec, ed);
  val[0] = Flush(vd[0]);
  val[1] = Flush(vd[1]);
  if (!wantvec) return;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) vec[i][j] = Flush(ed[i][j]);
}

void vis_SymTensPrincdv(const double t[6], int absorder, double val[3], int wantvec,
                        double vec[3][3])
{
  const double xx = t[0], yy = t[1], zz = t[2], xy = t[3], yz = t[4], zx = t[5];
  const double mean = (xx + yy + zz) / 3.0;
  const double q = xy * xy + yz * yz + zx * zx;
  double a, b, c;
  // Shears negligible against the diagonal: q is a square, so for a tensor
  // below unit size it is weighed against the squared mean, never against a
  // mean many decades larger than itself.
  if ((xy == 0.0 && yz == 0.0 && zx == 0.0) ||
      q < 1e-18 * std::fabs(mean) * std::fmin(1.0, std::fabs(mean))) {
    a = xx, b = yy, c = zz;
  } else if (zz == 0.0 && yz == 0.0 && zx == 0.0) {
    const double pt[3] = {xx, yy, xy};
    double pv[2];
    vis_SymTens2DPrincdv(pt, 0, pv, 0, nullptr);
    a = pv[0], b = pv[1], c = 0.0;
  } else {
    // Trigonometric solution of the characteristic cubic of the deviator.
    double d[6] = {xx - mean, yy - mean, zz - mean, xy, yz, zx};
    // J2 as a sum of squares: never below the shears' part. Written as
    // q - (dx dy + dy dz + dz dx) it came out negative for a nearly
    // hydrostatic tensor far from zero, whose mean rounds.
    auto invariants = [&d](double* j2, double* j3) {
      const double dx = d[0], dy = d[1], dz = d[2], sxy = d[3], syz = d[4], szx = d[5];
      *j2 = sxy * sxy + syz * syz + szx * szx + 0.5 * (dx * dx + dy * dy + dz * dz);
      *j3 = dx * dy * dz + 2.0 * syz * szx * sxy - dx * syz * syz - dy * szx * szx - dz * sxy * sxy;
    };
    double j2, j3, back = 1.0;
    invariants(&j2, &j3);
    // The invariants hold the deviator's second and third powers: far from
    // unit size they are taken again at a power-of-two scale, exactly, and
    // the values scaled back.
    if (!(j2 >= 1e-200 && j2 <= 1e200)) {
      double mx = 0.0;
      for (double x : d) mx = std::fmax(mx, std::fabs(x));
      if (std::isfinite(mx) && mx > 0.0) {
        const int e = std::ilogb(mx);
        back = std::ldexp(1.0, e);
        for (double& x : d) x = std::ldexp(x, -e);
        invariants(&j2, &j3);
      }
    }
    const double r0 = std::sqrt(j2 / 3.0);
    const double pi = 3.141592653589793;
    if (r0 > 0.0) {
      const double cs = 0.5 * j3 / (r0 * r0 * r0);
      const double phi = cs > 1.0 ? 0.0 : cs < -1.0 ? pi : std::acos(cs);
      const double th = phi / 3.0, r = 2.0 * r0 * back;
      a = mean + r * std::cos(th);
      b = mean + r * std::cos(th + 2.0 * pi / 3.0);
      c = mean + r * std::cos(th - 2.0 * pi / 3.0);
    } else {
      // A deviator that vanishes: hydrostatic.
      a = b = c = mean;
    }
  }
  auto key = [absorder](double v) { return absorder ? std::fabs(v) : v; };
  if (key(a) > key(b)) std::swap(a, b);
  if (key(b) > key(c)) {
    val[2] = b;
    b = c;
  } else {
    val[2] = c;
  }
  if (key(a) > key(b)) {
    val[1] = a;
    val[0] = b;
  } else {
    val[0] = a;
    val[1] = b;
  }
  if (!wantvec) return;
  // The cofactors below are products of two components: far from unit size
  // the directions are found on the tensor and values at a power-of-two
  // scale, exactly.
  double sc[6] = {xx, yy, zz, xy, yz, zx}, lv[3] = {val[0], val[1], val[2]};
  double s = std::fmax(std::fabs(lv[0]), std::fmax(std::fabs(lv[1]), std::fabs(lv[2])));
  if (!(s >= 1e-100 && s <= 1e100) && s > 0.0 && std::isfinite(s)) {
    const int e = std::ilogb(s);
    for (double& x : sc) x = std::ldexp(x, -e);
    for (double& x : lv) x = std::ldexp(x, -e);
    s = std::ldexp(s, -e);
  }
  const double wxx = sc[0], wyy = sc[1], wzz = sc[2], wxy = sc[3], wyz = sc[4], wzx = sc[5];
  const double tol = 1e-8 * s;
  bool repeated = false, computed = false, rowDone[3] = {false, false, false};
  int last = 0;
  for (int i = 0; i < 3; ++i) {
    const double l = lv[i];
    const double c1 = (wyy - l) * (wzz - l) - wyz * wyz, c2 = (wzz - l) * (wxx - l) - wzx * wzx,
                 c3 = (wxx - l) * (wyy - l) - wxy * wxy;
    int pick = 1;
    double cc = c1;
    if (std::fabs(c2) > std::fabs(cc)) pick = 2, cc = c2;
    if (std::fabs(c3) > std::fabs(cc)) pick = 3, cc = c3;
    if (std::sqrt(std::fabs(cc)) < tol || s == 0.0) {
      repeated = true;
      continue;
    }
    double* r = vec[i];
    auto quot = [cc](double num) { return cc == 0.0 ? 0.0 : num / cc; };
    if (pick == 1) {
      r[0] = 1.0, r[1] = quot(wzx * wyz - wxy * (wzz - l)),
      r[2] = quot(wxy * wyz - wzx * (wyy - l));
    } else if (pick == 2) {
      r[0] = quot(wzx * wyz - wxy * (wzz - l)), r[1] = 1.0,
      r[2] = quot(wzx * wxy - wyz * (wxx - l));
    } else {
      r[0] = quot(wxy * wyz - wzx * (wyy - l)), r[1] = quot(wzx * wxy - wyz * (wxx - l)),
      r[2] = 1.0;
    }
    const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (len != 0.0)
      for (int k = 0; k < 3; ++k) r[k] /= len;
    computed = true;
    rowDone[i] = true;
    last = i;
  }
  // A double value comes out of the trigonometric form split by up to a few
  // 1e-8 of the largest: its two cofactor rows are then any vectors of the
  // plane, often the same one. Values that close count as repeated, and the
  // frame is built around the row of the value apart from the closer pair,
  // never around a row of the pair.
  const double gap01 = std::fabs(lv[0] - lv[1]), gap12 = std::fabs(lv[1] - lv[2]);
  const double repTol = 1e-7 * s;
  if (gap01 < repTol || gap12 < repTol) repeated = true;
  if (repeated && computed) {
    const int apart = gap01 < gap12 ? 2 : 0;
    if (rowDone[apart]) last = apart;
  }
  auto cross = [](const double* u, const double* v, double* w) {
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
  };
  auto unit = [](double* w) {
    const double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (len != 0.0)
      for (int k = 0; k < 3; ++k) w[k] /= len;
  };
  if (repeated) {
    if (!computed) {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) vec[i][j] = i == j ? 1.0 : 0.0;
    } else {
      const double* rk = vec[last];
      int e = 0;
      for (int j = 1; j < 3; ++j)
        if (std::fabs(rk[j]) < std::fabs(rk[e])) e = j;
      // Rows (k, k+1, k+2) cyclically: the next row is the axis e, the one
      // after is the unit cross product, and the axis row is then rebuilt.
      const int k = last, n1 = (k + 1) % 3, n2 = (k + 2) % 3;
      for (int j = 0; j < 3; ++j) vec[n1][j] = j == e ? 1.0 : 0.0;
      cross(vec[k], vec[n1], vec[n2]);
      unit(vec[n2]);
      cross(vec[n2], vec[k], vec[n1]);
    }
  }
  const double det = vec[0][0] * (vec[1][1] * vec[2][2] - vec[1][2] * vec[2][1]) -
                     vec[0][1] * (vec[1][0] * vec[2][2] - vec[1][2] * vec[2][0]) +
                     vec[0][2] * (vec[1][0] * vec[2][1] - vec[1][1] * vec[2][0]);
  if (det < 0.0)
    for (int j = 0; j < 3; ++j) vec[2][j] = -vec[2][j];
}

void vis_SymTensPrinc(const float t[6], int absorder, float val[3], int wantvec, float vec[3][3])
{
  double td[6], vd[3], ed[3][3];
  for (int i = 0; i < 6; ++i) td[i] = t[i];
  vis_SymTensPrincdv(td, absorder, vd, wantvec, ed);
  for (int i = 0; i < 3; ++i) val[i] = Flush(vd[i]);
  if (!wantvec) return;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) vec[i][j] = Flush(ed[i][j]);
}

}  // extern "C"

}  // namespace vis_symtens_file
