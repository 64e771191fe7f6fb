// API property groups: object-ID paths by class, child IDs, lookups and copies.
#include "KxPropertyGroupAPI.h"

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"

#include <gtest/gtest.h>

namespace {

// Wraps the new group in a KxRefPtr at once, so that a test ending early on a failed ASSERT still
// releases it.
KxRefPtr<KxPropertyGroupAPI> NewApiGroup()
{
  return KxRefPtr<KxPropertyGroupAPI>(new KxPropertyGroupAPI);
}

}  // namespace

// Setting a class also resizes the object-ID path to the depth of that class and leaves its
// entries unset. The path is complete only when each entry has been set.
TEST(KxPropertyGroupAPI, PathsFollowTheClass)
{
  KxRefPtr<KxPropertyGroupAPI> g = NewApiGroup();
  EXPECT_EQ(-1, g->GetClass());
  EXPECT_EQ(-1, g->GetID());
  EXPECT_EQ(0, g->GetNumObjectIDs());
  EXPECT_FALSE(g->IsObjectIDComplete());

  ASSERT_TRUE(g->SetClass(KX_CT_COLOR_LEGEND_LEVEL));  // five levels
  ASSERT_EQ(5, g->GetNumObjectIDs());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(2147483646, g->GetObjectID(i));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(g->SetObjectID(i, i + 10));
  EXPECT_FALSE(g->IsObjectIDComplete());
  // Zero is a valid object ID, so it counts as set and completes the path.
  EXPECT_TRUE(g->SetObjectID(4, 0));
  EXPECT_TRUE(g->IsObjectIDComplete());

  // A path read from a file may be shorter than its class says: outside indices are
  // refused and read as unset.
  EXPECT_FALSE(g->SetObjectID(5, 1));
  EXPECT_FALSE(g->SetObjectID(-1, 1));
  EXPECT_EQ(KX_UNSET_OBJECT_ID, g->GetObjectID(5));
  EXPECT_EQ(KX_UNSET_OBJECT_ID, g->GetObjectID(-1));

  // These classes are accepted but have no path entries, and the five from the previous class are
  // gone. Their empty path still counts as incomplete, unlike the empty path of the user-defined
  // class below.
  for (int classID : {106, 130}) {
    ASSERT_TRUE(g->SetClass(classID));
    EXPECT_EQ(0, g->GetNumObjectIDs());
    EXPECT_FALSE(g->IsObjectIDComplete());
  }

  ASSERT_TRUE(g->SetClass(501));  // user-defined: the user sets the length
  EXPECT_EQ(0, g->GetNumObjectIDs());
  EXPECT_TRUE(g->IsObjectIDComplete());
  ASSERT_TRUE(g->SetNumObjectIDs(1));
  EXPECT_FALSE(g->IsObjectIDComplete());  // new entries start unset
  g->SetObjectID(0, 1);
  EXPECT_TRUE(g->IsObjectIDComplete());
  // A length of zero is refused, even though a user-defined class starts out with an empty path.
  EXPECT_FALSE(g->SetNumObjectIDs(0));

  KxIntArray ids;
  ids.Add(7);
  ids.Add(8);
  // Replaces the whole path, length included: it grows from one entry to two without a call to
  // SetNumObjectIDs.
  g->SetObjectIDs(ids);
  EXPECT_EQ(ids, g->GetObjectIDs());
}

// A child added without an ID gets one more than the highest ID among its siblings, so gaps are
// not filled: after 0, 1, 2 and 7 the next is 8, not 3.
TEST(KxPropertyGroupAPI, ChildrenGetFreeIDsAndAreFoundAsAPIGroups)
{
  KxRefPtr<KxPropertyGroupAPI> root = NewApiGroup();
  KxPropertyGroupAPI* kids[3];
  for (KxPropertyGroupAPI*& k : kids) {
    k = new KxPropertyGroupAPI;
    ASSERT_TRUE(root->AddGroup(k));
  }
  EXPECT_EQ(0, kids[0]->GetID());
  EXPECT_EQ(1, kids[1]->GetID());
  EXPECT_EQ(2, kids[2]->GetID());
  KxPropertyGroupAPI* seven = new KxPropertyGroupAPI;
  // Set before AddGroup, which keeps an ID that is already there.
  seven->SetID(7);
  seven->SetClass(110);
  ASSERT_TRUE(root->AddGroup(seven));
  EXPECT_EQ(7, seven->GetID());
  KxPropertyGroupAPI* next = new KxPropertyGroupAPI;
  ASSERT_TRUE(root->AddGroup(next));
  EXPECT_EQ(8, next->GetID());

  // An argument of -1 matches any ID or any class, and the first matching child in order is
  // returned.
  EXPECT_EQ(kids[0], root->FindGroup(-1, -1));
  EXPECT_EQ(seven, root->FindGroup(-1, 110));
  EXPECT_EQ(nullptr, root->FindGroup(42, -1));
  EXPECT_EQ(kids[1], root->GetGroup(1));

  KxRefPtr<KxPropertyGroupAPI> other = NewApiGroup();
  other->AddGroup(new KxPropertyGroupAPI);
  // The child was given 0 when it was added. Changing it to 5 afterwards moves the next free ID to
  // 6, so the IDs are looked at anew for each addition.
  other->FindGroup(-1, -1)->SetID(5);
  KxPropertyGroupAPI* created = other->AddCreateGroup(-1, 102);
  ASSERT_NE(nullptr, created);
  EXPECT_EQ(6, created->GetID());
  EXPECT_EQ(102, created->GetClass());
  EXPECT_EQ(0, created->GetNumObjectIDs());  // only the class: the path stays empty
  // The parent holds the only reference; the returned pointer does not own the group.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(created));

  // A plain child is no API group: it is not handed out as one.
  other->AddCreateGroup(-1, 101);
  // The qualified name calls the base class version, which creates a plain KxPropertyGroup. It
  // becomes the fourth child, so index 3 is in range and the null below comes from its type.
  other->KxPropertyGroup::AddCreateGroup(9, 103);
  EXPECT_EQ(nullptr, other->GetGroup(3));
  EXPECT_EQ(nullptr, other->FindGroup(9, -1));
}

TEST(KxPropertyGroupAPI, CopyKeepsPathsAtEveryLevel)
{
  KxRefPtr<KxPropertyGroupAPI> root = NewApiGroup();
  root->SetID(1);
  // The class goes first because it sizes the path; before that there is no entry 0 to set.
  root->SetClass(100);
  root->SetObjectID(0, 4);
  root->SetInt(3001, 2, true);
  KxPropertyGroupAPI* legend = root->AddCreateGroup(-1, -1);
  legend->SetClass(110);
  for (int i = 0; i < 4; ++i) legend->SetObjectID(i, i);
  legend->SetFloat(9011, 0.5f, true);
  root->KxPropertyGroup::AddCreateGroup(3, 999)->SetInt(1, 1, true);

  KxRefPtr<KxPropertyGroupAPI> copy = NewApiGroup();
  ASSERT_TRUE(copy->CopyFrom(*root));
  EXPECT_EQ(1, copy->GetID());
  EXPECT_EQ(100, copy->GetClass());
  EXPECT_EQ(4, copy->GetObjectID(0));
  EXPECT_EQ(2, copy->GetInt(3001, 0));
  const KxPropertyGroupAPI* legendCopy = copy->FindGroup(-1, 110);
  ASSERT_NE(nullptr, legendCopy);
  // Children are duplicated, so the copy shares no API group with its source.
  EXPECT_NE(legend, legendCopy);
  EXPECT_TRUE(legendCopy->IsObjectIDComplete());
  EXPECT_EQ(3, legendCopy->GetObjectID(3));
  EXPECT_EQ(0.5f, legendCopy->GetFloat(9011, 0.0f));
  // The plain child is copied too, but it has to be looked up through the base class search.
  ASSERT_NE(nullptr, copy->FindSubGroup(3, 999));
  EXPECT_EQ(1, copy->FindSubGroup(3, 999)->GetInt(1, 0));

  // Copied as a plain group, the paths are lost, as the plain copy says.
  KxRefPtr<KxPropertyGroupAPI> plain = NewApiGroup();
  // The cast changes only the static type of the source, and that is enough to choose the plain
  // copy. Its children become plain groups, so they are found by FindSubGroup and not by
  // FindGroup.
  ASSERT_TRUE(plain->CopyFrom(static_cast<const KxPropertyGroup&>(*root)));
  EXPECT_EQ(nullptr, plain->FindGroup(-1, 110));
  EXPECT_NE(nullptr, plain->FindSubGroup(-1, 110));
}
