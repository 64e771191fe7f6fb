/*
 * Checks the streaming compression record by sending generated data through it in pieces and
 * comparing with zlib's own results. Callers pass input with a mode, 1 while more input follows
 * and 2 for the last piece, then repeat the call with no input for as long as "more" is set. One
 * record can serve several streams in turn and can switch between deflating and inflating. The two
 * directions use different wrappers: the compressor writes gzip, while the decompressor expects
 * zlib format.
 */
#include "vsy/vsy_ZMem.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include <zlib.h>

namespace {

// Gives the same bytes on each run: a linear congruential generator on uint32_t, whose overflow
// wraps by definition. The bits above the low 16 are reduced to the seven letters 'a' to 'g'.
std::vector<unsigned char> Sample(size_t n)
{
  std::vector<unsigned char> v(n);
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = (unsigned char)((x >> 16) % 7 + 'a');  // compressible but not trivial
  }
  return v;
}

std::vector<unsigned char> ZlibWrapped(const std::vector<unsigned char>& raw)
{
  // compressBound gives the worst-case size; compress then replaces len with the real size, and
  // the vector is cut to it.
  uLongf len = compressBound(uLong(raw.size()));
  std::vector<unsigned char> out(len);
  compress(out.data(), &len, raw.data(), uLong(raw.size()));
  out.resize(len);
  return out;
}

TEST(ZMem, UncompressInSeveralOutputBuffersThenNewStream)
{
  const auto raw = Sample(100000);
  const auto packed = ZlibWrapped(raw);
  // 0x78 opens a zlib stream made with deflate and a 32 KB window, confirming that the input is
  // not gzip.
  ASSERT_EQ(packed[0], 0x78);
  vsy_ZMem* z = vsy_ZMemBegin();
  for (int round = 0; round < 2; ++round) {  // the record starts a new stream afterwards
    std::vector<unsigned char> out;
    std::vector<unsigned char> buf(40000);
    std::vector<size_t> sizes;
    std::vector<int> mores;
    int more = 1;
    bool first = true;
    while (more) {
      size_t produced = 0;
      // The input goes in once, with the first call; the later calls pass none and only fetch the
      // remaining output.
      vsy_ZMemUncompress(z, 2, first ? packed.size() : 0, first ? packed.data() : nullptr,
                         buf.size(), buf.data(), &produced, &more);
      ASSERT_EQ(vsy_ZMemError(z), 0);
      first = false;
      sizes.push_back(produced);
      mores.push_back(more);
      out.insert(out.end(), buf.begin(), buf.begin() + long(produced));
      // Stops a loop in which "more" is never cleared.
      ASSERT_LT(sizes.size(), 10u);
    }
    // 100000 bytes through a 40000-byte buffer: two full buffers, then 20000 bytes. Only the call
    // that leaves room in the buffer clears "more".
    EXPECT_EQ(sizes, (std::vector<size_t>{40000, 40000, 20000}));
    EXPECT_EQ(mores, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(out, raw);
  }
  vsy_ZMemEnd(z);
}

TEST(ZMem, OutputBufferFilledExactlyDrainsWithoutError)
{
  const auto raw = Sample(100000);
  const auto packed = ZlibWrapped(raw);
  vsy_ZMem* z = vsy_ZMemBegin();
  std::vector<unsigned char> buf(50000);
  size_t produced = 0;
  int more = 0;
  vsy_ZMemUncompress(z, 2, packed.size(), packed.data(), buf.size(), buf.data(), &produced, &more);
  // The second 50000 bytes fill the buffer to the last byte, so "more" stays 1 although no data is
  // left.
  vsy_ZMemUncompress(z, 2, 0, nullptr, buf.size(), buf.data(), &produced, &more);
  EXPECT_EQ(produced, 50000u);
  EXPECT_EQ(more, 1);
  // The extra call finds nothing to deliver. It must give 0 bytes and clear "more" without
  // treating the lack of progress as an error.
  vsy_ZMemUncompress(z, 2, 0, nullptr, buf.size(), buf.data(), &produced, &more);
  EXPECT_EQ(vsy_ZMemError(z), 0);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(more, 0);
  vsy_ZMemEnd(z);
}

TEST(ZMem, CompressWritesGzipWhichUncompressRefuses)
{
  kittest::ErrorRecorder rec;
  const auto raw = Sample(30000);
  vsy_ZMem* z = vsy_ZMemBegin();
  std::vector<unsigned char> packed;
  std::vector<unsigned char> buf(1000);  // small: many calls with more = 1
  size_t produced = 0;
  int more = 0;
  // Mode 1 keeps the stream open after the first 10000 bytes; the loop below supplies the other
  // 20000 as the last piece.
  vsy_ZMemCompress(z, 1, 10000, raw.data(), buf.size(), buf.data(), &produced, &more);
  packed.insert(packed.end(), buf.begin(), buf.begin() + long(produced));
  bool first = true;
  do {
    vsy_ZMemCompress(z, 2, first ? raw.size() - 10000 : 0, raw.data() + 10000, buf.size(),
                     buf.data(), &produced, &more);
    first = false;
    packed.insert(packed.end(), buf.begin(), buf.begin() + long(produced));
  } while (more);
  EXPECT_EQ(rec.Count(), 0u);
  ASSERT_GE(packed.size(), 2u);
  // 0x1f 0x8b are the two identifying bytes of a gzip member.
  EXPECT_EQ(packed[0], 0x1f);
  EXPECT_EQ(packed[1], 0x8b);

  // The gzip member holds the input (checked with zlib's own gzip reader).
  std::vector<unsigned char> back(raw.size() + 10);
  z_stream s{};
  // 31 is the largest window, 15, plus 16, which tells zlib to accept a gzip wrapper only.
  inflateInit2(&s, 31);
  s.next_in = packed.data();
  s.avail_in = uInt(packed.size());
  s.next_out = back.data();
  s.avail_out = uInt(back.size());
  // Z_FINISH asks for everything in one call, and Z_STREAM_END also means that the checksum and
  // length in the gzip trailer matched.
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  back.resize(s.total_out);
  inflateEnd(&s);
  EXPECT_EQ(back, raw);

  // Switching the record to inflating ends the deflate stream properly (the
  // leak checker sees a deflate state ended with the wrong function).
  vsy_ZMemUncompress(z, 2, packed.size(), packed.data(), buf.size(), buf.data(), &produced, &more);
  EXPECT_EQ(vsy_ZMemError(z), 8);
  // -3 is zlib's Z_DATA_ERROR: the gzip bytes are not a valid zlib header.
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ZMemUncompress", 8, "inflate error, ret= -3"}));
  // After the error the stream is gone: a good block works again.
  const auto good = ZlibWrapped(raw);
  std::vector<unsigned char> whole(raw.size());
  vsy_ZMemUncompress(z, 2, good.size(), good.data(), whole.size() + 1, whole.data(), &produced,
                     &more);
  EXPECT_EQ(vsy_ZMemError(z), 0);
  EXPECT_EQ(produced, raw.size());
  vsy_ZMemEnd(z);
}

TEST(ZMem, BadModeAndEndOfRunningStreams)
{
  kittest::ErrorRecorder rec;
  vsy_ZMem* z = vsy_ZMemBegin();
  unsigned char in[4] = {1, 2, 3, 4}, out[64];
  size_t produced = 7;
  int more = 7;
  // Mode 3 here and mode 0 below lie on either side of the valid 1 and 2.
  vsy_ZMemCompress(z, 3, 4, in, sizeof out, out, &produced, &more);
  EXPECT_EQ(vsy_ZMemError(z), 2);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ZMemCompress", 2, "mode= 3"}));
  vsy_ZMemUncompress(z, 0, 4, in, sizeof out, out, &produced, &more);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ZMemUncompress", 2, "mode= 0"}));
  vsy_ZMemEnd(z);

  // Records ended while an inflate or a deflate stream runs release it.
  const auto packed = ZlibWrapped(Sample(5000));
  z = vsy_ZMemBegin();
  // Ten bytes in mode 1 leave the stream unfinished, so ending the record has to release a live
  // inflate state.
  vsy_ZMemUncompress(z, 1, 10, packed.data(), sizeof out, out, &produced, &more);
  EXPECT_EQ(vsy_ZMemError(z), 0);
  vsy_ZMemEnd(z);
  z = vsy_ZMemBegin();
  vsy_ZMemCompress(z, 1, 4, in, sizeof out, out, &produced, &more);
  vsy_ZMemEnd(z);
  vsy_ZMemEnd(nullptr);
}

}  // namespace
