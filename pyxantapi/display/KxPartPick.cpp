// Picking a display part and the other questions the frame and the views ask of it: its
// size on screen, whether it lies in a region, where a node is in the world, and the
// upkeep of its result lists.
#include "KxBeamCrossSection.h"
#include "KxBoundingBox.h"
#include "KxElementExpansionManager.h"
#include "KxGeometryMath.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxNodeInfo.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartRefs_p.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxPartitioner.h"
#include "KxPlane.h"
#include "KxSelection.h"

namespace {

// Position of a node in a list; 255 when absent (or beyond what a byte holds).
unsigned char kxpp_LocalIndex(const int* nodes, int count, int node)
{
  // The bound stops at index 254, so a 255 coming back can mean nothing but absent.
  for (int k = 0; k < count && k < 255; k++)
    if (nodes[k] == node) return static_cast<unsigned char>(k);
  return 255;
}

bool kxpp_NodesInRange(const int* nodes, int n, int count)
{
  if (!nodes) return false;
  for (int k = 0; k < n; k++)
    if (nodes[k] < 0 || nodes[k] >= count) return false;
  return true;
}

}  // namespace

// Works in three steps: the ray is brought into part coordinates, the polygons and then the
// expanded beams are tested against it, and each item found is given its IDs and taken back into
// the scene. The result is cleared before the part is checked, so an invisible part does not leave
// old items in it.
bool KxPart::Pick(const KxRaySpecification& ray, KxPickResult* result)
{
  if (!result) return false;
  result->Clear();
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  if (!current || !m_pDisplayNodes || !m_pPartIFS || (attributes && !attributes->IsVisible()))
    return false;

  // The ray goes into the part's own coordinates.
  KxRaySpecification local = ray;
  KxMatrix4 total, inverse;
  // One flag governs both directions. When the total matrix cannot be inverted the ray stays as it
  // came, and the hit points are then not transformed at the end either.
  const bool transformed = GetTotalTransformation(total) && total.Invert(inverse);
  if (transformed) {
    // The ray moves by the inverse, the clip planes by the forward matrix: putting x = total *
    // local into a scene plane's equation gives the plane in part coordinates.
    local.rayPoint.Transform(inverse);
    local.rayVect.TransformVector(inverse);
    // The clip planes cut the scene the part is placed in.
    local.TransformClipPlanes(total);
  }

  KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const bool expansions = elements && elements->GetElementExpansion() && attributes &&
                          attributes->Display().expandElements;
  // Expanded beams reach beyond the box of their nodes, so only plain parts are culled.
  if (!expansions) {
    KxBoundingBox box;
    if (GetLocalBoundingBox(box, 0, true) && box.IsValid()) {
      const float diagonal = box.GetDiagonal();
      // A box shrunk to a point skips the test. Otherwise the box grows with the pick radius so
      // that a near miss still reaches the exact test: a diagonal of 200 and a radius of 0.01 grow
      // it by 2.
      if (!(diagonal < 1e-30f)) {
        box.Inflate(diagonal * local.fRayRadius);
        if (!box.IntersectRay(local.rayPoint, local.rayVect)) return false;
      }
    }
  }

  // The mask holds the bits of the part's flag union less the highlight bit, so being highlighted
  // does not count against a polygon.
  local.SetPolygonFlagMask(
      static_cast<unsigned char>(m_ubPolygonFlagsUnion & ~KX_POLYGON_HIGHLIGHTED));
  const unsigned char* flags =
      m_aubPolygonFlags.GetCount() > 0 ? m_aubPolygonFlags.GetData() : nullptr;
  bool picked = m_pPartIFS->Pick(local, current, flags, *result);
  // PickLineElements stands left of the || so that it runs even when a polygon was hit; a beam may
  // lie in front of it.
  if (expansions) picked = PickLineElements(local, result) || picked;
  if (!picked || result->GetNumItems() == 0) return false;

  // Picked node indices refer to the current, possibly displaced, nodes and are used unchanged in
  // the ID array of the undeformed set, so both sets must number their nodes alike.
  const KxNodes* undeformed = m_pDisplayNodes->GetNodes();
  const KxIntArray* nodeIDs = undeformed ? undeformed->GetIDArray() : nullptr;
  const KxIntArray* elementIDs = elements ? elements->GetUserIDs() : nullptr;
  KxIntArray faceNodes;
  for (int i = 0; i < result->GetNumItems(); i++) {
    KxPickItem* item = result->GetItem(i);
    item->ubPartType = m_ubOwnerType;
    item->part.iIdx = m_iIndex;
    item->part.iID = GetFEMPartID();
    item->iGeometryID = m_partID.a;
    item->iFEMModelID = m_partID.d;
    const int e = item->element.iIdx;
    if (elements && e >= 0 && e < elements->GetNumElements()) {
      item->element.iID = elementIDs && e < elementIDs->GetCount() ? (*elementIDs)[e] : -1;
      if (item->node.iIdx >= 0 && m_ubOwnerType == KX_PART_OWNER_FRAME) {
        // Positions within the element and the face, not node indices: with element nodes 12, 15,
        // 18, 21 and face nodes 18, 15, 12, a picked node 18 gives 2 and 0.
        item->ubElementNode = kxpp_LocalIndex(elements->GetElementNodes(e),
                                              elements->GetNumElementNodes(e), item->node.iIdx);
        const int face =
            item->iPolygonIdx >= 0 ? m_pPartIFS->GetPolygonFace(item->iPolygonIdx) : 255;
        item->ubElementFace = static_cast<unsigned char>(face);
        if (face != 255 && elements->GetElementSurface(e, face, faceNodes) &&
            faceNodes.GetCount() > 0)
          item->ubElementFaceNode =
              kxpp_LocalIndex(faceNodes.GetData(), faceNodes.GetCount(), item->node.iIdx);
      }
    }
    // Beam items may already carry a node ID from PickLineElements; just those still negative are
    // looked up here.
    if (m_ubOwnerType == KX_PART_OWNER_FRAME && item->node.iIdx >= 0 && item->node.iID < 0)
      item->node.iID =
          nodeIDs && item->node.iIdx < nodeIDs->GetCount() ? (*nodeIDs)[item->node.iIdx] : -1;
    if (transformed) item->intersectPoint.Transform(total);
  }
  return true;
}

// The ray must already be in part coordinates, as Pick passes it. Two-node polygons whose beam
// section is of kind 0 are tested against that section's radius. An item is added when it is no
// farther than the last one added here, so several may be added, each no farther than the one
// before.
bool KxPart::PickLineElements(const KxRaySpecification& ray, KxPickResult* result)
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const KxElementExpansionManager* expansions =
      elements ? elements->GetElementExpansion() : nullptr;
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const int numNodes = current ? current->GetNumNodes() : 0;
  const KxVector* xyz = numNodes > 0 ? current->GetCoordinateData() : nullptr;
  if (!result || !expansions || !xyz || !m_pPartIFS) return false;
  const KxNodes* undeformed = m_pDisplayNodes ? m_pDisplayNodes->GetNodes() : nullptr;
  const KxIntArray* ids = undeformed ? undeformed->GetIDArray() : nullptr;
  const int numFlags = m_aubPolygonFlags.GetCount();
  float best = 1e30f;
  bool added = false;
  for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
    if (m_pPartIFS->GetPolygonNodeCount(p) != 2) continue;
    if (p < numFlags && (m_aubPolygonFlags[p] & KX_POLYGON_HIDE_MASK)) continue;
    const int e = m_pPartIFS->GetPolygonElement(p);
    if (e < 0 || e >= elements->GetNumElements() || e >= expansions->GetNumElements()) continue;
    const KxBeamCrossSection* section = expansions->GetItemForElement(e);
    if (!section || section->GetKind() != 0) continue;
    const int* nodes = m_pPartIFS->GetPolygonNodes(p);
    if (!kxpp_NodesInRange(nodes, 2, numNodes)) continue;
    KxVector hit;
    float distance = 0.0f;
    // The distance comes back reduced by the radius used, widened by the aperture.
    if (!KxIntersectRaySegment(xyz[nodes[0]], xyz[nodes[1]], section->GetRadius(), ray.rayPoint,
                               ray.rayVect, ray.growthFactor, &hit, &distance))
      continue;
    // Clipped hits are dropped before best is updated, so a beam cut away does not hide one behind
    // it.
    if (ray.IsClipped(hit) || distance > best) continue;
    KxPickItem item;
    item.iPolygonIdx = p;
    item.iEdgeIdx = m_pPartIFS->GetPolygonStart(p) + KxFindNearestPolygonEdge(nodes, 2, xyz, hit);
    item.element.iIdx = e;
    const int node = KxFindNearestPolygonNode(nodes, 2, xyz, hit);
    item.node.iIdx = node;
    item.node.iID = ids && node >= 0 && node < ids->GetCount() ? (*ids)[node] : -1;
    item.intersectPoint = hit;
    item.distance = distance;
    if (!result->Add(item)) return added;
    added = true;
    best = distance;
  }
  return added;
}

// Works on the box of the part and the near plane of the current view. The early failures return
// without writing pixels.
bool KxPart::GetProjectedPixelSize(KxDrawContext& dc, int* pixels) const
{
  if (!pixels) return false;
  KxBoundingBox box;
  if (!GetBoundingBox(box, 0, false, true) || !box.IsValid()) return false;
  KxPlane nearPlane;
  if (!dc.GetNearFarPlanes(&nearPlane, nullptr)) return false;
  const float plane[4] = {nearPlane.a, nearPlane.b, nearPlane.c, nearPlane.d};
  return box.GetProjectedArea(&dc, plane, pixels);
}

// Answers for plane regions; another kind gives false. The box rejects distant parts cheaply, but
// a box that meets the region is not enough: the nodes decide.
bool KxPart::IsInsidePartitioner(const KxPartitioner& partitioner) const
{
  const KxPartitionerPlanes* planes = dynamic_cast<const KxPartitionerPlanes*>(&partitioner);
  if (!planes || !m_pFEMPart) return false;
  KxBoundingBox box;
  if (!GetBoundingBox(box, 0, false, true) || !box.IsValid() || !planes->IntersectsBox(box))
    return false;
  KxMatrix4 inverse;
  if (!GetInverseTotalTransformation(inverse)) return m_pFEMPart->HasNodeInPartitioner(*planes);
  // The nodes stay in the part's coordinates; the region comes to them.
  KxPartitioner* local = planes->Clone();
  if (!local) return false;
  local->Transform(inverse);
  const bool inside = m_pFEMPart->HasNodeInPartitioner(*local);
  delete local;
  return inside;
}

bool KxPart::GetNodePosition(int node, KxNodeInfo& out, bool displaced) const
{
  const KxDisplayNodes* display = m_pDisplayNodes;
  // When displacements are shown but have no node set, the method fails; it does not fall back to
  // the undeformed position.
  if (displaced && m_pDisplacements && ShowsDisplacements())
    display = m_pDisplacements->GetDisplayNodes();
  const KxNodes* nodes = display ? display->GetNodes() : nullptr;
  if (!nodes || !nodes->GetCoordinates() || !nodes->IsValidIndex(node)) return false;
  nodes->GetNode(node, out);
  KxMatrix4 total;
  if (GetTotalTransformation(total)) out.coordinate.Transform(total);
  return true;
}

// Replaces the content of an existing slot; an index outside the list is ignored and the list does
// not grow. Setting the result already held does nothing.
void KxPart::SetVectorResult(int index, KxPartVectorResult* result)
{
  if (index < 0 || index >= m_apVectorResults.GetSize() || m_apVectorResults.GetAt(index) == result)
    return;
  m_apVectorResults.SetAt(index, result, true);
}

void KxPart::SetElementResult(int index, KxPartElementResult* result)
{
  if (index < 0 || index >= m_apElementResults.GetSize() ||
      m_apElementResults.GetAt(index) == result)
    return;
  m_apElementResults.SetAt(index, result, true);
}

KxPartVectorResult* KxPart::GetVectorResultByID(const KxResultID& id) const
{
  const int index = FindVectorResult(id);
  return index >= 0 ? m_apVectorResults.GetAt(index) : nullptr;
}

KxPartElementResult* KxPart::GetElementResultByID(const KxResultID& id) const
{
  const int index = FindElementResult(id);
  return index >= 0 ? m_apElementResults.GetAt(index) : nullptr;
}

// The same result ID may sit in several slots, so the search goes on after a match and all of them
// get the scale.
bool KxPart::SetVectorScale(float scale, const KxResultID& id)
{
  bool matched = false;
  for (int i = 0; i < m_apVectorResults.GetSize(); i++) {
    KxPartVectorResult* result = m_apVectorResults.GetAt(i);
    if (!result || !(result->GetResultID() == id)) continue;
    result->SetScaleFactor(scale);
    matched = true;
  }
  return matched;
}

// Clears pointers into the data model and keeps the display results themselves, which can be given
// data again later.
void KxPart::DetachDataResults()
{
  SetFEMPart(nullptr);
  if (m_pScalarResult) m_pScalarResult->SetDataResult(nullptr);
  if (m_pDisplacements) m_pDisplacements->SetDataDisplacements(nullptr);
  if (m_pContourLines) m_pContourLines->SetDataResult(nullptr);
  for (int i = 0; i < m_apVectorResults.GetSize(); i++)
    if (m_apVectorResults.GetAt(i)) m_apVectorResults.GetAt(i)->SetDataResult(nullptr);
}
