// Vector arrows: preparing vectors (offset, filter, clamp, scale, null test), the arrow
// geometry rules, and flat arrows drawn along their vectors.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cfloat>

#include "KxVectorDrawer.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"

namespace {

// Checks the drawer first by numbers, through FilterAndScaleVector, which is called here without a
// GL context, and then by recording in feedback mode what Begin, DrawVector and End send to GL.
// Each test builds its own drawer, so settings made in one do not reach another. The drawing test
// needs an attached context and simple matrices before its first Begin, and it changes the style
// between Begin and End pairs, not inside them.
TEST(KxVectorDrawerTest, PrepareVectorsByOffsetFilterClampAndScale)
{
  struct Case {
    const char* what;
    bool filter, clamp;
    float scale;
    KxVector offset;
    KxVector in;
    bool drawn;
    KxVector out;
  } cases[] = {
      {"plain scale", false, false, 2, {0, 0, 0}, {3, 4, 0}, true, {6, 8, 0}},
      {"offset first", false, false, 1, {1, 0, 0}, {2, 0, 0}, true, {3, 0, 0}},
      {"filtered out", true, false, 1, {0, 0, 0}, {0, 0, 10}, false, {0, 0, 0}},
      {"inside filter", true, false, 1, {0, 0, 0}, {0, 3, 0}, true, {0, 3, 0}},
      {"clamped up", false, true, 1, {0, 0, 0}, {0.5f, 0, 0}, true, {2, 0, 0}},
      {"clamped down", false, true, 2, {0, 0, 0}, {0, 0, 8}, true, {0, 0, 8}},
      {"zero under clamp is null", false, true, 1, {0, 0, 0}, {0, 0, 0}, false, {0, 0, 0}},
      {"null vector", false, false, 1, {0, 0, 0}, {0.01f, 0, 0}, false, {0, 0, 0}},
      {"undefined", false, false, 1, {0, 0, 0}, {FLT_MAX, 0, 0}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new drawer for each case keeps the filter, clamp and offset of one row out of the next.
    KxVectorDrawer d(199, "VD_NORM_199");
    d.SetFilter(c.filter);
    // Both ranges are set in every case but act only with their switch on: the 0.5 long vector of
    // "clamped up" lies below 1..5 and is still drawn, because its filter is off.
    ASSERT_TRUE(d.SetVisibleRange(1, 5));
    d.SetClamp(c.clamp);
    ASSERT_TRUE(d.SetClampRange(2, 4));
    // The scale applies after the clamp. In "clamped down" length 8 is cut to 4 and then doubled
    // to 8; scaling first would give 16, cut to 4.
    ASSERT_TRUE(d.SetScale(c.scale));
    d.SetOffset(c.offset);
    d.SetNullThreshold(0.1f);
    KxVector out(-1, -1, -1);
    EXPECT_EQ(c.drawn, d.FilterAndScaleVector(c.in, &out));
    // The output is compared only for drawn vectors; for a dropped one the return value alone
    // counts.
    if (c.drawn) {
      EXPECT_FLOAT_EQ(c.out.x, out.x);
      EXPECT_FLOAT_EQ(c.out.y, out.y);
      EXPECT_FLOAT_EQ(c.out.z, out.z);
    }
  }
  // Null vectors pass when they are drawn as points.
  KxVectorDrawer d(199, "VD_NORM_199");
  d.SetNullThreshold(0.1f);
  d.SetNullVectorPoints(true, 0);
  KxVector out;
  // The same vector was dropped in the "null vector" row, as 0.01 is below the threshold of 0.1.
  EXPECT_TRUE(d.FilterAndScaleVector(KxVector(0.01f, 0, 0), &out));
}

TEST(KxVectorDrawerTest, RefusedSettingsKeepTheOldValues)
{
  KxVectorDrawer d(199, "VD_NORM_199");
  d.SetFilter(true);
  ASSERT_TRUE(d.SetVisibleRange(1, 5));
  EXPECT_FALSE(d.SetVisibleRange(2, 1));
  EXPECT_FALSE(d.SetClampRange(-1, 1));
  EXPECT_FALSE(d.SetScale(-1));
  KxVector out;
  // Length 4 passes the kept range 1..5, while a stored range of 2..1 would let no length through.
  // A stored scale of -1 would turn the 4 below into -4.
  EXPECT_TRUE(d.FilterAndScaleVector(KxVector(4, 0, 0), &out));  // still 1..5
  EXPECT_FLOAT_EQ(4, out.x);                                     // scale still 1

  // Unlike the range setters, this one replaces bad values instead of refusing the call: style 7
  // becomes 0 and the negative head length becomes 0.
  d.SetArrowGeometry(0.05f, 7, 0.1f, -1);
  EXPECT_EQ(0, d.GetArrowGeometry().style);
  EXPECT_EQ(0.0f, d.GetArrowGeometry().headLength);
  // The shaft radius stops growing at the upper end: 9 gives the same 0.07 as 5.
  for (auto c : {std::pair<int, float>{1, 0.02f}, {5, 0.07f}, {9, 0.07f}}) {
    d.SetArrowParameters(c.first, 1, 1.0f);
    d.DeriveArrowGeometry();
    EXPECT_FLOAT_EQ(c.second, d.GetArrowGeometry().shaftRadius) << c.first;
  }
}

TEST(KxVectorDrawerTest, FlatArrowsRunAlongTheirVectorsAndNullVectorsArePoints)
{
  pxtest::DrawContextFixture fx;
  ASSERT_TRUE(fx.Attach(64, 64));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel in the 64 x 64 view, so the window coordinates that feedback returns can
  // be compared directly with model coordinates.
  glOrtho(0, 64, 0, 64, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  KxVectorDrawer d(199, "VD_NORM_199");
  d.ConfigureStyle(false, 1, false, 1.0f, 1, fx.DC());  // heads off: type 0
  d.SetNullThreshold(0.5f);
  d.SetNullVectorPoints(true, 3);
  const pxtest::FeedbackRecord r = pxtest::RecordFeedback([&] {
    ASSERT_TRUE(d.Begin(fx.DC()));
    // A second Begin while drawing is refused and leaves the first in force: the vectors below are
    // still drawn and a single End finishes.
    EXPECT_FALSE(d.Begin(fx.DC()));
    d.DrawVector(fx.DC(), KxVector(10, 10, 0), KxVector(20, 30, 0));
    // Length 0.1 is under the threshold of 0.5, so this becomes a point at its anchor and counts
    // as a null vector, not as an arrow.
    d.DrawVector(fx.DC(), KxVector(40, 40, 0), KxVector(0.1f, 0, 0));
    d.End(fx.DC());
  });
  ASSERT_EQ(1, r.Count(pxtest::FeedbackPrimitive::LINE));
  const std::vector<pxtest::FeedbackVertex> line = r.Vertices(pxtest::FeedbackPrimitive::LINE);
  EXPECT_NEAR(10, line[0].x, 0.01f);
  EXPECT_NEAR(10, line[0].y, 0.01f);
  // The tip is anchor plus vector: 10 + 20 and 10 + 30.
  EXPECT_NEAR(30, line[1].x, 0.01f);
  EXPECT_NEAR(40, line[1].y, 0.01f);
  ASSERT_EQ(1, r.Count(pxtest::FeedbackPrimitive::POINT));
  EXPECT_NEAR(40, r.Vertices(pxtest::FeedbackPrimitive::POINT)[0].x, 0.01f);
  EXPECT_EQ(1, d.GetNumArrowsDrawn());
  EXPECT_EQ(1, d.GetNumNullVectors());
  EXPECT_FALSE(d.IsDrawing());

  // With heads the line gains its head at the tip; 3D arrows draw lit polygons.
  d.ConfigureStyle(false, 1, true, 1.0f, 1, fx.DC());
  const pxtest::FeedbackRecord headed = pxtest::RecordFeedback([&] {
    ASSERT_TRUE(d.Begin(fx.DC()));
    d.DrawVector(fx.DC(), KxVector(10, 10, 0), KxVector(40, 0, 0));
    d.End(fx.DC());
  });
  // The head may arrive as lines or as filled polygons, so the two counts are added; the shaft
  // alone would give 1.
  EXPECT_GT(headed.Count(pxtest::FeedbackPrimitive::LINE) +
                headed.Count(pxtest::FeedbackPrimitive::POLYGON),
            1);
  d.ConfigureStyle(true, 1, true, 1.0f, 1, fx.DC());
  const pxtest::FeedbackRecord solid = pxtest::RecordFeedback([&] {
    ASSERT_TRUE(d.Begin(fx.DC()));
    d.DrawVector(fx.DC(), KxVector(10, 10, 0), KxVector(40, 0, 0));
    d.End(fx.DC());
  });
  EXPECT_GT(solid.Count(pxtest::FeedbackPrimitive::POLYGON), 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

}  // namespace
