// The view case: the frozen node moves every part, display flags reach the library.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstring>
#include <filesystem>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxAnimationControl.h"
#include "KxColor.h"
#include "KxColorLegend.h"
#include "KxFrame.h"
#include "KxVectorSettings.h"
#include "KxCutPlaneManager.h"
#include "KxFrameGenerator.h"
#include "KxSceneItemDefinition.h"
#include "KxSelection.h"
#include "KxIsoSurfaceManager.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxSelectionManager.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqView.h"
#include "MqSensors.h"
#include "MqViewCaseOCManager.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::Kx;

class MqViewCaseTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    m_before = std::filesystem::current_path();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    Open();
  }
  // A new project whose first case shows the fixture (or another file of the folder).
  void Open(const std::string& name = "two.kxf")
  {
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File(name)));
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database " + name));
    m_case = App()->GetFrameSetManager()->GetCaseByID(1);
    ASSERT_TRUE(m_case);
    ASSERT_GT(m_case->GetNumFrames(), 0);
  }
  void TearDown() override
  {
    App()->CloseProject();
    if (m_window) {
      App()->SetMainWidget(nullptr);
      delete m_window;
    }
    std::filesystem::current_path(m_before);
  }
  // The translation of every part of every frame; false when a part has another matrix.
  bool AllPartsMovedBy(float x, float y, float z) const
  {
    for (int f = 0; f < m_case->GetNumFrames(); f++) {
      KxFrame* frame = m_case->GetFrame(f);
      for (int p = 0; frame && p < frame->GetNumParts(); p++) {
        const KxMatrix4* m = frame->GetPart(p)->GetTransformationMatrix();
        KxMatrix4 expected;
        expected.SetIdentity();
        expected.Translate(x, y, z);
        if (!m) return false;
        for (int i = 0; i < 16; i++)
          if (std::abs(m->m[i] - expected.m[i]) > 1e-6f) return false;
      }
    }
    return true;
  }
  apptest::ScratchFolder m_folder;
  std::filesystem::path m_before;
  MqViewCase* m_case = nullptr;
  MqMainWindow* m_window = nullptr;
};

TEST_F(MqViewCaseTest, FrozenNodeMovesEveryPartByItsDisplacement)
{
  const KxIntQuad key = m_case->GetFrame(0)->GetPart(0)->GetPartID();
  const int nodes = m_case->GetFrame(0)->GetPart(0)->GetNumNodes();
  ASSERT_EQ(6, nodes);
  // Node 2 of the fixture is displaced by (0, 0, 0.2) in both states.
  EXPECT_TRUE(m_case->FreezeNode(key, 1));
  EXPECT_TRUE(m_case->IsNodeFrozen());
  EXPECT_TRUE(m_case->IsFrozenNode(key, 1));
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.2f));

  struct Case {
    KxIntQuad key;
    int index;
  } refused[] = {
      {key, nodes},  // one past the part's nodes
      {key, 1 << 30},
      {key, -1},
      {KxIntQuad(key.c, key.d, -1, key.b), 0},  // no geometry ID
      {KxIntQuad(key.c, key.d, key.a, -1), 0},  // no part ID
  };
  for (const Case& c : refused) {
    ASSERT_TRUE(m_case->FreezeNode(key, 1));
    EXPECT_FALSE(m_case->FreezeNode(c.key, c.index)) << c.index;
    // The node is forgotten, the parts stay where they were.
    EXPECT_FALSE(m_case->IsNodeFrozen());
    EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.2f));
  }
  KxIntQuad got;
  int index = 0;
  EXPECT_FALSE(m_case->GetFrozenNode(nullptr, &index));
  ASSERT_TRUE(m_case->GetFrozenNode(&got, &index));
  EXPECT_EQ(-1, index);

  // Without a frozen node, unfreezing changes nothing; with one every part is reset.
  m_case->UnfreezeNode();
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.2f));
  ASSERT_TRUE(m_case->FreezeNode(key, 0));  // node 1: displaced by (0, 0, 0.1)
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.1f));
  m_case->UnfreezeNode();
  EXPECT_FALSE(m_case->IsNodeFrozen());
  EXPECT_TRUE(AllPartsMovedBy(0, 0, 0));
}

// A frame of two parts: the node index is checked against the part it names, not another,
// and freezing a node of either part moves both by that node's displacement.
TEST_F(MqViewCaseTest, AFrozenNodeOfOnePartMovesEveryPartOfTheFrame)
{
  ASSERT_TRUE(apptest::WriteText(m_folder.File("parts.kxf"), apptest::TwoPartKxF()));
  Open("parts.kxf");
  ASSERT_FALSE(HasFatalFailure());
  KxFrame* first = m_case->GetFrame(0);
  ASSERT_EQ(2, first->GetNumParts());
  // The plate's six nodes 1 to 6 are displaced by 0.1 to 0.6 along z, the strip's four
  // nodes 7 to 10 by 0.7 to 1.
  KxIntQuad plate, strip;
  for (int p = 0; p < 2; p++)
    (first->GetPart(p)->GetNumNodes() == 6 ? plate : strip) = first->GetPart(p)->GetPartID();
  ASSERT_EQ(4, first->FindPartByID(strip)->GetNumNodes());
  EXPECT_TRUE(m_case->FreezeNode(strip, 2));
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.9f));
  EXPECT_TRUE(m_case->FreezeNode(plate, 5));
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.6f));
  // Past the strip's nodes, though within the plate's: refused, nothing moves.
  EXPECT_FALSE(m_case->FreezeNode(strip, 4));
  EXPECT_FALSE(m_case->IsNodeFrozen());
  EXPECT_TRUE(AllPartsMovedBy(0, 0, -0.6f));
}

TEST_F(MqViewCaseTest, FlagsTitleAndSelectionCopies)
{
  KxSelectionManager* selection = m_case->GetSelectionManager();
  EXPECT_TRUE(m_case->GetShowLabelResults());
  EXPECT_EQ(4, selection->GetLabelMode());
  m_case->SetShowLabelResults(false);
  EXPECT_EQ(1, selection->GetLabelMode());
  EXPECT_EQ("Case 1  [two.kxf]", apptest::Utf8(m_case->GetTitle()));
  EXPECT_EQ("Case 2  []", apptest::Utf8(App()->GetFrameSetManager()->GetCaseByID(2)->GetTitle()));

  // Case 2 gets the same model; a node picked in case 1 is copied over.
  ASSERT_EQ(256, Run("case select Case 2"));
  ASSERT_EQ(256, Run("case database two.kxf"));
  MqViewCase* other = App()->GetFrameSetManager()->GetCaseByID(2);
  KxIntArray withSelection;
  ASSERT_TRUE(other->GetCasesWithSelection(&withSelection));
  EXPECT_EQ(0, withSelection.GetCount());
  ASSERT_TRUE(selection->SetSelectionType(1));
  const KxIntQuad key = m_case->GetFrame(0)->GetPart(0)->GetPartID();
  ASSERT_TRUE(selection->SelectNodeByIndex(2, 0, key.b, key.a, false));
  ASSERT_EQ(1, selection->GetNumItems());
  ASSERT_TRUE(other->GetCasesWithSelection(&withSelection));
  ASSERT_EQ(1, withSelection.GetCount());
  EXPECT_EQ(1, withSelection[0]);
  EXPECT_TRUE(other->CopySelectionsFrom(1));
  EXPECT_EQ(1, other->GetSelectionManager()->GetSelectionType());
  EXPECT_EQ(1, other->GetSelectionManager()->GetNumItems());
  EXPECT_FALSE(other->CopySelectionsFrom(77));
}

TEST_F(MqViewCaseTest, ResultSelectionSectionsAndTexts)
{
  using apptest::Utf8;
  KxDatabaseMetaData* meta = m_case->GetFrameGenerator()->GetDatabase()->GetMetaData();
  // The fixture's scalar 7 lies on sections 1 and 2; 12 has none.
  EXPECT_EQ(1, m_case->GetCurrentResultSectionID());
  EXPECT_EQ("Section 1", Utf8(m_case->GetCurrentSectionName()));
  EXPECT_EQ(15, m_case->GetFrameGenerator()->GetDisplacementResultID());

  struct Resolve {
    int id, kind;
    bool ok;
    int resultID, section;
  } resolves[] = {
      {7, 0, true, 7, 1},   {12, 0, true, 12, -1},
      {99, 0, true, 99, 5}, {7, 1, true, 7, 5},  // no vector 7: unchanged
      {-1, 0, true, -1, 5}, {7, 3, true, 7, 5},
  };
  for (const Resolve& r : resolves) {
    KxIntCoord2D pair(r.id, 5);
    EXPECT_EQ(r.ok, m_case->ResolveResultSection(pair, r.kind)) << r.id << " " << r.kind;
    EXPECT_EQ(KxIntCoord2D(r.resultID, r.section), pair) << r.id << " " << r.kind;
  }

  // Lists: a null list empties, and only a change counts. The new model handed its
  // state back to the selection.
  EXPECT_EQ(1, m_case->GetSelectedStateIDs().GetCount());
  EXPECT_TRUE(m_case->SetSelectedStateIDs(nullptr));
  EXPECT_FALSE(m_case->SetSelectedStateIDs(nullptr));
  EXPECT_TRUE(m_case->SetSelectedStateID(2));
  EXPECT_FALSE(m_case->SetSelectedStateIDs(&m_case->GetSelectedStateIDs()));
  EXPECT_TRUE(m_case->SetSelectedStateIDs(nullptr));
  EXPECT_TRUE(m_case->SetSelectedStateID(1));

  // Apply: the generator takes the selection with the section resolved.
  EXPECT_TRUE(m_case->SetFringeScalarID(7));
  EXPECT_TRUE(m_case->SetContourScalarID(12));
  EXPECT_TRUE(m_case->SetSelectedVectorID(14));
  EXPECT_TRUE(m_case->SyncResultSelection(true));
  EXPECT_EQ(KxIntCoord2D(7, 1), m_case->GetFrameGenerator()->GetFringeResultID());
  EXPECT_EQ(KxIntCoord2D(12, -1), m_case->GetFrameGenerator()->GetContourResultID());
  EXPECT_EQ("Stress@2@Top [MPa], Temperature, Displacement, Pressure",
            Utf8(m_case->GetSelectedResultsText()));

  // The state holds no vector 14 and no scalar 7: validation drops them.
  KxDataStateInfo* first = meta->m_apStateInfo[0];
  const KxIntArray scalars(12), vectors(13);
  first->SetScalarResultIDs(&scalars);
  first->SetVectorResultIDs(&vectors);
  EXPECT_TRUE(m_case->ValidateResultSelection());
  EXPECT_EQ(-1, m_case->GetFringeScalarID());
  EXPECT_EQ(12, m_case->GetContourScalarID());
  EXPECT_EQ(0, m_case->GetSelectedVectorIDs().GetCount());
  EXPECT_FALSE(m_case->ValidateResultSelection());
  EXPECT_EQ(KxIntCoord2D(13, -1), m_case->GetFirstVectorResultID());

  // Switching sections: the current one changes nothing; a result without the new
  // section is listed and dropped, one without sections stays.
  KxString list(u"kept");
  EXPECT_FALSE(m_case->SetResultSection(1, list));
  EXPECT_EQ("kept", Utf8(list));
  m_case->SetFringeScalarID(7);
  m_case->SetSelectedVectorID(13);
  list = KxString();
  EXPECT_TRUE(m_case->SetResultSection(2, list));
  EXPECT_EQ("", Utf8(list));
  EXPECT_EQ(7, m_case->GetFringeScalarID());
  EXPECT_TRUE(m_case->SetResultSection(9, list));
  EXPECT_EQ("- Model fringes\n", Utf8(list));
  EXPECT_EQ(-1, m_case->GetFringeScalarID());
  EXPECT_EQ(12, m_case->GetContourScalarID());
  EXPECT_EQ(1, m_case->GetSelectedVectorIDs().GetCount());
  EXPECT_EQ("Illegal section defined", Utf8(m_case->GetCurrentSectionName()));

  // Section lists break the line after every fifth name, before the separator.
  KxDataResultInfo* stress = meta->m_apScalarInfo[0];
  for (int id = 3; id <= 6; id++) {
    auto* section = new KxDataResultSectionInfo;
    section->m_iID = id;
    section->m_sName = KxString::Formatted(u"S%d", id);
    meta->m_apResultSectionInfo.Add(section);
    stress->m_aiResultSectionIDs.Add(id);
  }
  EXPECT_EQ("Section 1, Section 2, S3, S4, S5\n, S6", Utf8(m_case->GetResultSectionsText(7, 0)));
  EXPECT_EQ("None", Utf8(m_case->GetResultSectionsText(12, 0)));
  EXPECT_EQ("N/A", Utf8(m_case->GetResultSectionsText(12, 1)));

  KxIntArray states;
  m_case->GetStateIDs(&states, true);
  EXPECT_EQ(2, states.GetCount());
  // A parent id that names no state (here 0) counts as the top level.
  EXPECT_EQ(0, first->m_iParentID);
  EXPECT_EQ(-1, m_case->GetCurrentStateGroupID());
}

TEST_F(MqViewCaseTest, LegendsAndNewSettingsFollowTheCase)
{
  using apptest::Utf8;
  KxDatabaseMetaData* meta = m_case->GetFrameGenerator()->GetDatabase()->GetMetaData();
  m_case->SetFringeScalarID(7);
  m_case->SetSelectedVectorIDs(nullptr);
  ASSERT_TRUE(m_case->SyncResultSelection(true));
  ASSERT_TRUE(m_case->GetFrameGenerator()->GenerateDisplayModel(nullptr));
  KxColorLegend* legend = m_case->GetColorLegend(0, KxResultID(7, 1));
  ASSERT_TRUE(legend);
  KxDataResultInfo* stress = meta->m_apScalarInfo[0];
  stress->m_sUnit = Kx("MPa");
  struct Case {
    std::string name;
    std::string shown;
  } names[] = {
      {std::string(35, 'a'), std::string(35, 'a')},
      {std::string(36, 'b'), std::string(32, 'b') + "..."},
  };
  for (const Case& c : names) {
    stress->m_sName = Kx(c.name);
    m_case->UpdateLegendDescription(legend);
    EXPECT_FALSE(legend->GetAutoDescription());
    EXPECT_EQ(c.shown + "\nSec: Section 1\nUnit: MPa\nFrin", Utf8(legend->GetDescription()));
  }

  // Out-of-range values take the undefined colour, or the colours of the end levels.
  ASSERT_GT(legend->GetNumLevels(), 0);
  m_case->SetOutOfRangeUndefined(false);
  EXPECT_EQ(0, std::memcmp(legend->GetBelowColor(), legend->GetLevel(0).GetBottomColor(), 3));
  m_case->SetOutOfRangeUndefined(true);
  EXPECT_EQ(0, std::memcmp(legend->GetAboveColor(), legend->GetUndefinedColor(), 3));

  // New vector settings: the first vector in use is white, the second takes the default
  // colour table's fourth entry (green).
  const KxIntArray both(13, 14);
  m_case->SetSelectedVectorIDs(&both);
  ASSERT_TRUE(m_case->SyncResultSelection(true));
  const struct {
    int id;
    KxColor3ub color;
  } vectors[] = {{13, KxColor3ub(255, 255, 255)}, {14, KxColor3ub(0, 255, 0)}};
  for (const auto& v : vectors) {
    KxVectorSettings settings;
    settings.SetResultID(KxResultID(v.id, -1));
    m_case->InitVectorSettings(&settings);
    const unsigned char* rgb = settings.GetVectorColor();
    EXPECT_EQ(v.color.r, rgb[0]) << v.id;
    EXPECT_EQ(v.color.g, rgb[1]) << v.id;
    EXPECT_EQ(v.color.b, rgb[2]) << v.id;
    EXPECT_EQ(0, settings.GetColorMode());
  }
  EXPECT_EQ("Object not found", Utf8(m_case->GetObjectName(8, 999)));

  // The iso-surface whose single object is selected.
  KxIsoSurfaceManager* isos = m_case->GetIsoSurfaceManager();
  MqObjectClass* objects = m_case->GetOCManager()->GetClass(64);
  EXPECT_EQ(-1, m_case->GetSelectedIsoSurfaceIndex());
  ASSERT_EQ(0, isos->Add(5));
  ASSERT_EQ(1, isos->Add(9));
  for (int id : {9, 5}) ASSERT_TRUE(objects->AddCreatePropertiesObject(id, nullptr));
  objects->SelectObject(1, true, false, false);  // the object of item 5
  EXPECT_EQ(0, m_case->GetSelectedIsoSurfaceIndex());
  objects->SelectObject(0, true, true, false);
  EXPECT_EQ(-1, m_case->GetSelectedIsoSurfaceIndex()) << "two selected";
  EXPECT_EQ(-1, m_case->GetSelectedIsoVolumeIndex());
}

TEST_F(MqViewCaseTest, CaseDatabaseWithARunningAnimationShowsEveryState)
{
  ASSERT_EQ(1, m_case->GetFrameGenerator()->GetStateIDs().GetCount());
  KxAnimationControl* animation = App()->GetActiveView()->GetAnimationControl();
  animation->SetRunning(true);
  ASSERT_TRUE(animation->IsRunning());
  ASSERT_EQ(256, Run("case database two.kxf"));
  EXPECT_EQ(2, m_case->GetFrameGenerator()->GetStateIDs().GetCount());
  EXPECT_EQ(2, m_case->GetNumFrames());
  EXPECT_TRUE(animation->IsRunning());
  EXPECT_GT(animation->GetNumAnimationFrames(), 1);
  animation->SetRunning(false);
}

TEST_F(MqViewCaseTest, AFrameChangeDropsSelectionsOfVanishedCutPlanes)
{
  KxCutPlaneManager* cuts = m_case->GetCutPlaneManager();
  ASSERT_EQ(0, cuts->Add(3));
  ASSERT_EQ(1, cuts->Add(4));
  KxSelectionManager* selection = m_case->GetSelectionManager();
  selection->SetMultipleSelection(true);
  // Nodes on cut planes 3 and 4 and a node of the model.
  auto node = [](int partType, int index, int id, int version, int node) {
    KxSelectItem item;
    item.ubPartType = static_cast<unsigned char>(partType);
    item.partTypeItem.iIdx = index;
    item.partTypeItem.iID = id;
    item.iPartTypeVersion = version;
    item.SetIndex(node, 1);
    return item;
  };
  ASSERT_TRUE(selection->Add(node(2, 0, 3, cuts->GetDefinition(0)->GetChangeCounter(), 1)));
  ASSERT_TRUE(selection->Add(node(2, 1, 4, cuts->GetDefinition(1)->GetChangeCounter(), 2)));
  ASSERT_TRUE(selection->Add(node(0, -1, -1, -1, 3)));
  ASSERT_EQ(3, selection->GetNumItems());
  EXPECT_TRUE(m_case->SetCurrentFrame(nullptr));
  EXPECT_EQ(3, selection->GetNumItems()) << "nothing changed";
  ASSERT_TRUE(cuts->Remove(4));
  m_case->SetCurrentFrame(nullptr);
  ASSERT_EQ(2, selection->GetNumItems());
  EXPECT_EQ(3, selection->GetItem(0)->partTypeItem.iID);
  cuts->GetDefinition(0)->Touch();  // redefined
  m_case->SetCurrentFrame(nullptr);
  ASSERT_EQ(1, selection->GetNumItems());
  EXPECT_EQ(0, selection->GetItem(0)->ubPartType);
}

TEST_F(MqViewCaseTest, SensorsAreDrawnAsSpheresColouredByTheirValueColumn)
{
  EXPECT_TRUE(m_case->PostDrawFrame(nullptr, nullptr, -1, false));  // draws nothing
  // Views draw into pictures from the main window's viewports.
  App()->CloseProject();
  m_window = new MqMainWindow(nullptr);
  App()->SetMainWidget(m_window);
  m_window->show();
  Open();
  // One sensor above the middle of the plate, with a temperature at the top of the range.
  ASSERT_TRUE(apptest::WriteText(m_folder.File("sensor.kxf"),
                                 "*KxF-1.00\n\n*2DPLOTDATA 1\n%VARIABLE_NAMES\n"
                                 "time x y z Temperature\n%DATA\n0 1 0.5 0.3 5\n"));
  KxStringArray files;
  files.Add(apptest::Kx(m_folder.File("sensor.kxf")));
  ASSERT_TRUE(
      m_case->GetSensorList()->AddGroup(files, apptest::Kx("Group 1"), App()->GetDataManager()));
  m_case->GetSensorList()->GetGroup(0)->m_fSize = 0.1f;
  const std::string picture = m_folder.File("sensor.png");
  auto centre = [&]() {
    std::string out, err;
    EXPECT_EQ(256, Run("export image save " + picture + ", png, 160, 120, 255 255 255, 10 20 30",
                       &out, &err))
        << err;
    QImage image(QString::fromStdString(picture));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(QColor(10, 20, 30), image.pixelColor(2, 2)) << "background";
    return image.isNull() ? QColor() : image.pixelColor(80, 60);
  };
  // Without fringes the sphere takes the group colour, cyan.
  const QColor plain = centre();
  EXPECT_GT(plain.green(), plain.red() + 60) << plain.name().toStdString();
  EXPECT_GT(plain.blue(), plain.red() + 60) << plain.name().toStdString();
  // With the temperature as fringes the top of its legend colours the sphere.
  m_case->SetFringeScalarID(12);
  m_case->SetSelectedStateID(1);
  ASSERT_TRUE(m_case->SyncResultSelection(true));
  m_case->SetPartAttributesBool(KX_PB_PA_DRAW_FRINGE_COLORS, true, 0, -1);
  ASSERT_TRUE(m_case->GetFrameGenerator()->GenerateDisplayModel(nullptr));
  const QColor coloured = centre();
  EXPECT_GT(coloured.red(), coloured.blue() + 60) << coloured.name().toStdString();
  m_case->SetShowSensors(false);
  EXPECT_NE(coloured, centre()) << "hidden sensors leave the plate";
}

}  // namespace
