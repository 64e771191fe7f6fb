// The draw context on an off-screen context: its state cache (proved by changing GL
// behind it), stipples checked on pixels, viewport and projection bookkeeping, and the
// viewing queries on a known camera.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "KxDrawContext.h"
#include "KxNodes.h"
#include "KxOGLExtensions.h"
#include "KxPlane.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

// Expected values further down are worked out for this size: the middle pixel is (32, 32), and a
// window 2 units wide gives 2 / 64 units per pixel. It is also a multiple of 32, so the 32 x 32
// polygon stipple mask fits a whole number of times.
const int kContextViewSize = 64;

bool Enabled(GLenum capability)
{
  return glIsEnabled(capability) == GL_TRUE;
}

// Returns just the first value of the answer. For GL_VIEWPORT that is the x origin, which the
// viewport test uses to tell which glViewport call came last.
GLint Integer(GLenum name)
{
  // Room for the longest answer GL gives (a matrix): GL_VIEWPORT alone writes four values,
  // and the driver's writes are not seen by the sanitizers.
  GLint value[16] = {};
  glGetIntegerv(name, value);
  return value[0];
}

class KxDrawContextTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(kContextViewSize, kContextViewSize));
    // This goes straight to GL, not through m_dc, so a test that depends on the cached viewport
    // has to call SetViewport itself.
    glViewport(0, 0, kContextViewSize, kContextViewSize);
  }

  // Orthographic pixel projection over the whole window, no camera.
  void PixelSetup()
  {
    // Mode 1 sets the viewport even if the cache already holds the same numbers, so the helper
    // does not depend on what ran before it. The projection below uses mode 1 too.
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kContextViewSize, kContextViewSize, 1));
    ASSERT_TRUE(
        m_dc.SetProjection(-1, 1, false, KxRect(0, 0, kContextViewSize, kContextViewSize), 1));
    m_dc.CaptureMatrices();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Depth test, lighting and dithering could each change or drop the drawn white. With them off
    // a covered pixel reads exactly 255 and an uncovered one 0, which is what the pixel tests
    // compare with.
    m_dc.SetDepthTest(false);
    m_dc.SetLighting(false);
    m_dc.SetDither(false);
    glColor3ub(255, 255, 255);
  }

  // A camera at `eye` looking at the origin with y up, in a frustum with near 1, far 1001
  // and the window (-1, -1, 1, 1).
  void LookAt(float ex, float ey, float ez)
  {
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kContextViewSize, kContextViewSize, 1));
    ASSERT_TRUE(m_dc.SetProjection(1, 1001, true, KxRect(-1, -1, 1, 1), 1));
    // gluLookAt multiplies onto GL's current matrix, so this relies on SetProjection having left
    // the modelview matrix selected. The capture comes after it so that it sees the camera as well
    // as the projection.
    gluLookAt(ex, ey, ez, 0, 0, 0, 0, 1, 0);
    m_dc.CaptureMatrices();
    m_dc.SetZoomFactor(1.0f);
  }

  // The fixture has to stay declared before the two references: members are initialized in
  // declaration order, and both initializers call into it.
  pxtest::DrawContextFixture m_fixture;
  pxtest::GLTestContext& m_gl = m_fixture.GL();
  KxDrawContext& m_dc = m_fixture.DC();
};

// ---------------------------------------------------------------------------------------
// State cache

struct SwitchCase {
  const char* name;
  void (KxDrawContext::*set)(bool);
  std::function<bool()> read;        // GL's state, as on/off
  std::function<void(bool)> behind;  // changes GL without the cache
};

// Builds one row per switch of the draw context. The capability helper serves states that
// glIsEnabled can read, and the integer helper those whose glGetIntegerv answer is compared with
// one "on" value. Colour mask and modulate are written out, since one needs four booleans and the
// other has its own query call.
std::vector<SwitchCase> SwitchCases()
{
  auto capability = [](const char* name, void (KxDrawContext::*set)(bool), GLenum c) {
    // The GL name is captured by value because the lambdas live on in the returned table, long
    // after this helper's parameters are gone.
    return SwitchCase{name, set, [c] { return Enabled(c); },
                      [c](bool on) { on ? glEnable(c) : glDisable(c); }};
  };
  auto integer = [](const char* name, void (KxDrawContext::*set)(bool), GLenum query, GLint onValue,
                    std::function<void(bool)> behind) {
    return SwitchCase{name, set, [query, onValue] { return Integer(query) == onValue; }, behind};
  };
  return {
      integer("smooth shading", &KxDrawContext::SetSmoothShading, GL_SHADE_MODEL, GL_SMOOTH,
              [](bool on) { glShadeModel(on ? GL_SMOOTH : GL_FLAT); }),
      capability("lighting", &KxDrawContext::SetLighting, GL_LIGHTING),
      capability("normalize", &KxDrawContext::SetNormalize, GL_NORMALIZE),
      integer("two-sided lighting", &KxDrawContext::SetTwoSidedLighting, GL_LIGHT_MODEL_TWO_SIDE, 1,
              [](bool on) { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on); }),
      capability("colour material", &KxDrawContext::SetColorMaterial, GL_COLOR_MATERIAL),
      capability("dither", &KxDrawContext::SetDither, GL_DITHER),
      capability("depth test", &KxDrawContext::SetDepthTest, GL_DEPTH_TEST),
      integer("depth mask", &KxDrawContext::SetDepthMask, GL_DEPTH_WRITEMASK, GL_TRUE,
              [](bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }),
      SwitchCase{"colour mask", &KxDrawContext::SetColorMask,
                 [] {
                   GLboolean mask[4] = {};
                   glGetBooleanv(GL_COLOR_WRITEMASK, mask);
                   // A partly open mask counts as off, so the row reads "on" just when all four
                   // channels are writable.
                   return mask[0] && mask[1] && mask[2] && mask[3];
                 },
                 [](bool on) { glColorMask(on, on, on, on); }},
      capability("line smoothing", &KxDrawContext::SetLineSmooth, GL_LINE_SMOOTH),
      capability("transparency", &KxDrawContext::SetTransparency, GL_BLEND),
      capability("fog", &KxDrawContext::SetFog, GL_FOG),
      capability("polygon offset", &KxDrawContext::SetPolygonOffset, GL_POLYGON_OFFSET_FILL),
      capability("texturing", &KxDrawContext::SetTexturing, GL_TEXTURE_2D),
      capability("sphere mapping", &KxDrawContext::SetSphereMapping, GL_TEXTURE_GEN_T),
      SwitchCase{"modulate", &KxDrawContext::SetModulateTexture,
                 [] {
                   GLint mode = 0;
                   glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
                   return mode == GL_MODULATE;
                 },
                 [](bool on) {
                   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_MODULATE : GL_DECAL);
                 }},
      integer("separate specular", &KxDrawContext::SetSeparateSpecular,
              GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR,
              [](bool on) {
                glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                              on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
              }),
      integer("clockwise front face", &KxDrawContext::SetClockwiseFrontFace, GL_FRONT_FACE, GL_CW,
              [](bool on) { glFrontFace(on ? GL_CW : GL_CCW); }),
  };
}

// For each switch GL is set to the opposite of what the cache holds. With on = true: the setter
// turns it on, GL is turned off behind it, and the same request must leave it off. After the cache
// is invalidated, the same request must turn it on again. The second round does this with the
// values swapped.
TEST_F(KxDrawContextTest, SwitchesCallGLOnlyWhenTheRequestDiffers)
{
  const std::vector<SwitchCase> cases = SwitchCases();
  // Ties the table to the switch enumeration: a switch added there without a row here fails the
  // test at once and does not go unchecked.
  ASSERT_EQ(cases.size(), size_t(KX_DS_COUNT));
  // Called through a local: GCC's alignment check misreads a pointer-to-member call on a
  // reference member.
  KxDrawContext& dc = m_dc;
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Keep the two blending switches from holding GL_BLEND for each other.
    m_dc.SetTransparency(false);
    m_dc.SetLineSmooth(false);
    for (bool on : {true, false}) {
      (dc.*c.set)(on);
      EXPECT_EQ(c.read(), on);
      c.behind(!on);
      (dc.*c.set)(on);
      EXPECT_EQ(c.read(), !on) << "the cached setter called GL";
      m_dc.SetInvalid(true);
      (dc.*c.set)(on);
      EXPECT_EQ(c.read(), on) << "after SetInvalid(true) the setter must reach GL";
    }
  }
}

struct ValueCase {
  const char* name;
  void (KxDrawContext::*set)(int);
  // The first value is requested through the setter and the second is written behind it. They must
  // differ, or the test could not tell a skipped GL call from a real one.
  int first, second;
  std::function<int()> read;
  std::function<void(int)> behind;
};

TEST_F(KxDrawContextTest, ValuesCallGLOnlyWhenTheRequestDiffers)
{
  // Point size and line width are read back through int, so their values must be whole numbers.
  // Line stipple has no index in GL: its reader turns the pattern 0x3333 into index 2 and anything
  // else into 4, which matches the two patterns its last function writes.
  const ValueCase cases[] = {
      {"point size", &KxDrawContext::SetPointSize, 3, 5,
       [] {
         GLfloat v = 0;
         glGetFloatv(GL_POINT_SIZE, &v);
         return int(v);
       },
       [](int v) { glPointSize(float(v)); }},
      {"line width", &KxDrawContext::SetLineWidth, 2, 4,
       [] {
         GLfloat v = 0;
         glGetFloatv(GL_LINE_WIDTH, &v);
         return int(v);
       },
       [](int v) { glLineWidth(float(v)); }},
      {"depth function", &KxDrawContext::SetDepthFunc, GL_LEQUAL, GL_GREATER,
       [] { return Integer(GL_DEPTH_FUNC); }, [](int v) { glDepthFunc(GLenum(v)); }},
      {"line stipple", &KxDrawContext::SetLineStipple, 2, 4,
       [] { return Integer(GL_LINE_STIPPLE_PATTERN) == 0x3333 ? 2 : 4; },
       [](int v) { glLineStipple(1, v == 2 ? 0x3333 : 0x00FF); }},
  };
  KxDrawContext& dc = m_dc;  // see above
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    (dc.*c.set)(c.first);
    EXPECT_EQ(c.read(), c.first);
    c.behind(c.second);
    (dc.*c.set)(c.first);
    EXPECT_EQ(c.read(), c.second) << "the cached setter called GL";
    m_dc.SetInvalid(true);
    (dc.*c.set)(c.first);
    EXPECT_EQ(c.read(), c.first);
  }

  // The colour material mode gets the same check by hand: GL is moved to GL_EMISSION behind the
  // cache, and repeating the GL_DIFFUSE request must leave it there.
  m_dc.SetColorMaterialMode(GL_DIFFUSE);
  EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE);
  glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
  m_dc.SetColorMaterialMode(GL_DIFFUSE);
  EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_EMISSION);
}

// Transparency and line smoothing share GL_BLEND, so switching one off may clear it only if the
// other is off too. Both orders are tried, because a setter that looked just at its own switch
// would pass neither.
TEST_F(KxDrawContextTest, BlendingStaysOnWhileEitherUserWantsIt)
{
  m_dc.SetTransparency(true);
  m_dc.SetLineSmooth(true);
  m_dc.SetTransparency(false);
  EXPECT_TRUE(Enabled(GL_BLEND));
  m_dc.SetLineSmooth(false);
  EXPECT_FALSE(Enabled(GL_BLEND));

  m_dc.SetLineSmooth(true);
  m_dc.SetTransparency(true);
  m_dc.SetLineSmooth(false);
  EXPECT_TRUE(Enabled(GL_BLEND));
  // Smoothing itself must be off here although blending is still held by transparency; the two GL
  // states are separate.
  EXPECT_FALSE(Enabled(GL_LINE_SMOOTH));
  m_dc.SetTransparency(false);
  EXPECT_FALSE(Enabled(GL_BLEND));
}

TEST_F(KxDrawContextTest, SeparateSpecularNeedsOpenGL12)
{
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
  // A table without the 1.2 group stands for an OpenGL 1.1 driver.
  m_gl.Context().GetExtensions()->Reset();
  m_dc.SetSeparateSpecular(true);
  EXPECT_EQ(Integer(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SINGLE_COLOR);
  // The refused request must not be recorded as on. Otherwise the cache would report a state GL
  // does not have.
  EXPECT_EQ(m_dc.GetSwitchState(KX_DS_SEPARATE_SPECULAR), 0);
  // GL is now on behind a switch recorded as off. The off request below must leave it alone, which
  // shows that no GL call is made in that direction either.
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  m_dc.SetSeparateSpecular(false);
  EXPECT_EQ(Integer(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
}

TEST_F(KxDrawContextTest, ResetStateLeavesTheDrawingDefaults)
{
  // Everything away from its default first, through the cache and behind it.
  m_dc.SetSmoothShading(true);
  m_dc.SetLighting(true);
  m_dc.SetTwoSidedLighting(true);
  m_dc.SetColorMaterial(true);
  m_dc.SetDither(false);
  m_dc.SetDepthTest(false);
  m_dc.SetDepthMask(false);
  m_dc.SetColorMask(false);
  m_dc.SetLineSmooth(true);
  m_dc.SetTransparency(true);
  m_dc.SetTexturing(true);
  m_dc.SetSphereMapping(true);
  m_dc.SetModulateTexture(true);
  m_dc.SetClockwiseFrontFace(true);
  m_dc.SetPointSize(4);
  m_dc.SetLineWidth(3);
  m_dc.SetColorMaterialMode(GL_DIFFUSE);
  m_dc.SetDepthFunc(GL_ALWAYS);
  m_dc.SetLineStipple(3);
  m_dc.SetPolygonStipple(5);
  m_dc.SetNormalize(true);
  // Red is written directly to GL because 0.2 is also GL's initial ambient value. Without this
  // change the check at the end would pass even if ResetState did not touch the material.
  const GLfloat red[4] = {1, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, red);

  m_dc.ResetState();
  EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_FLAT);
  EXPECT_FALSE(Enabled(GL_LIGHTING));
  EXPECT_EQ(Integer(GL_LIGHT_MODEL_TWO_SIDE), 0);
  EXPECT_FALSE(Enabled(GL_COLOR_MATERIAL));
  EXPECT_TRUE(Enabled(GL_DITHER));
  EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
  EXPECT_FALSE(Enabled(GL_LINE_SMOOTH));
  EXPECT_FALSE(Enabled(GL_BLEND));
  EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
  // The switch table reads the generator for T, so this check covers the one for S.
  EXPECT_FALSE(Enabled(GL_TEXTURE_GEN_S));
  GLint envMode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
  EXPECT_EQ(envMode, GL_DECAL);
  EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 1.0f);
  glGetFloatv(GL_LINE_WIDTH, &size);
  EXPECT_EQ(size, 1.0f);
  EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_FALSE(Enabled(GL_LINE_STIPPLE));
  EXPECT_FALSE(Enabled(GL_POLYGON_STIPPLE));
  // Normalize is not part of the defaults.
  EXPECT_TRUE(Enabled(GL_NORMALIZE));
  GLfloat ambient[4] = {};
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[0], 0.2f);
  EXPECT_FLOAT_EQ(ambient[1], 0.2f);
  EXPECT_FLOAT_EQ(ambient[2], 0.2f);
  glGetMaterialfv(GL_BACK, GL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[0], 0.2f);
  // The mapping mode is a value of the draw context and not GL state, so it is asked for through
  // its getter.
  EXPECT_EQ(m_dc.GetTextureMappingMode(), 3);
}

// ---------------------------------------------------------------------------------------
// Stipples

// Whether the stipple with `index` lets pixel (x, y) through, by the ordered-dither rule.
bool DitherPasses(int index, int x, int y)
{
  // Each entry is the threshold of one pixel in a 4 x 4 tile, and the values 0 to 15 each occur
  // once. Index n therefore lights n of 16 pixels: 0 none, 8 half, 16 all. Pixel (1, 0) has the
  // entry 8, so it is dark at index 8 and lit from index 9 on.
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return bayer[y % 4][x % 4] < index;
}

TEST_F(KxDrawContextTest, PolygonStipplesFollowTheDitherRule)
{
  PixelSetup();
  // Indices outside the table, as a stored file may hold, switch stippling off. Index 1
  // goes first: Mesa ignores an all-clear pattern as the first one set in a context.
  const int indices[] = {1, 0, 2, 5, 8, 11, 15, 16, 99, -1, 17, 98, 100, INT_MIN, INT_MAX, 0};
  // The order of the list matters beyond its first entry: valid and invalid indices alternate, so
  // stippling is switched off and on again several times. The closing 0 follows INT_MAX and must
  // bring the stipple back.
  for (int index : indices) {
    SCOPED_TRACE(index);
    glClear(GL_COLOR_BUFFER_BIT);
    m_dc.SetPolygonStipple(index);
    // Index 16 lights every pixel, just like no stipple, but still counts as stippled. The enable
    // flag is what tells it from an index outside the table.
    const bool stippled = index >= 0 && index <= 16;
    EXPECT_EQ(Enabled(GL_POLYGON_STIPPLE), stippled);
    glRectf(0, 0, kContextViewSize, kContextViewSize);
    const std::vector<uint8_t> rgba = m_gl.ReadPixels();
    int wrong = 0;
    for (int y = 0; y < kContextViewSize; y++)
      for (int x = 0; x < kContextViewSize; x++) {
        const bool lit = pxtest::GLTestContext::Pixel(rgba, kContextViewSize, x, y)[0] == 255;
        if (lit != (stippled ? DitherPasses(index, x, y) : true)) wrong++;
      }
    EXPECT_EQ(wrong, 0);
  }
  int lit = 0;
  // Counts the set bits of the 128 mask bytes. The mask holds 64 tiles of 4 x 4 pixels, and index
  // 8 sets 8 bits in each: 64 * 8 = 512.
  for (int i = 0; i < 128; i++)
    for (int b = 0; b < 8; b++) lit += (KxGetPolygonStipple(8)[i] >> b) & 1;
  EXPECT_EQ(lit, 512);  // half of the 32 x 32 mask
  EXPECT_EQ(KxGetPolygonStipple(17), nullptr);
  EXPECT_EQ(KxGetPolygonStipple(-1), nullptr);
}

TEST_F(KxDrawContextTest, LineStipplesAlongALine)
{
  PixelSetup();
  const struct {
    int index, factor;
    unsigned pattern;
  } cases[] = {{0, 1, 0xFFFF}, {1, 1, 0x8888}, {3, 1, 0x0F0F},  {7, 2, 0x1C47},
               {8, 1, 0xAAAA}, {9, 1, 0xFFFF}, {-1, 1, 0xFFFF}, {INT_MAX, 1, 0xFFFF}};
  // The stipple is set before glBegin, since GL does not accept such state changes between glBegin
  // and glEnd. GL restarts the pattern for each separate segment of GL_LINES, so bit 0 falls on x
  // = 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    glClear(GL_COLOR_BUFFER_BIT);
    m_dc.SetLineStipple(c.index);
    glBegin(GL_LINES);
    // The half puts the line on the centre of pixel row 10, the row read back below, and not on
    // the edge between two rows.
    glVertex2f(0.0f, 10.5f);
    glVertex2f(float(kContextViewSize), 10.5f);
    glEnd();
    const std::vector<uint8_t> rgba = m_gl.ReadPixels();
    std::string got, want;
    for (int x = 0; x < 48; x++) {
      got += pxtest::GLTestContext::Pixel(rgba, kContextViewSize, x, 10)[0] == 255 ? '#' : '.';
      // GL uses the lowest bit first and repeats each bit factor times. Index 7 has factor 2 and
      // pattern 0x1C47, whose bits 0 to 2 are set and 3 to 5 clear: pixels 0 to 5 are lit and 6 to
      // 11 dark. The 48 pixels cover three repeats at factor 1 and one and a half at factor 2.
      want += (c.pattern >> ((x / c.factor) % 16)) & 1 ? '#' : '.';
    }
    EXPECT_EQ(got, want);
  }
}

// ---------------------------------------------------------------------------------------
// Viewport and projection

TEST_F(KxDrawContextTest, ViewportModes)
{
  glViewport(1, 2, 30, 40);
  ASSERT_TRUE(m_dc.SetViewport(5, 6, 7, 8, 255));
  int viewport[4];
  m_dc.GetViewport(viewport);
  EXPECT_EQ(viewport[0], 1) << "mode 255 reads back without setting";
  EXPECT_EQ(viewport[3], 40);

  ASSERT_TRUE(m_dc.SetViewport(0, 0, 20, 10, 0));
  EXPECT_EQ(Integer(GL_VIEWPORT), 0);
  // Moves GL away from the cached viewport, so that an x of 3 afterwards proves the mode 0 request
  // was skipped.
  glViewport(3, 3, 3, 3);
  ASSERT_TRUE(m_dc.SetViewport(0, 0, 20, 10, 0));  // equal to the cache: no call
  EXPECT_EQ(Integer(GL_VIEWPORT), 3);
  ASSERT_TRUE(m_dc.SetViewport(0, 0, 20, 10, 1));  // any other mode always sets it
  EXPECT_EQ(Integer(GL_VIEWPORT), 0);

  m_dc.PushViewport(4, 4, 8, 8);
  EXPECT_EQ(m_dc.GetWindowSize(), KxIntCoord2D(8, 8));
  EXPECT_TRUE(m_dc.PopViewport());
  EXPECT_EQ(m_dc.GetWindowSize(), KxIntCoord2D(20, 10));
  // One push allows one pop. The second finds nothing saved and reports it.
  EXPECT_FALSE(m_dc.PopViewport());
}

TEST_F(KxDrawContextTest, ProjectionPushesAndPops)
{
  ASSERT_TRUE(m_dc.SetViewport(0, 0, 40, 20, 1));
  ASSERT_TRUE(m_dc.SetProjection(1, 100, true, KxRect(-1, -1, 1, 1), 0));
  m_dc.SetZoomFactor(2.0f);
  // The arguments are near, far and half the window height. The half width follows from the
  // viewport's aspect: 3 * 40 / 20 = 6, so x starts at -6. The push also puts the zoom back to 1,
  // and the pop must restore the 2 set above.
  m_dc.PushOrthoProjection(-5, 5, 3);
  KxRect window;
  m_dc.GetProjectionWindow(&window);
  EXPECT_FLOAT_EQ(window.x0, -6.0f);  // aspect 40 / 20
  EXPECT_FLOAT_EQ(window.y1, 3.0f);
  EXPECT_FALSE(m_dc.IsPerspective());
  EXPECT_EQ(m_dc.GetZoomFactor(), 1.0f);
  EXPECT_TRUE(m_dc.PopProjection());
  EXPECT_TRUE(m_dc.IsPerspective());
  EXPECT_EQ(m_dc.GetZoomFactor(), 2.0f);
  float nearDistance = 0, farDistance = 0;
  m_dc.GetNearFar(&nearDistance, &farDistance);
  EXPECT_EQ(nearDistance, 1.0f);
  EXPECT_EQ(farDistance, 100.0f);
  EXPECT_FALSE(m_dc.PopProjection());

  // Only one projection can be saved: the second push loses the first.
  m_dc.PushPixelProjection();
  m_dc.GetProjectionWindow(&window);
  EXPECT_FLOAT_EQ(window.x1, 40.0f);
  m_dc.PushPixelProjection();
  EXPECT_FALSE(m_dc.PopProjection());
  // The pop that failed does not lower the count, so it still shows the two pushes.
  EXPECT_EQ(m_dc.GetProjectionPushDepth(), 2);

  // A viewport of height 0 falls back to aspect 1.
  m_dc.SetInvalid(true);
  ASSERT_TRUE(m_dc.SetViewport(0, 0, 40, 0, 1));
  m_dc.PushOrthoProjection(-1, 1, 2);
  m_dc.GetProjectionWindow(&window);
  EXPECT_FLOAT_EQ(window.x0, -2.0f);
  // The angle is the full vertical one: half of 90 degrees at near distance 1 gives a window top
  // of tan(45) = 1.
  m_dc.PushPerspectiveProjection(1, 10, 90);
  m_dc.GetProjectionWindow(&window);
  EXPECT_NEAR(window.y1, 1.0f, 1e-5);
}

TEST_F(KxDrawContextTest, AContextThatIsNotCurrentLeavesTheStateUndefined)
{
  ASSERT_TRUE(m_dc.SetViewport(0, 0, 20, 20, 0));
  ASSERT_TRUE(m_dc.SetProjection(1, 10, false, KxRect(-1, -1, 1, 1), 0));
  KxReleaseCurrentRenderContext();
  // The request equals the cached viewport, yet it must fail and not count as already done. The
  // cache is then filled with INT_MAX, and the projection with FLT_MAX, so that a later request
  // cannot match by chance.
  EXPECT_FALSE(m_dc.SetViewport(0, 0, 20, 20, 0));
  EXPECT_EQ(m_dc.GetWindowSize(), KxIntCoord2D(INT_MAX, INT_MAX));
  EXPECT_TRUE(m_dc.IsViewportInvalid());
  EXPECT_FALSE(m_dc.SetProjection(1, 10, false, KxRect(-1, -1, 1, 1), 0));
  EXPECT_TRUE(m_dc.IsProjectionInvalid());
  float nearDistance = 0;
  m_dc.GetNearFar(&nearDistance, nullptr);
  EXPECT_EQ(nearDistance, FLT_MAX);
  EXPECT_FALSE(m_dc.ReapplyViewport());

  // Once current again, the same request reaches GL.
  ASSERT_TRUE(m_dc.MakeCurrent());
  // GL is changed to a 1 x 1 viewport, so a width of 20 can come only from a real call. A mode 0
  // request makes that call because the cache was left undefined above.
  glViewport(0, 0, 1, 1);
  EXPECT_TRUE(m_dc.SetViewport(0, 0, 20, 20, 0));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 20);
  // With the identity loaded, element 10 would stay 1 if SetProjection skipped its GL call. The
  // orthographic matrix has -2 / (far - near) there, which is -2 / 9.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  EXPECT_TRUE(m_dc.SetProjection(1, 10, false, KxRect(-1, -1, 1, 1), 0));
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[10], -2.0 / 9.0, 1e-6);
}

// ---------------------------------------------------------------------------------------
// Render context ownership

class CountingContext : public KxRenderContextWin {
 public:
  // The counter belongs to the caller and must outlive the context, because the destructor writes
  // to it.
  explicit CountingContext(int* deleted) : m_deleted(deleted) {}
  ~CountingContext() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(KxDrawContext, DeletesTheRenderContextOnlyWhenMarkedAutoDelete)
{
  int deleted = 0;
  for (bool autoDelete : {false, true}) {
    CountingContext* context = new CountingContext(&deleted);
    ASSERT_TRUE(context->Create(8, 8, 24, 24));
    context->SetAutoDelete(autoDelete);
    {
      KxDrawContext dc;
      EXPECT_EQ(dc.SetRenderContext(context), nullptr);
      EXPECT_EQ(dc.GetRenderContext(), context);
    }
    EXPECT_EQ(deleted, autoDelete ? 1 : 0);
    // Without the auto-delete mark the caller still owns the context and has to free it. That
    // delete raises the counter too, so it is set back to zero before the next round.
    if (!autoDelete) delete context;
    deleted = 0;
  }
  // A detached context goes back to the caller, also when marked auto-delete.
  CountingContext* context = new CountingContext(&deleted);
  ASSERT_TRUE(context->Create(8, 8, 24, 24));
  {
    KxDrawContext dc;
    dc.SetRenderContext(context);
    EXPECT_EQ(dc.ReleaseRenderContext(), context);
    EXPECT_EQ(dc.ReleaseRenderContext(), nullptr);  // a second release does nothing
  }
  // Checked before the caller's own delete, so a count of 0 shows that the draw context's
  // destructor left the released context alone.
  EXPECT_EQ(deleted, 0);
  delete context;
}

// ---------------------------------------------------------------------------------------
// Viewing queries

void ExpectVector(const KxVector& v, float x, float y, float z, float tolerance = 1e-5f)
{
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(KxDrawContextTest, DirectionsOfALookAtCamera)
{
  // From (10, 0, 0) the view runs along -x. With y up, right is the view direction crossed with
  // up: (-1, 0, 0) x (0, 1, 0) = (0, 0, -1).
  LookAt(10, 0, 0);
  KxVector v;
  ExpectVector(m_dc.GetEyePosition(&v), 10, 0, 0, 1e-4f);
  m_dc.GetViewDirection(&v);
  ExpectVector(v, -1, 0, 0);
  m_dc.GetUpDirection(&v);
  ExpectVector(v, 0, 1, 0);
  m_dc.GetRightDirection(&v);
  ExpectVector(v, 0, 0, -1);

  m_dc.SetModelSize(FLT_MAX);  // no scene box: the untransformed direction
  m_dc.GetViewDirection(&v);
  ExpectVector(v, 0, 0, -1);
  // A model size of 0 gives the zero vector and not a unit direction, so a caller must not count
  // on a length of 1.
  m_dc.SetModelSize(0.0f);
  m_dc.GetViewDirection(&v);
  ExpectVector(v, 0, 0, 0);
}

TEST_F(KxDrawContextTest, DepthOffsetPointsAtTheViewer)
{
  LookAt(10, 0, 0);
  KxVector offset;
  m_dc.ComputeDepthOffset(1.0f, &offset);
  ExpectVector(offset, 0.3f, 0, 0);
  m_dc.ComputeDepthOffset(2.0f, &offset);
  ExpectVector(offset, 0.6f, 0, 0);

  // In the coordinates of a part drawn scaled by 2 and turned a quarter about z.
  KxMatrix4 part;
  part.SetIdentity();
  part.Scale(2, 2, 2);
  part.Rotate(KxVector(0, 0, 1), float(M_PI / 2));
  m_dc.SetPartTransform(&part);
  m_dc.ComputeDepthOffset(1.0f, &offset);
  // The offset is given in the part's own coordinates. Carried through the part's matrix it must
  // again be 0.3 towards the viewer. Since the part doubles lengths, it is 0.3 / 2 = 0.15 long
  // before that.
  KxVector back = offset;
  back.TransformVector(part);
  ExpectVector(back, 0.3f, 0, 0);
  EXPECT_NEAR(offset.Length(), 0.15f, 1e-5);
  m_dc.SetPartTransform(nullptr);
  EXPECT_EQ(m_dc.GetPartTransform(), nullptr);
}

TEST_F(KxDrawContextTest, NearAndFarPlanes)
{
  LookAt(0, 0, 10);
  KxPlane nearPlane(9, 9, 9, 9), farPlane;
  // Either plane may be left out by passing null. The camera stands at z = 10 and looks along -z,
  // so near 1 lies at z = 9 and far 1001 at z = -991.
  ASSERT_TRUE(m_dc.GetNearFarPlanes(nullptr, &farPlane));
  EXPECT_EQ(nearPlane.a, 9.0f);
  EXPECT_NEAR(farPlane.Evaluate(KxVector(5, 5, -991)), 0.0f, 1e-2);
  EXPECT_GT(farPlane.Evaluate(KxVector(0, 0, -1000)), 0.0f);
  ASSERT_TRUE(m_dc.GetNearFarPlanes(&nearPlane, nullptr));
  EXPECT_NEAR(nearPlane.Evaluate(KxVector(0, 0, 9)), 0.0f, 1e-4);
  // A negative product means the two points lie on opposite sides of the near plane, whichever way
  // its normal points.
  EXPECT_LT(nearPlane.Evaluate(KxVector(0, 0, 0)) * nearPlane.Evaluate(KxVector(0, 0, 10)), 0.0f);

  // An orthographic projection starting at 0 yields no planes, and the call says so by returning
  // false.
  ASSERT_TRUE(m_dc.SetProjection(0, 10, false, KxRect(-1, -1, 1, 1), 1));
  EXPECT_FALSE(m_dc.GetNearFarPlanes(&nearPlane, &farPlane));
}

TEST_F(KxDrawContextTest, ProjectAndUnproject)
{
  LookAt(0, 0, 10);
  const KxVector points[] = {{0, 0, 0}, {0.5f, -0.25f, 2}, {-3, 2, -20}};
  for (const KxVector& p : points) {
    int pixel[2];
    double depth = 0;
    ASSERT_TRUE(m_dc.ProjectPoint(p, pixel, &depth));
    // The pixel centre lies within half a pixel of the point; on its depth it unprojects
    // onto the same ray.
    KxVector back;
    ASSERT_TRUE(m_dc.UnprojectPoint(pixel, depth, &back));
    // The tolerance has to grow with distance: a pixel is 0.25 units at the second point, 8 away,
    // but about 0.94 at the third, 30 away. GetPixelSizeAt can move its argument under a scene
    // transformation; none is set here, so the result is still valid for the next line.
    const float pixelLength = m_dc.GetPixelSizeAt(&back);
    EXPECT_LT((back - p).Length(), pixelLength * 1.5f);
  }
  int pixel[2] = {0, 0};
  EXPECT_TRUE(m_dc.ProjectPoint(KxVector(0, 0, 0), pixel));
  EXPECT_EQ(pixel[0], 32);
  EXPECT_EQ(pixel[1], 32);

  // Boundaries of the viewport.
  KxVector out;
  // Valid pixels run from 0 to 63 in each direction, so 64 and -1 are the first ones outside.
  const int inside[2] = {kContextViewSize - 1, 0}, outside[2] = {kContextViewSize, 0},
            below[2] = {0, -1};
  EXPECT_TRUE(m_dc.UnprojectPoint(inside, 0.5, &out));
  EXPECT_FALSE(m_dc.UnprojectPoint(outside, 0.5, &out));
  EXPECT_FALSE(m_dc.UnprojectPoint(below, 0.5, &out));

  // Rounding adds 0.5 and truncates towards zero; a far point does not fit an int.
  ASSERT_TRUE(
      m_dc.SetProjection(-1, 1, false, KxRect(0, 0, kContextViewSize, kContextViewSize), 1));
  m_dc.CaptureMatrices();
  // One unit is one pixel here. 10.6 + 0.5 = 11.1 becomes 11, and -0.7 + 0.5 = -0.2 becomes 0,
  // where rounding down would give -1.
  ASSERT_TRUE(m_dc.ProjectPoint(KxVector(10.6f, -0.7f, 0), pixel));
  EXPECT_EQ(pixel[0], 11);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_FALSE(m_dc.ProjectPoint(KxVector(3e9f, 0, 0), pixel));
  EXPECT_FALSE(m_dc.ProjectPoint(KxVector(0, -3e9f, 0), pixel));
}

TEST_F(KxDrawContextTest, PixelSizes)
{
  LookAt(0, 0, 10);
  // The window is 2 wide at the near distance 1 over 64 pixels.
  const float e = 2.0f / kContextViewSize;
  // One unit at distance 10 covers 1 / (0.03125 * 10) = 3.2 pixels. The check below is the
  // inverse, the length of one pixel at that distance: 0.3125, and half of it at zoom 2.
  EXPECT_NEAR(m_dc.GetSizeInPixels(1.0f, 10.0f), 1.0f / (e * 10.0f), 1e-4);
  KxVector p(0, 0, 0);
  EXPECT_NEAR(m_dc.GetPixelSizeAt(&p), 10.0f * e, 1e-5);
  m_dc.SetZoomFactor(2.0f);
  EXPECT_NEAR(m_dc.GetPixelSizeAt(&p), 5.0f * e, 1e-5);
  m_dc.SetZoomFactor(1.0f);

  // Under a scene transformation eye and point move with the scene.
  KxMatrix4 scene;
  scene.SetIdentity();
  scene.Scale(2, 2, 2);
  m_dc.SetSceneTransform(&scene);
  EXPECT_TRUE(m_dc.IsSceneTransformActive());
  p.Set(0, 0, 1);
  // The scene doubles everything: the eye moves to z = 20 and the point to z = 2, which makes the
  // distance 18.
  EXPECT_NEAR(m_dc.GetPixelSizeAt(&p), 18.0f * e, 1e-4);
  ExpectVector(p, 0, 0, 2);  // the caller's point moved
  m_dc.SetSceneTransform(nullptr);
  EXPECT_FALSE(m_dc.IsSceneTransformActive());
  EXPECT_TRUE(m_dc.GetSceneTransform().IsIdentity());

  // A part transformation does not change the pixel size.
  m_dc.SetPartTransform(&scene);
  // The point is set again because the call under the scene transformation overwrote it.
  p.Set(0, 0, 0);
  EXPECT_NEAR(m_dc.GetPixelSizeAt(&p), 10.0f * e, 1e-5);

  // With the state undefined both queries answer 0, so code that divides by a pixel size has to
  // check for it.
  m_dc.SetInvalid(true);
  EXPECT_EQ(m_dc.GetPixelSizeAt(&p), 0.0f);
  EXPECT_EQ(m_dc.GetSizeInPixels(1.0f, 1.0f), 0.0f);
}

TEST_F(KxDrawContextTest, ClipPlanes)
{
  PixelSetup();
  // GL keeps points where a*x + b*y + c*z + d is not negative, here 20 - x. Pixel 10 is kept and
  // pixel 30 cut away.
  const KxPlane keepLeft(-1, 0, 0, 20);  // x <= 20 passes
  m_dc.SetClipPlane(0, &keepLeft);
  EXPECT_TRUE(Enabled(GL_CLIP_PLANE0));
  glRectf(0, 0, kContextViewSize, kContextViewSize);
  std::vector<uint8_t> rgba = m_gl.ReadPixels();
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, kContextViewSize, 10, 10)[0], 255);
  EXPECT_EQ(pxtest::GLTestContext::Pixel(rgba, kContextViewSize, 30, 10)[0], 0);
  m_dc.SetClipPlane(0, nullptr);
  EXPECT_FALSE(Enabled(GL_CLIP_PLANE0));
  // GL guarantees six clip planes, numbered 0 to 5, so 6 is the first index past them.
  m_dc.SetClipPlane(6, &keepLeft);  // no such plane: ignored
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// ---------------------------------------------------------------------------------------
// Texture coordinates

TEST_F(KxDrawContextTest, TextureCoordinatesByMappingMode)
{
  const KxVector points[] = {{1, 2, 3}};
  m_dc.SetTextureMappingScale(KxVector(2, 3, 4));
  const float textureScale[2] = {1, 0.5f};
  m_dc.SetTextureScale(textureScale);
  // Modes 0 to 2 measure from the smallest corner (-1, -2, -3). For mode 0 the point (1, 2, 3)
  // gives s = (1 + 1) * 2 = 4 and t = (2 + 2) * 3 = 12, and the texture scale then halves t to 6.
  // Mode 3 does not use the box.
  m_dc.SetTextureMappingBox(KxBoundingBox(-1, -2, -3, 5, 6, 7));

  KxNormals nodeNormals, polygonNormals;
  ASSERT_TRUE(nodeNormals.SetNumNormals(1));
  ASSERT_TRUE(polygonNormals.SetNumNormals(1));
  nodeNormals.SetNormal(0, KxVector(0, 0, -1));
  polygonNormals.SetUndefined(0);

  const struct {
    int mode;
    const KxNormals* polygons;
    float s, t;  // before the texture scale
  } cases[] = {
      {0, nullptr, (1 + 1) * 2, (2 + 2) * 3},
      {1, nullptr, (1 + 1) * 2, (3 + 3) * 4},
      {2, nullptr, (2 + 2) * 3, (3 + 3) * 4},
      {3, nullptr, 1 * 2 + 3 * 4, 2 * 3 + 3 * 4},
      // Facing -z: the origin moves to the box's largest x and s turns round. An
      // undefined polygon normal leaves the choice to the node normal.
      {4, nullptr, (1 - 5) * -1 * 2, (2 + 2) * 3},
      {4, &polygonNormals, (1 - 5) * -1 * 2, (2 + 2) * 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    m_dc.SetTextureMappingMode(c.mode);
    // Several rows expect the same numbers, so a value left over from the row before could pass
    // for a new one. The marker -99 rules that out.
    glTexCoord2f(-99, -99);
    m_dc.EmitTextureCoordinate(points, 0, &nodeNormals, 0, c.polygons, 0);
    GLfloat coord[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
    EXPECT_FLOAT_EQ(coord[0], c.s);
    EXPECT_FLOAT_EQ(coord[1], c.t * 0.5f);
  }

  // A defined polygon normal wins over the node normal: facing -y selects the XZ plane
  // from the box's smallest corner.
  polygonNormals.SetNormal(0, KxVector(0, -1, 0));
  m_dc.SetTextureMappingMode(4);
  m_dc.EmitTextureCoordinate(points, 0, &nodeNormals, 0, &polygonNormals, 0);
  GLfloat coord[4] = {};
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
  EXPECT_FLOAT_EQ(coord[0], (1 + 1) * 2);
  EXPECT_FLOAT_EQ(coord[1], (3 + 3) * 4 * 0.5f);

  // Modes outside 0..4 issue nothing.
  m_dc.SetTextureMappingMode(7);
  glTexCoord2f(-99, -99);
  m_dc.EmitTextureCoordinate(points, 0, &nodeNormals, 0, nullptr, 0);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
  EXPECT_EQ(coord[0], -99.0f);
}

}  // namespace
