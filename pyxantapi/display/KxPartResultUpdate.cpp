// Keeping a part's result-derived data current: fringe colour codes, contour lines,
// normals and boxes after a legend, result or geometry change, and the value ranges that
// size the legends.
#include <cmath>

#include "KxColorLegendHandler.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxRange.h"

namespace {

// Null when the frame set's values hold no legend handler, so callers need to test just the
// returned pointer.
KxColorLegend* kxpru_ScalarLegend(const KxPart& part, const KxResultID& id)
{
  KxColorLegendHandler* handler = KxGetPartFrameSetValues(part.GetFrameSet()).legendHandler;
  return handler ? handler->Find(0, id) : nullptr;
}

}  // namespace

// Types other than 2 and 3 are returned as they are. Those two are resolved from the contour
// lines: 1 when their result mapping is 3, otherwise 0. Without attributes type 3 is assumed, so a
// part with neither attributes nor contour lines gives 0.
int KxPart::GetEffectiveContourMapping() const
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const int type = attributes ? attributes->Fringe().contourMappingType : 3;
  if (type != 2 && type != 3) return type;
  return m_pContourLines && m_pContourLines->GetResultMapping() == 3 ? 1 : 0;
}

// The force argument overrides just the up-to-date test; polygons, a scalar result and a legend
// are needed either way.
void KxPart::UpdateScalarColors(bool force)
{
  if (!m_pPartIFS || !m_pScalarResult) return;
  const KxColorLegend* legend = kxpru_ScalarLegend(*this, m_pScalarResult->GetResultID());
  if (!force && m_pScalarResult->IsUpToDate()) return;
  // Without a legend there is nothing to map the values onto; the codes stay as they are
  // and the result is not marked current, so the next update tries again.
  if (!legend) return;
  // Both sets of codes are made from the same legend before the result is marked current, since
  // one flag stands for both.
  m_pScalarResult->UpdateFringeColors(*legend, *this);
  m_pScalarResult->UpdateNodeAverageResultColors(*legend, GetNumNodes());
  m_pScalarResult->SetUpToDate(true);
}

// A part without polygons loses its contour lines object. When another input is missing the object
// stays, with the lines it had, so a later call can still compute them.
void KxPart::UpdateContourLines()
{
  if (!m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0) {
    SetContourLines(nullptr);
    return;
  }
  if (!m_pContourLines || m_pContourLines->GetResultID().first < 0) return;
  const KxPartOwnerLink* link = KxGetPartOwnerLink();
  const KxResultID id = m_pContourLines->GetResultID();
  const KxScalarSettings* settings = link ? link->GetScalarSettings(GetFrameSet(), id) : nullptr;
  const KxColorLegend* legend = kxpru_ScalarLegend(*this, id);
  const KxVectorArray* coordinates = GetCurrentNodeCoordinates();
  if (!settings || !legend || !coordinates) return;
  // Elements are optional: without an FEM part the computation runs with null, whereas missing
  // settings, legend or coordinates end the update above.
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  m_pContourLines->ComputeContourLines(*settings, *legend, *m_pPartIFS, *coordinates, elements,
                                       m_aubPolygonFlags.GetData(), m_ubPolygonFlagsUnion);
}

// Works on one node set per call: the displaced nodes or the undeformed ones. Edge types are
// classified in the undeformed case alone. The contour lines are updated last in both cases, even
// when a missing input made the branch skip its normals and boxes.
void KxPart::UpdateNormalsAndBoxes(bool displaced)
{
  KxFrameSet* frameSet = GetFrameSet();
  const KxPartOwnerLink* link = KxGetPartOwnerLink();
  const KxPartNormalSettings normals =
      link ? link->GetNormalSettings(frameSet) : KxPartNormalSettings();
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  if (displaced) {
    KxDisplayNodes* nodes = m_pDisplacements ? m_pDisplacements->GetDisplayNodes() : nullptr;
    if (nodes && m_pPartIFS && frameSet && m_pFEMPart) {
      m_pPartIFS->ComputeNormals(nodes, normals.sameNormalPerFace, elements,
                                 normals.normalEdgeThreshold);
      m_boundingBoxDeformed.flag = 1;
      UpdateBoundingBoxes(true, false, true);
    }
  } else if (m_pPartIFS && frameSet && m_pFEMPart && m_pDisplayNodes) {
    m_pPartIFS->ComputeNormals(m_pDisplayNodes, normals.sameNormalPerFace, elements,
                               normals.normalEdgeThreshold);
    // Polygons hidden under the hide mask take no part in the outline classification.
    const KxFrameSetPartAttributes* attributes = GetAttributes();
    // The mask depends on whether fringe colours are drawn, so a change of that attribute can
    // alter which polygons count for the outline.
    const unsigned char mask = attributes && attributes->GetDrawFringeColors()
                                   ? KX_POLYGON_HIDE_MASK_FRINGES
                                   : KX_POLYGON_HIDE_MASK;
    // Needs the normals computed just above, as it reads the polygon normals of the same display
    // nodes. When the union of the polygon flags is 0 no polygon is flagged, so null and mask 0
    // are passed and the flags need not be looked at.
    m_pPartIFS->ComputeEdgeTypes(m_pDisplayNodes->GetPolygonNormals(), normals.creaseAngle,
                                 m_ubPolygonFlagsUnion ? &m_aubPolygonFlags : nullptr,
                                 m_ubPolygonFlagsUnion ? mask : 0);
    m_boundingBox.flag = 1;
    UpdateBoundingBoxes(true, true, false);
  }
  UpdateContourLines();
}

// Finds the data that carries the result ID, picks the values for a mapping code, then either
// returns the range stored with the data or gathers one over the part's polygons. The range is
// reset first, so a false return leaves no values from an earlier call.
bool KxPart::GetScalarValueRange(const KxResultID& result, KxFloatRangeID& range, bool overPolygons,
                                 bool nodeAverage) const
{
  range.Reset();
  const KxDataPartScalarResult* data = nullptr;
  int mapping = 99;
  if (m_pContourLines && m_pContourLines->GetResultID() == result) {
    data = m_pContourLines->GetDataResult();
    mapping = 1;
  }
  // Tested after the contour lines on purpose of precedence: when both hold the same result, the
  // scalar result's data and fringe mapping replace the contour lines' data and mapping 1.
  if (m_pScalarResult && m_pScalarResult->GetResultID() == result) {
    data = m_pScalarResult->GetDataResult();
    mapping = GetFringeMapping();
  }
  if (!data) return false;
  if (GetEffectiveFringesType() == 1 && nodeAverage) mapping = 1;
  const KxFloatArray* values = data->GetValuesForMapping(mapping);
  if (!values) return false;

  if (!overPolygons) {
    KxFloatRangeID stored;
    data->GetRangeForMapping(stored, mapping);
    range = stored;
    return range.IsValid();
  }
  if (!m_pPartIFS) return false;
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const int numValues = values->GetCount();
  // Indices outside the value array are skipped, so a polygon without a matching value does not
  // affect the range. The values carry -1 in place of an index.
  auto take = [&](int i) {
    if (i >= 0 && i < numValues) range.Update((*values)[i], -1);
  };
  const int numElements = elements ? elements->GetNumElements() : 0;
  for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
    const int n = m_pPartIFS->GetPolygonNodeCount(p);
    const int start = m_pPartIFS->GetPolygonStart(p);
    const int* nodes = m_pPartIFS->GetPolygonNodes(p);
    const int element = m_pPartIFS->GetPolygonElement(p);
    const bool hasElement = element >= 0 && element < numElements;
    // The mapping code decides how a polygon finds its values: by element (2), element surface
    // (4), polygon (6), node (1), element node (3), corner of an element surface (5) or polygon
    // corner (7). For mapping 4, a surface start of 12 and face 2 read value 14; for mapping 7, a
    // polygon starting at 12 with four corners reads 12 to 15. Other codes read nothing, which
    // leaves the range invalid.
    switch (mapping) {
      case 2:
        if (hasElement) take(element);
        break;
      case 4:
        if (hasElement)
          take(elements->GetElementSurfaceStartIndex(element) + m_pPartIFS->GetPolygonFace(p));
        break;
      case 6:
        take(p);
        break;
      case 1:
        for (int k = 0; nodes && k < n; k++) take(nodes[k]);
        break;
      case 3:
        for (int k = 0; k < n; k++) {
          const int position = GetPolygonNodeElementNode(p, k);
          if (position >= 0) take(position);
        }
        break;
      case 5:
        if (hasElement) {
          const int first =
              elements->GetElementSurfaceNodeOffset(element, m_pPartIFS->GetPolygonFace(p));
          // A negative offset ends the loop before its first pass.
          for (int k = 0; first >= 0 && k < n; k++) take(first + k);
        }
        break;
      case 7:
        for (int k = 0; k < n; k++) take(start + k);
        break;
      default:
        break;
    }
  }
  return range.IsValid();
}

// Several vector results may carry the same ID; their ranges are merged.
bool KxPart::GetVectorResultRange(KxFloatRangeID& range, const KxResultID& result) const
{
  range.Reset();
  for (int i = 0; i < m_apVectorResults.GetSize(); i++) {
    const KxPartVectorResult* vectors = m_apVectorResults.GetAt(i);
    // The static accessor accepts a null entry, and data can be non-null only for a non-null
    // entry, so the test of data also covers the use of vectors below.
    const KxDataPartVectorResult* data = KxPartVectorResult::GetDataResult(vectors);
    if (data && vectors->GetResultID() == result) range.Merge(data->GetValueRange());
  }
  return range.IsValid();
}

// Divides the drawn displacement lengths by the scale factor to get back the unscaled ones: an
// offset of (3, 4, 0) at scale 10 has length 5 and counts as 0.5.
bool KxPart::GetDisplacementRange(KxFloatRangeID& range) const
{
  range.Reset();
  const KxVectorArray* undeformed = m_pDisplayNodes ? m_pDisplayNodes->GetCoordinates() : nullptr;
  const KxDisplayNodes* moved = m_pDisplacements ? m_pDisplacements->GetDisplayNodes() : nullptr;
  const KxVectorArray* displaced = moved ? moved->GetCoordinates() : nullptr;
  if (!undeformed || !displaced) return false;
  float scale = m_pDisplacements->GetScaleFactor();
  // A zero, negative or undefined scale would give no lengths at all: treat it as 1.
  if (!(scale > 0.0f && scale <= 2.99e38f)) scale = 1.0f;
  // The two node sets may differ in size; nodes without a partner are left out.
  const int n = undeformed->GetCount() < displaced->GetCount() ? undeformed->GetCount()
                                                               : displaced->GetCount();
  for (int i = 0; i < n; i++) {
    const KxVector d = (*displaced)[i] - (*undeformed)[i];
    // The node index goes in with the length, unlike the -1 used for scalar values.
    range.Update(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / scale, i);
  }
  return range.IsValid();
}
