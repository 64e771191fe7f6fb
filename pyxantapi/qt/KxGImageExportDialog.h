#pragma once
// The library's dialog for saving a picture of a view to an image file: file name, image
// type and resolution, optionally with the width-to-height ratio kept. In save mode it
// writes the file itself; in accept mode it only checks and remembers the choices and the
// caller saves. The last file name and type chosen hold for the rest of the program run,
// shared by every instance.
#include <QDialog>
#include <utility>

#include "KxArray.h"
#include "KxString.h"

class KxView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace Ui {
class KxGImageExportDialog_base;
}

// The form: controls and texts only, no connections. The controls are members named as
// the form's objects, so that derived dialogs reach them directly.
class KxGImageExportDialog_base : public QDialog {
  Q_OBJECT
 public:
  KxGImageExportDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                            bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxGImageExportDialog_base() override;

 protected slots:
  virtual void languageChange();

 protected:
  QGroupBox* m_pGroupBoxFile;
  QLineEdit* m_pEditFileName;
  QPushButton* m_pBtnBrowse;
  QGroupBox* m_pGroupBoxResolution;
  QLabel* TextLabel2;
  QSpinBox* m_pSBWidth;
  QLabel* TextLabel1;
  QSpinBox* m_pSBHeight;
  QCheckBox* m_pCheckKeepAspectRatio;
  QGroupBox* groupBox3;
  QComboBox* m_pComboType;
  QPushButton* m_pBtnSave;
  QPushButton* m_pBtnCancel;

 private:
  Ui::KxGImageExportDialog_base* m_pForm;
};

class KxGImageExportDialog : public KxGImageExportDialog_base {
  Q_OBJECT
 public:
  // `view` is not owned.
  KxGImageExportDialog(KxView* view, bool acceptMode, QWidget* parent = nullptr);
  ~KxGImageExportDialog() override;

  void SetImageSize(int width, int height);
  std::pair<int, int> GetImageSize() const;
  // Used for a file name without a folder.
  void SetDirectory(const KxString& directory) { m_sDirectory = directory; }
  // The full path (the default folder for a bare name, the type's extension when it has
  // none); empty when no file name is given, after an information box when asked.
  KxString GetFileName(bool showMessage) const;
  // The selected type, upper-cased.
  KxString GetFormat() const;

  static void SetLastFileName(const KxString& name);
  static const KxString& GetLastFileName();
  static const KxString& GetLastFormat();

 protected slots:
  void slotSave();
  void slotAccept();
  void slotBrowse();
  void slotFormatChanged();
  void slotEnableDisableControls();
  void slotWidthChanged(int width);
  void slotHeightChanged(int height);

 private:
  KxString GetStartPath() const;
  void SelectType(const KxString& type);
  void Remember(const KxString& path);

  KxString m_sDirectory;
  KxStringArray m_aTypes;
  KxView* m_pView;
  double m_dAspectRatio = 1.0;
};
