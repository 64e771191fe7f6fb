// Compact vectors: paged lists, the pool of overflow cells, the kernel and
// its inverse lists.
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Mem.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The count is asked first so that the buffer can be sized for it. The one spare element keeps
// data() pointing at real storage when the list is empty; the final resize cuts the result to the
// length the second call reports.
std::vector<int> get(vsy_CVect* v, int index)
{
  int n = 0;
  vsy_CVectNum(v, index, &n);
  std::vector<int> out(static_cast<size_t>(n) + 1);
  vsy_CVectGet(v, index, &n, out.data());
  out.resize(static_cast<size_t>(n));
  return out;
}

// The capture has to be alive while the vector prints, so it is made before the call and read
// before it goes out of scope.
std::string printed(vsy_CVect* v)
{
  kittest::PrintCapture capture;
  vsy_CVectPrint(v);
  return capture.Text();
}

TEST(CVect, PagesGrowAndListsBehaveAsThePartSays)
{
  vsy_CVect* v = vsy_CVectBegin();
  int maxindex, count;
  vsy_CVectMaxIndex(v, &maxindex);
  vsy_CVectInq(v, &count);
  EXPECT_EQ(maxindex, 4096);
  EXPECT_EQ(count, 0);
  // Index 5000 lies past the first 4096, so storing there raises maxindex to the next multiple, 2
  // * 4096 = 8192.
  const int three[] = {7, 8, 9};
  vsy_CVectSet(v, 5000, 3, three);
  vsy_CVectMaxIndex(v, &maxindex);
  EXPECT_EQ(maxindex, 8192);

  for (int k = 1; k <= 5; ++k) vsy_CVectAdd(v, 2, 10 * k);
  EXPECT_EQ(get(v, 2), (std::vector<int>{10, 20, 30, 40, 50}));
  int found;
  // Remove takes a value, not a position. The rest close up in their old order, and a value that
  // is not in the list gives found = 0 and changes nothing.
  vsy_CVectRemove(v, 2, 20, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(get(v, 2), (std::vector<int>{10, 30, 40, 50}));
  vsy_CVectRemove(v, 2, 99, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(get(v, 2), (std::vector<int>{10, 30, 40, 50}));

  // SetOne counts positions from 0 and pads with zeros: position 6 of an empty list makes seven
  // entries. The Set that follows replaces the whole list, so the length drops back to 3.
  vsy_CVectSetOne(v, 3, 6, 4);
  EXPECT_EQ(get(v, 3), (std::vector<int>{0, 0, 0, 0, 0, 0, 4}));
  vsy_CVectSet(v, 3, 3, three);
  EXPECT_EQ(get(v, 3), (std::vector<int>{7, 8, 9}));
  // Replace counts positions from 1, unlike SetOne and GetOne: position 2 turns the 8 into 80.
  vsy_CVectReplace(v, 3, 2, 80);
  EXPECT_EQ(get(v, 3), (std::vector<int>{7, 80, 9}));
  int max4[4];
  // GetMax fills exactly the asked length. Three stored values asked for as four give 7, 80, 9 and
  // a padding 0.
  vsy_CVectGetMax(v, 3, 4, max4);
  EXPECT_EQ(std::vector<int>(max4, max4 + 4), (std::vector<int>{7, 80, 9, 0}));
  vsy_CVectGetMax(v, 3, 2, max4);
  EXPECT_EQ(max4[1], 80);
  int one = -1;
  // Position 3, counted from 0, is just past the three entries, so the starting -1 must be
  // overwritten with 0.
  vsy_CVectGetOne(v, 3, 3, &one);
  EXPECT_EQ(one, 0);
  vsy_CVectGetOne(v, 99999, 0, &one);
  EXPECT_EQ(get(v, 99999), std::vector<int>{});
  int maxnum;
  // The maximum follows the present lengths: list 2 once held five entries and list 3 seven, but
  // now the longest has 4.
  vsy_CVectMaxNum(v, &maxnum);
  EXPECT_EQ(maxnum, 4);
  {
    kittest::ErrorRecorder spy;
    // Replace never extends a list, so position 5 of three entries is an error; index 0 is one
    // too, since indices start at 1.
    vsy_CVectReplace(v, 3, 5, 1);
    EXPECT_EQ(spy.Last().message, "no= 5 not yet defined");
    EXPECT_EQ(vsy_CVectError(v), 8);
    vsy_CVectAdd(v, 0, 1);
    EXPECT_EQ(spy.Last().message, "index= 0");
  }
  vsy_CVectEnd(v);
  vsy_CVectEnd(nullptr);
}

// Running total of bytes requested through the hooks below. Nothing is subtracted on release, so
// it is an upper bound on use, and each test sets it to 0 before the part it measures.
size_t g_bytes = 0;
void* countingMalloc(size_t n)
{
  g_bytes += n;
  return std::malloc(n);
}
// Adds the full new size and not just the growth, which can only overstate the total.
void* countingRealloc(void* p, size_t n)
{
  g_bytes += n;
  return std::realloc(p, n);
}

// An id read from a file can be near the int limit: only the page holding it
// may be allocated (every page below 2e9 would be about 56 GB).
TEST(CVect, OneLargeIndexCostsOnePage)
{
  vsy_CVect* v = vsy_CVectBegin();
  const int three[] = {7, 8, 9};
  g_bytes = 0;
  // The hooks are installed after Begin, so the sum covers these two stores alone.
  vsy_MemSetFunc(countingMalloc, countingRealloc, nullptr);
  vsy_CVectSet(v, 2000000000, 3, three);
  vsy_CVectAdd(v, 1999999999, 4);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_LT(g_bytes, size_t(32) << 20);
  int maxindex = 0, count = 0, maxnum = 0;
  vsy_CVectMaxIndex(v, &maxindex);
  vsy_CVectInq(v, &count);
  vsy_CVectMaxNum(v, &maxnum);
  // Pages end at multiples of 4096, and 488282 * 4096 = 2000003072. Both stored indices lie in
  // that one page, which starts at 1999998977. The count is the highest index stored, not the
  // number of lists.
  EXPECT_EQ(maxindex, 2000003072);
  EXPECT_EQ(count, 2000000000);
  EXPECT_EQ(maxnum, 3);
  EXPECT_EQ(get(v, 2000000000), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(get(v, 1999999999), std::vector<int>{4});
  EXPECT_EQ(get(v, 1000000000), std::vector<int>{});  // a page never written
  int one = -1;
  vsy_CVectGetOne(v, 1000000000, 0, &one);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(get(v, 2), std::vector<int>{});

  // The last whole page below the int limit is the highest one.
  kittest::ErrorRecorder spy;
  // 2147479552 is 524287 * 4096. One more page would end at 2147483648, which no longer fits in an
  // int, so the very next index is refused and maxindex stays put.
  vsy_CVectSet(v, 2147479552, 3, three);
  EXPECT_EQ(spy.Count(), 0u);
  EXPECT_EQ(get(v, 2147479552), (std::vector<int>{7, 8, 9}));
  vsy_CVectSet(v, 2147479553, 3, three);
  EXPECT_EQ(spy.Last(), (kittest::Report{"vsy_CVectSet", 1, "index= 2147479553"}));
  vsy_CVectAdd(v, 2147483647, 1);
  EXPECT_EQ(spy.Last(), (kittest::Report{"vsy_CVectAdd", 1, "index= 2147483647"}));
  vsy_CVectMaxIndex(v, &maxindex);
  EXPECT_EQ(maxindex, 2147479552);
  vsy_CVectEnd(v);
}

// Frozen, such a vector is still sized by what it stores: one offset per
// index below 2e9 (and per value below 2e9 for the inverse) would be 16 GB
// each. Requests of more than 64 MB are refused here, as a machine would.
void* cappedMalloc(size_t n)
{
  // A refused request is not added to g_bytes; one of exactly 64 MB still goes through.
  return n > (size_t(64) << 20) ? nullptr : countingMalloc(n);
}

TEST(CVect, KernelOfOneLargeIndexAndValueCostsPages)
{
  vsy_CVect* v = vsy_CVectBegin();
  // The large value stands twice, with another between, to show how the inverse treats duplicates.
  const int big[] = {2000000001, 7, 2000000001};
  vsy_CVectSet(v, 2000000000, 3, big);
  const int small[] = {7};
  vsy_CVectSet(v, 3, 1, small);
  kittest::ErrorRecorder spy;
  g_bytes = 0;
  // Only malloc is capped. Growth through realloc is still counted, so the byte limit below covers
  // it.
  vsy_MemSetFunc(cappedMalloc, countingRealloc, nullptr);
  vsy_CVectKernel(v, 1);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(spy.Count(), 0u);
  EXPECT_EQ(vsy_CVectError(v), 0);
  EXPECT_LT(g_bytes, size_t(32) << 20);
  EXPECT_EQ(get(v, 2000000000), (std::vector<int>{2000000001, 7, 2000000001}));
  EXPECT_EQ(get(v, 3), std::vector<int>{7});
  EXPECT_EQ(get(v, 1000000000), std::vector<int>{});
  int n = 0, maxnum = 0, idx[4];
  vsy_CVectMaxNum(v, &maxnum);
  EXPECT_EQ(maxnum, 3);
  // An index appears once per occurrence of the value, hence twice here. For 7 the indices come in
  // ascending order although list 3 was stored last.
  vsy_CVectGetInverse(v, 2000000001, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{2000000000, 2000000000}));
  vsy_CVectGetInverse(v, 7, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{3, 2000000000}));
  vsy_CVectGetInverse(v, 1500000000, &n, idx);
  EXPECT_EQ(n, 0);
  vsy_CVectEnd(v);
}

TEST(CVect, KernelInverseListsAndTheFrozenState)
{
  vsy_CVect* v = vsy_CVectBegin();
  // Value 3 is in both lists and 2 only in the first, so their inverse lists must be {1, 2} and
  // {1}. Value 4 lies past every stored one and has an empty inverse.
  const int a[] = {2, 3}, b[] = {3};
  vsy_CVectSet(v, 1, 2, a);
  vsy_CVectSet(v, 2, 1, b);
  vsy_CVectKernel(v, 1);
  int n, idx[4];
  vsy_CVectGetInverse(v, 3, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{1, 2}));
  vsy_CVectGetInverse(v, 2, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{1}));
  vsy_CVectGetInverse(v, 4, &n, idx);
  EXPECT_EQ(n, 0);
  const int* ptr;
  vsy_CVectPtrList(v, 1, &n, &ptr);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ptr[1], 3);
  EXPECT_EQ(get(v, 1), (std::vector<int>{2, 3}));
  EXPECT_EQ(printed(v),
            "\n CVect Object:\n maxindex = 4096\n count    = 2\nnix[1]= 2, 2 3 \nnix[2]= 1, 3 \n");
  kittest::ErrorRecorder spy;
  vsy_CVectSet(v, 1, 1, b);
  EXPECT_EQ(spy.Last().name, "vsy_CVectSet");
  EXPECT_EQ(spy.Last().message, "Kernel already called");
  vsy_CVectAdd(v, 1, 4);  // also refused instead of writing into freed pages
  EXPECT_EQ(spy.Last().code, 8);
  // Clear ends the frozen state and drops the old contents, so list 1 holds just the 4 added
  // afterwards.
  vsy_CVectClear(v);
  vsy_CVectAdd(v, 1, 4);
  EXPECT_EQ(get(v, 1), std::vector<int>{4});
  vsy_CVectEnd(v);
}

TEST(CVect, InverseLeavesOutValuesBelowOne)
{
  kittest::ErrorRecorder spy;
  vsy_CVect* v = vsy_CVectBegin();
  const int a[] = {0, 2, -5, 2};
  vsy_CVectSet(v, 4, 4, a);
  vsy_CVectKernel(v, 1);
  EXPECT_EQ(spy.Last().name, "vsy_CVectKernel");
  // The report names the 0, not the -5 that comes later in the list. The kernel is still built,
  // and the forward list keeps all four values.
  EXPECT_EQ(spy.Last().message, "value= 0");
  int n, idx[4];
  vsy_CVectGetInverse(v, 2, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{4, 4}));
  EXPECT_EQ(get(v, 4), (std::vector<int>{0, 2, -5, 2}));
  vsy_CVectEnd(v);
}

TEST(CVect, RandomEditsAgreeWithVectorsAndSurviveTheKernel)
{
  // A fixed seed makes a failing sequence repeatable.
  std::mt19937 rng(4242);
  vsy_CVect* v = vsy_CVectBegin();
  std::map<int, std::vector<int>> ref;
  for (int op = 0; op < 30000; ++op) {
    int index = 1 + static_cast<int>(rng() % 9000);
    // Looking the list up creates an empty one, so indices touched only by a failed removal are
    // compared as well.
    auto& list = ref[index];
    int value = 1 + static_cast<int>(rng() % 50);
    switch (rng() % 5) {
      case 0: {
        std::vector<int> vals(rng() % 11);
        for (int& x : vals) x = 1 + static_cast<int>(rng() % 50);
        vsy_CVectSet(v, index, static_cast<int>(vals.size()), vals.data());
        list = vals;
        break;
      }
      case 1:
      case 2:
        vsy_CVectAdd(v, index, value);
        list.push_back(value);
        break;
      case 3: {
        int found;
        vsy_CVectRemove(v, index, value, &found);
        // Values of 1 to 50 repeat often; only the first match may go, which is what find and
        // erase do in the reference.
        auto it = std::find(list.begin(), list.end(), value);
        ASSERT_EQ(found, it != list.end() ? 1 : 0);
        if (it != list.end()) list.erase(it);
        break;
      }
      default: {
        int pos = static_cast<int>(rng() % 9);
        vsy_CVectSetOne(v, index, pos, value);
        // Writing past the end pads with zeros: position 5 in a list of two gives a length of 6.
        if (list.size() <= static_cast<size_t>(pos)) list.resize(static_cast<size_t>(pos) + 1, 0);
        list[static_cast<size_t>(pos)] = value;
      }
    }
  }
  // The copy is taken before the kernel is built, so it can still be edited at the end, where one
  // more value must make the two differ.
  vsy_CVect* copy = vsy_CVectBegin();
  vsy_CVectCopy(copy, v);
  int equal = 0;
  vsy_CVectEqual(copy, v, &equal);
  EXPECT_EQ(equal, 1);
  for (auto& [index, list] : ref) ASSERT_EQ(get(v, index), list) << index;
  vsy_CVectKernel(v, 1);
  std::map<int, std::vector<int>> inverse;
  // Walking the map in key order gives ascending indices, repeated for repeated values, the order
  // the inverse must have.
  for (auto& [index, list] : ref)
    for (int x : list)
      if (x >= 1) inverse[x].push_back(index);  // padding zeros have no inverse
  for (auto& [index, list] : ref) ASSERT_EQ(get(v, index), list) << index;
  for (auto& [value, indices] : inverse) {
    int n;
    const int* ptr;
    vsy_CVectPtrInverse(v, value, &n, &ptr);
    ASSERT_EQ(std::vector<int>(ptr, ptr + n), indices) << value;
  }
  vsy_CVectAdd(copy, 1, 77);
  vsy_CVectEqual(copy, v, &equal);
  EXPECT_EQ(equal, 0);
  vsy_CVectEnd(copy);
  vsy_CVectEnd(v);
}

}  // namespace
