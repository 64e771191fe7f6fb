// The application view: fitting along the preferred or thinnest axis, descriptions and
// display names, seed points of the particle-trace box, the copy filter of view and case
// groups, and the fixed axis cross under the mouse.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QVariant>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxAxisCross.h"
#include "KxDataImageManager.h"
#include "KxLocators.h"
#include "KxNavigationHandler.h"
#include "KxPropertyGroupAPI.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqDataManager.h"
#include "MqCopyViewItems.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

using apptest::Utf8;

// One unit cube shown in the active view; the view's model scale stretches it into the
// boxes the cases ask for.
class ViewFitTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    std::string text = "*KxF-1.00\n\n*NODES 1\n";
    for (const char* corner :
         {"0 0 0", "1 0 0", "0 1 0", "1 1 0", "0 0 1", "1 0 1", "0 1 1", "1 1 1"})
      text += std::string(corner) + "\n";
    text +=
        "\n*ELEMENTS 1\n%NODES #1\n%HEXAHEDRONS\n1 2 4 3 5 6 8 7\n"
        "\n*PYXANTGEOMETRY 1\n%NAME \"cube\"\n%STEP 1\n%ELEMENTS\n1\n";
    std::ofstream(m_folder.File("cube.kxf")) << text;
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("cube.kxf")));
    ASSERT_EQ(256, Run("case database cube.kxf"));
    m_view = MqGetActiveView();
    ASSERT_TRUE(m_view && m_view->HasFrames());
  }
  void TearDown() override
  {
    MqGetSettings()->remove(QStringLiteral("Preferences/ViewDirection"));
    App()->CloseProject();
  }
  // The eye's direction from the box centre, as the number of the table (1 +X .. 6 -Z).
  int FittedDirection(KxVector* up)
  {
    KxVector eye, centre;
    m_view->GetNavigationHandler()->GetCamera(&eye, &centre, up);
    const KxVector d = eye - centre;
    const float along[3] = {d.x, d.y, d.z};
    for (int a = 0; a < 3; a++)
      if (along[a] > 0.0f && along[(a + 1) % 3] == 0.0f && along[(a + 2) % 3] == 0.0f)
        return 2 * a + 1;
      else if (along[a] < 0.0f && along[(a + 1) % 3] == 0.0f && along[(a + 2) % 3] == 0.0f)
        return 2 * a + 2;
    return 0;
  }

  apptest::ScratchFolder m_folder;
  MqView* m_view = nullptr;
};

TEST_F(ViewFitTest, FitsAlongThePreferredOrTheThinnestAxis)
{
  const struct {
    float sx, sy, sz;
    int preference;  // -1: no key
    int direction;
    float upZ;
  } cases[] = {
      {10, 1, 3, -1, 3, 1}, {1, 1, 1, -1, 5, 0}, {1, 2, 2, -1, 1, 1}, {1, 1, 2, 0, 3, 1},
      {2, 1, 1, 0, 5, 0},   {1, 2, 1, -1, 5, 0}, {10, 1, 3, 2, 2, 1}, {10, 1, 3, 6, 6, 0},
      {10, 1, 3, 7, 3, 1},  {1, 1, 1, -3, 5, 0}, {1, 1, 1, 4, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sx) + " " + std::to_string(c.sy) + " " + std::to_string(c.sz) +
                 " preference " + std::to_string(c.preference));
    if (c.preference == -1)
      MqGetSettings()->remove(QStringLiteral("Preferences/ViewDirection"));
    else
      MqGetSettings()->setValue(QStringLiteral("Preferences/ViewDirection"), c.preference);
    m_view->SetModelScaleFactors(c.sx, c.sy, c.sz);
    m_view->FitToView(false);
    KxVector up;
    EXPECT_EQ(c.direction, FittedDirection(&up));
    EXPECT_FLOAT_EQ(c.upZ, up.z);
    EXPECT_FLOAT_EQ(1.0f, m_view->GetNavigationHandler()->GetZoomFactor());
  }
  // Twice the diagonal away from the centre, the clipping planes from the diagonal.
  m_view->SetModelScaleFactors(1, 1, 1);
  MqGetSettings()->remove(QStringLiteral("Preferences/ViewDirection"));
  m_view->FitToView(false);
  KxVector eye, centre, up;
  m_view->GetNavigationHandler()->GetCamera(&eye, &centre, &up);
  const float diagonal = std::sqrt(3.0f);
  EXPECT_NEAR(0.5f + 2.0f * diagonal, eye.z, 1e-4f);
  float nearDistance = 0, farDistance = 0;
  m_view->GetClippingPlanes(&nearDistance, &farDistance);
  EXPECT_NEAR(0.01f * diagonal, nearDistance, 1e-4f);
  EXPECT_NEAR(8.0f * diagonal, farDistance, 1e-3f);
}

TEST_F(ViewFitTest, AViewWithoutACaseKeepsItsCamera)
{
  MqView empty;
  KxVector before, centre, up;
  empty.GetNavigationHandler()->GetCamera(&before, &centre, &up);
  empty.FitToView(true);
  KxVector after;
  empty.GetNavigationHandler()->GetCamera(&after, &centre, &up);
  EXPECT_EQ(before, after);
  EXPECT_EQ(7, empty.GetThinnestAxis(7));
  EXPECT_EQ("Empty", Utf8(empty.GetDescription()));
  EXPECT_EQ(-1, empty.GetViewCaseID());
  EXPECT_FALSE(empty.HasFrames());
  void* item = &empty;
  EXPECT_EQ(MqView::kHitNone, empty.HitTestOverlay(5, 5, &item));
  EXPECT_EQ(nullptr, item);
}

TEST_F(ViewFitTest, DescriptionsAndDisplayNames)
{
  const std::string caseName = Utf8(m_view->GetViewCase()->GetName());
  EXPECT_EQ(caseName, Utf8(m_view->GetDescription()));
  EXPECT_EQ(Utf8(m_view->GetName()) + "  [" + caseName + "]", Utf8(m_view->GetDisplayName(false)));
  EXPECT_EQ(Utf8(m_view->GetName()) + "  [" + caseName + " <cube.kxf>]",
            Utf8(m_view->GetDisplayName(true)));
  // A blank text is stored but does not switch the custom description on.
  m_view->SetDescription(KxString(u"  "));
  EXPECT_FALSE(m_view->GetUseCustomDescription());
  m_view->SetDescription(KxString(u"Left wing"));
  EXPECT_TRUE(m_view->GetUseCustomDescription());
  EXPECT_FALSE(m_view->GetViewSettings().GetShowTitle());
  EXPECT_EQ("Left wing", Utf8(m_view->GetDescription()));
  m_view->GetViewSettings().SetShowDescription(false);
  EXPECT_EQ("", Utf8(m_view->GetDescription()));
  // Zoom navigation reports that walking is not allowed.
  KxRefPtr<KxPropertyGroupAPI> groups(new KxPropertyGroupAPI());
  ASSERT_TRUE(m_view->GetAllPropertyGroups(groups.get()));
  const KxPropertyGroupAPI* navigation = groups->FindGroup(-1, 105);
  ASSERT_TRUE(navigation);
  EXPECT_FALSE(navigation->GetBool(4005, true));
}

TEST_F(ViewFitTest, FixedAxisCrossIsHitInsideItsRectangle)
{
  m_view->SetViewport(0, 0, 200, 100);
  KxAxisCross& cross = m_view->GetViewSettings().GetAxisCross();
  EXPECT_FALSE(cross.GetShowFixed());
  EXPECT_FALSE(m_view->HitTestAxisCross(40, 40));
  cross.SetShowFixed(true);
  const int size[2] = {40, 20}, offset[2] = {30, 20};
  cross.SetFixedSize(size);
  cross.SetFixedAnchorOffset(offset);
  cross.SetFixedAnchor(KxAxisCross::kBottomLeft);
  // Centred on the anchor (30, 20): x from 10 up to 50, y from 10 up to 30.
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{10, 10, true},  {49, 29, true}, {50, 15, false}, {9, 15, false},
               {20, 30, false}, {20, 9, false}, {30, 20, true}};
  for (const auto& c : cases)
    EXPECT_EQ(c.hit, m_view->HitTestAxisCross(c.x, c.y)) << c.x << "," << c.y;
  // In window coordinates (y down) the overlay test finds it and hands out its settings.
  void* item = nullptr;
  EXPECT_EQ(MqView::kHitAxisCross, m_view->HitTestOverlay(30, 100 - 20 - 1, &item));
  EXPECT_EQ(&cross, item);
  cross.SetShowFixed(false);
}

TEST_F(ViewFitTest, LogoPreferencesAndTheFastDrawingDefault)
{
  QImage picture(8, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const std::string file = m_folder.File("logo.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  MqSettings* settings = MqGetSettings();
  const QString keys[] = {QStringLiteral("Preferences/LogoFilename"),
                          QStringLiteral("Preferences/LogoPosition"),
                          QStringLiteral("Preferences/LogoXScale")};
  settings->setValue(keys[0], QString::fromStdString(file));
  settings->setValue(keys[1], 1);
  settings->setValue(keys[2], QStringLiteral("2.5"));
  MqViewManager* views = MqGetViewManager();
  EXPECT_TRUE(views->ApplyLogoPreferences());
  const KxViewLogo& logo = m_view->GetViewSettings().GetViewLogo();
  ASSERT_NE(nullptr, logo.GetImage());
  EXPECT_EQ(1, logo.GetPosition());
  EXPECT_FLOAT_EQ(2.5f, logo.GetXScale());
  // Every view shares the one image of the store.
  MqView* other = views->GetViewByID(2);
  ASSERT_TRUE(other);
  EXPECT_EQ(logo.GetImage(), other->GetViewSettings().GetViewLogo().GetImage());
  // A file that cannot be loaded clears the logo.
  settings->setValue(keys[0], QString::fromStdString(m_folder.File("missing.png")));
  EXPECT_FALSE(m_view->ApplyLogoPreferences());
  EXPECT_EQ(nullptr, logo.GetImage());
  settings->setValue(keys[0], QString());
  EXPECT_TRUE(m_view->ApplyLogoPreferences());
  EXPECT_EQ(nullptr, logo.GetImage());
  for (const QString& key : keys) settings->remove(key);
  KxDataImageManager* images = MqGetDataManager()->GetDataImageManager();
  const int index = images->FindImageIndex(apptest::Kx(file));
  if (index >= 0) images->RemoveImage(index);

  // A view with a value of its own keeps it; the others take the decided default.
  const unsigned char before = views->GetFastSingleFrameDrawing();
  other->SetFastSingleFrame(true, false);
  views->ResetFastDrawingDefault();
  EXPECT_FALSE(views->IsFastDrawingDefaultKnown());
  views->DetectFastDrawingDefault(nullptr);
  EXPECT_FALSE(views->IsFastDrawingDefaultKnown());
  views->SetFastDrawingDefault(true);
  views->ApplyFastDrawingDefault();
  EXPECT_TRUE(m_view->GetFastSingleFrame());
  EXPECT_FALSE(m_view->IsFastSingleFrameOwn());
  EXPECT_FALSE(other->GetFastSingleFrame());
  views->SetFastSingleFrameDrawing(before);

  // The renderer's fragment-shader capability, once known, reaches every view that has not
  // chosen; a view that has keeps its choice, and nothing is pushed while it is undecided.
  views->ResetShaderSupport();
  // What a view holds from an earlier draw is its own business here: start undecided.
  m_view->SetShaderSupport(false, false);
  other->SetShaderSupport(true, false);
  views->ApplyShaderSupport();
  EXPECT_FALSE(m_view->GetShaderSupport());
  views->SetShaderSupport(true);
  views->ApplyShaderSupport();
  EXPECT_TRUE(m_view->GetShaderSupport());
  EXPECT_FALSE(m_view->IsShaderSupportOwn());
  EXPECT_FALSE(other->GetShaderSupport());
  EXPECT_TRUE(other->IsShaderSupportOwn());
  views->SetShaderSupport(false);
  views->ApplyShaderSupport();
  EXPECT_FALSE(m_view->GetShaderSupport());
  views->ResetShaderSupport();
  other->SetShaderSupport(false, false);
}

// ---------------------------------------------------------------------------------------
// Seed points

class ViewSeedTest : public apptest::AppTest {
 protected:
  MqView m_view;
};

TEST_F(ViewSeedTest, CountsAndTheEdgeSwitchPlaceTheSeeds)
{
  MqParticleTraceBoxParams box;
  box.m_fSizeX = 6.0f;
  box.m_vCenter = KxVector(3.0f, 0.0f, 0.0f);
  const struct {
    int nx;
    bool onEdge;
    std::vector<float> xs;
  } cases[] = {
      {1, true, {3}},        {1, false, {3}},   {3, true, {0, 3, 6}},
      {3, false, {1, 3, 5}}, {2, true, {0, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + (c.onEdge ? " on edge" : " inside"));
    box.m_iNumParticlesX = c.nx;
    box.m_bParticlesOnEdge = c.onEdge;
    m_view.SetSeedBoxParams(box, false);
    EXPECT_TRUE(m_view.IsSeedPointsDirty());
    const KxVectorArray& seeds = m_view.GetSeedPoints();
    EXPECT_FALSE(m_view.IsSeedPointsDirty());
    ASSERT_EQ(int(c.xs.size()), seeds.GetCount());
    for (int i = 0; i < seeds.GetCount(); i++) {
      EXPECT_NEAR(c.xs[size_t(i)], seeds[i].x, 1e-5f) << i;
      EXPECT_NEAR(0.0f, seeds[i].y, 1e-6f);
    }
  }
  // i outermost: point (i * ny + j) * nz + k.
  m_view.SetParticleTraceBoxSize(2, 2, 2);
  m_view.SetParticleTraceBoxCenter(KxVector(0, 0, 0));
  m_view.SetParticleTraceBoxNumParticles(2, 3, 2);
  const KxVectorArray& grid = m_view.GetSeedPoints();
  ASSERT_EQ(12, grid.GetCount());
  EXPECT_EQ(KxVector(-1, -1, -1), grid[0]);
  EXPECT_EQ(KxVector(-1, -1, 1), grid[1]);
  EXPECT_EQ(KxVector(-1, 0, -1), grid[2]);
  EXPECT_EQ(KxVector(1, 1, 1), grid[11]);
}

TEST_F(ViewSeedTest, EmptyAndOversizedBoxesLeaveNoSeeds)
{
  m_view.SetParticleTraceBoxNumParticles(2, 2, 2);
  ASSERT_EQ(8, m_view.GetSeedPoints().GetCount());
  m_view.SetParticleTraceBoxNumParticlesY(0);
  EXPECT_FALSE(m_view.ComputeSeedPoints());
  EXPECT_EQ(0, m_view.GetSeedPoints().GetCount());
  // A million seeds are taken; one more row is refused before anything is allocated.
  m_view.SetParticleTraceBoxNumParticles(100, 100, 100);
  EXPECT_EQ(1000000, m_view.GetSeedPoints().GetCount());
  m_view.SetParticleTraceBoxNumParticles(1000, 1001, 1);
  EXPECT_FALSE(m_view.ComputeSeedPoints());
  EXPECT_EQ(1005, m_view.GetErrorCode());
  EXPECT_EQ(0, m_view.GetSeedPoints().GetCount());
  m_view.SetParticleTraceBoxNumParticles(65536, 65536, 65536);
  EXPECT_FALSE(m_view.ComputeSeedPoints());
  EXPECT_EQ(0, m_view.GetSeedPoints().GetCount());
  // Three-value getters refuse null outputs.
  int x = 0, y = 0;
  EXPECT_FALSE(m_view.GetParticleTraceBoxNumParticles(&x, &y, nullptr));
  // A shown box locator follows the box.
  m_view.SetShowBoxLocator(true);
  m_view.SetParticleTraceBoxCenter(KxVector(1, 2, 3));
  EXPECT_EQ(KxVector(1, 2, 3), m_view.GetBoxLocator()->GetCenter());
  EXPECT_FALSE(m_view.IsBoxLocatorModified());
  m_view.GetBoxLocator()->SetCenter(KxVector(0, 0, 0));
  EXPECT_TRUE(m_view.IsBoxLocatorModified());
}

// ---------------------------------------------------------------------------------------
// The copy filter

class CopyFilterTest : public ::testing::Test {
 protected:
  // One group per class, path entry 1 as given; class 101 with the two names and one
  // other value, class 115 with point, normal and one setting.
  static KxRefPtr<KxPropertyGroupAPI> Container()
  {
    KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI());
    root->SetClass(100);
    for (int c : kClasses) {
      KxPropertyGroupAPI* group = root->AddCreateGroup(-1, c);
      if (c == 101) {
        group->SetString(1001, KxString(u"View 1"), true);
        group->SetString(1018, KxString(u"text"), true);
        group->SetInt(1007, 2, true);
      }
      if (c == 115) {
        group->SetVector(13002, KxVector(1, 2, 3), true);
        group->SetVector(13003, KxVector(0, 0, 1), true);
        group->SetInt(13010, 4, true);
      }
    }
    // Settings of the other result display (path entry 1 is 2) never travel.
    for (int c : {110, 111}) {
      KxPropertyGroupAPI* other = root->AddCreateGroup(-1, c);
      other->SetClass(c);
      EXPECT_TRUE(other->SetObjectID(1, 2));
    }
    return root;
  }
  static constexpr int kClasses[] = {99,  101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                     111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
                                     122, 123, 124, 125, 126, 127, 128, 129, 130};
  static std::multiset<int> Classes(const KxPropertyGroupAPI& root)
  {
    std::multiset<int> classes;
    for (int i = 0; i < root.GetNumSubGroups(); i++)
      classes.insert(root.GetSubGroup(i)->GetClass());
    return classes;
  }
};

TEST_F(CopyFilterTest, EachSwitchRemovesItsClasses)
{
  const struct {
    int item;
    std::set<int> removed;
  } cases[] = {
      {0, {101, 102, 112, 120, 122, 127, 128}},
      {1, {105}},
      {2, {103, 104}},
      {3, {107}},
      {4, {114}},
      {5, {108, 109, 110, 111}},
      {6, {113}},
      {7, {119}},
      {8, {}},
      {9, {}},
      {10, {116}},
      {11, {129}},
      {12, {117, 118, 124}},
      {13, {123}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    MqCopyViewItems items;
    *items.GetItem(c.item) = false;
    KxRefPtr<KxPropertyGroupAPI> root = Container();
    MqView::FilterCopyGroups(root.get(), items);
    // The other result display's two groups go in every case.
    std::multiset<int> expected;
    for (int cls : kClasses)
      if (!c.removed.count(cls)) expected.insert(cls);
    EXPECT_EQ(expected, Classes(*root));
  }
  EXPECT_EQ(nullptr, MqCopyViewItems().GetItem(14));
}

TEST_F(CopyFilterTest, NamesNeverTravelAndCutPlanesSplitValueByValue)
{
  MqCopyViewItems items;
  KxRefPtr<KxPropertyGroupAPI> root = Container();
  MqView::FilterCopyGroups(root.get(), items);
  const KxPropertyGroupAPI* view = root->FindGroup(-1, 101);
  ASSERT_TRUE(view);
  EXPECT_EQ(nullptr, view->FindProperty(1001));
  EXPECT_EQ(nullptr, view->FindProperty(1018));
  EXPECT_EQ(2, view->GetInt(1007, 0));

  const struct {
    bool placement, settings;
    bool group, point, setting;
  } cuts[] = {{true, true, true, true, true},
              {false, true, true, false, true},
              {true, false, true, true, false},
              {false, false, false, false, false}};
  for (const auto& c : cuts) {
    SCOPED_TRACE(std::to_string(c.placement) + std::to_string(c.settings));
    items.SetAll(true);
    items.m_bCutplanePlacement = c.placement;
    items.m_bCutplaneSettings = c.settings;
    root = Container();
    MqView::FilterCopyGroups(root.get(), items);
    const KxPropertyGroupAPI* cut = root->FindGroup(-1, 115);
    ASSERT_EQ(c.group, cut != nullptr);
    if (!cut) continue;
    EXPECT_EQ(c.point, cut->FindProperty(13002) != nullptr);
    EXPECT_EQ(c.point, cut->FindProperty(13003) != nullptr);
    EXPECT_EQ(c.setting, cut->FindProperty(13010) != nullptr);
  }

  // With everything off only the classes no switch names stay, still without the names.
  items.SetAll(false);
  root = Container();
  MqView::FilterCopyGroups(root.get(), items);
  EXPECT_EQ((std::multiset<int>{99, 106, 121, 125, 126, 130}), Classes(*root));
}

}  // namespace
