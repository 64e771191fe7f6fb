// The iso-volume manager: IDs, colours and the current iso-volume across adds and
// removals, the index rule of the setters and their change counts, result lists, the
// property group of class 129, and a frame's displayed iso-volumes following the
// definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KxAPIPropertyIDs.h"
#include "KxDisplayIsoVolume.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIntPairArray.h"
#include "KxIsoVolumeManager.h"
#include "KxPropertyGroupAPI.h"
#include "SceneItemTestSupport.h"

namespace {

TEST(KxIsoVolumeManagerTest, AddTakesFreeIDsColoursAndTheCurrentOne)
{
  KxIsoVolumeManager m;
  EXPECT_EQ(0, m.Add(-1));
  EXPECT_EQ(0, m.GetID(0));
  EXPECT_EQ(0, m.GetCurrentID());
  EXPECT_TRUE(m.GetIsoVolume(0)->description == KxString(u"Iso volume"));
  EXPECT_TRUE(m.GetPartAttributes(0)->IsVisible());
  EXPECT_TRUE(m.GetPartAttributes(0)->GetDrawFringeColors());
  ExpectDefaultPartColor(*m.GetPartAttributes(0), 0);
  EXPECT_EQ(1, m.Add(-1));
  EXPECT_EQ(1, m.GetID(1));
  ExpectDefaultPartColor(*m.GetPartAttributes(1), 1);
  // An ID in use is refused without a change.
  EXPECT_EQ(-1, m.Add(1));
  EXPECT_EQ(2, m.GetNumIsoVolumes());
  // A freed ID is taken again.
  EXPECT_TRUE(m.Remove(0));
  EXPECT_FALSE(m.Remove(0));
  EXPECT_EQ(1, m.Add(-1));
  EXPECT_EQ(0, m.GetID(1));

  // Copying the current one takes its values and attributes but its own ID and colour.
  m.SetMinValue(1, 2.5f);
  m.GetPartAttributes(1)->SetBool(KX_PB_PA_LIGHTING, false);
  ASSERT_TRUE(m.SetCurrentID(0));
  const int copy = m.Add(7, true);
  ASSERT_EQ(2, copy);
  EXPECT_EQ(7, m.GetID(copy));
  EXPECT_EQ(2.5f, m.GetMinValue(copy));
  EXPECT_EQ(7, m.GetCurrentID());
  ExpectDefaultPartColor(*m.GetPartAttributes(copy), 2);
  EXPECT_FALSE(m.SetCurrentID(42));
  EXPECT_EQ(7, m.GetCurrentID());
}

TEST(KxIsoVolumeManagerTest, RemovingTheCurrentHandsOver)
{
  KxIsoVolumeManager m;
  for (int i = 0; i < 3; i++) m.Add(-1);
  ASSERT_EQ(2, m.GetCurrentID());
  m.RemoveAt(2);  // the last one: the one before it takes over
  EXPECT_EQ(1, m.GetCurrentID());
  ASSERT_TRUE(m.SetCurrentID(0));
  m.RemoveAt(0);  // the one now at its index takes over
  EXPECT_EQ(1, m.GetCurrentID());
  m.RemoveAt(0);
  EXPECT_EQ(-1, m.GetCurrentID());
  EXPECT_EQ(-1, m.GetCurrentIndex());
}

TEST(KxIsoVolumeManagerTest, SettersFollowTheIndexRuleAndCountOnlyChanges)
{
  KxIsoVolumeManager m;
  m.SetIsoScalarResultID(-1, KxResultID(3, -1));  // nothing to set yet
  for (int i = 0; i < 3; i++) m.Add(-1);
  int before[3];
  for (int i = 0; i < 3; i++) before[i] = m.GetIsoVolume(i)->GetChangeCounter();
  m.SetIsoScalarResultID(-1, KxResultID(3, -1));
  for (int i = 0; i < 3; i++) EXPECT_EQ(before[i] + 1, m.GetIsoVolume(i)->GetChangeCounter());
  m.SetIsoScalarResultID(-1, KxResultID(3, -1));
  for (int i = 0; i < 3; i++) EXPECT_EQ(before[i] + 1, m.GetIsoVolume(i)->GetChangeCounter());
  // Out of range changes nothing: a stale index never edits another iso-volume.
  m.SetMapScalarResultID(9, KxResultID(5, 1));
  m.SetMapVectorResultID(-4, KxResultID(6, -1));
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(KxResultID(), m.GetMapScalarResultID(i));
    EXPECT_EQ(KxResultID(), m.GetMapVectorResultID(i));
  }
  m.SetMapScalarResultID(0, KxResultID(5, 1));
  m.SetMapVectorResultID(0, KxResultID(6, -1));
  // A NaN always counts as a change.
  const int c = m.GetIsoVolume(1)->GetChangeCounter();
  m.SetMaxValue(1, std::numeric_limits<float>::quiet_NaN());
  m.SetMaxValue(1, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(c + 2, m.GetIsoVolume(1)->GetChangeCounter());

  EXPECT_EQ(0, m.FindByIsoScalarResult(KxResultID(3, -1)));
  EXPECT_EQ(0, m.FindByResult(KX_ITEM_MAP_SCALAR_RESULT, KxResultID(5, 1)));
  EXPECT_EQ(-1, m.FindByResult(KX_ITEM_MAP_SCALAR_RESULT, KxResultID(8, -1)));
  KxIntPairArray ids;
  EXPECT_EQ(2, m.GetUsedScalarResultIDs(ids));
  EXPECT_EQ(KxResultID(3, -1), ids.Get(0));
  EXPECT_EQ(KxResultID(5, 1), ids.Get(1));
  EXPECT_EQ(1, m.GetUsedVectorResultIDs(ids));
}

TEST(KxIsoVolumeManagerTest, PropertyGroupsRoundTripAndNameByID)
{
  KxIsoVolumeManager m;
  m.Add(3);
  m.SetMinValue(0, 1.0f);
  m.SetMaxValue(0, 4.0f);
  m.SetIsoScalarResultID(0, KxResultID(2, -1));
  m.GetIsoVolume(0)->SetVisiblePartsOnly(true);
  m.GetIsoVolume(0)->description = KxString(u"Hot zone");
  KxPropertyGroupAPI* group = new KxPropertyGroupAPI;
  KxRefCountClass::AddRef(group);
  ASSERT_TRUE(m.GetPropertyGroup(0, group, 17));
  EXPECT_EQ(129, group->GetClass());
  EXPECT_EQ(17, group->GetObjectID(0));
  EXPECT_EQ(3, group->GetObjectID(1));

  KxIsoVolumeManager other;
  other.Add(3);
  ASSERT_TRUE(other.ApplyPropertyGroup(0, *group));
  const KxIsoVolume& v = *other.GetIsoVolume(0);
  EXPECT_TRUE(v.description == KxString(u"Hot zone"));
  EXPECT_EQ(1.0f, v.minValue);
  EXPECT_EQ(4.0f, v.maxValue);
  EXPECT_EQ(KxResultID(2, -1), v.isoResultID);
  EXPECT_TRUE(v.GetVisiblePartsOnly());
  KxRefCountClass::Release(group);

  // Only a minimum: the description falls back to the ID.
  KxPropertyGroupAPI* bare = new KxPropertyGroupAPI;
  KxRefCountClass::AddRef(bare);
  bare->SetFloat(KX_PF_IV_ISO_SCALAR_MIN_VALUE, 0.5f, true);
  const int c = other.GetIsoVolume(0)->GetChangeCounter();
  ASSERT_TRUE(other.ApplyPropertyGroup(0, *bare));
  EXPECT_TRUE(other.GetIsoVolume(0)->description == KxString(u"Iso Volume 3"));
  EXPECT_GT(other.GetIsoVolume(0)->GetChangeCounter(), c);
  KxRefCountClass::Release(bare);
}

TEST(KxIsoVolumeManagerTest, DisplayedIsoVolumesFollowTheDefinitionsByID)
{
  KxIsoVolumeManager m;
  m.Add(1);
  m.Add(2);
  KxDisplayItemArray<KxDisplayIsoVolume> shown;
  KxIsoVolume a, b;
  a.SetID(2);
  b.SetID(1);
  KxDisplayIsoVolume* two = new KxDisplayIsoVolume;
  KxDisplayIsoVolume* one = new KxDisplayIsoVolume;
  two->SetIsoVolume(a);
  one->SetIsoVolume(b);
  ASSERT_GE(shown.Add(two), 0);
  ASSERT_GE(shown.Add(one), 0);
  ASSERT_TRUE(KxDisplayIsoVolume::SyncWithIsoVolumes(shown, m));
  ASSERT_EQ(2, shown.GetSize());
  EXPECT_EQ(one, shown.GetAt(0));
  EXPECT_EQ(two, shown.GetAt(1));
  EXPECT_EQ(1, KxDisplayIsoVolume::FindIndexByID(shown, 2, 0));
  EXPECT_EQ(-1, KxDisplayIsoVolume::FindIndexByID(shown, 2, 2));

  // A removed definition takes its displayed copy with it; a new one gets a fresh entry.
  m.Remove(1);
  m.Add(5);
  ASSERT_TRUE(KxDisplayIsoVolume::SyncWithIsoVolumes(shown, m));
  ASSERT_EQ(2, shown.GetSize());
  EXPECT_EQ(two, shown.GetAt(0));
  ASSERT_NE(nullptr, shown.GetAt(1));
  EXPECT_EQ(-1, shown.GetAt(1)->GetID());  // a fresh entry, not computed yet
}

}  // namespace
