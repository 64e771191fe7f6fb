// The Case menu and toolbar: draw styles, mesh and outline mesh on every part of the
// active case, the frozen node, and the freeze entries of a view's context menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "CaseAnimMenuFixture.h"
#include "KxAPIPropertyIDs.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "KxQToolBar.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqViewCase.h"

namespace {

// Triggers the entries of the Case menu and checks what they did to the part attributes and the
// frozen node of the active case, which commands they logged, and how the entries look after a
// refresh. The order of this table carries meaning: the first five entries are the draw styles,
// and their index is also the attribute value they set, so "Show As Points" at index 2 sets style
// 2. The two mesh entries and the freeze entry follow. Enabled and checked state is read after
// RefreshMenu(), which takes it from the case and its selection. The freeze tests prepare that
// selection with SelectNode().
const char* const kCaseEntries[] = {"Show As Surface", "Show As Lines",        "Show As Points",
                                    "Show As Outline", "Show As Hidden Lines", "Mesh",
                                    "Outline Mesh",    "Freeze Node"};

class MqMainWindowCaseTest : public apptest::CaseAnimMenuTest {
 protected:
  QAction* Entry(const char* text) { return FindAction(m_window->GetCaseMenu(), text); }
  // Every entry of the menu refreshed as the menu does before it shows.
  void RefreshMenu() { m_window->GetCaseMenu()->RefreshState(); }
  // One selected node (by its index in the part at `partIndex`) in the active case.
  static void SelectNode(int partIndex, int nodeIndex)
  {
    // Clearing first leaves exactly one selected item, and the selection type is set before the
    // item is added. An active case is required. A failing assertion in here ends this helper
    // only, and the calling test goes on.
    KxSelectionManager* selection = MqGetActiveViewCase()->GetSelectionManager();
    selection->Clear();
    selection->SetSelectionType(1);
    KxSelectItem item;
    item.part.iIdx = partIndex;
    item.node.iIdx = nodeIndex;
    item.frame.iIdx = 0;
    ASSERT_TRUE(selection->Add(item));
  }
  static QStringList Texts(QMenu* menu)
  {
    QStringList texts;
    for (QAction* action : menu->actions())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
};

TEST_F(MqMainWindowCaseTest, MenuToolbarAndShortcuts)
{
  KxQPopupMenu* menu = m_window->GetCaseMenu();
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ("&Case", menu->title().toStdString());
  EXPECT_EQ(
      "Show As Surface|Show As Lines|Show As Points|Show As Outline|Show As Hidden Lines|-|"
      "Mesh|Outline Mesh|-|Freeze Node",
      Texts(menu).join(QLatin1Char('|')).toStdString());
  // The menu stands before Help, which stays last.
  const QList<QAction*> bar = m_window->menuBar()->actions();
  EXPECT_LT(bar.indexOf(menu->menuAction()), bar.indexOf(m_window->GetHelpMenu()->menuAction()));
  // The toolbar holds the same entries as the menu in the same order, except for "Freeze Node" and
  // the separator before it.
  QStringList toolbar;
  for (QAction* action : m_window->GetCaseToolBar()->actions())
    toolbar << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(
      "Show As Surface|Show As Lines|Show As Points|Show As Outline|Show As Hidden Lines|-|"
      "Mesh|Outline Mesh",
      toolbar.join(QLatin1Char('|')).toStdString());
  EXPECT_EQ("Case Toolbar", m_window->GetCaseToolBar()->windowTitle().toStdString());
  // Runs parallel to the first five names of kCaseEntries. Entries from index 5 on must have an
  // empty shortcut.
  const char* keys[5] = {"Ctrl+S", "Ctrl+L", "Ctrl+P", "Ctrl+O", "Ctrl+H"};
  QList<qint64> icons;
  for (int i = 0; i < 8; i++) {
    QAction* action = Entry(kCaseEntries[i]);
    ASSERT_NE(nullptr, action) << kCaseEntries[i];
    EXPECT_TRUE(action->isCheckable()) << kCaseEntries[i];
    EXPECT_EQ(action->toolTip(), action->text());
    EXPECT_EQ(i < 5 ? QKeySequence(QString::fromLatin1(keys[i])) : QKeySequence(),
              action->shortcut());
    EXPECT_FALSE(action->icon().isNull());
    icons << action->icon().pixmap(16, 16).toImage().cacheKey();
  }
  // No other entry of the window takes the draw-style keys.
  for (QAction* action : m_window->findChildren<QAction*>()) {
    // The draw-style entries own these keys, so their group is skipped. The group is tested for
    // null first, because otherwise two actions without any group could pass for members of the
    // same one.
    if (action->actionGroup() && Entry("Show As Surface")->actionGroup() == action->actionGroup())
      continue;
    for (const char* key : keys)
      EXPECT_NE(QKeySequence(QString::fromLatin1(key)), action->shortcut())
          << action->text().toStdString();
  }
}

TEST_F(MqMainWindowCaseTest, WithoutPartsEverythingIsDisabledAndOff)
{
  // Without a project the entries run nothing, even when called.
  StartLog();
  Entry("Show As Lines")->trigger();
  Entry("Mesh")->trigger();
  Entry("Freeze Node")->trigger();
  EXPECT_EQ("", StopLog());
  // Two rounds, first without a project and then with an empty one. Neither has parts, so both
  // must leave every entry disabled and unchecked.
  for (bool project : {false, true}) {
    if (project) ASSERT_EQ(256, Run("project new"));
    RefreshMenu();
    m_window->RefreshToolBars();
    for (const char* text : kCaseEntries) {
      EXPECT_FALSE(Entry(text)->isEnabled()) << text << project;
      EXPECT_FALSE(Entry(text)->isChecked()) << text << project;
    }
  }
}

TEST_F(MqMainWindowCaseTest, DrawStylesAndMeshesGoToEveryPartAndAreLogged)
{
  OpenModel(2);
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_NE(nullptr, viewCase);
  ASSERT_EQ(3, viewCase->GetNumPartAttributes());
  StartLog();
  for (int style = 0; style < 5; style++) {
    Entry(kCaseEntries[style])->trigger();
    int value = -1;
    // The range from 0 to -1 runs from the first part to the last, so this reads the draw style of
    // all three parts together.
    ASSERT_TRUE(viewCase->GetPartAttributesInt(KX_PI_PA_DRAW_STYLE, &value, 0, -1));
    EXPECT_EQ(style, value);
    RefreshMenu();
    // Exactly one of the five styles may be checked after the refresh, the one that was just
    // triggered.
    for (int i = 0; i < 5; i++) {
      EXPECT_TRUE(Entry(kCaseEntries[i])->isEnabled());
      EXPECT_EQ(i == style, Entry(kCaseEntries[i])->isChecked()) << style << " " << i;
    }
  }
  Entry("Mesh")->trigger();
  bool on = false;
  EXPECT_TRUE(viewCase->GetPartAttributesBool(KX_PB_PA_MESH, &on, 0, -1));
  // The mesh value is kept because `on` is used again for the outline mesh. The entries are
  // compared with what the case reports and not with a fixed true.
  const bool meshOn = on;
  Entry("Outline Mesh")->trigger();
  EXPECT_TRUE(viewCase->GetPartAttributesBool(KX_PB_PA_OUTLINE_MESH, &on, 0, -1));
  RefreshMenu();
  EXPECT_EQ(meshOn, Entry("Mesh")->isChecked());
  EXPECT_EQ(on, Entry("Outline Mesh")->isChecked());
  const std::string logged = StopLog();
  // One part line per change, each for all parts.
  int lines = 0;
  // Five draw styles and two mesh switches make seven lines ending in " | all". A command sent
  // part by part would not match this ending and would change the count.
  for (size_t at = logged.find(" | all\n"); at != std::string::npos;
       at = logged.find(" | all\n", at + 1))
    lines++;
  EXPECT_EQ(7, lines) << logged;
  // With a start position of 0, rfind() can only match at the beginning, so the result 0 means
  // that the log starts with "part ".
  EXPECT_EQ(0u, logged.rfind("part ", 0)) << logged;
}

TEST_F(MqMainWindowCaseTest, MixedDrawStylesShowNoneOnAndRefreshingRunsNothing)
{
  OpenModel(2);
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase->SetPartAttributesInt(KX_PI_PA_DRAW_STYLE, 1, 0, 0));
  // Part 0 has style 1 from the call above, and the parts from 1 to the last get style 3. No
  // single style holds for all of them, so the entries stay enabled but none is checked.
  ASSERT_TRUE(viewCase->SetPartAttributesInt(KX_PI_PA_DRAW_STYLE, 3, 1, -1));
  StartLog();
  RefreshMenu();
  m_window->RefreshToolBars();
  for (int i = 0; i < 5; i++) {
    EXPECT_TRUE(Entry(kCaseEntries[i])->isEnabled());
    EXPECT_FALSE(Entry(kCaseEntries[i])->isChecked());
  }
  // The freeze entry follows the selection only.
  EXPECT_FALSE(Entry("Freeze Node")->isEnabled());
  EXPECT_EQ("", StopLog());
}

TEST_F(MqMainWindowCaseTest, FreezingANewNodeReleasesTheOldOneFirst)
{
  OpenModel(2);
  MqViewCase* viewCase = MqGetActiveViewCase();
  SelectNode(0, 1);
  RefreshMenu();
  ASSERT_TRUE(Entry("Freeze Node")->isEnabled());
  EXPECT_FALSE(Entry("Freeze Node")->isChecked());
  StartLog();
  Entry("Freeze Node")->trigger();
  EXPECT_TRUE(viewCase->IsNodeFrozen());
  RefreshMenu();
  EXPECT_TRUE(Entry("Freeze Node")->isChecked());
  SelectNode(1, 2);
  // The slot is called directly because triggering the checked entry would release the node
  // instead of freezing the new one.
  m_window->slotDisplayFreezeNodeOn();
  Entry("Freeze Node")->trigger();  // on, so off
  EXPECT_FALSE(viewCase->IsNodeFrozen());
  // The command writes "off" with a blank after it.
  EXPECT_EQ(
      "case freezenode bynodeindex \"plate\", 1\ncase freezenode off \n"
      "case freezenode bynodeindex \"strip\", 2\ncase freezenode off \n",
      StopLog());
}

TEST_F(MqMainWindowCaseTest, ContextMenuFreezeEntries)
{
  KxQPopupMenu menu(nullptr);
  // Without an open model nothing is added and the result is false, as it is for a null menu
  // further down.
  EXPECT_FALSE(m_window->AddFreezeNodeItems(m_window, &menu));
  OpenModel(2);
  EXPECT_FALSE(m_window->AddFreezeNodeItems(m_window, nullptr));
  struct Case {
    const char* what;
    int freezePart;  // -1: nothing frozen
    int selectPart;  // -1: nothing selected
    const char* entries;
  };
  const Case cases[] = {
      {"nothing frozen or selected", -1, -1, ""},
      {"a node selected", -1, 0, "-|Freeze selected node"},
      {"frozen, nothing selected", 0, -1, "Unfreeze node"},
      {"frozen, another node selected", 0, 1, "-|Freeze new node|Unfreeze node"},
      {"frozen, the frozen node selected", 0, 0, "-|Unfreeze node"},
  };
  for (const Case& c : cases) {
    // Each row starts from nothing frozen and nothing selected, so no row depends on the one
    // before it.
    Run("case freezenode off");
    MqGetActiveViewCase()->GetSelectionManager()->Clear();
    if (c.freezePart >= 0) {
      SelectNode(c.freezePart, 1);
      m_window->slotDisplayFreezeNodeOn();
      ASSERT_TRUE(MqGetActiveViewCase()->IsNodeFrozen()) << c.what;
      // Freezing needs a selection, which is cleared again so that selectPart alone decides what
      // is selected when the menu is built. Both use node 1, so the frozen and the selected node
      // differ only when their parts differ.
      MqGetActiveViewCase()->GetSelectionManager()->Clear();
    }
    if (c.selectPart >= 0) SelectNode(c.selectPart, 1);
    KxQPopupMenu context(nullptr);
    // The result is true even when no entry is added, as in the first row, where the expected text
    // is empty.
    EXPECT_TRUE(m_window->AddFreezeNodeItems(m_window, &context)) << c.what;
    EXPECT_EQ(c.entries, Texts(&context).join(QLatin1Char('|')).toStdString()) << c.what;
  }
  // The entries call the receiver: "Unfreeze node" releases the node.
  KxQPopupMenu context(nullptr);
  // This relies on the last row of the table, which leaves a node frozen. Without that there would
  // be no "Unfreeze node" entry to find.
  m_window->AddFreezeNodeItems(m_window, &context);
  FindAction(&context, "Unfreeze node")->trigger();
  EXPECT_FALSE(MqGetActiveViewCase()->IsNodeFrozen());
}

}  // namespace
