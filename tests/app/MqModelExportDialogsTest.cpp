// The application's KxF and KxFx export dialogs: defaults and stored choices, the remote
// server's polygon-model rule, the overwrite and append questions, the case-name check,
// the password kept out of settings, log and documentation, and the export commands they
// issue with their arguments in order.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "AppExportTestSupport.h"
#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxDataFEMPart.h"
#include "KxObject.h"
#include "KxDatabase.h"
#include "KxFrame.h"
#include "KxPart.h"
#include "KxString.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqKxFExportDialog.h"
#include "MqKxFxExportDialog.h"
#include "MqSettings.h"
#include "MqViewCase.h"
#include "ModalAnswerSupport.h"
#include "SettingsSnapshot.h"

namespace {

using apptest::Has;

// Exercises the export dialogs as a user would, by setting child widgets found by object name and
// pressing the save button. PressOk answers a message box that may open, and LoggedOk wraps it in
// a fresh command log, so a test can compare the exact command a dialog issued. Choices travel
// between dialogs through the settings, while the password travels through a variable in memory,
// and the fixture resets both around each test. Child asks for name and type together: a widget of
// another class counts as missing, which records a failure and returns null.
template <class Widget>
Widget* Child(QWidget& dialog, const char* name)
{
  Widget* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(nullptr, widget) << name;
  return widget;
}

// Asking for QAbstractButton lets the one helper serve check boxes and radio buttons alike.
bool Checked(QWidget& dialog, const char* name)
{
  return Child<QAbstractButton>(dialog, name)->isChecked();
}

std::string Text(QWidget& dialog, const char* name)
{
  return Child<QLineEdit>(dialog, name)->text().toStdString();
}

// Clicks OK; a message box that opens gets the button named `answer` (none: the box is
// only looked at). The box's text, empty when none opened.
std::string PressOk(QWidget& dialog, const char* answer = nullptr)
{
  // Filled in by the callback below while the click is still running, so it is complete when the
  // function returns.
  std::string shown;
  apptest::AnswerModal(
      [&](QWidget* window) {
        // Windows other than message boxes are left alone.
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) return;
        shown = box->text().toStdString();
        // The first button is the fallback when no answer is given or none matches, so the box is
        // closed in either case and the click can return.
        QAbstractButton* chosen = box->buttons().front();
        // Button texts are compared whole, mnemonic included: the caller passes "&No", not "No".
        for (QAbstractButton* button : box->buttons())
          if (answer && button->text() == QString::fromLatin1(answer)) chosen = button;
        chosen->click();
      },
      [&]() { Child<QPushButton>(dialog, "m_pBtnSave")->click(); });
  return shown;
}

// Writes a record as one "name|description|text" line and then its children, depth first. It
// appends to `out`, so a search in the result covers the whole tree.
void DumpDocInfo(const MqDocInfo& info, std::string& out)
{
  out += info.GetName().toStdString() + "|" + info.GetDescription().toStdString() + "|" +
         info.GetText().toStdString() + "\n";
  for (int i = 0; i < info.GetNumInfos(); i++) DumpDocInfo(info.GetInfo(i), out);
}

class ModelExportDialogTest : public apptest::ExportTest {
 protected:
  // The snapshot has to be taken before the two groups are removed, or it would hold the settings
  // without them. With the groups gone, a dialog starts from its own defaults.
  void SetUp() override
  {
    m_snapshot = std::make_unique<apptest::SettingsSnapshot>(Settings());
    Settings()->remove(QStringLiteral("ExportKxF"));
    Settings()->remove(QStringLiteral("ExportKxFx"));
    // The password lives outside the settings, so the snapshot does not cover it. It is cleared
    // here and again in TearDown to keep one test's password out of the next test's dialogs.
    MqKxFxLastPassword() = KxString(u"");
    OpenSevenStates();
  }
  // The log is closed first in case a test ended with it open. The snapshot is let go last, so
  // whatever closing the project does to the settings happens while it is still held.
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
    MqKxFxLastPassword() = KxString(u"");
    m_snapshot.reset();
  }
  static MqSettings* Settings() { return App()->GetSettings(); }
  static void Store(const char* key, const QVariant& value)
  {
    Settings()->setValue(QString::fromLatin1(key), value);
  }
  // A key that is missing or unreadable records a failure and yields false, so expecting false
  // also proves that the key was written.
  static bool StoredBool(const char* key)
  {
    bool value = false;
    EXPECT_TRUE(Settings()->ReadBool(apptest::Kx(key), &value)) << key;
    return value;
  }
  // What OK of the dialog issued, as the command log holds it.
  std::string LoggedOk(QWidget& dialog, const char* answer = nullptr, std::string* shown = nullptr)
  {
    // Every call uses the same file name, so the old log is removed first; otherwise a press that
    // issues nothing could be credited with an earlier command.
    const std::string log = m_folder.File("dialog.jxc");
    std::filesystem::remove(log);
    // The log is opened right before the press and closed right after it, which limits it to the
    // commands OK issued.
    EXPECT_EQ(256, Run("log " + log));
    const std::string text = PressOk(dialog, answer);
    if (shown) *shown = text;
    // Closed before reading, so that everything written has reached the file.
    Handler()->CloseLogFile();
    const std::string logged = apptest::ReadLog(log);
    // No log file and an empty log both come back as "", so a test states "nothing was issued" in
    // one way.
    return logged == "<missing>" ? std::string() : logged;
  }

 private:
  std::unique_ptr<apptest::SettingsSnapshot> m_snapshot;
};

TEST_F(ModelExportDialogTest, KxfDefaultsAndStoredChoices)
{
  {
    // Scoped so that this dialog is gone before the stored choices are tried.
    MqKxFExportDialog dialog;
    EXPECT_STREQ("MqKxFExportDialog", dialog.metaObject()->className());
    EXPECT_EQ("KxFExport", Text(dialog, "m_pEditFileName"));
    EXPECT_TRUE(Checked(dialog, "m_pCompressFile"));
    // The KxF (1.x) writer has no polygon model layout: the choice is not offered.
    EXPECT_FALSE(Checked(dialog, "m_pExportPolygonModel"));
    EXPECT_FALSE(Child<QCheckBox>(dialog, "m_pExportPolygonModel")->isEnabled());
    EXPECT_TRUE(Checked(dialog, "m_pSavePreviewBtn"));
    EXPECT_TRUE(Checked(dialog, "m_pRadioExpress"));
    EXPECT_FALSE(Child<QCheckBox>(dialog, "m_pExportFirstOrderNodes")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "m_pExportAllSets")->isEnabled());
    EXPECT_EQ("dialog_MqKxFExportDialog.html", apptest::Utf8(MqKxFExportDialog::GetHelpPage()));
  }
  // Read from a dialog while nothing is stored, so the fallback width is not spelled out in the
  // test.
  const std::string defaultWidth = Text(*std::make_unique<MqKxFExportDialog>(), "m_pSavePreviewX");
  const struct {
    QVariant format;
    const char* radio;
    QVariant width;
    // Null means the stored width is not usable and the default width is expected.
    const char* shownWidth;
  } cases[] = {{0, "m_pRadioBinary", 300, "300"},
               {1, "m_pRadioASCII", -1, nullptr},
               {2, "m_pRadioExpress", 0, nullptr},
               {-1, "m_pRadioExpress", QStringLiteral("wide"), nullptr},
               {3, "m_pRadioExpress", QStringLiteral("99999999999999"), nullptr}};
  // Formats 0, 1 and 2 select their own radio button, while -1 and 3 fall back to Express. Of the
  // widths only 300 is taken over; -1, 0, a word and a number too large for an int all give the
  // default.
  for (const auto& c : cases) {
    Store("ExportKxF/Format", c.format);
    Store("ExportKxF/PreviewImageWidth", c.width);
    Store("ExportKxF/CompressDataBlocks", false);
    // Stored by an earlier run, the polygon model is still not asked for.
    Store("ExportKxF/PolygonModelWithoutElementData", true);
    // Built after the values are stored, because the constructor is what takes them over.
    MqKxFExportDialog dialog;
    EXPECT_FALSE(Checked(dialog, "m_pExportPolygonModel"));
    EXPECT_TRUE(Checked(dialog, c.radio)) << c.format.toString().toStdString();
    EXPECT_EQ(c.shownWidth ? c.shownWidth : defaultWidth, Text(dialog, "m_pSavePreviewX"));
    EXPECT_FALSE(Checked(dialog, "m_pCompressFile"));
  }
  // An empty width field is written as -1.
  MqKxFExportDialog dialog;
  // Together with the second row above this closes the circle: an empty field is stored as -1, and
  // a stored -1 shows the default width again.
  Child<QLineEdit>(dialog, "m_pSavePreviewX")->clear();
  Child<QRadioButton>(dialog, "m_pRadioASCII")->setChecked(true);
  // Called directly, so the settings are written without an export.
  dialog.WriteSettings();
  int value = 0;
  EXPECT_TRUE(Settings()->ReadInt(apptest::Kx("ExportKxF/PreviewImageWidth"), &value));
  EXPECT_EQ(-1, value);
  EXPECT_TRUE(Settings()->ReadInt(apptest::Kx("ExportKxF/Format"), &value));
  EXPECT_EQ(1, value);
}

// OK with the dialog's own defaults writes the file, which opens again.
TEST_F(ModelExportDialogTest, KxfOkWithTheDefaultsWritesTheFile)
{
  const std::string file = m_folder.File("defaults.kxf");
  MqKxFExportDialog dialog;
  Child<QLineEdit>(dialog, "m_pEditFileName")->setText(QString::fromStdString(file));
  // Only the start of the command is compared; the arguments after the fifth switch, such as the
  // preview size, are left open.
  EXPECT_TRUE(Has(LoggedOk(dialog), "export kxf \"" + file + "\", EXP, on, off, off, off, on"));
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  std::string out, err;
  // Adding the file to a database shows that the export can be read, not merely that a file was
  // made.
  EXPECT_EQ(256, Run("database add " + file, &out, &err)) << out << err;
}

TEST_F(ModelExportDialogTest, KxfOkAsksBeforeOverwritingAndIssuesTheExport)
{
  const std::string file = m_folder.File("model");  // no extension: passed as typed
  MqKxFExportDialog dialog;
  Child<QCheckBox>(dialog, "m_pExportPolygonModel")->setChecked(false);
  Child<QRadioButton>(dialog, "m_pRadioBinary")->setChecked(true);
  // Width and height differ so that a swap would show in the command, which must end in "64, 32,
  // off, off".
  Child<QLineEdit>(dialog, "m_pSavePreviewX")->setText(QStringLiteral("64"));
  Child<QLineEdit>(dialog, "m_pSavePreviewY")->setText(QStringLiteral("32"));

  // A blank name: nothing shown, nothing issued, the dialog stays open; settings written.
  Child<QLineEdit>(dialog, "m_pEditFileName")->setText(QStringLiteral("  "));
  std::string shown;
  EXPECT_EQ("", LoggedOk(dialog, nullptr, &shown));
  EXPECT_EQ("", shown);
  // A new dialog's result is already Rejected, so this shows that OK did not accept it.
  EXPECT_EQ(QDialog::Rejected, dialog.result());
  // The settings are written before the name is checked, so the key exists although nothing was
  // exported.
  EXPECT_FALSE(StoredBool("ExportKxF/PolygonModelWithoutElementData"));

  Child<QLineEdit>(dialog, "m_pEditFileName")->setText(QString::fromStdString(file));
  // The whole log is compared, line feed included: one command and nothing else.
  EXPECT_EQ("export kxf \"" + file + "\", BIN, on, off, off, off, on, 64, 32, off, off\n",
            LoggedOk(dialog));
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  // The file carries the name exactly as typed, with no extension added. The copy gets one for the
  // database command below.
  ASSERT_TRUE(std::filesystem::exists(file));
  // The reader opens what was written.
  std::filesystem::copy_file(file, file + ".kxf");
  std::string out, err;
  EXPECT_EQ(256, Run("database add " + file + ".kxf", &out, &err)) << out << err;

  // The file exists now: No keeps the dialog open, Yes overwrites.
  dialog.setResult(QDialog::Rejected);
  // The result was set back to Rejected just before, since the earlier export left it at Accepted
  // and would hide a wrong accept here.
  EXPECT_EQ("", LoggedOk(dialog, "&No", &shown));
  EXPECT_EQ("A file named '" + file +
                "' already exist.\nIf you continue it will be overwritten. Are you sure you "
                "want to do this?",
            shown);
  EXPECT_EQ(QDialog::Rejected, dialog.result());
  EXPECT_TRUE(Has(LoggedOk(dialog, "&Yes"), "export kxf \"" + file + "\", BIN"));
  EXPECT_EQ(QDialog::Accepted, dialog.result());
}

// The rule needs both conditions: the database name must match exactly, case included, and a part
// must lack its element data. Only the second row meets both, so only there are the user's choices
// overridden.
TEST_F(ModelExportDialogTest, RemoteAnalysisCasesWithoutElementsAreWrittenAsPolygonModels)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  ASSERT_TRUE(viewCase && viewCase->GetDatabase() && viewCase->GetNumFrames() > 0);
  KxPart* part = viewCase->GetFrame(0)->GetPart(0);
  ASSERT_TRUE(part && part->GetFEMPart());
  KxDatabase* database = viewCase->GetDatabase();
  // A copy, since the rows below rename the database; it is put back at the end.
  const KxString name = database->GetName();
  // The opposite of what the rule enforces, so a forced row has to change both boxes and an
  // unforced row must leave both alone.
  const auto userChoice = [](QWidget& dialog) {
    Child<QCheckBox>(dialog, "m_pExportPolygonModel")->setChecked(false);
    Child<QCheckBox>(dialog, "m_pExportFirstOrderNodes")->setChecked(true);
  };
  const struct {
    const char16_t* database;
    bool withoutElements;
    bool forced;
  } cases[] = {{u"Remote Analysis", false, false},
               {u"Remote Analysis", true, true},
               {u"remote analysis", true, false}};
  KxDataFEMPart* fem = part->GetFEMPart();
  // SetFEMPart(nullptr) makes the part drop its reference. This extra one keeps the data alive
  // until it is set again, and the Release at the end balances it.
  KxRefCountClass::AddRef(fem);  // kept while the part lets go of it
  for (const auto& c : cases) {
    database->SetName(KxString(c.database));
    // Removed before the dialogs are built and kept away until both have written their settings,
    // so each step of theirs sees the part without element data.
    if (c.withoutElements) part->SetFEMPart(nullptr);
    MqKxFExportDialog kxf;
    MqKxFxExportDialog kxfx;
    for (QWidget* dialog : {static_cast<QWidget*>(&kxf), static_cast<QWidget*>(&kxfx)})
      userChoice(*dialog);
    // The choices were made after construction, so it is this call that has to apply the rule.
    kxf.WriteSettings();
    kxfx.WriteSettings();
    // Restored before the checks, so the next row starts from a complete part.
    if (c.withoutElements) part->SetFEMPart(fem);
    for (QWidget* dialog : {static_cast<QWidget*>(&kxf), static_cast<QWidget*>(&kxfx)}) {
      // The boxes are read after WriteSettings: the rule must show in the dialog as well as in the
      // stored values. In the second row that means polygon model on and first-order nodes off.
      EXPECT_EQ(c.forced, Checked(*dialog, "m_pExportPolygonModel"));
      EXPECT_EQ(!c.forced, Checked(*dialog, "m_pExportFirstOrderNodes"));
    }
    // Both dialogs use the same key names under their own group, so one loop covers the two.
    for (const char* group : {"ExportKxF/", "ExportKxFx/"}) {
      const std::string prefix(group);
      EXPECT_EQ(c.forced, StoredBool((prefix + "PolygonModelWithoutElementData").c_str()));
      EXPECT_EQ(!c.forced, StoredBool((prefix + "FirstOrderNodesOnly").c_str()));
    }
  }
  database->SetName(name);
  KxRefCountClass::Release(fem);
}

TEST_F(ModelExportDialogTest, KxfxDefaultsAndStoredChoices)
{
  // Each stored value differs from what the second half of the test or the empty settings would
  // give, so a dialog that ignored them would be noticed.
  Store("ExportKxFx/Format", 1);
  Store("ExportKxFx/CompressionLevel", 9);
  Store("ExportKxFx/Signature", true);
  Store("ExportKxFx/EncryptFile", true);
  Store("ExportKxFx/PreviewImageHeight", 120);
  {
    MqKxFxExportDialog dialog;
    EXPECT_STREQ("MqKxFxExportDialog", dialog.metaObject()->className());
    EXPECT_EQ("KxFxExport", Text(dialog, "m_pEditFileName"));
    EXPECT_TRUE(Checked(dialog, "m_pRadioASCII"));
    EXPECT_EQ(9, Child<QComboBox>(dialog, "m_pCompressionLevel")->currentIndex());
    EXPECT_TRUE(Checked(dialog, "m_pCheckSignature"));
    EXPECT_EQ("120", Text(dialog, "m_pSavePreviewY"));
    // No password kept in this run: protection is off whatever was stored.
    EXPECT_FALSE(Checked(dialog, "m_pCheckPassword"));
    EXPECT_FALSE(Child<QLineEdit>(dialog, "m_pEditPassword")->isEnabled());
  }
  // Drops the remaining choices as well, so apart from format and level the next dialog shows its
  // defaults.
  Settings()->remove(QStringLiteral("ExportKxFx"));
  Store("ExportKxFx/Format", 2);
  Store("ExportKxFx/CompressionLevel", 10);
  MqKxFxExportDialog dialog;
  EXPECT_TRUE(Checked(dialog, "m_pRadioBinary"));
  // Level 9 was accepted above, but 10 is out of range and falls back to entry 1.
  EXPECT_EQ(1, Child<QComboBox>(dialog, "m_pCompressionLevel")->currentIndex());
  // On by default here, unlike in the KxF dialog, where the box is disabled.
  EXPECT_TRUE(Checked(dialog, "m_pExportPolygonModel"));
  EXPECT_TRUE(Checked(dialog, "m_pSavePreviewBtn"));
}

TEST_F(ModelExportDialogTest, KxfxExportPasswordAppendAndCaseNames)
{
  const std::string file = m_folder.File("cases.kxfx");
  // Held by pointer so that a later step can replace it with a freshly built dialog.
  auto dialog = std::make_unique<MqKxFxExportDialog>();
  Child<QCheckBox>(*dialog, "m_pExportPolygonModel")->setChecked(false);
  Child<QLineEdit>(*dialog, "m_pEditFileName")->setText(QString::fromStdString(file));
  Child<QLineEdit>(*dialog, "m_pEditCaseName")->setText(QStringLiteral("first"));
  // The line feed inside the HTML is deliberate input for the one-line check on the command
  // further down.
  Child<QTextEdit>(*dialog, "m_pDescription")->setHtml(QStringLiteral("<b>the</b>\nplates"));

  // Protection without a password: refused, not even the settings written.
  Child<QCheckBox>(*dialog, "m_pCheckPassword")->setChecked(true);
  std::string shown;
  EXPECT_EQ("", LoggedOk(*dialog, "OK", &shown));
  EXPECT_EQ("Empty string as password is not allowed. Please enter a password.", shown);
  // SetUp emptied the group, so the absence of this one key shows that WriteSettings was not
  // reached.
  EXPECT_FALSE(Settings()->contains(QStringLiteral("ExportKxFx/StartAnimOnOpen")));
  EXPECT_FALSE(std::filesystem::exists(file));

  Child<QLineEdit>(*dialog, "m_pEditPassword")->setText(QStringLiteral("s3cret"));
  const std::string log = LoggedOk(*dialog);
  EXPECT_EQ(QDialog::Accepted, dialog->result());
  // The description is logged as the HTML Qt generates, so the command is checked in two pieces,
  // one on each side of it.
  EXPECT_TRUE(Has(log, "export kxfx \"" + file + "\", \"first\", off, \"")) << log;
  EXPECT_TRUE(Has(log, "</html>\", off, \"\", 1, BIN, off, off, off, on, ")) << log;
  EXPECT_FALSE(Has(log, "s3cret"));
  // The rich text's line feeds are gone: the command is one line.
  EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
  ASSERT_TRUE(std::filesystem::exists(file));
  // The password is in memory only: the next dialog shows it and protection on.
  for (const QString& key : Settings()->allKeys())
    EXPECT_FALSE(Settings()->value(key).toString().contains(QStringLiteral("s3cret")))
        << key.toStdString();
  // The new dialog is built before the old one is destroyed, so the password must already have
  // been kept when OK was pressed.
  dialog = std::make_unique<MqKxFxExportDialog>();
  EXPECT_EQ("s3cret", Text(*dialog, "m_pEditPassword"));
  EXPECT_TRUE(Checked(*dialog, "m_pCheckPassword"));
  MqDocInfo info;
  // The password field is filled at this point, so the record is made while there is something it
  // could give away.
  EXPECT_TRUE(dialog->FillDocInfo(&info));
  std::string records;
  DumpDocInfo(info, records);
  EXPECT_FALSE(Has(records, "s3cret"));
  EXPECT_TRUE(Has(records,
                  "KxFx Export Dialog:|This dialog allows the user to\nexport (and "
                  "append) current scene to a KxFx file.\n|kxfxexportdlg"))
      << records;
  EXPECT_TRUE(Has(records, "|The password string|")) << records;

  // The case names through Info, with the right and a wrong password.
  Child<QLineEdit>(*dialog, "m_pEditFileName")->setText(QString::fromStdString(file));
  // Returns "title: text" of the box the Info button opens, or an empty string when none opens. It
  // reads `dialog` by reference, so it sees field changes made between calls.
  const auto info_text = [&]() {
    std::string text;
    apptest::AnswerModal(
        [&](QWidget* window) {
          auto* box = qobject_cast<QMessageBox*>(window);
          if (!box) return;
          text = box->windowTitle().toStdString() + ": " + box->text().toStdString();
          box->buttons().front()->click();
        },
        [&]() { Child<QPushButton>(*dialog, "m_pCaseInfo")->click(); });
    return text;
  };
  EXPECT_EQ("Existing cases: Existing case names : \n\nfirst\n", info_text());
  Child<QLineEdit>(*dialog, "m_pEditPassword")->setText(QStringLiteral("wrong"));
  EXPECT_EQ(
      "Existing cases: The file " + file + " is password protected, and the password is not valid.",
      info_text());
  Child<QLineEdit>(*dialog, "m_pEditFileName")->setText(QString::fromStdString(m_folder.File("x")));
  // The name "x" was never written to the folder; a file that is not there is reported as empty.
  EXPECT_EQ("Existing cases: The file is empty.", info_text());

  // Appending a case name the archive holds is refused; Cancel leaves the dialog open.
  Child<QLineEdit>(*dialog, "m_pEditFileName")->setText(QString::fromStdString(file));
  // The right password goes back in, because with the wrong one the case names could not be read
  // and the duplicate would not be found.
  Child<QLineEdit>(*dialog, "m_pEditPassword")->setText(QStringLiteral("s3cret"));
  Child<QLineEdit>(*dialog, "m_pEditCaseName")->setText(QStringLiteral("first"));
  // Kept to prove later that neither Cancel nor the refused append touches the archive.
  const std::string before = apptest::ReadBytes(file);
  EXPECT_EQ("", LoggedOk(*dialog, "Cancel", &shown));
  EXPECT_EQ("A file named '" + file +
                "' already exist.\nDo you want to append this case to existing file \nor "
                "overwrite (and delete existing file) ?",
            shown);
  int answered = 0;
  apptest::AnswerModal(
      [&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box) return;
        answered++;
        // Cancel as the default button means a stray Enter neither appends nor overwrites.
        EXPECT_EQ("Cancel", box->defaultButton()->text().toStdString());
        // sendEvent delivers the key at once, so its effect can be checked on the next lines.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
        box->close();
        EXPECT_TRUE(box->isVisible());  // neither Escape nor closing answers
        // Append is what leads on to the check for duplicate names, so it ends the question here.
        for (QAbstractButton* button : box->buttons())
          if (button->text() == QStringLiteral("Append")) button->click();
      },
      [&]() {
        // The duplicate's information box comes after the question: answer it too.
        QTimer poll;
        poll.setInterval(10);
        // The click below returns only after its boxes are closed, so the second box has to be
        // answered from a timer running in the nested event loop.
        QObject::connect(&poll, &QTimer::timeout, [&]() {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          // Acts only on the box about the case name; the question itself is left to the callback
          // above.
          if (!box || !box->text().startsWith(QStringLiteral("Case name"))) return;
          shown = box->text().toStdString();
          box->buttons().front()->click();
        });
        // Must be running before the click, which blocks. The timer is local and stops when the
        // function ends.
        poll.start();
        Child<QPushButton>(*dialog, "m_pBtnSave")->click();
      });
  // One question in all: the Escape key and the close attempt did not bring up another.
  EXPECT_EQ(1, answered);
  EXPECT_EQ("Case name is not unique within file. Please change case name.", shown);
  EXPECT_EQ(before, apptest::ReadBytes(file));
  EXPECT_EQ(QDialog::Rejected, dialog->result());

  // A new name appends; Overwrite passes append off although the file holds cases.
  Child<QLineEdit>(*dialog, "m_pEditCaseName")->setText(QStringLiteral("second"));
  // The switch after the case name is the append argument: on here, off for Overwrite below.
  EXPECT_TRUE(Has(LoggedOk(*dialog, "Append"), "\", \"second\", on, \""));
  // Switched off before the last export, so this OK also has to clear the password kept in memory;
  // the next dialog shows whether it did.
  Child<QCheckBox>(*dialog, "m_pCheckPassword")->setChecked(false);
  EXPECT_TRUE(Has(LoggedOk(*dialog, "Overwrite"), "\", \"second\", off, \""));
  // Without protection the next dialog shows no password and protection off.
  MqKxFxExportDialog next;
  EXPECT_EQ("", Text(next, "m_pEditPassword"));
  EXPECT_FALSE(Checked(next, "m_pCheckPassword"));
}

TEST_F(ModelExportDialogTest, KxfDocumentationRecord)
{
  MqKxFExportDialog dialog;
  MqDocInfo info;
  EXPECT_TRUE(dialog.FillDocInfo(&info));
  // The record points back to the dialog it describes, so the dialog must outlive any use of that
  // pointer.
  EXPECT_EQ(&dialog, info.GetData());
  EXPECT_EQ("kxfexportdlg", info.GetText().toStdString());
  EXPECT_EQ("KxF Export Dialog:", info.GetName().toStdString());
  // The sections are addressed by index below, so their order matters: the fifth, index 4, holds
  // the buttons, and its second entry is the one that closes the dialog.
  ASSERT_EQ(5, info.GetNumInfos());
  EXPECT_EQ(5, info.GetInfo(1).GetNumInfos());
  EXPECT_EQ(3, info.GetInfo(3).GetNumInfos());
  EXPECT_EQ("Buttons", info.GetInfo(4).GetName().toStdString());
  EXPECT_EQ("Close dialog.", info.GetInfo(4).GetInfo(1).GetDescription().toStdString());
}

}  // namespace
