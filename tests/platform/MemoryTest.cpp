// Large heap blocks with and without huge pages: placed on a huge-page boundary when
// asked, usable to the last byte, kept through growing and shrinking, and released by
// the C heap like any other block; blocks from new[] advised afterwards.
#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

TEST(PlatformMemory, BlocksKeepTheirContentsThroughReallocation)
{
  const size_t small = 1000, large = platform::kHugePageBlockBytes + 12345;
  for (bool huge : {false, true}) {
    for (size_t bytes : {small, large}) {
      SCOPED_TRACE(testing::Message() << (huge ? "huge" : "plain") << " " << bytes);
      auto* block = static_cast<unsigned char*>(platform::AllocateBlock(bytes, huge));
      ASSERT_NE(nullptr, block);
      if (huge && bytes == large) EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % (2u << 20));
      for (size_t i = 0; i < bytes; i++) block[i] = static_cast<unsigned char>(i * 7);
      // Grown past the next size class and shrunk again: the front survives both.
      auto* grown = static_cast<unsigned char*>(platform::ReallocateBlock(block, 3 * bytes, huge));
      ASSERT_NE(nullptr, grown);
      grown[3 * bytes - 1] = 1;
      auto* shrunk = static_cast<unsigned char*>(platform::ReallocateBlock(grown, bytes / 2, huge));
      ASSERT_NE(nullptr, shrunk);
      size_t wrong = 0;
      for (size_t i = 0; i < bytes / 2; i++)
        wrong += shrunk[i] != static_cast<unsigned char>(i * 7);
      EXPECT_EQ(0u, wrong);
      std::free(shrunk);
    }
  }
}

// Blocks from new[] at any alignment, advised after they were filled: the advice changes
// how pages are faulted in, never what a block holds, and delete[] takes them back.
TEST(PlatformMemory, AdvisedHeapBlocksKeepTheirContents)
{
  const size_t large = platform::kHugePageBlockBytes * 2 + 4097;
  platform::AdviseHugePages(nullptr, large);
  for (size_t bytes : {size_t(100), large}) {
    SCOPED_TRACE(bytes);
    unsigned char* block = new unsigned char[bytes];
    for (size_t i = 0; i < bytes; i++) block[i] = static_cast<unsigned char>(i * 13);
    // From one byte past the start: the advice takes the whole pages inside only.
    platform::AdviseHugePages(block + 1, bytes - 1);
    size_t wrong = 0;
    for (size_t i = 0; i < bytes; i++) wrong += block[i] != static_cast<unsigned char>(i * 13);
    EXPECT_EQ(0u, wrong);
    delete[] block;
  }
}

}  // namespace
