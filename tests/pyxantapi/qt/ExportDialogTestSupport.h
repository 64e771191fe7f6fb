#pragma once
// A view showing a generated frame set of the fixture database (three states, one model),
// for the export dialogs, in a scratch folder of its own.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "../frames/FrameGeneratorTestSupport.h"
#include "KxQString.h"
#include "KxView.h"
#include "QtLayerTestSupport.h"

namespace qttest {

class ExportDialogTest : public QtTest {
 protected:
  void SetUp() override
  {
    QtTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    m_database = m_session.Open();
    ASSERT_NE(nullptr, m_database);
    m_frameSet = m_session.AddFrameSet(m_database);
    ASSERT_NE(nullptr, m_frameSet);
    ASSERT_GE(view.AddFrameSet(m_frameSet), 0);
    ASSERT_TRUE(m_frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr));
  }
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
  KxString KxPath(const char* name) const { return KxQToKxString(Path(name)); }

  QTemporaryDir folder;
  FgSession m_session;
  KxDatabase* m_database = nullptr;
  KxFrameSet* m_frameSet = nullptr;
  KxView view{1};
};

}  // namespace qttest
