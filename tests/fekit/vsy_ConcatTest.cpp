/*
 * Checks an arena that packs pieces of memory into growing blocks: piece layout, block sizes,
 * iteration, refusals and recovery from a failed allocation. Block sizes are seen from outside, as
 * jumps in vsy_ConcatNumBytes, while allocation failure is forced by a replacement malloc that
 * RecordingHooks installs for one scope. The hook is a plain function, so its state lives in
 * globals.
 */
#include "vsy/vsy_Concat.h"

#include "KitTestSupport.h"
#include "vsy/vsy_Mem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

std::vector<size_t> g_sizes;
bool g_failNext = false;
void* RecordingMalloc(size_t n)
{
  // The flag clears itself, so exactly one request fails and the retry after vsy_ConcatClear can
  // succeed.
  if (g_failNext) {
    g_failNext = false;
    return nullptr;
  }
  g_sizes.push_back(n);
  return std::malloc(n);
}

class RecordingHooks {
 public:
  RecordingHooks()
  {
    g_sizes.clear();
    vsy_MemSetFunc(RecordingMalloc, nullptr, nullptr);
  }
  // Withdraws the hook at scope end, so later tests do not run through RecordingMalloc.
  ~RecordingHooks() { vsy_MemSetFunc(nullptr, nullptr, nullptr); }
};

// The sizes of the blocks handed out: total growth of the arena per new block.
std::vector<int> BlockSizes(vsy_Concat* cc, int pieces, int nbytes)
{
  std::vector<int> sizes;
  int before;
  vsy_ConcatNumBytes(cc, &before);
  for (int i = 0; i < pieces; ++i) {
    void* p;
    vsy_ConcatMem(cc, nbytes, &p);
    int now;
    vsy_ConcatNumBytes(cc, &now);
    // A piece that fits the current block leaves the total unchanged. Starting from the total on
    // entry lets this be called on an arena that already has blocks.
    if (now != before) sizes.push_back(now - before);
    before = now;
  }
  return sizes;
}

TEST(Concat, SmallPieceUsesSixteenBytesAndIteratesBack)
{
  vsy_Concat* cc = vsy_ConcatBegin();
  vsy_ConcatAdd(cc, 5, "hello");
  int total;
  vsy_ConcatNumBytes(cc, &total);
  // The first piece, though only 5 bytes, takes a whole block.
  EXPECT_EQ(total, 4096);
  vsy_ConcatAdd(cc, 8, "12345678");
  void* last;
  vsy_ConcatLastMem(cc, &last);
  void* first;
  vsy_ConcatInitIter(cc);
  int n;
  vsy_ConcatNextIter(cc, &n, &first);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::memcmp(first, "hello", 5), 0);
  EXPECT_EQ(static_cast<char*>(last) - static_cast<char*>(first), 16);  // 8 header + 8 data
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
  void* second;
  vsy_ConcatNextIter(cc, &n, &second);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(second, last);
  for (int k = 0; k < 2; ++k) {
    // Preset to a non-null pointer so the null must come from the call; the second round shows
    // that stepping past the end is repeatable.
    void* none = last;
    vsy_ConcatNextIter(cc, &n, &none);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(none, nullptr);
  }
  vsy_ConcatNum(cc, &n);
  EXPECT_EQ(n, 2);
  vsy_ConcatEnd(cc);
}

TEST(Concat, BlocksDoubleUpToTheLargestSize)
{
  vsy_Concat* cc = vsy_ConcatBegin();
  // Parameter 1 drops the piece headers. With them, a 4096-byte piece would need 4104 bytes and
  // miss the first block.
  vsy_ConcatSetParami(cc, 1, 0);
  // Bare 4096-byte pieces fill one block each while blocks are small.
  EXPECT_EQ(BlockSizes(cc, 1 + 2 + 4 + 8 + 16 + 16, 4096),
            (std::vector<int>{4096, 8192, 16384, 32768, 65536, 65536}));
  vsy_ConcatEnd(cc);
}

TEST(Concat, LargePieceGetsABlockOfItsOwnSizeAndDefRaisesTheCap)
{
  vsy_Concat* cc = vsy_ConcatBegin();
  // 10000 bytes plus the 8-byte header exceed the usual first block of 4096, so the block is made
  // to fit.
  EXPECT_EQ(BlockSizes(cc, 1, 10000), (std::vector<int>{10008}));
  vsy_ConcatDef(cc, 100000);
  // Two pieces of 60008 bytes do not fit into 100000, so each opens a new block.
  EXPECT_EQ(BlockSizes(cc, 2, 60000), (std::vector<int>{100000, 100000}));
  vsy_ConcatEnd(cc);
}

TEST(Concat, EmptyArenaIterationAndErrors)
{
  ErrorRecorder rec;
  vsy_Concat* cc = vsy_ConcatBegin();
  vsy_ConcatInitIter(cc);
  int n = -1;
  void* p = cc;
  vsy_ConcatNextIter(cc, &n, &p);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(p, nullptr);
  vsy_ConcatMem(cc, 0, &p);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatMem", 1, "nbytes= 0"}));
  vsy_ConcatMem(cc, INT_MAX, &p);  // its padded size would not fit the piece header
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatMem", 1, "nbytes= 2147483647"}));
  vsy_ConcatAdd(cc, -3, "x");
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatAdd", 1, "nbytes= -3"}));
  vsy_ConcatDef(cc, -1);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatDef", 1, "maxbytes= -1"}));
  vsy_ConcatSetParami(cc, 2, 0);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatSetParami", 2, "type= 2"}));
  vsy_ConcatAdd(cc, 3, "abc");
  vsy_ConcatSetParami(cc, 1, 0);  // pieces exist: the form stays
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatSetParami", 8, ""}));
  vsy_ConcatClear(cc);
  vsy_ConcatSetParami(cc, 1, 0);
  // Bare pieces have no header to tell their size, so there is nothing to iterate by and both
  // iterator calls are refused.
  vsy_ConcatInitIter(cc);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatInitIter", 8, ""}));
  vsy_ConcatNextIter(cc, &n, &p);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatNextIter", 8, ""}));
  vsy_ConcatEnd(cc);
}

TEST(Concat, AFailedBlockLeavesTheArenaFailedUntilClear)
{
  ErrorRecorder rec;
  RecordingHooks hooks;
  vsy_Concat* cc = vsy_ConcatBegin();
  // Set after vsy_ConcatBegin so that the block request fails and not the creation of the arena.
  g_failNext = true;
  void* p = cc;
  vsy_ConcatMem(cc, 16, &p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vsy_ConcatMem", 4, ""}));
  const size_t reports = rec.Count();
  vsy_ConcatMem(cc, 16, &p);  // ignored, silently
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(rec.Count(), reports);
  vsy_ConcatClear(cc);
  vsy_ConcatMem(cc, 16, &p);
  EXPECT_NE(p, nullptr);
  vsy_ConcatEnd(cc);
}

}  // namespace
