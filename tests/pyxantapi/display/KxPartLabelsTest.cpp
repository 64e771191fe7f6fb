// Labels of a display part read back from the draw context's label list: the frame's
// label budget (share, all, nearest, sample, nothing below one label, 64-bit shares and
// negative limits), transformed parts sorted in their own coordinates, one label per
// element corner with shrunken elements, element labels per face, and the labels of
// highlighted and selected items.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "KxDataResults.h"
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxLabelDrawer.h"
#include "KxMatrix4.h"
#include "KxPartDrawSettings.h"
#include "KxPartLabels_p.h"
#include "KxPartScalarResult.h"
#include "KxRect.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"
#include "KxDataElementResult.h"
#include "KxPartElementResults_p.h"
#include "KxPartResults.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "KxSelection.h"
#include "KxString.h"
#include "PartTestSupport.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

class KxplbtLinks : public parttest::OwnerLinkStub, public KxPartDrawLink {
 public:
  void GetFrameTotals(const KxFrame*, KxPartFrameTotals* out) const override { *out = totals; }
  KxScalarSettings* GetScalarSettings(KxFrameSet*, const KxResultID&) const override
  {
    return scalarSettings;
  }
  KxVectorSettings* GetVectorSettings(KxFrameSet*, const KxResultID&) const override
  {
    return vectorSettings;
  }
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings*) const override {}
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues* out) const override
  {
    *out = values;
  }

  KxPartFrameTotals totals;
  KxPartFrameSetValues values;
  KxScalarSettings* scalarSettings = nullptr;
  KxVectorSettings* vectorSettings = nullptr;
};

// nx x ny unit quadrilaterals in the plane x = 0 with their part face set (one polygon
// per element) and referenced nodes.
struct KxplbtGrid {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> femPart;
  KxRefPtr<KxPartIFS> ifs;
  KxRefPtr<KxDisplayNodes> display;
  std::unique_ptr<KxPart> part;
};

KxplbtGrid kxplbt_MakeGrid(int nx, int ny, float size)
{
  KxplbtGrid g;
  std::vector<femtest::ElementDef> defs;
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++) {
      const int a = j * (nx + 1) + i;
      defs.push_back({4, {a, a + 1, a + nx + 2, a + nx + 1}});
    }
  g.elements = femtest::MakeBlock(defs);
  EXPECT_TRUE(g.elements->ComputeNeighbourInformation());
  g.nodes = KxRefPtr<KxNodes>(new KxNodes);
  g.nodes->SetNumNodes((nx + 1) * (ny + 1));
  for (int k = 0; k < g.nodes->GetNumNodes(); k++)
    (*g.nodes->GetCoordinates())[k] =
        KxVector(0, size * float(k % (nx + 1)), size * float(k / (nx + 1)));
  g.femPart = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  g.femPart->SetElements(g.elements.get());
  g.femPart->SetNodes(g.nodes.get());
  g.ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
  EXPECT_TRUE(g.elements->CreateIFS(g.ifs.get(), nullptr, 0, 0, nullptr, false, false));
  g.display = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
  g.display->SetNodes(g.nodes.get());
  EXPECT_TRUE(g.ifs->ComputeNodeTypes(*g.display));
  g.part.reset(new KxPart(KX_PART_OWNER_FRAME));
  g.part->SetFEMPart(g.femPart.get());
  g.part->SetPartIFS(g.ifs.get());
  g.part->SetDisplayNodes(g.display.get());
  g.part->SetFrame(parttest::FakeFrame());
  return g;
}

void kxplbt_SetValues(KxPart& part, int mapping, const std::vector<float>& values)
{
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(mapping);
  ASSERT_TRUE(data->SetNumResults(int(values.size()), true));
  for (size_t i = 0; i < values.size(); i++) data->SetValue(int(i), values[i]);
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetDataResult(data.get());
  part.SetScalarResult(result.get());
}

class KxPartLabelsFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_gl.Attach(32, 32));
    m_previousOwner = KxGetPartOwnerLink();
    m_previousDraw = KxGetPartDrawLink();
    KxSetPartOwnerLink(&m_links);
    KxSetPartDrawLink(&m_links);
    m_links.attributes.Display().transformations = true;
    // The eye at x 10 looks down -x, 90 degrees wide, near 1, far 100.
    KxDrawContext& dc = m_gl.DC();
    ASSERT_TRUE(dc.SetViewport(0, 0, 32, 32, 1));
    ASSERT_TRUE(dc.SetProjection(1, 100, true, KxRect(-1, -1, 1, 1), 1));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(10, 0, 0, 0, 0, 0, 0, 1, 0);
    dc.CaptureMatrices();
    dc.ClearQueuedLabels();
  }
  void TearDown() override
  {
    KxSetPartOwnerLink(m_previousOwner);
    KxSetPartDrawLink(m_previousDraw);
  }

  // n nodes; the first `visible` at x = 8 - i / 1000 on the view axis, nearer the eye the
  // lower the index, the others far outside the view.
  std::unique_ptr<KxPart> MakeCloud(int n, int visible)
  {
    m_nodes = KxRefPtr<KxNodes>(new KxNodes);
    m_nodes->SetNumNodes(n);
    for (int i = 0; i < n; i++)
      (*m_nodes->GetCoordinates())[i] =
          i < visible ? KxVector(8.0f - float(i) / 1000.0f, 0, 0) : KxVector(0, 1000, 0);
    KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
    display->SetNodes(m_nodes.get());
    std::unique_ptr<KxPart> part(new KxPart(KX_PART_OWNER_FRAME));
    part->SetDisplayNodes(display.get());
    part->SetFrame(parttest::FakeFrame());
    return part;
  }

  std::vector<std::string> Labels()
  {
    std::vector<std::string> out;
    const KxLabelDrawer* drawer = m_gl.DC().GetLabelDrawer();
    for (int i = 0; drawer && i < drawer->GetNumLabels(); i++)
      out.push_back(parttest::Text(drawer->GetLabel(i)->GetText()));
    m_gl.DC().ClearQueuedLabels();
    return out;
  }
  static std::vector<std::string> Numbers(int first, int count, int step)
  {
    std::vector<std::string> out;
    for (int i = 0; i < count; i++) out.push_back(std::to_string(first + i * step));
    return out;
  }

  pxtest::DrawContextFixture m_gl;
  KxplbtLinks m_links;
  KxRefPtr<KxNodes> m_nodes;

 private:
  KxPartOwnerLink* m_previousOwner = nullptr;
  KxPartDrawLink* m_previousDraw = nullptr;
};

TEST(KxPartLabelBudget, ShareOfTheFrameLimits)
{
  const struct {
    long long n, total;
    int draw, sort;
    int budget, sortLimit;
  } cases[] = {
      {5000, 10000, 233, 1000, 116, 500},
      {10, 10000, 233, 1000, 0, 1},
      {100, 0, 233, 1000, 233, 1000},  // no frame total: the limits themselves
      {5000, 10000, -5, 1000, 0, 0},   // a negative stored limit draws nothing
      {5000, 10000, 233, -1, 116, 0},
      // Products far beyond 32 bits stay exact.
      {2000000000LL, 2000000000LL, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {1500000000LL, 2000000000LL, 2000000000, 1000, 1500000000, 750},
      {0, 10, 233, 1000, 0, 0},
  };
  for (const auto& c : cases) {
    const KxPartLabelBudget b = KxPartComputeLabelBudget(c.n, c.total, c.draw, c.sort);
    EXPECT_EQ(c.budget, b.budget) << c.n << " of " << c.total;
    if (c.budget > 0) EXPECT_EQ(c.sortLimit, b.sortLimit) << c.n << " of " << c.total;
  }
}

TEST_F(KxPartLabelsFixture, NodeLabelsAllNearestOrSampled)
{
  m_links.totals.numDisplayNodes = 10000;
  const struct {
    int visible;
    std::vector<std::string> expected;
  } cases[] = {
      {100, Numbers(0, 100, 1)},    // all fit: every one in index order
      {300, Numbers(0, 116, 1)},    // within the sort limit: the 116 nearest
      {4000, Numbers(0, 114, 44)},  // beyond it: every 44th node, seen or not
  };
  for (const auto& c : cases) {
    std::unique_ptr<KxPart> part = MakeCloud(5000, c.visible);
    part->DrawNodeLabels(m_gl.DC(), false, 1, nullptr);
    EXPECT_EQ(c.expected, Labels()) << c.visible << " visible";
  }
  // A share below one label shows none; so does a negative stored limit.
  std::unique_ptr<KxPart> small = MakeCloud(10, 10);
  small->DrawNodeLabels(m_gl.DC(), false, 1, nullptr);
  EXPECT_TRUE(Labels().empty());
  std::unique_ptr<KxPart> part = MakeCloud(5000, 100);
  m_links.values.maxLabelsToDraw = -233;
  part->DrawNodeLabels(m_gl.DC(), false, 1, nullptr);
  EXPECT_TRUE(Labels().empty());
  // Types without a node text read "N/A"; type 0 draws nothing.
  m_links.values.maxLabelsToDraw = 233;
  m_links.totals.numDisplayNodes = 3;
  std::unique_ptr<KxPart> few = MakeCloud(3, 3);
  few->DrawNodeLabels(m_gl.DC(), false, 5, nullptr);
  EXPECT_EQ(std::vector<std::string>(3, "N/A"), Labels());
  few->DrawNodeLabels(m_gl.DC(), false, 0, nullptr);
  EXPECT_TRUE(Labels().empty());
}

TEST_F(KxPartLabelsFixture, TransformedPartSortsByTheEyeInItsOwnCoordinates)
{
  m_links.totals.numDisplayNodes = 10000;
  std::unique_ptr<KxPart> part = MakeCloud(5000, 300);
  // x' = 16 - x: the part's node i appears at 8 + i / 1000, so the highest indices are
  // the nearest to the eye.
  float m[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 16, 0, 0, 1};
  KxMatrix4 mirror;
  mirror.Set(m);
  KxVector probe(8, 0, 0);
  probe.Transform(mirror);
  ASSERT_NEAR(8.0f, probe.x, 1e-5f);
  part->SetTransformationMatrix(&mirror);
  part->DrawNodeLabels(m_gl.DC(), false, 1, nullptr);
  std::vector<std::string> expected = Numbers(299, 116, -1);
  EXPECT_EQ(expected, Labels());
}

TEST_F(KxPartLabelsFixture, ShrunkenElementsLabelEveryCornerInsideItsElement)
{
  // A 2 x 2 grid of quadrilaterals in the plane x = 0; node 4 is shared by all four.
  KxRefPtr<KxDataFEMElements> elements = femtest::MakeBlock(
      {{4, {0, 1, 4, 3}}, {4, {1, 2, 5, 4}}, {4, {3, 4, 7, 6}}, {4, {4, 5, 8, 7}}});
  m_nodes = KxRefPtr<KxNodes>(new KxNodes);
  m_nodes->SetNumNodes(9);
  for (int i = 0; i < 9; i++)
    (*m_nodes->GetCoordinates())[i] = KxVector(0, float(i % 3), float(i / 3));
  KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
  femPart->SetElements(elements.get());
  femPart->SetNodes(m_nodes.get());
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ASSERT_TRUE(elements->CreateIFS(ifs.get(), nullptr, 0, 0, nullptr, false, false));
  ASSERT_EQ(4, ifs->GetNumPolygons());
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  display->SetNodes(m_nodes.get());
  ASSERT_TRUE(ifs->ComputeNodeTypes(*display));
  KxPart part(KX_PART_OWNER_FRAME);
  part.SetFEMPart(femPart.get());
  part.SetPartIFS(ifs.get());
  part.SetDisplayNodes(display.get());
  part.SetFrame(parttest::FakeFrame());
  m_links.totals.numDisplayNodes = 9;
  m_links.attributes.Display().shrunkenElements = true;
  m_links.attributes.Display().shrinkFactor = 0.3f;

  part.DrawNodeLabels(m_gl.DC(), true, 1, nullptr);
  const KxLabelDrawer* drawer = m_gl.DC().GetLabelDrawer();
  ASSERT_EQ(16, drawer->GetNumLabels());
  std::vector<KxVector> corners;
  for (int i = 0; i < drawer->GetNumLabels(); i++)
    if (parttest::Text(drawer->GetLabel(i)->GetText()) == "4")
      corners.push_back(drawer->GetLabel(i)->GetPosition());
  ASSERT_EQ(4u, corners.size());
  // Each of the four lies 0.3 of the way from (1, 1) toward its element's centre.
  std::map<std::pair<int, int>, int> quadrants;
  for (const KxVector& p : corners) {
    EXPECT_NEAR(0.15f, std::fabs(p.y - 1.0f), 0.02f);
    EXPECT_NEAR(0.15f, std::fabs(p.z - 1.0f), 0.02f);
    quadrants[{p.y > 1.0f, p.z > 1.0f}]++;
  }
  EXPECT_EQ(4u, quadrants.size());
  m_gl.DC().ClearQueuedLabels();
}

TEST_F(KxPartLabelsFixture, ElementLabelsOnePerVisibleFace)
{
  parttest::TwoHexPart t = parttest::MakeTwoHexPart();
  t.part->SetFrame(parttest::FakeFrame());
  m_links.totals.numElements = 2;
  t.part->DrawElementLabels(m_gl.DC(), 1, nullptr);
  std::vector<std::string> labels = Labels();
  EXPECT_EQ(5, std::count(labels.begin(), labels.end(), "0"));
  EXPECT_EQ(5, std::count(labels.begin(), labels.end(), "1"));
  EXPECT_EQ(10u, labels.size());
  // Half a share of the frame's elements: 233 / 2 for the part's one of two.
  m_links.totals.numElements = 1000;
  m_links.values.maxLabelsToDraw = 1000;  // 2 * 1000 / 1000 = 2 faces
  t.part->DrawElementLabels(m_gl.DC(), 1, nullptr);
  EXPECT_EQ(2u, Labels().size());
}

TEST_F(KxPartLabelsFixture, HighlightAndSelectionLabels)
{
  parttest::TwoHexPart t = parttest::MakeTwoHexPart();
  KxPart& part = *t.part;
  part.SetFrame(parttest::FakeFrame());
  part.SetIndex(2);
  const KxString prefix("P");
  KxString format("%g");
  KxString text;
  KxVector position;

  // Element node 0 of element 0 without element IDs: prefix, "3:#1" and the node number.
  ASSERT_TRUE(
      part.GetElementNodeHighlightLabel(m_gl.DC(), 0, 0, 1, prefix, format, text, position));
  EXPECT_EQ("P3:#1.1", parttest::Text(text));
  EXPECT_TRUE(part.GetNodeHighlightLabel(6, prefix, 1, format, text));
  EXPECT_EQ("P3:#7", parttest::Text(text));

  // Kind 4 appends the scalar value of the item.
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(1);
  ASSERT_TRUE(data->SetNumResults(12, true));
  data->SetValue(6, 2.5f);
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetDataResult(data.get());
  part.SetScalarResult(result.get());
  EXPECT_TRUE(part.GetNodeHighlightLabel(6, prefix, 4, format, text));
  EXPECT_EQ("P3:#7\nScl: 2.5", parttest::Text(text));

  // Selected items by the selection type.
  m_links.values.selectionLabelPrefix = u"P";
  m_links.values.selectionLabelKind = 1;
  KxSelectItem item;
  item.intersectPoint = KxVector(1, 2, 3);
  const struct {
    int type;
    bool ok;
    const char* text;
  } cases[] = {{11, true, "P<1 2 3>"}, {2, true, "P3:#5"}, {7, false, "N/A"}, {5, false, "N/A"}};
  item.iPolygonIdx = 4;
  for (const auto& c : cases) {
    m_links.values.selectionType = c.type;
    EXPECT_EQ(c.ok, part.GetSelectedItemText(item, m_gl.DC(), text)) << c.type;
    EXPECT_EQ(c.text, parttest::Text(text)) << c.type;
  }

  // The highlight pass labels the highlighted nodes (kind 1), one label each.
  KxIntArray nodes, none;
  nodes.Add(6);
  nodes.Add(11);
  ASSERT_EQ(2, part.AddHighlightItems(1, nodes, none));
  m_links.values.selectionHighlight = false;
  part.DrawHighlights(m_gl.DC(), nullptr);
  EXPECT_EQ((std::vector<std::string>{"P3:#7", "P3:#12"}), Labels());
  // Kind 2 on a polygon: one label per node of the polygon, with the node's ID text.
  part.ClearHighlightItems();
  KxIntArray polygons;
  polygons.Add(0);
  ASSERT_EQ(1, part.AddHighlightItems(2, polygons, none));
  m_links.values.selectionLabelKind = 2;
  part.DrawHighlights(m_gl.DC(), nullptr);
  EXPECT_EQ(4u, Labels().size());
  // No labels with kind 0.
  m_links.values.selectionLabelKind = 0;
  part.DrawHighlights(m_gl.DC(), nullptr);
  EXPECT_TRUE(Labels().empty());
}

TEST_F(KxPartLabelsFixture, NodeNumbersHonourTheScalarFilter)
{
  KxplbtGrid g = kxplbt_MakeGrid(2, 2, 1.0f);  // nine nodes
  m_links.totals.numDisplayNodes = 9;
  kxplbt_SetValues(*g.part, 1, {-5, 0, 3, 10, 12, FLT_MAX, 7, 20, 10.0000001f});
  KxScalarSettings settings;
  m_links.scalarSettings = &settings;
  const struct {
    bool filter, inverted;
    std::vector<std::string> expected;
  } cases[] = {
      {false, false, {"-5", "0", "3", "10", "12", "7", "20", "10"}},
      {true, false, {"0", "3", "10", "7", "10"}},
      {true, true, {"-5", "12", "20"}},
  };
  for (const auto& c : cases) {
    settings.SetShowFilterRange(c.filter);
    settings.SetInvertedFiltering(c.inverted);
    settings.SetVisibleRange(0, 10);
    g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
    EXPECT_EQ(c.expected, Labels()) << "filter " << c.filter << " inverted " << c.inverted;
  }
  m_links.scalarSettings = nullptr;
}

TEST_F(KxPartLabelsFixture, ElementNumbersShareTheBudgetByParts)
{
  KxplbtGrid g = kxplbt_MakeGrid(10, 10, 0.5f);  // 100 faces
  m_links.totals.numParts = 3;
  kxplbt_SetValues(*g.part, 2, std::vector<float>(100, 1.0f));
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  EXPECT_EQ(77u, Labels().size());  // 233 / 3, the nearest faces
  m_links.totals.numParts = 1;
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  EXPECT_EQ(100u, Labels().size());
  m_links.totals.numParts = 0;  // no frame to share: nothing
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  EXPECT_TRUE(Labels().empty());
}

TEST_F(KxPartLabelsFixture, CornerNumbersMergeWhenAFaceAgrees)
{
  KxplbtGrid g = kxplbt_MakeGrid(1, 1, 1.0f);
  m_links.totals.numPolygonNodes = 4;
  kxplbt_SetValues(*g.part, 3, {4, 4, 4, 4});
  m_links.attributes.Display().mergeCorners = true;
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  const KxLabelDrawer* drawer = m_gl.DC().GetLabelDrawer();
  ASSERT_EQ(1, drawer->GetNumLabels());
  EXPECT_NEAR(0.5f, drawer->GetLabel(0)->GetPosition().y, 0.05f);
  EXPECT_NEAR(0.5f, drawer->GetLabel(0)->GetPosition().z, 0.05f);
  m_gl.DC().ClearQueuedLabels();
  m_links.attributes.Display().mergeCorners = false;
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  EXPECT_EQ(std::vector<std::string>(4, "4"), Labels());
  // Disagreeing corners never merge; an undefined corner shows nothing.
  kxplbt_SetValues(*g.part, 3, {4, 5, FLT_MAX, 4});
  m_links.attributes.Display().mergeCorners = true;
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  EXPECT_EQ((std::vector<std::string>{"4", "5", "4"}), Labels());
  // A result per element surface shows no numbers.
  kxplbt_SetValues(*g.part, 4, {4});
  g.part->DrawNumericValues(m_gl.DC(), nullptr, true, nullptr);
  EXPECT_TRUE(Labels().empty());
}

TEST(KxPartElementResultMapping, ParametricVectorIsTheStepBetweenMappedPoints)
{
  parttest::TwoHexPart t = parttest::MakeTwoHexPart();
  // The lower hexahedron spans 0..1 on every axis: parametric -1..1 maps to 0..1.
  const KxVector centre =
      KxPartMapElementResultPoint(*t.elements, 0, KxVector(0, 0, 0), *t.nodes, 0.0f);
  EXPECT_NEAR(0.5f, centre.x, 1e-5f);
  EXPECT_NEAR(0.5f, centre.z, 1e-5f);
  const struct {
    KxVector at, vector, expected;
  } cases[] = {
      {{0, 0, 0}, {0.5f, 0, 0}, {0.25f, 0, 0}},
      {{0.8f, 0, 0}, {0.4f, 0, 0}, {0.2f, 0, 0}},  // past the boundary: not pulled in
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},           // no vector stays none
      {{-1, -1, -1}, {0, 0, 2}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    const KxVector v = KxPartMapElementResultVector(*t.elements, 0, c.at, c.vector, *t.nodes);
    EXPECT_NEAR(c.expected.x, v.x, 1e-5f);
    EXPECT_NEAR(c.expected.y, v.y, 1e-5f);
    EXPECT_NEAR(c.expected.z, v.z, 1e-5f);
  }
}

TEST_F(KxPartLabelsFixture, ElementResultNumbersAndVectors)
{
  parttest::TwoHexPart t = parttest::MakeTwoHexPart();
  KxPart& part = *t.part;
  part.SetFrame(parttest::FakeFrame());
  m_links.totals.numElements = 2;
  m_links.attributes.Fringe().drawNumericValues = true;
  KxRefPtr<KxDataPartElementResult> data(new KxDataPartElementResult);
  data->m_ubElementMapped = 0;
  for (int e = 0; e < 2; e++) {
    KxDataElementResult1D* values = new KxDataElementResult1D;
    values->SetParametricPositions(false);
    ASSERT_TRUE(values->AddValue(KxVector(0.5f, 0.5f, 0.5f + e), 10.0f * e + 1));
    ASSERT_TRUE(values->AddValue(KxVector(0.5f, 0.5f, 0.6f + e), FLT_MAX));
    ASSERT_TRUE(values->AddValue(KxVector(0.5f, 5.0f, 0.7f + e), 10.0f * e + 3));
    ASSERT_TRUE(data->Add1DResult(values));
    KxDataElementResult3D* vectors = new KxDataElementResult3D;
    vectors->SetParametricPositions(false);
    ASSERT_TRUE(vectors->AddItem(KxVector(0.5f, 0.5f, 0.5f + e), KxVector(0, 0.2f, 0), 101));
    ASSERT_TRUE(data->Add3DResult(vectors));
  }
  KxRefPtr<KxPartElementResult> result(new KxPartElementResult);
  result->SetResultID(KxResultID(3, 0));
  result->SetDataResult(data.get());
  ASSERT_EQ(0, part.AddElementResult(result.get()));

  // Undefined values never show.
  EXPECT_TRUE(part.DrawElementResults(m_gl.DC(), nullptr));
  EXPECT_EQ((std::vector<std::string>{"1", "3", "11", "13"}), Labels());
  // The range filter drops the points outside y 0..1.
  data->m_ranges[1] = KxFloatRange(0, 1);
  data->Get1DResult(0)->m_ubRangeFilter = 1;
  EXPECT_TRUE(part.DrawElementResults(m_gl.DC(), nullptr));
  EXPECT_EQ((std::vector<std::string>{"1", "11", "13"}), Labels());
  // A point filter keeps the listed point indices of every record.
  KxIntArray keep;
  keep.Add(0);
  ASSERT_TRUE(m_links.attributes.ItemFilter().SetItems(&keep));
  EXPECT_TRUE(part.DrawElementResults(m_gl.DC(), nullptr));
  EXPECT_EQ((std::vector<std::string>{"1", "11"}), Labels());

  // Vectors only with vector settings of the result; a centred segment with heads at both
  // ends pointing outward.
  m_links.attributes.Fringe().drawNumericValues = false;
  m_links.attributes.Vector().drawVectors = true;
  m_links.attributes.Vector().drawArrowHeads = true;
  const auto lines = [&]() {
    pxtest::FeedbackRecord record =
        pxtest::RecordFeedback([&]() { EXPECT_TRUE(part.DrawElementResults(m_gl.DC(), nullptr)); });
    return record.Count(pxtest::FeedbackPrimitive::LINE);
  };
  EXPECT_EQ(0, lines());
  KxVectorSettings settings;
  m_links.vectorSettings = &settings;
  pxtest::FeedbackRecord record =
      pxtest::RecordFeedback([&]() { EXPECT_TRUE(part.DrawElementResults(m_gl.DC(), nullptr)); });
  EXPECT_EQ(2, record.Count(pxtest::FeedbackPrimitive::LINE));     // one per element
  EXPECT_GE(record.Count(pxtest::FeedbackPrimitive::POLYGON), 4);  // two heads each
  m_links.attributes.Vector().drawArrowHeads = false;
  record = pxtest::RecordFeedback([&]() { part.DrawElementResults(m_gl.DC(), nullptr); });
  EXPECT_EQ(0, record.Count(pxtest::FeedbackPrimitive::POLYGON));
  m_links.vectorSettings = nullptr;
  m_links.attributes.ItemFilter().SetItems(nullptr);
}

}  // namespace
