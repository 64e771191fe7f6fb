// Coordinate systems: definitions, resolving, conversions of points,
// vectors and tensors, surfaces; and the rotation and triad builders they
// rest on.
#include "vis/vis_CoordSys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_CSystem.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"

namespace vis_coordsys_test {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;
using Doubles = std::vector<double>;

constexpr double kPi = 3.141592653589793;

// Owns one system for the length of a scope. Copying is deleted because two owners would both end
// the same handle. The implicit conversion lets a CS be passed wherever the C interface wants a
// vis_CoordSys*.
struct CS {
  vis_CoordSys* p = vis_CoordSysBegin();
  CS() = default;
  CS(const CS&) = delete;
  CS& operator=(const CS&) = delete;
  ~CS() { vis_CoordSysEnd(p); }
  operator vis_CoordSys*() const { return p; }
  std::string Listing() const
  {
    return kittest::printed([](void* q) { vis_CoordSysPrint(static_cast<vis_CoordSys*>(q)); }, p);
  }
};

// Compares with an absolute tolerance and with EXPECT, so one bad component does not hide the
// others or stop the test.
void ExpectNear(const double* a, const double* b, int n, double tol, const std::string& what)
{
  for (int k = 0; k < n; ++k) EXPECT_NEAR(a[k], b[k], tol) << what << " [" << k << "]";
}

// A tilted frame away from the origin, for every type.
void Tilted(vis_CoordSys* cs, int type)
{
  vis_CoordSysDef(cs, type);
  const double origin[3] = {1.5, -2.0, 0.75};
  const double rot[3] = {20.0, -35.0, 50.0};
  vis_CoordSysSetOriginRotAngdv(cs, origin, rot);
  vis_CoordSysSetRadiusdv(cs, 2.5);
}

TEST(vis_CoordSys, RoundTripsOfEveryType)
{
  // The fixed seed repeats the same points from run to run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(116);
  // Random points practically never land on an axis. That matters below: on the axis, types 3 to 5
  // have zero rows among their local directions and the orthonormality check could not hold.
  std::uniform_real_distribution<double> u(-4.0, 4.0);
  for (int type = 1; type <= 6; ++type) {
    CS cs;
    Tilted(cs, type);
    for (int trial = 0; trial < 50; ++trial) {
      const std::string what = "type " + std::to_string(type);
      double x[3] = {u(rng), u(rng), u(rng)}, c[3], back[3];
      vis_CoordSysPointToLocaldv(cs, x, c);
      vis_CoordSysPointToGlobaldv(cs, c, back);
      ExpectNear(back, x, 3, 1e-12, what + " point");
      double v[3] = {u(rng), u(rng), u(rng)}, vl[3], vg[3];
      // Vector and tensor conversions take the global position as well, since the local directions
      // of a curved system change from point to point. The way back must be given the same x, not
      // the local coordinates c.
      vis_CoordSysVectorToLocaldv(cs, x, v, vl);
      vis_CoordSysVectorToGlobaldv(cs, x, vl, vg);
      ExpectNear(vg, v, 3, 1e-12, what + " vector");
      // The local directions are orthonormal rows.
      double l[9];
      vis_CoordSysToLocaldv(cs, x, l);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          // Direction i is the row l[3i] to l[3i+2]. Nine dot products of rows with rows must give
          // the identity matrix.
          const double dot =
              l[3 * i] * l[3 * j] + l[3 * i + 1] * l[3 * j + 1] + l[3 * i + 2] * l[3 * j + 2];
          EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << what;
        }
      // Packed order is 11, 22, 33, 12, 23, 31, as the full matrix built below shows: s[3] sits at
      // row 1 column 2, s[4] at row 2 column 3, s[5] at row 3 column 1.
      double s[6] = {u(rng), u(rng), u(rng), u(rng), u(rng), u(rng)}, sl[6], sg[6];
      vis_CoordSysSymTensorToLocaldv(cs, x, s, sl);
      vis_CoordSysSymTensorToGlobaldv(cs, x, sl, sg);
      ExpectNear(sg, s, 6, 1e-11, what + " symmetric tensor");
      double m[9], ml[9], mg[9];
      for (double& e : m) e = u(rng);
      vis_CoordSysTensorToLocaldv(cs, x, m, ml);
      vis_CoordSysTensorToGlobaldv(cs, x, ml, mg);
      ExpectNear(mg, m, 9, 1e-11, what + " tensor");
      // A symmetric tensor turns as the full matrix does.
      double full[9] = {s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2]}, fl[9];
      vis_CoordSysTensorToLocaldv(cs, x, full, fl);
      const double packed[6] = {fl[0], fl[4], fl[8], fl[1], fl[5], fl[2]};
      ExpectNear(sl, packed, 6, 1e-12, what + " packed");

      // The float forms agree with the double ones to single precision.
      float xf[3] = {float(x[0]), float(x[1]), float(x[2])}, cf[3],
            vf[3] = {float(v[0]), float(v[1]), float(v[2])}, vlf[3];
      // The double inputs are widened from the floats rather than taken from x and v. Both forms
      // then see identical values, and the difference measures the conversion and not the rounding
      // of the input.
      double xd[3] = {xf[0], xf[1], xf[2]}, cd[3], vd[3] = {vf[0], vf[1], vf[2]}, vld[3];
      vis_CoordSysPointToLocal(cs, xf, cf);
      vis_CoordSysPointToLocaldv(cs, xd, cd);
      // The tolerance grows with the value because angles are in degrees: an angle of 270 may
      // differ by 0.0271, a length near zero by 0.0001.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(cf[k], cd[k], 1e-4 * (1 + std::fabs(cd[k]))) << what;
      vis_CoordSysVectorToLocal(cs, xf, vf, vlf);
      vis_CoordSysVectorToLocaldv(cs, xd, vd, vld);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(vlf[k], vld[k], 1e-5 * (1 + std::fabs(vld[k]))) << what;
      float sf[6], slf[6], mf[9], mlf[9];
      for (int k = 0; k < 6; ++k) sf[k] = float(s[k]);
      for (int k = 0; k < 9; ++k) mf[k] = float(m[k]);
      vis_CoordSysSymTensorToLocal(cs, xf, sf, slf);
      vis_CoordSysTensorToLocal(cs, xf, mf, mlf);
      double sd[6], sld[6], md[9], mld[9];
      for (int k = 0; k < 6; ++k) sd[k] = sf[k];
      for (int k = 0; k < 9; ++k) md[k] = mf[k];
      vis_CoordSysSymTensorToLocaldv(cs, xd, sd, sld);
      vis_CoordSysTensorToLocaldv(cs, xd, md, mld);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(slf[k], sld[k], 1e-4) << what;
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(mlf[k], mld[k], 1e-4) << what;
      float back32[3];
      // Starts from the float result cf, so the errors of both float conversions add up in back32.
      vis_CoordSysPointToGlobal(cs, cf, back32);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(back32[k], xf[k], 1e-4) << what;
    }
  }
}

TEST(vis_CoordSys, TypeConventions)
{
  CS cs;
  double o[3], t[9];
  // A new system is usable without any definition or resolving: origin zero, axes equal to the
  // global ones.
  vis_CoordSysGetOriginTriaddv(cs, o, t);
  EXPECT_EQ(Doubles(o, o + 3), Doubles(3, 0.0));
  EXPECT_EQ(Doubles(t, t + 9), (Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // Global x and expected local c, also converted back. The rows fix order and range of the
  // angles: type 2 gives 270 for -y, not -90. Type 3 has the azimuth second and the elevation from
  // the xy plane third. Type 4 has the angle from z second and the azimuth third, here -90 for -y.
  // Type 5 measures from the ring, so (0, 3, 0) is 3 - 1 = 2 away. Type 6 puts the axial
  // coordinate first and the radius last.
  struct Case {
    int type;
    double x[3];
    double c[3];
  } cases[] = {
      {1, {1, 2, 3}, {1, 2, 3}},     {2, {0, -2, 5}, {2, 270, 5}},
      {2, {0, 0, 4}, {0, 0, 4}},  // on the axis: angle 0
      {3, {0, 0, 2}, {2, 0, 90}},    {3, {-1, 0, -1}, {std::sqrt(2.0), 180, -45}},
      {4, {0, -1, 0}, {1, 90, -90}}, {4, {0, 0, 3}, {3, 0, 0}},
      {5, {1, 0, 0}, {0, 0, 0}},  // on the ring of the default R = 1
      {5, {0, 3, 0}, {2, 90, 0}},    {6, {1, 0, 7}, {7, 90, 1}},  // theta from y towards x
      {6, {0, -2, 1}, {1, 180, 2}},
  };
  for (const Case& c : cases) {
    vis_CoordSysDef(cs, c.type);
    double got[3], back[3];
    vis_CoordSysPointToLocaldv(cs, c.x, got);
    ExpectNear(got, c.c, 3, 1e-12, "type " + std::to_string(c.type));
    vis_CoordSysPointToGlobaldv(cs, got, back);
    ExpectNear(back, c.x, 3, 1e-12, "back " + std::to_string(c.type));
  }
  // On the axis of a cylindrical system the directions are the axes; on the
  // axis of spherical and toroidal systems the second and third are zero.
  const double axis[3] = {0, 0, 2};
  double l[9];
  vis_CoordSysDef(cs, 2);
  vis_CoordSysToLocaldv(cs, axis, l);
  EXPECT_EQ(Doubles(l, l + 9), (Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  for (int type : {3, 4, 5}) {
    vis_CoordSysDef(cs, type);
    vis_CoordSysToLocaldv(cs, axis, l);
    // Rows two and three are the six values from l + 3 on. The first row is not checked here.
    EXPECT_EQ(Doubles(l + 3, l + 9), Doubles(6, 0.0)) << type;
  }
  // Toroidal radius: conversions use 1 until set, the getter says 0.
  double r = -1;
  vis_CoordSysGetRadiusdv(cs, &r);
  EXPECT_EQ(r, 0.0);
  // The type is still 5 from the loop above, so the ring now has radius 3 and the point (3, 0, 0)
  // lies on it at distance 0.
  vis_CoordSysSetRadius(cs, 3.0f);
  const double ring[3] = {3, 0, 0};
  double c[3];
  vis_CoordSysPointToLocaldv(cs, ring, c);
  EXPECT_NEAR(c[0], 0.0, 1e-15);

  ErrorRecorder rec;
  // A refused type leaves the previous one in force, so the type read back below is still 5.
  vis_CoordSysDef(cs, 7);
  EXPECT_EQ(rec.Last(), (Report{"vis_CoordSysDef", SYS_ERROR_ENUM, "type= 7"}));
  int type = 0;
  vis_CoordSysInq(cs, &type);
  EXPECT_EQ(type, 5);
  // Reading the error also clears it: the first call returns the code, the second returns 0.
  EXPECT_EQ(vis_CoordSysError(cs), SYS_ERROR_ENUM);
  EXPECT_EQ(vis_CoordSysError(cs), 0);
}

TEST(vis_CoordSys, AxesFromVectorsAndRotations)
{
  CS cs;
  const double o[3] = {1, 2, 3};
  double origin[3], t[9];
  // Neither vector is a unit vector, and they are not perpendicular. x becomes (0, 1, 0), x cross
  // v gives z = (0, 0, 1), and z cross x gives y = (-1, 0, 0). The triad holds these axes as rows.
  const double x[3] = {0, 2, 0}, v[3] = {-1, 5, 0};
  vis_CoordSysSetOriginVectorsdv(cs, o, x, v);
  vis_CoordSysGetOriginTriaddv(cs, origin, t);
  EXPECT_EQ(Doubles(origin, origin + 3), (Doubles{1, 2, 3}));
  ExpectNear(t, Doubles{0, 1, 0, -1, 0, 0, 0, 0, 1}.data(), 9, 1e-15, "vectors");
  // Parallel vectors: refused, the transformation stays.
  ErrorRecorder rec;
  const double o2[3] = {9, 9, 9}, par[3] = {0, -3, 0};
  // The new origin is refused together with the vectors. An origin of (9, 9, 9) with the old axes
  // would be a half-applied definition.
  vis_CoordSysSetOriginVectorsdv(cs, o2, x, par);
  EXPECT_EQ(rec.Last(), (Report{"vis_CoordSysSetOriginVectorsdv", SYS_ERROR_COMPUTE,
                                "Improper input vectors"}));
  vis_CoordSysGetOriginTriaddv(cs, origin, t);
  EXPECT_EQ(origin[0], 1.0);
  const float zero[3] = {0, 0, 0}, xf[3] = {0, 0, 0}, yf[3] = {0, 1, 0};
  vis_CoordSysSetOriginVectors(cs, zero, xf, yf);  // a zero x means global x
  vis_CoordSysGetOriginTriaddv(cs, origin, t);
  EXPECT_EQ(Doubles(t, t + 9), (Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}));

  const double z[3] = {1, 0, 0};
  // The single vector is the local z axis and comes back as the third row. The call picks the
  // other two itself, here global y and z.
  vis_CoordSysSetOriginVectordv(cs, o, z);
  vis_CoordSysGetOriginTriaddv(cs, origin, t);
  EXPECT_EQ(Doubles(t, t + 9), (Doubles{0, 1, 0, 0, 0, 1, 1, 0, 0}));

  // Rotation angles in, rotation angles out.
  const double rot[3] = {10, -20, 30};
  vis_CoordSysSetOriginRotAngdv(cs, o, rot);
  double back[3];
  vis_CoordSysGetOriginRotAngdv(cs, origin, back);
  ExpectNear(back, rot, 3, 1e-10, "rotation");
  float of[3], bf[3];
  vis_CoordSysGetOriginRotAng(cs, of, bf);
  EXPECT_NEAR(bf[2], 30.0f, 1e-4);
  const double px[3] = {0.3, 0.1, 0.2};
  double ra[3], l[9], lr[9];
  vis_CoordSysDef(cs, 2);
  // The three angles are the components of one rotation vector in degrees, not successive turns
  // about the axes. They are scaled to radians for vis_RotVecToRotMat, and the matrix must equal
  // the local directions at px.
  vis_CoordSysRotAngdv(cs, px, ra);
  vis_CoordSysToLocaldv(cs, px, l);
  const double rv[3] = {ra[0] * kPi / 180, ra[1] * kPi / 180, ra[2] * kPi / 180};
  vis_RotVecToRotMat(rv, lr);
  ExpectNear(lr, l, 9, 1e-12, "local directions from their rotation vector");
}

TEST(vis_CoordSys, RotationVectorsAndTriads)
{
  double m[9], v[3];
  const double zero[3] = {0, 0, 0};
  // A zero vector has no axis to normalise, so it is a case of its own. Both directions must be
  // exact, hence EXPECT_EQ without a tolerance.
  vis_RotVecToRotMat(zero, m);
  EXPECT_EQ(Doubles(m, m + 9), (Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  vis_RotMatToRotVec(m, v);
  EXPECT_EQ(Doubles(v, v + 3), Doubles(3, 0.0));
  const double about_x[3] = {0.3, 0, 0};
  // Fixes the sign: row two is (0, c, -s). Where the rows are read as axes, as in a system's
  // triad, a positive angle about x therefore tips the y axis towards -z.
  vis_RotVecToRotMat(about_x, m);
  const double c = std::cos(0.3), s = std::sin(0.3);
  ExpectNear(m, Doubles{1, 0, 0, 0, c, -s, 0, s, c}.data(), 9, 1e-15, "about x");
  const double full_turn[3] = {0, 0, 2 * kPi};
  vis_RotVecToRotMat(full_turn, m);
  ExpectNear(m, Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}.data(), 9, 1e-15, "full turn");
  // A half turn gives a symmetric matrix, so the off-diagonal differences that normally yield the
  // axis are all zero. Pi about -x is the same rotation; the expected answer is the one about +x.
  const double half_turn[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  vis_RotMatToRotVec(half_turn, v);
  ExpectNear(v, Doubles{kPi, 0, 0}.data(), 3, 1e-15, "half turn");
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int k = 0; k < 100; ++k) {
    double axis[3] = {u(rng), u(rng), u(rng)};
    const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Gives angles from 0 up to 3. Beyond pi the round trip could not return its input, since the
    // same matrix has a shorter vector: 3.5 about x equals about 2.783 about -x.
    const double angle = 3.0 * (u(rng) + 1.0) / 2.0;  // below pi
    double rv[3] = {axis[0] / len * angle, axis[1] / len * angle, axis[2] / len * angle};
    vis_RotVecToRotMat(rv, m);
    vis_RotMatToRotVec(m, v);
    ExpectNear(v, rv, 3, 1e-9, "round trip");
  }

  // Triads from two vectors: flagged when they are parallel after snapping.
  struct XY {
    // In the third case the 1e-13 is snapped to zero, which makes b parallel to a. In the fourth a
    // is zero and still accepted with flag 0, so a zero first vector does not count as parallel.
    double a[3], b[3];
    int flag;
  } xy[] = {{{1, 0, 0}, {0, 1, 0}, 0},
            {{1, 0, 0}, {2, 0, 0}, 1},
            {{1, 0, 0}, {1, 1e-13, 0}, 1},
            {{0, 0, 0}, {0, 0, 5}, 0}};
  for (const XY& q : xy) {
    double t[9];
    int flag = -1;
    vis_TriadXYdv(t, q.a, q.b, &flag);
    EXPECT_EQ(flag, q.flag);
    // Picks out the first case alone. The fourth has its b along z, and for it just the flag is
    // checked.
    if (q.flag == 0 && q.b[2] == 0)
      EXPECT_EQ(Doubles(t, t + 9), (Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  }
  // Triads from three points.
  struct Pts {
    // The type says which axis p1 lies on and which plane p2 fixes: type 0 is x and xy, type 1 is
    // x and xz, types 2 and 4 are z and xz. In the second row p2 has a negative y, so y and z both
    // flip and the triad stays right-handed.
    int type;
    double p1[3], p2[3];
    int flag;
    Doubles t;
  } pts[] = {
      {0, {2, 0, 0}, {5, 3, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {0, {2, 0, 0}, {5, -3, 0}, 0, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
      {1, {1, 0, 0}, {0, 0, 1}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {2, {0, 0, 1}, {1, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {4, {0, 0, 1}, {1, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {0, {0, 0, 0}, {5, 3, 0}, 1, {0, 0, 0, 7, 7, 7, 7, 7, 7}},
      {0, {2, 0, 0}, {5, 0, 0}, 1, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {7, {2, 0, 0}, {5, 3, 0}, 0, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
  };
  const double p0[3] = {0, 0, 0};
  for (const Pts& q : pts) {
    // The sevens show which entries were written. With p1 equal to p0 the first row is zeroed and
    // the rest is untouched; with collinear points all nine are written. The unknown type 7 writes
    // nothing and still returns flag 0, so the flag does not tell a caller that the type was
    // wrong.
    double t[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    int flag = -1;
    vis_TriadPointsdv(t, q.type, p0, q.p1, q.p2, &flag);
    EXPECT_EQ(flag, q.flag) << q.type;
    EXPECT_EQ(Doubles(t, t + 9), q.t) << q.type;
  }
}

// Node and point definitions resolve through the mesh, the id table and
// the system table.
TEST(vis_CoordSys, ResolvingNodesAndPoints)
{
  KitModel m;
  vsy_HashTable* systems = vsy_HashTableBegin();
  CS nodes, ref, pts, chained;
  vis_CoordSysSetId(ref, 7);
  vsy_HashTableInsert(systems, 7, ref.p);
  // Reference: rectangular, shifted by (10, 0, 0) and turned 90 degrees
  // about z.
  const double o[3] = {10, 0, 0}, quarter[3] = {0, 0, 90};
  // The rows of this triad are x = (0, -1, 0) and y = (1, 0, 0), so the local point (1, 0, 0) of
  // system 7 is the global point (10, -1, 0).
  vis_CoordSysSetOriginRotAngdv(ref, o, quarter);

  // Nodes 102 (1, 0, 0), 103 (1, 1, 0), 106 (1, 0, 1): x along +y, C on +z.
  vis_CoordSysSetObject(nodes, 2070, m.gridfun);
  // The nodes are named by id while the mesh works by index, and this table translates: id 102 is
  // index 2, the one moved further down.
  vis_CoordSysSetObject(nodes, 2110, m.nodeids);
  vis_CoordSysSetObject(nodes, 1020, systems);
  vis_CoordSysSetNodes(nodes, 1, 102, 103, 106);
  int flag = -1;
  vis_CoordSysResolve(nodes, &flag);
  ASSERT_EQ(flag, 1);
  double origin[3], t[9];
  vis_CoordSysGetOriginTriaddv(nodes, origin, t);
  EXPECT_EQ(Doubles(origin, origin + 3), (Doubles{1, 0, 0}));
  ExpectNear(t, Doubles{0, 1, 0, -1, 0, 0, 0, 0, 1}.data(), 9, 1e-15, "from nodes");
  // Resolved once: moving the node changes nothing until SetNodes again.
  const double moved[3] = {1, 0, 5};
  vis_ConnectSetCoordsdv(m.connect, 2, moved);
  vis_CoordSysResolve(nodes, &flag);
  vis_CoordSysGetOriginTriaddv(nodes, origin, t);
  EXPECT_EQ(origin[2], 0.0);
  vis_CoordSysSetNodes(nodes, 1, 102, 103, 106);
  vis_CoordSysResolve(nodes, &flag);
  vis_CoordSysGetOriginTriaddv(nodes, origin, t);
  EXPECT_EQ(origin[2], 5.0);
  // A node whose position is given in system 7 is taken through it.
  vis_ConnectSetNodeAssoc(m.connect, 9, 2, 7);
  const double local[3] = {0, 0, 0};
  // The position (0, 0, 0) is now read in system 7, whose origin is (10, 0, 0), so that is the
  // expected global origin. SetNodes follows because a resolved system would keep its old
  // transformation.
  vis_ConnectSetCoordsdv(m.connect, 2, local);
  vis_CoordSysSetNodes(nodes, 1, 102, 103, 106);
  vis_CoordSysResolve(nodes, &flag);
  vis_CoordSysGetOriginTriaddv(nodes, origin, t);
  EXPECT_EQ(Doubles(origin, origin + 3), (Doubles{10, 0, 0}));

  // Points given in system 7 (x axis along global -y, y along +x): A at
  // its origin, B one along its x, C one along its y.
  vis_CoordSysSetObject(pts, 1020, systems);
  vis_CoordSysDef(pts, 2);
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  // A goes to global (10, 0, 0), B to (10, -1, 0) and C to (11, 0, 0). Hence x = (0, -1, 0) and y
  // = (1, 0, 0), the same axes as the reference.
  vis_CoordSysSetPointsdv(pts, 0, a, b, c, 7);
  vis_CoordSysResolve(pts, &flag);
  ASSERT_EQ(flag, 1);
  vis_CoordSysGetOriginTriaddv(pts, origin, t);
  ExpectNear(origin, o, 3, 1e-15, "points origin");
  ExpectNear(t, Doubles{0, -1, 0, 1, 0, 0, 0, 0, 1}.data(), 9, 1e-15, "points axes");
  int type = 0;
  vis_CoordSysInq(pts, &type);
  EXPECT_EQ(type, 2);
  // A copy of a resolved point definition converts as its source.
  CS copy;
  vis_CoordSysCopy(copy, pts);
  const double x[3] = {3, 4, 5};
  double c1[3], c2[3];
  vis_CoordSysPointToLocaldv(pts, x, c1);
  vis_CoordSysPointToLocaldv(copy, x, c2);
  EXPECT_EQ(Doubles(c1, c1 + 3), Doubles(c2, c2 + 3));
  EXPECT_EQ(copy.Listing(), pts.Listing());

  // An unknown reference, and a reference whose own reference is unknown:
  // unresolved, the second without a report of its own.
  ErrorRecorder rec;
  vis_CoordSysSetPointsdv(pts, 0, a, b, c, 8);
  vis_CoordSysResolve(pts, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_CoordSysResolve", SYS_ERROR_OPERATION, ""}));
  // pts still refers to the unknown system 8. Entered under id 9, it becomes the middle link of a
  // chain from chained through 9 to 8.
  vis_CoordSysSetId(pts, 9);
  vsy_HashTableInsert(systems, 9, pts.p);
  vis_CoordSysSetObject(chained, 1020, systems);
  vis_CoordSysSetPointsdv(chained, 0, a, b, c, 9);
  // Cleared so that the count below covers this one call, which resolves pts on the way to
  // chained.
  rec.Clear();
  vis_CoordSysResolve(chained, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(rec.Count(), 1u);  // only the one for system 8
  // Ending the table leaves its entries alone; the systems are ended afterwards by their CS
  // owners.
  vsy_HashTableEnd(systems);
}

// Outside input may make systems refer to each other in a circle or name a
// node the mesh does not have: both fail instead of recursing or reading
// index 0.
TEST(vis_CoordSys, ResolveRefusesCyclesAndUnknownNodes)
{
  vsy_HashTable* systems = vsy_HashTableBegin();
  CS a, b;
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0}, r[3] = {0, 1, 0};
  vis_CoordSysSetId(a, 1);
  vis_CoordSysSetId(b, 2);
  vsy_HashTableInsert(systems, 1, a.p);
  vsy_HashTableInsert(systems, 2, b.p);
  // Both need the table, since resolving a goes on to resolve b, which looks up its own reference.
  for (vis_CoordSys* cs : {a.p, b.p}) vis_CoordSysSetObject(cs, 1020, systems);
  vis_CoordSysSetPointsdv(a, 0, p, q, r, 2);
  vis_CoordSysSetPointsdv(b, 0, p, q, r, 1);
  ErrorRecorder rec;
  int flag = -1;
  // Resolving a asks for 2, and resolving b asks for 1 again. The report names the system that was
  // entered twice, hence cid 1.
  vis_CoordSysResolve(a, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_CoordSysResolve", SYS_ERROR_OPERATION, "Reference cycle, cid= 1"}));
  // A self reference; then the cycle broken: both resolve.
  vis_CoordSysSetPointsdv(b, 0, p, q, r, 2);
  vis_CoordSysResolve(b, &flag);
  EXPECT_EQ(flag, 0);
  // Reference 0 means the points are global, which ends the chain. a was not redefined after its
  // failure, so this also shows that a refused cycle leaves no mark that would block a later
  // attempt.
  vis_CoordSysSetPointsdv(b, 0, p, q, r, 0);
  vis_CoordSysResolve(a, &flag);
  EXPECT_EQ(flag, 1);
  vsy_HashTableEnd(systems);

  // Node 999 is not in the table: refused before the mesh is asked.
  KitModel m;
  // Static, because the replacement functions below must be plain function pointers and so cannot
  // capture a local counter.
  static int s_calls = 0;
  vis_GridFun* counting = vis_GridFunBegin();
  // The slots are replaced in a copy, so the model's own grid function keeps working.
  vis_GridFunCopy(counting, m.gridfun);
  vis_GridFunSetNodeAssoc(counting, reinterpret_cast<vis_GridFunSlot>(
                                        +[](void*, int, int, const int*, int*) { ++s_calls; }));
  vis_GridFunSetCoordsdv(counting, reinterpret_cast<vis_GridFunSlot>(
                                       +[](void*, int, const int*, double*) { ++s_calls; }));
  CS n;
  vis_CoordSysSetObject(n, 2070, counting);
  vis_CoordSysSetObject(n, 2110, m.nodeids);
  // 101 is a valid node and comes first, yet no call may be counted: the ids are looked up before
  // coordinates are fetched for any of them.
  vis_CoordSysSetNodes(n, 0, 101, 999, 103);
  rec.Clear();
  vis_CoordSysResolve(n, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_CoordSysResolve", SYS_ERROR_VALUE, "id= 999"}));
  EXPECT_EQ(s_calls, 0);
  // Without the id table or grid function: reported, unresolved.
  CS bare;
  vis_CoordSysSetNodes(bare, 0, 101, 102, 103);
  vis_CoordSysResolve(bare, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(rec.Last().code, SYS_ERROR_NULLOBJECT);
  vis_GridFunEnd(counting);
}

TEST(vis_CoordSys, SurfacesProjectionInterpolationAndMoves)
{
  CS cs;
  vis_CoordSysDef(cs, 2);
  vis_CoordSysSetSurfacedv(cs, 1, 2.0);  // the cylinder r = 2
  int flag = -1;
  const double on[3] = {0, 2, 7}, off[3] = {0, 2.1, 7}, radial[3] = {0, 1, 0}, axial[3] = {0, 0, 1};
  // The null pointer leaves out the direction test, so position alone decides. With a direction
  // given, it must also be along the surface normal: at (0, 2, 7) the radial y passes and the
  // axial z, which is tangent, fails.
  vis_CoordSysOnSurfacedv(cs, 1.0, on, nullptr, &flag);
  EXPECT_EQ(flag, 1);
  vis_CoordSysOnSurfacedv(cs, 1.0, off, nullptr, &flag);
  EXPECT_EQ(flag, 0);
  vis_CoordSysOnSurfacedv(cs, 1.0, on, radial, &flag);
  EXPECT_EQ(flag, 1);
  vis_CoordSysOnSurfacedv(cs, 1.0, on, axial, &flag);
  EXPECT_EQ(flag, 0);
  double proj[3];
  // Only the coordinate that defines the surface changes: r goes from 2.1 to 2 while the angle and
  // z = 7 stay.
  vis_CoordSysProjectdv(cs, off, proj);
  ExpectNear(proj, on, 3, 1e-12, "projection");
  // A rectangular plane x = 0 measures against the reference length.
  vis_CoordSysDef(cs, 1);
  vis_CoordSysSetSurfacedv(cs, 1, 0.0);
  const double plane[3] = {1e-5, 3, 4};
  // The same offset of 1e-5 passes against a length of 1 and fails against 0.01, where it is a
  // thousand times the former share divided by ten: 1e-3 of the length.
  vis_CoordSysOnSurfacedv(cs, 1.0, plane, nullptr, &flag);
  EXPECT_EQ(flag, 1);
  vis_CoordSysOnSurfacedv(cs, 0.01, plane, nullptr, &flag);
  EXPECT_EQ(flag, 0);
  // The apex lies on every cone.
  vis_CoordSysDef(cs, 4);
  vis_CoordSysSetSurfacedv(cs, 2, 30.0);
  // The second point is 30 degrees off the z axis, as tan 30 = 1 / sqrt(3). The apex has no angle
  // of its own, so comparing angles alone would reject it.
  const double apex[3] = {0, 0, 0}, cone[3] = {1, 0, std::sqrt(3.0)};
  vis_CoordSysOnSurfacedv(cs, 1.0, apex, nullptr, &flag);
  EXPECT_EQ(flag, 1);
  vis_CoordSysOnSurfacedv(cs, 1.0, cone, nullptr, &flag);
  EXPECT_EQ(flag, 1);
  ErrorRecorder rec;
  // The direction is one of the three coordinates, so 4 is refused, and the surface set before, 30
  // degrees on coordinate 2, must survive.
  vis_CoordSysSetSurface(cs, 4, 1.0f);
  EXPECT_EQ(rec.Last(), (Report{"vis_CoordSysSetSurface", SYS_ERROR_VALUE, "idir= 4"}));
  int idir = 0;
  double value = 0;
  vis_CoordSysGetSurfacedv(cs, &idir, &value);
  EXPECT_EQ(idir, 2);
  EXPECT_EQ(value, 30.0);

  // Angles more than half a turn apart are unwrapped, in the input too.
  vis_CoordSysDef(cs, 2);
  // Two points stored one after the other, not const because the call rewrites the second angle.
  // 10 becomes 370, and halfway from 350 is 360 rather than 180. The result is not folded back to
  // 0.
  double two[6] = {1, 350, 0, 3, 10, 4}, mid[3];
  vis_CoordSysInterpdv(cs, two, 0.5, mid);
  EXPECT_EQ(Doubles(mid, mid + 3), (Doubles{2, 360, 2}));
  EXPECT_EQ(two[4], 370.0);
  double rect[6] = {0, 350, 0, 0, 10, 0};
  vis_CoordSysDef(cs, 1);
  // The factor is the weight of the first point: 0.25 * 350 + 0.75 * 10 = 95. In a rectangular
  // system the second coordinate is a length, so the gap of 340 is not unwrapped.
  vis_CoordSysInterpdv(cs, rect, 0.25, mid);
  EXPECT_EQ(mid[1], 95.0);

  // A move changes the transformation only; a definition call undoes it.
  const double d[3] = {1, 2, 3}, turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  // From origin zero and global axes, the displacement comes out with its sign reversed and the
  // triad as the transpose of turn.
  vis_CoordSysMovedv(cs, d, turn);
  double origin[3], t[9];
  vis_CoordSysGetOriginTriaddv(cs, origin, t);
  EXPECT_EQ(Doubles(origin, origin + 3), (Doubles{-1, -2, -3}));
  EXPECT_EQ(Doubles(t, t + 9), (Doubles{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  vis_CoordSysDef(cs, 1);
  vis_CoordSysGetOriginTriaddv(cs, origin, t);
  EXPECT_EQ(origin[0], 0.0);
}

TEST(vis_CoordSys, NamesObjectsCopiesAndListing)
{
  CS cs;
  // Room for 80 characters and the terminator. Longer names are cut to 80, so a smaller buffer
  // could be overrun.
  char name[81];
  vis_CoordSysGetName(cs, name);
  EXPECT_STREQ(name, "");
  const std::string longname(100, 'n');
  vis_CoordSysSetName(cs, longname.c_str());
  vis_CoordSysGetName(cs, name);
  EXPECT_EQ(std::string(name), longname.substr(0, 80));
  ErrorRecorder rec;
  vis_CoordSysSetObject(cs, 2080, nullptr);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_CoordSysSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= 2080"}));
  // Starts as a non-null pointer so that the null found below proves that the getter wrote it when
  // no property set is attached.
  void* obj = &rec;
  vis_CoordSysGetObject(cs, 2070, &obj);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_CoordSysGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= 2070"}));
  vis_CoordSysGetObject(cs, 1060, &obj);
  EXPECT_EQ(obj, nullptr);

  // A copy takes a property set of its own, freed with it. The axes of a
  // quarter turn about z are listed as columns.
  vsy_PropSet* props = vsy_PropSetBegin();
  vsy_PropSetInteger(props, "LAYER", 3);
  vis_CoordSysSetObject(cs, 1060, props);
  vis_CoordSysSetId(cs, 12);
  vis_CoordSysSetName(cs, "CYL");
  vis_CoordSysDef(cs, 2);
  const double o[3] = {1, 2, 3}, rot[3] = {0, 0, 90};
  vis_CoordSysSetOriginRotAngdv(cs, o, rot);
  vis_CoordSysSetSurfacedv(cs, 1, 2.5);
  {
    // The inner scope ends the copy while cs and props are still in use. The copy must therefore
    // free its own set and leave props alone.
    CS copy;
    vis_CoordSysCopy(copy, cs);
    vis_CoordSysGetObject(copy, 1060, &obj);
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(obj, props);
    int layer = 0;
    vsy_PropSetGetInteger(static_cast<vsy_PropSet*>(obj), "LAYER", &layer);
    EXPECT_EQ(layer, 3);
    EXPECT_EQ(copy.Listing(), cs.Listing());
  }
  // Copying a system onto itself must keep everything, including the attached set. The listing
  // that follows would show any field lost. It has ierr at 3 because the refused object types were
  // never read back with vis_CoordSysError, and resolve at 1 because an origin with angles needs
  // no resolving.
  vis_CoordSysCopy(cs, cs);
  EXPECT_EQ(cs.Listing(),
            "\n CoordSys Object:\n"
            " ierr     = 3\n"
            " type     = 2\n"
            " iop      = 0\n"
            " resolve  = 1\n"
            " cid      = 12\n"
            " name     = CYL\n"
            "Origin\n"
            "         1.000000         2.000000         3.000000\n"
            "\n"
            "Triad\n"
            "         0.000000         1.000000        -0.000000\n"
            "        -1.000000         0.000000         0.000000\n"
            "         0.000000         0.000000         1.000000\n"
            " idirs    = 1\n"
            " xcs      = 2.500000e+00\n");
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  // A new definition by points takes the place of the resolved one, so the resolve mark falls back
  // to 0 until vis_CoordSysResolve runs again.
  vis_CoordSysSetPointsdv(cs, 3, a, b, c, 4);
  const std::string points = cs.Listing();
  EXPECT_NE(points.find(" resolve  = 0\n"), std::string::npos);
  EXPECT_NE(points.find(" rcid   = 4\n A,         0.000000         0.000000         0.000000\n"
                        " B,         1.000000         0.000000         0.000000\n"),
            std::string::npos);
  vis_CoordSysSetNodes(cs, 1, 5, 6, 7);
  EXPECT_NE(cs.Listing().find(" gid[0] = 5\n gid[1] = 6\n gid[2] = 7\n"), std::string::npos);
  vis_CSystem* csys = nullptr;
  vis_CoordSysGetCSystem(cs, &csys);
  EXPECT_NE(csys, nullptr);
  vsy_PropSetEnd(props);
  // Ending a null handle must be accepted without effect.
  vis_CoordSysEnd(nullptr);
}

}  // namespace vis_coordsys_test
