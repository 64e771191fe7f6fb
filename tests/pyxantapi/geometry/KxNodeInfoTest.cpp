/*
 * Checks the defaults, both forms of Set, Translate and assignment of a plain node record.
 */
#include "KxNodeInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(KxNodeInfo, DefaultSetTranslateCopy)
{
  KxNodeInfo none;
  EXPECT_EQ(none.id, -1);
  EXPECT_EQ(none.sourceIndex, -1);
  // The coordinate and two ints must fill the record exactly, so an added member fails here.
  EXPECT_EQ(sizeof(KxNodeInfo), 20u);

  KxNodeInfo node;
  node.Set(0, 0, 0, 42, 7);
  node.Translate(KxVector(1, 2, 3));
  EXPECT_EQ(node.coordinate, KxVector(1, 2, 3));
  EXPECT_EQ(node.id, 42);
  EXPECT_EQ(node.sourceIndex, 7);

  KxNodeInfo copy;
  copy = node;
  copy.Set(KxVector(4, 5, 6), 9, -1);
  EXPECT_EQ(copy.coordinate, KxVector(4, 5, 6));
  EXPECT_EQ(copy.id, 9);
  EXPECT_EQ(copy.sourceIndex, -1);
  EXPECT_EQ(node.coordinate, KxVector(1, 2, 3));  // the copy is independent
}

}  // namespace
