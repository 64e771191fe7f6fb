// Box drawing and projection through the draw context, checked on pixels of an
// off-screen context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxOrientedBox.h"
#include "platform/GLContext.h"

namespace {

const int kBoxViewSize = 64;

class KxBoxDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Without a context the tests are skipped, not failed.
    if (!m_gl.Create(kBoxViewSize, kBoxViewSize) || !m_gl.MakeCurrent())
      GTEST_SKIP() << "no off-screen GL context: " << m_gl.ErrorText();
    glViewport(0, 0, kBoxViewSize, kBoxViewSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With this projection x lands on pixel (x + 1) * 32, so -0.5 and 0.5 give 16 and 48, and z =
    // 0 lies halfway through the depth range.
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The draw context takes over the viewport and matrices set above, so these calls must come
    // after them.
    m_dc.ReadViewport();
    m_dc.CaptureProjectionMatrix();
    m_dc.CaptureMatrices();
  }

  // Must follow each drawing: ColourNear and IsBlack look at the copy in m_pixels, not at the
  // context.
  void Read()
  {
    glFinish();
    ASSERT_TRUE(m_gl.ReadPixels(m_pixels));
  }
  // Whether a pixel of exactly this colour lies within two pixels of (x, y).
  bool ColourNear(int x, int y, uint8_t r, uint8_t g, uint8_t b) const
  {
    for (int dy = -2; dy <= 2; dy++)
      for (int dx = -2; dx <= 2; dx++) {
        int px = x + dx, py = y + dy;
        // Points near the border have neighbours outside the image, which would index past the
        // rows or the buffer.
        if (px < 0 || py < 0 || px >= kBoxViewSize || py >= kBoxViewSize) continue;
        const uint8_t* p = &m_pixels[4 * (py * kBoxViewSize + px)];
        if (p[0] == r && p[1] == g && p[2] == b) return true;
      }
    return false;
  }
  bool IsBlack(int x, int y) const
  {
    const uint8_t* p = &m_pixels[4 * (y * kBoxViewSize + x)];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }

  platform::OffscreenGLContext m_gl;
  KxDrawContext m_dc;
  std::vector<uint8_t> m_pixels;
};

// The unit box spans pixels 16..48 on each screen axis.
TEST_F(KxBoxDrawTest, EdgesAreColouredByAxis)
{
  // Seen straight along z, the front and back faces coincide and the z edges shrink to the
  // corners, so the checks use the middles of the sides.
  KxBoundingBox box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  box.Draw(&m_dc, false, false, nullptr);
  Read();
  EXPECT_TRUE(ColourNear(32, 16, 255, 0, 0));  // x edges run across the screen
  EXPECT_TRUE(ColourNear(32, 48, 255, 0, 0));
  EXPECT_TRUE(ColourNear(16, 32, 0, 255, 0));  // y edges up the screen
  EXPECT_TRUE(ColourNear(48, 32, 0, 255, 0));
  EXPECT_TRUE(IsBlack(32, 32));

  // Turned about y, the z edges run across the screen.
  glClear(GL_COLOR_BUFFER_BIT);
  // The quarter turn lays the z axis across the screen and points the x edges at the viewer; the y
  // edges stay where they were.
  glRotatef(90, 0, 1, 0);
  box.Draw(&m_dc, false, false, nullptr);
  Read();
  EXPECT_TRUE(ColourNear(32, 16, 0, 0, 255));
  EXPECT_TRUE(ColourNear(16, 32, 0, 255, 0));
}

TEST_F(KxBoxDrawTest, GivenColourAndSolidFaces)
{
  const unsigned char yellow[3] = {255, 255, 0};
  KxBoundingBox box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  box.Draw(&m_dc, false, true, yellow);  // labels need no fonts to leave the edges intact
  Read();
  EXPECT_TRUE(ColourNear(32, 16, 255, 255, 0));
  EXPECT_TRUE(ColourNear(16, 32, 255, 255, 0));

  glClear(GL_COLOR_BUFFER_BIT);
  // With no colour passed, the solid faces take the current GL colour.
  glColor3ub(0, 0, 255);
  box.Draw(&m_dc, true, false, nullptr);
  Read();
  EXPECT_TRUE(ColourNear(32, 32, 0, 0, 255));
  EXPECT_TRUE(IsBlack(4, 4));

  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(0, 255, 0);
  box.DrawFaces();
  KxOrientedBox oriented;
  oriented.SetFromPoints(KxVector(-0.8f, -0.8f, -0.8f), KxVector(0.8f, 0.8f, 0.8f));
  glColor3ub(255, 0, 0);
  // Only the outline is drawn, so the green centre survives although this box is larger.
  oriented.Draw(false);
  Read();
  EXPECT_TRUE(ColourNear(32, 32, 0, 255, 0));
  EXPECT_TRUE(ColourNear(32, 6, 255, 0, 0));  // the outline at y = -0.8
}

TEST_F(KxBoxDrawTest, ProjectionAndPixelArea)
{
  int pixel[2] = {0, 0};
  double depth = -1;
  // This x projects to pixel 10.6, which must round to 11 where truncation would give 10.
  ASSERT_TRUE(m_dc.ProjectPoint(KxVector(10.6f / 32 - 1, 0, 0), pixel, &depth));
  EXPECT_EQ(11, pixel[0]);
  EXPECT_EQ(32, pixel[1]);
  EXPECT_NEAR(0.5, depth, 1e-6);
  // Pixel -0.7 must answer 0; adding a half and truncating gives that, rounding to the nearest
  // would give -1.
  ASSERT_TRUE(m_dc.ProjectPoint(KxVector(-0.7f / 32 - 1, 0, 0), pixel, nullptr));
  EXPECT_EQ(0, pixel[0]);
  // The pixel would be about 3.2e10, more than an int holds.
  EXPECT_FALSE(m_dc.ProjectPoint(KxVector(1e9f, 0, 0), pixel, nullptr));
  EXPECT_EQ(kBoxViewSize, m_dc.GetWindowSize().first);

  const float nearPlane[4] = {0, 0, -1, 5};  // in front of z = 5
  int area = 0;
  ASSERT_TRUE(KxBoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f)
                  .GetProjectedArea(&m_dc, nearPlane, &area));
  // Both end pixels count: 16 to 48 is 33 pixels a side.
  EXPECT_EQ(33 * 33, area);
  // Both corners fall on pixel 32, and an area that small still counts as one pixel.
  ASSERT_TRUE(KxBoundingBox(0.001f, 0.001f, 0, 0.002f, 0.002f, 0)
                  .GetProjectedArea(&m_dc, nearPlane, &area));
  EXPECT_EQ(1, area);
  // At z = 6 the plane gives 5 - 6 = -1, so the whole box lies on its negative side and there is
  // no area to report.
  EXPECT_FALSE(KxBoundingBox(0, 0, 6, 1, 1, 7).GetProjectedArea(&m_dc, nearPlane, &area));
}

}  // namespace
