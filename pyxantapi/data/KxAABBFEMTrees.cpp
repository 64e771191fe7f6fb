/*
 * Builds bounding-box tree leaves for the elements of one or several FEM parts and answers which
 * element holds a point. CreateLeaves sizes the leaf array first and then fills it through a loop
 * body that runs either under TBB or directly, with each element owning one slot. FindElement lets
 * the base tree collect the bottom nodes whose boxes hold the point, then runs the exact inside
 * test on their elements. The array and its count belong to the base tree, so a failed fill must
 * reset both.
 */
#include "KxAABBFEMTrees.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <atomic>
#include <new>

#include "KxAPISwitches.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxNodes.h"

namespace {

// TBB stops splitting a range once it has no more than this many elements, which keeps the cost of
// a task small against its work.
const int kLeafGrain = 100;

// The leaf box is the box of the element's stored node coordinates.
void SetElementBox(KxAABBTreeNodeLeaf* leaf, const KxDataFEMElements& elements,
                   const KxNodes* nodes, int element)
{
  KxBoundingBox box;
  box.Reset();
  if (nodes) elements.GetElementBoundingBox(element, *nodes, box);
  // An element without coordinates keeps the empty box: it holds no point and does not
  // grow its parents.
  if (box.IsValid()) leaf->m_box.Set(box);
  // The index counts within the part, so in a tree over several parts it identifies an element
  // only together with the leaf's part.
  leaf->m_iIndex = element;
}

// Drops the leaves made so far after a failure, so that a failed build keeps nothing.
void DropLeaves(KxAABBTreeNodeLeaf**& leaves, int& count)
{
  // A slot whose allocation failed is null, and deleting null does nothing, so holes need no test.
  // The parameters are references so that the tree's own pointer and count are reset and the freed
  // leaves cannot be reached again.
  for (int i = 0; i < count; i++) delete leaves[i];
  delete[] leaves;
  leaves = nullptr;
  count = 0;
}

// Tests the elements of one bottom node in order (a group's indices are ascending).
bool FindInNode(const KxAABBTreeNode* node, const KxVector& p, const KxDataFEMElements& elements,
                const KxNodes& nodes, int* element)
{
  // The node type decides which cast is valid, so it has to be tested before the node is read as a
  // leaf or a group.
  if (node->m_iType == KxAABBTreeNode::kLeaf) {
    const int e = static_cast<const KxAABBTreeNodeLeaf*>(node)->m_iIndex;
    if (!elements.IsPointInElement(e, p, nodes, nullptr)) return false;
    *element = e;
    return true;
  }
  if (node->m_iType == KxAABBTreeNode::kLeafGroup) {
    const KxIntArray& indices = static_cast<const KxAABBTreeNodeLeafGroup*>(node)->m_aiIndices;
    for (int k = 0; k < indices.GetCount(); k++) {
      if (elements.IsPointInElement(indices[k], p, nodes, nullptr)) {
        *element = indices[k];
        return true;
      }
    }
  }
  // Reached when a group has no element around the point, or when the node is neither a leaf nor a
  // group.
  return false;
}

}  // namespace

// Makes the leaves of one part's elements 0..n-1 at leaves[offset + i]. Each iteration
// writes only its own slot; a leaf that cannot be allocated sets the shared flag.
class KxTBBCreatePartBBLeaves {
 public:
  KxAABBFEMPartElementsTree* tree;
  KxAABBTreeNodeLeaf** leaves;
  const KxDataFEMElements* elements;
  const KxNodes* nodes;
  // The flag is shared by pointer because TBB copies the body for its tasks; a flag held by value
  // would not carry a failure back to CreateLeaves.
  std::atomic<bool>* failed;

  void operator()(const tbb::blocked_range<int>& r) const
  {
    for (int i = r.begin(); i < r.end(); i++) {
      KxAABBTreeNodeLeaf* leaf = tree->AllocateLeaf();
      leaves[i] = leaf;
      if (!leaf) {
        failed->store(true);
        // The loop goes on after a failure; CreateLeaves looks at the flag once all iterations are
        // done and then drops everything.
        continue;
      }
      SetElementBox(leaf, *elements, nodes, i);
    }
  }
};

// Does the same for one part of a tree over several parts: the part's leaves start at offset in
// the common array, and each leaf also records its part.
class KxTBBCreateBBLeaves {
 public:
  KxAABBFEMElementsTree* tree;
  int offset;
  KxAABBTreeNodeLeaf** leaves;
  const KxDataFEMElements* elements;
  const KxNodes* nodes;
  KxDataFEMPart* part;
  std::atomic<bool>* failed;

  void operator()(const tbb::blocked_range<int>& r) const
  {
    for (int i = r.begin(); i < r.end(); i++) {
      KxAABBFEMElementLeaf* leaf = tree->AllocateLeaf();
      leaves[offset + i] = leaf;
      if (!leaf) {
        failed->store(true);
        continue;
      }
      SetElementBox(leaf, *elements, nodes, i);
      leaf->m_pFEMPart = part;
    }
  }
};

// --- KxAABBFEMPartElementsTree ---------------------------------------------------------

KxAABBFEMPartElementsTree::KxAABBFEMPartElementsTree()
{
  SetClassName("KxAABBFEMPartElementsTree");
  SetUseLeafGroups(true);
  SetMaxLeafGroupSize(33);
}

KxAABBTreeNodeLeaf* KxAABBFEMPartElementsTree::AllocateLeaf()
{
  // The nothrow form reports lack of memory as null, which the loop body turns into the shared
  // flag instead of an exception crossing the parallel loop.
  return new (std::nothrow) KxAABBTreeNodeLeaf;
}

bool KxAABBFEMPartElementsTree::CreateLeaves()
{
  const KxDataFEMElements* elements = m_pFEMPart ? m_pFEMPart->GetElements() : nullptr;
  const int n = m_pFEMPart ? m_pFEMPart->GetNumElements() : 0;
  if (!elements || n <= 0) return true;
  const KxNodes* nodes = m_pFEMPart->GetNodes();

  m_ppLeaves = new (std::nothrow) KxAABBTreeNodeLeaf*[size_t(n)]();
  if (!m_ppLeaves) return SetAllocError(KX_LOC("KxAABBFEMPartElementsTree::CreateLeaves()"));
  // The count is set before the slots are filled, since DropLeaves relies on it to visit them all.
  m_iNumLeaves = n;

  std::atomic<bool> failed(false);
  KxTBBCreatePartBBLeaves body{this, m_ppLeaves, elements, nodes, &failed};
  if (KxAPIGetUseTBB())
    tbb::parallel_for(tbb::blocked_range<int>(0, n, kLeafGrain), body, tbb::auto_partitioner());
  else
    body(tbb::blocked_range<int>(0, n, kLeafGrain));
  if (failed.load()) {
    // A missing leaf would be a hole in the tree that the build cannot tell from a miss.
    DropLeaves(m_ppLeaves, m_iNumLeaves);
    return SetAllocError(KX_LOC("KxAABBFEMPartElementsTree::CreateLeaves()"));
  }
  return true;
}

bool KxAABBFEMPartElementsTree::FindElement(const KxVector& p, int* element) const
{
  if (!m_pRoot || !m_pFEMPart) return false;
  const KxDataFEMElements* elements = m_pFEMPart->GetElements();
  const KxNodes* nodes = m_pFEMPart->GetNodes();
  if (!elements || !nodes) return false;
  KxAABBTreeNodeArray found;
  FindLeaves(p, found);
  for (int i = 0; i < found.GetSize(); i++) {
    // Set only when FindInNode returns true, so it is not read otherwise.
    int hit;
    if (FindInNode(found[i], p, *elements, *nodes, &hit)) {
      if (element) *element = hit;
      return true;
    }
  }
  return false;
}

// --- KxAABBFEMElementsTree -------------------------------------------------------------

KxAABBFEMElementLeaf::~KxAABBFEMElementLeaf() = default;

KxAABBFEMElementsTree::KxAABBFEMElementsTree()
{
  SetClassName("KxAABBFEMElementsTree");
}

KxAABBFEMElementsTree::~KxAABBFEMElementsTree() = default;

void KxAABBFEMElementsTree::Clear()
{
  // The base class clears its tree first, then the part list is emptied. Parts have to be added
  // again before the next build, or it yields no leaves.
  KxAABBTree::Clear();
  m_apFEMParts.RemoveAll();
}

bool KxAABBFEMElementsTree::AddFEMPart(KxDataFEMPart* part)
{
  // A null part is not refused here; CreateLeaves skips null entries.
  return m_apFEMParts.Add(part) >= 0;
}

KxAABBFEMElementLeaf* KxAABBFEMElementsTree::AllocateLeaf()
{
  return new (std::nothrow) KxAABBFEMElementLeaf;
}

int KxAABBFEMElementsTree::GetNodeSize(const KxAABBTreeNode* node) const
{
  // Leaves of this tree carry a part pointer more than the base leaf, so the base class would
  // report too small a size for them.
  if (node->m_iType == KxAABBTreeNode::kLeaf) return int(sizeof(KxAABBFEMElementLeaf));
  return KxAABBTree::GetNodeSize(node);
}

bool KxAABBFEMElementsTree::CreateLeaves()
{
  const int numParts = m_apFEMParts.GetSize();
  int total = 0;
  for (int k = 0; k < numParts; k++)
    if (m_apFEMParts[k]) total += m_apFEMParts[k]->GetNumElements();
  if (total <= 0) return true;

  // The trailing parentheses zero the slots. After a failure the remaining parts are not visited,
  // and DropLeaves must find null in their slots, not garbage.
  m_ppLeaves = new (std::nothrow) KxAABBTreeNodeLeaf*[size_t(total)]();
  if (!m_ppLeaves) return SetAllocError(KX_LOC("KxAABBFEMElementsTree::CreateLeaves()"));
  m_iNumLeaves = total;

  std::atomic<bool> failed(false);
  // Parts are laid out one after another: with parts of 3 and 5 elements, total is 8, the first
  // fills slots 0 to 2 and the second, at offset 3, slots 3 to 7.
  int offset = 0;
  for (int k = 0; k < numParts && !failed.load(); k++) {
    KxDataFEMPart* part = m_apFEMParts[k];
    const KxDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (!elements) continue;
    const int n = part->GetNumElements();
    // A new body is made for each part because the offset, elements, nodes and owner change
    // together.
    KxTBBCreateBBLeaves body{this, offset, m_ppLeaves, elements, part->GetNodes(), part, &failed};
    if (KxAPIGetUseTBB())
      tbb::parallel_for(tbb::blocked_range<int>(0, n, kLeafGrain), body, tbb::auto_partitioner());
    else
      body(tbb::blocked_range<int>(0, n, kLeafGrain));
    offset += n;
  }
  if (failed.load()) {
    DropLeaves(m_ppLeaves, m_iNumLeaves);
    return SetAllocError(KX_LOC("KxAABBFEMElementsTree::CreateLeaves()"));
  }
  return true;
}

bool KxAABBFEMElementsTree::FindElement(const KxVector& p, int* element, KxDataFEMPart** part) const
{
  if (!m_pRoot) return false;
  KxAABBTreeNodeArray found;
  FindLeaves(p, found);
  for (int i = 0; i < found.GetSize(); i++) {
    // Leaf groups are off here; a group (from a caller who switched them on) has lost
    // the parts of its elements and is passed over.
    if (found[i]->m_iType != KxAABBTreeNode::kLeaf) continue;
    const KxAABBFEMElementLeaf* leaf = static_cast<const KxAABBFEMElementLeaf*>(found[i]);
    const KxDataFEMPart* owner = leaf->m_pFEMPart;
    const KxDataFEMElements* elements = owner ? owner->GetElements() : nullptr;
    const KxNodes* nodes = owner ? owner->GetNodes() : nullptr;
    if (!elements || !nodes) continue;
    // A box is larger than its element, so a point inside the box can still miss the element, and
    // the search goes on with the next leaf.
    if (!elements->IsPointInElement(leaf->m_iIndex, p, *nodes, nullptr)) continue;
    if (element) *element = leaf->m_iIndex;
    if (part) *part = leaf->m_pFEMPart;
    return true;
  }
  return false;
}
