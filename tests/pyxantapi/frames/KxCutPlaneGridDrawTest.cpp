// The regular grid of a cut plane drawn on an off-screen context: each of its switches
// alone adds its own pixels and only at points on the slice, lines in one batch and one
// at a time look the same, colour mode 1 takes the legend's colours, a vector drawer left
// set by part vectors changes nothing; and the displayed cut plane's resultant arrow,
// which needs a mapped vector result.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "FrameDrawTestSupport.h"
#include "KxColorLegend.h"
#include "KxDataResults.h"
#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxDisplaySceneItems.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPartResults.h"
#include "KxPropertyGroupAPI.h"
#include "KxAPIPropertyIDs.h"
#include "KxScalarSettings.h"
#include "KxVectorDrawer.h"
#include "KxVectorSettings.h"

namespace {

bool Is(const uint8_t* p, const unsigned char* rgb)
{
  return p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2];
}

const unsigned char kxcpgdt_Mesh[3] = {0, 255, 0};
const unsigned char kxcpgdt_Arrow[3] = {255, 255, 0};

// 5 x 3 points at x -8, -4, 0, 4, 8 and y -6, -2, 2 (z -5); the last column is off the
// slice. Scalars are x, vectors (0, 2, 0).
KxCutPlaneGrid* kxcpgdt_Grid()
{
  auto* grid = new KxCutPlaneGrid(5, 3, true, true);
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 5; i++) {
      const int k = j * 5 + i;
      (*grid)[k] = KxVector(-8.0f + 4.0f * float(i), -6.0f + 4.0f * float(j), -5.0f);
      grid->GetFlags()[k] = i < 4 ? 1 : 0;
      (*grid->GetScalars())[k] = (*grid)[k].x;
      (*grid->GetVectors())[k] = KxVector(0.0f, 2.0f, 0.0f);
    }
  return grid;
}

class KxCutPlaneGridDraw : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_scene.Attach());
    m_scene.DC().SetModelSize(20.0f);
    for (int c = 0; c < 3; c++) m_scene.links.draw.meshColor[c] = kxcpgdt_Mesh[c];
    m_grid = kxcpgdt_Grid();
    m_vectors.SetAutoScale(false);
    m_vectors.SetVectorColor(kxcpgdt_Arrow);
    m_vectors.SetArrowSize(0.5f);
    m_attributes.showRegularGridLines = false;
    m_attributes.showRegularGridVectors = false;
    m_attributes.showRegularGridLabels = false;
  }
  void TearDown() override { delete m_grid; }

  std::vector<uint8_t> DrawGrid(const KxColorLegend* legend = nullptr)
  {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_grid->Draw(&m_scene.DC(), m_scene.links.Settings(), false, m_attributes, &m_vectors, nullptr,
                 legend, 1.0f);
    return m_scene.Read();
  }
  static int Lit(const std::vector<uint8_t>& rgba, float x0, float y0, float x1, float y1)
  {
    int n = 0;
    for (float y = y0; y <= y1; y += 0.25f)
      for (float x = x0; x <= x1; x += 0.25f) {
        const uint8_t* p = fdtest::Scene::At(rgba, x, y);
        n += p[0] || p[1] || p[2] ? 1 : 0;
      }
    return n;
  }

  fdtest::Scene m_scene;
  KxCutPlaneGrid* m_grid = nullptr;
  KxVectorSettings m_vectors;
  KxCutPlanePartAttributes m_attributes;
};

TEST_F(KxCutPlaneGridDraw, EachSwitchAloneDrawsOnlyOnTheSlice)
{
  EXPECT_EQ(0, Lit(DrawGrid(), -10, -10, 9.75f, 9.75f));

  m_attributes.showRegularGridLines = true;
  std::vector<uint8_t> rgba = DrawGrid();
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, -6.0f, -6.0f), kxcpgdt_Mesh));  // along a row
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, -8.0f, -4.0f), kxcpgdt_Mesh));  // along a column
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, 2.0f, 2.0f), kxcpgdt_Mesh));
  // Nothing towards the points off the slice, nor inside the cells.
  EXPECT_EQ(0, Lit(rgba, 5.0f, -7.0f, 9.5f, 3.0f));
  EXPECT_EQ(0, Lit(rgba, -7.0f, -5.0f, -5.0f, -3.0f));

  m_attributes.showRegularGridLines = false;
  m_attributes.showRegularGridVectors = true;
  rgba = DrawGrid();
  // Arrows up from each point on the slice, in the vector colour.
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, -4.0f, -5.0f), kxcpgdt_Arrow));
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, 4.0f, 3.0f), kxcpgdt_Arrow));
  EXPECT_EQ(0, Lit(rgba, 6.0f, -7.0f, 9.5f, 5.0f));
  EXPECT_EQ(0, Lit(rgba, -2.0f, -6.0f, 2.0f, -6.0f) - Lit(rgba, -0.5f, -6.0f, 0.5f, -6.0f));

  m_attributes.showRegularGridVectors = false;
  m_attributes.showRegularGridLabels = true;
  rgba = DrawGrid();
  EXPECT_GT(Lit(rgba, -9.0f, -7.0f, 5.0f, 3.0f), 0);
  // The points off the slice get no label: put on it, they add some.
  const int off = Lit(rgba, 7.5f, -7.0f, 9.75f, 3.0f);
  for (int j = 0; j < 3; j++) m_grid->GetFlags()[j * 5 + 4] = 1;
  EXPECT_GT(Lit(DrawGrid(), 7.5f, -7.0f, 9.75f, 3.0f), off);
}

TEST_F(KxCutPlaneGridDraw, LinesInOneBatchOrOneAtATimeLookTheSame)
{
  m_attributes.showRegularGridLines = true;
  const std::vector<uint8_t> batched = DrawGrid();
  m_scene.links.draw.drawLinesOneAtATime = true;
  EXPECT_EQ(batched, DrawGrid());
}

TEST_F(KxCutPlaneGridDraw, ColourModeOneTakesTheLegendColours)
{
  KxColorLegend legend;
  ASSERT_TRUE(legend.SetRange(KxFloatRange(-8.0f, 8.0f), false));
  m_attributes.showRegularGridVectors = true;
  m_vectors.SetColorMode(1);
  const std::vector<uint8_t> rgba = DrawGrid(&legend);
  unsigned char low[3], high[3];
  legend.GetCodeColor(legend.GetColorCode(-8.0f), low);
  legend.GetCodeColor(legend.GetColorCode(4.0f), high);
  ASSERT_FALSE(low[0] == high[0] && low[1] == high[1] && low[2] == high[2]);
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, -8.0f, -5.0f), low));
  EXPECT_TRUE(Is(fdtest::Scene::At(rgba, 4.0f, -5.0f), high));
  // Without a legend all take the vector colour.
  EXPECT_TRUE(Is(fdtest::Scene::At(DrawGrid(), -8.0f, -5.0f), kxcpgdt_Arrow));
}

TEST_F(KxCutPlaneGridDraw, ADrawerLeftSetByPartVectorsChangesNothing)
{
  m_attributes.showRegularGridVectors = true;
  const std::vector<uint8_t> alone = DrawGrid();
  // Part vectors use the same kind of drawer: one left with another offset, scale,
  // filter and clamp.
  auto* drawer = dynamic_cast<KxVectorDrawer*>(m_scene.DC().GetContextObject(200, 0));
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->GetName(), KxString(u"VD_CUTPLANEGRID"));
  drawer->SetOffset(KxVector(3.0f, 0.0f, 0.0f));
  drawer->SetScale(5.0f);
  drawer->SetFilter(true);
  drawer->SetVisibleRange(100.0f, 200.0f);
  drawer->SetClamp(true);
  drawer->SetClampRange(0.0f, 0.1f);
  EXPECT_EQ(alone, DrawGrid());
}

// A displayed cut plane of the frame, its definition and attributes in the frame set.
class KxDisplayCutPlaneDraw : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_scene.Attach());
    m_scene.DC().SetModelSize(20.0f);
    KxCutPlaneManager* manager = m_scene.fs->GetCutPlaneManager();
    ASSERT_EQ(0, manager->Add(-1, false));
    m_item = new KxDisplayCutPlane;
    ASSERT_GE(m_scene.frame->GetDisplayCutPlanes()->Add(m_item), 0);
  }
  KxCutPlane& Definition() { return *m_scene.fs->GetCutPlaneManager()->GetCutPlane(0); }
  std::vector<uint8_t> Draw()
  {
    m_item->SetDefinition(Definition());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(m_scene.Draw());
    return m_scene.Read();
  }
  static int Magenta(const std::vector<uint8_t>& rgba)
  {
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      n += rgba[i] > 100 && rgba[i + 1] < 80 && rgba[i + 2] > 100 ? 1 : 0;
    return n;
  }
  // Pixels of the labels' default background.
  static int LabelFill(const std::vector<uint8_t>& rgba)
  {
    const unsigned char fill[3] = {255, 255, 204};
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) n += Is(&rgba[i], fill) ? 1 : 0;
    return n;
  }

  fdtest::Scene m_scene;
  KxDisplayCutPlane* m_item = nullptr;
};

TEST_F(KxDisplayCutPlaneDraw, TheResultantNeedsAMappedVectorResultAndADirection)
{
  // A slice over x, y in -6..-4, centred at (-5, -5, -5), whose two nodes carry vectors.
  auto* part = new KxPart(KX_PART_OWNER_CUT_PLANE);
  fdtest::SetSquares(*part, -6, -6, -4, -4, {-5.0f});
  ASSERT_GE(m_item->AddPart(part), 0);
  KxRefPtr<KxDataPartVectorResult> data(new KxDataPartVectorResult);
  ASSERT_TRUE(data->SetNumVectors(2, true));
  KxRefPtr<KxPartVectorResult> vectors(new KxPartVectorResult);
  vectors->SetResultID(KxResultID(3, -1));
  vectors->SetDataResult(data.get());
  ASSERT_EQ(0, part->AddVectorResult(vectors.get()));
  Definition().SetShowResultant(true);
  // The arrow is a tenth of the model size long: 10, half the view.
  m_scene.DC().SetModelSize(100.0f);
  struct Case {
    const char* what;
    bool vectorResult;
    KxVector first, second;
    bool arrow;
  };
  const KxVector undefined(3.4e38f, 3.4e38f, 3.4e38f);
  const Case cases[] = {
      {"no mapped vector result", false, KxVector(1, 0, 0), KxVector(3, 0, 0), false},
      {"a sum along y", true, KxVector(1, 2, 0), KxVector(-1, 2, 0), true},
      {"undefined vectors are left out", true, KxVector(0, 4, 0), undefined, true},
      {"a zero sum", true, KxVector(1, 0, 0), KxVector(-1, 0, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Definition().SetMapVectorResultID(c.vectorResult ? KxResultID(3, -1) : KxResultID(-1, -1));
    data->SetVector(0, c.first);
    data->SetVector(1, c.second);
    m_item->ComputeCenter();
    m_item->ComputeVectorSum(KxResultID(3, -1));
    const std::vector<uint8_t> rgba = Draw();
    EXPECT_EQ(c.arrow, Magenta(rgba) > 0);
    EXPECT_EQ(c.arrow, LabelFill(rgba) > 0);
    if (c.arrow) {
      // Along +y from the centre (-5, -5): the head near (-5, 4), nothing behind.
      // (Lit without lights set up here: a dark magenta.)
      const uint8_t* head = fdtest::Scene::At(rgba, -5.0f, 4.0f);
      EXPECT_GT(head[0], 30);
      EXPECT_EQ(head[0], head[2]);
      EXPECT_EQ(0, head[1]);
      EXPECT_EQ(0, fdtest::Scene::At(rgba, -5.0f, -7.5f)[0]);
    }
  }
}

TEST_F(KxDisplayCutPlaneDraw, GridSwitchesOfAGroupRecomputeNothingButShowAtOnce)
{
  m_item->SetGrid(kxcpgdt_Grid());
  KxCutPlaneManager* manager = m_scene.fs->GetCutPlaneManager();
  KxCutPlanePartAttributes* attributes = manager->GetCutPlaneAttributes(0);
  attributes->showRegularGridVectors = false;
  for (int c = 0; c < 3; c++) m_scene.links.draw.meshColor[c] = kxcpgdt_Mesh[c];
  KxRefPtr<KxPropertyGroupAPI> named(new KxPropertyGroupAPI);
  named->SetString(KX_PS_CP_DESCRIPTION, KxString("Slice"), true);
  ASSERT_TRUE(manager->ApplyPropertyGroup(0, *named));
  const int counter = Definition().GetChangeCounter();
  EXPECT_FALSE(Is(fdtest::Scene::At(Draw(), -6.0f, -6.0f), kxcpgdt_Mesh));
  // The same settings with the grid lines on.
  KxRefPtr<KxPropertyGroupAPI> lines(new KxPropertyGroupAPI);
  lines->SetString(KX_PS_CP_DESCRIPTION, KxString("Slice"), true);
  lines->SetBool(KX_PB_CP_SHOW_REG_GRID_LINES, true, true);
  ASSERT_TRUE(manager->ApplyPropertyGroup(0, *lines));
  EXPECT_EQ(counter, Definition().GetChangeCounter());
  EXPECT_TRUE(Is(fdtest::Scene::At(Draw(), -6.0f, -6.0f), kxcpgdt_Mesh));
}

}  // namespace
