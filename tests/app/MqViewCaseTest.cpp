// The view case: the frozen node moves every part, display flags reach the library.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxSelectionManager.h"
#include "MqApplication.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

class MqViewCaseTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_before = std::filesystem::current_path();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database two.kxf"));
    m_case = App()->GetFrameSetManager()->GetCaseByID(1);
    ASSERT_TRUE(m_case);
    ASSERT_GT(m_case->GetNumFrames(), 0);
  }
  void TearDown() override
  {
    App()->CloseProject();
    std::filesystem::current_path(m_before);
  }
  // The translation of every part of every frame; false when a part has another matrix.
  bool AllPartsMovedBy(float x, float y, float z) const
  {
    for (int f = 0; f < m_case->GetNumFrames(); f++) {
      KxFrame* frame = m_case->GetFrame(f);
      for (int p = 0; frame && p < frame->GetNumParts(); p++) {
        const KxMatrix4* m = frame->GetPart(p)->GetTransformationMatrix();
        KxMatrix4 expected;
        expected.SetIdentity();
        expected.Translate(x, y, z);
        if (!m) return false;
        for (int i = 0; i < 16; i++)
          if (std::abs(m->m[i] - expected.m[i]) > 1e-6f) return false;
      }
    }
    return true;
  }
  apptest::ScratchFolder m_folder;
  std::filesystem::path m_before;
  MqViewCase* m_case = nullptr;
};

TEST_F(MqViewCaseTest, FrozenNodeMovesEveryPartByItsDisplacement)
{
  const KxIntQuad key = m_case->GetFrame(0)->GetPart(0)->GetPartID();
  const int nodes = m_case->GetFrame(0)->GetPart(0)->GetNumNodes();
  ASSERT_EQ(6, nodes);
  // Node 2 of the fixture is displaced by (0, 0, 0.2) in both states.
  EXPECT_TRUE(m_case->FreezeNode(key, 1));
  EXPECT_TRUE(m_case->IsNodeFrozen());
  EXPECT_TRUE(m_case->IsFrozenNode(key, 1));
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.2f));

  struct Case {
    KxIntQuad key;
    int index;
  } refused[] = {
      {key, nodes},  // one past the part's nodes
      {key, 1 << 30},
      {key, -1},
      {KxIntQuad(key.c, key.d, -1, key.b), 0},  // no geometry ID
      {KxIntQuad(key.c, key.d, key.a, -1), 0},  // no part ID
  };
  for (const Case& c : refused) {
    ASSERT_TRUE(m_case->FreezeNode(key, 1));
    EXPECT_FALSE(m_case->FreezeNode(c.key, c.index)) << c.index;
    // The node is forgotten, the parts stay where they were.
    EXPECT_FALSE(m_case->IsNodeFrozen());
    EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.2f));
  }
  KxIntQuad got;
  int index = 0;
  EXPECT_FALSE(m_case->GetFrozenNode(nullptr, &index));
  ASSERT_TRUE(m_case->GetFrozenNode(&got, &index));
  EXPECT_EQ(-1, index);

  // Without a frozen node, unfreezing changes nothing; with one every part is reset.
  m_case->UnfreezeNode();
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.2f));
  ASSERT_TRUE(m_case->FreezeNode(key, 0));  // node 1: displaced by (0, 0, 0.1)
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.1f));
  m_case->UnfreezeNode();
  EXPECT_FALSE(m_case->IsNodeFrozen());
  EXPECT_TRUE(AllPartsMovedBy(0, 0, 0));
}

TEST_F(MqViewCaseTest, FlagsTitleAndSelectionCopies)
{
  KxSelectionManager* selection = m_case->GetSelectionManager();
  EXPECT_TRUE(m_case->GetShowLabelResults());
  EXPECT_EQ(4, selection->GetLabelMode());
  m_case->SetShowLabelResults(false);
  EXPECT_EQ(1, selection->GetLabelMode());
  EXPECT_EQ("Case 1  [two.kxf]", apptest::Utf8(m_case->GetTitle()));
  EXPECT_EQ("Case 2  []", apptest::Utf8(App()->GetFrameSetManager()->GetCaseByID(2)->GetTitle()));

  // Case 2 gets the same model; a node picked in case 1 is copied over.
  ASSERT_EQ(256, Run("case select Case 2"));
  ASSERT_EQ(256, Run("case database two.kxf"));
  MqViewCase* other = App()->GetFrameSetManager()->GetCaseByID(2);
  KxIntArray withSelection;
  ASSERT_TRUE(other->GetCasesWithSelection(&withSelection));
  EXPECT_EQ(0, withSelection.GetCount());
  ASSERT_TRUE(selection->SetSelectionType(1));
  const KxIntQuad key = m_case->GetFrame(0)->GetPart(0)->GetPartID();
  ASSERT_TRUE(selection->SelectNodeByIndex(2, 0, key.b, key.a, false));
  ASSERT_EQ(1, selection->GetNumItems());
  ASSERT_TRUE(other->GetCasesWithSelection(&withSelection));
  ASSERT_EQ(1, withSelection.GetCount());
  EXPECT_EQ(1, withSelection[0]);
  EXPECT_TRUE(other->CopySelectionsFrom(1));
  EXPECT_EQ(1, other->GetSelectionManager()->GetSelectionType());
  EXPECT_EQ(1, other->GetSelectionManager()->GetNumItems());
  EXPECT_FALSE(other->CopySelectionsFrom(77));
}

}  // namespace
