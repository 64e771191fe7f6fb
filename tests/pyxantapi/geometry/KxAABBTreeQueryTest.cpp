// Tree-against-tree queries: the descent against the every-pair scan, its order and
// counts, world-coordinate segments, singular placements and trees with leaf groups.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "AABBTreeTestSupport.h"

namespace {

using PairSet = std::set<std::pair<int, int>>;

// Turns the two parallel result arrays into (item of a, item of b) pairs; entry i of one array
// belongs to entry i of the other. The set drops order and repeats, so a caller that cares about
// duplicates has to compare its size with that of the arrays. The nodes must be leaves, since the
// casts are not checked.
PairSet Pairs(const KxAABBTreeNodeArray& a, const KxAABBTreeNodeArray& b)
{
  PairSet pairs;
  EXPECT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); i++)
    pairs.emplace(static_cast<KxAABBTreeNodeLeaf*>(a[i])->m_iIndex,
                  static_cast<KxAABBTreeNodeLeaf*>(b[i])->m_iIndex);
  return pairs;
}

// The shift is written straight into row 3 after the rotation, so it is along world axes and is
// not itself turned. Points are row vectors here: p goes to p * rotation + t.
KxMatrix4 Placement(const KxVector& axis, float angle, const KxVector& t)
{
  KxMatrix4 m;
  m.SetIdentity();
  m.Rotate(axis, angle);
  m[3][0] = t.x;
  m[3][1] = t.y;
  m[3][2] = t.z;
  return m;
}

KxMatrix4 Identity()
{
  KxMatrix4 m;
  m.SetIdentity();
  return m;
}

// A fixed seed makes a run repeatable, and two trees filled with the same seed and count get the
// same boxes. The order in which the three coordinates are drawn is up to the compiler, so tests
// should compare results with a scan or a bound, not with fixed numbers.
void FillSpheres(BoxTree& tree, unsigned seed, int count)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> coord(0, 10), radius(0.1f, 0.6f);
  for (int i = 0; i < count; i++)
    tree.AddCube(KxVector(coord(rng), coord(rng), coord(rng)), radius(rng));
  tree.sphereTest = true;
}

class KxAABBTreeQueryTest : public ::testing::TestWithParam<bool> {
 protected:
  // Set up with the fixture, before the test body runs, and put back by its destructor, so one
  // parameter's setting does not leak into the next test.
  UseTBB tbb{GetParam()};
};

TEST_P(KxAABBTreeQueryTest, DescentFindsTheScansPairsInWorldPlacement)
{
  BoxTree a, b;
  FillSpheres(a, 11, 700);  // above the parallel threshold
  FillSpheres(b, 12, 600);
  ASSERT_TRUE(a.BuildTree());
  ASSERT_TRUE(b.BuildTree());
  const KxMatrix4 ma = Placement(KxVector(1, 2, 3), 0.2f, KxVector(1, -2, 0.5f));
  const KxMatrix4 mb = Placement(KxVector(-1, 0, 1), -0.3f, KxVector(2, -1, 0));

  KxAABBTreeNodeArray ta, tb, sa, sb;
  ASSERT_TRUE(a.GetIntersectingLeaves(b, ma, mb, ta, tb));
  // Read before the reset below: the counters add up over queries, and the scan would otherwise be
  // mixed into this figure.
  const int descentLeafTests = a.GetNumLeafLeafTests();
  a.ResetTestCounters();
  ASSERT_TRUE(a.GetIntersectingLeavesBruteForce(b, ma, mb, sa, sb));
  // The scan makes one leaf test for each of the 420000 pairs and looks at no boxes. The descent
  // has to stay below a twentieth of that, 21000 tests.
  EXPECT_EQ(700 * 600, a.GetNumLeafLeafTests());
  EXPECT_EQ(0, a.GetNumBoxBoxTests());
  EXPECT_LT(descentLeafTests * 20, 700 * 600);  // the boxes prune

  const PairSet pairs = Pairs(ta, tb);
  EXPECT_EQ(size_t(ta.GetSize()), pairs.size());  // no pair twice
  EXPECT_EQ(Pairs(sa, sb), pairs);
  // Guards against the comparison above passing on two nearly empty sets.
  EXPECT_GT(pairs.size(), 200u);
  EXPECT_TRUE(a.Intersects(b, ma, mb));
  EXPECT_EQ(0, b.GetNumBoxBoxTests());  // only the tree asked counts

  // Segments join the two centres, returned in world coordinates.
  KxVectorArray segments;
  ASSERT_TRUE(a.GetIntersectionSegments(ta, tb, ma, mb, segments));
  // The sphere test adds two points for each hit, so pair i owns the entries 2i and 2i + 1, first
  // the centre from a, then the one from b.
  ASSERT_EQ(2 * ta.GetSize(), segments.GetCount());
  for (int i = 0; i < ta.GetSize(); i++) {
    // The leaf test works in a's coordinates. The centre of b therefore goes through b-to-a and
    // then through ma, which comes to mb alone; the tolerance takes up the rounding of that
    // detour.
    KxVector ca = ta[i]->m_box.m_center, cb = tb[i]->m_box.m_center;
    ca.Transform(ma);
    cb.Transform(mb);
    for (const auto& end :
         {std::make_pair(ca, segments[2 * i]), std::make_pair(cb, segments[2 * i + 1])}) {
      EXPECT_NEAR(end.first.x, end.second.x, 1e-4f);
      EXPECT_NEAR(end.first.y, end.second.y, 1e-4f);
      EXPECT_NEAR(end.first.z, end.second.z, 1e-4f);
    }
  }
  KxVectorArray one;
  ASSERT_TRUE(a.TestLeaves(static_cast<KxAABBTreeNodeLeaf*>(ta[0]),
                           static_cast<KxAABBTreeNodeLeaf*>(tb[0]), ma, mb, &one));
  ASSERT_EQ(2, one.GetCount());
  EXPECT_TRUE(one[0] == segments[0] && one[1] == segments[1]);

  // Apart in the world: nothing.
  const KxMatrix4 far = Placement(KxVector(0, 0, 1), 0, KxVector(100, 0, 0));
  // All centres lie in [0, 10]^3 with radii up to 0.6. Shifted by 100, b begins at about x = 99.4,
  // while a stays within some 25 units of the origin.
  KxAABBTreeNodeArray fa, fb;
  EXPECT_FALSE(a.Intersects(b, ma, far));
  EXPECT_FALSE(a.GetIntersectingLeaves(b, ma, far, fa, fb));
  EXPECT_EQ(0, fa.GetSize());
}

// With the base leaf test the box comparison is the only filter, so the descent must return
// exactly the pairs whose boxes overlap, here found by going through all 80 x 80.
TEST_P(KxAABBTreeQueryTest, BaseLeafTestCountsEveryPairWithOverlappingBoxes)
{
  BoxTree a, b;
  FillSpheres(a, 21, 80);
  FillSpheres(b, 21, 80);
  // Has to follow the filling, because FillSpheres turns the sphere test on.
  a.sphereTest = b.sphereTest = false;
  ASSERT_TRUE(a.BuildTree());
  ASSERT_TRUE(b.BuildTree());
  for (const KxMatrix4& m : {Identity(), Placement(KxVector(1, 1, 0), 0.4f, KxVector(2, 0, 0))}) {
    KxAABBTreeNodeArray ta, tb;
    a.GetIntersectingLeaves(b, m, m, ta, tb);
    PairSet expected;
    KxMatrix4 inverse;
    ASSERT_TRUE(m.Invert(inverse));
    // Both trees have the same placement, so this is the identity up to rounding. As both were
    // also filled from seed 21, box i of a coincides with box i of b, which is why each pair (i,
    // i) is expected at the end.
    const KxMatrix4 bToA = inverse * m;
    for (size_t i = 0; i < a.boxes.size(); i++)
      for (size_t k = 0; k < b.boxes.size(); k++)
        if (a.boxes[i].OverlapsTransformed(b.boxes[k], bToA)) expected.emplace(int(i), int(k));
    EXPECT_EQ(expected, Pairs(ta, tb));
    for (size_t i = 0; i < a.boxes.size(); i++) EXPECT_EQ(1u, expected.count({int(i), int(i)}));
  }
}

TEST_P(KxAABBTreeQueryTest, DescentOrderAndCounts)
{
  // Two trees of two overlapping cubes. Equal largest half extents split this tree first.
  for (float otherHalf : {1.0f, 2.0f}) {
    BoxTree a, b;
    a.AddCube(KxVector(0, 0, 0), 1);
    a.AddCube(KxVector(1, 0, 0), 1);
    b.AddCube(KxVector(0, 0, 0), otherHalf);
    b.AddCube(KxVector(1, 0, 0), otherHalf);
    ASSERT_TRUE(a.BuildTree());
    ASSERT_TRUE(b.BuildTree());
    KxAABBTreeNodeArray ta, tb;
    ASSERT_TRUE(a.GetIntersectingLeaves(b, Identity(), Identity(), ta, tb));
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < ta.GetSize(); i++)
      order.emplace_back(static_cast<KxAABBTreeNodeLeaf*>(ta[i])->m_iIndex,
                         static_cast<KxAABBTreeNodeLeaf*>(tb[i])->m_iIndex);
    // The order shows which root was split first. With half extent 1 both root boxes span x from
    // -1 to 2, a tie at 1.5, so a is split and its items form the outer loop. With 2 the root of b
    // spans -2 to 3, and 2.5 against 1.5 splits b first.
    if (otherHalf == 1.0f) {
      EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}), order);
    } else {
      EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}), order);
    }
    // 7 pair tests and the 2 box-leaf tests, each of which compares boxes once more.
    EXPECT_EQ(9, a.GetNumBoxBoxTests());
    // The 7 pair tests are the two roots, two leaf-against-root pairs and four leaf pairs. The two
    // in the middle are the box-leaf tests, which brings the box comparisons to 7 + 2 = 9.
    EXPECT_EQ(2, a.GetNumBoxLeafTests());
    EXPECT_EQ(4, a.GetNumLeafLeafTests());

    // Intersects stops at the first pair: root, (a0, B), (a0, b0) or the mirror.
    a.ResetTestCounters();
    EXPECT_TRUE(a.Intersects(b, Identity(), Identity()));
    EXPECT_EQ(1, a.GetNumLeafLeafTests());
  }

  // Two one-leaf trees: the roots are the leaves.
  BoxTree a, b;
  a.AddCube(KxVector(0, 0, 0), 1);
  b.AddCube(KxVector(0.5f, 0, 0), 1);
  ASSERT_TRUE(a.BuildTree());
  ASSERT_TRUE(b.BuildTree());
  EXPECT_TRUE(a.Intersects(b, Identity(), Identity()));
  EXPECT_EQ(1, a.GetNumBoxBoxTests());
  EXPECT_EQ(1, a.GetNumLeafLeafTests());
  EXPECT_EQ(0, a.GetNumBoxLeafTests());
  // A direct call counts too, on the tree it is made on: without a reset the count goes from 1 to
  // 2.
  EXPECT_TRUE(a.TestBoxes(a.GetRoot()->m_box, b.GetRoot()->m_box, Identity()));
  EXPECT_EQ(2, a.GetNumBoxBoxTests());
}

TEST_P(KxAABBTreeQueryTest, SingularPlacementTestsNothing)
{
  BoxTree a, b;
  FillSpheres(a, 31, 50);
  FillSpheres(b, 32, 50);
  ASSERT_TRUE(a.BuildTree());
  ASSERT_TRUE(b.BuildTree());
  KxMatrix4 flat = Identity();
  flat[2][2] = 0;  // squashes z
  KxAABBTreeNodeArray ta, tb;
  EXPECT_FALSE(a.Intersects(b, flat, Identity()));
  EXPECT_FALSE(a.Intersects(b, Identity(), flat));
  EXPECT_FALSE(a.GetIntersectingLeaves(b, flat, Identity(), ta, tb));
  EXPECT_FALSE(a.GetIntersectingLeaves(b, Identity(), flat, ta, tb));
  EXPECT_FALSE(a.GetIntersectingLeavesBruteForce(b, flat, Identity(), ta, tb));
  // The queries give up before the first comparison, whichever of the two placements is singular.
  // This is an ordinary "no", not an error, as the check of HasError() below shows.
  EXPECT_EQ(0, a.GetNumBoxBoxTests() + a.GetNumLeafLeafTests() + a.GetNumBoxLeafTests());
  EXPECT_EQ(0, ta.GetSize());
  EXPECT_FALSE(a.HasError());

  // Real pairs are needed here, so that the refusal below comes from the matrix and not from empty
  // lists.
  ASSERT_TRUE(a.GetIntersectingLeaves(b, Identity(), Identity(), ta, tb));
  KxVectorArray segments;
  EXPECT_FALSE(a.GetIntersectionSegments(ta, tb, flat, Identity(), segments));  // skipped
  EXPECT_EQ(0, segments.GetCount());
  EXPECT_FALSE(a.TestLeaves(a.Leaf(0), b.Leaf(0), flat, Identity(), &segments));
  // Leaves the lists with different lengths, which is refused even with regular placements.
  tb.RemoveAt(0);
  EXPECT_FALSE(a.GetIntersectionSegments(ta, tb, Identity(), Identity(), segments));
}

TEST_P(KxAABBTreeQueryTest, TreesWithLeafGroupsAreRefusedWith1007)
{
  BoxTree grouped, plain;
  FillSpheres(grouped, 41, 100);
  FillSpheres(plain, 42, 100);
  // Takes effect when the tree is built, so it comes before BuildTree(); switching it off further
  // down likewise needs a rebuild.
  grouped.SetUseLeafGroups(true);
  ASSERT_TRUE(grouped.BuildTree());
  ASSERT_TRUE(plain.BuildTree());
  KxAABBTreeNodeArray ta, tb;
  EXPECT_FALSE(plain.Intersects(grouped, Identity(), Identity()));
  // The error is recorded on the tree that was asked, even when the groups are in the other one.
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, plain.GetErrorCode(true));
  EXPECT_FALSE(grouped.GetIntersectingLeaves(plain, Identity(), Identity(), ta, tb));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, grouped.GetErrorCode(true));
  EXPECT_FALSE(grouped.GetIntersectingLeavesBruteForce(plain, Identity(), Identity(), ta, tb));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, grouped.GetErrorCode(true));
  EXPECT_EQ(0, ta.GetSize());

  // The point query reads groups as bottom nodes.
  KxAABBTreeNodeArray found;
  EXPECT_TRUE(grouped.FindLeaves(grouped.boxes[0].m_center, found));

  // Rebuilt without groups, the tree takes part again.
  grouped.SetUseLeafGroups(false);
  ASSERT_TRUE(grouped.BuildTree());
  EXPECT_TRUE(plain.GetIntersectingLeaves(grouped, Identity(), Identity(), ta, tb));
}

TEST_P(KxAABBTreeQueryTest, HalfBuiltTreeIsReadWithoutFallingIntoHoles)
{
  // Sequentially a failed build keeps its nodes; in parallel it is cleared. Above the
  // parallel threshold; the base leaf test takes every pair, so the brute force below
  // gives 600 x 600 pairs, for which the result arrays grow in one step rather than by
  // their default thousand slots at a time.
  BoxTree broken, whole;
  FillSpheres(broken, 51, 600);
  FillSpheres(whole, 52, 600);
  broken.sphereTest = whole.sphereTest = false;
  // Forty nodes are handed out and the next request gets null. A binary tree over 600 single
  // leaves needs 599, so the build cannot complete.
  broken.nodeBudget = 40;
  EXPECT_FALSE(broken.BuildTree());
  ASSERT_TRUE(whole.BuildTree());
  KxAABBTreeNodeArray ta, tb;
  // The second argument is the growth step: 1 << 20 is 1048576 slots, more than the 360000 pairs
  // of the scan.
  ta.SetSize(0, 1 << 20);
  tb.SetSize(0, 1 << 20);
  // The results of these calls are not checked, because what is left of the broken tree depends on
  // the build path. The test asks that they return and that the two arrays stay equally long.
  broken.GetIntersectingLeaves(whole, Identity(), Identity(), ta, tb);
  broken.Intersects(whole, Identity(), Identity());
  whole.GetIntersectingLeaves(broken, Identity(), Identity(), ta, tb);
  whole.GetIntersectingLeavesBruteForce(broken, Identity(), Identity(), ta, tb);
  EXPECT_EQ(ta.GetSize(), tb.GetSize());
}

// Runs each test above twice, with TBB off and on. The names returned below become the test
// suffixes, so they must be distinct and free of spaces.
INSTANTIATE_TEST_SUITE_P(Paths, KxAABBTreeQueryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "TBB" : "Sequential";
                         });

}  // namespace
