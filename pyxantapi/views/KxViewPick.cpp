// Picking and screen-area selection of a view: window pixels become rays and half-spaces
// in model coordinates, picks go to the current frame of the current frame set, and the
// frame-set manager's pick callback hears of every pick attempt.
#include <GL/glu.h>

#include "KxArray.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxMatrix4.h"
#include "KxNavigationHandler.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartitioner.h"
#include "KxPlane.h"
#include "KxPyxantAPIInstance.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxView.h"

namespace {

// Pick radius of a ray that starts from a pixel or from a point and direction. PickPixel and
// PickPointDirection divide it by the zoom factor, so at zoom 2 the ray gets 0.0025.
const float kxviewpick_DefaultRadius = 0.005f;

// The unprojection of one window point through given matrices: the near point (depth 0)
// and the unit direction towards the far point (depth 1).
bool kxviewpick_Unproject(double wx, double wy, const double* modelView, const double* projection,
                          const int* viewport, KxVector* nearPoint, KxVector* direction)
{
  GLdouble n[3], f[3];
  // gluUnProject fails when the combined matrix cannot be inverted. Both outputs are written only
  // after every check has passed, so a failure leaves the caller's vectors as they were.
  if (gluUnProject(wx, wy, 0.0, modelView, projection, viewport, &n[0], &n[1], &n[2]) != GL_TRUE ||
      gluUnProject(wx, wy, 1.0, modelView, projection, viewport, &f[0], &f[1], &f[2]) != GL_TRUE)
    return false;
  // The subtraction is done in double and only the difference is narrowed to float, which keeps
  // the direction usable when both points lie far from the origin.
  KxVector d(float(f[0] - n[0]), float(f[1] - n[1]), float(f[2] - n[2]));
  if (d.IsZero(true) || !d.Normalize()) return false;
  nearPoint->Set(float(n[0]), float(n[1]), float(n[2]));
  *direction = d;
  return true;
}

// The projection matrix the view would load now: its frustum over the zoom factor.
void kxviewpick_Projection(bool perspective, const KxRect& window, double n, double f, double* m)
{
  // The branches below fill in only the non-zero entries, so the rest must be cleared first.
  for (int i = 0; i < 16; i++) m[i] = 0.0;
  const double l = window.x0, r = window.x1, b = window.y0, t = window.y1;
  // Column-major, as OpenGL expects. With a window of -2..2 by -1..1, n = 1 and f = 3, m[0] is
  // 0.5, m[10] is -2 and m[14] is -3: z = -1 lands on depth -1 and z = -3 on 3 / 3 = 1. The window
  // must have a width and a height, and n and f must differ.
  if (perspective) {
    m[0] = 2.0 * n / (r - l);
    m[5] = 2.0 * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0;
    m[14] = -2.0 * f * n / (f - n);
  } else {
    m[0] = 2.0 / (r - l);
    m[5] = 2.0 / (t - b);
    m[10] = -2.0 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0;
  }
}

// The bounds are half-open: a viewport 800 wide starting at 0 takes x from 0 to 799, and one with
// no width or height contains no pixel.
bool kxviewpick_Inside(const int* viewport, int x, int y)
{
  // Widened to 64 bits so that origin plus size cannot overflow an int.
  const long long vx = viewport[0], vy = viewport[1];
  return x >= vx && x < vx + viewport[2] && y >= vy && y < vy + viewport[3];
}

void kxviewpick_Notify(KxPickCallbackInfo* info)
{
  // Without a frame-set manager there is nobody to tell, and the attempt goes unreported.
  if (KxFrameSetManager* manager = KxAPIGetFrameSetManager()) manager->CallPickCallback(info);
}

// A pixel, already bottom-up, unprojected at a depth through the captured matrices.
bool kxviewpick_Point(const KxDrawContext* dc, const int* pixel, double depth, KxVector* out)
{
  return dc && dc->UnprojectPoint(pixel, depth, out);
}

// The order of a, b and c decides which way the plane faces, and swapping two of them turns it
// round. `reverse` does the same for a caller that learns the wanted side only at run time.
bool kxviewpick_AddPlane(KxPartitionerPlanes* planes, const KxVector& a, const KxVector& b,
                         const KxVector& c, unsigned char mode, bool reverse)
{
  KxPlane plane;
  KxPlaneFromThreePoints(plane, a, b, c);
  if (reverse) plane.Flip();
  KxPartitionPlane partition;
  partition.SetCoefficients(plane.a, plane.b, plane.c, plane.d);
  partition.SetSideFlags(mode);
  return planes->AddPlane(partition) >= 0;
}

// The items of a frame inside a region into a set of its item kind: elements that pass
// the region's polygon test with one of their faces, or nodes inside it.
bool kxviewpick_SelectInFrame(const KxFrame* frame, const KxPartitioner& region, KxDataSet& set)
{
  // A part that fails clears this flag but does not stop the loop, so on false the set may still
  // hold items from other parts.
  bool ok = true;
  for (int p = 0; p < frame->GetNumParts(); p++) {
    const KxPart* part = frame->GetPart(p);
    const KxDataFEMPart* femPart = part ? part->GetFEMPart() : nullptr;
    // Parts without finite element data have nothing to select and do not count as failures.
    if (!femPart) continue;
    if (set.GetItemType() == KX_SELECT_NODE) {
      const KxNodes* nodes = femPart->GetNodes();
      const KxVectorArray* points = nodes ? nodes->GetCoordinates() : nullptr;
      const KxIntPair key = femPart->GetGeometryPartID();
      // The loop index becomes the node index of the item, so it has to stay the position in the
      // part's coordinate array.
      for (int i = 0; points && i < points->GetCount(); i++)
        if (region.IsInside((*points)[i]))
          set.Add(KxPartItem(-1, -1, key.first, key.second, i, 255));
    } else if (!femPart->AddElementsCutByPartitioner(region, set, nullptr, 0, 0)) {
      ok = false;
    }
  }
  return ok;
}

}  // namespace

// With ownMatrices the ray comes from the navigation handler and the frustum, so no draw context
// is needed. Otherwise it comes from the matrices the draw context holds, which must be valid. The
// ray is reset before the other checks, so a failed call leaves a default one.
bool KxView::GetPickRay(const int pixel[2], KxRaySpecification* ray, bool ownMatrices)
{
  if (!ray) return false;
  *ray = KxRaySpecification();
  if (!pixel) return false;
  KxDrawContext* dc = m_drawContext;
  if (!ownMatrices && (!dc || dc->IsViewportInvalid() || dc->IsProjectionInvalid())) return false;
  int viewport[4];
  if (ownMatrices)
    GetViewport(viewport);
  else
    dc->GetViewport(viewport);
  if (!kxviewpick_Inside(viewport, pixel[0], pixel[1])) return false;
  const float zoom = m_navigationHandler ? m_navigationHandler->GetZoomFactor() : 1.0f;
  double modelView[16], projection[16];
  if (ownMatrices) {
    if (!m_navigationHandler) return false;
    const KxMatrix4& view = m_navigationHandler->GetViewMatrix();
    for (int i = 0; i < 16; i++) modelView[i] = view.m[i];
    // Zooming in narrows the window: at zoom 2 a frustum of -4..4 becomes -2..2, and the same
    // pixel step covers half the distance.
    const KxRect window(m_frustum.x0 / zoom, m_frustum.y0 / zoom, m_frustum.x1 / zoom,
                        m_frustum.y1 / zoom);
    kxviewpick_Projection(m_perspective, window, m_near, m_far, projection);
  } else {
    for (int i = 0; i < 16; i++) {
      modelView[i] = dc->GetModelViewMatrixD()[i];
      projection[i] = dc->GetProjectionMatrix()[i];
    }
  }
  KxVector nearPoint, direction;
  // The half aims at the pixel's centre, and y turns from top-down to bottom-up. With a viewport
  // height of 600, row 0 becomes 599.5 and row 599 becomes 0.5.
  if (!kxviewpick_Unproject(pixel[0] + 0.5, viewport[3] - pixel[1] - 1 + 0.5, modelView, projection,
                            viewport, &nearPoint, &direction))
    return false;
  ray->rayPoint = nearPoint;
  ray->rayVect = direction;
  // The radius being divided is the one the reset above gave the ray, not a value from the caller.
  ray->fRayRadius = ray->fRayRadius / zoom;
  ray->view = this;
  ray->windowPosition[0] = pixel[0];
  ray->windowPosition[1] = pixel[1];
  return true;
}

// The point and pixel variants both end here, so the current frame is checked, the model scale
// removed and the callback called in one place.
bool KxView::PickRay(KxRaySpecification* ray, KxPickResult* result, bool addToSelection,
                     bool notify, int pickScope)
{
  KxFrameSet* frameSet = GetCurrentFrameSet();
  // Stands in when the caller wants no result, so the pick and the callback have one to work with
  // either way.
  KxPickResult local;
  KxPickResult* target = result ? result : &local;
  target->Clear();
  KxPickCallbackInfo info;
  info.pickResult = target;
  info.view = this;
  info.frameSet = frameSet;
  info.frameIndex = m_current.frameIndex;
  if (!ray || !frameSet || m_current.frameIndex < 0 ||
      m_current.frameIndex >= frameSet->GetNumFrames()) {
    // An attempt that cannot reach a frame is still reported, with the cleared result.
    if (notify) kxviewpick_Notify(&info);
    return false;
  }
  // Scale and scope are applied to a copy, so the caller's ray can be used again unchanged.
  KxRaySpecification copy = *ray;
  if (IsModelScaled()) {
    KxMatrix4 scale, inverse;
    GetModelScaleMatrix(&scale);
    // The ray is given in the scaled space the user sees, while the frame set is picked in
    // unscaled model coordinates, hence the inverse. If the scale has no inverse, the ray is used
    // as given.
    if (scale.Invert(inverse)) {
      copy.rayPoint.Transform(inverse);
      copy.rayVect.TransformVector(inverse);
    }
  }
  copy.pickScope = pickScope;
  KxSelectionSpec spec;
  spec.pickResult = target;
  const bool hit = frameSet->Pick(&copy, m_current.frameIndex, &spec, addToSelection);
  info.picked = hit;
  // Called after the pick so that the callback sees the filled result and the hit flag.
  if (notify) kxviewpick_Notify(&info);
  return hit;
}

bool KxView::PickPixel(const int pixel[2], KxPickResult* result, bool addToSelection, bool notify,
                       int pickScope)
{
  KxDrawContext* dc = m_drawContext;
  if (pixel && dc && !dc->IsViewportInvalid() && !dc->IsProjectionInvalid()) {
    int viewport[4];
    dc->GetViewport(viewport);
    KxVector nearPoint, direction;
    if (kxviewpick_Inside(viewport, pixel[0], pixel[1]) &&
        kxviewpick_Unproject(pixel[0] + 0.5, viewport[3] - pixel[1] - 1 + 0.5,
                             dc->GetModelViewMatrixD(), dc->GetProjectionMatrix(), viewport,
                             &nearPoint, &direction)) {
      KxRaySpecification ray;
      ray.rayPoint = nearPoint;
      ray.rayVect = direction;
      const float zoom = m_navigationHandler ? m_navigationHandler->GetZoomFactor() : 1.0f;
      ray.fRayRadius = kxviewpick_DefaultRadius / zoom;
      ray.view = this;
      ray.windowPosition[0] = pixel[0];
      ray.windowPosition[1] = pixel[1];
      // PickRay does the notifying on this path. Returning here keeps the block below from
      // reporting the same attempt twice.
      return PickRay(&ray, result, addToSelection, notify, pickScope);
    }
  }
  // Reached only when no ray could be made from the pixel. The callback gets the caller's own
  // result pointer, which may be null here.
  if (notify) {
    KxPickCallbackInfo info;
    info.pickResult = result;
    info.view = this;
    info.frameSet = GetCurrentFrameSet();
    info.frameIndex = m_current.frameIndex;
    kxviewpick_Notify(&info);
  }
  return false;
}

// Needs neither a pixel nor a draw context. The point and direction are in the scaled space,
// because PickRay takes the model scale out afterwards.
bool KxView::PickPointDirection(const KxVector& point, const KxVector& direction,
                                KxPickResult* result, bool addToSelection, bool notify,
                                int pickScope)
{
  KxRaySpecification ray;
  ray.rayPoint = point;
  ray.rayVect = direction.GetNormalized();
  const float zoom = m_navigationHandler ? m_navigationHandler->GetZoomFactor() : 1.0f;
  ray.fRayRadius = kxviewpick_DefaultRadius / zoom;
  ray.view = this;
  return PickRay(&ray, result, addToSelection, notify, pickScope);
}

// Planes are appended to whatever the list already holds. Both points are flipped to bottom-up in
// place, so the caller must pass arrays it can spare and must not pass the same ones twice.
bool KxView::BuildAreaPlanes(int p0[2], int p1[2], int areaType, KxPartitionerPlanes* planes,
                             bool includeCrossing)
{
  const KxDrawContext* dc = m_drawContext;
  if (!p0 || !p1 || !planes || !dc) return false;
  int viewport[4];
  dc->GetViewport(viewport);
  p0[1] = viewport[3] - p0[1] - 1;
  p1[1] = viewport[3] - p1[1] - 1;
  const unsigned char mode = includeCrossing ? 3 : 1;
  // Every point is unprojected before the first plane is added, so a failure adds none.
  if (areaType == 4) {
    // Sorting the corners makes the result independent of the drag direction: a drag from (300,
    // 50) to (100, 200) gives x from 100 to 300 and y from 50 to 200. The winding of the planes
    // below relies on this order.
    const int x0 = p0[0] < p1[0] ? p0[0] : p1[0], x1 = p0[0] < p1[0] ? p1[0] : p0[0];
    const int y0 = p0[1] < p1[1] ? p0[1] : p1[1], y1 = p0[1] < p1[1] ? p1[1] : p0[1];
    const int a[2] = {x0, y0}, b[2] = {x1, y0}, c[2] = {x1, y1}, d[2] = {x0, y1};
    KxVector na, nb, nc, nd, fa, fc;
    if (!kxviewpick_Point(dc, a, 0.0, &na) || !kxviewpick_Point(dc, b, 0.0, &nb) ||
        !kxviewpick_Point(dc, c, 0.0, &nc) || !kxviewpick_Point(dc, d, 0.0, &nd) ||
        !kxviewpick_Point(dc, a, 1.0, &fa) || !kxviewpick_Point(dc, c, 1.0, &fc))
      return false;
    // One plane for each side, wound so that all four face the same way relative to the rectangle.
    // No near or far plane is added, so depth does not limit the area.
    return kxviewpick_AddPlane(planes, na, nb, fa, mode, false) &&
           kxviewpick_AddPlane(planes, nb, nc, fc, mode, false) &&
           kxviewpick_AddPlane(planes, nc, nd, fc, mode, false) &&
           kxviewpick_AddPlane(planes, na, fa, nd, mode, false);
  }
  KxVector P0, Q0, P1, Q1;
  if (!kxviewpick_Point(dc, p0, 0.0, &P0) || !kxviewpick_Point(dc, p1, 0.0, &Q0) ||
      !kxviewpick_Point(dc, p0, 1.0, &P1) || !kxviewpick_Point(dc, p1, 1.0, &Q1))
    return false;
  if (areaType == 5) {
    // n is perpendicular to the plane through the drawn line and the view direction. It supplies
    // the third point for the two end planes.
    KxVector n = (Q0 - P0).Cross(P1 - P0);
    n.Normalize();
    // The first plane contains the line, and the other two cut it off at its ends. Those two are
    // wound in opposite order so that they face opposite ways.
    return kxviewpick_AddPlane(planes, P0, P1, Q0, mode, false) &&
           kxviewpick_AddPlane(planes, P0, P1, P0 + n, mode, false) &&
           kxviewpick_AddPlane(planes, Q0, Q0 + n, Q1, mode, false);
  }
  // Keeps the chosen side independent of the drawing direction. For type 0, a line from x = 100 to
  // 300 is used as it is and the same line drawn from 300 to 100 is flipped, giving the same
  // half-space. Types 2 and 3 compare y, which is bottom-up by now.
  const bool reverse = (areaType == 0 && p1[0] < p0[0]) || (areaType == 1 && p1[0] > p0[0]) ||
                       (areaType == 2 && p1[1] < p0[1]) || (areaType == 3 && p1[1] > p0[1]);
  return kxviewpick_AddPlane(planes, P0, Q0, P1, mode, reverse);
}

// The area's planes stay in `planes` for the caller. Planes already in the list take part in the
// test too, so pass an empty list to select by the area alone.
bool KxView::SelectInScreenArea(const int p0[2], const int p1[2], int areaType, KxDataSet* set,
                                KxPartitionerPlanes* planes, bool includeCrossing)
{
  const KxFrame* frame = GetCurrentFrame();
  if (!frame || !p0 || !p1 || !set || !planes) return false;
  // BuildAreaPlanes overwrites its points, so it gets copies.
  int a[2] = {p0[0], p0[1]}, b[2] = {p1[0], p1[1]};
  if (!BuildAreaPlanes(a, b, areaType, planes, includeCrossing)) return false;
  return kxviewpick_SelectInFrame(frame, *planes, *set);
}

bool KxView::SelectInScreenArea(const int p0[2], const int p1[2], int areaType, KxDataSet* set,
                                bool includeCrossing)
{
  KxPartitionerPlanes planes;
  return SelectInScreenArea(p0, p1, areaType, set, &planes, includeCrossing);
}

// The item kind comes from the set, as for a screen area, but the region may be any partitioner.
bool KxView::SelectInPartitioner(KxPartitioner* partitioner, KxDataSet* set)
{
  const KxFrame* frame = GetCurrentFrame();
  if (!frame || !partitioner || !set) return false;
  return kxviewpick_SelectInFrame(frame, *partitioner, *set);
}
