// Edge typing of part face sets: the classification cases, exclusions, the quadrilateral
// form, and the same bytes with and without TBB.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDisplayNodes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

namespace {

const float kDegree = 3.14159265f / 180.0f;

struct Polygon {
  std::vector<int> nodes;
  int element;
  int face;
};

// A part face set over the given points, with its normals computed.
struct Surface {
  KxRefPtr<KxNodes> nodes{new KxNodes};
  KxRefPtr<KxDisplayNodes> display{new KxDisplayNodes};
  KxRefPtr<KxPartIFS> ifs{new KxPartIFS};

  Surface(const std::vector<KxVector>& points, const std::vector<Polygon>& polygons)
  {
    for (const KxVector& p : points) nodes->AddNode(p);
    display->SetNodes(nodes.get());
    int total = 0;
    for (const Polygon& p : polygons) total += int(p.nodes.size());
    EXPECT_TRUE(ifs->Allocate(int(polygons.size()), total, true, 0, true, false, false));
    for (const Polygon& p : polygons) {
      std::vector<unsigned char> local(p.nodes.size());
      for (size_t k = 0; k < local.size(); k++) local[k] = static_cast<unsigned char>(k);
      ifs->AddPolygon(p.nodes.data(), local.data(), int(local.size()), p.element, p.face);
    }
    EXPECT_TRUE(ifs->GetIFS()->ComputeNormals(display.get(), 3.4e38f));
  }
  std::vector<unsigned char> Types() const
  {
    const unsigned char* t = ifs->GetEdgeTypes();
    return t ? std::vector<unsigned char>(t, t + ifs->GetNumPolygonNodes())
             : std::vector<unsigned char>();
  }
  // The type bytes of every entry describing the edge (a, b), in face-set order.
  std::vector<unsigned char> EdgeBytes(int a, int b) const
  {
    std::vector<unsigned char> out;
    const unsigned char* t = ifs->GetEdgeTypes();
    for (int i = 0; i < ifs->GetNumPolygons(); i++) {
      const int* p = ifs->GetPolygonNodes(i);
      int n = ifs->GetPolygonNodeCount(i);
      for (int k = 0; k < n; k++) {
        int u = p[k], v = p[(k + 1) % n];
        if ((u == a && v == b) || (u == b && v == a)) out.push_back(t[ifs->GetPolygonStart(i) + k]);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

const std::vector<KxVector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(KxPartIFSEdgesTest, SingleTriangleAndLine)
{
  Surface s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 0, 0}, {{0, 1}, 1, 255}});
  ASSERT_TRUE(s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), 60 * kDegree, nullptr, 0));
  EXPECT_EQ((std::vector<unsigned char>{3, 3, 3, 3, 0}), s.Types());
}

TEST(KxPartIFSEdgesTest, DiagonalOfASplitFaceIsNoLine)
{
  Surface s(kSquare, {{{0, 1, 2}, 4, 1}, {{0, 2, 3}, 4, 1}});
  ASSERT_TRUE(s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), 60 * kDegree, nullptr, 0));
  EXPECT_EQ((std::vector<unsigned char>{0, 0}), s.EdgeBytes(0, 2));
  for (auto edge : {std::make_pair(0, 1), {1, 2}, {2, 3}, {3, 0}})
    EXPECT_EQ((std::vector<unsigned char>{3}), s.EdgeBytes(edge.first, edge.second));

  // The same two triangles from different elements share a mesh line.
  Surface t(kSquare, {{{0, 1, 2}, 4, 1}, {{0, 2, 3}, 5, 1}});
  ASSERT_TRUE(t.ifs->ComputeEdgeTypes(t.display->GetPolygonNormals(), 60 * kDegree, nullptr, 0));
  EXPECT_EQ((std::vector<unsigned char>{0, 1}), t.EdgeBytes(0, 2));
}

TEST(KxPartIFSEdgesTest, CreaseAngleDecidesFeatureLines)
{
  // Two quadrilaterals of different elements folded by 90 degrees along (0, 1).
  const std::vector<KxVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                        {0, 1, 0}, {1, 0, 1}, {0, 0, 1}};
  const std::vector<Polygon> folded = {{{0, 1, 2, 3}, 0, 0}, {{1, 0, 5, 4}, 1, 0}};
  struct Case {
    float degrees;
    std::vector<unsigned char> shared;
  } cases[] = {{60, {0, 3}}, {89, {0, 3}}, {91, {0, 1}}, {100, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Surface s(points, folded);
    ASSERT_TRUE(
        s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), c.degrees * kDegree, nullptr, 0));
    EXPECT_EQ(c.shared, s.EdgeBytes(0, 1));
    EXPECT_EQ((std::vector<unsigned char>{3}), s.EdgeBytes(1, 2));
  }
}

// Three shells on one edge: the group's head gets the mesh line, and the feature bit
// only when every consecutive pair meets at the crease angle or beyond.
TEST(KxPartIFSEdgesTest, TJunction)
{
  const std::vector<KxVector> points = {
      {0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0, 1}};
  const std::vector<Polygon> shells = {{{0, 1, 2}, 0, 0}, {{1, 0, 3}, 1, 0}, {{0, 1, 4}, 2, 0}};
  struct Case {
    float degrees;
    std::vector<unsigned char> shared;
  } cases[] = {{60, {0, 0, 1}}, {10, {0, 0, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Surface s(points, shells);
    ASSERT_TRUE(
        s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), c.degrees * kDegree, nullptr, 0));
    EXPECT_EQ(c.shared, s.EdgeBytes(0, 1));
  }
}

TEST(KxPartIFSEdgesTest, ExclusionsAndMissingInput)
{
  Surface s(kSquare, {{{0, 1, 2}, 0, 0}, {{0, 2, 3}, 1, 0}});
  KxUbyteArray flags;
  flags.Add(0);
  flags.Add(4);
  // The excluded triangle keeps zeros; the other sees no neighbour.
  ASSERT_TRUE(s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), 1.0f, &flags, 13));
  EXPECT_EQ((std::vector<unsigned char>{3, 3, 3, 0, 0, 0}), s.Types());

  flags[0] = 1;
  EXPECT_FALSE(s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), 1.0f, &flags, 13));
  EXPECT_EQ(nullptr, s.ifs->GetEdgeTypes());

  // Shared edges cannot be told apart without the polygons' normals.
  EXPECT_FALSE(s.ifs->ComputeEdgeTypes(nullptr, 1.0f, nullptr, 0));
  EXPECT_EQ(nullptr, s.ifs->GetEdgeTypes());
  s.display->DeleteNormals();
  s.ifs->SetEdgeTypesDirty(true);
  EXPECT_TRUE(s.ifs->UpdateEdgeTypes(*s.display, 1.0f, nullptr, 0));
  EXPECT_EQ(nullptr, s.ifs->GetEdgeTypes());

  // Points only: nothing to type, and that is no failure.
  Surface points(kSquare, {{{0}, -1, 255}, {{1}, -1, 255}});
  points.ifs->SetConstNumPolygonNodes(1);
  EXPECT_TRUE(points.ifs->ComputeEdgeTypes(points.display->GetPolygonNormals(), 1, nullptr, 0));
  EXPECT_EQ(nullptr, points.ifs->GetEdgeTypes());
}

TEST(KxPartIFSEdgesTest, QuadrilateralForm)
{
  const std::vector<KxVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                        {0, 1, 0}, {1, 0, 1}, {0, 0, 1}};
  // The same element on both sides: the quadrilateral form has no element-face rule.
  Surface s(points, {{{0, 1, 2, 3}, 0, 0}, {{1, 0, 5, 4}, 0, 0}});
  ASSERT_TRUE(s.ifs->UpdateEdgeTypesQuadElementsOnly(*s.display, 60 * kDegree));
  EXPECT_EQ(4, s.ifs->GetConstNumPolygonNodes());
  EXPECT_EQ((std::vector<unsigned char>{0, 3}), s.EdgeBytes(0, 1));
  EXPECT_EQ((std::vector<unsigned char>{3}), s.EdgeBytes(2, 3));
}

// All six faces of every hexahedron of a block, nodes and elements numbered at random:
// interior faces come twice, interior edges four times.
struct Block {
  std::vector<KxVector> points;
  std::vector<Polygon> polygons;

  explicit Block(int n)
  {
    const int m = n + 1;
    std::mt19937 random(12345);
    std::vector<int> nodeOrder(size_t(m) * m * m);
    for (size_t i = 0; i < nodeOrder.size(); i++) nodeOrder[i] = int(i);
    std::shuffle(nodeOrder.begin(), nodeOrder.end(), random);
    points.resize(nodeOrder.size());
    auto id = [&](int x, int y, int z) { return nodeOrder[size_t((z * m + y) * m + x)]; };
    for (int z = 0; z < m; z++)
      for (int y = 0; y < m; y++)
        for (int x = 0; x < m; x++)
          points[size_t(id(x, y, z))] = KxVector(float(x), float(y), float(z));
    std::vector<int> elementOrder(size_t(n) * n * n);
    for (size_t i = 0; i < elementOrder.size(); i++) elementOrder[i] = int(i);
    std::shuffle(elementOrder.begin(), elementOrder.end(), random);
    static const int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (int z = 0; z < n; z++)
      for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
          int corner[8] = {
              id(x, y, z),     id(x + 1, y, z),     id(x + 1, y + 1, z),     id(x, y + 1, z),
              id(x, y, z + 1), id(x + 1, y, z + 1), id(x + 1, y + 1, z + 1), id(x, y + 1, z + 1)};
          int element = elementOrder[size_t((z * n + y) * n + x)];
          for (int f = 0; f < 6; f++)
            polygons.push_back({{corner[kFaces[f][0]], corner[kFaces[f][1]], corner[kFaces[f][2]],
                                 corner[kFaces[f][3]]},
                                element,
                                f});
        }
  }
};

class TBBSwitch {
 public:
  explicit TBBSwitch(bool on) : m_was(KxAPIGetUseTBB()) { KxAPISetUseTBB(on); }
  ~TBBSwitch() { KxAPISetUseTBB(m_was); }

 private:
  bool m_was;
};

TEST(KxPartIFSEdgesTest, SameBytesWithAndWithoutTBB)
{
  Block block(30);
  std::vector<unsigned char> results[2];
  for (int tbb = 0; tbb < 2; tbb++) {
    TBBSwitch use(tbb == 1);
    Surface s(block.points, block.polygons);
    ASSERT_TRUE(s.ifs->ComputeEdgeTypes(s.display->GetPolygonNormals(), 30 * kDegree, nullptr, 0));
    results[tbb] = s.Types();
  }
  ASSERT_EQ(size_t(30 * 30 * 30 * 24), results[0].size());
  EXPECT_TRUE(results[0] == results[1]);
  // Each grid line segment is drawn once, however many faces share it; the block's own
  // edges (two faces of one element at 90 degrees) are features.
  int features = 0, lines = 0;
  for (unsigned char t : results[0]) {
    features += (t & KX_EDGE_FEATURE) != 0;
    lines += (t & KX_EDGE_ELEMENT) != 0;
  }
  EXPECT_GE(features, 12 * 30);
  EXPECT_EQ(3 * 31 * 31 * 30, lines);
}

}  // namespace
