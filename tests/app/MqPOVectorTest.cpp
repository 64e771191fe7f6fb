// The vector settings of a case's results as objects: the class's keywords, the scaling
// switch keeping the effective factor, the factors, filter and clamp with their range
// fill-in, refused values reported as errors, the rest of the arrow values and their
// read-back, and the enabled states.
#include <gtest/gtest.h>

#include <string>

#include "KxVectorSettings.h"
#include "MqPOVector.h"
#include "MqPropInfo.h"
#include "ResultSettingsFixture.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// Sends vector commands to the application and compares what comes back in up to three places: the
// result code, the KxVectorSettings of the case, and the value held by the property sheet. The
// setup picks the sheet of result 13 and then selects Velocity, and Settings() looks up that same
// result number, so a command and its check meet on one set of settings. Steps within a test build
// on each other, because a mode set by one command decides which values the next ones find enabled
// or filled in.
class VectorSettingsTest : public apptest::ResultSettingsTest {
 protected:
  void SetUp() override
  {
    apptest::ResultSettingsTest::SetUp();
    // A failed ASSERT in the base setup returns from that function alone, so without this check
    // the lookup below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    m_vector = dynamic_cast<MqPOVector*>(Object(2, 13));
    ASSERT_TRUE(m_vector);
    const int code = Run("vector select Velocity");
    ASSERT_TRUE(code == 256 || code == 257) << code;
  }
  // Asks the case anew on each call, so no pointer is kept across a command.
  KxVectorSettings* Settings() const { return m_case->GetVectorSettings(KxResultID(13, -1)); }

  MqPOVector* m_vector = nullptr;
};

}  // namespace

TEST_F(VectorSettingsTest, KeywordsSelectTheLibraryNumbers)
{
  MqObjectClass* vectors = Class(2);
  int descriptions = 0;
  // Separators share the list with the real descriptions and have to be left out of the count.
  for (int i = 0; i < vectors->GetNumPropInfos(); i++)
    if (vectors->GetPropInfo(i)->GetKind() != MqPropInfo::kSeparator) descriptions++;
  EXPECT_EQ(19, descriptions);
  EXPECT_FALSE(vectors->HasRenameCommand());
  EXPECT_TRUE(vectors->GetPropInfoByID(16)->m_sKeyword.IsBlank());
  const MqPropInfoFloat* threshold = dynamic_cast<MqPropInfoFloat*>(vectors->GetPropInfoByID(14));
  ASSERT_TRUE(threshold);
  EXPECT_EQ(0.01f, threshold->m_fSliderMax);
  // The slider ends at 0.01 but the value has no upper limit, so larger thresholds can still be
  // typed.
  EXPECT_FALSE(MqPropInfoFloat::IsLimitSet(threshold->m_fMax));

  struct Row {
    const char* command;
    int (KxVectorSettings::*get)() const;
    int expected;
  };
  // The expected numbers are the stored ones, not positions in a list: symmetricbarred is 105.
  const Row rows[] = {
      {"vector linewidth 3", &KxVectorSettings::GetLineWidth, 3},
      {"vector arrowtype reverse", &KxVectorSettings::GetVectorType, 2},
      {"vector arrowtype double", &KxVectorSettings::GetVectorType, 3},
      {"vector arrowtype symmetricbarred", &KxVectorSettings::GetVectorType, 105},
      {"vector coloring scalar", &KxVectorSettings::GetColorMode, 1},
      {"vector drawmode basic", &KxVectorSettings::GetVectorDrawMode, 0},
      {"vector drawskipby 4", &KxVectorSettings::GetDrawSkipBy, 4},
  };
  for (const Row& row : rows) {
    const int code = Run(row.command);
    // 257 also passes, since a row may name the value already in force.
    ASSERT_TRUE(code == 256 || code == 257) << row.command << ": " << code;
    EXPECT_EQ(row.expected, (Settings()->*row.get)()) << row.command;
  }
  EXPECT_EQ("scalar", ReadBack(m_vector, 3));
  EXPECT_EQ("3", ReadBack(m_vector, 5));

  ASSERT_EQ(256, Run("vector showinteriorvectors on"));
  // The setting holds the opposite of the keyword: showing interior vectors clears the flag for
  // reference nodes only.
  EXPECT_FALSE(Settings()->GetShowOnlyRefNodes());
  ASSERT_EQ(256, Run("vector color 255 0 0"));
  EXPECT_EQ(255, Settings()->GetVectorColor()[0]);
  EXPECT_EQ(0, Settings()->GetVectorColor()[1]);
  ASSERT_EQ(256, Run("vector displayoffset 1 0 0"));
  EXPECT_EQ(KxVector(1, 0, 0), Settings()->GetDisplayOffsetVector());
  // Repeating the same vector returns 257, the code for a command that found nothing to change.
  EXPECT_EQ(257, Run("vector displayoffset 1 0 0"));
}

TEST_F(VectorSettingsTest, ScalingModesKeepTheEffectiveFactor)
{
  ASSERT_TRUE(Settings()->GetAutoScale());
  EXPECT_EQ("relative", ReadBack(m_vector, 0));
  // The mode decides which factor can be edited: property 1 while relative, property 2 while
  // absolute.
  EXPECT_TRUE(Enabled(m_vector, 1));
  EXPECT_FALSE(Enabled(m_vector, 2));
  ASSERT_EQ(256, Run("vector scalerelative 0.4"));
  // Has to be read before the switch to absolute, which is expected to take over this factor and
  // not the ratio 0.4.
  const float relativeFactor = Settings()->GetAutoScaleFactor();
  EXPECT_FLOAT_EQ(0.4f, Settings()->GetMaxVectorModelExtRatio());

  // To absolute: the factor relative scaling produced carries over.
  ASSERT_EQ(256, Run("vector mode absolute"));
  EXPECT_FALSE(Settings()->GetAutoScale());
  EXPECT_FLOAT_EQ(relativeFactor, Settings()->GetVectorScaleFactor());
  EXPECT_FLOAT_EQ(relativeFactor, m_vector->GetPropVal(2)->GetFloat());
  EXPECT_FALSE(Enabled(m_vector, 1));
  EXPECT_TRUE(Enabled(m_vector, 2));
  ASSERT_EQ(256, Run("vector scaleabsolute 3"));
  EXPECT_FLOAT_EQ(3.0f, Settings()->GetVectorScaleFactor());

  // A negative relative factor is an error: the value reads back the old factor.
  std::string out, err;
  EXPECT_EQ(16, Run("vector scalerelative -1", &out, &err));
  EXPECT_FLOAT_EQ(0.4f, Settings()->GetMaxVectorModelExtRatio());
  EXPECT_FLOAT_EQ(0.4f, m_vector->GetPropVal(1)->GetFloat());
  int errors = 0;
  // Applying the value without a command line gives access to the error flag, which the result
  // code 16 does not tell.
  EXPECT_FALSE(Apply(m_vector, 1, "-1", &errors));
  EXPECT_EQ(MqPropVal::kOutOfRange, errors);
}

TEST_F(VectorSettingsTest, FilterAndClampFillInAndRefuseEmptyRanges)
{
  ASSERT_EQ(256, Run("vector filtering on"));
  EXPECT_TRUE(Settings()->GetFilter());
  EXPECT_TRUE(Enabled(m_vector, 9));
  // Velocity lengths over the frames run from 0.1 to 1.
  const KxFloatRange lengths = Settings()->GetVisibleRange();
  EXPECT_NEAR(0.1f, lengths.min, 1e-5f);
  EXPECT_NEAR(1.0f, lengths.max, 1e-5f);
  EXPECT_EQ(lengths, m_vector->GetPropVal(9)->GetFloatRange());

  // Refused as an error: the command reads the value back.
  EXPECT_EQ(16, Run("vector filterrange 0.5 0.5"));
  EXPECT_EQ(lengths, m_vector->GetPropVal(9)->GetFloatRange());
  int errors = 0;
  EXPECT_FALSE(Apply(m_vector, 9, "0.5 0.5", &errors));
  EXPECT_EQ(MqPropVal::kIllegal, errors);
  EXPECT_EQ(lengths, Settings()->GetVisibleRange());
  ASSERT_EQ(256, Run("vector filterrange 0.2 0.5"));
  EXPECT_EQ(KxFloatRange(0.2f, 0.5f), Settings()->GetVisibleRange());

  ASSERT_EQ(256, Run("vector clamping on"));
  EXPECT_NEAR(1.0f, Settings()->GetClampRange().max, 1e-5f);
  // Unlike the filter, the clamp accepts equal ends; a minimum above the maximum, as in 0.6 0.5,
  // is still refused.
  ASSERT_EQ(256, Run("vector clamprange 0.5 0.5"));
  EXPECT_EQ(KxFloatRange(0.5f, 0.5f), Settings()->GetClampRange());
  EXPECT_NE(256, Run("vector clamprange 0.6 0.5"));
  EXPECT_EQ(KxFloatRange(0.5f, 0.5f), Settings()->GetClampRange());
  ASSERT_EQ(256, Run("vector clamping off"));
  EXPECT_FALSE(Enabled(m_vector, 11));
}
