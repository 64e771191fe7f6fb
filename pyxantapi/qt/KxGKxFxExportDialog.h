#pragma once
// The library's dialog for writing the current case of a view into a KxFx archive: file,
// format, what goes in, signature, password, compression, preview image, and the case's
// name and rich-text description. It suggests the next free "Case N" of an existing
// archive. It reads and writes no settings; derived dialogs replace the export
// (SlotExport) and remember choices themselves. The password goes only to the writer and
// to the reading of an existing archive.
#include <QDialog>

#include "KxString.h"

class KxFxExport;
class KxView;
class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace Ui {
class KxGKxFxExportDialog_base;
}

// The form: controls and texts only, no connections. The controls are members named as
// the form's objects.
class KxGKxFxExportDialog_base : public QDialog {
  Q_OBJECT
 public:
  KxGKxFxExportDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                           bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxGKxFxExportDialog_base() override;

 protected slots:
  virtual void languageChange();

 protected:
  QGroupBox* m_pGroupBoxFile;
  QLineEdit* m_pEditFileName;
  QPushButton* m_pBtnBrowse;
  QPushButton* m_pCaseInfo;
  QGroupBox* m_pGroupBoxSettings;
  QCheckBox* m_pExportPolygonModel;
  QCheckBox* m_pCheckStartAnim;
  QCheckBox* m_pExportVisiblePartsOnly;
  QCheckBox* m_pExportFirstOrderNodes;
  QCheckBox* m_pExportAllSets;
  QGroupBox* m_pSecurity;
  QLabel* m_pCompressionLabel;
  QComboBox* m_pCompressionLevel;
  QCheckBox* m_pCheckSignature;
  QCheckBox* m_pCheckPassword;
  QLabel* m_pPasswordLabel;
  QLineEdit* m_pEditPassword;
  QCheckBox* m_pCheckRelativeValues;
  QGroupBox* m_pGroupBoxPreview;
  QLabel* textLabel1;
  QLineEdit* m_pSavePreviewX;
  QLabel* textLabel3;
  QLineEdit* m_pSavePreviewY;
  QCheckBox* m_pSavePreviewBtn;
  QGroupBox* m_pButtonGroupFormat;
  QRadioButton* m_pRadioBinary;
  QRadioButton* m_pRadioASCII;
  QGroupBox* m_pGroupBoxCaseAndDescription;
  QLabel* m_pNameLabel;
  QLineEdit* m_pEditCaseName;
  QGroupBox* m_pGroupBoxDescription;
  QTextEdit* m_pDescription;
  QPushButton* m_pButtonBold;
  QPushButton* m_pButtonItalic;
  QPushButton* m_pButtonUnderline;
  QPushButton* m_pBtnSave;
  QPushButton* m_pBtnCancel;

 private:
  Ui::KxGKxFxExportDialog_base* m_pForm;
};

class KxGKxFxExportDialog : public KxGKxFxExportDialog_base {
  Q_OBJECT
 public:
  // `view` is not owned.
  KxGKxFxExportDialog(QWidget* parent, const char* name, KxView* view, bool modal = false,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxGKxFxExportDialog() override;

  // The edit shows the default folder followed by the default name.
  void SetFileName(const KxString& name);
  // `directory` ends with its separator.
  void SetDirectory(const KxString& directory);
  KxString GetFileName() const;
  // The folder part of the edit's text with its separator; empty when it has none.
  KxString GetDirectory() const;

  KxFxExport* GetExporter() const { return m_pExporter; }

 public slots:
  void SlotEnabledDisableItems();

 protected slots:
  // The default export; derived dialogs replace it.
  virtual void SlotExport();
  void SlotBrowse();
  void SlotCaseNameChanged();
  void SlotFileNameChanged();
  void SlotUpdateFileExtension();
  void fontChanged(const QFont& font);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ShowDefaultName();

  KxView* m_pView;
  KxFxExport* m_pExporter;
  KxString m_sDirectory;
  KxString m_sFileName;
  bool m_bCaseNameEdited = false;
};
