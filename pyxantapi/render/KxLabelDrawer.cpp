/*
 * Keeps text labels tied to points of a 3D scene and draws the ones not hidden by the scene as
 * flat text on the screen. The drawer stores its own copies of the labels, and a style override,
 * when set, replaces the style of every one of them. A draw pass first projects each label and
 * probes the depth buffer, storing a window position and a visible flag in the label. Leader lines
 * are then drawn in scene coordinates, and boxes, markers and text in window pixels from the
 * stored positions. The probe compares against depth values already in the buffer, so the scene
 * must be drawn before the labels.
 */
#include "KxLabelDrawer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <new>

#include "KxBitmapFont.h"
#include "KxDrawContext.h"
#include "KxMatrix4.h"
#include "KxViewRelativeSize.h"

namespace {

// Fonts by index; a style read from a stored file may name one that does not exist.
KxBitmapFont* FontOfStyle(const KxDrawContext* dc, int index)
{
  if (index < 0 || index >= KX_NUM_DRAW_CONTEXT_FONTS) index = 0;
  return dc ? dc->GetBitmapFont(index) : nullptr;
}

// One coordinate above 2.99e38, just below the float maximum of about 3.4e38, makes the whole
// point undefined.
bool IsDefinedPoint(const KxVector& p)
{
  return !(p.x > 2.99e38f || p.y > 2.99e38f || p.z > 2.99e38f);
}

// Calls f(line) for each line of the text, split at line feeds.
template <class F>
void ForEachLine(const KxString& text, F f)
{
  // The loop runs one step past the last character so that the final line is delivered too. The
  // number of calls is therefore the count of line feeds plus one, as GetBoxSize and DrawLabel
  // assume: an empty text gives one empty line, and "a\n" gives "a" and an empty line.
  int n = text.GetLength(), start = 0;
  for (int i = 0; i <= n; i++)
    if (i == n || text[i] == u'\n') {
      f(text.Mid(start, i - start));
      start = i + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Label

KxLabel::KxLabel()
{
  SetClassName("KxLabel");
  m_leaderPoint.SetUndefined();
}

KxLabel::KxLabel(const KxString& text) : KxLabel()
{
  m_text = text;
}

KxLabel::KxLabel(const KxLabel& other) : KxObject()
{
  SetClassName("KxLabel");
  CopyValues(other);
}

KxLabel& KxLabel::operator=(const KxLabel& other)
{
  if (this != &other) CopyValues(other);
  return *this;
}

KxLabel::~KxLabel() = default;

// Shared by the copy constructor and the assignment. A new field has to be added here as well, or
// it is lost when AddLabel stores its copy.
void KxLabel::CopyValues(const KxLabel& other)
{
  m_text = other.m_text;
  m_style = other.m_style;
  m_position = other.m_position;
  m_leaderPoint = other.m_leaderPoint;
  for (int i = 0; i < 3; i++) m_windowPosition[i] = other.m_windowPosition[i];
  m_visible = other.m_visible;
}

// An unknown kind changes nothing, while GetColor answers the text color for it.
void KxLabel::SetColor(int kind, float r, float g, float b, float a)
{
  float* c = nullptr;
  switch (kind) {
    case KX_LABEL_TEXT_COLOR:
      c = m_style.textColor;
      break;
    case KX_LABEL_BACKGROUND_COLOR:
      c = m_style.backgroundColor;
      break;
    case KX_LABEL_BORDER_COLOR:
      c = m_style.borderColor;
      break;
    case KX_LABEL_MARKER_COLOR:
      c = m_style.markerColor;
      break;
    default:
      return;
  }
  c[0] = r;
  c[1] = g;
  c[2] = b;
  c[3] = a;
}

void KxLabel::SetColorBytes(int kind, unsigned char r, unsigned char g, unsigned char b,
                            unsigned char a)
{
  SetColor(kind, r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void KxLabel::SetColorBytes(int kind, const unsigned char* rgb, unsigned char a)
{
  if (rgb) SetColorBytes(kind, rgb[0], rgb[1], rgb[2], a);
}

// The pointer leads into the label's own style, so it lasts no longer than the label and ignores a
// style override of the drawer.
const float* KxLabel::GetColor(int kind) const
{
  switch (kind) {
    case KX_LABEL_BACKGROUND_COLOR:
      return m_style.backgroundColor;
    case KX_LABEL_BORDER_COLOR:
      return m_style.borderColor;
    case KX_LABEL_MARKER_COLOR:
      return m_style.markerColor;
    default:
      return m_style.textColor;
  }
}

void KxLabel::SetWindowPosition(float x, float y, float depth)
{
  m_windowPosition[0] = x;
  m_windowPosition[1] = y;
  m_windowPosition[2] = depth;
}

// ---------------------------------------------------------------------------------------
// Drawer

KxLabelDrawer::KxLabelDrawer(KxDrawContext* drawContext) : m_drawContext(drawContext)
{
  SetClassName("KxLabelDrawer");
}

KxLabelDrawer::~KxLabelDrawer()
{
  RemoveAllLabels();
  delete m_styleOverride;
}

// The part transform is applied once, to the position of the stored copy; the caller's label stays
// as it was, and a later change of the transform does not move labels already added.
bool KxLabelDrawer::AddLabel(const KxLabel& label)
{
  KxLabel* copy = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxLabel(label);
  if (!copy) return KxReportAllocError("KxLabelDrawer::AddLabel()", "KxLabelDrawer", __LINE__);
  const KxMatrix4* transform = m_drawContext ? m_drawContext->GetPartTransform() : nullptr;
  if (transform) {
    KxVector p = copy->GetPosition();
    p.Transform(*transform);
    copy->SetPosition(p);
  }
  if (m_labels.Add(copy) < 0) {
    delete copy;
    return false;
  }
  return true;
}

bool KxLabelDrawer::AddLabel(const KxString& text, float x, float y, float z)
{
  return AddLabel(text, KxVector(x, y, z));
}

bool KxLabelDrawer::AddLabel(const KxString& text, const KxVector& position)
{
  KxLabel label(text);
  label.SetPosition(position);
  return AddLabel(label);
}

int KxLabelDrawer::GetNumLabels() const
{
  int n = m_labels.GetSize();
  return n < 0 ? 0 : n;
}

KxLabel* KxLabelDrawer::GetLabel(int index) const
{
  return index >= 0 && index < GetNumLabels() ? m_labels.GetAt(index) : nullptr;
}

void KxLabelDrawer::RemoveAllLabels()
{
  m_labels.RemoveAll();
}

// An existing override object is reused. When none can be allocated, the labels go on using their
// own styles.
void KxLabelDrawer::SetStyleOverride(const KxLabelStyle& style)
{
  if (!m_styleOverride)
    m_styleOverride = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxLabelStyle;
  if (!m_styleOverride) {
    KxReportAllocError("KxLabelDrawer::SetStyleOverride()", "KxLabelDrawer", __LINE__);
    return;
  }
  *m_styleOverride = style;
}

void KxLabelDrawer::ClearStyleOverride()
{
  delete m_styleOverride;
  m_styleOverride = nullptr;
}

// The override replaces the whole style and is not merged with the label's. The reference must not
// be kept across ClearStyleOverride.
const KxLabelStyle& KxLabelDrawer::StyleOf(const KxLabel& label) const
{
  return m_styleOverride ? *m_styleOverride : label.GetStyle();
}

// Answers the widest line and the height of the tallest single line, not the height of the whole
// text. Lines of 40 x 12 and 55 x 12 give 55 x 12, from which GetBoxSize makes 61 x 30.
KxIntSize2D KxLabelDrawer::GetTextSize(const KxLabel& label)
{
  KxBitmapFont* font = FontOfStyle(m_drawContext, StyleOf(label).font);
  KxIntSize2D size(0, 0);
  if (!font) return size;
  ForEachLine(label.GetText(), [&](const KxString& line) {
    KxIntSize2D s = font->GetTextSize(line);
    if (s.width > size.width) size.width = s.width;
    if (s.height > size.height) size.height = s.height;
  });
  return size;
}

// The 6 pixels are a margin of 3 on each side and must agree with the box DrawLabel draws.
KxVector2D KxLabelDrawer::GetBoxSize(const KxLabel& label)
{
  KxIntSize2D size = GetTextSize(label);
  int lines = label.GetText().Count(u'\n') + 1;
  return KxVector2D(float(size.width + 6), float(size.height) * float(lines) + 6.0f);
}

bool KxLabelDrawer::DrawLabels()
{
  if (GetNumLabels() == 0) return true;
  if (!m_drawContext) return false;
  KxDrawContext* dc = m_drawContext;
  // With lighting on, the plain glColor values used below would not decide the colors.
  dc->SetLighting(false);
  dc->SetLineWidth(1);
  ComputeVisibility();
  // Must come after ComputeVisibility, which sets the flags it reads, and before the pixel
  // projection, because the lines run between scene points.
  DrawLeaderLines();

  // Labels lie on the screen, not in the scene: no clip plane cuts them.
  bool clipOn[6];
  for (int i = 0; i < 6; i++) {
    clipOn[i] = glIsEnabled(GLenum(GL_CLIP_PLANE0 + i)) == GL_TRUE;
    if (clipOn[i]) glDisable(GLenum(GL_CLIP_PLANE0 + i));
  }
  dc->PushPixelProjection();
  dc->SetDepthTest(false);
  bool ok = true;
  // The first label that fails ends the loop, but the projection and the state are still put back
  // below.
  for (int i = 0; i < GetNumLabels() && ok; i++) {
    const KxLabel* label = m_labels.GetAt(i);
    if (label && label->IsVisible()) ok = DrawLabel(*label);
  }
  dc->PopProjection();
  dc->SetDepthTest(true);
  dc->SetLighting(true);
  for (int i = 0; i < 6; i++)
    if (clipOn[i]) glEnable(GLenum(GL_CLIP_PLANE0 + i));
  return ok;
}

void KxLabelDrawer::ComputeVisibility()
{
  KxDrawContext* dc = m_drawContext;
  int viewport[4];
  dc->GetViewport(viewport);
  dc->SetDepthTest(true);
  dc->SetDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // The window position of a point, when it projects into the viewport.
  auto project = [&](const KxVector& p, double* w) {
    // The upper bounds are exclusive: in a viewport of 0, 0, 800, 600 a point at x = 800 is
    // outside. A NaN fails the comparisons and is refused as well.
    if (gluProject(p.x, p.y, p.z, dc->GetModelViewMatrixD(), dc->GetProjectionMatrix(), viewport,
                   &w[0], &w[1], &w[2]) != GL_TRUE)
      return false;
    // The depth is stored as a float too: one beyond its range counts as a failure.
    return w[0] >= viewport[0] && w[1] >= viewport[1] && w[0] < double(viewport[0]) + viewport[2] &&
           w[1] < double(viewport[1]) + viewport[3] && w[2] > -1e30 && w[2] < 1e30;
  };
  for (int i = 0; i < GetNumLabels(); i++) {
    KxLabel* label = m_labels.GetAt(i);
    if (!label) continue;
    // Hidden until proven visible, so each early continue leaves no flag from an earlier pass.
    label->SetVisible(false);
    double w[3];
    if (!project(label->GetPosition(), w)) continue;
    label->SetWindowPosition(float(w[0]), float(w[1]), float(w[2]));
    const KxLabelStyle& style = StyleOf(*label);
    // This skips the depth probe only; a position outside the viewport has already hidden the
    // label.
    if (style.alwaysShow) {
      label->SetVisible(true);
      continue;
    }
    glColor3fv(style.markerColor);
    bool visible = ProbeDepth(label->GetPosition(), label->GetWindowPosition());
    double leader[3];
    // A label whose own position is hidden still shows when its leader point can be seen.
    if (!visible && IsDefinedPoint(label->GetLeaderPoint()) &&
        project(label->GetLeaderPoint(), leader)) {
      float at[3] = {float(leader[0]), float(leader[1]), float(leader[2])};
      visible = ProbeDepth(label->GetLeaderPoint(), at);
    }
    label->SetVisible(visible);
  }
  dc->SetDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
}

// Whether a small sphere drawn at the point changes the depth buffer around its pixel:
// only then does nothing in front of the point hide it.
bool KxLabelDrawer::ProbeDepth(const KxVector& point, const float* window)
{
  KxDrawContext* dc = m_drawContext;
  KxIntCoord2D size = dc->GetWindowSize();
  float wx = window[0], wy = window[1];
  // Keeps the 3 x 3 block read below inside the window: at width 800, wx stays under 798, so the
  // columns read end at 798 at most. Written as a negation so that NaN is refused before the
  // conversion to int.
  if (!(wx >= 1.0f && wy >= 1.0f && wx < float(size.first - 2) && wy < float(size.second - 2)))
    return false;
  int largest = size.first > size.second ? size.first : size.second;
  // Three pixels as a fraction of the longer window side, for example 0.0025 at 1200 pixels, so
  // the sphere stays about as small on screen at any zoom.
  float r = KxGetWorldSizeOfViewFraction(dc, point, 3.0f / float(largest));
  int x = int(wx) - 1, y = int(wy) - 1;
  GLfloat before[9], after[9];
  // A row of three floats is 12 bytes, so alignment 4 adds no padding and nine floats fill the
  // arrays exactly. Alignment 8 would pad rows to 16 bytes and write past their end.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, 3, 3, GL_DEPTH_COMPONENT, GL_FLOAT, before);
  if (dc->IsSceneTransformActive()) {
    // Drawn where the scene transformation puts the point, but not stretched by it.
    KxMatrix4 inverse;
    KxVector centre = point;
    centre.Transform(dc->GetSceneTransform());
    glPushMatrix();
    if (dc->GetSceneTransform().Invert(inverse)) glMultMatrixf(inverse.m);
    KxDrawSphere(r / 2.0f, 6, 6, false, &centre);
    glPopMatrix();
  } else
    KxDrawSphere(r / 2.0f, 6, 6, false, &point);
  glReadPixels(x, y, 3, 3, GL_DEPTH_COMPONENT, GL_FLOAT, after);
  // Exact comparison is intended, since untouched depth values read back the same. One changed
  // pixel of the nine is enough, so a partly covered point counts as visible.
  for (int k = 0; k < 9; k++)
    if (before[k] != after[k]) return true;
  return false;
}

void KxLabelDrawer::DrawLeaderLines()
{
  for (int i = 0; i < GetNumLabels(); i++) {
    const KxLabel* label = m_labels.GetAt(i);
    if (!label || !label->IsVisible() || !IsDefinedPoint(label->GetLeaderPoint())) continue;
    const KxVector& from = label->GetLeaderPoint();
    const KxVector& to = label->GetPosition();
    glColor3fv(StyleOf(*label).markerColor);
    glBegin(GL_LINES);
    glVertex3f(from.x, from.y, from.z);
    glVertex3f(to.x, to.y, to.z);
    glEnd();
  }
}

// Works in window pixels with the stored window position as the lower left corner of the box. A
// missing font answers false, which also ends DrawLabels.
bool KxLabelDrawer::DrawLabel(const KxLabel& label)
{
  const KxLabelStyle& style = StyleOf(label);
  KxBitmapFont* font = FontOfStyle(m_drawContext, style.font);
  if (!font) return false;
  const float x = label.GetWindowPosition()[0], y = label.GetWindowPosition()[1];
  KxIntSize2D size = GetTextSize(label);
  const int n = label.GetText().Count(u'\n') + 1;
  const float w = float(size.width), h = float(size.height);

  if (style.drawBackground) {
    // Two lines with a text size of 55 x 12 at (100, 200) give a box reaching to (161, 230).
    const float x1 = x + w + 6.0f, y1 = y + h * float(n) + 6.0f;
    glColor3fv(style.backgroundColor);
    glRectf(x, y, x1, y1);
    glColor3fv(style.borderColor);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x, y);
    glVertex2f(x1, y);
    glVertex2f(x1, y1);
    glVertex2f(x, y1);
    glEnd();
  }
  // The marker goes before the text: it does not overlap the text unless it is larger
  // than the box's margin, and drivers that batch glyph bitmaps then flush the batch
  // once per label instead of twice.
  if (style.showMarker) {
    m_drawContext->SetPointSize(style.markerSize);
    glColor3fv(style.markerColor);
    glBegin(GL_POINTS);
    glVertex2f(x, y);
    glEnd();
  }
  float tx = x + 3.0f;
  // The marker is centered on the label's position, so without a box the text also moves right by
  // half of it: a marker of size 8 puts the text at x + 7.
  if (style.showMarker && !style.drawBackground) tx += float(style.markerSize) / 2.0f;
  glColor3fv(style.textColor);
  bool ok = true;
  int i = 0;
  ForEachLine(label.GetText(), [&](const KxString& line) {
    // Window y grows upward, so the first line gets the highest place: with two lines of height 12
    // they start at y + 12 and y.
    float ty = y + h * float(n - 1 - i);
    // Counted before the return below, so that a blank line still takes up its height.
    i++;
    // An empty line is only space between the others.
    if (!ok || line.IsBlank()) return;
    // In a box the text stands on the bottom margin; without one each line is centered on its
    // height, which puts the last line level with the marker.
    if (style.drawBackground)
      ok = font->DrawText(tx, ty + 3.0f, line, KX_ALIGN_LEFT, KX_ALIGN_BOTTOM, -1);
    else
      ok = font->DrawText(tx, ty, line, KX_ALIGN_LEFT, KX_ALIGN_VCENTER, -1);
  });
  return ok;
}
