/*
 * Lets the user choose name, type and size for a picture of a view, and either writes it or just
 * hands the choices back. The type box and the extension in the name edit are kept in step: a
 * change of type goes through slotFormatChanged, which rewrites the extension. Both ways of
 * finishing get their path from GetFileName and end in Remember, which stores name and type in two
 * file-wide variables and closes the dialog. The next dialog constructed starts from these
 * variables.
 */
#include "KxGImageExportDialog.h"

#include <QMessageBox>
#include <QSignalBlocker>

#include "KxFile.h"
#include "KxQRGBImage.h"
#include "KxGExportDialogs_p.h"
#include "KxQString.h"
#include "KxQViewImage.h"
#include "KxView.h"
#include "ui_KxGImageExportDialog_base.h"

namespace {
// The choice of the last successful save or accept, for the rest of the run.
KxString g_imageExportLastFileName(u"Image");
KxString g_imageExportLastFormat(u"BMP");

// The folder part of a path with its separator; both separators count.
KxString FolderPart(const KxString& path)
{
  return KxFile::GetPath(path, true);
}

// The type doubles as the extension in lower case: "Image.png" with type "BMP" becomes
// "Image.bmp", and a bare "Image" gives the same.
void ReplaceOrAddExtension(KxString& path, const KxString& type)
{
  KxFile::RemoveExtension(path);
  path += u".";
  path += type.ToLower();
}
}  // namespace

KxGImageExportDialog_base::KxGImageExportDialog_base(QWidget* parent, const char* name, bool modal,
                                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pForm(new Ui::KxGImageExportDialog_base)
{
  // setupUi creates the controls, so it has to run before their pointers are copied from the form.
  m_pForm->setupUi(this);
  m_pGroupBoxFile = m_pForm->m_pGroupBoxFile;
  m_pEditFileName = m_pForm->m_pEditFileName;
  m_pBtnBrowse = m_pForm->m_pBtnBrowse;
  m_pGroupBoxResolution = m_pForm->m_pGroupBoxResolution;
  TextLabel2 = m_pForm->TextLabel2;
  m_pSBWidth = m_pForm->m_pSBWidth;
  TextLabel1 = m_pForm->TextLabel1;
  m_pSBHeight = m_pForm->m_pSBHeight;
  m_pCheckKeepAspectRatio = m_pForm->m_pCheckKeepAspectRatio;
  groupBox3 = m_pForm->groupBox3;
  m_pComboType = m_pForm->m_pComboType;
  m_pBtnSave = m_pForm->m_pBtnSave;
  m_pBtnCancel = m_pForm->m_pBtnCancel;
  setObjectName(QString::fromLatin1(name ? name : "KxGImageExportDialog_base"));
  setModal(modal);
  // A virtual call inside a constructor reaches this class's version, not an override in a derived
  // dialog.
  languageChange();
  resize(size().expandedTo(QSize(336, 219)));
}

KxGImageExportDialog_base::~KxGImageExportDialog_base()
{
  // Frees only the struct of pointers; the controls are children of the dialog and go with it.
  delete m_pForm;
}

void KxGImageExportDialog_base::languageChange()
{
  m_pForm->retranslateUi(this);
}

// The controls are filled before any signal is connected, so the start values trigger no slot. For
// that reason the state of the Save button is set by a direct call.
KxGImageExportDialog::KxGImageExportDialog(KxView* view, bool acceptMode, QWidget* parent)
    : KxGImageExportDialog_base(parent, "KxGImageExportDialog", true,
                                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_pView(view)
{
  KxQGetImageOutputFormats(m_aTypes);
  m_dAspectRatio = KxGInitResolution(m_pSBWidth, m_pSBHeight, m_pView);
  for (int i = 0; i < m_aTypes.GetCount(); i++) m_pComboType->addItem(KxQToQString(m_aTypes[i]));
  KxString name = g_imageExportLastFileName;
  // The name needs its text in the edit before SelectType runs, because that call rewrites the
  // extension there.
  ReplaceOrAddExtension(name, g_imageExportLastFormat);
  m_pEditFileName->setText(KxQToQString(name));
  SelectType(g_imageExportLastFormat);
  slotEnableDisableControls();

  // The mode decides only which slot the Save button runs; everything else is common to both.
  if (acceptMode)
    connect(m_pBtnSave, &QPushButton::clicked, this, &KxGImageExportDialog::slotAccept);
  else
    connect(m_pBtnSave, &QPushButton::clicked, this, &KxGImageExportDialog::slotSave);
  connect(m_pBtnBrowse, &QPushButton::clicked, this, &KxGImageExportDialog::slotBrowse);
  connect(m_pBtnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(m_pComboType, QOverload<int>::of(&QComboBox::activated), this,
          &KxGImageExportDialog::slotFormatChanged);
  connect(m_pEditFileName, &QLineEdit::textChanged, this,
          &KxGImageExportDialog::slotEnableDisableControls);
  connect(m_pSBWidth, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &KxGImageExportDialog::slotWidthChanged);
  connect(m_pSBHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &KxGImageExportDialog::slotHeightChanged);
}

KxGImageExportDialog::~KxGImageExportDialog() = default;

void KxGImageExportDialog::SetImageSize(int width, int height)
{
  m_pSBWidth->setValue(width);
  m_pSBHeight->setValue(height);
}

std::pair<int, int> KxGImageExportDialog::GetImageSize() const
{
  return {m_pSBWidth->value(), m_pSBHeight->value()};
}

KxString KxGImageExportDialog::GetFormat() const
{
  return KxQToKxString(m_pComboType->currentText().toUpper());
}

void KxGImageExportDialog::SetLastFileName(const KxString& name)
{
  g_imageExportLastFileName = name;
}

const KxString& KxGImageExportDialog::GetLastFileName()
{
  return g_imageExportLastFileName;
}

const KxString& KxGImageExportDialog::GetLastFormat()
{
  return g_imageExportLastFormat;
}

// A type that is not in the list leaves the selection as it was, and the name then gets the
// extension of the type still selected.
void KxGImageExportDialog::SelectType(const KxString& type)
{
  const int at = m_aTypes.Find(type, 0, false);
  if (at >= 0) {
    const QSignalBlocker blocker(m_pComboType);
    m_pComboType->setCurrentIndex(at);
  }
  // The activated signal comes from user choices only, so setting the index in code has to be
  // followed by this call.
  slotFormatChanged();
}

KxString KxGImageExportDialog::GetStartPath() const
{
  const KxString text = KxQToKxString(m_pEditFileName->text()).Trimmed();
  KxString folder = FolderPart(text).Trimmed();
  // A folder typed by the user wins over the default: with default "/tmp/", "a.png" gives
  // "/tmp/a.png", while "/x/a.png" stays as typed.
  if (folder.IsBlank()) folder = FolderPart(m_sDirectory);
  return (folder + KxFile::GetFileName(text, true)).Trimmed();
}

KxString KxGImageExportDialog::GetFileName(bool showMessage) const
{
  const KxString text = KxQToKxString(m_pEditFileName->text()).Trimmed();
  // The name part is tested rather than the whole text, so a folder alone, such as "/tmp/", counts
  // as no name.
  if (KxFile::GetFileName(text, true).IsBlank()) {
    if (showMessage)
      QMessageBox::information(const_cast<KxGImageExportDialog*>(this),
                               QStringLiteral("Image Export"),
                               QStringLiteral("A filename must be specified."));
    return KxString();
  }
  KxString path = GetStartPath();
  // An extension already typed is kept. With "/tmp/" as default and type PNG, "pic" becomes
  // "/tmp/pic.png".
  if (KxFile::GetExtension(path).IsBlank()) {
    path += u".";
    path += GetFormat().ToLower();
  }
  return path;
}

// Expects a finished, non-empty path. It stores the choices before accept closes the dialog, so
// the caller can read them through the static getters.
void KxGImageExportDialog::Remember(const KxString& path)
{
  g_imageExportLastFileName = path;
  g_imageExportLastFormat = GetFormat();
  accept();
}

void KxGImageExportDialog::slotSave()
{
  const KxString path = GetFileName(true);
  if (path.IsEmpty()) return;
  const std::pair<int, int> size = GetImageSize();
  const int pixels[2] = {size.first, size.second};
  KxString error;
  // On failure the dialog stays open with its entries, and the remembered choices do not change.
  if (!KxQSaveViewImage(path, GetFormat(), m_pView, pixels, &error)) {
    QMessageBox::critical(this, QStringLiteral("Image Export"), KxQToQString(error));
    return;
  }
  Remember(path);
}

void KxGImageExportDialog::slotAccept()
{
  const KxString path = GetFileName(true);
  if (!path.IsEmpty()) Remember(path);
}

void KxGImageExportDialog::slotBrowse()
{
  KxString chosen, type;
  if (!KxQGetImageSaveFileName(chosen, type, GetFormat(), GetStartPath(), this)) return;
  // The platform's separator stays as chosen: a backslash would be part of a file name.
  ReplaceOrAddExtension(chosen, type);
  m_pEditFileName->setText(KxQToQString(chosen));
  // Selecting the type also runs slotFormatChanged, so the name ends with the extension of the
  // type selected in the box.
  SelectType(type);
}

void KxGImageExportDialog::slotFormatChanged()
{
  KxString name = KxQToKxString(m_pEditFileName->text());
  // A blank name is left alone, as it would otherwise turn into an extension without a name.
  if (name.IsBlank()) return;
  ReplaceOrAddExtension(name, GetFormat());
  m_pEditFileName->setText(KxQToQString(name));
}

void KxGImageExportDialog::slotEnableDisableControls()
{
  m_pBtnSave->setEnabled(!m_pEditFileName->text().trimmed().isEmpty());
}

void KxGImageExportDialog::slotWidthChanged(int)
{
  // The box that changed goes first and the follower second; the flag tells which of them is the
  // width.
  KxGFollowResolution(m_pSBWidth, m_pSBHeight, true, m_pCheckKeepAspectRatio->isChecked(),
                      m_dAspectRatio);
}

void KxGImageExportDialog::slotHeightChanged(int)
{
  KxGFollowResolution(m_pSBHeight, m_pSBWidth, false, m_pCheckKeepAspectRatio->isChecked(),
                      m_dAspectRatio);
}
