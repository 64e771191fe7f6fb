// Face-set normals with one normal per element face, taken from the element block's face
// numbering.
#include <gtest/gtest.h>

#include "KxDataFEMElements.h"
#include "KxDisplayNodes.h"
#include "KxIFS.h"
#include "KxNodes.h"

namespace {

// Folds one quadrilateral along its diagonal, so its two triangles have different geometric
// normals, and runs ComputeNormals three times on the same face set. Only the run with both the
// flag and the element block may give the two triangles one normal.
const int kQuadType = 4;

TEST(KxIFSElementNormalsTest, TrianglesOfOneFaceShareItsNormal)
{
  // One quadrilateral element folded along its diagonal, drawn as two triangles.
  KxRefPtr<KxNodes> nodes(new KxNodes);
  // Raising the third point tilts the triangles apart: their cross products are (0, -0.4, 1) and
  // (-0.4, 0, 1). With a flat quad the two EXPECT_FALSE checks would fail.
  const KxVector points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.4f}, {0, 1, 0}};
  for (const KxVector& p : points) nodes->AddNode(p);
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(nodes.get());

  KxRefPtr<KxDataFEMElements> elements(new KxDataFEMElements);
  ASSERT_TRUE(elements->Allocate(1, 4, false, false, false, 0, true));
  elements->SetCommonElementType(kQuadType);
  const int quad[4] = {0, 1, 2, 3};
  ASSERT_TRUE(elements->SetElementStart(0, 0));
  ASSERT_TRUE(elements->SetElementNodes(0, quad));
  ASSERT_TRUE(elements->ComputeNeighbourInformation());

  KxRefPtr<KxIFS> ifs(new KxIFS);
  ASSERT_TRUE(ifs->Allocate(2, 6, true, 0, true, false, false));
  const unsigned char a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
  ifs->AddPolygon(quad, a, 3, 0, 0);
  ifs->AddPolygon(quad, b, 3, 0, 0);

  auto same = [&]() {
    // Fetched again on each call, so it reads the latest run; bytes 0 to 2 belong to the first
    // triangle, 3 to 5 to the second.
    const signed char* n = display->GetPolygonNormals()->GetData();
    return n[0] == n[3] && n[1] == n[4] && n[2] == n[5];
  };
  ASSERT_TRUE(ifs->ComputeNormals(display.get(), false, elements.get(), 3.4e38f));
  EXPECT_FALSE(same());
  ASSERT_TRUE(ifs->ComputeNormals(display.get(), true, nullptr, 3.4e38f));
  EXPECT_FALSE(same());
  ASSERT_TRUE(ifs->ComputeNormals(display.get(), true, elements.get(), 3.4e38f));
  EXPECT_TRUE(same());
}

}  // namespace
