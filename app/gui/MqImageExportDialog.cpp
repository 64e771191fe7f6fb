/*
 * Runs the dialog that asks for an image's file name, format, size and colours. The constructor
 * fills the widgets from the stored settings and connects them last; the slots then keep widgets,
 * the two colour members and m_resolution in step. Export stores the choices and accepts, and the
 * caller reads them through the getters; no image is written here. Code that changes a button from
 * the program calls the follow-up step itself, because Qt's clicked signal comes from clicks and
 * not from setChecked().
 */
#include "MqImageExportDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "KxFile.h"
#include "KxQString.h"
#include "KxString.h"
#include "MqGlobals.h"
#include "MqSettings.h"

namespace {

// Gives the fallback when there are no settings or the read fails. The second assignment drops
// whatever a failed read may have left in color.
QColor ImageDialogReadColor(const char16_t* key, const QColor& fallback)
{
  QColor color = fallback;
  MqSettings* settings = MqGetSettings();
  if (settings && !settings->ReadColorToQColor(KxString(key), color)) color = fallback;
  return color;
}

// Stores red, green and blue as bytes; alpha is not kept. Without settings it does nothing, so
// callers need no check of their own.
void ImageDialogWriteColor(const char16_t* key, const QColor& color)
{
  if (MqSettings* settings = MqGetSettings()) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(color.red()),
                                  static_cast<unsigned char>(color.green()),
                                  static_cast<unsigned char>(color.blue())};
    settings->WriteColor(KxString(key), rgb);
  }
}

void ImageDialogToRGB(const QColor& color, unsigned char rgb[3])
{
  rgb[0] = static_cast<unsigned char>(color.red());
  rgb[1] = static_cast<unsigned char>(color.green());
  rgb[2] = static_cast<unsigned char>(color.blue());
}

}  // namespace

// The base class comes first in construction, so its widgets can be handed to m_resolution here.
MqImageExportDialog::MqImageExportDialog(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqImageExportDialog_base(parent, name, modal, flags),
      m_resolution(m_pWidthSpinBox, m_pHeightSpinBox, m_pKeepAspectRatioCheckBox,
                   m_pResetResolutionBtn)
{
  // The formats Qt can write, upper case; the preferred one first chosen.
  for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
    const QString upper = QString::fromLatin1(format).toUpper();
    // The search runs on the upper-case name, so spellings that differ only in case give one
    // entry.
    if (m_pImageFormatComboBox->findText(upper) < 0) m_pImageFormatComboBox->addItem(upper);
  }
  MqSettings* settings = MqGetSettings();
  QString preferred = QStringLiteral("PNG");
  KxString stored;
  // PNG stays preferred when nothing is stored or the stored text is blank.
  if (settings && settings->ReadString(KxString(u"Preferences/ImageFileFormat"), stored) &&
      !stored.IsBlank())
    preferred = KxQToQString(stored).toUpper();
  const int index = m_pImageFormatComboBox->findText(preferred);
  // findText() gives -1 for a stored format that this Qt cannot write; the box then keeps its
  // current entry.
  if (index >= 0) m_pImageFormatComboBox->setCurrentIndex(index);
  m_background = ImageDialogReadColor(u"ExportImage/BackgroundColor", Qt::white);
  m_annotation = ImageDialogReadColor(u"ExportImage/AnnotationColor", Qt::black);
  bool useDefault = true;
  if (settings && !settings->ReadBool(KxString(u"ExportImage/UseDefaultColors"), &useDefault))
    useDefault = true;
  m_pUseDefaultColorsCheckBox->setChecked(useDefault);
  ShowColor(m_pBgrColorBtn, m_background);
  ShowColor(m_pAnnoColorBtn, m_annotation);
  // setChecked() does not emit clicked, so the colour buttons get their enabled state from this
  // direct call.
  slotUseDefaultColorsChanged();
  // A spin box raises a smaller value to its minimum, which keeps width and height from being 0.
  m_pWidthSpinBox->setMinimum(1);
  m_pHeightSpinBox->setMinimum(1);
  m_pKeepAspectRatioCheckBox->setChecked(true);
  ApplyViewSize();

  connect(m_pBrowseBtn, &QPushButton::clicked, this, &MqImageExportDialog::slotBrowse);
  connect(m_pWidthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqImageExportDialog::slotWidthChanged);
  connect(m_pHeightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqImageExportDialog::slotHeightChanged);
  connect(m_pKeepAspectRatioCheckBox, &QCheckBox::clicked, this,
          &MqImageExportDialog::slotKeepAspectRatio);
  connect(m_pLockSizeCheckBox, &QCheckBox::toggled, this, &MqImageExportDialog::slotLockSize);
  connect(m_pResetResolutionBtn, &QPushButton::clicked, this,
          &MqImageExportDialog::slotResetResolution);
  connect(m_pBgrColorBtn, &QPushButton::clicked, this,
          &MqImageExportDialog::slotBgrColorBtnClicked);
  connect(m_pAnnoColorBtn, &QPushButton::clicked, this,
          &MqImageExportDialog::slotAnnoColorBtnClicked);
  connect(m_pUseDefaultColorsCheckBox, &QCheckBox::clicked, this,
          &MqImageExportDialog::slotUseDefaultColorsChanged);
  // textActivated comes from the user's choice, so setting the index above does not touch the file
  // name.
  connect(m_pImageFormatComboBox, &QComboBox::textActivated, this,
          &MqImageExportDialog::slotImageFormatChanged);
  connect(m_pActiveViewportRadioBtn, &QRadioButton::clicked, this,
          [this]() { slotViewportsSelectionChanged(0); });
  connect(m_pAllViewportsRadioBtn, &QRadioButton::clicked, this,
          [this]() { slotViewportsSelectionChanged(1); });
  connect(m_pExportBtn, &QPushButton::clicked, this, &MqImageExportDialog::slotExport);
  connect(m_pCancelBtn, &QPushButton::clicked, this, &MqImageExportDialog::slotCancel);
}

MqImageExportDialog::~MqImageExportDialog() = default;

// When all views are not allowed, the choice falls back to the active view. Allowing them again
// enables the button but does not bring the earlier choice back.
void MqImageExportDialog::SetAllViewsAllowed(bool allowed)
{
  m_pAllViewportsRadioBtn->setEnabled(allowed);
  if (!allowed) m_pActiveViewportRadioBtn->setChecked(true);
  ApplyViewSize();
}

// Swaps the folder and keeps the name: "/a/plot.png" with "/b" becomes "/b/plot.png". An empty
// folder leaves the bare name.
void MqImageExportDialog::SetDirectory(const QString& folder)
{
  const QString name = QFileInfo(m_pFilenameLineEdit->text()).fileName();
  QString base = folder;
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  m_pFilenameLineEdit->setText(base + name);
}

// Pass the name without an extension, since the format's is appended: "plot" with PNG gives
// "plot.png".
void MqImageExportDialog::SetFileName(const QString& name)
{
  const QString folder = QFileInfo(m_pFilenameLineEdit->text()).path();
  const QString file = name + QLatin1Char('.') + GetFormat().toLower();
  // QFileInfo gives "." as the path of a bare name; the test for a slash keeps "./" out of the
  // field.
  m_pFilenameLineEdit->setText(m_pFilenameLineEdit->text().contains(QLatin1Char('/'))
                                   ? folder + QLatin1Char('/') + file
                                   : file);
}

// Each array holds width, then height. The sizes must reach m_resolution before ApplyViewSize()
// runs.
void MqImageExportDialog::SetViewSizes(const int active[2], const int all[2])
{
  m_resolution.SetViewSizes(active, all);
  ApplyViewSize();
}

// A name of blanks alone becomes empty, which slotExport() refuses.
QString MqImageExportDialog::GetFileName() const
{
  return m_pFilenameLineEdit->text().trimmed();
}

QString MqImageExportDialog::GetFormat() const
{
  return m_pImageFormatComboBox->currentText().toUpper();
}

void MqImageExportDialog::GetImageSize(int size[2]) const
{
  size[0] = m_pWidthSpinBox->value();
  size[1] = m_pHeightSpinBox->value();
}

// Gives the dialog's own colour even while the default colours are chosen, so callers ask
// UseDefaultColors() first; the same holds for the background.
void MqImageExportDialog::GetAnnotationColor(unsigned char rgb[3]) const
{
  ImageDialogToRGB(m_annotation, rgb);
}

void MqImageExportDialog::GetBackgroundColor(unsigned char rgb[3]) const
{
  ImageDialogToRGB(m_background, rgb);
}

// A disabled button does not count, even if it is still checked.
bool MqImageExportDialog::IsAllViews() const
{
  return m_pAllViewportsRadioBtn->isEnabled() && m_pAllViewportsRadioBtn->isChecked();
}

bool MqImageExportDialog::UseDefaultColors() const
{
  return m_pUseDefaultColorsCheckBox->isChecked();
}

void MqImageExportDialog::ShowColor(QPushButton* button, const QColor& color)
{
  // name() gives "#rrggbb", so white becomes "background-color: #ffffff".
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

void MqImageExportDialog::slotBrowse()
{
  const QString format = GetFormat();
  const QString path =
      QFileDialog::getSaveFileName(this, tr("Export Image"), GetFileName(),
                                   QStringLiteral("%1 (*.%2)").arg(format, format.toLower()));
  // The path is empty when the user cancels, and the old name then stays.
  if (!path.isEmpty()) m_pFilenameLineEdit->setText(path);
}

void MqImageExportDialog::slotWidthChanged(int width)
{
  m_resolution.WidthChanged(width);
}

void MqImageExportDialog::slotHeightChanged(int height)
{
  m_resolution.HeightChanged(height);
}

void MqImageExportDialog::slotKeepAspectRatio()
{
  m_resolution.KeepAspectChanged();
}

void MqImageExportDialog::slotLockSize(bool locked)
{
  m_resolution.Lock(locked);
}

void MqImageExportDialog::slotResetResolution()
{
  ApplyViewSize();
}

void MqImageExportDialog::slotBgrColorBtnClicked()
{
  const QColor color = QColorDialog::getColor(m_background, this);
  // A cancelled colour dialog returns an invalid colour; the member and its button keep the old
  // one.
  if (!color.isValid()) return;
  m_background = color;
  ShowColor(m_pBgrColorBtn, color);
}

void MqImageExportDialog::slotAnnoColorBtnClicked()
{
  const QColor color = QColorDialog::getColor(m_annotation, this);
  if (!color.isValid()) return;
  m_annotation = color;
  ShowColor(m_pAnnoColorBtn, color);
}

void MqImageExportDialog::slotUseDefaultColorsChanged()
{
  const bool own = !m_pUseDefaultColorsCheckBox->isChecked();
  m_pBgrColorBtn->setEnabled(own);
  m_pAnnoColorBtn->setEnabled(own);
}

void MqImageExportDialog::slotImageFormatChanged(const QString& format)
{
  // The file keeps its name and takes the format's extension.
  const QString path = GetFileName();
  // Without a name there is nothing to rename, and the field must not end up with a bare
  // extension.
  if (path.isEmpty()) return;
  KxString name = KxQToKxString(path);
  KxString extension = KxQToKxString(format.toLower());
  KxFile::SetExtension(name, extension, true);
  m_pFilenameLineEdit->setText(KxQToQString(name));
}

void MqImageExportDialog::slotViewportsSelectionChanged(int index)
{
  (void)index;
  // Both radio buttons lead to the same step, so the index is not needed.
  ApplyViewSize();
}

void MqImageExportDialog::slotExport()
{
  // Without a file name the dialog stays open and nothing is stored.
  if (GetFileName().isEmpty()) return;
  if (MqSettings* settings = MqGetSettings()) {
    settings->WriteString(KxString(u"Preferences/ImageFileFormat"), KxQToKxString(GetFormat()));
    settings->WriteBool(KxString(u"ExportImage/UseDefaultColors"), UseDefaultColors());
  }
  // The colours are stored even when the defaults are in use, so the user's own pair is there next
  // time.
  ImageDialogWriteColor(u"ExportImage/BackgroundColor", m_background);
  ImageDialogWriteColor(u"ExportImage/AnnotationColor", m_annotation);
  accept();
}

void MqImageExportDialog::slotCancel()
{
  // Stores nothing, but colours picked before stay in this object if it is shown again.
  reject();
}
