// The primitive annotation: one 3D primitive drawn at an anchor, so that the shape
// follows a node or an element like the other annotations.
#include <GL/gl.h>

#include "KxAnnotation.h"
#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "KxPrimitive.h"
#include "KxSelection.h"

namespace {

// The view's camera eye; the draw context's eye stands in without the view layer.
KxVector kxannprim_CameraEye(KxDrawContext* dc, KxView* view)
{
  KxVector eye;
  KxPrimitiveViewLink* link = KxGetPrimitiveViewLink();
  if (view && link && link->GetCameraEye(view, &eye)) return eye;
  dc->GetEyePosition(&eye);
  return eye;
}

}  // namespace

KxAnnotationPrim::KxAnnotationPrim()
{
  SetClassName("KxAnnotationPrim");
}

KxAnnotationPrim::~KxAnnotationPrim()
{
  delete m_pPrimitive;
}

void KxAnnotationPrim::SetAnchor(const KxAnchorPoint& anchor)
{
  m_anchor = anchor;
  Touch();
}

void KxAnnotationPrim::SetPrimitive(KxPrimitive* primitive)
{
  if (primitive != m_pPrimitive) delete m_pPrimitive;
  m_pPrimitive = primitive;
  Touch();
}

void KxAnnotationPrim::SetColor(float r, float g, float b)
{
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  Touch();
}

void KxAnnotationPrim::SetVisibilityDistance(float distance)
{
  m_fVisibilityDistance = distance;
  Touch();
}

void KxAnnotationPrim::SetDistanceCulling(bool on)
{
  m_bDistanceCulling = on;
  Touch();
}

void KxAnnotationPrim::SetShowLabel(bool on)
{
  m_bShowLabel = on;
  Touch();
}

bool KxAnnotationPrim::IsCulled(KxDrawContext* dc, const KxVector& eye,
                                const KxVector& position) const
{
  if (!m_bDistanceCulling || !m_pPrimitive) return false;
  float limit = m_fVisibilityDistance;
  if (limit < 0.0f) {
    KxBoundingBox box;
    if (!m_pPrimitive->GetBoundingBox(&box)) return false;
    // The eye distance at which the box's largest side covers one pixel.
    limit = dc->GetSizeInPixels(box.GetMaxExtent(), 1.0f);
  }
  return (position - eye).Length() > limit;
}

void KxAnnotationPrim::Draw(KxDrawContext* dc, KxView* view, KxFrame* frame)
{
  if (!dc || !m_pPrimitive) return;
  KxVector eye;
  dc->GetEyePosition(&eye);
  const KxVector position = m_anchor.GetPosition(frame, eye);
  // An anchor without a place in this frame leaves nothing to place the shape at.
  if (position.IsUndefined()) return;
  if (IsCulled(dc, kxannprim_CameraEye(dc, view), position)) return;

  KxMatrix4 matrix;
  matrix.SetIdentity();
  matrix.m[12] = position.x;
  matrix.m[13] = position.y;
  matrix.m[14] = position.z;
  dc->SetLighting(true);
  dc->SetColorMaterial(true);
  glColor3f(m_color[0], m_color[1], m_color[2]);
  m_pPrimitive->Draw(dc, view, frame ? frame->GetFrameSet() : nullptr, &matrix);

  if (!m_bShowLabel) return;
  KxVector labelPosition = position;
  KxBoundingBox box;
  if (m_pPrimitive->GetBoundingBox(&box)) {
    // In front of the shape, so that the shape does not hide its own label.
    KxVector towardsViewer;
    dc->ComputeDepthOffset(1.0f, &towardsViewer);
    if (towardsViewer.Normalize()) labelPosition += towardsViewer * box.GetMaxExtent();
  }
  QueueLabel(dc, GetName(), labelPosition, KxLabelStyle());
}

bool KxAnnotationPrim::Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
                            int* item, KxVector* point, float* distance)
{
  ResetPick(item, point, distance);
  if (!m_pPrimitive) return false;
  const KxVector position = m_anchor.GetPosition(frame, eye);
  if (position.IsUndefined()) return false;
  // The primitive is tested in its own coordinates: the ray moves, not the shape.
  KxRaySpecification local = ray;
  local.rayPoint = ray.rayPoint - position;
  KxVector hit;
  float t = 1e30f;
  if (!m_pPrimitive->Pick(local, nullptr, &hit, &t)) return false;
  if (point) *point = hit + position;
  if (distance) *distance = t;
  return true;
}
