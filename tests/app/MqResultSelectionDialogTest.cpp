// The result selection dialog: caption and list per result kind, the current result
// selected and shown, filters, the chosen id; and the selection pane's item-type positions.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "MqListViewResults.h"
#include "MqResultSelectionDialog.h"
#include "MqSelectionPane.h"
#include "ResultDatabaseFixture.h"

namespace {

using apptest::ResultDatabase;

// The walk is depth first, so a group comes before its members. The iterator takes a non-const
// widget, hence the cast; the list is only read.
std::vector<std::string> Texts(const QTreeWidget& list)
{
  std::vector<std::string> texts;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&list)); *it; ++it)
    texts.push_back((*it)->text(0).toStdString());
  return texts;
}

class ResultSelectionDialogTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // A group listed after its members still holds them.
    ResultDatabase::AddResult(m_database.Meta()->m_apVectorInfo, 2, u"Vx", {})->m_iParentID = 5;
    ResultDatabase::AddResult(m_database.Meta()->m_apVectorInfo, 3, u"Vy", {})->m_iParentID = 5;
    ResultDatabase::AddResult(m_database.Meta()->m_apVectorInfo, 5, u"Parts", {}, true);
  }
  ResultDatabase m_database;
};

TEST_F(ResultSelectionDialogTest, CaptionListAndCurrentResultPerKind)
{
  struct Case {
    int kind;
    int current;
    const char* caption;
    std::vector<std::string> texts;
    int selected;
  };
  const Case cases[] = {
      {0, 2, "Select a scalar result", {"Stress", "Temperature", "Strain"}, 2},
      {1, 3, "Select a vector result", {"Velocity", "Parts", "Vx", "Vy"}, 3},
      {2, -1, "Select a displacement result", {}, -1},
      {0, 99, "Select a scalar result", {"Stress", "Temperature", "Strain"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.current);
    MqResultSelectionDialog dialog(c.kind, ResultDatabase::kID, c.current, nullptr, nullptr);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(c.caption, dialog.windowTitle().toStdString());
    EXPECT_EQ(c.texts, Texts(*dialog.GetListView()));
    // A current ID that is not in the list, such as 99, leaves nothing selected; so does -1.
    EXPECT_EQ(c.selected, dialog.GetSelectedResultId());
    if (c.selected >= 0) {
      // Vy, ID 3, lies in the group Parts, which must be open for it to be seen. A row at top
      // level has no parent and passes.
      QTreeWidgetItem* row = dialog.GetListView()->selectedItems().first();
      // Shown: its group opened.
      EXPECT_TRUE(!row->parent() || row->parent()->isExpanded());
    }
  }
}

TEST_F(ResultSelectionDialogTest, FiltersAndTheChosenResult)
{
  // An empty filter is not the same as none: a null pointer lists every result, an empty array
  // lists nothing, and then the current result 1 cannot be selected either.
  KxIntArray none;
  MqResultSelectionDialog empty(0, ResultDatabase::kID, 1, &none, nullptr);
  EXPECT_EQ(0, empty.GetListView()->topLevelItemCount());
  EXPECT_EQ(-1, empty.GetSelectedResultId());

  KxIntArray some(4);
  some.Add(1);
  MqResultSelectionDialog filtered(0, ResultDatabase::kID, -1, &some, nullptr);
  // The filter holds 4 and then 1, but the rows keep the order of the unfiltered list, Stress
  // before Strain.
  EXPECT_EQ((std::vector<std::string>{"Stress", "Strain"}), Texts(*filtered.GetListView()));
  // Nothing chosen: OK gives -1.
  QTimer::singleShot(0, &filtered, [&filtered] {
    filtered.findChild<QPushButton*>(QStringLiteral("m_pOKButton"))->click();
  });
  EXPECT_EQ(QDialog::Accepted, filtered.exec());
  EXPECT_EQ(-1, filtered.GetSelectedResultId());

  filtered.GetListView()->setCurrentItem(filtered.GetListView()->topLevelItem(1));
  QTimer::singleShot(0, &filtered, [&filtered] {
    filtered.findChild<QPushButton*>(QStringLiteral("m_pCancelButton"))->click();
  });
  EXPECT_EQ(QDialog::Rejected, filtered.exec());
  // Row 1 is Strain with ID 4. GetSelectedResultId still gives it after Cancel, so a caller has to
  // check the result of exec before using the ID.
  EXPECT_EQ(4, filtered.GetSelectedResultId());

  // A database that is not open gives an empty list.
  MqResultSelectionDialog closed(0, 12345, 1, nullptr, nullptr);
  EXPECT_EQ(0, closed.GetListView()->topLevelItemCount());
  EXPECT_EQ(-1, closed.GetSelectedResultId());
}

// The positions follow the pane's own order, not the type numbers: 5 is at 2 and 2 is at 3.
// Numbers without a place there, such as 3, 0 and -1, give -1.
TEST(SelectionPaneItemTypes, PositionsInThePaneChoice)
{
  const int types[][2] = {{1, 0}, {4, 1}, {5, 2}, {2, 3}, {11, 4}, {3, -1}, {0, -1}, {-1, -1}};
  for (const auto& t : types) EXPECT_EQ(t[1], MqSelectionPaneItemTypeIndex(t[0])) << t[0];
}

}  // namespace
