#pragma once
// The form of the animation export dialog: file name, movie format with one settings page per
// format in m_pAnimTypeWidgetStack (page id = index: 0 AVI, 1 GIF, 2 MPEG), frame size and
// repetition, active view or all views. MqAnimExportDialog fills the combo boxes, sets the
// spin-box ranges and makes every connection; the form makes none.
// Built from forms/MqAnimExportDialog_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqAnimExportDialog_base.h"

class MqAnimExportDialog_base : public QDialog, public Ui::MqAnimExportDialog_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqAnimExportDialog_base".
  explicit MqAnimExportDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                   bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqAnimExportDialog_base").
  virtual void languageChange();
};
