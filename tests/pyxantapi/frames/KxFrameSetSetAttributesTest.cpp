// The frame set's set-attribute records following the database's item sets.
#include <gtest/gtest.h>

#include <vector>

#include "FrameSetTestSupport.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameSet.h"
#include "KxFrameSetSetAttributes.h"

namespace {

// A database listing its sets in the metadata, in the given order.
class KxfssDatabase {
 public:
  // Each call replaces the whole list, so a test can call it again to reorder or drop sets. The
  // order of the ids is the order in which UpdateSetAttributes sees the sets.
  void ListSets(std::initializer_list<int> ids)
  {
    m_db.GetMetaData()->m_apSetInfo.RemoveAll();
    for (int id : ids) {
      auto* info = new KxDataSetInfo();
      info->m_iID = id;
      m_db.GetMetaData()->m_apSetInfo.Add(info);
    }
  }
  KxDatabase m_db;
};

// Looks up by position, not by set ID, and dereferences the record unchecked, so the index must be
// below the current count.
KxColor3ub kxfss_Color(const KxFrameSet& fs, int index)
{
  return fs.GetSetAttributes(index)->m_color;
}

}  // namespace

TEST(KxFrameSetSets, NewSetsTakeTheirPositionsColourAndKeepItWhenReordered)
{
  KxfssDatabase data;
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  fs->SetDatabase(&data.m_db);
  data.ListSets({5, 6, 7});
  ASSERT_TRUE(fs->UpdateSetAttributes());
  ASSERT_EQ(3, fs->GetNumSetAttributes());
  // The position picks the colour, not the ID: set 6 stands at position 1 and gets colour 1.
  EXPECT_TRUE(kxfss_Color(*fs, 1) == GetSetColorByIndex(1));
  fs->GetSetAttributes(2)->m_color = KxColor3ub(1, 2, 3);  // the user's colour for set 7
  std::vector<KxFrameSetSetAttributes*> before = {fs->GetSetAttributes(0), fs->GetSetAttributes(1),
                                                  fs->GetSetAttributes(2)};

  data.ListSets({5, 6, 7});  // the same sets: the same objects
  ASSERT_TRUE(fs->UpdateSetAttributes());
  EXPECT_EQ(before[2], fs->GetSetAttributes(2));

  // Set 7 moves from position 2 to 0 and brings the user's colour; set 5 moves from 0 to 1 and
  // keeps colour 0 instead of taking that of its new position. Set 6 is no longer listed, so its
  // record goes.
  data.ListSets({7, 5});
  ASSERT_TRUE(fs->UpdateSetAttributes());
  ASSERT_EQ(2, fs->GetNumSetAttributes());
  EXPECT_EQ(7, fs->GetSetAttributes(0)->m_iSetID);
  EXPECT_TRUE(kxfss_Color(*fs, 0) == KxColor3ub(1, 2, 3));
  EXPECT_TRUE(kxfss_Color(*fs, 1) == GetSetColorByIndex(0));
  EXPECT_EQ(nullptr, fs->FindSetAttributes(6));
  EXPECT_EQ(fs->GetSetAttributes(1), fs->FindSetAttributes(5));
}

TEST(KxFrameSetSets, FifteenthSetWrapsTheColourTableAndBadIDsFindNothing)
{
  KxfssDatabase data;
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  fs->SetDatabase(&data.m_db);
  // The -1 at position 14 still takes up a record, so ID 15 stays at position 15 and its colour
  // index is 15 mod 13 = 2.
  data.ListSets({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, 15});
  ASSERT_TRUE(fs->UpdateSetAttributes());
  EXPECT_TRUE(kxfss_Color(*fs, 13) == GetSetColorByIndex(0));  // 13 mod 13
  EXPECT_TRUE(kxfss_Color(*fs, 15) == GetSetColorByIndex(2));
  EXPECT_EQ(-1, fs->GetSetAttributes(14)->m_iSetID);
  EXPECT_EQ(nullptr, fs->FindSetAttributes(-1));  // positions without a set are never found
}

TEST(KxFrameSetSets, WithoutSetInfosTheSetManagerLists)
{
  KxfssDatabase data;
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  EXPECT_FALSE(fs->UpdateSetAttributes());  // no database
  fs->SetDatabase(&data.m_db);
  // ListSets is not called here, so the metadata lists no sets and the record can only come from
  // the set manager.
  auto* set = new KxDataSet();
  set->SetID(42);
  ASSERT_GE(data.m_db.GetDataSetManager()->AddSet(set), 0);
  ASSERT_TRUE(fs->UpdateSetAttributes());
  ASSERT_EQ(1, fs->GetNumSetAttributes());
  EXPECT_EQ(42, fs->GetSetAttributes(0)->m_iSetID);
}

// Whatever allocation fails, the user's set colours are still there afterwards.
TEST(KxFrameSetSets, FailedUpdateKeepsTheOldRecords)
{
  fstest::QuietAllocFailures quiet;
  bool sawFailure = false, sawSuccess = false;
  // Pass n lets the n-th allocation of the update fail, on a fresh database and frame set. The
  // first update that succeeds without being struck ends the loop; 40 is only a cap.
  for (int n = 1; n <= 40 && !sawSuccess; n++) {
    SCOPED_TRACE(n);
    KxfssDatabase data;
    KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
    fs->SetDatabase(&data.m_db);
    data.ListSets({5});
    ASSERT_TRUE(fs->UpdateSetAttributes());
    fs->GetSetAttributes(0)->m_color = KxColor3ub(9, 9, 9);
    KxFrameSetSetAttributes* old = fs->GetSetAttributes(0);
    // Set 5 moves from position 0 to 4 among seven new sets, so the update has to both allocate
    // records and carry the old colour over.
    data.ListSets({1, 2, 3, 4, 5, 6, 7, 8});
    KxSetAllocationFailure(n);
    bool ok = fs->UpdateSetAttributes();
    // Disarms the failure before the checks run; a 0 handed back is taken to mean that it struck.
    bool struck = KxSetAllocationFailure(0) == 0;
    if (ok) {
      ASSERT_EQ(8, fs->GetNumSetAttributes());
      if (KxFrameSetSetAttributes* moved = fs->FindSetAttributes(5))
        EXPECT_TRUE(moved->m_color == KxColor3ub(9, 9, 9));
      // An update may succeed although an allocation failed in it. Such a pass does not end the
      // loop, as later allocations are still untested.
      sawSuccess = !struck;
    } else {
      sawFailure = true;
      EXPECT_EQ(1002, fs->GetErrorCode());
      // The pointer is compared, so the record has to be the same object and not an equal copy.
      EXPECT_EQ(old, fs->GetSetAttributes(0));
      EXPECT_TRUE(old->m_color == KxColor3ub(9, 9, 9));
    }
  }
  // Without these two the test could pass with no failure ever struck, or with the cap reached
  // before an undisturbed update.
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(sawSuccess);
}

TEST(KxFrameSetSets, SetNumSetAttributesAddsDefaultsAndCuts)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create());
  ASSERT_TRUE(fs->SetNumSetAttributes(3));
  EXPECT_EQ(-1, fs->GetSetAttributes(2)->m_iSetID);
  ASSERT_TRUE(fs->SetNumSetAttributes(1));
  EXPECT_EQ(1, fs->GetNumSetAttributes());
  // A negative count is refused.
  EXPECT_FALSE(fs->SetNumSetAttributes(-1));
  KxFrameSetSetAttributes source;
  source.m_iSetID = 3;
  source.SetColorIndex(4);
  // The copy brings the set ID along with the colour.
  fs->CopySetAttributes(0, source);
  EXPECT_EQ(3, fs->GetSetAttributes(0)->m_iSetID);
  EXPECT_TRUE(fs->GetSetAttributes(0)->m_color == GetSetColorByIndex(4));
}
