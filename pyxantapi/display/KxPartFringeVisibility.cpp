// The scalar filter on one display part: which polygons are hidden because their values
// lie outside the visible range, which inner faces become visible where elements were
// filtered away, and the normals and edge types of what is left.
//
// Runs on worker threads, one part per task: it writes only this part's flag bytes and
// its own surfaces' normals and edge types, and takes or releases no references.

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxElementType.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartItemColors.h"
#include "KxPartLOD.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxRange.h"
#include "KxScalarSettings.h"

namespace {

const unsigned char kxpfv_Shared = KX_POLYGON_COINCIDENT;     // value 1
const unsigned char kxpfv_Failed = KX_POLYGON_FRINGE_HIDDEN;  // value 2

const int kxpfv_QuadType = 4;  // the four-node quadrilateral of the element-type table

void kxpfv_ClearAll(KxUbyteArray& flags, unsigned char bits)
{
  const unsigned char keep = static_cast<unsigned char>(~bits);
  for (int i = 0; i < flags.GetCount(); i++) flags[i] &= keep;
}

void kxpfv_SetAll(KxUbyteArray& flags, unsigned char bits)
{
  for (int i = 0; i < flags.GetCount(); i++) flags[i] |= bits;
}

// Value i of an array, undefined (outside every range) past its end.
float kxpfv_Value(const KxFloatArray& values, int i)
{
  return i >= 0 && i < values.GetCount() ? values[i] : 3.4028235e38f;
}

// Whether every element of the FEM part is a four-node quadrilateral.
bool kxpfv_AllQuads(const KxDataFEMElements* elements)
{
  if (!elements || elements->GetNumElements() < 1) return false;
  for (int e = 0; e < elements->GetNumElements(); e++)
    if (elements->GetElementType(e) != kxpfv_QuadType) return false;
  return true;
}

int kxpfv_FaceCount(const KxDataFEMElements& elements, int element)
{
  const int type = elements.GetElementType(element);
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numSurfaces : 0;
}

// Recomputes normals (over the given nodes; not when `normals` is false, the nodes hold
// them already) and, while the surface asks for it, edge types. flags/mask leave hidden
// polygons out of the edge classification.
void kxpfv_Recompute(KxPartIFS& ifs, KxDisplayNodes* nodes, const KxPartNormalSettings& angles,
                     const KxDataFEMElements* elements, const KxUbyteArray* flags,
                     unsigned char mask, bool quadsOnly, bool normals = true)
{
  if (nodes) {
    if (normals)
      ifs.ComputeNormals(nodes, angles.sameNormalPerFace, elements, angles.normalEdgeThreshold);
    if (quadsOnly)
      ifs.UpdateEdgeTypesQuadElementsOnly(*nodes, angles.creaseAngle);
    else
      ifs.UpdateEdgeTypes(*nodes, angles.creaseAngle, flags, mask);
  }
  ifs.SetUpToDate(true);
}

}  // namespace

KxPartNormalSettings KxPartOwnerLink::GetNormalSettings(KxFrameSet*) const
{
  return KxPartNormalSettings();
}

void KxPart::SetUpToDate(bool upToDate)
{
  KxRefCountClass* members[] = {m_pPartIFS, m_pDisplayNodes, m_pDisplacements, m_pScalarResult,
                                m_pContourLines};
  for (KxRefCountClass* member : members)
    if (member) member->SetUpToDate(upToDate);
  for (int i = 0; i < m_apVectorResults.GetSize(); i++)
    if (KxPartVectorResult* r = m_apVectorResults.GetAt(i)) r->SetUpToDate(upToDate);
  for (int i = 0; i < m_apElementResults.GetSize(); i++)
    if (KxPartElementResult* r = m_apElementResults.GetAt(i)) r->SetUpToDate(upToDate);
}

bool KxPart::UpdateNormals()
{
  if (!m_pPartIFS) return false;
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  const KxPartNormalSettings angles =
      link ? link->GetNormalSettings(GetFrameSet()) : KxPartNormalSettings();
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const unsigned char mask = attributes && attributes->GetDrawFringeColors()
                                 ? KX_POLYGON_HIDE_MASK_FRINGES
                                 : KX_POLYGON_HIDE_MASK;
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const bool flagged = m_ubPolygonFlagsUnion != 0 && m_aubPolygonFlags.GetCount() > 0;

  if (!m_pPartIFS->IsUpToDate()) {
    bool displaced = false;
    KxDisplayNodes* nodes = GetCurrentDisplayNodes(&displaced);
    if (!nodes) nodes = m_pDisplayNodes;
    kxpfv_Recompute(*m_pPartIFS, nodes, angles, elements, flagged ? &m_aubPolygonFlags : nullptr,
                    mask, !flagged && kxpfv_AllQuads(elements),
                    !HasBuiltNormals(nodes, angles, elements));
  }
  // The part's flag bytes describe the polygons of its own surface, not those of the
  // complement surface, so the complement is classified without them.
  if (m_pComplementIFS && !m_pComplementIFS->IsUpToDate())
    kxpfv_Recompute(*m_pComplementIFS, m_pComplementNodes, angles, elements, nullptr, 0, false);
  for (int k = 0; k < m_apLODParts.GetSize(); k++) {
    KxPartLOD* lod = m_apLODParts.GetAt(k);
    KxPartIFS* ifs = lod ? lod->GetPartIFS() : nullptr;
    if (ifs && !ifs->IsUpToDate())
      kxpfv_Recompute(*ifs, lod->GetDisplayNodes(), angles, nullptr, nullptr, 0, false);
  }
  return true;
}

void KxPart::SetBuiltNormals(const KxDisplayNodes* nodes, bool sameNormalPerFace,
                             const KxDataFEMElements* elements, float edgeThreshold)
{
  m_builtNormals.nodes = nodes;
  m_builtNormals.coordinates = nodes ? nodes->GetNodes() : nullptr;
  m_builtNormals.surface = m_pPartIFS;
  m_builtNormals.elements = elements;
  m_builtNormals.edgeThreshold = edgeThreshold;
  m_builtNormals.sameNormalPerFace = sameNormalPerFace;
}

bool KxPart::HasBuiltNormals(const KxDisplayNodes* nodes, const KxPartNormalSettings& settings,
                             const KxDataFEMElements* elements) const
{
  const KxPartBuiltNormals& built = m_builtNormals;
  return nodes && built.nodes == nodes && built.coordinates == nodes->GetNodes() &&
         built.surface == m_pPartIFS && built.elements == elements &&
         built.sameNormalPerFace == settings.sameNormalPerFace &&
         built.edgeThreshold == settings.normalEdgeThreshold;
}

bool KxPart::UpdateFringeVisibility()
{
  if (!m_pPartIFS) return false;
  const int numPolygons = m_pPartIFS->GetNumPolygons();
  if (m_ubOwnerType == KX_PART_OWNER_APPLICATION || numPolygons <= 0) return true;
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  KxFrameSet* frameSet = GetFrameSet();
  const KxScalarSettings* settings =
      link && frameSet ? link->GetScalarSettings(frameSet, KxResultID()) : nullptr;
  if (!settings) return true;
  if (m_aubPolygonFlags.GetCount() != numPolygons) {
    ResetPolygonFlags();
    if (m_aubPolygonFlags.GetCount() != numPolygons) return false;
  }
  KxUbyteArray& flags = m_aubPolygonFlags;
  auto renewNormals = [&]() {
    m_pPartIFS->SetUpToDate(false);
    m_pPartIFS->SetEdgeTypesDirty(true);
    UpdateNormals();
  };

  if (!settings->GetShowFilterRange()) {
    const unsigned char bits = m_ubPolygonFlagsUnion & (kxpfv_Shared | kxpfv_Failed);
    if (bits) {
      kxpfv_ClearAll(flags, bits);
      m_ubPolygonFlagsUnion &= static_cast<unsigned char>(~bits);
    }
    renewNormals();
    return true;
  }

  const KxFrameSetPartAttributes* attributes = GetAttributes();
  const bool fringes = attributes && attributes->GetDrawFringeColors();
  KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(m_pScalarResult);
  if (!data) {
    if (settings->GetFilterPartsNoResult() && fringes) {
      kxpfv_SetAll(flags, kxpfv_Shared);
      m_ubPolygonFlagsUnion |= kxpfv_Shared;
    } else {
      kxpfv_ClearAll(flags, kxpfv_Shared);
      m_ubPolygonFlagsUnion &= static_cast<unsigned char>(~kxpfv_Shared);
    }
    return true;
  }

  // The union is cleared of both values, so the bytes are too: a byte must never carry a
  // bit its union lacks, or the next pass that tests bytes would hide polygons again.
  m_ubPolygonFlagsUnion &= static_cast<unsigned char>(~(kxpfv_Shared | kxpfv_Failed));
  kxpfv_ClearAll(flags, kxpfv_Shared | kxpfv_Failed);
  const int mapping = GetFringeMapping();
  const KxFloatArray* values = data->GetValuesForMapping(mapping);
  if ((mapping == 1 || mapping == 2) && !values) return true;
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;

  if (fringes) {
    const KxFloatRange& range = settings->GetVisibleRange();
    const bool inverted = settings->GetInvertedFiltering();
    for (int p = 0; p < numPolygons; p++) {
      bool inside = true;
      const int* nodes = m_pPartIFS->GetPolygonNodes(p);
      const int count = m_pPartIFS->GetPolygonNodeCount(p);
      if (mapping == 1) {
        for (int k = 0; k < count && inside; k++)
          inside = range.Contains(kxpfv_Value(*values, nodes[k]));
      } else if (mapping == 2) {
        inside = range.Contains(kxpfv_Value(*values, m_pPartIFS->GetPolygonElement(p)));
      } else if (mapping == 3) {
        for (int k = 0; k < count && inside; k++) {
          const int at = values ? GetPolygonNodeElementNode(p, k) : -1;
          inside = at >= 0 && range.Contains(kxpfv_Value(*values, at));
        }
      }
      if (inverted) inside = !inside;
      if (!inside) {
        flags[p] |= kxpfv_Failed;
        m_ubPolygonFlagsUnion |= kxpfv_Failed;
      }
    }
  } else {
    m_ubPolygonFlagsUnion |= kxpfv_Shared;
  }

  // Faces two shown elements share: both copies are in a surface built from every
  // element face, and must go where the filter left both elements standing.
  if (elements && elements->GetNumElements() > 0) {
    const int numFaces = elements->GetNumElementSurfaces(-1);
    if (numFaces > 0) {
      KxDataFEMElements* mutableElements = m_pFEMPart->GetElements();
      if (!mutableElements->ComputeNeighbourInformation()) return false;
      KxIntArray faceToPolygon, shownFaces;
      if (!faceToPolygon.Alloc(numFaces, -1, true) ||
          !shownFaces.Alloc(elements->GetNumElements(), -1, true))
        return false;
      faceToPolygon.SetAll(-1);
      shownFaces.SetAll(0);
      // The global face index of a polygon, -1 when it is no element face.
      auto faceIndex = [&](int p, int* element, int* face) {
        *element = m_pPartIFS->GetPolygonElement(p);
        *face = m_pPartIFS->GetPolygonFace(p);
        if (*face == 255 || *element < 0 || *element >= elements->GetNumElements()) return -1;
        const int first = elements->GetElementSurfaceStartIndex(*element);
        const int f = first < 0 ? -1 : first + *face;
        return f >= 0 && f < numFaces ? f : -1;
      };
      auto takesPart = [&](int p) { return !(fringes && (flags[p] & kxpfv_Failed)); };
      for (int p = 0; p < numPolygons; p++) {
        int e, face;
        const int f = faceIndex(p, &e, &face);
        if (f < 0 || !takesPart(p)) continue;
        faceToPolygon[f] = p;
        shownFaces[e]++;
      }
      for (int p = 0; p < numPolygons; p++) {
        int e, face;
        if (faceIndex(p, &e, &face) < 0 || !takesPart(p)) continue;
        int other = -1, otherFace = -1;
        elements->GetNeighbour(e, face, &other, &otherFace);
        if (other < 0 || otherFace < 0) continue;
        const int first = elements->GetElementSurfaceStartIndex(other);
        const int f = first < 0 ? -1 : first + otherFace;
        const int j = f >= 0 && f < numFaces ? faceToPolygon[f] : -1;
        if (j < 0) continue;
        if (!fringes) {
          flags[p] |= kxpfv_Shared;
          flags[j] |= kxpfv_Shared;
          m_ubPolygonFlagsUnion |= kxpfv_Shared;
        } else if (mapping == 1) {
          if (shownFaces[e] == kxpfv_FaceCount(*elements, e)) {
            flags[p] |= kxpfv_Failed;
            m_ubPolygonFlagsUnion |= kxpfv_Failed;
          }
          if (shownFaces[other] == kxpfv_FaceCount(*elements, other)) {
            flags[j] |= kxpfv_Failed;
            m_ubPolygonFlagsUnion |= kxpfv_Failed;
          }
        } else if (mapping == 2) {
          flags[p] |= kxpfv_Failed;
          flags[j] |= kxpfv_Failed;
          m_ubPolygonFlagsUnion |= kxpfv_Failed;
        }
      }
      renewNormals();
    }
  }
  return true;
}
