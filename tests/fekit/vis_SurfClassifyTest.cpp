// Analytic surfaces through points with normals: the worked sets, generated
// planes, spheres, cylinders, cones (both apex constructions) and tori at
// random positions and orientations with outward and inward normals, sets
// moved off their surface, scaled sets and degenerate constructions.
#include "vis/vis_SurfClassify.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using SurfV = std::array<double, 3>;
constexpr double kSurfPi = 3.141592653589793;

// What one classification returns. For a sphere or cylinder first is the signed radius, for a cone
// the half angle in degrees, for a torus the signed minor radius; second is used by the torus
// alone, for its major radius. The presets are values no expected answer has, so an output left
// unwritten shows.
struct SurfOut {
  int kind = -1, detail = -1;
  SurfV point{}, axis{};
  double first = -9, second = -9;
};

// Points and normals as flat x, y, z triples in two parallel arrays. Add extends both together,
// which keeps point j and normal j at offset 3 * j.
struct SurfSet {
  std::vector<double> p, n;
  void Add(const SurfV& point, const SurfV& normal)
  {
    p.insert(p.end(), point.begin(), point.end());
    n.insert(n.end(), normal.begin(), normal.end());
  }
  int Count() const { return int(p.size() / 3); }
};

// A count of 0 or more passes only the leading points of the set, which lets a test shorten a set
// without rebuilding it; the default takes them all.
SurfOut SurfRun(const SurfSet& s, double len, int count = -1)
{
  SurfOut o;
  o.point = o.axis = {9, 9, 9};
  // Note the order of the outputs: second goes before detail, and first comes last. Both are
  // pointers to double, so exchanging them would compile.
  vis_SurfClassifydv(count < 0 ? s.Count() : count, s.p.data(), s.n.data(), len, &o.kind,
                     o.point.data(), o.axis.data(), &o.second, &o.detail, &o.first);
  return o;
}

double SurfDot(const SurfV& a, const SurfV& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

SurfV SurfCross(const SurfV& a, const SurfV& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The factor s scales b only, so -1 subtracts and a negative dot product removes a component.
SurfV SurfAdd(const SurfV& a, const SurfV& b, double s = 1.0)
{
  return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]};
}

double SurfDist(const SurfV& a, const SurfV& b)
{
  const SurfV d = SurfAdd(a, b, -1.0);
  return std::sqrt(SurfDot(d, d));
}

// A random rigid placement: orthonormal columns e0, e1, e2 and an origin.
struct SurfFrame {
  SurfV e[3], o;
  // Rotates without moving, as normals and axes need; Pt adds the origin and is for positions.
  SurfV Dir(const SurfV& v) const
  {
    SurfV r{};
    for (int k = 0; k < 3; ++k) r = SurfAdd(r, e[k], v[k]);
    return r;
  }
  SurfV Pt(const SurfV& v) const { return SurfAdd(o, Dir(v)); }
};

SurfFrame SurfRandomFrame(std::mt19937& rng, double reach)
{
  std::normal_distribution<double> g;
  std::uniform_real_distribution<double> u(-reach, reach);
  SurfFrame f;
  // Normally distributed components favour no direction in space, unlike uniform ones, which would
  // crowd towards a cube's corners.
  SurfV a{g(rng), g(rng), g(rng)}, b{g(rng), g(rng), g(rng)};
  const double la = std::sqrt(SurfDot(a, a));
  for (double& q : a) q /= la;
  // This projection is right only because a already has unit length. The cross product of the two
  // unit vectors then completes a right-handed frame.
  b = SurfAdd(b, a, -SurfDot(a, b));
  const double lb = std::sqrt(SurfDot(b, b));
  for (double& q : b) q /= lb;
  f.e[0] = a, f.e[1] = b, f.e[2] = SurfCross(a, b);
  f.o = {u(rng), u(rng), u(rng)};
  return f;
}

TEST(vis_SurfClassify, WorkedSets)
{
  // The component of a unit vector at 45 degrees, used by the cylinder's third point and the
  // cone's normals.
  const double h = 1 / std::sqrt(2.0);
  struct Row {
    const char* what;
    std::vector<SurfV> p, n;
    int kind, detail;
    SurfV point, axis;
    double first, second;
  };
  // In the second row the points leave the plane z = 0 and the answer is still a plane. Inward
  // normals turn the sphere's radius to -2, and the point (7, 7, 7) in fourth place does not
  // disturb a sphere. The cone's points have radius equal to height, hence 45 degrees.
  const std::vector<Row> rows = {
      {"plane",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
       1,
       3,
       {0, 0, 0},
       {0, 0, 1},
       0,
       0},
      {"plane from the normals alone",
       {{0, 0, 0}, {1, 0, 3}, {0, 1, -2}},
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
       1,
       3,
       {0, 0, 0},
       {0, 0, 1},
       0,
       0},
      {"sphere",
       {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       3,
       1,
       {0, 0, 0},
       {0, 0, 1},
       2,
       0},
      {"sphere, inward",
       {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}},
       {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
       3,
       1,
       {0, 0, 0},
       {0, 0, 1},
       -2,
       0},
      {"sphere on its first three points",
       {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {7, 7, 7}},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
       3,
       1,
       {0, 0, 0},
       {0, 0, 1},
       2,
       0},
      {"cylinder",
       {{1, 0, 0}, {0, 1, 0}, {h, h, 1}, {-1, 0, 5}},
       {{1, 0, 0}, {0, 1, 0}, {h, h, 0}, {-1, 0, 0}},
       2,
       1,
       {0, 0, 0},
       {0, 0, 1},
       1,
       0},
      {"cone",
       {{1, 0, 1}, {0, 1, 1}, {-2, 0, 2}, {0, -3, 3}},
       {{h, 0, -h}, {0, h, -h}, {-h, 0, -h}, {0, -h, -h}},
       4,
       2,
       {0, 0, 0},
       {0, 0, 1},
       45,
       0},
  };
  for (const Row& r : rows) {
    SurfSet s;
    for (size_t j = 0; j < r.p.size(); ++j) s.Add(r.p[j], r.n[j]);
    const SurfOut o = SurfRun(s, 1.0);
    EXPECT_EQ(o.kind, r.kind) << r.what;
    EXPECT_EQ(o.detail, r.detail) << r.what;
    // Stricter than the generated sets: the exact point on the cylinder's axis and the sign of its
    // axis are expected here too.
    EXPECT_LT(SurfDist(o.point, r.point), 1e-12) << r.what;
    EXPECT_LT(SurfDist(o.axis, r.axis), 1e-12) << r.what;
    EXPECT_NEAR(o.first, r.first, 1e-12) << r.what;
    EXPECT_EQ(o.second, r.second) << r.what;
  }
}

// Samples of one surface in local axes (centre or apex at the origin, axis z),
// placed by the frame, with the expected local parameters.
enum SurfKind { kPlane = 1, kCylinder = 2, kSphere = 3, kCone = 4, kTorus = 5 };

// Generated points together with the answer they must give, already moved into the frame so that
// it compares directly with the output.
struct SurfSample {
  SurfSet set;
  int kind;
  SurfV point, axis;
  double first, second;
  bool axisSigned;  // the axis's sign is part of the answer
};

// Builds six points of one kind. The meaning of shape depends on the kind: half angle in degrees
// for a cone, ratio of major to minor radius for a torus, unused otherwise. With inward set only
// the normals turn; the points stay on the same surface.
SurfSample SurfMake(std::mt19937& rng, int kind, double size, double shape, bool inward,
                    bool generator, const SurfFrame& f)
{
  std::uniform_real_distribution<double> u(0, 1);
  // The frame's origin and third axis are the expected point and axis by default; the branches
  // after the loop replace what differs by kind.
  SurfSample s{{}, kind, f.o, f.e[2], 0, 0, true};
  const double sign = inward ? -1 : 1;
  // well-spread angles around the axis
  auto around = [&](int j) { return 2 * kSurfPi * (j + 0.3 * u(rng)) / 6.0; };
  double c0 = 1, s0 = 0, h0 = 1;
  for (int j = 0; j < 6; ++j) {
    const double phi = around(j), c = std::cos(phi), sn = std::sin(phi);
    SurfV p{}, n{};
    if (kind == kPlane) {
      // The points scatter up to 5 percent of the size off the plane on purpose, since the normals
      // alone decide this kind.
      p = {size * (u(rng) - 0.5), size * (u(rng) - 0.5), size * 0.1 * (u(rng) - 0.5)};
      n = {0, 0, 1};
    } else if (kind == kSphere) {
      // With z drawn first, r is the radius of the circle at that height, which keeps n at unit
      // length.
      const double z = 2 * u(rng) - 1, r = std::sqrt(1 - z * z);
      n = {r * c, r * sn, z};
      p = {size * n[0], size * n[1], size * n[2]};
    } else if (kind == kCylinder) {
      n = {c, sn, 0};
      p = {size * c, size * sn, size * 2 * (u(rng) - 0.5)};
    } else if (kind == kCone) {
      // half angle `shape` degrees, apex at the origin opening along +z; for
      // the generator branch points 0 and 1 share one generator (one normal)
      const double a = shape * kSurfPi / 180;
      const bool second = generator && j == 1;
      const double cc = second ? c0 : c, ss = second ? s0 : sn;
      // On the shared generator the second point sits at 1.7 times the first one's height, so the
      // two have equal normals but never coincide.
      const double hgt = second ? 1.7 * h0 : size * (0.5 + u(rng));
      if (j == 0) c0 = c, s0 = sn, h0 = hgt;
      p = {hgt * std::tan(a) * cc, hgt * std::tan(a) * ss, hgt};
      // Perpendicular to the generator: its direction (sin a, cos a) times (cos a, -sin a) is 0.
      // Being unit length, it can also serve as an offset.
      n = {std::cos(a) * cc, std::cos(a) * ss, -std::sin(a)};
    } else {
      // major radius size, minor size / shape
      const double rr = size / shape, v = 2 * kSurfPi * u(rng);
      // The angle v runs around the tube, whose centre lies at distance size from the axis. For
      // size 10 and shape 5 the tube radius is 2.
      n = {std::cos(v) * c, std::cos(v) * sn, std::sin(v)};
      p = {size * c + rr * n[0], size * sn + rr * n[1], rr * n[2]};
    }
    for (double& q : n) q *= sign;
    s.set.Add(f.Pt(p), f.Dir(n));
  }
  if (kind == kPlane) {
    // The expected point of a plane is its first sample, not the frame's origin, because the
    // samples are scattered off the plane through that origin.
    s.point = {s.set.p[0], s.set.p[1], s.set.p[2]};
    s.axis = f.Dir({0, 0, sign});
  } else if (kind == kSphere) {
    s.first = sign * size, s.axisSigned = false;
  } else if (kind == kCylinder) {
    s.first = sign * size, s.axisSigned = false;
  } else if (kind == kCone) {
    // Inward normals do not change a cone's answer: the angle stays positive, and the axis still
    // points from the apex into the opening.
    s.first = shape;
  } else {
    s.first = sign * size / shape, s.second = size, s.axisSigned = false;
  }
  return s;
}

// Compares an answer with its sample, with tolerances relative to the size so that the same bounds
// suit a radius of 0.1 and one of 100000.
void SurfCheck(const SurfSample& s, const SurfOut& o, double size, const char* what)
{
  // A wrong kind ends this function only, since the remaining outputs would then have other
  // meanings; the calling loop goes on.
  ASSERT_EQ(o.kind, s.kind) << what;
  EXPECT_NEAR(o.first, s.first, 1e-6 * std::fabs(s.first) + 1e-300) << what;
  // The tiny addend hardly matters for a torus, but where 0 is expected it leaves a bound of
  // 1e-300, which in effect demands exactly 0.
  EXPECT_NEAR(o.second, s.second, 1e-6 * s.second + 1e-300) << what;
  if (s.kind == kSphere) {
    // A sphere has no axis of its own, so only its centre is compared.
    EXPECT_LT(SurfDist(o.point, s.point), 1e-6 * size) << what;
    return;
  }
  SurfV ax = o.axis;
  // Where the sign is free the answer is turned to the expected side before the distance is taken;
  // otherwise an opposite axis would be 2 away.
  if (!s.axisSigned && SurfDot(ax, s.axis) < 0)
    for (double& q : ax) q = -q;
  EXPECT_LT(SurfDist(ax, s.axis), 1e-6) << what;
  if (s.kind == kCylinder) {
    // any point of the axis line
    const SurfV d = SurfAdd(o.point, s.point, -1.0);
    // Removing the part along the axis leaves the distance from the axis line, so sliding the
    // point along the cylinder costs nothing.
    const SurfV off = SurfAdd(d, s.axis, -SurfDot(d, s.axis));
    EXPECT_LT(std::sqrt(SurfDot(off, off)), 1e-6 * size) << what;
  } else {
    EXPECT_LT(SurfDist(o.point, s.point), 1e-6 * size) << what;
  }
}

struct SurfClassCase {
  const char* what;
  int kind;
  double size, shape;
  bool generator;
};

// Flat and steep cones, and radii from 0.1 to 100, exercise both ends of the tolerances. The
// generator rows give the first two points one common normal, which calls for the other apex
// construction.
const std::vector<SurfClassCase> kSurfCases = {
    {"plane", kPlane, 1, 0, false},
    {"plane, large", kPlane, 50, 0, false},
    {"sphere r 0.1", kSphere, 0.1, 0, false},
    {"sphere r 1", kSphere, 1, 0, false},
    {"sphere r 100", kSphere, 100, 0, false},
    {"cylinder r 0.2", kCylinder, 0.2, 0, false},
    {"cylinder r 30", kCylinder, 30, 0, false},
    {"cone 10", kCone, 1, 10, false},
    {"cone 30", kCone, 2, 30, false},
    {"cone 60", kCone, 1, 60, false},
    {"cone 80", kCone, 1, 80, false},
    {"cone 10, generator", kCone, 1, 10, true},
    {"cone 45, generator", kCone, 3, 45, true},
    {"cone 80, generator", kCone, 1, 80, true},
    {"torus R/r 3", kTorus, 3, 3, false},
    {"torus R/r 5", kTorus, 10, 5, false},
};

TEST(vis_SurfClassify, GeneratedSurfacesAreRecognised)
{
  // The fixed seed makes the sequence repeat from run to run, so a trial number in a failure
  // message can be found again.
  std::mt19937 rng(2170);
  for (const SurfClassCase& c : kSurfCases)
    for (int trial = 0; trial < 8; ++trial)
      for (const bool inward : {false, true}) {
        const SurfFrame f = SurfRandomFrame(rng, 10 * c.size);
        const SurfSample s = SurfMake(rng, c.kind, c.size, c.shape, inward, c.generator, f);
        SCOPED_TRACE(testing::Message() << c.what << " trial " << trial << " inward " << inward);
        // Checks the x components of normals 0 and 1 for exact equality, as evidence that the set
        // really has the shared generator its row promises.
        if (c.generator) ASSERT_EQ(s.set.n[0], s.set.n[3]);
        SurfCheck(s, SurfRun(s.set, c.size), c.size, c.what);

        // the same set a thousand times larger, with the length
        SurfSample big = s;
        for (double& q : big.set.p) q *= 1000;
        for (double& q : big.point) q *= 1000;
        // A cone's first value is an angle and does not grow with the set, whereas radii do. The
        // normals are left alone because they are directions.
        if (c.kind != kCone) big.first *= 1000;
        big.second *= 1000;
        SurfCheck(big, SurfRun(big.set, 1000 * c.size), 1000 * c.size, c.what);
      }
}

TEST(vis_SurfClassify, SetsOffTheirSurfaceFitNothing)
{
  std::mt19937 rng(2175);
  for (const SurfClassCase& c : kSurfCases) {
    if (c.kind == kPlane) continue;  // only normals decide a plane
    for (int trial = 0; trial < 4; ++trial) {
      const SurfFrame f = SurfRandomFrame(rng, 10 * c.size);
      SurfSample s = SurfMake(rng, c.kind, c.size, c.shape, trial % 2 == 1, c.generator, f);
      // a point the kind's check reads moved along its normal by 1e-3 of the size
      const int j = c.kind == kSphere ? 2 : 4;
      // The normals have unit length, so the shift is exactly a thousandth of the size, a thousand
      // times the tolerance used for recognised sets.
      for (int q = 0; q < 3; ++q) s.set.p[3 * j + q] += 1e-3 * c.size * s.set.n[3 * j + q];
      const SurfOut o = SurfRun(s.set, c.size);
      // No fit must also clear the outputs: SurfRun presets point and axis to 9, so the zeros
      // below prove that they were written.
      EXPECT_EQ(o.kind, 0) << c.what << " trial " << trial;
      EXPECT_EQ(o.detail, 0);
      EXPECT_EQ(o.point, (SurfV{0, 0, 0}));
      EXPECT_EQ(o.axis, (SurfV{0, 0, 0}));
      EXPECT_EQ(o.first, 0.0);
      EXPECT_EQ(o.second, 0.0);
    }
  }
}

TEST(vis_SurfClassify, TorusNeedsFivePoints)
{
  std::mt19937 rng(2176);
  const SurfFrame f = SurfRandomFrame(rng, 5);
  const SurfSample s = SurfMake(rng, kTorus, 3, 3, false, false, f);
  SurfCheck(s, SurfRun(s.set, 3), 3, "six points");
  // The same points that make a torus with six are cut to the first four and then the first three,
  // and nothing else may be recognised in them.
  EXPECT_EQ(SurfRun(s.set, 3, 4).kind, 0);
  EXPECT_EQ(SurfRun(s.set, 3, 3).kind, 0);
}

TEST(vis_SurfClassify, DegenerateSetsGiveNothingFinite)
{
  const double inf = INFINITY, nan = std::nan("");
  const std::vector<std::pair<const char*, SurfSet>> sets = [&] {
    std::vector<std::pair<const char*, SurfSet>> v;
    SurfSet coincident, opposite, zero, nonfinite, line;
    // Every set has six points, so each count tried below takes a prefix. The normals of the
    // coincident set are deliberately not of unit length, and in the last set they turn about the
    // line while staying perpendicular to it.
    for (int j = 0; j < 6; ++j) {
      const double a = j;
      coincident.Add({1, 2, 3}, {std::cos(a), std::sin(a), 0.3 * j - 0.7});
      opposite.Add({double(j), 0, 0}, {0, 0, j % 2 ? 1.0 : -1.0});
      zero.Add({double(j), j * 0.5, 1.0 * j * j}, {0, 0, 0});
      // Each point carries a NaN; point 1 and normal 2 add an infinity, so even the shortest
      // prefix of three holds all of them.
      nonfinite.Add({j == 1 ? inf : j, nan, 0}, {0, j == 2 ? inf : 1, 0});
      line.Add({double(j), 0, 0}, {0, std::cos(a), std::sin(a)});
    }
    v.push_back({"coincident points", coincident});
    v.push_back({"parallel and opposite normals on a line", opposite});
    v.push_back({"zero normals", zero});
    v.push_back({"not finite", nonfinite});
    v.push_back({"points on one line", line});
    return v;
  }();
  for (const auto& [what, s] : sets)
    for (const int n : {3, 4, 5, 6})
      for (const double len : {1.0, 0.0}) {
        const SurfOut o = SurfRun(s, len, n);
        // Any kind is accepted for these sets as long as the numbers are finite. A length of 0 is
        // tried too, which leaves no scale to measure against.
        EXPECT_TRUE(std::isfinite(o.first) && std::isfinite(o.second)) << what << n;
        for (int q = 0; q < 3; ++q)
          EXPECT_TRUE(std::isfinite(o.point[q]) && std::isfinite(o.axis[q])) << what << n;
        // The presets are finite themselves, so only this branch shows that a set without a fit
        // has its outputs cleared.
        if (o.kind == 0) {
          EXPECT_EQ(o.point, (SurfV{0, 0, 0})) << what;
          EXPECT_EQ(o.first, 0.0) << what;
        }
      }
  // points spread but all at one spot for the torus's subsets: no torus
  SurfSet flat;
  // The points lie on a unit circle in z = 0, while the normals turn in the xz plane and so do not
  // belong to that circle. Only a torus is ruled out; the other kinds are left open.
  for (int j = 0; j < 6; ++j)
    flat.Add({std::cos(j), std::sin(j), 0}, {std::cos(j), 0, std::sin(j)});
  EXPECT_NE(SurfRun(flat, 1.0).kind, 5);
}

}  // namespace
