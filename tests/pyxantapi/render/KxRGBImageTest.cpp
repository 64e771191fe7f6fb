// The raster image: buffers, geometry, composition, file dispatch and frame-buffer
// capture on an off-screen context.
#include "KxRGBImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "../FilesTestSupport.h"
#include "KxDIBSection.h"
#include "KxErrorCodes.h"
#include "platform/GLContext.h"

namespace {

// Every pixel distinct: (x, y, x ^ y * 7).
void Pattern(KxRGBImage& image, int w, int h)
{
  // A failed ASSERT_TRUE leaves only this helper, so the calling test goes on with an unfilled
  // image, though the failure is recorded. The red and green values fit a byte up to coordinate 25
  // (25 * 10 + 2 = 252); larger patterns wrap and may repeat colours.
  ASSERT_TRUE(image.Alloc(w, h, true));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      image.SetPixel(x, y, static_cast<unsigned char>(x * 10 + 1),
                     static_cast<unsigned char>(y * 10 + 2),
                     static_cast<unsigned char>((x ^ y) * 7));
}

bool SamePixel(const KxColor3ub& a, const KxColor3ub& b)
{
  return a == b;
}

TEST(KxRGBImageTest, NewImagesAndPixelAccess)
{
  KxRGBImage rgb;
  KxRGBAImage rgba;
  EXPECT_EQ(rgb.GetID(), -1);
  // The static GetID accepts a null image and answers like an image that has no ID.
  EXPECT_EQ(KxRGBImage::GetID(nullptr), -1);
  EXPECT_TRUE(rgb.GetName().IsEmpty());
  EXPECT_EQ(rgb.GetOrigin(), 99);
  EXPECT_EQ(rgb.GetSize(), KxIntPair(0, 0));
  EXPECT_EQ(rgb.GetBytesPerPixel(), 3);
  EXPECT_EQ(rgba.GetBytesPerPixel(), 4);
  EXPECT_EQ(rgb.GetChangeCount(), 0);
  EXPECT_EQ(rgb.GetListIndex(), -1);
  EXPECT_EQ(std::u16string(rgba.GetClassName()), u"KxRGBAImage");

  ASSERT_TRUE(rgb.Alloc(2, 2, true));
  rgb.SetPixel(1, 1, 10, 20, 30);
  rgb.SetAlpha(1, 1, 7);  // no alpha in 3-byte images
  EXPECT_EQ(rgb.GetPixel(1, 1), KxColor3ub(10, 20, 30));
  EXPECT_EQ(rgb.GetAlpha(1, 1), 255);
  // The index also shows that rows are packed without padding. Two pixels take 6 bytes; if lines
  // were padded to 4 bytes, this pixel would start at 8 + 3 = 11.
  EXPECT_EQ(rgb.GetData()[9], 10);  // (1 * 2 + 1) * 3

  ASSERT_TRUE(rgba.Alloc(2, 1, false));
  // Fill takes no alpha value, yet the untouched pixel (1, 0) is expected to have alpha 255
  // afterwards.
  rgba.Fill(1, 2, 3);
  // The count is read after Fill, so only SetAlpha lies between the two readings. Changing alpha
  // must not count as a change of the image.
  const int before = rgba.GetChangeCount();
  rgba.SetAlpha(0, 0, 9);
  EXPECT_EQ(rgba.GetChangeCount(), before);
  EXPECT_EQ(rgba.GetAlpha(0, 0), 9);
  EXPECT_EQ(rgba.GetAlpha(1, 0), 255);
}

TEST(KxRGBImageTest, AllocKeepsOrReplacesTheBuffer)
{
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(3, 2, false));
  image.Fill(5, 5, 5);
  const unsigned char* buffer = image.GetData();
  // An unchanged size reuses the same memory, so pointers from GetData stay valid, while the third
  // argument still clears the pixels to zero.
  ASSERT_TRUE(image.Alloc(3, 2, true));
  EXPECT_EQ(image.GetData(), buffer);
  EXPECT_EQ(image.GetPixel(2, 1), KxColor3ub(0, 0, 0));

  // A zero side is a valid request: it succeeds, keeps the size as given and leaves no buffer.
  // Code that uses GetData must therefore test the pointer and not the result of Alloc. A negative
  // side is refused.
  ASSERT_TRUE(image.Alloc(0, 5, true));
  EXPECT_EQ(image.GetData(), nullptr);
  EXPECT_EQ(image.GetSize(), KxIntPair(0, 5));
  EXPECT_FALSE(image.Alloc(-1, 5, true));

  // The byte count is a 64-bit product: a size whose 32-bit product wraps to something
  // small is refused, never allocated short.
  EXPECT_FALSE(image.Alloc(65536, 65536, false));
  // 65536 * 65536 * 3 is 3 * 2^32, which is 0 in 32 bits. Passing true also clears the error, so
  // later checks see only what happens after this point.
  EXPECT_EQ(image.GetErrorCode(true), KX_ERR_ALLOC);
  EXPECT_EQ(image.GetSize(), KxIntPair(0, 0));
  EXPECT_EQ(image.GetData(), nullptr);

  // The temporary vector dies at the end of this statement, so SetRGBData has to copy its 2 * 2 *
  // 3 = 12 bytes. The GetPixel below reads them after the vector is gone.
  ASSERT_TRUE(image.SetRGBData(std::vector<unsigned char>(12, 4).data(), 2, 2));
  // The existing pixels are converted and not dropped: the colours stay and each new alpha byte
  // becomes 255.
  image.SetBytesPerPixel(4);
  EXPECT_EQ(image.GetBytesPerPixel(), 4);
  EXPECT_EQ(image.GetPixel(1, 1), KxColor3ub(4, 4, 4));
  EXPECT_EQ(image.GetAlpha(1, 1), 255);
  image.Free();
  EXPECT_EQ(image.GetData(), nullptr);
}

TEST(KxRGBImageTest, FlipsAndTurns)
{
  KxRGBImage source;
  Pattern(source, 3, 2);

  KxRGBImage image(source);
  // A pixel (x, y) moves to (y, w-1-x). With w = 3, (0, 0) goes to (0, 2) and (2, 1) goes to (1,
  // 0); width and height change places.
  ASSERT_TRUE(image.Rotate90Deg());
  EXPECT_EQ(image.GetSize(), KxIntPair(2, 3));
  EXPECT_EQ(image.GetPixel(0, 2), source.GetPixel(0, 0));
  EXPECT_EQ(image.GetPixel(1, 0), source.GetPixel(2, 1));
  // Three more turns make four in all, which must give back both the size and every pixel.
  for (int i = 0; i < 3; i++) ASSERT_TRUE(image.Rotate90Deg());
  EXPECT_TRUE(image == source);

  ASSERT_TRUE(image.Rotate270Deg());
  EXPECT_EQ(image.GetPixel(1, 0), source.GetPixel(0, 0));  // (h-1-y, x)
  ASSERT_TRUE(image.Rotate90Deg());
  EXPECT_TRUE(image == source);

  // A half turn sends (2, 1) to (0, 0). It equals one vertical and one horizontal flip, so the two
  // flips below undo it.
  ASSERT_TRUE(image.Rotate180Deg());
  EXPECT_EQ(image.GetPixel(0, 0), source.GetPixel(2, 1));
  ASSERT_TRUE(image.FlipVertical());
  ASSERT_TRUE(image.FlipHorizontal());
  EXPECT_TRUE(image == source);

  KxRGBImage empty;
  KxRGBImage emptyCopy(empty);
  EXPECT_FALSE(emptyCopy.HasError());
  // The target holds pixels at this point, so the assignment has to drop them and not merely copy
  // nothing.
  image = empty;
  EXPECT_EQ(image.GetData(), nullptr);
  // The two flips differ on an image without data: the vertical one succeeds with nothing to do,
  // the horizontal one fails and records the allocation code.
  EXPECT_TRUE(empty.FlipVertical());
  EXPECT_FALSE(empty.FlipHorizontal());
  EXPECT_EQ(empty.GetErrorCode(), KX_ERR_ALLOC);
}

TEST(KxRGBImageTest, ScaleInterpolatesOrAveragesABox)
{
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(2, 2, true));
  // Red depends only on the column, green only on the row, and blue is set in one corner alone. A
  // wrong axis or weight therefore shows in a channel of its own.
  image.SetPixel(0, 0, 0, 0, 0);
  image.SetPixel(1, 0, 90, 0, 0);
  image.SetPixel(0, 1, 0, 90, 0);
  image.SetPixel(1, 1, 90, 90, 90);

  KxRGBImage up(image);
  // The factor is (2-1)/(4-1), so target column 1 reads source position 1/3 and gets 90 * 1/3 = 30
  // red. Target 3 falls exactly on source 1, which keeps the corner unchanged.
  ASSERT_TRUE(up.Scale(4, 4));  // factors 1/3: bilinear
  EXPECT_EQ(up.GetPixel(1, 0), KxColor3ub(30, 0, 0));
  EXPECT_EQ(up.GetPixel(3, 3), KxColor3ub(90, 90, 90));
  EXPECT_EQ(up.GetPixel(1, 1).b, 10);  // 90 * 1/3 * 1/3

  KxRGBImage one(image);
  // Red and green average to 180 / 4 = 45. Blue is 90 / 4 = 22.5, which is cut to 22 and not
  // rounded up.
  ASSERT_TRUE(one.Scale(1, 1));  // box of all four
  EXPECT_EQ(one.GetPixel(0, 0), KxColor3ub(45, 45, 22));

  KxRGBImage wide(image);
  // The first target column still averages all four source pixels. The last one covers only the
  // right column: red (90 + 90) / 2 = 90, green and blue (0 + 90) / 2 = 45.
  ASSERT_TRUE(wide.Scale(4, 1));  // vertical factor 1: box rule, 2 rows x 1..2 columns
  EXPECT_EQ(wide.GetSize(), KxIntPair(4, 1));
  EXPECT_EQ(wide.GetPixel(0, 0), KxColor3ub(45, 45, 22));
  EXPECT_EQ(wide.GetPixel(3, 0), KxColor3ub(90, 45, 45));

  KxRGBImage empty;
  // Scaling an image without data returns false but records no error, unlike the refused sizes in
  // the next test.
  EXPECT_FALSE(empty.Scale(2, 2));
  EXPECT_FALSE(empty.HasError());
}

// Sizes whose bytes pass every bound are refused as failed allocations: no overflow on
// the way (the checked build traps one) and nothing thrown out of the library.
TEST(KxRGBImageTest, HugeSizesFailAsAllocationsWithoutOverflow)
{
  const int huge = 2147483647;
  // At 4 bytes per pixel the first size needs about 1.8e19 bytes, beyond even a signed 64-bit
  // number (about 9.2e18), so the product itself must be guarded. The other three fit 64 bits but
  // need 8 GB or more.
  const struct {
    int w, h;
  } sizes[] = {{huge, huge}, {huge, 2}, {1, huge}, {65536, 65536}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    KxRGBAImage alloc;
    EXPECT_FALSE(alloc.Alloc(s.w, s.h, true));
    EXPECT_EQ(alloc.GetErrorCode(true), KX_ERR_ALLOC);
    EXPECT_EQ(alloc.GetData(), nullptr);

    KxRGBAImage scaled;
    ASSERT_TRUE(scaled.Alloc(2, 2, true));
    // A failed Scale must leave the old pixels usable, whereas a failed Alloc ends without a
    // buffer.
    EXPECT_FALSE(scaled.Scale(s.w, s.h));
    EXPECT_EQ(scaled.GetErrorCode(true), KX_ERR_ALLOC);
    EXPECT_EQ(scaled.GetSize(), KxIntPair(2, 2));  // the picture stays
  }
}

TEST(KxRGBImageTest, SetRegionsAndTheirCodes)
{
  KxRGBImage source;
  Pattern(source, 5, 4);
  // The source is 5 x 4. Without a size the region runs to the far edges, so (2, 0) gives 3 x 4. A
  // size that is too large is clipped: 10 columns from column 1 become 4. A start on or past an
  // edge, a negative start or a zero size is refused.
  const struct {
    KxIntPair position, size;
    bool withSize;
    int code;  // 0: success
    KxIntPair result;
  } cases[] = {
      {{2, 0}, {0, 0}, false, 0, {3, 4}},
      {{1, 1}, {10, 2}, true, 0, {4, 2}},
      {{5, 0}, {0, 0}, false, KX_ERR_PARAM_RANGE, {0, 0}},
      {{0, 4}, {0, 0}, false, KX_ERR_PARAM_RANGE, {0, 0}},
      {{-1, 0}, {0, 0}, false, KX_ERR_PARAM_RANGE, {0, 0}},
      {{0, 0}, {0, 3}, true, KX_ERR_PARAM_RANGE, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.first << "," << c.position.second);
    KxRGBImage image;
    // The target begins with a 2 x 2 picture, so the expected size (0, 0) shows that a refused
    // region also empties the target.
    Pattern(image, 2, 2);
    const bool ok = image.Set(&source, &c.position, c.withSize ? &c.size : nullptr);
    EXPECT_EQ(ok, c.code == 0);
    EXPECT_EQ(image.GetErrorCode(), c.code);
    EXPECT_EQ(image.GetSize(), c.result);
    if (ok)
      EXPECT_TRUE(
          SamePixel(image.GetPixel(0, 0), source.GetPixel(c.position.first, c.position.second)));
  }
  KxRGBImage image, empty;
  // A source without data records a code, while a different pixel size or the image itself is
  // refused silently. The error has to be cleared here for the last check to mean anything.
  EXPECT_FALSE(image.Set(&empty));
  EXPECT_EQ(image.GetErrorCode(true), KX_ERR_NO_DATA);
  KxRGBAImage other;
  Pattern(other, 2, 2);
  EXPECT_FALSE(image.Set(&other));  // bytes per pixel differ: silent
  EXPECT_FALSE(image.Set(&image));
  EXPECT_FALSE(image.HasError());
}

TEST(KxRGBImageTest, InsertRefusesASourceThatDoesNotFit)
{
  KxRGBImage target, source;
  Pattern(target, 4, 4);
  Pattern(source, 2, 2);
  // The 2 x 2 source at (2, 2) exactly fills the far corner of the 4 x 4 target.
  EXPECT_TRUE(target.Insert(&source, KxIntPair(2, 2)));
  EXPECT_EQ(target.GetPixel(3, 3), source.GetPixel(1, 1));
  // Insert never clips as Set does: at (3, 0) the source would end at column 5 of 4, so the whole
  // call is refused.
  const KxIntPair refused[] = {{3, 0}, {0, 3}, {-1, 0}, {4, 0}};
  for (const KxIntPair& at : refused) {
    EXPECT_FALSE(target.Insert(&source, at));
    EXPECT_EQ(target.GetErrorCode(true), KX_ERR_PARAM_RANGE);
  }
  KxRGBImage empty;
  EXPECT_FALSE(target.Insert(&empty, KxIntPair(0, 0)));
  EXPECT_EQ(target.GetErrorCode(true), KX_ERR_NO_DATA);
}

TEST(KxRGBImageTest, AppendBothWays)
{
  KxRGBImage a, b;
  Pattern(a, 10, 5);
  Pattern(b, 6, 8);
  a.SetID(7);
  KxRGBImage horizontal(a);
  // The width is 10 + 2 + 6 = 18 and the height is the larger one, 8. The 5 rows of a move up by 8
  // - 5 = 3, and the space below them gets the fill colour, as does the gap in columns 10 and 11.
  ASSERT_TRUE(horizontal.Append(&b, true, 2, 200, 201, 202));
  EXPECT_EQ(horizontal.GetSize(), KxIntPair(18, 8));
  EXPECT_EQ(horizontal.GetPixel(0, 3), a.GetPixel(0, 0));  // top-aligned: rows 3..7
  EXPECT_EQ(horizontal.GetPixel(9, 7), a.GetPixel(9, 4));
  EXPECT_EQ(horizontal.GetPixel(0, 0), KxColor3ub(200, 201, 202));
  EXPECT_EQ(horizontal.GetPixel(11, 0), KxColor3ub(200, 201, 202));  // gap
  EXPECT_EQ(horizontal.GetPixel(12, 0), b.GetPixel(0, 0));
  EXPECT_EQ(horizontal.GetID(), -1);

  KxRGBImage vertical(a);
  // The appended image takes the low rows 0 to 7, the gap rows 8 and 9, and the original starts at
  // row 10, which makes 8 + 2 + 5 = 15 rows.
  ASSERT_TRUE(vertical.Append(&b, false, 2, 0, 0, 0));
  EXPECT_EQ(vertical.GetSize(), KxIntPair(10, 15));
  EXPECT_EQ(vertical.GetPixel(0, 10), a.GetPixel(0, 0));
  EXPECT_EQ(vertical.GetPixel(5, 7), b.GetPixel(5, 7));

  KxRGBAImage rgba;
  Pattern(rgba, 2, 2);
  // Images with different bytes per pixel cannot be joined.
  EXPECT_FALSE(rgba.Append(&b, true, 0, 0, 0, 0));
}

// A 16-bit section with explicit masks (bit fields) or the default 5-5-5 layout.
bool Section16(KxDIBSection& section, bool fields565, const std::vector<uint16_t>& pixels, int w,
               int h)
{
  KxBitmapInfoHeader header;
  header.size = 40;
  header.width = w;
  header.height = h;
  header.planes = 1;
  header.bitCount = 16;
  header.compression = fields565 ? 3 : 0;
  unsigned char table[12] = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  // The line length comes from BytesPerLine because bitmap lines are padded to 4 bytes, so an odd
  // width would need more than 2 * w.
  std::vector<unsigned char> bits(static_cast<size_t>(KxDIBSection::BytesPerLine(w, 16) * h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint16_t v = pixels[y * w + x];
      // The low byte goes first: 0x07E0 is stored as 0xE0, 0x07.
      bits[KxDIBSection::BytesPerLine(w, 16) * y + 2 * x] = static_cast<unsigned char>(v);
      bits[KxDIBSection::BytesPerLine(w, 16) * y + 2 * x + 1] = static_cast<unsigned char>(v >> 8);
    }
  return section.CreateFromHeader(header, fields565 ? table : nullptr, bits.data(),
                                  static_cast<long long>(bits.size()));
}

TEST(KxRGBImageTest, SetFromSections)
{
  KxDIBSection s565;
  // Pixels are listed row by row, so 0x0841 lands at (0, 1). It splits into red 1, green 2 and
  // blue 1, which tests that 5-bit and 6-bit channels are widened by different amounts.
  ASSERT_TRUE(Section16(s565, true, {0xF800, 0x07E0, 0x0841, 0x001F}, 2, 2));
  KxRGBImage image;
  ASSERT_TRUE(image.Set(&s565));
  EXPECT_EQ(image.GetPixel(0, 0), KxColor3ub(255, 0, 0));
  EXPECT_EQ(image.GetPixel(1, 0), KxColor3ub(0, 255, 0));  // green 63 -> 255
  EXPECT_EQ(image.GetPixel(1, 1), KxColor3ub(0, 0, 255));
  EXPECT_EQ(image.GetPixel(0, 1), KxColor3ub(8, 8, 8));  // 5-bit 1 -> 8, 6-bit 2 -> 8

  KxDIBSection s555;
  // The values tell the layouts apart: read as 5-6-5, 0x7C00 would be red 15 and green 32 instead
  // of full red.
  ASSERT_TRUE(Section16(s555, false, {0x7C00, 0x03E0, 0x0001, 0}, 2, 2));
  ASSERT_TRUE(image.Set(&s555, nullptr, nullptr));
  EXPECT_EQ(image.GetPixel(0, 0), KxColor3ub(255, 0, 0));
  EXPECT_EQ(image.GetPixel(1, 0), KxColor3ub(0, 255, 0));
  EXPECT_EQ(image.GetPixel(0, 1), KxColor3ub(0, 0, 8));

  // 32 bits with bit fields whose red sits in the lowest byte.
  KxBitmapInfoHeader header;
  header.size = 40;
  header.width = 1;
  header.height = 1;
  header.planes = 1;
  header.bitCount = 32;
  header.compression = 3;
  const unsigned char table[12] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
  // Three different values make the channel order visible; the usual blue-first reading would give
  // (33, 22, 11).
  const unsigned char bits[4] = {11, 22, 33, 0};
  KxDIBSection s32;
  ASSERT_TRUE(s32.CreateFromHeader(header, table, bits, 4));
  ASSERT_TRUE(image.Set(&s32));
  EXPECT_EQ(image.GetPixel(0, 0), KxColor3ub(11, 22, 33));

  KxDIBSection empty;
  // The image still holds the pixel from the last section, so a failed Set is seen to drop it.
  EXPECT_FALSE(image.Set(&empty));
  EXPECT_EQ(image.GetSize(), KxIntPair(0, 0));
}

TEST(KxRGBImageTest, LoadAndSaveDispatch)
{
  TempFolder folder;
  KxRGBImage image;
  ASSERT_TRUE(WriteBytes(folder.File("unknown.bin"), "not an image at all"));
  EXPECT_EQ(image.GetFileType(folder.KxFile("unknown.bin")), KxRGBImage::FILE_NONE);
  EXPECT_EQ(image.GetFileType(KxString(u" \t\r\n")), KxRGBImage::FILE_NONE);
  // Starting from 9 shows that a failed Load really writes 0 to the output.
  int loaded = 9;
  EXPECT_FALSE(image.Load(folder.KxFile("unknown.bin"), 0, &loaded));
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(image.GetErrorCode(true), KX_ERR_IMAGE_FORMAT_DETECT);
  EXPECT_EQ(image.GetOrigin(), 99);
  // A named type bypasses detection, so the same file now fails with another code, and the origin
  // changes even though nothing was loaded.
  EXPECT_FALSE(image.Load(folder.KxFile("unknown.bin"), KxRGBImage::FILE_TIFF));
  EXPECT_EQ(image.GetErrorCode(true), KX_ERR_UNSUPPORTED_IMAGE_FORMAT);
  EXPECT_EQ(image.GetOrigin(), 1);

  // The failed loads above left the image without pixels; saving it returns false without an
  // error, as does the unknown type 77 below.
  EXPECT_FALSE(image.Save(KxRGBImage::FILE_BMP, folder.KxFile("empty.bmp")));
  EXPECT_FALSE(image.HasError());
  Pattern(image, 3, 2);
  EXPECT_FALSE(image.Save(KxRGBImage::FILE_BMP, KxString(u"  ")));
  EXPECT_EQ(image.GetErrorCode(true), KX_ERR_NO_FILENAME);
  EXPECT_FALSE(image.Save(77, folder.KxFile("x.img")));
  EXPECT_FALSE(image.HasError());

  ASSERT_TRUE(image.Save(KxRGBImage::FILE_BMP, folder.KxFile("p.bmp")));
  EXPECT_EQ(image.GetFileType(folder.KxFile("p.bmp")), KxRGBImage::FILE_BMP);
  KxRGBImage back;
  // At 3 pixels per row the file needs padded lines (9 bytes become 12), so the comparison also
  // covers the removal of the padding.
  ASSERT_TRUE(back.Load(folder.KxFile("p.bmp"), 0, &loaded));
  EXPECT_EQ(loaded, KxRGBImage::FILE_BMP);
  EXPECT_TRUE(back == image);

  // A missing BMP keeps the section's code, with the section's error as cause.
  EXPECT_FALSE(back.Load(folder.KxFile("missing.bmp"), KxRGBImage::FILE_BMP));
  // The record is read without clearing it, because the cause hanging from it is examined last.
  ASSERT_NE(back.GetErrorRecord(), nullptr);
  EXPECT_EQ(back.GetErrorCode(), KX_ERR_FILE_OPEN);
  EXPECT_NE(back.GetErrorRecord()->GetCause(), nullptr);
}

TEST(KxRGBImageTest, FourByteImagesSaveAsThreeByteFiles)
{
  TempFolder folder;
  KxRGBImage rgb;
  Pattern(rgb, 5, 3);
  KxRGBAImage rgba;
  Pattern(rgba, 5, 3);
  for (int type : {KxRGBImage::FILE_PPM, KxRGBImage::FILE_BMP, KxRGBImage::FILE_TIFF}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(rgb.Save(type, folder.KxFile("a")));
    ASSERT_TRUE(rgba.Save(type, folder.KxFile("b")));
    // Equal bytes mean that alpha leaves no trace in any of the three formats, neither as data nor
    // in the header.
    EXPECT_EQ(ReadBytes(folder.File("a")), ReadBytes(folder.File("b")));
  }
}

class KxRGBImageGLTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A skip in SetUp also keeps the test body from running, so the tests below can rely on a
    // current context filled with one known colour.
    if (!m_gl.Create(16, 8) || !m_gl.MakeCurrent())
      GTEST_SKIP() << "no off-screen GL context: " << m_gl.ErrorText();
    // The 0.5 becomes 127.5 of 255 and is read back as 128.
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
  }
  platform::OffscreenGLContext m_gl;
};

TEST_F(KxRGBImageGLTest, CaptureReadsEveryPixelAndRestoresState)
{
  // A 15-pixel row of 3 bytes is 45 bytes long, but with this alignment GL would write rows 48
  // bytes apart. The capture must set its own alignment to get correct pixels and then put the 8
  // back.
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  GLint readBuffer = 0;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);

  KxRGBImage image;
  // The second pair is a size and not a last corner: 15 x 7 is read from a 16 x 8 surface.
  ASSERT_TRUE(image.CaptureFramebuffer(KxIntPair(0, 0), KxIntPair(15, 7), false));
  EXPECT_EQ(image.GetSize(), KxIntPair(15, 7));
  for (int y = 0; y < 7; y++)
    for (int x = 0; x < 15; x++) ASSERT_EQ(image.GetPixel(x, y), KxColor3ub(255, 128, 0));

  GLint alignment = 0, after = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_READ_BUFFER, &after);
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(after, readBuffer);

  KxRGBAImage rgba;
  ASSERT_TRUE(rgba.CaptureFramebuffer(KxIntPair(0, 0), KxIntPair(3, 3), false));
  EXPECT_EQ(rgba.GetPixel(2, 2), KxColor3ub(255, 128, 0));
  EXPECT_EQ(rgba.GetAlpha(2, 2), 255);

  EXPECT_FALSE(image.CaptureFramebuffer(KxIntPair(0, 0), KxIntPair(0, 3), false));
  EXPECT_FALSE(image.HasError());
  // GL keeps an error until it is asked for, so this also catches one raised by an earlier capture
  // in the test.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(KxRGBImageGLTest, BuildMipmapsMakesLevelOne)
{
  KxRGBImage image;
  Pattern(image, 8, 4);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The image rows are not padded, so GL must not expect them to start on 4-byte boundaries.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  EXPECT_TRUE(KxRGBImage::BuildMipmaps(&image));
  GLint width = 0;
  // A level that does not exist reports width 0, so 4, half of 8, shows that the level was made.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 4);
  EXPECT_FALSE(KxRGBImage::BuildMipmaps(nullptr));
  KxRGBImage empty;
  EXPECT_FALSE(KxRGBImage::BuildMipmaps(&empty));
  glDeleteTextures(1, &texture);
}

}  // namespace
