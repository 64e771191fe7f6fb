// Rotations between directions and between marked planes: the quarter and half
// turns exactly, random pairs, constructed plane pairs, the second construction
// and the cases that have no rotation.
#include "vis/vis_RotPlane.h"
#include "vis/vis_RotVec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using PlaneRows = std::vector<double>;

void PlaneApply(const double* m, const double* v, double* out)
{
  for (int i = 0; i < 3; ++i) out[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
}

double PlaneDist(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

void PlaneRandomUnit(std::mt19937& rng, double* v)
{
  std::uniform_real_distribution<double> u(-1, 1), ang(0, 6.283185307179586);
  const double z = u(rng), phi = ang(rng), r = std::sqrt(1 - z * z);
  v[0] = r * std::cos(phi), v[1] = r * std::sin(phi), v[2] = z;
}

TEST(vis_RotPlane, DirectionOntoDirection)
{
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, mx[3] = {-1, 0, 0};
  double axis[3], m[9];
  vis_RotVecToVecdv(x, y, axis, m);
  EXPECT_EQ(PlaneRows(axis, axis + 3), (PlaneRows{0, 0, 1}));
  EXPECT_EQ(PlaneRows(m, m + 9), (PlaneRows{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  // parallel and opposite: zero axis, matrix untouched
  for (const double* b : {x, mx}) {
    double keep[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    vis_RotVecToVecdv(x, b, axis, keep);
    EXPECT_EQ(PlaneRows(axis, axis + 3), (PlaneRows{0, 0, 0}));
    EXPECT_EQ(PlaneRows(keep, keep + 9), PlaneRows(9, 5.0));
  }
  std::mt19937 rng(212);
  for (int trial = 0; trial < 10000; ++trial) {
    double a[3], b[3], rb[3];
    PlaneRandomUnit(rng, a);
    PlaneRandomUnit(rng, b);
    vis_RotVecToVecdv(a, b, axis, m);
    PlaneApply(m, a, rb);
    ASSERT_LE(PlaneDist(rb, b), 1e-14) << trial;
    ASSERT_NEAR(axis[0] * a[0] + axis[1] * a[1] + axis[2] * a[2], 0, 1e-15);
  }
}

TEST(vis_RotPlane, WorkedPlanePairs)
{
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, mx[3] = {-1, 0, 0};
  double c[3], m[9];
  int status = -1;
  // a quarter turn about z through the origin
  const double A[3] = {0, 1, 0}, B[3] = {-1, 0, 0};
  vis_RotPlaneToPlanedv(o, A, x, o, B, y, 1e-6, c, m, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(PlaneRows(c, c + 3), (PlaneRows{0, 0, 0}));
  EXPECT_EQ(PlaneRows(m, m + 9), (PlaneRows{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  // opposite normals: a half turn about -z through the midpoint
  const double B2[3] = {0, 2, 0};
  vis_RotPlaneToPlanedv(o, o, x, o, B2, mx, 1e-6, c, m, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(PlaneRows(c, c + 3), (PlaneRows{0, 1, 0}));
  EXPECT_EQ(PlaneRows(m, m + 9), (PlaneRows{-1, 0, 0, 0, -1, 0, 0, 0, 1}));

  // no rotation: equal normals; opposite normals with b - a along the normal
  // (no half-turn axis); equal or opposite normals under a zero tolerance,
  // whose centre would divide by zero. Nothing is written.
  const double up[3] = {3, 0, 0};
  const struct {
    const double *a, *n1, *b, *n2;
    double tol;
  } none[] = {
      {A, x, B, x, 1e-6}, {o, x, up, mx, 1e-6}, {o, x, o, mx, 1e-6},
      {A, x, B, x, 0},    {A, x, B, mx, 0},
  };
  for (const auto& k : none) {
    double keepC[3] = {8, 8, 8}, keepM[9] = {8, 8, 8, 8, 8, 8, 8, 8, 8};
    status = -1;
    vis_RotPlaneToPlanedv(o, k.a, k.n1, o, k.b, k.n2, k.tol, keepC, keepM, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(PlaneRows(keepC, keepC + 3), PlaneRows(3, 8.0));
    EXPECT_EQ(PlaneRows(keepM, keepM + 9), PlaneRows(9, 8.0));
  }
}

// Pairs made by turning a plane about a line that lies in it: the first
// construction finds the turn.
TEST(vis_RotPlane, ConstructedPairs)
{
  std::mt19937 rng(2120);
  std::uniform_real_distribution<double> u(-5, 5), ang(0.1, 3.0);
  for (int trial = 0; trial < 2000; ++trial) {
    double n1[3], k[3], tmp[3];
    PlaneRandomUnit(rng, n1);
    PlaneRandomUnit(rng, tmp);
    // k normal to n1
    k[0] = n1[1] * tmp[2] - n1[2] * tmp[1];
    k[1] = n1[2] * tmp[0] - n1[0] * tmp[2];
    k[2] = n1[0] * tmp[1] - n1[1] * tmp[0];
    const double lk = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
    for (double& v : k) v /= lk;
    const double th = ang(rng);
    const double rv[3] = {th * k[0], th * k[1], th * k[2]};
    double R0[9];
    vis_RotVecToRotMatRodrigues(rv, R0);
    const double c0[3] = {u(rng), u(rng), u(rng)};
    // p1 on the axis line, a anywhere in space
    const double s = u(rng);
    const double p1[3] = {c0[0] + s * k[0], c0[1] + s * k[1], c0[2] + s * k[2]};
    const double a[3] = {u(rng), u(rng), u(rng)};
    double n2[3], p2[3], b[3], d[3];
    PlaneApply(R0, n1, n2);
    for (int i = 0; i < 3; ++i) d[i] = p1[i] - c0[i];
    PlaneApply(R0, d, p2);
    for (int i = 0; i < 3; ++i) p2[i] += c0[i], d[i] = a[i] - c0[i];
    PlaneApply(R0, d, b);
    for (int i = 0; i < 3; ++i) b[i] += c0[i];

    double c[3], m[9];
    int status = -1;
    vis_RotPlaneToPlanedv(p1, a, n1, p2, b, n2, 1e-9, c, m, &status);
    ASSERT_EQ(status, 0) << trial;
    double rn[3], ra[3];
    PlaneApply(m, n1, rn);
    for (int i = 0; i < 3; ++i) d[i] = a[i] - c[i];
    PlaneApply(m, d, ra);
    for (int i = 0; i < 3; ++i) ra[i] += c[i];
    ASSERT_LE(PlaneDist(rn, n2), 1e-14) << trial;
    ASSERT_LE(PlaneDist(ra, b), 1e-12) << trial;
  }
}

TEST(vis_RotPlane, SecondConstruction)
{
  // b off the quarter turn's image of a: only a turn about another centre
  // carries the direction of a - c onto that of b - c
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const double a[3] = {0, 1, 0}, b[3] = {-1, 0, 5};
  double c[3], m[9];
  int status = -1;
  vis_RotPlaneToPlanedv(o, a, x, o, b, y, 1e-6, c, m, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(PlaneDist(a, c), PlaneDist(b, c), 1e-12);
  double ac[3], bc[3], r[3];
  const double la = PlaneDist(a, c), lb = PlaneDist(b, c);
  for (int i = 0; i < 3; ++i) ac[i] = (a[i] - c[i]) / la, bc[i] = (b[i] - c[i]) / lb;
  PlaneApply(m, ac, r);
  EXPECT_LE(PlaneDist(r, bc), 1e-14);
  // the quarter turn about z through the origin does not do it
  const double q[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  PlaneApply(q, a, r);
  EXPECT_GT(PlaneDist(r, b), 1);
}

}  // namespace
