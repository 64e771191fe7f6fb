// The project's object browser: views, cases and plots with their labels, one view at
// most selected, bold active objects, activation by double click, drags of views and
// cases, drops of databases and cases from this program only, and the class and object
// menus as tables.
#include <gtest/gtest.h>

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "KxArray.h"
#include "MqDragObjects.h"
#include "MqGlobalOCManager.h"
#include "MqListViewGlobalObjects.h"
#include "MqObjectClass.h"
#include "MqProject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"
#include "ObjectBrowserFixture.h"

namespace {

class GlobalBrowserTest : public apptest::ObjectBrowserTest {
 protected:
  void SetUp() override
  {
    ObjectBrowserTest::SetUp();
    if (HasFatalFailure()) return;
    m_list = std::make_unique<MqListViewGlobalObjects>(nullptr, "m_pListViewGlobalObjects");
    m_list->resize(300, 500);
    m_list->Rebuild();
  }
  void TearDown() override
  {
    m_list.reset();
    ObjectBrowserTest::TearDown();
  }
  QTreeWidgetItem* Row(const char* classText, const char* text = nullptr)
  {
    return ObjectBrowserTest::Row(*m_list, classText, text);
  }
  // The first object row of the class row.
  QTreeWidgetItem* First(const char* classText) { return Row(classText)->child(0); }
  static bool Bold(QTreeWidgetItem* row)
  {
    return (MqListView::ItemBase(row)->GetStyle() & MqListViewItemBase::kBold) != 0;
  }
  static MqObjectClass* Class(int type) { return MqGetGlobalObjectClass(type); }
  // The case row after the active one (a new project has several cases) and its case.
  QTreeWidgetItem* OtherCaseRow() { return Row("Cases")->child(1); }
  static MqViewCase* OtherCase() { return MqGetFrameSetManager()->GetCaseAt(1); }
  // The entry texts of the menu, blank-separated ('|' for separators, '-' before disabled).
  static std::string Entries(const QMenu& menu)
  {
    std::string text;
    for (QAction* action : menu.actions()) {
      if (!text.empty()) text += " ";
      if (action->isSeparator()) {
        text += "|";
        continue;
      }
      text += (action->isEnabled() ? "" : "-") + action->text().toStdString();
    }
    return text;
  }
  // Runs `drop` while a drag of `data` from this list is under way, as the drop of a drag
  // begun in this program arrives; the drag is then cancelled.
  void WhileDragging(QMimeData* data, const std::function<void()>& drop)
  {
    auto* drag = new QDrag(m_list.get());
    drag->setMimeData(data);
    QTimer::singleShot(0, [this, drop]() {
      drop();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(m_list.get(), &escape);
    });
    drag->exec(Qt::CopyAction);
  }
  // Delivers the data's entry, a move and a drop on the row, as a drag arrives; whether
  // the list accepted the move and the drop.
  bool Drop(QTreeWidgetItem* row, const QMimeData* data)
  {
    const QPoint at = m_list->visualItemRect(row).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QCoreApplication::sendEvent(m_list->viewport(), &move);
    QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(m_list->viewport(), &event);
    return move.isAccepted() && event.isAccepted();
  }

  std::unique_ptr<MqListViewGlobalObjects> m_list;
};

TEST_F(GlobalBrowserTest, RowsShowViewsCasesAndPlots)
{
  ASSERT_EQ(256, Run("plot new Chart"));
  m_list->Rebuild();
  ASSERT_EQ(3, m_list->topLevelItemCount());
  EXPECT_EQ("Views", m_list->topLevelItem(0)->text(0).toStdString());
  EXPECT_EQ("Cases", m_list->topLevelItem(1)->text(0).toStdString());
  EXPECT_EQ("Plots", m_list->topLevelItem(2)->text(0).toStdString());
  const std::string caseName = apptest::Utf8(m_case->GetName());
  EXPECT_EQ(caseName + "  [menu.kxf]", First("Cases")->text(0).toStdString());
  ASSERT_TRUE(OtherCase() && OtherCase()->GetDatabaseID() < 0);
  EXPECT_EQ(apptest::Utf8(OtherCase()->GetName()) + "  []", OtherCaseRow()->text(0).toStdString());
  const MqView* view = MqGetActiveView();
  ASSERT_TRUE(view);
  EXPECT_EQ(apptest::Utf8(view->GetName()) + "  [" + caseName + "]",
            First("Views")->text(0).toStdString());
  EXPECT_EQ("Chart", First("Plots")->text(0).toStdString());
  // Views and cases drag, plots do not.
  EXPECT_TRUE(First("Views")->flags() & Qt::ItemIsDragEnabled);
  EXPECT_TRUE(First("Cases")->flags() & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(First("Plots")->flags() & Qt::ItemIsDragEnabled);
}

TEST_F(GlobalBrowserTest, ActiveObjectsAreBoldAndOneViewIsSelected)
{
  QTreeWidgetItem* views = Row("Views");
  ASSERT_GE(views->childCount(), 2);
  MqViewManager* viewManager = MqGetViewManager();
  const MqView* first = MqGetActiveView();
  const int firstRow = MqListView::ItemBase(views->child(0))->m_iID == first->GetID() ? 0 : 1;
  EXPECT_TRUE(Bold(views->child(firstRow)));
  EXPECT_FALSE(Bold(views->child(1 - firstRow)));
  EXPECT_TRUE(Bold(First("Cases")));
  EXPECT_FALSE(Bold(OtherCaseRow()));
  // The bold mark moves with the active view and its case.
  ASSERT_TRUE(viewManager->SetCurrentViewByID(
      MqListView::ItemBase(views->child(1 - firstRow))->m_iID, false));
  m_list->Rebuild();
  EXPECT_FALSE(Bold(views->child(firstRow)));
  EXPECT_TRUE(Bold(views->child(1 - firstRow)));
  const MqViewCase* active = MqGetActiveViewCase();
  EXPECT_EQ(active && active != m_case, !Bold(First("Cases")));

  // A second view selected leaves only that view selected.
  m_list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
  QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    m_list->visualItemRect(views->child(0)).center());
  QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    m_list->visualItemRect(views->child(1)).center());
  EXPECT_FALSE(views->child(0)->isSelected());
  EXPECT_TRUE(views->child(1)->isSelected());
  KxIntArray ids;
  EXPECT_EQ(1, Class(256)->GetSelectedIDs(&ids));
  EXPECT_EQ(MqListView::ItemBase(views->child(1))->m_iID, ids[0]);
}

TEST_F(GlobalBrowserTest, DoubleClickActivatesAndClassRowsDoNothing)
{
  const std::string log = m_folder.File("clicks.jxc");
  ASSERT_EQ(256, Run("log " + log));
  m_list->slotDoubleClicked(Row("Cases"));
  m_list->slotReturnPressed(First("Cases"));
  Handler()->CloseLogFile();
  const std::string text = apptest::ReadLog(log);
  EXPECT_NE(std::string::npos, text.find("case activate \"" + apptest::Utf8(m_case->GetName())))
      << text;
  EXPECT_EQ(m_case, MqGetActiveViewCase());
}

TEST_F(GlobalBrowserTest, DropsFromElsewhereAreRefused)
{
  MqDragDatabase database(m_list.get());
  database.SetData(m_case->GetDatabaseID(), apptest::Kx("menu.kxf"));
  // Another client may offer the same format: without a drag of this program, nothing.
  EXPECT_FALSE(Drop(OtherCaseRow(), &database));
  EXPECT_EQ(-1, OtherCase()->GetDatabaseID());
}

TEST_F(GlobalBrowserTest, DropsFromThisProgramAssignOnADisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  // A new case that no view shows: the database is assigned without activating anything.
  ASSERT_EQ(256, Run("case new"));
  m_list->Rebuild();
  MqViewCaseManager* cases = MqGetFrameSetManager();
  const MqViewCase* added = cases->GetCaseAt(cases->GetNumFrameSets() - 1);
  const std::string name = apptest::Utf8(added->GetName());
  m_list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
  const std::string log = m_folder.File("drops.jxc");
  ASSERT_EQ(256, Run("log " + log));
  QTreeWidgetItem* second = Row("Cases")->child(cases->GetNumFrameSets() - 1);
  QTreeWidgetItem* view = First("Views");
  MqDragDatabase database(m_list.get());
  database.SetData(m_case->GetDatabaseID(), apptest::Kx("menu.kxf"));
  MqDragCase dragged(m_list.get());
  dragged.SetData(MqListView::ItemBase(second)->m_iID, apptest::Kx(name));
  bool onCase = false, onView = false, caseOnCaseRow = true, onClassRow = true;
  auto* drag = new MqDragDatabase(m_list.get());
  drag->SetData(m_case->GetDatabaseID(), apptest::Kx("menu.kxf"));
  WhileDragging(drag, [&]() {
    onClassRow = Drop(Row("Cases"), &database);
    caseOnCaseRow = Drop(second, &dragged);
    onCase = Drop(second, &database);
    onView = Drop(view, &dragged);
  });
  Handler()->CloseLogFile();
  EXPECT_FALSE(onClassRow);
  EXPECT_FALSE(caseOnCaseRow);
  EXPECT_TRUE(onCase);
  EXPECT_TRUE(onView);
  const MqViewCase* secondCase = added;
  EXPECT_EQ(m_case->GetDatabaseID(), secondCase->GetDatabaseID());
  EXPECT_EQ(secondCase->GetID(), MqGetActiveView()->GetViewCaseID());
  const std::string text = apptest::ReadLog(log);
  EXPECT_NE(std::string::npos, text.find("case database")) << text;
  EXPECT_NE(std::string::npos, text.find("view case")) << text;
  EXPECT_EQ(std::string::npos, text.find("case activate")) << text;
}

TEST_F(GlobalBrowserTest, DragsCarryTheObject)
{
  m_list->setCurrentItem(First("Cases"));
  std::unique_ptr<QMimeData> data(m_list->dragObject());
  ASSERT_TRUE(data);
  int id = -1;
  KxString name;
  ASSERT_TRUE(MqDragCase::Decode(data.get(), &id, &name));
  EXPECT_EQ(m_case->GetID(), id);
  EXPECT_EQ(apptest::Utf8(m_case->GetName()), apptest::Utf8(name));
  m_list->setCurrentItem(Row("Cases"));
  EXPECT_EQ(nullptr, std::unique_ptr<QMimeData>(m_list->dragObject()).get());
}

TEST_F(GlobalBrowserTest, MenusAsTables)
{
  ASSERT_EQ(256, Run("plot new Chart"));
  m_list->Rebuild();
  const std::string view = apptest::Utf8(MqGetActiveView()->GetName());
  struct Case {
    QTreeWidgetItem* row;
    std::string entries;
  };
  const Case cases[] = {
      {Row("Views"), "&New View"},
      {Row("Cases"), "&New Case"},
      {Row("Plots"), "New Plot"},
      {First("Plots"), "Activate Plot | Delete Plot Export Plot Data..."},
      {First("Cases"),
       "Show And &Activate Case | Assign To A&ctive View Assign To A&ll Views Assign To &View | "
       "Choose "
       "&Database | &Delete Case"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(c.row));
    ASSERT_TRUE(menu) << c.entries;
    EXPECT_EQ(c.entries, Entries(*menu));
  }
  std::unique_ptr<QMenu> menu(m_list->CreateContextMenu(First("Views")));
  ASSERT_TRUE(menu);
  const std::string entries = Entries(*menu);
  EXPECT_NE(std::string::npos, entries.find("Assign &Case")) << entries;
  EXPECT_NE(std::string::npos, entries.find("&Delete View")) << entries;

  // The class rows' entries make new objects; a plot row's delete removes the plot.
  const int caseCount = MqGetFrameSetManager()->GetNumFrameSets();
  m_list->ActOnMenuItem(Row("Cases"), MqListViewGlobalObjects::kNew, false);
  EXPECT_EQ(caseCount + 1, MqGetFrameSetManager()->GetNumFrameSets());
  m_list->ActOnMenuItem(First("Plots"), MqListViewGlobalObjects::kDeletePlot, false);
  EXPECT_EQ(0, Class(1024)->GetNumPropertiesObjects());
}

}  // namespace
