#pragma once
// List views whose rows carry the id of the object they stand for (a part, a set, a
// case): plain rows, check-box rows that report changes of their mark through one signal
// of the view, and lookups that select, read and focus rows by id in any tree widget.
#include <QTreeWidget>

class KxIntArray;
class KxQCheckListItem;

class KxQListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit KxQListView(QWidget* parent = nullptr, const char* name = nullptr,
                       Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxQListView() override;

  void EmitCheckItemStateChanged(KxQCheckListItem* item);

  // The id of a KxQListViewItem or KxQCheckListItem; -1 for no item and any other item.
  static int GetItemID(const QTreeWidgetItem* item);
  // Selects (or deselects) every row at any depth whose id is listed; rows without an id
  // are left alone.
  static void SelectItemsByID(QTreeWidget* view, const KxIntArray& ids, bool select);
  // Counts the selected top-level rows (with or without an id) and, when `ids` is given,
  // lists the ids of those that have one. Rows below the top level are not read.
  static int GetSelectedItemIDs(QTreeWidget* view, KxIntArray* ids);
  // The first row at any depth with the id becomes current; -1 or no match changes nothing.
  static void SetCurrentItemByID(QTreeWidget* view, int id);
  static int GetCurrentItemID(QTreeWidget* view);

 signals:
  void signalCheckItemStateChanged(KxQCheckListItem* item);
};

// A row with an id; its other columns start empty.
class KxQListViewItem : public QTreeWidgetItem {
 public:
  static const int kType = QTreeWidgetItem::UserType + 1;

  KxQListViewItem(QTreeWidget* view, const QString& text, int id);
  KxQListViewItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& text, int id);
  KxQListViewItem(QTreeWidgetItem* parent, const QString& text, int id);
  ~KxQListViewItem() override;

  void SetID(int id) { m_iID = id; }
  int GetID() const { return m_iID; }

 private:
  int m_iID;
};

// A check-box row with an id. A change of its mark, by the user or by code, is reported
// through its KxQListView, except through SetOnSilently.
class KxQCheckListItem : public QTreeWidgetItem {
 public:
  static const int kType = QTreeWidgetItem::UserType + 2;
  // Only the check box is left of the old item kinds: radio rows and controllers are
  // gone from Qt's item views.
  enum Type { CheckBox = 1 };

  KxQCheckListItem(QTreeWidget* view, const QString& text, int id, Type type = CheckBox);
  KxQCheckListItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& text, int id,
                   Type type = CheckBox);
  ~KxQCheckListItem() override;

  void SetID(int id) { m_iID = id; }
  int GetID() const { return m_iID; }
  bool IsOn() const { return checkState(0) == Qt::Checked; }
  void SetOn(bool on);
  void SetOnSilently(bool on);

  // The state-change hook: a changed mark of column 0 is reported while notifying.
  void setData(int column, int role, const QVariant& value) override;

 private:
  void Init();

  int m_iID;
  bool m_bNotify = true;
};

Q_DECLARE_METATYPE(KxQCheckListItem*)
