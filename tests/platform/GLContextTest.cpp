/*
 * Draws and reads back pixels without a window, then tests the lower-level display calls that such
 * drawing needs. With those calls the order is fixed: initialise the display, choose a config,
 * create a p-buffer and a context from the same config index, make them current, and release them
 * before destroying them. The last error, the p-buffer limit and the forced failure outlive a
 * single call, so a test that sets a hook also resets it.
 */
#include "platform/GLContext.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace {

// Pixel at (x, y), y counted from the bottom.
const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
  // Rows are packed without padding, four bytes a pixel: (5, 5) at width 64 starts at byte (5 * 64
  // + 5) * 4 = 1300. Nothing is range-checked, and the pointer is good only while the vector keeps
  // its storage.
  return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}

TEST(OffscreenGL, ClearsAndDrawsThroughDisplayList)
{
  platform::OffscreenGLContext gl;
  ASSERT_TRUE(gl.Create(64, 48)) << gl.ErrorText();
  EXPECT_EQ(gl.Width(), 64);

  // The GL calls act on the current context and nothing here makes one current, so Create must
  // have done it.
  glViewport(0, 0, 64, 48);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel with y upwards, so vertex coordinates and Pixel coordinates agree.
  glOrtho(0, 64, 0, 48, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // A red triangle covering the lower-left half, compiled into a display list.
  GLuint list = glGenLists(1);
  ASSERT_NE(list, 0u);
  // GL_COMPILE only records: nothing is drawn until glCallList, so a red pixel proves that the
  // list was replayed, colour included.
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
  // GL keeps an error until it is read, so one check after glEnd covers the whole sequence.
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(gl.ReadPixels(rgba));
  ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
  // The slanted edge is x/64 + y/48 = 1. This point gives about 0.18 and the outside one about
  // 1.85, both far enough from the edge that rounding in the rasteriser cannot matter.
  const uint8_t* inside = Pixel(rgba, 64, 5, 5);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 0);
  const uint8_t* outside = Pixel(rgba, 64, 60, 44);
  EXPECT_EQ(outside[0], 0);
  EXPECT_EQ(outside[2], 255);
}

TEST(OffscreenGL, RejectsBadSizeAndResolvesEntryPoints)
{
  platform::OffscreenGLContext gl;
  EXPECT_FALSE(gl.Create(0, 10));
  EXPECT_FALSE(gl.ErrorText().empty());
  EXPECT_FALSE(gl.IsValid());
  // A static call, made here although the object above never got a context.
  EXPECT_NE(platform::OffscreenGLContext::GetProcAddress("glGenBuffers"), nullptr);
}

}  // namespace

namespace {

TEST(GLDisplay, ConfigsPbufferContextAndRelease)
{
  ASSERT_TRUE(platform::GLInitializeDisplay());
  const auto& configs = platform::GLGetConfigs();
  ASSERT_FALSE(configs.empty());
  const int index = platform::GLChooseConfig(24, 24, false, true);
  // A negative index means that no config fits; otherwise it indexes the list and is what the
  // create calls take.
  ASSERT_GE(index, 0);
  const platform::GLConfigInfo& c = configs[static_cast<size_t>(index)];
  EXPECT_TRUE(c.pbuffer);
  EXPECT_TRUE(c.opengl);
  EXPECT_EQ(c.red, 8);  // an exact fit rather than the deeper configs EGL lists first
  EXPECT_GE(c.depth, 24);

  unsigned error = 0;
  void* surface = platform::GLCreatePbuffer(index, 20, 10, false, &error);
  ASSERT_NE(surface, nullptr) << error;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::GLQuerySurfaceSize(surface, &w, &h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  void* context = platform::GLCreateContext(index, &error);
  ASSERT_NE(context, nullptr) << error;
  ASSERT_TRUE(platform::GLMakeCurrent(surface, context));
  EXPECT_EQ(platform::GLCurrentContext(), context);
  // Released first, because EGL puts off destroying a context or surface while it is current.
  ASSERT_TRUE(platform::GLMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(platform::GLCurrentContext(), nullptr);
  platform::GLDestroyContext(context);
  platform::GLDestroySurface(surface);
}

TEST(GLDisplay, BadRequestsAndTestHooks)
{
  ASSERT_TRUE(platform::GLInitializeDisplay());
  unsigned error = 0;
  EXPECT_EQ(platform::GLCreatePbuffer(-1, 4, 4, false, &error), nullptr);
  EXPECT_NE(error, 0u);
  // Handing the code out through the pointer did not use up the stored one.
  EXPECT_NE(platform::GLLastError(), 0u);
  EXPECT_EQ(platform::GLLastError(), 0x3000u);  // read once, then EGL_SUCCESS again
  EXPECT_EQ(platform::GLCreateContext(1 << 20, &error), nullptr);
  const int index = platform::GLChooseConfig(24, 24, false, true);
  EXPECT_EQ(platform::GLCreatePbuffer(index, 0, 4, false, &error), nullptr);

  // A "largest" p-buffer request is cut to the test limit; a plain one is not.
  platform::GLSetPbufferLimitForTest(8, 8);
  void* cut = platform::GLCreatePbuffer(index, 16, 4, true, &error);
  void* exact = platform::GLCreatePbuffer(index, 16, 4, false, &error);
  // Reset before the first ASSERT that could leave the test, so that later tests do not inherit
  // the limit.
  platform::GLSetPbufferLimitForTest(0, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(platform::GLQuerySurfaceSize(cut, &w, &h));
  EXPECT_EQ(w, 8);
  // Each side is limited by itself: 16 by 4 becomes 8 by 4, not a proportional 8 by 2.
  EXPECT_EQ(h, 4);
  ASSERT_TRUE(platform::GLQuerySurfaceSize(exact, &w, &h));
  EXPECT_EQ(w, 16);
  platform::GLDestroySurface(cut);
  platform::GLDestroySurface(exact);

  platform::GLForceDisplayFailureForTest(true);
  // EXPECT rather than ASSERT, so that a failure here still reaches the line that switches the
  // forced failure off.
  EXPECT_FALSE(platform::GLInitializeDisplay(&error));
  EXPECT_TRUE(platform::GLGetConfigs().empty());
  platform::GLForceDisplayFailureForTest(false);
  EXPECT_TRUE(platform::GLInitializeDisplay());
}

// The software answer is what the renderer of a real context says of itself, and asking
// leaves the caller's context current.
TEST(GLDisplay, SoftwareRendererAgreesWithTheContextsRenderer)
{
  ASSERT_TRUE(platform::GLInitializeDisplay());
  const int index = platform::GLChooseConfig(24, 24, false, true);
  ASSERT_GE(index, 0);
  unsigned error = 0;
  void* surface = platform::GLCreatePbuffer(index, 4, 4, false, &error);
  void* context = platform::GLCreateContext(index, &error);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(platform::GLMakeCurrent(surface, context));
  // glGetString gives null without a current context, so this must follow GLMakeCurrent.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  const std::string name(renderer);
  bool software = false;
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    software = software || name.find(word) != std::string::npos;
  // The renderer's name is printed on failure, which shows at once when the word list above lacks
  // it.
  EXPECT_EQ(platform::GLIsSoftwareRenderer(), software) << name;
  EXPECT_EQ(platform::GLCurrentContext(), context);
  EXPECT_TRUE(platform::GLMakeCurrent(nullptr, nullptr));
  platform::GLDestroyContext(context);
  platform::GLDestroySurface(surface);
}

}  // namespace
