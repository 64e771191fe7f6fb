// The drop shadow: its setter rules, the methods a context supports, the pass size, the
// shadow camera and quad for each type and projection, and the pass resources of a draw
// context on the off-screen context.
#include <GL/gl.h>
#include <cmath>
#include <gtest/gtest.h>

#include "KxDropShadow.h"
#include "KxMath.h"
#include "KxOGLExtensions.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

int g_kxdstestTouches = 0;
void kxdstest_Touch(KxViewSettings*)
{
  g_kxdstestTouches++;
}

// A 2 x 2 x 2 box around (1, 2, 3) (radius sqrt(3)) seen from +z with up +y in a
// 200 x 100 window; the identity viewing matrix puts the eye at the origin.
KxDropShadowScene kxdstest_Scene()
{
  KxDropShadowScene scene;
  scene.box = KxBoundingBox(0, 1, 2, 2, 3, 4);
  scene.eye = KxVector(1, 2, 13);
  scene.viewReference = KxVector(1, 2, 3);
  scene.up = KxVector(0, 1, 0);
  scene.rotationPoint = KxVector(0, 0.5f, 0);
  scene.windowWidth = 200;
  scene.windowHeight = 100;
  return scene;
}

void kxdstest_ExpectCorner(const KxDropShadow& shadow, int i, const KxVector& expected)
{
  SCOPED_TRACE(i);
  const KxVector& c = shadow.GetQuadCorner(i);
  EXPECT_NEAR(c.x, expected.x, 1e-4f);
  EXPECT_NEAR(c.y, expected.y, 1e-4f);
  EXPECT_NEAR(c.z, expected.z, 1e-4f);
}

}  // namespace

TEST(KxDropShadowSettings, SetterRules)
{
  KxDropShadow shadow;
  shadow.SetOwner(reinterpret_cast<KxViewSettings*>(&shadow), kxdstest_Touch);
  g_kxdstestTouches = 0;
  struct SizeCase {
    int in, stored;
  };
  // 500 rounds down; values below 1 keep the last size.
  for (const SizeCase c : {SizeCase{500, 256}, SizeCase{0, 256}, SizeCase{-8, 256}, SizeCase{1, 1},
                           SizeCase{1024, 1024}, SizeCase{1023, 512}}) {
    shadow.SetTextureSize(c.in);
    EXPECT_EQ(shadow.GetTextureSize(), c.stored) << c.in;
  }
  EXPECT_EQ(g_kxdstestTouches, 4);
  shadow.SetBlur(150);
  EXPECT_EQ(shadow.GetBlur(), 100);
  shadow.SetFixedDistance(-2.5f);
  EXPECT_EQ(shadow.GetFixedDistance(), 2.5f);
  shadow.SetFixedDistance(KX_FLOAT_UNDEFINED);
  EXPECT_GT(shadow.GetFixedDistance(), KX_FLOAT_UNDEFINED_LIMIT);
  // Equal values (floats tolerantly) leave the owner alone.
  g_kxdstestTouches = 0;
  shadow.SetHeightFactor(0.5000001f);
  shadow.SetShow(false);
  shadow.SetBlur(100);
  const unsigned char grey[3] = {64, 64, 64};
  shadow.SetColor(grey);
  EXPECT_EQ(g_kxdstestTouches, 0);
  EXPECT_FALSE(shadow.IsQuadValid());
}

TEST(KxDropShadowSettings, MethodsAndPassSize)
{
  pxtest::GLTestContext gl;
  if (!gl.Create(8, 8)) GTEST_SKIP() << "no off-screen GL context";
  KxRenderContext* rc = &gl.Context();
  KxDropShadow shadow;
  shadow.SetTextureSize(500);
  const bool fbo = KxOGLExtensions::IsFBOSupported(rc->GetExtensions());
  EXPECT_EQ(shadow.GetEffectiveMethod(rc), fbo ? 1 : 0);
  EXPECT_EQ(KxDropShadow::IsMethodSupported(1, rc), fbo);
  EXPECT_FALSE(KxDropShadow::IsMethodSupported(3, rc));
  EXPECT_FALSE(KxDropShadow::IsMethodSupported(1, nullptr));
  // Read-back: the smallest of window and texture, down to a power of two.
  EXPECT_EQ(shadow.GetPassSize(0, 300, 200), 128);
  EXPECT_EQ(shadow.GetPassSize(0, 1000, 900), 256);
  EXPECT_EQ(shadow.GetPassSize(1, 300, 200), 256);
  EXPECT_EQ(shadow.GetPassSize(0, 0, 200), 0);
  // Without frame-buffer objects the automatic method reads back.
  rc->GetExtensions()->Reset();
  EXPECT_FALSE(KxDropShadow::IsMethodSupported(1, rc));
  EXPECT_TRUE(KxDropShadow::IsMethodSupported(2, rc));
  EXPECT_EQ(shadow.GetEffectiveMethod(rc), 0);
}

TEST(KxDropShadowGeometry, CameraAndQuadPerType)
{
  const KxDropShadowScene scene = kxdstest_Scene();
  const float r = std::sqrt(3.0f);
  const float e = r / 0.75f, a = 2.0f;
  KxDropShadow shadow;
  KxDropShadowCamera camera;

  // Follow model: a plane of constant z under the box, from above along +z.
  shadow.SetType(0);
  ASSERT_TRUE(shadow.ComputeShadowCamera(scene, &camera));
  EXPECT_FLOAT_EQ(camera.eye.z, 5.0f);
  EXPECT_FLOAT_EQ(camera.nearDistance, 1.0f);
  EXPECT_FLOAT_EQ(camera.farDistance, 6.0f);
  EXPECT_FLOAT_EQ(camera.halfHeight, r);
  ASSERT_TRUE(shadow.ComputeShadowQuad(scene));
  EXPECT_TRUE(shadow.IsQuadValid());
  const float h0 = 2.0f - r * 0.5f;
  kxdstest_ExpectCorner(shadow, 0, KxVector(1 - e * a, 2 - e, h0));
  kxdstest_ExpectCorner(shadow, 2, KxVector(1 + e * a, 2 + e, h0));
  shadow.SetFixedDistance(4.0f);
  ASSERT_TRUE(shadow.ComputeShadowQuad(scene));
  kxdstest_ExpectCorner(shadow, 1, KxVector(1 + e * a, 2 - e, -4.0f));
  shadow.SetFixedDistance(KX_FLOAT_UNDEFINED);

  // Bottom: the plane under the view's centre line, spread along right and forward.
  shadow.SetType(2);
  ASSERT_TRUE(shadow.ComputeShadowCamera(scene, &camera));
  EXPECT_FLOAT_EQ(camera.eye.y, 2.0f + 3.0f * r);
  EXPECT_FLOAT_EQ(camera.up.z, -10.0f);
  EXPECT_FLOAT_EQ(camera.farDistance, 5.0f * r);
  ASSERT_TRUE(shadow.ComputeShadowQuad(scene));
  // Right = (0,0,-10) x (0,1,0) = +x; forward = up x right = -z. C'y = 2.
  const float py = 2.0f - 2.0f * r * 0.5f - 2.0f;
  kxdstest_ExpectCorner(shadow, 0, KxVector(1 - e * a, py, 3 + e));
  kxdstest_ExpectCorner(shadow, 2, KxVector(1 + e * a, py, 3 - e));
  // Parallel projection tilts it towards the viewer by 0.15 of the largest side.
  KxDropShadowScene parallel = scene;
  parallel.perspective = false;
  ASSERT_TRUE(shadow.ComputeShadowQuad(parallel));
  kxdstest_ExpectCorner(shadow, 1, KxVector(1 + e * a, py - 0.3f, 3 + e));
  kxdstest_ExpectCorner(shadow, 3, KxVector(1 - e * a, py + 0.3f, 3 - e));

  // Below model: under the rotation point by the fixed distance.
  shadow.SetType(1);
  shadow.SetFixedDistance(1.5f);
  ASSERT_TRUE(shadow.ComputeShadowQuad(scene));
  kxdstest_ExpectCorner(shadow, 0, KxVector(1 - e * a, -1.0f, 3 + e));
  // A wider window widens the quad but keeps its depth extent.
  KxDropShadowScene wide = scene;
  wide.windowWidth = 400;
  ASSERT_TRUE(shadow.ComputeShadowQuad(wide));
  kxdstest_ExpectCorner(shadow, 0, KxVector(1 - e * 4, -1.0f, 3 + e));

  // No valid box, a zero up vector or an empty window: nothing, and the quad undefined.
  KxDropShadowScene bad = scene;
  bad.box = KxBoundingBox(1, 1, 1, 0, 0, 0);  // min above max
  EXPECT_FALSE(shadow.ComputeShadowQuad(bad));
  EXPECT_FALSE(shadow.IsQuadValid());
  EXPECT_FALSE(shadow.ComputeShadowCamera(bad, &camera));
  bad = scene;
  bad.up = KxVector();
  EXPECT_FALSE(shadow.ComputeShadowCamera(bad, &camera));
  EXPECT_FALSE(shadow.ComputeShadowQuad(bad));
  bad = scene;
  bad.windowHeight = 0;
  EXPECT_FALSE(shadow.ComputeShadowQuad(bad));
}

TEST(KxDropShadowResources, EnsureReusesRebuildsAndReleases)
{
  pxtest::GLTestContext gl;
  if (!gl.Create(8, 8)) GTEST_SKIP() << "no off-screen GL context";
  KxRenderContext* rc = &gl.Context();
  KxDropShadowContext context(nullptr);
  EXPECT_EQ(context.GetKind(), 103);
  const auto bound = [] {
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
    return name;
  };
  // Read-back: a texture only.
  ASSERT_TRUE(context.Ensure(rc, 64, false));
  ASSERT_NE(context.GetTexture(), nullptr);
  EXPECT_EQ(context.GetFrameBuffer(), nullptr);
  const GLuint first = context.GetTexture()->GetName();
  ASSERT_TRUE(context.Ensure(rc, 64, false));
  EXPECT_EQ(context.GetTexture()->GetName(), first);
  ASSERT_TRUE(context.Ensure(rc, 32, false));
  EXPECT_EQ(context.GetTexture()->GetWidth(), 32);
  if (KxOGLExtensions::IsFBOSupported(rc->GetExtensions())) {
    ASSERT_TRUE(context.Ensure(rc, 32, true));
    ASSERT_NE(context.GetFrameBuffer(), nullptr);
    ASSERT_NE(context.GetDepthBuffer(), nullptr);
    EXPECT_EQ(bound(), 0);
    // Back to read-back drops the frame buffer.
    context.SetKernelSize(13);
    ASSERT_TRUE(context.Ensure(rc, 32, false));
    EXPECT_EQ(context.GetFrameBuffer(), nullptr);
    EXPECT_EQ(context.GetKernelSize(), 0);
    // A failure at any step releases everything and binds no frame buffer.
    for (int n = 1; n <= 3; n++) {
      context.Release(rc);
      KxSetAllocationFailure(n);
      EXPECT_FALSE(context.Ensure(rc, 16, true)) << n;
      KxSetAllocationFailure(0);
      EXPECT_EQ(context.GetTexture(), nullptr) << n;
      EXPECT_EQ(context.GetFrameBuffer(), nullptr) << n;
      EXPECT_EQ(bound(), 0) << n;
    }
  }
  // A size the driver cannot hold fails the same way.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  EXPECT_FALSE(context.Ensure(rc, largest * 2, false));
  EXPECT_EQ(context.GetTexture(), nullptr);
  context.ReleaseGL(rc);
}
