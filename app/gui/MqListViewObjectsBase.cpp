#include "MqListViewObjectsBase.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxQString.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropertiesObject.h"

namespace {

// The children of a row by their ids (the first row of an id wins): the rebuild looks
// every object up once, which a search among the siblings would make quadratic. Rows
// usually stand in ascending id order already, which needs no sort, and are asked for in
// their order, which the cursor answers without a search.
class mqlvo_RowsByID {
 public:
  explicit mqlvo_RowsByID(QTreeWidgetItem* parent)
  {
    m_rows.reserve(size_t(parent->childCount()));
    bool ascending = true;
    for (int i = 0; i < parent->childCount(); i++) {
      QTreeWidgetItem* row = parent->child(i);
      const MqListViewItemBase* base = MqListView::ItemBase(row);
      if (!base) continue;
      if (!m_rows.empty() && m_rows.back().first >= base->m_iID) ascending = false;
      m_rows.emplace_back(base->m_iID, row);
    }
    m_bAscending = ascending;
    // Stable: of rows with one id the first stays first.
    if (!ascending)
      std::stable_sort(m_rows.begin(), m_rows.end(),
                       [](const Entry& a, const Entry& b) { return a.first < b.first; });
  }

  QTreeWidgetItem* Find(int id)
  {
    // In id order every id is there once: the row at the cursor is the one.
    if (m_bAscending && m_cursor < m_rows.size() && m_rows[m_cursor].first == id)
      return m_rows[m_cursor++].second;
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                     [](const Entry& e, int key) { return e.first < key; });
    if (at == m_rows.end() || at->first != id) return nullptr;
    m_cursor = size_t(at - m_rows.begin()) + 1;
    return at->second;
  }

 private:
  using Entry = std::pair<int, QTreeWidgetItem*>;
  std::vector<Entry> m_rows;
  size_t m_cursor = 0;
  bool m_bAscending = true;
};

// Whether the row shows the text already, compared in place: most rows of a rebuild are
// unchanged, and a converted copy of every name would cost an allocation each.
bool mqlvo_SameText(const QTreeWidgetItem* row, const KxString& text)
{
  const char16_t* units = ~text;
  int length = 0;
  while (units[length]) length++;  // up to the first zero unit, as the conversion does
  const QString shown = row->text(0);
  return QStringView(shown) == QStringView(units, length);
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
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          &MqListViewObjectsBase::slotCustomContextMenu);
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
  // Rows that go take their selection with them: that is no choice of the user's, and
  // must not reach the classes as one.
  const QSignalBlocker quiet(this);
  if (!m_pOCManager) {
    clear();
    return;
  }
  MqListViewSortingPause pause(this, true);
  MarkItems(true, 0, 0);
  for (int k = 0; k < m_pOCManager->GetNumClasses(); k++) {
    MqObjectClass* objectClass = m_pOCManager->GetClassAt(k);
    if (!objectClass) continue;
    QTreeWidgetItem* row = mqlvo_ClassRow(this, objectClass->GetClassTypeID());
    if (!row) {
      pause.Begin();
      row = new MqListViewItem(objectClass->GetClassTypeID(), this,
                               KxQToQString(objectClass->GetTypeName()), k);
      row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled));
    }
    MqListViewItemBase* base = ItemBase(row);
    if (base->GetSortKey() != k) pause.Begin();
    base->SetSortKey(k);
    base->m_bMarked = 0;
  }
  DeleteMarkedItems();
}

void MqListViewObjectsBase::BuildObjectItems()
{
  const QSignalBlocker quiet(this);
  if (!m_pOCManager) {
    clear();
    return;
  }
  MqListViewSortingPause pause(this, true);
  MarkItems(true, 1, -1);
  KxIntArray order;
  for (int k = 0; k < m_pOCManager->GetNumClasses(); k++) {
    MqObjectClass* objectClass = m_pOCManager->GetClassAt(k);
    QTreeWidgetItem* classRow =
        objectClass ? mqlvo_ClassRow(this, objectClass->GetClassTypeID()) : nullptr;
    if (!classRow) continue;
    const bool rename = objectClass->HasRenameCommand();
    const bool drag = IsDragClass(objectClass->GetClassTypeID());
    mqlvo_RowsByID rows(classRow);
    order.Free();
    if (!objectClass->GetDisplayOrder(&order))
      order.SetSequence(objectClass->GetNumPropertiesObjects());
    for (int j = 0; j < order.GetCount(); j++) {
      MqPropertiesObject* object = objectClass->GetPropertiesObject(order[j]);
      if (!object) continue;
      QTreeWidgetItem* row = rows.Find(object->GetID());
      if (row && !ItemBase(row)->m_bMarked) row = nullptr;  // a second object of one id
      if (row) {
        if (!mqlvo_SameText(row, object->GetName()))
          row->setText(0, KxQToQString(object->GetName()));
      } else {
        pause.Begin();
        row = new MqListViewItem(object->GetID(), classRow, KxQToQString(object->GetName()), j);
        Qt::ItemFlags flags = row->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        if (rename) flags |= Qt::ItemIsEditable;
        if (drag) flags |= Qt::ItemIsDragEnabled;
        row->setFlags(flags);
      }
      MqListViewItemBase* base = ItemBase(row);
      if (base->GetSortKey() != j) pause.Begin();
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
      mqlvo_RowsByID rows(classRow);
      for (int i = 0; i < objectClass->GetNumPropertiesObjects(); i++) {
        const MqPropertiesObject* object = objectClass->GetPropertiesObject(i);
        QTreeWidgetItem* row = object ? rows.Find(object->GetID()) : nullptr;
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

void MqListViewObjectsBase::slotContextMenuRequested(QTreeWidgetItem*, const QPoint&, int) {}

void MqListViewObjectsBase::slotReturnPressed(QTreeWidgetItem*) {}

void MqListViewObjectsBase::slotCustomContextMenu(const QPoint& position)
{
  QTreeWidgetItem* row = itemAt(position);
  if (!row) return;
  slotContextMenuRequested(row, viewport()->mapToGlobal(position), columnAt(position.x()));
}

void MqListViewObjectsBase::keyPressEvent(QKeyEvent* event)
{
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() &&
      state() != EditingState) {
    slotReturnPressed(currentItem());
    event->accept();
    return;
  }
  MqListView::keyPressEvent(event);
}

void MqListViewObjectsBase::paintEvent(QPaintEvent* event)
{
  if (m_bRebuildPending) {
    m_bRebuildPending = 0;
    Rebuild();
  }
  MqListView::paintEvent(event);
}
