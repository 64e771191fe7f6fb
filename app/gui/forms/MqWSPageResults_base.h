#pragma once
// The form of a case's results page: load case, occurrence with slider and spin box, the stack of result lists, the result section and the apply controls. MqWSPageResults overrides the slots and makes every connection.
// Built from forms/MqWSPageResults_base.ui: every widget and layout is a member named after its object.
#include <QWidget>  // base class

#include "ui_MqWSPageResults_base.h"

class MqWSPageResults_base : public QWidget, public Ui::MqWSPageResults_base {
  Q_OBJECT
 public:
  // Without a name the form is named "MqWSPageResults_base".
  explicit MqWSPageResults_base(QWidget* parent = nullptr, const char* name = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqWSPageResults_base() override;

 public slots:
  // Placeholders that MqWSPageResults overrides; each writes the toolkit's warning.
  virtual void slotChangedLoadCase(int index);
  virtual void slotChangedOccurrence(int index);
  virtual void slotChangedResultSection(int index);
  virtual void slotChangedSlider(int value);
  virtual void slotChangedSpinBox(int value);

 protected slots:
  // Sets every text through the translator (context "MqWSPageResults_base").
  virtual void languageChange();
  virtual void init() {}
  virtual void destroy() {}
};
