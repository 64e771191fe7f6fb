// Interpolation stencils of the points a traverser recorded: what the point list knows
// about a point (its node, edge, polygons and elements) handed to the part's stencil
// routines, which own the weighting.
#include "KxDataInterface.h"
#include "KxIFSTraverser.h"
#include "KxPart.h"

// Gives point k's slice of the polygon list, from first up to but not including first + count; the
// same positions index the element list. A count of 0 passes the test, so a caller that reads
// entry first has to rule that out itself: with 12 polygons, first = 12 and count = 0 is accepted
// although there is no entry 12.
bool KxIFSTraverser::GetPointNeighbours(int k, int& first, int& count) const
{
  if (!m_pPart || k < 0 || k >= m_points.GetNumPoints()) return false;
  first = m_points.GetFirstNeighbours()[k];
  count = m_points.GetNeighbourCounts()[k];
  return first >= 0 && count >= 0 && first + count <= m_points.GetPolygons().GetCount();
}

int KxIFSTraverser::AddPointNodeStencil(int k, KxFEMQueryItemArray& items,
                                        KxFloatArray& weights) const
{
  if (!m_pPart || k < 0 || k >= m_points.GetNumPoints()) return 0;
  const int node = m_points.GetNodes()[k];
  return node < 0 ? 0 : m_pPart->AddNodeStencil(node, items, weights);
}

int KxIFSTraverser::AddPointEdgeStencil(int k, KxFEMQueryItemArray& items,
                                        KxFloatArray& weights) const
{
  if (!m_pPart || k < 0 || k >= m_points.GetNumPoints()) return 0;
  // The two end nodes of each point's edge lie side by side, so point 3 has them at entries 6 and
  // 7. A negative end means the point has no edge to interpolate along.
  const int a = m_points.GetEdgeNodes()[2 * k], b = m_points.GetEdgeNodes()[2 * k + 1];
  if (a < 0 || b < 0) return 0;
  return m_pPart->AddEdgeNodeStencil(a, b, m_points.GetPoints()[k], items, weights);
}

int KxIFSTraverser::AddPointPolygonStencil(int k, KxFEMQueryItemArray& items,
                                           KxFloatArray& weights) const
{
  int first, count;
  // Only the first neighbour polygon supplies the stencil, so an empty slice must stop here before
  // entry first is read.
  if (!GetPointNeighbours(k, first, count) || count == 0) return 0;
  return m_pPart->AddPolygonNodeStencil(m_points.GetPolygons()[first], m_points.GetPoints()[k],
                                        items, weights);
}

int KxIFSTraverser::AddPointElementNodeStencil(int k, KxFEMQueryItemArray& items,
                                               KxFloatArray& weights) const
{
  int first, count;
  if (!GetPointNeighbours(k, first, count)) return 0;
  const int node = m_points.GetNodes()[k];
  if (node < 0) return 0;
  // Passes a pointer into the element list itself, limited to this point's slice by count.
  return m_pPart->AddElementNodeStencil(node, m_points.GetElements().GetData() + first, count,
                                        items, weights);
}

int KxIFSTraverser::AddPointEdgeElementNodeStencil(int k, KxFEMQueryItemArray& items,
                                                   KxFloatArray& weights) const
{
  int first, count;
  if (!GetPointNeighbours(k, first, count)) return 0;
  const int a = m_points.GetEdgeNodes()[2 * k], b = m_points.GetEdgeNodes()[2 * k + 1];
  if (a < 0 || b < 0) return 0;
  const int* elements = m_points.GetElements().GetData() + first;
  // Both edge ends get the same list, the elements recorded for the point.
  return m_pPart->AddEdgeElementNodeStencil(a, b, elements, count, elements, count,
                                            m_points.GetPoints()[k], items, weights);
}

int KxIFSTraverser::AddPointPolygonElementNodeStencil(int k, KxFEMQueryItemArray& items,
                                                      KxFloatArray& weights) const
{
  int first, count;
  if (!GetPointNeighbours(k, first, count) || count == 0) return 0;
  return m_pPart->AddPolygonElementNodeStencil(m_points.GetPolygons()[first],
                                               m_points.GetPoints()[k], items, weights);
}

int KxIFSTraverser::AddPointElementStencil(int k, KxFEMQueryItemArray& items,
                                           KxFloatArray& weights) const
{
  int first, count;
  if (!GetPointNeighbours(k, first, count)) return 0;
  const KxIntArray& polygons = m_points.GetPolygons();
  const KxIntArray& elements = m_points.GetElements();
  // The lists may already hold entries of earlier stencils, whose weights must stay as they are;
  // the reweighting below starts here.
  const int start = weights.GetCount();
  int added = 0;
  for (int i = first; i < first + count; i++) {
    bool repeated = false;
    // Several neighbour polygons can belong to one element, which must count once. For elements 7,
    // 7, 9 the second polygon is passed over; if the other two add one entry each, both weights
    // become 0.5.
    for (int j = first; j < i && !repeated; j++) repeated = elements[j] == elements[i];
    if (!repeated) added += m_pPart->AddElementStencil(polygons[i], items, weights);
  }
  // Each distinct element has the same share of the point.
  for (int i = start; i < weights.GetCount(); i++) weights[i] = 1.0f / float(added);
  return added;
}
