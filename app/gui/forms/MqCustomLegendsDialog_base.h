#pragma once
// The form of the custom legends dialog: the stored legends on the left, the legend being
// edited on the right (name, levels with their ranges and colours). MqCustomLegendsDialog
// makes every connection and fills the lists.
// Built from forms/MqCustomLegendsDialog_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqCustomLegendsDialog_base.h"

class MqCustomLegendsDialog_base : public QDialog, public Ui::MqCustomLegendsDialog_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqCustomLegendsDialog_base".
  explicit MqCustomLegendsDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                      bool modal = false,
                                      Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqCustomLegendsDialog_base") and puts
  // the lists back to their placeholder items.
  virtual void languageChange();
};
