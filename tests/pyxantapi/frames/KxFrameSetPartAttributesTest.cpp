// The frame set's part-attribute records: following the parts of frame 0 while keeping
// the user's values, the range operations on one property, and the fringe state.
#include <gtest/gtest.h>

#include <vector>

#include "FrameSetTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPropertyValue.h"

using fstest::SetKeyedFrame;

namespace {

// Counts the hook and paints new records blue, as an application's case might.
class KxfspHookedFrameSet : public KxFrameSet {
 public:
  void InitPartAttributes(KxFrameSetPartAttributes* attributes) override
  {
    hookCalls++;
    const unsigned char blue[3] = {0, 0, 200};
    attributes->SetColor(KX_PC_PA_CONTOUR_SINGLE_COLOR, blue);
  }
  int hookCalls = 0;

 protected:
  ~KxfspHookedFrameSet() override = default;
};

std::vector<KxFrameSetPartAttributes*> kxfsp_Records(const KxFrameSet& fs)
{
  std::vector<KxFrameSetPartAttributes*> records;
  for (int i = 0; i < fs.GetNumPartAttributes(); i++) records.push_back(fs.GetPartAttributes(i));
  return records;
}

int kxfsp_PartID(const KxFrameSet& fs, int i)
{
  int part = -9;
  fs.GetPartAttributes(i)->GetPartIDs(&part, nullptr);
  return part;
}

}  // namespace

TEST(KxFrameSetParts, UnchangedPartsKeepTheirRecordObjects)
{
  KxRefPtr<KxfspHookedFrameSet> fs(new KxfspHookedFrameSet);
  SetKeyedFrame(*fs, {{1, 10, 1}, {1, 11, 1}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  EXPECT_EQ(2, fs->hookCalls);
  EXPECT_EQ(10, kxfsp_PartID(*fs, 0));
  EXPECT_EQ(11, kxfsp_PartID(*fs, 1));
  std::vector<KxFrameSetPartAttributes*> before = kxfsp_Records(*fs);
  SetKeyedFrame(*fs, {{1, 10, 1}, {1, 11, 1}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  EXPECT_EQ(before, kxfsp_Records(*fs));
  EXPECT_EQ(2, fs->hookCalls);
}

TEST(KxFrameSetParts, SurvivingPartsKeepValuesAtNewIndicesAndNewPartsGetDefaults)
{
  KxRefPtr<KxfspHookedFrameSet> fs(new KxfspHookedFrameSet);
  SetKeyedFrame(*fs, {{1, 10, 1}, {1, 11, 1}, {1, 12, 1}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  fs->GetPartAttributes(2)->SetInt(KX_PI_PA_DRAW_STYLE, 4);
  fs->GetPartAttributes(2)->SetBool(KX_PB_PA_VISIBLE, false);
  fs->hookCalls = 0;

  // Part 11 goes, 13 comes in between, 12 moves to index 0.
  SetKeyedFrame(*fs, {{1, 12, 1}, {1, 13, 1}, {1, 10, 1}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  ASSERT_EQ(3, fs->GetNumPartAttributes());
  EXPECT_EQ(12, kxfsp_PartID(*fs, 0));
  EXPECT_EQ(4, fs->GetPartAttributes(0)->GetDrawStyle());
  EXPECT_FALSE(fs->GetPartAttributes(0)->IsVisible());
  EXPECT_EQ(13, kxfsp_PartID(*fs, 1));
  EXPECT_EQ(1, fs->hookCalls);  // only the new part
  // Defaults of its index: the colour table's entry 1, green.
  const float* diffuse = fs->GetPartAttributes(1)->GetFrontDiffuse();
  EXPECT_FLOAT_EQ(0.0f, diffuse[0]);
  EXPECT_FLOAT_EQ(1.0f, diffuse[1]);
  EXPECT_EQ(fs.get(), fs->GetPartAttributes(1)->GetFrameSet());
}

TEST(KxFrameSetParts, KeyMatchingRules)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  SetKeyedFrame(*fs, {{1, 10, 1}, {1, 10, 2}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  fs->GetPartAttributes(1)->SetInt(KX_PI_PA_LINE_WIDTH, 5);

  const struct {
    int partID, modelID, index;
  } cases[] = {{10, 2, 1}, {10, 1, 0}, {-1, 2, 1}, {-1, -1, 0}, {10, 3, -1}, {11, 1, -1}};
  for (const auto& c : cases) {
    KxIntQuad key;
    key.b = c.partID;
    key.d = c.modelID;
    EXPECT_EQ(c.index, fs->FindPartAttributesIndex(key)) << c.partID << " " << c.modelID;
  }
  // Two parts with the same identity both copy the first matching record.
  SetKeyedFrame(*fs, {{1, 10, 2}, {1, 10, 2}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  EXPECT_EQ(5, fs->GetPartAttributes(0)->Display().lineWidth);
  EXPECT_EQ(5, fs->GetPartAttributes(1)->Display().lineWidth);
}

// Whichever allocation fails, the update either completes or leaves every old record
// (object and values) where it was: the user's settings are never lost.
TEST(KxFrameSetParts, FailedUpdateKeepsTheOldRecords)
{
  fstest::QuietAllocFailures quiet;
  bool sawFailure = false, sawSuccess = false;
  for (int n = 1; n <= 60 && !sawSuccess; n++) {
    SCOPED_TRACE(n);
    KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
    SetKeyedFrame(*fs, {{1, 10, 1}});
    ASSERT_TRUE(fs->UpdatePartAttributes());
    fs->GetPartAttributes(0)->SetInt(KX_PI_PA_DRAW_STYLE, 3);
    KxFrameSetPartAttributes* old = fs->GetPartAttributes(0);
    SetKeyedFrame(*fs, {{1, 12, 1}, {1, 11, 1}, {1, 10, 1}, {1, 13, 1}, {1, 14, 1}});

    KxSetAllocationFailure(n);
    bool ok = fs->UpdatePartAttributes();
    bool struck = KxSetAllocationFailure(0) == 0;
    if (ok) {
      ASSERT_EQ(5, fs->GetNumPartAttributes());
      KxFrameSetPartAttributes* moved = fs->GetPartAttributes(2);
      // A failed record allocation leaves an empty slot; a present one kept the value.
      if (moved) EXPECT_EQ(3, moved->GetDrawStyle());
      sawSuccess = !struck;
    } else {
      sawFailure = true;
      EXPECT_TRUE(struck);
      EXPECT_EQ(1002, fs->GetErrorCode());
      ASSERT_GE(fs->GetNumPartAttributes(), 1);
      EXPECT_EQ(old, fs->GetPartAttributes(0));
      EXPECT_EQ(3, old->GetDrawStyle());
    }
  }
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(sawSuccess);
}

TEST(KxFrameSetParts, NoFramesMeansNoRecordsAndAnEmptyFirstFrameFails)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumPartAttributes(2));
  EXPECT_TRUE(fs->UpdatePartAttributes());
  EXPECT_EQ(0, fs->GetNumPartAttributes());
  ASSERT_TRUE(fs->SetNumFrames(1));
  EXPECT_FALSE(fs->UpdatePartAttributes());
  // An empty part slot still gets a record (defaults and the hook).
  fs->SetNumFrames(0);
  SetKeyedFrame(*fs, {{1, 10, 1}, {0, -2, 0}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  ASSERT_EQ(2, fs->GetNumPartAttributes());
  EXPECT_EQ(-1, kxfsp_PartID(*fs, 1));
}

TEST(KxFrameSetParts, RangeOperationsOnOneProperty)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumPartAttributes(3));
  bool visible = false;
  ASSERT_TRUE(fs->GetPartAttributesBool(KX_PB_PA_VISIBLE, &visible, 0, -1));
  EXPECT_TRUE(visible);
  EXPECT_FALSE(fs->SetPartAttributesInt(KX_PI_PA_DRAW_STYLE, 0, 0, -1));  // all hold it
  EXPECT_TRUE(fs->SetPartAttributesBool(KX_PB_PA_VISIBLE, false, 1, 1));
  visible = true;
  EXPECT_FALSE(fs->GetPartAttributesBool(KX_PB_PA_VISIBLE, &visible, 0, 2));  // they disagree
  EXPECT_TRUE(visible);                                                       // untouched
  EXPECT_TRUE(fs->GetPartAttributesBool(KX_PB_PA_VISIBLE, &visible, 1, 1));
  EXPECT_FALSE(visible);
  const unsigned char grey[3] = {9, 8, 7};
  EXPECT_TRUE(fs->SetPartAttributesColor(KX_PC_PA_CONTOUR_SINGLE_COLOR, grey, 0, -1));
  unsigned char out[3] = {0, 0, 0};
  ASSERT_TRUE(fs->GetPartAttributesColor(KX_PC_PA_CONTOUR_SINGLE_COLOR, out, 0, -1));
  EXPECT_EQ(8, out[1]);
  float shrink = 0;
  ASSERT_TRUE(fs->GetPartAttributesFloat(KX_PF_PA_SHRINK_FACTOR, &shrink, 0, -1));
  EXPECT_FLOAT_EQ(0.3f, shrink);
  EXPECT_FALSE(fs->GetPartAttributesInt(99999, nullptr, 0, -1));  // not a part property

  KxRefPtr<KxFrameSet> empty(KxFrameSet::Create());
  EXPECT_FALSE(empty->SetPartAttributesBool(KX_PB_PA_VISIBLE, false, 0, -1));
  EXPECT_FALSE(empty->GetPartAttributesBool(KX_PB_PA_VISIBLE, &visible, 0, -1));
}

TEST(KxFrameSetParts, PartAttributeIDsOverARange)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  SetKeyedFrame(*fs, {{1, 10, 1}, {1, 11, 2}, {1, 12, 3}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  KxIntArray parts, models;
  EXPECT_FALSE(fs->GetPartAttributeIDs(2, 1, &parts, &models));
  EXPECT_FALSE(fs->GetPartAttributeIDs(0, 3, &parts, &models));
  ASSERT_TRUE(fs->GetPartAttributeIDs(-5, -1, &parts, &models));
  ASSERT_EQ(3, parts.GetCount());
  EXPECT_EQ(12, parts[2]);
  EXPECT_EQ(3, models[2]);
  ASSERT_TRUE(fs->GetPartAttributeIDs(1, 1, &parts, nullptr));
  ASSERT_EQ(1, parts.GetCount());
  EXPECT_EQ(11, parts[0]);

  KxPartKeyList keys;
  keys.partIDs.Add(12);
  keys.modelIDs.Add(3);
  keys.partIDs.Add(99);
  keys.modelIDs.Add(1);
  KxFrameSetPartAttributesArray found;
  EXPECT_EQ(1, fs->GetPartAttributesArray(&keys, &found));
  EXPECT_EQ(fs->GetPartAttributes(2), found.GetAt(0));
  EXPECT_EQ(3, fs->GetPartAttributesArray(nullptr, &found));
}

TEST(KxFrameSetParts, FringeMappingState)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  EXPECT_EQ(2, fs->GetFringeMappingState());  // no records
  ASSERT_TRUE(fs->SetNumPartAttributes(2));
  KxFrameGenerator* generator = fs->GetFrameGenerator();
  const struct {
    int type0;
    bool fringes0;
    int colorSource;
    int fringeResult;
    int state;
  } cases[] = {
      {2, false, 2, -1, 1},  // item colours win even with fringes off
      {0, false, 2, 5, 2},   // fringes off everywhere
      {0, true, 2, -1, 0},   // a result fringe
      {1, true, 2, -1, 0},   // node-averaged
      {4, true, 2, 5, 2},    // none
      {3, true, 0, 5, 1},    // auto with an item-colour source
      {3, true, 2, 5, 0},    // auto without one, with a fringe result
      {3, true, 2, -1, 2},   // auto without either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type0);
    KxFrameSetPartAttributes* record = fs->GetPartAttributes(0);
    record->SetInt(KX_PI_PA_FRINGES_TYPE, c.type0);
    record->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, c.fringes0);
    generator->SetItemColorSource(c.colorSource);
    generator->SetFringeResultID(KxResultID(c.fringeResult, 0));
    EXPECT_EQ(c.state, fs->GetFringeMappingState());
  }
}

TEST(KxFrameSetParts, ValueChangesReachTheFrameSet)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumPartAttributes(1));
  unsigned int stamp = fs->GetChangeStamp();
  EXPECT_FALSE(fs->GetPartAttributes(0)->SetVisible(true));  // unchanged: nothing told
  EXPECT_EQ(stamp, fs->GetChangeStamp());
  EXPECT_TRUE(fs->GetPartAttributes(0)->SetVisible(false));
  EXPECT_NE(stamp, fs->GetChangeStamp());
  EXPECT_TRUE(fs->IsPartVisibilityChanged());
}

// A model file's own attributes for a part win over the defaults of its index; a part
// without them gets the defaults with its IDs.
TEST(KxFrameSetParts, NewPartsTakeTheAttributesTheirPartInfoCarries)
{
  KxDatabase database;
  auto* geometry = new KxDataFEMGeometryInfo();
  auto* info = new KxDataFEMPartInfo();
  info->m_iID = 11;
  info->m_sName = u"Door";
  auto* stored = new KxFrameSetPartAttributes;
  stored->SetPartIDs(11, 1);
  stored->SetInt(KX_PI_PA_DRAW_STYLE, 3);
  info->SetPartAttributes(stored);
  ASSERT_GE(geometry->m_apPartInfo.Add(info), 0);
  ASSERT_GE(database.GetMetaData()->m_apFEMGeometryInfo.Add(geometry), 0);

  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  fs->SetDatabase(&database);
  SetKeyedFrame(*fs, {{1, 10, 1}, {1, 11, 1}});
  ASSERT_TRUE(fs->UpdatePartAttributes());
  EXPECT_EQ(0, fs->GetPartAttributes(0)->GetDrawStyle());
  EXPECT_EQ(10, kxfsp_PartID(*fs, 0));
  EXPECT_EQ(3, fs->GetPartAttributes(1)->GetDrawStyle());
  EXPECT_EQ(11, kxfsp_PartID(*fs, 1));
}
