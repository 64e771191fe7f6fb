/*
 * Takes one block database through insertion, sorted lookup, replacement and clearing, and checks
 * ownership through a counter that blocks raise in their destructor. The counter is declared
 * outside the scope that holds the database, so the final check also sees what the database's own
 * destruction releases.
 */
#include <gtest/gtest.h>

#include "KxFBlockDB.h"
#include "KxFTestSupport.h"

using namespace kxftest;

namespace {

// Counts its destruction so that the tests see every release.
class CountedBlock : public RowBlock {
 public:
  CountedBlock(int id, int type, int* deleted) : RowBlock(nullptr, id, type), m_deleted(deleted) {}
  ~CountedBlock() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(KxFBlockDB, RowsSortedReplacedAndReleased)
{
  int deleted = 0;
  {
    KxFBlockDB db;
    bool replaced = true;
    // The IDs arrive unsorted, so the ascending order checked below cannot come from insertion
    // order.
    for (int id : {5, 1, 3, 0, 9}) {
      ASSERT_TRUE(db.AddBlock(new CountedBlock(id, 0, &deleted), &replaced));
      EXPECT_FALSE(replaced);
    }
    ASSERT_TRUE(db.AddBlock(new CountedBlock(2, 7, &deleted), &replaced));
    EXPECT_EQ(db.GetNumBlocks(0), 5);
    const int sorted[] = {0, 1, 3, 5, 9};
    for (int i = 0; i < 5; i++) EXPECT_EQ(db.GetBlockAt(0, i)->GetID(), sorted[i]);
    EXPECT_EQ(db.GetBlockAt(0, 5), nullptr);
    EXPECT_EQ(db.FindBlockIndex(0, 3), 2);
    EXPECT_EQ(db.FindBlockIndex(0, 9), 4);
    EXPECT_EQ(db.FindBlockIndex(0, 4), -1);
    EXPECT_EQ(db.FindBlock(7, 2)->GetBlockType(), 7);
    EXPECT_EQ(db.FindBlock(99, 2), nullptr);
    EXPECT_EQ(db.GetNextFreeID(0), 10);
    EXPECT_EQ(db.GetNextFreeID(3), 0);
    EXPECT_EQ(db.GetTotalNumBlocks(), 6);
    // Indexes 0 to 4 are the type 0 blocks, so 5 reaches the type 7 block.
    EXPECT_EQ(db.GetBlockByIndex(5)->GetBlockType(), 7);
    EXPECT_EQ(db.GetBlockByIndex(6), nullptr);
    EXPECT_EQ(db.FindBlock(0, 5)->GetRefCount(), 1);
    // The same type and ID replaces the stored block, which is released.
    auto* newer = new CountedBlock(3, 0, &deleted);
    ASSERT_TRUE(db.AddBlock(newer, &replaced));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(db.FindBlock(0, 3), newer);
    EXPECT_FALSE(db.AddBlock(nullptr, &replaced));
    db.Clear();
    // One replaced block plus the six still stored.
    EXPECT_EQ(deleted, 7);
    EXPECT_EQ(db.GetTotalNumBlocks(), 0);
    ASSERT_TRUE(db.AddBlock(new CountedBlock(0x7FFFFFFF, 1, &deleted), nullptr));
    // One past this ID would overflow an int, so the ID itself comes back although it is taken.
    EXPECT_EQ(db.GetNextFreeID(1), 0x7FFFFFFF);
  }
  EXPECT_EQ(deleted, 8);
}

}  // namespace
