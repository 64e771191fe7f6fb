// A case's object browser over the menu model: class and object rows by mark and sweep,
// the deferred rebuild, selection into the classes, italics for hidden parts and sets,
// icons of the current fields, renaming, and the reset after a metadata change.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "KxArray.h"
#include "MqBrowserIcons.h"
#include "MqListViewViewcaseObjects.h"
#include "MqObjectClass.h"
#include "MqViewCaseOCManager.h"
#include "ObjectBrowserFixture.h"

namespace {

// Counts its rebuilds.
class CountingCaseBrowser : public MqListViewViewcaseObjects {
 public:
  using MqListViewViewcaseObjects::MqListViewViewcaseObjects;
  void Rebuild() override
  {
    m_iRebuilds++;
    MqListViewViewcaseObjects::Rebuild();
  }
  int m_iRebuilds = 0;
};

class CaseBrowserTest : public apptest::ObjectBrowserTest {
 protected:
  void SetUp() override
  {
    ObjectBrowserTest::SetUp();
    if (HasFatalFailure()) return;
    m_list = std::make_unique<CountingCaseBrowser>(m_case->GetID(), nullptr, "StackedView");
    m_list->resize(300, 600);
    m_list->Rebuild();
  }
  void TearDown() override
  {
    m_list.reset();
    ObjectBrowserTest::TearDown();
  }
  MqObjectClass* Class(int type) const { return m_case->GetOCManager()->GetClass(type); }
  QTreeWidgetItem* Row(const char* classText, const char* text = nullptr)
  {
    return ObjectBrowserTest::Row(*m_list, classText, text);
  }
  static bool Italic(const QTreeWidgetItem* row)
  {
    return (MqListView::ItemBase(const_cast<QTreeWidgetItem*>(row))->GetStyle() &
            MqListViewItemBase::kItalic) != 0;
  }
  // The row is made current and selected as a click would.
  void Click(QTreeWidgetItem* row, bool control = false)
  {
    const QRect rect = m_list->visualItemRect(row);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton,
                      control ? Qt::ControlModifier : Qt::NoModifier, rect.center());
  }

  std::unique_ptr<CountingCaseBrowser> m_list;
};

TEST_F(CaseBrowserTest, ClassesAndObjectsFollowTheManager)
{
  const char* const classes[] = {"Current Scalar Fields",
                                 "Current Vector Fields",
                                 "Current Displacement",
                                 "Parts",
                                 "Sets",
                                 "Cutting Planes",
                                 "Iso-Surfaces",
                                 "Iso-Volumes",
                                 "Particle Traces",
                                 "Annotations"};
  const int count = int(sizeof(classes) / sizeof(classes[0]));
  ASSERT_EQ(count, m_list->topLevelItemCount());
  for (int i = 0; i < count; i++) {
    QTreeWidgetItem* top = m_list->topLevelItem(i);
    EXPECT_EQ(classes[i], top->text(0).toStdString());
    EXPECT_FALSE(top->flags() & Qt::ItemIsSelectable) << classes[i];
  }
  EXPECT_EQ("left middle right", Children(Row("Parts")));
  EXPECT_EQ("Low", Children(Row("Sets")));
  // Parts can be renamed in place, the current fields cannot.
  EXPECT_TRUE(Row("Parts", "left")->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(Row("Parts", "left")->flags() & Qt::ItemIsSelectable);
  for (int k = 0; k < Row("Current Scalar Fields")->childCount(); k++)
    EXPECT_FALSE(Row("Current Scalar Fields")->child(k)->flags() & Qt::ItemIsEditable);

  // Rows stay where their objects stay; new objects get rows, deleted ones lose them.
  QTreeWidgetItem* left = Row("Parts", "left");
  ASSERT_EQ(256, Run("cutplane new First"));
  ASSERT_EQ(256, Run("cutplane new Second"));
  m_list->Rebuild();
  EXPECT_EQ(left, Row("Parts", "left"));
  EXPECT_EQ("First Second", Children(Row("Cutting Planes")));
  ASSERT_EQ(256, Run("cutplane delete First"));
  m_list->Rebuild();
  EXPECT_EQ("Second", Children(Row("Cutting Planes")));

  // Sorting by name reorders the rows.
  ASSERT_EQ(256, Run("part rename Zulu"));  // nothing selected: nothing renamed
  Class(8)->SetSortByName(true);
  Class(8)->GetPropertiesObject(0)->SetName(apptest::Kx("zz"));
  m_list->Rebuild();
  EXPECT_EQ("middle right zz", Children(Row("Parts")));
  EXPECT_EQ(left, Row("Parts", "zz"));
  // Rows no longer in id order are still found by id: a rename keeps every row.
  QTreeWidgetItem* middle = Row("Parts", "middle");
  Class(8)->GetPropertiesObject(0)->SetName(apptest::Kx("zy"));
  m_list->Rebuild();
  EXPECT_EQ("middle right zy", Children(Row("Parts")));
  EXPECT_EQ(left, Row("Parts", "zy"));
  EXPECT_EQ(middle, Row("Parts", "middle"));
}

TEST_F(CaseBrowserTest, RebuildWaitsForThePaint)
{
  m_list->m_iRebuilds = 0;
  m_list->RequestRebuild();
  m_list->RequestRebuild();
  EXPECT_TRUE(m_list->IsRebuildPending());
  // Not shown: nothing is painted, so nothing is rebuilt.
  QCoreApplication::processEvents();
  EXPECT_EQ(0, m_list->m_iRebuilds);
  m_list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
  m_list->viewport()->repaint();
  EXPECT_EQ(1, m_list->m_iRebuilds);
  EXPECT_FALSE(m_list->IsRebuildPending());
  m_list->viewport()->repaint();
  EXPECT_EQ(1, m_list->m_iRebuilds);
}

TEST_F(CaseBrowserTest, SelectionStaysInOneClass)
{
  m_list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
  Click(Row("Sets", "Low"));
  EXPECT_TRUE(Class(16)->GetPropertiesObject(0)->IsSelected());
  Click(Row("Parts", "left"));
  Click(Row("Parts", "right"), true);
  // The set row went at once, and the parts are the part class's selection.
  EXPECT_FALSE(Row("Sets", "Low")->isSelected());
  EXPECT_FALSE(Class(16)->GetPropertiesObject(0)->IsSelected());
  KxIntArray ids;
  EXPECT_EQ(2, Class(8)->GetSelectedIDs(&ids));
  EXPECT_TRUE(Class(8)->GetPropertiesObject(0)->IsSelected());
  EXPECT_TRUE(Class(8)->GetPropertiesObject(2)->IsSelected());

  // A keyboard move selects the next row before it becomes current.
  m_list->setCurrentItem(Row("Parts", "left"));
  Click(Row("Parts", "left"));
  QTest::keyClick(m_list->viewport(), Qt::Key_Down);
  EXPECT_EQ(1, Class(8)->GetSelectedIDs(&ids));
  EXPECT_TRUE(Class(8)->GetPropertiesObject(1)->IsSelected());

  // A command's selection reaches the rows silently.
  ASSERT_EQ(256, Run("set select Low"));
  m_list->SyncSelection();
  EXPECT_TRUE(Row("Sets", "Low")->isSelected());
  EXPECT_FALSE(Row("Parts", "middle")->isSelected());
  EXPECT_TRUE(Class(16)->GetPropertiesObject(0)->IsSelected());
}

TEST_F(CaseBrowserTest, HiddenPartsAndSetsAreItalic)
{
  ASSERT_EQ(256, Run("part select middle"));
  ASSERT_EQ(256, Run("part swapvisibility selected"));
  m_list->Rebuild();
  EXPECT_TRUE(Italic(Row("Parts", "middle")));
  EXPECT_FALSE(Italic(Row("Parts", "left")));
  // The double click swaps the selected part back.
  m_list->slotDoubleClicked(Row("Parts", "middle"));
  m_list->Rebuild();
  EXPECT_FALSE(Italic(Row("Parts", "middle")));
  // A set that the case does not show is italic; Return on its row shows it, on the class
  // row nothing.
  EXPECT_TRUE(Italic(Row("Sets", "Low")));
  ASSERT_EQ(256, Run("set select Low"));
  m_list->slotReturnPressed(Row("Sets"));
  m_list->Rebuild();
  EXPECT_TRUE(Italic(Row("Sets", "Low")));
  m_list->slotReturnPressed(Row("Sets", "Low"));
  m_list->Rebuild();
  EXPECT_FALSE(Italic(Row("Sets", "Low")));
}

TEST_F(CaseBrowserTest, CurrentFieldIconsTellHowTheyAreShown)
{
  ASSERT_EQ(256, Run("result fringes Temperature"));
  m_list->Rebuild();
  QTreeWidgetItem* scalar = Row("Current Scalar Fields", "Temperature");
  ASSERT_TRUE(scalar);
  EXPECT_EQ(MqGetBrowserIcon(kMqIconFringe).cacheKey(), scalar->icon(0).cacheKey());
  ASSERT_EQ(256, Run("result contourlines Temperature"));
  m_list->Rebuild();
  EXPECT_EQ(MqGetBrowserIcon(kMqIconFringeAndContourLines).cacheKey(), scalar->icon(0).cacheKey());
  ASSERT_EQ(256, Run("result fringes none"));
  m_list->Rebuild();
  EXPECT_EQ(MqGetBrowserIcon(kMqIconContourLines).cacheKey(), scalar->icon(0).cacheKey());
  ASSERT_EQ(256, Run("result vector Velocity"));
  m_list->Rebuild();
  QTreeWidgetItem* vector = Row("Current Vector Fields", "Velocity");
  ASSERT_TRUE(vector);
  EXPECT_EQ(MqGetBrowserIcon(kMqIconVectors).cacheKey(), vector->icon(0).cacheKey());
}

TEST_F(CaseBrowserTest, RenamingToATakenNameShowsTheUniqueOne)
{
  ASSERT_EQ(256, Run("cutplane new First"));
  ASSERT_EQ(256, Run("cutplane new Second"));
  m_list->Rebuild();
  m_list->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
  QTreeWidgetItem* second = Row("Cutting Planes", "Second");
  ASSERT_TRUE(m_list->StartRename(second, 0));
  EXPECT_TRUE(m_list->IsRenaming());
  EXPECT_FALSE(m_list->StartRename(Row("Cutting Planes", "First"), 0));
  // The editor's text committed as the user's Return would.
  auto* line = m_list->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(line);
  line->setText("First");
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits through a queued call
  EXPECT_FALSE(m_list->IsRenaming());
  m_list->Rebuild();
  EXPECT_EQ("First First (2)", Children(Row("Cutting Planes")));
  EXPECT_TRUE(Class(32)->GetPropertiesObject(1)->IsSelected());
  EXPECT_FALSE(Class(32)->GetPropertiesObject(0)->IsSelected());
  // Result rows are not renamed.
  ASSERT_EQ(256, Run("result fringes Temperature"));
  m_list->Rebuild();
  EXPECT_FALSE(m_list->StartRename(Row("Current Scalar Fields", "Temperature"), 0));
}

TEST_F(CaseBrowserTest, ResetDatabaseStartsFromAnEmptyTree)
{
  QTreeWidgetItem* parts = Row("Parts");
  parts->setExpanded(false);  // as the user closes it
  EXPECT_TRUE(MqListView::ItemBase(parts)->m_bUserExpanded);
  m_list->Rebuild();
  EXPECT_FALSE(Row("Parts")->isExpanded());
  EXPECT_EQ(m_case->GetDatabaseID(), m_list->GetDatabaseID());
  m_list->ResetDatabase();
  EXPECT_EQ(-1, m_list->GetDatabaseID());
  m_list->Rebuild();
  EXPECT_TRUE(Row("Parts")->isExpanded());
  EXPECT_FALSE(MqListView::ItemBase(Row("Parts"))->m_bUserExpanded);
  EXPECT_EQ("left middle right", Children(Row("Parts")));
}

TEST_F(CaseBrowserTest, RowsLeadToTheirObjects)
{
  int type = -7;
  EXPECT_EQ(nullptr, m_list->GetPropertiesObject(Row("Parts"), &type));
  EXPECT_EQ(nullptr, m_list->GetPropertiesObject(nullptr, &type));
  EXPECT_EQ(-7, type);
  EXPECT_EQ(Class(8)->GetPropertiesObject(1),
            m_list->GetPropertiesObject(Row("Parts", "middle"), &type));
  EXPECT_EQ(8, type);
  // A case that is gone leaves the browser as it was.
  MqListViewViewcaseObjects orphan(987654, nullptr, "StackedView");
  orphan.Rebuild();
  EXPECT_EQ(0, orphan.topLevelItemCount());
  EXPECT_EQ(nullptr, orphan.GetPropertiesObject(Row("Parts", "left"), &type));
  // Without a manager the tree empties.
  m_list->SetOCManager(nullptr);
  m_list->BuildClassItems();
  EXPECT_EQ(0, m_list->topLevelItemCount());
}

}  // namespace
