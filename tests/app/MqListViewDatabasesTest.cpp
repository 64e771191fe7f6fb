// The list of analysis files: rows kept in the data manager's order, the height rule, the
// tool tip, the database drag and the menu with the commands it runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMimeData>

#include <memory>
#include <string>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxQString.h"
#include "MqDataManager.h"
#include "MqDragObjects.h"
#include "MqGlobals.h"
#include "MqListViewDatabases.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::Has;
using apptest::Kx;

// The texts of a menu's entries, "-" for a separator, "[sub]" after a submenu's title.
std::string MenuTexts(const QMenu& menu)
{
  // Entry texts keep their '&' shortcut marks, so expected strings must contain them. A leading
  // separator shows as "-" at the very start.
  std::string texts;
  for (const QAction* action : menu.actions()) {
    if (!texts.empty()) texts += "|";
    texts += action->isSeparator() ? std::string("-") : action->text().toStdString();
    if (action->menu()) texts += "[sub]";
  }
  return texts;
}

// Gives each test a new project and a list of its own. The list has no parent widget, so m_list
// alone owns it, and it shows databases only after a test calls SyncWithDatabases.
class DatabaseListTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    Handler()->CloseLogFile();
    Handler()->SetStopOnError(false);
    ASSERT_EQ(256, Run("project new"));
    m_list = std::make_unique<MqListViewDatabases>(nullptr, "databases");
  }
  void TearDown() override
  {
    // The list is destroyed before the project closes, so no rows are left standing for databases
    // that are going away.
    m_list.reset();
    Handler()->CloseLogFile();
    App()->CloseProject();
  }
  // Adds the files "db0.kxf" ... one after the other.
  void AddDatabases(int count)
  {
    for (int i = 0; i < count; i++) {
      // m_iAdded runs on across calls, so a second call in the same test gets new file names
      // instead of overwriting loaded files. A failed ASSERT here leaves only this helper, not the
      // calling test.
      const std::string file = m_folder.File("db" + std::to_string(m_iAdded++) + ".kxf");
      ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
      ASSERT_EQ(256, Run("database add " + file));
    }
  }
  // The frame counts twice, at the top and at the bottom, and comes on top of the height computed
  // from the rows.
  int FrameHeight() const { return 2 * m_list->frameWidth(); }

  apptest::ScratchFolder m_folder;
  std::unique_ptr<MqListViewDatabases> m_list;
  int m_iAdded = 0;
};

TEST_F(DatabaseListTest, RowsFollowTheDatabasesAndKeepTheirText)
{
  AddDatabases(3);
  m_list->SyncWithDatabases();
  ASSERT_EQ(3, m_list->topLevelItemCount());
  MqDataManager* manager = MqGetDataManager();
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(KxQToQString(manager->GetDatabaseAt(i)->GetName()), m_list->topLevelItem(i)->text(0));
    EXPECT_TRUE(m_list->topLevelItem(i)->text(1).isEmpty());
  }
  // Kept as a pointer to show that syncing reuses the row: once the first database is deleted,
  // this same item must stand at position 0. It also keeps its old text, although its database was
  // renamed in between.
  QTreeWidgetItem* second = m_list->topLevelItem(1);
  const QString oldName = second->text(0);
  manager->GetDatabaseAt(1)->SetName(Kx("renamed"));
  ASSERT_EQ(256, Run("database delete " + apptest::Utf8(manager->GetDatabaseAt(0)->GetName())));
  m_list->SyncWithDatabases();
  ASSERT_EQ(2, m_list->topLevelItemCount());
  EXPECT_EQ(second, m_list->topLevelItem(0));
  EXPECT_EQ(oldName, second->text(0));
}

TEST_F(DatabaseListTest, MaximumHeightFollowsTheRows)
{
  m_list->SyncWithDatabases();
  EXPECT_EQ(48 + FrameHeight(), m_list->maximumHeight());
  EXPECT_EQ(32767, m_list->maximumWidth());
  struct Case {
    int rows;
    int maximum;
  };
  // Rows 18 high: 5 make 90, 8 are held to 90; 2 are raised to three rows' worth.
  for (const Case& c : {Case{2, 54}, Case{5, 90}, Case{8, 90}}) {
    SCOPED_TRACE(c.rows);
    // Adds only what is missing, since rows stay from one case to the next: 2, then 3, then 3 more
    // files.
    AddDatabases(c.rows - m_list->topLevelItemCount());
    m_list->SyncWithDatabases();
    // The first sync creates the rows; only then can they get a fixed height, which makes the
    // result independent of the font. The second sync computes the maximum from it: 8 * 18 = 144
    // is cut to 90, and 2 * 18 = 36 is raised to 54.
    for (int i = 0; i < m_list->topLevelItemCount(); i++)
      for (int column : {0, 1}) m_list->topLevelItem(i)->setSizeHint(column, QSize(40, 18));
    m_list->SyncWithDatabases();
    EXPECT_EQ(c.maximum + FrameHeight(), m_list->maximumHeight());
  }
}

TEST_F(DatabaseListTest, ToolTipNamesTitleDescriptionAndFile)
{
  AddDatabases(1);
  KxDatabase* database = MqGetDataManager()->GetDatabaseAt(0);
  ASSERT_TRUE(database->GetMetaData());
  m_list->SyncWithDatabases();
  m_list->resize(300, 200);
  QTreeWidgetItem* row = m_list->topLevelItem(0);
  // The row's rectangle is in viewport coordinates, the ones TipText is given. It is taken after
  // the resize, so it matches the final layout.
  const QPoint inside = m_list->visualItemRect(row).center();
  MqListViewDBToolTip tip(m_list.get());
  database->GetMetaData()->SetAnalysisTitle(Kx(""));
  database->GetMetaData()->SetAnalysisDescription(Kx(""));
  const QString file = KxQToQString(database->GetFileNames()[0]);
  // An empty title and description are left out altogether, without blank lines between name and
  // file. The rectangle is optional and may be null.
  EXPECT_EQ(row->text(0) + "\n" + file, tip.TipText(inside, nullptr));
  // Texts from the file reach the tip as they are.
  database->GetMetaData()->SetAnalysisTitle(Kx("Plate \"A\", run 2"));
  database->GetMetaData()->SetAnalysisDescription(Kx("two\nlines"));
  QRect rect;
  EXPECT_EQ(row->text(0) + "\nPlate \"A\", run 2\ntwo\nlines\n" + file, tip.TipText(inside, &rect));
  EXPECT_EQ(m_list->visualItemRect(row), rect);
  // The point lies inside the 200 high widget but below its single row, so there is nothing to
  // describe.
  EXPECT_TRUE(tip.TipText(QPoint(5, 190), nullptr).isEmpty());
}

TEST_F(DatabaseListTest, DragCarriesTheDatabaseOfTheCurrentRow)
{
  AddDatabases(2);
  m_list->SyncWithDatabases();
  // No row is current yet, so there is nothing to drag. The caller owns the returned object, hence
  // the unique_ptr even around an expected null.
  EXPECT_EQ(nullptr, std::unique_ptr<QMimeData>(m_list->dragObject()));
  m_list->setCurrentItem(m_list->topLevelItem(1));
  std::unique_ptr<QMimeData> drag(m_list->dragObject());
  ASSERT_TRUE(drag);
  EXPECT_EQ(QStringLiteral("pDragDatabase"), drag->objectName());
  // Decode fills both values from the drag data. The ID identifies the database, and the name
  // travels along with it.
  int id = -1;
  KxString name;
  ASSERT_TRUE(MqDragDatabase::Decode(drag.get(), &id, &name));
  const KxDatabase* database = MqGetDataManager()->GetDatabaseAt(1);
  EXPECT_EQ(database->GetID(), id);
  EXPECT_EQ(apptest::Utf8(database->GetName()), apptest::Utf8(name));
  // Case and database drags must not be mistaken for each other, or a drop target could read a
  // database ID as a case ID.
  EXPECT_FALSE(MqDragCase::CanDecode(drag.get()));
}

TEST_F(DatabaseListTest, MenuEntriesAndTheirStates)
{
  // Without a row only adding a file is possible, and the separator stays in front of it.
  std::unique_ptr<QMenu> empty(m_list->CreateContextMenu(nullptr));
  EXPECT_EQ("-|Add Analysis File...", MenuTexts(*empty));

  AddDatabases(2);
  m_list->SyncWithDatabases();
  std::unique_ptr<QMenu> first(m_list->CreateContextMenu(m_list->topLevelItem(0)));
  EXPECT_EQ(
      "Use In &Active Case|Use In A&ll Cases|Use In &Cases[sub]|-|Add Analysis File...|"
      "Remove Analysis File",
      MenuTexts(*first));
  // Positions count separators and the submenu too: 2 is the case submenu, 3 the separator and 4
  // the entry for adding, which puts removal at 5.
  EXPECT_EQ(MqListViewDatabases::kUseInActiveCase, MqListView::ActionID(first->actions()[0]));
  EXPECT_EQ(MqListViewDatabases::kUseInAllCases, MqListView::ActionID(first->actions()[1]));
  EXPECT_EQ(MqListViewDatabases::kRemove, MqListView::ActionID(first->actions()[5]));

  const std::string second = apptest::Utf8(MqGetDataManager()->GetDatabaseAt(1)->GetName());
  // Gives one case the second database, so that the submenu below has an entry to check.
  ASSERT_EQ(256, Run("case new"));
  ASSERT_EQ(256, Run("case activeselect"));
  ASSERT_EQ(256, Run("case database " + second));
  std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(m_list->topLevelItem(1)));
  QMenu* cases = menu->actions()[2]->menu();
  ASSERT_TRUE(cases->isEnabled());
  const MqViewCaseManager* manager = MqGetFrameSetManager();
  ASSERT_EQ(manager->GetNumFrameSets(), cases->actions().size());
  // Entries follow the manager's case order, and the action ID is kCaseBase plus that position.
  // The mark must agree with the case's database in both directions, set and unset.
  for (int i = 0; i < cases->actions().size(); i++) {
    const QAction* entry = cases->actions()[i];
    const MqViewCase* viewCase = manager->GetCaseAt(i);
    EXPECT_EQ(KxQToQString(viewCase->GetName()), entry->text());
    EXPECT_EQ(MqListViewDatabases::kCaseBase + i, MqListView::ActionID(entry));
    EXPECT_EQ(viewCase->GetDatabaseID() == MqGetDataManager()->GetDatabaseAt(1)->GetID(),
              entry->isChecked());
  }
}

TEST_F(DatabaseListTest, MenuActionsRunAndLogTheirCommands)
{
  AddDatabases(3);
  ASSERT_EQ(256, Run("case new"));
  ASSERT_EQ(256, Run("case new"));
  m_list->SyncWithDatabases();
  // Logging starts after the setup commands, so the text read at the end holds only what the menu
  // actions ran.
  const std::string log = m_folder.File("menu.jxc");
  ASSERT_EQ(256, Run("log " + log));
  const MqDataManager* data = MqGetDataManager();
  // IDs are noted up front because they stay with a database, while positions shift when one is
  // removed.
  const int firstID = data->GetDatabaseAt(0)->GetID();
  const int secondID = data->GetDatabaseAt(1)->GetID();
  const std::string second = apptest::Utf8(data->GetDatabaseAt(1)->GetName());
  const MqViewCaseManager* manager = MqGetFrameSetManager();
  const int cases = manager->GetNumFrameSets();
  ASSERT_GE(cases, 2);

  m_list->ActOnMenuItem(m_list->topLevelItem(0), MqListViewDatabases::kUseInAllCases);
  for (int i = 0; i < cases; i++) EXPECT_EQ(firstID, manager->GetCaseAt(i)->GetDatabaseID());
  // Picks the case at position 1 from the submenu. Case 0 must keep the first database, which
  // shows that only the chosen case changed.
  m_list->ActOnMenuItem(m_list->topLevelItem(1), MqListViewDatabases::kCaseBase + 1);
  EXPECT_EQ(secondID, manager->GetCaseAt(1)->GetDatabaseID());
  EXPECT_EQ(firstID, manager->GetCaseAt(0)->GetDatabaseID());
  m_list->ActOnMenuItem(m_list->topLevelItem(1), MqListViewDatabases::kUseInActiveCase);
  EXPECT_EQ(secondID, MqGetActiveViewCase()->GetDatabaseID());
  // A row whose database went away does nothing.
  auto* ghost = new MqListViewItem(9999, m_list.get(), QStringLiteral("ghost"));
  // The ID 9999 belongs to no database here, so even removal leaves the count at 3. The list is
  // the item's parent and deletes it.
  m_list->ActOnMenuItem(ghost, MqListViewDatabases::kRemove);
  EXPECT_EQ(3, data->GetNumDatabases());
  std::unique_ptr<QMenu> ghostMenu(m_list->CreateContextMenu(ghost));
  // The entries for using a database in cases are gone, while the removal entry remains and has no
  // effect, as checked above.
  EXPECT_EQ("-|Add Analysis File...|Remove Analysis File", MenuTexts(*ghostMenu));
  MqListViewDBToolTip tip(m_list.get());
  m_list->resize(300, 200);
  EXPECT_TRUE(tip.TipText(m_list->visualItemRect(ghost).center(), nullptr).isEmpty());

  // The third is used by no case and can go.
  m_list->ActOnMenuItem(m_list->topLevelItem(2), MqListViewDatabases::kRemove);
  EXPECT_EQ(2, data->GetNumDatabases());
  // The log is closed before it is read, so that everything logged is in the file.
  Handler()->CloseLogFile();
  const std::string text = apptest::ReadLog(log);
  EXPECT_TRUE(Has(text, "case database")) << text;
  EXPECT_TRUE(Has(text, "case activeselect")) << text;
  EXPECT_TRUE(Has(text, "database delete")) << text;
  EXPECT_TRUE(Has(text, second)) << text;
}

}  // namespace
