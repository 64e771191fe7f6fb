// The queries over a built KxAABBTree: the point descent and the tree-against-tree
// descents. Every descent skips null children, so a tree whose build failed half-way
// (the sequential split leaves its nodes in place) is read as far as it goes.
#include "KxOBBTree.h"

#include "KxMatrix4.h"

namespace {

void CollectLeaves(const KxAABBTreeNode* node, const KxVector& p, KxAABBTreeNodeArray& out)
{
  while (node && node->m_iType == KxAABBTreeNode::kInternal) {
    const KxAABBTreeNodeInternal* internal = static_cast<const KxAABBTreeNodeInternal*>(node);
    if (internal->m_pLeft && internal->m_pLeft->m_box.Contains(p))
      CollectLeaves(internal->m_pLeft, p, out);
    node = internal->m_pRight;
    if (!node || !node->m_box.Contains(p)) return;
  }
  // A failed append is reported by the array; the descent goes on.
  if (node) out.Add(const_cast<KxAABBTreeNode*>(node));
}

KxAABBTreeNodeLeaf* AsLeaf(KxAABBTreeNode* node)
{
  return node && node->m_iType == KxAABBTreeNode::kLeaf ? static_cast<KxAABBTreeNodeLeaf*>(node)
                                                        : nullptr;
}

}  // namespace

bool KxAABBTree::FindLeaves(const KxVector& p, KxAABBTreeNodeArray& out) const
{
  if (!m_pRoot) return false;
  if (m_pRoot->m_box.Contains(p)) CollectLeaves(m_pRoot, p, out);
  return out.GetSize() > 0;
}

bool KxAABBTree::TestBoxes(const KxAABB& a, const KxAABB& b, const KxMatrix4& bToA)
{
  m_iNumBoxBoxTests++;
  return a.OverlapsTransformed(b, bToA);
}

// The simultaneous descent of this tree (A) and the other (B). With `collect` every
// meeting leaf pair is appended and both children of a split node are visited; without
// it the descent stops at the first pair.
struct KxAABBTree::PairQuery {
  KxAABBTree& tree;
  const KxMatrix4& bToA;
  const KxMatrix4& aToB;
  KxAABBTreeNodeArray* thisLeaves;  // null: stop at the first pair
  KxAABBTreeNodeArray* otherLeaves;

  bool Test(KxAABBTreeNode* a, KxAABBTreeNode* b)
  {
    if (!a || !b) return false;
    tree.m_iNumBoxBoxTests++;
    if (!a->m_box.OverlapsTransformed(b->m_box, bToA)) return false;
    KxAABBTreeNodeLeaf* leafA = AsLeaf(a);
    KxAABBTreeNodeLeaf* leafB = AsLeaf(b);
    if (leafA && leafB) {
      tree.m_iNumLeafLeafTests++;
      if (!tree.TestLeafLeaf(leafA, leafB, bToA, nullptr)) return false;
      if (thisLeaves) {
        thisLeaves->Add(a);
        otherLeaves->Add(b);
      }
      return true;
    }
    if (leafB) {
      tree.m_iNumBoxLeafTests++;
      if (!tree.TestBoxLeaf(a->m_box, leafB, bToA)) return false;
      return Split(a, b, true);
    }
    if (leafA) {
      tree.m_iNumBoxLeafTests++;
      if (!tree.TestBoxLeaf(b->m_box, leafA, aToB)) return false;
      return Split(a, b, false);
    }
    // Split the node with the larger largest half extent; ties split this tree's node.
    if (b->m_box.GetMaxHalfExtent() > a->m_box.GetMaxHalfExtent()) return Split(a, b, false);
    return Split(a, b, true);
  }

  // Pairs both children of one node (a's with splitA, else b's) with the other node.
  bool Split(KxAABBTreeNode* a, KxAABBTreeNode* b, bool splitA)
  {
    KxAABBTreeNode* node = splitA ? a : b;
    if (node->m_iType != KxAABBTreeNode::kInternal) return false;
    KxAABBTreeNodeInternal* internal = static_cast<KxAABBTreeNodeInternal*>(node);
    auto pair = [&](KxAABBTreeNode* child) { return splitA ? Test(child, b) : Test(a, child); };
    if (!thisLeaves) return pair(internal->m_pLeft) || pair(internal->m_pRight);
    bool left = pair(internal->m_pLeft);
    bool right = pair(internal->m_pRight);
    return left || right;
  }
};

bool KxAABBTree::CheckNoLeafGroups(const KxAABBTree& other, const char* function)
{
  if (!m_bHasLeafGroups && !other.m_bHasLeafGroups) return true;
  // A group stands for several items; taking it for one leaf would report wrong pairs.
  return SetError(KX_LOC(function), KX_ERR_INCONSISTENT_DATA, "tree built with leaf groups");
}

namespace {

// bToA maps the other tree's coordinates into this tree's, aToB the other way; false when
// either placement is singular.
bool RelativePlacements(const KxMatrix4& thisMatrix, const KxMatrix4& otherMatrix, KxMatrix4& bToA,
                        KxMatrix4& aToB)
{
  KxMatrix4 inverse;
  if (!thisMatrix.Invert(inverse)) return false;
  bToA = inverse * otherMatrix;
  if (!otherMatrix.Invert(inverse)) return false;
  aToB = inverse * thisMatrix;
  return true;
}

}  // namespace

bool KxAABBTree::RunPairQuery(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                              const KxMatrix4& otherMatrix, KxAABBTreeNodeArray* thisLeaves,
                              KxAABBTreeNodeArray* otherLeaves, const char* function)
{
  if (!CheckNoLeafGroups(other, function)) return false;
  KxMatrix4 bToA, aToB;
  if (!RelativePlacements(thisMatrix, otherMatrix, bToA, aToB)) return false;
  if (!m_pRoot || !other.m_pRoot) return false;
  PairQuery query{*this, bToA, aToB, thisLeaves, otherLeaves};
  return query.Test(m_pRoot, other.m_pRoot);
}

bool KxAABBTree::Intersects(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                            const KxMatrix4& otherMatrix)
{
  return RunPairQuery(other, thisMatrix, otherMatrix, nullptr, nullptr, "KxAABBTree::Intersects()");
}

bool KxAABBTree::GetIntersectingLeaves(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                                       const KxMatrix4& otherMatrix,
                                       KxAABBTreeNodeArray& thisLeaves,
                                       KxAABBTreeNodeArray& otherLeaves)
{
  return RunPairQuery(other, thisMatrix, otherMatrix, &thisLeaves, &otherLeaves,
                      "KxAABBTree::GetIntersectingLeaves()");
}

bool KxAABBTree::GetIntersectingLeavesBruteForce(const KxAABBTree& other,
                                                 const KxMatrix4& thisMatrix,
                                                 const KxMatrix4& otherMatrix,
                                                 KxAABBTreeNodeArray& thisLeaves,
                                                 KxAABBTreeNodeArray& otherLeaves)
{
  if (!CheckNoLeafGroups(other, "KxAABBTree::GetIntersectingLeavesBruteForce()")) return false;
  KxMatrix4 inverse;
  if (!thisMatrix.Invert(inverse)) return false;
  const KxMatrix4 bToA = inverse * otherMatrix;
  for (int i = 0; i < m_iNumLeaves; i++) {
    KxAABBTreeNodeLeaf* a = m_ppLeaves[i];
    for (int k = 0; a && k < other.m_iNumLeaves; k++) {
      KxAABBTreeNodeLeaf* b = other.m_ppLeaves[k];
      if (!b) continue;
      m_iNumLeafLeafTests++;
      if (TestLeafLeaf(a, b, bToA, nullptr)) {
        thisLeaves.Add(a);
        otherLeaves.Add(b);
      }
    }
  }
  return thisLeaves.GetSize() > 0;
}

bool KxAABBTree::TestLeaves(KxAABBTreeNodeLeaf* a, KxAABBTreeNodeLeaf* b, const KxMatrix4& matrixA,
                            const KxMatrix4& matrixB, KxVectorArray* segments)
{
  KxMatrix4 inverse;
  if (!matrixA.Invert(inverse)) return false;
  bool hit = TestLeafLeaf(a, b, inverse * matrixB, segments);
  if (hit && segments) segments->Transform(matrixA);
  return hit;
}

bool KxAABBTree::GetIntersectionSegments(const KxAABBTreeNodeArray& leavesA,
                                         const KxAABBTreeNodeArray& leavesB,
                                         const KxMatrix4& matrixA, const KxMatrix4& matrixB,
                                         KxVectorArray& segments)
{
  if (leavesA.GetSize() != leavesB.GetSize()) return false;
  for (int i = 0; i < leavesA.GetSize(); i++) {
    KxMatrix4 inverse;
    if (!matrixA.Invert(inverse)) continue;
    KxAABBTreeNodeLeaf* a = AsLeaf(leavesA[i]);
    KxAABBTreeNodeLeaf* b = AsLeaf(leavesB[i]);
    if (!a || !b) continue;  // only leaves have an exact test
    KxVectorArray pairSegments;
    if (!TestLeafLeaf(a, b, inverse * matrixB, &pairSegments)) continue;
    pairSegments.Transform(matrixA);
    if (pairSegments.GetCount() > 0) segments.AddGrow(pairSegments);
  }
  return segments.GetCount() > 0;
}
