#pragma once
// The form of the particle-trace animation set-up: the views that animate along and the
// number of steps. OK accepts and Cancel rejects.
// Built from forms/MqAnimSetupParticleTrace_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqAnimSetupParticleTrace_base.h"

class MqAnimSetupParticleTrace_base : public QDialog, public Ui::MqAnimSetupParticleTrace_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqAnimSetupParticleTrace_base".
  explicit MqAnimSetupParticleTrace_base(QWidget* parent = nullptr, const char* name = nullptr,
                                         bool modal = false,
                                         Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqAnimSetupParticleTrace_base") and puts
  // the lists back to their placeholder items.
  virtual void languageChange();
  // Left to the dialog class: warns "MqAnimSetupParticleTrace_base::slotApply(): Not implemented yet".
  virtual void slotApply();
};
