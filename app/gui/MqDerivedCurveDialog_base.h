#pragma once
// The form of the derived-curve dialog: a name field, two lists of curves, seven operator
// buttons and the Create and Cancel buttons.
#include <QDialog>

#include "ui_MqDerivedCurveDialog_base.h"

class MqDerivedCurveDialog_base : public QDialog, public Ui::MqDerivedCurveDialog_base {
  Q_OBJECT
 public:
  MqDerivedCurveDialog_base(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqDerivedCurveDialog_base() override;

 public slots:
  // The texts again in the current language.
  virtual void languageChange();

 protected:
  void changeEvent(QEvent* event) override;
};
