// Particle traces drawn as shader impostors on an off-screen context: every program
// variant assembles and finds its uniforms, the arrow texture's levels, the pixels of
// spheres, cylinders and comets, the program switch when the halo is turned on, and the
// fixed-function fallback when a program cannot be had.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "KxColorLegend.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxOGLExtensions.h"
#include "KxParticleTraceTextureContext.h"
#include "KxRenderContext.h"
#include "KxShaderProgram.h"
#include "TraceTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

const int kxptst_Size = 64;

// Looks at x 0..2, y 0..1 from +z with parallel projection; black, depth test on.
class KxParticleTraceShaders : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(kxptst_Size, kxptst_Size));
    if (!KxIsGLSLSupported(DC())) GTEST_SKIP() << "no GLSL on this context";
    Look();
  }
  void TearDown() override { KxParticleTraceManager::ReleaseShaderPrograms(DC()); }
  static void Look()
  {
    glViewport(0, 0, kxptst_Size, kxptst_Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 2, 0, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }
  KxDrawContext* DC() { return &m_fixture.DC(); }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  static const uint8_t* At(const std::vector<uint8_t>& rgba, float x, float y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kxptst_Size, int(x / 2.0f * kxptst_Size),
                                        int(y * kxptst_Size));
  }
  static bool Black(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
  KxShaderProgram* Program(int id) { return DC()->GetShaderPrograms()->FindByID(id); }
  bool InUse(int id)
  {
    KxShaderProgram* p = Program(id);
    return p && p->IsInUse(DC()->GetRenderContext());
  }

  // Points along y 0.51 from x 0.1 to 1.9 in steps of 0.2, at times 0..9, scalar = x.
  static void Fill(KxDisplayParticleTrace& trace)
  {
    ASSERT_TRUE(trace.Configure(true, true, false, false, 10));
    for (int i = 0; i < 10; i++) {
      const int at = trace.AddPoint(KxVector(0.1f + 0.2f * float(i), 0.51f, 0.0f));
      trace.SetTime(at, float(i));
      trace.SetMapScalar(at, 0.1f + 0.2f * float(i));
    }
  }
  // White 3D primitives of absolute radius 0.1 (3.2 pixels), no seed marker.
  static KxParticleTraceAttributes Solid(int style)
  {
    KxParticleTraceAttributes a;
    a.showStartPosition = false;
    a.drawStyle = style;
    a.draw3DPrimitives = true;
    a.relativeFeatureSize = false;
    a.featureSize = 0.1f;
    a.fringes = false;
    a.vectors = false;
    a.incremental = false;
    return a;
  }
  static KxParticleTraceDrawInfo Whole()
  {
    KxParticleTraceDrawInfo info;
    info.currentTime = 100.0f;
    info.isCurrentFrame = false;
    info.cylinderImpostors = true;
    info.timeRange = KxFloatRange(0.0f, 9.0f);
    info.modelExtent = 2.0f;
    return info;
  }

  pxtest::DrawContextFixture m_fixture;
};

TEST(KxParticleTraceTexture, ArrowLevelsNestFromTheTipOutwards)
{
  std::vector<unsigned char> texels(64 * 64, 7);
  KxParticleTraceTextureContext::ComputeArrowTexels(texels.data());
  struct Row {
    int row, column, value;
  };
  // Row 52 is the innermost tip; each level starts one row higher and ends one lower, and
  // widens by one texel every two rows; a texel keeps the first level reaching it.
  const Row rows[] = {{52, 31, 255}, {53, 31, 208}, {54, 31, 160}, {57, 31, 16},  {52, 30, 160},
                      {11, 31, 255}, {11, 11, 255}, {11, 10, 208}, {10, 31, 208}, {6, 31, 16},
                      {5, 31, 0},    {58, 31, 0},   {30, 5, 0},    {0, 0, 0},     {63, 63, 0}};
  for (const Row& r : rows)
    EXPECT_EQ(texels[size_t(r.row * 64 + r.column)], r.value) << r.row << "," << r.column;
  // Symmetric about column 31.
  for (int row = 0; row < 64; row++)
    for (int d = 1; d <= 31; d++)
      ASSERT_EQ(texels[size_t(row * 64 + 31 - d)], texels[size_t(row * 64 + 31 + d)]);
}

TEST_F(KxParticleTraceShaders, EveryVariantAssemblesAndFindsItsUniforms)
{
  KxColorLegend legend;
  legend.SetRange(KxFloatRange(0.0f, 2.0f), false);
  KxDisplayParticleTrace trace;
  Fill(trace);
  struct Case {
    int style;
    bool halo, fringes, radiusMapping;
    int id;
  };
  const Case cases[] = {
      {1, false, false, false, 10020}, {1, true, false, false, 10021},
      {1, false, true, false, 10022},  {1, true, true, false, 10023},
      {1, false, false, true, 10024},  {1, true, false, true, 10025},
      {1, false, true, true, 10026},   {1, true, true, true, 10027},
      {2, false, false, false, 10010}, {2, true, false, false, 10011},
      {2, false, true, false, 10012},  {2, true, true, true, 10013},
      {4, false, false, false, 10030}, {4, true, false, false, 10031},
      {4, false, true, false, 10032},  {4, true, true, true, 10033},
  };
  for (const Case& c : cases) {
    KxParticleTraceAttributes a = Solid(c.style);
    a.showHalo = c.halo;
    a.fringes = c.fringes;
    a.radiusMapping = c.radiusMapping;
    a.directionTexture = c.style == 1;
    int id = -1;
    ASSERT_TRUE(trace.SetupShaderProgram(DC(), a, &legend, &id)) << c.id;
    EXPECT_EQ(id, c.id);
    KxShaderProgram* program = Program(c.id);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(InUse(c.id));
    // A uniform the program lacks would have left its report here.
    EXPECT_TRUE(program->GetLastMessage().IsEmpty()) << ~program->GetLastMessage();
  }
  EXPECT_EQ(KxString(u"CometShaderProgram (mod 3)"), Program(10033)->GetName());
  EXPECT_EQ(KxString(u"CometsShaderProgramVertexSource (mod 3)"),
            Program(10033)->GetVertexShaderSource()->GetName());
  EXPECT_TRUE(Program(10026)->GetVertexShaderSource()->HasDefine(u"RADIUS_MAPPING"));
  EXPECT_FALSE(Program(10026)->GetFragmentShaderSource()->HasDefine(u"RADIUS_MAPPING"));
  EXPECT_TRUE(Program(10026)->GetFragmentShaderSource()->HasDefine(u"FRINGESCALARS"));
  // Only the last one set up is in use.
  int inUse = 0;
  for (const Case& c : cases) inUse += InUse(c.id) ? 1 : 0;
  EXPECT_EQ(inUse, 1);
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  EXPECT_FALSE(InUse(10033));
  // Lines and ribbons have no impostor program.
  int id = -1;
  EXPECT_FALSE(trace.SetupShaderProgram(DC(), Solid(3), nullptr, &id));
}

TEST_F(KxParticleTraceShaders, TheArrowTextureIsBoundOnUnitOneOnlyWhenAsked)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxOGLExtensions* gl = DC()->GetRenderContext()->GetExtensions();
  const auto bound = [&] {
    GLint name = -1;
    gl->glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    gl->glActiveTexture(GL_TEXTURE0);
    return name;
  };
  KxParticleTraceAttributes a = Solid(1);
  a.directionTexture = true;
  int id = 0;
  ASSERT_TRUE(trace.SetupShaderProgram(DC(), a, nullptr, &id));
  KxParticleTraceTextureContext* texture = KxParticleTraceTextureContext::Find(DC(), false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(bound(), GLint(texture->GetTextureName()));
  EXPECT_EQ(texture->GetKind(), 1234);
  EXPECT_EQ(texture->GetName(), KxString(u"Particle Trace Texture Object"));
  // What the texture holds is the arrow.
  std::vector<unsigned char> expected(64 * 64), held(64 * 64);
  KxParticleTraceTextureContext::ComputeArrowTexels(expected.data());
  gl->glActiveTexture(GL_TEXTURE1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, held.data());
  gl->glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(held, expected);

  a.directionTexture = false;
  ASSERT_TRUE(trace.SetupShaderProgram(DC(), a, nullptr, &id));
  EXPECT_EQ(bound(), 0);
  // Ending a cylinder program also leaves unit 1 empty.
  a.directionTexture = true;
  ASSERT_TRUE(trace.SetupShaderProgram(DC(), a, nullptr, &id));
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  EXPECT_EQ(bound(), 0);
  texture->ReleaseGL(DC()->GetRenderContext());
  EXPECT_EQ(texture->GetTextureName(), 0u);
}

TEST_F(KxParticleTraceShaders, SpheresAreLitDiscsThatAPartInFrontHides)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Solid(2);
  a.color = {200, 200, 200};
  trace.Draw(DC(), a, Whole());
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  std::vector<uint8_t> rgba = Pixels();
  // The sphere at (0.9, 0.51): lit at its centre, darker towards its rim, the corners of
  // its square untouched.
  const uint8_t* centre = At(rgba, 0.9f, 0.51f);
  const uint8_t* rim = At(rgba, 0.9f + 0.08f, 0.51f);
  EXPECT_GT(centre[0], 150);
  EXPECT_FALSE(Black(rim));
  EXPECT_LT(rim[0], centre[0]);
  EXPECT_TRUE(Black(At(rgba, 0.9f + 0.085f, 0.51f + 0.085f)));
  // Between two neighbours, off their touching point, nothing.
  EXPECT_TRUE(Black(At(rgba, 1.0f, 0.51f + 0.08f)));

  // A red square at z = 1, in front of the spheres' tips (0.1), over x 0.8..1.2.
  Look();
  glColor3ub(255, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(0.8f, 0.0f, 1.0f);
  glVertex3f(1.2f, 0.0f, 1.0f);
  glVertex3f(1.2f, 1.0f, 1.0f);
  glVertex3f(0.8f, 1.0f, 1.0f);
  glEnd();
  trace.Draw(DC(), a, Whole());
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  rgba = Pixels();
  const uint8_t* hidden = At(rgba, 0.9f, 0.51f);
  EXPECT_EQ(hidden[0], 255);
  EXPECT_EQ(hidden[1], 0);
  EXPECT_GT(At(rgba, 0.5f, 0.51f)[1], 150);  // a sphere beside the square shows
}

TEST_F(KxParticleTraceShaders, HaloSwitchesTheProgramAndBrightensTheRim)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Solid(2);
  a.color = {0, 0, 255};
  trace.Draw(DC(), a, Whole());
  EXPECT_TRUE(InUse(10010));
  const std::vector<uint8_t> plain = Pixels();
  Look();
  a.showHalo = true;
  a.haloSize = 0.5f;
  trace.Draw(DC(), a, Whole());
  EXPECT_TRUE(InUse(10011));
  EXPECT_FALSE(InUse(10010));
  const std::vector<uint8_t> halo = Pixels();
  // Near the visible rim the halo turns the blue sphere white.
  int whitened = 0;
  for (int x = 20; x < 40; x++) {
    const uint8_t* p = pxtest::GLTestContext::Pixel(halo, kxptst_Size, x, 32);
    const uint8_t* q = pxtest::GLTestContext::Pixel(plain, kxptst_Size, x, 32);
    if (p[0] > 100 && p[2] > 100 && q[0] < 60) whitened++;
  }
  EXPECT_GT(whitened, 0);
}

TEST_F(KxParticleTraceShaders, CylindersAreTwoRadiiWide)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Solid(1);
  a.featureSize = 0.125f;  // 8 pixels across the trace
  KxParticleTraceDrawInfo info = Whole();
  trace.Draw(DC(), a, info);
  EXPECT_TRUE(InUse(10020));
  const std::vector<uint8_t> rgba = Pixels();
  int lit = 0, row = -1;
  for (int y = 0; y < kxptst_Size; y++) {
    if (Black(pxtest::GLTestContext::Pixel(rgba, kxptst_Size, 32, y))) continue;
    lit++;
    row = y;
  }
  EXPECT_GE(lit, 15);
  EXPECT_LE(lit, 17);
  EXPECT_NEAR(row, 32 + 8, 1);
  // Up to the last point, whose tangent is that of the segment reaching it.
  EXPECT_FALSE(Black(At(rgba, 1.86f, 0.51f)));
  // Brightest along the axis, the head light facing it.
  const uint8_t* axis = pxtest::GLTestContext::Pixel(rgba, kxptst_Size, 32, 32);
  const uint8_t* edge = pxtest::GLTestContext::Pixel(rgba, kxptst_Size, 32, 26);
  EXPECT_GT(axis[0], edge[0]);
  // Without the manager's switch lines with 3D primitives are tubes, not impostors.
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  info.cylinderImpostors = false;
  trace.Draw(DC(), a, info);
  EXPECT_FALSE(InUse(10020));
}

TEST_F(KxParticleTraceShaders, ArrowStripesMoveAlongWithTheTrace)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Solid(1);
  a.color = {0, 0, 160};
  a.directionTexture = true;
  a.arrowRepeatFactor = 1;
  a.featureSize = 0.125f;
  // One arrow every 3% of the model size: 1.2 units, 38 pixels.
  DC()->SetModelSize(40.0f);
  trace.Draw(DC(), a, Whole());
  const std::vector<uint8_t> rgba = Pixels();
  // The arrow adds grey to the blue tube: beside the axis (away from the highlight) some
  // pixels gain red, the others stay plain blue.
  int arrow = 0, plain = 0;
  for (int x = 4; x < 60; x++) {
    const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kxptst_Size, x, 35);
    ASSERT_GT(p[2], 60) << x;
    (p[0] > 40 ? arrow : plain)++;
  }
  EXPECT_GT(arrow, 5);
  EXPECT_GT(plain, 5);
}

TEST_F(KxParticleTraceShaders, CometsHaveAnOpaqueHeadAndAFadingTail)
{
  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Solid(4);
  a.color = {255, 255, 255};
  a.cometLength = 0.5f;  // 4.5 time units
  a.cometMinWidth = 1.0f;
  a.cometMaxWidth = 1.0f;
  a.cometTransparency = false;
  // Ten animation steps one time unit apart; at step 6 the particle released then is at
  // point 6 (x 1.3), its tail reaching 4.5 time units back (x 0.4).
  a.emitFactor = 10;
  a.incremental = true;
  KxParticleTraceDrawInfo info = Whole();
  info.particleAnimation = true;
  info.numSteps = 10;
  info.currentStep = 6;
  info.currentTime = 6.5f;
  DC()->SetDepthMask(true);
  trace.Draw(DC(), a, info);
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  std::vector<uint8_t> rgba = Pixels();
  EXPECT_GT(At(rgba, 1.3f, 0.51f)[0], 200);
  const int nearHead = At(rgba, 1.15f, 0.51f)[0];
  const int midway = At(rgba, 0.8f, 0.51f)[0];
  const int farOff = At(rgba, 0.5f, 0.51f)[0];
  EXPECT_GT(nearHead, midway);
  EXPECT_GT(midway, farOff);
  EXPECT_TRUE(Black(At(rgba, 0.3f, 0.51f)));
  EXPECT_TRUE(Black(At(rgba, 1.5f, 0.51f)));
  EXPECT_NE(DC()->GetSwitchState(KX_DS_DEPTH_MASK), 0);  // restored

  // A comet still on the first segment has a head and no tail.
  Look();
  a.incremental = false;
  info.currentStep = 0;
  info.currentTime = 0.5f;
  trace.Draw(DC(), a, info);
  KxParticleTraceManager::ReleaseShaderPrograms(DC());
  rgba = Pixels();
  EXPECT_FALSE(Black(At(rgba, 0.1f, 0.51f)));
  EXPECT_TRUE(Black(At(rgba, 0.3f, 0.51f)));
  EXPECT_TRUE(Black(At(rgba, 1.3f, 0.51f)));
}

TEST_F(KxParticleTraceShaders, AProgramThatFailedDrawsTheFixedFunctionForm)
{
  // A sphere program under its ID that cannot be assembled.
  auto* broken = new KxShaderProgram(10010, u"SphereShaderProgram (mod 0)");
  broken->SetFragmentShaderSource(
      KxShaderSource(KX_FRAGMENT_SHADER, u"broken", u"#version 120\nvoid main() { nonsense; }\n"));
  ASSERT_TRUE(DC()->GetShaderPrograms()->Add(broken));
  ASSERT_FALSE(broken->Assemble(DC()->GetRenderContext()));
  ASSERT_FALSE(broken->GetLastMessage().IsEmpty());

  KxDisplayParticleTrace trace;
  Fill(trace);
  KxParticleTraceAttributes a = Solid(2);
  a.pointSize = 3;
  trace.Draw(DC(), a, Whole());
  EXPECT_FALSE(InUse(10010));
  const std::vector<uint8_t> rgba = Pixels();
  // Points of 3 pixels, not discs of 6.
  EXPECT_FALSE(Black(At(rgba, 0.9f, 0.51f)));
  EXPECT_TRUE(Black(At(rgba, 0.9f + 0.08f, 0.51f)));
}

TEST(KxParticleTraceShaderContexts, EachDrawContextHasItsOwnProgramsAndTexture)
{
  pxtest::DrawContextFixture one, two;
  ASSERT_TRUE(one.Attach(16, 16));
  ASSERT_TRUE(two.Attach(16, 16));
  KxDisplayParticleTrace trace;
  ASSERT_TRUE(trace.Configure(true, false, false, false, 2));
  trace.SetTime(trace.AddPoint(KxVector(0, 0, 0)), 0.0f);
  trace.SetTime(trace.AddPoint(KxVector(1, 0, 0)), 1.0f);
  KxParticleTraceAttributes a;
  a.drawStyle = 1;
  a.draw3DPrimitives = true;
  a.directionTexture = true;
  KxShaderProgram* programs[2] = {nullptr, nullptr};
  KxParticleTraceTextureContext* textures[2] = {nullptr, nullptr};
  pxtest::DrawContextFixture* fixtures[2] = {&one, &two};
  for (int i = 0; i < 2; i++) {
    KxDrawContext& dc = fixtures[i]->DC();
    ASSERT_TRUE(dc.MakeCurrent());
    if (!KxIsGLSLSupported(&dc)) GTEST_SKIP() << "no GLSL on this context";
    int id = 0;
    ASSERT_TRUE(trace.SetupShaderProgram(&dc, a, nullptr, &id));
    programs[i] = dc.GetShaderPrograms()->FindByID(id);
    textures[i] = KxParticleTraceTextureContext::Find(&dc, false);
    ASSERT_NE(programs[i], nullptr);
    ASSERT_NE(textures[i], nullptr);
    EXPECT_EQ(programs[i]->GetRenderContext(), dc.GetRenderContext());
    KxParticleTraceManager::ReleaseShaderPrograms(&dc);
  }
  EXPECT_NE(programs[0], programs[1]);
  EXPECT_NE(textures[0], textures[1]);
  // Each context's GL objects go with it, made current for it.
  for (int i = 0; i < 2; i++) {
    KxDrawContext& dc = fixtures[i]->DC();
    ASSERT_TRUE(dc.MakeCurrent());
    EXPECT_TRUE(dc.GetShaderPrograms()->DisbandAll(dc.GetRenderContext()));
  }
}

}  // namespace
