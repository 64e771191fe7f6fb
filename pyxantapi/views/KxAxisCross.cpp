/*
 * Stores the settings of a view's two axis crosses and draws them with OpenGL. The setters write a
 * member and then go through Touch, which passes the change on to the owning view settings.
 * Drawing only reads these members: DrawFixedAxis takes its place from GetFixedLayout and its
 * colours from GetFixedAxisColors, then builds a projection and matrix of its own, while
 * DrawOriginAxis draws straight into the scene's matrices. The matrix pushed at the start of
 * DrawFixedAxis, its viewport and its projection are popped in reverse order at the end.
 */
#include "KxAxisCross.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>
#include <new>

#include "KxColor.h"
#include "KxDrawContext.h"
#include "KxLighting.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxShapes.h"
#include "KxViewRelativeSize.h"
#include "KxViewSettings.h"

namespace {

void kxac_CopyColor(unsigned char* to, const unsigned char* from)
{
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// Anchor coordinates come from settings: keep them inside the int range.
int kxac_ToInt(long long value)
{
  // Saturating keeps an extreme value on its own side of the window; a plain narrowing could turn
  // a huge positive coordinate into a negative one.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

}  // namespace

KxAxisCross::KxAxisCross()
{
  SetClassName("KxAxisCross");
}

// The base object is default-constructed instead of copied, so the class name has to be set here
// again.
KxAxisCross::KxAxisCross(const KxAxisCross& other) : KxObject()
{
  SetClassName("KxAxisCross");
  CopyValues(other);
}

KxAxisCross& KxAxisCross::operator=(const KxAxisCross& other)
{
  if (this != &other) CopyValues(other);
  return *this;
}

// Lists the members one by one, so a new setting must be added here or copies silently miss it.
// m_owner is left out on purpose, and Touch is not called: copying values does not by itself renew
// a view's stamp.
void KxAxisCross::CopyValues(const KxAxisCross& o)
{
  m_showFixed = o.m_showFixed;
  m_showOrigin = o.m_showOrigin;
  m_fixedDraw3D = o.m_fixedDraw3D;
  m_originDraw3D = o.m_originDraw3D;
  m_fixedShaftRadius = o.m_fixedShaftRadius;
  m_fixedConeRadius = o.m_fixedConeRadius;
  m_fixedHeadLength = o.m_fixedHeadLength;
  m_originShaftRadius = o.m_originShaftRadius;
  m_originConeRadius = o.m_originConeRadius;
  m_originHeadLength = o.m_originHeadLength;
  m_fixedAnchor = o.m_fixedAnchor;
  m_fixedAnchorOffset[0] = o.m_fixedAnchorOffset[0];
  m_fixedAnchorOffset[1] = o.m_fixedAnchorOffset[1];
  m_fixedSize[0] = o.m_fixedSize[0];
  m_fixedSize[1] = o.m_fixedSize[1];
  m_dimInwardAxes = o.m_dimInwardAxes;
  m_origin = o.m_origin;
  m_originAxisSize = o.m_originAxisSize;
  m_originSphere = o.m_originSphere;
  m_originMaxTicks = o.m_originMaxTicks;
  for (int i = 0; i < 3; i++) {
    m_axes[i] = o.m_axes[i];
    m_names[i] = o.m_names[i];
    kxac_CopyColor(m_colors[i], o.m_colors[i]);
  }
  kxac_CopyColor(m_textColor, o.m_textColor);
  m_arrowSize = o.m_arrowSize;
}

void KxAxisCross::Touch()
{
  // A cross without an owner, such as a fresh copy, can be changed freely; there is just no view
  // to notify.
  if (m_owner) m_owner->TouchView(true);
}

// Each generated setter stores the value as given, without a range check, and touches the view
// even when the value is the same as before. The member argument may be any assignable expression,
// which is how the axis and name setters reach array elements.
#define KXAC_SETTER(Name, Type, member) \
  void KxAxisCross::Name(Type value)    \
  {                                     \
    member = value;                     \
    Touch();                            \
  }

KXAC_SETTER(SetShowFixed, bool, m_showFixed)
KXAC_SETTER(SetShowOrigin, bool, m_showOrigin)
KXAC_SETTER(SetFixedDraw3D, bool, m_fixedDraw3D)
KXAC_SETTER(SetOriginDraw3D, bool, m_originDraw3D)
KXAC_SETTER(SetFixed3DShaftRadius, float, m_fixedShaftRadius)
KXAC_SETTER(SetFixed3DConeRadius, float, m_fixedConeRadius)
KXAC_SETTER(SetFixed3DHeadLength, float, m_fixedHeadLength)
KXAC_SETTER(SetOrigin3DShaftRadius, float, m_originShaftRadius)
KXAC_SETTER(SetOrigin3DConeRadius, float, m_originConeRadius)
KXAC_SETTER(SetOrigin3DHeadLength, float, m_originHeadLength)
KXAC_SETTER(SetFixedAnchor, int, m_fixedAnchor)
KXAC_SETTER(SetDimInwardAxes, bool, m_dimInwardAxes)
KXAC_SETTER(SetOrigin, const KxVector&, m_origin)
KXAC_SETTER(SetOriginAxisSize, float, m_originAxisSize)
KXAC_SETTER(SetOriginSphere, bool, m_originSphere)
KXAC_SETTER(SetOriginMaxTicks, int, m_originMaxTicks)
KXAC_SETTER(SetXAxis, const KxVector&, m_axes[0])
KXAC_SETTER(SetYAxis, const KxVector&, m_axes[1])
KXAC_SETTER(SetZAxis, const KxVector&, m_axes[2])
KXAC_SETTER(SetXAxisName, KxString, m_names[0])
KXAC_SETTER(SetYAxisName, KxString, m_names[1])
KXAC_SETTER(SetZAxisName, KxString, m_names[2])
KXAC_SETTER(SetArrowSize, float, m_arrowSize)

#undef KXAC_SETTER

void KxAxisCross::SetColor(unsigned char* member, const unsigned char* rgb)
{
  // A null colour changes nothing and does not touch the view. The member pointer must lead to
  // three bytes of this object.
  if (!rgb) return;
  kxac_CopyColor(member, rgb);
  Touch();
}

void KxAxisCross::SetFixedAnchorOffset(const int* offset)
{
  if (!offset) return;
  m_fixedAnchorOffset[0] = offset[0];
  m_fixedAnchorOffset[1] = offset[1];
  Touch();
}

void KxAxisCross::SetFixedSize(const int* size)
{
  // Sizes are not checked here: a zero or negative one is stored, and GetFixedLayout then reports
  // that there is nothing to draw.
  if (!size) return;
  m_fixedSize[0] = size[0];
  m_fixedSize[1] = size[1];
  Touch();
}

void KxAxisCross::SetTextColor(const unsigned char* rgb)
{
  SetColor(m_textColor, rgb);
}

void KxAxisCross::SetXAxisColor(const unsigned char* rgb)
{
  SetColor(m_colors[0], rgb);
}

void KxAxisCross::SetYAxisColor(const unsigned char* rgb)
{
  SetColor(m_colors[1], rgb);
}

void KxAxisCross::SetZAxisColor(const unsigned char* rgb)
{
  SetColor(m_colors[2], rgb);
}

// ---------------------------------------------------------------------------------------
// Drawing

bool KxAxisCross::GetFixedLayout(int width, int height, KxFixedAxisLayout* layout) const
{
  const int sx = m_fixedSize[0], sy = m_fixedSize[1];
  if (!m_showFixed || sx <= 0 || sy <= 0 || !layout) return false;
  // The offsets may be any int, so the sums are formed in 64 bits, where H - oy cannot overflow.
  const long long W = width, H = height;
  const long long ox = m_fixedAnchorOffset[0], oy = m_fixedAnchorOffset[1];
  long long ax = 0, ay = 0;
  // Window coordinates start at the bottom left, as OpenGL viewports do. For the corners a
  // positive offset moves the anchor inward from both edges; for the centre it moves it right and
  // up. An unknown anchor value leaves 0, 0.
  switch (m_fixedAnchor) {
    case kTopLeft:
      ax = ox, ay = H - oy;
      break;
    case kTopRight:
      ax = W - ox, ay = H - oy;
      break;
    case kBottomLeft:
      ax = ox, ay = oy;
      break;
    case kBottomRight:
      ax = W - ox, ay = oy;
      break;
    case kCentre:
      ax = W / 2 + ox, ay = H / 2 + oy;
      break;
    default:
      break;
  }
  int vx = kxac_ToInt(ax - sx / 2);
  int vy = kxac_ToInt(ay - sy / 2);
  KxClamp(vx, 0, width - 1);
  KxClamp(vy, 0, height - 1);
  // The lower left corner is clamped into the window first; a cross that still reaches past the
  // right or top edge is not drawn at all. The sum is widened because the size alone may be close
  // to the int limit.
  if (vx + (long long)sx > W || vy + (long long)sy > H) return false;
  // sx <= W - vx here, so twice it stays in range.
  int vw = 2 * sx, vh = 2 * sy;
  // The viewport is twice the cross's size, leaving room to the right and above, and is cut at the
  // window edge. With the defaults in an 800 x 600 window the anchor is 45, 45 and the viewport 0,
  // 0, 180, 180; at the top right the same cross gets x = 710 and a width cut from 180 to 90.
  if (vx + vw > width) vw = width - vx;
  if (vy + vh > height) vh = height - vy;
  if (vw <= 0 || vh <= 0) return false;

  layout->anchor[0] = kxac_ToInt(ax);
  layout->anchor[1] = kxac_ToInt(ay);
  layout->viewport[0] = vx;
  layout->viewport[1] = vy;
  layout->viewport[2] = vw;
  layout->viewport[3] = vh;
  // A 40 degree field of view whose left and bottom edges stay at the cross's half
  // size, so that the origin lands on the anchor also when the window edge has cut
  // the viewport on the right or at the top.
  const float t = float(0.1 * std::tan(0.3490658));
  const float a = float(sx) / float(sy);
  // Integer halves, to match the sx / 2 and sy / 2 subtracted from the anchor above. They become 0
  // for a size of 1, hence the fallback to a symmetric frustum below.
  const float hx = float(sx / 2), hy = float(sy / 2);
  // The left part, t * a wide, covers hx pixels, so the remaining vw - hx pixels get the same
  // width per pixel. For vw = 180 and hx = 45 the right edge is 3 * t * a, which puts the origin a
  // quarter of the way across, at pixel 45; for vw = 90 it is t * a and the origin is in the
  // middle.
  const float right = hx > 0.0f ? t * a * (float(vw) - hx) / hx : t * a;
  const float top = hy > 0.0f ? t * (float(vh) - hy) / hy : t;
  layout->frustum = KxRect(-t * a, -t, right, top);
  return true;
}

void KxAxisCross::GetFixedAxisColors(const KxMatrix4& rotation, unsigned char colors[3][3]) const
{
  static const float factors[3] = {0.6f, 0.6f, 0.7f};
  for (int i = 0; i < 3; i++) {
    // Works on a copy, so the stored colours stay undimmed.
    KxColor3ub c(m_colors[i][0], m_colors[i][1], m_colors[i][2]);
    if (m_dimInwardAxes) {
      KxVector axis(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
      axis.TransformVector(rotation);
      // The eye looks along negative z, so a negative z after the rotation means the axis points
      // away; one lying exactly in the screen plane keeps its full colour. A default X axis turned
      // to 0, 0, -1 goes from 255, 75, 75 to about 153, 45, 45.
      if (axis.z < 0.0f) c.Scale(factors[i]);
    }
    colors[i][0] = c.r;
    colors[i][1] = c.g;
    colors[i][2] = c.b;
  }
}

void KxAxisCross::DrawOriginAxis(KxDrawContext* dc, const unsigned char* labelColor) const
{
  if (!dc || !m_showOrigin) return;
  // Relative to the model: with a model size of 50 and the default 0.2 the arrows are 10 long and
  // the sphere below has a radius of 0.75.
  const float length = dc->GetModelSize() * m_originAxisSize;
  if (m_originDraw3D) {
    for (int i = 0; i < 3; i++)
      KxDrawSolidAxisArrow(dc, m_origin, m_axes[i], length, m_colors[i], labelColor, &m_names[i],
                           true, m_originMaxTicks, i == 0, m_originShaftRadius, m_originConeRadius,
                           m_originHeadLength, false);
  } else {
    if (m_originSphere) {
      // With lighting on, OpenGL ignores the current colour unless colour material is on too. Both
      // go off again before the line arrows are drawn.
      dc->SetLighting(true);
      dc->SetColorMaterial(true);
      const unsigned char grey[3] = {200, 200, 200};
      dc->SetColor(grey);
      KxDrawSphere(length * 0.075f, 8, 8, true, &m_origin);
      dc->SetLighting(false);
      dc->SetColorMaterial(false);
    }
    for (int i = 0; i < 3; i++)
      KxDrawAxisArrow(dc, m_origin, m_axes[i], length, m_arrowSize, m_colors[i], labelColor,
                      &m_names[i], true, m_originMaxTicks);
  }
  // The queue is emptied after drawing, so these labels cannot show up again in a later pass.
  dc->DrawQueuedLabels();
  dc->ClearQueuedLabels();
}

void KxAxisCross::DrawFixedAxis(KxDrawContext* dc, const unsigned char* labelColor) const
{
  if (!dc) return;
  const KxIntCoord2D window = dc->GetWindowSize();
  KxFixedAxisLayout layout;
  // Leaves before anything is pushed, so a hidden or misplaced cross needs no cleanup.
  if (!GetFixedLayout(window.first, window.second, &layout)) return;
  const int* vp = layout.viewport;

  glPushMatrix();
  dc->PushViewport(vp[0], vp[1], vp[2], vp[3]);
  if (m_fixedDraw3D) {
    // Clear the depth inside the viewport to just before the far plane, so the cross is
    // never hidden by the scene but still hides its own back faces.
    dc->SetLighting(false);
    dc->SetColorMask(false);
    GLint savedDepthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &savedDepthFunc);
    // GL_ALWAYS lets the rectangle overwrite nearer scene depths, and the colour mask keeps it
    // invisible. The previous depth function is put back afterwards.
    dc->SetDepthFunc(GL_ALWAYS);
    dc->PushUnitProjection();
    glLoadIdentity();
    const KxVector centre(0.0f, 0.0f, -0.99f);
    KxDrawRectangle(2.0f, 2.0f, true, &centre);
    dc->PopProjection();
    dc->SetColorMask(true);
    dc->SetDepthFunc(savedDepthFunc);
  }
  // The near distance must stay the 0.1 that GetFixedLayout used for the frustum; another value
  // would change the field of view and the cross's size on screen.
  dc->PushProjection(0.1f, 5.0f, true, layout.frustum);

  KxOpenGLLighting* lighting =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxOpenGLLighting();
  KxLightConfigBasicHeadlight* headlight =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxLightConfigBasicHeadlight();
  KxRefCountClass::AddRef(headlight);
  glLoadIdentity();  // the headlight sits at the eye
  // If either allocation fails, the cross is still drawn, only without setting up this headlight.
  if (lighting && headlight) {
    headlight->SetLighting(lighting);
    lighting->ApplyModel(dc);
    lighting->ApplyLights(dc, false);
  }

  KxMatrix4 rotation = dc->GetModelViewMatrix();
  // Elements 12 to 14 hold the translation of a column-major matrix. Without clearing them,
  // panning the scene would push the cross off its anchor.
  rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
  glLoadIdentity();
  // At distance 2 the cross's half size spans 2 * tan(20 degrees), about 0.73, so an arrow of
  // length 0.6 parallel to the screen takes about 37 of the default 45 pixels. The translation
  // comes before the rotation so that the cross turns about its own origin.
  glTranslatef(0.0f, 0.0f, -2.0f);
  glMultMatrixf(rotation.m);

  unsigned char colors[3][3];
  GetFixedAxisColors(rotation, colors);
  dc->SetLighting(false);
  dc->SetLineWidth(2);

  const KxVector origin(0.0f, 0.0f, 0.0f);
  const KxVector units[3] = {KxVector(1.0f, 0.0f, 0.0f), KxVector(0.0f, 1.0f, 0.0f),
                             KxVector(0.0f, 0.0f, 1.0f)};
  const float length = 0.6f;
  if (!m_fixedDraw3D) {
    // Stays in force for the triangles and the X and Y arrows too: they paint over this first Z
    // arrow while writing the depths that its second pass is tested against.
    dc->SetDepthFunc(GL_ALWAYS);
    KxDrawAxisArrow(dc, origin, units[2], length, m_arrowSize, colors[2], labelColor, &m_names[2],
                    false, 0);
  }
  // Two triangles mark the XY plane, one in the X and one in the Y colour. They share the edge
  // from the origin to 0.12, 0.12 and reach half an arrow length, 0.3, along their axes.
  dc->SetColor(colors[0]);
  glBegin(GL_TRIANGLES);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(0.3f, 0.0f, 0.0f);
  glVertex3f(0.12f, 0.12f, 0.0f);
  glEnd();
  dc->SetColor(colors[1]);
  glBegin(GL_TRIANGLES);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(0.12f, 0.12f, 0.0f);
  glVertex3f(0.0f, 0.3f, 0.0f);
  glEnd();
  for (int i = 0; i < 2; i++) {
    if (m_fixedDraw3D)
      KxDrawSolidAxisArrow(dc, origin, units[i], length, colors[i], labelColor, &m_names[i], false,
                           0, i == 0, m_fixedShaftRadius, m_fixedConeRadius, m_fixedHeadLength,
                           false);
    else
      KxDrawAxisArrow(dc, origin, units[i], length, m_arrowSize, colors[i], labelColor, &m_names[i],
                      false, 0);
  }
  if (m_fixedDraw3D) {
    KxDrawSolidAxisArrow(dc, origin, units[2], length, colors[2], labelColor, &m_names[2], false, 0,
                         false, m_fixedShaftRadius, m_fixedConeRadius, m_fixedHeadLength, false);
  } else {
    // Drawn a second time depth-tested: the first pass showed it over everything.
    dc->SetDepthFunc(GL_LESS);
    KxDrawAxisArrow(dc, origin, units[2], length, m_arrowSize, colors[2], labelColor, &m_names[2],
                    false, 0);
  }

  dc->SetLineWidth(1);
  dc->SetLighting(true);
  // The headlight was given the lighting object, so its reference is dropped before that object is
  // deleted.
  KxRefCountClass::Release(headlight);
  delete lighting;
  dc->PopProjection();
  dc->PopViewport();
  glPopMatrix();
}
