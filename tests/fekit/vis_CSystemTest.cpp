// The coordinate-frame record: conversions of every type both ways, local
// frames, the setters and the float forms, and the printed form.
#include "vis/vis_CSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kCsPi = 3.141592653589793;

// Owns one record for the length of a scope: the constructor's initializer begins it and the
// destructor ends it, even when a failed assertion leaves the test early. Tests hand on only the
// pointer p, so a single owner ends the record.
struct CsRecord {
  vis_CSystem* p = vis_CSystemBegin();
  ~CsRecord() { vis_CSystemEnd(p); }
};

// Compares three components with an absolute tolerance. EXPECT is used, not ASSERT, so one bad
// conversion shows each of its wrong components.
void ExpectNear3(const double* got, const double* want, const char* what, double tol = 1e-12)
{
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " [" << k << "]";
}

// Conversions: the record set to a type (identity triad unless given), one
// point through ToLocal or ToGlobal, and the result.
TEST(CSystem, ConversionTable)
{
  // With toLocal set, in is a global point and want its local coordinates; otherwise the roles
  // swap. A degrees value of 1 gives angles in degrees, 0 in radians. Lengths are unaffected by
  // that flag.
  struct Case {
    const char* what;
    int type;
    double radius;
    int degrees;
    bool toLocal;
    double in[3];
    double want[3];
  };
  // A quarter turn in radians, so 3 * h is the radian form of the 270 degrees expected for -y.
  const double h = kCsPi / 2;
  // The rows pin the component order of each type. Type 2 is radius, angle, z; type 3 is radius,
  // angle, elevation above the xy plane; type 4 is radius, angle from +z, angle in the xy plane.
  // Type 5 measures its first component from a ring of the set radius, so 1 with radius 10 gives x
  // = 11. Type 6 is z, angle, radius, with +x at 90 and -x at 270.
  const Case cases[] = {
      {"new record, degrees", 1, 1.0, 1, false, {3, 4, 5}, {3, 4, 5}},
      {"new record, radians", 1, 1.0, 0, true, {3, 4, 5}, {3, 4, 5}},
      {"cylindrical +y", 2, 1.0, 1, true, {0, 2, 7}, {2, 90, 7}},
      {"cylindrical -y lies in [0, 360)", 2, 1.0, 1, true, {0, -2, 7}, {2, 270, 7}},
      {"cylindrical -y in radians", 2, 1.0, 0, true, {0, -2, 7}, {2, 3 * h, 7}},
      {"cylindrical on the axis", 2, 1.0, 1, true, {0, 0, 3}, {0, 0, 3}},
      {"cylindrical to global", 2, 1.0, 1, false, {2, 90, 7}, {0, 2, 7}},
      {"spherical elevation", 3, 1.0, 1, true, {0, 0, 5}, {5, 0, 90}},
      {"spherical -y", 3, 1.0, 1, true, {0, -1, 0}, {1, 270, 0}},
      {"spherical at the origin", 3, 1.0, 1, true, {0, 0, 0}, {0, 0, 0}},
      {"spherical to global", 3, 1.0, 0, false, {2, h, 0}, {0, 2, 0}},
      {"polar form on +z", 4, 1.0, 1, true, {0, 0, 5}, {5, 0, 0}},
      {"polar form on +x", 4, 1.0, 1, true, {1, 0, 0}, {1, 90, 0}},
      {"polar form at the origin", 4, 1.0, 1, true, {0, 0, 0}, {0, 0, 0}},
      {"polar form -y is not shifted", 4, 1.0, 1, true, {0, -1, 0}, {1, 90, -90}},
      {"polar form to global", 4, 1.0, 1, false, {1, 90, 0}, {1, 0, 0}},
      {"toroidal to global", 5, 10.0, 1, false, {1, 0, 0}, {11, 0, 0}},
      {"toroidal on the ring", 5, 10.0, 1, true, {10, 0, 0}, {0, 0, 0}},
      {"toroidal -y is not shifted", 5, 10.0, 1, true, {0, -11, 0}, {1, -90, 0}},
      {"axial-first to global", 6, 1.0, 1, false, {3, 90, 2}, {2, 0, 3}},
      {"axial-first back", 6, 1.0, 1, true, {2, 0, 3}, {3, 90, 2}},
      {"axial-first -x", 6, 1.0, 1, true, {-2, 0, 3}, {3, 270, 2}},
  };
  // Each row gets its own record because the radius outlives a change of type: a shared one would
  // carry the toroidal rows' 10 into later rows.
  for (const Case& c : cases) {
    CsRecord r;
    vis_CSystemDef(r.p, c.type);
    vis_CSystemSetRadiusdv(r.p, c.radius);
    double out[3];
    if (c.toLocal)
      vis_CSystemToLocaldv(r.p, c.degrees, c.in, out);
    else
      vis_CSystemToGlobaldv(r.p, c.degrees, c.in, out);
    ExpectNear3(out, c.want, c.what);
  }
}

// A moved and turned frame converts both ways for every type and angle unit.
TEST(CSystem, RoundTripsInATurnedFrame)
{
  // The differences a - o = (1, 1, 0.5) and b - o = (-1, 2, 1) are not parallel, so the three
  // points determine a full frame. Parallel ones would leave an axis undefined and no way back to
  // g.
  const double o[3] = {1, -2, 3}, a[3] = {2, -1, 3.5}, b[3] = {0, 0, 4};
  const double g[3] = {4.5, 1.25, -2};
  for (int type = 1; type <= 6; ++type)
    for (int degrees = 0; degrees <= 1; ++degrees) {
      CsRecord r;
      vis_CSystemSetPointsdv(r.p, 0, type, o, a, b);
      vis_CSystemSetRadiusdv(r.p, 0.75);
      double c[3], back[3];
      vis_CSystemToLocaldv(r.p, degrees, g, c);
      vis_CSystemToGlobaldv(r.p, degrees, c, back);
      // The tolerance is wider than the default since the rounding of two conversions adds up. The
      // temporary string lives until the call returns, so its c_str() stays valid.
      ExpectNear3(back, g, ("type " + std::to_string(type)).c_str(), 1e-11);
    }
}

// The other operations, one case each: setters, frames, rotation, factors
// and the float forms.
TEST(CSystem, OperationTable)
{
  struct Case {
    const char* what;
    std::function<void(vis_CSystem*)> check;
  };
  // Returns the nine values of the local frame at x, one axis per row. The buffer is static, so
  // the pointer stays valid after the return, but the next call overwrites what it points to.
  auto frame = [](vis_CSystem* p, const double* x) {
    static double l[9];
    vis_CSystemLocalFramedv(p, x, l);
    return l;
  };
  // Copies the record's triad, one axis per row, into a static buffer. The pointer shows the state
  // at the time of the call, and a later change to the record needs another call to be seen.
  auto triad = [](vis_CSystem* p) {
    static double t[9];
    double o[3];
    int type = 0;
    vis_CSystemGetOriginTriaddv(p, &type, o, t);
    return t;
  };
  const double ident[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Case cases[] = {
      {"new record",
       [&](vis_CSystem* p) {
         int type = 0;
         double o[3], t[9];
         vis_CSystemGetOriginTriaddv(p, &type, o, t);
         EXPECT_EQ(type, 1);
         for (int k = 0; k < 9; ++k) EXPECT_EQ(t[k], ident[k]);
         EXPECT_EQ(vis_CSystemError(p), 0);
       }},
      {"local frame of type 2 on its axis, 3 and 4 at the origin is the triad",
       [&](vis_CSystem* p) {
         // A quarter turn about z: local axis 1 is global +y and local axis 2 is global -x. A
         // result that fell back to the identity instead of the record's own triad would fail.
         const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
         const double o[3] = {1, 1, 1};
         // The second number is the offset along axis 3. Type 2 has no radial direction anywhere
         // on that axis, so 5 above the origin will do, while types 3 and 4 are tried at the
         // origin itself.
         const std::pair<int, double> at[] = {{2, 5.0}, {3, 0.0}, {4, 0.0}};
         for (auto [type, z] : at) {
           vis_CSystemSetOriginTriaddv(p, type, o, turned);
           const double x[3] = {1, 1, 1 + z};
           const double* l = frame(p, x);
           for (int k = 0; k < 9; ++k) EXPECT_EQ(l[k], turned[k]) << type;
         }
       }},
      {"local frame of type 2 off the axis",
       [&](vis_CSystem* p) {
         vis_CSystemDef(p, 2);
         // The point lies at 90 degrees, so the radial row is +y and the tangential row -x. The
         // small tolerance allows for rounding in the normalised directions.
         const double x[3] = {0, 3, 1};
         const double* l = frame(p, x);
         const double want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
         for (int k = 0; k < 9; ++k) EXPECT_NEAR(l[k], want[k], 1e-15) << k;
       }},
      {"local frame of type 5 on the ring is the triad",
       [&](vis_CSystem* p) {
         vis_CSystemDef(p, 5);
         vis_CSystemSetRadiusdv(p, 10);
         // With radius 10 this point has distance 0 from the ring, so there is no radial direction
         // to normalise.
         const double x[3] = {10, 0, 0};
         const double* l = frame(p, x);
         for (int k = 0; k < 9; ++k) EXPECT_EQ(l[k], ident[k]);
       }},
      {"local frame on the polar axis has zero rows",
       [&](vis_CSystem* p) {
         vis_CSystemDef(p, 3);
         // The radial row is +z here, but the angle about the axis is undefined, so the other two
         // rows come out zero. A caller can't count on an orthonormal frame at such a point.
         const double x[3] = {0, 0, 2};
         const double* l = frame(p, x);
         EXPECT_EQ(l[2], 1.0);
         for (int k = 3; k < 9; ++k) EXPECT_EQ(l[k], 0.0) << k;
       }},
      {"rotation about axis 3 turns x toward y",
       [&](vis_CSystem* p) {
         // The angle is in radians whatever unit the conversions use, and axes count from 1.
         vis_CSystemRotatedv(p, kCsPi / 2, 3);
         const double* t = triad(p);
         const double want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
         for (int k = 0; k < 9; ++k) EXPECT_NEAR(t[k], want[k], 1e-15) << k;
         vis_CSystemRotatedv(p, 1.0, 7);  // another axis leaves the triad
         for (int k = 0; k < 9; ++k) EXPECT_NEAR(t[k], want[k], 1e-15) << k;
       }},
      {"two points, type 2: z along b - a, seed axis 1",
       [&](vis_CSystem* p) {
         const double a[3] = {0, 0, 0}, b[3] = {0, 0, 5};
         vis_CSystemSetTwoPointsdv(p, 2, a, b);
         const double* t = triad(p);
         for (int k = 0; k < 9; ++k) EXPECT_EQ(t[k], ident[k]) << k;
       }},
      {"two points, type 1: origin 0, x toward a",
       [&](vis_CSystem* p) {
         // Type 1 takes both points as directions from the global origin: a gives row 1 as (0, 1,
         // 0) and b gives row 2 as (-1, 0, 0).
         const double a[3] = {0, 2, 0}, b[3] = {-1, 0, 0};
         vis_CSystemSetTwoPointsdv(p, 1, a, b);
         int type = 0;
         double o[3], t[9];
         vis_CSystemGetOriginTriaddv(p, &type, o, t);
         const double want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
         for (int k = 0; k < 9; ++k) EXPECT_NEAR(t[k], want[k], 1e-15) << k;
         EXPECT_EQ(o[0] + o[1] + o[2], 0.0);
       }},
      {"two points with no direction give zero axes",
       [&](vis_CSystem* p) {
         // Equal points give b - a = 0. The exact comparison with 0 also rules out NaN from
         // dividing by a zero length.
         const double a[3] = {1, 2, 3};
         vis_CSystemSetTwoPointsdv(p, 2, a, a);
         const double* t = triad(p);
         for (int k = 0; k < 9; ++k) EXPECT_EQ(t[k], 0.0) << k;
       }},
      {"setters keep the radius; translate moves the origin only",
       [&](vis_CSystem* p) {
         // The radius is set first and must survive the setter. The origin (1, 2, 3) moves to (2,
         // 3, 4), and local (0, 0, 0) is the ring point 4 along x, which gives (6, 3, 4).
         vis_CSystemSetRadiusdv(p, 4);
         const double o[3] = {1, 2, 3};
         vis_CSystemSetOrigindv(p, 5, o);
         vis_CSystemTranslatedv(p, 1, 1, 1);
         const double c[3] = {0, 0, 0};
         double g[3];
         vis_CSystemToGlobaldv(p, 1, c, g);
         const double want[3] = {6, 3, 4};
         ExpectNear3(g, want, "translated toroidal");
       }},
      {"float points and float flush",
       [&](vis_CSystem* p) {
         const float o[3] = {0, 0, 0}, a[3] = {0, 0, 2}, b[3] = {1, 0, 0};
         // Here a - o = (0, 0, 2) supplies axis 3 and b - o = (1, 0, 0) axis 1, hence the ones at
         // t[8] and t[0].
         vis_CSystemSetPoints(p, 2, 1, o, a, b);
         const double* t = triad(p);
         EXPECT_EQ(t[8], 1.0);
         EXPECT_EQ(t[0], 1.0);
         // 1e-40f is below the smallest normal float, about 1.18e-38, and must read back as
         // exactly 0. The same holds for 1e-38f in the conversion below.
         const float tiny[9] = {1, 1e-40f, 0, 0, 1, 0, 0, 0, 1};
         vis_CSystemSetOriginTriad(p, 1, o, tiny);
         int type = 0;
         float fo[3], ft[9];
         vis_CSystemGetOriginTriad(p, &type, fo, ft);
         EXPECT_EQ(ft[1], 0.0f);
         const float x[3] = {1e-38f, 2, 3};
         float c[3];
         vis_CSystemToLocal(p, 1, x, c);
         EXPECT_EQ(c[0], 0.0f);
       }},
      {"angle factors by type",
       [&](vis_CSystem* p) {
         // The factors are reciprocals of the lengths that scale each angle: 1/2 from the first
         // component, 1/4 from the third for type 6, and 1/(10 + 2) = 1/12 for the type 5 angle
         // around the ring.
         const float c[3] = {2, 30, 4};
         const struct {
           int type;
           float want[3];
         } rows[] = {{1, {1, 1, 1}},       {2, {1, 0.5f, 1}},         {3, {1, 0.5f, 0.5f}},
                     {4, {1, 0.5f, 0.5f}}, {5, {1, 1.0f / 12, 0.5f}}, {6, {1, 0.25f, 1}}};
         // Set once ahead of the loop, since changing the type keeps the radius; the type 5 row
         // depends on it.
         vis_CSystemSetRadiusdv(p, 10);
         for (const auto& row : rows) {
           vis_CSystemDef(p, row.type);
           float f[3];
           vis_CSystemAngleFactors(p, c, f);
           for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(f[k], row.want[k]) << row.type;
         }
         // At radius 0 the reciprocal doesn't exist, and the factor is 1 instead of infinity.
         const float zero[3] = {0, 0, 0};
         float f[3];
         vis_CSystemDef(p, 3);
         vis_CSystemAngleFactors(p, zero, f);
         EXPECT_EQ(f[1], 1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CsRecord r;
    c.check(r.p);
  }
}

TEST(CSystem, PrintGoldenText)
{
  CsRecord r;
  const double o[3] = {1.5, -2, 0};
  // The axes are rows in this array but columns in the printed text: row 1, (0, 1, 0), appears as
  // the first number of the three printed lines.
  const double t[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CSystemSetOriginTriaddv(r.p, 2, o, t);
  testing::internal::CaptureStdout();
  vis_CSystemPrint(r.p);
  // Pushes text still held in the stdio buffer into the capture before it is read.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n CSystem Object:\n\n type = 2\n\nOrigin\n"
            "         1.500000        -2.000000         0.000000\n\nTriad\n"
            "         0.000000        -1.000000         0.000000\n"
            "         1.000000         0.000000         0.000000\n"
            "         0.000000         0.000000         1.000000\n");
}

}  // namespace
