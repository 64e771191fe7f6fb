// The application object's own services: idle triggers, reader types, the program folder,
// the animation timer control, the report builder's lines, acknowledgement and window
// placement, the open-file filter, help documents, the user data folder and seed names.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "KxQRecentFileList.h"
#include "MqUILink.h"
#include "MqViewManager.h"

namespace {

using apptest::AppTest;
using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;

class ApplicationTest : public AppTest {};

TEST_F(ApplicationTest, IdleTriggersAndReaderTypes)
{
  const struct {
    QEvent::Type type;
    bool triggers;
  } events[] = {
      {QEvent::Timer, false},   {QEvent::MouseMove, false}, {QEvent::Enter, false},
      {QEvent::Leave, false},   {QEvent::Paint, false},     {QEvent::MouseButtonPress, true},
      {QEvent::KeyPress, true}, {QEvent::MetaCall, true},   {QEvent::Type(1001), true}};
  for (const auto& e : events) {
    QEvent event(e.type);
    EXPECT_EQ(e.triggers, App()->IsIdleTriggerEvent(&event)) << int(e.type);
  }
  for (unsigned int type : {999u, 1000u, 1999u, 2000u})
    EXPECT_EQ(type >= 1000 && type <= 1999, MqApplication::IsReaderInterfaceType(type)) << type;
  for (int type : {1, 2, 4, 3, 0})
    EXPECT_EQ(type == 1   ? "Single"
              : type == 2 ? "Rectangle"
              : type == 4 ? "Box"
                          : "Unknown",
              Utf8(MqApplication::GetSeedTypeName(type)));
  ASSERT_NE(nullptr, App()->GetRecentFileList());
  ASSERT_NE(nullptr, App()->GetRecentProjectList());
}

TEST_F(ApplicationTest, TheProgramFolderIsTheBinarysOwnUnlessATestMovesIt)
{
  const std::string folder = Utf8(App()->GetProgramFolder(true));
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ('/', folder.back());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "app_tests")));
  // The stored folder is answered without asking again.
  EXPECT_EQ(Utf8(App()->GetProgramFolder(false)), Utf8(App()->GetProgramFolder(false)));

  ScratchFolder fake;
  MqApplication::SetProgramFolderForTests(Kx(fake.Path() + "/"));
  EXPECT_EQ(fake.Path() + "/", Utf8(App()->GetProgramFolder(true)));
  MqApplication::SetProgramFolderForTests(KxString(u""));
  EXPECT_EQ(folder, Utf8(App()->GetProgramFolder(true)));
  EXPECT_EQ(Utf8(App()->GetProgramFolder(false)) + "x.pdf",
            Utf8(App()->GetProgramFilePath("x.pdf")));
}

TEST_F(ApplicationTest, TheAnimationTimerIsAQtSingleShot)
{
  MqViewManager* views = App()->GetViewManager();
  ASSERT_NE(nullptr, views);
  App()->InstallAnimationTimer();
  auto* control = dynamic_cast<MqUpdateAnimationTimerControl*>(views->GetTimerControl());
  ASSERT_NE(nullptr, control);
  // No lower bound on the delay; periodic timers and stopping are accepted and ignored.
  EXPECT_TRUE(control->SetDelay(0));
  EXPECT_EQ(0u, control->GetStoredDelay());
  EXPECT_TRUE(control->SetResolution(1));
  EXPECT_TRUE(control->StartPeriodic());
  EXPECT_TRUE(control->Stop());
  EXPECT_TRUE(control->Start());
  QCoreApplication::processEvents();
}

TEST_F(ApplicationTest, ReportBuilderLinesAndAcknowledgements)
{
  ScratchFolder folder;
  const std::string log = folder.File("reporter.jxc");
  ASSERT_EQ(256, Run("log " + log));
  // A text with line breaks gives one line per line: a later "source" of the log runs
  // none of it as a command of its own.
  App()->slotReporterCommandReceived(KxString(u"capture view 1\nexit\r\n\ncaption"));
  Handler()->CloseLogFile();
  EXPECT_EQ("reporter capture view 1\nreporter exit\nreporter caption\n", apptest::ReadLog(log));

  // Without a status bar nothing can cancel a wait: what has arrived is the answer.
  QTimer::singleShot(0, App(), [] { s_application->slotReporterResponseReceived(true); });
  EXPECT_EQ(1, App()->WaitForReporterResponse());
  QTimer::singleShot(0, App(), [] { s_application->slotReporterResponseReceived(false); });
  EXPECT_EQ(0, App()->WaitForReporterResponse());
  EXPECT_EQ(255, App()->WaitForReporterResponse());
}

TEST_F(ApplicationTest, TheWindowMakesRoomForTheReportBuilderAndComesBack)
{
  QWidget window;
  App()->SetMainWidget(&window);
  window.resize(320, 240);
  window.move(40, 30);
  window.show();
  App()->slotReporterLaunched();
  int w = 0, h = 0, x = -1, y = -1;
  App()->GetSavedWindowSize(w, h);
  App()->GetSavedWindowPosition(x, y);
  EXPECT_EQ(320, w);
  EXPECT_EQ(240, h);
  EXPECT_EQ(40, x);
  EXPECT_EQ(30, y);
  EXPECT_FALSE(App()->WasMaximized());
  EXPECT_EQ(QPoint(0, 0), window.pos());
  App()->slotReporterExited();
  EXPECT_EQ(QSize(320, 240), window.size());
  EXPECT_EQ(QPoint(40, 30), window.pos());

  window.showMaximized();
  App()->slotReporterLaunched();
  EXPECT_TRUE(App()->WasMaximized());
  EXPECT_FALSE(window.isMaximized());
  App()->slotReporterExited();
  EXPECT_TRUE(window.isMaximized());

  // A builder that came up while there was no window kept no place: its exit (also one
  // that arrives late, when a window exists) leaves the window as it is.
  App()->SetMainWidget(nullptr);
  App()->slotReporterLaunched();
  App()->SetMainWidget(&window);
  window.showNormal();
  window.resize(300, 200);
  App()->slotReporterExited();
  EXPECT_FALSE(window.isMaximized());
  EXPECT_EQ(QSize(300, 200), window.size());
  App()->SetMainWidget(nullptr);
}

TEST_F(ApplicationTest, TheFileFilterListsTheRegisteredFormats)
{
  const std::string filter = Utf8(App()->GetFileFilter());
  EXPECT_EQ(0u, filter.find("All Supported Files (*.kxf *.kxfx")) << filter;
  EXPECT_NE(std::string::npos, filter.find(";;KxF File (*.kxf);;")) << filter;
  EXPECT_NE(std::string::npos, filter.find(";;KxFx (KxF 2.x) File (*.kxfx)")) << filter;
  EXPECT_EQ(filter.size() - 17, filter.rfind(";;All Files (*.*)")) << filter;
}

TEST_F(ApplicationTest, DocumentsBesideTheProgram)
{
  ScratchFolder fake;
  MqApplication::SetProgramFolderForTests(Kx(fake.Path() + "/"));
  // What the desktop is asked to open lands in a browser widget's source instead.
  QTextBrowser recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "setSource");
  App()->GetUILink()->SetShowDialogs(false);
  EXPECT_FALSE(App()->IsInstallationGuideAvailable());
  EXPECT_FALSE(App()->OpenInstallationGuide());
  EXPECT_TRUE(recorder.source().isEmpty());
  const std::string guide = fake.File("Pyxant Quarn Installation Guide 10.2.pdf");
  std::ofstream(guide) << "%PDF-1.4\n";
  EXPECT_TRUE(App()->IsInstallationGuideAvailable());
  EXPECT_TRUE(App()->OpenInstallationGuide());
  EXPECT_EQ(guide, recorder.source().toLocalFile().toStdString());
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  App()->GetUILink()->SetShowDialogs(true);
  MqApplication::SetProgramFolderForTests(KxString(u""));
  App()->GetProgramFolder(true);
}

TEST_F(ApplicationTest, TheUserDataFolderIsMadeOnceLevelByLevel)
{
  ScratchFolder home, shared;
  const char* oldHome = std::getenv("XDG_DATA_HOME");
  const char* oldDirs = std::getenv("XDG_DATA_DIRS");
  const std::string savedHome = oldHome ? oldHome : "", savedDirs = oldDirs ? oldDirs : "";
  setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (shared.Path() + ":/usr/share").c_str(), 1);
  const std::string expected = home.Path() + "/data/Tarvolk/Pyxant Quarn";
  EXPECT_EQ(expected, Utf8(App()->GetUserDataFolder(false)));
  EXPECT_TRUE(QDir(QString::fromStdString(expected)).exists());
  EXPECT_EQ(expected, Utf8(App()->GetUserDataFolder(false)));
  EXPECT_EQ(shared.Path() + "/Tarvolk/Pyxant Quarn", Utf8(App()->GetUserDataFolder(true)));
  // A level that cannot be made (a file is in the way) is a failure: an empty text.
  std::ofstream(home.Path() + "/blocked");
  setenv("XDG_DATA_HOME", (home.Path() + "/blocked").c_str(), 1);
  EXPECT_EQ("", Utf8(App()->GetUserDataFolder(false)));
  if (oldHome)
    setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (oldDirs)
    setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1);
  else
    unsetenv("XDG_DATA_DIRS");
}

}  // namespace
