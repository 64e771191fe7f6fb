// Distance and angle measurements: what is drawn for defined and undefined points, the
// label texts, the arc's slices and the dashed copy that shows through the model.
#include <gtest/gtest.h>

#include <cmath>

#include "KxLabelDrawer.h"
#include "KxMeasureDraw.h"
#include "KxVector.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

using pxtest::FeedbackPrimitive;
using pxtest::FeedbackRecord;
using pxtest::RecordFeedback;

class KxMeasureDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(100, 100)) GTEST_SKIP() << "no off-screen GL context";
    DC().SetViewport(0, 0, 100, 100, 1);
    DC().SetProjection(-10, 10, false, KxRect(-5, -5, 5, 5), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DC().CaptureProjectionMatrix();
    DC().CaptureMatrices();
    DC().ClearQueuedLabels();
  }
  KxDrawContext& DC() { return m_fixture.DC(); }
  KxLabelDrawer& Labels() { return *DC().GetLabelDrawer(); }
  pxtest::DrawContextFixture m_fixture;
};

TEST_F(KxMeasureDrawTest, DistanceParts)
{
  KxDistanceDrawStyle style;
  style.drawLabel = true;
  const KxVector a(0, 0, 0), b(3, 4, 0);
  KxVector undefined;
  undefined.SetUndefined();
  // Both points: two marker spheres, the line, a label at the midpoint.
  FeedbackRecord r = RecordFeedback([&] { KxDrawDistanceMeasure(&DC(), a, b, style); });
  EXPECT_GT(r.Triangles(), 0);
  EXPECT_EQ(r.Count(FeedbackPrimitive::LINE), 1);
  ASSERT_EQ(Labels().GetNumLabels(), 1);
  EXPECT_EQ(Narrow(Labels().GetLabel(0)->GetText()), "5");
  EXPECT_NEAR(Labels().GetLabel(0)->GetPosition().x, 1.5f, 1e-6f);
  const int bothSpheres = r.Triangles();
  // An undefined end: the start marker only; no line, no label.
  DC().ClearQueuedLabels();
  r = RecordFeedback([&] { KxDrawDistanceMeasure(&DC(), a, undefined, style); });
  EXPECT_EQ(r.Triangles() * 2, bothSpheres);
  EXPECT_EQ(r.Count(FeedbackPrimitive::LINE), 0);
  EXPECT_EQ(Labels().GetNumLabels(), 0);
  // Texts: prefix, the number or the style's text, postfix.
  struct Case {
    const char16_t *prefix, *text, *postfix;
    const char* shown;
  } cases[] = {{u"d = ", u"", u" mm", "d = 5 mm"}, {u"<", u"gap", u">", "<gap>"}};
  for (const Case& c : cases) {
    DC().ClearQueuedLabels();
    style.prefix = KxString(c.prefix);
    style.text = KxString(c.text);
    style.postfix = KxString(c.postfix);
    style.forceDisplay = true;
    KxDrawDistanceMeasure(&DC(), a, b, style);
    ASSERT_EQ(Labels().GetNumLabels(), 1);
    EXPECT_EQ(Narrow(Labels().GetLabel(0)->GetText()), c.shown);
    EXPECT_TRUE(Labels().GetLabel(0)->GetStyle().alwaysShow);
  }
  // Force display draws the line twice and gives the depth switches back as they were.
  DC().SetDepthTest(true);
  DC().SetDepthMask(true);
  style.drawMarkers = false;
  r = RecordFeedback([&] { KxDrawDistanceMeasure(&DC(), a, b, style); });
  EXPECT_EQ(r.Count(FeedbackPrimitive::LINE), 2);
  EXPECT_EQ(DC().GetSwitchState(KX_DS_DEPTH_TEST), 1);
  EXPECT_EQ(DC().GetSwitchState(KX_DS_DEPTH_MASK), 1);
  EXPECT_EQ(DC().GetLineStipple(), 0);
  DC().ClearQueuedLabels();
}

TEST_F(KxMeasureDrawTest, AngleLabelAndArc)
{
  KxAngleDrawStyle style;
  style.drawMarkers = false;
  style.prefix = KxString(u"a=");
  style.postfix = KxString(u" deg");
  EXPECT_EQ(Narrow(KxAngleMeasureText(style, 3.1415927f / 2.0f)), "a=90.000 deg");
  style.showInDegrees = false;
  EXPECT_EQ(Narrow(KxAngleMeasureText(style, 1.0f)), "a=1.000 deg");
  EXPECT_EQ(KxAngleMeasureArcSlices(3.1415927f / 2.0f), 25);
  EXPECT_EQ(KxAngleMeasureArcSlices(1.0f / 17.0f), 0);
  style.showInDegrees = true;
  // A right angle: legs as one strip of two segments, the arc, the label on the bisector
  // at a third of the shorter leg.
  const KxVector start(4, 0, 0), centre(0, 0, 0), end(0, 2, 0);
  FeedbackRecord r = RecordFeedback([&] { KxDrawAngleMeasure(&DC(), start, centre, end, style); });
  EXPECT_GE(r.Count(FeedbackPrimitive::LINE), 2 + 25);
  ASSERT_EQ(Labels().GetNumLabels(), 1);
  const KxVector at = Labels().GetLabel(0)->GetPosition();
  const float a = 2.0f * 33.33f / 100.0f;
  EXPECT_NEAR(at.x, a / std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(at.y, a / std::sqrt(2.0f), 1e-4f);
  // The arc lies at radius a between the legs.
  style.drawLine = false;
  style.drawLabel = false;
  r = RecordFeedback([&] { KxDrawAngleMeasure(&DC(), start, centre, end, style); });
  ASSERT_GT(r.Count(FeedbackPrimitive::LINE), 0);
  for (const auto& v : r.Vertices(FeedbackPrimitive::LINE)) {
    const float x = (v.x - 50.0f) / 10.0f, y = (v.y - 50.0f) / 10.0f;
    EXPECT_NEAR(std::sqrt(x * x + y * y), a, 1e-3f);
    EXPECT_GE(x, -1e-3f);
    EXPECT_GE(y, -1e-3f);
  }
  // A tiny angle has no visible arc.
  r = RecordFeedback(
      [&] { KxDrawAngleMeasure(&DC(), KxVector(4, 0, 0), centre, KxVector(4, 0.1f, 0), style); });
  EXPECT_EQ(r.Count(FeedbackPrimitive::LINE), 0);
  DC().ClearQueuedLabels();
}

TEST_F(KxMeasureDrawTest, ForcedLineShowsDashedBehindTheModel)
{
  DC().SetDepthTest(true);
  DC().SetDepthMask(true);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // An opaque quad in front of the right half of the line (larger z is nearer).
  DC().SetLighting(false);
  glColor3ub(0, 0, 255);
  glBegin(GL_QUADS);
  glVertex3f(0, -1, 1);
  glVertex3f(5, -1, 1);
  glVertex3f(5, 1, 1);
  glVertex3f(0, 1, 1);
  glEnd();
  KxDistanceDrawStyle style;
  style.drawMarkers = false;
  style.forceDisplay = true;
  KxDrawDistanceMeasure(&DC(), KxVector(-4, 0, 0), KxVector(4, 0, 0), style);
  const auto pixels = m_fixture.GL().ReadPixels();
  int leftLine = 0, rightLine = 0, rightQuad = 0;
  // The line runs along the border of rows 49 and 50: it lands in one of them.
  auto white = [&](int x) {
    return pxtest::GLTestContext::Pixel(pixels, 100, x, 49)[0] > 200 ||
           pxtest::GLTestContext::Pixel(pixels, 100, x, 50)[0] > 200;
  };
  for (int x = 12; x < 45; x++) leftLine += white(x);
  for (int x = 55; x < 88; x++) {
    rightLine += white(x);
    const uint8_t* p = pxtest::GLTestContext::Pixel(pixels, 100, x, 49);
    rightQuad += p[2] > 200 && p[0] < 50;
  }
  // In front solid; behind the quad only the dashes.
  EXPECT_EQ(leftLine, 33);
  EXPECT_GT(rightLine, 8);
  EXPECT_LT(rightLine, 30);
  EXPECT_GT(rightQuad, 5);
}

}  // namespace
