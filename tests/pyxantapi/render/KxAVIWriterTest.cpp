// The AVI writer: settings refused before a file exists or memory is taken, the chunk
// sizes of a finished movie at each pixel size, and a discarded movie removed.
#include "KxAVIWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"

namespace {

// The whole file is read at once in binary mode; a file that cannot be opened gives an empty
// string, which the size assertion in the movie test stops before a fixed offset is read.
std::string AviBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bytes go through uint8_t first, since a plain char of 0x80 or more could be sign-extended and
// set the higher bits. The caller must make sure that at + 3 lies inside the string.
uint32_t AviLE32(const std::string& b, size_t at)
{
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(KxAVIWriter, RefusesSettingsNoMovieHoldsBeforeCreatingAFile)
{
  TempFolder folder;
  // The last case has sides that pass on their own, but a frame of 32768 x 32768 x 3 = 3221225472
  // bytes, hence a different code.
  const struct {
    int width, height, fps, bits, code;
  } cases[] = {{0, 16, 5, 24, 1004},       {16, -1, 5, 24, 1004}, {40000, 16, 5, 24, 1004},
               {16, 16, 0, 24, 1004},      {16, 16, 5, 12, 1004}, {16, 16, 5, 32, 1004},
               {32768, 32768, 5, 24, 1005}};
  for (const auto& c : cases) {
    KxAVIWriter writer;
    EXPECT_FALSE(writer.Open(folder.KxFile("bad.avi"), c.width, c.height, c.fps, c.bits))
        << c.width << " " << c.bits;
    EXPECT_EQ(c.code, writer.GetErrorCode()) << c.width << " " << c.bits;
    EXPECT_FALSE(std::filesystem::exists(folder.File("bad.avi")));
  }
  KxAVIWriter writer;
  // These settings are valid, so the failure comes from the folder that does not exist.
  EXPECT_FALSE(writer.Open(folder.KxFile("missing/x.avi"), 16, 16, 5, 24));
  EXPECT_EQ(1102, writer.GetErrorCode());
}

TEST(KxAVIWriter, SizesOfAFinishedMovieAddUp)
{
  TempFolder folder;
  // 5 pixels of 3 bytes pad each row to 16 bytes; 8 bits add a palette of 256 entries.
  for (int bits : {8, 16, 24}) {
    KxAVIWriter writer;
    ASSERT_TRUE(writer.Open(folder.KxFile("m.avi"), 5, 3, 30, bits));
    std::vector<unsigned char> pixels(5 * 3 * 3, 200);
    for (int i = 0; i < 4; i++) ASSERT_TRUE(writer.AddFrame(pixels.data()));
    ASSERT_TRUE(writer.Close());
    // Rounds up to a multiple of 4: 5, 10 and 15 bytes become 8, 12 and 16.
    const uint32_t row = (5u * uint32_t(bits) / 8u + 3u) & ~3u;
    EXPECT_EQ(row * 3u, writer.GetFrameBytes());
    const std::string b = AviBytes(folder.File("m.avi"));
    ASSERT_GT(b.size(), 200u);
    // The RIFF size leaves out its own 8-byte header.
    EXPECT_EQ(b.size(), AviLE32(b, 4) + 8u) << bits;
    EXPECT_EQ(4u, AviLE32(b, 48)) << bits;  // total frames
    const size_t movi = b.find("movi");
    ASSERT_NE(std::string::npos, movi);
    // The list size counts the 'movi' tag and an 8-byte header per frame: 4 + 4 * (8 + 48) = 228
    // at 24 bits.
    EXPECT_EQ(4u + 4u * (8u + row * 3u), AviLE32(b, movi - 4)) << bits;
    const size_t index = b.find("idx1", movi);
    ASSERT_NE(std::string::npos, index);
    // Four index entries of 16 bytes each.
    EXPECT_EQ(64u, AviLE32(b, index + 4));
    EXPECT_EQ(b.size(), index + 8 + 64);
  }
  // A discarded movie leaves nothing.
  KxAVIWriter writer;
  ASSERT_TRUE(writer.Open(folder.KxFile("gone.avi"), 16, 16, 5, 24));
  writer.Discard();
  EXPECT_FALSE(std::filesystem::exists(folder.File("gone.avi")));
}

}  // namespace
