// The PPM, BMP, TIFF and EPS writers: their bytes checked against the formats' own
// arithmetic, and the files read back by independent readers (Python's imaging library,
// libtiff through Python, Ghostscript) when those are installed.
#include "KxImageImpExp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"
#include "ImageTestSupport.h"
#include "KxDIBSection.h"
#include "KxImageJPEG.h"
#include "KxRGBImage.h"
#include "common/OwnDeviceNode.h"

namespace {

uint32_t U32(const std::string& b, size_t at)
{
  // The casts to uint8_t keep bytes above 127 from being sign-extended. The top byte is widened to
  // 32 bits unsigned first, because shifting it by 24 as an int could overflow. There is no bounds
  // check: callers establish the size beforehand.
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
         (static_cast<uint8_t>(b[at + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
uint32_t U16(const std::string& b, size_t at)
{
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

// Bottom-up RGB pixels whose every value tells its place: red from the column, green
// from the row, blue from both, so flips and row order show.
std::vector<unsigned char> Pattern(int w, int h)
{
  std::vector<unsigned char> p(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      unsigned char* q = &p[(static_cast<size_t>(y) * w + x) * 3];
      // Values wrap at 256, but the odd factors 37 and 53 make them repeat only after 256 columns
      // or rows, so neighbours always differ.
      q[0] = static_cast<unsigned char>(x * 37 + 5);
      q[1] = static_cast<unsigned char>(y * 53 + 9);
      q[2] = static_cast<unsigned char>((x + 3 * y) * 11);
    }
  return p;
}

// The same pixels top row first, as most files and readers order them.
std::string TopDown(const std::vector<unsigned char>& p, int w, int h)
{
  // Rows are packed without padding, w * 3 bytes each, so whole rows can be copied starting from
  // the last one.
  std::string out;
  for (int y = h - 1; y >= 0; y--)
    out.append(reinterpret_cast<const char*>(&p[static_cast<size_t>(y) * w * 3]),
               static_cast<size_t>(w) * 3);
  return out;
}

TEST(KxImageImpExpTest, PPMHeaderAndRowOrder)
{
  TempFolder folder;
  const auto pixels = Pattern(2, 2);
  ASSERT_TRUE(KxImageSaveRGBDataToPPM(pixels.data(), KxIntPair(2, 2), folder.KxFile("a.ppm")));
  const std::string bytes = ReadBytes(folder.File("a.ppm"));
  const std::string head = "P6\n# Image dump, Morvinta ASA\n2 2\n255\n";
  // The 12 bytes are the 2 x 2 pixels of three bytes each. Checking the length first means that
  // stray bytes after the picture are noticed too.
  ASSERT_EQ(bytes.size(), head.size() + 12);
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_EQ(bytes.substr(head.size()), TopDown(pixels, 2, 2));
  EXPECT_FALSE(
      KxImageSaveRGBDataToPPM(pixels.data(), KxIntPair(2, 2), folder.KxFile("no/such/a.ppm")));
}

TEST(KxImageImpExpTest, BMPPaddingAndSizesForNarrowWidths)
{
  TempFolder folder;
  // Widths 1 to 5 need 1, 2, 3, 0 and 1 bytes of padding, which covers every remainder of 3 * w by
  // four.
  for (int w = 1; w <= 5; w++) {
    SCOPED_TRACE(w);
    const int h = 3;
    const auto pixels = Pattern(w, h);
    const KxString name = folder.KxFile("w.bmp");
    ASSERT_TRUE(KxImageSaveRGBDataToBMP(pixels.data(), KxIntPair(w, h), name));
    const std::string b = ReadBytes(folder.File("w.bmp"));
    // A BMP row is rounded up to a multiple of four bytes: for w = 3, 9 bytes become (9 + 3) / 4 *
    // 4 = 12.
    const size_t row = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    ASSERT_EQ(b.size(), 54 + row * h);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 6), 0u);
    // Pixels begin after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), static_cast<uint32_t>(w));
    // A positive height means rows stored from the bottom up. That is also the order of Pattern,
    // so rows are compared below without a flip, unlike in the PPM and TIFF tests.
    EXPECT_EQ(U32(b, 22), static_cast<uint32_t>(h));
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 24u);
    for (int y = 0; y < h; y++) {
      const size_t start = 54 + row * y;
      for (int x = 0; x < w; x++) {
        const unsigned char* s = &pixels[(static_cast<size_t>(y) * w + x) * 3];
        // BMP keeps each pixel as blue, green, red, the reverse of the source.
        EXPECT_EQ(static_cast<uint8_t>(b[start + 3 * x]), s[2]);
        EXPECT_EQ(static_cast<uint8_t>(b[start + 3 * x + 2]), s[0]);
      }
      for (size_t k = static_cast<size_t>(w) * 3; k < row; k++) EXPECT_EQ(b[start + k], 0);
    }
    EXPECT_TRUE(KxImageIsBMPFile(name));
  }
  // A stored size one byte off is not a BMP file.
  std::string b = ReadBytes(folder.File("w.bmp"));
  // The last file of the loop, w = 5, has 54 + 16 * 3 = 102 bytes and says so in its header; with
  // one byte more, the stored size and the real length disagree.
  b.push_back('\0');
  ASSERT_TRUE(WriteBytes(folder.File("long.bmp"), b));
  EXPECT_FALSE(KxImageIsBMPFile(folder.KxFile("long.bmp")));
  EXPECT_FALSE(KxImageIsBMPFile(folder.KxFile("missing.bmp")));
}

// Reads a TIFF directory entry: type, count, value field.
struct Entry {
  uint32_t tag = 0, type = 0, count = 0, value = 0;
};
std::vector<Entry> Directory(const std::string& b)
{
  std::vector<Entry> entries;
  // Bytes 4 to 7 of a TIFF file give the place of the directory: a 16-bit entry count, then 12
  // bytes per entry.
  const uint32_t d = U32(b, 4);
  const uint32_t n = U16(b, d);
  for (uint32_t i = 0; i < n; i++) {
    const size_t at = d + 2 + 12 * i;
    // The value field is read as 32 bits whatever the entry's type. A 16-bit value occupies its
    // first two bytes, so it compares equal only when the two spare bytes are zero.
    entries.push_back({U16(b, at), U16(b, at + 2), U32(b, at + 4), U32(b, at + 8)});
  }
  return entries;
}

TEST(KxImageImpExpTest, TIFFStripsDirectoryAndInlineValues)
{
  TempFolder folder;
  // Rows per strip are 8192 / (3 * w), but at least 1; the last strip takes what remains. For 100
  // x 100, three strips of 27 rows leave 19 rows, 19 * 300 = 5700 bytes.
  const struct {
    int w, h;
    uint32_t rows, strips, lastStrip;
  } cases[] = {
      {100, 100, 27, 4, 5700},  // R = 8192 / 300, S = 8100
      {40, 40, 68, 1, 4800},    // one strip: offsets and counts inline
      {3, 1, 910, 1, 9},        // odd data length: directory on an even offset
      {3000, 2, 1, 2, 9000},    // rows wider than a strip: one row per strip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    const auto pixels = Pattern(c.w, c.h);
    ASSERT_TRUE(
        KxImageSaveRGBDataToTIFF(pixels.data(), KxIntPair(c.w, c.h), folder.KxFile("t.tif")));
    const std::string b = ReadBytes(folder.File("t.tif"));
    const uint32_t n = static_cast<uint32_t>(c.w * c.h * 3);
    // The directory follows the 8-byte header and the pixels, moved up to an even offset as TIFF
    // requires: 3 x 1 pixels end at 17, so it starts at 18.
    const uint32_t d = 8 + n + ((8 + n) & 1);
    ASSERT_EQ(b.substr(0, 4), std::string("II*\0", 4));
    ASSERT_EQ(U32(b, 4), d);
    EXPECT_EQ(b.substr(8, n), TopDown(pixels, c.w, c.h));
    const std::vector<Entry> e = Directory(b);
    ASSERT_EQ(e.size(), 12u);
    // TIFF wants its tags in ascending order. The checks below address entries by their position
    // in this list: 5 is the strip offsets (273), 7 the rows per strip (278), 8 the strip byte
    // counts (279).
    const uint32_t tags[] = {256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 296};
    for (size_t i = 0; i < 12; i++) EXPECT_EQ(e[i].tag, tags[i]);
    EXPECT_EQ(e[0].value, static_cast<uint32_t>(c.w));
    EXPECT_EQ(e[1].value, static_cast<uint32_t>(c.h));
    // The directory takes 2 + 12 * 12 + 4 = 150 bytes. The bits per sample come right behind it,
    // three 16-bit numbers that do not fit in the 4-byte value field, so the strip arrays can
    // start at 156.
    EXPECT_EQ(e[2].value, d + 150);
    EXPECT_EQ(U16(b, d + 150), 8u);
    EXPECT_EQ(e[7].value, c.rows);
    EXPECT_EQ(e[5].count, c.strips);
    EXPECT_EQ(U32(b, d + 2 + 144), 0u);  // no next directory
    const uint32_t S = c.rows * c.w * 3;
    // A single offset or byte count fits in the value field and is stored there itself; with more
    // strips the field points to an array instead.
    if (c.strips == 1) {
      EXPECT_EQ(e[5].value, 8u);
      EXPECT_EQ(e[8].value, n);
    } else {
      EXPECT_EQ(e[5].value, d + 156);
      EXPECT_EQ(e[8].value, d + 156 + 4 * c.strips);
      for (uint32_t k = 0; k < c.strips; k++) EXPECT_EQ(U32(b, d + 156 + 4 * k), 8 + k * S);
      // The byte counts follow the offsets, so the last count lies 4 * strips + 4 * (strips - 1)
      // past the start of the arrays.
      EXPECT_EQ(U32(b, d + 156 + 4 * c.strips + 4 * (c.strips - 1)), c.lastStrip);
    }
    // The same formula holds for one strip: its values are inline, yet the 8 bytes the two arrays
    // would take are still left before the resolutions.
    EXPECT_EQ(e[9].value, d + 156 + 8 * c.strips);
    // Resolutions are fractions of two 32-bit numbers, here the picture's own width and height
    // over 1.
    EXPECT_EQ(U32(b, e[9].value), static_cast<uint32_t>(c.w));
    EXPECT_EQ(U32(b, e[10].value), static_cast<uint32_t>(c.h));
    EXPECT_EQ(U32(b, e[10].value + 4), 1u);
  }
  const auto pixels = Pattern(1, 1);
  EXPECT_FALSE(KxImageSaveRGBDataToTIFF(pixels.data(), KxIntPair(0, 1), folder.KxFile("z.tif")));
  EXPECT_FALSE(KxImageSaveRGBDataToTIFF(pixels.data(), KxIntPair(1, -1), folder.KxFile("z.tif")));
  // Past 32-bit offsets the layout is refused before anything is written.
  KxTIFFLayout layout;
  // 40000 * 40000 * 3 is 4.8 billion bytes, more than 32 bits can address; 20000 * 20000 * 3 is
  // 1.2 billion and fits. Only the layout is computed, so no such picture has to be held in
  // memory.
  EXPECT_FALSE(KxComputeTIFFLayout(40000, 40000, layout));
  EXPECT_TRUE(KxComputeTIFFLayout(20000, 20000, layout));
}

std::vector<std::string> Lines(const std::string& text)
{
  // Empty lines are kept as entries, since the checks go by line number. Text after the last
  // newline is dropped.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++)
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return lines;
}

TEST(KxImageImpExpTest, EPSLinesAndHexData)
{
  TempFolder folder;
  for (int b : {3, 4}) {
    SCOPED_TRACE(b);
    const int w = 7, h = 5;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * b);
    // Fourth bytes get running values like the others, so one that slipped into the output would
    // change the data.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(KxImageSaveRGBDataToEPS(pixels.data(), KxIntPair(w, h), folder.KxFile("e.eps"), b));
    const std::string text = ReadBytes(folder.File("e.eps"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const auto lines = Lines(text);
    ASSERT_GT(lines.size(), 43u);
    EXPECT_EQ(lines[0], "%!PS-Adobe-2.0 EPSF-2.0");
    EXPECT_EQ(lines[1], "%%Title: ");
    // The box is one point less than the picture each way: 6 x 4 for 7 x 5 pixels.
    EXPECT_EQ(lines[3], "%%BoundingBox: 0 0 6 4");
    // RGBA pixels go out as RGB: four components would be read as CMYK.
    EXPECT_EQ(lines[34], "/picstr " + std::to_string(3 * w) + " string def");
    EXPECT_EQ(lines[36], "7 5 scale");
    EXPECT_EQ(lines[38], "7 5 8");
    // Both scale factors of the image matrix are positive, so PostScript takes the first row as
    // the bottom one and the bottom-up pixels can go out in memory order.
    EXPECT_EQ(lines[39], "[7 0 0 5 0 0]");
    EXPECT_EQ(lines[41], "false 3");
    EXPECT_EQ(lines[42], "colorimage");
    std::string hex;
    size_t i = 43;
    // Two hex digits per colour byte: 7 * 5 * 3 * 2 = 210 digits, that is three lines of 64 and
    // one of 18.
    const size_t total = static_cast<size_t>(w) * h * 3 * 2;
    for (; hex.size() < total; i++) {
      ASSERT_LT(i, lines.size());
      EXPECT_EQ(lines[i].size(), std::min<size_t>(64, total - hex.size()));
      hex += lines[i];
    }
    // Byte 5 written is pixel 1's blue.
    char expect[3];
    // The source index depends on the pixel size: 5 for three bytes per pixel and 6 for four,
    // where the first alpha is skipped. The values are 35 and 42, so "23" and "2a".
    std::snprintf(expect, sizeof expect, "%02x", pixels[static_cast<size_t>(b) + 2]);
    EXPECT_EQ(hex.substr(10, 2), expect);
    const std::vector<std::string> tail = {"", "showpage", "", "end", "", "grestore", "", ""};
    // After the last data line exactly the tail may follow, so surplus data lines would fail here.
    ASSERT_EQ(lines.size(), i + tail.size());
    for (size_t k = 0; k < tail.size(); k++) EXPECT_EQ(lines[i + k], tail[k]);
  }
}

// True when a shell command runs with exit status 0; its output goes to `out`.
// Reads a binary PPM as Ghostscript writes it (comments allowed in the header).
bool ReadPPM(const std::string& bytes, int& w, int& h, std::string& rgb)
{
  size_t at = 0;
  std::vector<long> values;
  if (bytes.compare(0, 2, "P6") != 0) return false;
  at = 2;
  // Collects width, height and maximum value; the maximum only marks the header's end and is not
  // handed back.
  while (values.size() < 3 && at < bytes.size()) {
    if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') at++;
    } else if (isdigit(static_cast<unsigned char>(bytes[at]))) {
      long v = 0;
      while (at < bytes.size() && isdigit(static_cast<unsigned char>(bytes[at])))
        v = v * 10 + (bytes[at++] - '0');
      values.push_back(v);
      // The digit loop has already stopped on the byte after the number. Going round without the
      // step below lets a comment that starts right there be recognised.
      continue;
    }
    at++;
  }
  if (values.size() < 3) return false;
  at++;  // the one white-space byte after the maximum value
  w = static_cast<int>(values[0]);
  h = static_cast<int>(values[1]);
  rgb = bytes.substr(at);
  // More bytes than needed are accepted, fewer are not; in that case w and h have already been
  // set.
  return rgb.size() >= static_cast<size_t>(w) * h * 3;
}

class KxImageReadersTest : public ::testing::Test {
 protected:
  // The Python script below repeats 24 and 16 as literals, so a change here must be made there
  // too. Both are multiples of 4, as the block pattern for Ghostscript needs.
  static const int kW = 24, kH = 16;
  void SetUp() override
  {
    m_pixels = Pattern(kW, kH);
    // The script reads this file as its reference, so it must exist before the script runs and
    // must hold the top row first, as the imaging library returns it.
    ASSERT_TRUE(WriteBytes(m_folder.File("expected.rgb"), TopDown(m_pixels, kW, kH)));
    ASSERT_TRUE(m_image.SetRGBData(m_pixels.data(), kW, kH));
  }
  // Renders the image saved as EPS and compares the centres of its 4 x 4 blocks.
  void CheckGhostscriptRendering(KxRGBImage& blocks);
  TempFolder m_folder;
  std::vector<unsigned char> m_pixels;
  KxRGBImage m_image;
};

TEST_F(KxImageReadersTest, PILAndLibtiffReadOurFiles)
{
  const std::string python = PythonWithPIL();
  if (python.empty()) GTEST_SKIP() << "python3-pil is not installed (tools/setup.sh installs it)";
  ASSERT_TRUE(m_image.Save(KxRGBImage::FILE_PPM, m_folder.KxFile("p.ppm")));
  ASSERT_TRUE(m_image.Save(KxRGBImage::FILE_BMP, m_folder.KxFile("p.bmp")));
  ASSERT_TRUE(m_image.Save(KxRGBImage::FILE_TIFF, m_folder.KxFile("p.tif")));
  // In the libtiff part, the pointer types must be declared, or ctypes would cut a 64-bit handle
  // to an int. Orientation 1 asks for the top row first, and each raster word has red in its
  // lowest byte, hence the shifts by 0, 8 and 16. A message passed to sys.exit also makes the exit
  // status non-zero.
  const std::string script = R"(
import sys, ctypes, ctypes.util
from PIL import Image
folder = sys.argv[1]
expected = open(folder + '/expected.rgb', 'rb').read()
for name in ('p.ppm', 'p.bmp', 'p.tif'):
    im = Image.open(folder + '/' + name)
    im.load()
    if im.size != (24, 16) or im.convert('RGB').tobytes() != expected:
        sys.exit('PIL: ' + name + ' differs')
lib = ctypes.util.find_library('tiff')
if lib:
    tiff = ctypes.CDLL(lib)
    tiff.TIFFOpen.restype = ctypes.c_void_p
    tiff.TIFFOpen.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    tiff.TIFFReadRGBAImageOriented.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
                                               ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    tiff.TIFFClose.argtypes = [ctypes.c_void_p]
    t = tiff.TIFFOpen((folder + '/p.tif').encode(), b'r')
    if not t:
        sys.exit('libtiff: cannot open')
    raster = (ctypes.c_uint32 * (24 * 16))()
    if not tiff.TIFFReadRGBAImageOriented(t, 24, 16, raster, 1, 0):
        sys.exit('libtiff: cannot read')
    tiff.TIFFClose(t)
    got = bytes(b for v in raster for b in (v & 255, (v >> 8) & 255, (v >> 16) & 255))
    if got != expected:
        sys.exit('libtiff: pixels differ')
    print('libtiff ok')
print('ok')
)";
  ASSERT_TRUE(WriteBytes(m_folder.File("check.py"), script));
  std::string out;
  EXPECT_TRUE(RunCommand(python + " " + m_folder.File("check.py") + " " + m_folder.Path(), &out))
      << out;
  // A missing libtiff only prints a note; the script still succeeds on the imaging library's
  // comparison.
  if (out.find("libtiff ok") == std::string::npos)
    std::printf("libtiff not found; PIL checked TIFF only\n");
}

TEST_F(KxImageReadersTest, GhostscriptRendersTheEPS)
{
  if (!RunCommand("gs --version"))
    GTEST_SKIP() << "ghostscript is not installed (tools/setup.sh installs it)";
  // Blocks of 4 x 4 equal pixels, compared at their centres, so a half-pixel difference
  // in how the renderer places the picture cannot matter. The 4-byte picture, with
  // alpha varying, must render in the same colours.
  KxRGBImage rgb;
  KxRGBAImage rgba;
  // The cast gives both list elements the same pointer type, without which the type of the braced
  // list could not be deduced.
  for (KxRGBImage* blocks : {&rgb, static_cast<KxRGBImage*>(&rgba)}) {
    SCOPED_TRACE(blocks->GetBytesPerPixel());
    ASSERT_TRUE(blocks->Alloc(kW, kH, true));
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        // Neighbouring blocks differ by 40 in red or 60 in green and by 25 in blue, far above the
        // tolerance of 2, and the largest value, 210, does not wrap.
        blocks->SetPixel(x, y, static_cast<unsigned char>((x / 4) * 40 + 10),
                         static_cast<unsigned char>((y / 4) * 60 + 20),
                         static_cast<unsigned char>(((x / 4) + (y / 4)) * 25));
        blocks->SetAlpha(x, y, static_cast<unsigned char>(x * 9));
      }
    CheckGhostscriptRendering(*blocks);
  }
}

// Runs once per pixel size and overwrites p.eps and gs.ppm each time. A failed ASSERT ends only
// this call, so the other pixel size is still checked.
void KxImageReadersTest::CheckGhostscriptRendering(KxRGBImage& blocks)
{
  ASSERT_TRUE(blocks.Save(KxRGBImage::FILE_EPS, m_folder.KxFile("p.eps")));
  std::string out;
  ASSERT_TRUE(
      RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dEPSCrop -sOutputFile=" +
                     m_folder.File("gs.ppm") + " " + m_folder.File("p.eps"),
                 &out))
      << out;
  int w = 0, h = 0;
  std::string rgb;
  ASSERT_TRUE(ReadPPM(ReadBytes(m_folder.File("gs.ppm")), w, h, rgb));
  // The bounding box is (W - 1) x (H - 1) points at 72 dpi: one pixel per point.
  ASSERT_EQ(w, kW - 1);
  // Cropping to the box gives 23 x 15 pixels: the image's last column and its top row are cut off.
  ASSERT_EQ(h, kH - 1);
  for (int by = 0; by < kH / 4; by++)
    for (int bx = 0; bx < kW / 4; bx++) {
      const int x = bx * 4 + 1, y = by * 4 + 1;  // image coordinates, bottom-up
      const int row = h - 1 - y;                 // gs rows run top-down
      // The highest y is 3 * 4 + 1 = 13, which gives row 14 - 13 = 1, so the missing top row is
      // never sampled.
      ASSERT_GE(row, 0);
      const unsigned char* got =
          reinterpret_cast<const unsigned char*>(&rgb[(static_cast<size_t>(row) * w + x) * 3]);
      const KxColor3ub want = blocks.GetPixel(x, y);
      EXPECT_NEAR(got[0], want.r, 2) << bx << "," << by;
      EXPECT_NEAR(got[1], want.g, 2) << bx << "," << by;
      EXPECT_NEAR(got[2], want.b, 2) << bx << "," << by;
    }
}

TEST_F(KxImageReadersTest, BMPReadBackThroughTheSection)
{
  ASSERT_TRUE(m_image.Save(KxRGBImage::FILE_BMP, m_folder.KxFile("p.bmp")));
  KxDIBSection section;
  ASSERT_TRUE(section.Load(m_folder.KxFile("p.bmp")));
  KxRGBImage back;
  ASSERT_TRUE(back.Set(&section));
  // Writer and loader have to agree on colour and row order for this to hold. Rows of 24 * 3 = 72
  // bytes need no padding, so padding is left to the narrow widths tested above.
  EXPECT_TRUE(back == m_image);
}

TEST_F(KxImageReadersTest, EveryWriterReportsAFullDisk)
{
  // The device takes nothing: whichever write or the closing flush meets the failure, the
  // answer is false, never a partial file reported as saved.
  TempFolder folder;
  const std::string device = devicetest::MakeFullDevice(folder.File("full-device"));
  if (device.empty()) GTEST_SKIP() << "no device node of the test's own can be made here";
  const KxString full = TempFolder::ToKx(device);
  // The picture has only 24 * 16 * 3 = 1152 bytes of pixels, few enough that a buffered writer may
  // learn of the failure only when it closes the file.
  for (int type : {KxRGBImage::FILE_PPM, KxRGBImage::FILE_SGI, KxRGBImage::FILE_TIFF,
                   KxRGBImage::FILE_BMP, KxRGBImage::FILE_GIF, KxRGBImage::FILE_EPS})
    EXPECT_FALSE(m_image.Save(type, full)) << type;
  // JPEG is saved through a function of its own instead of a type given to Save, so it is checked
  // separately.
  EXPECT_FALSE(KxJPEGSaveFile(&m_image, full));
}

}  // namespace
