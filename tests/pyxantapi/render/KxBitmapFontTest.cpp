// Bitmap fonts on an off-screen context: metric relations of the face, fitting and
// wrapping, and where aligned text lands, checked by the bounding boxes of the pixels
// drawn (never by the glyph pixels themselves).
#include "KxBitmapFont.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pyxantapi/GLTestSupport.h"
#include "KxArray.h"
#include "KxRenderContext.h"
#include "pyxantapi/FontTestSupport.h"
#include "platform/Fonts.h"

namespace {

const int kFontViewWidth = 200, kFontViewHeight = 100;
const uint8_t kBlack[3] = {0, 0, 0};
const uint8_t kWhite[3] = {255, 255, 255};

class KxBitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Create(kFontViewWidth, kFontViewHeight));
    glViewport(0, 0, kFontViewWidth, kFontViewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kFontViewWidth, 0, kFontViewHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    m_font.SetRenderContext(&m_gl.Context());
    ASSERT_TRUE(m_font.SetFaceName(KxString("DejaVu Sans")));
    ASSERT_TRUE(m_font.SetPointSize(10));
  }
  void TearDown() override { m_font.ReleaseRenderContext(); }

  void Clear(const uint8_t* rgb)
  {
    glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(uint8_t(255 - rgb[0]), uint8_t(255 - rgb[1]), uint8_t(255 - rgb[2]));
  }
  pxtest::PixelBox Drawn(const uint8_t* background)
  {
    return pxtest::GLTestContext::NonBackgroundBox(m_gl.ReadPixels(), kFontViewWidth,
                                                   kFontViewHeight, background);
  }

  pxtest::GLTestContext m_gl;
  KxBitmapFont m_font;
};

TEST_F(KxBitmapFontTest, MetricsOfTheFace)
{
  ASSERT_TRUE(m_font.Create());
  EXPECT_FALSE(m_font.NeedsRebuild());
  // 10 points at 96 pixels per inch: an em of 13 pixels.
  int ascent = m_font.GetAscent(), descent = m_font.GetDescent();
  int leading = m_font.GetInternalLeading();
  EXPECT_GT(ascent, 0);
  EXPECT_GT(descent, 0);
  EXPECT_GE(leading, 0);
  EXPECT_EQ(ascent + descent, 13);
  EXPECT_EQ(m_font.GetLineHeight(false), ascent + descent);
  EXPECT_EQ(m_font.GetLineHeight(true), ascent + descent + leading);
  EXPECT_GE(m_font.GetMaxCharWidth(), m_font.GetTextWidth(KxString("W")));

  // Empty text: a line high, no width. Null text: nothing.
  KxIntSize2D empty = m_font.GetTextSize(KxString(u""));
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, ascent + descent);
  EXPECT_EQ(m_font.GetTextWidth(KxString()), 0);
  EXPECT_EQ(m_font.GetTextHeight(KxString()), 0);

  // Widths add up character by character.
  EXPECT_EQ(m_font.GetTextWidth(KxString("ab")),
            m_font.GetTextWidth(KxString("a")) + m_font.GetTextWidth(KxString("b")));

  // A blank text has a width but draws nothing and answers false.
  KxString blank(u"  \t");
  EXPECT_GT(m_font.GetTextWidth(blank), 0);
  Clear(kBlack);
  EXPECT_FALSE(m_font.DrawTextAt(10, 50, blank));
  EXPECT_FALSE(m_font.DrawTextAt(10, 50, KxString(u"")));
  EXPECT_TRUE(Drawn(kBlack).Empty());

  // Horizontal text rectangle: from the descent below the origin to the ascent above.
  float scale[2] = {2.0f, 3.0f};
  KxRect r = m_font.GetTextRect(10, 20, KxString("ab"), scale);
  float w = float(m_font.GetTextWidth(KxString("ab")));
  EXPECT_EQ(r, KxRect(10, 20 - 3.0f * descent, 10 + 2 * w, 20 + 3.0f * ascent));
}

TEST_F(KxBitmapFontTest, ConfigurationMarksOnlyRealChanges)
{
  ASSERT_TRUE(m_font.Create());
  struct Case {
    const char* name;
    bool (*change)(KxBitmapFont&);
    bool result;
    bool marks;
  } cases[] = {
      {"size 0", [](KxBitmapFont& f) { return f.SetPointSize(0); }, false, false},
      {"size 101", [](KxBitmapFont& f) { return f.SetPointSize(101); }, false, false},
      {"same size", [](KxBitmapFont& f) { return f.SetPointSize(10); }, true, false},
      {"blank face", [](KxBitmapFont& f) { return f.SetFaceName(KxString(u" ")); }, false, false},
      {"same face", [](KxBitmapFont& f) { return f.SetFaceName(KxString("DejaVu Sans")); }, true,
       false},
      {"same rotation", [](KxBitmapFont& f) { return f.SetRotated(true); }, true, false},
      {"new size", [](KxBitmapFont& f) { return f.SetPointSize(12); }, true, true},
      {"new face", [](KxBitmapFont& f) { return f.SetFaceName(KxString("DejaVu Serif")); }, true,
       true},
      {"new rotation", [](KxBitmapFont& f) { return f.SetRotated(false); }, true, true},
      {"new style",
       [](KxBitmapFont& f) {
         f.SetStyle(KX_BITMAP_FONT_BOLD);
         return true;
       },
       true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_font.Create()) << c.name;
    EXPECT_EQ(c.change(m_font), c.result) << c.name;
    EXPECT_EQ(m_font.NeedsRebuild(), c.marks) << c.name;
  }
  EXPECT_EQ(m_font.GetPointSize(), 12);
  // The next use rebuilds at the new size: 12 points are 16 pixels.
  EXPECT_EQ(m_font.GetLineHeight(), 16);
  EXPECT_FALSE(m_font.NeedsRebuild());
}

TEST_F(KxBitmapFontTest, UnusableWithoutCurrentContextOrFont)
{
  // Measuring before the context is current gives 0 and keeps the mark.
  KxReleaseCurrentRenderContext();
  EXPECT_EQ(m_font.GetTextWidth(KxString("abc")), 0);
  EXPECT_EQ(m_font.GetAscent(), 0);
  EXPECT_FALSE(m_font.DrawTextAt(1, 1, KxString("abc")));
  EXPECT_TRUE(m_font.NeedsRebuild());
  ASSERT_TRUE(m_gl.Context().MakeCurrent());
  EXPECT_GT(m_font.GetTextWidth(KxString("abc")), 0);

  // With no font on the system: creation fails, measuring gives 0, drawing false.
  m_font.SetPointSize(11);
  platform::SetFontLookupFailureForTest(true);
  EXPECT_FALSE(m_font.Create());
  EXPECT_EQ(m_font.GetTextWidth(KxString("abc")), 0);
  EXPECT_EQ(m_font.GetTextSize(KxString("abc")).height, 0);
  EXPECT_FALSE(m_font.DrawText(10, 10, KxString("abc"), 1, 1));
  platform::SetFontLookupFailureForTest(false);
  EXPECT_TRUE(m_font.Create());

  // Unbound font.
  KxBitmapFont unbound;
  EXPECT_FALSE(unbound.Create());
  EXPECT_EQ(unbound.GetTextWidth(KxString("abc")), 0);
  EXPECT_TRUE(unbound.DeleteDisplayLists());  // no table, nothing to delete
}

TEST_F(KxBitmapFontTest, FittingAndWrapping)
{
  ASSERT_TRUE(m_font.Create());
  auto width = [this](const char* s) { return m_font.GetTextWidth(KxString(s)); };
  struct Case {
    const char* text;
    int limit;
    bool breakAtSpace;
    int expected;
    const char* fitted;
  } cases[] = {
      {"ab cd", width("ab c"), true, 3, "ab "},  // the cut goes back to after the space
      {"ab cd", width("ab c"), false, 4, "ab c"},
      {"ab cd", width("ab cd"), true, 5, "ab cd"},  // all of it fits: no cut
      {"ab cd", width("ab c") - 1, false, 3, "ab "},
      {"abcd", width("ab"), true, 2, "ab"},    // no space passed
      {" abc", width(" ab"), true, 3, " ab"},  // a leading space is no break
      {"ab cd", 0, true, 0, ""},
      {"ab cd", -5, false, 0, ""},
  };
  for (const Case& c : cases) {
    KxString fitted;
    EXPECT_EQ(m_font.FitText(KxString(c.text), c.limit, c.breakAtSpace, &fitted), c.expected)
        << c.text << " " << c.limit;
    EXPECT_EQ(fitted, KxString(c.fitted)) << c.text << " " << c.limit;
  }

  // Wrapping keeps the spaces at the line ends and answers how many lines fit across.
  int line = m_font.GetLineHeight();
  KxStringArray lines;
  int thickness = 0;
  EXPECT_EQ(
      m_font.WrapText(KxString("ab cd ef"), width("ab c"), 2 * line + 1, true, lines, &thickness),
      2);
  ASSERT_EQ(lines.GetCount(), 3);
  EXPECT_EQ(lines[0], KxString("ab "));
  EXPECT_EQ(lines[1], KxString("cd "));
  EXPECT_EQ(lines[2], KxString("ef"));
  EXPECT_EQ(thickness, line);
  EXPECT_EQ(m_font.WrapText(KxString("ab cd ef"), width("ab c"), 10 * line, true, lines), 3);
  EXPECT_EQ(m_font.WrapText(KxString("ab"), 0, 10 * line, true, lines), 0);
  EXPECT_EQ(lines.GetCount(), 0);
}

TEST_F(KxBitmapFontTest, AlignmentAroundTheAnchor)
{
  ASSERT_TRUE(m_font.Create());
  const float x = 100, y = 50;
  const KxString text("HH");  // no descender and no side bearing to speak of
  const int w = m_font.GetTextWidth(text);
  const int ascent = m_font.GetAscent(), descent = m_font.GetDescent();
  const int capital = m_font.GetLineHeight(true) - descent;  // the top of an 'H' lies below
  struct Case {
    int h, v;
    float left;      // where the text starts
    float baseline;  // where it stands
  } cases[] = {
      {1, 1, x, y - ascent}, {2, 2, x - w / 2.0f, y - ascent / 2.0f}, {3, 4, x - w, y + descent},
      {3, 3, x - w, y},  // another code leaves that coordinate at the origin
      {7, 1, x, y - ascent},
  };
  for (const auto& c : cases) {
    Clear(kBlack);
    EXPECT_TRUE(m_font.DrawText(x, y, text, c.h, c.v));
    pxtest::PixelBox box = Drawn(kBlack);
    ASSERT_FALSE(box.Empty()) << c.h << c.v;
    EXPECT_NEAR(box.x0, c.left, 2.0) << c.h << c.v;
    EXPECT_NEAR(box.x1 + 1, c.left + w, 3.0) << c.h << c.v;
    EXPECT_NEAR(box.y0, c.baseline, 1.0) << c.h << c.v;
    EXPECT_LE(box.y1 + 1, c.baseline + capital) << c.h << c.v;
  }
}

TEST_F(KxBitmapFontTest, LimitsClampingAndContrast)
{
  ASSERT_TRUE(m_font.Create());
  const KxString text("Wide text");
  const int w = m_font.GetTextWidth(text);
  ASSERT_GT(w, 40);

  Clear(kBlack);
  EXPECT_FALSE(m_font.DrawText(10, 50, text, 1, 1, 0));  // nothing fits
  EXPECT_FALSE(m_font.DrawText(10, 50, text, 1, 1, -2));
  EXPECT_TRUE(Drawn(kBlack).Empty());
  EXPECT_TRUE(m_font.DrawText(10, 50, text, 1, 1, m_font.GetTextWidth(KxString("Wide"))));
  pxtest::PixelBox part = Drawn(kBlack);
  EXPECT_LT(part.x1, 10 + m_font.GetTextWidth(KxString("Wide")));
  EXPECT_TRUE(m_font.DrawText(10, 50, text, 1, 1, -1));
  EXPECT_GT(Drawn(kBlack).x1, part.x1 + 10);

  // Right-aligned at x = 10, the text would start left of the window: without clamping
  // it is lost, with clamping it starts at x = 1.
  Clear(kBlack);
  m_font.DrawText(10, 50, text, 3, 1);
  EXPECT_TRUE(Drawn(kBlack).Empty());
  EXPECT_TRUE(m_font.DrawText(10, 50, text, 3, 1, -1, nullptr, true));
  pxtest::PixelBox clamped = Drawn(kBlack);
  EXPECT_NEAR(clamped.x0, 1, 2);
  // A position that was already off the window stays there.
  Clear(kBlack);
  m_font.DrawText(-5, 50, text, 1, 1, -1, nullptr, true);
  EXPECT_TRUE(Drawn(kBlack).Empty());

  // Automatic contrast: black over white, white over black, whatever the colour was.
  struct {
    const uint8_t* background;
    uint8_t expected;
  } contrasts[] = {{kWhite, 0}, {kBlack, 255}};
  for (const auto& c : contrasts) {
    Clear(c.background);
    glColor3ub(128, 0, 128);
    EXPECT_TRUE(m_font.DrawText(20, 50, text, 1, 2, -1, nullptr, false, true));
    std::vector<uint8_t> pixels = m_gl.ReadPixels();
    pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(pixels, kFontViewWidth,
                                                                   kFontViewHeight, c.background);
    ASSERT_FALSE(box.Empty());
    int textPixels = 0;
    for (int py = box.y0; py <= box.y1; py++)
      for (int px = box.x0; px <= box.x1; px++) {
        const uint8_t* p = pxtest::GLTestContext::Pixel(pixels, kFontViewWidth, px, py);
        if (p[0] == c.background[0]) continue;
        textPixels++;
        EXPECT_EQ(p[0], c.expected);
        EXPECT_EQ(p[1], c.expected);
      }
    EXPECT_GT(textPixels, 10);
  }
}

TEST_F(KxBitmapFontTest, VerticalText)
{
  const KxString text("HELLO");
  for (bool rotated : {true, false}) {
    m_font.SetStyle(KX_BITMAP_FONT_VERTICAL);
    m_font.SetRotated(rotated);
    ASSERT_TRUE(m_font.Create());
    KxIntSize2D size = m_font.GetTextSize(text);
    EXPECT_GT(size.height, size.width) << rotated;
    Clear(kBlack);
    // Left and bottom aligned at (50, 10): the column starts at x = 50 and runs up.
    EXPECT_TRUE(m_font.DrawText(50, 10, text, 1, 4));
    pxtest::PixelBox box = Drawn(kBlack);
    ASSERT_FALSE(box.Empty()) << rotated;
    EXPECT_GT(box.y1 - box.y0, 2 * (box.x1 - box.x0)) << rotated;
    EXPECT_GE(box.x0, 48) << rotated;
    EXPECT_LE(box.x1, 50 + size.width + 1) << rotated;
    EXPECT_GE(box.y0, 9) << rotated;
    EXPECT_LE(box.y1, 10 + size.height + 1) << rotated;

    // A space is as large as 'j' and draws nothing.
    EXPECT_EQ(m_font.GetTextHeight(KxString(" ")), m_font.GetTextHeight(KxString("j")));
    if (!rotated) EXPECT_EQ(m_font.GetTextWidth(KxString(" ")), m_font.GetTextWidth(KxString("j")));
    Clear(kBlack);
    EXPECT_TRUE(m_font.DrawText(50, 10, KxString("  j"), 1, 4));
    pxtest::PixelBox j = Drawn(kBlack);
    ASSERT_FALSE(j.Empty());
    // Stacked text reads downwards: the j is at the bottom; turned text reads upwards.
    if (rotated)
      EXPECT_GT(j.y0, 10 + m_font.GetTextHeight(KxString(" ")) * 2 - 2);
    else
      EXPECT_LT(j.y1, 10 + m_font.GetTextHeight(KxString("j")) + 1);
  }
}

TEST_F(KxBitmapFontTest, TextInRectangles)
{
  ASSERT_TRUE(m_font.Create());
  const KxRect rect(20, 10, 120, 90);
  const KxString text("alpha beta gamma delta epsilon zeta eta theta");
  const int line = m_font.GetLineHeight();
  struct {
    int h, v;
  } aligns[] = {{1, 1}, {2, 2}, {3, 4}};
  for (const auto& a : aligns) {
    Clear(kBlack);
    EXPECT_TRUE(m_font.DrawTextInRect(rect, text, a.h, a.v, true, true)) << a.h;
    pxtest::PixelBox box = Drawn(kBlack);
    ASSERT_FALSE(box.Empty());
    // Tall letters may reach a pixel into the leading above the line.
    EXPECT_GE(box.x0, 20);
    EXPECT_LE(box.x1, 120);
    EXPECT_GE(box.y0, 10);
    EXPECT_LE(box.y1, 91);
    EXPECT_GT(box.y1 - box.y0, 3 * line);  // several lines
    if (a.h == 1) EXPECT_LE(box.x0, 22);
    if (a.h == 3) EXPECT_GE(box.x1, 116);
    if (a.v == 1) EXPECT_GE(box.y1, 86);
    if (a.v == 4) EXPECT_LE(box.y0, 10 + m_font.GetDescent() + 1);
  }
  // Without wrapping one line; a box lower than a line takes nothing.
  Clear(kBlack);
  EXPECT_TRUE(m_font.DrawTextInRect(rect, text, 1, 1, true, false));
  EXPECT_LE(Drawn(kBlack).y1 - Drawn(kBlack).y0, line);
  EXPECT_FALSE(m_font.DrawTextInRect(KxRect(20, 10, 120, 10 + line - 1), text, 1, 1, true, false));
  EXPECT_FALSE(m_font.DrawTextInRect(KxRect(20, 10, 22, 90), text, 1, 1, true, true));
  float zero[2] = {0.0f, 1.0f};
  EXPECT_FALSE(m_font.DrawTextInRect(rect, text, 1, 1, true, true, zero));
}

TEST_F(KxBitmapFontTest, GlyphTableStates)
{
  ASSERT_TRUE(m_font.Create());
  KxBitmapGlyphCache cache(&m_font);
  EXPECT_EQ(cache.Peek(u'A').displayList, KX_GLYPH_NOT_BUILT);
  EXPECT_EQ(cache.GetNumPages(), 0);
  int list = cache.GetDisplayList(u'A');
  EXPECT_GT(list, 0);
  EXPECT_TRUE(glIsList(GLuint(list)));
  EXPECT_EQ(cache.GetNumPages(), 1);
  EXPECT_FALSE(cache.SetPageSize(256));  // pages exist

  // A code the face lacks is marked missing and never built again; it measures 0.
  EXPECT_EQ(cache.GetDisplayList(0xFFFF), KX_GLYPH_MISSING);
  EXPECT_EQ(cache.GetWidth(0xFFFF), 0);
  EXPECT_EQ(cache.Peek(0xFFFF).displayList, KX_GLYPH_MISSING);
  EXPECT_EQ(cache.GetNumPages(), 2);
  // The space always exists.
  EXPECT_GT(cache.GetDisplayList(u' '), 0);
  EXPECT_GT(cache.GetWidth(u' '), 0);

  // Without a current context nothing is built and the entry stays unbuilt.
  KxReleaseCurrentRenderContext();
  EXPECT_EQ(cache.GetDisplayList(u'B'), KX_GLYPH_NOT_BUILT);
  ASSERT_TRUE(m_gl.Context().MakeCurrent());
  EXPECT_GT(cache.GetDisplayList(u'B'), 0);

  cache.DeleteDisplayLists();
  EXPECT_FALSE(glIsList(GLuint(list)));
  EXPECT_EQ(cache.Peek(u'A').displayList, KX_GLYPH_NOT_BUILT);
  EXPECT_EQ(cache.Peek(0xFFFF).displayList, KX_GLYPH_MISSING);

  KxBitmapGlyphCache other(nullptr);
  EXPECT_FALSE(other.SetPageSize(100));
  EXPECT_TRUE(other.SetPageSize(256));
  EXPECT_EQ(other.GetDisplayList(u'A'), KX_GLYPH_NOT_BUILT);  // no font to build with
}

TEST_F(KxBitmapFontTest, ReleasingTheContextDeletesTheGlyphs)
{
  ASSERT_TRUE(m_font.Create());
  ASSERT_TRUE(m_font.DrawTextAt(10, 10, KxString("A")));
  GLint firstList = 0;
  // The glyph lists are the only lists of this context: the first name is 'A'.
  for (GLuint n = 1; n < 100 && !firstList; n++)
    if (glIsList(n)) firstList = GLint(n);
  ASSERT_GT(firstList, 0);

  // Released from another thread state: no current context before, none after.
  KxReleaseCurrentRenderContext();
  EXPECT_EQ(m_font.ReleaseRenderContext(), &m_gl.Context());
  EXPECT_EQ(KxGetCurrentRenderContext(), nullptr);
  EXPECT_EQ(m_font.GetRenderContext(), nullptr);
  EXPECT_TRUE(m_font.NeedsRebuild());
  ASSERT_TRUE(m_gl.Context().MakeCurrent());
  EXPECT_FALSE(glIsList(GLuint(firstList)));

  // Rebinding answers the previous context (none) and the font works again.
  EXPECT_EQ(m_font.SetRenderContext(&m_gl.Context()), nullptr);
  EXPECT_TRUE(m_font.DrawTextAt(10, 10, KxString("A")));
  EXPECT_EQ(m_font.SetRenderContext(&m_gl.Context()), &m_gl.Context());
  EXPECT_EQ(KxGetCurrentRenderContext(), &m_gl.Context());  // the current one stays
}

}  // namespace
