// Projection onto element edges and faces.
#include "vis/vis_Project.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_VecArray.h"
#include "vis/vis_Vec3_p.h"

#include <cmath>

namespace vis_project_file {

// Held in single precision, as the projections have always compared it.
constexpr float kTol = 1.0e-8f;
constexpr int kMaxSteps = 20;
constexpr double kDiverged = 1.0e12;

bool Small(double d)
{
  return std::fabs(d) < double(kTol);
}

// Second derivatives (d2/dr2, d2/ds2, d2/drds) of the six-node triangle's
// shape functions, constant over the element.
constexpr double kTri6Second[6][3] = {{4, 4, 4},   {4, 0, 0}, {0, 4, 0},
                                      {-8, 0, -4}, {0, 0, 4}, {0, -8, -4}};

// One step of a face iteration: 0 when both components lie below the
// tolerance (the step is then not applied), 1 when the point it reaches lies
// beyond the divergence bound, 2 to go on.
int Advance(double dr, double ds, double w[2])
{
  // Leaving w alone here keeps it matched to the foot, which the caller evaluated at the same w.
  if (Small(dr) && Small(ds)) return 0;
  w[0] += dr;
  w[1] += ds;
  // Results 0 and 1 double as the caller's final status; 2 is internal and has to be turned into 1
  // before it is returned.
  return std::fabs(w[0]) > kDiverged || std::fabs(w[1]) > kDiverged ? 1 : 2;
}

extern "C" {

void vis_ProjectLine2dv(const double* x, const double target[3], double* r, double foot[3],
                        int* status)
{
  double t[3], g[3], len = 0.0, mid[3], e[3];
  for (int m = 0; m < 3; ++m) {
    // Half the edge is the derivative of position by r, as r runs over a length of 2.
    t[m] = (x[3 + m] - x[m]) / 2;
    mid[m] = (x[m] + x[3 + m]) / 2;
  }
  vis_JacobianInvLinedv(0, t, g, &len);
  if (len == 0.0) {
    *r = 0.0;
    for (int m = 0; m < 3; ++m) foot[m] = mid[m];
    *status = 1;
    return;
  }
  vis_vec3::Sub(target, mid, e);
  // For an edge from x = 0 to x = 4 the half edge is 2 and the middle 2; a target at x = 3 gives e
  // = 1, u = 0.5 and the foot 0.25 * 0 + 0.75 * 4 = 3.
  const double u = vis_vec3::Dot(g, e);
  for (int m = 0; m < 3; ++m) foot[m] = (1 - u) / 2 * x[m] + (1 + u) / 2 * x[3 + m];
  *r = u;
  *status = 0;
}

void vis_ProjectLine3dv(const double* x, const double target[3], double* r, double foot[3],
                        int* status)
{
  double w = 0.0, xpp[3];
  // Second derivative of the quadratic edge, the same for every r; it vanishes when the middle
  // node sits halfway between the ends.
  for (int m = 0; m < 3; ++m) xpp[m] = x[m] - 2 * x[3 + m] + x[6 + m];
  *status = 1;
  for (int step = 0; step < kMaxSteps; ++step) {
    double v[3], d[3], xp[3], e[3];
    vis_ShapeLineLagrangedv(0, 3, w, v, d);
    vis_Vec3WeightSumdv(3, x, v, foot);
    vis_JacobianLinedv(3, d, x, xp);
    vis_vec3::Sub(target, foot, e);
    // D is minus the second derivative of half the squared distance. The first two steps leave out
    // e . xpp, which far from the foot could turn the sign of D and send the step the wrong way.
    const double D = (step >= 2 ? vis_vec3::Dot(e, xpp) : 0.0) - vis_vec3::Dot(xp, xp);
    // No step can be formed without a slope; status is still 1 from before the loop.
    if (D == 0.0) break;
    const double delta = -vis_vec3::Dot(e, xp) / D;
    if (Small(delta)) {
      *status = 0;
      break;
    }
    w += delta;
  }
  *r = w;
}

void vis_ProjectTri3dv(const double* x, const double target[3], double rs[2], double foot[3],
                       int* status)
{
  double J[9], G[9], det = 0.0, d[3];
  vis_vec3::Sub(x + 3, x, J);
  vis_vec3::Sub(x + 6, x, J + 3);
  // The normal as third row makes the matrix invertible, with determinant equal to the normal's
  // squared length, so det is zero just for a triangle without area.
  vis_vec3::Cross(J, J + 3, J + 6);
  vis_JacobianInvSoliddv(0, J, G, &det);
  *status = 1;
  if (det == 0.0) return;
  vis_vec3::Sub(target, x, d);
  // The offset along the normal would be the third coordinate; it is not formed, which makes the
  // projection orthogonal.
  const double r = G[0] * d[0] + G[3] * d[1] + G[6] * d[2];
  const double s = G[1] * d[0] + G[4] * d[1] + G[7] * d[2];
  for (int m = 0; m < 3; ++m) foot[m] = (1 - r - s) * x[m] + r * x[3 + m] + s * x[6 + m];
  rs[0] = r;
  rs[1] = s;
  *status = 0;
}

void vis_ProjectTri6dv(const double* x, const double target[3], double rs[2], double foot[3],
                       int* status)
{
  double w[2] = {1.0 / 3.0, 1.0 / 3.0}, xrr[3] = {0, 0, 0}, xss[3] = {0, 0, 0}, xrs[3] = {0, 0, 0};
  for (int j = 0; j < 6; ++j)
    for (int m = 0; m < 3; ++m) {
      xrr[m] += kTri6Second[j][0] * x[3 * j + m];
      xss[m] += kTri6Second[j][1] * x[3 * j + m];
      xrs[m] += kTri6Second[j][2] * x[3 * j + m];
    }
  // Once set, this stays set for the remaining steps, so the curvature terms do not come back.
  bool gauss = false;
  int st = 1;
  for (int step = 0; step < kMaxSteps; ++step) {
    double v[6], dv[12], J[6], e[3];
    vis_ShapeTriSerendipdv(0, 3, w, v, dv);
    vis_Vec3WeightSumdv(6, x, v, foot);
    vis_JacobianSurfdv(6, dv, x, J);
    const double* xr = J;
    const double* xs = J + 3;
    vis_vec3::Sub(target, foot, e);
    // A, B and C are the entries of the negated second-derivative matrix; near a minimum it is
    // negative definite and d is positive.
    double A = -vis_vec3::Dot(xr, xr), C = -vis_vec3::Dot(xr, xs), B = -vis_vec3::Dot(xs, xs);
    if (step >= 2 && !gauss) {
      A += vis_vec3::Dot(e, xrr);
      C += vis_vec3::Dot(e, xrs);
      B += vis_vec3::Dot(e, xss);
    }
    const double d = A * B - C * C;
    if (d == 0.0) break;
    // The step is dropped and w kept, so the next pass solves at the same point without curvature,
    // where d is not negative by the Cauchy-Schwarz inequality, rounding aside. The retry uses up
    // one of the allowed steps.
    if (d < 0.0) {
      gauss = true;
      continue;
    }
    const double gr = vis_vec3::Dot(e, xr), gs = vis_vec3::Dot(e, xs);
    // Cramer's rule for the system with rows (A, C) and (C, B) and right side (-gr, -gs).
    st = Advance(-(B * gr - C * gs) / d, -(A * gs - C * gr) / d, w);
    if (st != 2) break;
  }
  // The value 2 is left over when the steps ran out or the system turned singular after a
  // successful step.
  if (st == 2) st = 1;
  rs[0] = w[0];
  rs[1] = w[1];
  *status = st;
}

void vis_ProjectQuad4dv(const double* x, const double target[3], double rs[2], double foot[3],
                        int* status)
{
  double w[2] = {0.0, 0.0};
  int st = 1;
  for (int step = 0; step < kMaxSteps; ++step) {
    double v[4], dv[8], J[9], G[9], det = 0.0, e[3];
    vis_ShapeQuadLineardv(0, w, v, dv);
    vis_Vec3WeightSumdv(4, x, v, foot);
    vis_JacobianSurfdv(4, dv, x, J);
    vis_vec3::Cross(J, J + 3, J + 6);
    vis_JacobianInvSoliddv(0, J, G, &det);
    // det is the squared length of the normal at w, zero where the two tangents are parallel; the
    // negated test stops on NaN as well.
    if (!(det > 0.0)) break;
    vis_vec3::Sub(target, foot, e);
    st = Advance(G[0] * e[0] + G[3] * e[1] + G[6] * e[2], G[1] * e[0] + G[4] * e[1] + G[7] * e[2],
                 w);
    if (st != 2) break;
  }
  if (st == 2) st = 1;
  rs[0] = w[0];
  rs[1] = w[1];
  *status = st;
}

void vis_NatCoordPlaneTridv(const double* x, const double point[2], double rs[2], int* status)
{
  // The rows are the edges from corner 0. Corners (0,0), (2,0), (0,4) and the point (1,1) give r =
  // 0.5 and s = 0.25.
  const double J[4] = {x[2] - x[0], x[3] - x[1], x[4] - x[0], x[5] - x[1]};
  double G[4], det = 0.0;
  vis_JacobianInvPlanedv(0, J, G, &det);
  *status = 1;
  if (det == 0.0) return;
  const double d[2] = {point[0] - x[0], point[1] - x[1]};
  rs[0] = G[0] * d[0] + G[2] * d[1];
  rs[1] = G[1] * d[0] + G[3] * d[1];
  *status = 0;
}

void vis_NatCoordTetdv(const double* x, const double point[3], double rst[3], int* status)
{
  double J[9], G[9], det = 0.0, d[3];
  for (int k = 0; k < 3; ++k) vis_vec3::Sub(x + 3 * (k + 1), x, J + 3 * k);
  vis_JacobianInvSoliddv(0, J, G, &det);
  *status = 1;
  // det is six times the signed volume, so four coplanar corners fail here with rst unwritten.
  if (det == 0.0) return;
  vis_vec3::Sub(point, x, d);
  for (int k = 0; k < 3; ++k) rst[k] = G[k] * d[0] + G[3 + k] * d[1] + G[6 + k] * d[2];
  *status = 0;
}

}  // extern "C"

}  // namespace vis_project_file
