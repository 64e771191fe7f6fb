#pragma once
// The dialog that chooses which items of a view's settings are copied from another view.
// It copies nothing itself: the caller hands it the last choices, runs it and reads the
// choices back when it was accepted.
#include "MqCopyViewItems.h"         // the record is held by value
#include "MqViewItemsDialog_base.h"  // base class

class MqDocInfo;
class QCheckBox;

class MqViewItemsDialog : public MqViewItemsDialog_base {
  Q_OBJECT
 public:
  // The record starts with every switch off and the boxes unchecked.
  explicit MqViewItemsDialog(QWidget* parent = nullptr, const char* name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = {});
  ~MqViewItemsDialog() override;

  // Keeps the record and shows it.
  void SetViewItems(const MqCopyViewItems& items);
  // Every switch from its box; false for a null record.
  bool GetViewItems(MqCopyViewItems* items) const;
  // Every box from the kept record.
  void ShowViewItems();
  bool FillDocInfo(MqDocInfo* info);

 protected slots:
  void slotCheckAll();
  void slotClearAll();
  void slotReset();
  void slotOk();
  void slotCancel();

 private:
  // The boxes in record order.
  QCheckBox* GetBox(int index) const;

  MqCopyViewItems m_items;
};
