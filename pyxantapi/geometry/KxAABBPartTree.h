// A search tree over the polygons of indexed face sets, one leaf per polygon, boxed from
// the stored node coordinates. Two such trees placed by matrices are tested for contact
// with the tree-against-tree queries: the exact tests intersect the polygons' triangles
// (corners 0, k, k + 1). Placement comes only from the matrices given to the queries.
//
// The tree holds no reference on its face sets and node sets; they must outlive its last
// query. Leaf groups must stay off (the contact queries refuse grouped trees).
#ifndef KXAABBPARTTREE_H
#define KXAABBPARTTREE_H

#include "KxOBBTree.h"

class KxIFS;
class KxNodes;

// A polygon of a face set over a node set.
class KxAABBIFSLeaf : public KxAABBTreeNodeLeaf {
 public:
  ~KxAABBIFSLeaf() override;

  KxIFS* m_pIFS = nullptr;      // not owned
  KxNodes* m_pNodes = nullptr;  // not owned
};

class KxIFSPtrArray : public KxAEX<KxIFS*, KxAND<KxIFS*>, KxADP*, KxANP<KxIFS*, KxADP*>> {};
class KxNodesPtrArray : public KxAEX<KxNodes*, KxAND<KxNodes*>, KxADP*, KxANP<KxNodes*, KxADP*>> {};

class KxAABBPartTree : public KxAABBTree {
 public:
  enum { kDisplayParts = 1, kFaceSets = 2 };
  // The mode is fixed: 1 over display parts, 2 over face sets with their node sets.
  explicit KxAABBPartTree(int mode);
  ~KxAABBPartTree() override;

  int GetMode() const { return m_iMode; }
  // Also forgets the inputs.
  void Clear() override;
  // Face-set mode only; false with nothing added in the other mode, for a null argument,
  // or when a list cannot grow (the lists stay in step).
  bool AddIFS(KxIFS* ifs, KxNodes* nodes);
  int GetNumInputs() const { return m_apIFS.GetSize(); }

  // The corners of the leaves' polygons (every leaf of the tree when leaves is null; a
  // polygon listed twice comes once): starts gets the position in points of each
  // polygon's first corner.
  bool GetLeafPolygons(const KxAABBTreeNodeArray* leaves, KxVectorArray& points,
                       KxIntArray& starts) const;
  // The distinct corners (by node set and node index) of the leaves' polygons.
  bool GetLeafVertices(const KxAABBTreeNodeArray& leaves, KxVectorArray& points) const;
  // Removes later entries that stand for the same polygon as an earlier one.
  static void RemoveDuplicateLeaves(KxAABBTreeNodeArray& leaves);

 protected:
  // False with 1002 when the leaf array or a leaf cannot be allocated; no leaf is kept.
  bool CreateLeaves() override;
  // Polygons of fewer than three corners meet nothing.
  bool TestLeafLeaf(KxAABBTreeNodeLeaf* a, KxAABBTreeNodeLeaf* b, const KxMatrix4& bToA,
                    KxVectorArray* segments) override;
  bool TestBoxLeaf(const KxAABB& box, KxAABBTreeNodeLeaf* leaf,
                   const KxMatrix4& leafToBox) override;
  virtual KxAABBIFSLeaf* AllocateLeaf();

 private:
  const int m_iMode;
  KxIFSPtrArray m_apIFS;
  KxNodesPtrArray m_apNodes;
};

#endif
