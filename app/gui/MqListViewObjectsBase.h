#pragma once
// The object browsers' common part: a two-level tree of the object classes of a manager,
// one row per class with one row per object below it. Rows are kept in step with the
// classes by mark and sweep at the first paint after a rebuild was asked for, so a browser
// that is not shown costs nothing and several requests cost one rebuild; the rows'
// selection follows the objects' selection flags.
#include "MqListView.h"  // base class

class MqObjectClass;
class MqObjectClassManager;
class MqPropertiesObject;

class MqListViewObjectsBase : public MqListView {
  Q_OBJECT
 public:
  MqListViewObjectsBase(QWidget* parent, const char* name = nullptr);
  ~MqListViewObjectsBase() override;

  // Rows for the classes and objects of the manager, then the selection and the automatic
  // expansion. The browsers of the project and of a case first take their manager.
  virtual void Rebuild();
  // Called for every object row after it was brought up to date; nothing here.
  virtual void UpdateObjectItem(MqObjectClass* objectClass, MqPropertiesObject* object,
                                QTreeWidgetItem* row);
  // Called for every class row after its object rows; nothing here.
  virtual void UpdateClassItem(MqObjectClass* objectClass, QTreeWidgetItem* classRow);
  // Every object row takes its object's selection flag, silently.
  virtual void SyncSelection();

  // One class row per class of the manager in its order; rows of classes it no longer
  // holds go. Without a manager the tree is emptied.
  void BuildClassItems();
  // The object rows below their class rows in the class's display order, texts updated;
  // rows of objects that are gone are deleted. Without a manager the tree is emptied.
  void BuildObjectItems();

  // The tree is rebuilt at the next paint, which is scheduled.
  void RequestRebuild();
  bool IsRebuildPending() const { return m_bRebuildPending != 0; }
  MqObjectClassManager* GetOCManager() const { return m_pOCManager; }
  // Not owned.
  void SetOCManager(MqObjectClassManager* manager) { m_pOCManager = manager; }
  // The class of the row's class row (the row's top-level ancestor, or the row itself when
  // it is top level); null without a manager or such a class.
  MqObjectClass* GetObjectClassOfRow(QTreeWidgetItem* row) const;
  // The properties object of an object row; null for class rows, without a manager or when
  // the class or object is gone. `classType` receives the class's type id on success only.
  MqPropertiesObject* GetPropertiesObject(QTreeWidgetItem* row, int* classType) const;

 public slots:
  // The selected object rows of the current row's class become that class's selection;
  // rows of other classes (or, in a single-selection class, every other row) are
  // deselected first.
  void slotSelectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Whether the class's object rows may be dragged; none can here.
  virtual bool IsDragClass(int classType) const;
  // The global browser keeps a single row of a single-selection class; a case's browser
  // keeps the class's branch.
  virtual bool KeepsSingleSelection() const { return false; }
  // The row whose class the selection is in: the current row, or the one selected row
  // when the current row has not yet followed a keyboard move.
  QTreeWidgetItem* SelectionAnchor() const;

  MqObjectClassManager* m_pOCManager = nullptr;
  unsigned char m_bRebuildPending = 0;
};
