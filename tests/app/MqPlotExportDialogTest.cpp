// The plot-data export dialog: defaults, the extension toggle, OK and the selection, the
// export it runs, and its documentation record.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <fstream>
#include <sstream>

#include "AppKxFFixture.h"
#include "DocInfoDump.h"
#include "KxArray.h"
#include "MqDocInfo.h"
#include "MqPlotExportDialog.h"
#include "PlotFixture.h"

namespace {

using apptest::Kx;

// Plots are built through the fixture and the export dialog is opened on a plot's window; its
// widgets are then set directly and read back, together with its getters and the files it writes.
// The dialog takes its suggested file name and its curve list when it is constructed, so folders,
// cases and curves are set up before it. The last export and last open folders are application
// state reached through App(), which the first test sets explicitly before each dialog.
class MqPlotExportDialogTest : public apptest::PlotTest {};

// Binary mode keeps line ends as they were written, so comparisons are byte for byte. A file that
// cannot be opened gives an empty string, which then shows up as a failed comparison with the
// expected text.
std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(MqPlotExportDialogTest, DefaultNameFollowsTheActiveCaseAndTheExportFolder)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  App()->SetLastExportDir(QStringLiteral("/data/exports"));
  {
    // At this point the test has loaded no case, so the suggested base name is the fixed
    // PyxantQuarn, placed in the last export folder.
    MqPlotExportDialog dialog(plot->GetPlotWindow(), nullptr, "plotexportdialog", true);
    EXPECT_EQ("/data/exports/PyxantQuarn.txt", dialog.m_pEditFileName->text().toStdString());
    EXPECT_EQ("Export Plot Data", dialog.windowTitle().toStdString());
    EXPECT_TRUE(dialog.m_pRadioPlainText->isChecked());
    EXPECT_TRUE(dialog.m_pRadioSpace->isChecked());
    EXPECT_FALSE(dialog.m_pCheckWriteHeader->isChecked());
    EXPECT_FALSE(dialog.m_pTextEditHeader->isEnabled());
    EXPECT_FALSE(dialog.m_pEditUserDefined->isEnabled());
    EXPECT_FALSE(dialog.m_pBtnSave->isEnabled());  // a plot without curves
    EXPECT_EQ(0, dialog.m_pListBoxCurves->count());
  }
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("model.kxf"), apptest::TwoStateKxF()));
  ASSERT_EQ(256, Run("database add " + folder.File("model.kxf")));
  ASSERT_EQ(256, Run("case database model"));
  // An empty export folder makes the dialog fall back to the last open folder. With the case from
  // model.kxf active, the two parts join to /data/open/model.txt.
  App()->SetLastExportDir(QString());
  App()->SetLastOpenDir(QStringLiteral("/data/open"));
  MqPlotExportDialog dialog(plot->GetPlotWindow(), nullptr, "plotexportdialog", true);
  EXPECT_EQ("/data/open/model.txt", dialog.m_pEditFileName->text().toStdString());
}

TEST_F(MqPlotExportDialogTest, FileTypeSelectionAndOk)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  AddCurve(plot, "first", {0, 1}, {2, 3});
  AddCurve(plot, "second", {0, 1}, {4, 5});
  AddCurve(plot, "third", {0, 1}, {6, 7});
  MqPlotExportDialog dialog(plot->GetPlotWindow(), nullptr, "plotexportdialog", true);
  EXPECT_EQ(3, dialog.m_pListBoxCurves->count());
  EXPECT_TRUE(dialog.m_pBtnSave->isEnabled());
  KxIntArray selected;
  // Nothing has been clicked yet: a new dialog starts with its curves selected, which is also why
  // Save is enabled at once.
  ASSERT_TRUE(dialog.GetSelectedCurves(selected));
  EXPECT_EQ(3, selected.GetCount());

  // Only a .txt ending is swapped for .kxf. A name without an extension stays as it is, and the
  // dot in the folder b.v1 must not be taken for the start of one.
  const struct {
    const char* path;
    const char* asKxF;
  } paths[] = {
      {"/a/b/model.txt", "/a/b/model.kxf"},
      {"/a/b/model", "/a/b/model"},
      {"/a/b.v1/model", "/a/b.v1/model"},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.path);
    // Plain text is set before the name so that checking the KxF button below is a real change; a
    // radio button that is already checked emits no toggle.
    dialog.m_pRadioPlainText->setChecked(true);
    dialog.m_pEditFileName->setText(QString::fromLatin1(p.path));
    dialog.m_pRadioKxF->setChecked(true);
    EXPECT_EQ(p.asKxF, dialog.m_pEditFileName->text().toStdString());
    EXPECT_FALSE(dialog.m_pButtonGroupSeparator->isEnabled());
    EXPECT_FALSE(dialog.m_pGroupBoxFileHeader->isEnabled());
    dialog.m_pRadioPlainText->setChecked(true);
    // Switching back is the reverse: model.txt became model.kxf and returns to model.txt, while a
    // name the first switch left alone is left alone again.
    EXPECT_EQ(std::string(p.asKxF) == p.path ? p.path : "/a/b/model.txt",
              dialog.m_pEditFileName->text().toStdString());
    EXPECT_TRUE(dialog.m_pButtonGroupSeparator->isEnabled());
  }

  dialog.m_pListBoxCurves->clearSelection();
  EXPECT_FALSE(dialog.m_pBtnSave->isEnabled());
  // An empty selection is reported as false, in step with the disabled Save button.
  EXPECT_FALSE(dialog.GetSelectedCurves(selected));
  dialog.m_pListBoxCurves->item(1)->setSelected(true);
  EXPECT_TRUE(dialog.m_pBtnSave->isEnabled());
  QTest::mouseClick(dialog.m_pBtnSelectAll, Qt::LeftButton);
  EXPECT_EQ(3, dialog.m_pListBoxCurves->selectedItems().size());

  KxString separator;
  EXPECT_EQ(" ", apptest::Utf8(dialog.GetSeparatorText(separator)));
  dialog.m_pRadioUserDefined->setChecked(true);
  EXPECT_TRUE(dialog.m_pEditUserDefined->isEnabled());
  dialog.m_pEditUserDefined->setText(QStringLiteral(";"));
  EXPECT_EQ(";", apptest::Utf8(dialog.GetSeparatorText(separator)));
  dialog.m_pRadioTabulator->setChecked(true);
  EXPECT_EQ("\t", apptest::Utf8(dialog.GetSeparatorText(separator)));

  KxFloatArray x, y;
  KxString name;
  // The index counts from 0, so 2 is the third curve with y values 6 and 7, and 3 is already out
  // of range.
  ASSERT_TRUE(dialog.GetCurveData(2, x, y, name));
  EXPECT_EQ("third", apptest::Utf8(name));
  EXPECT_EQ(7.0f, y[1]);
  EXPECT_FALSE(dialog.GetCurveData(3, x, y, name));

  // A blank name: the information box, and the dialog stays open.
  dialog.m_pEditFileName->setText(QStringLiteral("  "));
  EXPECT_EQ("A filename must be specified.",
            CloseModalBox([&]() { QTest::mouseClick(dialog.m_pBtnSave, Qt::LeftButton); }));
  // QDialog::Rejected is 0 as well, so this shows that the dialog was not accepted.
  EXPECT_EQ(0, dialog.result());
}

TEST_F(MqPlotExportDialogTest, OkExportsTheSelectedCurvesWithTheHeaderAsTyped)
{
  apptest::ScratchFolder folder;
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  AddCurve(plot, "first", {0, 1, 2}, {1.5f, 2.5f, 3.5f});
  AddCurve(plot, "second", {0, 1, 2}, {-1, -2, -3});
  AddCurve(plot, "third", {0, 1, 2}, {7, 8, 9});
  // The curves share their x values, so each row holds x once and then one 12-character column per
  // selected curve. The %s and %d in the header must reach the file unchanged, which fails if the
  // text is ever used as a format string.
  const struct {
    std::vector<int> rows;
    const char* header;
    std::string expected;
  } cases[] = {
      // Every curve (the list passed is empty), a header with a line break and quotes.
      {{0, 1, 2},
       "%s \"quoted\" %d\nsecond line",
       "%s \"quoted\" %d\nsecond line\n"
       "           0\t         1.5\t          -1\t           7\n"
       "           1\t         2.5\t          -2\t           8\n"
       "           2\t         3.5\t          -3\t           9\n"},
      {{0, 2},
       "",
       "           0\t         1.5\t           7\n"
       "           1\t         2.5\t           8\n"
       "           2\t         3.5\t           9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.size());
    const std::string path = folder.File("out" + std::to_string(c.rows.size()) + ".txt");
    MqPlotExportDialog dialog(plot->GetPlotWindow(), nullptr, "plotexportdialog", true);
    dialog.m_pEditFileName->setText(QString::fromStdString(path));
    // The dialog starts with each curve selected, so the selection is emptied before the wanted
    // rows are added.
    dialog.m_pListBoxCurves->clearSelection();
    for (int row : c.rows) dialog.m_pListBoxCurves->item(row)->setSelected(true);
    dialog.m_pRadioTabulator->setChecked(true);
    // The test looks at the first character: an empty header leaves the box unchecked, and the
    // file then starts with the data.
    dialog.m_pCheckWriteHeader->setChecked(*c.header != 0);
    dialog.m_pTextEditHeader->setPlainText(QString::fromUtf8(c.header));
    std::string out, err;
    ::testing::internal::CaptureStdout();
    QTest::mouseClick(dialog.m_pBtnSave, Qt::LeftButton);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ(c.expected, ReadFile(path));
    EXPECT_NE(std::string::npos, out.find("2D plot data exported to file " + path)) << out;
  }
}

TEST_F(MqPlotExportDialogTest, DocumentationRecordMatchesTheGolden)
{
  MqPOPlot* plot = NewPlot();
  ASSERT_NE(nullptr, plot);
  MqPlotExportDialog dialog(plot->GetPlotWindow(), nullptr, "plotexportdialog", true);
  MqDocInfo info;
  ASSERT_TRUE(dialog.FillDocInfo(info));
  EXPECT_EQ(&dialog, info.GetData());
  std::string dump;
  apptest::DumpDocInfo(info, 0, dump);
  // The golden file is read from the source tree, so an intended change to the dialog's texts or
  // controls needs that file updated too.
  EXPECT_EQ(ReadFile(std::string(PX_SOURCE_DIR) + "/tests/data/app/plot_export_docinfo.golden"),
            dump);
}

}  // namespace
