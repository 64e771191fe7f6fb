// Point location in single elements: the element's box and the face-plane inside test of
// volume elements.
#include <algorithm>
#include <cmath>

#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxElementType.h"
#include "KxGeometryMath.h"
#include "KxNodes.h"

namespace {

// Signed distance of p from the plane through a, b, c; positive on the side the
// right-handed normal (b - a) x (c - a) points to. A degenerate corner triple gives the
// distance along z, like the normal helper's fallback.
float PlaneDistance(const KxVector& a, const KxVector& b, const KxVector& c, const KxVector& p)
{
  KxVector n;
  KxComputeTriangleNormalPoints(a, b, c, n, true);
  return n.x * (p.x - a.x) + n.y * (p.y - a.y) + n.z * (p.z - a.z);
}

}  // namespace

bool KxDataFEMElements::GetElementBoundingBox(int element, const KxNodes& nodes,
                                              KxBoundingBox& box) const
{
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  if (!coordinates) return false;
  return box.Add(coordinates->GetData(), GetElementNodes(element), GetNumElementNodes(element));
}

bool KxDataFEMElements::IsPointInsideVolumeElement(const KxVector& point,
                                                   const KxVector* coordinates,
                                                   const int* elementNodes, int nodeCount, int type,
                                                   int* face)
{
  if (face) *face = -1;
  if (nodeCount <= 2 || type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return false;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  if (!info.cornerSurfaces || info.numSurfaces == 0) return false;

  float largest = -1e30f, smallest = 1e30f;
  int largestFace = -1;
  for (int f = 0; f < info.numSurfaces; f++) {
    const KxElementTypeSurface& s = info.cornerSurfaces[f];
    if (s.numNodes < 3) return false;
    const KxVector& c0 = coordinates[elementNodes[s.nodes[0]]];
    const KxVector& c1 = coordinates[elementNodes[s.nodes[1]]];
    const KxVector& c2 = coordinates[elementNodes[s.nodes[2]]];
    // The table orders the corners so that the normal points out: inside is negative.
    float d = PlaneDistance(c0, c1, c2, point);
    if (s.numNodes >= 4) {
      const KxVector& c3 = coordinates[elementNodes[s.nodes[3]]];
      d = std::min(d, PlaneDistance(c0, c2, c3, point));
    }
    if (d > largest) {
      largest = d;
      largestFace = f;
    }
    smallest = std::min(smallest, d);
  }
  if (largest < 0) return true;
  // On a face within a tolerance relative to the element's size.
  if ((largest - smallest) * 1e-4f > std::fabs(largest)) {
    if (face) *face = largestFace;
    return true;
  }
  return false;
}

bool KxDataFEMElements::IsPointInElement(int element, const KxVector& point, const KxNodes& nodes,
                                         int* face) const
{
  if (face) *face = -1;
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  if (!coordinates) return false;
  KxBoundingBox box;
  box.Reset();
  GetElementBoundingBox(element, nodes, box);
  if (!box.Contains(point)) return false;
  const int count = GetNumElementNodes(element);
  const int type = GetElementType(element);
  if (count <= 2 || type < 0 || type >= KX_ELEMENT_TYPE_COUNT || !KxElementTypeTable[type].isVolume)
    return false;
  return IsPointInsideVolumeElement(point, coordinates->GetData(), GetElementNodes(element), count,
                                    type, face);
}
