// The scalar settings of a case's results as objects: the class's descriptions and
// commands, every value reaching the result's legend and settings by its rule, the
// refusals that leave the library as it was, the enabled states, the custom legends
// dialog through a runner the test answers, and objects without a case.
#include <gtest/gtest.h>

#include <cmath>
#include <tinyxml.h>

#include "KxColorLegend.h"
#include "KxDatabase.h"
#include "KxScalarSettings.h"
#include "MqOCScalar.h"
#include "MqPOScalar.h"
#include "MqPropInfo.h"
#include "ResultSettingsFixture.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// The runner below leaves its two arguments here, so a test can compare them once the command has
// returned. Both pointers are borrowed; nothing here releases them.
KxColorLegend* g_scalarTestDialogLegend = nullptr;
KxFrameSet* g_scalarTestDialogFrameSet = nullptr;

// Takes the place of the custom legends dialog. It only records what it was given and returns at
// once, so the command finishes without anyone at the screen and the legend stays as it was.
void ScalarTestDialogRunner(KxColorLegend* legend, KxFrameSet* frameSet)
{
  g_scalarTestDialogLegend = legend;
  g_scalarTestDialogFrameSet = frameSet;
}

class ScalarSettingsTest : public apptest::ResultSettingsTest {
 protected:
  void SetUp() override
  {
    apptest::ResultSettingsTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for here
    // before the case is used.
    if (HasFatalFailure()) return;
    // The cast gives null for a missing object as well as for one of another type, so the next
    // line catches both.
    m_scalar = dynamic_cast<MqPOScalar*>(Object(1, 10));
    ASSERT_TRUE(m_scalar);
    ASSERT_EQ(256, Run("scalar select Temperature"));
  }
  // Looked up on each call instead of being kept, because tests switch legends and some replace
  // m_case by opening or creating a project.
  KxColorLegend* Legend() const { return m_case->GetColorLegend(0, KxResultID(10, -1)); }
  KxScalarSettings* Settings() const
  {
    KxResultID id(10, -1);
    return m_case->GetScalarSettings(id);
  }
  // The inner level boundaries of the legend.
  KxFloatArray Boundaries() const
  {
    KxFloatArray bounds;
    // Stops one level early: the last level's max is the end of the legend, not an inner boundary.
    // Four even levels over 0 to 10 give 2.5, 5 and 7.5; a single level gives none.
    for (int i = 0; i + 1 < Legend()->GetNumLevels(); i++)
      bounds.Add(Legend()->GetLevel(i).GetRange().max);
    return bounds;
  }
  bool HasBoundaryAt(float value) const
  {
    const KxFloatArray bounds = Boundaries();
    // Boundaries are computed floats, so they are compared with an absolute tolerance. It suits
    // the small values used here, up to about 100.
    for (int i = 0; i < bounds.GetCount(); i++)
      if (std::fabs(bounds[i] - value) < 1e-4f) return true;
    return false;
  }

  MqPOScalar* m_scalar = nullptr;
};

}  // namespace

TEST_F(ScalarSettingsTest, ClassesListTheirDescriptionsAndSchemeValues)
{
  MqObjectClass* scalars = Class(1);
  int descriptions = 0, separators = 0;
  // Both counters are ints, so the conditional yields the chosen variable itself and the increment
  // lands on it.
  for (int i = 0; i < scalars->GetNumPropInfos(); i++)
    (scalars->GetPropInfo(i)->GetKind() == MqPropInfo::kSeparator ? separators : descriptions)++;
  EXPECT_EQ(17, descriptions);
  EXPECT_EQ(5, separators);
  EXPECT_FALSE(scalars->HasRenameCommand());
  EXPECT_TRUE(scalars->GetPropInfoByID(465)->m_sKeyword.IsBlank());
  // The scheme value follows the keyword, not the place in the list.
  for (const auto& row : {std::make_pair("metal", 8), std::make_pair("redtoyellow", 10),
                          std::make_pair("blurtored", 4), std::make_pair("thermal3", 13)}) {
    int flags = 0;
    // The created value belongs to the caller, hence the delete at the end of each pass.
    MqPropVal* value = scalars->GetPropInfoByID(464)->CreateValue(true);
    ASSERT_TRUE(value->FromText(Kx(row.first), &flags)) << row.first;
    EXPECT_EQ(row.second, value->GetInt()) << row.first;
    delete value;
  }
  EXPECT_TRUE(dynamic_cast<MqPropInfoFloat*>(scalars->GetPropInfoByID(453))->m_bAutoAllowed);
  EXPECT_TRUE(dynamic_cast<MqPropInfoInt*>(scalars->GetPropInfoByID(456))->m_bPositive);
  EXPECT_EQ(MqPropInfo::kFloatRange, scalars->GetPropInfoByID(459)->GetKind());
}

TEST_F(ScalarSettingsTest, LegendValuesFollowTheirRulesAndRefusalsKeepTheLibrary)
{
  ASSERT_EQ(256, Run("scalar autorange off"));
  EXPECT_FALSE(Settings()->GetAutoFullRange());
  EXPECT_TRUE(Enabled(m_scalar, 451));
  EXPECT_FALSE(Enabled(m_scalar, 467));

  // A new range rescales the ten default levels into it.
  ASSERT_EQ(256, Run("scalar range 0 100"));
  EXPECT_EQ(KxFloatRange(0, 100), Legend()->GetRange());
  ASSERT_EQ(10, Legend()->GetNumLevels());
  // Ten levels over 0 to 100 are each 10 wide, so the first inner boundary is at 10.
  EXPECT_TRUE(HasBoundaryAt(10.0f));
  EXPECT_NE(256, Run("scalar range 5 1"));
  EXPECT_EQ(KxFloatRange(0, 100), Legend()->GetRange());

  ASSERT_EQ(256, Run("scalar levels 4"));
  EXPECT_EQ(4, Legend()->GetNumLevels());
  // The count goes to the legend alone. The settings' own contour count stays at -1, so the 4 read
  // back below cannot come from there.
  EXPECT_EQ(-1, Settings()->GetNumContourLevels());
  EXPECT_EQ("4", apptest::ResultSettingsTest::ReadBack(m_scalar, 456));
  for (const char* refused : {"scalar levels 101", "scalar levels 0"}) {
    EXPECT_NE(256, Run(refused)) << refused;
    EXPECT_EQ(4, Legend()->GetNumLevels()) << refused;
  }

  // Steps: the mode switch turns logarithmic scaling off; exactly 100 steps is the most.
  ASSERT_EQ(256, Run("scalar logscaling on"));
  EXPECT_TRUE(Legend()->IsLogarithmicMode());
  ASSERT_EQ(256, Run("scalar mode steps"));
  EXPECT_FALSE(Legend()->IsLogarithmicMode());
  EXPECT_EQ(0, m_scalar->GetLegendMode());
  // In steps mode the step size (455) is what the user gives and the level count (456) follows
  // from it, so their enabled states swap.
  EXPECT_TRUE(Enabled(m_scalar, 455));
  EXPECT_FALSE(Enabled(m_scalar, 456));
  // Asking for the mode already in force answers 257 instead of 256. Tests that don't care about
  // the difference accept both codes.
  EXPECT_EQ(257, Run("scalar mode steps"));
  ASSERT_EQ(256, Run("scalar range 0 100"));  // the log switch had moved the bounds
  ASSERT_EQ(256, Run("scalar stepsize 1"));
  EXPECT_EQ(100, Legend()->GetNumLevels());
  // Over 0 to 100 a step of 0.99 needs about 101.01 levels, more than 100, and a step of 100 spans
  // the whole range in one. Each refusal must leave the 100 levels in place.
  for (const char* refused : {"scalar stepsize 0.99", "scalar stepsize 100"}) {
    EXPECT_NE(256, Run(refused)) << refused;
    EXPECT_EQ(100, Legend()->GetNumLevels()) << refused;
  }
  ASSERT_EQ(256, Run("scalar stepsize 25"));
  // 100 divided by 25 gives four levels.
  EXPECT_EQ(4, Legend()->GetNumLevels());
  EXPECT_FLOAT_EQ(25.0f, m_scalar->GetPropVal(455)->GetFloat());

  for (const auto& row : {std::make_pair("metal", 8), std::make_pair("redtoyellow", 10)}) {
    ASSERT_EQ(256, Run(std::string("scalar legendcoloring ") + row.first));
    EXPECT_EQ(row.second, Legend()->GetColoring());
  }

  ASSERT_EQ(256, Run("scalar userscaling 2"));
  EXPECT_FLOAT_EQ(2.0f, Settings()->GetUserScaling());
  // Started at -1 so that an output the call leaves unwritten shows up. The factor 2 must arrive
  // in the second output, with the constant at zero.
  float constant = -1, first = -1;
  Legend()->GetUserScaling(&constant, &first);
  EXPECT_FLOAT_EQ(0.0f, constant);
  EXPECT_FLOAT_EQ(2.0f, first);
}

TEST_F(ScalarSettingsTest, ColouringTakesTheSchemesOutOfRangeColoursOnlyWhenTheyShow)
{
  // Out-of-range values shown as undefined keep the undefined colour above and below the
  // legend whatever the scheme; otherwise the scheme's own colours come with it.
  for (const bool undefined : {true, false}) {
    // Set before the colouring commands, because the colours above and below are checked as those
    // commands leave them.
    m_case->SetOutOfRangeUndefined(undefined);
    // The two schemes alternate across both rounds, so when the setting turns false, metal follows
    // thermal3 and its colours cannot be left over from the command just before.
    for (const auto& row : {std::make_pair("metal", 8), std::make_pair("thermal3", 13)}) {
      ASSERT_EQ(256, Run(std::string("scalar legendcoloring ") + row.first)) << row.first;
      KxColorLegend* legend = Legend();
      unsigned char above[3] = {0, 0, 0}, below[3] = {0, 0, 0};
      // The expected colours come from the legend's own scheme table, so the test holds no colour
      // values of its own.
      legend->GetSchemeAboveBelowColors(row.second, above, below);
      const unsigned char* expectAbove = undefined ? legend->GetUndefinedColor() : above;
      const unsigned char* expectBelow = undefined ? legend->GetUndefinedColor() : below;
      for (int c = 0; c < 3; c++) {
        EXPECT_EQ(expectAbove[c], legend->GetAboveColor()[c]) << row.first << " " << undefined;
        EXPECT_EQ(expectBelow[c], legend->GetBelowColor()[c]) << row.first << " " << undefined;
      }
    }
  }
  m_case->SetOutOfRangeUndefined(true);
}

TEST_F(ScalarSettingsTest, DatumPlacesLevelsAndAutoRebuildsThem)
{
  ASSERT_EQ(256, Run("scalar autorange off"));
  ASSERT_EQ(256, Run("scalar range 0 10"));
  ASSERT_EQ(256, Run("scalar levels 5"));
  // Five levels over 0 to 10 have boundaries at 2, 4, 6 and 8. Since 3 is not among them, finding
  // it later proves that the datum put it there.
  ASSERT_FALSE(HasBoundaryAt(3.0f));
  ASSERT_EQ(256, Run("scalar datum 3"));
  EXPECT_TRUE(m_scalar->IsDatumActive());
  EXPECT_TRUE(HasBoundaryAt(3.0f));
  // A new count keeps the datum on a boundary.
  ASSERT_EQ(256, Run("scalar levels 4"));
  // Four even levels would lie at 2.5, 5 and 7.5, so a boundary at 3 can only be the datum's.
  EXPECT_TRUE(HasBoundaryAt(3.0f));
  // Off: even levels over the range again.
  ASSERT_EQ(256, Run("scalar datum auto"));
  EXPECT_FALSE(m_scalar->IsDatumActive());
  EXPECT_FALSE(HasBoundaryAt(3.0f));
  EXPECT_TRUE(HasBoundaryAt(2.5f));
  // Reads the values again from the case, so the check covers more than what the command left in
  // the sheet.
  m_scalar->ReadAllValues();
  EXPECT_TRUE(dynamic_cast<MqPropValFloat*>(m_scalar->GetPropVal(453))->IsAuto());
}

TEST_F(ScalarSettingsTest, FilterContinuousAndCustomLegendSwitches)
{
  // Filtering with a range never set takes the legend range.
  const KxFloatRange legendRange = Legend()->GetRange();
  ASSERT_EQ(256, Run("scalar filtering on"));
  EXPECT_TRUE(Settings()->GetFilter());
  EXPECT_EQ(legendRange, Settings()->GetVisibleRange());
  EXPECT_TRUE(Enabled(m_scalar, 459));
  std::string out, err;
  // Equal bounds are refused too, not only inverted ones. The message is searched in both outputs
  // joined, so either stream may carry it.
  EXPECT_NE(256, Run("scalar filterrange 5 5", &out, &err));
  EXPECT_NE(std::string::npos, (out + err).find("Illegal range. Min must be less than max."));
  EXPECT_EQ(legendRange, Settings()->GetVisibleRange());
  ASSERT_EQ(256, Run("scalar filterrange 1 2"));
  EXPECT_EQ(KxFloatRange(1, 2), Settings()->GetVisibleRange());

  // The continuous legend off restores the count the "levels" value holds.
  ASSERT_EQ(256, Run("scalar levels 6"));
  ASSERT_EQ(256, Run("scalar continuouslegend on"));
  EXPECT_EQ(1, Legend()->GetLevelMode());
  EXPECT_FALSE(Enabled(m_scalar, 454));
  EXPECT_FALSE(Enabled(m_scalar, 456));
  ASSERT_EQ(256, Run("scalar continuouslegend off"));
  EXPECT_EQ(0, Legend()->GetLevelMode());
  EXPECT_EQ(6, Legend()->GetNumLevels());
  EXPECT_TRUE(Enabled(m_scalar, 456));

  // A custom legend disables the regular values; switching it off restores the case's
  // default legend.
  ASSERT_EQ(256, Run("scalar usecustomlegend on"));
  EXPECT_TRUE(Enabled(m_scalar, 469));
  EXPECT_FALSE(Enabled(m_scalar, 450));
  MqPOScalar::CustomLegendsDialogRunner previous =
      MqPOScalar::SetCustomLegendsDialogRunner(ScalarTestDialogRunner);
  // Cleared first, so a pointer left from an earlier run cannot satisfy the comparison below.
  g_scalarTestDialogLegend = nullptr;
  EXPECT_EQ(256, Run("scalar customlegenddialog"));
  // The runner is static and would outlast this test, so the previous one is put back before the
  // results are checked.
  MqPOScalar::SetCustomLegendsDialogRunner(previous);
  EXPECT_EQ(Legend(), g_scalarTestDialogLegend);
  EXPECT_EQ(static_cast<KxFrameSet*>(m_case), g_scalarTestDialogFrameSet);
  ASSERT_EQ(256, Run("scalar usecustomlegend off"));
  // Ten is the default legend's count. The six levels set earlier do not come back.
  EXPECT_EQ(10, Legend()->GetNumLevels());
  EXPECT_FALSE(Enabled(m_scalar, 469));
  EXPECT_TRUE(Enabled(m_scalar, 450));
}

TEST_F(ScalarSettingsTest, ADamagedSheetIsRefusedWhenApplied)
{
  ASSERT_EQ(256, Run("scalar autorange off"));
  ASSERT_EQ(256, Run("scalar range 0 10"));
  ASSERT_EQ(256, Run("scalar levels 5"));
  TiXmlElement entry("Object");
  ASSERT_TRUE(m_scalar->Save(&entry));
  // An out-of-range count and an inverted range, as a damaged file would hold them (the
  // range is already refused by the value).
  for (TiXmlElement* p = entry.FirstChildElement("Property"); p; p = p->NextSiblingElement()) {
    // An entry without an ID leaves this at -1 and so matches neither of the two being changed.
    int id = -1;
    p->QueryIntAttribute("ID", &id);
    if (id == 456) p->SetAttribute("Value", "5000");
    if (id == 451) p->SetAttribute("Value", "9 1");
  }
  ASSERT_TRUE(m_scalar->Load(&entry));
  // Loading takes the 5000 as it stands, so the refusal checked below has to come from applying
  // the values.
  ASSERT_EQ(5000, m_scalar->GetPropVal(456)->GetInt());
  m_scalar->ApplyAllValues();
  EXPECT_EQ(5, Legend()->GetNumLevels());
  EXPECT_EQ(KxFloatRange(0, 10), Legend()->GetRange());
}

TEST_F(ScalarSettingsTest, AReopenedWorkspaceGivesTheSameLegendAndFactors)
{
  for (const char* line :
       {"scalar autorange off", "scalar range 0 20", "scalar levels 4",
        "scalar legendcoloring metal", "scalar filtering on", "vector select Velocity",
        "vector mode absolute", "vector scaleabsolute 2.5", "displacement select Displacement",
        "displacement scale absolute 4"}) {
    const int code = Run(line);
    ASSERT_TRUE(code == 256 || code == 257) << line << ": " << code;
  }
  const std::string file = m_folder.File("settings.jxp");
  std::string out, err;
  ASSERT_EQ(256, Run("project saveas " + file, &out, &err)) << out << err;
  ASSERT_EQ(256, Run("project open " + file, &out, &err)) << out << err;
  // Opening the project replaces the case, so the pointer is fetched again before Legend() or
  // Settings() goes through it.
  m_case = MqGetActiveViewCase();
  ASSERT_TRUE(m_case);
  ASSERT_TRUE(Legend() && Settings());
  EXPECT_EQ(KxFloatRange(0, 20), Legend()->GetRange());
  EXPECT_EQ(4, Legend()->GetNumLevels());
  EXPECT_EQ(8, Legend()->GetColoring());
  EXPECT_FALSE(Settings()->GetAutoFullRange());
  EXPECT_TRUE(Settings()->GetFilter());
  EXPECT_FLOAT_EQ(4.0f, m_case->GetDatabase()->GetDisplacementScaleFactor(15));
}

TEST(ScalarSettingsWithoutCase, ApplyAndReadFailWithoutFlags)
{
  for (int type : {1, 2, 4}) {
    MqObjectClass* objects = MqCreateObjectClass(type, nullptr, nullptr);
    ASSERT_TRUE(objects) << type;
    int at = -1;
    MqPropertiesObject* object = objects->AddCreatePropertiesObject(10, &at);
    ASSERT_TRUE(object) << type;
    for (int i = 0; i < object->GetNumValues(); i++) {
      if (!object->GetValue(i)) continue;
      // The starting value of -1 tells an output set to zero from one never touched: a failing
      // apply must still clear both.
      int errors = -1, updates = -1, flags = -1;
      EXPECT_FALSE(object->ApplyValue(i, &errors, &updates)) << type << " " << i;
      EXPECT_EQ(0, errors);
      EXPECT_EQ(0, updates);
      EXPECT_FALSE(object->ReadValue(i, &flags)) << type << " " << i;
    }
    // The class is reference counted, so it is released and not deleted.
    KxRefCountClass::Release(objects);
  }
}

// A field of one value, positive, zero or negative, is shown by a narrow band around the
// value: never a range to twice it, to half of it or to 1.
TEST_F(ScalarSettingsTest, AConstantFieldsLegendIsANarrowBandAroundItsValue)
{
  for (float value : {1423.15f, 0.0f, -7.5f}) {
    // Adds the value of the current pass to every failure message inside the loop.
    SCOPED_TRACE(value);
    ASSERT_TRUE(apptest::WriteText(m_folder.File("constant.kxf"),
                                   apptest::OneValueQuadKxF(std::to_string(value))));
    // Each pass writes the same file name, so a new project is started before the database is
    // added again.
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("constant.kxf")));
    ASSERT_EQ(256, Run("case database constant.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
    const int code = Run("result fringes Temperature");
    ASSERT_TRUE(code == 256 || code == 257) << code;
    const KxFloatRange range = Legend()->GetRange();
    // The allowance is a ten-thousandth of the value, about 0.14 for 1423.15 and 0.00075 for -7.5.
    // Zero would give no allowance at all, so it gets a fixed one.
    const float slack = value == 0.0f ? 1e-5f : std::fabs(value) * 1e-4f;
    // Strictly less: the band must have some width even though the field has a single value.
    EXPECT_LT(range.min, range.max);
    EXPECT_LE(range.min, value);
    EXPECT_GE(range.max, value);
    EXPECT_GT(range.min, value - slack);
    EXPECT_LT(range.max, value + slack);
  }
}
