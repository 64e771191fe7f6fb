// The list selection dialog: rows with and without ids, selection by row and by id, the
// buttons of each mode, and the static runs answered by a closer.
#include "KxQListDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <functional>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "KxIntPairArray.h"
#include "QtLayerTestSupport.h"

namespace {

class ListDlgTest : public qttest::QtTest {};

KxStringArray qlistdlgtest_Names()
{
  KxStringArray names;
  for (const char* n : {"A", "B", "C"}) names.Add(KxString(n));
  return names;
}

// Runs `act` on the dialog named `name` once the next dialog is shown.
void qlistdlgtest_Answer(const char* name, std::function<void(KxQListDlg*)> act)
{
  // Queued before a static run starts, this fires inside that run's modal loop. `act` has to close
  // the dialog itself, otherwise the static call does not return.
  QTimer::singleShot(0, [name, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<KxQListDlg*>(w))
        if (dialog->objectName() == QLatin1String(name) && dialog->isVisible()) act(dialog);
  });
}

}  // namespace

TEST_F(ListDlgTest, ButtonsAndLabelFollowTheMode)
{
  const struct {
    // Single selection (0) and no selection (3) have no Clear button; the two modes that allow
    // several rows do.
    int mode;
    QAbstractItemView::SelectionMode qt;
    bool clear;
  } cases[] = {{0, QAbstractItemView::SingleSelection, false},
               {1, QAbstractItemView::MultiSelection, true},
               {2, QAbstractItemView::ExtendedSelection, true},
               {3, QAbstractItemView::NoSelection, false}};
  for (const auto& c : cases) {
    // Mode 0 passes an empty label text, and the label check below relies on it: without text no
    // "pLabel" widget is made. The object names looked up here must match those the dialog sets.
    KxQListDlg dialog(nullptr, KxString("Pick"), KxString(c.mode == 0 ? "" : "Parts:"), c.mode);
    EXPECT_EQ(QStringLiteral("KxQListDlg"), dialog.objectName());
    EXPECT_EQ(QStringLiteral("Pick"), dialog.windowTitle());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(c.qt, dialog.GetListBox()->selectionMode()) << c.mode;
    auto* clear = dialog.findChild<QPushButton*>(QStringLiteral("m_pButtonClear"));
    EXPECT_EQ(c.clear, clear != nullptr) << c.mode;
    EXPECT_EQ(c.mode != 0, dialog.findChild<QLabel*>(QStringLiteral("pLabel")) != nullptr);
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("m_pButtonOk"));
    ASSERT_NE(nullptr, ok);
    EXPECT_TRUE(ok->isDefault());
    // Modes 0 and 3 are done here; the rest exercises the Clear button.
    if (!clear) continue;
    auto* row = dialog.findChild<QHBoxLayout*>(QStringLiteral("pBottomLayout"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(clear, row->itemAt(0)->widget()) << "Clear comes first";
    dialog.SetItems(qlistdlgtest_Names());
    dialog.SelectIndices(KxIntArray(0, 2));
    // The dialog must be on screen for the later check that Clear leaves it open to mean anything.
    dialog.show();
    clear->click();
    EXPECT_EQ(-1, dialog.GetSelectedIndex());
    EXPECT_TRUE(dialog.isVisible()) << "Clear does not close";
  }
}

TEST_F(ListDlgTest, SelectionByRowAndById)
{
  KxQListDlg dialog(nullptr, KxString(), KxString(), KxQListDlg::MULTI);
  // Ids may repeat: with 10 on rows 0 and 2, SelectID(10) selects both. GetSelectedIDs() then
  // gives one entry per row, duplicates included, and GetSelectedID() gives the first.
  dialog.SetItems(qlistdlgtest_Names(), KxIntArray(10, 20, 10));
  dialog.SelectID(10);
  EXPECT_EQ(KxIntArray(0, 2), dialog.GetSelectedIndices());
  KxIntArray ids;
  dialog.GetSelectedIDs(ids);
  EXPECT_EQ(KxIntArray(10, 10), ids);
  EXPECT_EQ(10, dialog.GetSelectedID());

  // Mismatched counts leave rows and ids as they were.
  KxStringArray other = qlistdlgtest_Names();
  // Three names with two ids are refused as a whole, so id 20 still finds row 1 afterwards.
  dialog.SetItems(other, KxIntArray(1, 2));
  EXPECT_EQ(3, dialog.GetListBox()->count());
  dialog.SelectID(20);
  EXPECT_EQ(1, dialog.GetSelectedIndex());

  // Rows -1 and 7 do not exist and are skipped, leaving row 1. A single bad index, as in
  // SelectIndex(5) below, clears the selection instead.
  dialog.SelectIndices(KxIntArray(-1, 1, 7));
  EXPECT_EQ(KxIntArray(1), dialog.GetSelectedIndices());
  dialog.SelectIndex(5);
  EXPECT_EQ(-1, dialog.GetSelectedIndex());
  EXPECT_EQ(-1, dialog.GetSelectedID());

  // Names alone drop the ids: reading by id gives nothing, selecting by id clears.
  dialog.SetItems(qlistdlgtest_Names());
  dialog.SelectIndex(2);
  // ids still holds 10, 10 from above, so the count of 0 also shows that the output array is
  // emptied first.
  dialog.GetSelectedIDs(ids);
  EXPECT_EQ(0, ids.GetCount());
  EXPECT_EQ(-1, dialog.GetSelectedID());
  dialog.SelectID(10);
  EXPECT_EQ(-1, dialog.GetSelectedIndex());

  KxIntStringArray pairs;
  pairs.Add(7, KxString("X"));
  pairs.Add(8, KxString("Y"));
  dialog.SetItems(pairs);
  EXPECT_EQ(QStringLiteral("Y"), dialog.GetListBox()->item(1)->text());
  dialog.SelectID(8);
  EXPECT_EQ(8, dialog.GetSelectedID());
}

TEST_F(ListDlgTest, DoubleClickAndReturnChooseTheRow)
{
  KxQListDlg dialog(nullptr, KxString(), KxString(), KxQListDlg::MULTI);
  dialog.SetItems(qlistdlgtest_Names());
  // Rows 0 and 2 are selected beforehand to show that choosing row 1 replaces a multiple selection
  // rather than adding to it.
  dialog.SelectIndices(KxIntArray(0, 2));
  dialog.show();
  // Emitting the signal directly stands for the double click and needs no mouse position.
  emit dialog.GetListBox()->itemDoubleClicked(dialog.GetListBox()->item(1));
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(KxIntArray(1), dialog.GetSelectedIndices());

  // The first half left the result at Accepted; without this reset the check after the Return key
  // would pass even if the key did nothing.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  dialog.GetListBox()->setCurrentRow(2);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent() delivers the key synchronously, so the result can be read on the next line.
  QApplication::sendEvent(dialog.GetListBox(), &key);
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ(KxIntArray(2), dialog.GetSelectedIndices());
}

TEST_F(ListDlgTest, StaticRunsReturnTheChoiceOrMinusOne)
{
  const KxStringArray names = qlistdlgtest_Names();
  // The answer is queued before the run because SelectFromList() blocks until the dialog closes.
  // Inside it, the requested size and the preselected row 1 are already in place.
  qlistdlgtest_Answer("KxQListDlgSingleSelect", [](KxQListDlg* d) {
    EXPECT_EQ(QSize(200, 150), d->size());
    EXPECT_EQ(1, d->GetSelectedIndex());
    d->accept();
  });
  EXPECT_EQ(1, KxQListDlg::SelectFromList(names, 1, nullptr, KxString("c"), KxString("l"),
                                          QSize(200, 150)));
  // Rejecting gives -1 even though row 1 was preselected.
  qlistdlgtest_Answer("KxQListDlgSingleSelect", [](KxQListDlg* d) { d->reject(); });
  EXPECT_EQ(-1,
            KxQListDlg::SelectFromList(names, 1, nullptr, KxString(), KxString(), QSize(-1, -1)));
  // The run starts on id 20, which is row 1; the answer moves to row 2, so its id 30 comes back
  // rather than the row number.
  qlistdlgtest_Answer("KxQListDlgSingleSelect", [](KxQListDlg* d) {
    d->SelectIndex(2);
    d->accept();
  });
  EXPECT_EQ(30, KxQListDlg::SelectIDFromList(names, KxIntArray(10, 20, 30), 20, nullptr, KxString(),
                                             KxString(), QSize(-1, 5)));
  KxIntStringArray pairs;
  pairs.Add(4, KxString("P"));
  // Accepting without touching the list returns the preselected id 4, so the initial id was found
  // in the pairs.
  qlistdlgtest_Answer("KxQListDlgSingleSelect", [](KxQListDlg* d) { d->accept(); });
  EXPECT_EQ(4, KxQListDlg::SelectIDFromList(pairs, 4, nullptr, KxString(), KxString(), QSize()));
}
