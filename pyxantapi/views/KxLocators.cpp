// The oriented point and plane locators: drags in the screen plane, in depth and with the
// trackball, the transformation since the drag began, and their drawing.
#include "KxLocators.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxGeometryMath.h"
#include "KxNavigationHandler.h"
#include "KxPlane.h"
#include "KxQuaternion.h"
#include "KxSelection.h"
#include "KxShapes.h"
#include "KxView.h"
#include "KxViewRelativeSize.h"

namespace {

// Turns mouse movement into changes of a point and three axes, measures the change since the drag
// began, and draws the result. BeginDrag stores the mouse position and a copy of the point and
// axes; Drag and DragInScreenPlane then measure their step from m_lastMouse, move or turn the
// locator and store the new position. The GetTransform family compares the current state with the
// saved copy, so it is meaningful only after a BeginDrag. The plane shares this state, takes
// m_axes[2] as its normal and replaces the Translate step that Drag calls.
const float kxlocators_Pi = 3.1415927f;
const float kxlocators_ParallelFov = 0.6981317f;  // 40 degrees
// Passed as a size to DrawPlane, where it is compared exactly and stands for "as large as the
// scene".
const float kxlocators_Largest = 3.4028235e38f;

// The screen's right, up and towards-the-viewer directions in model space, the point's
// depth in front of the eye and the tangent factor of the field of view. False when the
// navigation matrix has no inverse.
struct KxlocatorsScreen {
  KxVector sx, sy, sz;
  float dist = 0.0f;
  float t = 0.0f;
};

// The inverse view matrix carries the eye's axes into model space. Normalising them removes any
// scale in the matrix, so the length of a step comes from dist and t alone.
bool kxlocators_Screen(KxView* view, const KxVector& point, KxlocatorsScreen* out)
{
  const KxNavigationHandler* nav = view->GetNavigationHandler();
  KxMatrix4 inverse;
  if (!nav || !nav->GetViewMatrix().Invert(inverse)) return false;
  out->sx = KxVector(1, 0, 0);
  out->sy = KxVector(0, 1, 0);
  out->sz = KxVector(0, 0, 1);
  out->sx.TransformVector(inverse);
  out->sy.TransformVector(inverse);
  out->sz.TransformVector(inverse);
  out->sx.Normalize();
  out->sy.Normalize();
  out->sz.Normalize();
  const KxDrawContext* dc = view->GetDrawContext();
  const KxVector eye = dc ? dc->GetEyePosition(nullptr) : KxVector();
  // Depth along the viewing direction, not the straight distance: with the eye at (0, 0, 10), sz =
  // (0, 0, 1) and the point at (3, 4, 0) it is 10, not 11.18.
  out->dist = std::fabs((eye - point).Dot(out->sz));
  const float fov = view->IsPerspective() ? view->GetFieldOfView(nullptr) * kxlocators_Pi / 180.0f
                                          : kxlocators_ParallelFov;
  // Multiplied by the depth this is the visible height there: 40 degrees gives 2 * tan(20) =
  // 0.728, so 7.28 units at depth 10.
  out->t = 2.0f * std::tan(fov * 0.5f);
  return true;
}

// A line arrow from the point: the shaft and a head one fifth of its length.
void kxlocators_Arrow(const KxVector& from, const KxVector& direction, float length,
                      const unsigned char* rgb)
{
  const KxVector tip = from + direction.GetNormalized() * length;
  glColor3ub(rgb[0], rgb[1], rgb[2]);
  glBegin(GL_LINES);
  glVertex3f(from.x, from.y, from.z);
  glVertex3f(tip.x, tip.y, tip.z);
  glEnd();
  KxDrawArrowHead(from, tip, 1.0f, 1);
}

// A square of side `size` about the centre, spanned by u and normal x u.
void kxlocators_Square(const KxVector& centre, const KxVector& normal, const KxVector& u,
                       float size, bool filled)
{
  // Only v is normalised here, so u must already be a unit vector at right angles to the normal.
  // The corners then run counterclockwise as seen from the side the normal points to.
  const KxVector v = normal.Cross(u).GetNormalized();
  const float h = 0.5f * size;
  const KxVector corners[4] = {centre - u * h - v * h, centre + u * h - v * h,
                               centre + u * h + v * h, centre - u * h + v * h};
  glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
  if (filled) glNormal3f(normal.x, normal.y, normal.z);
  for (const KxVector& c : corners) glVertex3f(c.x, c.y, c.z);
  glEnd();
}

}  // namespace

// ------------------------------------------------------------------ oriented point

KxOrientedPointLocator::KxOrientedPointLocator()
{
  SetClassName("KxOrientedPointLocator");
  // INT_MAX marks the position as unset, which makes the first Drag record a start instead of
  // measuring a step from nowhere.
  m_lastMouse[0] = m_lastMouse[1] = INT_MAX;
  m_axes[0] = KxVector(1, 0, 0);
  m_axes[1] = KxVector(0, 1, 0);
  m_axes[2] = KxVector(0, 0, 1);
}

KxOrientedPointLocator::~KxOrientedPointLocator() = default;

void KxOrientedPointLocator::SetAxes(const KxVector& x, const KxVector& y, const KxVector& z)
{
  m_axes[0] = x;
  m_axes[1] = y;
  m_axes[2] = z;
}

bool KxOrientedPointLocator::HasLastMousePosition() const
{
  return m_lastMouse[0] != INT_MAX && m_lastMouse[1] != INT_MAX;
}

// True guarantees that both sides are positive, so callers may divide by them. A null view gives
// zeros and false.
bool KxOrientedPointLocator::WindowSize(KxView* view, int* w, int* h)
{
  *w = *h = 0;
  if (view) view->GetWindowSize(w, h);
  return *w > 0 && *h > 0;
}

void KxOrientedPointLocator::BeginDrag(KxView* view, int x, int y, const KxMatrix4* startMatrix)
{
  int w, h;
  if (!WindowSize(view, &w, &h)) {
    // The saved point and axes stay those of the previous drag, and the unset position makes the
    // next Drag start over.
    m_lastMouse[0] = m_lastMouse[1] = INT_MAX;
    return;
  }
  m_lastMouse[0] = x;
  // Turned to count from the bottom, so upward motion is positive: y = 100 in a window 600 high
  // becomes 500.
  m_lastMouse[1] = h - y;
  m_dragging = true;
  m_savedPoint = m_point;
  for (int i = 0; i < 3; i++) m_savedAxes[i] = m_axes[i];
  // With the identity as start matrix, GetTransform yields the motion alone.
  if (startMatrix)
    m_startMatrix = *startMatrix;
  else
    m_startMatrix.SetIdentity();
}

bool KxOrientedPointLocator::Drag(KxView* view, int mode, int x, int y)
{
  if (!HasLastMousePosition()) {
    BeginDrag(view, x, y, nullptr);
    return true;
  }
  int w, h;
  if (!WindowSize(view, &w, &h)) return false;
  const int yb = h - y;
  bool result = false;
  if (mode == 0) {
    // Translate is virtual: for a plane locator this call slides the point within the plane, and
    // the one for modes 2 and 3 moves it along the normal.
    result = Translate(view, x, yb, true);
  } else if (mode == 2 || mode == 3) {
    result = Translate(view, x, yb, false);
  } else if (mode == 1) {
    KxMatrix4 rotation;
    ComputeTrackballRotation(view, x, yb, &rotation);
    // Turns the axes only; the point stays where it is.
    for (KxVector& axis : m_axes) axis.TransformVector(rotation);
    result = true;
  }
  // Stored even when the step failed, so each call measures its own step only: events at x = 100,
  // 110 and 125 give steps of 10 and 15.
  m_lastMouse[0] = x;
  m_lastMouse[1] = yb;
  return result;
}

void KxOrientedPointLocator::EndDrag()
{
  // The saved state and last mouse position are kept, so the transform can still be read
  // afterwards. A new drag needs BeginDrag, or its first step would be measured from the old
  // position.
  m_dragging = false;
}

bool KxOrientedPointLocator::IsDragging() const
{
  return m_dragging;
}

void KxOrientedPointLocator::GetTranslation(KxVector* out, const KxVector& referencePoint) const
{
  if (out) *out = m_point - referencePoint;
}

void KxOrientedPointLocator::GetTranslation(KxVector* out) const
{
  GetTranslation(out, m_savedPoint);
}

// Without reference axes the result is the identity. Otherwise the reference point stays fixed: a
// quarter turn about z around (1, 0, 0) takes (2, 0, 0) to (1, 0, 0), then (0, 1, 0), then (1, 1,
// 0).
void KxOrientedPointLocator::GetRotation(KxMatrix4* out, const KxVector& referencePoint,
                                         const KxVector* referenceAxes) const
{
  if (!out) return;
  out->SetIdentity();
  if (!referenceAxes) return;
  KxMatrix4 rotation;
  KxComputeAlignment(referenceAxes, m_axes, nullptr, nullptr, rotation);
  // A rotation about the reference point: move it to the origin, turn, move it back.
  out->Translate(-referencePoint.x, -referencePoint.y, -referencePoint.z);
  *out = rotation * *out;
  out->Translate(referencePoint);
}

void KxOrientedPointLocator::GetRotation(KxMatrix4* out) const
{
  GetRotation(out, m_savedPoint, m_savedAxes);
}

// Applies the start matrix, then the turn about the reference point, then the move. The turn
// leaves the reference point in place, so the translation alone brings it to m_point; moving first
// would swing the moved point around the old one.
void KxOrientedPointLocator::GetTransform(KxMatrix4* out, const KxVector& referencePoint,
                                          const KxVector* referenceAxes) const
{
  if (!out) return;
  KxMatrix4 rotation;
  GetRotation(&rotation, referencePoint, referenceAxes);
  *out = rotation * m_startMatrix;
  KxVector translation;
  GetTranslation(&translation, referencePoint);
  out->Translate(translation);
}

void KxOrientedPointLocator::GetTransform(KxMatrix4* out) const
{
  GetTransform(out, m_savedPoint, m_savedAxes);
}

void KxOrientedPointLocator::Draw(KxDrawContext* dc, KxView*)
{
  if (!dc) return;
  dc->SetLighting(true);
  dc->SetColorMaterial(true);
  // No colour is set for the sphere here; the box locator sets its corner colour just before
  // calling this.
  KxDrawMarkerSphere(dc, m_point, 0.005f, 20, true);
  // The arrows keep their plain red, green and blue without lighting. It is still off on return.
  dc->SetLighting(false);
  const float length = dc->GetModelSize() / 15.0f;
  const unsigned char colors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; i++) kxlocators_Arrow(m_point, m_axes[i], length, colors[i]);
}

bool KxOrientedPointLocator::DragInScreenPlane(KxView* view, int x, int y)
{
  if (!HasLastMousePosition()) {
    BeginDrag(view, x, y, nullptr);
    return true;
  }
  int w, h;
  if (!WindowSize(view, &w, &h)) return false;
  // Calls TranslatePoint and not Translate, so a plane locator dragged this way follows the cursor
  // and may leave its plane.
  const bool result = TranslatePoint(view, x, h - y, true);
  m_lastMouse[0] = x;
  m_lastMouse[1] = h - y;
  return result;
}

bool KxOrientedPointLocator::Translate(KxView* view, int x, int y, bool inScreenPlane)
{
  return TranslatePoint(view, x, y, inScreenPlane);
}

// Reads m_lastMouse but does not update it; the calling drag method does that after the step.
bool KxOrientedPointLocator::TranslatePoint(KxView* view, int x, int y, bool inScreenPlane)
{
  KxlocatorsScreen s;
  int w, h;
  if (!WindowSize(view, &w, &h) || !kxlocators_Screen(view, m_point, &s)) return false;
  const float fw = float(w), fh = float(h);
  // The share of the window height times the visible height at the point's depth: 60 of 600 pixels
  // at depth 10 with t = 0.728 gives 0.728 units.
  const float dy = float(y - m_lastMouse[1]) / fh * s.dist * s.t;
  if (inScreenPlane) {
    // The width cancels out, so a pixel is worth the same distance sideways as upwards.
    const float dx = float(x - m_lastMouse[0]) / fw * s.dist * (fw / fh * s.t);
    m_point += s.sy * dy + s.sx * dx;
  } else {
    // Moving the mouse up brings the point towards the viewer, at the same scale as a move in the
    // screen plane.
    m_point += s.sz * dy;
  }
  return true;
}

void KxOrientedPointLocator::ComputeTrackballRotation(KxView* view, int x, int y, KxMatrix4* out)
{
  if (!out) return;
  // Set first so that the early returns below mean no rotation.
  out->SetIdentity();
  int w, h;
  const KxDrawContext* dc = view ? view->GetDrawContext() : nullptr;
  const KxNavigationHandler* nav = view ? view->GetNavigationHandler() : nullptr;
  if (!WindowSize(view, &w, &h) || !nav) return;
  int p[2] = {0, 0};
  if (!dc || !dc->ProjectPoint(m_point, p)) p[0] = p[1] = 0;
  // A point off the window turns about the window centre.
  if (p[0] < 0 || p[0] > w) p[0] = w / 2;
  if (p[1] < 0 || p[1] > h) p[1] = h / 2;
  // Maps a pixel offset to -1..1, where half the window is 1: in a width of 800 an offset of 200
  // gives 0.5, and 600 gives 1.5, cut to 1.
  auto unit = [](int d, int size) {
    const float v = 2.0f * float(d) / float(size);
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  };
  // Both mouse positions are taken relative to the same pivot, so a mouse that has not moved gives
  // two equal points.
  const float x1 = unit(m_lastMouse[0] - p[0], w), y1 = unit(m_lastMouse[1] - p[1], h);
  const float x2 = unit(x - p[0], w), y2 = unit(y - p[1], h);
  const KxQuaternion q =
      KxTrackballRotation(x1, y1, x2, y2, nav->GetViewMatrix(), 1.0f, 1.0f, nullptr, nullptr, 1.0f);
  out->SetRotation(q);
}

// ------------------------------------------------------------------ plane

KxPlaneLocator::KxPlaneLocator()
{
  SetClassName("KxPlaneLocator");
}

bool KxPlaneLocator::SetPlane(const KxVector& point, const KxVector& normal)
{
  KxVector n = normal;
  if (!n.Normalize()) return false;
  KxPlane plane;
  KxPlaneFromPointNormal(plane, point, n);
  KxVector u(1, 0, 0);
  if (!plane.GetInPlaneDirection(u)) return false;
  // Nothing is stored until both checks have passed, so a failed call leaves the old plane whole.
  m_point = point;
  m_axes[0] = u;
  m_axes[1] = n.Cross(u);
  m_axes[2] = n;
  return true;
}

void KxPlaneLocator::ResetNormal()
{
  m_axes[2] = KxVector(0, 0, -1);
}

// For example (0.6, 0, 0.8) becomes (1, 0, 0). The other two axes are not adjusted to the new
// normal.
bool KxPlaneLocator::MakeNormalHorizontal()
{
  KxVector n(m_axes[2].x, m_axes[2].y, 0.0f);
  if (n.Length() < 1e-30f) n = KxVector(1, 1, 0);
  const bool ok = n.Normalize();
  m_axes[2] = n;
  return ok;
}

bool KxPlaneLocator::Translate(KxView* view, int x, int y, bool inPlane)
{
  KxlocatorsScreen s;
  int w, h;
  if (!WindowSize(view, &w, &h) || !kxlocators_Screen(view, m_point, &s)) return false;
  const float fw = float(w), fh = float(h);
  const float dy = float(y - m_lastMouse[1]) / fh * s.dist * s.t;
  if (!inPlane) {
    // Up moves along the normal, whichever way it points on the screen.
    m_point += m_axes[2] * dy;
    return true;
  }
  // Where the point would go following the cursor in the screen plane, carried along
  // the pick ray of that pixel onto the plane; moves that leave the window or fall
  // behind the far plane are dropped.
  const KxVector c =
      m_point + s.sx * (float(x - m_lastMouse[0]) / fw * s.dist * (fw / fh * s.t)) + s.sy * dy;
  const KxDrawContext* dc = view->GetDrawContext();
  int p[2];
  // A dropped move still returns true, and Drag stores the new mouse position, so that step is not
  // made up later.
  if (!dc || !dc->ProjectPoint(c, p) || p[0] < 0 || p[0] > w - 1 || p[1] < 0 || p[1] > h - 1)
    return true;
  // Projected points count y from the bottom and pick pixels from the top: in a height of 600, 0
  // becomes 599.
  const int pixel[2] = {p[0], h - 1 - p[1]};
  KxRaySpecification ray;
  if (!view->GetPickRay(pixel, &ray, false)) return true;
  KxVector hit;
  // Fails when the ray runs parallel to the plane, as when the plane is seen edge-on; the point
  // then stays.
  if (!KxIntersectLinePlane(m_axes[2], m_point, c, ray.rayVect, &hit, nullptr)) return true;
  int q[2];
  double depth = 1.0;
  if (dc->ProjectPoint(hit, q, &depth) && depth < 1.0 && q[0] >= 0 && q[0] <= w - 1 && q[1] >= 0 &&
      q[1] <= h - 1)
    m_point = hit;
  return true;
}

// Draws the point, the normal arrow, the fill and the outline in that order, each under its own
// switch. The size is the side of the square, and the arrow is a fifteenth of it.
void KxPlaneLocator::DrawPlane(KxDrawContext* dc, KxView* view, float size)
{
  if (!dc) return;
  dc->SetLighting(true);
  dc->SetColorMaterial(true);
  dc->SetLineWidth(1);
  if (m_showPoint) {
    glColor3f(m_pointColor.x, m_pointColor.y, m_pointColor.z);
    KxDrawMarkerSphere(dc, m_point, 0.005f, 20, true);
  }
  if (size == kxlocators_Largest) {
    KxBoundingBox box;
    // Without a scene box there is no size to draw with, so only the point appears.
    if (!view || !view->ComputeBoundingBox(&box, true, true, false)) return;
    size = box.GetDiagonal();
  }
  if (m_showNormal) {
    dc->SetLighting(false);
    dc->SetColorMaterial(false);
    // Flipping turns the drawn arrow only; the stored normal is unchanged.
    kxlocators_Arrow(m_point, m_flipNormalArrow ? m_axes[2] * -1.0f : m_axes[2], size / 15.0f,
                     m_normalArrowColor);
    dc->SetLighting(true);
    dc->SetColorMaterial(true);
  }
  if (!m_showOutline && !m_showFilled) return;
  const KxVector n = m_axes[2].GetNormalized();
  KxVector u(1, 0, 0);
  // For these normals the z axis used below would have no part left in the plane, so another
  // direction is taken.
  if (m_axes[2] == KxVector(0, 0, -1) || m_axes[2] == KxVector(0, 0, 1)) {
    KxPlane plane;
    KxPlaneFromPointNormal(plane, m_point, m_axes[2]);
    plane.GetInPlaneDirection(u);
  } else {
    // The z axis laid into the plane gives the square one pair of horizontal edges. It is derived
    // from the normal because ResetNormal and MakeNormalHorizontal do not update m_axes[0].
    u = KxVector(0, 0, 1);
    u.MakePerpendicularTo(n);
    u.Normalize();
  }
  if (m_showFilled) {
    dc->SetLighting(false);
    dc->SetColorMaterial(false);
    dc->SetTransparency(true);
    glColor4f(m_fillColor.r, m_fillColor.g, m_fillColor.b, m_fillColor.a);
    kxlocators_Square(m_point, n, u, size, true);
    dc->SetTransparency(false);
  }
  if (m_showOutline) {
    dc->SetLighting(false);
    dc->SetColorMaterial(false);
    glColor4f(m_outlineColor.r, m_outlineColor.g, m_outlineColor.b, m_outlineColor.a);
    kxlocators_Square(m_point, n, u, size, false);
  }
}

bool KxPlaneLocator::GetFillColor(KxColorA* out) const
{
  if (!out) return false;
  *out = m_fillColor;
  return true;
}

bool KxPlaneLocator::GetOutlineColor(KxColorA* out) const
{
  if (!out) return false;
  *out = m_outlineColor;
  return true;
}

void KxPlaneLocator::SetNormalArrowColor(const unsigned char* rgb)
{
  // A null pointer keeps the current colour.
  if (rgb)
    for (int i = 0; i < 3; i++) m_normalArrowColor[i] = rgb[i];
}

bool KxPlaneLocator::GetNormalArrowColor(unsigned char* out) const
{
  if (!out) return false;
  for (int i = 0; i < 3; i++) out[i] = m_normalArrowColor[i];
  return true;
}

bool KxPlaneLocator::GetPointColor(KxVector* out) const
{
  if (!out) return false;
  *out = m_pointColor;
  return true;
}

void KxPlaneLocator::SetShowNormal(bool show, bool flipped)
{
  m_showNormal = show;
  m_flipNormalArrow = flipped;
}
