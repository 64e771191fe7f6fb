// SGI image files: the row compression against hand-computed bytes, the writer's layout,
// round trips through our reader and through PIL, and files the reader must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"
#include "ImageTestSupport.h"
#include "KxImageImpExp.h"
#include "KxRGBImage.h"

namespace {

uint32_t BE32(const std::string& b, size_t at)
{
  return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
         (static_cast<uint8_t>(b[at + 1]) << 16) | (static_cast<uint8_t>(b[at + 2]) << 8) |
         static_cast<uint8_t>(b[at + 3]);
}

void PutBE32(std::string& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

std::vector<unsigned char> Compress(const std::vector<unsigned char>& row)
{
  std::vector<unsigned char> out(2 * row.size() + 10);
  out.resize(KxCompressSGIRow(row.data(), 1, row.size(), out.data()));
  return out;
}

TEST(KxImageSGI, RowCompression)
{
  const struct {
    std::vector<unsigned char> row, bytes;
  } cases[] = {
      {{5, 5, 5, 5, 9}, {4, 5, 1, 9, 0}},
      {{1, 2, 3}, {129, 1, 1, 2, 1, 3, 0}},
      {{7}, {1, 7, 0}},
      {{1, 2, 2}, {129, 1, 2, 2, 0}},              // no triple: the last two as one run
      {{1, 1, 2, 3}, {130, 1, 1, 1, 2, 1, 3, 0}},  // a pair is no triple
      {{4, 8, 8, 8, 6, 6}, {129, 4, 3, 8, 2, 6, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compress(c.row), c.bytes);
  // 300 equal samples: runs of at most 126.
  EXPECT_EQ(Compress(std::vector<unsigned char>(300, 9)),
            (std::vector<unsigned char>{126, 9, 126, 9, 48, 9, 0}));
  // 130 different samples before a triple: a literal run of 126, then one of 4.
  std::vector<unsigned char> row;
  for (int i = 0; i < 130; i++) row.push_back(static_cast<unsigned char>(i));
  row.insert(row.end(), {200, 200, 200});
  const std::vector<unsigned char> out = Compress(row);
  ASSERT_EQ(out.size(), 1u + 126 + 1 + 4 + 2 + 1);
  EXPECT_EQ(out[0], 128 + 126);
  EXPECT_EQ(out[127], 128 + 4);
  EXPECT_EQ(out[132], 3);
  EXPECT_EQ(out[133], 200);
  // The worst rows stay inside the 2 * width + 10 buffer.
  std::mt19937 rng(115);
  for (int k = 0; k < 200; k++) {
    std::vector<unsigned char> noise(1 + rng() % 600);
    for (auto& v : noise) v = static_cast<unsigned char>(rng() % 3);
    EXPECT_LE(Compress(noise).size(), 2 * noise.size() + 10);
  }
}

TEST(KxImageSGI, WriterLayout)
{
  TempFolder folder;
  // 2 x 1: red (10, 20), green (30, 30), blue (40, 50).
  const unsigned char pixels[6] = {10, 30, 40, 20, 30, 50};
  ASSERT_TRUE(KxImageSaveRGBDataToSGIRGB(pixels, KxIntPair(2, 1), folder.KxFile("a.rgb")));
  const std::string b = ReadBytes(folder.File("a.rgb"));
  const std::string rows = std::string("\x01\x0A\x01\x14\x00", 5) + std::string("\x02\x1E\x00", 3) +
                           std::string("\x01\x28\x01\x32\x00", 5);
  ASSERT_EQ(b.size(), 512u + 24 + rows.size());
  const unsigned char head[12] = {0x01, 0xDA, 1, 1, 0, 3, 0, 2, 0, 1, 0, 3};
  EXPECT_EQ(b.substr(0, 12), std::string(reinterpret_cast<const char*>(head), 12));
  EXPECT_EQ(BE32(b, 12), 0u);
  EXPECT_EQ(BE32(b, 16), 255u);
  EXPECT_EQ(b.substr(24, 25), std::string("Image dump, Morvinta ASA\0", 25));
  EXPECT_EQ(b.substr(104, 408), std::string(408, '\0'));
  // Start table (red, green, blue of row 0), then the length table.
  EXPECT_EQ(BE32(b, 512), 536u);
  EXPECT_EQ(BE32(b, 516), 541u);
  EXPECT_EQ(BE32(b, 520), 544u);
  EXPECT_EQ(BE32(b, 524), 5u);
  EXPECT_EQ(BE32(b, 528), 3u);
  EXPECT_EQ(BE32(b, 532), 5u);
  EXPECT_EQ(b.substr(536), rows);
}

TEST(KxImageSGI, RoundTripThroughTheImage)
{
  TempFolder folder;
  std::mt19937 rng(6115);
  KxRGBImage source;
  ASSERT_TRUE(source.Alloc(131, 47, true));
  // Flat stretches, pairs and noise, so every kind of run appears.
  for (int y = 0; y < 47; y++)
    for (int x = 0; x < 131; x++) {
      const bool flat = (x / 20 + y / 7) % 2 == 0;
      source.SetPixel(x, y, flat ? 12 : static_cast<unsigned char>(rng()),
                      static_cast<unsigned char>(x / 2),
                      flat ? 200 : static_cast<unsigned char>(y));
    }
  const KxString name = folder.KxFile("r.rgb");
  ASSERT_TRUE(source.Save(KxRGBImage::FILE_SGI, name));
  KxRGBImage back;
  EXPECT_EQ(back.GetFileType(name), KxRGBImage::FILE_SGI);
  int loaded = -1;
  ASSERT_TRUE(back.Load(name, KxRGBImage::FILE_NONE, &loaded));
  EXPECT_EQ(loaded, KxRGBImage::FILE_NONE);  // the SGI reader leaves the type unset
  EXPECT_TRUE(back == source);
  // Into a 4-byte image: the same colours, opaque.
  KxRGBAImage rgba;
  ASSERT_TRUE(KxImageLoadSGIFile(name, &rgba));
  EXPECT_EQ(rgba.GetPixel(100, 40), source.GetPixel(100, 40));
  EXPECT_EQ(rgba.GetAlpha(100, 40), 255);
  // And a 4-byte image saves its colours.
  ASSERT_TRUE(rgba.Save(KxRGBImage::FILE_SGI, folder.KxFile("r4.rgb")));
  EXPECT_EQ(ReadBytes(folder.File("r4.rgb")), ReadBytes(folder.File("r.rgb")));
}

TEST(KxImageSGI, PILReadsOursAndWeReadPILs)
{
  const std::string python = PythonWithPIL();
  if (python.empty()) GTEST_SKIP() << "python3-pil is not installed (tools/setup.sh installs it)";
  TempFolder folder;
  KxRGBImage source;
  ASSERT_TRUE(source.Alloc(29, 13, true));
  for (int y = 0; y < 13; y++)
    for (int x = 0; x < 29; x++)
      source.SetPixel(x, y, static_cast<unsigned char>(x * 9), static_cast<unsigned char>(y * 19),
                      static_cast<unsigned char>(x < 10 ? 77 : x * y));
  ASSERT_TRUE(source.Save(KxRGBImage::FILE_SGI, folder.KxFile("ours.rgb")));
  // PIL decodes our run-length file and writes the same picture as a verbatim file; both
  // must hold the source's pixels (PIL's rows run from the top).
  const std::string script = R"(
import sys
from PIL import Image
folder = sys.argv[1]
im = Image.open(folder + '/ours.rgb')
im.load()
open(folder + '/pil.raw', 'wb').write(im.convert('RGB').tobytes())
im.convert('RGB').save(folder + '/pil.rgb', format='SGI')
im.convert('RGBA').save(folder + '/pil4.rgb', format='SGI')
)";
  ASSERT_TRUE(WriteBytes(folder.File("check.py"), script));
  std::string out;
  ASSERT_TRUE(RunCommand(python + " " + folder.File("check.py") + " " + folder.Path(), &out))
      << out;
  const std::string raw = ReadBytes(folder.File("pil.raw"));
  ASSERT_EQ(raw.size(), 29u * 13 * 3);
  for (int y = 0; y < 13; y++)
    for (int x = 0; x < 29; x++)
      for (int c = 0; c < 3; c++)
        ASSERT_EQ(static_cast<unsigned char>(raw[((12 - y) * 29 + x) * 3 + c]),
                  Component(source.GetPixel(x, y), c))
            << x << "," << y;
  for (const char* name : {"pil.rgb", "pil4.rgb"}) {
    const std::string file = ReadBytes(folder.File(name));
    ASSERT_GT(file.size(), 3u);
    EXPECT_EQ(file[2], 0) << "PIL writes verbatim files";
    KxRGBImage back;
    ASSERT_TRUE(back.Load(folder.KxFile(name))) << name;
    EXPECT_TRUE(back == source) << name;
  }
}

// A verbatim file of the given header fields with `z` planes of w x h samples.
std::string Verbatim(int w, int h, int z, int storage = 0, int bpc = 1)
{
  std::string b(512 + static_cast<size_t>(w) * h * z, '\0');
  const unsigned char head[12] = {0x01,
                                  0xDA,
                                  static_cast<unsigned char>(storage),
                                  static_cast<unsigned char>(bpc),
                                  0,
                                  3,
                                  static_cast<unsigned char>(w >> 8),
                                  static_cast<unsigned char>(w),
                                  static_cast<unsigned char>(h >> 8),
                                  static_cast<unsigned char>(h),
                                  static_cast<unsigned char>(z >> 8),
                                  static_cast<unsigned char>(z)};
  b.replace(0, 12, reinterpret_cast<const char*>(head), 12);
  for (size_t i = 512; i < b.size(); i++) b[i] = static_cast<char>(i * 7);
  return b;
}

TEST(KxImageSGI, DamagedFilesAreRefused)
{
  TempFolder folder;
  const unsigned char pixels[12 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_TRUE(KxImageSaveRGBDataToSGIRGB(pixels, KxIntPair(4, 3), folder.KxFile("good.rgb")));
  const std::string good = ReadBytes(folder.File("good.rgb"));
  const size_t lengths = 512 + 4 * 9;
  auto patched = [&](size_t at, uint32_t v) {
    std::string b = good;
    PutBE32(b, at, v);
    return b;
  };
  auto byte = [&](const std::string& from, size_t at, char v) {
    std::string b = from;
    b[at] = v;
    return b;
  };
  // Row 0's red samples point at a repeat run of 5 in a row 4 wide.
  std::string longRow = good;
  longRow.replace(good.size() - 3, 3, std::string("\x05\x09\x00", 3));
  PutBE32(longRow, 512, static_cast<uint32_t>(good.size() - 3));
  PutBE32(longRow, lengths, 3);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", good.substr(0, 11)},
      {"magic", byte(good, 1, 0xDB)},
      {"storage 2", byte(good, 2, 2)},
      {"two bytes per channel", byte(good, 3, 2)},
      {"two channels", byte(Verbatim(4, 3, 3), 11, 2)},
      {"one channel", Verbatim(4, 3, 1)},
      {"zero width", byte(byte(good, 6, 0), 7, 0)},
      {"zero height", byte(byte(good, 8, 0), 9, 0)},
      {"tables cut", good.substr(0, 512 + 50)},
      {"row data cut", good.substr(0, good.size() - 3)},
      {"start past the end", patched(512 + 4, 0x7FFFFFF0)},
      {"length past the end", patched(lengths, 0xFFFFFFFF)},
      {"row without its end", patched(lengths, 1)},
      {"row longer than the width", longRow},
      {"verbatim planes cut", Verbatim(40, 30, 3).substr(0, 512 + 40 * 30 * 3 - 1)},
      {"huge tables", byte(byte(byte(good, 8, 0x7F), 10, 0x7F), 11, 0x7F)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(folder.File("bad.rgb"), c.bytes));
    KxRGBImage image;
    EXPECT_FALSE(KxImageLoadSGIFile(folder.KxFile("bad.rgb"), &image)) << c.what;
    EXPECT_FALSE(image.Load(folder.KxFile("bad.rgb"), KxRGBImage::FILE_SGI)) << c.what;
  }
  // The probe only looks at the magic number.
  ASSERT_TRUE(WriteBytes(folder.File("p.rgb"), byte(good, 3, 2)));
  EXPECT_TRUE(KxImageIsSGIFile(folder.KxFile("p.rgb")));
  ASSERT_TRUE(WriteBytes(folder.File("p.rgb"), byte(good, 0, 0x02)));
  EXPECT_FALSE(KxImageIsSGIFile(folder.KxFile("p.rgb")));
  KxRGBImage image;
  EXPECT_EQ(image.GetFileType(folder.KxFile("p.rgb")), KxRGBImage::FILE_NONE);
  // A verbatim file with four channels reads its first three.
  const std::string four = Verbatim(5, 2, 4);
  ASSERT_TRUE(WriteBytes(folder.File("v.rgb"), four));
  ASSERT_TRUE(KxImageLoadSGIFile(folder.KxFile("v.rgb"), &image));
  EXPECT_EQ(image.GetPixel(1, 1).b, static_cast<unsigned char>(four[512 + 2 * 10 + 5 + 1]));
}

TEST(KxImageSGI, WritersRefuseSidesTheHeaderCannotHold)
{
  TempFolder folder;
  // The sizes are refused before any pixel is read, so one byte stands for the picture.
  const unsigned char pixel[3] = {};
  for (const KxIntPair& size :
       {KxIntPair(65536, 1), KxIntPair(1, 65536), KxIntPair(0, 4), KxIntPair(4, -1)}) {
    EXPECT_FALSE(KxImageSaveRGBDataToSGIRGB(pixel, size, folder.KxFile("s.rgb")));
    EXPECT_TRUE(ReadBytes(folder.File("s.rgb")).empty());
  }
}

}  // namespace
