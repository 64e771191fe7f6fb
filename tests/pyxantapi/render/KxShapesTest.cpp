// Shapes checked through what they send to GL (feedback mode) and what they leave in
// pixels, in an orthographic view of [-2, 2]^2 on 200 x 200 pixels (50 pixels a unit).
#include <gtest/gtest.h>

#include <cmath>

#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "pyxantapi/FontTestSupport.h"
#include "KxBitmapFont.h"
#include "KxBoundingBox.h"
#include "KxLabelDrawer.h"
#include "KxShapes.h"
#include "KxString.h"
#include "KxVector.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

using pxtest::FeedbackPrimitive;
using pxtest::FeedbackRecord;
using pxtest::FeedbackVertex;
using pxtest::RecordFeedback;

class KxShapesTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(200, 200)) GTEST_SKIP() << "no off-screen GL context";
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  KxDrawContext& DC() { return m_fixture.DC(); }
  // Window coordinates back to the model (the view above is linear).
  static KxVector Model(const FeedbackVertex& v)
  {
    return KxVector(v.x / 50.0f - 2.0f, v.y / 50.0f - 2.0f, -(2.0f * v.z - 1.0f) * 10.0f);
  }
  // Pixels in a projection of one unit per pixel.
  void PixelProjection()
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 200, 0, 200, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  pxtest::PixelBox DrawnBox()
  {
    static const uint8_t black[3] = {0, 0, 0};
    return pxtest::GLTestContext::NonBackgroundBox(m_fixture.GL().ReadPixels(), 200, 200, black);
  }

  pxtest::DrawContextFixture m_fixture;
};

TEST_F(KxShapesTest, ArrowHeadStyles)
{
  const KxVector tail(0, 0, 0), tip(1, 0, 0);
  // Tip at window x 150, the base of a head of size 1 at 140.
  struct Case {
    int style;
    int triangles, lines;
    int atTip, atBase;  // polygon vertices at the tip and at the base
  } cases[] = {
      {1, 2, 0, 2, 4},     {101, 2, 0, 2, 4}, {999, 2, 0, 2, 4}, {2, 2, 0, 4, 2},
      {102, 2, 0, 4, 2},   {3, 4, 0, 2, 6},   {103, 4, 0, 2, 6}, {4, 0, 6, -1, -1},
      {105, 0, 1, -1, -1}, {0, 0, 0, 0, 0},   {5, 0, 0, 0, 0},   {106, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const FeedbackRecord r = RecordFeedback([&] { KxDrawArrowHead(tail, tip, 1.0f, c.style); });
    EXPECT_EQ(r.Triangles(), c.triangles) << c.style;
    EXPECT_EQ(r.Count(FeedbackPrimitive::LINE), c.lines) << c.style;
    if (c.atTip < 0) continue;
    int atTip = 0, atBase = 0;
    for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::POLYGON)) {
      atTip += std::fabs(v.x - 150.0f) < 0.01f;
      atBase += std::fabs(v.x - 140.0f) < 0.01f;
    }
    EXPECT_EQ(atTip, c.atTip) << c.style;
    EXPECT_EQ(atBase, c.atBase) << c.style;
  }
  // The width is 0.05 x length either side of the axis; nothing for a zero-length arrow.
  const FeedbackRecord head = RecordFeedback([&] { KxDrawArrowHead(tail, tip, 1.0f, 1); });
  float spread = 0;
  for (const FeedbackVertex& v : head.Vertices(FeedbackPrimitive::POLYGON))
    spread = std::fmax(spread, std::fabs(v.y - 100.0f));
  EXPECT_NEAR(spread, 2.5f, 1e-3f);
  EXPECT_TRUE(RecordFeedback([&] { KxDrawArrowHead(tip, tip, 1.0f, 1); }).primitives.empty());
}

TEST_F(KxShapesTest, ShapesBetweenPointsLieOnTheirAxis)
{
  // Along +z the fallback axis leaves the shape unturned; along -z it is turned over; any
  // other direction is reached by the two rotations.
  const KxVector ends[][2] = {{{0, 0, 0}, {0, 0, 1}},
                              {{0, 0, 0}, {0, 0, -1}},
                              {{-1, -0.5f, 0.2f}, {1, 1, -0.8f}},
                              {{0.5f, 0, 0}, {-0.5f, 0, 0}}};
  const float radius = 0.25f;
  for (const auto& e : ends) {
    const FeedbackRecord r = RecordFeedback(
        [&] { KxDrawCylinderBetween(e[0], e[1], radius, 12, true, nullptr, 0, 0, 0, 0); });
    ASSERT_EQ(r.Triangles(), 24);
    const KxVector axis = (e[1] - e[0]).GetNormalized();
    const float length = (e[1] - e[0]).Length();
    for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::POLYGON)) {
      const KxVector p = Model(v) - e[0];
      const float along = p.Dot(axis);
      EXPECT_NEAR((p - axis * along).Length(), radius, 1e-3f);
      EXPECT_TRUE(std::fabs(along) < 1e-3f || std::fabs(along - length) < 1e-3f) << along;
    }
  }
}

TEST_F(KxShapesTest, CylinderConeAndTubeSlicesAndCaps)
{
  const KxVector a(0, 0, 0), b(0, 0, 1);
  auto triangles = [&](auto draw) { return RecordFeedback(draw).Triangles(); };
  EXPECT_EQ(triangles([] { KxDrawCylinder(0.5f, 1, 8, false, nullptr, 0, 0, 0, 0); }), 16);
  // A flat cap is one fan of `slices` triangles at each end.
  EXPECT_EQ(triangles([] { KxDrawCylinder(0.5f, 1, 8, true, nullptr, 0, 0, 1, 1); }), 32);
  EXPECT_EQ(triangles([] { KxDrawCone(0.5f, 0, 1, 8, true, nullptr, 0, 0, 1, 0); }), 24);
  // Sphere caps reach past the ends by their radius.
  const FeedbackRecord spheres =
      RecordFeedback([] { KxDrawCylinder(0.5f, 1, 8, true, nullptr, 0, 0, 2, 2); });
  float zMin = 1e9f, zMax = -1e9f;
  for (const FeedbackVertex& v : spheres.Vertices(FeedbackPrimitive::POLYGON)) {
    zMin = std::fmin(zMin, Model(v).z);
    zMax = std::fmax(zMax, Model(v).z);
  }
  EXPECT_NEAR(zMin, -0.5f, 1e-3f);
  EXPECT_NEAR(zMax, 1.5f, 1e-3f);
  // A tube is two open cylinders; flat caps are rings between the radii.
  EXPECT_EQ(triangles([&] { KxDrawTube(a, b, 0.5f, 0.1f, 8, true, nullptr, 0, 0, 0, 0); }), 32);
  const FeedbackRecord tube =
      RecordFeedback([&] { KxDrawTube(a, b, 0.5f, 0.1f, 8, true, nullptr, 0, 0, 1, 1); });
  EXPECT_EQ(tube.Triangles(), 64);
  for (const FeedbackVertex& v : tube.Vertices(FeedbackPrimitive::POLYGON)) {
    const KxVector p = Model(v);
    const float r = std::sqrt(p.x * p.x + p.y * p.y);
    EXPECT_TRUE(std::fabs(r - 0.5f) < 1e-3f || std::fabs(r - 0.4f) < 1e-3f) << r;
  }
  // A solid arrow: shaft and head, the head's base twice the shaft's radius.
  const FeedbackRecord arrow =
      RecordFeedback([&] { KxDrawSolidArrow(a, b, 0.1f, 0.2f, 2.0f, 10, true, false); });
  EXPECT_EQ(arrow.Triangles(), 40);
  float widest = 0;
  for (const FeedbackVertex& v : arrow.Vertices(FeedbackPrimitive::POLYGON)) {
    const KxVector p = Model(v);
    widest = std::fmax(widest, std::sqrt(p.x * p.x + p.y * p.y));
  }
  EXPECT_NEAR(widest, 0.2f, 1e-3f);
}

TEST_F(KxShapesTest, BoxFacesAndOutline)
{
  const KxVector centre(0.5f, 0, 0), size(1, 2, 0.5f);
  const FeedbackRecord faces = RecordFeedback([&] { KxDrawBox(centre, size, true); });
  EXPECT_EQ(faces.Triangles(), 12);
  const FeedbackRecord outline = RecordFeedback([&] { KxDrawBox(centre, size, false); });
  EXPECT_EQ(outline.Count(FeedbackPrimitive::LINE), 12);
  for (const FeedbackVertex& v : outline.Vertices(FeedbackPrimitive::LINE)) {
    const KxVector p = Model(v);
    EXPECT_NEAR(std::fabs(p.x - 0.5f), 0.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(p.z), 0.25f, 1e-3f);
  }
  // Seen from +z with culling of back faces, exactly the +z face remains, as a whole.
  glEnable(GL_CULL_FACE);
  const FeedbackRecord front = RecordFeedback([&] { KxDrawBox(centre, size, true); });
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(front.Triangles(), 2);
  for (const FeedbackVertex& v : front.Vertices(FeedbackPrimitive::POLYGON))
    EXPECT_NEAR(Model(v).z, 0.25f, 1e-3f);
}

TEST_F(KxShapesTest, PlaneFrontAndBackColours)
{
  const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
  const KxVector centre(0, 0, 0);
  DC().SetLighting(true);
  for (int flip = 0; flip < 2; flip++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const KxVector normal(0, 0, flip ? -1.0f : 1.0f);
    KxDrawPlane(&DC(), centre, normal, nullptr, 2, 2, false, 1, true, red, blue, false);
    const auto pixels = m_fixture.GL().ReadPixels();
    const uint8_t* p = pxtest::GLTestContext::Pixel(pixels, 200, 100, 100);
    // Only the ambient light reaches the plane: the side facing the viewer shows its colour.
    if (flip == 0) {
      EXPECT_GT(p[0], 0);
      EXPECT_EQ(p[2], 0);
    } else {
      EXPECT_EQ(p[0], 0);
      EXPECT_GT(p[2], 0);
    }
  }
  // Not filled: an outline of four edges; with the normal arrow, a line and a head more.
  DC().SetLighting(false);
  const FeedbackRecord outline = RecordFeedback([&] {
    KxDrawPlane(&DC(), centre, KxVector(0, 0, 1), nullptr, 2, 1, true, 1, false, red, nullptr,
                false);
  });
  EXPECT_EQ(outline.Count(FeedbackPrimitive::LINE), 5);
  EXPECT_EQ(outline.Triangles(), 2);
}

TEST_F(KxShapesTest, PointMarkersInPixels)
{
  PixelProjection();
  KxMarkerStyle style;
  style.size = 5;  // c = 2
  style.rgb[0] = style.rgb[1] = style.rgb[2] = 255;
  for (int type = 0; type <= 11; type++) {
    glClear(GL_COLOR_BUFFER_BIT);
    style.type = type;
    KxDrawPointMarker(style, 100, 100, nullptr);
    const pxtest::PixelBox box = DrawnBox();
    if (type == 0 || type == 11) {
      EXPECT_TRUE(box.Empty()) << type;
      continue;
    }
    ASSERT_FALSE(box.Empty()) << type;
    if (type == 1) {
      // The filled square is exact: x - c .. x + c.
      EXPECT_EQ(box.x0, 98);
      EXPECT_EQ(box.x1, 102);
      EXPECT_EQ(box.y0, 98);
      EXPECT_EQ(box.y1, 102);
    }
    EXPECT_GE(box.x0, 97) << type;
    EXPECT_LE(box.x1, 103) << type;
    EXPECT_GE(box.y0, 97) << type;
    EXPECT_LE(box.y1, 103) << type;
  }
  // Letters, centred on the position.
  KxBitmapFont* font = DC().GetBitmapFont(0);
  ASSERT_NE(font, nullptr);
  glClear(GL_COLOR_BUFFER_BIT);
  style.type = 126;
  KxDrawPointMarker(style, 100, 100, font);
  const pxtest::PixelBox letters = DrawnBox();
  ASSERT_FALSE(letters.Empty());
  EXPECT_NEAR((letters.x0 + letters.x1) / 2.0, 100.0, 3.0);
  EXPECT_NEAR((letters.y0 + letters.y1) / 2.0, 100.0, 4.0);
  struct Letters {
    int type;
    const char* text;
  } table[] = {{100, "A"},  {125, "Z"},  {126, "AA"}, {127, "AB"}, {151, "AZ"},
               {152, "BA"}, {801, "ZZ"}, {99, ""},    {802, ""}};
  for (const Letters& l : table) EXPECT_EQ(Narrow(KxPointMarkerLetters(l.type)), l.text) << l.type;
}

TEST_F(KxShapesTest, TickLabels)
{
  KxLabelDrawer* drawer = DC().GetLabelDrawer();
  ASSERT_NE(drawer, nullptr);
  const unsigned char white[3] = {255, 255, 255};
  const KxVector start(0, 0, 0), end(10, 0, 0);
  struct Case {
    float startValue;
    bool skipZero;
    const char* format;
    std::vector<std::string> texts;
  } cases[] = {
      {0, false, "%g", {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}},
      {0, true, "%g", {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}},
      {0.5f, false, "%g", {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10"}},
      {-2,
       true,
       "%.1f",
       {" -2.0", " -1.0", " 1.0", " 2.0", " 3.0", " 4.0", " 5.0", " 6.0", " 7.0"}},
      {0, false, "%s", {}},
  };
  for (const Case& c : cases) {
    DC().ClearQueuedLabels();
    EXPECT_TRUE(KxDrawTickLabels(&DC(), start, end, white, 10, c.startValue, KxString(c.format),
                                 c.skipZero));
    ASSERT_EQ(drawer->GetNumLabels(), int(c.texts.size())) << c.startValue << c.format;
    for (int i = 0; i < drawer->GetNumLabels(); i++) {
      const KxLabel* label = drawer->GetLabel(i);
      EXPECT_EQ(Narrow(label->GetText()), c.texts[size_t(i)]);
      // One length unit per value unit from the start value.
      const float value = std::strtof(c.texts[size_t(i)].c_str(), nullptr);
      EXPECT_NEAR(label->GetPosition().x, value - c.startValue, 1e-4f);
      EXPECT_FALSE(label->GetStyle().drawBackground);
      EXPECT_EQ(label->GetStyle().markerSize, 3);
      EXPECT_FLOAT_EQ(label->GetStyle().textColor[0], 1.0f);
    }
  }
  DC().ClearQueuedLabels();
  EXPECT_FALSE(KxDrawTickLabels(&DC(), start, start, white, 10, 0, KxString(u"%g"), false));
  EXPECT_EQ(drawer->GetNumLabels(), 0);
}

TEST_F(KxShapesTest, BoxAxisLabelsGoToTheLabelDrawer)
{
  DC().ClearQueuedLabels();
  KxBoundingBox box(KxVector(0, 0, 0), KxVector(10, 10, 10));
  box.Draw(&DC(), false, true, nullptr);
  KxLabelDrawer* drawer = DC().GetLabelDrawer();
  ASSERT_NE(drawer, nullptr);
  // Ten labels on each of the twelve edges, starting at the box's own coordinates.
  EXPECT_EQ(drawer->GetNumLabels(), 120);
  EXPECT_EQ(Narrow(drawer->GetLabel(0)->GetText()), " 0");
  DC().ClearQueuedLabels();
}

TEST_F(KxShapesTest, AxisArrowsQueueTheirLabels)
{
  const unsigned char red[3] = {255, 0, 0}, white[3] = {255, 255, 255};
  const KxString x(u"X");
  DC().ClearQueuedLabels();
  const FeedbackRecord r = RecordFeedback([&] {
    KxDrawAxisArrow(&DC(), KxVector(0, 0, 0), KxVector(2, 0, 0), 1.5f, 1.0f, red, white, &x, true,
                    3);
  });
  EXPECT_EQ(r.Count(FeedbackPrimitive::LINE), 1);
  EXPECT_EQ(r.Triangles(), 2);
  KxLabelDrawer* drawer = DC().GetLabelDrawer();
  ASSERT_GE(drawer->GetNumLabels(), 2);
  EXPECT_EQ(Narrow(drawer->GetLabel(0)->GetText()), "X");
  EXPECT_NEAR(drawer->GetLabel(0)->GetPosition().x, 1.5f, 1e-5f);
  EXPECT_FALSE(drawer->GetLabel(0)->GetStyle().showMarker);
  DC().ClearQueuedLabels();
}

}  // namespace
