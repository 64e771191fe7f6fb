// Rows with ids: a change of a check mark is reported once through the list view, never
// for a silent change or in a plain tree; rows selected, read and focused by id.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "KxArray.h"
#include "KxQListView.h"
#include "QtLayerTestSupport.h"

namespace {

class ListViewTest : public qttest::QtTest {};

TEST_F(ListViewTest, MarkChangesAreReportedOnceAndSilentOnesNot)
{
  KxQListView view(nullptr, "list");
  EXPECT_EQ(QStringLiteral("list"), view.objectName());
  QSignalSpy spy(&view, &KxQListView::signalCheckItemStateChanged);
  auto* first = new KxQCheckListItem(&view, QStringLiteral("Part 1"), 11);
  auto* second = new KxQCheckListItem(&view, QStringLiteral("Part 2"), 12);
  EXPECT_EQ(0, spy.count()) << "made without a report";
  EXPECT_FALSE(first->IsOn());
  EXPECT_EQ(11, KxQListView::GetItemID(first));
  EXPECT_EQ(-1, KxQListView::GetItemID(nullptr));
  QTreeWidgetItem plain(&view, QStringList(QStringLiteral("plain")));
  EXPECT_EQ(-1, KxQListView::GetItemID(&plain));

  // As a click on the box does: through the model.
  const QModelIndex index = view.model()->index(1, 0);
  view.model()->setData(index, Qt::Checked, Qt::CheckStateRole);
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ(second, spy.at(0).at(0).value<KxQCheckListItem*>());
  EXPECT_TRUE(second->IsOn());
  second->SetOn(true);
  EXPECT_EQ(1, spy.count()) << "no change, no report";
  second->setText(0, QStringLiteral("renamed"));
  EXPECT_EQ(1, spy.count());
  first->SetOnSilently(true);
  EXPECT_TRUE(first->IsOn());
  EXPECT_EQ(1, spy.count());
  first->SetOn(false);
  EXPECT_EQ(2, spy.count());

  QTreeWidget tree;
  auto* lone = new KxQCheckListItem(&tree, QStringLiteral("x"), 3);
  lone->SetOn(true);
  EXPECT_TRUE(lone->IsOn());
}

}  // namespace

namespace {

// Top: 1 (plain id row) with child 2 and grandchild 3; 4 a check row; a plain Qt row.
struct IdTree {
  KxQListView view;
  KxQListViewItem* one = new KxQListViewItem(&view, QStringLiteral("one"), 1);
  KxQListViewItem* two = new KxQListViewItem(one, QStringLiteral("two"), 2);
  KxQListViewItem* three = new KxQListViewItem(two, QStringLiteral("three"), 3);
  KxQCheckListItem* four = new KxQCheckListItem(&view, one, QStringLiteral("four"), 4);
  QTreeWidgetItem* plain = new QTreeWidgetItem(&view, QStringList(QStringLiteral("plain")));
  IdTree() { view.setSelectionMode(QAbstractItemView::MultiSelection); }
};

}  // namespace

TEST_F(ListViewTest, ItemsByIdAtEveryDepth)
{
  IdTree tree;
  EXPECT_EQ(1001, tree.one->type());
  EXPECT_EQ(1002, tree.four->type());
  EXPECT_EQ(QStringLiteral("four"), tree.four->text(0));
  EXPECT_EQ(1, tree.view.indexOfTopLevelItem(tree.four)) << "inserted after one";
  EXPECT_TRUE(tree.three->text(1).isEmpty());

  // A grandchild is selected by id, but only top-level rows are read back.
  KxQListView::SelectItemsByID(&tree.view, KxIntArray(3, -1), true);
  EXPECT_TRUE(tree.three->isSelected());
  EXPECT_FALSE(tree.plain->isSelected()) << "a row without id is never selected by id";
  KxIntArray ids(99);
  EXPECT_EQ(0, KxQListView::GetSelectedItemIDs(&tree.view, &ids));
  EXPECT_EQ(0, ids.GetCount());

  KxQListView::SelectItemsByID(&tree.view, KxIntArray(1, 4), true);
  tree.plain->setSelected(true);
  EXPECT_EQ(3, KxQListView::GetSelectedItemIDs(&tree.view, &ids)) << "the plain row counts";
  EXPECT_EQ(KxIntArray(1, 4), ids);
  EXPECT_EQ(3, KxQListView::GetSelectedItemIDs(&tree.view, nullptr));
  KxQListView::SelectItemsByID(&tree.view, KxIntArray(1, 3), false);
  EXPECT_FALSE(tree.one->isSelected());
  EXPECT_FALSE(tree.three->isSelected());
  EXPECT_TRUE(tree.four->isSelected());

  tree.view.setCurrentItem(tree.plain);
  KxQListView::SetCurrentItemByID(&tree.view, -1);
  EXPECT_EQ(tree.plain, tree.view.currentItem());
  EXPECT_EQ(-1, KxQListView::GetCurrentItemID(&tree.view));
  KxQListView::SetCurrentItemByID(&tree.view, 42);
  EXPECT_EQ(tree.plain, tree.view.currentItem());
  KxQListView::SetCurrentItemByID(&tree.view, 2);
  EXPECT_EQ(2, KxQListView::GetCurrentItemID(&tree.view));
  tree.two->SetID(5);
  EXPECT_EQ(5, KxQListView::GetCurrentItemID(&tree.view));
}
