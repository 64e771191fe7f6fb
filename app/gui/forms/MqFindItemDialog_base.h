#pragma once
// The form of the dialog that finds a node or an element by id or index, optionally within a
// part. MqFindItemDialog adds the validators and every connection; the form makes none.
// Built from forms/MqFindItemDialog_base.ui:
// every widget and layout is a member named after its object.
#include <QDialog>  // base class

#include "ui_MqFindItemDialog_base.h"

class MqFindItemDialog_base : public QDialog, public Ui::MqFindItemDialog_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqFindItemDialog_base".
  explicit MqFindItemDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

 protected slots:
  // Sets every text through the translator (context "MqFindItemDialog_base").
  virtual void languageChange();
};
