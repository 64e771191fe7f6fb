// The drop shadow's pass and drawing on the off-screen context: the silhouette a host
// draws lands in the shadow texture (keyed or with alpha), the pass leaves the matrix
// and attribute stacks as it found them on every path, and the texture is put on the
// quad under the model, through the mean filter when the frame-buffer method blurs.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "KxDropShadow.h"
#include "KxOGLExtensions.h"
#include "KxShaderProgram.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

// A 2 x 2 x 2 box at the origin seen from +z with up +y; the model is a 1 x 1 square
// lying in the plane y = 0, which the shadow camera sees from above.
class KxDropShadowTestHost : public KxDropShadowHost {
 public:
  explicit KxDropShadowTestHost(KxDrawContext& dc) : m_dc(dc) {}
  KxDrawContext* GetShadowDrawContext() override { return &m_dc; }
  bool GetShadowScene(KxDropShadowScene* scene) override
  {
    if (!sceneAvailable) return false;
    scene->box = KxBoundingBox(-1, -1, -1, 1, 1, 1);
    scene->eye = KxVector(0, 0, 10);
    scene->viewReference = KxVector(0, 0, 0);
    scene->up = KxVector(0, 1, 0);
    scene->rotationPoint = KxVector(0, 0, 0);
    GetShadowLookAt(KxDropShadowCamera{scene->eye, scene->viewReference, scene->up},
                    &scene->viewMatrix);
    scene->windowWidth = 64;
    scene->windowHeight = 64;
    return true;
  }
  bool GetShadowLookAt(const KxDropShadowCamera& camera, KxMatrix4* matrix) override
  {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y,
              camera.target.z, camera.up.x, camera.up.y, camera.up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix->m);
    glPopMatrix();
    return true;
  }
  bool DrawShadowModel(KxDrawContext&) override
  {
    modelDrawn++;
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, 0, -0.5f);
    glVertex3f(-0.5f, 0, 0.5f);
    glVertex3f(0.5f, 0, 0.5f);
    glVertex3f(0.5f, 0, -0.5f);
    glEnd();
    return true;
  }
  void UpdateShadowClipPlane(int slot, KxDrawContext&, bool enable) override
  {
    clipCalls.push_back(slot * 10 + (enable ? 1 : 0));
  }

  bool sceneAvailable = true;
  int modelDrawn = 0;
  std::vector<int> clipCalls;

 private:
  KxDrawContext& m_dc;
};

std::vector<unsigned char> kxdsptest_TextureBytes(const KxDropShadowContext& context)
{
  const KxFlipbookAnimTexture* texture = context.GetTexture();
  std::vector<unsigned char> bytes(size_t(texture->GetWidth()) * size_t(texture->GetHeight()) * 4);
  glBindTexture(GL_TEXTURE_2D, texture->GetName());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return bytes;
}

struct KxDropShadowStacks {
  GLint modelView = 0, attributes = 0, framebuffer = 0;
  int projectionPushes = 0;
};

KxDropShadowStacks kxdsptest_Stacks(const KxDrawContext& dc)
{
  KxDropShadowStacks s;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelView);
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attributes);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &s.framebuffer);
  s.projectionPushes = dc.GetProjectionPushDepth();
  return s;
}

void kxdsptest_ExpectSameStacks(const KxDropShadowStacks& a, const KxDropShadowStacks& b)
{
  EXPECT_EQ(a.modelView, b.modelView);
  EXPECT_EQ(a.attributes, b.attributes);
  EXPECT_EQ(a.framebuffer, b.framebuffer);
  EXPECT_EQ(a.projectionPushes, b.projectionPushes);
}

class KxDropShadowPass : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(64, 64)) GTEST_SKIP() << "no off-screen GL context";
    m_fixture.DC().SetViewport(0, 0, 64, 64);
    m_shadow.SetShow(true);
    const unsigned char colour[3] = {40, 60, 80};
    m_shadow.SetColor(colour);
  }
  KxDrawContext& DC() { return m_fixture.DC(); }
  bool HasFBO()
  {
    return KxOGLExtensions::IsFBOSupported(DC().GetRenderContext()->GetExtensions());
  }

  // Looks down the y axis at the quad under the model and draws it over a white window.
  std::vector<uint8_t> DrawOnWhite()
  {
    glViewport(0, 0, 64, 64);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3, 3, -3, 3, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);
    m_shadow.DrawShadow(DC());
    return m_fixture.GL().ReadPixels();
  }

  pxtest::DrawContextFixture m_fixture;
  KxDropShadow m_shadow;
};

}  // namespace

TEST(KxDropShadowBlur, KernelWidthsAndFilterSource)
{
  struct Case {
    int blur, kernel;
  };
  for (const Case c :
       {Case{1, 3}, Case{8, 3}, Case{12, 3}, Case{16, 5}, Case{50, 13}, Case{100, 25}})
    EXPECT_EQ(KxDropShadow::GetKernelSize(c.blur), c.kernel) << c.blur;

  KxString source = KxDropShadowMeanFilterSource(3, 0.25f);
  const char* text = source.ShortChar();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strncmp(text, "// Fragment shader: Mean filter with 3 wide 2D kernel\n", 54), 0);
  EXPECT_NE(std::strstr(text, "\n// Automatically generated by Pyxant API "), nullptr);
  int samples = 0;
  for (const char* p = text; (p = std::strstr(p, "color += texture2D")) != nullptr; p++) samples++;
  EXPECT_EQ(samples, 9);
  // Rows run over i, columns over j, centred on the texel.
  EXPECT_NE(std::strstr(text,
                        "gl_TexCoord[0].st + vec2(-0.250000, -0.250000));\n   color += "
                        "texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(0.000000, "
                        "-0.250000));"),
            nullptr);
  EXPECT_NE(std::strstr(text, "   color *= 0.111111;\n   \n   gl_FragColor = color;\n}"), nullptr);
}

TEST_F(KxDropShadowPass, ReadBackKeysTheBackgroundAndDrawsTheShadowUnderTheModel)
{
  m_shadow.SetMethod(KxDropShadow::kReadBack);
  KxDropShadowTestHost host(DC());
  const KxDropShadowStacks before = kxdsptest_Stacks(DC());
  ASSERT_TRUE(m_shadow.RenderShadow(host));
  kxdsptest_ExpectSameStacks(before, kxdsptest_Stacks(DC()));
  EXPECT_EQ(host.modelDrawn, 1);
  // Clip shadow model is on by default: the plane acts only around the silhouette.
  EXPECT_EQ(host.clipCalls, (std::vector<int>{11, 10}));
  EXPECT_TRUE(m_shadow.IsQuadValid());

  KxDropShadowContext* context = KxDropShadow::FindContext(DC());
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->GetTexture()->GetWidth(), 64);  // the window is the smaller side
  const std::vector<unsigned char> tex = kxdsptest_TextureBytes(*context);
  const unsigned char* centre = &tex[(32 * 64 + 32) * 4];
  const unsigned char* corner = &tex[(2 * 64 + 2) * 4];
  EXPECT_EQ(centre[0], 40);
  EXPECT_EQ(centre[1], 60);
  EXPECT_EQ(centre[2], 80);
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(corner[3], 0);
  if (!m_shadow.HasAlpha()) {
    // The inverse of the shadow colour marks the background.
    EXPECT_EQ(corner[0], 215);
    EXPECT_EQ(corner[1], 195);
    EXPECT_EQ(corner[2], 175);
  }

  const std::vector<uint8_t> rgba = DrawOnWhite();
  const uint8_t* middle = pxtest::GLTestContext::Pixel(rgba, 64, 32, 32);
  EXPECT_NEAR(middle[0], 40, 3);
  EXPECT_NEAR(middle[2], 80, 3);
  // Inside the quad but away from the silhouette, and outside the quad: untouched.
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, 64, 32, 6)[0], 255);
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, 64, 1, 1)[0], 255);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KxDropShadowPass, FrameBufferPassBlursThroughTheMeanFilter)
{
  if (!HasFBO()) GTEST_SKIP() << "no frame-buffer objects";
  m_shadow.SetMethod(KxDropShadow::kFrameBuffer);
  m_shadow.SetTextureSize(128);
  m_shadow.SetBlur(8);  // small kernels: software GL compiles wide ones slowly
  KxDropShadowTestHost host(DC());
  const KxDropShadowStacks before = kxdsptest_Stacks(DC());
  ASSERT_TRUE(m_shadow.RenderShadow(host));
  kxdsptest_ExpectSameStacks(before, kxdsptest_Stacks(DC()));
  EXPECT_TRUE(m_shadow.HasAlpha());
  KxDropShadowContext* context = KxDropShadow::FindContext(DC());
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->GetTexture()->GetWidth(), 128);
  const std::vector<unsigned char> tex = kxdsptest_TextureBytes(*context);
  EXPECT_EQ(tex[(64 * 128 + 64) * 4 + 3], 255);
  EXPECT_EQ(tex[(3 * 128 + 3) * 4 + 3], 0);

  const std::vector<uint8_t> rgba = DrawOnWhite();
  EXPECT_NEAR(pxtest::GLTestContext::Pixel(rgba, 64, 32, 32)[0], 40, 3);
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, 64, 1, 1)[0], 255);
  KxShaderProgram* program = DC().GetShaderPrograms()->FindByID(10002);
  if (program && program->IsAssembled()) {
    EXPECT_EQ(program->GetName(), KxString("DropShadowShaderMeanFilter"));
    EXPECT_EQ(context->GetKernelSize(), 3);
    EXPECT_FALSE(program->IsInUse(DC().GetRenderContext()));
    // A new strength rebuilds the filter for its width.
    m_shadow.SetBlur(16);
    DrawOnWhite();
    EXPECT_EQ(context->GetKernelSize(), 5);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KxDropShadowPass, NothingIsDrawnWhenThePassCannotRun)
{
  KxDropShadowTestHost host(DC());
  m_shadow.SetMethod(KxDropShadow::kReadBack);
  ASSERT_TRUE(m_shadow.RenderShadow(host));
  KxDropShadowContext* context = KxDropShadow::FindContext(DC());
  ASSERT_NE(context, nullptr);

  // No scene (no box or navigation): no pass, no quad, stacks as they were.
  host.sceneAvailable = false;
  host.clipCalls.clear();
  const KxDropShadowStacks before = kxdsptest_Stacks(DC());
  EXPECT_FALSE(m_shadow.RenderShadow(host));
  kxdsptest_ExpectSameStacks(before, kxdsptest_Stacks(DC()));
  EXPECT_FALSE(m_shadow.IsQuadValid());
  EXPECT_TRUE(host.clipCalls.empty());
  const std::vector<uint8_t> rgba = DrawOnWhite();
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, 64, 32, 32)[0], 255);

  // Hidden: the context's resources go; the context object stays for the next pass.
  host.sceneAvailable = true;
  m_shadow.SetShow(false);
  EXPECT_FALSE(m_shadow.RenderShadow(host));
  EXPECT_EQ(context->GetTexture(), nullptr);
  EXPECT_EQ(KxDropShadow::FindContext(DC()), context);
  EXPECT_EQ(host.modelDrawn, 1);

  // Clip shadow model off: the host is never asked for a plane.
  m_shadow.SetShow(true);
  m_shadow.SetClipShadowModel(false);
  host.clipCalls.clear();
  EXPECT_TRUE(m_shadow.RenderShadow(host));
  EXPECT_TRUE(host.clipCalls.empty());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(KxDropShadowPlane, PointsFromTheShadowTowardsTheModel)
{
  KxDropShadow shadow;
  float equation[4];
  EXPECT_FALSE(shadow.GetShadowPlane(equation));
  KxDropShadowScene scene;
  scene.box = KxBoundingBox(-1, -1, -1, 1, 1, 1);
  scene.windowWidth = scene.windowHeight = 10;
  shadow.SetType(KxDropShadow::kFollowModel);
  ASSERT_TRUE(shadow.ComputeShadowQuad(scene));
  ASSERT_TRUE(shadow.GetShadowPlane(equation));
  // The plane lies below the box (z = -1 - r / 2); the box's centre is on the kept side.
  EXPECT_GT(equation[2], 0.0f);
  EXPECT_GT(equation[3], 0.0f);
  const float h = -1.0f - std::sqrt(3.0f) * 0.5f;
  EXPECT_NEAR(equation[3] / equation[2], -h, 1e-4f);
}
