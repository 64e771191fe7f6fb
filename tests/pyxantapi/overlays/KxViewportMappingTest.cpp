// The pixel/world mapping of the plots: scales that follow every change, conversion
// between two mappings through window pixels (guarded against mappings without pixels),
// and what applying a mapping does to GL.
#include "KxViewportMapping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KxDrawContext.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

void KxvpmtExpectFields(const KxViewportMapping& m, int x0, int y0, int width, int height,
                        float xmin, float xmax, float ymin, float ymax, float xscale, float yscale)
{
  EXPECT_EQ(KxIntCoord2D(x0, y0), m.GetOrigin());
  EXPECT_EQ(KxIntCoord2D(width, height), m.GetSize());
  float w[4] = {9, 9, 9, 9};
  m.GetWorldRange(w[0], w[1], w[2], w[3]);
  EXPECT_EQ(xmin, w[0]);
  EXPECT_EQ(xmax, w[1]);
  EXPECT_EQ(ymin, w[2]);
  EXPECT_EQ(ymax, w[3]);
  EXPECT_FLOAT_EQ(xscale, m.GetScale().x);
  EXPECT_FLOAT_EQ(yscale, m.GetScale().y);
}

TEST(KxViewportMappingTest, ScalesFollowEveryChange)
{
  KxViewportMapping map;
  KxvpmtExpectFields(map, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  map.SetWorldRange(0, 10, -4, 4);
  KxvpmtExpectFields(map, 0, 0, 0, 0, 0, 10, -4, 4, 0, 0);  // no pixels yet
  map.SetSize(KxIntCoord2D(20, 16));
  KxvpmtExpectFields(map, 0, 0, 20, 16, 0, 10, -4, 4, 0.5f, 0.5f);
  map.SetOrigin(KxIntCoord2D(3, -7));
  map.SetWorldRange(0, 40, 4, 0);  // a reversed range gives a negative scale
  KxvpmtExpectFields(map, 3, -7, 20, 16, 0, 40, 4, 0, 2.0f, -0.25f);
  map.SetSize(KxIntCoord2D(0, 16));
  KxvpmtExpectFields(map, 3, -7, 0, 16, 0, 40, 4, 0, 0.0f, -0.25f);

  const KxViewportMapping copy = map;
  KxvpmtExpectFields(copy, 3, -7, 0, 16, 0, 40, 4, 0, 0.0f, -0.25f);
  map.Clear();
  KxvpmtExpectFields(map, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(KxViewportMappingTest, MapFromGoesThroughWindowPixels)
{
  // A data mapping over pixels 110..310 x 60..160 showing x 0..100, y -1..1, inside a
  // plot mapping whose world is pixels from its corner at (100, 50).
  KxViewportMapping data, plot;
  data.SetOrigin(KxIntCoord2D(110, 60));
  data.SetSize(KxIntCoord2D(200, 100));
  data.SetWorldRange(0, 100, -1, 1);
  plot.SetOrigin(KxIntCoord2D(100, 50));
  plot.SetSize(KxIntCoord2D(300, 200));
  plot.SetWorldRange(0, 300, 0, 200);
  // The same rectangles set in another order.
  KxViewportMapping same;
  same.SetWorldRange(0, 100, -1, 1);
  same.SetSize(KxIntCoord2D(200, 100));
  same.SetOrigin(KxIntCoord2D(110, 60));

  KxViewportMapping flat = data;
  flat.SetSize(KxIntCoord2D(200, 0));
  KxViewportMapping empty;
  const struct {
    const char* what;
    const KxViewportMapping& to;
    const KxViewportMapping& from;
    float x, y;
    float expectedX, expectedY;
  } cases[] = {
      {"data into plot", plot, data, 50, 0, 110, 60},  // pixel (210, 110) of the window
      {"plot into data", data, plot, 110, 60, 50, 0},
      {"data corner", plot, data, 100, 1, 210, 110},
      {"equal world and origin", same, data, 37.5f, -0.25f, 37.5f, -0.25f},
      {"no pixels in y", plot, flat, 50, 0, 110, 0},
      {"no pixels at all", plot, empty, 5, 5, 0, 0},
  };
  for (const auto& c : cases) {
    const KxVector2D p = c.to.MapFrom(c.x, c.y, c.from);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.what;
    EXPECT_FLOAT_EQ(c.expectedX, p.x) << c.what;
    EXPECT_FLOAT_EQ(c.expectedY, p.y) << c.what;
  }
}

TEST(KxViewportMappingTest, ApplySetsViewportAndProjection)
{
  pxtest::DrawContextFixture fixture;
  if (!fixture.Attach(64, 64)) GTEST_SKIP() << "no off-screen GL context";
  KxViewportMapping map;
  EXPECT_FALSE(map.Apply(nullptr));
  map.SetOrigin(KxIntCoord2D(8, 4));
  map.SetSize(KxIntCoord2D(32, 16));
  map.SetWorldRange(-1, 3, 10, 20);
  ASSERT_TRUE(map.Apply(&fixture.DC()));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 8);
  EXPECT_EQ(viewport[1], 4);
  EXPECT_EQ(viewport[2], 32);
  EXPECT_EQ(viewport[3], 16);
  // The world rectangle fills the pixels: its corners land on the viewport's.
  KxRect window;
  fixture.DC().GetProjectionWindow(&window);
  EXPECT_EQ(window.x0, -1.0f);
  EXPECT_EQ(window.y1, 20.0f);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(255, 255, 255);
  glBegin(GL_QUADS);
  glVertex2f(-1, 10);
  glVertex2f(3, 10);
  glVertex2f(3, 20);
  glVertex2f(-1, 20);
  glEnd();
  const uint8_t black[3] = {0, 0, 0};
  const pxtest::PixelBox box =
      pxtest::GLTestContext::NonBackgroundBox(fixture.GL().ReadPixels(), 64, 64, black);
  EXPECT_EQ(box.x0, 8);
  EXPECT_EQ(box.x1, 39);
  EXPECT_EQ(box.y0, 4);
  EXPECT_EQ(box.y1, 19);
}

}  // namespace
