/*
 * Checks render contexts: comparing versions, creating and destroying bitmap and p-buffer
 * contexts, the error codes of refusals, and which context is current on each thread. The version
 * test needs no GL, since it uses a stub whose version is set by hand; the others create real
 * off-screen contexts. Drawing follows one path: make the context current, clear with GL, then
 * read the pixels back. The current context and two platform test switches outlive a single test,
 * so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "KxArray.h"
#include "KxOGLExtensions.h"
#include "KxPixelFormat.h"
#include "KxRenderContextWin.h"
#include "platform/GLContext.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

// A context whose version is set by hand, for the version comparison alone.
class FixedVersionContext : public KxRenderContext {
 public:
  FixedVersionContext(int major, int minor)
  {
    // The version is written straight into the inherited members, so no GL call is needed. The
    // overrides below only make the class concrete.
    m_majorVersion = major;
    m_minorVersion = minor;
  }
  bool IsValid() const override { return false; }
  void Destroy() override {}
  bool MakeCurrent() override { return false; }
  void ReleaseCurrent() override {}
  bool IsCurrent() const override { return false; }
  void SwapBuffers(bool) override {}
  KxWindowHandle GetWindowHandle() const override { return nullptr; }
  KxDeviceContext GetDeviceContext() const override { return nullptr; }
  bool IsUsable() const override { return false; }
};

TEST(KxRenderContext, VersionAtLeast)
{
  // The minor number counts only when the major numbers are equal: 4.5 satisfies 3.9 although 5 is
  // less than 9, but it does not satisfy 4.6.
  struct Case {
    int major, minor;
    unsigned askMajor, askMinor;
    bool expected;
  } cases[] = {{2, 0, 1, 5, true},  {1, 5, 1, 5, true}, {1, 4, 1, 5, false},
               {4, 5, 4, 6, false}, {4, 5, 3, 9, true}, {1, 0, 2, 0, false}};
  for (const Case& c : cases) {
    FixedVersionContext context(c.major, c.minor);
    EXPECT_EQ(context.IsVersionAtLeast(c.askMajor, c.askMinor), c.expected)
        << c.major << "." << c.minor << " vs " << c.askMajor << "." << c.askMinor;
  }
  FixedVersionContext fresh(1, 0);
  EXPECT_TRUE(fresh.GetAutoDelete());
  // The extensions object exists before any GL context does; only its loading comes later, so
  // callers need to check IsLoaded and not the pointer.
  ASSERT_NE(fresh.GetExtensions(), nullptr);
  EXPECT_FALSE(fresh.GetExtensions()->IsLoaded());
}

class KxRenderContextGL : public ::testing::Test {
 protected:
  void TearDown() override
  {
    // TearDown also runs after a failed ASSERT, so a forced display failure or a p-buffer limit
    // cannot spill over into the next test.
    KxReleaseCurrentRenderContext();
    platform::GLSetPbufferLimitForTest(0, 0);
    platform::GLForceDisplayFailureForTest(false);
  }
};

TEST_F(KxRenderContextGL, BitmapContextDrawsAndReportsItself)
{
  pxtest::GLTestContext gl;
  // This helper leaves its context current, which is why GL can be called below without
  // MakeCurrent. KxRenderContextWin::Create, used in the later tests, does not.
  ASSERT_TRUE(gl.Create(32, 16));
  KxRenderContextWin& rc = gl.Context();
  EXPECT_TRUE(rc.IsValid());
  EXPECT_TRUE(rc.IsUsable());
  EXPECT_TRUE(rc.IsOffscreen());
  EXPECT_FALSE(rc.IsDoubleBuffered());
  EXPECT_FALSE(rc.IsStereo());
  EXPECT_FALSE(rc.UsesPBuffer());
  EXPECT_EQ(rc.GetWindowHandle(), nullptr);
  EXPECT_GT(rc.GetPixelFormatNumber(), 0);
  EXPECT_TRUE(rc.IsVersionAtLeast(2, 0));  // Mesa compatibility profile
  int w = 0, h = 0;
  ASSERT_TRUE(rc.GetSurfaceSize(&w, &h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  KxStringArray words;
  rc.GetExtensionList(words);
  bool hasFbo = false;
  // Whether the extension exists depends on the driver, so the test demands only that the word
  // list and IsFBOSupported agree.
  for (int i = 0; i < words.GetCount(); i++)
    hasFbo = hasFbo || words[i].CompareNoCase(KxString("GL_EXT_framebuffer_object")) == 0;
  EXPECT_EQ(hasFbo, KxOGLExtensions::IsFBOSupported(rc.GetExtensions()));

  // A green square on black at a known place.
  glViewport(0, 0, 32, 16);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // glClear obeys the scissor box, so it can draw a rectangle without matrices or shaders. Columns
  // 4 to 4 + 6 - 1 = 9 and rows 2 to 2 + 5 - 1 = 6 turn green, the inclusive bounds expected
  // below.
  glScissor(4, 2, 6, 5);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // The context has a single buffer, so the picture must still be readable after this call.
  rc.SwapBuffers(true);
  const std::vector<uint8_t> rgba = gl.ReadPixels();
  const uint8_t black[3] = {0, 0, 0};
  const pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(rgba, 32, 16, black);
  EXPECT_EQ(box.x0, 4);
  EXPECT_EQ(box.y0, 2);
  EXPECT_EQ(box.x1, 9);
  EXPECT_EQ(box.y1, 6);
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, 32, 5, 3)[1], 255);
}

TEST_F(KxRenderContextGL, CreationRulesAndErrors)
{
  KxRenderContextWin rc;
  EXPECT_FALSE(rc.IsValid());
  // A context that was never created cannot become current, and this refusal is recorded as an
  // error.
  EXPECT_FALSE(rc.MakeCurrent());
  EXPECT_EQ(rc.GetErrorCode(true), KX_ERR_RENDER_CONTEXT_CURRENT);

  struct Size {
    int w, h;
  } bad[] = {{0, 4}, {4, 0}, {-1, 4}};
  // Both ways of creation check the size, and the code is cleared each time so that every refusal
  // has to record its own.
  for (const Size& s : bad) {
    EXPECT_FALSE(rc.Create(s.w, s.h, 24, 24));
    EXPECT_EQ(rc.GetErrorCode(true), KX_ERR_PARAM_RANGE);
    EXPECT_FALSE(rc.CreatePBuffer(s.w, s.h));
    EXPECT_EQ(rc.GetErrorCode(true), KX_ERR_PARAM_RANGE);
  }
  // The size is valid here, so the failure comes from choosing a pixel format and has a different
  // code.
  EXPECT_FALSE(rc.Create(4, 4, 100000));
  EXPECT_EQ(rc.GetErrorCode(true), KX_ERR_SET_PIXEL_FORMAT);

  // Without a display: 1905, and the context can be created once the display is back.
  platform::GLForceDisplayFailureForTest(true);
  EXPECT_FALSE(rc.Create(4, 4, 24, 24));
  EXPECT_EQ(rc.GetErrorCode(true), KX_ERR_OFFSCREEN_CONTEXT_CREATE);
  EXPECT_FALSE(rc.IsValid());
  platform::GLForceDisplayFailureForTest(false);
  ASSERT_TRUE(rc.Create(4, 4, 24, 24));
  EXPECT_FALSE(rc.IsCurrent());  // creation leaves it released

  // A second Create on a valid context changes nothing and records nothing.
  const int format = rc.GetPixelFormatNumber();
  // The size differs from the existing 4 x 4, so a context that was silently rebuilt would not
  // pass as the old one.
  EXPECT_FALSE(rc.Create(8, 8, 24, 24));
  EXPECT_FALSE(rc.CreatePBuffer(8, 8));
  EXPECT_FALSE(rc.HasError());
  EXPECT_EQ(rc.GetPixelFormatNumber(), format);

  // Destroy, then create again.
  rc.Destroy();
  EXPECT_FALSE(rc.IsValid());
  EXPECT_EQ(rc.GetDeviceContext(), nullptr);
  EXPECT_TRUE(rc.Create(4, 4, 24, 24));
}

TEST_F(KxRenderContextGL, CurrentContextPerThread)
{
  KxRenderContextWin a, b;
  ASSERT_TRUE(a.Create(4, 4, 24, 24));
  ASSERT_TRUE(b.Create(4, 4, 24, 24));
  EXPECT_EQ(KxGetCurrentRenderContext(), nullptr);

  ASSERT_TRUE(a.MakeCurrent());
  EXPECT_TRUE(a.IsCurrent());
  EXPECT_TRUE(a.MakeCurrent());  // already current: nothing to do
  b.ReleaseCurrent();            // not current: changes nothing
  EXPECT_TRUE(a.IsCurrent());

  ASSERT_TRUE(b.MakeCurrent());  // releases a
  EXPECT_FALSE(a.IsCurrent());
  EXPECT_TRUE(b.IsCurrent());
  EXPECT_EQ(KxGetCurrentRenderContext(), &b);

  // Another thread starts with none and keeps its own.
  KxRenderContext* seen = &b;
  bool madeCurrent = false, stillB = false;
  std::thread other([&] {
    seen = KxGetCurrentRenderContext();
    // A GL context can be current on one thread at a time. This works because making b current has
    // already released a on the main thread.
    madeCurrent = a.MakeCurrent();
    stillB = KxGetCurrentRenderContext() == &a;
    // The thread gives a up before it ends, so that a is not left bound to a finished thread.
    KxReleaseCurrentRenderContext();
  });
  // The results are written through references, so they may be read only after the join.
  other.join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_TRUE(madeCurrent);
  EXPECT_TRUE(stillB);
  EXPECT_EQ(KxGetCurrentRenderContext(), &b);

  // Destroying the current context releases it: nothing stays bound to a dead surface.
  b.Destroy();
  EXPECT_EQ(KxGetCurrentRenderContext(), nullptr);
  // The library's record and the platform's own binding are separate, and both must be empty.
  EXPECT_EQ(platform::GLCurrentContext(), nullptr);
  KxReleaseCurrentRenderContext();  // with none current: nothing happens
}

TEST_F(KxRenderContextGL, PBufferOfRequestedSize)
{
  KxRenderContextWin rc;
  // The message is evaluated only when the check fails, so the error record is not touched after a
  // success.
  ASSERT_TRUE(rc.CreatePBuffer(40, 24)) << ~rc.GetErrorRecord()->GetText();
  EXPECT_TRUE(rc.UsesPBuffer());
  EXPECT_TRUE(rc.IsOffscreen());
  EXPECT_FALSE(rc.IsCurrent());
  EXPECT_FALSE(rc.IsDoubleBuffered());
  int w = 0, h = 0;
  ASSERT_TRUE(rc.GetSurfaceSize(&w, &h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 24);
  int colour = 0, depth = 0;
  ASSERT_TRUE(KxDescribePixelFormat(rc.GetDeviceContext(), rc.GetPixelFormatNumber(), &depth,
                                    &colour, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(colour, 24);
  EXPECT_GE(depth, 24);
  ASSERT_TRUE(rc.MakeCurrent());
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t pixel[4] = {};
  // This is the last pixel of a 40 x 24 surface, so reading red there confirms that the drawable
  // area reaches its full size.
  glReadPixels(39, 23, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  rc.Destroy();
  EXPECT_FALSE(rc.IsValid());
  EXPECT_FALSE(rc.UsesPBuffer());
}

TEST_F(KxRenderContextGL, SmallerPBufferIsRefused)
{
  platform::GLSetPbufferLimitForTest(32, 32);
  KxRenderContextWin rc;
  // Only the width exceeds the limit. The creation must compare the size it received with the one
  // requested, and fail instead of handing out a smaller surface.
  EXPECT_FALSE(rc.CreatePBuffer(64, 16));
  ASSERT_NE(rc.GetErrorRecord(), nullptr);
  EXPECT_EQ(rc.GetErrorCode(), KX_ERR_RENDER_CONTEXT_CREATE);
  EXPECT_NE(rc.GetErrorRecord()->GetMessage().Find(
                KxString("Created p-buffer dimensions differ from requested.")),
            -1);
  EXPECT_FALSE(rc.IsValid());
  EXPECT_EQ(platform::GLCurrentContext(), nullptr);
  // Retry within the limit works.
  rc.ClearError();
  // A width equal to the limit is accepted, and the failed attempt has left the object reusable.
  EXPECT_TRUE(rc.CreatePBuffer(32, 16));
}

}  // namespace
