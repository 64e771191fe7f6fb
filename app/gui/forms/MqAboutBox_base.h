#pragma once
// The form of the about box: program name, version, copyright, the maker's logo and
// contact texts, the legal notice and the Details and OK buttons. "<APPNAME>" and
// "<VERSION>" stay until the about box fills them.
#include <QDialog>  // base class

#include "ui_MqAboutBox_base.h"  // the generated widgets, members of this form

class MqAboutBox_base : public QDialog, public Ui::MqAboutBox_base {
  Q_OBJECT
 public:
  explicit MqAboutBox_base(QWidget* parent = nullptr, const char* name = nullptr,
                           bool modal = false, Qt::WindowFlags flags = {});
  ~MqAboutBox_base() override;

 public slots:
  virtual void languageChange();
  // Empty, and not called by the form.
  virtual void init();
  virtual void destroy();
};
