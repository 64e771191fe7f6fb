// The choice widgets: check box with its "no change" state, radio groups whose ids are
// the item values, the combo box's fixed texts and surviving values, the action button.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "KxArray.h"
#include "KxQListView.h"
#include "MqPWChoice.h"
#include "PropWidgetTestSupport.h"

namespace {

// Drives the choice widgets from both sides: setters called in code, and clicks or signals sent to
// the inner Qt controls, with a QSignalSpy counting what comes out. The check that recurs is that
// showing a value from code leaves the count alone, while a user's click emits once and ends the
// indeterminate state. The radio group and the combo box read -1 when no item is selected. The
// check list has its own signal, signalUpdateValue, which carries an item id and the new state,
// with -1 standing for the whole list.
class ChoiceWidgetTest : public apptest::PropWidgetTest {};

// Keeps the argument order, because the widgets pair label i with entry i of the KxIntArray passed
// beside it.
KxStringArray Labels(std::initializer_list<const char16_t*> texts)
{
  KxStringArray labels;
  for (const char16_t* text : texts) labels.Add(KxString(text));
  return labels;
}

TEST_F(ChoiceWidgetTest, CheckBoxShowsNoChangeReadsTrueAndEmitsOnAClick)
{
  auto* widget = Place(new MqPWCheckBox(Top(), QStringLiteral("Visible")));
  auto* box = widget->findChild<QCheckBox*>();
  EXPECT_EQ(QStringLiteral("Visible"), box->text());
  QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
  widget->SetValue(false);
  EXPECT_FALSE(widget->GetValue());
  // The value is false before this call and reads true after it, so GetValue alone cannot tell
  // "on" from a mixed selection; IsIndeterminate can.
  widget->SetIndeterminate(true);
  EXPECT_EQ(Qt::PartiallyChecked, box->checkState());
  EXPECT_TRUE(widget->GetValue()) << "the \"no change\" state is not off";
  EXPECT_EQ(0, spy.count());
  // Qt steps a three-state box from unchecked to partial to checked, so a click on the partial box
  // lands on checked.
  box->click();
  EXPECT_EQ(1, spy.count());
  EXPECT_TRUE(widget->IsChanged());
  EXPECT_FALSE(widget->IsIndeterminate());
  EXPECT_EQ(Qt::Checked, box->checkState());
  box->click();
  EXPECT_EQ(Qt::Unchecked, box->checkState()) << "two states again after a click";
  EXPECT_EQ(2, spy.count());
  // Goes from unchecked to checked in code: the changed mark left by the clicks is cleared and the
  // count stays at 2.
  widget->SetValue(true);
  EXPECT_FALSE(widget->IsChanged());
  EXPECT_EQ(2, spy.count());
}

TEST_F(ChoiceWidgetTest, RadioGroupUsesTheItemValuesAsIds)
{
  // The ids differ from the positions 0 to 2, so a widget that returned the button's index would
  // fail.
  const KxIntArray values(3, 7, 11);
  for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
    for (bool framed : {false, true}) {
      auto* widget = Place(new MqPWRadioGroup(Top(), QStringLiteral("Mode"),
                                              Labels({u"Lines", u"Points", u"Solid"}), values,
                                              orientation, framed));
      QList<QRadioButton*> buttons = widget->findChildren<QRadioButton*>();
      ASSERT_EQ(3, buttons.size());
      EXPECT_EQ(QStringLiteral("Points"), buttons.at(1)->text());
      // A new group, a value without an item and the mixed state read the same -1, so callers
      // cannot tell them apart by GetValue.
      EXPECT_EQ(-1, widget->GetValue());
      widget->SetValue(7);
      EXPECT_EQ(7, widget->GetValue());
      EXPECT_TRUE(buttons.at(1)->isChecked());
      // 7 was selected before; a value between the ids drops that selection and does not keep or
      // round it.
      widget->SetValue(5);
      EXPECT_EQ(-1, widget->GetValue()) << "no item has the value";
      widget->SetValue(11);
      // An exclusive QButtonGroup does not let its checked button be unchecked, so emptying the
      // group has to suspend that rule for a moment. 11 is selected first to give it something to
      // clear.
      widget->SetIndeterminate(true);
      EXPECT_EQ(-1, widget->GetValue());
      QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
      buttons.at(0)->click();
      EXPECT_EQ(1, spy.count());
      EXPECT_EQ(3, widget->GetValue());
      EXPECT_FALSE(widget->IsIndeterminate());
      // Exclusive again once a value is shown.
      widget->SetValue(3);
      // With 3 shown, this click has to release the first button; if exclusivity had stayed off,
      // both would be checked.
      buttons.at(2)->click();
      EXPECT_EQ(11, widget->GetValue());
      EXPECT_FALSE(buttons.at(0)->isChecked());
      delete widget;
    }
  }
}

TEST_F(ChoiceWidgetTest, ComboShowsFixedTextsAndKeepsASurvivingValue)
{
  auto* widget = Place(new MqPWComboBox(Top()));
  QComboBox* combo = widget->GetComboBox();
  // While the combo is editable, its line edit holds a text that need not belong to an item;
  // otherwise the current item's text is what the user sees.
  auto shownText = [&] {
    return combo->isEditable() ? combo->lineEdit()->text() : combo->currentText();
  };
  widget->SetItems(Labels({u"Red", u"Green", u"Blue"}), KxIntArray(10, 20, 30));
  widget->SetValue(20);
  EXPECT_EQ(20, widget->GetValue());
  EXPECT_EQ(QStringLiteral("Green"), widget->GetText());
  EXPECT_FALSE(combo->isEditable());

  // New items that still hold the value keep it; at another position too.
  widget->SetItems(Labels({u"Green", u"Cyan"}), KxIntArray(20, 40));
  // 20 moved from position 1 to position 0. Keeping the index would now give 40, so the selection
  // has to be found again by value.
  EXPECT_EQ(20, widget->GetValue());
  EXPECT_EQ(0, combo->currentIndex());
  EXPECT_EQ(QStringLiteral("Green"), shownText());
  // 20 is gone, and the widget falls back to -1 and does not take 40, though that is the one item
  // left.
  widget->SetItems(Labels({u"Cyan"}), KxIntArray(40));
  EXPECT_EQ(-1, widget->GetValue());

  // A value no item has turns the combo editable but read-only with an empty text. INT_MAX takes
  // the same path as 99.
  const struct {
    int value;
    const char* shown;
  } missing[] = {{99, ""}, {INT_MAX, ""}};
  for (const auto& c : missing) {
    widget->SetValue(c.value);
    EXPECT_EQ(-1, widget->GetValue());
    EXPECT_TRUE(combo->isEditable());
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    EXPECT_EQ(QString::fromLatin1(c.shown), shownText());
    EXPECT_TRUE(widget->GetText().isEmpty());
  }
  widget->SetValue(40);
  widget->SetIndeterminate(true);
  EXPECT_EQ(QStringLiteral("INDETERMINATE"), shownText());
  EXPECT_EQ(-1, widget->GetValue());
  // The widget was indeterminate until here; an empty list replaces that state's text with its
  // own.
  widget->SetItems(KxStringArray(), KxIntArray());
  EXPECT_EQ(QStringLiteral("EMPTY"), shownText());
  EXPECT_EQ(0, combo->count());
  EXPECT_FALSE(widget->IsChanged());
}

TEST_F(ChoiceWidgetTest, ComboEmitsTheActivatedItemsValue)
{
  auto* widget = Place(new MqPWComboBox(Top()));
  widget->SetItems(Labels({u"A", u"B"}), KxIntArray(5, 6));
  widget->SetIndeterminate(true);
  QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
  // QComboBox sends activated for a user's choice. Emitting it by hand does not move the current
  // index, so the widget has to take position 1 from the argument and turn it into the value 6.
  emit widget->GetComboBox()->activated(1);
  EXPECT_EQ(1, spy.count());
  EXPECT_EQ(6, widget->GetValue());
  EXPECT_TRUE(widget->IsChanged());
  EXPECT_FALSE(widget->IsIndeterminate());
}

TEST_F(ChoiceWidgetTest, APressOnTheReadOnlyTextOpensTheList)
{
  auto* widget = Place(new MqPWComboBox(Top()));
  widget->SetItems(Labels({u"A", u"B"}), KxIntArray(5, 6));
  // lineEdit() is null while a combo is not editable, so the text must be shown before the edit is
  // fetched.
  widget->ShowText(QStringLiteral("several"));
  Show();
  QLineEdit* edit = widget->GetComboBox()->lineEdit();
  // An editable QComboBox opens its list from the arrow, while a press on the text goes to the
  // line edit, so the widget has to open the list itself.
  QTest::mouseClick(edit, Qt::LeftButton);
  EXPECT_TRUE(widget->GetComboBox()->view()->isVisible());
  widget->GetComboBox()->hidePopup();
  EXPECT_EQ(QStringLiteral("several"), edit->text());
}

TEST_F(ChoiceWidgetTest, SeparatorAndButtonHaveNoValue)
{
  auto* line = Place(new MqPWBlank(Top()));
  auto* frame = line->findChild<QFrame*>();
  EXPECT_EQ(QFrame::HLine, frame->frameShape());
  EXPECT_EQ(QFrame::Sunken, frame->frameShadow());
  auto* action = Place(new MqPWPushButton(Top(), QStringLiteral("Fit")));
  QSignalSpy spy(action, &MqPWBase::signalWidgetValueChanged);
  // A button has no value that could be mixed, so the call is accepted and leaves the state off.
  // Its click still uses the value signal.
  action->SetIndeterminate(true);
  EXPECT_FALSE(action->IsIndeterminate());
  auto* button = action->findChild<QPushButton*>();
  EXPECT_EQ(QStringLiteral("Fit"), button->text());
  button->click();
  EXPECT_EQ(1, spy.count());
}

// Gives one entry per item in item order, 1 for marked and 0 for not, as a std::vector that can be
// compared with a literal.
std::vector<int> States(const MqPWCheckList& list)
{
  const KxIntArray states = list.GetCheckStates();
  return std::vector<int>(states.GetData(), states.GetData() + states.GetCount());
}

TEST_F(ChoiceWidgetTest, CheckListShowsItsItemsAndReportsEachChange)
{
  auto* list =
      Place(new MqPWCheckList(Top(), QStringLiteral("Parts"), Labels({u"Wing", u"Body", u"Tail"}),
                              KxIntArray(4, 5, 6), false));
  KxQListView* view = list->GetListView();
  ASSERT_EQ(3, view->topLevelItemCount());
  EXPECT_EQ(QStringLiteral("Body"), view->topLevelItem(1)->text(0));
  EXPECT_EQ(5, KxQListView::GetItemID(view->topLevelItem(1)));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), States(*list));
  QSignalSpy spy(list, &MqPWCheckList::signalUpdateValue);
  // Item views write a click on the check mark to the model through this role, so this stands for
  // the user. Row 2 holds id 6, which the signal reports.
  view->model()->setData(view->model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ(6, spy.at(0).at(0).toInt());
  EXPECT_TRUE(spy.at(0).at(1).toBool());
  // Takes an id, not a row: 4 belongs to row 0, so the states go from 0 0 1 to 1 0 1.
  list->CheckItem(4);
  EXPECT_EQ((std::vector<int>{1, 0, 1}), States(*list));
  EXPECT_EQ(1, spy.count()) << "code switches items quietly";

  // "Clear", "All" and the "All" box act on every item and report -1.
  QList<QPushButton*> buttons = list->findChildren<QPushButton*>();
  ASSERT_EQ(2, buttons.size());
  EXPECT_EQ(QStringLiteral("Clear"), buttons.at(0)->text());
  // Two marks go off, yet one signal comes: -1 with false for the whole list.
  buttons.at(0)->click();
  EXPECT_EQ((std::vector<int>{0, 0, 0}), States(*list));
  ASSERT_EQ(2, spy.count());
  EXPECT_EQ(-1, spy.at(1).at(0).toInt());
  EXPECT_FALSE(spy.at(1).at(1).toBool());
  list->findChild<QCheckBox*>()->click();
  EXPECT_EQ((std::vector<int>{1, 1, 1}), States(*list));
  EXPECT_FALSE(view->isEnabled());
  EXPECT_FALSE(buttons.at(1)->isEnabled());
  EXPECT_EQ(3, spy.count());
  list->findChild<QCheckBox*>()->click();
  EXPECT_TRUE(view->isEnabled());
  EXPECT_EQ(3, spy.count()) << "switching the box off reports nothing";

  // The same ids keep the items and their marks.
  list->SetItems(Labels({u"A", u"B", u"C"}), KxIntArray(4, 5, 6));
  // The ids decide whether the list is rebuilt. With 4, 5, 6 again the new labels are ignored too,
  // so "Wing" stays; only a different id list, such as the 9 below, replaces the items.
  EXPECT_EQ(QStringLiteral("Wing"), view->topLevelItem(0)->text(0));
  list->SetItems(Labels({u"A"}), KxIntArray(9));
  EXPECT_EQ(1, view->topLevelItemCount());
}

TEST_F(ChoiceWidgetTest, ExclusiveCheckListKeepsOneItemOn)
{
  auto* list = Place(new MqPWCheckList(Top(), QStringLiteral("Case"), Labels({u"A", u"B"}),
                                       KxIntArray(1, 2), true));
  EXPECT_FALSE(list->findChild<QPushButton*>());
  EXPECT_FALSE(list->findChild<QCheckBox*>());
  KxQListView* view = list->GetListView();
  view->model()->setData(view->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  // Check marks in an item view are independent of each other, so the widget has to take the mark
  // off row 0 when row 1 gets one.
  view->model()->setData(view->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ((std::vector<int>{0, 1}), States(*list));
}

}  // namespace
