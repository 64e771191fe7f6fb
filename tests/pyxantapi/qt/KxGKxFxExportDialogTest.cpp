// The KxFx export dialog: its first state and enabling rules, the case name suggested
// from an existing archive, the extension rule, browsing, and the default export with
// the password kept out of every message.
#include "KxGKxFxExportDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <string>
#include <vector>

#include "../kxfx/KxFxTestSupport.h"
#include "DialogTestSupport.h"
#include "ExportDialogTestSupport.h"
#include "KxArray.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxExport.h"

namespace {

// Tests the KxFx export dialog against real archives in the scratch folder of the base fixture.
// The fixture writes small archives directly through KxFxAccess, and the dialog reads them to
// suggest the next case name. In the other direction, the dialog exports the view's frame set and
// KxFxAccess opens the result to check its password and its case. Message boxes are closed and
// their texts collected, which also lets the tests check that the password does not appear in
// them.
class KxFxDialogTest : public qttest::ExportDialogTest {
 protected:
  // An archive whose cases carry the names, locked when the password is not empty.
  void WriteArchive(const char* name, std::vector<const char*> caseNames, const char* password = "")
  {
    KxFxAccess access;
    ASSERT_TRUE(access.Open(KxPath(name), 2));
    // Set after opening and before the first write, so that the documents below are written under
    // the password.
    if (*password) ASSERT_TRUE(access.SetPassword(KxString(password)));
    KxXmlDocument main;
    KxFxMakeMainDocument(main);
    ASSERT_TRUE(access.WriteMainDocument(main));
    // The ids count up from 1 in list order, whatever the names say: in the numbered archive Case
    // 7 has id 2. A suggestion of Case 8 can therefore come only from the names.
    int id = 1;
    for (const char* caseName : caseNames) {
      KxXmlDocument caseDoc;
      KxFxMakeCaseDocument(caseDoc, id++, 1, false);
      caseDoc.RootElement()->SetAttribute("Name", caseName);
      ASSERT_TRUE(access.AddCase(&caseDoc, false));
    }
    // The archive is closed here so that the dialog later opens a finished file.
    ASSERT_TRUE(access.Close());
  }
};

using qttest::Child;

// Sends the focus-out event straight to the field, so the test does not depend on a window really
// having the focus. sendEvent delivers at once and does not take ownership, which is why the event
// can live on the stack.
void kxfxdlgtest_LeaveFileName(QLineEdit* edit)
{
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &out);
}

}  // namespace

TEST_F(KxFxDialogTest, ANewDialogAndItsEnablingRules)
{
  KxGKxFxExportDialog dialog(nullptr, "kxfx", &view);
  EXPECT_EQ(QStringLiteral("Pyxant.kxfx"), Child<QLineEdit>(dialog, "m_pEditFileName")->text());
  EXPECT_EQ(QStringLiteral("Case 1"), Child<QLineEdit>(dialog, "m_pEditCaseName")->text());
  EXPECT_TRUE(Child<QRadioButton>(dialog, "m_pRadioBinary")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(dialog, "m_pRadioASCII")->isChecked());
  EXPECT_FALSE(Child<QLineEdit>(dialog, "m_pSavePreviewX")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(dialog, "m_pSavePreviewY")->isEnabled());
  auto* password = Child<QLineEdit>(dialog, "m_pEditPassword");
  EXPECT_FALSE(password->isEnabled());
  EXPECT_EQ(QLineEdit::Password, password->echoMode());
  auto* firstOrder = Child<QCheckBox>(dialog, "m_pExportFirstOrderNodes");
  auto* allSets = Child<QCheckBox>(dialog, "m_pExportAllSets");
  EXPECT_FALSE(firstOrder->isEnabled());
  EXPECT_TRUE(allSets->isEnabled());
  EXPECT_FALSE(allSets->isChecked());
  auto* level = Child<QComboBox>(dialog, "m_pCompressionLevel");
  // The ten entries are the levels 0 to 9, and the index is the level: entry 6 is labelled as the
  // default, yet a new dialog starts at 0.
  EXPECT_EQ(10, level->count());
  EXPECT_EQ(0, level->currentIndex());
  EXPECT_EQ(QStringLiteral("6 - Default"), level->itemText(6));

  Child<QCheckBox>(dialog, "m_pExportPolygonModel")->setChecked(true);
  EXPECT_TRUE(firstOrder->isEnabled());
  EXPECT_FALSE(allSets->isEnabled());
  // Unchecking must restore both options, not just enable one of them.
  Child<QCheckBox>(dialog, "m_pExportPolygonModel")->setChecked(false);
  EXPECT_FALSE(firstOrder->isEnabled());
  EXPECT_TRUE(allSets->isEnabled());
  Child<QCheckBox>(dialog, "m_pSavePreviewBtn")->setChecked(true);
  EXPECT_TRUE(Child<QLineEdit>(dialog, "m_pSavePreviewX")->isEnabled());
  auto* protect = Child<QCheckBox>(dialog, "m_pCheckPassword");
  protect->setChecked(true);
  EXPECT_TRUE(password->isEnabled());
  password->setText(QStringLiteral("secret"));
  // Turning protection off also wipes the typed password, so it cannot come back unseen when the
  // box is checked again.
  protect->setChecked(false);
  EXPECT_FALSE(password->isEnabled());
  EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(KxFxDialogTest, CaseNameIsSuggestedFromTheArchive)
{
  WriteArchive("numbered.kxfx", {"Case 1", "Case 7", "Results"});
  WriteArchive("words.kxfx", {"Results", "Final run"});
  WriteArchive("locked.kxfx", {"Case 3"}, "pw");
  KxGKxFxExportDialog dialog(nullptr, nullptr, &view);
  auto* edit = Child<QLineEdit>(dialog, "m_pEditFileName");
  auto* caseName = Child<QLineEdit>(dialog, "m_pEditCaseName");
  // The suggestion is one more than the highest number among names of the form Case n, so Case 1
  // and Case 7 give Case 8. Without such a name, without a file, or when the archive cannot be
  // read for want of its password, it falls back to Case 1.
  const struct {
    const char* file;
    const char* suggested;
  } cases[] = {{"numbered.kxfx", "Case 8"},
               {"words.kxfx", "Case 1"},
               {"missing.kxfx", "Case 1"},
               {"locked.kxfx", "Case 1"}};
  for (const auto& c : cases) {
    // Changing the text is enough to renew the suggestion. The second row also shows that an
    // earlier suggestion, Case 8, is replaced.
    edit->setText(Path(c.file));
    EXPECT_EQ(QString::fromLatin1(c.suggested), caseName->text()) << c.file;
  }
  // The field still names locked.kxfx from the last row. Entering the password reads the archive
  // again, and its Case 3 now gives Case 4.
  Child<QCheckBox>(dialog, "m_pCheckPassword")->setChecked(true);
  Child<QLineEdit>(dialog, "m_pEditPassword")->setText(QStringLiteral("pw"));
  EXPECT_EQ(QStringLiteral("Case 4"), caseName->text()) << "read with the password";

  // A name the user typed stays.
  caseName->setText(QStringLiteral("Mine"));
  // This archive would suggest Case 8, as it did above, but the typed name has priority.
  edit->setText(Path("numbered.kxfx"));
  EXPECT_EQ(QStringLiteral("Mine"), caseName->text());
}

TEST_F(KxFxDialogTest, LeavingTheFileNameSetsTheExtension)
{
  KxGKxFxExportDialog dialog(nullptr, nullptr, &view);
  auto* edit = Child<QLineEdit>(dialog, "m_pEditFileName");
  // Leaving the field adds a missing extension, replaces a foreign one, and brings one in capitals
  // to lower case while the rest of the name keeps its case.
  const struct {
    const char* typed;
    const char* after;
  } cases[] = {{"run", "run.kxfx"}, {"/a/b.txt", "/a/b.kxfx"}, {"B.KXFX", "B.kxfx"}, {"", ""}};
  for (const auto& c : cases) {
    edit->setText(QString::fromLatin1(c.typed));
    kxfxdlgtest_LeaveFileName(edit);
    EXPECT_EQ(QString::fromLatin1(c.after), edit->text()) << c.typed;
  }
  // The last row left the field without a name, so saving is refused.
  const std::vector<std::string> said =
      qttest::CloseMessageBoxes([&] { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  EXPECT_EQ(std::vector<std::string>{"KxFx Export: A filename must be specified."}, said);

  // The folder is put in front of the name already set, and both are read back from the combined
  // path.
  dialog.SetFileName(KxString(u"x.kxfx"));
  dialog.SetDirectory(KxString(u"/results/"));
  EXPECT_EQ(KxString(u"/results/x.kxfx"), dialog.GetFileName());
  EXPECT_EQ(KxString(u"/results/"), dialog.GetDirectory());

  qttest::AnswerFileDialog(QString());
  Child<QPushButton>(dialog, "m_pBtnBrowse")->click();
  EXPECT_EQ(QStringLiteral("/results/x.kxfx"), edit->text()) << "cancelled";
  // A chosen name gets the extension too: picked.zip becomes picked.kxfx. The KxF dialog, by
  // contrast, takes the choice as it is.
  qttest::AnswerFileDialog(Path("picked.zip"));
  Child<QPushButton>(dialog, "m_pBtnBrowse")->click();
  EXPECT_EQ(Path("picked.kxfx"), edit->text());
}

TEST_F(KxFxDialogTest, DescriptionButtonsFollowTheText)
{
  KxGKxFxExportDialog dialog(nullptr, nullptr, &view);
  auto* text = Child<QTextEdit>(dialog, "m_pDescription");
  auto* bold = Child<QPushButton>(dialog, "m_pButtonBold");
  // The link works both ways: a button changes the format of the text, and a format set on the
  // text changes the buttons.
  bold->setChecked(true);
  EXPECT_EQ(QFont::Bold, text->fontWeight());
  text->setFontItalic(true);
  EXPECT_TRUE(Child<QPushButton>(dialog, "m_pButtonItalic")->isChecked());
  text->setFontWeight(QFont::Normal);
  EXPECT_FALSE(bold->isChecked());
}

TEST_F(KxFxDialogTest, ExportWritesTheCaseAndKeepsThePasswordOut)
{
  KxGKxFxExportDialog dialog(nullptr, nullptr, &view);
  // Typed without an extension and without leaving the field, so the export itself has to add
  // .kxfx.
  Child<QLineEdit>(dialog, "m_pEditFileName")->setText(Path("out"));
  Child<QCheckBox>(dialog, "m_pCheckPassword")->setChecked(true);
  Child<QLineEdit>(dialog, "m_pEditPassword")->setText(QStringLiteral("s3cret"));
  Child<QLineEdit>(dialog, "m_pEditCaseName")->setText(QStringLiteral("Run A"));
  Child<QComboBox>(dialog, "m_pCompressionLevel")->setCurrentIndex(9);
  std::vector<std::string> said =
      qttest::CloseMessageBoxes([&] { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  EXPECT_TRUE(said.empty()) << said.front();
  // A successful export does not accept the dialog, which is why the same one can export again
  // further down.
  EXPECT_NE(QDialog::Accepted, dialog.result()) << "the dialog stays open";
  const KxFxExportOptions& options = dialog.GetExporter()->GetOptions();
  EXPECT_EQ(9, options.m_iCompressionLevel);
  EXPECT_FALSE(options.m_bAsciiData);

  ASSERT_TRUE(KxFxAccess::IsKxFxFile(KxPath("out.kxfx")));
  {
    // The block destroys this first reader before the file is opened a second time.
    KxFxAccess locked;
    KxXmlDocument main;
    ASSERT_TRUE(locked.Open(KxPath("out.kxfx"), 1));
    // Opening a locked archive succeeds. The lock shows only when a document is read.
    EXPECT_FALSE(locked.ReadMainDocument(&main)) << "locked without the password";
  }
  KxFxAccess archive;
  KxXmlDocument main;
  ASSERT_TRUE(archive.Open(KxPath("out.kxfx"), 1));
  // The password has to be given before the first read.
  ASSERT_TRUE(archive.SetPassword(KxString(u"s3cret")));
  ASSERT_TRUE(archive.ReadMainDocument(&main));
  KxStringArray names;
  archive.GetCaseNames(&names);
  ASSERT_EQ(1, names.GetCount());
  EXPECT_EQ(KxString(u"Run A"), names[0]);
  // Closed before the next export, which writes to the same path.
  archive.Close();

  // A second export starts a new archive; a view without a case fails with the message
  // alone.
  Child<QLineEdit>(dialog, "m_pEditCaseName")->setText(QStringLiteral("Run B"));
  said = qttest::CloseMessageBoxes([&] { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  EXPECT_TRUE(said.empty());
  // The password is set on this dialog as well, so that the failure message has something it could
  // give away.
  KxView empty(1);
  KxGKxFxExportDialog none(nullptr, nullptr, &empty);
  Child<QLineEdit>(none, "m_pEditFileName")->setText(Path("none.kxfx"));
  Child<QCheckBox>(none, "m_pCheckPassword")->setChecked(true);
  Child<QLineEdit>(none, "m_pEditPassword")->setText(QStringLiteral("s3cret"));
  said = qttest::CloseMessageBoxes([&] { Child<QPushButton>(none, "m_pBtnSave")->click(); });
  EXPECT_EQ(std::vector<std::string>{"KxFx Export: Error exporting to KxFx file"}, said);
  for (const std::string& text : said) EXPECT_EQ(std::string::npos, text.find("s3cret"));
}
