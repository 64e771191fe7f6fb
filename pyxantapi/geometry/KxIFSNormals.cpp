// Polygon and node normals of a face set, packed into the display nodes.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <cstring>
#include <new>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDisplayNodes.h"
#include "KxGeometryMath.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxVector.h"

namespace {

// The x component of a node's running sum marks a node whose polygons disagree.
const float kSplit = 3.4028235e38f;

bool IsSplit(const KxVector& a)
{
  return a.x > 2.99e38f;
}

// body(first, last) over 0..count - 1: in ranges on TBB's workers for a large count when
// the library uses them, else in one call. For loops whose entries are independent.
template <class Body>
void ForNormalRanges(int count, const Body& body)
{
  const int grain = 16384;
  if (KxAPIGetUseTBB() && count > 2 * grain)
    tbb::parallel_for(tbb::blocked_range<int>(0, count, grain),
                      [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); });
  else if (count > 0)
    body(0, count);
}

}  // namespace

bool KxIFS::ComputeNormals(KxDisplayNodes* nodes, float creaseAngle) const
{
  if (creaseAngle > 2.99e38f) creaseAngle = 1.0471976f;
  // From a straight angle on no node is ever split.
  double threshold = creaseAngle < 3.1415927f ? std::cos(double(creaseAngle)) : -1.0;
  if (!nodes) return false;
  KxNodes* nodeArray = nodes->GetNodes();
  if (!nodeArray) {
    nodes->DeleteNormals();
    return false;
  }
  int numNodes = nodes->GetNumNodes();
  if (numNodes < 1) {
    nodes->DeleteNormals();
    return true;
  }
  KxVectorArray sums;
  if (!nodes->AllocNodeNormals(numNodes) || !nodes->AllocPolygonNormals(m_iNumPolygons) ||
      !sums.Alloc(numNodes, -1, true)) {
    nodes->DeleteNormals();
    return false;
  }
  KxVector* sum = sums.GetData();
  // All bits zero is (0, 0, 0).
  ForNormalRanges(numNodes, [sum](int first, int last) {
    std::memset(static_cast<void*>(sum + first), 0, sizeof(KxVector) * size_t(last - first));
  });
  const KxVector* coordinates = nodes->GetCoordinateData();
  KxNormals* polygonNormals = nodes->GetPolygonNormals();
  // The sums take the polygons in order, which decides where a node splits and how its
  // sum rounds: only the loops over independent entries run in parallel.
  for (int i = 0; i < m_iNumPolygons; i++) {
    const int* polygon = GetPolygonNodes(i);
    int count = GetPolygonNodeCount(i);
    KxVector n;
    KxComputePolygonNormal(polygon, count, coordinates, n);
    polygonNormals->SetNormal(i, n);
    for (int k = 0; k < count; k++) {
      KxVector& a = sum[polygon[k]];
      if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) {
        a = n;
        continue;
      }
      if (IsSplit(a)) continue;
      double root = std::sqrt(double(a.SquaredLength()) * double(n.SquaredLength()));
      double cosine = root <= 1e-30 ? 1.0 : double(a.Dot(n)) / root;
      if (threshold > cosine)
        a.x = kSplit;
      else
        a += n;
    }
  }
  KxNormals* nodeNormals = nodes->GetNodeNormals();
  signed char* packed = nodeNormals->GetData();
  ForNormalRanges(numNodes, [sum, nodeNormals, packed](int first, int last) {
    for (int v = first; v < last; v++) {
      const KxVector& a = sum[v];
      // Unused nodes keep (0, 0, 0), which normalises and packs to (0, 0, 0): most nodes
      // of a volume mesh lie inside it.
      if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) {
        std::memset(packed + 3 * size_t(v), 0, 3);
        continue;
      }
      if (IsSplit(a)) {
        nodeNormals->SetUndefined(v);
        continue;
      }
      sum[v].Normalize();
      nodeNormals->SetNormal(v, sum[v]);
    }
  });
  return true;
}

bool KxIFS::SetSameNormalPerFace(KxDisplayNodes* nodes, const int* elementSurfaceStart,
                                 int numElements, int numSurfaces) const
{
  if (numSurfaces < 1) return true;
  KxNormals* polygonNormals = nodes ? nodes->GetPolygonNormals() : nullptr;
  if (!polygonNormals || polygonNormals->GetNumNormals() < m_iNumPolygons) return false;
  KxVectorArray sums;
  if (!sums.Alloc(numSurfaces, -1, true)) return false;
  sums.SetAll(KxVector(0.0f, 0.0f, 0.0f));
  KxVector* sum = sums.GetData();
  signed char* packed = polygonNormals->GetData();
  // Entry of polygon i in the block's face numbering, or -1.
  auto faceOf = [&](int i) {
    int element = GetPolygonElement(i);
    int face = GetPolygonFace(i);
    if (element < 0 || element >= numElements || face == 255) return -1;
    int first = elementSurfaceStart[element];
    if (first < 0 || first + face >= numSurfaces) return -1;
    return first + face;
  };
  for (int i = 0; i < m_iNumPolygons; i++) {
    int f = faceOf(i);
    if (f < 0) continue;
    KxVector n;
    KxUnpackNormal(packed + 3 * i, n);
    sum[f] += n;
  }
  for (int f = 0; f < numSurfaces; f++) sum[f].Normalize();
  for (int i = 0; i < m_iNumPolygons; i++) {
    int f = faceOf(i);
    if (f >= 0) polygonNormals->SetNormal(i, sum[f]);
  }
  return true;
}
