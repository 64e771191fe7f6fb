// Sorters, sort entry functions, bisection and the sorted int-array toolkit.
#include "KxOSort.h"

#include "KxAPISwitches.h"
#include "KxString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Sorts a copy and compares it with 0, 1, 2 and so on, so a repeated, missing or out-of-range
// index is found wherever it stands.
template <class T>
bool IsPermutation(const std::vector<int>& idx)
{
  std::vector<int> sorted(idx);
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i] != static_cast<int>(i)) return false;
  return true;
}

// The permutation is checked first, because a bad index would read outside the values in the loop.
// Testing that no element is greater than its successor accepts equal neighbours in either order.
// A failed ASSERT leaves this helper only, not the calling test.
template <class T>
void ExpectIndexSorted(const std::vector<T>& values, const std::vector<int>& idx)
{
  ASSERT_TRUE(IsPermutation<T>(idx));
  for (size_t k = 1; k < idx.size(); ++k) ASSERT_FALSE(values[idx[k - 1]] > values[idx[k]]) << k;
}

// Restores the library's TBB switch after a test.
class TbbSwitch {
 public:
  // The switch is global to the library, so the old setting is kept and put back by the
  // destructor, which also runs when an ASSERT leaves the test early. Use it as a named local: a
  // temporary would restore the setting at once.
  explicit TbbSwitch(bool on) : m_old(KxAPIGetUseTBB()) { KxAPISetUseTBB(on); }
  ~TbbSwitch() { KxAPISetUseTBB(m_old); }

 private:
  bool m_old;
};

TEST(KxOSortTest, PlainSortsAcrossTheInsertionCutOff)
{
  std::mt19937 rng(1);
  // 32 elements are insertion-sorted, 33 and more partitioned first; the small value
  // range makes many equal keys.
  for (int n : {0, 1, 2, 31, 32, 33, 34, 100, 1000, 5000}) {
    std::uniform_int_distribution<int> dist(-20, 20);
    std::vector<int> ints(n);
    for (int& v : ints) v = dist(rng);
    std::vector<int> expected = ints;
    // The standard sort supplies the reference, and the sorters below start again from the
    // unsorted ints, since they work in place.
    std::sort(expected.begin(), expected.end());

    std::vector<int> a = ints;
    KxSortInt(a.data(), n);
    EXPECT_EQ(a, expected) << n;
    a = ints;
    KxInsertionSortInt(a.data(), n);
    EXPECT_EQ(a, expected) << n;
    // Bubble sort takes quadratic time, so the 5000-element case is left out.
    if (n <= 1000) {
      a = ints;
      KxBubbleSortInt(a.data(), n);
      EXPECT_EQ(a, expected) << n;
    }
    a = ints;
    KxSorterInt sorter;
    sorter.Sort(a.data(), n);
    EXPECT_EQ(a, expected) << n;

    std::vector<float> f(ints.begin(), ints.end());
    std::vector<float> fe(expected.begin(), expected.end());
    KxSortFloat(f.data(), n);
    EXPECT_EQ(f, fe) << n;
    std::vector<double> d(ints.begin(), ints.end());
    KxSortDouble(d.data(), n);
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end())) << n;
    std::vector<long long> l(ints.begin(), ints.end());
    // The factor lifts the values to as much as 2e11 in size, beyond 32 bits, so a comparison that
    // cut them to int would order them wrongly.
    for (long long& v : l) v *= 10000000000LL;
    KxSortInt64(l.data(), n);
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end())) << n;
  }
}

TEST(KxOSortTest, NegativeCountsChangeNothing)
{
  int values[3] = {3, 1, 2};
  // The 7s reveal a write to the index array: counts of 0 or less leave it alone, and a count of 1
  // sets the first entry to 0 and nothing after it.
  int idx[3] = {7, 7, 7};
  KxSortInt(values, -3);
  KxSortIndexInt(values, idx, 0);
  // With a negative count the null value pointer must not be read.
  KxSortIndexFloat(nullptr, idx, -3);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(idx[0], 7);
  KxSortIndexInt(values, idx, 1);
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[1], 7);
}

TEST(KxOSortTest, StableSortsKeepEqualElementsInOrder)
{
  // Pairs sorted by the integer part only: the fraction records the input order.
  std::vector<float> v = {2.1f, 1.1f, 2.2f, 1.2f, 2.3f, 1.3f};
  // Both comparisons must describe the same order. Here 2.1, 2.2 and 2.3 count as equal because
  // their floors are 2, so a stable sort has to leave them in input order.
  struct ByInt : KxSorterTemplate<float> {
    bool IsGreater(const float* a, const float* b) const override
    {
      return std::floor(*a) > std::floor(*b);
    }
    bool IsLess(const float* a, const float* b) const override
    {
      return std::floor(*a) < std::floor(*b);
    }
  };
  std::vector<float> ins = v;
  ByInt sorter;
  sorter.InsertionSortAll(ins.data(), 6);
  EXPECT_EQ(ins, (std::vector<float>{1.1f, 1.2f, 1.3f, 2.1f, 2.2f, 2.3f}));
  std::vector<float> bub = v;
  // Bubble sort is stable as well, so it has to reproduce the insertion sort's result exactly,
  // fractions included.
  sorter.BubbleSortAll(bub.data(), 6);
  EXPECT_EQ(bub, ins);
}

TEST(KxOSortTest, FloatIndexSortPutsUndefinedLastAndSurvivesNan)
{
  // FLT_MAX stands for an undefined value and sorts as the largest number: -1 at index 2, 2 at
  // index 3, 3 at index 0, then the undefined one at index 1.
  std::vector<float> v = {3.0f, FLT_MAX, -1.0f, 2.0f};
  std::vector<int> idx(4);
  KxSortIndexFloat(v.data(), idx.data(), 4);
  EXPECT_EQ(idx, (std::vector<int>{2, 3, 0, 1}));

  std::mt19937 rng(2);
  std::uniform_real_distribution<float> dist(0.0f, 1.0f);
  for (bool tbb : {false, true}) {
    TbbSwitch sw(tbb);
    std::vector<float> withNan(3000);
    // About one value in twenty becomes NaN. NaN compares false with everything, so no sorted
    // order is defined; what must hold is that no index is lost or repeated and that the sort
    // ends.
    for (float& x : withNan) x = dist(rng) < 0.05f ? NAN : dist(rng);
    std::vector<int> order(withNan.size());
    KxSortIndexFloat(withNan.data(), order.data(), static_cast<int>(withNan.size()));
    EXPECT_TRUE(IsPermutation<float>(order)) << tbb;
  }
}

TEST(KxOSortTest, FloatIndexSortSamePermutationWithAndWithoutTbb)
{
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> dist(-1e6f, 1e6f);
  std::vector<float> values(10000);
  for (float& x : values) x = dist(rng);
  // Distinct values give one correct permutation; equal ones may be ordered freely.
  std::vector<float> check(values);
  std::sort(check.begin(), check.end());
  // Without distinct values the serial and parallel sorts could both be right and still give
  // different permutations, so the equality checks below depend on this.
  ASSERT_EQ(std::adjacent_find(check.begin(), check.end()), check.end());

  std::vector<int> off(values.size()), on(values.size()), direct(values.size());
  {
    TbbSwitch sw(false);
    KxSortIndexFloat(values.data(), off.data(), static_cast<int>(values.size()));
  }
  {
    TbbSwitch sw(true);
    KxSortIndexFloat(values.data(), on.data(), static_cast<int>(values.size()));
  }
  // The direct entry point is handed an index array already filled with 0 to n-1, while
  // KxSortIndexFloat above got zero-filled arrays and numbers them itself. The argument order
  // differs too: here the count comes before the indices.
  std::iota(direct.begin(), direct.end(), 0);
  KxSortIndexFloatTBB(values.data(), static_cast<int>(values.size()), direct.data());
  ExpectIndexSorted(values, off);
  EXPECT_EQ(off, on);
  EXPECT_EQ(off, direct);

  // Many equal values: still a sorted permutation on both paths.
  std::uniform_int_distribution<int> few(0, 3);
  // Four values spread over 10000 elements give long runs of ties, so the result is checked for
  // order and completeness, not against another permutation.
  for (float& x : values) x = static_cast<float>(few(rng));
  {
    TbbSwitch sw(true);
    KxSortIndexFloat(values.data(), on.data(), static_cast<int>(values.size()));
  }
  ExpectIndexSorted(values, on);
}

TEST(KxOSortTest, IndexSortsOfOtherTypes)
{
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> dist(-1000, 1000);
  std::vector<int> ints(777);
  for (int& v : ints) v = dist(rng);
  std::vector<int> idx(ints.size());
  KxSortIndexInt(ints.data(), idx.data(), static_cast<int>(ints.size()));
  ExpectIndexSorted(ints, idx);
  std::vector<double> dbl(ints.begin(), ints.end());
  KxSortIndexDouble(dbl.data(), idx.data(), static_cast<int>(dbl.size()));
  ExpectIndexSorted(dbl, idx);

  KxSorterInt sorter;
  // The sorter method rearranges the indices it is given, so they are reset to 0 to n-1 first; idx
  // still holds the order from the double sort.
  std::iota(idx.begin(), idx.end(), 0);
  sorter.SortIndex(ints.data(), idx.data(), static_cast<int>(ints.size()));
  ExpectIndexSorted(ints, idx);
}

TEST(KxOSortTest, StringsByCodeUnits)
{
  std::vector<KxString> s = {KxString(u"b"), KxString(u"abc"), KxString(u""),
                             KxString(u"B"), KxString(u"ab"),  KxString(u"A")};
  std::vector<int> idx(s.size());
  // The index sort runs first because it leaves the strings in place; KxSortString then moves the
  // strings themselves.
  KxSortIndexString(s.data(), idx.data(), static_cast<int>(s.size()));
  // The empty string comes first, capitals come before small letters because their codes are
  // lower, and a prefix comes before the longer text: "", A, B, ab, abc, b.
  EXPECT_EQ(idx, (std::vector<int>{2, 5, 3, 4, 1, 0}));
  KxSortString(s.data(), static_cast<int>(s.size()));
  EXPECT_TRUE(s[0] == u"");
  EXPECT_TRUE(s[1] == u"A");
  EXPECT_TRUE(s[2] == u"B");
  EXPECT_TRUE(s[3] == u"ab");
  EXPECT_TRUE(s[5] == u"b");

  // Enough strings to go through the partition.
  std::vector<KxString> many;
  for (int i = 0; i < 100; ++i) many.push_back(KxString(i % 2 ? u"x" : u"y"));
  KxSortString(many.data(), 100);
  // Odd indices give 50 strings x and even ones 50 strings y, so the border must lie exactly
  // between positions 49 and 50.
  EXPECT_TRUE(many[49] == u"x");
  EXPECT_TRUE(many[50] == u"y");
}

TEST(KxOSortTest, VectorAndCoordOrders)
{
  const std::vector<KxVector> v = {KxVector(1, 0, 5), KxVector(0, 9, 5), KxVector(2, 0, 1),
                                   KxVector(0, 1, 5)};
  std::vector<int> idx(v.size());
  const int xyz[3] = {0, 1, 2};
  // The last argument lists the axes from most to least significant. With x first, indices 3 and 1
  // tie at x = 0 and are settled by y, 1 before 9.
  KxSortIndexVector(v.data(), idx.data(), 4, xyz);
  EXPECT_EQ(idx, (std::vector<int>{3, 1, 0, 2}));
  const int zxy[3] = {2, 0, 1};
  // With z first, index 2 leads with z = 1. The other three tie at z = 5 and fall back to x, then
  // y.
  KxSortIndexVector(v.data(), idx.data(), 4, zxy);
  EXPECT_EQ(idx, (std::vector<int>{2, 3, 1, 0}));

  // Equal positions become neighbours among many.
  std::mt19937 rng(5);
  // Coordinates from 0 to 4 allow 125 positions, so 500 points are certain to contain duplicates.
  std::uniform_int_distribution<int> dist(0, 4);
  std::vector<KxVector> pts(500);
  for (KxVector& p : pts)
    p.Set(static_cast<float>(dist(rng)), static_cast<float>(dist(rng)),
          static_cast<float>(dist(rng)));
  std::vector<int> order(pts.size());
  KxSortIndexVector(pts.data(), order.data(), 500, xyz);
  for (size_t k = 1; k < order.size(); ++k) {
    const KxVector& a = pts[order[k - 1]];
    const KxVector& b = pts[order[k]];
    // A coordinate counts only when the ones before it are equal; the final <= lets identical
    // points stand side by side.
    EXPECT_TRUE(a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z <= b.z)))) << k;
  }

  const std::vector<KxIntCoord2D> c = {KxIntCoord2D(0, 7), KxIntCoord2D(1, 5)};
  std::vector<int> ci(2);
  // The flag chooses which number leads: with false, (1, 5) comes before (0, 7) because 5 < 7;
  // with true the first numbers decide, 0 before 1.
  KxSortIndexIntCoord2D(c.data(), ci.data(), 2, false);
  EXPECT_EQ(ci, (std::vector<int>{1, 0}));
  KxSortIndexIntCoord2D(c.data(), ci.data(), 2, true);
  EXPECT_EQ(ci, (std::vector<int>{0, 1}));
}

// For a value that is present, both expected numbers are its position. For a missing one the
// result is -1 and insertPos is where it would keep the order: 25 belongs at 2, and 45 at 4, one
// past the end.
struct SearchCase {
  int value;
  int result;
  int insertPos;
};

TEST(KxOSortTest, BinarySearchTables)
{
  const int ints[4] = {10, 20, 30, 40};
  const int shuffled[4] = {40, 10, 30, 20};
  // Read through this array, the shuffled values become 10, 20, 30, 40. The indexed search returns
  // a position in this array, not in the values: 10 is found at 0, although it is stored at index
  // 1.
  const int order[4] = {1, 3, 2, 0};
  const float floats[4] = {10, 20, 30, 40};
  const double doubles[4] = {10, 20, 30, 40};
  const SearchCase cases[] = {{30, 2, 2},  {25, -1, 2}, {5, -1, 0},
                              {45, -1, 4}, {10, 0, 0},  {40, 3, 3}};
  for (const SearchCase& c : cases) {
    // The position is reset to an impossible value before the searches, so a result left over from
    // the previous one cannot pass.
    int pos = -9;
    // Both bounds are inclusive, so 0 to 3 covers the four elements.
    EXPECT_EQ(KxBinarySearchInt(ints, c.value, 0, 3, &pos), c.result) << c.value;
    EXPECT_EQ(pos, c.insertPos) << c.value;
    pos = -9;
    EXPECT_EQ(KxBinarySearchIntIndexed(shuffled, order, c.value, 0, 3, &pos), c.result) << c.value;
    EXPECT_EQ(pos, c.insertPos) << c.value;
    pos = -9;
    EXPECT_EQ(KxBinarySearchFloat(floats, static_cast<float>(c.value), 0, 3, &pos), c.result)
        << c.value;
    EXPECT_EQ(pos, c.insertPos) << c.value;
    pos = -9;
    EXPECT_EQ(KxBinarySearchDouble(doubles, c.value, 0, 3, &pos), c.result) << c.value;
    EXPECT_EQ(pos, c.insertPos) << c.value;
    KxSorterFloat sorter;
    const float fv = static_cast<float>(c.value);
    EXPECT_EQ(sorter.FindSorted(floats, &fv, 0, 3, nullptr), c.result);
  }
  int pos = -9;
  // A last index below the first means an empty range: nothing is found, and the insert position
  // is 0.
  EXPECT_EQ(KxBinarySearchInt(ints, 10, 0, -1, &pos), -1);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(KxBinarySearchInt(nullptr, 10, 0, 3, &pos), -1);
  EXPECT_EQ(pos, 0);
  pos = 77;
  // A missing order array leaves the position untouched, so callers must not rely on it after this
  // failure.
  EXPECT_EQ(KxBinarySearchIntIndexed(ints, nullptr, 10, 0, 3, &pos), -1);
  EXPECT_EQ(pos, 77);
  // Here the position is written in spite of the null array: the 77 becomes 0.
  EXPECT_EQ(KxBinarySearchFloat(nullptr, 1.0f, 0, 3, &pos), -1);
  EXPECT_EQ(pos, 0);
}

TEST(KxOSortTest, InsertSortedAndOrderTests)
{
  int v[4] = {10, 20, 30, 0};
  // The arguments after the value are the current count and the capacity. 25 goes between 20 and
  // 30, and 30 moves into the free slot. The caller has to raise its own count, as the next call
  // does with 4, which then finds the array full.
  EXPECT_TRUE(KxInsertSortedInt(v, 25, 3, 4, false));
  EXPECT_EQ(v[2], 25);
  EXPECT_EQ(v[3], 30);
  EXPECT_FALSE(KxInsertSortedInt(v, 5, 4, 4, false));
  int w[4] = {10, 20, 30, 0};
  // The last argument asks for unique values: 20 is refused with it and inserted beside its equal
  // without it.
  EXPECT_FALSE(KxInsertSortedInt(w, 20, 3, 4, true));
  EXPECT_TRUE(KxInsertSortedInt(w, 20, 3, 4, false));
  EXPECT_EQ(w[1], 20);
  EXPECT_EQ(w[2], 20);
  int empty[1] = {0};
  EXPECT_TRUE(KxInsertSortedInt(empty, 9, 0, 1, true));
  EXPECT_EQ(empty[0], 9);
  EXPECT_FALSE(KxInsertSortedInt(empty, 9, -1, 1, true));

  const int u[5] = {1, 3, 2, 5, 4};
  int n = -1;
  EXPECT_FALSE(KxIsSortedInt(u, 5, nullptr));
  EXPECT_FALSE(KxIsSortedInt(u, 5, &n));
  // The count is the number of neighbours in falling order: 3 before 2, and 5 before 4.
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(KxIsSortedInt(u, 1, &n));
  EXPECT_EQ(n, 0);
  // Visited in this order the values read 1, 2, 3, 4, 5, so the array counts as sorted although
  // its storage is not.
  const int idx[5] = {0, 2, 1, 4, 3};
  EXPECT_TRUE(KxIsSortedIntIndexed(u, idx, 5, nullptr));
}

TEST(KxOSortTest, DistinctUniqueRuns)
{
  const int v[5] = {5, 3, 5, 1, 3};
  int d[5] = {};
  // The input need not be sorted; the distinct values come out in ascending order.
  EXPECT_EQ(KxGetDistinctInts(v, 5, d), 3);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 3);
  EXPECT_EQ(d[2], 5);

  std::vector<int> many(900);
  // 7919 is a prime that does not divide 450, so the first 450 products leave different
  // remainders, and i + 450 repeats the remainder of i.
  for (int i = 0; i < 900; ++i) many[i] = (i * 7919) % 450;  // 450 different values, each twice
  std::vector<int> out(900);
  EXPECT_EQ(KxGetDistinctInts(many.data(), 900, out.data()), 450);
  EXPECT_TRUE(std::is_sorted(out.begin(), out.begin() + 450));
  // A null output is allowed and gives the count alone.
  EXPECT_EQ(KxGetDistinctInts(many.data(), 900, nullptr), 450);

  const int s[6] = {1, 1, 2, 2, 2, 7};
  int u[6] = {};
  EXPECT_EQ(KxUniqueSortedInt(s, 6, u), 3);
  EXPECT_EQ(u[2], 7);
  EXPECT_EQ(KxUniqueSortedInt(s, 6, nullptr), 3);
  EXPECT_EQ(KxUniqueSortedInt(s, 0, u), 0);
  const int perm[6] = {5, 0, 1, 2, 3, 4};
  // Only neighbours are compared, so the values need to be grouped but not ascending: the output
  // is 7, 1, 2.
  EXPECT_EQ(KxUniqueSortedIntIndexed(s, perm, 6, u), 3);  // 7, 1, 1, 2, 2, 2
  EXPECT_EQ(u[0], 7);
  EXPECT_EQ(u[1], 1);

  KxSortedRun runs[6];
  ASSERT_EQ(KxGetSortedRuns(s, 6, runs), 3);
  // A run holds the value and its first and last positions, both inclusive: 2 fills positions 2 to
  // 4.
  const KxSortedRun expected[3] = {{1, 0, 1}, {2, 2, 4}, {7, 5, 5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(runs[i].value, expected[i].value);
    EXPECT_EQ(runs[i].first, expected[i].first);
    EXPECT_EQ(runs[i].last, expected[i].last);
  }
  EXPECT_EQ(KxGetSortedRuns(s, 0, runs), 0);
}

TEST(KxOSortTest, RingNthIdentity)
{
  const int ring[4] = {3, 5, 9, 7};
  // Edge i joins entry i to the next one, and the last entry joins back to the first, so 7 and 3
  // form edge 3. Direction does not matter: 9, 5 finds the edge stored as 5, 9. Entries 3 and 9
  // are both present but not adjacent.
  EXPECT_EQ(KxFindEdgeInRing(7, 3, ring, 4), 3);
  EXPECT_EQ(KxFindEdgeInRing(9, 5, ring, 4), 1);
  EXPECT_EQ(KxFindEdgeInRing(3, 9, ring, 4), -1);
  EXPECT_EQ(KxFindEdgeInRing(3, 5, nullptr, 4), -1);

  const int v[4] = {4, 1, 4, 4};
  // Occurrences are counted from 1: the value 4 stands at 0, 2 and 3, so the second is at 2, while
  // a fourth or a zeroth does not exist.
  EXPECT_EQ(KxFindNthInt(v, 4, 4, 2), 2);
  EXPECT_EQ(KxFindNthInt(v, 4, 4, 4), -1);
  EXPECT_EQ(KxFindNthInt(v, 4, 4, 0), -1);
  EXPECT_EQ(KxFindNthChar("abcab", 5, 'b', 2), 4);

  int idx[3] = {9, 9, 9};
  EXPECT_EQ(KxSetIdentity(idx, 3), 3);
  EXPECT_EQ(idx[2], 2);
  // The return value is the number of entries written, so a negative count gives 0.
  EXPECT_EQ(KxSetIdentity(idx, -1), 0);
}

TEST(KxOSortTest, CountDistinctByHash)
{
  const int v[5] = {3, 1, 3, 0, 2};
  int d[5] = {};
  EXPECT_EQ(KxCountDistinctByHash(v, 5, 0, d), 4);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[3], 3);
  // Empty input gives -1, not 0, so callers must tell it apart from a count.
  EXPECT_EQ(KxCountDistinctByHash(v, 0, 0, d), -1);

  // Negative numbers (a corrupt file) are counted, not written outside the table.
  const int neg[6] = {-5, 5, -5, 12, -7, 0};
  // The distinct values are -5, 5, 12, -7 and 0. -5 and 5 must stay separate, and the third
  // argument, 4, is smaller than the number of distinct values.
  EXPECT_EQ(KxCountDistinctByHash(neg, 6, 4, nullptr), 5);

  std::mt19937 rng(6);
  std::uniform_int_distribution<int> dist(0, 5000);
  std::vector<int> many(20000);
  for (int& x : many) x = dist(rng);
  std::vector<int> reference(many);
  std::sort(reference.begin(), reference.end());
  const long unique = std::unique(reference.begin(), reference.end()) - reference.begin();
  // 97 is far below the number of distinct values, so the argument must not limit the count, which
  // is checked against a sort followed by std::unique.
  EXPECT_EQ(KxCountDistinctByHash(many.data(), 20000, 97, nullptr), unique);
}

}  // namespace
