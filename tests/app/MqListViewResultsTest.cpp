// The result browsers: trees built from metadata (groups after their members, empty
// branches dropped, state filters), the icons and used crosses of a case, the menus with
// their checked entries and the commands behind them, clicks on current fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLine>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxFrameGenerator.h"
#include "KxDatabaseMetaData.h"
#include "KxQString.h"
#include "MqBrowserIcons.h"
#include "MqGlobals.h"
#include "MqListViewResults.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "ModalAnswerSupport.h"

namespace {

using apptest::Kx;

KxDataResultInfo* AddInfo(KxDataResultInfoINPArray& list, int id, const char* name, int parent,
                          bool group = false, int type = 0)
{
  auto* info = new KxDataResultInfo;
  info->m_iID = id;
  info->m_sName = Kx(name);
  info->m_iParentID = parent;
  info->m_bGroup = group;
  info->m_resultType = type;
  list.Add(info);
  return info;
}

// The tree as text: "name(child,child)" per row, rows of a level separated by blanks.
std::string Shape(QTreeWidgetItem* row)
{
  std::string text = row->text(0).toStdString();
  if (row->childCount() == 0) return text;
  text += "(";
  for (int i = 0; i < row->childCount(); i++) text += (i ? "," : "") + Shape(row->child(i));
  return text + ")";
}

std::string Shape(const QTreeWidget& list)
{
  std::string text;
  for (int i = 0; i < list.topLevelItemCount(); i++)
    text += (i ? " " : "") + Shape(list.topLevelItem(i));
  return text;
}

// The result row of the type with the id; null when none.
MqResultItem* FindRow(QTreeWidget& list, int type, int id)
{
  for (QTreeWidgetItemIterator it(&list); *it; ++it) {
    auto* row = dynamic_cast<MqResultItem*>(*it);
    if (row && row->m_iResultType == type && row->m_iID == id) return row;
  }
  return nullptr;
}

// Metadata with members listed before their groups, a group that holds nothing, a result
// whose group does not exist, no vectors and one displacement.
class ResultTreeTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    AddInfo(m_meta.m_apScalarInfo, 1, "a", 10);
    AddInfo(m_meta.m_apScalarInfo, 2, "b", -1);
    AddInfo(m_meta.m_apScalarInfo, 10, "G", 12, true);
    AddInfo(m_meta.m_apScalarInfo, 11, "Empty", -1, true);
    AddInfo(m_meta.m_apScalarInfo, 12, "Outer", -1, true);
    AddInfo(m_meta.m_apScalarInfo, 3, "orphan", 77);
    AddInfo(m_meta.m_apDisplacementInfo, 5, "d", -1, false, 2);
    AddInfo(m_meta.m_apDisplacementInfo, 6, "e", -1, false, 2);
  }
  KxDatabaseMetaData m_meta{nullptr};
};

TEST_F(ResultTreeTest, GroupsHoldTheirMembersWhereverTheyAreListed)
{
  MqListViewResultsBase list(-1, nullptr, "results");
  list.BuildTree(&m_meta, nullptr);
  EXPECT_EQ("Scalars(b,Outer(G(a))) Displacements(d,e)", Shape(list));
  QTreeWidgetItem* group = list.GetMappedRow(0, 10);
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(FindRow(list, 0, 1)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(nullptr, FindRow(list, 0, 3));
  // Only rows named as a parent are kept in the map.
  EXPECT_EQ(nullptr, list.GetMappedRow(0, 1));
  EXPECT_EQ(m_meta.m_apScalarInfo.GetAt(0),
            MqListViewResultsBase::FindResultInfo(&m_meta, FindRow(list, 0, 1)));
  // A branch row or another list's row has no description.
  EXPECT_EQ(nullptr, MqListViewResultsBase::FindResultInfo(&m_meta, list.topLevelItem(0)));
  EXPECT_EQ(MqListViewItem::kType, FindRow(list, 2, 6)->type());
}

TEST_F(ResultTreeTest, StatesLimitTheResultsTheyHold)
{
  KxDataStateInfo state;
  KxIntArray scalars(1);
  KxIntArray vectors;
  state.SetScalarResultIDs(&scalars);
  state.SetVectorResultIDs(&vectors);
  AddInfo(m_meta.m_apVectorInfo, 20, "v", -1, false, 1);
  MqListViewResultsBase list(-1, nullptr, "results");
  // No displacement array: every displacement; an empty vector array: none.
  list.BuildTree(&m_meta, &state);
  EXPECT_EQ("Scalars(Outer(G(a))) Displacements(d,e)", Shape(list));

  MqListViewResultsBase empty(-1, nullptr, "empty");
  empty.AddResults(0, &m_meta, &vectors, nullptr);
  EXPECT_EQ(0, empty.topLevelItemCount());
  empty.AddResults(2, &m_meta, nullptr, nullptr);
  EXPECT_EQ("d e", Shape(empty));
  empty.AddResults(2, nullptr, nullptr, nullptr);
  EXPECT_EQ(2, empty.topLevelItemCount());
}

TEST_F(ResultTreeTest, SelectionListSelectsOneResult)
{
  MqListViewResultsSelection list(-1, nullptr, "selection");
  list.AddResults(2, &m_meta, nullptr, nullptr);
  list.SelectResult(6);
  ASSERT_EQ(1, list.selectedItems().size());
  EXPECT_EQ(QStringLiteral("e"), list.selectedItems().first()->text(0));
  list.SelectResult(5);
  ASSERT_EQ(1, list.selectedItems().size());
  EXPECT_EQ(QStringLiteral("d"), list.selectedItems().first()->text(0));
  list.SelectResult(-1);
  EXPECT_EQ(1, list.selectedItems().size());
}

TEST(ResultItemCross, DrawsInTheBranchColumn)
{
  struct Case {
    int width, height;
    std::vector<QLine> lines;
  };
  const Case cases[] = {
      // Room for a cross 4 wide, drawn twice as thick.
      {20, 16, {{14, 2, 18, 6}, {18, 2, 14, 6}, {13, 2, 17, 6}, {17, 2, 13, 6}}},
      // A low row: the cross shrinks to the row.
      {20, 10, {{14, 0, 17, 3}, {17, 0, 14, 3}}},
      // A narrow column leaves a point.
      {8, 16, {{6, 6, 6, 6}, {6, 6, 6, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * 100 + c.height);
    QLine lines[4];
    const int count = MqResultItem::UsedCrossLines(c.width, 0, c.height, lines);
    ASSERT_EQ(int(c.lines.size()), count);
    for (int i = 0; i < count; i++) EXPECT_EQ(c.lines[size_t(i)], lines[i]);
  }
  QLine moved[4];
  MqResultItem::UsedCrossLines(20, 30, 16, moved);
  EXPECT_EQ(QLine(14, 32, 18, 36), moved[0]);
}

// The KxF fixture shown in the active case.
class ResultBrowserTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    Handler()->CloseLogFile();
    Handler()->SetStopOnError(false);
    const std::string file = m_folder.File("two.kxf");
    ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + file));
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database two.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case && m_case->GetDatabase());
    m_meta = m_case->GetDatabase()->GetMetaData();
    ASSERT_TRUE(m_meta);
    for (int type = 0; type < 3; type++) {
      const KxDataResultInfoINPArray& list = type == 0   ? m_meta->m_apScalarInfo
                                             : type == 1 ? m_meta->m_apVectorInfo
                                                         : m_meta->m_apDisplacementInfo;
      for (int i = 0; i < list.GetSize(); i++)
        if (!list.GetAt(i)->m_bGroup) m_results[type].push_back(list.GetAt(i));
    }
    ASSERT_GE(m_results[0].size(), 2u);
    ASSERT_GE(m_results[1].size(), 2u);
    ASSERT_GE(m_results[2].size(), 1u);
    m_list = std::make_unique<MqListViewResults>(m_case->GetID(), nullptr, "results");
    m_list->BuildTree(m_meta, nullptr);
  }
  void TearDown() override
  {
    m_list.reset();
    App()->CloseProject();
  }
  MqResultItem* Row(int type, size_t index) const
  {
    return FindRow(*m_list, type, m_results[type][index]->m_iID);
  }
  std::string Name(int type, size_t index) const
  {
    return apptest::Utf8(m_results[type][index]->m_sName);
  }
  static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
  static qint64 IconKey(const QTreeWidgetItem* row) { return row->icon(0).cacheKey(); }
  // The entry of the menu with the text; null when none.
  static QAction* Entry(const QMenu& menu, const char* text)
  {
    for (QAction* action : menu.actions())
      if (action->text() == QString::fromLatin1(text)) return action;
    return nullptr;
  }

  apptest::ScratchFolder m_folder;
  MqViewCase* m_case = nullptr;
  const KxDatabaseMetaData* m_meta = nullptr;
  std::vector<const KxDataResultInfo*> m_results[3];
  std::unique_ptr<MqListViewResults> m_list;
};

TEST_F(ResultBrowserTest, IconsAndCrossesFollowTheCase)
{
  ASSERT_EQ(256, Run("result fringes " + Quoted(Name(0, 0))));
  ASSERT_EQ(256, Run("result contourlines " + Quoted(Name(0, 1))));
  ASSERT_EQ(256, Run("result vector " + Quoted(Name(1, 0))));
  Run("result displacement " + Quoted(Name(2, 0)));  // it may be shown already
  ASSERT_EQ(m_results[2][0]->m_iID, m_case->GetDisplacementID());
  m_list->RequestIconUpdate();
  EXPECT_TRUE(m_list->IsIconUpdatePending());
  m_list->UpdateResultIcons();
  EXPECT_EQ(MqGetBrowserIcon(kMqIconFringe).cacheKey(), IconKey(Row(0, 0)));
  EXPECT_EQ(MqGetBrowserIcon(kMqIconContourLines).cacheKey(), IconKey(Row(0, 1)));
  EXPECT_EQ(MqGetBrowserIcon(kMqIconVectors).cacheKey(), IconKey(Row(1, 0)));
  EXPECT_TRUE(Row(1, 1)->icon(0).isNull());
  EXPECT_EQ(MqGetBrowserIcon(kMqIconDisplacement).cacheKey(), IconKey(Row(2, 0)));
  EXPECT_EQ(0, Row(0, 0)->m_bUsed);

  ASSERT_EQ(256, Run("result contourlines " + Quoted(Name(0, 0))));
  ASSERT_EQ(256, Run("cutplane new"));
  m_list->UpdateResultIcons();
  EXPECT_EQ(MqGetBrowserIcon(kMqIconFringeAndContourLines).cacheKey(), IconKey(Row(0, 0)));
  EXPECT_TRUE(Row(0, 1)->icon(0).isNull());
  // The new cut plane maps the fringe result.
  EXPECT_EQ(1, Row(0, 0)->m_bUsed);
  EXPECT_EQ(0, Row(0, 1)->m_bUsed);

  // The cross is painted beside the used row.
  m_list->resize(300, 400);
  m_list->expandAll();
  QImage image(m_list->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  m_list->render(&image);
  const QRect rect = m_list->visualItemRect(Row(0, 0));
  const int column = rect.left() - m_list->indentation() + m_list->viewport()->x();
  int dark = 0;
  for (int y = rect.top(); y <= rect.bottom(); y++)
    for (int x = column; x < column + m_list->indentation(); x++)
      if (qGray(image.pixel(x, y + m_list->viewport()->y())) < 100) dark++;
  EXPECT_GT(dark, 3);
}

TEST_F(ResultBrowserTest, ScalarMenuChecksWhatTheCaseShows)
{
  ASSERT_EQ(256, Run("result fringes " + Quoted(Name(0, 0))));
  ASSERT_EQ(256, Run("cutplane new"));
  ASSERT_EQ(256, Run("isosurface new"));
  std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(Row(0, 0)));
  ASSERT_TRUE(menu);
  std::vector<std::string> texts;
  for (const QAction* action : menu->actions()) texts.push_back(action->text().toStdString());
  EXPECT_EQ(
      (std::vector<std::string>{"Show as Filled Contours", "Show as Contour Lines",
                                "Show on Cutting plane", "Compute Iso Surfaces",
                                "Show on Iso Surface", "Compute Iso Volume", "Show on Iso Volume"}),
      texts);
  EXPECT_TRUE(Entry(*menu, "Show as Filled Contours")->isChecked());
  EXPECT_FALSE(Entry(*menu, "Show as Contour Lines")->isChecked());
  QMenu* planes = Entry(*menu, "Show on Cutting plane")->menu();
  ASSERT_EQ(3, planes->actions().size());  // the plane, a separator, "New"
  EXPECT_TRUE(planes->actions()[0]->isChecked());
  EXPECT_EQ(MqListViewResults::kCutPlane, MqListView::ActionID(planes->actions()[0]));
  EXPECT_EQ(MqListViewResults::kNewCutPlane, MqListView::ActionID(planes->actions()[2]));
  EXPECT_TRUE(Entry(*menu, "Show on Iso Surface")->menu()->isEnabled());
  EXPECT_FALSE(Entry(*menu, "Show on Iso Volume")->menu()->isEnabled());
  EXPECT_EQ(1, Entry(*menu, "Compute Iso Volume")->menu()->actions().size());  // "New"

  // A checked cut-plane entry clears the plane's result.
  m_list->ActOnMenuItem(Row(0, 0), MqListViewResults::kCutPlane, true);
  EXPECT_LT(m_case->GetCutPlaneManager()->GetMapScalarResultID(0).first, 0);
  m_list->ActOnMenuItem(Row(0, 1), MqListViewResults::kCutPlane, false);
  EXPECT_EQ(m_results[0][1]->m_iID, m_case->GetCutPlaneManager()->GetMapScalarResultID(0).first);
  // A checked fringe entry shows none.
  m_list->ActOnMenuItem(Row(0, 0), MqListViewResults::kShowFringes, true);
  EXPECT_LT(m_case->GetFringeScalarID(), 0);
  m_list->ActOnMenuItem(Row(0, 1), MqListViewResults::kShowContourLines, false);
  EXPECT_EQ(m_results[0][1]->m_iID, m_case->GetContourScalarID());
  // "New" makes a plane that maps the result.
  m_list->ActOnMenuItem(Row(0, 0), MqListViewResults::kNewCutPlane, false);
  ASSERT_EQ(2, m_case->GetCutPlaneManager()->GetNumCutPlanes());
  EXPECT_EQ(m_results[0][0]->m_iID, m_case->GetCutPlaneManager()->GetMapScalarResultID(1).first);
}

// The menu as the user runs it: the chosen entry's state before the click decides.
TEST_F(ResultBrowserTest, ChosenEntriesSetOrClearByTheirState)
{
  const auto chooseFirst = [](QWidget* popup) {
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  };
  const auto open = [this] {
    const QPoint at = m_list->visualItemRect(Row(0, 1)).center();
    m_list->slotContextMenuRequested(Row(0, 1), m_list->viewport()->mapToGlobal(at), 0);
  };
  m_list->show();
  m_list->expandAll();
  ASSERT_TRUE(apptest::AnswerModal(chooseFirst, open));
  EXPECT_EQ(m_results[0][1]->m_iID, m_case->GetFringeScalarID());
  ASSERT_TRUE(apptest::AnswerModal(chooseFirst, open));
  EXPECT_LT(m_case->GetFringeScalarID(), 0);
  m_list->hide();
}

TEST_F(ResultBrowserTest, VectorMenuAddsAndRemovesVectors)
{
  const int first = m_results[1][0]->m_iID;
  const int second = m_results[1][1]->m_iID;
  ASSERT_EQ(256, Run("result vector " + Quoted(Name(1, 0))));
  ASSERT_EQ(256, Run("result addvector " + Quoted(Name(1, 1))));
  std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(Row(1, 0)));
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Entry(*menu, "Show as Vectors (add)"));
  EXPECT_TRUE(Entry(*menu, "Show as Vectors (add)")->isChecked());
  EXPECT_FALSE(Entry(*menu, "Show as Vectors")->isChecked());
  EXPECT_FALSE(Entry(*menu, "Show on Iso Surface")->menu()->isEnabled());
  m_list->ActOnMenuItem(Row(1, 0), MqListViewResults::kShowVectorsAdd, true);
  ASSERT_EQ(1, m_case->GetSelectedVectorIDs().GetCount());
  EXPECT_EQ(second, m_case->GetSelectedVectorIDs()[0]);

  m_list->ActOnMenuItem(Row(1, 0), MqListViewResults::kShowVectors, false);
  ASSERT_EQ(1, m_case->GetSelectedVectorIDs().GetCount());
  EXPECT_EQ(first, m_case->GetSelectedVectorIDs()[0]);
  menu.reset(m_list->CreateContextMenu(Row(1, 0)));
  EXPECT_TRUE(Entry(*menu, "Show as Vectors")->isChecked());
  EXPECT_EQ(nullptr, Entry(*menu, "Show as Vectors (add)"));

  std::unique_ptr<QMenu> displacement(m_list->CreateContextMenu(Row(2, 0)));
  ASSERT_EQ(1, displacement->actions().size());
  EXPECT_EQ(QStringLiteral("Show as Displacements"), displacement->actions()[0]->text());
  // Checked, the entry shows no displacement; unchecked, this one.
  Run("result displacement " + Quoted(Name(2, 0)));
  ASSERT_EQ(m_results[2][0]->m_iID, m_case->GetDisplacementID());
  displacement.reset(m_list->CreateContextMenu(Row(2, 0)));
  EXPECT_TRUE(displacement->actions()[0]->isChecked());
  m_list->ActOnMenuItem(Row(2, 0), MqListViewResults::kShowDisplacement, true);
  EXPECT_LT(m_case->GetDisplacementID(), 0);
  m_list->ActOnMenuItem(Row(2, 0), MqListViewResults::kShowDisplacement, false);
  EXPECT_EQ(m_results[2][0]->m_iID, m_case->GetDisplacementID());
}

TEST_F(ResultBrowserTest, ClicksSelectOnlyCurrentFields)
{
  ASSERT_EQ(256, Run("result fringes " + Quoted(Name(0, 0))));
  MqObjectClass* scalars = m_case->GetOCManager()->GetClass(1);
  ASSERT_TRUE(scalars);
  ASSERT_EQ(nullptr, scalars->GetPropertiesObjectByID(m_results[0][1]->m_iID));
  m_case->GetOCManager()->UnselectAllExcept(nullptr);
  m_list->slotClicked(Row(0, 1));
  EXPECT_EQ(0, scalars->GetNumSelected());
  m_list->slotClicked(Row(0, 0));
  KxIntArray selected;
  ASSERT_EQ(1, scalars->GetSelectedIDs(&selected));
  EXPECT_EQ(m_results[0][0]->m_iID, selected[0]);

  m_list->slotDoubleClicked(Row(0, 1));
  EXPECT_EQ(m_results[0][1]->m_iID, m_case->GetFringeScalarID());
  m_list->setCurrentItem(Row(1, 1));
  QTest::keyClick(m_list.get(), Qt::Key_Return);
  ASSERT_EQ(1, m_case->GetSelectedVectorIDs().GetCount());
  EXPECT_EQ(m_results[1][1]->m_iID, m_case->GetSelectedVectorIDs()[0]);

  // A double click runs the command once, though the view also reports it as an
  // activation.
  const std::string log = m_folder.File("clicks.jxc");
  ASSERT_EQ(256, Run("log " + log));
  emit m_list->itemDoubleClicked(Row(0, 0), 0);
  emit m_list->itemActivated(Row(0, 0), 0);
  Handler()->CloseLogFile();
  EXPECT_EQ(m_results[0][0]->m_iID, m_case->GetFringeScalarID());
  const std::string text = apptest::ReadLog(log);
  const size_t first = text.find("result fringes");
  ASSERT_NE(std::string::npos, first) << text;
  EXPECT_EQ(std::string::npos, text.find("result fringes", first + 1)) << text;
}

TEST_F(ResultBrowserTest, NamesFromTheFileTravelAsValues)
{
  // A name that text commands would split: quotes, a comma, a line break.
  KxDataResultInfo* info =
      m_case->GetDatabase()->GetMetaData()->m_apScalarInfo.GetByID(m_results[0][1]->m_iID);
  info->m_sName = Kx("Odd \"name\", with\na break");
  ASSERT_EQ(256, Run("cutplane new"));
  m_list->ActOnMenuItem(Row(0, 1), MqListViewResults::kCutPlane, false);
  EXPECT_EQ(info->m_iID, m_case->GetCutPlaneManager()->GetMapScalarResultID(0).first);
  m_list->slotDoubleClicked(Row(0, 1));
  EXPECT_EQ(info->m_iID, m_case->GetFringeScalarID());
}

// The result held by the property of the class's first scene item; (-2, -2) when there is
// none.
KxIntCoord2D HeldResult(const MqViewCase* viewCase, int classType, int propertyID)
{
  const MqViewCaseOCManager* classes = viewCase->GetOCManager();
  MqObjectClass* objects = classes ? classes->GetClass(classType) : nullptr;
  const MqPropertiesObject* object = objects ? objects->GetPropertiesObject(0) : nullptr;
  const int index = objects ? objects->FindPropInfoIndex(propertyID) : -1;
  const MqPropVal* value = object && index >= 0 ? object->GetValue(index) : nullptr;
  return value ? value->GetResultID() : KxIntCoord2D(-2, -2);
}

// The scene items' result commands take a result name as "result fringes" takes it: quoted
// with its blanks, bare, in doubled quotes, and with the section it holds after it, as the
// log writes it; another section is none of theirs to take.
TEST_F(ResultBrowserTest, SceneItemCommandsTakeResultNamesWithBlanks)
{
  const KxDataResultInfo* stress = nullptr;
  for (const KxDataResultInfo* info : m_results[0])
    if (info->m_sName.Contains(KxString(u" ")) && info->m_aiResultSectionIDs.GetCount() >= 2)
      stress = info;
  ASSERT_NE(stress, nullptr);
  const std::string name = apptest::Utf8(stress->m_sName);
  const auto sectionName = [this, stress](int i) {
    return apptest::Utf8(
        m_meta->m_apResultSectionInfo.GetByID(stress->m_aiResultSectionIDs[i])->GetName());
  };
  const struct {
    const char* command;
    const char* made;  // the line that makes the item, before its class's first command
    int classType, property;
  } items[] = {
      {"cutplane fringe", "cutplane new", 32, 214},
      {"cutplane contlinesres", nullptr, 32, 229},
      {"isosurface compute", "isosurface new", 64, 152},
      {"isosurface map", nullptr, 64, 154},
      {"isovolume compute", "isovolume new", 8192, 178},
      {"particletrace map scalar", "particletrace new basic", 4096, 1702},
  };
  const struct {
    std::string value;
    bool taken;
  } forms[] = {
      {Quoted(name), true},
      {name, true},
      {"\"" + Quoted(name) + "\"", true},
      {Quoted(name) + " " + Quoted(sectionName(0)), true},
      {Quoted(name) + " " + Quoted(sectionName(1)), false},
      {Quoted(name) + " " + Quoted("No such section"), false},
  };
  for (const auto& item : items) {
    if (item.made) ASSERT_LE(256, Run(item.made)) << item.made;
    KxIntCoord2D taken(-2, -2);
    for (const auto& form : forms) {
      const std::string line = std::string(item.command) + " " + form.value;
      SCOPED_TRACE(line);
      ASSERT_LE(256, Run(std::string(item.command) + " none"));
      std::string out, err;
      const int code = Run(line, &out, &err);
      const KxIntCoord2D held = HeldResult(m_case, item.classType, item.property);
      if (!form.taken) {
        EXPECT_GT(256, code) << out;
        EXPECT_GT(0, held.first);
        continue;
      }
      EXPECT_EQ(256, code) << err;
      EXPECT_EQ(stress->m_iID, held.first);
      // Every form holds what the first one does.
      if (taken.first == -2) taken = held;
      EXPECT_EQ(taken.second, held.second);
    }
  }
}

// A session of the result menu, logged, replays to the same scene items: the log writes
// each result so that its commands take it again.
TEST_F(ResultBrowserTest, TheResultMenuLogReplaysToTheSameSceneItems)
{
  size_t blank = 0;
  while (blank < m_results[0].size() && !m_results[0][blank]->m_sName.Contains(KxString(u" ")))
    blank++;
  ASSERT_LT(blank, m_results[0].size());
  const std::string log = m_folder.File("menu.jxc");
  ASSERT_EQ(256, Run("log " + log));
  for (int id : {int(MqListViewResults::kNewCutPlane), int(MqListViewResults::kNewIsoSurface),
                 int(MqListViewResults::kNewIsoVolume)})
    m_list->ActOnMenuItem(Row(0, blank), id, false);
  Handler()->CloseLogFile();
  const std::pair<int, int> properties[] = {
      {32, 214}, {64, 152}, {64, 154}, {8192, 178}, {8192, 179}};
  std::vector<KxIntCoord2D> made;
  for (const auto& [classType, property] : properties) {
    made.push_back(HeldResult(m_case, classType, property));
    EXPECT_EQ(m_results[0][blank]->m_iID, made.back().first) << property;
  }
  // The case as the set-up left it, then the log.
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
  ASSERT_EQ(256, Run("case database two.kxf"));
  m_case = MqGetActiveViewCase();
  ASSERT_TRUE(m_case);
  std::string out, err;
  ASSERT_EQ(256, Run("source " + log, &out, &err)) << err << apptest::ReadLog(log);
  for (size_t i = 0; i < made.size(); i++) {
    const KxIntCoord2D held = HeldResult(m_case, properties[i].first, properties[i].second);
    EXPECT_EQ(made[i].first, held.first) << properties[i].second;
    EXPECT_EQ(made[i].second, held.second) << properties[i].second;
  }
}

TEST_F(ResultBrowserTest, RowsWithoutADescriptionAreIgnored)
{
  auto* ghost = new MqResultItem(4242, 0, m_list.get(), QStringLiteral("ghost"));
  const int fringe = m_case->GetFringeScalarID();
  EXPECT_EQ(nullptr, std::unique_ptr<QMenu>(m_list->CreateContextMenu(ghost)));
  m_list->slotClicked(ghost);
  m_list->slotDoubleClicked(ghost);
  m_list->ActOnMenuItem(ghost, MqListViewResults::kShowFringes, false);
  EXPECT_EQ(fringe, m_case->GetFringeScalarID());
  // A group or branch row gets no menu either.
  EXPECT_EQ(nullptr, std::unique_ptr<QMenu>(m_list->CreateContextMenu(m_list->topLevelItem(0))));
  // A list of a case that is gone does nothing.
  MqListViewResults orphan(98765, nullptr, "orphan");
  orphan.BuildTree(m_meta, nullptr);
  orphan.UpdateResultIcons();
  EXPECT_EQ(nullptr, std::unique_ptr<QMenu>(
                         orphan.CreateContextMenu(FindRow(orphan, 0, m_results[0][0]->m_iID))));
}

}  // namespace

// The open shows a displacement: its entry is checked, and choosing it turns it off.
TEST_F(ResultBrowserTest, TheDisplacementEntryShowsWhatTheOpenShows)
{
  // Opened as a new user opens a file, not by the commands of the set-up.
  m_list.reset();
  App()->CloseProject();
  ASSERT_TRUE(App()->OpenFile(apptest::Kx(m_folder.File("two.kxf")), 0));
  m_case = MqGetActiveViewCase();
  ASSERT_TRUE(m_case && m_case->GetDatabase());
  m_list = std::make_unique<MqListViewResults>(m_case->GetID(), nullptr, "results");
  m_list->BuildTree(m_case->GetDatabase()->GetMetaData(), nullptr);
  const KxFrameGenerator* generator = m_case->GetFrameGenerator();
  ASSERT_TRUE(generator);
  const int shown = generator->GetDisplacementResultID();
  ASSERT_GE(shown, 0);
  MqResultItem* row = FindRow(*m_list, 2, shown);
  ASSERT_TRUE(row);
  std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(row));
  ASSERT_TRUE(menu);
  ASSERT_EQ(1, menu->actions().size());
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  m_list->ActOnMenuItem(row, MqListViewResults::kShowDisplacement, menu->actions()[0]->isChecked());
  EXPECT_LT(generator->GetDisplacementResultID(), 0);
  EXPECT_LT(m_case->GetDisplacementID(), 0);

  // The entry reads as checked: a dark mark stands before the text of the checked entry,
  // none before the unchecked one (a sunken frame round the same icon said neither).
  auto marked = [](QMenu& shown) {
    shown.adjustSize();
    const QImage picture = shown.grab().toImage();
    const QRect entry = shown.actionGeometry(shown.actions()[0]);
    int dark = 0;  // the mark is drawn in the text's colour; the box round it is light
    for (int y = entry.top() + 2; y < entry.bottom() - 1; y++)
      for (int x = entry.left() + 2; x < entry.left() + entry.height(); x++)
        if (qGray(picture.pixel(x, y)) < 96) dark++;
    return dark;
  };
  std::unique_ptr<QMenu> unchecked(m_list->CreateContextMenu(row));
  ASSERT_FALSE(unchecked->actions()[0]->isChecked());
  EXPECT_EQ(0, marked(*unchecked));
  m_list->ActOnMenuItem(row, MqListViewResults::kShowDisplacement, false);
  std::unique_ptr<QMenu> checked(m_list->CreateContextMenu(row));
  ASSERT_TRUE(checked->actions()[0]->isChecked());
  EXPECT_GT(marked(*checked), 4);
}
