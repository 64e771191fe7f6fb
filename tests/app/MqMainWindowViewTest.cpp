// The View menu, its two toolbars and the picking modes: the command each entry runs, the
// states the refresh gives, and that a refresh runs nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "ShownMainWindowFixture.h"
#include "KxSelectionManager.h"
#include "KxFrameGenerator.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "KxString.h"
#include "MqGlobals.h"
#include "KxView.h"
#include "KxQVPWidgetContainer.h"
#include "MqMainWindow.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"
#include "MqViewports.h"

namespace {

class ViewMenuTest : public apptest::ShownMainWindowTest {
 protected:
  void OpenModel()
  {
    ASSERT_EQ(256, Run("project new"));
    ASSERT_TRUE(apptest::WriteText(m_folder.File("plate.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("database add " + m_folder.File("plate.kxf")));
    ASSERT_EQ(256, Run("case database plate.kxf"));
    ASSERT_NE(MqGetActiveView(), nullptr);
    ASSERT_TRUE(MqGetActiveView()->HasFrames());
  }
  void StartLog()
  {
    m_log = m_folder.File("session.jxc");
    ASSERT_EQ(256, Run("log " + m_log));
  }
  // The lines logged since StartLog, without the log's own header lines; ends the log.
  std::vector<std::string> Logged()
  {
    Handler()->CloseLogFile();
    std::vector<std::string> lines;
    std::string text = apptest::ReadLog(m_log), line;
    for (char c : text) {
      if (c == '\n') {
        if (!line.empty() && line[0] != '#' && line.rfind("log ", 0) != 0) lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return lines;
  }
  KxQAction* Action(const char* name) const
  {
    auto* action = m_window->findChild<KxQAction*>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  QMenu* Menu(const char* title) const
  {
    for (QAction* entry : m_window->menuBar()->actions())
      if (entry->menu() && entry->menu()->title() == QLatin1String(title)) return entry->menu();
    return nullptr;
  }
  // What opening the View menu and its submenus and an idle pass refresh.
  void RefreshAll()
  {
    for (auto* popup : m_window->findChildren<KxQPopupMenu*>()) popup->RefreshState();
    m_window->RefreshToolBars();
  }

  apptest::ScratchFolder m_folder;
  std::string m_log;
};

QStringList EntryTexts(const QWidget* menu)
{
  QStringList texts;
  for (QAction* action : menu->actions())
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

TEST_F(ViewMenuTest, MenuAndToolbarsStandInTheirOrder)
{
  QMenu* view = Menu("&View");
  ASSERT_NE(view, nullptr);
  // View comes before Window and Help in the menu bar.
  QStringList titles;
  for (QAction* entry : m_window->menuBar()->actions()) titles << entry->text();
  EXPECT_LT(titles.indexOf("&View"), titles.indexOf("&Window"));
  EXPECT_LT(titles.indexOf("&Window"), titles.indexOf("&Help"));
  EXPECT_EQ(EntryTexts(view).join('|').toStdString(),
            "Description|Frame Number|State Info|Info Box|Legend|Axis|Navigation Cube|Drop "
            "Shadow|-|Perspective Projection|Synchronous Navigation|-|Walk Navigation|Spin|Clip "
            "Plane|-|Move As Outline|Move As Bounding Box|-|Automatic Rotation Point|Set Rotation "
            "Point|Show Rotation Point|-|Object Select|Pick Node(s)|Pick Element(s)|Pick Element "
            "Node(s)|Pick Polygon(s)|Pick Coordinate(s)|Allow Continuous Picking Info|Toggle "
            "Picking Selection|Select Parts By Rubberband|-|Reset View|Frame Model|Rubberband "
            "Zoom|View From|-|Viewports|-|Full Screen|Stereo|Side-By-Side Stereo");
  QMenu* from = m_window->findChild<QMenu*>("m_pViewFromMenu");
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(EntryTexts(from).join('|').toStdString(),
            "Auto Select Axis|+ X-Axis|- X-Axis|+ Y-Axis|- Y-Axis|+ Z-Axis|- Z-Axis|-|Active "
            "Cutting Plane Normal");
  auto* viewBar = m_window->findChild<QToolBar*>("m_pViewToolBar");
  auto* viewportBar = m_window->findChild<QToolBar*>("m_pViewportToolBar");
  ASSERT_TRUE(viewBar && viewportBar);
  EXPECT_EQ(viewBar->windowTitle().toStdString(), "View Toolbar");
  EXPECT_EQ(EntryTexts(viewBar).join('|').toStdString(),
            "Pick|Perspective Projection|Walk Navigation|Synchronous Navigation|Move As "
            "Outline|Automatic Rotation Point|Set Rotation Point|Frame Model|Rubberband Zoom");
  EXPECT_EQ(EntryTexts(viewportBar).join('|').toStdString(),
            "One Viewport|Two Viewports|Two Viewports|Three Viewports|Three Viewports|Four "
            "Viewports|-|Full Screen");
  EXPECT_EQ(Action("m_pViewSetRotPointAction")->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(Action("m_pViewFullScreenAction")->shortcut(), QKeySequence("F11"));
  EXPECT_EQ(Action("m_pViewStereoAction")->shortcut(), QKeySequence("F12"));
  EXPECT_EQ(Action("m_pViewSBSStereoAction")->shortcut(), QKeySequence("Shift+F12"));
  EXPECT_EQ(Action("m_pViewDescriptionAction")->toolTip().toStdString(),
            "Toggle Description on/off");
}

// Which entries are enabled: without a project, with a project but no model, with a model.
// Each viewport-layout button pictures its layout: the dividers of its viewports cross the
// frame where the viewports meet, and nowhere else.
TEST_F(ViewMenuTest, ViewportLayoutIconsShowTheirLayouts)
{
  struct Layout {
    const char* keyword;
    bool fullRow, fullColumn, lowerColumn, rightRow;
  };
  // In the toolbar's order: one view; one above the other; side by side; one on top and
  // two below; one on the left and two stacked on the right; two rows of two.
  const Layout layouts[6] = {{"1", false, false, false, false}, {"2V", true, false, false, false},
                             {"2H", false, true, false, false}, {"3V", true, false, true, false},
                             {"3H", false, true, false, true},  {"4", true, true, true, true}};
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(layouts[i].keyword);
    auto* action = m_window->findChild<KxQAction*>(QStringLiteral("m_pViewViewport%1").arg(i));
    ASSERT_TRUE(action);
    const QImage icon = action->icon().pixmap(16, 16).toImage();
    ASSERT_EQ(QSize(16, 16), icon.size());
    const QColor frame = icon.pixelColor(1, 2);
    // A line of the frame's colour along x (row y) or along y (column x), between a and b.
    const auto rowAt = [&](int y, int a, int b) {
      for (int x = a; x <= b; x++)
        if (icon.pixelColor(x, y) != frame) return false;
      return true;
    };
    const auto columnAt = [&](int x, int a, int b) {
      for (int y = a; y <= b; y++)
        if (icon.pixelColor(x, y) != frame) return false;
      return true;
    };
    EXPECT_TRUE(rowAt(2, 1, 14) && rowAt(13, 1, 14) && columnAt(1, 2, 13) && columnAt(14, 2, 13));
    EXPECT_EQ(layouts[i].fullRow, rowAt(7, 2, 6) && rowAt(7, 8, 13)) << "the row across";
    EXPECT_EQ(layouts[i].fullColumn, columnAt(7, 3, 6)) << "the column through the top";
    EXPECT_EQ(layouts[i].fullColumn || layouts[i].lowerColumn, columnAt(7, 8, 12))
        << "the column through the bottom";
    EXPECT_EQ(layouts[i].fullRow || layouts[i].rightRow, rowAt(7, 8, 13)) << "the right row";
  }
}

TEST_F(ViewMenuTest, EnabledStatesFollowProjectAndModel)
{
  const char* const always[] = {
      "m_pViewFullScreenAction", "m_pViewStereoAction", "m_pViewViewport0", "m_pViewViewport1",
      "m_pViewViewport2",        "m_pViewViewport3",    "m_pViewViewport4", "m_pViewViewport5"};
  const char* const project[] = {"m_pObjectSelectAction",     "m_pPickModeNodesAction",
                                 "m_pPickModeElementsAction", "m_pPickModeElementNodesAction",
                                 "m_pPickModePolygonsAction", "m_pPickMode3DCoordinatesAction",
                                 "m_pViewPickAction"};
  const char* const model[] = {"m_pViewDescriptionAction",
                               "m_pViewFrameNumberAction",
                               "m_pViewStateInfoAction",
                               "m_pViewInfoBoxAction",
                               "m_pViewLegendAction",
                               "m_pViewAxisAction",
                               "m_pViewNavCubeAction",
                               "m_pViewDropShadowAction",
                               "m_pViewPerspectiveAction",
                               "m_pViewSpinAction",
                               "m_pViewClipPlaneAction",
                               "m_pViewMoveAsOutlineAction",
                               "m_pViewMoveAsBoundBoxAction",
                               "m_pViewAutomaticRotPointAction",
                               "m_pViewSetRotPointAction",
                               "m_pViewShowRotPointAction",
                               "m_pViewResetViewAction",
                               "m_pViewFrameModelAction",
                               "m_pViewRubberbandZoomAction",
                               "m_pAllowContinousPickingAction",
                               "m_pTogglePickSelectionAction",
                               "m_pRubberbandPartSelectionAction",
                               "m_pViewFrom0",
                               "m_pViewFrom6"};
  const auto check = [&](bool hasProject, bool hasModel) {
    RefreshAll();
    for (const char* name : always) EXPECT_TRUE(Action(name)->isEnabled()) << name;
    for (const char* name : project) EXPECT_EQ(hasProject, Action(name)->isEnabled()) << name;
    for (const char* name : model) EXPECT_EQ(hasModel, Action(name)->isEnabled()) << name;
    // Only one view shows the model; no cutting plane is active.
    EXPECT_FALSE(Action("m_pViewSyncNavigationAction")->isEnabled());
    EXPECT_FALSE(Action("m_pViewFrom7")->isEnabled());
  };
  {
    SCOPED_TRACE("no project");
    check(false, false);
  }
  ASSERT_EQ(256, Run("project new"));
  {
    SCOPED_TRACE("project without model");
    check(true, false);
  }
  ASSERT_EQ(256, Run("project close"));
  OpenModel();
  {
    SCOPED_TRACE("model");
    check(true, true);
  }
  // Perspective is the default: walking is possible, and rubber-band zoom is not in walk
  // navigation.
  EXPECT_TRUE(Action("m_pViewWalkNavigationAction")->isEnabled());
  ASSERT_EQ(256, Run("view walknavigation"));
  RefreshAll();
  EXPECT_TRUE(Action("m_pViewWalkNavigationAction")->isChecked());
  EXPECT_FALSE(Action("m_pViewRubberbandZoomAction")->isEnabled());
}

// Without a project no entry fails, even a greyed one a caller triggers: only the view
// manager's own switches and the layouts, which need no project, log their commands.
TEST_F(ViewMenuTest, EntriesWithoutProjectDoNothing)
{
  // From item picking, whatever an earlier test left: the pick entry then switches object
  // selection on and off.
  MqGetViewManager()->SetObjectSelection(false);
  StartLog();
  RefreshAll();
  for (KxQAction* action : m_window->findChildren<KxQAction*>()) {
    const QString name = action->objectName();
    if (!name.startsWith("m_pView") && !name.startsWith("m_pPick") &&
        name != "m_pObjectSelectAction" && name != "m_pAllowContinousPickingAction" &&
        name != "m_pTogglePickSelectionAction" && name != "m_pRubberbandPartSelectionAction")
      continue;
    if (name == "m_pViewFullScreenAction") continue;
    SCOPED_TRACE(name.toStdString());
    action->trigger();
    if (action->isCheckable() && !action->actionGroup()) action->trigger();
  }
  RefreshAll();
  const std::vector<std::string> expected = {
      "view syncnav on",     "view syncnav off",    "view viewportcfg 1",  "view viewportcfg 2V",
      "view viewportcfg 2H", "view viewportcfg 3V", "view viewportcfg 3H", "view viewportcfg 4",
      "view objsel on",      "view objsel off"};
  EXPECT_EQ(Logged(), expected);
  EXPECT_FALSE(m_window->GetViewports()->GetStereo());
}

// Each entry logs the command the typed command logs; the refresh after each one logs
// nothing, and the interactive modes log nothing either.
TEST_F(ViewMenuTest, EntriesLogTheirCommands)
{
  OpenModel();
  MqGetViewManager()->SetObjectSelection(false);  // the steps start from item picking
  StartLog();
  RefreshAll();
  struct Step {
    const char* action;
    bool on;  // the toggle's new state; group entries and plain actions are triggered
  };
  const Step steps[] = {
      {"m_pViewDescriptionAction", false},
      {"m_pViewLegendAction", false},
      {"m_pViewAxisAction", true},
      {"m_pViewSpinAction", true},
      {"m_pViewSpinAction", false},
      {"m_pViewMoveAsOutlineAction", true},
      {"m_pViewMoveAsBoundBoxAction", true},
      {"m_pViewMoveAsBoundBoxAction", false},
      {"m_pViewShowRotPointAction", true},
      {"m_pViewSetRotPointAction", true},
      {"m_pViewRubberbandZoomAction", true},
      {"m_pViewRubberbandZoomAction", false},
      {"m_pViewFrom1", false},
      {"m_pViewFrom4", false},
      {"m_pViewViewport2", true},
      {"m_pViewViewport0", true},
      {"m_pViewPickAction", false},
      {"m_pPickModeElementsAction", true},
      {"m_pObjectSelectAction", true},
      {"m_pAllowContinousPickingAction", true},
      {"m_pTogglePickSelectionAction", true},
      {"m_pRubberbandPartSelectionAction", true},
      {"m_pRubberbandPartSelectionAction", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    KxQAction* action = Action(step.action);
    ASSERT_TRUE(action->isEnabled());
    if (action->isCheckable() && !action->actionGroup()) {
      ASSERT_NE(step.on, action->isChecked());
      action->setChecked(step.on);
    } else {
      action->trigger();
    }
    RefreshAll();
  }
  std::string joined;
  for (const std::string& line : Logged()) joined += line + "\n";
  EXPECT_EQ(joined,
            "view activeselect \n"
            "view description off\n"
            "view activeselect \n"
            "view legends off\n"
            "view activeselect \n"
            "view axis on\n"
            "view spin on\n"
            "view spin off\n"
            "view moveas outline\n"
            "view moveas boundingbox\n"
            "view moveas normal\n"
            "view showrotpoint on\n"
            "view viewfrom 1.000000 0.000000 0.000000\n"
            "view viewfrom 0.000000 -1.000000 0.000000\n"
            "view viewportcfg 2H\n"
            "view viewportcfg 1\n"
            "view objsel on\n"
            "view continouspicking on\n"
            "selection toggleselect on\n");
}

// State changed behind the menu's back (typed commands) shows at the next refresh, which
// emits no toggled or triggered signal and so runs and logs nothing.
TEST_F(ViewMenuTest, RefreshShowsStateAndRunsNothing)
{
  OpenModel();
  RefreshAll();
  ASSERT_EQ(256, Run("view spin on"));
  ASSERT_EQ(256, Run("view viewportcfg 2H"));
  ASSERT_EQ(256, Run("view objsel on"));
  StartLog();
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  for (KxQAction* action : m_window->findChildren<KxQAction*>()) {
    spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::toggled));
    spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
  }
  RefreshAll();
  RefreshAll();
  for (const auto& spy : spies) EXPECT_EQ(0, spy->count());
  EXPECT_TRUE(Action("m_pViewSpinAction")->isChecked());
  for (int i = 0; i < 6; i++) {
    const std::string name = "m_pViewViewport" + std::to_string(i);
    EXPECT_EQ(i == 2, Action(name.c_str())->isChecked()) << name;
  }
  EXPECT_TRUE(Action("m_pObjectSelectAction")->isChecked());
  EXPECT_FALSE(Action("m_pViewPickAction")->isChecked());
  EXPECT_TRUE(Logged().empty());
}

// Synchronous navigation needs two views on screen that show a model.
TEST_F(ViewMenuTest, SynchronousNavigationNeedsTwoShownModels)
{
  OpenModel();
  const std::string caseName = apptest::Utf8(MqGetActiveViewCase()->GetName());
  ASSERT_EQ(256, Run("view viewportcfg 2H"));
  std::vector<MqView*> shown;
  m_window->GetViewsByPosition(shown, false);
  ASSERT_EQ(2u, shown.size());
  MqView* other = shown[0] == MqGetActiveView() ? shown[1] : shown[0];
  ASSERT_NE(other, nullptr);
  RefreshAll();
  KxQAction* sync = Action("m_pViewSyncNavigationAction");
  EXPECT_EQ(other->HasFrames(), sync->isEnabled());
  ASSERT_EQ(256, Run("view activate \"" + apptest::Utf8(other->GetName()) + "\""));
  ASSERT_EQ(256, Run("view case \"" + caseName + "\""));
  ASSERT_TRUE(other->HasFrames());
  RefreshAll();
  ASSERT_TRUE(sync->isEnabled());
  EXPECT_FALSE(sync->isChecked());
  StartLog();
  sync->setChecked(true);
  RefreshAll();
  EXPECT_TRUE(sync->isChecked());
  EXPECT_TRUE(MqGetViewManager()->GetSyncNavigation());
  EXPECT_EQ(Logged(), std::vector<std::string>{"view syncnav on"});
  // Back to one viewport: greyed and shown off, the flag stays.
  ASSERT_EQ(256, Run("view viewportcfg 1"));
  RefreshAll();
  EXPECT_FALSE(sync->isEnabled());
  EXPECT_FALSE(sync->isChecked());
  ASSERT_EQ(256, Run("view syncnav off"));
}

TEST_F(ViewMenuTest, PerspectiveOffInWalkNavigationReturnsToZoomNavigation)
{
  OpenModel();
  ASSERT_EQ(256, Run("view perspective on"));
  ASSERT_EQ(256, Run("view walknavigation"));
  RefreshAll();
  KxQAction* perspective = Action("m_pViewPerspectiveAction");
  KxQAction* walk = Action("m_pViewWalkNavigationAction");
  ASSERT_TRUE(perspective->isChecked());
  ASSERT_TRUE(walk->isChecked());
  StartLog();
  perspective->setChecked(false);
  RefreshAll();
  MqView* view = MqGetActiveView();
  EXPECT_FALSE(view->IsPerspective());
  EXPECT_TRUE(view->IsZoomNavigation());
  EXPECT_FALSE(walk->isChecked());
  EXPECT_FALSE(walk->isEnabled());
  EXPECT_TRUE(Action("m_pViewRubberbandZoomAction")->isEnabled());
  EXPECT_EQ(Logged(), std::vector<std::string>{"view perspective off"});
  perspective->setChecked(true);
  RefreshAll();
  EXPECT_TRUE(walk->isEnabled());
  EXPECT_FALSE(walk->isChecked());
}

// The offscreen and Mesa displays have no quad-buffer stereo: the command's message, and
// the mark goes off at once.
TEST_F(ViewMenuTest, StereoWithoutQuadBufferEndsUnchecked)
{
  OpenModel();
  KxQAction* stereo = Action("m_pViewStereoAction");
  std::string out, err;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  stereo->setChecked(true);
  out = ::testing::internal::GetCapturedStdout();
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(stereo->isChecked());
  EXPECT_FALSE(m_window->GetViewports()->GetStereo());
  EXPECT_NE((out + err).find("Unable to enter stereo mode."), std::string::npos) << out << err;
}

// The plate lies in the x-y plane: it is seen from +Z.
TEST_F(ViewMenuTest, AutoSelectAxisLooksAlongTheThinnestExtent)
{
  OpenModel();
  StartLog();
  Action("m_pViewFrom0")->trigger();
  EXPECT_EQ(Logged(), std::vector<std::string>{"view viewfrom 0.000000 0.000000 1.000000"});
}

TEST_F(ViewMenuTest, FullScreenTogglesTheWindow)
{
  OpenModel();
  KxQAction* full = Action("m_pViewFullScreenAction");
  full->setChecked(true);
  EXPECT_TRUE(m_window->IsFullScreen());
  EXPECT_FALSE(m_window->menuBar()->isVisible());
  full->setChecked(false);
  RefreshAll();
  EXPECT_FALSE(m_window->IsFullScreen());
  EXPECT_TRUE(m_window->menuBar()->isVisible());
  EXPECT_FALSE(full->isChecked());

  // The preference hides the toolbars too; leaving shows them again.
  auto* viewBar = m_window->findChild<QToolBar*>("m_pViewToolBar");
  ASSERT_TRUE(viewBar && viewBar->isVisible());
  ASSERT_TRUE(MqGetSettings()->WriteBool(KxString(u"Preferences/HideToolbarsInFullScreen"), true));
  full->trigger();
  EXPECT_TRUE(m_window->IsFullScreen());
  EXPECT_FALSE(viewBar->isVisible());
  full->trigger();
  EXPECT_TRUE(viewBar->isVisible());
}

// The frame marking the current view follows a case made active by a command (the Results
// page's case box runs "case activate"), not only a click into a view.
TEST_F(ViewMenuTest, TheCurrentViewsFrameFollowsACaseMadeActive)
{
  OpenModel();
  m_window->show();
  MqViewports* viewports = m_window->GetViewports();
  ASSERT_NE(nullptr, viewports);
  auto container = [viewports](const char* viewName) -> KxQVPWidgetContainer* {
    for (int i = 0; i < 4; i++) {
      KxQVPWidgetContainer* box = viewports->GetContainer(i);
      KxView* view = box ? box->GetView() : nullptr;
      if (view && apptest::Utf8(view->GetName()) == viewName) return box;
    }
    return nullptr;
  };
  KxQVPWidgetContainer* first = container("View 1");
  KxQVPWidgetContainer* second = container("View 2");
  if (!first || !second) GTEST_SKIP() << "the layout shows fewer than two views";
  ASSERT_EQ(256, Run("view activate \"View 2\""));
  viewports->RefreshActiveViewState();
  ASSERT_TRUE(second->IsActive());
  ASSERT_EQ(256, Run("case activate \"Case 1\""));
  EXPECT_TRUE(first->IsActive());
  EXPECT_FALSE(second->IsActive());
}

// Object selection and the five pick modes behave as one set of radio entries.
TEST_F(ViewMenuTest, PickEntriesActAsRadioEntries)
{
  OpenModel();
  ASSERT_EQ(256, Run("view objsel on"));
  RefreshAll();
  KxQAction* elements = Action("m_pPickModeElementsAction");
  KxQAction* nodes = Action("m_pPickModeNodesAction");
  KxQAction* objects = Action("m_pObjectSelectAction");
  KxQAction* pick = Action("m_pViewPickAction");
  ASSERT_TRUE(objects->isChecked());
  ASSERT_FALSE(pick->isChecked());
  elements->setChecked(true);
  RefreshAll();
  EXPECT_FALSE(MqGetViewManager()->GetObjectSelection());
  EXPECT_TRUE(elements->isChecked());
  EXPECT_TRUE(pick->isChecked());
  EXPECT_FALSE(objects->isChecked());
  EXPECT_FALSE(nodes->isChecked());

  nodes->setChecked(true);
  RefreshAll();
  ASSERT_TRUE(nodes->isChecked());
  EXPECT_FALSE(elements->isChecked());
  // Unchecking the checked entry keeps node picking.
  nodes->setChecked(false);
  RefreshAll();
  EXPECT_TRUE(nodes->isChecked());
  EXPECT_EQ(1, MqGetActiveViewCase()->GetSelectionManager()->GetSelectionType());

  // Unchecking "Object Select" keeps object selection too.
  objects->setChecked(true);
  RefreshAll();
  objects->setChecked(false);
  RefreshAll();
  EXPECT_TRUE(objects->isChecked());
  EXPECT_FALSE(nodes->isChecked());

  // Rubber-band part selection needs the whole model shown.
  KxQAction* rubberband = Action("m_pRubberbandPartSelectionAction");
  EXPECT_TRUE(rubberband->isEnabled());
  KxFrameGenerator* generator = MqGetActiveViewCase()->GetFrameGenerator();
  ASSERT_NE(generator, nullptr);
  generator->SetSetMode(1);
  RefreshAll();
  EXPECT_FALSE(rubberband->isEnabled());
  generator->SetSetMode(0);
}

}  // namespace
