// The part's wireframe, point, edge and highlight passes drawn off screen: pixels where
// lines and points must (and must not) be, vertex colours through feedback, highlight
// fading, and the GL state every pass leaves behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDrawContext.h"
#include "KxLabelDrawer.h"
#include "KxPartContourLines.h"
#include "KxPartHighlightItems.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxPartDrawSettings.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace kxpltest {

// Parts of these tests belong to no real frame: the links answer for a stand-in frame
// and frame set (addresses only, never read) with one attribute record, the draw
// settings and the frame-set values of the test.
char g_standIn[2];
// The frame and the frame set get different bytes of g_standIn, so the two pointers are non-null
// and never compare equal. Neither may be read through, since there is no object behind them.
KxFrame* StandInFrame()
{
  return reinterpret_cast<KxFrame*>(&g_standIn[0]);
}
KxFrameSet* StandInFrameSet()
{
  return reinterpret_cast<KxFrameSet*>(&g_standIn[1]);
}

// One object answers both link interfaces, and SetUp installs it for both. The getters copy out
// whatever settings and values hold at the moment of the call, so a test can change a field
// between two draws without installing the link again.
class Link : public KxPartOwnerLink, public KxPartDrawLink {
 public:
  KxFrameSet* GetFrameSet(const KxFrame*) const override { return StandInFrameSet(); }
  KxDataState* GetDataState(const KxFrame*) const override { return nullptr; }
  // The frame set and both indices are ignored, so every part that asks, including the hexahedron
  // part of some tests, shares the one attribute record of the fixture.
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int, int) const override
  {
    return attributes;
  }
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings* out) const override
  {
    *out = settings;
  }
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues* out) const override
  {
    *out = values;
  }
  // Not owned. SetUp points it at the fixture's m_attributes, which is declared before the link
  // and so outlives it.
  KxFrameSetPartAttributes* attributes = nullptr;
  KxPartDrawSettings settings;
  KxPartFrameSetValues values;
};

// Any non-null settings: the link answers for them.
const KxViewSettings* Settings()
{
  return reinterpret_cast<const KxViewSettings*>(&g_standIn[0]);
}

// The size follows from the projection in SetUp: 3 units across and 2 units up at 40 pixels per
// unit give 120 by 80. Changing one without the other breaks the pixel formulas in LitNear and At.
const int kW = 120, kH = 80;
const uint8_t kBlack[3] = {0, 0, 0};

// Two unit quadrilaterals side by side, A = (0 1 4 3) and B = (1 2 5 4), seen through an
// orthographic window of 40 pixels per unit: model (x, y) is pixel (20 + 40x, 20 + 40y).
// Edge types: every border edge 3 (mesh and outline), the shared edge 1 in A and 0 in B,
// so LINES shows the shared edge and OUTLINE does not.
class KxPartLinesTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The context has to be attached first, because the rest of SetUp and the tests make direct GL
    // calls.
    ASSERT_TRUE(m_fx.Attach(kW, kH));
    m_attributes.Display().lineWidth = 1;
    m_attributes.Display().meshLineWidth = 1;
    m_attributes.Display().pointSize = 3;
    m_attributes.Display().lineStipple = 0;
    m_attributes.Display().shrunkenElements = false;
    m_attributes.Fringe().drawFringeColors = false;
    m_link.attributes = &m_attributes;
    // The links are global to the process, so the earlier ones are kept here and put back in
    // TearDown.
    m_previousLink = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_link);
    m_previousDrawLink = KxGetPartDrawLink();
    KxSetPartDrawLink(&m_link);
    // Mesh lines are pure green and the undeformed mesh below is pure blue, so a test can tell
    // from one pixel which colour a pass took.
    m_link.settings.meshColor[0] = 0;
    m_link.settings.meshColor[1] = 255;
    m_link.settings.meshColor[2] = 0;
    m_link.settings.meshFactor = 0.0f;
    m_link.values.undeformedColor[0] = 0;
    m_link.values.undeformedColor[1] = 0;
    m_link.values.undeformedColor[2] = 255;
    m_part.SetFrame(StandInFrame());

    const KxVector points[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    for (const KxVector& p : points) m_nodes->AddNode(p);
    m_display->SetNodes(m_nodes.get());
    // One byte per polygon node, for the edge from that node to the next one. A has 0-1: 3, 1-4:
    // 1, 4-3: 3, 3-0: 3, and B has 1-2: 3, 2-5: 3, 5-4: 3, 4-1: 0. The nodes must already be in
    // m_display, since Build computes normals and node types from it.
    Build({{0, 1, 4, 3}, {1, 2, 5, 4}}, {3, 1, 3, 3, 3, 3, 3, 0});
    m_part.SetDisplayNodes(m_display.get());

    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 2.5, -0.5, 1.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_fx.DC().SetInvalid(true);
    m_fx.DC().SetDepthTest(false);
    // GL_LESS with the line stipple off is the state that ExpectStateRestored compares against, so
    // a change here has to be made there too.
    m_fx.DC().SetDepthFunc(GL_LESS);
    m_fx.DC().SetLighting(false);
  }
  void TearDown() override
  {
    // m_link is destroyed with the fixture, so leaving it installed would let later tests call
    // through a dangling pointer.
    KxSetPartOwnerLink(m_previousLink);
    KxSetPartDrawLink(m_previousDrawLink);
  }

  // A new face set with the given polygons and edge-type bytes, set on the part.
  void Build(const std::vector<std::vector<int>>& polygons, const std::vector<unsigned char>& types)
  {
    m_ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
    int total = 0;
    for (const auto& p : polygons) total += int(p.size());
    ASSERT_TRUE(m_ifs->Allocate(int(polygons.size()), total, true, 0, true, false, false));
    for (size_t i = 0; i < polygons.size(); i++) {
      std::vector<unsigned char> local(polygons[i].size());
      // Local positions simply count 0, 1, 2 and so on within each polygon.
      for (size_t k = 0; k < local.size(); k++) local[k] = static_cast<unsigned char>(k);
      ASSERT_TRUE(
          m_ifs->AddPolygon(polygons[i].data(), local.data(), int(local.size()), int(i), 0));
    }
    // The order matters: the edge type step below takes the polygon normals that this call
    // produces.
    ASSERT_TRUE(m_ifs->GetIFS()->ComputeNormals(m_display.get(), 3.4e38f));
    ASSERT_TRUE(m_ifs->ComputeNodeTypes(*m_display));
    ASSERT_TRUE(m_ifs->ComputeEdgeTypes(m_display->GetPolygonNormals(), 1.0f, nullptr, 0));
    // The computed edge types are replaced byte by byte with those of the test, so results do not
    // depend on the angle rule. The size check comes first because the loop would otherwise write
    // past the array or leave computed bytes in place.
    ASSERT_EQ(int(types.size()), m_ifs->GetNumPolygonNodes());
    for (size_t i = 0; i < types.size(); i++) m_ifs->GetEdgeTypes()[i] = types[i];
    m_part.SetPartIFS(m_ifs.get());
  }

  std::vector<uint8_t> Pixels() { return m_fx.GL().ReadPixels(); }
  // The pixel nearest to model (x, y), or one of its neighbours, is not background.
  static bool LitNear(const std::vector<uint8_t>& rgba, float x, float y, int reach = 1)
  {
    // Model (0.5, 0) becomes pixel (40, 20). A reach of 1 looks at 3 x 3 pixels and forgives
    // rasterisation rounding, while a reach of 3 looks at 7 x 7 and is used to prove that an area
    // is empty.
    const int px = int(20 + 40 * x), py = int(20 + 40 * y);
    for (int dy = -reach; dy <= reach; dy++)
      for (int dx = -reach; dx <= reach; dx++) {
        const int u = px + dx, v = py + dy;
        if (u < 0 || v < 0 || u >= kW || v >= kH) continue;
        const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kW, u, v);
        if (p[0] || p[1] || p[2]) return true;
      }
    return false;
  }
  // The first lit pixel at or next to model (x, y) (a line on a pixel border may fall on
  // either side); null when there is none.
  static const uint8_t* At(const std::vector<uint8_t>& rgba, float x, float y)
  {
    // Looks at the pixel itself, then left, then below, then below left. There is no window check
    // as in LitNear, so the point must lie inside the window and at least one pixel from its left
    // and bottom borders. The result points into rgba and is valid only as long as that vector is.
    const int px = int(20 + 40 * x), py = int(20 + 40 * y);
    for (int dy = 0; dy >= -1; dy--)
      for (int dx = 0; dx >= -1; dx--) {
        const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kW, px + dx, py + dy);
        if (p[0] || p[1] || p[2]) return p;
      }
    return nullptr;
  }

  static void ExpectColorAt(const std::vector<uint8_t>& rgba, float x, float y, int r, int g, int b)
  {
    // The assertion leaves the helper when nothing is lit, so the null pointer is not read below.
    const uint8_t* p = At(rgba, x, y);
    ASSERT_TRUE(p) << x << " " << y;
    EXPECT_EQ(r, p[0]);
    EXPECT_EQ(g, p[1]);
    EXPECT_EQ(b, p[2]);
  }

  void ExpectStateRestored(GLint stackDepth)
  {
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // A modelview stack depth is at least 1 and 0 is no depth function, so a query that fails to
    // write its result makes the comparison fail instead of passing by chance.
    GLint depth = 0, func = 0, stipple = 1;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    stipple = glIsEnabled(GL_LINE_STIPPLE);
    EXPECT_EQ(stackDepth, depth);
    EXPECT_EQ(GL_LESS, func);
    EXPECT_EQ(GL_FALSE, stipple);
  }

  // Members are destroyed in reverse order, so the context declared first goes last, and m_part
  // goes before the face set, nodes, link and attributes it was given.
  pxtest::DrawContextFixture m_fx;
  KxFrameSetPartAttributes m_attributes;
  Link m_link;
  KxPartOwnerLink* m_previousLink = nullptr;
  KxPartDrawLink* m_previousDrawLink = nullptr;
  KxRefPtr<KxNodes> m_nodes{new KxNodes};
  KxRefPtr<KxDisplayNodes> m_display{new KxDisplayNodes};
  KxRefPtr<KxPartIFS> m_ifs;
  KxPart m_part{KX_PART_OWNER_FRAME};
};

TEST_F(KxPartLinesTest, WireframeStylesDrawTheirEdgesOnly)
{
  // LINES: every edge including the shared one; OUTLINE: the border only. Neither fills.
  struct Case {
    bool outline;
    bool sharedEdge;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outline ? "outline" : "lines");
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 0, 0);
    m_part.DrawWireframe(m_fx.DC(), Settings(), c.outline, 0, false);
    const std::vector<uint8_t> rgba = Pixels();
    // Border edges are probed at the bottom of A and the right side of B, so each quadrilateral
    // must contribute. The shared edge is probed at its middle, pixel (60, 40), 20 pixels from the
    // nearest border line.
    EXPECT_TRUE(LitNear(rgba, 0.5f, 0.0f));
    EXPECT_TRUE(LitNear(rgba, 2.0f, 0.5f));
    EXPECT_EQ(c.sharedEdge, LitNear(rgba, 1.0f, 0.5f));
    // The centre of A is pixel (40, 40) and its edges are 20 pixels away, so anything lit within 3
    // pixels would be a fill.
    EXPECT_FALSE(LitNear(rgba, 0.5f, 0.5f, 3));
    EXPECT_FALSE(LitNear(rgba, 1.5f, 0.5f, 3));
  }
  // A depth of 1 means the pass has popped every matrix it may have pushed, as the test itself
  // pushes none.
  ExpectStateRestored(1);
}

TEST_F(KxPartLinesTest, WireframeSkipsHiddenPolygonsAndLevelsOutOfRange)
{
  // Only B is hidden. The shared edge is still drawn through A, whose byte for it is 1, so the
  // checks below use the top and right edges, which belong to B alone.
  m_part.GetPolygonFlags()[1] = KX_POLYGON_INVISIBLE;
  glColor3ub(255, 0, 0);
  m_part.DrawWireframe(m_fx.DC(), Settings(), false, 0, false);
  std::vector<uint8_t> rgba = Pixels();
  EXPECT_TRUE(LitNear(rgba, 0.5f, 1.0f));
  EXPECT_FALSE(LitNear(rgba, 1.5f, 1.0f));
  EXPECT_FALSE(LitNear(rgba, 2.0f, 0.5f));

  glClear(GL_COLOR_BUFFER_BIT);
  // One level is above the range and the other is negative, and each goes to a different pass.
  // Both must draw nothing, so the whole picture has to stay black.
  m_part.DrawWireframe(m_fx.DC(), Settings(), false, 3, false);
  m_part.DrawPoints(m_fx.DC(), false, -1);
  rgba = Pixels();
  EXPECT_TRUE(pxtest::GLTestContext::NonBackgroundBox(rgba, kW, kH, kBlack).Empty());
  ExpectStateRestored(1);
}

TEST_F(KxPartLinesTest, OneNodePolygonIsAPointInBothStyles)
{
  // The quad before it has a closing edge byte of 0, so testing the neighbour's byte
  // would hide the point; a 0 first byte of the whole set likewise.
  Build({{0, 1, 4, 3}, {2}}, {1, 1, 1, 0, 0});
  // Feedback counts primitives instead of pixels, so the point cannot be confused with a line end.
  // Bytes of 1 are mesh only: the quad gives three lines in LINES, its fourth byte being 0, and
  // none in OUTLINE, while the point is present both times.
  for (bool outline : {false, true}) {
    const pxtest::FeedbackRecord r = pxtest::RecordFeedback(
        [&] { m_part.DrawWireframe(m_fx.DC(), Settings(), outline, 0, false); });
    EXPECT_EQ(1, r.Count(pxtest::FeedbackPrimitive::POINT)) << outline;
    EXPECT_EQ(outline ? 0 : 3, r.Count(pxtest::FeedbackPrimitive::LINE)) << outline;
  }
  // Now the point comes first and its own byte is 0. The bytes of 2 make all four quad edges
  // outline edges, so OUTLINE must give four lines and still one point.
  Build({{2}, {0, 1, 4, 3}}, {0, 2, 2, 2, 2});
  const pxtest::FeedbackRecord r =
      pxtest::RecordFeedback([&] { m_part.DrawWireframe(m_fx.DC(), Settings(), true, 0, false); });
  EXPECT_EQ(1, r.Count(pxtest::FeedbackPrimitive::POINT));
  EXPECT_EQ(4, r.Count(pxtest::FeedbackPrimitive::LINE));
}

TEST_F(KxPartLinesTest, PointsOnlyAtNodesAndReferencedOnly)
{
  glColor3ub(255, 255, 0);
  m_part.DrawPoints(m_fx.DC(), false, 0);
  std::vector<uint8_t> rgba = Pixels();
  EXPECT_TRUE(LitNear(rgba, 0, 0));
  EXPECT_TRUE(LitNear(rgba, 2, 1));
  // Nodes 0 and 1 are at pixels 20 and 60, so the probe from 37 to 43 is clear of both 3-pixel
  // points and would catch only a line between them.
  EXPECT_FALSE(LitNear(rgba, 0.5f, 0.0f, 3));  // no edges
  EXPECT_FALSE(LitNear(rgba, 0.5f, 0.5f, 3));  // no fill

  // Node 5 unused by the one remaining polygon: left out with referenced only.
  Build({{0, 1, 4, 3}}, {3, 3, 3, 3});
  const pxtest::FeedbackRecord all =
      pxtest::RecordFeedback([&] { m_part.DrawPoints(m_fx.DC(), false, 0); });
  const pxtest::FeedbackRecord used =
      pxtest::RecordFeedback([&] { m_part.DrawPoints(m_fx.DC(), true, 0); });
  // Node 2 is as unused as node 5, so six points become four.
  EXPECT_EQ(6, all.Count(pxtest::FeedbackPrimitive::POINT));
  EXPECT_EQ(4, used.Count(pxtest::FeedbackPrimitive::POINT));
  ExpectStateRestored(1);
}

TEST_F(KxPartLinesTest, FringeColoursPerNodeAndShortCodeArraysGiveUndefined)
{
  KxColorLegend legend;
  // With 101 level colours the codes run from 3 for the first to 103 for the last, that is 3 +
  // 100. These two ends are given to nodes 0 and 1 below.
  legend.SetRange(KxFloatRange(0, 100), false);
  ASSERT_TRUE(legend.SetNumLevelColors(101));
  const unsigned char undefined[3] = {255, 0, 255};
  legend.SetUndefinedColor(undefined);
  // With textures off the fringe colour travels as the vertex colour, which is what the feedback
  // record holds.
  legend.SetTexturedFringes(false);
  ASSERT_TRUE(legend.UpdateColorTable());

  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(1);
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetDataResult(data.get());
  // Codes for nodes 0 and 1 only: the other four nodes are past the array.
  ASSERT_TRUE(result->SetNumResultColorIndices(2, true));
  result->SetResultColorIndex(0, 3);
  result->SetResultColorIndex(1, 103);
  m_part.SetScalarResult(result.get());

  // Both passes go into one record, so edges and points are held to the same colour rule by the
  // loop below.
  const pxtest::FeedbackRecord r = pxtest::RecordFeedback([&] {
    m_part.DrawFringeWireframe(m_fx.DC(), Settings(), &legend, false);
    m_part.DrawFringePoints(m_fx.DC(), &legend, false);
  });
  unsigned char first[3], last[3];
  legend.GetCodeColor(3, first);
  legend.GetCodeColor(103, last);
  int checked = 0;
  for (const pxtest::FeedbackPrimitive& p : r.primitives)
    for (const pxtest::FeedbackVertex& v : p.vertices) {
      // Window position back to the node: x + 3y on the 3 x 2 grid.
      const float mx = (v.x - 20) / 40, my = (v.y - 20) / 40;
      // Adding 0.5 before truncating rounds to the nearest node. Window (60, 60) gives mx = 1 and
      // my = 1, hence node 1 + 3 * 1 = 4, which is past the two codes and must have the undefined
      // colour.
      const int n = int(mx + 0.5f) + 3 * int(my + 0.5f);
      const unsigned char* want = n == 0 ? first : (n == 1 ? last : undefined);
      for (int k = 0; k < 3; k++) EXPECT_NEAR(want[k] / 255.0f, v.rgba[k], 0.01f) << n;
      checked++;
    }
  // The total of 20 keeps the test from passing on an empty record. It also shows that the shared
  // edge is drawn once, since two quads drawn separately would give eight edges.
  EXPECT_EQ(7 * 2 + 6, checked);  // seven edges and six points
  m_part.SetScalarResult(nullptr);
}

TEST_F(KxPartLinesTest, MeshLinesInMeshColourNoneOnFilteredPolygonsUnderFringes)
{
  // This flag hides B only while fringes are drawn, so the first case must still show its lines
  // and the second must not.
  m_part.GetPolygonFlags()[1] = KX_POLYGON_FRINGE_HIDDEN;
  struct Case {
    bool fringes;
    bool secondQuadLines;
  } cases[] = {{false, true}, {true, false}};
  GLint stack = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fringes);
    glClear(GL_COLOR_BUFFER_BIT);
    m_attributes.Fringe().drawFringeColors = c.fringes;
    m_part.DrawEdges(m_fx.DC(), Settings(), false, false, false, nullptr, nullptr);
    const std::vector<uint8_t> rgba = Pixels();
    ExpectColorAt(rgba, 0.5f, 0.0f, 0, 255, 0);
    // Probed on the right side of B, because the shared edge would stay lit through A in both
    // cases.
    EXPECT_EQ(c.secondQuadLines, LitNear(rgba, 2.0f, 0.5f));
    EXPECT_FALSE(LitNear(rgba, 0.5f, 0.5f, 3));
    ExpectStateRestored(stack);
  }
}

TEST_F(KxPartLinesTest, HighlightModesBoxAndOutlineWidths)
{
  m_part.UpdateBoundingBoxes(true, true, false);
  const float diffuse[3] = {1.0f, 0.0f, 0.0f};
  // Red for the part and blue for the text colour tell apart which of the two a highlight mode
  // uses.
  m_attributes.SetPartColor(diffuse, true);
  m_link.settings.textColor[0] = 0;
  m_link.settings.textColor[1] = 0;
  m_link.settings.textColor[2] = 255;
  GLint stack = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
  // Thickness of the lit run across the bottom edge at x = 0.5, and its colour.
  auto bottomRun = [&](const std::vector<uint8_t>& rgba, uint8_t* rgb) {
    // Column 40 is x = 0.5, and rows 0 to 39 contain the bottom edge at 20 but not the top edge at
    // 60, so the count is the width of one line. The colour comes from the last lit pixel and is
    // left as it was when none is lit.
    int count = 0;
    for (int y = 0; y < 40; y++) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kW, 40, y);
      if (p[0] || p[1] || p[2]) {
        count++;
        for (int k = 0; k < 3; k++) rgb[k] = p[k];
      }
    }
    return count;
  };
  // Mode 1 gives a one-pixel line in the text colour, mode 2 a three-pixel line in the text
  // colour, mode 3 three pixels in the part colour, and mode 0 nothing. The shared edge stays dark
  // in all of them.
  struct Case {
    int mode;
    int width;
    uint8_t rgb[3];
    bool sharedEdge;
  } cases[] = {{1, 1, {0, 0, 255}, false},
               {2, 3, {0, 0, 255}, false},
               {3, 3, {255, 0, 0}, false},
               {0, 0, {0, 0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    m_link.values.partHighlightMode = c.mode;
    glClear(GL_COLOR_BUFFER_BIT);
    m_part.DrawHighlight(m_fx.DC(), Settings());
    const std::vector<uint8_t> rgba = Pixels();
    // Starts black so that mode 0, where bottomRun writes no colour, compares equal to its
    // expected zeros.
    uint8_t rgb[3] = {0, 0, 0};
    EXPECT_EQ(c.width, bottomRun(rgba, rgb));
    for (int k = 0; k < 3; k++) EXPECT_EQ(c.rgb[k], rgb[k]);
    EXPECT_EQ(c.sharedEdge, LitNear(rgba, 1.0f, 0.5f));
    ExpectStateRestored(stack);
  }
}

TEST_F(KxPartLinesTest, UndeformedMeshAtUndeformedNodesInItsColour)
{
  // Displaced nodes one unit up (off screen): the undeformed mesh stays at y = 0..1.
  KxRefPtr<KxNodes> moved(new KxNodes);
  for (int i = 0; i < m_nodes->GetNumNodes(); i++) {
    // A copy is moved, so the original nodes keep their place. The shift of 5 puts the moved mesh
    // at y = 5 to 6, above the window's top at 1.5, and anything lit must come from the undeformed
    // nodes.
    KxVector p = (*m_nodes->GetCoordinates())[i];
    p.y += 5;
    moved->AddNode(p);
  }
  KxRefPtr<KxDisplayNodes> displaced(new KxDisplayNodes);
  displaced->SetNodes(moved.get());
  KxRefPtr<KxPartDisplacements> displacements(new KxPartDisplacements);
  displacements->SetDisplayNodes(displaced.get());
  m_part.SetDisplacements(displacements.get());
  m_part.DrawUndeformedMesh(m_fx.DC(), Settings());
  const std::vector<uint8_t> rgba = Pixels();
  ExpectColorAt(rgba, 0.5f, 0.0f, 0, 0, 255);
  EXPECT_TRUE(LitNear(rgba, 1.0f, 0.5f));  // mesh lines, not only the outline
  m_part.SetDisplacements(nullptr);
}

TEST_F(KxPartLinesTest, FadingNeedsModeTwoOrThreeBothContextFlagsAndNoHighlight)
{
  // The third and fourth rows meet every condition and fade. Each other row differs from one of
  // them in a single field, so a failure points at the condition that was missed. All five inputs
  // are set anew in every round, which keeps one row from affecting the next.
  struct Case {
    int mode;
    bool partHighlighted;
    bool attributeHighlight;
    bool allow;
    bool present;
    bool faded;
  } cases[] = {
      {0, false, false, true, true, false},  {1, false, false, true, true, false},
      {2, false, false, true, true, true},   {3, false, false, true, true, true},
      {2, true, false, true, true, false},   {2, false, true, true, true, false},
      {2, false, false, false, true, false}, {3, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.mode << c.partHighlighted << c.attributeHighlight << c.allow << c.present);
    m_link.values.partHighlightMode = c.mode;
    m_part.SetHighlighted(c.partHighlighted);
    m_attributes.Display().highlight = c.attributeHighlight;
    m_fx.DC().SetAllowFadedDrawing(c.allow);
    m_fx.DC().SetHighlightPresent(c.present);
    EXPECT_EQ(c.faded, m_part.IsFadedByHighlight(m_fx.DC()));
  }
}

TEST_F(KxPartLinesTest, FadedPartIsBlendedAndBlendingEndsWithThePass)
{
  const float diffuse[3] = {1.0f, 1.0f, 1.0f};
  m_attributes.SetPartColor(diffuse, true);
  m_link.values.partHighlightMode = 2;
  // Together with mode 2, fading needs both context flags, and the part itself must not be
  // highlighted.
  m_fx.DC().SetHighlightPresent(true);
  m_fx.DC().SetAllowFadedDrawing(true);
  glColor3ub(255, 255, 255);
  m_part.DrawWireframe(m_fx.DC(), Settings(), false, 0, false);
  std::vector<uint8_t> rgba = Pixels();
  ASSERT_TRUE(At(rgba, 0.5f, 0.0f));
  const uint8_t* p = At(rgba, 0.5f, 0.0f);
  // White at alpha 0.4 over black is about 102, well below the limit of 200, which leaves room for
  // rounding but not for an unblended line.
  EXPECT_LT(p[0], 200);  // alpha 0.4 over black
  EXPECT_EQ(GL_FALSE, glIsEnabled(GL_BLEND));

  // Not faded: the same lines at full colour.
  m_part.SetHighlighted(true);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(255, 255, 255);
  m_part.DrawWireframe(m_fx.DC(), Settings(), false, 0, false);
  rgba = Pixels();
  ASSERT_TRUE(At(rgba, 0.5f, 0.0f));
  EXPECT_EQ(255, At(rgba, 0.5f, 0.0f)[0]);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(KxPartLinesTest, ShrunkenHexahedraOpenTheGapsOfTheFactor)
{
  // Two unit hexahedra stacked along z, seen along z: every shrunken edge lies on
  // x, y in {f / 2, 1 - f / 2}, each element with its own twelve edges.
  parttest::TwoHexPart hex = parttest::MakeTwoHexPart();
  hex.part->SetFrame(StandInFrame());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The depth range is widened from -1..1 because the stack is two units deep along z and would be
  // clipped.
  glOrtho(-0.5, 2.5, -0.5, 1.5, -5, 5);
  glMatrixMode(GL_MODELVIEW);
  m_attributes.Display().shrunkenIncludeAll = true;
  const float white[3] = {1, 1, 1};
  // Factor 0 puts the edges at pixels 20 and 60, 0.3 at 26 and 54, and 1 collapses both onto 40.
  // The count must stay at 24 even then, because edges of no length are still sent.
  for (float factor : {0.0f, 0.3f, 1.0f}) {
    SCOPED_TRACE(factor);
    m_attributes.Display().shrinkFactor = factor;
    bool drawn = false;
    const pxtest::FeedbackRecord r = pxtest::RecordFeedback(
        [&] { drawn = hex.part->DrawShrunkenElements(m_fx.DC(), white, true, false); });
    EXPECT_TRUE(drawn);
    // Two elements with twelve edges each: edges on the face between them are not merged.
    EXPECT_EQ(24, r.Count(pxtest::FeedbackPrimitive::LINE));
    const float lo = 20 + 40 * factor / 2, hi = 20 + 40 * (1 - factor / 2);
    for (const pxtest::FeedbackVertex& v : r.Vertices(pxtest::FeedbackPrimitive::LINE)) {
      EXPECT_TRUE(std::fabs(v.x - lo) < 0.01f || std::fabs(v.x - hi) < 0.01f) << v.x;
      EXPECT_TRUE(std::fabs(v.y - lo) < 0.01f || std::fabs(v.y - hi) < 0.01f) << v.y;
    }
  }
  // Filled: faces instead of edges, and the pass leaves no GL error.
  m_attributes.Display().shrinkFactor = 0.3f;
  const pxtest::FeedbackRecord faces = pxtest::RecordFeedback(
      [&] { hex.part->DrawShrunkenElements(m_fx.DC(), white, false, false); });
  EXPECT_GT(faces.Count(pxtest::FeedbackPrimitive::POLYGON), 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(KxPartLinesTest, ShrunkenPassNeedsAFEMPart)
{
  const float white[3] = {1, 1, 1};
  // The fixture's part has only a face set and nodes, no elements to shrink, so the pass reports
  // that it drew nothing. The hexahedron part above returns true.
  EXPECT_FALSE(m_part.DrawShrunkenElements(m_fx.DC(), white, true, false));
}

TEST_F(KxPartLinesTest, ContourLinesAtLevelValuesWithLetterLabels)
{
  // Four levels over 0..100. The node line set: twelve segments at 10 (level A) and
  // three at 30 (level B); the element-node set two segments, which AUTO must not pick
  // for a per-node result.
  KxColorLegendHandler handler;
  KxColorLegend* legend = new KxColorLegend;
  // The lines below carry the same result ID, and the pass reaches this legend through the handler
  // in the link's frame-set values.
  legend->SetResultID(KxResultID(5, 0));
  legend->SetRange(KxFloatRange(0, 100), false);
  // Four levels over 0..100 are 25 wide each, so the value 10 falls in the first level, A, and 30
  // in the second, B.
  ASSERT_TRUE(legend->SetNumLevels(4, true));
  legend->SetTexturedFringes(false);
  ASSERT_TRUE(legend->SetNumLevelColors(4));
  ASSERT_TRUE(legend->UpdateColorTable());
  ASSERT_GE(handler.Add(legend), 0);
  m_link.values.legendHandler = &handler;

  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(1);
  KxRefPtr<KxPartContourLines> lines(new KxPartContourLines);
  lines->SetResultID(KxResultID(5, 0));
  lines->SetDataResult(data.get());
  for (int s = 0; s < 15; s++) {
    // The heights separate the levels on screen: y = 0.25 is pixel 30 and y = 0.75 is pixel 50,
    // which the colour check below splits at 40.
    const float y = s < 12 ? 0.25f : 0.75f;
    ASSERT_TRUE(lines->GetNodeLineVertices().Add(KxVector(0.1f * float(s), y, 0)));
    ASSERT_TRUE(lines->GetNodeLineVertices().Add(KxVector(0.1f * float(s) + 0.05f, y, 0)));
    ASSERT_TRUE(lines->GetNodeLineValues().Add(s < 12 ? 10.0f : 30.0f));
  }
  // These would add two lines at value 90 if the wrong set were taken or both were drawn, so the
  // count of 15 proves the choice.
  for (int s = 0; s < 2; s++) {
    ASSERT_TRUE(lines->GetElementNodeLineVertices().Add(KxVector(0, 0, 0)));
    ASSERT_TRUE(lines->GetElementNodeLineVertices().Add(KxVector(1, 1, 0)));
    ASSERT_TRUE(lines->GetElementNodeLineValues().Add(90.0f));
  }
  m_part.SetContourLines(lines.get());
  m_attributes.Fringe().contourMappingType = 3;
  m_attributes.Fringe().contourColorByScalar = true;
  m_attributes.Fringe().contourLineWidth = 1;
  m_attributes.Display().contourLabels = true;
  m_fx.DC().ClearQueuedLabels();
  // Set to something other than GL_LESS on purpose: the check at the end then shows that the pass
  // itself leaves GL_LESS behind.
  m_fx.DC().SetDepthFunc(GL_ALWAYS);

  const pxtest::FeedbackRecord r =
      pxtest::RecordFeedback([&] { m_part.DrawContourLines(m_fx.DC(), Settings()); });
  ASSERT_EQ(15, r.Count(pxtest::FeedbackPrimitive::LINE));
  unsigned char levelA[3], levelB[3];
  legend->GetLevelColorOfValue(10.0f, levelA);
  legend->GetLevelColorOfValue(30.0f, levelB);
  for (const pxtest::FeedbackVertex& v : r.Vertices(pxtest::FeedbackPrimitive::LINE)) {
    const unsigned char* want = v.y < 40 ? levelA : levelB;
    for (int k = 0; k < 3; k++) EXPECT_NEAR(want[k] / 255.0f, v.rgba[k], 0.01f);
  }

  // Level A (12 segments): every second one, from the second; level B (3): every one.
  const KxLabelDrawer* labels = m_fx.DC().GetLabelDrawer();
  ASSERT_TRUE(labels);
  std::vector<std::pair<char, int>> got;
  for (int i = 0; i < labels->GetNumLabels(); i++) {
    const KxLabel* label = labels->GetLabel(i);
    // An empty text gives the letter 0, so it shows up as a mismatch and its first character is
    // not read.
    const char letter = label->GetText().GetLength() > 0 ? char(label->GetText()[0]) : 0;
    // Segment s starts at x = 0.1 s, so ten times the label's x, rounded, recovers the segment
    // index. A label at 0.3 gives 3.
    got.push_back({letter, int(label->GetPosition().x * 10 + 0.5f)});
  }
  const std::vector<std::pair<char, int>> want = {
      {'A', 1}, {'A', 3}, {'A', 5}, {'A', 7}, {'A', 9}, {'A', 11}, {'B', 12}, {'B', 13}, {'B', 14}};
  // The twelve segments of A yield six labels and the three of B yield three. The order of the
  // labels counts too, because whole vectors are compared.
  EXPECT_EQ(want, got);
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(GL_LESS, func);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  m_fx.DC().ClearQueuedLabels();
  m_part.SetContourLines(nullptr);
  // The handler is local to this test while the link lives on until the fixture is destroyed, so
  // the pointer must be cleared before the handler goes.
  m_link.values.legendHandler = nullptr;
}

TEST_F(KxPartLinesTest, HighlightItemsSkipInvalidAndRepeatedItemsAndMarkPolygons)
{
  parttest::TwoHexPart hex = parttest::MakeTwoHexPart();
  KxPart& part = *hex.part;
  part.SetFrame(StandInFrame());
  auto ints = [](std::initializer_list<int> values) {
    KxIntArray a;
    // EXPECT is needed here, as ASSERT cannot be used in a function that returns a value.
    for (int v : values) EXPECT_TRUE(a.Add(v));
    return a;
  };
  const KxIntArray none;
  EXPECT_FALSE(part.RemoveHighlightItems(1, ints({3}), none));  // no record yet

  // The return value counts items newly listed: 3 is taken once, its repeat is dropped, and -1 and
  // 99 are out of range. An unknown type such as 9 adds nothing.
  EXPECT_EQ(1, part.AddHighlightItems(1, ints({3, 3, -1, 99}), none));
  EXPECT_EQ(0, part.AddHighlightItems(9, ints({1}), none));
  // Two polygon nodes of polygon 0 (its first two positions): paired lists stay parallel.
  EXPECT_EQ(2, part.AddHighlightItems(3, ints({0, 1}), none));
  KxPartHighlightItems* h = part.GetHighlightItems();
  ASSERT_TRUE(h);
  // No second list was passed in. The part works out the polygon of each position itself, and
  // positions 0 and 1 both lie in polygon 0.
  ASSERT_EQ(2, h->GetPairedItems(3)->GetCount());
  EXPECT_EQ(0, (*h->GetPairedItems(3))[0]);
  EXPECT_EQ(0, (*h->GetPairedItems(3))[1]);
  // Element nodes are pairs: (1, 0) and (1, 1) both, (1, 0) not twice.
  EXPECT_EQ(2, part.AddHighlightItems(5, ints({1, 1}), ints({0, 1})));
  // A pair already listed is refused, although element 1 alone may appear several times with
  // different partners.
  EXPECT_EQ(0, part.AddHighlightItems(5, ints({1}), ints({0})));

  // Element 1 marks every polygon made from it, and removing it clears them again.
  EXPECT_EQ(1, part.AddHighlightItems(4, ints({1}), none));
  int marked = 0;
  for (int p = 0; p < part.GetNumPolygons(); p++) {
    const bool fromElement = hex.ifs->GetPolygonElement(p) == 1;
    const bool flagged = (part.GetPolygonFlags()[p] & KX_POLYGON_HIGHLIGHTED) != 0;
    EXPECT_EQ(fromElement, flagged) << p;
    marked += flagged ? 1 : 0;
  }
  // Each hexahedron has six faces and the one between the two is not among the polygons, which
  // leaves five per element.
  EXPECT_EQ(5, marked);
  EXPECT_NE(0, part.GetPolygonFlagsUnion() & KX_POLYGON_HIGHLIGHTED);
  // Only the element goes. Items of types 1, 3 and 5 are still listed, yet every flag and the
  // union must be 0 afterwards, so those types leave no polygon marked.
  EXPECT_TRUE(part.RemoveHighlightItems(4, ints({1}), none));
  for (int p = 0; p < part.GetNumPolygons(); p++) EXPECT_EQ(0, part.GetPolygonFlags()[p]) << p;
  EXPECT_EQ(0, part.GetPolygonFlagsUnion());

  // The marking switch off: listed, not marked.
  m_link.values.markHighlightedPolygons = false;
  EXPECT_EQ(1, part.AddHighlightItems(2, ints({4}), none));
  EXPECT_EQ(0, part.GetPolygonFlags()[4]);
  m_link.values.markHighlightedPolygons = true;
  EXPECT_FALSE(part.RemoveHighlightItems(7, ints({4}), none));
  // Removing (1, 1) must take the entry out of both lists at the same index. What remains is (1,
  // 0), so the paired value left is 0.
  EXPECT_TRUE(part.RemoveHighlightItems(5, ints({1}), ints({1})));
  EXPECT_EQ(1, h->GetItems(5)->GetCount());
  EXPECT_EQ(0, (*h->GetPairedItems(5))[0]);
}

TEST_F(KxPartLinesTest, HighlightPointsWithinToleranceAreStoredOnce)
{
  KxVectorArray points;
  ASSERT_TRUE(points.Add(KxVector(1, 2, 3)));
  // Floats near 3 are about 0.00000024 apart, so this is a different number from 3 and only the
  // tolerance makes it a repeat.
  ASSERT_TRUE(points.Add(KxVector(1, 2, 3.000001f)));
  // False here means that the part has no highlight record yet. Once one exists the call returns
  // true even when no point matches, as the next removal shows.
  EXPECT_FALSE(m_part.RemoveHighlight3DCoordinates(points));
  EXPECT_EQ(1, m_part.AddHighlight3DCoordinates(points));
  KxVectorArray near;
  ASSERT_TRUE(near.Add(KxVector(1, 2, 3.000001f)));
  EXPECT_TRUE(m_part.RemoveHighlight3DCoordinates(near));  // not exact: nothing removed
  // Adding compares within a tolerance but removing compares exactly, so the stored (1, 2, 3)
  // survives. A caller has to pass the stored coordinates to remove a point.
  EXPECT_EQ(1, m_part.GetHighlightItems()->GetPoints().GetCount());
  KxVectorArray exact;
  ASSERT_TRUE(exact.Add(KxVector(1, 2, 3)));
  EXPECT_TRUE(m_part.RemoveHighlight3DCoordinates(exact));
  EXPECT_EQ(0, m_part.GetHighlightItems()->GetPoints().GetCount());
}

TEST_F(KxPartLinesTest, HighlightedItemsDrawnAsPointsFacesEdgesAndLabels)
{
  KxIntArray nodes, polygons, positions, ofPolygon;
  // Only nodes 0 and 5 exist, and of the polygons only 1, so the invalid entries must be skipped
  // without drawing anything.
  for (int v : {0, 99, 5, -1}) ASSERT_TRUE(nodes.Add(v));
  for (int v : {1, 7}) ASSERT_TRUE(polygons.Add(v));
  // Position 3 is the last of quad A (0 1 4 3): its edge closes back to node 0.
  for (int v : {3, 4}) ASSERT_TRUE(positions.Add(v));
  for (int v : {0, 1}) ASSERT_TRUE(ofPolygon.Add(v));
  const pxtest::FeedbackRecord r = pxtest::RecordFeedback([&] {
    m_part.DrawHighlightedNodes(m_fx.DC(), nodes, false);
    m_part.DrawHighlightedPolygons(polygons, nullptr);
    m_part.DrawHighlightedPolygonNodes(m_fx.DC(), positions, ofPolygon);
  });
  EXPECT_EQ(2, r.Count(pxtest::FeedbackPrimitive::POINT));
  EXPECT_EQ(2, r.Triangles());  // quad B only
  const std::vector<pxtest::FeedbackVertex> lines = r.Vertices(pxtest::FeedbackPrimitive::LINE);
  // Each position gives one line of two vertices. The size is asserted because the entries are
  // read by index below.
  ASSERT_EQ(4u, lines.size());
  EXPECT_NEAR(20, lines[0].x, 0.01f);  // node 3 at (0, 1) ...
  EXPECT_NEAR(60, lines[0].y, 0.01f);
  EXPECT_NEAR(20, lines[1].x, 0.01f);  // ... back to node 0 at (0, 0)
  EXPECT_NEAR(20, lines[1].y, 0.01f);
  EXPECT_NEAR(60, lines[2].x, 0.01f);  // position 4 (node 1 of quad B) to node 2 at (2, 0)
  EXPECT_NEAR(100, lines[3].x, 0.01f);

  KxVectorArray points;
  ASSERT_TRUE(points.Add(KxVector(1, 2.5f, 3)));
  m_fx.DC().ClearQueuedLabels();
  m_part.DrawHighlightCoordinateLabels(m_fx.DC(), 0, KxString("P"), points, Settings());
  ASSERT_EQ(1, m_fx.DC().GetLabelDrawer()->GetNumLabels());
  // The given text comes first, then the coordinates in angle brackets, separated by spaces and
  // without trailing zeros: 1 and 3 stay whole while 2.5 keeps its fraction.
  EXPECT_TRUE(m_fx.DC().GetLabelDrawer()->GetLabel(0)->GetText() == "P<1 2.5 3>");
  m_fx.DC().ClearQueuedLabels();
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

}  // namespace kxpltest
