#pragma once
// The form of the folds preferences dialog (forms/MqTrFoldsPreferencesDialog_base.ui).
#include <QDialog>

#include "ui_MqTrFoldsPreferencesDialog_base.h"  // the generated widgets are members

class MqTrFoldsPreferencesDialog_base : public QDialog, public Ui::MqTrFoldsPreferencesDialog_base {
  Q_OBJECT
 public:
  // Without a name the dialog is named after the form.
  MqTrFoldsPreferencesDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                  bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqTrFoldsPreferencesDialog_base() override;

 protected slots:
  virtual void languageChange();

 protected:
  void changeEvent(QEvent* event) override;
};
