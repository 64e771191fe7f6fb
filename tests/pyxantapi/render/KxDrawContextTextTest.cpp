// The draw context's text, label, immediate-mode and texture-binding services on an
// off-screen context in a pixel-sized orthographic scene: text and primitives checked
// on pixels, bindings by asking GL what is bound (and by binding behind the context's
// back to prove the cache).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxArray.h"
#include "KxBitmapFont.h"
#include "KxDrawContext.h"
#include "KxLabelDrawer.h"
#include "KxObject.h"
#include "KxPartTextureAttribs.h"
#include "KxRGBImage.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FontTestSupport.h"

namespace {

const int kTextViewWidth = 160, kTextViewHeight = 80;
const uint8_t kTextBlack[3] = {0, 0, 0};

GLint TextTestInteger(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

GLint DrawContextTextureParameter(GLenum name)
{
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

class KxDrawContextTextTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(kTextViewWidth, kTextViewHeight));
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kTextViewWidth, kTextViewHeight, 1));
    ASSERT_TRUE(
        m_dc.SetProjection(-10, 10, false, KxRect(0, 0, kTextViewWidth, kTextViewHeight), 1));
    m_dc.CaptureMatrices();
    m_dc.SetDither(false);
    m_dc.SetLighting(false);
    m_dc.SetDepthTest(false);
    ClearBlack();
  }
  void ClearBlack()
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(255, 255, 255);
  }
  pxtest::PixelBox DrawnBox()
  {
    return pxtest::GLTestContext::NonBackgroundBox(m_fixture.GL().ReadPixels(), kTextViewWidth,
                                                   kTextViewHeight, kTextBlack);
  }
  std::vector<uint8_t> Pixels() { return m_fixture.GL().ReadPixels(); }
  const uint8_t* PixelAt(const std::vector<uint8_t>& rgba, int x, int y)
  {
    return pxtest::GLTestContext::Pixel(rgba, kTextViewWidth, x, y);
  }
  // A frame set's list set with `legends` legend and `images` image textures, current.
  void MakeTextureSets(int legends, int images)
  {
    ASSERT_TRUE(m_dc.AddFrameSetDisplayLists(7));
    ASSERT_TRUE(m_dc.SelectFrameSetDisplayLists(7));
    KxFrameSetDisplayLists* lists = m_dc.GetCurrentFrameSetDisplayLists();
    ASSERT_NE(lists, nullptr);
    ASSERT_TRUE(lists->GetLegendTextures().SetNumLists(legends));
    ASSERT_TRUE(lists->GetImageTextures().SetNumLists(images));
    if (legends > 0) ASSERT_TRUE(lists->GetLegendTextures().GenerateAll());
    if (images > 0) ASSERT_TRUE(lists->GetImageTextures().GenerateAll());
  }
  unsigned int LegendName(int i)
  {
    return m_dc.GetCurrentFrameSetDisplayLists()->GetLegendTextures().GetName(i);
  }
  unsigned int ImageName(int i)
  {
    return m_dc.GetCurrentFrameSetDisplayLists()->GetImageTextures().GetName(i);
  }

  pxtest::DrawContextFixture m_fixture;
  KxDrawContext& m_dc = m_fixture.DC();
};

// ---------------------------------------------------------------------------------------
// Raster text

TEST_F(KxDrawContextTextTest, TextInTheCurrentFontAtTheRasterPosition)
{
  const KxString text("Hg");
  ASSERT_TRUE(m_dc.DrawText2D(20, 30, text));
  const pxtest::PixelBox small = DrawnBox();
  ASSERT_FALSE(small.Empty());
  // The text starts at the anchor and sits on its baseline, the descender below it.
  EXPECT_GE(small.x0, 20);
  EXPECT_LE(small.x0, 22);
  EXPECT_LT(small.y0, 30);
  EXPECT_GT(small.y1, 30);
  EXPECT_LE(small.x1 - small.x0 + 1, m_dc.GetBitmapFont(0)->GetTextWidth(text));

  // The same text at a 3D point lands on the same pixels.
  ClearBlack();
  ASSERT_TRUE(m_dc.DrawText3D(KxVector(20, 30, 0), text));
  const pxtest::PixelBox at3D = DrawnBox();
  EXPECT_EQ(at3D.x0, small.x0);
  EXPECT_EQ(at3D.y0, small.y0);
  EXPECT_EQ(at3D.x1, small.x1);
  EXPECT_EQ(at3D.y1, small.y1);

  // Font 5 (12 points, bold) draws larger; indices from stored styles outside 0..9 fall
  // back to font 0.
  ClearBlack();
  EXPECT_TRUE(m_dc.SetCurrentFont(5));
  ASSERT_TRUE(m_dc.DrawText2D(20, 30, text));
  const pxtest::PixelBox large = DrawnBox();
  EXPECT_GT(large.y1 - large.y0, small.y1 - small.y0);
  EXPECT_GT(large.x1 - large.x0, small.x1 - small.x0);
  for (int index : {10, -1, 20004}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(m_dc.GetBitmapFont(index), m_dc.GetBitmapFont(0));
    EXPECT_TRUE(m_dc.SetCurrentFont(index));
    ClearBlack();
    ASSERT_TRUE(m_dc.DrawText2D(20, 30, text));
    const pxtest::PixelBox box = DrawnBox();
    EXPECT_EQ(box.x1 - box.x0, small.x1 - small.x0);
    EXPECT_EQ(box.y1 - box.y0, small.y1 - small.y0);
  }

  // Blank text draws nothing and says so.
  ClearBlack();
  EXPECT_FALSE(m_dc.DrawText2D(20, 30, KxString("   ")));
  EXPECT_FALSE(m_dc.DrawText3D(KxVector(20, 30, 0), KxString("")));
  EXPECT_TRUE(DrawnBox().Empty());
}

// ---------------------------------------------------------------------------------------
// Number formats and labels

TEST_F(KxDrawContextTextTest, NumberAndVectorFormats)
{
  KxString format;
  m_dc.GetNumberFormat(&format);
  EXPECT_EQ(format, KxString("%g"));
  m_dc.GetVectorFormat(&format);
  EXPECT_EQ(format, KxString("%g %g %g"));

  const struct {
    const char* format;
    bool accepted;
  } cases[] = {
      {"%.2f", true},
      {"Value: %-+8.3e", true},
      {"%%%G%%", true},
      {"%lf", true},
      {"no number", true},
      // Anything that would read the value as something else, or read more values.
      {"%s", false},
      {"%d", false},
      {"%n", false},
      {"%x", false},
      {"%g %g", false},
      {"%*g", false},
      {"%.*g", false},
      {"%Lg", false},
      {"%", false},
      {"50%", false},
      // 'F' is a size prefix to the library's formatter ("%Fs" reads text); widths and
      // precisions beyond 64 digits would print huge texts.
      {"%F", false},
      {"%1FFFs", false},
      {"%64.64f", true},
      {"%65f", false},
      {"%.444444441G", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(m_dc.SetNumberFormat(KxString("%.1f")));
    EXPECT_EQ(m_dc.SetNumberFormat(KxString(c.format)), c.accepted);
    m_dc.GetNumberFormat(&format);
    EXPECT_EQ(format, KxString(c.accepted ? c.format : "%.1f"));
  }

  ASSERT_TRUE(m_dc.SetNumberFormat(KxString("%.2f")));
  m_dc.GetVectorFormat(&format);
  EXPECT_EQ(format, KxString("%.2f %.2f %.2f"));
  m_dc.GetVectorFormat(nullptr);  // no target, nothing to do
}

TEST_F(KxDrawContextTextTest, QueuedLabelsAreCopiesInTheDrawer)
{
  KxLabelDrawer* drawer = m_dc.GetLabelDrawer();
  ASSERT_NE(drawer, nullptr);
  EXPECT_TRUE(m_dc.DrawQueuedLabels());  // nothing queued

  const unsigned char red[3] = {255, 0, 0};
  KxLabel own(KxString("own"));
  own.SetPosition(1, 2, 3);
  ASSERT_TRUE(m_dc.QueueLabel(own));
  own.SetText(KxString("changed"));
  ASSERT_TRUE(m_dc.QueueLabelAt(KxString("at"), KxVector(4, 5, 6), red));
  ASSERT_TRUE(m_dc.QueueTextLabel(KxString("text"), 7, 8, 9, nullptr));
  ASSERT_TRUE(m_dc.SetNumberFormat(KxString("%.3f")));
  ASSERT_TRUE(m_dc.QueueNumberLabel(1.5f, KxVector(0, 0, 0), nullptr));
  ASSERT_EQ(drawer->GetNumLabels(), 4);

  EXPECT_EQ(drawer->GetLabel(0)->GetText(), KxString("own"));
  EXPECT_EQ(drawer->GetLabel(1)->GetText(), KxString("at"));
  EXPECT_EQ(drawer->GetLabel(1)->GetPosition().z, 6.0f);
  const float* colour = drawer->GetLabel(1)->GetColor(KX_LABEL_TEXT_COLOR);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 0.0f);
  EXPECT_EQ(colour[3], 1.0f);
  // Without a colour the label keeps the style's.
  const float* plain = drawer->GetLabel(2)->GetColor(KX_LABEL_TEXT_COLOR);
  const KxLabelStyle style;
  EXPECT_EQ(plain[0], style.textColor[0]);
  EXPECT_EQ(drawer->GetLabel(2)->GetPosition().y, 8.0f);
  EXPECT_EQ(drawer->GetLabel(3)->GetText(), KxString("1.500"));

  m_dc.ClearQueuedLabels();
  EXPECT_EQ(drawer->GetNumLabels(), 0);

  // A label that could not be kept is reported, not silently lost: the copy fails here,
  // and whichever allocation of a built label fails, the answer says whether it was kept.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  KxSetAllocationFailure(1);
  EXPECT_FALSE(m_dc.QueueLabel(own));
  KxSetAllocationFailure(0);
  EXPECT_EQ(drawer->GetNumLabels(), 0);
  for (int n = 1; n <= 8; n++) {
    const int before = drawer->GetNumLabels();
    const KxString text("number");
    KxSetAllocationFailure(n);
    const bool queued = m_dc.QueueLabelAt(text, KxVector(1, 1, 0), red);
    KxSetAllocationFailure(0);
    EXPECT_EQ(drawer->GetNumLabels(), before + (queued ? 1 : 0)) << n;
  }
  KxSetDebugMode(debug);
}

TEST_F(KxDrawContextTextTest, QueuedLabelsAreDrawnTogether)
{
  const uint8_t fill[3] = {255, 255, 204};  // the labels' default background
  KxLabel label(KxString("42"));
  label.SetPosition(40, 40, 0);
  label.SetAlwaysShow(true);
  label.SetShowMarker(false);
  ASSERT_TRUE(m_dc.QueueLabel(label));
  EXPECT_TRUE(DrawnBox().Empty());  // queuing draws nothing
  ASSERT_TRUE(m_dc.DrawQueuedLabels());
  const std::vector<uint8_t> rgba = Pixels();
  int filled = 0;
  for (int y = 0; y < kTextViewHeight; y++)
    for (int x = 0; x < kTextViewWidth; x++) {
      const uint8_t* p = PixelAt(rgba, x, y);
      if (p[0] == fill[0] && p[1] == fill[1] && p[2] == fill[2]) filled++;
    }
  EXPECT_GT(filled, 20);
}

// ---------------------------------------------------------------------------------------
// Buffers and immediate mode

TEST_F(KxDrawContextTextTest, ClearWithoutAColourClearsOnlyDepth)
{
  float depth = 0;
  glClearColor(1, 0, 0, 1);
  glClearDepth(0.25);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  m_dc.Clear(nullptr);
  std::vector<uint8_t> rgba = Pixels();
  EXPECT_EQ(PixelAt(rgba, 5, 5)[0], 255);
  glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);

  glClearDepth(0.25);
  glClear(GL_DEPTH_BUFFER_BIT);
  const unsigned char green[3] = {0, 255, 0};
  m_dc.Clear(green);
  rgba = Pixels();
  EXPECT_EQ(PixelAt(rgba, 5, 5)[0], 0);
  EXPECT_EQ(PixelAt(rgba, 5, 5)[1], 255);
  glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
}

TEST_F(KxDrawContextTextTest, PointsAndLinesFromArrayRanges)
{
  KxVectorArray points;
  for (float x : {10.5f, 20.5f, 30.5f, 40.5f}) {
    const KxVector p(x, 10.5f, 0);
    ASSERT_TRUE(points.AddGrow(&p, 1));
  }

  const struct {
    int start, count;
    int first, last;  // expected x range of lit pixels; first > last: none
  } cases[] = {
      {0, -1, 10, 40}, {1, 2, 20, 30}, {2, 100, 30, 40}, {4, -1, 1, 0}, {-3, 2, 1, 0}, {1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.count);
    ClearBlack();
    m_dc.DrawPoints(points, c.start, c.count);
    const pxtest::PixelBox box = DrawnBox();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));  // also the empty glBegin/glEnd pairs
    if (c.first > c.last) {
      EXPECT_TRUE(box.Empty());
      continue;
    }
    EXPECT_EQ(box.x0, c.first);
    EXPECT_EQ(box.x1, c.last);
  }

  // A square: the strip leaves the closing side out, the loop draws it, the pairs draw
  // every other side.
  KxVectorArray square;
  const KxVector corners[4] = {KxVector(10.5f, 10.5f, 0), KxVector(50.5f, 10.5f, 0),
                               KxVector(50.5f, 50.5f, 0), KxVector(10.5f, 50.5f, 0)};
  ASSERT_TRUE(square.AddGrow(corners, 4));
  const auto lit = [&](int x, int y) {
    const std::vector<uint8_t> rgba = Pixels();
    return PixelAt(rgba, x, y)[0] == 255;
  };
  ClearBlack();
  m_dc.DrawLineStrip(square, 0, -1);
  EXPECT_TRUE(lit(30, 10) && lit(50, 30) && lit(30, 50));
  EXPECT_FALSE(lit(10, 30));
  ClearBlack();
  m_dc.DrawLineLoop(square, 0, -1);
  EXPECT_TRUE(lit(10, 30));
  ClearBlack();
  m_dc.DrawLines(square, 0, -1);
  EXPECT_TRUE(lit(30, 10) && lit(30, 50));
  EXPECT_FALSE(lit(50, 30) || lit(10, 30));

  // The single forms, and vertices inside the caller's own primitive.
  ClearBlack();
  m_dc.DrawLine(KxVector(10.5f, 60.5f, 0), KxVector(40.5f, 60.5f, 0));
  m_dc.DrawPoint(KxVector(70.5f, 60.5f, 0));
  glBegin(GL_POINTS);
  const float single[3] = {90.5f, 60.5f, 0};
  m_dc.Vertex(single);
  m_dc.Vertices(square, 3, 5);
  glEnd();
  EXPECT_TRUE(lit(25, 60) && lit(70, 60) && lit(90, 60) && lit(10, 50));
  EXPECT_FALSE(lit(50, 50));  // only the last point of the square
}

// ---------------------------------------------------------------------------------------
// Texture binding

TEST_F(KxDrawContextTextTest, LegendTexturesBindOnceThroughTheCache)
{
  MakeTextureSets(2, 0);
  m_dc.SetSphereMapping(true);
  m_dc.BindLegendTexture(true, 0);
  EXPECT_EQ(GLuint(TextTestInteger(GL_TEXTURE_BINDING_2D)), LegendName(0));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_EQ(m_dc.GetSwitchState(KX_DS_SPHERE_MAPPING), 0);

  // Bound behind the cache's back: the same legend again makes no GL call...
  glBindTexture(GL_TEXTURE_2D, LegendName(1));
  m_dc.BindLegendTexture(true, 0);
  EXPECT_EQ(GLuint(TextTestInteger(GL_TEXTURE_BINDING_2D)), LegendName(1));
  // ...another one does, and so does the same one once the cache is invalidated.
  m_dc.BindLegendTexture(true, 1);
  glBindTexture(GL_TEXTURE_2D, 0);
  m_dc.BindLegendTexture(true, 1);
  EXPECT_EQ(TextTestInteger(GL_TEXTURE_BINDING_2D), 0);
  m_dc.InvalidateBoundTexture();
  m_dc.BindLegendTexture(true, 1);
  EXPECT_EQ(GLuint(TextTestInteger(GL_TEXTURE_BINDING_2D)), LegendName(1));

  // Disabling only switches texturing off; indices outside the array bind nothing.
  m_dc.BindLegendTexture(false, 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GLuint(TextTestInteger(GL_TEXTURE_BINDING_2D)), LegendName(1));
  m_dc.InvalidateBoundTexture();
  for (int index : {2, -1}) {
    m_dc.BindLegendTexture(true, index);
    EXPECT_EQ(GLuint(TextTestInteger(GL_TEXTURE_BINDING_2D)), LegendName(1)) << index;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KxDrawContextTextTest, PartTexturesParameterised)
{
  MakeTextureSets(0, 2);
  KxRGBImage* image = new KxRGBImage;
  image->SetListIndex(1);
  KxPartTextureAttribs settings;
  settings.enabled = true;
  settings.SetImage(image);

  const struct {
    int wrap;
    bool nearest, sphere, decal;
    GLint expectedWrap, expectedFilter, expectedEnv;
  } cases[] = {
      {KxPartTextureAttribs::kWrapRepeat, false, false, true, GL_REPEAT, GL_LINEAR, GL_DECAL},
      {KxPartTextureAttribs::kWrapClamp, true, false, false, GL_CLAMP, GL_NEAREST, GL_MODULATE},
      // The driver here is newer than 1.1: clamping to the edge is kept.
      {KxPartTextureAttribs::kWrapClampToEdge, false, true, true, 0x812F, GL_LINEAR, GL_DECAL},
      {0x1234, true, false, true, GL_CLAMP, GL_NEAREST, GL_DECAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrap);
    settings.wrapMode = c.wrap;
    settings.nearestFilter = c.nearest;
    settings.sphereMapping = c.sphere;
    settings.decal = c.decal;
    // Coordinates come from the caller unless GL generates them.
    EXPECT_EQ(m_dc.BindPartTexture(settings), !c.sphere);
    EXPECT_EQ(GLuint(TextTestInteger(GL_TEXTURE_BINDING_2D)), ImageName(1));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_S)), c.sphere);
    EXPECT_EQ(DrawContextTextureParameter(GL_TEXTURE_WRAP_S), c.expectedWrap);
    EXPECT_EQ(DrawContextTextureParameter(GL_TEXTURE_WRAP_T), c.expectedWrap);
    EXPECT_EQ(DrawContextTextureParameter(GL_TEXTURE_MAG_FILTER), c.expectedFilter);
    EXPECT_EQ(DrawContextTextureParameter(GL_TEXTURE_MIN_FILTER), c.expectedFilter);
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, c.expectedEnv);
  }

  // Nothing to bind: nothing changes.
  m_dc.SetTexturing(false);
  glBindTexture(GL_TEXTURE_2D, 0);
  m_dc.InvalidateBoundTexture();
  const auto refuses = [&](const KxPartTextureAttribs& s, const char* why) {
    EXPECT_FALSE(m_dc.BindPartTexture(s)) << why;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << why;
    EXPECT_EQ(TextTestInteger(GL_TEXTURE_BINDING_2D), 0) << why;
  };
  KxPartTextureAttribs off = settings;
  off.enabled = false;
  refuses(off, "disabled");
  KxPartTextureAttribs noImage = settings;
  noImage.SetImage(nullptr);
  refuses(noImage, "no image");
  for (int slot : {-1, 2}) {
    image->SetListIndex(slot);
    refuses(settings, slot < 0 ? "no slot" : "slot beyond the frame set's textures");
  }
  image->SetListIndex(0);
  m_dc.ReleaseFrameSetDisplayLists(true);
  refuses(settings, "no frame set lists");
}

// A context that reports OpenGL 1.1 whatever the driver offers.
class TextTestOpenGL11Context : public KxRenderContextWin {
 public:
  void PretendVersion11()
  {
    m_majorVersion = 1;
    m_minorVersion = 1;
  }
};

TEST(KxDrawContextTextures, ClampToEdgeFallsBackOnOpenGL11)
{
  TextTestOpenGL11Context context;
  ASSERT_TRUE(context.Create(8, 8, 24, 24));
  context.SetAutoDelete(false);
  context.PretendVersion11();
  {
    KxDrawContext dc;
    dc.SetRenderContext(&context);
    ASSERT_TRUE(dc.MakeCurrent());
    ASSERT_TRUE(dc.AddFrameSetDisplayLists(1));
    ASSERT_TRUE(dc.SelectFrameSetDisplayLists(1));
    KxDisplayListArray& images = dc.GetCurrentFrameSetDisplayLists()->GetImageTextures();
    ASSERT_TRUE(images.SetNumLists(1));
    ASSERT_TRUE(images.GenerateAll());
    KxRGBImage* image = new KxRGBImage;
    image->SetListIndex(0);
    KxPartTextureAttribs settings;
    settings.enabled = true;
    settings.wrapMode = KxPartTextureAttribs::kWrapClampToEdge;
    settings.SetImage(image);
    EXPECT_TRUE(dc.BindPartTexture(settings));
    EXPECT_EQ(DrawContextTextureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(DrawContextTextureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    dc.SetRenderContext(nullptr);
  }
}

TEST_F(KxDrawContextTextTest, ResetTextureMappingForgetsTheTextureState)
{
  MakeTextureSets(1, 0);
  m_dc.BindLegendTexture(true, 0);
  m_dc.BindLegendTexture(false, 0);
  glEnable(GL_TEXTURE_2D);  // behind the cache's back, which still says off
  m_dc.SetModulateTexture(true);
  m_dc.SetTextureMappingMode(1);
  m_dc.SetTextureMappingScale(KxVector(2, 3, 4));
  const float textureScale[2] = {5, 6};
  m_dc.SetTextureScale(textureScale);
  m_dc.SetTextureMappingBox(KxBoundingBox(-1, -1, -1, 1, 1, 1));

  m_dc.ResetTextureMapping();
  for (KxDrawSwitch which :
       {KX_DS_TEXTURING, KX_DS_SPHERE_MAPPING, KX_DS_MODULATE_TEXTURE, KX_DS_SEPARATE_SPECULAR})
    EXPECT_EQ(m_dc.GetSwitchState(which), 255) << which;
  EXPECT_EQ(m_dc.GetTextureMappingMode(), 3);
  KxVector scale;
  m_dc.GetTextureMappingScale(&scale);
  EXPECT_EQ(scale.x, 1.0f);
  EXPECT_EQ(scale.z, 1.0f);
  float scales[2] = {};
  m_dc.GetTextureScale(scales);
  EXPECT_EQ(scales[0], 1.0f);
  EXPECT_EQ(scales[1], 1.0f);
  KxBoundingBox box;
  m_dc.GetTextureMappingBox(&box);
  EXPECT_EQ(box.max.x, 0.0f);
  EXPECT_TRUE(m_dc.IsBoundTextureDifferent(LegendName(0), false));

  // With the switch unknown again, turning texturing off reaches GL.
  m_dc.SetTexturing(false);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
