// Window render contexts over the installed window-surface factory: refused without a
// window or a factory, a failing factory, and a context that draws, swaps and lets go
// only through its surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxRenderContextWin.h"
#include "KxWindowSurface.h"

namespace {

// Replaces the real window surface by one that logs its calls, so that the tests can compare
// exactly what a render context asks of it and in which order. The factory stores the request it
// receives and returns a new surface, which the context then owns. Log, request and installed
// factory are global: SetUp empties the log and TearDown removes the factory, so each test starts
// without one.
std::vector<std::string> g_kxwst_calls;
KxWindowSurfaceRequest g_kxwst_request;

class RecordingSurface : public KxWindowSurface {
 public:
  // Logging the deletion lets a test see it after the context, and the surface with it, is gone.
  ~RecordingSurface() override { g_kxwst_calls.push_back("delete"); }
  bool MakeCurrent() override
  {
    g_kxwst_calls.push_back("current");
    return true;
  }
  void DoneCurrent() override { g_kxwst_calls.push_back("done"); }
  void SwapBuffers() override { g_kxwst_calls.push_back("swap"); }
  bool GetSize(int* width, int* height) const override
  {
    *width = 64;
    *height = 32;
    return true;
  }
  // Answers from the latest request, so the context's own answer shows that the flag went through
  // the factory and back.
  bool IsDoubleBuffered() const override { return g_kxwst_request.doubleBuffer; }
  bool IsStereo() const override { return false; }
  int GetDepthBits() const override { return 24; }
  int GetColorBits() const override { return 32; }
  bool IsSoftware() const override { return true; }
  // No entry point is ever found, yet the context below must still report itself usable.
  void* GetProcAddress(const char*) override { return nullptr; }
};

KxWindowSurface* kxwst_Make(KxWindowHandle, const KxWindowSurfaceRequest& request, KxString*)
{
  g_kxwst_request = request;
  return new RecordingSurface;
}

KxWindowSurface* kxwst_Fail(KxWindowHandle, const KxWindowSurfaceRequest&, KxString* error)
{
  *error = KxString("no GL here");
  return nullptr;
}

class WindowSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { g_kxwst_calls.clear(); }
  void TearDown() override { KxSetWindowSurfaceFactory(nullptr); }
  // A made-up handle that only has to be non-null; the factories here ignore it.
  KxWindowHandle window = reinterpret_cast<KxWindowHandle>(0x10);
};

TEST_F(WindowSurfaceTest, RefusedWithoutWindowOrFactoryAndWhenTheFactoryFails)
{
  KxRenderContextWin context;
  // No factory is installed yet, so this fails even with a window.
  EXPECT_FALSE(context.Create(window, 24, 32, true, false, false));
  EXPECT_EQ(KX_ERR_DEVICE_CONTEXT, context.GetErrorCode(true));
  KxSetWindowSurfaceFactory(kxwst_Make);
  EXPECT_FALSE(context.Create(nullptr, 24, 32, true, false, false));
  EXPECT_EQ(KX_ERR_DEVICE_CONTEXT, context.GetErrorCode(true));
  KxSetWindowSurfaceFactory(kxwst_Fail);
  // With a window and a factory present, the error is a different one: creation failed, not the
  // device context.
  EXPECT_FALSE(context.Create(window, 24, 32, true, false, false));
  EXPECT_EQ(KX_ERR_RENDER_CONTEXT_CREATE, context.GetErrorCode(true));
  EXPECT_FALSE(context.IsValid());
}

TEST_F(WindowSurfaceTest, TheContextDrawsSwapsAndLetsGoThroughItsSurface)
{
  KxSetWindowSurfaceFactory(kxwst_Make);
  {
    // The inner block ends the context's life before the last checks, which look at what its
    // destructor did.
    KxRenderContextWin context;
    ASSERT_TRUE(context.Create(window, 16, 32, true, true, false));
    EXPECT_EQ(16, g_kxwst_request.depthBits);
    EXPECT_TRUE(g_kxwst_request.software);
    EXPECT_TRUE(context.IsValid());
    EXPECT_TRUE(context.IsUsable());
    EXPECT_FALSE(context.IsOffscreen());
    EXPECT_TRUE(context.IsDoubleBuffered());
    // Level 0 goes with a surface that calls itself software.
    EXPECT_EQ(0, context.GetHardwareLevel());
    EXPECT_EQ(window, context.GetWindowHandle());
    int width = 0, height = 0;
    EXPECT_TRUE(context.GetSurfaceSize(&width, &height));
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
    // Made current once at creation to read the driver, then let go.
    EXPECT_EQ((std::vector<std::string>{"current", "done"}), g_kxwst_calls);
    EXPECT_FALSE(context.Create(window, 24, 32, true, false, false));  // already made
    // The log is emptied before each stage, so every comparison covers just the calls made since.
    g_kxwst_calls.clear();
    ASSERT_TRUE(context.MakeCurrent());
    EXPECT_TRUE(context.MakeCurrent());  // current already: no second call
    context.SwapBuffers(false);
    EXPECT_EQ((std::vector<std::string>{"current", "swap"}), g_kxwst_calls);
    g_kxwst_calls.clear();
  }
  // The context's end releases it and deletes the surface.
  EXPECT_EQ((std::vector<std::string>{"done", "delete"}), g_kxwst_calls);
  // The global current context must not go on pointing at the destroyed one.
  EXPECT_EQ(nullptr, KxGetCurrentRenderContext());
}

}  // namespace
