// Values of a FEM part's results at arbitrary points: each point is located in an element
// and the element's values are interpolated by inverse distance to its nodes.
#include <cfloat>

#include "KxAABBFEMTrees.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataFEMPartSample_p.h"
#include "KxDataResults.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxNodes.h"

namespace {

// At most this many nodes of an element take part in an interpolation.
const int kxfemsample_MaxNodes = 16;

// The element's first nodes, as positions into the coordinates; 0 when one of its nodes
// lies beyond them (the element cannot be sampled).
int kxfemsample_ElementNodes(const KxDataFEMElements& elements, int e, int numCoordinates,
                             const int*& nodes)
{
  nodes = elements.GetElementNodes(e);
  if (!elements.HasElementNodesInRange(e, numCoordinates)) return 0;
  const int n = elements.GetNumElementNodes(e);
  return n < kxfemsample_MaxNodes ? n : kxfemsample_MaxNodes;
}

}  // namespace

bool KxLocatePointsInFEMPart(const KxDataFEMPart& part, const KxVectorArray& points,
                             const KxMatrix4* transform, const KxNodes* sourceNodes,
                             KxIntArray& elementOfPoint)
{
  const KxDataFEMElements* elements = part.GetElements();
  const KxNodes* source = sourceNodes ? sourceNodes : part.GetNodes();
  if (!elements || !source) return false;
  const KxAABBFEMPartElementsTree* tree = part.GetSearchTree();
  // The tree is boxed from the part's own coordinates: other (deformed) source nodes need
  // the search over their own coordinates.
  if (!tree || source != part.GetNodes())
    return elements->FindElementsForPoints(points, transform, *source, elementOfPoint);

  const int n = points.GetCount();
  if (!elementOfPoint.Alloc(n, -1, true) && n > 0)
    return KxReportAllocError("KxLocatePointsInFEMPart()", "KxODataFEMGeometry", __LINE__);
  for (int i = 0; i < n; i++) {
    KxVector p = points[i];
    if (transform) p.Transform(*transform);
    int e = -1;
    if (!tree->FindElement(p, &e)) e = -1;
    elementOfPoint[i] = e;
  }
  return true;
}

float KxSampleScalarInElement(const KxDataFEMElements& elements, int e,
                              const KxVectorArray& coordinates,
                              const KxDataPartScalarResult& scalar, int powerMode,
                              const KxVector& point)
{
  const int mapping = scalar.GetResultMapping();
  if (mapping == 2) return scalar.GetValue(e);
  if (mapping != 1 && mapping != 3) return FLT_MAX;
  const int* nodes = nullptr;
  const int n = kxfemsample_ElementNodes(elements, e, coordinates.GetCount(), nodes);
  const int first = mapping == 3 ? elements.GetElementStart(e) : 0;
  KxVector where[kxfemsample_MaxNodes];
  float values[kxfemsample_MaxNodes];
  int order[kxfemsample_MaxNodes];
  int m = 0;
  for (int k = 0; k < n; k++) {
    const float v = scalar.GetValue(mapping == 3 ? first + k : nodes[k]);
    // An undefined value would swamp every defined one.
    if (v > KX_FLOAT_UNDEFINED_LIMIT) continue;
    where[m] = coordinates[nodes[k]];
    values[m] = v;
    order[m] = m;
    m++;
  }
  if (m == 0) return FLT_MAX;
  float out = FLT_MAX;
  KxInverseDistanceInterpolate(where, order, m, values, nullptr, powerMode, point, &out, nullptr);
  return out;
}

KxVector KxSampleVectorInElement(const KxDataFEMElements& elements, int e,
                                 const KxVectorArray& coordinates,
                                 const KxDataPartVectorResult& vectors, int powerMode,
                                 const KxVector& point)
{
  const KxVectorArray* nodeVectors = vectors.GetVectorsForMapping(1);
  if (!nodeVectors) return KX_VECTOR_UNDEFINED;
  const int* nodes = nullptr;
  const int n = kxfemsample_ElementNodes(elements, e, coordinates.GetCount(), nodes);
  KxVector where[kxfemsample_MaxNodes];
  KxVector values[kxfemsample_MaxNodes];
  int order[kxfemsample_MaxNodes];
  int m = 0;
  for (int k = 0; k < n; k++) {
    if (nodes[k] >= nodeVectors->GetCount() || (*nodeVectors)[nodes[k]].IsUndefined()) continue;
    where[m] = coordinates[nodes[k]];
    values[m] = (*nodeVectors)[nodes[k]];
    order[m] = m;
    m++;
  }
  if (m == 0) return KX_VECTOR_UNDEFINED;
  KxVector out;
  KxInverseDistanceInterpolate(where, order, m, nullptr, values, powerMode, point, nullptr, &out);
  return out;
}

bool KxDataFEMPart::SampleScalarAtPoints(const KxVectorArray& points,
                                         const KxDataPartScalarResult* scalar,
                                         KxFloatArray& out) const
{
  if (!m_pElements || !scalar || !m_pNodes || !m_pNodes->GetCoordinates()) return false;
  KxIntArray elementOfPoint;
  if (!KxLocatePointsInFEMPart(*this, points, nullptr, nullptr, elementOfPoint)) return false;
  // Entries the caller did not provide read as undefined until a point fills them.
  const int n = points.GetCount();
  if (out.GetCount() < n) {
    const int had = out.GetCount();
    if (!out.Resize(n, -1, true))
      return KxReportAllocError("KxDataFEMPart::SampleScalarAtPoints()", "KxODataFEMGeometry",
                                __LINE__);
    out.SetRange(had, n - had, FLT_MAX);
  }
  const KxVectorArray& coordinates = *m_pNodes->GetCoordinates();
  for (int i = 0; i < n; i++) {
    const int e = elementOfPoint[i];
    if (e < 0) continue;
    // The sampler weights the nearer nodes more strongly than the resampling does.
    out[i] = KxSampleScalarInElement(*m_pElements, e, coordinates, *scalar, 2, points[i]);
  }
  return true;
}
