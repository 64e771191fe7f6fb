#pragma once
// The form of the dialog that exports the scene as an HTML page showing a KxF model: file
// name, the page's text items, the plug-in and KxF settings. Cancel rejects; the dialog class
// connects browse and export.
// Built from forms/MqHTMLExportDialog_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqHTMLExportDialog_base.h"

class MqHTMLExportDialog_base : public QDialog, public Ui::MqHTMLExportDialog_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqHTMLExportDialog_base".
  explicit MqHTMLExportDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                   bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqHTMLExportDialog_base").
  virtual void languageChange();
};
