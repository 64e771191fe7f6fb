#pragma once
// The form of the dialog that shows the tensor results of the Deved reader: the result list, the scaling, skip, colour and shading settings, Clear, Apply and Cancel. The widgets come from the Designer form
// forms/MqDevedTensorDialog_base.ui (members named as its objects); the dialog class
// makes the connections.
#include <QDialog>  // base class

#include "ui_MqDevedTensorDialog_base.h"  // the form's widgets

class MqDevedTensorDialog_base : public QDialog, public Ui::MqDevedTensorDialog_base {
  Q_OBJECT
 public:
  MqDevedTensorDialog_base(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqDevedTensorDialog_base() override;

 protected slots:
  // Sets every text through the translator (context "MqDevedTensorDialog_base").
  virtual void languageChange();
};
