// The mirror handler's plane previews, drawn by the frame after its copies and passes.
#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxMirrorHandler.h"
#include "KxPlane.h"
#include "KxShapes.h"

void KxMirrorHandler::DrawPlanes(KxDrawContext* dc, KxFrame* frame) const
{
  if (!dc || !frame || !(m_bShowPlane1 || m_bShowPlane2 || m_bShowMasterPlane)) return;
  KxBoundingBox box;
  if (!frame->GetBoundingBox(&box) || !box.IsValid()) return;
  const float side = box.GetDiagonal();
  const KxVector centre = box.GetCenter();
  static const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
  static const float blue[4] = {0.0f, 0.0f, 1.0f, 0.5f};
  static const float green[4] = {0.0f, 1.0f, 0.0f, 0.5f};
  const struct {
    bool shown;
    const KxPlane& plane;
    const KxVector& orientation;
    const float* color;
  } planes[] = {{m_bShowPlane1, m_plane1, m_orientation1, red},
                {m_bShowPlane2, m_plane2, m_orientation2, blue},
                {m_bShowMasterPlane, m_masterPlane, m_masterOrientation, green}};
  for (const auto& p : planes) {
    KxVector normal;
    if (!p.shown || !p.plane.GetNormal(normal)) continue;
    // A centre on the plane's normal line projects onto the plane's nearest point, which
    // is what ProjectPoint leaves behind when it answers false.
    KxVector at;
    p.plane.ProjectPoint(centre, at);
    const KxVector* orientation = p.orientation.Length() > 0.0f ? &p.orientation : nullptr;
    KxDrawPlane(dc, at, normal, orientation, side, side, true, m_fArrowSize, true, p.color, nullptr,
                true);
  }
}
