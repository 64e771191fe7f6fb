// Polygon sides and interior angles checked against atan2 at each corner,
// triangle measures by hand, and the quadrilateral diagonal choice on faces
// whose triangle angles are known.
#include "vis/vis_PolyAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace vis_polyangle_test {

using Points = std::vector<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 180 / kPi;
// The square and the dart run counter-clockwise seen from +z, so this normal yields their true
// interior angles and kDown yields 360 minus them.
const double kUp[3] = {0, 0, 1};
const double kDown[3] = {0, 0, -1};

const Points kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// A dart: corner 2 is re-entrant.
const Points kDart = {0, 0, 0, 4, 0, 0, 1, 1, 0, 0, 4, 0};

// Interior angle at corner c in degrees from atan2, signed about the normal
// (0 ... 360), or unsigned (0 ... 180) without one.
double RefAngle(const Points& p, int c, const double* normal)
{
  const int n = int(p.size() / 3);
  const double* v = &p[3 * c];
  const double* a = &p[3 * ((c + 1) % n)];
  // Adding n before the modulo keeps the index from going negative: corner 0 of a square takes
  // corner 3 as its predecessor.
  const double* b = &p[3 * ((c + n - 1) % n)];
  double u[3], w[3];
  for (int m = 0; m < 3; ++m) u[m] = a[m] - v[m], w[m] = b[m] - v[m];
  // The cross product goes from the next side to the previous one, so it points along the normal
  // at a convex corner and against it at a re-entrant one. Corner 0 of the square gives (0, 0, 1).
  const double x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                       u[0] * w[1] - u[1] * w[0]};
  const double dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
  // A length is never negative, so the result stays within 0 ... 180 and a re-entrant corner comes
  // out as its complement: 126.87 instead of 233.13 for corner 2 of the dart.
  if (!normal) return std::atan2(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), dot) * kDeg;
  // The normal must have unit length, because it scales only the first argument of atan2 and any
  // other length would change the angle.
  const double ang = std::atan2(x[0] * normal[0] + x[1] * normal[1] + x[2] * normal[2], dot) * kDeg;
  return ang < 0 ? ang + 360 : ang;
}

TEST(vis_PolyAngle, InteriorAnglesTable)
{
  struct Case {
    const char* what;
    Points p;
    const double* normal;
    // Index of the largest angle as the call measures it. The clockwise triangle seen with kUp has
    // angles 270, 323.13 and 306.87, so its sharpest corner, 1, is the largest.
    int imax;
  };
  const Case cases[] = {
      {"square, normal up", kSquare, kUp, 1},
      {"square, normal down", kSquare, kDown, 1},
      {"square, no normal", kSquare, nullptr, 1},
      {"dart, normal up", kDart, kUp, 2},
      {"dart, no normal", kDart, nullptr, 2},
      {"right triangle", {0, 0, 0, 3, 0, 0, 0, 4, 0}, kUp, 0},
      {"clockwise triangle", {0, 0, 0, 0, 4, 0, 3, 0, 0}, kUp, 1},
      {"tilted triangle, no normal", {0, 0, 1, 2, 1, 0, -1, 3, 2}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = int(c.p.size() / 3);
    double lengths[4], angles[4], amax = -1;
    int imax = -1;
    // The first argument is a face type, not a corner count: 2 stands for three corners and 3 for
    // four.
    vis_PolyAnglesdv(n == 3 ? 2 : 3, c.normal, c.p.data(), lengths, angles, &imax, &amax);
    for (int i = 0; i < n; ++i) {
      const double* a = &c.p[3 * i];
      const double* b = &c.p[3 * ((i + 1) % n)];
      EXPECT_NEAR(lengths[i], std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), 1e-14);
      EXPECT_NEAR(angles[i], RefAngle(c.p, i, c.normal), 1e-9) << "corner " << i;
    }
    EXPECT_EQ(imax, c.imax);
    // Exact equality is intended: the maximum has to be the very value stored for that corner,
    // without a second rounding.
    EXPECT_EQ(amax, angles[c.imax]);
  }
}

TEST(vis_PolyAngle, SquareAnglesByHand)
{
  double lengths[4], angles[4], amax;
  int imax;
  vis_PolyAnglesdv(3, kUp, kSquare.data(), lengths, angles, &imax, &amax);
  for (double a : angles) EXPECT_NEAR(a, 90, 1e-12);
  vis_PolyAnglesdv(3, kDown, kSquare.data(), lengths, angles, &imax, &amax);
  // Each corner of the square turns against this normal, so atan2 gives -90, which is reported as
  // 270.
  for (double a : angles) EXPECT_NEAR(a, 270, 1e-12);
  vis_PolyAnglesdv(3, kUp, kDart.data(), lengths, angles, &imax, &amax);
  // The sides leaving corner 2 are (-1, 3) and (3, -1), with cross product -8 and dot product -6.
  // That is -126.87 degrees, or 233.13 after adding 360.
  EXPECT_NEAR(angles[2], 180 + std::atan2(4, 3) * kDeg, 1e-12);  // 233.13
}

TEST(vis_PolyAngle, RandomConvexFacesSumToTheirTotal)
{
  // A fixed seed repeats the same faces on each run of a build, so the trial number in a failure
  // message identifies the face.
  std::mt19937 rng(215);
  std::uniform_real_distribution<double> u(0.2, 1.0);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 3 + trial % 2;
    Points p;
    // Corners on an ellipse at increasing angles are convex and counter-clockwise.
    double phi = 0;
    for (int i = 0; i < n; ++i) {
      // A step is at least 0.2 of an n-th of a turn, 24 degrees for a triangle and 18 for a
      // quadrilateral, which keeps neighbouring corners apart.
      phi += (2 * kPi / n) * u(rng);
      // The cap holds corner i within its share of the turn, so the last corner cannot pass the
      // first and upset the order.
      if (phi > 2 * kPi * (i + 1) / n) phi = 2 * kPi * (i + 1) / n - 1e-3;
      p.insert(p.end(), {2 * std::cos(phi), std::sin(phi), 0});
    }
    double lengths[4], angles[4], amax;
    int imax;
    vis_PolyAnglesdv(n == 3 ? 2 : 3, kUp, p.data(), lengths, angles, &imax, &amax);
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += angles[i];
    // The sum (n - 2) * 180 holds for any simple polygon, so this check needs no reference angles.
    // A corner measured from the wrong side would add its 360 complement instead.
    EXPECT_NEAR(sum, n == 3 ? 180 : 360, 1e-9) << "trial " << trial;
  }
}

TEST(vis_PolyAngle, ProjectedAnglesAreThoseOfTheProjection)
{
  for (const Points& flat : {kSquare, kDart, Points{0, 0, 0, 3, 0, 0, 0, 4, 0}}) {
    const int n = int(flat.size() / 3);
    Points tilted = flat;
    // Only z changes, by a linear function of x and y, so the face stays planar and its projection
    // along kUp is the flat face again. Corner (1, 1) of the square rises to 4.4.
    for (int i = 0; i < n; ++i) tilted[3 * i + 2] = 0.7 * flat[3 * i] - 1.3 * flat[3 * i + 1] + 5;
    double want[4], got[4], lengths[4], amax, bmax;
    int imax, jmax;
    // Ties (the square) may fall to another corner after rounding: compare values.
    vis_PolyAnglesdv(n == 3 ? 2 : 3, kUp, flat.data(), lengths, want, &imax, &amax);
    vis_PolyAnglesProjdv(n == 3 ? 2 : 3, kUp, tilted.data(), got, &jmax, &bmax);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(got[i], want[i], 1e-10) << "corner " << i;
      double one;
      // The corner itself comes first, then the next corner, then the previous one; swapping the
      // last two would turn 90 into 270.
      vis_CornerAngledv(kUp, &tilted[3 * i], &tilted[3 * ((i + 1) % n)],
                        &tilted[3 * ((i + n - 1) % n)], &one);
      EXPECT_NEAR(one, want[i], 1e-10) << "corner " << i;
    }
    EXPECT_NEAR(bmax, amax, 1e-10);
  }
  const double a[] = {0, 0, 0}, b[] = {1, 0, 0}, c[] = {2, 0, 0};
  double straight;
  // The middle point b is the corner. Its sides are exactly opposite, so the cross product is 0
  // and the dot product negative, which gives 180 without rounding.
  vis_CornerAngledv(kUp, b, c, a, &straight);
  EXPECT_EQ(straight, 180);
}

TEST(vis_PolyAngle, SidesOfTrianglesAndQuadrilaterals)
{
  const Points t345 = {0, 0, 0, 3, 0, 0, 0, 4, 0};
  double lengths[4], lmax, smin = -1, smax = -1;
  int imax;
  vis_PolySideLengthsdv(2, t345.data(), lengths, &imax, &lmax);
  // Side i runs from corner i to corner i + 1, so the hypotenuse between corners 1 and 2 is side
  // 1.
  EXPECT_EQ(lengths[0], 3);
  EXPECT_EQ(lengths[1], 5);
  EXPECT_EQ(lengths[2], 4);
  EXPECT_EQ(imax, 1);
  EXPECT_EQ(lmax, 5);
  vis_PolySideRangedv(2, t345.data(), &smin, &smax);
  EXPECT_EQ(smin, 3);
  EXPECT_EQ(smax, 5);
  const Points rect = {0, 0, 0, 4, 0, 0, 4, 1, 0, 0, 1, 0};
  vis_PolySideLengthsdv(3, rect.data(), lengths, &imax, &lmax);
  EXPECT_EQ(imax, 0);  // sides 0 and 2 tie: the first stays
  vis_PolySideRangedv(3, rect.data(), &smin, &smax);
  EXPECT_EQ(smin, 1);
  EXPECT_EQ(smax, 4);
  // Type 1 does write its outputs, zero for both, unlike the types tried below.
  vis_PolySideRangedv(1, rect.data(), &smin, &smax);
  EXPECT_EQ(smin, 0);
  EXPECT_EQ(smax, 0);

  // Other face types write nothing.
  double sentinel[4] = {-7, -7, -7, -7}, value = -7;
  int index = -7;
  // Both outputs share one variable, so a write through either pointer would show in the check on
  // value.
  vis_PolySideRangedv(4, rect.data(), &value, &value);
  vis_PolySideLengthsdv(4, rect.data(), sentinel, &index, &value);
  vis_PolyAnglesdv(8, kUp, rect.data(), sentinel, sentinel, &index, &value);
  vis_PolyAnglesProjdv(1, kUp, rect.data(), sentinel, &index, &value);
  // The projected form needs a normal and writes nothing without one, whereas vis_PolyAnglesdv
  // takes null as a request for unsigned angles.
  vis_PolyAnglesProjdv(3, nullptr, rect.data(), sentinel, &index, &value);
  EXPECT_EQ(sentinel[0], -7);
  EXPECT_EQ(index, -7);
  EXPECT_EQ(value, -7);
}

TEST(vis_PolyAngle, RightObtuseAndHeightTable)
{
  struct Case {
    const char* what;
    Points p;
    int imax;
    double lmax2;
    // notacute is set for right and obtuse triangles alike; right only when the squared longest
    // side is within 2 % of the sum of the other two squares. In "nearly right" that is 2.0201
    // against 2.0001, a ratio of 1.01.
    int notacute, right;
    // The height stands on the longest side: 3 * 4 / 5 = 2.4 for the first case. Coincident
    // corners must give 0 rather than a division by zero.
    double length, height;
  };
  const Case cases[] = {
      {"3-4-5", {0, 0, 0, 3, 0, 0, 0, 4, 0}, 1, 25, 1, 1, 5, 2.4},
      {"obtuse", {0, 0, 0, 1, 0, 0, 5, 1, 0}, 2, 26, 1, 0, std::sqrt(26), 1 / std::sqrt(26)},
      {"equilateral", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 2, 0, 0, std::sqrt(2), std::sqrt(1.5)},
      // Squares of the longest side 1.01 and 1.05 times those of the others,
      // and 0.95 times: inside and outside the 2 % band.
      {"nearly right",
       {0, 0, 0, 1, 0, 0, -0.01, 1, 0},
       1,
       2.0201,
       1,
       1,
       std::sqrt(2.0201),
       1 / std::sqrt(2.0201)},
      {"slightly obtuse",
       {0, 0, 0, 1, 0, 0, -0.05, 1, 0},
       1,
       2.1025,
       1,
       0,
       std::sqrt(2.1025),
       1 / std::sqrt(2.1025)},
      {"slightly acute",
       {0, 0, 0, 1, 0, 0, 0.05, 1, 0},
       1,
       1.9025,
       0,
       0,
       std::sqrt(1.9025),
       1 / std::sqrt(1.9025)},
      {"coincident corners", {2, 2, 2, 2, 2, 2, 2, 2, 2}, 0, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int imax = -1, notacute = -1, right = -1;
    double lmax2 = -1, length = -1, height = -1;
    vis_TriRightObtusedv(c.p.data(), &imax, &lmax2, &notacute, &right);
    EXPECT_EQ(imax, c.imax);
    EXPECT_NEAR(lmax2, c.lmax2, 1e-12);
    EXPECT_EQ(notacute, c.notacute);
    EXPECT_EQ(right, c.right);
    vis_TriHeightdv(c.p.data(), &length, &height);
    EXPECT_NEAR(length, c.length, 1e-12);
    EXPECT_NEAR(height, c.height, 1e-12);
  }
}

TEST(vis_QuadSplit, DiagonalChoiceTable)
{
  // The names carry the rounded-down degrees: 18.43, 26.57 and 14.04.
  const double a18 = std::atan(1.0 / 3), a26 = std::atan(0.5), a14 = std::atan(0.25);
  struct Case {
    const char* what;
    Points p;
    // Smallest triangle angle left by cut 0-2 and by cut 1-3. The slanted face gets 18.43 and
    // 26.57, and the larger one wins.
    double deg02, deg13;
    // 1 means cut 1-3 and 2 means cut 0-2, which also takes the ties in this table.
    int choice;
    // The plane version answers in radians and signs by orientation, so the clockwise square has
    // -kPi / 4 here but +45 above.
    double rad02, rad13;
    int planeChoice;
  };
  const Case cases[] = {
      {"square, a tie", kSquare, 45, 45, 2, kPi / 4, kPi / 4, 2},
      {"square clockwise", {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, 45, 45, 2, -kPi / 4, -kPi / 4, 2},
      {"4 by 1", {0, 0, 0, 4, 0, 0, 4, 1, 0, 0, 1, 0}, a14 * kDeg, a14 * kDeg, 2, a14, a14, 2},
      {"one slanted side",
       {0, 0, 0, 2, 0, 0, 3, 1, 0, 0, 1, 0},
       a18 * kDeg,
       a26 * kDeg,
       1,
       a18,
       a26,
       1},
      // Cut 1-3 of the dart folds one triangle over the other: its better
      // angle does not win.
      {"dart", kDart, a18 * kDeg, -a26 * kDeg, 2, a18, -a26, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double a = -99, b = -99;
    int choice = -1;
    vis_QuadSplitdv(c.p.data(), &a, &b, &choice);
    EXPECT_NEAR(a, c.deg02, 1e-10);
    EXPECT_NEAR(b, c.deg13, 1e-10);
    EXPECT_EQ(choice, c.choice);
    vis_QuadSplitPlanedv(c.p.data(), &a, &b, &choice);
    EXPECT_NEAR(a, c.rad02, 1e-12);
    EXPECT_NEAR(b, c.rad13, 1e-12);
    EXPECT_EQ(choice, c.planeChoice);
  }
  // Corners 0, 1 and 2 on one line in space: no angle, cut 1-3.
  const Points line = {0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 1, 0.5};
  double a = -99, b = -99;
  int choice = -1;
  vis_QuadSplitdv(line.data(), &a, &b, &choice);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  // Both angles are 0, yet this is not resolved like the ties in the table: cut 0-2 would leave
  // triangle 0-1-2 without area.
  EXPECT_EQ(choice, 1);
}

}  // namespace vis_polyangle_test
