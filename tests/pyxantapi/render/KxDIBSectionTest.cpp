// The memory bitmap section: row arithmetic, the standard palette, conversions, and BMP
// files, including corrupt and truncated ones.
#include "KxDIBSection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"
#include "KxErrorCodes.h"
#include "KxRGBImage.h"
#include "common/OwnDeviceNode.h"

namespace {

// Writes the low `bytes` bytes of `v`, lowest first, over what is already there. It does not grow
// the string, so `at + bytes` must lie inside `b`. Put(b, 2, 70, 4) leaves the bytes 70, 0, 0, 0
// at offsets 2 to 5.
void Put(std::string& b, size_t at, uint32_t v, int bytes)
{
  for (int i = 0; i < bytes; i++) b[at + i] = static_cast<char>(v >> (8 * i));
}
uint32_t Get(const std::string& b, size_t at, int bytes)
{
  uint32_t v = 0;
  // The cast through uint8_t comes first because a plain char may be signed: a stored 0xAB would
  // otherwise widen to 0xFFFFFFAB and set the higher bytes of the result as well.
  for (int i = 0; i < bytes; i++)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}

// A BMP file: headers from the fields given, `colors` table entries, then `bits`. The
// stored file size and offset are the true ones unless overridden afterwards.
struct Bmp {
  // The order of these members matters: CorruptAndTruncatedFilesAreRefused fills a Bmp by
  // position, from width to bits.
  int32_t width = 2, height = 2;
  uint16_t planes = 1, bitCount = 24;
  uint32_t compression = 0, clrUsed = 0, headerSize = 40;
  // The number of table entries really written. It is separate from clrUsed, which is only what
  // the header claims, so a file can claim 300 colours and carry 256.
  int colors = 0;
  std::string bits;

  std::string Bytes() const
  {
    // 54 is the 14-byte file header plus the 40-byte info header. Fields not set below, such as
    // the reserved words, stay zero.
    std::string b(54 + 4 * static_cast<size_t>(colors), '\0');
    b[0] = 'B';
    b[1] = 'M';
    // The string holds just headers and table at this point, so its size is the offset of the
    // bits: 54 without a table, 54 + 1024 = 1078 with 256 colours.
    Put(b, 10, static_cast<uint32_t>(b.size()), 4);
    Put(b, 14, headerSize, 4);
    Put(b, 18, static_cast<uint32_t>(width), 4);
    Put(b, 22, static_cast<uint32_t>(height), 4);
    Put(b, 26, planes, 2);
    Put(b, 28, bitCount, 2);
    Put(b, 30, compression, 4);
    Put(b, 46, clrUsed, 4);
    // Entry i is the grey (i, i, i) with a zero fourth byte, so a pixel's colour shows directly
    // which index was looked up, whatever the channel order.
    for (int i = 0; i < colors; i++)
      Put(b, 54 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(i * 0x010101), 4);
    b += bits;
    // Stored last, since the file size has to include the bits just appended.
    Put(b, 2, static_cast<uint32_t>(b.size()), 4);
    return b;
  }
};

TEST(KxDIBSectionTest, RowLengthsAndColourCounts)
{
  // Rows are padded to a multiple of 4 bytes. 33 pixels of 1 bit need 5 bytes and take 8; 5 pixels
  // of 24 bits need 15 and take 16; 3 pixels of 16 bits need 6 and take 8.
  const struct {
    long long width;
    int bits;
    long long bytes;
  } rows[] = {{1, 24, 4},  {1, 8, 4},  {1, 1, 4},           {33, 1, 8},
              {5, 24, 16}, {3, 16, 8}, {100000, 32, 400000}};
  for (const auto& r : rows)
    EXPECT_EQ(KxDIBSection::BytesPerLine(r.width, r.bits), r.bytes) << r.width << "x" << r.bits;
  EXPECT_EQ(KxDIBSection::NumColorEntries(1), 2);
  EXPECT_EQ(KxDIBSection::NumColorEntries(4), 16);
  EXPECT_EQ(KxDIBSection::NumColorEntries(8), 256);
  EXPECT_EQ(KxDIBSection::NumColorEntries(24), 0);
  // The overload taking a header looks beyond the depth. At 16 bits, compression 3 (bit fields)
  // counts three entries for the colour masks, compression 0 counts none, and a nonzero clrUsed is
  // then taken as the count.
  KxBitmapInfoHeader header;
  header.bitCount = 16;
  header.compression = 3;
  EXPECT_EQ(KxDIBSection::NumColorEntries(header), 3);
  header.compression = 0;
  EXPECT_EQ(KxDIBSection::NumColorEntries(header), 0);
  header.clrUsed = 12;
  EXPECT_EQ(KxDIBSection::NumColorEntries(header), 12);
}

TEST(KxDIBSectionTest, StandardPalette)
{
  // The first 16 entries are fixed colours. From index 16 a colour cube follows in steps of 51
  // with red changing fastest, so index 19 is red 3 * 51 = 153.
  const auto p20 = KxDIBSection::StandardPalette(20);
  ASSERT_EQ(p20.size(), 20u);
  const KxColor3ub named[16] = {{0, 0, 0},     {255, 255, 255}, {0, 0, 255},     {0, 255, 0},
                                {0, 255, 255}, {255, 0, 0},     {255, 0, 255},   {255, 255, 0},
                                {0, 0, 128},   {0, 128, 0},     {0, 128, 128},   {128, 0, 0},
                                {128, 0, 128}, {128, 128, 0},   {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 16; i++) EXPECT_EQ(p20[i], named[i]) << i;
  EXPECT_EQ(p20[16], KxColor3ub(0, 0, 0));
  EXPECT_EQ(p20[17], KxColor3ub(51, 0, 0));
  EXPECT_EQ(p20[18], KxColor3ub(102, 0, 0));
  EXPECT_EQ(p20[19], KxColor3ub(153, 0, 0));
  // A count of 0 gives the full 256: 16 named colours, 6 * 6 * 6 = 216 cube colours, and 24 greys
  // from index 232 on. Grey k is k * 255 / 23 rounded down, which gives 11 for k = 1 and 255 for k
  // = 23.
  const auto full = KxDIBSection::StandardPalette(0);
  ASSERT_EQ(full.size(), 256u);
  EXPECT_EQ(full[16 + 6], KxColor3ub(0, 51, 0));          // green after a full red run
  EXPECT_EQ(full[16 + 36], KxColor3ub(0, 0, 51));         // blue after a full green run
  EXPECT_EQ(full[16 + 216 + 1], KxColor3ub(11, 11, 11));  // 255 / 23
  EXPECT_EQ(full[255], KxColor3ub(255, 255, 255));
}

TEST(KxDIBSectionTest, SaveAndPackedSizes)
{
  TempFolder folder;
  KxDIBSection section;
  ASSERT_TRUE(section.Create(2, 2));
  ASSERT_TRUE(section.Save(folder.KxFile("s.bmp")));
  const std::string b = ReadBytes(folder.File("s.bmp"));
  // Two pixels of 24 bits take 6 bytes, padded to 8. Two such rows make 16 bytes, and with the 54
  // header bytes the file has 70.
  ASSERT_EQ(b.size(), 70u);
  EXPECT_EQ(Get(b, 2, 4), 70u);
  EXPECT_EQ(Get(b, 10, 4), 54u);
  EXPECT_FALSE(section.Save(folder.KxFile("no/such/s.bmp")));
  EXPECT_EQ(section.GetErrorCode(true), KX_ERR_FILE_CREATE);

  // Creating again replaces the 2 x 2 bitmap. A packed DIB has no file header, so the 40-byte info
  // header comes first and the single 12-byte row starts at offset 40.
  ASSERT_TRUE(section.Create(3, 1));
  section.GetBits()[0] = 0xAB;
  const std::vector<unsigned char> packed = section.MakePackedDIB();
  ASSERT_EQ(packed.size(), 40u + 12u);
  EXPECT_EQ(packed[0], 40);
  EXPECT_EQ(packed[40], 0xAB);

  KxDIBSection empty;
  EXPECT_TRUE(empty.MakePackedDIB().empty());
  EXPECT_FALSE(empty.Create(0, 3));
  EXPECT_FALSE(empty.HasBitmap());
}

// A device in the file's place is refused before anything is written to it or beside it.
TEST(KxDIBSectionTest, SaveToAFullDiskFails)
{
  TempFolder folder;
  const std::string full = devicetest::MakeFullDevice(folder.File("full-device"));
  // Making a device node depends on the system and the rights of the user, so the test is skipped
  // where that fails.
  if (full.empty()) GTEST_SKIP() << "no device node of the test's own can be made here";
  KxDIBSection section;
  ASSERT_TRUE(section.Create(4, 4));
  EXPECT_FALSE(section.Save(TempFolder::ToKx(full)));
  EXPECT_EQ(section.GetErrorCode(true), KX_ERR_FILE_CREATE);
  // The listed paths are not empty, so this counts the directory entries. A count of 1 means only
  // the device node is there and the failed save left no other file beside it.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    entries += !entry.path().empty();
  EXPECT_EQ(entries, 1u);
}

TEST(KxDIBSectionTest, SetFromImageDropsAlpha)
{
  KxRGBAImage rgba;
  ASSERT_TRUE(rgba.Alloc(2, 1, false));
  rgba.SetPixel(0, 0, 1, 2, 3);
  rgba.SetAlpha(0, 0, 77);
  rgba.SetPixel(1, 0, 4, 5, 6);
  KxDIBSection section;
  ASSERT_TRUE(section.SetFromImage(&rgba));
  EXPECT_EQ(section.GetBitCount(), 24);
  // Pixels are stored as blue, green, red. The 6 bytes of the row are padded to 8 with zeros, and
  // the alpha of 77 appears nowhere.
  const unsigned char want[8] = {3, 2, 1, 6, 5, 4, 0, 0};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(section.GetBits()), 8),
            std::string(reinterpret_cast<const char*>(want), 8));
  // An image without pixels is refused, and the failed call also drops the bitmap the section held
  // from the call before.
  KxRGBImage empty;
  EXPECT_FALSE(section.SetFromImage(&empty));
  EXPECT_FALSE(section.HasBitmap());
}

TEST(KxDIBSectionTest, CreateFromConvertsEveryDepth)
{
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(3, 2, true));
  image.SetPixel(0, 0, 255, 0, 0);
  image.SetPixel(1, 0, 250, 250, 250);
  image.SetPixel(2, 0, 0, 0, 130);
  image.SetPixel(0, 1, 10, 10, 10);
  image.SetPixel(1, 1, 0, 255, 0);
  image.SetPixel(2, 1, 200, 190, 185);
  KxDIBSection source;
  ASSERT_TRUE(source.SetFromImage(&image));

  // To 8 bits with the standard palette: the nearest colour by squared distance.
  KxDIBSection eight;
  ASSERT_TRUE(eight.CreateFrom(&source, 8, nullptr));
  EXPECT_EQ(eight.GetColorEntries(), 256);
  // Pure red occurs at index 5 and again in the cube at 16 + 5 = 21, and white at 1, 231 and 255.
  // The expected values therefore also fix that equal distances go to the lowest index.
  EXPECT_EQ(eight.GetBits()[0], 5);  // red
  EXPECT_EQ(eight.GetBits()[1], 1);  // white
  EXPECT_EQ(eight.GetBits()[2], 8);  // dark blue (0, 0, 128)
  KxRGBImage back;
  ASSERT_TRUE(back.Set(&eight));  // palette sections go through 24 bits
  EXPECT_EQ(back.GetPixel(2, 0), KxColor3ub(0, 0, 128));
  // (200, 190, 185) is 64 + 4 + 49 = 117 away from (192, 192, 192), and 144 + 4 + 9 = 157 from the
  // next best grey, (188, 188, 188).
  EXPECT_EQ(back.GetPixel(2, 1), KxColor3ub(192, 192, 192));

  // To 1 bit with a given table of black and white.
  unsigned char table[256 * 4] = {};
  // Table entries are 4 bytes wide, so bytes 4 to 6 make entry 1 white, while entry 0 stays black.
  table[4] = table[5] = table[6] = 255;
  KxDIBSection one;
  ASSERT_TRUE(one.CreateFrom(&source, 1, table));
  // The leftmost pixel is the highest bit, so 0 1 0 reads as 0x40. In the second row green is 255
  // * 255 from black but twice that from white, and so becomes 0.
  EXPECT_EQ(one.GetBits()[0], 0x40);                                 // 0 1 0
  EXPECT_EQ(one.GetBits()[KxDIBSection::BytesPerLine(3, 1)], 0x20);  // 0 0 1: green is nearer black

  // 4 bits, 16 and 32 bits: back through 24 bits to the image.
  for (int bits : {4, 16, 32}) {
    // Pure red and green are among the 16 named colours, so they can survive even 4 bits. At 16
    // bits the full channel value has to come back as 255; shifting a 5-bit 31 up by three would
    // give only 248.
    SCOPED_TRACE(bits);
    KxDIBSection converted;
    ASSERT_TRUE(converted.CreateFrom(&source, bits, nullptr));
    KxRGBImage again;
    ASSERT_TRUE(again.Set(&converted));
    EXPECT_EQ(again.GetPixel(0, 0), KxColor3ub(255, 0, 0));
    EXPECT_EQ(again.GetPixel(1, 1), KxColor3ub(0, 255, 0));
  }
  KxDIBSection copy;
  // A depth of 0 keeps that of the source. A depth of 12 is refused, and so is a section given as
  // its own source.
  ASSERT_TRUE(copy.CreateFrom(&source, 0, nullptr));
  EXPECT_EQ(copy.GetBitCount(), 24);
  EXPECT_FALSE(copy.CreateFrom(&source, 12, nullptr));
  EXPECT_FALSE(copy.CreateFrom(&copy, 24, nullptr));
}

TEST(KxDIBSectionTest, LoadsPaletteAndTopDownFiles)
{
  TempFolder folder;
  Bmp eight;
  eight.bitCount = 8;
  eight.width = 3;
  eight.height = 2;
  eight.colors = 256;
  // The length is passed because the data contains zero bytes, at which a plain literal would end.
  // Each row is three indices and one padding byte.
  eight.bits = std::string("\x01\x02\x03\0\x04\x05\x06\0", 8);
  ASSERT_TRUE(WriteBytes(folder.File("8.bmp"), eight.Bytes()));
  KxDIBSection section;
  ASSERT_TRUE(section.Load(folder.KxFile("8.bmp")));
  EXPECT_EQ(section.GetColorEntries(), 256);
  // The file stored clrUsed as 0, which at 8 bits stands for a full table. After loading, the
  // header holds the real count.
  EXPECT_EQ(section.GetHeader().clrUsed, 256u);
  KxRGBImage image;
  ASSERT_TRUE(image.Set(&section));
  EXPECT_EQ(image.GetPixel(2, 1), KxColor3ub(6, 6, 6));

  eight.clrUsed = 300;  // more than a table holds: 256 are read
  ASSERT_TRUE(WriteBytes(folder.File("300.bmp"), eight.Bytes()));
  ASSERT_TRUE(section.Load(folder.KxFile("300.bmp")));
  EXPECT_EQ(section.GetColorEntries(), 256);

  // A top-down file comes in bottom-up.
  Bmp down;
  down.width = 1;
  down.height = -2;
  down.bits = std::string("\x01\x02\x03\0\x04\x05\x06\0", 8);
  ASSERT_TRUE(WriteBytes(folder.File("down.bmp"), down.Bytes()));
  ASSERT_TRUE(section.Load(folder.KxFile("down.bmp")));
  EXPECT_EQ(section.GetHeader().height, 2);
  ASSERT_TRUE(image.Set(&section));
  // The second row in the file is the bottom one, so it becomes y = 0, and its bytes 4, 5, 6 read
  // as red 6, green 5, blue 4.
  EXPECT_EQ(image.GetPixel(0, 0), KxColor3ub(6, 5, 4));
  EXPECT_EQ(image.GetPixel(0, 1), KxColor3ub(3, 2, 1));
}

TEST(KxDIBSectionTest, CorruptAndTruncatedFilesAreRefused)
{
  TempFolder folder;
  // A valid 2 x 2 file of 70 bytes. The cases below each damage a copy of it in one place, so a
  // refusal can be traced to that change.
  const std::string good = Bmp{2, 2, 1, 24, 0, 0, 40, 0, std::string(16, '\x7f')}.Bytes();
  auto with = [&](size_t at, uint32_t value, int bytes) {
    std::string b = good;
    Put(b, at, value, bytes);
    return b;
  };
  // Impossible or unsupported fields give the format error; plausible fields that ask for more
  // data than the file has give the read error. A height of 3 needs 24 bytes where 16 exist. The
  // lowest height has no positive 32-bit counterpart, and 8 bytes times 0x40000000 rows is 2^33,
  // which is 0 in 32 bits.
  const struct {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"stored size off by one", with(2, 71, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"not BM", with(0, 'X', 1), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"reserved word", with(6, 1, 2), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"header size", with(14, 12, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"planes", with(26, 2, 2), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"bit fields", with(30, 3, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"width 0", with(18, 0, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"negative width", with(18, 0xFFFFFFFE, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"height 0", with(22, 0, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"lowest height", with(22, 0x80000000, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"bit count 0", with(28, 0, 2), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"bit count 64", with(28, 64, 2), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"size past the bound", with(18, 0x7FFFFFFF, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"wraps in 32 bits", with(22, 0x40000000, 4), KX_ERR_UNSUPPORTED_FILE_FORMAT},
      {"more rows than bytes", with(22, 3, 4), KX_ERR_FILE_READ},
      {"wider than the bytes", with(18, 3, 4), KX_ERR_FILE_READ},
      {"offset past the end", with(10, 500, 4), KX_ERR_FILE_READ},
      {"colour table cut", with(46, 100, 4), KX_ERR_FILE_READ},
      {"file header cut", good.substr(0, 10), KX_ERR_FILE_READ},
      {"info header cut", good.substr(0, 30), KX_ERR_FILE_READ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes;
    // Keep the stored size true where the case is not about it.
    if (bytes.size() >= 14 && std::string(c.what) != "stored size off by one")
      Put(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
    ASSERT_TRUE(WriteBytes(folder.File("c.bmp"), bytes));
    // A new section for each case, so that neither the error code nor a bitmap can be left over
    // from the case before.
    KxDIBSection section;
    EXPECT_FALSE(section.Load(folder.KxFile("c.bmp")));
    EXPECT_EQ(section.GetErrorCode(), c.code);
    EXPECT_FALSE(section.HasBitmap());
  }
  KxDIBSection section;
  EXPECT_FALSE(section.Load(folder.KxFile("missing.bmp")));
  EXPECT_EQ(section.GetErrorCode(), KX_ERR_FILE_OPEN);
  // The undamaged file loads, which shows that the refusals above come from the damage and not
  // from the base file.
  ASSERT_TRUE(WriteBytes(folder.File("good.bmp"), good));
  EXPECT_TRUE(section.Load(folder.KxFile("good.bmp")));
}

}  // namespace
