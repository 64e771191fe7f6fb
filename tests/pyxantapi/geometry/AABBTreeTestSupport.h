#pragma once
// A bounding-box tree over a list of boxes (item i is box i), with switches that make
// its allocations fail, and an exact leaf test that treats each item as the sphere
// inscribed in its cube, so that tree-against-tree results can be checked by hand.
#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "KxAPISwitches.h"
#include "KxBoundingBox.h"
#include "KxMatrix4.h"
#include "KxOBBTree.h"

class BoxTree : public KxAABBTree {
 public:
  std::vector<KxAABB> boxes;
  bool failLeaves = false;
  bool failGroups = false;
  // Internal nodes still allowed before allocation fails; negative: no limit.
  std::atomic<int> nodeBudget{-1};
  // Sphere test (|ca - cb| <= ra + rb, radius = x half extent) instead of the base test.
  bool sphereTest = false;

  void AddBox(const KxVector& lo, const KxVector& hi)
  {
    KxAABB box;
    box.Set(KxBoundingBox(lo, hi));
    boxes.push_back(box);
  }
  void AddCube(const KxVector& centre, float half)
  {
    KxAABB box;
    box.m_center = centre;
    box.m_halfSize = KxVector(half, half, half);
    boxes.push_back(box);
  }

  KxAABBTreeNodeLeaf* Leaf(int i) const { return GetLeaf(i); }

 protected:
  bool CreateLeaves() override
  {
    if (failLeaves) return SetError(KX_LOC("BoxTree::CreateLeaves()"), KX_ERR_ALLOC, "");
    const int n = int(boxes.size());
    if (n == 0) return true;
    m_ppLeaves = new KxAABBTreeNodeLeaf*[size_t(n)];
    for (int i = 0; i < n; i++) {
      m_ppLeaves[i] = new KxAABBTreeNodeLeaf;
      m_ppLeaves[i]->m_iIndex = i;
      m_ppLeaves[i]->m_box = boxes[size_t(i)];
    }
    m_iNumLeaves = n;
    return true;
  }

  KxAABBTreeNodeInternal* AllocateInternalNode() override
  {
    if (nodeBudget.load() >= 0 && nodeBudget.fetch_sub(1) <= 0) return nullptr;
    return KxAABBTree::AllocateInternalNode();
  }

  KxAABBTreeNodeLeafGroup* CreateLeafGroup(int first, int last) override
  {
    if (failGroups) return nullptr;
    return KxAABBTree::CreateLeafGroup(first, last);
  }

  bool TestLeafLeaf(KxAABBTreeNodeLeaf* a, KxAABBTreeNodeLeaf* b, const KxMatrix4& bToA,
                    KxVectorArray* segments) override
  {
    if (!sphereTest) return KxAABBTree::TestLeafLeaf(a, b, bToA, segments);
    KxVector cb = b->m_box.m_center;
    cb.Transform(bToA);
    const KxVector& ca = a->m_box.m_center;
    const float dx = ca.x - cb.x, dy = ca.y - cb.y, dz = ca.z - cb.z;
    const float reach = a->m_box.m_halfSize.x + b->m_box.m_halfSize.x;
    if (dx * dx + dy * dy + dz * dz > reach * reach) return false;
    // The "segment" of a hit joins the two centres, in a's coordinates.
    if (segments) {
      segments->Add(ca);
      segments->Add(cb);
    }
    return true;
  }
};

// Switches TBB for one scope.
class UseTBB {
 public:
  explicit UseTBB(bool on) : m_old(KxAPIGetUseTBB()) { KxAPISetUseTBB(on); }
  ~UseTBB() { KxAPISetUseTBB(m_old); }

 private:
  bool m_old;
};

// Every node in pre-order, with exact box bits and item numbers, so that two trees
// compare as text.
inline void DumpNode(const KxAABBTreeNode* node, std::ostringstream& out)
{
  if (!node) {
    out << "null;";
    return;
  }
  const KxAABB& b = node->m_box;
  out << node->m_iType << std::hexfloat << '[' << b.m_center.x << ' ' << b.m_center.y << ' '
      << b.m_center.z << ' ' << b.m_halfSize.x << ' ' << b.m_halfSize.y << ' ' << b.m_halfSize.z
      << ']';
  switch (node->m_iType) {
    case KxAABBTreeNode::kInternal: {
      auto* internal = static_cast<const KxAABBTreeNodeInternal*>(node);
      out << '(';
      DumpNode(internal->m_pLeft, out);
      DumpNode(internal->m_pRight, out);
      out << ')';
      break;
    }
    case KxAABBTreeNode::kLeaf:
      out << std::dec << '#' << static_cast<const KxAABBTreeNodeLeaf*>(node)->m_iIndex << ';';
      break;
    case KxAABBTreeNode::kLeafGroup: {
      const KxIntArray& items = static_cast<const KxAABBTreeNodeLeafGroup*>(node)->m_aiIndices;
      out << std::dec << '{';
      for (int i = 0; i < items.GetCount(); i++) out << items[i] << ',';
      out << "};";
      break;
    }
  }
}

inline std::string Dump(const KxAABBTree& tree)
{
  std::ostringstream out;
  DumpNode(tree.GetRoot(), out);
  return out.str();
}

// The item numbers below a node in tree order (a group gives its sorted list).
inline void CollectItems(const KxAABBTreeNode* node, std::vector<int>& items)
{
  if (!node) return;
  if (node->m_iType == KxAABBTreeNode::kInternal) {
    auto* internal = static_cast<const KxAABBTreeNodeInternal*>(node);
    CollectItems(internal->m_pLeft, items);
    CollectItems(internal->m_pRight, items);
  } else if (node->m_iType == KxAABBTreeNode::kLeaf) {
    items.push_back(static_cast<const KxAABBTreeNodeLeaf*>(node)->m_iIndex);
  } else if (node->m_iType == KxAABBTreeNode::kLeafGroup) {
    const KxIntArray& g = static_cast<const KxAABBTreeNodeLeafGroup*>(node)->m_aiIndices;
    for (int i = 0; i < g.GetCount(); i++) items.push_back(g[i]);
  }
}
