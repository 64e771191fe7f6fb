// Circles through three points and spheres through four: centres equidistant
// from the corners and in the triangle's plane, whatever the order, position
// or sense of the points; degenerate sets; the side of a point.
#include "vis/vis_Geom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

double Dist(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

// The point set with its points in the order given by perm and moved by
// shift.
std::vector<double> Arrange(const std::vector<double>& pts, int dim, const std::vector<int>& perm,
                            const double* shift)
{
  std::vector<double> out;
  for (int i : perm)
    for (int k = 0; k < dim; ++k) out.push_back(pts[dim * i + k] + shift[k]);
  return out;
}

TEST(vis_Geom, CircleThroughThreePoints)
{
  const double h = std::sqrt(3.0) / 2;
  const struct {
    std::vector<double> pts;  // three space points
    double centre[3], radius;
  } cases[] = {
      // the plane right triangle lifted to z = 5: its hypotenuse's mid-point
      {{0, 0, 5, 2, 0, 5, 0, 2, 5}, {1, 1, 5}, std::sqrt(2.0)},
      // equilateral in the plane x + y + z = 1
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, std::sqrt(2.0 / 3)},
      // equilateral of side 1 in the xz plane
      {{0, 0, 0, 1, 0, 0, 0.5, 0, h}, {0.5, 0, h / 3}, 1 / std::sqrt(3.0)},
      // obtuse: the centre lies outside the triangle
      {{0, 0, 0, 4, 0, 0, 2, 1, 0}, {2, -1.5, 0}, 2.5},
  };
  const double shifts[][3] = {{0, 0, 0}, {10, -20, 3.5}};
  const std::vector<std::vector<int>> perms = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}, {0, 2, 1}};
  for (const auto& c : cases)
    for (const auto& sh : shifts)
      for (const auto& perm : perms) {
        const std::vector<double> p = Arrange(c.pts, 3, perm, sh);
        double centre[3] = {9, 9, 9}, r = -1;
        vis_CircumCircle3Ddv(p.data(), centre, &r);
        const double scale = 1 + std::fabs(sh[0]) + std::fabs(sh[1]);
        EXPECT_NEAR(r, c.radius, 1e-12 * c.radius);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.centre[k] + sh[k], 1e-12 * scale);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Dist(centre, &p[3 * i], 3), r, 1e-12 * r);
        // in the plane: normal to the triangle's normal
        double u[3], v[3], n[3];
        for (int k = 0; k < 3; ++k) u[k] = p[3 + k] - p[k], v[k] = p[6 + k] - p[k];
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        double off = 0;
        for (int k = 0; k < 3; ++k) off += (centre[k] - p[k]) * n[k];
        EXPECT_NEAR(off, 0, 1e-12 * scale * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
      }

  // the plane forms of the same triangles
  const struct {
    std::vector<double> pts;
    double centre[2], radius;
  } plane[] = {
      {{0, 0, 2, 0, 0, 2}, {1, 1}, std::sqrt(2.0)},
      {{0, 0, 1, 0, 0.5, h}, {0.5, h / 3}, 1 / std::sqrt(3.0)},
      {{0, 0, 4, 0, 2, 1}, {2, -1.5}, 2.5},
  };
  for (const auto& c : plane)
    for (const auto& sh : shifts)
      for (const auto& perm : perms) {
        const std::vector<double> p = Arrange(c.pts, 2, perm, sh);
        double centre[2] = {9, 9}, r = -1;
        vis_CircumCircle2Ddv(p.data(), centre, &r);
        EXPECT_NEAR(r, c.radius, 1e-12 * c.radius);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(centre[k], c.centre[k] + sh[k], 1e-11);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Dist(centre, &p[2 * i], 2), r, 1e-12 * r);
      }
}

TEST(vis_Geom, SphereThroughFourPoints)
{
  const struct {
    std::vector<double> pts;
    double centre[3], radius;
  } cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0.5, 0.5}, std::sqrt(3.0) / 2},
      {{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}, {1, 1, 1}, std::sqrt(3.0)},
      // the unit tetrahedron sheared by x += z: the apex moves to (1, 0, 1)
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1}, {0.5, 0.5, 0.5}, std::sqrt(3.0) / 2},
      // a regular tetrahedron on alternate corners of the unit cube
      {{0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1}, {0.5, 0.5, 0.5}, std::sqrt(3.0) / 2},
  };
  const double shifts[][3] = {{0, 0, 0}, {-7, 3, 100}};
  // even and odd permutations: the odd ones reverse the orientation
  const std::vector<std::vector<int>> perms = {
      {0, 1, 2, 3}, {1, 0, 2, 3}, {3, 2, 1, 0}, {2, 3, 0, 1}, {0, 2, 1, 3}};
  for (const auto& c : cases)
    for (const auto& sh : shifts)
      for (const auto& perm : perms) {
        const std::vector<double> p = Arrange(c.pts, 3, perm, sh);
        double centre[3] = {9, 9, 9}, r = -1;
        vis_CircumSpheredv(p.data(), centre, &r);
        EXPECT_NEAR(r, c.radius, 1e-12 * 100);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.centre[k] + sh[k], 1e-12 * 100);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(Dist(centre, &p[3 * i], 3), r, 1e-12 * 100 * r);
      }
}

TEST(vis_Geom, DegenerateSetsLeaveTheCentre)
{
  const double line3[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const double twice3[9] = {1, 2, 3, 1, 2, 3, 4, 0, 0};
  const double line2[6] = {0, 0, 1, 1, 3, 3};
  const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const double sameTwice[12] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
  double centre[3] = {7, 8, 9}, r = -1;
  vis_CircumCircle3Ddv(line3, centre, &r);
  EXPECT_EQ(r, 0);
  r = -1;
  vis_CircumCircle3Ddv(twice3, centre, &r);
  EXPECT_EQ(r, 0);
  r = -1;
  vis_CircumCircle2Ddv(line2, centre, &r);
  EXPECT_EQ(r, 0);
  r = -1;
  vis_CircumSpheredv(flat, centre, &r);
  EXPECT_EQ(r, 0);
  r = -1;
  vis_CircumSpheredv(sameTwice, centre, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(std::vector<double>(centre, centre + 3), (std::vector<double>{7, 8, 9}));
}

TEST(vis_Geom, SideOfTheSphere)
{
  const double tet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double reversed[12] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const struct {
    const double* pts;
    double q[3];
    int side;
  } cases[] = {
      {tet, {0.5, 0.5, 0.5}, -1},
      {tet, {2, 2, 2}, 1},
      {tet, {0.1, 0.1, 0.1}, -1},
      {reversed, {2, 2, 2}, 1},
      {reversed, {0.5, 0.5, 0.5}, -1},
      // a corner and the corner (1, 1, 0) of the cube lie on the sphere
      {tet, {0, 0, 0}, 0},
      {tet, {1, 1, 0}, 0},
      // four coplanar points have no sphere
      {flat, {0.5, 0.5, 0}, 0},
      {flat, {5, 5, 5}, 0},
  };
  for (const auto& c : cases) {
    int side = 9;
    vis_CircumSphereSidedv(c.pts, c.q, &side);
    EXPECT_EQ(side, c.side) << c.q[0] << " " << c.q[1] << " " << c.q[2];
  }
}

}  // namespace
