// Stereo drawing of a whole view on the off-screen context: side-by-side output puts
// each eye into its half with the eye's offset, and a context without stereo buffers
// never has an eye buffer selected.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "KxDrawContext.h"
#include "KxNavigationHandler.h"
#include "KxSideBySideStereo.h"
#include "KxStereo.h"
#include "KxView.h"
#include "pyxantapi/GLTestSupport.h"
#include "ViewTestSupport.h"

namespace {

const int kStereoW = 201, kStereoH = 100;

// A red square on the plane of zero parallax (10 units from the eye) and a green one
// halfway to the eye, drawn with the view's camera.
class KxStereoTestFrameSet : public KxFrameSet {
 public:
  KxStereoTestFrameSet() : KxFrameSet(3) { AddFrame(new KxFrame(0)); }
  bool DrawFrame(KxDrawContext* dc, KxView*, const KxAnimationFrame*, bool, bool) override
  {
    dc->SetLighting(false);
    dc->SetTexturing(false);
    dc->SetDepthTest(false);
    glColor3ub(255, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-3, -1, 0);
    glVertex3f(-1, -1, 0);
    glVertex3f(-1, 1, 0);
    glVertex3f(-3, 1, 0);
    glColor3ub(0, 255, 0);
    glVertex3f(0.5f, -0.5f, 5);
    glVertex3f(1.5f, -0.5f, 5);
    glVertex3f(1.5f, 0.5f, 5);
    glVertex3f(0.5f, 0.5f, 5);
    glEnd();
    return true;
  }
};

// Left edge of the pixels of one pure colour within [x0, x1) on the middle row; -1 when
// there are none.
int kxviewstereotest_LeftEdge(const std::vector<uint8_t>& rgba, int x0, int x1, int channel)
{
  for (int x = x0; x < x1; x++) {
    const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kStereoW, x, kStereoH / 2);
    if (p[channel] == 255 && p[(channel + 1) % 3] == 0 && p[(channel + 2) % 3] == 0) return x;
  }
  return -1;
}

class KxViewStereoTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    context = new viewtest::LoggingContext(&log, "stereo");
    if (!context->Create(kStereoW, kStereoH, 24, 24)) {
      delete context;
      GTEST_SKIP() << "no off-screen GL context";
    }
    view.SetRenderContext(context);
    view.SetViewport(0, 0, kStereoW, kStereoH);
    view.SetPerspective(true, false);
    ASSERT_TRUE(view.SetFrustum(1.0f, 50.0f, KxRect(-0.5f, -0.25f, 0.5f, 0.25f)));
    ASSERT_TRUE(view.GetNavigationHandler()->SetLookAt(KxVector(0, 0, 10), KxVector(0, 0, 0),
                                                       KxVector(0, 1, 0)));
    frameSet = KxRefPtr<KxStereoTestFrameSet>(new KxStereoTestFrameSet);
    view.AddFrameSet(frameSet.get());
    view.SetCurrentFrameIndex(0, 0);
    KxStereo* stereo = view.GetViewSettings().GetStereo();
    ASSERT_NE(stereo, nullptr);
    stereo->SetFocusMode(0);
    stereo->SetFocalDistance(10.0f);
    stereo->SetSeparation(2.0f);
  }
  std::vector<uint8_t> Draw()
  {
    EXPECT_TRUE(view.Draw(true, false));
    std::vector<uint8_t> rgba(size_t(kStereoW) * kStereoH * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kStereoW, kStereoH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  viewtest::Log log;
  KxView view{1};
  viewtest::LoggingContext* context = nullptr;  // owned by the view
  KxRefPtr<KxStereoTestFrameSet> frameSet;
};

}  // namespace

TEST_F(KxViewStereoTest, SideBySideEyesAreShiftedInTheirHalves)
{
  // Mono first: the squares where the camera puts them.
  const std::vector<uint8_t> mono = Draw();
  const int monoRed = kxviewstereotest_LeftEdge(mono, 0, kStereoW, 0);
  const int monoGreen = kxviewstereotest_LeftEdge(mono, 0, kStereoW, 1);
  ASSERT_GE(monoRed, 0);
  ASSERT_GE(monoGreen, 0);

  KxDrawContext* dc = view.GetDrawContext();
  KxSideBySideStereo* sbs = dc->GetSideBySideStereo();
  if (!KxSideBySideStereo::IsPossible(context)) GTEST_SKIP() << "no frame-buffer objects";
  ASSERT_TRUE(sbs->SetActive(context, true));
  const std::vector<uint8_t> pair = Draw();
  int w = 0, h = 0;
  sbs->GetSize(&w, &h);
  EXPECT_EQ(w, kStereoW / 2);  // 100 of 201
  EXPECT_EQ(h, kStereoH);
  // The eye image is squeezed to half the width; zero parallax lands on the same
  // place in both halves, the nearer square shifts right for the left eye and left for
  // the right eye.
  const int half = kStereoW / 2;
  const int redL = kxviewstereotest_LeftEdge(pair, 0, half, 0);
  const int redR = kxviewstereotest_LeftEdge(pair, half, 2 * half, 0) - half;
  const int greenL = kxviewstereotest_LeftEdge(pair, 0, half, 1);
  const int greenR = kxviewstereotest_LeftEdge(pair, half, 2 * half, 1) - half;
  ASSERT_GE(redL, 0);
  ASSERT_GE(greenL, 0);
  EXPECT_LE(std::abs(redL - redR), 1);
  EXPECT_NEAR(redL, monoRed / 2, 1);
  EXPECT_GT(greenL, monoGreen / 2 + 1);
  EXPECT_LT(greenR, monoGreen / 2 - 1);

  // Separation 0: both eyes the same image.
  view.GetViewSettings().GetStereo()->SetSeparation(0.0f);
  const std::vector<uint8_t> same = Draw();
  // (The right half starts at 100.5 pixels of 201.)
  EXPECT_LE(std::abs(kxviewstereotest_LeftEdge(same, 0, half, 1) -
                     (kxviewstereotest_LeftEdge(same, half, 2 * half, 1) - half)),
            1);

  // A new window size rebuilds the eye targets on the next draw.
  view.SetViewport(0, 0, 120, 80);
  EXPECT_TRUE(view.Draw(true, false));
  sbs->GetSize(&w, &h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 80);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  EXPECT_EQ(bound, 0);

  // Switched off, the view draws mono again.
  ASSERT_TRUE(sbs->SetActive(context, false));
  view.SetViewport(0, 0, kStereoW, kStereoH);
  const std::vector<uint8_t> again = Draw();
  EXPECT_NEAR(kxviewstereotest_LeftEdge(again, 0, kStereoW, 1), monoGreen, 1);
}

TEST_F(KxViewStereoTest, NoEyeBufferOnAContextWithoutStereoBuffers)
{
  ASSERT_FALSE(context->IsStereo());
  view.GetViewSettings().GetStereo()->SetEnabled(true);
  // Stereo enabled on such a context still draws the mono image.
  const std::vector<uint8_t> mono = Draw();
  EXPECT_GE(kxviewstereotest_LeftEdge(mono, 0, kStereoW, 1), 0);
  KxDrawContext* dc = view.GetDrawContext();
  ASSERT_TRUE(dc->MakeCurrent());
  while (glGetError() != GL_NO_ERROR) {}
  GLint before = 0, during = 0, after = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &before);
  const KxStereo* stereo = view.GetViewSettings().GetStereo();
  KxStereoCamera camera;
  camera.nearDistance = 1.0f;
  camera.frustum = KxRect(-1, -1, 1, 1);
  EXPECT_TRUE(stereo->BeginEye(1, camera, dc, true));
  glGetIntegerv(GL_DRAW_BUFFER, &during);
  stereo->EndEye(dc);
  glGetIntegerv(GL_DRAW_BUFFER, &after);
  EXPECT_EQ(during, before);
  EXPECT_EQ(after, before);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The label names no eye there.
  KxStereo::DrawEyeLabel(dc);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
