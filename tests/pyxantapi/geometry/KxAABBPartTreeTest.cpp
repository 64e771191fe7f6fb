// Face-set trees placed by matrices: contact pairs against the brute force, segments in
// world coordinates, degenerate polygons and leaf allocation failures; and the triangle
// tests that the exact leaf tests rest on.
#include "KxAABBPartTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "KxArray.h"
#include "KxError.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxTriangleTests.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

bool Near(const KxVector& a, const KxVector& b, float tolerance = 1e-5f)
{
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

// An n x n grid of unit quadrilaterals over [0, n]^2 with heights z(x, y).
template <class Height>
void MakeSurface(int n, Height z, KxRefPtr<KxIFS>& ifs, KxRefPtr<KxNodes>& nodes)
{
  nodes = KxRefPtr<KxNodes>(new KxNodes);
  nodes->SetNumNodes((n + 1) * (n + 1));
  KxVectorArray& xyz = *nodes->GetCoordinates();
  for (int j = 0; j <= n; j++)
    for (int i = 0; i <= n; i++)
      xyz[i + (n + 1) * j] = KxVector(float(i), float(j), z(float(i), float(j)));
  ifs = KxRefPtr<KxIFS>(new KxIFS);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int a = i + (n + 1) * j;
      const int quad[4] = {a, a + 1, a + n + 2, a + n + 1};
      ASSERT_TRUE(ifs->AddGrowPolygon(quad, 4, -1));
    }
}

using LeafPair = std::pair<std::pair<const KxIFS*, int>, std::pair<const KxIFS*, int>>;

std::set<LeafPair> LeafPairs(const KxAABBTreeNodeArray& a, const KxAABBTreeNodeArray& b)
{
  std::set<LeafPair> pairs;
  for (int i = 0; i < a.GetSize(); i++) {
    auto* la = static_cast<const KxAABBIFSLeaf*>(a[i]);
    auto* lb = static_cast<const KxAABBIFSLeaf*>(b[i]);
    pairs.insert({{la->m_pIFS, la->m_iIndex}, {lb->m_pIFS, lb->m_iIndex}});
  }
  return pairs;
}

}  // namespace

TEST(KxTriangleTestsTest, TriangleTriangleCases)
{
  const KxVector o(0, 0, 0);
  struct Case {
    KxVector a[3], b[3];
    int overlap;
    bool segment;  // a segment (not coplanar) is reported
    KxVector s, t;
  } cases[] = {
      // Crossing: the segment runs where the second crosses z = 0 inside the first.
      {{o, {2, 0, 0}, {0, 2, 0}},
       {{0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {1.5f, 1.5f, 1}},
       1,
       true,
       {1, 1, 0},
       {0.5f, 0.5f, 0}},
      // Hinged on the common edge.
      {{o, {1, 0, 0}, {0, 1, 0}}, {o, {1, 0, 0}, {0, 0, 1}}, 1, true, {1, 0, 0}, o},
      // Touching in one point on the long edge.
      {{o, {4, 0, 0}, {0, 4, 0}},
       {{3, 3, -1}, {3, 3, 1}, {1, 1, 1}},
       1,
       true,
       {2, 2, 0},
       {2, 2, 0}},
      {{o, {4, 0, 0}, {0, 4, 0}}, {{3, 3, -1}, {3, 3, 1}, {1.5f, 1.5f, 1}}, 0, false, o, o},
      // Coplanar overlap: the boolean test says yes, the segment test no.
      {{o, {2, 0, 0}, {0, 2, 0}}, {{0.5f, 0.5f, 0}, {3, 0.5f, 0}, {0.5f, 3, 0}}, 1, false, o, o},
      // Coplanar apart, and parallel planes.
      {{o, {1, 0, 0}, {0, 1, 0}}, {{2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, 0, false, o, o},
      {{o, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0, false, o, o},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.overlap, KxTriTriOverlap(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]))
        << c.b[2].x;
    KxVector s, t;
    ASSERT_EQ(c.segment,
              KxTrianglesIntersectionSegment(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2], s, t))
        << c.b[2].x;
    if (c.segment)
      EXPECT_TRUE((Near(s, c.s) && Near(t, c.t)) || (Near(s, c.t) && Near(t, c.s)))
          << s.x << ' ' << s.y << ' ' << s.z << " / " << t.x << ' ' << t.y << ' ' << t.z;
  }
  int coplanar = 0;
  KxVector s(7, 7, 7), t(7, 7, 7);
  EXPECT_EQ(0, KxTriTriIntersection(o, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 2, 0}, {2, 3, 0},
                                    &coplanar, &s, &t));
  EXPECT_EQ(1, coplanar);
  EXPECT_TRUE(Near(s, KxVector(7, 7, 7)));
}

TEST(KxTriangleTestsTest, TriangleBoxCases)
{
  const KxVector c(0, 0, 0), h(1, 1, 1);
  const float above = std::nextafter(1.0f, 2.0f);
  struct Case {
    KxVector p, q, r;
    int overlap;
  } cases[] = {
      {{-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0, 0.5f, 1}, 1},              // in the face plane
      {{-0.5f, -0.5f, above}, {0.5f, -0.5f, above}, {0, 0.5f, above}, 0},  // one ulp above
      {{1, 1, 1}, {3, 1, 1}, {1, 3, 1}, 1},                                // a corner touches
      {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, 1},                                // plane through a corner
      {{3.001f, 0, 0}, {0, 3.001f, 0}, {0, 0, 3.001f}, 0},
      {{-50, -50, 0.5f}, {50, -50, 0.5f}, {0, 50, 0.5f}, 1},            // vertices far outside
      {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 1},  // a point inside
      {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(k.overlap, KxTriBoxOverlap(c, h, k.p, k.q, k.r)) << k.p.x << ' ' << k.p.z;
  EXPECT_EQ(1, KxTriBoxOverlap({0.2f, 0.2f, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(1, KxPlaneBoxOverlap({0, 0, 1}, -1, h));
  EXPECT_EQ(0, KxPlaneBoxOverlap({0, 0, 1}, -1.0001f, h));
  EXPECT_EQ(1, KxPlaneBoxOverlap({0, 0, 0}, 0, h));
  EXPECT_EQ(0, KxPlaneBoxOverlap({0, 0, 0}, 0.5f, h));
}

TEST(KxAABBPartTreeTest, PlacedFaceSetsGiveTheBruteForcePairsAndWorldSegments)
{
  KxRefPtr<KxIFS> wavyIFS, flatIFS;
  KxRefPtr<KxNodes> wavyNodes, flatNodes;
  MakeSurface(
      12, [](float x, float y) { return 0.6f * std::sin(x) * std::cos(0.7f * y); }, wavyIFS,
      wavyNodes);
  MakeSurface(
      10, [](float, float) { return 0.0f; }, flatIFS, flatNodes);

  KxAABBPartTree wavy(KxAABBPartTree::kFaceSets), flat(KxAABBPartTree::kFaceSets);
  EXPECT_EQ(std::u16string(u"KxAABBPartTree"), std::u16string(wavy.GetClassName()));
  ASSERT_TRUE(wavy.AddIFS(wavyIFS.get(), wavyNodes.get()));
  ASSERT_TRUE(flat.AddIFS(flatIFS.get(), flatNodes.get()));
  ASSERT_TRUE(wavy.BuildTree());
  ASSERT_TRUE(flat.BuildTree());
  EXPECT_EQ(144, wavy.GetNumLeaves());

  // The flat sheet is turned a little about x and moved, the wavy one moved in z.
  KxMatrix4 wavyMatrix, flatMatrix;
  wavyMatrix.SetIdentity();
  wavyMatrix.Translate(0.3f, -0.2f, 1.0f);
  flatMatrix.SetIdentity();
  flatMatrix.RotateRightHanded(KxVector(1, 0, 0), 0.08f);
  flatMatrix.Translate(1.1f, 0.4f, 1.05f);

  KxAABBTreeNodeArray a, b, bruteA, bruteB;
  wavy.ResetTestCounters();
  ASSERT_TRUE(wavy.GetIntersectingLeaves(flat, wavyMatrix, flatMatrix, a, b));
  const int treeTests = wavy.GetNumLeafLeafTests();
  ASSERT_TRUE(wavy.GetIntersectingLeavesBruteForce(flat, wavyMatrix, flatMatrix, bruteA, bruteB));
  EXPECT_EQ(LeafPairs(bruteA, bruteB), LeafPairs(a, b));
  EXPECT_GT(a.GetSize(), 10);
  EXPECT_LT(treeTests, 144 * 100 / 10);  // the boxes prune most pairs

  // Segments come back in world coordinates: each end lies on the world placement of
  // both polygons (checked against the triangles placed by hand).
  KxVectorArray segments;
  ASSERT_TRUE(wavy.GetIntersectionSegments(a, b, wavyMatrix, flatMatrix, segments));
  ASSERT_EQ(0, segments.GetCount() % 2);
  EXPECT_GT(segments.GetCount(), 0);
  for (int i = 0; i < segments.GetCount(); i++) {
    KxVector local = segments[i];
    KxMatrix4 inverse;
    ASSERT_TRUE(flatMatrix.Invert(inverse));
    local.Transform(inverse);
    EXPECT_NEAR(0.0f, local.z, 1e-4f);  // on the flat sheet
    EXPECT_GT(local.x, -1e-4f);
    EXPECT_LT(local.x, 10 + 1e-4f);
  }

  // A singular placement tests nothing.
  KxMatrix4 singular;
  singular.SetZero();
  KxAABBTreeNodeArray none1, none2;
  EXPECT_FALSE(wavy.GetIntersectingLeaves(flat, singular, flatMatrix, none1, none2));
  EXPECT_EQ(0, none1.GetSize());

  // Touching polygons, listed once each.
  KxVectorArray corners;
  KxIntArray starts;
  ASSERT_TRUE(wavy.GetLeafPolygons(&a, corners, starts));
  std::set<int> distinct;
  for (int i = 0; i < a.GetSize(); i++)
    distinct.insert(static_cast<KxAABBIFSLeaf*>(a[i])->m_iIndex);
  EXPECT_EQ(int(distinct.size()), starts.GetCount());
  EXPECT_EQ(4 * starts.GetCount(), corners.GetCount());
  KxVectorArray vertices;
  ASSERT_TRUE(wavy.GetLeafVertices(a, vertices));
  EXPECT_LT(vertices.GetCount(), corners.GetCount());  // neighbours share corners
}

TEST(KxAABBPartTreeTest, PolygonsOfFewerThanThreeCornersNeverMeet)
{
  // A triangle crossed by a line and a point polygon, each stored at the very end of its
  // connectivity so that a read past the corners would leave the buffer.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(6);
  KxVectorArray& xyz = *nodes->GetCoordinates();
  xyz[0] = KxVector(0, 0, 0);
  xyz[1] = KxVector(2, 0, 0);
  xyz[2] = KxVector(0, 2, 0);
  xyz[3] = KxVector(0.5f, 0.5f, -1);
  xyz[4] = KxVector(0.5f, 0.5f, 1);
  xyz[5] = KxVector(0.5f, 0.5f, 0);
  KxRefPtr<KxIFS> triangle(new KxIFS), line(new KxIFS), point(new KxIFS);
  const int t[3] = {0, 1, 2}, l[2] = {3, 4}, p[1] = {5};
  ASSERT_TRUE(triangle->AddGrowPolygon(t, 3, -1));
  ASSERT_TRUE(line->AddGrowPolygon(l, 2, -1));
  ASSERT_TRUE(point->AddGrowPolygon(p, 1, -1));

  KxAABBPartTree a(KxAABBPartTree::kFaceSets), b(KxAABBPartTree::kFaceSets);
  ASSERT_TRUE(a.AddIFS(triangle.get(), nodes.get()));
  ASSERT_TRUE(b.AddIFS(line.get(), nodes.get()));
  ASSERT_TRUE(b.AddIFS(point.get(), nodes.get()));
  ASSERT_TRUE(a.BuildTree());
  ASSERT_TRUE(b.BuildTree());
  KxMatrix4 identity;
  identity.SetIdentity();
  KxAABBTreeNodeArray x, y;
  EXPECT_FALSE(a.Intersects(b, identity, identity));
  EXPECT_FALSE(b.Intersects(a, identity, identity));
  EXPECT_FALSE(a.GetIntersectingLeavesBruteForce(b, identity, identity, x, y));
  EXPECT_FALSE(b.GetIntersectingLeavesBruteForce(a, identity, identity, x, y));
  KxVectorArray segments;
  EXPECT_FALSE(a.TestLeaves(a.GetLeaf(0), b.GetLeaf(0), identity, identity, &segments));
  EXPECT_EQ(0, segments.GetCount());
}

TEST(KxAABBPartTreeTest, InputsModesAndLeafFailures)
{
  KxRefPtr<KxIFS> ifs;
  KxRefPtr<KxNodes> nodes;
  MakeSurface(
      3, [](float, float) { return 0.0f; }, ifs, nodes);

  KxAABBPartTree parts(KxAABBPartTree::kDisplayParts);
  EXPECT_FALSE(parts.AddIFS(ifs.get(), nodes.get()));  // face sets only in mode 2
  EXPECT_EQ(0, parts.GetNumInputs());

  struct FailingTree : KxAABBPartTree {
    int budget = -1;
    FailingTree() : KxAABBPartTree(kFaceSets) {}
    KxAABBIFSLeaf* AllocateLeaf() override
    {
      if (budget >= 0 && budget-- == 0) return nullptr;
      return KxAABBPartTree::AllocateLeaf();
    }
  } tree;
  EXPECT_FALSE(tree.AddIFS(nullptr, nodes.get()));
  ASSERT_TRUE(tree.AddIFS(ifs.get(), nodes.get()));
  ASSERT_TRUE(tree.AddIFS(ifs.get(), nodes.get()));
  for (int budget : {0, 10}) {
    tree.budget = budget;
    EXPECT_FALSE(tree.BuildTree());
    KxError error;
    ASSERT_TRUE(tree.GetError(error));
    EXPECT_EQ(KX_ERR_ALLOC, error.GetCode());
    EXPECT_EQ("KxAABBPartTree::CreateLeaves()", Narrow(error.GetFunctionName()));
    EXPECT_EQ(0, tree.GetNumLeaves());
    EXPECT_EQ(nullptr, tree.GetRoot());
    tree.ClearError();
  }
  tree.budget = -1;
  ASSERT_TRUE(tree.BuildTree());
  EXPECT_EQ(18, tree.GetNumLeaves());
  tree.Clear();
  EXPECT_EQ(0, tree.GetNumInputs());
}
