// Picking a face set with a ray: points and lines within a tolerance, larger polygons by
// their fan triangles.
#include "KxArray.h"
#include "KxDisplayNodes.h"
#include "KxGeometryMath.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxSelection.h"

namespace {

bool IsSet(float limit)
{
  return limit <= 2.99e38f;
}

}  // namespace

bool KxIFS::Pick(const KxRaySpecification& ray, const KxDisplayNodes* nodes,
                 const unsigned char* polygonFlags, KxPickResult& result) const
{
  const KxNodes* nodeArray = nodes ? nodes->GetNodes() : nullptr;
  const KxVector* coordinates = nodes ? nodes->GetCoordinateData() : nullptr;
  if (!nodeArray || !coordinates || m_aiConnects.GetCount() < 1) return false;
  result.Clear();
  const KxIntArray* ids = nodeArray->GetIDArray();
  const unsigned char mask = ray.GetPolygonFlagMask();
  float best = 1e30f;
  bool any = false;
  for (int i = 0; i < m_iNumPolygons; i++) {
    const int count = GetPolygonNodeCount(i);
    if (count < 1 || (polygonFlags && (polygonFlags[i] & mask))) continue;
    const int start = GetPolygonStart(i);
    const int* polygon = m_aiConnects.GetData() + start;
    KxVector hit;
    float d = 0.0f;
    bool hits;
    if (count == 1)
      hits = KxIntersectRaySphere(coordinates[polygon[0]], ray.pointTolerance, ray.rayPoint,
                                  ray.rayVect, ray.growthFactor, &hit, &d);
    else if (count == 2)
      hits =
          KxIntersectRaySegment(coordinates[polygon[0]], coordinates[polygon[1]], ray.lineTolerance,
                                ray.rayPoint, ray.rayVect, ray.growthFactor, &hit, &d);
    else
      hits = KxIntersectLineIndexedPolygon(coordinates, polygon, count, ray.rayPoint, ray.rayVect,
                                           &hit, &d);
    if (!hits || ray.IsClipped(hit)) continue;
    if (IsSet(ray.farLimit) && d > ray.farLimit) continue;
    if (IsSet(ray.nearLimit) && d < ray.nearLimit) continue;
    // An equal distance is accepted: the later of two coincident polygons wins.
    if (d > best) continue;
    KxPickItem item;
    item.iPolygonIdx = i;
    item.iEdgeIdx = start + KxFindNearestPolygonEdge(polygon, count, coordinates, hit);
    item.element.iIdx = GetPolygonElement(i);
    const int node = KxFindNearestPolygonNode(polygon, count, coordinates, hit);
    item.node.iIdx = node;
    item.node.iID = ids && node >= 0 && node < ids->GetCount() ? (*ids)[node] : -1;
    item.intersectPoint = hit;
    item.distance = d;
    // Only the nearest hits stay: the first item is what the user sees under the cursor,
    // not a polygon found earlier behind it.
    if (!result.AddIfCloser(item)) return any;
    any = true;
    best = d;
  }
  return any;
}
