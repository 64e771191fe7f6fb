// The image export dialog: the remembered name and type of the run, the extension
// following the type, the aspect-ratio lock, the OK button, file names completed from the
// default folder, and saving with its failure kept open.
#include "KxGImageExportDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <string>

#include "../views/ExportTestView.h"
#include "KxQString.h"
#include "DialogTestSupport.h"
#include "QtLayerTestSupport.h"

namespace {

// The values the run starts with, read before any test can change them.
std::string g_imgdlgtest_StartName, g_imgdlgtest_StartFormat;

// Drives the image export dialog through its child widgets, found by object name, and checks the
// text, sizes, message boxes and files that result. The last file name and format are static state
// shared by the dialogs of the process, so they outlive a dialog and a test. A global environment
// copies them before the first test, and the fixture then resets both before each test. Dialogs
// built with true as second argument only remember the choice on Save, while those built with
// false write the picture.
class ImageDialogStart : public ::testing::Environment {
 public:
  // Global environments are set up before the first fixture, so these copies still hold the values
  // from before ImageDialogTest::SetUp overwrites them.
  void SetUp() override
  {
    g_imgdlgtest_StartName = KxQToQString(KxGImageExportDialog::GetLastFileName()).toStdString();
    g_imgdlgtest_StartFormat = KxQToQString(KxGImageExportDialog::GetLastFormat()).toStdString();
  }
};
::testing::Environment* const g_imgdlgtest_Env =
    ::testing::AddGlobalTestEnvironment(new ImageDialogStart);

void imgdlgtest_PickType(QWidget& dialog, const char* type);

// Every test starts from the run's first choice: BMP (remembered only by an accept) and
// the name Image.
class ImageDialogTest : public qttest::QtTest {
 protected:
  // The format is reset by accepting a dialog in accept mode with BMP picked. That click also
  // stores the dialog's completed file name, so the plain name Image has to be set after it, not
  // before.
  void SetUp() override
  {
    qttest::QtTest::SetUp();
    KxView view(1);
    KxGImageExportDialog reset(&view, true, nullptr);
    imgdlgtest_PickType(reset, "BMP");
    reset.findChild<QPushButton*>(QStringLiteral("m_pBtnSave"))->click();
    KxGImageExportDialog::SetLastFileName(KxString(u"Image"));
  }
};

void imgdlgtest_PickType(QWidget& dialog, const char* type)
{
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the signal is emitted by hand afterwards.
  auto* combo = qttest::Child<QComboBox>(dialog, "m_pComboType");
  const int at = combo->findText(QString::fromLatin1(type));
  // A failed ASSERT leaves only this helper. The calling test runs on with the type it had before.
  ASSERT_GE(at, 0) << type;
  combo->setCurrentIndex(at);
  emit combo->activated(at);
}

}  // namespace

TEST_F(ImageDialogTest, ANewRunStartsFromImageBmp)
{
  // Compared with the copies taken by the environment, because the fixture has already reset the
  // live values.
  EXPECT_EQ("Image", g_imgdlgtest_StartName);
  EXPECT_EQ("BMP", g_imgdlgtest_StartFormat);
  KxExportTestView view(800, 600);
  KxGImageExportDialog dialog(&view, false, nullptr);
  EXPECT_EQ(QStringLiteral("KxGImageExportDialog"), dialog.objectName());
  EXPECT_EQ(QStringLiteral("Export to Image File"), dialog.windowTitle());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(QStringLiteral("Image.bmp"),
            qttest::Child<QLineEdit>(dialog, "m_pEditFileName")->text());
  EXPECT_EQ(KxString(u"BMP"), dialog.GetFormat());
  // The size starts as that of the view, 800 by 600.
  EXPECT_EQ(std::make_pair(800, 600), dialog.GetImageSize());
  EXPECT_TRUE(qttest::Child<QPushButton>(dialog, "m_pBtnSave")->isEnabled());
  EXPECT_TRUE(qttest::Child<QPushButton>(dialog, "m_pBtnSave")->isDefault());
  EXPECT_GE(dialog.width(), 336);

  // The static name is read when a dialog is built, so only the second dialog shows it. The next
  // SetUp puts Image back.
  KxGImageExportDialog::SetLastFileName(KxString(u"Pyxant"));
  KxGImageExportDialog after(&view, false, nullptr);
  EXPECT_EQ(QStringLiteral("Pyxant.bmp"),
            qttest::Child<QLineEdit>(after, "m_pEditFileName")->text());
}

TEST_F(ImageDialogTest, TheExtensionFollowsTheType)
{
  KxExportTestView view(64, 48);
  KxGImageExportDialog dialog(&view, true, nullptr);
  auto* edit = qttest::Child<QLineEdit>(dialog, "m_pEditFileName");
  imgdlgtest_PickType(dialog, "PNG");
  EXPECT_EQ(QStringLiteral("Image.png"), edit->text());
  imgdlgtest_PickType(dialog, "JPEG");
  EXPECT_EQ(QStringLiteral("Image.jpeg"), edit->text());
  // A typed name without an extension gets one at the next choice of type, so shot becomes
  // shot.tif.
  edit->setText(QStringLiteral("shot"));
  imgdlgtest_PickType(dialog, "TIF");
  EXPECT_EQ(QStringLiteral("shot.tif"), edit->text());
  edit->clear();
  EXPECT_FALSE(qttest::Child<QPushButton>(dialog, "m_pBtnSave")->isEnabled());
  // With no name there is nothing to extend: the field stays empty and does not turn into a bare
  // .png.
  imgdlgtest_PickType(dialog, "PNG");
  EXPECT_TRUE(edit->text().isEmpty());
  // Blanks alone count as no name for the Save button.
  edit->setText(QStringLiteral("  "));
  EXPECT_FALSE(qttest::Child<QPushButton>(dialog, "m_pBtnSave")->isEnabled());
  edit->setText(QStringLiteral("x"));
  EXPECT_TRUE(qttest::Child<QPushButton>(dialog, "m_pBtnSave")->isEnabled());
}

TEST_F(ImageDialogTest, AspectRatioLockAndUnlock)
{
  KxExportTestView view(800, 600);
  KxGImageExportDialog dialog(&view, true, nullptr);
  auto* width = qttest::Child<QSpinBox>(dialog, "m_pSBWidth");
  auto* height = qttest::Child<QSpinBox>(dialog, "m_pSBHeight");
  auto* keep = qttest::Child<QCheckBox>(dialog, "m_pCheckKeepAspectRatio");
  ASSERT_TRUE(keep->isChecked());
  // The ratio is that of the view, 800 to 600. Width 1000 gives 1000 * 600 / 800 = 750, and height
  // 300 gives 300 * 800 / 600 = 400.
  width->setValue(1000);
  EXPECT_EQ(750, height->value());
  height->setValue(300);
  EXPECT_EQ(400, width->value());
  keep->setChecked(false);
  height->setValue(700);
  EXPECT_EQ(400, width->value());
  // Locking again takes the ratio from the boxes as they stand, 400 by 700, not from the view.
  // Width 800 therefore gives 800 * 700 / 400 = 1400.
  keep->setChecked(true);
  width->setValue(800);
  EXPECT_EQ(1400, height->value());
  // The ratio would ask for a height of about 17498, which the box cuts to its maximum.
  width->setValue(9999);
  EXPECT_EQ(9999, height->value()) << "held within the box's range";
  width->setValue(0);
  EXPECT_EQ(1, width->value());

  // A viewport of no size has no ratio to work with, yet the dialog must still offer a usable size
  // of 1 by 1.
  KxView flat(1);
  flat.SetViewport(0, 0, 0, 0);
  KxGImageExportDialog zero(&flat, true, nullptr);
  EXPECT_EQ(std::make_pair(1, 1), zero.GetImageSize());
}

TEST_F(ImageDialogTest, FileNamesAreCompletedOrRefused)
{
  KxExportTestView view(64, 48);
  KxGImageExportDialog dialog(&view, true, nullptr);
  auto* edit = qttest::Child<QLineEdit>(dialog, "m_pEditFileName");
  dialog.SetDirectory(KxString(u"/data/pictures/"));
  // The blanks are trimmed, the extension of the current type is added and the default folder is
  // put in front.
  edit->setText(QStringLiteral(" shot "));
  EXPECT_EQ(KxString(u"/data/pictures/shot.bmp"), dialog.GetFileName(false));
  // An absolute path is not joined to the default folder, and its own .jpg stays although the type
  // is BMP.
  edit->setText(QStringLiteral("/elsewhere/shot.jpg"));
  EXPECT_EQ(KxString(u"/elsewhere/shot.jpg"), dialog.GetFileName(false));
  // A path that ends in a slash names no file. With true the dialog reports this in a message box
  // as well as returning an empty name.
  edit->setText(QStringLiteral("/elsewhere/"));
  std::vector<std::string> said =
      qttest::CloseMessageBoxes([&] { EXPECT_TRUE(dialog.GetFileName(true).IsEmpty()); });
  EXPECT_EQ(std::vector<std::string>{"Image Export: A filename must be specified."}, said);
  said =
      qttest::CloseMessageBoxes([&] { qttest::Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  EXPECT_EQ(1u, said.size());
  // Rejected is also the result of a dialog that was never finished, so this shows that the click
  // did not accept it.
  EXPECT_EQ(QDialog::Rejected, dialog.result());

  // Accept mode remembers without writing anything.
  edit->setText(QStringLiteral("kept"));
  qttest::Child<QPushButton>(dialog, "m_pBtnSave")->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(KxString(u"/data/pictures/kept.bmp"), KxGImageExportDialog::GetLastFileName());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/data/pictures/kept.bmp")));
}

TEST_F(ImageDialogTest, SavingWritesOrStaysOpen)
{
  QTemporaryDir folder;
  KxExportTestView view(40, 30);
  KxGImageExportDialog dialog(&view, false, nullptr);
  auto* edit = qttest::Child<QLineEdit>(dialog, "m_pEditFileName");
  // The subfolder does not exist, so writing the picture has to fail.
  edit->setText(folder.filePath(QStringLiteral("missing/shot.png")));
  imgdlgtest_PickType(dialog, "PNG");
  const std::vector<std::string> said =
      qttest::CloseMessageBoxes([&] { qttest::Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  ASSERT_EQ(1u, said.size());
  EXPECT_EQ(0u, said[0].find("Image Export: Error saving image to file ")) << said[0];
  EXPECT_EQ(QDialog::Rejected, dialog.result());
  EXPECT_EQ(KxString(u"Image"), KxGImageExportDialog::GetLastFileName()) << "nothing remembered";

  const QString path = folder.filePath(QStringLiteral("shot.png"));
  edit->setText(path);
  // A size other than the view's 40 by 30 shows that the file takes the dialog's size. The same
  // dialog is used again after its failure.
  dialog.SetImageSize(20, 15);
  qttest::Child<QPushButton>(dialog, "m_pBtnSave")->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  QImage written;
  ASSERT_TRUE(written.load(path));
  EXPECT_EQ(QSize(20, 15), written.size());
  EXPECT_EQ(KxQToKxString(path), KxGImageExportDialog::GetLastFileName());
  EXPECT_EQ(KxString(u"PNG"), KxGImageExportDialog::GetLastFormat());
  KxGImageExportDialog next(&view, false, nullptr);
  EXPECT_EQ(KxString(u"PNG"), next.GetFormat());
  // Only the name is put back here. PNG stays remembered until the next SetUp accepts BMP.
  KxGImageExportDialog::SetLastFileName(KxString(u"Image"));
}

TEST_F(ImageDialogTest, BrowseTakesTheChosenNameAndType)
{
  QTemporaryDir folder;
  KxExportTestView view(40, 30);
  KxGImageExportDialog dialog(&view, true, nullptr);
  auto* edit = qttest::Child<QLineEdit>(dialog, "m_pEditFileName");
  const QString before = edit->text();
  qttest::AnswerFileDialog(QString());
  qttest::Child<QPushButton>(dialog, "m_pBtnBrowse")->click();
  EXPECT_EQ(before, edit->text()) << "cancelled";
  // The chosen filter decides the type, and the extension then follows it: pick.txt with the PNG
  // filter becomes pick.png.
  qttest::AnswerFileDialog(folder.filePath(QStringLiteral("pick.txt")),
                           QStringLiteral("PNG Files (*.png)"));
  qttest::Child<QPushButton>(dialog, "m_pBtnBrowse")->click();
  EXPECT_EQ(folder.filePath(QStringLiteral("pick.png")), edit->text());
  EXPECT_EQ(KxString(u"PNG"), dialog.GetFormat());
}
