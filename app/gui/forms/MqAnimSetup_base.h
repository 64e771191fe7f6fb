#pragma once
// The form of the general animation set-up: the occurrences to animate (a range with a step
// or picked by hand), speed and scaled real time, the memory estimate, and on a second page
// the views that animate along. OK accepts and Cancel rejects; MqAnimSetup fills the labels
// and lists and implements slotApply().
// Built from forms/MqAnimSetup_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqAnimSetup_base.h"

class MqAnimSetup_base : public QDialog, public Ui::MqAnimSetup_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqAnimSetup_base".
  explicit MqAnimSetup_base(QWidget* parent = nullptr, const char* name = nullptr,
                            bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqAnimSetup_base") and puts
  // the lists back to their placeholder items.
  virtual void languageChange();
  // Left to the dialog class: warns "MqAnimSetup_base::slotApply(): Not implemented yet".
  virtual void slotApply();
};
