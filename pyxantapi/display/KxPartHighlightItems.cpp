/*
 * Hands out the item lists by kind number. Kinds 3 and 5 have a second list that belongs to the
 * first entry by entry; callers have to fill both in step, since no check here keeps their lengths
 * equal.
 */
#include "KxPartHighlightItems.h"

KxPartHighlightItems::KxPartHighlightItems()
{
  SetClassName("KxPartHighlightItems");
}

KxPartHighlightItems::~KxPartHighlightItems() = default;

KxIntArray* KxPartHighlightItems::GetItems(int kind)
{
  switch (kind) {
    case 1:
      return &m_aiNodes;
    case 2:
      return &m_aiPolygons;
    case 3:
      return &m_aiPolygonNodes;
    case 4:
      return &m_aiElements;
    case 5:
      return &m_aiElementNodeElements;
    default:
      return nullptr;
  }
}

KxIntArray* KxPartHighlightItems::GetPairedItems(int kind)
{
  return kind == 3 ? &m_aiPolygonNodePolygons : (kind == 5 ? &m_aiElementNodeSubIndices : nullptr);
}

// The paired lists are not asked, as they only qualify their main lists. Free points count too,
// although no kind number leads to them.
bool KxPartHighlightItems::HasItems() const
{
  return m_aiNodes.GetCount() > 0 || m_aiPolygons.GetCount() > 0 || m_aiElements.GetCount() > 0 ||
         m_aiPolygonNodes.GetCount() > 0 || m_aiElementNodeElements.GetCount() > 0 ||
         m_avPoints.GetCount() > 0;
}

void KxPartHighlightItems::Clear()
{
  m_aiElements.Free();
  m_aiPolygons.Free();
  m_aiNodes.Free();
  m_aiPolygonNodes.Free();
  m_aiPolygonNodePolygons.Free();
  m_aiElementNodeElements.Free();
  m_aiElementNodeSubIndices.Free();
  m_avPoints.Free();
}
