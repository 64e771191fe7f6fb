// The whole road to a picture, off screen: a model read through the data manager, its
// frames generated, the view fitted and drawn. The fringe colours of the model land in
// the middle of the window and nowhere near its corners.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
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
  int x0 = 800, x1 = -1, y0 = 600, y1 = -1;
  std::set<uint32_t> colours;
  for (int y = 100; y < 500; y++)
    for (int x = 150; x < 650; x++) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, 800, x, y);
      if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  ASSERT_LE(x0, x1);
  EXPECT_GT(x1 - x0, 100);
  EXPECT_GT(y1 - y0, 50);
  EXPECT_NEAR((x0 + x1) / 2.0, 400, 40);
  EXPECT_NEAR((y0 + y1) / 2.0, 300, 40);
  EXPECT_GT(colours.size(), 3u);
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
