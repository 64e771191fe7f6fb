#pragma once
// The form of the workspace's plots page: the list of plots above the list of the active plot's curves. MqWSPagePlots makes every connection.
// Built from forms/MqWSPagePlots_base.ui: every widget and layout is a member named after its object.
#include <QWidget>  // base class

#include "ui_MqWSPagePlots_base.h"

class MqWSPagePlots_base : public QWidget, public Ui::MqWSPagePlots_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqWSPagePlots_base".
  explicit MqWSPagePlots_base(QWidget* parent = nullptr, const char* name = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqWSPagePlots_base() override;

 protected slots:
  // Sets every text through the translator (context "MqWSPagePlots_base").
  virtual void languageChange();
};
