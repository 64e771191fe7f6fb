// The planes of the view volume handed from the draw context to a plane partitioner,
// which classifies points against them.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "KxDrawContext.h"
#include "KxPartitioner.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

TEST(KxDrawContextFrustum, PointsInsideAndOutsideTheViewVolume)
{
  pxtest::DrawContextFixture fixture;
  ASSERT_TRUE(fixture.Attach(32, 32));
  KxDrawContext& dc = fixture.DC();
  ASSERT_TRUE(dc.SetViewport(0, 0, 32, 32, 1));
  // Near 1, far 100, 90 degrees wide; the camera at x 10 looks down -x.
  ASSERT_TRUE(dc.SetProjection(1, 100, true, KxRect(-1, -1, 1, 1), 1));
  gluLookAt(10, 0, 0, 0, 0, 0, 0, 1, 0);
  dc.CaptureMatrices();

  const struct {
    KxVector point;
    bool inside;
  } cases[] = {
      {{0, 0, 0}, true},    {{5, 3, -3}, true},  {{9.5f, 0, 0}, false},  // before near
      {{-95, 0, 0}, false}, {{0, 11, 0}, false}, {{0, 0, 9}, true},
      {{0, 0, 11}, false},  {{11, 0, 0}, false},  // behind the eye
  };
  KxPartitionerPlanes planes;
  ASSERT_TRUE(dc.GetFrustumPlanes(&planes, true));
  EXPECT_EQ(planes.GetNumPlanes(), 6);
  for (const auto& c : cases)
    EXPECT_EQ(planes.IsInside(c.point), c.inside)
        << c.point.x << " " << c.point.y << " " << c.point.z;

  // A part moved by +20 along z: with movePlanes the planes come into its coordinates.
  KxMatrix4 part;
  part.SetIdentity();
  part.Translate(0, 0, 20);
  dc.SetPartTransform(&part);
  KxPartitionerPlanes moved, unmoved;
  ASSERT_TRUE(dc.GetFrustumPlanes(&moved, true));
  ASSERT_TRUE(dc.GetFrustumPlanes(&unmoved, false));
  EXPECT_TRUE(moved.IsInside(KxVector(0, 0, -20)));
  EXPECT_FALSE(moved.IsInside(KxVector(0, 0, 0)));
  EXPECT_TRUE(unmoved.IsInside(KxVector(0, 0, 0)));
}

// An orthographic view sees a box: points off to the side far away are outside, and the
// same partitioner asked again holds only the planes of the view it was last given.
TEST(KxDrawContextFrustum, OrthographicViewsGiveABox)
{
  pxtest::DrawContextFixture fixture;
  ASSERT_TRUE(fixture.Attach(32, 32));
  KxDrawContext& dc = fixture.DC();
  ASSERT_TRUE(dc.SetViewport(0, 0, 32, 32, 1));
  ASSERT_TRUE(dc.SetProjection(1, 100, true, KxRect(-1, -1, 1, 1), 1));
  dc.CaptureMatrices();
  KxPartitionerPlanes planes;
  ASSERT_TRUE(dc.GetFrustumPlanes(&planes, false));
  EXPECT_TRUE(planes.IsInside(KxVector(30, 0, -50)));  // inside the widening pyramid

  ASSERT_TRUE(dc.SetProjection(0.5f, 100, false, KxRect(-2, -2, 2, 2), 1));
  dc.CaptureMatrices();
  ASSERT_TRUE(dc.GetFrustumPlanes(&planes, false));
  EXPECT_EQ(planes.GetNumPlanes(), 6);
  const struct {
    KxVector point;
    bool inside;
  } cases[] = {
      {{0, 0, -50}, true}, {{1.9f, -1.9f, -99}, true}, {{30, 0, -50}, false},
      {{0, 3, -1}, false}, {{0, 0, -0.4f}, false},     {{0, 0, -101}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(planes.IsInside(c.point), c.inside)
        << c.point.x << " " << c.point.y << " " << c.point.z;
}

}  // namespace
