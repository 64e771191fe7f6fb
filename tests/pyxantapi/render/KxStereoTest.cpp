// Stereo viewing on the off-screen context: the eye frusta of the stereo settings, and
// side-by-side output with its eye targets, eye passes and composition.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "KxDrawContext.h"
#include "KxFrameBufferObject.h"
#include "KxOGLExtensions.h"
#include "KxSideBySideStereo.h"
#include "KxStereo.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

// A camera 10 units in front of the origin looking at it, with a near plane at 1 and a
// frustum 2 units wide at the near plane (before a zoom of 2 halves it).
KxStereoCamera kxstereotest_Camera()
{
  KxStereoCamera camera;
  camera.nearDistance = 1.0f;
  camera.farDistance = 100.0f;
  camera.frustum = KxRect(-1.0f, -0.75f, 1.0f, 0.75f);
  camera.zoom = 2.0f;
  camera.eye = KxVector(0.0f, 0.0f, 10.0f);
  camera.viewReference = KxVector(0.0f, 0.0f, 0.0f);
  camera.rotationPoint = KxVector(0.0f, 0.0f, 4.0f);  // 6 units along the line of sight
  return camera;
}

int g_kxstereotestTouches = 0;
void kxstereotest_Touch(KxViewSettings*)
{
  g_kxstereotestTouches++;
}

}  // namespace

TEST(KxStereoFrustum, FocalDistanceOffsetAndShift)
{
  const KxStereoCamera camera = kxstereotest_Camera();
  struct Case {
    int focusMode;
    KxVector focusPoint;
    float separation, shift;
    float focal;  // expected focal distance
  };
  const Case cases[] = {
      {0, KxVector(), 1.0f, 1.0f, 5.0f},                   // the stored distance
      {1, KxVector(3.0f, 1.0f, 2.0f), 1.0f, 1.0f, 8.0f},   // depth of the focus point
      {1, KxVector(0.0f, 0.0f, 12.0f), 1.0f, 1.0f, 1.0f},  // behind the eye
      {2, KxVector(), 1.0f, 1.0f, 6.0f},                   // the rotation point
      {2, KxVector(), 0.0f, 1.0f, 6.0f},                   // no separation
      {0, KxVector(), 2.0f, 0.0f, 5.0f},                   // no frustum shift
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusMode);
    KxStereo stereo;
    stereo.SetFocusMode(c.focusMode);
    stereo.SetFocalDistance(5.0f);
    stereo.SetFocusPoint(c.focusPoint);
    stereo.SetSeparation(c.separation);
    stereo.SetFrustumShift(c.shift);
    float n[2] = {0, 0}, d[2] = {0, 0};
    double o[2] = {0, 0};
    const KxRect left = stereo.ComputeEyeFrustum(0, camera, &n[0], &o[0], &d[0]);
    const KxRect right = stereo.ComputeEyeFrustum(1, camera, &n[1], &o[1], nullptr);
    stereo.ComputeEyeFrustum(1, camera, nullptr, nullptr, &d[1]);
    EXPECT_FLOAT_EQ(d[0], c.focal);
    EXPECT_FLOAT_EQ(d[1], c.focal);
    EXPECT_FLOAT_EQ(n[0], 1.0f);
    // Width at the near plane after the zoom is 1; 7 % of the focal-plane width apart.
    const double offset = 1.0 * c.focal * 0.07 * c.separation * 0.5;
    EXPECT_NEAR(o[0], -offset, 1e-6);
    EXPECT_NEAR(o[1], offset, 1e-6);
    const float shift = float(c.shift * offset / c.focal);
    EXPECT_NEAR(left.x0, -0.5f + shift, 1e-6);
    EXPECT_NEAR(left.x1, 0.5f + shift, 1e-6);
    EXPECT_NEAR(right.x0, -0.5f - shift, 1e-6);
    EXPECT_FLOAT_EQ(left.y0, -0.375f);
    EXPECT_FLOAT_EQ(right.y1, 0.375f);
    if (c.separation == 0.0f || c.shift == 0.0f) {
      // Symmetric frusta: identical eyes without separation, translation only otherwise.
      EXPECT_FLOAT_EQ(left.x0, -0.5f);
      EXPECT_FLOAT_EQ(right.x1, 0.5f);
    }
  }
}

TEST(KxStereoFrustum, SettersClampNotifyAndAssign)
{
  KxStereo stereo;
  stereo.SetOwner(reinterpret_cast<KxViewSettings*>(&stereo), kxstereotest_Touch);
  g_kxstereotestTouches = 0;
  stereo.SetFocalDistance(-2.0f);
  stereo.SetSeparation(-1.0f);
  stereo.SetFrustumShift(-0.5f);
  stereo.SetEnabled(true);
  EXPECT_EQ(g_kxstereotestTouches, 4);
  EXPECT_EQ(stereo.GetFocalDistance(), 0.0f);
  EXPECT_EQ(stereo.GetSeparation(), 0.0f);
  EXPECT_EQ(stereo.GetFrustumShift(), 0.0f);
  KxStereo copy;
  copy = stereo;
  EXPECT_TRUE(copy.IsEnabled());
  EXPECT_EQ(copy.GetSeparation(), 0.0f);
  EXPECT_EQ(copy.GetOwner(), nullptr);
}

namespace {

class KxSideBySideStereoTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_gl.Create(kWidth, kHeight)) GTEST_SKIP() << "no off-screen GL context";
    if (!KxSideBySideStereo::IsPossible(RC())) GTEST_SKIP() << "no frame-buffer objects";
  }
  void TearDown() override { m_sbs.Release(RC()); }
  KxRenderContext* RC() { return &m_gl.Context(); }
  static GLint BoundFrameBuffer()
  {
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
  }

  static constexpr int kWidth = 41, kHeight = 20;
  pxtest::GLTestContext m_gl;
  KxSideBySideStereo m_sbs;
};

}  // namespace

TEST_F(KxSideBySideStereoTest, EyesLandInTheirHalves)
{
  const int eyeWidth = kWidth / 2;  // 20 of 41: integer division
  ASSERT_TRUE(m_sbs.Create(RC(), eyeWidth, kHeight));
  EXPECT_TRUE(m_sbs.IsActive());
  int w = 0, h = 0;
  m_sbs.GetSize(&w, &h);
  EXPECT_EQ(w, eyeWidth);
  EXPECT_EQ(h, kHeight);
  // Each eye clears to its own colour and gets a white square in its left quarter.
  const float colors[2][3] = {{1, 0, 0}, {0, 1, 0}};
  for (int eye = 0; eye < 2; eye++) {
    ASSERT_TRUE(m_sbs.BeginEye(RC(), eye == 0));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], eyeWidth);
    glClearColor(colors[eye][0], colors[eye][1], colors[eye][2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glRectf(-1.0f, -1.0f, -0.5f, 1.0f);
    ASSERT_TRUE(m_sbs.EndEye(RC()));
    EXPECT_EQ(BoundFrameBuffer(), 0);
  }
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0.2f, 0.2f, 0.2f);  // must not tint the eye images
  ASSERT_TRUE(m_sbs.Compose(RC()));
  const std::vector<uint8_t> rgba = m_gl.ReadPixels();
  const auto at = [&](int x) { return pxtest::GLTestContext::Pixel(rgba, kWidth, x, 10); };
  EXPECT_EQ(at(1)[0], 255);  // left eye's square
  EXPECT_EQ(at(1)[1], 255);
  EXPECT_EQ(at(15)[0], 255);  // left eye's red
  EXPECT_EQ(at(15)[1], 0);
  EXPECT_EQ(at(22)[2], 255);  // right eye's square
  EXPECT_EQ(at(22)[0], 255);
  EXPECT_EQ(at(38)[1], 255);  // right eye's green
  EXPECT_EQ(at(38)[0], 0);
  // Nothing of the window's blue clear is left: the halves cover the whole width.
  for (int x = 0; x < kWidth; x++) EXPECT_FALSE(at(x)[2] == 255 && at(x)[0] == 0) << x;
}

TEST_F(KxSideBySideStereoTest, SameSizeKeepsTargetsAndRefusalsRelease)
{
  ASSERT_TRUE(m_sbs.Create(RC(), 10, 10));
  // An unchanged size keeps the targets: the eye images survive it.
  ASSERT_TRUE(m_sbs.BeginEye(RC(), true));
  glClearColor(1, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  m_sbs.EndEye(RC());
  ASSERT_TRUE(m_sbs.Resize(RC(), 10, 10));
  glViewport(0, 0, kWidth, kHeight);
  ASSERT_TRUE(m_sbs.Compose(RC()));
  std::vector<uint8_t> rgba = m_gl.ReadPixels();
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, kWidth, 5, 5)[1], 255);
  // A size the driver cannot hold releases everything and binds no frame buffer.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  EXPECT_FALSE(m_sbs.Create(RC(), largest * 2, 4));
  EXPECT_FALSE(m_sbs.IsActive());
  int w = -1, h = -1;
  m_sbs.GetSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(BoundFrameBuffer(), 0);
  EXPECT_FALSE(m_sbs.BeginEye(RC(), true));
  EXPECT_FALSE(m_sbs.Compose(RC()));
  // Allocation failures at every step do the same.
  for (int n = 1; n <= 4; n++) {
    KxSetAllocationFailure(n);
    EXPECT_FALSE(m_sbs.Create(RC(), 8, 8)) << n;
    KxSetAllocationFailure(0);
    m_sbs.GetSize(&w, &h);
    EXPECT_EQ(w, 0) << n;
    EXPECT_EQ(BoundFrameBuffer(), 0) << n;
  }
  ASSERT_TRUE(m_sbs.Create(RC(), 8, 8));
  // Switching off releases; on is refused without frame-buffer objects.
  EXPECT_TRUE(m_sbs.SetActive(RC(), false));
  m_sbs.GetSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(m_sbs.IsActive());
  pxtest::GLTestContext plain;
  ASSERT_TRUE(plain.Create(8, 8));
  plain.Context().GetExtensions()->Reset();
  KxSideBySideStereo other;
  EXPECT_FALSE(other.SetActive(&plain.Context(), true));
  EXPECT_FALSE(other.IsActive());
  EXPECT_FALSE(other.SetActive(nullptr, true));
  ASSERT_TRUE(m_gl.Context().MakeCurrent());
}
