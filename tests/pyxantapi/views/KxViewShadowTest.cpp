// A view's drop shadow on the off-screen context: the silhouette of the current frame's
// parts shows on the quad behind the model, and the clip planes of the shadow come and
// go in the frame set's clip-plane manager with the settings.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxAxisCross.h"
#include "KxClipPlaneManager.h"
#include "KxDropShadow.h"
#include "KxFrame.h"
#include "KxNavigationHandler.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "ViewTestSupport.h"
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

const int kShadowViewSize = 100;

// Draws nothing of the model itself, so that every pixel that is not background is
// the shadow's.
class KxShadowTestFrameSet : public KxFrameSet {
 public:
  KxShadowTestFrameSet() : KxFrameSet(5) {}
  bool DrawFrame(KxDrawContext*, KxView*, const KxAnimationFrame*, bool, bool) override
  {
    return true;
  }
};

class KxViewShadowTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    context = new viewtest::LoggingContext(&log, "shadow");
    if (!context->Create(kShadowViewSize, kShadowViewSize, 24, 24)) {
      delete context;
      GTEST_SKIP() << "no off-screen GL context";
    }
    view.SetRenderContext(context);
    view.SetViewport(0, 0, kShadowViewSize, kShadowViewSize);
    view.SetPerspective(true, false);
    ASSERT_TRUE(view.SetFrustum(1.0f, 50.0f, KxRect(-0.25f, -0.25f, 0.25f, 0.25f)));
    ASSERT_TRUE(view.GetNavigationHandler()->SetLookAt(KxVector(0.5f, 0.5f, 10),
                                                       KxVector(0.5f, 0.5f, 1), KxVector(0, 1, 0)));
    // The column of two unit hexahedra, 1 x 1 x 2, standing on z = 0.
    model = parttest::MakeTwoHexPart();
    frameSet = KxRefPtr<KxShadowTestFrameSet>(new KxShadowTestFrameSet);
    model.part->UpdateBoundingBoxes(true, true, true);
    KxFrame* frame = new KxFrame(0);
    frame->AddPart(model.part.release());
    frame->UpdateBoundingBox(true);
    frameSet->AddFrame(frame);
    frameSet->UpdateBoundingBoxes(true);
    view.AddFrameSet(frameSet.get());
    view.SetCurrentFrameIndex(0, 0);
    view.GetViewSettings().GetAxisCross().SetShowOrigin(false);
    view.GetViewSettings().GetAxisCross().SetShowFixed(false);
    shadow = view.GetViewSettings().GetDropShadow();
    ASSERT_NE(shadow, nullptr);
    // Seen from above along z the column is its unit square; the shadow lies on the
    // plane z = -r / 2 behind it, facing the viewer.
    shadow->SetType(KxDropShadow::kFollowModel);
    shadow->SetMethod(KxDropShadow::kReadBack);
  }
  std::vector<uint8_t> Draw()
  {
    EXPECT_TRUE(view.Draw(true, false));
    std::vector<uint8_t> rgba(size_t(kShadowViewSize) * kShadowViewSize * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kShadowViewSize, kShadowViewSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
  const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kShadowViewSize, x, y);
  }

  viewtest::Log log;
  KxView view{1};
  viewtest::LoggingContext* context = nullptr;  // owned by the view
  parttest::TwoHexPart model;
  KxRefPtr<KxShadowTestFrameSet> frameSet;
  KxDropShadow* shadow = nullptr;
};

}  // namespace

TEST_F(KxViewShadowTest, SilhouetteOfTheFrameShowsBehindTheModel)
{
  const std::vector<uint8_t> plain = Draw();
  const uint8_t background[3] = {plain[0], plain[1], plain[2]};
  EXPECT_TRUE(
      pxtest::GLTestContext::NonBackgroundBox(plain, kShadowViewSize, kShadowViewSize, background)
          .Empty());

  shadow->SetShow(true);
  const std::vector<uint8_t> shaded = Draw();
  const uint8_t* centre = At(shaded, 50, 50);
  EXPECT_NEAR(centre[0], 64, 3);
  EXPECT_NEAR(centre[1], 64, 3);
  EXPECT_NEAR(centre[2], 64, 3);
  // The unit square about 10.6 units away in a window 0.5 units wide at distance 1:
  // some 19 pixels across, centred.
  const pxtest::PixelBox box =
      pxtest::GLTestContext::NonBackgroundBox(shaded, kShadowViewSize, kShadowViewSize, background);
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.x1 - box.x0 + 1, 19, 3);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 49.5, 2);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 49.5, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KxViewShadowTest, ClipPlanesFollowTheSettings)
{
  KxClipPlaneManager* planes = frameSet->GetClipPlaneManager();
  ASSERT_NE(planes, nullptr);
  shadow->SetShow(true);
  Draw();
  // The shadow model's plane lives only during the pass.
  EXPECT_EQ(planes->GetNumClipPlanes(), 0);

  shadow->SetClipModel(true);
  Draw();
  ASSERT_EQ(planes->GetNumClipPlanes(), 1);
  const KxClipPlane* plane = planes->GetClipPlane(0);
  EXPECT_TRUE(plane->IsEnabled());
  const float* e = plane->GetEquation();
  // Through z = -r / 2 (r = sqrt(6) / 2), keeping what lies above it.
  EXPECT_NEAR(e[0], 0.0f, 1e-4f);
  EXPECT_NEAR(e[1], 0.0f, 1e-4f);
  ASSERT_GT(e[2], 0.0f);
  EXPECT_NEAR(e[3] / e[2], 0.6124f, 1e-3f);
  Draw();
  EXPECT_EQ(planes->GetNumClipPlanes(), 1);  // refreshed, not added again

  shadow->SetClipModel(false);
  EXPECT_EQ(planes->GetNumClipPlanes(), 0);
  shadow->SetClipModel(true);
  Draw();
  EXPECT_EQ(planes->GetNumClipPlanes(), 1);
  shadow->SetShow(false);
  EXPECT_EQ(planes->GetNumClipPlanes(), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
