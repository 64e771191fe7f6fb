#pragma once
// The form of the selection pane's controls: the item kind, the draw mode, multi-selection, search and clear beside the list of selected items.
// Built from forms/MqSelectionPanel_base.ui: every widget and layout is a member named after its object.
#include <QWidget>  // base class

#include "ui_MqSelectionPanel_base.h"

class MqSelectionPanel_base : public QWidget, public Ui::MqSelectionPanel_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqSelectionPanel_base".
  explicit MqSelectionPanel_base(QWidget* parent = nullptr, const char* name = nullptr,
                                 Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqSelectionPanel_base() override;

 protected slots:
  // Sets every text through the translator (context "MqSelectionPanel_base").
  virtual void languageChange();
  virtual void init() {}
  virtual void destroy() {}
};
