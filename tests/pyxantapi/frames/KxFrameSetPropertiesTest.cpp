// A displayed case's settings as a tree of property groups: written from a generated frame
// set and applied to a fresh one with the same ID they give the same tree again; level
// groups before their legend still apply; malformed paths fail as they should and never
// crash; unknown classes are passed by.
#include <gtest/gtest.h>

#include <string>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoVolumeManager.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

// Owns one reference to a group for a test's lifetime.
class KxfsptGroup {
 public:
  KxfsptGroup() : m_group(new KxPropertyGroupAPI) { KxRefCountClass::AddRef(m_group); }
  ~KxfsptGroup() { KxRefCountClass::Release(m_group); }
  KxfsptGroup(const KxfsptGroup&) = delete;
  KxfsptGroup& operator=(const KxfsptGroup&) = delete;
  KxPropertyGroupAPI* operator->() const { return m_group; }
  KxPropertyGroupAPI* get() const { return m_group; }

 private:
  KxPropertyGroupAPI* m_group;
};

// A child of the class with the path, added to the parent.
KxPropertyGroupAPI* kxfspt_Child(KxPropertyGroupAPI* parent, int classID,
                                 std::initializer_list<int> path)
{
  KxPropertyGroupAPI* child = parent->AddCreateGroup(-1, classID);
  if (!child) return nullptr;
  // Exactly the entries given, as a file may hold them.
  KxIntArray ids;
  for (int id : path) ids.Add(id);
  child->SetObjectIDs(ids);
  return child;
}

// Differences between two trees, as text ("" when equal).
std::string kxfspt_Diff(const KxPropertyGroupAPI& a, const KxPropertyGroupAPI& b)
{
  if (a.GetNumSubGroups() != b.GetNumSubGroups())
    return "child counts " + std::to_string(a.GetNumSubGroups()) + " and " +
           std::to_string(b.GetNumSubGroups());
  for (int k = 0; k < a.GetNumSubGroups(); k++) {
    const KxPropertyGroupAPI* x = a.GetGroup(k);
    const KxPropertyGroupAPI* y = b.GetGroup(k);
    const std::string at = "child " + std::to_string(k);
    if (!x || !y) return at + " is no API group";
    if (x->GetClass() != y->GetClass()) return at + " class";
    if (!(x->GetObjectIDs() == y->GetObjectIDs())) return at + " path";
    if (x->GetNumProperties() != y->GetNumProperties()) return at + " property count";
    for (int p = 0; p < x->GetNumProperties(); p++)
      if (!(*x->GetPropertyByIndex(p) == *y->GetPropertyByIndex(p)))
        return at + " property " + std::to_string(x->GetPropertyByIndex(p)->GetID());
  }
  return "";
}

std::string kxfspt_Error(const KxFrameSet& frameSet)
{
  const KxError* error = frameSet.GetErrorRecord();
  return error ? FgText(error->GetMessage()) : std::string();
}

class KxFrameSetPropertiesTest : public FgFrameSetTest {
 protected:
  void SetUp() override
  {
    m_frameSetID = 7;
    FgFrameSetTest::SetUp();
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr));
    m_fresh = KxFrameSet::Create(7);
    ASSERT_NE(nullptr, m_fresh);
    KxRefCountClass::AddRef(m_fresh);
  }
  void TearDown() override { KxRefCountClass::Release(m_fresh); }

  KxFrameSet* m_fresh = nullptr;
};

TEST_F(KxFrameSetPropertiesTest, WrittenGroupsAppliedToAFreshFrameSetWriteTheSameTree)
{
  // Settings off their defaults on several kinds of object.
  m_frameSet->GetAttributes().m_iMaxNumLabelsToDraw = 77;
  m_frameSet->SetPartAttributesBool(KX_PB_PA_LIGHTING, false, 1, 1);
  KxIsoVolumeManager* volumes = m_frameSet->GetIsoVolumeManager();
  ASSERT_EQ(0, volumes->Add(4));
  volumes->SetMinValue(0, 12.0f);
  volumes->GetPartAttributes(0)->SetBool(KX_PB_PA_VISIBLE, false);
  ASSERT_EQ(0, m_frameSet->GetCutPlaneManager()->Add(9));
  KxColorLegend* legend = m_frameSet->GetColorLegend(0, kFgTemperature);
  ASSERT_NE(nullptr, legend);
  ASSERT_GT(legend->GetNumLevels(), 1);
  legend->GetLevel(1).SetName(KxString(u"warm"));

  KxfsptGroup written, again;
  ASSERT_TRUE(m_frameSet->GetAllPropertyGroups(written.get()));
  ASSERT_GT(written->GetNumSubGroups(), 5);
  ASSERT_TRUE(m_fresh->ApplyAllPropertyGroups(written.get())) << kxfspt_Error(*m_fresh);
  ASSERT_TRUE(m_fresh->GetAllPropertyGroups(again.get()));
  EXPECT_EQ("", kxfspt_Diff(*written.get(), *again.get()));
  EXPECT_EQ(77, m_fresh->GetAttributes().m_iMaxNumLabelsToDraw);
  EXPECT_EQ(4, m_fresh->GetIsoVolumeManager()->GetID(0));
  EXPECT_FALSE(m_fresh->GetIsoVolumeManager()->GetPartAttributes(0)->IsVisible());
  EXPECT_EQ(0, m_fresh->GetCutPlaneManager()->FindIndex(9));
  EXPECT_EQ(m_frameSet->GetNumPartAttributes(), m_fresh->GetNumPartAttributes());
}

TEST_F(KxFrameSetPropertiesTest, LevelGroupsBeforeTheirLegendStillApply)
{
  KxColorLegend* legend = m_frameSet->GetColorLegend(0, kFgTemperature);
  ASSERT_NE(nullptr, legend);
  legend->GetLevel(2).SetName(KxString(u"hot"));
  KxfsptGroup all, reordered;
  ASSERT_TRUE(legend->AddPropertyGroups(all.get(), 7));
  // Levels first, the legend last.
  for (int pass = 0; pass < 2; pass++)
    for (int k = 0; k < all->GetNumSubGroups(); k++)
      if ((all->GetGroup(k)->GetClass() == 111) == (pass == 0))
        ASSERT_TRUE(reordered->AddGroup(all->GetGroup(k)));
  ASSERT_EQ(110, reordered->GetGroup(reordered->GetNumSubGroups() - 1)->GetClass());
  ASSERT_TRUE(m_fresh->ApplyAllPropertyGroups(reordered.get())) << kxfspt_Error(*m_fresh);
  const KxColorLegend* applied = m_fresh->GetColorLegend(0, kFgTemperature);
  ASSERT_NE(nullptr, applied);
  ASSERT_EQ(legend->GetNumLevels(), applied->GetNumLevels());
  EXPECT_TRUE(applied->GetLevel(2).GetName() == KxString(u"hot"));
}

TEST_F(KxFrameSetPropertiesTest, MalformedPathsFailAndUnknownClassesPassBy)
{
  const int illegal = 2147483647;
  struct Case {
    const char* what;
    int classID;
    std::initializer_list<int> path;
    bool ok;
    int code;  // recorded error code, 0 for none
  } cases[] = {
      {"legend of an illegal result", 110, {7, 0, illegal, -1}, false, 0},
      {"level of a missing legend", 111, {7, 0, 40, -1, 0}, false, 0},
      {"negative level", 111, {7, 0, 2, -1, -1}, false, 0},
      {"negative set", 113, {7, -3}, false, 0},
      {"part attributes of an illegal part", 119, {7, 0, 1, illegal}, false, 0},
      {"part attributes of an unknown owner", 119, {7, 9, 1, 1}, false, 1300},
      {"iso-volume with a negative ID", 129, {7, -1}, false, 0},
      {"a path shorter than its class", 129, {}, false, 0},
      {"an unknown class", 130, {7}, true, 0},
      {"an application class the base rejects", 600, {7}, true, 0},
  };
  for (const Case& c : cases) {
    KxFrameSet* target = KxFrameSet::Create(7);
    ASSERT_NE(nullptr, target);
    KxRefCountClass::AddRef(target);
    KxfsptGroup parent;
    ASSERT_NE(nullptr, kxfspt_Child(parent.get(), c.classID, c.path));
    EXPECT_EQ(c.ok, target->ApplyAllPropertyGroups(parent.get())) << c.what;
    EXPECT_EQ(c.code, target->HasError() ? target->GetErrorCode() : 0) << c.what;
    if (c.code == 1300) EXPECT_EQ("Error applying Part Attribute settings", kxfspt_Error(*target));
    KxRefCountClass::Release(target);
  }
  KxfsptGroup empty;
  EXPECT_TRUE(m_fresh->ApplyAllPropertyGroups(empty.get()));
}

TEST_F(KxFrameSetPropertiesTest, PartAttributesOfAMissingIsoVolumeCreateIt)
{
  KxfsptGroup parent;
  KxPropertyGroupAPI* group = kxfspt_Child(parent.get(), 119, {7, 4, -1, 12});
  ASSERT_NE(nullptr, group);
  group->SetBool(KX_PB_PA_LIGHTING, false, true);
  ASSERT_TRUE(m_fresh->ApplyAllPropertyGroups(parent.get())) << kxfspt_Error(*m_fresh);
  const KxIsoVolumeManager* volumes = m_fresh->GetIsoVolumeManager();
  ASSERT_EQ(0, volumes->FindIndex(12));
  EXPECT_TRUE(volumes->GetIsoVolume(0)->description == KxString(u"Iso volume"));
  KxPropertyValue value(KX_PB_PA_LIGHTING);
  ASSERT_TRUE(volumes->GetPartAttributes(0)->GetProperty(KX_PB_PA_LIGHTING, &value));
  EXPECT_EQ(0, value.GetBool());
}

}  // namespace
