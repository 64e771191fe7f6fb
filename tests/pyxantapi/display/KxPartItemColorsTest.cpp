// Item colour codes of a display part from set membership or an element user property,
// and the paged array that holds them for parts without elements.
#include "KxPartItemColors.h"

#include <gtest/gtest.h>

#include <vector>

#include "KxColorLegend.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxPagedArray.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

// Answers the generator's set selection for the parts under test.
class KxpictLink : public KxPartOwnerLink {
 public:
  KxFrameSet* GetFrameSet(const KxFrame*) const override { return nullptr; }
  KxDataState* GetDataState(const KxFrame*) const override { return nullptr; }
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int, int) const override
  {
    return nullptr;
  }
  void GetSetSelection(KxFrameSet*, int* setMode, KxIntArray* setIDs) const override
  {
    *setMode = mode;
    *setIDs = ids;
  }
  int mode = 0;
  KxIntArray ids;
};

class KxPartItemColorsFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_link);
    m_hex = parttest::MakeTwoHexPart();
    m_hex.part->SetPartID(KxIntQuad(KxIntCoord2D(1, 7), 0, 0));
    m_legend.SetLegendType(KxColorLegend::TYPE_SETS);
  }
  void TearDown() override { KxSetPartOwnerLink(m_previous); }

  // An element set of this part (geometry 1, part 7) unless another part is named.
  void AddSet(int id, const std::vector<int>& elements, int partID = 7)
  {
    KxDataSet* set = new KxDataSet;
    set->SetID(id);
    set->SetItemType(4);
    for (int e : elements)
      ASSERT_TRUE(set->Add(KxPartItem(KxIntQuad(KxIntCoord2D(1, partID), -1, -1), e, 255)));
    ASSERT_GE(m_db.GetDataSetManager()->AddSet(set), 0);
  }
  void SetLevelIDs(const std::vector<int>& ids)
  {
    ASSERT_TRUE(m_legend.SetNumLevels(int(ids.size()), false));
    for (size_t i = 0; i < ids.size(); i++) m_legend.GetLevel(int(i)).SetLevelID(ids[i]);
  }
  // Codes of element 0 and 1 after a computation in the given mode.
  std::vector<int> Codes(int mode, int property = -1)
  {
    KxRefPtr<KxPartItemColors> colors(new KxPartItemColors);
    colors->SetColorMode(mode);
    colors->SetPropertyIndex(property);
    EXPECT_TRUE(colors->ComputeItemColorIndices(*m_hex.part, m_legend, &m_db));
    std::vector<int> out;
    if (!colors->GetElementColorIndices()) return out;
    for (int e = 0; e < colors->GetNumElementColorIndices(); e++)
      out.push_back(colors->GetElementColorIndices()[e]);
    // Every polygon takes its element's code.
    for (int p = 0; p < colors->GetNumPolygonColorIndices(); p++)
      EXPECT_EQ(out[size_t(m_hex.ifs->GetPolygonElement(p))], colors->GetPolygonColorIndices()[p]);
    return out;
  }

  KxpictLink m_link;
  KxPartOwnerLink* m_previous = nullptr;
  parttest::TwoHexPart m_hex;
  KxColorLegend m_legend;
  KxDatabase m_db;
};

TEST_F(KxPartItemColorsFixture, FirstSetInManagerOrderDecides)
{
  // Element 0 is in sets 7 and 3 (7 comes first in the manager), element 1 only in set 9,
  // which is no level; set 4 holds items of another part.
  AddSet(7, {0});
  AddSet(3, {0});
  AddSet(9, {1});
  AddSet(4, {1}, 8);
  SetLevelIDs({3, 7, 4});
  EXPECT_EQ(std::vector<int>({3 + 1, 0}), Codes(0));

  // Only the visible set 3 counts.
  m_link.mode = 1;
  m_link.ids = KxIntArray(3);
  EXPECT_EQ(std::vector<int>({3 + 0, 0}), Codes(0));
  // Everything but set 7.
  m_link.mode = 2;
  m_link.ids = KxIntArray(7);
  EXPECT_EQ(std::vector<int>({3 + 0, 0}), Codes(0));
}

TEST_F(KxPartItemColorsFixture, UserPropertyLevels)
{
  KxIntArray values(12, 5);
  ASSERT_TRUE(m_hex.elements->AddUserPropertyArray(values));
  SetLevelIDs({10, 12});
  EXPECT_EQ(std::vector<int>({4, 0}), Codes(1, 0));
  // A property the elements do not carry: nothing computed, no failure.
  EXPECT_TRUE(Codes(1, 2).empty());
}

TEST_F(KxPartItemColorsFixture, PartsWithoutElementsUseTheSetItemIndices)
{
  AddSet(2, {1});
  SetLevelIDs({2});
  m_hex.femPart->SetElements(nullptr);
  KxRefPtr<KxPartItemColors> colors(new KxPartItemColors);
  colors->SetColorMode(0);
  ASSERT_TRUE(colors->ComputeItemColorIndices(*m_hex.part, m_legend, &m_db));
  EXPECT_EQ(nullptr, colors->GetElementColorIndices());
  ASSERT_EQ(m_hex.ifs->GetNumPolygons(), colors->GetNumPolygonColorIndices());
  for (int p = 0; p < colors->GetNumPolygonColorIndices(); p++)
    EXPECT_EQ(m_hex.ifs->GetPolygonElement(p) == 1 ? 3 : 0, colors->GetPolygonColorIndices()[p]);

  // A part without polygons allocates nothing.
  KxRefPtr<KxPartIFS> empty(new KxPartIFS);
  m_hex.part->SetPartIFS(empty.get());
  KxRefPtr<KxPartItemColors> none(new KxPartItemColors);
  none->SetColorMode(0);
  EXPECT_TRUE(none->ComputeItemColorIndices(*m_hex.part, m_legend, &m_db));
  EXPECT_EQ(nullptr, none->GetPolygonColorIndices());
}

TEST(KxPagedArray, PagesAppearOnFirstWrite)
{
  KxPagedArray a(4, 9);
  EXPECT_EQ(9, a.Get(100));
  EXPECT_EQ(9, a.Get(-1));
  EXPECT_FALSE(a.Set(-1, 1));
  ASSERT_TRUE(a.Set(10, 5));
  EXPECT_EQ(5, a.Get(10));
  EXPECT_EQ(9, a.Get(11));
  EXPECT_EQ(9, a.Get(3));
  ASSERT_TRUE(a.Set(4000, 6));
  EXPECT_EQ(6, a.Get(4000));
  EXPECT_EQ(5, a.Get(10));
  a.Release();
  EXPECT_EQ(9, a.Get(10));
  EXPECT_EQ(0, a.GetNumPages());
}

}  // namespace
