#pragma once
// The object browser of one view case on the workspace's objects page: the case's result
// fields, parts, sets, cutting planes, iso-surfaces, iso-volumes, particle traces and
// annotations. Icons tell how the current fields are shown, hidden parts and sets are in
// italics, a double click swaps a part's or set's visibility and objects of classes with a
// rename command can be renamed in place.
#include <QPersistentModelIndex>  // the row being renamed is held by value

#include "MqListViewObjectsBase.h"  // base class

class MqListViewViewcaseObjects : public MqListViewObjectsBase {
  Q_OBJECT
 public:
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

 public slots:
  // Parts and sets swap their visibility.
  void slotDoubleClicked(QTreeWidgetItem* row);
  void slotReturnPressed(QTreeWidgetItem* row);
  // The row's object alone is selected and renamed; the class makes the name unique.
  void slotItemRenamed(QTreeWidgetItem* row, int column, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // Text changes of the row being renamed end the rename; icons and styles of other rows
  // change their data too.
  void slotItemChanged(QTreeWidgetItem* row, int column);

  int m_iViewcaseID;
  int m_iDatabaseID = -1;
  // Invalid when no rename runs or its row was deleted meanwhile.
  QPersistentModelIndex m_renaming;
};
