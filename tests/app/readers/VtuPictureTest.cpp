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
  // Three unit cells side by side, wider than high.
  readerpicture::ExpectWideFringeInTheMiddle(rgba, "VtuPicture.png");
}
