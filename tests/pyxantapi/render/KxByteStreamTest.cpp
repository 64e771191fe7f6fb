// The memory and file byte streams of the JPEG codec.
#include "KxByteStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"
#include "KxFile.h"

namespace {

// Owns a memory stream for the length of a test.
struct Stream {
  explicit Stream(const void* bytes = nullptr, int size = 0)
      : handle(KxCreateMemoryStream(bytes, size))
  {}
  ~Stream() { KxFreeMemoryStream(handle); }
  KxMemoryStream* operator->() const { return static_cast<KxMemoryStream*>(handle); }
  void* handle;
};

TEST(KxByteStream, CreateBorrowsOrGrows)
{
  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  Stream view(bytes, 5);
  ASSERT_NE(view.handle, nullptr);
  EXPECT_EQ(view->ownsBuffer, 0);
  EXPECT_EQ(view->length, 5u);
  EXPECT_EQ(view->capacity, 5u);
  for (const Stream* empty : {new Stream(nullptr, 7), new Stream(bytes, 0)}) {
    EXPECT_EQ((*empty)->ownsBuffer, 1);
    EXPECT_EQ((*empty)->length, 0u);
    EXPECT_EQ((*empty)->buffer, nullptr);
    delete empty;
  }
  EXPECT_EQ(KxCreateMemoryStream(bytes, -1), nullptr);
  KxFreeMemoryStream(nullptr);
  const unsigned char* out = nullptr;
  int length = -1;
  EXPECT_EQ(KxGetMemoryStreamBuffer(nullptr, &out, &length), 0);
  EXPECT_EQ(KxGetMemoryStreamBuffer(view.handle, &out, &length), 1);
  EXPECT_EQ(out, bytes);
  EXPECT_EQ(length, 5);
}

TEST(KxByteStream, WritesGrowInSteps)
{
  // Bytes written in one call, then the capacity: the test is position + bytes >=
  // capacity, so filling a block exactly grows it once more.
  const struct {
    std::vector<unsigned int> writes;
    size_t capacity;
  } cases[] = {
      {{1}, 4096},        {{10}, 4096},       {{5000}, 8192},     {{4095}, 4096}, {{4096}, 8192},
      {{4000, 96}, 8192}, {{4000, 95}, 4096}, {{8192, 1}, 16384}, {{0}, 4096},
  };
  for (const auto& c : cases) {
    Stream s;
    size_t total = 0;
    for (unsigned int n : c.writes) {
      const std::vector<unsigned char> data(n, 7);
      EXPECT_EQ(KxWriteMemoryStream(data.data(), 1, n, s.handle), n);
      total += n;
    }
    EXPECT_EQ(s->capacity, c.capacity) << c.writes[0];
    EXPECT_EQ(s->length, total);
    EXPECT_EQ(s->position, total);
  }
}

TEST(KxByteStream, SeekCases)
{
  const unsigned char bytes[10] = {};
  const struct {
    int start, offset, origin, result;
    size_t position;
  } cases[] = {
      {4, -1, 0, -1, 4}, {4, 3, 0, 0, 3},  {4, 2, 1, 0, 6},        {4, -5, 1, -1, 4},
      {4, -4, 1, 0, 0},  {4, 0, 2, 0, 10}, {4, 5, 2, 0, 15},       {4, -11, 2, -1, 4},
      {4, 20, 0, 0, 20}, {4, 6, 7, 0, 6},  {4, INT_MAX, 1, -1, 4},
  };
  for (const auto& c : cases) {
    Stream s(bytes, 10);
    ASSERT_EQ(KxSeekMemoryStream(s.handle, c.start, 0), 0);
    EXPECT_EQ(KxSeekMemoryStream(s.handle, c.offset, c.origin), c.result)
        << c.offset << " from " << c.origin;
    EXPECT_EQ(KxTellMemoryStream(s.handle), static_cast<int>(c.position));
  }
}

TEST(KxByteStream, ReadsWholeItemsOnly)
{
  unsigned char bytes[14];
  for (int i = 0; i < 14; i++) bytes[i] = static_cast<unsigned char>(i);
  const struct {
    int start;
    unsigned int size, count, items;
    size_t position;
  } cases[] = {
      {4, 4, 3, 2, 14},  // 10 bytes left: two whole items, then the end
      {0, 1, 14, 14, 14}, {0, 5, 2, 2, 10},
      {13, 2, 1, 0, 14},  {20, 1, 1, 0, 14},  // beyond the end: nothing, and back to the length
      {3, 0, 4, 4, 3},                        // empty items
  };
  for (const auto& c : cases) {
    Stream s(bytes, 14);
    ASSERT_EQ(KxSeekMemoryStream(s.handle, c.start, 0), 0);
    unsigned char out[32] = {};
    EXPECT_EQ(KxReadMemoryStream(out, c.size, c.count, s.handle), c.items) << c.start;
    EXPECT_EQ(s->position, c.position);
    for (unsigned int i = 0; i < c.items * c.size; i++)
      EXPECT_EQ(out[i], bytes[c.start + static_cast<int>(i)]);
  }
}

TEST(KxByteStream, GuardedEntriesAndBorrowedBuffers)
{
  unsigned char bytes[4] = {9, 9, 9, 9};
  Stream view(bytes, 4);
  const unsigned char data[2] = {1, 2};
  unsigned char out[2];
  EXPECT_EQ(KxWriteMemoryStreamGuarded(data, 1, 2, nullptr), 0u);
  EXPECT_EQ(KxReadMemoryStreamGuarded(out, 1, 2, nullptr), 0u);
  // A borrowed buffer is the caller's: neither write entry touches it.
  EXPECT_EQ(KxWriteMemoryStreamGuarded(data, 1, 2, view.handle), 0u);
  EXPECT_EQ(KxWriteMemoryStream(data, 1, 2, view.handle), 0u);
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(view->length, 4u);
  EXPECT_EQ(KxReadMemoryStreamGuarded(out, 1, 2, view.handle), 2u);
  Stream grow;
  EXPECT_EQ(KxWriteMemoryStreamGuarded(data, 1, 2, grow.handle), 2u);
  EXPECT_EQ(grow->length, 2u);
}

TEST(KxByteStream, WritePastTheEndZeroFillsTheGap)
{
  Stream s;
  // A block with stale bytes in it, then a shorter stream written into it again.
  const std::vector<unsigned char> ones(100, 0xAB);
  ASSERT_EQ(KxWriteMemoryStream(ones.data(), 1, 100, s.handle), 100u);
  s->length = 10;  // as if only 10 bytes had been written
  ASSERT_EQ(KxSeekMemoryStream(s.handle, 50, 0), 0);
  const unsigned char tail = 1;
  ASSERT_EQ(KxWriteMemoryStream(&tail, 1, 1, s.handle), 1u);
  EXPECT_EQ(s->length, 51u);
  for (size_t i = 10; i < 50; i++) ASSERT_EQ(s->buffer[i], 0) << i;
  EXPECT_EQ(s->buffer[50], 1);
  // Far beyond the capacity: the block grows to cover the gap, and the gap is zeros.
  ASSERT_EQ(KxSeekMemoryStream(s.handle, 20000, 0), 0);
  ASSERT_EQ(KxWriteMemoryStream(&tail, 1, 1, s.handle), 1u);
  EXPECT_EQ(s->capacity, 32768u);
  EXPECT_EQ(s->buffer[19999], 0);
  EXPECT_EQ(s->length, 20001u);
}

TEST(KxByteStream, OversizedWritesFailWithoutTouchingTheStream)
{
  Stream s;
  const unsigned char byte = 5;
  ASSERT_EQ(KxWriteMemoryStream(&byte, 1, 1, s.handle), 1u);
  // Products past the 2 GiB positions, and positions that would pass them.
  EXPECT_EQ(KxWriteMemoryStream(&byte, 65536, 65536, s.handle), 0u);
  EXPECT_EQ(KxWriteMemoryStream(&byte, 0x80000000u, 2, s.handle), 0u);
  ASSERT_EQ(KxSeekMemoryStream(s.handle, INT_MAX, 0), 0);
  EXPECT_EQ(KxWriteMemoryStream(&byte, 1, 1, s.handle), 0u);
  EXPECT_EQ(s->length, 1u);
  EXPECT_EQ(s->capacity, 4096u);
}

TEST(KxByteStream, FileFunctionsPassThrough)
{
  TempFolder folder;
  KxFile file;
  ASSERT_TRUE(file.Open(folder.KxFile("s.bin"), KxFile::WRITE | KxFile::READ | KxFile::CREATE));
  KxStreamFunctions f;
  KxInitFileStreamFunctions(f);
  void* h = file.GetFileHandle();
  const char text[] = "abcdefgh";
  EXPECT_EQ(f.write(text, 2, 4, h), 4u);
  EXPECT_EQ(f.tell(h), 8);
  EXPECT_EQ(f.seek(h, -3, 2), 0);
  char out[8] = {};
  EXPECT_EQ(f.read(out, 1, 8, h), 3u);
  EXPECT_EQ(std::string(out), "fgh");
  EXPECT_EQ(f.seek(h, -1, 0), -1);
  KxStreamFunctions m;
  KxInitMemoryStreamFunctions(m);
  EXPECT_EQ(m.read, &KxReadMemoryStream);
  EXPECT_EQ(m.write, &KxWriteMemoryStream);
  EXPECT_EQ(m.seek, &KxSeekMemoryStream);
  EXPECT_EQ(m.tell, &KxTellMemoryStream);
}

}  // namespace
