// The application's command window: the matching commands on "?", the hint of the typed
// command, lines run without message boxes, and where it sits in the main window.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTest>
#include <iostream>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "fekit/FileSizeLimitSupport.h"
#include "KxCommandHandlerBase.h"
#include "KxCommandItem.h"
#include "KxQStatusBar.h"
#include "MqCentralWidget.h"
#include "MqCommandHandler.h"
#include "MqCommandWindow.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqSelectionPane.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqViewports.h"
#include "SettingsSnapshot.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

class CommandWindowTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // The window stores its layout when it goes; the next test finds the settings as they were.
    m_settings = std::make_unique<apptest::SettingsSnapshot>(MqGetSettings());
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_commands = m_window->GetCommandWindow();
  }
  void TearDown() override
  {
    App()->SetMainWidget(nullptr);
    delete m_window;
    m_settings.reset();
  }
  std::string Typed() const
  {
    KxString line;
    return Utf8(m_commands->GetInputLine(line, false, false));
  }
  std::string Text() const { return m_commands->toPlainText().toStdString(); }
  std::unique_ptr<apptest::SettingsSnapshot> m_settings;
  MqMainWindow* m_window = nullptr;
  MqCommandWindow* m_commands = nullptr;
};

TEST_F(CommandWindowTest, TheQuestionMarkListsWhatMayFollowAndKeepsTheTypedText)
{
  ASSERT_NE(nullptr, m_commands);
  // Nothing typed: every candidate, the groups marked as such.
  QTest::keyClick(m_commands, Qt::Key_Question);
  std::string text = Text();
  EXPECT_NE(std::string::npos, text.find("Matching commands:")) << text;
  EXPECT_NE(std::string::npos, text.find("view [Command Group]")) << text;
  EXPECT_EQ("", Typed());

  // After a group keyword and a blank: the words of that group; the blank stays typed.
  m_commands->SetInputLine(Kx("view "));
  QTest::keyClick(m_commands, Qt::Key_Question);
  text = Text();
  EXPECT_NE(std::string::npos, text.find("view new [<name>] --- Create a new view")) << text;
  EXPECT_EQ("view ", Typed());

  // Nothing matches: nothing printed, no question mark inserted.
  m_commands->SetInputLine(Kx("zzzz"));
  const std::string before = Text();
  QTest::keyClick(m_commands, Qt::Key_Question);
  EXPECT_EQ(before, Text());
  EXPECT_EQ("zzzz", Typed());
}

TEST_F(CommandWindowTest, TheHintNamesTheOneTypedCommandAndGoesToTheStatusBar)
{
  m_commands->SetInputLine(Kx("view activeselec"));
  QTest::keyClick(m_commands, Qt::Key_T);
  EXPECT_EQ("view activeselect  --- Select the active view",
            m_window->GetStatusBar()->currentMessage().toStdString());
  // Several commands: no hint.
  m_commands->SetInputLine(Kx("view "));
  QTest::keyClick(m_commands, Qt::Key_A);
  EXPECT_EQ("", m_window->GetStatusBar()->currentMessage().toStdString());

  EXPECT_EQ("", Utf8(MqFormatCommandItem(nullptr)));
  EXPECT_STREQ("commands_window.html", MqGetCommandWindowHelpPage());
}

TEST_F(CommandWindowTest, AFailingLineOpensNoBoxAndTheBoxesAreOnAfter)
{
  MqUILink* link = App()->GetUILink();
  link->SetShowDialogs(false);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(m_commands->ExecuteCommand(Kx("database add /no/such/file.kxf")));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(link->GetShowDialogs());
  // The error reached the window as well as the standard error.
  const std::string message = "database add: Cannot execute command, no project loaded";
  EXPECT_NE(std::string::npos, Text().find(message)) << Text();
  EXPECT_NE(std::string::npos, err.find(message)) << err;
}

// Lines typed in the window write as every other road does: a log onto a named pipe is
// refused at once with why, and an export the file-size limit cuts keeps the file it was to
// replace and says the file is too large.
TEST_F(CommandWindowTest, AWriteThatCannotBeDoneKeepsWhatWasThereAndSaysWhy)
{
  App()->GetUILink()->SetShowDialogs(false);
  apptest::ScratchFolder folder;
  const std::string pipe = folder.File("pipe.jxc");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(m_commands->ExecuteCommand(Kx("log " + pipe)));
  const std::string model = folder.File("seven.kxf");
  ASSERT_TRUE(apptest::WriteText(model, apptest::SevenStateTwoPartKxF()));
  for (const std::string& line :
       {std::string("project new"), "database add " + model, std::string("case activeselect"),
        std::string("case database seven.kxf")})
    EXPECT_TRUE(m_commands->ExecuteCommand(Kx(line))) << line;
  const std::string target = folder.File("view.kxf");
  const std::string previous(3000, 'p');
  ASSERT_TRUE(apptest::WriteText(target, previous));
  bool exported = true;
  {
    kittest::FileSizeLimit limit(256);
    exported = m_commands->ExecuteCommand(Kx("export kxf \"" + target + "\", asc"));
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Handler()->IsLogging());
  EXPECT_NE(std::string::npos,
            Text().find("Could not open log file " + pipe + ": it is a named pipe"))
      << Text() << err;
  EXPECT_FALSE(exported);
  EXPECT_NE(std::string::npos, Text().find("File too large")) << Text() << err;
  EXPECT_EQ(previous, apptest::ReadBytes(target));
}

// A log typed in the window onto a full disk or under the file-size limit: the first line
// that does not reach the file is reported with why, the log stops there, and the nolog
// after says the log is incomplete instead of a plain stop. With room, the same lines are
// logged one each, and the nolog stops as always.
TEST_F(CommandWindowTest, ALogThatLosesALineSaysWhyAndItsStopSaysItIsIncomplete)
{
  App()->GetUILink()->SetShowDialogs(false);
  apptest::ScratchFolder folder;
  const std::string model = folder.File("seven.kxf");
  ASSERT_TRUE(apptest::WriteText(model, apptest::SevenStateTwoPartKxF()));
  const std::string full = folder.File("full");
  ASSERT_EQ(0, mkdir(full.c_str(), 0755));
  kittest::SmallDisk disk(full);
  const auto type = [&](const std::string& line) {
    m_commands->SetInputLine(Kx(line));
    QTest::keyClick(m_commands, Qt::Key_Return);
  };
  const struct {
    const char* name;
    std::string log;
    rlim_t limit;       // the file-size limit while the commands run
    const char* cause;  // why the log lost its lines; null when it has room
  } cases[] = {
      {"a full disk", full + "/new.log", RLIM_INFINITY, "No space left on device"},
      {"the file-size limit", folder.File("lim.log"), 0, "File too large"},
      {"room", folder.File("room.log"), RLIM_INFINITY, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.log.rfind(full, 0) == 0 && !disk.Mounted()) {
      std::cout << "no file system of the test's own: the full disk is left out\n";
      continue;
    }
    if (c.log.rfind(full, 0) == 0) disk.Fill();
    m_commands->clear();
    ::testing::internal::CaptureStderr();
    {
      std::unique_ptr<kittest::FileSizeLimit> limit;
      if (c.limit != RLIM_INFINITY) limit = std::make_unique<kittest::FileSizeLimit>(c.limit);
      type("log " + c.log);
      type("project new");
      type("database add " + model);
      type("case activeselect");
      type("nolog");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string text = Text();
    EXPECT_NE(std::string::npos, text.find("Started logging of commands to file: " + c.log))
        << text;
    EXPECT_FALSE(Handler()->IsLogging());
    if (c.cause) {
      const std::string loss = c.log + ": " + c.cause;
      EXPECT_NE(std::string::npos,
                text.find("Command logging stopped, the log is incomplete: " + loss))
          << text << err;
      EXPECT_NE(std::string::npos,
                text.find("Command file logging stopped, the log is incomplete: " + loss))
          << text << err;
      EXPECT_EQ(std::string::npos, text.find("Command file logging stopped.")) << text;
      // Nothing after the first lost line reached the file.
      EXPECT_EQ(std::string::npos, apptest::ReadLog(c.log).find("database add")) << c.log;
    } else {
      EXPECT_NE(std::string::npos, text.find("Command file logging stopped.")) << text;
      EXPECT_EQ(std::string::npos, text.find("incomplete")) << text;
      EXPECT_EQ("project new \ndatabase add \"" + model + "\"\ncase activeselect \n",
                apptest::ReadLog(c.log));
    }
    disk.Unfill();
  }
  App()->CloseProject();
}

TEST_F(CommandWindowTest, ThePanelsDockAroundTheViewports)
{
  EXPECT_EQ(QStringLiteral("m_pCentralWidget"), m_window->centralWidget()->objectName());
  MqCentralWidget* central = m_window->GetCentralWidget();
  ASSERT_NE(nullptr, central);
  EXPECT_EQ(central->centralWidget(), m_window->GetViewports());
  EXPECT_EQ(QStringLiteral("m_pViewports"), m_window->GetViewports()->objectName());
  EXPECT_FALSE(central->isWindow());

  EXPECT_EQ(QStringLiteral("m_pDockWnd_Workspace"), m_window->GetWorkspaceDock()->objectName());
  EXPECT_EQ(QStringLiteral("m_pDockWnd_Properties"), m_window->GetPropertiesDock()->objectName());
  EXPECT_EQ(QStringLiteral("m_pDockWnd_CommandWindow"),
            m_window->GetCommandWindowDock()->objectName());
  EXPECT_EQ(QStringLiteral("m_pSelectionPane"), m_window->GetSelectionPane()->objectName());
  EXPECT_EQ(QStringLiteral("Commands"), m_window->GetCommandWindowDock()->windowTitle());
  EXPECT_EQ(QStringLiteral("Object Properties"), m_window->GetPropertiesDock()->windowTitle());
  EXPECT_EQ(Qt::LeftDockWidgetArea, m_window->dockWidgetArea(m_window->GetWorkspaceDock()));
  EXPECT_EQ(Qt::LeftDockWidgetArea, m_window->dockWidgetArea(m_window->GetPropertiesDock()));
  EXPECT_EQ(Qt::BottomDockWidgetArea, central->dockWidgetArea(m_window->GetCommandWindowDock()));
  EXPECT_EQ(Qt::BottomDockWidgetArea, central->dockWidgetArea(m_window->GetSelectionPane()));
  EXPECT_FALSE(m_window->GetWorkspaceDock()->isAreaAllowed(Qt::TopDockWidgetArea));
  EXPECT_FALSE(m_window->GetPropertiesDock()->isAreaAllowed(Qt::BottomDockWidgetArea));
  EXPECT_EQ(QStringLiteral("Project Workspace"), m_window->GetProjectWorkspace()->objectName());
  EXPECT_EQ(QStringLiteral("Objectproperties"), m_window->GetPropertiesWidget()->objectName());

  // With the two lower docks hidden the viewports take the whole central area.
  m_window->show();
  m_window->GetCommandWindowDock()->hide();
  m_window->GetSelectionPane()->hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(central->height(), m_window->GetViewports()->height());
  m_window->GetCommandWindowDock()->show();
  QCoreApplication::processEvents();
  EXPECT_LT(m_window->GetViewports()->height(), central->height());
}

TEST_F(CommandWindowTest, NotificationsReachThePanels)
{
  MqUILink* link = App()->GetUILink();
  MqProjectWorkspace* workspace = m_window->GetProjectWorkspace();
  MqPropertiesWidget* properties = m_window->GetPropertiesWidget();
  const int syncs = properties->GetSyncCount();
  link->ViewcaseDatabaseChanged();
  EXPECT_TRUE(workspace->IsRefreshPending());
  EXPECT_TRUE(m_window->GetSelectionPane()->IsRefreshPending());
  EXPECT_EQ(-1, m_window->GetSelectionPane()->GetPendingSelection());
  EXPECT_EQ(syncs + 1, properties->GetSyncCount());
  const struct {
    int kind;
    const char* page;
  } pages[] = {{2, "PlotsTab"},     {3, "ResultsTab"},   {4, "ObjectsTab"},
               {0, "WorkspaceTab"}, {1, "WorkspaceTab"}, {5, "WorkspaceTab"}};
  for (const auto& p : pages) {
    link->ShowProjectWorkspacePage(p.kind);
    EXPECT_EQ(p.page, workspace->GetCurrentPageName().toStdString()) << p.kind;
  }
  EXPECT_FALSE(link->IsPropertyPaneClass(nullptr) && properties->GetObjectClass());
}

// Lines of a hundred megabytes: the pane echoes and prints the start of each long line
// with its length, and a line longer than any command takes is refused, where laying such
// a line out took minutes and gigabytes.
TEST_F(CommandWindowTest, LongLinesAreShownByTheirStartAndLength)
{
  ASSERT_NE(nullptr, m_commands);
  App()->GetUILink()->SetShowDialogs(false);
  ASSERT_EQ(256, Run("project new"));
  const int longest = KxCommandHandlerBase::kMaxLineLength;
  const struct {
    const char* name;
    std::string line;
    const char* said;  // in the pane
  } cases[] = {
      {"a line longer than any command", std::string(longest + 1, 'x'),
       "Command line of 16777217 characters refused"},
      // Parsed as the rest of the line, the name is the file that cannot be found.
      {"an unterminated quoted name", "project open \"" + std::string(longest / 2, 'y'),
       "Error opening project file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_commands->clear();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    m_commands->ProcessLine(KxString(c.line.c_str()));
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const QString text = m_commands->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.said))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u2026 (%1 characters)").arg(c.line.size())))
        << text.left(300).toStdString();
    for (const QString& shown : {text, QString::fromStdString(err)})
      for (const QString& line : shown.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), KxCommandHandlerBase::kMaxShownLineLength + 32);
  }
  // The project open before stays.
  EXPECT_NE(nullptr, MqGetProject());
  App()->CloseProject();
  App()->GetUILink()->SetShowDialogs(true);
}

}  // namespace
