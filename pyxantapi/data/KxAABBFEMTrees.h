// Search trees over the elements of FEM parts: one leaf per element, boxed from the
// part's stored (undisplaced) node coordinates. FindElement descends to the leaves whose
// boxes hold the point and asks the element block's inside test; the first element of
// the descent that holds the point wins.
//
// The trees keep no reference on their parts: a part must outlive the tree, or at least
// its last query, and must not change while the tree is built or queried.
#ifndef KXAABBFEMTREES_H
#define KXAABBFEMTREES_H

#include "KxOBBTree.h"

class KxDataFEMPart;

// The search tree of one FEM part (leaf groups on, below 33 elements): a point query ends
// in short lists of element indices, tested in ascending order.
class KxAABBFEMPartElementsTree : public KxAABBTree {
 public:
  KxAABBFEMPartElementsTree();

  // Only stores the part; BuildTree reads it.
  void SetFEMPart(KxDataFEMPart* part) { m_pFEMPart = part; }
  KxDataFEMPart* GetFEMPart() const { return m_pFEMPart; }
  // The element of the part that holds p, written to *element when given. False for an
  // empty tree or a point in no element, with *element untouched.
  bool FindElement(const KxVector& p, int* element) const;

 protected:
  // A part without elements gives an empty tree. False with 1002 when the leaf array or
  // any leaf cannot be allocated, on either path; no leaf is kept then.
  bool CreateLeaves() override;
  // Every leaf comes from here (null when memory runs out); called from several threads
  // at once with TBB on.
  virtual KxAABBTreeNodeLeaf* AllocateLeaf();

 private:
  friend class KxTBBCreatePartBBLeaves;
  KxDataFEMPart* m_pFEMPart = nullptr;
};

// A leaf that knows the part of its element.
class KxAABBFEMElementLeaf : public KxAABBTreeNodeLeaf {
 public:
  ~KxAABBFEMElementLeaf() override;

  KxDataFEMPart* m_pFEMPart = nullptr;  // not owned
};

// The parts of a multi-part tree; not owned.
class KxAABBFEMPartArray
    : public KxAEX<KxDataFEMPart*, KxAND<KxDataFEMPart*>, KxADP*, KxANP<KxDataFEMPart*, KxADP*>> {};

// One tree over the elements of several FEM parts; leaf groups stay off, since a group
// would lose the part of its elements.
class KxAABBFEMElementsTree : public KxAABBTree {
 public:
  KxAABBFEMElementsTree();
  ~KxAABBFEMElementsTree() override;

  // Also forgets the parts.
  void Clear() override;
  // False when the list cannot grow (the array reports it).
  bool AddFEMPart(KxDataFEMPart* part);
  int GetNumFEMParts() const { return m_apFEMParts.GetSize(); }
  // As the one-part tree's FindElement, also giving the element's part.
  bool FindElement(const KxVector& p, int* element, KxDataFEMPart** part) const;

 protected:
  // Parts without elements contribute no leaves. False with 1002 when the leaf array or
  // any leaf cannot be allocated, on either path; no leaf is kept then.
  bool CreateLeaves() override;
  int GetNodeSize(const KxAABBTreeNode* node) const override;
  virtual KxAABBFEMElementLeaf* AllocateLeaf();

 private:
  friend class KxTBBCreateBBLeaves;
  KxAABBFEMPartArray m_apFEMParts;
};

#endif
