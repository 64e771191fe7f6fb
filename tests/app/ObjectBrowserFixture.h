#pragma once
// The menu model (three parts "left", "middle", "right", the element set "Low") opened in
// the active case of a new project through the command road; the object browsers' tests
// build their browsers over it.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include <string>

#include "AppTestSupport.h"
#include "MainWindowMenuFixture.h"
#include "MqGlobals.h"
#include "MqViewCase.h"

namespace apptest {

class ObjectBrowserTest : public AppTest {
 protected:
  void SetUp() override
  {
    Handler()->CloseLogFile();
    Handler()->SetStopOnError(false);
    m_file = m_folder.File("menu.kxf");
    ASSERT_TRUE(WriteText(m_file, MenuModelKxF(2, true)));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_file));
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database menu.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case && m_case->GetDatabase());
  }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
  }

  // The row with the text below the top-level row with the text; null when none.
  static QTreeWidgetItem* Row(QTreeWidget& list, const char* classText, const char* text)
  {
    for (int i = 0; i < list.topLevelItemCount(); i++) {
      QTreeWidgetItem* top = list.topLevelItem(i);
      if (top->text(0) != QString::fromUtf8(classText)) continue;
      if (!text) return top;
      for (int k = 0; k < top->childCount(); k++)
        if (top->child(k)->text(0) == QString::fromUtf8(text)) return top->child(k);
    }
    return nullptr;
  }
  // The texts of the row's children, blank-separated.
  static std::string Children(const QTreeWidgetItem* row)
  {
    std::string text;
    for (int k = 0; row && k < row->childCount(); k++)
      text += (k ? " " : "") + row->child(k)->text(0).toStdString();
    return text;
  }

  ScratchFolder m_folder;
  std::string m_file;
  MqViewCase* m_case = nullptr;
};

}  // namespace apptest
