#pragma once
// The form of the update dialog: a status message, a progress bar and a close button.
#include <QDialog>  // base class

#include "ui_MqUpdateDialog_base.h"  // the generated widgets, members of this form

class MqUpdateDialog_base : public QDialog, public Ui::MqUpdateDialog_base {
  Q_OBJECT
 public:
  explicit MqUpdateDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {});
  ~MqUpdateDialog_base() override;

 public slots:
  virtual void languageChange();
};
