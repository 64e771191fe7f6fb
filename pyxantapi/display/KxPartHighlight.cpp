// Highlighted items of a part: adding and removing nodes, polygons, polygon nodes,
// elements, element nodes and free points, with the polygon flag bit that hands
// highlighted polygons from the normal passes to the highlight pass.
#include <new>

#include "KxDisplayNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartHighlightItems.h"
#include "KxPartIFS.h"

namespace {

// Keeps the part's highlight lists and the matching bit in its polygon flag bytes in step. The
// lists are made on the first add, and each add drops out-of-range or already listed entries.
// Polygons and elements also set bits through MarkPolygon and MarkElementPolygons, which leave
// m_ubPolygonFlagsUnion to the caller: adding ORs the bit in, removing rebuilds the union from the
// bytes. Free points have a list of their own and touch no flags.
const char* const kKxph_File = "KxOPart";

}  // namespace

// Sets or clears the highlight bit of every polygon made from the element.
void KxPart::MarkElementPolygons(int element, bool on)
{
  if (!m_pPartIFS) return;
  // The flag array can differ in length from the surface, so the scan stops at the shorter of the
  // two.
  const int n = m_pPartIFS->GetNumPolygons() < m_aubPolygonFlags.GetCount()
                    ? m_pPartIFS->GetNumPolygons()
                    : m_aubPolygonFlags.GetCount();
  if (!m_pPartIFS->GetPolygonToElementArray()) return;
  for (int p = 0; p < n; p++)
    if (m_pPartIFS->GetPolygonElement(p) == element) MarkPolygon(p, on);
}

void KxPart::MarkPolygon(int polygon, bool on)
{
  if (polygon < 0 || polygon >= m_aubPolygonFlags.GetCount()) return;
  if (on)
    m_aubPolygonFlags[polygon] |= KX_POLYGON_HIGHLIGHTED;
  else
    m_aubPolygonFlags[polygon] &= static_cast<unsigned char>(~KX_POLYGON_HIGHLIGHTED);
}

// Returns how many items were newly stored. When an array cannot grow, the loop stops and what was
// added so far stays. The kind decides what an item indexes: 1 nodes, 2 polygons, 3 positions in
// the connect array, 4 elements, 5 elements paired with a local node from subItems.
int KxPart::AddHighlightItems(int kind, const KxIntArray& items, const KxIntArray& subItems)
{
  if (!m_pHighlightItems) {
    m_pHighlightItems = new (std::nothrow) KxPartHighlightItems;
    if (!m_pHighlightItems) {
      KxReportAllocError("KxPart::AddHighlightItems", kKxph_File, __LINE__);
      return 0;
    }
  }
  int bound = 0;
  switch (kind) {
    case 1:
      bound = GetNumNodes();
      break;
    case 2:
      bound = GetNumPolygons();
      break;
    case 3:
      bound = GetNumPolygonNodes();
      break;
    case 4:
    case 5:
      bound = GetNumElements();
      break;
    default:
      return 0;
  }
  KxIntArray* list = m_pHighlightItems->GetItems(kind);
  KxIntArray* paired = m_pHighlightItems->GetPairedItems(kind);
  const bool mark = KxGetPartFrameSetValues(GetFrameSet()).markHighlightedPolygons;
  int added = 0;
  for (int i = 0; i < items.GetCount(); i++) {
    const int a = items[i];
    if (a < 0 || a >= bound) continue;
    if (kind == 5) {
      // Without a local node number the pair is incomplete.
      if (i >= subItems.GetCount()) continue;
      const int sub = subItems[i];
      // Kind 5 compares whole pairs, so (7, 0) and (7, 2) can both be listed while a second (7, 2)
      // is skipped.
      bool present = false;
      for (int k = 0; k < list->GetCount() && !present; k++)
        present = (*list)[k] == a && k < paired->GetCount() && (*paired)[k] == sub;
      if (present) continue;
      if (!list->Add(a)) break;
      // Both arrays are read by the same index, so a failed second add takes back the first;
      // otherwise later pairs would be shifted.
      if (!paired->Add(sub)) {
        list->Remove(list->GetCount() - 1, 1);
        break;
      }
    } else {
      if (list->Find(a) >= 0) continue;
      if (kind == 3) {
        // The owning polygon is stored beside the position, and a position without one is not
        // listed.
        const int polygon = m_pPartIFS ? m_pPartIFS->GetPolygonFromConnectIndex(a) : -1;
        if (polygon < 0) continue;
        if (!list->Add(a)) break;
        if (!paired->Add(polygon)) {
          list->Remove(list->GetCount() - 1, 1);
          break;
        }
      } else if (!list->Add(a)) {
        break;
      }
    }
    added++;
    if (mark && (kind == 2 || kind == 4)) {
      if (kind == 2)
        MarkPolygon(a, true);
      else
        MarkElementPolygons(a, true);
      // Code such as UpdateNormals tests the union before it looks at the bytes, so it must hold
      // each bit a byte may carry.
      m_ubPolygonFlagsUnion |= KX_POLYGON_HIGHLIGHTED;
    }
  }
  return added;
}

// Returns false when there is no list for the kind; items that are not listed are passed over and
// still give true.
bool KxPart::RemoveHighlightItems(int kind, const KxIntArray& items, const KxIntArray& subItems)
{
  if (!m_pHighlightItems) return false;
  KxIntArray* list = m_pHighlightItems->GetItems(kind);
  if (!list) return false;
  KxIntArray* paired = m_pHighlightItems->GetPairedItems(kind);
  if (items.GetCount() == 0) return true;
  bool flagChanged = false;
  for (int i = 0; i < items.GetCount(); i++) {
    const int a = items[i];
    int at = -1;
    if (kind == 5) {
      if (i >= subItems.GetCount()) continue;
      for (int k = 0; k < list->GetCount() && at < 0; k++)
        if ((*list)[k] == a && k < paired->GetCount() && (*paired)[k] == subItems[i]) at = k;
    } else {
      at = list->Find(a);
    }
    if (at < 0) continue;
    list->Remove(at, 1);
    // Same index as in the list above, which keeps the remaining pairs aligned.
    if (paired && at < paired->GetCount()) paired->Remove(at, 1);
    if (kind == 2) {
      MarkPolygon(a, false);
      flagChanged = true;
    } else if (kind == 4) {
      MarkElementPolygons(a, false);
      flagChanged = true;
    }
  }
  // Other polygons may still carry the bit, so it cannot simply be cleared from the union. With
  // polygons 3 and 8 highlighted, removing 3 leaves the bit of 8, and the OR over the bytes keeps
  // it.
  if (flagChanged) {
    unsigned char all = 0;
    for (int p = 0; p < m_aubPolygonFlags.GetCount(); p++) all |= m_aubPolygonFlags[p];
    m_ubPolygonFlagsUnion = all;
  }
  return true;
}

int KxPart::AddHighlight3DCoordinates(const KxVectorArray& points)
{
  if (!m_pHighlightItems) {
    m_pHighlightItems = new (std::nothrow) KxPartHighlightItems;
    if (!m_pHighlightItems) {
      KxReportAllocError("KxPart::AddHighlight3DCoordinates", kKxph_File, __LINE__);
      return 0;
    }
  }
  KxVectorArray& stored = m_pHighlightItems->GetPoints();
  int added = 0;
  for (int i = 0; i < points.GetCount(); i++) {
    const KxVector& p = points[i];
    bool present = false;
    // The search covers points stored earlier in this same call, so duplicates within the input
    // are dropped too.
    for (int k = 0; k < stored.GetCount() && !present; k++) present = stored[k].IsEqual(p);
    if (present) continue;
    if (!stored.Add(p)) break;
    added++;
  }
  return added;
}

bool KxPart::RemoveHighlight3DCoordinates(const KxVectorArray& points)
{
  if (!m_pHighlightItems) return false;
  KxVectorArray& stored = m_pHighlightItems->GetPoints();
  for (int i = 0; i < points.GetCount(); i++) {
    const int at = stored.Find(points[i], true, 0);
    if (at >= 0) stored.Remove(at, 1);
  }
  return true;
}
