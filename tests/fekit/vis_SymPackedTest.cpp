// Packed symmetric factorisation and solution: the worked cases and random
// positive definite systems against their known solutions.
#include "vis/vis_SymPacked.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(vis_SymPacked, WorkedCases)
{
  struct Case {
    std::vector<double> a, factored;
    int err;
    std::vector<double> v, x;
  };
  const Case cases[] = {
      {{4}, {4}, 0, {8}, {2}},
      {{4, 2, 3}, {4, 0.5, 2}, 0, {2, 1}, {0.5, 0}},
      {{1, 0, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 1}, 0, {3, -2, 7}, {3, -2, 7}},
  };
  for (const Case& c : cases) {
    std::vector<double> a = c.a, v = c.v;
    int err = -1;
    vis_SymPackedFactordv(a.data(), int(c.v.size()), &err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(a, c.factored);
    vis_SymPackedSolvedv(a.data(), v.data(), int(v.size()));
    EXPECT_EQ(v, c.x);
  }
  // singular: a new pivot falls to zero, or a zero pivot is needed for a division
  for (std::vector<double> a : {std::vector<double>{1, 1, 1}, std::vector<double>{0, 1, 1}}) {
    int err = 0;
    vis_SymPackedFactordv(a.data(), 2, &err);
    EXPECT_EQ(err, 1);
  }
  const double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
  EXPECT_EQ(vis_DotProductdv(x, y, 3), 32);
  EXPECT_EQ(vis_DotProductdv(x, y, 0), 0);
}

TEST(vis_SymPacked, RandomPositiveDefiniteSystems)
{
  std::mt19937 rng(110);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n = 1; n <= 64; n += 7) {
    // A = B Bᵀ + n I, packed by columns of the upper triangle
    std::vector<double> B(size_t(n * n)), a(size_t(n * (n + 1) / 2)), x(static_cast<size_t>(n)),
        b(static_cast<size_t>(n));
    for (double& e : B) e = u(rng);
    for (double& e : x) e = u(rng);
    auto A = [&](int r, int c) {
      double s = r == c ? n : 0;
      for (int k = 0; k < n; ++k) s += B[size_t(r * n + k)] * B[size_t(c * n + k)];
      return s;
    };
    for (int c = 0; c < n; ++c)
      for (int r = 0; r <= c; ++r) a[size_t(c * (c + 1) / 2 + r)] = A(r, c);
    for (int r = 0; r < n; ++r) {
      b[size_t(r)] = 0;
      for (int c = 0; c < n; ++c) b[size_t(r)] += A(r, c) * x[size_t(c)];
    }
    int err = -1;
    vis_SymPackedFactordv(a.data(), n, &err);
    ASSERT_EQ(err, 0) << n;
    vis_SymPackedSolvedv(a.data(), b.data(), n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[size_t(i)], x[size_t(i)], 1e-12) << n;
  }
}

}  // namespace
