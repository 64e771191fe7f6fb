// Element local systems of points, lines, surfaces and solids by their type
// codes, with the final turn by an angle; the triad builders and the polar
// decomposition they rest on.
#include "vis/vis_ElemSys.h"
#include "vis/vis_PolarDecomp.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_Triad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<double>;

// Row-major, as are all the nine-entry expectations below. It is the answer for axis-parallel
// elements and also the fallback for elements a form cannot handle.
const Rows kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The default tolerance suits expected rows typed to six decimals, such as 0.923880. A tolerance
// of 0 asks for exact equality, and want must hold at least nine entries because it is indexed
// without a check.
void ExpectRows(const double* m, const Rows& want, const std::string& what, double tol = 1e-6)
{
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], want[size_t(k)], tol) << what << " [" << k << "]";
}

TEST(vis_ElemSys, PointsAndLines)
{
  const double zero[3] = {0, 0, 0}, rot[3] = {0, 0, 90};
  double m[9];
  // The rotation vector is in degrees: 90 about z gives the usual matrix whose first column is (0,
  // 1, 0), the turned x axis. The turn by an angle further down works the other way round and
  // places the turned axes in the rows.
  vis_ElemSysPointDirCosdv(-18, rot, 0.0, zero, m);
  ExpectRows(m, {0, -1, 0, 1, 0, 0, 0, 0, 1}, "point -18");
  vis_ElemSysPointDirCosdv(-20, nullptr, 0.0, zero, m);
  ExpectRows(m, kIdentity, "point -20");

  const double alongX[6] = {0, 0, 0, 2, 0, 0}, alongY[6] = {0, 0, 0, 0, 3, 0},
               alongZ[6] = {1, 1, 0, 1, 1, 5};
  // Row 0 is the line's direction and the other two rows complete a right-handed triad, so alongY
  // starts with (0, 1, 0). The angle turns rows 1 and 2 about row 0 in degrees: at 90, y becomes
  // (0, 0, 1) and z becomes (0, -1, 0).
  const struct {
    const double* x;
    int code;
    double angle;
    Rows want;
  } cases[] = {
      {alongX, -1, 0, kIdentity},
      {alongX, -9, 0, kIdentity},
      {alongX, -3, 0, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      {alongY, -1, 0, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
      {alongZ, -3, 0, {0, 0, 1, 0, -1, 0, 1, 0, 0}},
      {alongZ, -9, 0, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
      {alongX, -1, 90, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
      {alongX, -20, 0, kIdentity},
  };
  // The natural point 0.3 lies off the middle on purpose; a straight two-node line has the same
  // direction everywhere, so the expected rows do not depend on it.
  for (const auto& c : cases) {
    vis_ElemSysLineDirCosdv(0, c.code, nullptr, c.angle, c.x, 0.3, m);
    ExpectRows(m, c.want, "line " + std::to_string(c.code));
  }
  // Per-node rotation vectors are interpolated along the line.
  const double rv[6] = {0, 0, 90, 0, 0, 0};
  // At -1 only the first node's vector (0, 0, 90) has weight, so the result is the full quarter
  // turn about z. At the middle the mean of the two vectors would be 45 degrees.
  vis_ElemSysLineDirCosdv(0, -19, rv, 0.0, alongX, -1.0, m);
  ExpectRows(m, {0, -1, 0, 1, 0, 0, 0, 0, 1}, "line -19");
}

TEST(vis_ElemSys, SquareAndParallelogram)
{
  const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // The edges leave the first corner at 0 and 45 degrees, so rules that agree on the square can
  // give different axes here.
  const double para[12] = {0, 0, 0, 2, 0, 0, 3, 1, 0, 1, 1, 0};
  const double centre[2] = {0, 0};
  const double c30 = std::cos(3.141592653589793 / 6), s30 = 0.5;
  const double c60 = 0.5, s60 = c30;
  // cos and sin of 22.5 degrees. The edge directions at 0 and 45 degrees are spread evenly to a
  // right angle about their bisector at 22.5, which puts x at -22.5 and y at 67.5.
  const Rows bis = {0.923880, -0.382683, 0, 0.382683, 0.923880, 0, 0, 0, 1};
  // Built from the unit diagonals (3, 1)/sqrt(10) and (-1, 1)/sqrt(2): their difference (1.65579,
  // -0.39088) normalised is the x row, and their normalised sum is the y row.
  const Rows diag = {0.973249, -0.229753, 0, 0.229753, 0.973249, 0, 0, 0, 1};
  const double v30[3] = {30, 0, 0};
  // For code -26 the 30 in v30 is itself an angle in degrees, and the final angle adds to it: 30
  // and 30 give the rows at 60.
  const struct {
    const double* x;
    int code;
    const double* values;
    double angle;
    Rows want;
  } cases[] = {
      {square, -1, nullptr, 0, kIdentity},
      {square, -3, nullptr, 0, kIdentity},
      {square, -5, nullptr, 0, kIdentity},
      {square, -9, nullptr, 0, kIdentity},
      {square, -14, nullptr, 0, kIdentity},
      {square, -17, nullptr, 0, kIdentity},
      {square, -22, nullptr, 0, kIdentity},
      {square, -24, nullptr, 0, kIdentity},
      {square, -25, nullptr, 0, kIdentity},
      {square, -27, nullptr, 0, kIdentity},
      {square, -28, nullptr, 0, kIdentity},
      {square, -21, nullptr, 0, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      {square, -26, v30, 0, {c30, s30, 0, -s30, c30, 0, 0, 0, 1}},
      {square, -26, v30, 30, {c60, s60, 0, -s60, c60, 0, 0, 0, 1}},
      {para, -1, nullptr, 0, kIdentity},
      {para, -25, nullptr, 0, kIdentity},
      {para, -27, nullptr, 0, kIdentity},
      {para, -24, nullptr, 0, bis},
      {para, -28, nullptr, 0, bis},
      {para, -5, nullptr, 0, diag},
  };
  double m[9];
  for (const auto& c : cases) {
    // Everything is evaluated at the natural centre. The label tells the two shapes apart by
    // comparing array addresses, which works because the table stores pointers to square and para.
    vis_ElemSysSurfDirCosdv(3, 0, 0, c.code, c.values, c.angle, c.x, centre, m);
    ExpectRows(m, c.want,
               "surface " + std::to_string(c.code) + (c.x == para ? " parallelogram" : ""));
  }
  // Triangles have no planar systems, whatever the angle.
  const double tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, rs[2] = {0.2, 0.2};
  // The angle of 40 has to be dropped together with the code; if it were still applied, row 0
  // would be about (0.766, 0.643, 0).
  vis_ElemSysSurfDirCosdv(2, 0, 0, -21, nullptr, 40.0, tri, rs, m);
  ExpectRows(m, kIdentity, "triangle -21");
  // Code -9 of a linear element is the same at every point.
  const double twisted[12] = {0, 0, 0, 1, 0, 0.3, 1, 1, 0, 0, 1, 0.2};
  double a[9], b[9];
  const double p1[2] = {-0.7, 0.4}, p2[2] = {0.5, -0.9};
  vis_ElemSysSurfDirCosdv(3, 0, 0, -9, nullptr, 0.0, twisted, p1, a);
  vis_ElemSysSurfDirCosdv(3, 0, 0, -9, nullptr, 0.0, twisted, p2, b);
  ExpectRows(a, Rows(b, b + 9), "twisted -9", 1e-14);
}

TEST(vis_ElemSys, Solids)
{
  const double cube[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const double rst[3] = {0.1, -0.2, 0.3};
  // On the cube, -21 makes global x the third axis and -22 makes global y the third axis, while
  // the other codes follow the edges.
  const struct {
    int code;
    Rows want;
  } cases[] = {{-1, kIdentity},
               {-9, kIdentity},
               {-10, kIdentity},
               {-17, kIdentity},
               {-23, kIdentity},
               {-27, kIdentity},
               {-21, {0, 0, 1, 0, -1, 0, 1, 0, 0}},
               {-22, {1, 0, 0, 0, 0, -1, 0, 1, 0}}};
  double m[9];
  for (const auto& c : cases) {
    vis_ElemSysSolidDirCosdv(7, 0, 0, 0, c.code, nullptr, 0.0, cube, rst, m);
    ExpectRows(m, c.want, "cube " + std::to_string(c.code));
  }
  const double tet[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double t3 = 1.0 / 3.0;
  vis_ElemSysSolidDirCosdv(4, 0, 0, 0, -10, nullptr, 0.0, tet, rst, m);
  ExpectRows(m, {-t3, 2 * t3, 2 * t3, 2 * t3, -t3, 2 * t3, 2 * t3, 2 * t3, -t3}, "tet -10");
  vis_ElemSysSolidDirCosdv(4, 0, 0, 0, -21, nullptr, 25.0, tet, rst, m);
  ExpectRows(m, kIdentity, "tet -21");
  const double pyr[15] = {0, 0, 0, 2, 0, 0, 2, 3, 0, 0, 3, 0, 1, 1.5, 4};
  vis_ElemSysSolidDirCosdv(5, 0, 0, 0, -10, nullptr, 0.0, pyr, rst, m);
  ExpectRows(m, kIdentity, "pyramid -10");
}

TEST(vis_ElemSys, CaptureAcceptsTheCodesOfEachForm)
{
  const float in[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Runs one form's capture and returns its error flag. The inputs are all positive, so -1 marks
  // entries of out not written, and count becomes the length of the written run at the front.
  auto capture = [&](int form, int maxi, int code, int* count) {
    double out[16];
    for (double& v : out) v = -1;
    int oc = 99, err = -1;
    double oa = -1;
    switch (form) {
      case 0:
        vis_ElemSysPointDef(2, code, in, 15.0, &oc, out, &oa, &err);
        break;
      case 1:
        vis_ElemSysLineDef(maxi, 2, code, in, 15.0, &oc, out, &oa, &err);
        break;
      case 2:
        vis_ElemSysSurfDef(2, maxi, 0, 2, code, in, 15.0, &oc, out, &oa, &err);
        break;
      default:
        vis_ElemSysSolidDef(4, maxi, 0, 0, 2, code, in, 15.0, &oc, out, &oa, &err);
        break;
    }
    *count = 0;
    while (*count < 16 && out[*count] != -1) ++*count;
    // An accepted code comes back with its angle; a refused one must leave the output code at its
    // starting 99.
    if (err == 0) {
      EXPECT_EQ(oc, code);
      EXPECT_EQ(oa, 15.0);
    } else {
      EXPECT_EQ(oc, 99);
    }
    return err;
  };
  // Per-node codes store three values a node: -19 gives 6 on a two-node line, 9 with maxi 3, and
  // 12 on the four-node solid. A count of 0 with no error is an accepted code that needs no
  // values.
  const struct {
    int form, maxi, code, err, count;
  } cases[] = {{0, 0, -20, 0, 0},  {0, 0, -18, 0, 3}, {0, 0, -16, 0, 6}, {0, 0, -1, 1, 0},
               {1, 0, -19, 0, 6},  {1, 3, -19, 0, 9}, {1, 0, -26, 0, 3}, {1, 0, -28, 1, 0},
               {2, 0, -8, 0, 9},   {2, 0, -25, 0, 0}, {2, 0, -28, 1, 0}, {3, 0, -28, 0, 0},
               {3, 0, -19, 0, 12}, {3, 0, -4, 1, 0},  {3, 0, -10, 0, 0}};
  for (const auto& c : cases) {
    int count = -1;
    EXPECT_EQ(capture(c.form, c.maxi, c.code, &count), c.err) << c.form << " " << c.code;
    EXPECT_EQ(count, c.count) << c.form << " " << c.code;
  }
}

TEST(vis_ElemSys, BuildersTurnsAndPolarFactor)
{
  double t[9];
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  // The name tells which row takes the given vector: ZGlobal puts it in row 2, XGlobal in row 0.
  vis_TriadZGlobaldv(t, x);
  ExpectRows(t, {0, 0, 1, 0, -1, 0, 1, 0, 0}, "ZGlobal x");
  vis_TriadXGlobaldv(t, y);
  ExpectRows(t, {0, 1, 0, 0, 0, 1, 1, 0, 0}, "XGlobal y");
  vis_TriadXLeastdv(t, zero);
  ExpectRows(t, kIdentity, "XLeast zero");
  int flag = 0;
  vis_TriadZXdv(t, z, x, &flag);
  ExpectRows(t, kIdentity, "ZX");
  // A zero z vector leaves no direction to build on, and flag reports this as 1.
  vis_TriadZXdv(t, zero, x, &flag);
  EXPECT_EQ(flag, 1);
  // The corners run clockwise seen from +z, so the normal, row 2, points down and t[8] is -1.
  const double quad[12] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  vis_TriadCornersdv(t, 4, quad);
  EXPECT_NEAR(t[8], -1.0, 1e-12);
  // Axes count from 1, so 2 is y, and the angle is in radians, unlike the degrees of the element
  // calls. The rows are the turned axes: x goes to -z and z goes to x.
  vis_RotAxisMatdv(t, 2, 3.141592653589793 / 2);
  ExpectRows(t, {0, 0, -1, 0, 1, 0, 1, 0, 0}, "T2(90)");

  const double f[9] = {0, -1, 0, 2, 0, 0, 0, 0, 1};  // R(90 about z) diag(2, 1, 1)
  double r[9], u[6];
  // Starts at 1 so that success has to be written as 0.
  int err = 1;
  vis_PolarDecompdv(f, r, u, &err);
  EXPECT_EQ(err, 0);
  ExpectRows(r, {0, -1, 0, 1, 0, 0, 0, 0, 1}, "polar R", 1e-12);
  // The three diagonal entries of u come first. The 2 in the first place shows the right stretch,
  // F = R U; the left stretch would be diag(1, 2, 1).
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(u[k], (Rows{2, 1, 1, 0, 0, 0})[size_t(k)], 1e-12);
  // Singular: with no stretch along z the rotation is not unique, so an error is expected.
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  vis_PolarDecompdv(flat, r, u, &err);
  EXPECT_EQ(err, 1);
}

// A fixed linear congruential sequence in [-1, 1): the same elements in
// every build.
struct ElemSysRandom {
  unsigned long long state = 12345;
  double Next()
  {
    // Unsigned overflow wraps by definition, which supplies the modulus of the sequence.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper 53 bits fit a double exactly; over 2^52 they span [0, 2), and less 1 they span
    // [-1, 1). The low bits are dropped because they repeat with short periods in such a sequence.
    return double(state >> 11) / double(1ULL << 52) - 1.0;
  }
};

// Orthonormal rows alone would also admit a reflection, so the determinant must be +1 as well.
void ExpectRotation(const double* m, const std::string& what)
{
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += m[3 * a + k] * m[3 * b + k];
      EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-9) << what << " rows " << a << " " << b;
    }
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  EXPECT_NEAR(det, 1.0, 1e-9) << what;
}

// The reference element under a random map near a rotation with positive
// determinant, its nodes moved a little: never inverted nor flat.
std::vector<double> Distorted(ElemSysRandom& rnd, const std::vector<double>& ref)
{
  double a[9];
  // Indices 0, 4 and 8 are the diagonal. Each diagonal entry is at least 0.8 while the other two
  // in its row add up to at most 0.4 in size, so the determinant stays positive.
  for (int k = 0; k < 9; ++k) a[k] = (k % 4 == 0 ? 1.0 : 0.0) + 0.2 * rnd.Next();
  const double shift[3] = {5 * rnd.Next(), 5 * rnd.Next(), 5 * rnd.Next()};
  std::vector<double> x(ref.size());
  for (size_t i = 0; i < ref.size(); i += 3)
    for (int r = 0; r < 3; ++r)
      x[i + size_t(r)] = shift[r] + a[3 * r] * ref[i] + a[3 * r + 1] * ref[i + 1] +
                         a[3 * r + 2] * ref[i + 2] + 0.03 * rnd.Next();
  return x;
}

TEST(vis_ElemSys, RandomElementsGiveRotations)
{
  ElemSysRandom rnd;
  const std::vector<double> hex = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                   0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const std::vector<double> tet = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<double> wedge = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1};
  const std::vector<double> quad = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<double> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::vector<double> values(3 * 64);
  const struct {
    int shape;
    const std::vector<double>* ref;
  } solids[] = {{7, &hex}, {4, &tet}, {6, &wedge}};
  const struct {
    int shape;
    const std::vector<double>* ref;
  } surfaces[] = {{3, &quad}, {2, &tri}};
  for (int round = 0; round < 40; ++round) {
    for (double& v : values) v = rnd.Next();
    // Braced initialisers are evaluated left to right, so the draws keep one order in every build;
    // function arguments would not guarantee that.
    const double at[3] = {0.5 * rnd.Next(), 0.5 * rnd.Next(), 0.5 * rnd.Next()};
    // Points for the triangle-based shapes: r and s stay within 0.15 to 0.35 and t within 0.15 to
    // 0.25, so their sum is below 1 and the point is inside the tetrahedron.
    const double nat[3] = {0.25 + 0.2 * at[0], 0.25 + 0.2 * at[1], 0.2 + 0.1 * at[2]};
    const double angle = 90 * rnd.Next();
    // The range includes codes a form refuses at capture, such as -4 for solids; evaluating them
    // must still give a rotation.
    for (int code = -27; code <= -1; ++code) {
      double m[9];
      for (const auto& s : solids) {
        // A new element for each code and shape. Adding or removing a draw changes every element
        // after it.
        const std::vector<double> x = Distorted(rnd, *s.ref);
        const double* p = s.shape == 7 ? at : nat;
        vis_ElemSysSolidDirCosdv(s.shape, 0, 0, 0, code, values.data(), angle, x.data(), p, m);
        ExpectRotation(m, "solid " + std::to_string(s.shape) + " code " + std::to_string(code));
      }
      if (code == -21 || code == -22) continue;  // the plane rules ask for a flat element
      for (const auto& s : surfaces) {
        const std::vector<double> x = Distorted(rnd, *s.ref);
        const double* p = s.shape == 3 ? at : nat;
        vis_ElemSysSurfDirCosdv(s.shape, 0, 0, code, values.data(), angle, x.data(), p, m);
        ExpectRotation(m, "surface " + std::to_string(s.shape) + " code " + std::to_string(code));
      }
    }
  }
}

TEST(vis_ElemSys, NodeListsBeyondTheArraysGiveTheIdentity)
{
  // a closed polygon of 65 entries round the unit circle in a tilted plane
  std::vector<double> ring;
  for (int i = 0; i < 65; ++i) {
    // Entry 64 has the same angle as entry 0, which closes the ring. The plane z = x/2 is tilted,
    // so an identity can only be the fallback and not a computed system.
    const double t = 2 * std::acos(-1.0) * (i % 64) / 64;
    ring.insert(ring.end(), {std::cos(t), std::sin(t), 0.5 * std::cos(t)});
  }
  const double rs[2] = {0.1, 0.1}, rst[3] = {0, 0, 0};
  double m[9];
  for (const int code : {-1, -3, -9, -17, -19, -27}) {
    // The ring also serves as the values array, giving three numbers for each of the 65 entries.
    vis_ElemSysSurfDirCosdv(8, 65, 0, code, ring.data(), 0.0, ring.data(), rs, m);
    ExpectRows(m, kIdentity, "polygon of 65, code " + std::to_string(code), 0);
  }
  // the turn of a code the form does not handle
  vis_ElemSysSurfDirCosdv(8, 65, 0, -1, nullptr, 90.0, ring.data(), rs, m);
  // The fallback still takes the turn here, unlike the triangle with code -21. The small tolerance
  // allows for a cosine of 90 degrees that is not exactly zero.
  ExpectRows(m, {0, 1, 0, -1, 0, 0, 0, 0, 1}, "polygon of 65 turned", 1e-15);
  // a lattice hexahedron of 5 x 5 x 5 nodes
  std::vector<double> lattice(3 * 125, 0.0);
  // x runs fastest, then y, then z: node 37 lies at (2, 2, 1).
  for (int i = 0; i < 125; ++i)
    lattice[3 * size_t(i)] = i % 5, lattice[3 * size_t(i) + 1] = (i / 5) % 5,
                lattice[3 * size_t(i) + 2] = i / 25;
  vis_ElemSysSolidDirCosdv(7, 5, 5, 5, -1, nullptr, 0.0, lattice.data(), rst, m);
  ExpectRows(m, kIdentity, "lattice hexahedron", 0);
}

}  // namespace
