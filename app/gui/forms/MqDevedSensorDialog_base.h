#pragma once
// The form of the dialog that shows the sensor groups of the Deved reader: the show switch, the group list with add and delete, the settings of a group and Close. The widgets come from the Designer form
// forms/MqDevedSensorDialog_base.ui (members named as its objects); the dialog class
// makes the connections.
#include <QDialog>  // base class

#include "ui_MqDevedSensorDialog_base.h"  // the form's widgets

class MqDevedSensorDialog_base : public QDialog, public Ui::MqDevedSensorDialog_base {
  Q_OBJECT
 public:
  MqDevedSensorDialog_base(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqDevedSensorDialog_base() override;

 protected slots:
  // Sets every text through the translator (context "MqDevedSensorDialog_base").
  virtual void languageChange();
};
