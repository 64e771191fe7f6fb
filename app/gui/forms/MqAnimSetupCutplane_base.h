#pragma once
// The form of the cut-plane animation set-up: the cut plane, the distance between frames and
// the number of frames. Cancel rejects; MqAnimSetupCutplane connects OK.
// Built from forms/MqAnimSetupCutplane_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqAnimSetupCutplane_base.h"

class MqAnimSetupCutplane_base : public QDialog, public Ui::MqAnimSetupCutplane_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqAnimSetupCutplane_base".
  explicit MqAnimSetupCutplane_base(QWidget* parent = nullptr, const char* name = nullptr,
                                    bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqAnimSetupCutplane_base").
  virtual void languageChange();
};
