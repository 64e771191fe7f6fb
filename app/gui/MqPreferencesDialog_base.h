#pragma once
// The form of the preferences dialog: its widgets, layout, texts and tab order come from
// the Designer file forms/MqPreferencesDialog_base.ui. The derived dialog fills the lists,
// adds the colour wells and validators and makes every connection.
#include <QDialog>

#include "ui_MqPreferencesDialog_base.h"  // the generated widgets are members

class MqPreferencesDialog_base : public QDialog, public Ui::MqPreferencesDialog_base {
  Q_OBJECT
 public:
  // Without a name the dialog is named after the form.
  MqPreferencesDialog_base(QWidget* parent = nullptr, const char* name = nullptr,
                           bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqPreferencesDialog_base() override;

 protected slots:
  // Sets every visible text again, in the current language.
  virtual void languageChange();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void ScrollPagesAboveButtons();
  QSize ContentSize() const;
  QSize FrameAllowance() const;
  QSize FittedToScreen(QSize wanted) const;
  void KeepOnScreen();
  bool m_bKeepingOnScreen = false;
};
