// The polygon font: table extents, metrics, widths, and what drawing sends to GL
// (feedback) in an orthographic view of [-1, 3] x [-2, 2] on 200 x 200 pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "KxPolygonFont.h"
#include "KxPolygonGlyphs.h"
#include "KxString.h"
#include "KxVector.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"

namespace {

using pxtest::FeedbackPrimitive;
using pxtest::FeedbackRecord;
using pxtest::FeedbackVertex;
using pxtest::RecordFeedback;

TEST(KxPolygonGlyphs, TableExtents)
{
  int first = 0, last = 0;
  KxGetPolygonGlyphRange(&first, &last);
  EXPECT_EQ(first, 33);
  EXPECT_EQ(last, 126);
  EXPECT_FALSE(KxGetPolygonGlyph(32, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(KxGetPolygonGlyph(127, nullptr, nullptr, nullptr, nullptr, nullptr));
  float x[2], y[2], z[2];
  int triangles = 0;
  const float* vertices = nullptr;
  ASSERT_TRUE(KxGetPolygonGlyph('M', &triangles, &vertices, x, y, z));
  EXPECT_FLOAT_EQ(y[0], 0.0f);
  EXPECT_FLOAT_EQ(y[1], 0.71582f);
  float deepest = 0;
  for (int code : {'g', 'j', 'y'}) {
    ASSERT_TRUE(KxGetPolygonGlyph(code, nullptr, nullptr, x, y, z));
    deepest = std::fmin(deepest, y[0]);
  }
  EXPECT_FLOAT_EQ(deepest, -0.210449f);
  // Every glyph is there, starts at x = 0 and lies inside its extents.
  for (int code = first; code <= last; code++) {
    ASSERT_TRUE(KxGetPolygonGlyph(code, &triangles, &vertices, x, y, z)) << code;
    ASSERT_GT(triangles, 0) << code;
    float minX = 1e30f;
    for (int i = 0; i < 9 * triangles; i += 3) {
      minX = std::fmin(minX, vertices[i]);
      EXPECT_LE(vertices[i], x[1]) << code;
      EXPECT_GE(vertices[i + 1], y[0]) << code;
      EXPECT_LE(vertices[i + 1], y[1]) << code;
      EXPECT_EQ(vertices[i + 2], 0.0f) << code;
    }
    EXPECT_FLOAT_EQ(minX, 0.0f) << code;
  }
  // The bar is the narrowest glyph, the at sign among the widest.
  ASSERT_TRUE(KxGetPolygonGlyph('|', nullptr, nullptr, x, y, z));
  EXPECT_LT(x[1], 0.1f);
  ASSERT_TRUE(KxGetPolygonGlyph('@', nullptr, nullptr, x, y, z));
  EXPECT_GT(x[1], 0.8f);
}

TEST(KxPolygonFont, MetricsAndWidths)
{
  KxPolygonFont font;
  const KxString text(u"Mg");
  EXPECT_EQ(font.GetTextWidth(text, 1), 0.0f);  // unbuilt
  ASSERT_TRUE(font.Build());
  const float reference = 0.71582f + 0.210449f;
  EXPECT_NEAR(font.GetLineHeight(1), 1.0f, 1e-6f);
  EXPECT_NEAR(font.GetAscent(2), 2 * 0.71582f / reference, 1e-5f);
  EXPECT_NEAR(font.GetDescent(1), 0.210449f / reference, 1e-6f);
  EXPECT_NEAR(font.GetLetterSpacing(1), 0.05f, 1e-6f);
  const float m = font.FindGlyph('M')->GetAdvance(), g = font.FindGlyph('g')->GetAdvance();
  EXPECT_NEAR(font.GetTextWidth(KxString(u"M"), 3), 3 * m / reference, 1e-5f);
  EXPECT_NEAR(font.GetTextWidth(text, 1), (m + g) / reference + 0.05f, 1e-5f);
  // A space takes 0.2 of the size; a tab nothing but its spacing.
  EXPECT_NEAR(font.GetTextWidth(KxString(u"M M"), 1), (2 * m) / reference + 0.2f + 0.1f, 1e-5f);
  EXPECT_NEAR(font.GetTextWidth(KxString(u"M\tM"), 1), (2 * m) / reference + 0.1f, 1e-5f);
  EXPECT_EQ(font.GetTextWidth(KxString(u""), 1), 0.0f);
  EXPECT_EQ(font.FindGlyph(' '), nullptr);
  EXPECT_EQ(font.FindGlyph(200), nullptr);
  font.Reset();
  EXPECT_FALSE(font.IsBuilt());
  EXPECT_EQ(font.FindGlyph('M'), nullptr);
}

class KxPolygonFontDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(200, 200)) GTEST_SKIP() << "no off-screen GL context";
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 3, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ASSERT_TRUE(m_font.Build());
  }
  // Model extents of what the drawing sent.
  struct Extent {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    int triangles = 0;
  };
  Extent Drawn(const std::function<void()>& draw)
  {
    const FeedbackRecord r = RecordFeedback(draw);
    Extent e;
    e.triangles = r.Triangles();
    for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::POLYGON)) {
      const float x = v.x / 50.0f - 1.0f, y = v.y / 50.0f - 2.0f;
      e.x0 = std::fmin(e.x0, x);
      e.x1 = std::fmax(e.x1, x);
      e.y0 = std::fmin(e.y0, y);
      e.y1 = std::fmax(e.y1, y);
    }
    return e;
  }
  KxDrawContext& DC() { return m_fixture.DC(); }
  pxtest::DrawContextFixture m_fixture;
  KxPolygonFont m_font;
};

TEST_F(KxPolygonFontDrawTest, SizesLinesLimitsAndNormalize)
{
  // 'M' of size 1 stands 0.71582 / 0.926269 high.
  Extent m = Drawn([&] { m_font.Draw(&DC(), KxString(u"M"), 1, 0); });
  EXPECT_NEAR(m.y1 - m.y0, 0.71582f / 0.926269f, 2e-3f);
  EXPECT_NEAR(m.y0, 0.0f, 2e-3f);
  // 'g' and 'M' together span the size.
  Extent mg = Drawn([&] { m_font.Draw(&DC(), KxString(u"Mg"), 1.5f, 0); });
  EXPECT_NEAR(mg.y1 - mg.y0, 1.5f, 3e-3f);
  EXPECT_NEAR(mg.x1 - mg.x0, m_font.GetTextWidth(KxString(u"Mg"), 1.5f), 3e-3f);
  // A line feed: the second line starts again at x = 0, one line height lower.
  Extent two = Drawn([&] { m_font.Draw(&DC(), KxString(u"MM\nM"), 1, 0); });
  EXPECT_NEAR(two.y0, -1.0f, 2e-3f);
  EXPECT_EQ(two.triangles, 3 * m.triangles);
  // Skipped codes take no room.
  Extent tab = Drawn([&] { m_font.Draw(&DC(), KxString(u"\tM\x7f"), 1, 0); });
  EXPECT_NEAR(tab.x0, m.x0, 2e-3f);
  EXPECT_EQ(tab.triangles, m.triangles);
  // The width limit: the first glyph that would cross it ends the text.
  const float oneM = m_font.GetTextWidth(KxString(u"M"), 1);
  Extent limited = Drawn([&] { m_font.Draw(&DC(), KxString(u"MMM"), 1, 1.5f * oneM); });
  EXPECT_EQ(limited.triangles, m.triangles);
  Extent unlimited = Drawn([&] { m_font.Draw(&DC(), KxString(u"MMM"), 1, -1); });
  EXPECT_EQ(unlimited.triangles, 3 * m.triangles);
  // GL_NORMALIZE comes back to what it was, both ways.
  for (bool on : {false, true}) {
    DC().SetNormalize(on);
    m_font.Draw(&DC(), KxString(u"M"), 1, 0);
    EXPECT_EQ(glIsEnabled(GL_NORMALIZE) == GL_TRUE, on);
  }
  // Placed and turned: along +y with up along -x.
  KxVector direction(0, 2, 0), up(-1, 0, 0);
  Extent turned = Drawn(
      [&] { m_font.DrawOriented(&DC(), KxVector(1, 0, 0), direction, up, KxString(u"M"), 1, 0); });
  EXPECT_NEAR(turned.x1, 1.0f, 2e-3f);
  EXPECT_NEAR(turned.x1 - turned.x0, m.y1 - m.y0, 2e-3f);
  EXPECT_NEAR(turned.y1 - turned.y0, m.x1 - m.x0, 2e-3f);
  EXPECT_NEAR(direction.Length(), 1.0f, 1e-6f);
  Extent at = Drawn([&] { m_font.DrawAt(&DC(), KxVector(0.5f, -1, 0), KxString(u"M"), 1, 0); });
  EXPECT_NEAR(at.x0 - m.x0, 0.5f, 2e-3f);
  EXPECT_NEAR(at.y0 - m.y0, -1.0f, 2e-3f);
}

}  // namespace
