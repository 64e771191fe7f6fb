#pragma once
// The form of the view items dialog: fourteen check boxes in the options group and a
// column of buttons (check all, clear all, reset, OK, cancel). It makes no connections.
#include <QDialog>  // base class

#include "ui_MqViewItemsDialog_base.h"  // the generated widgets, members of this form

class MqViewItemsDialog_base : public QDialog, public Ui::MqViewItemsDialog_base {
  Q_OBJECT
 public:
  explicit MqViewItemsDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                                  bool modal = false, Qt::WindowFlags flags = {});
  ~MqViewItemsDialog_base() override;

 public slots:
  virtual void languageChange();
};
