// Elements and beam segments drawn one by one, checked through GL feedback: primitive
// counts from the element-type table and the colour or texture coordinate of each vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "KxColorLegend.h"
#include "KxElementDraw.h"
#include "KxElementType.h"
#include "KxVector.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"

namespace {

using pxtest::FeedbackPrimitive;
using pxtest::FeedbackRecord;
using pxtest::FeedbackVertex;
using pxtest::RecordFeedback;

// Code k has the colour (10 k, 0, 0): a vertex's red channel tells its code.
void ElementDrawLegend(KxColorLegend& legend, int codes)
{
  ASSERT_TRUE(legend.SetNumLevelColors(codes));
  for (int k = 0; k < codes; k++) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(10 * k), 0, 0};
    legend.SetCodeColor(static_cast<unsigned short>(k), rgb, 0.01f * float(k));
  }
  legend.SetTexturedFringes(false);
}

int ElementDrawCodeOf(const FeedbackVertex& v)
{
  return int(std::lround(v.rgba[0] * 255.0f / 10.0f));
}

class KxElementDrawTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!m_fixture.Attach(64, 64)) GTEST_SKIP() << "no off-screen GL context";
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3, 3, -3, 3, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    m_fixture.DC().SetLighting(false);
  }
  KxDrawContext& DC() { return m_fixture.DC(); }
  pxtest::DrawContextFixture m_fixture;
};

// The unit cube's corners in the table's local order, and the identity node map.
const KxVector kElementDrawHex[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int kElementDrawMap[20] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

TEST_F(KxElementDrawTest, TablesGiveTheFacesAndEdges)
{
  // Ten-node tetrahedron: four triangles per face, edges only between corners.
  const KxVector tet10[10] = {{0, 0, 0},       {1, 0, 0},       {0, 1, 0},    {0, 0, 1},
                              {0.5f, 0, 0},    {0.5f, 0.5f, 0}, {0, 0.5f, 0}, {0, 0, 0.5f},
                              {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
  const FeedbackRecord faces = RecordFeedback([&] {
    KxDrawElement(&DC(), tet10, kElementDrawMap, 8, true, true, KX_ELEMENT_COLOR_NONE, nullptr,
                  nullptr);
  });
  EXPECT_EQ(faces.Count(FeedbackPrimitive::POLYGON), 16);
  const FeedbackRecord edges = RecordFeedback([&] {
    KxDrawElement(&DC(), tet10, kElementDrawMap, 8, false, false, KX_ELEMENT_COLOR_NONE, nullptr,
                  nullptr);
  });
  ASSERT_EQ(edges.Count(FeedbackPrimitive::LINE), 6);
  for (const FeedbackVertex& v : edges.Vertices(FeedbackPrimitive::LINE)) {
    // Corners only: every coordinate is 0 or 1 (window 32 +- 32/3 per unit).
    const float x = (v.x - 32.0f) * 3.0f / 32.0f, y = (v.y - 32.0f) * 3.0f / 32.0f;
    EXPECT_TRUE(std::fabs(x) < 1e-3f || std::fabs(x - 1) < 1e-3f) << x;
    EXPECT_TRUE(std::fabs(y) < 1e-3f || std::fabs(y - 1) < 1e-3f) << y;
  }
  // A point element: one point, drawn unlit, with no edges; the lighting comes back.
  DC().SetLighting(true);
  const KxVector point[1] = {{0.5f, 0.5f, 0.5f}};
  glColor3f(1, 1, 1);
  const FeedbackRecord p = RecordFeedback([&] {
    KxDrawElement(&DC(), point, kElementDrawMap, 18, true, true, KX_ELEMENT_COLOR_NONE, nullptr,
                  nullptr);
  });
  ASSERT_EQ(p.Count(FeedbackPrimitive::POINT), 1);
  // Lit, the colour would be the dim ambient share; unlit it is the current colour.
  EXPECT_FLOAT_EQ(p.primitives[0].vertices[0].rgba[1], 1.0f);
  EXPECT_EQ(DC().GetSwitchState(KX_DS_LIGHTING), 1);
  EXPECT_TRUE(RecordFeedback([&] {
                KxDrawElement(&DC(), point, kElementDrawMap, 18, true, false, KX_ELEMENT_COLOR_NONE,
                              nullptr, nullptr);
              }).primitives.empty());
  // Types outside the table draw nothing.
  EXPECT_TRUE(RecordFeedback([&] {
                KxDrawElement(&DC(), point, kElementDrawMap, 23, true, true, KX_ELEMENT_COLOR_NONE,
                              nullptr, nullptr);
              }).primitives.empty());
}

TEST_F(KxElementDrawTest, ColourModesOnAHexahedron)
{
  KxColorLegend legend;
  ElementDrawLegend(legend, 25);
  // Node codes 1..8 by node index (mode 1 reads them through the map, here a shifted one).
  const KxVector coordinates[9] = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int map[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<unsigned short> codes(24);
  for (int k = 0; k < 24; k++) codes[size_t(k)] = static_cast<unsigned short>(k + 1);
  // The code each vertex should get, from the table of hexahedron faces.
  const KxElementTypeInfo& hex = KxElementTypeTable[9];
  for (int mode : {1, 2, 3, 4, 5}) {
    const FeedbackRecord r = RecordFeedback([&] {
      KxDrawElement(&DC(), coordinates, map, 9, false, true, mode, codes.data(), &legend);
    });
    // Quadrilaterals may reach feedback as triangle pairs: compare the distinct
    // (corner, code) pairs, which tell faces apart in the face modes.
    EXPECT_EQ(r.Triangles(), 12) << mode;
    std::set<std::tuple<int, int, int, int>> expected, got;
    auto key = [](const KxVector& p, int code) {
      return std::make_tuple(int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z)),
                             code);
    };
    for (int p = 0; p < hex.numPolygons; p++) {
      const KxElementTypePolygon& polygon = hex.polygons[p];
      for (int k = 0; k < polygon.numNodes; k++) {
        const int local = polygon.nodes[k];
        int code = 0;
        if (mode == 1) code = codes[size_t(map[local])];
        if (mode == 2) code = codes[0];
        if (mode == 3) code = codes[size_t(local)];
        if (mode == 4) code = codes[polygon.surface];
        if (mode == 5) {
          const KxElementTypeSurface& s = hex.surfaces[polygon.surface];
          for (int j = 0; j < s.numNodes; j++)
            if (s.nodes[j] == local) code = codes[size_t(4 * polygon.surface + j)];
        }
        expected.insert(key(coordinates[map[local]], code));
      }
    }
    for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::POLYGON)) {
      const KxVector model((v.x - 32.0f) * 3.0f / 32.0f, (v.y - 32.0f) * 3.0f / 32.0f,
                           -(2.0f * v.z - 1.0f) * 10.0f);
      got.insert(key(model, ElementDrawCodeOf(v)));
    }
    EXPECT_EQ(got, expected) << "mode " << mode;
  }
  // Edges in mode 2 take the element's colour; mode 1 colours each end by its node.
  const FeedbackRecord edges = RecordFeedback(
      [&] { KxDrawElement(&DC(), coordinates, map, 9, false, false, 2, codes.data(), &legend); });
  ASSERT_EQ(edges.Count(FeedbackPrimitive::LINE), 12);
  for (const FeedbackVertex& v : edges.Vertices(FeedbackPrimitive::LINE))
    EXPECT_EQ(ElementDrawCodeOf(v), 1);
}

TEST_F(KxElementDrawTest, BeamsHaveNoFacesAndCodesPastTheLegendAreUndefined)
{
  KxColorLegend legend;
  ElementDrawLegend(legend, 5);
  const unsigned short codes[2] = {3, 4};
  const KxVector beam[2] = {{0, 0, 0}, {1, 1, 0}};
  // Mode 4 on a beam: no element face, so the undefined colour (code 0).
  const FeedbackRecord r = RecordFeedback(
      [&] { KxDrawElement(&DC(), beam, kElementDrawMap, 0, false, true, 4, codes, &legend); });
  ASSERT_EQ(r.Count(FeedbackPrimitive::LINE), 1);
  for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::LINE))
    EXPECT_EQ(ElementDrawCodeOf(v), 0);
  // Mode 5 without element faces falls back to no colours: the current colour stays.
  glColor3ub(200, 0, 0);
  const FeedbackRecord none = RecordFeedback(
      [&] { KxDrawElement(&DC(), beam, kElementDrawMap, 0, false, true, 5, codes, &legend); });
  for (const FeedbackVertex& v : none.Vertices(FeedbackPrimitive::LINE))
    EXPECT_EQ(ElementDrawCodeOf(v), 20);
  // A code the legend does not hold shows as code 0.
  const int polygon[3] = {0, 1, 2};
  const unsigned short far[3] = {4, 5, 900};
  const FeedbackRecord tri = RecordFeedback(
      [&] { KxDrawPolygon(kElementDrawHex, polygon, 3, true, far, &legend, true, true); });
  std::vector<int> got;
  for (const FeedbackVertex& v : tri.Vertices(FeedbackPrimitive::POLYGON))
    got.push_back(ElementDrawCodeOf(v));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{0, 0, 4}));
}

TEST_F(KxElementDrawTest, TexturedLegendGivesTextureRows)
{
  KxColorLegend legend;
  ElementDrawLegend(legend, 5);
  legend.SetTexturedFringes(true);
  const int polygon[4] = {0, 1, 2, 3};
  const unsigned short codes[4] = {0, 1, 2, 3};
  const FeedbackRecord r = RecordFeedback(
      [&] { KxDrawPolygon(kElementDrawHex, polygon, 4, false, codes, &legend, true, true); });
  ASSERT_EQ(r.Triangles(), 2);
  for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::POLYGON)) {
    // The undefined code lies in the other row of the texture.
    const bool undefined = std::fabs(v.st[0]) < 1e-6f;
    EXPECT_NEAR(v.st[1], undefined ? 0.9875f : 0.0125f, 1e-6f);
  }
}

TEST_F(KxElementDrawTest, BeamSegmentFacesAndColours)
{
  KxColorLegend legend;
  ElementDrawLegend(legend, 5);
  const KxVector corners[8] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1},
                               {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};
  const FeedbackRecord r = RecordFeedback([&] { KxDrawBeamSegment(corners, &legend, 1, 2); });
  ASSERT_EQ(r.Count(FeedbackPrimitive::POLYGON) >= 6, true);
  for (const FeedbackVertex& v : r.Vertices(FeedbackPrimitive::POLYGON)) {
    const float x = (v.x - 32.0f) * 3.0f / 32.0f;
    EXPECT_EQ(ElementDrawCodeOf(v), x < 1.0f ? 1 : 2);
  }
}

}  // namespace
