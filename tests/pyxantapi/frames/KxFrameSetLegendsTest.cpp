// Legends of a frame set (lookup, the part legend, the layout down the window edges)
// and the frame set's result settings, legend ranges and parts of an item.
#include <gtest/gtest.h>

#include <climits>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxAnimationFrame.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDisplayListArray.h"
#include "KxFrameDrawPass.h"
#include "KxRGBImage.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxScalarSettings.h"
#include "pyxantapi/DrawContextTestSupport.h"

namespace {

// A stand-in for the view layer that reports chosen view margins to the layout, for the
// view it is asked about.
class KxfsltLink : public KxFrameViewLink {
 public:
  // Puts itself in as the global link and remembers the one before, which the destructor restores.
  // Nested links must therefore be destroyed in reverse order of their creation.
  KxfsltLink() : m_previous(KxGetFrameViewLink()) { KxSetFrameViewLink(this); }
  ~KxfsltLink() override { KxSetFrameViewLink(m_previous); }
  // A copy would restore the previous link a second time when destroyed, so copying is ruled out.
  KxfsltLink(const KxfsltLink&) = delete;
  KxfsltLink& operator=(const KxfsltLink&) = delete;
  void GetViewValues(KxView*, KxFrameViewValues*) const override {}
  bool QueryAbort(KxViewManager*, KxFrameAbortState*) const override { return false; }
  void GetLegendViewMargins(KxView* view, KxLegendViewMargins* out) const override
  {
    // For another view the margins stay as the caller had them, so a layout that fails to pass its
    // view on gets no cube or axis cross and fails the tests.
    if (view == View()) *out = margins;
  }
  // Only the address of the view is passed around.
  KxView* View() const { return reinterpret_cast<KxView*>(const_cast<int*>(&m_viewTag)); }
  KxLegendViewMargins margins;

 private:
  KxFrameViewLink* m_previous;
  int m_viewTag = 0;
};

class KxFrameSetLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dc.Attach(800, 600));
    ASSERT_TRUE(m_dc.DC().SetViewport(0, 0, 800, 600));
    m_manager.SetDisplayLink(&m_displayLink);
    m_frameSet = KxFrameSet::Create(3);
    ASSERT_NE(nullptr, m_frameSet);
    ASSERT_GE(m_manager.m_apFrameSets.Add(m_frameSet), 0);
  }
  // Runs before the members are destroyed, so the frame sets leave the manager while the draw
  // context and both links still exist.
  void TearDown() override { m_manager.RemoveAllFrameSets(); }

  struct Place {
    bool fits;
    bool left;
    float x, y, w, h;
  };
  // Runs the layout for one legend of count and gathers its outputs in a Place. Without a frame
  // set it takes the fixture's own.
  Place Layout(int index, int count, KxFrameSet* frameSet = nullptr)
  {
    Place p = {};
    float position[2] = {0, 0}, size[2] = {0, 0};
    p.fits =
        (frameSet ? frameSet : m_frameSet)
            ->ComputeLegendLayout(&m_dc.DC(), index, count, position, size, &p.left, m_link.View());
    p.x = position[0];
    p.y = position[1];
    p.w = size[0];
    p.h = size[1];
    return p;
  }

  pxtest::DrawContextFixture m_dc;
  KxfsltLink m_link;
  FgDisplayLink m_displayLink;
  KxFrameSetManager m_manager{nullptr};
  // A plain pointer; the frame set is registered with m_manager in SetUp.
  KxFrameSet* m_frameSet = nullptr;
};

TEST_F(KxFrameSetLayoutTest, SidesAndRows)
{
  // left and row are indexed by legend: in the first case legend 2 is on the left in row 1.
  struct Case {
    int minRows;
    bool leftOnly;
    int count;
    std::vector<bool> left;
    std::vector<int> row;  // 0 is the upper row
  };
  // Four legends with a minimum of one row alternate between left and right. Five with a minimum
  // of three fill the left column first and put the other two on the right. With the left side
  // only, all three share one column.
  const Case cases[] = {
      {1, false, 4, {true, false, true, false}, {0, 0, 1, 1}},
      {3, false, 5, {true, true, true, false, false}, {0, 1, 2, 0, 1}},
      {1, true, 3, {true, true, true}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    m_frameSet->GetAttributes().m_iMinNumLegendRows = c.minRows;
    m_frameSet->GetAttributes().m_bLegendsLeftSideOnly = c.leftOnly;
    const int rows = int(c.row.size() == 4 ? 2 : 3);
    // Of 600 pixels, 35 at the top and 80 at the bottom are margin, which leaves 485 for the rows
    // and the 25-pixel gaps between them. Two rows get (485 - 25) / 2 = 230 each, three get (485 -
    // 50) / 3 = 145.
    const float h = (485.0f - float(rows - 1) * 25.0f) / float(rows);
    for (int i = 0; i < c.count; i++) {
      SCOPED_TRACE(testing::Message() << c.count << " legends, legend " << i);
      const Place p = Layout(i, c.count);
      ASSERT_TRUE(p.fits);
      EXPECT_EQ(c.left[size_t(i)], p.left);
      // y counts up from the bottom edge while row 0 is the upper one, so the row is turned round.
      // Row 0 of two gives k = 1 and y = 230 + 80 + 25 = 335.
      const int k = rows - c.row[size_t(i)] - 1;
      EXPECT_FLOAT_EQ(float(k) * h + 80.0f + float(k) * 25.0f, p.y);
      EXPECT_FLOAT_EQ(h, p.h);
    }
  }
}

TEST_F(KxFrameSetLayoutTest, MarginsAndWindowsTooSmall)
{
  // 600 pixels, default margins, two rows: legends 230 high and 23 wide.
  Place p = Layout(0, 4);
  EXPECT_FLOAT_EQ(15.0f, p.x);
  EXPECT_FLOAT_EQ(335.0f, p.y);
  EXPECT_FLOAT_EQ(23.0f, p.w);
  EXPECT_FLOAT_EQ(230.0f, p.h);
  p = Layout(3, 4);
  EXPECT_FLOAT_EQ(800.0f - 15.0f - 23.0f, p.x);
  EXPECT_FLOAT_EQ(80.0f, p.y);

  // A navigation cube in the top-left corner pushes the left column down only; a fixed
  // axis cross raises both columns' bottom.
  m_link.margins.cubeVisible = true;
  m_link.margins.cubeCorner = 0;
  m_link.margins.cubeOffsetY = 10;
  m_link.margins.cubeHeight = 100;
  // The cube raises the top margin from 35 to 120, so the two left rows shrink from 230 to 187.5.
  // Legend 1 is in the right column and keeps its height.
  EXPECT_FLOAT_EQ((600.0f - 120.0f - 80.0f - 25.0f) / 2.0f, Layout(0, 4).h);
  EXPECT_FLOAT_EQ(230.0f, Layout(1, 4).h);
  m_link.margins.cubeVisible = false;
  m_link.margins.fixedAxisCross = true;
  m_link.margins.fixedAxisHeight = 100;
  // Legend 2 is the lower one on the left, so its y is the bottom margin itself, now 120 instead
  // of 80.
  EXPECT_FLOAT_EQ(120.0f, Layout(2, 4).y);
  m_link.margins.fixedAxisCross = false;

  // Stored row counts and margins of any size: no overflow, the legend does not fit.
  struct Case {
    int minRows;
    float top;
  };
  // The two huge row counts would overflow an int when multiplied by the 25-pixel gap, and 1e30
  // and -3.4e38 lie far outside the int range. The last case is an ordinary lack of room: 600 -
  // 560 - 80 = -40 pixels.
  const Case cases[] = {
      {INT_MAX, 35.0f}, {INT_MAX - 1, 35.0f}, {1, 1e30f}, {1, -3.4e38f}, {1, 560.0f}};
  for (const Case& c : cases) {
    m_frameSet->GetAttributes().m_iMinNumLegendRows = c.minRows;
    m_frameSet->SetLegendTopMargin(c.top);
    EXPECT_FALSE(Layout(0, 4).fits) << c.minRows << " " << c.top;
  }
  // A negative minimum leaves the rows to the legend count.
  m_frameSet->GetAttributes().m_iMinNumLegendRows = INT_MIN;
  // The loop left the margin at 560, at which nothing fits, so it has to go back before the row
  // count can be tested alone.
  m_frameSet->SetLegendTopMargin(35.0f);
  EXPECT_TRUE(Layout(0, 4).fits);
  // With no legends there is nothing to place, and the layout answers false.
  EXPECT_FALSE(Layout(0, 0).fits);
}

// The margins belong to the view: a frame set that no frame-set manager holds makes room
// for the axis cross and the cube all the same.
TEST_F(KxFrameSetLayoutTest, MarginsComeFromTheViewWhateverHoldsTheFrameSet)
{
  KxRefPtr<KxFrameSet> loose(KxFrameSet::Create(4));
  ASSERT_NE(nullptr, loose.get());
  m_link.margins.fixedAxisCross = true;
  m_link.margins.fixedAxisHeight = 100;
  m_link.margins.cubeVisible = true;
  m_link.margins.cubeCorner = 0;
  m_link.margins.cubeOffsetY = 10;
  m_link.margins.cubeHeight = 100;
  // Both frame sets must give the same numbers. Cube and axis cross make both margins 120, so two
  // rows get (600 - 240 - 25) / 2 = 167.5 each.
  for (KxFrameSet* frameSet : {m_frameSet, loose.get()}) {
    SCOPED_TRACE(frameSet == m_frameSet ? "held by a manager" : "held by none");
    const Place bottom = Layout(2, 4, frameSet);
    EXPECT_FLOAT_EQ(120.0f, bottom.y);
    EXPECT_FLOAT_EQ((600.0f - 120.0f - 120.0f - 25.0f) / 2.0f, bottom.h);
  }
}

class KxFrameSetResultsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_database = m_session.Open();
    ASSERT_NE(nullptr, m_database);
    m_frameSet = m_session.AddFrameSet(m_database);
    ASSERT_NE(nullptr, m_frameSet);
    m_generator = m_frameSet->GetFrameGenerator();
    // Both results are chosen before the display model is generated, and the tests below count on
    // the legends and settings that this leaves in the frame set.
    m_generator->SetFringeResultID(kFgTemperature);
    m_generator->SetContourResultID(kFgPressure);
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
  }
  FgSession m_session;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
  KxFrameGenerator* m_generator = nullptr;
};

TEST_F(KxFrameSetResultsTest, LookupsStandInForTheFringeResult)
{
  KxResultID id;
  // The ID goes in unset and comes back as the fringe result that was used in its place, so the
  // caller learns which result the legend shows.
  KxColorLegend* fringe = m_frameSet->GetColorLegend(0, id);
  ASSERT_NE(nullptr, fringe);
  EXPECT_EQ(kFgTemperature, id);
  EXPECT_EQ(fringe, m_frameSet->GetColorLegend(0, KxResultID()));
  // Other kinds take the ID as it is.
  EXPECT_EQ(nullptr, m_frameSet->GetColorLegend(1, KxResultID()));
  const KxColorLegend* parts = m_frameSet->GetColorLegend(2, KxResultID());
  ASSERT_NE(nullptr, parts);
  EXPECT_EQ("Parts", FgText(parts->GetDescription()));
  // The part legend has one level for each part record, in the same order, so level i and record i
  // must agree in ID and name.
  ASSERT_EQ(m_frameSet->GetNumPartAttributes(), parts->GetNumLevels());
  for (int i = 0; i < parts->GetNumLevels(); i++) {
    EXPECT_EQ(m_frameSet->GetPartAttributes(i)->GetPartID(), parts->GetLevel(i).GetLevelID());
    EXPECT_EQ(FgText(m_frameSet->GetPartName(i)), FgText(parts->GetLevel(i).GetName()));
  }

  KxResultID settingsID;
  KxScalarSettings* settings = m_frameSet->GetScalarSettings(settingsID);
  ASSERT_NE(nullptr, settings);
  EXPECT_EQ(kFgTemperature, settingsID);
  KxScalarSettings* twin = new KxScalarSettings;
  twin->SetResultID(kFgTemperature);
  // Settings for the temperature already exist and a result can have only one, so the second
  // object is refused. It then still belongs to the caller, which is why it is deleted here.
  EXPECT_FALSE(m_frameSet->AddScalarSettings(twin));
  delete twin;
}

TEST_F(KxFrameSetResultsTest, LegendRanges)
{
  // An unset ID sets the range on both the fringe and the contour legend, not just on the fringe
  // result as in the lookups.
  ASSERT_TRUE(m_frameSet->SetScalarRange(0.0f, 10.0f, KxResultID()));
  for (const KxResultID& id : {kFgTemperature, kFgPressure}) {
    EXPECT_EQ(0.0f, m_frameSet->GetColorLegend(0, id)->GetRange().min);
    EXPECT_EQ(10.0f, m_frameSet->GetColorLegend(0, id)->GetRange().max);
  }
  // A reversed range asks for the result's range over all frames.
  KxFloatRangeID full;
  ASSERT_TRUE(m_frameSet->GetScalarResultRange(kFgPressure, &full));
  // The minimum 1 above the maximum 0 makes the call ignore both numbers. Only the pressure legend
  // takes the full range; the temperature legend keeps its 10.
  ASSERT_TRUE(m_frameSet->SetScalarRange(1.0f, 0.0f, kFgPressure));
  EXPECT_EQ(full.min, m_frameSet->GetColorLegend(0, kFgPressure)->GetRange().min);
  EXPECT_EQ(full.max, m_frameSet->GetColorLegend(0, kFgPressure)->GetRange().max);
  EXPECT_EQ(10.0f, m_frameSet->GetColorLegend(0, kFgTemperature)->GetRange().max);
  EXPECT_FALSE(m_frameSet->SetVectorScaleFactor(2.0f, kFgVelocity));

  m_frameSet->Reset();
  // After the reset no legend is left to take the range, so the call reports failure.
  EXPECT_FALSE(m_frameSet->SetScalarRange(0.0f, 1.0f, KxResultID()));
}

TEST_F(KxFrameSetResultsTest, CurrentFrameAndPartsOfAnItem)
{
  m_frameSet->SetPartAttributesBool(KX_PB_PA_VISIBLE, false, 2, 2);
  EXPECT_TRUE(m_frameSet->IsPartVisibilityChanged());
  KxAnimationFrame frame(0, 1);
  // Making a frame current also clears the mark that the visibility change left.
  EXPECT_TRUE(m_frameSet->SetCurrentFrame(&frame));
  EXPECT_FALSE(m_frameSet->IsPartVisibilityChanged());

  KxPartArray parts;
  // One part from each of the three frames, in frame order.
  EXPECT_EQ(3, m_frameSet->GetPartsOfItem(1, KxIntQuad(), &parts));
  for (int f = 0; f < 3; f++) EXPECT_EQ(m_frameSet->GetFrame(f)->GetPart(1), parts.GetAt(f));
  // Index -1 takes every part: three in each of three frames make nine. Together with a part ID it
  // leaves the match to the ID, which gives one part for each frame.
  EXPECT_EQ(9, m_frameSet->GetPartsOfItem(-1, KxIntQuad(), &parts));
  const KxIntQuad key = m_frameSet->GetFrame(0)->GetPart(2)->GetPartID();
  EXPECT_EQ(3, m_frameSet->GetPartsOfItem(-1, key, &parts));
  KxIntQuad otherGeometry = key;
  otherGeometry.a = key.a + 100;
  // Index 2 alone would match, but the ID doesn't. When both are given, both must fit.
  EXPECT_EQ(0, m_frameSet->GetPartsOfItem(2, otherGeometry, &parts));
  EXPECT_EQ(0, m_frameSet->GetPartsOfItem(3, KxIntQuad(), &parts));
  // A search without a match leaves the array empty rather than holding the three parts found
  // earlier.
  EXPECT_EQ(0, parts.GetSize());
}

TEST_F(KxFrameSetResultsTest, LegendListsRenewedWhenTheirCountersMove)
{
  pxtest::DrawContextFixture dc;
  ASSERT_TRUE(dc.Attach(16, 16));
  KxDisplayListArray lists;
  // No GL display lists are used here, but the stamps are kept all the same, and they are what the
  // test reads.
  lists.SetUseDisplayLists(false);
  KxColorLegendHandler* handler = m_frameSet->GetColorLegendHandler();
  handler->UpdateAll();
  ASSERT_TRUE(m_frameSet->UpdateLegendDisplayLists(&dc.DC(), &lists, false));
  ASSERT_EQ(handler->GetNumLegends(), lists.GetNumLists());
  KxColorLegend* fringe = m_frameSet->GetColorLegend(0, kFgTemperature);
  const int index = fringe->GetHandlerIndex();
  EXPECT_EQ(fringe->GetImageChangeCount(), lists.GetStamp(index));
  // Unchanged legends keep their lists; a legend whose image changed gets its list anew.
  lists.SetStamp(index, -5);
  ASSERT_TRUE(m_frameSet->UpdateLegendDisplayLists(&dc.DC(), &lists, false));
  EXPECT_EQ(fringe->GetImageChangeCount(), lists.GetStamp(index));
  lists.DeleteAll();
}

TEST_F(KxFrameSetResultsTest, ImageListsFollowTheImageManager)
{
  pxtest::DrawContextFixture dc;
  ASSERT_TRUE(dc.Attach(16, 16));
  KxDataImageManager* images = m_session.m_pxfem.Manager().GetDataImageManager();
  ASSERT_NE(nullptr, images);
  KxRefPtr<KxRGBImage> first(new KxRGBImage);
  ASSERT_TRUE(first->Alloc(4, 4, true));
  ASSERT_GE(images->AddImage(first.get()), 0);
  KxDisplayListArray lists;
  lists.SetUseDisplayLists(false);
  ASSERT_TRUE(m_frameSet->UpdateImageDisplayLists(&dc.DC(), &lists, false));
  ASSERT_EQ(1, lists.GetNumLists());
  // Two counters are kept apart: the manager's count tells whether the image table changed, and
  // each image's own count whether that one image did.
  EXPECT_EQ(images->GetChangeCount(), lists.GetOwnerStamp());
  EXPECT_EQ(first->GetChangeCount(), lists.GetStamp(0));
  const unsigned int name = lists.GetName(0);
  EXPECT_NE(0u, name);

  // A changed image is uploaded again into the same texture.
  first->Touch();
  ASSERT_TRUE(m_frameSet->UpdateImageDisplayLists(&dc.DC(), &lists, false));
  EXPECT_EQ(first->GetChangeCount(), lists.GetStamp(0));
  // A new image in the table renews the whole block.
  KxRefPtr<KxRGBImage> second(new KxRGBImage);
  ASSERT_TRUE(second->Alloc(2, 2, true));
  ASSERT_GE(images->AddImage(second.get()), 0);
  ASSERT_TRUE(m_frameSet->UpdateImageDisplayLists(&dc.DC(), &lists, false));
  EXPECT_EQ(2, lists.GetNumLists());
  EXPECT_EQ(second->GetChangeCount(), lists.GetStamp(1));
  // The GL names are given back while the draw context is still attached.
  lists.DeleteAll();
  images->RemoveAll();
}

}  // namespace
