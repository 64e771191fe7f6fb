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
  KxPolygonFontGetCharRange(&first, &last);
  EXPECT_EQ(first, 33);
  EXPECT_EQ(last, 126);
  EXPECT_FALSE(KxPolygonFontGetGlyph(32, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(KxPolygonFontGetGlyph(127, nullptr, nullptr, nullptr, nullptr, nullptr));
  float x[2], y[2], z[2];
  int triangles = 0;
  const float* vertices = nullptr;
  ASSERT_TRUE(KxPolygonFontGetGlyph('M', &triangles, &vertices, x, y, z));
  EXPECT_FLOAT_EQ(y[0], 0.0f);
  EXPECT_FLOAT_EQ(y[1], 0.71582f);
  float deepest = 0;
  for (int code : {'g', 'j', 'y'}) {
    ASSERT_TRUE(KxPolygonFontGetGlyph(code, nullptr, nullptr, x, y, z));
    deepest = std::fmin(deepest, y[0]);
  }
  EXPECT_FLOAT_EQ(deepest, -0.210449f);
  // Every glyph is there, starts at x = 0 and lies inside its extents.
  for (int code = first; code <= last; code++) {
    ASSERT_TRUE(KxPolygonFontGetGlyph(code, &triangles, &vertices, x, y, z)) << code;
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
  ASSERT_TRUE(KxPolygonFontGetGlyph('|', nullptr, nullptr, x, y, z));
  EXPECT_LT(x[1], 0.1f);
  ASSERT_TRUE(KxPolygonFontGetGlyph('@', nullptr, nullptr, x, y, z));
  EXPECT_GT(x[1], 0.8f);
}

// Twice the signed area of a triangle of the table (counter-clockwise positive).
float KxpftTwiceArea(const float* t)
{
  return (t[3] - t[0]) * (t[7] - t[1]) - (t[4] - t[1]) * (t[6] - t[0]);
}

// The rows layouts measure text by: triangle counts and ranges, every triangle facing
// the viewer, and the exclamation mark's stroke and dot covering exactly their outlines.
TEST(KxPolygonGlyphs, TellingRows)
{
  const struct {
    int code;
    int triangles;
    float x1, y0, y1;
  } rows[] = {
      {'!', 6, 0.1089f, 0.0f, 0.7158f},     {'-', 2, 0.27f, 0.2148f, 0.3032f},
      {'.', 2, 0.1001f, 0.0f, 0.1001f},     {'O', 20, 0.6846f, -0.0122f, 0.7285f},
      {'@', 61, 0.9248f, -0.2104f, 0.729f},
  };
  for (const auto& r : rows) {
    int triangles = 0;
    const float* t = nullptr;
    float x[2], y[2], z[2] = {9, 9};
    ASSERT_TRUE(KxPolygonFontGetGlyph(r.code, &triangles, &t, x, y, z)) << r.code;
    EXPECT_EQ(r.triangles, triangles) << r.code;
    EXPECT_EQ(0.0f, x[0]) << r.code;
    EXPECT_FLOAT_EQ(r.x1, x[1]) << r.code;
    EXPECT_FLOAT_EQ(r.y0, y[0]) << r.code;
    EXPECT_FLOAT_EQ(r.y1, y[1]) << r.code;
    EXPECT_EQ(0.0f, z[0]);
    EXPECT_EQ(0.0f, z[1]);
    // The ranges are reached, not only bounds.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int i = 0; i < 3 * triangles; i++)
      for (int k = 0; k < 2; k++) {
        lo[k] = std::fmin(lo[k], t[3 * i + k]);
        hi[k] = std::fmax(hi[k], t[3 * i + k]);
      }
    EXPECT_FLOAT_EQ(0.0f, lo[0]) << r.code;
    EXPECT_FLOAT_EQ(r.x1, hi[0]) << r.code;
    EXPECT_FLOAT_EQ(r.y0, lo[1]) << r.code;
    EXPECT_FLOAT_EQ(r.y1, hi[1]) << r.code;
    for (int i = 0; i < triangles; i++) EXPECT_GT(KxpftTwiceArea(t + 9 * i), 0.0f) << r.code;
  }

  // The stroke: four triangles whose corners are the six outline points and whose area
  // is the outline's; then the dot's two over its square.
  const float outline[6][2] = {{0.0269f, 0.1777f}, {0.0f, 0.5571f},    {0.0f, 0.7158f},
                               {0.1089f, 0.7158f}, {0.1089f, 0.5571f}, {0.0835f, 0.1777f}};
  float outlineArea = 0;
  for (int i = 0; i < 6; i++) {
    const float* a = outline[i];
    const float* b = outline[(i + 1) % 6];
    outlineArea += a[0] * b[1] - b[0] * a[1];
  }
  outlineArea = std::fabs(outlineArea);
  int triangles = 0;
  const float* t = nullptr;
  ASSERT_TRUE(KxPolygonFontGetGlyph('!', &triangles, &t, nullptr, nullptr, nullptr));
  ASSERT_EQ(6, triangles);
  float strokeArea = 0;
  for (int i = 0; i < 4; i++) {
    strokeArea += KxpftTwiceArea(t + 9 * i);
    for (int v = 0; v < 3; v++) {
      const float* p = t + 9 * i + 3 * v;
      bool onOutline = false;
      for (const auto& o : outline) onOutline |= p[0] == o[0] && p[1] == o[1];
      EXPECT_TRUE(onOutline) << p[0] << " " << p[1];
    }
  }
  EXPECT_NEAR(outlineArea, strokeArea, 1e-6f);
  float dotArea = 0;
  for (int i = 4; i < 6; i++) {
    dotArea += KxpftTwiceArea(t + 9 * i);
    for (int v = 0; v < 3; v++) {
      const float* p = t + 9 * i + 3 * v;
      EXPECT_TRUE((p[0] == 0.0039f || p[0] == 0.105f) && (p[1] == 0.0f || p[1] == 0.1001f))
          << p[0] << " " << p[1];
    }
  }
  EXPECT_NEAR(2 * (0.105f - 0.0039f) * 0.1001f, dotArea, 1e-6f);

  // Outside the table nothing is written.
  for (int code : {0, 32, 127, 255, -33}) {
    int count = 7;
    const float* none = &outlineArea;
    float x[2] = {5, 5}, y[2] = {5, 5}, z[2] = {5, 5};
    EXPECT_FALSE(KxPolygonFontGetGlyph(code, &count, &none, x, y, z)) << code;
    EXPECT_EQ(7, count);
    EXPECT_EQ(&outlineArea, none);
    EXPECT_TRUE(x[0] == 5 && x[1] == 5 && y[0] == 5 && y[1] == 5 && z[0] == 5 && z[1] == 5);
  }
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
