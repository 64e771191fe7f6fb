// The frame-set manager: marking frame sets for regeneration, the guards of the parallel
// generation, the pick callback, parts of other frame sets and the results in use.
#include "KxFrameSetManager.h"

#include <gtest/gtest.h>

#include "FrameGeneratorTestSupport.h"
#include "FrameSetTestSupport.h"
#include "KxArray.h"
#include "KxCutPlaneManager.h"
#include "KxDataFEMModel.h"
#include "KxDatabase.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"

namespace {

// Two frame sets in a manager; both generators show database 3.
class KxFrameSetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    for (int id : {1, 2}) {
      KxRefPtr<KxFrameSet> fs(KxFrameSet::Create(id));
      ASSERT_GE(m_manager.m_apFrameSets.Add(fs.get()), 0);
      EXPECT_EQ(&m_manager, fs->GetFrameSetManager());
    }
  }
  KxFrameSet* Get(int id) { return m_manager.GetFrameSetByID(id); }

  KxFrameSetManager m_manager{nullptr};
};

void kxfsmt_Callback(KxPickCallbackInfo* info, int intData, void* userData)
{
  info->frameIndex = intData;
  *static_cast<int*>(userData) += 1;
}

}  // namespace

TEST_F(KxFrameSetManagerTest, InvalidationReachesOnlyTheMatchingFrameSets)
{
  Get(1)->GetFrameGenerator()->SetDatabaseID(3);
  Get(1)->GetFrameGenerator()->SetDisplacementResultID(4);
  Get(1)->AddFrame(new KxFrame());
  Get(2)->AddFrame(new KxFrame());
  unsigned int stamp2 = Get(2)->GetChangeStamp();
  m_manager.InvalidateDatabaseFrameSets(-1);
  m_manager.InvalidateFrameSetsWithDisplacement(-1);
  EXPECT_FALSE(Get(1)->GetFrame(0)->IsModified());
  EXPECT_EQ(stamp2, Get(2)->GetChangeStamp());

  m_manager.InvalidateFrameSetsWithDisplacement(4);
  EXPECT_EQ(stamp2, Get(2)->GetChangeStamp());
  EXPECT_FALSE(Get(1)->GetFrame(0)->IsBoundingBoxValid());

  m_manager.InvalidateDatabaseFrameSets(3);
  EXPECT_TRUE(Get(1)->GetFrame(0)->IsModified());
  EXPECT_FALSE(Get(2)->GetFrame(0)->IsModified());
  EXPECT_EQ(stamp2, Get(2)->GetChangeStamp());
}

TEST_F(KxFrameSetManagerTest, ParallelGenerationGuards)
{
  KxIntArray none;
  EXPECT_TRUE(m_manager.GenerateFrameSets(none));

  // A frame set without a database makes the request fail before anything runs.
  KxIntArray one(1);
  EXPECT_FALSE(m_manager.GenerateFrameSets(one));

  // Two frame sets of one database are never generated together.
  KxDatabase shared;
  Get(1)->SetDatabase(&shared);
  Get(2)->SetDatabase(&shared);
  KxIntArray both(1, 2, 9);  // 9: no such frame set, skipped
  EXPECT_FALSE(m_manager.GenerateFrameSets(both));
  EXPECT_EQ(0, Get(1)->GetNumFrames());

  // A generation that fails (its generator knows no such database) fails the request.
  KxIntArray first(1);
  EXPECT_FALSE(m_manager.GenerateFrameSets(first));
}

TEST_F(KxFrameSetManagerTest, PickCallbackGetsItsData)
{
  KxPickCallbackInfo info;
  m_manager.CallPickCallback(&info);  // none set: nothing happens
  EXPECT_EQ(-1, info.frameIndex);
  int calls = 0;
  m_manager.SetPickCallback(&kxfsmt_Callback, 6, &calls);
  m_manager.CallPickCallback(&info);
  EXPECT_EQ(6, info.frameIndex);
  EXPECT_EQ(1, calls);
  m_manager.SetPickCallback(nullptr, 0, nullptr);
  m_manager.CallPickCallback(&info);
  EXPECT_EQ(1, calls);
}

TEST_F(KxFrameSetManagerTest, PartsComeOnlyFromOtherCompatibleFrameSets)
{
  // The same keyed part in both frame sets; each asks for a part of FEM part 7.
  for (int id : {1, 2}) {
    KxFrame* frame = fstest::MakeKeyedFrame({{1, 10, 1}});
    Get(id)->AddFrame(frame);
  }
  KxFrameGenerator* first = Get(1)->GetFrameGenerator();
  // Parts without FEM parts have FEM part ID -1.
  KxPart* found = m_manager.FindPartInOtherFrameSets(first, 1, -1);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(Get(2)->GetFrame(0)->GetPart(0), found);
  EXPECT_EQ(nullptr, m_manager.FindPartInOtherFrameSets(first, 2, -1));  // another state
  // An incompatible generator (other FEM models) is skipped.
  ASSERT_TRUE(Get(2)->GetFrameGenerator()->SetFEMModelID(5));
  EXPECT_EQ(nullptr, m_manager.FindPartInOtherFrameSets(first, 1, -1));
}

TEST_F(KxFrameSetManagerTest, UsedResultsOfTheDatabasesFrameSets)
{
  KxDatabase a, b;
  Get(1)->SetDatabase(&a);
  Get(2)->SetDatabase(&b);
  KxCutPlaneManager* planes = Get(1)->GetCutPlaneManager();
  int index = planes->Add(-1);
  ASSERT_GE(index, 0);
  planes->GetCutPlane(index)->SetMapScalarResultID(KxResultID(8, 0));
  planes->GetCutPlane(index)->SetMapVectorResultID(KxResultID(9, 0));
  Get(2)->GetCutPlaneManager()->Add(-1);
  Get(2)->GetCutPlaneManager()->GetCutPlane(0)->SetMapScalarResultID(KxResultID(20, 0));

  KxIntPairArray scalars, vectors;
  m_manager.GetUsedResultKeys(&a, scalars, vectors);
  EXPECT_GE(scalars.Find(KxResultID(8, 0)), 0);
  EXPECT_LT(scalars.Find(KxResultID(20, 0)), 0);
  EXPECT_GE(vectors.Find(KxResultID(9, 0)), 0);
}

// The manager answers the data manager: a database keeps the results its frame sets show
// and drops the others.
TEST(KxFrameSetUsedResults, DeleteStatesKeepsTheResultsAFrameSetShows)
{
  FgSession session;
  KxDatabase* database = session.Open();
  ASSERT_NE(nullptr, database);
  KxFrameSet* fs = session.AddFrameSet(database);
  ASSERT_NE(nullptr, fs);
  fs->GetFrameGenerator()->SetFringeResultID(kFgTemperature);
  KxIntPairArray scalars;
  scalars.Add(kFgTemperature);
  scalars.Add(kFgPressure);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  ASSERT_TRUE(database->AddStates(KxIntArray(1), &spec, false, nullptr));
  KxDataFEMModel* model = database->GetModel(1, kFgModel);
  ASSERT_NE(nullptr, model);
  ASSERT_NE(nullptr, model->GetScalarResult(kFgPressure));

  session.m_pxfem.Manager().SetDeleteUnusedStates(false);
  session.m_pxfem.Manager().SetDeleteUnusedResults(true);
  ASSERT_TRUE(database->DeleteStates());
  model = database->GetModel(1, kFgModel);
  ASSERT_NE(nullptr, model);
  EXPECT_NE(nullptr, model->GetScalarResult(kFgTemperature));
  EXPECT_EQ(nullptr, model->GetScalarResult(kFgPressure));
}
