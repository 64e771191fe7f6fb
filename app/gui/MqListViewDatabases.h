#pragma once
// The list of the open databases (the analysis files) on the workspace's first page: one
// row per database of the data manager with its name. A tool tip gives the analysis title,
// description and file; a row drags as a database onto views and cases; its menu assigns
// the database to cases, adds a file or removes the database. The list's maximum height
// follows its rows.
#include "MqListView.h"  // base class

class MqListViewDatabases;

// The rows' tool tips: the database name, then its analysis title, description and first
// file, each on a line of its own when there is one.
class MqListViewDBToolTip {
 public:
  explicit MqListViewDBToolTip(MqListViewDatabases* list) : m_pList(list) {}
  // The text for the position in the list's viewport, empty when no row with a known
  // database is there; `rect` receives the row's rectangle.
  QString TipText(const QPoint& position, QRect* rect) const;
  // Shows the tip for the position (viewport coordinates) or hides it.
  void maybeTip(const QPoint& position);

 private:
  MqListViewDatabases* m_pList;
};

class MqListViewDatabases : public MqListView {
  Q_OBJECT
 public:
  // Menu entry ids; a case entry is kCaseBase plus the case's index.
  enum MenuID : int { kUseInActiveCase = 1, kUseInAllCases = 2, kRemove = 3, kCaseBase = 100 };

  MqListViewDatabases(QWidget* parent, const char* name, Qt::WindowFlags flags);
  MqListViewDatabases(QWidget* parent, const char* name = nullptr);
  ~MqListViewDatabases() override;

  // Rows match the data manager's databases (new ones appended in its order; existing rows
  // keep their text); the maximum height becomes that of the rows, 3 to 90 pixels' worth.
  void SyncWithDatabases();
  // The drag of the current row's database; null when it has none. The caller owns it.
  QMimeData* dragObject() const;

  // The menu for the row (null: empty space), caller owns it; the entries' ids are their
  // action data. ActOnMenuItem runs the entry's commands for the row.
  QMenu* CreateContextMenu(QTreeWidgetItem* row);
  void ActOnMenuItem(QTreeWidgetItem* row, int id);

 public slots:
  void slotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition, int column);

 protected:
  bool viewportEvent(QEvent* event) override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
  QStringList mimeTypes() const override;

 private:
  void InitColumns();
  void slotCustomContextMenu(const QPoint& position);

  MqListViewDBToolTip* m_pToolTip = nullptr;
};
