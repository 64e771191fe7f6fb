// The vector pass of a display part drawn off screen: arrows along their vectors in
// the settings' colour, the drawers the draw context keeps per identifier, which
// positions skip and start offset select, colours by scalar, directions under a
// mirroring part transformation, and the GL state left behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <climits>
#include <vector>

#include "KxColorLegend.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxVectorDrawer.h"
#include "KxVectorSettings.h"
#include "PartTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

// The projection in SetUp spreads three world units over these 32 pixels, so a pixel is about
// 0.094 units wide.
const int kKxpvtSize = 32;
const unsigned char kKxpvtRed[3] = {255, 0, 0};
// Stored as the legend's colour for code 0. It differs from the vector colour, the black
// background and the grey used without a legend, so a pixel tells which rule coloured it.
const unsigned char kKxpvtUndefined[3] = {0, 0, 255};
const unsigned char kKxpvtGrey[3] = {150, 150, 150};
const unsigned char kKxpvtBlack[3] = {0, 0, 0};

// Stands in for the frame and view layers: one attribute record and one vector
// settings object for every result.
class KxpvtLinks : public parttest::OwnerLinkStub, public KxPartDrawLink {
 public:
  KxVectorSettings* GetVectorSettings(KxFrameSet*, const KxResultID&) const override
  {
    // The getter is const but has to hand out a writable pointer. It is the same object each time,
    // so a test can change the settings between two passes without installing the link again.
    return const_cast<KxVectorSettings*>(&settings);
  }
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings*) const override {}
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues* out) const override
  {
    // Only this member is written; the others keep what the caller put there.
    out->vectorsOnTop = vectorsOnTop;
  }

  KxVectorSettings settings;
  bool vectorsOnTop = false;
};

// One object serves as both owner link and draw link, so part attributes, vector settings and
// frame set values can all be changed through m_links. The legend is not installed anywhere; a
// test passes it to DrawVectors or passes null.
class KxPartVectorsFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The GL calls further down need a current context, so attaching comes first.
    ASSERT_TRUE(m_gl.Attach(kKxpvtSize, kKxpvtSize));
    // Both links are read before the test's own are installed. The other way round, TearDown would
    // put back a pointer to m_links, which dies with the fixture.
    m_previousOwner = KxGetPartOwnerLink();
    m_previousDraw = KxGetPartDrawLink();
    KxSetPartOwnerLink(&m_links);
    KxSetPartDrawLink(&m_links);
    m_links.attributes.Vector().drawArrowHeads = false;
    m_links.attributes.Vector().nodeAverage = false;
    m_links.attributes.Display().transformations = true;
    KxVectorSettings& s = m_links.settings;
    // With automatic scaling off, an arrow's length is its vector times the scale factor, for
    // example 0.5 * 2 = 1, which the sampled positions count on.
    s.SetAutoScale(false);
    s.SetShowOnlyRefNodes(false);
    s.SetVectorColor(kKxpvtRed);
    m_legend.SetLegendType(0);
    m_legend.SetTexturedFringes(false);
    ASSERT_TRUE(m_legend.SetNumLevelColors(2));
    m_legend.SetCodeColor(0, kKxpvtUndefined, 0.0f);

    glViewport(0, 0, kKxpvtSize, kKxpvtSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view reaches from -1 to 2 in x and y, leaving a margin of one unit left of and below
    // node 0 where a wrongly directed arrow would show. The nodes lie at z = 0, well inside the
    // depth range.
    glOrtho(-1, 2, -1, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Dithering could shift the colours that are compared channel by channel.
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override
  {
    KxSetPartOwnerLink(m_previousOwner);
    KxSetPartDrawLink(m_previousDraw);
  }

  // Nodes at (0, 0), (0, 1), (1.5, 0), (1.5, 1) with one node vector each.
  std::unique_ptr<KxPart> MakePart(unsigned char owner, const KxVector& vector)
  {
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(4);
    const float xy[4][2] = {{0, 0}, {0, 1}, {1.5f, 0}, {1.5f, 1}};
    for (int i = 0; i < 4; i++) (*nodes->GetCoordinates())[i] = KxVector(xy[i][0], xy[i][1], 0);
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    // The corners go round the rectangle: (0, 0), (1.5, 0), (1.5, 1), (0, 1). Plain index order
    // would make the outline cross itself.
    const int quad[4] = {0, 2, 3, 1};
    EXPECT_TRUE(ifs->CreatePolygonStartArray());
    EXPECT_TRUE(ifs->CreatePolygonNodeCountArray());
    EXPECT_TRUE(ifs->AddPolygon(quad, 4, 0));
    KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
    display->SetNodes(nodes.get());
    std::unique_ptr<KxPart> part(new KxPart(owner));
    part->SetIndex(0);
    part->SetPartIFS(ifs.get());
    part->SetDisplayNodes(display.get());
    part->SetFrame(parttest::FakeFrame());
    AddResult(*part, vector);
    return part;
  }
  // The ASSERT macros return from the enclosing function, so they need one that returns void;
  // MakePart returns a pointer and uses EXPECT. A failure here ends only this helper, and the
  // calling test goes on.
  static void AddResult(KxPart& part, const KxVector& vector)
  {
    KxRefPtr<KxDataPartVectorResult> data(new KxDataPartVectorResult);
    data->SetResultMapping(1);
    ASSERT_TRUE(data->SetNumVectors(4, false));
    for (int i = 0; i < 4; i++) (*data->GetVectors())[i] = vector;
    KxRefPtr<KxPartVectorResult> result(new KxPartVectorResult);
    // Every result gets the same ID. Adding does not merge them: repeated calls lengthen the
    // part's list, which the test with 81 results needs.
    result->SetResultID(KxResultID(3, 0));
    result->SetDataResult(data.get());
    ASSERT_GE(part.AddVectorResult(result.get()), 0);
  }

  // Null when the context holds no object under the identifier or one of another type, so tests
  // check the pointer before using it.
  KxVectorDrawer* Drawer(int id)
  {
    return dynamic_cast<KxVectorDrawer*>(m_gl.DC().GetContextObject(id, 0));
  }
  std::vector<uint8_t> Read() { return m_gl.GL().ReadPixels(); }
  // Takes world coordinates from -1 up to but not including 2. For example (0.5, 0) gives 1.5 / 3
  // * 32 = 16 and 1 / 3 * 32 = 10.67, cut to pixel (16, 10); a coordinate of 2 would give 32, one
  // past the last pixel.
  static const uint8_t* At(const std::vector<uint8_t>& rgba, float x, float y)
  {
    const int px = int((x + 1.0f) / 3.0f * kKxpvtSize);
    const int py = int((y + 1.0f) / 3.0f * kKxpvtSize);
    return pxtest::GLTestContext::Pixel(rgba, kKxpvtSize, px, py);
  }
  // Compares red, green and blue but not alpha, each with a tolerance of 24 out of 255.
  static void ExpectColor(const uint8_t* p, const unsigned char* rgb, const char* what)
  {
    for (int i = 0; i < 3; i++) EXPECT_NEAR(int(rgb[i]), int(p[i]), 24) << what << " channel " << i;
  }

  pxtest::DrawContextFixture m_gl;
  KxpvtLinks m_links;
  KxColorLegend m_legend;

 private:
  KxPartOwnerLink* m_previousOwner = nullptr;
  KxPartDrawLink* m_previousDraw = nullptr;
};

TEST_F(KxPartVectorsFixture, ArrowsRunAlongTheirVectorsInTheVectorColour)
{
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.5f, 0, 0));
  m_links.settings.SetVectorScaleFactor(2.0f);  // arrows of length 1
  part->DrawVectors(m_gl.DC(), nullptr);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  const std::vector<uint8_t> rgba = Read();
  ExpectColor(At(rgba, 0.5f, 0.0f), kKxpvtRed, "along the arrow");
  ExpectColor(At(rgba, 0.5f, 1.0f), kKxpvtRed, "along the second arrow");
  ExpectColor(At(rgba, -0.5f, 0.0f), kKxpvtBlack, "behind the anchor");
  ExpectColor(At(rgba, 0.5f, 0.5f), kKxpvtBlack, "between the arrows");
  KxVectorDrawer* drawer = Drawer(199);
  ASSERT_NE(nullptr, drawer);
  // All four count, although the arrows of nodes 2 and 3 run from x = 1.5 to 2.5 and are clipped
  // at the view's edge at 2.
  EXPECT_EQ(4, drawer->GetNumArrowsDrawn());
}

TEST_F(KxPartVectorsFixture, DrawersAreKeptPerIdentifier)
{
  std::unique_ptr<KxPart> frame = MakePart(KX_PART_OWNER_FRAME, KxVector(0.1f, 0, 0));
  AddResult(*frame, KxVector(0.1f, 0, 0));
  frame->DrawVectors(m_gl.DC(), nullptr);
  frame->DrawVectors(m_gl.DC(), nullptr);
  ASSERT_NE(nullptr, Drawer(199));
  EXPECT_EQ(KxString("VD_NORM_199"), Drawer(199)->GetName());
  // Two results drawn in two passes still leave one drawer: the results share it and the second
  // pass finds it again.
  EXPECT_EQ(1, m_gl.DC().GetNumContextObjects());

  // A cut-plane part: 100 + 20 + index reaches past 199 at index 80.
  std::unique_ptr<KxPart> cut = MakePart(KX_PART_OWNER_CUT_PLANE, KxVector(0.1f, 0, 0));
  // Together with the result MakePart adds this makes 81, so the indices run from 0 to 80 and only
  // the last one gives 200.
  for (int i = 1; i <= 80; i++) AddResult(*cut, KxVector(0.1f, 0, 0));
  cut->DrawVectors(m_gl.DC(), nullptr);
  // The sums 120 to 198 get no drawers of their own. The one under 199 is left from the frame
  // part, and only 200 is new.
  EXPECT_EQ(2, m_gl.DC().GetNumContextObjects());
  ASSERT_NE(nullptr, Drawer(200));
  EXPECT_EQ(KxString("VD_NORM_200"), Drawer(200)->GetName());
}

TEST_F(KxPartVectorsFixture, SkipAndStartOffsetChooseThePositions)
{
  // Positions run from the start offset in steps of skip + 1: skip 1 takes nodes 0 and 2. A
  // negative start counts as 0, so {2, -5} takes 0 and 3. A negative skip counts as 0, so {-3, 1}
  // takes 1, 2 and 3. A start of 4 is past the last node. For INT_MAX, skip + 1 does not fit an
  // int, and all four are drawn as with skip 0.
  struct Case {
    int skip, start, arrows;
  } cases[] = {{0, 0, 4}, {1, 0, 2}, {2, -5, 2}, {0, 3, 1}, {0, 4, 0}, {-3, 1, 3}, {INT_MAX, 0, 4}};
  for (const Case& c : cases) {
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.1f, 0, 0));
    m_links.settings.SetDrawSkipBy(c.skip);
    m_links.settings.SetDrawStartOffset(c.start);
    part->DrawVectors(m_gl.DC(), nullptr);
    ASSERT_NE(nullptr, Drawer(199));
    // The drawer is shared by all cases, so its count has to be that of the latest pass and not a
    // running total.
    EXPECT_EQ(c.arrows, Drawer(199)->GetNumArrowsDrawn()) << c.skip << " " << c.start;
  }
}

TEST_F(KxPartVectorsFixture, HiddenVectorsRunNoDrawer)
{
  std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.5f, 0, 0));
  m_links.settings.SetShowVectors(false);
  part->DrawVectors(m_gl.DC(), nullptr);
  // The drawer is still created for hidden vectors; it is just never started, hence no arrows.
  ASSERT_NE(nullptr, Drawer(199));
  EXPECT_EQ(0, Drawer(199)->GetNumArrowsDrawn());
  EXPECT_FALSE(Drawer(199)->IsDrawing());
  ExpectColor(At(Read(), 0.25f, 0.0f), kKxpvtBlack, "no arrow");
}

TEST_F(KxPartVectorsFixture, ScalarColoursFallBackToUndefinedOrGrey)
{
  // Mode 1 colours by scalar, so the red set in SetUp must not appear in this test.
  m_links.settings.SetColorMode(1);
  m_links.settings.SetVectorScaleFactor(2.0f);
  {
    // No scalar result: the legend's undefined colour, or grey without legend.
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.5f, 0, 0));
    part->DrawVectors(m_gl.DC(), &m_legend);
    ExpectColor(At(Read(), 0.5f, 0.0f), kKxpvtUndefined, "legend");
    // Without clearing, the arrow of the previous pass would still be there and could hide a pass
    // that draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    part->DrawVectors(m_gl.DC(), nullptr);
    ExpectColor(At(Read(), 0.5f, 0.0f), kKxpvtGrey, "no legend");
  }
  {
    // Node codes and values, but fewer codes than vectors: the nodes past the codes
    // show the undefined colour instead of reading beyond them.
    const unsigned char green[3] = {0, 255, 0};
    m_legend.SetCodeColor(3, green, 0.5f);
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.5f, 0, 0));
    KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
    data->SetResultMapping(1);
    ASSERT_TRUE(data->SetNumResults(4, false));
    // The values are equal on all nodes, so a colour difference between two arrows can only come
    // from the codes.
    data->SetAllValues(0.0f);
    KxRefPtr<KxPartScalarResult> scalar(new KxPartScalarResult);
    scalar->SetDataResult(data.get());
    // Two codes for four nodes: nodes 0 and 1 are covered, nodes 2 and 3 are not.
    ASSERT_TRUE(scalar->SetNumNodeAverageResultColorIndices(2, true));
    scalar->SetNodeAverageColorIndex(0, 3);
    scalar->SetNodeAverageColorIndex(1, 3);
    part->SetScalarResult(scalar.get());
    glClear(GL_COLOR_BUFFER_BIT);
    part->DrawVectors(m_gl.DC(), &m_legend);
    const std::vector<uint8_t> rgba = Read();
    ExpectColor(At(rgba, 0.5f, 0.0f), green, "node 0 has a code");
    // x = 1.9 lies on the arrow of node 2, which starts at 1.5.
    ExpectColor(At(rgba, 1.9f, 0.0f), kKxpvtUndefined, "node 2 is past the codes");
  }
}

TEST_F(KxPartVectorsFixture, GlobalVectorsTurnWithTheInverseTransformation)
{
  // Mirrored in x: a global vector +x points to -x in the part's own coordinates.
  KxMatrix4 mirror;
  mirror.SetIdentity();
  // Flipping x twice gives the start again, so this matrix is its own inverse.
  mirror.m[0] = -1.0f;
  m_links.settings.SetVectorScaleFactor(2.0f);
  for (bool local : {false, true}) {
    std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.5f, 0, 0));
    part->SetTransformationMatrix(&mirror);
    m_links.settings.SetLocalCoords(local);
    glClear(GL_COLOR_BUFFER_BIT);
    part->DrawVectors(m_gl.DC(), nullptr);
    const std::vector<uint8_t> rgba = Read();
    // Node 1 sits at x = 0, where the mirror leaves it. The sample is at 0.25 because the turned
    // arrow of node 3 runs from 1.5 back to 0.5 on the same row and must not reach it.
    ExpectColor(At(rgba, 0.25f, 1.0f), local ? kKxpvtRed : kKxpvtBlack, "right of node 1");
    ExpectColor(At(rgba, -0.5f, 1.0f), local ? kKxpvtBlack : kKxpvtRed, "left of node 1");
  }
}

TEST_F(KxPartVectorsFixture, DepthTestAndPolygonOffsetAreRestored)
{
  KxDrawContext& dc = m_gl.DC();
  for (bool onTop : {false, true}) {
    for (bool depth : {false, true}) {
      std::unique_ptr<KxPart> part = MakePart(KX_PART_OWNER_FRAME, KxVector(0.5f, 0, 0));
      m_links.vectorsOnTop = onTop;
      dc.SetDepthTest(depth);
      dc.SetPolygonOffset(true);
      part->DrawVectors(dc, nullptr);
      // GL's own state and the context's record of it are checked separately, since the two could
      // drift apart if the pass changed only one.
      EXPECT_EQ(GLboolean(depth), glIsEnabled(GL_DEPTH_TEST)) << onTop;
      EXPECT_EQ(depth ? 1 : 0, dc.GetSwitchState(KX_DS_DEPTH_TEST)) << onTop;
      EXPECT_TRUE(dc.IsPolygonOffset());
      EXPECT_FALSE(Drawer(199)->IsDrawing());
    }
  }
  // GL keeps an error until it is read, so one check after the loops covers all four combinations.
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

}  // namespace
