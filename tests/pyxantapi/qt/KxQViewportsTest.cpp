// The nine viewport configurations, view assignment and the active-view frames, with view
// widgets that draw off screen (no display needed).
#include <gtest/gtest.h>

#include <QSplitter>
#include <memory>

#include "KxArray.h"
#include "KxQVPWidgetContainer.h"
#include "KxView.h"
#include "QtLayerTestSupport.h"
#include "ViewWidgetTestSupport.h"

namespace {

class ViewportsTest : public qttest::QtTest {
 protected:
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    viewports = std::make_unique<qttest::SurfaceViewports>();
    viewports->resize(400, 400);
  }
  void TearDown() override
  {
    viewports.reset();
    qttest::QtTest::TearDown();
  }
  // Views with the given IDs, in that order.
  void AddViews(std::initializer_list<int> ids)
  {
    for (int id : ids) manager.AddView(new KxView(id));
  }
  std::vector<int> ShownIDs() const
  {
    std::vector<int> ids;
    for (int i = 0; i < viewports->GetNumViewports(); i++)
      ids.push_back(viewports->GetView(i) ? viewports->GetView(i)->GetID() : -1);
    return ids;
  }
  qttest::SurfaceViewWidget* Widget(int index) const
  {
    return static_cast<qttest::SurfaceViewWidget*>(viewports->GetViewWidget(index));
  }
  static KxIntArray Ids(std::initializer_list<int> ids)
  {
    KxIntArray array;
    for (int id : ids) array.Add(id);
    return array;
  }

  KxViewManager manager{nullptr};
  std::unique_ptr<qttest::SurfaceViewports> viewports;
};

struct ConfigurationCase {
  int id;
  int viewports;
  Qt::Orientation main;  // of the main splitter, when split
  // Viewport index at (row, column) for (0,0), (0,1), (1,0), (1,1).
  int grid[4];
};

const ConfigurationCase kConfigurations[] = {
    {1, 1, Qt::Horizontal, {0, -1, -1, -1}}, {2, 2, Qt::Vertical, {0, -1, 1, -1}},
    {3, 2, Qt::Horizontal, {0, 1, -1, -1}},  {4, 3, Qt::Vertical, {0, -1, 1, 2}},
    {5, 3, Qt::Vertical, {0, 1, 2, -1}},     {6, 3, Qt::Horizontal, {0, 1, -1, 2}},
    {7, 3, Qt::Horizontal, {0, 1, 2, -1}},   {8, 4, Qt::Vertical, {0, 1, 2, 3}},
    {9, 4, Qt::Horizontal, {0, 1, 2, 3}},
};

TEST_F(ViewportsTest, EachConfigurationBuildsItsArrangement)
{
  viewports->show();
  for (const ConfigurationCase& c : kConfigurations) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(viewports->SetConfiguration(c.id, nullptr, false));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.id, viewports->GetConfiguration());
    EXPECT_EQ(c.viewports, viewports->GetNumViewports());
    for (int i = 0; i < 4; i++) {
      KxQAPIViewWidget* widget = viewports->GetViewWidget(i);
      ASSERT_EQ(i < c.viewports, widget != nullptr) << "viewport " << i;
      if (!widget) continue;
      EXPECT_EQ(QStringLiteral("pAPIViewWidgets%1").arg(i), widget->objectName());
      KxQVPWidgetContainer* container = viewports->GetContainer(i);
      // The single viewport sits in the frame itself, without a container.
      ASSERT_EQ(c.id != 1, container != nullptr);
      if (container) {
        EXPECT_EQ(QStringLiteral("pVPWidgetContainer%1").arg(i), container->objectName());
        EXPECT_EQ(widget, container->GetViewWidget());
      }
    }
    auto* main = viewports->findChild<QSplitter*>(QStringLiteral("m_pSplitterMain"));
    ASSERT_EQ(c.id != 1, main != nullptr);
    if (main) EXPECT_EQ(c.main, main->orientation());
    // The table, and the widgets really sit where it says: each cell's centre lies in the
    // widget of its viewport index.
    const int size = 400;
    for (int cell = 0; cell < 4; cell++) {
      const int row = cell / 2, column = cell % 2;
      EXPECT_EQ(c.grid[cell], viewports->GetViewportIndex(row, column)) << row << "," << column;
      KxQAPIViewWidget* widget = viewports->GetViewWidgetAt(row, column);
      EXPECT_EQ(c.grid[cell] < 0, widget == nullptr);
      if (!widget) continue;
      const QPoint centre((2 * column + 1) * size / 4, (2 * row + 1) * size / 4);
      const QRect area(widget->mapTo(viewports.get(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(area.contains(centre)) << row << "," << column << " area " << area.x() << " "
                                         << area.y() << " " << area.width() << " " << area.height();
    }
  }
}

TEST_F(ViewportsTest, RefusedIdentifiersKeepTheLayout)
{
  // Nothing built yet: 0 means the current configuration, which does not exist.
  EXPECT_FALSE(viewports->SetConfiguration(0, nullptr, false));
  ASSERT_TRUE(viewports->SetConfiguration(6, nullptr, false));
  KxQAPIViewWidget* before = viewports->GetViewWidget(2);
  for (int id : {-1, 10, 100}) {
    EXPECT_FALSE(viewports->SetConfiguration(id, nullptr, false)) << id;
    EXPECT_EQ(6, viewports->GetConfiguration());
    EXPECT_EQ(before, viewports->GetViewWidget(2));
  }
  // 0 rebuilds the current configuration with new widgets.
  const int made = viewports->created;
  EXPECT_TRUE(viewports->SetConfiguration(0, nullptr, false));
  EXPECT_EQ(6, viewports->GetConfiguration());
  EXPECT_EQ(made + 3, viewports->created);
}

TEST_F(ViewportsTest, AssignViewsTakesPreferredIdsInListOrder)
{
  AddViews({1, 3, 5, 7});
  ASSERT_TRUE(viewports->SetConfiguration(3, &manager, false));
  EXPECT_EQ((std::vector<int>{1, 3}), ShownIDs());

  const KxIntArray preferred = Ids({7, 3});
  viewports->AssignViews(&manager, nullptr, &preferred);
  EXPECT_EQ((std::vector<int>{3, 7}), ShownIDs());

  // An explicit list gives the order; an ID the manager does not know leaves its
  // viewport empty.
  const KxIntArray list = Ids({5, 1});
  viewports->AssignViews(&manager, &list, nullptr);
  EXPECT_EQ((std::vector<int>{5, 1}), ShownIDs());
  const KxIntArray unknown = Ids({-1, 42, 7});
  viewports->AssignViews(&manager, &unknown, nullptr);
  EXPECT_EQ((std::vector<int>{-1, -1}), ShownIDs());
  // With preferred IDs the -1 entries are dropped first.
  const KxIntArray none = Ids({9});
  viewports->AssignViews(&manager, &unknown, &none);
  EXPECT_EQ((std::vector<int>{-1, 7}), ShownIDs());
  EXPECT_EQ(-1, viewports->FindViewport(1));
  EXPECT_EQ(1, viewports->FindViewport(7));
  EXPECT_EQ(viewports->GetViewWidget(0), viewports->FindFreeViewWidget());
}

TEST_F(ViewportsTest, ViewsSurviveRebuildsAndCurrentFirstKeepsViewportZero)
{
  AddViews({1, 2, 3, 4});
  ASSERT_TRUE(viewports->SetConfiguration(8, &manager, false));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ShownIDs());
  const KxIntArray order = Ids({3, 1, 2, 4});
  viewports->AssignViews(&manager, &order, nullptr);

  ASSERT_TRUE(viewports->SetConfiguration(1, &manager, true));
  EXPECT_EQ((std::vector<int>{3}), ShownIDs());
  // The views not shown were detached with the old widgets and stay with the manager.
  EXPECT_EQ(4, manager.GetNumViews());
  EXPECT_FALSE(manager.GetViewByID(1)->HasRenderContext());
  EXPECT_TRUE(manager.GetViewByID(3)->HasRenderContext());

  ASSERT_TRUE(viewports->SetConfiguration(8, &manager, false));
  ASSERT_TRUE(viewports->SetConfiguration(1, &manager, false));
  EXPECT_EQ((std::vector<int>{1}), ShownIDs());
}

TEST_F(ViewportsTest, ContainersFrameTheCurrentView)
{
  AddViews({1, 2, 3, 4});
  ASSERT_TRUE(viewports->SetConfiguration(8, &manager, false));
  for (int i = 0; i < 4; i++) EXPECT_TRUE(Widget(i)->IsActiveViewSignalConnected());

  // A click on viewport 2 makes its view current, and only its frame turns green.
  Widget(2)->MakeActive();
  EXPECT_EQ(3, manager.GetCurrentViewID());
  for (int i = 0; i < 4; i++) {
    KxQVPWidgetContainer* container = viewports->GetContainer(i);
    EXPECT_EQ(i == 2, container->IsActive()) << i;
    EXPECT_EQ(i == 2 ? QColor(105, 255, 105) : QColor(100, 100, 100),
              container->palette().color(QPalette::WindowText))
        << i;
  }
}

TEST_F(ViewportsTest, WithoutContainersNothingIsConnected)
{
  AddViews({1, 2});
  viewports->SetUseContainers(false);
  ASSERT_TRUE(viewports->SetConfiguration(8, &manager, false));
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(nullptr, viewports->GetContainer(i));
    EXPECT_FALSE(Widget(i)->IsActiveViewSignalConnected());
  }
  viewports->RefreshActiveViewState();
  EXPECT_EQ(2, manager.GetNumViews());
}

// ---------------------------------------------------------------------------------------

class ContainerTest : public qttest::QtTest {};

TEST_F(ContainerTest, FrameColourFollowsStateAndHighlightSwitches)
{
  KxQVPWidgetContainer container(nullptr, "c");
  EXPECT_EQ(QFrame::Box, container.frameShape());
  EXPECT_EQ(QFrame::Plain, container.frameShadow());
  EXPECT_EQ(2, container.lineWidth());
  const QColor grey(100, 100, 100), green(105, 255, 105);
  EXPECT_EQ(grey, container.palette().color(QPalette::WindowText));

  container.SetActive(true, false);
  EXPECT_EQ(green, container.palette().color(QPalette::WindowText));
  // Unchanged state without force does nothing, even after an outside palette change.
  QPalette other = container.palette();
  other.setColor(QPalette::WindowText, Qt::blue);
  container.setPalette(other);
  container.SetActive(true, false);
  EXPECT_EQ(QColor(Qt::blue), container.palette().color(QPalette::WindowText));
  container.SetActive(true, true);
  EXPECT_EQ(green, container.palette().color(QPalette::WindowText));

  // Highlighting off: no frame, the state is only recorded; on again shows it at once.
  container.SetHighlightEnabled(false);
  EXPECT_EQ(0, container.lineWidth());
  container.SetActive(false, false);
  EXPECT_EQ(green, container.palette().color(QPalette::WindowText));
  container.SetHighlightEnabled(true);
  EXPECT_EQ(2, container.lineWidth());
  EXPECT_EQ(grey, container.palette().color(QPalette::WindowText));

  // A border width of 0 keeps the frame invisible when highlighting comes back.
  container.SetHighlightEnabled(false);
  container.SetBorderWidth(0);
  container.SetHighlightEnabled(true);
  EXPECT_EQ(0, container.lineWidth());
}

TEST_F(ContainerTest, LearnsTheViewWidgetWhenPolishedAndForgetsAnyRemovedChild)
{
  KxViewManager manager(nullptr);
  manager.AddView(new KxView(1));
  manager.SetCurrentViewByID(1, false);
  KxQVPWidgetContainer container(nullptr, "c");
  container.show();
  auto* widget = new qttest::SurfaceViewWidget(&container, "w", &manager);
  auto* other = new QWidget(&container);
  QCoreApplication::processEvents();
  EXPECT_EQ(widget, container.GetViewWidget());
  EXPECT_EQ(nullptr, container.GetView());

  ASSERT_TRUE(widget->CreateView(5));
  EXPECT_EQ(manager.GetViewByID(5), container.GetView());
  container.UpdateActiveState(false);
  EXPECT_FALSE(container.IsActive());
  manager.SetCurrentViewByID(5, false);
  container.UpdateActiveState(false);
  EXPECT_TRUE(container.IsActive());

  // Any widget child going clears the view widget; the container then counts inactive.
  delete other;
  EXPECT_EQ(nullptr, container.GetViewWidget());
  container.UpdateActiveState(false);
  EXPECT_FALSE(container.IsActive());
}

}  // namespace
