// The display manager gives the frame sets, a layer below, their way to the data manager,
// the info handler and the views, and tells the data manager which results they show.
#include <gtest/gtest.h>

#include "KxDataManager.h"
#include "KxDisplayManager.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxPyxantAPIInstance.h"

TEST(KxDisplayManagerFrameSetLink, FrameSetsReachTheInstanceAndAnswerTheDataManager)
{
  KxPyxantAPIInstance* instance = KxAPIInitPyxantAPI();
  ASSERT_NE(nullptr, instance);
  KxFrameSetManager* manager = KxAPIGetFrameSetManager();
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(manager, instance->GetDataManager()->GetUsedResultSource());
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create(1));
  ASSERT_GE(manager->m_apFrameSets.Add(fs.get()), 0);
  EXPECT_EQ(instance->GetDataManager(), fs->GetDataManager());
  EXPECT_EQ(instance->GetInfoHandler(), fs->GetInfoHandler());
  EXPECT_EQ(instance->GetDisplayManager()->GetViewManager(), fs->GetViewManager());

  // A new frame-set manager takes the old one's place with the data manager.
  auto* replacement = new KxFrameSetManager(instance->GetDisplayManager());
  instance->GetDisplayManager()->SetFrameSetManager(replacement);
  EXPECT_EQ(replacement, instance->GetDataManager()->GetUsedResultSource());
  EXPECT_NE(nullptr, replacement->GetDisplayLink());
  // Without the display manager the data manager asks nobody.
  instance->SetDisplayManager(nullptr);
  EXPECT_EQ(nullptr, instance->GetDataManager()->GetUsedResultSource());
  KxAPIDeleteInstance();
}
