// The 3D view widget in the main window's viewports: navigation from buttons, cursors,
// the grey hint and failed draws, clicks, picks, the wheel, keys, context menus and the
// copy-settings dialog, and the widget going away while it waits for the user.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxNavigationHandler.h"
#include "KxQBusyGuard.h"
#include "KxQPopupMenu.h"
#include "KxQString.h"
#include "KxArray.h"
#include "MqViewCaseManager.h"
#include "KxSelectionManager.h"
#include "MqAPIViewWidget.h"
#include "MqCopyViewItems.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqSelectionPane.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewItemsDialog.h"
#include "MqViewManager.h"
#include "MqViewports.h"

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
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->resize(900, 700);
    m_window->show();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("two.kxf"), apptest::TwoStateKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("two.kxf")));
    ASSERT_EQ(256, Run("case database two.kxf"));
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

TEST_F(ViewWidgetTest, EmptyViewsAreGreyWithTheHintOfTheirCase)
{
  MqAPIViewWidget widget(nullptr, "hint");
  widget.resize(600, 200);
  ASSERT_TRUE(widget.CreateOffscreenContext());
  // Without a view: grey only.
  QImage image = Painted(&widget);
  EXPECT_EQ(qRgb(128, 128, 128), image.pixel(5, 5));
  EXPECT_EQ(0, WhitePixelsInCentreBand(image));

  MqView view(77);
  ASSERT_TRUE(widget.SetView(&view));
  EXPECT_EQ(&widget, view.GetWidget());
  image = Painted(&widget);
  EXPECT_EQ(qRgb(128, 128, 128), image.pixel(5, 5));
  const int noCase = WhitePixelsInCentreBand(image);
  EXPECT_GT(noCase, 0);

  // A case without a database: the other, longer hint.
  ASSERT_EQ(256, Run("case new Empty"));
  MqViewCase* empty = FindCase("Empty");
  ASSERT_TRUE(empty && !empty->GetDatabase());
  ASSERT_TRUE(view.SetViewCase(empty));
  image = Painted(&widget);
  EXPECT_GT(WhitePixelsInCentreBand(image), noCase);
  {
    // No hint while the application is busy.
    KxQBusyGuard busy(false, false, false, false);
    EXPECT_EQ(0, WhitePixelsInCentreBand(Painted(&widget)));
  }
  view.SetViewCase(nullptr);
  widget.SetView(nullptr);
  EXPECT_EQ(nullptr, view.GetWidget());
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
  const std::vector<std::string> one = {"Object Select",
                                        "[x]Pick Node(s)",
                                        "Pick Element(s)",
                                        "Pick Element Node(s)",
                                        "Pick Polygon(s)",
                                        "Pick Coordinate(s)",
                                        "-",
                                        "View Properties...",
                                        "Case Properties...",
                                        "-",
                                        "Reset View",
                                        "Frame Model",
                                        "-",
                                        "Show/Hide >",
                                        "-",
                                        "Change View >",
                                        "Assign Case >",
                                        "Assign Analysis File >",
                                        "-",
                                        "Add Selected Items As Notes"};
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
  m_window->GetSelectionPane()->SetMeasureMode(1);
  MqGetViewManager()->SetObjectSelection(true);
  menu.reset(m_widget->CreateContextMenu(0, nullptr));
  ASSERT_TRUE(menu);
  std::vector<std::string> two = MenuTexts(menu.get());
  EXPECT_EQ("[x]Object Select", two[0]);
  EXPECT_EQ("Pick Node(s)", two[1]);
  two.erase(two.begin(), two.begin() + 18);
  EXPECT_EQ((std::vector<std::string>{"-", "Add Selected Items As Distances",
                                      "Add Selected Items As Angels (off)", "-",
                                      "Add Selected Items As Notes"}),
            two);
  m_window->GetSelectionPane()->SetMeasureMode(0);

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
