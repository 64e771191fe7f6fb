// A MARC post file on the whole road to a picture, off screen: opened through the data
// manager with the legacy MARC reader switch on, its frames generated with the nodal
// temperature as fringes, the view fitted and drawn. The block and its die show up in
// fringe colours around the middle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "MarcFixtureWriter.h"
#include "MqMARCReader.h"
#include "ReaderPictureSupport.h"
#include "pyxantapi/PngTestSupport.h"

TEST(MarcPicture, PostFileShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  marcfixture::File file;
  file.mesh = marcfixture::Hexahedron(true);
  for (int k = 1; k <= 2; k++) {
    marcfixture::Increment inc;
    inc.number = k;
    inc.t0 = float(k);
    inc.motion = {{2.0f, 0.0f, 0.1f * float(k), 0.0f}};
    marcfixture::NodalResult displacement{
        "Displacement", 1, 3, 1, true, std::vector<float>(24, 0.0f)};
    marcfixture::NodalResult temperature{"Temperature", 14, 1, 1, true, {}};
    for (int i = 0; i < 8; i++) temperature.values.push_back(float(i * k));
    inc.results = {displacement, temperature};
    file.increments.push_back(inc);
  }
  const std::string bytes = marcfixture::Write(file);
  const std::string path = folder.File("picture.t16");
  ASSERT_TRUE(testfiles::WriteBytes(path, bytes.data(), bytes.size()));
  std::vector<uint8_t> rgba;
  MqMARCReader::SetUseLegacyReader(true);
  readerpicture::DrawTemperature(path, KxIntArray(1, 2), KxIntArray(1), 2, &rgba);
  MqMARCReader::SetUseLegacyReader(false);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  size_t colours = 0;
  const pxtest::PixelBox box = readerpicture::Middle(rgba, &colours);
  ASSERT_FALSE(box.Empty());
  // The unit block with the die's line at twice its width beside it.
  EXPECT_GT(box.x1 - box.x0, 200);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 400, 60);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 300, 60);
  EXPECT_GT(colours, 3u);
  EXPECT_TRUE(pxtest::WritePNG("MarcPicture.png", rgba, 800, 600));
}
