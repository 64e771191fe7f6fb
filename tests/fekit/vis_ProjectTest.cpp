// Projection onto edges and faces: closed-form feet on straight and parabolic
// edges, flat faces, a curved six-node triangle, and degenerate geometry.
#include "vis/vis_Project.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace vis_project_test {

TEST(vis_Project, Edges)
{
  double r = 9, foot[3];
  int st = 9;
  const double e2[6] = {0, 0, 0, 2, 0, 0}, t1[3] = {3, 1, 0};
  vis_ProjectLine2dv(e2, t1, &r, foot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(r, 2.0, 1e-15);  // not clamped
  EXPECT_NEAR(foot[0], 3.0, 1e-15);
  EXPECT_NEAR(foot[1], 0.0, 1e-15);
  // A zero-length edge: r = 0 and the midpoint.
  const double e0[6] = {1, 2, 3, 1, 2, 3};
  vis_ProjectLine2dv(e0, t1, &r, foot, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(foot[1], 2.0);
  // A three-node edge with its middle node half-way is the straight edge.
  const double e3[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, t2[3] = {0.5, 1, 0};
  vis_ProjectLine3dv(e3, t2, &r, foot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(r, -0.5, 1e-12);
  EXPECT_NEAR(foot[0], 0.5, 1e-12);
  // The parabola y = 1 - x^2 through (-1, 0), (0, 1), (1, 0), x = r: the foot
  // of (a, b) solves 2x^3 + (1 - 2b) x - a = 0; the targets are built from
  // chosen feet x0 along their normals (2 x0, 1), on the concave side inside
  // the evolute so that the foot is the nearest point.
  const double par[9] = {-1, 0, 0, 0, 1, 0, 1, 0, 0};
  for (double x0 : {-0.8, -0.3, 0.0, 0.45, 0.9, 1.3}) {
    for (double h : {-0.3, 0.2, 0.4}) {
      const double n[2] = {2 * x0, 1.0}, len = std::hypot(n[0], n[1]);
      const double t[3] = {x0 + h * n[0] / len, 1 - x0 * x0 + h * n[1] / len, 0.7};
      vis_ProjectLine3dv(par, t, &r, foot, &st);
      EXPECT_EQ(st, 0) << x0 << " " << h;
      EXPECT_NEAR(r, x0, 1e-8) << x0 << " " << h;
      EXPECT_NEAR(foot[1], 1 - r * r, 1e-14) << x0 << " " << h;
      EXPECT_EQ(foot[2], 0.0);
    }
  }
  // All three nodes in one point: no tangent, no step.
  const double one[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  vis_ProjectLine3dv(one, t1, &r, foot, &st);
  EXPECT_EQ(st, 1);
}

TEST(vis_Project, FlatFaces)
{
  // Flat three- and six-node triangles and a flat quadrilateral give the
  // orthogonal projection onto their plane, not clamped.
  const double tri[9] = {1, 0, 0, 3, 0, 1, 1, 2, 0};
  double tri6[18];
  const int mid[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (int i = 0; i < 9; ++i) tri6[i] = tri[i];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c)
      tri6[9 + 3 * k + c] = (tri[3 * mid[k][0] + c] + tri[3 * mid[k][1] + c]) / 2;
  // plane normal of (2, 0, 1) x (0, 2, 0)
  const double nrm[3] = {-2, 0, 4}, nl = std::sqrt(20.0);
  for (const auto& rs0 :
       {std::array<double, 2>{0.25, 0.25}, std::array<double, 2>{1.0 / 3, 1.0 / 3},
        std::array<double, 2>{0.7, -0.2}, std::array<double, 2>{0.1, 0.8}}) {
    double t[3];
    for (int c = 0; c < 3; ++c)
      t[c] = (1 - rs0[0] - rs0[1]) * tri[c] + rs0[0] * tri[3 + c] + rs0[1] * tri[6 + c] +
             1.5 * nrm[c] / nl;
    double rs[2], foot[3];
    int st = 9;
    vis_ProjectTri3dv(tri, t, rs, foot, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(rs[0], rs0[0], 1e-14);
    EXPECT_NEAR(rs[1], rs0[1], 1e-14);
    vis_ProjectTri6dv(tri6, t, rs, foot, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(rs[0], rs0[0], 1e-9);
    EXPECT_NEAR(rs[1], rs0[1], 1e-9);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(foot[c], t[c] - 1.5 * nrm[c] / nl, 1e-9);
  }
  const double unit[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, t[3] = {0.25, 0.25, 5};
  double rs[2], foot[3];
  int st = 9;
  vis_ProjectTri3dv(unit, t, rs, foot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(foot[2], 0.0);
  const double quad[12] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}, tq[3] = {1.5, 0.5, -3};
  vis_ProjectQuad4dv(quad, tq, rs, foot, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(rs[0], 0.5, 1e-12);
  EXPECT_NEAR(rs[1], -0.5, 1e-12);
  EXPECT_NEAR(foot[2], 0.0, 1e-12);
  // A warped quadrilateral: the foot is where the residual is normal to the
  // surface.
  const double warp[12] = {0, 0, 0, 2, 0, 0, 2, 2, 1, 0, 2, 0}, tw[3] = {1.2, 1.4, 1.5};
  vis_ProjectQuad4dv(warp, tw, rs, foot, &st);
  EXPECT_EQ(st, 0);
  const double r = rs[0], s = rs[1];
  const double xr[3] = {1, 0, (1 + s) / 4}, xs[3] = {0, 1, (1 + r) / 4};
  double e[3];
  for (int c = 0; c < 3; ++c) e[c] = tw[c] - foot[c];
  EXPECT_NEAR(e[0] * xr[0] + e[1] * xr[1] + e[2] * xr[2], 0.0, 1e-8);
  EXPECT_NEAR(e[0] * xs[0] + e[1] * xs[1] + e[2] * xs[2], 0.0, 1e-8);
}

TEST(vis_Project, CurvedSixNodeTriangleUsesTheFallback)
{
  // Mid-side nodes lifted onto the trough z = k (x - 1/3)^2 over the unit
  // triangle (quadratic, so the six-node face is the trough itself), whose
  // bottom runs through the start point. A target above the bottom, beyond its
  // centre of curvature (radius 1 / 2k), makes the full Newton system
  // indefinite there; the Gauss-Newton steps go on to a foot on the trough
  // whose residual is normal to it, on the side the target leans to (with
  // u = x - 1/3 and the target at u = 0.01: u - 0.01 = 2 k u (h - k u^2)).
  const double k = 3.0, c = 1.0 / 3.0;
  double x[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0};
  for (int j = 0; j < 6; ++j) x[3 * j + 2] = k * (x[3 * j] - c) * (x[3 * j] - c);
  for (double h : {0.6, 1.2, 3.0}) {
    const double t[3] = {c + 0.01, 0.3, h};
    double rs[2], foot[3];
    int st = 9;
    vis_ProjectTri6dv(x, t, rs, foot, &st);
    ASSERT_EQ(st, 0) << h;
    const double r = rs[0], s = rs[1];
    const double u = r - c;
    EXPECT_GT(u, 0.3) << h;
    EXPECT_NEAR(u - 0.01 - 2 * k * u * (h - k * u * u), 0.0, 1e-6) << h;  // steps of 1e-8 scaled
    EXPECT_NEAR(s, 0.3, 1e-7) << h;
    EXPECT_NEAR(foot[0], r, 1e-12);
    EXPECT_NEAR(foot[2], k * (r - c) * (r - c), 1e-12);
  }
  // Nearer the bottom than its centre of curvature: plain Newton steps.
  const double t[3] = {0.5, 0.2, 0.1};
  double rs[2], foot[3];
  int st = 9;
  vis_ProjectTri6dv(x, t, rs, foot, &st);
  ASSERT_EQ(st, 0);
  const double xr[3] = {1, 0, 2 * k * (rs[0] - c)};
  EXPECT_NEAR((t[0] - foot[0]) * xr[0] + (t[2] - foot[2]) * xr[2], 0.0, 1e-8);
}

TEST(vis_Project, PlaneTrianglesTetrahedraAndZeroDeterminants)
{
  const double tri[6] = {1, 1, 3, 1, 1, 4};
  double rs[2] = {7, 7}, p[2] = {2, 2.5};
  int st = 9;
  vis_NatCoordPlaneTridv(tri, p, rs, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(rs[0], 0.5, 1e-15);
  EXPECT_NEAR(rs[1], 0.5, 1e-15);
  const double tet[12] = {1, 0, 0, 3, 0, 0, 1, 2, 0, 1, 0, 4}, q[3] = {1.5, 0.5, 1};
  double rst[3] = {7, 7, 7};
  vis_NatCoordTetdv(tet, q, rst, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(rst[0], 0.25, 1e-15);
  EXPECT_NEAR(rst[1], 0.25, 1e-15);
  EXPECT_NEAR(rst[2], 0.25, 1e-15);
  // Zero determinants: status 1, outputs untouched.
  const double line2[6] = {0, 0, 1, 1, 2, 2};
  double keep2[2] = {7, 7};
  vis_NatCoordPlaneTridv(line2, p, keep2, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(keep2[0], 7.0);
  const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  double keep3[3] = {7, 7, 7};
  vis_NatCoordTetdv(flat, q, keep3, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(keep3[2], 7.0);
  const double row[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  double foot[3] = {7, 7, 7};
  vis_ProjectTri3dv(row, q, keep2, foot, &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(keep2[1], 7.0);
  EXPECT_EQ(foot[0], 7.0);
  const double same[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  vis_ProjectQuad4dv(same, q, keep2, foot, &st);
  EXPECT_EQ(st, 1);
  double x6[18];
  for (double& v : x6) v = 2.0;
  vis_ProjectTri6dv(x6, q, keep2, foot, &st);
  EXPECT_EQ(st, 1);
}

}  // namespace vis_project_test
