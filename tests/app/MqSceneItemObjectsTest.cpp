// Cut planes, iso-surfaces and iso-volumes as objects of a case: their description
// tables, picks that place a cut plane, and the iso items' values reaching the library
// and coming back (iso value moved into the compute range, iso-volume bounds filled from
// it and never inverted, results not defined in the section refused).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxPropertyValue.h"
#include "KxSelection.h"
#include "MqGlobals.h"
#include "MqPOIsosurface.h"
#include "MqPOIsovolume.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// Counts of descriptions and separators and the keywords of one class.
struct SceneClassCase {
  int type;
  const char* prefix;
  const char* objectName;
  int descriptions;
  int separators;
  int vectorResultID;
  int scalarResultID;
};

class SceneItemObjectsTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(apptest::WriteText(m_folder.File("plate.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("plate.kxf")));
    ASSERT_EQ(256, Run("case database plate.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
  }
  void TearDown() override { App()->CloseProject(); }

  MqObjectClass* Class(int type) const { return m_case->GetOCManager()->GetClass(type); }

  // A new object of the class with its values, its library item made from the result.
  template <class Object>
  Object* NewItem(int type, const KxResultID& result)
  {
    int index = -1;
    auto* object = dynamic_cast<Object*>(Class(type)->AddCreatePropertiesObject(-1, &index));
    if (!object) return nullptr;
    object->CreateValues();
    bool made = false;
    if constexpr (std::is_same_v<Object, MqPOIsosurface>)
      made = object->CreateIsoSurface(result);
    else
      made = object->CreateIsoVolume(result);
    // The frames carry the compute result once the display model is made again.
    if (!made || !m_case->GetFrameGenerator()->GenerateDisplayModel(nullptr)) return nullptr;
    return object;
  }

  static int Apply(MqPropertiesObject* object, int id, const std::function<void(MqPropVal*)>& set,
                   int* updateFlags = nullptr)
  {
    MqPropVal* value = object->GetPropVal(id);
    EXPECT_TRUE(value) << id;
    if (!value) return -1;
    set(value);
    int errors = 0, updates = 0;
    const bool ok = object->ApplyValue(object->GetValueIndex(id), &errors, &updates);
    if (updateFlags) *updateFlags = updates;
    return ok ? errors : (errors | 0x40000000);
  }

  static float Read(MqPropertiesObject* object, int id)
  {
    int flags = 0;
    EXPECT_TRUE(object->ReadValue(object->GetValueIndex(id), &flags));
    return object->GetPropVal(id)->GetFloat();
  }

  apptest::ScratchFolder m_folder;
  MqViewCase* m_case = nullptr;
};

TEST_F(SceneItemObjectsTest, DescriptionTablesOfTheThreeClasses)
{
  const SceneClassCase cases[] = {
      {32, "cutplane", "cutplane", 32, 10, 216, 214},
      {64, "isosurface", "iso", 14, 7, 156, 152},
      {8192, "isovolume", "isovol", 14, 6, 180, 178},
  };
  for (const SceneClassCase& c : cases) {
    SCOPED_TRACE(c.type);
    MqObjectClass* objects = Class(c.type);
    ASSERT_TRUE(objects);
    EXPECT_EQ(c.prefix, Utf8(objects->GetCommandPrefix()));
    EXPECT_EQ(c.objectName, Utf8(objects->GetObjectName()));
    int descriptions = 0, separators = 0;
    for (int i = 0; i < objects->GetNumPropInfos(); i++) {
      const MqPropInfo* info = objects->GetPropInfo(i);
      if (info && info->m_iKind != MqPropInfo::kSeparator)
        descriptions++;
      else
        separators++;
    }
    EXPECT_EQ(c.descriptions, descriptions);
    EXPECT_EQ(c.separators, separators);
    const auto* vectors =
        dynamic_cast<MqPropInfoResultID*>(objects->GetPropInfoByID(c.vectorResultID));
    const auto* scalars =
        dynamic_cast<MqPropInfoResultID*>(objects->GetPropInfoByID(c.scalarResultID));
    ASSERT_TRUE(vectors && scalars);
    EXPECT_EQ(1, vectors->m_iResultKind);
    EXPECT_EQ(0, scalars->m_iResultKind);
  }

  // Two-word keywords, the hidden follow-the-camera value, sliders and unit ranges.
  MqObjectClass* planes = Class(32);
  EXPECT_EQ("Cutplane object class help.", Utf8(planes->GetHelpText()));
  EXPECT_EQ("show reggridlines", Utf8(planes->GetPropInfoByID(203)->m_sKeyword));
  const MqPropInfo* follow = planes->GetPropInfoByID(236);
  EXPECT_TRUE(follow->m_sKeyword.IsEmpty());
  EXPECT_TRUE(follow->m_bReadOnly && follow->m_bNotifyOnChange);
  EXPECT_EQ(-1, follow->m_iGroupID);
  const auto* angle = dynamic_cast<MqPropInfoFloat*>(planes->GetPropInfoByID(233));
  ASSERT_TRUE(angle);
  EXPECT_EQ(0.0f, angle->m_fSliderMin);
  EXPECT_EQ(360.0f, angle->m_fSliderMax);
  EXPECT_FALSE(MqPropInfoFloat::IsLimitSet(angle->m_fMin));
  EXPECT_EQ(0.0f, dynamic_cast<MqPropInfoFloat*>(planes->GetPropInfoByID(226))->m_fMin);
  EXPECT_TRUE(dynamic_cast<MqPropInfoVector*>(planes->GetPropInfoByID(201))->m_bFlipButton);
  EXPECT_TRUE(dynamic_cast<MqPropInfoFloat*>(Class(64)->GetPropInfoByID(150))->m_bUnitRange);
  EXPECT_FALSE(dynamic_cast<MqPropInfoFloat*>(Class(8192)->GetPropInfoByID(175))->m_bUnitRange);
  const auto* style = dynamic_cast<MqPropInfoEnum*>(Class(64)->GetPropInfoByID(157));
  ASSERT_TRUE(style);
  int count = 0;
  const int hidden = style->FindItemByAbbreviation(Kx("hiddenline"), &count);
  ASSERT_EQ(1, count);
  EXPECT_EQ(4, style->m_aiValues[hidden]);
}

TEST_F(SceneItemObjectsTest, IsoSurfaceValueComesBackInsideTheComputeRange)
{
  auto* surface = NewItem<MqPOIsosurface>(64, KxResultID(12, -1));
  ASSERT_TRUE(surface);
  KxIsoSurfaceManager* surfaces = m_case->GetIsoSurfaceManager();
  const int index = surfaces->FindIndex(surface->GetID());
  ASSERT_GE(index, 0);
  surfaces->SetIsoValue(index, 100.0f);
  // Temperature spans 0..5: the value outside it becomes the midpoint, in the library too.
  EXPECT_FLOAT_EQ(2.5f, Read(surface, 150));
  EXPECT_FLOAT_EQ(2.5f, surfaces->GetIsoValue(index));
  auto* value = dynamic_cast<MqPropValFloat*>(surface->GetPropVal(150));
  EXPECT_FLOAT_EQ(0.0f, value->GetRangeLow());
  EXPECT_FLOAT_EQ(5.0f, value->GetRangeHigh());

  // A value inside the range is applied and stays.
  EXPECT_EQ(0, Apply(surface, 150, [](MqPropVal* v) { v->SetFloat(1.25f, nullptr); }));
  EXPECT_FLOAT_EQ(1.25f, surfaces->GetIsoValue(index));
  EXPECT_FLOAT_EQ(1.25f, Read(surface, 150));

  // No compute result: the value reads 0 with an empty slider range.
  surfaces->SetIsoScalarResultID(index, KxResultID(-1, -1));
  EXPECT_FLOAT_EQ(0.0f, Read(surface, 150));
  EXPECT_FLOAT_EQ(0.0f, value->GetRangeLow());
  EXPECT_FLOAT_EQ(0.0f, value->GetRangeHigh());
}

TEST_F(SceneItemObjectsTest, IsoSurfaceResultsAttributesAndRename)
{
  auto* surface = NewItem<MqPOIsosurface>(64, KxResultID(12, -1));
  ASSERT_TRUE(surface);
  KxIsoSurfaceManager* surfaces = m_case->GetIsoSurfaceManager();
  const int index = surfaces->FindIndex(surface->GetID());
  KxFrameSetPartAttributes* attributes = surfaces->GetPartAttributes(index);
  ASSERT_TRUE(attributes);
  const int database = m_case->GetDatabaseID();

  // A new compute result asks for regeneration and a re-read of every object.
  int updates = 0;
  EXPECT_EQ(0, Apply(
                   surface, 152,
                   [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(12, -1), database); },
                   &updates));
  EXPECT_EQ(21, updates);

  // No map or contour result switches fringes and contour lines off; a map result on.
  EXPECT_EQ(0, Apply(
                   surface, 154,
                   [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(-1, -1), database); },
                   &updates));
  EXPECT_EQ(5, updates);
  EXPECT_FALSE(attributes->GetDrawFringeColors());
  EXPECT_EQ(KxResultID(-1, -1), surfaces->GetMapScalarResultID(index));
  EXPECT_EQ(0, Apply(surface, 154,
                     [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(12, -1), database); }));
  EXPECT_TRUE(attributes->GetDrawFringeColors());
  EXPECT_EQ(0, Apply(surface, 164,
                     [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(-1, -1), database); }));
  KxPropertyValue contour(KX_PB_PA_CONTOUR_LINES);
  ASSERT_TRUE(attributes->GetProperty(KX_PB_PA_CONTOUR_LINES, &contour));
  EXPECT_EQ(0, contour.GetBool());

  // A result that has sections but not the current one is refused; the old one stays.
  KxString sections;
  m_case->SetResultSection(-1, sections);
  const int refused = Apply(
      surface, 154, [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(7, 3), database); });
  EXPECT_EQ(0x40000000 | MqPropVal::kNotInSection, refused);
  EXPECT_EQ(KxResultID(12, -1), surfaces->GetMapScalarResultID(index));

  // Appearance rows report an unchanged attribute; the colour reaches the front diffuse.
  EXPECT_EQ(0, Apply(surface, 158, [](MqPropVal* v) { v->SetBool(true, nullptr); }));
  EXPECT_EQ(MqPropVal::kUnchanged,
            Apply(surface, 158, [](MqPropVal* v) { v->SetBool(true, nullptr); }));
  EXPECT_EQ(0, Apply(surface, 157, [](MqPropVal* v) { v->SetInt(1, nullptr); }));
  EXPECT_EQ(1, attributes->GetDrawStyle());
  EXPECT_EQ(
      0, Apply(surface, 163, [](MqPropVal* v) { v->SetColor(KxColor3ub(255, 0, 51), nullptr); }));
  EXPECT_FLOAT_EQ(0.2f, attributes->GetFrontDiffuse()[2]);
  int flags = 0;
  surface->GetPropVal(163)->SetColor(KxColor3ub(0, 0, 0), nullptr);
  EXPECT_TRUE(surface->ReadValue(surface->GetValueIndex(163), &flags));
  EXPECT_EQ(KxColor3ub(255, 0, 51), surface->GetPropVal(163)->GetColor());
  // The information page is never applied.
  EXPECT_EQ(0x40000000 | MqPropVal::kGeneralError, Apply(surface, 166, [](MqPropVal*) {}));

  int renameFlags = 0;
  surface->OnRename(&renameFlags);
  EXPECT_EQ(0x60, renameFlags);

  // Without its library item the object applies and reads nothing.
  surface->RemoveIsoSurface();
  EXPECT_LT(surfaces->FindIndex(surface->GetID()), 0);
  EXPECT_EQ(0x40000000, Apply(surface, 158, [](MqPropVal* v) { v->SetBool(false, nullptr); }));
  EXPECT_FALSE(surface->ReadValue(surface->GetValueIndex(158), &flags));
}

TEST_F(SceneItemObjectsTest, IsoVolumeBoundsFillFromTheRangeAndNeverCross)
{
  auto* volume = NewItem<MqPOIsovolume>(8192, KxResultID(12, -1));
  ASSERT_TRUE(volume);
  KxIsoVolumeManager* volumes = m_case->GetIsoVolumeManager();
  const int index = volumes->FindIndex(volume->GetID());
  ASSERT_GE(index, 0);
  EXPECT_GT(volumes->GetMinValue(index), 2.99e38f);

  // A new iso-volume reads back as the upper half of its compute range.
  volume->ReadAllValues();
  EXPECT_FLOAT_EQ(2.5f, volume->GetPropVal(175)->GetFloat());
  EXPECT_FLOAT_EQ(5.0f, volume->GetPropVal(176)->GetFloat());
  EXPECT_FLOAT_EQ(2.5f, volumes->GetMinValue(index));
  EXPECT_FLOAT_EQ(5.0f, volumes->GetMaxValue(index));

  // A minimum above the maximum takes the maximum along, and the other way round; a
  // defined bound outside the range is kept.
  EXPECT_EQ(0, Apply(volume, 175, [](MqPropVal* v) { v->SetFloat(7.0f, nullptr); }));
  EXPECT_FLOAT_EQ(7.0f, volumes->GetMaxValue(index));
  EXPECT_FLOAT_EQ(7.0f, volume->GetPropVal(176)->GetFloat());
  EXPECT_EQ(0, Apply(volume, 176, [](MqPropVal* v) { v->SetFloat(-1.0f, nullptr); }));
  EXPECT_FLOAT_EQ(-1.0f, volumes->GetMinValue(index));
  EXPECT_FLOAT_EQ(-1.0f, volume->GetPropVal(175)->GetFloat());
  EXPECT_FLOAT_EQ(-1.0f, Read(volume, 175));

  // A new compute result makes both bounds undefined; the next read-back refills them.
  const int database = m_case->GetDatabaseID();
  int updates = 0;
  EXPECT_EQ(0, Apply(
                   volume, 178,
                   [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(12, -1), database); },
                   &updates));
  EXPECT_EQ(21, updates);
  EXPECT_GT(volumes->GetMaxValue(index), 2.99e38f);
  volume->ReadAllValues();
  EXPECT_FLOAT_EQ(2.5f, volumes->GetMinValue(index));
  EXPECT_FLOAT_EQ(5.0f, volumes->GetMaxValue(index));

  // Without a compute result both read 0 and the stored bounds stay.
  volumes->SetIsoScalarResultID(index, KxResultID(-1, -1));
  EXPECT_FLOAT_EQ(0.0f, Read(volume, 176));
  EXPECT_FLOAT_EQ(5.0f, volumes->GetMaxValue(index));
}

TEST_F(SceneItemObjectsTest, PickPlacesTheSelectedCutPlanesOrAppliesNothing)
{
  MqObjectClass* planes = Class(32);
  KxPickResult misses;
  EXPECT_FALSE(planes->OnPick(200, 0, &misses, m_case));
  EXPECT_FALSE(planes->OnPick(200, 0, nullptr, m_case));
  // A hit naming a frame the case lacks gives no normal: nothing applied, yet handled.
  KxPickResult stray;
  KxPickItem item;
  item.frame.iIdx = 99;
  item.part.iIdx = 0;
  item.iPolygonIdx = 0;
  ASSERT_TRUE(stray.Add(item));
  EXPECT_TRUE(planes->OnPick(201, 0, &stray, m_case));
}

}  // namespace
