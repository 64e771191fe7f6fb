// The axis crosses: the fixed cross's anchor, viewport and frustum per anchor (also with
// a cut window edge), dimming of inward axes, copies without the owner, and the crosses
// drawn into an off-screen window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pyxantapi/DrawContextTestSupport.h"
#include "KxAxisCross.h"
#include "KxMatrix4.h"
#include "KxViewSettings.h"

namespace {

const float kxactest_t = float(0.1 * std::tan(0.3490658));

TEST(KxAxisCrossLayout, AnchorViewportAndFrustum)
{
  const float t = kxactest_t;
  const struct {
    int anchor, ox, oy, sx, sy, W, H;
    int ax, ay;
    int vp[4];
    float left, bottom, right, top;
  } cases[] = {
      // Defaults: the origin on (45, 45), three half sizes to the right and up.
      {2, 45, 45, 90, 90, 800, 600, 45, 45, {0, 0, 180, 180}, -t, -t, 3 * t, 3 * t},
      // The right window edge cuts the viewport to 90: the right edge comes to t.
      {3, 45, 45, 90, 90, 800, 600, 755, 45, {710, 0, 90, 180}, -t, -t, t, 3 * t},
      {0, 45, 45, 90, 90, 800, 600, 45, 555, {0, 510, 180, 90}, -t, -t, 3 * t, t},
      {1, 45, 45, 90, 90, 800, 600, 755, 555, {710, 510, 90, 90}, -t, -t, t, t},
      {4, 0, 0, 90, 90, 800, 600, 400, 300, {355, 255, 180, 180}, -t, -t, 3 * t, 3 * t},
      // A wide cross: the aspect widens the frustum.
      {2, 100, 45, 180, 90, 800, 600, 100, 45, {10, 0, 360, 180}, -2 * t, -t, 6 * t, 3 * t},
      // An unknown anchor is the window's origin.
      {9, 45, 45, 90, 90, 800, 600, 0, 0, {0, 0, 180, 180}, -t, -t, 3 * t, 3 * t},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("anchor " + std::to_string(c.anchor) + " size " + std::to_string(c.sx));
    KxAxisCross cross;
    cross.SetFixedAnchor(c.anchor);
    const int offset[2] = {c.ox, c.oy}, size[2] = {c.sx, c.sy};
    cross.SetFixedAnchorOffset(offset);
    cross.SetFixedSize(size);
    KxFixedAxisLayout layout;
    ASSERT_TRUE(cross.GetFixedLayout(c.W, c.H, &layout));
    EXPECT_EQ(c.ax, layout.anchor[0]);
    EXPECT_EQ(c.ay, layout.anchor[1]);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.vp[i], layout.viewport[i]) << i;
    EXPECT_FLOAT_EQ(c.left, layout.frustum.x0);
    EXPECT_FLOAT_EQ(c.bottom, layout.frustum.y0);
    EXPECT_FLOAT_EQ(c.right, layout.frustum.x1);
    EXPECT_FLOAT_EQ(c.top, layout.frustum.y1);
    // The origin (0, 0, -2) projects onto the anchor.
    const float x = float(layout.viewport[0]) +
                    float(layout.viewport[2]) * (0.0f - c.left) / (c.right - c.left);
    const float y = float(layout.viewport[1]) +
                    float(layout.viewport[3]) * (0.0f - c.bottom) / (c.top - c.bottom);
    if (c.anchor != 9) {
      EXPECT_NEAR(float(c.ax), x, 1e-3f);
      EXPECT_NEAR(float(c.ay), y, 1e-3f);
    }
  }
}

TEST(KxAxisCrossLayout, CrossesThatDoNotFit)
{
  const struct {
    const char* name;
    bool show;
    int sx, sy, W, H, anchor;
  } cases[] = {
      {"hidden", false, 90, 90, 800, 600, 2},
      {"zero width", true, 0, 90, 800, 600, 2},
      {"negative height", true, 90, -5, 800, 600, 2},
      {"wider than the window", true, 90, 90, 80, 600, 2},
      {"taller than the window", true, 90, 90, 800, 60, 2},
      {"empty window", true, 90, 90, 0, 0, 2},
      {"anchor beyond the right edge", true, 90, 90, 800, 600, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxAxisCross cross;
    cross.SetShowFixed(c.show);
    const int size[2] = {c.sx, c.sy};
    cross.SetFixedSize(size);
    cross.SetFixedAnchor(c.anchor);
    if (c.anchor == 3) {
      const int offset[2] = {-100, 45};
      cross.SetFixedAnchorOffset(offset);
    }
    KxFixedAxisLayout layout;
    EXPECT_FALSE(cross.GetFixedLayout(c.W, c.H, &layout));
  }
}

TEST(KxAxisCrossLayout, DimmingUnderRotations)
{
  const struct {
    const char* name;
    KxVector axis;
    float angle;
    bool dimX, dimY, dimZ;
  } cases[] = {
      {"no rotation", KxVector(0, 1, 0), 0.0f, false, false, false},
      {"180 about y", KxVector(0, 1, 0), float(M_PI), false, false, true},
      {"90 about y", KxVector(0, 1, 0), float(M_PI / 2), true, false, false},
      {"-90 about x", KxVector(1, 0, 0), float(-M_PI / 2), false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxMatrix4 rotation;
    rotation.SetIdentity();
    rotation.RotateRightHanded(c.axis, c.angle);
    KxAxisCross cross;
    unsigned char colors[3][3];
    cross.GetFixedAxisColors(rotation, colors);
    EXPECT_EQ(c.dimX ? 153 : 255, colors[0][0]);
    EXPECT_EQ(c.dimX ? 45 : 75, colors[0][1]);
    EXPECT_EQ(c.dimY ? 153 : 255, colors[1][1]);
    EXPECT_EQ(c.dimZ ? 178 : 255, colors[2][2]);
    EXPECT_EQ(c.dimZ ? 52 : 75, colors[2][0]);
    cross.SetDimInwardAxes(false);
    cross.GetFixedAxisColors(rotation, colors);
    EXPECT_EQ(255, colors[0][0]);
    EXPECT_EQ(255, colors[2][2]);
  }
}

TEST(KxAxisCrossLayout, CopiesLeaveTheOwnerBehind)
{
  KxViewSettings settings;
  KxAxisCross& owned = settings.GetAxisCross();
  owned.SetXAxisName(KxString("East"));
  const unsigned char c[3] = {1, 2, 3};
  owned.SetZAxisColor(c);
  owned.SetYAxis(KxVector(0, 0, 5));
  owned.SetOriginMaxTicks(7);
  owned.SetFixedDraw3D(false);

  KxAxisCross copy(owned);
  EXPECT_EQ(nullptr, copy.GetOwner());
  EXPECT_TRUE(copy.GetXAxisName() == KxString("East"));
  EXPECT_EQ(3, copy.GetZAxisColor()[2]);
  EXPECT_TRUE(copy.GetYAxis() == KxVector(0, 0, 5));
  EXPECT_EQ(7, copy.GetOriginMaxTicks());
  EXPECT_FALSE(copy.GetFixedDraw3D());

  KxViewSettings other;
  other.GetAxisCross() = copy;
  EXPECT_EQ(&other, other.GetAxisCross().GetOwner());
  EXPECT_TRUE(other.GetAxisCross().GetXAxisName() == KxString("East"));
  copy.SetXAxisName(KxString("West"));
  EXPECT_TRUE(owned.GetXAxisName() == KxString("East"));
}

// A 400 x 300 window cleared to dark grey, with an identity camera captured.
class KxAxisCrossDraw : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(f.Attach(400, 300));
    Reset();
  }
  // Back to a cleared window with identity matrices.
  void Reset()
  {
    f.DC().SetViewport(0, 0, 400, 300, 1);
    f.DC().ResetState();
    f.DC().SetDepthTest(true);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    f.DC().CaptureMatrices();
    f.DC().Clear(kClear);
  }
  // The pixel's distance from a colour, largest component difference.
  int Distance(const std::vector<uint8_t>& px, int x, int y, const unsigned char* rgb)
  {
    const uint8_t* p = pxtest::GLTestContext::Pixel(px, 400, x, y);
    int d = 0;
    for (int k = 0; k < 3; k++) d = std::max(d, std::abs(int(p[k]) - int(rgb[k])));
    return d;
  }
  // Not the grey an unlit surface gets from the ambient light alone.
  static constexpr unsigned char kClear[3] = {0, 0, 90};
  pxtest::DrawContextFixture f;
};
constexpr unsigned char KxAxisCrossDraw::kClear[3];

TEST_F(KxAxisCrossDraw, FixedCrossInItsCorner)
{
  const unsigned char label[3] = {255, 255, 0};
  const unsigned char red[3] = {255, 75, 75}, green[3] = {75, 255, 75};
  const struct {
    int anchor;
    int ax, ay;
  } cases[] = {{2, 45, 45}, {3, 355, 45}, {1, 355, 255}};
  for (bool draw3D : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(draw3D ? "3D" : "lines") + " anchor " + std::to_string(c.anchor));
      Reset();
      KxAxisCross cross;
      cross.SetFixedAnchor(c.anchor);
      cross.SetFixedDraw3D(draw3D);
      cross.DrawFixedAxis(&f.DC(), label);
      EXPECT_EQ(0, f.DC().GetProjectionPushDepth());
      EXPECT_EQ(0, f.DC().GetViewportPushDepth());
      GLint viewport[4];
      glGetIntegerv(GL_VIEWPORT, viewport);
      EXPECT_EQ(400, viewport[2]);
      const std::vector<uint8_t> px = f.GL().ReadPixels();
      const pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(px, 400, 300, kClear);
      ASSERT_FALSE(box.Empty());
      // Everything inside the cross's viewport.
      EXPECT_GE(box.x0, c.ax - 45);
      EXPECT_GE(box.y0, c.ay - 45);
      EXPECT_LE(box.x1, c.ax + 135);
      EXPECT_LE(box.y1, c.ay + 135);
      // The flat X and Y triangles right and above the anchor, exact colours in lines mode.
      const int tolerance = draw3D ? 80 : 2;
      EXPECT_LE(Distance(px, c.ax + 8, c.ay + 2, red), tolerance);
      EXPECT_LE(Distance(px, c.ax + 2, c.ay + 8, green), tolerance);
      // Along the X axis beyond the triangle: the arrow.
      EXPECT_GT(Distance(px, c.ax + 25, c.ay, kClear), 20);
    }
  }
}

// The temporary headlight of the fixed cross may fail to be made: the cross is then
// drawn unlit, in its flat colours.
TEST_F(KxAxisCrossDraw, FixedCrossWithoutItsLights)
{
  const unsigned char label[3] = {255, 255, 0};
  const unsigned char red[3] = {255, 75, 75};
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    Reset();
    KxAxisCross cross;
    cross.SetFixedDraw3D(false);
    KxSetAllocationFailure(n);
    cross.DrawFixedAxis(&f.DC(), label);
    KxSetAllocationFailure(0);
    const std::vector<uint8_t> px = f.GL().ReadPixels();
    EXPECT_LE(Distance(px, 53, 47, red), 2);
    EXPECT_EQ(0, f.DC().GetViewportPushDepth());
  }
}

TEST_F(KxAxisCrossDraw, NothingWithoutRoomOrSize)
{
  const unsigned char label[3] = {255, 255, 0};
  KxAxisCross cross;
  const int tooWide[2] = {500, 90};
  cross.SetFixedSize(tooWide);
  cross.DrawFixedAxis(&f.DC(), label);
  const int none[2] = {0, 90};
  cross.SetFixedSize(none);
  cross.DrawFixedAxis(&f.DC(), label);
  EXPECT_TRUE(
      pxtest::GLTestContext::NonBackgroundBox(f.GL().ReadPixels(), 400, 300, kClear).Empty());
  EXPECT_EQ(0, f.DC().GetViewportPushDepth());
}

TEST_F(KxAxisCrossDraw, OriginCrossScalesWithTheScene)
{
  const unsigned char label[3] = {255, 255, 0};
  f.DC().SetModelSize(10.0f);  // arrows 2 long, the line-mode sphere 0.15
  const struct {
    bool draw3D, sphere;
  } cases[] = {{true, true}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.draw3D ? "3D" : "lines") + (c.sphere ? " sphere" : ""));
    // Through the draw context, which restores it after the labels' pixel projection.
    ASSERT_TRUE(f.DC().SetProjection(-10, 10, false, KxRect(-12, -9, 12, 9), 1));
    f.DC().CaptureMatrices();
    f.DC().SetLighting(false);  // the 3D arrows leave it on; line arrows take it as found
    f.DC().Clear(kClear);
    KxAxisCross cross;
    cross.DrawOriginAxis(&f.DC(), label);  // hidden by default
    EXPECT_TRUE(
        pxtest::GLTestContext::NonBackgroundBox(f.GL().ReadPixels(), 400, 300, kClear).Empty());
    cross.SetShowOrigin(true);
    cross.SetOriginDraw3D(c.draw3D);
    cross.SetOriginSphere(c.sphere);
    cross.SetOriginMaxTicks(0);
    cross.DrawOriginAxis(&f.DC(), label);
    const std::vector<uint8_t> px = f.GL().ReadPixels();
    // 2 units of 24 across 400 pixels: the X arrow ends near x = 200 + 33.
    const pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(px, 400, 300, kClear);
    ASSERT_FALSE(box.Empty());
    EXPECT_GT(box.x1, 225);
    EXPECT_GT(std::max(Distance(px, 215, 149, kClear), Distance(px, 215, 150, kClear)), 20);
    EXPECT_GT(std::max(Distance(px, 199, 165, kClear), Distance(px, 200, 165, kClear)), 20);
    // Line mode without the sphere leaves the diagonal next to the origin empty.
    if (!c.draw3D && !c.sphere) EXPECT_EQ(0, Distance(px, 201, 151, kClear));
    if (!c.draw3D && c.sphere) EXPECT_GT(Distance(px, 201, 151, kClear), 20);
  }
}

}  // namespace
