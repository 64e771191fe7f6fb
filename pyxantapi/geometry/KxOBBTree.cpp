/*
 * Builds a binary tree of axis-aligned boxes over a set of leaves and provides the box tests used
 * with it. BuildTree has CreateLeaves fill the leaf array, then repeatedly partitions that array
 * in place, so a subtree covers one contiguous range of it. Large builds hand the upper splits to
 * TBB and finish the ranges with the sequential SplitNode, which can also fold small ranges into
 * leaf groups. A node's box must be set before its range is split, since the box decides where to
 * cut. Internal nodes and groups belong to the tree, leaves to the leaf array, and ClearTree
 * depends on that division.
 */
#include "KxOBBTree.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

#include "KxAPISwitches.h"
#include "KxBoundingBox.h"
#include "KxMatrix4.h"
#include "KxTrace.h"

namespace {

// Ranges of at least this many leaves are built and reduced in parallel.
const int kParallelLeaves = 500;
// Smallest piece worth cutting in the box reduction: a blocked_range of this size or less is not
// split further.
const int kReductionGrain = 100;

// An axis other than 0 or 1 reads z; the index is not checked.
float Axis(const KxVector& v, int axis)
{
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float& Axis(KxVector& v, int axis)
{
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

// --- KxAABB ----------------------------------------------------------------------------

void KxAABB::Set(const KxBoundingBox& box)
{
  for (int a = 0; a < 3; a++) {
    // Stored as centre and half size: a side from 2 to 6 becomes half 2 and centre 4.
    float half = (Axis(box.max, a) - Axis(box.min, a)) * 0.5f;
    Axis(m_halfSize, a) = half;
    Axis(m_center, a) = Axis(box.min, a) + half;
  }
}

void KxAABB::GetBoundingBox(KxBoundingBox& box) const
{
  box.min =
      KxVector(m_center.x - m_halfSize.x, m_center.y - m_halfSize.y, m_center.z - m_halfSize.z);
  box.max =
      KxVector(m_center.x + m_halfSize.x, m_center.y + m_halfSize.y, m_center.z + m_halfSize.z);
}

void KxAABB::SetBounds(const KxVector& lo, const KxVector& hi)
{
  for (int a = 0; a < 3; a++) {
    float l = Axis(lo, a), h = Axis(hi, a);
    float half = (h - l) * 0.5f;
    float centre = l + half;
    // Rounding of the centre can pull a face inside the bounds it was made from, and a
    // point on a leaf's face would then fail its parent's box. Widen by the rounding.
    if (centre - half > l || centre + half < h) {
      // The larger distance from the centre to a face covers both sides. That subtraction rounds
      // too, so half is then raised by one representable step at a time, at most 8 times, until
      // both faces are enclosed.
      half = std::max(h - centre, centre - l);
      for (int k = 0; k < 8 && (centre - half > l || centre + half < h); k++)
        half = std::nextafter(half, std::numeric_limits<float>::infinity());
    }
    Axis(m_center, a) = centre;
    Axis(m_halfSize, a) = half;
  }
}

void KxAABB::Add(const KxAABB& other)
{
  // Empty boxes are neutral. Without these two tests the position stored in an empty box would be
  // pulled into the union.
  if (IsEmpty()) {
    *this = other;
    return;
  }
  if (other.IsEmpty()) return;
  // The union is taken on faces and converted back: centre 1 with half 1 and centre 5 with half 2
  // span 0..2 and 3..7, giving 0..7, or centre 3.5 with half 3.5. SetBounds makes sure rounding
  // does not cut either box.
  KxVector lo, hi;
  for (int a = 0; a < 3; a++) {
    float c = Axis(m_center, a), h = Axis(m_halfSize, a);
    float oc = Axis(other.m_center, a), oh = Axis(other.m_halfSize, a);
    Axis(lo, a) = std::min(c - h, oc - oh);
    Axis(hi, a) = std::max(c + h, oc + oh);
  }
  SetBounds(lo, hi);
}

bool KxAABB::Contains(const KxVector& p) const
{
  // Faces count as inside. The sums are the same ones SetBounds checks, so a point lying on the
  // bounds given there passes. A NaN coordinate fails.
  return m_center.x - m_halfSize.x <= p.x && p.x <= m_center.x + m_halfSize.x &&
         m_center.y - m_halfSize.y <= p.y && p.y <= m_center.y + m_halfSize.y &&
         m_center.z - m_halfSize.z <= p.z && p.z <= m_center.z + m_halfSize.z;
}

bool KxAABB::Overlaps(const KxAABB& other) const
{
  // Boxes overlap when the centres are no further apart on any axis than the half sizes together.
  // Touching counts: centres 0 and 3 with halves 1 and 2 compare 3 <= 3.
  return std::fabs(m_center.x - other.m_center.x) <= m_halfSize.x + other.m_halfSize.x &&
         std::fabs(m_center.y - other.m_center.y) <= m_halfSize.y + other.m_halfSize.y &&
         std::fabs(m_center.z - other.m_center.z) <= m_halfSize.z + other.m_halfSize.z;
}

// A separating-axis test on the six face directions, three per box. The nine directions from pairs
// of edges are left out, so boxes that are apart only along one of those still return true. That
// suits a tree query, where a false hit costs extra work but a false miss would lose a result.
bool KxAABB::OverlapsTransformed(const KxAABB& other, const KxMatrix4& m) const
{
  KxVector c = other.m_center;
  c.Transform(m);
  const float d[3] = {c.x - m_center.x, c.y - m_center.y, c.z - m_center.z};
  // The rows are the images of the other box's axes. They are used below as unit directions, so m
  // should be a rotation with translation and no scaling.
  const float* r[3] = {m[0], m[1], m[2]};
  const float h[3] = {std::fabs(m_halfSize.x), std::fabs(m_halfSize.y), std::fabs(m_halfSize.z)};
  const float oh[3] = {std::fabs(other.m_halfSize.x), std::fabs(other.m_halfSize.y),
                       std::fabs(other.m_halfSize.z)};
  for (int i = 0; i < 3; i++) {
    // The rotated box's extent along this box's axis i. Turned 45 degrees about z, a box with half
    // sizes 1 reaches 0.707 + 0.707 = 1.414 along x, to which this box's own half size is added.
    float reach =
        std::fabs(oh[0] * r[0][i]) + std::fabs(oh[1] * r[1][i]) + std::fabs(oh[2] * r[2][i]) + h[i];
    if (std::fabs(d[i]) > reach) return false;
  }
  for (int j = 0; j < 3; j++) {
    // The same test with the roles swapped: the centre offset and this box's half sizes are
    // projected onto the other box's axis j.
    float dist = d[0] * r[j][0] + d[1] * r[j][1] + d[2] * r[j][2];
    float reach =
        std::fabs(h[0] * r[j][0]) + std::fabs(h[1] * r[j][1]) + std::fabs(h[2] * r[j][2]) + oh[j];
    if (std::fabs(dist) > reach) return false;
  }
  return true;
}

float KxAABB::GetMaxHalfExtent() const
{
  return std::max(m_halfSize.x, std::max(m_halfSize.y, m_halfSize.z));
}

int KxAABB::GetMajorAxis() const
{
  const float hx = m_halfSize.x, hy = m_halfSize.y, hz = m_halfSize.z;
  // The strict comparisons leave ties to the last two lines: half sizes (2, 2, 1) give x, while
  // (1, 2, 2) and a cube give z.
  if (hx > hy && hx > hz) return 0;
  if (hy > hx && hy > hz) return 1;
  if (hx > hz) return 0;
  return 2;
}

// --- Nodes -----------------------------------------------------------------------------

KxAABBTreeNode::~KxAABBTreeNode() = default;
// The destructors do not follow child pointers; DeleteSubtree does, because a child may be a leaf
// that the leaf array owns.
KxAABBTreeNodeInternal::~KxAABBTreeNodeInternal() = default;
KxAABBTreeNodeLeaf::~KxAABBTreeNodeLeaf() = default;
KxAABBTreeNodeLeafGroup::~KxAABBTreeNodeLeafGroup() = default;

// --- Parallel helpers ------------------------------------------------------------------

// Exact minima and maxima of the leaf bounds, converted to a box once at the end: unlike
// a chain of KxAABB::Add, the result does not depend on how the range was cut up.
class KxTBBGetLeavesBoundingBox {
 public:
  explicit KxTBBGetLeavesBoundingBox(KxAABBTreeNodeLeaf* const* leaves) : m_ppLeaves(leaves) {}
  // A split-off body shares the leaf array but starts with no leaves seen; join merges its bounds
  // later.
  KxTBBGetLeavesBoundingBox(KxTBBGetLeavesBoundingBox& other, tbb::split)
      : m_ppLeaves(other.m_ppLeaves)
  {}

  // TBB may run one body over several ranges in succession, so this adds to the bounds gathered so
  // far and must not reset them.
  void operator()(const tbb::blocked_range<int>& r) { Accumulate(r.begin(), r.end()); }

  void Accumulate(int begin, int end)
  {
    for (int i = begin; i < end; i++) {
      const KxAABBTreeNodeLeaf* leaf = m_ppLeaves[i];
      // Grouped leaves are gone; empty boxes enclose nothing.
      if (!leaf || leaf->m_box.IsEmpty()) continue;
      const KxAABB& b = leaf->m_box;
      for (int a = 0; a < 3; a++) {
        m_lo[a] = std::min(m_lo[a], Axis(b.m_center, a) - Axis(b.m_halfSize, a));
        m_hi[a] = std::max(m_hi[a], Axis(b.m_center, a) + Axis(b.m_halfSize, a));
      }
      // Records that the bounds are real; GetBox would otherwise see the starting infinities.
      m_bAny = true;
    }
  }

  void join(const KxTBBGetLeavesBoundingBox& rhs)
  {
    if (!rhs.m_bAny) return;
    for (int a = 0; a < 3; a++) {
      m_lo[a] = std::min(m_lo[a], rhs.m_lo[a]);
      m_hi[a] = std::max(m_hi[a], rhs.m_hi[a]);
    }
    m_bAny = true;
  }

  void GetBox(KxAABB& out) const
  {
    out = KxAABB();
    // With no leaf counted, SetBounds would combine infinities of opposite sign into a NaN centre,
    // so the default box is returned instead.
    if (m_bAny)
      out.SetBounds(KxVector(m_lo[0], m_lo[1], m_lo[2]), KxVector(m_hi[0], m_hi[1], m_hi[2]));
  }

 private:
  KxAABBTreeNodeLeaf* const* m_ppLeaves;
  // Starting from inverted infinities lets the first leaf set both bounds without a special case.
  float m_lo[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
  float m_hi[3] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};
  bool m_bAny = false;
};

// A range of leaves below one internal node. Splitting partitions the leaves as the
// sequential split does and hangs the two halves below the node; it never makes leaf
// groups. A node that cannot be allocated sets the shared failure flag and leaves that
// side empty (count 0), so nothing is built below it.
class KxTBBBuildAABBTreeRange {
 public:
  KxTBBBuildAABBTreeRange(KxAABBTree* tree, KxAABBTreeNodeInternal* node, int first, int count,
                          std::atomic<bool>* failed)
      : m_pTree(tree), m_pNode(node), m_iFirst(first), m_iCount(count), m_pFailed(failed)
  {}

  // TBB calls this to cut r in two: r keeps the left part and the new range takes the right. For
  // 1000 leaves from 0 with mid at 399, r becomes 0..399 with 400 leaves and this range starts at
  // 400 with 600. The parts share no leaf slot, so tasks can swap leaves in their own ranges
  // without locking.
  KxTBBBuildAABBTreeRange(KxTBBBuildAABBTreeRange& r, tbb::split)
      : m_pTree(r.m_pTree), m_pNode(nullptr), m_iFirst(0), m_iCount(0), m_pFailed(r.m_pFailed)
  {
    KxAABBTree& tree = *m_pTree;
    KxAABBTreeNodeLeaf** leaves = tree.m_ppLeaves;
    KxAABBTreeNodeInternal* node = r.m_pNode;
    const int first = r.m_iFirst, last = r.m_iFirst + r.m_iCount - 1;
    // Reorders the leaves first, because the child boxes below are computed from whichever leaves
    // ended up in each half.
    const int mid = tree.Partition(node->m_box, first, last);

    // The node is now taken care of. If the left side is a single leaf or its allocation fails, r
    // stays empty and no work is done for it.
    r.m_pNode = nullptr;
    r.m_iCount = 0;
    if (mid > first) {
      KxAABBTreeNodeInternal* left = tree.AllocateInternalNode();
      if (left) {
        tree.GetLeavesBoundingBox(left->m_box, first, mid);
        node->m_pLeft = left;
        r.m_pNode = left;
        r.m_iCount = mid - first + 1;
      } else {
        m_pFailed->store(true);
      }
    } else {
      // A single leaf hangs directly below the node and needs no further task.
      node->m_pLeft = leaves[first];
    }

    // The right half holds last - mid leaves, so this asks for at least two.
    if (mid < last - 1) {
      KxAABBTreeNodeInternal* right = tree.AllocateInternalNode();
      if (right) {
        tree.GetLeavesBoundingBox(right->m_box, mid + 1, last);
        node->m_pRight = right;
        m_pNode = right;
        m_iFirst = mid + 1;
        m_iCount = last - mid;
      } else {
        m_pFailed->store(true);
      }
    } else {
      node->m_pRight = leaves[last];
    }
  }

  // A split can leave either side without work, and TBB must be able to tell.
  bool empty() const { return m_iCount <= 0; }
  // The node test matters because the splitting constructor reads the node's box. Ranges below the
  // threshold go to the loop body whole.
  bool is_divisible() const { return m_pNode && m_iCount >= kParallelLeaves; }

  KxAABBTree* m_pTree;
  KxAABBTreeNodeInternal* m_pNode;
  int m_iFirst;
  int m_iCount;
  std::atomic<bool>* m_pFailed;
};

class KxTBBBuildAABBTree {
 public:
  explicit KxTBBBuildAABBTree(KxAABBTree* tree) : m_pTree(tree) {}

  // Finishes whatever range TBB stopped cutting, of any size, so the leaf groups SplitNode may
  // form can occur in parallel builds too. They touch slots of this range alone.
  void operator()(const KxTBBBuildAABBTreeRange& r) const
  {
    if (r.m_iCount <= 0 || !r.m_pNode) return;
    // Errors are not recorded from the workers (the record is not thread-safe); the
    // build records one allocation failure when the loop is done.
    if (!m_pTree->SplitNode(r.m_pNode, r.m_iFirst, r.m_iFirst + r.m_iCount - 1, false))
      r.m_pFailed->store(true);
  }

 private:
  KxAABBTree* m_pTree;
};

// --- KxAABBTree ------------------------------------------------------------------------

KxAABBTree::KxAABBTree()
{
  SetClassName("KxAABBTree");
}

KxAABBTree::~KxAABBTree()
{
  ClearTree();
}

void KxAABBTree::Clear()
{
  ClearTree();
}

namespace {

// Internal nodes and groups belong to their parents; leaves belong to the leaf array.
void DeleteSubtree(KxAABBTreeNode* node)
{
  // Null children are accepted so that a tree whose build stopped partway can be torn down. A
  // plain leaf matches neither branch below and is left for the leaf array.
  if (!node) return;
  if (node->m_iType == KxAABBTreeNode::kInternal) {
    KxAABBTreeNodeInternal* internal = static_cast<KxAABBTreeNodeInternal*>(node);
    DeleteSubtree(internal->m_pLeft);
    DeleteSubtree(internal->m_pRight);
    delete internal;
  } else if (node->m_iType == KxAABBTreeNode::kLeafGroup) {
    delete node;
  }
}

}  // namespace

void KxAABBTree::ClearTree()
{
  // The nodes go first: the walk reads the type of the leaves it meets, which would already be
  // deleted in the other order.
  DeleteSubtree(m_pRoot);
  m_pRoot = nullptr;
  if (m_ppLeaves) {
    // Slots of grouped leaves are null, and deleting null does nothing.
    for (int i = 0; i < m_iNumLeaves; i++) delete m_ppLeaves[i];
    delete[] m_ppLeaves;
    m_ppLeaves = nullptr;
  }
  m_iNumLeaves = 0;
  m_bHasLeafGroups = false;
}

KxAABBTreeNodeInternal* KxAABBTree::AllocateInternalNode()
{
  return new (std::nothrow) KxAABBTreeNodeInternal;
}

bool KxAABBTree::BuildTree()
{
  KxDebugTimer timer("KxAABBTree::BuildTree()");
  // Drops the previous tree and its leaves before CreateLeaves makes new ones, so a rebuild starts
  // from nothing.
  ClearTree();
  if (!CreateLeaves()) return false;
  timer.PrintLapMs("Create leaves", true);

  const int n = m_iNumLeaves;
  if (n <= 0) return true;
  KxAABB global;
  GetLeavesBoundingBox(global, 0, n - 1);
  timer.PrintLapMs("Compute global BB", true);
  // A single leaf becomes the root itself. Code walking the tree therefore has to check the root's
  // type and cannot assume an internal node; splitting also needs at least two leaves.
  if (n == 1) {
    m_pRoot = m_ppLeaves[0];
    return true;
  }

  KxAABBTreeNodeInternal* root = AllocateInternalNode();
  if (!root) return SetAllocError(KX_LOC("KxAABBTree::BuildTree()"));
  // Partition takes the cutting axis and position from this box, so it has to be in place before
  // the split starts.
  root->m_box = global;
  // Attached before splitting, so ClearTree can reach the nodes made so far if the parallel build
  // fails.
  m_pRoot = root;

  bool ok;
  if (KxAPIGetUseTBB() && n >= kParallelLeaves) {
    std::atomic<bool> failed(false);
    tbb::parallel_for(KxTBBBuildAABBTreeRange(this, root, 0, n, &failed), KxTBBBuildAABBTree(this),
                      tbb::auto_partitioner());
    ok = !failed.load();
    if (!ok) {
      // A half-built tree would have holes that the queries cannot tell from misses.
      ClearTree();
      // Recorded here, after the loop has ended, by the calling thread alone. ClearTree has also
      // reset the leaf array to null, which the loop further down checks for.
      SetAllocError(KX_LOC("KxAABBTree::BuildTree()"));
    }
  } else {
    ok = SplitNode(root, 0, n - 1, true);
  }

  // Grouped leaves leave nulls in the leaf array; the tree-against-tree queries refuse
  // such trees.
  for (int i = 0; m_ppLeaves && i < m_iNumLeaves && !m_bHasLeafGroups; i++)
    if (!m_ppLeaves[i]) m_bHasLeafGroups = true;

  timer.PrintLapMs("BuildTree:", true);
  timer.PrintElapsedMs("Total:");
  // GetTreeSize walks the whole tree, so it is called just when timing output is on.
  if (KxAPIGetDebugTiming()) timer.Print("Tree size: %g MB", double(float(GetTreeSize()) / 1e6f));
  return ok;
}

// Moves leaves whose centre lies below the box centre to the front and returns the last index of
// the left half. Centres 1, 9, 2, 8 with a split at 5 become 1, 2, 8, 9 with mid at the second
// entry. The range must hold at least two leaves.
int KxAABBTree::Partition(const KxAABB& box, int first, int last)
{
  const int axis = box.GetMajorAxis();
  const float split = Axis(box.m_center, axis);
  int i = first, j = last;
  while (i < j) {
    if (split > Axis(m_ppLeaves[i]->m_box.m_center, axis)) {
      i++;
    } else {
      std::swap(m_ppLeaves[i], m_ppLeaves[j]);
      j--;
    }
  }
  // The leaf where i and j meet is not tested and falls to the left half. This affects how tight
  // the tree is, not whether it is right, as boxes are computed afterwards from the actual halves.
  int mid = j;
  // All on one side (equal centres, for one): cut by position instead.
  if (mid == first || mid == last) mid = (first + last) / 2;
  // Both halves are non-empty here: a range 10..11 is cut at 10. An empty half would make the
  // recursion continue on the same range without end.
  return mid;
}

// Splits the node's range and fills in both children, recursing into halves that are neither one
// leaf nor a group. The record argument is false in TBB workers, where a failure is passed up as a
// plain false.
bool KxAABBTree::SplitNode(KxAABBTreeNodeInternal* node, int first, int last, bool record)
{
  const int mid = Partition(node->m_box, first, last);

  if (mid == first) {
    node->m_pLeft = m_ppLeaves[first];
  } else if (m_bUseLeafGroups && mid - first + 1 < m_iMaxLeafGroupSize) {
    // The size limit is exclusive: with a maximum of 8, a half of 2 to 7 leaves becomes a group
    // and one of 8 is split further.
    KxAABBTreeNodeLeafGroup* group = CreateLeafGroup(first, mid);
    if (!group) return record ? SetAllocError(KX_LOC("KxAABBTree::BuildTree()")) : false;
    node->m_pLeft = group;
  } else {
    KxAABBTreeNodeInternal* left = AllocateInternalNode();
    if (!left) return record ? SetAllocError(KX_LOC("KxAABBTree::BuildTree()")) : false;
    // The child's box comes before the recursion, which partitions by it.
    GetLeavesBoundingBox(left->m_box, first, mid);
    // Linked before recursing, so that nodes already made stay reachable from the root if a deeper
    // split fails.
    node->m_pLeft = left;
    if (!SplitNode(left, first, mid, record)) return false;
  }

  if (mid + 1 == last) {
    node->m_pRight = m_ppLeaves[last];
  } else if (m_bUseLeafGroups && last - mid < m_iMaxLeafGroupSize) {
    KxAABBTreeNodeLeafGroup* group = CreateLeafGroup(mid + 1, last);
    if (!group) return record ? SetAllocError(KX_LOC("KxAABBTree::BuildTree()")) : false;
    node->m_pRight = group;
  } else {
    KxAABBTreeNodeInternal* right = AllocateInternalNode();
    if (!right) return record ? SetAllocError(KX_LOC("KxAABBTree::BuildTree()")) : false;
    GetLeavesBoundingBox(right->m_box, mid + 1, last);
    node->m_pRight = right;
    // The left subtree is complete by now, so the result of the right one decides for the node.
    return SplitNode(right, mid + 1, last, record);
  }
  return true;
}

KxAABBTreeNodeLeafGroup* KxAABBTree::CreateLeafGroup(int first, int last)
{
  KxAABBTreeNodeLeafGroup* group = new (std::nothrow) KxAABBTreeNodeLeafGroup;
  if (!group) return nullptr;
  // Must run while the leaves still exist; the loop below deletes them.
  GetLeavesBoundingBox(group->m_box, first, last);
  // Space for all indices is reserved before any leaf is touched, so a failure here leaves the
  // leaf array intact.
  if (!group->m_aiIndices.Alloc(last - first + 1)) {
    delete group;
    return nullptr;
  }
  for (int i = first; i <= last; i++) {
    group->m_aiIndices.Add(m_ppLeaves[i]->m_iIndex);
    // The group keeps just the leaf's index. The slot is set to null so that ClearTree does not
    // delete the leaf again and box computations skip it.
    delete m_ppLeaves[i];
    m_ppLeaves[i] = nullptr;
  }
  // Partition has swapped the leaves around, so their indices arrive in no useful order.
  group->m_aiIndices.Sort(true);
  return group;
}

// Here last is inclusive, while TBB ranges and Accumulate exclude their end, hence last + 1:
// leaves 0..9 become [0, 10). An empty range gives a default box.
void KxAABBTree::GetLeavesBoundingBox(KxAABB& out, int first, int last) const
{
  KxTBBGetLeavesBoundingBox body(m_ppLeaves);
  if (KxAPIGetUseTBB() && last - first + 1 > kParallelLeaves)
    tbb::parallel_reduce(tbb::blocked_range<int>(first, last + 1, kReductionGrain), body,
                         tbb::auto_partitioner());
  else if (first <= last)
    body.Accumulate(first, last + 1);
  body.GetBox(out);
}

int KxAABBTree::GetNodeSize(const KxAABBTreeNode* node) const
{
  switch (node->m_iType) {
    case KxAABBTreeNode::kLeaf:
      return int(sizeof(KxAABBTreeNodeLeaf));
    case KxAABBTreeNode::kInternal:
      return int(sizeof(KxAABBTreeNodeInternal));
    case KxAABBTreeNode::kLeafGroup:
      // Four bytes per stored index, so a group of 5 adds 20 to its own size. Spare capacity in
      // the index array is not counted, and leaves count with the size of the base leaf type.
      return int(sizeof(KxAABBTreeNodeLeafGroup)) +
             4 * static_cast<const KxAABBTreeNodeLeafGroup*>(node)->m_aiIndices.GetCount();
    default:
      return 0;
  }
}

int KxAABBTree::GetSubtreeSize(const KxAABBTreeNode* node) const
{
  if (!node) return 0;
  int size = GetNodeSize(node);
  if (node->m_iType == KxAABBTreeNode::kInternal) {
    const KxAABBTreeNodeInternal* internal = static_cast<const KxAABBTreeNodeInternal*>(node);
    size += GetSubtreeSize(internal->m_pLeft) + GetSubtreeSize(internal->m_pRight);
  }
  return size;
}

int KxAABBTree::GetTreeSize() const
{
  return GetSubtreeSize(m_pRoot);
}

bool KxAABBTree::GetBoundingBox(KxBoundingBox& box) const
{
  // Without a root the caller's box is left untouched.
  if (!m_pRoot) return false;
  m_pRoot->m_box.GetBoundingBox(box);
  return true;
}

namespace {

struct Heights {
  // Starts at the largest int, and max at -1, so the first terminal visited replaces both.
  int min = 2147483647;
  int max = -1;
  long long sum = 0;
};

void VisitTerminals(const KxAABBTreeNode* node, int depth, Heights& h)
{
  if (!node) return;
  // Internal nodes only pass the depth on; leaves and leaf groups are the terminals that count, a
  // group once however many indices it holds.
  if (node->m_iType == KxAABBTreeNode::kInternal) {
    const KxAABBTreeNodeInternal* internal = static_cast<const KxAABBTreeNodeInternal*>(node);
    VisitTerminals(internal->m_pLeft, depth + 1, h);
    VisitTerminals(internal->m_pRight, depth + 1, h);
    return;
  }
  h.min = std::min(h.min, depth);
  h.max = std::max(h.max, depth);
  h.sum += depth;
}

}  // namespace

KxString KxAABBTree::GetStatistics() const
{
  KxString text = KxString::Formatted("Tree size: %d\n", GetTreeSize());
  text += KxString::Formatted("Num leaves: %d\n", m_iNumLeaves);
  if (!m_pRoot) {
    text += KxString("Tree height: Min: 0 - Max: 0 - Avg: 0 - Ideal: 0\nBounding box: empty");
    return text;
  }

  Heights h;
  if (m_pRoot->m_iType == KxAABBTreeNode::kInternal) {
    VisitTerminals(m_pRoot, 1, h);
  } else {
    // The root is the single leaf, at height 1.
    h.min = h.max = 1;
    h.sum = 1;
  }
  // With leaf groups the sum runs over the terminal nodes but the divisor stays the
  // number of leaves made, so the average reads low; kept, as reports compare with it.
  int avg = m_iNumLeaves > 0 ? int(h.sum / m_iNumLeaves) : 0;
  // The base-2 logarithm of the leaf count, rounded up: 1000 leaves give 9.97 and so 10. It counts
  // the levels below the root, whereas the measured heights count the root as 1.
  int ideal = m_iNumLeaves > 0 ? int(std::ceil(std::log(float(m_iNumLeaves)) / std::log(2.0f))) : 0;
  text += KxString::Formatted("Tree height: Min: %d - Max: %d - Avg: %d - Ideal: %d\n", h.min,
                              h.max, avg, ideal);
  KxBoundingBox box;
  m_pRoot->m_box.GetBoundingBox(box);
  text += KxString::Formatted("Bounding box: %g %g %g -> %g %g %g", double(box.min.x),
                              double(box.min.y), double(box.min.z), double(box.max.x),
                              double(box.max.y), double(box.max.z));
  return text;
}

void KxAABBTree::ResetTestCounters()
{
  // The counters add up over successive queries until this is called.
  m_iNumLeafLeafTests = 0;
  m_iNumBoxBoxTests = 0;
  m_iNumBoxLeafTests = 0;
}

bool KxAABBTree::TestLeafLeaf(KxAABBTreeNodeLeaf*, KxAABBTreeNodeLeaf*, const KxMatrix4&,
                              KxVectorArray*)
{
  // Accepts the pair without looking at either leaf, adds no points and leaves the counters alone.
  return true;
}

bool KxAABBTree::TestBoxLeaf(const KxAABB& box, KxAABBTreeNodeLeaf* leaf,
                             const KxMatrix4& leafToBox)
{
  // The leaf is judged by its box alone, so this counts as a box-box test. True means the leaf may
  // touch the box, not that its contents do.
  m_iNumBoxBoxTests++;
  return box.OverlapsTransformed(leaf->m_box, leafToBox);
}
