// Boxes over all frames with the user box and the two caches, and the range questions.
#include <gtest/gtest.h>

#include <cfloat>

#include "KxFrameSet.h"
#include "KxMirrorHandler.h"
#include "KxNodes.h"
#include "KxRange.h"
#include "KxVectorSettings.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

// A frame set with one frame holding the two-hexahedron column (0..1, 0..1, 0..2).
class KxFrameSetBoxes : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_fs = KxRefPtr<KxFrameSet>(KxFrameSet::Create());
    m_column = parttest::MakeTwoHexPart();
    KxFrame* frame = new KxFrame();
    ASSERT_GE(m_fs->AddFrame(frame), 0);
    ASSERT_TRUE(frame->SetNumParts(1));
    frame->SetPart(0, m_column.part.release());
    ASSERT_TRUE(m_fs->SetNumPartAttributes(1));
  }
  // Moves every node up by dz.
  void Lift(float dz)
  {
    m_column.nodes->Translate(KxVector(0.0f, 0.0f, dz));
    m_column.nodes->ComputeBoundingBox();
  }

  KxRefPtr<KxFrameSet> m_fs;
  parttest::TwoHexPart m_column;
};

}  // namespace

TEST(KxFrameSetBoxesEmpty, UserBoxAloneOrNothing)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  KxBoundingBox box(7, 7, 7, 8, 8, 8);
  EXPECT_FALSE(fs->GetBoundingBox(&box, 0, false, true, false));
  EXPECT_TRUE(box == KxBoundingBox(7, 7, 7, 8, 8, 8));  // untouched
  fs->SetUserBoundingBox(KxBoundingBox(-1, 0, 0, 1, 2, 3));
  ASSERT_TRUE(fs->GetBoundingBox(&box, 2, false, false, true));
  EXPECT_TRUE(box == KxBoundingBox(-1, 0, 0, 1, 2, 3));

  KxFloatRangeID range;
  range.Update(5.0f, 3);
  EXPECT_FALSE(fs->GetScalarResultRange(KxResultID(1, 0), &range));
  EXPECT_EQ(1e30f, range.min);
  EXPECT_EQ(-1e30f, range.max);
  EXPECT_EQ(-1, range.minID);
  EXPECT_EQ(FLT_MAX, fs->GetAutoDisplacementScale(0.1f));
  EXPECT_FALSE(fs->UpdateVectorSettingsRanges(KxResultID()));  // no vector settings
  auto* settings = new KxVectorSettings;
  settings->SetResultID(KxResultID(2, 0));
  ASSERT_TRUE(fs->AddVectorSettings(settings));
  EXPECT_TRUE(fs->UpdateVectorSettingsRanges(KxResultID()));
}

TEST_F(KxFrameSetBoxes, FramesAndUserBoxJoin)
{
  KxBoundingBox box;
  ASSERT_TRUE(m_fs->GetBoundingBox(&box, 1, true, false, false));
  EXPECT_TRUE(box == KxBoundingBox(0, 0, 0, 1, 1, 2));
  m_fs->SetUserBoundingBox(KxBoundingBox(5, 5, 5, 6, 6, 6));
  ASSERT_TRUE(m_fs->GetBoundingBox(&box, 1, true, false, false));
  EXPECT_TRUE(box == KxBoundingBox(0, 0, 0, 6, 6, 6));
}

TEST_F(KxFrameSetBoxes, CachesAnswerUntilTheUserBoxChanges)
{
  m_fs->UpdateBoundingBoxes(true);
  Lift(10.0f);
  KxBoundingBox cached, mirrored;
  ASSERT_TRUE(m_fs->GetBoundingBox(&cached, 1, true, false, false));
  EXPECT_TRUE(cached == KxBoundingBox(0, 0, 0, 1, 1, 2));  // the cache, not the nodes
  ASSERT_TRUE(m_fs->GetBoundingBox(&mirrored, 1, true, false, true));
  EXPECT_TRUE(mirrored == KxBoundingBox(0, 0, 10, 1, 1, 12));  // never cached
  m_fs->UpdateBoundingBoxes(false);  // nothing out of date: the cache stays
  ASSERT_TRUE(m_fs->GetBoundingBox(&cached, 1, true, false, false));
  EXPECT_EQ(0.0f, cached.min.z);

  m_fs->SetUserBoundingBox(KxBoundingBox(0, 0, 0, 1, 1, 1));
  m_fs->UpdateBoundingBoxes(false);
  ASSERT_TRUE(m_fs->GetBoundingBox(&cached, 1, true, false, false));
  EXPECT_TRUE(cached == KxBoundingBox(0, 0, 0, 1, 1, 12));
  EXPECT_EQ(0, cached.flag);
}

TEST_F(KxFrameSetBoxes, MirroredCopiesJoinTheBox)
{
  KxMirrorHandler* mirror = m_fs->GetMirrorHandler();
  mirror->SetMirroringEnabled(true);
  // One copy through x = 2 (the column's x 0..1 lands on 3..4; the parallel plane 2
  // gives no other), and everything once more through the master plane z = 0.
  mirror->SetPlane(1, KxPlane(2, 0, 0, -4));
  mirror->SetPlane(2, KxPlane(-1, 0, 0, 10));
  ASSERT_TRUE(mirror->SetNumPasses(1));
  mirror->SetMasterPlane(KxPlane(0, 0, 1, 0));
  KxBoundingBox box;
  ASSERT_TRUE(m_fs->GetBoundingBox(&box, 1, true, false, true));
  const float expected[6] = {0, 0, -2, 4, 1, 2};
  const float got[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
  for (int i = 0; i < 6; i++) EXPECT_NEAR(expected[i], got[i], 1e-5f) << i;
  mirror->Reset();
  ASSERT_TRUE(m_fs->GetBoundingBox(&box, 1, true, false, true));
  EXPECT_TRUE(box == KxBoundingBox(0, 0, 0, 1, 1, 2));
}
