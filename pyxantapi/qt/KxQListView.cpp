#include "KxQListView.h"

KxQListView::KxQListView(QWidget* parent, const char* name) : QTreeWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

KxQListView::~KxQListView() = default;

void KxQListView::EmitCheckItemStateChanged(KxQCheckListItem* item)
{
  emit signalCheckItemStateChanged(item);
}

int KxQListView::GetItemID(const QTreeWidgetItem* item)
{
  if (!item || item->type() != KxQCheckListItem::kType) return -1;
  return static_cast<const KxQCheckListItem*>(item)->GetID();
}

KxQCheckListItem::KxQCheckListItem(QTreeWidget* view, const QString& text, int id)
    : QTreeWidgetItem(view, QStringList(text), kType), m_iID(id)
{
  setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  SetOnSilently(false);
}

KxQCheckListItem::~KxQCheckListItem() = default;

void KxQCheckListItem::SetOn(bool on)
{
  setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void KxQCheckListItem::SetOnSilently(bool on)
{
  const bool notify = m_bNotify;
  m_bNotify = false;
  SetOn(on);
  m_bNotify = notify;
}

void KxQCheckListItem::setData(int column, int role, const QVariant& value)
{
  const bool wasOn = IsOn();
  QTreeWidgetItem::setData(column, role, value);
  if (role != Qt::CheckStateRole || column != 0 || !m_bNotify || IsOn() == wasOn) return;
  if (auto* view = qobject_cast<KxQListView*>(treeWidget())) view->EmitCheckItemStateChanged(this);
}
