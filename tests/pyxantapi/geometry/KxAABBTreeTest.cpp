// The box value, the tree build (sequential and parallel), its shape on small inputs,
// its measures and statistics, the point descent against a scan of every item, and the
// failure paths of the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "AABBTreeTestSupport.h"
#include "KxString.h"
#include "KxTrace.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

KxAABB Cube(float x, float y, float z, float half)
{
  KxAABB b;
  b.m_center = KxVector(x, y, z);
  b.m_halfSize = KxVector(half, half, half);
  return b;
}

// --- KxAABB ----------------------------------------------------------------------------

TEST(KxAABBTest, MajorAxisTiesGoToXForXYAndToZOtherwise)
{
  struct Case {
    float hx, hy, hz;
    int axis;
  } cases[] = {
      {3, 1, 1, 0}, {1, 3, 1, 1}, {1, 1, 3, 2},  // strict maxima
      {2, 2, 1, 0},                              // x-y tie above z
      {1, 2, 2, 2}, {2, 1, 2, 2}, {2, 2, 2, 2},  // y-z, x-z ties and a cube
  };
  for (const Case& c : cases) {
    KxAABB b;
    b.m_halfSize = KxVector(c.hx, c.hy, c.hz);
    EXPECT_EQ(c.axis, b.GetMajorAxis()) << c.hx << " " << c.hy << " " << c.hz;
  }
}

TEST(KxAABBTest, SetContainsOverlapAndBoundingBoxRoundTrip)
{
  KxAABB b;
  b.Set(KxBoundingBox(-1, 0, 2, 3, 1, 6));
  EXPECT_TRUE(b.m_center == KxVector(1, 0.5f, 4));
  EXPECT_TRUE(b.m_halfSize == KxVector(2, 0.5f, 2));
  EXPECT_TRUE(b.Contains(KxVector(3, 1, 6)));  // corners are inside
  EXPECT_TRUE(b.Contains(KxVector(-1, 0, 2)));
  EXPECT_FALSE(b.Contains(KxVector(3.001f, 1, 6)));
  EXPECT_FALSE(KxAABB().Contains(KxVector(0, 0, 0)));  // the empty box holds nothing

  KxBoundingBox out;
  out.flag = 0;
  b.GetBoundingBox(out);
  EXPECT_TRUE(out == KxBoundingBox(-1, 0, 2, 3, 1, 6));
  EXPECT_EQ(0, out.flag);

  EXPECT_TRUE(Cube(0, 0, 0, 1).Overlaps(Cube(2, 0, 0, 1)));  // touching
  EXPECT_FALSE(Cube(0, 0, 0, 1).Overlaps(Cube(2.01f, 0, 0, 1)));
  EXPECT_EQ(2.0f, b.GetMaxHalfExtent());
}

TEST(KxAABBTest, AddEnclosesBothAndIgnoresEmptyBoxes)
{
  KxAABB b;
  b.Add(KxAABB());
  EXPECT_TRUE(b.IsEmpty());
  b.Add(Cube(0, 0, 0, 1));
  EXPECT_TRUE(b.m_center == KxVector(0, 0, 0));  // an empty box copies the other
  KxAABB before = b;
  b.Add(KxAABB());
  EXPECT_TRUE(b.m_center == before.m_center && b.m_halfSize == before.m_halfSize);
  b.Add(Cube(4, 0, 0, 1));
  EXPECT_TRUE(b.m_center == KxVector(2, 0, 0));
  EXPECT_TRUE(b.m_halfSize == KxVector(3, 1, 1));

  // Merged boxes keep every face of their inputs inside, even where the centre rounds.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-1000.f, 1000.f), size(1e-4f, 10.f);
  for (int k = 0; k < 20000; k++) {
    KxAABB a = Cube(coord(rng), coord(rng), coord(rng), size(rng));
    KxAABB c = Cube(coord(rng), coord(rng), coord(rng), size(rng));
    KxAABB m = a;
    m.Add(c);
    for (const KxAABB* in : {&a, &c}) {
      KxVector lo = in->m_center - in->m_halfSize, hi = in->m_center + in->m_halfSize;
      ASSERT_TRUE(m.Contains(lo) && m.Contains(hi)) << k;
    }
  }
}

TEST(KxAABBTest, OverlapsTransformedTestsFaceAxesOnly)
{
  KxMatrix4 m;
  m.SetIdentity();
  m.Translate(2.5f, 0, 0);
  EXPECT_FALSE(Cube(0, 0, 0, 1).OverlapsTransformed(Cube(0, 0, 0, 1), m));
  m.SetIdentity();
  m.Translate(2, 0, 0);
  EXPECT_TRUE(Cube(0, 0, 0, 1).OverlapsTransformed(Cube(0, 0, 0, 1), m));  // touching

  // A cube turned 45 degrees about z reaches sqrt(2) along x.
  KxMatrix4 r;
  r.SetIdentity();
  r.Rotate(KxVector(0, 0, 1), float(M_PI / 4));
  r[3][0] = 2.3f;
  EXPECT_TRUE(Cube(0, 0, 0, 1).OverlapsTransformed(Cube(0, 0, 0, 1), r));
  r[3][0] = 2.5f;
  EXPECT_FALSE(Cube(0, 0, 0, 1).OverlapsTransformed(Cube(0, 0, 0, 1), r));

  // Two cubes apart only along an edge-cross axis: the six face axes cannot separate
  // them, so the test reports an overlap.
  KxMatrix4 e;
  e.SetIdentity();
  e.Rotate(KxVector(1, 0, 0), float(M_PI / 4));
  e.Rotate(KxVector(0, 1, 0), float(M_PI / 4));
  e[3][0] = 1.9f;
  e[3][1] = 1.9f;
  e[3][2] = 0;
  KxAABB unit = Cube(0, 0, 0, 1);
  bool reported = unit.OverlapsTransformed(unit, e);
  EXPECT_TRUE(reported);

  // The empty box enters with absolute half extents and overlaps everything nearby.
  m.SetIdentity();
  EXPECT_TRUE(KxAABB().OverlapsTransformed(Cube(5, 5, 5, 1), m));
}

// --- Build shape on small inputs -----------------------------------------------------------

class KxAABBTreeBuildTest : public ::testing::TestWithParam<bool> {
 protected:
  UseTBB tbb{GetParam()};
};

TEST_P(KxAABBTreeBuildTest, EmptyOneAndTwoLeaves)
{
  BoxTree tree;
  tree.SetUseLeafGroups(true);
  ASSERT_TRUE(tree.BuildTree());
  EXPECT_EQ(nullptr, tree.GetRoot());
  EXPECT_EQ(0, tree.GetTreeSize());
  KxBoundingBox box(1, 2, 3, 4, 5, 6);
  EXPECT_FALSE(tree.GetBoundingBox(box));
  EXPECT_TRUE(box == KxBoundingBox(1, 2, 3, 4, 5, 6));
  KxAABBTreeNodeArray found;
  EXPECT_FALSE(tree.FindLeaves(KxVector(0, 0, 0), found));
  EXPECT_EQ(
      "Tree size: 0\nNum leaves: 0\nTree height: Min: 0 - Max: 0 - Avg: 0 - Ideal: 0\n"
      "Bounding box: empty",
      Narrow(tree.GetStatistics()));

  tree.AddCube(KxVector(1, 1, 1), 0.5f);
  ASSERT_TRUE(tree.BuildTree());
  EXPECT_EQ(tree.Leaf(0), tree.GetRoot());
  EXPECT_EQ(int(sizeof(KxAABBTreeNodeLeaf)), tree.GetTreeSize());
  EXPECT_TRUE(tree.GetBoundingBox(box));
  EXPECT_TRUE(box == KxBoundingBox(0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1.5f));

  tree.AddCube(KxVector(3, 1, 1), 0.5f);
  ASSERT_TRUE(tree.BuildTree());
  ASSERT_EQ(KxAABBTreeNode::kInternal, tree.GetRoot()->m_iType);
  auto* root = static_cast<const KxAABBTreeNodeInternal*>(tree.GetRoot());
  EXPECT_EQ(tree.Leaf(0), root->m_pLeft);  // never a group for a single leaf
  EXPECT_EQ(tree.Leaf(1), root->m_pRight);
  EXPECT_EQ(0, tree.Leaf(0)->m_iIndex);
  EXPECT_EQ(int(sizeof(KxAABBTreeNodeInternal) + 2 * sizeof(KxAABBTreeNodeLeaf)),
            tree.GetTreeSize());
}

TEST_P(KxAABBTreeBuildTest, PartitionLeavesUnclassifiedLeafOnTheLeftAndTreeOrderInArray)
{
  // Centres 0, 2, 4, 6 on x: the first split (at 3) ends with the leaf at 6 on the
  // meeting position, which stays on the left.
  BoxTree tree;
  for (float x : {0.f, 2.f, 4.f, 6.f}) tree.AddCube(KxVector(x, 0, 0), 0.5f);
  ASSERT_TRUE(tree.BuildTree());
  std::vector<int> order;
  for (int i = 0; i < 4; i++) order.push_back(tree.Leaf(i)->m_iIndex);
  EXPECT_EQ((std::vector<int>{0, 1, 3, 2}), order);

  const int size = int(3 * sizeof(KxAABBTreeNodeInternal) + 4 * sizeof(KxAABBTreeNodeLeaf));
  EXPECT_EQ(size, tree.GetTreeSize());
  EXPECT_EQ("Tree size: " + std::to_string(size) +
                "\nNum leaves: 4\nTree height: Min: 2 - Max: 4 - Avg: 3 - Ideal: 2\n"
                "Bounding box: -0.5 -0.5 -0.5 -> 6.5 0.5 0.5",
            Narrow(tree.GetStatistics()));
}

TEST_P(KxAABBTreeBuildTest, EqualCentresSplitByPosition)
{
  BoxTree tree;
  for (int i = 0; i < 8; i++) tree.AddCube(KxVector(1, 1, 1), 1.0f + float(i));
  ASSERT_TRUE(tree.BuildTree());
  std::string stats = Narrow(tree.GetStatistics());
  EXPECT_NE(std::string::npos, stats.find("Min: 4 - Max: 4 - Avg: 4 - Ideal: 3")) << stats;
}

TEST_P(KxAABBTreeBuildTest, TwentyLeavesWithGroupsGiveGroupsBelowTheRoot)
{
  BoxTree tree;
  tree.SetUseLeafGroups(true);
  for (int i = 0; i < 20; i++) tree.AddCube(KxVector(float(i), 0, 0), 0.25f);
  ASSERT_TRUE(tree.BuildTree());
  EXPECT_EQ(20, tree.GetNumLeaves());
  ASSERT_EQ(KxAABBTreeNode::kInternal, tree.GetRoot()->m_iType);
  auto* root = static_cast<const KxAABBTreeNodeInternal*>(tree.GetRoot());
  EXPECT_EQ(KxAABBTreeNode::kLeafGroup, root->m_pLeft->m_iType);
  EXPECT_EQ(KxAABBTreeNode::kLeafGroup, root->m_pRight->m_iType);
  for (int i = 0; i < 20; i++) EXPECT_EQ(nullptr, tree.Leaf(i));
  auto* left = static_cast<const KxAABBTreeNodeLeafGroup*>(root->m_pLeft);
  auto* right = static_cast<const KxAABBTreeNodeLeafGroup*>(root->m_pRight);
  EXPECT_EQ(int(sizeof(KxAABBTreeNodeInternal) + 2 * sizeof(KxAABBTreeNodeLeafGroup) + 4 * 20),
            tree.GetTreeSize());
  // Sorted item numbers; the boxes are those of the grouped leaves.
  std::vector<int> items;
  CollectItems(root, items);
  EXPECT_TRUE(std::is_sorted(items.begin(), items.begin() + left->m_aiIndices.GetCount()));
  std::sort(items.begin(), items.end());
  for (int i = 0; i < 20; i++) EXPECT_EQ(i, items[size_t(i)]);
  KxBoundingBox lb, rb;
  left->m_box.GetBoundingBox(lb);
  right->m_box.GetBoundingBox(rb);
  EXPECT_FLOAT_EQ(-0.25f, lb.min.x);
  EXPECT_FLOAT_EQ(19.25f, rb.max.x);
  // Heights run over the two groups, the divisor is the number of leaves made.
  EXPECT_NE(std::string::npos,
            Narrow(tree.GetStatistics()).find("Min: 2 - Max: 2 - Avg: 0 - Ideal: 5"));

  // A single leaf on one side stays a leaf: x = 0..3, 100, 101 splits into five (the
  // unclassified leaf at the meeting position goes left) and the leaf at 100.
  BoxTree lopsided;
  lopsided.SetUseLeafGroups(true);
  for (float x : {0.f, 1.f, 2.f, 3.f, 100.f, 101.f}) lopsided.AddCube(KxVector(x, 0, 0), 0.25f);
  ASSERT_TRUE(lopsided.BuildTree());
  root = static_cast<const KxAABBTreeNodeInternal*>(lopsided.GetRoot());
  EXPECT_EQ(KxAABBTreeNode::kLeafGroup, root->m_pLeft->m_iType);
  ASSERT_EQ(KxAABBTreeNode::kLeaf, root->m_pRight->m_iType);
  EXPECT_EQ(4, static_cast<const KxAABBTreeNodeLeaf*>(root->m_pRight)->m_iIndex);
}

TEST_P(KxAABBTreeBuildTest, EmptyLeafBoxesNeitherHoldPointsNorGrowParents)
{
  BoxTree tree;
  tree.AddCube(KxVector(0, 0, 0), 1);
  tree.boxes.push_back(KxAABB());  // an item without points
  tree.AddCube(KxVector(4, 0, 0), 1);
  ASSERT_TRUE(tree.BuildTree());
  KxBoundingBox box;
  ASSERT_TRUE(tree.GetBoundingBox(box));
  EXPECT_TRUE(box == KxBoundingBox(-1, -1, -1, 5, 1, 1));
  for (KxVector p : {KxVector(0, 0, 0), KxVector(4, 1, 1), KxVector(2, 0, 0)}) {
    KxAABBTreeNodeArray found;
    tree.FindLeaves(p, found);
    for (int i = 0; i < found.GetSize(); i++)
      EXPECT_NE(1, static_cast<KxAABBTreeNodeLeaf*>(found[i])->m_iIndex);
  }
}

TEST_P(KxAABBTreeBuildTest, PointOnRootBoundaryIsInsideAndOutsideAppendsNothing)
{
  BoxTree tree;
  tree.AddCube(KxVector(0, 0, 0), 1);
  tree.AddCube(KxVector(3, 0, 0), 1);
  ASSERT_TRUE(tree.BuildTree());
  KxAABBTreeNodeArray found;
  EXPECT_TRUE(tree.FindLeaves(KxVector(4, 1, -1), found));
  ASSERT_EQ(1, found.GetSize());
  EXPECT_EQ(tree.Leaf(1), found[0]);

  KxAABBTreeNodeArray none;
  EXPECT_FALSE(tree.FindLeaves(KxVector(4.0001f, 0, 0), none));
  EXPECT_EQ(0, none.GetSize());
  // The result tells whether the array holds anything, not whether this call added.
  EXPECT_TRUE(tree.FindLeaves(KxVector(4.0001f, 0, 0), found));
  EXPECT_EQ(1, found.GetSize());
  // Between the two boxes: inside the root only.
  EXPECT_FALSE(tree.FindLeaves(KxVector(1.5f, 0, 0), none));
}

INSTANTIATE_TEST_SUITE_P(Paths, KxAABBTreeBuildTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "TBB" : "Sequential";
                         });

// --- A hexahedral grid of ~20,000 cells ------------------------------------------------------

// Cells of a jittered 20 x 20 x 14 node grid (5,600 cells: above the parallel thresholds):
// neighbours share faces exactly.
struct HexGrid {
  static const int nx = 20, ny = 20, nz = 14;
  std::vector<KxVector> nodes;
  std::vector<std::pair<KxVector, KxVector>> cells;  // min, max
  std::vector<KxVector> probes;                      // random points and shared-face points

  HexGrid()
  {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    auto node = [&](int i, int j, int k) -> KxVector& {
      return nodes[size_t((k * (ny + 1) + j) * (nx + 1) + i)];
    };
    nodes.resize(size_t((nx + 1) * (ny + 1) * (nz + 1)));
    for (int k = 0; k <= nz; k++)
      for (int j = 0; j <= ny; j++)
        for (int i = 0; i <= nx; i++)
          node(i, j, k) = KxVector(float(i) + jitter(rng), float(j) + jitter(rng),
                                   0.5f * float(k) + 0.5f * jitter(rng));
    for (int k = 0; k < nz; k++)
      for (int j = 0; j < ny; j++)
        for (int i = 0; i < nx; i++) {
          KxBoundingBox b;
          b.Reset();
          for (int c = 0; c < 8; c++) b.Add(node(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2)));
          cells.emplace_back(b.min, b.max);
        }
    std::uniform_real_distribution<float> px(-1, float(nx) + 1), py(-1, float(ny) + 1),
        pz(-1, 0.5f * float(nz) + 1);
    for (int n = 0; n < 1500; n++) probes.emplace_back(px(rng), py(rng), pz(rng));
    // Nodes and the centres of faces shared by neighbours.
    for (int n = 0; n < 750; n++) {
      std::uniform_int_distribution<int> ci(1, nx - 1), cj(1, ny - 1), ck(1, nz - 1);
      int i = ci(rng), j = cj(rng), k = ck(rng);
      probes.push_back(node(i, j, k));
      probes.push_back(
          (node(i, j, k) + node(i, j + 1, k) + node(i, j, k + 1) + node(i, j + 1, k + 1)) * 0.25f);
    }
  }

  void Fill(BoxTree& tree) const
  {
    for (const auto& c : cells) tree.AddBox(c.first, c.second);
  }

  static const HexGrid& Get()
  {
    static const HexGrid grid;
    return grid;
  }
};

// The items whose own boxes contain p, found by the tree (groups filtered item by item,
// as an element search does) and by a scan of every item.
std::vector<int> TreeItems(const BoxTree& tree, const KxVector& p)
{
  KxAABBTreeNodeArray found;
  tree.FindLeaves(p, found);
  std::vector<int> items;
  for (int i = 0; i < found.GetSize(); i++) {
    std::vector<int> below;
    CollectItems(found[i], below);
    for (int item : below)
      if (tree.boxes[size_t(item)].Contains(p)) items.push_back(item);
  }
  std::sort(items.begin(), items.end());
  return items;
}

std::vector<int> ScannedItems(const BoxTree& tree, const KxVector& p)
{
  std::vector<int> items;
  for (size_t i = 0; i < tree.boxes.size(); i++)
    if (tree.boxes[i].Contains(p)) items.push_back(int(i));
  return items;
}

TEST(KxAABBTreeGridTest, BothPathsAgreeWithScanOnRandomAndSharedFacePoints)
{
  const HexGrid& grid = HexGrid::Get();
  BoxTree reference;
  grid.Fill(reference);
  std::vector<std::vector<int>> expected;
  for (const KxVector& p : grid.probes) expected.push_back(ScannedItems(reference, p));

  for (bool groups : {false, true}) {
    for (bool tbb : {false, true}) {
      UseTBB use(tbb);
      BoxTree tree;
      grid.Fill(tree);
      tree.SetUseLeafGroups(groups);
      ASSERT_TRUE(tree.BuildTree());
      std::vector<int> all;
      CollectItems(tree.GetRoot(), all);
      std::sort(all.begin(), all.end());
      ASSERT_EQ(grid.cells.size(), all.size());
      for (size_t i = 0; i < all.size(); i++) ASSERT_EQ(int(i), all[i]);  // each item once

      int multiple = 0;
      for (size_t n = 0; n < grid.probes.size(); n++) {
        ASSERT_EQ(expected[n], TreeItems(tree, grid.probes[n]))
            << "probe " << n << (groups ? " groups" : "") << (tbb ? " TBB" : "");
        if (expected[n].size() > 1) multiple++;
      }
      EXPECT_GT(multiple, 1000);  // the shared-face points hit several cells
    }
  }
}

TEST(KxAABBTreeGridTest, ParallelBuildGivesTheSequentialTree)
{
  const HexGrid& grid = HexGrid::Get();
  auto build = [&grid](bool tbb, bool groups, std::string* dump, std::vector<int>* order) {
    UseTBB use(tbb);
    BoxTree tree;
    grid.Fill(tree);
    tree.SetUseLeafGroups(groups);
    ASSERT_TRUE(tree.BuildTree());
    *dump = Dump(tree);
    order->clear();
    CollectItems(tree.GetRoot(), *order);
  };
  std::string seq, seqAgain, par;
  std::vector<int> seqOrder, seqAgainOrder, parOrder;
  build(false, false, &seq, &seqOrder);
  build(false, false, &seqAgain, &seqAgainOrder);
  build(true, false, &par, &parOrder);
  EXPECT_EQ(seq, seqAgain);
  EXPECT_TRUE(seq == par) << "the parallel build differs from the sequential one";

  // With groups the parallel split may leave internal nodes where the sequential one
  // grouped (not on this grid, whose splits are never lopsided); the order of the items
  // is the same.
  build(false, true, &seq, &seqOrder);
  build(true, true, &par, &parOrder);
  EXPECT_EQ(seqOrder, parOrder);

  // Groups cut the tree to a fraction of its size.
  UseTBB off(false);
  BoxTree plain, grouped;
  grid.Fill(plain);
  grid.Fill(grouped);
  grouped.SetUseLeafGroups(true);
  ASSERT_TRUE(plain.BuildTree());
  ASSERT_TRUE(grouped.BuildTree());
  EXPECT_LT(grouped.GetTreeSize() * 3, plain.GetTreeSize());
}

TEST(KxAABBTreeGridTest, ParallelBoxReductionGivesTheSequentialBits)
{
  const HexGrid& grid = HexGrid::Get();
  BoxTree tree;
  grid.Fill(tree);
  ASSERT_TRUE(tree.BuildTree());
  const int n = tree.GetNumLeaves();
  for (auto range : {std::make_pair(0, n - 1), std::make_pair(17, 5000), std::make_pair(3, 503)}) {
    KxAABB seq, par;
    {
      UseTBB off(false);
      tree.GetLeavesBoundingBox(seq, range.first, range.second);
    }
    {
      UseTBB on(true);
      tree.GetLeavesBoundingBox(par, range.first, range.second);
    }
    EXPECT_TRUE(seq.m_center == par.m_center && seq.m_halfSize == par.m_halfSize);
  }
  KxAABB none;
  tree.GetLeavesBoundingBox(none, 5, 4);
  EXPECT_TRUE(none.IsEmpty());
}

// --- Clear and rebuild, the debug-timer lines ----------------------------------------------

TEST(KxAABBTreeTest, ClearKeepsSettingsAndRebuildStartsFromScratch)
{
  BoxTree tree;
  tree.SetUseLeafGroups(true);
  tree.SetMaxLeafGroupSize(5);
  for (int i = 0; i < 40; i++) tree.AddCube(KxVector(float(i), 0, 0), 0.4f);
  ASSERT_TRUE(tree.BuildTree());
  const std::string first = Dump(tree);
  ASSERT_TRUE(tree.BuildTree());
  EXPECT_EQ(first, Dump(tree));
  tree.Clear();
  EXPECT_EQ(nullptr, tree.GetRoot());
  EXPECT_EQ(0, tree.GetNumLeaves());
  EXPECT_TRUE(tree.GetUseLeafGroups());
  EXPECT_EQ(5, tree.GetMaxLeafGroupSize());
  EXPECT_EQ(std::u16string(u"KxAABBTree"), std::u16string(tree.GetClassName()));
}

TEST(KxAABBTreeTest, BuildReportsPhaseTimesWhileDebugTimingIsOn)
{
  const KxString savedFile = KxAPIGetTraceFileName();
  const bool savedTiming = KxAPIGetDebugTiming();
  KxAPISetTraceFileName(KxString(""));
  BoxTree tree;
  for (int i = 0; i < 10; i++) tree.AddCube(KxVector(float(i), 0, 0), 0.4f);

  ::testing::internal::CaptureStdout();
  KxAPISetDebugTiming(false);
  ASSERT_TRUE(tree.BuildTree());
  const std::string silent = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  KxAPISetDebugTiming(true);
  ASSERT_TRUE(tree.BuildTree());
  const std::string out = ::testing::internal::GetCapturedStdout();
  KxAPISetDebugTiming(savedTiming);
  KxAPISetTraceFileName(savedFile);

  EXPECT_EQ("", silent);
  for (const char* line :
       {"0: KxAABBTree::BuildTree(): Create leaves: ",
        "1: KxAABBTree::BuildTree(): Compute global BB: ",
        "2: KxAABBTree::BuildTree(): BuildTree:: ", "3: KxAABBTree::BuildTree(): Total:: ",
        "4: KxAABBTree::BuildTree(): Tree size: 0.000"})
    EXPECT_NE(std::string::npos, out.find(line)) << line << " in\n" << out;
  EXPECT_NE(std::string::npos, out.find(" MB"));
}

// --- Failures ------------------------------------------------------------------------------

TEST(KxAABBTreeTest, LeafCreationFailureEndsTheBuild)
{
  BoxTree tree;
  tree.AddCube(KxVector(0, 0, 0), 1);
  tree.failLeaves = true;
  EXPECT_FALSE(tree.BuildTree());
  EXPECT_EQ(nullptr, tree.GetRoot());
  EXPECT_EQ(KX_ERR_ALLOC, tree.GetErrorCode());
}

// Internal nodes fail after a budget; for the parallel path the grid is large enough to
// be split in parallel. Sequentially the nodes made so far stay (and the queries read
// them without falling into the holes); in parallel the tree is cleared.
TEST(KxAABBTreeTest, NodeAllocationFailureRecords1002OnBothPaths)
{
  const HexGrid& grid = HexGrid::Get();
  for (bool tbb : {false, true}) {
    for (int budget : {0, 1, 2, 7, 300, 5000}) {
      UseTBB use(tbb);
      BoxTree tree;
      grid.Fill(tree);
      tree.nodeBudget = budget;
      EXPECT_FALSE(tree.BuildTree()) << budget;
      KxError error;
      ASSERT_TRUE(tree.GetError(error));
      EXPECT_EQ(KX_ERR_ALLOC, error.GetCode());
      EXPECT_EQ("KxAABBTree::BuildTree()", Narrow(error.GetFunctionName()));
      if (budget == 0) EXPECT_EQ(nullptr, tree.GetRoot());
      if (tbb && budget > 0) {
        EXPECT_EQ(nullptr, tree.GetRoot());
        EXPECT_EQ(0, tree.GetNumLeaves());
      }
      for (size_t n = 0; n < grid.probes.size(); n += 7) {
        KxAABBTreeNodeArray found;
        tree.FindLeaves(grid.probes[n], found);
      }
      tree.GetStatistics();
      tree.GetTreeSize();

      tree.ClearError();
      tree.nodeBudget = -1;
      ASSERT_TRUE(tree.BuildTree());  // the input is still there
      EXPECT_EQ(int(grid.cells.size()), tree.GetNumLeaves());
    }
  }
}

TEST(KxAABBTreeTest, LeafGroupFailureRecords1002OnBothPaths)
{
  const HexGrid& grid = HexGrid::Get();
  for (bool tbb : {false, true}) {
    UseTBB use(tbb);
    BoxTree tree;
    grid.Fill(tree);
    tree.SetUseLeafGroups(true);
    tree.failGroups = true;
    EXPECT_FALSE(tree.BuildTree());
    EXPECT_EQ(KX_ERR_ALLOC, tree.GetErrorCode());
    KxAABBTreeNodeArray found;
    tree.FindLeaves(grid.probes[0], found);
  }
}

}  // namespace
