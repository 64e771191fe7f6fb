#pragma once
// The library's spatial search tree: a binary tree of axis-aligned boxes over a set of
// leaves, each leaf the box of one item (an element, a polygon). The base class builds,
// owns, measures, clears and queries the tree; derived trees say what a leaf stands for
// (CreateLeaves) and may refine the exact leaf tests.
//
// Calling order: construct the derived tree, give it its input, BuildTree, then query.
// BuildTree may run again at any time and starts from scratch. With the library's TBB
// switch on, the build and the box reductions run in parallel; both paths partition the
// leaves identically. A tree must not be queried, cleared or rebuilt while it is being
// built, and two queries on one tree must not run at the same time (they count tests).
#include "KxArray.h"           // a leaf group holds its item numbers in a KxIntArray
#include "KxError.h"           // the tree records its failures
#include "KxOTemplateArray.h"  // KxAABBTreeNodeArray is a pointer array
#include "KxVector.h"          // box centres and half extents are KxVectors

class KxBoundingBox;
class KxMatrix4;
class KxString;

// A box value: a centre and half extents, spanning centre - half .. centre + half on each
// axis. The default box is empty (half extents -1e30); a box whose x half extent is
// negative counts as empty when boxes are merged.
class KxAABB {
 public:
  KxAABB() : m_center(0, 0, 0), m_halfSize(-1e30f, -1e30f, -1e30f) {}

  // From a min/max box: half = (max - min) * 0.5, centre = min + half.
  void Set(const KxBoundingBox& box);
  // Writes min = centre - half and max = centre + half; the flag of `box` stays.
  void GetBoundingBox(KxBoundingBox& box) const;
  // Grows the box to enclose `other`. An empty box becomes a copy of `other`; an empty
  // `other` changes nothing. The merged box always encloses both inputs exactly, even
  // where the centre and half extents round.
  void Add(const KxAABB& other);
  // Inclusive: points on the boundary are inside.
  bool Contains(const KxVector& p) const;
  // Touching boxes overlap.
  bool Overlaps(const KxAABB& other) const;
  // Overlap with `other` placed by m, tested on the six face axes of the two boxes only
  // (no edge-cross axes): it never misses an overlap and may report one for boxes that
  // are apart at oblique angles. Half extents enter as absolute values, so an empty box
  // overlaps everything here. Single precision.
  bool OverlapsTransformed(const KxAABB& other, const KxMatrix4& m) const;
  float GetMaxHalfExtent() const;
  // 0 when x is strictly the largest half extent, 1 when y is, else 0 when x > z, else 2:
  // an x-y tie gives 0; y-z and x-z ties and a cube give 2.
  int GetMajorAxis() const;
  bool IsEmpty() const { return m_halfSize.x < 0; }

  // The box enclosing lo..hi (lo <= hi on every axis), converted once.
  void SetBounds(const KxVector& lo, const KxVector& hi);

  KxVector m_center;
  KxVector m_halfSize;
};

// Nodes. The tree owns every node; a leaf belongs to the tree's leaf array, internal
// nodes and leaf groups to their parents.
class KxAABBTreeNode {
 public:
  enum { kNone = 0, kLeaf = 1, kInternal = 2, kLeafGroup = 3 };
  KxAABBTreeNode() = default;
  virtual ~KxAABBTreeNode();
  KxAABBTreeNode(const KxAABBTreeNode&) = delete;
  KxAABBTreeNode& operator=(const KxAABBTreeNode&) = delete;

  short m_iType = kNone;
  KxAABB m_box;  // the box of everything below the node
};

class KxAABBTreeNodeInternal : public KxAABBTreeNode {
 public:
  KxAABBTreeNodeInternal() { m_iType = kInternal; }
  ~KxAABBTreeNodeInternal() override;

  KxAABBTreeNode* m_pLeft = nullptr;
  KxAABBTreeNode* m_pRight = nullptr;
};

// Derived trees derive their leaves from this class and keep the type.
class KxAABBTreeNodeLeaf : public KxAABBTreeNode {
 public:
  KxAABBTreeNodeLeaf() { m_iType = kLeaf; }
  ~KxAABBTreeNodeLeaf() override;

  int m_iIndex = -1;  // the item's number; its meaning is the tree class's
};

// Stands for a short run of leaves (their item numbers, ascending) at the bottom of a
// tree built with leaf groups.
class KxAABBTreeNodeLeafGroup : public KxAABBTreeNode {
 public:
  KxAABBTreeNodeLeafGroup() { m_iType = kLeafGroup; }
  ~KxAABBTreeNodeLeafGroup() override;

  KxIntArray m_aiIndices;
};

// Nodes found by a query; the array refers to them and never deletes them.
class KxAABBTreeNodeArray : public KxAEX<KxAABBTreeNode*, KxAND<KxAABBTreeNode*>, KxADP*,
                                         KxANP<KxAABBTreeNode*, KxADP*>> {};

class KxAABBTree : public KxObject, public KxErrorBase {
 public:
  KxAABBTree();
  ~KxAABBTree() override;
  KxAABBTree(const KxAABBTree&) = delete;
  KxAABBTree& operator=(const KxAABBTree&) = delete;

  // Removes the tree: nodes, leaves and the leaf array. Settings and test counters stay.
  // Derived trees also forget their input.
  virtual void Clear();

  // Builds from scratch: clears (the base part only, so a derived tree keeps its input),
  // creates the leaves and splits them. True with no root when there are no leaves.
  // False when CreateLeaves fails (its error is on this object) or with 1002 when a node
  // or a leaf group cannot be allocated: the sequential split leaves the nodes made so far
  // in place until the next Clear or build (the queries skip the missing children), the
  // parallel build clears the tree.
  bool BuildTree();

  int GetNumLeaves() const { return m_iNumLeaves; }
  void SetUseLeafGroups(bool on) { m_bUseLeafGroups = on; }
  bool GetUseLeafGroups() const { return m_bUseLeafGroups; }
  int GetMaxLeafGroupSize() const { return m_iMaxLeafGroupSize; }
  void SetMaxLeafGroupSize(int size) { m_iMaxLeafGroupSize = size; }

  // The root's box; false with `box` untouched when there is no root.
  bool GetBoundingBox(KxBoundingBox& box) const;
  // Bytes of every node reachable from the root (GetNodeSize each); 0 without a root.
  int GetTreeSize() const;
  // "Tree size: ..\nNum leaves: ..\nTree height: Min: .. - Max: .. - Avg: .. - Ideal: ..
  // \nBounding box: x0 y0 z0 -> x1 y1 z1". Without a root the heights are 0 and the box
  // reads "empty".
  KxString GetStatistics() const;
  // The box of leaves[first..last] (empty for an empty range); in parallel above 500
  // leaves with TBB on, with the same bits either way.
  void GetLeavesBoundingBox(KxAABB& out, int first, int last) const;

  const KxAABBTreeNode* GetRoot() const { return m_pRoot; }
  // The leaf array in tree order after a build; grouped leaves are null.
  KxAABBTreeNodeLeaf* GetLeaf(int i) const { return m_ppLeaves[i]; }

  void ResetTestCounters();
  int GetNumLeafLeafTests() const { return m_iNumLeafLeafTests; }
  int GetNumBoxBoxTests() const { return m_iNumBoxBoxTests; }
  int GetNumBoxLeafTests() const { return m_iNumBoxLeafTests; }

  // --- Queries ---
  // Appends every bottom node (leaf or leaf group) whose box contains p, depth first,
  // left before right. False without a root; otherwise whether `out` holds any entry
  // afterwards, so a non-empty `out` gives true even when this call found nothing.
  bool FindLeaves(const KxVector& p, KxAABBTreeNodeArray& out) const;
  // Counts one box-box test.
  bool TestBoxes(const KxAABB& a, const KxAABB& b, const KxMatrix4& bToA);

  // The tree-against-tree queries place this tree by thisMatrix and `other` by
  // otherMatrix and count their tests on this tree. A singular matrix gives false
  // without a test; a tree built with leaf groups gives false with 1007 on this tree,
  // because the descent knows only leaves and internal nodes.
  bool Intersects(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                  const KxMatrix4& otherMatrix);
  // Appends every meeting pair (this tree's leaf to thisLeaves, the other's to otherLeaves
  // at the same position) in the order of the descent; whether this call found a pair.
  bool GetIntersectingLeaves(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                             const KxMatrix4& otherMatrix, KxAABBTreeNodeArray& thisLeaves,
                             KxAABBTreeNodeArray& otherLeaves);
  // The same pairs from every leaf against every leaf, without boxes; whether thisLeaves
  // holds any entry afterwards.
  bool GetIntersectingLeavesBruteForce(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                                       const KxMatrix4& otherMatrix,
                                       KxAABBTreeNodeArray& thisLeaves,
                                       KxAABBTreeNodeArray& otherLeaves);
  // The exact test of leaf a (this tree's) and leaf b (the other's), each placed by its
  // matrix; segment ends come back in world coordinates, so `segments` must start empty.
  bool TestLeaves(KxAABBTreeNodeLeaf* a, KxAABBTreeNodeLeaf* b, const KxMatrix4& matrixA,
                  const KxMatrix4& matrixB, KxVectorArray* segments);
  // World-coordinate segments of the pairs (leavesA[i], leavesB[i]) appended to
  // `segments`; a pair under a singular matrixA is skipped. False when the lists differ
  // in length; otherwise whether `segments` holds any point afterwards.
  bool GetIntersectionSegments(const KxAABBTreeNodeArray& leavesA,
                               const KxAABBTreeNodeArray& leavesB, const KxMatrix4& matrixA,
                               const KxMatrix4& matrixB, KxVectorArray& segments);

 protected:
  // Makes the leaves: sets m_ppLeaves (allocated with new[], released by the tree) and
  // m_iNumLeaves. False on failure, with the error recorded.
  virtual bool CreateLeaves() = 0;
  // Bytes counted for one node: the node object, plus 4 per index of a leaf group.
  virtual int GetNodeSize(const KxAABBTreeNode* node) const;
  // Exact test of two leaves whose boxes overlap, b placed into a's coordinates; adds
  // intersection segments (pairs of points) when asked. The base accepts every pair.
  virtual bool TestLeafLeaf(KxAABBTreeNodeLeaf* a, KxAABBTreeNodeLeaf* b, const KxMatrix4& bToA,
                            KxVectorArray* segments);
  // A box against a leaf placed into the box's coordinates; the base counts a box-box
  // test and compares the boxes.
  virtual bool TestBoxLeaf(const KxAABB& box, KxAABBTreeNodeLeaf* leaf, const KxMatrix4& leafToBox);
  // Replaces leaves[first..last] by one group with their sorted item numbers and nulls in
  // the array; null, with the leaves untouched, when the group cannot be allocated.
  virtual KxAABBTreeNodeLeafGroup* CreateLeafGroup(int first, int last);
  // Every internal node comes from here (null when memory runs out). May be called from
  // several threads at once during a parallel build.
  virtual KxAABBTreeNodeInternal* AllocateInternalNode();

  KxAABBTreeNodeLeaf** m_ppLeaves = nullptr;
  int m_iNumLeaves = 0;
  KxAABBTreeNode* m_pRoot = nullptr;
  bool m_bUseLeafGroups = false;
  int m_iMaxLeafGroupSize = 33;
  int m_iNumLeafLeafTests = 0;
  int m_iNumBoxBoxTests = 0;
  int m_iNumBoxLeafTests = 0;

 private:
  // The parallel build's range and body and the box reduction, in the source file.
  friend class KxTBBBuildAABBTreeRange;
  friend class KxTBBBuildAABBTree;
  friend class KxTBBGetLeavesBoundingBox;
  struct PairQuery;  // the tree-against-tree descent, in the query source

  void ClearTree();
  // Splits node over leaves[first..last] (first < last). With `record` the failure is
  // recorded here; the parallel bodies pass false, since several may fail at once.
  bool SplitNode(KxAABBTreeNodeInternal* node, int first, int last, bool record);
  // Partitions leaves[first..last] about the centre of `box` on its major axis and gives
  // the position that ends the left part.
  int Partition(const KxAABB& box, int first, int last);
  // The sizes of every node below `node`.
  int GetSubtreeSize(const KxAABBTreeNode* node) const;
  bool CheckNoLeafGroups(const KxAABBTree& other, const char* function);
  // The descent shared by Intersects (no arrays: stop at the first pair) and
  // GetIntersectingLeaves.
  bool RunPairQuery(const KxAABBTree& other, const KxMatrix4& thisMatrix,
                    const KxMatrix4& otherMatrix, KxAABBTreeNodeArray* thisLeaves,
                    KxAABBTreeNodeArray* otherLeaves, const char* function);

  bool m_bHasLeafGroups = false;  // the last build made at least one group
};
