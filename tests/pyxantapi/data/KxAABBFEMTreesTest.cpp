// The element search trees over FEM parts: point location against a brute-force scan on
// both build paths, the descent order on shared faces, multi-part numbering and the
// allocation failures of the leaves.
#include "KxAABBFEMTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "pyxantapi/geometry/AABBTreeTestSupport.h"
#include "FEMElementsTestSupport.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxError.h"
#include "KxNodes.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

KxRefPtr<KxDataFEMPart> MakePart(const femtest::HexGrid& grid)
{
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  part->SetElements(grid.block.get());
  part->SetNodes(grid.nodes.get());
  return part;
}

// Every element that holds p, by the element block's own test, scanning every element.
std::set<int> BruteForce(const KxDataFEMPart& part, const KxVector& p)
{
  std::set<int> hits;
  const KxDataFEMElements& elements = *part.GetElements();
  for (int e = 0; e < elements.GetNumElements(); e++)
    if (elements.IsPointInElement(e, p, *part.GetNodes(), nullptr)) hits.insert(e);
  return hits;
}

// A hexahedral part of 5,600 elements with shuffled numbering (above the parallel build's
// thresholds); the inner nodes are moved at random, so that element boxes overlap and the
// inside test has to decide.
struct SyntheticPart {
  femtest::HexGrid grid;
  KxRefPtr<KxDataFEMPart> part;
  std::vector<KxVector> probes;
  std::vector<std::set<int>> expected;  // the elements holding each probe

  static const SyntheticPart& Get()
  {
    static const SyntheticPart instance;
    return instance;
  }

 private:
  SyntheticPart() : grid(femtest::MakeHexGrid(20, 20, 14, 7))
  {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
    KxVectorArray& xyz = *grid.nodes->GetCoordinates();
    for (int i = 0; i < xyz.GetCount(); i++) {
      KxVector& v = xyz[i];
      if (v.x > 0 && v.x < 20 && v.y > 0 && v.y < 20 && v.z > 0 && v.z < 14)
        v = KxVector(v.x + jitter(rng), v.y + jitter(rng), v.z + jitter(rng));
    }
    part = MakePart(grid);
    std::uniform_real_distribution<float> x(-0.5f, 20.5f), y(-0.5f, 20.5f), z(-0.5f, 14.5f);
    for (int i = 0; i < 3000; i++) probes.push_back(KxVector(x(rng), y(rng), z(rng)));
    // Element corners: every one lies on faces shared by up to eight elements.
    for (int i = 0; i < xyz.GetCount(); i += 13) probes.push_back(xyz[i]);

    // The brute force, with the element boxes made once and listed under every unit cell
    // they touch, to keep it affordable: a box that holds p touches p's cell.
    const KxDataFEMElements& elements = *grid.block;
    std::vector<KxBoundingBox> boxes(size_t(elements.GetNumElements()));
    const int cells[3] = {22, 22, 16};  // unit cells from -1 on, over the probes' range
    auto cell = [&cells](float c, int axis) {
      return std::min(cells[axis] - 1, std::max(0, int(std::floor(c)) + 1));
    };
    std::vector<std::vector<int>> touching(size_t(cells[0] * cells[1] * cells[2]));
    auto at = [&cells](int i, int j, int k) { return size_t((k * cells[1] + j) * cells[0] + i); };
    for (size_t e = 0; e < boxes.size(); e++) {
      boxes[e].Reset();
      elements.GetElementBoundingBox(int(e), *grid.nodes, boxes[e]);
      const KxVector &lo = boxes[e].min, &hi = boxes[e].max;
      for (int k = cell(lo.z, 2); k <= cell(hi.z, 2); k++)
        for (int j = cell(lo.y, 1); j <= cell(hi.y, 1); j++)
          for (int i = cell(lo.x, 0); i <= cell(hi.x, 0); i++)
            touching[at(i, j, k)].push_back(int(e));
    }
    for (const KxVector& p : probes) {
      std::set<int> hits;
      for (int e : touching[at(cell(p.x, 0), cell(p.y, 1), cell(p.z, 2))])
        if (boxes[size_t(e)].Contains(p) && elements.IsPointInElement(e, p, *grid.nodes, nullptr))
          hits.insert(e);
      expected.push_back(hits);
    }
  }
};

}  // namespace

TEST(KxAABBFEMTreesTest, FindElementAgreesWithBruteForceOnBothPaths)
{
  const SyntheticPart& s = SyntheticPart::Get();
  std::vector<int> answers[2];
  for (bool tbb : {false, true}) {
    UseTBB use(tbb);
    KxAABBFEMPartElementsTree tree;
    tree.SetFEMPart(s.part.get());
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(s.part->GetNumElements(), tree.GetNumLeaves());
    int found = 0;
    for (size_t i = 0; i < s.probes.size(); i++) {
      const KxVector& p = s.probes[i];
      const std::set<int>& hits = s.expected[i];
      int element = -7;
      const bool ok = tree.FindElement(p, &element);
      ASSERT_EQ(!hits.empty(), ok) << p.x << ' ' << p.y << ' ' << p.z;
      if (ok) {
        EXPECT_EQ(1u, hits.count(element));
        found++;
      } else {
        EXPECT_EQ(-7, element);  // untouched on a miss
      }
      EXPECT_EQ(ok, tree.FindElement(p, nullptr));
      answers[tbb].push_back(ok ? element : -1);
    }
    EXPECT_GT(found, 2900);
  }
  // The parallel build may group differently, but the leaf order and the answers stay.
  EXPECT_EQ(answers[0], answers[1]);
}

TEST(KxAABBFEMTreesTest, SharedFaceGoesToTheFirstElementOfTheDescent)
{
  // A row of four unit cubes along x, numbered 2, 0, 3, 1 from left to right. With groups
  // on, the root has two groups: {0, 2} on the left and {1, 3} on the right.
  femtest::HexGrid grid = femtest::MakeHexGrid(4, 1, 1);
  const int order[4] = {2, 0, 3, 1};
  std::vector<femtest::ElementDef> defs(4);
  for (int cell = 0; cell < 4; cell++) {
    const int* n = grid.block->GetElementNodes(cell);
    defs[size_t(order[cell])] = {9, std::vector<int>(n, n + 8)};
  }
  grid.block = femtest::MakeBlock(defs);
  KxRefPtr<KxDataFEMPart> part = MakePart(grid);

  KxAABBFEMPartElementsTree tree;
  tree.SetFEMPart(part.get());
  ASSERT_TRUE(tree.BuildTree());
  const std::string dump = Dump(tree);
  ASSERT_NE(std::string::npos, dump.find("{0,2,}")) << dump;
  ASSERT_NE(std::string::npos, dump.find("{1,3,}")) << dump;

  struct Case {
    float x;
    int element;
  } cases[] = {
      {0.5f, 2},  // inside the first cube only
      {1.0f, 0},  // face of 2 and 0, both in the left group: the lower index
      {2.0f, 0},  // face of 0 (left group) and 3 (right group): the left subtree first
      {3.0f, 1},  // face of 3 and 1 in the right group: the lower index
      {4.0f, 1},  // the root box's boundary is inside
  };
  for (const Case& c : cases) {
    int element = -1;
    EXPECT_TRUE(tree.FindElement(KxVector(c.x, 0.5f, 0.5f), &element)) << c.x;
    EXPECT_EQ(c.element, element) << c.x;
  }
  int element = -1;
  EXPECT_FALSE(tree.FindElement(KxVector(4.001f, 0.5f, 0.5f), &element));
  EXPECT_EQ(-1, element);
}

TEST(KxAABBFEMTreesTest, PartsWithoutElementsOrInsideTest)
{
  KxAABBFEMPartElementsTree tree;
  EXPECT_EQ(std::u16string(u"KxAABBFEMPartEl"), std::u16string(tree.GetClassName()));
  EXPECT_TRUE(tree.GetUseLeafGroups());
  EXPECT_EQ(33, tree.GetMaxLeafGroupSize());
  EXPECT_TRUE(tree.BuildTree());  // no part at all
  EXPECT_FALSE(tree.FindElement(KxVector(0, 0, 0), nullptr));

  KxRefPtr<KxDataFEMPart> empty(new KxDataFEMPart);
  tree.SetFEMPart(empty.get());
  EXPECT_TRUE(tree.BuildTree());
  EXPECT_EQ(nullptr, tree.GetRoot());
  EXPECT_EQ(0, tree.GetTreeSize());

  // Shells, beams and two-node elements have boxes but no inside test.
  femtest::HexGrid grid = femtest::MakeHexGrid(1, 1, 1);
  // (The grid numbers its nodes x first: node 2 is (0, 1, 0), node 3 is (1, 1, 0).)
  grid.block = femtest::MakeBlock({{4, {0, 1, 3, 2}}, {0, {0, 7}}, {9, {0, 1, 3, 2, 4, 5, 7, 6}}});
  KxRefPtr<KxDataFEMPart> part = MakePart(grid);
  tree.SetFEMPart(part.get());
  ASSERT_TRUE(tree.BuildTree());
  int element = -1;
  EXPECT_TRUE(tree.FindElement(KxVector(0.5f, 0.5f, 0), &element));  // on the hexahedron's face
  EXPECT_EQ(2, element);
  EXPECT_FALSE(tree.FindElement(KxVector(0.5f, 0.5f, 1.5f), &element));
}

TEST(KxAABBFEMTreesTest, MultiPartTreeNumbersElementsWithinTheirParts)
{
  femtest::HexGrid a = femtest::MakeHexGrid(3, 2, 2, 5);
  femtest::HexGrid b = femtest::MakeHexGrid(2, 2, 2, 9);
  KxVectorArray& xyz = *b.nodes->GetCoordinates();
  for (int i = 0; i < xyz.GetCount(); i++) xyz[i].x += 10;
  KxRefPtr<KxDataFEMPart> partA = MakePart(a), partB = MakePart(b);
  KxRefPtr<KxDataFEMPart> bare(new KxDataFEMPart);  // no element container

  for (bool tbb : {false, true}) {
    UseTBB use(tbb);
    KxAABBFEMElementsTree tree;
    EXPECT_EQ(std::u16string(u"KxAABBFEMElemen"), std::u16string(tree.GetClassName()));
    EXPECT_FALSE(tree.GetUseLeafGroups());
    ASSERT_TRUE(tree.AddFEMPart(bare.get()));
    ASSERT_TRUE(tree.AddFEMPart(partA.get()));
    ASSERT_TRUE(tree.AddFEMPart(partB.get()));
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(12 + 8, tree.GetNumLeaves());
    // Element leaves are counted at their own size.
    EXPECT_EQ(0, (tree.GetTreeSize() - 19 * int(sizeof(KxAABBTreeNodeInternal))) %
                     int(sizeof(KxAABBFEMElementLeaf)));

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-1, 13), yz(-0.5f, 2.5f);
    for (int i = 0; i < 500; i++) {
      const KxVector p(x(rng), yz(rng), yz(rng));
      std::set<int> hitsA = BruteForce(*partA, p), hitsB = BruteForce(*partB, p);
      int element = -1;
      KxDataFEMPart* part = nullptr;
      const bool ok = tree.FindElement(p, &element, &part);
      ASSERT_EQ(!hitsA.empty() || !hitsB.empty(), ok);
      if (!ok) continue;
      ASSERT_TRUE(part == partA.get() || part == partB.get());
      EXPECT_EQ(1u, (part == partA.get() ? hitsA : hitsB).count(element));
    }

    tree.Clear();  // also forgets the parts
    EXPECT_EQ(0, tree.GetNumFEMParts());
    EXPECT_TRUE(tree.BuildTree());
    EXPECT_FALSE(tree.FindElement(KxVector(1, 1, 1), nullptr, nullptr));
  }
}

namespace {

// Lets the n-th leaf allocation and every later one fail.
std::atomic<int> g_leafBudget{-1};

bool TakeLeaf()
{
  return g_leafBudget.load() < 0 || g_leafBudget.fetch_sub(1) > 0;
}

class FailingPartTree : public KxAABBFEMPartElementsTree {
 protected:
  KxAABBTreeNodeLeaf* AllocateLeaf() override
  {
    return TakeLeaf() ? KxAABBFEMPartElementsTree::AllocateLeaf() : nullptr;
  }
};

class FailingElementsTree : public KxAABBFEMElementsTree {
 protected:
  KxAABBFEMElementLeaf* AllocateLeaf() override
  {
    return TakeLeaf() ? KxAABBFEMElementsTree::AllocateLeaf() : nullptr;
  }
};

// Every failure point ends the build with 1002 and keeps no leaf; the input survives.
template <class Tree, class Find>
void ExpectLeafFailure(Tree& tree, const char* function, Find find)
{
  const SyntheticPart& s = SyntheticPart::Get();
  for (int budget : {0, 1, 5000}) {
    g_leafBudget = budget;
    EXPECT_FALSE(tree.BuildTree()) << function << ' ' << budget;
    KxError error;
    ASSERT_TRUE(tree.GetError(error));
    EXPECT_EQ(KX_ERR_ALLOC, error.GetCode());
    EXPECT_EQ(function, Narrow(error.GetFunctionName()));
    EXPECT_EQ(nullptr, tree.GetRoot());
    EXPECT_EQ(0, tree.GetNumLeaves());
    EXPECT_FALSE(find(tree));
    tree.ClearError();
  }
  g_leafBudget = -1;
  ASSERT_TRUE(tree.BuildTree());
  EXPECT_EQ(s.part->GetNumElements(), tree.GetNumLeaves());
  EXPECT_TRUE(find(tree));
}

}  // namespace

TEST(KxAABBFEMTreesTest, UnallocatableLeafFailsTheBuildOnBothPaths)
{
  const SyntheticPart& s = SyntheticPart::Get();
  const KxVector p(15.5f, 15.5f, 11.5f);
  for (bool tbb : {false, true}) {
    SCOPED_TRACE(tbb ? "TBB" : "sequential");
    UseTBB use(tbb);
    FailingPartTree one;
    one.SetFEMPart(s.part.get());
    ExpectLeafFailure(one, "KxAABBFEMPartElementsTree::CreateLeaves()",
                      [&](FailingPartTree& t) { return t.FindElement(p, nullptr); });
    FailingElementsTree multi;
    ASSERT_TRUE(multi.AddFEMPart(s.part.get()));
    ExpectLeafFailure(multi, "KxAABBFEMElementsTree::CreateLeaves()",
                      [&](FailingElementsTree& t) { return t.FindElement(p, nullptr, nullptr); });
  }
}

TEST(KxAABBFEMTreesTest, PartKeepsItsSearchTreeUntilNodesOrElementsChange)
{
  femtest::HexGrid grid = femtest::MakeHexGrid(3, 2, 2, 7);
  KxRefPtr<KxDataFEMPart> part = MakePart(grid);
  EXPECT_EQ(nullptr, part->GetSearchTree());

  ASSERT_TRUE(part->CreateSearchTree(false));
  KxAABBFEMPartElementsTree* first = part->GetSearchTree();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(part.get(), first->GetFEMPart());
  int element = -1;
  EXPECT_TRUE(first->FindElement(KxVector(2.5f, 1.5f, 0.5f), &element));
  EXPECT_EQ(BruteForce(*part, KxVector(2.5f, 1.5f, 0.5f)), std::set<int>{element});

  // Unchanged: the same tree; forced, or after new nodes: a new build.
  ASSERT_TRUE(part->CreateSearchTree(false));
  EXPECT_EQ(first, part->GetSearchTree());
  part->SetNodes(grid.nodes.get());
  ASSERT_TRUE(part->CreateSearchTree(false));
  KxAABBFEMPartElementsTree* second = part->GetSearchTree();
  ASSERT_NE(nullptr, second);
  EXPECT_TRUE(second->FindElement(KxVector(0.5f, 0.5f, 1.5f), &element));
  part->SetElements(grid.block.get());
  ASSERT_TRUE(part->CreateSearchTree(false));
  ASSERT_TRUE(part->CreateSearchTree(true));
  ASSERT_NE(nullptr, part->GetSearchTree());

  part->DeleteSearchTree();
  EXPECT_EQ(nullptr, part->GetSearchTree());
}
