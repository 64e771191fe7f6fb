// Translations between the numberings a display part deals in: polygons of its face
// set, elements (and element surfaces and element nodes) of its FEM part, part nodes,
// and the compact numbering of the nodes that shown polygons use. Exporters, labels,
// picking and highlights all need them. Unless every polygon is asked for, a mapping
// follows what is drawn: polygons hidden under the part's hide mask are left out.
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxGeometryMath.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"

namespace {

// Builds index tables and answers single lookups between polygons, elements and nodes. The table
// methods filter polygons through KxpmCounted; the element tables then go through
// kxpm_WalkPolygons, which fixes the order of their entries, while the node tables start from the
// marks of GetUsedNodes. Entries are therefore positions in the filtered order and not polygon
// indices, so tables meant to be used together need the same arguments. Lookups answer -1 for what
// cannot be found. A table method with no geometry or elements to work on returns true, since only
// failed allocations are reported as errors.
const char* const kxpm_File = "KxOPart";

// The hide mask of the drawing: the fringe-hidden bit only counts while fringe colours
// are drawn.
unsigned char kxpm_HideMask(const KxPart& part)
{
  // A part without attributes is treated as one drawn without fringe colours.
  const KxFrameSetPartAttributes* attributes = part.GetAttributes();
  return attributes && attributes->GetDrawFringeColors() ? KX_POLYGON_HIDE_MASK_FRINGES
                                                         : KX_POLYGON_HIDE_MASK;
}

// Whether polygon p takes part in a mapping.
struct KxpmCounted {
  // The flags are held by reference, so this object must not outlive the part or a change of its
  // flags.
  const KxUbyteArray& flags;
  unsigned char mask;
  bool all;
  // A polygon without a flag entry counts as shown, so an empty flag array hides nothing.
  bool operator()(int p) const { return all || p >= flags.GetCount() || (flags[p] & mask) == 0; }
};

KxpmCounted kxpm_Counted(const KxPart& part, bool all)
{
  return KxpmCounted{part.GetPolygonFlags(), kxpm_HideMask(part), all};
}

KxDataFEMElements* kxpm_Elements(const KxPart& part)
{
  return part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr;
}

// The position of node among the element's nodes (first occurrence), -1 when absent.
int kxpm_LocalNode(const KxDataFEMElements& elements, int element, int node)
{
  // The range check lets callers pass the -1 of a polygon without an element straight through.
  if (element < 0 || element >= elements.GetNumElements()) return -1;
  const int* nodes = elements.GetElementNodes(element);
  const int n = elements.GetNumElementNodes(element);
  for (int j = 0; j < n; j++)
    if (nodes[j] == node) return j;
  return -1;
}

// Calls take(p) for the counted polygons in export order: with trianglesAndQuadsLast
// first every polygon that is neither a triangle nor a quadrilateral, then the
// triangles, then the quadrilaterals, each pass in polygon order.
template <class Take>
void kxpm_WalkPolygons(const KxPartIFS& ifs, const KxpmCounted& counted, bool trianglesAndQuadsLast,
                       Take take)
{
  // Polygons of 3, 5, 4 and 3 nodes are taken as 0, 1, 2, 3 in plain order, and as 1, 0, 3, 2 with
  // triangles and quadrilaterals last.
  const int numPolygons = ifs.GetNumPolygons();
  for (int p = 0; p < numPolygons; p++) {
    if (!counted(p)) continue;
    const int n = ifs.GetPolygonNodeCount(p);
    if (trianglesAndQuadsLast && (n == 3 || n == 4)) continue;
    take(p);
  }
  if (!trianglesAndQuadsLast) return;
  for (int size = 3; size <= 4; size++)
    for (int p = 0; p < numPolygons; p++)
      if (counted(p) && ifs.GetPolygonNodeCount(p) == size) take(p);
}

}  // namespace

bool KxPart::GetUsedNodes(KxIntArray& out, bool edgeNodesOnly, bool allPolygons) const
{
  const int numNodes = m_pDisplayNodes ? m_pDisplayNodes->GetNumNodes() : 0;
  if (!m_pPartIFS || numNodes <= 0) return true;
  if (!out.Alloc(numNodes, -1, true))
    return KxReportAllocError("KxPart::GetUsedNodes()", kxpm_File, __LINE__);
  // out has one entry per part node: -1 for unused, 1 for used. The renumbering in
  // GetPartNodeToPolygonNodeMapping relies on used entries being non-negative.
  out.SetAll(-1);
  const KxpmCounted counted = kxpm_Counted(*this, allPolygons);
  const KxIntArray* connects = m_pPartIFS->GetConnects();
  const unsigned char* edgeTypes = edgeNodesOnly ? m_pPartIFS->GetEdgeTypes() : nullptr;
  if (!connects || (edgeNodesOnly && !edgeTypes)) return true;
  const int numConnects = connects->GetCount();
  auto mark = [&](int position) {
    // Positions and nodes out of range are passed over, so damaged connects cannot write outside
    // out.
    if (position < 0 || position >= numConnects) return;
    const int node = (*connects)[position];
    if (node >= 0 && node < numNodes) out[node] = 1;
  };
  int position = 0;
  for (int p = 0; p < m_pPartIFS->GetNumPolygons(); p++) {
    const int n = m_pPartIFS->GetPolygonNodeCount(p);
    const int start = position;
    // The position advances for every polygon, so a hidden polygon never shifts what
    // the following ones mark.
    position += n;
    if (!counted(p) || n < 1 || start + n > numConnects) continue;
    if (!edgeNodesOnly) {
      for (int k = start; k < start + n; k++) mark(k);
      continue;
    }
    // A single node has no edge to a neighbour, so its own byte decides.
    if (n == 1) {
      if (edgeTypes[start] & 2) mark(start);
      continue;
    }
    // Each marked edge marks both of its ends. For nodes 5, 6, 8 with the bit only in the second
    // byte, 6 and 8 are marked and 5 is not, unless another polygon marks it.
    for (int k = start; k < start + n - 1; k++)
      if (edgeTypes[k] & 2) {
        mark(k);
        mark(k + 1);
      }
    // The last byte stands for the closing edge, whose second end is the polygon's first node.
    if (edgeTypes[start + n - 1] & 2) {
      mark(start + n - 1);
      mark(start);
    }
  }
  return true;
}

bool KxPart::GetPartNodeToPolygonNodeMapping(KxIntArray& out, bool edgeNodesOnly) const
{
  if (!GetUsedNodes(out, edgeNodesOnly, false))
    return KxReportAllocError("KxPart::GetPartNodeToPolygonNodeMapping()", kxpm_File, __LINE__);
  int next = 0;
  // Marks are replaced in place by consecutive numbers: 1, -1, 1, 1 becomes 0, -1, 1, 2. Numbers
  // follow part node order, not the order in which polygons use the nodes.
  for (int i = 0; i < out.GetCount(); i++)
    if (out[i] >= 0) out[i] = next++;
  return true;
}

bool KxPart::GetPolygonNodeToPartNodeMapping(KxIntArray& out, bool edgeNodesOnly,
                                             bool allPolygons) const
{
  out.Free();
  KxIntArray used;
  if (!GetUsedNodes(used, edgeNodesOnly, allPolygons))
    return KxReportAllocError("KxPart::GetPolygonNodeToPartNodeMapping()", kxpm_File, __LINE__);
  int count = 0;
  // Counting first gives the exact size to allocate. For marks 1, -1, 1, 1 the result is 0, 2, 3,
  // the inverse of GetPartNodeToPolygonNodeMapping when edgeNodesOnly matches and allPolygons is
  // false.
  for (int i = 0; i < used.GetCount(); i++)
    if (used[i] >= 0) count++;
  if (count == 0) return true;
  if (!out.Alloc(count))
    return KxReportAllocError("KxPart::GetPolygonNodeToPartNodeMapping()", kxpm_File, __LINE__);
  for (int i = 0; i < used.GetCount(); i++)
    if (used[i] >= 0) out.Add(i);
  return true;
}

bool KxPart::GetPolygonToElementMapping(KxIntArray& out, bool trianglesAndQuadsLast,
                                        bool allPolygons) const
{
  if (!kxpm_Elements(*this) || !m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0) return true;
  // Room for every polygon is enough, since the walk takes each at most once; hidden ones just
  // leave the table shorter.
  if (!out.Alloc(m_pPartIFS->GetNumPolygons()))
    return KxReportAllocError("KxPart::GetPolygonToElementMapping()", kxpm_File, __LINE__);
  const KxPartIFS& ifs = *m_pPartIFS;
  kxpm_WalkPolygons(ifs, kxpm_Counted(*this, allPolygons), trianglesAndQuadsLast,
                    [&](int p) { out.Add(ifs.GetPolygonElement(p)); });
  return true;
}

bool KxPart::GetPolygonToElementSurfaceMapping(KxIntArray& out, bool allPolygons) const
{
  const KxDataFEMElements* elements = kxpm_Elements(*this);
  if (!elements || !m_pPartIFS || m_pPartIFS->GetNumPolygons() <= 0) return true;
  if (!out.Alloc(m_pPartIFS->GetNumPolygons()))
    return KxReportAllocError("KxPart::GetPolygonToElementSurfaceMapping()", kxpm_File, __LINE__);
  const KxPartIFS& ifs = *m_pPartIFS;
  kxpm_WalkPolygons(ifs, kxpm_Counted(*this, allPolygons), false, [&](int p) {
    const int element = ifs.GetPolygonElement(p);
    // A polygon without a valid element still gets an entry, -1, so later entries keep their
    // places. With a surface start of 12, face 2 of the element gives 14.
    const bool known = element >= 0 && element < elements->GetNumElements();
    out.Add(known ? elements->GetElementSurfaceStartIndex(element) + ifs.GetPolygonFace(p) : -1);
  });
  return true;
}

bool KxPart::GetPolygonNodeToElementNodeMapping(KxIntArray& out, bool trianglesAndQuadsLast,
                                                bool allPolygons) const
{
  const KxDataFEMElements* elements = kxpm_Elements(*this);
  const KxIntArray* connects = m_pPartIFS ? m_pPartIFS->GetConnects() : nullptr;
  if (!elements || !connects || connects->GetCount() <= 0) return true;
  if (!out.Alloc(connects->GetCount()))
    return KxReportAllocError("KxPart::GetPolygonNodeToElementNodeMapping()", kxpm_File, __LINE__);
  const KxPartIFS& ifs = *m_pPartIFS;
  kxpm_WalkPolygons(ifs, kxpm_Counted(*this, allPolygons), trianglesAndQuadsLast, [&](int p) {
    const int element = ifs.GetPolygonElement(p);
    const int* nodes = ifs.GetPolygonNodes(p);
    const int n = ifs.GetPolygonNodeCount(p);
    // Each corner adds one entry, the element's start plus the node's place in it: start 20 and
    // place 3 give 23. A corner whose node is not in the element adds -1, which keeps the entries
    // in step with the corners.
    for (int k = 0; nodes && k < n; k++) {
      const int j = kxpm_LocalNode(*elements, element, nodes[k]);
      out.Add(j < 0 ? -1 : elements->GetElementStart(element) + j);
    }
  });
  return true;
}

int KxPart::FindElementIndex(int elementID) const
{
  const KxDataFEMElements* elements = kxpm_Elements(*this);
  const KxIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
  return ids ? ids->Find(elementID) : -1;
}

int KxPart::GetElementID(int element, bool indexFallback) const
{
  const KxDataFEMElements* elements = kxpm_Elements(*this);
  if (!elements) return -1;
  const KxIntArray* ids = elements->GetUserIDs();
  // The fallback numbers elements from 1, so index 0 gives 1, and the index is not checked against
  // the element count. It applies only if there is no ID array at all; an index outside an
  // existing array gives -1.
  if (!ids) return indexFallback ? element + 1 : -1;
  return element >= 0 && element < ids->GetCount() ? (*ids)[element] : -1;
}

int KxPart::GetPolygonElement(int polygon) const
{
  if (!m_pPartIFS || !m_pPartIFS->GetPolygonToElementArray()) return -1;
  if (polygon < 0 || polygon >= m_pPartIFS->GetNumPolygons()) return -1;
  return m_pPartIFS->GetPolygonElement(polygon);
}

int KxPart::GetPolygonNodeElementNode(int polygon, int localNode) const
{
  const KxDataFEMElements* elements = kxpm_Elements(*this);
  const int element = GetPolygonElement(polygon);
  // A non-negative element also proves that the face set exists and the polygon is in range, which
  // the lines below depend on.
  if (!elements || element < 0) return -1;
  if (localNode < 0 || localNode >= m_pPartIFS->GetPolygonNodeCount(polygon)) return -1;
  const int* nodes = m_pPartIFS->GetPolygonNodes(polygon);
  const int j = nodes ? kxpm_LocalNode(*elements, element, nodes[localNode]) : -1;
  return j < 0 ? -1 : elements->GetElementStart(element) + j;
}

int KxPart::GetElementPolygons(int element, KxIntArray& out) const
{
  out.Free();
  const KxIntArray* map = m_pPartIFS ? m_pPartIFS->GetPolygonToElementArray() : nullptr;
  if (!map) return 0;
  // Each search resumes one past the last match, so polygons are listed in ascending order. If an
  // entry cannot be added, the list stops there and the count covers what was stored.
  for (int p = map->Find(element); p >= 0; p = map->Find(element, p + 1))
    if (!out.Add(p)) break;
  return out.GetCount();
}

int KxPart::FindNodeIndex(int nodeID) const
{
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  if (!current) return -1;
  // The current nodes are searched first, then the undeformed ones. The second search also runs
  // when the current nodes have IDs but not this one, whereas GetNodeID changes over only when the
  // ID array is missing.
  const KxDisplayNodes* candidates[2] = {current, m_pDisplayNodes};
  for (const KxDisplayNodes* nodes : candidates) {
    const KxNodes* data = nodes ? nodes->GetNodes() : nullptr;
    const KxIntArray* ids = data ? data->GetIDArray() : nullptr;
    const int index = ids ? ids->Find(nodeID) : -1;
    if (index >= 0) return index;
  }
  return -1;
}

int KxPart::GetNodeID(int node, bool indexFallback) const
{
  const KxDisplayNodes* current = GetCurrentDisplayNodes(nullptr);
  const KxIntArray* ids =
      current && current->GetNodes() ? current->GetNodes()->GetIDArray() : nullptr;
  // Displaced nodes are often made without IDs: the undeformed nodes have them.
  if (!ids && m_pDisplayNodes && m_pDisplayNodes->GetNodes())
    ids = m_pDisplayNodes->GetNodes()->GetIDArray();
  // As in GetElementID, the fallback counts from 1 and applies only when neither set of nodes has
  // IDs.
  if (!ids) return indexFallback ? node + 1 : -1;
  return node >= 0 && node < ids->GetCount() ? (*ids)[node] : -1;
}

bool KxPart::RemoveDuplicatedNodes()
{
  KxIntArray* connects = m_pPartIFS ? m_pPartIFS->GetConnects() : nullptr;
  const KxVectorArray* coordinates = m_pDisplayNodes ? m_pDisplayNodes->GetCoordinates() : nullptr;
  if (!connects || !coordinates) return false;
  // Duplicates are judged by the undeformed coordinates, which are passed read-only: only the
  // connects can be rewritten, so the node count and the node indices stay as they are.
  return KxRemoveDuplicatedNodes(connects->GetData(), connects->GetCount(), coordinates->GetData(),
                                 coordinates->GetCount());
}
