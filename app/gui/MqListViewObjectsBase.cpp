#include "MqListViewObjectsBase.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include "KxArray.h"
#include "KxQString.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropertiesObject.h"

namespace {

// The children of a row by their ids (the first row of an id wins): the rebuild looks
// every object up once, which a search among the siblings would make quadratic.
QHash<int, QTreeWidgetItem*> mqlvo_ChildrenByID(QTreeWidgetItem* parent)
{
  QHash<int, QTreeWidgetItem*> rows;
  rows.reserve(parent->childCount());
  for (int i = parent->childCount() - 1; i >= 0; i--)
    if (const MqListViewItemBase* base = MqListView::ItemBase(parent->child(i)))
      rows.insert(base->m_iID, parent->child(i));
  return rows;
}

QTreeWidgetItem* mqlvo_ClassRow(QTreeWidget* list, int classType)
{
  for (int i = 0; i < list->topLevelItemCount(); i++) {
    const MqListViewItemBase* base = MqListView::ItemBase(list->topLevelItem(i));
    if (base && base->m_iID == classType) return list->topLevelItem(i);
  }
  return nullptr;
}

}  // namespace

MqListViewObjectsBase::MqListViewObjectsBase(QWidget* parent, const char* name)
    : MqListView(parent, name)
{
  setColumnCount(1);
  setHeaderLabels({QString()});
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Renaming starts from the menu only: a double click swaps visibility.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QTreeWidget::itemSelectionChanged, this,
          &MqListViewObjectsBase::slotSelectionChanged);
}

MqListViewObjectsBase::~MqListViewObjectsBase() = default;

void MqListViewObjectsBase::Rebuild()
{
  BuildClassItems();
  BuildObjectItems();
  SyncSelection();
  AutoExpand();
}

void MqListViewObjectsBase::UpdateObjectItem(MqObjectClass*, MqPropertiesObject*, QTreeWidgetItem*)
{}

void MqListViewObjectsBase::UpdateClassItem(MqObjectClass*, QTreeWidgetItem*) {}

bool MqListViewObjectsBase::IsDragClass(int) const
{
  return false;
}

void MqListViewObjectsBase::BuildClassItems()
{
  if (!m_pOCManager) {
    clear();
    return;
  }
  MqListViewSortingPause pause(this);
  MarkItems(true, 0, 0);
  for (int k = 0; k < m_pOCManager->GetNumClasses(); k++) {
    MqObjectClass* objectClass = m_pOCManager->GetClassAt(k);
    if (!objectClass) continue;
    QTreeWidgetItem* row = mqlvo_ClassRow(this, objectClass->GetClassTypeID());
    if (!row) {
      row = new MqListViewItem(objectClass->GetClassTypeID(), this,
                               KxQToQString(objectClass->GetTypeName()), k);
      row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled));
    }
    MqListViewItemBase* base = ItemBase(row);
    base->SetSortKey(k);
    base->m_bMarked = 0;
  }
  DeleteMarkedItems();
}

void MqListViewObjectsBase::BuildObjectItems()
{
  if (!m_pOCManager) {
    clear();
    return;
  }
  MqListViewSortingPause pause(this);
  MarkItems(true, 1, -1);
  KxIntArray order;
  for (int k = 0; k < m_pOCManager->GetNumClasses(); k++) {
    MqObjectClass* objectClass = m_pOCManager->GetClassAt(k);
    QTreeWidgetItem* classRow =
        objectClass ? mqlvo_ClassRow(this, objectClass->GetClassTypeID()) : nullptr;
    if (!classRow) continue;
    const bool rename = objectClass->HasRenameCommand();
    const bool drag = IsDragClass(objectClass->GetClassTypeID());
    const QHash<int, QTreeWidgetItem*> rows = mqlvo_ChildrenByID(classRow);
    order.Free();
    if (!objectClass->GetDisplayOrder(&order))
      order.SetSequence(objectClass->GetNumPropertiesObjects());
    for (int j = 0; j < order.GetCount(); j++) {
      MqPropertiesObject* object = objectClass->GetPropertiesObject(order[j]);
      if (!object) continue;
      const QString name = KxQToQString(object->GetName());
      QTreeWidgetItem* row = rows.value(object->GetID(), nullptr);
      if (row && !ItemBase(row)->m_bMarked) row = nullptr;  // a second object of one id
      if (row) {
        if (row->text(0) != name) row->setText(0, name);
      } else {
        row = new MqListViewItem(object->GetID(), classRow, name, j);
        Qt::ItemFlags flags = row->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        if (rename) flags |= Qt::ItemIsEditable;
        if (drag) flags |= Qt::ItemIsDragEnabled;
        row->setFlags(flags);
      }
      MqListViewItemBase* base = ItemBase(row);
      base->SetSortKey(j);
      base->m_bMarked = 0;
      UpdateObjectItem(objectClass, object, row);
    }
    UpdateClassItem(objectClass, classRow);
  }
  DeleteMarkedItems();
}

void MqListViewObjectsBase::SyncSelection()
{
  if (!m_pOCManager) return;
  bool changed = false;
  {
    // The rows follow the objects: the list must not report this as the user's choice.
    const QSignalBlocker quietModel(selectionModel());
    const QSignalBlocker quietList(this);
    for (int k = 0; k < m_pOCManager->GetNumClasses(); k++) {
      MqObjectClass* objectClass = m_pOCManager->GetClassAt(k);
      QTreeWidgetItem* classRow =
          objectClass ? mqlvo_ClassRow(this, objectClass->GetClassTypeID()) : nullptr;
      if (!classRow) continue;
      const QHash<int, QTreeWidgetItem*> rows = mqlvo_ChildrenByID(classRow);
      for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
        const MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
        QTreeWidgetItem* row = object ? rows.value(object->GetID(), nullptr) : nullptr;
        if (row && row->isSelected() != object->IsSelected()) {
          row->setSelected(object->IsSelected());
          changed = true;
        }
      }
    }
  }
  if (changed) viewport()->update();
}

void MqListViewObjectsBase::RequestRebuild()
{
  m_bRebuildPending = 1;
  viewport()->update();
}

MqObjectClass* MqListViewObjectsBase::GetObjectClassOfRow(QTreeWidgetItem* row) const
{
  if (!row || !m_pOCManager) return nullptr;
  QTreeWidgetItem* top = row->parent() ? GetTopLevelItem(row) : row;
  const MqListViewItemBase* base = ItemBase(top);
  return base ? m_pOCManager->GetClass(base->m_iID) : nullptr;
}

MqPropertiesObject* MqListViewObjectsBase::GetPropertiesObject(QTreeWidgetItem* row,
                                                               int* classType) const
{
  const MqListViewItemBase* base = ItemBase(row);
  if (!base || !row->parent()) return nullptr;
  MqObjectClass* objectClass = GetObjectClassOfRow(row);
  MqPropertiesObject* object =
      objectClass ? objectClass->GetPropertiesObjectByID(base->m_iID) : nullptr;
  if (object && classType) *classType = objectClass->GetClassTypeID();
  return object;
}

QTreeWidgetItem* MqListViewObjectsBase::SelectionAnchor() const
{
  QTreeWidgetItem* current = currentItem();
  if (current && current->isSelected()) return current;
  // A keyboard move selects the new row before it becomes the current one.
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.size() == 1 ? selected.first() : current;
}

void MqListViewObjectsBase::slotSelectionChanged()
{
  if (!MqGetProject() || !m_pOCManager) return;
  QTreeWidgetItem* current = SelectionAnchor();
  if (!current) return;
  QTreeWidgetItem* classRow = current->parent() ? GetTopLevelItem(current) : current;
  MqObjectClass* objectClass = GetObjectClassOfRow(classRow);
  if (!objectClass) return;
  if (KeepsSingleSelection() && objectClass->IsSingleSelection())
    DeselectAllExcept(current);
  else
    DeselectAllExcept(classRow);
  KxIntArray ids;
  GetSelectedIDs(classRow, &ids);
  objectClass->SetSelectedIDs(ids);
}

void MqListViewObjectsBase::paintEvent(QPaintEvent* event)
{
  if (m_bRebuildPending) {
    m_bRebuildPending = 0;
    Rebuild();
  }
  MqListView::paintEvent(event);
}
