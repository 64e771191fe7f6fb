/*
 * Checks KxHash, a table of int values chained per bucket, whose items are taken from blocks. Init
 * sets the bucket count and allots blocks for the announced number of items; Add then derives the
 * bucket from the value, while Insert is told the bucket. The tests read the chains straight from
 * m_ppBuckets, so their expectations don't depend on the table's own query methods.
 */
#include "KxOSort.h"

#include "KxArray.h"
#include "KxError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Walks from the head of the chain, so the newest value comes first. The bucket isn't checked here
// and must lie within the table.
std::vector<int> Chain(const KxHash& hash, int bucket)
{
  std::vector<int> out;
  for (const KxHashItem* item = hash.m_ppBuckets[bucket]; item; item = item->m_pNext)
    out.push_back(item->m_iValue);
  return out;
}

TEST(KxHashTest, InitSizesBlocks)
{
  KxHash hash;
  ASSERT_TRUE(hash.Init(15000, 7));
  EXPECT_EQ(hash.GetNumBlocks(), 2);
  EXPECT_EQ(hash.GetBlockSize(0), 10000);
  EXPECT_EQ(hash.GetBlockSize(1), 5000);

  // A second Init replaces the first. With no items announced there is no block until the first
  // insertion, which takes one of 10000.
  ASSERT_TRUE(hash.Init(0, 100));
  EXPECT_EQ(hash.GetNumBlocks(), 0);
  EXPECT_TRUE(hash.Insert(5, 1));
  EXPECT_EQ(hash.GetNumBlocks(), 1);
  EXPECT_EQ(hash.GetBlockSize(0), 10000);
}

TEST(KxHashTest, InitWithoutBucketsFailsAndClears)
{
  // The flag belongs to no single table, so it is reset first; otherwise an earlier failure could
  // satisfy the check below.
  KxError::CheckAllocErrorFlag(true);
  KxHash hash;
  ASSERT_TRUE(hash.Init(10, 4));
  EXPECT_FALSE(hash.Init(10, 0));
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));
  EXPECT_EQ(hash.m_ppBuckets, nullptr);
  EXPECT_EQ(hash.m_iNumBuckets, 0);
  EXPECT_EQ(hash.GetNumBlocks(), 0);
  // A cleared table refuses insertions instead of writing through a null array.
  EXPECT_FALSE(hash.Add(3));
  EXPECT_FALSE(hash.Insert(0, 3));
}

TEST(KxHashTest, ChainsAreNewestFirst)
{
  KxHash hash;
  ASSERT_TRUE(hash.Init(0, 10));
  EXPECT_TRUE(hash.Add(23));
  EXPECT_EQ(Chain(hash, 3), (std::vector<int>{23}));
  EXPECT_TRUE(hash.Insert(2, 5));
  EXPECT_TRUE(hash.Insert(2, 9));
  KxIntArray values;
  // This value must be gone afterwards: GetBucketValues replaces the contents of the array and
  // doesn't append.
  values.Add(77);
  ASSERT_TRUE(hash.GetBucketValues(2, &values));
  ASSERT_EQ(values.GetCount(), 2);
  EXPECT_EQ(values[0], 9);
  EXPECT_EQ(values[1], 5);
  EXPECT_FALSE(hash.GetBucketValues(2, nullptr));
  EXPECT_FALSE(hash.Insert(10, 1));  // outside the buckets
  EXPECT_FALSE(hash.Insert(-1, 1));
  // In C++ -13 % 10 is -3, which would index before the table; the expected bucket is -3 + 10 = 7.
  EXPECT_TRUE(hash.Add(-13));  // negative values land in a bucket of the table
  EXPECT_EQ(Chain(hash, 7), (std::vector<int>{-13}));
}

TEST(KxHashTest, MoreItemsThanAnnouncedStayInsideTheBlocks)
{
  // Init announces 10001 items: the second block holds one item. Inserting more must
  // take a new block instead of writing past the short one (ASan checks the writes).
  KxHash hash;
  ASSERT_TRUE(hash.Init(10001, 64));
  for (int i = 0; i < 25000; ++i) ASSERT_TRUE(hash.Add(i));
  EXPECT_EQ(hash.GetNumItems(), 25000);
  EXPECT_EQ(hash.DumpBucketFillRate(nullptr, false), 25000);
  std::vector<int> all;
  for (int b = 0; b < hash.m_iNumBuckets; ++b)
    for (int v : Chain(hash, b)) all.push_back(v);
  std::sort(all.begin(), all.end());
  for (int i = 0; i < 25000; ++i) ASSERT_EQ(all[i], i);
}

TEST(KxHashTest, AgreesWithUnorderedMapOnRandomKeys)
{
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> dist(0, 1 << 30);
  const int numBuckets = 1009;
  KxHash hash;
  ASSERT_TRUE(hash.Init(30000, numBuckets));
  std::unordered_map<int, int> reference;  // value -> occurrences
  for (int i = 0; i < 30000; ++i) {
    // 30000 draws from 20000 possible values must repeat some, and each repetition has to stay in
    // its chain as an item of its own.
    const int v = dist(rng) % 20000;
    ASSERT_TRUE(hash.Add(v));
    ++reference[v];
  }
  std::unordered_map<int, int> seen;
  for (int b = 0; b < numBuckets; ++b)
    for (int v : Chain(hash, b)) {
      EXPECT_EQ(v % numBuckets, b);
      ++seen[v];
    }
  EXPECT_EQ(seen, reference);
}

TEST(KxHashTest, FillRate)
{
  KxHash hash;
  ASSERT_TRUE(hash.Init(4, 3));
  hash.Insert(1, 10);
  hash.Insert(1, 11);
  hash.Insert(2, 20);
  hash.Insert(2, 21);
  KxIntArray histogram;
  ::testing::internal::CaptureStdout();  // the trace also goes to the console
  EXPECT_EQ(hash.DumpBucketFillRate(&histogram, true), 4);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Dumping bucket fill rate, total number of elements=4\n"
            "      1 buckets with 0 elements\n"
            "      0 buckets with 1 elements\n"
            "      2 buckets with 2 elements\n");
  // The index is the number of items in a bucket, the value the number of such buckets: bucket 0
  // is empty and buckets 1 and 2 hold two each, which gives 1, 0, 2.
  ASSERT_EQ(histogram.GetCount(), 3);
  EXPECT_EQ(histogram[0], 1);
  EXPECT_EQ(histogram[1], 0);
  EXPECT_EQ(histogram[2], 2);

  KxHash empty;
  ASSERT_TRUE(empty.Init(0, 5));
  KxIntArray h2;
  EXPECT_EQ(empty.DumpBucketFillRate(&h2, false), 0);
  // Without items the histogram still has its entry for empty buckets, which counts all five.
  ASSERT_EQ(h2.GetCount(), 1);
  EXPECT_EQ(h2[0], 5);
}

}  // namespace
