// Packed symmetric factorisation and solution: the worked cases and random
// positive definite systems against their known solutions; the packed
// accumulation of triple products and its size limit.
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

TEST(vis_SymPacked, TripleProductAccumulates)
{
  double one = 1;
  const double q1 = 2, a1 = 3;
  vis_TripleProductPackdv(&one, &q1, &a1, 1, 1, 0.5);
  EXPECT_EQ(one, 7);

  // entry (k, i) grows by b q_i^T A q_k, also for an unsymmetric A: with
  // q1 = (1, 0), q2 = (0, 1) the packed entries are A00, A01, A11 scaled
  const double Q2[4] = {1, 0, 0, 1}, A2[4] = {1, 2, 3, 4};
  double P3[3] = {10, 20, 30};
  vis_TripleProductPackdv(P3, Q2, A2, 2, 2, 2);
  EXPECT_EQ(std::vector<double>(P3, P3 + 3), (std::vector<double>{12, 24, 38}));

  // A = I, b = 1: the packed Gram matrix, added once per call; n = 18 is
  // handled, 19 (beyond the fixed working storage), 0 and m = 0 leave P alone
  for (int n : {3, 18}) {
    const int m = 4;
    std::vector<double> Q(size_t(m * n)), I(size_t(n * n), 0.0), P(size_t(m * (m + 1) / 2), 0.0);
    for (int k = 0; k < m * n; ++k) Q[size_t(k)] = double((k * 7) % 5) - 2;
    for (int k = 0; k < n; ++k) I[size_t(k * (n + 1))] = 1;
    vis_TripleProductPackdv(P.data(), Q.data(), I.data(), n, m, 1);
    vis_TripleProductPackdv(P.data(), Q.data(), I.data(), n, m, 1);
    int j = 0;
    for (int k = 0; k < m; ++k)
      for (int i = 0; i <= k; ++i, ++j) {
        double g = 0;
        for (int c = 0; c < n; ++c) g += Q[size_t(i * n + c)] * Q[size_t(k * n + c)];
        EXPECT_EQ(P[size_t(j)], 2 * g) << n << " " << k << " " << i;
      }
  }
  const std::vector<double> big(19 * 19, 1.0);
  double keep[3] = {1, 2, 3};
  vis_TripleProductPackdv(keep, big.data(), big.data(), 19, 2, 1);
  vis_TripleProductPackdv(keep, big.data(), big.data(), 0, 2, 1);
  vis_TripleProductPackdv(keep, big.data(), big.data(), 3, 0, 1);
  EXPECT_EQ(std::vector<double>(keep, keep + 3), (std::vector<double>{1, 2, 3}));
}

}  // namespace
