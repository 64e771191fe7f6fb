// The Window menu: the dock and status-bar switches, the toolbars submenu, and the plot
// entries made anew at each opening.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "ShownMainWindowFixture.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "MqMainWindow.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqSelectionPane.h"
#include "MqGlobals.h"

namespace {

// Drives the menu through its actions and signals and then checks the widgets those actions
// control. SetUp finds the menu and its toolbars submenu, Open replays what an opening triggers,
// and Entry and Texts read back the result. A test changes a widget or the project, calls Open,
// and only then reads the entries, because check marks and plot entries are brought up to date on
// opening. The base fixture's window must be shown, since isVisible() is false for a child of a
// hidden window.
class WindowMenuTest : public apptest::ShownMainWindowTest {
 protected:
  void SetUp() override
  {
    ShownMainWindowTest::SetUp();
    // The title is compared with its mnemonic ampersand, so "Window" alone would not match.
    for (QAction* entry : m_window->menuBar()->actions())
      if (entry->menu() && entry->menu()->title() == QLatin1String("&Window"))
        m_menu = static_cast<KxQPopupMenu*>(entry->menu());
    ASSERT_NE(m_menu, nullptr);
    // The submenu is found by object name, so its title plays no part here.
    m_toolbars = m_window->findChild<KxQPopupMenu*>("m_pWindowToolbarsMenu");
    ASSERT_NE(m_toolbars, nullptr);
  }
  // What opening the menu (and its submenu) does.
  void Open()
  {
    // Emitting the signal runs the connected slots without putting a popup on the screen, so no
    // test waits for a menu to be closed.
    emit m_menu->aboutToShow();
    emit m_toolbars->aboutToShow();
  }
  // The menu is searched before the submenu, so a text found in both yields the menu's action. A
  // miss records a failure and returns null, which is why tests check the pointer before using it
  // several times.
  QAction* Entry(const char* text) const
  {
    for (QAction* action : m_menu->actions())
      if (action->text() == QLatin1String(text)) return action;
    for (QAction* action : m_toolbars->actions())
      if (action->text() == QLatin1String(text)) return action;
    ADD_FAILURE() << text;
    return nullptr;
  }
  QStringList Texts() const
  {
    QStringList texts;
    for (QAction* action : m_menu->actions())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }

  // Both menus belong to the window; the fixture only borrows them.
  KxQPopupMenu* m_menu = nullptr;
  KxQPopupMenu* m_toolbars = nullptr;
};

TEST_F(WindowMenuTest, DocksAndStatusBarFollowTheirEntries)
{
  Open();
  // These eight items, the separator included, are the fixed part of the menu. The plot test
  // counts on them filling indexes 0 to 7.
  EXPECT_EQ(Texts().join('|').toStdString(),
            "Project Workspace|Object Properties|Commands|Selection Pane|-|Toolbars|Show All "
            "Toolbars|Statusbar");
  struct Row {
    const char* text;
    QWidget* widget;
  } rows[] = {{"Project Workspace", m_window->GetWorkspaceDock()},
              {"Object Properties", m_window->GetPropertiesDock()},
              {"Commands", m_window->GetCommandWindowDock()},
              {"Selection Pane", m_window->GetSelectionPane()},
              {"Statusbar", m_window->statusBar()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    QAction* entry = Entry(row.text);
    ASSERT_TRUE(entry && row.widget);
    EXPECT_TRUE(entry->isChecked());
    // Triggering twice hides the widget and shows it again, so each row leaves the window as it
    // found it.
    entry->trigger();
    EXPECT_FALSE(row.widget->isVisible());
    entry->trigger();
    EXPECT_TRUE(row.widget->isVisible());
  }
  // A dock closed through its own button shows unchecked at the next opening.
  m_window->GetCommandWindowDock()->close();
  Open();
  EXPECT_FALSE(Entry("Commands")->isChecked());
  EXPECT_TRUE(Entry("Commands")->isEnabled());
}

// The submenu finds the toolbars by their titles, also those other menus build.
TEST_F(WindowMenuTest, ToolbarsSubmenuAndShowAll)
{
  auto toolbar = [this](const char* title) -> QToolBar* {
    for (QToolBar* bar : m_window->findChildren<QToolBar*>())
      if (bar->windowTitle() == QLatin1String(title)) return bar;
    return nullptr;
  };
  QToolBar* result = toolbar("Result Toolbar");
  ASSERT_NE(result, nullptr);
  // A toolbar that is gone: its entry stays unchecked and does nothing.
  delete toolbar("File Toolbar");
  // Opening after the deletion makes the submenu meet a title with no toolbar behind it; its eight
  // entries must all remain.
  Open();
  EXPECT_EQ(8, m_toolbars->actions().size());
  QAction* view = Entry("View Toolbar");
  QAction* resultEntry = Entry("Result Toolbar");
  QAction* file = Entry("File Toolbar");
  ASSERT_TRUE(view && resultEntry && file);
  EXPECT_TRUE(view->isChecked());
  EXPECT_TRUE(resultEntry->isChecked());
  QToolBar* viewBar = m_window->findChild<QToolBar*>("m_pViewToolBar");
  view->trigger();
  resultEntry->trigger();
  EXPECT_FALSE(viewBar->isVisible());
  EXPECT_FALSE(result->isVisible());
  Open();
  // The action pointers fetched above are used across openings, so this test needs the submenu to
  // keep its actions, unlike the plot entries.
  EXPECT_FALSE(view->isChecked());
  // Triggering a checkable action flips its own check mark, so the state is read only after
  // another opening has set it again.
  file->trigger();
  Open();
  EXPECT_FALSE(file->isChecked());

  // Runs with both toolbars hidden and the file toolbar still gone.
  Entry("Show All Toolbars")->trigger();
  EXPECT_TRUE(viewBar->isVisible());
  EXPECT_TRUE(result->isVisible());
  Open();
  EXPECT_TRUE(view->isChecked());
  EXPECT_TRUE(resultEntry->isChecked());
}

TEST_F(WindowMenuTest, PlotEntriesAreMadeAtEachOpening)
{
  Open();
  EXPECT_EQ(8, Texts().size());  // no project: no plot entries
  ASSERT_EQ(256, Run("project new"));
  for (const char* name : {"Loads", "Stresses", "Strains"})
    ASSERT_EQ(256, Run(std::string("plot new ") + name));
  Open();
  QStringList texts = Texts();
  // Eight fixed items, one separator and three plots make 12; mid(8) therefore starts at the
  // separator.
  ASSERT_EQ(12, texts.size());
  EXPECT_EQ(texts.mid(8).join('|').toStdString(), "-|Loads|Stresses|Strains");

  MqPlot* stresses = MqGetProject()->GetPlotManager()->GetPlotAt(1);
  QDockWidget* dock = stresses->GetDockWindow();
  ASSERT_NE(dock, nullptr);
  dock->show();
  Open();
  // Index 10 is Stresses: the separator is at 8, Loads at 9. It is the same plot as GetPlotAt(1),
  // which counts from zero.
  QAction* entry = m_menu->actions()[10];
  EXPECT_TRUE(entry->isChecked());
  entry->trigger();
  EXPECT_FALSE(dock->isVisible());
  Open();
  // Fetched again because the opening made new actions; the earlier pointer must not be used any
  // more.
  entry = m_menu->actions()[10];
  EXPECT_FALSE(entry->isChecked());
  entry->trigger();
  EXPECT_TRUE(dock->isVisible());

  ASSERT_EQ(256, Run("plot delete Loads"));
  Open();
  texts = Texts();
  EXPECT_EQ(texts.mid(8).join('|').toStdString(), "-|Stresses|Strains");

  // The entries of plots that went with the project go at the next opening.
  ASSERT_EQ(256, Run("project close"));
  Open();
  // Back to eight, so the separator goes along with the last plot entry.
  EXPECT_EQ(8, Texts().size());
}

}  // namespace
