#pragma once
// The object browser of one view case on the workspace's objects page: the case's result
// fields, parts, sets, cutting planes, iso-surfaces, iso-volumes, particle traces and
// annotations. Icons tell how the current fields are shown, hidden parts and sets are in
// italics, a double click swaps a part's or set's visibility and objects of classes with a
// rename command can be renamed in place.
#include <QPersistentModelIndex>  // the row being renamed is held by value

#include "KxString.h"
#include "MqListViewObjectsBase.h"  // base class

class QMenu;

class MqListViewViewcaseObjects : public MqListViewObjectsBase {
  Q_OBJECT
 public:
  // Entry ids of the class-row and object-row menus.
  enum MenuID : int {
    kShowAll = 1,
    kHideAll,
    kSwapAll,
    kSortByName,
    kNewObject,
    kNewSecond,
    kNewThird,
    kToNewSet,
    kToExistingSet,
    kFromSet,
    kShowSelectedOnly,
    kShowAllExceptSelected,
    kSwapSelected,
    kPlotFile,
    kRename,
    kDelete,
    kClear,
    kAddSelectedElements,
    kRemoveSelectedElements,
    kAddRegion,
    kRemoveRegion,
    kAddAllInView,
    kRemoveAllInView,
    kAddByValue,
    kRemoveByValue,
  };

  MqListViewViewcaseObjects(int viewCaseID, QWidget* parent, const char* name = nullptr);
  ~MqListViewViewcaseObjects() override;

  // Takes the case's manager first; rows built for another database are dropped. A case
  // that is gone leaves the browser as it is.
  void Rebuild() override;
  void UpdateObjectItem(MqObjectClass* objectClass, MqPropertiesObject* object,
                        QTreeWidgetItem* row) override;

  // The next rebuild starts from an empty tree (the database's metadata changed).
  void ResetDatabase() { m_iDatabaseID = -1; }
  int GetViewCaseID() const { return m_iViewcaseID; }
  int GetDatabaseID() const { return m_iDatabaseID; }

  // Opens the row's text in the column for renaming; false for a row that cannot be
  // renamed or while a rename runs. The rename ends in slotItemRenamed.
  bool StartRename(QTreeWidgetItem* row, int column);
  bool IsRenaming() const { return m_renaming.isValid(); }

  // The menu of the row (caller owns): the class row's "new" menu or the object menu of
  // the class; null for empty space, deeper rows and the current-field classes.
  QMenu* CreateContextMenu(QTreeWidgetItem* row);
  // Runs the entry's commands for the row's class; `column` is where a rename starts.
  void ActOnMenuItem(QTreeWidgetItem* row, int id, int column);
  // The curve file of the first selected part for "plot newkxf": only for the active case
  // read by the Deved reader, when the file exists inside the run's folder and the part's
  // name cannot lead out of it; empty otherwise.
  QString GetPartPlotFile() const;
  // A part name that can only name a file inside its folder: no '/', '\\', "..", drive
  // prefix or control character.
  static bool IsPlainPartFileName(const KxString& name);

 public slots:
  void slotContextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPosition,
                                int column) override;
  // Parts and sets swap their visibility.
  void slotDoubleClicked(QTreeWidgetItem* row);
  void slotReturnPressed(QTreeWidgetItem* row) override;
  // The row's object alone is selected and renamed; the class makes the name unique.
  void slotItemRenamed(QTreeWidgetItem* row, int column, const QString& text);

 protected:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // The selected parts go into the set, or out of it, one "set addpart" or "set removepart"
  // each.
  void FillSetWithParts(const KxString& set, bool add);
  // The range dialog over the fringe result, then the by-value command.
  void SetElementsByValue(bool add);
  // Text changes of the row being renamed end the rename; icons and styles of other rows
  // change their data too.
  void slotItemChanged(QTreeWidgetItem* row, int column);

  int m_iViewcaseID;
  int m_iDatabaseID = -1;
  // Invalid when no rename runs or its row was deleted meanwhile.
  QPersistentModelIndex m_renaming;
};
