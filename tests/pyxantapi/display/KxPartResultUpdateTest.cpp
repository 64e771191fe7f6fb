// Bringing a part's fringe codes and contour lines up to date, the resolution of the
// contour mapping, and the value ranges that size legends.
#include <gtest/gtest.h>

#include "KxColorLegendHandler.h"
#include "KxDataResults.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPartContourLines.h"
#include "KxPartDrawSettings.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxRange.h"
#include "KxScalarSettings.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

// The legend, the scalar settings and the results under test are tied together by this ID. The
// link returns no settings for another one.
const KxResultID kKxprutResult(5, 0);

// Stands in for the frame set: one attribute record, a legend of the result and its
// scalar settings.
class KxprutLinks : public KxPartOwnerLink, public KxPartDrawLink {
 public:
  KxFrameSet* GetFrameSet(const KxFrame* frame) const override
  {
    // The address of the tag serves as a non-null handle for the frame set; nothing in this class
    // reads through it. A null frame gives a null frame set.
    return frame ? reinterpret_cast<KxFrameSet*>(const_cast<int*>(&m_tag)) : nullptr;
  }
  KxDataState* GetDataState(const KxFrame*) const override { return nullptr; }
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int, int) const override
  {
    // The interface is const but hands out pointers to changeable records. Tests edit the public
    // members directly, and the part sees the new values the next time it asks.
    return const_cast<KxFrameSetPartAttributes*>(&attributes);
  }
  KxScalarSettings* GetScalarSettings(KxFrameSet*, const KxResultID& id) const override
  {
    return id == kKxprutResult ? const_cast<KxScalarSettings*>(&settings) : nullptr;
  }
  void GetDrawSettings(const KxViewSettings*, KxPartDrawSettings*) const override {}
  void GetFrameSetValues(const KxFrameSet*, KxPartFrameSetValues* out) const override
  {
    // Only the legend handler is filled in; the other values stay as the caller set them.
    out->legendHandler = const_cast<KxColorLegendHandler*>(&handler);
  }
  KxFrameSetPartAttributes attributes;
  KxScalarSettings settings;
  KxColorLegendHandler handler;

 private:
  int m_tag = 0;
};

class KxPartResultUpdateFixture : public ::testing::Test {
 protected:
  // Both global links point to the same stub and are saved separately, since TearDown has to
  // restore each of them before the stub goes away.
  void SetUp() override
  {
    m_previousOwner = KxGetPartOwnerLink();
    m_previousDraw = KxGetPartDrawLink();
    KxSetPartOwnerLink(&m_links);
    KxSetPartDrawLink(&m_links);
    m_legend = new KxColorLegend;
    // The legend gets its result ID before it is handed to the handler, so that it can be found
    // for the result under test.
    m_legend->SetResultID(kKxprutResult);
    parttest::MakeValueLegend(*m_legend);
    ASSERT_GE(m_links.handler.Add(m_legend), 0);
    m_hex = parttest::MakeTwoHexPart();
    // Without a frame the link would return no frame set, and the attributes and the legend could
    // not be reached.
    m_hex.part->SetFrame(reinterpret_cast<KxFrame*>(&m_frameTag));
    // Node values 10 * height: 0, 10, 20.
    m_data = KxRefPtr<KxDataPartScalarResult>(new KxDataPartScalarResult);
    m_data->SetResultMapping(1);
    // Integer division yields the layer: nodes 0 to 3 get 0, nodes 4 to 7 get 10 and nodes 8 to 11
    // get 20.
    for (int i = 0; i < 12; i++) ASSERT_TRUE(m_data->AddValue(float(10 * (i / 4))));
    // The ranges are derived from the values, so they are brought up to date after the last value
    // is added.
    m_data->UpdateRanges();
  }
  void TearDown() override
  {
    KxSetPartOwnerLink(m_previousOwner);
    KxSetPartDrawLink(m_previousDraw);
  }

  KxprutLinks m_links;
  KxPartOwnerLink* m_previousOwner = nullptr;
  KxPartDrawLink* m_previousDraw = nullptr;
  KxColorLegend* m_legend = nullptr;
  int m_frameTag = 0;
  parttest::TwoHexPart m_hex;
  KxRefPtr<KxDataPartScalarResult> m_data;
};

TEST_F(KxPartResultUpdateFixture, ScalarColorsFollowTheLegendUnlessUpToDate)
{
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetResultID(kKxprutResult);
  result->SetDataResult(m_data.get());
  m_hex.part->SetScalarResult(result.get());
  m_hex.part->UpdateScalarColors(false);
  ASSERT_EQ(12, result->GetNumResultColorIndices());
  // With this legend a colour code is the value plus 3. Node 8 lies in the top layer, so its value
  // 20 becomes 23.
  EXPECT_EQ(3 + 20, KxPartScalarResult::GetResultColorIndices(result.get())[8]);
  EXPECT_TRUE(result->IsUpToDate());

  // New values: without force the up-to-date result keeps its codes.
  m_data->SetValue(8, 50.0f);
  m_hex.part->UpdateScalarColors(false);
  EXPECT_EQ(3 + 20, KxPartScalarResult::GetResultColorIndices(result.get())[8]);
  m_hex.part->UpdateScalarColors(true);
  EXPECT_EQ(3 + 50, KxPartScalarResult::GetResultColorIndices(result.get())[8]);
}

TEST_F(KxPartResultUpdateFixture, ContourLinesComputedAndDroppedWithThePolygons)
{
  KxRefPtr<KxPartContourLines> lines(new KxPartContourLines);
  lines->SetDataResult(m_data.get());
  m_hex.part->SetContourLines(lines.get());
  // An undefined result ID computes nothing.
  m_hex.part->UpdateContourLines();
  EXPECT_EQ(0, lines->GetNumNodeLineSegments());

  // The ID leads to the scalar settings and so to the number of levels; until it is set, the
  // update has nothing to work from.
  lines->SetResultID(kKxprutResult);
  m_links.settings.SetNumContourLevels(10);  // a level every 10
  m_hex.part->UpdateContourLines();
  EXPECT_GT(lines->GetNumNodeLineSegments(), 0);

  struct Case {
    int type;
    int dataMapping;
    int expected;
  };
  // The requested type is adapted to what the data offers. Type 2 falls back to 0 for data mapping
  // 1 but to 1 for mapping 3, and type 3 becomes 1 with mapping 3, whereas types 0, 1 and 4 are
  // kept in the rows shown.
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {4, 3, 4}, {2, 1, 0}, {3, 3, 1}, {2, 3, 1}};
  for (const Case& c : cases) {
    m_links.attributes.Fringe().contourMappingType = c.type;
    m_data->SetResultMapping(c.dataMapping);
    EXPECT_EQ(c.expected, m_hex.part->GetEffectiveContourMapping())
        << c.type << "/" << c.dataMapping;
  }
  // The last case leaves mapping 3 behind, while the 12 values are node values, so mapping 1 is
  // restored before the next update.
  m_data->SetResultMapping(1);

  KxRefPtr<KxPartIFS> empty(new KxPartIFS);
  m_hex.part->SetPartIFS(empty.get());
  m_hex.part->UpdateContourLines();
  // With no polygons left, the update removes the contour lines from the part instead of keeping
  // an empty object. The local pointer still holds its own reference.
  EXPECT_EQ(nullptr, m_hex.part->GetContourLines());
}

TEST_F(KxPartResultUpdateFixture, ValueRanges)
{
  KxRefPtr<KxPartScalarResult> result(new KxPartScalarResult);
  result->SetResultID(kKxprutResult);
  result->SetDataResult(m_data.get());
  m_hex.part->SetScalarResult(result.get());
  m_links.attributes.Fringe().fringesType = 0;
  KxFloatRangeID range;
  // The range covers the three layers, 0 to 20. A result ID the part does not carry, such as the 6
  // below, makes the call fail.
  ASSERT_TRUE(m_hex.part->GetScalarValueRange(kKxprutResult, range, true, false));
  EXPECT_EQ(0.0f, range.min);
  EXPECT_EQ(20.0f, range.max);
  ASSERT_TRUE(m_hex.part->GetScalarValueRange(kKxprutResult, range, false, false));
  EXPECT_EQ(20.0f, range.max);
  EXPECT_FALSE(m_hex.part->GetScalarValueRange(KxResultID(6, 0), range, true, false));

  // Displacements of 2 made with scale 0: counted as scale 1.
  KxRefPtr<KxNodes> moved(new KxNodes);
  moved->SetNumNodes(12);
  // Each node moves by the same 2 along z, so the smallest and the largest displacement are equal.
  for (int i = 0; i < 12; i++)
    (*moved->GetCoordinates())[i] = (*m_hex.nodes->GetCoordinates())[i] + KxVector(0, 0, 2);
  KxRefPtr<KxDisplayNodes> movedDisplay(new KxDisplayNodes);
  movedDisplay->SetNodes(moved.get());
  KxRefPtr<KxDataPartDisplacements> data(new KxDataPartDisplacements);
  // The range is meant for unscaled lengths, which takes a division by the scale. As 0 cannot
  // serve as a divisor, 1 is used and the length stays 2 / 1 = 2.
  data->SetScaleFactor(0.0f);
  KxRefPtr<KxPartDisplacements> displacements(new KxPartDisplacements);
  displacements->SetDisplayNodes(movedDisplay.get());
  displacements->SetDataDisplacements(data.get());
  m_hex.part->SetDisplacements(displacements.get());
  ASSERT_TRUE(m_hex.part->GetDisplacementRange(range));
  EXPECT_FLOAT_EQ(2.0f, range.min);
  EXPECT_FLOAT_EQ(2.0f, range.max);
}

}  // namespace
