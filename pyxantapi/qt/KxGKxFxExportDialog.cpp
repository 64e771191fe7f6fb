/*
 * Collects the options for a KxFx archive, suggests a case name and writes the case a view shows.
 * Changes of file name or password run SlotFileNameChanged, which looks into an existing archive
 * for the next free case number until the user edits the case name. The description edit and its
 * three format buttons update each other, with signals blocked in one direction to prevent a loop.
 * SlotExport copies the controls into the exporter's options and then runs Create, AddCase and
 * Close in that order.
 */
#include "KxGKxFxExportDialog.h"

#include <QEvent>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTextCharFormat>

#include "KxArray.h"
#include "KxFile.h"
#include "KxGExportDialogs_p.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxExport.h"
#include "KxQBusyGuard.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "KxXmlDocument.h"
#include "ui_KxGKxFxExportDialog_base.h"

namespace {
// Written into the archive's file information by the default export; derived dialogs
// name their application.
const char16_t kKxFxDefaultExportApplication[] = u"PyxantAPI";

// The next "Case N" after the numbered cases of an existing archive; "Case 1" when the
// file is no archive, cannot be read with the password or numbers no case.
KxString SuggestCaseName(const KxString& path, const KxString& password)
{
  // Staying at 0 covers every failure below, so the result is then "Case 1".
  int highest = 0;
  if (!path.IsBlank() && KxFxAccess::IsKxFxFile(path)) {
    KxFxAccess archive;
    KxXmlDocument main;
    // The steps depend on one another and stop at the first that fails: the password has to be set
    // before the main document is read, and the case names are asked for only after that. An empty
    // password skips SetPassword.
    if (archive.Open(path, 1) && (password.IsEmpty() || archive.SetPassword(password)) &&
        archive.ReadMainDocument(&main)) {
      KxStringArray names;
      archive.GetCaseNames(&names);
      for (int i = 0; i < names.GetCount(); i++) {
        const QStringList words =
            KxQToQString(names[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool number = false;
        // Only the second word counts, and it must be a whole number: "Case 7 rear" gives 7, while
        // "Case" and "Case 7a" give none. The first word is not checked, so "Run 4" counts as 4.
        const int n = words.size() > 1 ? words[1].toInt(&number) : 0;
        if (number && n > highest) highest = n;
      }
    }
    archive.Close();
  }
  // One above the highest number, so gaps are not filled: "Case 1" and "Case 3" lead to "Case 4".
  return KxString::Formatted(u"Case %d", highest + 1);
}
}  // namespace

KxGKxFxExportDialog_base::KxGKxFxExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pForm(new Ui::KxGKxFxExportDialog_base)
{
  // Creates the controls; the pointers copied below would be meaningless before it.
  m_pForm->setupUi(this);
  m_pGroupBoxFile = m_pForm->m_pGroupBoxFile;
  m_pEditFileName = m_pForm->m_pEditFileName;
  m_pBtnBrowse = m_pForm->m_pBtnBrowse;
  m_pCaseInfo = m_pForm->m_pCaseInfo;
  m_pGroupBoxSettings = m_pForm->m_pGroupBoxSettings;
  m_pExportPolygonModel = m_pForm->m_pExportPolygonModel;
  m_pCheckStartAnim = m_pForm->m_pCheckStartAnim;
  m_pExportVisiblePartsOnly = m_pForm->m_pExportVisiblePartsOnly;
  m_pExportFirstOrderNodes = m_pForm->m_pExportFirstOrderNodes;
  m_pExportAllSets = m_pForm->m_pExportAllSets;
  m_pSecurity = m_pForm->m_pSecurity;
  m_pCompressionLabel = m_pForm->m_pCompressionLabel;
  m_pCompressionLevel = m_pForm->m_pCompressionLevel;
  m_pCheckSignature = m_pForm->m_pCheckSignature;
  m_pCheckPassword = m_pForm->m_pCheckPassword;
  m_pPasswordLabel = m_pForm->m_pPasswordLabel;
  m_pEditPassword = m_pForm->m_pEditPassword;
  m_pCheckRelativeValues = m_pForm->m_pCheckRelativeValues;
  m_pGroupBoxPreview = m_pForm->m_pGroupBoxPreview;
  textLabel1 = m_pForm->textLabel1;
  m_pSavePreviewX = m_pForm->m_pSavePreviewX;
  textLabel3 = m_pForm->textLabel3;
  m_pSavePreviewY = m_pForm->m_pSavePreviewY;
  m_pSavePreviewBtn = m_pForm->m_pSavePreviewBtn;
  m_pButtonGroupFormat = m_pForm->m_pButtonGroupFormat;
  m_pRadioBinary = m_pForm->m_pRadioBinary;
  m_pRadioASCII = m_pForm->m_pRadioASCII;
  m_pGroupBoxCaseAndDescription = m_pForm->m_pGroupBoxCaseAndDescription;
  m_pNameLabel = m_pForm->m_pNameLabel;
  m_pEditCaseName = m_pForm->m_pEditCaseName;
  m_pGroupBoxDescription = m_pForm->m_pGroupBoxDescription;
  m_pDescription = m_pForm->m_pDescription;
  m_pButtonBold = m_pForm->m_pButtonBold;
  m_pButtonItalic = m_pForm->m_pButtonItalic;
  m_pButtonUnderline = m_pForm->m_pButtonUnderline;
  m_pBtnSave = m_pForm->m_pBtnSave;
  m_pBtnCancel = m_pForm->m_pBtnCancel;
  setObjectName(QString::fromLatin1(name ? name : "KxGKxFxExportDialog_base"));
  setModal(modal);
  // The texts have to be in place before the height and size hints below are taken, as these
  // depend on them.
  languageChange();
  // On a screen too low for the left column of groups, its last two go to the right one,
  // below the description, which gives up the height.
  if (minimumSizeHint().height() > KxQRoomOnScreen(this).height())
    for (QGroupBox* group : {m_pGroupBoxPreview, m_pButtonGroupFormat}) {
      // removeWidget only ends the old layout's hold on the group, which stays a child of the
      // dialog; addWidget then appends it, preview first and format second.
      m_pForm->KxGKxFxExportDialog_baseLayout->removeWidget(group);
      m_pForm->layoutCase->addWidget(group);
    }
  // The size the form was drawn at, larger where its controls need more (longer texts, a
  // larger font or style), within the screen.
  resize(KxQSizeWithinScreen(this, size().expandedTo(QSize(648, 570)).expandedTo(sizeHint())));
}

KxGKxFxExportDialog_base::~KxGKxFxExportDialog_base()
{
  // The controls themselves are destroyed by Qt as children of the dialog.
  delete m_pForm;
}

void KxGKxFxExportDialog_base::languageChange()
{
  m_pForm->retranslateUi(this);
}

// The connections come before the start values, so that setting the file name at the end already
// runs SlotFileNameChanged and brings up a case name.
KxGKxFxExportDialog::KxGKxFxExportDialog(QWidget* parent, const char* name, KxView* view,
                                         bool modal, Qt::WindowFlags flags)
    : KxGKxFxExportDialog_base(parent, name, modal, flags),
      m_pView(view),
      m_pExporter(new KxFxExport),
      m_sFileName(u"Pyxant.kxfx")
{
  connect(m_pBtnSave, &QPushButton::clicked, this, &KxGKxFxExportDialog::SlotExport);
  connect(m_pBtnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(m_pBtnBrowse, &QPushButton::clicked, this, &KxGKxFxExportDialog::SlotBrowse);
  // The casts give radio buttons and check boxes the common type that the list needs.
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_pRadioBinary),
                                  static_cast<QAbstractButton*>(m_pSavePreviewBtn),
                                  static_cast<QAbstractButton*>(m_pExportPolygonModel),
                                  static_cast<QAbstractButton*>(m_pCheckPassword)})
    connect(button, &QAbstractButton::toggled, this, &KxGKxFxExportDialog::SlotEnabledDisableItems);
  connect(m_pEditCaseName, &QLineEdit::textChanged, this,
          &KxGKxFxExportDialog::SlotCaseNameChanged);
  connect(m_pEditFileName, &QLineEdit::textChanged, this,
          &KxGKxFxExportDialog::SlotFileNameChanged);
  // Leaving the file name completes its extension.
  m_pEditFileName->installEventFilter(this);
  // The password shares the file name's slot, because the cases of an encrypted archive can be
  // read only once the right password is there.
  connect(m_pEditPassword, &QLineEdit::textChanged, this,
          &KxGKxFxExportDialog::SlotFileNameChanged);
  connect(m_pButtonBold, &QPushButton::toggled, m_pDescription,
          [this](bool on) { m_pDescription->setFontWeight(on ? QFont::Bold : QFont::Normal); });
  connect(m_pButtonItalic, &QPushButton::toggled, m_pDescription, &QTextEdit::setFontItalic);
  connect(m_pButtonUnderline, &QPushButton::toggled, m_pDescription, &QTextEdit::setFontUnderline);
  // The opposite direction of the three connections above: moving the cursor into differently
  // formatted text updates the buttons.
  connect(m_pDescription, &QTextEdit::currentCharFormatChanged, this,
          [this](const QTextCharFormat& format) { fontChanged(format.font()); });

  m_pCheckStartAnim->setChecked(false);
  m_pRadioBinary->setChecked(true);
  m_pExportPolygonModel->setChecked(false);
  m_pCheckPassword->setChecked(false);
  m_pEditPassword->setEchoMode(QLineEdit::Password);
  m_pExportAllSets->setChecked(m_pExporter->GetOptions().m_bExportAllSets);
  // setChecked on a button already in that state emits nothing, so the dependent controls get
  // their start state from this call.
  SlotEnabledDisableItems();
  m_pEditFileName->setText(KxQToQString(m_sFileName));
}

KxGKxFxExportDialog::~KxGKxFxExportDialog()
{
  // The exporter belongs to the dialog and lives as long as it does, so its options carry over
  // from one export to the next.
  delete m_pExporter;
}

bool KxGKxFxExportDialog::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_pEditFileName && event->type() == QEvent::FocusOut) SlotUpdateFileExtension();
  // The event is passed on in every case; swallowing FocusOut here would keep the edit from
  // handling its own loss of focus.
  return KxGKxFxExportDialog_base::eventFilter(watched, event);
}

void KxGKxFxExportDialog::ShowDefaultName()
{
  // Overwrites the text in the edit and, through textChanged, also refreshes the suggested case
  // name.
  KxGExportShowName(m_pEditFileName, m_sDirectory, m_sFileName);
}

void KxGKxFxExportDialog::SetFileName(const KxString& name)
{
  m_sFileName = name;
  ShowDefaultName();
}

void KxGKxFxExportDialog::SetDirectory(const KxString& directory)
{
  // Kept as given and put directly before the name, so it needs its closing separator: "/out/" and
  // "a.kxfx" show "/out/a.kxfx".
  m_sDirectory = directory;
  ShowDefaultName();
}

KxString KxGKxFxExportDialog::GetFileName() const
{
  return KxQToKxString(m_pEditFileName->text());
}

KxString KxGKxFxExportDialog::GetDirectory() const
{
  // Follows the text in the edit, which may differ from the folder given to SetDirectory.
  return KxGExportFolderPart(GetFileName());
}

void KxGKxFxExportDialog::SlotEnabledDisableItems()
{
  m_pSavePreviewX->setEnabled(m_pSavePreviewBtn->isChecked());
  m_pSavePreviewY->setEnabled(m_pSavePreviewBtn->isChecked());
  // The two options exclude each other: first-order nodes go with the polygon model, all sets with
  // the full export.
  m_pExportFirstOrderNodes->setEnabled(m_pExportPolygonModel->isChecked());
  m_pExportAllSets->setEnabled(!m_pExportPolygonModel->isChecked());
  m_pEditPassword->setEnabled(m_pCheckPassword->isChecked());
  // An unused password must not linger: SlotExport copies the edit's text whatever the check box
  // says, and the case name suggestion reads it too. Clearing a filled edit also triggers a new
  // suggestion.
  if (!m_pCheckPassword->isChecked()) m_pEditPassword->clear();
}

void KxGKxFxExportDialog::SlotCaseNameChanged()
{
  // Reached by typing or by any unblocked setText on the case name. From then on the user's name
  // is kept, and no code here resets the flag.
  m_bCaseNameEdited = true;
}

void KxGKxFxExportDialog::SlotFileNameChanged()
{
  if (m_bCaseNameEdited) return;
  // This opens the archive again for each change of the file name or password, since every
  // keystroke may make the path or the password match.
  const KxString suggestion =
      SuggestCaseName(GetFileName(), KxQToKxString(m_pEditPassword->text()));
  // Without the blocker the suggestion itself would count as an edit, and the name would stop
  // following the file after the first one.
  const QSignalBlocker blocker(m_pEditCaseName);
  m_pEditCaseName->setText(KxQToQString(suggestion));
}

// Any extension is replaced, not just a missing one: "a.zip" and "a" both become "a.kxfx". An
// empty edit stays empty instead of showing a bare extension.
void KxGKxFxExportDialog::SlotUpdateFileExtension()
{
  KxString name = GetFileName();
  if (name.IsEmpty()) return;
  KxFile::RemoveExtension(name);
  name += u".kxfx";
  m_pEditFileName->setText(KxQToQString(name));
}

void KxGKxFxExportDialog::SlotBrowse()
{
  // Setting the text in code causes no FocusOut, so the extension is completed here; after a
  // cancel nothing is touched.
  if (KxGExportBrowse(this, m_pEditFileName, m_sDirectory, QStringLiteral("KxFx Files (*.kxfx)")))
    SlotUpdateFileExtension();
}

void KxGKxFxExportDialog::fontChanged(const QFont& font)
{
  // The buttons follow the text under the cursor without writing the format back.
  const QSignalBlocker bold(m_pButtonBold), italic(m_pButtonItalic), underline(m_pButtonUnderline);
  // Every weight above normal shows as bold, so demi-bold text also presses the button.
  m_pButtonBold->setChecked(font.weight() > QFont::Normal);
  m_pButtonItalic->setChecked(font.italic());
  m_pButtonUnderline->setChecked(font.underline());
}

void KxGKxFxExportDialog::SlotExport()
{
  KxString fileName = GetFileName();
  if (fileName.IsBlank()) {
    QMessageBox::information(this, QStringLiteral("KxFx Export"),
                             QStringLiteral("A filename must be specified."));
    return;
  }
  // The extension may still be missing here, as the Enter key can trigger Save while the cursor is
  // in the file name and no FocusOut has come.
  if (KxFile::GetExtension(fileName).IsBlank()) fileName += u".kxfx";
  // A reference into the exporter: the assignments below take effect directly, without a call to
  // hand the options back.
  KxFxExportOptions& options = m_pExporter->GetOptions();
  options.m_bPolygonModel = m_pExportPolygonModel->isChecked();
  options.m_bFirstOrderNodesOnly = m_pExportFirstOrderNodes->isChecked();
  options.m_bExportAllSets = m_pExportAllSets->isChecked();
  options.m_bStartAnimation = m_pCheckStartAnim->isChecked();
  options.m_bVisiblePartsOnly = m_pExportVisiblePartsOnly->isChecked();
  options.m_bDigitalSignature = m_pCheckSignature->isChecked();
  options.m_bEncrypt = m_pCheckPassword->isChecked();
  // Empty whenever the password box is unchecked, because SlotEnabledDisableItems clears the edit.
  options.m_sPassword = KxQToKxString(m_pEditPassword->text());
  options.m_bRelativeValues = m_pCheckRelativeValues->isChecked();
  options.m_sCaseName = KxQToKxString(m_pEditCaseName->text());
  // Taken as HTML, since plain text would lose the bold, italic and underlined parts.
  options.m_sCaseDescription = KxQToKxString(m_pDescription->toHtml());
  options.m_sExportApplication = KxString(kKxFxDefaultExportApplication);
  // The format, compression and preview shown are the ones written.
  options.m_bAsciiData = m_pRadioASCII->isChecked();
  // The position in the list is the level itself, so reordering the form's entries would change
  // what is written.
  options.m_iCompressionLevel = m_pCompressionLevel->currentIndex();
  options.m_bSnapshot = m_pSavePreviewBtn->isChecked();
  options.m_iSnapshotWidth = KxQGetInt(m_pSavePreviewX, options.m_iSnapshotWidth);
  options.m_iSnapshotHeight = KxQGetInt(m_pSavePreviewY, options.m_iSnapshotHeight);
  // A failure ends the export before a case is added and before the animation is paused.
  if (!m_pExporter->Create(fileName)) {
    QMessageBox::critical(this, QStringLiteral("KxFx Export"),
                          QStringLiteral("Error exporting to KxFx file"));
    return;
  }
  // Starts as a failure; any negative result of AddCase is treated the same way below.
  int added = -1;
  {
    // The inner block ends the busy state and resumes the animation before the archive is closed
    // and a message can appear.
    KxQBusyGuard busy;
    const KxGAnimationPause pause(m_pView);
    added = m_pExporter->AddCase(m_pView, busy.GetProgress(), -1, true);
  }
  // The archive is finished at once, so that the file on disk is whole while the dialog
  // stays open and a failed write is reported here.
  const bool closed = m_pExporter->Close();
  if (added < 0 || !closed)
    QMessageBox::critical(this, QStringLiteral("KxFx Export"),
                          QStringLiteral("Error exporting to KxFx file"));
}
