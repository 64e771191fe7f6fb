/*
 * Shows the KxF export choices in the form, keeps them in the settings and turns OK into one KxF
 * export command. The form's widgets are the state: construction sets the defaults, lays stored
 * settings over them and then updates the enabled states. On OK the widgets are stored, the remote
 * polygon rule is applied to the boxes, an existing file is asked about, and only then are the
 * options read for the command. That order matters, since what the rule changes in the boxes has
 * to reach the command.
 */
#include "MqKxFExportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "MqMainWindow.h"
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

// KxFKey(u"Format") gives "ExportKxF/Format". CheckRemoteAnalysis passes the same group as a
// literal, so the two have to change together.
KxString KxFKey(const char16_t* name)
{
  return KxString(u"ExportKxF/") + KxString(name);
}

}  // namespace

MqKxFExportDialog::MqKxFExportDialog(QWidget* parent, const char* name, KxView* view, bool modal,
                                     Qt::WindowFlags flags)
    : KxGKxFExportDialog(parent, name, view, modal, flags)
{
  // The form may connect OK to accept(): OK only runs the export, which accepts once the
  // command was issued.
  disconnect(m_pBtnSave, &QPushButton::clicked, this, nullptr);
  // Has to follow the disconnect, which drops every clicked connection from the button to this
  // dialog and would take this one too.
  connect(m_pBtnSave, &QPushButton::clicked, this, &MqKxFExportDialog::SlotExport);
  connect(MqAddHelpShortcut(this), &QAction::triggered, this, &MqKxFExportDialog::slotHelp);
  // The KxF (1.x) writer has no polygon model layout: the choice is not offered, and OK
  // with the dialog's own defaults writes the file.
  m_pExportPolygonModel->setEnabled(false);
  m_pExportPolygonModel->setToolTip(
      tr("KxF (1.x) files have no polygon model layout; the KxFx export writes one."));
  // Defaults go first, because a key that is not stored leaves its widget as it stands.
  SetDefaults();
  ReadSettings();
  SlotEnabledDisableItems();
}

MqKxFExportDialog::~MqKxFExportDialog() = default;

KxString MqKxFExportDialog::GetHelpPage()
{
  return KxString(u"dialog_") + KxString(staticMetaObject.className()) + KxString(u".html");
}

void MqKxFExportDialog::slotHelp()
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(GetHelpPage());
}

// Sets three boxes, the file name and the folder; the format, the preview size and the other boxes
// keep what they had.
void MqKxFExportDialog::SetDefaults()
{
  m_pCompressFile->setChecked(true);
  m_pExportPolygonModel->setChecked(false);
  m_pSavePreviewBtn->setChecked(true);
  SetFileName(KxString(u"KxFExport"));
  SetDirectory(KxString(u""));
  SlotEnabledDisableItems();
}

void MqKxFExportDialog::ReadSettings()
{
  // The polygon key is written but not read back, so a stored value cannot check the box the
  // constructor disabled.
  if (MqSettings* settings = MqGetSettings()) {
    MqReadSettingCheck(*settings, KxFKey(u"StartAnimOnOpen"), m_pCheckStartAnim);
    MqReadSettingCheck(*settings, KxFKey(u"CompressDataBlocks"), m_pCompressFile);
    MqReadSettingCheck(*settings, KxFKey(u"FirstOrderNodesOnly"), m_pExportFirstOrderNodes);
    MqReadSettingCheck(*settings, KxFKey(u"VisblePartsOnly"), m_pExportVisiblePartsOnly);
    MqReadSettingCheck(*settings, KxFKey(u"SavePreviewImage"), m_pSavePreviewBtn);
    MqReadSettingPositiveInt(*settings, KxFKey(u"PreviewImageWidth"), m_pSavePreviewX);
    MqReadSettingPositiveInt(*settings, KxFKey(u"PreviewImageHeight"), m_pSavePreviewY);
    // The stored number is the position in this array: 0 binary, 1 ASCII, 2 Express. WriteSettings
    // lists the buttons in the same order, and a change to one alone would make stored settings
    // pick another format.
    QAbstractButton* const formats[] = {m_pRadioBinary, m_pRadioASCII, m_pRadioExpress};
    MqReadSettingButtonIndex(*settings, KxFKey(u"Format"), formats, 3);
  }
  SlotEnabledDisableItems();
}

void MqKxFExportDialog::WriteSettings()
{
  if (MqSettings* settings = MqGetSettings()) {
    settings->WriteBool(KxFKey(u"StartAnimOnOpen"), m_pCheckStartAnim->isChecked());
    settings->WriteBool(KxFKey(u"CompressDataBlocks"), m_pCompressFile->isChecked());
    settings->WriteBool(KxFKey(u"PolygonModelWithoutElementData"),
                        m_pExportPolygonModel->isChecked());
    settings->WriteBool(KxFKey(u"FirstOrderNodesOnly"), m_pExportFirstOrderNodes->isChecked());
    settings->WriteBool(KxFKey(u"VisblePartsOnly"), m_pExportVisiblePartsOnly->isChecked());
    settings->WriteBool(KxFKey(u"SavePreviewImage"), m_pSavePreviewBtn->isChecked());
    MqWriteSettingLineEditInt(*settings, KxFKey(u"PreviewImageWidth"), m_pSavePreviewX);
    MqWriteSettingLineEditInt(*settings, KxFKey(u"PreviewImageHeight"), m_pSavePreviewY);
    QAbstractButton* const formats[] = {m_pRadioBinary, m_pRadioASCII, m_pRadioExpress};
    MqWriteSettingButtonIndex(*settings, KxFKey(u"Format"), formats, 3);
  }
  // Stands outside the settings test, so the rule also applies when there are no settings, and
  // comes after the writes, so the boxes are stored as they stood before it.
  CheckRemoteAnalysis();
}

void MqKxFExportDialog::CheckRemoteAnalysis()
{
  MqApplyRemotePolygonRule(u"ExportKxF/", m_pExportPolygonModel, m_pExportFirstOrderNodes);
}

void MqKxFExportDialog::SlotExport()
{
  // Runs before the path and overwrite checks, so the choices are kept even when the export is
  // then called off.
  WriteSettings();
  const QString path = m_pEditFileName->text();
  // A blank name leaves the dialog open without a message. Trimming serves this test only; the
  // path goes on as typed.
  if (path.trimmed().isEmpty()) return;
  if (QFileInfo::exists(path)) {
    const QString text =
        QStringLiteral("A file named '%1' already exist.\n").arg(path) +
        QStringLiteral("If you continue it will be overwritten. Are you sure you want to do this?");
    // No is the preselected button, and any answer but Yes returns with the dialog still open.
    if (QMessageBox::warning(this, tr("KxF Export Warning"), text,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
      return;
  }
  // The command's format code, not the button index the settings keep.
  const int format = m_pRadioExpress->isChecked() ? 2 : m_pRadioBinary->isChecked() ? 1 : 0;
  // Stored position and command code differ: binary is stored as 0 and sent as 1, ASCII is stored
  // as 1 and sent as 0, Express is 2 in both.
  if (MqCommandHandler* handler = MqGetCommandHandler())
    handler->GetExportModule().ExportKxF(
        KxQToKxString(path), format, m_pCompressFile->isChecked(),
        m_pExportPolygonModel->isChecked(), m_pCheckStartAnim->isChecked(),
        m_pExportVisiblePartsOnly->isChecked(), m_pSavePreviewBtn->isChecked(),
        KxQGetInt(m_pSavePreviewX, 0), KxQGetInt(m_pSavePreviewY, 0),
        m_pExportFirstOrderNodes->isChecked(), m_pExportAllSets->isChecked());
  accept();
}

// Captions come from the widgets, so the help text follows the form's wording, but an option added
// to the form needs an entry here as well. A null `info` gives false.
bool MqKxFExportDialog::FillDocInfo(MqDocInfo* info)
{
  if (!info) return false;
  info->SetData(this);
  info->SetText(QStringLiteral("kxfexportdlg"));
  info->SetName(tr("KxF Export Dialog:"));
  info->SetDescription(tr("This dialog allows the user to\nexport current scene to a KxF file.\n"));
  MqAddDocGroup(info, m_pGroupBoxFile->title(),
                {{m_pGroupBoxFile->title(), tr("Name of the file to be exported.")}});
  MqAddDocGroup(
      info, m_pGroupBoxSettings->title(),
      {{m_pCheckStartAnim->text(), tr("Automatically start animation when the file is opened.")},
       {m_pCompressFile->text(),
        tr("Enable compression of the data blocks. This will make the file size smaller.")},
       {m_pExportPolygonModel->text(),
        tr("Not offered: KxF (1.x) files have no polygon model layout. The KxFx export "
           "writes a polygon model without element data.")},
       {m_pExportFirstOrderNodes->text(), MqFirstOrderNodesDescription()},
       {m_pExportVisiblePartsOnly->text(), tr("Ignore non visible parts.")}});
  MqAddDocGroup(info, m_pGroupBoxSettings_2->title(),
                {{m_pSavePreviewBtn->text(), tr("Generate preview image of the model.")},
                 {textLabel1->text(), tr("Size of the preview image to be exported, in pixels.")}});
  MqAddDocGroup(info, m_pButtonGroupFormat->title(),
                {{m_pRadioBinary->text(), tr("Export binary format.")},
                 {m_pRadioASCII->text(), tr("Export ASCII (text) format.")},
                 {m_pRadioExpress->text(),
                  tr("Export Tarvolk 3D Viewer compatible format. This format must be used to "
                     "make it possible to open the file in Tarvolk 3D Viewer or Tarvolk 3D "
                     "Plugin")}});
  MqAddDocGroup(info, tr("Buttons"),
                {{m_pBtnSave->text(), tr("Export based on the given settings.")},
                 {m_pBtnCancel->text(), tr("Close dialog.")}});
  return true;
}
