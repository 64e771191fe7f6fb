// A Radioss run on the whole road to a picture, off screen: opened through the data
// manager with the direct readers registered, its frames generated with a nodal fringe,
// the view fitted and drawn. The plate's two parts show up in fringe colours around the
// middle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "RadiossFixtureWriter.h"
#include "ReaderPictureSupport.h"
#include "pyxantapi/PngTestSupport.h"

TEST(RadiossPicture, RunShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  for (int i = 1; i <= 2; i++) {
    radfixture::File file = radfixture::Plate(6, 2, 0.1f * float(i));
    const std::string bytes = radfixture::Write(file);
    ASSERT_TRUE(testfiles::WriteBytes(folder.File("picA00" + std::to_string(i)), bytes.data(),
                                      bytes.size()));
  }
  std::vector<uint8_t> rgba;
  readerpicture::DrawTemperature(folder.File("picA001"), KxIntArray(0, 1), KxIntArray(1), 2, &rgba);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // Six cells by two, wider than high.
  readerpicture::ExpectWideFringeInTheMiddle(rgba, "RadiossPicture.png");
}
