/*
 * Checks arrays that grow on request: the capacity they get, the entry size of the variants and
 * what happens on refusal. The caller holds a pointer and a capacity, starting at null and 0,
 * which a successful call updates together and a failed one leaves alone while setting the status.
 * A capacity of n means n + 1 entries, so index n may be written. Some tests install allocation
 * hooks that share g_lastSize and g_fail; they must be taken out again, or later tests would run
 * on them.
 */
#include "vis/vis_ArrayGrow.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct GrowthRuleCase {
  int capacity;
  int need;
  int expected;
};

// GoogleTest finds this by name and uses it to print the parameter of a failing case.
void PrintTo(const GrowthRuleCase& c, std::ostream* os)
{
  *os << "capacity " << c.capacity << " need " << c.need;
}

class GrowthRule : public ::testing::TestWithParam<GrowthRuleCase> {};

TEST_P(GrowthRule, GivesTheCapacityAndKeepsTheEntries)
{
  const GrowthRuleCase c = GetParam();
  int cap = 0;
  int* a = nullptr;
  int status = -1;
  // Builds the starting capacity in two steps, as one call from 0 cannot give 1000: it yields 2000
  // first, and the second call cuts that to 1000. With capacity 0 the array stays null.
  if (c.capacity > 0) {
    vis_ArrayGrow4(c.capacity, &cap, &a, &status);  // from 0: at least 2000
    vis_ArrayGrow4(c.capacity, &cap, &a, &status);  // not above: exactly the need
    ASSERT_EQ(cap, c.capacity);
    for (int i = 0; i <= cap; ++i) a[i] = i;
  }
  vis_ArrayGrow4(c.need, &cap, &a, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cap, c.expected);
  // Only entries that fit both sizes survive: going from 5000 to 3000, entries 0 to 3000 are
  // compared.
  const int kept = c.capacity < c.expected ? c.capacity : c.expected;
  for (int i = 0; i <= kept && c.capacity > 0; ++i) ASSERT_EQ(a[i], i);
  a[cap] = 7;  // the last entry exists (ASan checks the size)
  vsy_Free(a);
}

// Growth doubles a small need (1001 gives 2002), adds half to a larger one (100001 gives 150001)
// and about a tenth to a very large one, with 2000 as the least. A need not above the capacity is
// taken exactly, even 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GrowthRule,
    ::testing::Values(GrowthRuleCase{0, 1, 2000}, GrowthRuleCase{1000, 1001, 2002},
                      GrowthRuleCase{100000, 100001, 150001},
                      GrowthRuleCase{1000000, 1000001, 1100000}, GrowthRuleCase{5000, 3000, 3000},
                      GrowthRuleCase{10, 12, 2000}, GrowthRuleCase{3000, 3000, 3000},
                      GrowthRuleCase{2000, 0, 0}));

TEST(ArrayGrow, EveryVariantAllocatesItsEntrySize)
{
  int status;
  int cap = 0;
  short* s = nullptr;
  vis_ArrayGrow2(10, &cap, &s, &status);
  ASSERT_EQ(status, 0);
  s[cap] = 1;
  vsy_Free(s);

  cap = 0;
  unsigned char* b = nullptr;
  vis_ArrayGrow1(10, &cap, &b, &status);
  b[cap] = 1;
  vsy_Free(b);

  cap = 0;
  void* d = nullptr;
  vis_ArrayGrow8(10, &cap, &d, &status);
  static_cast<double*>(d)[cap] = 1.0;
  vsy_Free(d);

  cap = 0;
  void* v = nullptr;
  vis_ArrayGrowVec8(10, 3, &cap, &v, &status);
  // An entry is three doubles, so cap + 1 entries end at index 3 * (cap + 1) - 1.
  static_cast<double*>(v)[3 * (cap + 1) - 1] = 1.0;
  vsy_Free(v);

  cap = 0;
  v = nullptr;
  vis_ArrayGrowVec4(10, 4, &cap, &v, &status);
  static_cast<float*>(v)[4 * (cap + 1) - 1] = 1.0f;
  vsy_Free(v);
}

// Hooks that count the bytes of the last request.
size_t g_lastSize = 0;
bool g_fail = false;
void* SizeMalloc(size_t n)
{
  g_lastSize = n;
  return g_fail ? nullptr : std::malloc(n);
}
void* SizeRealloc(void* p, size_t n)
{
  g_lastSize = n;
  return g_fail ? nullptr : std::realloc(p, n);
}

TEST(ArrayGrow, BitVariantAllocatesCapacityOverEightPlusOneBytes)
{
  vsy_MemSetFunc(SizeMalloc, SizeRealloc, nullptr);
  g_fail = false;
  int status;
  int cap = 0;
  unsigned char* bits = nullptr;
  // Bytes are capacity / 8 + 1, so 7 bits need 1 byte and 8 bits need 2.
  vis_ArrayGrowBits(7, &cap, &bits, &status);  // 2000 bits first
  vis_ArrayGrowBits(7, &cap, &bits, &status);
  EXPECT_EQ(cap, 7);
  EXPECT_EQ(g_lastSize, 1u);
  vis_ArrayGrowBits(8, &cap, &bits, &status);  // 8 > 7 grows by the rule
  vis_ArrayGrowBits(8, &cap, &bits, &status);
  EXPECT_EQ(cap, 8);
  EXPECT_EQ(g_lastSize, 2u);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  vsy_Free(bits);
}

TEST(ArrayGrow, FailedAllocationKeepsArrayAndCapacityForEveryVariant)
{
  int status = 0;
  int cap4 = 0, cap2 = 0, cap1 = 0, capb = 0;
  int* a4 = nullptr;
  short* a2 = nullptr;
  unsigned char* a1 = nullptr;
  unsigned char* ab = nullptr;
  // These blocks must be allocated before the failing hooks go in. Each gets the least capacity of
  // 2000, so the later need of 50000 forces a new request.
  vis_ArrayGrow4(5, &cap4, &a4, &status);
  vis_ArrayGrow2(5, &cap2, &a2, &status);
  vis_ArrayGrow1(5, &cap1, &a1, &status);
  vis_ArrayGrowBits(5, &capb, &ab, &status);
  a4[1] = 41;
  a2[1] = 21;
  a1[1] = 11;
  ab[0] = 0x5a;

  vsy_MemSetFunc(SizeMalloc, SizeRealloc, nullptr);
  g_fail = true;
  int* old4 = a4;
  short* old2 = a2;
  unsigned char* old1 = a1;
  unsigned char* oldb = ab;
  vis_ArrayGrow4(50000, &cap4, &a4, &status);
  EXPECT_EQ(status, SYS_ERROR_MEMORY);
  vis_ArrayGrow2(50000, &cap2, &a2, &status);
  EXPECT_EQ(status, SYS_ERROR_MEMORY);
  vis_ArrayGrow1(50000, &cap1, &a1, &status);
  EXPECT_EQ(status, SYS_ERROR_MEMORY);
  vis_ArrayGrowBits(50000, &capb, &ab, &status);
  EXPECT_EQ(status, SYS_ERROR_MEMORY);
  g_fail = false;
  vsy_MemSetFunc(nullptr, nullptr, nullptr);

  // The arrays and their capacities are as before, content included.
  EXPECT_EQ(a4, old4);
  EXPECT_EQ(a2, old2);
  EXPECT_EQ(a1, old1);
  EXPECT_EQ(ab, oldb);
  EXPECT_EQ(cap4, 2000);
  EXPECT_EQ(cap2, 2000);
  EXPECT_EQ(cap1, 2000);
  EXPECT_EQ(capb, 2000);
  EXPECT_EQ(a4[1], 41);
  EXPECT_EQ(a2[1], 21);
  EXPECT_EQ(a1[1], 11);
  EXPECT_EQ(ab[0], 0x5a);
  vsy_Free(a4);
  vsy_Free(a2);
  vsy_Free(a1);
  vsy_Free(ab);
}

TEST(ArrayGrow, RefusesNegativeNeedsAndSizesThatDoNotFit)
{
  int status = 0;
  int cap = 0;
  int* a = nullptr;
  vis_ArrayGrow4(-1, &cap, &a, &status);
  EXPECT_EQ(status, SYS_ERROR_VALUE);
  EXPECT_EQ(cap, 0);
  EXPECT_EQ(a, nullptr);

  // (capacity + 1) * width * 8 far beyond memory: a clean memory status, no
  // wrapped small block.
  void* v = nullptr;
  // The product is just under 2 to the power 65, more than a 64-bit size_t holds.
  vis_ArrayGrowVec8(INT_MAX - 1, INT_MAX, &cap, &v, &status);
  EXPECT_EQ(status, SYS_ERROR_MEMORY);
  EXPECT_EQ(cap, 0);
  EXPECT_EQ(v, nullptr);
  // A width of 0 is a wrong value, not a memory failure.
  vis_ArrayGrowVec4(10, 0, &cap, &v, &status);
  EXPECT_EQ(status, SYS_ERROR_VALUE);
}

}  // namespace
