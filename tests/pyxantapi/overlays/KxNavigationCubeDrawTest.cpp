// The navigation cube without a view: settings and their property group, the face frames
// and regions with their targets, ray and button hit tests, the button colours, axis
// snapping, and the drawing into its own viewport.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxDrawContext.h"
#include "KxNavigationCube.h"
#include "KxPropertyGroupAPI.h"
#include "KxRGBImage.h"
#include "KxRect.h"
#include "KxSelection.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

::testing::AssertionResult KxncTest_Near(const KxVector& expected, const KxVector& actual)
{
  if (expected.Distance(actual) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// The navigation matrix of a camera at `eye` looking at the origin.
KxMatrix4 KxncTest_Camera(const KxVector& eye, const KxVector& up)
{
  double m[16];
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, up.x, up.y, up.z);
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  KxMatrix4 matrix;
  matrix.Set(m);
  return matrix;
}

TEST(KxNavigationCubeSettings, DefaultsAndNumberedSetters)
{
  KxNavigationCube cube(nullptr);
  EXPECT_FALSE(cube.IsVisible());
  EXPECT_EQ(1, cube.GetAnchor());
  const char* names[] = {"Pos X", "Neg X", "Pos Y", "Neg Y", "Pos Z", "Neg Z"};
  for (int face = 1; face <= 6; face++)
    EXPECT_EQ(KxString(names[face - 1]), cube.GetFaceName(face));
  EXPECT_EQ(KxString("N/A"), cube.GetFaceName(0));
  EXPECT_EQ(KxString("N/A"), cube.GetFaceName(7));
  EXPECT_FALSE(cube.SetFaceName(7, KxString("x")));
  EXPECT_EQ(255, cube.GetFaceColor(0)[0]);
  EXPECT_EQ(135, cube.GetFaceColor(2)[1]);
  EXPECT_EQ(nullptr, cube.GetFaceColor(3));
  EXPECT_EQ(KxString("z"), cube.GetAxisLabel(2));
  EXPECT_FLOAT_EQ(0.18f, cube.GetFontSize());
  EXPECT_TRUE(cube.GetShowAxisCross());
  EXPECT_FALSE(cube.GetShowAxisLabels());

  // Images are shared: the cube holds one reference, also when set twice.
  KxRefPtr<KxRGBImage> image(new KxRGBImage());
  EXPECT_TRUE(cube.SetFaceImage(3, image.get()));
  EXPECT_TRUE(cube.SetFaceImage(3, image.get()));
  EXPECT_EQ(2, KxRefCountClass::GetRefCount(image.get()));
  EXPECT_FALSE(cube.SetFaceImage(0, image.get()));
  EXPECT_TRUE(cube.SetFaceImage(3, nullptr));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(image.get()));
}

TEST(KxNavigationCubeSettings, PropertyGroupRoundTrip)
{
  KxNavigationCube cube(nullptr);
  KxRefPtr<KxRGBImage> image(new KxRGBImage());
  const unsigned char colour[3] = {1, 2, 3};
  cube.SetEnabled(true);
  cube.SetAnchor(3);
  cube.SetAnchorOffset(7, 9);
  cube.SetViewportSize(90, 80);
  cube.SetFaceName(6, KxString("Bottom"));
  cube.SetFaceImage(2, image.get());
  cube.SetFaceColor(1, colour);
  cube.SetShowAxisCross(false);
  cube.SetAxisColor(2, colour);
  cube.SetFontSize(0.3f);
  cube.SetShowAxisLabels(true);
  cube.SetAxisLabel(0, KxString("east"));

  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI());
  ASSERT_TRUE(cube.GetPropertyGroup(group.get(), 5));
  EXPECT_EQ(KX_CT_NAVIGATION_CUBE, group->GetClass());
  EXPECT_EQ(5, group->GetObjectID(0));
  EXPECT_EQ(30, group->GetNumProperties());

  KxNavigationCube copy(nullptr);
  ASSERT_TRUE(copy.ApplyPropertyGroup(*group));
  EXPECT_TRUE(copy.IsVisible());
  EXPECT_EQ(3, copy.GetAnchor());
  int a = 0, b = 0;
  copy.GetAnchorOffset(&a, &b);
  EXPECT_EQ(7, a);
  EXPECT_EQ(9, b);
  copy.GetViewportSize(&a, &b);
  EXPECT_EQ(90, a);
  EXPECT_EQ(80, b);
  EXPECT_EQ(KxString("Bottom"), copy.GetFaceName(6));
  EXPECT_EQ(KxString("Pos X"), copy.GetFaceName(1));
  EXPECT_EQ(image.get(), copy.GetFaceImage(2));
  EXPECT_EQ(nullptr, copy.GetFaceImage(1));
  // Ours, the first cube's, the group's and the copy's.
  EXPECT_EQ(4, KxRefCountClass::GetRefCount(image.get()));
  EXPECT_EQ(2, copy.GetFaceColor(1)[1]);
  EXPECT_FALSE(copy.GetShowAxisCross());
  EXPECT_EQ(3, copy.GetAxisColor(2)[2]);
  EXPECT_FLOAT_EQ(0.3f, copy.GetFontSize());
  EXPECT_TRUE(copy.GetShowAxisLabels());
  EXPECT_EQ(KxString("east"), copy.GetAxisLabel(0));

  // A group with one offset keeps the other; unknown IDs are ignored; an object that is
  // no image removes the face's image.
  KxRefPtr<KxPropertyGroupAPI> partial(new KxPropertyGroupAPI());
  partial->SetInt(KX_PI_NC_ANCHOR_OFFSET_X, 11, true);
  partial->SetInt(KX_PI_EP_BACKGROUND_ALPHA, 3, true);
  partial->SetObject(KX_PG_NC_NEG_X_IMAGE, group.get(), true);
  EXPECT_TRUE(copy.ApplyPropertyGroup(*partial));
  copy.GetAnchorOffset(&a, &b);
  EXPECT_EQ(11, a);
  EXPECT_EQ(9, b);
  EXPECT_EQ(nullptr, copy.GetFaceImage(2));
  EXPECT_EQ(3, KxRefCountClass::GetRefCount(image.get()));
}

TEST(KxNavigationCubeGeometry, FaceFramesReadUpright)
{
  const struct {
    int face;
    KxVector up, right;
  } cases[] = {
      {1, {0, 0, 1}, {0, 1, 0}}, {2, {0, 0, 1}, {0, -1, 0}}, {3, {0, 0, 1}, {-1, 0, 0}},
      {4, {0, 0, 1}, {1, 0, 0}}, {5, {0, 1, 0}, {1, 0, 0}},  {6, {0, -1, 0}, {1, 0, 0}},
  };
  KxNavigationCube cube(nullptr);
  for (const auto& c : cases) {
    KxVector n, up, right;
    ASSERT_TRUE(cube.GetFaceFrame(c.face, &n, &up, &right)) << c.face;
    EXPECT_TRUE(KxncTest_Near(c.up, up)) << c.face;
    EXPECT_TRUE(KxncTest_Near(c.right, right)) << c.face;
    // Seen from outside, right x up points out of the face.
    EXPECT_TRUE(KxncTest_Near(n, right.Cross(up))) << c.face;
  }
  EXPECT_FALSE(cube.GetFaceFrame(0, nullptr, nullptr, nullptr));
  // Another preferred up vector moves the alternative onto the Y faces.
  cube.SetPreferredUpVector(KxVector(0, 1, 0));
  cube.SetAlternativeUpVector(KxVector(0, 0, 1));
  KxVector up;
  cube.GetFaceFrame(3, nullptr, &up, nullptr);
  EXPECT_TRUE(KxncTest_Near(KxVector(0, 0, -1), up));
  cube.GetFaceFrame(1, nullptr, &up, nullptr);
  EXPECT_TRUE(KxncTest_Near(KxVector(0, 1, 0), up));
}

TEST(KxNavigationCubeGeometry, EveryRegionMapsToItsTargetAlongARay)
{
  KxNavigationCube cube(nullptr);
  // The region at the -Y, -Z corner of the +X face is corner 2.
  EXPECT_EQ(2, cube.GetRegionTarget(1, 0, 0));
  std::vector<int> seen(27, 0);
  for (int face = 1; face <= 6; face++) {
    KxVector n, up, right;
    cube.GetFaceFrame(face, &n, &up, &right);
    for (int column = 0; column < 3; column++)
      for (int row = 0; row < 3; row++) {
        const int target = cube.GetRegionTarget(face, column, row);
        ASSERT_GE(target, 1);
        ASSERT_LE(target, 26);
        seen[target]++;
        // The target's direction is the face axis plus the sides the region touches.
        KxVector direction;
        ASSERT_TRUE(KxNavigationCube::GetTargetDirection(target, &direction));
        EXPECT_TRUE(KxncTest_Near(n + right * float(column - 1) + up * float(row - 1), direction));
        // A ray from outside onto the middle of the region finds it, whichever way it
        // leans a little.
        KxVector quad[4];
        ASSERT_TRUE(cube.GetRegionQuad(face, column, row, quad));
        const KxVector middle = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
        KxRaySpecification ray;
        ray.rayPoint = middle + n * 3.0f + right * 0.01f;
        ray.rayVect = middle - ray.rayPoint;
        ray.rayVect.Normalize();
        EXPECT_EQ(target, cube.HitTestRay(ray)) << face << " " << column << " " << row;
      }
  }
  // Faces once, edges twice, corners three times.
  for (int t = 1; t <= 26; t++) EXPECT_EQ(t <= 8 ? 3 : (t <= 20 ? 2 : 1), seen[t]) << t;

  KxRaySpecification miss;
  miss.rayPoint = KxVector(0, 0, 5);
  miss.rayVect = KxVector(0, 1, 0);
  EXPECT_EQ(0, cube.HitTestRay(miss));
  miss.rayVect = KxVector();
  EXPECT_EQ(0, cube.HitTestRay(miss));
  // Through the cube the near face wins over the far one.
  KxRaySpecification through;
  through.rayPoint = KxVector(0.01f, 0.02f, -5);
  through.rayVect = KxVector(0, 0, 1);
  EXPECT_EQ(26, cube.HitTestRay(through));
  EXPECT_FALSE(KxNavigationCube::GetTargetDirection(27, nullptr));
}

TEST(KxNavigationCubeGeometry, WindowHitsButtonsFirstThenTheTurnedCube)
{
  pxtest::GLTestContext gl;
  if (!gl.Create(8, 8)) GTEST_SKIP() << "no off-screen GL context";
  KxNavigationCube cube(nullptr);
  cube.SetEnabled(true);
  cube.SetAnchor(2);
  cube.SetAnchorOffset(0, 0);
  cube.SetViewportSize(100, 100);
  const int H = 300;
  // Window position (y from the top) of normalised viewport coordinates.
  const auto at = [&](float u, float v, int* x, int* y) {
    *x = int(std::floor(50.0f + 50.0f * u));
    *y = H - 1 - int(std::floor(50.0f + 50.0f * v));
  };
  const KxMatrix4 top = KxncTest_Camera(KxVector(0, 0, 5), KxVector(0, 1, 0));
  const KxMatrix4 side = KxncTest_Camera(KxVector(5, 0, 0), KxVector(0, 0, 1));
  const KxMatrix4 corner = KxncTest_Camera(KxVector(5, 5, 5), KxVector(0, 0, 1));
  int x, y;
  at(0.0f, 0.0f, &x, &y);
  EXPECT_EQ(25, cube.HitTestWindow(x, y, 400, H, top, true));
  EXPECT_EQ(21, cube.HitTestWindow(x, y, 400, H, side, true));
  EXPECT_EQ(7, cube.HitTestWindow(x, y, 400, H, corner, false));
  // Beside the cube, but inside its viewport: nothing.
  at(0.6f, -0.6f, &x, &y);
  EXPECT_EQ(0, cube.HitTestWindow(x, y, 400, H, top, true));
  // Outside the viewport.
  EXPECT_EQ(0, cube.HitTestWindow(200, 10, 400, H, top, true));

  const struct {
    float u, v;
    int target;
    bool onlyWithArrows;
  } buttons[] = {
      {-0.85f, 0.9f, 31, false}, {-0.8f, 0.0f, 27, true}, {0.8f, 0.0f, 28, true},
      {0.0f, 0.8f, 29, true},    {0.0f, -0.8f, 30, true}, {0.8f, 0.55f, 32, true},
      {0.65f, 0.78f, 33, true},
  };
  for (const auto& b : buttons) {
    at(b.u, b.v, &x, &y);
    EXPECT_EQ(b.target, cube.HitTestWindow(x, y, 400, H, top, true)) << b.target;
    EXPECT_EQ(b.onlyWithArrows ? 0 : b.target, cube.HitTestWindow(x, y, 400, H, top, false))
        << b.target;
    EXPECT_EQ(b.target, KxNavigationCube::HitTestButtons(b.u, b.v, true));
  }
  // Rectangles are half open.
  EXPECT_EQ(27, KxNavigationCube::HitTestButtons(-0.9f, -0.12f, true));
  EXPECT_EQ(0, KxNavigationCube::HitTestButtons(-0.7f, 0.0f, true));
  EXPECT_EQ(0, KxNavigationCube::HitTestButtons(-0.85f, 1.0f, true));

  cube.SetEnabled(true);
  cube.SetViewportSize(500, 500);  // no room: nothing is hit
  EXPECT_EQ(0, cube.HitTestWindow(10, 290, 400, H, top, true));
}

TEST(KxNavigationCubeGeometry, ButtonColoursFollowTheBackground)
{
  const struct {
    unsigned char background[3];
    unsigned char normal[3], highlight[3];
  } cases[] = {
      {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}},
      {{153, 153, 153}, {255, 255, 255}, {0, 0, 0}},  // luminance 0.6
      {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}},
      {{110, 110, 110}, {0, 0, 0}, {255, 255, 255}},  // dark, but near mid-grey
  };
  for (const auto& c : cases) {
    unsigned char normal[3], highlight[3];
    KxNavigationCube::ComputeButtonColors(c.background, normal, highlight);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(c.normal[i], normal[i]) << int(c.background[0]);
      EXPECT_EQ(c.highlight[i], highlight[i]) << int(c.background[0]);
    }
  }
}

TEST(KxNavigationCubeGeometry, SnapToAxis)
{
  const KxVector z(0, 0, 1), y(0, 1, 0);
  const struct {
    KxVector w;
    const KxVector* preferred;
    KxVector expected;
  } cases[] = {
      {{1, 0.5f, 0.2f}, nullptr, {1, 0, 0}},
      {{0.2f, -0.9f, 0.1f}, nullptr, {0, -1, 0}},
      {{0.5f, 0.5f, 0.5f}, nullptr, {1, 0, 0}},  // ties go to x, then y
      {{0.2f, 0.5f, 0.5f}, nullptr, {0, 1, 0}},
      {{0.5f, 0.5f, 0.5f}, &z, {0, 0, 1}},
      {{0.3f, 0, 0.295f}, &z, {0, 0, 1}},
      {{0.3f, 0, 0.28f}, &z, {1, 0, 0}},
      {{-0.3f, 0, -0.295f}, &z, {0, 0, -1}},
      {{0.3f, 0, 0.295f}, &y, {1, 0, 0}},  // y is not in the running
      {{0, 0, 0}, &z, {0, 0, 1}},
      {{0, 0, 0}, nullptr, {1, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(KxncTest_Near(c.expected, KxNavigationCube::SnapToAxis(c.w, c.preferred)))
        << c.w.x << " " << c.w.y << " " << c.w.z;
}

class KxNavigationCubeDrawTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 200;
  void SetUp() override
  {
    if (!m_fixture.Attach(kSize, kSize)) GTEST_SKIP() << "no off-screen GL context";
    DC().ResetState();
    DC().SetViewport(0, 0, kSize, kSize, 1);
    DC().SetProjection(1, 10, true, KxRect(-1, -1, 1, 1), 1);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cube.SetEnabled(true);
    cube.SetAnchor(2);
    cube.SetAnchorOffset(0, 0);
    cube.SetViewportSize(kSize, kSize);
  }
  KxDrawContext& DC() { return m_fixture.DC(); }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int x, int y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kSize, x, y);
  }
  // The pixel under normalised viewport coordinates.
  const uint8_t* At(const std::vector<uint8_t>& rgba, float u, float v)
  {
    return Pixel(rgba, int((u + 1.0f) * 0.5f * kSize), int((v + 1.0f) * 0.5f * kSize));
  }

  pxtest::DrawContextFixture m_fixture;
  KxNavigationCube cube{nullptr};
  const unsigned char white[3] = {255, 255, 255};
};

TEST_F(KxNavigationCubeDrawTest, EachFaceShowsItsColourAndUprightName)
{
  const struct {
    int face;
    KxVector eye, up;
    int channel;  // the brightest channel of the face colour
  } cases[] = {
      {1, {5, 0, 0}, {0, 0, 1}, 0},  {2, {-5, 0, 0}, {0, 0, 1}, 0}, {3, {0, 5, 0}, {0, 0, 1}, 1},
      {4, {0, -5, 0}, {0, 0, 1}, 1}, {5, {0, 0, 5}, {0, 1, 0}, 2},  {6, {0, 0, -5}, {0, -1, 0}, 2},
  };
  for (const auto& c : cases) {
    // A "T" reads upright when its bar is at the top.
    for (int face = 1; face <= 6; face++) cube.SetFaceName(face, KxString("T"));
    cube.SetFontSize(0.5f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(cube.DrawCube(&DC(), kSize, kSize, KxncTest_Camera(c.eye, c.up), white, false));
    const std::vector<uint8_t> rgba = Pixels();
    // Beside the name, within the face's centre region: the face colour, lit.
    const uint8_t* p = At(rgba, 0.25f, -0.25f);
    for (int i = 0; i < 3; i++)
      if (i != c.channel) EXPECT_GT(p[c.channel], p[i]) << c.face;
    // The black letter: rows near its top are wider than rows near its bottom.
    int top = -1, bottom = kSize, widthTop = 0, widthBottom = 0;
    for (int y = 0; y < kSize; y++)
      for (int x = 0; x < kSize; x++) {
        const uint8_t* q = Pixel(rgba, x, y);
        if (q[0] < 20 && q[1] < 20 && q[2] < 20 && std::abs(x - kSize / 2) < 40 &&
            std::abs(y - kSize / 2) < 40) {
          if (y > top) top = y;
          if (y < bottom) bottom = y;
        }
      }
    ASSERT_GT(top, bottom) << c.face;
    for (int x = kSize / 2 - 40; x < kSize / 2 + 40; x++) {
      const uint8_t* t = Pixel(rgba, x, top - 1);
      const uint8_t* b = Pixel(rgba, x, bottom + 1);
      if (t[0] < 20 && t[1] < 20 && t[2] < 20) widthTop++;
      if (b[0] < 20 && b[1] < 20 && b[2] < 20) widthBottom++;
    }
    EXPECT_GT(widthTop, 2 * widthBottom) << c.face;
  }
}

TEST_F(KxNavigationCubeDrawTest, ClearsTheDepthUnderItAndRestoresTheView)
{
  // A scene nearer than anything: without the depth clear the cube would lose.
  glClearDepth(0.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
  DC().SetDepthFunc(GL_LESS);
  int before[4];
  DC().GetViewport(before);
  cube.SetViewportSize(100, 100);
  ASSERT_TRUE(
      cube.DrawCube(&DC(), kSize, kSize, KxncTest_Camera({0, 0, 5}, {0, 1, 0}), white, false));
  const std::vector<uint8_t> rgba = Pixels();
  const uint8_t* p = Pixel(rgba, 50, 30);
  EXPECT_GT(p[2], p[0]);  // the +Z face, blue
  // Outside the cube's viewport nothing was drawn.
  const uint8_t* outside = Pixel(rgba, 150, 150);
  EXPECT_EQ(255, outside[0]);
  EXPECT_EQ(255, outside[1]);
  int after[4];
  DC().GetViewport(after);
  for (int i = 0; i < 4; i++) EXPECT_EQ(before[i], after[i]);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(kSize, viewport[2]);
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(GL_LESS, depthFunc);
  EXPECT_TRUE(DC().IsPerspective());

  // Disabled, or without room, the cube draws nothing.
  cube.SetEnabled(false);
  EXPECT_FALSE(cube.DrawCube(&DC(), kSize, kSize, KxMatrix4(), white, false));
  cube.SetEnabled(true);
  cube.SetAnchor(4);
  EXPECT_FALSE(cube.DrawCube(&DC(), kSize, kSize, KxMatrix4(), white, false));
}

TEST_F(KxNavigationCubeDrawTest, ButtonsTakeTheBackgroundsColours)
{
  const struct {
    unsigned char background[3];
    unsigned char normal;
  } cases[] = {{{255, 255, 255}, 128}, {{153, 153, 153}, 255}, {{0, 0, 0}, 128}};
  const KxMatrix4 top = KxncTest_Camera({0, 0, 5}, {0, 1, 0});
  for (const auto& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(cube.DrawCube(&DC(), kSize, kSize, top, c.background, true));
    std::vector<uint8_t> rgba = Pixels();
    // The body of the home button and the shaft of the right arrow.
    for (const uint8_t* p : {At(rgba, -0.825f, 0.8f), At(rgba, 0.75f, 0.0f)})
      for (int i = 0; i < 3; i++) EXPECT_EQ(c.normal, p[i]) << int(c.background[0]);
  }
  // Without the arrows their place shows the background.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_TRUE(cube.DrawCube(&DC(), kSize, kSize, top, white, false));
  std::vector<uint8_t> rgba = Pixels();
  EXPECT_EQ(255, At(rgba, 0.75f, 0.0f)[0]);
  EXPECT_EQ(128, At(rgba, -0.825f, 0.8f)[0]);
}

TEST_F(KxNavigationCubeDrawTest, AFaceWithAnImageShowsNoName)
{
  const KxMatrix4 top = KxncTest_Camera({0, 0, 5}, {0, 1, 0});
  const auto blackPixels = [&]() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(cube.DrawCube(&DC(), kSize, kSize, top, white, false));
    const std::vector<uint8_t> rgba = Pixels();
    int n = 0;
    for (int y = kSize / 2 - 40; y < kSize / 2 + 40; y++)
      for (int x = kSize / 2 - 40; x < kSize / 2 + 40; x++) {
        const uint8_t* p = Pixel(rgba, x, y);
        if (p[0] < 20 && p[1] < 20 && p[2] < 20) n++;
      }
    return n;
  };
  EXPECT_GT(blackPixels(), 20);
  KxRefPtr<KxRGBImage> image(new KxRGBImage());
  cube.SetFaceImage(5, image.get());
  EXPECT_EQ(0, blackPixels());
}

}  // namespace
