#pragma once
// A main window over a model written by the test, for the tests of its menus: three parts
// "left" (ID 1, two quadrilaterals), "middle" (ID 2) and "right" (ID 3), a node scalar
// "Temperature", a vector "Velocity" and a displacement over a number of states, and, when
// asked for, the element set "Low" (ID 7) holding the first element. Commands are logged
// into a file of the test's scratch folder.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxQAction.h"
#include "KxQPopupMenu.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqSettings.h"
#include "MqViewCase.h"
#include "SettingsSnapshot.h"

namespace apptest {

inline std::string MenuModelKxF(int states, bool withSet)
{
  std::ostringstream text;
  text << "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n";
  int node = 1;
  for (float y : {0.0f, 1.0f})
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) text << node++ << " " << x << " " << y << " 0\n";
  // Nodes 1..5 on the lower row, 6..10 on the upper one.
  const char* names[3] = {"left", "middle", "right"};
  const char* quads[3] = {"1 1 2 7 6\n2 2 3 8 7\n", "3 3 4 9 8\n", "4 4 5 10 9\n"};
  for (int p = 0; p < 3; p++)
    text << "\n*ELEMENTS " << p + 2 << "\n%NODES #1\n%NAME \"" << names[p]
         << "\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID " << p + 1 << "\n%QUADS\n"
         << quads[p];
  text << "\n*PYXANTGEOMETRY 1\n%NAME \"model\"\n%ELEMENTS\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n2\n3\n4\n";
  text << "\n*RESULTS 5\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  for (int n = 1; n < node; n++) text << n << " " << n - 1 << "\n";
  text << "\n*RESULTS 6\n%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n";
  for (int n = 1; n < node; n++) text << n << " 0.1 0 " << 0.05 * n << "\n";
  text << "\n*PYXANTSCALAR 10\n%NAME \"Temperature\"\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n5\n";
  text << "\n*PYXANTVECTOR 11\n%NAME \"Velocity\"\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n6\n";
  text << "\n*PYXANTDISPLACEMENT 12\n%NAME \"Displacement\"\n%RELATIVE\n";
  for (int s = 1; s <= states; s++) text << "%STEP " << s << "\n6\n";
  text << "\n*PYXANTSTATEINFO 13\n";
  for (int s = 1; s <= states; s++)
    text << "%STATE_ID " << s << "\n%STEP " << s << "\n%STATE_NAME \"S" << s << "\"\n%REF_VALUE "
         << s - 1 << "\n%REF_TIME\n";
  if (withSet)
    text << "\n*SET 30\n%NAME \"Low\"\n%SET_ID 7\n%TOTAL_NUM_ITEMS 1\n%ELEMENT_SET\n"
            "%MAP_ITEM_INDICES\n%BLOCK #2\n1\n";
  text << "\n";
  return text.str();
}

class MainWindowMenuTest : public AppTest {
 protected:
  void SetUp() override
  {
    // The window stores its dock and toolbar layout when it goes.
    m_settings = std::make_unique<SettingsSnapshot>(MqGetSettings());
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
  }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
    m_settings.reset();
  }
  // A project with the model as the active case's database.
  void OpenModel(int states = 3, bool withSet = true)
  {
    ASSERT_TRUE(WriteText(m_folder.File("menus.kxf"), MenuModelKxF(states, withSet)));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("menus.kxf")));
    ASSERT_EQ(256, Run("case database menus.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
    ASSERT_EQ(3, m_case->GetNumPartAttributes());
  }
  void StartLog()
  {
    std::remove(LogPath().c_str());
    ASSERT_EQ(256, Run("log " + LogPath()));
  }
  // What was logged since StartLog; the log is closed.
  std::string StopLog()
  {
    Handler()->CloseLogFile();
    const std::string text = ReadLog(LogPath());
    return text == "<missing>" ? std::string() : text;
  }
  std::string LogPath() const { return m_folder.File("commands.jxc"); }

  KxQAction* Action(const char* name) const { return m_window->findChild<KxQAction*>(name); }
  // The popup of the menu bar with the title, null when there is none.
  QMenu* BarMenu(const QString& title) const
  {
    for (QAction* entry : m_window->menuBar()->actions())
      if (entry->menu() && entry->menu()->title() == title) return entry->menu();
    return nullptr;
  }
  // Refreshes the actions of the menu as its showing would.
  void Refresh(const QString& title) const
  {
    if (auto* popup = dynamic_cast<KxQPopupMenu*>(BarMenu(title))) popup->RefreshState();
  }
  // The entries' texts, "-" for separators, joined by '|'.
  static std::string Entries(const QMenu* menu)
  {
    std::string out;
    for (QAction* action : menu->actions()) {
      if (!out.empty()) out += '|';
      out += action->isSeparator() ? std::string("-") : action->text().toStdString();
    }
    return out;
  }

  ScratchFolder m_folder;
  std::unique_ptr<SettingsSnapshot> m_settings;
  MqMainWindow* m_window = nullptr;
  MqViewCase* m_case = nullptr;
};

}  // namespace apptest
