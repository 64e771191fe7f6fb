// The KxF export dialog: its first state and enabling rules, the file name with its
// folder, and the default export through each writer, read back through the KxF reader.
#include "KxGKxFExportDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "ExportDialogTestSupport.h"
#include "KxAnimationControl.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxArray.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFExport.h"

namespace {

// Exercises the KxF export dialog on the view that the base fixture fills with a frame set of
// three states. Each test builds its own dialogs, so widget state does not carry over, but dialogs
// within one test share the view and its animation control. Saving is driven by clicking the
// button while the message boxes are closed and their texts collected, so an empty list means that
// no complaint was made. Exported files are opened again through KxDataManager, and their state
// IDs are compared with those of the fixture.
class KxFDialogTest : public qttest::ExportDialogTest {};

using qttest::Child;

}  // namespace

TEST_F(KxFDialogTest, ANewDialogOffersExpressAndTheWritersValues)
{
  KxGKxFExportDialog dialog(nullptr, nullptr, &view);
  EXPECT_EQ(QStringLiteral("KxGKxFExportDialog_base"), dialog.objectName());
  EXPECT_EQ(QStringLiteral("Pyxant.kxf"), Child<QLineEdit>(dialog, "m_pEditFileName")->text());
  EXPECT_TRUE(Child<QRadioButton>(dialog, "m_pRadioExpress")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(dialog, "m_pRadioBinary")->isChecked());
  EXPECT_TRUE(Child<QGroupBox>(dialog, "m_pGroupBoxSettings")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "m_pSavePreviewBtn")->isChecked());
  auto* x = Child<QLineEdit>(dialog, "m_pSavePreviewX");
  EXPECT_EQ(QStringLiteral("640"), x->text());
  EXPECT_EQ(QStringLiteral("400"), Child<QLineEdit>(dialog, "m_pSavePreviewY")->text());
  // The fields must show what the writer holds and not merely the same constants, so they are
  // compared with the writer too.
  EXPECT_EQ(QString::number(dialog.GetExpressExport()->GetPreviewWidth()), x->text());
  EXPECT_EQ(QString::number(dialog.GetExpressExport()->GetPreviewHeight()),
            Child<QLineEdit>(dialog, "m_pSavePreviewY")->text());
  // The preview size can be edited only once the preview box is checked.
  EXPECT_FALSE(x->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "m_pExportFirstOrderNodes")->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "m_pExportAllSets")->isEnabled());
  EXPECT_EQ(KX_LIBRARY_EXPRESS_VENDOR_CODE, dialog.GetExpressExport()->GetVendorCode());
}

TEST_F(KxFDialogTest, EnablingFollowsFormatPreviewAndPolygonModel)
{
  KxGKxFExportDialog dialog(nullptr, nullptr, &view);
  auto* settings = Child<QGroupBox>(dialog, "m_pGroupBoxSettings");
  // A new dialog starts on Express with the settings enabled. ASCII stands before Binary and again
  // before Express, so that every row changes the state. Going straight from Binary to Express
  // would leave it enabled and prove nothing.
  const struct {
    const char* radio;
    bool enabled;
  } formats[] = {{"m_pRadioASCII", false},
                 {"m_pRadioBinary", true},
                 {"m_pRadioASCII", false},
                 {"m_pRadioExpress", true}};
  for (const auto& f : formats) {
    Child<QRadioButton>(dialog, f.radio)->setChecked(true);
    EXPECT_EQ(f.enabled, settings->isEnabled()) << f.radio;
  }
  // The polygon model swaps the two options: first-order nodes become available and all sets do
  // not.
  Child<QCheckBox>(dialog, "m_pExportPolygonModel")->setChecked(true);
  EXPECT_TRUE(Child<QCheckBox>(dialog, "m_pExportFirstOrderNodes")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "m_pExportAllSets")->isEnabled());
  Child<QCheckBox>(dialog, "m_pSavePreviewBtn")->setChecked(true);
  EXPECT_TRUE(Child<QLineEdit>(dialog, "m_pSavePreviewY")->isEnabled());
}

TEST_F(KxFDialogTest, FileNameAndFolder)
{
  KxGKxFExportDialog dialog(nullptr, nullptr, &view);
  auto* edit = Child<QLineEdit>(dialog, "m_pEditFileName");
  // A bare name has no folder, so GetDirectory is empty until one is set.
  dialog.SetFileName(KxString(u"run.kxf"));
  EXPECT_EQ(QStringLiteral("run.kxf"), edit->text());
  EXPECT_TRUE(dialog.GetDirectory().IsEmpty());
  // The folder is kept in the text of the field itself: setting it puts it in front of run.kxf,
  // and GetDirectory reads it back with its final slash.
  dialog.SetDirectory(KxString(u"/data/results/"));
  EXPECT_EQ(QStringLiteral("/data/results/run.kxf"), edit->text());
  EXPECT_EQ(KxString(u"/data/results/"), dialog.GetDirectory());
  // A backslash also counts as a separator, and the folder keeps it at the end.
  edit->setText(QStringLiteral("C:\\models\\a.kxf"));
  EXPECT_EQ(KxString(u"C:\\models\\"), dialog.GetDirectory());

  // Browsing: cancelled changes nothing; a choice is taken as chosen, no extension forced.
  edit->setText(QStringLiteral("plain"));
  QString caption;
  // The answer has to be arranged before the click, because the click is what opens the file
  // dialog. The caption is filled in for the check below.
  qttest::AnswerFileDialog(QString(), QString(), &caption);
  Child<QPushButton>(dialog, "m_pBtnBrowse")->click();
  EXPECT_EQ(QStringLiteral("Specify filename"), caption);
  EXPECT_EQ(QStringLiteral("plain"), edit->text());
  qttest::AnswerFileDialog(Path("chosen"));
  Child<QPushButton>(dialog, "m_pBtnBrowse")->click();
  EXPECT_EQ(Path("chosen"), edit->text());
}

TEST_F(KxFDialogTest, ExportWritesAFileTheReaderOpens)
{
  // The reader must be registered before the manager is asked to open the exported files.
  KxDataKxFInterface::RegisterBuiltIn();
  // An extension is added only where none was typed: express becomes express.kxf, while binary.dat
  // keeps its own.
  const struct {
    const char* radio;
    const char* typed;
    const char* written;
  } cases[] = {{"m_pRadioExpress", "express", "express.kxf"},
               {"m_pRadioBinary", "binary.dat", "binary.dat"},
               {"m_pRadioASCII", "text", "text.kxf"}};
  for (const auto& c : cases) {
    KxGKxFExportDialog dialog(nullptr, nullptr, &view);
    Child<QRadioButton>(dialog, c.radio)->setChecked(true);
    Child<QLineEdit>(dialog, "m_pEditFileName")->setText(Path(c.typed));
    // One field gets text that is no number and the other a valid one, to show that a bad width
    // does not stop the height from being taken.
    Child<QLineEdit>(dialog, "m_pSavePreviewX")->setText(QStringLiteral("wide"));
    Child<QLineEdit>(dialog, "m_pSavePreviewY")->setText(QStringLiteral("123"));
    // Express has a writer of its own, while Binary and ASCII share the other one.
    KxFExport* writer = std::string(c.radio) == "m_pRadioExpress"
                            ? static_cast<KxFExport*>(dialog.GetExpressExport())
                            : dialog.GetKxFExport();
    // Read before saving, as it is the value that must survive the unusable text.
    const int width = writer->GetPreviewWidth();
    // The animation has to run before the export, or the check after it could not tell whether the
    // export brings it back.
    ASSERT_TRUE(view.GetAnimationControl()->SetRunning(true) ||
                view.GetAnimationControl()->IsRunning());
    const std::vector<std::string> said =
        qttest::CloseMessageBoxes([&] { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
    // The streamed text is evaluated only when the check fails, so front is never called on an
    // empty list.
    EXPECT_TRUE(said.empty()) << said.front();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_TRUE(view.GetAnimationControl()->IsRunning()) << "restarted";
    // Stopped again so that the next format starts from a halted animation, since the view is
    // shared by all rounds.
    view.GetAnimationControl()->SetRunning(false);
    EXPECT_EQ(width, writer->GetPreviewWidth()) << "not a number: kept";
    EXPECT_EQ(123, writer->GetPreviewHeight());
    // Express and Binary write binary data, and only ASCII clears the flag.
    EXPECT_EQ(std::string(c.radio) != "m_pRadioASCII", writer->GetBinary());
    KxDataManager manager(nullptr);
    KxDatabase* back = manager.OpenDatabase(1, KxQToKxString(Path(c.written)), nullptr);
    ASSERT_NE(nullptr, back) << c.written;
    // Reading the three state IDs back shows that the file holds the model's states and not just a
    // header that opens.
    KxIntArray states;
    back->GetMetaData()->GetStateIDs(states);
    EXPECT_EQ(KxIntArray(1, 2, 3), states) << c.written;
  }
}

TEST_F(KxFDialogTest, FailuresAreNamedAndNothingIsWritten)
{
  KxGKxFExportDialog dialog(nullptr, nullptr, &view);
  auto* edit = Child<QLineEdit>(dialog, "m_pEditFileName");
  // Blanks alone count as no name, so the export stops before a writer is used.
  edit->setText(QStringLiteral("   "));
  std::vector<std::string> said =
      qttest::CloseMessageBoxes([&] { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  EXPECT_EQ(std::vector<std::string>{"KxF Export: A filename must be specified."}, said);

  edit->setText(Path("polygons"));
  // The polygon export of this view fails, and it has a message of its own, different from that of
  // a plain export.
  Child<QCheckBox>(dialog, "m_pExportPolygonModel")->setChecked(true);
  said = qttest::CloseMessageBoxes([&] { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  EXPECT_EQ(std::vector<std::string>{"KxF Export: Error exporting polygon model to KxF file"},
            said);

  // A view without a frame set has nothing to export. The name is typed without an extension, so
  // the check below looks for none.kxf, the name a successful export would have used.
  KxView empty(1);
  KxGKxFExportDialog none(nullptr, nullptr, &empty);
  Child<QLineEdit>(none, "m_pEditFileName")->setText(Path("none"));
  said = qttest::CloseMessageBoxes([&] { Child<QPushButton>(none, "m_pBtnSave")->click(); });
  EXPECT_EQ(std::vector<std::string>{"KxF Export: Error exporting to KxF file"}, said);
  EXPECT_FALSE(QFileInfo::exists(Path("none.kxf")));
}
