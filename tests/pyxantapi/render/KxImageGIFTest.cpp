// The GIF writer: header and palette bytes, the dither and gamma tables, and the code
// stream, read back by a small decoder of the test's own and by giflib when present.
#include "KxImageGIF.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../FilesTestSupport.h"
#include "KxRGBImage.h"

#ifdef PX_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// What the test's decoder found: sizes, palette, indices top row first, and the codes
// read (Clear codes and the widest code width among them).
struct Decoded {
  // Stays false on each early return of Decode, so a damaged or cut file leaves the fields filled
  // so far but never counts as decoded.
  bool ok = false;
  int width = 0, height = 0;
  std::string palette;
  std::vector<int> indices;
  int clears = 0;
  int maxWidth = 0;
  std::vector<int> codes;
};

// A plain GIF LZW decoder, written from the format's rules.
Decoded Decode(const std::string& b)
{
  Decoded d;
  // The three parts are header with screen descriptor (13 bytes), 256 palette entries and image
  // descriptor with the code size byte (11). With 792 bytes present, the fixed offsets read below,
  // up to 791, stay inside the string.
  if (b.size() < 13 + 768 + 11 || b.compare(0, 6, "GIF87a") != 0) return d;
  auto u16 = [&](size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
  };
  d.palette = b.substr(13, 768);
  size_t at = 13 + 768;
  if (b[at] != ',') return d;
  d.width = u16(at + 5);
  d.height = u16(at + 7);
  // A minimum code size of 8 fixes the rest of the stream: Clear is 256, End is 257, the first
  // free code is 258 and codes start 9 bits wide.
  if (b[at + 10] != 8) return d;
  at += 11;
  std::string data;
  for (;;) {
    if (at >= b.size()) return d;
    const size_t n = static_cast<uint8_t>(b[at++]);
    if (n == 0) break;
    // GIF itself allows sub-blocks of 255 bytes. The limit here is tighter and so also holds the
    // writer to blocks of at most 254.
    if (n > 254 || at + n > b.size()) return d;
    data += b.substr(at, n);
    at += n;
  }
  // The trailer has to be the very last byte, so anything written after it fails the decode.
  if (at != b.size() - 1 || b[at] != ';') return d;
  size_t bit = 0;
  // `next` is the code the next dictionary entry will get. `previous` is -1 when there is no
  // earlier string to extend, at the start and after a Clear.
  int width = 9, next = 258, previous = -1;
  std::vector<std::vector<int>> table(4096);
  for (int i = 0; i < 256; i++) table[i] = {i};
  for (;;) {
    if (bit + width > data.size() * 8) return d;
    int code = 0;
    for (int k = 0; k < width; k++, bit++)
      code |= ((static_cast<uint8_t>(data[bit / 8]) >> (bit % 8)) & 1) << k;
    d.codes.push_back(code);
    d.maxWidth = std::max(d.maxWidth, width);
    if (code == 256) {
      d.clears++;
      width = 9;
      next = 258;
      previous = -1;
      continue;
    }
    if (code == 257) break;
    std::vector<int> entry;
    if (code < next && (code < 256 || code >= 258))
      entry = table[code];
    else if (code == next && previous >= 0) {
      // The code may name the entry this very step is about to define. It can only be the previous
      // string plus that string's first index: for the indices 7 7 7 the codes are 7 and 258, and
      // 258 decodes to 7 7 before it is in the table.
      entry = table[previous];
      entry.push_back(table[previous][0]);
    } else
      return d;
    // The first code after a Clear defines nothing, having no predecessor. At 4096 entries the
    // table stops growing, since no 12-bit code could name another one.
    if (previous >= 0 && next < 4096) {
      table[next] = table[previous];
      table[next].push_back(entry[0]);
      next++;
    }
    d.indices.insert(d.indices.end(), entry.begin(), entry.end());
    previous = code;
    // The width grows as soon as the next free code no longer fits: when `next` reaches 512, codes
    // become 10 bits wide. Past 12 bits it stays, and only a Clear brings it back to 9.
    if (next > (1 << width) - 1 && width < 12) width++;
  }
  d.ok = static_cast<int>(d.indices.size()) == d.width * d.height;
  return d;
}

// The indices the dither rule gives for a bottom-up picture, top row first.
std::vector<int> Expected(const KxRGBImage& image)
{
  std::vector<int> out;
  const int w = image.GetSize().first, h = image.GetSize().second;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const KxColor3ub p = image.GetPixel(x, h - 1 - y);
      // The dither position counts rows from the top of the file, while the pixel comes from the
      // bottom-up image. In a picture 30 rows high, file row 0 reads image row 29 but uses pattern
      // row 0.
      out.push_back(KxGIFDitherIndex(p.r, p.g, p.b, x, y));
    }
  return out;
}

#ifdef PX_HAVE_GIFLIB
std::vector<int> DecodeWithGiflib(const std::string& path, std::string* palette)
{
  // Any failure gives an empty vector, which cannot equal the indices of a non-empty picture, so
  // the caller's comparison reports it. The palette is appended to, so the caller must pass an
  // empty string.
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return {};
  std::vector<int> out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap &&
      gif->SColorMap->ColorCount == 256) {
    const SavedImage& im = gif->SavedImages[0];
    out.assign(im.RasterBits, im.RasterBits + im.ImageDesc.Width * im.ImageDesc.Height);
    for (int i = 0; i < 256; i++) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      *palette += static_cast<char>(c.Red);
      *palette += static_cast<char>(c.Green);
      *palette += static_cast<char>(c.Blue);
    }
  }
  // Closing frees the raster and the colour map, so both have been copied out before this point.
  DGifCloseFile(gif, &error);
  return out;
}
#endif

// Writes the image as a GIF and checks both decoders against the dither rule.
void CheckDecodes(const KxRGBImage& image, const TempFolder& folder, Decoded* decoded = nullptr)
{
  // A failed ASSERT leaves only this helper, not the calling test. `decoded` then keeps its
  // default values, and the caller's own checks on it fail as well. Each call overwrites the same
  // t.gif.
  ASSERT_TRUE(KxImageSaveRGBDataToGIF(image.GetData(), image.GetSize(), folder.KxFile("t.gif")));
  const std::string bytes = ReadBytes(folder.File("t.gif"));
  const Decoded d = Decode(bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, image.GetSize().first);
  EXPECT_EQ(d.height, image.GetSize().second);
  EXPECT_EQ(d.indices, Expected(image));
#ifdef PX_HAVE_GIFLIB
  std::string palette;
  EXPECT_EQ(DecodeWithGiflib(folder.File("t.gif"), &palette), Expected(image));
  EXPECT_EQ(palette, d.palette);
#else
  std::printf("giflib not found: the test's own decoder checked the file alone\n");
#endif
  if (decoded) *decoded = d;
}

TEST(KxImageGIF, HeaderPackedBytePaletteAndDescriptor)
{
  TempFolder folder;
  const unsigned char pixel[3] = {255, 255, 255};
  ASSERT_TRUE(KxImageSaveRGBDataToGIF(pixel, KxIntPair(1, 1), folder.KxFile("a.gif")));
  const std::string b = ReadBytes(folder.File("a.gif"));
  // 0xE7 is 1 110 0 111 in bits: a global colour table is present, 7 bits of colour resolution,
  // unsorted, 2^(7+1) = 256 entries. The explicit length 13 is needed because the literal contains
  // zero bytes.
  EXPECT_EQ(b.substr(0, 13), std::string("GIF87a\x01\x00\x01\x00\xE7\x00\x00", 13));
  // A palette index packs red in its low three bits, green in the next three and blue in the top
  // two, hence eight levels in steps of 255 / 7 and four in steps of 85.
  for (int i = 0; i < 256; i++) {
    EXPECT_EQ(static_cast<uint8_t>(b[13 + 3 * i]), 255 * (i & 7) / 7);
    EXPECT_EQ(static_cast<uint8_t>(b[14 + 3 * i]), 255 * ((i >> 3) & 7) / 7);
    EXPECT_EQ(static_cast<uint8_t>(b[15 + 3 * i]), 85 * (i >> 6));
  }
  EXPECT_EQ(b.substr(13 + 3 * 79, 3), std::string("\xFF\x24\x55", 3));  // 7 + 8 * 1 + 64 * 1
  // The image descriptor follows the palette at 13 + 768 = 781: position 0, 0, size 1 x 1, no
  // local colour table, then the minimum code size.
  EXPECT_EQ(b.substr(781, 11), std::string(",\0\0\0\0\x01\0\x01\0\0\x08", 11));
  // Clear (256), the pixel (255) and End (257) in 9-bit codes, least significant bit
  // first: 27 bits in 4 bytes, one sub-block, the terminator and the trailer.
  const uint64_t bits = 256 | (255ULL << 9) | (257ULL << 18);
  std::string block = "\x04";
  // The lowest byte goes first, matching the bit order of the codes. The 5 bits left over in the
  // fourth byte are zero.
  for (int k = 0; k < 4; k++) block += static_cast<char>(bits >> (8 * k));
  // The substring runs to the end of the file, so extra bytes after the trailer would fail here.
  EXPECT_EQ(b.substr(792), block + std::string("\0;", 2));
}

TEST(KxImageGIF, GammaAndDitherTables)
{
  // The five values agree with 255 * (v / 255)^(2/3) cut to an integer: 6.3 for 1, 161.06 for 128,
  // 254.3 for 254.
  EXPECT_EQ(KxGIFGamma(0), 0);
  EXPECT_EQ(KxGIFGamma(1), 6);
  EXPECT_EQ(KxGIFGamma(128), 161);
  EXPECT_EQ(KxGIFGamma(254), 254);
  EXPECT_EQ(KxGIFGamma(255), 255);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      // White must not dither. By the rule described below, 255 scales to 113 = 7 * 16 + 1, and
      // the remainder 1 exceeds the threshold 0; a step to level 8 would carry into the bits of
      // the next colour.
      EXPECT_EQ(KxGIFDitherIndex(255, 255, 255, x, y), 255);
      EXPECT_EQ(KxGIFDitherIndex(0, 0, 0, x, y), 0);
    }
  // Mid grey (161 after gamma) sits between red and green levels 4 and 5 and blue
  // levels 1 and 2: the 4 x 4 pattern takes the upper level where the threshold is
  // below the remainder (161 * 113 / 255 = 71: level 4, remainder 7; blue 161 * 49 /
  // 255 = 30: level 1, remainder 14).
  const int thresholds[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      // The table is indexed by column first. The calls add 4 to x and 8 to y, so they also show
      // that the pattern repeats every four pixels.
      const int T = thresholds[x][y];
      const int rg = 4 + (7 > T ? 1 : 0), b = 1 + (14 > T ? 1 : 0);
      EXPECT_EQ(KxGIFDitherIndex(128, 128, 128, x + 4, y + 8), rg + 8 * rg + 64 * b) << x << y;
    }
  unsigned char rgb[3];
  KxGIFPaletteEntry(146, rgb);  // 2 + 8 * 2 + 64 * 2
  EXPECT_EQ(rgb[0], 72);
  EXPECT_EQ(rgb[1], 72);
  EXPECT_EQ(rgb[2], 170);
}

TEST(KxImageGIF, DecodesToTheDitherIndices)
{
  TempFolder folder;
  std::mt19937 rng(116);
  // The two larger sizes are no multiples of four, so the dither pattern ends in the middle of a
  // cell at the right and lower edges.
  for (const auto& size : {KxIntPair(1, 1), KxIntPair(7, 5), KxIntPair(61, 33)}) {
    KxRGBImage image;
    ASSERT_TRUE(image.Alloc(size.first, size.second, true));
    for (int y = 0; y < size.second; y++)
      for (int x = 0; x < size.first; x++)
        image.SetPixel(x, y, static_cast<unsigned char>(x * 4), static_cast<unsigned char>(rng()),
                       static_cast<unsigned char>(y * 7));
    CheckDecodes(image, folder);
  }
  // A long run of one index is where LZW sends an entry in the same step that defines it, the
  // `code == next` case of Decode.
  for (unsigned char v : {0, 255}) {
    KxRGBImage flat;
    ASSERT_TRUE(flat.Alloc(40, 30, false));
    flat.Fill(v, v, v);
    Decoded d;
    CheckDecodes(flat, folder, &d);
    EXPECT_EQ(d.indices, std::vector<int>(1200, v));
  }
}

TEST(KxImageGIF, NoiseFillsTheDictionaryAndGoesOnAfterAClear)
{
  TempFolder folder;
  std::mt19937 rng(4096);
  KxRGBImage noise;
  ASSERT_TRUE(noise.Alloc(300, 200, true));
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 300; x++)
      noise.SetPixel(x, y, static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng()),
                     static_cast<unsigned char>(rng()));
  Decoded d;
  CheckDecodes(noise, folder, &d);
  EXPECT_GE(d.clears, 3);  // the first, and one per full dictionary
  EXPECT_EQ(d.maxWidth, 12);
  // After the first full dictionary: a Clear in 12 bits, then 9-bit codes again.
  size_t second = 0;
  // Code 0 is skipped because the stream opens with a Clear; the search is for the one that
  // follows a full dictionary.
  for (size_t i = 1; i < d.codes.size(); i++)
    if (d.codes[i] == 256) {
      second = i;
      break;
    }
  // The dictionary has room for 4096 - 258 = 3838 new strings and gains about one per code, so a
  // Clear before code 3000 would mean it was thrown away too early.
  ASSERT_GT(second, 3000u);
  // With the dictionary just emptied, only a plain index can follow. Decode reads it in 9 bits, so
  // a writer still sending 12 would go out of step here.
  EXPECT_LT(d.codes[second + 1], 256);
}

TEST(KxImageGIF, CallsOnSeveralThreadsWriteTheSameBytes)
{
  TempFolder folder;
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(120, 90, true));
  for (int y = 0; y < 90; y++)
    for (int x = 0; x < 120; x++)
      image.SetPixel(x, y, static_cast<unsigned char>(x * y), static_cast<unsigned char>(x + y),
                     static_cast<unsigned char>(x ^ y));
  ASSERT_TRUE(image.Save(KxRGBImage::FILE_GIF, folder.KxFile("one.gif")));
  const std::string expected = ReadBytes(folder.File("one.gif"));
  std::vector<std::thread> threads;
  // `t` is captured by value because the loop goes on changing it. The image and folder are shared
  // by reference and outlive the threads, which are joined below. The calls' results are not
  // looked at; a failed one shows as differing bytes.
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      KxImageSaveRGBDataToGIF(image.GetData(), image.GetSize(),
                              folder.KxFile("t" + std::to_string(t) + ".gif"));
    });
  for (auto& t : threads) t.join();
  for (int t = 0; t < 4; t++)
    EXPECT_EQ(ReadBytes(folder.File("t" + std::to_string(t) + ".gif")), expected) << t;
}

TEST(KxImageGIF, RefusedSizesAndFiles)
{
  TempFolder folder;
  const unsigned char pixel[3] = {};
  // GIF stores width and height in 16 bits, so 65535 is the largest side. The buffer holds a
  // single pixel, so the sizes must be refused before any pixel is read.
  for (const KxIntPair& size : {KxIntPair(65536, 1), KxIntPair(1, 65536), KxIntPair(0, 1)}) {
    EXPECT_FALSE(KxImageSaveRGBDataToGIF(pixel, size, folder.KxFile("s.gif")));
    EXPECT_TRUE(ReadBytes(folder.File("s.gif")).empty());
  }
  EXPECT_FALSE(KxImageSaveRGBDataToGIF(pixel, KxIntPair(1, 1), folder.KxFile("none/s.gif")));
  // A 4-byte image saves its colours.
  KxRGBAImage rgba;
  ASSERT_TRUE(rgba.Alloc(9, 9, true));
  rgba.Fill(10, 200, 90);
  KxRGBImage rgb;
  ASSERT_TRUE(rgb.Alloc(9, 9, true));
  rgb.Fill(10, 200, 90);
  ASSERT_TRUE(rgba.Save(KxRGBImage::FILE_GIF, folder.KxFile("a.gif")));
  ASSERT_TRUE(rgb.Save(KxRGBImage::FILE_GIF, folder.KxFile("b.gif")));
  // Equal bytes require the writer to step over the fourth byte of each pixel; reading the data as
  // packed triples would shift the colours from the second pixel on.
  EXPECT_EQ(ReadBytes(folder.File("a.gif")), ReadBytes(folder.File("b.gif")));
}

}  // namespace
