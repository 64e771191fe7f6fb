// The displacement scaling of a case as an object: the class's commands, a new object's
// values, the mode switch applying the relative conversion at once, the stored factor
// shared by every case that shows the displacement, the zero factor refused, and the
// enabled states.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "KxCommandItem.h"
#include "KxDatabase.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxPart.h"
#include "MqPODisplacement.h"
#include "MqViewCaseManager.h"
#include "ResultSettingsFixture.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

class DisplacementSettingsTest : public apptest::ResultSettingsTest {
 protected:
  void SetUp() override
  {
    apptest::ResultSettingsTest::SetUp();
    if (HasFatalFailure()) return;
    m_displacement = dynamic_cast<MqPODisplacement*>(Object(4, 15));
    ASSERT_TRUE(m_displacement);
    ASSERT_EQ(256, Run("displacement select Displacement"));
  }
  // The largest z of the displayed nodes of a case's first frame: node 10 is moved by
  // the factor times its displacement of 1 along z.
  static float LargestZ(MqViewCase* viewCase)
  {
    float z = -1e30f;
    KxFrame* frame = viewCase->GetNumFrames() > 0 ? viewCase->GetFrame(0) : nullptr;
    for (int p = 0; frame && p < frame->GetNumParts(); p++) {
      const KxVectorArray* nodes = frame->GetPart(p)->GetCurrentNodeCoordinates();
      for (int i = 0; nodes && i < nodes->GetCount(); i++) z = std::max(z, (*nodes)[i].z);
    }
    return z;
  }

  MqPODisplacement* m_displacement = nullptr;
};

}  // namespace

TEST_F(DisplacementSettingsTest, CommandsAndTheValuesOfANewObject)
{
  KxCommandItemArray commands;
  ASSERT_EQ(6, Class(4)->AddCommands(commands, false));
  const int expected[] = {500, 501, 502, 100112, 100114, 100113};
  for (int i = 0; i < 6; i++) EXPECT_EQ(expected[i], commands[i]->GetID()) << i;
  EXPECT_FALSE(Class(4)->HasRenameCommand());

  EXPECT_EQ("absolute", ReadBack(m_displacement, 500));
  EXPECT_FLOAT_EQ(0.1f, m_displacement->GetPropVal(501)->GetFloat());
  EXPECT_FLOAT_EQ(1.0f, m_displacement->GetPropVal(502)->GetFloat());
  EXPECT_FALSE(Enabled(m_displacement, 501));
  EXPECT_TRUE(Enabled(m_displacement, 502));
}

TEST_F(DisplacementSettingsTest, ModesFactorsAndTheZeroFactor)
{
  KxDatabase* database = m_case->GetDatabase();
  ASSERT_EQ(256, Run("displacement scale absolute 5"));
  EXPECT_FLOAT_EQ(5.0f, database->GetDisplacementScaleFactor(15));
  EXPECT_NEAR(5.0f, LargestZ(m_case), 1e-4f);

  std::string out, err;
  EXPECT_NE(256, Run("displacement scale absolute 0", &out, &err));
  EXPECT_NE(std::string::npos,
            (out + err).find("Cannot scale the displacements with factor 0.0 or undefined"));
  EXPECT_FLOAT_EQ(5.0f, database->GetDisplacementScaleFactor(15));

  // A relative factor in absolute mode is kept for later but changes nothing now.
  EXPECT_EQ(256, Run("displacement scale relative 0.5"));
  EXPECT_FLOAT_EQ(0.1f, m_displacement->GetRelativeScale());
  EXPECT_FLOAT_EQ(5.0f, database->GetDisplacementScaleFactor(15));

  // To relative: the last relative factor applies at once: the largest displacement
  // becomes a tenth of the model's diagonal.
  const float expected = m_case->GetAutoDisplacementScale(0.1f);
  ASSERT_EQ(256, Run("displacement mode relative"));
  EXPECT_FLOAT_EQ(expected, database->GetDisplacementScaleFactor(15));
  EXPECT_TRUE(Enabled(m_displacement, 501));
  EXPECT_FALSE(Enabled(m_displacement, 502));
  EXPECT_FLOAT_EQ(expected, m_displacement->GetPropVal(502)->GetFloat());
  ASSERT_EQ(256, Run("displacement scale relative 0.2"));
  EXPECT_FLOAT_EQ(2.0f * expected, database->GetDisplacementScaleFactor(15));
  // Absolute factors wait for the absolute mode.
  EXPECT_EQ(256, Run("displacement scale absolute 7"));
  EXPECT_FLOAT_EQ(2.0f * expected, database->GetDisplacementScaleFactor(15));
}

TEST_F(DisplacementSettingsTest, CasesSharingTheResultAreRebuiltTogether)
{
  std::string out, err;
  ASSERT_EQ(256, Run("case new", &out, &err)) << err;
  MqViewCase* second = MqGetFrameSetManager()->GetCaseAt(1);
  ASSERT_TRUE(second && second != m_case && second->GetFrameGenerator());
  // The second case shows the same states and displacement of the same database.
  KxFrameGenerator* generator = second->GetFrameGenerator();
  if (second->GetDatabaseID() != m_case->GetDatabaseID())
    ASSERT_TRUE(second->SetDatabase(m_case->GetDatabaseID()));
  generator->SetStateIDs(m_case->GetFrameGenerator()->GetStateIDs());
  generator->SetDisplacementResultID(15);
  ASSERT_TRUE(generator->GenerateDisplayModelSilent(nullptr, -1, true));
  ASSERT_GT(second->GetNumFrames(), 0);
  ASSERT_EQ(m_case, MqGetActiveViewCase());
  ASSERT_EQ(256, Run("displacement scale absolute 3"));
  EXPECT_NEAR(3.0f, LargestZ(m_case), 1e-4f);
  EXPECT_NEAR(3.0f, LargestZ(second), 1e-4f);
}

TEST_F(DisplacementSettingsTest, AFrozenNodeStaysFrozenUnderANewFactor)
{
  std::string out, err;
  ASSERT_EQ(256, Run("case freezenode bynodeindex plate, 1", &out, &err)) << out << err;
  KxIntQuad before;
  int beforeNode = -1;
  ASSERT_TRUE(m_case->GetFrozenNode(&before, &beforeNode));
  ASSERT_EQ(256, Run("displacement scale absolute 3"));
  KxIntQuad after;
  int afterNode = -1;
  ASSERT_TRUE(m_case->IsNodeFrozen());
  ASSERT_TRUE(m_case->GetFrozenNode(&after, &afterNode));
  EXPECT_EQ(beforeNode, afterNode);
  EXPECT_TRUE(before == after);
}
