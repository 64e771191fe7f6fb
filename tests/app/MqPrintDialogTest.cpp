// The application's print dialog: the active view printed into a PDF file, F1 and the
// documentation record.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include "pyxantapi/views/ExportTestView.h"
#include "AppTestSupport.h"
#include "DocInfoDump.h"
#include "MqDocInfo.h"
#include "MqPrintDialog.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing golden shows up as a text
// mismatch.
std::string ReadGolden(const std::string& name)
{
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tests/data/app/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrintDialogAppTest : public apptest::AppTest {};

TEST_F(PrintDialogAppTest, PrintsTheViewIntoAFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pdf = folder.filePath(QStringLiteral("view.pdf"));
  // The printer comes from a static accessor, not from the dialog, so format and file name are set
  // before the dialog exists.
  KxQPrintDialog::GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
  KxQPrintDialog::GetPrinter()->setOutputFileName(pdf);
  KxExportTestView view(48, 32);
  MqPrintDialog dialog(nullptr, "printdialog", &view, true,
                       Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  EXPECT_EQ(QStringLiteral("printdialog"), dialog.objectName());
  // show() returns at once, where exec() would block before the button could be clicked.
  dialog.show();
  // click() emits its signal synchronously, so the result and the file can be checked without
  // running an event loop.
  dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnPrint"))->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  // Clears the path into the temporary folder, which is deleted when the test ends.
  KxQPrintDialog::GetPrinter()->setOutputFileName(QString());
}

TEST_F(PrintDialogAppTest, HelpKeyAndDocumentationRecord)
{
  MqPrintDialog dialog(nullptr, "printdlg", nullptr);
  EXPECT_EQ("dialog_MqPrintDialog.html", apptest::Utf8(MqPrintDialog::GetHelpPage()));
  // Counting, rather than stopping at the first match, also catches F1 being registered twice.
  int helpKeys = 0;
  for (const QAction* action : dialog.actions())
    if (action->shortcut() == QKeySequence(Qt::Key_F1)) helpKeys++;
  EXPECT_EQ(1, helpKeys);

  EXPECT_FALSE(dialog.FillDocInfo(nullptr));
  MqDocInfo info;
  ASSERT_TRUE(dialog.FillDocInfo(&info));
  EXPECT_EQ(&dialog, info.GetData());
  std::string dump;
  apptest::DumpDocInfo(info, 0, dump);
  // The whole dump is compared, so a change to the record's dumped text needs the golden updated
  // too.
  EXPECT_EQ(ReadGolden("print_docinfo.golden"), dump);
}

}  // namespace
