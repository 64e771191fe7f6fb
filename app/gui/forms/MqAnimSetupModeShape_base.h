#pragma once
// The form of the mode-shape animation set-up: the active view with its case, the views that
// animate along, the number of steps, positive steps only, bounce, scalar interpolation and
// the maximum speed. OK accepts and Cancel rejects.
// Built from forms/MqAnimSetupModeShape_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqAnimSetupModeShape_base.h"

class MqAnimSetupModeShape_base : public QDialog, public Ui::MqAnimSetupModeShape_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqAnimSetupModeShape_base".
  explicit MqAnimSetupModeShape_base(QWidget* parent = nullptr, const char* name = nullptr,
                                     bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqAnimSetupModeShape_base") and puts
  // the lists back to their placeholder items.
  virtual void languageChange();
  // Left to the dialog class: warns "MqAnimSetupModeShape_base::slotApply(): Not implemented yet".
  virtual void slotApply();
};
