#pragma once
// The form of the custom-tools editor (forms/MqToolsEditorDialog_base.ui).
#include <QDialog>

#include "ui_MqToolsEditorDialog_base.h"  // the generated widgets are members

class MqToolsEditorDialog_base : public QDialog, public Ui::MqToolsEditorDialog_base {
  Q_OBJECT
 public:
  // Without a name the dialog is named after the form.
  MqToolsEditorDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                           bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqToolsEditorDialog_base() override;

 protected slots:
  virtual void languageChange();

 protected:
  void changeEvent(QEvent* event) override;
};
