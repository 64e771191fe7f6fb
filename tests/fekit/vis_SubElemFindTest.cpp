// Point inversion on lattice elements: values and points along lines, feet
// on surfaces, points in solids over affine and curved lattices, targets
// beyond the domain, decreasing values, collapsed and inside-out cells, and
// the damping of the steps.
#include "vis/vis_SubElem.h"
#include "vis/vis_SubElemFind.h"

#include "SubElemLattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using subelem_lattice::LatticeCase;

// Drives the damping through iterations 0, 1 and 2 with one component. The factor is d0 / (d0 -
// d1), from the previous move d0 and the latest d1, held between 0.5 and 2. For {0, 1, 0} it is 1
// / (1 + 1), so 3 becomes 1.5; equal moves would divide by zero and get 2.
TEST(vis_SubElemFind, StepScale)
{
  const struct {
    const char* what;
    float moves[3], delta, scaled;
  } cases[] = {
      {"equal moves", {0, 1, 2}, 3, 6},         {"a reversed move", {0, 1, 0}, 3, 1.5f},
      {"a shorter move", {0, 1, 1.5f}, -4, -8},  // d0 / (d0 - d1) = 2
      {"a longer move", {0, 1, 4}, 2, 1},        // -1/2, held to 0.5
      {"a small step", {0, 1, 2}, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    // The history starts at 9 to show that it is really written. The first two calls must leave
    // delta at 7, because two moves are not yet known.
    float prev[1] = {9}, earlier[1] = {9}, delta = 7;
    vis_SubElemStepScale(0, 1, &c.moves[0], prev, earlier, &delta);
    EXPECT_EQ(delta, 7);
    vis_SubElemStepScale(1, 1, &c.moves[1], prev, earlier, &delta);
    EXPECT_EQ(delta, 7);
    EXPECT_EQ(prev[0], c.moves[1]);
    EXPECT_EQ(earlier[0], c.moves[0]);
    // Only the third call may change the step, so the case's own value goes in here. The last case
    // has equal moves as well, yet its step of 0.5 comes back unscaled.
    delta = c.delta;
    vis_SubElemStepScale(2, 1, &c.moves[2], prev, earlier, &delta);
    EXPECT_FLOAT_EQ(delta, c.scaled) << c.what;
    // The history shifts by one on each call: the current value becomes prev, and the old prev
    // becomes earlier.
    EXPECT_EQ(prev[0], c.moves[2]);
    EXPECT_EQ(earlier[0], c.moves[1]);
  }
}

TEST(vis_SubElemFind, Lines)
{
  // five nodes at x = -1, -0.5, 0, 0.5, 1
  const float rising[5] = {0, 1, 3, 4, 10}, falling[5] = {4, 3, 2, 1, 0};
  // Target 2 lies halfway between the values 1 at x = -0.5 and 3 at x = 0, hence -0.25. Target 12
  // is held at the end x = 1 with status -1, while status 1 leaves the result at its preset 9.
  const struct {
    const float* values;
    float target, x;
    int status;
  } values[] = {
      {rising, 3, 0, 0},                            // on a lattice node
      {rising, 2, -0.25f, 0},                       // inside a cell
      {rising, 7, 0.75f, 0},  {rising, 12, 1, -1},  // beyond the last value
      {falling, 2, 9, 1},                           // decreasing values: no result
  };
  for (const auto& c : values) {
    float work = 9, result = 9;
    int status = 7;
    vis_SubElemLineFindValue(5, c.values, c.target, &work, &result, &status);
    EXPECT_EQ(status, c.status) << c.target;
    EXPECT_NEAR(result, c.x, 1e-5) << c.target;
  }
  // Nodes at 0 to 4 map to natural x / 2 - 1, so the foot of (2.5, 1, 0) is at 0.25.
  const float line[15] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
  const struct {
    float target[3], x;
    int status;
  } points[] = {
      {{2.5f, 1, 0}, 0.25f, 0},
      {{6, 0, 0}, 1, -1},                // on the extension beyond x = 1
      {{4.00001f, 0, 0}, 1.000005f, 0},  // beyond by less than the tolerance
      {{-3, 0, 2}, -1, -1},
  };
  for (const auto& c : points) {
    float work = 9, result = 9;
    int status = 7;
    vis_SubElemLineFindPoint(5, line, c.target, &work, &result, &status);
    EXPECT_EQ(status, c.status) << c.target[0];
    // The bound has to stay below 5e-6: the third target expects 1.000005, and a looser one would
    // also accept a result clamped to 1.
    EXPECT_NEAR(result, c.x, 2e-6) << c.target[0];
  }
  // Both nodes coincide, so the line has no length to project on. The status is 1 and the result
  // keeps its 9.
  const float point[6] = {1, 1, 1, 1, 1, 1}, t[3] = {0, 0, 0};
  float work = 9, result = 9;
  int status = 7;
  vis_SubElemLineFindPoint(2, point, t, &work, &result, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(result, 9);
}

// Lattice nodes mapped to space: an affine map, bulged by a quadratic term
// when curved, mirrored when inverted.
std::vector<float> Coordinates(const LatticeCase& e, bool curved, bool inverted)
{
  std::vector<float> x;
  for (const auto& p : subelem_lattice::LatticeNodes(e)) {
    const double r = p[0], s = p[1], t = p[2];
    double X = 2 * r + 0.3 * s + 0.1 * t, Y = 0.2 * r + 1.5 * s - 0.2 * t, Z = 0.1 * r + 1.2 * t;
    if (curved) Z += 0.15 * (1 - r * r), X += 0.1 * s * s;
    // Negating one coordinate mirrors the element, which turns the sign of every cell's
    // determinant and changes nothing else.
    x.push_back(float(inverted ? -X : X));
    x.push_back(float(Y));
    x.push_back(float(Z));
  }
  return x;
}

// The element's piecewise-linear point at a natural point.
void PointAt(const LatticeCase& e, const std::vector<float>& x, const float* nat, float* out)
{
  // Eight entries cover the largest cell, a hexahedron. The same weights and node numbers serve
  // all three coordinates.
  float w[8];
  int count = 0, at[8];
  if (e.shape <= 3)
    vis_SubElemFuncSurf(1, e.shape, e.maxi, e.maxj, nat, w, nullptr, &count, at);
  else
    vis_SubElemFuncSolid(1, e.shape, e.maxi, e.maxj, e.maxk, nat, w, nullptr, &count, at);
  for (int k = 0; k < 3; ++k) {
    out[k] = 0;
    for (int c = 0; c < count; ++c) out[k] += w[c] * x[3 * size_t(at[c]) + k];
  }
}

// Surfaces write two natural coordinates and solids three, so callers compare only the first d
// entries of the result.
void Find(const LatticeCase& e, const std::vector<float>& x, const float* t, float* work,
          float* result, int* status)
{
  if (e.shape <= 3)
    vis_SubElemSurfFindPoint(e.shape, e.maxi, e.maxj, x.data(), t, work, result, status);
  else
    vis_SubElemSolidFindPoint(e.shape, e.maxi, e.maxj, e.maxk, x.data(), t, work, result, status);
}

TEST(vis_SubElemFind, SurfacesAndSolidsRoundTrip)
{
  // Each row gives a lattice, a natural point inside, one beyond a single face, and where that one
  // must end up. The triangle's (-0.2, 0.5) comes back as (0, 0.5), with the coordinate along the
  // edge kept.
  const struct {
    LatticeCase e;
    float inside[3], outside[3], clamped[3];
  } cases[] = {
      {{2, 5, 0, 0}, {0.3f, 0.45f, 0}, {-0.2f, 0.5f, 0}, {0, 0.5f, 0}},
      {{3, 6, 3, 0}, {0.35f, -0.7f, 0}, {0.2f, 1.4f, 0}, {0.2f, 1, 0}},
      {{4, 4, 0, 0}, {0.2f, 0.15f, 0.4f}, {0.2f, 0.2f, -0.3f}, {0.2f, 0.2f, 0}},
      {{6, 5, 0, 4}, {0.3f, 0.25f, -0.6f}, {0.3f, 0.25f, 1.5f}, {0.3f, 0.25f, 1}},
      {{7, 5, 4, 6}, {0.1f, -0.8f, 0.55f}, {1.3f, 0, 0.2f}, {1, 0, 0.2f}},
  };
  for (const auto& c : cases)
    for (bool curved : {false, true}) {
      SCOPED_TRACE(testing::Message() << "shape " << c.e.shape << (curved ? " curved" : ""));
      const int d = c.e.shape <= 3 ? 2 : 3;
      const std::vector<float> x = Coordinates(c.e, curved, false);
      float t[3], work[3], result[3] = {9, 9, 9};
      int status = 7;
      // The target is made with the element's own piecewise-linear map, so the inversion should
      // return the natural point even when the lattice is curved.
      PointAt(c.e, x, c.inside, t);
      Find(c.e, x, t, work, result, &status);
      EXPECT_EQ(status, 0);
      for (int k = 0; k < d; ++k) EXPECT_NEAR(result[k], c.inside[k], 1e-4) << k;
      if (curved) continue;  // beyond the domain the affine map is extended
      PointAt(c.e, x, c.outside, t);
      Find(c.e, x, t, work, result, &status);
      EXPECT_EQ(status, -1);
      for (int k = 0; k < d; ++k) EXPECT_NEAR(result[k], c.clamped[k], 1e-4) << k;
      // an inside-out element: every cell's determinant is negative
      const std::vector<float> m = Coordinates(c.e, false, true);
      // The earlier calls wrote to result, so it is reset here; otherwise the check for an
      // untouched value below would mean nothing.
      for (float& v : result) v = 9;
      PointAt(c.e, m, c.inside, t);
      Find(c.e, m, t, work, result, &status);
      // Only solids are asserted. A mirrored surface is still an ordinary surface in space, while
      // a mirrored solid has negative volume.
      if (d == 3) {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(result[0], 9);
      }
    }
}

TEST(vis_SubElemFind, FeetOnSurfacesAndCollapsedCells)
{
  // a flat quadrilateral lattice over [-1, 1]^2 at z = 0: one unit above
  // comes down to its foot
  const LatticeCase quad{3, 6, 3, 0};
  // Space and natural coordinates coincide on this lattice, so the foot's natural coordinates are
  // simply the target's x and y.
  std::vector<float> x;
  for (const auto& p : subelem_lattice::LatticeNodes(quad))
    x.insert(x.end(), {float(p[0]), float(p[1]), 0});
  const float above[3] = {0.3f, -0.4f, 1};
  float work[2], result[2] = {9, 9};
  int status = 7;
  vis_SubElemSurfFindPoint(3, 6, 3, x.data(), above, work, result, &status);
  // The distance of 1 to the surface does not count as a failure; status 0 says only that the foot
  // lies within the element.
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(result[0], 0.3f, 1e-5);
  EXPECT_NEAR(result[1], -0.4f, 1e-5);
  // every node at one point: no area, no result
  std::vector<float> point(x.size(), 0.5f);
  result[0] = result[1] = 9;
  vis_SubElemSurfFindPoint(3, 6, 3, point.data(), above, work, result, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(result[0], 9);
}

TEST(vis_SubElemFind, UndividedLatticesGiveNoResult)
{
  // The zero coordinates cover 64 nodes, more than the 27 of the largest lattice below, so even a
  // call that read them all would stay inside the array.
  const float x[3 * 64] = {}, t[3] = {0, 0, 0};
  // The first two rows have shapes their function does not handle; the others have a direction
  // with a single node and therefore no cell.
  const struct {
    int shape, maxi, maxj, maxk;
  } cases[] = {{5, 3, 3, 3}, {1, 3, 0, 0}, {7, 1, 3, 3}, {3, 3, 1, 0}, {6, 3, 0, 1}, {2, 1, 0, 0}};
  for (const auto& c : cases) {
    float work[3], result[3] = {9, 9, 9};
    int status = 7;
    if (c.shape <= 3)
      vis_SubElemSurfFindPoint(c.shape, c.maxi, c.maxj, x, t, work, result, &status);
    else
      vis_SubElemSolidFindPoint(c.shape, c.maxi, c.maxj, c.maxk, x, t, work, result, &status);
    EXPECT_EQ(status, 1) << c.shape << " " << c.maxi;
    EXPECT_EQ(result[0], 9);
  }
  float work = 9, result = 9;
  int status = 7;
  // A line of one node has no segment, so it gives status 1 as well.
  vis_SubElemLineFindValue(1, x, 0, &work, &result, &status);
  EXPECT_EQ(status, 1);
}

}  // namespace
