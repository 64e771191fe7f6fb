/*
 * Finds where a plane or an iso-surface cuts element edges and interpolates results at those cuts.
 * ClassifyElement asks the derived class's IsNodeAbove about each corner and turns the answers
 * into a mask of cut edges. KxGetCutEdgeOrder then gives the order in which the edges of a mask
 * are joined, and ComputeEdgeIntersection yields the point and values on one edge. The value
 * indices passed between these steps come from GetValueIndex, according to each array's mapping.
 */
#include "KxSurfaceIntersector.h"

#include <cfloat>  // FLT_MAX marks undefined values
#include <cmath>   // fabsf

#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxDataFEMElements.h"
#include "KxElementType.h"
#include "KxIsoSurface.h"
#include "KxMath.h"
#include "KxNodes.h"

// Read positions upwards from 0 until -1 appears. A mask with all twelve bits set fills its row
// and leaves no room for a terminator, so there the range check on position 12 supplies the -1.
int KxGetCutEdgeOrder(int mask, int position)
{
  if (mask < 0 || mask >= KX_CUT_EDGE_MASKS || position < 0 || position >= KX_CUT_EDGE_MAX)
    return -1;
  return KxCutEdgeOrderTable[mask][position];
}

// ============================================================================ base

KxSurfaceIntersector::KxSurfaceIntersector(const KxResultID& fringeKey,
                                           const KxFloatArray* fringeValues, int fringeMapping,
                                           const KxResultID& vectorKey,
                                           const KxVectorArray* vectors,
                                           const KxResultID& contourKey,
                                           const KxFloatArray* contourValues, int contourMapping,
                                           const KxNodes* nodes, const KxBoundingBox* box)
    : m_pFringeValues(fringeValues),
      m_pContourValues(contourValues),
      m_pVectors(vectors),
      m_fringeKey(fringeKey),
      m_contourKey(contourKey),
      m_vectorKey(vectorKey),
      m_iFringeMapping(fringeMapping),
      m_iContourMapping(contourMapping),
      m_pNodes(nodes)
{
  if (box)
    m_box = *box;
  else
    m_box.Reset();
}

KxSurfaceIntersector::~KxSurfaceIntersector() = default;

KxVector KxSurfaceIntersector::GetNormal() const
{
  return KxVector(0.0f, 0.0f, 0.0f);
}

bool KxSurfaceIntersector::IsOriented() const
{
  return false;
}

// The -1 for an unknown mapping is a deliberate out-of-range index: Interpolate answers it with
// FLT_MAX, and IsValidIndex rejects it when the array exists.
int KxSurfaceIntersector::GetValueIndex(int mapping, int node, int element, int connectPosition)
{
  switch (mapping) {
    case 1:
      return node;
    case 2:
      return element;
    case 3:
      return connectPosition;
    default:
      return -1;
  }
}

int KxSurfaceIntersector::ClassifyElement(const KxDataFEMElements& elements, int element,
                                          int* edgeMask) const
{
  // Cleared before any early return, so an unsupported type or an uncut element leaves an empty
  // mask.
  if (edgeMask) *edgeMask = 0;
  const int type = elements.GetElementType(element);
  if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return 0;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  const int corners = info.numCornerNodes;
  // The limit of 8 matches the size of the above array; types without an edge list cannot be cut.
  if (corners < 1 || corners > 8 || !info.edges) return 0;
  const int start = elements.GetElementStart(element);
  const int* connects = elements.GetElementNodes(element);

  // Indexed by local node; a three-node beam's end corners are local nodes 0 and 2.
  bool above[8] = {};
  // Counts +1 for a corner above and -1 for one below, so it reaches plus or minus the corner
  // count only when all agree. A tetrahedron with one corner above gives 1 - 3 = -2 and goes on to
  // the edge test, which finds three cut edges.
  int balance = 0;
  for (int i = 0; i < corners; i++) {
    const int local = (type == 1 && i == 1) ? 2 : i;
    const int node = connects[local];
    // Each array has its own mapping, so the same corner can have different fringe and contour
    // indices. Mapping 3 counts from the element's start in the connectivity.
    const int fringe = GetValueIndex(m_iFringeMapping, node, element, start + local);
    const int contour = GetValueIndex(m_iContourMapping, node, element, start + local);
    above[local] = IsNodeAbove(node, fringe, contour);
    balance += above[local] ? 1 : -1;
  }
  if (balance == corners || balance == -corners) return 0;

  int count = 0, mask = 0;
  // Capping at twelve edges keeps the mask below 4096, the number of rows in the order table.
  for (int k = 0; k < info.numEdges && k < KX_CUT_EDGE_MAX; k++) {
    const KxElementTypeEdge& edge = info.edges[k];
    // An edge is cut when its ends lie on different sides. The edge's ends are local node numbers,
    // which is why above is filled by local node and not by corner counter.
    if (above[edge.first] != above[edge.second]) {
      count++;
      mask |= 1 << k;
    }
  }
  if (edgeMask) *edgeMask = mask;
  return count;
}

// An array that was not supplied imposes no condition on its index. Vectors are held per node, so
// the node itself is checked against their count.
bool KxSurfaceIntersector::IsValidIndex(int node, int fringeIndex, int contourIndex) const
{
  if (node < 0 || node >= GetNumNodes()) return false;
  if (m_pFringeValues && (fringeIndex < 0 || fringeIndex >= m_pFringeValues->GetCount()))
    return false;
  if (m_pContourValues && (contourIndex < 0 || contourIndex >= m_pContourValues->GetCount()))
    return false;
  if (m_pVectors && node >= m_pVectors->GetCount()) return false;
  return true;
}

bool KxSurfaceIntersector::GetBoundingBox(KxBoundingBox& out) const
{
  if (m_box.IsValid()) {
    out = m_box;
    return true;
  }
  // Without a valid box from the caller, the box is computed from the coordinates on each call.
  // When there are none, out is left reset and false is returned.
  out.Reset();
  if (!m_pNodes || !m_pNodes->GetCoordinates()) return false;
  out.Add(*m_pNodes->GetCoordinates());
  return true;
}

int KxSurfaceIntersector::GetNumNodes() const
{
  return m_pNodes ? m_pNodes->GetNumNodes() : 0;
}

// Requires nodes with coordinates and an index in range, since nothing is checked here. The
// reference points into the borrowed node data.
const KxVector& KxSurfaceIntersector::GetCoordinate(int node) const
{
  return (*m_pNodes->GetCoordinates())[node];
}

// Both indices must be in range, or the result is undefined as a whole. With entries 10 and 20 and
// t = 0.25 the result is 12.5; t is not clamped.
float KxSurfaceIntersector::Interpolate(const KxFloatArray* values, int a, int b, float t)
{
  if (!values) return FLT_MAX;
  const int n = values->GetCount();
  if (a < 0 || a >= n || b < 0 || b >= n) return FLT_MAX;
  return (1.0f - t) * (*values)[a] + t * (*values)[b];
}

// Takes node numbers directly, with no mapping, and gives the undefined vector when no vectors
// were supplied, as the count is then 0.
KxVector KxSurfaceIntersector::InterpolateVector(int nodeA, int nodeB, float t) const
{
  KxVector v;
  const int n = m_pVectors ? m_pVectors->GetCount() : 0;
  if (nodeA < 0 || nodeA >= n || nodeB < 0 || nodeB >= n) {
    v.SetUndefined();
    return v;
  }
  return (*m_pVectors)[nodeA] * (1.0f - t) + (*m_pVectors)[nodeB] * t;
}

// ============================================================================ iso-surface

KxIsoSurfaceIntersector::KxIsoSurfaceIntersector(
    const KxIsoSurface& definition, const KxFloatArray* isoValues, const KxFloatArray* fringeValues,
    int fringeMapping, const KxVectorArray* vectors, const KxFloatArray* contourValues,
    int contourMapping, const KxNodes* nodes, const KxBoundingBox* box)
    : KxSurfaceIntersector(fringeValues == isoValues ? definition.GetIsoScalarResultID()
                                                     : definition.GetMapScalarResultID(),
                           fringeValues, fringeMapping, definition.GetMapVectorResultID(), vectors,
                           definition.GetContourResultID(), contourValues, contourMapping, nodes,
                           box),
      m_fIsoValue(definition.GetIsoValue()),
      m_pIsoValues(isoValues),
      m_isoKey(definition.GetIsoScalarResultID()),
      m_normal(0.0f, 0.0f, 0.0f)
{}

KxIsoSurfaceIntersector::~KxIsoSurfaceIntersector() = default;

KxVector KxIsoSurfaceIntersector::GetNormal() const
{
  return m_normal;
}

// Oriented even though GetNormal gives zero: the orientation comes from the direction reported at
// each cut edge.
bool KxIsoSurfaceIntersector::IsOriented() const
{
  return true;
}

int KxIsoSurfaceIntersector::GetIntersectorType() const
{
  return KX_INTERSECTOR_ISO_SURFACE;
}

// Tests the iso values with the fringe index, as both share one mapping. A missing array or an
// index outside it counts as below.
bool KxIsoSurfaceIntersector::IsNodeAbove(int /*node*/, int fringeIndex, int /*contourIndex*/) const
{
  return m_pIsoValues && fringeIndex >= 0 && fringeIndex < m_pIsoValues->GetCount() &&
         (*m_pIsoValues)[fringeIndex] > m_fIsoValue;
}

void KxIsoSurfaceIntersector::ComputeEdgeIntersection(int nodeA, int nodeB, int fringeA,
                                                      int fringeB, int contourA, int contourB,
                                                      KxVector* point, float* fringeValue,
                                                      KxVector* vector, float* contourValue,
                                                      KxVector* direction, float* fraction) const
{
  // The builder only cuts edges whose ends lie on different sides, so both iso indices
  // are inside the iso values; guard anyway so that a stray call reads nothing outside.
  const int n = m_pIsoValues ? m_pIsoValues->GetCount() : 0;
  const bool valid = fringeA >= 0 && fringeA < n && fringeB >= 0 && fringeB < n;
  const float isoA = valid ? (*m_pIsoValues)[fringeA] : 0.0f;
  const float isoB = valid ? (*m_pIsoValues)[fringeB] : 0.0f;
  float delta = isoB - isoA;
  // Prevents a division by zero when both ends carry practically the same value.
  if (KxIsZero(delta)) delta = 1e-30f;
  // Example: end values 10 and 30 with an iso value of 15 give t = 5 / 20 = 0.25, a quarter of the
  // way from A to B.
  const float t = (m_fIsoValue - isoA) / delta;

  const KxVector& a = GetCoordinate(nodeA);
  const KxVector& b = GetCoordinate(nodeB);
  if (point) *point = a + (b - a) * t;
  // Follows the sign of delta, so swapping A and B does not change the direction.
  if (direction) *direction = delta > 0.0f ? b - a : a - b;
  if (fringeValue) {
    // When the surface is coloured by its own iso result, the iso value is stored exactly, which
    // avoids rounding differences between cut points. The test compares array pointers, not
    // contents.
    if (GetFringeValues() == m_pIsoValues)
      *fringeValue = m_fIsoValue;
    else if (fringeA < 0)
      *fringeValue = FLT_MAX;
    else
      *fringeValue = Interpolate(GetFringeValues(), fringeA, fringeB, t);
  }
  if (contourValue) {
    if (!GetContourValues())
      *contourValue = FLT_MAX;
    else if (GetContourValues() == m_pIsoValues)
      *contourValue = m_fIsoValue;
    else
      *contourValue = Interpolate(GetContourValues(), contourA, contourB, t);
  }
  if (vector) *vector = InterpolateVector(nodeA, nodeB, t);
  if (fraction) *fraction = t;
}

// Stricter than the base class, which accepts missing fringe values. The index must fit both
// arrays because it is used to read both.
bool KxIsoSurfaceIntersector::IsValidIndex(int node, int fringeIndex, int contourIndex) const
{
  if (!KxSurfaceIntersector::IsValidIndex(node, fringeIndex, contourIndex)) return false;
  if (!GetFringeValues() || !m_pIsoValues) return false;
  return fringeIndex >= 0 && fringeIndex < GetFringeValues()->GetCount() &&
         fringeIndex < m_pIsoValues->GetCount();
}

// ============================================================================ plane

KxPlaneIntersector::KxPlaneIntersector(const KxCutPlane& definition,
                                       const KxFloatArray* fringeValues, int fringeMapping,
                                       const KxVectorArray* vectors,
                                       const KxFloatArray* contourValues, int contourMapping,
                                       const KxNodes* nodes, const KxBoundingBox* box)
    : KxSurfaceIntersector(definition.GetMapScalarResultID(), fringeValues, fringeMapping,
                           definition.GetMapVectorResultID(), vectors,
                           definition.GetContourResultID(), contourValues, contourMapping, nodes,
                           box),
      m_point(definition.GetPoint()),
      m_normal(definition.GetNormal()),
      m_fD(m_point.Dot(m_normal))
{}

KxPlaneIntersector::~KxPlaneIntersector() = default;

KxVector KxPlaneIntersector::GetNormal() const
{
  return m_normal;
}

bool KxPlaneIntersector::IsOriented() const
{
  return true;
}

int KxPlaneIntersector::GetIntersectorType() const
{
  return KX_INTERSECTOR_PLANE;
}

// Compares normal . x with the plane constant; the normal's length scales both sides, so it need
// not be 1. With normal (0, 0, 2) through (0, 0, 1) the constant is 2, and a node at z = 1.5 gives
// 3 and is above. An invalid node counts as below.
bool KxPlaneIntersector::IsNodeAbove(int node, int /*fringeIndex*/, int /*contourIndex*/) const
{
  return node >= 0 && node < GetNumNodes() && m_normal.Dot(GetCoordinate(node)) > m_fD;
}

void KxPlaneIntersector::ComputeEdgeIntersection(int nodeA, int nodeB, int fringeA, int fringeB,
                                                 int contourA, int contourB, KxVector* point,
                                                 float* fringeValue, KxVector* vector,
                                                 float* contourValue, KxVector* direction,
                                                 float* fraction) const
{
  const KxVector& a = GetCoordinate(nodeA);
  const KxVector& b = GetCoordinate(nodeB);
  float o = m_normal.Dot(b - a);
  // An edge parallel to the plane has no change along the normal; the tiny value avoids dividing
  // by zero.
  if (KxIsZero(o)) o = 1e-30f;
  // For that same plane, an edge from z = 0 to z = 4 gives t = (2 - 0) / 8 = 0.25, so the cut lies
  // at z = 1. The normal's length cancels out.
  const float t = (m_fD - m_normal.Dot(a)) / o;
  if (point) *point = a + (b - a) * t;
  if (fringeValue) *fringeValue = Interpolate(GetFringeValues(), fringeA, fringeB, t);
  if (contourValue) *contourValue = Interpolate(GetContourValues(), contourA, contourB, t);
  if (vector) *vector = InterpolateVector(nodeA, nodeB, t);
  // The same for each edge and with the length the definition gave it, unlike the iso-surface,
  // whose direction follows the edge.
  if (direction) *direction = m_normal;
  if (fraction) *fraction = t;
}
