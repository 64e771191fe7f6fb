#pragma once
// The form of the project workspace: the tab widget with the workspace, plots, results and objects pages. MqProjectWorkspace fills the pages and makes every connection.
// Built from forms/MqProjWorkspace_base.ui: every widget and layout is a member named after its object.
#include <QWidget>  // base class

#include "ui_MqProjWorkspace_base.h"

class MqProjWorkspace_base : public QWidget, public Ui::MqProjWorkspace_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqProjWorkspace_base".
  explicit MqProjWorkspace_base(QWidget* parent = nullptr, const char* name = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqProjWorkspace_base() override;

 protected slots:
  // Sets every text through the translator (context "MqProjWorkspace_base").
  virtual void languageChange();
  virtual void init() {}
  virtual void destroy() {}
};
