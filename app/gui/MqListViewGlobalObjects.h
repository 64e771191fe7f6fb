#pragma once
// The project's object browser on the workspace's first page: views, cases and plots.
// The active view, case and plot are bold; views and cases show what they are bound to.
// A double click or Return activates the object; views and cases drag onto views, and
// databases and cases dropped from this program on a view or case row assign them.
#include "MqListViewObjectsBase.h"  // base class

class QMenu;

class MqListViewGlobalObjects : public MqListViewObjectsBase {
  Q_OBJECT
 public:
  // Menu entry ids; submenu entries add the index of their view, case or database.
  enum MenuID : int {
    kNew = 1,
    kActivate = 2,
    kDeleteView = 3,
    kAssignToActiveView = 3,
    kAssignToAllViews = 4,
    kDeleteCase = 5,
    kDeletePlot = 3,
    kExportPlotData = 4,
    kIndexedBase = 100,
    kDatabaseBase = 200,
    kSuperimposeBase = 1000,
  };

  MqListViewGlobalObjects(QWidget* parent, const char* name = nullptr);
  ~MqListViewGlobalObjects() override;

  // Takes the project's manager (none without a project) first.
  void Rebuild() override;
  // View rows read "view  [case]", case rows "case  [database]".
  void UpdateClassItem(MqObjectClass* objectClass, QTreeWidgetItem* classRow) override;
  // Then the active view, case and plot rows are bold.
  void SyncSelection() override;

  // The drag of the current row: a view or a case; null for any other row. Caller owns.
  QMimeData* dragObject();
  // The object row under the drop position that takes the drag (views take databases and
  // cases, cases take databases), only for drags from this program; null otherwise.
  // `classType` receives the row's class type.
  QTreeWidgetItem* GetDropTarget(const QDropEvent& event, int* classType) const;

  // The menu of the row (caller owns; null for empty space and deeper rows) and its
  // entries' commands.
  QMenu* CreateContextMenu(QTreeWidgetItem* row);
  void ActOnMenuItem(QTreeWidgetItem* row, int id, bool checked);

 public slots:
  void slotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition,
                                int column) override;
  void slotDoubleClicked(QTreeWidgetItem* row);
  void slotReturnPressed(QTreeWidgetItem* row) override;

 protected:
  bool KeepsSingleSelection() const override { return true; }
  bool IsDragClass(int classType) const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QMimeData* DragOf(QTreeWidgetItem* row) const;
};
