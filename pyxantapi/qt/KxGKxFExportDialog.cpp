/*
 * Collects the export choices for a KxF file and hands them to one of two writers the dialog owns.
 * The constructor takes start values for some controls from the writers, and
 * SlotEnabledDisableItems keeps dependent controls in step with the check boxes and radio buttons.
 * SlotExport picks the writer, copies every choice into it and runs the export with the view's
 * animation paused. The dialog stays open afterwards, so several files can be written in a row.
 */
#include "KxGKxFExportDialog.h"

#include <QMessageBox>

#include "KxFExport.h"
#include "KxFile.h"
#include "KxGExportDialogs_p.h"
#include "KxQBusyGuard.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "ui_KxGKxFExportDialog_base.h"

KxGKxFExportDialog_base::KxGKxFExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                 Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pForm(new Ui::KxGKxFExportDialog_base)
{
  // The control pointers below are valid only after setupUi has created the controls.
  m_pForm->setupUi(this);
  m_pGroupBoxFile = m_pForm->m_pGroupBoxFile;
  m_pEditFileName = m_pForm->m_pEditFileName;
  m_pBtnBrowse = m_pForm->m_pBtnBrowse;
  m_pGroupBoxSettings = m_pForm->m_pGroupBoxSettings;
  m_pCheckStartAnim = m_pForm->m_pCheckStartAnim;
  m_pCompressFile = m_pForm->m_pCompressFile;
  m_pExportVisiblePartsOnly = m_pForm->m_pExportVisiblePartsOnly;
  m_pExportPolygonModel = m_pForm->m_pExportPolygonModel;
  m_pExportFirstOrderNodes = m_pForm->m_pExportFirstOrderNodes;
  m_pExportAllSets = m_pForm->m_pExportAllSets;
  m_pGroupBoxSettings_2 = m_pForm->m_pGroupBoxSettings_2;
  m_pSavePreviewBtn = m_pForm->m_pSavePreviewBtn;
  textLabel1 = m_pForm->textLabel1;
  m_pSavePreviewX = m_pForm->m_pSavePreviewX;
  textLabel3 = m_pForm->textLabel3;
  m_pSavePreviewY = m_pForm->m_pSavePreviewY;
  textLabel2 = m_pForm->textLabel2;
  m_pButtonGroupFormat = m_pForm->m_pButtonGroupFormat;
  m_pRadioBinary = m_pForm->m_pRadioBinary;
  m_pRadioASCII = m_pForm->m_pRadioASCII;
  m_pRadioExpress = m_pForm->m_pRadioExpress;
  m_pBtnSave = m_pForm->m_pBtnSave;
  m_pBtnCancel = m_pForm->m_pBtnCancel;
  setObjectName(QString::fromLatin1(name ? name : "KxGKxFExportDialog_base"));
  setModal(modal);
  // The texts are set before the size is worked out, because sizeHint depends on their length.
  languageChange();
  // The size the form was drawn at, larger where its controls need more (longer texts, a
  // larger font or style), within the screen.
  resize(KxQSizeWithinScreen(this, size().expandedTo(QSize(330, 458)).expandedTo(sizeHint())));
}

KxGKxFExportDialog_base::~KxGKxFExportDialog_base()
{
  // Only the form's struct is deleted here; Qt destroys the controls as children of the dialog.
  delete m_pForm;
}

void KxGKxFExportDialog_base::languageChange()
{
  m_pForm->retranslateUi(this);
}

KxGKxFExportDialog::KxGKxFExportDialog(QWidget* parent, const char* name, KxView* view, bool modal,
                                       Qt::WindowFlags flags)
    : KxGKxFExportDialog_base(parent, name, modal, flags),
      m_pView(view),
      m_pKxFExport(new KxFExport),
      m_pExpressExport(new KxFExKxFExport),
      m_sFileName(u"Pyxant.kxf")
{
  connect(m_pBtnSave, &QPushButton::clicked, this, &KxGKxFExportDialog::SlotExport);
  connect(m_pBtnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(m_pBtnBrowse, &QPushButton::clicked, this, &KxGKxFExportDialog::SlotBrowse);
  // The casts give the list one element type, which the loop needs to go over both radio buttons
  // and check boxes.
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_pRadioBinary),
                                  static_cast<QAbstractButton*>(m_pRadioExpress),
                                  static_cast<QAbstractButton*>(m_pSavePreviewBtn),
                                  static_cast<QAbstractButton*>(m_pExportPolygonModel)})
    connect(button, &QAbstractButton::toggled, this, &KxGKxFExportDialog::SlotEnabledDisableItems);

  m_pExpressExport->SetVendorCode(KX_LIBRARY_EXPRESS_VENDOR_CODE);
  m_pCheckStartAnim->setChecked(false);
  m_pRadioBinary->setChecked(false);
  m_pRadioExpress->setChecked(true);
  m_pExportPolygonModel->setChecked(false);
  // The preview boxes start from the Express writer's values, matching the format selected at the
  // start, but SlotExport passes them to whichever writer is used.
  m_pSavePreviewBtn->setChecked(m_pExpressExport->GetPreviewImage());
  KxQSetInt(m_pSavePreviewX, m_pExpressExport->GetPreviewWidth());
  KxQSetInt(m_pSavePreviewY, m_pExpressExport->GetPreviewHeight());
  m_pExportAllSets->setChecked(m_pKxFExport->GetExportAllSets());
  // setChecked emits toggled only when the state really changes, so the start state of the
  // dependent controls is set by this direct call.
  SlotEnabledDisableItems();
  m_pEditFileName->setText(KxQToQString(m_sFileName));
}

KxGKxFExportDialog::~KxGKxFExportDialog()
{
  // The pointers returned by GetKxFExport and GetExpressExport end here, so callers must not keep
  // them longer than the dialog.
  delete m_pExpressExport;
  delete m_pKxFExport;
}

// Replaces whatever the edit holds, including a name the user has typed. With folder "/out/" and
// name "a.kxf" it shows "/out/a.kxf".
void KxGKxFExportDialog::ShowDefaultName()
{
  KxGExportShowName(m_pEditFileName, m_sDirectory, m_sFileName);
}

// Name and directory can be set in either order, since each call rebuilds the text from both
// members.
void KxGKxFExportDialog::SetFileName(const KxString& name)
{
  m_sFileName = name;
  ShowDefaultName();
}

void KxGKxFExportDialog::SetDirectory(const KxString& directory)
{
  m_sDirectory = directory;
  ShowDefaultName();
}

KxString KxGKxFExportDialog::GetDirectory() const
{
  // Taken from the edit and not from m_sDirectory, so it follows a folder the user typed or
  // browsed to.
  return KxGExportFolderPart(KxQToKxString(m_pEditFileName->text()));
}

void KxGKxFExportDialog::SlotBrowse()
{
  // The answer can be ignored: a cancelled dialog leaves the edit unchanged, and SlotExport adds a
  // missing extension.
  KxGExportBrowse(this, m_pEditFileName, m_sDirectory, QStringLiteral("KxF Files (*.kxf)"));
}

// First-order nodes apply to the polygon model and the sets to the full export, so exactly one of
// these two boxes is enabled. Disabling does not clear a check mark; SlotExport still passes it
// on.
void KxGKxFExportDialog::SlotEnabledDisableItems()
{
  m_pGroupBoxSettings->setEnabled(m_pRadioBinary->isChecked() || m_pRadioExpress->isChecked());
  m_pSavePreviewX->setEnabled(m_pSavePreviewBtn->isChecked());
  m_pSavePreviewY->setEnabled(m_pSavePreviewBtn->isChecked());
  m_pExportFirstOrderNodes->setEnabled(m_pExportPolygonModel->isChecked());
  m_pExportAllSets->setEnabled(!m_pExportPolygonModel->isChecked());
}

void KxGKxFExportDialog::SlotExport()
{
  KxString fileName = KxQToKxString(m_pEditFileName->text());
  if (fileName.IsBlank()) {
    QMessageBox::information(this, QStringLiteral("KxF Export"),
                             QStringLiteral("A filename must be specified."));
    return;
  }
  // Only a name without an extension is completed: "model" becomes "model.kxf", while "model.dat"
  // is written under that name.
  if (KxFile::GetExtension(fileName).IsBlank()) fileName += u".kxf";
  // Both writers are driven through the base type, so the settings below are written once for all
  // formats.
  KxFExport* writer = m_pRadioExpress->isChecked() ? m_pExpressExport : m_pKxFExport;
  writer->SetFileName(fileName);
  writer->SetStartAnimation(m_pCheckStartAnim->isChecked());
  // True for the Express choice as well, which is a variant of the binary format.
  writer->SetBinary(!m_pRadioASCII->isChecked());
  writer->SetCompress(m_pCompressFile->isChecked());
  writer->SetVisiblePartsOnly(m_pExportVisiblePartsOnly->isChecked());
  writer->SetFirstOrderNodesOnly(m_pExportFirstOrderNodes->isChecked());
  writer->SetExportAllSets(m_pExportAllSets->isChecked());
  writer->SetPreviewImage(m_pSavePreviewBtn->isChecked());
  writer->SetPreviewWidth(KxQGetInt(m_pSavePreviewX, writer->GetPreviewWidth()));
  writer->SetPreviewHeight(KxQGetInt(m_pSavePreviewY, writer->GetPreviewHeight()));

  KxQBusyGuard busy;
  // The destructor puts the animation back on every way out of this method, whether the export
  // succeeded or not.
  const KxGAnimationPause pause(m_pView);
  if (m_pExportPolygonModel->isChecked()) {
    if (!writer->ExportPolygonModel(m_pView, busy.GetProgress()))
      QMessageBox::critical(this, QStringLiteral("KxF Export"),
                            QStringLiteral("Error exporting polygon model to KxF file"));
  } else if (!writer->Export(m_pView, busy.GetProgress())) {
    // A warning is looked at only after a successful export, so the user gets at most one message.
    QMessageBox::critical(this, QStringLiteral("KxF Export"),
                          QStringLiteral("Error exporting to KxF file"));
  } else if (!writer->GetWarning().IsEmpty()) {
    // Written without the results that could not be read: they are named.
    QMessageBox::warning(this, QStringLiteral("KxF Export"), KxQToQString(writer->GetWarning()));
  }
}
