// A VTU collection on the whole road to a picture, off screen: opened through the data
// manager with the direct readers registered, its frames generated with a fringe result,
// the view fitted and drawn. Both parts show up in fringe colours around the middle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ReaderPictureSupport.h"
#include "VtuFixtureWriter.h"
#include "pyxantapi/PngTestSupport.h"

TEST(VtuPicture, CollectionShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "pic", 2));
  std::vector<uint8_t> rgba;
  readerpicture::DrawTemperature(folder.File("pic.pvd"), KxIntArray(1, 2), KxIntArray(1, 2), 2,
                                 &rgba);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  size_t colours = 0;
  const pxtest::PixelBox box = readerpicture::Middle(rgba, &colours);
  ASSERT_FALSE(box.Empty());
  // Three unit cells side by side, wider than high.
  EXPECT_GT(box.x1 - box.x0, 100);
  EXPECT_GT(box.x1 - box.x0, box.y1 - box.y0);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 400, 40);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 300, 40);
  EXPECT_GT(colours, 3u);
  EXPECT_TRUE(pxtest::WritePNG("VtuPicture.png", rgba, 800, 600));
}
