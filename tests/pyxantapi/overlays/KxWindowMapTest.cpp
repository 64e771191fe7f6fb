// The pixel/world mapping of the plots: per-pixel factors, conversion between two maps
// through window pixels, and what applying a map does to GL.
#include <gtest/gtest.h>

#include "KxDrawContext.h"
#include "KxWindowMap.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

TEST(KxWindowMapTest, PerPixelFactorsFollowEveryChange)
{
  KxWindowMap map;
  EXPECT_EQ(map.GetXPerPixel(), 0.0f);
  map.SetWindow(0, 10, -4, 4);
  EXPECT_EQ(map.GetXPerPixel(), 0.0f);  // no pixels yet
  const int size[2] = {20, 16};
  map.SetSize(size);
  EXPECT_FLOAT_EQ(map.GetXPerPixel(), 0.5f);
  EXPECT_FLOAT_EQ(map.GetYPerPixel(), 0.5f);
  map.SetWindow(0, 40, 0, 4);
  EXPECT_FLOAT_EQ(map.GetXPerPixel(), 2.0f);
  EXPECT_FLOAT_EQ(map.GetYPerPixel(), 0.25f);
  map.SetSize(0, 16);
  EXPECT_EQ(map.GetXPerPixel(), 0.0f);

  map.Clear();
  EXPECT_EQ(map.GetSize()[1], 0);
  EXPECT_EQ(map.GetYPerPixel(), 0.0f);
}

TEST(KxWindowMapTest, MapFromGoesThroughWindowPixels)
{
  // A data map over pixels 110..310 x 60..160 showing x 0..100, y -1..1, inside a plot
  // map whose world is pixels from its corner at (100, 50).
  KxWindowMap data, plot;
  data.SetOrigin(110, 60);
  data.SetSize(200, 100);
  data.SetWindow(0, 100, -1, 1);
  plot.SetOrigin(100, 50);
  plot.SetSize(300, 200);
  plot.SetWindow(0, 300, 0, 200);

  KxVector2D p = plot.MapFrom(50, 0, data);
  EXPECT_FLOAT_EQ(p.x, 110.0f);  // pixel 210 of the window
  EXPECT_FLOAT_EQ(p.y, 60.0f);
  p = data.MapFrom(110, 60, plot);
  EXPECT_FLOAT_EQ(p.x, 50.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);

  // A map without pixels gives nothing to go through.
  KxWindowMap empty;
  p = plot.MapFrom(5, 5, empty);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  KxWindowMap flat = data;
  flat.SetSize(200, 0);
  p = plot.MapFrom(50, 0, flat);
  EXPECT_FLOAT_EQ(p.x, 110.0f);
  EXPECT_EQ(p.y, 0.0f);
}

TEST(KxWindowMapTest, ApplySetsViewportAndProjection)
{
  pxtest::DrawContextFixture fixture;
  if (!fixture.Attach(64, 64)) GTEST_SKIP() << "no off-screen GL context";
  KxWindowMap map;
  map.SetOrigin(8, 4);
  map.SetSize(32, 16);
  map.SetWindow(-1, 3, 10, 20);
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
