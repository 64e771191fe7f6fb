#include "KxAnchorPoint.h"

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "KxPart.h"

namespace {

// Moves a point of the part's own coordinates to where the part is drawn.
KxVector kxanchor_Transformed(const KxPart& part, const KxVector& point)
{
  KxVector out = point;
  KxMatrix4 m;
  if (part.GetTotalTransformation(m)) out.Transform(m);
  return out;
}

// Position of an element's centroid (kind 4) or of one of its nodes (kind 5); false
// when the part cannot give it.
bool kxanchor_ElementPosition(const KxPart& part, int kind, const KxPartItem& item, KxVector* out)
{
  KxVector p;
  if (kind == 4) {
    if (!part.GetElementCenter(p, item.item, true)) return false;
  } else {
    const KxDataFEMElements* elements =
        part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr;
    if (!elements || item.item >= elements->GetNumElements()) return false;
    if (item.subItem >= elements->GetNumElementNodes(item.item)) return false;
    const int node = elements->GetElementNodes(item.item)[item.subItem];
    if (!part.GetNodeCoordinates(p, node, true)) return false;
  }
  *out = kxanchor_Transformed(part, p);
  return true;
}

}  // namespace

KxAnchorPoint::KxAnchorPoint()
{
  m_item.Reset();
  m_point.SetUndefined();
}

// The frame's item positions choose faces from the stored point, so the reference point
// of the drawing is not needed here.
KxVector KxAnchorPoint::GetPosition(const KxFrame* frame, const KxVector&) const
{
  KxVector out;
  out.SetUndefined();
  if (m_iKind == 11 || m_iKind == 12) return m_point;
  if (m_iKind == 13) return frame && frame->GetStateID() == m_item.key.c ? m_point : out;
  if (!frame || !m_item.IsValidFor(m_iKind)) return out;
  if (m_iKind == 4 || m_iKind == 5) {
    const KxPart* part = frame->FindPart(m_item);
    KxVector p;
    if (part && kxanchor_ElementPosition(*part, m_iKind, m_item, &p)) out = p;
    return out;
  }
  // The item's coordinates, the stored point being an offset for a node and the point
  // itself for a part.
  KxVector p;
  if (const_cast<KxFrame*>(frame)->GetItemCoordinates(m_iKind, m_item, &m_point, &p)) out = p;
  return out;
}

KxVector KxAnchorPoint::GetItemPosition(const KxFrame* frame) const
{
  KxVector out;
  out.SetUndefined();
  if (m_iKind == 11 || m_iKind == 12) return m_point;
  if (!frame || !m_item.IsValidFor(m_iKind)) return out;
  // The item's coordinates, the stored point being an offset for a node and the point
  // itself for a part.
  KxVector p;
  if (const_cast<KxFrame*>(frame)->GetItemCoordinates(m_iKind, m_item, &m_point, &p)) out = p;
  return out;
}
