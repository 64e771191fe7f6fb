// Sizes that keep a constant share of the view, and marker spheres drawn at them.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <vector>

#include "KxDrawContext.h"
#include "KxViewRelativeSize.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

const int kRelativeViewSize = 96;

class KxViewRelativeSizeTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(kRelativeViewSize, kRelativeViewSize));
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kRelativeViewSize, kRelativeViewSize, 1));
  }

  void Camera(bool perspective)
  {
    ASSERT_TRUE(m_dc.SetProjection(perspective ? 1.0f : -100.0f, 100.0f, perspective,
                                   KxRect(-1, -1, 1, 1), 1));
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    m_dc.CaptureMatrices();
    m_dc.SetZoomFactor(1.0f);
    m_dc.SetModelSize(100.0f);
  }

  // Width in pixels of what a marker sphere at the point covers.
  int MarkerWidth(const KxVector& point, float fraction)
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_dc.SetLighting(false);
    m_dc.SetDepthTest(false);
    glColor3ub(255, 255, 255);
    KxDrawMarkerSphere(&m_dc, point, fraction, 24, true);
    const uint8_t black[3] = {0, 0, 0};
    const pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(
        m_gl.ReadPixels(), kRelativeViewSize, kRelativeViewSize, black);
    return box.Empty() ? 0 : box.x1 - box.x0 + 1;
  }

  pxtest::DrawContextFixture m_fixture;
  pxtest::GLTestContext& m_gl = m_fixture.GL();
  KxDrawContext& m_dc = m_fixture.DC();
};

TEST_F(KxViewRelativeSizeTest, ParallelSizesDoNotDependOnThePoint)
{
  Camera(false);
  EXPECT_FLOAT_EQ(KxGetWorldSizeOfViewFraction(&m_dc, KxVector(0, 0, 0), 0.1f), 0.2f);
  EXPECT_FLOAT_EQ(KxGetWorldSizeOfViewFraction(&m_dc, KxVector(3, 1, -50), 0.1f), 0.2f);
}

TEST_F(KxViewRelativeSizeTest, PerspectiveSizesGrowWithDepth)
{
  Camera(true);
  EXPECT_NEAR(KxGetWorldSizeOfViewFraction(&m_dc, KxVector(0, 0, 0), 0.1f), 1.0f, 1e-5);
  EXPECT_NEAR(KxGetWorldSizeOfViewFraction(&m_dc, KxVector(5, 0, -10), 0.1f), 2.0f, 1e-5);
  m_dc.SetZoomFactor(2.0f);
  EXPECT_NEAR(KxGetWorldSizeOfViewFraction(&m_dc, KxVector(0, 0, 0), 0.1f), 0.5f, 1e-5);
  m_dc.SetZoomFactor(1.0f);

  // Eye and point move with the scene transformation: scaled by 2 about the origin, the
  // origin lies 20 deep.
  KxMatrix4 scene;
  scene.SetIdentity();
  scene.Scale(2, 2, 2);
  m_dc.SetSceneTransform(&scene);
  EXPECT_NEAR(KxGetWorldSizeOfViewFraction(&m_dc, KxVector(0, 0, 0), 0.1f), 2.0f, 1e-5);
}

TEST(KxViewRelativeSize, SizeAtDistance)
{
  const KxVector reference(1, 1, 1), point(4, 5, 1);
  EXPECT_FLOAT_EQ(KxGetSizeAtDistance(reference, nullptr, 10.0f, point, 2.0f), 5.0f * 2.0f / 10.0f);
  const KxVector alongX(3, 0, 0);  // not normalised
  EXPECT_FLOAT_EQ(KxGetSizeAtDistance(reference, &alongX, 10.0f, point, 2.0f), 3.0f * 2.0f / 10.0f);
}

TEST_F(KxViewRelativeSizeTest, MarkerSpheresKeepTheirScreenSize)
{
  Camera(true);
  const int nearWidth = MarkerWidth(KxVector(0, 0, 0), 0.1f);
  const int farWidth = MarkerWidth(KxVector(0, 0, -20), 0.1f);
  // The radius is a tenth of the depth, where the view is twice the depth high: the
  // sphere covers a tenth of the 96 pixels.
  EXPECT_NEAR(nearWidth, 0.1 * kRelativeViewSize, 2);
  EXPECT_NEAR(farWidth, nearWidth, 2);

  // A large fraction is capped at half the model size.
  m_dc.SetModelSize(0.4f);
  EXPECT_FLOAT_EQ(KxDrawMarkerSphere(&m_dc, KxVector(0, 0, 0), 0.5f, 8, false), 0.2f);
  m_dc.SetModelSize(100.0f);
  EXPECT_NEAR(KxDrawMarkerSphere(&m_dc, KxVector(0, 0, 0), 0.05f, 8, false), 0.5f, 1e-5);

  // Under a non-uniform scene scaling the sphere stays round and sits where the scene
  // puts its centre.
  KxMatrix4 scene;
  scene.SetIdentity();
  scene.Scale(4, 1, 1);
  glPushMatrix();
  glMultMatrixf(scene.m);
  m_dc.SetSceneTransform(&scene);
  glClear(GL_COLOR_BUFFER_BIT);
  KxDrawMarkerSphere(&m_dc, KxVector(0.5f, 0, 0), 0.1f, 24, true);
  glPopMatrix();
  const uint8_t black[3] = {0, 0, 0};
  const pxtest::PixelBox box = pxtest::GLTestContext::NonBackgroundBox(
      m_gl.ReadPixels(), kRelativeViewSize, kRelativeViewSize, black);
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.x1 - box.x0, box.y1 - box.y0, 2);
  // x 2 at depth 10, where the 96 pixels cover 20 units.
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 48 + 2.0 * kRelativeViewSize / 20, 2);
}

}  // namespace
