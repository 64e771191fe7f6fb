/*
 * Checks the in-place sorts and the array searches, first on small hand-written arrays and then on
 * random data. The randomized test builds one set of keys per round, sorts copies of it with each
 * routine and compares the result with std::sort. Companion arrays start out as original positions
 * or as pointers to the original entries, so a companion that parts from its key shows up. The
 * search tests separate exact integer lookup, which gives -1 for an absent value, from the
 * floating-point search for the nearest entry.
 */
#include "vsy/vsy_Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Sort, ShortInputsAreLeftAlone)
{
  int k[1] = {5};
  int c[1] = {9};
  vsy_SortInt(0, k);
  vsy_SortIntWithInt(1, k, c);
  vsy_SortIntRuns(1, k);
  EXPECT_EQ(k[0], 5);
  EXPECT_EQ(c[0], 9);
  int idx = 7;
  // A count of 0 must give -1 even though the array's storage holds the value 5.
  vsy_SearchInt(0, k, 5, &idx);
  EXPECT_EQ(idx, -1);
}

TEST(Sort, CompanionsMoveWithTheirKeys)
{
  int k[] = {3, 1, 2};
  int c[] = {30, 10, 20};
  vsy_SortIntWithInt(3, k, c);
  EXPECT_EQ(std::vector<int>(k, k + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{10, 20, 30}));

  // The order is by descending magnitude and the values keep their signs: -5, 3, 1.
  double a[] = {-5, 1, 3};
  int ac[] = {0, 1, 2};
  vsy_SortAbsDoubleWithInt(3, a, ac);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{-5, 3, 1}));
  EXPECT_EQ(std::vector<int>(ac, ac + 3), (std::vector<int>{0, 2, 1}));

  char s1[] = "a", s2[] = "B", s3[] = "ab";
  char* s[] = {s1, s2, s3};
  int sc[] = {1, 2, 3};
  vsy_SortStrWithInt(3, s, sc);
  EXPECT_STREQ(s[0], "B");  // byte order: upper case first
  EXPECT_STREQ(s[1], "a");
  EXPECT_STREQ(s[2], "ab");
  EXPECT_EQ(std::vector<int>(sc, sc + 3), (std::vector<int>{2, 1, 3}));
}

TEST(SortIntRuns, RunsAreSortedAndExpandedInPlace)
{
  // Three runs, 7 to 9, 1 to 3 and the single 20, which have to be ordered by their first value
  // and written back over the same array.
  int k[] = {7, 8, 9, 1, 2, 3, 20};
  vsy_SortIntRuns(7, k);
  EXPECT_EQ(std::vector<int>(k, k + 7), (std::vector<int>{1, 2, 3, 7, 8, 9, 20}));

  // A run that reaches INT_MAX must not wrap into the next value.
  const int top = std::numeric_limits<int>::max();
  // The run top - 1, top has no representable successor, so looking for the next value by adding 1
  // to top would overflow.
  int e[] = {top - 1, top, std::numeric_limits<int>::min(), 0};
  vsy_SortIntRuns(4, e);
  EXPECT_EQ(std::vector<int>(e, e + 4),
            (std::vector<int>{std::numeric_limits<int>::min(), 0, top - 1, top}));
}

TEST(SortIntRuns, AboveAThousandItIsThePlainHeapSort)
{
  // One element more than a thousand. 7919 and 1001 share no factor, so the keys are a permutation
  // of 0 to 1000, and the largest product, 7919000, fits an int.
  std::vector<int> a(1001), b;
  for (int i = 0; i < 1001; ++i) a[i] = (i * 7919) % 1001;
  b = a;
  vsy_SortIntRuns(1001, a.data());
  vsy_SortInt(1001, b.data());
  EXPECT_EQ(a, b);
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
}

// Randomized cross-check of every sort against std::sort, with many ties.
class SortCrossCheck : public ::testing::TestWithParam<int> {};

// Sorts key and companion together, so that two results compare equal when they hold the same
// pairs in whatever order. The sorts need not be stable: equal keys may leave their companions in
// a different order from the input.
template <typename K>
std::vector<std::pair<K, int>> Pairs(const std::vector<K>& k, const std::vector<int>& c)
{
  std::vector<std::pair<K, int>> p;
  for (size_t i = 0; i < k.size(); ++i) p.emplace_back(k[i], c[i]);
  std::sort(p.begin(), p.end());
  return p;
}

TEST_P(SortCrossCheck, EverySortAgreesWithStdSort)
{
  const int n = GetParam();
  // The seed depends on the size alone, so a failing size meets the same data on the next run.
  std::mt19937 rng(1234u + unsigned(n));
  // For n = 100 this draws from -34 to 34, 69 values for 100 keys, so some keys must repeat.
  std::uniform_int_distribution<int> small(-n / 3 - 1, n / 3 + 1);  // plenty of ties
  std::uniform_int_distribution<int> wide(std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max());
  std::uniform_real_distribution<double> real(-1e6, 1e6);

  for (int round = 0; round < 4; ++round) {
    std::vector<int> ki(n), ci(n);
    for (int i = 0; i < n; ++i) {
      // Even rounds use the narrow range with its ties, odd rounds the full int range with both
      // extremes possible.
      ki[i] = round % 2 ? wide(rng) : small(rng);
      ci[i] = i;
    }
    std::vector<int> ref = ki;
    std::sort(ref.begin(), ref.end());

    std::vector<int> s = ki;
    vsy_SortInt(n, s.data());
    EXPECT_EQ(s, ref);

    std::vector<int> k2 = ki, c2 = ci;
    vsy_SortIntWithInt(n, k2.data(), c2.data());
    EXPECT_EQ(k2, ref);
    EXPECT_EQ(Pairs(k2, c2), Pairs(ki, ci));

    std::vector<int> k3 = ki;
    std::vector<void*> p3(n);
    for (int i = 0; i < n; ++i) p3[i] = &ci[i];
    vsy_SortIntWithPtr(n, k3.data(), p3.data());
    EXPECT_EQ(k3, ref);
    // Each pointer leads to an entry of ci that holds its own index, so following it gives the
    // key's original position.
    for (int i = 0; i < n; ++i) ASSERT_EQ(ki[*static_cast<int*>(p3[i])], k3[i]);

    std::vector<int64_t> kl(n);
    // The factor pushes most keys beyond 32 bits, so a comparison cut to int would misorder them.
    // The largest magnitude, 2^31 times the factor, is about 8.59e18 and still below the int64_t
    // limit of about 9.22e18.
    for (int i = 0; i < n; ++i) kl[i] = int64_t(ki[i]) * 4000000007LL;
    std::vector<int64_t> kl2 = kl;
    std::vector<int> cl = ci;
    vsy_SortLongWithInt(n, kl2.data(), cl.data());
    std::vector<int64_t> refl = kl;
    std::sort(refl.begin(), refl.end());
    EXPECT_EQ(kl2, refl);
    EXPECT_EQ(Pairs(kl2, cl), Pairs(kl, ci));

    std::vector<double> kd(n);
    for (int i = 0; i < n; ++i) kd[i] = round % 2 ? real(rng) : double(small(rng)) * 0.5;
    std::vector<double> refd = kd;
    std::sort(refd.begin(), refd.end());
    std::vector<double> d1 = kd;
    vsy_SortDouble(n, d1.data());
    EXPECT_EQ(d1, refd);
    std::vector<double> d2 = kd;
    std::vector<int> dc = ci;
    vsy_SortDoubleWithInt(n, d2.data(), dc.data());
    EXPECT_EQ(d2, refd);
    EXPECT_EQ(Pairs(d2, dc), Pairs(kd, ci));
    std::vector<double> d3 = kd;
    std::vector<void*> dp(n);
    // The pointers lead into kd, which has to stay unsorted and must not be resized while they are
    // in use; the sort works on the copy d3.
    for (int i = 0; i < n; ++i) dp[i] = &kd[i];
    vsy_SortDoubleWithPtr(n, d3.data(), dp.data());
    EXPECT_EQ(d3, refd);
    for (int i = 0; i < n; ++i) ASSERT_EQ(*static_cast<double*>(dp[i]), d3[i]);

    std::vector<double> d4 = kd;
    std::vector<int> ac = ci;
    vsy_SortAbsDoubleWithInt(n, d4.data(), ac.data());
    std::vector<double> refa = kd;
    std::sort(refa.begin(), refa.end(),
              [](double x, double y) { return std::fabs(x) > std::fabs(y); });
    // Just the magnitudes are compared, because x and -x tie and may come out in either order. The
    // pair check after it confirms that the signs and companions survived.
    for (int i = 0; i < n; ++i) ASSERT_EQ(std::fabs(d4[i]), std::fabs(refa[i]));
    EXPECT_EQ(Pairs(d4, ac), Pairs(kd, ci));

    std::vector<float> kf(n), cf(n);
    for (int i = 0; i < n; ++i) {
      kf[i] = float(kd[i]);
      // Positions are stored as floats, which is exact here: the largest size is 4099, far below
      // 2^24.
      cf[i] = float(i);
    }
    std::vector<float> reff = kf;
    std::sort(reff.begin(), reff.end());
    std::vector<float> f1 = kf;
    vsy_SortFloat(n, f1.data());
    EXPECT_EQ(f1, reff);
    std::vector<float> f2 = kf, f2c = cf;
    vsy_SortFloatWithFloat(n, f2.data(), f2c.data());
    EXPECT_EQ(f2, reff);
    for (int i = 0; i < n; ++i) ASSERT_EQ(kf[int(f2c[i])], f2[i]);

    std::vector<std::string> strs(n);
    std::vector<char*> sp(n);
    for (int i = 0; i < n; ++i) {
      strs[i] = std::to_string(small(rng)) + (i % 3 ? "a" : "B");
      // The sort moves these pointers, not the characters. strs is sized beforehand and left alone
      // afterwards, which keeps them valid.
      sp[i] = &strs[i][0];
    }
    std::vector<int> scomp = ci;
    vsy_SortStrWithInt(n, sp.data(), scomp.data());
    for (int i = 0; i + 1 < n; ++i) ASSERT_LE(std::strcmp(sp[i], sp[i + 1]), 0);
    for (int i = 0; i < n; ++i) ASSERT_EQ(sp[i], &strs[scomp[i]][0]);

    // Distinct ids made of runs, shuffled run by run.
    std::vector<int> ids;
    int next = small(rng);
    while (int(ids.size()) < n) {
      const int len = 1 + int(rng() % 9);
      for (int j = 0; j < len && int(ids.size()) < n; ++j) ids.push_back(next++);
      // next is already one past the run, so adding at least 1 leaves a gap. A run 4, 5, 6 leaves
      // next at 7, and the following run starts at 8 or later. The ids are thus distinct and
      // ascending, and serve as the expected result.
      next += 1 + int(rng() % 50);
    }
    std::vector<std::vector<int>> runs;
    for (size_t i = 0; i < ids.size();) {
      // Pieces of 1 to 5 ids are cut without regard to the runs, so a long run can be split and
      // its parts shuffled away from each other. The last piece may reach past the end and is
      // clipped below.
      size_t j = i + 1 + rng() % 5;
      runs.emplace_back(ids.begin() + long(i), ids.begin() + long(std::min(j, ids.size())));
      i = j;
    }
    std::shuffle(runs.begin(), runs.end(), rng);
    std::vector<int> runKeys;
    for (auto& r : runs) runKeys.insert(runKeys.end(), r.begin(), r.end());
    vsy_SortIntRuns(n, runKeys.data());
    EXPECT_EQ(runKeys, ids);
  }
}

// The sizes 1000 and 1001 lie on the two sides of the limit that the run sort's own test names.
INSTANTIATE_TEST_SUITE_P(Sizes, SortCrossCheck,
                         ::testing::Values(2, 3, 5, 17, 100, 1000, 1001, 4099));

struct SearchCase {
  double value;
  int expected;
};

class SearchNearest : public ::testing::TestWithParam<SearchCase> {};

// With entries 1, 2, 3 the value 2.5 is equally far from indices 1 and 2 and must give 1. Values
// outside the range give the nearest end. 1.5 and 2.5 are exact in float as well, so the ties hold
// in both searches.
TEST_P(SearchNearest, PicksTheNearerNeighbourWithTiesToTheLowerIndex)
{
  const double d[] = {1, 2, 3};
  const float f[] = {1, 2, 3};
  int idx = -9;
  vsy_SearchDouble(3, d, GetParam().value, &idx);
  EXPECT_EQ(idx, GetParam().expected);
  vsy_SearchFloat(3, f, float(GetParam().value), &idx);
  EXPECT_EQ(idx, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SearchNearest,
                         ::testing::Values(SearchCase{2.4, 1}, SearchCase{2.5, 1},
                                           SearchCase{2.6, 2}, SearchCase{1.5, 0},
                                           SearchCase{10, 2}, SearchCase{-10, 0}, SearchCase{3, 2},
                                           SearchCase{1, 0}));

TEST(Search, IntSearchAndDegenerateInputs)
{
  const int a[] = {1, 3, 5, 7, 9};
  int idx;
  vsy_SearchInt(5, a, 7, &idx);
  EXPECT_EQ(idx, 3);
  vsy_SearchInt(5, a, 4, &idx);
  EXPECT_EQ(idx, -1);
  const int rep[] = {2, 2, 2, 2, 2};
  vsy_SearchInt(5, rep, 2, &idx);
  EXPECT_EQ(idx, 2);  // the first the halving meets
  const double one[] = {4.0};
  vsy_SearchDouble(1, one, 100.0, &idx);
  EXPECT_EQ(idx, 0);
  vsy_SearchDouble(0, one, 4.0, &idx);
  EXPECT_EQ(idx, -1);
  // A NaN has no nearest entry, so the answer is -1 and not the single index 0.
  vsy_SearchDouble(1, one, std::nan(""), &idx);
  EXPECT_EQ(idx, -1);
}

}  // namespace
