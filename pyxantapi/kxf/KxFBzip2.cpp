#include "KxFBzip2.h"

#include <bzlib.h>

#include <cstring>

#include "KxArray.h"

namespace {

const int kBlockSize100k = 9;
const int kWorkFactor = 30;

}  // namespace

bool KxFBzip2Compress(unsigned char* dest, unsigned int* destSize, const unsigned char* source,
                      unsigned int sourceSize, bool* destTooSmall)
{
  if (destTooSmall) *destTooSmall = false;
  if (!dest || !destSize || (!source && sourceSize > 0)) return false;
  int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(dest), destSize,
                                    const_cast<char*>(reinterpret_cast<const char*>(source)),
                                    sourceSize, kBlockSize100k, 0, kWorkFactor);
  if (rc == BZ_OUTBUFF_FULL && destTooSmall) *destTooSmall = true;
  return rc == BZ_OK;
}

bool KxFBzip2Decompress(unsigned char* dest, unsigned int* destSize, const unsigned char* source,
                        unsigned int sourceSize)
{
  if (!dest || !destSize || !source) return false;
  int rc = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(dest), destSize,
                                      const_cast<char*>(reinterpret_cast<const char*>(source)),
                                      sourceSize, 0, 0);
  return rc == BZ_OK;
}

bool KxFBzip2DecompressInto(const unsigned char* source, unsigned int sourceSize,
                            unsigned int maxSize, KxUbyteArray& buffer, unsigned int* produced,
                            bool* allocFailed)
{
  if (allocFailed) *allocFailed = false;
  if (produced) *produced = 0;
  if (!source || !produced) return false;
  bz_stream stream;
  std::memset(&stream, 0, sizeof stream);
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return false;
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(source));
  stream.avail_in = sourceSize;
  // Output goes straight into the buffer. What it already holds is used first (a reader
  // keeps one buffer for all its sections, so its pages are mapped once); beyond that it
  // grows geometrically from a small start, never beyond the claimed size plus one byte
  // (the extra byte tells a stream that overshoots its claim).
  const unsigned long long limit = static_cast<unsigned long long>(maxSize) + 1;
  unsigned long long capacity = static_cast<unsigned long long>(buffer.GetCapacity());
  if (capacity > limit) capacity = limit;
  if (capacity == 0) {
    capacity = limit < 65536 ? limit : 65536;
    if (!buffer.Alloc(static_cast<int>(capacity), -1, true)) {
      BZ2_bzDecompressEnd(&stream);
      if (allocFailed) *allocFailed = true;
      return false;
    }
  }
  unsigned long long done = 0;
  bool ok = false;
  for (;;) {
    if (done == capacity) {
      if (capacity >= limit) break;  // more than claimed
      unsigned long long next = capacity * 2;
      if (next > limit) next = limit;
      if (next > 0x7FFFFFFFull) next = 0x7FFFFFFFull;
      if (next <= capacity || (next > static_cast<unsigned long long>(buffer.GetCapacity()) &&
                               !buffer.Resize(static_cast<int>(next), -1, true))) {
        if (allocFailed) *allocFailed = true;
        break;
      }
      capacity = next;
    }
    stream.next_out = reinterpret_cast<char*>(buffer.GetData() + done);
    stream.avail_out = static_cast<unsigned int>(capacity - done);
    const int rc = BZ2_bzDecompress(&stream);
    done = capacity - stream.avail_out;
    if (rc == BZ_STREAM_END) {
      ok = done <= maxSize;
      break;
    }
    if (rc != BZ_OK) break;
    // No input left and room for output to spare: the stream is truncated.
    if (stream.avail_in == 0 && stream.avail_out > 0) break;
  }
  BZ2_bzDecompressEnd(&stream);
  if (!ok) return false;
  *produced = static_cast<unsigned int>(done);
  return true;
}

bool KxFBzip2DecompressBounded(const unsigned char* source, unsigned int sourceSize,
                               unsigned int maxSize, KxUbyteArray& out, bool* allocFailed)
{
  out.Free();
  unsigned int produced = 0;
  if (!KxFBzip2DecompressInto(source, sourceSize, maxSize, out, &produced, allocFailed)) {
    out.Free();
    return false;
  }
  if (produced == 0) {
    out.Free();
    return true;
  }
  // Trims the buffer to exactly what the stream produced.
  if (!out.Resize(static_cast<int>(produced), -1, true)) {
    out.Free();
    if (allocFailed) *allocFailed = true;
    return false;
  }
  return true;
}
