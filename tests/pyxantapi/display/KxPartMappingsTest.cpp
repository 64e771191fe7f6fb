// Mappings of a display part between polygons, elements and nodes: which polygons count,
// the export order, the compact node numbering and the single lookups.
#include <gtest/gtest.h>

#include <vector>

#include "KxArray.h"
#include "KxColorLegendHandler.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

// Copies the array into a vector so that EXPECT_EQ can compare whole lists and print both on a
// mismatch. A count of zero gives an empty range and so an empty vector.
std::vector<int> kxpmt_Values(const KxIntArray& a)
{
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

class KxPartMappingsFixture : public ::testing::Test {
 protected:
  // The owner link is one global pointer. The stub is a member of the fixture, so TearDown has to
  // put the previous link back before the stub is destroyed with the test.
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_link);
    // Fringes start switched off, since a polygon flagged KX_POLYGON_FRINGE_HIDDEN drops out of
    // the mapping only while they are drawn.
    m_link.attributes.Fringe().drawFringeColors = false;
  }
  void TearDown() override { KxSetPartOwnerLink(m_previous); }

  // A face set of the given polygons (node lists, element i for polygon i) over nine
  // nodes of a 3 x 3 grid in the z = 0 plane, and five hexahedra as the FEM elements.
  void MakePart(const std::vector<std::vector<int>>& polygons)
  {
    m_hex = parttest::MakeTwoHexPart();
    // These five elements take the place of the two in m_hex when SetElements is called below.
    // Polygon i refers to element i, so a test should pass at most five polygons.
    m_elements = femtest::MakeBlock({{9, femtest::kHex0},
                                     {9, femtest::kHex1},
                                     {9, femtest::kHex0},
                                     {9, femtest::kHex1},
                                     {9, femtest::kHex0}});
    m_nodes = KxRefPtr<KxNodes>(new KxNodes);
    m_nodes->SetNumNodes(9);
    for (int i = 0; i < 9; i++)
      (*m_nodes->GetCoordinates())[i] = KxVector(float(i % 3), float(i / 3), 0.0f);
    m_display = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
    m_display->SetNodes(m_nodes.get());
    int connects = 0;
    // Allocate wants the total number of corners up front; sizes 4, 2, 3, 5 and 3 make 17.
    for (const std::vector<int>& p : polygons) connects += int(p.size());
    m_ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
    ASSERT_TRUE(m_ifs->Allocate(int(polygons.size()), connects, true, 0, false, false, false));
    // The polygon index doubles as the element index, so an expected list of elements can be read
    // as a list of polygons.
    for (size_t i = 0; i < polygons.size(); i++)
      ASSERT_TRUE(m_ifs->AddPolygon(polygons[i].data(), int(polygons[i].size()), int(i)));
    m_hex.femPart->SetElements(m_elements.get());
    m_part.reset(new KxPart(KX_PART_OWNER_FRAME));
    m_part->SetFrame(parttest::FakeFrame());
    m_part->SetFEMPart(m_hex.femPart.get());
    m_part->SetPartIFS(m_ifs.get());
    m_part->SetDisplayNodes(m_display.get());
  }

  parttest::OwnerLinkStub m_link;
  KxPartOwnerLink* m_previous = nullptr;
  parttest::TwoHexPart m_hex;
  KxRefPtr<KxDataFEMElements> m_elements;
  KxRefPtr<KxNodes> m_nodes;
  KxRefPtr<KxDisplayNodes> m_display;
  KxRefPtr<KxPartIFS> m_ifs;
  std::unique_ptr<KxPart> m_part;
};

TEST_F(KxPartMappingsFixture, ExportOrderAndCountedPolygons)
{
  // Sizes 4, 2, 3, 5, 3 in this order.
  MakePart({{0, 1, 4, 3}, {1, 2}, {3, 4, 6}, {4, 5, 8, 7, 6}, {1, 2, 5}});
  struct Case {
    const char* what;
    unsigned char flag;  // on polygon 2
    bool fringes;
    bool all;
    bool trianglesAndQuadsLast;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"plain order", 0, false, false, false, {0, 1, 2, 3, 4}},
      {"lines and big polygons, triangles, quads", 0, false, false, true, {1, 3, 2, 4, 0}},
      {"highlighted polygon left out", KX_POLYGON_HIGHLIGHTED, false, false, true, {1, 3, 4, 0}},
      {"highlighted polygon with all polygons",
       KX_POLYGON_HIGHLIGHTED,
       false,
       true,
       true,
       {1, 3, 2, 4, 0}},
      {"fringe-hidden polygon shown without fringes",
       KX_POLYGON_FRINGE_HIDDEN,
       false,
       false,
       false,
       {0, 1, 2, 3, 4}},
      {"fringe-hidden polygon left out with fringes",
       KX_POLYGON_FRINGE_HIDDEN,
       true,
       false,
       false,
       {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flags live in the part and outlast a pass of the loop, so they are cleared before
    // polygon 2 gets the flag of this case.
    m_part->ResetPolygonFlags();
    m_part->GetPolygonFlags()[2] = c.flag;
    m_link.attributes.Fringe().drawFringeColors = c.fringes;
    KxIntArray out;
    ASSERT_TRUE(m_part->GetPolygonToElementMapping(out, c.trianglesAndQuadsLast, c.all));
    EXPECT_EQ(c.expected, kxpmt_Values(out));
  }
}

TEST_F(KxPartMappingsFixture, UsedNodesFollowShownPolygonsAndOutlines)
{
  // A 2 x 2 grid of quadrilaterals; node 4 is the inner one.
  MakePart({{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
  // Normals have to exist first, because ComputeEdgeTypes reads them from the display nodes to
  // tell outline edges from inner ones.
  ASSERT_TRUE(m_ifs->GetIFS()->ComputeNormals(m_display.get(), 1.0f));
  ASSERT_TRUE(m_ifs->ComputeEdgeTypes(m_display->GetPolygonNormals(), 1.0f, nullptr, 0));
  m_part->ResetPolygonFlags();
  // Node 0 belongs to this polygon alone and so becomes unused. Nodes 1, 3 and 4 stay in use
  // through the neighbouring polygons.
  m_part->GetPolygonFlags()[0] = KX_POLYGON_INVISIBLE;

  KxIntArray used;
  // Used nodes are marked 1 and unused ones -1. The second argument restricts the count to outline
  // edges, the third brings hidden polygons back in. Node 4 touches inner edges only, so it drops
  // out as soon as outlines alone count.
  ASSERT_TRUE(m_part->GetUsedNodes(used, false, false));
  EXPECT_EQ(std::vector<int>({-1, 1, 1, 1, 1, 1, 1, 1, 1}), kxpmt_Values(used));
  // Only outline edges count; the hidden first quadrilateral must not shift the
  // positions at which the others' edges are read.
  ASSERT_TRUE(m_part->GetUsedNodes(used, true, false));
  EXPECT_EQ(std::vector<int>({-1, 1, 1, 1, -1, 1, 1, 1, 1}), kxpmt_Values(used));
  ASSERT_TRUE(m_part->GetUsedNodes(used, true, true));
  EXPECT_EQ(std::vector<int>({1, 1, 1, 1, -1, 1, 1, 1, 1}), kxpmt_Values(used));

  KxIntArray compact, inverse;
  // Used nodes are numbered in ascending order without gaps, and unused ones keep -1. With nodes 0
  // and 4 unused, node 5 is the fourth used node and gets number 3.
  ASSERT_TRUE(m_part->GetPartNodeToPolygonNodeMapping(compact, true));
  EXPECT_EQ(std::vector<int>({-1, 0, 1, 2, -1, 3, 4, 5, 6}), kxpmt_Values(compact));
  // The inverse has one entry per used node: compact[5] is 3 and inverse[3] is 5.
  ASSERT_TRUE(m_part->GetPolygonNodeToPartNodeMapping(inverse, true, false));
  EXPECT_EQ(std::vector<int>({1, 2, 3, 5, 6, 7, 8}), kxpmt_Values(inverse));
}

TEST_F(KxPartMappingsFixture, CompactNumberingOfAFewUsedNodes)
{
  // Six nodes of which only 1, 3 and 4 are used.
  MakePart({{1, 3, 4}});
  // Shrinking the node set after the part is built is fine here, as the triangle's highest node is
  // 4. The mapping then has six entries.
  m_nodes->SetNumNodes(6);
  KxIntArray compact, inverse;
  ASSERT_TRUE(m_part->GetPartNodeToPolygonNodeMapping(compact, false));
  EXPECT_EQ(std::vector<int>({-1, 0, -1, 1, 2, -1}), kxpmt_Values(compact));
  ASSERT_TRUE(m_part->GetPolygonNodeToPartNodeMapping(inverse, false, false));
  EXPECT_EQ(std::vector<int>({1, 3, 4}), kxpmt_Values(inverse));
}

TEST(KxPartMappings, ElementNodesAndLookupsOnTwoHexahedra)
{
  parttest::TwoHexPart hex = parttest::MakeTwoHexPart();
  KxPart& part = *hex.part;
  const KxDataFEMElements& elements = *hex.elements;

  KxIntArray map;
  ASSERT_TRUE(part.GetPolygonNodeToElementNodeMapping(map, false, false));
  // One entry per polygon corner, polygon after polygon, so k runs on through both loops and is
  // not reset for a new polygon.
  ASSERT_EQ(hex.ifs->GetNumPolygonNodes(), map.GetCount());
  int k = 0;
  for (int p = 0; p < hex.ifs->GetNumPolygons(); p++) {
    const int* nodes = hex.ifs->GetPolygonNodes(p);
    for (int j = 0; j < hex.ifs->GetPolygonNodeCount(p); j++, k++) {
      // Every entry points at the same node in the element's connectivity, and the
      // single lookup agrees with the array.
      ASSERT_GE(map[k], 0);
      // An entry is an index into the connectivity of the whole element block, not a corner number
      // within one element.
      EXPECT_EQ(nodes[j], elements.GetConnectivity()[map[k]]);
      EXPECT_EQ(map[k], part.GetPolygonNodeElementNode(p, j));
    }
  }
  EXPECT_EQ(-1, part.GetPolygonNodeElementNode(0, 9));

  KxIntArray polygons;
  // A hexahedron has six faces, and the one shared with its neighbour yields no polygon, which
  // leaves five.
  const int n = part.GetElementPolygons(1, polygons);
  EXPECT_EQ(5, n);
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(1, part.GetPolygonElement(polygons[i]));
    if (i > 0) EXPECT_LT(polygons[i - 1], polygons[i]);
  }

  // No user IDs: the index fallback or nothing.
  EXPECT_EQ(2, part.GetElementID(1, true));
  // The fallback number is the index plus one and exists for display only: without stored IDs,
  // FindElementIndex and FindNodeIndex do not accept it.
  EXPECT_EQ(-1, part.GetElementID(1, false));
  EXPECT_EQ(-1, part.FindElementIndex(2));
  EXPECT_EQ(4, part.GetNodeID(3, true));
  EXPECT_EQ(-1, part.FindNodeIndex(4));
  KxIntArray ids;
  // IDs 100 to 111 go to nodes 0 to 11, so node 3 reads 103 and ID 105 leads back to index 5,
  // while 99 belongs to no node.
  for (int i = 0; i < 12; i++) ids.Add(100 + i);
  ASSERT_TRUE(hex.nodes->CopyIDArray(ids));
  EXPECT_EQ(103, part.GetNodeID(3, true));
  EXPECT_EQ(5, part.FindNodeIndex(105));
  EXPECT_EQ(-1, part.FindNodeIndex(99));
}

TEST(KxPartMappings, NothingToMapLeavesTheOutputAlone)
{
  parttest::TwoHexPart hex = parttest::MakeTwoHexPart();
  KxRefPtr<KxPartIFS> empty(new KxPartIFS);
  hex.part->SetPartIFS(empty.get());
  KxIntArray out(7, 8);
  // A face set without polygons counts as success, and the two values already in the array must
  // survive all three calls.
  EXPECT_TRUE(hex.part->GetPolygonToElementMapping(out, true, false));
  EXPECT_TRUE(hex.part->GetPolygonToElementSurfaceMapping(out, false));
  EXPECT_TRUE(hex.part->GetPolygonNodeToElementNodeMapping(out, false, true));
  EXPECT_EQ(std::vector<int>({7, 8}), kxpmt_Values(out));
  EXPECT_EQ(0, hex.part->GetElementPolygons(0, out));
}

}  // namespace
