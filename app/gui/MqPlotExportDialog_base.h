#pragma once
// The form of the plot-data export dialog: file name with a browse button, the curve list,
// the file type, the column separator and the file header, OK and Cancel.
#include <QDialog>  // base class

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

class MqPlotExportDialog_base : public QDialog {
  Q_OBJECT
 public:
  MqPlotExportDialog_base(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqPlotExportDialog_base() override;

  QGroupBox* m_pGroupBoxFileName;
  QLineEdit* m_pEditFileName;
  QPushButton* m_pBtnBrowse;
  QGroupBox* m_pGroupBoxCurves;
  QListWidget* m_pListBoxCurves;
  QPushButton* m_pBtnSelectAll;
  QGroupBox* m_pButtonGroupFileType;
  QButtonGroup* m_pFileTypeButtons;
  QRadioButton* m_pRadioPlainText;
  QRadioButton* m_pRadioKxF;
  QGroupBox* m_pButtonGroupSeparator;
  QButtonGroup* m_pSeparatorButtons;
  QRadioButton* m_pRadioSpace;
  QRadioButton* m_pRadioTabulator;
  QRadioButton* m_pRadioUserDefined;
  QLineEdit* m_pEditUserDefined;
  QGroupBox* m_pGroupBoxFileHeader;
  QCheckBox* m_pCheckWriteHeader;
  QTextEdit* m_pTextEditHeader;
  QPushButton* m_pBtnSave;
  QPushButton* m_pBtnClose;

 public slots:
  virtual void languageChange();
};
