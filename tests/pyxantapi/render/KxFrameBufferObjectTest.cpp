// Render targets on the off-screen context: drawing through a frame buffer into a
// texture and back onto the screen, the remembered bindings, and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxFrameBufferObject.h"
#include "KxOGLExtensions.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

const int kTargetSize = 32;

class KxFrameBufferObjectTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_gl.Create(kTargetSize, kTargetSize)) GTEST_SKIP() << "no off-screen GL context";
    if (!KxFrameBufferObject::IsSupported(RC())) GTEST_SKIP() << "no frame-buffer objects";
  }
  KxRenderContext* RC() { return &m_gl.Context(); }
  static GLuint Bound(GLenum which)
  {
    GLint v = 0;
    glGetIntegerv(which, &v);
    return GLuint(v);
  }
  // Four coloured quadrants over the viewport.
  static void DrawPattern()
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int q = 0; q < 4; q++) {
      const float x = q % 2 ? 0.0f : -1.0f, y = q / 2 ? 0.0f : -1.0f;
      glColor3fv(colours[q]);
      glRectf(x, y, x + 1, y + 1);
    }
  }
  pxtest::GLTestContext m_gl;
};

TEST_F(KxFrameBufferObjectTest, DrawIntoATextureAndBack)
{
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawPattern();
  const std::vector<uint8_t> direct = m_gl.ReadPixels();

  KxFrameBufferObject fbo;
  KxRenderBufferObject depth;
  KxFlipbookAnimTexture texture;
  KxTextureParameters parameters;
  parameters.minFilter = parameters.magFilter = GL_NEAREST;
  ASSERT_TRUE(fbo.Create(RC()));
  ASSERT_TRUE(texture.Create(kTargetSize, kTargetSize, parameters));
  EXPECT_TRUE(texture.IsCreated());
  EXPECT_TRUE(texture.IsDirty());
  EXPECT_EQ(texture.GetWidth(), kTargetSize);
  EXPECT_EQ(Bound(GL_TEXTURE_BINDING_2D), 0u);  // the binding before Create is back
  ASSERT_TRUE(fbo.Bind(RC()));
  ASSERT_TRUE(depth.CreateDepthStorage(RC(), kTargetSize, kTargetSize));
  ASSERT_TRUE(fbo.AttachDepthBuffer(RC(), depth));
  ASSERT_TRUE(fbo.AttachColorTexture(RC(), texture));
  EXPECT_TRUE(fbo.IsBound());  // attaching to a bound frame buffer keeps it bound
  glViewport(0, 0, kTargetSize, kTargetSize);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawPattern();
  ASSERT_TRUE(fbo.Unbind(RC(), true));
  EXPECT_FALSE(fbo.IsBound());

  // The texture as a screen quad gives the same pixels.
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  ASSERT_TRUE(texture.Bind());
  EXPECT_TRUE(texture.IsBound());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  texture.Unbind(false);
  glDisable(GL_TEXTURE_2D);
  EXPECT_EQ(m_gl.ReadPixels(), direct);

  EXPECT_TRUE(texture.Delete());
  EXPECT_EQ(texture.GetName(), 0u);
  EXPECT_FALSE(texture.IsCreated());
  EXPECT_TRUE(depth.Release(RC()));
  EXPECT_TRUE(fbo.Release(RC()));
  EXPECT_EQ(fbo.GetName(), 0u);
}

TEST_F(KxFrameBufferObjectTest, RememberedBindings)
{
  KxFrameBufferObject a, b;
  ASSERT_TRUE(a.Create(RC()) && b.Create(RC()));
  ASSERT_TRUE(a.Bind(RC()));
  ASSERT_TRUE(b.Bind(RC()));
  ASSERT_TRUE(b.Bind(RC()));  // already bound: the remembered one (a) stays
  ASSERT_TRUE(b.Unbind(RC(), true));
  EXPECT_EQ(Bound(GL_FRAMEBUFFER_BINDING_EXT), a.GetName());
  // Attaching to an unbound frame buffer leaves the binding as it was.
  KxFlipbookAnimTexture texture;
  ASSERT_TRUE(texture.Create(8, 8, KxTextureParameters()));
  ASSERT_TRUE(b.AttachColorTexture(RC(), texture));
  EXPECT_EQ(Bound(GL_FRAMEBUFFER_BINDING_EXT), a.GetName());
  ASSERT_TRUE(a.Unbind(RC(), false));
  EXPECT_EQ(Bound(GL_FRAMEBUFFER_BINDING_EXT), 0u);
  // Textures: Bind remembers the one bound before; Unbind(true) brings it back.
  KxFlipbookAnimTexture other;
  ASSERT_TRUE(other.Create(8, 8, KxTextureParameters()));
  other.Bind();
  texture.Bind();
  texture.Unbind(true);
  EXPECT_EQ(Bound(GL_TEXTURE_BINDING_2D), other.GetName());
  other.Unbind(false);
  texture.Delete();
  other.Delete();
  a.Release(RC());
  b.Release(RC());
}

TEST_F(KxFrameBufferObjectTest, Refusals)
{
  // A size the driver cannot hold is refused before a name is made.
  KxFlipbookAnimTexture huge;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  EXPECT_FALSE(KxFlipbookAnimTexture::CanCreate(largest * 2, largest * 2, KxTextureParameters()));
  EXPECT_FALSE(huge.Create(largest * 2, largest * 2, KxTextureParameters()));
  EXPECT_EQ(huge.GetName(), 0u);
  EXPECT_FALSE(huge.Create(0, 8, KxTextureParameters()));
  // Without a context or without support every frame-buffer operation fails, but
  // releasing what has no name succeeds.
  KxFrameBufferObject fbo;
  KxRenderBufferObject depth;
  EXPECT_FALSE(fbo.Create(nullptr));
  EXPECT_TRUE(fbo.Release(nullptr));
  EXPECT_TRUE(depth.Release(nullptr));
  EXPECT_FALSE(depth.CreateDepthStorage(nullptr, 8, 8));
  pxtest::GLTestContext plain;
  ASSERT_TRUE(plain.Create(8, 8));
  plain.Context().GetExtensions()->Reset();
  EXPECT_FALSE(KxFrameBufferObject::IsSupported(&plain.Context()));
  EXPECT_FALSE(fbo.Create(&plain.Context()));
  EXPECT_FALSE(fbo.Unbind(&plain.Context(), true));
  EXPECT_TRUE(fbo.Release(&plain.Context()));
}

}  // namespace
