/*
 * Attaches integer ids to tree rows and finds rows again by those ids. The item's type() number
 * tells which row class it is, so the static lookups work on any QTreeWidget and pass over foreign
 * items. A changed check mark travels from the item's setData to its KxQListView, which emits the
 * signal; an item in another kind of tree changes silently.
 */
#include "KxQListView.h"

#include <QTreeWidgetItemIterator>

#include "KxArray.h"

KxQListView::KxQListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QTreeWidget(parent)
{
  if (flags) setWindowFlags(flags);
  if (name) setObjectName(QString::fromLatin1(name));
}

KxQListView::~KxQListView() = default;

void KxQListView::EmitCheckItemStateChanged(KxQCheckListItem* item)
{
  emit signalCheckItemStateChanged(item);
}

int KxQListView::GetItemID(const QTreeWidgetItem* item)
{
  // The two row classes share no base that has an id, so each is cast separately. The casts hold
  // because every constructor of these classes passes its own kType.
  if (!item) return -1;
  if (item->type() == KxQListViewItem::kType)
    return static_cast<const KxQListViewItem*>(item)->GetID();
  if (item->type() == KxQCheckListItem::kType)
    return static_cast<const KxQCheckListItem*>(item)->GetID();
  return -1;
}

void KxQListView::SelectItemsByID(QTreeWidget* view, const KxIntArray& ids, bool select)
{
  if (!view) return;
  bool changed = false;
  // The iterator visits children as well as top-level rows, whether or not their parents are
  // expanded.
  for (QTreeWidgetItemIterator it(view); *it; ++it) {
    const int id = GetItemID(*it);
    // The -1 test comes first so that a -1 in `ids` cannot match rows without an id. Rows already
    // in the wanted state are skipped and cause no repaint.
    if (id == -1 || ids.Find(id) < 0 || (*it)->isSelected() == select) continue;
    (*it)->setSelected(select);
    changed = true;
  }
  if (changed) view->viewport()->update();
}

int KxQListView::GetSelectedItemIDs(QTreeWidget* view, KxIntArray* ids)
{
  if (ids) ids->Free();
  if (!view) return 0;
  int count = 0;
  for (int i = 0; i < view->topLevelItemCount(); i++) {
    const QTreeWidgetItem* item = view->topLevelItem(i);
    if (!item->isSelected()) continue;
    // Counted before the id is looked at, so the result can exceed the number of ids: three
    // selected rows, one of them without an id, give 3 and two ids.
    count++;
    const int id = GetItemID(item);
    if (ids && id != -1) ids->Add(id);
  }
  return count;
}

void KxQListView::SetCurrentItemByID(QTreeWidget* view, int id)
{
  if (!view || id == -1) return;
  for (QTreeWidgetItemIterator it(view); *it; ++it) {
    if (GetItemID(*it) != id) continue;
    view->setCurrentItem(*it);
    // Stops at the first match, so with duplicate ids the topmost row wins.
    return;
  }
}

int KxQListView::GetCurrentItemID(QTreeWidget* view)
{
  return view ? GetItemID(view->currentItem()) : -1;
}

KxQListViewItem::KxQListViewItem(QTreeWidget* view, const QString& text, int id)
    : QTreeWidgetItem(view, QStringList(text), kType), m_iID(id)
{}

KxQListViewItem::KxQListViewItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& text,
                                 int id)
    : QTreeWidgetItem(view, after, kType), m_iID(id)
{
  setText(0, text);
}

KxQListViewItem::KxQListViewItem(QTreeWidgetItem* parent, const QString& text, int id)
    : QTreeWidgetItem(parent, QStringList(text), kType), m_iID(id)
{}

KxQListViewItem::~KxQListViewItem() = default;

KxQCheckListItem::KxQCheckListItem(QTreeWidget* view, const QString& text, int id, Type)
    : QTreeWidgetItem(view, QStringList(text), kType), m_iID(id)
{
  Init();
}

KxQCheckListItem::KxQCheckListItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& text,
                                   int id, Type)
    : QTreeWidgetItem(view, after, kType), m_iID(id)
{
  setText(0, text);
  Init();
}

KxQCheckListItem::~KxQCheckListItem() = default;

void KxQCheckListItem::Init()
{
  // This replaces Qt's default flags, so rows are neither editable nor draggable.
  setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  // Qt draws a check box only once the column has a check state, so even the unchecked state has
  // to be set.
  SetOnSilently(false);
}

void KxQCheckListItem::SetOn(bool on)
{
  setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void KxQCheckListItem::SetOnSilently(bool on)
{
  // The previous value is put back rather than true, so a call nested inside another silent change
  // does not switch reporting on early.
  const bool notify = m_bNotify;
  m_bNotify = false;
  SetOn(on);
  m_bNotify = notify;
}

// Qt routes both user clicks and setCheckState through here. The old mark is read before the base
// class stores the new one, and only a real change is reported: checking a checked row emits
// nothing, nor does a text change.
void KxQCheckListItem::setData(int column, int role, const QVariant& value)
{
  const bool wasOn = IsOn();
  QTreeWidgetItem::setData(column, role, value);
  if (role != Qt::CheckStateRole || column != 0 || !m_bNotify || IsOn() == wasOn) return;
  if (auto* view = qobject_cast<KxQListView*>(treeWidget())) view->EmitCheckItemStateChanged(this);
}
