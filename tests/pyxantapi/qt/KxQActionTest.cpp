// Actions, groups and the two library containers: who is refreshed, in which order and how
// often; menu items by integer ID.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxQAction.h"
#include "KxQMainWindow.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "QtLayerTestSupport.h"

namespace {
class ActionTest : public qttest::QtTest {
 protected:
  KxQAction* MakeAction(const char* name, QObject* parent)
  {
    auto* action = new KxQAction(QString::fromLatin1(name), QString::fromLatin1(name),
                                 QKeySequence(), parent, name);
    QObject::connect(action, &KxQAction::signalRefreshState, [this, name] { log.push_back(name); });
    return action;
  }
  KxQActionGroup* MakeGroup(const char* name, QObject* parent)
  {
    auto* group = new KxQActionGroup(parent, name);
    QObject::connect(group, &KxQActionGroup::signalRefreshState,
                     [this, name] { log.push_back(name); });
    return group;
  }

  std::vector<std::string> log;
};

struct IdSink : QObject {
  std::vector<int> ids;
  void Take(int id) { ids.push_back(id); }
};
}  // namespace

TEST_F(ActionTest, AMenuRefreshesItsActionsThenGroupsWhenItShows)
{
  KxQPopupMenu menu(nullptr, "menu");
  KxQAction* a = MakeAction("a", &menu);
  KxQAction* b = MakeAction("b", &menu);
  KxQAction* c = MakeAction("c", &menu);
  KxQActionGroup* g = MakeGroup("g", &menu);
  new QAction(QStringLiteral("member"), g);
  // The group is added first: groups still come after the actions.
  ASSERT_TRUE(g->addTo(&menu));
  for (KxQAction* action : {b, a, c}) ASSERT_TRUE(action->addTo(&menu));
  EXPECT_EQ(4, menu.actions().size());
  QObject::connect(a, &KxQAction::signalRefreshState, [a] { a->setEnabled(false); });
  menu.popup(QPoint(0, 0));
  EXPECT_EQ((std::vector<std::string>{"b", "a", "c", "g"}), log);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

TEST_F(ActionTest, AToolBarSignalsFirstAndCountsEveryAdding)
{
  QMainWindow window;
  KxQToolBar toolbar(&window, "tools");
  QObject::connect(&toolbar, &KxQToolBar::signalRefreshState, [this] { log.push_back("bar"); });
  toolbar.RefreshState();
  EXPECT_EQ(std::vector<std::string>{"bar"}, log);

  KxQPopupMenu menu;
  KxQAction* a = MakeAction("a", &window);
  KxQAction* b = MakeAction("b", &window);
  KxQActionGroup* g = MakeGroup("g", &window);
  for (KxQAction* action : {a, b, a}) action->addTo(&toolbar);
  g->addTo(&toolbar);
  a->addTo(&menu);
  log.clear();
  toolbar.RefreshState();
  EXPECT_EQ((std::vector<std::string>{"bar", "a", "b", "a", "g"}), log);
  log.clear();
  menu.RefreshState();
  EXPECT_EQ(std::vector<std::string>{"a"}, log);
  EXPECT_EQ(3, toolbar.GetRefreshList().GetNumActions());
  EXPECT_EQ(1, toolbar.GetRefreshList().GetNumActionGroups());

  // Qt's removal leaves the registration.
  EXPECT_TRUE(b->removeFrom(&toolbar));
  EXPECT_FALSE(toolbar.actions().contains(b));
  log.clear();
  toolbar.RefreshState();
  EXPECT_EQ((std::vector<std::string>{"bar", "a", "b", "a", "g"}), log);
}

TEST_F(ActionTest, OtherWidgetsShowActionsButRefreshNothing)
{
  QMenu plain;
  QWidget widget;
  KxQAction* a = MakeAction("a", &plain);
  KxQActionGroup* g = MakeGroup("g", &plain);
  new QAction(QStringLiteral("member"), g);
  EXPECT_TRUE(a->addTo(&plain));
  EXPECT_TRUE(g->addTo(&plain));
  EXPECT_TRUE(a->addTo(&widget));
  EXPECT_FALSE(a->addTo(nullptr));
  EXPECT_FALSE(g->addTo(nullptr));
  EXPECT_EQ(2, plain.actions().size());
  EXPECT_TRUE(widget.actions().contains(a));
  plain.popup(QPoint(0, 0));
  plain.hide();
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionTest, SetOnQuietlyEmitsNothing)
{
  KxQAction action(nullptr, "toggle", true);
  QSignalSpy toggled(&action, &QAction::toggled);
  QSignalSpy triggered(&action, &QAction::triggered);
  action.SetOnQuietly(true);
  EXPECT_TRUE(action.isChecked());
  action.SetOnQuietly(false);
  EXPECT_FALSE(action.isChecked());
  EXPECT_EQ(0, toggled.count());
  EXPECT_EQ(0, triggered.count());
  // Signals blocked by the owner stay blocked.
  action.blockSignals(true);
  action.SetOnQuietly(true);
  EXPECT_TRUE(action.signalsBlocked());
  action.blockSignals(false);
  action.setChecked(false);
  EXPECT_EQ(1, toggled.count());
}

TEST_F(ActionTest, DestroyedActionsDropOutOfTheirContainers)
{
  QMainWindow window;
  KxQToolBar toolbar(&window, "tools");
  KxQPopupMenu menu;
  KxQAction* gone = MakeAction("gone", nullptr);
  KxQAction* kept = MakeAction("kept", &window);
  KxQActionGroup* group = MakeGroup("group", nullptr);
  for (QWidget* container : {static_cast<QWidget*>(&toolbar), static_cast<QWidget*>(&menu)}) {
    gone->addTo(container);
    kept->addTo(container);
    group->addTo(container);
  }
  delete gone;
  delete group;
  toolbar.RefreshState();
  menu.RefreshState();
  EXPECT_EQ((std::vector<std::string>{"kept", "kept"}), log);
}

TEST_F(ActionTest, MenuItemsByID)
{
  KxQPopupMenu menu;
  QSignalSpy activated(&menu, &KxQPopupMenu::activated);
  const int first = menu.insertItem(QStringLiteral("first"));
  const int second = menu.insertItem(QStringLiteral("second"));
  EXPECT_LE(first, -2);
  EXPECT_EQ(first - 1, second);
  EXPECT_EQ(7, menu.insertItem(QStringLiteral("seven"), 7));
  EXPECT_EQ(3, menu.insertItem(QStringLiteral("three"), 3, 0));
  menu.insertSeparator(1);
  QMenu sub;
  EXPECT_EQ(9, menu.insertItem(QStringLiteral("sub"), &sub, 9));
  KxQMenuItems subItems(&sub);
  const int inner = subItems.insertItem(QStringLiteral("inner"), 20);

  // three, separator, first, second, seven, sub
  const struct {
    int index, id;
  } layout[] = {{0, 3}, {2, first}, {3, second}, {4, 7}, {5, 9}};
  for (const auto& row : layout) {
    EXPECT_EQ(row.id, menu.idAt(row.index));
    EXPECT_EQ(row.index, menu.indexOf(row.id));
  }
  EXPECT_EQ(6, menu.count());
  EXPECT_EQ(-1, menu.indexOf(99));
  EXPECT_EQ(-1, menu.idAt(6));
  EXPECT_EQ(-1, menu.idAt(-1));
  EXPECT_EQ(QStringLiteral("seven"), menu.text(7));

  menu.setItemEnabled(7, false);
  menu.setItemChecked(3, true);
  EXPECT_FALSE(menu.isItemEnabled(7));
  EXPECT_TRUE(menu.isItemChecked(3));
  EXPECT_FALSE(menu.isItemChecked(first));
  EXPECT_TRUE(menu.setItemParameter(first, 42));
  EXPECT_FALSE(menu.setItemParameter(99, 1));
  EXPECT_EQ(42, menu.itemParameter(first));
  EXPECT_EQ(0, menu.itemParameter(second));

  menu.findItem(second)->trigger();
  ASSERT_EQ(1, activated.count());
  EXPECT_EQ(second, activated.at(0).at(0).toInt());
  // An item of a submenu is reported by the submenu; a plain menu gets the same signal
  // through the helper.
  IdSink sink;
  KxQMenuItems::ConnectActivated(&sub, &sink, &IdSink::Take);
  subItems.findItem(inner)->trigger();
  EXPECT_EQ(std::vector<int>{inner}, sink.ids);
  EXPECT_EQ(1, activated.count());

  menu.removeItem(first);
  EXPECT_EQ(-1, menu.indexOf(first));
  EXPECT_EQ(2, menu.indexOf(second));
  KxQMainWindow::RemoveMenuItems(&menu, KxIntArray(7, 99));
  EXPECT_EQ(-1, menu.indexOf(7));
  EXPECT_EQ(4, menu.count());
  KxQMainWindow::RemoveMenuItems(nullptr, KxIntArray(3));
  // Removing the submenu's entry leaves the submenu alive.
  menu.removeItem(9);
  EXPECT_EQ(1, sub.actions().size());
}

TEST_F(ActionTest, ToolBarsPlaceThemselvesInTheMainWindow)
{
  QMainWindow window;
  KxQToolBar first(&window, "first");
  KxQToolBar below(QStringLiteral("Below"), &window, nullptr, true, "below");
  KxQToolBar left(QStringLiteral("Left"), &window, Qt::LeftToolBarArea, false, "left");
  KxQToolBar loose(nullptr, "loose");
  const struct {
    QToolBar* toolbar;
    Qt::ToolBarArea area;
    bool lineBreak;
  } rows[] = {{&first, Qt::TopToolBarArea, false},
              {&below, Qt::TopToolBarArea, true},
              {&left, Qt::LeftToolBarArea, false},
              {&loose, Qt::NoToolBarArea, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.toolbar->objectName().toStdString());
    EXPECT_EQ(row.area, window.toolBarArea(row.toolbar));
    EXPECT_EQ(row.lineBreak, window.toolBarBreak(row.toolbar));
  }
  EXPECT_EQ(QStringLiteral("Below"), below.windowTitle());
  EXPECT_EQ(&window, below.parentWidget());
}
