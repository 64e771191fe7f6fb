#pragma once
// Finds a node or an element of the active view case by its ID or its index (counted from
// 1), optionally within one part, and adds it to the case's selection as the "selection"
// commands do.
#include "MqFindItemDialog_base.h"  // base class

class MqFindItemDialog : public MqFindItemDialog_base {
  Q_OBJECT
 public:
  explicit MqFindItemDialog(QWidget* parent = nullptr, const char* name = nullptr,
                            bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqFindItemDialog() override;

 protected slots:
  // Both find buttons follow whether an item number is typed.
  void slotEnableDisable();
  void slotFindNode();
  void slotFindElement();

 private:
  // The result code of the selection command; 0 when the fields give no number.
  int Find(bool element);
};
