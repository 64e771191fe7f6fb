#pragma once
// The tree and list widgets of the workspace browsers. Every row carries the id of what it
// stands for, an order key among its siblings, a text style and two marks: one for the
// mark-and-sweep synchronisation with a model, one set once the user opened or closed it.
// Rebuilds update rows in place, so a row keeps its pointer, its selection and the state
// the user gave it.
#include <QTreeWidget>

class KxIntArray;
class QMenu;

// The row data mixed into the row classes.
class MqListViewItemBase {
 public:
  // Style bits: the text drawn dimmed (grey and bold), bold, italic, underlined,
  // overlined, struck out, in a fixed-pitch font.
  enum Style : int {
    kDimmed = 0x01,
    kBold = 0x02,
    kItalic = 0x04,
    kUnderline = 0x08,
    kOverline = 0x10,
    kStrikeOut = 0x20,
    kFixedPitch = 0x40,
    kAllStyles = 0x7f,
  };

  virtual ~MqListViewItemBase();

  // Stores the style bits 0x01 to 0x40 (any other bit is dropped) and shows them.
  void SetStyle(int bits);
  int GetStyle() const { return m_iStyle; }
  // A new key moves the row to its place among its siblings.
  void SetSortKey(int key);
  int GetSortKey() const { return m_iSortKey; }
  // Number of ancestors (0 for a top-level row).
  int GetDepth() const;

  // The row these data belong to.
  virtual QTreeWidgetItem* Item() = 0;
  const QTreeWidgetItem* Item() const { return const_cast<MqListViewItemBase*>(this)->Item(); }

  int m_iID = -1;  // -1: the row stands for nothing (a group row)
  int m_iSortKey = 0;
  int m_iStyle = 0;
  unsigned char m_bMarked = 0;
  unsigned char m_bUserExpanded = 0;

 protected:
  explicit MqListViewItemBase(int id) : m_iID(id) {}
  // Siblings stand in ascending key order whatever the list's sort direction: the
  // comparison turns round with the direction the list sorts in.
  bool KeyLess(const QTreeWidgetItem& other) const;
};

class MqListView;

class MqListViewItem : public MqListViewItemBase, public QTreeWidgetItem {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 1;

  // The text goes to column 0. The row takes its place among its siblings by the key.
  MqListViewItem(int id, MqListView* parent, const QString& text, int sortKey = 0);
  MqListViewItem(int id, QTreeWidgetItem* parent, const QString& text, int sortKey = 0);
  ~MqListViewItem() override;

  bool operator<(const QTreeWidgetItem& other) const override { return KeyLess(other); }
  QTreeWidgetItem* Item() override { return this; }
};

// A row with a check box that carries the same row data; no browser makes one yet.
class MqCheckListItem : public MqListViewItemBase, public QTreeWidgetItem {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 2;

  MqCheckListItem(int id, MqListView* parent, const QString& text,
                  Qt::CheckState state = Qt::Unchecked);
  MqCheckListItem(int id, QTreeWidgetItem* parent, const QString& text,
                  Qt::CheckState state = Qt::Unchecked);
  ~MqCheckListItem() override;

  bool operator<(const QTreeWidgetItem& other) const override { return KeyLess(other); }
  QTreeWidgetItem* Item() override { return this; }
};

// Pauses a list's sorting while rows are added or re-keyed in bulk: a sorting list would
// place every row on its own. The list sorts once when the pause ends. A deferred pause
// stops the sorting only at its first Begin(): a pass that adds or moves no row then costs
// no sort of the whole list.
class MqListViewSortingPause {
 public:
  explicit MqListViewSortingPause(QTreeWidget* list, bool deferred = false);
  ~MqListViewSortingPause();
  // Call before a row is added or given another key.
  void Begin();
  MqListViewSortingPause(const MqListViewSortingPause&) = delete;
  MqListViewSortingPause& operator=(const MqListViewSortingPause&) = delete;

 private:
  QTreeWidget* m_pList;
  bool m_bWasOn;
  bool m_bPaused = false;
};

class MqListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit MqListView(QWidget* parent, const char* name = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqListView() override;

  // The row data of a row of the two row classes; null for any other row.
  static MqListViewItemBase* ItemBase(QTreeWidgetItem* row);
  // The top-level ancestor; null when the row is top level itself.
  static QTreeWidgetItem* GetTopLevelItem(QTreeWidgetItem* row);
  // The first row of the tree (depth first) with the id; null when none.
  QTreeWidgetItem* FindItem(int id) const;
  // The first row with the id among `first` and the siblings after it; null when none.
  static QTreeWidgetItem* FindSiblingItem(int id, QTreeWidgetItem* first);
  // Number of selected children of `parent` (the top-level rows for null); `ids`, when
  // given, is emptied first and receives their ids in sibling order.
  int GetSelectedIDs(QTreeWidgetItem* parent, KxIntArray* ids) const;
  // Deselects every row but `keep` and the rows below it, with no selection signal.
  void DeselectAllExcept(QTreeWidgetItem* keep);
  // Sets the mark of every row of depth minDepth..maxDepth (maxDepth < 0: no upper bound).
  void MarkItems(bool value, int minDepth, int maxDepth);
  // Deletes every marked row with its children.
  void DeleteMarkedItems();
  // Among the children of `parent` (top-level rows for null) the row with the id is bold
  // and every other one is not.
  void SetBoldItem(QTreeWidgetItem* parent, int id);
  // Opens closed branches the user never opened or closed, smallest depth first and, at
  // equal depth, the one with fewer children, while they fit into the visible rows.
  void AutoExpand();
  bool IsAutoExpanding() const { return m_bAutoExpanding != 0; }

  // The menu's entries carry their ids as action data; the id of the chosen entry, -1
  // when none.
  static int ActionID(const QAction* action);
  static QAction* AddMenuItem(QMenu* menu, const QString& text, int id);

 public slots:
  void slotExpandedOrCollapsed(QTreeWidgetItem* row);

 protected:
  // Child rows shown below an open row are counted into `shown`.
  static int CountShownRows(QTreeWidgetItem* row);

  unsigned char m_bAutoExpanding = 0;
};
