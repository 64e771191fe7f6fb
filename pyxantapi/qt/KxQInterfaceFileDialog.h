#pragma once
// The file dialog for opening an analysis file, with a row "Open As:" that lets the user
// force one of the registered data interfaces instead of detecting the format ("Auto").
// It is always Qt's own dialog, so that the row can sit in its layout.
#include <QFileDialog>

#include "KxIntPairArray.h"  // the interface list is held by value

class QComboBox;

class KxQInterfaceFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  KxQInterfaceFileDialog(const QString& directory, const QString& filter, QWidget* parent,
                         const char* name = nullptr, bool modal = false);
  explicit KxQInterfaceFileDialog(QWidget* parent = nullptr, const char* name = nullptr,
                                  bool modal = false);
  ~KxQInterfaceFileDialog() override;

  // The chosen interface's type ID; 0 for "Auto".
  int GetSelectedInterfaceType() const;
  QComboBox* GetInterfaceCombo() const { return m_pInterfaceCombo; }
  // Row i of the combo box: (type ID, description); row 0 is (0, "Auto").
  const KxIntStringArray& GetInterfaceList() const { return m_interfaces; }

  // "All Files (*.*)" followed by one entry "<description> (<patterns>)" per registered
  // interface, with the patterns separated by blanks.
  static KxString GetInterfaceFileFilter();
  // Runs the dialog for one existing file. True with the trimmed file name and the chosen
  // type ID; false, with the outputs untouched, on cancel or a blank choice.
  static bool GetOpenFileName(KxString* fileName, int* interfaceType, const KxString& filter,
                              const KxString& directory, const KxString& caption, QWidget* parent);

 private:
  void BuildInterfaceRow(const char* name, bool modal);
  void FillInterfaceList();

  QComboBox* m_pInterfaceCombo = nullptr;
  KxIntStringArray m_interfaces;
};
