#pragma once
// The library's dialog for writing the case a view shows into a KxF model file: binary,
// ASCII, or the Express variant of binary KxF. It reads and writes no settings; derived
// dialogs replace the export (SlotExport) and remember choices themselves.
#include <QDialog>

#include "KxString.h"

class KxFExKxFExport;
class KxFExport;
class KxView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class KxGKxFExportDialog_base;
}

// The form: controls and texts; OK accepts and Cancel rejects. The controls are members
// named as the form's objects.
class KxGKxFExportDialog_base : public QDialog {
  Q_OBJECT
 public:
  KxGKxFExportDialog_base(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxGKxFExportDialog_base() override;

 protected slots:
  virtual void languageChange();

 protected:
  QGroupBox* m_pGroupBoxFile;
  QLineEdit* m_pEditFileName;
  QPushButton* m_pBtnBrowse;
  QGroupBox* m_pGroupBoxSettings;
  QCheckBox* m_pCheckStartAnim;
  QCheckBox* m_pCompressFile;
  QCheckBox* m_pExportVisiblePartsOnly;
  QCheckBox* m_pExportPolygonModel;
  QCheckBox* m_pExportFirstOrderNodes;
  QCheckBox* m_pExportAllSets;
  QGroupBox* m_pGroupBoxSettings_2;
  QCheckBox* m_pSavePreviewBtn;
  QLabel* textLabel1;
  QLineEdit* m_pSavePreviewX;
  QLabel* textLabel3;
  QLineEdit* m_pSavePreviewY;
  QLabel* textLabel2;
  QGroupBox* m_pButtonGroupFormat;
  QRadioButton* m_pRadioBinary;
  QRadioButton* m_pRadioASCII;
  QRadioButton* m_pRadioExpress;
  QPushButton* m_pBtnSave;
  QPushButton* m_pBtnCancel;

 private:
  Ui::KxGKxFExportDialog_base* m_pForm;
};

// The vendor code of Express files written by the library itself.
constexpr int KX_LIBRARY_EXPRESS_VENDOR_CODE = 1002;

class KxGKxFExportDialog : public KxGKxFExportDialog_base {
  Q_OBJECT
 public:
  // `view` is not owned.
  KxGKxFExportDialog(QWidget* parent, const char* name, KxView* view, bool modal = false,
                     Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxGKxFExportDialog() override;

  // The edit shows the default folder followed by the default name.
  void SetFileName(const KxString& name);
  // `directory` ends with its separator.
  void SetDirectory(const KxString& directory);
  // The folder part of the edit's text with its separator; empty when it has none.
  KxString GetDirectory() const;

  KxFExport* GetKxFExport() const { return m_pKxFExport; }
  KxFExKxFExport* GetExpressExport() const { return m_pExpressExport; }

 protected slots:
  // The default export; derived dialogs replace it.
  virtual void SlotExport();
  void SlotBrowse();
  void SlotEnabledDisableItems();

 protected:
  void ShowDefaultName();

  KxView* m_pView;
  KxFExport* m_pKxFExport;
  KxFExKxFExport* m_pExpressExport;
  KxString m_sDirectory;
  KxString m_sFileName;
};
