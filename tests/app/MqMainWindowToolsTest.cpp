// The Tools menu: the custom tools listed afresh at every opening, running one line by
// line with dialogs off, the editor entry, and the find-item and distance tools.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "CustomToolsXml.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqFindItemDialog.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqPOPlot.h"
#include "MqPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqToolsEditorDialog.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"
#include "ModalAnswerSupport.h"
#include "UserDataFolderFixture.h"

namespace {

// Drives the Tools menu of a main window that the fixture owns, with a project open and a user
// data folder for the tool list. The tests write CustomTools.xml, emit the menu's aboutToShow so
// that it fills itself, then trigger entries and check the plots, the log, the selection or the
// dialog that came up. Entry() indexes whatever the last opening left in the menu, so
// ShownToolsMenu() has to run before it.
class ToolsMenuTest : public apptest::UserDataFolderTest {
 protected:
  void SetUp() override
  {
    UserDataFolderTest::SetUp();
    std::filesystem::create_directories(m_data.Path() + "/Tarvolk/Pyxant Quarn");
    // Not the program's main window: errors then reach standard error, not its command
    // window.
    m_window = new MqMainWindow(nullptr);
    ASSERT_EQ(256, Run("project new"));
  }
  // Takes things down in reverse order: the project while the window still exists, then the
  // window, then the base fixture. The result of the close goes unchecked because a test may have
  // closed the project itself.
  void TearDown() override
  {
    Run("project close");
    delete m_window;
    UserDataFolderTest::TearDown();
  }
  // In the text passed on, ";" parts the tools, "=" ends a title and "|" parts a tool's lines. A
  // failed write ends this helper but not the calling test.
  void WriteTools(const std::string& tools)
  {
    ASSERT_TRUE(apptest::WriteText(UserFile("CustomTools.xml"), apptest::CustomToolsXml(tools)));
  }
  // The menu as it shows: its entries joined by ";".
  std::string ShownToolsMenu()
  {
    // Emitting the signal runs what a real opening would, without a popup that waits for input.
    emit m_window->GetToolsMenu()->aboutToShow();
    std::string text;
    for (const QAction* action : m_window->GetToolsMenu()->actions())
      text += (text.empty() ? "" : ";") + action->text().toStdString();
    return text;
  }
  // value() gives null for an index past the end, so a menu shorter than expected yields a null
  // entry.
  QAction* Entry(int index) const { return m_window->GetToolsMenu()->actions().value(index); }
  // Needs an open project. Plots First and Third, in the manager's order, give "First,Third".
  static std::string PlotNames()
  {
    MqPlotManager* plots = App()->GetProject()->GetPlotManager();
    std::string names;
    for (int i = 0; i < plots->GetNumPlots(); i++)
      names += (i ? "," : "") + apptest::Utf8(plots->GetPlotAt(i)->GetPlotObject()->GetName());
    return names;
  }

  // Stays null if SetUp throws before the window is made; deleting null in TearDown does nothing.
  MqMainWindow* m_window = nullptr;
};

TEST_F(ToolsMenuTest, TheMenuIsReadAgainAtEveryOpening)
{
  EXPECT_EQ(ShownToolsMenu(), "Edit Custom Tools...");
  WriteTools("First=plot new A;Second=plot new B");
  EXPECT_EQ(ShownToolsMenu(), "First;Second;Edit Custom Tools...");
  KxQPopupMenu* menu = m_window->GetToolsMenu();
  // The parameter is the tool's position in the file, from 0: First carries 0 and Second 1.
  for (int i = 0; i < 2; i++) EXPECT_EQ(menu->itemParameter(KxQMenuItems::IdOf(Entry(i))), i);
  EXPECT_TRUE(Entry(2)->isEnabled());
  // Edited while the menu was closed: the new titles at the next opening.
  WriteTools("Renamed=plot new C");
  // One tool where there were two: the old entries are replaced, not added to.
  EXPECT_EQ(ShownToolsMenu(), "Renamed;Edit Custom Tools...");
  EXPECT_EQ(Entry(1), m_window->GetToolsEditAction());
}

TEST_F(ToolsMenuTest, AToolRunsEveryLineWithoutBoxes)
{
  // The second line fails; two tools share the title.
  WriteTools("Run=plot new First|plot activate Nosuch|plot new Third;Run=plot new Other");
  ASSERT_EQ(ShownToolsMenu(), "Run;Run;Edit Custom Tools...");
  const std::string log = m_data.File("tools.jxc");
  ASSERT_EQ(256, Run("log " + log));
  MqUILink* link = MqGetUILink();
  // Both starting values are tried, since a run that simply switched dialogs on at its end would
  // pass with true alone.
  for (bool dialogs : {true, false}) {
    SCOPED_TRACE(dialogs);
    // A fresh project for each pass, so that PlotNames() shows this pass's plots and none from the
    // one before.
    ASSERT_EQ(256, Run("project new"));
    link->SetShowDialogs(dialogs);
    ::testing::internal::CaptureStderr();
    const bool boxOpened = apptest::AnswerModal([](QWidget* window) { window->close(); },
                                                [this]() { Entry(1)->trigger(); });
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(boxOpened);
    EXPECT_NE(errors.find("Nosuch"), std::string::npos) << errors;
    // Third exists although the line before it failed, so an error does not end the run. Entry(1)
    // is the second "Run", yet the first tool's lines ran: a shared title leads to the first tool
    // that has it.
    EXPECT_EQ(PlotNames(), "First,Third");
    // The flag is back to what it was.
    EXPECT_EQ(link->GetShowDialogs(), dialogs);
  }
  // The last pass left dialogs off, and the link outlives this test.
  link->SetShowDialogs(true);
  Handler()->CloseLogFile();
  const std::string logged = apptest::ReadLog(log);
  EXPECT_NE(logged.find("plot new \"Third\""), std::string::npos) << logged;
  EXPECT_EQ(logged.find("Other"), std::string::npos) << logged;
}

TEST_F(ToolsMenuTest, EditorAndFindDialogsOpenModally)
{
  std::string opened;
  EXPECT_TRUE(apptest::AnswerModal(
      [&opened](QWidget* window) {
        opened = window->metaObject()->className();
        // Ends the dialog's modal loop; without it the trigger below would not return.
        static_cast<QDialog*>(window)->reject();
      },
      [this]() {
        ShownToolsMenu();
        m_window->GetToolsEditAction()->trigger();
      }));
  EXPECT_EQ(opened, "MqToolsEditorDialog");

  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("two.kxf"), apptest::TwoStateKxF()));
  std::string err;
  ASSERT_EQ(256, Run("database add " + folder.File("two.kxf"), nullptr, &err)) << err;
  ASSERT_EQ(256, Run("case activeselect"));
  ASSERT_EQ(256, Run("case database two.kxf", nullptr, &err)) << err;
  ASSERT_EQ(256, Run("selection mode node"));
  // Without multiple selection the second find would replace the first node, and the count of 2
  // below would fail.
  ASSERT_EQ(256, Run("selection multiselect on"));
  KxSelectionManager* selection = MqGetActiveViewCase()->GetSelectionManager();
  EXPECT_TRUE(apptest::AnswerModal(
      [](QWidget* window) {
        auto* dialog = qobject_cast<MqFindItemDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnFindNode"));
        auto* item = dialog->findChild<QLineEdit*>(QStringLiteral("m_pEditItemIDIndex"));
        auto* byIndex = dialog->findChild<QRadioButton*>(QStringLiteral("m_pRadioIndex"));
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("m_pRadioID"))->isChecked());
        EXPECT_FALSE(find->isEnabled());
        // Typed key by key because setText() bypasses a line edit's validator.
        QTest::keyClicks(item, QStringLiteral("x5"));  // the validator refuses the letter
        EXPECT_EQ(item->text().toStdString(), "5");
        EXPECT_TRUE(find->isEnabled());
        find->click();  // node ID 5
        byIndex->setChecked(true);
        // Indices count from 1 here, so 2 means the second node.
        item->setText(QStringLiteral("2"));
        find->click();  // the second node, ID 2
        item->clear();
        EXPECT_FALSE(find->isEnabled());
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnClose"))->click();
      },
      [this]() { m_window->slotToolsFindNodeOrElement(); }));
  ASSERT_EQ(selection->GetNumItems(), 2);
  // The items stand in the order they were found: ID 5 first, then 2.
  EXPECT_EQ(selection->GetItem(0)->node.iID, 5);
  EXPECT_EQ(selection->GetItem(1)->node.iID, 2);

  // The distance tool waits for its first point; its refresh enables an action while a
  // case is active.
  m_window->slotToolsNewDistance();
  EXPECT_EQ(MqGetViewManager()->GetInteractionMode(), 7);
  // Ends the waiting tool, so that the shared view manager does not carry its mode further.
  MqGetViewManager()->CancelInteraction();
  KxQAction distance(m_window, "distance");
  // Starts disabled, so that being enabled afterwards can come from the refresh alone.
  distance.setEnabled(false);
  QObject::connect(&distance, &KxQAction::signalRefreshState, m_window,
                   &MqMainWindow::slotToolsNewDistance_R);
  distance.RefreshState();
  EXPECT_TRUE(distance.isEnabled());
  // With the project goes its active case, and the same refresh now has to disable the action.
  ASSERT_EQ(256, Run("project close"));
  distance.RefreshState();
  EXPECT_FALSE(distance.isEnabled());
}

}  // namespace
