// Locating points in the elements of a block: one point by the nearest face when no
// element holds it, and many points at once by walking the elements and their boxes.
#include <cfloat>
#include <cmath>

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxElementType.h"
#include "KxNodes.h"
#include "KxPlane.h"

namespace {

// A volume element whose nodes the coordinates cover; the type lies in the table.
bool kxfeloc_IsTestableVolume(const KxDataFEMElements& elements, int e, int numNodes)
{
  const int type = elements.GetElementType(e);
  const int count = elements.GetNumElementNodes(e);
  if (count <= 2 || type < 0 || type >= KX_ELEMENT_TYPE_COUNT || !KxElementTypeTable[type].isVolume)
    return false;
  return elements.HasElementNodesInRange(e, numNodes);
}

// A testable volume element whose box holds the point.
bool kxfeloc_IsCandidate(const KxDataFEMElements& elements, int e, const KxNodes& nodes,
                         int numNodes, const KxVector& point)
{
  if (!kxfeloc_IsTestableVolume(elements, e, numNodes)) return false;
  KxBoundingBox box;
  box.Reset();
  elements.GetElementBoundingBox(e, nodes, box);
  return box.Contains(point);
}

}  // namespace

bool KxDataFEMElements::HasElementNodesInRange(int element, int numNodes) const
{
  const int* nodes = GetElementNodes(element);
  for (int k = 0, n = GetNumElementNodes(element); k < n; k++)
    if (nodes[k] < 0 || nodes[k] >= numNodes) return false;
  return true;
}

bool KxDataFEMElements::FindElementAtPoint(const KxVector& point, const KxNodes& nodes,
                                           int* element, int* face, float tolerance,
                                           float* distance) const
{
  if (element) *element = -1;
  if (face) *face = -1;
  if (distance) *distance = -1.0f;
  const KxVectorArray* coordinateArray = nodes.GetCoordinates();
  if (!coordinateArray) return false;
  const KxVector* coordinates = coordinateArray->GetData();
  const int numNodes = coordinateArray->GetCount();
  const int numElements = GetNumElements();

  // The elements whose box holds the point; the first that holds the point itself wins.
  bool anyCandidate = false;
  for (int e = 0; e < numElements; e++) {
    if (!kxfeloc_IsCandidate(*this, e, nodes, numNodes, point)) continue;
    anyCandidate = true;
    int insideFace = -1;
    if (IsPointInsideVolumeElement(point, coordinates, GetElementNodes(e), GetNumElementNodes(e),
                                   GetElementType(e), &insideFace)) {
      if (element) *element = e;
      if (face) *face = insideFace;
      if (distance) *distance = 0.0f;
      return true;
    }
  }
  if (!anyCandidate) return false;

  // No candidate holds the point: the nearest face plane within the tolerance.
  float best = FLT_MAX;
  int bestElement = -1, bestFace = -1;
  for (int e = 0; e < numElements; e++) {
    if (!kxfeloc_IsCandidate(*this, e, nodes, numNodes, point)) continue;
    const KxElementTypeInfo& info = KxElementTypeTable[GetElementType(e)];
    const int* elementNodes = GetElementNodes(e);
    for (int f = 0; f < info.numSurfaces; f++) {
      const KxElementTypeSurface& s = info.cornerSurfaces[f];
      if (s.numNodes < 3) return false;
      KxPlane plane;
      KxPlaneFromThreePoints(plane, coordinates[elementNodes[s.nodes[0]]],
                             coordinates[elementNodes[s.nodes[1]]],
                             coordinates[elementNodes[s.nodes[2]]]);
      // A degenerate corner triple gives the largest float and so never wins.
      const float d = std::fabs(plane.SignedDistance(point));
      if (d < tolerance && d < best) {
        best = d;
        bestElement = e;
        bestFace = f;
      }
    }
  }
  if (distance) *distance = best;
  if (bestElement < 0) return false;
  if (element) *element = bestElement;
  if (face) *face = bestFace;
  return true;
}

bool KxDataFEMElements::FindElementsForPoints(const KxVectorArray& points,
                                              const KxMatrix4* transform, const KxNodes& nodes,
                                              KxIntArray& elementOfPoint) const
{
  const int numPoints = points.GetCount();
  if (!elementOfPoint.Alloc(numPoints, -1, true) && numPoints > 0)
    return KxReportAllocError("KxDataFEMElements::FindElementsForPoints()", "KxODataFEMGeometry",
                              __LINE__);
  elementOfPoint.SetAll(-1);
  if (numPoints == 0) return true;

  KxVectorArray moved;
  const KxVector* p = points.GetData();
  if (transform) {
    if (!moved.Set(points))
      return KxReportAllocError("KxDataFEMElements::FindElementsForPoints()", "KxODataFEMGeometry",
                                __LINE__);
    for (int i = 0; i < numPoints; i++) moved[i].Transform(*transform);
    p = moved.GetData();
  }

  const KxVectorArray* coordinateArray = nodes.GetCoordinates();
  const int numNodes = coordinateArray ? coordinateArray->GetCount() : 0;
  // The box is made here rather than taken from the node set, whose stored box may be
  // out of date and must not be refreshed from worker threads.
  KxBoundingBox all;
  all.Reset();
  if (numNodes > 0) all.Add(*coordinateArray);
  for (int i = 0; i < numPoints; i++)
    if (!all.Contains(p[i])) elementOfPoint[i] = -999;
  if (numNodes == 0) return true;

  const KxVector* coordinates = coordinateArray->GetData();
  for (int e = 0; e < GetNumElements(); e++) {
    const int count = GetNumElementNodes(e);
    const int* elementNodes = GetElementNodes(e);
    const int type = GetElementType(e);
    if (count <= 2 || type < 0 || type >= KX_ELEMENT_TYPE_COUNT ||
        KxElementTypeTable[type].numSurfaces == 0 || !HasElementNodesInRange(e, numNodes))
      continue;
    KxBoundingBox box;
    box.Reset();
    box.Add(coordinates, elementNodes, count);
    for (int i = 0; i < numPoints; i++) {
      if (elementOfPoint[i] != -1 || !box.Contains(p[i])) continue;
      if (IsPointInsideVolumeElement(p[i], coordinates, elementNodes, count, type, nullptr))
        elementOfPoint[i] = e;
    }
  }
  return true;
}
