// Interpolation stencils for points of a surface path: which nodes, elements or
// element nodes of the database make up a result at the point, and with what weights.
// Inside a polygon the weights are Wachspress coordinates, which stay smooth for convex
// polygons of any node count.
#include <cmath>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxSurfacePathPoints.h"

namespace {

// Appends one entry; false when either list cannot grow (then neither grew).
bool kxps_Add(KxFEMQueryItemArray& items, KxFloatArray& weights, int partID, int index, int id,
              unsigned char subItem, float weight)
{
  // The first pair carries -1 and the part ID, the second the item's index next to its ID. A
  // subItem of 255 is what this code stores when no position inside an element applies.
  const KxFEMQueryItem item(KxIntPair(-1, partID), KxIntPair(index, id), subItem);
  if (items.Add(item) < 0) return false;
  if (weights.Add(weight)) return true;
  // The item went in but its weight did not. Taking the item out again keeps both lists the same
  // length, so entry i of one still belongs to entry i of the other.
  items.RemoveAt(items.GetSize() - 1);
  return false;
}

// A node where the part is shown: current coordinates under the part's own matrix, the
// place in which path points are given.
bool kxps_ShownPosition(const KxPart& part, int node, KxVector& out)
{
  if (!part.GetNodeCoordinates(out, node, true)) return false;
  if (const KxMatrix4* matrix = part.GetTransformationMatrix()) out.Transform(*matrix);
  return true;
}

// Distance share of p along the edge from node a to node b; 0 for an edge without length
// or with an unknown end.
float kxps_EdgeParameter(const KxPart& part, int a, int b, const KxVector& p)
{
  // The share is an unsigned ratio of distances, not a projection, so it holds for p on the edge
  // between its ends. With a at x = 0, b at x = 4 and p at x = 1 it is 1 / 4 = 0.25.
  KxVector pa, pb;
  if (!kxps_ShownPosition(part, a, pa) || !kxps_ShownPosition(part, b, pb)) return 0.0f;
  const float length = (pb - pa).Length();
  return length > 0.0f ? (p - pa).Length() / length : 0.0f;
}

}  // namespace

// Returns the number of entries appended, 1 or 0, as the other stencil methods do. The node's
// value counts in full.
int KxPart::AddNodeStencil(int node, KxFEMQueryItemArray& items, KxFloatArray& weights) const
{
  return kxps_Add(items, weights, m_partID.b, node, GetNodeID(node, false), 255, 1.0f) ? 1 : 0;
}

int KxPart::AddElementStencil(int polygon, KxFEMQueryItemArray& items, KxFloatArray& weights) const
{
  const int element = GetPolygonElement(polygon);
  return kxps_Add(items, weights, m_partID.b, element, GetElementID(element, false), 255, 1.0f) ? 1
                                                                                                : 0;
}

// Averages the node's values over the given elements: each gets the weight 1 / count, so four
// elements give 0.25 each. Only if all are appended do the weights sum to 1, which a caller can
// tell by comparing the return value with count.
int KxPart::AddElementNodeStencil(int node, const int* elements, int count,
                                  KxFEMQueryItemArray& items, KxFloatArray& weights) const
{
  const KxDataFEMElements* femElements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  if (!elements || count <= 0) return 0;
  int added = 0;
  for (int i = 0; i < count; i++) {
    const int e = elements[i];
    // Stays 255 when there is no element table, the element index is out of range or the node is
    // not among the element's nodes. The entry is still added then.
    unsigned char position = 255;
    if (femElements && e >= 0 && e < femElements->GetNumElements()) {
      const int* nodes = femElements->GetElementNodes(e);
      const int n = femElements->GetNumElementNodes(e);
      // Stopping before 255 keeps the position within an unsigned char and leaves 255 free to mean
      // "no position".
      for (int k = 0; k < n && k < 255; k++)
        if (nodes[k] == node) {
          position = static_cast<unsigned char>(k);
          break;
        }
    }
    if (!kxps_Add(items, weights, m_partID.b, e, GetElementID(e, false), position,
                  1.0f / float(count)))
      break;
    added++;
  }
  return added;
}

// Linear interpolation between the ends: with t = 0.25, node a gets 0.75 and node b 0.25. Both
// entries are added even if one weight is 0.
int KxPart::AddEdgeNodeStencil(int a, int b, const KxVector& p, KxFEMQueryItemArray& items,
                               KxFloatArray& weights) const
{
  const float t = kxps_EdgeParameter(*this, a, b, p);
  int added = 0;
  if (kxps_Add(items, weights, m_partID.b, a, GetNodeID(a, false), 255, 1.0f - t)) added++;
  if (kxps_Add(items, weights, m_partID.b, b, GetNodeID(b, false), 255, t)) added++;
  return added;
}

int KxPart::AddEdgeElementNodeStencil(int a, int b, const int* elementsA, int countA,
                                      const int* elementsB, int countB, const KxVector& p,
                                      KxFEMQueryItemArray& items, KxFloatArray& weights) const
{
  const float t = kxps_EdgeParameter(*this, a, b, p);
  // The lists may already hold entries from earlier calls, so only those appended from here on are
  // scaled. With t = 0.25, two elements at a give 0.5 * 0.75 = 0.375 each and one element at b
  // gives 0.25, which again sums to 1.
  const int start = weights.GetCount();
  const int addedA = AddElementNodeStencil(a, elementsA, countA, items, weights);
  for (int i = start; i < weights.GetCount(); i++) weights[i] *= 1.0f - t;
  const int middle = weights.GetCount();
  const int addedB = AddElementNodeStencil(b, elementsB, countB, items, weights);
  for (int i = middle; i < weights.GetCount(); i++) weights[i] *= t;
  return addedA + addedB;
}

int KxPart::AddPolygonNodeStencil(int polygon, const KxVector& p, KxFEMQueryItemArray& items,
                                  KxFloatArray& weights) const
{
  KxFloatArray w;
  if (!ComputeWachspressWeights(p, polygon, w)) return 0;
  // A successful weight computation has already checked the face set, the polygon index and the
  // node list, so none is tested again here.
  const int* nodes = m_pPartIFS->GetPolygonNodes(polygon);
  int added = 0;
  for (int i = 0; i < w.GetCount(); i++)
    if (kxps_Add(items, weights, m_partID.b, nodes[i], GetNodeID(nodes[i], false), 255, w[i]))
      added++;
  return added;
}

int KxPart::AddPolygonElementNodeStencil(int polygon, const KxVector& p, KxFEMQueryItemArray& items,
                                         KxFloatArray& weights) const
{
  KxFloatArray w;
  if (!ComputeWachspressWeights(p, polygon, w)) return 0;
  const int* nodes = m_pPartIFS->GetPolygonNodes(polygon);
  const int element = GetPolygonElement(polygon);
  int added = 0;
  for (int i = 0; i < w.GetCount(); i++) {
    // AddElementNodeStencil called with one element appends the weight 1. Remembering the slot
    // beforehand lets that weight be replaced by the corner's own.
    const int start = weights.GetCount();
    if (AddElementNodeStencil(nodes[i], &element, 1, items, weights) == 1) {
      weights[start] = w[i];
      added++;
    }
  }
  return added;
}

// Gives one weight per corner, in the polygon's node order. False means that the polygon or a
// corner could not be read or memory ran out; a polygon whose weights cannot be normalised still
// returns true, with all weights 0.
bool KxPart::ComputeWachspressWeights(const KxVector& p, int polygon, KxFloatArray& weights) const
{
  weights.Remove(0);
  if (!m_pPartIFS || polygon < 0 || polygon >= m_pPartIFS->GetNumPolygons()) return false;
  const int m = m_pPartIFS->GetPolygonNodeCount(polygon);
  const int* nodes = m_pPartIFS->GetPolygonNodes(polygon);
  if (m <= 0 || !nodes) return false;
  KxVectorArray corners;
  if (!corners.Resize(m)) return false;
  for (int i = 0; i < m; i++) {
    KxVector v;
    if (!kxps_ShownPosition(*this, nodes[i], v)) return false;
    corners.Add(v);
  }
  for (int i = 0; i < m; i++)
    if (!weights.Add(0.0f)) return false;

  // At a node, or on an edge, the cotangent form divides by zero: there the weights are
  // 1 at the node, or linear between the edge's ends.
  float size = 0.0f;
  for (int i = 0; i < m; i++) size = std::fmax(size, (corners[(i + 1) % m] - corners[i]).Length());
  // The tolerance follows the longest edge, so it works at any model scale: an edge of 10 gives
  // 1e-5.
  const float near = 1e-6f * size;
  for (int i = 0; i < m; i++) {
    if ((p - corners[i]).Length() <= near) {
      weights[i] = 1.0f;
      return true;
    }
  }
  for (int i = 0; i < m; i++) {
    const int j = (i + 1) % m;
    const KxVector edge = corners[j] - corners[i];
    const float length2 = edge.SquaredLength();
    // Written as a negation so that a NaN length is skipped along with zero, before the division
    // below.
    if (!(length2 > 0.0f)) continue;
    const KxVector offset = p - corners[i];
    const float t = offset.Dot(edge) / length2;
    if (t < 0.0f || t > 1.0f) continue;
    // The offset less its projection on the edge is the distance from the edge's line; beyond the
    // tolerance, p is not on this edge.
    if ((offset - edge * t).Length() > near) continue;
    weights[i] = 1.0f - t;
    weights[j] += t;
    return true;
  }

  float sum = 0.0f;
  for (int i = 0; i < m; i++) {
    const KxVector& q = corners[i];
    const KxVector& previous = corners[(i + m - 1) % m];
    const KxVector& next = corners[(i + 1) % m];
    // At the centre of a unit square each corner has two cotangents of 1 and a squared distance of
    // 0.5, so w = 4. The sum is 16 and each final weight 0.25.
    const float w =
        (KxCotangentAt(p, q, previous) + KxCotangentAt(p, q, next)) / (p - q).SquaredLength();
    weights[i] = w;
    sum += w;
  }
  // The negated test also catches a NaN sum. The weights are cleared so that no partial values
  // reach the caller.
  if (!(sum > 1e-30f) || !std::isfinite(sum)) {
    for (int i = 0; i < m; i++) weights[i] = 0.0f;
    return true;
  }
  for (int i = 0; i < m; i++) weights[i] /= sum;
  return true;
}
