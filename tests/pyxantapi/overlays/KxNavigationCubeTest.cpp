// The navigation cube's place in its view and the hit test the navigation handler uses
// to start a drag on it.
#include "KxNavigationCube.h"

#include <gtest/gtest.h>

namespace {

TEST(KxNavigationCube, ViewportFollowsTheAnchor)
{
  const struct {
    int anchor;
    int x, y;  // origin in a 400 x 300 view, offsets 2, 3 and size 125 x 100
  } cases[] = {
      {0, 2, 197},
      {1, 273, 197},
      {2, 2, 3},
      {3, 273, 3},
  };
  for (const auto& c : cases) {
    KxNavigationCube cube(nullptr);
    cube.SetAnchor(c.anchor);
    cube.SetAnchorOffset(2, 3);
    cube.SetViewportSize(125, 100);
    int vp[4] = {0, 0, 0, 0};
    ASSERT_TRUE(cube.GetViewport(400, 300, vp)) << c.anchor;
    EXPECT_EQ(c.x, vp[0]);
    EXPECT_EQ(c.y, vp[1]);
    EXPECT_EQ(125, vp[2]);
    EXPECT_EQ(100, vp[3]);
    // The corners just inside and outside, with y from the top.
    const int top = 300 - c.y - 100;
    EXPECT_TRUE(cube.IsInside(c.x, top, 400, 300));
    EXPECT_TRUE(cube.IsInside(c.x + 124, top + 99, 400, 300));
    EXPECT_FALSE(cube.IsInside(c.x - 1, top, 400, 300));
    EXPECT_FALSE(cube.IsInside(c.x + 125, top, 400, 300));
    EXPECT_FALSE(cube.IsInside(c.x, top - 1, 400, 300));
    EXPECT_FALSE(cube.IsInside(c.x, top + 100, 400, 300));
  }
}

TEST(KxNavigationCube, NoPlaceNoViewport)
{
  KxNavigationCube cube(nullptr);
  int vp[4] = {7, 7, 7, 7};
  // The default 125 pixels do not fit a 100 x 100 view.
  EXPECT_FALSE(cube.GetViewport(100, 100, vp));
  EXPECT_FALSE(cube.IsInside(50, 50, 100, 100));
  EXPECT_EQ(7, vp[0]);
  EXPECT_TRUE(cube.GetViewport(400, 300, vp));
  cube.SetAnchor(4);
  EXPECT_FALSE(cube.GetViewport(400, 300, vp));
  cube.SetAnchor(1);
  cube.SetViewportSize(0, 50);
  EXPECT_FALSE(cube.GetViewport(400, 300, vp));
  // Offsets from settings that would overflow are clamped, not wrapped.
  cube.SetViewportSize(10, 10);
  cube.SetAnchorOffset(-2147483647, 2147483647);
  EXPECT_FALSE(cube.GetViewport(400, 300, vp));
  cube.SetAnchor(2);
  cube.SetAnchorOffset(-2147483647, -2147483647);
  EXPECT_TRUE(cube.GetViewport(400, 300, vp));
  EXPECT_EQ(0, vp[0]);
  EXPECT_EQ(0, vp[1]);
}

}  // namespace
