#include "vdm/vdm_NatLibio.h"

#include "KitTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using kittest::TempDir;

// Little helpers that lay out expected file images word by word.
void Put32(std::string& img, size_t at, int32_t v, bool swap = false)
{
  if (img.size() < at + 4) img.resize(at + 4, '\0');
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  for (int i = 0; i < 4; ++i) img[at + size_t(i)] = char(b[swap ? 3 - i : i]);
}

void Put64(std::string& img, size_t at, int64_t v, bool swap = false)
{
  if (img.size() < at + 8) img.resize(at + 8, '\0');
  unsigned char b[8];
  std::memcpy(b, &v, 8);
  for (int i = 0; i < 8; ++i) img[at + size_t(i)] = char(b[swap ? 7 - i : i]);
}

std::string NarrowHeader(int32_t magic, int32_t fpos, int32_t fsize, int32_t end, bool swap = false)
{
  std::string img;
  Put32(img, 0, magic, swap);
  Put32(img, 4, fpos, swap);
  Put32(img, 8, fsize, swap);
  Put32(img, 12, end, swap);
  return img;
}

TEST(NatLibio, NewWideFileAndFirstBlock)
{
  TempDir tmp;
  const std::string path = tmp.File("new.nat");
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists = -1;
  vdm_NatLibioOpen(p, path.c_str(), 2, &exists);
  ASSERT_EQ(vdm_NatLibioError(p), 0);
  EXPECT_EQ(exists, 0);
  // The new file is beside its name until it is put there.
  EXPECT_FALSE(std::filesystem::exists(path));
  vdm_NatLibioPublish(p);
  std::string img;
  Put32(img, 0, 32411);
  Put64(img, 4, 0);
  Put64(img, 12, 0);
  Put64(img, 20, 28);
  EXPECT_EQ(TempDir::Read(path), img);
  int v;
  vdm_NatLibioLayout(p, &v);
  EXPECT_EQ(v, 2);
  vdm_NatLibioLinkSize(p, &v);
  EXPECT_EQ(v, 16);
  vdm_NatLibioHeaderSize(p, &v);
  EXPECT_EQ(v, 28);

  int64_t pos, size;
  vdm_NatLibioAppend64(p, 100, &pos, &size);
  EXPECT_EQ(pos, 28);
  EXPECT_EQ(size, 116);
  std::string data(100, 'x');
  for (int i = 0; i < 100; ++i) data[size_t(i)] = char('a' + i % 26);
  vdm_NatLibioWrite64(p, 100, pos, size, data.data());
  vdm_NatLibioWriteHeader(p);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  vdm_NatLibioClose(p);

  img.replace(20, 8, std::string(8, '\0'));
  Put64(img, 20, 144);
  img += data;
  Put64(img, 128, 0);
  Put64(img, 136, 0);
  EXPECT_EQ(TempDir::Read(path), img);

  // Mode 0 finds it again and reads the block back.
  vdm_NatLibioOpen(p, path.c_str(), 0, &exists);
  EXPECT_EQ(exists, 1);
  std::string back(100, '\0');
  vdm_NatLibioRead64(p, 100, 28, 116, back.data());
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  EXPECT_EQ(back, data);
  vdm_NatLibioClose(p);
  vdm_NatLibioEnd(p);
  vdm_NatLibioEnd(nullptr);
}

TEST(NatLibio, NarrowUnitsAndSwappedHeaders)
{
  TempDir tmp;
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists = 0;
  // Units of 256 bytes: the header is one unit, block 3 starts at byte 768.
  const std::string path =
      tmp.Write("u256.nat", NarrowHeader(31601, 0, 0, 1) + std::string(240, '\0'));
  vdm_NatLibioOpen(p, path.c_str(), 3, &exists);
  ASSERT_EQ(vdm_NatLibioError(p), 0);
  int v;
  vdm_NatLibioHeaderSize(p, &v);
  EXPECT_EQ(v, 1);
  vdm_NatLibioLinkSize(p, &v);
  EXPECT_EQ(v, 8);
  int pos, size;
  vdm_NatLibioAppend(p, 300, &pos, &size);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(size, 308);
  int64_t fpos, fsize, end;
  vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
  EXPECT_EQ(end, 3);  // two units further
  vdm_NatLibioAppend(p, 10, &pos, &size);
  EXPECT_EQ(pos, 3);
  vdm_NatLibioSeek(p, 3, 0);
  vdm_NatLibioWriteHeader(p);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  vdm_NatLibioClose(p);
  std::string img = TempDir::Read(path);
  ASSERT_GE(img.size(), 786u);
  EXPECT_EQ(img.substr(0, 16), NarrowHeader(31601, 0, 0, 4));
  EXPECT_EQ(img.substr(256 + 300, 8), std::string(8, '\0'));  // link of block 1

  // Magic and header in the other byte order: read and written swapped.
  const std::string spath = tmp.Write("swapped.nat", NarrowHeader(101491, 0, 0, 16, true));
  vdm_NatLibioOpen(p, spath.c_str(), 3, &exists);
  ASSERT_EQ(vdm_NatLibioError(p), 0);
  vdm_NatLibioSwapped(p, &v);
  EXPECT_EQ(v, 1);
  vdm_NatLibioAppend(p, 4, &pos, &size);
  EXPECT_EQ(pos, 16);
  EXPECT_EQ(size, 12);
  vdm_NatLibioSetLink(p, 99, 77, pos, size);
  int npos, nsize;
  vdm_NatLibioGetLink(p, pos, size, &npos, &nsize);
  EXPECT_EQ(vdm_NatLibioError(p), 0);  // a link may name a block the caller adds later
  EXPECT_EQ(npos, 99);
  EXPECT_EQ(nsize, 77);
  vdm_NatLibioWriteHeader(p);
  vdm_NatLibioClose(p);
  std::string expect = NarrowHeader(101491, 0, 0, 28, true);
  expect.resize(24, '\0');
  Put32(expect, 20, 99, true);
  Put32(expect, 24, 77, true);
  EXPECT_EQ(TempDir::Read(spath), expect);

  // Wide magic 82610 in the other order takes its 64-bit header swapped too.
  std::string wide;
  Put32(wide, 0, 82610, true);
  Put64(wide, 4, 0, true);
  Put64(wide, 12, 0, true);
  Put64(wide, 20, 28, true);
  vdm_NatLibioOpen(p, tmp.Write("wide.nat", wide).c_str(), 1, &exists);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  vdm_NatLibioLayout(p, &v);
  EXPECT_EQ(v, 1);
  vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
  EXPECT_EQ(end, 28);
  vdm_NatLibioClose(p);
  vdm_NatLibioEnd(p);
}

// Narrow byte-unit file with three appended blocks, as a fixture for the
// free-list and chain rules; returns the open record.
vdm_NatLibio* ThreeBlocks(const TempDir& tmp, const char* name, int* b)
{
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists;
  vdm_NatLibioOpen(p, tmp.Write(name, NarrowHeader(101491, 0, 0, 16)).c_str(), 3, &exists);
  int size;
  vdm_NatLibioAppend(p, 10, &b[0], &size);  // (16, 18), end 34
  vdm_NatLibioAppend(p, 20, &b[1], &size);  // (34, 28), end 62
  vdm_NatLibioAppend(p, 5, &b[2], &size);   // (62, 13), end 75
  return p;
}

TEST(NatLibio, FreeListReuseByteForByte)
{
  TempDir tmp;
  int b[3];
  vdm_NatLibio* p = ThreeBlocks(tmp, "free.nat", b);
  ASSERT_EQ((std::vector<int>{b[0], b[1], b[2]}), (std::vector<int>{16, 34, 62}));
  // Chain 16 -> 34 holding 30 bytes, then freed as a whole.
  vdm_NatLibioSetLink(p, 34, 28, 16, 18);
  const std::string data = "0123456789abcdefghijklmnopqrst";
  vdm_NatLibioWrite(p, 30, 16, 18, data.data());
  vdm_NatLibioFree(p, 16, 18);
  // Fewer bytes than the first block holds: that block alone comes back,
  // and the second becomes the free-list head.
  int pos, size;
  vdm_NatLibioGetSpace(p, 6, 0, &pos, &size);
  EXPECT_EQ(pos, 16);
  EXPECT_EQ(size, 18);
  int64_t fpos, fsize, end;
  vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
  EXPECT_EQ(fpos, 34);
  EXPECT_EQ(fsize, 28);
  vdm_NatLibioWriteHeader(p);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  // An update goes to the file's name when it is published.
  vdm_NatLibioPublish(p);
  EXPECT_EQ(vdm_NatLibioError(p), 0);

  std::string img = NarrowHeader(101491, 34, 28, 75);
  img += data.substr(0, 10);
  Put32(img, 26, 0);  // link of block 16 cut
  Put32(img, 30, 0);
  img += data.substr(10, 20);
  Put32(img, 54, 0);
  Put32(img, 58, 0);
  img += std::string(5, '\0');
  Put32(img, 67, 0);
  Put32(img, 71, 0);
  EXPECT_EQ(TempDir::Read(tmp.File("free.nat")), img);

  // More than the whole free list holds (20): the list is used up and one
  // block for the missing 30 bytes is appended behind it.
  vdm_NatLibioGetSpace(p, 50, 0, &pos, &size);
  EXPECT_EQ(pos, 34);
  vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
  EXPECT_EQ(fpos, 0);
  EXPECT_EQ(end, 75 + 38);
  int npos, nsize;
  vdm_NatLibioGetLink(p, 34, 28, &npos, &nsize);
  EXPECT_EQ(npos, 75);
  EXPECT_EQ(nsize, 38);
  std::string big(50, 'Z');
  for (int i = 0; i < 50; ++i) big[size_t(i)] = char('A' + i % 26);
  vdm_NatLibioWrite(p, 50, pos, size, big.data());
  std::string back(50, '\0');
  vdm_NatLibioRead(p, 50, pos, size, back.data());
  EXPECT_EQ(back, big);

  // Resize down to 10 bytes frees the tail block; back up again reuses it.
  vdm_NatLibioResize(p, 10, 0, 34, 28);
  vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
  EXPECT_EQ(fpos, 75);
  vdm_NatLibioGetLink(p, 34, 28, &npos, &nsize);
  EXPECT_EQ(npos, 0);
  vdm_NatLibioResize(p, 45, 1, 34, 28);  // one block of more than 25 + 8 bytes: the freed 38
  vdm_NatLibioGetLink(p, 34, 28, &npos, &nsize);
  EXPECT_EQ(npos, 75);
  vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
  EXPECT_EQ(fpos, 0);
  EXPECT_EQ(end, 113);
  // With one set and no block big enough, a new block is appended.
  vdm_NatLibioFree(p, 16, 18);
  vdm_NatLibioGetSpace(p, 40, 1, &pos, &size);
  EXPECT_EQ(pos, 113);
  EXPECT_EQ(size, 48);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  vdm_NatLibioClose(p);
  vdm_NatLibioEnd(p);
}

TEST(NatLibio, DamagedFilesEndWithFormatErrors)
{
  TempDir tmp{TempDir::InMemory{}};
  int b[3];
  vdm_NatLibio* p = ThreeBlocks(tmp, "bad.nat", b);
  char buf[64];
  const struct {
    const char* what;
    int pos, size, code;
  } blocks[] = {
      {"inside the header", 4, 12, 12},
      {"past the end", 70, 13, 12},
      {"shorter than its link", 16, 7, 12},
      {"negative", -1, 18, 1},
  };
  for (const auto& c : blocks) {
    vdm_NatLibioRead(p, 4, c.pos, c.size, buf);
    EXPECT_EQ(vdm_NatLibioError(p), c.code) << c.what;
    vdm_NatLibioWrite(p, 4, c.pos, c.size, buf);
    EXPECT_EQ(vdm_NatLibioError(p), c.code) << c.what;
  }
  // A chain too short for the request, a link outside the file, a cycle.
  vdm_NatLibioRead(p, 40, 16, 18, buf);
  EXPECT_EQ(vdm_NatLibioError(p), 12);
  vdm_NatLibioSetLink(p, 5000, 18, 16, 18);
  vdm_NatLibioRead(p, 40, 16, 18, buf);
  EXPECT_EQ(vdm_NatLibioError(p), 12);
  vdm_NatLibioSetLink(p, 34, 28, 16, 18);
  vdm_NatLibioSetLink(p, 16, 18, 34, 28);
  std::string huge(100000, 'h');
  vdm_NatLibioWrite(p, int(huge.size()), 16, 18, huge.data());
  EXPECT_EQ(vdm_NatLibioError(p), 12);
  vdm_NatLibioResize(p, 100000, 0, 16, 18);
  EXPECT_EQ(vdm_NatLibioError(p), 12);
  vdm_NatLibioFree(p, 62, 13);
  vdm_NatLibioFree(p, 16, 18);  // walking the cyclic chain to its last block
  EXPECT_EQ(vdm_NatLibioError(p), 12);
  vdm_NatLibioClose(p);

  // Headers that do not describe the file.
  const struct {
    const char* what;
    std::string bytes;
    int code;
  } files[] = {
      {"unknown magic", NarrowHeader(12345, 0, 0, 16), 6},
      {"too short", std::string("\x73\x8c", 2), 6},
      {"end past the file", NarrowHeader(101491, 0, 0, 1 << 30), 12},
      {"end inside the header", NarrowHeader(101491, 0, 0, 3), 12},
      {"negative free head", NarrowHeader(101491, -5, 8, 16), 12},
  };
  for (const auto& c : files) {
    int exists = -1;
    vdm_NatLibioOpen(p, tmp.Write("h.nat", c.bytes).c_str(), 1, &exists);
    EXPECT_EQ(vdm_NatLibioError(p), c.code) << c.what;
    vdm_NatLibioRead(p, 1, 16, 9, buf);  // the file was closed again
    EXPECT_EQ(vdm_NatLibioError(p), 6) << c.what;
  }
  int exists;
  vdm_NatLibioOpen(p, tmp.File("missing.nat").c_str(), 1, &exists);
  EXPECT_EQ(vdm_NatLibioError(p), 6);
  vdm_NatLibioOpen(p, tmp.File("x.nat").c_str(), 4, &exists);
  EXPECT_EQ(vdm_NatLibioError(p), 2);
  vdm_NatLibioEnd(p);
}

// A chain that links back to itself is damaged however short the cycle: a
// read or write over it used to go round it as often as the file's size
// allowed (a write keeping only its last block's worth) and report success.
TEST(NatLibio, ShortCyclesAreFormatErrors)
{
  TempDir tmp{TempDir::InMemory{}};
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists = -1;
  vdm_NatLibioOpen(p, tmp.File("cycle.nat").c_str(), 2, &exists);
  int64_t a, asize, b, bsize, c, csize;
  vdm_NatLibioAppend64(p, 100, &a, &asize);
  vdm_NatLibioAppend64(p, 100, &b, &bsize);
  vdm_NatLibioAppend64(p, 800, &c, &csize);  // room enough for ten rounds
  ASSERT_EQ(vdm_NatLibioError(p), 0);
  std::string data(1000, 'x');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
  std::string back(1000, '\0');
  struct Cycle {
    const char* what;
    int64_t from, fromsize, to, tosize;
  } cycles[] = {
      {"a block linked to itself", a, asize, a, asize},
      {"two blocks linked to each other", b, bsize, a, asize},
  };
  for (const Cycle& k : cycles) {
    vdm_NatLibioSetLink64(p, b, bsize, a, asize);
    vdm_NatLibioSetLink64(p, k.to, k.tosize, k.from, k.fromsize);
    ASSERT_EQ(vdm_NatLibioError(p), 0);
    vdm_NatLibioWrite64(p, 1000, a, asize, data.data());
    EXPECT_EQ(vdm_NatLibioError(p), 12) << k.what;
    vdm_NatLibioRead64(p, 1000, a, asize, &back[0]);
    EXPECT_EQ(vdm_NatLibioError(p), 12) << k.what;
    // A free list running in a cycle hands out nothing.
    int64_t pos = -1, size = -1;
    vdm_NatLibioFree64(p, a, asize);
    vdm_NatLibioGetSpace64(p, 1000, 0, &pos, &size);
    EXPECT_EQ(vdm_NatLibioError(p), 12) << k.what;
    vdm_NatLibioWriteHeader(p);
  }
  // Unlinked, the same blocks hold a chain: a, b, c carry the 1000 bytes.
  vdm_NatLibioSetLink64(p, b, bsize, a, asize);
  vdm_NatLibioSetLink64(p, c, csize, b, bsize);
  vdm_NatLibioSetLink64(p, 0, 0, c, csize);
  vdm_NatLibioWrite64(p, 1000, a, asize, data.data());
  vdm_NatLibioRead64(p, 1000, a, asize, &back[0]);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  EXPECT_EQ(back, data);
  vdm_NatLibioClose(p);
  vdm_NatLibioEnd(p);
}

// Small writes are held in memory and large ones go to the file at once; a
// fixed run of appends, writes and reads of many sizes at every kind of place
// (inside, before, behind and across what is held, past the file's end, over
// blocks just appended) reads back what was written at every step, and the
// file holds the same bytes at every header write that is published, also across
// reopening.
TEST(NatLibio, HeldWritesReadBackAndReachTheFileAsWritten)
{
  TempDir tmp;
  const std::string path = tmp.File("mixed.nat");
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists = -1;
  vdm_NatLibioOpen(p, path.c_str(), 2, &exists);
  vdm_NatLibioPublish(p);
  ASSERT_EQ(vdm_NatLibioError(p), 0);
  // The file's bytes from the first block on; the header is checked on its own.
  std::string model(28, '\0');
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const int64_t appendSizes[] = {0, 10, 16, 100, 300, 4000, 40000};
  const int64_t sizes[] = {1, 8, 16, 100, 4000, 32767, 32768, 50000};
  std::string data, back;
  auto fill = [&](int64_t n) {
    data.resize(size_t(n));
    for (char& c : data) c = char('A' + next() % 58);
  };
  // A write or read over (pos, end - pos) moves n bytes from pos, in one block.
  auto place = [&](int64_t n, int64_t* pos) {
    const int64_t room = int64_t(model.size()) - 16 - n - 28;
    if (room < 0) return false;
    // Half of them near the end, where the appended blocks are.
    const int64_t span = next() % 2 ? room : std::min<int64_t>(room, 70000);
    *pos = int64_t(model.size()) - 16 - n - int64_t(next() % uint32_t(span + 1));
    return true;
  };
  auto checkFile = [&](const char* when, int step) {
    vdm_NatLibioWriteHeader(p);
    vdm_NatLibioPublish(p);
    ASSERT_EQ(vdm_NatLibioError(p), 0) << when << step;
    int64_t fpos, fsize, end;
    vdm_NatLibioInqHeader(p, &fpos, &fsize, &end);
    ASSERT_EQ(end, int64_t(model.size())) << when << step;
    std::string file(model.size() + 1, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    file.resize(std::fread(&file[0], 1, file.size(), f));
    std::fclose(f);
    ASSERT_EQ(file.size(), model.size()) << when << step;
    EXPECT_TRUE(file.compare(28, std::string::npos, model, 28, std::string::npos) == 0)
        << when << step;
  };
  for (int step = 0; step < 1500; ++step) {
    const uint32_t op = next() % 20;
    if (op < 6) {
      const int64_t n = appendSizes[next() % 7];
      int64_t pos = 0, size = 0;
      vdm_NatLibioAppend64(p, n, &pos, &size);
      ASSERT_EQ(pos, int64_t(model.size())) << step;
      model.resize(size_t(pos + size), '\0');
      if (op < 4 && n > 0) {
        // As a dataset is written: its link at the block's end first, then its data.
        fill(1 + int64_t(next() % uint32_t(n)));
        vdm_NatLibioWrite64(p, int64_t(data.size()), pos, size, data.data());
        model.replace(size_t(pos), data.size(), data);
      }
    } else if (op < 12) {
      int64_t pos = 0;
      fill(sizes[next() % 8]);
      if (!place(int64_t(data.size()), &pos)) continue;
      vdm_NatLibioWrite64(p, int64_t(data.size()), pos, int64_t(model.size()) - pos, data.data());
      model.replace(size_t(pos), data.size(), data);
    } else if (op < 19) {
      const int64_t n = sizes[next() % 8];
      int64_t pos = 0;
      if (!place(n, &pos)) continue;
      back.assign(size_t(n), '\0');
      vdm_NatLibioRead64(p, n, pos, int64_t(model.size()) - pos, &back[0]);
      ASSERT_EQ(vdm_NatLibioError(p), 0) << step;
      ASSERT_TRUE(back.compare(0, back.size(), model, size_t(pos), size_t(n)) == 0)
          << "read of " << n << " at " << pos << ", step " << step;
    } else if (step % 5 == 0) {
      checkFile("header write, step ", step);
    } else {
      vdm_NatLibioWriteHeader(p);
    }
    ASSERT_EQ(vdm_NatLibioError(p), 0) << step;
    if (step % 500 == 499) {
      checkFile("before reopening, step ", step);
      vdm_NatLibioClose(p);
      vdm_NatLibioOpen(p, path.c_str(), 3, &exists);
      ASSERT_EQ(vdm_NatLibioError(p), 0) << step;
    }
  }
  checkFile("at the end", 0);
  vdm_NatLibioClose(p);

  // Opened for reading, a write is refused at once, not when it would be put out.
  vdm_NatLibioOpen(p, path.c_str(), 1, &exists);
  vdm_NatLibioWrite64(p, 4, 28, 100, "abcd");
  EXPECT_EQ(vdm_NatLibioError(p), 6);
  vdm_NatLibioClose(p);
  EXPECT_EQ(vdm_NatLibioError(p), 0);
  EXPECT_EQ(TempDir::Read(path).size(), model.size());
  vdm_NatLibioEnd(p);
}

TEST(NatLibio, DumpPrintsRowsOfFiveWords)
{
  TempDir tmp;
  kittest::PrintCapture cap;
  vdm_NatLibio* p = vdm_NatLibioBegin();
  int exists;
  vdm_NatLibioOpen(p, tmp.Write("d.nat", NarrowHeader(101491, 0, 0, 16)).c_str(), 3, &exists);
  int pos, size;
  vdm_NatLibioAppend(p, 4, &pos, &size);
  vdm_NatLibioWriteHeader(p);
  vdm_NatLibioDump(p);
  EXPECT_EQ(cap.Text(),
            "magic= 101491\n"
            "000000     101491           0           0          28           0 \n"
            "000005          0           0 \n");
  vdm_NatLibioClose(p);
  vdm_NatLibioEnd(p);
}

}  // namespace
