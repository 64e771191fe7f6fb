// The adaptive in-sphere test against exact rational arithmetic.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <future>
#include <thread>

#include "PredOracle.h"
#include "PredPtr.h"

namespace vsy_pred_insphere_test {

using namespace predtest;

TEST(vsy_PredInSphere, WorkedCases)
{
  PredPtr pred;
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {0, 0, -1},
               e[3] = {0.25, 0.25, -0.25}, far[3] = {3, 3, 3};
  EXPECT_EQ(vsy_PredInSphere(pred, a, b, c, d, e), 0.5625);
  EXPECT_EQ(vsy_PredInSphere(pred, b, a, c, d, e), -0.5625);
  EXPECT_EQ(vsy_PredInSphere(pred, a, b, c, d, far), -24.0);
  EXPECT_GT(SignQ(InSphereQ(a, b, c, d, e)), 0);
  const double up[3] = {0, 0, 1}, e2[3] = {0.25, 0.25, 0.25};
  EXPECT_EQ(vsy_PredInSphere(pred, a, b, c, up, e2), -0.5625);
  // Cospherical and coincident points.
  const double s[5][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  EXPECT_EQ(vsy_PredInSphere(pred, s[0], s[1], s[2], s[3], s[4]), 0.0);
  EXPECT_EQ(vsy_PredInSphere(pred, a, b, c, d, c), 0.0);
  // Just outside the sphere through the origin: only the exact stage
  // decides.
  const double q[4][3] = {{0, 1, 1}, {1, 0, 1}, {-1, 0, 1}, {0, 0, 2}};
  EXPECT_EQ(vsy_PredOrient3d(pred, q[0], q[1], q[2], q[3]), -2.0);
  const double tiny[3] = {std::ldexp(1.0, -60), 0, 0};
  EXPECT_LT(vsy_PredInSphere(pred, q[0], q[1], q[2], q[3], tiny), 0.0);
  EXPECT_LT(vsy_PredInSphereExact(pred, q[0], q[1], q[2], q[3], tiny), 0.0);
  EXPECT_LT(SignQ(InSphereQ(q[0], q[1], q[2], q[3], tiny)), 0);
}

TEST(vsy_PredInSphere, SwitchesOfTheFirstStage)
{
  PredPtr pred;
  const double q[4][3] = {{0, 1, 1}, {1, 0, 1}, {-1, 0, 1}, {0, 0, 2}};
  const double tiny[3] = {std::ldexp(1.0, -60), 0, 0};
  // Inexact: the plain determinant, here 0.
  vsy_PredInit(pred, 1, 1, 0.0, 0.0, 0.0);
  EXPECT_EQ(vsy_PredInSphere(pred, q[0], q[1], q[2], q[3], tiny), 0.0);
  // Static filter: a value above it comes back at once, a value equal to it
  // goes on to the error bound (and is then exact).
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {0, 0, -1},
               e[3] = {0.25, 0.25, -0.25};
  vsy_PredInit(pred, 0, 0, 1.0, 1.0, 1.0);
  EXPECT_EQ(pred.p->ispstaticfilter, 1.2466136531027298e-13);
  EXPECT_EQ(vsy_PredInSphere(pred, a, b, c, d, e), 0.5625);
  pred.p->ispstaticfilter = 0.5625;
  EXPECT_EQ(vsy_PredInSphere(pred, a, b, c, d, e), 0.5625);
  // With extents 0 every non-zero plain value is returned, right or wrong.
  vsy_PredInit(pred, 0, 0, 0.0, 0.0, 0.0);
  EXPECT_LT(vsy_PredInSphere(pred, q[0], q[1], q[2], q[3], tiny), 0.0);
}

// Integer points of spheres of integer radius, scaled by powers of two and
// shifted, moved by 0-4 ulps (zeros kept: subnormal products underflow).
TEST(vsy_PredInSphere, SignIsExactOnNearlyCosphericalPoints)
{
  PredPtr pred;
  Points gen(29);
  const int quads[][4] = {{1, 2, 2, 3}, {2, 3, 6, 7}, {0, 0, 1, 1}, {2, 6, 9, 11}, {1, 4, 8, 9}};
  int wrongplain = 0;
  for (int n = 0; n < 20000; ++n) {
    const int* t = quads[gen.Int(0, 4)];
    const double scale = std::ldexp(1.0, gen.Int(-12, 12));
    double centre[3];
    for (double& c : centre) c = n % 2 ? gen.Unit() * 100 : gen.Int(-8, 8);
    double q[5][3];
    for (auto& v : q) {
      int x[3] = {t[0], t[1], t[2]};
      for (int k = 2; k > 0; --k) std::swap(x[k], x[gen.Int(0, k)]);
      for (int k = 0; k < 3; ++k) {
        v[k] = centre[k] + (gen.Int(0, 1) ? -x[k] : x[k]) * scale;
        if (v[k] != 0.0) v[k] = Ulps(v[k], gen.Int(-4, 4) * (n % 3 != 0));
      }
    }
    const int exact = SignQ(InSphereQ(q[0], q[1], q[2], q[3], q[4]));
    ASSERT_EQ(SignD(vsy_PredInSphere(pred, q[0], q[1], q[2], q[3], q[4])), exact) << n;
    ASSERT_EQ(SignD(vsy_PredInSphere(pred, q[1], q[0], q[2], q[3], q[4])), -exact) << n;
    ASSERT_EQ(SignD(vsy_PredInSphere(pred, q[0], q[1], q[3], q[2], q[4])), -exact) << n;
    ASSERT_EQ(SignD(vsy_PredInSphereExact(pred, q[0], q[1], q[2], q[3], q[4])), exact) << n;
    vsy_PredInit(pred, 1, 1, 0.0, 0.0, 0.0);
    wrongplain += SignD(vsy_PredInSphere(pred, q[0], q[1], q[2], q[3], q[4])) != exact;
    vsy_PredInit(pred, 0, 1, 0.0, 0.0, 0.0);
  }
  EXPECT_GT(wrongplain, 100);
}

TEST(vsy_PredInSphere, ExactStageOnAPoolWorker)
{
  PredPtr pred;
  const double q[4][3] = {{0, 1, 1}, {1, 0, 1}, {-1, 0, 1}, {0, 0, 2}};
  const double tiny[3] = {std::ldexp(1.0, -60), 0, 0};
  const double here = vsy_PredInSphereExact(pred, q[0], q[1], q[2], q[3], tiny);
  std::promise<std::pair<double, std::thread::id>> done;
  tbb::task_arena arena(2);
  // An enqueued task runs on a worker of the pool, with its default stack.
  arena.enqueue([&] {
    done.set_value(
        {vsy_PredInSphereExact(pred, q[0], q[1], q[2], q[3], tiny), std::this_thread::get_id()});
  });
  const auto there = done.get_future().get();
  EXPECT_EQ(there.first, here);
  EXPECT_LT(here, 0.0);
  EXPECT_NE(there.second, std::this_thread::get_id());
}

}  // namespace vsy_pred_insphere_test

namespace vsy_pred_insphere_test {

// Non-finite coordinates are not detected: every test ends, within its
// fixed arrays (the sanitized build checks that), with some sign.
TEST(vsy_PredNonFinite, EveryTestEndsWithoutACrash)
{
  PredPtr pred;
  const double bad[] = {NAN, INFINITY, -INFINITY, 1e308};
  for (double v : bad)
    for (int slot = 0; slot < 5; ++slot) {
      double p[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, 0.3, 0.3}};
      p[slot][slot % 3] = v;
      double h[5] = {0, 1, 1, 1, 0.27};
      h[slot] = v;
      (void)vsy_PredOrient2d(pred, p[0], p[1], p[slot]);
      (void)vsy_PredOrient3d(pred, p[0], p[1], p[2], p[slot == 3 ? 4 : 3]);
      (void)vsy_PredInCircle(pred, p[0], p[1], p[2], p[slot]);
      (void)vsy_PredInSphere(pred, p[0], p[1], p[2], p[3], p[4]);
      (void)vsy_PredInSphereExact(pred, p[0], p[1], p[2], p[3], p[4]);
      (void)vsy_PredOrient4d(pred, p[0], p[1], p[2], p[3], p[4], h[0], h[1], h[2], h[3], h[4]);
      (void)vsy_PredOrient4dExact(pred, p[0], p[1], p[2], p[3], p[4], h[0], h[1], h[2], h[3], h[4]);
      const double t[3][3] = {
          {p[0][0], p[0][1], p[0][2]}, {p[1][0], p[1][1], p[1][2]}, {p[2][0], p[2][1], p[2][2]}};
      const double s[2][3] = {{p[3][0], p[3][1], p[3][2]}, {p[4][0], p[4][1], -p[4][2]}};
      int kind, location, degenerate;
      vsy_PredSegTriIntersect(pred, t, s, &kind, &location, &degenerate);
      const double a[2][2] = {{p[0][0], p[0][1]}, {p[slot][0], p[slot][1]}};
      const double b[2][2] = {{p[1][0], p[1][1]}, {p[2][0], p[2][1]}};
      int end, third;
      vsy_PredSegSegIntersect(pred, a, b, &kind, &end, &third);
      EXPECT_EQ(third, 0);
    }
}

}  // namespace vsy_pred_insphere_test
