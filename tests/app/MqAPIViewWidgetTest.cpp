// The 3D view widget in the main window's viewports: navigation from buttons, cursors,
// the grey hint and failed draws, clicks, picks, the wheel, keys, context menus and the
// copy-settings dialog, and the widget going away while it waits for the user.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxDrawContext.h"
#include "KxFrameSet.h"
#include "KxInfoBox.h"
#include "KxRect.h"
#include "KxViewSettings.h"
#include "KxNavigationHandler.h"
#include "KxSelection.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "KxQViewImage.h"
#include "KxRGBImage.h"
#include "KxRenderContextWin.h"
#include "KxColor.h"
#include "KxFrameGenerator.h"
#include "KxArray.h"
#include "MqViewCaseManager.h"
#include "KxSelectionManager.h"
#include "MqAPIViewWidget.h"
#include "MqCommandHandler.h"
#include "MqCopyViewItems.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "KxLocators.h"
#include "MqSelectionPane.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewItemsDialog.h"
#include "MqViewManager.h"
#include "MqViewports.h"
#include "SettingsSnapshot.h"

namespace {

using apptest::Has;

// The texts of a menu's entries, "-" for a separator, "[x]" before checked ones, "(off)"
// after disabled ones and " >" after submenus.
std::vector<std::string> MenuTexts(const QMenu* menu)
{
  std::vector<std::string> out;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      out.push_back("-");
      continue;
    }
    std::string text = (action->isChecked() ? "[x]" : "") + action->text().toStdString();
    if (action->menu()) text += " >";
    if (!action->isEnabled()) text += " (off)";
    out.push_back(text);
  }
  return out;
}

QMenu* Submenu(const QMenu* menu, const char* text)
{
  for (QAction* action : menu->actions())
    if (action->text() == QString::fromLatin1(text)) return action->menu();
  return nullptr;
}

class ViewWidgetTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // The pixels the tests click and pick at assume the window's own layout of docks and
    // toolbars, not one an earlier test's window stored.
    m_settings = std::make_unique<apptest::SettingsSnapshot>(MqGetSettings());
    MqGetSettings()->RemoveEntry(KxString(u"Layout/WidgetConfig"));
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->resize(900, 700);
    m_window->show();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_GE(Run("project new"), 256);
    ASSERT_GE(Run("database add " + m_folder.File("two.kxf")), 256);
    ASSERT_GE(Run("case database two.kxf"), 256);
    QApplication::processEvents();
    m_widget = qobject_cast<MqAPIViewWidget*>(m_window->GetViewports()->GetViewWidget(0));
    ASSERT_TRUE(m_widget);
    ASSERT_TRUE(m_widget->GetMqView());
    MqGetViewManager()->CancelInteraction();
    MqGetViewManager()->SetObjectSelection(false);
  }
  void TearDown() override
  {
    if (MqViewManager* views = MqGetViewManager()) {
      views->CancelInteraction();
      views->SetObjectSelection(false);
    }
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
    m_settings.reset();
  }
  MqView* View() const { return m_widget->GetMqView(); }
  // Runs the action and returns what it reported on standard output.
  template <class F>
  static std::string Output(F action)
  {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    action();
    ::testing::internal::GetCapturedStderr();
    return ::testing::internal::GetCapturedStdout();
  }
  static MqViewCase* FindCase(const char* name)
  {
    KxIntArray ids;
    MqGetFrameSetManager()->GetCaseIDs(&ids);
    for (int i = 0; i < ids.GetCount(); i++) {
      MqViewCase* viewCase = MqGetFrameSetManager()->GetCaseByID(ids[i]);
      if (viewCase && apptest::Utf8(viewCase->GetName()) == name) return viewCase;
    }
    return nullptr;
  }
  static MqView* FindView(const char* name)
  {
    MqViewManager* views = MqGetViewManager();
    for (int i = 0; i < views->GetNumViews(); i++)
      if (views->GetView(i) && apptest::Utf8(views->GetView(i)->GetName()) == name)
        return views->GetView(i);
    return nullptr;
  }
  QPoint Centre() const { return QPoint(m_widget->width() / 2, m_widget->height() / 2); }

  apptest::ScratchFolder m_folder;
  std::unique_ptr<apptest::SettingsSnapshot> m_settings;
  MqMainWindow* m_window = nullptr;
  MqAPIViewWidget* m_widget = nullptr;
};

TEST_F(ViewWidgetTest, ButtonsGiveTheNavigationOperation)
{
  const struct {
    int state;
    int zoom;  // in zoom navigation
    int walk;  // in walk navigation
  } cases[] = {{0, 4, 4}, {1, 0, 0},     {2, 1, 1},     {3, 2, 3},     {4, 2, 3},    {5, 2, 3},
               {7, 2, 3}, {0x101, 0, 0}, {0x302, 1, 1}, {0x104, 2, 3}, {0x200, 4, 4}};
  for (const auto& c : cases) {
    View()->SetZoomNavigation(true);
    EXPECT_EQ(c.zoom, m_widget->NavigationFromButtons(c.state)) << c.state;
    View()->SetZoomNavigation(false);
    EXPECT_EQ(c.walk, m_widget->NavigationFromButtons(c.state)) << c.state;
  }
  View()->SetZoomNavigation(true);
  MqAPIViewWidget bare(nullptr, "bare");
  EXPECT_EQ(4, bare.NavigationFromButtons(1));
}

TEST_F(ViewWidgetTest, CursorsFollowModesAndObjectSelection)
{
  const int hot[MqAPIViewWidget::kNumCursors][2] = {
      {16, 16}, {16, 16}, {16, 16}, {16, 16}, {9, 9},   {9, 9},   {10, 10},
      {10, 10}, {9, 9},   {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}};
  for (int i = 0; i < MqAPIViewWidget::kNumCursors; i++) {
    const QCursor cursor = MqAPIViewWidget::GetCursorPicture(i);
    EXPECT_EQ(QSize(32, 32), cursor.pixmap().size()) << i;
    EXPECT_EQ(QPoint(hot[i][0], hot[i][1]), cursor.hotSpot()) << i;
    // The grey background is transparent.
    EXPECT_EQ(0, qAlpha(cursor.pixmap().toImage().pixel(0, 0))) << i;
  }
  MqViewManager* views = MqGetViewManager();
  const int modeCursors[12] = {6, 7, 8, 8, 8, 8, 6, 9, 10, 11, 12, 13};
  for (int mode = 0; mode <= 11; mode++) {
    views->SetInteractionMode(mode);
    m_widget->UpdateCursor(0);
    EXPECT_EQ(modeCursors[mode], m_widget->GetCursorIndex()) << mode;
  }
  views->CancelInteraction();
  views->SetObjectSelection(true);
  m_widget->UpdateCursor(0);
  EXPECT_EQ(4, m_widget->GetCursorIndex());
  m_widget->UpdateCursor(0x100);
  EXPECT_EQ(5, m_widget->GetCursorIndex());
  m_widget->UpdateCursor(0x300);
  EXPECT_EQ(4, m_widget->GetCursorIndex());
}

// The widget painted into an image, as Qt paints it when no view draws with GL.
QImage Painted(MqAPIViewWidget* widget)
{
  return widget->grab().toImage();
}

int WhitePixelsInCentreBand(const QImage& image)
{
  int white = 0;
  for (int y = image.height() / 3; y < 2 * image.height() / 3; y++)
    for (int x = 0; x < image.width(); x++)
      if (image.pixel(x, y) == qRgb(255, 255, 255)) white++;
  return white;
}

// A view deleted while a widget shows it lets go of the widget (the window does it for the
// document), so the widget never draws a deleted view.
TEST_F(ViewWidgetTest, AViewThatGoesFirstLeavesItsWidgetEmpty)
{
  MqAPIViewWidget widget(nullptr, "released");
  ASSERT_TRUE(widget.CreateOffscreenContext());
  MqAPIViewWidget other(nullptr, "other");
  ASSERT_TRUE(other.CreateOffscreenContext());
  {
    auto view = std::make_unique<MqView>(78);
    ASSERT_TRUE(widget.SetView(view.get()));
    EXPECT_EQ(&widget, view->GetWidget());
    widget.show();
    EXPECT_TRUE(view->IsWidgetVisible());
    widget.hide();
    EXPECT_FALSE(view->IsWidgetVisible());
  }
  EXPECT_EQ(nullptr, widget.GetView());
  // A view that shows in no widget (or whose widget shows another view) leaves it as it is.
  MqView shown(79);
  ASSERT_TRUE(other.SetView(&shown));
  {
    MqView stale(80);
    stale.SetWidget(&other);
  }
  EXPECT_EQ(&shown, other.GetView());
}

// Without GL on the display, every slot draws into the one off-screen context of the
// viewports: four slots cost one GL context, a view in another slot drawing in between
// leaves the first one's picks right, and a new layout keeps the context.
TEST_F(ViewWidgetTest, TheSlotsOfADisplayWithoutGLShareOneOffscreenContext)
{
  ASSERT_GE(Run("view viewportcfg 4"), 256);
  MqViewports* viewports = m_window->GetViewports();
  ASSERT_EQ(4, viewports->GetNumViewports());
  KxRenderContextWin* shared = viewports->GetViewWidget(0)->GetRenderContext();
  ASSERT_TRUE(shared && shared->IsValid() && shared->IsOffscreen());
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    KxQAPIViewWidget* widget = viewports->GetViewWidget(i);
    ASSERT_TRUE(widget && widget->GetView());
    EXPECT_EQ(shared, widget->GetRenderContext());
    EXPECT_TRUE(widget->GetView()->Draw(false, false));
  }
  KxQAPIViewWidget* first = viewports->GetViewWidget(0);
  auto hits = [&](int x, int y) {
    KxPickResult pick;
    const int pixel[2] = {x, y};
    return first->GetView()->PickPixel(pixel, &pick, false, false, 2) && pick.GetNumItems() > 0;
  };
  const int cx = first->width() / 2, cy = first->height() / 2;
  EXPECT_TRUE(hits(cx, cy));
  ASSERT_TRUE(viewports->GetViewWidget(1)->GetView()->Draw(false, false));
  EXPECT_FALSE(hits(2, 2));
  EXPECT_TRUE(hits(cx, cy));

  ASSERT_GE(Run("view viewportcfg 1"), 256);
  KxQAPIViewWidget* single = viewports->GetViewWidget(0);
  ASSERT_TRUE(single && single->GetView());
  EXPECT_EQ(shared, single->GetRenderContext());
  EXPECT_TRUE(single->GetView()->Draw(false, false));
}

TEST_F(ViewWidgetTest, OnlyAWidgetWithoutAViewPaintsTheGreyHint)
{
  MqAPIViewWidget widget(nullptr, "hint");
  widget.resize(600, 200);
  ASSERT_TRUE(widget.CreateOffscreenContext());
  // Without a view: grey only.
  QImage image = Painted(&widget);
  EXPECT_EQ(qRgb(128, 128, 128), image.pixel(5, 5));
  EXPECT_EQ(0, WhitePixelsInCentreBand(image));

  // A window the GL context draws into does not show Qt's painting: a view, also one
  // without a model, draws itself there (its background and titles), never the grey hint.
  MqView view(77);
  ASSERT_TRUE(widget.SetView(&view));
  EXPECT_EQ(&widget, view.GetWidget());
  EXPECT_TRUE(widget.testAttribute(Qt::WA_PaintOnScreen));
  ASSERT_EQ(256, Run("case new Empty"));
  MqViewCase* empty = FindCase("Empty");
  ASSERT_TRUE(empty && !empty->GetDatabase());
  ASSERT_TRUE(view.SetViewCase(empty));
  widget.repaint();
  EXPECT_TRUE(widget.testAttribute(Qt::WA_PaintOnScreen));
  widget.SetView(nullptr);
  EXPECT_FALSE(widget.testAttribute(Qt::WA_PaintOnScreen));
}

// A view whose drawing always fails.
class FailingView : public MqView {
 public:
  explicit FailingView(int id) : MqView(id) {}
  bool Draw(bool, bool) override
  {
    draws++;
    return false;
  }
  int draws = 0;
};

TEST_F(ViewWidgetTest, FailingDrawsAreRetriedAFewTimesThenTheHintSaysSo)
{
  MqAPIViewWidget widget(nullptr, "failing");
  widget.resize(300, 200);
  ASSERT_TRUE(widget.CreateOffscreenContext());
  FailingView view(78);
  ASSERT_TRUE(view.SetViewCase(MqGetActiveViewCase()));
  ASSERT_TRUE(view.HasContent());
  ASSERT_TRUE(widget.SetView(&view));
  widget.show();
  for (int i = 0; i < 40; i++) {
    widget.repaint();
    QApplication::processEvents();
  }
  EXPECT_EQ(MqAPIViewWidget::kMaxDrawRetries, view.draws);
  EXPECT_EQ(MqAPIViewWidget::kMaxDrawRetries, widget.GetDrawFailures());
  EXPECT_FALSE(widget.IsRetryPending());
  // The hint now tells of the failure; a redraw the library asks for tries again.
  EXPECT_GT(WhitePixelsInCentreBand(Painted(&widget)), 0);
  widget.Redraw(false);
  EXPECT_EQ(0, widget.GetDrawFailures());
  widget.SetView(nullptr);
  view.SetViewCase(nullptr);
}

// Once the program is told to end, the paints Qt still delivers draw nothing: a command
// file run without a display ends with a paint of every viewport, which nobody sees. The
// request cannot be taken back, so it is made in a child process of its own.
void PaintAfterExitRequest()
{
  MqAPIViewWidget widget(nullptr, "ending");
  widget.resize(300, 200);
  if (!widget.CreateOffscreenContext()) std::_Exit(90);
  FailingView view(78);
  if (!view.SetViewCase(MqGetActiveViewCase()) || !view.HasContent() || !widget.SetView(&view))
    std::_Exit(91);
  widget.show();
  for (int i = 0; i < 3; i++) {
    widget.repaint();
    QApplication::processEvents();
  }
  const int before = view.draws;
  if (before < 1) std::_Exit(92);
  MqGetCommandHandler()->RequestExit(0);
  widget.Redraw(true);  // also with the failures forgotten
  for (int i = 0; i < 5; i++) {
    widget.repaint();
    QApplication::processEvents();
  }
  std::_Exit(view.draws == before ? 0 : 93);
}

TEST_F(ViewWidgetTest, PaintsAfterTheExitRequestDrawNothing)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PaintAfterExitRequest(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ViewWidgetTest, ContextMenusAsTables)
{
  // No view: the three submenus, the case ones disabled.
  MqAPIViewWidget bare(nullptr, "bare");
  std::unique_ptr<KxQPopupMenu> menu(bare.CreateContextMenu(0, nullptr));
  ASSERT_TRUE(menu);
  EXPECT_EQ((std::vector<std::string>{"Change View >", "Assign Case > (off)",
                                      "Assign Analysis File > (off)"}),
            MenuTexts(menu.get()));

  // The main menu of a case with one selected item.
  MqViewCase* viewCase = View()->GetViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetNumFrames() > 0);
  ASSERT_EQ(256, Run("selection node 1, 1"));
  ASSERT_EQ(1, viewCase->GetSelectionManager()->GetNumItems());
  menu.reset(m_widget->CreateContextMenu(0, nullptr));
  ASSERT_TRUE(menu);
  const std::vector<std::string> one = {
      "Object Select", "[x]Pick Node(s)", "Pick Element(s)", "Pick Element Node(s)",
      "Pick Polygon(s)", "Pick Coordinate(s)", "-",
      // the main window's entry for the picked node
      "Freeze selected node", "-", "View Properties...", "Case Properties...", "-", "Reset View",
      "Frame Model", "-", "Show/Hide >", "-", "Change View >", "Assign Case >",
      "Assign Analysis File >", "-", "Add Selected Items As Notes"};
  EXPECT_EQ(one, MenuTexts(menu.get()));
  EXPECT_EQ((std::vector<std::string>{"[x]Description", "[x]Frame Number", "[x]State Info",
                                      "[x]Info Box", "[x]Legend(s)", "Axis", "[x]Navigation Cube"}),
            MenuTexts(Submenu(menu.get(), "Show/Hide")));
  const std::vector<std::string> views = MenuTexts(Submenu(menu.get(), "Change View"));
  ASSERT_EQ(size_t(MqGetViewManager()->GetNumViews()), views.size());
  const std::string shown = "[x]" + apptest::Utf8(View()->GetDisplayName(false));
  EXPECT_EQ(1, std::count(views.begin(), views.end(), shown));
  EXPECT_EQ(1, std::count_if(views.begin(), views.end(),
                             [](const std::string& t) { return t.rfind("[x]", 0) == 0; }));
  EXPECT_EQ((std::vector<std::string>{"[x]Case 1", "Case 2", "Case 3", "Case 4"}),
            MenuTexts(Submenu(menu.get(), "Assign Case")));
  EXPECT_EQ((std::vector<std::string>{"[x]two.kxf"}),
            MenuTexts(Submenu(menu.get(), "Assign Analysis File")));

  // Two items with distances measured: distances on, angles off; object select checked.
  ASSERT_EQ(256, Run("selection multiselect on"));
  ASSERT_EQ(256, Run("selection node 2, 1"));
  m_window->GetSelectionPane()->SetDrawMode(1);
  MqGetViewManager()->SetObjectSelection(true);
  menu.reset(m_widget->CreateContextMenu(0, nullptr));
  ASSERT_TRUE(menu);
  std::vector<std::string> two = MenuTexts(menu.get());
  EXPECT_EQ("[x]Object Select", two[0]);
  // The pick entries show the pictures of the main window's toolbar buttons.
  for (int i = 0; i < 6; i++) EXPECT_FALSE(menu->actions()[i]->icon().isNull()) << two[size_t(i)];
  EXPECT_EQ("Pick Node(s)", two[1]);
  two.erase(two.begin(), two.begin() + 18);
  EXPECT_EQ((std::vector<std::string>{"-", "Add Selected Items As Distances",
                                      "Add Selected Items As Angels (off)", "-",
                                      "Add Selected Items As Notes"}),
            two);
  m_window->GetSelectionPane()->SetDrawMode(0);

  // The overlays, one entry each; a legend hit with its legend also offers its properties.
  const char* overlays[] = {"Hide Info Box",   "Hide Axis",         "Hide Description",
                            "Hide State Info", "Hide Frame Number", "Hide legend(s)"};
  for (int hit = 1; hit <= 6; hit++) {
    menu.reset(m_widget->CreateContextMenu(hit, nullptr));
    ASSERT_TRUE(menu) << hit;
    EXPECT_EQ((std::vector<std::string>{overlays[hit - 1]}), MenuTexts(menu.get())) << hit;
  }
}

TEST_F(ViewWidgetTest, ShowHideSlotsToggleTheViewThroughItsProperties)
{
  const std::string out = Output([&] { m_widget->slotShowHideInfoBox(); });
  EXPECT_FALSE(View()->GetViewSettings().GetInfoBox().GetShow()) << out;
  m_widget->slotShowHideInfoBox();
  EXPECT_TRUE(View()->GetViewSettings().GetInfoBox().GetShow());
  m_widget->slotShowHideLegends();
  EXPECT_FALSE(View()->GetViewSettings().GetShowLegend());
  m_widget->slotShowHideLegends();
}

TEST_F(ViewWidgetTest, EscapeEndsTheModeAndLeavesFullScreenOnly)
{
  MqViewManager* views = MqGetViewManager();
  views->SetInteractionMode(2);
  QTest::keyClick(m_widget, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(0, views->GetInteractionMode());
  EXPECT_FALSE(m_window->IsFullScreen());
  m_window->SetFullScreen(true, false);
  ASSERT_TRUE(m_window->IsFullScreen());
  views->SetInteractionMode(1);
  QTest::keyClick(m_widget, Qt::Key_Escape);
  EXPECT_EQ(0, views->GetInteractionMode());
  QApplication::processEvents();
  EXPECT_FALSE(m_window->IsFullScreen());
}

TEST_F(ViewWidgetTest, AWheelStepZoomsByTheLibraryFactor)
{
  KxNavigationHandler* navigation = View()->GetNavigationHandler();
  m_widget->SetWheelZoomToCursor(false);
  View()->SetZoomNavigation(true);
  const float before = navigation->GetZoomFactor();
  QWheelEvent forward(QPointF(Centre()), QPointF(m_widget->mapToGlobal(Centre())), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_widget, &forward);
  // One step is a drag of a fifth of the height (in whole pixels) of the zoom.
  EXPECT_NEAR(before * 1.2f, navigation->GetZoomFactor(), before * 5e-3f);
  QWheelEvent backward(QPointF(Centre()), QPointF(m_widget->mapToGlobal(Centre())), QPoint(),
                       QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_widget, &backward);
  EXPECT_NEAR(before, navigation->GetZoomFactor(), before * 5e-3f);
}

TEST_F(ViewWidgetTest, CopySettingsWritesTheKeysOnlyWhenAccepted)
{
  ASSERT_EQ(256, Run("view new Second"));
  MqView* second = FindView("Second");
  ASSERT_TRUE(second && second != View());
  ASSERT_TRUE(second->SetViewCase(View()->GetViewCase()));
  MqSettings* settings = MqGetSettings();
  settings->RemoveEntry(KxString(u"CopyViewItems/Navigation"));
  settings->WriteBool(KxString(u"CopyViewItems/Animation"), false);
  for (bool accept : {false, true}) {
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<MqViewItemsDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      EXPECT_EQ("Copy View Items", dialog->objectName().toStdString());
      EXPECT_TRUE(dialog->m_pViewSettingsComboBox->isChecked());
      EXPECT_FALSE(dialog->m_pAnimationComboBox->isChecked());
      dialog->m_pNavigationComboBox->setChecked(false);
      (accept ? dialog->m_pOkBtn : dialog->m_pCancelBtn)->click();
    });
    const std::string out = Output([&] { m_widget->slotCopySettings(second->GetID()); });
    bool navigation = true;
    const bool stored = settings->ReadBool(KxString(u"CopyViewItems/Navigation"), &navigation);
    EXPECT_EQ(accept, stored) << accept;
    EXPECT_EQ(accept, Has(out, "Settings copied from view")) << out;
    if (accept) EXPECT_FALSE(navigation);
  }
}

}  // namespace

namespace {

// The number of selected objects of the active case's class.
int NumSelected(int type)
{
  MqObjectClass* objects = MqGetViewCaseObjectClass(type);
  return objects ? objects->GetNumSelected() : -1;
}

TEST_F(ViewWidgetTest, ClicksSelectPickAndHideOnlyWhereTheyWereMade)
{
  MqViewManager* views = MqGetViewManager();
  views->SetObjectSelection(true);
  const QPoint centre = Centre();
  std::string out = Output([&] { QTest::mouseClick(m_widget, Qt::LeftButton, {}, centre); });
  EXPECT_EQ(1, NumSelected(8)) << out;
  // Clicking the selected part again deselects it.
  QTest::mouseClick(m_widget, Qt::LeftButton, {}, centre);
  EXPECT_EQ(0, NumSelected(8));
  // A release three pixels from its press is a drag.
  out = Output([&] {
    QTest::mousePress(m_widget, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(m_widget, Qt::LeftButton, {}, centre + QPoint(3, 0));
  });
  EXPECT_EQ(0, NumSelected(8)) << out;
  // Item picking logs the ray and its outcome.
  views->SetObjectSelection(false);
  out = Output([&] { QTest::mouseClick(m_widget, Qt::LeftButton, {}, centre); });
  EXPECT_TRUE(Has(out, "Picking with rayPt: <")) << out;
  EXPECT_TRUE(Has(out, ": Hit")) << out;
  out = Output([&] { QTest::mouseClick(m_widget, Qt::LeftButton, {}, QPoint(2, 2)); });
  EXPECT_TRUE(Has(out, ": No hit")) << out;
  // A right release three pixels away opens no menu (a menu would block here).
  QTest::mousePress(m_widget, Qt::RightButton, {}, centre);
  QTest::mouseRelease(m_widget, Qt::RightButton, {}, centre + QPoint(0, 3));
  EXPECT_EQ(nullptr, QApplication::activePopupWidget());

  // Ctrl+right click hides the part under the mouse, elsewhere it shows all.
  out = Output([&] { QTest::mouseClick(m_widget, Qt::RightButton, Qt::ControlModifier, centre); });
  EXPECT_TRUE(Has(out, "Part plate set to invisible")) << out;
  out = Output(
      [&] { QTest::mouseClick(m_widget, Qt::RightButton, Qt::ControlModifier, QPoint(2, 2)); });
  EXPECT_TRUE(Has(out, "All parts set to visible. (1 of 1 parts updated)")) << out;
}

}  // namespace

namespace {

// A class that records the picks handed to it and accepts them.
class RecordingClass : public MqObjectClass {
 public:
  RecordingClass() : MqObjectClass(1) {}
  bool OnPick(int propertyID, int pickMode, const KxPickResult* pick, KxFrameSet* frameSet) override
  {
    picks.push_back({propertyID, pickMode, pick && pick->GetNumItems() > 0, frameSet});
    return true;
  }
  struct Pick {
    int property;
    int mode;
    bool hit;
    KxFrameSet* frameSet;
  };
  std::vector<Pick> picks;

 protected:
  ~RecordingClass() override = default;
};

TEST_F(ViewWidgetTest, PropertyAndMeasurePicksStepTheirModes)
{
  MqViewManager* views = MqGetViewManager();
  auto* target = new RecordingClass;
  KxRefCountClass::AddRef(target);
  // A property pick that misses falls back to the plain click and keeps the pick pending.
  views->StartPropertyPick(1700, KxString(u"Seed point"), 11, 6, target);
  QTest::mouseClick(m_widget, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(target->picks.empty());
  EXPECT_EQ(0, views->GetInteractionMode());
  views->StartPropertyPick(1700, KxString(u"Seed point"), 11, 6, target);
  QTest::mouseClick(m_widget, Qt::LeftButton, {}, Centre());
  ASSERT_EQ(1u, target->picks.size());
  EXPECT_EQ(1700, target->picks[0].property);
  EXPECT_EQ(11, target->picks[0].mode);
  EXPECT_TRUE(target->picks[0].hit);
  EXPECT_EQ(View()->GetViewCase(), target->picks[0].frameSet);
  EXPECT_EQ(0, views->GetInteractionMode());

  // Distance: first then last point; angle: three points. Each hit steps the mode, the
  // cursor and the pick buttons; the last one ends the mode.
  const struct {
    int start;
    std::vector<int> properties;
    std::vector<int> cursors;
  } measures[] = {{7, {307, 308}, {10, 6}}, {9, {318, 319, 320}, {12, 13, 6}}};
  MqUILink* link = App()->GetUILink();
  for (const auto& m : measures) {
    target->picks.clear();
    views->StartPropertyPick(m.properties[0], KxString(u"Point"), 1, m.start, target);
    for (size_t k = 0; k < m.properties.size(); k++) {
      EXPECT_EQ(m.start + int(k), views->GetInteractionMode());
      link->SetTrace(true);
      const std::string out =
          Output([&] { QTest::mouseClick(m_widget, Qt::LeftButton, {}, Centre()); });
      link->SetTrace(false);
      EXPECT_TRUE(Has(out, "MqUILink::SetPropWidgetPickButton()")) << out;
      EXPECT_EQ(m.cursors[k], m_widget->GetCursorIndex()) << m.start << " " << k;
    }
    EXPECT_EQ(0, views->GetInteractionMode());
    ASSERT_EQ(m.properties.size(), target->picks.size());
    for (size_t k = 0; k < m.properties.size(); k++) {
      EXPECT_EQ(m.properties[k], target->picks[k].property);
      EXPECT_EQ(1, target->picks[k].mode);
    }
  }
  // A miss in a measure mode is a plain click: the mode ends.
  views->StartPropertyPick(307, KxString(u"Point"), 1, 7, target);
  QTest::mouseClick(m_widget, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(0, views->GetInteractionMode());
  KxRefCountClass::Release(target);
}

TEST_F(ViewWidgetTest, RotationPointPickKeepsTheModeOnAMiss)
{
  MqViewManager* views = MqGetViewManager();
  views->SetInteractionMode(1);
  QTest::mouseClick(m_widget, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(1, views->GetInteractionMode());
  const std::string out =
      Output([&] { QTest::mouseClick(m_widget, Qt::LeftButton, {}, Centre()); });
  EXPECT_TRUE(Has(out, "Setting rotation point to <")) << out;
  EXPECT_EQ(0, views->GetInteractionMode());
}

TEST_F(ViewWidgetTest, WheelZoomsTowardsTheCursorAndWalkNavigationWalks)
{
  KxNavigationHandler* navigation = View()->GetNavigationHandler();
  KxVector eye, reference, up;
  ASSERT_TRUE(navigation->GetCamera(&eye, &reference, &up));
  // A point of the plate off the centre: the reference point moves towards it.
  const QPoint off = Centre() + QPoint(m_widget->width() / 8, 0);
  KxPickResult pick;
  const int pixel[2] = {off.x(), off.y()};
  ASSERT_TRUE(View()->PickPixel(pixel, &pick, false, false, 2) && pick.GetNumItems() > 0);
  const KxVector target = pick.GetFirstItem()->intersectPoint;
  m_widget->SetWheelZoomToCursor(true);
  QWheelEvent forward(QPointF(off), QPointF(m_widget->mapToGlobal(off)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_widget, &forward);
  KxVector eye2, reference2, up2;
  ASSERT_TRUE(navigation->GetCamera(&eye2, &reference2, &up2));
  const KxVector n = (reference - eye).GetNormalized();
  const KxVector n2 = (reference2 - eye2).GetNormalized();
  const KxVector toTarget = (target - eye).GetNormalized();
  EXPECT_GT(n2.Dot(toTarget), n.Dot(toTarget));

  // Walk navigation: the middle button moves the eye along the view direction.
  View()->SetZoomNavigation(false);
  ASSERT_TRUE(navigation->GetCamera(&eye, &reference, &up));
  QTest::mousePress(m_widget, Qt::MiddleButton, {}, Centre());
  QMouseEvent move(QEvent::MouseMove, QPointF(Centre() - QPoint(0, 40)), Qt::NoButton,
                   Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(m_widget, &move);
  QTest::mouseRelease(m_widget, Qt::MiddleButton, {}, Centre() - QPoint(0, 40));
  ASSERT_TRUE(navigation->GetCamera(&eye2, &reference2, &up2));
  const KxVector step = eye2 - eye;
  EXPECT_GT(step.Length(), 0.0f);
  EXPECT_NEAR(1.0f, std::fabs(step.GetNormalized().Dot((reference - eye).GetNormalized())), 1e-3f);
  View()->SetZoomNavigation(true);
}

// Drives the rubber band's own event loop: a drag from the press to `to`, released.
void DragBandTo(MqAPIViewWidget* widget, QPoint to)
{
  QTimer::singleShot(0, widget, [widget, to] {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  });
}

TEST_F(ViewWidgetTest, RubberBandZoomsIntoItsRectangle)
{
  MqViewManager* views = MqGetViewManager();
  KxNavigationHandler* navigation = View()->GetNavigationHandler();
  const float before = navigation->GetZoomFactor();
  views->SetInteractionMode(2);
  // A band of a quarter of the widget each way zooms four times, whatever room the
  // window's docks leave the view.
  const QPoint half(std::max(4, m_widget->width() / 8), std::max(4, m_widget->height() / 8));
  const QPoint from = Centre() - half;
  DragBandTo(m_widget, Centre() + half);
  QTest::mousePress(m_widget, Qt::LeftButton, {}, from);
  EXPECT_EQ(0, views->GetInteractionMode());
  int viewport[4] = {};
  View()->GetViewport(viewport);
  EXPECT_GT(navigation->GetZoomFactor(), before * 1.5f)
      << "widget " << m_widget->width() << " x " << m_widget->height() << ", viewport "
      << viewport[2] << " x " << viewport[3] << ", window " << m_window->width() << " x "
      << m_window->height();
}

TEST_F(ViewWidgetTest, DeletingTheWidgetWhileItWaitsLeavesNothingBehind)
{
  // The free-standing view is none of the manager's, so clicking it reports that no view
  // of its name exists: on a display that report would wait in a message box.
  struct NoBoxes {
    NoBoxes() { MqGetUILink()->SetShowDialogs(false); }
    ~NoBoxes() { MqGetUILink()->SetShowDialogs(true); }
  } noBoxes;
  MqViewManager* views = MqGetViewManager();
  // During a rubber band.
  views->SetInteractionMode(2);
  {
    auto* widget = new MqAPIViewWidget(nullptr, "gone");
    widget->resize(200, 200);
    ASSERT_TRUE(widget->CreateOffscreenContext());
    MqView view(91);
    ASSERT_TRUE(view.SetViewCase(View()->GetViewCase()));
    ASSERT_TRUE(widget->SetView(&view));
    widget->show();
    QPointer<MqAPIViewWidget> guard(widget);
    QTimer::singleShot(0, [widget] { delete widget; });
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(nullptr, view.GetWidget());
    view.SetViewCase(nullptr);
  }
  views->CancelInteraction();
  // During an open context menu.
  {
    auto* widget = new MqAPIViewWidget(nullptr, "gone");
    widget->resize(200, 200);
    widget->show();
    QPointer<MqAPIViewWidget> guard(widget);
    QTimer::singleShot(0, [widget] { delete widget; });
    QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(guard.isNull());
  }
}

}  // namespace

namespace {

TEST_F(ViewWidgetTest, NamesWithQuotesCommasAndLineBreaksReachTheRightObject)
{
  const std::string log = m_folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  ASSERT_EQ(256, Run("view new Second"));
  MqView* second = FindView("Second");
  ASSERT_TRUE(second);
  MqObjectClass* views = MqGetGlobalObjectClass(256);
  const int index = views->FindPropertiesObjectIndex(second->GetID());
  ASSERT_GE(index, 0);
  views->SelectObject(index, true, false, false);
  const KxString odd(u"Se\"c,o\nnd");
  views->RenameSelected(odd);
  second->SetName(odd);
  ASSERT_TRUE(second->SetViewCase(View()->GetViewCase()));
  // The copy of all settings finds its source by that name too.
  const std::string copied = Output([&] { m_widget->slotCopyAllSettings(second->GetID()); });
  EXPECT_TRUE(Has(copied, "Settings copied from view")) << copied;
  const std::string out =
      Output([&] { m_widget->slotChangeViewSubMenuItemActivated(second->GetID()); });
  EXPECT_EQ(second, MqGetActiveView()) << out;
  Handler()->CloseLogFile();
  // No line of the log holds a piece of the name: the command line of such a name is not
  // logged at all rather than logged as two lines.
  const std::string logged = apptest::ReadLog(log);
  EXPECT_EQ(std::string::npos, logged.find("Se\"c")) << logged;
}

}  // namespace

namespace {

// The share of pixels whose colour differs by more than `tolerance` in some channel.
double DifferentShare(const QImage& shown, const KxRGBImage& reference, bool flip, int tolerance)
{
  const int w = std::min(shown.width(), reference.GetSize().first);
  const int h = std::min(shown.height(), reference.GetSize().second);
  if (w <= 0 || h <= 0) return 1.0;
  long long different = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const QRgb a = shown.pixel(x, y);
      const KxColor3ub b = reference.GetPixel(x, flip ? h - 1 - y : y);
      if (std::abs(qRed(a) - b.r) > tolerance || std::abs(qGreen(a) - b.g) > tolerance ||
          std::abs(qBlue(a) - b.b) > tolerance)
        different++;
    }
  return double(different) / double(w) / double(h);
}

// On an X display the view draws with GL into its own window: what the window shows is
// what the library renders off-screen, and an empty view shows its hint. Runs with the
// other display cases under xvfb-run; skips without X.
class ViewWidgetDisplayTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_GE(Run("project new"), 256);
    ASSERT_GE(Run("database add " + m_folder.File("two.kxf")), 256);
    ASSERT_GE(Run("case database two.kxf"), 256);
  }
  void TearDown() override
  {
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  apptest::ScratchFolder m_folder;
  MqMainWindow* m_window = nullptr;
};

TEST_F(ViewWidgetDisplayTest, DrawsTheViewAndTheHintUnderX)
{
  // The main window's first viewport shows the model opened into it, as the library
  // renders it: its views were shown empty before the model came.
  for (int i = 0; i < 5; i++) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
  auto* first = qobject_cast<MqAPIViewWidget*>(m_window->GetViewports()->GetViewWidget(0));
  ASSERT_TRUE(first && first->GetMqView() && first->GetMqView()->HasContent());
  first->repaint();
  QApplication::processEvents();
  first->repaint();
  const QImage onScreen = first->screen()->grabWindow(first->winId()).toImage();
  KxRGBImage rendered;
  const int firstSize[2] = {first->width(), first->height()};
  KxString renderError;
  ASSERT_TRUE(KxQRenderViewImage(&rendered, first->GetMqView(), firstSize, &renderError, false));
  EXPECT_LT(std::min(DifferentShare(onScreen, rendered, false, 24),
                     DifferentShare(onScreen, rendered, true, 24)),
            0.02);

  MqViewCase* viewCase = nullptr;
  KxIntArray ids;
  MqGetFrameSetManager()->GetCaseIDs(&ids);
  for (int i = 0; i < ids.GetCount() && !viewCase; i++) {
    MqViewCase* candidate = MqGetFrameSetManager()->GetCaseByID(ids[i]);
    if (candidate && candidate->GetDatabase()) viewCase = candidate;
  }
  ASSERT_TRUE(viewCase && viewCase->GetFrameGenerator());
  // Without a main window no view has asked for the case's frames yet.
  if (viewCase->GetNumFrames() == 0) viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr);
  ASSERT_GT(viewCase->GetNumFrames(), 0);
  MqAPIViewWidget widget(nullptr, "display");
  widget.resize(400, 300);
  ASSERT_TRUE(widget.CreateRenderContext(true, false, false));
  MqView view(95);
  // As in the program: the view is shown empty first, then a model is opened into it.
  ASSERT_TRUE(widget.SetView(&view));
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  widget.repaint();
  QApplication::processEvents();
  ASSERT_TRUE(view.SetViewCase(viewCase));
  view.FitToView(false);
  widget.repaint();
  QApplication::processEvents();
  widget.repaint();
  const QImage shown = widget.screen()->grabWindow(widget.winId()).toImage();
  // The plate lies in the middle, on the background.
  EXPECT_NE(shown.pixel(200, 150), shown.pixel(2, 2));
  KxRGBImage reference;
  const int size[2] = {widget.width(), widget.height()};
  KxString error;
  ASSERT_TRUE(KxQRenderViewImage(&reference, &view, size, &error, false)) << apptest::Utf8(error);
  // The exporter's rows may start at either edge.
  const double share = std::min(DifferentShare(shown, reference, false, 24),
                                DifferentShare(shown, reference, true, 24));
  EXPECT_LT(share, 0.02);

  // Without a case the view still draws the window itself, as the library renders it
  // (no Qt painting shows on a GL window).
  view.SetViewCase(nullptr);
  widget.Redraw(true);
  QApplication::processEvents();
  widget.repaint();
  const QImage drawn = widget.screen()->grabWindow(widget.winId()).toImage();
  KxRGBImage empty;
  ASSERT_TRUE(KxQRenderViewImage(&empty, &view, size, &error, false)) << apptest::Utf8(error);
  EXPECT_LT(
      std::min(DifferentShare(drawn, empty, false, 24), DifferentShare(drawn, empty, true, 24)),
      0.02);
  widget.SetView(nullptr);
}

// Closing the workspace clears every viewport: each shows the grey of a widget without a
// view, the model drawn before is gone from the screen.
TEST_F(ViewWidgetDisplayTest, CloseWorkspaceLeavesEveryViewEmptyOnScreen)
{
  auto settle = [] {
    for (int i = 0; i < 5; i++) {
      QApplication::processEvents();
      QTest::qWait(50);
    }
  };
  settle();
  MqViewports* viewports = m_window->GetViewports();
  ASSERT_GE(viewports->GetNumViewports(), 1);
  auto* first = viewports->GetViewWidget(0);
  ASSERT_TRUE(first && first->GetView());
  first->repaint();
  settle();
  const QColor grey(128, 128, 128);
  auto greyShare = [&](QWidget* widget) {
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); y++)
      for (int x = 0; x < shown.width(); x++)
        if (shown.pixelColor(x, y) == grey) n++;
    return shown.isNull() ? 0.0 : double(n) / (shown.width() * shown.height());
  };
  ASSERT_LT(greyShare(first), 0.5);
  QMetaObject::invokeMethod(m_window, "slotFileCloseProject");
  settle();
  for (int i = 0; i < viewports->GetNumViewports(); i++) {
    SCOPED_TRACE(i);
    QWidget* widget = viewports->GetViewWidget(i);
    ASSERT_TRUE(widget);
    EXPECT_EQ(nullptr, viewports->GetView(i));
    EXPECT_GT(greyShare(widget), 0.9);
  }
}

}  // namespace

namespace {

KxVector SelectedVector(int type, int propertyID)
{
  MqObjectClass* objects = MqGetViewCaseObjectClass(type);
  MqPropertiesObject* object = objects && objects->GetNumSelected() == 1
                                   ? objects->GetPropertiesObject(objects->FindNextSelected(0))
                                   : nullptr;
  MqPropVal* value = object ? object->GetPropVal(propertyID) : nullptr;
  return value ? value->GetVector() : KxVector(1e30f, 1e30f, 1e30f);
}

TEST_F(ViewWidgetTest, CtrlShiftDragsMoveTheCutPlaneAndWriteTheSeedBoxBack)
{
  ASSERT_GE(Run("cutplane new Cut"), 256);
  ASSERT_GE(Run("cutplane select Cut"), 256);
  const KxVector before = SelectedVector(32, 200);
  ASSERT_LT(before.x, 1e29f);
  const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
  const QPoint from = Centre();
  QTest::mousePress(m_widget, Qt::LeftButton, both, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton,
                   both);
  QApplication::sendEvent(m_widget, &move);
  QTest::mouseRelease(m_widget, Qt::LeftButton, both, from + QPoint(30, 20));
  const KxVector after = SelectedVector(32, 200);
  EXPECT_GT((after - before).Length(), 1e-4f);
  EXPECT_FALSE(View()->GetPlaneLocator()->IsDragging());

  // With the seed box shown and real-time update on, the box the wheel moves is written
  // to the selected box trace.
  ASSERT_GE(Run("particletrace new box, Seeds"), 256);
  ASSERT_EQ(1, NumSelected(4096));
  View()->SetShowBoxLocator(true);
  View()->SetParticleTraceBoxRealTime(true);
  QWheelEvent wheel(QPointF(from), QPointF(m_widget->mapToGlobal(from)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, both, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_widget, &wheel);
  const KxVector centre = View()->GetBoxLocator()->GetCenter();
  const KxVector written = SelectedVector(4096, 1706);
  EXPECT_LT((written - centre).Length(), 1e-4f);
  View()->SetShowBoxLocator(false);
}

}  // namespace

// The info box and the legends are found where drawing puts them.
TEST_F(ViewWidgetTest, InfoBoxAndLegendsAreHitWhereTheyAreDrawn)
{
  ASSERT_EQ(256, Run("result fringes \"Temperature\""));
  // One viewport in a large window: the box fits only within half the view's width.
  m_window->resize(1400, 1000);
  m_window->SetViewLayout(1);
  QApplication::processEvents();
  // The layout made the viewports' widgets anew.
  m_widget = qobject_cast<MqAPIViewWidget*>(m_window->GetViewports()->GetViewWidget(0));
  ASSERT_TRUE(m_widget && m_widget->GetMqView());
  MqView* view = View();
  view->GetViewSettings().GetInfoBox().SetShow(true);
  view->GetViewSettings().SetShowLegend(true);
  view->Redraw(true);
  QApplication::processEvents();
  KxDrawContext* context = view->GetDrawContext();
  if (!context) GTEST_SKIP() << "no draw context on this display";
  int w = 0, h = 0;
  view->GetWindowSize(&w, &h);
  ASSERT_GT(w, 0);
  // Window coordinates (y down) of a point given in drawing coordinates (y up).
  auto windowY = [h](float y) { return h - int(y) - 1; };

  KxInfoBox& box = view->GetViewSettings().GetInfoBox();
  KxBitmapFont* font = context->GetBitmapFont(0);
  const int row = (font ? font->GetTextHeight(KxString(u"A")) : 0) + 1;
  const int window[2] = {w, h};
  KxRect drawn;
  ASSERT_TRUE(box.ComputeLayout(window, row, &drawn, nullptr, context)) << w << " x " << h;
  void* item = nullptr;
  const int cx = int((drawn.x0 + drawn.x1) / 2), cy = int((drawn.y0 + drawn.y1) / 2);
  EXPECT_EQ(MqView::kHitInfoBox, view->HitTestOverlay(cx, windowY(float(cy)), &item));
  EXPECT_EQ(&box, item);
  box.SetShow(false);  // a hidden box is not hit
  EXPECT_NE(MqView::kHitInfoBox, view->HitTestOverlay(cx, windowY(float(cy)), &item));

  KxColorLegendArray legends;
  view->GetCurrentFrameSet()->GetVisibleColorLegends(&legends);
  ASSERT_GT(legends.GetSize(), 0);
  float position[2], size[2];
  bool left = true;
  ASSERT_TRUE(view->GetCurrentFrameSet()->ComputeLegendLayout(context, 0, legends.GetSize(),
                                                              position, size, &left, view));
  const int lx = int(position[0] + size[0] / 2), ly = int(position[1] + size[1] / 2);
  EXPECT_EQ(MqView::kHitLegend, view->HitTestOverlay(lx, windowY(float(ly)), &item));
  EXPECT_EQ(legends.GetAt(0), item);
  view->GetViewSettings().SetShowLegend(false);
  EXPECT_EQ(MqView::kHitNone, view->HitTestOverlay(lx, windowY(float(ly)), &item));
  EXPECT_EQ(nullptr, item);
}
