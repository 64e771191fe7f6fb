// The flip-book on the off-screen context: setup and its refusals, stamps and dirty
// flags, recording a frame and replaying it pixel for pixel, and the corner lamp.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxFlipbookAnimation.h"
#include "KxFrameBufferObject.h"
#include "KxOGLExtensions.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

const int kFlipW = 40, kFlipH = 30;

class KxFlipbookAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_gl.Create(kFlipW, kFlipH)) GTEST_SKIP() << "no off-screen GL context";
    if (!KxFlipbookAnimation::CanUse(RC())) GTEST_SKIP() << "no frame-buffer objects";
  }
  void TearDown() override { m_flipbook.Release(RC()); }
  KxRenderContext* RC() { return &m_gl.Context(); }
  // A scene that differs per frame: a coloured rectangle whose place depends on i.
  static void DrawScene(int i)
  {
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(200, uint8_t(40 * i), 90);
    glRectf(-0.8f + 0.2f * float(i), -0.5f, 0.3f, 0.7f);
  }
  pxtest::GLTestContext m_gl;
  KxFlipbookAnimation m_flipbook;
};

TEST_F(KxFlipbookAnimationTest, SetupSizesAndRefusals)
{
  ASSERT_TRUE(m_flipbook.Setup(RC(), 3, kFlipW, kFlipH));
  EXPECT_TRUE(m_flipbook.IsEnabled());
  EXPECT_EQ(m_flipbook.GetNumFrames(), 3);
  const GLuint first = m_flipbook.GetTexture(0)->GetName();
  // The same count and size keeps the textures and marks them dirty.
  ASSERT_TRUE(m_flipbook.SetFrameDirty(0, false));
  ASSERT_TRUE(m_flipbook.Setup(RC(), 3, kFlipW, kFlipH));
  EXPECT_EQ(m_flipbook.GetTexture(0)->GetName(), first);
  EXPECT_TRUE(m_flipbook.IsFrameDirty(0));
  // Locked, another size is ignored; unlocked it rebuilds.
  m_flipbook.SetSizeLocked(true);
  EXPECT_TRUE(m_flipbook.Resize(RC(), 20, 20));
  EXPECT_EQ(m_flipbook.GetWidth(), kFlipW);
  EXPECT_EQ(m_flipbook.GetTexture(0)->GetName(), first);
  m_flipbook.SetSizeLocked(false);
  EXPECT_TRUE(m_flipbook.Resize(RC(), 20, 16));
  EXPECT_EQ(m_flipbook.GetHeight(), 16);
  EXPECT_EQ(m_flipbook.GetNumFrames(), 3);
  EXPECT_TRUE(m_flipbook.SetNumFrames(RC(), 5));
  EXPECT_EQ(m_flipbook.GetNumFrames(), 5);
  EXPECT_TRUE(m_flipbook.SetNumFrames(RC(), 0));
  EXPECT_EQ(m_flipbook.GetNumFrames(), 0);
  EXPECT_FALSE(m_flipbook.IsEnabled());
  EXPECT_FALSE(m_flipbook.SetFrameDirty(0, true));
  // A size the driver cannot hold leaves it empty and off.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  EXPECT_FALSE(m_flipbook.Setup(RC(), 2, largest * 2, 8));
  EXPECT_EQ(m_flipbook.GetNumFrames(), 0);
  EXPECT_FALSE(m_flipbook.IsEnabled());
  // Without frame-buffer objects it cannot be used.
  pxtest::GLTestContext plain;
  ASSERT_TRUE(plain.Create(8, 8));
  plain.Context().GetExtensions()->Reset();
  EXPECT_FALSE(KxFlipbookAnimation::CanUse(&plain.Context()));
  EXPECT_FALSE(m_flipbook.SetEnabled(&plain.Context(), true));
  EXPECT_FALSE(KxFlipbookAnimation::CanUse(nullptr));
  ASSERT_TRUE(RC()->MakeCurrent());
}

TEST_F(KxFlipbookAnimationTest, RecordAndReplay)
{
  ASSERT_TRUE(m_flipbook.Setup(RC(), 3, kFlipW, kFlipH));
  EXPECT_FALSE(m_flipbook.BeginFrame(RC(), 3, 1));
  EXPECT_FALSE(m_flipbook.EndFrame(RC(), false));
  std::vector<std::vector<uint8_t>> direct;
  for (int i = 0; i < 3; i++) {
    DrawScene(i);
    direct.push_back(m_gl.ReadPixels());
  }
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(m_flipbook.BeginFrame(RC(), i, 7 + i));
    EXPECT_TRUE(m_flipbook.IsRendering());
    DrawScene(i);
    ASSERT_TRUE(m_flipbook.EndFrame(RC(), false));
    EXPECT_FALSE(m_flipbook.IsRendering());
  }
  // Stamps: valid for the stamp it was drawn with and older ones, not for newer.
  EXPECT_TRUE(m_flipbook.IsFrameValid(2, 9));
  EXPECT_TRUE(m_flipbook.IsFrameValid(2, 8));
  EXPECT_FALSE(m_flipbook.IsFrameValid(2, 10));
  EXPECT_FALSE(m_flipbook.IsFrameValid(5, 0));
  // Replayed without the lamp, each frame equals drawing it.
  for (int i = 0; i < 3; i++) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(m_flipbook.DrawFrame(RC(), i, false));
    EXPECT_EQ(m_gl.ReadPixels(), direct[size_t(i)]) << i;
  }
  // An aborted frame stays dirty.
  ASSERT_TRUE(m_flipbook.BeginFrame(RC(), 1, 20));
  ASSERT_TRUE(m_flipbook.AbortFrame(RC()));
  EXPECT_TRUE(m_flipbook.IsFrameDirty(1));
  EXPECT_FALSE(m_flipbook.IsFrameValid(1, 0));
}

TEST_F(KxFlipbookAnimationTest, LampBlinks)
{
  ASSERT_TRUE(m_flipbook.Setup(RC(), 2, kFlipW, kFlipH));
  for (int i = 0; i < 2; i++) {
    ASSERT_TRUE(m_flipbook.BeginFrame(RC(), i, 1));
    DrawScene(0);
    ASSERT_TRUE(m_flipbook.EndFrame(RC(), false));
  }
  auto lampPixel = [&](int frame) {
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(m_flipbook.DrawFrame(RC(), frame, true));
    const std::vector<uint8_t> pixels = m_gl.ReadPixels();
    // The lamp's centre: 19 pixels in from the top right corner plus half its size.
    const uint8_t* p =
        pxtest::GLTestContext::Pixel(pixels, kFlipW, kFlipW - 19 + 10, kFlipH - 19 + 4);
    return std::vector<uint8_t>(p, p + 3);
  };
  const std::vector<uint8_t> bright = lampPixel(0), dark = lampPixel(1);
  EXPECT_NE(bright, dark);
  EXPECT_GT(bright[0], dark[0]);
  // Outside the disc the lamp is fully transparent.
  const unsigned char* image = KxFlipbookAnimation::GetLampImage(true);
  EXPECT_EQ(image[3], 0);
  EXPECT_EQ(image[4 * (7 * 14 + 7) + 3], 221);
}

}  // namespace
