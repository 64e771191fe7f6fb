// A displayed case's settings as a tree of property groups: written from a generated frame
// set and applied to a fresh one with the same ID they give the same tree again; level
// groups before their legend still apply; malformed paths fail as they should and never
// crash; unknown classes are passed by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxClipPlaneManager.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxMirrorHandler.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"
#include "pyxantapi/PropertyGroupTestSupport.h"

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
    const std::string diff = PgDiff(*x, *y);
    if (!diff.empty()) return at + " " + diff;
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
  KxResultID temperature = kFgTemperature;
  KxScalarSettings* scalar = m_frameSet->GetScalarSettings(temperature);
  ASSERT_NE(nullptr, scalar);
  scalar->SetFilter(true);
  scalar->SetVisibleRange(280.0f, 300.0f);
  scalar->SetNumContourLevels(5);
  scalar->SetUserScaling(2.0f);
  KxVectorSettings* vectors = new KxVectorSettings;
  ASSERT_NE(nullptr, vectors);
  vectors->SetResultID(kFgVelocity);
  vectors->SetArrowSize(3.0f);
  vectors->SetClamp(true);
  vectors->SetClampRange(1.0f, 2.0f);
  const unsigned char red[3] = {255, 0, 0};
  vectors->SetVectorColor(red);
  ASSERT_TRUE(m_frameSet->AddVectorSettings(vectors));
  KxClipPlaneManager* clips = m_frameSet->GetClipPlaneManager();
  ASSERT_EQ(0, clips->Add(6));
  clips->GetClipPlane(0)->SetEquation(1, 0, 0, -0.5f);
  clips->GetClipPlane(0)->SetEnabled(false);
  KxCutPlane* plane = m_frameSet->GetCutPlaneManager()->GetCutPlane(0);
  plane->SetNormal(KxVector(0, 1, 0));
  plane->SetMapScalarResultID(kFgTemperature);
  m_frameSet->GetCutPlaneManager()->GetCutPlaneAttributes(0)->showRegularGridLabels = true;
  KxCutSurfaceManager* surfaces = m_frameSet->GetCutSurfaceManager();
  ASSERT_EQ(0, surfaces->Add(3));
  KxMatrix4 shift;
  shift.m[12] = 1.0f;
  surfaces->GetCutSurface(0)->SetTransformationMatrix(shift);
  KxIsoSurfaceManager* isos = m_frameSet->GetIsoSurfaceManager();
  ASSERT_EQ(0, isos->Add(5));
  isos->GetIsoSurface(0)->SetIsoValue(290.0f);
  isos->GetIsoSurface(0)->SetIsoScalarResultID(kFgTemperature);
  isos->GetPartAttributes(0)->SetBool(KX_PB_PA_LIGHTING, false);
  KxMirrorHandler* mirror = m_frameSet->GetMirrorHandler();
  mirror->SetMirroringEnabled(true);
  mirror->SetReflectiveSymmetry(false);
  mirror->SetPlane(2, KxPlane(0, 1, 0, 2));
  mirror->SetShowPlane(1, true);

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
  // Every kind of object came back with its settings.
  const KxScalarSettings* scalarAgain = m_fresh->GetScalarSettings(temperature);
  ASSERT_NE(nullptr, scalarAgain);
  EXPECT_TRUE(scalarAgain->GetFilter());
  EXPECT_EQ(300.0f, scalarAgain->GetVisibleRange().max);
  EXPECT_EQ(2.0f, scalarAgain->GetUserScaling());
  const KxVectorSettings* vectorsAgain = m_fresh->GetVectorSettings(kFgVelocity);
  ASSERT_NE(nullptr, vectorsAgain);
  EXPECT_EQ(3.0f, vectorsAgain->GetArrowSize());
  EXPECT_EQ(255, vectorsAgain->GetVectorColor()[0]);
  EXPECT_EQ(0, vectorsAgain->GetVectorColor()[1]);
  const KxClipPlane* clip = m_fresh->GetClipPlaneManager()->FindClipPlane(6);
  ASSERT_NE(nullptr, clip);
  EXPECT_FALSE(clip->IsEnabled());
  EXPECT_EQ(-0.5f, clip->GetEquation()[3]);
  const KxCutPlaneManager* planes = m_fresh->GetCutPlaneManager();
  EXPECT_TRUE(planes->GetNormal(0) == KxVector(0, 1, 0));
  EXPECT_TRUE(planes->GetCutPlaneAttributes(0)->showRegularGridLabels);
  ASSERT_EQ(0, m_fresh->GetCutSurfaceManager()->FindCutSurfaceIndex(3));
  EXPECT_EQ(1.0f,
            m_fresh->GetCutSurfaceManager()->GetCutSurface(0)->GetTransformationMatrix().m[12]);
  const KxIsoSurfaceManager* isosAgain = m_fresh->GetIsoSurfaceManager();
  ASSERT_EQ(0, isosAgain->FindIsoSurfaceIndex(5));
  EXPECT_EQ(290.0f, isosAgain->GetIsoValue(0));
  KxPropertyValue lighting(KX_PB_PA_LIGHTING);
  ASSERT_TRUE(isosAgain->GetPartAttributes(0)->GetProperty(KX_PB_PA_LIGHTING, &lighting));
  EXPECT_EQ(0, lighting.GetBool());
  const KxMirrorHandler* mirrorAgain = m_fresh->GetMirrorHandler();
  EXPECT_TRUE(mirrorAgain->IsMirroringEnabled());
  EXPECT_FALSE(mirrorAgain->GetReflectiveSymmetry());
  EXPECT_EQ(2.0f, mirrorAgain->GetPlane(2).d);
  EXPECT_TRUE(mirrorAgain->GetShowPlane(1));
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
      {"scalar settings of an illegal result", 108, {7, illegal, -1}, false, 1001},
      {"vector settings of an illegal result", 109, {7, illegal, -1}, false, 1001},
      {"scalar settings without a result in the path", 108, {7}, false, 1001},
      {"clip plane with a negative ID", 112, {7, -1}, false, 0},
      {"cut plane with a negative ID", 115, {7, -2}, false, 0},
      {"iso-surface with a negative ID", 116, {7, -1}, false, 0},
      {"cut surface of an illegal context", 121, {7, illegal}, false, 0},
      {"mirroring without values", 120, {7}, true, 0},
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
    if (c.classID == 108 && c.code == 1001)
      EXPECT_EQ("Illegal context for Scalar Settings", kxfspt_Error(*target));
    KxRefCountClass::Release(target);
  }
  KxfsptGroup empty;
  EXPECT_TRUE(m_fresh->ApplyAllPropertyGroups(empty.get()));
}

// Records the application classes that reach the group reader, and rejects them as the
// base does.
class KxfsptRecordingFrameSet : public KxFrameSet {
 public:
  explicit KxfsptRecordingFrameSet(int id) : KxFrameSet(id) {}
  bool ApplyPropertyGroup(KxPropertyGroupAPI* group) override
  {
    if (group && group->GetClass() > 499) offered.push_back(group->GetClass());
    return KxFrameSet::ApplyPropertyGroup(group);
  }
  std::vector<int> offered;

 protected:
  ~KxfsptRecordingFrameSet() override = default;
};

TEST_F(KxFrameSetPropertiesTest, SettingsAndItemsAreMadeForTheirGroups)
{
  const int placeholder = 2147483646;  // what a fresh path holds in unset entries
  KxfsptGroup parent;
  ASSERT_NE(nullptr, kxfspt_Child(parent.get(), 108, {7, placeholder, 0}));
  ASSERT_NE(nullptr, kxfspt_Child(parent.get(), 600, {7}));
  KxPropertyGroupAPI* cut = kxfspt_Child(parent.get(), 115, {7, 4});
  ASSERT_NE(nullptr, cut);
  cut->SetFloat(KX_PF_CP_GRID_ROTATION, 0.5f, true);
  KxPropertyGroupAPI* iso = kxfspt_Child(parent.get(), 116, {7, 2});
  ASSERT_NE(nullptr, iso);
  KxPropertyGroupAPI* vectors = kxfspt_Child(parent.get(), 109, {7, 15, -1});
  ASSERT_NE(nullptr, vectors);
  vectors->SetFloat(KX_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, -1.0f, true);  // refused, not fatal
  ASSERT_NE(nullptr, kxfspt_Child(parent.get(), 112, {7, 3}));

  KxfsptRecordingFrameSet* target = new KxfsptRecordingFrameSet(7);
  KxRefCountClass::AddRef(target);
  EXPECT_TRUE(target->ApplyAllPropertyGroups(parent.get())) << kxfspt_Error(*target);
  EXPECT_EQ(std::vector<int>{600}, target->offered);
  // The placeholder is a result like any other.
  EXPECT_GE(target->FindScalarSettingsIndex(KxResultID(placeholder, 0)), 0);
  // The walk went on past the rejected application class.
  const KxCutPlaneManager* planes = target->GetCutPlaneManager();
  ASSERT_EQ(0, planes->FindCutPlaneIndex(4));
  EXPECT_EQ(0.5f, planes->GetCutPlane(0)->GetGridRotation());
  EXPECT_TRUE(planes->GetCutPlane(0)->GetName() == KxString(u"Cutplane 4"));
  ASSERT_EQ(0, target->GetIsoSurfaceManager()->FindIsoSurfaceIndex(2));
  EXPECT_TRUE(target->GetIsoSurfaceManager()->GetIsoSurface(0)->GetName() ==
              KxString(u"Iso Surface 2"));
  const KxVectorSettings* made = target->GetVectorSettings(kFgVelocity);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(0.2f, made->GetMaxVectorModelExtRatio());
  EXPECT_NE(nullptr, target->GetClipPlaneManager()->FindClipPlane(3));
  KxRefCountClass::Release(target);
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
