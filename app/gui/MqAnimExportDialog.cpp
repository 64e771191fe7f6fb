/*
 * Moves the user's export choices between the widgets and one program-wide set of records. The
 * constructor sets up lists and ranges, shows the records and then connects the signals; the
 * setters supply folder, name and view sizes. While the dialog is open, edits stay in the widgets
 * and in m_sCodec until OK writes them to the records. Set Default resets the records at once, so
 * Cancel does not undo it. The frame size is worked out by m_resolution, on the same spin boxes
 * that ShowRecords fills and StoreRecords reads.
 */
#include "MqAnimExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>

#include "KxQString.h"
#include "KxString.h"
#include "MqAnimationExporter.h"
#include "MqAppConstants.h"
#include "MqGlobals.h"
#include "MqUILink.h"

// Bases are constructed before members, so the base class's widgets can be handed to m_resolution
// in the initializer list.
MqAnimExportDialog::MqAnimExportDialog(QWidget* parent, const char* name, KxView* view, bool modal,
                                       Qt::WindowFlags flags)
    : MqAnimExportDialog_base(parent, name, modal, flags),
      m_pView(view),
      m_resolution(m_pWidthSpinBox, m_pHeightSpinBox, m_pKeepAspectRatioCheckBox,
                   m_pResetResolutionBtn)
{
  // In the order of the exporter's format codes.
  m_pAnimFormatComboBox->addItem(tr("AVI"));
  m_pAnimFormatComboBox->addItem(tr("Animated GIF"));
  m_pAnimFormatComboBox->addItem(tr("MPEG"));
  // The position in this list is the transparency value kept in the records: Off 0, Auto 1, White
  // 2, Black 3. Reordering the entries would change the meaning of stored values.
  m_pGifTransColorModeCombo->addItem(tr("Off"));
  m_pGifTransColorModeCombo->addItem(tr("Auto"));
  m_pGifTransColorModeCombo->addItem(tr("White"));
  m_pGifTransColorModeCombo->addItem(tr("Black"));
  // The ranges must be set before ShowRecords, because a spin box clamps the value it is given.
  // With Qt's default range of 0 to 99, a remembered width of 1920 would turn into 99.
  m_pAviFpsSpinBox->setRange(1, 100);
  m_pGifFpsSpinBox->setRange(1, 100);
  m_pGifNoLoopsSpinBox->setRange(0, 1000);
  m_pMpegFramesInGopSpinBox->setRange(1, 100);
  m_pMpegTargetBitRateSpinBox->setRange(1000, 100000000);
  m_pMpegTargetBitRateSpinBox->setSingleStep(100000);
  m_pMpegPFrameDistanceSpinBox->setRange(1, 100);
  m_pFrameRepetitionSpinBox->setRange(1, 100);
  m_pWidthSpinBox->setRange(16, 4096);
  m_pHeightSpinBox->setRange(16, 4096);
  m_pKeepAspectRatioCheckBox->setChecked(true);
  m_pActiveViewportRadioBtn->setChecked(true);
  ShowRecords();

  // Connected after ShowRecords, so the first filling runs none of these slots.
  connect(m_pFilenameEdit, &QLineEdit::textChanged, this, &MqAnimExportDialog::slotFilenameChanged);
  // textActivated reports the user's choice only. Code that sets the combo box has to call
  // SelectFormatPage itself.
  connect(m_pAnimFormatComboBox, &QComboBox::textActivated, this,
          &MqAnimExportDialog::slotAnimationFormatChanged);
  connect(m_pWidthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqAnimExportDialog::slotWidthChanged);
  connect(m_pHeightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqAnimExportDialog::slotHeightChanged);
  connect(m_pKeepAspectRatioCheckBox, &QCheckBox::clicked, this,
          &MqAnimExportDialog::slotKeepAspectRatio);
  connect(m_pLockSizeCheckBox, &QCheckBox::toggled, this, &MqAnimExportDialog::slotLockSize);
  connect(m_pResetResolutionBtn, &QPushButton::clicked, this,
          &MqAnimExportDialog::slotResetResolution);
  connect(m_pGifLoopForeverCheckBox, &QCheckBox::toggled, this,
          &MqAnimExportDialog::slotToogleLoopGifForever);
  connect(m_pActiveViewportRadioBtn, &QRadioButton::clicked, this,
          [this]() { slotViewportsSelectionChanged(0); });
  connect(m_pAllViewportsRadioBtn, &QRadioButton::clicked, this,
          [this]() { slotViewportsSelectionChanged(1); });
  connect(m_pBrowseBtn, &QPushButton::clicked, this, &MqAnimExportDialog::slotBrowseBtn);
  connect(m_pOkBtn, &QPushButton::clicked, this, &MqAnimExportDialog::slotOkBtn);
  connect(m_pCancelBtn, &QPushButton::clicked, this, &MqAnimExportDialog::slotCancelBtn);
  connect(m_pSetDefaultBtn, &QPushButton::clicked, this, &MqAnimExportDialog::slotSetDefaultBtn);
  connect(m_pBrowseCodecBtn, &QPushButton::clicked, this, &MqAnimExportDialog::slotSelectCodecBtn);
}

MqAnimExportDialog::~MqAnimExportDialog() = default;

void MqAnimExportDialog::ShowRecords()
{
  const MqAnimExportRecords& records = MqGetAnimExportRecords();
  m_pFrameRepetitionSpinBox->setValue(records.general.frameRepetition);
  // A width or height of zero or less means that no size is remembered, and the spin boxes stay as
  // they are.
  if (records.general.width > 0 && records.general.height > 0) {
    // The remembered size as it was, not bent to the aspect ratio.
    const QSignalBlocker width(m_pWidthSpinBox), height(m_pHeightSpinBox);
    m_pWidthSpinBox->setValue(records.general.width);
    m_pHeightSpinBox->setValue(records.general.height);
  }
  m_pAviFpsSpinBox->setValue(records.avi.framesPerSecond);
  m_pAvi8BppRadioBtn->setChecked(records.avi.bitsPerPixel == 8);
  m_pAvi16BppRadioBtn->setChecked(records.avi.bitsPerPixel == 16);
  // Any depth other than 8 and 16 shows as 24, so one of the three buttons is switched on whatever
  // the record holds.
  m_pAvi24BppRadioBtn->setChecked(records.avi.bitsPerPixel != 8 && records.avi.bitsPerPixel != 16);
  m_sCodec = KxQToQString(records.avi.codec);
  m_pCodecNameLabel->setText(m_sCodec);
  // The record holds a float and the spin box whole numbers, so the rate is rounded: 12.5 shows as
  // 13, 12.4 as 12.
  m_pGifFpsSpinBox->setValue(int(records.gif.framesPerSecond + 0.5f));
  m_pGifNoLoopsSpinBox->setValue(records.gif.loops);
  m_pGifLoopForeverCheckBox->setChecked(records.gif.loopForever);
  // Set here as well as in slotToogleLoopGifForever, because that slot is not connected yet during
  // construction and toggled stays silent when the check state does not change.
  m_pGifNoLoopsSpinBox->setEnabled(!records.gif.loopForever);
  m_pGifTransColorModeCombo->setCurrentIndex(qBound(0, records.gif.transparency, 3));
  m_pMpegFramesInGopSpinBox->setValue(records.mpeg.framesInGOP);
  m_pMpegTargetBitRateSpinBox->setValue(records.mpeg.targetBitRate);
  m_pMpegPFrameDistanceSpinBox->setValue(records.mpeg.pFrameDistance);
}

// Stores the settings of all three formats, not just the chosen one, so the other pages keep their
// values too. The chosen format itself is not written here; it is read through GetFormat.
void MqAnimExportDialog::StoreRecords()
{
  MqAnimExportRecords& records = MqGetAnimExportRecords();
  records.general.fileName = KxQToKxString(GetFileName());
  records.general.frameRepetition = m_pFrameRepetitionSpinBox->value();
  records.general.width = m_pWidthSpinBox->value();
  records.general.height = m_pHeightSpinBox->value();
  records.avi.framesPerSecond = m_pAviFpsSpinBox->value();
  records.avi.bitsPerPixel = m_pAvi8BppRadioBtn->isChecked()    ? 8
                             : m_pAvi16BppRadioBtn->isChecked() ? 16
                                                                : 24;
  records.avi.codec = KxQToKxString(m_sCodec);
  records.gif.framesPerSecond = float(m_pGifFpsSpinBox->value());
  records.gif.loops = m_pGifNoLoopsSpinBox->value();
  records.gif.loopForever = m_pGifLoopForeverCheckBox->isChecked();
  records.gif.transparency = m_pGifTransColorModeCombo->currentIndex();
  records.mpeg.framesInGOP = m_pMpegFramesInGopSpinBox->value();
  records.mpeg.targetBitRate = m_pMpegTargetBitRateSpinBox->value();
  records.mpeg.pFrameDistance = m_pMpegPFrameDistanceSpinBox->value();
}

void MqAnimExportDialog::SetAllViewsAllowed(bool allowed)
{
  m_pAllViewportsRadioBtn->setEnabled(allowed);
  // setChecked does not emit clicked, so slotViewportsSelectionChanged does not run and the size
  // has to be applied here.
  if (!allowed) m_pActiveViewportRadioBtn->setChecked(true);
  ApplyViewSize();
}

void MqAnimExportDialog::SetDirectory(const QString& folder)
{
  // The name in the field survives a change of folder: "/a/run.avi" with folder "/b" becomes
  // "/b/run.avi". An empty folder leaves the bare name.
  const QString name = QFileInfo(m_pFilenameEdit->text()).fileName();
  QString base = folder;
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  m_pFilenameEdit->setText(base + name);
}

// Keeps the folder in the field: "/a/old.avi" with the name "run" and GIF chosen becomes
// "/a/run.gif". The extension is taken at the time of the call, so the format should be selected
// first.
void MqAnimExportDialog::SetFileName(const QString& name)
{
  const QString text = m_pFilenameEdit->text();
  const int slash = text.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash >= 0 ? text.left(slash + 1) : QString();
  m_pFilenameEdit->setText(folder + name + FormatExtension());
}

void MqAnimExportDialog::SetViewSizes(const int active[2], const int all[2])
{
  // Handed over even when a remembered size stays on show, since the reset button and the choice
  // of views apply these sizes later.
  m_resolution.SetViewSizes(active, all);
  const MqAnimExportRecords& records = MqGetAnimExportRecords();
  // A size the user chose earlier in the run is kept.
  if (records.general.width <= 0 || records.general.height <= 0) ApplyViewSize();
}

void MqAnimExportDialog::SelectFormatPage()
{
  // The pages are in the order of the combo box. An index of -1, with nothing selected, shows the
  // first page.
  m_pAnimTypeWidgetStack->setCurrentIndex(qBound(0, m_pAnimFormatComboBox->currentIndex(), 2));
}

int MqAnimExportDialog::GetFormat() const
{
  return MqAnimFormatFromListIndex(m_pAnimFormatComboBox->currentIndex());
}

QString MqAnimExportDialog::GetFileName() const
{
  return m_pFilenameEdit->text().trimmed();
}

QString MqAnimExportDialog::GetDirectory() const
{
  // A bare file name gives ".", the current folder.
  return QFileInfo(GetFileName()).path();
}

bool MqAnimExportDialog::IsAllViews() const
{
  // A disabled button does not count, even if it is still checked.
  return m_pAllViewportsRadioBtn->isEnabled() && m_pAllViewportsRadioBtn->isChecked();
}

QString MqAnimExportDialog::FormatExtension() const
{
  switch (GetFormat()) {
    case 2:
      return QStringLiteral(".gif");
    case 3:
      return QStringLiteral(".mpg");
    default:
      return QStringLiteral(".avi");
  }
}

void MqAnimExportDialog::slotFilenameChanged(const QString& text)
{
  m_pOkBtn->setEnabled(!text.trimmed().isEmpty());
}

void MqAnimExportDialog::slotAnimationFormatChanged(const QString& text)
{
  (void)text;
  SelectFormatPage();
  // The file keeps its name and takes the format's extension.
  const QString path = GetFileName();
  // An empty field stays empty; otherwise it would become a bare extension such as ".gif".
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  const QString folder =
      path.contains(QLatin1Char('/')) ? info.path() + QLatin1Char('/') : QString();
  // completeBaseName drops just the last suffix, so "/a/run.v2.avi" becomes "/a/run.v2.mpg" for
  // MPEG. A name without a slash gets no folder, as path() would put "./" in front of it.
  m_pFilenameEdit->setText(folder + info.completeBaseName() + FormatExtension());
}

void MqAnimExportDialog::slotWidthChanged(int width)
{
  m_resolution.WidthChanged(width);
}

void MqAnimExportDialog::slotHeightChanged(int height)
{
  m_resolution.HeightChanged(height);
}

void MqAnimExportDialog::slotKeepAspectRatio()
{
  m_resolution.KeepAspectChanged();
}

void MqAnimExportDialog::slotLockSize(bool locked)
{
  m_resolution.Lock(locked);
}

void MqAnimExportDialog::slotResetResolution()
{
  ApplyViewSize();
}

void MqAnimExportDialog::slotToogleLoopGifForever(bool endless)
{
  m_pGifNoLoopsSpinBox->setEnabled(!endless);
}

void MqAnimExportDialog::slotViewportsSelectionChanged(int index)
{
  (void)index;
  ApplyViewSize();
}

void MqAnimExportDialog::slotBrowseBtn()
{
  // Without its dot the extension serves both halves of the filter, as in "GIF (*.gif)".
  const QString extension = FormatExtension().mid(1);
  const QString path =
      QFileDialog::getSaveFileName(this, tr("Export Animation"), GetFileName(),
                                   QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension));
  // An empty path means the user cancelled, and the field keeps its text.
  if (!path.isEmpty()) m_pFilenameEdit->setText(path);
}

void MqAnimExportDialog::slotOkBtn()
{
  // slotFilenameChanged disables the button only when the text changes, so a name that was empty
  // from the start is caught here.
  if (GetFileName().isEmpty()) return;
  // Stored before the MPEG test, because that test is made on the record. If MPEG is refused, the
  // dialog stays open and the choices remain stored.
  StoreRecords();
  if (GetFormat() == 3) {
    KxString reason;
    if (!MqGetAnimExportRecords().mpeg.IsMPEGExportAvailable(&reason)) {
      if (MqUILink* link = MqGetUILink())
        link->Error(KxString::Formatted(u"Mpeg export not supported: %s", ~reason));
      return;
    }
  }
  accept();
}

void MqAnimExportDialog::slotCancelBtn()
{
  reject();
}

void MqAnimExportDialog::slotSetDefaultBtn()
{
  MqGetAnimExportRecords().SetDefaults();
  ShowRecords();
  // Last, so that the size of the views replaces whatever ShowRecords left in the spin boxes.
  ApplyViewSize();
}

void MqAnimExportDialog::slotSelectCodecBtn()
{
  // Codecs are named by their four-character code.
  bool ok = false;
  const QString code = QInputDialog::getText(this, tr("Select Codec"), tr("Four-character code:"),
                                             QLineEdit::Normal, m_sCodec, &ok);
  // Cancelling or clearing the text keeps the codec chosen before.
  if (!ok || code.isEmpty()) return;
  // Brings the code to exactly four characters: "abc" gains a trailing blank and "abcde" becomes
  // "abcd". It reaches the records when OK stores them.
  m_sCodec = code.left(4).leftJustified(4, QLatin1Char(' '));
  m_pCodecNameLabel->setText(m_sCodec);
}
