// A kit file on the whole road to a picture, off screen: the road fixture's exchange file
// opened through the data manager by the tests' kit reader, its first state drawn with the
// temperature fringe on the shape its displacement deforms, and the same state undeformed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KitRoadFixture.h"
#include "ReaderPictureSupport.h"
#include "fekit/TempDir.h"

TEST(KitReaderPicture, TemperatureFringeOnTheDeformedShape)
{
  kittest::TempDir dir;
  const std::string path = dir.File("road.exf");
  ASSERT_EQ(kitroad::Write(path), 0);
  std::vector<uint8_t> deformed, plain;
  readerpicture::DrawTemperature(path, KxIntArray(1000), KxIntArray(0), 3, &deformed,
                                 u"Temperature", u"Displacement");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  readerpicture::DrawTemperature(path, KxIntArray(1000), KxIntArray(0), 3, &plain);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // The blocks and the plate side by side: wider than high, in fringe colours.
  readerpicture::ExpectWideFringeInTheMiddle(deformed, "KitReaderPicture.png");
  // The displacement moves the nodes by up to half a unit: the pictures differ.
  size_t differing = 0;
  for (size_t i = 0; i < plain.size(); i += 4)
    if (plain[i] != deformed[i] || plain[i + 1] != deformed[i + 1] ||
        plain[i + 2] != deformed[i + 2])
      differing++;
  EXPECT_GT(differing, 500u);
}
