#pragma once
// A shown main window as the program makes it, for the View and Window menu tests: the window is
// the application's main widget, and the settings the window stores when it goes (dock
// and toolbar layout) are put back as the test found them.
#include <memory>

#include "AppTestSupport.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqSettings.h"
#include "SettingsSnapshot.h"

namespace apptest {

class ShownMainWindowTest : public AppTest {
 protected:
  void SetUp() override
  {
    m_settings = std::make_unique<SettingsSnapshot>(MqGetSettings());
    m_window = std::make_unique<MqMainWindow>(nullptr);
    App()->SetMainWidget(m_window.get());
    m_window->show();
  }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    Run("project close");
    App()->SetMainWidget(nullptr);
    m_window.reset();
    m_settings.reset();
  }

  std::unique_ptr<SettingsSnapshot> m_settings;
  std::unique_ptr<MqMainWindow> m_window;
};

}  // namespace apptest
