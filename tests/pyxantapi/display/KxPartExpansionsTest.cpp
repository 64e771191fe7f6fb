// The element-expansion pass of a beam part: sections swept along their segments (the
// second segment of a beam with the next pair of eccentricities), far beams as lines,
// segments outside the view left out, plain lines for elements without a section, and
// the GL state after a run of far beams.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <string>
#include <vector>

#include "KxBeamCrossSection.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxElementExpansionManager.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "PartTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace {

const int kKxpetSize = 32;

class KxpetRecorder : public KxExpansionPrimitives {
 public:
  void DrawBox(const KxVector*, const KxColorLegend*, int, int) override { boxes++; }
  void DrawCone(const KxVector& a, const KxVector& b, float, float, bool, const KxColorLegend*, int,
                int) override
  {
    ends.push_back({a, b});
  }
  void DrawTube(const KxVector& a, const KxVector& b, float, float, bool, const KxColorLegend*, int,
                int) override
  {
    ends.push_back({a, b});
  }
  int boxes = 0;
  std::vector<std::pair<KxVector, KxVector>> ends;
};

class KxpetDrawLink : public KxPartDrawLink {
 public:
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings* out) const override
  {
    out->smoothLines = smoothLines;
  }
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues*) const override {}
  bool smoothLines = false;
};

class KxPartExpansionsFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Attach(kKxpetSize, kKxpetSize));
    KxDrawContext& dc = m_gl.DC();
    ASSERT_TRUE(dc.SetViewport(0, 0, kKxpetSize, kKxpetSize, 1));
    // 90 degrees wide from z = 10: the plane z = 0 shows x and y from -10 to 10.
    ASSERT_TRUE(dc.SetProjection(1, 100, true, KxRect(-1, -1, 1, 1), 1));
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    dc.CaptureMatrices();
    dc.SetLighting(false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_previousPrimitives = KxGetExpansionPrimitives();
    KxSetExpansionPrimitives(&m_recorder);
    m_previousDraw = KxGetPartDrawLink();
    KxSetPartDrawLink(&m_view);

    // Element 0 (with a pipe) is a beam of two segments, element 1 has no section.
    m_manager.reset(new KxElementExpansionManager(3));
    ASSERT_TRUE(m_manager->SetNumItems(2, true));
    m_pipe = new KxBeamCrossSectionPipe;
    m_pipe->m_fOuterDiameter = 0.5f;
    m_pipe->m_fThickness = 0.1f;
    ASSERT_EQ(0, m_manager->AddItem(m_pipe));
    m_manager->SetItemIndex(0, 0);
    m_manager->SetElementOrientation(0, KxVector(0, 0, 1));
    for (int k = 0; k < 3; k++) m_manager->SetEccentricity(0, k, KxVector(0, 0.1f * float(k), 0));
  }
  void TearDown() override
  {
    KxSetExpansionPrimitives(m_previousPrimitives);
    KxSetPartDrawLink(m_previousDraw);
  }

  // Nodes at x = -2, -1, 0, 1 (plus dx) on the x axis; polygons (0 1) and (1 2) of
  // element 0 and (2 3) of element 1.
  std::unique_ptr<KxPart> MakeBeamPart(float dx = 0.0f)
  {
    KxRefPtr<KxNodes> nodes(new KxNodes);
    nodes->SetNumNodes(4);
    for (int i = 0; i < 4; i++) (*nodes->GetCoordinates())[i] = KxVector(float(i - 2) + dx, 0, 0);
    KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
    EXPECT_TRUE(ifs->CreatePolygonStartArray());
    EXPECT_TRUE(ifs->CreatePolygonNodeCountArray());
    ifs->SetPolygonToElementArray(new KxIntArray);
    const int segments[3][2] = {{0, 1}, {1, 2}, {2, 3}};
    for (int i = 0; i < 3; i++) EXPECT_TRUE(ifs->AddPolygon(segments[i], 2, i < 2 ? 0 : 1));
    KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
    display->SetNodes(nodes.get());
    std::unique_ptr<KxPart> part(new KxPart(KX_PART_OWNER_FRAME));
    part->SetPartIFS(ifs.get());
    part->SetDisplayNodes(display.get());
    return part;
  }

  static void ExpectPoint(const KxVector& p, float x, float y, float z)
  {
    EXPECT_NEAR(x, p.x, 1e-6f);
    EXPECT_NEAR(y, p.y, 1e-6f);
    EXPECT_NEAR(z, p.z, 1e-6f);
  }
  // Whether a pixel near the model point on the x axis is lit (a line on the row
  // boundary may land in either row).
  bool LitOnAxis(float x)
  {
    const std::vector<uint8_t> rgba = m_gl.GL().ReadPixels();
    const int px = int((x + 10.0f) / 20.0f * kKxpetSize);
    for (int py : {kKxpetSize / 2 - 1, kKxpetSize / 2})
      if (pxtest::GLTestContext::Pixel(rgba, kKxpetSize, px, py)[0] > 128) return true;
    return false;
  }

  pxtest::DrawContextFixture m_gl;
  KxpetRecorder m_recorder;
  KxpetDrawLink m_view;
  std::unique_ptr<KxElementExpansionManager> m_manager;
  KxBeamCrossSectionPipe* m_pipe = nullptr;  // owned by the manager

 private:
  KxExpansionPrimitives* m_previousPrimitives = nullptr;
  KxPartDrawLink* m_previousDraw = nullptr;
};

TEST_F(KxPartExpansionsFixture, SectionsSweepEachSegmentAndPlainLinesTheRest)
{
  std::unique_ptr<KxPart> part = MakeBeamPart();
  glColor3ub(255, 0, 0);
  part->DrawElementExpansions(m_gl.DC(), m_manager.get(), nullptr, nullptr);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  ASSERT_EQ(2u, m_recorder.ends.size());
  // The second segment of element 0 uses eccentricities 1 and 2.
  ExpectPoint(m_recorder.ends[0].first, -2, 0, 0);
  ExpectPoint(m_recorder.ends[0].second, -1, 0.1f, 0);
  ExpectPoint(m_recorder.ends[1].first, -1, 0.1f, 0);
  ExpectPoint(m_recorder.ends[1].second, 0, 0.2f, 0);
  EXPECT_TRUE(LitOnAxis(0.5f)) << "element 1 as a line";
  EXPECT_FALSE(LitOnAxis(-1.5f)) << "sections go to the primitives only";
}

TEST_F(KxPartExpansionsFixture, SectionsAreDrawnAsSolids)
{
  // The pass falls back to its own GL solids when no primitives are registered.
  KxSetExpansionPrimitives(nullptr);
  m_pipe->m_fOuterDiameter = 2.0f;
  glColor3ub(255, 0, 0);
  MakeBeamPart()->DrawElementExpansions(m_gl.DC(), m_manager.get(), nullptr, nullptr);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  const std::vector<uint8_t> rgba = m_gl.GL().ReadPixels();
  // Half a unit above the axis lies inside the tube of radius 1, not beside the line.
  const int px = int((-1.5f + 10.0f) / 20.0f * kKxpetSize);
  const int py = int((0.6f + 10.0f) / 20.0f * kKxpetSize);
  EXPECT_GT(pxtest::GLTestContext::Pixel(rgba, kKxpetSize, px, py)[0], 128);
  const int beside = int((0.5f + 10.0f) / 20.0f * kKxpetSize);
  EXPECT_EQ(0, pxtest::GLTestContext::Pixel(rgba, kKxpetSize, beside, py)[0]);
}

TEST_F(KxPartExpansionsFixture, FarBeamsBecomeLinesOnlyWithTheScreenSizeSwitch)
{
  // A pipe of 0.5 at distance 10 covers under one pixel of 20 / 32 model units.
  const struct {
    bool screenSize;
    float diameter;
    size_t sections;
  } cases[] = {{false, 0.5f, 2}, {true, 0.5f, 0}, {true, 5.0f, 2}};
  for (const auto& c : cases) {
    m_manager->SetDrawSmallBeamsAsLines(c.screenSize);
    m_pipe->m_fOuterDiameter = c.diameter;
    m_recorder.ends.clear();
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 0, 0);
    MakeBeamPart()->DrawElementExpansions(m_gl.DC(), m_manager.get(), nullptr, nullptr);
    EXPECT_EQ(c.sections, m_recorder.ends.size()) << c.screenSize << " " << c.diameter;
    EXPECT_EQ(c.sections == 0, LitOnAxis(-1.5f)) << c.screenSize << " " << c.diameter;
  }
}

TEST_F(KxPartExpansionsFixture, SegmentsOutsideTheWidenedViewAreLeftOut)
{
  // Just beyond the right edge (x = 10): a pipe wide enough reaches back into view.
  for (float diameter : {0.5f, 6.0f}) {
    m_pipe->m_fOuterDiameter = diameter;
    m_recorder.ends.clear();
    MakeBeamPart(13.0f)->DrawElementExpansions(m_gl.DC(), m_manager.get(), nullptr, nullptr);
    EXPECT_EQ(diameter > 1.0f ? 2u : 0u, m_recorder.ends.size()) << diameter;
  }
}

TEST_F(KxPartExpansionsFixture, LineRunsRestoreLightingAndSmoothing)
{
  KxDrawContext& dc = m_gl.DC();
  m_manager->SetDrawSmallBeamsAsLines(true);
  for (bool smooth : {false, true}) {
    m_view.smoothLines = smooth;
    dc.SetLighting(true);
    dc.SetLineSmooth(false);
    MakeBeamPart()->DrawElementExpansions(dc, m_manager.get(), nullptr, nullptr);
    EXPECT_EQ(1, dc.GetSwitchState(KX_DS_LIGHTING)) << smooth;
    EXPECT_EQ(0, dc.GetSwitchState(KX_DS_LINE_SMOOTH)) << smooth;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << smooth;
  }
}

// The surface passes hand beams to the expansion pass: a part of beams only goes whole (a
// second time as outlines with the mesh), a mixed part draws the sections of its expanded
// line elements and plain lines only for the others. Plain and fringe passes alike;
// without expanded elements every line stays a line.
class KxPartSurfaceExpansionsFixture : public KxPartExpansionsFixture {
 protected:
  void SetUp() override
  {
    KxPartExpansionsFixture::SetUp();
    m_previousOwner = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_owner);
  }
  void TearDown() override
  {
    KxSetPartOwnerLink(m_previousOwner);
    KxPartExpansionsFixture::TearDown();
  }

  // The beam part of MakeBeamPart with the manager owned by its FEM elements (element 0
  // with the pipe), and with `mixed` a quadrilateral of element 1 from (-2, 4) to (2, 6).
  std::unique_ptr<KxPart> MakeFEMPart(bool mixed, bool meshSwitch)
  {
    m_elements = femtest::MakeBlock({{0, {0, 1}}, {0, {2, 3}}});
    KxElementExpansionManager* manager = new KxElementExpansionManager(3);
    EXPECT_TRUE(manager->SetNumItems(2, true));
    KxBeamCrossSectionPipe* pipe = new KxBeamCrossSectionPipe;
    pipe->m_fOuterDiameter = 0.5f;
    pipe->m_fThickness = 0.1f;
    manager->SetItemIndex(0, manager->AddItem(pipe));
    manager->SetElementOrientation(0, KxVector(0, 0, 1));
    for (int k = 0; k < 3; k++) manager->SetEccentricity(0, k, KxVector(0, 0.1f * float(k), 0));
    manager->SetMeshOnExpandedBeams(meshSwitch);
    m_elements->SetElementExpansion(manager);
    std::unique_ptr<KxPart> part = MakeBeamPart();
    KxNodes* nodes = part->GetDisplayNodes()->GetNodes();
    nodes->SetNumNodes(8);
    const KxVector at[8] = {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0},
                            {-2, 4, 0}, {2, 4, 0},  {2, 6, 0}, {-2, 6, 0}};
    for (int i = 0; i < 8; i++) (*nodes->GetCoordinates())[i] = at[i];
    const int quad[4] = {4, 5, 6, 7};
    if (mixed) EXPECT_TRUE(part->GetPartIFS()->AddPolygon(quad, 4, 1));
    KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
    femPart->SetElements(m_elements.get());
    femPart->SetNodes(nodes);
    part->SetFEMPart(femPart.get());
    part->SetFrame(parttest::FakeFrame());
    return part;
  }
  bool Lit(float x, float y)
  {
    const std::vector<uint8_t> rgba = m_gl.GL().ReadPixels();
    const int px = int((x + 10.0f) / 20.0f * kKxpetSize);
    const int py = int((y + 10.0f) / 20.0f * kKxpetSize);
    for (int row : {py - 1, py})
      if (pxtest::GLTestContext::Pixel(rgba, kKxpetSize, px, row)[0] > 128) return true;
    return false;
  }

  parttest::OwnerLinkStub m_owner;
  KxRefPtr<KxDataFEMElements> m_elements;

 private:
  KxPartOwnerLink* m_previousOwner = nullptr;
};

TEST_F(KxPartSurfaceExpansionsFixture, BeamsGoToTheirSectionsFromBothSurfacePasses)
{
  struct Case {
    int pass;  // 0 the plain polygon pass, 1 the fringe pass, 2 its face-set form
    bool mixed;
    bool expand;
    bool mesh;  // the part's mesh and the manager's mesh switch
    size_t sections;
    bool expandedLineDrawn;
  };
  const Case cases[] = {
      {0, false, true, false, 2, false}, {0, false, true, true, 4, false},
      {0, false, false, false, 0, true}, {0, true, true, false, 2, false},
      {0, true, false, false, 0, true},  {1, false, true, false, 2, false},
      {1, false, true, true, 4, false},  {1, true, true, false, 2, false},
      {1, true, false, false, 0, true},  {2, false, true, false, 2, false},
      {2, false, true, true, 4, false},  {2, true, true, false, 2, false},
      {2, true, false, false, 0, true},
  };
  KxDrawContext& dc = m_gl.DC();
  for (const Case& c : cases) {
    const char* passes[3] = {"plain", "fringe", "fringe face set"};
    SCOPED_TRACE(std::string(passes[c.pass]) + (c.mixed ? " mixed" : " beams") +
                 (c.expand ? " expanded" : "") + (c.mesh ? " mesh" : ""));
    m_owner.attributes.Display().expandElements = c.expand;
    m_owner.attributes.Display().mesh = c.mesh;
    std::unique_ptr<KxPart> part = MakeFEMPart(c.mixed, c.mesh);
    m_recorder.ends.clear();
    glClear(GL_COLOR_BUFFER_BIT);
    dc.SetLighting(false);
    glColor3ub(255, 0, 0);
    if (c.pass == 2)
      part->DrawFringeSurfaceIFS(dc, nullptr, nullptr);
    else if (c.pass == 1)
      part->DrawFringeSurface(dc, nullptr, false, nullptr);
    else
      part->DrawPolygons(dc, nullptr, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(c.sections, m_recorder.ends.size());
    EXPECT_EQ(c.expandedLineDrawn, Lit(-1.5f, 0.0f)) << "element 0 as a plain line";
    EXPECT_TRUE(Lit(0.5f, 0.0f)) << "element 1 has no section";
    if (c.mixed) EXPECT_TRUE(Lit(0.0f, 5.0f)) << "the quadrilateral";
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GL_FILL, modes[0]);
  }
}

TEST_F(KxPartSurfaceExpansionsFixture, ListedFringePolygonsDrawOnlyTheirSections)
{
  // The second segment of the expanded beam and the quadrilateral: one section, with the
  // second pair of eccentricities.
  m_owner.attributes.Display().expandElements = true;
  std::unique_ptr<KxPart> part = MakeFEMPart(true, false);
  KxIntArray listed;
  listed.Add(1);
  listed.Add(3);
  part->DrawFringePolygons(m_gl.DC(), nullptr, false, listed, nullptr);
  ASSERT_EQ(1u, m_recorder.ends.size());
  ExpectPoint(m_recorder.ends[0].first, -1, 0.1f, 0);
  ExpectPoint(m_recorder.ends[0].second, 0, 0.2f, 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

}  // namespace
