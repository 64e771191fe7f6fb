// Analytic surfaces: profiles, swept profiles and primitives in both
// precisions, the refusals in their check order, redefinition and the
// listings.
#include "vis/vis_ASurf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KitTestSupport.h"

namespace vis_asurf_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one surface for the length of a test: vis_ASurfBegin makes it and the destructor hands it
// to vis_ASurfEnd. Copying is deleted because a second owner would end the same surface twice. The
// conversion lets an AS stand directly where a vis_ASurf* is expected.
struct AS {
  vis_ASurf* p = vis_ASurfBegin();
  AS() = default;
  AS(const AS&) = delete;
  AS& operator=(const AS&) = delete;
  ~AS() { vis_ASurfEnd(p); }
  operator vis_ASurf*() const { return p; }
};

// The capture must be alive before vis_ASurfPrint runs, since it collects what is printed. The
// callers compare the whole text, so spacing and the order of the lines count too.
std::string Listing(vis_ASurf* p)
{
  kittest::PrintCapture capture;
  vis_ASurfPrint(p);
  return capture.Text();
}

// Copies n doubles, so x must point to at least that many. As a vector they compare in one exact
// check, with no tolerance.
std::vector<double> V(const double* x, int n = 3)
{
  return std::vector<double>(x, x + n);
}

// A is the origin and B and C lie one unit along x and y, so a-b and a-c are neither zero nor
// parallel and pass the point checks. The refusal cases break this by passing A twice.
const double A[3] = {0, 0, 0}, B[3] = {1, 0, 0}, C[3] = {0, 1, 0};

TEST(vis_ASurf, ProfilePointsAndSegments)
{
  AS s;
  vis_ASurfDef(s, ASURF_SEGMENT_RULE);
  ErrorRecorder spy;
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0.5, 0}, p3[3] = {2, 0, 0.25};
  // Ids must arrive as 1, 2, 3 without gaps or repeats. Here nothing is stored yet, so 2 comes too
  // early; further down a second 2 is refused with the same message.
  vis_ASurfSetPointdv(s, 2, p2);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetPointdv", 1, "id= 2 not in strict ascending order"}));
  vis_ASurfSetPointdv(s, 1, p1);
  vis_ASurfSetPointdv(s, 2, p2);
  // The refused repeat must not overwrite point 2: the listing below still shows 1, 0.5, 0 and not
  // the values of p3.
  vis_ASurfSetPointdv(s, 2, p3);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetPointdv", 1, "id= 2 not in strict ascending order"}));
  // 0.1f has no exact binary value and differs from the double 0.1, so the later check against
  // double(0.1f) shows that the float was widened unchanged.
  const float f3[3] = {2, 0, 0.1f};
  vis_ASurfSetPoint(s, 3, f3);

  const int line[2] = {1, 2}, arc[3] = {2, 3, 9};  // point 9 never set
  vis_ASurfSetSegment(s, 1, ASURF_SEG_LINE, line);
  // Accepted although only three points exist: a segment keeps its point ids without looking them
  // up, and both the getter and the listing give the 9 back.
  vis_ASurfSetSegment(s, 2, ASURF_SEG_CIRCLE, arc);
  // Id 3 is the next one in order, so only the type can be the reason for this refusal. Nothing is
  // stored, which is why id 4 then leaves a gap and the count stays at 2.
  vis_ASurfSetSegment(s, 3, 4, arc);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetSegment", 2, "type= 4"}));
  vis_ASurfSetSegment(s, 4, ASURF_SEG_LINE, line);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetSegment", 1, "id= 4 not in strict ascending order"}));
  int n = 0, type = 0, ix[3] = {0, 0, 0};
  vis_ASurfNumPoints(s, &n);
  EXPECT_EQ(n, 3);
  vis_ASurfNumSegments(s, &n);
  EXPECT_EQ(n, 2);
  vis_ASurfGetSegment(s, 2, &type, ix);
  EXPECT_EQ(std::vector<int>({type, ix[0], ix[1], ix[2]}), std::vector<int>({2, 2, 3, 9}));
  // A line has two point ids and an arc three, so only the first two entries are compared here;
  // ix[2] may still hold a value from the arc.
  vis_ASurfGetSegment(s, 1, &type, ix);
  EXPECT_EQ(std::vector<int>({type, ix[0], ix[1]}), std::vector<int>({1, 1, 2}));

  // Float in comes back exactly in double; double in comes back rounded.
  double d[3];
  float f[3];
  vis_ASurfGetPointdv(s, 3, d);
  EXPECT_EQ(d[2], double(0.1f));
  vis_ASurfGetPoint(s, 2, f);
  EXPECT_EQ(f[1], 0.5f);
  vis_ASurfGetPoint(s, 4, f);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfGetPoint", 1, "id= 4 not defined"}));

  vis_ASurfSetSegmentRuledv(s, A, B, C);
  vis_ASurfSetFilletd(s, 0.125);
  vis_ASurfSetName(s, "die");
  EXPECT_EQ(Listing(s),
            "\n ASurf Object:\n"
            " type    = 2\n"
            " name     = die\n"
            " numpnt: 3\n"
            " pt[1]: 0.000000e+00, 0.000000e+00, 0.000000e+00\n"
            " pt[2]: 1.000000e+00, 5.000000e-01, 0.000000e+00\n"
            " pt[3]: 2.000000e+00, 0.000000e+00, 1.000000e-01\n"
            " numseg: 2\n"
            " segment[1]: type= 1, ix= 1, 2\n"
            " segment[2]: type= 2, ix= 2, 3, 9\n"
            " fillet radius= 1.250000e-01\n"
            " a: 0.000000e+00, 0.000000e+00, 0.000000e+00\n"
            " b: 1.000000e+00, 0.000000e+00, 0.000000e+00\n"
            " c: 0.000000e+00, 1.000000e+00, 0.000000e+00\n");

  // A bad type keeps everything; a new definition drops the profile and
  // the name.
  spy.Clear();
  // Both calls return with code 2 before anything is dropped, so the type and the three points can
  // still be read below.
  vis_ASurfDef(s, 0);
  vis_ASurfDef(s, 11);
  EXPECT_EQ(spy.All(),
            (std::vector<Report>{{"vis_ASurfDef", 2, "type= 0"}, {"vis_ASurfDef", 2, "type= 11"}}));
  vis_ASurfInq(s, &type);
  vis_ASurfNumPoints(s, &n);
  // Packs two results into one number: type 2 and 3 points give 2 * 10 + 3 = 23.
  EXPECT_EQ(type * 10 + n, 23);
  vis_ASurfDef(s, ASURF_SEGMENT);
  vis_ASurfNumPoints(s, &n);
  char name[81];
  vis_ASurfGetName(s, name);
  // Starts at -1 so that a getter which writes nothing would show. The expected 0 means that the
  // fillet radius of 0.125 went with the old definition.
  double r = -1;
  vis_ASurfGetFilletd(s, &r);
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(r, 0);
}

// Runs the same calls on a surface without a type and on a plane; both must give the same message
// and leave the same code in vis_ASurfError.
TEST(vis_ASurf, WrongTypeRefusals)
{
  AS s;
  double a[3], b[3], c[3], x = 0, y = 0, z = 0;
  float fa[3], fb[3], fc[3], fx = 0;
  int type = 0, ix[3];
  // Pairs each call with the report it must cause. Code 8 stands for a call that does not suit the
  // type; vis_ASurfGetSegment differs and reports the missing id with code 1. The lambdas capture
  // by reference, so the surface and buffers above must outlive the table.
  const std::vector<std::pair<std::function<void()>, Report>> calls = {
      {[&] { vis_ASurfSetPointdv(s, 1, A); }, {"vis_ASurfSetPointdv", 8, "Invalid type"}},
      {[&] { vis_ASurfGetPoint(s, 1, fa); }, {"vis_ASurfGetPoint", 8, "Invalid type"}},
      {[&] { vis_ASurfSetSegment(s, 1, 1, ix); }, {"vis_ASurfSetSegment", 8, "Invalid type"}},
      {[&] { vis_ASurfGetSegment(s, 1, &type, ix); },
       {"vis_ASurfGetSegment", 1, "id= 1 not defined"}},
      {[&] { vis_ASurfSetSegmentRuledv(s, A, B, C); },
       {"vis_ASurfSetSegmentRuledv", 8, "type not SEGMENT_RULE"}},
      {[&] { vis_ASurfGetSegmentRev(s, fa, fb, fc); },
       {"vis_ASurfGetSegmentRev", 8, "type not SEGMENT_REV"}},
      {[&] { vis_ASurfSetPlanedv(s, A, B, C, 1, 1); },
       {"vis_ASurfSetPlanedv", 8, "type not PLANE"}},
      {[&] { vis_ASurfGetBoxdv(s, a, b, c, &x, &y, &z); },
       {"vis_ASurfGetBoxdv", 8, "type not BOX"}},
      {[&] { vis_ASurfGetSphere(s, fa, &fx); }, {"vis_ASurfGetSphere", 8, "type not SPHERE"}},
      {[&] { vis_ASurfSetCylinderdv(s, A, B, C, 1, 1); },
       {"vis_ASurfSetCylinderdv", 8, "type not CYLINDER"}},
      {[&] { vis_ASurfGetConedv(s, a, b, c, &x, &y, &z); },
       {"vis_ASurfGetConedv", 8, "type not CONE"}},
  };
  // A new surface has no type; a plane has neither points nor a profile.
  for (int t : {0, ASURF_PLANE}) {
    // The first pass, with t = 0, skips the definition and so tests the surface just as
    // vis_ASurfBegin returns it.
    if (t) vis_ASurfDef(s, t);
    for (const auto& c : calls) {
      // On a plane this call is valid and would be accepted, so it is left out of the second pass.
      if (t == ASURF_PLANE && c.second.message == "type not PLANE") continue;
      // A new recorder for each call keeps a report of the previous call from being taken for this
      // one.
      ErrorRecorder spy;
      c.first();
      EXPECT_EQ(spy.Last(), c.second) << t;
      EXPECT_EQ(vis_ASurfError(s), c.second.code) << t;
    }
  }
}

TEST(vis_ASurf, PrimitivesAndTheirChecks)
{
  // far is twice B, so a-b and a-c share a direction. tiny differs from A, but its squared length
  // of 1e-400 is below the smallest double and becomes 0, so the points count as equal and the
  // report reads a = b.
  const double far[3] = {2, 0, 0}, tiny[3] = {1e-200, 0, 0};
  // Several cases break more than one rule at once to fix the order of the checks: sizes come
  // before points, and length before width. The cone case with null points relies on this, since
  // its radii are refused before the points matter.
  struct Case {
    const char* what;
    int type;
    std::function<void(vis_ASurf*)> set;
    Report expect;
  } const cases[] = {
      {"plane length",
       ASURF_PLANE,
       [](vis_ASurf* s) { vis_ASurfSetPlanedv(s, A, B, C, 0, -1); },
       {"vis_ASurfSetPlanedv", 1, "length= 0.000000e+00"}},
      {"plane width before points",
       ASURF_PLANE,
       [](vis_ASurf* s) { vis_ASurfSetPlanedv(s, A, A, A, 1, -1); },
       {"vis_ASurfSetPlanedv", 1, "width= -1.000000e+00"}},
      {"a = b",
       ASURF_PLANE,
       [](vis_ASurf* s) { vis_ASurfSetPlanedv(s, A, A, C, 1, 1); },
       {"vis_ASurfSetPlanedv", 1, "a = b"}},
      {"a = c",
       ASURF_BOX,
       [](vis_ASurf* s) { vis_ASurfSetBoxdv(s, A, B, A, 1, 1, 1); },
       {"vis_ASurfSetBoxdv", 1, "a = c"}},
      {"collinear",
       ASURF_CYLINDER,
       [&](vis_ASurf* s) { vis_ASurfSetCylinderdv(s, A, B, far, 1, 1); },
       {"vis_ASurfSetCylinderdv", 1, "a-b is parallel to a-c"}},
      {"underflowing length",
       ASURF_SEGMENT_REV,
       [&](vis_ASurf* s) { vis_ASurfSetSegmentRevdv(s, A, tiny, C); },
       {"vis_ASurfSetSegmentRevdv", 1, "a = b"}},
      {"box height",
       ASURF_BOX,
       [](vis_ASurf* s) { vis_ASurfSetBoxdv(s, A, B, C, 1, 1, 0); },
       {"vis_ASurfSetBoxdv", 1, "height= 0.000000e+00"}},
      {"sphere radius",
       ASURF_SPHERE,
       [](vis_ASurf* s) { vis_ASurfSetSpheredv(s, A, -2); },
       {"vis_ASurfSetSpheredv", 1, "radius= -2.000000e+00"}},
      {"cylinder radius first",
       ASURF_CYLINDER,
       [](vis_ASurf* s) { vis_ASurfSetCylinderdv(s, A, A, A, 0, 0); },
       {"vis_ASurfSetCylinderdv", 1, "radius= 0.000000e+00"}},
      {"cone r1",
       ASURF_CONE,
       [](vis_ASurf* s) { vis_ASurfSetConedv(s, A, B, C, 0, 1, 1); },
       {"vis_ASurfSetConedv", 1, "r1= 0.000000e+00, r2= 1.000000e+00"}},
      {"cone r2",
       ASURF_CONE,
       [](vis_ASurf* s) { vis_ASurfSetCone(s, nullptr, nullptr, nullptr, 1, 0, 1); },
       {"vis_ASurfSetCone", 1, "r1= 1.000000e+00, r2= 0.000000e+00"}},
      {"cone height",
       ASURF_CONE,
       [](vis_ASurf* s) { vis_ASurfSetConedv(s, A, B, C, 1, 1, -1); },
       {"vis_ASurfSetConedv", 1, "height= -1.000000e+00"}},
  };
  for (const auto& k : cases) {
    AS s;
    vis_ASurfDef(s, k.type);
    ErrorRecorder spy;
    k.set(s);
    EXPECT_EQ(spy.Last(), k.expect) << k.what;
    // Only the first failed check may report: a plane with length 0 and width -1 gives the length
    // message and no second one.
    EXPECT_EQ(spy.Count(), 1u) << k.what;
    EXPECT_EQ(vis_ASurfError(s), 1) << k.what;
    // Starts at -1, so the expected 0 must have been written by the query.
    int placed = -1;
    vis_ASurfInqPlaced(s, &placed);
    EXPECT_EQ(placed, 0) << k.what;
  }
}

// Only an accepted shape places a surface, and a redefinition drops it
// with the reference points, even where the old radius stays readable.
TEST(vis_ASurf, PlacedFromAnAcceptedShapeUntilRedefined)
{
  // One valid setter for each type. The sphere takes just a centre and a radius, the others three
  // reference points.
  struct Case {
    int type;
    std::function<void(vis_ASurf*)> set;
  } const cases[] = {
      {ASURF_SEGMENT_RULE, [](vis_ASurf* s) { vis_ASurfSetSegmentRuledv(s, A, B, C); }},
      {ASURF_SEGMENT_REV, [](vis_ASurf* s) { vis_ASurfSetSegmentRevdv(s, A, B, C); }},
      {ASURF_PLANE, [](vis_ASurf* s) { vis_ASurfSetPlanedv(s, A, B, C, 1, 2); }},
      {ASURF_BOX, [](vis_ASurf* s) { vis_ASurfSetBoxdv(s, A, B, C, 1, 2, 3); }},
      {ASURF_SPHERE, [](vis_ASurf* s) { vis_ASurfSetSpheredv(s, B, 0.5); }},
      {ASURF_CYLINDER, [](vis_ASurf* s) { vis_ASurfSetCylinderdv(s, A, B, C, 1, 2); }},
      {ASURF_CONE, [](vis_ASurf* s) { vis_ASurfSetConedv(s, A, B, C, 1, 0.5, 2); }},
  };
  for (const auto& k : cases) {
    AS s;
    int placed = -1;
    vis_ASurfDef(s, k.type);
    // A fillet radius is not a shape: the surface must still count as not placed after it.
    vis_ASurfSetFilletd(s, 0.25);
    vis_ASurfInqPlaced(s, &placed);
    EXPECT_EQ(placed, 0) << k.type;
    k.set(s);
    EXPECT_EQ(vis_ASurfError(s), 0) << k.type;
    vis_ASurfInqPlaced(s, &placed);
    EXPECT_EQ(placed, 1) << k.type;
    // The type is the same as before, yet the definition still takes the placement away; a change
    // of type is not needed for that.
    vis_ASurfDef(s, k.type);
    vis_ASurfInqPlaced(s, &placed);
    EXPECT_EQ(placed, 0) << k.type;
  }
}

TEST(vis_ASurf, PrimitivesStoreAndList)
{
  const float fa[3] = {0.1f, 0, 0}, fb[3] = {1, 0, 0}, fc[3] = {0, 1, 0};
  AS s;
  // Plane from floats: the doubles are exact.
  vis_ASurfDef(s, ASURF_PLANE);
  // The length is later compared with double(0.3f), because the double 0.3 is a different number
  // and would fail.
  vis_ASurfSetPlane(s, fa, fb, fc, 0.3f, 2);
  double a[3], b[3], c[3], l = 0, w = 0, h = 0;
  vis_ASurfGetPlanedv(s, a, b, c, &l, &w);
  EXPECT_EQ(V(a), (std::vector<double>{double(0.1f), 0, 0}));
  EXPECT_EQ(l, double(0.3f));
  // A surface that was never named lists its name as NULL.
  EXPECT_EQ(Listing(s),
            "\n ASurf Object:\n type    = 4\n name     = NULL\n"
            " a: 1.000000e-01, 0.000000e+00, 0.000000e+00\n"
            " b: 1.000000e+00, 0.000000e+00, 0.000000e+00\n"
            " c: 0.000000e+00, 1.000000e+00, 0.000000e+00\n"
            " length = 3.000000e-01\n width  = 2.000000e+00\n");

  // A box from doubles, then a plane on the same record: the dimensions
  // stay, the reference points are cleared.
  vis_ASurfDef(s, ASURF_BOX);
  vis_ASurfSetBoxdv(s, A, B, C, 0.1, 4, 5);
  float ff[3], fl = 0, fw = 0, fh = 0;
  // The same buffer serves for all three points because only the dimensions are checked here.
  vis_ASurfGetBox(s, ff, ff, ff, &fl, &fw, &fh);
  EXPECT_EQ(fl, 0.1f);
  EXPECT_EQ(fh, 5.0f);
  vis_ASurfDef(s, ASURF_PLANE);
  vis_ASurfGetPlanedv(s, a, b, c, &l, &w);
  EXPECT_EQ(V(b), (std::vector<double>{0, 0, 0}));
  // Length 0.1 and width 4 from the box give 0.1 * 10 + 4 = 5, while b, which was 1, 0, 0, now
  // reads as zeros.
  EXPECT_EQ(l * 10 + w, 5.0);

  vis_ASurfDef(s, ASURF_SPHERE);
  const double centre[3] = {1, 2, 3};
  vis_ASurfSetSpheredv(s, centre, 0.5);
  // The fillet and the sphere radius are kept apart: the getter returns 9 for the fillet while the
  // listing still shows r = 0.5.
  vis_ASurfSetFilletd(s, 9);
  double r = 0;
  vis_ASurfGetSpheredv(s, c, &r);
  EXPECT_EQ(V(c), V(centre));
  vis_ASurfGetFilletd(s, &r);
  EXPECT_EQ(r, 9);
  EXPECT_EQ(Listing(s),
            "\n ASurf Object:\n type    = 6\n name     = NULL\n"
            " c = 1.000000e+00, 2.000000e+00, 3.000000e+00\n r = 5.000000e-01\n");

  vis_ASurfDef(s, ASURF_CYLINDER);
  vis_ASurfSetCylinderdv(s, A, B, C, 7, 8);
  vis_ASurfGetCylinderdv(s, a, b, c, &r, &h);
  // Radius 7 and height 8 read as 78, so swapped outputs would give 87 and fail.
  EXPECT_EQ(r * 10 + h, 78);
  EXPECT_EQ(Listing(s),
            "\n ASurf Object:\n type    = 7\n name     = NULL\n"
            " a: 0.000000e+00, 0.000000e+00, 0.000000e+00\n"
            " b: 1.000000e+00, 0.000000e+00, 0.000000e+00\n"
            " c: 0.000000e+00, 1.000000e+00, 0.000000e+00\n"
            " height = 8.000000e+00\n");

  vis_ASurfDef(s, ASURF_CONE);
  vis_ASurfSetConedv(s, A, B, C, 1, 2, 3);
  double r1 = 0, r2 = 0;
  vis_ASurfGetConedv(s, a, b, c, &r1, &r2, &h);
  EXPECT_EQ(std::vector<double>({r1, r2, h}), std::vector<double>({1, 2, 3}));
  vis_ASurfSetName(s, "tip");
  // The listing of a cone ends after the name, so its radii and height are checked through the
  // getter above.
  EXPECT_EQ(Listing(s), "\n ASurf Object:\n type    = 8\n name     = tip\n");
}

}  // namespace vis_asurf_test
