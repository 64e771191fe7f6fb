// Cut planes, iso-surfaces and iso-volumes as objects of a case: their description
// tables, picks that place a cut plane, and the iso items' values reaching the library
// and coming back (iso value moved into the compute range, iso-volume bounds filled from
// it and never inverted, results not defined in the section refused).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "PropValApplySupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxBoundingBox.h"
#include "KxClipPlaneManager.h"
#include "KxCutPlaneManager.h"
#include "KxFrameSetTestHooks.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPlane.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxPropertyValue.h"
#include "KxSelection.h"
#include "MqObjectClass.h"
#include "MqGlobals.h"
#include "MqPOCutplane.h"
#include "MqPOIsosurface.h"
#include "MqPOIsovolume.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqSettings.h"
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
    else if constexpr (std::is_same_v<Object, MqPOIsovolume>)
      made = object->CreateIsoVolume(result);
    else
      made = object->CreateLibraryCutPlane(result, true);
    // The frames carry the compute result once the display model is made again.
    if (!made || !m_case->GetFrameGenerator()->GenerateDisplayModel(nullptr)) return nullptr;
    return object;
  }

  static int Apply(MqPropertiesObject* object, int id, const std::function<void(MqPropVal*)>& set,
                   int* updateFlags = nullptr)
  {
    return apptest::ApplyPropVal(object, id, set, updateFlags);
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

// A new iso item colours by fringes only with a map result, as its map row does: its
// saved sheet (map: none) brings back the same look.
TEST_F(SceneItemObjectsTest, NewIsoItemsDrawFringesOnlyWithAMapResult)
{
  for (const KxResultID& result : {KxResultID(-1, -1), KxResultID(12, -1)}) {
    auto* surface = NewItem<MqPOIsosurface>(64, result);
    auto* volume = NewItem<MqPOIsovolume>(8192, result);
    ASSERT_TRUE(surface && volume);
    KxIsoSurfaceManager* surfaces = m_case->GetIsoSurfaceManager();
    KxIsoVolumeManager* volumes = m_case->GetIsoVolumeManager();
    KxFrameSetPartAttributes* surfaceLook =
        surfaces->GetPartAttributes(surfaces->FindIndex(surface->GetID()));
    KxFrameSetPartAttributes* volumeLook =
        volumes->GetPartAttributes(volumes->FindIndex(volume->GetID()));
    ASSERT_TRUE(surfaceLook && volumeLook);
    EXPECT_EQ(result.first >= 0, surfaceLook->GetDrawFringeColors()) << result.first;
    EXPECT_EQ(result.first >= 0, volumeLook->GetDrawFringeColors()) << result.first;
    surface->RemoveIsoSurface();
    volume->RemoveIsoVolume();
  }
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

// A cut plane of the plate model (box 0..2 x 0..1 x 0), selected, values read back.
class CutPlaneObjectTest : public SceneItemObjectsTest {
 protected:
  void SetUp() override
  {
    SceneItemObjectsTest::SetUp();
    m_plane = NewItem<MqPOCutplane>(32, KxResultID(12, -1));
    ASSERT_TRUE(m_plane);
    m_plane->ReadAllValues();
    m_planes = m_case->GetCutPlaneManager();
    m_clips = m_case->GetClipPlaneManager();
    ASSERT_TRUE(m_planes && m_clips);
    Class(32)->SelectObjectByID(m_plane->GetID(), true, false, false);
  }
  void TearDown() override
  {
    KxSetFramesAllocationFailure(nullptr, 0);
    SceneItemObjectsTest::TearDown();
  }
  int Index() const { return m_planes->FindCutPlaneIndex(m_plane->GetID()); }
  KxVector Point() const { return m_planes->GetPoint(Index()); }
  KxVector Normal() const { return m_planes->GetNormal(Index()); }
  int SetVector(int id, const KxVector& v)
  {
    return Apply(m_plane, id, [v](MqPropVal* value) { value->SetVector(v, nullptr); });
  }
  int SetFloat(int id, float f)
  {
    return Apply(m_plane, id, [f](MqPropVal* value) { value->SetFloat(f, nullptr); });
  }
  int SetInt(int id, int i)
  {
    return Apply(m_plane, id, [i](MqPropVal* value) { value->SetInt(i, nullptr); });
  }
  const KxClipPlane* Clip() const { return m_clips->FindClipPlane(m_plane->GetClipPlaneID()); }

  MqPOCutplane* m_plane = nullptr;
  KxCutPlaneManager* m_planes = nullptr;
  KxClipPlaneManager* m_clips = nullptr;
};

TEST_F(CutPlaneObjectTest, NewPlaneSliderAndItsRange)
{
  // A new plane passes through the centre of the model with the relative grid spacing.
  KxBoundingBox box;
  ASSERT_TRUE(m_case->GetBoundingBox(&box, 0, false, true, false));
  EXPECT_EQ(box.GetCenter(), Point());
  EXPECT_TRUE(m_planes->GetCutPlane(Index())->GetRelativeGridSpacing());
  EXPECT_FLOAT_EQ(0.025f, m_planes->GetCutPlane(Index())->GetGridSpacing());
  EXPECT_EQ(KxResultID(12, -1), m_planes->GetMapScalarResultID(Index()));

  // Along x the slider spans the plate (0..2); moving it puts the point there.
  struct SliderCase {
    KxVector normal;
    float value, low, high;
  } cases[] = {
      {{1, 0, 0}, 1.5f, 0.0f, 2.0f},
      {{0, 2, 0}, 0.25f, 0.0f, 1.0f},
      {{-1, 0, 0}, -0.5f, -2.0f, 0.0f},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(0, SetVector(201, c.normal));
    EXPECT_EQ(0, SetFloat(202, c.value));
    EXPECT_NEAR(c.value, c.normal.GetNormalized().Dot(Point()), 1e-5f);
    EXPECT_NEAR(c.value, Read(m_plane, 202), 1e-5f);
    auto* slider = dynamic_cast<MqPropValFloat*>(m_plane->GetPropVal(202));
    EXPECT_NEAR(c.low, slider->GetRangeLow(), 1e-5f);
    EXPECT_NEAR(c.high, slider->GetRangeHigh(), 1e-5f);
  }
}

TEST_F(CutPlaneObjectTest, ClipPlaneFollowsEveryChangeAndGoesWithThePlane)
{
  EXPECT_EQ(0, SetFloat(226, 0.5f));
  EXPECT_EQ(0, Apply(m_plane, 225, [](MqPropVal* v) { v->SetBool(true, nullptr); }));
  ASSERT_TRUE(Clip());
  EXPECT_EQ(m_plane->GetClipPlaneID(), m_planes->GetCutPlane(Index())->GetAssociatedClipPlaneID());
  KxBoundingBox box;
  ASSERT_TRUE(m_case->GetBoundingBox(&box, 0, false, true, false));
  const float diagonal = box.GetDiagonal();

  // After each change the clip plane is parallel to the cut plane, half a diagonal behind
  // it (against the normal).
  const std::function<int()> changes[] = {
      [this] { return SetVector(200, KxVector(0.5f, 0.5f, 0.0f)); },
      [this] { return SetVector(201, KxVector(0.0f, 3.0f, 0.0f)); },
      [this] { return SetFloat(202, 0.75f); },
      [this] { return SetFloat(226, 0.5f); },
      [this] { return SetInt(231, 0); },
      [this] { return SetVector(232, KxVector(0.0f, 0.0f, 1.0f)); },
      [this] { return SetFloat(233, 30.0f); },
  };
  for (size_t i = 0; i < sizeof(changes) / sizeof(changes[0]); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0, changes[i]());
    const KxPlane clip = Clip()->GetPlane();
    const KxVector n = Normal().GetNormalized();
    EXPECT_NEAR(1.0f, KxVector(clip.a, clip.b, clip.c).Dot(n), 1e-5f);
    // Signed distance of the cut plane's point from the clip plane.
    EXPECT_NEAR(0.5f * diagonal,
                clip.a * Point().x + clip.b * Point().y + clip.c * Point().z + clip.d, 1e-4f);
  }
  // The user's offset survives a full read-back.
  m_plane->ReadAllValues();
  EXPECT_FLOAT_EQ(0.5f, m_plane->GetPropVal(226)->GetFloat());
  EXPECT_TRUE(m_plane->GetPropVal(225)->GetBool());

  // Deleting the plane takes its clip plane along; one without clipping leaves the others.
  auto* other = NewItem<MqPOCutplane>(32, KxResultID(-1, -1));
  ASSERT_TRUE(other);
  EXPECT_EQ(1, m_clips->GetNumClipPlanes());
  other->DeleteLibraryCutPlane();
  EXPECT_EQ(1, m_clips->GetNumClipPlanes());
  m_plane->DeleteLibraryCutPlane();
  EXPECT_EQ(0, m_clips->GetNumClipPlanes());
  EXPECT_EQ(0, m_planes->GetNumCutPlanes());
}

TEST_F(CutPlaneObjectTest, ClippingThatCannotStartIsReportedAndReadsOff)
{
  KxSetFramesAllocationFailure("KxClipPlaneManager::Add()", 1);
  EXPECT_EQ(0x40000000 | MqPropVal::kGeneralError,
            Apply(m_plane, 225, [](MqPropVal* v) { v->SetBool(true, nullptr); }));
  EXPECT_EQ(0, m_clips->GetNumClipPlanes());
  EXPECT_EQ(-1, m_planes->GetCutPlane(Index())->GetAssociatedClipPlaneID());
  int flags = 0;
  EXPECT_TRUE(m_plane->ReadValue(m_plane->GetValueIndex(225), &flags));
  EXPECT_FALSE(m_plane->GetPropVal(225)->GetBool());
}

TEST_F(CutPlaneObjectTest, CylindricalNormalsAndSpacingConversion)
{
  EXPECT_EQ(0, SetInt(231, 0));
  struct AxisCase {
    KxVector axis;
    float angle;
    KxVector normal;
  } cases[] = {
      {{1, 0, 0}, 0.0f, {0, 0, 1}},
      {{0, 0, 1}, 90.0f, {-1, 0, 0}},
      {{0, 0, 2}, 0.0f, {0, 1, 0}},
      {{0, 0, 0}, 30.0f, {0, 0, 0}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(0, SetFloat(233, c.angle));
    EXPECT_EQ(0, SetVector(232, c.axis));
    const KxVector n = Normal();
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
    EXPECT_NEAR(c.normal.x, n.x, 1e-5f);
    EXPECT_NEAR(c.normal.y, n.y, 1e-5f);
    EXPECT_NEAR(c.normal.z, n.z, 1e-5f);
  }
  // Back to "normal": axis and angle no longer move the plane.
  EXPECT_EQ(0, SetInt(231, 1));
  EXPECT_EQ(0, SetVector(232, KxVector(1, 0, 0)));
  EXPECT_EQ(KxVector(0, 0, 0), Normal());

  // Relative 0.025 of the first frame's diagonal and back.
  KxBoundingBox box;
  ASSERT_TRUE(m_case->GetFrame(0)->GetBoundingBox(&box));
  const float absolute = 0.025f * box.GetDiagonal();
  KxCutPlane* plane = m_planes->GetCutPlane(Index());
  EXPECT_EQ(0, SetInt(208, 0));
  EXPECT_FALSE(plane->GetRelativeGridSpacing());
  EXPECT_NEAR(absolute, plane->GetGridSpacing(), 1e-6f);
  EXPECT_NEAR(absolute, m_plane->GetPropVal(209)->GetFloat(), 1e-6f);
  EXPECT_EQ(0, SetInt(208, 1));
  EXPECT_NEAR(0.025f, plane->GetGridSpacing(), 1e-6f);
  // Grid rotation goes in as radians and comes back in degrees.
  EXPECT_EQ(0, SetFloat(212, 90.0f));
  EXPECT_NEAR(3.1415927f / 2, plane->GetGridRotation(), 1e-6f);
  EXPECT_NEAR(90.0f, Read(m_plane, 212), 1e-4f);
}

TEST_F(CutPlaneObjectTest, EnableRulesAndResults)
{
  const auto enabled = [this](int id) { return m_plane->GetPropVal(id)->IsEnabled(); };
  const int database = m_case->GetDatabaseID();
  EXPECT_EQ(0, Apply(m_plane, 216,
                     [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(13, -1), database); }));
  EXPECT_TRUE(enabled(205) && enabled(207) && enabled(220));
  EXPECT_EQ(KxResultID(13, -1), m_planes->GetMapVectorResultID(Index()));
  EXPECT_EQ(0, Apply(m_plane, 216,
                     [database](MqPropVal* v) { v->SetResultID(KxIntCoord2D(-1, -1), database); }));
  EXPECT_FALSE(enabled(205) || enabled(207) || enabled(220));

  EXPECT_EQ(0, Apply(m_plane, 225, [](MqPropVal* v) { v->SetBool(false, nullptr); }));
  EXPECT_FALSE(enabled(226));
  EXPECT_EQ(0, SetInt(231, 0));
  EXPECT_FALSE(enabled(201));
  EXPECT_TRUE(enabled(232) && enabled(233));
  // The first view has ID 0: its clip distance can be edited.
  EXPECT_EQ(0, SetInt(236, 0));
  EXPECT_TRUE(enabled(237));
  EXPECT_EQ(0, SetInt(236, -1));
  EXPECT_FALSE(enabled(237));

  // A result the current section lacks is refused; the old fringe stays.
  KxString sections;
  m_case->SetResultSection(-1, sections);
  EXPECT_EQ(0x40000000 | MqPropVal::kNotInSection, Apply(m_plane, 214, [database](MqPropVal* v) {
              v->SetResultID(KxIntCoord2D(7, 3), database);
            }));
  EXPECT_EQ(KxResultID(12, -1), m_planes->GetMapScalarResultID(Index()));
  // The information page is never applied.
  EXPECT_EQ(0x40000000 | MqPropVal::kGeneralError, Apply(m_plane, 230, [](MqPropVal*) {}));
}

TEST_F(CutPlaneObjectTest, PicksAndTwoWordCommandsReachEverySelectedPlane)
{
  auto* second = NewItem<MqPOCutplane>(32, KxResultID(-1, -1));
  ASSERT_TRUE(second);
  second->ReadAllValues();
  MqObjectClass* planes = Class(32);
  planes->SelectObjectByID(second->GetID(), true, true, false);

  KxPickResult misses;
  EXPECT_FALSE(planes->OnPick(200, 0, &misses, m_case));
  EXPECT_FALSE(planes->OnPick(200, 0, nullptr, m_case));

  KxPickItem item;
  item.frame.iIdx = 0;
  item.part.iIdx = 0;
  item.iPolygonIdx = 0;
  item.intersectPoint = KxVector(0.25f, 0.75f, 0.0f);
  KxPickResult hit;
  ASSERT_TRUE(hit.Add(item));
  EXPECT_TRUE(planes->OnPick(200, 0, &hit, m_case));
  EXPECT_EQ(KxVector(0.25f, 0.75f, 0.0f), Point());
  EXPECT_EQ(KxVector(0.25f, 0.75f, 0.0f),
            m_planes->GetPoint(m_planes->FindCutPlaneIndex(second->GetID())));
  // The normal of the picked face.
  KxVector face;
  m_case->GetFrame(0)->GetPart(0)->GetPolygonNormal(face, 0);
  ASSERT_EQ(0, SetVector(201, KxVector(1, 0, 0)));
  EXPECT_TRUE(planes->OnPick(201, 0, &hit, m_case));
  EXPECT_EQ(face, Normal());

  // A hit without a point, or naming a frame or face the case lacks, applies nothing.
  KxPickItem pointless = item;
  pointless.intersectPoint = KxVector(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  KxPickResult noPoint;
  ASSERT_TRUE(noPoint.Add(pointless));
  EXPECT_TRUE(planes->OnPick(200, 0, &noPoint, m_case));
  EXPECT_EQ(KxVector(0.25f, 0.75f, 0.0f), Point());
  for (int frame : {99, 0}) {
    KxPickItem stray = item;
    stray.frame.iIdx = frame;
    stray.iPolygonIdx = frame == 0 ? 1000 : 0;
    KxPickResult strays;
    ASSERT_TRUE(strays.Add(stray));
    ASSERT_EQ(0, SetVector(201, KxVector(1, 0, 0)));
    EXPECT_TRUE(planes->OnPick(201, 0, &strays, m_case));
    EXPECT_EQ(KxVector(1, 0, 0), Normal());
  }

  EXPECT_EQ(256, Run("cutplane show reggridlines on"));
  EXPECT_TRUE(m_planes->GetCutPlaneAttributes(Index())->showRegularGridLines);
  EXPECT_TRUE(m_planes->GetCutPlane(Index())->GetComputeGrid());
}

}  // namespace

namespace {

TEST_F(CutPlaneObjectTest, ObjectsRecreateTheirLibraryItems)
{
  ASSERT_EQ(0, SetVector(201, KxVector(1, 0, 0)));
  ASSERT_EQ(0, SetFloat(202, 0.5f));
  ASSERT_EQ(0, SetFloat(226, 0.25f));
  ASSERT_EQ(0, Apply(m_plane, 225, [](MqPropVal* v) { v->SetBool(true, nullptr); }));
  auto* surface = NewItem<MqPOIsosurface>(64, KxResultID(12, -1));
  auto* volume = NewItem<MqPOIsovolume>(8192, KxResultID(12, -1));
  ASSERT_TRUE(surface && volume);
  surface->ReadAllValues();
  volume->ReadAllValues();
  ASSERT_EQ(0, Apply(surface, 150, [](MqPropVal* v) { v->SetFloat(1.5f, nullptr); }));
  ASSERT_EQ(0, Apply(volume, 175, [](MqPropVal* v) { v->SetFloat(3.0f, nullptr); }));

  // As after a workspace was read: the library side is made anew from the objects, twice
  // (an existing item is replaced, and clipping is not doubled).
  KxBoundingBox box;
  ASSERT_TRUE(m_case->GetBoundingBox(&box, 0, false, true, false));
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    if (round == 1) {
      m_planes->RemoveAll();
      m_clips->RemoveAll();
      m_case->GetIsoSurfaceManager()->RemoveAll();
      m_case->GetIsoVolumeManager()->RemoveAll();
    }
    ASSERT_TRUE(m_case->GetOCManager()->SyncWithObjects(false, false, true));
    ASSERT_EQ(1, m_planes->GetNumCutPlanes());
    EXPECT_EQ(KxVector(1, 0, 0), m_planes->GetNormal(0));
    EXPECT_NEAR(0.5f, m_planes->GetPoint(0).x, 1e-5f);
    ASSERT_EQ(1, m_clips->GetNumClipPlanes());
    const KxPlane clip = m_clips->GetClipPlane(0)->GetPlane();
    EXPECT_NEAR(0.5f - 0.25f * box.GetDiagonal(), -clip.d, 1e-4f);
    ASSERT_EQ(1, m_case->GetIsoSurfaceManager()->GetNumIsoSurfaces());
    EXPECT_FLOAT_EQ(1.5f, m_case->GetIsoSurfaceManager()->GetIsoValue(0));
    EXPECT_EQ(KxResultID(12, -1), m_case->GetIsoSurfaceManager()->GetIsoScalarResultID(0));
    ASSERT_EQ(1, m_case->GetIsoVolumeManager()->GetNumIsoVolumes());
    EXPECT_FLOAT_EQ(3.0f, m_case->GetIsoVolumeManager()->GetMinValue(0));
    EXPECT_FLOAT_EQ(5.0f, m_case->GetIsoVolumeManager()->GetMaxValue(0));
  }
}

}  // namespace

namespace {

TEST_F(SceneItemObjectsTest, CommandsCreateSetAndDeleteItems)
{
  ASSERT_EQ(256, Run("result fringe Temperature"));
  std::string out;
  ASSERT_EQ(256, Run("cutplane new", &out));
  EXPECT_NE(std::string::npos, out.find("Added new cutting plane \"Cutting Plane\"")) << out;
  ASSERT_EQ(256, Run("cutplane new", &out));
  EXPECT_NE(std::string::npos, out.find("\"Cutting Plane (2)\"")) << out;
  KxCutPlaneManager* planes = m_case->GetCutPlaneManager();
  ASSERT_EQ(2, planes->GetNumCutPlanes());
  // The new plane is the only selected one and carries the case's fringe result.
  EXPECT_EQ(KxResultID(12, -1), planes->GetMapScalarResultID(1));
  EXPECT_EQ(256, Run("cutplane normal 1 0 0"));
  EXPECT_EQ(256, Run("cutplane slider 0.5"));
  EXPECT_EQ(256, Run("cutplane clip on"));
  EXPECT_EQ(KxVector(1, 0, 0), planes->GetNormal(1));
  EXPECT_NEAR(0.5f, planes->GetPoint(1).x, 1e-5f);
  EXPECT_NE(KxVector(1, 0, 0), planes->GetNormal(0));
  EXPECT_EQ(1, m_case->GetClipPlaneManager()->GetNumClipPlanes());
  EXPECT_EQ(256, Run("cutplane coordtype cylindrical"));
  EXPECT_EQ(256, Run("cutplane angle 90"));
  EXPECT_NEAR(-1.0f, planes->GetNormal(1).x, 1e-5f);
  EXPECT_EQ(256, Run("cutplane axis 1 0 0"));
  EXPECT_NEAR(-1.0f, planes->GetNormal(1).y, 1e-5f);

  ASSERT_EQ(256, Run("isosurface new"));
  EXPECT_EQ(256, Run("isosurface value 2"));
  EXPECT_FLOAT_EQ(2.0f, m_case->GetIsoSurfaceManager()->GetIsoValue(0));
  ASSERT_EQ(256, Run("isovolume new hot"));
  EXPECT_EQ(256, Run("isovolume minvalue 3"));
  EXPECT_FLOAT_EQ(3.0f, m_case->GetIsoVolumeManager()->GetMinValue(0));

  // Deleting the clipping plane takes its clip plane along.
  EXPECT_EQ(16, Run("cutplane delete nothing"));
  ASSERT_EQ(256, Run("cutplane delete \"Cutting Plane (2)\"", &out));
  EXPECT_EQ(1, planes->GetNumCutPlanes());
  EXPECT_EQ(0, m_case->GetClipPlaneManager()->GetNumClipPlanes());
  EXPECT_EQ(1, Class(32)->GetNumPropertiesObjects());
  ASSERT_EQ(256, Run("isosurface delete Iso"));
  EXPECT_EQ(0, m_case->GetIsoSurfaceManager()->GetNumIsoSurfaces());
  ASSERT_EQ(256, Run("isovolume delete hot"));
  EXPECT_EQ(0, m_case->GetIsoVolumeManager()->GetNumIsoVolumes());
  EXPECT_EQ(0, Class(8192)->GetNumPropertiesObjects());

  // The preferences for new items: a new plane clips at once, the parts become outlines.
  MqSettings* settings = MqGetSettings();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(settings->WriteBool(Kx("Preferences/NewCutPlaneClip"), true));
  ASSERT_TRUE(settings->WriteBool(Kx("Preferences/NewCutPlaneShowAsOutline"), true));
  const int made = Run("cutplane new");
  settings->RemoveEntry(Kx("Preferences/NewCutPlaneClip"));
  settings->RemoveEntry(Kx("Preferences/NewCutPlaneShowAsOutline"));
  ASSERT_EQ(256, made);
  EXPECT_EQ(1, m_case->GetClipPlaneManager()->GetNumClipPlanes());
  EXPECT_EQ(3, m_case->GetPartAttributes(0)->GetDrawStyle());
}

}  // namespace

namespace {

// Pixels of the model (not the background) in the window of the plate.
int CountPlatePixels(const std::string& path)
{
  const QColor background(10, 20, 30);
  const QImage picture(QString::fromStdString(path));
  int model = 0;
  for (int y = 90; y < 150 && !picture.isNull(); y++)
    for (int x = 90; x < 230; x++)
      if (picture.pixelColor(x, y) != background) model++;
  return model;
}

// The batch road: a cut plane clips the model away on one side, and the model comes back
// when the plane (and with it its clip plane) is deleted.
TEST(SceneItemRun, ClippingCutPlaneFromACommandFile)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("plate.kxf"), apptest::TwoPartKxF()));
  const std::string save = ", png, 320, 240, 255 255 255, 10 20 30\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\ncommandfilestoponerror off\nproject new\ndatabase add "
      "plate.kxf\ncase database plate.kxf\n"
      "view perspective off\nview lookat 1 0.5 4, 1 0.5 0, 0 1 0, 1\n"
      "export image save before.png" +
          save +
          "cutplane new\ncutplane normal 1 0 0\ncutplane clip on\nexport image save clip.png" +
          save + "cutplane delete Cutting Plane\nexport image save after.png" + save);
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const char* text : {"Added new cutting plane \"Cutting Plane\"",
                           "cutplane clip - Set to on for the selected object(s)",
                           "Deleted cutting plane \"Cutting Plane\""})
    EXPECT_TRUE(apptest::Has(run.out, text)) << text << "\n" << run.out;
  const int before = CountPlatePixels(folder.File("before.png"));
  const int clipped = CountPlatePixels(folder.File("clip.png"));
  const int after = CountPlatePixels(folder.File("after.png"));
  EXPECT_EQ(8400, before) << run.out;
  // The plane runs through the middle of the plate: about half of it is gone.
  EXPECT_GT(clipped, 8400 / 4);
  EXPECT_LT(clipped, 8400 * 3 / 4);
  EXPECT_EQ(before, after);
}

}  // namespace
