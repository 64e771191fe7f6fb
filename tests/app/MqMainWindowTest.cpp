// The main window: caption and the views by viewport position of each layout.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QProgressBar>
#include <QTest>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxQBusyGuard.h"
#include "KxQStatusBar.h"
#include "KxString.h"
#include "KxView.h"
#include "MqImageRegistry.h"
#include "MqMainWindow.h"
#include "MqSettings.h"
#include "MqView.h"

namespace {
class MainWindowTest : public apptest::AppTest {};
}  // namespace

TEST_F(MainWindowTest, ViewsByPositionFollowTheLayout)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  window->show();
  ASSERT_EQ(256, Run("project new"));
  window->UpdateCaption();
  EXPECT_EQ("Pyxant Quarn 10.2", window->windowTitle().toStdString());
  const struct {
    int layout;
    std::vector<int> grid;  // view IDs per cell, 0 for none
    std::vector<int> shown;
  } cases[] = {
      {1, {1, 0, 0, 0}, {1}},          {2, {1, 0, 2, 0}, {1, 2}},
      {3, {1, 2, 0, 0}, {1, 2}},       {4, {1, 0, 2, 3}, {1, 2, 3}},
      {5, {1, 2, 3, 0}, {1, 2, 3}},    {6, {1, 2, 0, 3}, {1, 2, 3}},
      {7, {1, 2, 3, 0}, {1, 2, 3}},    {8, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {9, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    window->SetViewLayout(c.layout);
    std::vector<MqView*> grid, shown;
    window->GetViewsByPosition(grid, true);
    window->GetViewsByPosition(shown, false);
    ASSERT_EQ(4u, grid.size());
    for (size_t i = 0; i < 4; i++) EXPECT_EQ(c.grid[i], grid[i] ? grid[i]->GetID() : 0) << i;
    ASSERT_EQ(c.shown.size(), shown.size());
    for (size_t i = 0; i < shown.size(); i++) {
      EXPECT_EQ(c.shown[i], shown[i]->GetID());
      EXPECT_TRUE(shown[i]->IsWidgetVisible());
    }
  }
  ASSERT_EQ(256, Run("project close"));
  App()->SetMainWidget(nullptr);
  delete window;
}

// The main window as the program makes it: its status bar is the progress receiver that
// busy guards find, and what the main-window base stores under the program's absolute keys
// is what the application's settings object reads.
TEST_F(MainWindowTest, StatusBarAndSettingsOfTheMainWindowBase)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  EXPECT_EQ(window->GetStatusBar(), KxQFindStatusBar());
  EXPECT_EQ(QStringLiteral("Ready"), window->GetStatusBar()->currentMessage());
  {
    KxQBusyGuard guard;
    EXPECT_EQ(static_cast<KxProgress*>(window->GetStatusBar()), guard.GetProgress());
    EXPECT_FALSE(window->GetStatusBar()->GetProgressBar()->isHidden());
  }
  EXPECT_TRUE(window->GetStatusBar()->GetProgressBar()->isHidden());

  window->move(12, 34);
  window->resize(800, 480);
  const KxString prefix = App()->GetSettings()->GetSearchPath() + KxString(u"Base/");
  window->WriteGeometry(prefix);
  int value = 0;
  EXPECT_TRUE(App()->GetSettings()->ReadInt(KxString(u"Base/MainWindowWidth"), &value));
  EXPECT_EQ(800, value);
  bool maximized = true;
  EXPECT_TRUE(App()->GetSettings()->ReadBool(KxString(u"Base/MainWindowMaximized"), &maximized));
  EXPECT_FALSE(maximized);
  App()->SetMainWidget(nullptr);
  delete window;
}

// Opening a file fills the status bar's progress once, from the start to the end: the
// trial read that keeps an open project, the read into the new project and the display
// model each take their share instead of running the bar again.
TEST_F(MainWindowTest, ProgressRunsOncePerOpen)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  apptest::ScratchFolder folder;
  const std::string file = folder.File("plate.kxf");
  ASSERT_TRUE(apptest::WriteText(file, apptest::TwoStateKxF()));
  std::vector<int> values;
  QObject::connect(window->GetStatusBar()->GetProgressBar(), &QProgressBar::valueChanged,
                   [&values](int value) {
                     if (value >= 0) values.push_back(value);
                   });
  for (const bool withProject : {false, true}) {
    SCOPED_TRACE(withProject ? "with a project open" : "without a project");
    values.clear();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(App()->OpenFile(apptest::Kx(file), 0));
    ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(values.empty());
    // A new busy period may start the bar at nothing; after that it only grows.
    size_t from = values[0] == 0 ? 1 : 0;
    for (size_t i = from + 1; i < values.size(); ++i)
      EXPECT_LE(values[i - 1], values[i]) << ::testing::PrintToString(values);
    EXPECT_EQ(100, values.back()) << ::testing::PrintToString(values);
  }
  App()->CloseProject();
  App()->SetMainWidget(nullptr);
  delete window;
}

// The window as the program builds it, on an X display: shown, exposed and ready. Runs
// under xvfb-run (label xvfb); skips elsewhere.
TEST_F(MainWindowTest, ShowsReadyOnADisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
  auto* window = new MqMainWindow(nullptr);
  window->UpdateCaption();
  App()->SetMainWidget(window);
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(QStringLiteral("Ready"), window->GetStatusBar()->currentMessage());
  EXPECT_EQ(QStringLiteral("Pyxant Quarn 10.2"), window->windowTitle());
  // Hidden, not closed: closing runs "exit", after which this process's later cases on the
  // display could type no command.
  window->hide();
  App()->SetMainWidget(nullptr);
  delete window;
}

// Full screen hides the bars and the visible docks and gives back only what it hid; the
// leave-full-screen event of the views does the same through the application.
TEST_F(MainWindowTest, FullScreenHidesAndRestoresOnlyWhatWasShown)
{
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  auto* shownDock = new QDockWidget(QStringLiteral("Shown"), window);
  window->addDockWidget(Qt::LeftDockWidgetArea, shownDock);
  auto* hiddenDock = new QDockWidget(QStringLiteral("Hidden"), window);
  window->addDockWidget(Qt::LeftDockWidgetArea, hiddenDock);
  auto* toolbar = window->addToolBar(QStringLiteral("Tools"));
  window->menuBar()->addMenu(QStringLiteral("&File"));
  window->show();
  hiddenDock->hide();
  // The docks and bars a shown window lays out become visible with its pending events.
  QCoreApplication::processEvents();

  for (bool hideToolbars : {false, true}) {
    SCOPED_TRACE(hideToolbars);
    window->SetFullScreen(true, hideToolbars);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_FALSE(shownDock->isVisible());
    EXPECT_EQ(!hideToolbars, toolbar->isVisible());
    if (hideToolbars) {
      QCoreApplication::postEvent(App(), new QEvent(QEvent::Type(1001)));
      QCoreApplication::processEvents();
    } else {
      window->SetFullScreen(false, false);
    }
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(shownDock->isVisible());
    EXPECT_FALSE(hiddenDock->isVisible());
    EXPECT_TRUE(toolbar->isVisible());
  }

  // A plot dock deleted while in full screen is not shown again.
  QDockWidget* plot = window->CreatePlotDockWindow(KxString(u"Plot 1"));
  EXPECT_EQ(QStringLiteral("Plot 1Dock"), plot->objectName());
  EXPECT_TRUE(plot->isFloating());
  EXPECT_TRUE(plot->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(plot->isAreaAllowed(Qt::TopDockWidgetArea));
  plot->show();
  window->SetFullScreen(true, true);
  delete plot;
  window->SetFullScreen(false, true);
  EXPECT_TRUE(shownDock->isVisible());
  App()->SetMainWidget(nullptr);
  delete window;
}

// Rich text names the element types' pictures; they go with the window.
TEST_F(MainWindowTest, ElementTypePicturesLiveAsLongAsTheWindow)
{
  auto* window = new MqMainWindow(nullptr);
  for (const char* name : kElementTypeNames) {
    EXPECT_TRUE(MqHasRegisteredImage(QString::fromLatin1(name))) << name;
    // The element drawings of the icon strips; rich text scales them by its width.
    EXPECT_EQ(QSize(79, 71), MqGetRegisteredImage(QString::fromLatin1(name)).size()) << name;
  }
  delete window;
  for (const char* name : kElementTypeNames)
    EXPECT_FALSE(MqHasRegisteredImage(QString::fromLatin1(name))) << name;
}
