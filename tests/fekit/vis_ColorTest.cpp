// The sixteen colour indices and the refusal of any other.
#include "vis/vis_Color.h"

#include <gtest/gtest.h>

namespace {

TEST(vis_Color, SixteenIndices)
{
  // Indices 6 and 10 share one colour, as do 7 and 9, so a colour can't be mapped back to a unique
  // index.
  const float rows[16][3] = {{0, 0, 0}, {1, 0, 0.5f},       {1, 0, 1},          {0.5f, 0, 1},
                             {0, 0, 1}, {0, 0.5f, 0},       {0, 1, 1},          {0, 1, 0.5f},
                             {0, 1, 0}, {0, 1, 0.5f},       {0, 1, 1},          {1, 0.5f, 0},
                             {1, 0, 0}, {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {1, 1, 1}};
  for (int i = 0; i < 16; ++i) {
    float rgb[3] = {-1, -1, -1};
    int err = -1;
    vis_ColorRGB(i, rgb, &err);
    EXPECT_EQ(err, 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rgb[k], rows[i][k]) << i << " " << k;
  }
  // A refused index sets err to 1 and leaves rgb alone; the -1 fill, which is no colour value,
  // makes any write visible.
  for (int bad : {-1, 16, 1000}) {
    float rgb[3] = {-1, -1, -1};
    int err = -1;
    vis_ColorRGB(bad, rgb, &err);
    EXPECT_EQ(err, 1);
    for (float x : rgb) EXPECT_EQ(x, -1);
  }
}

}  // namespace
