// What a generation leaves in the legends and result settings: descriptions by role and
// unit, the set and user-property legends, item colours, the settings of every result on
// show, and the upkeep of the selection against the metadata.
#include <gtest/gtest.h>

#include "FrameGeneratorTestSupport.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxIsoVolumeManager.h"
#include "KxPart.h"
#include "KxPartItemColors.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"

namespace {

// The tests set result IDs on the generator, its cut planes and its iso volumes, run it, and read
// back the legends and settings that the frame set then holds. Legends are looked up by kind and
// result ID: kind 0 holds the scalar legends under their result, kind 1 the item colour legend
// under an unset ID. Later tests call EnsureResultSettings, ValidateSettings or
// VerifyLoadReferencedData directly, without building frames through Generate.
class KxFrameGeneratorLegendsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_database = m_session.Open();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use these
    // pointers unchecked.
    ASSERT_NE(nullptr, m_database);
    m_frameSet = m_session.AddFrameSet(m_database);
    ASSERT_NE(nullptr, m_frameSet);
    m_generator = m_frameSet->GetFrameGenerator();
    m_generator->SetFringeResultID(kFgTemperature);
    // Source 2 means no item colours; a test that wants set or property colours picks source 0 or
    // 1 itself.
    m_generator->SetItemColorSource(2);
  }
  void Generate()
  {
    // A failing ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
  }
  KxColorLegend* Legend(int kind, const KxResultID& id) const
  {
    return m_frameSet->GetColorLegendHandler()->Find(kind, id);
  }
  std::string Description(const KxResultID& id) const
  {
    const KxColorLegend* legend = Legend(0, id);
    // The placeholder turns a missing legend into a readable mismatch instead of a null access.
    return legend ? FgText(legend->GetDescription()) : std::string("<none>");
  }

  FgSession m_session;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
  KxFrameGenerator* m_generator = nullptr;
};

TEST_F(KxFrameGeneratorLegendsTest, ScalarLegendDescriptionsByRoleAndUnit)
{
  m_generator->SetContourResultID(kFgTemperature);
  const int cut = m_frameSet->GetCutPlaneManager()->Add(-1);
  // Add reports failure with a negative index, which must not reach GetDefinition.
  ASSERT_GE(cut, 0);
  m_frameSet->GetCutPlaneManager()->GetDefinition(cut)->SetContourResultID(kFgPressure);
  const int volume = m_frameSet->GetIsoVolumeManager()->Add(-1);
  ASSERT_GE(volume, 0);
  m_frameSet->GetIsoVolumeManager()->GetDefinition(volume)->SetMapScalarResultID(kFgThickness);
  Generate();
  // The fringe result also drawn as contours keeps the fringe prefix.
  EXPECT_EQ("Frin [2]\nK", Description(kFgTemperature));
  // The text is the role, the result number in brackets, and the unit on a second line: pressure
  // as cut plane contour gives "Cut Cont", 3 and Pa.
  EXPECT_EQ("Cut Cont [3]\nPa", Description(kFgPressure));
  EXPECT_EQ("IsoVol Map [4]\nmm", Description(kFgThickness));

  // A description the user wrote stays; a result no longer shown keeps its legend with
  // its cached colours dropped.
  KxColorLegend* thickness = Legend(0, kFgThickness);
  // Without this the next run would be free to write its own text over the user's. Thickness stays
  // mapped on the iso volume, so its legend does go through that run.
  thickness->SetAutoDescription(false);
  thickness->SetDescription(KxString(u"mine"));
  // An unset ID takes the contour off the plane. Nothing else shows pressure here, so its legend
  // falls out of use.
  m_frameSet->GetCutPlaneManager()->GetDefinition(cut)->SetContourResultID(KxResultID());
  Generate();
  EXPECT_EQ("mine", Description(kFgThickness));
  KxColorLegend* pressure = Legend(0, kFgPressure);
  ASSERT_NE(nullptr, pressure);
  EXPECT_TRUE(pressure->HasNoColorTables());
  EXPECT_TRUE(pressure->GetNeedsUpdate());
}

TEST_F(KxFrameGeneratorLegendsTest, ItemColourLegendsAndPartCodes)
{
  m_generator->SetItemColorSource(0);
  Generate();
  const KxColorLegend* sets = Legend(1, KxResultID());
  ASSERT_NE(nullptr, sets);
  EXPECT_EQ("Sets", FgText(sets->GetDescription()));
  ASSERT_EQ(2, sets->GetNumLevels());
  EXPECT_EQ(1, sets->GetLevel(0).GetLevelID());
  EXPECT_EQ("Left solid", FgText(sets->GetLevel(0).GetName()));
  EXPECT_EQ(2, sets->GetLevel(1).GetLevelID());
  // Every part of every frame carries codes; the solids' set colours its first element.
  for (int f = 0; f < m_frameSet->GetNumFrames(); f++) {
    const KxPart* solids = m_frameSet->GetFrame(f)->GetPart(0);
    ASSERT_NE(nullptr, solids->GetItemColors());
    ASSERT_GE(solids->GetItemColors()->GetNumElementColorIndices(), 2);
    // Set 1 holds only the left solid, so element 0 gets the code of level 0, which is 3, and
    // element 1, in neither set, gets 0.
    EXPECT_EQ(3, solids->GetItemColors()->GetElementColorIndices()[0]);
    EXPECT_EQ(0, solids->GetItemColors()->GetElementColorIndices()[1]);
  }

  // User property 0 of the solids holds 7 and 8: one level each, in value order.
  m_generator->SetItemColorSource(1);
  // The source ID names the user property to colour by, here property 0, and goes with source 1.
  m_generator->SetItemColorSourceID(0);
  Generate();
  // Fetched again under the same key: the property legend now stands where the set legend was.
  const KxColorLegend* user = Legend(1, KxResultID());
  ASSERT_EQ(2, user->GetNumLevels());
  EXPECT_EQ(7, user->GetLevel(0).GetLevelID());
  EXPECT_EQ(8, user->GetLevel(1).GetLevelID());
  // Element 1 has the value 8, which is level 1, so its code is 4, one above the 3 of level 0.
  EXPECT_EQ(4, m_frameSet->GetFrame(0)->GetPart(0)->GetItemColors()->GetElementColorIndices()[1]);

  // Source 2 removes the item colours of every part.
  m_generator->SetItemColorSource(2);
  Generate();
  for (int p = 0; p < m_frameSet->GetFrame(0)->GetNumParts(); p++)
    EXPECT_EQ(nullptr, m_frameSet->GetFrame(0)->GetPart(p)->GetItemColors());
}

TEST_F(KxFrameGeneratorLegendsTest, EverySettingOnShowOnce)
{
  const int cut = m_frameSet->GetCutPlaneManager()->Add(-1);
  // Temperature is now both the fringe and the plane's map, yet it must get one settings object,
  // not two.
  m_frameSet->GetCutPlaneManager()->GetDefinition(cut)->SetMapScalarResultID(kFgTemperature);
  Generate();
  EXPECT_EQ(1, m_frameSet->GetNumScalarSettings());
  // An element result gets scalar and vector settings.
  m_generator->SetElementResultID(kFgPressure);
  ASSERT_TRUE(m_generator->EnsureResultSettings());
  EXPECT_EQ(2, m_frameSet->GetNumScalarSettings());
  KxResultID fringe;
  // The ID goes in unset and comes back filled with the result whose settings were found, here the
  // fringe.
  ASSERT_NE(nullptr, m_frameSet->GetScalarSettings(fringe));
  EXPECT_EQ(kFgTemperature, fringe);
  EXPECT_NE(nullptr, m_frameSet->GetVectorSettings(kFgPressure));
  EXPECT_GE(m_session.m_info.CountContaining("Creating scalar settings and setting full range"), 1);
  // The new settings took the result's full range at once.
  const KxFloatRange range = Legend(0, kFgTemperature)->GetRange();
  KxFloatRangeID full;
  ASSERT_TRUE(m_frameSet->GetScalarResultRange(kFgTemperature, &full));
  EXPECT_EQ(full.min, range.min);
  EXPECT_EQ(full.max, range.max);
}

TEST_F(KxFrameGeneratorLegendsTest, SelectionFollowsTheMetadata)
{
  // State 7 does not exist in the fixture: validation drops it and keeps the others in order, so
  // 1, 7, 3 becomes 1, 3.
  m_generator->SetStateIDs(KxIntArray(1, 7, 3));
  m_generator->SetFringeResultID(KxResultID(99, -1));
  m_generator->SetElementResultID(KxResultID(98, -1));
  m_generator->SetFEMModelID(42);
  ASSERT_TRUE(m_generator->ValidateSettings());
  EXPECT_EQ(KxIntArray(1, 3), m_generator->GetStateIDs());
  // An unknown fringe result is unset, whereas the unknown model 42 is replaced by the model that
  // exists.
  EXPECT_EQ(KxResultID(), m_generator->GetFringeResultID());
  EXPECT_EQ(1, m_generator->GetElementResultIDs().GetCount());
  EXPECT_EQ(KxIntArray(kFgModel), m_generator->GetFEMModelIDs());
  m_generator->SetStateIDs(KxIntArray(7));
  ASSERT_TRUE(m_generator->ValidateSettings());
  // When no selected state survives, the selection falls back to state 1 and is not left empty.
  EXPECT_EQ(KxIntArray(1), m_generator->GetStateIDs());
}

TEST_F(KxFrameGeneratorLegendsTest, DryRunChecksStatesAndModels)
{
  ASSERT_TRUE(m_generator->VerifyLoadReferencedData()) << PxfemRootMessage(*m_generator);
  KxResultID fringe;
  EXPECT_NE(nullptr, m_frameSet->GetScalarSettings(fringe));
  // The dry run creates the scalar settings but must not build frames.
  EXPECT_EQ(0, m_frameSet->GetNumFrames());

  m_generator->SetFEMModelID(42);
  EXPECT_FALSE(m_generator->VerifyLoadReferencedData());
  EXPECT_EQ(1006, m_generator->GetErrorCode(true));

  // Created on its own and never added to a session's database, so both calls have nothing to
  // check against and must return false.
  KxRefPtr<KxFrameSet> orphan(KxFrameSet::Create(9));
  ASSERT_NE(nullptr, orphan.get());
  EXPECT_FALSE(orphan->GetFrameGenerator()->VerifyLoadReferencedData());
  EXPECT_FALSE(orphan->GetFrameGenerator()->ValidateSettings());
}

}  // namespace
