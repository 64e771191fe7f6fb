#pragma once
// The property widgets for booleans and enumerations, a separator and an action button.
// Enumeration items are pairs of label and integer value.
#include "KxArray.h"  // the combo box's item values
#include "MqPWBase.h"

class KxQCheckListItem;
class KxQListView;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

// A sunken horizontal line.
class MqPWBlank : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWBlank(QWidget* parent, const char* name = nullptr);
  ~MqPWBlank() override;
  void SetIndeterminate(bool indeterminate) override;
};

// The check box with the label; a mixed selection shows the box's "no change" state.
class MqPWCheckBox : public MqPWBase {
  Q_OBJECT
 public:
  MqPWCheckBox(QWidget* parent, const QString& text, const char* name = nullptr);
  ~MqPWCheckBox() override;

  void SetValue(bool on);
  // True unless the box is off (so also in the "no change" state).
  bool GetValue() const;
  void SetIndeterminate(bool indeterminate) override;

 protected slots:
  void slotStateChanged(int state);

 private:
  QCheckBox* m_pCheckBox;
};

// One radio button per item, in a row or a column; the buttons' ids are the item values.
class MqPWRadioGroup : public MqPWBase {
  Q_OBJECT
 public:
  MqPWRadioGroup(QWidget* parent, const QString& label, const KxStringArray& labels,
                 const KxIntArray& values, Qt::Orientation orientation, bool framed,
                 const char* name = nullptr);
  ~MqPWRadioGroup() override;

  // No button is checked when no item has the value.
  void SetValue(int value);
  // The checked button's value; -1 when none is checked.
  int GetValue() const;
  // True unchecks every button.
  void SetIndeterminate(bool indeterminate) override;
  // Narrow, buttons of a row stand one under the other.
  void SetNarrow(bool narrow) override;

 protected slots:
  void slotRadioButtonGroupClicked(int id);

 private:
  QButtonGroup* m_pButtonGroup;
  QBoxLayout* m_pButtons = nullptr;
  bool m_bRow = false;
};

// A drop-down list of items; a value that is none of them, an empty list and a mixed
// selection show a read-only text instead ("", "EMPTY", "INDETERMINATE").
class MqPWComboBox : public MqPWBase {
  Q_OBJECT
 public:
  explicit MqPWComboBox(QWidget* parent, const char* name = nullptr);
  ~MqPWComboBox() override;

  // No labels clear the list; a current value still among the new values stays chosen.
  void SetItems(const KxStringArray& labels, const KxIntArray& values);
  // INT_MAX, or a value not in the list, shows an empty text and reads -1.
  void SetValue(int value);
  int GetValue() const { return m_iValue; }
  // The label of the current value; empty when there is none.
  QString GetText() const;
  // Shows the text read-only; the value becomes -1.
  void ShowText(const QString& text);
  // Empties the list and shows "EMPTY".
  void Clear();
  const KxIntArray& GetValues() const { return m_aiValues; }
  QComboBox* GetComboBox() const { return m_pCombo; }
  void SetIndeterminate(bool indeterminate) override;

 protected:
  // A press on the read-only text opens the list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected slots:
  void slotComboBoxItemActivated(int index);

 private:
  QComboBox* m_pCombo;
  KxIntArray m_aiValues;
  int m_iValue = -1;
};

// A button with the label; the press is the value.
class MqPWPushButton : public MqPWBase {
  Q_OBJECT
 public:
  MqPWPushButton(QWidget* parent, const QString& text, const char* name = nullptr);
  ~MqPWPushButton() override;
  // Never indeterminate.
  void SetIndeterminate(bool indeterminate) override;

 protected slots:
  void slotButtonClicked();
};

// A list of check items for dialogs, with "All" and "Clear" unless only one may be on.
class MqPWCheckList : public MqPWBase {
  Q_OBJECT
 public:
  MqPWCheckList(QWidget* parent, const QString& title, bool exclusive, const char* name = nullptr);
  MqPWCheckList(QWidget* parent, const QString& title, const KxStringArray& labels,
                const KxIntArray& ids, bool exclusive, const char* name = nullptr);
  ~MqPWCheckList() override;

  // Nothing when the ids are the ones shown; the new items start off.
  void SetItems(const KxStringArray& labels, const KxIntArray& ids);
  // Switch the items with the id on or off, without a report.
  void CheckItem(int id);
  void UncheckItem(int id);
  // 1 or 0 per item, in list order.
  KxIntArray GetCheckStates() const;
  void SetIndeterminate(bool indeterminate) override;
  KxQListView* GetListView() const { return m_pListView; }

 signals:
  // An item's id and its new state; -1 for all items.
  void signalUpdateValue(int id, bool on);

 protected slots:
  void slotToggle(KxQCheckListItem* item);
  void slotSelectAll(int state);
  void slotUnCheckAll();
  void slotCheckAll();

 private:
  void SetAll(bool on);
  void SetItemsWithID(int id, bool on);
  KxQCheckListItem* ItemAt(int row) const;

  KxQListView* m_pListView;
  QCheckBox* m_pAllBox = nullptr;
  QPushButton* m_pClearButton = nullptr;
  QPushButton* m_pAllButton = nullptr;
  bool m_bExclusive;
  KxIntArray m_aiIds;
};
