#pragma once
// The form of the image export dialog: file name, image format, colours, resolution and the
// views to export. MqImageExportDialog makes every connection; the form makes none.
// Built from forms/MqImageExportDialog_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqImageExportDialog_base.h"

class MqImageExportDialog_base : public QDialog, public Ui::MqImageExportDialog_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqImageExportDialog_base".
  explicit MqImageExportDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                    bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqImageExportDialog_base").
  virtual void languageChange();
};
