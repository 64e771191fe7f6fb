/*
 * Provides tree rows that carry an id, a sort key, style bits and marks beside the Qt item, and a
 * list that finds, marks, deletes, styles and expands them. ItemBase leads from a Qt row to that
 * data and gives null for rows of other types, so its callers test the result. Sorting is on from
 * construction, so Qt places a row when it joins or its key changes; a pause object can hold this
 * back. A flag tells AutoExpand's expansions from the user's.
 */
#include "MqListView.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <algorithm>
#include <vector>

#include "KxArray.h"

namespace {

// The sort key travels as item data as well, so that a changed key tells a sorting list to
// put the row in its place again.
const int kSortKeyRole = Qt::UserRole + 101;

// An item counts only the columns it has data for, so the list's count is taken if larger: one
// text in a three-column list gives 3.
int mqlv_Columns(const QTreeWidgetItem& item)
{
  const QTreeWidget* tree = item.treeWidget();
  return std::max(1, std::max(item.columnCount(), tree ? tree->columnCount() : 0));
}

}  // namespace

MqListViewSortingPause::MqListViewSortingPause(QTreeWidget* list, bool deferred)
    : m_pList(list), m_bWasOn(list->isSortingEnabled())
{
  if (!deferred) Begin();
}

MqListViewSortingPause::~MqListViewSortingPause()
{
  if (m_bPaused) m_pList->setSortingEnabled(true);
}

void MqListViewSortingPause::Begin()
{
  // A second Begin does nothing. Inside another pause sorting is already off, so the inner one
  // stays idle and only the outer one turns it on again.
  if (m_bPaused || !m_bWasOn) return;
  m_bPaused = true;
  m_pList->setSortingEnabled(false);
}

MqListViewItemBase::~MqListViewItemBase() = default;

// Replaces the whole style: the font is built anew from the list's font each time. Columns added
// later are not styled until the next call.
void MqListViewItemBase::SetStyle(int bits)
{
  m_iStyle = bits & kAllStyles;
  QTreeWidgetItem* item = Item();
  const int columns = mqlv_Columns(*item);
  if (m_iStyle == 0) {
    for (int c = 0; c < columns; c++) {
      item->setData(c, Qt::FontRole, QVariant());
      item->setData(c, Qt::ForegroundRole, QVariant());
    }
    return;
  }
  QFont font = item->treeWidget() ? item->treeWidget()->font() : QFont();
  if (m_iStyle & (kDimmed | kBold)) font.setWeight(75);
  if (m_iStyle & kItalic) font.setItalic(true);
  if (m_iStyle & kUnderline) font.setUnderline(true);
  if (m_iStyle & kOverline) font.setOverline(true);
  if (m_iStyle & kStrikeOut) font.setStrikeOut(true);
  if (m_iStyle & kFixedPitch) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  }
  for (int c = 0; c < columns; c++) {
    item->setData(c, Qt::FontRole, font);
    item->setData(c, Qt::ForegroundRole,
                  (m_iStyle & kDimmed) ? QVariant(QColor(120, 120, 120)) : QVariant());
  }
}

void MqListViewItemBase::SetSortKey(int key)
{
  if (key == m_iSortKey) return;
  // The member is set before the item data, because the data change can sort at once and KeyLess
  // compares the members.
  m_iSortKey = key;
  Item()->setData(0, kSortKeyRole, key);
}

int MqListViewItemBase::GetDepth() const
{
  int depth = 0;
  for (const QTreeWidgetItem* p = Item()->parent(); p; p = p->parent()) depth++;
  return depth;
}

bool MqListViewItemBase::KeyLess(const QTreeWidgetItem& other) const
{
  const MqListViewItemBase* base = MqListView::ItemBase(const_cast<QTreeWidgetItem*>(&other));
  const int otherKey = base ? base->m_iSortKey : 0;
  if (m_iSortKey == otherKey) return false;
  const QTreeWidget* tree = Item()->treeWidget();
  const bool descending = tree && tree->header()->sortIndicatorOrder() == Qt::DescendingOrder;
  // Qt sorts descending by swapping the operands. Used as the row's less-than, the reversed test
  // cancels that: of keys 1 and 2, 1 comes first under either indicator.
  return descending ? m_iSortKey > otherKey : m_iSortKey < otherKey;
}

MqListViewItem::MqListViewItem(int id, MqListView* parent, const QString& text, int sortKey)
    : MqListViewItemBase(id), QTreeWidgetItem(kType)
{
  // The row joins its parent only once its key is set: a sorting list places it then.
  m_iSortKey = sortKey;
  setText(0, text);
  // With a null parent the row stays unattached and belongs to the caller.
  if (parent) parent->addTopLevelItem(this);
}

MqListViewItem::MqListViewItem(int id, QTreeWidgetItem* parent, const QString& text, int sortKey)
    : MqListViewItemBase(id), QTreeWidgetItem(kType)
{
  m_iSortKey = sortKey;
  setText(0, text);
  if (parent) parent->addChild(this);
}

MqListViewItem::~MqListViewItem() = default;

MqCheckListItem::MqCheckListItem(int id, MqListView* parent, const QString& text,
                                 Qt::CheckState state)
    : MqListViewItemBase(id), QTreeWidgetItem(kType)
{
  setText(0, text);
  setCheckState(0, state);
  if (parent) parent->addTopLevelItem(this);
}

MqCheckListItem::MqCheckListItem(int id, QTreeWidgetItem* parent, const QString& text,
                                 Qt::CheckState state)
    : MqListViewItemBase(id), QTreeWidgetItem(kType)
{
  setText(0, text);
  setCheckState(0, state);
  if (parent) parent->addChild(this);
}

MqCheckListItem::~MqCheckListItem() = default;

MqListView::MqListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QTreeWidget(parent)
{
  if (flags) setWindowFlags(flags);
  if (name) setObjectName(QString::fromLatin1(name));
  // Column 0 ascending: the rows' keys decide the order of siblings.
  setSortingEnabled(true);
  sortByColumn(0, Qt::AscendingOrder);
  connect(this, &QTreeWidget::itemExpanded, this, &MqListView::slotExpandedOrCollapsed);
  connect(this, &QTreeWidget::itemCollapsed, this, &MqListView::slotExpandedOrCollapsed);
}

MqListView::~MqListView() = default;

// The type code decides the cast. A row has two bases, so the cast has to go through the real row
// class; a new row class needs its own type and a line here.
MqListViewItemBase* MqListView::ItemBase(QTreeWidgetItem* row)
{
  if (!row) return nullptr;
  if (row->type() == MqListViewItem::kType) return static_cast<MqListViewItem*>(row);
  if (row->type() == MqCheckListItem::kType) return static_cast<MqCheckListItem*>(row);
  return nullptr;
}

QTreeWidgetItem* MqListView::GetTopLevelItem(QTreeWidgetItem* row)
{
  // A row that is itself at the top gives null: with C below B below A, C gives A and A gives
  // null.
  if (!row || !row->parent()) return nullptr;
  while (row->parent()) row = row->parent();
  return row;
}

QTreeWidgetItem* MqListView::FindItem(int id) const
{
  for (QTreeWidgetItemIterator it(const_cast<MqListView*>(this)); *it; ++it) {
    const MqListViewItemBase* base = ItemBase(*it);
    if (base && base->m_iID == id) return *it;
  }
  return nullptr;
}

// Looks from `first` downwards, `first` included, and not at the rows above it: among ids 4, 7, 9
// starting at 7, 9 is found and 4 gives null. A row without parent and list is compared alone.
QTreeWidgetItem* MqListView::FindSiblingItem(int id, QTreeWidgetItem* first)
{
  if (!first) return nullptr;
  QTreeWidgetItem* parent = first->parent();
  QTreeWidget* tree = first->treeWidget();
  const int count = parent ? parent->childCount() : (tree ? tree->topLevelItemCount() : 1);
  int index = parent ? parent->indexOfChild(first) : (tree ? tree->indexOfTopLevelItem(first) : 0);
  for (; index >= 0 && index < count; index++) {
    QTreeWidgetItem* row =
        parent ? parent->child(index) : (tree ? tree->topLevelItem(index) : first);
    const MqListViewItemBase* base = ItemBase(row);
    if (base && base->m_iID == id) return row;
    if (!parent && !tree) break;
  }
  return nullptr;
}

// Looks at the direct children of `parent`, or at the top rows for null. `ids` may be null; rows
// of other types add -1, so its length matches the count.
int MqListView::GetSelectedIDs(QTreeWidgetItem* parent, KxIntArray* ids) const
{
  if (ids) ids->Free();
  const int count = parent ? parent->childCount() : topLevelItemCount();
  int selected = 0;
  for (int i = 0; i < count; i++) {
    QTreeWidgetItem* row = parent ? parent->child(i) : topLevelItem(i);
    if (!row->isSelected()) continue;
    selected++;
    if (ids) {
      const MqListViewItemBase* base = ItemBase(row);
      ids->Add(base ? base->m_iID : -1);
    }
  }
  return selected;
}

void MqListView::DeselectAllExcept(QTreeWidgetItem* keep)
{
  // A row is kept if `keep` is the row itself or one of its ancestors, so the selection in that
  // whole branch stays.
  const auto isKept = [keep](const QTreeWidgetItem* row) {
    for (; row; row = row->parent())
      if (row == keep) return true;
    return false;
  };
  {
    // The widget and its selection model stay silent: only the rows change.
    const QSignalBlocker quietModel(selectionModel());
    const QSignalBlocker quietList(this);
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it)
      if (!keep || !isKept(*it)) (*it)->setSelected(false);
  }
  // The blocked selection model told the view nothing, so the repaint is asked for here.
  viewport()->update();
}

namespace {

// Walked by depth, so that marking the top rows does not visit every row below them.
void mqlv_MarkBranch(QTreeWidgetItem* row, int depth, bool value, int minDepth, int maxDepth)
{
  if (depth >= minDepth)
    if (MqListViewItemBase* base = MqListView::ItemBase(row)) base->m_bMarked = value;
  if (maxDepth >= 0 && depth >= maxDepth) return;
  for (int i = 0; i < row->childCount(); i++)
    mqlv_MarkBranch(row->child(i), depth + 1, value, minDepth, maxDepth);
}

// Collects the outermost marked rows in tree order; the branch of a marked row goes with it.
void mqlv_CollectMarked(QTreeWidgetItem* row, std::vector<QTreeWidgetItem*>* doomed)
{
  const MqListViewItemBase* base = MqListView::ItemBase(row);
  if (base && base->m_bMarked) {
    doomed->push_back(row);
    return;
  }
  for (int i = 0; i < row->childCount(); i++) mqlv_CollectMarked(row->child(i), doomed);
}

}  // namespace

void MqListView::MarkItems(bool value, int minDepth, int maxDepth)
{
  // Both depths are inclusive and a negative `maxDepth` means no limit: 1 and 1 changes only the
  // children of the top rows.
  if (maxDepth >= 0 && maxDepth < minDepth) return;
  for (int i = 0; i < topLevelItemCount(); i++)
    mqlv_MarkBranch(topLevelItem(i), 0, value, minDepth, maxDepth);
}

void MqListView::DeleteMarkedItems()
{
  // Only the outermost marked rows: deleting a row deletes the rows below it.
  std::vector<QTreeWidgetItem*> doomed;
  // Collected before anything is deleted, since deleting during the walk would shift the child
  // indexes.
  for (int i = 0; i < topLevelItemCount(); i++) mqlv_CollectMarked(topLevelItem(i), &doomed);
  for (QTreeWidgetItem* row : doomed) delete row;
}

// Looks at one level only. Rows with the id gain bold, their siblings lose it, and other style
// bits stay.
void MqListView::SetBoldItem(QTreeWidgetItem* parent, int id)
{
  const int count = parent ? parent->childCount() : topLevelItemCount();
  for (int i = 0; i < count; i++) {
    MqListViewItemBase* base = ItemBase(parent ? parent->child(i) : topLevelItem(i));
    if (!base) continue;
    const int style = base->m_iID == id ? (base->m_iStyle | MqListViewItemBase::kBold)
                                        : (base->m_iStyle & ~MqListViewItemBase::kBold);
    if (style != base->m_iStyle) base->SetStyle(style);
  }
}

// An expanded row with three childless children, one of them hidden, gives 1 + 2 = 3; a hidden row
// gives 0 with all below it.
int MqListView::CountShownRows(QTreeWidgetItem* row)
{
  if (row->isHidden()) return 0;
  int shown = 1;
  if (row->childCount() > 0 && row->isExpanded())
    for (int i = 0; i < row->childCount(); i++) shown += CountShownRows(row->child(i));
  return shown;
}

void MqListView::AutoExpand()
{
  if (topLevelItemCount() == 0) return;
  QTreeWidgetItem* first = nullptr;
  for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::NotHidden); *it && !first; ++it)
    first = *it;
  const int rowHeight = first ? QTreeView::rowHeight(indexFromItem(first)) : 0;
  // Covers a list whose rows are all hidden and keeps a height of 0 out of the division below.
  if (rowHeight <= 0) return;
  int shown = 0;
  for (int i = 0; i < topLevelItemCount(); i++) shown += CountShownRows(topLevelItem(i));

  // setExpanded() emits itemExpanded, and without this flag the slot would record the row as
  // expanded by the user. The early returns lie above, so the flag is always cleared.
  m_bAutoExpanding = 1;
  // The header's height counts though the browsers hide it: the height it asks for.
  const int fit = (height() - header()->sizeHint().height()) / rowHeight;
  // A height of 200, a header of 20 and rows of 18 give 10 rows.
  if (shown < fit) {
    struct Candidate {
      QTreeWidgetItem* row;
      int depth;
      int children;
    };
    std::vector<Candidate> candidates;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
      QTreeWidgetItem* row = *it;
      const MqListViewItemBase* base = ItemBase(row);
      if (row->childCount() == 0 || row->isExpanded() || (base && base->m_bUserExpanded)) continue;
      int depth = 0;
      for (QTreeWidgetItem* p = row->parent(); p; p = p->parent()) depth++;
      candidates.push_back({row, depth, row->childCount()});
    }
    while (!candidates.empty()) {
      // The earliest of the smallest depth, and of those the one with fewest children.
      auto best = candidates.begin();
      for (auto c = candidates.begin() + 1; c != candidates.end(); ++c)
        if (c->depth < best->depth || (c->depth == best->depth && c->children < best->children))
          best = c;
      // If the smallest of the shallowest rows does not fit, deeper ones are not tried instead.
      // With room for 10 and 4 shown, 3 children make 7, then 5 more do not fit.
      if (best->children > fit - shown) break;
      QTreeWidgetItem* row = best->row;
      shown += best->children;
      // The row and its child count are taken out first, as erase() invalidates `best`.
      candidates.erase(best);
      row->setExpanded(true);
      if (shown >= fit) break;
    }
  }
  m_bAutoExpanding = 0;
}

int MqListView::ActionID(const QAction* action)
{
  if (!action) return -1;
  bool ok = false;
  // A missing or non-numeric value gives -1, so -1 cannot be told apart as a menu id.
  const int id = action->data().toInt(&ok);
  return ok ? id : -1;
}

QAction* MqListView::AddMenuItem(QMenu* menu, const QString& text, int id)
{
  QAction* action = menu->addAction(text);
  action->setData(id);
  return action;
}

void MqListView::slotExpandedOrCollapsed(QTreeWidgetItem* row)
{
  // Closing counts as much as opening: either keeps AutoExpand away from the row afterwards.
  if (m_bAutoExpanding || !row) return;
  if (MqListViewItemBase* base = ItemBase(row)) base->m_bUserExpanded = 1;
}
