#pragma once
// The form of the dialog that asks for a sub-range of a range of values: From and To
// above the fixed Minimum and Maximum. MqSelectRangeDialog makes every connection.
// Built from forms/MqSelectRangeDialog_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqSelectRangeDialog_base.h"

class MqSelectRangeDialog_base : public QDialog, public Ui::MqSelectRangeDialog_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqSelectRangeDialog_base".
  explicit MqSelectRangeDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                    bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqSelectRangeDialog_base").
  virtual void languageChange();
};
