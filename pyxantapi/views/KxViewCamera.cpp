// The projection side of a view: perspective or parallel projection, clipping planes,
// frustum and field of view, the visual model scale, the model's box, fitting and
// resetting to the model, automatic clipping planes, zooming to a rectangle, and loading
// projection and camera into GL. The camera itself belongs to the navigation handler.
#include "KxView.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <utility>

#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxRange.h"

namespace {

const float kxcam_pi = 3.1415927f;

bool kxcam_Finite(float v)
{
  return std::isfinite(v);
}

// Width over height of a viewport; 1 when either is 0.
float kxcam_Aspect(const int* viewport)
{
  // For example, 800 by 400 pixels gives 2. Callers multiply a half height by this to get the half
  // width of the frustum.
  return (viewport[2] == 0 || viewport[3] == 0) ? 1.0f : float(viewport[2]) / viewport[3];
}

// How far the corners of a box lie along the line of sight n (of unit length) from the eye:
// the nearest into min, the farthest into max.
KxFloatRange kxcam_DepthRange(const KxBoundingBox& box, const KxVector& eye, const KxVector& n)
{
  // The range starts inverted, so the first corner sets both ends. Testing the corners is enough
  // because depth is linear over the box and takes its extremes there. Corners behind the eye give
  // negative values.
  KxFloatRange range;
  range.min = FLT_MAX;
  range.max = -FLT_MAX;
  KxVector corners[8];
  box.GetCorners(corners);
  for (const KxVector& corner : corners) {
    const KxVector v = corner - eye;
    const float s = v.x * n.x + v.y * n.y + v.z * n.z;
    if (s < range.min) range.min = s;
    if (s > range.max) range.max = s;
  }
  return range;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Projection parameters

void KxView::SetPerspective(bool perspective, bool redraw)
{
  // Setting the mode it already has returns before the fit, so the camera stays put and no redraw
  // happens. A real change refits, because ResetProjectionToModel sizes the frustum differently
  // for the two projections.
  if (perspective == m_perspective) return;
  m_perspective = perspective;
  if (m_drawContext) m_drawContext->SetProjectionInvalid(true);
  Touch();
  FitToView(redraw);
}

// Returns false without touching the planes when a value is refused. UpdateAutoClipPlanes and
// KeepSceneInClippingRange store their results through here, so the frustum is rescaled for them
// too.
bool KxView::SetClippingPlanes(float nearDistance, float farDistance)
{
  // A value above the undefined limit means "keep"; infinities and NaN are refused, not
  // kept, as they would otherwise reach the projection.
  if (!kxcam_Finite(nearDistance) || !kxcam_Finite(farDistance)) return false;
  const float n = nearDistance > KX_FLOAT_UNDEFINED_LIMIT ? m_near : nearDistance;
  const float f = farDistance > KX_FLOAT_UNDEFINED_LIMIT ? m_far : farDistance;
  // The order is tested after the kept values are filled in: with the far plane at 8, a new near
  // distance of 10 and "keep" for the far one is refused.
  if (n <= 0.0f || f <= 0.0f || n >= f) return false;
  bool changed = n != m_near || f != m_far;
  if (m_perspective && m_near > 0.0f && n != m_near) {
    // The same field of view at the new near distance.
    const float s = n / m_near;
    // The frustum is measured on the near plane, so it grows in step with the near distance:
    // moving near from 0.01 to 0.02 doubles all four edges. A parallel window does not depend on
    // the near distance and is left alone.
    m_frustum = KxRect(m_frustum.x0 * s, m_frustum.y0 * s, m_frustum.x1 * s, m_frustum.y1 * s);
    changed = true;
  }
  m_near = n;
  m_far = f;
  // Unchanged planes leave the loaded projection valid, so setting them again for each drawing
  // costs no reload.
  if (changed) {
    if (m_drawContext) m_drawContext->SetProjectionInvalid(true);
    Touch();
  }
  return true;
}

bool KxView::HasDefaultClippingPlanes() const
{
  // These are the planes ResetProjectionToModel sets for a model with a diagonal of 1, compared
  // with a tolerance.
  return KxFloatEqual(m_near, 0.01f) && KxFloatEqual(m_far, 8.0f);
}

// All values are checked before the first member is written, so a refused call leaves planes and
// frustum as they were. The frustum is the rectangle on the near plane before zooming;
// SetupProjection divides it by the zoom factor.
bool KxView::SetFrustum(float nearDistance, float farDistance, const KxRect& frustum)
{
  const float values[6] = {nearDistance, farDistance, frustum.x0,
                           frustum.y0,   frustum.x1,  frustum.y1};
  for (float v : values)
    if (!kxcam_Finite(v)) return false;
  // Equal edges are refused as well as swapped ones, since a rectangle without width or height
  // gives no usable projection.
  if (nearDistance <= 0.0f || farDistance <= 0.0f || nearDistance >= farDistance ||
      frustum.x0 >= frustum.x1 || frustum.y0 >= frustum.y1)
    return false;
  if (KxFloatEqual(nearDistance, m_near) && KxFloatEqual(farDistance, m_far) &&
      KxFloatEqual(frustum.x0, m_frustum.x0) && KxFloatEqual(frustum.y0, m_frustum.y0) &&
      KxFloatEqual(frustum.x1, m_frustum.x1) && KxFloatEqual(frustum.y1, m_frustum.y1))
    return true;
  m_near = nearDistance;
  m_far = farDistance;
  m_frustum = frustum;
  if (m_drawContext) m_drawContext->SetProjectionInvalid(true);
  Touch();
  return true;
}

// The angle is the full vertical one; the horizontal one follows from the viewport's aspect ratio
// at the time of the call. The resulting frustum is symmetric about the line of sight.
bool KxView::SetFieldOfView(float nearDistance, float farDistance, float fovDegrees)
{
  if (!kxcam_Finite(nearDistance) || !kxcam_Finite(farDistance) || !kxcam_Finite(fovDegrees))
    return false;
  // From 180 degrees on the tangent turns over and the frustum would be inverted.
  if (nearDistance <= 0.0f || farDistance <= 0.0f || nearDistance >= farDistance ||
      fovDegrees <= 0.0f || fovDegrees >= 180.0f)
    return false;
  // Half the angle gives half the height on the near plane. At 90 degrees the tangent is 1, so top
  // equals the near distance, and a viewport twice as wide as high gets right = 2 * near.
  const float top = std::tan(fovDegrees * 0.5f * kxcam_pi / 180.0f) * nearDistance;
  const float aspect = kxcam_Aspect(m_viewport);
  const float right = top * aspect;
  const KxRect frustum(-right, -top, right, top);
  const bool changed = nearDistance != m_near || farDistance != m_far ||
                       frustum.x0 != m_frustum.x0 || frustum.y0 != m_frustum.y0 ||
                       frustum.x1 != m_frustum.x1 || frustum.y1 != m_frustum.y1;
  m_near = nearDistance;
  m_far = farDistance;
  m_frustum = frustum;
  if (changed) {
    if (m_drawContext) m_drawContext->SetProjectionInvalid(true);
    Touch();
  }
  return true;
}

bool KxView::SetFieldOfView(float fovDegrees)
{
  return SetFieldOfView(m_near, m_far, fovDegrees);
}

// Each angle is twice that of a single edge, the left one for the horizontal and the top one for
// the vertical, so it describes a symmetric frustum. The zoom factor is not included. An edge on
// the wrong side of the axis yields 0.
float KxView::GetFieldOfView(float* horizontalDegrees) const
{
  if (horizontalDegrees)
    *horizontalDegrees =
        m_frustum.x0 < 0.0f ? 2.0f * std::atan(-m_frustum.x0 / m_near) * 180.0f / kxcam_pi : 0.0f;
  return m_frustum.y1 > 0.0f ? 2.0f * std::atan(m_frustum.y1 / m_near) * 180.0f / kxcam_pi : 0.0f;
}

// ---------------------------------------------------------------------------------------
// Model scale

void KxView::SetModelScaleFactors(const KxVector& factors)
{
  m_modelScale = factors;
  UpdateChangeStamp();
}

void KxView::SetModelScaleFactors(float sx, float sy, float sz)
{
  SetModelScaleFactors(KxVector(sx, sy, sz));
}

bool KxView::IsModelScaled() const
{
  return !KxFloatEqual(m_modelScale.x, 1.0f) || !KxFloatEqual(m_modelScale.y, 1.0f) ||
         !KxFloatEqual(m_modelScale.z, 1.0f);
}

// Gives the identity for an unscaled model, so callers may multiply with it in either case.
void KxView::GetModelScaleMatrix(KxMatrix4* matrix)
{
  if (!matrix) return;
  matrix->SetIdentity();
  if (!IsModelScaled()) return;
  KxBoundingBox box;
  KxVector c(0.0f, 0.0f, 0.0f);
  // The box must be asked for without the model scale: with it, ComputeBoundingBox would call back
  // into this method without end. If there is no box, the scaling is about the origin.
  if (ComputeBoundingBox(&box, true, false, false)) c = box.GetCenter();
  // T(c) S T(-c): scaled about the box centre.
  matrix->Translate(-c.x, -c.y, -c.z);
  // With the centre at x = 10 and a factor of 2, a point at 12 goes to 2, then 4, then 14, while
  // the centre stays at 10.
  matrix->Scale(m_modelScale.x, m_modelScale.y, m_modelScale.z);
  matrix->Translate(c.x, c.y, c.z);
}

// Takes a point in unscaled model coordinates and moves it to where the scaled model shows it.
// FitToView goes to the handler directly instead, as its box is already scaled.
void KxView::SetRotationPoint(const KxVector& point)
{
  if (!m_navigationHandler) return;
  KxVector p = point;
  if (IsModelScaled()) {
    KxMatrix4 scale;
    GetModelScaleMatrix(&scale);
    p.Transform(scale);
  }
  m_navigationHandler->SetRotationPoint(p, KxNavigationHandler::kKeepIfZoomAllowed);
}

// ---------------------------------------------------------------------------------------
// Bounding box and fitting

bool KxView::ComputeBoundingBox(KxBoundingBox* box, bool useStoredPartBoxes, bool applyModelScale,
                                bool includeMirrorCopies)
{
  // Superimposed frame sets alone are not enough: without a frame set of its own the view has no
  // box, and the caller's box is left untouched.
  if (!box || m_frameSets.GetSize() == 0) return false;
  bool any = false;
  const KxFrameSetIPNoParentArray* lists[2] = {&m_frameSets, &m_superimposedFrameSets};
  for (const KxFrameSetIPNoParentArray* list : lists)
    for (int i = 0; i < list->GetSize(); i++) {
      KxFrameSet* frameSet = list->GetAt(i);
      KxBoundingBox b;
      if (!frameSet ||
          !frameSet->GetBoundingBox(&b, 0, false, useStoredPartBoxes, includeMirrorCopies))
        continue;
      // The first box found replaces whatever the caller passed in, so old contents of the box do
      // not enter the union.
      if (!any) {
        *box = b;
        any = true;
      } else {
        box->Add(b);
      }
    }
  // The scale is applied once to the whole union, not to each frame set, because all of them are
  // scaled about one common centre. That is the same matrix DrawScene uses.
  if (applyModelScale && IsModelScaled()) {
    KxMatrix4 scale;
    GetModelScaleMatrix(&scale);
    box->Transform(scale);
  }
  return any;
}

void KxView::FitToView(bool redraw)
{
  KxBoundingBox box;
  if (m_navigationHandler && m_frameSets.GetSize() > 0 &&
      ComputeBoundingBox(&box, true, true, true) && box.IsValid()) {
    const KxVector c = box.GetCenter();
    const float d = box.GetDiagonal();
    // The eye sits two diagonals in front of the centre along z, with y up. For a diagonal of 5 it
    // is 10 away, which lies well between the planes of 0.05 and 40 set below.
    m_navigationHandler->SetLookAt(KxVector(c.x, c.y, c.z + 2.0f * d), c,
                                   KxVector(0.0f, 1.0f, 0.0f));
    m_navigationHandler->SetRotationPoint(c, KxNavigationHandler::kKeepNo);
    // The zoom has to be reset before the projection: in parallel projection the frustum is built
    // with the current zoom factor. Left at 4 until afterwards, the window would come out four
    // times too large.
    m_navigationHandler->SetZoomFactor(1.0f);
    ResetProjectionToModel(false, true);
  }
  if (redraw) Redraw(false);
}

// Rebuilds the frustum, and on request the planes, from the size of the model, but leaves the
// camera alone. Without a box nothing but the redraw happens.
void KxView::ResetProjectionToModel(bool redraw, bool resetClipPlanes)
{
  KxBoundingBox box;
  if (m_frameSets.GetSize() > 0 && ComputeBoundingBox(&box, true, true, false)) {
    const bool valid = box.IsValid();
    float d = valid ? box.GetDiagonal() : 0.0f;
    // Written as a negated test so that NaN is caught too. A model without extent is treated as
    // having size 1, which keeps planes and frustum from collapsing to 0.
    if (!(d > 0.0f) || !kxcam_Finite(d)) d = 1.0f;
    // The planes have to be set before the frustum, since the perspective half height below is
    // taken at the new near distance.
    if (resetClipPlanes) {
      m_far = 8.0f * d;
      m_near = 0.01f * d;
    }
    const float aspect = kxcam_Aspect(m_viewport);
    const float zoom = m_navigationHandler ? m_navigationHandler->GetZoomFactor() : 1.0f;
    // In parallel projection SetupProjection divides the zoom out again, so the visible
    // half height is d / 1.83.
    const float h = m_perspective ? std::tan(0.3490658f) * m_near : zoom * d / 1.83f;
    // In perspective the half angle of 0.3490658 radians is 20 degrees, so the view is 40 degrees
    // high. In parallel projection d / 1.83 is about 0.55 d, a little more than half the diagonal.
    m_frustum = KxRect(-h * aspect, -h, h * aspect, h);
    if (m_drawContext) {
      m_drawContext->SetModelSize(valid ? d : FLT_MAX);
      m_drawContext->SetProjectionInvalid(true);
    }
    Touch();
  }
  if (redraw) Redraw(false);
}

bool KxView::UpdateAutoClipPlanes(KxFrameSet* frameSet)
{
  if (!frameSet || !m_navigationHandler) return false;
  KxVector eye, refPoint;
  if (!m_navigationHandler->GetCamera(&eye, &refPoint, nullptr)) return false;
  KxVector n = refPoint - eye;
  // Unit length makes the dot products in kxcam_DepthRange true distances, comparable with the
  // clipping planes.
  n.Normalize();
  KxBoundingBox box;
  const bool haveBox = frameSet->GetBoundingBox(&box, 0, false, true, false) && box.IsValid();
  float d = haveBox ? box.GetDiagonal() : 0.0f;
  if (!(d > 0.0f)) d = 1.0f;
  KxFloatRange range;
  range.min = FLT_MAX;
  range.max = -FLT_MAX;
  if (haveBox) range = kxcam_DepthRange(box, eye, n);
  // Without a box the range is still inverted and its maximum negative, so control falls through
  // to the planes at the end.
  if (range.IsValid() && range.max > 0.0f) {
    // Depths from 10 to 20 give a margin of 0.1 and planes at 9.9 and 20.1. A flat model seen face
    // on has no depth, so a tenth of its size serves instead.
    float margin = 0.01f * range.GetLength();
    if (KxIsZero(margin)) margin = 0.1f * d;
    const float farDistance = range.max + margin;
    float nearDistance = range.min - margin;
    // The near plane may fall at or behind the eye when the camera is inside the model. For depths
    // from -5 to 15 the far plane is 15.2 and near becomes 15.2 divided by the allowed ratio.
    // Testing for 0 first keeps the division valid.
    if (nearDistance <= 0.0f || farDistance / nearDistance > m_maxFarNearRatio)
      nearDistance = farDistance / m_maxFarNearRatio;
    if (nearDistance >= farDistance) nearDistance = farDistance / 10000.0f;
    return SetClippingPlanes(nearDistance, farDistance);
  }
  // The model lies behind the eye (or there is none): the planes of its size.
  return SetClippingPlanes(0.01f * d, 8.0f * d);
}

bool KxView::KeepSceneInClippingRange()
{
  // With automatic planes on, Draw sets them itself, so there is nothing to keep here.
  if (!m_navigationHandler || m_autoClip) return false;
  KxBoundingBox box;
  if (!ComputeBoundingBox(&box, true, true, true) || !box.IsValid()) return false;
  KxVector eye, refPoint;
  if (!m_navigationHandler->GetCamera(&eye, &refPoint, nullptr)) return false;
  KxVector n = refPoint - eye;
  if (n.IsZero(true)) return false;
  n.Normalize();
  const KxFloatRange depth = kxcam_DepthRange(box, eye, n);
  const float lo = depth.min, hi = depth.max;
  // A scene wholly behind the eye leaves the planes as they are.
  if (!(hi > 0.0f) || !kxcam_Finite(lo) || !kxcam_Finite(hi)) return false;
  // The planes only widen, and only where the scene left them: pictures of a camera that
  // moved within them do not change. The near plane keeps within the ratio to the far one.
  float margin = 0.01f * (hi - lo);
  // The margin falls back from the depth to the diagonal and then to the farthest distance, which
  // is positive here, so it ends up above 0.
  if (!(margin > 0.0f)) margin = 0.01f * box.GetDiagonal();
  if (!(margin > 0.0f)) margin = 0.01f * hi;
  float farDistance = m_far, nearDistance = m_near;
  if (hi > m_far) farDistance = hi + margin;
  // If the margin would reach past the eye, half the distance is used: depths from 0.05 to 100.05
  // have a margin of about 1, so near becomes 0.025. When the eye is inside the scene, lo is not
  // positive and near stays.
  if (lo > 0.0f && lo < m_near) nearDistance = lo - margin > 0.0f ? lo - margin : 0.5f * lo;
  if (farDistance / nearDistance > m_maxFarNearRatio)
    nearDistance = farDistance / m_maxFarNearRatio;
  if (farDistance == m_far && nearDistance == m_near) return true;
  return SetClippingPlanes(nearDistance, farDistance);
}

bool KxView::ZoomToRectangle(const int rect[4])
{
  const float width = float(m_viewport[2]), height = float(m_viewport[3]);
  if (!rect || width < 1.0f || height < 1.0f || !m_navigationHandler) return false;
  // The rectangle becomes fractions of the viewport. Pixel rows count downwards, so the vertical
  // ones are flipped, and the swaps allow the corners in either order.
  float s0 = rect[0] / width, s1 = rect[2] / width;
  float t0 = (height - rect[1]) / height, t1 = (height - rect[3]) / height;
  if (s0 > s1) std::swap(s0, s1);
  if (t0 > t1) std::swap(t0, t1);
  const float rw = s1 - s0, rh = t1 - t0;
  if (rw <= 0.0f) return false;
  const float z = m_navigationHandler->GetZoomFactor();
  // Offset of the rectangle's centre from the middle of the view, in fractions of it. In a view of
  // 800 by 600, the rectangle 400, 0, 800, 300 gives 0.25 for both.
  const float cx = rw * 0.5f + s0 - 0.5f, cy = rh * 0.5f + t0 - 0.5f;
  const float frustumWidth = m_frustum.x1 - m_frustum.x0;
  const float frustumHeight = m_frustum.y1 - m_frustum.y0;
  KxMatrix4 matrix = m_navigationHandler->GetViewMatrix();
  if (m_perspective) {
    // Turn the camera about the eye towards the rectangle's centre.
    const float a = (frustumWidth / z) * cx / m_near, b = (frustumHeight / z) * cy / m_near;
    // Offset on the near plane divided by the near distance is the tangent of the turning angle,
    // hence the arc tangent.
    matrix.Rotate(KxVector(0.0f, 1.0f, 0.0f), -std::atan(a));
    matrix.Rotate(KxVector(1.0f, 0.0f, 0.0f), std::atan(b));
  } else {
    matrix.Translate(-cx * frustumWidth / z, -cy * frustumHeight / z, 0.0f);
  }
  if (!m_navigationHandler->SetViewMatrix(matrix)) return false;
  m_navigationHandler->SetZoomFactor(height / width > rh / rw ? z / rw : z / rh);
  return true;
}

// ---------------------------------------------------------------------------------------
// Loading projection and camera

void KxView::SetupProjection(KxDrawContext* drawContext, bool force)
{
  // Both the viewport and the projection are reloaded just when marked invalid or forced. The
  // marks are cleared after success, so a failed load is tried again at the next call.
  if (!drawContext) return;
  if (force || drawContext->IsViewportInvalid()) {
    if (drawContext->SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3], 0))
      drawContext->SetViewportInvalid(false);
  }
  const float z = m_navigationHandler ? m_navigationHandler->GetZoomFactor() : 1.0f;
  if (!force && !drawContext->IsProjectionInvalid() &&
      KxFloatEqual(drawContext->GetZoomFactor(), z))
    return;
  // The zoom narrows the window at loading time and leaves m_frustum alone: a factor of 2 halves
  // the window and shows the model twice as large. That is why a changed zoom alone also forces a
  // reload.
  const KxRect window(m_frustum.x0 / z, m_frustum.y0 / z, m_frustum.x1 / z, m_frustum.y1 / z);
  if (!drawContext->SetProjection(m_near, m_far, m_perspective, window, force ? 1 : 0)) return;
  drawContext->SetZoomFactor(z);
  drawContext->SetProjectionInvalid(false);
}

void KxView::SetupModelView(KxDrawContext* drawContext)
{
  if (!drawContext || !m_navigationHandler) return;
  // Multiplies onto the current matrix, so the caller must push it before and pop it afterwards,
  // as DrawScene does. The matrices are captured after the multiplication so that the context
  // holds the camera.
  glMultMatrixf(m_navigationHandler->GetViewMatrix().m);
  drawContext->CaptureMatrices();
}
