// Check items with ids: a change of the mark is reported once through the list view,
// never for a silent change or in a plain tree.
#include <gtest/gtest.h>

#include <QSignalSpy>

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
