#pragma once
// A main window whose properties panel shows the objects of a two-state model: the base of
// the tests that look at the panel's pages as they are laid out.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppKxFFixture.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "ObjectBrowserFixture.h"

namespace apptest {

class PropertiesPageTest : public ObjectBrowserTest {
 protected:
  // The window, shown at its own size or maximized.
  void ShowWindow(bool maximized)
  {
    ObjectBrowserTest::SetUp();
    if (HasFatalFailure()) return;
    m_window = std::make_unique<MqMainWindow>(nullptr);
    App()->SetMainWidget(m_window.get());
    if (maximized)
      m_window->showMaximized();
    else
      m_window->show();
    QApplication::processEvents();
  }
  void TearDown() override
  {
    if (!m_window) return;
    App()->SetMainWidget(nullptr);
    m_window.reset();
    ObjectBrowserTest::TearDown();
  }
  // The properties panel showing the case's object of the result class (1 scalars, 2
  // vectors) of the two-state model, after the line made the object.
  MqPropertiesWidget* ResultPage(int classType, const char* line)
  {
    const std::string file = m_folder.File("two.kxf");
    if (!WriteText(file, TwoStateKxF())) return nullptr;
    EXPECT_EQ(256, Run("database add " + file));
    EXPECT_EQ(256, Run("case database two.kxf"));
    const int code = Run(line);
    EXPECT_TRUE(code == 256 || code == 257) << line << ": " << code;
    MqObjectClass* objects = MqGetActiveViewCase()->GetOCManager()->GetClass(classType);
    if (!objects || objects->GetNumPropertiesObjects() == 0) return nullptr;
    // The panel shows the case's objects from the Objects page of the workspace.
    m_window->GetProjectWorkspace()->ShowPage(MqProjectWorkspace::kObjectsPage);
    objects->SelectObject(0, true, false, false);
    MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
    panel->UpdatePanel();
    return panel;
  }
  std::unique_ptr<MqMainWindow> m_window;
};

}  // namespace apptest
