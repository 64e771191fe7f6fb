// Locating points in elements: the face-plane inside test with its on-face tolerance, the
// nearest-face fallback of the single-point search, the many-point search with its two
// "not found" codes, and the scalar sampler of a FEM part.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxMatrix4.h"
#include "KxNodes.h"

namespace {

// Two unit hexahedra stacked along z (nodes as in femtest::kHex0 / kHex1) and a
// tetrahedron on the corner (20, 0, 0), which leaves room for points inside its box but
// outside itself.
struct LocateFixture {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;

  LocateFixture()
  {
    elements = femtest::MakeBlock(
        {{9, femtest::kHex0}, {9, femtest::kHex1}, {7, {12, 13, 14, 15}}, {4, {0, 1, 2, 3}}});
    nodes = KxRefPtr<KxNodes>(new KxNodes);
    nodes->SetNumNodes(16);
    KxVectorArray& xyz = *nodes->GetCoordinates();
    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 12; i++)
      xyz[i] = KxVector(square[i % 4][0], square[i % 4][1], float(i / 4));
    xyz[12] = KxVector(20, 0, 0);
    xyz[13] = KxVector(21, 0, 0);
    xyz[14] = KxVector(20, 1, 0);
    xyz[15] = KxVector(20, 0, 1);
  }
};

TEST(KxDataFEMElementsLocate, InsideTestOfAHexahedron)
{
  LocateFixture f;
  // Face 3 of the hexahedron (local nodes 1, 2, 6, 5) is the plane x = 1.
  struct Case {
    KxVector point;
    bool inside;
    int face;
  } cases[] = {
      {KxVector(0.5f, 0.5f, 0.5f), true, -1},       // centre
      {KxVector(1.0f, 0.5f, 0.5f), true, 3},        // on a face
      {KxVector(1.00005f, 0.5f, 0.5f), true, 3},    // within 1e-4 of the spread
      {KxVector(1.0002f, 0.5f, 0.5f), false, -1},   // beyond it
      {KxVector(0.5f, 0.5f, -0.0002f), false, -1},  // beyond the bottom face
  };
  const KxVector* xyz = f.nodes->GetCoordinates()->GetData();
  for (const Case& c : cases) {
    int face = 77;
    EXPECT_EQ(c.inside, KxDataFEMElements::IsPointInsideVolumeElement(
                            c.point, xyz, f.elements->GetElementNodes(0), 8, 9, &face))
        << c.point.x << " " << c.point.z;
    EXPECT_EQ(c.face, face) << c.point.x << " " << c.point.z;
  }
  // Not a volume: the quadrilateral, and a node list of two.
  int face = 0;
  EXPECT_FALSE(f.elements->IsPointInElement(3, KxVector(0.5f, 0.5f, 0.0f), *f.nodes, &face));
  EXPECT_EQ(-1, face);
  EXPECT_FALSE(KxDataFEMElements::IsPointInsideVolumeElement(
      KxVector(0.5f, 0.5f, 0.5f), xyz, f.elements->GetElementNodes(0), 2, 9, &face));
}

TEST(KxDataFEMElementsLocate, FindElementAtPointPrefersContainmentThenNearestFace)
{
  LocateFixture f;
  int element = 0, face = 0;
  float distance = 5.0f;
  ASSERT_TRUE(f.elements->FindElementAtPoint(KxVector(0.5f, 0.5f, 1.5f), *f.nodes, &element, &face,
                                             0.1f, &distance));
  EXPECT_EQ(1, element);
  EXPECT_EQ(-1, face);
  EXPECT_EQ(0.0f, distance);

  // On the shared face both hexahedra hold the point: the first in order wins.
  ASSERT_TRUE(f.elements->FindElementAtPoint(KxVector(0.5f, 0.5f, 1.0f), *f.nodes, &element, &face,
                                             0.1f, nullptr));
  EXPECT_EQ(0, element);
  EXPECT_EQ(1, face);

  // In the tetrahedron's box, beyond its slanted face (local face 2) by 0.8 / sqrt(3).
  const KxVector beyond(20.6f, 0.6f, 0.6f);
  ASSERT_TRUE(f.elements->FindElementAtPoint(beyond, *f.nodes, &element, &face, 1.0f, &distance));
  EXPECT_EQ(2, element);
  EXPECT_EQ(2, face);
  EXPECT_NEAR(0.8f / 1.7320508f, distance, 1e-5f);
  // The same face too far for the tolerance.
  EXPECT_FALSE(f.elements->FindElementAtPoint(beyond, *f.nodes, &element, &face, 0.1f, &distance));
  EXPECT_EQ(-1, element);
  EXPECT_EQ(-1, face);
  EXPECT_EQ(FLT_MAX, distance);
  // No element's box holds the point: nothing examined.
  EXPECT_FALSE(f.elements->FindElementAtPoint(KxVector(5, 5, 5), *f.nodes, &element, &face, 100.0f,
                                              &distance));
  EXPECT_EQ(-1.0f, distance);
}

TEST(KxDataFEMElementsLocate, FindElementsForPointsCodesAndTransform)
{
  LocateFixture f;
  KxVectorArray points;
  points.Add(KxVector(0.5f, 0.5f, 0.5f));   // first hexahedron
  points.Add(KxVector(0.5f, 0.5f, 1.5f));   // second
  points.Add(KxVector(0.5f, 0.5f, 1.0f));   // shared face: the first element in order
  points.Add(KxVector(20.6f, 0.6f, 0.6f));  // in the box of all nodes, in no element
  points.Add(KxVector(0.5f, 0.5f, 5.0f));   // outside the box of all nodes
  points.Add(KxVector(20.1f, 0.1f, 0.1f));  // tetrahedron
  KxIntArray found;
  ASSERT_TRUE(f.elements->FindElementsForPoints(points, nullptr, *f.nodes, found));
  const std::vector<int> expected = {0, 1, 0, -1, -999, 2};
  ASSERT_EQ(int(expected.size()), found.GetCount());
  for (int i = 0; i < found.GetCount(); i++) EXPECT_EQ(expected[i], found[i]) << i;

  // The points move before they are looked up; the caller's array stays.
  KxMatrix4 up;
  up.Translate(0, 0, 1);
  ASSERT_TRUE(f.elements->FindElementsForPoints(points, &up, *f.nodes, found));
  EXPECT_EQ(1, found[0]);
  EXPECT_EQ(-999, found[1]);
  EXPECT_EQ(0.5f, points[0].z);

  // An element naming a node the set lacks is passed over instead of read beyond it.
  KxRefPtr<KxDataFEMElements> broken = femtest::MakeBlock({{9, {0, 1, 2, 3, 4, 5, 6, 99}}});
  ASSERT_TRUE(broken->FindElementsForPoints(points, nullptr, *f.nodes, found));
  EXPECT_EQ(-1, found[0]);
}

// A per-node scalar v = 10 x + 100 z on the two hexahedra.
KxRefPtr<KxDataPartScalarResult> MakeNodeScalar(const KxNodes& nodes)
{
  KxRefPtr<KxDataPartScalarResult> r(new KxDataPartScalarResult);
  r->SetResultMapping(1);
  for (int i = 0; i < nodes.GetNumNodes(); i++) {
    const KxVector& p = (*nodes.GetCoordinates())[i];
    r->AddValue(10 * p.x + 100 * p.z);
  }
  return r;
}

TEST(KxDataFEMElementsLocate, SampleScalarAtPoints)
{
  LocateFixture f;
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  part->SetElements(f.elements.get());
  part->SetNodes(f.nodes.get());
  KxRefPtr<KxDataPartScalarResult> scalar = MakeNodeScalar(*f.nodes);
  KxVectorArray points;
  points.Add(KxVector(1, 1, 2));           // node 10: its own value
  points.Add(KxVector(0.5f, 0.5f, 9));     // in no element: left alone
  points.Add(KxVector(0.5f, 0.5f, 0.5f));  // centre: every corner equally weighted
  points.Add(KxVector(0.9f, 0.5f, 0.5f));  // nearer x = 1: pulled towards its values

  for (bool tree : {false, true}) {
    if (tree) ASSERT_TRUE(part->CreateSearchTree(false));
    KxFloatArray out;
    out.Add(-1.0f);
    out.Add(-2.0f);  // shorter than the points: the rest comes undefined
    ASSERT_TRUE(part->SampleScalarAtPoints(points, scalar.get(), out)) << tree;
    ASSERT_EQ(4, out.GetCount());
    EXPECT_EQ(210.0f, out[0]) << tree;
    EXPECT_EQ(-2.0f, out[1]) << tree;
    EXPECT_NEAR(55.0f, out[2], 1e-3f) << tree;
    // Fourth powers of the distances; squares would give about 57.2.
    EXPECT_NEAR(58.684f, out[3], 0.01f) << tree;
  }

  KxFloatArray out;
  KxRefPtr<KxDataFEMPart> empty(new KxDataFEMPart);
  EXPECT_FALSE(empty->SampleScalarAtPoints(points, scalar.get(), out));
  EXPECT_FALSE(part->SampleScalarAtPoints(points, nullptr, out));
}

}  // namespace
