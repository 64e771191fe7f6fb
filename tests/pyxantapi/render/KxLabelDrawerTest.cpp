// Labels on an off-screen context: the box and text layout measured from pixels, and the
// depth probe that hides labels behind geometry, in a pixel-sized orthographic scene with
// an opaque quad over the right half of the window at z = 0 (larger z is nearer).
#include "KxLabelDrawer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxBitmapFont.h"
#include "KxDrawContext.h"
#include "KxMatrix4.h"
#include "KxObject.h"
#include "pyxantapi/FontTestSupport.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

const int kLabelViewWidth = 200, kLabelViewHeight = 100;
const uint8_t kGrey[3] = {50, 50, 50};
const uint8_t kQuadColor[3] = {0, 0, 255};
const uint8_t kBoxFill[3] = {255, 255, 204};  // the default background colour
const uint8_t kMarker[3] = {255, 0, 255};

class KxLabelDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Create(kLabelViewWidth, kLabelViewHeight));
    m_gl.Context().SetAutoDelete(false);
    m_dc.SetRenderContext(&m_gl.Context());
    ASSERT_TRUE(m_dc.MakeCurrent());
    ASSERT_TRUE(m_dc.SetViewport(0, 0, kLabelViewWidth, kLabelViewHeight, 1));
    ASSERT_TRUE(
        m_dc.SetProjection(-10, 10, false, KxRect(0, 0, kLabelViewWidth, kLabelViewHeight), 1));
    m_dc.CaptureProjectionMatrix();
    m_dc.CaptureMatrices();
    m_dc.SetDither(false);
    m_dc.SetLighting(false);
    m_dc.SetDepthTest(true);
    glClearColor(kGrey[0] / 255.0f, kGrey[1] / 255.0f, kGrey[2] / 255.0f, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override { m_dc.SetRenderContext(nullptr); }

  void DrawQuad()
  {
    glColor3ubv(kQuadColor);
    glRectf(100, 0, 200, 100);  // at z = 0
  }
  KxLabel Label(const char* text, float x, float y, float z, bool alwaysShow = false)
  {
    KxLabel label{KxString(text)};
    label.SetPosition(x, y, z);
    label.SetAlwaysShow(alwaysShow);
    return label;
  }
  std::vector<uint8_t> Pixels() { return m_gl.ReadPixels(); }
  // The box of the pixels of exactly this colour, within the column range [x0, x1].
  static pxtest::PixelBox ColourBox(const std::vector<uint8_t>& rgba, const uint8_t* rgb,
                                    int x0 = 0, int x1 = kLabelViewWidth - 1, int y0 = 0,
                                    int y1 = kLabelViewHeight - 1)
  {
    pxtest::PixelBox box;
    bool any = false;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kLabelViewWidth, x, y);
        if (p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2]) continue;
        if (!any) box = {x, y, x, y};
        any = true;
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y);
      }
    return box;
  }

  pxtest::GLTestContext m_gl;
  KxDrawContext m_dc;
  KxLabelDrawer m_drawer{&m_dc};
};

TEST_F(KxLabelDrawerTest, EmptyDrawerDrawsNothing)
{
  EXPECT_TRUE(m_drawer.DrawLabels());
  EXPECT_TRUE(ColourBox(Pixels(), kGrey).x0 == 0);  // all untouched
  EXPECT_EQ(m_drawer.GetNumLabels(), 0);
  EXPECT_EQ(m_drawer.GetLabel(0), nullptr);
}

TEST_F(KxLabelDrawerTest, BoxSizeFromTheFont)
{
  KxLabel label = Label("Ab", 40, 30, 0, true);
  label.SetShowMarker(false);
  ASSERT_TRUE(m_drawer.AddLabel(label));
  KxBitmapFont* font = m_dc.GetBitmapFont(0);
  ASSERT_NE(font, nullptr);
  const int w = font->GetTextWidth(KxString("Ab")), h = font->GetLineHeight();
  KxVector2D box = m_drawer.GetBoxSize(label);
  EXPECT_EQ(box.x, float(w + 6));
  EXPECT_EQ(box.y, float(h + 6));

  EXPECT_TRUE(m_drawer.DrawLabels());
  std::vector<uint8_t> pixels = Pixels();
  // The fill shows inside the one-pixel frame.
  pxtest::PixelBox fill = ColourBox(pixels, kBoxFill);
  ASSERT_FALSE(fill.Empty());
  EXPECT_NEAR(fill.x0, 41, 1);
  EXPECT_NEAR(fill.y0, 31, 1);
  EXPECT_NEAR(fill.x1 - fill.x0 + 1, w + 6 - 2, 1);
  EXPECT_NEAR(fill.y1 - fill.y0 + 1, h + 6 - 2, 1);
  // The text lies inside, three pixels in from the box's left edge.
  const uint8_t black[3] = {0, 0, 0};
  pxtest::PixelBox text = ColourBox(pixels, black, fill.x0, fill.x1, fill.y0, fill.y1);
  ASSERT_FALSE(text.Empty());
  EXPECT_NEAR(text.x0, 43, 2);
}

TEST_F(KxLabelDrawerTest, LinesTopDownAndMarkerOffset)
{
  // First line short, second long: the short one must be on top.
  KxLabel label = Label("W\nWWWWWW", 20, 20, 0, true);
  label.SetShowMarker(false);
  ASSERT_TRUE(m_drawer.AddLabel(label));
  const int h = m_dc.GetBitmapFont(0)->GetLineHeight();
  EXPECT_EQ(m_drawer.GetBoxSize(label).y, float(2 * h + 6));
  EXPECT_TRUE(m_drawer.DrawLabels());
  std::vector<uint8_t> pixels = Pixels();
  pxtest::PixelBox fill = ColourBox(pixels, kBoxFill);
  ASSERT_FALSE(fill.Empty());
  EXPECT_NEAR(fill.y1 - fill.y0 + 1, 2 * h + 6 - 2, 1);
  // The text inside the frame, line by line.
  const uint8_t black[3] = {0, 0, 0};
  const int middle = 20 + 3 + h;
  pxtest::PixelBox lower = ColourBox(pixels, black, fill.x0, fill.x1, fill.y0, middle - 1);
  pxtest::PixelBox upper = ColourBox(pixels, black, fill.x0, fill.x1, middle, fill.y1);
  ASSERT_FALSE(lower.Empty());
  ASSERT_FALSE(upper.Empty());
  EXPECT_GT(lower.x1 - lower.x0, 3 * (upper.x1 - upper.x0));

  // Without a box, a shown marker pushes the text half its size to the right.
  int starts[2];
  for (int shown = 0; shown < 2; shown++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_drawer.RemoveAllLabels();
    KxLabel plain = Label("Text", 60, 50, 0, true);
    plain.SetDrawBackground(false);
    plain.SetShowMarker(shown == 1);
    plain.SetMarkerSize(8);
    plain.SetColor(KX_LABEL_TEXT_COLOR, 1, 1, 1);
    ASSERT_TRUE(m_drawer.AddLabel(plain));
    EXPECT_TRUE(m_drawer.DrawLabels());
    const uint8_t white[3] = {255, 255, 255};
    pxtest::PixelBox text = ColourBox(Pixels(), white);
    ASSERT_FALSE(text.Empty());
    starts[shown] = text.x0;
    if (shown) {
      pxtest::PixelBox marker = ColourBox(Pixels(), kMarker);
      EXPECT_NEAR(marker.x1 - marker.x0 + 1, 8, 1);
      EXPECT_NEAR((marker.x0 + marker.x1 + 1) / 2.0, 60, 1);
    }
  }
  EXPECT_EQ(starts[1] - starts[0], 4);
}

TEST_F(KxLabelDrawerTest, DepthProbeHidesLabelsBehindGeometry)
{
  DrawQuad();
  struct Case {
    const char* name;
    KxVector position;
    bool alwaysShow;
    bool leader;  // a leader point of its own in the open left half
    bool visible;
  } cases[] = {
      {"behind the quad", KxVector(150, 50, -5), false, false, false},
      {"behind, always shown", KxVector(150, 50, -5), true, false, true},
      {"behind, leader visible", KxVector(150, 50, -5), false, true, true},
      {"in front of the quad", KxVector(150, 50, 1), false, false, true},
      {"in the open", KxVector(50, 50, 0), false, false, true},
      {"outside the window", KxVector(-5, 50, 0), true, false, false},
      {"outside, above", KxVector(50, 100.5f, 0), true, false, false},
      {"on the left border", KxVector(0.5f, 50, 0), false, false, false},
      {"on the left border, always", KxVector(0.5f, 50, 0), true, false, true},
      {"on the left border, leader", KxVector(0.5f, 50, 0), false, true, true},
      {"near the top border", KxVector(50, 98.5f, 0), false, false, false},
      {"inside the top margin", KxVector(50, 97.5f, 0), false, false, true},
      {"undefined position", KxVector(3.4e38f, 3.4e38f, 3.4e38f), true, false, false},
  };
  // Each probe leaves its small sphere in the depth buffer, so no two points probed
  // here may share a pixel.
  float leaderX = 10;
  for (const Case& c : cases) {
    KxLabel label(KxString("x"));
    label.SetPosition(c.position);
    label.SetAlwaysShow(c.alwaysShow);
    if (c.leader) label.SetLeaderPoint(KxVector(leaderX += 10, 20, 0));
    ASSERT_TRUE(m_drawer.AddLabel(label)) << c.name;
  }
  EXPECT_TRUE(m_drawer.DrawLabels());
  for (int i = 0; i < int(sizeof(cases) / sizeof(cases[0])); i++)
    EXPECT_EQ(m_drawer.GetLabel(i)->IsVisible(), cases[i].visible) << cases[i].name;
}

TEST_F(KxLabelDrawerTest, ProbeUnderTheSceneTransformation)
{
  // The view stretches x by 2: the probe sphere must land where the stretched point is
  // drawn, without being stretched itself.
  DrawQuad();
  KxMatrix4 stretch;
  stretch.SetIdentity();
  stretch.m[0] = 2.0f;
  glMultMatrixf(stretch.m);
  m_dc.CaptureMatrices();
  m_dc.SetSceneTransform(&stretch);
  ASSERT_TRUE(m_drawer.AddLabel(Label("open", 25, 50, 0)));     // drawn at x = 50
  ASSERT_TRUE(m_drawer.AddLabel(Label("hidden", 75, 50, -5)));  // behind the quad at 150
  EXPECT_TRUE(m_drawer.DrawLabels());
  m_dc.SetSceneTransform(nullptr);
  EXPECT_TRUE(m_drawer.GetLabel(0)->IsVisible());
  EXPECT_FALSE(m_drawer.GetLabel(1)->IsVisible());
  EXPECT_NEAR(m_drawer.GetLabel(0)->GetWindowPosition()[0], 50.0f, 0.01f);
}

TEST_F(KxLabelDrawerTest, HiddenLabelShowsNoBoxButLeaderShowsLine)
{
  DrawQuad();
  KxLabel hidden = Label("x", 150, 70, -5);
  ASSERT_TRUE(m_drawer.AddLabel(hidden));
  EXPECT_TRUE(m_drawer.DrawLabels());
  std::vector<uint8_t> pixels = Pixels();
  EXPECT_TRUE(ColourBox(pixels, kBoxFill).Empty());

  // With a visible leader point, the label is drawn at its anchor, over the quad, and
  // the leader line runs from the point to the quad's edge, where the quad hides it.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawQuad();
  m_drawer.RemoveAllLabels();
  hidden.SetLeaderPoint(KxVector(20, 30, 0));
  ASSERT_TRUE(m_drawer.AddLabel(hidden));
  EXPECT_TRUE(m_drawer.DrawLabels());
  pixels = Pixels();
  pxtest::PixelBox fill = ColourBox(pixels, kBoxFill);
  ASSERT_FALSE(fill.Empty());
  EXPECT_NEAR(fill.x0, 151, 1);
  EXPECT_NEAR(fill.y0, 71, 1);
  pxtest::PixelBox line = ColourBox(pixels, kMarker, 0, 99);
  ASSERT_FALSE(line.Empty());
  EXPECT_LE(line.x0, 22);
  EXPECT_GE(line.x1, 97);
}

TEST_F(KxLabelDrawerTest, PartTransformAppliedWhenAdded)
{
  KxMatrix4 shift;
  shift.SetIdentity();
  shift.Translate(10, 5, 0);
  m_dc.SetPartTransform(&shift);
  KxLabel label = Label("x", 40, 30, 0, true);
  label.SetLeaderPoint(KxVector(1, 2, 3));
  ASSERT_TRUE(m_drawer.AddLabel(label));
  m_dc.SetPartTransform(nullptr);
  ASSERT_TRUE(m_drawer.AddLabel(KxString("y"), 1, 2, 3));
  const KxLabel* stored = m_drawer.GetLabel(0);
  EXPECT_EQ(stored->GetPosition(), KxVector(50, 35, 0));
  EXPECT_EQ(stored->GetLeaderPoint(), KxVector(1, 2, 3));  // not transformed
  EXPECT_EQ(m_drawer.GetLabel(1)->GetPosition(), KxVector(1, 2, 3));
  EXPECT_TRUE(m_drawer.DrawLabels());
  pxtest::PixelBox fill = ColourBox(Pixels(), kBoxFill, 30);
  EXPECT_NEAR(fill.x0, 51, 1);
  EXPECT_NEAR(fill.y0, 36, 1);
}

TEST_F(KxLabelDrawerTest, ClipPlanesOffWhileDrawingAndOnAfterwards)
{
  // Keeps x <= 52: the anchor at 50 passes, the box beyond it must not be cut.
  GLdouble keepLeft[4] = {-1, 0, 0, 52};
  glClipPlane(GL_CLIP_PLANE0, keepLeft);
  glEnable(GL_CLIP_PLANE0);
  GLdouble all[4] = {0, 0, 0, 1};
  glClipPlane(GL_CLIP_PLANE2, all);
  glEnable(GL_CLIP_PLANE2);
  ASSERT_TRUE(m_drawer.AddLabel(Label("Wide label", 50, 50, 0)));
  EXPECT_TRUE(m_drawer.DrawLabels());
  EXPECT_TRUE(m_drawer.GetLabel(0)->IsVisible());
  EXPECT_GT(ColourBox(Pixels(), kBoxFill).x1, 70);
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE2));
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_CLIP_PLANE2);
  // The state afterwards: depth test and lighting on, depth function back to less.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LESS);
}

TEST_F(KxLabelDrawerTest, StylesFromStoredFilesAndBlankLines)
{
  // A font index read from a file may be anything: outside 0..9 it means font 0.
  KxLabel reference = Label("Abc", 10, 10, 0, true);
  KxVector2D expected = m_drawer.GetBoxSize(reference);
  for (int font : {-1, 10, 20004}) {
    KxLabel label = reference;
    label.SetFont(font);
    EXPECT_EQ(m_drawer.GetBoxSize(label).x, expected.x) << font;
    ASSERT_TRUE(m_drawer.AddLabel(label));
  }
  // Blank lines leave their space and do not stop the drawing of the other labels.
  ASSERT_TRUE(m_drawer.AddLabel(Label("a\n\nb", 100, 10, 0, true)));
  ASSERT_TRUE(m_drawer.AddLabel(Label("", 150, 10, 0, true)));
  ASSERT_TRUE(m_drawer.AddLabel(Label("last", 150, 60, 0, true)));
  EXPECT_TRUE(m_drawer.DrawLabels());
  pxtest::PixelBox last =
      ColourBox(Pixels(), kBoxFill, 140, kLabelViewWidth - 1, 55, kLabelViewHeight - 1);
  EXPECT_FALSE(last.Empty());

  // The override replaces every label's own style until cleared.
  KxLabelStyle plain;
  plain.drawBackground = false;
  m_drawer.SetStyleOverride(plain);
  ASSERT_NE(m_drawer.GetStyleOverride(), nullptr);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  EXPECT_TRUE(m_drawer.DrawLabels());
  EXPECT_TRUE(ColourBox(Pixels(), kBoxFill).Empty());
  m_drawer.ClearStyleOverride();
  EXPECT_EQ(m_drawer.GetStyleOverride(), nullptr);
}

TEST_F(KxLabelDrawerTest, AddLabelReportsWhatItKept)
{
  bool debug = KxIsDebugMode();
  KxSetDebugMode(false);  // the failures would be reported
  const KxLabel label = Label("label text", 10, 10, 0);
  // The n-th allocation of an add fails: the copy of the label, its text or the growth of
  // the array. Whichever it is, the answer says whether the label was stored.
  int refused = 0;
  for (int n = 1; n <= 12; n++) {
    int before = m_drawer.GetNumLabels();
    KxSetAllocationFailure(n);
    bool added = m_drawer.AddLabel(label);
    KxSetAllocationFailure(0);
    EXPECT_EQ(m_drawer.GetNumLabels(), before + (added ? 1 : 0)) << n;
    if (!added) refused++;
  }
  EXPECT_GE(refused, 2);  // the copy and at least one growth of the array
  KxSetAllocationFailure(1);
  EXPECT_FALSE(m_drawer.AddLabel(label));
  KxSetAllocationFailure(0);
  KxSetDebugMode(debug);
}

TEST(KxLabel, ColoursAndCopies)
{
  KxLabel label(KxString("a"));
  EXPECT_TRUE(label.GetLeaderPoint().IsUndefined());
  EXPECT_EQ(label.GetStyle().markerSize, 3);
  EXPECT_EQ(sizeof(KxLabelStyle), 84u);
  label.SetColorBytes(KX_LABEL_BORDER_COLOR, 255, 0, 51, 255);
  EXPECT_FLOAT_EQ(label.GetColor(KX_LABEL_BORDER_COLOR)[2], 0.2f);
  const unsigned char rgb[3] = {0, 255, 0};
  label.SetColorBytes(KX_LABEL_MARKER_COLOR, rgb, 0);
  EXPECT_FLOAT_EQ(label.GetColor(KX_LABEL_MARKER_COLOR)[1], 1.0f);
  EXPECT_FLOAT_EQ(label.GetColor(KX_LABEL_MARKER_COLOR)[3], 0.0f);
  label.SetColor(7, 0.5f, 0.5f, 0.5f);  // ignored
  EXPECT_EQ(label.GetColor(7), label.GetColor(KX_LABEL_TEXT_COLOR));
  EXPECT_FLOAT_EQ(label.GetColor(7)[0], 0.0f);

  label.SetWindowPosition(1, 2, 0.5f);
  label.SetVisible(true);
  KxLabel copy(label);
  EXPECT_EQ(copy.GetText(), KxString("a"));
  EXPECT_TRUE(copy.IsVisible());
  EXPECT_EQ(copy.GetWindowPosition()[1], 2.0f);
  EXPECT_FLOAT_EQ(copy.GetColor(KX_LABEL_BORDER_COLOR)[2], 0.2f);
}

}  // namespace
