/*
 * Packs a repeatable byte pattern with bzip2 and unpacks it again, once into a buffer of fixed
 * size and once into an array that grows under a claimed size limit. Both tests also feed in sizes
 * that are too small and expect a plain failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KxArray.h"
#include "KxFBzip2.h"

namespace {

// Every fifth byte is the top byte of a generator with a fixed seed, the others follow i % 11, so
// each run gets the same mix of noise and repetition.
std::vector<unsigned char> Pattern(size_t n)
{
  std::vector<unsigned char> v(n);
  unsigned int x = 12345;
  for (size_t i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    v[i] = static_cast<unsigned char>(i % 5 == 0 ? x >> 24 : i % 11);
  }
  return v;
}

TEST(KxFBzip2, RoundTripAndTooSmall)
{
  const std::vector<unsigned char> source = Pattern(20000);
  std::vector<unsigned char> packed(30000);
  // Holds the buffer's capacity on entry and the packed length on return.
  unsigned int packedSize = static_cast<unsigned int>(packed.size());
  bool tooSmall = true;
  ASSERT_TRUE(KxFBzip2Compress(packed.data(), &packedSize, source.data(), 20000, &tooSmall));
  EXPECT_FALSE(tooSmall);
  // Bytes after the stream's end are ignored.
  packed[packedSize] = 0x55;
  std::vector<unsigned char> out(20000);
  unsigned int outSize = 20000;
  ASSERT_TRUE(KxFBzip2Decompress(out.data(), &outSize, packed.data(), packedSize + 1));
  EXPECT_EQ(outSize, 20000u);
  EXPECT_EQ(out, source);
  unsigned int small = 10;
  EXPECT_FALSE(KxFBzip2Compress(packed.data(), &small, source.data(), 20000, &tooSmall));
  EXPECT_TRUE(tooSmall);
  unsigned int shortOut = 100;
  EXPECT_FALSE(KxFBzip2Decompress(out.data(), &shortOut, packed.data(), packedSize));
}

TEST(KxFBzip2, BoundedDecompression)
{
  const std::vector<unsigned char> source = Pattern(200000);
  std::vector<unsigned char> packed(250000);
  unsigned int packedSize = static_cast<unsigned int>(packed.size());
  ASSERT_TRUE(KxFBzip2Compress(packed.data(), &packedSize, source.data(), 200000, nullptr));
  struct Case {
    unsigned int claim;
    unsigned int sourceBytes;
    bool ok;
  };
  // The claim is an upper bound: 0x7FFFFFFF still yields 200000 bytes, while 199999 is one too
  // few.
  for (Case c : {Case{200000, packedSize, true}, Case{0x7FFFFFFF, packedSize, true},
                 Case{199999, packedSize, false}, Case{200000, packedSize / 2, false},
                 Case{200000, 3, false}}) {
    KxUbyteArray out;
    bool allocFailed = true;
    EXPECT_EQ(KxFBzip2DecompressBounded(packed.data(), c.sourceBytes, c.claim, out, &allocFailed),
              c.ok)
        << c.claim << " " << c.sourceBytes;
    // Bad data must not be reported as a lack of memory.
    EXPECT_FALSE(allocFailed);
    if (c.ok) {
      ASSERT_EQ(out.GetCount(), 200000);
      EXPECT_TRUE(std::equal(source.begin(), source.end(), out.GetData()));
    }
  }
}

}  // namespace
