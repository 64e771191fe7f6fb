// Glyph rasterising: bitmap rows copied for glBitmap whatever the rasteriser's row order,
// and the metrics and glyphs of an installed face.
#include "platform/Fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 10-pixel-wide glyph of three rows, rows marked by their first byte.
const uint8_t kTopDown[] = {0x11, 0xC0, 0x22, 0x80, 0x33, 0x40};

TEST(CopyMonoRows, RowOrderAndPadding)
{
  struct Case {
    const char* name;
    const uint8_t* buffer;
    int width, rows, pitch;
    std::vector<uint8_t> expected;
  } cases[] = {
      // Rows stored top-down come out bottom row first, each padded to 4 bytes.
      {"down", kTopDown, 10, 3, 2, {0x33, 0x40, 0, 0, 0x22, 0x80, 0, 0, 0x11, 0xC0, 0, 0}},
      // A negative pitch: the memory holds the bottom row first.
      {"up", kTopDown, 10, 3, -2, {0x11, 0xC0, 0, 0, 0x22, 0x80, 0, 0, 0x33, 0x40, 0, 0}},
      // Rows padded wider than the glyph: only the glyph's bytes are taken.
      {"wide pitch", kTopDown, 8, 2, 3, {0x80, 0, 0, 0, 0x11, 0, 0, 0}},
      // A pitch narrower than the glyph reads no further than the pitch.
      {"short pitch", kTopDown, 16, 2, 1, {0xC0, 0, 0, 0, 0x11, 0, 0, 0}},
      {"no rows", kTopDown, 10, 0, 2, {}},
      {"no width", kTopDown, 0, 3, 2, {}},
      {"no buffer", nullptr, 10, 3, 2, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {0xFF};
    platform::CopyMonoRows(c.buffer, c.width, c.rows, c.pitch, &out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

class FontFaceTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_file = platform::FindFontFile("DejaVu Sans", false, false);
    ASSERT_FALSE(m_file.empty()) << "no scalable font installed";
    ASSERT_TRUE(m_face.Open(m_file, 13));
  }
  std::string m_file;
  platform::FontFace m_face;
};

TEST_F(FontFaceTest, MetricsCoverTheEmSquare)
{
  const platform::FontMetrics& m = m_face.Metrics();
  EXPECT_GT(m.ascent, 0);
  EXPECT_GT(m.descent, 0);
  EXPECT_EQ(m.ascent + m.descent - m.internalLeading, 13);
  EXPECT_GE(m.internalLeading, 0);
  EXPECT_GT(m.maxAdvance, 0);
}

TEST_F(FontFaceTest, GlyphsUprightTurnedAndMissing)
{
  platform::MonoGlyph h;
  ASSERT_TRUE(m_face.RenderGlyph(U'H', false, &h));
  EXPECT_GT(h.width, 0);
  EXPECT_GT(h.rows, h.width / 2);
  EXPECT_GT(h.advanceX, h.width - 1);
  EXPECT_EQ(h.advanceY, 0);
  EXPECT_EQ(h.top, h.rows);  // a capital stands on the baseline
  EXPECT_EQ(h.bits.size(), size_t(h.rows) * ((size_t(h.width) + 31) / 32) * 4);

  // A quarter turn anticlockwise: the advance points up, the box lies left of the pen.
  platform::MonoGlyph turned;
  ASSERT_TRUE(m_face.RenderGlyph(U'H', true, &turned));
  EXPECT_EQ(turned.advanceX, 0);
  EXPECT_EQ(turned.advanceY, h.advanceX);
  EXPECT_EQ(turned.width, h.rows);
  EXPECT_EQ(turned.rows, h.width);
  EXPECT_LE(turned.left + turned.width, 0);

  // The space has an advance and no bits.
  platform::MonoGlyph space;
  ASSERT_TRUE(m_face.RenderGlyph(U' ', false, &space));
  EXPECT_GT(space.advanceX, 0);
  EXPECT_EQ(space.width, 0);
  EXPECT_TRUE(space.bits.empty());

  platform::MonoGlyph missing;
  EXPECT_FALSE(m_face.HasGlyph(0xFFFF));
  EXPECT_FALSE(m_face.RenderGlyph(0xFFFF, false, &missing));
  EXPECT_TRUE(m_face.HasGlyph(U'H'));
}

TEST(FontFace, UnusableFilesAndSizes)
{
  platform::FontFace face;
  EXPECT_FALSE(face.Open("/nonexistent/font.ttf", 13));
  EXPECT_FALSE(face.IsOpen());
  std::string file = platform::FindFontFile("DejaVu Sans", false, false);
  EXPECT_FALSE(face.Open(file, 0));
  platform::MonoGlyph g;
  EXPECT_FALSE(face.RenderGlyph(U'H', false, &g));

  platform::SetFontLookupFailureForTest(true);
  EXPECT_EQ(platform::FindFontFile("DejaVu Sans", false, false), "");
  platform::SetFontLookupFailureForTest(false);
  EXPECT_EQ(platform::FindFontFile("DejaVu Sans", false, false), file);
}

}  // namespace
