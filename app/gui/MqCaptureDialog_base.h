#pragma once
// The form of the capture-to-report-builder dialog (app/gui/forms/MqCaptureDialog_base.ui):
// the widgets, their texts, layout and tab order; no connections. The two button groups
// report the ids 0 and 2 (capture mode) and 0, 1, 2 (capture type).
#include <QDialog>

#include "ui_MqCaptureDialog_base.h"

class MqCaptureDialog_base : public QDialog, public Ui::MqCaptureDialog_base {
  Q_OBJECT
 public:
  MqCaptureDialog_base(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqCaptureDialog_base() override;

 protected slots:
  virtual void languageChange();
};
