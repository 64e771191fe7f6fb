// The property-widget base and the number widgets: description references, the text-field
// commit rule, the slider's positions and steps, and the read-back of each widget.
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxQFloatEdit.h"
#include "KxQIntEdit.h"
#include "MqPWBrowse.h"
#include "MqPWNumeric.h"
#include "MqPWText.h"
#include "MqPropInfo.h"
#include "PropWidgetTestSupport.h"

namespace {

using apptest::HeldInfo;

// Covers first what the property widgets share, using number, text and colour widgets as samples,
// and then the number widgets one by one. Typing marks a widget as changed, and Return or a focus
// loss emits signalWidgetValueChanged if the mark is set; the listener then clears the mark. The
// focus commit is queued, so it runs only when events are processed. Spin box, check box and
// slider emit at once. Slider values are tested through their mapping to whole-number positions
// from 0 to 100000.
class PropWidgetBaseTest : public apptest::PropWidgetTest {};

TEST_F(PropWidgetBaseTest, DescriptionsAreCountedWhileWidgetsHoldThem)
{
  HeldInfo<MqPropInfoFloat> first(MqPropInfo::kEditorFloatEdit, 7001);
  HeldInfo<MqPropInfoFloat> second(MqPropInfo::kEditorFloatEdit, 7002);
  auto* widget = Place(new MqPWFloatEdit(Top()));
  // Without a description the widget still answers, with kind 0 and id -1.
  EXPECT_EQ(0, widget->GetKind());
  EXPECT_EQ(-1, widget->GetPropID());
  // The holder has one reference and the widget takes another, hence 2.
  widget->SetPropInfo(first.Get());
  EXPECT_EQ(2, first.Count());
  EXPECT_EQ(MqPropInfo::kEditorFloatEdit, widget->GetKind());
  EXPECT_TRUE(widget->HasPropID(7001));
  // Replacing the description has to release the old one and take the new one: first drops to 1,
  // second rises to 2. A missed release would leak the first, a missed add would free the second
  // too early.
  widget->SetPropInfo(second.Get());
  EXPECT_EQ(1, first.Count());
  EXPECT_EQ(2, second.Count());
  EXPECT_EQ(7002, widget->GetPropID());
  // The widget's reference keeps the description alive after its maker lets go; ASan
  // sees the one delete when the widget goes.
  second.Release();
  EXPECT_EQ(7002, widget->GetPropInfo()->GetID());
  delete widget;
}

TEST_F(PropWidgetBaseTest, APageFreesEveryWidgetAndReferenceOnce)
{
  HeldInfo<MqPropInfoFloat> shared(MqPropInfo::kEditorFloatEditSlider);
  // The page is the Qt parent of the widgets below, so deleting it deletes them; the vector only
  // lists them.
  auto* page = new QWidget(Top());
  std::vector<MqPWBase*> widgets = {new MqPWFloatEdit(page), new MqPWFloatEditSlider(page, true),
                                    new MqPWFloatRange(page), new MqPWColor(page)};
  for (MqPWBase* widget : widgets) widget->SetPropInfo(shared.Get());
  // The edit-slider hands the description on to its inner slider as well.
  EXPECT_EQ(1 + 5, shared.Count());
  delete page;
  // Back at the holder's own reference: a higher count would be a leak, a lower one a second
  // release by some widget.
  EXPECT_EQ(1, shared.Count());
}

TEST_F(PropWidgetBaseTest, WidthIsLeftToThePanelsGrid)
{
  auto* widget = Place(new MqPWFloatRange(Top()));
  // The narrow hint keeps a widget from widening its column; the height still has to come from its
  // contents.
  EXPECT_EQ(1, widget->sizeHint().width());
  EXPECT_GT(widget->sizeHint().height(), 0);
}

// One widget of each text kind with the line edit the user types into.
struct TextWidget {
  std::string name;
  // Owned by its Qt parent, as is edit, which lies inside it.
  MqPWBase* widget;
  QLineEdit* edit;
};

// Makes the widgets as children of top and adds them to its layout, so top must have a layout
// before the call and the returned pointers last no longer than top. The edit is whatever
// findChild returns; the caller asserts that it is not null.
std::vector<TextWidget> MakeTextWidgets(QWidget* top)
{
  std::vector<TextWidget> widgets;
  auto add = [&](const char* name, MqPWBase* widget, QLineEdit* edit) {
    top->layout()->addWidget(widget);
    widgets.push_back({name, widget, edit});
  };
  auto* intEdit = new MqPWIntEdit(top);
  add("int", intEdit, intEdit->findChild<QLineEdit*>());
  auto* floatEdit = new MqPWFloatEdit(top);
  add("float", floatEdit, floatEdit->findChild<QLineEdit*>());
  auto* floatCheck = new MqPWFloatCheck(top, QString());
  // The number field is disabled while the box is off, and a disabled field takes neither focus
  // nor keys.
  floatCheck->SetChecked(true);
  add("float check", floatCheck, floatCheck->findChild<QLineEdit*>());
  auto* editSlider = new MqPWFloatEditSlider(top, false);
  add("edit slider", editSlider, editSlider->findChild<KxQFloatEdit*>());
  auto* range = new MqPWFloatRange(top);
  // The second field is the upper bound. Taking it here, C in the plane and edit 1 in the colour
  // shows that fields after the first commit as well.
  add("range", range, range->findChildren<QLineEdit*>().at(1));
  auto* text = new MqPWStringEdit(top, QString(), false);
  add("string", text, text->findChild<QLineEdit*>());
  auto* vector = new MqPWVectorEdit(top);
  add("vector", vector, vector->findChild<QLineEdit*>());
  auto* plane = new MqPWPlane(top);
  add("plane", plane, plane->findChild<QLineEdit*>(QStringLiteral("m_pLineEditC")));
  auto* items = new MqPWItemSpec(top, true, true, true);
  add("item spec", items, items->findChild<QLineEdit*>());
  auto* colour = new MqPWColor(top);
  add("colour", colour, colour->GetEdit(1));
  return widgets;
}

TEST_F(PropWidgetBaseTest, TextFieldsCommitOnReturnOrFocusLossOnlyWhenChanged)
{
  std::vector<TextWidget> widgets = MakeTextWidgets(Top());
  Show();
  for (const TextWidget& w : widgets) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(w.edit);
    QSignalSpy spy(w.widget, &MqPWBase::signalWidgetValueChanged);
    // The panel reads the widget when it emits, clearing changed first.
    QObject::connect(w.widget, &MqPWBase::signalWidgetValueChanged,
                     [](MqPWBase* widget) { widget->SetChanged(false); });
    // Starting from the mixed state lets the first key show both effects: changed goes on and
    // indeterminate goes off.
    w.widget->SetIndeterminate(true);
    Focus(w.edit);
    Type(w.edit, "1");
    EXPECT_TRUE(w.widget->IsChanged());
    EXPECT_FALSE(w.widget->IsIndeterminate());
    EXPECT_EQ(0, spy.count()) << "typing only marks";
    Return(w.edit);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(w.widget, spy.at(0).at(0).value<MqPWBase*>());
    // Return has emitted and the listener has cleared changed, so this focus loss finds nothing to
    // commit.
    FocusOutside();
    EXPECT_EQ(1, spy.count()) << "Return and focus loss together emit once";

    Focus(w.edit);
    FocusOutside();
    EXPECT_EQ(1, spy.count()) << "focus loss without a change emits nothing";
    Focus(w.edit);
    // A new change is needed for the count to go from 1 to 2. The focus loss commits it, and the
    // Return that follows finds changed cleared again.
    Type(w.edit, "2");
    FocusOutside();
    EXPECT_EQ(2, spy.count()) << "focus loss after a change emits";
    Return(w.edit);
    EXPECT_EQ(2, spy.count()) << "Return without a change emits nothing";
  }
}

TEST_F(PropWidgetBaseTest, FocusMovingInsideAMultiFieldWidgetCommitsNothing)
{
  auto* range = Place(new MqPWFloatRange(Top()));
  auto* plane = Place(new MqPWPlane(Top()));
  auto* colour = Place(new MqPWColor(Top()));
  auto* items = Place(new MqPWItemSpec(Top(), true, true, true));
  Show();
  // Each case names two parts of one widget. The last goes from a line edit to the pick button, so
  // a part without text counts as inside too.
  const struct {
    MqPWBase* widget;
    QWidget* first;
    QWidget* second;
  } cases[] = {
      {range, range->findChildren<QLineEdit*>().at(0), range->findChildren<QLineEdit*>().at(1)},
      {plane, plane->findChild<QLineEdit*>(QStringLiteral("m_pLineEditA")),
       plane->findChild<QLineEdit*>(QStringLiteral("m_pLineEditD"))},
      {colour, colour->GetEdit(0), colour->GetEdit(2)},
      {items, items->findChild<QLineEdit*>(), items->GetPickButton()},
  };
  for (const auto& c : cases) {
    QSignalSpy spy(c.widget, &MqPWBase::signalWidgetValueChanged);
    Focus(c.first);
    Type(c.first, "3");
    // What matters is where the focus goes, not that the first field loses it. The typed 3 stays
    // pending here and is emitted once when the focus leaves the widget.
    Focus(c.second);
    EXPECT_EQ(0, spy.count()) << c.widget->metaObject()->className();
    FocusOutside();
    EXPECT_EQ(1, spy.count()) << c.widget->metaObject()->className();
  }
}

TEST_F(PropWidgetBaseTest, AWidgetDeletedBeforeItsFocusCommitRunsGetsNoCall)
{
  auto* widget = Place(new MqPWIntEdit(Top()));
  Show();
  QLineEdit* edit = widget->findChild<QLineEdit*>();
  Focus(edit);
  // Gives the commit something to emit; without a pending change the 0 at the end would prove
  // nothing.
  Type(edit, "5");
  int emitted = 0;
  QObject::connect(widget, &MqPWBase::signalWidgetValueChanged, [&emitted] { ++emitted; });
  // The focus loss queues the commit; the page goes before it runs.
  Outside()->setFocus();
  delete widget;
  // Runs what is still queued. The pending commit must have gone with its widget, or it would now
  // use freed memory.
  QCoreApplication::processEvents();
  EXPECT_EQ(0, emitted);
}

class NumberWidgetTest : public apptest::PropWidgetTest {};

TEST_F(NumberWidgetTest, IntegerAndFloatFieldsShowReadAndEmptyForAMixedSelection)
{
  auto* whole = Place(new MqPWIntEdit(Top()));
  auto* real = Place(new MqPWFloatEdit(Top()));
  whole->SetValue(42);
  // The field shows six significant digits, so 0.1234567 is rounded to 0.123457.
  real->SetValue(0.1234567f);
  EXPECT_EQ(42, whole->GetValue());
  EXPECT_EQ(QStringLiteral("0.123457"), real->findChild<QLineEdit*>()->text());
  EXPECT_FALSE(whole->IsChanged());
  // Emptying the text this way must not count as an edit, or a mixed selection would be written
  // back as a number.
  whole->SetIndeterminate(true);
  real->SetIndeterminate(true);
  EXPECT_TRUE(whole->findChild<QLineEdit*>()->text().isEmpty());
  EXPECT_TRUE(real->findChild<QLineEdit*>()->text().isEmpty());
  EXPECT_FALSE(whole->IsChanged());
  EXPECT_TRUE(whole->IsIndeterminate());
  whole->SetIndeterminate(false);
  EXPECT_FALSE(whole->IsIndeterminate());
}

TEST_F(NumberWidgetTest, SpinEmitsAtOnceAndShowingKeepsAPendingChange)
{
  auto* spin = Place(new MqPWIntSpin(Top(), 0, 100, 5));
  QSpinBox* box = spin->findChild<QSpinBox*>();
  EXPECT_EQ(5, box->singleStep());
  QSignalSpy spy(spin, &MqPWBase::signalWidgetValueChanged);
  spin->SetValue(10);
  EXPECT_EQ(0, spy.count());
  // Changes the box as its arrow does: 10 plus the step of 5 gives 15, and the signal comes
  // without Return or a focus loss.
  box->stepUp();
  EXPECT_EQ(1, spy.count());
  EXPECT_EQ(15, spin->GetValue());
  EXPECT_TRUE(spin->IsChanged());
  // The spin box differs from the check box here: showing another value leaves changed set, so a
  // pending change is not lost.
  spin->SetValue(20);
  EXPECT_TRUE(spin->IsChanged());
  EXPECT_EQ(20, spin->GetValue());
  EXPECT_EQ(1, spy.count());
}

TEST_F(NumberWidgetTest, FloatCheckBoxEmitsAtOnceAndEnablesTheNumber)
{
  auto* widget = Place(new MqPWFloatCheck(Top(), QString()));
  auto* box = widget->findChild<QCheckBox*>();
  auto* edit = widget->findChild<QLineEdit*>();
  EXPECT_FALSE(edit->isEnabled());
  widget->SetValue(3.5f);
  widget->SetChecked(true);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(widget->IsChecked());
  // Switched on and off in code before the spy exists, so the single emission counted below
  // belongs to the click.
  widget->SetChecked(false);
  EXPECT_FALSE(edit->isEnabled());
  QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
  widget->SetIndeterminate(true);
  // changed follows the number only, so a listener learns about the box from the signal and
  // IsChecked. The 3.5 set earlier outlives both the box going off and the mixed state.
  box->click();
  EXPECT_EQ(1, spy.count());
  EXPECT_TRUE(widget->IsChecked());
  EXPECT_FALSE(widget->IsIndeterminate());
  EXPECT_FALSE(widget->IsChanged()) << "the number was not touched";
  EXPECT_DOUBLE_EQ(3.5, widget->GetValue());
}

TEST_F(NumberWidgetTest, SliderPositionsStepsAndEnds)
{
  auto* slider = Place(new MqPWFloatSlider(Top()));
  QSlider* bar = slider->GetSlider();
  EXPECT_EQ(0, bar->minimum());
  EXPECT_EQ(100000, bar->maximum());
  HeldInfo<MqPropInfoFloat> info(MqPropInfo::kEditorFloatSlider);
  info->m_fSliderStep = 0.5f;
  slider->SetPropInfo(info.Get());
  // The step of 0.5 is a sixteenth of this range, which is 6250 of the 100000 positions.
  slider->SetRange(0, 8);
  EXPECT_FLOAT_EQ(0.5f, slider->GetStep());
  EXPECT_EQ(6250, bar->singleStep());
  EXPECT_EQ(6250, bar->pageStep());
  // Position is the value's share of the range times 100000: 2.5 / 8 gives 31250. Values outside
  // go to the nearer end, and 3.4e38 has to be limited before it becomes an int, as it would not
  // fit.
  const struct {
    float value;
    int position;
  } toPosition[] = {{2.5f, 31250}, {0, 0}, {8, 100000}, {-1, 0}, {9, 100000}, {3.4e38f, 100000}};
  for (const auto& c : toPosition) EXPECT_EQ(c.position, slider->ValueToPosition(c.value));
  // The way back: 31250 gives 2.5 again, and 99999 gives 7.99992, one position short of the
  // maximum.
  const struct {
    int position;
    float value;
  } toValue[] = {{0, 0}, {99999, 7.99992f}, {100000, 8}, {31250, 2.5f}};
  for (const auto& c : toValue) EXPECT_FLOAT_EQ(c.value, slider->PositionToValue(c.position));

  QSignalSpy spy(slider, &MqPWBase::signalWidgetValueChanged);
  slider->SetValue(2.5f);
  EXPECT_EQ(31250, bar->value());
  EXPECT_EQ(0, spy.count());
  // Moving the bar itself stands for the user's drag: half of 0 to 8 is 4.
  bar->setValue(50000);
  EXPECT_EQ(1, spy.count());
  EXPECT_FLOAT_EQ(4.0f, slider->GetValue());
  EXPECT_TRUE(slider->IsChanged());

  // Found in child order: the "+" button for the step dialog, then the one that steps down, then
  // ">".
  QList<QPushButton*> buttons = slider->findChildren<QPushButton*>();
  ASSERT_EQ(3, buttons.size());
  QPushButton* left = buttons.at(1);
  QPushButton* right = buttons.at(2);
  EXPECT_EQ(QStringLiteral(">"), right->text());
  // One step of 0.5 down from 4 gives 3.5, and 3.5 / 8 is position 43750.
  left->click();
  EXPECT_FLOAT_EQ(3.5f, slider->GetValue());
  EXPECT_EQ(43750, bar->value());
  EXPECT_EQ(2, spy.count());
  slider->SetValue(8);
  right->click();
  EXPECT_EQ(2, spy.count()) << "\">\" at the maximum changes nothing";
  EXPECT_FLOAT_EQ(8.0f, slider->GetValue());

  // A range without length: position 0 and no stepping.
  slider->SetRange(3, 3);
  // The mapping divides by the range's length, which is 0 here, so this case has to be answered
  // apart.
  EXPECT_EQ(0, slider->ValueToPosition(3));
  EXPECT_EQ(0, bar->singleStep());
  EXPECT_EQ(0, bar->value());
  // An inverted range collapses to its upper end.
  slider->SetRange(5, 2);
  // The ends are not swapped: 5 to 2 becomes 2 to 2, with the second argument used for both.
  EXPECT_FLOAT_EQ(2.0f, slider->GetRange().min);
  EXPECT_FLOAT_EQ(2.0f, slider->GetRange().max);
}

TEST_F(NumberWidgetTest, SliderDefaultStepIsAFiftiethWithoutAGivenStep)
{
  auto* slider = Place(new MqPWFloatSlider(Top()));
  slider->SetRange(0, 10);
  // No description gives a step, so the range decides: 10 / 50 is 0.2, or 2000 positions.
  EXPECT_FLOAT_EQ(0.2f, slider->GetStep());
  EXPECT_EQ(2000, slider->GetSlider()->singleStep());
  // The same range again keeps a valid step.
  slider->SetRange(0, 10);
  EXPECT_FLOAT_EQ(0.2f, slider->GetStep());
  // A new range places the shown value anew, without a change.
  QSignalSpy spy(slider, &MqPWBase::signalWidgetValueChanged);
  slider->SetValue(5);
  EXPECT_EQ(50000, slider->GetSlider()->value());
  slider->SetRange(0, 20);
  // The value 5 stays and only its position is worked out anew: 5 / 10 was 50000, 5 / 20 is 25000.
  // The bar has to move without its signal being passed on.
  EXPECT_EQ(25000, slider->GetSlider()->value());
  EXPECT_FLOAT_EQ(5.0f, slider->GetValue());
  EXPECT_EQ(0, spy.count());
}

TEST_F(NumberWidgetTest, StepDialogOffersTheLegalRangeAndSetsTheStep)
{
  auto* slider = Place(new MqPWFloatSlider(Top()));
  HeldInfo<MqPropInfoFloat> info(MqPropInfo::kEditorFloatSlider);
  // Longer than the range set below, yet GetStep returns it as it is; only the dialog offers
  // another number.
  info->m_fSliderStep = 20.0f;
  slider->SetPropInfo(info.Get());
  slider->SetRange(0, 10);
  slider->SetValue(5);
  EXPECT_FLOAT_EQ(20.0f, slider->GetStep());
  QPushButton* plus = slider->findChildren<QPushButton*>().at(0);
  EXPECT_EQ(QStringLiteral("+"), plus->text());
  double minimum = 0, maximum = 0, shown = 0;
  QString caption, prompt;
  QSignalSpy spy(slider, &MqPWBase::signalWidgetValueChanged);
  // The first callback reads and answers the open dialog, the second opens it. What the checks
  // need is copied to locals, so they do not depend on the dialog afterwards.
  EXPECT_TRUE(AnswerDialog(
      [&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        // A failed ASSERT leaves only this lambda; the test goes on and the numbers still at 0
        // fail below.
        ASSERT_TRUE(input);
        minimum = input->doubleMinimum();
        maximum = input->doubleMaximum();
        shown = input->doubleValue();
        caption = input->windowTitle();
        prompt = input->labelText();
        input->setDoubleValue(2.0);
        input->accept();
      },
      [&] { plus->click(); }));
  EXPECT_NEAR(0.05, minimum, 1e-12);
  EXPECT_NEAR(10.0, maximum, 1e-12);
  // The number offered equals (10 - 0.05) / 50, a fiftieth of the span between the two limits.
  EXPECT_NEAR(0.199, shown, 1e-9) << "a step beyond the range is replaced";
  EXPECT_EQ(QStringLiteral("Enter new step size"), caption);
  EXPECT_EQ(QStringLiteral("New step size (legal range: 0.05 - 10):"), prompt);
  EXPECT_FLOAT_EQ(2.0f, slider->GetStep());
  // The new step of 2 is a fifth of the range, so 20000 positions. It is a setting of the slider
  // and not its value, which is why 5 stays and nothing is emitted.
  EXPECT_EQ(20000, slider->GetSlider()->singleStep());
  EXPECT_FLOAT_EQ(5.0f, slider->GetValue());
  EXPECT_EQ(0, spy.count());

  // Cancelled: the step stays.
  AnswerDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); },
               [&] { plus->click(); });
  EXPECT_FLOAT_EQ(2.0f, slider->GetStep());
}

TEST_F(NumberWidgetTest, EditSliderKeepsFieldAndSliderTogether)
{
  auto* widget = Place(new MqPWFloatEditSlider(Top(), true));
  HeldInfo<MqPropInfoFloat> info(MqPropInfo::kEditorFloatEditSlider);
  info->m_fSliderStep = 1.0f;
  widget->SetPropInfo(info.Get());
  widget->SetRange(0, 10);
  EXPECT_FLOAT_EQ(1.0f, widget->GetSliderWidget()->GetStep()) << "the slider has the description";
  widget->SetValue(4);
  auto* edit = widget->findChild<KxQFloatEdit*>();
  EXPECT_EQ(QStringLiteral("4"), edit->text());
  EXPECT_EQ(40000, widget->GetSliderWidget()->GetSlider()->value());
  QSignalSpy spy(widget, &MqPWBase::signalWidgetValueChanged);
  // A second spy on the inner slider shows which of the two widgets an emission started from.
  QSignalSpy sliderSpy(widget->GetSliderWidget(), &MqPWBase::signalWidgetValueChanged);
  // 25000 on a range of 0 to 10 is 2.5; the move fills the field and makes the outer widget emit
  // once.
  widget->GetSliderWidget()->GetSlider()->setValue(25000);
  EXPECT_EQ(1, spy.count());
  EXPECT_EQ(QStringLiteral("2.5"), edit->text());
  EXPECT_DOUBLE_EQ(2.5, widget->GetValue());

  // A typed number beyond the range is pulled back on Return and moves the slider.
  widget->SetValue(1);
  // SetValue left "1" in the field, and the typed digits are meant to stand alone.
  edit->clear();
  Type(edit, "12");
  Return(edit);
  EXPECT_EQ(2, spy.count());
  EXPECT_EQ(QStringLiteral("10"), edit->text());
  EXPECT_FLOAT_EQ(10.0f, widget->GetSliderWidget()->GetValue());
  EXPECT_EQ(100000, widget->GetSliderWidget()->GetSlider()->value());
  // The 1 comes from the move to 25000. When the field pushes 10 to the slider, the slider must
  // stay silent, or the outer widget would report the same edit twice.
  EXPECT_EQ(1, sliderSpy.count()) << "only the slider's own move emitted";
  widget->SetIndeterminate(true);
  EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(NumberWidgetTest, RangeReadsEmptyFieldsAsTheResetBounds)
{
  auto* range = Place(new MqPWFloatRange(Top()));
  QList<QLineEdit*> edits = range->findChildren<QLineEdit*>();
  range->SetValue(-1.5f, 250000.0f);
  EXPECT_EQ(QStringLiteral("-1.5"), edits.at(0)->text());
  EXPECT_EQ(QStringLiteral("250000"), edits.at(1)->text());
  EXPECT_FALSE(range->IsChanged());
  // A field that is empty or no number reads as 1e30 for the lower bound and -1e30 for the upper,
  // so two empty fields give a minimum above the maximum. Each field is judged alone: "x" does not
  // spoil the 1e3 beside it.
  const struct {
    const char* min;
    const char* max;
    float readMin, readMax;
  } cases[] = {
      {"2", "", 2, -1e30f},
      {"", "7", 1e30f, 7},
      {"", "", 1e30f, -1e30f},
      {"x", "1e3", 1e30f, 1000},
  };
  for (const auto& c : cases) {
    edits.at(0)->setText(QString::fromLatin1(c.min));
    edits.at(1)->setText(QString::fromLatin1(c.max));
    EXPECT_FLOAT_EQ(c.readMin, range->GetValue().min) << c.min;
    EXPECT_FLOAT_EQ(c.readMax, range->GetValue().max) << c.max;
  }
  range->SetIndeterminate(true);
  EXPECT_TRUE(edits.at(0)->text().isEmpty());
  EXPECT_TRUE(edits.at(1)->text().isEmpty());
}

}  // namespace
