// Exact orientation and segment-triangle predicates, and the floating-point
// environment bracket around them.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "KitTestSupport.h"
#include "PredPtr.h"

namespace vsy_pred_test {

using kittest::ErrorRecorder;
using kittest::Report;
using predtest::PredPtr;

// Reduces a determinant to -1, 0 or 1, because the tests pin down its sign and not its magnitude.
int Sign(double v)
{
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

TEST(vsy_Pred, OrientationSignIsExactWhereRoundingMisleads)
{
  // Nearly coplanar points whose plain double evaluation has the wrong sign
  // (or 0), with the sign of the exact determinant.
  struct Case {
    // The last two rows show the convention and the exactness. With d = b + c the four points are
    // coplanar and the answer must be exactly 0. With a, b, c counterclockwise in the plane z = 0
    // and d only 1e-300 above it, the answer must be 1, so a positive sign means d lies on the
    // side from which a, b, c run counterclockwise.
    double a[3], b[3], c[3], d[3];
    int sign;
  } const cases[] = {
      {{0.44883419042779327, 0.6089590190364036, 0.07320086745966803},
       {0.5119328306475491, 0.16496210364357322, 0.34205580615985787},
       {0.9332702121806375, 0.4216983544767443, 0.9620190834121097},
       {0.7240839347587285, 0.46999012806032325, 0.5900974122779536},
       -1},
      {{0.9502239496826584, 0.6549664637163287, 0.7397847477644152},
       {0.45664372220287475, 0.8709795011577717, 0.9518862208315222},
       {0.68057510106171, 0.5592717408566095, 0.3980696305556508},
       {0.6258520290402432, 0.6940223328486879, 0.6588345574700076},
       -1},
      {{0.6961967859078019, 0.26111519722936194, 0.36669979176117884},
       {0.1670420345343363, 0.7719379084020312, 0.532592397492879},
       {0.7790548913381772, 0.32966499504776237, 0.22304167310318512},
       {0.34839086042553236, 0.743170054087444, 0.359830883623896},
       1},
      {{0.21268979958796608, 0.30278007525157935, 0.12234988731910601},
       {0.7769325908604757, 0.9395046585509171, 0.6434579987843074},
       {0.36618328946068135, 0.25310783745968957, 0.13725460296530112},
       {0.591217209254574, 0.5635096053760145, 0.37721990589042553},
       1},
      {{0.24444649394189355, 0.9656667700587851, 0.30954791767795276},
       {0.35658391701398706, 0.001068914944922783, 0.3816266066125822},
       {0.474643627397186, 0.5027640063763996, 0.20098005420103215},
       {0.3021858460509616, 0.4765082400688834, 0.3453911322042678},
       -1},
      {{0, 0, 0}, {1, 1, 1}, {2, 3, 5}, {3, 4, 6}, 0},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25, 0.5, 1e-300}, 1},
  };
  PredPtr pred;
  for (const Case& k : cases) {
    EXPECT_EQ(Sign(vsy_PredOrient3d(pred, k.a, k.b, k.c, k.d)), k.sign);
    // Swapping two points flips the sign; a cyclic shift keeps it.
    EXPECT_EQ(Sign(vsy_PredOrient3d(pred, k.b, k.a, k.c, k.d)), -k.sign);
    // A cyclic shift of a, b, c amounts to two swaps, so the two sign flips cancel. For the
    // coplanar row, 0 has to survive both permutations.
    EXPECT_EQ(Sign(vsy_PredOrient3d(pred, k.b, k.c, k.a, k.d)), k.sign);
  }
}

TEST(vsy_Pred, SegmentAgainstTriangle)
{
  // A right triangle in the plane z = 0. The expected locations number its corners 1 to 3 in this
  // order, and its edges 1 (y = 0), 2 (x + y = 1) and 3 (x = 0).
  const double tri[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    double s[2][3];
    // As the rows show, kind 1 is a hit inside the triangle, 2 on an edge, 3 at a corner, 0 a miss
    // and -1 an overlap within the triangle's own plane. Location names the edge or corner for
    // kinds 2 and 3, is 1 for an inside hit and 0 otherwise. A coplanar segment that stays clear
    // of the triangle is 0, not -1.
    int kind, location;
  } const cases[] = {
      {{{0.2, 0.2, -1}, {0.2, 0.2, 1}}, 1, 1}, {{{0.2, 0.2, 0}, {0.2, 0.2, 1}}, 1, 1},
      {{{0.5, 0, -1}, {0.5, 0, 1}}, 2, 1},     {{{0.5, 0.5, -1}, {0.5, 0.5, 1}}, 2, 2},
      {{{0, 0.5, -1}, {0, 0.5, 1}}, 2, 3},     {{{0, 0, -1}, {0, 0, 1}}, 3, 1},
      {{{1, 0, -1}, {1, 0, 1}}, 3, 2},         {{{0, 1, -1}, {0, 1, 1}}, 3, 3},
      {{{2, 2, -1}, {2, 2, 1}}, 0, 0},         {{{0.2, 0.2, 1}, {0.3, 0.3, 2}}, 0, 0},
      {{{0.1, 0.1, 0}, {0.2, 0.2, 0}}, -1, 0}, {{{-1, 0.5, 0}, {2, 0.5, 0}}, -1, 0},
      {{{2, 2, 0}, {3, 3, 0}}, 0, 0},          {{{2, 0, 0}, {3, 0, 0}}, 0, 0},
  };
  PredPtr pred;
  for (const Case& k : cases)
    for (int swap = 0; swap < 2; ++swap) {
      // The second pass exchanges the end points, since the answer must not depend on the
      // segment's direction.
      const double s[2][3] = {{k.s[swap][0], k.s[swap][1], k.s[swap][2]},
                              {k.s[1 - swap][0], k.s[1 - swap][1], k.s[1 - swap][2]}};
      // No row expects 9, so an output the call leaves unwritten fails the checks.
      int kind = 9, location = 9, degenerate = 9;
      vsy_PredSegTriIntersect(pred, tri, s, &kind, &location, &degenerate);
      EXPECT_EQ(kind, k.kind) << k.s[0][0] << "," << k.s[0][1] << "," << k.s[0][2];
      EXPECT_EQ(location, k.location) << k.s[0][0] << "," << k.s[0][1];
      EXPECT_EQ(degenerate, 0);
    }
  // Three collinear corners span no plane. The call then sets the degenerate flag and reports kind
  // 0, although this segment covers the whole line.
  const double line[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  const double s[2][3] = {{0, 0, 0}, {2, 2, 2}};
  int kind = 9, location = 9, degenerate = 9;
  vsy_PredSegTriIntersect(pred, line, s, &kind, &location, &degenerate);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(location, 0);
  EXPECT_EQ(degenerate, 1);
}

TEST(vsy_Pred, PushAndPopOnlyCountTheirNesting)
{
  PredPtr pred;
  ErrorRecorder rec;
  vsy_PredPopFPU(pred);
  EXPECT_EQ(rec.Last(), (Report{"vsy_PredPopFPU", SYS_ERROR_OPERATION, "FPU not pushed"}));
  // Reading the error also clears it, which is why the second read gives 0.
  EXPECT_EQ(vsy_PredError(pred), SYS_ERROR_OPERATION);
  EXPECT_EQ(vsy_PredError(pred), 0);

  // The caller's rounding mode is not touched: the predicates need none.
  const int before = std::fegetround();
  vsy_PredPushFPU(pred);
  vsy_PredPushFPU(pred);
  EXPECT_EQ(pred.p->pushes, 2);
  EXPECT_EQ(std::fegetround(), before);
  vsy_PredPopFPU(pred);
  vsy_PredPopFPU(pred);
  EXPECT_EQ(pred.p->pushes, 0);
  // Drops the report of the first unmatched pop, so that the count below covers just the next one.
  rec.Clear();
  vsy_PredPopFPU(pred);
  EXPECT_EQ(rec.Count(), 1u);
  // An unmatched pop leaves the count at 0 instead of taking it to -1, so a later push still
  // starts from a correct depth.
  EXPECT_EQ(pred.p->pushes, 0);
  EXPECT_EQ(vsy_PredError(pred), SYS_ERROR_OPERATION);
}

}  // namespace vsy_pred_test
