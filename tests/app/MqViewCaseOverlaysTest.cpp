// What a view case draws over its frames, seen in pictures written off screen: the
// distance between two selected nodes, and the dimension label with its scale bar in a
// parallel view; and the times that state names carry.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cfloat>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxDataResults.h"
#include "KxDataTensorResult.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxPlot.h"
#include "KxPlotAxis.h"
#include "KxPyxantAPIInstance.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataMetaDataInfo.h"
#include "KxSelection.h"
#include "KxFrame.h"
#include "KxDataKxFInterface.h"
#include "KxDataState.h"
#include "KxPartitioner.h"
#include "MqCMExport.h"
#include "MqGlobals.h"
#include "MqTensorGlyphDisplay.h"
#include "MqMainWindow.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqSelectionPane.h"
#include "MqView.h"
#include "PicturePixelSupport.h"
#include "MqViewCase.h"

namespace {

// Gives the tests a shown main window, a new project and the block model loaded into the active
// case, so frames exist before a test body starts. The tests then change one setting at a time,
// write a picture for each state through Picture and compare pixels inside a rectangle.
class ViewCaseOverlaysTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // The window is made and registered with the application before the commands run, since the
    // tests reach the selection pane through it.
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    const std::string model = std::string(PX_SOURCE_DIR) + "/tests/data/app/block.kxf";
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + model));
    ASSERT_EQ(256, Run("case activeselect"));
    // The database command fills the case that is selected, so the active case has to be selected
    // before it.
    ASSERT_EQ(256, Run("case database block.kxf"));
  }
  void TearDown() override
  {
    // The project is closed while the window still exists. The application then lets go of the
    // window pointer before the window is deleted, so it does not keep a dangling one.
    Run("project close");
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  // The active view's picture (320 x 240, background (10, 20, 30), yellow annotations).
  QImage Picture(const std::string& name)
  {
    const std::string file = m_folder.File(name);
    std::string out, err;
    // EXPECT is used because ASSERT needs a function that returns void. If the export leaves no
    // file, the QImage comes back null, which callers test with isNull before they count pixels.
    EXPECT_EQ(256,
              Run("export image save " + file + ", png, 320, 240, 255 255 0, 10 20 30", &out, &err))
        << err;
    return QImage(QString::fromStdString(file));
  }
  // Pixels of the colour inside the rectangle.
  static int Count(const QImage& picture, const QRect& area, const QColor& color)
  {
    int n = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. A rectangle of
    // (200, 0, 120, 40) covers columns 200 to 319 and rows 0 to 39, which is 4800 pixels.
    for (int y = area.top(); y <= area.bottom(); y++)
      for (int x = area.left(); x <= area.right(); x++)
        if (picture.pixelColor(x, y) == color) n++;
    return n;
  }

  MqMainWindow* m_window = nullptr;
  apptest::ScratchFolder m_folder;
};

// The navigation cube draws in its corner (bottom left, 100 x 100) while shown.
TEST_F(ViewCaseOverlaysTest, TheNavigationCubeIsDrawnInItsCornerWhileShown)
{
  // Rows 140 to 239 are the last hundred of a picture 240 high, so the rectangle touches the
  // bottom left corner. The cube must add more than 1500 of its 10000 pixels; the picture without
  // the cube supplies the number that the model itself puts there.
  const QRect corner(0, 140, 100, 100);
  const QColor background(10, 20, 30);
  ASSERT_EQ(256, Run("view activeselect"));
  ASSERT_GE(Run("view navcube off"), 256);
  const QImage without = Picture("without.png");
  ASSERT_FALSE(without.isNull());
  ASSERT_GE(Run("view navcube on"), 256);
  const QImage with = Picture("with.png");
  ASSERT_FALSE(with.isNull());
  // The cube's faces fill a good part of the corner.
  EXPECT_GT(apptest::PixelsOtherThan(with, background, corner),
            apptest::PixelsOtherThan(without, background, corner) + 1500);
}

TEST_F(ViewCaseOverlaysTest, ADistanceBetweenTwoSelectedNodesIsDrawnInTheMeasureMode)
{
  // Two corners of the face toward the camera.
  ASSERT_EQ(256, Run("selection multiselect on"));
  // Multiple selection is switched on first because the distance needs both nodes selected
  // together.
  ASSERT_EQ(256, Run("selection node 19"));
  ASSERT_EQ(256, Run("selection node 27"));
  const QRect model(40, 40, 240, 160);
  const QColor white(255, 255, 255);
  const QImage plain = Picture("plain.png");
  ASSERT_FALSE(plain.isNull());
  // The draw mode belongs to the selection pane of the window, not to the view case, and it takes
  // effect in the next picture. The plain picture is therefore taken before this line.
  m_window->GetSelectionPane()->SetDrawMode(MqSelectionPane::kMeasureDistance);
  const QImage measured = Picture("distance.png");
  ASSERT_FALSE(measured.isNull());
  // The white line runs across the face from one corner to the other.
  EXPECT_GT(Count(measured, model, white), Count(plain, model, white) + 50);
  // The angle mode needs three items: two draw nothing.
  m_window->GetSelectionPane()->SetDrawMode(MqSelectionPane::kMeasureAngle);
  const QImage angle = Picture("angle.png");
  // An equal count also shows that the distance line from the mode before is gone.
  EXPECT_EQ(Count(plain, model, white), Count(angle, model, white));
  m_window->GetSelectionPane()->SetDrawMode(MqSelectionPane::kMeasureNone);
}

TEST_F(ViewCaseOverlaysTest, LengthPlotPathsAreDrawnOnTheirCaseInTheCurveColour)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase);
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("selection node 19"));
  ASSERT_EQ(256, Run("selection node 27"));
  ASSERT_EQ(256, Run("plot new Paths"));
  ASSERT_EQ(256, Run("curve new Along, length"));
  // Magenta is chosen to be told apart from the model's own colours. What little may be there
  // anyway is measured below as "without" and taken off.
  ASSERT_EQ(256, Run("curve linecolor 255 0 255"));
  MqPOPlot* plot = App()->GetProject()->GetPlotManager()->GetActivePlotObject();
  ASSERT_TRUE(plot && plot->GetNumCurves() == 1);
  MqPOCurve* curve = plot->GetCurve(0);
  const QRect model(40, 40, 240, 160);
  const QColor magenta(255, 0, 255);
  // The path is taken from the two selected nodes, so this comes before the selection is cleared.
  // Clearing it then keeps the highlighting of the nodes out of the pictures that follow.
  curve->SetupLengthPlotFromSelection(viewCase, viewCase->GetSelectionManager());
  ASSERT_EQ(256, Run("selection clear"));
  const QImage drawn = Picture("path.png");
  ASSERT_FALSE(drawn.isNull());
  // A path of another case, or of a state this frame does not show, stays away.
  const int own = curve->GetViewCaseID();
  // Adding 1000 gives a case ID other than the one being drawn. The magenta count of this picture
  // is the base for the two comparisons below.
  curve->SetViewCaseID(own + 1000);
  const int without = Count(Picture("other.png"), model, magenta);
  EXPECT_GT(Count(drawn, model, magenta), without + 50);
  // The right case goes back first, so that in the last picture the state alone keeps the path
  // away.
  curve->SetViewCaseID(own);
  KxIntArray later;
  later.Add(curve->GetStateIDs()[0] + 1000);
  curve->SetStates(curve->GetLoadCaseID(), later);
  EXPECT_EQ(without, Count(Picture("later.png"), model, magenta));
}

TEST_F(ViewCaseOverlaysTest, DimensionsShowInParallelViewsOnly)
{
  MqView* view = MqGetActiveView();
  ASSERT_TRUE(view);
  view->SetShowDimensions(true);
  const QRect corner(200, 0, 120, 40);
  const QColor background(10, 20, 30);
  ASSERT_EQ(256, Run("view perspective on"));
  const QImage perspective = Picture("perspective.png");
  ASSERT_EQ(256, Run("view perspective off"));
  const QImage parallel = Picture("parallel.png");
  ASSERT_FALSE(perspective.isNull());
  ASSERT_FALSE(parallel.isNull());
  // The rectangle has 120 x 40 = 4800 pixels. In the perspective view all of them must be
  // background; in the parallel view fewer than 4750 may be, so that at least 51 pixels belong to
  // the label and its bar.
  const int area = corner.width() * corner.height();
  EXPECT_EQ(area, Count(perspective, corner, background));
  EXPECT_LT(Count(parallel, corner, background), area - 50);
  view->SetShowDimensions(false);
  // The view is still parallel here, so an empty corner now comes from the switch and not from the
  // projection.
  const QImage without = Picture("without.png");
  EXPECT_EQ(area, Count(without, corner, background));
}

// A tensor result of the block's eight elements: equal principal values 1 in each.
MqTensorResultEntry* SphereTensors()
{
  auto* result = new KxDataTensorResult();
  auto* part = new KxDataPartTensorResult();
  part->SetResultMapping(2);
  // Six numbers are added per element, 48 in all: three ones and three zeros, the same for each
  // element.
  for (int e = 0; e < 8; e++)
    for (const float value : {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}) part->GetValues()->Add(value);
  // The principal values and matrices are worked out from the stored numbers, so all values must
  // be in the part first. Likewise the ranges of the result are updated after the part has been
  // added to it.
  part->ComputePrincipalValues();
  part->ComputeMatrices();
  result->AddPartResult(part);
  result->UpdatePrincipalValueRanges();
  return new MqTensorResultEntry(result, 1);
}

TEST_F(ViewCaseOverlaysTest, ATensorGlyphInTheFrameOfItsState)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetNumFrames() > 0);
  MqTensorGlyphDisplay& glyphs = viewCase->GetTensorGlyphDisplay();
  const QImage plain = Picture("noglyph.png");
  // Stride 10 over eight elements: one glyph, at the first element, large enough to stand
  // out of the block's faces.
  glyphs.Clear();
  glyphs.m_fScaleFactor = 0.3f;
  glyphs.m_bColorByResult = false;
  glyphs.m_aubColor[0] = 255, glyphs.m_aubColor[1] = 0, glyphs.m_aubColor[2] = 255;
  glyphs.AddTensorResult(SphereTensors());
  // One more than the frame's state ID means a state that is not shown. This picture must equal
  // the plain one in each compared pixel, although the glyph is already in the display.
  glyphs.SetStateID(viewCase->GetFrame(0)->GetStateID() + 1);
  const QImage otherState = Picture("otherstate.png");
  glyphs.SetStateID(viewCase->GetFrame(0)->GetStateID());
  const QImage fixed = Picture("fixed.png");
  // Coloured by the fringe legend of the case's scalar.
  ASSERT_EQ(256, Run("result fringes pyxant"));
  // Between this picture and the next only m_bColorByResult changes, so the pixels counted in
  // "differs" are those whose colour came from the switch to the legend.
  const QImage fringes = Picture("fringesnoglyph.png");
  glyphs.m_bColorByResult = true;
  const QImage legend = Picture("legend.png");
  glyphs.Clear();
  // Clear resets the state ID to -1 as well as dropping the results.
  EXPECT_EQ(-1, glyphs.GetStateID());
  ASSERT_FALSE(plain.isNull());
  const QRect model(40, 40, 240, 160);
  int magenta = 0, differs = 0, legendMagenta = 0;
  for (int y = model.top(); y <= model.bottom(); y++)
    for (int x = model.left(); x <= model.right(); x++) {
      const QColor c = fixed.pixelColor(x, y);
      // A range is accepted instead of the exact (255, 0, 255), so that darker shades on the
      // glyph's surface count too.
      if (c.red() > 120 && c.blue() > 120 && c.green() < 60) magenta++;
      const QColor l = legend.pixelColor(x, y);
      if (l.red() > 120 && l.blue() > 120 && l.green() < 60) legendMagenta++;
      if (l != fringes.pixelColor(x, y)) differs++;
      EXPECT_EQ(plain.pixelColor(x, y), otherState.pixelColor(x, y)) << x << "," << y;
    }
  EXPECT_GT(magenta, 100);
  EXPECT_GT(differs, 100);
  EXPECT_EQ(0, legendMagenta);
}

TEST(MqTensorGlyphDisplay, StrideVisibilityAndLevelOfDetail)
{
  MqTensorGlyphDisplay glyphs;
  KxIntArray elements;
  // The list starts at 0 and stays below the count: stride 10 over 25 gives 0, 10, 20, while over
  // 10 it gives 0 alone, since 10 is already outside. A stride of 0 or -4 works like 1, and no
  // elements give an empty list.
  const struct {
    int stride, count;
    std::vector<int> elements;
  } strides[] = {
      {10, 25, {0, 10, 20}}, {10, 10, {0}}, {3, 0, {}}, {0, 3, {0, 1, 2}}, {-4, 2, {0, 1}}};
  for (const auto& c : strides) {
    glyphs.m_iStride = c.stride;
    // The same array serves all rows, so each call has to replace what the last one left. The row
    // with count 0 would otherwise still hold the 0 of the row before it.
    glyphs.GetGlyphElements(c.count, &elements);
    std::vector<int> got;
    for (int i = 0; i < elements.GetCount(); i++) got.push_back(elements[i]);
    EXPECT_EQ(c.elements, got) << c.stride << " " << c.count;
  }

  // A glyph of diameter 1 covering 1000 pixels at distance 1: 5 pixels at distance 200,
  // 500 pixels at distance 2.
  const struct {
    float d, g;
    int level;
  } levels[] = {{1, 201, 0}, {1, 200, 3}, {1, 2, 20}, {1, 1.9f, 20}, {1, 101, 11}, {0, 1e6f, 3}};
  // With 1000 pixels at distance 1, distance 201 gives 1000 / 201 = 4.98 pixels, just under 5, and
  // level 0; distance 200 gives 5 pixels and level 3. At 1.9 the glyph covers 526 pixels and stays
  // at level 20, the same as at 500. A diameter of 0 gives level 3, not 0.
  for (const auto& c : levels)
    EXPECT_EQ(c.level, MqTensorGlyphDisplay::LevelOfDetail(c.d, c.g, 1000.0f)) << c.g;

  // The half-space x >= 0: a glyph whose box reaches into it is visible.
  KxPartitionerPlanes planes;
  KxPartitionPlane plane;
  // The normal has length 2 on purpose: a plane need not be normalised for the test of the
  // half-space to hold.
  plane.SetCoefficients(2, 0, 0, 0);
  planes.AddPlane(plane);
  const KxVector unit(0.1f, 0.1f, 0.1f), zero(0, 0, 0);
  EXPECT_FALSE(MqTensorGlyphDisplay::IsVisible(planes, KxVector(-1, 0, 0), unit, 1.0f));
  EXPECT_TRUE(MqTensorGlyphDisplay::IsVisible(planes, KxVector(-0.3f, 0, 0), unit, 1.0f));
  // With a zero vector the glyph is a mere point, so -0.001 is already outside. With 0.1 in each
  // direction a centre at -0.3 still counts as visible and one at -1 does not, so the margin used
  // is wider than the 0.1 itself.
  EXPECT_FALSE(MqTensorGlyphDisplay::IsVisible(planes, KxVector(-0.001f, 0, 0), zero, 1.0f));
  EXPECT_TRUE(MqTensorGlyphDisplay::IsVisible(planes, KxVector(5, 0, 0), zero, 1.0f));
}

// A cut-plane part over the unit square (in the z = 0 plane, or the x = 0 plane) with
// the polygons and node values given; a packed normal per polygon when asked.
KxPart* SquarePart(const std::vector<std::vector<int>>& polygons, const std::vector<float>& values,
                   bool upright, bool withNormals)
{
  auto* nodes = new KxNodes;
  nodes->SetNumNodes(4);
  // The corners run round the square in order, so {0, 1, 2, 3} is a proper quad and {0, 1, 2} with
  // {0, 2, 3} split it along a diagonal. The upright form puts the same numbers into y and z.
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; i++)
    (*nodes->GetCoordinates())[i] = upright ? KxVector(0, corners[i][0], corners[i][1])
                                            : KxVector(corners[i][0], corners[i][1], 0);
  auto* display = new KxDisplayNodes;
  display->SetNodes(nodes);
  if (withNormals)
    display->SetConstantNormal(upright ? KxVector(1, 0, 0) : KxVector(0, 0, 1),
                               int(polygons.size()));
  auto* ifs = new KxPartIFS;
  int connects = 0;
  // Allocate needs the total number of polygon corners beforehand: 4 for the quad, 6 for the two
  // triangles.
  for (const auto& polygon : polygons) connects += int(polygon.size());
  EXPECT_TRUE(ifs->Allocate(int(polygons.size()), connects, false, 0, false, false, false));
  for (const auto& polygon : polygons)
    EXPECT_TRUE(ifs->AddPolygon(polygon.data(), int(polygon.size()), -1));
  auto* data = new KxDataPartScalarResult;
  data->SetResultMapping(1);
  for (const float value : values) data->GetValues()->Add(value);
  auto* scalar = new KxPartScalarResult;
  scalar->SetDataResult(data);
  auto* part = new KxPart(KX_PART_OWNER_CUT_PLANE);
  part->SetDisplayNodes(display);
  part->SetPartIFS(ifs);
  part->SetScalarResult(scalar);
  return part;
}

TEST(MqViewCaseTexts, CutPlaneStatisticsOfAUnitSquare)
{
  // FLT_MAX marks a value as undefined. The checks compare against 2.99e38 instead of the exact
  // number, since arithmetic may have touched it.
  const float undefined = FLT_MAX;
  // The integral sums area times the mean of a polygon's corners, and the average is taken over
  // the nodes. For the triangles that is 0.5 * 2 + 0.5 * 8/3 = 2.33, yet the average stays 10 / 4
  // = 2.5. An undefined node makes the integral undefined; in the average it adds nothing but
  // still counts in the divisor, so 1, 2 and 4 give 7 / 4. Without normals, or for a line, area
  // and integral are 0.
  const struct {
    const char* what;
    std::vector<std::vector<int>> polygons;
    std::vector<float> values;
    bool upright, normals;
    float area, integral, average;
  } cases[] = {
      {"one quad", {{0, 1, 2, 3}}, {1, 2, 3, 4}, false, true, 1.0f, 2.5f, 2.5f},
      {"two triangles",
       {{0, 1, 2}, {0, 2, 3}},
       {1, 2, 3, 4},
       false,
       true,
       1.0f,
       (6.0f / 3 + 8.0f / 3) * 0.5f,
       2.5f},
      {"an undefined node",
       {{0, 1, 2, 3}},
       {1, 2, undefined, 4},
       false,
       true,
       1.0f,
       undefined,
       7.0f / 4},
      {"upright with its normal", {{0, 1, 2, 3}}, {1, 1, 1, 1}, true, true, 1.0f, 1.0f, 1.0f},
      {"upright without normals", {{0, 1, 2, 3}}, {1, 1, 1, 1}, true, false, 0.0f, 0.0f, 1.0f},
      {"a line", {{0, 1}}, {1, 1, 1, 1}, false, true, 0.0f, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KxDisplayCutPlane cutPlane;
    cutPlane.AddPart(SquarePart(c.polygons, c.values, c.upright, c.normals));
    // The outputs start at -1, which no row expects, so a value that was not written shows up.
    float integral = -1, area = -1, average = -1;
    int polygons = -1, nodes = -1;
    EXPECT_TRUE(MqViewCase::ComputeCutPlaneStatistics(&cutPlane, &integral, &area, &average,
                                                      &polygons, &nodes));
    EXPECT_NEAR(c.area, area, 1e-5f);
    if (c.integral > 2.99e38f)
      EXPECT_GT(integral, 2.99e38f);
    else
      EXPECT_NEAR(c.integral, integral, 1e-5f);
    EXPECT_NEAR(c.average, average, 1e-5f);
    EXPECT_EQ(int(c.polygons.size()), polygons);
    EXPECT_EQ(4, nodes);
  }
  float integral = -1, area = -1, average = -1;
  int polygons = -1, nodes = -1;
  KxDisplayCutPlane empty;
  EXPECT_TRUE(
      MqViewCase::ComputeCutPlaneStatistics(&empty, &integral, &area, &average, &polygons, &nodes));
  // An empty cut plane is a success with zeros, not an error, and no division by a node count of 0
  // gets through to the average.
  EXPECT_EQ(0.0f, integral + area + average);
  EXPECT_EQ(0, polygons + nodes);
}

TEST_F(ViewCaseOverlaysTest, ValuesAndLabelTextOfAPickOnACutPlane)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetNumFrames() > 0);
  KxFrame* frame = viewCase->GetFrame(0);
  auto* cutPlane = new KxDisplayCutPlane;
  cutPlane->AddPart(SquarePart({{0, 1, 2, 3}}, {1, 2, 3, 4}, false, true));
  // Add returns the place of the cut plane in the frame's list. The pick below needs that place in
  // partTypeItem, while part.iIdx counts the parts inside this one cut plane.
  const int index = frame->GetDisplayCutPlanes()->Add(cutPlane);
  ASSERT_GE(index, 0);
  KxSelectItem item;
  item.ubPartType = KX_PART_OWNER_CUT_PLANE;
  item.partTypeItem.iIdx = index;
  item.part.iIdx = 0;
  item.frame.iIdx = 0;
  item.iPolygonIdx = 0;
  item.intersectPoint = KxVector(0.5f, 0.5f, 0.0f);
  float scalar = 0;
  KxVector vector;
  // The square's centre lies as far from each corner: the mean of the corner values.
  ASSERT_TRUE(viewCase->InterpolateAtPick(item, &scalar, &vector));
  EXPECT_NEAR(2.5f, scalar, 1e-5f);
  // No vector result is set on the part, so the vector comes back undefined while the call as a
  // whole still succeeds. The label text then leaves its line out.
  EXPECT_GT(vector.x, 2.99e38f);
  EXPECT_EQ("Pos: 0.5 0.5 0\nScalar: 2.5",
            apptest::Utf8(viewCase->GetIsoCutLabelText(item, nullptr)));
  // On a corner: that corner's value.
  item.intersectPoint = KxVector(1, 1, 0);
  ASSERT_TRUE(viewCase->InterpolateAtPick(item, &scalar, &vector));
  // The point (1, 1) is the third corner of the square, and its value is 3.
  EXPECT_NEAR(3.0f, scalar, 1e-5f);
  // No polygon: undefined values; no such item or a part of a frame: false.
  item.iPolygonIdx = -1;
  ASSERT_TRUE(viewCase->InterpolateAtPick(item, &scalar, &vector));
  EXPECT_GT(scalar, 2.99e38f);
  EXPECT_EQ("Pos: 1 1 0", apptest::Utf8(viewCase->GetIsoCutLabelText(item, nullptr)));
  item.partTypeItem.iIdx = index + 1;
  // The 7 shows that a failed call leaves the output alone. The index used is one past the last
  // cut plane.
  scalar = 7;
  EXPECT_FALSE(viewCase->InterpolateAtPick(item, &scalar, &vector));
  EXPECT_EQ(7.0f, scalar);
  item.ubPartType = KX_PART_OWNER_FRAME;
  item.partTypeItem.iIdx = index;
  EXPECT_FALSE(viewCase->InterpolateAtPick(item, &scalar, &vector));
}

TEST_F(ViewCaseOverlaysTest, PlotMarkersOfTheViewsFollowTheStateTime)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetNumFrames() > 0 && viewCase->GetDatabase());
  KxDatabaseMetaData* meta = viewCase->GetDatabase()->GetMetaData();
  ASSERT_TRUE(meta && meta->m_apStateInfo.GetSize() > 0);
  // The first state is a time of 2.5.
  KxDataStateInfo* state = meta->m_apStateInfo[0];
  // The marker follows the reference value when m_refType is 0; with 1, set further down, it does
  // not move.
  state->m_refType = 0;
  state->m_fReferenceValue = 2.5f;
  // A plot window's marker line as well.
  ASSERT_EQ(256, Run("plot new"));
  MqPlot* window = App()->GetProject()->GetPlotManager()->GetActivePlot();
  ASSERT_TRUE(window);
  KxPlotManager* plots = KxAPIGetPlotManager();
  ASSERT_TRUE(plots);
  auto* plot = new KxPlot();
  plot->GetXAxis().SetTitle(apptest::Kx("Step"));
  // The marker starts at x = -1 and y = 7, so the checks can tell the two apart: x must become 2.5
  // and y must keep its 7.
  plot->SetMarkerPosition(-1.0f, 7.0f);
  ASSERT_GE(plots->AddPlot(plot), 0);
  EXPECT_TRUE(viewCase->UpdatePlotMarkers(0));
  float x = 0, y = 0;
  plot->GetMarkerPosition(&x, &y);
  EXPECT_EQ(2.5f, x);
  EXPECT_EQ(7.0f, y);
  EXPECT_EQ(2.5, window->GetXMarkerValue());
  // Not a time: the marker stays.
  state->m_refType = 1;
  plot->SetMarkerPosition(-1.0f, 7.0f);
  EXPECT_TRUE(viewCase->UpdatePlotMarkers(0));
  plot->GetMarkerPosition(&x, &y);
  EXPECT_EQ(-1.0f, x);
  // The window's marker was not reset as the plot's was, so it must still show the 2.5 from the
  // first update.
  EXPECT_EQ(2.5, window->GetXMarkerValue());
  EXPECT_FALSE(viewCase->UpdatePlotMarkers(-1));
  // The plot has to leave the manager again: the archive test below gets its manager from the same
  // function and requires that it holds no plots.
  plots->RemovePlot(plot);
}

// A KxF reader that says it reads a Deved run: only such runs name their states with the
// pilot time and the step that a plot's axis can stand for.
class StepNamingInterface : public KxDataKxFInterface {
 public:
  StepNamingInterface() : KxDataKxFInterface(KxAPIGetInstance()) { m_iInterfaceType = 1009; }
};

// The database's own way of setting its reader aside and bringing it back, named through
// a derived class so the test can call it on the program's database.
struct InterfaceExchange : KxDatabase {
  using KxDatabase::ExchangeInterface;
};
KxDataInterface* ExchangeDatabaseInterface(KxDatabase* database, KxDataInterface* replacement)
{
  // Because of the using declaration the address has the type of a KxDatabase member, so it can be
  // called on a plain KxDatabase; no InterfaceExchange object is made. The call returns the reader
  // used until then. The caller must keep it, put it back later and delete the replacement that
  // comes out.
  KxDataInterface* (KxDatabase::*exchange)(KxDataInterface*) =
      &InterfaceExchange::ExchangeInterface;
  return (database->*exchange)(replacement);
}

TEST_F(ViewCaseOverlaysTest, ArchivesTakeTheStateValuesOfTheOnePlotInTheViews)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetNumFrames() > 0 && viewCase->GetDatabase());
  KxDatabase* database = viewCase->GetDatabase();
  KxDataStateInfo* state = viewCase->GetFrame(0)->GetDataState()->GetStateInfo();
  ASSERT_TRUE(state);
  state->m_sName = apptest::Kx("Run 1, Pilot: 0.25, Step: 12 of 40");
  state->m_fReferenceValue = 2.5f;
  KxDataInterface* own = ExchangeDatabaseInterface(database, new StepNamingInterface);
  KxPlotManager* plots = KxAPIGetPlotManager();
  ASSERT_TRUE(plots && plots->GetNumPlots() == 0);
  const auto valueDuringExport = [&]() {
    // The object changes the state's value for as long as it lives. The return value is copied
    // before the object is destroyed, so the lambda gives the value during the export, and the
    // state has its old one again afterwards.
    const MqCMExport::PlotStateValues during(MqGetActiveView());
    return state->m_fReferenceValue;
  };
  // No plot in the views: the states keep their values.
  EXPECT_EQ(2.5f, valueDuringExport());
  auto* plot = new KxPlot();
  ASSERT_GE(plots->AddPlot(plot), 0);
  // "Step" takes the 12 and "pilot time" the 0.25 from the state's name set above. "Time" stands
  // for neither, so the reference value 2.5 remains.
  const struct {
    const char* axis;
    float during;
  } cases[] = {{"Step", 12.0f}, {"pilot time", 0.25f}, {"Time", 2.5f}};
  for (const auto& c : cases) {
    plot->GetXAxis().SetTitle(apptest::Kx(c.axis));
    EXPECT_EQ(c.during, valueDuringExport()) << c.axis;
    EXPECT_EQ(2.5f, state->m_fReferenceValue) << c.axis;
  }
  // Two plots: neither is the one whose axis the archive would take.
  plot->GetXAxis().SetTitle(apptest::Kx("Step"));
  auto* second = new KxPlot(77);
  ASSERT_GE(plots->AddPlot(second), 0);
  EXPECT_EQ(2.5f, valueDuringExport());
  plots->RemovePlot(second);
  plots->RemovePlot(plot);
  // This puts the program's own reader back and deletes the StepNamingInterface that the exchange
  // returns.
  delete ExchangeDatabaseInterface(database, own);
}

TEST_F(ViewCaseOverlaysTest, APlotWindowsMarkerFollowsWhatItsFirstCurvesAxisStandsFor)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetNumFrames() > 0 && viewCase->GetDatabase());
  KxDataStateInfo* state = viewCase->GetFrame(0)->GetDataState()->GetStateInfo();
  ASSERT_TRUE(state);
  state->m_sName = apptest::Kx("Run 1, Pilot: 0.25, Step: 12 of 40");
  state->m_refType = 0;
  state->m_fReferenceValue = 2.5f;
  // Series over steps, and an empty plot beside them.
  const std::string series = m_folder.File("steps.kxf");
  ASSERT_TRUE(apptest::WriteText(series,
                                 "*KxF-1.00\n\n*2DPLOTSERIES 40\n%NAME \"steps\"\n"
                                 "%XAXIS_NAME \"Step\"\n%SERIES 1\n%SERIES_NAME \"load\"\n"
                                 "10 1\n12 2\n14 3\n"));
  ASSERT_EQ(256, Run("plot newkxf " + series));
  MqPlotManager* windows = App()->GetProject()->GetPlotManager();
  // The active plot is read straight after each command, because the next "plot new" makes another
  // window active.
  MqPlot* stepped = windows->GetActivePlot();
  ASSERT_EQ(256, Run("plot new Empty"));
  MqPlot* empty = windows->GetActivePlot();
  ASSERT_TRUE(stepped && empty && stepped != empty);
  // The name holds step 12, the reference value is 2.5. The window with the "Step" axis shows 12
  // only while the reader names steps; the empty window has no curve whose axis could say so and
  // keeps to 2.5.
  const struct {
    bool namesSteps;
    double stepped, empty;
  } cases[] = {{false, 2.5, 2.5}, {true, 12.0, 2.5}};
  for (const auto& c : cases) {
    KxDatabase* database = viewCase->GetDatabase();
    KxDataInterface* own =
        c.namesSteps ? ExchangeDatabaseInterface(database, new StepNamingInterface) : nullptr;
    EXPECT_TRUE(viewCase->UpdatePlotMarkers(0));
    // The own reader goes back before the checks and before the next round. A null pointer means
    // that nothing was exchanged in this round.
    if (own) delete ExchangeDatabaseInterface(database, own);
    EXPECT_EQ(c.stepped, stepped->GetXMarkerValue()) << c.namesSteps;
    EXPECT_EQ(c.empty, empty->GetXMarkerValue()) << c.namesSteps;
  }
}

TEST(MqViewCaseTexts, TimesFromStateNames)
{
  // The title is matched without regard to case or outer blanks, and reading stops at the number,
  // so "12 of 40" gives 12. A name without the entry, or a title that asks for neither, gives
  // FLT_MAX; an entry that is there without a number gives 0.
  const struct {
    const char* name;
    const char* title;
    float time;
  } cases[] = {
      {"Run 3, Pilot: 1.5, Step: 12 of 40", " Step ", 12.0f},
      {"Run 3, Pilot: 1.5, Step: 12 of 40", "PILOT time", 1.5f},
      {"Run 3, Pilot: none, Step: 12", "pilot", 0.0f},
      {"Run 3, Pilot: 1.5", "step", FLT_MAX},
      {"Run 3, Pilot: 1.5, Step: 7", "Time", FLT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.time, MqViewCase::StateTimeFromName(apptest::Kx(c.name), apptest::Kx(c.title)))
        << c.name << " / " << c.title;
}

}  // namespace
