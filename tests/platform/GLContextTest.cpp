#include "platform/GLContext.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace {

// Pixel at (x, y), y counted from the bottom.
const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}

TEST(OffscreenGL, ClearsAndDrawsThroughDisplayList) {
  platform::OffscreenGLContext gl;
  ASSERT_TRUE(gl.Create(64, 48)) << gl.ErrorText();
  EXPECT_EQ(gl.Width(), 64);

  glViewport(0, 0, 64, 48);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 48, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // A red triangle covering the lower-left half, compiled into a display list.
  GLuint list = glGenLists(1);
  ASSERT_NE(list, 0u);
  glNewList(list, GL_COMPILE);
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_TRIANGLES);
  glVertex2f(0, 0);
  glVertex2f(64, 0);
  glVertex2f(0, 48);
  glEnd();
  glEndList();
  glCallList(list);
  glDeleteLists(list, 1);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(gl.ReadPixels(rgba));
  ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
  const uint8_t* inside = Pixel(rgba, 64, 5, 5);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 0);
  const uint8_t* outside = Pixel(rgba, 64, 60, 44);
  EXPECT_EQ(outside[0], 0);
  EXPECT_EQ(outside[2], 255);
}

TEST(OffscreenGL, RejectsBadSizeAndResolvesEntryPoints) {
  platform::OffscreenGLContext gl;
  EXPECT_FALSE(gl.Create(0, 10));
  EXPECT_FALSE(gl.ErrorText().empty());
  EXPECT_FALSE(gl.IsValid());
  EXPECT_NE(platform::OffscreenGLContext::GetProcAddress("glGenBuffers"), nullptr);
}

}  // namespace
