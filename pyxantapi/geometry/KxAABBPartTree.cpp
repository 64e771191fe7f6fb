/*
 * Builds one search leaf for each polygon of the added face sets, then tests or lists those
 * polygons by leaf. AddIFS collects face sets and node sets in two parallel lists, and
 * CreateLeaves walks them to make the leaves, so inputs have to be added before it runs. A leaf
 * keeps only pointers, a polygon index and a box; the contact tests and corner listings read the
 * corners back through Polygon on each call. Moved nodes therefore show in the triangles at once,
 * while the boxes keep the state of the build.
 */
#include "KxAABBPartTree.h"

#include <new>
#include <vector>

#include "KxBoundingBox.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxTriangleTests.h"

namespace {

// The corners of one leaf's polygon: count is 0 when the polygon cannot be read.
struct Polygon {
  // The pointers are borrowed and nothing here frees them, so a Polygon is used only as a local
  // within one call.
  const int* nodes = nullptr;
  int count = 0;
  const KxVector* points = nullptr;
  int numPoints = 0;

  explicit Polygon(const KxAABBTreeNodeLeaf* leaf)
  {
    // The cast is unchecked: the leaf must come from AllocateLeaf. A null leaf stays null and is
    // caught by the next test.
    const KxAABBIFSLeaf* l = static_cast<const KxAABBIFSLeaf*>(leaf);
    // Each early return leaves count at 0, so the callers' loops simply do nothing.
    if (!l || !l->m_pIFS || !l->m_pNodes || !l->m_pNodes->GetCoordinates()) return;
    if (l->m_iIndex < 0 || l->m_iIndex >= l->m_pIFS->GetNumPolygons()) return;
    nodes = l->m_pIFS->GetPolygonNodes(l->m_iIndex);
    count = l->m_pIFS->GetPolygonNodeCount(l->m_iIndex);
    points = l->m_pNodes->GetCoordinates()->GetData();
    // One corner index outside this range drops the whole polygon; setting count to 0 in the loop
    // below also ends that loop.
    numPoints = l->m_pNodes->GetCoordinates()->GetCount();
    // A corner outside the node set makes the polygon unreadable.
    for (int k = 0; k < count; k++)
      if (nodes[k] < 0 || nodes[k] >= numPoints) count = 0;
  }
  // The fan triangles (0, k, k + 1); none below three corners.
  int NumTriangles() const { return count >= 3 ? count - 2 : 0; }
  // t must lie in 0..NumTriangles() - 1 and is not checked. A quadrilateral gives (0, 1, 2) for t
  // = 0 and (0, 2, 3) for t = 1. The corners are copied out before the transform, so the stored
  // coordinates stay as they are; a null m leaves them in their own space.
  void Triangle(int t, const KxMatrix4* m, KxVector out[3]) const
  {
    out[0] = points[nodes[0]];
    out[1] = points[nodes[t + 1]];
    out[2] = points[nodes[t + 2]];
    if (m)
      for (int i = 0; i < 3; i++) out[i].Transform(*m);
  }
};

}  // namespace

KxAABBIFSLeaf::~KxAABBIFSLeaf() = default;

KxAABBPartTree::KxAABBPartTree(int mode) : m_iMode(mode)
{
  SetClassName("KxAABBPartTree");
}

KxAABBPartTree::~KxAABBPartTree() = default;

// Both lists are emptied together to stay in step. With no inputs left, CreateLeaves succeeds
// without making a leaf.
void KxAABBPartTree::Clear()
{
  KxAABBTree::Clear();
  m_apIFS.RemoveAll();
  m_apNodes.RemoveAll();
}

// Only records the pair; no leaf is made here. A pair added twice is kept twice and gets two sets
// of leaves.
bool KxAABBPartTree::AddIFS(KxIFS* ifs, KxNodes* nodes)
{
  if (m_iMode != kFaceSets || !ifs || !nodes) return false;
  if (m_apIFS.Add(ifs) < 0) return false;
  if (m_apNodes.Add(nodes) < 0) {
    // Keep the lists in step: entry f of one belongs to entry f of the other.
    m_apIFS.RemoveAt(m_apIFS.GetSize() - 1);
    return false;
  }
  return true;
}

// CreateLeaves gets its leaves here, so a derived tree can supply a larger leaf type. Null means
// out of memory.
KxAABBIFSLeaf* KxAABBPartTree::AllocateLeaf()
{
  return new (std::nothrow) KxAABBIFSLeaf;
}

bool KxAABBPartTree::CreateLeaves()
{
  const int numInputs = m_apIFS.GetSize();
  int total = 0;
  for (int f = 0; f < numInputs; f++) total += m_apIFS[f]->GetNumPolygons();
  if (total <= 0) return true;

  m_ppLeaves = new (std::nothrow) KxAABBTreeNodeLeaf*[size_t(total)]();
  if (!m_ppLeaves) return SetAllocError(KX_LOC("KxAABBPartTree::CreateLeaves()"));
  m_iNumLeaves = total;
  int next = 0;
  for (int f = 0; f < numInputs; f++) {
    KxIFS* ifs = m_apIFS[f];
    KxNodes* nodes = m_apNodes[f];
    for (int k = 0; k < ifs->GetNumPolygons(); k++) {
      KxAABBIFSLeaf* leaf = AllocateLeaf();
      if (!leaf) {
        // next counts the leaves stored so far: if the fourth allocation fails, it is 3 and slots
        // 0 to 2 are freed.
        for (int i = 0; i < next; i++) delete m_ppLeaves[i];
        delete[] m_ppLeaves;
        m_ppLeaves = nullptr;
        m_iNumLeaves = 0;
        return SetAllocError(KX_LOC("KxAABBPartTree::CreateLeaves()"));
      }
      m_ppLeaves[next++] = leaf;
      KxBoundingBox box;
      box.Reset();
      ifs->AddPolygonToBoundingBox(k, *nodes, box);
      if (box.IsValid()) leaf->m_box.Set(box);  // a polygon without corners stays empty
      leaf->m_pIFS = ifs;
      leaf->m_pNodes = nodes;
      // The index counts within its own face set, not within the tree. With sets of 4 and 3
      // polygons, leaf 5 holds index 1 of the second set.
      leaf->m_iIndex = k;
    }
  }
  return true;
}

bool KxAABBPartTree::TestLeafLeaf(KxAABBTreeNodeLeaf* a, KxAABBTreeNodeLeaf* b,
                                  const KxMatrix4& bToA, KxVectorArray* segments)
{
  const Polygon pa(a), pb(b);
  // Pairs in the order (A0, B0), (A1, B0), (A0, B1), (A1, B1), ...
  for (int tb = 0; tb < pb.NumTriangles(); tb++) {
    KxVector B[3];
    // B is carried into A's space once per triangle, outside the inner loop. Segment ends are
    // therefore in A's space too, and the first meeting pair ends the search, so a call adds at
    // most one segment.
    pb.Triangle(tb, &bToA, B);
    for (int ta = 0; ta < pa.NumTriangles(); ta++) {
      KxVector A[3];
      pa.Triangle(ta, nullptr, A);
      if (segments) {
        KxVector start, end;
        if (KxTrianglesIntersectionSegment(A[0], A[1], A[2], B[0], B[1], B[2], start, end)) {
          segments->Add(start);
          segments->Add(end);
          return true;
        }
      } else if (KxTrianglesOverlap(A[0], A[1], A[2], B[0], B[1], B[2])) {
        return true;
      }
    }
  }
  return false;
}

bool KxAABBPartTree::TestBoxLeaf(const KxAABB& box, KxAABBTreeNodeLeaf* leaf,
                                 const KxMatrix4& leafToBox)
{
  const Polygon polygon(leaf);
  const float centre[3] = {box.m_center.x, box.m_center.y, box.m_center.z};
  for (int t = 0; t < polygon.NumTriangles(); t++) {
    KxVector T[3];
    // The triangle is moved into the box's space, where the box is aligned with the axes and a
    // centre with half sizes describes it.
    polygon.Triangle(t, &leafToBox, T);
    if (KxTriangleOverlapsBox(centre, box.m_halfSize, T[0], T[1], T[2])) return true;
  }
  return false;
}

void KxAABBPartTree::RemoveDuplicateLeaves(KxAABBTreeNodeArray& leaves)
{
  for (int i = 0; i < leaves.GetSize(); i++) {
    const KxAABBIFSLeaf* first = static_cast<const KxAABBIFSLeaf*>(leaves[i]);
    if (!first) continue;
    // Walking from the end means a removal shifts only entries that were already compared; going
    // forward would skip the one after it.
    for (int k = leaves.GetSize() - 1; k > i; k--) {
      const KxAABBIFSLeaf* other = static_cast<const KxAABBIFSLeaf*>(leaves[k]);
      if (other && other->m_iIndex == first->m_iIndex && other->m_pIFS == first->m_pIFS)
        leaves.RemoveAt(k);
    }
  }
}

bool KxAABBPartTree::GetLeafPolygons(const KxAABBTreeNodeArray* leaves, KxVectorArray& points,
                                     KxIntArray& starts) const
{
  std::vector<const KxAABBTreeNodeLeaf*> list;
  if (leaves) {
    // The caller's array is const and RemoveDuplicateLeaves edits its argument, so a copy is
    // thinned out.
    KxAABBTreeNodeArray copy;
    for (int i = 0; i < leaves->GetSize(); i++) copy.Add((*leaves)[i]);
    RemoveDuplicateLeaves(copy);
    for (int i = 0; i < copy.GetSize(); i++)
      if (copy[i] && copy[i]->m_iType == KxAABBTreeNode::kLeaf)
        list.push_back(static_cast<const KxAABBTreeNodeLeaf*>(copy[i]));
  } else {
    for (int i = 0; i < m_iNumLeaves; i++)
      if (m_ppLeaves[i]) list.push_back(m_ppLeaves[i]);
  }
  for (const KxAABBTreeNodeLeaf* leaf : list) {
    const Polygon polygon(leaf);
    // An entry is added even for an unreadable polygon, which then has no corners. A triangle
    // followed by a quadrilateral, with points empty at first, gives starts 0 and 3; a polygon
    // ends where the next one starts.
    starts.Add(points.GetCount());
    for (int k = 0; k < polygon.count; k++) points.Add(polygon.points[polygon.nodes[k]]);
  }
  return true;
}

bool KxAABBPartTree::GetLeafVertices(const KxAABBTreeNodeArray& leaves, KxVectorArray& points) const
{
  std::vector<std::pair<const KxNodes*, int>> met;
  for (int i = 0; i < leaves.GetSize(); i++) {
    if (!leaves[i] || leaves[i]->m_iType != KxAABBTreeNode::kLeaf) continue;
    const KxAABBIFSLeaf* leaf = static_cast<const KxAABBIFSLeaf*>(leaves[i]);
    const Polygon polygon(leaf);
    for (int k = 0; k < polygon.count; k++) {
      // Node numbers repeat between node sets, so the set is part of the key. Two nodes at the
      // same position still count as two corners.
      const std::pair<const KxNodes*, int> key(leaf->m_pNodes, polygon.nodes[k]);
      bool seen = false;
      for (const auto& m : met) seen = seen || m == key;
      if (seen) continue;
      met.push_back(key);
      points.Add(polygon.points[polygon.nodes[k]]);
    }
  }
  return true;
}
