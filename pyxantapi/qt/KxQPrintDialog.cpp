/*
 * Prints a picture of a view, rendered at the pixel size chosen in the dialog and scaled to the
 * page. The base class builds the form and copies its widget pointers into members; the derived
 * class connects them and does the work. Printing runs from slotPrint, which may switch the view
 * to a white background, through PrintView, which renders and paints, and back to slotPrint, which
 * restores the colors and reports the outcome. All dialogs share one printer object.
 */
#include "KxQPrintDialog.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>

#include "KxBackground.h"
#include "KxGExportDialogs_p.h"
#include "KxImageExporter.h"
#include "KxQBusyGuard.h"
#include "KxQRGBImage.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "ui_KxQPrintDialog_base.h"

namespace {
// What the white print background replaces, to be put back exactly.
struct SavedBackground {
  unsigned char colors[KxBackground::kNumSlots][3];
  int type;
  unsigned char text[3];
};

// The colors are copied byte by byte, because the getters return pointers and the settings behind
// them are about to be changed.
SavedBackground SaveBackground(KxViewSettings& settings)
{
  SavedBackground saved{};
  const KxBackground& background = settings.GetBackground();
  for (int slot = KxBackground::kCenter; slot < KxBackground::kNumSlots; slot++)
    std::memcpy(saved.colors[slot], background.GetColor(slot), 3);
  saved.type = background.GetType();
  std::memcpy(saved.text, settings.GetDrawSettings().GetTextColor(), 3);
  return saved;
}

// Takes a state made by SaveBackground on the same settings and writes back each color, the type
// and the text color.
void RestoreBackground(KxViewSettings& settings, const SavedBackground& saved)
{
  KxBackground& background = settings.GetBackground();
  background.SetCenterColor(saved.colors[KxBackground::kCenter]);
  background.SetTopLeftColor(saved.colors[KxBackground::kTopLeft]);
  background.SetTopRightColor(saved.colors[KxBackground::kTopRight]);
  background.SetBottomLeftColor(saved.colors[KxBackground::kBottomLeft]);
  background.SetBottomRightColor(saved.colors[KxBackground::kBottomRight]);
  background.SetType(saved.type, false);
  settings.GetDrawSettings().SetTextColor(saved.text);
}
}  // namespace

KxQPrintDialog_base::KxQPrintDialog_base(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pForm(new Ui::KxQPrintDialog_base)
{
  // setupUi creates the widgets, so the members below can be filled only after it.
  m_pForm->setupUi(this);
  m_pBtnPrintSetup = m_pForm->m_pBtnPrintSetup;
  m_pBtnClose = m_pForm->m_pBtnClose;
  m_pGroupBoxResolution = m_pForm->m_pGroupBoxResolution;
  TextLabel2 = m_pForm->TextLabel2;
  m_pSBWidth = m_pForm->m_pSBWidth;
  m_pSBHeight = m_pForm->m_pSBHeight;
  TextLabel1 = m_pForm->TextLabel1;
  m_pCheckKeepAspectRatio = m_pForm->m_pCheckKeepAspectRatio;
  textLabel2 = m_pForm->textLabel2;
  m_pLabelStatus = m_pForm->m_pLabelStatus;
  m_pGBOptions = m_pForm->m_pGBOptions;
  m_pCheckWhiteBGColor = m_pForm->m_pCheckWhiteBGColor;
  m_pCheckFrameImage = m_pForm->m_pCheckFrameImage;
  m_pBtnPrint = m_pForm->m_pBtnPrint;
  // Set after setupUi, so that the caller's name has the last word over the form's own.
  setObjectName(QString::fromLatin1(name ? name : "KxQPrintDialog_base"));
  setModal(modal);
  languageChange();
  // The size grows where the contents need more: a minimum hint of 340 by 150 would give 340 by
  // 166.
  resize(QSize(325, 166).expandedTo(minimumSizeHint()));
}

KxQPrintDialog_base::~KxQPrintDialog_base()
{
  // Only the struct of pointers is freed here; the widgets are children of the dialog and go with
  // it.
  delete m_pForm;
}

void KxQPrintDialog_base::languageChange()
{
  m_pForm->retranslateUi(this);
}

QPrinter* KxQPrintDialog::GetPrinter()
{
  // Created on first use and kept for the rest of the run, so choices made in the setup dialog
  // reach later print jobs.
  static QPrinter* printer = new QPrinter(QPrinter::PrinterResolution);
  return printer;
}

KxQPrintDialog::KxQPrintDialog(QWidget* parent, const char* name, KxView* view, bool modal,
                               Qt::WindowFlags flags)
    : KxQPrintDialog_base(parent, name, modal, flags), m_pView(view)
{
  QPrinter* printer = GetPrinter();
  // Each new dialog puts the shared printer back to A4 and one copy, while other printer settings
  // carry over.
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setCopyCount(1);
  // Done before the signals are connected, so filling in the first size does not set off the slots
  // that adjust one side to the other.
  m_dAspectRatio = KxGInitResolution(m_pSBWidth, m_pSBHeight, m_pView);

  connect(m_pSBWidth, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &KxQPrintDialog::slotWidthChanged);
  connect(m_pSBHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &KxQPrintDialog::slotHeightChanged);
  connect(m_pBtnPrintSetup, &QPushButton::clicked, this, &KxQPrintDialog::slotPrintSetup);
  connect(m_pBtnPrint, &QPushButton::clicked, this, &KxQPrintDialog::slotPrint);
  connect(m_pBtnClose, &QPushButton::clicked, this, &QWidget::close);
}

KxQPrintDialog::~KxQPrintDialog() = default;

void KxQPrintDialog::slotPrintSetup()
{
  QPrintDialog setup(GetPrinter(), this);
  // The result can be ignored, as QPrintDialog puts accepted choices into the printer itself.
  setup.exec();
}

void KxQPrintDialog::slotWidthChanged(int)
{
  // The edited box comes first and the one that follows second; slotHeightChanged passes them the
  // other way round, with the flag reversed.
  KxGFollowResolution(m_pSBWidth, m_pSBHeight, true, m_pCheckKeepAspectRatio->isChecked(),
                      m_dAspectRatio);
}

void KxQPrintDialog::slotHeightChanged(int)
{
  KxGFollowResolution(m_pSBHeight, m_pSBWidth, false, m_pCheckKeepAspectRatio->isChecked(),
                      m_dAspectRatio);
}

// Returns an empty string on success and otherwise the message to show the user.
QString KxQPrintDialog::PrintView()
{
  // The picture is made before the job starts: a failed render starts no job, so no
  // empty page comes out of the printer.
  KxQRGBImage image;
  if (m_pView) {
    KxImageExporter exporter;
    // The view is attached only if the size was accepted. Any failure here, like a missing view,
    // is left to show up in the conversion to a pixmap below.
    if (exporter.SetImageSize(m_pSBWidth->value(), m_pSBHeight->value()) &&
        exporter.AttachView(m_pView))
      exporter.Render(&image);
    exporter.DetachView();
  }
  QPixmap pixmap;
  if (!image.ToQPixmap(pixmap)) return QStringLiteral("Couldn't create image for printing.");
  QPrinter* printer = GetPrinter();
  QPainter painter;
  // begin() opens the print job, and end() below finishes it.
  if (!painter.begin(printer)) return QStringLiteral("Couldn't start printing.");
  // The picture fills the page as far as its proportions allow: 800 by 600 on a page of 4800 by
  // 6800 grows by 6, the smaller factor, to 4800 by 3600.
  const QImage scaled = pixmap.toImage().scaled(printer->width(), printer->height(),
                                                Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage(0, 0, scaled);
  // drawRect's outline reaches one pixel beyond the given width and height, so 1 is taken off to
  // keep the frame on the picture's edge.
  if (m_pCheckFrameImage->isChecked())
    painter.drawRect(0, 0, scaled.width() - 1, scaled.height() - 1);
  painter.end();
  return QString();
}

void KxQPrintDialog::slotPrint()
{
  // Prepared here but shown only if printing fails.
  QMessageBox box(QMessageBox::Information, QStringLiteral("Status"), QStringLiteral("Printing..."),
                  QMessageBox::Ok, this);
  box.setModal(true);
  QString failure;
  {
    // The inner block limits the life of this object, so it is gone before a message box can open.
    KxQWaitCursor wait;
    m_pLabelStatus->setText(QStringLiteral("Printing..."));
    // repaint() draws at once; a normal update would wait for the event loop, which is blocked
    // until printing is over.
    m_pLabelStatus->repaint();
    // Decided once, so the restore below runs exactly when a background was saved.
    const bool white = m_pCheckWhiteBGColor->isChecked() && m_pView;
    SavedBackground saved{};
    if (white) {
      KxViewSettings& settings = m_pView->GetViewSettings();
      saved = SaveBackground(settings);
      static const unsigned char kWhite[3] = {255, 255, 255}, kBlack[3] = {0, 0, 0};
      settings.GetBackground().SetColor(kWhite);
      settings.GetBackground().SetType(KxBackground::kSingle, false);
      settings.GetDrawSettings().SetTextColor(kBlack);
    }
    failure = PrintView();
    // Restored before the outcome is looked at, so the view gets its colors back after a failure
    // as well.
    if (white) RestoreBackground(m_pView->GetViewSettings(), saved);
  }
  if (failure.isEmpty()) {
    // Success closes the dialog; after a failure it stays open, so the user can change the
    // settings and try again.
    accept();
  } else {
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("Printing failed"));
    box.setText(failure);
    box.adjustSize();
    box.exec();
  }
  m_pLabelStatus->setText(QStringLiteral("Ready"));
}
