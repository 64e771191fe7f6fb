#pragma once
// The main window over a small model for the Case and Animation menu tests: three parts
// ("plate", "strip", "bar") over a chosen number of states with a displacement, the
// window as the application's main widget, and the command log in a scratch file.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <string>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "MqApplication.h"
#include "MqCommandHandler.h"
#include "MqMainWindow.h"

namespace apptest {

inline std::string ThreePartKxF(int states)
{
  std::string t =
      "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 2 0 0\n6 2 1 0\n"
      "7 3 0 0\n8 3 1 0\n\n";
  const char* parts[3][3] = {
      {"2", "plate", "1 1 2 3 4"}, {"3", "strip", "2 2 5 6 3"}, {"4", "bar", "3 5 7 8 6"}};
  for (int p = 0; p < 3; p++)
    t += std::string("*ELEMENTS ") + parts[p][0] + "\n%NODES #1\n%NAME \"" + parts[p][1] +
         "\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID " + std::to_string(p + 1) + "\n%QUADS\n" +
         parts[p][2] + "\n\n";
  t += "*PYXANTGEOMETRY 1\n%NAME \"parts\"\n%ELEMENTS\n";
  for (int s = 1; s <= states; s++) t += "%STEP " + std::to_string(s) + "\n2\n3\n4\n";
  for (int s = 1; s <= states; s++) {
    t += "\n*RESULTS " + std::to_string(100 + s) + "\n%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n";
    for (int n = 1; n <= 8; n++)
      t += std::to_string(n) + " 0 0 " + std::to_string(0.1 * s * n) + "\n";
  }
  t += "\n*PYXANTDISPLACEMENT 15\n%NAME \"Displacement\"\n%RELATIVE\n";
  for (int s = 1; s <= states; s++)
    t += "%STEP " + std::to_string(s) + "\n" + std::to_string(100 + s) + "\n";
  t += "\n*PYXANTSTATEINFO 16\n";
  for (int s = 1; s <= states; s++)
    t += "%STATE_ID " + std::to_string(s) + "\n%STEP " + std::to_string(s) +
         "\n%STATE_NAME \"State_" + std::to_string(s) + "\"\n%REF_VALUE " + std::to_string(s) +
         "\n%REF_TIME\n";
  return t + "\n";
}

class CaseAnimMenuTest : public AppTest {
 protected:
  void SetUp() override
  {
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    // Animations run only in views on the screen; the window shows itself only at the
    // first start of the program.
    m_window->show();
  }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
  }
  // A project showing the model of `states` states in the active view.
  void OpenModel(int states)
  {
    const std::string file = m_folder.File("parts" + std::to_string(states) + ".kxf");
    ASSERT_TRUE(WriteText(file, ThreePartKxF(states)));
    ASSERT_EQ(256, Run("project new"));
    std::string out, err;
    ASSERT_EQ(256, Run("database add " + file, &out, &err)) << err;
    ASSERT_EQ(256, Run("case database parts" + std::to_string(states) + ".kxf", &out, &err)) << err;
  }
  void StartLog()
  {
    m_log = m_folder.File("menu.jxc");
    std::filesystem::remove(m_log);
    ASSERT_EQ(256, Run("log " + m_log));
  }
  // The log so far (the log is closed).
  std::string StopLog()
  {
    Handler()->CloseLogFile();
    return ReadLog(m_log);
  }
  static QAction* FindAction(QMenu* menu, const char* text)
  {
    for (QAction* action : menu->actions())
      if (action->text() == QLatin1String(text)) return action;
    return nullptr;
  }

  ScratchFolder m_folder;
  MqMainWindow* m_window = nullptr;
  std::string m_log;
};

}  // namespace apptest
