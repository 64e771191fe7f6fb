#pragma once
// Prints one view: the view is drawn off-screen at a resolution of the user's choice
// (optionally locked to its aspect ratio), optionally on a white background with black
// text and framed, then scaled to fit the printable page. One printer is shared by every
// print dialog of the process, so the set-up choices carry over from print to print;
// page size and copies go back to A4 and one at every construction.
#include <QDialog>

class KxView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace Ui {
class KxQPrintDialog_base;
}

// The form: controls and texts only, no connections; the controls are members named as
// the form's objects.
class KxQPrintDialog_base : public QDialog {
  Q_OBJECT
 public:
  KxQPrintDialog_base(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxQPrintDialog_base() override;

 protected slots:
  virtual void languageChange();

 protected:
  QPushButton* m_pBtnPrintSetup;
  QPushButton* m_pBtnClose;
  QGroupBox* m_pGroupBoxResolution;
  QLabel* TextLabel2;
  QSpinBox* m_pSBWidth;
  QSpinBox* m_pSBHeight;
  QLabel* TextLabel1;
  QCheckBox* m_pCheckKeepAspectRatio;
  QLabel* textLabel2;
  QLabel* m_pLabelStatus;
  QGroupBox* m_pGBOptions;
  QCheckBox* m_pCheckWhiteBGColor;
  QCheckBox* m_pCheckFrameImage;
  QPushButton* m_pBtnPrint;

 private:
  Ui::KxQPrintDialog_base* m_pForm;
};

class KxQPrintDialog : public KxQPrintDialog_base {
  Q_OBJECT
 public:
  // `view` is not owned.
  KxQPrintDialog(QWidget* parent, const char* name, KxView* view, bool modal = true,
                 Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxQPrintDialog() override;

  // The process's printer, made on first use at the printer's resolution; kept to the end.
  static QPrinter* GetPrinter();

 protected slots:
  void slotPrintSetup();
  void slotPrint();
  void slotWidthChanged(int width);
  void slotHeightChanged(int height);

 private:
  // Draws the view and prints it; the failure text, or empty on success.
  QString PrintView();

  KxView* m_pView;
  double m_dAspectRatio = 1.0;
};
