// The whole road to a picture, off screen: a model read through the data manager, its
// frames generated, the view fitted and drawn. The fringe colours of the model land in
// the middle of the window and nowhere near its corners.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxFrameSetPartAttributes.h"
#include "OverlayTestSupport.h"
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/PngTestSupport.h"

namespace {

class KxViewModelPicture : public overlaytest::GeneratedView {
 protected:
  std::vector<uint8_t> Draw()
  {
    EXPECT_TRUE(view->Draw(true, false));
    std::vector<uint8_t> rgba(size_t(800) * 600 * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
};

}  // namespace

TEST_F(KxViewModelPicture, FittedModelShowsItsFringesInTheMiddle)
{
  view->GetViewSettings().GetAxisCross().SetShowFixed(false);
  view->GetViewSettings().GetAxisCross().SetShowOrigin(false);
  for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
    ASSERT_TRUE(frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));
  view->FitToView(false);
  const std::vector<uint8_t> rgba = Draw();
  const uint8_t* corner = pxtest::GLTestContext::Pixel(rgba, 800, 400, 2);
  const uint8_t background[3] = {corner[0], corner[1], corner[2]};
  // The model, away from the legend on the left and the info box at the bottom right:
  // around the centre of the window, in more than a couple of fringe colours.
  size_t colours = 0;
  const pxtest::PixelBox box =
      pxtest::GLTestContext::ScanRegion(rgba, 800, 150, 650, 100, 500, background, &colours);
  ASSERT_FALSE(box.Empty());
  EXPECT_GT(box.x1 - box.x0, 100);
  EXPECT_GT(box.y1 - box.y0, 50);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 400, 40);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 300, 40);
  EXPECT_GT(colours, 3u);
  // The legend column shows the fringe colours too: blue at the bottom, red at the top.
  const uint8_t* low = pxtest::GLTestContext::Pixel(rgba, 800, 25, 90);
  const uint8_t* high = pxtest::GLTestContext::Pixel(rgba, 800, 25, 525);
  EXPECT_GT(low[2], 200);
  EXPECT_LT(low[0], 60);
  EXPECT_GT(high[0], 200);
  EXPECT_LT(high[2], 60);
  // For people to look at: the picture beside the test binary.
  EXPECT_TRUE(pxtest::WritePNG("KxViewModelPicture.png", rgba, 800, 600));
}
