#pragma once
// A list view whose check items carry the id of the object they stand for and report
// changes of their check mark through one signal of the view.
#include <QTreeWidget>

class KxQCheckListItem;

class KxQListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit KxQListView(QWidget* parent = nullptr, const char* name = nullptr);
  ~KxQListView() override;

  void EmitCheckItemStateChanged(KxQCheckListItem* item);
  // The id of a check item; -1 for no item and for any other item.
  static int GetItemID(const QTreeWidgetItem* item);

 signals:
  void signalCheckItemStateChanged(KxQCheckListItem* item);
};

// A check-box row with an id. A change of its mark, by the user or by code, is reported
// through its KxQListView, except through SetOnSilently.
class KxQCheckListItem : public QTreeWidgetItem {
 public:
  static const int kType = QTreeWidgetItem::UserType + 2;

  KxQCheckListItem(QTreeWidget* view, const QString& text, int id);
  ~KxQCheckListItem() override;

  void SetID(int id) { m_iID = id; }
  int GetID() const { return m_iID; }
  bool IsOn() const { return checkState(0) == Qt::Checked; }
  void SetOn(bool on);
  void SetOnSilently(bool on);

  void setData(int column, int role, const QVariant& value) override;

 private:
  int m_iID;
  bool m_bNotify = true;
};

Q_DECLARE_METATYPE(KxQCheckListItem*)
