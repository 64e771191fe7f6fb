// Where the items of a display part are, what value they carry and how they are named:
// labels, anchors, probes and the information texts all ask the part, which answers as
// it is drawn (displaced nodes when shown, the total transformation applied).
#include <cmath>

#include "KxBeamCrossSection.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDrawContext.h"
#include "KxDisplayNodes.h"
#include "KxElementExpansionManager.h"
#include "KxElementType.h"
#include "KxFrameSetPartAttributes.h"
#include "KxGeometryMath.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxSelection.h"
#include "KxString.h"
#include "KxAABBFEMTrees.h"

namespace {

KxVector kxpq_Undefined()
{
  return KxVector(KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED, KX_FLOAT_UNDEFINED);
}

// The coordinates of a display-node set with their count; null without.
const KxVector* kxpq_Coordinates(const KxDisplayNodes* nodes, int* count)
{
  *count = nodes ? nodes->GetNumNodes() : 0;
  return nodes && *count > 0 ? nodes->GetCoordinateData() : nullptr;
}

bool kxpq_NodesInRange(const int* nodes, int n, int count)
{
  if (!nodes || n < 1) return false;
  for (int k = 0; k < n; k++)
    if (nodes[k] < 0 || nodes[k] >= count) return false;
  return true;
}

}  // namespace

// ============================================================================ positions

bool KxPart::GetItemPosition(int itemType, const KxPartItemID& item, const KxVector* offset,
                             KxVector* out)
{
  // Item types by what the cases do: 1 a node, 2 a polygon centre, 4 an element centre, 5 a node
  // of an element, 9 a free point. The position is built in part coordinates and the total
  // transformation comes last; on failure out is not written.
  if (!out) return false;
  // An undefined offset counts as none. An offset is in part coordinates: type 1 adds it to the
  // node, type 9 takes it as the point itself, and the other types ignore it.
  if (offset && offset->IsUndefined()) offset = nullptr;
  int count = 0;
  const KxVector* xyz = kxpq_Coordinates(GetCurrentDisplayNodes(nullptr), &count);
  const int index = item.item;
  KxVector p;
  switch (itemType) {
    case 1:
      if (!xyz || index < 0 || index >= count) return false;
      p = xyz[index];
      if (offset) p += *offset;
      break;
    case 2:
      if (!GetPolygonCenter(p, index, true)) return false;
      break;
    case 4:
      if (!GetElementCenter(p, index, true)) return false;
      break;
    case 5: {
      const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
      if (!xyz || !elements || index < 0 || index >= elements->GetNumElements()) return false;
      if (item.subItem >= elements->GetNumElementNodes(index)) return false;
      const int node = elements->GetElementNodes(index)[item.subItem];
      if (node < 0 || node >= count) return false;
      p = xyz[node];
      break;
    }
    case 9:
      if (offset) {
        p = *offset;
      } else {
        KxBoundingBox box;
        if (!GetLocalBoundingBox(box, 0, true)) return false;
        p = box.GetCenter();
      }
      break;
    default:
      return false;
  }
  KxMatrix4 total;
  if (GetTotalTransformation(total)) p.Transform(total);
  *out = p;
  return true;
}

// The reverse of GetItemPosition for type 9: a scene point becomes a part point that can be given
// back as the offset. With a part moved by 10 along x, a point at x = 12 gives 2, and 2 leads back
// to 12. Other types return false and leave out undefined.
bool KxPart::GetLocalPosition(int itemType, const KxPartItemID& item, const KxVector* point,
                              KxVector* out)
{
  if (out) *out = kxpq_Undefined();
  // The position itself is not used; the call is there for its verdict, so a type 9 query fails on
  // a part without a local box.
  KxVector position;
  if (!GetItemPosition(itemType, item, nullptr, &position) || itemType != 9 || !point || !out)
    return false;
  KxVector local = *point;
  KxMatrix4 inverse;
  if (GetInverseTotalTransformation(inverse)) local.Transform(inverse);
  *out = local;
  return true;
}

// The value is set to undefined before anything can fail, so a caller that ignores the return does
// not read a stale number. The averaged flag is written just when a value query was made; a query
// whose value is undefined still returns false.
bool KxPart::GetScalarValue(int itemType, const KxPartItemID& item, float* value, bool* averaged)
{
  float v = KX_FLOAT_UNDEFINED;
  if (value) *value = v;
  const KxDataPartScalarResult* data = KxPartScalarResult::GetDataResult(m_pScalarResult);
  if (!data || item.item < 0) return false;
  bool flag = false;
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  switch (itemType) {
    case 1:
      v = data->GetNodeValue(item.item, &flag);
      break;
    case 4:
      if (!elements || item.item >= elements->GetNumElements()) return false;
      v = data->GetElementValue(item.item, *elements, &flag);
      break;
    case 5:
      if (!elements || item.item >= elements->GetNumElements() ||
          item.subItem >= elements->GetNumElementNodes(item.item))
        return false;
      v = data->GetElementNodeValue(item.item, item.subItem, *elements, &flag);
      break;
    default:
      return false;
  }
  if (value) *value = v;
  if (averaged) *averaged = flag;
  return !(v > KX_FLOAT_UNDEFINED_LIMIT);
}

// Gives the node in part coordinates. Displaced nodes are used when shown; asDrawn takes them with
// the display scale, otherwise the scale is divided out again. A node missing from the displaced
// set keeps its undeformed position and counts as found.
bool KxPart::GetNodeCoordinates(KxVector& out, int node, bool asDrawn) const
{
  int count = 0;
  const KxVector* u = kxpq_Coordinates(m_pDisplayNodes, &count);
  if (!u || node < 0 || node >= count) {
    out = kxpq_Undefined();
    return false;
  }
  out = u[node];
  if (!m_pDisplacements || !ShowsDisplacements()) return true;
  int displacedCount = 0;
  const KxVector* d = kxpq_Coordinates(m_pDisplacements->GetDisplayNodes(), &displacedCount);
  if (!d || node >= displacedCount) return true;
  const float s = m_pDisplacements->GetScaleFactor();
  // With a scale of 1 both positions are the same, and a scale near zero cannot be divided out, so
  // the drawn node is returned in both cases. Otherwise a node at 10 drawn at 30 with scale 20
  // gives 10 + 20 / 20 = 11.
  if (asDrawn || KxFloatEqual(s, 1.0f) || std::fabs(s) < 1e-30f) {
    out = d[node];
    return true;
  }
  // The node under the unscaled displacement.
  out = u[node] + (d[node] - u[node]) * (1.0f / s);
  return true;
}

namespace {

// Plain mean of the listed nodes: as drawn, or each under its unscaled displacement.
bool kxpq_MeanOfNodes(const KxPart& part, const int* nodes, int n, bool asDrawn, KxVector& out)
{
  int count = 0;
  const KxVector* xyz = kxpq_Coordinates(part.GetCurrentDisplayNodes(nullptr), &count);
  // One index out of range fails the whole mean; the other nodes are not averaged without it. A
  // node listed twice counts twice: x values 0, 3, 6, 6 give 3.75, not 3.
  if (!xyz || !kxpq_NodesInRange(nodes, n, count)) return false;
  KxVector sum(0, 0, 0);
  for (int k = 0; k < n; k++) {
    KxVector p = xyz[nodes[k]];
    if (!asDrawn) part.GetNodeCoordinates(p, nodes[k], false);
    sum += p;
  }
  out = sum * (1.0f / float(n));
  return true;
}

}  // namespace

// The centre is made undefined before the checks, so GetElementNodeLabelPosition can ignore the
// return and test the vector.
bool KxPart::GetElementCenter(KxVector& out, int element, bool asDrawn) const
{
  out = kxpq_Undefined();
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  if (!elements || element < 0 || element >= elements->GetNumElements()) return false;
  return kxpq_MeanOfNodes(*this, elements->GetElementNodes(element),
                          elements->GetNumElementNodes(element), asDrawn, out);
}

bool KxPart::GetPolygonCenter(KxVector& out, int polygon, bool asDrawn) const
{
  out = kxpq_Undefined();
  if (!m_pPartIFS || polygon < 0 || polygon >= m_pPartIFS->GetNumPolygons()) return false;
  return kxpq_MeanOfNodes(*this, m_pPartIFS->GetPolygonNodes(polygon),
                          m_pPartIFS->GetPolygonNodeCount(polygon), asDrawn, out);
}

// The current normals are read as three signed bytes per polygon. Without an entry for this
// polygon the result is the z axis.
void KxPart::GetPolygonNormal(KxVector& out, int polygon) const
{
  out = KxVector(0, 0, 1);
  const KxNormals* normals = GetCurrentNormals(false);
  if (!normals || !normals->GetData() || polygon < 0 || polygon >= normals->GetNumNormals()) return;
  const signed char* b = normals->GetData() + 3 * polygon;
  float c[3];
  // Separate divisors map both ends of the byte range onto unit length: -128 gives -1, 127 gives
  // 1, and 0 stays 0. The vector is not normalised afterwards.
  for (int i = 0; i < 3; i++) c[i] = b[i] < 0 ? b[i] / 128.0f : b[i] / 127.0f;
  out = KxVector(c[0], c[1], c[2]);
}

// Moves the points in place towards the drawn centre. Factor 0 leaves them, 1 puts them on the
// centre; a point at 10 with centre 4 and factor 0.25 goes to 8.5. When the centre cannot be found
// the points stay as they were.
bool KxPart::ShrinkPointsTowardsElementCenter(int element, KxVector* points, int count,
                                              float factor) const
{
  KxVector centre;
  if (!points || !GetElementCenter(centre, element, true)) return false;
  for (int i = 0; i < count; i++) points[i] += (centre - points[i]) * factor;
  return true;
}

// ============================================================================ element faces

bool KxPart::FindNearestElementSurface(int element, const KxVector& point, unsigned char* surface,
                                       const int* requiredNode) const
{
  // Looks for the face whose centre is nearest to the point, which must be in part coordinates as
  // the display nodes are. The byte 255 stands for no face and is what surface holds on a false
  // return.
  if (surface) *surface = 255;
  const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
  const KxNodes* nodes = display ? display->GetNodes() : nullptr;
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  if (!nodes || !nodes->GetCoordinates() || !m_pPartIFS || !elements || element < 0 ||
      element >= elements->GetNumElements())
    return false;
  const int count = nodes->GetNumNodes();
  const int numFlags = m_pPartIFS->GetNumElementFlags();
  float best = 1e30f;
  int found = -1;
  KxIntArray faceNodes;
  for (int i = 0; i < elements->GetNumElementSurfaces(element); i++) {
    // Starts at -1 so that a face with no neighbour is kept. A face with a neighbour is kept when
    // the neighbour's element flag has its lowest bit set, and passed over when the bit is clear
    // or the flag array is too short.
    int neighbour = -1;
    if (!elements->GetNeighbour(element, i, &neighbour, nullptr)) continue;
    // A face towards an element that has polygons of its own lies inside the surface.
    if (neighbour >= 0 && !(neighbour < numFlags && (m_pPartIFS->GetElementFlag(neighbour) & 1)))
      continue;
    if (!elements->GetElementSurface(element, i, faceNodes)) continue;
    if (!kxpq_NodesInRange(faceNodes.GetData(), faceNodes.GetCount(), count)) continue;
    if (requiredNode) {
      bool holds = false;
      for (int k = 0; k < faceNodes.GetCount() && !holds; k++)
        holds = faceNodes[k] == *requiredNode;
      if (!holds) continue;
    }
    KxVector centre;
    elements->GetFaceCenter(element, i, *nodes, centre, nullptr);
    const float d = centre.Distance(point);
    // Strictly less, so of equally distant faces the one with the lowest index wins.
    if (d < best) {
      best = d;
      found = i;
    }
  }
  if (found < 0) return false;
  if (surface) *surface = static_cast<unsigned char>(found);
  return true;
}

bool KxPart::GetNearestElementSurfaceCenter(int element, const KxVector& point, KxVector& out,
                                            bool ownMatrix) const
{
  unsigned char surface = 255;
  if (!FindNearestElementSurface(element, point, &surface, nullptr)) return false;
  // The pointers are used unchecked because a true return from FindNearestElementSurface has
  // proved the display nodes and the elements to be there.
  const KxNodes* nodes = GetCurrentDisplayNodes(nullptr)->GetNodes();
  m_pFEMPart->GetElements()->GetFaceCenter(element, surface, *nodes, out, nullptr);
  // Applies the part's own matrix, not the total transformation used by GetItemPosition.
  if (ownMatrix && m_pTransformation) out.Transform(*m_pTransformation);
  return true;
}

// Puts the label a quarter of the way from the node towards a target: the element centre for types
// 0 and 1, otherwise the centre of the face that FindNearestElementSurface picks among those
// holding the node. A node at 0 and a target at 8 give 2. The result stays in part coordinates.
bool KxPart::GetElementNodeLabelPosition(int element, int localNode, const KxVector& point,
                                         KxVector& out) const
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  int count = 0;
  const KxVector* xyz = kxpq_Coordinates(GetCurrentDisplayNodes(nullptr), &count);
  if (!elements || !xyz || element < 0 || element >= elements->GetNumElements() || localNode < 0 ||
      localNode >= elements->GetNumElementNodes(element))
    return false;
  const int node = elements->GetElementNodes(element)[localNode];
  if (node < 0 || node >= count) return false;
  const KxVector p = xyz[node];
  KxVector target;
  const int type = elements->GetElementType(element);
  if (type == 0 || type == 1) {
    // A failure leaves the target undefined, and the label then falls on the node itself.
    GetElementCenter(target, element, true);
  } else {
    unsigned char surface = 255;
    if (!FindNearestElementSurface(element, point, &surface, &node)) return false;
    elements->GetFaceCenter(element, surface, *GetCurrentDisplayNodes(nullptr)->GetNodes(), target,
                            nullptr);
  }
  out = target.IsUndefined() ? p : p + (target - p) * 0.25f;
  return true;
}

// ============================================================================ texts

KxString KxPart::GetNodeIDText(int node) const
{
  const KxNodes* nodes = m_pDisplayNodes ? m_pDisplayNodes->GetNodes() : nullptr;
  const KxIntArray* ids = nodes ? nodes->GetIDArray() : nullptr;
  if (ids && node >= 0 && node < ids->GetCount()) return KxString::Formatted("%d", (*ids)[node]);
  // Without an ID the text counts from 1: node 41 of the part with index 2 reads 3:#42. The #
  // tells such a number from a real ID.
  return KxString::Formatted("%d:#%d", m_iIndex + 1, node + 1);
}

KxString KxPart::GetElementIDText(int element) const
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
  if (ids && element >= 0 && element < ids->GetCount())
    return KxString::Formatted("%d", (*ids)[element]);
  return KxString::Formatted("%d:#%d", m_iIndex + 1, element + 1);
}

// Type 1 is the index as passed in, 2 the ID text, 3 the coordinates; other types, and a node
// without coordinates under 3, read N/A.
void KxPart::GetNodeLabelText(int node, int labelType, KxString& out) const
{
  int count = 0;
  const KxVector* xyz = kxpq_Coordinates(GetCurrentDisplayNodes(nullptr), &count);
  switch (labelType) {
    case 1:
      out = KxString::Formatted("%d", node);
      return;
    case 2:
      out = GetNodeIDText(node);
      return;
    case 3:
      if (xyz && node >= 0 && node < count) {
        const KxVector& p = xyz[node];
        out = KxString::Formatted("%g %g %g", double(p.x), double(p.y), double(p.z));
        return;
      }
      break;
    default:
      break;
  }
  out = KxString("N/A");
}

void KxPart::GetElementLabelText(int element, int surface, int labelType, KxString& out) const
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const bool valid = elements && element >= 0 && element < elements->GetNumElements();
  switch (labelType) {
    case 1:
      out = KxString::Formatted("%d", element);
      return;
    case 2:
      out = GetElementIDText(element);
      return;
    case 3: {
      const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
      const KxNodes* nodes = display ? display->GetNodes() : nullptr;
      if (!valid || !nodes || !nodes->GetCoordinates()) break;
      const int n = elements->GetNumElementNodes(element);
      if (!kxpq_NodesInRange(elements->GetElementNodes(element), n, nodes->GetNumNodes())) break;
      // 255 stands for no particular face and goes on to GetFaceCenter as it is; another value
      // must be a face of this element.
      if (surface != 255 && (surface < 0 || surface >= elements->GetNumElementSurfaces(element)))
        break;
      KxVector c;
      elements->GetFaceCenter(element, surface, *nodes, c, nullptr);
      out = KxString::Formatted("%g %g %g", double(c.x), double(c.y), double(c.z));
      return;
    }
    case 4:
    case 5:
    case 6: {
      const KxIntArray* values = valid ? elements->GetUserPropertyArray(labelType - 4) : nullptr;
      if (!values || element >= values->GetCount()) break;
      out = KxString::Formatted("%d", (*values)[element]);
      return;
    }
    default:
      break;
  }
  out = KxString("N/A");
}

void KxPart::AppendScalarValueText(int itemType, const KxPartItemID& item,
                                   const KxString& numberFormat, KxString& text)
{
  // Without a value query for the item nothing is said; a query that finds no defined
  // value says so.
  if (!KxPartScalarResult::GetDataResult(m_pScalarResult) ||
      (itemType != 1 && itemType != 4 && itemType != 5))
    return;
  float value = KX_FLOAT_UNDEFINED;
  bool averaged = true;
  if (!GetScalarValue(itemType, item, &value, &averaged)) {
    text += "\nScl: N/A";
    return;
  }
  // The format is passed on with exactly one double, so it is used just when it asks for a single
  // float; one asking for more would read arguments that are not there. Other formats fall back to
  // %g.
  const KxString number = KxIsSingleFloatFormat(numberFormat)
                              ? KxString::Formatted(~numberFormat, double(value))
                              : KxString::Formatted("%g", double(value));
  text +=
      (averaged ? KxString("\nScl: ") + number + " (interpolated)" : KxString("\nScl: ") + number);
}

bool KxPart::GetPolygonInfoText(int polygon, int, const KxString& prefix, const KxString&,
                                KxString& out) const
{
  out = prefix + KxString::Formatted("%d:#%d", m_iIndex + 1, polygon + 1);
  return true;
}

// ============================================================================ point queries

bool KxPart::FindElementAtPoint(const KxVector& point, int* element, int* face, int,
                                float* distance, bool useTree) const
{
  // Takes a scene point into part coordinates and looks for an element that contains it, through
  // the search tree when allowed and present, else by trying the elements in order. The outputs
  // are not written when nothing is found.
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const KxDisplayNodes* display = GetCurrentDisplayNodes(nullptr);
  const KxNodes* nodes = display ? display->GetNodes() : nullptr;
  if (!elements || !nodes || !nodes->GetCoordinates()) return false;
  KxVector local = point;
  KxMatrix4 inverse;
  if (GetInverseTotalTransformation(inverse)) local.Transform(inverse);
  int found = -1, foundFace = -1;
  const KxAABBFEMPartElementsTree* tree = m_pFEMPart->GetSearchTree();
  if (useTree && tree) {
    if (!tree->FindElement(local, &found) || found < 0) return false;
    // The tree gives just the element, so the face needs a second test. It is made when the
    // element is asked for; without that pointer the face comes back as -1.
    if (element) elements->IsPointInElement(found, local, *nodes, &foundFace);
    if (!element) foundFace = -1;
  } else {
    // The first element that holds the point ends the scan, so where several do, the lowest index
    // wins. Elements with a node outside the display set are passed over.
    for (int e = 0; e < elements->GetNumElements() && found < 0; e++) {
      const int n = elements->GetNumElementNodes(e);
      if (!kxpq_NodesInRange(elements->GetElementNodes(e), n, nodes->GetNumNodes())) continue;
      if (elements->IsPointInElement(e, local, *nodes, &foundFace)) found = e;
    }
    if (found < 0) return false;
  }
  if (element) *element = found;
  if (face) *face = foundFace;
  if (distance) *distance = 0.0f;
  return true;
}
