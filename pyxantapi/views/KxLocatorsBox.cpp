// The box locator: an oriented box moved and turned like an oriented point, whose corners
// can be picked and dragged to resize it with the opposite corner kept in place.
#include <GL/gl.h>

#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxGeometryMath.h"
#include "KxLocators.h"
#include "KxPlane.h"
#include "KxSelection.h"
#include "KxView.h"
#include "KxViewRelativeSize.h"

// Keeps an oriented box and lets the user move it, turn it or resize it by a corner. The placement
// exists twice, in m_box and in the inherited point and axes, so a change to one must be copied to
// the other: GiveBox after the locator moved, TakeBox after the box changed. BeginDrag decides by
// a pick ray between a corner and the whole box and keeps the choice in m_selectedCorner, which
// steers the drag calls until EndDrag clears it. Corner drags run through m_cornerLocator, the
// others through the oriented point's own methods.
KxBoxLocator::KxBoxLocator()
{
  SetClassName("KxBoxLocator");
  m_box.SetFromPoints(KxVector(-500, -500, -500), KxVector(500, 500, 500));
  // Halves the inherited 0.25 to 0.125: a line of sight through the box crosses a front and a back
  // face, so the fill is blended twice.
  m_fillColor.a *= 0.5f;
}

KxBoxLocator::~KxBoxLocator() = default;

void KxBoxLocator::TakeBox()
{
  const KxVector* axes = m_box.GetAxes();
  SetAxes(axes[0], axes[1], axes[2]);
  m_point = m_box.GetCenter();
}

// The half extents are not touched, so moving and turning keep the size.
void KxBoxLocator::GiveBox()
{
  m_box.SetCenter(m_point.x, m_point.y, m_point.z);
  m_box.SetAxes(m_axes[0], m_axes[1], m_axes[2]);
}

void KxBoxLocator::SetCenter(const KxVector& center)
{
  m_point = center;
  m_box.SetCenter(center.x, center.y, center.z);
}

// The other two axes are passed on as the box has them, so a whole new frame takes all three
// setters.
void KxBoxLocator::SetAxisX(const KxVector& axis)
{
  const KxVector* axes = m_box.GetAxes();
  m_axes[0] = axis;
  m_box.SetAxes(axis, axes[1], axes[2]);
}

void KxBoxLocator::SetAxisY(const KxVector& axis)
{
  const KxVector* axes = m_box.GetAxes();
  m_axes[1] = axis;
  m_box.SetAxes(axes[0], axis, axes[2]);
}

void KxBoxLocator::SetAxisZ(const KxVector& axis)
{
  const KxVector* axes = m_box.GetAxes();
  m_axes[2] = axis;
  m_box.SetAxes(axes[0], axes[1], axis);
}

// The centre stays, so both faces move: a size of 1000 puts them 500 to either side.
void KxBoxLocator::SetSizeX(float size)
{
  const float* e = m_box.GetHalfExtents();
  m_box.SetHalfExtents(size * 0.5f, e[1], e[2]);
}

void KxBoxLocator::SetSizeY(float size)
{
  const float* e = m_box.GetHalfExtents();
  m_box.SetHalfExtents(e[0], size * 0.5f, e[2]);
}

void KxBoxLocator::SetSizeZ(float size)
{
  const float* e = m_box.GetHalfExtents();
  m_box.SetHalfExtents(e[0], e[1], size * 0.5f);
}

void KxBoxLocator::SetFromBoundingBox(const KxBoundingBox& box)
{
  m_box.SetFromBoundingBox(box);
  TakeBox();
}

bool KxBoxLocator::GetFacePlane(int face, KxPlane* planes) const
{
  if (!planes || face < -1 || face > 5) return false;
  // Four plane coefficients for each of six faces. A single face fills only the first four; for -1
  // the caller's array must hold six planes.
  float values[24];
  if (!m_box.GetPlane(face, values)) return false;
  const int count = face == -1 ? 6 : 1;
  for (int i = 0; i < count; i++)
    planes[i] = KxPlane(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]);
  return true;
}

bool KxBoxLocator::GetBox(KxOrientedBox* out) const
{
  if (!out) return false;
  *out = m_box;
  return true;
}

// The array must have room for eight corners.
void KxBoxLocator::GetCorners(KxVector* corners) const
{
  m_box.GetCorners(corners);
}

bool KxBoxLocator::GetCornerColor(KxVector* out) const
{
  if (!out) return false;
  *out = m_cornerColor;
  return true;
}

bool KxBoxLocator::GetSelectedCornerColor(KxVector* out) const
{
  if (!out) return false;
  *out = m_selectedCornerColor;
  return true;
}

void KxBoxLocator::SetCornerLocks(bool x, bool y, bool z)
{
  m_locks[0] = x;
  m_locks[1] = y;
  m_locks[2] = z;
}

void KxBoxLocator::GetCornerLocks(bool* x, bool* y, bool* z) const
{
  if (x) *x = m_locks[0];
  if (y) *y = m_locks[1];
  if (z) *z = m_locks[2];
}

void KxBoxLocator::BeginDrag(KxView* view, int x, int y, const KxMatrix4* startMatrix)
{
  // Cleared first, so that a failed pick or a miss falls through to dragging the whole box.
  m_selectedCorner = -1;
  KxRaySpecification ray;
  const int pixel[2] = {x, y};
  if (view && view->GetPickRay(pixel, &ray, false)) {
    float distance = 0.0f;
    int index = -1;
    KxVector hit;
    if (HitCorner(view->GetDrawContext(), ray, ray.rayVect, &distance, &index, &hit) &&
        index >= 0 && index < 8 && !hit.IsUndefined()) {
      KxVector corners[8];
      m_box.GetCorners(corners);
      // The drag starts from the corner itself and not from the hit on its sphere, so the corner
      // does not jump at the first move.
      m_cornerLocator.SetPoint(corners[index]);
      m_selectedCorner = index;
    }
  }
  // Only the chosen locator records the start. During a corner drag the saved state is in
  // m_cornerLocator, not in this object.
  if (m_selectedCorner < 0)
    KxOrientedPointLocator::BeginDrag(view, x, y, startMatrix);
  else
    m_cornerLocator.BeginDrag(view, x, y, startMatrix);
}

bool KxBoxLocator::HitCorner(KxDrawContext* dc, const KxRaySpecification& ray,
                             const KxVector& direction, float* distance, int* index, KxVector* hit)
{
  if (!dc) return false;
  KxVector corners[8];
  m_box.GetCorners(corners);
  int best = -1;
  float bestDistance = 0.0f;
  KxVector bestHit;
  for (int i = 0; i < 8; i++) {
    // The same view fraction as the marker drawn in Draw, so at 100 percent the pick target
    // follows the visible sphere.
    float r = KxGetWorldSizeOfViewFraction(dc, corners[i], 0.005f);
    const float halfScene = 0.5f * dc->GetModelSize();
    if (r > halfScene) r = halfScene;
    // A percentage of the radius: with r = 2, 150 gives 3. Zero means the plain radius, not an
    // empty target.
    const float radius = m_pickRadiusPercent != 0 ? float(m_pickRadiusPercent) * r / 100.0f : r;
    KxVector entry;
    float e = 0.0f;
    if (!KxIntersectRaySphere(corners[i], radius, ray.rayPoint, direction, 0.0f, &entry, &e))
      continue;
    // The strict comparison keeps the lower index when two spheres are entered at the same
    // distance.
    if (best < 0 || e < bestDistance) {
      best = i;
      bestDistance = e;
      bestHit = entry;
    }
  }
  if (best < 0) return false;
  if (index) *index = best;
  if (hit) *hit = bestHit;
  if (distance) *distance = bestDistance;
  return true;
}

bool KxBoxLocator::Drag(KxView* view, int mode, int x, int y)
{
  if (m_selectedCorner >= 0) return false;
  if (!KxOrientedPointLocator::Drag(view, mode, x, y)) return false;
  // The base class has changed only the point and axes; without this copy the drawn box would stay
  // behind.
  GiveBox();
  return true;
}

bool KxBoxLocator::DragInScreenPlane(KxView* view, int x, int y)
{
  if (m_selectedCorner < 0) {
    const bool moved = KxOrientedPointLocator::DragInScreenPlane(view, x, y);
    if (moved) GiveBox();
    return moved;
  }
  if (!m_cornerLocator.DragInScreenPlane(view, x, y)) return false;
  // The index to go on with is taken from MoveCorner and not assumed unchanged.
  m_selectedCorner = m_box.MoveCorner(m_selectedCorner, m_cornerLocator.GetPoint(), m_locks[0],
                                      m_locks[1], m_locks[2]);
  if (m_locks[0] || m_locks[1] || m_locks[2]) {
    // The corner cannot follow the cursor along a locked axis.
    KxVector corners[8];
    m_box.GetCorners(corners);
    // Puts the locator back on the real corner; otherwise the movement refused by the lock would
    // pile up in it and distort later steps.
    m_cornerLocator.SetPoint(corners[m_selectedCorner]);
  }
  // Resizing against a fixed opposite corner moves the centre: a box from 0 to 10 in x pulled to
  // 14 has its centre at 7 instead of 5.
  TakeBox();
  return true;
}

bool KxBoxLocator::Translate(KxView* view, int x, int y, bool inScreenPlane)
{
  // Goes past the plane's Translate, which would hold the point to the plane of axis Z.
  return TranslatePoint(view, x, y, inScreenPlane);
}

void KxBoxLocator::EndDrag()
{
  if (m_selectedCorner < 0) {
    m_dragging = false;
    return;
  }
  m_cornerLocator.EndDrag();
  m_selectedCorner = -1;
}

void KxBoxLocator::ResetAxes()
{
  SetAxes(KxVector(1, 0, 0), KxVector(0, 1, 0), KxVector(0, 0, 1));
  m_box.SetAxes(m_axes[0], m_axes[1], m_axes[2]);
}

// All three axes are reset along with the normal, which keeps them a consistent frame for the box.
void KxBoxLocator::ResetNormal()
{
  ResetAxes();
}

bool KxBoxLocator::MakeNormalHorizontal()
{
  ResetAxes();
  return true;
}

void KxBoxLocator::Draw(KxDrawContext* dc, KxView* view)
{
  if (!dc) return;
  // The four switches are read before anything is drawn and put back at the end, because each part
  // below sets them for itself.
  const bool lighting = dc->GetSwitchState(KX_DS_LIGHTING) == 1;
  const bool colorMaterial = dc->GetSwitchState(KX_DS_COLOR_MATERIAL) == 1;
  const bool transparency = dc->GetSwitchState(KX_DS_TRANSPARENCY) == 1;
  const bool depthMask = dc->GetSwitchState(KX_DS_DEPTH_MASK) == 1;
  KxVector corners[8];
  int faces[24];
  KxVector normals[6];
  m_box.GetCorners(corners, faces, normals);
  dc->SetLineWidth(1);
  if (m_showCenterAxes) {
    dc->SetLighting(true);
    dc->SetColorMaterial(true);
    // Gives the centre sphere its colour, as the base Draw sets none for it.
    glColor3f(m_cornerColor.x, m_cornerColor.y, m_cornerColor.z);
    KxOrientedPointLocator::Draw(dc, view);
  }
  if (m_showFilled) {
    dc->SetLighting(true);
    dc->SetColorMaterial(true);
    dc->SetTransparency(true);
    // With depth writing off, the translucent faces do not hide one another or what is drawn
    // behind them later.
    dc->SetDepthMask(false);
    glColor4f(m_fillColor.r, m_fillColor.g, m_fillColor.b, m_fillColor.a);
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; f++) {
      glNormal3f(normals[f].x, normals[f].y, normals[f].z);
      for (int k = 0; k < 4; k++) {
        // Each face has four consecutive entries in faces, which are indices into corners.
        const KxVector& c = corners[faces[4 * f + k]];
        glVertex3f(c.x, c.y, c.z);
      }
    }
    glEnd();
    dc->SetTransparency(false);
    dc->SetDepthMask(true);
  }
  if (m_showOutline) {
    dc->SetLighting(false);
    dc->SetColorMaterial(true);
    dc->SetLineWidth(1);
    glColor4f(m_outlineColor.r, m_outlineColor.g, m_outlineColor.b, m_outlineColor.a);
    glBegin(GL_LINES);
    for (int i = 0; i < 4; i++) {
      // Corners 0 to 3 and 4 to 7 form two loops, with i + 4 across from i. For i = 3 the edges
      // are 3-0 and 7-4, then 3-7 below; four rounds of three give the twelve edges.
      const int loop[2][2] = {{i, (i + 1) % 4}, {4 + i, 4 + (i + 1) % 4}};
      for (const auto& edge : loop) {
        glVertex3f(corners[edge[0]].x, corners[edge[0]].y, corners[edge[0]].z);
        glVertex3f(corners[edge[1]].x, corners[edge[1]].y, corners[edge[1]].z);
      }
      glVertex3f(corners[i].x, corners[i].y, corners[i].z);
      glVertex3f(corners[i + 4].x, corners[i + 4].y, corners[i + 4].z);
    }
    glEnd();
  }
  if (m_showCorners) {
    dc->SetLighting(true);
    dc->SetColorMaterial(true);
    for (int i = 0; i < 8; i++) {
      const KxVector& color = i == m_selectedCorner ? m_selectedCornerColor : m_cornerColor;
      glColor3f(color.x, color.y, color.z);
      KxDrawMarkerSphere(dc, corners[i], 0.005f, 20, true);
    }
    glColor3f(m_cornerColor.x, m_cornerColor.y, m_cornerColor.z);
  }
  dc->SetColorMaterial(colorMaterial);
  dc->SetLighting(lighting);
  dc->SetTransparency(transparency);
  dc->SetDepthMask(depthMask);
}
