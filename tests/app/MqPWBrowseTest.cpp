// The colour widget's clamping and grey, and the result widget on a database's metadata:
// results by kind and mapping, sections, unknown databases and the selection dialog.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "KxError.h"
#include "KxObject.h"
#include "KxQColorWell.h"
#include "KxQIntEdit.h"
#include "MqPWBrowse.h"
#include "MqPWChoice.h"
#include "MqResultSelectionDialog.h"
#include "PropWidgetTestSupport.h"
#include "ResultDatabaseFixture.h"

namespace {

using apptest::ResultDatabase;

// Adds nothing to the shared fixture; it gives these tests their own suite name. Top, Place, Type,
// Return and AnswerDialog come from the base.
class BrowseWidgetTest : public apptest::PropWidgetTest {};

// Reads what the combo shows, which need not be one of its items: texts such as "EMPTY", "several"
// and "INDETERMINATE" are checked through this too.
QString ComboText(MqPWComboBox* combo)
{
  QComboBox* box = combo->GetComboBox();
  return box->isEditable() ? box->lineEdit()->text() : box->currentText();
}

// Keeps the display order, so comparing with a list checks the order as well as the content.
QStringList ComboItems(MqPWComboBox* combo)
{
  QStringList items;
  for (int i = 0; i < combo->GetComboBox()->count(); i++)
    items << combo->GetComboBox()->itemText(i);
  return items;
}

TEST_F(BrowseWidgetTest, ColourFieldsAreClampedOnReturn)
{
  auto* colour = Place(new MqPWColor(Top()));
  colour->SetValue(1, 2, 3);
  EXPECT_TRUE(KxColor3ub(1, 2, 3) == colour->GetValue());
  EXPECT_EQ(QStringLiteral("2"), colour->GetEdit(1)->text());
  // Attached after SetValue, so the count covers just what the typing and the Return key cause.
  QSignalSpy spy(colour, &MqPWBase::signalWidgetValueChanged);
  const char* typed[3] = {"300", "-5", "12"};
  for (int i = 0; i < 3; i++) {
    // The field still holds the digit from SetValue; it is emptied so that the typed text stands
    // alone.
    colour->GetEdit(i)->clear();
    Type(colour->GetEdit(i), typed[i]);
  }
  // Typing by itself does not commit. Return in the last field takes over all three at once with
  // one signal: 300 becomes 255, -5 becomes 0 and 12 stays. The fields are then rewritten to
  // match.
  EXPECT_EQ(0, spy.count());
  Return(colour->GetEdit(2));
  EXPECT_EQ(1, spy.count());
  EXPECT_TRUE(KxColor3ub(255, 0, 12) == colour->GetValue());
  EXPECT_EQ(QStringLiteral("255"), colour->GetEdit(0)->text());
  EXPECT_EQ(QStringLiteral("0"), colour->GetEdit(1)->text());
  EXPECT_EQ(QStringLiteral("12"), colour->GetEdit(2)->text());

  // The indeterminate state replaces the colour with grey 100. The earlier 255, 0, 12 is not kept,
  // so clearing the state below leaves the grey.
  colour->SetIndeterminate(true);
  EXPECT_TRUE(KxColor3ub(100, 100, 100) == colour->GetValue());
  EXPECT_EQ(QStringLiteral("100"), colour->GetEdit(0)->text());
  EXPECT_TRUE(colour->IsIndeterminate());
  colour->SetIndeterminate(false);
  EXPECT_TRUE(KxColor3ub(100, 100, 100) == colour->GetValue());
}

TEST_F(BrowseWidgetTest, ColourDialogChoiceIsShownAndEmitted)
{
  auto* colour = Place(new MqPWColor(Top()));
  colour->SetValue(10, 20, 30);
  QSignalSpy spy(colour, &MqPWBase::signalWidgetValueChanged);
  QPushButton* select = colour->findChild<QPushButton*>();
  EXPECT_EQ(QStringLiteral("..."), select->text());
  EXPECT_TRUE(AnswerDialog(
      [](QWidget* dialog) {
        // The colour is set through the Qt property by name, so the dialog's own class is not
        // needed here. If the dialog had no such property, its choice would stay as it was and the
        // colour check below would fail.
        dialog->setProperty("currentColor", QColor(200, 100, 50));
        qobject_cast<QDialog*>(dialog)->accept();
      },
      [&] { select->click(); }));
  EXPECT_EQ(1, spy.count());
  EXPECT_TRUE(KxColor3ub(200, 100, 50) == colour->GetValue());
  EXPECT_EQ(QStringLiteral("50"), colour->GetEdit(2)->text());
  EXPECT_TRUE(colour->IsChanged());
}

TEST_F(BrowseWidgetTest, ResultListFollowsKindFilterAndGroupings)
{
  // With false the database starts without results, so the lists below hold just what this test
  // adds.
  ResultDatabase database(ResultDatabase::kID, false);
  KxDatabaseMetaData* meta = database.Meta();
  // The true marks a grouping, which is a heading and not a result: "Stresses" appears in none of
  // the expected lists.
  ResultDatabase::AddResult(meta->m_apScalarInfo, 9, u"Stresses", {}, true);
  ResultDatabase::AddResult(meta->m_apScalarInfo, 1, u"Stress", {1, 2}, false, 1);
  ResultDatabase::AddResult(meta->m_apScalarInfo, 2, u"Temperature", {}, false, 0);
  ResultDatabase::AddResult(meta->m_apScalarInfo, 4, u"Strain", {3}, false, 1);
  ResultDatabase::AddResult(meta->m_apVectorInfo, 5, u"Velocity", {}, false, 0);

  auto* widget = Place(new MqPWResultIDBrowse(Top(), QStringLiteral("Result"), false));
  EXPECT_EQ(-1, widget->GetDatabaseID());
  widget->SetDatabaseID(ResultDatabase::kID);
  // Filter 1 keeps the scalars added with a last argument of 1, Stress and Strain; 99 keeps all of
  // them; 7 matches none, which still leaves "None". Kind 1 lists the vector results.
  const struct {
    int kind;
    int filter;
    QStringList items;
  } cases[] = {
      {0, 99, {"None", "Stress", "Temperature", "Strain"}},
      {0, 1, {"None", "Stress", "Strain"}},
      {0, 7, {"None"}},
      {1, 99, {"None", "Velocity"}},
  };
  for (const auto& c : cases) {
    widget->SetResultKind(c.kind);
    widget->SetResultFilter(c.filter);
    // The kind and the filter are both set before this call, which fills the combo for the pair.
    ASSERT_TRUE(widget->UpdateComboBoxes());
    EXPECT_EQ(c.items, ComboItems(widget->GetResultsCombo())) << c.kind << " " << c.filter;
    EXPECT_EQ(QStringLiteral("None"), ComboText(widget->GetResultsCombo()));
    EXPECT_EQ(-1, widget->GetResultsCombo()->GetValue());
  }
  // The last row left the widget on vector results, so the scalars have to be listed again before
  // result 4 can be chosen.
  widget->SetResultKind(0);
  widget->SetResultFilter(99);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  // The value is a result id and not a position: id 4 is Strain, which stands at index 3. The -1
  // means no section.
  widget->SetValue(4, -1);
  EXPECT_EQ(QStringLiteral("Strain"), ComboText(widget->GetResultsCombo()));
  EXPECT_TRUE(KxIntCoord2D(4, -1) == widget->GetValue());

  // A kind without results leaves the value undefined; "EMPTY" shows.
  widget->SetResultKind(2);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  EXPECT_TRUE(KxIntCoord2D(-1, -1) == widget->GetValue());
  EXPECT_EQ(QStringLiteral("EMPTY"), ComboText(widget->GetResultsCombo()));
}

TEST_F(BrowseWidgetTest, OnlyGroupingsGiveJustNone)
{
  ResultDatabase database(ResultDatabase::kID, false);
  ResultDatabase::AddResult(database.Meta()->m_apScalarInfo, 9, u"Stresses", {}, true);
  auto* widget = Place(new MqPWResultIDBrowse(Top(), QString(), true));
  widget->SetDatabaseID(ResultDatabase::kID);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  // The scalar list is not empty, so "None" is offered and not "EMPTY", but the grouping itself
  // cannot be chosen.
  EXPECT_EQ(QStringList{"None"}, ComboItems(widget->GetResultsCombo()));
  EXPECT_FALSE(widget->GetSectionCombo()->isEnabled());
}

TEST_F(BrowseWidgetTest, AnUnknownDatabaseKeepsTheItems)
{
  ResultDatabase database;
  auto* widget = Place(new MqPWResultIDBrowse(Top(), QString(), false));
  widget->SetDatabaseID(ResultDatabase::kID);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  // A choice other than "None" is made first, so that a combo which had been reset would show.
  widget->SetValue(2, -1);
  const QStringList before = ComboItems(widget->GetResultsCombo());
  // -1 is the id of a widget without a database and 4711 is an id that no database here has. Both
  // make the update answer false before anything shown has changed.
  for (int id : {-1, 4711}) {
    widget->SetDatabaseID(id);
    EXPECT_FALSE(widget->UpdateComboBoxes());
    EXPECT_EQ(before, ComboItems(widget->GetResultsCombo()));
    EXPECT_EQ(QStringLiteral("Temperature"), ComboText(widget->GetResultsCombo()));
  }
}

TEST_F(BrowseWidgetTest, AFailedAllocationIsReportedAndKeepsTheItems)
{
  ResultDatabase database;
  auto* widget = Place(new MqPWResultIDBrowse(Top(), QString(), false));
  widget->SetDatabaseID(ResultDatabase::kID);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  widget->SetValue(4, -1);
  const QStringList before = ComboItems(widget->GetResultsCombo());
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  // A flag left over from earlier would satisfy the check below, so it is cleared first.
  KxError::ClearAllocErrorFlag();
  // The failure is armed right before the call and disarmed right after it. The result waits in a
  // local variable, because the check macros may allocate too and must not meet the forced
  // failure.
  KxSetAllocationFailure(1);
  const bool updated = widget->UpdateComboBoxes();
  KxSetAllocationFailure(0);
  EXPECT_FALSE(updated);
  EXPECT_TRUE(KxError::CheckAllocErrorFlag(true));
  KxSetDebugMode(debug);
  // A failed update must leave the old state whole: the items, the text shown and the value.
  EXPECT_EQ(before, ComboItems(widget->GetResultsCombo()));
  EXPECT_EQ(QStringLiteral("Strain"), ComboText(widget->GetResultsCombo()));
  EXPECT_TRUE(KxIntCoord2D(4, -1) == widget->GetValue());
}

TEST_F(BrowseWidgetTest, SectionsFollowTheChosenResult)
{
  ResultDatabase database;
  auto* widget = Place(new MqPWResultIDBrowse(Top(), QString(), true));
  MqPWComboBox* sections = widget->GetSectionCombo();
  ASSERT_TRUE(sections);
  widget->SetDatabaseID(ResultDatabase::kID);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  EXPECT_FALSE(sections->isEnabled());
  EXPECT_EQ(-1, widget->GetValue().second);

  // The asked pair is result and section; read is what the widget makes of it. Section -1 for
  // result 4 becomes 3, its one section, and a section asked for without a result is dropped,
  // giving -1, -1.
  const struct {
    int result, section;
    bool enabled;
    KxIntCoord2D read;
    QStringList names;
  } cases[] = {
      {1, 2, true, {1, 2}, {"Top", "Bottom"}},
      {1, 3, true, {1, 1}, {"Top", "Bottom"}},  // not a section of Stress: the first
      {2, 1, false, {2, -1}, {}},               // no sections
      {4, -1, true, {4, 3}, {"Bottom fibre"}},
      {-1, 1, false, {-1, -1}, {}},
  };
  // The same widget runs through all rows, so each row also tests the change from the result
  // before it.
  for (const auto& c : cases) {
    widget->SetValue(c.result, c.section);
    EXPECT_EQ(c.enabled, sections->isEnabled()) << c.result;
    EXPECT_TRUE(c.read == widget->GetValue())
        << c.result << ": " << widget->GetValue().first << " " << widget->GetValue().second;
    // The names are compared just for enabled rows; what a disabled section combo still lists is
    // left open.
    if (c.enabled) EXPECT_EQ(c.names, ComboItems(sections)) << c.result;
  }

  // Choosing in the combos emits and updates the pair.
  widget->SetValue(1, 1);
  QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
  // Qt emits activated on a user's choice and not when the index is set by code, so the signal is
  // sent by hand. Index 1 is the second section, with id 2.
  emit sections->GetComboBox()->activated(1);
  EXPECT_EQ(1, spy.count());
  EXPECT_TRUE(KxIntCoord2D(1, 2) == widget->GetValue());
  // Index 2 is Temperature, after "None" and Stress. It has no sections, so the section falls back
  // to -1; both changes together give one signal.
  emit widget->GetResultsCombo()->GetComboBox()->activated(2);
  EXPECT_EQ(2, spy.count());
  EXPECT_TRUE(KxIntCoord2D(2, -1) == widget->GetValue());
  EXPECT_FALSE(sections->isEnabled());
}

TEST_F(BrowseWidgetTest, BrowseTakesTheDialogsChoice)
{
  ResultDatabase database;
  auto* widget = Place(new MqPWResultIDBrowse(Top(), QString(), false));
  widget->SetDatabaseID(ResultDatabase::kID);
  ASSERT_TRUE(widget->UpdateComboBoxes());
  widget->SetValue(2, -1);
  QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
  QPushButton* browse = widget->findChild<QPushButton*>();
  QStringList offered;
  QString caption;
  // -2 is used because -1 already stands for no result, so an answer function that never ran can
  // be told apart.
  int preselected = -2;
  auto choose = [&](const char* name, bool accept) {
    // The name and the choice are captured by value because this function outlives the call of
    // choose. The other three are captured by reference so that the test can read them after the
    // dialog has closed.
    return [&offered, &caption, &preselected, name, accept](QWidget* dialog) {
      auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("m_pListView"));
      ASSERT_TRUE(list);
      caption = dialog->windowTitle();
      offered.clear();
      for (int i = 0; i < list->topLevelItemCount(); i++) offered << list->topLevelItem(i)->text(0);
      auto* selection = static_cast<MqResultSelectionDialog*>(dialog);
      // Read before the list's current item is changed, otherwise it would give the new choice and
      // not the one the dialog opened with.
      preselected = selection->GetSelectedResultId();
      const QList<QTreeWidgetItem*> found =
          list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
      if (!found.isEmpty()) list->setCurrentItem(found.first());
      if (accept)
        selection->accept();
      else
        selection->reject();
    };
  };
  EXPECT_TRUE(AnswerDialog(choose("Strain", true), [&] { browse->click(); }));
  EXPECT_EQ(QStringLiteral("Select a scalar result"), caption);
  // The dialog lists the results without the "None" entry of the combo.
  EXPECT_EQ((QStringList{"Stress", "Temperature", "Strain"}), offered);
  EXPECT_EQ(2, preselected);
  EXPECT_EQ(1, spy.count());
  EXPECT_EQ(4, widget->GetValue().first);
  EXPECT_EQ(QStringLiteral("Strain"), ComboText(widget->GetResultsCombo()));

  // Stress is picked in the list and then the dialog is cancelled: there is no second signal, and
  // result 4 stays.
  EXPECT_TRUE(AnswerDialog(choose("Stress", false), [&] { browse->click(); }));
  EXPECT_EQ(1, spy.count());
  EXPECT_EQ(4, widget->GetValue().first);
}

TEST_F(BrowseWidgetTest, ComboBrowseForwardsItemsAndChoices)
{
  auto* widget = Place(new MqPWComboBrowse(Top(), QString(), 0));
  KxStringArray labels;
  labels.Add(KxString(u"One"));
  labels.Add(KxString(u"Two"));
  widget->SetItems(labels, KxIntArray(1, 2));
  widget->SetValue(2);
  EXPECT_EQ(2, widget->GetValue());
  QSignalSpy spy(widget, &MqPWComboBrowse::signalStateChanged);
  // The signal carries the item's id and not its position: index 0 is "One", with id 1.
  emit widget->GetCombo()->GetComboBox()->activated(0);
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ(1, spy.at(0).at(0).toInt());
  // The same ids again change nothing shown.
  widget->ShowText(QStringLiteral("several"));
  // Filling the combo anew would replace the text "several", so its survival shows that equal ids
  // leave the combo alone.
  widget->SetItems(labels, KxIntArray(1, 2));
  EXPECT_EQ(QStringLiteral("several"), ComboText(widget->GetCombo()));
  widget->SetIndeterminate(true);
  EXPECT_TRUE(widget->IsIndeterminate());
  EXPECT_EQ(QStringLiteral("INDETERMINATE"), ComboText(widget->GetCombo()));
}

}  // namespace
