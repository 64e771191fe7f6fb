/*
 * Gathers the KxFx export choices, stores them and issues the export command, either for a whole
 * file or to append a case to an existing archive. Construction applies defaults, then stored
 * settings, then the remembered password, and without one it clears the password box again. OK
 * passes a chain of checks that may each return with the dialog still open: password, path, append
 * or overwrite, then a free case name. Only after them is the password remembered and the command
 * called. The list of existing cases reads the archive through the same helper as the name check.
 */
#include "MqKxFxExportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "MqMainWindow.h"
#include "KxArray.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqDocInfo.h"
#include "MqGlobals.h"
#include "MqModelExportSupport.h"
#include "MqSettings.h"
#include "MqSettingsWidgets.h"

namespace {

// Reading and writing both build their keys here, as in "ExportKxFx/Signature", so that they meet
// in the same group.
KxString KxFxKey(const char16_t* name)
{
  return KxString(u"ExportKxFx/") + KxString(name);
}

// The rich text without what follows its closing tag, and without line feeds. Qt writes
// the tag in lower case, so it is found in any case.
QString KxFxDescription(QString html)
{
  const QString tag = QStringLiteral("</HTML>");
  // Text the user types cannot match early: toHtml() writes its angle brackets as entities.
  const int at = html.indexOf(tag, 0, Qt::CaseInsensitive);
  // Keeps the closing tag itself: found at 8 and 7 characters long, it puts the cut at 15. If it
  // is not found, the text stays whole.
  if (at >= 0) html.truncate(at + tag.size());
  html.remove(QLatin1Char('\n'));
  return html;
}

}  // namespace

// The local static is built on the first call and lives until the program ends. The reference lets
// SlotExport assign through it.
KxString& MqKxFxLastPassword()
{
  static KxString password;
  return password;
}

MqKxFxExportDialog::MqKxFxExportDialog(QWidget* parent, const char* name, KxView* view, bool modal,
                                       Qt::WindowFlags flags)
    : KxGKxFxExportDialog(parent, name, view, modal, flags)
{
  // The form may connect OK to accept(): OK only runs the export, which accepts once the
  // command was issued.
  disconnect(m_pBtnSave, &QPushButton::clicked, this, nullptr);
  connect(m_pBtnSave, &QPushButton::clicked, this, &MqKxFxExportDialog::SlotExport);
  connect(MqAddHelpShortcut(this), &QAction::triggered, this, &MqKxFxExportDialog::slotHelp);
  SetDefaults();
  ReadSettings();
  // Set after ReadSettings, which may have checked the password box from the stored choice. With
  // nothing remembered the box is cleared again, since OK would refuse a checked box with an empty
  // field.
  m_pEditPassword->setText(KxQToQString(MqKxFxLastPassword()));
  if (MqKxFxLastPassword().IsBlank()) m_pCheckPassword->setChecked(false);
  // Repeated because the password box may have changed since ReadSettings updated the enabled
  // states.
  SlotEnabledDisableItems();
  connect(m_pCaseInfo, &QPushButton::clicked, this, &MqKxFxExportDialog::ShowCaseNames);
}

MqKxFxExportDialog::~MqKxFxExportDialog() = default;

KxString MqKxFxExportDialog::GetHelpPage()
{
  // Built from the class name in the meta object, so renaming the class also changes the page
  // asked for.
  return KxString(u"dialog_") + KxString(staticMetaObject.className()) + KxString(u".html");
}

void MqKxFxExportDialog::slotHelp()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(GetHelpPage());
}

void MqKxFxExportDialog::SetDefaults()
{
  m_pExportPolygonModel->setChecked(true);
  m_pSavePreviewBtn->setChecked(true);
  // This is the row number in the list. The settings keep the same number and the command receives
  // it, so reordering the list changes the meaning of stored values.
  m_pCompressionLevel->setCurrentIndex(1);
  SetFileName(KxString(u"KxFxExport"));
  SetDirectory(KxString(u""));
  SlotEnabledDisableItems();
}

void MqKxFxExportDialog::ReadSettings()
{
  // Without settings the widgets keep their values, and the enabled states are still updated
  // below.
  if (MqSettings* settings = MqGetSettings()) {
    MqReadSettingCheck(*settings, KxFxKey(u"StartAnimOnOpen"), m_pCheckStartAnim);
    MqReadSettingCheck(*settings, KxFxKey(u"PolygonModelWithoutElementData"),
                       m_pExportPolygonModel);
    MqReadSettingCheck(*settings, KxFxKey(u"FirstOrderNodesOnly"), m_pExportFirstOrderNodes);
    MqReadSettingCheck(*settings, KxFxKey(u"VisblePartsOnly"), m_pExportVisiblePartsOnly);
    MqReadSettingCheck(*settings, KxFxKey(u"SavePreviewImage"), m_pSavePreviewBtn);
    MqReadSettingCheck(*settings, KxFxKey(u"Signature"), m_pCheckSignature);
    MqReadSettingCheck(*settings, KxFxKey(u"EncryptFile"), m_pCheckPassword);
    MqReadSettingPositiveInt(*settings, KxFxKey(u"PreviewImageWidth"), m_pSavePreviewX);
    MqReadSettingPositiveInt(*settings, KxFxKey(u"PreviewImageHeight"), m_pSavePreviewY);
    // Position 0 is binary and 1 is ASCII; the array in WriteSettings has to keep this order.
    QAbstractButton* const formats[] = {m_pRadioBinary, m_pRadioASCII};
    MqReadSettingButtonIndex(*settings, KxFxKey(u"Format"), formats, 2);
    MqReadSettingComboIndex(*settings, KxFxKey(u"CompressionLevel"), m_pCompressionLevel);
    MqReadSettingCheck(*settings, KxFxKey(u"RelativeValues"), m_pCheckRelativeValues);
  }
  SlotEnabledDisableItems();
}

void MqKxFxExportDialog::WriteSettings()
{
  if (MqSettings* settings = MqGetSettings()) {
    settings->WriteBool(KxFxKey(u"StartAnimOnOpen"), m_pCheckStartAnim->isChecked());
    settings->WriteBool(KxFxKey(u"PolygonModelWithoutElementData"),
                        m_pExportPolygonModel->isChecked());
    settings->WriteBool(KxFxKey(u"FirstOrderNodesOnly"), m_pExportFirstOrderNodes->isChecked());
    settings->WriteBool(KxFxKey(u"VisblePartsOnly"), m_pExportVisiblePartsOnly->isChecked());
    settings->WriteBool(KxFxKey(u"SavePreviewImage"), m_pSavePreviewBtn->isChecked());
    settings->WriteBool(KxFxKey(u"Signature"), m_pCheckSignature->isChecked());
    // Stores whether a password is wanted; the password text itself is not written.
    settings->WriteBool(KxFxKey(u"EncryptFile"), m_pCheckPassword->isChecked());
    MqWriteSettingLineEditInt(*settings, KxFxKey(u"PreviewImageWidth"), m_pSavePreviewX);
    MqWriteSettingLineEditInt(*settings, KxFxKey(u"PreviewImageHeight"), m_pSavePreviewY);
    QAbstractButton* const formats[] = {m_pRadioBinary, m_pRadioASCII};
    MqWriteSettingButtonIndex(*settings, KxFxKey(u"Format"), formats, 2);
    settings->WriteInt(KxFxKey(u"CompressionLevel"), m_pCompressionLevel->currentIndex());
    settings->WriteBool(KxFxKey(u"RelativeValues"), m_pCheckRelativeValues->isChecked());
  }
  // The rule gets both boxes after they were stored, and SlotExport reads them afterwards, so its
  // changes reach the command.
  CheckRemoteAnalysis();
}

void MqKxFxExportDialog::CheckRemoteAnalysis()
{
  MqApplyRemotePolygonRule(u"ExportKxFx/", m_pExportPolygonModel, m_pExportFirstOrderNodes);
}

void MqKxFxExportDialog::SlotExport()
{
  const QString password = m_pEditPassword->text();
  // Comes before WriteSettings, so a refused password stores nothing. A password of spaces only
  // counts as empty, while other passwords go on untrimmed.
  if (m_pCheckPassword->isChecked() && password.trimmed().isEmpty()) {
    QMessageBox::information(
        this, tr("KxFx Export Warning"),
        QStringLiteral("Empty string as password is not allowed. Please enter a password."),
        QMessageBox::Ok);
    return;
  }
  WriteSettings();
  const QString path = m_pEditFileName->text();
  // The choices are already stored when a blank path ends the export here.
  if (path.trimmed().isEmpty()) return;
  bool append = false;
  if (QFileInfo::exists(path)) {
    QMessageBox box(QMessageBox::Warning, tr("KxFx Export Warning"),
                    QStringLiteral("A file named '%1' already exist.\n").arg(path) +
                        QStringLiteral("Do you want to append this case to existing file \nor "
                                       "overwrite (and delete existing file) ?"),
                    QMessageBox::NoButton, this);
    // Action roles only: no button answers Escape or the window's close button.
    QPushButton* appendButton = box.addButton(QStringLiteral("Append"), QMessageBox::ActionRole);
    QPushButton* overwriteButton =
        box.addButton(QStringLiteral("Overwrite"), QMessageBox::ActionRole);
    QPushButton* cancelButton = box.addButton(QStringLiteral("Cancel"), QMessageBox::ActionRole);
    // Enter falls on Cancel, so a hasty key press touches no file.
    box.setDefaultButton(cancelButton);
    box.exec();
    // Cancel needs no test: whatever is neither Append nor Overwrite returns.
    if (box.clickedButton() == appendButton)
      append = true;
    else if (box.clickedButton() != overwriteButton)
      return;
  }
  const KxString caseName = KxQToKxString(m_pEditCaseName->text());
  // Only appending can clash with a case already in the archive. The names are compared only if
  // the reader reports Read.
  if (append) {
    KxStringArray names;
    if (MqReadArchiveCaseNames(KxQToKxString(path), KxQToKxString(password), &names) ==
        MqArchiveCases::Read) {
      for (int i = 0; i < names.GetCount(); i++) {
        // One equal name is enough to stop; the dialog stays open so that the name can be changed.
        if (names[i] != caseName) continue;
        QMessageBox::information(
            this, tr("KxFx Export Warning"),
            QStringLiteral("Case name is not unique within file. Please change case name."),
            QMessageBox::Ok);
        return;
      }
    }
  }
  const KxString description = KxQToKxString(KxFxDescription(m_pDescription->toHtml()));
  // Stands past every early return, so a cancelled or refused export leaves the earlier password
  // remembered.
  MqKxFxLastPassword() = KxQToKxString(password);
  // The command takes 1 for binary and 0 for ASCII, the reverse of the positions kept in the
  // settings.
  if (MqCommandHandler* handler = MqGetCommandHandler())
    handler->GetExportModule().ExportKxFx(
        KxQToKxString(path), caseName, append, description, m_pCheckSignature->isChecked(),
        KxQToKxString(password), m_pCompressionLevel->currentIndex(),
        m_pRadioBinary->isChecked() ? 1 : 0, m_pExportPolygonModel->isChecked(),
        m_pCheckStartAnim->isChecked(), m_pExportVisiblePartsOnly->isChecked(),
        m_pSavePreviewBtn->isChecked(), KxQGetInt(m_pSavePreviewX, 0),
        KxQGetInt(m_pSavePreviewY, 0), m_pExportFirstOrderNodes->isChecked(),
        m_pCheckRelativeValues->isChecked(), m_pExportAllSets->isChecked());
  accept();
}

// Shows what an append would meet. The file is read with the password as typed, whether or not the
// password box is checked.
void MqKxFxExportDialog::ShowCaseNames()
{
  const QString path = m_pEditFileName->text();
  KxStringArray names;
  const MqArchiveCases read =
      MqReadArchiveCaseNames(KxQToKxString(path), KxQToKxString(m_pEditPassword->text()), &names);
  QString list;
  // Names A and B give two lines; with no names, or blank ones only, the trimmed test below finds
  // the list empty.
  for (int i = 0; i < names.GetCount(); i++) list += KxQToQString(names[i]) + QLatin1Char('\n');
  QString message;
  // Tested first, because a file that this password does not open would otherwise be reported as
  // empty when it yields no names.
  if (read == MqArchiveCases::Unreadable)
    message = QStringLiteral("The file %1 is password protected, and the password is not valid.")
                  .arg(path);
  else if (list.trimmed().isEmpty())
    message = tr("The file is empty.");
  else
    message = QStringLiteral("Existing case names : \n\n") + list;
  QMessageBox::information(this, tr("Existing cases"), message, QMessageBox::Ok);
}

// Describes each group under the caption its widget shows, so a changed caption carries over by
// itself. The text area is named here, as a text edit carries no caption.
bool MqKxFxExportDialog::FillDocInfo(MqDocInfo* info)
{
  if (!info) return false;
  info->SetData(this);
  info->SetText(QStringLiteral("kxfxexportdlg"));
  info->SetName(tr("KxFx Export Dialog:"));
  info->SetDescription(
      tr("This dialog allows the user to\nexport (and append) current scene to a KxFx file.\n"));
  MqAddDocGroup(
      info, m_pGroupBoxFile->title(),
      {{m_pGroupBoxFile->title(), tr("Name of the file to be exported.")},
       {m_pCaseInfo->text(), tr("Displays a list of cases in the given KxFx export file.")}});
  MqAddDocGroup(
      info, m_pGroupBoxSettings->title(),
      {{m_pCheckStartAnim->text(), tr("Automatically start animation when the file is opened.")},
       {m_pExportPolygonModel->text(), MqPolygonModelDescription()},
       {m_pExportFirstOrderNodes->text(), MqFirstOrderNodesDescription()},
       {m_pExportVisiblePartsOnly->text(), tr("Ignore non visible parts.")}});
  MqAddDocGroup(
      info, m_pSecurity->title(),
      {{m_pCompressionLabel->text(),
        tr("KxFx ZIP archive compression level, 0 - No compression, 1 - fast compression, 6 - "
           "default, 9 - best compression. ")},
       {m_pCheckSignature->text(),
        tr("Store a digital signature in the KxFx archive used to secure archive integrity.")},
       {m_pCheckPassword->text(), tr("Protect KxFx archive using password.")},
       {m_pPasswordLabel->text(), tr("The password string")},
       {m_pCheckRelativeValues->text(),
        tr("If checked, all results will be normalized (scaled into 0..1) and the color legend "
           "will be modified accordingly. There will be no trace of the min/max values in the "
           ".kxfx file, but the 3D model will appear as usual")}});
  MqAddDocGroup(info, m_pGroupBoxPreview->title(),
                {{m_pSavePreviewBtn->text(), tr("Generate preview image of the model.")},
                 {textLabel1->text(), tr("Size of the preview image to be exported, in pixels.")}});
  MqAddDocGroup(info, m_pButtonGroupFormat->title(),
                {{m_pRadioBinary->text(), tr("Export binary format.")},
                 {m_pRadioASCII->text(), tr("Export ASCII (text) format.")}});
  MqAddDocGroup(info, m_pGroupBoxCaseAndDescription->title(),
                {{m_pNameLabel->text(), tr("Name of case to be exported")}});
  MqAddDocGroup(info, m_pGroupBoxDescription->title(),
                {{m_pButtonBold->text(), tr("Selected text formatted with bold.")},
                 {m_pButtonItalic->text(), tr("Selected text formatted with italic.")},
                 {m_pButtonUnderline->text(), tr("Selected text formatted with underline.")},
                 {tr("Text area"), tr("Description of the case to be exported. Basic formatting "
                                      "styles can be applied.")}});
  MqAddDocGroup(info, tr("Buttons"),
                {{m_pBtnSave->text(), tr("Export based on the given settings.")},
                 {m_pBtnCancel->text(), tr("Close dialog.")}});
  return true;
}
