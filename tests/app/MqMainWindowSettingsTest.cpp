// The main window's settings: the defaults written at the first start, what a restart
// restores, the dock layout text, and the preferences re-applied after the dialog.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "AppTestSupport.h"
#include "KxQReporterClientInterface.h"
#include "KxString.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqSelectionPane.h"
#include "MqSettings.h"
#include "MqViewManager.h"
#include "MqViewports.h"
#include "pyxantapi/qt/ReporterClientTestSupport.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

class MainWindowSettingsTest : public apptest::AppTest {
 protected:
  static MqSettings* Settings() { return App()->GetSettings(); }
  // Every key this window writes goes, so that the next window starts afresh.
  static void ForgetEverything()
  {
    for (const char* group : {"Layout", "Preferences", "ExportImage", "ExportKxF", "ExportKxFx",
                              "SelectionPane", "Common", "CaptureToReporter"})
      Settings()->remove(QString::fromLatin1(group));
  }
  void SetUp() override { ForgetEverything(); }
  void TearDown() override
  {
    App()->SetMainWidget(nullptr);
    ForgetEverything();
  }
  static int Int(const char* key)
  {
    int value = -12345;
    Settings()->ReadInt(Kx(key), &value);
    return value;
  }
};

TEST_F(MainWindowSettingsTest, TheFirstStartWritesEveryDefaultAndARestartRestoresThem)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  // Maximized: on the windowless test platform that is the size of a maximized window on
  // a 1920 x 1080 screen, which the settings keep.
  EXPECT_EQ(QSize(1920, 1080), window->size());
  EXPECT_EQ(1920, Int("Layout/MainWindowWidth"));
  EXPECT_EQ(1080, Int("Layout/MainWindowHeight"));
  KxString layout;
  ASSERT_TRUE(Settings()->ReadString(Kx("Layout/WidgetConfig"), layout));
  EXPECT_EQ(515, layout.GetLength());
  EXPECT_EQ(Utf8(layout), MqMainWindow::GetDefaultWidgetConfig().toStdString());
  const struct {
    const char* key;
    int value;
  } ints[] = {{"Preferences/MaxFPS", 30},
              {"Preferences/PartHighlightMode", 2},
              {"Preferences/BoxLocatorPickRadius", 100},
              {"Preferences/Projection", 1},
              {"Preferences/LogoPosition", 2},
              {"Preferences/LogoYOffset", 5},
              {"ExportKxF/PreviewImageWidth", 640},
              {"ExportKxFx/Format", 2},
              {"CaptureToReporter/Type", 1}};
  for (const auto& row : ints) EXPECT_EQ(row.value, Int(row.key)) << row.key;
  unsigned char fast = 0;
  EXPECT_TRUE(Settings()->ReadTriState(Kx("Preferences/FastSingleFrameDrawing"), &fast));
  EXPECT_EQ(255, fast);
  unsigned char rgb[3] = {1, 1, 1};
  EXPECT_TRUE(Settings()->ReadColor(Kx("Preferences/TextColor"), rgb));
  EXPECT_EQ(255, rgb[0]);
  bool flag = false;
  EXPECT_TRUE(Settings()->ReadBool(Kx("ExportKxFx/VisblePartsOnly"), &flag));
  KxString text;
  EXPECT_TRUE(Settings()->ReadString(Kx("Preferences/ImageFileFormat"), text));
  EXPECT_EQ("PNG", Utf8(text));
  EXPECT_FALSE(window->EnsureDefaultSettings());
  delete window;

  // Stored values survive, a preview size below 1 is repaired; a position off the desktop
  // is not taken.
  Settings()->WriteInt(Kx("ExportKxF/PreviewImageWidth"), 0);
  Settings()->WriteInt(Kx("ExportKxFx/PreviewImageWidth"), 800);
  Settings()->WriteInt(Kx("Preferences/MaxFPS"), 12);
  Settings()->WriteBool(Kx("Layout/MainWindowMaximized"), false);
  Settings()->WriteInt(Kx("Layout/MainWindowX"), 50000);
  Settings()->WriteInt(Kx("Layout/MainWindowY"), 50000);
  Settings()->WriteInt(Kx("Layout/MainWindowWidth"), 640);
  Settings()->WriteInt(Kx("Layout/MainWindowHeight"), 480);
  Settings()->WriteTriState(Kx("Preferences/FastSingleFrameDrawing"), 1);
  window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  EXPECT_EQ(640, Int("ExportKxF/PreviewImageWidth"));
  EXPECT_EQ(800, Int("ExportKxFx/PreviewImageWidth"));
  EXPECT_EQ(12, Int("Preferences/MaxFPS"));
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(QSize(640, 480), window->size());
  EXPECT_LT(window->x(), 50000);
  EXPECT_EQ(1, MqGetViewManager()->GetFastSingleFrameDrawing());
  delete window;
  MqGetViewManager()->SetFastSingleFrameDrawing(255);
}

// A size kept from a larger screen (a monitor since unplugged, a run without a display) is
// fitted to the screen the window opens on; one that fits stays as it was. Runs under
// xvfb-run (label xvfb); skips elsewhere.
TEST_F(MainWindowSettingsTest, ARestoredSizeFitsTheScreenOnADisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
  const QSize sizes[][2] = {{QSize(5000, 4000), room},
                            {QSize(room.width() + 1, 300), QSize(room.width(), 300)},
                            {QSize(640, 480), QSize(640, 480)}};
  for (const auto& row : sizes) {
    auto* window = new MqMainWindow(nullptr);
    Settings()->WriteBool(Kx("Layout/MainWindowMaximized"), false);
    Settings()->WriteInt(Kx("Layout/MainWindowX"), 0);
    Settings()->WriteInt(Kx("Layout/MainWindowY"), 0);
    Settings()->WriteInt(Kx("Layout/MainWindowWidth"), row[0].width());
    Settings()->WriteInt(Kx("Layout/MainWindowHeight"), row[0].height());
    ASSERT_TRUE(window->RestoreGeometry());
    EXPECT_EQ(row[1], window->size()) << row[0].width() << " x " << row[0].height();
    delete window;
  }
}

TEST_F(MainWindowSettingsTest, TheLayoutTextComesBackAndAForeignOneIsIgnored)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  window->show();
  window->GetSelectionPane()->hide();
  const QString text = window->GetWidgetConfigText();
  EXPECT_TRUE(text.startsWith(QLatin1String("Format1;"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QLatin1String(";END"))) << text.toStdString();
  EXPECT_NE(-1, text.indexOf(QLatin1String("[Selection,"))) << text.toStdString();
  EXPECT_NE(-1, text.indexOf(QLatin1String("[Commands,"))) << text.toStdString();

  window->GetSelectionPane()->show();
  EXPECT_TRUE(window->SetWidgetConfigText(text));
  EXPECT_TRUE(window->GetSelectionPane()->isHidden());

  window->GetSelectionPane()->show();
  EXPECT_FALSE(window->SetWidgetConfigText(QStringLiteral("Format2;;;;;;;;;;;;END")));
  EXPECT_FALSE(window->SetWidgetConfigText(QStringLiteral("Format1Minimized,;;;;;;;;;;;;END")));
  EXPECT_FALSE(window->GetSelectionPane()->isHidden());
  delete window;
}

TEST_F(MainWindowSettingsTest, FullScreenAtTheEndKeepsTheStoredGeometry)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  Settings()->WriteInt(Kx("Layout/MainWindowWidth"), 700);
  window->SetFullScreen(true, false);
  delete window;
  EXPECT_EQ(700, Int("Layout/MainWindowWidth"));

  window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  window->showNormal();
  window->resize(720, 500);
  delete window;
  EXPECT_EQ(720, Int("Layout/MainWindowWidth"));
}

// While the report builder runs beside it, the window is placed for the pair; what is
// kept is the geometry from before it was launched.
TEST_F(MainWindowSettingsTest, BesideTheReportBuilderTheEarlierGeometryIsKept)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(reportertest::InstallFakeReporter(folder.File("bin")));
  MqApplication::SetProgramFolderForTests(Kx(folder.File("bin") + "/"));
  reportertest::FakeReporterEnvironment environment(folder.File("log.bin"));
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  window->showNormal();
  window->resize(800, 480);
  window->move(30, 40);
  KxQReporterClientInterface* client = App()->GetReporterClient();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->Connect(nullptr));
  ASSERT_TRUE(client->IsConnected());
  window->resize(760, 400);  // the place beside the builder, or the user's own moves
  delete window;
  App()->SetMainWidget(nullptr);  // the builder's exit must not reach the window
  EXPECT_EQ(800, Int("Layout/MainWindowWidth"));
  EXPECT_EQ(480, Int("Layout/MainWindowHeight"));
  bool maximized = true;
  EXPECT_TRUE(Settings()->ReadBool(Kx("Layout/MainWindowMaximized"), &maximized));
  EXPECT_FALSE(maximized);

  client->ExecuteReporterCommand(KxString(u"exit"), nullptr);
  EXPECT_TRUE(reportertest::WaitUntil([client] { return !client->IsConnected(); }, 10000));
  MqApplication::SetProgramFolderForTests(KxString(u""));
  // Without the builder the window's own geometry is written.
  window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  window->showNormal();
  window->resize(780, 410);
  delete window;
  EXPECT_EQ(780, Int("Layout/MainWindowWidth"));
  EXPECT_EQ(410, Int("Layout/MainWindowHeight"));
}

TEST_F(MainWindowSettingsTest, PreferencesApplyOnlyWhatChanged)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  MqViewManager* views = MqGetViewManager();
  // Unchanged: the view manager's own value stays.
  views->SetFastSingleFrameDrawing(1);
  window->ApplyPreferenceChanges(255, false);
  EXPECT_EQ(1, views->GetFastSingleFrameDrawing());
  EXPECT_FALSE(window->GetViewports()->GetSoftwareRendering());
  // Changed: both follow the stored values.
  Settings()->WriteTriState(Kx("Preferences/FastSingleFrameDrawing"), 0);
  Settings()->WriteBool(Kx("Preferences/UseSoftwareRenderer"), true);
  window->ApplyPreferenceChanges(255, false);
  EXPECT_EQ(0, views->GetFastSingleFrameDrawing());
  EXPECT_TRUE(window->GetViewports()->GetSoftwareRendering());
  views->SetFastSingleFrameDrawing(255);
  delete window;
}

}  // namespace
