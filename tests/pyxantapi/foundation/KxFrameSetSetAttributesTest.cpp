// The display colour of one item set: the 13-colour table and its property group.
#include "KxFrameSetSetAttributes.h"

#include <gtest/gtest.h>

#include "KxObject.h"
#include "KxPropertyGroupAPI.h"

// Indexes past the table wrap round: 13 gives entry 0 and 27 gives entry 1, since 27 - 2 * 13 = 1.
// Index -1 gives the same red as entry 0, which is also the colour of a new object.
TEST(KxFrameSetSetAttributes, ColourTableByIndex)
{
  const struct {
    int index;
    KxColor3ub color;
  } cases[] = {{-1, {255, 0, 0}}, {0, {255, 0, 0}},  {12, {200, 200, 200}},
               {13, {255, 0, 0}}, {27, {0, 255, 0}}, {5, {198, 113, 113}}};
  for (const auto& c : cases) {
    EXPECT_TRUE(GetSetColorByIndex(c.index) == c.color) << c.index;
    KxFrameSetSetAttributes a;
    a.SetColorIndex(c.index);
    EXPECT_TRUE(a.m_color == c.color) << c.index;
  }
  KxFrameSetSetAttributes fresh;
  EXPECT_EQ(-1, fresh.m_iSetID);
  EXPECT_TRUE(fresh.m_color == KxColor3ub(255, 0, 0));
}

TEST(KxFrameSetSetAttributes, PropertyGroupRoundTrip)
{
  KxFrameSetSetAttributes a;
  a.m_iSetID = 8;
  a.m_color = KxColor3ub(1, 2, 3);
  KxRefPtr<KxPropertyGroupAPI> group(new KxPropertyGroupAPI);
  // The second argument ends up as object ID 0 and the set ID as object ID 1; the colour is the
  // only property.
  ASSERT_TRUE(a.FillPropertyGroup(group.get(), 4));
  EXPECT_EQ(113, group->GetClass());
  EXPECT_EQ(4, group->GetObjectID(0));
  EXPECT_EQ(8, group->GetObjectID(1));
  EXPECT_EQ(1, group->GetNumProperties());

  KxFrameSetSetAttributes b;
  b.m_iSetID = 2;
  ASSERT_TRUE(b.ApplyPropertyGroup(*group));
  EXPECT_TRUE(b.m_color == KxColor3ub(1, 2, 3));
  EXPECT_EQ(2, b.m_iSetID);  // the set ID is the owner's business

  // A group without properties is accepted and leaves the colour as it was.
  KxRefPtr<KxPropertyGroupAPI> empty(new KxPropertyGroupAPI);
  EXPECT_TRUE(b.ApplyPropertyGroup(*empty));
  EXPECT_TRUE(b.m_color == KxColor3ub(1, 2, 3));

  KxFrameSetSetAttributes c;
  // CopyFrom takes the set ID along, unlike ApplyPropertyGroup.
  c.CopyFrom(a);
  EXPECT_EQ(8, c.m_iSetID);
  EXPECT_TRUE(c.m_color == a.m_color);
}
