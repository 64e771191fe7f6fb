// A d3plot family on the whole road to a picture, off screen, with the legacy reader
// switched on: opened through the data manager with the direct readers registered, its
// frames generated with the nodal temperature as fringes, the view fitted and drawn. The
// plate's two materials become two parts in fringe colours around the middle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/D3plotFixtureWriter.h"
#include "MqLSDYNAReader.h"
#include "ReaderPictureSupport.h"
#include "pyxantapi/PngTestSupport.h"

TEST(D3plotPicture, PlateShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  // Six quads by two in the x-y plane, the left half of material 1, the right of 2.
  d3fixture::Model m;
  m.it = 1;
  for (int j = 0; j <= 2; j++)
    for (int i = 0; i <= 6; i++) {
      m.coordinates.insert(m.coordinates.end(), {float(i), float(j), 0.0f});
      m.numnp++;
    }
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 6; i++) {
      const int n = j * 7 + i + 1;
      m.shells.push_back({n, n + 1, n + 8, n + 7, i < 3 ? 1 : 2});
    }
  std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
  for (float t : {0.0f, 0.1f}) d3fixture::Append(words, d3fixture::State(m, t));
  ASSERT_TRUE(d3fixture::WriteFile(folder.File("d3plot"), d3fixture::Bytes(words, 0, false)));
  MqLSDYNAReader::SetUseLegacyReader(true);
  std::vector<uint8_t> rgba;
  readerpicture::DrawTemperature(folder.File("d3plot"), KxIntArray(0, 1), KxIntArray(1), 2, &rgba);
  MqLSDYNAReader::SetUseLegacyReader(false);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  readerpicture::ExpectWideFringeInTheMiddle(rgba, "D3plotPicture.png");
}
