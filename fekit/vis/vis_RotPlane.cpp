// Rotations between directions and between planes.
#include "vis/vis_RotPlane.h"

#include "vis/vis_MatMul.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace {

constexpr double kRotPlanePi = 3.141592653589793;

double rotPlane_Length(const double* v)
{
  return std::sqrt(vis_vec3::Dot(v, v));
}

bool rotPlane_IsZero(const double* v)
{
  return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0;
}

// |R (a - c) + c - b|
double rotPlane_Miss(const double* m, const double* c, const double* a, const double* b)
{
  double d[3], e[3];
  vis_vec3::Sub(a, c, d);
  for (int i = 0; i < 3; ++i) e[i] = vis_vec3::Dot(m + 3 * i, d) + c[i] - b[i];
  return rotPlane_Length(e);
}

}  // namespace

extern "C" {

void vis_RotVecToVecdv(const double a[3], const double b[3], double axis[3], double m[9])
{
  const double c = vis_vec3::Dot(a, b);
  vis_vec3::Cross(a, b, axis);
  const double s = rotPlane_Length(axis);
  if (s == 0.0) {
    // components too small to square give a zero length too: say zero
    axis[0] = axis[1] = axis[2] = 0.0;
    return;
  }
  for (int k = 0; k < 3; ++k) axis[k] /= s;
  const double K[9] = {0, -axis[2], axis[1], axis[2], 0, -axis[0], -axis[1], axis[0], 0};
  double K2[9];
  vis_Mat3MulABdv(K, K, K2);
  for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0 ? 1.0 : 0.0) + s * K[i] + (1.0 - c) * K2[i];
}

void vis_RotPlaneToPlanedv(const double p1[3], const double a[3], const double n1[3],
                           const double p2[3], const double b[3], const double n2[3], double tol,
                           double centre[3], double m[9], int* status)
{
  *status = 1;
  const double c = vis_vec3::Dot(n1, n2);
  if (std::fabs(c + 1.0) < tol) {
    double ba[3], axis[3];
    vis_vec3::Sub(b, a, ba);
    vis_vec3::Cross(ba, n1, axis);
    // a half turn needs an axis: with b - a along n1 (or a = b) there is none,
    // and the identity the zero vector would give turns no normal over
    if (rotPlane_IsZero(axis)) return;
    vis_vec3::Unit(axis);
    for (int k = 0; k < 3; ++k) {
      centre[k] = (a[k] + b[k]) / 2.0;
      axis[k] *= kRotPlanePi;
    }
    vis_RotVecToRotMat(axis, m);
    *status = 0;
    return;
  }
  if (std::fabs(c - 1.0) < tol) return;

  double k[3];
  vis_RotVecToVecdv(n1, n2, k, m);
  double n2k[3], kn1[3];
  vis_vec3::Cross(n2, k, n2k);
  vis_vec3::Cross(k, n1, kn1);
  const double den = vis_vec3::Dot(n1, n2k);
  // parallel normals under a zero tolerance: no common line, no centre
  if (rotPlane_IsZero(k) || den == 0.0) return;
  const double d1 = vis_vec3::Dot(n1, p1), d2 = vis_vec3::Dot(n2, p2);
  for (int i = 0; i < 3; ++i) centre[i] = (d1 * n2k[i] + d2 * kn1[i]) / den;
  if (rotPlane_Miss(m, centre, a, b) < tol) {
    *status = 0;
    return;
  }

  double mid[3], u[3];
  for (int i = 0; i < 3; ++i) mid[i] = (a[i] + b[i]) / 2.0;
  vis_vec3::Sub(a, b, u);
  const double lu = rotPlane_Length(u);
  if (lu == 0.0) return;
  for (double& v : u) v /= lu;
  double w[3], p[3], q[3];
  vis_vec3::Cross(u, k, w);
  vis_vec3::Sub(a, mid, p);
  vis_vec3::Sub(b, mid, q);
  double dn[3];
  vis_vec3::Sub(n1, n2, dn);
  double t;
  const double den1 = vis_vec3::Dot(w, dn);
  if (den1 != 0.0) {
    t = (vis_vec3::Dot(p, n1) - vis_vec3::Dot(q, n2)) / den1;
  } else {
    double m1[3], m2[3], dm[3];
    vis_vec3::Cross(k, n1, m1);
    vis_vec3::Cross(k, n2, m2);
    vis_vec3::Sub(m1, m2, dm);
    const double den2 = vis_vec3::Dot(w, dm);
    if (den2 == 0.0) return;
    t = (vis_vec3::Dot(p, m1) - vis_vec3::Dot(q, m2)) / den2;
  }
  for (int i = 0; i < 3; ++i) centre[i] = mid[i] + t * w[i];
  double ac[3], bc[3], axis2[3];
  vis_vec3::Sub(a, centre, ac);
  vis_vec3::Sub(b, centre, bc);
  vis_vec3::Unit(ac);
  vis_vec3::Unit(bc);
  vis_RotVecToVecdv(ac, bc, axis2, m);
  // opposite directions (the centre midway between a and b) leave the first
  // rotation in place, which does not carry a onto b
  if (!rotPlane_IsZero(axis2)) *status = 0;
}

}  // extern "C"
