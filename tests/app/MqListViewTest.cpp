// The browser list base: rows kept by mark and sweep, sibling order by key whatever the
// sort direction, text styles, selection helpers and the automatic opening of branches.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QSignalSpy>
#include <QVariant>

#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "MqListView.h"

namespace {

// Each test gets a fresh, empty list without a parent, fills it through AddRows and then checks
// order, marks, styles, selection or open branches on the live widget. Rows are made with the list
// or another row as parent, and the tree then owns them. The raw pointers kept by a test are
// therefore good only until the row, an ancestor or the list is deleted. TopLevelIDs reads the
// order back from the widget, and RoomFor sets a known height before AutoExpand is called.
class ListViewTest : public apptest::AppTest {
 protected:
  void SetUp() override { m_list = std::make_unique<MqListView>(nullptr, "list"); }

  // Top-level rows with the ids and keys given.
  std::vector<MqListViewItem*> AddRows(const std::vector<std::pair<int, int>>& idsAndKeys)
  {
    std::vector<MqListViewItem*> rows;
    // The returned vector keeps the order of the arguments, not that of the list: for {{30, 3},
    // {10, 1}} rows[0] is the row with id 30, although it stands second.
    for (const auto& [id, key] : idsAndKeys)
      rows.push_back(new MqListViewItem(id, m_list.get(), QString::number(id), key));
    return rows;
  }
  std::vector<int> TopLevelIDs() const
  {
    std::vector<int> ids;
    // ItemBase gives null for a plain QTreeWidgetItem, so this works only while the top level
    // holds nothing but the list's own rows.
    for (int i = 0; i < m_list->topLevelItemCount(); i++)
      ids.push_back(MqListView::ItemBase(m_list->topLevelItem(i))->m_iID);
    return ids;
  }
  // The list is just high enough for `rows` rows of the first row's height.
  void RoomFor(int rows)
  {
    // The first row is the measure, so rows must have been added before RoomFor is called.
    const int height = m_list->visualItemRect(m_list->topLevelItem(0)).height();
    ASSERT_GT(height, 0);
    m_list->resize(200, m_list->header()->sizeHint().height() + rows * height);
  }

  std::unique_ptr<MqListView> m_list;
};

TEST_F(ListViewTest, SiblingsStandInKeyOrderWhateverTheSortDirection)
{
  // Ids 20 and 21 share key 2 and must keep the order in which they were added, in both
  // directions.
  AddRows({{30, 3}, {10, 1}, {20, 2}, {21, 2}});
  EXPECT_EQ((std::vector<int>{10, 20, 21, 30}), TopLevelIDs());
  m_list->sortItems(0, Qt::DescendingOrder);
  EXPECT_EQ((std::vector<int>{10, 20, 21, 30}), TopLevelIDs());
  m_list->sortItems(0, Qt::AscendingOrder);
  EXPECT_EQ((std::vector<int>{10, 20, 21, 30}), TopLevelIDs());
  // A new key moves the row.
  MqListView::ItemBase(m_list->topLevelItem(0))->SetSortKey(9);
  // Row 10 now has key 9, so the keys read 2, 2, 3, 9 from the top even though the sort asked for
  // is descending.
  m_list->sortItems(0, Qt::DescendingOrder);
  EXPECT_EQ((std::vector<int>{20, 21, 30, 10}), TopLevelIDs());
  EXPECT_EQ(MqListViewItem::kType, m_list->topLevelItem(0)->type());

  // A deferred pause sorts the list only once it was begun.
  m_list->clear();
  AddRows({{10, 1}, {20, 2}, {30, 3}});
  // The spy is made after the rows, so that adding them is not counted.
  QSignalSpy sorts(m_list->model(), &QAbstractItemModel::layoutChanged);
  {
    MqListViewSortingPause pause(m_list.get(), true);
    EXPECT_TRUE(m_list->isSortingEnabled());
  }
  EXPECT_EQ(0, sorts.count());  // nothing moved: no sort of the whole list
  {
    MqListViewSortingPause pause(m_list.get(), true);
    pause.Begin();
    EXPECT_FALSE(m_list->isSortingEnabled());
    MqListView::ItemBase(m_list->topLevelItem(0))->SetSortKey(4);
    // Added while sorting is off, this row finds its place only when the pause ends. The keys are
    // then 0, 2, 3 and 4 for the ids 5, 20, 30 and 10.
    new MqListViewItem(5, m_list.get(), QStringLiteral("5"), 0);
    pause.Begin();  // a second call changes nothing
  }
  EXPECT_TRUE(m_list->isSortingEnabled());
  EXPECT_EQ((std::vector<int>{5, 20, 30, 10}), TopLevelIDs());
}

TEST_F(ListViewTest, MarkAndSweepKeepsTheRowsStillWanted)
{
  std::vector<MqListViewItem*> rows = AddRows({{1, 0}, {2, 0}, {3, 0}});
  auto* child = new MqListViewItem(7, rows[0], QStringLiteral("child"));
  rows[1]->setSelected(true);
  m_list->MarkItems(true, 0, -1);
  // This is how a rebuild uses the marks: rows found by id are reused, missing ones are made, and
  // each wanted row loses its mark. Row 1 is never visited, so it is still marked when the sweep
  // comes.
  for (int id : {2, 3, 4}) {
    QTreeWidgetItem* row = m_list->FindItem(id);
    if (!row) row = new MqListViewItem(id, m_list.get(), QString::number(id));
    MqListView::ItemBase(row)->m_bMarked = 0;
  }
  // From here on rows[0] and child point to deleted rows and must not be used; rows[1] and rows[2]
  // are the same objects as before, which is why the selection survives.
  m_list->DeleteMarkedItems();
  EXPECT_EQ((std::vector<int>{2, 3, 4}), TopLevelIDs());
  EXPECT_EQ(rows[1], m_list->FindItem(2));
  EXPECT_EQ(rows[2], m_list->FindItem(3));
  EXPECT_TRUE(rows[1]->isSelected());
  EXPECT_EQ(nullptr, m_list->FindItem(7));  // went with its parent
  (void)child;

  // A pass over one level leaves the others alone.
  auto* kept = new MqListViewItem(8, rows[1], QStringLiteral("kept"));
  // Only depth 1 is marked. If the top level were marked too, rows[1] would be swept and take the
  // unmarked kept with it.
  m_list->MarkItems(true, 1, 1);
  MqListView::ItemBase(kept)->m_bMarked = 0;
  m_list->DeleteMarkedItems();
  EXPECT_EQ(kept, m_list->FindItem(8));
  EXPECT_EQ(3, m_list->topLevelItemCount());
  // Marks below the levels asked for stay as they were.
  MqListView::ItemBase(kept)->m_bMarked = 0;
  m_list->MarkItems(true, 0, 0);
  EXPECT_EQ(0, MqListView::ItemBase(kept)->m_bMarked);
  m_list->MarkItems(false, 0, -1);
  EXPECT_EQ(1, MqListView::ItemBase(kept)->GetDepth());
}

TEST_F(ListViewTest, StylesKeepTheirBitsAndShowAsFontAndColour)
{
  auto* row = AddRows({{1, 0}})[0];
  struct Case {
    int bits;
    int stored;
    bool bold, italic, underline, strikeOut, grey;
  };
  // Bits outside the known styles are dropped: 0x82 is stored as 0x02 and 0x120 as 0x20. Bit 0x01
  // shows as bold and grey together, yet is stored as itself.
  const Case cases[] = {
      {0x82, 0x02, true, false, false, false, false},
      {0x01, 0x01, true, false, false, false, true},
      {0x04 | 0x08, 0x0c, false, true, true, false, false},
      {0x20 | 0x100, 0x20, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // One row takes all the styles in turn, so a font or colour left over from the case before
    // would fail the next one.
    row->SetStyle(c.bits);
    EXPECT_EQ(c.stored, row->GetStyle());
    const QFont font = row->data(0, Qt::FontRole).value<QFont>();
    EXPECT_EQ(c.bold, font.weight() == 75);
    EXPECT_EQ(c.italic, font.italic());
    EXPECT_EQ(c.underline, font.underline());
    EXPECT_EQ(c.strikeOut, font.strikeOut());
    EXPECT_EQ(c.grey, row->data(0, Qt::ForegroundRole).value<QColor>() == QColor(120, 120, 120));
  }
  // Without a style the row gives no font at all, rather than a default one, and the view's own
  // font applies.
  row->SetStyle(0);
  EXPECT_FALSE(row->data(0, Qt::FontRole).isValid());

  std::vector<MqListViewItem*> rows = AddRows({{2, 1}, {3, 2}});
  // Bold is exclusive among the siblings: making row 3 bold below takes it from row 2.
  m_list->SetBoldItem(nullptr, 2);
  EXPECT_EQ(MqListViewItemBase::kBold, rows[0]->GetStyle());
  EXPECT_EQ(0, rows[1]->GetStyle());
  m_list->SetBoldItem(nullptr, 3);
  EXPECT_EQ(0, rows[0]->GetStyle());
  EXPECT_EQ(MqListViewItemBase::kBold, rows[1]->GetStyle());
}

TEST_F(ListViewTest, FindsRowsByIDAmongSiblingsAndInTheTree)
{
  std::vector<MqListViewItem*> rows = AddRows({{1, 0}, {2, 1}, {3, 2}});
  auto* deep = new MqListViewItem(5, rows[1], QStringLiteral("deep"));
  auto* check = new MqCheckListItem(6, rows[1], QStringLiteral("check"), Qt::Checked);
  auto* plain = new QTreeWidgetItem(m_list.get(), QStringList(QStringLiteral("plain")));
  EXPECT_EQ(deep, m_list->FindItem(5));
  EXPECT_EQ(check, m_list->FindItem(6));
  EXPECT_EQ(MqCheckListItem::kType, check->type());
  EXPECT_EQ(nullptr, m_list->FindItem(9));
  EXPECT_EQ(rows[2], MqListView::FindSiblingItem(3, rows[1]));
  EXPECT_EQ(nullptr, MqListView::FindSiblingItem(1, rows[1]));  // siblings after only
  EXPECT_EQ(nullptr, MqListView::FindSiblingItem(1, nullptr));
  EXPECT_EQ(rows[1], MqListView::GetTopLevelItem(deep));
  // A row that is itself at the top has no top-level item above it, so callers must expect null
  // here.
  EXPECT_EQ(nullptr, MqListView::GetTopLevelItem(rows[1]));
  EXPECT_EQ(nullptr, MqListView::ItemBase(plain));
  EXPECT_EQ(nullptr, MqListView::ItemBase(nullptr));
}

TEST_F(ListViewTest, SelectedIDsAndQuietDeselection)
{
  // In the default single selection each setSelected would clear the row selected before it.
  m_list->setSelectionMode(QAbstractItemView::MultiSelection);
  std::vector<MqListViewItem*> rows = AddRows({{1, 0}, {2, 1}, {3, 2}});
  auto* below = new MqListViewItem(4, rows[2], QStringLiteral("below"));
  for (QTreeWidgetItem* row :
       {static_cast<QTreeWidgetItem*>(rows[0]), static_cast<QTreeWidgetItem*>(rows[2]),
        static_cast<QTreeWidgetItem*>(below)})
    row->setSelected(true);
  // A null parent means the top level alone: rows 1 and 3 count, row 4 lies deeper. The array may
  // be null when only the number is wanted.
  EXPECT_EQ(2, m_list->GetSelectedIDs(nullptr, nullptr));
  KxIntArray ids;
  // The stale 99 shows that the array is emptied before it is filled.
  ids.Add(99);
  EXPECT_EQ(2, m_list->GetSelectedIDs(nullptr, &ids));
  ASSERT_EQ(2, ids.GetCount());
  EXPECT_EQ(1, ids[0]);
  EXPECT_EQ(3, ids[1]);
  EXPECT_EQ(1, m_list->GetSelectedIDs(rows[2], &ids));

  QSignalSpy spy(m_list.get(), &QTreeWidget::itemSelectionChanged);
  // The row given stays selected and so does the selected row beneath it, without a selection
  // signal.
  m_list->DeselectAllExcept(rows[2]);
  EXPECT_EQ(0, spy.count());
  EXPECT_FALSE(rows[0]->isSelected());
  EXPECT_TRUE(rows[2]->isSelected());
  EXPECT_TRUE(below->isSelected());
  m_list->DeselectAllExcept(nullptr);
  EXPECT_EQ(0, m_list->GetSelectedIDs(nullptr, nullptr));
  EXPECT_EQ(0, spy.count());
}

TEST_F(ListViewTest, AutoExpansionOpensTheSmallestBranchesThatFit)
{
  std::vector<MqListViewItem*> rows = AddRows({{1, 0}, {2, 1}, {3, 2}});
  for (int i = 0; i < 5; i++) new MqListViewItem(10 + i, rows[0], QStringLiteral("a"), i);
  for (int i = 0; i < 4; i++) new MqListViewItem(20 + i, rows[1], QStringLiteral("b"), i);
  // Taking the branches in list order would fit as well, 3 + 5 = 8 of 10, so the result tells the
  // smallest-first rule apart from it.
  RoomFor(10);
  m_list->AutoExpand();
  // 3 shown: the branch of 4 opens (7 shown), the one of 5 no longer fits in the 3 left.
  EXPECT_TRUE(rows[1]->isExpanded());
  EXPECT_FALSE(rows[0]->isExpanded());
  EXPECT_FALSE(m_list->IsAutoExpanding());
  // Opening by the program did not count as the user's.
  EXPECT_EQ(0, rows[1]->m_bUserExpanded);

  // 7 rows are shown and 5 more make exactly 12: a branch that just fills the room still opens.
  RoomFor(12);
  m_list->AutoExpand();
  EXPECT_TRUE(rows[0]->isExpanded());
}

TEST_F(ListViewTest, AutoExpansionLeavesWhatTheUserClosed)
{
  std::vector<MqListViewItem*> rows = AddRows({{1, 0}, {2, 1}});
  for (int i = 0; i < 2; i++) new MqListViewItem(10 + i, rows[0], QStringLiteral("a"), i);
  for (int i = 0; i < 2; i++) new MqListViewItem(20 + i, rows[1], QStringLiteral("b"), i);
  // The row has to be open first, since closing a closed row changes nothing. Outside AutoExpand a
  // change counts as the user's, and the flag stays set after the closing.
  rows[0]->setExpanded(true);
  rows[0]->setExpanded(false);
  EXPECT_EQ(1, rows[0]->m_bUserExpanded);
  // Both branches would fit, 2 + 2 + 2 = 6 of 20, so only the user's flag keeps the first one
  // closed.
  RoomFor(20);
  m_list->AutoExpand();
  EXPECT_FALSE(rows[0]->isExpanded());
  EXPECT_TRUE(rows[1]->isExpanded());
}

TEST_F(ListViewTest, AutoExpansionLeavesListsWithoutRowsToMeasure)
{
  m_list->resize(200, 400);
  m_list->AutoExpand();  // no rows: nothing to do
  std::vector<MqListViewItem*> rows = AddRows({{1, 0}});
  new MqListViewItem(2, rows[0], QStringLiteral("child"));
  // A hidden row has an empty rectangle, so there is room in the list but no row height to reckon
  // with.
  rows[0]->setHidden(true);
  m_list->AutoExpand();
  EXPECT_FALSE(rows[0]->isExpanded());
}

}  // namespace
