// The octree colour quantiser over bitmap sections of every depth it takes.
#include "KxQuantizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KxDIBSection.h"

namespace {

std::vector<unsigned char> Table(const KxQuantizer& q)
{
  std::vector<unsigned char> t(4 * q.GetColorCount() + 4, 0xEE);
  q.GetColorTable(t.data());
  t.resize(4 * q.GetColorCount());
  return t;
}

// A 24-bit section filled with one colour.
void Flat(KxDIBSection& s, int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
  ASSERT_TRUE(s.Create(w, h));
  const long long stride = KxDIBSection::BytesPerLine(w, 24);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      unsigned char* p = s.GetBits() + y * stride + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
}

TEST(KxQuantizer, OneColourGivesOneEntry)
{
  KxDIBSection s;
  Flat(s, 5, 3, 200, 100, 50);
  KxQuantizer q(256, 6);
  EXPECT_EQ(std::u16string(q.GetClassName()), u"KxQuantizer");
  ASSERT_TRUE(q.ProcessImage(s));
  EXPECT_EQ(q.GetColorCount(), 1u);
  EXPECT_EQ(Table(q), (std::vector<unsigned char>{50, 100, 200, 0}));
}

TEST(KxQuantizer, ReductionsClimbToTheRoot)
{
  // Red, green and blue part at the root; every deeper node has one child, so merging
  // it lowers nothing until the root merges all three.
  KxQuantizer q(2, 6);
  ASSERT_TRUE(q.AddColor(255, 0, 0));
  ASSERT_TRUE(q.AddColor(0, 255, 0));
  EXPECT_EQ(q.GetColorCount(), 2u);
  ASSERT_TRUE(q.AddColor(0, 0, 255));
  EXPECT_EQ(q.GetColorCount(), 1u);
  EXPECT_EQ(Table(q), (std::vector<unsigned char>{85, 85, 85, 0}));
}

TEST(KxQuantizer, PaletteOrderAndAverages)
{
  KxQuantizer q(8, 3);
  // Two shades in one leaf average; the leaves come out by child number, blue-green-red.
  ASSERT_TRUE(q.AddColor(255, 0, 0));
  ASSERT_TRUE(q.AddColor(0, 0, 10));
  ASSERT_TRUE(q.AddColor(0, 0, 20));
  EXPECT_EQ(Table(q), (std::vector<unsigned char>{15, 0, 0, 0, 0, 0, 255, 0}));
}

TEST(KxQuantizer, PaddingIsSkippedAndDepthsExpand)
{
  // 3 pixels of 24 bits leave 3 bytes of padding per row; the padding holds a colour
  // that must not appear.
  KxDIBSection s;
  Flat(s, 3, 2, 10, 20, 30);
  for (int y = 0; y < 2; y++) std::memset(s.GetBits() + y * 12 + 9, 0xFF, 3);
  KxQuantizer q(256, 8);
  ASSERT_TRUE(q.ProcessImage(s));
  EXPECT_EQ(Table(q), (std::vector<unsigned char>{30, 20, 10, 0}));

  // Palette depths take the section's own colour table: a 4-bit section converted from
  // the 24-bit one with a table that holds the colour at entry 5.
  unsigned char table[256 * 4] = {};
  table[5 * 4 + 0] = 30;
  table[5 * 4 + 1] = 20;
  table[5 * 4 + 2] = 10;
  for (int bits : {1, 4, 8}) {
    KxDIBSection p;
    ASSERT_TRUE(p.CreateFrom(&s, bits, table)) << bits;
    KxQuantizer pq(256, 8);
    ASSERT_TRUE(pq.ProcessImage(p)) << bits;
    const std::vector<unsigned char> got = Table(pq);
    // 1 bit holds entries 0 and 1 only: the nearest of those two is black.
    const std::vector<unsigned char> want = bits == 1 ? std::vector<unsigned char>{0, 0, 0, 0}
                                                      : std::vector<unsigned char>{30, 20, 10, 0};
    EXPECT_EQ(got, want) << bits;
  }
}

TEST(KxQuantizer, PackedPixelsFollowTheirMasks)
{
  // 16 bits, 5-6-5 bit fields: red and blue move up by 3, green by 2.
  KxBitmapInfoHeader h;
  h.size = 40;
  h.width = 2;
  h.height = 1;
  h.planes = 1;
  h.bitCount = 16;
  h.compression = 3;
  unsigned char masks[12] = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  const uint16_t p = (31 << 11) | (33 << 5) | 1;
  unsigned char bits[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8), 0, 0};
  KxQuantizer q565(256, 8);
  ASSERT_TRUE(q565.ProcessBits(h, masks, bits));
  EXPECT_EQ(q565.GetColorCount(), 2u);
  EXPECT_EQ(Table(q565), (std::vector<unsigned char>{0, 0, 0, 0, 8, 132, 248, 0}));
  // Without bit fields 16 bits mean 5-5-5.
  h.compression = 0;
  const uint16_t p555 = (31 << 10) | (1 << 5) | 2;
  bits[0] = static_cast<unsigned char>(p555);
  bits[1] = static_cast<unsigned char>(p555 >> 8);
  KxQuantizer q555(256, 8);
  ASSERT_TRUE(q555.ProcessBits(h, nullptr, bits));
  EXPECT_EQ(Table(q555), (std::vector<unsigned char>{0, 0, 0, 0, 16, 8, 248, 0}));
  // 32 bits: bytes B, G, R, x; a mask wider than 8 bits keeps its top 8.
  h.bitCount = 32;
  h.width = 1;
  unsigned char px[4] = {3, 4, 5, 9};
  KxQuantizer q32(256, 8);
  ASSERT_TRUE(q32.ProcessBits(h, nullptr, px));
  EXPECT_EQ(Table(q32), (std::vector<unsigned char>{3, 4, 5, 0}));
  h.compression = 3;
  const unsigned char wide[12] = {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF};
  unsigned char px2[4] = {0x00, 0xAB, 0x7F, 0xC8};
  KxQuantizer qw(256, 8);
  ASSERT_TRUE(qw.ProcessBits(h, wide, px2));
  EXPECT_EQ(Table(qw), (std::vector<unsigned char>{0xC8, 0x7F, 0xAB, 0}));
}

TEST(KxQuantizer, RefusesWhatItCannotRead)
{
  KxBitmapInfoHeader h;
  h.width = 4;
  h.height = 1;
  unsigned char bits[16] = {};
  unsigned char table[16] = {};
  KxQuantizer q(16, 6);
  for (int bitCount : {0, 2, 3, 12, 48}) {
    h.bitCount = static_cast<unsigned short>(bitCount);
    EXPECT_FALSE(q.ProcessBits(h, table, bits)) << bitCount;
  }
  KxDIBSection empty;
  EXPECT_FALSE(q.ProcessImage(empty));
  EXPECT_EQ(q.GetColorCount(), 0u);
}

TEST(KxQuantizer, SumsDoNotOverflow)
{
  // 17 million pixels of 255 into one leaf: their sum, 4.3 billion, passes 2^32, where
  // 32-bit sums would wrap (and signed ones overflow at half of it).
  KxQuantizer q(4, 2);
  for (int i = 0; i < 17000000; i++) q.AddColor(255, 128, 7);
  EXPECT_EQ(Table(q), (std::vector<unsigned char>{7, 128, 255, 0}));
}

}  // namespace
